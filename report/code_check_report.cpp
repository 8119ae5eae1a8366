#include "report/code_check_report.h"

#include "base/textfmt.h"

namespace {

constexpr const char* kFail = "★★★";

std::string ratio(const std::optional<double>& r, bool ok) {
  std::string s = r ? textf(", 比值 = %0.2f", *r) : std::string();
  return ok ? s : s + kFail;
}

std::string bars(const tsb& b) { return textf("d%d@%d (As = %d mm2)", b.dim, b.spacing, b.area); }

void faceLines(const char* side, const CodeFace& f, const CodeCheck& c, const DesignModel& m,
               std::vector<std::string>& out) {
  const std::string s = side;
  // Flexure: GB 50010 6.2.10 with the minimum of 8.5.1.
  std::string line = s + textf(" 受弯: Md = %0.1f kNm", f.Md);
  if (f.As) {
    line += textf(", x = %0.1f mm, As = %0.0f mm2, As,min = %0.0f mm2, 配筋系数 = %0.2f, 需要 As = %0.0f mm2", *f.x,
                  *f.As, f.AsMin, f.K, *f.AsReq);
  } else {
    line += textf(", As,min = %0.0f mm2, 超过截面受弯承载力(超筋)", f.AsMin);
  }
  if (!f.reached) {
    line += ", 经典计算未配筋(超筋)";
  } else {
    line += ", 实配 " + bars(f.bars);
  }
  out.push_back(line + ratio(f.asRatio, f.flexureOk));

  // Balanced depth: GB 50010 6.2.7.
  if (f.xi) {
    out.push_back(s + textf(" 受压区高度: ξ = %0.3f, ξb = %0.3f", *f.xi, c.materials.xiB) + ratio(f.xiRatio, f.xiOk));
  } else {
    out.push_back(s + textf(" 受压区高度: 超筋, ξb = %0.3f", c.materials.xiB) + kFail);
  }

  // Crack width: GB 50010 7.1.2 under the quasi-permanent moment.
  line = s + textf(" 裂缝: Mq = %0.1f kNm", f.Mq);
  if (!f.reached) {
    out.push_back(line + ", 经典计算未配筋, 无法验算" + kFail);
  } else if (!f.w) {
    out.push_back(line + ", 该侧未配钢筋 (As = 0 mm2), 无法验算" + kFail);
  } else {
    line += textf(", σsq = %0.0f MPa, ρte = %0.3f, ψ = %0.3f, cs = %0.0f mm, deq = %d mm, w = %0.3f mm, wlim = %0.3f mm",
                  *f.sigmaSq, *f.rhoTe, *f.psi, f.cs, f.bars.dim, *f.w, m.WLIM);
    out.push_back(line + ratio(f.wRatio, f.crackOk));
  }
}

} // namespace

std::vector<std::string> codeCheckStoreyLines(const CodeStorey& s, const CodeCheck& c, const DesignModel& m) {
  std::vector<std::string> out;
  const TSTORY& st = m.STORY[static_cast<std::size_t>(s.storey)];
  out.push_back(textf("地下室(%d)层: 墙厚 t = %0.0f mm, ho = %0.0f mm", s.storey, st.T, s.h0));
  if (!(s.h0 > 0)) {
    out.push_back(std::string("有效高度 ho ≤ 0 (墙厚不大于 as')，无法校核") + kFail);
    return out;
  }
  faceLines("外侧", s.outer, c, m, out);
  faceLines("内侧", s.inner, c, m, out);
  out.push_back(textf("受剪: V = %0.1f kN, βh = %0.3f, Vc = %0.1f kN", s.shear.V, s.shear.betaH, *s.shear.Vc) +
                ratio(s.shear.ratio, s.shear.ok));
  return out;
}

