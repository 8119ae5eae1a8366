#include "design/crack.h"

#include <cmath>

#include "base/calc_error.h"
#include "base/extended.h"
#include "base/textfmt.h"

namespace {

// MPa; the classic method's modulus (GB 50010 Table 4.2.5 gives 2.00e5 for HRB bars).
constexpr double kEs = 206000;

} // namespace

CrackFace crackFace(double T, double h0, double cover, double ft, double Mk, const tsb& bars) {
  CrackFace f;
  f.deq = bars.dim;
  // ρte = As/Ate, Ate = 0.5·b·h for flexure, not below 0.01 (GB 50010 7.1.2-4); the stress below
  // uses h0. deq = d of the one bar size, νi = 1 as for ribbed bars (7.1.2-3; plain bars take 0.7).
  f.rhoTe = static_cast<double>(Ext(bars.area) / (500 * Ext(T)));
  if (f.rhoTe < 0.01) f.rhoTe = 0.01;
  if (bars.area <= 0) return f; // no steel: no stress to speak of; the caller reports the face
  if (Mk == 0) {
    // The limit as Mk -> 0; the formula for ψ would divide by σsk = 0.
    f.sigmaSk = 0;
    f.psi = 0.2;
    f.wmax = 0;
    return f;
  }
  // σs = Mk/(0.87·h0·As) after GB 50010 7.1.4-3, under the characteristic moment where the code
  // takes the quasi-permanent one.
  f.sigmaSk = static_cast<double>(Ext(Mk) * 1000000 / (Ext(0.87L) * h0 * bars.area));
  // ψ after GB 50010 7.1.2-2: the design ft stands where the code takes ftk, and ψ is not capped at
  // 1.0; values up to 1.1 pass through.
  f.psi = static_cast<double>(Ext(1.1L) - Ext(0.65L) * ft / (Ext(f.rhoTe) * f.sigmaSk));
  if (f.psi < 0.2) f.psi = 0.2;
  // wmax = αcr·ψ·σs/Es·(1.9·cs + 0.08·deq/ρte) after GB 50010 7.1.2-1: αcr = 2.1 as in the 2002
  // edition (the 2010 edition has 1.9 for flexure), and cs is the cover as typed, not held to 20..65 mm.
  f.wmax =
      static_cast<double>((Ext(1.9L) * cover + Ext(0.08L) * f.deq / f.rhoTe) * (Ext(2.1L) * f.psi * f.sigmaSk) / kEs);
  return f;
}

void CALC_CRACK_WIDTH(const DesignModel& model, int I, ReportLines lines, StoreyFigures* figures) {
  StoreyFigures scratch;
  StoreyFigures& fig = figures != nullptr ? *figures : scratch;
  const TSTORY& st = model.STORY.at(static_cast<std::size_t>(I));
  lines.putf("地下室(%d)层裂缝验算:", I);
  const double h0 = st.T - model.ASC;
  if (!(h0 > 0)) {
    lines.putf("有效高度 ho = %0.0f mm ≤ 0 (墙厚不大于 as')，无法验算裂缝★★★", h0);
    fig.outer.crack = fig.inner.crack = FaceFigures::Crack::NoDepth;
    lines.put("");
    return;
  }
  for (const bool outer : {true, false}) {
    const double Mk = std::fabs(outer ? st.MK2 : st.MK3);
    const tsb& bars = outer ? st.SBOUT : st.SBIN;
    auto stage = [I, outer] { return "地下室(" + std::to_string(I) + ")层" + (outer ? "外侧" : "内侧") + "裂缝验算"; };
    const CrackFace f = guardedStage(stage, [&] { return crackFace(st.T, h0, model.COVER, model.FT, Mk, bars); });
    lines.putf(outer ? "外侧弯矩 Mk = %0.1f kNm, deq = %0.0f mm, pte = %0.3f"
                     : "内侧弯矩 Mk = %0.1f kNm, deq = %0.0f mm, pte = %0.3f",
               Mk, f.deq, f.rhoTe);
    FaceFigures& face = outer ? fig.outer : fig.inner;
    face.Mk = Mk;
    if (bars.area <= 0) {
      face.crack = FaceFigures::Crack::NoBars;
      // A face never designed (or typed as d0@0) has no steel to carry the tension.
      lines.put("该侧未配钢筋 (As = 0 mm2)，无法验算裂缝★★★");
      continue;
    }
    face.crack = FaceFigures::Crack::Done;
    face.wmax = f.wmax;
    face.crackFails = !(f.wmax < model.WLIM);
    if (lines.on()) {
      std::string line =
          textf("应力 σsk = %0.0f MPa, 不均匀系数 ψ= %0.3f , 裂缝宽度 wmax = %0.3f mm", f.sigmaSk, f.psi, f.wmax);
      if (face.crackFails) line += " > wlim, 不满足要求★★★";
      lines.put(std::move(line));
    }
  }
  lines.put("");
}
