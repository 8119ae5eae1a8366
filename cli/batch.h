#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/design_model.h"
#include "app/driver.h"
#include "app/window_inputs.h"

// One calculation of a batch, run on its own model, solver and exchange directory.
struct BatchJob {
  std::optional<std::filesystem::path> file; // none: the window's defaults
  WindowInputs inputs;
  std::vector<std::pair<std::string WindowInputs::*, std::string>> overrides; // applied after the file is read
  DesignModel model;
  CalcRun run;
  std::string error; // empty when the calculation ran to the end
};

// Runs every job, `threads` at a time. `exchange` (optional) is a directory under which each job
// gets a sub-directory of its own for the solver's files; without it the solver's texts stay in
// memory. `progress` shows a line on standard error as jobs finish.
void runBatch(std::vector<BatchJob>& jobs, const std::vector<std::string>& barTable, unsigned threads,
              const std::optional<std::filesystem::path>& exchange, bool progress);
