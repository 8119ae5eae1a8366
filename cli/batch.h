#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/calculate.h"
#include "app/window_inputs.h"
#include "base/design_model.h"

// One wall of a batch job and the value calculate returned for it.
struct WallRun {
  std::string name; // "" for a file that could not be read (its error is in `result`)
  CalcResult result;

  WallRun() = default;
  // The run of `inputs`, calculated straight into place: a result is a few kilobytes of strings
  // and model.
  WallRun(std::string wall, WindowInputs&& inputs, const CalcOptions& options)
      : name(std::move(wall)), result(calculate(std::move(inputs), options)) {}
};

// One project file of a batch (or the window's defaults): its overrides, and a run for each of
// its walls, or for the one wall asked for.
struct BatchJob {
  std::optional<std::filesystem::path> file;                                  // none: the window's defaults
  std::vector<std::pair<std::string WindowInputs::*, std::string>> overrides; // applied after the file is read
  std::optional<bool> tallOverride;                                           // 高层建筑 of the check, likewise
  std::optional<std::string> wall;                                            // only this wall
  bool codeCheck = false;
  bool manyWalls = false;     // the file holds more than one wall
  std::vector<WallRun> walls; // at least one
};

// Reads the job's file, applies its overrides and calculates each wall with `options` (whose
// exchange directory, when set, is the job's own). A wall that fails does not stop the others.
void runBatchJob(BatchJob& job, const CalcOptions& options);

// Runs jobs 0..count-1, `threads` at a time: `prepare` fills a fresh job (on a worker), and
// `finish` gets each finished job on the calling thread, in job order, after which the job is
// freed. Workers run only a few jobs ahead of the oldest unfinished one, so a batch holds a
// handful of jobs however long it is. `options.exchangeDir` (optional) is a directory under which
// each job gets a sub-directory of its own (the directory itself for a single job). An exception
// from `finish` stops the batch and is rethrown.
void runBatch(std::size_t count, const std::function<void(std::size_t, BatchJob&)>& prepare,
              const std::function<void(std::size_t, BatchJob&)>& finish, const CalcOptions& options, unsigned threads);
