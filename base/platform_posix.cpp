#include "base/platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/calc_error.h"

namespace fs = std::filesystem;

namespace platform {

fs::path pathFromUtf8(std::string_view utf8) { return fs::path(std::string(utf8)); }

std::string pathToUtf8(const fs::path& path) { return path.string(); }

void replaceFile(const fs::path& target, std::string_view bytes, bool durable) {
  // Unique per process and call, so parallel runs sharing a directory never meet.
  static std::atomic<unsigned> counter{0};
  fs::path tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tmp = target.parent_path() / (target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                                  std::to_string(counter++));
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw CalcError("无法写入文件 " + pathToUtf8(target) + "（" + std::strerror(errno) + "）");
  std::size_t written = 0;
  int err = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // A full disk can surface only at the flush; the data must be on disk before the rename.
  if (err == 0 && durable && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  std::error_code ec;
  if (err != 0) {
    fs::remove(tmp, ec);
    throw CalcError("写入文件失败 " + pathToUtf8(target) + "（" + std::strerror(err) + "）");
  }
  fs::rename(tmp, target, ec);
  if (ec) {
    fs::remove(tmp, ec);
    throw CalcError("无法写入文件 " + pathToUtf8(target) + "（" + ec.message() + "）");
  }
}

fs::path executableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

fs::path createTempDir(std::string_view prefix) {
  std::string tmpl = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(tmpl.data()) == nullptr)
    throw CalcError("无法创建临时目录 " + tmpl + "（" + std::strerror(errno) + "）");
  return fs::path(tmpl);
}

std::vector<std::string> argumentsUtf8(int argc, char** argv) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void useUtf8Console() {}

bool isTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

fs::path userDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') return fs::path(xdg) / "tervalin";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return fs::path(home) / ".local" / "share" / "tervalin";
  return fs::temp_directory_path() / "tervalin";
}

FileLock::FileLock(const fs::path& lockFile, std::chrono::milliseconds timeout) : handle_(-1) {
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
    throw CalcError("无法创建锁文件 " + pathToUtf8(lockFile) + "（" + std::strerror(errno) + "）");
  // flock belongs to the open file description, so two opens in one process exclude each other too.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::milliseconds(1);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) {
      const int err = errno;
      ::close(fd);
      throw CalcError("无法锁定 " + pathToUtf8(lockFile) + "（" + std::strerror(err) + "）");
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      throw CalcError("目录 " + pathToUtf8(lockFile.parent_path()) + " 正被另一个计算占用，等待超时");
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
