#include "report/diagrams.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/calc_error.h"
#include "base/textfmt.h"
#include "loads/loads.h"

namespace {

// Coordinates far off the surface are pinned here so the int conversion stays defined; a
// raster clips them anyway.
constexpr double kFarPixel = 1 << 24;

// Below this an end moment (kNm) or a base load (kN/m) is solver round-off, not a scale.
constexpr double kVanishing = 1e-9;

// N(v): nearest integer, exact halves to even (default rounding mode).
int N(double v) {
  if (!std::isfinite(v)) throw CalcError("绘图坐标不是有限数值");
  return static_cast<int>(std::nearbyint(std::clamp(v, -kFarPixel, kFarPixel)));
}

// The reference value sets the scale when it is usable; else the largest ordinate drawn,
// else 1, so a zero base load or zero end moments still give a picture.
double scaleFor(double span, double reference, double largestOrdinate) {
  double r = std::abs(reference);
  if (std::isfinite(r) && r > kVanishing && r > kVanishing * largestOrdinate) return span / reference;
  if (std::isfinite(largestOrdinate) && largestOrdinate > kVanishing) return span / largestOrdinate;
  return span;
}

// fy = 0.8 h / DP; a wall of no height (only possible with heights cancelling out) falls back
// to the sum of the storey heights.
double verticalScale(const DesignModel& m, int height) {
  double span = 0.8 * height;
  double sumH = 0;
  for (int k = 1; k <= m.NSTORY; ++k)
    sumH += std::abs(m.STORY[k].H);
  return scaleFor(span, m.DP, sumH);
}

int storeyCount(const DesignModel& m) { return std::clamp(m.NSTORY, 0, kMaxStoreys); }

void clearSurface(Canvas& c) {
  c.setPenWidth(1);
  c.setPenColor(kBlack);
  c.setBrushColor(kWhite);
  c.setBrushSolid(true);
  c.rectangle(0, 0, c.width(), c.height());
}

void storeyAxes(const DesignModel& m, Canvas& c, int x0, double fy) {
  double top = 0.1 * c.height();
  for (int k = 1; k <= storeyCount(m); ++k) {
    const TSTORY& s = m.STORY[k];
    int yt = N(top + s.ZTOP * fy);
    int yb = N(top + s.ZBOT * fy);
    c.setPenColor(kBlue);
    c.setPenWidth(1);
    c.moveTo(x0, yt);
    c.lineTo(x0, yb);
    c.setPenWidth(1);
    c.setBrushColor(kBlack);
    c.ellipse(x0 - 3, yb - 3, x0 + 3, yb + 3);
    c.ellipse(x0 - 3, yt - 3, x0 + 3, yt + 3);
  }
}

std::string label(double v) { return fixedNumber(v, 2); }

} // namespace

void DRAW_MODEL(const DesignModel& model, Canvas& canvas) {
  const int width = canvas.width();
  const int height = canvas.height();
  clearSurface(canvas);
  canvas.textOut(10, 10, "荷载图(kN/m)");

  const int n = storeyCount(model);
  const double fy = verticalScale(model, height);
  const double qmax = CALC_LOAD(model, model.DP);
  double largestCorner = 0;
  for (int k = 1; k <= n; ++k) {
    const TSTORY& s = model.STORY[k];
    largestCorner = std::max({largestCorner, std::abs(s.P1), std::abs(s.P2)});
    if (s.LTYPE == 3) largestCorner = std::max(largestCorner, std::abs(s.PW));
  }
  const double gx = scaleFor(0.6 * width, qmax, largestCorner);
  const int x0 = N(0.8 * width);

  storeyAxes(model, canvas, x0, fy);
  canvas.setBrushSolid(false);

  for (int k = 1; k <= n; ++k) {
    const TSTORY& s = model.STORY[k];
    canvas.setPenColor(kRed);
    canvas.setPenWidth(1);
    auto X = [&](double p) { return N(0.8 * width - p * gx); };
    auto Y = [&](double f) {
      double d = s.ZTOP + (s.ZBOT - s.ZTOP) * f;
      return N(0.1 * height + d * fy);
    };
    // Ordinate from the profile corner to the axis, with its value at the corner.
    auto ordinate = [&](double p, double f) {
      canvas.moveTo(X(p), Y(f));
      canvas.lineTo(x0, Y(f));
      canvas.textOut(X(p), Y(f), label(p));
    };
    ordinate(s.P1, s.A1);
    ordinate(s.P2, s.A2);
    if (s.LTYPE == 3) {
      ordinate(s.PW, s.AW);
      canvas.moveTo(X(s.P1), Y(s.A1));
      canvas.lineTo(X(s.PW), Y(s.AW));
      canvas.lineTo(X(s.P2), Y(s.A2));
    } else {
      canvas.moveTo(X(s.P1), Y(s.A1));
      canvas.lineTo(X(s.P2), Y(s.A2));
    }
  }
  canvas.setBrushSolid(true);
}

