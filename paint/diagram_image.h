#pragma once

#include <QColor>
#include <QImage>

#include "base/design_model.h"

enum class Diagram { Load, Moment };

// The load or moment diagram drawn as vectors, `scale` image pixels to one diagram pixel
// (198 × 303 or 247 × 303), antialiased: crisp on a hi-DPI screen (scale = the screen's pixel
// ratio, which the image carries) and in a report (4× by default for PNG export).
QImage diagramImage(const DesignModel& model, Diagram which, double scale, QColor background = Qt::white);

// The diagram's size in diagram pixels.
QSize diagramSize(Diagram which);
