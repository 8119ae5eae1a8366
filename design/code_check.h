#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/design_model.h"
#include "base/load_segment.h"
#include "design/figures.h"
#include "runsap/exchange.h"

// Current-code check of the wall beside the classic design: GB 55001-2021 load factors with the
// importance factor γ0, at-rest earth pressure of its own load model, GB 50010 flexure with
// ξ ≤ ξb and the minimum of 8.5.1 on the face each section puts in tension, shear of a slab
// without stirrups (6.3.3), the crack width under the quasi-permanent combination (7.1.2) against
// each face's own limit, covers (8.2.1) and distribution steel (9.4.4). The classic model is only
// read.

struct CodeCheckInputs {
  double psiQ = 0.5;                // quasi-permanent factor of the ground surcharge PL
  double gammaG = 1.3;              // design pass, dead loads
  double gammaQ = 1.5;              // design pass, surcharge PL
  double K0 = 0.5;                  // earth pressure coefficient of soil and surcharges: at rest, 1 − sin φ′
  std::optional<double> waterDepth; // m, design water table below the ground; none: the classic z2
  double gamma0 = 1.0;              // structural importance factor on Md and V
  double coverOut = 50;             // mm, soil face, to the outermost (horizontal) bar
  std::optional<double> coverIn;    // mm, inner face; none: the minimum of GB 50010 8.2.1
  tsb hBars{12, 150, 754};          // horizontal bars of each face, outside the vertical ones
  double wlimOut = 0.20;            // mm, soil face (二a/二b, GB 50108-2008 4.1.7)
  double wlimIn = 0.30;             // mm, inner face (一类)
  bool tall = false;                // 高层建筑: JGJ 3-2010 12.2.5 distribution steel
};

// One storey of an extra analysis pass.
struct PassStorey {
  // Section moments at x = j·H/10 from the storey top, kNm/m; positive puts the outer (soil)
  // face in tension.
  std::array<double, 11> MX{};
  double V = 0;                   // the larger end shear of the storey's member (magnitude), kN/m
  std::vector<LoadSegment> loads; // the member's load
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
  double nu = 1.0;   // bond of the bars, GB 50010 table 7.1.2-2: 0.7 plain, 1.0 ribbed
  int grade = 0;     // concrete grade number (C30: 30)
};
// Throws CalcError for a grade it does not know.
CodeMaterials codeMaterials(const std::string& cgrade, const std::string& sgrade, double fy);

// A requirement met within 1e-6 of its value counts as met: the table's areas are whole mm².
bool meets(double have, double need);
// The same for a value that must stay within a limit.
bool within(double value, double limit);

// Smallest cover of a wall, GB 50010 table 8.2.1: soil face 二b 25 mm, inner face 二a 20 mm,
// 5 mm more for C25 and below.
double minimumCover(int grade, bool outer);

// Section index of a moment envelope: 0 top, 10 bottom; -1 none.
struct Governing {
  double M = 0; // magnitude, kNm/m; 0 when the face is never in tension
  int section = -1;
};
// The largest moment putting the outer (outer = true) or the inner face in tension.
Governing faceEnvelope(const std::array<double, 11>& MX, bool outer);

struct CodeFace {
  bool reached = false; // the classic design gave this face its bars
  tsb bars;             // the bars the classic calculation used (when reached)
  double K = 1;         // the storey's amplification factor of this face

  // Geometry from cover and bars: a = c + dh + d/2, h0 = T − a, cs = c + dh within [20, 65].
  double c = 0, cMin = 0, a = 0, h0 = 0, cs = 0;
  bool coverOk = false;

  // Flexure under Md (γ0 included); x, xi, As and AsReq exist only when the face is in tension and
  // the section has a solution (D >= 0).
  bool tension = false; // some section of the design pass puts this face in tension
  int section = -1;     // governing section of Md
  double Md = 0;        // kNm/m, magnitude
  std::optional<double> x, xi, As, AsReq;
  double AsMin = 0;              // mm²/m, on b·T
  std::optional<double> asRatio; // AsReq / bars' area
  bool flexureOk = false;        // bars at least AsReq
  std::optional<double> xiRatio; // ξ / ξb
  bool xiOk = false;

