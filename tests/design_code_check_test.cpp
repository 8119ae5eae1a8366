// Current-code check: figures a checking engineer can redo by hand, and the default wall.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/calculate.h"
#include "app/code_check_run.h"
#include "app/project_file.h"
#include "base/calc_error.h"
#include "design/code_check.h"
#include "design/flexure.h"
#include "design/rebar.h"
#include "design_fixture.h"
#include "report/code_check_report.h"
#include "runsap/tform400.h"
#include "tests/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Section moments of a pass: `outer` at the base (outer face in tension), `inner` at mid-span
// (inner face in tension); 0 leaves a face without tension.
PassStorey passStorey(double outer, double inner, double V) {
  PassStorey p;
  p.MX[10] = outer;
  p.MX[5] = -inner;
  p.V = V;
  return p;
}

// Classic design of storey 1 of `m` under M2/M3 (which fills the bars and the figures), then the
// check with the given design-pass and quasi-permanent moments (outer, inner) and shear.
struct Checked {
  DesignModel m;
  DesignFigures figures{};
  CodeCheck check;
  const CodeFace& outer() const { return check.storeys.at(0).outer; }
  const CodeFace& inner() const { return check.storeys.at(0).inner; }
};

Checked checkStorey(DesignModel m, double M2, double M3, double Md2, double Md3, double Mq2, double Mq3, double V = 0,
                    const CodeCheckInputs& inputs = {}) {
  Checked c;
  m.STORY[1].M2 = M2;
  m.STORY[1].M3 = M3;
  std::vector<std::string> lines;
  CALC_MOMENT_REIN(m, 1, lines, &c.figures[1]);
  PassResults design{}, quasi{};
  design[1] = passStorey(Md2, Md3, V);
  quasi[1] = passStorey(Mq2, Mq3, 0);
  c.check = checkCurrentCode(m, c.figures, design, quasi, inputs);
  c.m = m;
  return c;
}

DesignModel manual(tsb out, tsb in) {
  DesignModel m = designFixture();
  m.REBAR_MODE = 1;
  m.STORY[1].SBOUT_M = out;
  m.STORY[1].SBIN_M = in;
  return m;
}

const tsb d12at150{12, 150, 754};
const tsb d22at200{22, 200, 1900};

} // namespace

TEST(CodeCheck, BalancedDepthOfTheGrades) {
  struct Row {
    const char* concrete;
    const char* steel;
    double fy, xiB;
  };
  // ξb = β1 / (1 + fy/(Es·εcu)), GB 50010 6.2.7.
  for (const Row& r :
       {Row{"C40", "HPB300", 270, 0.5757}, Row{"C40", "HRB335", 300, 0.5500}, Row{"C40", "HRB400", 360, 0.5176},
        Row{"C40", "HRB500", 435, 0.4822}, Row{"C60", "HRB400", 360, 0.78 / (1 + 360 / (2.0e5 * 0.0032))}}) {
    EXPECT_NEAR(codeMaterials(r.concrete, r.steel, r.fy).xiB, r.xiB, 5e-5) << r.concrete << " " << r.steel;
  }
  EXPECT_EQ(codeMaterials("C55", "HRB400", 360).alpha1, 0.99);
  EXPECT_EQ(codeMaterials("C20", "HRB400", 360).ftk, 1.54);
  EXPECT_THROW(codeMaterials("C65", "HRB400", 360), CalcError);
}

