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

std::string e5(double v) { return fmtE(v, 5); }

// Second moment of area of a 1000 mm strip, T³·(1000/12) mm⁴, in extended precision so the
// five printed digits are those of the exact product.
double stripIx(double T) {
  const Ext t = T;
  return static_cast<double>(t * t * t * (Ext(1000.0L) / Ext(12.0L)));
}

std::string loadLine(int member, double p1, double p2, double l1, double l2) {
  return fmtD(member) + ",4," + e5(p1) + "," + e5(p2) + "," + e5(l1) + "," + e5(l2) + ",270.00";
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

// Nodes, supports and members of the wall, then the member-load lines and the end.
void putFrame(const DesignModel& model, const std::vector<std::string>& loads, Exchange& exchange) {
  const int N = model.NSTORY;
  const auto& STORY = model.STORY;
  std::vector<std::string> lines;

  lines.push_back("NNODE," + fmtD(N + 1) + ",");
  for (int k = 1; k <= N; ++k)
    lines.push_back(fmtD(k) + "," + e5(0.0) + "," + e5(-STORY[k].ZTOP) + ",");
  lines.push_back(fmtD(N + 1) + "," + e5(0.0) + "," + e5(-STORY[N].ZBOT) + ",");

  // Floors: hinged holds x only (roller sliding along y), rigid holds everything, free no line.
  int held = 0;
  for (int k = 1; k <= N; ++k)
    held += STORY[k].TOPFIX != 2 ? 1 : 0;
  lines.push_back("NFIX," + fmtD(1 + held) + ",");
  int j = 0;
  for (int k = 1; k <= N; ++k) {
    if (STORY[k].TOPFIX != 2) ++j;
    if (STORY[k].TOPFIX == 0) lines.push_back(fmtD(j) + "," + fmtD(k) + ",1,90,");
    if (STORY[k].TOPFIX == 1) lines.push_back(fmtD(j) + "," + fmtD(k) + ",3,0,");
  }
  // Base: pinned (x, y) or fixed.
  if (model.BOTTOM_FIX == 1) lines.push_back(fmtD(j + 1) + "," + fmtD(N + 1) + ",3,0,");
  if (model.BOTTOM_FIX == 0) lines.push_back(fmtD(j + 1) + "," + fmtD(N + 1) + ",0,90,");

  lines.push_back("NFRAME," + fmtD(N) + ",");
  for (int k = 1; k <= N; ++k) {
    const double T = STORY[k].T;
    lines.push_back(fmtD(k) + "," + fmtD(k) + "," + fmtD(k + 1) + "," + e5(model.EC) + "," + e5(stripIx(T)) + "," +
                    e5(1000 * T));
  }

  lines.push_back("NFLOAD," + fmtD(static_cast<long long>(loads.size())) + ",");
  lines.insert(lines.end(), loads.begin(), loads.end());
  lines.push_back("END");

  exchange.putModel(std::move(lines));
}

} // namespace

void BUILD_FILE(const DesignModel& model, Exchange& exchange) {
  checkModel(model, true);
  // One load line per linear segment: a storey with the water level inside it has two, meeting
  // at AW. Fractions of H from the storey top are fractions of the member from node I.
  std::vector<std::string> loads;
  for (int k = 1; k <= model.NSTORY; ++k) {
    const TSTORY& s = model.STORY[static_cast<std::size_t>(k)];
    if (s.LTYPE == 2) loads.push_back(loadLine(k, s.P1, s.P2, s.A1, s.A2));
    if (s.LTYPE == 3) {
      loads.push_back(loadLine(k, s.P1, s.PW, s.A1, s.AW));
      loads.push_back(loadLine(k, s.PW, s.P2, s.AW, s.A2));
    }
  }
  putFrame(model, loads, exchange);
}

void BUILD_FILE(const DesignModel& model, const StoreyLoads& storeyLoads, Exchange& exchange) {
  checkModel(model, false);
  std::vector<std::string> loads;
  for (int k = 1; k <= model.NSTORY; ++k) {
    for (const LoadSegment& g : storeyLoads[static_cast<std::size_t>(k)])
      if (g.b > g.a) loads.push_back(loadLine(k, g.p1, g.p2, g.a, g.b));
  }
  putFrame(model, loads, exchange);
}
