/*
 * Checks a finished bar design against the current code, using one analysis pass with design loads
 * and one with quasi-permanent loads. passResults turns the solver's end forces and the member
 * loads into section moments and an end shear. For each face checkCurrentCode takes the largest
 * moment that puts it in tension and runs flexure and crack width on it; a face never in tension
 * gets a minimum steel check instead. Shear and distribution steel follow per storey, because
 * shear needs the effective depths of both faces. Figures that cannot be worked out stay empty and
 * their checks stay failed.
 */
#include "design/code_check.h"

#include <algorithm>
#include <cmath>

#include "base/calc_error.h"
#include "base/extended.h"
#include "base/numfmt.h"
#include "base/textfile.h"
#include "design/moment.h"

namespace {

// Grades up to C50 share the same stress block and ultimate strain; C55 and C60 have their own, so
// alpha1, beta1 and epsCu must be read from the matched row.
struct ConcreteCode {
  const char* name;
  double ftk; // MPa, GB 50010 table 4.1.3-2
  double alpha1, beta1, epsCu;
};
constexpr ConcreteCode kConcrete[] = {
    {"C20", 1.54, 1.0, 0.8, 0.0033}, {"C25", 1.78, 1.0, 0.8, 0.0033},    {"C30", 2.01, 1.0, 0.8, 0.0033},
    {"C35", 2.20, 1.0, 0.8, 0.0033}, {"C40", 2.39, 1.0, 0.8, 0.0033},    {"C45", 2.51, 1.0, 0.8, 0.0033},
    {"C50", 2.64, 1.0, 0.8, 0.0033}, {"C55", 2.74, 0.99, 0.79, 0.00325}, {"C60", 2.85, 0.98, 0.78, 0.0032},
};

// The name must equal the model's steel grade exactly, as codeMaterials compares whole strings.
struct SteelCode {
  const char* name;
  double Es; // MPa, GB 50010 table 4.2.5
};
constexpr SteelCode kSteel[] = {{"HPB300", 2.1e5}, {"HRB335", 2.0e5}, {"HRB400", 2.0e5}, {"HRB500", 2.0e5}};

// Needs h0 > 0 and K, Md, bars and reached already set in f. The flags start false, so an early
// return leaves the face failing.
void flexure(const DesignModel& m, const CodeMaterials& mat, double T, CodeFace& f) {
  // α1·fc·b·x·(h0 − x/2) = Md, b = 1000 mm.
  const double h0 = f.h0;
  // The equilibrium equation solved for x gives x = h0 − √D. With h0 = 230, Md = 100, α1 = 1 and
  // fc = 14.3, D = 52900 − 13986 = 38914 and x = 32.7 mm.
  const Ext D = Ext(h0) * h0 - 2 * Ext(f.Md) * 1000000 / (Ext(mat.alpha1) * m.FC * 1000);
  // GB 50010 8.5.1: max(0.20 %, 45 ft/fy %) of the whole section b·h.
  const double pmin = std::max(0.20, static_cast<double>(45 * Ext(m.FT) / m.FY));
  // For ft = 1.43 and fy = 360 the second term is 0.179 %, so 0.20 % governs and T = 300 gives 600
  // mm²/m.
  f.AsMin = static_cast<double>(Ext(pmin) / 100 * 1000 * T);
  if (D < 0) return; // over-reinforced: fails flexure and ξ ≤ ξb plainly
  const double x = static_cast<double>(Ext(h0) - extSqrt(D));
  f.x = x;
  f.xi = static_cast<double>(Ext(x) / h0);
  f.As = static_cast<double>(Ext(mat.alpha1) * m.FC * 1000 * x / m.FY);
  // K also raises the minimum steel, not just the computed area. For x = 32.7 and fy = 360, As is
  // about 1300; K = 1.1 makes it 1430, which 1340 mm² of bars would not meet.
  f.AsReq = static_cast<double>(Ext(std::max(*f.As, f.AsMin)) * f.K);
  f.xiRatio = *f.xi / mat.xiB;
  f.xiOk = within(*f.xi, mat.xiB);
  // Without bars asRatio stays empty and flexureOk false, while ξ has still been judged above.
  if (f.reached && f.bars.area > 0) {
    f.asRatio = *f.AsReq / f.bars.area;
    f.flexureOk = meets(f.bars.area, *f.AsReq);
  }
}

void shear(const DesignModel& m, double h0, CodeShear& s) {
  s.h0 = h0;
  // Vc and ratio stay empty and ok false, so a storey without depth counts as failing shear.
  if (!(h0 > 0)) return;
  // GB 50010 6.3.3: βh = (800/h0)^¼ with h0 taken within [800, 2000].
  const double h0b = std::clamp(h0, 800.0, 2000.0);
  // The fourth root as two square roots: those are correctly rounded on every target, powl is not
  // (the x87 library's differs in the last bits from a correctly rounded one).
  s.betaH = static_cast<double>(extSqrt(extSqrt(Ext(800.0L) / h0b)));
  // The 1000 mm strip and the step from N to kN cancel: ft = 1.43, h0 = 230 and βh = 1 give 230
  // kN/m.
  s.Vc = static_cast<double>(Ext(0.7L) * s.betaH * m.FT * 1000 * h0 / 1000);
  s.ratio = s.V / *s.Vc;
  s.ok = within(s.V, *s.Vc);
}

double percentOf(double area, double T) { return static_cast<double>(Ext(area) * 100 / (Ext(1000) * T)); }

// GB 50108-2008 table 4.1.4 by the buried depth.
std::string impermeabilityGrade(double depth) {
  // Each bound belongs to the deeper class: exactly 10 m gives P8.
  if (depth < 10) return "P6";
  if (depth < 20) return "P8";
  if (depth < 30) return "P10";
  return "P12";
}

} // namespace