// Constants of the notes and differences are formatted too: under a comma locale a line must not
// mix "0,300" with "0.2". Clause numbers ("GB 50010 8.5.1") are names, not numbers.
std::vector<std::string> codeCheckNotes(const CodeCheck& c, const DesignModel& m) {
  std::vector<std::string> out;
  for (const auto& s : c.storeys) {
    if (s.thinWall) {
      out.push_back(textf("注: 地下室(%d)层墙厚 t = %0.0f mm < 250 mm, 防水混凝土结构厚度不宜小于 250 mm "
                          "(GB 50108-2008 4.1.7)",
                          s.storey, m.STORY[static_cast<std::size_t>(s.storey)].T));
    }
  }
  if (c.wideCrackLimit) {
    out.push_back(textf("注: 裂缝宽度限值 wlim = %0.3f mm > %0.1f mm, 防水混凝土结构裂缝宽度不得大于 %0.1f mm "
                        "(GB 50108-2008 4.1.7)",
                        m.WLIM, 0.2, 0.2));
  }
  return out;
}

std::vector<std::string> codeCheckDifferences(const CodeCheck& c, const DesignModel& m) {
  (void)m;
  return {
      textf("1. 荷载分项系数: 经典算法用输入的 γG、γQ; 现行规范 (GB 55001-2021) 取 γG = %0.2f, γQ = %0.2f.",
            c.inputs.gammaG, c.inputs.gammaQ),
      textf("2. 最小配筋: 经典算法取 pmin·b·ho; 现行规范 (GB 50010 8.5.1) 取 max(%0.2f%%, 45ft/fy%%)·b·h, 全截面高度.",
            0.2),
      textf(
          "3. 受压区: 经典算法 α1 恒取 %0.1f 且不限制 ξ; 现行规范 (GB 50010 6.2.6, 6.2.7) C55、C60 的 α1 较小, 且要求 "
          "ξ ≤ ξb.",
          1.0),
      textf("4. 受剪: 经典算法不验算; 现行规范 (GB 50010 6.3.3) 要求不配箍筋的板 V ≤ %0.1f·βh·ft·b·ho.", 0.7),
      textf("5. 裂缝: 经典算法用标准组合弯矩、ft、αcr = %0.1f、Es = 206000 MPa, ψ 不设上限, 保护层取输入值; "
            "现行规范 (GB 50010 7.1.2) 用准永久组合 (活载乘 ψq = %0.2f)、ftk、αcr = %0.1f、钢筋自身的 Es, "
            "ψ ≤ %0.1f, cs 取 20 ~ 65 mm.",
            2.1, c.inputs.psiQ, 1.9, 1.0),
  };
}

std::string codeCheckVerdict(const CodeCheck& c) {
  const int n = c.failures();
  return n == 0 ? std::string("现行规范校核: 全部满足") : textf("现行规范校核: %d 项不满足", n);
}

std::vector<std::string> codeCheckLines(const CodeCheck& c, const DesignModel& m) {
  std::vector<std::string> out;
  out.push_back("现行规范校核");
  out.emplace_back();
  out.push_back(textf("设计组合 γG = %0.2f, γQ = %0.2f; 准永久组合 γG = %0.2f, 活载准永久值系数 ψq = %0.2f",
                      c.inputs.gammaG, c.inputs.gammaQ, 1.0, c.inputs.psiQ));
  out.push_back(textf("混凝土 %s: fc = %0.1f MPa, ft = %0.2f MPa, ftk = %0.2f MPa, α1 = %0.2f", m.CGRADE, m.FC, m.FT,
                      c.materials.ftk, c.materials.alpha1));
  out.push_back(textf("钢筋 %s: fy = %0.0f MPa, Es = %0.0f MPa, ξb = %0.3f", m.SGRADE, m.FY, c.materials.Es,
                      c.materials.xiB));
  out.emplace_back();
  for (const auto& s : c.storeys) {
    for (auto& l : codeCheckStoreyLines(s, c, m))
      out.push_back(std::move(l));
    out.emplace_back();
  }
  for (auto& l : codeCheckNotes(c, m))
    out.push_back(std::move(l));
  out.push_back(codeCheckVerdict(c));
  out.emplace_back();
  out.push_back("与经典算法的差异:");
  for (auto& l : codeCheckDifferences(c, m))
    out.push_back(std::move(l));
  return out;
}
