/*
 * Measures text and tables in the units of one paint device and queues drawing closures page by
 * page, to be run later against a painter. A caller takes tableHeight, passes it to ensure so that
 * the table starts on a page with room, calls placeTable, and then advances by the same height,
 * since placing leaves the position where it was. Measuring and drawing share fonts, padding and
 * wrap mode, so a row is drawn in the height reserved for it.
 */
#include "paint/sheet_layout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace {

// Used by both textHeight and drawWrapped; with different wrap modes a cell could be drawn with
// more lines than its row has height for.
QTextOption wrapping(Qt::Alignment align) {
  QTextOption o(align);
  o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return o;
}

QFont cellFont() { return sheetFont(9); }
QFont headerFont() { return sheetFont(9, true); }
QFont captionFont() { return sheetFont(10, true); }

// Heights in device units. Caption and header stay 0 when the table has none, so total() needs no
// special case.
struct TableGeometry {
  double caption = 0;
  double header = 0;
  std::vector<double> rows;
  double total() const {
    double t = caption + header;
    for (double r : rows)
      t += r;
    return t;
  }
};

// A row is as high as its tallest wrapped cell plus the padding above and below. With a width of
// 180 mm, a 0.25 column is 45 mm wide and its text wraps at 45 - 2 × 1.2 = 42.6 mm.
TableGeometry measure(const SheetLayout& layout, const SheetTable& t, double width) {
  const double pad = layout.mm(1.2);
  auto rowHeight = [&](const QStringList& cells, const QFont& font) {
    // Starting from one line keeps a row of empty cells from collapsing to its padding.
    double h = layout.lineSpacing(font);
    for (qsizetype c = 0; c < cells.size() && c < static_cast<qsizetype>(t.columns.size()); ++c)
      h = std::max(h, layout.textHeight(font, t.columns[static_cast<std::size_t>(c)] * width - 2 * pad, cells[c]));
    return h + 2 * pad;
  };
  TableGeometry g;
  // The caption gets one line plus a 1.5 mm gap whatever its length, because it is drawn without
  // wrapping.
  if (!t.caption.isEmpty()) g.caption = layout.lineSpacing(captionFont()) + layout.mm(1.5);
  if (!t.header.isEmpty()) g.header = rowHeight(t.header, headerFont());
  for (const QStringList& r : t.rows)
    g.rows.push_back(rowHeight(r, cellFont()));
  return g;
}

} // namespace

QFont sheetFont(double points, bool bold) {
  QFont f;
  f.setFamilies({"WenQuanYi Micro Hei", "Microsoft YaHei", "Noto Sans CJK SC", "Source Han Sans SC", "PingFang SC",
                 "Droid Sans Fallback", "SimSun"});
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

// The device is kept by reference and must outlive the layout. At 300 dpi one millimetre is 300 /
// 25.4 ≈ 11.8 units, and this horizontal scale serves vertical lengths too. The first page exists
// from the start because add() appends to pages_.back().
SheetLayout::SheetLayout(QPaintDevice& device, QRectF body)
    : device_(device), body_(body), unitsPerMm_(device.logicalDpiX() / 25.4), y_(body.top()), pages_(1) {}

void SheetLayout::ensure(double height) {
  // At the top of a page nothing is gained by breaking, so a block higher than the whole body
  // stays there and runs past the bottom instead of leaving a blank page.
  if (y_ + height > body_.bottom() && y_ > body_.top()) newPage();
}

void SheetLayout::newPage() {
  pages_.emplace_back();
  y_ = body_.top();
}

// The lines as QPainter::drawText lays them out, leading between them.
double SheetLayout::textHeight(const QFont& font, double width, const QString& text) const {
  // QTextLayout breaks at the line separator character, not at '\n'.
  QTextLayout lines(QString(text).replace('\n', QChar::LineSeparator), font, &device_);
  lines.setTextOption(wrapping(Qt::AlignLeft));
  const double leading = QFontMetricsF(font, &device_).leading();
  // Starting one leading below zero gives n lines n - 1 leadings; the final max covers the case of
  // no lines.
  double h = -leading;
  lines.beginLayout();
  for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
    line.setLineWidth(width);
    h += leading + line.height();
  }
  lines.endLayout();
  return std::max(h, 0.0);
}

void drawWrapped(QPainter& p, const QRectF& r, Qt::Alignment align, const QString& text) {
  p.drawText(r, text, wrapping(align));
}

double SheetLayout::lineSpacing(const QFont& font) const { return QFontMetricsF(font, &device_).lineSpacing(); }

double tableHeight(const SheetLayout& layout, const SheetTable& table, double width) {
  return measure(layout, table, width).total();
}

void placeTable(SheetLayout& layout, const SheetTable& table, double x, double width) {
  const TableGeometry g = measure(layout, table, width);
  const double top = layout.y();
  const double pad = layout.mm(1.2);
  const double rule = layout.mm(0.2);
  // The closure runs after this function has returned, so it holds copies of the table, the
  // geometry and the start position, which a later advance or newPage cannot change.
  layout.add([table, g, x, top, width, pad, rule](QPainter& p) {
    double y = top;
    if (!table.caption.isEmpty()) {
      p.setFont(captionFont());
      p.setPen(Qt::black);
      p.drawText(QRectF(x, y, width, g.caption), Qt::AlignLeft | Qt::AlignTop, table.caption);
      y += g.caption;
    }
    // Collects the horizontal rules: the top of the grid below the caption, then the bottom edge
    // of each row. The first and last entries also bound the vertical rules.
    std::vector<double> lines{y};
    auto drawRow = [&](const QStringList& cells, double h, const QFont& font, bool header) {
      if (header) p.fillRect(QRectF(x, y, width, h), QColor(232, 236, 243));
      p.setFont(font);
      p.setPen(Qt::black);
      double cx = x;
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const double w = table.columns[c] * width;
        const auto i = static_cast<qsizetype>(c);
        // A row shorter than the column list gets blank cells, so its grid stays complete.
        const QString text = i < cells.size() ? cells[i] : QString();
        p.setPen(text.contains(QStringLiteral("★★★")) ? QColor(220, 0, 0) : QColor(Qt::black));
        const Qt::Alignment align = (c == 0 && !header ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
        drawWrapped(p, QRectF(cx + pad, y + pad, w - 2 * pad, h - 2 * pad), align, text);
        cx += w;
      }
      y += h;
      lines.push_back(y);
    };
    if (!table.header.isEmpty()) drawRow(table.header, g.header, headerFont(), true);
    for (std::size_t r = 0; r < table.rows.size(); ++r)
      drawRow(table.rows[r], g.rows[r], cellFont(), false);

    // The rules come after the rows so that the header fill does not paint over them.
    p.setPen(QPen(QColor(80, 80, 80), rule));
    for (double ly : lines)
      p.drawLine(QPointF(x, ly), QPointF(x + width, ly));
    double cx = x;
    p.drawLine(QPointF(cx, lines.front()), QPointF(cx, lines.back()));
    for (double f : table.columns) {
      cx += f * width;
      p.drawLine(QPointF(cx, lines.front()), QPointF(cx, lines.back()));
    }
  });
}
