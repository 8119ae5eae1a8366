#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/design_model.h"

// Bars that pass every check: for each storey and face the lightest row of the bar table that
// carries the requirement and keeps the crack width below WLIM. Moments do not depend on the bars,
// so one analysis (M2, M3, MK2, MK3 in the model) serves the whole choice.

// What fails for a face, in the order the checks are tried.
enum class FaceCheck {
  None,
  NoDepth,            // h0 = T − as' ≤ 0
  OverReinforced,     // no compression depth for the design moment
  Area,               // bars below the required area
  Crack,              // wmax ≥ WLIM
  CodeArea,           // current code: bars below its requirement (flexure, minimum steel)
  CodeXi,             // current code: ξ > ξb
  CodeOverReinforced, // current code: no compression depth for its design moment
  CodeCrack,          // current code: crack width under the quasi-permanent moment
  CodeShear,          // current code: shear of the slab without stirrups
  CodeDistribution,   // current code: vertical bars below the distribution minimum or too far apart
};

// The check's name for messages ("" for None).
const char* faceCheckName(FaceCheck check);

// Bars cannot mend this check; only a thicker wall can.
bool needsThickerWall(FaceCheck check);

struct FaceChoice {
  tsb bars;                          // the chosen row; the table's largest row when none passes
  FaceCheck fails = FaceCheck::None; // the first check that still fails with `bars`
  double As = 0;                     // classic requirement, mm²/m (unrounded)
  double wmax = 0;                   // classic crack width with `bars`, mm
  bool passes() const { return fails == FaceCheck::None; }
};

struct StoreyChoice {
  FaceChoice outer, inner;
};

struct BarChoice {
  int NSTORY = 0;
  std::array<StoreyChoice, kMaxStoreys + 1> STORY{}; // 1..NSTORY
  bool allPass() const;
  // The first failing face (storey 1 outer first); storey 0 when every face passes.
  struct Failure {
    int storey = 0;
    bool outer = true;
    FaceCheck check = FaceCheck::None;
  };
  Failure firstFailure() const;
};

// The data rows of the bar table in file order, each with the area its bar text "d%d@%d" gives
// (what the report computes once the bars are typed). Throws CalcError for an empty or broken table.
std::vector<tsb> barTableRows(const std::vector<std::string>& REBAR_LIST);

// The rows a choice may use, in table order, with an index by area made once for the many choices
// of a study: a face's search starts at the first row that carries its requirement.
class BarRows {
public:
  explicit BarRows(std::vector<tsb> rows);
  const std::vector<tsb>& rows() const { return rows_; }
  // The first row in table order whose area is not below As (rows().size() when none).
  std::size_t firstCarrying(double As) const;

private:
  std::vector<tsb> rows_;
  std::vector<double> areas_;          // ascending
  std::vector<std::size_t> firstFrom_; // [j]: the first row in table order among those of areas_[j..]
};

// Verdicts of further checks (the current code's) with `bars` on every face of every storey:
// [storey][0 outer, 1 inner], None where the face passes them.
using RowVerdicts = std::array<std::array<FaceCheck, 2>, kMaxStoreys + 1>;
using ExtraChecks = std::function<RowVerdicts(const tsb& bars)>;

// The choice for storeys 1..NSTORY of an analysed model. Rows are tried in table order; `extra`
// (optional) is asked once per row tried.
BarChoice chooseBars(const DesignModel& model, const BarRows& rows, const ExtraChecks& extra = {});