TEST(CodeCheck, FlexureMinimumOnTheWholeThicknessAndTheFactor) {
  // C40/HRB400, T = 400: max(0.20, 45·1.71/360 = 0.21375) % of 1000·400 = 855 mm².
  const Checked c = checkStorey(manual(d12at150, {14, 150, 1026}), 50, 50, 50, 50, 0, 0);
  EXPECT_NEAR(c.outer().AsMin, 855.0, 1e-9);
  EXPECT_NEAR(*c.outer().AsReq, 855.0, 1e-9); // As of 50 kNm is 374 mm², below the minimum
  EXPECT_FALSE(c.outer().flexureOk);
  EXPECT_NEAR(*c.outer().asRatio, 855.0 / 754, 1e-12);
  EXPECT_TRUE(c.inner().flexureOk);
  EXPECT_TRUE(c.inner().ok); // zero Mq: w = 0, as the classic check does

  // The amplification applies after the minimum; and a moment past the section's capacity
  // (α1·fc·b·h0²/2 = 1343 kNm) fails flexure and ξ plainly, with no x.
  DesignModel m = manual(d12at150, {14, 150, 1026});
  m.STORY[1].KIN = 1.25;
  const Checked k = checkStorey(m, 50, 50, 1400, 50, 0, 0);
  EXPECT_NEAR(*k.inner().AsReq, 1.25 * 855, 1e-9);
  EXPECT_FALSE(k.inner().flexureOk); // 1026 < 1068.75
  EXPECT_FALSE(k.outer().x.has_value());
  EXPECT_FALSE(k.outer().xiOk);
  EXPECT_FALSE(k.outer().flexureOk);
}

TEST(CodeCheck, BalancedDepthLimitFailsADeepCompressionZone) {
  // d40 bars under c 50 and d12 horizontal bars: a = 82, h0 = 318. Md = 800 kNm:
  // x = 318 − √(318² − 2·8e8/19100) = 186.3 mm, ξ = 0.586 > 0.518, As = 9884 mm² within d40@100.
  const Checked c = checkStorey(manual({40, 100, 12566}, {40, 100, 12566}), 100, 100, 800, 100, 0, 0);
  EXPECT_EQ(c.outer().h0, 318);
  EXPECT_NEAR(*c.outer().xi, (318 - std::sqrt(318.0 * 318 - 2 * 8e8 / 19100)) / 318, 1e-9);
  EXPECT_FALSE(c.outer().xiOk);
  EXPECT_TRUE(c.outer().flexureOk);
  EXPECT_FALSE(c.outer().ok);
  EXPECT_TRUE(c.inner().xiOk);
}

TEST(CodeCheck, ShearOfASlabWithoutStirrups) {
  struct Row {
    double T, V, betaH, Vc;
    bool ok;
  };
  // Vc = 0.7·βh·ft·1000·h0/1000, βh = (800/h0)^¼ with h0 within [800, 2000]; ft = 1.71. h0 is the
  // smaller face's: the soil face, a = 50 + 12 + 6 = 68 (the inner face's is 38). γ0 = 1.1 scales V.
  for (const Row& r :
       {Row{400, 397.4, 1.0, 0.7 * 1.71 * 332, true}, Row{400, 397.5, 1.0, 0.7 * 1.71 * 332, false},
        Row{1268, 100, std::pow(800 / 1200.0, 0.25), 0.7 * std::pow(800 / 1200.0, 0.25) * 1.71 * 1200, true},
        Row{2568, 100, std::pow(0.4, 0.25), 0.7 * std::pow(0.4, 0.25) * 1.71 * 2500, true}}) {
    DesignModel m = manual(d12at150, d12at150);
    m.STORY[1].T = r.T;
    const CodeShear s = checkStorey(m, 10, 10, 10, 10, 0, 0, r.V).check.storeys[0].shear;
    EXPECT_EQ(s.h0, r.T - 68) << r.T;
    EXPECT_NEAR(s.betaH, r.betaH, 1e-12) << r.T;
    EXPECT_NEAR(*s.Vc, r.Vc, 1e-9) << r.T;
    EXPECT_NEAR(*s.ratio, r.V / r.Vc, 1e-12) << r.T;
    EXPECT_EQ(s.ok, r.ok) << r.T << " V " << r.V;
  }
  CodeCheckInputs important;
  important.gamma0 = 1.1;
  const CodeStorey s = checkStorey(manual(d12at150, d12at150), 10, 10, 10, 10, 0, 0, 100, important).check.storeys[0];
  EXPECT_NEAR(s.shear.V, 110, 1e-12);
  EXPECT_NEAR(s.outer.Md, 11, 1e-12);
}

