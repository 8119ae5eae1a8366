#pragma once

#include <QPixmap>

// The window's fixed pictures, drawn once at start-up.
QPixmap schematicAboveGround();  // Image1, 206 × 244: wall standing out of the ground
QPixmap schematicBuried();       // Image5, 206 × 244: fully buried wall, "全埋式"
QPixmap tervalinLogo();          // Image4, 183 × 46
QPixmap tervalinIcon(int size);  // window icon
