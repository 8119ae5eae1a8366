// Where the command line writes: files behind links, private files, devices, a full standard
// output, and inputs that are no model at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "tests/cli_run.h"
#include "tests/scratch_dir.h"

namespace fs = std::filesystem;

using clirun::readFile;
using clirun::Result;
using clirun::runCli;

namespace {

// Starts the command line as a separate process, with a scratch directory as its working
// directory, and judges it by exit status, the captured streams and the files left behind. Most
// output names are given relative, so they resolve inside the scratch directory and the messages
// quote them as typed. Tests share nothing but the two constants here; each scratch directory
// belongs to one test, which is why entries can be counted to find leftovers.
const fs::path kSource = TERVALIN_SOURCE_DIR;
// Must stay below kSource, since objects at namespace scope in one file are initialised in order
// of declaration. The leading space lets it follow a subcommand directly, and the single quotes
// keep a path with spaces one shell word.
const std::string kBars = " --bars '" + (kSource / "data/rebar_data.dat").string() + "'";

} // namespace

TEST(CliOutputs, ALinkStaysAndItsTargetHoldsTheResultAPrivateFileStaysPrivate) {
  const ScratchDir s("cli-links");
  fs::create_directory(s / "kept");
  std::ofstream(s / "kept" / "result.json") << "old";
  // The target is relative, so it resolves against the directory that holds the link, giving
  // kept/result.json in the scratch directory.
  fs::create_symlink(fs::path("kept") / "result.json", s / "result.json");
  std::ofstream(s / "summary.csv") << "old";
  // A mode that a newly created file does not get under the usual umask of 022 (that would be
  // 0644), so a replacement that lost the old mode shows in the stat below.
  ASSERT_EQ(::chmod((s / "summary.csv").c_str(), 0600), 0);

  const Result r = runCli("calc" + kBars + " --json result.json --summary summary.csv", s.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(s / "result.json"));
  // rfind with position 0 is a prefix test: 0 on a match, npos otherwise. Reading by the real path
  // shows that the result went to the link's target.
  EXPECT_EQ(readFile(s / "kept" / "result.json").rfind("{\n  \"format\": \"tervalin-result\"", 0), 0u);
  struct stat st {};
  ASSERT_EQ(::stat((s / "summary.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(readFile(s / "summary.csv"), "old");
}

TEST(CliOutputs, ADeviceStaysADeviceAndAFullOneIsExitOne) {
  const ScratchDir s("cli-devices");
  // On Linux, character devices 1,3 and 1,7 are null and full. Having nodes of its own, the test
  // can check that they are still devices without touching those in /dev.
  if (::mknod((s / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      ::mknod((s / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "device nodes not tested: mknod needs root (or CAP_MKNOD) here";
  }
  // Two outputs may name the same device, and neither takes the report away from standard output.
  Result r = runCli("calc" + kBars + " --json null --load-svg null", s.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_character_file(s / "null"));
  EXPECT_EQ(r.out, readFile(kSource / "tests/golden/defaults.txt"));

  for (const char* option : {"--json", "--summary", "--moment-svg"}) {
    r = runCli("calc" + kBars + " " + option + " full", s.path());
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_NE(r.err.find("error: 写入文件失败 full"), std::string::npos) << option << ": " << r.err;
    EXPECT_TRUE(fs::is_character_file(s / "full")) << option;
  }
  r = runCli("design" + kBars + " -o full", s.path());
  EXPECT_EQ(r.status, 1) << r.err;
  // Just the two nodes may remain: a temporary file left by any of the failed runs would raise the
  // count to 3.
  EXPECT_EQ(std::distance(fs::directory_iterator(s.path()), fs::directory_iterator()), 2); // no temporaries
}

// A report nobody received is no success: exit 1 and a line on standard error.
TEST(CliOutputs, AFullStandardOutputIsExitOne) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "this system has no /dev/full";
  const ScratchDir s("cli-stdout");
  for (const std::string& args : {"calc" + kBars, "calc" + kBars + " --json -", "design" + kBars,
                                  "explore" + kBars + " --thickness 300:350:50", std::string("--help")}) {
    // runProgram adds its own 2> after these arguments, so the message is still captured while
    // standard output goes to the full device.
    Result r = runCli(args + " >/dev/full", s.path());
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err, "error: 无法写入标准输出\n") << args;
    // Standard error full as well: the exit status alone says it.
    r = runCli(args + " >/dev/full 2>/dev/full", s.path());
    EXPECT_EQ(r.status, 1) << args;
  }
  // The same commands to a working standard output succeed.
  EXPECT_EQ(runCli("calc" + kBars + " --json -", s.path()).status, 0);
}

TEST(CliOutputs, SolveRefusesAModelWithoutMembersNamingTheLine) {
  const ScratchDir s("cli-solve-bytes");
  {
    std::ofstream f(s / "input.txt", std::ios::binary);
    // The standard fixes the sequence of mt19937, so seed 24 gives the same 2 MiB (2 << 20 bytes)
    // on every run. The cast keeps the low byte of each draw.
    std::mt19937 bytes(24);
    for (int i = 0; i < (2 << 20); ++i)
      f.put(static_cast<char>(bytes()));
  }
  Result r = runCli("solve .", s.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("没有 NFRAME 行"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(s / "output.txt"));

  // Replaces the random bytes. The temporary stream closes at the end of the statement, so the
  // model is on disk before the program starts. NFRAME is the third line, the number the message
  // must give.
  std::ofstream(s / "input.txt", std::ios::binary) << "NNODE,1,\r\n1,0,0,\r\nNFRAME,0,\r\nEND\r\n";
  r = runCli("solve .", s.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("input.txt 第 3 行"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(s / "output.txt"));
}

TEST(CliOutputs, AnExchangeDirectoryOnALinkLoopIsNamedInPlainWords) {
  const ScratchDir s("cli-loop");
  // A link may be made before its target exists, so the loop can be closed in two steps. The
  // second name below puts the loop in a parent of the directory to be created.
  fs::create_symlink("loop-b", s / "loop-a");
  fs::create_symlink("loop-a", s / "loop-b");
  for (const char* dir : {"loop-a", "loop-a/sub"}) {
    const Result r = runCli("calc" + kBars + " --exchange " + dir, s.path());
    EXPECT_EQ(r.status, 1) << dir;
    EXPECT_EQ(r.err, "error: 无法创建交换目录 " + std::string(dir) + "（符号链接循环）\n") << dir;
  }
}

#ifdef TERVALIN_CLI_FULL
// tervalin-cli starts without the Qt drawing; a run that asks for its files goes on in the complete
// build beside it with the same arguments, streams and exit status. A copy standing alone says
// what it cannot do and does everything else.
TEST(CliOutputs, QtFilesAreMadeByTheCompleteBuildBesideTheCommandLine) {
  const ScratchDir s("cli-complete");
  const std::string wall = " '" + (kSource / "examples/defaults.twall").string() + "'";
  Result r = runCli("calc" + wall + kBars + " --pdf sheet.pdf --moment-png moment.png", s.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, runCli("calc" + wall + kBars, s.path()).out);
  EXPECT_EQ(readFile(s / "sheet.pdf").rfind("%PDF", 0), 0u);
  EXPECT_GT(fs::file_size(s / "moment.png"), 0u);
  r = runCli("calc missing.twall" + kBars + " --pdf other.pdf", s.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing.twall"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(s / "other.pdf"));

  fs::create_directory(s / "alone");
  // Only the one program is copied, so no complete build stands beside it. Asking it for a PDF is
  // then exit 2, while an SVG, which needs no Qt, still succeeds.
  fs::copy_file(TERVALIN_CLI, s / "alone" / "tervalin-cli");
  r = clirun::runProgram(s / "alone" / "tervalin-cli", "calc" + wall + kBars + " --pdf alone.pdf", s.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("this build has no Qt"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(s / "alone.pdf"));
  r = clirun::runProgram(s / "alone" / "tervalin-cli", "calc" + wall + kBars + " --moment-svg moment.svg", s.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(s / "moment.svg"));
}
#endif
