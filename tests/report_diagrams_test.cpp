/*
 * Draws load and moment diagrams of small wall models onto a recording canvas and checks the
 * pixel, colour, order and text of what was drawn. Models filled by hand go straight to DRAW_MODEL
 * and DRAW_MOMENT, so those pixel checks depend on no load or frame calculation; the export tests
 * run analyseWall on the default inputs first. Line helpers pick out the red strokes, and text
 * boxes estimated from the label widths show whether labels collide. The SVG tests look at the
 * document's text instead. Models are changed only between filling and drawing, so a changed input
 * does not update the stored loads or moments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/calculate.h"
#include "app/window_inputs.h"
#include "base/calc_error.h"
#include "report/diagrams.h"
#include "report/svg_canvas.h"
#include "runsap/tform400.h"
#include "tests/recording_canvas.h"

namespace {

using Kind = RecordingCanvas::Kind;

// Default window inputs, design pass (γG 1.35, γQ 1.4): the loads of every storey written out
// by hand from the pressure formulas, so the diagram is checked independently of the load code.
DesignModel defaultDesignLoads() {
  DesignModel m;
  m.WALL_TYPE = 0;
  m.Z1 = 0.5;
  m.Z2 = 8;
  m.GAMMA = 18;
  m.GAMMAW = 10;
  m.GAMMA1 = 11;
  m.PL = 8;
  m.PD = 0;
  m.KA = 0.3;
  m.GAMMAG = 1.35;
  m.GAMMAQ = 1.4;
  m.NSTORY = 4;
  m.DP = 16;
  struct Row {
    int ltype;
    double a1, p1, aw, pw, p2;
  };
  // The first load is 0.3·1.4·8 = 3.36, from the ground at 0.5/4 = 0.125 of storey 1. Soil down to
  // the water adds 0.3·1.35·18·8 = 58.32, giving PW = 61.68 at 0.125 of storey 3. Below it the
  // buoyant soil adds 0.3·1.35·11·7.5 = 33.4125 and the water, without Ka, 1.35·10·7.5 = 101.25:
  // 196.3425 at the base. AW and PW stay zero where ltype is 2.
  const Row rows[4] = {{2, 0.125, 3.36, 0, 0, 28.875},
                       {2, 0, 28.875, 0, 0, 58.035},
                       {3, 0, 58.035, 0.125, 61.68, 124.5225},
                       {2, 0, 124.5225, 0, 0, 196.3425}};
  // Storeys count from 1 and the table from 0, hence k - 1.
  for (int k = 1; k <= 4; ++k) {
    TSTORY& s = m.STORY[k];
    s.H = 4;
    s.ZTOP = 4.0 * (k - 1);
    s.ZBOT = 4.0 * k;
    s.LTYPE = rows[k - 1].ltype;
    s.A1 = rows[k - 1].a1;
    s.P1 = rows[k - 1].p1;
    s.AW = rows[k - 1].aw;
    s.PW = rows[k - 1].pw;
    s.A2 = 1.0;
    s.P2 = rows[k - 1].p2;
  }
  return m;
}

// One storey of 4 m with the section moments of a propped span.
DesignModel singleStoreyMoments() {
  DesignModel m;
  m.NSTORY = 1;
  m.DP = 4;
  TSTORY& s = m.STORY[1];
  s.H = 4;
  s.ZTOP = 0;
  s.ZBOT = 4;
  s.M1 = 10;
  s.M2 = 20;
  // Eleven sections at tenths of the height: the straight line from 10 to 20 less 80·x·(1 - x). At
  // x = 0.4 that is 14 - 19.2 = -5.2, the extreme span value, and IMAX = 4 is its index.
  s.MX = {10, 3.8, -0.8, -3.8, -5.2, -5.0, -3.2, 0.2, 5.2, 11.8, 20};
  s.IMAX = 4;
  return m;
}

struct Pt {
  int x, y;
  friend bool operator==(const Pt&, const Pt&) = default;
};

// Collects the end points only; the degenerate cases use them to see whether a scale threw a line
// off the surface.
std::vector<Pt> redLineEnds(const RecordingCanvas& c) {
  std::vector<Pt> r;
  for (const auto& o : c.of(Kind::Line))
    if (o.pen == kRed) r.push_back({o.x2, o.y2});
  return r;
}

// Direction counts: a line drawn from b to a does not match. Profiles and curves are therefore
// expected from the top down, and ordinates from the curve to the axis.
bool hasRedLine(const RecordingCanvas& c, Pt a, Pt b) {
  for (const auto& o : c.of(Kind::Line))
    if (o.pen == kRed && o.x1 == a.x && o.y1 == a.y && o.x2 == b.x && o.y2 == b.y) return true;
  return false;
}

} // namespace

TEST(LoadDiagram, DefaultDesignLoadsLandOnTheirPixels) {
  DesignModel m = defaultDesignLoads();
  RecordingCanvas c(kLoadDiagramWidth, kDiagramHeight);
  DRAW_MODEL(m, c);

  // White surface with a black frame first, then the title on the solid white brush.
  ASSERT_GE(c.ops.size(), 2u);
  // Operations are recorded in painting order, so the background has to be the first; a later
  // filled rectangle would cover the drawing.
  EXPECT_EQ(c.ops[0].kind, Kind::Rectangle);
  EXPECT_EQ((Pt{c.ops[0].x2, c.ops[0].y2}), (Pt{198, 303}));
  EXPECT_EQ(c.ops[0].brush, kWhite);
  EXPECT_TRUE(c.ops[0].brushSolid);
  EXPECT_EQ(c.ops[1].text, "荷载图(kN/m)");
  EXPECT_EQ((Pt{c.ops[1].x1, c.ops[1].y1}), (Pt{10, 10}));
  EXPECT_TRUE(c.ops[1].brushSolid);

  // Axis at x0 = 158 through the storey levels, a dot at both ends of every storey.
  std::vector<int> levels;
  for (const auto& o : c.of(Kind::Line))
    if (o.pen == kBlue) {
      EXPECT_EQ(o.x1, 158);
      EXPECT_EQ(o.x2, 158);
      levels.push_back(o.y1);
      // The lower end of a segment is the start of the next, so only the one at the base, row 273,
      // has to be added: four segments give five levels.
      if (o.y2 == 273) levels.push_back(o.y2);
    }
  EXPECT_EQ(levels, (std::vector<int>{30, 91, 152, 212, 273}));
  auto dots = c.of(Kind::Ellipse);
  ASSERT_EQ(dots.size(), 8u);
  // The first dot belongs to the bottom of storey 1: centre (158, 91), radius 3.
  EXPECT_EQ((std::vector<int>{dots[0].x1, dots[0].y1, dots[0].x2, dots[0].y2}), (std::vector<int>{155, 88, 161, 94}));
  EXPECT_EQ(dots[0].brush, kBlack);
  EXPECT_EQ(dots[0].pen, kBlue);

  // The profile corners.
  EXPECT_TRUE(hasRedLine(c, {156, 38}, {141, 91}));
  EXPECT_TRUE(hasRedLine(c, {141, 91}, {123, 152}));
  EXPECT_TRUE(hasRedLine(c, {123, 152}, {121, 159}));
  EXPECT_TRUE(hasRedLine(c, {121, 159}, {83, 212}));
  EXPECT_TRUE(hasRedLine(c, {83, 212}, {40, 273}));
  // Ordinates reach the axis.
  EXPECT_TRUE(hasRedLine(c, {156, 38}, {158, 38}));
  EXPECT_TRUE(hasRedLine(c, {40, 273}, {158, 273}));

  struct Label {
    const char* text;
    Pt at;
  };
  for (const Label& l :
       {Label{"3.36", {156, 38}}, Label{"61.68", {121, 159}}, Label{"196.34", {40, 273}}, Label{"28.88", {141, 91}}}) {
    const auto* t = c.findText(l.text);
    ASSERT_NE(t, nullptr) << l.text;
    EXPECT_EQ((Pt{t->x1, t->y1}), l.at) << l.text;
    // Value labels sit on the corners themselves, so a solid brush would blot out the lines
    // beneath them.
    EXPECT_FALSE(t->brushSolid) << l.text;
  }
  EXPECT_TRUE(c.ops.back().kind != Kind::Text || !c.ops.back().brushSolid);
}

TEST(MomentDiagram, SingleStoreyCurveAndLabels) {
  DesignModel m = singleStoreyMoments();
  RecordingCanvas c(kMomentDiagramWidth, kDiagramHeight);
  DRAW_MOMENT(m, c);

  EXPECT_EQ(c.ops[1].text, "弯矩图(kNm)");
  EXPECT_TRUE(hasRedLine(c, {74, 30}, {124, 30}));
  EXPECT_TRUE(hasRedLine(c, {25, 273}, {124, 273}));

  // With the largest end moment 20 drawn over 0.4 of the width, x = 123.5 - 98.8·M/20. Section 4
  // has M = -5.2, giving 149.19, and lies at 30.3 + 0.4·242.4 = 127.26: the point (149, 127),
  // where the span label also stands.
  const std::vector<Pt> curve{{74, 30},   {105, 55},  {127, 79}, {142, 103}, {149, 127}, {148, 152},
                              {139, 176}, {123, 200}, {98, 224}, {65, 248},  {25, 273}};
  for (std::size_t j = 1; j < curve.size(); ++j)
    EXPECT_TRUE(hasRedLine(c, curve[j - 1], curve[j])) << "segment " << j;

  const auto* span = c.findText("-5.20");
  ASSERT_NE(span, nullptr);
  EXPECT_EQ((Pt{span->x1, span->y1}), (Pt{149, 127}));
  ASSERT_NE(c.findText("10.00"), nullptr);
  ASSERT_NE(c.findText("20.00"), nullptr);

  // Axis column N(123.5) = 124: the half goes to the even neighbour.
  for (const auto& o : c.of(Kind::Line))
    if (o.pen == kBlue) {
      EXPECT_EQ(o.x1, 124);
    }
}

TEST(MomentDiagram, NegativeEndMomentOfFullScaleDrawsRightOfTheAxis) {
  DesignModel m = singleStoreyMoments();
  m.STORY[1].M2 = -20;
  RecordingCanvas c(kMomentDiagramWidth, kDiagramHeight);
  DRAW_MOMENT(m, c);
  // The scale has to use the size of the moment, not its signed value: 123.5 + 98.8 = 222.3.
  // Scaled by the other end's 10, the line would end near x = 321, beyond the 247 wide surface.
  EXPECT_TRUE(hasRedLine(c, {222, 273}, {124, 273}));
}

TEST(LoadDiagram, ZeroLoadAtTheTopGivesAZeroOrdinateOnTheAxis) {
  DesignModel m = defaultDesignLoads();
  m.STORY[1].P1 = 0;
  RecordingCanvas c(kLoadDiagramWidth, kDiagramHeight);
  DRAW_MODEL(m, c);
  // The ordinate has no length but is still drawn, and its label is kept.
  EXPECT_TRUE(hasRedLine(c, {158, 38}, {158, 38}));
  const auto* t = c.findText("0.00");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((Pt{t->x1, t->y1}), (Pt{158, 38}));
}

// Scales that would divide by zero: the base load vanishes, or every end moment does.
TEST(Diagrams, DegenerateScalesStillDrawOnTheSurface) {
  struct Case {
    const char* name;
    DesignModel model;
  };
  DesignModel noLoad = defaultDesignLoads();
  noLoad.PL = noLoad.GAMMA = noLoad.GAMMA1 = noLoad.GAMMAW = 0;
  for (int k = 1; k <= 4; ++k)
    noLoad.STORY[k].P1 = noLoad.STORY[k].P2 = noLoad.STORY[k].PW = 0;

  DesignModel baseLoadOnly = defaultDesignLoads(); // all corners loaded, base load zero
  // Only the inputs are zeroed; the stored P1, PW and P2 keep their values up to 196.3425. A base
  // load worked out from the inputs is then zero although the corners are not, which differs from
  // the case above.
  baseLoadOnly.GAMMA = baseLoadOnly.GAMMA1 = baseLoadOnly.GAMMAW = baseLoadOnly.PL = 0;

  DesignModel hinged = singleStoreyMoments(); // hinged at both ends: end moments are round-off
  // Round-off is not exactly zero, so a test for zero alone would let it through as a scale and
  // send the span value of -20 far outside the surface.
  hinged.STORY[1].M1 = 1e-15;
  hinged.STORY[1].M2 = -3e-16;
  hinged.STORY[1].MX = {0, -7.2, -12.8, -16.8, -19.2, -20, -19.2, -16.8, -12.8, -7.2, 0};
  hinged.STORY[1].IMAX = 5;

  DesignModel nothing = singleStoreyMoments();
  nothing.STORY[1].M1 = nothing.STORY[1].M2 = 0;
  nothing.STORY[1].MX = {};
  nothing.STORY[1].IMAX = 10;

  // Each model goes through both drawings, including the one its case was not made for.
  for (const Case& cs : {Case{"no load", noLoad}, Case{"zero base load", baseLoadOnly}, Case{"hinged span", hinged},
                         Case{"no moment", nothing}}) {
    RecordingCanvas load(kLoadDiagramWidth, kDiagramHeight), moment(kMomentDiagramWidth, kDiagramHeight);
    ASSERT_NO_THROW(DRAW_MODEL(cs.model, load)) << cs.name;
    ASSERT_NO_THROW(DRAW_MOMENT(cs.model, moment)) << cs.name;
    for (Pt p : redLineEnds(load)) {
      EXPECT_GE(p.x, 0) << cs.name;
      EXPECT_LT(p.x, kLoadDiagramWidth) << cs.name;
    }
    for (Pt p : redLineEnds(moment)) {
      EXPECT_GE(p.x, 0) << cs.name;
      EXPECT_LT(p.x, kMomentDiagramWidth) << cs.name;
    }
  }

  // The hinged span is scaled by its largest section moment: the span value sits at 0.4·width.
  RecordingCanvas c(kMomentDiagramWidth, kDiagramHeight);
  DRAW_MOMENT(hinged, c);
  const auto* span = c.findText("-20.00");
  ASSERT_NE(span, nullptr);
  // 123.5 + 0.4·247 = 222.3.
  EXPECT_EQ(span->x1, 222);
}

TEST(SvgCanvas, WritesTheDiagramAsAnSvgDocument) {
  SvgCanvas svg(kMomentDiagramWidth, kDiagramHeight);
  DRAW_MOMENT(singleStoreyMoments(), svg);
  std::string doc = svg.str();
  EXPECT_NE(doc.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"247\" height=\"303\""), std::string::npos);
  EXPECT_NE(doc.find("弯矩图(kNm)"), std::string::npos);
  EXPECT_NE(doc.find(">-5.20</text>"), std::string::npos);
  EXPECT_NE(doc.find("WenQuanYi Micro Hei"), std::string::npos);
  // Horizontal line (74,30)→(124,30) covers pixels 74..123: from x 74 to x 124 at the row centre.
  EXPECT_NE(doc.find("<line x1=\"74\" y1=\"30.5\" x2=\"124\" y2=\"30.5\""), std::string::npos);
  // A number spoilt by a division by zero would be printed into the document as this word.
  EXPECT_EQ(doc.find("nan"), std::string::npos);
}

TEST(SvgCanvas, EscapesTextAndReportsAnUnwritableFile) {
  SvgCanvas svg(10, 10);
  svg.textOut(0, 0, "a<b&c");
  // A bare < or & in a label would make the document ill-formed XML.
  EXPECT_NE(svg.str().find("a&lt;b&amp;c"), std::string::npos);
  EXPECT_THROW(svg.save("/nonexistent-dir/x.svg"), CalcError);
}

namespace {

struct TextBox {
  int x1, y1, x2, y2;
  std::string text;
};

std::vector<TextBox> textBoxes(const RecordingCanvas& c) {
  std::vector<TextBox> r;
  // The recorded point is taken as the upper left corner. The width at text size 11 is rounded up,
  // so a fraction of a pixel counts as occupied; the height is a fixed 13.
  for (const auto& o : c.of(Kind::Text))
    r.push_back({o.x1, o.y1, o.x1 + static_cast<int>(std::ceil(textWidth(o.text, 11))), o.y1 + 13, o.text});
  return r;
}

// The window's defaults, analysed: 4 storeys of 4 m, water 8.5 m below the wall top.
DesignModel analysedDefaults() {
  WindowInputs in;
  DesignModel m;
  // The braces matter: with round brackets this line would declare a function instead of a solver.
  TForm400 solver{Exchange()};
  analyseWall(in, m, solver);
  return m;
}

} // namespace

// On the defaults the load labels 58.03 and 61.68 of storey 3 fall on one another in the
// window's drawing.
TEST(ExportedDiagram, KeepsEveryValueLabelApartAndMarksStoreysFloorsAndWater) {
  const DesignModel m = analysedDefaults();
  for (Diagram which : {Diagram::Load, Diagram::Moment}) {
    SCOPED_TRACE(which == Diagram::Load ? "load" : "moment");
    RecordingCanvas window(diagramWidth(which), kDiagramHeight);
    which == Diagram::Load ? DRAW_MODEL(m, window) : DRAW_MOMENT(m, window);
    RecordingCanvas exported(exportedDiagramWidth(which), kDiagramHeight);
    drawExportedDiagram(m, which, exported);

    const std::vector<TextBox> plain = textBoxes(window), boxes = textBoxes(exported);
    bool plainOverlaps = false;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_GE(boxes[i].x1, 0) << boxes[i].text;
      EXPECT_LE(boxes[i].x2, exported.width()) << boxes[i].text;
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const TextBox &a = boxes[i], &b = boxes[j];
        // The comparisons are strict, so boxes that merely share an edge count as apart.
        EXPECT_FALSE(a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2) << a.text << " / " << b.text;
      }
    }
    // Equal texts are left out, because the load at the foot of one storey is also that at the
    // head of the next, and the same number printed twice on one spot hides nothing.
    for (std::size_t i = 0; i < plain.size(); ++i)
      for (std::size_t j = i + 1; j < plain.size(); ++j)
        plainOverlaps |= plain[i].x1 < plain[j].x2 && plain[j].x1 < plain[i].x2 && plain[i].y1 < plain[j].y2 &&
                         plain[j].y1 < plain[i].y2 && plain[i].text != plain[j].text;
    // A control on the test itself: 58.03 starts at row 152 and 61.68 at row 159, so boxes 13 high
    // share rows 159 to 165. Without such a collision the check on the export would prove little.
    if (which == Diagram::Load) {
      EXPECT_TRUE(plainOverlaps) << "the case no longer shows the fault";
    }

    // Every value of the window's drawing is still there, and every line of it.
    std::set<std::string> values, shown;
    // Sets drop duplicates, so the export may print a value shared by two storeys once.
    for (const TextBox& b : plain)
      values.insert(b.text);
    for (const TextBox& b : boxes)
      shown.insert(b.text);
    for (const std::string& v : values)
      EXPECT_TRUE(shown.count(v)) << v;
    for (const char* mark : {"地下一层", "地下四层", "±0.000", "-4.000", "-16.000", "水位", "-8.500"})
      EXPECT_TRUE(shown.count(mark)) << mark;
    const auto lines = exported.of(Kind::Line);
    // Labels may move in the export but lines may not: the same ends and pen are required, while
    // extra lines are allowed.
    for (const auto& l : window.of(Kind::Line))
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& e) {
        return e.x1 == l.x1 && e.y1 == l.y1 && e.x2 == l.x2 && e.y2 == l.y2 && e.pen == l.pen;
      }));

    // The water table as a blue line across the plot at its depth.
    const int yWater = static_cast<int>(std::lround(0.1 * kDiagramHeight + 8.5 * 0.8 * kDiagramHeight / m.DP));
    // The row is 30.3 + 8.5·242.4/16 = 159.08, rounded to 159. The axis is blue too, but its
    // segments are vertical and cannot match.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& e) {
      return e.pen == kBlue && e.y1 == yWater && e.y2 == yWater && e.x2 < diagramWidth(which);
    }));
  }
}

TEST(ExportedDiagram, WaterBelowTheBaseIsNotMarked) {
  DesignModel m = analysedDefaults();
  // Set after the analysis, so the loads drawn are still those of the old table; the mark alone
  // would now lie at 40.5 m, below the 16 m base.
  m.Z2 = 40;
  RecordingCanvas c(exportedDiagramWidth(Diagram::Load), kDiagramHeight);
  drawExportedDiagram(m, Diagram::Load, c);
  for (const auto& t : c.of(Kind::Text))
    EXPECT_NE(t.text, "水位");
}

// Water at the base (a water table below the wall is taken there): the base's level keeps its
// minus sign clear of the ▽ drawn on the same line.
TEST(ExportedDiagram, WaterAtTheBaseLeavesTheLevelsReadable) {
  DesignModel m = analysedDefaults();
  // Z2 counts from the ground, not the wall top: 16 - 0.5 = 15.5.
  m.Z2 = m.STORY[4].ZBOT - m.Z1;
  for (Diagram which : {Diagram::Load, Diagram::Moment}) {
    RecordingCanvas c(exportedDiagramWidth(which), kDiagramHeight);
    drawExportedDiagram(m, which, c);
    const int y = static_cast<int>(std::lround(0.1 * kDiagramHeight + m.STORY[4].ZBOT * 0.8 * kDiagramHeight / m.DP));
    const int x = diagramWidth(which);
    int levels = 0;
    for (const TextBox& b : textBoxes(c)) {
      levels += b.text == "-16.000" ? 1 : 0;
      // The ▽ is taken to fill columns x + 2 to x + 11 just right of the plot, and the 8 rows
      // above the level line.
      EXPECT_FALSE(b.x1 < x + 11 && x + 2 < b.x2 && b.y1 < y && y - 8 < b.y2) << b.text << " under the ▽";
    }
    // Both labels read -16.000, so one of them dropped as a duplicate would show here.
    EXPECT_EQ(levels, 2) << "the base and the water";
  }
}
