#pragma once

#include <QFont>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <vector>

class QPaintDevice;
class QPainter;

// Content placed top to bottom over equal pages before anything is drawn, so
// that every page can carry the page count. Lengths are device units of the
// paint device.
class SheetLayout {
public:
  using Draw = std::function<void(QPainter&)>;

  SheetLayout(QPaintDevice& device, QRectF body);

  double mm(double v) const { return v * unitsPerMm_; }
  const QPaintDevice& device() const { return device_; }
  QRectF body() const { return body_; }
  double y() const { return y_; }
  // Starts a new page unless `height` still fits below the current position.
  void ensure(double height);
  void newPage();
  void advance(double height) { y_ += height; }
  void add(Draw draw) { pages_.back().push_back(std::move(draw)); }
  // Height of `text` wrapped into `width`.
  double textHeight(const QFont& font, double width, const QString& text) const;
  double lineSpacing(const QFont& font) const;

  const std::vector<std::vector<Draw>>& pages() const { return pages_; }

private:
  QPaintDevice& device_;
  QRectF body_;
  double unitsPerMm_;
  double y_;
  std::vector<std::vector<Draw>> pages_;
};

// The sheet's font: CJK-capable faces first, since every table and line holds
// Chinese.
QFont sheetFont(double points, bool bold = false);

// A ruled table under a bold caption. The first column is left-aligned, the
// others centred; a cell too wide for its column wraps.
struct SheetTable {
  QString caption;
  QStringList header; // none when empty
  std::vector<QStringList> rows;
  std::vector<double> columns; // width fractions, summing to 1
};

// `text` in `r` wrapped as SheetLayout::textHeight measures it: at spaces and between Chinese
// characters, inside a number or word only when it is wider than the line.
void drawWrapped(QPainter& p, const QRectF& r, Qt::Alignment align, const QString& text);

double tableHeight(const SheetLayout& layout, const SheetTable& table, double width);
// Places the table at the current position without advancing it.
void placeTable(SheetLayout& layout, const SheetTable& table, double x, double width);
