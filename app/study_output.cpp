/*
 * Writes study rows as a text table, as CSV, and as a plot of cost and steel against wall
 * thickness. Both table forms go through writeStudyTable, which asks a callback for the string to
 * append to, so their wording stays the same. Table and CSV gather a row's integers in a RowPieces
 * buffer, flush it, then append the decimal figures straight to the text. The table keeps the
 * locale's decimal separator, while the CSV turns commas in it into full stops.
 */
#include "app/study_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "base/textfmt.h"
#include "report/summary.h"

namespace {

// A study has up to 100 000 rows: the integers of a row are written into one buffer on the stack
// and appended at once, the numbers straight into the text with the separator looked up once.
class RowPieces {
public:
  // The put functions for characters and texts do not check for room, so whatever is put between
  // two flushes must fit in buf_.
  void put(char c) { *end_++ = c; }
  void put(std::string_view s) { end_ = std::copy(s.begin(), s.end(), end_); }
  void putInt(long long v) { end_ = std::to_chars(end_, buf_ + sizeof buf_, v).ptr; }
  void putBars(const tsb& bars) {
    put('d');
    putInt(bars.dim);
    put('@');
    putInt(bars.spacing);
  }
  // Appends what was put to `out` and starts again.
  void flushTo(std::string& out) {
    out.append(buf_, static_cast<std::size_t>(end_ - buf_));
    end_ = buf_;
  }

private:
  // A row's integers: at most 1 + 4 thicknesses + 8 bars of two, 20 digits and a sign each, and
  // the short texts between them.
  char buf_[1024];
  // Points into this object's own buf_, so a RowPieces must not be copied: the copy would go on
  // writing into the first one's buffer.
  char* end_ = buf_;
};

// Thicknesses are indexed from 1, and the slash goes before each one but the first: 300 and 250
// give 300/250.
void putThicknesses(RowPieces& out, const StudyRow& r) {
  for (int k = 1; k <= r.NSTORY; ++k) {
    if (k > 1) out.put('/');
    out.putInt(r.T[static_cast<std::size_t>(k)]);
  }
}

// Bars are parted by spaces, as in "d16@150 d14@200"; `outer` picks the face.
void putBarList(RowPieces& out, const StudyRow& r, bool outer) {
  for (int k = 1; k <= r.NSTORY; ++k) {
    if (k > 1) out.put(' ');
    out.putBars(outer ? r.outer[static_cast<std::size_t>(k)] : r.inner[static_cast<std::size_t>(k)]);
  }
}

// Fixed-point with a full stop whatever the locale: files are read by programs. `separator` is
// the locale's with its commas made full stops; none when it would need quoting even so.
void appendPlain(std::string& out, double v, int decimals, const std::string* separator) {
  // The quick path: a given separator is known to need no quoting. Without one, the number is
  // formatted, its commas replaced, and the result passed through CSV quoting.
  if (separator != nullptr) {
    appendFixedNumber(out, v, decimals, separator->c_str());
    return;
  }
  std::string s = fixedNumber(v, decimals);
  for (char& c : s) {
    if (c == ',') c = '.';
  }
  appendCsvField(out, s);
}

} // namespace

namespace {

// The table's lines in order: `next(hint)` gives the string a line is appended to (hint: about its
// length), `done(line)` ends it.
template <class Next, class Done>
void writeStudyTable(const std::vector<StudyRow>& rows, const StudyOptions& o, Next&& next, Done&& done) {
  // Counted before any row is written, because the title line states it.
  const std::size_t passing =
      static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const StudyRow& r) { return r.passes; }));
  std::string& head = next(std::size_t{128});
  head += textf("墙厚比选: %d 个方案, %d 个通过验算 (%s), 混凝土 %0.0f 元/m3, 钢筋 %0.0f 元/t",
                static_cast<int>(rows.size()), static_cast<int>(passing),
                o.mode == CodeMode::Current ? "按现行规范" : "按原规范", o.priceConcrete, o.priceSteel);
  done(head);
  std::string& columns = next(std::size_t{128});
  columns += "序号  墙厚(mm,各层)  外侧配筋  |  内侧配筋  混凝土(m3/m)  钢筋(kg/m)  造价(元/m)  验算";
  done(columns);
  const char* separator = localeDecimalSeparator();
  RowPieces pieces;
  int n = 0;
  for (const StudyRow& r : rows) {
    // Only a size hint: two storeys and an empty fails text give 96 + 48 = 144.
    std::string& l = next(96 + 24 * static_cast<std::size_t>(r.NSTORY) + r.fails.size());
    pieces.putInt(++n);
    pieces.put("  ");
    putThicknesses(pieces, r);
    pieces.put("  ");
    putBarList(pieces, r, true);
    pieces.put("  |  ");
    putBarList(pieces, r, false);
    pieces.put("  ");
    // The integers must reach the line before the first decimal figure is appended, or they would
    // land after it.
    pieces.flushTo(l);
    appendFixedNumber(l, r.concrete, 3, separator);
    l += "  ";
    appendFixedNumber(l, r.steel, 1, separator);
    l += "  ";
    appendFixedNumber(l, r.cost, 0, separator);
    l += "  ";
    if (r.passes) {
      l += "通过";
    } else {
      l += "不满足: ";
      l += r.fails;
    }
    done(l);
  }
}

} // namespace

