/*
 * Appends each drawing call to body_ as SVG elements, so later shapes cover earlier ones as on a
 * raster. Pen, brush and solid flag are read at the time of the call and written into the element,
 * so changing them later leaves earlier shapes alone. Lines start from the current point, which
 * moveTo and lineTo keep. str() wraps the collected body in the document header and the font
 * group, and save() writes that text out.
 */
#include "report/svg_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <locale>

#include "base/calc_error.h"
#include "base/textfile.h"

namespace {

// Each channel must lie in 0..255, as it indexes the digit table twice: 18 gives "12".
std::string colour(Rgb c) {
  static const char* hex = "0123456789abcdef";
  std::string s = "#";
  for (int v : {c.r, c.g, c.b}) {
    s += hex[v >> 4];
    s += hex[v & 15];
  }
  return s;
}

std::string escaped(const std::string& t) {
  std::string r;
  for (char ch : t) {
    switch (ch) {
    case '&':
      r += "&amp;";
      break;
    case '<':
      r += "&lt;";
      break;
    case '>':
      r += "&gt;";
      break;
    case '"':
      r += "&quot;";
      break;
    default:
      r += ch;
    }
  }
  return r;
}

} // namespace

// An estimate from character classes, with no font measured. Continuation bytes (0x80 to 0xBF) add
// nothing, so each character counts once: "M1中" at 10 px gives 6 + 6 + 10 = 22.
double textWidth(const std::string& utf8, int fontPx) {
  double w = 0;
  for (unsigned char ch : utf8) {
    if (ch < 0x80)
      w += 0.6 * fontPx;
    else if (ch >= 0xE0)
      w += fontPx; // lead byte of a 3- or 4-byte sequence
    else if (ch >= 0xC0)
      w += 0.6 * fontPx;
  }
  return w;
}

// The classic locale keeps a decimal comma or digit grouping out of the coordinates.
SvgCanvas::SvgCanvas(int width, int height) : w_(width), h_(height) { body_.imbue(std::locale::classic()); }

std::string SvgCanvas::fill() const { return solid_ ? colour(brush_) : std::string("none"); }

void SvgCanvas::rectangle(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  if (solid_) {
    body_ << "<rect x=\"" << x1 << "\" y=\"" << y1 << "\" width=\"" << x2 - x1 << "\" height=\"" << y2 - y1
          << "\" fill=\"" << colour(brush_) << "\"/>\n";
  }
  // The outline runs on the centres of the outermost pixels.
  double inset = penWidth_ / 2.0;
  // From x 10 to 20 with pen width 1, the stroke runs from 10.5 to 19.5 and so covers exactly 10
  // to 20. The clamp avoids a negative size when the pen is wider than the box.
  body_ << "<rect x=\"" << x1 + inset << "\" y=\"" << y1 + inset << "\" width=\"" << std::max(0.0, x2 - x1 - 2 * inset)
        << "\" height=\"" << std::max(0.0, y2 - y1 - 2 * inset) << "\" fill=\"none\" stroke=\"" << colour(pen_)
        << "\" stroke-width=\"" << penWidth_ << "\"/>\n";
}

void SvgCanvas::ellipse(int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  // Pulling the radii in by half the pen keeps the outer edge of the stroke inside the given box.
  double inset = penWidth_ / 2.0;
  body_ << "<ellipse cx=\"" << (x1 + x2) / 2.0 << "\" cy=\"" << (y1 + y2) / 2.0 << "\" rx=\""
        << std::max(0.0, (x2 - x1) / 2.0 - inset) << "\" ry=\"" << std::max(0.0, (y2 - y1) / 2.0 - inset)
        << "\" fill=\"" << fill() << "\" stroke=\"" << colour(pen_) << "\" stroke-width=\"" << penWidth_ << "\"/>\n";
}

void SvgCanvas::moveTo(int x, int y) {
  cx_ = x;
  cy_ = y;
}

void SvgCanvas::lineTo(int x, int y) {
  int dx = x - cx_, dy = y - cy_;
  int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps > 0) {
    // Pixels start..end-1 along the major axis: shift both pixel centres back half a step.
    double bx = 0.5 * dx / steps, by = 0.5 * dy / steps;
    // From (10,5) to (14,5) the shift is 0.5 in x and 0 in y: the line runs from 10 to 14 at
    // height 5.5, covering pixels 10 to 13.
    body_ << "<line x1=\"" << cx_ + 0.5 - bx << "\" y1=\"" << cy_ + 0.5 - by << "\" x2=\"" << x + 0.5 - bx << "\" y2=\""
          << y + 0.5 - by << "\" stroke=\"" << colour(pen_) << "\" stroke-width=\"" << penWidth_ << "\"/>\n";
  }
  // The excluded end pixel is the first pixel of the next lineTo, so a polyline has no gaps. The
  // point also moves when nothing was drawn.
  cx_ = x;
  cy_ = y;
}

void SvgCanvas::textOut(int x, int y, const std::string& utf8) {
  // A solid brush paints a background box behind the text, as wide as textWidth estimates.
  if (solid_) {
    body_ << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << textWidth(utf8, kFontPx) << "\" height=\""
          << kFontPx + 2 << "\" fill=\"" << colour(brush_) << "\"/>\n";
  }
  // y is the top of the text, but SVG places text by its baseline, hence the offset. The colour
  // comes from the group in str(), not from the pen.
  body_ << "<text x=\"" << x << "\" y=\"" << y + kFontPx - 1 << "\">" << escaped(utf8) << "</text>\n";
}

// Leaves body_ as it is, so drawing can go on afterwards.
std::string SvgCanvas::str() const {
  std::ostringstream doc;
  doc << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w_ << "\" height=\"" << h_ << "\" viewBox=\"0 0 " << w_
      << ' ' << h_ << "\" shape-rendering=\"crispEdges\">\n"
      << "<g font-family=\"Arial, 'Liberation Sans', 'WenQuanYi Micro Hei', 'Microsoft YaHei', "
         "SimSun, 'Noto Sans CJK SC', sans-serif\" font-size=\""
      << kFontPx << "\" fill=\"#000000\">\n"
      << body_.str() << "</g>\n</svg>\n";
  return doc.str();
}

void SvgCanvas::save(const std::filesystem::path& file) const { writeFileAtomic(file, str()); }
