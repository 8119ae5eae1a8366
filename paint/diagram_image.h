#pragma once

#include <QColor>
#include <QImage>
#include <string>

#include "base/design_model.h"
#include "report/diagrams.h"

// The window's drawing, or with `exported` the copy for files (labels apart, storeys, levels and
// water marked), as vectors at `scale` image pixels to one diagram pixel, antialiased: crisp on a
// hi-DPI screen (scale = the screen's pixel ratio, which the image carries) and in a report (4×
// for PNG export).
QImage diagramImage(const DesignModel& model, Diagram which, double scale, QColor background = Qt::white,
                    bool exported = false);

// The diagram's size in diagram pixels.
QSize diagramSize(Diagram which, bool exported = false);

// The exported diagram at `scale` as PNG bytes, for documents that embed it (the Word book).
// Empty when it cannot be encoded.
std::string diagramPngBytes(const DesignModel& model, Diagram which, double scale);

// A PNG export's scale: pixels of the file to one diagram pixel.
inline constexpr double kPngExportScale = 4;
