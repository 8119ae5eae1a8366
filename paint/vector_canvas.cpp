/*
 * Draws Canvas calls as vector shapes, reading the pen, brush and current position held by
 * StatefulCanvas at each call. Outlines are inset and lines shifted so that the ink stays on the
 * pixels the integer coordinates name. The painter is borrowed, and its pen, brush and font are
 * left changed.
 */
#include "paint/vector_canvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdlib>

namespace {

QColor qc(Rgb c) { return QColor(c.r, c.g, c.b); }

} // namespace

VectorCanvas::VectorCanvas(QPainter& painter, int width, int height, const QFont& font)
    : p_(painter), w_(width), h_(height), font_(font) {}

// The width is at least 1 because Qt treats a zero-width pen as cosmetic, one device pixel at
// whatever scale. Flat caps keep a line from growing past its ends.
void VectorCanvas::usePen() {
  QPen pen(qc(pen_));
  pen.setWidthF(std::max(1, penWidth_));
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  p_.setPen(pen);
}

void VectorCanvas::rectangle(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  if (solid_) p_.fillRect(QRectF(x1, y1, x2 - x1, y2 - y1), qc(brush_));
  // Qt centres a stroke on its path. For 0..10 with a pen of 1 the path runs from 0.5 to 9.5, so
  // the ink ends exactly at 0 and 10.
  const double inset = std::max(1, penWidth_) / 2.0;
  usePen();
  p_.setBrush(Qt::NoBrush);
  p_.drawRect(QRectF(x1 + inset, y1 + inset, std::max(0.0, x2 - x1 - 2 * inset), std::max(0.0, y2 - y1 - 2 * inset)));
}

void VectorCanvas::ellipse(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  const double inset = std::max(1, penWidth_) / 2.0;
  usePen();
  if (solid_)
    p_.setBrush(qc(brush_));
  else
    p_.setBrush(Qt::NoBrush);
  p_.drawEllipse(
      QRectF(x1 + inset, y1 + inset, std::max(0.0, x2 - x1 - 2 * inset), std::max(0.0, y2 - y1 - 2 * inset)));
}

void VectorCanvas::moveTo(int x, int y) {
  cx_ = x;
  cy_ = y;
}

void VectorCanvas::lineTo(int x, int y) {
  // From (0,0) to (10,0) there are 10 steps and a shift of 0.5, so the stroke runs from x = 0 to
  // 10 at y = 0.5 and covers pixels 0 to 9. A zero-length line draws nothing.
  const int dx = x - cx_, dy = y - cy_;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps > 0) {
    // Pixels start..end-1 along the major axis: both pixel centres shifted back
    // half a step.
    const double bx = 0.5 * dx / steps, by = 0.5 * dy / steps;
    usePen();
    p_.drawLine(QPointF(cx_ + 0.5 - bx, cy_ + 0.5 - by), QPointF(x + 0.5 - bx, y + 0.5 - by));
  }
  cx_ = x;
  cy_ = y;
}

void VectorCanvas::textOut(int x, int y, const std::string& utf8) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  p_.setFont(font_);
  const QFontMetricsF fm(font_, p_.device());
  if (solid_) p_.fillRect(QRectF(x, y, fm.horizontalAdvance(text), fm.height()), qc(brush_));
  p_.setPen(Qt::black);
  // drawText takes the baseline, so the ascent is added to put the text's top at y.
  p_.drawText(QPointF(x, y + fm.ascent()), text);
}
