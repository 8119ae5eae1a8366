#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/calculate.h"
#include "app/window_inputs.h"
#include "base/design_model.h"
#include "design/bar_choice.h"
#include "design/code_check.h"

class TForm400;

// Which checks the chosen bars must pass: the classic ones, or also the current code's.
enum class CodeMode { Classic, Current };

// Thicker walls are not searched beyond this, mm.
constexpr int kMaxSearchThickness = 3000;

// The bar choice for `inputs` as they stand: INPUT, both passes (one analysis serves every row)
// and, in current mode, the current code's passes. `model` holds the analysis afterwards.
BarChoice chooseWallBars(const WindowInputs& inputs, DesignModel& model, const BarRows& rows, CodeMode mode,
                         TForm400& solver);

// chooseWallBars of one wall at many thicknesses (墙厚比选, the search for a thickness that passes):
// the inputs are read once, and each trial starts from that model with only the thicknesses
// changed. Each still gets its own analysis.
class ThicknessTrials {
public:
  ThicknessTrials(const WindowInputs& inputs, CodeMode mode);
  // chooseWallBars of the inputs with the thickness edit of storey k typed as T[k] (mm, k = 1..4),
  // the same to the bit and to the message; `model` holds that choice's analysis afterwards.
  BarChoice choose(const std::array<int, kMaxStoreys + 1>& T, DesignModel& model, const BarRows& rows,
                   TForm400& solver) const;

private:
  WindowInputs inputs_;
  CodeMode mode_;
  // Read once; none when reading them failed, and then every trial reads the texts, so that
  // it fails as chooseWallBars does.
  struct Read {
    DesignModel typed; // INPUT of the inputs as typed
    LoadFactors design;
    std::optional<CodeCheckInputs> check; // current mode
  };
  std::optional<Read> read_;
};

// The smallest uniform thickness (every storey alike, 10 mm steps above as') at which every face
// gets bars that pass; none when no thickness up to kMaxSearchThickness does.
std::optional<int> smallestPassingThickness(const WindowInputs& inputs, const BarRows& rows, CodeMode mode,
                                            TForm400& solver);

struct WallDesign {
  BarChoice choice;
  std::optional<int> thickerWall;    // when some face has no passing row: see smallestPassingThickness
  std::vector<std::string> messages; // plain words for the user; empty when every face passes
};

// Rows of the bar table the design may use: diameter at least minDia, spacing within
// [spacingMin, spacingMax] (mm).
struct BarFilter {
  int minDia = 0;
  int spacingMin = 0, spacingMax = 1000000;
};
// Current mode: d ≥ 12 at 100 to 200 mm; classic mode: the whole table.
BarFilter defaultBarFilter(CodeMode mode);
// The rows `filter` lets through, in table order. Throws CalcError when none is left.
std::vector<tsb> filteredRows(const std::vector<tsb>& rows, const BarFilter& filter);

// 配筋设计: chooses the bars from the rows `filter` lets through (the mode's default without it), writes them into the
// bar edits of the storeys in use and sets the bar mode to 手动, so that the next calculation reports them. `inputs`
// changes only on success. Throws CalcError.
WallDesign designWallBars(WindowInputs& inputs, const std::vector<std::string>& barTable, CodeMode mode,
                          TForm400& solver, const std::optional<BarFilter>& filter = std::nullopt);
