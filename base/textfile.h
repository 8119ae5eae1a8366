#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The bytes of a file. A missing file, a directory, a link loop, no permission, something other
// than a plain file or a file over `maxBytes` (refused before reading) throws CalcError naming the
// path and the reason in plain words.
std::string readFileText(const std::filesystem::path& file, std::uintmax_t maxBytes);

// Largest text file read as lines (model, result and bar table files are far smaller).
inline constexpr std::uintmax_t kMaxTextFileBytes = 64u << 20;

// Lines of a text file; CR LF, LF and CR alone all end a line. A final line break adds no line.
// Throws CalcError naming the file when it cannot be read.
std::vector<std::string> readTextLines(const std::filesystem::path& file);

// Writes every line followed by CR LF. The text goes whole to a temporary name in the same
// directory and is renamed over `file`, so a reader never meets half a file. Meant for the
// solver's exchange files: no wait for the disk.
// Throws CalcError naming the file when it cannot be written.
void writeTextLinesAtomic(const std::filesystem::path& file, const std::vector<std::string>& lines);

// Writes `text` as it stands, by the same route, on disk before the rename: files kept for the user.
void writeFileAtomic(const std::filesystem::path& file, const std::string& text);
