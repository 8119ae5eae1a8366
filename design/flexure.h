#pragma once

#include <string>
#include <vector>

#include "base/design_model.h"
#include "base/textfmt.h"
#include "design/figures.h"

// Designs both faces of storey I and appends its block to `lines`: the outer face for |M2|, the
// inner face for |M3|, b = 1000 mm, α1 = 1.0. A face with no solution writes "超筋★★★" and ends the
// block, keeping its old arrangement. Bars short of the requirement (typed, or the table's largest
// row in automatic mode) are marked "★★★". A wall no thicker than as' is reported, not designed.
// The figures of both faces go to `figures` when given.
void CALC_MOMENT_REIN(DesignModel& model, int I, ReportLines lines, StoreyFigures* figures = nullptr);

// Flexure of one face, b = 1000 mm, α1 = 1.0: h0 in mm, M the moment magnitude in kNm/m, K the
// face's amplification, fc and fy in MPa, pmin in percent. `solved` is false when no compression
// depth exists (D < 0, over-reinforced); then only `solved` is meaningful.
struct FlexureFace {
  bool solved = false;
  double x = 0;  // mm
  double xi = 0; // x / h0
  double As = 0; // mm²/m, after the minimum on b·h0 and the factor K
};
FlexureFace flexureFace(double h0, double M, double K, double fc, double fy, double pmin);