std::vector<std::string> studyTable(const std::vector<StudyRow>& rows, const StudyOptions& o) {
  std::vector<std::string> out;
  // Two more than the rows, for the title and the column headings.
  out.reserve(rows.size() + 2);
  writeStudyTable(
      rows, o,
      [&out](std::size_t hint) -> std::string& {
        std::string& l = out.emplace_back();
        l.reserve(hint);
        return l;
      },
      [](std::string&) {});
  return out;
}

std::string studyTableText(const std::vector<StudyRow>& rows, const StudyOptions& o) {
  std::string text;
  const int storeys = rows.empty() ? 0 : rows.front().NSTORY;
  text.reserve((rows.size() + 2) * (72 + 24 * static_cast<std::size_t>(storeys)));
  // Each line is handed the same growing string, so ending it with a newline is what separates the
  // lines; the last line has one too.
  writeStudyTable(
      rows, o, [&text](std::size_t) -> std::string& { return text; }, [](std::string& l) { l += '\n'; });
  return text;
}

std::string studyCsv(const std::vector<StudyRow>& rows) {
  // The first row sets the number of storey columns, so the rows must all have that many storeys.
  // With no rows, only the headings without storey columns are written.
  const int storeys = rows.empty() ? 0 : rows.front().NSTORY;
  // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of the Chinese
  // headings.
  std::string text = "\xEF\xBB\xBF";
  text.reserve(text.size() + (rows.size() + 1) * (40 + 24 * static_cast<std::size_t>(storeys)));
  // The headings must keep the order in which the row loop writes: thicknesses, outer bars, inner
  // bars, then the five single columns.
  std::vector<std::string> head;
  for (int k = 1; k <= storeys; ++k)
    head.push_back("墙厚" + std::to_string(k) + "(mm)");
  for (int k = 1; k <= storeys; ++k)
    head.push_back("外侧配筋" + std::to_string(k));
  for (int k = 1; k <= storeys; ++k)
    head.push_back("内侧配筋" + std::to_string(k));
  for (const char* h : {"混凝土(m3/m)", "钢筋(kg/m)", "造价(元/m)", "通过", "不满足项"})
    head.emplace_back(h);
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (i > 0) text += ',';
    appendCsvField(text, head[i]);
  }
  text += "\r\n";
  std::string plainSeparator = localeDecimalSeparator();
  std::replace(plainSeparator.begin(), plainSeparator.end(), ',', '.');
  // A locale comma has become a full stop by now and passes this test. A separator that would
  // still need quoting gives null, which sends appendPlain down its slower path.
  const std::string* separator =
      plainSeparator.find_first_of(",\"\r\n") == std::string::npos ? &plainSeparator : nullptr;
  RowPieces pieces;
  for (const StudyRow& r : rows) {
    for (int k = 1; k <= storeys; ++k) {
      pieces.putInt(r.T[static_cast<std::size_t>(k)]);
      pieces.put(',');
    }
    for (const bool outer : {true, false}) {
      for (int k = 1; k <= storeys; ++k) {
        pieces.putBars(outer ? r.outer[static_cast<std::size_t>(k)] : r.inner[static_cast<std::size_t>(k)]);
        pieces.put(',');
      }
    }
    pieces.flushTo(text);
    appendPlain(text, r.concrete, 3, separator);
    text += ',';
    appendPlain(text, r.steel, 2, separator);
    text += ',';
    appendPlain(text, r.cost, 2, separator);
    text += r.passes ? ",是," : ",否,";
    appendCsvField(text, r.fails);
    text += "\r\n";
  }
  return text;
}

namespace {

// A round step for about `ticks` intervals over [0, top].
double niceStep(double top, int ticks) {
  // `top` must be above zero for the logarithm. For 1300 and 5 ticks raw is 260 and mag 100; 100
  // and 200 are too small, so the step is 500.
  const double raw = top / ticks;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * mag >= raw) return m * mag;
  }
  return 10 * mag;
}

} // namespace

