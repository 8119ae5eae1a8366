// The command line as a user runs it: exit codes, standard output, standard error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/project_file.h"
#include "base/textfile.h"
#include "tests/cli_run.h"
#include "tests/scratch_dir.h"

namespace fs = std::filesystem;

using clirun::readFile;
using clirun::Result;
using clirun::runCli;

namespace {

// Runs the command line in child processes and compares its exit status, streams and written files
// with golden files, or with another run where no golden file exists. Inputs are shipped examples
// copied to a scratch directory, projects written by saveProject, or small broken files made on
// the spot. The later tests build on the single run: first batches of several files, then many
// processes at once on one exchange directory. Exit 1 stands for a calculation or file that
// failed, exit 2 for a command that was refused with the usage text.
const fs::path kSource = TERVALIN_SOURCE_DIR;

} // namespace

TEST(Cli, CalcOnTheDefaultsPrintsTheGoldenReportAndTheChosenBars) {
  const std::string bars = "--bars '" + (kSource / "data/rebar_data.dat").string() + "'";
  const Result r = runCli("calc " + bars);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string want = readFile(kSource / "tests/golden/defaults.txt");
  EXPECT_EQ(r.out, want);
}

TEST(Cli, SecondRunOnTheWrittenBackBarsGivesTheSameReport) {
  ScratchDir s("rerun");
  const std::string bars = "--bars '" + (kSource / "data/rebar_data.dat").string() + "'";
  const Result first = runCli("calc " + bars);
  ASSERT_EQ(first.status, 0) << first.err;
  // The bar list closes the report, so all that follows this heading is taken as one chosen bar
  // per line.
  const auto pos = first.out.find("配筋回填:\n");
  ASSERT_NE(pos, std::string::npos);
  std::vector<std::string> chosen;
  std::istringstream tail(first.out.substr(pos + std::string("配筋回填:\n").size()));
  for (std::string l; std::getline(tail, l);)
    chosen.push_back(l);
  // Four outer bars, then four inner ones; the loop below relies on this count when it reads
  // chosen[i + 4].
  ASSERT_EQ(chosen.size(), 8u);

  WindowInputs in;
  for (std::size_t i = 0; i < 4; ++i) {
    // The tables hold pointers to members, so one index picks the matching field: chosen[0] goes
    // to the first outer field and chosen[4] to the first inner one.
    in.*kOuterBarEdits[i] = chosen[i];
    in.*kInnerBarEdits[i] = chosen[i + 4];
  }
  saveProject(s.path() / "again.twall", in);
  const Result second = runCli("calc again.twall " + bars, s.path());
  ASSERT_EQ(second.status, 0) << second.err;
  // The whole text is compared, so feeding the chosen bars back in must change neither the results
  // nor the choice itself.
  EXPECT_EQ(second.out, first.out);
}

