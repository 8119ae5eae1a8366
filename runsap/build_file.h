#pragma once

#include <filesystem>

#include "base/design_model.h"
#include "runsap/exchange.h"

// Puts the wall's frame model into the exchange (input.txt when it uses files).
void BUILD_FILE(const DesignModel& model, Exchange& exchange);
// Writes the wall's frame model as <dir>/input.txt.
void BUILD_FILE(const DesignModel& model, const std::filesystem::path& dir);
