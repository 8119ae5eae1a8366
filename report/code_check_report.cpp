/*
 * Formats the results of a finished code check as Chinese UTF-8 text lines. codeCheckLines builds
 * the full report from the inputs, one block per storey and a shared conclusion; codeCheckTail
 * gives that conclusion after a short explanation, for sheets that show the storeys as tables. The
 * check and the model must describe the same wall, because storey numbers from the check index the
 * model's STORY directly. A failed item carries the kFail mark in its line.
 */
#include "report/code_check_report.h"

#include "base/textfmt.h"

namespace {

// placeTable searches cells for these same characters to print them red, through a literal of its
// own, so a change here has to be made there too.
constexpr const char* kFail = "★★★";

// The mark follows `ok` alone, not the number: a failed check without a ratio yields just the
// mark, and a ratio of 1.07 with ok false yields ", 比值 = 1.07★★★".
std::string ratio(const std::optional<double>& r, bool ok) {
  std::string s = r ? textf(", 比值 = %0.2f", *r) : std::string();
  return ok ? s : s + kFail;
}

std::string bars(const tsb& b) { return textf("d%d@%d (As = %d mm2)", b.dim, b.spacing, b.area); }

// a and b are fractions of the storey height counted from its top. With ZTOP = 4, H = 3, a = 0 and
// b = 0.5 the segment reads z = 4.000~5.500 m. No segments at all gives "无" without a unit.
std::string loadText(const std::vector<LoadSegment>& loads, const TSTORY& st) {
  if (loads.empty()) return "无";
  std::string s;
  for (const LoadSegment& g : loads) {
    if (!s.empty()) s += "; ";
    s += textf("z = %0.3f~%0.3f m: %0.2f~%0.2f", st.ZTOP + g.a * st.H, st.ZTOP + g.b * st.H, g.p1, g.p2);
  }
  return s + " kN/m2";
}

// Appends the lines of one face. A face with no effective depth, or one never in tension, ends
// after two lines; otherwise there are four: geometry, flexure, compression depth and crack width.
void faceLines(const char* side, const CodeFace& f, const CodeCheck& c, const TSTORY& st,
               std::vector<std::string>& out) {
  const std::string s = side;
  out.push_back(s + textf(" 几何: c = %0.0f mm (最小 %0.0f mm, GB 50010 8.2.1)", f.c, f.cMin) +
                (f.coverOk ? "" : kFail) +
                textf(", a = c + dh + d/2 = %0.1f mm, ho = %0.1f mm, cs = %0.0f mm", f.a, f.h0, f.cs));
  // Written as a negation so that a NaN depth also ends here rather than reaching the lines below.
  if (!(f.h0 > 0)) {
    out.push_back(s + " 有效高度 ho ≤ 0, 无法校核" + kFail);
    return;
  }
  if (!f.tension) {
    // Never in tension: only the distribution minimum of its vertical bars.
    std::string line =
        s + textf(" 无受拉: 竖向筋不少于 %0.2f%%·b·t = %0.0f mm2, d ≥ %d mm, s ≤ %d mm", 0.10, f.distMin, 8, 300);
    // The bars are printed only when the classic calculation reached this face; otherwise the text
    // says that it gave none.
    line += f.reached ? ", 实配 " + bars(f.bars) : std::string(", 经典计算未配筋");
    out.push_back(line + (f.distOk ? "" : kFail));
    return;
  }
  // Flexure: GB 50010 6.2.10 with the minimum of 8.5.1.
  std::string line = s + textf(" 受弯: Md = %0.1f kNm (%s)", f.Md, codeSectionName(f.section, st.H));
  // As stands for the whole group: x and AsReq are dereferenced on its word, so whoever fills a
  // CodeFace must set all three together. Without As the line reports that the section's flexural
  // capacity is exceeded.
  if (f.As) {
    line += textf(", x = %0.1f mm, As = %0.0f mm2, As,min = %0.0f mm2, 配筋系数 = %0.2f, 需要 As = %0.0f mm2", *f.x,
                  *f.As, f.AsMin, f.K, *f.AsReq);
  } else {
    line += textf(", As,min = %0.0f mm2, 超过截面受弯承载力(超筋)", f.AsMin);
  }
  line += f.reached ? ", 实配 " + bars(f.bars) : std::string(", 经典计算未配筋(超筋)");
  out.push_back(line + ratio(f.asRatio, f.flexureOk));

  // Balanced depth: GB 50010 6.2.7.
  if (f.xi) {
    // An empty ξ is reported as over-reinforced and marked as failed without consulting xiOk.
    out.push_back(s + textf(" 受压区高度: ξ = %0.3f, ξb = %0.3f", *f.xi, c.materials.xiB) + ratio(f.xiRatio, f.xiOk));
  } else {
    out.push_back(s + textf(" 受压区高度: 超筋, ξb = %0.3f", c.materials.xiB) + kFail);
  }

  // Crack width: GB 50010 7.1.2 under the quasi-permanent moment.
  line = s + textf(" 裂缝: Mq = %0.1f kNm", f.Mq);
  // A negative section means there is none to name, so the bracket is dropped instead of showing
  // the dash codeSectionName would return.
  if (f.sectionQ >= 0) line += textf(" (%s)", codeSectionName(f.sectionQ, st.H));
  // The order separates two reasons for a missing crack width: no reinforcement from the classic
  // calculation, then no steel on this face. Both count as failed whatever crackOk says. In the
  // last branch w also vouches for sigmaSq, rhoTe and psi.
  if (!f.reached) {
    out.push_back(line + ", 经典计算未配筋, 无法验算" + kFail);
  } else if (!f.w) {
    out.push_back(line + ", 该侧未配钢筋 (As = 0 mm2), 无法验算" + kFail);
  } else {
    line += textf(", σsq = %0.0f MPa, ρte = %0.3f, ψ = %0.3f, cs = %0.0f mm, deq = d/ν = %0.1f mm, w = %0.3f mm, "
                  "wlim = %0.3f mm",
                  *f.sigmaSq, *f.rhoTe, *f.psi, f.cs, f.deq, *f.w, f.wLim);
    out.push_back(line + ratio(f.wRatio, f.crackOk));
  }
}

} // namespace

