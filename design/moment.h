#pragma once

#include <filesystem>

#include "app/design_model.h"

// M1, M2 of storeys 1..NSTORY from dir/output.txt (fields 3 and -6 of line k).
void GET_MOMENT(DesignModel& model, const std::filesystem::path& dir);

// MX[0..10], M3 and IMAX of storeys 1..NSTORY.
void CALC_MOMENT(DesignModel& model);
