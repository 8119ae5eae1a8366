#pragma once

#include <filesystem>

#include "base/design_model.h"

// Writes the wall's frame model as <dir>/input.txt.
void BUILD_FILE(const DesignModel& model, const std::filesystem::path& dir);
