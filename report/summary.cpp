#include "report/summary.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "base/exact_decimal.h"
#include "base/float_chars.h"

namespace {

// Fixed point into `buf`, never "-0.00".
std::string_view fixedInto(char (&buf)[64], double v, int decimals) {
  // A failed conversion gives an empty view, hence an empty cell.
  auto [end, ec] = floatToChars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string_view s(buf, ec == std::errc() ? static_cast<std::size_t>(end - buf) : 0);
  // With two decimals -0.004 prints as "-0.00": no digit from 1 to 9, so the sign goes. "-0.01"
  // keeps it.
  if (!s.empty() && s[0] == '-' && std::none_of(s.begin(), s.end(), [](char c) { return c >= '1' && c <= '9'; }))
    s.remove_prefix(1);
  return s;
}

// Returns its own string, because the view from fixedInto is good only while the buffer lives and
// is not rewritten.
std::string fixed(double v, int decimals) {
  char buf[64];
  return std::string(fixedInto(buf, v, decimals));
}

// What failed on one face, for the status column: "; "-joined after "★★★ ", each piece handed to
// `put`. None of the pieces holds a character a CSV field quotes.
template <class Put> void faceStatus(const char* face, const FaceFigures& f, bool& any, Put&& put) {
  using D = FaceFigures::Design;
  using C = FaceFigures::Crack;
  auto fail = [&](std::string_view what) {
    put(any ? std::string_view("; ") : std::string_view("★★★ "));
    any = true;
    put(face);
    put(what);
  };
  if (f.design == D::OverReinforced) fail("超筋");
  if (f.design == D::NoDepth) fail("有效高度不足");
  if (f.barsShort) fail("配筋不足");
  if (f.crack == C::NoBars) fail("未配钢筋");
  if (f.crackFails) fail("裂缝超限");
}

// The cells of storey k's row after the file's, in column order, handed to `sink` by kind: the
// CSV writes them straight into the row, a workbook keeps them as texts.
template <class Sink> void summaryCells(const DesignModel& m, const DesignFigures& figures, int k, Sink& sink) {
  const TSTORY& s = m.STORY[static_cast<std::size_t>(k)];
  const StoreyFigures& f = figures[static_cast<std::size_t>(k)];
  sink.whole(k);
  sink.number(s.M1, 2);
  sink.number(s.M2, 2);
  sink.number(s.M3, 2);
  sink.number(s.MK2, 2);
  sink.number(s.MK3, 2);
  for (const FaceFigures* face : {&f.outer, &f.inner}) {
    if (face->design == FaceFigures::Design::Done)
      sink.number(face->As, 0);
    else
      sink.empty();
  }
  sink.bars(s.SBOUT);
  sink.whole(s.SBOUT.area);
  sink.bars(s.SBIN);
  sink.whole(s.SBIN.area);
  for (const FaceFigures* face : {&f.outer, &f.inner}) {
    if (face->crack == FaceFigures::Crack::Done)
      sink.number(face->wmax, 3);
    else
      sink.empty();
  }
  sink.status(f);
}

// Cells as texts before quoting.
struct TextCells {
  std::vector<std::string>& cells;
  void whole(long long v) { cells.push_back(std::to_string(v)); }
  void number(double v, int decimals) {
    char buf[64];
    cells.emplace_back(fixedInto(buf, v, decimals));
  }
  void empty() { cells.emplace_back(); }
  void bars(const tsb& b) { cells.push_back(barText(b)); }
  void status(const StoreyFigures& f) {
    std::string text;
    bool any = false;
    auto put = [&text](std::string_view piece) { text += piece; };
    faceStatus("外侧", f.outer, any, put);
    faceStatus("内侧", f.inner, any, put);
    cells.push_back(any ? std::move(text) : std::string("ok"));
  }
};

// A row written into a buffer on the stack and appended to the sheet in a few pieces: a batch
// writes thousands of rows. Numbers, bar texts and the status never need quoting.
class CsvRow {
public:
  explicit CsvRow(std::string& out) : out_(out) {}
  CsvRow(const CsvRow&) = delete;
  CsvRow& operator=(const CsvRow&) = delete;
  ~CsvRow() { flush(); }

  void whole(long long v) {
    cell();
    o_ = std::to_chars(o_, end(), v).ptr;
  }
  void number(double v, int decimals) {
    cell();
    if (char* e = fixedDigitsInto(o_, v, decimals)) {
      o_ = e;
      return;
    }
    char buf[64];
    put(fixedInto(buf, v, decimals));
  }
  void empty() { cell(); }
  void bars(const tsb& b) {
    cell();
    *o_++ = 'd';
    o_ = std::to_chars(o_, end(), b.dim).ptr;
    *o_++ = '@';
    o_ = std::to_chars(o_, end(), b.spacing).ptr;
  }
  void status(const StoreyFigures& f) {
    cell();
    bool any = false;
    auto piece = [this](std::string_view p) { put(p); };
    faceStatus("外侧", f.outer, any, piece);
    faceStatus("内侧", f.inner, any, piece);
    if (!any) put("ok");
  }

private:
  // Room for any one piece below: a whole of 20 digits, a number of the fast form, a bar text.
  static constexpr std::size_t kPiece = 64;
  char* end() { return buf_ + sizeof buf_; }
  void flush() {
    out_.append(buf_, static_cast<std::size_t>(o_ - buf_));
    o_ = buf_;
  }
  void cell() {
    if (static_cast<std::size_t>(end() - o_) < kPiece) flush();
    *o_++ = ',';
  }
  void put(std::string_view text) {
    if (static_cast<std::size_t>(end() - o_) < text.size() + kPiece) flush();
    if (text.size() >= sizeof buf_ - kPiece) {
      out_.append(text);
      return;
    }
    o_ = std::copy(text.begin(), text.end(), o_);
  }

