#pragma once

#include <QFont>
#include <QImage>
#include <cstdint>
#include <filesystem>

#include "report/canvas.h"

// The window's font, in which the diagrams write their texts.
QFont windowFont();

// `image` as a PNG file, encoded in memory first and then written whole or not at all. Throws
// CalcError naming the file.
void writePng(const QImage& image, const std::filesystem::path& file);

// A Canvas on a QImage with the raster rules of the diagrams: rectangles and ellipses leave out
// their right and bottom edges, lineTo leaves out its end pixel, nothing is antialiased.
class PainterCanvas : public StatefulCanvas {
public:
  PainterCanvas(int width, int height, const QFont& font, QColor background);

  int width() const override { return image_.width(); }
  int height() const override { return image_.height(); }
  void rectangle(int x1, int y1, int x2, int y2) override;
  void ellipse(int x1, int y1, int x2, int y2) override;
  void moveTo(int x, int y) override;
  void lineTo(int x, int y) override;
  void textOut(int x, int y, const std::string& utf8) override;

  const QImage& image() const { return image_; }
  // Grows with every primitive drawn, so the window can tell a fresh drawing from the old one.
  std::uint64_t revision() const { return revision_; }

private:
  void plot(int x, int y);

  QImage image_;
  QFont font_;
  std::uint64_t revision_ = 0;
};
