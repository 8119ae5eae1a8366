#pragma once

#include <array>

#include "base/design_model.h"

// The figures behind one face's report lines, for summaries and calculation sheets.
struct FaceFigures {
  enum class Design { NotRun, Done, OverReinforced, NoDepth };
  enum class Crack { NotRun, Done, NoBars, NoDepth };
  Design design = Design::NotRun;
  double M = 0;           // design moment magnitude, kNm/m (set once the face is treated)
  double x = 0, xi = 0;   // compression depth (mm) and x/h0 of the moment, when designed
  double As = 0;          // required steel after the minimum and the factor, mm²/m
  bool barsShort = false; // the bars used give less than As
  Crack crack = Crack::NotRun;
  double Mk = 0;           // characteristic moment magnitude, kNm/m
  double wmax = 0;         // mm
  bool crackFails = false; // wmax at or above the limit
};

struct StoreyFigures {
  FaceFigures outer, inner;
};

// Storeys 1..4 at their own index; index 0 unused.
using DesignFigures = std::array<StoreyFigures, kMaxStoreys + 1>;
