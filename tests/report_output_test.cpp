/*
 * Checks the text report of a basement wall design line by line, together with the eight bar texts
 * that are written back beside it. The report tests start from the same hand-filled wall, change
 * what their case needs, call OUTPUT once and compare the lines and bar texts it leaves behind.
 * The expected lines pin section order, rounding and star marks, because bars are chosen while the
 * report is being written. The last test covers the quoting of comma-separated cells and shares no
 * state with the others.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/calc_error.h"
#include "design_fixture.h"
#include "report/output.h"
#include "report/summary.h"

namespace {

using Lines = std::vector<std::string>;

// The fixture wall with loads, moments and site data filled in by hand.
DesignModel reportModel() {
  DesignModel m = designFixture();
  m.Z1 = 0.0625; // an exact binary half at the third decimal: prints 0.062
  m.Z2 = 8.0;
  m.GAMMA = 18.25; // prints 18.2
  m.GAMMAW = 10;
  m.GAMMA1 = 11;
  m.KA = 0.3;
  m.PD = 0;
  m.PL = 8;
  m.DP = 4.0;
  TSTORY& s = m.STORY[1];
  // Picked for rounding to one decimal: 3.24 prints as 3.2 and 28.755 as 28.8.
  s.P1 = 3.24;
  s.P2 = 28.755;
  s.M1 = -0.04; // never "-0.0"
  // Signs survive in the moment section of the report, while the bar and crack sections print
  // magnitudes: M3 = -50 shows up there as 50.
  s.M2 = 100;
  s.M3 = -50;
  // The MK values are 0.7 times the design moments, 70 for 100 and -35 for -50. Cracks are checked
  // with these, bars with the M values.
  s.MK2 = 70;
  s.MK3 = -35;
  return m;
}

const Lines kHead{
    "地下室侧壁计算：",
    "",
    "(1) 基本信息: ",
};

// Flattens the parts in the order given, so an expected report is the shared head followed by the
// lines of one case.
Lines join(std::initializer_list<Lines> parts) {
  Lines all;
  for (const auto& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

} // namespace

TEST(Report, OneStoreyReportAndTheEightWriteBackTexts) {
  DesignModel m = reportModel();
  // This line is absent from the expected report, which shows that OUTPUT discards what the list
  // held before it writes.
  Lines lines{"old report line"};
  BarTexts bars;
  // The number selects the wall type line, 0 giving 出地面地下室, and the text is printed as the base
  // restraint.
  ASSERT_TRUE(OUTPUT(m, {0, "刚接"}, lines, bars));
  // The outer face needs 755 mm2. Bars d12@150 give 754 and just miss it, so d12@140 with 808 is
  // taken. The inner face is governed by the minimum ratio, 0.20% of 1000 x 375 = 750 mm2, and
  // there d12@150 is enough.
  EXPECT_EQ(lines, join({kHead,
                         {
                             "地下室侧壁计算类型：出地面地下室",
                             "混凝土等级 = C40, Ec = 32500 MPa, fc = 19.1 MPa, ft = 1.71 MPa",
                             "钢筋采用 HRB400, fy = 360 MPa ",
                             "室内外高差 z1 = 0.062 m, 地下水埋深 z2 = 8.000 m",
                             "填土重度 γ = 18.2 kN/m3, 地下水重度 γw = 10.0 kN/m3",
                             "土浮重度 γ' = 11.0 kN/m3",
                             "土压力系数 Ka = 0.300",
                             "地面附加恒载g = 0.0 kN/m3, 地面活载q = 8.0 kN/m3",
                             "地下室层数 n = 1, 总埋深 dp = 4.000 m",
                             "最底层约束条件 = 刚接",
                             "地下室(1)层: 层高 h = 4.000 m, 墙厚 t = 400 mm, 层顶约束: 铰接",
                             "",
                             "(2) 荷载计算(设计值): ",
                             "地下室(1)层: 顶部荷载p1 = 3.2 kN/m, 底部荷载p2 = 28.8 kN/m",
                             "",
                             "(3) 弯矩计算",
                             "计算配筋，采用弯矩计算的设计值组合: ",
                             "地下室(1)层: 顶部M1 = 0.0 kNm, 底部M2 = 100.0 kNm, 正弯矩M3 = -50.0 kNm",
                             "计算裂缝，采用弯矩计算的标准值组合: ",
                             "地下室(1)层: 顶部M1 = 0.0 kNm, 底部M2 = 70.0 kNm, 正弯矩M3 = -35.0 kNm",
                             "(4)  配筋计算",
                             "",
                             "地下室(1)层弯矩配筋计算:",
                             "外侧弯矩 M = 100 kNm, ho = 375mm, x = 14 mm, ξ = 0.038,",
                             "配筋系数 = 1.00, 配筋 As = 755 mm2, ps = 0.20%, 配筋 d12@140 (As = 808 mm2)",
                             "内侧弯矩 M = 50 kNm, ho = 375mm, x = 7 mm, ξ = 0.019,",
                             "配筋系数 = 1.00, 配筋 As = 750 mm2, ps = 0.20%, 配筋 d12@150 (As = 754 mm2)",
                             "",
                             "(5)  裂缝验算",
                             "",
                             "地下室(1)层裂缝验算:",
                             "外侧弯矩 Mk = 70.0 kNm, deq = 12 mm, pte = 0.010",
                             "应力 σsk = 266 MPa, 不均匀系数 ψ= 0.681 , 裂缝宽度 wmax = 0.230 mm",
                             "内侧弯矩 Mk = 35.0 kNm, deq = 12 mm, pte = 0.010",
                             "应力 σsk = 142 MPa, 不均匀系数 ψ= 0.319 , 裂缝宽度 wmax = 0.058 mm",
                             "",
                         }}));
  // Four outer texts for storeys 1 to 4 come first, then four inner ones in the same order.
  // Storeys without bars read d0@0.
  EXPECT_EQ(bars, (BarTexts{"d12@140", "d0@0", "d0@0", "d0@0", "d12@150", "d0@0", "d0@0", "d0@0"}));
}

TEST(Report, TwoStoreysWithAnOverReinforcedFaceAndABuriedWall) {
  DesignModel m = reportModel();
  m.NSTORY = 2;
  m.DP = 7.5;
  // With h0 = 375 the limit is 19.1 x 1000 x 375² / 2 = 1343 kNm, so 1400 has no solution for the
  // depth x.
  m.STORY[1].M2 = 1400; // beyond fc·b·h0²/2: 超筋, its face keeps no bars
  // The copy has to come before the changes below, which would otherwise be overwritten. Fields
  // not set again keep the values of storey 1.
  m.STORY[2] = m.STORY[1];
  TSTORY& s2 = m.STORY[2];
  s2.H = 3.5;
  s2.T = 300; // h0 = 275
  s2.TOPFIX = 2;
  s2.P1 = 28.8;
  s2.P2 = 50;
  // The outer face of this storey is designed for the magnitude of M2, so the report shows 20 kNm
  // there and not this 100.
  s2.M1 = 100;
  s2.M2 = -20;
  s2.M3 = 10;
  s2.MK1 = 70;
  s2.MK2 = -14;
  s2.MK3 = 7;
  // Storey 4 lies beyond NSTORY, so the design pass leaves it alone and its bars still reach the
  // last bar text as d16@200.
  m.STORY[4].SBIN = {16, 200, 1005}; // left from an older four-storey run
  Lines lines;
  BarTexts bars;
  ASSERT_TRUE(OUTPUT(m, {1, "铰接"}, lines, bars));
  // After 超筋 nothing more is designed for storey 1, so its inner face has no bars either and both
  // crack checks report As = 0. Storey 2 is still designed, and its faces get the minimum 0.002 x
  // 1000 x 275 = 550 mm2.
  EXPECT_EQ(lines, join({kHead,
                         {
                             "地下室侧壁计算类型：全埋式地下室",
                             "混凝土等级 = C40, Ec = 32500 MPa, fc = 19.1 MPa, ft = 1.71 MPa",
                             "钢筋采用 HRB400, fy = 360 MPa ",
                             "室内外高差 z1 = 0.062 m, 地下水埋深 z2 = 8.000 m",
                             "填土重度 γ = 18.2 kN/m3, 地下水重度 γw = 10.0 kN/m3",
                             "土浮重度 γ' = 11.0 kN/m3",
                             "土压力系数 Ka = 0.300",
                             "地面附加恒载g = 0.0 kN/m3, 地面活载q = 8.0 kN/m3",
                             "地下室层数 n = 2, 总埋深 dp = 7.500 m",
                             "最底层约束条件 = 铰接",
                             "地下室(1)层: 层高 h = 4.000 m, 墙厚 t = 400 mm, 层顶约束: 铰接",
                             "地下室(2)层: 层高 h = 3.500 m, 墙厚 t = 300 mm, 层顶约束: 自由",
                             "",
                             "(2) 荷载计算(设计值): ",
                             "地下室(1)层: 顶部荷载p1 = 3.2 kN/m, 底部荷载p2 = 28.8 kN/m",
                             "地下室(2)层: 顶部荷载p1 = 28.8 kN/m, 底部荷载p2 = 50.0 kN/m",
                             "",
                             "(3) 弯矩计算",
                             "计算配筋，采用弯矩计算的设计值组合: ",
                             "地下室(1)层: 顶部M1 = 0.0 kNm, 底部M2 = 1400.0 kNm, 正弯矩M3 = -50.0 kNm",
                             "地下室(2)层: 顶部M1 = 100.0 kNm, 底部M2 = -20.0 kNm, 正弯矩M3 = 10.0 kNm",
                             "计算裂缝，采用弯矩计算的标准值组合: ",
                             "地下室(1)层: 顶部M1 = 0.0 kNm, 底部M2 = 70.0 kNm, 正弯矩M3 = -35.0 kNm",
                             "地下室(2)层: 顶部M1 = 70.0 kNm, 底部M2 = -14.0 kNm, 正弯矩M3 = 7.0 kNm",
                             "(4)  配筋计算",
                             "",
                             "地下室(1)层弯矩配筋计算:",
                             "超筋★★★",
                             "地下室(2)层弯矩配筋计算:",
                             "外侧弯矩 M = 20 kNm, ho = 275mm, x = 4 mm, ξ = 0.014,",
                             "配筋系数 = 1.00, 配筋 As = 550 mm2, ps = 0.20%, 配筋 d12@150 (As = 754 mm2)",
                             "内侧弯矩 M = 10 kNm, ho = 275mm, x = 2 mm, ξ = 0.007,",
                             "配筋系数 = 1.00, 配筋 As = 550 mm2, ps = 0.20%, 配筋 d12@150 (As = 754 mm2)",
                             "",
                             "(5)  裂缝验算",
                             "",
                             "地下室(1)层裂缝验算:",
                             "外侧弯矩 Mk = 70.0 kNm, deq = 0 mm, pte = 0.010",
                             "该侧未配钢筋 (As = 0 mm2)，无法验算裂缝★★★",
                             "内侧弯矩 Mk = 35.0 kNm, deq = 0 mm, pte = 0.010",
                             "该侧未配钢筋 (As = 0 mm2)，无法验算裂缝★★★",
                             "",
                             "地下室(2)层裂缝验算:",
                             "外侧弯矩 Mk = 14.0 kNm, deq = 12 mm, pte = 0.010",
                             "应力 σsk = 78 MPa, 不均匀系数 ψ= 0.200 , 裂缝宽度 wmax = 0.020 mm",
                             "内侧弯矩 Mk = 7.0 kNm, deq = 12 mm, pte = 0.010",
                             "应力 σsk = 39 MPa, 不均匀系数 ψ= 0.200 , 裂缝宽度 wmax = 0.010 mm",
                             "",
                         }}));
  // Storey 2 fills the second and sixth places. Over-reinforced storey 1 gives d0@0 on both faces.
  EXPECT_EQ(bars, (BarTexts{"d0@0", "d12@150", "d0@0", "d0@0", "d0@0", "d12@150", "d0@0", "d16@200"}));
}

TEST(Report, ManualModeLeavesTheBarTextsAndAnUnknownWallTypeHasNoTypeLine) {
  DesignModel m = reportModel();
  m.REBAR_MODE = 1;
  // Diameter, spacing and area of the bars entered by hand. The area 754 falls one short of the
  // 755 the outer face needs.
  m.STORY[1].SBOUT_M = {12, 150, 754};
  m.STORY[1].SBIN_M = {12, 150, 754};
  Lines lines;
  // Recognisable markers: any text that OUTPUT wrote would replace one of them.
  BarTexts bars{"a", "b", "c", "d", "e", "f", "g", "h"};
  EXPECT_FALSE(OUTPUT(m, {2, "刚接"}, lines, bars));
  EXPECT_EQ(bars, (BarTexts{"a", "b", "c", "d", "e", "f", "g", "h"}));
  // Wall type 2 prints no type line, so the material line moves up to index 3, straight after the
  // three head lines.
  EXPECT_EQ(lines[3], "混凝土等级 = C40, Ec = 32500 MPa, fc = 19.1 MPa, ft = 1.71 MPa");
  // Provided 754 is less than required 755, so the line ends in stars, yet the run goes on. The
  // index is one lower than with a type line.
  EXPECT_EQ(lines[26], "配筋系数 = 1.00, 配筋 As = 755 mm2, ps = 0.20%, 配筋 d12@150 (As = 754 mm2)★★★");
}

TEST(Report, AFailureMidwayKeepsTheLinesWrittenSoFar) {
  DesignModel m = reportModel();
  m.REBAR_LIST = {"     dim     int    area"}; // no data rows: automatic mode cannot pick bars
  Lines lines;
  BarTexts bars{"a", "b", "c", "d", "e", "f", "g", "h"};
  EXPECT_THROW(OUTPUT(m, {0, "刚接"}, lines, bars), CalcError);
  // Head, input, loads and moments fill indexes 0 to 22. The last line written is the outer moment
  // at 26, so the throw comes when bars are to be picked for it. The assertion also protects the
  // indexing below.
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(lines[23], "(4)  配筋计算");
  EXPECT_EQ(lines[25], "地下室(1)层弯矩配筋计算:");
  EXPECT_EQ(lines[26], "外侧弯矩 M = 100 kNm, ho = 375mm, x = 14 mm, ξ = 0.038,");
  // Bar texts are not touched when the design fails.
  EXPECT_EQ(bars[0], "a");
}

// A sheet cell is quoted only for what would break the row: a comma, a quote, a line end.
TEST(Summary, ACellIsQuotedOnlyWhenItMustBe) {
  // Inner quotes are doubled as well as enclosed. The last case gives its length of 6 explicitly,
  // because a plain literal would end at the NUL; it shows that NUL, tab and semicolon need no
  // quotes.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a.twall", "a.twall"},
      {"地下室 Φ12 é", "地下室 Φ12 é"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a\rb", "\"a\rb\""},
      {"a\nb", "\"a\nb\""},
      {std::string("a\0b\tc;", 6), std::string("a\0b\tc;", 6)},
  };
  for (const auto& [text, cell] : cases) {
    EXPECT_EQ(csvField(text), cell) << text;
    std::string row = "x,";
    // Appending must keep what the row already holds and add no separator of its own.
    appendCsvField(row, text);
    EXPECT_EQ(row, "x," + cell) << text;
  }
}
