#include <gtest/gtest.h>

#include "base/calc_error.h"
#include "loads/code_loads.h"
#include "loads/loads.h"

namespace {

// The window's defaults after INPUT: four storeys of 4 m, water 8.5 m below the wall top.
DesignModel defaultWall(int wallType, double gammaG, double gammaQ) {
  DesignModel m;
  m.WALL_TYPE = wallType;
  m.Z1 = 0.5;
  m.Z2 = 8.0;
  m.GAMMA = 18;
  m.GAMMAW = 10;
  m.GAMMA1 = 11;
  m.PL = 8;
  m.PD = 0;
  m.KA = 0.30;
  m.GAMMAG = gammaG;
  m.GAMMAQ = gammaQ;
  m.NSTORY = 4;
  for (int k = 1; k <= 4; ++k) {
    m.STORY[k].H = 4.0;
    m.STORY[k].ZTOP = 4.0 * (k - 1);
    m.STORY[k].ZBOT = 4.0 * k;
  }
  m.DP = 16.0;
  return m;
}

struct Profile {
  int LTYPE;
  double A1, P1, AW, PW, P2;
};

void expectProfiles(const DesignModel& m, const std::vector<Profile>& want) {
  for (std::size_t i = 0; i < want.size(); ++i) {
    const TSTORY& s = m.STORY[i + 1];
    SCOPED_TRACE("storey " + std::to_string(i + 1));
    EXPECT_EQ(s.LTYPE, want[i].LTYPE);
    EXPECT_NEAR(s.A1, want[i].A1, 1e-12);
    EXPECT_NEAR(s.P1, want[i].P1, 1e-9);
    EXPECT_EQ(s.A2, 1.0);
    EXPECT_NEAR(s.P2, want[i].P2, 1e-9);
    if (want[i].LTYPE == 3) {
      EXPECT_NEAR(s.AW, want[i].AW, 1e-12);
      EXPECT_NEAR(s.PW, want[i].PW, 1e-9);
    }
  }
}

} // namespace

