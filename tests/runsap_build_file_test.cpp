// BUILD_FILE: the wall written as a frame model file.
#include <gtest/gtest.h>

#include <algorithm>

#include <clocale>
#include <string>
#include <vector>

#include "base/calc_error.h"
#include "base/design_model.h"
#include "runsap/build_file.h"
#include "solver_testing.h"

using namespace solvertest;

namespace {

// Two storeys on a rigid base, both floors hinged, the water level halfway down storey 2.
DesignModel twoStoreyWall() {
  DesignModel m;
  m.NSTORY = 2;
  m.EC = 30000;
  m.BOTTOM_FIX = 1;
  TSTORY& s1 = m.STORY[1];
  // Depths count downwards from the wall top in metres, thickness is in millimetres. LTYPE 2 is a
  // single load stretch from P1 to P2, with A1 and A2 as fractions of the storey height.
  s1.T = 300, s1.ZTOP = 0, s1.ZBOT = 3.6, s1.TOPFIX = 0, s1.LTYPE = 2;
  s1.P1 = 10, s1.P2 = 40, s1.A1 = 0, s1.A2 = 1;
  TSTORY& s2 = m.STORY[2];
  // ZTOP equals ZBOT of storey 1, since the two storeys meet in one node. LTYPE 3 adds a break at
  // AW: the load runs from 40 to 55 over the upper half and from 55 to 90 over the lower.
  s2.T = 350, s2.ZTOP = 3.6, s2.ZBOT = 7.8, s2.TOPFIX = 0, s2.LTYPE = 3;
  s2.P1 = 40, s2.PW = 55, s2.P2 = 90, s2.A1 = 0, s2.AW = 0.5, s2.A2 = 1;
  return m;
}

// Splits the file at CRLF and drops the line ends. Every line must end in CRLF, the last one too;
// no empty element follows it.
std::vector<std::string> lines(const std::filesystem::path& file) {
  std::vector<std::string> out;
  std::string text = readBytes(file);
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

} // namespace

TEST(WallModelFile, TwoStoreyWallGivesExactlyItsSixteenLinesInAnyLocale) {
  const std::string want = crlf(twoStoreyModel());
  ScratchDir dir;
  BUILD_FILE(twoStoreyWall(), dir.path());
  EXPECT_EQ(readBytes(dir / "input.txt"), want);

  // Copied into a string because later setlocale calls may overwrite the buffer behind the
  // returned pointer.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // The first name suits Linux, the second Windows. Under either one printf would write 3,6 for
  // 3.6, and the comma also separates the fields of the model file.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "German_Germany.1252"))
    GTEST_SKIP() << "no comma locale installed";
  BUILD_FILE(twoStoreyWall(), dir.path());
  // Restored before the comparison, so that the tests that follow run in the original locale.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(readBytes(dir / "input.txt"), want);
}

TEST(WallModelFile, SupportsFollowTheFloorsAndTheBase) {
  struct Row {
    const char* name;
    int storeys;
    // Entry 0 belongs to storey 1: 0 is a hinged floor, 1 a rigid one and 2 a free one.
    int topfix[4];
    int base;
    // Fields are running number, node, support code and angle. The top of storey k is node k and
    // the base is the last node. Free floors get no line and use up no number, so in the third row
    // node 3 is support 2.
    std::vector<std::string> fix; // NFIX header and its lines
  } rows[] = {
      {"cantilever", 1, {2}, 1, {"NFIX,1,", "1,2,3,0,"}},
      {"two free storeys on a hinged base", 2, {2, 2}, 0, {"NFIX,1,", "1,3,0,90,"}},
      {"rigid floor, free floor, hinged floor", 3, {1, 2, 0}, 0, {"NFIX,3,", "1,1,3,0,", "2,3,1,90,", "3,4,0,90,"}},
  };
  for (const auto& r : rows) {
    DesignModel m;
    m.NSTORY = r.storeys;
    m.EC = 32500;
    m.BOTTOM_FIX = r.base;
    for (int k = 1; k <= r.storeys; ++k) {
      TSTORY& s = m.STORY[k];
      // LTYPE has to be set even though only supports are compared, because a storey whose profile
      // was never computed is refused.
      s.T = 400, s.ZTOP = 4.0 * (k - 1), s.ZBOT = 4.0 * k, s.TOPFIX = r.topfix[k - 1], s.LTYPE = 2;
      s.P1 = 10, s.P2 = 20, s.A2 = 1;
    }
    ScratchDir dir;
    BUILD_FILE(m, dir.path());
    const auto got = lines(dir / "input.txt");
    // One header plus storeys + 1 nodes: for a single storey NFIX stands at index 3.
    const std::size_t at = static_cast<std::size_t>(r.storeys) + 2; // after NNODE and its nodes
    ASSERT_GE(got.size(), at + r.fix.size()) << r.name;
    const std::vector<std::string> fix(got.begin() + static_cast<long>(at),
                                       got.begin() + static_cast<long>(at + r.fix.size()));
    EXPECT_EQ(fix, r.fix) << r.name;
    // The next header directly after the expected supports proves that no further support line was
    // written.
    EXPECT_EQ(got[at + r.fix.size()], "NFRAME," + std::to_string(r.storeys) + ",") << r.name;
    EXPECT_EQ(got.back(), "END") << r.name;
  }
}

TEST(WallModelFile, LoadLinesFollowTheLoadProfile) {
  DesignModel m;
  m.NSTORY = 2;
  m.EC = 32500;
  m.BOTTOM_FIX = 1;
  m.STORY[1] = TSTORY{};
  m.STORY[1].T = 250, m.STORY[1].ZBOT = 4, m.STORY[1].LTYPE = 2;
  // The load starts at 0.125 of the 4 m storey, half a metre below its top.
  m.STORY[1].P1 = 0, m.STORY[1].P2 = 28.875, m.STORY[1].A1 = 0.125, m.STORY[1].A2 = 1;
  m.STORY[2].T = 250, m.STORY[2].ZTOP = 4, m.STORY[2].ZBOT = 8, m.STORY[2].LTYPE = 2;
  m.STORY[2].P1 = 28.875, m.STORY[2].P2 = 60, m.STORY[2].A2 = 1;
  ScratchDir dir;
  BUILD_FILE(m, dir.path());
  const auto got = lines(dir / "input.txt");
  const std::vector<std::string> tail(got.end() - 4, got.end());
  // A load line holds member, load type, the two pressures, the two fractions of the length and
  // the angle.
  EXPECT_EQ(tail, (std::vector<std::string>{"NFLOAD,2,", "1,4,0.0000E+000,2.8875E+001,1.2500E-001,1.0000E+000,270.00",
                                            "2,4,2.8875E+001,6.0000E+001,0.0000E+000,1.0000E+000,270.00", "END"}));
  // IX = 250³·1000/12 = 1302083333.3 mm⁴
  EXPECT_EQ(got[9], "1,1,2,3.2500E+004,1.3021E+009,2.5000E+005");
}

// The check's own loads: any number of stretches per storey, the frame unchanged.
TEST(WallModelFile, StretchLoadsReplaceTheProfileAndKeepTheFrame) {
  DesignModel m;
  m.NSTORY = 2;
  m.EC = 32500;
  m.BOTTOM_FIX = 1;
  for (int k = 1; k <= 2; ++k) {
    m.STORY[k].T = 250, m.STORY[k].ZTOP = 4.0 * (k - 1), m.STORY[k].ZBOT = 4.0 * k, m.STORY[k].LTYPE = 2;
    // A pressure of 1 occurs in none of the stretches, so a profile load that slipped into the
    // second file would show.
    m.STORY[k].P2 = 1, m.STORY[k].A2 = 1;
  }
  StoreyLoads loads;
  loads[1] = {{0.125, 0.5, 0, 10}, {0.5, 1, 10, 30}};
  // Five stretches in all, but the middle one here starts and ends at 0.25, which leaves four load
  // lines.
  loads[2] = {{0, 0.25, 30, 35}, {0.25, 0.25, 35, 35}, {0.25, 1, 35, 60}}; // no line for no length
  // Both calls write a file called input.txt, so each needs its own directory.
  ScratchDir a, b;
  BUILD_FILE(m, a.path());
  Exchange files(b.path());
  BUILD_FILE(m, loads, files);
  const auto classic = lines(a / "input.txt"), got = lines(b / "input.txt");
  const auto head = std::find(got.begin(), got.end(), std::string("NFLOAD,4,"));
  ASSERT_NE(head, got.end());
  // Nodes, supports and members must match up to the load header, whose count differs: 2 for the
  // profile, 4 for the stretches.
  EXPECT_EQ(std::vector<std::string>(got.begin(), head),
            std::vector<std::string>(classic.begin(), std::find(classic.begin(), classic.end(), "NFLOAD,2,")));
  EXPECT_EQ(std::vector<std::string>(head + 1, got.end()),
            (std::vector<std::string>{"1,4,0.0000E+000,1.0000E+001,1.2500E-001,5.0000E-001,270.00",
                                      "1,4,1.0000E+001,3.0000E+001,5.0000E-001,1.0000E+000,270.00",
                                      "2,4,3.0000E+001,3.5000E+001,0.0000E+000,2.5000E-001,270.00",
                                      "2,4,3.5000E+001,6.0000E+001,2.5000E-001,1.0000E+000,270.00", "END"}));
}

TEST(WallModelFile, RefusesAModelItCannotWriteConsistently) {
  struct Row {
    const char* name;
    void (*spoil)(DesignModel&);
  } rows[] = {
      {"no storeys", [](DesignModel& m) { m.NSTORY = 0; }},
      {"five storeys", [](DesignModel& m) { m.NSTORY = 5; }},
      {"load profile never computed", [](DesignModel& m) { m.STORY[2].LTYPE = 0; }},
      {"unknown floor fixity", [](DesignModel& m) { m.STORY[1].TOPFIX = 3; }},
      {"unknown base fixity", [](DesignModel& m) { m.BOTTOM_FIX = 2; }},
  };
  for (const auto& r : rows) {
    // Each row spoils a fresh valid wall, so the exception can come from that one change alone.
    DesignModel m = twoStoreyWall();
    r.spoil(m);
    ScratchDir dir;
    // The old content must survive, which holds only if the model is checked before the file is
    // opened for writing.
    writeBytes(dir / "input.txt", "old\r\n");
    EXPECT_THROW(BUILD_FILE(m, dir.path()), CalcError) << r.name;
    EXPECT_EQ(readBytes(dir / "input.txt"), "old\r\n") << r.name;
  }
}
