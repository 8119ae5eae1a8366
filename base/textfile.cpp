#include "base/textfile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/calc_error.h"
#include "base/platform.h"

namespace {

[[noreturn]] void unreadable(const std::filesystem::path& file, const std::string& reason) {
  throw CalcError("无法读取文件 " + platform::pathToUtf8(file) + "：" + reason);
}

std::string reasonOf(int err) {
  switch (err) {
  case ENOENT:
  case ENOTDIR:
    return "文件不存在";
  case EACCES:
  case EPERM:
    return "没有读取权限";
  case ELOOP:
    return "符号链接循环";
  case EISDIR:
    return "这是一个目录，不是文件";
  case ENAMETOOLONG:
    return "路径过长";
  default:
    return std::strerror(err);
  }
}

} // namespace

std::string readFileText(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (st.type() == fs::file_type::not_found) unreadable(file, "文件不存在");
  if (ec) unreadable(file, reasonOf(ec.value()));
  if (fs::is_directory(st)) unreadable(file, "这是一个目录，不是文件");
  // A pipe or a device could block or never end.
  if (!fs::is_regular_file(st)) unreadable(file, "不是普通文件");
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) unreadable(file, reasonOf(ec.value()));
  if (size > maxBytes) {
    unreadable(file, "文件过大（" + std::to_string(size) + " 字节，最多 " + std::to_string(maxBytes) + " 字节）");
  }
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) unreadable(file, errno != 0 ? reasonOf(errno) : "无法打开");
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) != size) unreadable(file, "读取中断");
  // A file that grew meanwhile is still held to the limit.
  if (in.peek() != std::char_traits<char>::eof()) unreadable(file, "读取时文件被改动");
  return text;
}

std::vector<std::string> readTextLines(const std::filesystem::path& file) {
  const std::string text = readFileText(file, kMaxTextFileBytes);
  std::vector<std::string> lines;
  std::string cur;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(cur));
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(std::move(cur));
  return lines;
}

void writeTextLinesAtomic(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  platform::replaceFile(file, text, /*durable=*/false);
}

void writeFileAtomic(const std::filesystem::path& file, const std::string& text) {
  platform::replaceFile(file, text);
}