void DRAW_MOMENT(const DesignModel& model, Canvas& canvas) {
  const int width = canvas.width();
  const int height = canvas.height();
  clearSurface(canvas);
  canvas.textOut(10, 10, "弯矩图(kNm)");

  const int n = storeyCount(model);
  const double fy = verticalScale(model, height);
  double mmax = 0;
  double largestSection = 0;
  for (int k = 1; k <= n; ++k) {
    const TSTORY& s = model.STORY[k];
    mmax = std::max(mmax, std::abs(s.M2));
    mmax = std::max(mmax, std::abs(s.M1));
    for (double mx : s.MX)
      largestSection = std::max(largestSection, std::abs(mx));
  }
  const double sx = scaleFor(0.4 * width, mmax, largestSection);
  const int x0 = N(0.5 * width);

  storeyAxes(model, canvas, x0, fy);
  canvas.setBrushSolid(false);

  auto X = [&](double m) { return N(0.5 * width - m * sx); };
  for (int k = 1; k <= n; ++k) {
    const TSTORY& s = model.STORY[k];
    canvas.setPenColor(kRed);
    canvas.setPenWidth(1);

    int y1 = N(0.1 * height + s.ZTOP * fy);
    canvas.moveTo(X(s.M1), y1);
    canvas.lineTo(x0, y1);
    canvas.textOut(X(s.M1), y1, label(s.M1));

    int y2 = N(0.1 * height + s.ZBOT * fy);
    canvas.moveTo(X(s.M2), y2);
    canvas.lineTo(x0, y2);
    canvas.textOut(X(s.M2), y2, label(s.M2));

    auto Y = [&](int j) {
      double d = (s.H / 10) * j + s.ZTOP;
      return N(0.1 * height + d * fy);
    };
    canvas.moveTo(X(s.MX[0]), Y(0));
    for (int j = 1; j <= 10; ++j)
      canvas.lineTo(X(s.MX[j]), Y(j));

    int imax = std::clamp(s.IMAX, 0, 10);
    canvas.textOut(X(s.MX[imax]), Y(imax), label(s.MX[imax]));
  }
  canvas.setBrushSolid(true);
}

int diagramWidth(Diagram which) { return which == Diagram::Load ? kLoadDiagramWidth : kMomentDiagramWidth; }

