#include "paint/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

namespace {

const QColor kConcrete(200, 200, 196);
const QColor kSoil(150, 110, 60);
const QColor kWater(30, 100, 210);
const QColor kPressure(235, 80, 60);
const QColor kInk(30, 30, 30);

QFont schematicFont(int px, bool bold = false) {
  QFont f;
  f.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans", "WenQuanYi Micro Hei"});
  f.setPixelSize(px);
  f.setBold(bold);
  return f;
}

void arrowHead(QPainter& p, QPointF tip, QPointF dir, double size = 4) {
  const QPointF n(-dir.y(), dir.x());
  QPolygonF head{tip, tip - dir * size + n * size * 0.5, tip - dir * size - n * size * 0.5};
  p.setBrush(p.pen().color());
  p.drawPolygon(head);
}

// Vertical dimension line with end ticks and a label to its side.
void verticalDimension(QPainter& p, double x, double y1, double y2, const QString& label, bool labelLeft) {
  p.setPen(QPen(kInk, 1));
  p.drawLine(QPointF(x, y1), QPointF(x, y2));
  p.drawLine(QPointF(x - 3, y1), QPointF(x + 3, y1));
  p.drawLine(QPointF(x - 3, y2), QPointF(x + 3, y2));
  arrowHead(p, QPointF(x, y1), QPointF(0, -1), 3);
  arrowHead(p, QPointF(x, y2), QPointF(0, 1), 3);
  p.setFont(schematicFont(10));
  const double ym = (y1 + y2) / 2 + 4;
  if (labelLeft)
    p.drawText(QRectF(x - 24, ym - 10, 21, 12), Qt::AlignRight | Qt::AlignVCenter, label);
  else
    p.drawText(QPointF(x + 3, ym), label);
}

// Hatching of soil below a ground line, between x1 and x2.
void groundHatch(QPainter& p, double x1, double x2, double y) {
  p.setPen(QPen(kSoil, 1.4));
  p.drawLine(QPointF(x1, y), QPointF(x2, y));
  p.setPen(QPen(kSoil, 1));
  for (double x = x1 + 2; x < x2; x += 7)
    p.drawLine(QPointF(x, y + 1), QPointF(x - 5, y + 6));
}

// The two schematics share everything but where the ground meets the wall.
struct Geometry {
  double wallTop;  // y of the wall top
  double ground;   // y of the ground surface
  double water;    // y of the water table
  double midFloor; // y of the floor between the two storeys drawn
  double base;     // y of the base slab
};

void drawSchematic(QPainter& p, const Geometry& g, bool buried) {
  p.save();
  p.fillRect(QRectF(0, 0, 206, 244), Qt::white);
  p.setRenderHint(QPainter::Antialiasing, true);

  const double wallL = 118, wallR = 128; // wall section, soil on the left
  const double faceX = wallL;            // soil face of the wall

  // Pressure diagram on the soil side: surcharge part q1, earth to the water table, then a
  // steeper rise of buoyant soil plus water down to the base.
  const double q1 = 10, atWater = 36, atBase = 82;
  auto width = [&](double y) {
    if (y <= g.water) return q1 + (atWater - q1) * (y - g.ground) / (g.water - g.ground);
    return atWater + (atBase - atWater) * (y - g.water) / (g.base - g.water);
  };
  const double pTop = std::max(g.ground, g.wallTop);
  QPolygonF diagram{{faceX, pTop},
                    {faceX - width(pTop), pTop},
                    {faceX - width(g.water), g.water},
                    {faceX - atBase, g.base},
                    {faceX, g.base}};
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 215, 205));
  p.drawPolygon(diagram);
  p.setPen(QPen(kPressure, 1));
  for (double y = pTop + 6; y < g.base; y += 8)
    p.drawLine(QPointF(faceX - width(y), y), QPointF(faceX, y));
  p.setPen(QPen(kPressure, 1.5));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(diagram);

  // Ground surface with the surcharge.
  groundHatch(p, 8, faceX, g.ground);
  p.setPen(QPen(kInk, 1));
  for (double x = 22; x < 98; x += 13) {
    p.drawLine(QPointF(x, g.ground - 14), QPointF(x, g.ground - 3));
    arrowHead(p, QPointF(x, g.ground - 1), QPointF(0, 1), 4);
  }
  p.drawLine(QPointF(18, g.ground - 14), QPointF(96, g.ground - 14));
  p.setFont(schematicFont(11, true));
  p.drawText(QPointF(52, g.ground - 17), "q+g");

  // Water table.
  p.setPen(QPen(kWater, 1, Qt::DashLine));
  p.drawLine(QPointF(8, g.water), QPointF(faceX, g.water));
  p.setPen(QPen(kWater, 1));
  p.setBrush(kWater);
  p.drawPolygon(QPolygonF{{14, g.water - 1}, {22, g.water - 1}, {18, g.water - 7}}.translated(0, 0));
  p.drawLine(QPointF(14, g.water + 3), QPointF(22, g.water + 3));
  p.drawLine(QPointF(16, g.water + 6), QPointF(20, g.water + 6));

  // Wall section and floor slabs on the inner side.
  p.setPen(QPen(kInk, 1));
  p.setBrush(kConcrete);
  p.drawRect(QRectF(wallL, g.wallTop, wallR - wallL, g.base + 8 - g.wallTop));
  for (double y : {g.wallTop + (buried ? 0 : 12), g.midFloor})
    p.drawRect(QRectF(wallR, y, 40, 6));
  p.drawRect(QRectF(wallL - 14, g.base, wallR - wallL + 64, 8)); // base slab with a toe

  // Values of the pressure diagram.
  p.setFont(schematicFont(10));
  p.setPen(kPressure.darker(130));
  p.drawText(QPointF(faceX - width(pTop) - 16, pTop + 16), "q1");
  p.drawText(QPointF(faceX - width(g.midFloor) - 15, g.midFloor + 4), "q2");
  p.drawText(QPointF(faceX - width(g.water) - 15, g.water + 12), "q3");
  p.drawText(QPointF(faceX - atBase - 2, g.base + 16), "q4");

  // Storey heights along the inner side; Z1 and Z2 on the soil side.
  const double floor1 = g.wallTop + (buried ? 0 : 12);
  verticalDimension(p, 182, floor1, g.midFloor, "H1", false);
  verticalDimension(p, 182, g.midFloor, g.base, "H2", false);
  p.setPen(QPen(kInk, 1, Qt::DotLine));
  p.drawLine(QPointF(wallR + 40, floor1), QPointF(186, floor1));
  p.drawLine(QPointF(wallR + 40, g.midFloor), QPointF(186, g.midFloor));
  p.drawLine(QPointF(wallR + 50, g.base), QPointF(186, g.base));

  // Z1: on the soil side from the wall top down to the ground, or, for the buried wall, on the
  // inner side from the ground level down to the wall top.
  p.setPen(QPen(kInk, 1, Qt::DotLine));
  if (buried) {
    p.drawLine(QPointF(faceX, g.ground), QPointF(146, g.ground));
    verticalDimension(p, 142, g.ground, g.wallTop, "Z1", false);
  } else {
    p.drawLine(QPointF(104, g.wallTop), QPointF(wallL, g.wallTop));
    verticalDimension(p, 108, g.wallTop, g.ground, "", false);
    p.setFont(schematicFont(10));
    p.setPen(kInk);
    p.drawText(QPointF(89, g.wallTop + 12), "Z1");
  }
  verticalDimension(p, 10, g.ground, g.water, "", false);
  p.setFont(schematicFont(10));
  p.setPen(kInk);
  p.drawText(QPointF(13, (g.ground + g.water) / 2 + 4), "Z2");

  if (buried) {
    p.setFont(schematicFont(12, true));
    p.setPen(kInk);
    p.drawText(QPointF(5, 15), "全埋式");
  }
  p.setPen(QPen(QColor(160, 160, 160), 1));
  p.setBrush(Qt::NoBrush);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.drawRect(0, 0, 205, 243);
  p.restore();
}

