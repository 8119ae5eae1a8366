#include "report/summary.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "base/float_chars.h"

namespace {

std::string fixed(double v, int decimals) {
  char buf[64];
  auto [end, ec] = floatToChars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  std::string s(buf, ec == std::errc() ? end : buf);
  if (s.find_first_of("123456789") == std::string::npos && !s.empty() && s[0] == '-') s.erase(0, 1);
  return s;
}

// What failed on one face, for the status column.
void faceStatus(const char* face, const FaceFigures& f, std::vector<std::string>& out) {
  using D = FaceFigures::Design;
  using C = FaceFigures::Crack;
  if (f.design == D::OverReinforced) out.push_back(std::string(face) + "超筋");
  if (f.design == D::NoDepth) out.push_back(std::string(face) + "有效高度不足");
  if (f.barsShort) out.push_back(std::string(face) + "配筋不足");
  if (f.crack == C::NoBars) out.push_back(std::string(face) + "未配钢筋");
  if (f.crackFails) out.push_back(std::string(face) + "裂缝超限");
}

std::string asOf(const FaceFigures& f) { return f.design == FaceFigures::Design::Done ? fixed(f.As, 0) : ""; }
std::string wOf(const FaceFigures& f) { return f.crack == FaceFigures::Crack::Done ? fixed(f.wmax, 3) : ""; }

} // namespace

void appendCsvField(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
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

std::vector<std::string> summaryHeaderCells() {
  return {
      "文件",         "层",          "M1(kNm)",  "M2(kNm)",           "M3(kNm)",  "MK2(kNm)",          "MK3(kNm)",
      "外侧As(mm2)",  "内侧As(mm2)", "外侧配筋", "外侧配筋面积(mm2)", "内侧配筋", "内侧配筋面积(mm2)", "外侧wmax(mm)",
      "内侧wmax(mm)", "状态"};
}

std::string summaryHeader() {
  std::string row;
  for (const std::string& cell : summaryHeaderCells())
    row += (row.empty() ? "" : ",") + cell;
  return row;
}

std::vector<std::vector<std::string>> summaryCellRows(const std::string& file, const DesignModel& m,
                                                      const DesignFigures& figures) {
  std::vector<std::vector<std::string>> rows;
  for (int k = 1; k <= m.NSTORY; ++k) {
    const TSTORY& s = m.STORY[static_cast<std::size_t>(k)];
    const StoreyFigures& f = figures[static_cast<std::size_t>(k)];
    std::vector<std::string> failed;
    faceStatus("外侧", f.outer, failed);
    faceStatus("内侧", f.inner, failed);
    std::string status = "ok";
    if (!failed.empty()) {
      status = "★★★";
      for (std::size_t i = 0; i < failed.size(); ++i)
        status += (i == 0 ? " " : "; ") + failed[i];
    }
    rows.push_back({file, std::to_string(k), fixed(s.M1, 2), fixed(s.M2, 2), fixed(s.M3, 2), fixed(s.MK2, 2),
                    fixed(s.MK3, 2), asOf(f.outer), asOf(f.inner), barText(s.SBOUT), std::to_string(s.SBOUT.area),
                    barText(s.SBIN), std::to_string(s.SBIN.area), wOf(f.outer), wOf(f.inner), status});
  }
  return rows;
}

std::vector<std::string> summaryRows(const std::string& file, const DesignModel& m, const DesignFigures& figures) {
  std::vector<std::string> rows;
  for (const auto& cells : summaryCellRows(file, m, figures)) {
    std::string row;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i) row += ',';
      appendCsvField(row, cells[i]);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string summaryErrorRow(const std::string& file, const std::string& message) {
  return csvField(file) + ",,,,,,,,,,,,,,," + csvField(message);
}

namespace {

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

std::string codeCheckSummaryEmpty() { return ",,,,,"; }
