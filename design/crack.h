#pragma once

#include <string>
#include <vector>

#include "app/design_model.h"

// Crack check of both faces of storey I under MK2/MK3; appends its block to `lines`.
void CALC_CRACK_WIDTH(const DesignModel& model, int I, std::vector<std::string>& lines);
