// Whole-calculation timings on the window's defaults, through the exchange files and in memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/calculate.h"
#include "app/input.h"
#include "app/project_walls.h"
#include "app/summary_csv.h"
#include "design/moment.h"
#include "design/rebar.h"
#include "loads/loads.h"
#include "report/summary.h"
#include "runsap/build_file.h"
#include "runsap/tform400.h"
#include "tests/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> barTable() {
  for (const fs::path& p : {fs::path("rebar_data.dat"), fs::path(TERVALIN_SOURCE_DIR) / "data/rebar_data.dat"}) {
    if (fs::exists(p)) return loadRebarTable(p.string());
  }
  return {};
}

// One analysis pass: loads, model file, solver with its files, moments read back.
void BM_OnePassDefaultWall(benchmark::State& state) {
  const ScratchDir scratch("bench-pass");
  const fs::path& dir = scratch.path();
  WindowInputs in;
  DesignModel m;
  INPUT(in, m);
  m.GAMMAG = 1.35;
  m.GAMMAQ = 1.4;
  TForm400 solver(dir);
  for (auto _ : state) {
    CALC_STORY_LOAD(m);
    BUILD_FILE(m, dir);
    solver.RUN_SAP();
    GET_MOMENT(m, dir);
    CALC_MOMENT(m);
    benchmark::DoNotOptimize(m.STORY[4].M3);
  }
}
BENCHMARK(BM_OnePassDefaultWall)->Unit(benchmark::kMicrosecond);

// What one press of "计算" costs: both passes and the report, the solver's texts as files.
void BM_WholeCalculationDefaultWall(benchmark::State& state) {
  const ScratchDir scratch("bench-calc");
  CalcOptions options;
  options.barTable = std::make_shared<const std::vector<std::string>>(barTable());
  options.exchangeDir = scratch.path();
  const WindowInputs in;
  for (auto _ : state) {
    const CalcResult r = calculate(in, options);
    benchmark::DoNotOptimize(r.report.data());
  }
}
BENCHMARK(BM_WholeCalculationDefaultWall)->Unit(benchmark::kMicrosecond);

// The same press with the solver's texts kept in memory (command line, batch, design, study).
// Target: under 50 µs.
void BM_WholeCalculationInMemory(benchmark::State& state) {
  CalcOptions options;
  options.barTable = std::make_shared<const std::vector<std::string>>(barTable());
  const WindowInputs in;
  for (auto _ : state) {
    const CalcResult r = calculate(in, options);
    benchmark::DoNotOptimize(r.report.data());
  }
}
BENCHMARK(BM_WholeCalculationInMemory)->Unit(benchmark::kMicrosecond);

// The default wall read into a model, with the classic design's load factors.
DesignModel defaultDesignModel() {
  DesignModel m;
  INPUT(WindowInputs{}, m);
  m.GAMMAG = 1.35;
  m.GAMMAQ = 1.4;
  return m;
}

// One analysis pass with the solver's texts in memory: loads, model, solver, moments read back.
void BM_OnePassInMemory(benchmark::State& state) {
  DesignModel m = defaultDesignModel();
  TForm400 solver{Exchange()};
  for (auto _ : state) {
    analysisPass(m, solver);
    benchmark::DoNotOptimize(m.STORY[4].M3);
  }
}
BENCHMARK(BM_OnePassInMemory)->Unit(benchmark::kMicrosecond);

// The same pass with one storey's thickness changed every time, as a study's first pass of a
// candidate: no stiffness or elimination of the pass before fits it.
void BM_OnePassNewFrameInMemory(benchmark::State& state) {
  DesignModel m = defaultDesignModel();
  TForm400 solver{Exchange()};
  const double t = m.STORY[1].T;
  bool thicker = false;
  for (auto _ : state) {
    thicker = !thicker;
    m.STORY[1].T = thicker ? t + 25 : t;
    analysisPass(m, solver);
    benchmark::DoNotOptimize(m.STORY[4].M3);
  }
}
BENCHMARK(BM_OnePassNewFrameInMemory)->Unit(benchmark::kMicrosecond);

// One wall of `calc FILES --summary`: its project file read from text, calculated, its summary
// rows. Target: 100 000 instructions a wall (callgrind on the batch), 20 µs.
void BM_BatchWall(benchmark::State& state) {
  std::ifstream file(fs::path(TERVALIN_SOURCE_DIR) / "examples/defaults.twall", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  CalcOptions options;
  options.barTable = std::make_shared<const std::vector<std::string>>(barTable());
  options.report = false; // a summary prints no report
  std::string csv;
  for (auto _ : state) {
    const Project project = projectWallsFromJson(text);
    const CalcResult r = calculate(project.walls.front().inputs, options);
    csv.clear();
    appendWallSummary(csv, "defaults.twall", project.walls.front().name, r, false);
    benchmark::DoNotOptimize(csv.data());
  }
}
BENCHMARK(BM_BatchWall)->Unit(benchmark::kMicrosecond);

} // namespace
