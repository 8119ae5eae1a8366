// The platform layer with names a Windows ANSI code page cannot hold: the same tests run on Linux
// and, cross-built, under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/calc_error.h"
#include "base/platform.h"
#include "base/textfile.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct TempDir {
  fs::path path = platform::createTempDir("tervalin-platform-");
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::size_t entries(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

} // namespace

TEST(Platform, ChineseNamesWithSpacesTravelAsUtf8ToTheFileAndBack) {
  TempDir t;
  const std::string folder = "项目 一", file = "外墙 B1.twall";
  EXPECT_EQ(platform::pathToUtf8(platform::pathFromUtf8(folder + "/" + file)), folder + "/" + file);

  const fs::path dir = t.path / platform::pathFromUtf8(folder);
  fs::create_directory(dir);
  writeFileAtomic(dir / platform::pathFromUtf8(file), "{\"storeys\": 2}");
  writeTextLinesAtomic(dir / platform::pathFromUtf8("input.txt"), {"NNODE,1,", "END"});

  // The directory holds exactly these names, spelled as the user typed them.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    names.push_back(platform::pathToUtf8(e.path().filename()));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"input.txt", file}));
  EXPECT_EQ(slurp(dir / platform::pathFromUtf8(file)), "{\"storeys\": 2}");
  EXPECT_EQ(readTextLines(dir / platform::pathFromUtf8("input.txt")), (std::vector<std::string>{"NNODE,1,", "END"}));

  // A message names the file in UTF-8.
  try {
    readTextLines(dir / platform::pathFromUtf8("缺失.txt"));
    FAIL() << "no error for a missing file";
  } catch (const CalcError& e) {
    EXPECT_NE(std::string(e.what()).find("缺失.txt"), std::string::npos) << e.what();
  }
}

TEST(Platform, ReplaceIsWholeOrNothing) {
  TempDir t;
  const fs::path target = t.path / "output.txt";
  platform::replaceFile(target, "old");
  platform::replaceFile(target, "new", /*durable=*/false);
  EXPECT_EQ(slurp(target), "new");
  platform::replaceFile(target, "");
  EXPECT_EQ(slurp(target), "");
  EXPECT_EQ(entries(t.path), 1u); // no temporary left

  // Into a directory that is not there: an error naming the file, nothing created.
  const fs::path missing = t.path / platform::pathFromUtf8("无此目录") / "x.txt";
  try {
    platform::replaceFile(missing, "x");
    FAIL() << "no error for a missing directory";
  } catch (const CalcError& e) {
    EXPECT_NE(std::string(e.what()).find("无此目录"), std::string::npos) << e.what();
  }
  EXPECT_EQ(entries(t.path), 1u);

  // A directory standing at the name is not replaced.
  fs::create_directory(t.path / "taken");
  EXPECT_THROW(platform::replaceFile(t.path / "taken", "x"), CalcError);
  EXPECT_TRUE(fs::is_directory(t.path / "taken"));
  EXPECT_EQ(entries(t.path), 2u);
}

TEST(Platform, LockExcludesASecondHolderUntilReleased) {
  TempDir t;
  const fs::path lockFile = t.path / platform::pathFromUtf8("交换.lock");
  {
    platform::FileLock first(lockFile, 1s);
    const auto start = std::chrono::steady_clock::now();
    try {
      platform::FileLock second(lockFile, 50ms);
      FAIL() << "a second lock on a held file";
    } catch (const CalcError& e) {
      EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
      EXPECT_NE(std::string(e.what()).find(platform::pathToUtf8(t.path)), std::string::npos) << e.what();
    }
  }
  platform::FileLock again(lockFile, 1s); // released with its holder
}

TEST(Platform, DirectoriesOfTheProgramAndTheUser) {
  const fs::path exe = platform::executableDir();
  EXPECT_TRUE(exe.is_absolute()) << platform::pathToUtf8(exe);
  EXPECT_TRUE(fs::is_directory(exe)) << platform::pathToUtf8(exe);
  EXPECT_FALSE(platform::userDataDir().empty());

  TempDir a, b;
  EXPECT_NE(a.path, b.path);
  EXPECT_TRUE(fs::is_directory(a.path));
  EXPECT_EQ(entries(a.path), 0u);
}
