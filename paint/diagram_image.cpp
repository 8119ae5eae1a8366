/*
 * Renders a diagram of the model into an image, for the screen or for files. The drawing routines
 * work in diagram pixels on a VectorCanvas, and the painter's scale turns those into image pixels,
 * so text and lines grow together. PNG bytes are made from the exported variant on white.
 */
#include "paint/diagram_image.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

#include "paint/painter_canvas.h"
#include "paint/vector_canvas.h"

QSize diagramSize(Diagram which, bool exported) {
  return {exported ? exportedDiagramWidth(which) : diagramWidth(which), kDiagramHeight};
}

QImage diagramImage(const DesignModel& model, Diagram which, double scale, QColor background, bool exported) {
  const QSize size = diagramSize(which, exported);
  QImage image(static_cast<int>(std::lround(size.width() * scale)),
               static_cast<int>(std::lround(size.height() * scale)), QImage::Format_RGB32);
  image.fill(background);
  // 96 dpi per diagram pixel, so a viewer shows the image at the window's size.
  const int dpm = static_cast<int>(std::lround(96 * scale / 0.0254));
  // At scale 4 this is 96 * 4 / 0.0254, rounded to 15118 dots per metre.
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(scale, scale);
  QFont font = windowFont();
  font.setPixelSize(kDiagramFontPx); // in diagram pixels
  VectorCanvas canvas(p, size.width(), size.height(), font);
  if (exported)
    drawExportedDiagram(model, which, canvas);
  else if (which == Diagram::Load)
    DRAW_MODEL(model, canvas);
  else
    DRAW_MOMENT(model, canvas);
  p.end();
  // Set after painting: a painter opened on an image with this ratio would apply it on top of
  // p.scale, turning 2 into 4.
  image.setDevicePixelRatio(scale);
  return image;
}

std::string diagramPngBytes(const DesignModel& model, Diagram which, double scale) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!diagramImage(model, which, scale, Qt::white, true).save(&buffer, "PNG")) return {};
  return bytes.toStdString();
}