namespace {

constexpr int kLineHeight = 13; // one text line of the diagram font
constexpr Rgb kLeaderGrey{128, 128, 128};

struct HeldText {
  int x, y;
  std::string text;
  Rgb brush;
  bool solid;
};

// Draws through to `target` on its left `width` pixels, but holds the texts back so they can be
// placed once all of them are known.
class TextHoldingCanvas final : public Canvas {
public:
  TextHoldingCanvas(Canvas& target, int width) : target_(target), width_(width) {}
  int width() const override { return width_; }
  int height() const override { return target_.height(); }
  void setPenColor(Rgb c) override { target_.setPenColor(c); }
  void setPenWidth(int w) override { target_.setPenWidth(w); }
  void setBrushColor(Rgb c) override {
    brush_ = c;
    target_.setBrushColor(c);
  }
  void setBrushSolid(bool solid) override {
    solid_ = solid;
    target_.setBrushSolid(solid);
  }
  void rectangle(int x1, int y1, int x2, int y2) override { target_.rectangle(x1, y1, x2, y2); }
  void ellipse(int x1, int y1, int x2, int y2) override { target_.ellipse(x1, y1, x2, y2); }
  void moveTo(int x, int y) override { target_.moveTo(x, y); }
  void lineTo(int x, int y) override { target_.lineTo(x, y); }
  void textOut(int x, int y, const std::string& utf8) override { held.push_back({x, y, utf8, brush_, solid_}); }

  std::vector<HeldText> held;

private:
  Canvas& target_;
  int width_;
  Rgb brush_ = kWhite;
  bool solid_ = true;
};

struct Box {
  int x1, y1, x2, y2;
  bool overlaps(const Box& o) const { return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2; }
};

// Puts texts inside the columns left..right at the free place nearest to where each asks to
// be, searching down first (a label that meets an earlier one at a floor belongs to the storey
// below), then up; a text with no free place anywhere keeps its own.
class TextPlacer {
public:
  TextPlacer(int left, int right, int height) : left_(left), right_(right), height_(height) {}

  std::pair<int, int> place(int x, int y, const std::string& text) {
    const int w = static_cast<int>(std::ceil(textWidth(text, kDiagramFontPx)));
    auto boxAt = [&](int dy) {
      const int bx = std::clamp(x, left_, std::max(left_, right_ - w));
      const int by = std::clamp(y + dy, 0, std::max(0, height_ - kLineHeight));
      return Box{bx, by, bx + w, by + kLineHeight};
    };
    for (int d = 0; d <= height_; ++d) {
      for (int dy : {d, -d}) {
        const Box b = boxAt(dy);
        if (std::none_of(taken_.begin(), taken_.end(), [&](const Box& t) { return grown(t).overlaps(b); })) {
          taken_.push_back(b);
          return {b.x1, b.y1};
        }
        if (d == 0) break;
      }
    }
    const Box b = boxAt(0);
    taken_.push_back(b);
    return {b.x1, b.y1};
  }

