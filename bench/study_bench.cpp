// 墙厚比选 on the window's defaults: the per-storey study over the whole range, and how its memory
// grows with the number of candidates.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/thickness_study.h"
#include "app/window_inputs.h"
#include "design/rebar.h"

namespace {

std::vector<std::string> barTable() {
  return loadRebarTable(std::string(TERVALIN_SOURCE_DIR) + "/data/rebar_data.dat");
}

// The per-storey study of the defaults over 250..600 mm in `step` mm on two threads, timed by
// `state`; returns the number of candidates. TERVALIN_BENCH_QUICK (the test run that keeps every
// benchmark working) takes 50 mm steps: 330 candidates.
std::size_t perStoreyStudy(benchmark::State& state, int step) {
  const std::vector<std::string> table = barTable();
  StudyOptions options;
  if (std::getenv("TERVALIN_BENCH_QUICK")) step = std::max(step, 50);
  options.range = {250, 600, step};
  options.perStorey = true;
  StudyControl control;
  control.threads = 2;
  std::size_t rows = 0;
  for (auto _ : state) {
    const std::vector<StudyRow> result = runStudy(WindowInputs{}, table, options, control);
    rows = result.size();
    benchmark::DoNotOptimize(result.data());
  }
  return rows;
}

double peakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024; // kB on Linux
}

// Four storeys, each 250..600 mm in 10 mm steps, never thinner than the storey above: 82 251
// candidates, each a full bar design of the wall, on two threads.
void BM_PerStoreyStudy(benchmark::State& state) {
  const std::size_t rows = perStoreyStudy(state, 10);
  state.counters["candidates"] = static_cast<double>(rows);
  state.counters["candidates/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PerStoreyStudy)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Studies of growing size in one fresh process (run this benchmark alone; the argument is the
// step in mm: 330, 5 985 and 82 251 candidates). Nothing of a candidate outlives it but its
// result row, so the peak resident size grows in step with the rows (each with its thickness
// tuple and failure text), not with the work: compare its growth with rows_MB.
void BM_StudyMemory(benchmark::State& state) {
  const std::size_t rows = perStoreyStudy(state, static_cast<int>(state.range(0)));
  state.counters["candidates"] = static_cast<double>(rows);
  state.counters["rows_MB"] = static_cast<double>(rows * sizeof(StudyRow)) / (1024 * 1024);
  state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_StudyMemory)->Arg(50)->Arg(20)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
