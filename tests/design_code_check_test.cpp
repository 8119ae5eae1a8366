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

// Classic design of storey 1 of `m` under M2/M3 (which fills the bars and the figures), then the
// check with the given design-pass and quasi-permanent moments (outer, inner) and shear.
struct Checked {
  DesignModel m;
  DesignFigures figures{};
  CodeCheck check;
  const CodeFace& outer() const { return check.storeys.at(0).outer; }
  const CodeFace& inner() const { return check.storeys.at(0).inner; }
};

Checked checkStorey(DesignModel m, double M2, double M3, double Md2, double Md3, double Mq2, double Mq3, double V = 0) {
  Checked c;
  m.STORY[1].M2 = M2;
  m.STORY[1].M3 = M3;
  std::vector<std::string> lines;
  CALC_MOMENT_REIN(m, 1, lines, &c.figures[1]);
  PassResults design{}, quasi{};
  design[1] = {Md2, Md3, V};
  quasi[1] = {Mq2, Mq3, 0};
  c.check = checkCurrentCode(m, c.figures, design, quasi, CodeCheckInputs{});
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
  // Md = 1100 kNm on h0 = 375: x = 375 − √(375² − 2·1.1e9/19100) = 215.5 mm, ξ = 0.575 > 0.518,
  // As = 11434 mm² within the d40@100 bars (12566).
  const Checked c = checkStorey(manual({40, 100, 12566}, {40, 100, 12566}), 100, 100, 1100, 100, 0, 0);
  EXPECT_NEAR(*c.outer().xi, (375 - std::sqrt(375.0 * 375 - 2 * 1.1e9 / 19100)) / 375, 1e-9);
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
  // Vc = 0.7·βh·ft·1000·h0/1000, βh = (800/h0)^¼ with h0 within [800, 2000]; ft = 1.71, as' = 25.
  for (const Row& r :
       {Row{400, 448.0, 1.0, 0.7 * 1.71 * 375, true}, Row{400, 449.0, 1.0, 0.7 * 1.71 * 375, false},
        Row{1225, 100, std::pow(800 / 1200.0, 0.25), 0.7 * std::pow(800 / 1200.0, 0.25) * 1.71 * 1200, true},
        Row{2525, 100, std::pow(0.4, 0.25), 0.7 * std::pow(0.4, 0.25) * 1.71 * 2500, true}}) {
    DesignModel m = manual(d12at150, d12at150);
    m.STORY[1].T = r.T;
    const CodeShear s = checkStorey(m, 10, 10, 10, 10, 0, 0, r.V).check.storeys[0].shear;
    EXPECT_NEAR(s.betaH, r.betaH, 1e-12) << r.T;
    EXPECT_NEAR(*s.Vc, r.Vc, 1e-9) << r.T;
    EXPECT_NEAR(*s.ratio, r.V / r.Vc, 1e-12) << r.T;
    EXPECT_EQ(s.ok, r.ok) << r.T << " V " << r.V;
  }
}

TEST(CodeCheck, CrackWidthAtTheBoundsOfPsiAndCover) {
  struct Row {
    const char* name;
    double cover, Mq;
    double psi, cs;
  };
  // C40 ftk = 2.39, HRB400 Es = 2.0e5, d22@200 (1900 mm², ρte 0.0095 -> 0.01), h0 = 375.
  for (const Row& r : {Row{"psi at its floor", 30, 40, 0.2, 30}, Row{"psi at its cap", 30, 1500, 1.0, 30},
                       Row{"cover below 20", 15, 176.9, -1, 20}, Row{"cover above 65", 80, 176.9, -1, 65}}) {
    DesignModel m = manual(d22at200, d22at200);
    m.COVER = r.cover;
    const CodeFace f = checkStorey(m, 100, 100, 100, 100, r.Mq, 0).outer();
    const double sigma = r.Mq * 1e6 / (0.87 * 375 * 1900);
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
  // The default storey-4 outer face: Mq 176.9, cs 20 -> w = 0.3224 mm, failing 0.3.
  const CodeFace f = checkStorey(manual(d22at200, d22at200), 100, 100, 100, 100, 176.9, 0).outer();
  EXPECT_NEAR(*f.w, 0.3224, 1e-4);
  EXPECT_FALSE(f.crackOk);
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
  EXPECT_NE(lines.at(3).find("该侧未配钢筋"), std::string::npos) << lines.at(3);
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
        Row{&WindowInputs::EditGammaGCode, "1e300", "100 之内", "EditGammaGCode"}}) {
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
  EXPECT_NEAR(o4.Mq, 176.9, 0.05);
  EXPECT_NEAR(*o4.w, 0.32, 0.005);
  EXPECT_FALSE(o4.crackOk);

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
  in.Edit6 = "200";  // a thin-wall note
  in.Edit32 = "0,3"; // a wide-crack note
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
  const std::string names = std::regex_replace(text, std::regex("GB [0-9-]+ [0-9.]+(, [0-9.]+)*"), "GB");
  std::smatch point;
  EXPECT_FALSE(std::regex_search(names, point, std::regex("[0-9]\\.[0-9]"))) << point.str() << " in\n" << text;
}
