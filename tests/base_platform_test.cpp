// The platform layer with names a Windows ANSI code page cannot hold: the same tests run on Linux
// and, cross-built, under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/calc_error.h"
#include "base/platform.h"
#include "base/textfile.h"
#include "tests/scratch_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <thread>
#endif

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
  platform::replaceFile(target, "new", platform::WriteFor::Solver);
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

// A file the user named: a link stays and its target takes the content, an existing file keeps
// its permissions and (for root) its owner, and nothing is left beside it.
TEST(Platform, AUserFileKeepsItsLinkItsModeAndItsOwner) {
  const ScratchDir d("platform-user");
  fs::create_directory(d / "real");
  std::ofstream(d / "real" / "out.json") << "old";
  std::error_code noLinks; // a Windows user without the right to make links has none
  fs::create_symlink(fs::path("real") / "out.json", d / "link.json", noLinks);
  if (!noLinks) {
    platform::replaceFile(d / "link.json", "new");
    EXPECT_TRUE(fs::is_symlink(d / "link.json"));
    EXPECT_EQ(slurp(d / "real" / "out.json"), "new");
    // A link to a file not there yet makes the file.
    fs::create_symlink("later.json", d / "dangling.json");
    platform::replaceFile(d / "dangling.json", "made");
    EXPECT_TRUE(fs::is_symlink(d / "dangling.json"));
    EXPECT_EQ(slurp(d / "later.json"), "made");
    EXPECT_EQ(entries(d / "real"), 1u);
    // The solver's files replace whatever stands at their name, a planted link included.
    fs::create_symlink(fs::path("real") / "out.json", d / "input.txt");
    platform::replaceFile(d / "input.txt", "model", platform::WriteFor::Solver);
    EXPECT_FALSE(fs::is_symlink(d / "input.txt"));
    EXPECT_EQ(slurp(d / "real" / "out.json"), "new");
  }
#ifdef _WIN32
  std::cout << "[ skipped  ] file modes and owners: POSIX only\n";
#else
  const fs::path priv = d / "private.twall";
  std::ofstream(priv) << "old";
  ASSERT_EQ(::chmod(priv.c_str(), 0600), 0);
  const bool root = ::geteuid() == 0;
  const uid_t nobody = 65534;
  if (root) {
    ASSERT_EQ(::chown(priv.c_str(), nobody, nobody), 0);
  }
  const std::size_t before = entries(d.path());
  platform::replaceFile(priv, "new");
  struct stat st {};
  ASSERT_EQ(::stat(priv.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  if (root) {
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, static_cast<gid_t>(nobody));
  } else {
    std::cout << "[ skipped  ] owner kept: needs root\n";
  }
  EXPECT_EQ(slurp(priv), "new");
  EXPECT_EQ(entries(d.path()), before);
#endif
}

// A name that is no regular file gets the bytes as they are and stays what it is; a device that
// refuses them is an error naming it.
TEST(Platform, DevicesAndPipesAreWrittenThroughNotReplaced) {
  const ScratchDir d("platform-device");
#ifdef _WIN32
  platform::replaceFile(d / "NUL", "into the null device");
  EXPECT_EQ(entries(d.path()), 0u);
#else
  const fs::path pipe = d / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = slurp(pipe); });
  platform::replaceFile(pipe, "through a pipe");
  reader.join();
  EXPECT_EQ(received, "through a pipe");
  EXPECT_TRUE(fs::is_fifo(pipe));

  const fs::path null = d / "null", full = d / "full";
  if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      ::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "device nodes not tested: mknod needs root (or CAP_MKNOD) here";
  }
  platform::replaceFile(null, "gone");
  EXPECT_TRUE(fs::is_character_file(null));
  try {
    platform::replaceFile(full, "no room");
    ADD_FAILURE() << "a full device took the bytes";
  } catch (const CalcError& e) {
    EXPECT_NE(std::string(e.what()).find(full.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("已满"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_character_file(full));
  EXPECT_EQ(entries(d.path()), 3u); // no temporary beside them
#endif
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
