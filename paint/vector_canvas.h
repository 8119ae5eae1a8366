#pragma once

#include <QFont>

#include "report/canvas.h"

class QPainter;

// A Canvas drawing vectors on any painter (a PDF page), one unit per diagram
// pixel: the caller translates and scales the painter. Strokes run on pixel
// centres so the drawing covers the pixels the raster canvas would; texts stay
// texts.
class VectorCanvas : public StatefulCanvas {
public:
  VectorCanvas(QPainter& painter, int width, int height, const QFont& font);

  int width() const override { return w_; }
  int height() const override { return h_; }
  void rectangle(int x1, int y1, int x2, int y2) override;
  void ellipse(int x1, int y1, int x2, int y2) override;
  void moveTo(int x, int y) override;
  void lineTo(int x, int y) override;
  void textOut(int x, int y, const std::string& utf8) override;

private:
  void usePen();

  QPainter& p_;
  int w_, h_;
  QFont font_;
};
