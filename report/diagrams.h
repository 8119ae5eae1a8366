#pragma once

#include "base/design_model.h"
#include "report/canvas.h"

// Load diagram of the design loads (window: Image2, 198 × 303).
void DRAW_MODEL(const DesignModel& model, Canvas& canvas);

// Moment diagram of the design moments (window: Image3, 247 × 303).
void DRAW_MOMENT(const DesignModel& model, Canvas& canvas);
