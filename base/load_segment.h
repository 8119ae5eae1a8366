#pragma once

#include <array>
#include <vector>

#include "base/design_model.h"

// One linearly varying stretch of a storey's lateral load: p1 at a to p2 at b, fractions of the
// storey height from its top, kN/m on the 1 m strip.
struct LoadSegment {
  double a = 0, b = 1;
  double p1 = 0, p2 = 0;
};

// The member loads of storeys 1..NSTORY (index 0 unused), each in order down the storey.
using StoreyLoads = std::array<std::vector<LoadSegment>, kMaxStoreys + 1>;
