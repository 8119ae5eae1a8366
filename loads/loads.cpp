#include "loads/loads.h"

#include "base/calc_error.h"
#include "base/textfmt.h"

double waterDepth(const DesignModel& m) { return m.WALL_TYPE == 0 ? m.Z1 + m.Z2 : m.Z2 - m.Z1; }

double CALC_LOAD(const DesignModel& m, double Z) {
  // Terms are summed in a fixed order: live, soil, buoyant soil, water, dead.
  double live = 0, soil = 0, buoyant = 0, water = 0, dead = 0;
  if (m.WALL_TYPE == 0) {
    const double zw = waterDepth(m);
    if (Z >= m.Z1) {
      live = m.KA * m.PL * m.GAMMAQ;
      dead = m.KA * m.PD * m.GAMMAG;
    }
    if (Z <= m.Z1) soil = 0;
    if (Z > m.Z1 && Z <= zw) soil = m.KA * m.GAMMA * (Z - m.Z1) * m.GAMMAG;
    if (Z > zw) {
      soil = m.KA * m.GAMMA * m.Z2 * m.GAMMAG;
      buoyant = m.KA * m.GAMMA1 * (Z - m.Z1 - m.Z2) * m.GAMMAG;
      water = (Z - m.Z1 - m.Z2) * m.GAMMAW * m.GAMMAG;
    }
  } else {
    const double zw1 = waterDepth(m);
    live = m.KA * m.PL * m.GAMMAQ;
    dead = m.KA * m.PD * m.GAMMAG;
    soil = Z < zw1 ? m.KA * m.GAMMA * (Z + m.Z1) * m.GAMMAG : m.KA * m.GAMMA * m.Z2 * m.GAMMAG;
    if (Z > zw1) {
      buoyant = m.KA * m.GAMMA1 * (Z - zw1) * m.GAMMAG;
      water = (Z - zw1) * m.GAMMAW * m.GAMMAG;
    }
  }
  double q = live;
  q += soil;
  q += buoyant;
  q += water;
  q += dead;
  return q;
}

void CALC_STORY_LOAD(DesignModel& m) {
  guardedStage("侧向荷载计算", [&m] {
    for (int k = 1; k <= m.NSTORY; ++k) {
      TSTORY& s = m.STORY[k];
      s.A1 = 0;
      s.A2 = 1.0;
      s.LTYPE = 2;
      s.P1 = CALC_LOAD(m, s.ZTOP);
      s.P2 = CALC_LOAD(m, s.ZBOT);
    }
    if (m.WALL_TYPE != 0) return;

    TSTORY& top = m.STORY[1];
    // A ground surface below storey 1 would need the soil to start inside a lower storey; the
    // straight-line profiles below would then ignore where the soil begins.
    if (m.Z1 > top.H) {
      throw CalcError(
          textf("室内外高差 z1 = %0.3f m 大于地下室一层层高 h = %0.3f m：地面低于一层底，无法计算", m.Z1, top.H));
    }
    // A ground above the wall top would start storey 1's load before the member does, and the
    // member-load formulas would integrate it outside the wall; that wall is the buried type.
    if (m.Z1 < 0) {
      throw CalcError(textf("室内外高差 z1 = %0.3f m 为负：地面高于墙顶，请选用 \"全理式\"", m.Z1));
    }

    const double zw = m.Z1 + m.Z2;
    // The last storey holding the water level; a level on a boundary selects the lower storey.
    // The groundwater clamp can leave zw one ulp deeper than the base: then no storey matches, the same
    // result as a level exactly on the base.
    int water = 0;
    for (int k = 1; k <= m.NSTORY; ++k) {
      if (m.STORY[k].ZTOP <= zw && zw <= m.STORY[k].ZBOT) water = k;
    }
    if (water != 0) {
      TSTORY& s = m.STORY[water];
      if (zw != s.ZTOP && zw != s.ZBOT) {
        s.LTYPE = 3;
        s.PW = CALC_LOAD(m, zw);
        s.AW = (zw - s.ZTOP) / s.H;
      }
    }
    // Storey 1 is loaded from the ground surface down.
    top.P1 = CALC_LOAD(m, m.Z1);
    top.A1 = (m.Z1 - top.ZTOP) / top.H;
  });
}
