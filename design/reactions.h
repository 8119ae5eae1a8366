#pragma once

#include <filesystem>
#include <vector>

#include "base/design_model.h"
#include "runsap/exchange.h"

// What a floor or the base takes from the 1 m wall strip under the loads of the last solver run:
// what the slab and foundation designers need next.
struct SupportReaction {
  int storey = 0; // the floor at the top of this storey; NSTORY + 1 is the base
  double R = 0;   // horizontal force, kN/m, positive towards the soil (against the load)
  double M = 0;   // moment the support takes, kNm/m (rigid supports only; 0 for hinges)
};

// Reactions of every held floor (TOPFIX 0 or 1) and of the base, from the solver's result text:
// the transverse end forces of the members meeting at the node add up to the support force.
std::vector<SupportReaction> supportReactions(const DesignModel& model, Exchange& exchange);
// The same from dir/output.txt.
std::vector<SupportReaction> supportReactions(const DesignModel& model, const std::filesystem::path& dir);