// Sections divide the storey into ten parts from the top: 0 is the top, 10 the bottom, and section
// 3 of a 3.6 m storey lies at 3 × 3.6 / 10 = 1.08 m. Negative means no section.
std::string codeSectionName(int section, double H) {
  if (section == 0) return "顶部";
  if (section == 10) return "底部";
  if (section < 0) return "—";
  return textf("跨中 x = %0.2f m", section * H / 10);
}

// The number of lines varies with the state of each face and with vChecked, so callers cannot pick
// a line by its position in the block.
std::vector<std::string> codeCheckStoreyLines(const CodeStorey& s, const CodeCheck& c, const DesignModel& m) {
  std::vector<std::string> out;
  const TSTORY& st = m.STORY[static_cast<std::size_t>(s.storey)];
  out.push_back(textf("地下室(%d)层: 墙厚 t = %0.0f mm, 层高 h = %0.3f m", s.storey, st.T, st.H));
  out.push_back("设计荷载: " + loadText(s.loadsDesign, st));
  out.push_back("准永久荷载: " + loadText(s.loadsQuasi, st));
  faceLines("外侧", s.outer, c, st, out);
  faceLines("内侧", s.inner, c, st, out);
  // An empty Vc is put down to a non-positive effective depth and always marked as failed.
  if (s.shear.Vc) {
    out.push_back(textf("受剪: V = %0.1f kN, ho = %0.1f mm (两侧较小者), βh = %0.3f, Vc = %0.1f kN", s.shear.V,
                        s.shear.h0, s.shear.betaH, *s.shear.Vc) +
                  ratio(s.shear.ratio, s.shear.ok));
  } else {
    out.push_back(std::string("受剪: 有效高度 ho ≤ 0, 无法验算") + kFail);
  }
  const CodeDistribution& d = s.dist;
  // The tall-building flag only selects the clause cited here; the limits printed come from the
  // distribution result.
  out.push_back(textf("水平分布筋: d%d@%d 两侧合计 ρ = %0.3f%% ≥ %0.2f%%, d ≥ %d mm, s ≤ %d mm (%s)",
                      c.inputs.hBars.dim, c.inputs.hBars.spacing, d.rhoH, d.rhoHMin, 8, d.sMaxH,
                      c.inputs.tall ? "JGJ 3-2010 12.2.5" : "GB 50010 9.4.4") +
                (d.hOk ? "" : kFail));
  if (d.vChecked) {
    out.push_back(
        textf("竖向分布筋: 两侧合计 ρ = %0.3f%% ≥ %0.2f%%, s ≤ %d mm (JGJ 3-2010 12.2.5)", d.rhoV, d.rhoVMin, d.sMaxV) +
        (d.vOk ? "" : kFail));
  }
  return out;
}

