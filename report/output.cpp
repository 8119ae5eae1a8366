/*
 * Produces the wall's calculation report as five numbered sections and, in automatic bar mode, the
 * eight bar texts. The first three sections print values the model already holds; the flexure and
 * crack sections hand each storey, the line sink and that storey's figures slot to the design
 * routines. Bar texts are read from the storey records last, after both design passes have run.
 */
#include "report/output.h"

#include "base/calc_error.h"
#include "base/textfmt.h"
#include "design/crack.h"
#include "design/flexure.h"
#include "design/moment.h"

namespace {

// An unknown code throws rather than printing a blank; `k` serves only the message.
const char* topFixText(const TSTORY& s, int k) {
  switch (s.TOPFIX) {
  case 0:
    return "铰接";
  case 1:
    return "刚接";
  case 2:
    return "自由";
  default:
    throw CalcError("地下室(" + std::to_string(k) + ")层层顶约束代码 " + std::to_string(s.TOPFIX) + " 无效");
  }
}

// Shared by the design and characteristic moment blocks, so a change here alters both; takes an
// int, then three doubles.
constexpr const char* kMomentLine = "地下室(%d)层: 顶部M1 = %0.1f kNm, 底部M2 = %0.1f kNm, 正弯矩M3 = %0.1f kNm";

} // namespace

bool OUTPUT(DesignModel& model, const ReportWindowState& window, ReportLines lines, BarTexts& bars,
            DesignFigures* figures) {
  // Slots are indexed by storey number, so slot 0 stays unused; null is passed on when no figures
  // are wanted.
  auto figuresOf = [figures](int k) { return figures != nullptr ? &(*figures)[static_cast<std::size_t>(k)] : nullptr; };
  if (figures != nullptr) *figures = DesignFigures{};
  lines.clear();
  // Checked before any STORY[k] is read, but after the lines and figures were reset.
  checkStoreyCount(model);
  const int n = model.NSTORY;
  auto put = [&lines](const char* s) { lines.put(s); };

  put("地下室侧壁计算：");
  put("");
  put("(1) 基本信息: ");
  // An index other than 0 or 1 writes no type line.
  if (window.wallTypeIndex == 0) put("地下室侧壁计算类型：出地面地下室");
  if (window.wallTypeIndex == 1) put("地下室侧壁计算类型：全埋式地下室");
  lines.putf("混凝土等级 = %s, Ec = %0.0f MPa, fc = %0.1f MPa, ft = %0.2f MPa", model.CGRADE, model.EC, model.FC,
             model.FT);
  lines.putf("钢筋采用 %s, fy = %0.0f MPa ", model.SGRADE, model.FY);
  lines.putf("室内外高差 z1 = %0.3f m, 地下水埋深 z2 = %0.3f m", model.Z1, model.Z2);
  lines.putf("填土重度 γ = %0.1f kN/m3, 地下水重度 γw = %0.1f kN/m3", model.GAMMA, model.GAMMAW);
  lines.putf("土浮重度 γ' = %0.1f kN/m3", model.GAMMA1);
  lines.putf("土压力系数 Ka = %0.3f", model.KA);
  lines.putf("地面附加恒载g = %0.1f kN/m3, 地面活载q = %0.1f kN/m3", model.PD, model.PL);
  lines.putf("地下室层数 n = %d, 总埋深 dp = %0.3f m", n, model.DP);
  lines.putf("最底层约束条件 = %S", window.baseFixText);
  for (int k = 1; k <= n; ++k) {
    const TSTORY& s = model.STORY[k];
    lines.putf("地下室(%d)层: 层高 h = %0.3f m, 墙厚 t = %0.0f mm, 层顶约束: %s", k, s.H, s.T, topFixText(s, k));
  }
  put("");
  put("(2) 荷载计算(设计值): ");
  for (int k = 1; k <= n; ++k) {
    lines.putf("地下室(%d)层: 顶部荷载p1 = %0.1f kN/m, 底部荷载p2 = %0.1f kN/m", k, model.STORY[k].P1,
               model.STORY[k].P2);
  }
  put("");
  put("(3) 弯矩计算");
  put("计算配筋，采用弯矩计算的设计值组合: ");
  for (int k = 1; k <= n; ++k) {
    const TSTORY& s = model.STORY[k];
    lines.putf(kMomentLine, k, s.M1, s.M2, s.M3);
  }
  put("计算裂缝，采用弯矩计算的标准值组合: ");
  for (int k = 1; k <= n; ++k) {
    const TSTORY& s = model.STORY[k];
    lines.putf(kMomentLine, k, s.MK1, s.MK2, s.MK3);
  }
  put("(4)  配筋计算");
  put("");
  // Separate loops keep all flexure blocks under (4) and all crack blocks under (5).
  for (int k = 1; k <= n; ++k)
    CALC_MOMENT_REIN(model, k, lines, figuresOf(k));
  put("(5)  裂缝验算");
  put("");
  for (int k = 1; k <= n; ++k)
    CALC_CRACK_WIDTH(model, k, lines, figuresOf(k));

  // In other modes `bars` is left untouched, though the report is complete.
  if (model.REBAR_MODE != 0) return false;
  // Write-back order: outer face of storeys 1..4, then inner face of storeys 1..4; storeys
  // beyond NSTORY give what their records still hold.
  for (int k = 1; k <= kMaxStoreys; ++k) {
    const TSTORY& s = model.STORY[k];
    // Storey 1 fills slots 0 and 4, storey 4 slots 3 and 7.
    bars[static_cast<std::size_t>(k - 1)] = barText(s.SBOUT);
    bars[static_cast<std::size_t>(k + 3)] = barText(s.SBIN);
  }
  return true;
}
