/*
 * Draws the diagrams' primitives onto a QImage under fixed integer pixel rules, and supplies the
 * window font and PNG writing. Pen, brush and fill state are read at the moment of each call, so
 * they must be set before the primitive they apply to. moveTo and lineTo share a current position.
 */
#include "paint/painter_canvas.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <cstdlib>

#include "base/calc_error.h"
#include "base/platform.h"
#include "base/textfile.h"

namespace {

QColor qc(Rgb c) { return QColor(c.r, c.g, c.b); }

QPen pixelPen(Rgb c, int width) {
  QPen p(qc(c));
  p.setWidth(width <= 1 ? 0 : width); // 0: cosmetic one-pixel pen
  p.setCapStyle(Qt::FlatCap);
  p.setJoinStyle(Qt::MiterJoin);
  return p;
}

} // namespace

void writePng(const QImage& image, const std::filesystem::path& file) {
  QBuffer png;
  png.open(QIODevice::WriteOnly);
  if (!image.save(&png, "PNG")) throw CalcError("无法生成 PNG 图片 " + platform::pathToUtf8(file));
  writeFileAtomic(file, png.data().toStdString());
}

QFont windowFont() {
  QFont f;
  f.setFamilies({"Arial", "Liberation Sans", "WenQuanYi Micro Hei"});
  f.setPointSize(8);
  return f;
}

PainterCanvas::PainterCanvas(int width, int height, const QFont& font, QColor background)
    : image_(width, height, QImage::Format_RGB32), font_(font) {
  // Aliased glyphs: a label drawn twice at one corner (shared storey boundaries) stays as it was.
  font_.setStyleStrategy(QFont::NoAntialias);
  image_.fill(background);
}

// Drops pixels outside the image, so a thin line may run past the edges and is cut there.
void PainterCanvas::plot(int x, int y) {
  if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height())
    image_.setPixel(x, y, qRgb(pen_.r, pen_.g, pen_.b));
}

void PainterCanvas::rectangle(int x1, int y1, int x2, int y2) {
  ++revision_;
  // Empty or reversed corners draw nothing, yet the revision has already grown.
  if (x2 <= x1 || y2 <= y1) return;
  QPainter p(&image_);
  // With x1 = 10 and x2 = 20, the fill and a one-pixel outline both cover columns 10 to 19.
  if (solid_) p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), qc(brush_));
  p.setPen(pixelPen(pen_, penWidth_));
  p.setBrush(Qt::NoBrush);
  // A one-pixel outline of QRect(x, y, w, h) covers x..x+w: stop one short of x2 and y2.
  p.drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void PainterCanvas::ellipse(int x1, int y1, int x2, int y2) {
  ++revision_;
  if (x2 <= x1 || y2 <= y1) return;
  QPainter p(&image_);
  p.setPen(pixelPen(pen_, penWidth_));
  if (solid_)
    p.setBrush(qc(brush_));
  else
    p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

void PainterCanvas::moveTo(int x, int y) {
  cx_ = x;
  cy_ = y;
}

void PainterCanvas::lineTo(int x, int y) {
  ++revision_;
  if (penWidth_ <= 1) {
    // Bresenham from the current position, the end pixel left out.
    int x0 = cx_, y0 = cy_;
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    // dy is kept negative, so err balances both axes. From (0,0) to (3,1) err starts at 2 and the
    // pixels are (0,0), (1,0) and (2,1). A line of no length plots nothing.
    int err = dx + dy;
    while (x0 != x || y0 != y) {
      plot(x0, y0);
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
  } else {
    QPainter p(&image_);
    p.setPen(pixelPen(pen_, penWidth_));
    p.drawLine(cx_, cy_, x, y);
  }
  // Both branches end here, so chained calls join up; with thin lines the next segment plots the
  // shared pixel.
  cx_ = x;
  cy_ = y;
}

void PainterCanvas::textOut(int x, int y, const std::string& utf8) {
  ++revision_;
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  QPainter p(&image_);
  p.setFont(font_);
  const QFontMetrics fm(font_);
  if (solid_) p.fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), qc(brush_));
  p.setPen(Qt::black);
  // y is the top of the text while drawText expects the baseline, hence the ascent. The colour is
  // black whatever the pen.
  p.drawText(x, y + fm.ascent(), text);
}