void drawStudyPlot(const std::vector<StudyRow>& all, Canvas& c) {
  std::vector<const StudyRow*> rows;
  for (const StudyRow& r : all) {
    // Uniform rows have one thickness, so T[1] stands for the whole wall, and a positive cost
    // keeps niceStep's argument above zero.
    if (r.uniform() && r.cost > 0) rows.push_back(&r);
  }
  std::sort(rows.begin(), rows.end(), [](const StudyRow* a, const StudyRow* b) { return a->T[1] < b->T[1]; });

  const int W = c.width(), H = c.height();
  const int left = 80, right = W - 80, top = 40, bottom = H - 50;
  c.setBrushColor(kWhite);
  c.setBrushSolid(true);
  c.setPenColor(kWhite);
  c.rectangle(0, 0, W, H);
  c.setPenColor(kBlack);
  c.setPenWidth(1);
  c.textOut(left, 10, "统一墙厚的造价与用钢量 (实心点: 通过验算)");
  c.moveTo(left, top);
  c.lineTo(left, bottom);
  c.lineTo(right, bottom);
  c.lineTo(right, top - 1);
  // Leaves before front() and back() are called below, which need at least one row.
  if (rows.empty()) {
    c.textOut(left + 10, (top + bottom) / 2, "没有统一墙厚的方案");
    return;
  }

  // At least 1 apart, so that a single thickness does not make px divide by zero.
  const double t0 = rows.front()->T[1], t1 = std::max<double>(rows.back()->T[1], t0 + 1);
  double maxCost = 0, maxSteel = 0;
  for (const StudyRow* r : rows) {
    maxCost = std::max(maxCost, r->cost);
    maxSteel = std::max(maxSteel, r->steel);
  }
  const double costStep = niceStep(maxCost, 5), steelStep = niceStep(std::max(maxSteel, 1.0), 5);
  const double costTop = std::ceil(maxCost / costStep) * costStep;
  const double steelTop = std::ceil(std::max(maxSteel, 1.0) / steelStep) * steelStep;
  // Maps thickness linearly onto the frame: from 200 to 400 over 500 pixels, 300 falls 250 right
  // of `left`. py subtracts from `bottom` because y grows downwards.
  auto px = [&](double t) { return left + static_cast<int>(std::lround((t - t0) / (t1 - t0) * (right - left))); };
  auto py = [&](double v, double topValue) {
    return bottom - static_cast<int>(std::lround(v / topValue * (bottom - top)));
  };

  c.setBrushSolid(false);
  // The half step of slack keeps the top tick when repeated addition overshoots costTop by a
  // rounding error.
  for (double v = 0; v <= costTop + costStep / 2; v += costStep) {
    const int y = py(v, costTop);
    c.moveTo(left - 4, y);
    c.lineTo(left, y);
    c.setPenColor(kBlue);
    c.textOut(8, y - 6, textf("%0.0f", v));
    c.setPenColor(kBlack);
  }
  for (double v = 0; v <= steelTop + steelStep / 2; v += steelStep) {
    const int y = py(v, steelTop);
    c.moveTo(right, y);
    c.lineTo(right + 4, y);
    c.setPenColor(kRed);
    c.textOut(right + 8, y - 6, textf("%0.0f", v));
    c.setPenColor(kBlack);
  }
  for (const StudyRow* r : rows) {
    const int x = px(r->T[1]);
    c.moveTo(x, bottom);
    c.lineTo(x, bottom + 4);
  }
  // Thins the labels: 20 rows give every second one, while fewer than 16 rows are all labelled.
  const std::size_t every = std::max<std::size_t>(1, rows.size() / 8);
  for (std::size_t i = 0; i < rows.size(); i += every)
    c.textOut(px(rows[i]->T[1]) - 10, bottom + 8, std::to_string(rows[i]->T[1]));
  c.textOut((left + right) / 2 - 30, H - 20, "墙厚 (mm)");
  c.setPenColor(kBlue);
  c.textOut(8, top - 20, "造价 (元/m)");
  c.setPenColor(kRed);
  c.textOut(right - 20, top - 20, "钢筋 (kg/m)");

  for (const bool cost : {true, false}) {
    c.setPenColor(cost ? kBlue : kRed);
    c.setBrushColor(cost ? kBlue : kRed);
    auto y = [&](const StudyRow* r) { return cost ? py(r->cost, costTop) : py(r->steel, steelTop); };
    c.moveTo(px(rows.front()->T[1]), y(rows.front()));
    for (const StudyRow* r : rows)
      c.lineTo(px(r->T[1]), y(r));
    // Markers come after the whole line so that they lie on top of it.
    for (const StudyRow* r : rows) {
      c.setBrushSolid(r->passes);
      const int x = px(r->T[1]), yy = y(r);
      c.ellipse(x - 3, yy - 3, x + 4, yy + 4);
    }
  }
}
