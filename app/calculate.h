#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/window_inputs.h"
#include "base/calc_error.h"
#include "base/design_model.h"
#include "design/code_check.h"
#include "design/figures.h"
#include "design/reactions.h"

class TForm400;

// The one press of "计算" as a function: the window's inputs in, a value out. Every front end
// (window, command line, design, study, page, benchmarks, fuzz targets) calls it and shows what
// it returns; none runs the stages itself.

struct CalcOptions {
  // The bar table, loaded once and shared by every calculation; none (or empty): typed bars only.
  std::shared_ptr<const std::vector<std::string>> barTable;
  // The solver's input.txt and output.txt go into this directory (created when missing); without
  // one the same texts stay in memory.
  std::optional<std::filesystem::path> exchangeDir;
  // Also run the current-code check, on the check's inputs among the window's (EditPsiQ …).
  bool codeCheck = false;
  // Write the report's lines. Off for a caller that shows only the figures (a batch summary):
  // `report` then stays empty and everything else in the value is the same.
  bool report = true;
};

// The stages in the order they run; a result records the last one that finished.
enum class CalcStage {
  None,           // nothing calculated
  Input,          // INPUT: the controls read into the model
  CheckPasses,    // the current code's design and quasi-permanent passes
  Characteristic, // characteristic pass (factors 1.0): MK1..MK3
  DesignLoads,    // design pass loads: the load diagram exists
  DesignPass,     // design pass moments: the moment diagram exists, the report begins
  Report,         // OUTPUT: report lines, bars chosen and written back
  Done,           // the check too, when asked
};

struct CalcFailure {
  std::string message; // what the user reads
  std::string field;   // objectName of the control to change ("Edit7"), "" when none
  ErrorKind kind = ErrorKind::Input;
  // After a singular frame: what makes it singular and what to change (also names `field`).
  std::string advice;
};

struct CalcResult {
  WindowInputs inputs; // after the bar write-back, as the controls should show them
  DesignModel model;   // as the stages left it; both diagrams draw from it
  CalcStage reached = CalcStage::None;
  std::vector<std::string> report;         // OUTPUT's lines: all on success, those written before an error
  bool barsWritten = false;                // automatic mode: OUTPUT chose the eight bar texts in `inputs`
  DesignFigures figures{};                 // the numbers behind the design and crack blocks
  std::vector<SupportReaction> reactions;  // floors and base under the design loads
  std::optional<CodeCheck> check;          // when asked and every stage ran
  std::optional<CalcFailure> checkError;   // the check asked for but refused: why it is missing
  std::vector<std::string> warnings;       // legal but unusual inputs, and what was done with them
  std::vector<std::string> solverMessages; // what the solver said on the way ("Singular matrix.")
  std::optional<CalcFailure> error;        // none: every stage ran

  CalcResult() = default;
  explicit CalcResult(const WindowInputs& in) : inputs(in) {}
  explicit CalcResult(WindowInputs&& in) : inputs(std::move(in)) {}

  bool ok() const { return !error; }
  bool hasLoadDiagram() const { return reached >= CalcStage::DesignLoads; }
  bool hasMomentDiagram() const { return reached >= CalcStage::DesignPass; }
  // The memo was cleared and `report` is its content (lines before an error included).
  bool reportStarted() const { return reached >= CalcStage::DesignPass; }
};

// Never throws for anything the inputs or files can cause: every such error is in the value.
CalcResult calculate(const WindowInputs& inputs, const CalcOptions& options = {});
// The same for inputs the caller no longer needs: they move into the value instead of a copy.
CalcResult calculate(WindowInputs&& inputs, const CalcOptions& options = {});

// The analysis part of calculate without diagrams, report or check: INPUT and both classic passes,
// so that `model` holds the design moments and the characteristic MK1..MK3 of every storey as
// OUTPUT would find them. For callers that try many bars or thicknesses on one solver. Throws
// CalcError.
void analyseWall(const WindowInputs& inputs, DesignModel& model, TForm400& solver);

// The design pass's load factors γG (Edit30) and γQ (Edit31) as the classic passes read them.
// Throws CalcError for a text that is not a number; INPUT has refused any other bad value.
struct LoadFactors {
  double gammaG = 0, gammaQ = 0;
};
LoadFactors designLoadFactors(const WindowInputs& inputs);

// analyseWall after its INPUT: both classic passes on a model INPUT has filled, the design pass
// under `design`. For callers that read the inputs once and try many thicknesses.
void analyseInputModel(DesignModel& model, const LoadFactors& design, TForm400& solver);

// One analysis pass for the load factors now in the model: loads, frame model, solver, storey
// moments. Every pass of the classic method and of the current-code check has this shape.
// `loadsReady` (optional) runs once the loads are on the model, before the frame is solved;
// `reactions` (optional) takes the support reactions of the same results.
void analysisPass(DesignModel& model, TForm400& solver, const std::function<void()>& loadsReady = {},
                  std::vector<SupportReaction>* reactions = nullptr);

// After a singular frame: what makes this model singular, and the control that mends it.
struct SingularAdvice {
  std::string advice;
  std::string field;
};
SingularAdvice singularAdvice(const DesignModel& model);
