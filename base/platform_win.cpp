#include "base/platform.h"

// windows.h first: the other system headers need its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cwchar>
#include <random>
#include <thread>

#include "base/calc_error.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string wideToUtf8(std::wstring_view w) {
  if (w.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// The system's own words for the last error, for the user to read after our message.
std::string systemMessage(DWORD code) {
  wchar_t* buf = nullptr;
  const DWORD n =
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::wstring text = n > 0 && buf != nullptr ? std::wstring(buf, n) : L"";
  if (buf != nullptr) ::LocalFree(buf);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
    text.pop_back();
  if (text.empty()) return "错误 " + std::to_string(code);
  return wideToUtf8(text);
}

std::string failure(const std::string& what, DWORD code) { return what + "（" + systemMessage(code) + "）"; }

bool writeAll(HANDLE h, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD done = 0;
    if (!::WriteFile(h, bytes.data(), chunk, &done, nullptr) || done == 0) return false;
    bytes.remove_prefix(done);
  }
  return true;
}

} // namespace

fs::path pathFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) throw CalcError("路径不是有效的 UTF-8 文字");
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return fs::path(wide);
}

std::string pathToUtf8(const fs::path& path) { return wideToUtf8(path.native()); }

namespace {

// A device (NUL, CON, a serial port) or a pipe gets the bytes as they are: there is nothing to
// replace, and a temporary beside it would be meaningless.
void writeThrough(const fs::path& target, std::string_view bytes) {
  const HANDLE h = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    throw CalcError(failure("无法写入文件 " + pathToUtf8(target), ::GetLastError()), ErrorKind::File);
  DWORD err = 0;
  if (!writeAll(h, bytes)) err = ::GetLastError();
  if (!::CloseHandle(h) && err == 0) err = ::GetLastError();
  if (err != 0) throw CalcError(failure("写入文件失败 " + pathToUtf8(target), err), ErrorKind::File);
}

// What stands at a name, opened without access so that neither a file in use nor a device is
// disturbed.
struct Standing {
  bool exists = false, disk = true, directory = false;
  fs::path finalPath; // a link's last target; empty when the name is no link
};

Standing standingAt(const fs::path& target) {
  Standing s;
  const HANDLE h = ::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return s;
  s.exists = true;
  s.disk = ::GetFileType(h) == FILE_TYPE_DISK;
  BY_HANDLE_FILE_INFORMATION info{};
  if (s.disk && ::GetFileInformationByHandle(h, &info))
    s.directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (s.disk && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    std::wstring buf(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), FILE_NAME_NORMALIZED);
    if (n >= buf.size()) {
      buf.resize(n + 1);
      n = ::GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), FILE_NAME_NORMALIZED);
    }
    if (n > 0 && n < buf.size()) s.finalPath = fs::path(buf.substr(0, n));
  }
  ::CloseHandle(h);
  return s;
}

} // namespace

void replaceFile(const fs::path& target, std::string_view bytes, WriteFor use) {
  const bool durable = use == WriteFor::User;
  const Standing standing = use == WriteFor::User ? standingAt(target) : Standing{};
  if (standing.exists && !standing.disk) return writeThrough(target, bytes);
  if (standing.directory)
    throw CalcError(failure("无法写入文件 " + pathToUtf8(target), ERROR_DIRECTORY), ErrorKind::File);
  // A link stays a link: its target takes the content.
  const fs::path file = standing.finalPath.empty() ? target : standing.finalPath;

  // Unique per process and call, so parallel runs sharing a directory never meet; CREATE_NEW
  // never opens what someone planted under the name.
  static std::atomic<unsigned> counter{0};
  fs::path tmp;
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD err = 0;
  for (int attempt = 0; h == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    tmp = file.parent_path() / (file.filename().native() + L".tmp" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                std::to_wstring(counter++));
    h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      err = ::GetLastError();
      if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
    }
  }
  if (h == INVALID_HANDLE_VALUE) throw CalcError(failure("无法写入文件 " + pathToUtf8(target), err), ErrorKind::File);
  err = 0;
  if (!writeAll(h, bytes)) err = ::GetLastError();
  // A full disk can surface only at the flush; the data must be on disk before the rename.
  if (err == 0 && durable && !::FlushFileBuffers(h)) err = ::GetLastError();
  if (!::CloseHandle(h) && err == 0) err = ::GetLastError();
  if (err != 0) {
    ::DeleteFileW(tmp.c_str());
    throw CalcError(failure("写入文件失败 " + pathToUtf8(target), err), ErrorKind::File);
  }
  // An existing file is replaced keeping its attributes and security (ReplaceFile); a new one is
  // a rename. A reader or a virus scanner holding the old file open blocks either for a moment.
  for (int attempt = 0;; ++attempt) {
    const bool done =
        standing.exists
            ? ::ReplaceFileW(file.c_str(), tmp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr) != 0
            : ::MoveFileExW(tmp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (done) return;
    err = ::GetLastError();
    if ((err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION) || attempt >= 20) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ::DeleteFileW(tmp.c_str());
  throw CalcError(failure("无法写入文件 " + pathToUtf8(target), err), ErrorKind::File);
}

fs::path executableDir() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return fs::path(buf).parent_path();
    }
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

