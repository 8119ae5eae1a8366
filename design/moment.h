#pragma once

#include <array>
#include <filesystem>

#include "base/design_model.h"
#include "runsap/exchange.h"

// M1, M2 of storeys 1..NSTORY from the solver's result text (fields 3 and -6 of line k).
void GET_MOMENT(DesignModel& model, Exchange& exchange);
// The same from dir/output.txt.
void GET_MOMENT(DesignModel& model, const std::filesystem::path& dir);

// MX[0..10], M3 and IMAX of storeys 1..NSTORY.
void CALC_MOMENT(DesignModel& model);

// Simple-span moments of one linearly varying load segment: p1 at a·L to p2 at b·L (fractions
// from the storey top), span simply supported at both ends. m[j] at x = j/10; sagging positive.
struct SegmentMoments {
  double RA = 0; // top reaction, kN
  double RB = 0; // bottom reaction, kN
  std::array<double, 11> m{};
};
SegmentMoments segmentMoments(double L, double a, double b, double p1, double p2);
