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

// Replaces `target` with `bytes` whole or not at all: a unique temporary is created exclusively
// in the same directory (never through a link planted under its name), written, flushed and
// renamed over the target. Throws CalcError naming the file; the old file is then intact and no
// temporary is left. `durable` also forces the data to disk before the rename (files kept for
// the user); the solver's scratch files skip that wait.
void replaceFile(const std::filesystem::path& target, std::string_view bytes, bool durable = true);

// The directory of the running executable; empty when it cannot be found.
std::filesystem::path executableDir();

// A new, empty directory only this user may enter, under the system's temporary directory, named
// `prefix` and a random part. Throws CalcError.
std::filesystem::path createTempDir(std::string_view prefix);

// The program's arguments (without the program's name) as UTF-8, whatever the system's code page.
std::vector<std::string> argumentsUtf8(int argc, char** argv);

// Standard output and error carry UTF-8 bytes as written: no line-end translation, and a console
// shows them as UTF-8.
void useUtf8Console();

// Whether `stream` is a terminal (progress lines go only there).
bool isTerminal(std::FILE* stream);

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
