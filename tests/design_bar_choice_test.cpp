#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "design/bar_choice.h"
#include "design/crack.h"
#include "design/flexure.h"
#include "design_fixture.h"

namespace {

// Areas out of order, one repeated: the first row that carries As is not the smallest that does.
TEST(BarRows, TheFirstRowInTableOrderThatCarriesTheArea) {
  const BarRows rows({{10, 200, 392}, {6, 300, 94}, {12, 140, 808}, {14, 150, 1026}, {12, 150, 754}, {8, 125, 402}});
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    double As;
    std::size_t first;
  } cases[] = {{0, 0},     {94, 0},   {392, 0},  {392.5, 2}, {755, 2}, {808, 2},
               {808.1, 3}, {1026, 3}, {1027, 6}, {-inf, 0},  {inf, 6}, {nan, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(rows.firstCarrying(c.As), c.first) << "As " << c.As;
}

// The plain reading of the rule: rows in table order, each face keeps the first that passes every
// check; a check only a thicker wall mends is noted and the search goes on; a face none passes
// keeps the last row and what it fails.
FaceChoice plainChoice(const DesignModel& m, int k, bool outer, const std::vector<tsb>& rows,
                       const ExtraChecks& extra) {
  const TSTORY& s = m.STORY[static_cast<std::size_t>(k)];
  const double h0 = s.T - m.ASC;
  const FlexureFace fl = flexureFace(h0, std::fabs(outer ? s.M2 : s.M3), outer ? s.KOUT : s.KIN, m.FC, m.FY, m.PMIN);
  FaceChoice c;
  c.As = fl.As;
  FaceCheck unmendable = FaceCheck::None;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const CrackFace crack = crackFace(s.T, h0, m.COVER, m.FT, std::fabs(outer ? s.MK2 : s.MK3), rows[r]);
    FaceCheck fails = rows[r].area < fl.As     ? FaceCheck::Area
                      : !(crack.wmax < m.WLIM) ? FaceCheck::Crack
                      : extra                  ? extra(rows[r])[static_cast<std::size_t>(k)][outer ? 0 : 1]
                                               : FaceCheck::None;
    if (needsThickerWall(fails)) {
      unmendable = fails;
      fails = FaceCheck::None;
    }
    if (fails == FaceCheck::None || r + 1 == rows.size()) {
      c.bars = rows[r];
      c.wmax = crack.wmax;
      c.fails = fails != FaceCheck::None ? fails : unmendable;
      return c;
    }
  }
  return c;
}

TEST(BarChoice, EachFaceGetsTheFirstPassingRowInTableOrderWhateverTheOrder) {
  // Rows in no order of area, a light row last: faces the table cannot serve keep it.
  const std::vector<tsb> rows = {{12, 150, 754},  {10, 200, 392}, {16, 100, 2010}, {12, 200, 565}, {14, 150, 1026},
                                 {20, 100, 3140}, {10, 100, 785}, {18, 150, 1696}, {8, 200, 251}};
  const BarRows table(rows);
  // Moments kNm/m of three storeys: light, crack-governed, and past what the table serves.
  DesignModel m = designFixture();
  m.NSTORY = 3;
  const double moments[][4] = {{40, -25, 30, -18}, {150, -60, 140, -55}, {900, -400, 800, -380}};
  for (int k = 1; k <= 3; ++k) {
    TSTORY& s = m.STORY[static_cast<std::size_t>(k)];
    s.M2 = moments[k - 1][0];
    s.M3 = moments[k - 1][1];
    s.MK2 = moments[k - 1][2];
    s.MK3 = moments[k - 1][3];
  }
  // A further check failing light bars, and one only a thicker wall mends.
  int asked = 0;
  const ExtraChecks extra = [&asked](const tsb& bars) {
    ++asked;
    RowVerdicts v{};
    for (auto& storey : v)
      storey = {bars.dim < 12 ? FaceCheck::CodeArea : FaceCheck::None,
                bars.area == 754 ? FaceCheck::CodeXi : FaceCheck::None};
    return v;
  };
  for (const bool withExtra : {false, true}) {
    const BarChoice got = chooseBars(m, table, withExtra ? extra : ExtraChecks{});
    int failing = 0;
    for (int k = 1; k <= 3; ++k) {
      for (const bool outer : {true, false}) {
        const StoreyChoice& s = got.STORY[static_cast<std::size_t>(k)];
        const FaceChoice& f = outer ? s.outer : s.inner;
        const FaceChoice want = plainChoice(m, k, outer, rows, withExtra ? extra : ExtraChecks{});
        const std::string row = std::to_string(k) + (outer ? " outer" : " inner") + (withExtra ? " extra" : "");
        EXPECT_EQ(barText(f.bars), barText(want.bars)) << row;
        EXPECT_EQ(f.fails, want.fails) << row;
        EXPECT_EQ(f.As, want.As) << row;
        EXPECT_EQ(f.wmax, want.wmax) << row;
        failing += f.passes() ? 0 : 1;
      }
    }
    EXPECT_GE(failing, 1) << "storey 3 is past the table";
  }
  EXPECT_GT(asked, 0);
}

} // namespace
