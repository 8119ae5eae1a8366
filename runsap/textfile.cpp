/*
 * Reads a text file into lines and replaces files in one step. Line output is joined into one
 * string and handed to the general writer, which fills a temporary file beside the target and
 * renames it over the target only once every byte is written and the close has succeeded. Failures
 * surface as CalcError.
 */
#include "runsap/textfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/calc_error.h"

std::vector<std::string> readTextLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CalcError("无法打开文件 " + file.string());
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw CalcError("读取文件失败 " + file.string());
  std::vector<std::string> lines;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(cur));
      // A moved-from string has an unspecified value, so it is emptied before the next line
      // collects.
      cur.clear();
      // CR LF counts as one ending: "a\r\n\r\nb" gives "a", "", "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  // Text after the last ending is still a line, while a final ending adds no empty one.
  if (!cur.empty()) lines.push_back(std::move(cur));
  return lines;
}

void writeTextLinesAtomic(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  writeFileAtomic(file, text);
}

void writeFileAtomic(const std::filesystem::path& file, const std::string& text) {
  // The temporary is created exclusively (never through a link someone planted under its name)
  // and is unique per process and call, so parallel runs sharing a directory never meet.
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tmp = file.parent_path() /
          (file.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another attempt with the next counter value.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw CalcError("无法写入文件 " + file.string() + "（" + std::strerror(errno) + "）");
  std::size_t written = 0;
  while (written < text.size()) {
    // A write may accept fewer bytes than asked, so the loop resumes at the first unwritten one.
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool wrote = written == text.size();
  // close comes first in the condition so the descriptor is released even after a short write.
  const bool ok = ::close(fd) == 0 && wrote;
  std::error_code ec;
  if (!ok) {
    std::filesystem::remove(tmp, ec);
    throw CalcError("写入文件失败 " + file.string());
  }
  // The temporary shares the target's directory, as rename cannot cross file systems.
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    throw CalcError("无法写入文件 " + file.string());
  }
}
