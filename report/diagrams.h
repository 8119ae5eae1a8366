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

enum class Diagram { Load, Moment };

// Width of the strip right of an exported diagram that names the storeys and gives the floor
// levels and the water table.
inline constexpr int kMarkStripWidth = 70;

// The window's size of a diagram, and the size of its exported copy.
int diagramWidth(Diagram which);
inline int exportedDiagramWidth(Diagram which) { return diagramWidth(which) + kMarkStripWidth; }

// The copy for files and the calculation sheet, on a canvas exportedDiagramWidth × kDiagramHeight:
// the window's drawing on the left, its value labels kept apart (a label that would cover another
// moves to the nearest free place, with a leader back to its point), and the marks in the strip.
// Levels are in metres below the wall top (±0.000), as on a section drawing.
void drawExportedDiagram(const DesignModel& model, Diagram which, Canvas& canvas);
