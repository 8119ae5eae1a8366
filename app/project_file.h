#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/window_inputs.h"

// The .twall project file: the window's inputs as JSON (UTF-8). Missing keys take the window's
// defaults; a key of the wrong kind, an out-of-range index or malformed JSON throws CalcError
// naming the key or the line and column.
WindowInputs projectFromJson(const std::string& text);
// The same for a file of one unnamed wall in the common form (no escapes, whole numbers), read
// into `into`, which holds the default inputs on entry: false when the text is in another form, names its wall or holds
// several, so that the general reader takes it (`into` is then unspecified). Throws as projectFromJson does for a bad
// value.
bool plainProjectFromJson(const std::string& text, WindowInputs& into);
std::string projectToJson(const WindowInputs& inputs);

// File forms of the above. loadProject changes nothing on failure; saveProject writes the whole
// file under a temporary name and renames it, so an old file is never left half-written.
WindowInputs loadProject(const std::filesystem::path& file);
void saveProject(const std::filesystem::path& file, const WindowInputs& inputs);
