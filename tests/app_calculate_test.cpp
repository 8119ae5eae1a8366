#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/calculate.h"
#include "app/project_file.h"
#include "app/summary_csv.h"
#include "design/rebar.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = TERVALIN_SOURCE_DIR;

std::shared_ptr<const std::vector<std::string>> shippedTable() {
  static const auto table =
      std::make_shared<const std::vector<std::string>>(loadRebarTable(kSource / "data/rebar_data.dat"));
  return table;
}

CalcOptions withTable(bool check = false) {
  CalcOptions o;
  o.barTable = shippedTable();
  o.codeCheck = check;
  return o;
}

std::vector<std::string> lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> v;
  for (std::string l; std::getline(in, l);)
    v.push_back(l);
  return v;
}

// A one-storey wall free at its top on a hinged base: a mechanism.
WindowInputs mechanism() {
  WindowInputs in;
  in.ComboBox1 = 0;
  in.ComboBox5 = 2;
  in.ComboBox10 = 0;
  return in;
}

} // namespace

// Each example as its golden report has it.
TEST(Calculate, EachExampleGivesItsGoldenReportFiguresAndDiagrams) {
  for (const char* name : {"defaults", "buried-two-storey", "three-storey-water-in-2"}) {
    SCOPED_TRACE(name);
    const WindowInputs in = loadProject(kSource / "examples" / (std::string(name) + ".twall"));
    const CalcResult r = calculate(in, withTable(true));
    ASSERT_TRUE(r.ok()) << r.error->message;
    EXPECT_EQ(r.reached, CalcStage::Done);
    EXPECT_TRUE(r.hasLoadDiagram() && r.hasMomentDiagram() && r.reportStarted());

    // Automatic bars: the golden report goes on with "配筋回填:" and the eight texts the value
    // carries in its inputs; typed bars stay as typed.
    const std::vector<std::string> golden = lines(kSource / "tests/golden" / (std::string(name) + ".txt"));
    EXPECT_EQ(r.barsWritten, in.ComboBox4 == 0);
    ASSERT_EQ(golden.size(), r.report.size() + (r.barsWritten ? 9 : 0));
    EXPECT_EQ(std::vector<std::string>(golden.begin(), golden.begin() + static_cast<long>(r.report.size())), r.report);
    for (std::size_t i = 0; i < kBarEdits.size(); ++i)
      EXPECT_EQ(r.inputs.*kBarEdits[i], r.barsWritten ? golden[r.report.size() + 1 + i] : in.*kBarEdits[i]);

    // Figures for every storey in use and nothing beyond; a reaction per held floor and the base.
    std::size_t held = 1;
    for (int k = 1; k <= kMaxStoreys; ++k) {
      const StoreyFigures& f = r.figures[static_cast<std::size_t>(k)];
      const bool used = k <= r.model.NSTORY;
      EXPECT_EQ(f.outer.design != FaceFigures::Design::NotRun, used) << "storey " << k;
      EXPECT_EQ(f.inner.crack == FaceFigures::Crack::Done, used) << "storey " << k;
      if (used && r.model.STORY[static_cast<std::size_t>(k)].TOPFIX != 2) ++held;
    }
    EXPECT_EQ(r.reactions.size(), held);
    ASSERT_TRUE(r.check.has_value());
    EXPECT_EQ(r.check->storeys.size(), static_cast<std::size_t>(r.model.NSTORY));
    EXPECT_TRUE(r.solverMessages.empty());
  }
}

// The inputs go in untouched and the same inputs give the same value: nothing is kept between
// calls, in memory or in the exchange directory.
TEST(Calculate, IsAFunctionOfItsInputs) {
  const WindowInputs in;
  const WindowInputs copy = in;
  const ScratchDir dir("calc-function");
  CalcOptions files = withTable();
  files.exchangeDir = dir.path() / "made" / "here";
  const CalcResult a = calculate(in, files);
  const CalcResult b = calculate(in, withTable());
  EXPECT_EQ(in, copy);
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_EQ(a.report, b.report);
  EXPECT_EQ(a.inputs, b.inputs);
  EXPECT_TRUE(fs::exists(*files.exchangeDir / "output.txt"));
  EXPECT_EQ(calculate(mechanism(), withTable()).report, std::vector<std::string>{});
  EXPECT_EQ(calculate(in, withTable()).report, a.report);

  // Solvers are kept between calculations: in any order, each wall gets its own value, also
  // after a wall of another shape or one whose frame failed.
  std::vector<WindowInputs> walls;
  for (const char* name : {"defaults", "buried-two-storey", "three-storey-water-in-2"})
    walls.push_back(loadProject(kSource / "examples" / (std::string(name) + ".twall")));
  walls.push_back(mechanism());
  WindowInputs thinner = in;
  thinner.Edit6 = "250";
  walls.push_back(thinner);
  std::vector<CalcResult> once;
  for (const WindowInputs& w : walls)
    once.push_back(calculate(w, withTable(true)));
  for (std::size_t i = walls.size(); i-- > 0;) {
    const CalcResult again = calculate(walls[i], withTable(true));
    EXPECT_EQ(again.report, once[i].report) << i;
    EXPECT_EQ(again.solverMessages, once[i].solverMessages) << i;
    EXPECT_EQ(again.ok(), once[i].ok()) << i;
  }
}