  std::string& out_;
  char buf_[512];
  char* o_ = buf_;
};

} // namespace

void appendCsvField(std::string& out, std::string_view text) {
  // A table, not find_first_of, which looks each character up in the set with a call of its own.
  static constexpr auto quoted = [] {
    // Indexed by unsigned char, since UTF-8 bytes from 0x80 up would be negative indices where
    // char is signed.
    std::array<bool, 256> q{};
    for (const unsigned char c : {',', '"', '\r', '\n'})
      q[c] = true;
    return q;
  }();
  unsigned any = 0;
  for (const char c : text)
    any |= quoted[static_cast<unsigned char>(c)];
  if (any == 0) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    // A quote inside a quoted field is doubled: a,"b" becomes "a,""b""".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string csvField(std::string_view text) {
  std::string q;
  appendCsvField(q, text);
  return q;
}

// Sixteen headings in the order of summaryCells; a column added there needs its heading here and
// one more comma in summaryErrorRow.
std::vector<std::string> summaryHeaderCells() {
  return {
      "文件",         "层",          "M1(kNm)",  "M2(kNm)",           "M3(kNm)",  "MK2(kNm)",          "MK3(kNm)",
      "外侧As(mm2)",  "内侧As(mm2)", "外侧配筋", "外侧配筋面积(mm2)", "内侧配筋", "内侧配筋面积(mm2)", "外侧wmax(mm)",
      "内侧wmax(mm)", "状态"};
}

std::string summaryHeader() {
  std::string row;
  // Joined without quoting, which holds as long as no heading contains a comma, a quote or a line
  // break.
  for (const std::string& cell : summaryHeaderCells())
    row += (row.empty() ? "" : ",") + cell;
  return row;
}

std::vector<std::vector<std::string>> summaryCellRows(const std::string& file, const DesignModel& m,
                                                      const DesignFigures& figures) {
  std::vector<std::vector<std::string>> rows;
  for (int k = 1; k <= m.NSTORY; ++k) {
    std::vector<std::string>& cells = rows.emplace_back();
    cells.push_back(file);
    TextCells sink{cells};
    summaryCells(m, figures, k, sink);
  }
  return rows;
}

void appendSummaryRow(std::string& out, std::string_view fileField, const DesignModel& m, const DesignFigures& figures,
                      int k) {
  out += fileField;
  CsvRow row(out);
  summaryCells(m, figures, k, row);
}

// The commas step over the columns between, so the message lands under the status heading.
std::string summaryErrorRow(const std::string& file, const std::string& message) {
  return csvField(file) + ",,,,,,,,,,,,,,," + csvField(message);
}

namespace {

// Without bars reached, the flexure and crack results are not reported, only the missing bars. The
// compression depth is still judged on a tension face, distribution bars only on a face without
// tension, and cover on both kinds.
std::string faceVerdict(const CodeFace& f) {
  if (f.ok) return f.tension ? "ok" : "ok 无受拉";
  std::vector<std::string> failed;
  if (!f.reached) failed.emplace_back("未配筋");
  if (f.tension && f.reached && !f.flexureOk) failed.emplace_back("受弯");
  if (f.tension && !f.xiOk) failed.emplace_back("受压区高度");
  if (f.tension && f.reached && !f.crackOk) failed.emplace_back("裂缝");
  if (!f.tension && f.reached && !f.distOk) failed.emplace_back("分布筋");
  if (!f.coverOk) failed.emplace_back("保护层");
  std::string s = "★★★";
  for (std::size_t i = 0; i < failed.size(); ++i)
    s += (i == 0 ? " " : "; ") + failed[i];
  return s;
}

} // namespace

std::vector<std::string> codeCheckSummaryHeaderCells() {
  return {"现行规范外侧", "现行规范内侧", "现行规范受剪", "现行规范控制比值", "现行规范分布筋"};
}

std::string codeCheckSummaryHeader() {
  std::string cells;
  for (const std::string& c : codeCheckSummaryHeaderCells())
    cells += "," + c;
  return cells;
}

std::vector<std::string> codeCheckSummaryFields(const CodeStorey& s) {
  std::optional<double> g;
  // The largest ratio present governs; absent ones are skipped. 0.82, none and 1.05 give "1.050",
  // and with none at all the cell stays empty.
  for (const auto& r : {s.outer.governingRatio(), s.inner.governingRatio(), s.shear.ratio})
    if (r && (!g || *r > *g)) g = r;
  return {faceVerdict(s.outer), faceVerdict(s.inner), s.shear.ok ? "ok" : "★★★", g ? fixed(*g, 3) : "",
          s.dist.hOk && s.dist.vOk ? "ok" : "★★★"};
}

std::string codeCheckSummaryCells(const CodeStorey& s) {
  // Appended piece by piece, as in barText(): GCC 12 at -O3 warns falsely on "," + std::string&&.
  std::string cells;
  for (const std::string& f : codeCheckSummaryFields(s)) {
    cells += ',';
    cells += csvField(f);
  }
  return cells;
}

// One comma for each heading in codeCheckSummaryHeaderCells.
std::string codeCheckSummaryEmpty() { return ",,,,,"; }
