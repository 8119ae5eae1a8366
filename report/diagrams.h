#pragma once

#include "base/design_model.h"
#include "report/canvas.h"

// Sizes in pixels of the window's pictures Image2 and Image3; the exports and the calculation
// sheet draw at the same sizes, so every copy of a diagram matches the window's.
inline constexpr int kLoadDiagramWidth = 198;
inline constexpr int kMomentDiagramWidth = 247;
inline constexpr int kDiagramHeight = 303;

// Load diagram of the design loads (window: Image2, kLoadDiagramWidth × kDiagramHeight).
void DRAW_MODEL(const DesignModel& model, Canvas& canvas);

// Moment diagram of the design moments (window: Image3, kMomentDiagramWidth × kDiagramHeight).
void DRAW_MOMENT(const DesignModel& model, Canvas& canvas);
