#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

#include <algorithm>

// The window frame around `w` (title bar and borders): known once shown, a typical desktop's before.
inline QSize windowFrame(const QWidget& w) {
  const QSize frame = w.frameGeometry().size() - w.geometry().size();
  return !w.isVisible() || frame.isEmpty() ? QSize(8, 38) : frame;
}

// Moves `w`, `size` with `frame` around it, to the middle of `available`; its title bar never
// above or left of the screen's room.
inline void centreInRoom(QWidget& w, QSize size, QSize frame, const QRect& available) {
  QRect outer(QPoint(0, 0), size + frame);
  outer.moveCenter(available.center());
  outer.moveLeft(std::max(outer.left(), available.left()));
  outer.moveTop(std::max(outer.top(), available.top()));
  w.move(outer.topLeft());
}
