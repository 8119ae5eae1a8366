/*
 * Turns one wall's results into table rows, as CSV text or as plain cells for workbooks.
 * summaryCells is the single walk over a storey's columns, and both forms take their cells from it
 * through a callback, so they cannot drift apart. The header cells and the comma runs of the error
 * and empty rows are written out separately and have to follow its column order and count. The
 * code-check columns form a second group, appended to a row that is already complete.
 */
#include "report/summary.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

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

// What failed on one face, for the status column: "; "-joined after "★★★ ".
void faceStatus(const char* face, const FaceFigures& f, std::string& status) {
  using D = FaceFigures::Design;
  using C = FaceFigures::Crack;
  // `status` is carried from the outer face to the inner one, so the stars appear once and each
  // entry repeats its face: "★★★ 外侧超筋; 内侧裂缝超限".
  auto fail = [&](const char* what) {
    status += status.empty() ? "★★★ " : "; ";
    status += face;
    status += what;
  };
  if (f.design == D::OverReinforced) fail("超筋");
  if (f.design == D::NoDepth) fail("有效高度不足");
  if (f.barsShort) fail("配筋不足");
  if (f.crack == C::NoBars) fail("未配钢筋");
  if (f.crackFails) fail("裂缝超限");
}

// The cells of storey k's row in column order, each handed to `cell` as text before quoting. A
// batch writes thousands of rows: the numbers go through one buffer, not a string each.
template <class Cell>
void summaryCells(const std::string& file, const DesignModel& m, const DesignFigures& figures, int k, Cell&& cell) {
  const TSTORY& s = m.STORY[static_cast<std::size_t>(k)];
  const StoreyFigures& f = figures[static_cast<std::size_t>(k)];
  // Shared by all the numbers of the row: `cell` must copy or use its view before it returns,
  // since the next number overwrites it.
  char buf[64];
  auto whole = [&](long long v) {
    // The error code can be ignored: a 64-bit integer takes at most 20 characters.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    (void)ec;
    cell(std::string_view(buf, static_cast<std::size_t>(end - buf)));
  };
  auto number = [&](double v, int decimals) { cell(fixedInto(buf, v, decimals)); };
  auto bars = [&](const tsb& b) { cell(barText(b)); };
  cell(file);
  whole(k);
  number(s.M1, 2);
  number(s.M2, 2);
  number(s.M3, 2);
  number(s.MK2, 2);
  number(s.MK3, 2);
  for (const FaceFigures* face : {&f.outer, &f.inner}) {
    // A design that did not finish has no area to show. The empty cell still holds the column, so
    // the later ones stay under their headings.
    if (face->design == FaceFigures::Design::Done)
      number(face->As, 0);
    else
      cell({});
  }
  bars(s.SBOUT);
  whole(s.SBOUT.area);
  bars(s.SBIN);
  whole(s.SBIN.area);
  for (const FaceFigures* face : {&f.outer, &f.inner}) {
    if (face->crack == FaceFigures::Crack::Done)
      number(face->wmax, 3);
    else
      cell({});
  }
  std::string status;
  faceStatus("外侧", f.outer, status);
  faceStatus("内侧", f.inner, status);
  cell(status.empty() ? std::string_view("ok") : std::string_view(status));
}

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
    summaryCells(file, m, figures, k, [&cells](std::string_view c) { cells.emplace_back(c); });
  }
  return rows;
}

void appendSummaryRow(std::string& out, const std::string& file, const DesignModel& m, const DesignFigures& figures,
                      int k) {
  // A flag rather than a test for empty `out`, which may already hold earlier rows.
  bool first = true;
  summaryCells(file, m, figures, k, [&](std::string_view c) {
    if (!first) out += ',';
    first = false;
    appendCsvField(out, c);
  });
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