TEST(CodeCheck, CrackWidthAtTheBoundsOfPsiAndCover) {
  struct Row {
    const char* name;
    double cover;
    int dh;
    double Mq;
    double psi, cs;
  };
  // C40 ftk = 2.39, HRB400 Es = 2.0e5, d22@200 (1900 mm², ρte 0.0095 -> 0.01); cs = c + dh within
  // [20, 65], h0 = 400 − (c + dh + 11).
  for (const Row& r : {Row{"psi at its floor", 18, 12, 40, 0.2, 30}, Row{"psi at its cap", 18, 12, 1500, 1.0, 30},
                       Row{"cover below 20", 5, 10, 176.9, -1, 20}, Row{"cover above 65", 60, 12, 176.9, -1, 65}}) {
    CodeCheckInputs in;
    in.coverOut = r.cover;
    in.hBars = {r.dh, 150, rebarArea(r.dh, 150)};
    const CodeFace f = checkStorey(manual(d22at200, d22at200), 100, 100, 100, 100, r.Mq, 0, 0, in).outer();
    const double h0 = 400 - (r.cover + r.dh + 11);
    EXPECT_EQ(f.h0, h0) << r.name;
    const double sigma = r.Mq * 1e6 / (0.87 * h0 * 1900);
    const double psiRaw = 1.1 - 0.65 * 2.39 / (0.01 * sigma);
    const double psi = r.psi >= 0 ? r.psi : psiRaw;
    EXPECT_NEAR(*f.sigmaSq, sigma, 1e-9) << r.name;
    EXPECT_EQ(*f.rhoTe, 0.01) << r.name;
    if (r.psi >= 0) {
      EXPECT_NE(psiRaw, r.psi) << r.name; // the bound really acted
    }
    EXPECT_NEAR(*f.psi, psi, 1e-12) << r.name;
    EXPECT_EQ(f.cs, r.cs) << r.name;
    EXPECT_NEAR(*f.w, 1.9 * psi * sigma / 2.0e5 * (1.9 * r.cs + 0.08 * 22 / 0.01), 1e-12) << r.name;
  }
}

TEST(CodeCheck, ClassicAndCurrentDisagreeBothWays) {
  // Classic passes, current fails: automatic d12@150 (754) meets 0.20 %·b·h0 = 750 but not 855.
  const Checked a = checkStorey(designFixture(), 80, 80, 80, 80, 30, 30);
  EXPECT_FALSE(a.figures[1].outer.barsShort);
  EXPECT_EQ(a.m.STORY[1].SBOUT.area, 754);
  EXPECT_FALSE(a.outer().flexureOk);

  // Classic fails, current passes: pmin 0.30 % on b·h0 asks 1125 mm² of typed d14@150 (1026),
  // the current minimum is 855 and the moment needs less.
  DesignModel m = manual({14, 150, 1026}, {14, 150, 1026});
  m.PMIN = 0.30;
  const Checked b = checkStorey(m, 80, 80, 80, 80, 30, 30);
  EXPECT_TRUE(b.figures[1].outer.barsShort);
  EXPECT_TRUE(b.outer().flexureOk);
  EXPECT_TRUE(b.outer().ok);
}

TEST(CodeCheck, FacesTheClassicDesignNeverReachedFailWithoutFigures) {
  // Outer face over-reinforced in the classic design: neither face gets bars from it.
  const Checked c = checkStorey(manual(d12at150, d12at150), 2000, 50, 100, 50, 30, 30);
  for (const CodeFace* f : {&c.outer(), &c.inner()}) {
    EXPECT_FALSE(f->reached);
    EXPECT_FALSE(f->ok);
    EXPECT_FALSE(f->w.has_value());
    EXPECT_FALSE(f->asRatio.has_value());
    EXPECT_TRUE(f->AsReq.has_value()); // the current design moment still has a solution
  }
  // Typed d0@0 on a reached face: no steel, a clear failure, no division.
  const Checked z = checkStorey(manual(tsb{}, {14, 150, 1026}), 50, 50, 50, 50, 30, 30);
  EXPECT_TRUE(z.outer().reached);
  EXPECT_FALSE(z.outer().w.has_value());
  EXPECT_FALSE(z.outer().crackOk);
  const auto lines = codeCheckStoreyLines(z.check.storeys[0], z.check, z.m);
  EXPECT_NE(lines.at(6).find("该侧未配钢筋"), std::string::npos) << lines.at(6);
  EXPECT_EQ(z.check.failures(), 2);
}

