// Cost of the current-code check: its two extra analysis passes and the whole run with it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/code_check_run.h"
#include "app/driver.h"
#include "app/input.h"
#include "design/rebar.h"
#include "runsap/tform400.h"

namespace fs = std::filesystem;

namespace {

fs::path scratch(const char* name) {
  const fs::path d =
      fs::temp_directory_path() / (std::string("tervalin-bench-") + name + "-" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

void BM_CodeCheckPassesDefaultWall(benchmark::State& state) {
  const fs::path dir = scratch("check-passes");
  WindowInputs in;
  DesignModel m;
  INPUT(in, m);
  TForm400 solver(dir);
  for (auto _ : state) {
    const CodePasses p = runCodeCheckPasses(m, solver, CodeCheckInputs{});
    benchmark::DoNotOptimize(p.quasi[4].M2);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_CodeCheckPassesDefaultWall)->Unit(benchmark::kMicrosecond);

// One press of "计算" with the check, to set beside BM_WholeCalculationDefaultWall.
void BM_WholeCalculationWithCodeCheck(benchmark::State& state) {
  const fs::path dir = scratch("check-calc");
  DesignModel m;
  m.REBAR_LIST = loadRebarTable(std::string(TERVALIN_SOURCE_DIR) + "/data/rebar_data.dat");
  TForm400 solver(dir);
  for (auto _ : state) {
    WindowInputs in;
    CalcRun run;
    run.codeCheck = true;
    Button1Click(in, m, solver, run);
    benchmark::DoNotOptimize(run.check);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WholeCalculationWithCodeCheck)->Unit(benchmark::kMicrosecond);

} // namespace
