// 配筋设计 and 墙厚比选 through the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/project_file.h"
#include "cli_run.h"

namespace fs = std::filesystem;
using clirun::readFile;
using clirun::Result;
using clirun::runCli;

namespace {

// The tests run design and explore as a user would and read the results back from the report, the
// saved project and the CSV table. designedBars and csvRows turn that text into values, so limits,
// order and cost can be compared as numbers. Much of the work is done by running a command twice:
// a design is calculated again from the file it saved, and an exploration is repeated with other
// thread counts. Files written by one run in a scratch directory are the input of the next, so the
// order of the calls matters.
const fs::path kSource = TERVALIN_SOURCE_DIR;
const std::string kBars = "--bars '" + (kSource / "data/rebar_data.dat").string() + "'";

// Cuts a CSV text into rows of fields. The text must hold at least the three bytes of the mark,
// since substr throws beyond the end; a missing file reads as empty and would end there. Fields
// are split at each comma with no regard to quotes, and an empty field at the end of a line is
// dropped.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text.substr(3)); // BOM
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    std::istringstream ls(line);
    std::string field;
    while (std::getline(ls, field, ','))
      f.push_back(field);
    rows.push_back(f);
  }
  return rows;
}

} // namespace

TEST(CliDesign, DefaultsGiveAReportWithoutFailuresAndWriteOnlyWithO) {
  const ScratchDir s("design");
  const Result r = runCli("design " + kBars, s.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("★★★"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("配筋设计:"), std::string::npos);
  // Without -o the scratch directory must still be empty after the run.
  EXPECT_TRUE(fs::is_empty(s.path()));

  const Result w = runCli("design " + kBars + " -o wall.twall", s.path());
  ASSERT_EQ(w.status, 0) << w.err;
  EXPECT_EQ(w.out, r.out);
  const WindowInputs saved = loadProject(s / "wall.twall");
  EXPECT_EQ(saved.ComboBox4, 1);
  // The saved project reproduces the report as it stands.
  const Result again = runCli("calc wall.twall " + kBars, s.path());
  // The design's output is the plain report followed by its own section. Adding that section's
  // heading to the new report must give the design's text up to and including the heading.
  EXPECT_EQ(again.out + "配筋设计:", r.out.substr(0, r.out.find("配筋设计:") + std::string("配筋设计:").size()));
}

// The bars of the design's "配筋设计:" lines, every face of every storey.
std::vector<std::pair<int, int>> designedBars(const std::string& out) {
  std::vector<std::pair<int, int>> bars;
  // The heading must be present, as substr throws when find returns npos.
  std::istringstream lines(out.substr(out.find("配筋设计:")));
  // Group 2 is the diameter and group 3 the spacing: "外侧 d12@150" gives the pair 12, 150.
  const std::regex bar("(外侧|内侧) d([0-9]+)@([0-9]+)");
  std::string heading;
  std::getline(lines, heading);
  // The heading line has been read already; the loop ends at the first line that does not begin
  // with a storey.
  for (std::string l; std::getline(lines, l) && l.rfind("地下室(", 0) == 0;)
    for (std::sregex_iterator m(l.begin(), l.end(), bar), end; m != end; ++m)
      bars.emplace_back(std::stoi((*m)[2]), std::stoi((*m)[3]));
  return bars;
}

TEST(CliDesign, RowsLimitedByDiameterAndSpacing) {
  const ScratchDir s("design-rows");
  // Current code: d ≥ 12 at 100 to 200 mm unless told otherwise; classic: the whole table.
  for (const auto& [args, dmin, lo, hi] :
       {std::tuple{std::string(" --code current"), 12, 100, 200},
        std::tuple{std::string(" --min-dia 14 --spacing 150:160"), 14, 150, 160},
        std::tuple{std::string(" --code current --min-dia 16 --spacing 100:100"), 16, 100, 100}}) {
    const Result r = runCli("design " + kBars + args, s.path());
    ASSERT_EQ(r.status, 0) << args << r.err;
    const auto bars = designedBars(r.out);
    // Four storeys with an outer and an inner face each give 8 entries. Without this count the
    // loop below would pass on an empty list.
    ASSERT_EQ(bars.size(), 8u) << args;
    for (const auto& [d, sp] : bars) {
      EXPECT_GE(d, dmin) << args;
      EXPECT_GE(sp, lo) << args;
      EXPECT_LE(sp, hi) << args;
    }
  }
  // A light wall: the classic design takes d12@250, the current one stays within 200.
  std::ofstream(s / "light.twall") << R"({"storeys": 1, "storey": [{"h_mm": "3000", "t_mm": "250"}]})";
  EXPECT_EQ(designedBars(runCli("design light.twall " + kBars, s.path()).out),
            (std::vector<std::pair<int, int>>{{12, 250}, {12, 250}}));
  EXPECT_EQ(designedBars(runCli("design light.twall --code current " + kBars, s.path()).out),
            (std::vector<std::pair<int, int>>{{12, 200}, {12, 200}}));
  // A reversed range, a missing second number, a word and a zero are mistakes in the command line
  // and give status 2. A limit that is well formed but leaves no row in the table gives status 1
  // below.
  for (const char* bad : {"--spacing 200:100", "--spacing 150", "--min-dia x", "--min-dia 0"}) {
    const Result r = runCli("design " + kBars + " " + bad, s.path());
    EXPECT_EQ(r.status, 2) << bad;
  }
  // No row left is said in words.
  const Result none = runCli("design " + kBars + " --min-dia 99", s.path());
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("钢筋表中没有直径不小于 99 mm"), std::string::npos) << none.err;
}

