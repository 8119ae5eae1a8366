// Whole-calculation timings on the window's defaults, through the exchange files and in memory.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/calculate.h"
#include "app/input.h"
#include "design/moment.h"
#include "design/rebar.h"
#include "loads/loads.h"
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

} // namespace
