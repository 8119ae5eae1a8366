#pragma once

#include <QPixmap>

class QPainter;

// The window's fixed pictures, drawn once at start-up.
QPixmap schematicAboveGround(); // Image1, 206 × 244: wall standing out of the ground
QPixmap schematicBuried();      // Image5, 206 × 244: fully buried wall, "全埋式"
// Either schematic on any painter (a PDF page too), in its 206 × 244 box at the origin.
void paintSchematic(QPainter& p, bool buried);
QPixmap tervalinLogo();         // Image4, 183 × 46
QPixmap tervalinIcon(int size); // window icon
