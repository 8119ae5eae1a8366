#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/calc_error.h"
#include "design/crack.h"
#include "design_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// T = 400, h0 = 375, c = 15, ft = 1.71, wlim = 0.3.
DesignModel withFaces(double mk2, tsb out, double mk3, tsb in) {
  DesignModel m = designFixture();
  m.STORY[1].MK2 = mk2;
  m.STORY[1].MK3 = mk3;
  m.STORY[1].SBOUT = out;
  m.STORY[1].SBIN = in;
  return m;
}

Lines check(const DesignModel& m) {
  Lines lines;
  CALC_CRACK_WIDTH(m, 1, lines);
  return lines;
}

const tsb d12at150{12, 150, 754};

} // namespace

TEST(CrackWidth, WorkedFiguresAndTheBlockLayout) {
  // ρte = 754/200000 raised to 0.01; σsk = 70e6/(0.87·375·754) = 284.6; ψ = 0.709; wmax = 0.256.
  const DesignModel m = withFaces(70, d12at150, -70, {20, 125, 2513});
  const CrackFace f = crackFace(400, 375, 15, 1.71, 70, d12at150);
  EXPECT_NEAR(f.sigmaSk, 284.56, 0.01);
  EXPECT_NEAR(f.psi, 0.7094, 1e-4);
  EXPECT_NEAR(f.wmax, 0.2562, 1e-4);
  EXPECT_EQ(check(m), (Lines{
                          "地下室(1)层裂缝验算:",
                          "外侧弯矩 Mk = 70.0 kNm, deq = 12 mm, pte = 0.010",
                          "应力 σsk = 285 MPa, 不均匀系数 ψ= 0.709 , 裂缝宽度 wmax = 0.256 mm",
                          "内侧弯矩 Mk = 70.0 kNm, deq = 20 mm, pte = 0.013", // 2513/200000, above the bound
                          "应力 σsk = 85 MPa, 不均匀系数 ψ= 0.200 , 裂缝宽度 wmax = 0.027 mm", // ψ from 0.064
                          "",
                      }));
}

TEST(CrackWidth, PsiBoundsAndTheLimitComparison) {
  // A low stress drives ψ below its bound.
  EXPECT_EQ(crackFace(400, 375, 15, 1.71, 10, d12at150).psi, 0.2);
  // ρte·σsk above 6.5·ft: ψ passes 1.0 uncapped (σsk ≈ 1220 MPa).
  const CrackFace high = crackFace(400, 375, 15, 1.71, 300, d12at150);
  EXPECT_GT(high.psi, 1.0);
  EXPECT_LT(high.psi, 1.1);
  EXPECT_NEAR(high.psi, 1.1 - 0.65 * 1.71 / (0.01 * high.sigmaSk), 1e-12);

  // A width exactly at the limit fails; just above the computed width it passes.
  DesignModel m = withFaces(70, d12at150, 0, d12at150);
  const double w = crackFace(400, 375, 15, 1.71, 70, d12at150).wmax;
  m.WLIM = w;
  EXPECT_EQ(check(m)[2], "应力 σsk = 285 MPa, 不均匀系数 ψ= 0.709 , 裂缝宽度 wmax = 0.256 mm > wlim, 不满足要求★★★");
  m.WLIM = std::nextafter(w, 1.0);
  EXPECT_EQ(check(m)[2], "应力 σsk = 285 MPa, 不均匀系数 ψ= 0.709 , 裂缝宽度 wmax = 0.256 mm");
}

TEST(CrackWidth, NegativeMomentsAreTakenByMagnitude) {
  const Lines pos = check(withFaces(70, d12at150, 30, d12at150));
  Lines neg = check(withFaces(-70, d12at150, -30, d12at150));
  EXPECT_EQ(pos, neg);
}

TEST(CrackWidth, ZeroMomentNoBarsAndNoEffectiveDepthGiveClearLines) {
  // Mk = 0: the limits of the formulas, no division by zero.
  // Zero area (a face never designed): the face is reported, not divided by.
  const Lines l = check(withFaces(0, d12at150, 35, {}));
  EXPECT_EQ(l, (Lines{
                   "地下室(1)层裂缝验算:",
                   "外侧弯矩 Mk = 0.0 kNm, deq = 12 mm, pte = 0.010",
                   "应力 σsk = 0 MPa, 不均匀系数 ψ= 0.200 , 裂缝宽度 wmax = 0.000 mm",
                   "内侧弯矩 Mk = 35.0 kNm, deq = 0 mm, pte = 0.010",
                   "该侧未配钢筋 (As = 0 mm2)，无法验算裂缝★★★",
                   "",
               }));

  DesignModel thin = withFaces(70, d12at150, 35, d12at150);
  thin.STORY[1].T = 20; // h0 = -5
  EXPECT_EQ(check(thin),
            (Lines{"地下室(1)层裂缝验算:", "有效高度 ho = -5 mm ≤ 0 (墙厚不大于 as')，无法验算裂缝★★★", ""}));
}