TEST(CodeCheck, BadInputsNameTheInput) {
  struct Row {
    std::string WindowInputs::*member;
    const char* text;
    const char* named;
    const char* control;
  };
  for (const Row& r :
       {Row{&WindowInputs::EditPsiQ, "1.01", "ψq", "EditPsiQ"}, Row{&WindowInputs::EditPsiQ, "-0.1", "ψq", "EditPsiQ"},
        Row{&WindowInputs::EditGammaGCode, "0", "γG", "EditGammaGCode"},
        Row{&WindowInputs::EditGammaQCode, "-1", "γQ", "EditGammaQCode"},
        Row{&WindowInputs::EditGammaQCode, "abc", "γQ", "EditGammaQCode"},
        Row{&WindowInputs::EditGammaGCode, "1e300", "100 之内", "EditGammaGCode"},
        Row{&WindowInputs::EditK0Code, "0", "K0", "EditK0Code"},
        Row{&WindowInputs::EditK0Code, "1.01", "K0", "EditK0Code"},
        Row{&WindowInputs::EditGamma0Code, "0.9", "γ0", "EditGamma0Code"},
        Row{&WindowInputs::EditCoverOutCode, "-1", "迎土面保护层", "EditCoverOutCode"},
        Row{&WindowInputs::EditCoverInCode, "-5", "背土面保护层", "EditCoverInCode"},
        Row{&WindowInputs::EditWaterCode, "-100", "设计水位", "EditWaterCode"},
        Row{&WindowInputs::EditHBarsCode, "12@150", "水平分布筋", "EditHBarsCode"},
        Row{&WindowInputs::EditHBarsCode, "d0@0", "水平分布筋", "EditHBarsCode"},
        Row{&WindowInputs::EditWlimOutCode, "0", "迎土面裂缝", "EditWlimOutCode"}}) {
    WindowInputs in;
    in.*r.member = r.text;
    try {
      readCodeCheckInputs(in);
      ADD_FAILURE() << r.text << " accepted";
    } catch (const CalcError& e) {
      EXPECT_NE(std::string(e.what()).find(r.named), std::string::npos) << e.what();
      EXPECT_EQ(e.control(), r.control) << e.what();
    }
  }
  WindowInputs edge;
  edge.EditPsiQ = "0";
  EXPECT_EQ(readCodeCheckInputs(edge).psiQ, 0.0);
  edge.EditPsiQ = "1";
  EXPECT_EQ(readCodeCheckInputs(edge).psiQ, 1.0);
  edge.EditK0Code = "1";
  edge.EditGamma0Code = "1";
  edge.EditCoverInCode = " ";
  edge.EditWaterCode = "3500";
  edge.EditHBarsCode = "d10@200";
  const CodeCheckInputs c = readCodeCheckInputs(edge);
  EXPECT_EQ(c.K0, 1.0);
  EXPECT_FALSE(c.coverIn.has_value()); // blank: the minimum of the grade
  EXPECT_EQ(c.waterDepth, 3.5);
  EXPECT_EQ(c.hBars.area, 392);
}

