#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What the core needs from the operating system. One implementation file per platform; nothing
// else in the core knows which one it runs on. Paths are UTF-8 text inside the program.
namespace platform {

std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string pathToUtf8(const std::filesystem::path& path);

// Who a written file is for; it decides what the name may stand for.
enum class WriteFor {
  // A file the user named (project, report, drawing, table): a link stays a link and its last
  // target gets the content; an existing file keeps its permissions (and its owner where the
  // process may set it); a name that is no regular file (a device, a pipe, a terminal,
  // /dev/stdout) is written through as it stands. The data is on disk before the rename.
  User,
  // The solver's exchange files, in a directory others may share: whatever stands at the name
  // (a link planted there included) is replaced, never written through; no wait for the disk.
  Solver,
};

// Writes `bytes` to `target` whole or not at all: a unique temporary is created exclusively in
// the same directory (never through a link planted under its name), written, flushed and renamed
// over the file. Throws CalcError naming `target`; a regular file is then intact and no temporary
// is left.
void replaceFile(const std::filesystem::path& target, std::string_view bytes, WriteFor use = WriteFor::User);

// The directory of the running executable; empty when it cannot be found.
std::filesystem::path executableDir();

// A new, empty directory only this user may enter, under the system's temporary directory, named
// `prefix` and a random part. Throws CalcError.
std::filesystem::path createTempDir(std::string_view prefix);

// The program's arguments (without the program's name) as UTF-8, whatever the system's code page.
std::vector<std::string> argumentsUtf8(int argc, char** argv);

// This process becomes `program`, run with `args` (its name not among them) on the same
// streams, environment and directory: returns only when that cannot be done, with the system's
// error number. A system where a process cannot become another (Windows, WebAssembly) returns
// ENOSYS.
int runInstead(const std::filesystem::path& program, const std::vector<std::string>& args);

// Standard output and error carry UTF-8 bytes as written: no line-end translation, and a console
// shows them as UTF-8.
void useUtf8Console();

// Whether `stream` is a terminal (progress lines go only there).
bool isTerminal(std::FILE* stream);

// The whole of a regular file of at most `maxBytes`, read with as few system calls as the system
// allows, into `out`; false, with nothing promised about `out`, for anything else (a missing,
// unreadable, special, larger or changing file), which the caller then reads its own way to say
// why. Never blocks on a pipe or a device.
bool readRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string& out);

// A per-user directory for the program's own files ("tervalin" under the user's data directory).
std::filesystem::path userDataDir();

// An exclusive lock on `lockFile` (created when missing), between processes and between threads
// of one process, released when the object goes. Waits up to `timeout`, then throws CalcError
// naming the file's directory.
class FileLock {
public:
  FileLock(const std::filesystem::path& lockFile, std::chrono::milliseconds timeout);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

private:
  std::intptr_t handle_;
};

} // namespace platform
