#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/calculate.h"
#include "app/project_walls.h"
#include "base/calc_error.h"
#include "design/rebar.h"
#include "runsap/tform400.h"
#include "solver_testing.h"

namespace {

namespace fs = std::filesystem;
using solvertest::ScratchDir;

struct Outcome {
  std::vector<std::string> report;
  WindowInputs inputs;
  std::string error;
  std::vector<double> reactions;
};

// The classic calculation, and with `check` the current code's passes too; the solver's texts in
// `dir`, or in memory without one.
Outcome run(const WindowInputs& in, const std::optional<fs::path>& dir, bool check = false) {
  CalcOptions options;
  options.barTable = std::make_shared<const std::vector<std::string>>(
      loadRebarTable(std::string(TERVALIN_SOURCE_DIR) + "/data/rebar_data.dat"));
  options.exchangeDir = dir;
  options.codeCheck = check;
  const CalcResult r = calculate(in, options);
  Outcome o;
  if (r.error) o.error = r.error->message;
  o.report = r.report;
  o.inputs = r.inputs;
  for (const auto& x : r.reactions) {
    o.reactions.push_back(x.R);
    o.reactions.push_back(x.M);
  }
  return o;
}

// Walls of every kind: storey counts, water in every storey or below the base, all restraints,
// thin and unequal walls, both bar modes, and some that stop with an error.
std::vector<WindowInputs> generatedWalls() {
  std::vector<WindowInputs> walls;
  for (int i = 0; i < 300; ++i) {
    WindowInputs w;
    w.ComboBox9 = i % 2;
    w.ComboBox1 = (i / 2) % 4;
    w.ComboBox10 = (i / 8) % 2;
    w.ComboBox4 = (i % 7 == 3) ? 1 : 0;
    for (std::size_t k = 0; k < 4; ++k) {
      w.*kTopFixCombos[k] = static_cast<int>((i / 3 + k) % 3);
      w.*kThicknessEdits[k] = std::to_string(200 + ((i * 37 + 60 * k) % 500));
      w.*kHeightEdits[k] = std::to_string(2800 + ((i * 53 + 400 * k) % 3000));
    }
    w.Edit9 = std::to_string((i * 613) % 17000);
    w.Edit8 = std::to_string((i * 131) % 1500);
    w.Edit4 = std::to_string(i % 15);
    w.Edit35 = std::to_string(i % 4);
    walls.push_back(w);
  }
  return walls;
}

std::vector<WindowInputs> exampleWalls() {
  std::vector<WindowInputs> walls{WindowInputs{}};
  for (const auto& e : fs::recursive_directory_iterator(fs::path(TERVALIN_SOURCE_DIR) / "examples")) {
    if (e.path().extension() != ".twall") continue;
    for (const ProjectWall& w : loadProjectWalls(e.path()).walls)
      walls.push_back(w.inputs);
  }
  return walls;
}

TEST(CalculationInMemory, GivesTheReportsOfTheFileExchangeByteForByte) {
  std::vector<WindowInputs> walls = exampleWalls();
  ASSERT_GE(walls.size(), 4u);
  const auto generated = generatedWalls();
  walls.insert(walls.end(), generated.begin(), generated.end());

  ScratchDir dir;
  int errors = 0;
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const Outcome a = run(walls[i], dir.path());
    const Outcome b = run(walls[i], std::nullopt);
    EXPECT_EQ(a.report, b.report) << "wall " << i;
    EXPECT_EQ(a.error, b.error) << "wall " << i;
    EXPECT_EQ(a.reactions, b.reactions) << "wall " << i;
    for (std::size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(a.inputs.*kOuterBarEdits[k], b.inputs.*kOuterBarEdits[k]) << "wall " << i;
      EXPECT_EQ(a.inputs.*kInnerBarEdits[k], b.inputs.*kInnerBarEdits[k]) << "wall " << i;
    }
    errors += a.error.empty() ? 0 : 1;
  }
  // The generated set must reach the error paths too, but mostly calculate.
  EXPECT_GT(errors, 0);
  EXPECT_LT(errors, static_cast<int>(walls.size()) / 2);
}

TEST(CalculationInMemory, WritesNoFileAndKeepsTheTextsTheFilesWouldHold) {
  ScratchDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  const Outcome o = run(WindowInputs{}, std::nullopt, true);
  fs::current_path(before);
  ASSERT_EQ(o.error, "");
  EXPECT_TRUE(fs::is_empty(dir.path()));

  // The files end with the classic design pass, as an analysis in memory does.
  run(WindowInputs{}, dir.path());
  TForm400 memory{Exchange()};
  DesignModel m;
  analyseWall(WindowInputs{}, m, memory);
  EXPECT_EQ(solvertest::crlf(memory.exchange().model()), solvertest::readBytes(dir / "input.txt"));
  EXPECT_EQ(solvertest::crlf(memory.exchange().result()), solvertest::readBytes(dir / "output.txt"));
}

// A model number whose text reads back past the largest double (only five digits can round up
// so far) stops the run with the message of the file, naming its line and field, in memory too.
TEST(ExchangeInMemory, ANumberWhoseTextWouldNotReadBackFailsAsTheFileDoes) {
  FrameModel model;
  model.nodes = {{0, 0}, {0, -3}};
  model.supports = {{1, 3, 0}, {2, 0, 90}};
  model.members = {{1, 2, 1.79769e308, 2e9, 300}};
  model.loads = {{1, 10, 20, 0, 1}};
  auto failure = [&](Exchange exchange) {
    TForm400 solver(std::move(exchange));
    solver.exchange().putModel(model);
    try {
      solver.RUN_SAP();
    } catch (const CalcError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  ScratchDir dir;
  const std::string files = failure(Exchange(dir.path()));
  EXPECT_NE(files.find("input.txt 第 8 行 第 4 项：\"1.7977E+308\" 超出实数范围"), std::string::npos) << files;
  EXPECT_EQ(failure(Exchange()), files);
}

} // namespace