  // Crack width under Mq with the face's bars; figures exist when the face has bars.
  double Mq = 0; // kNm/m, magnitude
  int sectionQ = -1;
  std::optional<double> sigmaSq, rhoTe, psi, w;
  double deq = 0;               // d/ν, mm
  double wLim = 0;              // mm, the face's limit
  std::optional<double> wRatio; // w / wlim
  bool crackOk = false;

  // A face never in tension: its vertical bars against the distribution minimum (0.10 % of b·T,
  // d ≥ 8, s ≤ 300).
  double distMin = 0; // mm²/m
  bool distOk = false;

  bool ok = false; // every check of the face passes

  // The largest of the face's ratios (flexure, ξ, crack); none when none exists.
  std::optional<double> governingRatio() const;
};

struct CodeShear {
  double V = 0;  // kN/m, γ0 included
  double h0 = 0; // mm, the smaller of the two faces
  double betaH = 0;
  std::optional<double> Vc; // kN/m; none without an effective depth
  std::optional<double> ratio;
  bool ok = false;
};

// Distribution steel of a storey: the horizontal bars of both faces together over b·T (GB 50010
// 9.4.4), and with 高层建筑 also the vertical bars (JGJ 3-2010 12.2.5).
struct CodeDistribution {
  double rhoH = 0, rhoHMin = 0; // percent
  int sMaxH = 300;              // mm
  bool hOk = false;
  bool vChecked = false; // 高层建筑 only
  double rhoV = 0, rhoVMin = 0;
  int sMaxV = 150;
  bool vOk = true;
};
// The horizontal part alone: it depends on the wall and the inputs only.
CodeDistribution horizontalDistribution(double T, const CodeCheckInputs& inputs);

struct CodeStorey {
  int storey = 0;
  double h0 = 0; // mm, the smaller of the two faces' (shear)
  CodeFace outer, inner;
  CodeShear shear;
  CodeDistribution dist;
  std::vector<LoadSegment> loadsDesign, loadsQuasi; // the check's member loads
  bool thinWall = false;                            // T < 250 mm: a note for waterproof concrete, GB 50108-2008 4.1.7

  // Both faces, the shear and the distribution steel pass.
  bool ok() const { return outer.ok && inner.ok && shear.ok && dist.hOk && dist.vOk; }
};

struct CodeCheck {
  CodeCheckInputs inputs;
  CodeMaterials materials;
  std::vector<CodeStorey> storeys; // 1..NSTORY in order
  double waterDepth = 0;           // m below the ground, as used
  double buriedDepth = 0;          // m, ground surface to the wall base
  std::string impermeability;      // GB 50108-2008 table 4.1.4 for buriedDepth
  bool wideCrackLimit = false;     // soil face wlim > 0.2 mm: a note, GB 50108-2008 4.1.7
  bool lightSurcharge = false;     // PL < 10 kPa: a note
  double asBelowA = 0;             // the largest a − as' over the faces (> 0: the classic h0 is too deep)

  // Failing checks: each face's flexure, ξ, crack width (or distribution minimum) and cover, each
  // storey's shear and distribution steel.
  int failures() const;
};

// The check of storeys 1..NSTORY. `model` and `figures` are the classic run's (its bars and which
// faces it reached); `design` and `quasi` are the extra passes. Throws CalcError for an unknown
// grade or a floating-point fault.
CodeCheck checkCurrentCode(const DesignModel& model, const DesignFigures& figures, const PassResults& design,
                           const PassResults& quasi, const CodeCheckInputs& inputs);

// The crack width of GB 50010 7.1.2 (αcr = 1.9) of one face with its bars and geometry set
// (bars, cs, deq, Mq): fills sigmaSq, rhoTe, psi, w.
void codeCrackWidth(const CodeMaterials& materials, double T, double h0, CodeFace& face);

// The storey figures of the last solver run for the member loads `loads`: section moments from
// the end moments (fields 3 and 6 of line k) less the simple-span moments of the loads, and the
// larger end shear (fields 2 and 5).
PassResults passResults(const DesignModel& model, const StoreyLoads& loads, Exchange& exchange);
