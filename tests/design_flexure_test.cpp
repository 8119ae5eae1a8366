/*
 * Runs the bending-steel design of one storey and compares its report text and the bars it leaves
 * in the model. M2 gives the outer face and M3 the inner one; a face's requirement is raised to
 * the minimum steel, multiplied by KOUT or KIN, then met from the bar table or, in manual mode,
 * checked against the typed bars. The outer face is handled first, so a failure there also stops
 * the inner one. The results land in SBOUT and SBIN, which is why tests read the model again after
 * the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/calc_error.h"
#include "design/flexure.h"
#include "design_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The model is passed by reference because the call writes the bars into it. The lines are local
// and lost on a throw.
Lines design(DesignModel& m, int I = 1) {
  Lines lines;
  CALC_MOMENT_REIN(m, I, lines);
  return lines;
}

DesignModel withMoments(double m2, double m3) {
  DesignModel m = designFixture();
  m.STORY[1].M2 = m2;
  m.STORY[1].M3 = m3;
  return m;
}

} // namespace

// The minimum is 0.20% of 1000 × h0, so 0.002 × 375000 = 750. The outer 755.07 just misses the 754
// row and moves on to 808.
TEST(FlexureDesign, WorkedFiguresAndTheMinimumSteel) {
  // h0 = 375: M = 100 gives x = 14.23, As = 755.07 (> As,min = 750); M = 50 gives 373.9, raised to 750.
  DesignModel m = withMoments(100, -50);
  EXPECT_EQ(design(m), (Lines{
                           "地下室(1)层弯矩配筋计算:",
                           "外侧弯矩 M = 100 kNm, ho = 375mm, x = 14 mm, ξ = 0.038,",
                           "配筋系数 = 1.00, 配筋 As = 755 mm2, ps = 0.20%, 配筋 d12@140 (As = 808 mm2)",
                           "内侧弯矩 M = 50 kNm, ho = 375mm, x = 7 mm, ξ = 0.019,",
                           "配筋系数 = 1.00, 配筋 As = 750 mm2, ps = 0.20%, 配筋 d12@150 (As = 754 mm2)",
                           "",
                       }));
  EXPECT_EQ(m.STORY[1].SBOUT.area, 808);
  EXPECT_EQ(m.STORY[1].SBIN.area, 754);
}

TEST(FlexureDesign, ZeroNegativeAndAmplifiedMoments) {
  DesignModel zero = withMoments(0, 0);
  const Lines z = design(zero);
  EXPECT_EQ(z[1], "外侧弯矩 M = 0 kNm, ho = 375mm, x = 0 mm, ξ = 0.000,");
  EXPECT_EQ(z[2], "配筋系数 = 1.00, 配筋 As = 750 mm2, ps = 0.20%, 配筋 d12@150 (As = 754 mm2)");

  DesignModel pos = withMoments(100, 50), neg = withMoments(-100, -50);
  EXPECT_EQ(design(pos), design(neg));

  // The factor comes after the minimum: the inner face gives 1.2 × 750 = 900, whereas factoring
  // 373.9 first would give 449 and end at 750.
  DesignModel k = withMoments(100, 50);
  k.STORY[1].KOUT = 1.2;
  k.STORY[1].KIN = 1.2;
  const Lines a = design(k);
  EXPECT_EQ(a[2], "配筋系数 = 1.20, 配筋 As = 906 mm2, ps = 0.24%, 配筋 d14@150 (As = 1026 mm2)"); // 1.2 × 755.07
  EXPECT_EQ(a[4], "配筋系数 = 1.20, 配筋 As = 900 mm2, ps = 0.24%, 配筋 d14@150 (As = 1026 mm2)"); // 1.2 × As,min
}

// An over-reinforced face writes one closing line in place of its usual two: 2 lines when the
// outer face fails, 1 + 2 + 1 = 4 when the inner one does.
TEST(FlexureDesign, OverReinforcedFacesCutTheBlockShortAndKeepTheirOldBars) {
  // M·10⁶ above fc·1000·h0²/2 = 1343 kNm cannot be carried.
  struct Case {
    const char* name;
    double m2, m3;
    std::size_t lines;
  } cases[] = {
      {"outer face", 1400, 50, 2},
      {"inner face", 100, -1400, 4},
      {"both designed", 1300, 50, 6},
  };
  for (const auto& c : cases) {
    DesignModel m = withMoments(c.m2, c.m3);
    m.STORY[1].SBOUT = {20, 100, 3142};
    m.STORY[1].SBIN = {20, 100, 3142};
    const Lines l = design(m);
    ASSERT_EQ(l.size(), c.lines) << c.name;
    EXPECT_EQ(l[0], "地下室(1)层弯矩配筋计算:") << c.name;
    if (c.lines < 6) {
      EXPECT_EQ(l.back(), "超筋★★★") << c.name;
      EXPECT_EQ(m.STORY[1].SBIN.area, 3142) << c.name;
    }
    if (c.lines == 2) {
      EXPECT_EQ(m.STORY[1].SBOUT.area, 3142);
    }
  }
}

TEST(FlexureDesign, AutomaticModeMarksARequirementAboveTheWholeTable) {
  DesignModel m = withMoments(200, 0); // As ≈ 1537 > 1026, the largest row
  const Lines l = design(m);
  // Each star takes three bytes in UTF-8, so the mark is the last nine bytes.
  EXPECT_EQ(l[2].substr(l[2].size() - 9), "★★★") << l[2];
  EXPECT_NE(l[2].find("配筋 d14@150 (As = 1026 mm2)★★★"), std::string::npos) << l[2];
  EXPECT_EQ(l[4].find("★"), std::string::npos) << l[4];
}

TEST(FlexureDesign, ManualModeTestsEachTypedAreaAgainstTheUnroundedRequirement) {
  struct Case {
    const char* name;
    double m2;
    int typed;
    bool flagged;
  } cases[] = {
      {"754 against 755.07", 100, 754, true},
      {"equal to the requirement", 0, 750, false}, // As,min = 750 exactly
      {"one below it", 0, 749, true},
      {"above it", 100, 808, false},
  };
  for (const auto& c : cases) {
    DesignModel m = withMoments(c.m2, 0);
    m.REBAR_MODE = 1;
    m.REBAR_LIST.clear(); // manual mode never looks at the table
    m.STORY[1].SBOUT_M = {12, 150, c.typed};
    m.STORY[1].SBIN_M = {25, 100, 4909};
    const Lines l = design(m);
    const std::string want = "配筋 As = " + std::string(c.m2 == 0 ? "750" : "755") +
                             " mm2, ps = 0.20%, 配筋 d12@150 (As = " + std::to_string(c.typed) + " mm2)" +
                             (c.flagged ? "★★★" : "");
    EXPECT_EQ(l[2], "配筋系数 = 1.00, " + want) << c.name;
    EXPECT_EQ(l[4], "配筋系数 = 1.00, 配筋 As = 750 mm2, ps = 0.20%, 配筋 d25@100 (As = 4909 mm2)") << c.name;
    // A flagged bar is still stored as typed; the stars only mark the line.
    EXPECT_EQ(m.STORY[1].SBOUT.area, c.typed);
    EXPECT_EQ(m.STORY[1].SBIN.area, 4909);
  }
}

// The depth is tested before either face, so the block ends without M-lines or a closing blank.
TEST(FlexureDesign, NoEffectiveDepthIsReportedNotComputed) {
  DesignModel m = withMoments(0, 0);
  m.STORY[1].T = 25; // h0 = 0: ξ would be 0/0
  EXPECT_EQ(design(m), (Lines{"地下室(1)层弯矩配筋计算:", "有效高度 ho = 0 mm ≤ 0 (墙厚不大于 as')，无法配筋★★★"}));
}

TEST(FlexureDesign, AnEmptyTableOrAZeroSteelStrengthIsAnError) {
  DesignModel m = withMoments(100, 50);
  // The first entry is a heading, so this table offers no bars, which shows only once the outer
  // M-line is written.
  m.REBAR_LIST = {"header only"};
  Lines lines;
  EXPECT_THROW(CALC_MOMENT_REIN(m, 1, lines), CalcError);
  EXPECT_EQ(lines.size(), 2u); // heading and M-line stay

  DesignModel f = withMoments(100, 50);
  f.FY = 0;
  EXPECT_THROW(design(f), CalcError);
}
