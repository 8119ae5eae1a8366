#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/design_model.h"
#include "design/figures.h"
#include "runsap/exchange.h"

// Current-code check of the wall beside the classic design: GB 55001-2021 load factors, GB 50010
// flexure with ξ ≤ ξb and the minimum of 8.5.1, shear of a slab without stirrups (6.3.3), and the
// crack width under the quasi-permanent combination (7.1.2). The classic model is only read.

struct CodeCheckInputs {
  double psiQ = 0.5;   // quasi-permanent factor of the ground surcharge PL
  double gammaG = 1.3; // design pass, dead loads
  double gammaQ = 1.5; // design pass, surcharge PL
};

// One storey of an extra analysis pass.
struct PassStorey {
  double M2 = 0; // bottom support moment, kNm/m (outer face)
  double M3 = 0; // span moment, kNm/m (inner face)
  double V = 0;  // the larger end shear of the storey's member (magnitude), kN/m
};
// Storeys 1..4 at their own index; index 0 unused.
using PassResults = std::array<PassStorey, kMaxStoreys + 1>;

// Grade properties the current code adds to fc, ft, fy.
struct CodeMaterials {
  double alpha1 = 1.0; // stress block, 6.2.6
  double beta1 = 0.8;
  double epsCu = 0.0033;
  double Es = 2.0e5; // MPa
  double ftk = 0;    // MPa, characteristic tensile strength
  double xiB = 0;    // β1 / (1 + fy / (Es·εcu))
};
// Throws CalcError for a grade it does not know.
CodeMaterials codeMaterials(const std::string& cgrade, const std::string& sgrade, double fy);

struct CodeFace {
  bool reached = false; // the classic design gave this face its bars
  tsb bars;             // the bars the classic calculation used (when reached)
  double K = 1;         // the storey's amplification factor of this face

  // Flexure under Md; x, xi, As and AsReq exist only when the section has a solution (D >= 0).
  double Md = 0; // kNm/m, magnitude
  std::optional<double> x, xi, As, AsReq;
  double AsMin = 0;               // mm²/m, on b·T
  std::optional<double> asRatio;  // AsReq / bars' area
  bool flexureOk = false;         // bars at least AsReq
  std::optional<double> xiRatio;  // ξ / ξb
  bool xiOk = false;

  // Crack width under Mq with the face's bars; figures exist when the face was reached and has bars.
  double Mq = 0; // kNm/m, magnitude
  std::optional<double> sigmaSq, rhoTe, psi, w;
  double cs = 0;                   // cover used, mm
  std::optional<double> wRatio;    // w / WLIM
  bool crackOk = false;

  bool ok = false; // flexure, ξ and crack width all pass

  // The largest of the face's ratios (flexure, ξ, crack); none when none exists.
  std::optional<double> governingRatio() const;
};

struct CodeShear {
  double V = 0;    // kN/m
  double h0 = 0;   // mm
  double betaH = 0;
  std::optional<double> Vc; // kN/m; none without an effective depth
  std::optional<double> ratio;
  bool ok = false;
};

struct CodeStorey {
  int storey = 0;
  double h0 = 0; // mm
  CodeFace outer, inner;
  CodeShear shear;
  bool thinWall = false; // T < 250 mm: a note for waterproof concrete, GB 50108-2008 4.1.7
};

struct CodeCheck {
  CodeCheckInputs inputs;
  CodeMaterials materials;
  std::vector<CodeStorey> storeys; // 1..NSTORY in order
  bool wideCrackLimit = false;     // WLIM > 0.2 mm: a note, GB 50108-2008 4.1.7

  // Failing checks: each face's flexure, ξ and crack width, each storey's shear.
  int failures() const;
};

// The check of storeys 1..NSTORY. `model` and `figures` are the classic run's (its bars and which
// faces it reached); `design` and `quasi` are the extra passes. Throws CalcError for an unknown
// grade or a floating-point fault.
CodeCheck checkCurrentCode(const DesignModel& model, const DesignFigures& figures, const PassResults& design,
                           const PassResults& quasi, const CodeCheckInputs& inputs);

// The storey figures of the last solver run: M2, M3 of the model (after GET_MOMENT and
// CALC_MOMENT) and the larger end shear of each member from dir/output.txt (fields 2 and 5).
PassResults passResults(const DesignModel& model, const std::filesystem::path& dir);
// The same from the solver's result text, files or memory.
PassResults passResults(const DesignModel& model, Exchange& exchange);

