/*
 * Tests the choice of wall bars against independent recomputation. Inputs are analysed for
 * moments, rows of the bar table are tried on the outer and inner face of each storey, and the
 * chosen bars are written back into the inputs as text. The tests then recheck the chosen row and
 * the lighter ones, the thickness suggested when no row will do, and the messages for failing
 * faces. The last test holds the quick thickness trials to the full path from typed inputs.
 * Because a design changes its inputs, the tests keep copies or fresh inputs where they need the
 * earlier state.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/calculate.h"
#include "app/wall_design.h"
#include "design/crack.h"
#include "design/flexure.h"
#include "design/rebar.h"
#include "runsap/tform400.h"

namespace {

std::vector<std::string> fullTable() {
  return loadRebarTable(std::string(TERVALIN_SOURCE_DIR) + "/data/rebar_data.dat");
}

// Each value in its shortest form that reads back to the same double.
std::string exact(std::initializer_list<double> values) {
  std::string s;
  for (const double v : values) {
    char buf[32];
    s += ' ';
    // The shortest form of a double takes at most 24 characters, so the 32-byte buffer suffices
    // and the error code need not be looked at.
    s.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
  }
  return s;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines)
    s += l + "\n";
  return s;
}

// Whether a face with `bars` passes the classic checks, computed from the figures alone.
bool classicPasses(const DesignModel& m, int k, bool outer, const tsb& bars) {
  const TSTORY& s = m.STORY[static_cast<std::size_t>(k)];
  const double h0 = s.T - m.ASC;
  // Moments carry a sign but the section is worked out from the magnitude. The outer face takes
  // M2, KOUT and MK2, the inner face M3, KIN and MK3; mixing the sets would check one face with
  // the other's load.
  const FlexureFace f = flexureFace(h0, std::fabs(outer ? s.M2 : s.M3), outer ? s.KOUT : s.KIN, m.FC, m.FY, m.PMIN);
  const CrackFace c = crackFace(s.T, h0, m.COVER, m.FT, std::fabs(outer ? s.MK2 : s.MK3), bars);
  // The steel area may equal the required one, but the crack width must stay strictly below the
  // limit. An unsolved section fails whatever its As holds.
  return f.solved && bars.area >= f.As && c.wmax < m.WLIM;
}

TEST(BarDesign, DefaultsGetTheLightestPassingRowsAndAReportWithoutFailures) {
  const auto table = fullTable();
  const std::vector<tsb> rows = barTableRows(table);
  WindowInputs in;
  TForm400 solver{Exchange()};
  const WallDesign d = designWallBars(in, table, CodeMode::Classic, solver);
  EXPECT_TRUE(d.choice.allPass());
  EXPECT_TRUE(d.messages.empty());
  EXPECT_EQ(in.ComboBox4, 1);

  // Lightest: the chosen row passes and every row before it fails, checked with the moments of
  // a separate analysis.
  DesignModel m;
  // Fresh inputs, because the design above has already written its bars into `in`.
  WindowInputs again;
  analyseWall(again, m, solver);
  for (int k = 1; k <= 4; ++k) {
    for (const bool outer : {true, false}) {
      const FaceChoice& f =
          outer ? d.choice.STORY[static_cast<std::size_t>(k)].outer : d.choice.STORY[static_cast<std::size_t>(k)].inner;
      EXPECT_TRUE(classicPasses(m, k, outer, f.bars)) << k << outer;
      std::size_t r = 0;
      // There is no end check: the chosen bars must be a row of this same table, recognised by
      // diameter and spacing together.
      while (rows[r].dim != f.bars.dim || rows[r].spacing != f.bars.spacing)
        ++r;
      // Relies on the rows running from lightest to heaviest. If the chosen row is the first, r is
      // 0 and there is nothing lighter to refute.
      for (std::size_t j = 0; j < r; ++j)
        EXPECT_FALSE(classicPasses(m, k, outer, rows[j])) << "storey " << k << " row " << j;
      // STORY counts from 1 but the edit arrays from 0, so storey 1 is compared with element 0.
      EXPECT_EQ(barText(f.bars), outer ? in.*kOuterBarEdits[static_cast<std::size_t>(k - 1)]
                                       : in.*kInnerBarEdits[static_cast<std::size_t>(k - 1)]);
    }
  }
  // The automatic bars fail the crack check on the outer face of storeys 3 and 4; these do not.
  EXPECT_NE(in.Edit16, "d12@200");

  CalcOptions options;
  options.barTable = std::make_shared<const std::vector<std::string>>(table);
  const CalcResult run = calculate(in, options);
  EXPECT_EQ(joined(run.report).find("★★★"), std::string::npos) << joined(run.report);
  EXPECT_FALSE(run.barsWritten);
}

TEST(BarDesign, AWallTooThinForTheTableIsToldTheThicknessThatPasses) {
  const auto table = fullTable();
  WindowInputs in;
  for (auto e : kThicknessEdits)
    in.*e = "160";
  // Taken before the design writes its bars into `in`, so the trials below start from the inputs
  // the design saw.
  const WindowInputs before = in;
  TForm400 solver{Exchange()};
  const WallDesign d = designWallBars(in, table, CodeMode::Classic, solver);
  ASSERT_FALSE(d.choice.allPass());
  // An assertion that stops the test, since the optional is dereferenced from here on.
  ASSERT_TRUE(d.thickerWall.has_value());
  EXPECT_GT(*d.thickerWall, 160);
  EXPECT_EQ(*d.thickerWall % 10, 0);
  const std::string text = joined(d.messages);
  EXPECT_NE(text.find("过薄"), std::string::npos) << text;
  EXPECT_NE(text.find(std::to_string(*d.thickerWall) + " mm"), std::string::npos) << text;

  // The thickness found passes, and 10 mm less does not.
  for (const int t : {*d.thickerWall, *d.thickerWall - 10}) {
    WindowInputs w = before;
    for (auto e : kThicknessEdits)
      w.*e = std::to_string(t);
    DesignModel m;
    EXPECT_EQ(chooseWallBars(w, m, BarRows(barTableRows(table)), CodeMode::Classic, solver).allPass(),
              t == *d.thickerWall)
        << t;
  }
}

// A face no row of the table makes pass is told what happened to it: a section without a
// solution (largest row, nothing tried), a check only a thicker wall mends (the lightest row that
// passes the rest), or a check the largest row still fails.
TEST(BarDesign, AFailingFaceIsToldWhatHappenedAndWhichRowItGot) {
  const auto table = fullTable();
  const std::vector<tsb> rows = barTableRows(table);
  struct Scenario {
    const char* name;
    CodeMode mode;
    const char* thickness;
    const char* gammaGCode;
  } scenarios[] = {{"classic, 120 mm", CodeMode::Classic, "120", "1.3"},
                   {"current, 200 mm", CodeMode::Current, "200", "1.3"}};
  // Count how often each kind of failure is met, so the branches below cannot go untested
  // unnoticed.
  int noSection = 0, codeNoDepth = 0, codeXi = 0;
  for (const auto& sc : scenarios) {
    WindowInputs in;
    for (auto e : kThicknessEdits)
      in.*e = sc.thickness;
    in.EditGammaGCode = sc.gammaGCode;
    TForm400 solver{Exchange()};
    DesignModel m;
    // This model supplies the moments for classicPasses further down; the design keeps its own.
    analyseWall(in, m, solver);
    const WallDesign d = designWallBars(in, table, sc.mode, solver);

    // The current code's own figures for the bars written back.
    CalcOptions options;
    options.barTable = std::make_shared<const std::vector<std::string>>(table);
    options.codeCheck = true;
    // Has to follow the design, because it checks the bars the design has just written into `in`.
    const CalcResult run = calculate(in, options);
    ASSERT_TRUE(run.check.has_value()) << sc.name;

    for (int k = 1; k <= 4; ++k) {
      for (const bool outer : {true, false}) {
        const StoreyChoice& s = d.choice.STORY[static_cast<std::size_t>(k)];
        const FaceChoice& f = outer ? s.outer : s.inner;
        if (f.passes()) continue;
        const std::string face = "地下室(" + std::to_string(k) + ")层" + (outer ? "外侧" : "内侧") + "：";
        std::string msg;
        // rfind with position 0 matches only at the start, so this picks the message that opens
        // with the storey and face, such as "地下室(2)层外侧：".
        for (const auto& m2 : d.messages)
          if (m2.rfind(face, 0) == 0) msg = m2;
        const std::string row = std::string(sc.name) + ", " + face + " " + msg;
        ASSERT_FALSE(msg.empty()) << row;
        EXPECT_NE(msg.find(faceCheckName(f.fails)), std::string::npos) << row;
        // The check results count storeys from 0, unlike STORY in the choice and the model.
        const CodeFace& cf = outer ? run.check->storeys[static_cast<std::size_t>(k - 1)].outer
                                   : run.check->storeys[static_cast<std::size_t>(k - 1)].inner;
        if (f.fails == FaceCheck::NoDepth || f.fails == FaceCheck::OverReinforced) {
          ++noSection;
          // No row can help here, so the face is given the last row of the table, the largest.
          EXPECT_EQ(barText(f.bars), barText(rows.back())) << row;
          EXPECT_NE(msg.find("任何配筋都不能满足"), std::string::npos) << row;
          EXPECT_NE(msg.find("最大一档 " + barText(f.bars)), std::string::npos) << row;
        } else if (needsThickerWall(f.fails)) {
          EXPECT_EQ(msg.find("最大一档"), std::string::npos) << row;
          EXPECT_NE(msg.find("最轻一档 " + barText(f.bars)), std::string::npos) << row;
          // The classic checks still pass with these bars, so what fails is the further check that
          // only thickness can mend.
          EXPECT_TRUE(classicPasses(m, k, outer, f.bars)) << row;
          // The reason is the current code's own: no compression depth, or one past ξb.
          if (f.fails == FaceCheck::CodeOverReinforced) {
            ++codeNoDepth;
            EXPECT_FALSE(cf.AsReq.has_value()) << row;
          }
          if (f.fails == FaceCheck::CodeXi) {
            ++codeXi;
            EXPECT_TRUE(cf.xi.has_value() && !cf.xiOk) << row;
          }
        } else {
          EXPECT_EQ(barText(f.bars), barText(rows.back())) << row;
          EXPECT_NE(msg.find("取最大一档 " + barText(f.bars)), std::string::npos) << row;
        }
      }
    }
  }
  // Without these a change that made every face pass would skip all the branches and leave the
  // test green.
  EXPECT_GT(noSection, 0);
  EXPECT_GT(codeNoDepth, 0);
  EXPECT_GT(codeXi, 0);
}

// A trial starts from the inputs read once with only the thicknesses changed; it must give what
// chooseWallBars gives with those thicknesses typed, to the bit, and fail with its message.
TEST(BarDesign, ThicknessTrialsChooseAsTheTypedThicknessesDo) {
  const BarRows rows(barTableRows(fullTable()));
  WindowInputs twoStoreys;
  twoStoreys.ComboBox1 = 1;
  WindowInputs badCheck;
  badCheck.EditPsiQ = "x";
  WindowInputs typedOdd; // the thicknesses as typed need not be whole millimetres
  for (auto e : kThicknessEdits)
    typedOdd.*e = "312.5";
  const struct {
    const char* name;
    WindowInputs inputs;
    CodeMode mode;
    // Indexed by storey, with element 0 unused. In the two-storey case the last two values belong
    // to hidden storeys and must not affect the result.
    std::array<int, kMaxStoreys + 1> T;
  } cases[] = {
      {"defaults, uniform", {}, CodeMode::Classic, {0, 300, 300, 300, 300}},
      {"defaults, thicker below", {}, CodeMode::Classic, {0, 250, 300, 450, 600}},
      {"defaults, too thin for the table", {}, CodeMode::Classic, {0, 160, 160, 160, 160}},
      {"current code", {}, CodeMode::Current, {0, 250, 350, 400, 500}},
      {"two storeys, hidden ones differ", twoStoreys, CodeMode::Classic, {0, 300, 400, 700, 900}},
      {"typed 312.5 mm", typedOdd, CodeMode::Classic, {0, 320, 320, 330, 330}},
      {"refused: past 100000 mm", {}, CodeMode::Classic, {0, 300, 300, 300, 100010}},
      {"refused: not above as'", {}, CodeMode::Classic, {0, 300, 20, 300, 300}},
      {"refused: a check input", badCheck, CodeMode::Current, {0, 300, 300, 300, 300}},
  };
  TForm400 solver{Exchange()};
  for (const auto& c : cases) {
    WindowInputs typed = c.inputs;
    for (int k = 1; k <= kMaxStoreys; ++k)
      typed.*kThicknessEdits[static_cast<std::size_t>(k - 1)] = std::to_string(c.T[static_cast<std::size_t>(k)]);
    // Flattens a whole outcome into one string: bars, failed check, required steel, crack width,
    // thickness and moments for each storey, or the error with the control it names. One
    // comparison then covers everything, and exact() lets even a last-bit difference show.
    auto outcome = [&](auto choose) {
      DesignModel m;
      std::string text;
      try {
        const BarChoice b = choose(m);
        for (int k = 1; k <= b.NSTORY; ++k) {
          const StoreyChoice& s = b.STORY[static_cast<std::size_t>(k)];
          const TSTORY& st = m.STORY[static_cast<std::size_t>(k)];
          for (const FaceChoice* f : {&s.outer, &s.inner})
            text += barText(f->bars) + " " + std::to_string(static_cast<int>(f->fails)) + exact({f->As, f->wmax});
          text += exact({st.T, st.M2, st.M3, st.MK2, st.MK3}) + "\n";
        }
      } catch (const CalcError& e) {
        text = std::string("error: ") + e.what() + " @" + e.control();
      }
      return text;
    };
    // Built from the case's original inputs, not the typed ones, so the 312.5 case proves the old
    // thicknesses leave no trace. It stands outside the try block, so a refusal has to come from
    // choose() and not from the constructor.
    const ThicknessTrials trials(c.inputs, c.mode);
    const std::string want = outcome([&](DesignModel& m) { return chooseWallBars(typed, m, rows, c.mode, solver); });
    EXPECT_EQ(outcome([&](DesignModel& m) { return trials.choose(c.T, m, rows, solver); }), want) << c.name;
    // Equal strings could both be errors, so this also requires an error exactly when the case
    // name begins with "refused". A new case must follow that naming.
    EXPECT_EQ(want.rfind("error: ", 0) == 0, std::string(c.name).rfind("refused", 0) == 0) << c.name << ": " << want;
  }
}

} // namespace
