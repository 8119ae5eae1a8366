#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/wall_design.h"
#include "app/window_inputs.h"
#include "base/calc_error.h"
#include "base/design_model.h"

// 墙厚比选: every candidate thickness gets the bars of 配筋设计 and a price.

// A study input that is wrong in itself (range, prices, too many candidates); the message names
// the option. The command line answers it as a usage error.
// A study option refused; control() names the option by one of the fields below, which the window
// maps to its edits and the command line to its flags.
class StudyOptionError : public CalcError {
public:
  using CalcError::CalcError;
};
inline constexpr const char* kStudyRangeField = "thickness";
inline constexpr const char* kStudyPriceConcreteField = "price_concrete";
inline constexpr const char* kStudyPriceSteelField = "price_steel";

struct ThicknessRange {
  int start = 250, end = 600, step = 50; // mm
};

// "250:600:50" (mm). Throws StudyOptionError naming the range.
ThicknessRange parseThicknessRange(const std::string& text);

struct StudyOptions {
  ThicknessRange range;
  bool perStorey = false; // each storey its own thickness, never thinner than the storey above
  CodeMode mode = CodeMode::Classic;
  double priceConcrete = 600; // 元/m³
  double priceSteel = 5000;   // 元/t
};

constexpr long long kMaxCandidates = 100000;

// Candidates of a wall of `storeys` storeys; throws StudyOptionError for a range with start > end
// or step <= 0, prices <= 0, or more than kMaxCandidates candidates.
long long candidateCount(const StudyOptions& options, int storeys);

struct StudyRow {
  int NSTORY = 0;
  std::array<int, kMaxStoreys + 1> T{}; // mm, storeys 1..NSTORY
  std::array<tsb, kMaxStoreys + 1> outer{}, inner{};
  double concrete = 0; // m³ per metre of wall
  double steel = 0;    // kg per metre of wall: vertical bars of both faces
  double cost = 0;     // 元 per metre of wall
  bool passes = false;
  std::string fails;         // the first check that fails, "" when every check passes
  std::size_t candidate = 0; // its place among all the study's candidates (thinnest first)
  bool uniform() const;
};

struct StudyControl {
  unsigned threads = 1;
  std::function<void(std::size_t done, std::size_t total)> progress; // called from the workers
  const std::atomic<bool>* cancel = nullptr;
  // This run's share of the candidates: those whose place modulo `parts` is `part`. The rows of
  // all the parts, put in the order of (passing first, cost, candidate), are those of one run.
  std::size_t part = 0, parts = 1;
};

// Runs every candidate on copies of `inputs` (which stay untouched), in memory. Rows come back
// passing first, cheapest first, then the failing ones, cheapest first. Throws StudyOptionError
// for bad options and CalcError for inputs the wall cannot take (a thickness not above as', a
// broken bar table, an input that is not a number). A cancelled study returns no rows.
std::vector<StudyRow> runStudy(const WindowInputs& inputs, const std::vector<std::string>& barTable,
                               const StudyOptions& options, const StudyControl& control = {});

// The bars of a row written into the edits of `inputs`, with the thicknesses and bar mode 手动.
void applyStudyRow(const StudyRow& row, WindowInputs& inputs);

// Steel of one face per metre of wall over a storey of height H (m): 1000/spacing bars of
// 0.00617·d² kg/m each.
double faceSteelKg(const tsb& bars, double H);
