// Equivalent nodal loads of member loads and the global load vector.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runsap/tform400.h"
#include "solver_testing.h"

using namespace solvertest;

namespace {

// A solver holding one member of length `len` from (0,0) along +x (or down along -y) and the
// given load lines, with its stiffness formed (LE set).
void oneMember(TForm400& s, double len, bool vertical, const std::vector<std::string>& loads,
               const std::vector<std::string>& extra = {}) {
  std::vector<std::string> m = {"NNODE,2,",
                                "1,0,0,",
                                vertical ? "2,0," + std::to_string(-len) + "," : "2," + std::to_string(len) + ",0,",
                                "NFRAME,1,",
                                "1,1,2,3E4,2.25E9,3E5",
                                "NFLOAD," + std::to_string(loads.size()) + ","};
  m.insert(m.end(), loads.begin(), loads.end());
  m.insert(m.end(), extra.begin(), extra.end());
  m.push_back("END");
  loadModel(s, m);
  s.SET_SYSTEM();
  s.FORM_GLOBAL_MATRIX();
  s.CALC_FRAME_LOAD();
}

} // namespace

// Fixed-end values of the textbook tables (uniform, triangular, partial, point load), in local
// axes as the nodal loads that stand in for the load.
TEST(MemberLoads, EquivalentNodalLoadsMatchTheClampedBeamTables) {
  struct Row {
    const char* name;
    double len;
    const char* load;
    double F[6];
  } rows[] = {
      {"uniform 12 down", 5, "1,4,12,12,0,1,270", {0, -30, -25, 0, -30, 25}},
      {"uniform 12 up", 5, "1,4,12,12,0,1,90", {0, 30, 25, 0, 30, -25}},
      {"triangle 0..30", 6, "1,4,0,30,0,1,270", {0, -27, -36, 0, -63, 54}},
      {"partial 0.2..0.6", 5, "1,4,12,12,0.2,0.6,270", {0, -15.36, -16, 0, -8.64, 11.2}},
      {"axial uniform", 4, "1,4,5,5,0,1,0", {10, 0, 0, 10, 0, 0}},
      {"point 20 at a quarter", 4, "1,2,20,0,0.25,0,270", {0, -16.875, -11.25, 0, -3.125, 3.75}},
      {"zero loaded length", 4, "1,4,20,20,0.5,0.5,270", {0, 0, 0, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    ScratchDir dir;
    TForm400 s(dir.path());
    oneMember(s, r.len, false, {r.load});
    for (std::size_t k = 0; k < 6; ++k) {
      EXPECT_NEAR(s.FLOADS[1].F6[k + 1], r.F[k], 1e-12) << r.name << " F6[" << k + 1 << "]";
      EXPECT_NEAR(s.FLOADS[1].G6[k + 1], r.F[k], 1e-12) << r.name << " G6 of a horizontal member";
    }
  }
}

TEST(MemberLoads, ReversedIntervalIsTheNegatedLoad) {
  ScratchDir dir;
  TForm400 s(dir.path());
  oneMember(s, 5, false, {"1,4,12,30,0.2,0.7,270", "1,4,-30,-12,0.7,0.2,270"});
  for (std::size_t k = 1; k <= 6; ++k)
    EXPECT_NEAR(s.FLOADS[1].F6[k], s.FLOADS[2].F6[k], 1e-12) << k;
}

TEST(MemberLoads, WallStoreyLoadActsAlongGlobalMinusX) {
  ScratchDir dir;
  TForm400 s(dir.path());
  oneMember(s, 3.6, true, {"1,4,1.0000E+001,4.0000E+001,0.0000E+000,1.0000E+000,270.00"});
  const double f6[6] = {0, -34.2, -23.76, 0, -55.8, 30.24};
  const double g6[6] = {-34.2, 0, -23.76, -55.8, 0, 30.24};
  for (std::size_t k = 0; k < 6; ++k) {
    EXPECT_NEAR(s.FLOADS[1].F6[k + 1], f6[k], 1e-12) << "F6[" << k + 1 << "]";
    EXPECT_NEAR(s.FLOADS[1].G6[k + 1], g6[k], 1e-12) << "G6[" << k + 1 << "]";
  }
}

TEST(LoadVector, AddsNodalAndMemberLoadsAndDropsHeldFreedoms) {
  ScratchDir dir;
  TForm400 s(dir.path());
  // Node 1 pinned; node 2 free with a force of 10 at 90° (it points down: -y) and a moment 5.
  oneMember(s, 5, false, {"1,4,12,12,0,1,270", "1,4,12,12,0,1,270"},
            {"NFIX,1,", "1,1,0,0,", "NPLOAD,3,", "2,0,10,90", "2,1,5,0", "1,0,7,0"});
  s.FORM_FORCE_ARRAY();
  // Two uniform loads on one member add up; held x, y of node 1 vanish, its rotation stays.
  EXPECT_EQ(s.FG[1], 0.0);
  EXPECT_EQ(s.FG[2], 0.0);
  EXPECT_NEAR(s.FG[3], -50, 1e-12);
  EXPECT_NEAR(s.FG[4], 0, 1e-12);
  EXPECT_NEAR(s.FG[5], -60 - 10, 1e-12);
  EXPECT_NEAR(s.FG[6], 50 - 5, 1e-12);
  EXPECT_LT(std::fabs(s.PLOADS[1].FX), 1e-14);
  EXPECT_EQ(s.PLOADS[1].FY, -10.0);
  EXPECT_EQ(s.PLOADS[2].MZ, -5.0);
}
