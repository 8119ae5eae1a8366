#include "report/diagrams.h"

#include <algorithm>
#include <cmath>

#include "base/calc_error.h"
#include "loads/loads.h"
#include "base/textfmt.h"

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
