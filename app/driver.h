#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/design_model.h"
#include "app/window_inputs.h"
#include "design/code_check.h"
#include "design/reactions.h"
#include "report/canvas.h"
#include "report/output.h"

class TForm400;

// What one press of "计算" produces besides the model.
struct CalcRun {
  Canvas* loadCanvas = nullptr;           // Image2; nothing is drawn when null
  Canvas* momentCanvas = nullptr;         // Image3
  bool reportStarted = false;             // the memo was cleared: `report` replaces its content
  std::vector<std::string> report;        // lines written (all of them on success)
  bool barsWritten = false;               // automatic mode: the eight bar edits in `inputs` were rewritten
  DesignFigures figures{};                // the numbers behind the design and crack blocks
  std::vector<SupportReaction> reactions; // floors and base under the design loads
  bool codeCheck = false;                 // also run the current-code check (two more passes)
  std::optional<CodeCheck> check;         // its results, when asked and the run ended
  std::vector<std::string> warnings;      // legal but unusual inputs, and what was done with them
};

// Button1Click without the window: INPUT, the characteristic pass, the design pass with the
// diagrams, OUTPUT. In automatic mode the eight bar edits are written back into `inputs`. The
// solver's texts go through solver.exchange(): files or memory. Throws CalcError;
// what was written before the error stays (model, `inputs`, `run`).
void Button1Click(WindowInputs& inputs, DesignModel& model, TForm400& solver, CalcRun& run);

// INPUT and both analysis passes, without diagrams or report: the model then holds the design
// moments and the characteristic MK1..MK3 of every storey as OUTPUT would find them. For callers
// that choose bars or thicknesses from the moments. Throws CalcError.
void analyseWall(WindowInputs& inputs, DesignModel& model, TForm400& solver);
