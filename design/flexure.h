#pragma once

#include <string>
#include <vector>

#include "base/design_model.h"
#include "design/figures.h"

// Designs both faces of storey I and appends its block to `lines`: the outer face for |M2|, the
// inner face for |M3|, b = 1000 mm, α1 = 1.0. A face with no solution writes "超筋★★★" and ends the
// block, keeping its old arrangement. Bars short of the requirement (typed, or the table's largest
// row in automatic mode) are marked "★★★". A wall no thicker than as' is reported, not designed.
// The figures of both faces go to `figures` when given.
void CALC_MOMENT_REIN(DesignModel& model, int I, std::vector<std::string>& lines, StoreyFigures* figures = nullptr);