TEST(Cli, ExchangeDirectoryHoldsTheDesignPassFiles) {
  ScratchDir s("exchange");
  const Result r =
      runCli("calc --exchange '" + s.path().string() + "' --bars '" + (kSource / "data/rebar_data.dat").string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto model = readTextLines(s.path() / "input.txt");
  // The model has one node more than output.txt has lines: 5 against 4.
  EXPECT_EQ(model.front(), "NNODE,5,");
  EXPECT_EQ(model.back(), "END");
  EXPECT_EQ(readTextLines(s.path() / "output.txt").size(), 4u);
}

TEST(Cli, ErrorsAndUsage) {
  ScratchDir s("errors");
  {
    // The inner block closes the stream, so the text is on disk before the child process opens the
    // file.
    std::ofstream f(s.path() / "bad.twall");
    f << R"({"z1_mm": "abc"})";
  }
  Result r = runCli("calc bad.twall", s.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
  // The message must name the field by its label for the user, not by the key z1_mm that stands in
  // the file.
  EXPECT_NE(r.err.find("室内外高差z1(mm)"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");

  r = runCli("calc missing.twall", s.path());
  EXPECT_EQ(r.status, 1);

  r = runCli("solve", s.path()); // no input.txt here
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;

  // The empty string runs the program with no arguments. Neither a.twall nor b.twall exists here,
  // so exit 2 instead of 1 shows that the command is refused before the files are read.
  for (const char* bad : {"", "frobnicate", "calc --bars", "calc --what", "solve a b",
                          "calc a.twall b.twall --pdf x.pdf", "calc -j 0", "calc -j x"}) {
    r = runCli(bad, s.path());
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << bad;
  }
}

TEST(Cli, SolveWritesTheResultBesideTheModel) {
  ScratchDir s("solve");
  fs::copy_file(kSource / "examples/two-storey/input.txt", s.path() / "input.txt");
  // The model's directory is passed as an argument, not taken from the working directory, and
  // output.txt must appear in it.
  const Result r = runCli("solve '" + s.path().string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = readTextLines(s.path() / "output.txt");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("1.55495E+002"), std::string::npos) << lines[1];
}

TEST(Cli, ExamplesGiveTheirGoldenReports) {
  const std::string bars = " --bars '" + (kSource / "data/rebar_data.dat").string() + "'";
  for (const char* name : {"defaults", "buried-two-storey", "three-storey-water-in-2"}) {
    const fs::path example = kSource / "examples" / (std::string(name) + ".twall");
    const Result r = runCli("calc '" + example.string() + "'" + bars);
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    EXPECT_EQ(r.out, readFile(kSource / "tests/golden" / (std::string(name) + ".txt"))) << name;
    // The shipped file is exactly what saving the same inputs writes.
    EXPECT_EQ(projectToJson(loadProject(example)), readFile(example)) << name;
  }
  // The default wall with the current-code check: the classic report unchanged, then the check.
  const Result check = runCli("calc --check" + bars);
  ASSERT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, readFile(kSource / "tests/golden/defaults-check.txt"));
  // A prefix test: the report without the check must come first, byte for byte, followed by a
  // blank line and the heading of the check.
  EXPECT_EQ(check.out.rfind(readFile(kSource / "tests/golden/defaults.txt") + "\n现行规范校核\n", 0), 0u);
}

TEST(Cli, BatchSummaryOfTheExamples) {
  ScratchDir s("batch");
  const std::string bars = " --bars '" + (kSource / "data/rebar_data.dat").string() + "'";
  for (const char* name : {"defaults", "buried-two-storey", "three-storey-water-in-2"}) {
    fs::copy_file(kSource / "examples" / (std::string(name) + ".twall"), s.path() / (std::string(name) + ".twall"));
  }
  const std::string files = " defaults.twall buried-two-storey.twall three-storey-water-in-2.twall";
  const Result r = runCli("calc" + files + " --summary out.csv -j 2" + bars, s.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, ""); // with a summary, several reports are not printed
  EXPECT_EQ(readFile(s.path() / "out.csv"), readFile(kSource / "tests/golden/summary.csv"));

  // Without a summary each report is printed under its file name, in the files' order.
  const Result all = runCli("calc" + files + " -j 3" + bars, s.path());
  ASSERT_EQ(all.status, 0) << all.err;
  const std::string golden = readFile(kSource / "tests/golden/defaults.txt");
  // The prefix runs to the second file's heading, so it pins the first report whole and what comes
  // straight after it.
  EXPECT_EQ(all.out.rfind("==> defaults.twall <==\n" + golden + "\n==> buried-two-storey.twall <==\n", 0), 0u);
}

// Longer than the few jobs a batch holds at once: reports still come out in the files' order,
// whichever calculation finishes first.
TEST(Cli, LongBatchKeepsTheFilesOrder) {
  ScratchDir s("long-batch");
  const std::string bars = " --bars '" + (kSource / "data/rebar_data.dat").string() + "'";
  const char* examples[] = {"defaults", "buried-two-storey", "three-storey-water-in-2"};
  std::string files;
  for (int i = 0; i < 40; ++i) {
    char number[8];
    // Two digits and the suffix, so the names run from 00.twall to 39.twall. The buffer of 8 holds
    // the digits and the closing null with room to spare.
    std::snprintf(number, sizeof number, "%02d", i);
    const std::string name = std::string(number) + ".twall";
    // The three examples take turns by i % 3, so neighbours in the batch are different walls and
    // two swapped reports would be noticed.
    fs::copy_file(kSource / "examples" / (std::string(examples[i % 3]) + ".twall"), s.path() / name);
    files += " " + name;
  }
  // With one job the files are calculated in turn; this output is the reference for the parallel
  // run.
  const Result one = runCli("calc" + files + " -j 1" + bars, s.path());
  const Result many = runCli("calc" + files + " -j 3" + bars, s.path());
  ASSERT_EQ(many.status, 0) << many.err;
  EXPECT_EQ(many.out, one.out);
  std::size_t at = 0;
  for (int i = 0; i < 40; ++i) {
    const std::string head = "==> " + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".twall <==\n";
    // Each search starts just past the heading found before it, so a heading that comes too early
    // is not found and the test fails.
    const std::size_t found = many.out.find(head, at);
    ASSERT_NE(found, std::string::npos) << head;
    at = found + head.size();
  }
  const std::string golden = readFile(kSource / "tests/golden/three-storey-water-in-2.txt");
  // 38 % 3 is 2, so file 38 is the third example. 17 is the length of its heading line with the
  // line end, and the text after it must be that example's golden report.
  EXPECT_EQ(many.out.substr(many.out.find("==> 38.twall <==\n") + 17, golden.size()), golden);
}

TEST(Cli, BatchWithABrokenFileReportsItAndGoesOn) {
  ScratchDir s("broken");
  const std::string bars = " --bars '" + (kSource / "data/rebar_data.dat").string() + "'";
  fs::copy_file(kSource / "examples/defaults.twall", s.path() / "a.twall");
  {
    std::ofstream f(s.path() / "b.twall");
    // A word where the wall thickness should be a number. The message must name both the storey
    // and the field.
    f << R"({"storeys": 1, "storey": [{"t_mm": "thick"}]})";
  }
  const Result r = runCli("calc a.twall b.twall missing.twall --summary out.csv" + bars, s.path());
  // One failed file is enough for exit 1, although a.twall was calculated and the summary was
  // written.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("error: b.twall: 地下室一层 墙厚"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("error: missing.twall: "), std::string::npos) << r.err;
  const std::string csv = readFile(s.path() / "out.csv");
  // The summary starts with the UTF-8 byte order mark, directly before the first column name.
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBF文件,层,", 0), 0u);
  std::vector<std::string> rows;
  std::istringstream in(csv);
  for (std::string l; std::getline(in, l);)
    rows.push_back(l);
  ASSERT_EQ(rows.size(), 1u + 4u + 1u + 1u); // header, four storeys of a, one row each for b and missing
  EXPECT_EQ(rows[1].rfind("a.twall,1,", 0), 0u);
  // Row 0 is the header and rows 1 to 4 belong to a.twall, so b.twall is row 5. A failed file
  // leaves the storey column empty, hence the two commas.
  EXPECT_EQ(rows[5].rfind("b.twall,,", 0), 0u);
  EXPECT_NE(rows[5].find("thick"), std::string::npos);
  EXPECT_EQ(rows[6].rfind("missing.twall,,", 0), 0u);
}

// Processes sharing one exchange directory take turns: each report is its own wall's, never a
// mix with another's moments.
TEST(Cli, SixProcessesOnOneExchangeDirectoryEachGetTheirOwnWall) {
  ScratchDir s("shared");
  const fs::path exchange = s.path() / "exchange";
  fs::create_directories(exchange);
  const std::string bars = " --bars '" + (kSource / "data/rebar_data.dat").string() + "'";
  std::vector<std::string> walls;
  for (const char* name : {"defaults", "buried-two-storey", "three-storey-water-in-2"}) {
    fs::copy_file(kSource / "examples" / (std::string(name) + ".twall"), s.path() / (std::string(name) + ".twall"));
    walls.push_back(name);
  }
  // Three more walls, each the default inputs with one or two fields changed, bring the number to
  // six.
  WindowInputs heavy, short2, hinged;
  heavy.Edit4 = "30";
  short2.ComboBox1 = 1;
  short2.Edit5 = "3300";
  hinged.ComboBox10 = 0;
  hinged.ComboBox6 = 1;
  saveProject(s.path() / "heavy.twall", heavy);
  saveProject(s.path() / "short2.twall", short2);
  saveProject(s.path() / "hinged.twall", hinged);
  walls.insert(walls.end(), {"heavy", "short2", "hinged"});

  // The reference reports, made one process at a time and in the same order as walls, so that
  // own[i] belongs to walls[i].
  std::vector<std::string> own;
  for (const auto& w : walls) {
    const Result r = runCli("calc " + w + ".twall" + bars, s.path()); // a private directory
    ASSERT_EQ(r.status, 0) << w << ": " << r.err;
    own.push_back(r.out);
  }
  // If two walls gave the same report, a mix-up between them would go unseen, so every pair is
  // compared first.
  for (std::size_t i = 0; i < own.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      ASSERT_NE(own[i], own[j]) << walls[i] << " and " << walls[j] << " must differ for the test to mean anything";

  constexpr int kRounds = 15;
  std::string script = "cd '" + s.path().string() + "'; export LC_ALL=C;";
  for (const auto& w : walls) {
    // One background subshell per wall, each running its rounds in turn: at most six processes at
    // once, 90 runs in all. The shell, not this code, expands $i, giving names such as
    // heavy.3.out. The echo must directly follow the calculation, because $? holds the status of
    // the last command only.
    script += " (for i in $(seq " + std::to_string(kRounds) + "); do '" + TERVALIN_CLI + "' calc " + w +
              ".twall --exchange '" + exchange.string() + "'" + bars + " >" + w + ".$i.out 2>" + w +
              ".$i.err; echo $? >" + w + ".$i.rc; done) &";
  }
  // A plain wait lasts until all six loops have ended and then returns 0. The status of system
  // therefore says nothing about single runs; those are read from the .rc files below.
  script += " wait";
  ASSERT_EQ(std::system(script.c_str()), 0);

  int mixed = 0;
  for (std::size_t i = 0; i < walls.size(); ++i) {
    for (int round = 1; round <= kRounds; ++round) {
      const std::string stem = (s.path() / (walls[i] + "." + std::to_string(round))).string();
      EXPECT_EQ(readFile(stem + ".rc"), "0\n") << stem << ": " << readFile(stem + ".err");
      // Warnings (a clamped groundwater depth) may come; no error may.
      EXPECT_EQ(readFile(stem + ".err").find("error"), std::string::npos) << stem;
      // Counted instead of asserted, so that one failure message gives the extent of the mixing
      // out of all 90 runs.
      if (readFile(stem + ".out") != own[i]) ++mixed;
    }
  }
  EXPECT_EQ(mixed, 0) << "reports that are not their own wall's, of " << walls.size() * kRounds;
}