// Collects what the model's own fc, ft and fy do not supply. fy enters only through ξb: fy = 360
// with Es = 2.0e5 and εcu = 0.0033 gives 0.8 / (1 + 360/660) = 0.518.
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
  mat.nu = sgrade == "HPB300" ? 0.7 : 1.0;
  // Cannot throw, since cgrade has matched a table name: a C followed by digits.
  mat.grade = std::stoi(cgrade.substr(1));
  // GB 50010 6.2.7
  mat.xiB = static_cast<double>(Ext(mat.beta1) / (1 + Ext(fy) / (Ext(mat.Es) * mat.epsCu)));
  return mat;
}

// The margin is relative: a need of 1000 is met from 999.999 up, and a need of 0 has no margin. A
// NaN on either side fails.
bool meets(double have, double need) { return have >= need - 1e-6 * std::fabs(need); }
bool within(double value, double limit) { return value <= limit + 1e-6 * std::fabs(limit); }

double minimumCover(int grade, bool outer) { return (outer ? 25.0 : 20.0) + (grade <= 25 ? 5.0 : 0.0); }

Governing faceEnvelope(const std::array<double, 11>& MX, bool outer) {
  // The solver's rounding leaves a free end or a zero crossing at ±1e-13 of the storey's moments:
  // that is no tension.
  double largest = 0;
  for (const double m : MX)
    largest = std::max(largest, std::fabs(m));
  Governing g;
  for (int j = 0; j <= 10; ++j) {
    // Negating for the inner face lets one search for the largest positive value serve both faces.
    const double v = outer ? MX[static_cast<std::size_t>(j)] : -MX[static_cast<std::size_t>(j)];
    // The strict comparison gives a tie to the section nearest the top. With no section accepted,
    // g keeps M = 0 and section −1, which checkCurrentCode reads as no tension.
    if (v > g.M && v > 1e-9 * largest) g = {v, j};
  }
  return g;
}

// GB 50010 7.1.2, αcr = 1.9 for a member in bending.
void codeCrackWidth(const CodeMaterials& mat, double T, double h0, CodeFace& f) {
  // The caller must ensure h0 > 0 and a positive bar area, as both end up in a divisor.
  const Ext As = f.bars.area;
  f.rhoTe = std::max(0.01, static_cast<double>(As / (500 * Ext(T))));
  // Reached when the design pass puts the face in tension but the quasi-permanent pass does not.
  if (f.Mq == 0) {
    // The limit as Mq -> 0; ψ would divide by σsq = 0.
    f.sigmaSq = 0;
    f.psi = 0.2;
    f.w = 0;
    return;
  }
  // Mq = 60, h0 = 230 and As = 1340 give 224 MPa. With T = 300 (ρte raised to 0.01), ftk = 2.01,
  // cs = 62, deq = 16 and Es = 2.0e5, ψ is 0.516 and w about 0.27 mm.
  f.sigmaSq = static_cast<double>(Ext(f.Mq) * 1000000 / (Ext(0.87L) * h0 * As));
  const double psi = static_cast<double>(Ext(1.1L) - Ext(0.65L) * mat.ftk / (Ext(*f.rhoTe) * *f.sigmaSq));
  f.psi = std::clamp(psi, 0.2, 1.0);
  f.w = static_cast<double>(Ext(1.9L) * *f.psi * *f.sigmaSq / mat.Es *
                            (Ext(1.9L) * f.cs + Ext(0.08L) * f.deq / *f.rhoTe));
}

