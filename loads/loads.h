#pragma once

#include "base/design_model.h"

// Depth of the groundwater level below the wall top, m: the ground lies Z1 below the top of a
// wall out of the ground and Z1 above that of a buried one.
double waterDepth(const DesignModel& model);

// Lateral load intensity (kN/m on the 1 m strip) at depth Z (m below the wall top):
// live surcharge + soil + buoyant soil + water + dead surcharge, under GAMMAQ / GAMMAG.
double CALC_LOAD(const DesignModel& model, double Z);

// Load profile (P1, P2, PW, A1, A2, AW, LTYPE) of storeys 1..NSTORY. Throws CalcError when the
// ground surface of a wall out of the ground lies below storey 1 (Z1 > H of storey 1).
void CALC_STORY_LOAD(DesignModel& model);
