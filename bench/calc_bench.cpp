// Whole-calculation timings on the window's defaults, exchange files included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/driver.h"
#include "app/input.h"
#include "design/moment.h"
#include "design/rebar.h"
#include "loads/loads.h"
#include "runsap/build_file.h"
#include "runsap/tform400.h"

namespace fs = std::filesystem;

namespace {

fs::path scratchDir(const char* name) {
  const fs::path d =
      fs::temp_directory_path() / (std::string("tervalin-bench-") + name + "-" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

std::vector<std::string> barTable() {
  for (const fs::path& p : {fs::path("rebar_data.dat"), fs::path(TERVALIN_SOURCE_DIR) / "data/rebar_data.dat"}) {
    if (fs::exists(p)) return loadRebarTable(p.string());
  }
  return {};
}

// One analysis pass: loads, model file, solver with its files, moments read back.
void BM_OnePassDefaultWall(benchmark::State& state) {
  const fs::path dir = scratchDir("pass");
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
  fs::remove_all(dir);
}
BENCHMARK(BM_OnePassDefaultWall)->Unit(benchmark::kMicrosecond);

// What one press of "计算" costs: both passes and the report.
void BM_WholeCalculationDefaultWall(benchmark::State& state) {
  const fs::path dir = scratchDir("calc");
  DesignModel m;
  m.REBAR_LIST = barTable();
  TForm400 solver(dir);
  for (auto _ : state) {
    WindowInputs in;
    CalcRun run;
    Button1Click(in, m, solver, run);
    benchmark::DoNotOptimize(run.report.data());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_WholeCalculationDefaultWall)->Unit(benchmark::kMicrosecond);

} // namespace