CodeDistribution horizontalDistribution(double T, const CodeCheckInputs& in) {
  CodeDistribution d;
  // Bars of 754 mm²/m on each face of a 300 mm wall give 1508 · 100 / 300000 = 0.503 %.
  d.rhoH = percentOf(2.0 * in.hBars.area, T); // both layers together
  d.rhoHMin = in.tall ? 0.30 : 0.20;
  d.sMaxH = in.tall ? 150 : 300;
  d.hOk = meets(d.rhoH, d.rhoHMin) && in.hBars.dim >= 8 && in.hBars.spacing <= d.sMaxH;
  return d;
}

std::optional<double> CodeFace::governingRatio() const {
  std::optional<double> g;
  // Empty ratios are skipped, so a face without bars can still be governed by ξ.
  for (const auto& r : {asRatio, xiRatio, wRatio})
    if (r && (!g || *r > *g)) g = r;
  return g;
}

int CodeCheck::failures() const {
  int n = 0;
  for (const auto& s : storeys) {
    for (const CodeFace* f : {&s.outer, &s.inner}) {
      // The tension flag picks the set of flags that was filled in. A tension face without bars
      // counts for both flexure and crack width.
      n += f->tension ? !f->flexureOk + !f->xiOk + !f->crackOk : !f->distOk;
      n += !f->coverOk;
    }
    n += !s.shear.ok + !s.dist.hOk + !s.dist.vOk;
  }
  return n;
}