TEST(CodeCheck, DefaultWallBesideItsUnchangedClassicReport) {
  const ScratchDir scratch("check");
  const fs::path& dir = scratch.path();
  WindowInputs in;
  CalcOptions options;
  options.barTable = std::make_shared<const std::vector<std::string>>(
      loadRebarTable(std::string(TERVALIN_SOURCE_DIR) + "/data/rebar_data.dat"));
  options.exchangeDir = dir;
  options.codeCheck = true;
  const CalcResult run = calculate(in, options);
  const std::string outputAfter = [&] {
    std::ifstream f(dir / "output.txt");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }();

  std::ifstream g(std::string(TERVALIN_SOURCE_DIR) + "/tests/golden/defaults.txt");
  std::string text, line;
  std::vector<std::string> golden;
  while (std::getline(g, line) && line != "配筋回填:")
    golden.push_back(line);
  EXPECT_EQ(run.report, golden);
  ASSERT_TRUE(run.check.has_value());
  const CodeCheck& c = *run.check;
  ASSERT_EQ(c.storeys.size(), 4u);
  int d12 = 0;
  for (const CodeStorey& s : c.storeys) {
    for (const CodeFace* f : {&s.outer, &s.inner}) {
      EXPECT_NEAR(f->AsMin, 855.0, 1e-9);
      if (f->bars.area == 754) {
        ++d12;
        EXPECT_FALSE(f->flexureOk) << "storey " << s.storey;
      }
    }
  }
  EXPECT_GE(d12, 4);
  const CodeFace& o4 = c.storeys[3].outer;
  EXPECT_EQ(o4.bars.dim, 22);
  EXPECT_EQ(o4.bars.spacing, 200);
  EXPECT_EQ(o4.section, 10);
  EXPECT_EQ(o4.a, 50 + 12 + 11);
  EXPECT_FALSE(o4.crackOk);
  EXPECT_EQ(c.storeys[3].inner.section, 5);

  // The exchange files end with the classic design pass: a run without the check leaves the same.
  options.codeCheck = false;
  const CalcResult plain = calculate(WindowInputs{}, options);
  ASSERT_TRUE(plain.ok());
  std::ifstream f(dir / "output.txt");
  std::stringstream ss;
  ss << f.rdbuf();
  EXPECT_EQ(ss.str(), outputAfter);
}

// Under a comma locale every number of the check's lines takes the comma, constants of notes and
// formulas included; clause numbers ("GB 50010 6.2.6, 6.2.7") are names and keep their points.
TEST(CodeCheck, EveryNumberFollowsTheReportsDecimalMark) {
  struct Locale {
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    ~Locale() { std::setlocale(LC_NUMERIC, saved.c_str()); }
  } restore;
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "German_Germany.1252"))
    GTEST_SKIP() << "no comma locale";
  WindowInputs in;
  in.Edit6 = "200";           // a thin-wall note
  in.EditWlimOutCode = "0,3"; // a wide-crack note
  CalcOptions options;
  options.barTable = std::make_shared<const std::vector<std::string>>(
      loadRebarTable(std::string(TERVALIN_SOURCE_DIR) + "/data/rebar_data.dat"));
  options.codeCheck = true;
  const CalcResult run = calculate(in, options);
  ASSERT_TRUE(run.check.has_value());
  std::string text;
  for (const auto& l : codeCheckLines(*run.check, run.model))
    text += l + "\n";
  EXPECT_NE(text.find("wlim = 0,300 mm > 0,2 mm"), std::string::npos) << text;
  EXPECT_NE(text.find("准永久组合 γG = 1,00"), std::string::npos) << text;
  const std::string names = std::regex_replace(text, std::regex("(GB|JGJ) [0-9-]+ [0-9.]+(, [0-9.]+)*"), "GB");
  std::smatch point;
  EXPECT_FALSE(std::regex_search(names, point, std::regex("[0-9]\\.[0-9]"))) << point.str() << " in\n" << text;
}

namespace {

// The window's inputs of a fully buried wall with the ground at its top, K 0.30 for both methods,
// γ 18, the water table below the base; storeys and fixities as given.
WindowInputs buriedWall(int storeys, int baseFix) {
  WindowInputs in;
  in.ComboBox9 = 1;
  in.ComboBox1 = storeys - 1;
  in.ComboBox10 = baseFix;
  in.Edit8 = "0";
  in.Edit9 = "20000";
  in.EditK0Code = "0.30";
  return in;
}

// The whole calculation with the check; `m` gets the model it left.
CalcResult calculated(const WindowInputs& in, DesignModel& m) {
  CalcOptions options;
  options.barTable = std::make_shared<const std::vector<std::string>>(
      loadRebarTable(std::string(TERVALIN_SOURCE_DIR) + "/data/rebar_data.dat"));
  options.codeCheck = true;
  CalcResult run = calculate(in, options);
  EXPECT_TRUE(run.ok()) << run.error->message;
  m = run.model;
  return run;
}

} // namespace

