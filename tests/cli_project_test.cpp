// A project of several walls on the command line: each wall as it is alone, under its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/project_walls.h"
#include "tests/cli_run.h"
#include "tests/scratch_dir.h"

namespace fs = std::filesystem;
using clirun::readFile;
using clirun::Result;
using clirun::runCli;
using json = nlohmann::json;

namespace {

// The tests run a three-wall project through calc, design and explore and compare it with what
// each wall gives by itself. The expected side comes from the golden reports, from the single-wall
// examples run in the same way, or from the project loaded directly through loadProjectWalls. The
// link between both sides is the order of kAlone: entry i stands for the wall named WQ(i+1), so
// that array and the walls of the project must stay in step.
const fs::path kSource = TERVALIN_SOURCE_DIR;
const std::string kProject = "'" + (kSource / "examples/basement-three-walls.twall").string() + "'";
const std::string kBars = " --bars '" + (kSource / "data/rebar_data.dat").string() + "'";
// The walls of the example, each saved alone as its own example.
const char* const kAlone[] = {"defaults", "buried-two-storey", "three-storey-water-in-2"};

std::string golden(const char* name) { return readFile(kSource / "tests/golden" / (std::string(name) + ".txt")); }

// Splits at line feeds and leaves a carriage return on the line, so a CSV row still ends in \r
// here. A final line feed adds no empty last entry.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    v.push_back(l);
  return v;
}

} // namespace

TEST(CliProject, EveryWallIsReportedAsItIsAloneUnderItsName) {
  const Result r = runCli("calc " + kProject + kBars);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The expected output is built whole, heading, golden report and blank line for each wall, so a
  // changed order or a stray line also fails.
  std::string want;
  for (int i = 0; i < 3; ++i)
    want += "=== 墙 WQ" + std::to_string(i + 1) + " ===\n" + golden(kAlone[i]) + "\n";
  EXPECT_EQ(r.out, want);

  // One wall picked: exactly what that wall prints alone.
  const Result one = runCli("calc " + kProject + " --wall WQ3" + kBars);
  ASSERT_EQ(one.status, 0) << one.err;
  // With a single wall picked there is no heading, so the golden text alone must match.
  EXPECT_EQ(one.out, golden(kAlone[2]));
  const Result none = runCli("calc " + kProject + " --wall WQ9" + kBars);
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("没有名为 \"WQ9\" 的墙（有：WQ1、WQ2、WQ3）"), std::string::npos) << none.err;
}

TEST(CliProject, SummaryAndJsonHoldEveryWall) {
  const ScratchDir s("project-outputs");
  ASSERT_EQ(runCli("calc " + kProject + " --summary '" + (s / "all.csv").string() + "'" + kBars).status, 0);
  const std::vector<std::string> rows = lines(readFile(s / "all.csv"));
  // One heading row, then one row per storey: 4 for WQ1, 2 for WQ2 and 3 for WQ3, ten in all. The
  // walls therefore start at rows 1, 5 and 7, and row 9 is the last one.
  ASSERT_EQ(rows.size(), 1u + 4 + 2 + 3);
  // The wall's name is the last column; ",WQ1\r" is five characters long, hence the 5.
  EXPECT_EQ(rows[1].substr(rows[1].size() - 5), ",WQ1\r");
  EXPECT_EQ(rows[5].substr(rows[5].size() - 5), ",WQ2\r");
  EXPECT_EQ(rows[9].substr(rows[9].size() - 5), ",WQ3\r");

  ASSERT_EQ(runCli("calc " + kProject + " --json '" + (s / "all.json").string() + "'" + kBars).status, 0);
  const json doc = json::parse(readFile(s / "all.json"));
  EXPECT_EQ(doc["format"], "tervalin-results");
  EXPECT_EQ(doc["status"], "ok");
  ASSERT_EQ(doc["walls"].size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const fs::path alone = kSource / "examples" / (std::string(kAlone[i]) + ".twall");
    // one.json is written anew on each pass, so it must be read before the next wall runs.
    ASSERT_EQ(runCli("calc '" + alone.string() + "' --json '" + (s / "one.json").string() + "'" + kBars).status, 0);
    json want = json::parse(readFile(s / "one.json"));
    json got = doc["walls"][static_cast<std::size_t>(i)]["result"];
    EXPECT_EQ(doc["walls"][static_cast<std::size_t>(i)]["name"], "WQ" + std::to_string(i + 1));
    // The two runs read different project files, so this member is taken out on both sides before
    // comparing.
    got.erase("file");
    want.erase("file");
    EXPECT_EQ(got, want) << kAlone[i];
  }
}

// A wall that cannot be calculated is named with its field; the others are calculated all the same.
TEST(CliProject, AFailingWallDoesNotStopTheOthers) {
  const ScratchDir s("project-broken");
  Project p = loadProjectWalls(kSource / "examples/basement-three-walls.twall");
  // Index 1 is WQ2, the middle wall, so the run must get past the failure to reach WQ3.
  p.walls[1].inputs.Edit6 = "thick";
  saveProjectWalls(s / "p.twall", p);
  const Result r = runCli("calc p.twall" + kBars, s.path());
  // One failed wall makes the whole run exit 1, even though the other two reports are printed.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("error: WQ2: 地下室一层 墙厚"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("=== 墙 WQ1 ===\n" + golden(kAlone[0])), std::string::npos);
  EXPECT_NE(r.out.find("=== 墙 WQ3 ===\n" + golden(kAlone[2])), std::string::npos);
}

TEST(CliProject, DesignAndExploreTreatEveryWallOrTheOneNamed) {
  const ScratchDir s("project-design");
  const Result all = runCli("design " + kProject + kBars);
  ASSERT_EQ(all.status, 0) << all.err;
  for (const char* name : {"=== 墙 WQ1 ===", "=== 墙 WQ2 ===", "=== 墙 WQ3 ==="})
    EXPECT_NE(all.out.find(name), std::string::npos) << name;

  // -o writes the whole project with the one wall's bars designed.
  ASSERT_EQ(runCli("design " + kProject + " --wall WQ2 -o '" + (s / "out.twall").string() + "'" + kBars).status, 0);
  const Project before = loadProjectWalls(kSource / "examples/basement-three-walls.twall");
  const Project after = loadProjectWalls(s / "out.twall");
  ASSERT_EQ(after.walls.size(), 3u);
  // The walls that were not named must come back with equal inputs; just the one at index 1 may
  // differ.
  EXPECT_EQ(after.walls[0].inputs, before.walls[0].inputs);
  EXPECT_EQ(after.walls[2].inputs, before.walls[2].inputs);
  EXPECT_EQ(after.walls[1].inputs.ComboBox4, 1);
  EXPECT_NE(after.walls[1].inputs, before.walls[1].inputs);

  const Result study = runCli("explore " + kProject + " --thickness 300:400:100 -j 1" + kBars);
  ASSERT_EQ(study.status, 0) << study.err;
  EXPECT_NE(study.out.find("=== 墙 WQ3 ==="), std::string::npos);
  // Three walls and a single CSV name do not go together: the command ends with status 2 and
  // points to the option that picks one wall.
  const Result csv = runCli("explore " + kProject + " --thickness 300:400:100 --csv x.csv" + kBars, s.path());
  EXPECT_EQ(csv.status, 2);
  EXPECT_NE(csv.err.find("--wall NAME"), std::string::npos) << csv.err;
}
