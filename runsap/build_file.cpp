// The wall as a plane frame: one vertical member per storey running down from the storey top,
// a support at every floor that holds the wall and at the base, loads along global -x.
#include "runsap/build_file.h"

#include <string>
#include <vector>

#include "base/calc_error.h"
#include "base/extended.h"
#include "base/numfmt.h"
#include "base/textfile.h"

namespace {

// Second moment of area of a 1000 mm strip, T³·(1000/12) mm⁴, in extended precision so the
// five printed digits are those of the exact product.
double stripIx(double T) {
  const Ext t = T;
  return static_cast<double>(t * t * t * (Ext(1000.0L) / Ext(12.0L)));
}

// Values the file format cannot express consistently (a support count that would not match its
// lines, a storey outside STORY[1..4]) are refused rather than written.
void checkModel(const DesignModel& model, bool profile) {
  checkStoreyCount(model);
  const int N = model.NSTORY;
  if (model.BOTTOM_FIX != 0 && model.BOTTOM_FIX != 1) throw CalcError("墙底约束方式无效");
  for (int k = 1; k <= N; ++k) {
    const TSTORY& s = model.STORY[static_cast<std::size_t>(k)];
    if (s.TOPFIX < 0 || s.TOPFIX > 2) throw CalcError("第 " + std::to_string(k) + " 层顶部约束方式无效");
    if (profile && s.LTYPE != 2 && s.LTYPE != 3) throw CalcError("第 " + std::to_string(k) + " 层荷载类型无效");
  }
}

} // namespace

void BUILD_FILE(const DesignModel& model, const std::filesystem::path& dir) {
  Exchange files(dir);
  BUILD_FILE(model, files);
}

namespace {

// Nodes, supports and members of the wall; the member loads are the caller's.
void frameOf(const DesignModel& model, FrameModel& frame) {
  const int N = model.NSTORY;
  const auto& STORY = model.STORY;
  frame.nodes.clear();
  for (int k = 1; k <= N; ++k)
    frame.nodes.push_back({0.0, -STORY[k].ZTOP});
  frame.nodes.push_back({0.0, -STORY[N].ZBOT});

  // Floors: hinged holds x only (roller sliding along y), rigid holds everything, free no line.
  frame.supports.clear();
  for (int k = 1; k <= N; ++k) {
    if (STORY[k].TOPFIX == 0) frame.supports.push_back({k, 1, 90});
    if (STORY[k].TOPFIX == 1) frame.supports.push_back({k, 3, 0});
  }
  // Base: pinned (x, y) or fixed.
  if (model.BOTTOM_FIX == 1) frame.supports.push_back({N + 1, 3, 0});
  if (model.BOTTOM_FIX == 0) frame.supports.push_back({N + 1, 0, 90});

  frame.members.clear();
  for (int k = 1; k <= N; ++k) {
    const double T = STORY[k].T;
    frame.members.push_back({k, k + 1, model.EC, stripIx(T), 1000 * T});
  }
  frame.loads.clear();
}

} // namespace

void BUILD_FILE(const DesignModel& model, Exchange& exchange) {
  checkModel(model, true);
  FrameModel& frame = exchange.modelDraft();
  frameOf(model, frame);
  // One load line per linear segment: a storey with the water level inside it has two, meeting
  // at AW. Fractions of H from the storey top are fractions of the member from node I.
  for (int k = 1; k <= model.NSTORY; ++k) {
    const TSTORY& s = model.STORY[static_cast<std::size_t>(k)];
    if (s.LTYPE == 2) frame.loads.push_back({k, s.P1, s.P2, s.A1, s.A2});
    if (s.LTYPE == 3) {
      frame.loads.push_back({k, s.P1, s.PW, s.A1, s.AW});
      frame.loads.push_back({k, s.PW, s.P2, s.AW, s.A2});
    }
  }
  exchange.putModel(frame);
}

void BUILD_FILE(const DesignModel& model, const StoreyLoads& storeyLoads, Exchange& exchange) {
  checkModel(model, false);
  FrameModel& frame = exchange.modelDraft();
  frameOf(model, frame);
  for (int k = 1; k <= model.NSTORY; ++k) {
    for (const LoadSegment& g : storeyLoads[static_cast<std::size_t>(k)])
      if (g.b > g.a) frame.loads.push_back({k, g.p1, g.p2, g.a, g.b});
  }
  exchange.putModel(frame);
}
