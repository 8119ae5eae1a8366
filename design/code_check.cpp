#include "design/code_check.h"

#include <algorithm>
#include <cmath>

#include "base/calc_error.h"
#include "base/extended.h"
#include "base/numfmt.h"
#include "base/textfile.h"

namespace {

struct ConcreteCode {
  const char* name;
  double ftk; // MPa, GB 50010 table 4.1.3-2
  double alpha1, beta1, epsCu;
};
constexpr ConcreteCode kConcrete[] = {
    {"C20", 1.54, 1.0, 0.8, 0.0033},    {"C25", 1.78, 1.0, 0.8, 0.0033},    {"C30", 2.01, 1.0, 0.8, 0.0033},
    {"C35", 2.20, 1.0, 0.8, 0.0033},    {"C40", 2.39, 1.0, 0.8, 0.0033},    {"C45", 2.51, 1.0, 0.8, 0.0033},
    {"C50", 2.64, 1.0, 0.8, 0.0033},    {"C55", 2.74, 0.99, 0.79, 0.00325}, {"C60", 2.85, 0.98, 0.78, 0.0032},
};

struct SteelCode {
  const char* name;
  double Es; // MPa, GB 50010 table 4.2.5
};
constexpr SteelCode kSteel[] = {{"HPB300", 2.1e5}, {"HRB335", 2.0e5}, {"HRB400", 2.0e5}, {"HRB500", 2.0e5}};

void flexure(const DesignModel& m, const CodeMaterials& mat, double T, double h0, CodeFace& f) {
  // α1·fc·b·x·(h0 − x/2) = Md, b = 1000 mm.
  const Ext D = Ext(h0) * h0 - 2 * Ext(f.Md) * 1000000 / (Ext(mat.alpha1) * m.FC * 1000);
  // GB 50010 8.5.1: max(0.20 %, 45 ft/fy %) of the whole section b·h.
  const double pmin = std::max(0.20, static_cast<double>(45 * Ext(m.FT) / m.FY));
  f.AsMin = static_cast<double>(Ext(pmin) / 100 * 1000 * T);
  if (D < 0) return; // over-reinforced: fails flexure and ξ ≤ ξb plainly
  const double x = static_cast<double>(Ext(h0) - extSqrt(D));
  f.x = x;
  f.xi = static_cast<double>(Ext(x) / h0);
  f.As = static_cast<double>(Ext(mat.alpha1) * m.FC * 1000 * x / m.FY);
  f.AsReq = static_cast<double>(Ext(std::max(*f.As, f.AsMin)) * f.K);
  f.xiRatio = *f.xi / mat.xiB;
  f.xiOk = *f.xi <= mat.xiB;
  if (f.reached && f.bars.area > 0) {
    f.asRatio = *f.AsReq / f.bars.area;
    f.flexureOk = f.bars.area >= *f.AsReq;
  }
}

// GB 50010 7.1.2, αcr = 1.9 for a member in bending.
void crack(const DesignModel& m, const CodeMaterials& mat, double T, double h0, CodeFace& f) {
  f.cs = std::clamp(m.COVER, 20.0, 65.0);
  if (!f.reached || f.bars.area <= 0) return;
  const Ext As = f.bars.area;
  f.rhoTe = std::max(0.01, static_cast<double>(As / (500 * Ext(T))));
  if (f.Mq == 0) {
    // The limit as Mq -> 0; ψ would divide by σsq = 0.
    f.sigmaSq = 0;
    f.psi = 0.2;
    f.w = 0;
  } else {
    f.sigmaSq = static_cast<double>(Ext(f.Mq) * 1000000 / (Ext(0.87L) * h0 * As));
    const double psi = static_cast<double>(Ext(1.1L) - Ext(0.65L) * mat.ftk / (Ext(*f.rhoTe) * *f.sigmaSq));
    f.psi = std::clamp(psi, 0.2, 1.0);
    const Ext deq = f.bars.dim;
    f.w = static_cast<double>(Ext(1.9L) * *f.psi * *f.sigmaSq / mat.Es *
                              (Ext(1.9L) * f.cs + Ext(0.08L) * deq / *f.rhoTe));
  }
  if (m.WLIM > 0) f.wRatio = *f.w / m.WLIM;
  f.crackOk = *f.w < m.WLIM;
}

void shear(const DesignModel& m, double h0, CodeShear& s) {
  s.h0 = h0;
  if (!(h0 > 0)) return;
  // GB 50010 6.3.3: βh = (800/h0)^¼ with h0 taken within [800, 2000].
  const double h0b = std::clamp(h0, 800.0, 2000.0);
  // The fourth root as two square roots: those are correctly rounded on every target, powl is not
  // (the x87 library's differs in the last bits from a correctly rounded one).
  s.betaH = static_cast<double>(extSqrt(extSqrt(Ext(800.0L) / h0b)));
  s.Vc = static_cast<double>(Ext(0.7L) * s.betaH * m.FT * 1000 * h0 / 1000);
  s.ratio = s.V / *s.Vc;
  s.ok = s.V <= *s.Vc;
}

} // namespace

