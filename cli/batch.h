#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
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

// Reads the job's file, applies its overrides and calculates. `exchangeDir` (optional) takes the
// solver's files; without it they stay in memory. Errors land in job.error.
void runBatchJob(BatchJob& job, const std::vector<std::string>& barTable,
                 const std::optional<std::filesystem::path>& exchangeDir);

// Runs jobs 0..count-1, `threads` at a time: `prepare` fills a fresh job (on a worker), and
// `finish` gets each finished job on the calling thread, in job order, after which the job is
// freed. Workers run only a few jobs ahead of the oldest unfinished one, so a batch holds a
// handful of jobs however long it is. `exchange` (optional) is a directory under which each job
// gets a sub-directory of its own (the directory itself for a single job). An exception from
// `finish` stops the batch and is rethrown.
void runBatch(std::size_t count, const std::function<void(std::size_t, BatchJob&)>& prepare,
              const std::function<void(std::size_t, BatchJob&)>& finish, const std::vector<std::string>& barTable,
              unsigned threads, const std::optional<std::filesystem::path>& exchange);
