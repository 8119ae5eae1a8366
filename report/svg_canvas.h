#pragma once

#include <filesystem>
#include <sstream>
#include <string>

#include "report/canvas.h"

// A Canvas that writes the primitives as an SVG document of the surface's size, keeping the
// raster's pixel rules (right and bottom edges and the end pixel of a line excluded) by placing
// strokes on pixel centres.
class SvgCanvas : public StatefulCanvas {
public:
  SvgCanvas(int width, int height);

  int width() const override { return w_; }
  int height() const override { return h_; }
  void rectangle(int x1, int y1, int x2, int y2) override;
  void ellipse(int x1, int y1, int x2, int y2) override;
  void moveTo(int x, int y) override;
  void lineTo(int x, int y) override;
  void textOut(int x, int y, const std::string& utf8) override;

  // The complete document.
  std::string str() const;
  // Writes str() to `file`; throws CalcError naming the file when it cannot be written.
  void save(const std::filesystem::path& file) const;

  static constexpr int kFontPx = kDiagramFontPx;

private:
  std::string fill() const;

  int w_, h_;
  std::ostringstream body_;
};
