#include "base/platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/calc_error.h"
#include "base/textfile.h"

namespace fs = std::filesystem;

namespace platform {

fs::path pathFromUtf8(std::string_view utf8) { return fs::path(std::string(utf8)); }

std::string pathToUtf8(const fs::path& path) { return path.string(); }

namespace {

// The system's reason in the program's words where a user can act on it.
std::string reasonOf(int err) { return fileErrorReason(std::error_code(err, std::generic_category())); }

[[noreturn]] void cannotWrite(const fs::path& target, int err) {
  throw CalcError("无法写入文件 " + pathToUtf8(target) + "（" + reasonOf(err) + "）", ErrorKind::File);
}

[[noreturn]] void writeFailed(const fs::path& target, int err) {
  throw CalcError("写入文件失败 " + pathToUtf8(target) + "（" + reasonOf(err) + "）", ErrorKind::File);
}

// All of `bytes` to `fd`; 0 or the error.
int writeAll(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

// A name for an open descriptor (/dev/stdout, /dev/fd/1, /proc/self/fd/1): whatever file it
// shows is held open by someone else, so it is written through, never replaced.
bool descriptorName(const fs::path& p) {
  const std::string s = p.string();
  return s.rfind("/proc/", 0) == 0 || s.rfind("/dev/fd/", 0) == 0;
}

struct Resolved {
  fs::path path;       // the file to replace: the last link's target
  bool direct = false; // write through the name given instead
};

// Follows a chain of links as the system would (a relative link is taken from its own directory),
// so the link itself stays and its target gets the new content.
Resolved followLinks(const fs::path& target) {
  fs::path p = target;
  for (int hops = 0;; ++hops) {
    if (descriptorName(p)) return {p, true};
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {p, false};
    if (hops >= 40) cannotWrite(target, ELOOP);
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
    const ssize_t n = ::readlink(p.c_str(), link.data(), link.size());
    if (n < 0) cannotWrite(target, errno);
    link.resize(static_cast<std::size_t>(n));
    const fs::path next(link);
    p = next.is_absolute() ? next : p.parent_path() / next;
  }
}

// A device, a pipe or a descriptor's name gets the bytes as they are: there is nothing to replace.
void writeThrough(const fs::path& target, std::string_view bytes) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) cannotWrite(target, errno);
  int err = writeAll(fd, bytes);
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err != 0) writeFailed(target, err);
}

} // namespace

void replaceFile(const fs::path& target, std::string_view bytes, WriteFor use) {
  const bool durable = use == WriteFor::User;
  struct stat st {};
  bool exists = false;
  Resolved file{target, false};
  if (use == WriteFor::User) {
    exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) cannotWrite(target, errno);
    if (exists && S_ISDIR(st.st_mode)) cannotWrite(target, EISDIR);
    if (exists && !S_ISREG(st.st_mode)) return writeThrough(target, bytes);
    file = followLinks(target);
    if (file.direct) return writeThrough(target, bytes);
  }

  // Unique per process and call, so parallel runs sharing a directory never meet. An existing
  // file's temporary is private until it has taken the old file's owner and mode.
  static std::atomic<unsigned> counter{0};
  fs::path tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tmp = file.path.parent_path() /
          (file.path.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) cannotWrite(target, errno);
  int err = writeAll(fd, bytes);
  if (err == 0 && exists) {
    // The owner where the process may (root, or a group the user is in); the permissions always,
    // after the owner, since a change of owner may clear them.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    if (::fchmod(fd, st.st_mode & 0777) != 0) err = errno;
  }
  // A full disk can surface only at the flush; the data must be on disk before the rename.
  if (err == 0 && durable && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), file.path.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    cannotWrite(target, err);
  }
  if (err != 0) {
    ::unlink(tmp.c_str());
    writeFailed(target, err);
  }
}

fs::path executableDir() {
#ifdef __EMSCRIPTEN__
  // WebAssembly under Node: the program is the script beside its .wasm (/proc/self/exe would be
  // Node itself); a page has none.
  return fs::path(
      emscripten_run_script_string("typeof process === 'object' && process.argv[1] ? "
                                   "require('path').dirname(require('path').resolve(process.argv[1])) : ''"));
#else
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
#endif
}

fs::path createTempDir(std::string_view prefix) {
  std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(tmpl.data()) == nullptr)
    throw CalcError("无法创建临时目录 " + tmpl + "（" + reasonOf(errno) + "）", ErrorKind::File);
  return fs::path(tmpl);
}

int runInstead(const fs::path& program, const std::vector<std::string>& args) {
#ifdef __EMSCRIPTEN__
  (void)program, (void)args;
  return ENOSYS;
#else
  std::vector<char*> argv;
  std::string name = program.string();
  argv.push_back(name.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  // What this process has buffered would be lost with it.
  std::fflush(nullptr);
  ::execv(name.c_str(), argv.data());
  return errno;
#endif
}

std::vector<std::string> argumentsUtf8(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void useUtf8Console() {}

bool readRegularFile(const fs::path& file, std::uintmax_t maxBytes, std::string& out) {
  // Open, fstat, one read and close, where a stat, a second stat, the open, two reads and the
  // close went before: a batch reads thousands of files.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            static_cast<std::uintmax_t>(st.st_size) <= maxBytes;
  if (ok) {
    // One byte more than the size: a regular file gives less only at its end, so a full read
    // means it grew meanwhile.
    const auto size = static_cast<std::size_t>(st.st_size);
    out.resize(size + 1);
    std::size_t got = 0;
    while (got < size + 1) {
      const std::size_t asked = size + 1 - got;
      const ssize_t n = ::read(fd, out.data() + got, asked);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
      // Short: the end (a short read anywhere else only sends the file the slow way).
      if (static_cast<std::size_t>(n) < asked) break;
    }
    ok = got == size;
    out.resize(size);
  }
  ::close(fd);
  return ok;
}

bool isTerminal(std::FILE* stream) {
#ifdef __EMSCRIPTEN__
  // Emscripten's own standard streams always claim to be terminals; Node knows.
  return emscripten_run_script_int(
             ("typeof process === 'object' && require('tty').isatty(" + std::to_string(::fileno(stream)) + ") ? 1 : 0")
                 .c_str()) != 0;
#else
  return ::isatty(::fileno(stream)) != 0;
#endif
}

fs::path userDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') return fs::path(xdg) / "tervalin";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return fs::path(home) / ".local" / "share" / "tervalin";
  return fs::temp_directory_path() / "tervalin";
}

FileLock::FileLock(const fs::path& lockFile, std::chrono::milliseconds timeout) : handle_(-1) {
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
    throw CalcError("无法创建锁文件 " + pathToUtf8(lockFile) + "（" + reasonOf(errno) + "）", ErrorKind::File);
  // flock belongs to the open file description, so two opens in one process exclude each other too.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::milliseconds(1);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const int err = errno;
      ::close(fd);
      throw CalcError("无法锁定 " + pathToUtf8(lockFile) + "（" + reasonOf(err) + "）", ErrorKind::File);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      throw CalcError("目录 " + pathToUtf8(lockFile.parent_path()) + " 正被另一个计算占用，等待超时", ErrorKind::File);
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  handle_ = fd;
}

FileLock::~FileLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_)); // closing releases the lock
}

} // namespace platform