const Geometry kAboveGround{.wallTop = 14, .ground = 50, .water = 150, .midFloor = 120, .base = 222};
const Geometry kBuried{.wallTop = 58, .ground = 38, .water = 150, .midFloor = 136, .base = 222};

QPixmap schematic(bool buried) {
  QPixmap pm(206, 244);
  QPainter p(&pm);
  paintSchematic(p, buried);
  return pm;
}

} // namespace

void paintSchematic(QPainter& p, bool buried) { drawSchematic(p, buried ? kBuried : kAboveGround, buried); }

QPixmap schematicAboveGround() { return schematic(false); }

QPixmap schematicBuried() { return schematic(true); }

QPixmap tervalinLogo() {
  QPixmap pm(183, 46);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  QLinearGradient bg(0, 0, 183, 46);
  bg.setColorAt(0, QColor(18, 52, 96));
  bg.setColorAt(1, QColor(34, 96, 150));
  p.fillRect(pm.rect(), bg);

  // Mark: a wall with a triangular earth pressure block against it.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(236, 120, 60));
  p.drawPolygon(QPolygonF{{26, 8}, {26, 38}, {8, 38}});
  p.setBrush(QColor(230, 232, 236));
  p.drawRect(QRectF(27, 6, 6, 34));
  p.drawRect(QRectF(33, 21, 10, 3));
  p.drawRect(QRectF(33, 37, 10, 3));

  p.setPen(Qt::white);
  p.setFont(schematicFont(23, true));
  p.drawText(QRectF(50, 1, 133, 30), Qt::AlignLeft | Qt::AlignVCenter, "Tervalin");
  QFont sub = schematicFont(10);
  sub.setFamilies({"WenQuanYi Micro Hei", "Arial"});
  p.setFont(sub);
  p.setPen(QColor(190, 215, 240));
  p.drawText(QRectF(51, 29, 130, 14), Qt::AlignLeft | Qt::AlignVCenter, "地下室侧壁计算");
  return pm;
}

QPixmap tervalinIcon(int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(size / 64.0, size / 64.0);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(22, 66, 116));
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
  p.setBrush(QColor(236, 120, 60));
  p.drawPolygon(QPolygonF{{32, 10}, {32, 54}, {10, 54}});
  p.setBrush(QColor(230, 232, 236));
  p.drawRect(QRectF(33, 8, 8, 48));
  p.drawRect(QRectF(41, 28, 14, 4));
  p.drawRect(QRectF(41, 52, 14, 4));
  return pm;
}