fs::path createTempDir(std::string_view prefix) {
  // A user's temporary directory is private to the user already.
  const fs::path base = fs::temp_directory_path();
  std::random_device seed;
  std::mt19937_64 rng((static_cast<std::uint64_t>(seed()) << 32) ^ ::GetCurrentProcessId() ^ ::GetTickCount64());
  DWORD err = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path dir = base / (pathFromUtf8(prefix).native() + std::to_wstring(rng() % 1000000000u));
    if (::CreateDirectoryW(dir.c_str(), nullptr)) return dir;
    err = ::GetLastError();
    if (err != ERROR_ALREADY_EXISTS) break;
  }
  throw CalcError(failure("无法创建临时目录 " + pathToUtf8(base), err), ErrorKind::File);
}

// A Windows process cannot become another one: its console and its parent would see it end.
int runInstead(const fs::path&, const std::vector<std::string>&) { return ENOSYS; }

std::vector<std::string> argumentsUtf8(int, char**) {
  // The narrow argv is in the ANSI code page (GBK on a Chinese system) and loses what it cannot hold.
  int n = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
  if (wide == nullptr) throw CalcError(failure("无法读取命令行", ::GetLastError()));
  std::vector<std::string> args;
  for (int i = 1; i < n; ++i)
    args.push_back(wideToUtf8(wide[i]));
  ::LocalFree(wide);
  return args;
}

void useUtf8Console() {
  ::SetConsoleOutputCP(CP_UTF8);
  // Text mode would turn every LF into CR LF: reports must be the same bytes as everywhere.
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

// The portable reading in readFileText serves here.
bool readRegularFile(const fs::path&, std::uintmax_t, std::string&) { return false; }

bool isTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

fs::path userDataDir() {
  const DWORD n = ::GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
  if (n > 1) {
    std::wstring dir(n, L'\0');
    const DWORD got = ::GetEnvironmentVariableW(L"LOCALAPPDATA", dir.data(), n);
    if (got > 0 && got < n) {
      dir.resize(got);
      return fs::path(dir) / L"Tervalin";
    }
  }
  return fs::temp_directory_path() / L"Tervalin";
}

FileLock::FileLock(const fs::path& lockFile, std::chrono::milliseconds timeout)
    : handle_(reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) {
  const HANDLE h = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    throw CalcError(failure("无法创建锁文件 " + pathToUtf8(lockFile), ::GetLastError()), ErrorKind::File);
  // A byte-range lock belongs to the handle, so two opens in one process exclude each other too.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    OVERLAPPED at{};
    if (::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
    const DWORD err = ::GetLastError();
    if (err != ERROR_LOCK_VIOLATION && err != ERROR_IO_PENDING) {
      ::CloseHandle(h);
      throw CalcError(failure("无法锁定 " + pathToUtf8(lockFile), err), ErrorKind::File);
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::CloseHandle(h);
      throw CalcError("目录 " + pathToUtf8(lockFile.parent_path()) + " 正被另一个计算占用，等待超时", ErrorKind::File);
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
}

FileLock::~FileLock() {
  const HANDLE h = reinterpret_cast<HANDLE>(handle_);
  if (h == INVALID_HANDLE_VALUE) return;
  OVERLAPPED at{};
  ::UnlockFileEx(h, 0, 1, 0, &at);
  ::CloseHandle(h);
}

} // namespace platform