// Each face is checked for the largest moment that puts it in tension, wherever it falls.
TEST(CodeCheck, EveryFaceAtTheSectionThatPutsItInTension) {
  // One 4 m storey, top fixed, base hinged, no surcharge: q = 1.3·0.3·18·4 = 28.08 kN/m at the
  // base, M1 = 7qL²/120 = 26.21 kNm with the outer face in tension at the top.
  WindowInputs one = buriedWall(1, 0);
  one.ComboBox5 = 1;
  one.Edit5 = "4000";
  one.Edit6 = "300";
  one.Edit4 = "0";
  DesignModel m1;
  const CalcResult a = calculated(one, m1);
  const CodeStorey& s = a.check->storeys.at(0);
  EXPECT_NEAR(s.outer.Md, 7 * 28.08 * 16 / 120, 0.01);
  EXPECT_EQ(s.outer.section, 0);
  EXPECT_EQ(codeSectionName(s.outer.section, 4), "顶部");
  EXPECT_TRUE(s.outer.tension);
  EXPECT_TRUE(s.inner.tension);
  EXPECT_GT(s.inner.section, 0);
  EXPECT_LT(s.inner.section, 10);

  // A 4.5 m free-top storey over a 2 m storey with a fixed base, surcharge 8: storey 2 takes the
  // cantilever's 7.02·4.5³/6 + 3.6·4.5²/2 = 143.07 kNm on its outer face at the top, and its inner
  // face 50.19 kNm at the bottom. Storey 1's inner face is never in tension.
  WindowInputs two = buriedWall(2, 1);
  two.Edit5 = "4500";
  two.Edit7 = "2000";
  two.Edit6 = two.Edit10 = "300";
  two.ComboBox5 = 2;
  DesignModel m2;
  const CalcResult b = calculated(two, m2);
  const CodeStorey& s2 = b.check->storeys.at(1);
  EXPECT_NEAR(s2.outer.Md, 143.07, 0.005);
  EXPECT_EQ(s2.outer.section, 0);
  EXPECT_NEAR(s2.inner.Md, 50.19, 0.005);
  EXPECT_EQ(s2.inner.section, 10);
  const CodeFace& in1 = b.check->storeys.at(0).inner;
  EXPECT_FALSE(in1.tension);
  EXPECT_EQ(in1.Md, 0);
  EXPECT_FALSE(in1.As.has_value());
  EXPECT_NEAR(in1.distMin, 300, 1e-9); // 0.10 % of b·t
  EXPECT_EQ(in1.distOk, in1.bars.area >= 300 && in1.bars.spacing <= 300);
  const auto lines = codeCheckStoreyLines(b.check->storeys.at(0), *b.check, m2);
  bool marked = false;
  for (const auto& l : lines)
    marked = marked || l.rfind("内侧 无受拉", 0) == 0;
  EXPECT_TRUE(marked);
}

TEST(CodeCheck, DepthAndCrackCoverFromCoversAndBars) {
  // 250 mm wall, C35/HRB400, c 50 with d10 horizontal bars outside d28 vertical ones:
  // a = 50 + 10 + 14 = 74, h0 = 176. Md 213.2 kNm: ξ = 0.581 > ξb 0.518 (over-reinforced);
  // as' = 60 would have given h0 190 and ξ 0.459.
  DesignModel m = manual({28, 100, 6158}, {28, 100, 6158});
  m.CGRADE = "C35";
  m.FC = 16.7;
  m.FT = 1.57;
  m.ASC = 60;
  m.STORY[1].T = 250;
  CodeCheckInputs in;
  in.hBars = {10, 150, 523};
  const Checked c = checkStorey(m, 10, 10, 213.2, 10, 0, 0, 0, in);
  EXPECT_EQ(c.outer().a, 74);
  EXPECT_EQ(c.outer().h0, 176);
  EXPECT_EQ(c.outer().cs, 60);
  EXPECT_NEAR(*c.outer().xi, 0.581, 5e-4);
  EXPECT_NEAR(c.check.materials.xiB, 0.518, 5e-4);
  EXPECT_FALSE(c.outer().xiOk);
  EXPECT_GT(c.check.asBelowA, 0); // the classic as' overstates h0: said in the differences
  const auto diff = codeCheckDifferences(c.check, c.m);
  EXPECT_NE(diff.back().find("高估了有效高度"), std::string::npos) << diff.back();
  const auto lines = codeCheckStoreyLines(c.check.storeys[0], c.check, c.m);
  EXPECT_NE(lines.at(5).find("★★★"), std::string::npos) << lines.at(5);
  // The old depth, as a hand check of the formula.
  EXPECT_NEAR((190 - std::sqrt(190.0 * 190 - 2 * 213.2e6 / 16700)) / 190, 0.459, 5e-4);
}

