/*
 * Covers the path from the analysis result file to the moments along each storey. GET_MOMENT reads
 * the end moments M1 and M2 from output.txt; CALC_MOMENT draws a straight line between them,
 * subtracts the simple-span moments of the load segments at eleven sections, and stores the curve
 * in MX with its smallest value in M3 and that section in IMAX. Most calculation tests set the end
 * moments directly through loaded(), so they need no file. Segment results are kept per thread, so
 * the last tests also check that earlier calls leave later ones unchanged.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/calc_error.h"
#include "design/moment.h"
#include "tests/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory holding one output.txt.
struct ResultFile {
  // Must stay declared before dir: members are initialised in declaration order, and dir is taken
  // from scratch.
  ScratchDir scratch{"moment"};
  const fs::path& dir = scratch.path();
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // GET_MOMENT opens it. Binary mode keeps the \r\n and \n endings as written.
  explicit ResultFile(const std::string& text) { std::ofstream(dir / "output.txt", std::ios::binary) << text; }
};

// Only CalcError is caught; when nothing is thrown, the returned text lacks the expected words, so
// the caller's check fails and can show it.
std::string errorOf(DesignModel& m, const fs::path& dir) {
  try {
    GET_MOMENT(m, dir);
  } catch (const CalcError& e) {
    return e.what();
  }
  return "(no error)";
}

void expectNear(const std::array<double, 11>& got, const std::array<double, 11>& want, double tol, const char* what) {
  for (int j = 0; j <= 10; ++j)
    EXPECT_NEAR(got[j], want[j], tol) << what << " j = " << j;
}

// Builds a 4 m storey with one load segment from A1 to the bottom, positions being fractions of
// the height. A test that sets LTYPE to 3 must also give AW and PW, where the two segments meet.
TSTORY loaded(double a1, double p1, double p2, double m1, double m2) {
  TSTORY s;
  s.H = 4.0;
  s.LTYPE = 2;
  s.A1 = a1;
  s.A2 = 1.0;
  s.P1 = p1;
  s.P2 = p2;
  s.M1 = m1;
  s.M2 = m2;
  return s;
}

} // namespace

// Field 6 changes sign on the way in: -22.5 becomes M2 = 22.5 and 7.5 becomes -7.5. The third line
// of the file is surplus, as NSTORY is 2.
TEST(GetMoment, TakesField3AndMinusField6OfEachStoreyLine) {
  ResultFile f("0.00000E+000,4.50000E+001,2.25000E+001,0.00000E+000,4.50000E+001,-2.25000E+001,\r\n"
               "1.0E0,2,-3.125E+001,4,5,7.5E+000,\n"
               "9,9,9,9,9,9,\n");
  DesignModel m;
  m.NSTORY = 2;
  m.STORY[3].M1 = 77; // beyond NSTORY: untouched
  GET_MOMENT(m, f.dir);
  EXPECT_DOUBLE_EQ(m.STORY[1].M1, 22.5);
  EXPECT_DOUBLE_EQ(m.STORY[1].M2, 22.5);
  EXPECT_DOUBLE_EQ(m.STORY[2].M1, -31.25);
  EXPECT_DOUBLE_EQ(m.STORY[2].M2, -7.5);
  EXPECT_DOUBLE_EQ(m.STORY[3].M1, 77);
}

TEST(GetMoment, MissingFileShortFileAndBadFieldsAreErrorsNamingTheLine) {
  DesignModel m;
  m.NSTORY = 3;
  EXPECT_NE(errorOf(m, "/nonexistent-tervalin-dir").find("output.txt"), std::string::npos);

  // Lines and fields are counted from 1 in the messages. A field must be a number to its last
  // character, so both an empty field and 6.0.0 are refused.
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"1,2,3,4,5,6,\n1,2,3,4,5,6,\n", "output.txt 第 3 行"},
      {"1,2,3,4,5,6,\n1,2,,4,5,6,\n1,2,3,4,5,6,\n", "output.txt 第 2 行 第 3 项"},
      {"1,2,3,4,5,6,\n1,2,3,4,5,6,\n1,2,3,4,5,6.0.0,\n", "output.txt 第 3 行 第 6 项"},
      {"1,2,3,4,5\n1,2,3,4,5,6,\n1,2,3,4,5,6,\n", "output.txt 第 1 行 第 6 项"},
  };
  for (const auto& c : cases) {
    ResultFile f(c.text);
    const std::string msg = errorOf(m, f.dir);
    EXPECT_NE(msg.find(c.want), std::string::npos) << msg;
  }
}

// Simple-span moments of the default wall's characteristic pass.
TEST(SegmentMoments, ReactionsAndSectionMomentsOfTheWorkedStoreys) {
  // For storey 2 the reactions are RA = 4 × (2 × 21.30 + 42.90) / 6 = 57.0 and RB = 4 × (21.30 + 2
  // × 42.90) / 6 = 71.4, together the whole load of 128.4.
  struct Case {
    const char* name;
    double a, b, p1, p2, RA, RB;
    std::array<double, 11> m;
  } cases[] = {
      {"storey 2",
       0,
       1,
       21.30,
       42.90,
       57.0,
       71.4,
       {0, 21.0384, 38.3232, 51.5088, 60.2496, 64.2000, 63.0144, 56.3472, 43.8528, 25.1856, 0}},
      {"storey 1",
       0.125,
       1,
       2.40,
       21.30,
       13.321875,
       28.153125,
       {0, 5.3287, 10.5252, 15.0895, 18.6651, 20.9062, 21.4674, 20.0029, 16.1673, 9.6149, 0}},
      {"uniform", 0, 1, 10, 10, 20, 20, {0, 7.2, 12.8, 16.8, 19.2, 20.0, 19.2, 16.8, 12.8, 7.2, 0}},
  };
  for (const auto& c : cases) {
    const SegmentMoments s = segmentMoments(4.0, c.a, c.b, c.p1, c.p2);
    EXPECT_NEAR(s.RA, c.RA, 1e-9) << c.name;
    EXPECT_NEAR(s.RB, c.RB, 1e-9) << c.name;
    expectNear(s.m, c.m, 1e-4, c.name); // figures to four decimals
  }
  // A segment of no length carries no load and must give exact zeros, not a division by its
  // length.
  const SegmentMoments zero = segmentMoments(4.0, 0.125, 0.125, 2.4, 2.4);
  EXPECT_EQ(zero.RA, 0);
  EXPECT_EQ(zero.RB, 0);
  for (double v : zero.m)
    EXPECT_EQ(v, 0);
}

TEST(SegmentMoments, ALoadStartOnASectionCountsAsWithinTheLoad) {
  const SegmentMoments s = segmentMoments(4.0, 0.1, 1.0, 5, 20);
  // Section 1 lies 0.4 m down, just where the load begins, so no load is above it yet and only the
  // reaction counts.
  EXPECT_DOUBLE_EQ(s.m[1], s.RA * 0.1 * 4.0);
  EXPECT_NEAR(s.m[0], 0, 1e-12);
}

TEST(CalcMoment, EndMomentLineMinusSpanMomentsGivesMXAndTheSpanMoment) {
  DesignModel m;
  m.NSTORY = 4;
  m.STORY[1] = loaded(0, 21.30, 42.90, 30, 50); // storey 2's figures
  m.STORY[2] = loaded(0, 10, 10, 0, 0);
  m.STORY[3] = loaded(0, 0, 0, 5, 5); // all sections tie: the deepest wins
  TSTORY& two = m.STORY[4];           // storey 3: two segments meeting at the water level
  two = loaded(0, 42.90, 92.15, 0, 0);
  two.LTYPE = 3;
  two.AW = 0.125;
  two.PW = 45.60;
  CALC_MOMENT(m);

  // Section 1, for example: 30 + (50 - 30) × 0.1 - 21.0384 = 10.9616. M3 is the smallest value,
  // here 40 - 64.2 = -24.2 at section 5.
  expectNear(m.STORY[1].MX,
             {30, 10.9616, -4.3232, -15.5088, -22.2496, -24.2000, -21.0144, -12.3472, 2.1472, 22.8144, 50}, 1e-4,
             "storey 2");
  EXPECT_NEAR(m.STORY[1].M3, -24.2, 1e-9);
  EXPECT_EQ(m.STORY[1].IMAX, 5);

  EXPECT_NEAR(m.STORY[2].M3, -20.0, 1e-12);
  EXPECT_EQ(m.STORY[2].IMAX, 5);

  for (double v : m.STORY[3].MX)
    EXPECT_EQ(v, 5);
  EXPECT_EQ(m.STORY[3].M3, 5);
  EXPECT_EQ(m.STORY[3].IMAX, 10);

  expectNear(two.MX,
             {0, -42.2356, -77.2261, -104.2808, -122.5500, -131.1823, -129.3266, -116.1318, -90.7465, -52.3197, 0},
             1e-4, "storey 3");
  // The two segments' span moments add up. At section 5, 2 m down, the upper one gives 1.396875 ×
  // 2 = 2.7938 and the lower one 128.3885, together the 131.1823 that appears negated in MX.
  const SegmentMoments upper = segmentMoments(4.0, 0, 0.125, 42.90, 45.60);
  const SegmentMoments lower = segmentMoments(4.0, 0.125, 1, 45.60, 92.15);
  EXPECT_NEAR(upper.RA, 20.728125, 1e-9);
  EXPECT_NEAR(upper.RB, 1.396875, 1e-9);
  EXPECT_NEAR(lower.RA, 93.584896, 5e-7);
  EXPECT_NEAR(lower.RB, 147.477604, 5e-7);
}

TEST(CalcMoment, AZeroLengthFirstSegmentChangesNothing) {
  DesignModel split, single;
  split.NSTORY = single.NSTORY = 1;
  single.STORY[1] = loaded(0.125, 2.40, 21.30, -3, 12);
  split.STORY[1] = single.STORY[1];
  split.STORY[1].LTYPE = 3;
  // AW equals A1, so the first segment shrinks to nothing and the second is the single load
  // itself; the results must then match exactly, without a tolerance.
  split.STORY[1].AW = 0.125;
  split.STORY[1].PW = 2.40;
  CALC_MOMENT(split);
  CALC_MOMENT(single);
  EXPECT_EQ(split.STORY[1].MX, single.STORY[1].MX);
  EXPECT_EQ(split.STORY[1].IMAX, single.STORY[1].IMAX);
  EXPECT_EQ(single.STORY[1].MX[0], -3); // above the load: the end moment itself
}

TEST(CalcMoment, OverflowIsAnErrorNotAnInfinity) {
  DesignModel m;
  m.NSTORY = 1;
  // 1e308 still fits a double, but the load over 4 m, 4e308, exceeds the largest value of about
  // 1.8e308.
  m.STORY[1] = loaded(0, 1e308, 1e308, 0, 0);
  EXPECT_THROW(CALC_MOMENT(m), CalcError);
  EXPECT_THROW(CALC_MOMENT(m), CalcError) << "a segment that overflowed is not remembered as a result";
}

// Segments are remembered per thread between calculations: a pass whose loads were seen before
// gives, to the bit, what its first calculation on a fresh thread gives.
TEST(CalcMoment, ASegmentSeenBeforeGivesWhatItGaveTheFirstTime) {
  DesignModel m;
  m.NSTORY = 3;
  m.STORY[1] = loaded(0.125, 2.40, 21.30, -3, 12);
  m.STORY[2] = loaded(0, 21.30, 48.75, 12, -35.5);
  m.STORY[3] = loaded(0, 48.75, 92.15, -35.5, 60.25);
  m.STORY[3].LTYPE = 3;
  m.STORY[3].AW = 0.4;
  m.STORY[3].PW = 66.0;
  // Each storey of the other wall differs from the first in one figure of its segments only.
  DesignModel other = m;
  // Changing one figure per storey catches a lookup that leaves that figure out of its comparison
  // and hands back the first wall's segment.
  other.STORY[1].A1 = 0.25;
  other.STORY[2].P1 = 21.31;
  other.STORY[3].PW = 66.5;
  const DesignModel* walls[] = {&m, &other};

  DesignModel first[2] = {m, other};
  // A new thread for each wall starts with nothing remembered, which makes these the reference
  // results. Joining at once keeps f valid while the thread uses it.
  for (DesignModel& f : first)
    std::thread([&f] { CALC_MOMENT(f); }).join();
  // Alternating the walls over three rounds on one thread makes later rounds meet loads already
  // seen, with the other wall's in between.
  for (int round = 0; round < 3; ++round) {
    for (int w = 0; w < 2; ++w) {
      // A fresh copy each time, so that results left by an earlier round cannot pass for new ones.
      DesignModel again = *walls[w];
      CALC_MOMENT(again);
      for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(again.STORY[k].MX, first[w].STORY[k].MX) << "wall " << w << " storey " << k << " round " << round;
        EXPECT_EQ(again.STORY[k].IMAX, first[w].STORY[k].IMAX) << "wall " << w << " storey " << k;
      }
    }
  }
}