  // A place no text may take, such as the water line.
  void block(const Box& b) { taken_.push_back(b); }

private:
  static Box grown(const Box& b) { return {b.x1 - 1, b.y1 - 1, b.x2 + 1, b.y2 + 1}; }
  int left_, right_, height_;
  std::vector<Box> taken_;
};

// A value placed away from its point gets a grey leader from the point to the text's edge.
void putText(Canvas& c, TextPlacer& placer, const HeldText& t, bool leader = true) {
  const auto [x, y] = placer.place(t.x, t.y, t.text);
  if (leader && std::abs(x - t.x) + std::abs(y - t.y) > 3) {
    const int w = static_cast<int>(std::ceil(textWidth(t.text, kDiagramFontPx)));
    c.setPenColor(kLeaderGrey);
    c.setPenWidth(1);
    c.moveTo(t.x, t.y);
    c.lineTo(std::clamp(t.x, x, x + w), y > t.y ? y : y + kLineHeight);
  }
  c.setBrushColor(t.brush);
  c.setBrushSolid(t.solid);
  c.textOut(x, y, t.text);
}

std::string levelText(double depth) {
  if (std::abs(depth) < 0.0005) return "±0.000";
  return textf("%0.3f", -depth);
}

std::string storeyName(int k) {
  static const char* const kNumber[] = {"", "一", "二", "三", "四"};
  return std::string("地下") + kNumber[std::clamp(k, 0, kMaxStoreys)] + "层";
}

// Returns the row of the water line when one is drawn across the plot.
std::optional<int> drawMarks(const DesignModel& m, Canvas& c, int plotWidth) {
  const int height = c.height();
  const double fy = verticalScale(m, height);
  const auto Y = [&](double depth) { return N(0.1 * height + depth * fy); };
  const int n = storeyCount(m);
  TextPlacer placer(plotWidth + 8, c.width() - 2, height);
  c.setBrushSolid(false);

  // The water's ▽ holds its place first: a level written at the same row moves off it rather
  // than losing its minus sign under it.
  const double zw = waterDepth(m);
  const bool water = n > 0 && std::isfinite(zw) && zw >= m.STORY[1].ZTOP && zw <= m.STORY[n].ZBOT;
  if (water) placer.block({plotWidth, Y(zw) - 8, plotWidth + 12, Y(zw)});

  std::vector<double> floors;
  for (int k = 1; k <= n; ++k)
    floors.push_back(m.STORY[k].ZTOP);
  if (n > 0) floors.push_back(m.STORY[n].ZBOT);
  for (double z : floors) {
    const int y = Y(z);
    c.setPenColor(kBlack);
    c.setPenWidth(1);
    c.moveTo(plotWidth, y);
    c.lineTo(plotWidth + 6, y);
    putText(c, placer, {plotWidth + 8, y - kLineHeight, levelText(z), kWhite, false}, false);
  }

  std::optional<int> waterRow;
  if (water) {
    const int y = Y(zw);
    waterRow = y;
    c.setPenColor(kBlue);
    c.setPenWidth(1);
    for (int x = 2; x < plotWidth - 2; x += 7) {
      c.moveTo(x, y);
      c.lineTo(std::min(x + 4, plotWidth - 2), y);
    }
    c.moveTo(plotWidth, y);
    c.lineTo(plotWidth + 12, y);
    c.moveTo(plotWidth + 2, y - 7); // ▽ on the line
    c.lineTo(plotWidth + 10, y - 7);
    c.lineTo(plotWidth + 6, y - 1);
    c.lineTo(plotWidth + 2, y - 7);
    putText(c, placer, {plotWidth + 14, y - kLineHeight, "水位", kWhite, false}, false);
    putText(c, placer, {plotWidth + 14, y + 1, levelText(zw), kWhite, false}, false);
  }

  for (int k = 1; k <= n; ++k) {
    const TSTORY& s = m.STORY[k];
    putText(c, placer, {plotWidth + 8, Y((s.ZTOP + s.ZBOT) / 2) - kLineHeight / 2, storeyName(k), kWhite, false},
            false);
  }
  c.setBrushSolid(true);
  return waterRow;
}

} // namespace

void drawExportedDiagram(const DesignModel& model, Diagram which, Canvas& canvas) {
  const int plotWidth = diagramWidth(which);
  clearSurface(canvas);
  TextHoldingCanvas plot(canvas, plotWidth);
  if (which == Diagram::Load)
    DRAW_MODEL(model, plot);
  else
    DRAW_MOMENT(model, plot);
  // The marks first: their places are fixed by the levels; the value labels then keep off them
  // only within the plot.
  const std::optional<int> waterRow = drawMarks(model, canvas, plotWidth);
  TextPlacer placer(1, plotWidth - 1, canvas.height());
  if (waterRow) placer.block({0, *waterRow - 1, plotWidth, *waterRow + 2});
  for (std::size_t i = 0; i < plot.held.size(); ++i) {
    const HeldText& t = plot.held[i];
    // The load or moment that two storeys share at a floor is written once.
    const auto first = std::find_if(plot.held.begin(), plot.held.end(),
                                    [&](const HeldText& o) { return o.x == t.x && o.y == t.y && o.text == t.text; });
    if (first - plot.held.begin() == static_cast<std::ptrdiff_t>(i)) putText(canvas, placer, t);
  }
}
