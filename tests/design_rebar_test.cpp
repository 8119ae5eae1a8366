/*
 * Checks bar notation such as "d12@200", the lookup of a required area in a bar table, and the
 * loading and finding of the table file. Tables are built in memory as a header line followed by
 * rows of three 8-character columns, the form in which getsteelbar takes them. TEXT_REBAR and
 * getsteelbar answer through a tsb passed by reference, so tests that guard against stale values
 * fill it beforehand. The shipped table is held against the notation rule, which ties the two
 * halves together.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/calc_error.h"
#include "design/rebar.h"
#include "tests/scratch_dir.h"

namespace {

// Three right-aligned fields of 8 make 24 characters, which fit buf with the closing zero. A
// number of more than 8 digits would push the later columns out of place.
std::string row(int dim, int spacing, int area) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%8d%8d%8d", dim, spacing, area);
  return buf;
}

std::vector<std::string> table(std::initializer_list<int> areas) {
  std::vector<std::string> t{"header is never read"};
  int i = 1;
  for (int a : areas)
    t.push_back(row(i++, 100, a)); // dim = row number, to tell rows apart
  return t;
}

// Catches CalcError alone; another exception type escapes and fails the test. The text for "no
// error" contains none of the fragments the callers search for, so an input wrongly accepted fails
// their check too.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const CalcError& e) {
    return e.what();
  }
  return "(no error)";
}

} // namespace

// The areas agree with 3.14 · dim² / 4 · 1000 / spacing: d12@200 gives 565.2 and so 565, d16@150
// gives 1339.7 and so 1340. The rows that land on a half, 392.5, 1962.5 and 3846.5, are the
// sensitive ones, where the last bits of the arithmetic decide the direction.
TEST(BarNotation, AreasFollowTheExtendedPrecisionHalfEvenRule) {
  struct Row {
    const char* text;
    int dim, spacing, area;
  } rows[] = {
      {"d12@200", 12, 200, 565},  {"d10@200", 10, 200, 392}, // 392.5 exactly: halves to even
      {"d8@200", 8, 200, 251},    {"d16@150", 16, 150, 1340}, {"d12@150", 12, 150, 754},
      {"d25@250", 25, 250, 1963}, {"d28@160", 28, 160, 3846}, // double precision would give 1962, 3847
      {"D16@150", 16, 150, 1340},                             // the leading letter is not examined
      {"Φ16@150", 16, 150, 1340},                             // nor is a multi-byte one
      {"d0@200", 0, 200, 0},
  };
  for (const auto& r : rows) {
    // No row expects 99, so a field the parser failed to write shows up.
    tsb sb{99, 99, 99};
    TEXT_REBAR(r.text, sb);
    EXPECT_EQ(sb.dim, r.dim) << r.text;
    EXPECT_EQ(sb.spacing, r.spacing) << r.text;
    EXPECT_EQ(sb.area, r.area) << r.text;
  }
}

TEST(BarNotation, TheTextOfANeverDesignedFaceParsesToNoBars) {
  // Starts from real bars, so the zeros have to come from the call. Zero spacing is accepted here
  // with zero diameter, while "d12@0" is an error in the next test.
  tsb sb{12, 200, 565};
  TEXT_REBAR("d0@0", sb);
  EXPECT_EQ(sb.dim, 0);
  EXPECT_EQ(sb.spacing, 0);
  EXPECT_EQ(sb.area, 0);
}

TEST(BarNotation, MalformedTextsAreErrorsQuotingTheText) {
  const char* bad[] = {"d12",      "",         "d@200",    "d12@",     "d12@0", "d12@-100",
                       "d-12@200", "d1@2@200", "d 12@200", "d12@200 ", "@200",  "d12@2x0"};
  for (const char* text : bad) {
    const std::string msg = messageOf([&] {
      tsb sb;
      TEXT_REBAR(text, sb);
    });
    // The quotes are part of what is searched for, so even the empty text has something to find:
    // "".
    EXPECT_NE(msg.find(std::string("\"") + text + "\""), std::string::npos) << text << " -> " << msg;
  }
}

TEST(BarTable, LookupTakesTheFirstRowAtLeastTheRequirement) {
  const auto t = table({392, 565, 754, 754, 1026});
  struct Case {
    int a, dim;
  } cases[] = {
      {0, 1},    {391, 1},  {392, 1},    // at or below row 1
      {393, 2},  {565, 2},  {566, 3},    // equal to a later row, one above it
      {754, 3},                          // equal areas: the first of them
      {1026, 5}, {1027, 5}, {100000, 5}, // above the last row: the last row, short of it
  };
  for (const auto& c : cases) {
    tsb sb;
    getsteelbar(t, c.a, sb);
    EXPECT_EQ(sb.dim, c.dim) << "a = " << c.a;
  }
  // The other two columns must come from the same row: 565 < 600 <= 754 picks row 3.
  tsb sb;
  getsteelbar(t, 600, sb);
  EXPECT_EQ(sb.spacing, 100);
  EXPECT_EQ(sb.area, 754);
}

TEST(BarTable, SingleRowAndUnsortedTablesFollowTheThreeRules) {
  for (int a : {1, 500, 9999}) {
    tsb sb;
    getsteelbar(table({500}), a, sb);
    EXPECT_EQ(sb.area, 500) << a;
  }
  // Pairs (1,2) and (3,4) both bracket 450: the later one wins.
  tsb sb;
  // 400 < 450 <= 500 offers row 2, then 300 < 450 <= 600 offers row 4.
  getsteelbar(table({400, 500, 300, 600}), 450, sb);
  EXPECT_EQ(sb.dim, 4);
  // The lower-end rule overrides a pair match: 350 <= area(1) although pair (3,4) matches.
  getsteelbar(table({400, 200, 300, 600}), 350, sb);
  EXPECT_EQ(sb.dim, 1);
}

// The lookup works the rules out once per table; on small random tables, repeated and unsorted
// areas included, it must give what the rules give for every requirement around them.
TEST(BarTable, EveryRequirementGetsTheRowTheRulesGive) {
  // A fixed seed gives the same 300 tables in each run, so a failing trial can be repeated.
  std::mt19937 random(20261218);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<int> areas(1 + random() % 7);
    for (int& area : areas)
      area = 100 * static_cast<int>(random() % 6);
    std::vector<std::string> t{"header"};
    for (std::size_t i = 0; i < areas.size(); ++i)
      t.push_back(row(static_cast<int>(i + 1), 100, areas[i]));
    // Steps of 50 hit the possible areas 0 to 500 exactly, the gaps between them and both sides
    // beyond.
    for (int a = -100; a <= 700; a += 50) {
      // The order of the assignments is the precedence of the rules: a later pair replaces an
      // earlier one, the first row replaces a pair, the last row replaces both. With areas 400,
      // 200 and a = 300 the first row matches, yet 200 < 300 makes it the last. The -1 cannot
      // survive: if the first area is below a and the last is not, some neighbouring pair crosses
      // a.
      int want = -1;
      for (std::size_t r = 0; r + 1 < areas.size(); ++r)
        if (areas[r] < a && areas[r + 1] >= a) want = static_cast<int>(r + 1);
      if (a <= areas.front()) want = 0;
      if (areas.back() < a) want = static_cast<int>(areas.size() - 1);
      tsb sb;
      getsteelbar(t, a, sb);
      ASSERT_EQ(sb.dim, want + 1) << "trial " << trial << ", a = " << a;
    }
  }
}

TEST(BarTable, EmptyOrMalformedTablesAreErrorsNamingTheLine) {
  tsb sb;
  EXPECT_THROW(getsteelbar({}, 500, sb), CalcError);
  EXPECT_NE(messageOf([&] { getsteelbar({"     dim     int    area"}, 500, sb); }).find("rebar_data.dat"),
            std::string::npos);

  struct Case {
    std::vector<std::string> lines;
    const char* want;
  } cases[] = {
      {{"h", row(10, 200, 392), "      12     150    75x4"}, "rebar_data.dat 第 3 行面积列"},
      {{"h", row(10, 200, 392), "      12     150"}, "rebar_data.dat 第 3 行面积列"}, // short line
      {{"h", row(10, 200, 392), ""}, "rebar_data.dat 第 3 行直径列"},                 // blank line
      {{"h", "     1 2     200     392"}, "rebar_data.dat 第 2 行直径列"},
  };
  for (const auto& c : cases) {
    const std::string msg = messageOf([&] { getsteelbar(c.lines, 500, sb); });
    EXPECT_NE(msg.find(c.want), std::string::npos) << msg;
  }
}

TEST(BarTable, ColumnsAreCutByPositionAndMayHoldNumbersAnywhere) {
  tsb sb;
  // The numbers stand at the left of their columns here, unlike the right-aligned ones of row().
  getsteelbar({"h", "12      200     754     trailing text ignored"}, 700, sb);
  EXPECT_EQ(sb.dim, 12);
  EXPECT_EQ(sb.spacing, 200);
  EXPECT_EQ(sb.area, 754);
}

TEST(BarTable, TheShippedTableIsSortedAndEveryAreaFollowsTheNotationRule) {
  const auto lines = loadRebarTable(TERVALIN_SOURCE_DIR "/data/rebar_data.dat");
  ASSERT_GE(lines.size(), 2u);
  int previous = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    int dim = 0, spacing = 0, area = 0;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d%d%d", &dim, &spacing, &area), 3) << "line " << i + 1;
    // sscanf ignores the amount of space, so writing the row anew and comparing is what catches a
    // column shifted by one character.
    EXPECT_EQ(lines[i], row(dim, spacing, area)) << "line " << i + 1 << " is not in 8-character columns";
    tsb sb;
    TEXT_REBAR("d" + std::to_string(dim) + "@" + std::to_string(spacing), sb);
    EXPECT_EQ(area, sb.area) << "line " << i + 1;
    // Ascending areas make the first sufficient row also the smallest sufficient one.
    EXPECT_GE(area, previous) << "line " << i + 1;
    previous = area;
  }
  tsb sb;
  EXPECT_NO_THROW(getsteelbar(lines, 755, sb));
  // The lookup falls back to a last row that is too small without an error, so the area itself
  // must be checked.
  EXPECT_GE(sb.area, 755);
}

TEST(BarTable, AMissingFileIsAnErrorNamingIt) {
  const std::string msg = messageOf([] { loadRebarTable("/nonexistent-dir/rebar_data.dat"); });
  EXPECT_NE(msg.find("rebar_data.dat"), std::string::npos) << msg;
}

// The files are created from the lowest priority to the highest, so each new one must displace the
// previous answer.
TEST(BarTableFile, FoundInTheWorkingDirectoryThenBesideTheProgramThenItsShareDirectory) {
  namespace fs = std::filesystem;
  const ScratchDir scratch("find");
  const fs::path& root = scratch.path();
  const fs::path bin = root / "bin", share = root / "share" / "tervalin", work = root / "work";
  for (const auto& d : {bin, share, work})
    fs::create_directories(d);
  // The working directory belongs to the whole process and must be put back for later tests. The
  // checks are EXPECT, not ASSERT, so a failure still reaches that line.
  const fs::path old = fs::current_path();
  fs::current_path(work);
  EXPECT_EQ(findBarTable(bin), fs::path("rebar_data.dat")); // nowhere: the bare name for the message
  std::ofstream(share / "rebar_data.dat") << "h\n";
  EXPECT_EQ(findBarTable(bin), share / "rebar_data.dat");
  std::ofstream(bin / "rebar_data.dat") << "h\n";
  EXPECT_EQ(findBarTable(bin), bin / "rebar_data.dat");
  std::ofstream(work / "rebar_data.dat") << "h\n";
  EXPECT_EQ(findBarTable(bin), fs::path("rebar_data.dat"));
  fs::current_path(old);
}
