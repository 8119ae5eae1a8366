#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/window_inputs.h"

// The .twall project file: the window's inputs as JSON (UTF-8). Missing keys take the window's
// defaults; a key of the wrong kind, an out-of-range index or malformed JSON throws CalcError
// naming the key or the line and column.
WindowInputs projectFromJson(const std::string& text);
// The same for a file of one unnamed wall in the common form (no escapes, whole numbers): none
// when the text is in another form, names its wall or holds several, so that the general reader
// takes it. Throws as projectFromJson does for a bad value.
std::optional<WindowInputs> plainProjectFromJson(const std::string& text);
std::string projectToJson(const WindowInputs& inputs);

// File forms of the above. loadProject changes nothing on failure; saveProject writes the whole
// file under a temporary name and renames it, so an old file is never left half-written.
WindowInputs loadProject(const std::filesystem::path& file);
void saveProject(const std::filesystem::path& file, const WindowInputs& inputs);
