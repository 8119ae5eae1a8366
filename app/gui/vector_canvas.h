#pragma once

#include <QFont>

#include "report/canvas.h"

class QPainter;

// A Canvas drawing vectors on any painter (a PDF page), one unit per diagram
// pixel: the caller translates and scales the painter. Strokes run on pixel
// centres so the drawing covers the pixels the raster canvas would; texts stay
// texts.
class VectorCanvas : public Canvas {
public:
  VectorCanvas(QPainter& painter, int width, int height, const QFont& font);

  int width() const override { return w_; }
  int height() const override { return h_; }
  void setPenColor(Rgb c) override { pen_ = c; }
  void setPenWidth(int w) override { penWidth_ = w; }
  void setBrushColor(Rgb c) override { brush_ = c; }
  void setBrushSolid(bool solid) override { solid_ = solid; }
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
  Rgb pen_ = kBlack;
  int penWidth_ = 1;
  Rgb brush_ = kWhite;
  bool solid_ = true;
  int cx_ = 0, cy_ = 0;
};