// Constants of the notes and differences are formatted too: under a comma locale a line must not
// mix "0,300" with "0.2". Clause numbers ("GB 50010 8.5.1") are names, not numbers.
std::vector<std::string> codeCheckNotes(const CodeCheck& c, const DesignModel& m) {
  // The impermeability note is unconditional, so the result is never empty; the others depend on
  // flags already set in the check.
  std::vector<std::string> out;
  for (const auto& s : c.storeys) {
    if (s.thinWall) {
      out.push_back(textf("注: 地下室(%d)层墙厚 t = %0.0f mm < 250 mm, 防水混凝土结构厚度不应小于 250 mm "
                          "(GB 50108-2008 4.1.7)",
                          s.storey, m.STORY[static_cast<std::size_t>(s.storey)].T));
    }
  }
  out.push_back(textf("注: 埋置深度 %0.2f m, 防水混凝土设计抗渗等级不应小于 %s (GB 50108-2008 4.1.4)", c.buriedDepth,
                      c.impermeability));
  if (c.wideCrackLimit) {
    out.push_back(textf("注: 迎土面裂缝宽度限值 wlim = %0.3f mm > %0.1f mm, 防水混凝土结构裂缝宽度不得大于 %0.1f mm "
                        "(GB 50108-2008 4.1.7)",
                        c.inputs.wlimOut, 0.2, 0.2));
  }
  if (c.lightSurcharge) {
    out.push_back(textf("注: 地面活载 PL = %0.1f kPa < %0.0f kPa, 地下室外侧地面荷载一般不小于 %0.0f kPa (GB 50009)",
                        m.PL, 10.0, 10.0));
  }
  return out;
}

// Ten differences are always listed, and the eleventh only when asBelowA is positive. Entries
// passed through textf need "%%" for a percent sign and arguments in the order of their
// placeholders, while the plain strings (3 and 4) are taken literally. Classic values come from
// the model, current-code values from the check's inputs.
std::vector<std::string> codeCheckDifferences(const CodeCheck& c, const DesignModel& m) {
  std::vector<std::string> out{
      textf("1. 荷载分项系数: 经典算法用输入的 γG、γQ; 现行规范 (GB 55001-2021) 取 γG = %0.2f, γQ = %0.2f, "
            "并乘结构重要性系数 γ0 = %0.2f (GB 50010 3.3.2, 作用于 Md 与 V).",
            c.inputs.gammaG, c.inputs.gammaQ, c.inputs.gamma0),
      textf(
          "2. 土压力: 经典算法用主动土压力系数 Ka = %0.2f; 侧墙受楼板约束不能产生主动位移, 校核取静止土压力 K0 = %0.2f "
          "(K0 = 1 − sin φ′, φ′ = 30° 时为 %0.1f), 用于土压力和地面荷载; 设计水位埋深 %0.3f m.",
          m.KA, c.inputs.K0, 0.5, c.waterDepth),
      "3. 荷载形状: 经典算法在全埋式墙体中用一条直线连接层顶与层底的荷载; 校核在地面或水位落在层内处折断, "
      "按真实的分段线性荷载计算.",
      "4. 控制截面: 经典算法外侧按层底弯矩 M2、内侧按跨中弯矩 M3 配筋, 不计符号; 校核在每层 11 个截面上取使外侧受拉"
      "与使内侧受拉的最大弯矩, 并注明控制截面; 从不受拉的一侧只验算分布钢筋.",
      textf("5. 有效高度: 经典算法 ho = t − as' (as' = %0.0f mm), 不计钢筋; 校核按保护层与钢筋取 a = c + dh + d/2, "
            "水平筋在竖向筋外侧, 裂缝验算的 cs = c + dh.",
            m.ASC),
      textf("6. 最小配筋: 经典算法取 pmin·b·ho; 现行规范 (GB 50010 8.5.1) 取 max(%0.2f%%, 45ft/fy%%)·b·h, 全截面高度.",
            0.2),
      textf(
          "7. 受压区: 经典算法 α1 恒取 %0.1f 且不限制 ξ; 现行规范 (GB 50010 6.2.6, 6.2.7) C55、C60 的 α1 较小, 且要求 "
          "ξ ≤ ξb.",
          1.0),
      textf(
          "8. 受剪: 经典算法不验算; 现行规范 (GB 50010 6.3.3) 要求不配箍筋的板 V ≤ %0.1f·βh·ft·b·ho, ho 取两侧较小者.",
          0.7),
      textf("9. 裂缝: 经典算法用标准组合弯矩、ft、αcr = %0.1f、Es = 206000 MPa, ψ 不设上限, deq = d, 两侧同一限值 "
            "%0.3f mm; "
            "现行规范 (GB 50010 7.1.2) 用准永久组合 (活载乘 ψq = %0.2f)、ftk、αcr = %0.1f、钢筋自身的 Es, ψ ≤ %0.1f, "
            "cs 取 20 ~ 65 mm, deq = d/ν (光圆钢筋 ν = %0.1f), 迎土面 wlim = %0.3f mm, 背土面 wlim = %0.3f mm.",
            2.1, m.WLIM, c.inputs.psiQ, 1.9, 1.0, 0.7, c.inputs.wlimOut, c.inputs.wlimIn),
      textf("10. 分布钢筋与保护层: 经典算法不验算; 校核要求水平分布筋两侧合计配筋率不小于 %0.2f%% (GB 50010 9.4.4)%s, "
            "保护层不小于 GB 50010 8.2.1 的最小值.",
            c.inputs.tall ? 0.30 : 0.20,
            c.inputs.tall ? textf(", 高层建筑竖向与水平分布筋间距不大于 %d mm (JGJ 3-2010 12.2.5)", 150)
                          : std::string()),
  };
  if (c.asBelowA > 0) {
    out.push_back(
        textf("11. 经典算法的 as' = %0.0f mm 小于按保护层与钢筋算得的 a (最多差 %0.1f mm): 经典算法高估了有效高度 ho.",
              m.ASC, c.asBelowA));
  }
  return out;
}

