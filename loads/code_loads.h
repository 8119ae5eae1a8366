#pragma once

#include "base/design_model.h"
#include "base/load_segment.h"

// The lateral load of the current-code check, built beside the classic one: the earth pressure
// coefficient and the water table are its own, and the pressure keeps its true shape, broken
// where the ground surface or the water table falls inside a storey.
struct CodeLoadCase {
  double K = 0.5;        // earth pressure coefficient, applied to soil and surcharges
  double waterDepth = 0; // m, design water table below the ground surface
  double gammaG = 1.0;   // soil, water, dead surcharge PD
  double gammaQ = 1.0;   // live surcharge PL
};

// Depth of the ground surface below the wall top, m (negative for a buried wall).
double groundDepth(const DesignModel& model);

// Load intensity at depth Z below the wall top, kN/m. On a break (ground surface, water table)
// the value is that of the stretch below it.
double codeLoad(const DesignModel& model, const CodeLoadCase& load, double Z);

// Storeys 1..NSTORY cut at the ground surface and the water table; stretches above the ground
// carry nothing and are left out.
StoreyLoads codeStoreyLoads(const DesignModel& model, const CodeLoadCase& load);
