#pragma once

#include <filesystem>

#include "base/design_model.h"
#include "base/load_segment.h"
#include "runsap/exchange.h"

// Puts the wall's frame model into the exchange (input.txt when it uses files).
void BUILD_FILE(const DesignModel& model, Exchange& exchange);
// The same frame with the member loads given stretch by stretch (any number per storey) in place
// of the model's P1, P2, PW profile.
void BUILD_FILE(const DesignModel& model, const StoreyLoads& loads, Exchange& exchange);
// Writes the wall's frame model as <dir>/input.txt.
void BUILD_FILE(const DesignModel& model, const std::filesystem::path& dir);
