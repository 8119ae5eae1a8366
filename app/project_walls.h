#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/window_inputs.h"

// A project is the building's set of walls (外墙 WQ1, WQ2 …), each with a unique, non-empty name
// and the inputs of one wall, under one title block. The title block is kept in every wall's
// inputs alike (EditProjectName … EditDate), as the calculation sheet reads it from there.
struct ProjectWall {
  std::string name;
  WindowInputs inputs;
};
struct Project {
  std::vector<ProjectWall> walls;
};

// "WQ1", "WQ2" …: the name of the wall at `index` (0-based) when none is given.
std::string defaultWallName(std::size_t index);

// The first of WQ1, WQ2 … that no wall of `project` has.
std::string freeWallName(const Project& project);

// Reads a .twall file of either form: version 1 (one wall, named by its optional "name" key, else
// WQ1) or version 2 ({"format", "version": 2, title_* keys, "walls": [{"name", …wall keys…}]}).
// Errors name the wall as well as the key.
Project projectWallsFromJson(const std::string& text);

// A project of one wall in the version-1 form older builds read (its name only when it is not
// WQ1), several walls in the version-2 form. Throws CalcError for no wall, an empty name or two
// walls of one name.
std::string projectWallsToJson(const Project& project);

// File forms of the above; loading changes nothing on failure, saving replaces the file whole.
Project loadProjectWalls(const std::filesystem::path& file);
void saveProjectWalls(const std::filesystem::path& file, const Project& project);

// The wall of `project` called `name`; throws CalcError naming the walls there are.
const ProjectWall& wallNamed(const Project& project, const std::string& name);

// Throws CalcError unless every wall has a name and no two share one.
void checkWallNames(const Project& project);
