#pragma once

#include <string>

#include "base/design_model.h"
#include "app/driver.h"
#include "app/window_inputs.h"

// What one finished calculation leaves for the exports.
struct FinishedCalc {
  std::string projectName; // the project file's name, or "" when the inputs are saved in none
  const WindowInputs& inputs;
  const DesignModel& model;
  const CalcRun& run;
};