TEST(CodeCheck, PlainBarsCrackWithTheirBondAndEachFaceItsOwnLimit) {
  // One free-top storey 3.5 m, fixed base, out of the ground by 0.3 m, K 0.30, surcharge 10,
  // T 300, C30/HPB300, d12@125 typed: Mq = 0.9·3.2³ + 0.75·3.2² = 37.17 kNm at the base.
  WindowInputs in;
  in.ComboBox1 = 0;
  in.ComboBox4 = 1;
  in.ComboBox5 = 2;
  in.Edit5 = "3500";
  in.Edit6 = "300";
  in.Edit8 = "300";
  in.Edit9 = "20000";
  in.Edit4 = "10";
  in.ComboBox2 = "C30";
  in.ComboBox3 = "HPB300";
  in.Edit27 = in.Edit26 = "d12@125";
  in.Edit32 = "0.2";
  in.EditK0Code = "0.30";
  DesignModel m;
  const CalcResult run = calculated(in, m);
  const CodeFace& f = run.check->storeys.at(0).outer;
  EXPECT_NEAR(f.Mq, 37.17, 0.005);
  EXPECT_EQ(run.check->materials.nu, 0.7);
  // This check's geometry: a 68, h0 232, cs 62, deq = 12/0.7: w = 0.2155 mm, over the soil face's 0.20.
  EXPECT_EQ(f.a, 68);
  EXPECT_EQ(f.h0, 232);
  EXPECT_EQ(f.cs, 62);
  EXPECT_NEAR(*f.w, 0.2155, 5e-5);
  EXPECT_EQ(f.wLim, 0.20);
  EXPECT_FALSE(f.crackOk);
  EXPECT_EQ(run.check->storeys.at(0).inner.wLim, 0.30);

  // The classic geometry (h0 260, cs 30): 0.122 mm with d/ν, 0.096 mm had d been used.
  for (const auto& [deq, w] : {std::pair{12 / 0.7, 0.122}, std::pair{12.0, 0.096}}) {
    CodeFace g = f;
    g.cs = 30;
    g.deq = deq;
    codeCrackWidth(run.check->materials, 300, 260, g);
    EXPECT_NEAR(*g.w, w, 5e-4) << deq;
  }
}

TEST(CodeCheck, RequirementsMetToTheWholeSquareMillimetre) {
  struct Row {
    const char* concrete;
    double fc, ft;
    const char* steel;
    double fy;
    tsb bars;
    double AsMin;
  };
  // 45·ft/fy % of b·T = 400: C35/HRB335 0.2355 % -> 942.0, C40/HRB400 0.21375 % -> 855.0.
  for (const Row& r : {Row{"C35", 16.7, 1.57, "HRB335", 300, {12, 120, 942}, 942.0},
                       Row{"C40", 19.1, 1.71, "HRB400", 360, {14, 180, 855}, 855.0}}) {
    DesignModel m = manual(r.bars, r.bars);
    m.CGRADE = r.concrete;
    m.FC = r.fc;
    m.FT = r.ft;
    m.SGRADE = r.steel;
    m.FY = r.fy;
    const Checked c = checkStorey(m, 20, 20, 20, 20, 0, 0);
    EXPECT_NEAR(c.outer().AsMin, r.AsMin, 1e-9) << r.concrete;
    EXPECT_TRUE(c.outer().flexureOk) << r.concrete << ": " << c.outer().AsMin - r.bars.area;
    EXPECT_TRUE(c.inner().flexureOk) << r.concrete;
  }
  EXPECT_TRUE(meets(942, 942.0000000001));
  EXPECT_FALSE(meets(941, 942));
  EXPECT_TRUE(within(0.2000000001, 0.2));
  EXPECT_FALSE(within(0.201, 0.2));
}