std::string codeCheckVerdict(const CodeCheck& c) {
  const int n = c.failures();
  return n == 0 ? std::string("现行规范校核: 全部满足") : textf("现行规范校核: %d 项不满足", n);
}

namespace {

// The notes, the verdict and the differences from the classic method: how every form of the
// check ends.
void appendConclusion(std::vector<std::string>& out, const CodeCheck& c, const DesignModel& m) {
  // The returned vector lives until the loop ends, so its strings can be moved out.
  for (auto& l : codeCheckNotes(c, m))
    out.push_back(std::move(l));
  out.push_back(codeCheckVerdict(c));
  out.emplace_back();
  out.emplace_back("与经典算法的差异:");
  for (auto& l : codeCheckDifferences(c, m))
    out.push_back(std::move(l));
}

} // namespace

// Opens with how steel ratios and cover are measured, which the tables leave unsaid, then adds the
// shared conclusion.
std::vector<std::string> codeCheckTail(const CodeCheck& c, const DesignModel& m) {
  std::vector<std::string> tail{
      "分布钢筋配筋率按两侧 (两层) 钢筋合计除以 b·t 计算; 保护层从混凝土表面算至最外层的水平分布筋."};
  appendConclusion(tail, c, m);
  return tail;
}

// A blank line closes each storey block, so the conclusion starts separated from the last one.
std::vector<std::string> codeCheckLines(const CodeCheck& c, const DesignModel& m) {
  std::vector<std::string> out;
  out.push_back("现行规范校核");
  out.emplace_back();
  for (auto& l : codeCheckInputLines(c, m))
    out.push_back(std::move(l));
  out.emplace_back();
  for (const auto& s : c.storeys) {
    for (auto& l : codeCheckStoreyLines(s, c, m))
      out.push_back(std::move(l));
    out.emplace_back();
  }
  appendConclusion(out, c, m);
  return out;
}

// The γG of the quasi-permanent combination is a fixed 1.0, not an input. When no inner cover was
// entered, the line shows the minimum cover for the concrete grade instead of leaving a gap.
std::vector<std::string> codeCheckInputLines(const CodeCheck& c, const DesignModel& m) {
  const CodeCheckInputs& in = c.inputs;
  return {
      textf("设计组合 γG = %0.2f, γQ = %0.2f, γ0 = %0.2f; 准永久组合 γG = %0.2f, 活载准永久值系数 ψq = %0.2f",
            in.gammaG, in.gammaQ, in.gamma0, 1.0, in.psiQ),
      textf("土压力系数 K0 = %0.2f (K0 = 1 − sin φ′, φ′ = 30°), 用于土压力与地面荷载; 设计水位埋深 %0.3f m (地面以下)",
            in.K0, c.waterDepth),
      textf("混凝土 %s: fc = %0.1f MPa, ft = %0.2f MPa, ftk = %0.2f MPa, α1 = %0.2f", m.CGRADE, m.FC, m.FT,
            c.materials.ftk, c.materials.alpha1),
      textf("钢筋 %s: fy = %0.0f MPa, Es = %0.0f MPa, ξb = %0.3f, ν = %0.1f", m.SGRADE, m.FY, c.materials.Es,
            c.materials.xiB, c.materials.nu),
      textf("保护层 (至水平筋外缘): 迎土面 %0.0f mm, 背土面 %0.0f mm; 水平分布筋 d%d@%d, 位于竖向筋外侧; 裂缝宽度限值 "
            "迎土面 "
            "%0.3f mm, 背土面 %0.3f mm%s",
            in.coverOut, in.coverIn.value_or(minimumCover(c.materials.grade, false)), in.hBars.dim, in.hBars.spacing,
            in.wlimOut, in.wlimIn, in.tall ? "; 高层建筑 (JGJ 3-2010 12.2.5)" : ""),
  };
}
