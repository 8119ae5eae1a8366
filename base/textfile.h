#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Why a file operation failed, in the program's words for the reasons a user can act on (a
// missing file, no permission, a link loop, a full disk), the system's own text otherwise.
std::string fileErrorReason(const std::error_code& ec);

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
// solver's exchange files (platform::WriteFor::Solver): a link at the name is replaced, not
// followed, and there is no wait for the disk.
// Throws CalcError naming the file when it cannot be written.
void writeTextLinesAtomic(const std::filesystem::path& file, const std::vector<std::string>& lines);

// Writes `text` as it stands, by the same route, for a file the user named
// (platform::WriteFor::User): on disk before the rename, through a link to its target, keeping
// the old file's permissions, and straight into a device or a pipe.
void writeFileAtomic(const std::filesystem::path& file, const std::string& text);