TEST(CodeCheck, CoversDistributionSteelAndNotes) {
  // Covers of GB 50010 8.2.1 for walls: soil face 25, inner face 20, 5 more for C25 and below.
  EXPECT_EQ(minimumCover(30, true), 25);
  EXPECT_EQ(minimumCover(30, false), 20);
  EXPECT_EQ(minimumCover(25, true), 30);
  EXPECT_EQ(minimumCover(20, false), 25);
  CodeCheckInputs in;
  in.coverOut = 20;
  const Checked thin = checkStorey(manual(d22at200, d22at200), 10, 10, 10, 10, 0, 0, 0, in);
  EXPECT_FALSE(thin.outer().coverOk);
  EXPECT_TRUE(thin.inner().coverOk);
  EXPECT_EQ(thin.check.failures(), 1);

  // Horizontal bars, both layers together over b·T: d12@150 on 400 mm is 2·754/400000 = 0.377 %.
  const CodeDistribution d = horizontalDistribution(400, CodeCheckInputs{});
  EXPECT_NEAR(d.rhoH, 0.377, 1e-12);
  EXPECT_TRUE(d.hOk);
  CodeCheckInputs sparse;
  sparse.hBars = {8, 300, 168}; // 0.084 %
  EXPECT_FALSE(horizontalDistribution(400, sparse).hOk);
  sparse.tall = true;
  sparse.hBars = {12, 150, 754}; // 0.377 % but the tall building asks spacing ≤ 150 and 0.30 %
  EXPECT_TRUE(horizontalDistribution(400, sparse).hOk);
  sparse.hBars = {14, 200, 770};
  EXPECT_FALSE(horizontalDistribution(400, sparse).hOk);

  // 高层建筑: vertical bars of both faces 2·754/400000 = 0.377 % at 150 pass; d12@200 (565) do not.
  CodeCheckInputs tall;
  tall.tall = true;
  EXPECT_TRUE(checkStorey(manual(d12at150, d12at150), 10, 10, 10, 10, 0, 0, 0, tall).check.storeys[0].dist.vOk);
  const Checked wide = checkStorey(manual({12, 200, 565}, {12, 200, 565}), 10, 10, 10, 10, 0, 0, 0, tall);
  EXPECT_FALSE(wide.check.storeys[0].dist.vOk);

  // Notes of GB 50108-2008: a thin wall, the impermeability grade by the buried depth.
  DesignModel m = manual(d12at150, d12at150);
  m.STORY[1].T = 240;
  for (const auto& [DP, grade] :
       {std::pair{9.99, "P6"}, std::pair{10.0, "P8"}, std::pair{29.9, "P10"}, std::pair{30.0, "P12"}}) {
    m.DP = DP;
    EXPECT_EQ(checkStorey(m, 10, 10, 10, 10, 0, 0).check.impermeability, grade) << DP;
  }
  const Checked t = checkStorey(m, 10, 10, 10, 10, 0, 0);
  const auto notes = codeCheckNotes(t.check, t.m);
  EXPECT_NE(notes.at(0).find("不应小于 250 mm"), std::string::npos) << notes.at(0);
}

// The free-top storey of examples/buried-two-storey has the water 2.2 m below its top. Under the
// classic K and factors its true bilinear pressure (11.22 → 27.26 → 57.78 kN/m) gives
// ∫p·(L − z)dz = 166.11 kNm at the base, where the classic straight line gives 203.34.
TEST(CodeCheck, TheTruePressureShapeOfAStoreyHoldingTheWater) {
  WindowInputs in = loadProject(std::string(TERVALIN_SOURCE_DIR) + "/examples/buried-two-storey.twall");
  in.EditK0Code = "0.30";
  in.EditGammaGCode = "1.35";
  in.EditGammaQCode = "1.4";
  DesignModel m;
  const CalcResult run = calculated(in, m);
  EXPECT_NEAR(m.STORY[1].M2, 203.34, 0.005);
  const CodeStorey& s = run.check->storeys.at(0);
  EXPECT_NEAR(s.outer.Md, 166.11, 0.005);
  ASSERT_EQ(s.loadsDesign.size(), 2u);
  EXPECT_NEAR(s.loadsDesign[0].b * 3.9, 2.2, 1e-12);
  EXPECT_NEAR(s.loadsDesign[1].p1, 27.255, 1e-9);
}
