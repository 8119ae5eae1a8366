/*
 * Reads files whole or as lines, and hands finished text to platform::replaceFile for writing.
 * readFileText first tries a single platform call and, if that gives nothing, goes through the
 * read in steps, where each failure ends in unreadable() and its CalcError. readTextLines splits
 * the text it gets from there. The functions share no state, so they can be called in any order.
 */
#include "base/textfile.h"

#include <algorithm>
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
  throw CalcError("无法读取文件 " + platform::pathToUtf8(file) + "：" + reason, ErrorKind::File);
}

std::string readReason(const std::error_code& ec) {
  // Reading has its own words for a refusal; the other codes use the general table in
  // fileErrorReason.
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) return "没有读取权限";
  return fileErrorReason(ec);
}

} // namespace

std::string fileErrorReason(const std::error_code& ec) {
  using E = std::errc;
  // not_a_directory means that a parent in the path is not a directory, so nothing can exist below
  // it.
  if (ec == E::no_such_file_or_directory || ec == E::not_a_directory) return "文件不存在";
  if (ec == E::permission_denied || ec == E::operation_not_permitted) return "没有权限";
  if (ec == E::too_many_symbolic_link_levels) return "符号链接循环";
  if (ec == E::is_a_directory) return "这是一个目录，不是文件";
  if (ec == E::filename_too_long) return "路径过长";
  if (ec == E::no_space_on_device) return "磁盘或设备已满";
  if (ec == E::read_only_file_system) return "文件系统只读";
  if (ec == E::file_exists) return "同名文件已存在";
  if (ec == E::io_error) return "输入输出错误";
  return ec.message();
}

std::string readFileText(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  namespace fs = std::filesystem;
  if (std::string text; platform::readRegularFile(file, maxBytes, text)) return text;
  // Anything else is read step by step, so that each failure says what it is.
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (st.type() == fs::file_type::not_found) unreadable(file, "文件不存在");
  if (ec) unreadable(file, readReason(ec));
  if (fs::is_directory(st)) unreadable(file, "这是一个目录，不是文件");
  // A pipe or a device could block or never end.
  if (!fs::is_regular_file(st)) unreadable(file, "不是普通文件");
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) unreadable(file, readReason(ec));
  // Tested before the buffer is allocated; a file of exactly maxBytes still passes.
  if (size > maxBytes) {
    unreadable(file, "文件过大（" + std::to_string(size) + " 字节，最多 " + std::to_string(maxBytes) + " 字节）");
  }
  // Cleared so that a value left by an earlier call is not reported as the reason; if errno is
  // still 0 after a failed open, the general wording is used.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) unreadable(file, errno != 0 ? readReason(std::error_code(errno, std::generic_category())) : "无法打开");
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  if (in.bad() || static_cast<std::uintmax_t>(in.gcount()) != size) unreadable(file, "读取中断");
  // A file that grew meanwhile is still held to the limit.
  if (in.peek() != std::char_traits<char>::eof()) unreadable(file, "读取时文件被改动");
  return text;
}

std::vector<std::string> readTextLines(const std::filesystem::path& file) {
  const std::string text = readFileText(file, kMaxTextFileBytes);
  // A line ends at CR, LF or CR LF; a last line without its end counts, an empty one does not.
  std::vector<std::string> lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  const char* p = text.data();
  const char* const end = p + text.size();
  // The text a CR LF b CR c gives three lines: a stops at its CR and skips two characters, b skips
  // one, c runs to the end. An empty text gives no lines.
  while (p != end) {
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (lf == nullptr) lf = end;
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lf - p)));
    const char* stop = cr != nullptr ? cr : lf;
    // No break is left, so the rest is the last line. This must come before the step below, which
    // reads *stop.
    if (stop == end) {
      lines.emplace_back(p, end);
      break;
    }
    lines.emplace_back(p, stop);
    p = stop + (*stop == '\r' && stop + 1 != end && stop[1] == '\n' ? 2 : 1);
  }
  return lines;
}

void writeTextLinesAtomic(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += "\r\n";
  }
  platform::replaceFile(file, text, platform::WriteFor::Solver);
}

void writeFileAtomic(const std::filesystem::path& file, const std::string& text) {
  platform::replaceFile(file, text, platform::WriteFor::User);
}
