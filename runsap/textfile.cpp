#include "runsap/textfile.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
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
  writeFileAtomic(file, text);
}

void writeFileAtomic(const std::filesystem::path& file, const std::string& text) {
  // Unique per process and call, so parallel runs sharing a directory never share a temporary.
  static std::atomic<unsigned> counter{0};
  const auto tmp = file.parent_path() / (file.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter++));
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw CalcError("无法写入文件 " + file.string());
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      throw CalcError("写入文件失败 " + file.string());
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    throw CalcError("无法写入文件 " + file.string());
  }
}