// A caller that shows only the figures asks for no report: everything else in the value is what
// the full calculation gives, failures, shortfalls and the check included.
TEST(Calculate, WithoutTheReportEverythingElseIsTheSame) {
  std::vector<std::pair<std::string, WindowInputs>> walls;
  for (const char* name : {"defaults", "buried-two-storey", "three-storey-water-in-2"})
    walls.emplace_back(name, loadProject(kSource / "examples" / (std::string(name) + ".twall")));
  WindowInputs thin; // no effective depth in storey 2
  thin.*kThicknessEdits[1] = "20";
  walls.emplace_back("thin", thin);
  WindowInputs typed; // typed bars short of the steel, cracks too wide
  typed.ComboBox4 = 1;
  for (auto bars : kBarEdits)
    typed.*bars = "d6@300";
  walls.emplace_back("typed", typed);
  WindowInputs over; // a section no depth carries
  over.*kThicknessEdits[3] = "60";
  over.Edit9 = "0";
  walls.emplace_back("over-reinforced", over);
  walls.emplace_back("mechanism", mechanism());

  for (const bool table : {true, false}) {
    for (const auto& [name, in] : walls) {
      SCOPED_TRACE(name + (table ? "" : ", no bar table rows"));
      CalcOptions o = withTable(true);
      if (!table)
        o.barTable =
            std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"     dim     int    area"});
      const CalcResult full = calculate(in, o);
      o.report = false;
      const CalcResult bare = calculate(in, o);
      EXPECT_TRUE(bare.report.empty());
      EXPECT_EQ(bare.reached, full.reached);
      EXPECT_EQ(bare.inputs, full.inputs);
      EXPECT_EQ(bare.barsWritten, full.barsWritten);
      EXPECT_EQ(bare.warnings, full.warnings);
      EXPECT_EQ(bare.solverMessages, full.solverMessages);
      EXPECT_EQ(bare.error.has_value(), full.error.has_value());
      if (bare.error && full.error) {
        EXPECT_EQ(bare.error->message, full.error->message);
      }
      std::string a, b;
      appendWallSummary(a, name, name, full, true);
      appendWallSummary(b, name, name, bare, true);
      EXPECT_EQ(b, a);
    }
  }
}

// What each kind of failure leaves in the value: its kind, the field to change, how far the
// stages came, and what they had produced by then.
TEST(Calculate, AFailureSaysWhatKindWhereAndKeepsWhatWasReached) {
  {
    SCOPED_TRACE("singular frame");
    const CalcResult r = calculate(mechanism(), withTable(true));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->kind, ErrorKind::SingularFrame);
    EXPECT_EQ(r.error->field, "ComboBox10");
    EXPECT_NE(r.error->advice.find("最底层约束"), std::string::npos) << r.error->advice;
    EXPECT_EQ(r.solverMessages, std::vector<std::string>{"Singular matrix."});
    EXPECT_EQ(r.reached, CalcStage::Input);
    EXPECT_FALSE(r.hasLoadDiagram());
    EXPECT_FALSE(r.reportStarted());
    EXPECT_FALSE(r.check.has_value());
    EXPECT_EQ(r.model.NSTORY, 1); // INPUT had read the wall
  }
  {
    SCOPED_TRACE("input");
    WindowInputs in;
    in.Edit7 = "4 m";
    const CalcResult r = calculate(in, withTable());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->kind, ErrorKind::Input);
    EXPECT_EQ(r.error->field, "Edit7");
    EXPECT_EQ(r.reached, CalcStage::None);
    EXPECT_TRUE(r.report.empty());
    EXPECT_EQ(r.inputs, in);
  }
  {
    // Automatic bars from a table without rows: the analysis and both diagrams stand, the report
    // stops at the first bar it cannot choose.
    SCOPED_TRACE("bar table");
    CalcOptions o;
    o.barTable = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"     dim     int    area"});
    const CalcResult r = calculate(WindowInputs{}, o);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->kind, ErrorKind::BarTable);
    EXPECT_EQ(r.reached, CalcStage::DesignPass);
    EXPECT_TRUE(r.hasMomentDiagram());
    EXPECT_TRUE(r.reportStarted());
    const CalcResult good = calculate(WindowInputs{}, withTable());
    ASSERT_GT(r.report.size(), 10u);
    ASSERT_LT(r.report.size(), good.report.size());
    EXPECT_EQ(std::vector<std::string>(good.report.begin(), good.report.begin() + static_cast<long>(r.report.size())),
              r.report);
    EXPECT_FALSE(r.barsWritten);
    EXPECT_NE(r.model.STORY[4].M2, 0.0);
  }
  {
    SCOPED_TRACE("file");
    const ScratchDir dir("calc-file");
    std::ofstream(dir.path() / "plain") << "x";
    CalcOptions o = withTable();
    o.exchangeDir = dir.path() / "plain" / "sub";
    const CalcResult r = calculate(WindowInputs{}, o);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->kind, ErrorKind::File);
    EXPECT_NE(r.error->message.find("plain"), std::string::npos) << r.error->message;
  }
}

// A mistyped input of the check costs the check alone: the classic value is whole.
TEST(Calculate, ABadCheckInputLeavesTheClassicCalculation) {
  WindowInputs in;
  in.EditPsiQ = "1.5";
  const CalcResult r = calculate(in, withTable(true));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.report, calculate(WindowInputs{}, withTable()).report);
  EXPECT_FALSE(r.check.has_value());
  ASSERT_TRUE(r.checkError.has_value());
  EXPECT_EQ(r.checkError->field, "EditPsiQ");
  EXPECT_NE(r.checkError->message.find("ψq"), std::string::npos);
}
