#pragma once

#include <cstdint>
#include <string>

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kRed{255, 0, 0};

// A raster drawing surface with the pixel rules of the diagrams:
// rectangle and ellipse cover x1..x2-1, y1..y2-1 (right and bottom edges excluded), outlined
// with the pen and filled with the brush when it is solid; lineTo excludes its end pixel and
// moves the current position there; textOut puts the text's top-left corner at (x, y) and, with
// a solid brush, paints the brush colour behind it.
class Canvas {
public:
  virtual ~Canvas() = default;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual void setPenColor(Rgb c) = 0;
  virtual void setPenWidth(int w) = 0;
  virtual void setBrushColor(Rgb c) = 0;
  virtual void setBrushSolid(bool solid) = 0;
  virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
  virtual void ellipse(int x1, int y1, int x2, int y2) = 0;
  virtual void moveTo(int x, int y) = 0;
  virtual void lineTo(int x, int y) = 0;
  virtual void textOut(int x, int y, const std::string& utf8) = 0;
};

// Pixel size of the diagram font: 8 pt at 96 dpi.
inline constexpr int kDiagramFontPx = 11;

// Width of a text in the diagram font, estimated without a font: ideographs are square, Latin
// roughly 0.6 em.
double textWidth(const std::string& utf8, int fontPx);

// The drawing state every surface keeps: pen, brush and the current position of lineTo.
class StatefulCanvas : public Canvas {
public:
  void setPenColor(Rgb c) override { pen_ = c; }
  void setPenWidth(int w) override { penWidth_ = w; }
  void setBrushColor(Rgb c) override { brush_ = c; }
  void setBrushSolid(bool solid) override { solid_ = solid; }

protected:
  Rgb pen_ = kBlack;
  int penWidth_ = 1;
  Rgb brush_ = kWhite;
  bool solid_ = true; // a new surface starts with a solid brush
  int cx_ = 0, cy_ = 0;
};
