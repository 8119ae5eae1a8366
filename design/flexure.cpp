#include "design/flexure.h"

#include <cmath>
#include <limits>

#include "base/calc_error.h"
#include "base/extended.h"
#include "base/textfmt.h"
#include "design/rebar.h"

namespace {

constexpr const char* kResultLine = "配筋系数 = %0.2f, 配筋 As = %0.0f mm2, ps = %0.2f%%, 配筋 d%d@%d (As = %d mm2)";

// One face: returns false when the section is over-reinforced ("超筋★★★" written).
bool designFace(DesignModel& model, int I, bool outer, ReportLines& lines, FaceFigures& fig) {
  TSTORY& st = model.STORY[I];
  const double h0 = st.T - model.ASC;
  const double M = std::fabs(outer ? st.M2 : st.M3);
  const double K = outer ? st.KOUT : st.KIN;
  auto stage = [I, outer] { return "地下室(" + std::to_string(I) + ")层" + (outer ? "外侧" : "内侧") + "配筋计算"; };

  fig.M = M;
  clearFloatFlags();
  const FlexureFace f = flexureFace(h0, M, K, model.FC, model.FY, model.PMIN);
  checkFloatFlags(stage);
  if (!f.solved) {
    fig.design = FaceFigures::Design::OverReinforced;
    lines.put("超筋★★★");
    return false;
  }
  const double x = f.x;
  const double As = f.As;
  const double xi = f.xi;
  const double rho = static_cast<double>(Ext(As) / 1000 / h0 * 100);
  checkFloatFlags(stage);

  lines.putf(outer ? "外侧弯矩 M = %0.0f kNm, ho = %0.0fmm, x = %0.0f mm, ξ = %0.3f,"
                   : "内侧弯矩 M = %0.0f kNm, ho = %0.0fmm, x = %0.0f mm, ξ = %0.3f,",
             M, h0, x, xi);

  tsb& used = outer ? st.SBOUT : st.SBIN;
  bool shortfall = false;
  if (model.REBAR_MODE == 0) {
    const Ext rounded = roundHalfEven(As);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max())) {
      throw CalcError(stage() + "：所需钢筋面积 " + fixedNumber(As, 0) + " mm2 超出范围");
    }
    const int a = static_cast<int>(rounded);
    getsteelbar(model.REBAR_LIST, a, used);
    // Above the table's largest row the lookup returns that row although it falls short.
    shortfall = used.area < a;
  } else {
    used = outer ? st.SBOUT_M : st.SBIN_M;
    shortfall = used.area < As;
  }
  fig.design = FaceFigures::Design::Done;
  fig.As = As;
  fig.x = x;
  fig.xi = xi;
  fig.barsShort = shortfall;
  if (lines.on()) {
    std::string line = textf(kResultLine, K, As, rho, used.dim, used.spacing, used.area);
    if (shortfall) line += "★★★";
    lines.put(std::move(line));
  }
  return true;
}

} // namespace

FlexureFace flexureFace(double h0, double M, double K, double fc, double fy, double pmin) {
  FlexureFace f;
  // Rectangular section, GB 50010-2010 6.2.10: α1·fc·b·x·(h0 − x/2) = M (6.2.10-1) solved for x,
  // b = 1000 mm. α1 = 1.0 for every grade (GB 50010 6.2.6 lowers it above C50).
  const Ext D = Ext(h0) * h0 - 2 * Ext(M) * 1000000 / (Ext(1.0L) * fc * 1000);
  // No x ≤ h0 carries M. ξ is printed; x ≤ ξb·h0 (6.2.10-3) is left to the engineer.
  if (D < 0) return f;
  f.solved = true;
  f.x = static_cast<double>(Ext(h0) - extSqrt(D));
  double As = static_cast<double>(Ext(1.0L) * fc * 1000 * f.x / fy); // α1·fc·b·x = fy·As (6.2.10-2)
  f.xi = static_cast<double>(Ext(f.x) / h0);
  // Minimum steel after GB 50010 8.5.1: PMIN on b·h0, where the code takes the gross b·h.
  const double AsMin = static_cast<double>(1000 * Ext(h0) * pmin / 100);
  if (As < AsMin) As = AsMin;
  f.As = static_cast<double>(Ext(As) * K); // the minimum is amplified too
  return f;
}

void CALC_MOMENT_REIN(DesignModel& model, int I, ReportLines lines, StoreyFigures* figures) {
  StoreyFigures scratch;
  StoreyFigures& fig = figures != nullptr ? *figures : scratch;
  lines.putf("地下室(%d)层弯矩配筋计算:", I);
  const double h0 = model.STORY.at(static_cast<std::size_t>(I)).T - model.ASC;
  if (!(h0 > 0)) {
    // No effective depth: the formulas would divide by zero or design a negative section.
    lines.putf("有效高度 ho = %0.0f mm ≤ 0 (墙厚不大于 as')，无法配筋★★★", h0);
    fig.outer.design = fig.inner.design = FaceFigures::Design::NoDepth;
    return;
  }
  if (!designFace(model, I, true, lines, fig.outer)) return;
  if (!designFace(model, I, false, lines, fig.inner)) return;
  lines.put("");
}