// On every example the current-code design leaves in the check only what no bar mends (shear
// and ξ ≤ ξb need a thicker wall, covers and horizontal bars other inputs), each said plainly.
TEST(CliDesign, CurrentCodeBarsLeaveOnlyWhatNoBarMends) {
  const ScratchDir s("design-current");
  int written = 0, unmendable = 0;
  // An empty second name means that the file is run without --wall.
  const std::pair<const char*, const char*> walls[] = {{"defaults", ""},
                                                       {"buried-two-storey", ""},
                                                       {"three-storey-water-in-2", ""},
                                                       {"basement-three-walls", "WQ1"},
                                                       {"basement-three-walls", "WQ2"},
                                                       {"basement-three-walls", "WQ3"}};
  for (const auto& [file, wall] : walls) {
    const std::string name = std::string(file) + " " + wall;
    const std::string pick = *wall ? std::string(" --wall ") + wall : std::string();
    const fs::path example = kSource / "examples" / (std::string(file) + ".twall");
    const Result r = runCli(
        "design '" + example.string() + "'" + pick + " " + kBars + " --code current --check -o out.twall", s.path());
    ASSERT_EQ(r.status, 0) << name << r.err;
    // The output is cut at the check's heading; what the design says and what the check finds are
    // looked at separately, and the two pieces together are the whole output.
    const std::string design = r.out.substr(0, r.out.find("\n现行规范校核\n"));
    const std::string check = r.out.substr(design.size());
    std::istringstream lines(check);
    for (std::string l; std::getline(lines, l);) {
      if (l.find("★★★") == std::string::npos) continue;
      ++unmendable;
      // The kind of a failing line is told from its label. Shear and horizontal bars begin the
      // line, while ξ and cover come after the name of a face, so those are searched for inside
      // it.
      const bool shear = l.rfind("受剪:", 0) == 0, xi = l.find(" 受压区高度:") != std::string::npos;
      const bool cover = l.find(" 几何:") != std::string::npos, horizontal = l.rfind("水平分布筋:", 0) == 0;
      EXPECT_TRUE(shear || xi || cover || horizontal) << name << ": " << l;
      // Each kind has its own remedy: a larger cover, more horizontal bars, or a thicker wall for
      // shear and ξ. The sentence must stand in the design's part of the output, not in the check.
      const char* said = cover ? "须加大保护层厚度" : horizontal ? "须加大水平分布筋" : "须加厚墙体";
      EXPECT_NE(design.find(said), std::string::npos) << name << ": " << l;
    }
    // The bars written back give the same check again (a named wall's report may end in a blank line).
    const Result again = runCli("calc out.twall" + pick + " --check " + kBars, s.path());
    ASSERT_EQ(again.status, 0) << name << again.err;
    // Removes the line feeds at the end. For a text of nothing else find_last_not_of returns npos,
    // npos + 1 wraps to 0 and everything is erased.
    auto trimmed = [](std::string t) { return t.erase(t.find_last_not_of('\n') + 1); };
    EXPECT_EQ(trimmed(again.out.substr(again.out.find("\n现行规范校核\n"))), trimmed(check)) << name;
    ++written;
  }
  // Confirms that all six walls of the table were designed and recalculated.
  EXPECT_EQ(written, 6);
  EXPECT_GT(unmendable, 0); // the 400 mm storeys of the defaults fail in shear under K0 = 0.5
  // At 500 mm the defaults pass everything.
  std::ofstream(s / "thick.twall")
      << R"({"storey": [{"t_mm": "500"}, {"t_mm": "500"}, {"t_mm": "500"}, {"t_mm": "500"}]})";
  const Result thick = runCli("design thick.twall " + kBars + " --code current --check", s.path());
  ASSERT_EQ(thick.status, 0);
  EXPECT_EQ(thick.out.find("★★★"), std::string::npos) << thick.out;
  EXPECT_NE(thick.out.find("现行规范校核: 全部满足"), std::string::npos);
}

