#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "base/calc_error.h"
#include "base/textfile.h"
#include "tests/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

} // namespace

TEST(TextFiles, EveryLineEndReadsAndCrLfIsWritten) {
  ScratchDir d("textfile");
  std::ofstream(d.path() / "mixed.txt", std::ios::binary) << "a\r\nb\nc\rd";
  EXPECT_EQ(readTextLines(d.path() / "mixed.txt"), (std::vector<std::string>{"a", "b", "c", "d"}));
  // Empty lines count, but for the one after the last line end; a lone CR ends a line too.
  std::ofstream(d.path() / "empty-lines.txt", std::ios::binary) << "\n\na\r\n\r\r\nb\r";
  EXPECT_EQ(readTextLines(d.path() / "empty-lines.txt"), (std::vector<std::string>{"", "", "a", "", "", "b"}));
  writeTextLinesAtomic(d.path() / "out.txt", {"NNODE,1,", "END"});
  EXPECT_EQ(slurp(d.path() / "out.txt"), "NNODE,1,\r\nEND\r\n");
  EXPECT_EQ(readTextLines(d.path() / "out.txt").size(), 2u);
  EXPECT_THROW(readTextLines(d.path() / "missing.txt"), CalcError);
  EXPECT_THROW(writeTextLinesAtomic(d.path() / "no-such-dir" / "x.txt", {"a"}), CalcError);
}

// A whole file up to the limit, none beyond it; a pipe is refused at once, not waited on.
TEST(TextFiles, AFileReadsWholeUpToItsLimitAndAPipeIsRefused) {
  ScratchDir d("textfile");
  std::ofstream(d.path() / "empty.txt", std::ios::binary);
  std::ofstream(d.path() / "ten.txt", std::ios::binary) << "0123456789";
  EXPECT_EQ(readFileText(d.path() / "empty.txt", 10), "");
  EXPECT_EQ(readFileText(d.path() / "ten.txt", 10), "0123456789");
  auto reason = [](const fs::path& p, std::uintmax_t most) {
    try {
      readFileText(p, most);
    } catch (const CalcError& e) {
      return std::string(e.what());
    }
    return std::string("(read)");
  };
  EXPECT_NE(reason(d.path() / "ten.txt", 9).find("文件过大"), std::string::npos);
  EXPECT_NE(reason(d.path(), 10).find("目录"), std::string::npos);
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((d.path() / "pipe").c_str(), 0600), 0);
  EXPECT_NE(reason(d.path() / "pipe", 10).find("不是普通文件"), std::string::npos);
#endif
}

// The exchange files: a link planted at their name is replaced, never written through (a file
// the user names is written through its link: see the platform tests).
TEST(TextFiles, ALinkAtTheNameIsReplacedNotWrittenThrough) {
  ScratchDir d("textfile");
  std::ofstream(d.path() / "precious.txt") << "keep";
  std::error_code ec;
  fs::create_symlink(d.path() / "precious.txt", d.path() / "input.txt", ec);
  if (ec) GTEST_SKIP() << "this system makes no symbolic links here: " << ec.message();
  writeTextLinesAtomic(d.path() / "input.txt", {"new"});
  EXPECT_EQ(slurp(d.path() / "precious.txt"), "keep");
  EXPECT_FALSE(fs::is_symlink(d.path() / "input.txt"));
  EXPECT_EQ(slurp(d.path() / "input.txt"), "new\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 2); // no temporary left
}
