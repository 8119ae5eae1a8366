#pragma once

#include <string>
#include <vector>

#include "base/design_model.h"
#include "base/textfmt.h"
#include "design/figures.h"

// Crack check of both faces of storey I under MK2/MK3; appends its block to `lines`.
// The figures of both faces go to `figures` when given.
void CALC_CRACK_WIDTH(const DesignModel& model, int I, ReportLines lines, StoreyFigures* figures = nullptr);

// Crack width of one face: T, h0, cover in mm, Mk in kNm/m (magnitude), ft in MPa.
// Needs h0 > 0. With no steel (area <= 0) only deq and rhoTe are filled. Mk = 0 gives the limits σsk = 0, ψ = 0.2, wmax
// = 0.
struct CrackFace {
  double deq = 0;     // mm
  double rhoTe = 0;   // after its lower bound 0.01
  double sigmaSk = 0; // MPa
  double psi = 0;     // after its lower bound 0.2
  double wmax = 0;    // mm
};
CrackFace crackFace(double T, double h0, double cover, double ft, double Mk, const tsb& bars);