CodeCheck checkCurrentCode(const DesignModel& m, const DesignFigures& figures, const PassResults& design,
                           const PassResults& quasi, const CodeCheckInputs& inputs) {
  CodeCheck c;
  c.inputs = inputs;
  c.materials = codeMaterials(m.CGRADE, m.SGRADE, m.FY);
  // Only recorded: design and quasi already hold their moments, so no check below reads it.
  c.waterDepth = inputs.waterDepth.value_or(m.Z2);
  c.buriedDepth = m.WALL_TYPE == 0 ? m.DP - m.Z1 : m.DP + m.Z1;
  c.impermeability = impermeabilityGrade(c.buriedDepth);
  c.wideCrackLimit = inputs.wlimOut > 0.2;
  c.lightSurcharge = m.PL < 10;
  return guardedStage("现行规范校核", [&] {
    for (int k = 1; k <= m.NSTORY; ++k) {
      const auto i = static_cast<std::size_t>(k);
      const TSTORY& st = m.STORY[i];
      CodeStorey s;
      s.storey = k;
      s.thinWall = st.T < 250;
      s.loadsDesign = design[i].loads;
      s.loadsQuasi = quasi[i].loads;
      for (const bool outer : {true, false}) {
        CodeFace& f = outer ? s.outer : s.inner;
        const FaceFigures& classic = outer ? figures[i].outer : figures[i].inner;
        // Bars are copied only when the classic design finished for this face; the checks that use
        // them ask for reached as well.
        f.reached = classic.design == FaceFigures::Design::Done;
        if (f.reached) f.bars = outer ? st.SBOUT : st.SBIN;
        f.K = outer ? st.KOUT : st.KIN;
        // Covers are to the horizontal bars, which lie outside the vertical ones.
        f.c = outer ? inputs.coverOut : inputs.coverIn.value_or(minimumCover(c.materials.grade, false));
        f.cMin = minimumCover(c.materials.grade, outer);
        f.coverOk = meets(f.c, f.cMin);
        // With cover 50, horizontal bars of 12 and vertical bars of 16, a = 50 + 12 + 8 = 70, so a
        // 300 mm wall has h0 = 230.
        f.a = static_cast<double>(Ext(f.c) + inputs.hBars.dim + Ext(f.bars.dim) / 2);
        f.h0 = st.T - f.a;
        f.cs = std::clamp(f.c + inputs.hBars.dim, 20.0, 65.0);
        f.deq = static_cast<double>(Ext(f.bars.dim) / c.materials.nu);
        f.wLim = outer ? inputs.wlimOut : inputs.wlimIn;
        // Starts from 0, so it stays 0 when no face has a above ASC.
        c.asBelowA = std::max(c.asBelowA, f.a - m.ASC);
        const Governing gd = faceEnvelope(design[i].MX, outer);
        const Governing gq = faceEnvelope(quasi[i].MX, outer);
        // The design pass alone decides which checks the face gets. γ0 scales Md but not Mq.
        f.tension = gd.section >= 0;
        f.section = gd.section;
        f.Md = static_cast<double>(Ext(inputs.gamma0) * gd.M);
        f.Mq = gq.M;
        f.sectionQ = gq.section;
        if (f.tension) {
          if (f.h0 > 0) flexure(m, c.materials, st.T, f);
          // Stricter than the flexure condition above, because the crack stress divides by the bar
          // area.
          if (f.h0 > 0 && f.reached && f.bars.area > 0) {
            codeCrackWidth(c.materials, st.T, f.h0, f);
            // A limit that is not positive gives no ratio, yet crackOk is still judged against it.
            if (f.wLim > 0) f.wRatio = *f.w / f.wLim;
            f.crackOk = within(*f.w, f.wLim);
          }
          f.ok = f.reached && f.flexureOk && f.xiOk && f.crackOk && f.coverOk;
        } else {
          f.distMin = static_cast<double>(Ext(0.10L) / 100 * 1000 * st.T);
          f.distOk = f.reached && meets(f.bars.area, f.distMin) && f.bars.dim >= 8 && f.bars.spacing <= 300;
          // flexureOk, xiOk and crackOk stay false on this branch, so tension must be looked at
          // before them.
          f.ok = f.distOk && f.coverOk;
        }
      }
      // The smaller depth gives the lower Vc, so one shear check covers the storey.
      s.h0 = std::min(s.outer.h0, s.inner.h0);
      s.shear.V = static_cast<double>(Ext(inputs.gamma0) * design[i].V);
      shear(m, s.h0, s.shear);
      s.dist = horizontalDistribution(st.T, inputs);
      // Otherwise vChecked stays false and vOk keeps its default true, so the vertical bars do not
      // count against the storey.
      if (inputs.tall) {
        s.dist.vChecked = true;
        s.dist.rhoV = percentOf(static_cast<double>(s.outer.bars.area) + s.inner.bars.area, st.T);
        s.dist.rhoVMin = 0.30;
        s.dist.vOk = meets(s.dist.rhoV, s.dist.rhoVMin) && s.outer.reached && s.inner.reached &&
                     s.outer.bars.spacing <= s.dist.sMaxV && s.inner.bars.spacing <= s.dist.sMaxV;
      }
      c.storeys.push_back(std::move(s));
    }
    return c;
  });
}

PassResults passResults(const DesignModel& model, const StoreyLoads& loads, Exchange& exchange) {
  PassResults r{};
  ResultFields result(exchange);
  // Checked before any field is read, so that a short result file gives a clear message.
  if (result.lines() < static_cast<std::size_t>(model.NSTORY))
    throw CalcError("output.txt 的行数少于层数，无法读取杆端力");
  for (int k = 1; k <= model.NSTORY; ++k) {
    const auto i = static_cast<std::size_t>(k);
    auto field = [&](int f) { return result.get(k, f); };
    // End moments as GET_MOMENT reads them, the bottom one turned to the top's sense.
    const double M1 = field(3), M2 = -field(6);
    PassStorey& p = r[i];
    // Straight line between the end moments: M1 = 20 and M2 = −50 give −15 at j = 5.
    for (int j = 0; j <= 10; ++j)
      p.MX[static_cast<std::size_t>(j)] = static_cast<double>(Ext(M1) + Ext(j) / 10 * (Ext(M2) - M1));
    // These must be the loads of the run whose end forces were just read, or the two parts of the
    // moment do not belong together. A simple-span moment of 30 at j = 5 turns −15 into −45,
    // tension on the inner face.
    for (const LoadSegment& g : loads[i]) {
      const SegmentMoments seg = segmentMoments(model.STORY[i].H, g.a, g.b, g.p1, g.p2);
      for (std::size_t j = 0; j <= 10; ++j)
        p.MX[j] = static_cast<double>(Ext(p.MX[j]) - seg.m[j]);
    }
    p.V = std::max(std::fabs(field(2)), std::fabs(field(5)));
    // Kept with the moments so that checkCurrentCode can hand the loads on in its storey results.
    p.loads = loads[i];
  }
  return r;
}
