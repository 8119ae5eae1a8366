#pragma once

#include <string>
#include <vector>

#include "app/design_model.h"

// Designs both faces of storey I and appends its block to `lines`.
void CALC_MOMENT_REIN(DesignModel& model, int I, std::vector<std::string>& lines);
