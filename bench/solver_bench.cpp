// Frame solver speed: the elimination alone on continuous beams of growing size, and a whole
// RUN_SAP (read, assemble, solve, write) on the four-storey wall.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/design_model.h"
#include "runsap/build_file.h"
#include "runsap/tform400.h"
#include "tests/scratch_dir.h"

namespace {

// A horizontal continuous beam of `nodes` nodes 5 m apart: pinned at the first, a roller under
// every other node, a uniform load of 12 on every span.
void writeContinuousBeam(const std::filesystem::path& file, int nodes) {
  std::ofstream out(file, std::ios::binary);
  out << "NNODE," << nodes << ",\r\n";
  for (int n = 1; n <= nodes; ++n)
    out << n << "," << 5 * (n - 1) << ",0,\r\n";
  out << "NFIX," << nodes << ",\r\n1,1,0,0,\r\n";
  for (int n = 2; n <= nodes; ++n)
    out << n << "," << n << ",1,0,\r\n";
  out << "NFRAME," << nodes - 1 << ",\r\n";
  for (int m = 1; m < nodes; ++m)
    out << m << "," << m << "," << m + 1 << ",3.0000E+004,2.2500E+009,3.0000E+005\r\n";
  out << "NFLOAD," << nodes - 1 << ",\r\n";
  for (int m = 1; m < nodes; ++m)
    out << m << ",4,12,12,0,1,270.00\r\n";
  out << "END\r\n";
}

void BM_SolveGlobalSys(benchmark::State& state) {
  const int neq = static_cast<int>(state.range(0));
  const ScratchDir scratch("bench-beam");
  const auto& dir = scratch.path();
  writeContinuousBeam(dir / "input.txt", neq / 3);
  TForm400 s(dir);
  s.INPUT_FILE();
  s.SET_SYSTEM();
  s.FORM_GLOBAL_MATRIX();
  s.CALC_FRAME_LOAD();
  s.FORM_FORCE_ARRAY();
  const matrx2 kg = s.KG;
  const std::vector<double> fg = s.FG;
  for (auto _ : state) {
    s.KG = kg;
    s.FG = fg;
    const auto t0 = std::chrono::steady_clock::now();
    s.SOLVE_GLOBAL_SYS();
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(s.DG.data());
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
}
// 900 equations (300 nodes) is the largest model the solver takes.
BENCHMARK(BM_SolveGlobalSys)->Arg(15)->Arg(150)->Arg(900)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The window's default wall: four storeys of 4 m, 400 mm thick, C40 (EC 32500), hinged floors,
// rigid base, earth pressure growing with depth.
DesignModel defaultWall() {
  DesignModel m;
  m.NSTORY = 4;
  m.EC = 32500;
  m.BOTTOM_FIX = 1;
  for (int k = 1; k <= 4; ++k) {
    TSTORY& s = m.STORY[k];
    s.H = 4, s.T = 400, s.ZTOP = 4.0 * (k - 1), s.ZBOT = 4.0 * k, s.TOPFIX = 0, s.LTYPE = 2;
    s.P1 = 2.4 + 21.6 * (k - 1), s.P2 = 2.4 + 21.6 * k, s.A1 = 0, s.A2 = 1;
  }
  return m;
}

void BM_RunSapWall(benchmark::State& state) {
  const ScratchDir scratch("bench-wall");
  const auto& dir = scratch.path();
  BUILD_FILE(defaultWall(), dir);
  TForm400 s(dir);
  for (auto _ : state)
    s.RUN_SAP();
}
BENCHMARK(BM_RunSapWall)->Unit(benchmark::kMicrosecond);

} // namespace
