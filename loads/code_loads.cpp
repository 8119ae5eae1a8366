#include "loads/code_loads.h"

#include <algorithm>

namespace {

// Intensity at Z on the stretch holding `mid`: the ground and the water table decide which terms
// act, so that both ends of one stretch read one straight line.
double pressure(const DesignModel& m, const CodeLoadCase& c, double Z, double mid) {
  const double zg = groundDepth(m);
  const double zw = zg + c.waterDepth;
  if (mid < zg) return 0;
  // Summed in the classic order: live, soil, buoyant soil, water, dead.
  const double live = c.K * m.PL * c.gammaQ;
  const double soil = c.K * m.GAMMA * ((mid < zw ? Z : zw) - zg) * c.gammaG;
  const double below = mid < zw ? 0 : Z - zw;
  const double buoyant = c.K * m.GAMMA1 * below * c.gammaG;
  const double water = below * m.GAMMAW * c.gammaG;
  const double dead = c.K * m.PD * c.gammaG;
  double q = live;
  q += soil;
  q += buoyant;
  q += water;
  q += dead;
  return q;
}

} // namespace

double groundDepth(const DesignModel& m) { return m.WALL_TYPE == 0 ? m.Z1 : -m.Z1; }

double codeLoad(const DesignModel& m, const CodeLoadCase& c, double Z) {
  // Just below Z: the stretch that starts there.
  return pressure(m, c, Z, Z + 1e-9);
}

StoreyLoads codeStoreyLoads(const DesignModel& m, const CodeLoadCase& c) {
  StoreyLoads out;
  const double zg = groundDepth(m);
  const double zw = zg + c.waterDepth;
  for (int k = 1; k <= m.NSTORY; ++k) {
    const TSTORY& s = m.STORY[static_cast<std::size_t>(k)];
    std::vector<double> cuts{s.ZTOP};
    for (const double z : {zg, zw})
      if (z > s.ZTOP && z < s.ZBOT) cuts.push_back(z);
    cuts.push_back(s.ZBOT);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    auto& segs = out[static_cast<std::size_t>(k)];
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      const double z1 = cuts[i], z2 = cuts[i + 1], mid = (z1 + z2) / 2;
      if (mid < zg) continue;
      // The ends as fractions of the storey, exact at its top and bottom.
      const double a = z1 == s.ZTOP ? 0.0 : (z1 - s.ZTOP) / s.H;
      const double b = z2 == s.ZBOT ? 1.0 : (z2 - s.ZTOP) / s.H;
      segs.push_back({a, b, pressure(m, c, z1, mid), pressure(m, c, z2, mid)});
    }
  }
  return out;
}
