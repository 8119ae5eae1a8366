#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/calculate.h"

// The calculation sheet of a finished calculation as an A4 PDF: title block,
// every input as the window labels it, the wall schematic, the load and moment
// diagrams as vectors, the support reactions and the full report. `projectName` is the project
// file's name, "" when the inputs are saved in none. Needs a QGuiApplication. Throws CalcError
// naming the file when it cannot be written.
void writeCalcSheet(const std::filesystem::path& pdf, const CalcResult& calc, const std::string& projectName);

// One wall of a calculation book: its name and its calculation.
struct BookWall {
  std::string name;
  const CalcResult* result;
};

// The calculation book of a project of several walls: a first page with the project's title, a
// table of every wall and storey (thickness, bars of both faces, the classic and the current-code
// verdict, the governing ratio) and the contents; then each wall's pages as writeCalcSheet makes
// them, under the wall's name, numbered through the whole book.
void writeProjectBook(const std::filesystem::path& pdf, const std::vector<BookWall>& walls,
                      const std::string& projectName);
