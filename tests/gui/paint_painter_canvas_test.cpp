/*
 * Draws single shapes on small grey canvases and reads pixels back, to fix which edges are
 * covered. Rectangles, ellipses and lines exclude their far end, so a neighbour tested as still
 * grey matters as much as a coloured one.
 */
#include <gtest/gtest.h>

#include <QFont>

#include "paint/painter_canvas.h"

namespace {

const QColor kBackground(Qt::gray);

PainterCanvas blank() { return PainterCanvas(12, 12, QFont(), kBackground); }

} // namespace

TEST(PainterCanvas, RectangleLeavesOutItsRightAndBottomEdges) {
  PainterCanvas c = blank();
  c.setPenColor(kRed);
  c.setBrushColor(kWhite);
  // Covers x 2 to 5 and y 2 to 4: the right edge 6 and the bottom edge 5 stay background.
  c.rectangle(2, 2, 6, 5);
  const QImage& im = c.image();
  EXPECT_EQ(im.pixelColor(2, 2), QColor(Qt::red));
  EXPECT_EQ(im.pixelColor(5, 4), QColor(Qt::red)); // last covered pixel: x2-1, y2-1
  EXPECT_EQ(im.pixelColor(3, 3), QColor(Qt::white));
  EXPECT_EQ(im.pixelColor(6, 3), kBackground);
  EXPECT_EQ(im.pixelColor(3, 5), kBackground);

  c.setBrushSolid(false);
  c.setPenColor(kBlue);
  c.rectangle(7, 7, 11, 11);
  EXPECT_EQ(c.image().pixelColor(8, 8), kBackground); // clear brush: no fill
  EXPECT_EQ(c.image().pixelColor(10, 10), QColor(Qt::blue));
}

TEST(PainterCanvas, LineToLeavesOutItsEndPixelAndMovesThere) {
  PainterCanvas c = blank();
  c.setPenColor(kRed);
  c.moveTo(1, 1);
  c.lineTo(5, 1);
  c.lineTo(5, 4);
  c.lineTo(5, 4); // zero length: nothing
  const QImage& im = c.image();
  // The first line stops at x = 4; pixel (5, 1) is red because the second line starts there.
  for (int x = 1; x <= 5; ++x)
    EXPECT_EQ(im.pixelColor(x, 1), QColor(Qt::red)) << x;
  EXPECT_EQ(im.pixelColor(5, 3), QColor(Qt::red));
  EXPECT_EQ(im.pixelColor(5, 4), kBackground);
  EXPECT_EQ(im.pixelColor(6, 1), kBackground);

  c.moveTo(0, 11);
  c.lineTo(3, 8); // diagonal: (0,11) (1,10) (2,9)
  EXPECT_EQ(c.image().pixelColor(2, 9), QColor(Qt::red));
  EXPECT_EQ(c.image().pixelColor(3, 8), kBackground);
  // Far off the surface is clipped, not a crash.
  c.moveTo(-100000, 5);
  // The visible part must still be drawn, right up to the last column, 11.
  c.lineTo(100000, 5);
  EXPECT_EQ(c.image().pixelColor(11, 5), QColor(Qt::red));
}

TEST(PainterCanvas, EllipseIsInscribedWithoutTheRightAndBottomEdges) {
  PainterCanvas c = blank();
  c.setPenColor(kBlue);
  c.setBrushColor(kBlack);
  c.ellipse(2, 2, 8, 8); // a storey dot
  const QImage& im = c.image();
  EXPECT_EQ(im.pixelColor(5, 5), QColor(Qt::black));
  EXPECT_EQ(im.pixelColor(2, 2), kBackground); // corner of the box
  EXPECT_EQ(im.pixelColor(8, 5), kBackground);
  EXPECT_EQ(im.pixelColor(5, 8), kBackground);
  // Which pixels of the top row the curve touches depends on rasterising, so one blue pixel
  // anywhere in it is enough.
  bool outline = false;
  for (int x = 2; x < 8; ++x)
    outline = outline || im.pixelColor(x, 2) == QColor(Qt::blue);
  EXPECT_TRUE(outline);
}

TEST(PainterCanvas, TextPaintsItsBackgroundOnlyWithASolidBrush) {
  PainterCanvas c(60, 20, QFont(), kBackground);
  c.setBrushColor(kWhite);
  c.textOut(0, 0, "0.00");
  // The corner lies inside the text's box but outside the glyph, so it shows the background colour
  // alone.
  EXPECT_EQ(c.image().pixelColor(0, 0), QColor(Qt::white));
  PainterCanvas d(60, 20, QFont(), kBackground);
  d.setBrushSolid(false);
  d.textOut(0, 0, "0.00");
  EXPECT_EQ(d.image().pixelColor(0, 0), kBackground);
  // Drawing text must raise revision() above zero even when no background is painted.
  EXPECT_GT(d.revision(), 0u);
}