CodeMaterials codeMaterials(const std::string& cgrade, const std::string& sgrade, double fy) {
  CodeMaterials mat;
  const ConcreteCode* c = nullptr;
  for (const auto& g : kConcrete)
    if (cgrade == g.name) c = &g;
  if (c == nullptr) throw CalcError("现行规范校核：未知的混凝土等级 " + cgrade);
  const SteelCode* s = nullptr;
  for (const auto& g : kSteel)
    if (sgrade == g.name) s = &g;
  if (s == nullptr) throw CalcError("现行规范校核：未知的钢筋等级 " + sgrade);
  mat.alpha1 = c->alpha1;
  mat.beta1 = c->beta1;
  mat.epsCu = c->epsCu;
  mat.ftk = c->ftk;
  mat.Es = s->Es;
  // GB 50010 6.2.7
  mat.xiB = static_cast<double>(Ext(mat.beta1) / (1 + Ext(fy) / (Ext(mat.Es) * mat.epsCu)));
  return mat;
}

std::optional<double> CodeFace::governingRatio() const {
  std::optional<double> g;
  for (const auto& r : {asRatio, xiRatio, wRatio})
    if (r && (!g || *r > *g)) g = r;
  return g;
}

int CodeCheck::failures() const {
  int n = 0;
  for (const auto& s : storeys) {
    for (const CodeFace* f : {&s.outer, &s.inner})
      n += !f->flexureOk + !f->xiOk + !f->crackOk;
    n += !s.shear.ok;
  }
  return n;
}

CodeCheck checkCurrentCode(const DesignModel& m, const DesignFigures& figures, const PassResults& design,
                           const PassResults& quasi, const CodeCheckInputs& inputs) {
  CodeCheck c;
  c.inputs = inputs;
  c.materials = codeMaterials(m.CGRADE, m.SGRADE, m.FY);
  c.wideCrackLimit = m.WLIM > 0.2;
  return guardedStage("现行规范校核", [&] {
    for (int k = 1; k <= m.NSTORY; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const TSTORY& st = m.STORY[i];
      CodeStorey s;
      s.storey = k;
      s.h0 = st.T - m.ASC;
      s.thinWall = st.T < 250;
      for (const bool outer : {true, false}) {
        CodeFace& f = outer ? s.outer : s.inner;
        const FaceFigures& classic = outer ? figures[i].outer : figures[i].inner;
        f.reached = classic.design == FaceFigures::Design::Done;
        if (f.reached) f.bars = outer ? st.SBOUT : st.SBIN;
        f.K = outer ? st.KOUT : st.KIN;
        f.Md = std::fabs(outer ? design[i].M2 : design[i].M3);
        f.Mq = std::fabs(outer ? quasi[i].M2 : quasi[i].M3);
        if (s.h0 > 0) {
          flexure(m, c.materials, st.T, s.h0, f);
          crack(m, c.materials, st.T, s.h0, f);
        }
        f.ok = f.reached && f.flexureOk && f.xiOk && f.crackOk;
      }
      s.shear.V = design[i].V;
      shear(m, s.h0, s.shear);
      c.storeys.push_back(s);
    }
    return c;
  });
}

PassResults passResults(const DesignModel& m, const std::filesystem::path& dir) {
  Exchange files(dir);
  return passResults(m, files);
}

PassResults passResults(const DesignModel& m, Exchange& exchange) {
  PassResults r{};
  const std::vector<std::string>& lines = exchange.result();
  if (static_cast<int>(lines.size()) < m.NSTORY) throw CalcError("output.txt 的行数少于层数，无法读取剪力");
  Strs s;
  for (int k = 1; k <= m.NSTORY; ++k) {
    const auto i = static_cast<std::size_t>(k);
    GETSTR(lines[i - 1], s);
    auto field = [&](int f) {
      return readReal(s[static_cast<std::size_t>(f)],
                      [&] { return "output.txt 第 " + std::to_string(k) + " 行 第 " + std::to_string(f) + " 项"; });
    };
    r[i].M2 = m.STORY[i].M2;
    r[i].M3 = m.STORY[i].M3;
    r[i].V = std::max(std::fabs(field(2)), std::fabs(field(5)));
  }
  return r;
}