TEST(CliExplore, DefaultsListCheapestPassingFirstWithCsvAndPlot) {
  const ScratchDir s("explore");
  const Result r = runCli("explore " + kBars + " --thickness 250:600:50 --csv u.csv --plot u.svg", s.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = csvRows(readFile(s / "u.csv"));
  ASSERT_EQ(rows.size(), 9u); // heading + 8 candidates
  // The columns are counted from the right, the cost third from last and the verdict second from
  // last, so columns added in front do not disturb them.
  const std::size_t cost = rows[0].size() - 3, pass = rows[0].size() - 2;
  ASSERT_EQ(rows[1][pass], "是");
  // Once a failing row has been seen no passing one may follow. A passing row i therefore has a
  // passing row before it, and comparing the two costs shows that the cost never falls among them.
  bool failing = false;
  for (std::size_t i = 2; i < rows.size(); ++i) {
    if (rows[i][pass] == "否") failing = true;
    if (rows[i][pass] == "是") {
      EXPECT_FALSE(failing) << "passing row " << i << " after a failing one";
      EXPECT_LE(std::stod(rows[i - 1][cost]), std::stod(rows[i][cost])) << i;
    }
  }
  const std::string svg = readFile(s / "u.svg");
  EXPECT_EQ(svg.rfind("<svg", 0) == 0 || svg.find("<svg") != std::string::npos, true);
  EXPECT_NE(r.out.find("通过"), std::string::npos);

  const Result p = runCli("explore " + kBars + " --thickness 250:600:50 --per-storey --csv p.csv", s.path());
  ASSERT_EQ(p.status, 0) << p.err;
  const auto prow = csvRows(readFile(s / "p.csv"));
  ASSERT_GT(prow.size(), rows.size());
  EXPECT_EQ(prow[1][pass], "是");
  // The best choice with a thickness of its own for each storey must cost no more than the best
  // with one thickness throughout.
  EXPECT_LE(std::stod(prow[1][cost]), std::stod(rows[1][cost]));
  // One thread or several: the same table and sheet, byte for byte.
  const Result one = runCli("explore " + kBars + " --thickness 250:600:50 --per-storey --csv q.csv -j 1", s.path());
  const Result two = runCli("explore " + kBars + " --thickness 250:600:50 --per-storey --csv r.csv -j 2", s.path());
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(one.out, p.out);
  EXPECT_EQ(two.out, p.out);
  EXPECT_EQ(readFile(s / "q.csv"), readFile(s / "p.csv"));
  EXPECT_EQ(readFile(s / "r.csv"), readFile(s / "p.csv"));
}

TEST(CliExplore, BadInputNamesTheOption) {
  const ScratchDir s("explore-bad");
  // One bad command: its options, the exit status expected and the option the message must name.
  struct Case {
    const char* args;
    int status;
    const char* names;
  };
  // Status 2 goes with a command line that is refused as written, including the very long ranges:
  // 1:200000:1 alone would be 200000 thicknesses. Starting at 20 is a well-formed range that ends
  // with status 1 instead, still naming the option.
  const Case cases[] = {
      {"--thickness 600:250:50", 2, "--thickness"},
      {"--thickness 250:600:0", 2, "--thickness"},
      {"--thickness 250:600:-10", 2, "--thickness"},
      {"--thickness 250:600", 2, "--thickness"},
      {"--thickness 1:100000:1 --per-storey", 2, "--thickness"},
      {"--thickness 1:200000:1", 2, "--thickness"},
      {"--thickness 250:600:50 --price-concrete 0", 2, "--price-concrete"},
      {"--thickness 250:600:50 --price-steel -5", 2, "--price-steel"},
      {"--thickness 20:600:50", 1, "--thickness"},
      {"--thickness 250:600:50 --plot a.pdf", 2, "--plot"},
  };
  for (const Case& c : cases) {
    const Result r = runCli(std::string("explore ") + kBars + " " + c.args + " --csv x.csv", s.path());
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.names), std::string::npos) << c.args << "\n" << r.err;
    // A CSV file is asked for in each case, and none may be left behind, so one scratch directory
    // serves the whole table.
    EXPECT_FALSE(fs::exists(s / "x.csv")) << c.args;
  }
}