// The default wall in both passes and buried to its top: the profile of every storey.
TEST(StoreyLoads, ProfilesOfTheDefaultWall) {
  struct Row {
    const char* name;
    int wallType;
    double gammaG, gammaQ;
    std::vector<Profile> want;
  } rows[] = {
      {"characteristic pass",
       0,
       1.0,
       1.0,
       {{2, 0.125, 2.40, 0, 0, 21.30},
        {2, 0, 21.30, 0, 0, 42.90},
        {3, 0, 42.90, 0.125, 45.60, 92.15},
        {2, 0, 92.15, 0, 0, 145.35}}},
      {"design pass",
       0,
       1.35,
       1.4,
       {{2, 0.125, 3.36, 0, 0, 28.875},
        {2, 0, 28.875, 0, 0, 58.035},
        {3, 0, 58.035, 0.125, 61.68, 124.5225},
        {2, 0, 124.5225, 0, 0, 196.3425}}},
      {"buried wall: no break, load from the top",
       1,
       1.0,
       1.0,
       {{2, 0, 5.10, 0, 0, 26.70},
        {2, 0, 26.70, 0, 0, 52.25},
        {2, 0, 52.25, 0, 0, 105.45},
        {2, 0, 105.45, 0, 0, 158.65}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    DesignModel m = defaultWall(r.wallType, r.gammaG, r.gammaQ);
    CALC_STORY_LOAD(m);
    expectProfiles(m, r.want);
  }
}

TEST(LoadIntensity, TermsSwitchOnAtTheGroundAndAtTheWaterTable) {
  DesignModel m = defaultWall(0, 1.0, 1.0);
  m.PD = 5;
  EXPECT_DOUBLE_EQ(CALC_LOAD(m, 0.4999), 0.0);
  EXPECT_DOUBLE_EQ(CALC_LOAD(m, 0.5), 0.3 * 8 + 0.3 * 5); // surcharges alone at the ground
  // At the water table: no buoyant soil and no water yet.
  EXPECT_NEAR(CALC_LOAD(m, 8.5), 2.4 + 1.5 + 0.3 * 18 * 8.0, 1e-12);
  EXPECT_NEAR(CALC_LOAD(m, 12.0), 2.4 + 43.2 + 11.55 + 35.0 + 1.5, 1e-12);
}

TEST(StoreyLoads, WaterOnABoundaryOrAtTheBaseGivesNoBreak) {
  struct Row {
    const char* name;
    double z2;
  } rows[] = {{"boundary of storeys 1 and 2", 3.5}, {"wall base", 15.5}, {"above the wall top", -1.0}};
  for (const auto& r : rows) {
    DesignModel m = defaultWall(0, 1.0, 1.0);
    m.Z2 = r.z2;
    CALC_STORY_LOAD(m);
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(m.STORY[k].LTYPE, 2) << r.name << ", storey " << k;
  }
}

TEST(StoreyLoads, WaterAtTheGroundMakesAZeroLengthFirstSegment) {
  DesignModel m = defaultWall(0, 1.0, 1.0);
  m.Z2 = 0;
  CALC_STORY_LOAD(m);
  const TSTORY& s = m.STORY[1];
  EXPECT_EQ(s.LTYPE, 3);
  EXPECT_DOUBLE_EQ(s.AW, s.A1);
  EXPECT_DOUBLE_EQ(s.PW, s.P1);
}

TEST(StoreyLoads, ClampedWaterOneUlpBelowTheBaseMarksNoStorey) {
  DesignModel m = defaultWall(0, 1.0, 1.0);
  m.NSTORY = 1;
  m.STORY[1].H = 2.9;
  m.STORY[1].ZBOT = 2.9;
  m.Z1 = 0.7;
  m.Z2 = 2.9 - 0.7; // what the groundwater clamp leaves
  ASSERT_GT(m.Z1 + m.Z2, 2.9);
  CALC_STORY_LOAD(m);
  EXPECT_EQ(m.STORY[1].LTYPE, 2);
  EXPECT_DOUBLE_EQ(m.STORY[1].A1, 0.7 / 2.9);
  EXPECT_DOUBLE_EQ(m.STORY[1].P1, CALC_LOAD(m, 0.7));
}

TEST(StoreyLoads, GroundBelowStoreyOneIsRefusedWithBothValues) {
  DesignModel m = defaultWall(0, 1.0, 1.0);
  m.Z1 = 4.5;
  try {
    CALC_STORY_LOAD(m);
    FAIL() << "no error";
  } catch (const CalcError& e) {
    const std::string msg = e.what();
    EXPECT_NE(msg.find("4.500"), std::string::npos) << msg;
    EXPECT_NE(msg.find("4.000"), std::string::npos) << msg;
  }
}

TEST(StoreyLoads, GroundAboveTheTopOfAWallOutOfTheGroundIsRefused) {
  DesignModel m = defaultWall(0, 1.0, 1.0);
  m.Z1 = -0.3;
  try {
    CALC_STORY_LOAD(m);
    FAIL() << "no error";
  } catch (const CalcError& e) {
    EXPECT_NE(std::string(e.what()).find("-0.300"), std::string::npos) << e.what();
  }
  m.WALL_TYPE = 1; // the buried wall takes the same ground
  EXPECT_NO_THROW(CALC_STORY_LOAD(m));
}

TEST(StoreyLoads, ZeroHeightTopStoreyIsAnErrorNotANaN) {
  DesignModel m = defaultWall(0, 1.0, 1.0);
  m.Z1 = 0;
  m.STORY[1].H = 0;
  m.STORY[1].ZBOT = 0;
  EXPECT_THROW(CALC_STORY_LOAD(m), CalcError);
}

// The check's load model: the classic terms with its own K and water table, broken where the
// ground or the water falls inside a storey.
TEST(CodeLoads, AtRestPressureOfTheDefaultsAtTheBase) {
  const DesignModel m = defaultWall(0, 1.0, 1.0);
  // Surcharge, soil above the water, buoyant soil below it, water: 4 + 72 + 41.25 + 75.
  EXPECT_NEAR(codeLoad(m, {0.5, 8.0, 1.0, 1.0}, 16.0), 192.25, 1e-9);
  // With the classic Ka the classic intensity, 2.4 + 43.2 + 24.75 + 75.
  EXPECT_NEAR(codeLoad(m, {0.30, 8.0, 1.0, 1.0}, 16.0), 145.35, 1e-9);
  EXPECT_NEAR(codeLoad(m, {0.30, 8.0, 1.0, 1.0}, 16.0), CALC_LOAD(m, 16.0), 1e-9);
  const StoreyLoads k0 = codeStoreyLoads(m, {0.5, 8.0, 1.0, 1.0});
  EXPECT_NEAR(k0[4].back().p2, 192.25, 1e-9);
}

TEST(CodeLoads, StretchesBreakAtTheGroundAndTheWaterOfEitherWallType) {
  struct Row {
    const char* name;
    int wallType;
    double water;                          // m below the ground
    std::vector<std::vector<double>> cuts; // per storey: depths of the stretch ends, m from the top
  };
  for (const Row& r : {
           // Out of the ground by 0.5 m: storey 1 loaded from 0.5, water at 8.5 inside storey 3.
           Row{"out of the ground", 0, 8.0, {{0.5, 4}, {4, 8}, {8, 8.5, 12}, {12, 16}}},
           // Buried under 0.5 m: the water at 7.5 breaks storey 2, where the classic line does not.
           Row{"buried", 1, 8.0, {{0, 4}, {4, 7.5, 8}, {8, 12}, {12, 16}}},
           // A design water table on a floor breaks nothing; one below the base neither.
           Row{"water on a floor", 1, 4.5, {{0, 4}, {4, 8}, {8, 12}, {12, 16}}},
           Row{"water below the base", 0, 20.0, {{0.5, 4}, {4, 8}, {8, 12}, {12, 16}}},
       }) {
    const DesignModel m = defaultWall(r.wallType, 1.3, 1.5);
    const CodeLoadCase c{0.30, r.water, 1.3, 1.5};
    const StoreyLoads loads = codeStoreyLoads(m, c);
    for (int k = 1; k <= 4; ++k) {
      const TSTORY& s = m.STORY[k];
      const auto& segs = loads[static_cast<std::size_t>(k)];
      const auto& cuts = r.cuts[static_cast<std::size_t>(k - 1)];
      ASSERT_EQ(segs.size() + 1, cuts.size()) << r.name << " storey " << k;
      for (std::size_t i = 0; i < segs.size(); ++i) {
        EXPECT_NEAR(s.ZTOP + segs[i].a * s.H, cuts[i], 1e-12) << r.name << k;
        EXPECT_NEAR(s.ZTOP + segs[i].b * s.H, cuts[i + 1], 1e-12) << r.name << k;
        // Each end reads the intensity of its stretch; inside a storey they join.
        EXPECT_NEAR(segs[i].p2, codeLoad(m, c, cuts[i + 1] - 1e-7), 1e-5) << r.name << k;
        if (i > 0) {
          EXPECT_EQ(segs[i].p1, segs[i - 1].p2) << r.name << k;
        }
      }
    }
  }
  // With Ka and the classic water table, a wall out of the ground gets the classic profile.
  DesignModel m = defaultWall(0, 1.3, 1.5);
  const StoreyLoads loads = codeStoreyLoads(m, {0.30, 8.0, 1.3, 1.5});
  CALC_STORY_LOAD(m);
  EXPECT_NEAR(loads[1][0].p1, m.STORY[1].P1, 1e-12);
  EXPECT_NEAR(loads[1][0].a, m.STORY[1].A1, 1e-12);
  EXPECT_NEAR(loads[3][0].p2, m.STORY[3].PW, 1e-12);
  EXPECT_NEAR(loads[3][1].p2, m.STORY[3].P2, 1e-12);
}
