// Cost of the current-code check: its two extra analysis passes and the whole run with it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/calculate.h"
#include "app/code_check_run.h"
#include "app/input.h"
#include "design/rebar.h"
#include "runsap/tform400.h"
#include "tests/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

void BM_CodeCheckPassesDefaultWall(benchmark::State& state) {
  const ScratchDir scratch("bench-check-passes");
  const fs::path& dir = scratch.path();
  WindowInputs in;
  DesignModel m;
  INPUT(in, m);
  TForm400 solver(dir);
  for (auto _ : state) {
    const CodePasses p = runCodeCheckPasses(m, solver, CodeCheckInputs{});
    benchmark::DoNotOptimize(p.quasi[4].MX[10]);
  }
}
BENCHMARK(BM_CodeCheckPassesDefaultWall)->Unit(benchmark::kMicrosecond);

// One press of "计算" with the check, to set beside BM_WholeCalculationDefaultWall.
void BM_WholeCalculationWithCodeCheck(benchmark::State& state) {
  const ScratchDir scratch("bench-check-calc");
  CalcOptions options;
  options.barTable = std::make_shared<const std::vector<std::string>>(
      loadRebarTable(std::string(TERVALIN_SOURCE_DIR) + "/data/rebar_data.dat"));
  options.exchangeDir = scratch.path();
  options.codeCheck = true;
  const WindowInputs in;
  for (auto _ : state) {
    const CalcResult r = calculate(in, options);
    benchmark::DoNotOptimize(r.check);
  }
}
BENCHMARK(BM_WholeCalculationWithCodeCheck)->Unit(benchmark::kMicrosecond);

} // namespace
