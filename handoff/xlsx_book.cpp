/*
 * Collects rows in memory while walls are added and turns them into a workbook in one go. add()
 * puts a wall into the summary and the input list, addWallTables() queues detail sheets, and
 * write() lays out both lists and then the queued sheets through Book, which owns the
 * libxlsxwriter handle. write() changes nothing that was collected, so it belongs after the
 * additions and may be repeated. The check flag set at construction decides the column count for
 * header and rows alike, and the fixed column numbers here must follow the summary's cell order.
 */
#include "handoff/xlsx_book.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "base/calc_error.h"
#include "base/float_chars.h"
#include "base/platform.h"
#include "base/textfile.h"
#include "report/summary.h"

namespace {

// The summary's numeric columns and the places the CSV gives them.
int summaryDecimals(std::size_t column) {
  // Positions count from 0 over the summary's cells with the check's cells appended. Inserting a
  // column there shifts these cases and the row[...] marks in ResultWorkbook::add.
  switch (column) {
  case 1:
  case 10:
  case 12:
    return 0; // storey, bar areas
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
    return 2; // moments
  case 7:
  case 8:
    return 0; // steel needed
  case 13:
  case 14:
  case 19:
    return 3; // crack widths, the check's governing ratio
  default:
    return -1; // text
  }
}

// Accepts a string only if the whole of it is a number: "12.5" gives a value, "12.5m" and the
// empty string give none and stay text.
std::optional<double> parseNumber(const std::string& s) {
  double v = 0;
  if (s.empty()) return std::nullopt;
  const auto [end, ec] = floatFromChars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Same test as in the sheet tables, so a face is red in the summary whenever its verdict is red
// there.
bool flexureFails(const FaceFigures& f) {
  return f.design == FaceFigures::Design::OverReinforced || f.design == FaceFigures::Design::NoDepth || f.barsShort;
}

bool startsWithFailure(const std::string& s) { return s.rfind("★★★", 0) == 0; }

// Display width of a cell: CJK characters take two columns.
std::size_t displayWidth(const std::string& s) {
  std::size_t w = 0;
  // Steps through UTF-8 by the lead byte and counts three and four byte characters as two columns.
  // "墙 t" is 3 + 1 + 1 bytes and gives 2 + 1 + 1 = 4, while γ with two bytes counts as one.
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    w += len >= 3 ? 2 : 1;
    i += len;
  }
  return w;
}

// One column of the input sheet, read either from a text edit or from a combo box: edit is tested
// first, and if it is null then combo and items must be set.
struct InputColumn {
  std::string label;
  std::string WindowInputs::*edit = nullptr;
  int WindowInputs::*combo = nullptr;
  const char* const* items = nullptr;
  std::size_t itemCount = 0;
};

// Keeps a pointer into items and its length, not a copy, so the array must outlive the column. The
// label is copied into a string, which lets callers pass a temporary.
template <std::size_t N>
InputColumn comboColumn(const char* label, int WindowInputs::*m, const std::array<const char*, N>& items) {
  return {label, nullptr, m, items.data(), N};
}

// Both the header in write() and the cells in add() walk this list, so its order alone keeps the
// values under the right titles.
std::vector<InputColumn> inputColumns() {
  using W = WindowInputs;
  std::vector<InputColumn> cols{comboColumn("地下室侧壁计算类型", &W::ComboBox9, kWallTypeItems),
                                comboColumn("地下室楼层数", &W::ComboBox1, kStoreyItems),
                                comboColumn("自动/手动配筋", &W::ComboBox4, kRebarModeItems),
                                comboColumn("最底层约束", &W::ComboBox10, kBaseFixItems),
                                {"混凝土强度等级", &W::ComboBox2},
                                {"钢筋强度等级", &W::ComboBox3}};
  for (const EditField& f : kEditFields)
    cols.push_back({f.label, f.member});
  for (std::size_t i = 0; i < kTopFixCombos.size(); ++i)
    cols.push_back(comboColumn((std::string(kStoreyNames[i]) + " 层顶约束").c_str(), kTopFixCombos[i], kTopFixItems));
  cols.push_back({"现行规范 准永久值系数ψq", &W::EditPsiQ});
  cols.push_back({"现行规范 恒载分项系数γG", &W::EditGammaGCode});
  cols.push_back({"现行规范 活载分项系数γQ", &W::EditGammaQCode});
  return cols;
}

// One workbook being written, with its formats made once each.
class Book {
public:
  // Zeroed options select the library's defaults. If creation fails the constructor throws, and
  // the destructor does not run, so there is no handle to release.
  explicit Book(const std::string& path) {
    lxw_workbook_options options{};
    book_ = workbook_new_opt(path.c_str(), &options);
    if (!book_) throw CalcError("无法创建 Excel 文件");
  }
  // Matters when an exception leaves before close(): the library frees a workbook only by closing
  // it. The result is ignored because the book is being given up.
  ~Book() {
    if (book_) workbook_close(book_);
  }
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  lxw_worksheet* sheet(const std::string& name) {
    lxw_worksheet* ws = workbook_add_worksheet(book_, name.c_str());
    if (!ws) throw CalcError("无法创建工作表 " + name);
    return ws;
  }

  // decimals < 0: text; header: bold on grey; caption: bold without fill.
  lxw_format* format(int decimals, bool fails, bool header = false, bool caption = false) {
    // The four arguments together identify a format. The pointers belong to the workbook and are
    // dead once it is closed.
    const auto key = std::make_tuple(decimals, fails, header, caption);
    if (auto it = formats_.find(key); it != formats_.end()) return it->second;
    lxw_format* f = workbook_add_format(book_);
    // Builds the number pattern from the count: 0 gives "0" and 3 gives "0.000".
    if (decimals >= 0) format_set_num_format(f, decimals == 0 ? "0" : ("0." + std::string(decimals, '0')).c_str());
    if (header) {
      format_set_bold(f);
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, 0xE6EBF2);
      format_set_text_wrap(f);
      format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    }
    if (caption) format_set_bold(f);
    if (fails) {
      format_set_pattern(f, LXW_PATTERN_SOLID);
      format_set_bg_color(f, kFailFill);
      format_set_font_color(f, 0x9C0006);
    }
    format_set_font_name(f, "宋体");
    formats_[key] = f;
    return f;
  }

  void cell(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const SheetCell& c) {
    // A number wins over the text, which then only serves to measure the column. An empty cell is
    // skipped unless it failed, when a blank is written so that the red fill still shows.
    if (c.number) {
      worksheet_write_number(ws, row, col, *c.number, format(c.decimals, c.fails));
    } else if (!c.text.empty()) {
      worksheet_write_string(ws, row, col, c.text.c_str(), format(-1, c.fails));
    } else if (c.fails) {
      worksheet_write_blank(ws, row, col, format(-1, true));
    }
  }

  // Here the file is really written, so disk errors surface at this point. The library frees the
  // workbook even when it reports an error; the handle is cleared before throwing, or the
  // destructor would close it a second time.
  void close(const std::string& what) {
    const lxw_error e = workbook_close(book_);
    book_ = nullptr;
    if (e != LXW_NO_ERROR) throw CalcError(what + " (" + lxw_strerror(e) + ")");
  }

  static constexpr lxw_color_t kFailFill = 0xFFC7CE;

private:
  lxw_workbook* book_ = nullptr;
  std::map<std::tuple<int, bool, bool, bool>, lxw_format*> formats_;
};

// Header, rows, widths fitted to the longest cell, header frozen.
void gridSheet(Book& book, lxw_worksheet* ws, const std::vector<std::string>& header,
               const std::vector<std::vector<SheetCell>>& rows, lxw_col_t frozenColumns) {
  std::vector<std::size_t> widths(header.size(), 4);
  for (std::size_t c = 0; c < header.size(); ++c) {
    worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), header[c].c_str(), book.format(-1, false, true));
    // Header cells wrap, so a long title asks for 16 at most and the data may still widen the
    // column.
    widths[c] = std::max(widths[c], std::min<std::size_t>(displayWidth(header[c]), 16));
  }
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      book.cell(ws, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), rows[r][c]);
      // A row may be longer than the header; its extra cells are written but have no width entry.
      if (c < widths.size()) widths[c] = std::max(widths[c], displayWidth(rows[r][c].text));
    }
  // Two columns of air are added and the result stops at 60: a longest text of 20 gives 22, one of
  // 100 gives 60.
  for (std::size_t c = 0; c < widths.size(); ++c)
    worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                         static_cast<double>(std::min<std::size_t>(widths[c] + 2, 60)), nullptr);
  worksheet_freeze_panes(ws, 1, frozenColumns);
}

// Tables one below the other, each under its caption.
void tableSheet(Book& book, lxw_worksheet* ws, const std::vector<PlainTable>& tables) {
  // Column widths belong to the whole sheet, so they are gathered over all tables and set once at
  // the end. The list grows as wider tables turn up, starting each column at 4.
  std::vector<std::size_t> widths;
  auto fit = [&](std::size_t c, const std::string& s) {
    if (widths.size() <= c) widths.resize(c + 1, 4);
    widths[c] = std::max(widths[c], displayWidth(s));
  };
  lxw_row_t row = 0;
  for (const PlainTable& t : tables) {
    // Captions are not measured, since a long one would stretch the first column; it runs on over
    // the empty cells beside it.
    if (!t.caption.empty())
      worksheet_write_string(ws, row++, 0, t.caption.c_str(), book.format(-1, false, false, true));
    for (std::size_t c = 0; c < t.header.size(); ++c) {
      worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), t.header[c].c_str(), book.format(-1, false, true));
      fit(c, t.header[c]);
    }
    if (!t.header.empty()) ++row;
    for (const auto& r : t.rows) {
      for (std::size_t c = 0; c < r.size(); ++c) {
        book.cell(ws, row, static_cast<lxw_col_t>(c), r[c]);
        fit(c, r[c].text);
      }
      ++row;
    }
    // Leaves one empty row between tables.
    ++row;
  }
  for (std::size_t c = 0; c < widths.size(); ++c)
    worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                         static_cast<double>(std::min<std::size_t>(widths[c] + 2, 60)), nullptr);
  // Freezing the first row makes sense only when it is the header of a single table. With a
  // caption or several tables it would pin the wrong line.
  if (tables.size() == 1 && tables[0].caption.empty() && !tables[0].header.empty()) worksheet_freeze_panes(ws, 1, 0);
}

} // namespace

ResultWorkbook::ResultWorkbook(bool check) : check_(check) {}

void ResultWorkbook::add(const std::string& file, const std::string& wall, const CalcResult& calc) {
  // The width of a row without the wall's name, which is appended last in both branches.
  const std::size_t columns = summaryHeaderCells().size() + (check_ ? codeCheckSummaryHeaderCells().size() : 0);
  if (!calc.ok()) {
    // A failed wall still gets one row, so it cannot go unnoticed: the file, the error in the
    // summary's last own column, and the wall, with the cells between left empty.
    std::vector<SheetCell> row(columns);
    row[0] = textCell(file);
    row[summaryHeaderCells().size() - 1] = textCell(calc.error->message, true);
    row.push_back(textCell(wall));
    summary_.push_back(std::move(row));
  } else {
    const auto rows = summaryCellRows(file, calc.model, calc.figures);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      std::vector<std::string> texts = rows[i];
      // The check's storeys count from 0 like the rows, while the figures below start at 1.
      if (check_ && calc.check && i < calc.check->storeys.size())
        for (std::string& f : codeCheckSummaryFields(calc.check->storeys[i]))
          texts.push_back(std::move(f));
      // Pads rows without check results to the full width, so the fixed indexes below exist and
      // the wall lands in the same column for every row.
      texts.resize(columns);
      const StoreyFigures& f = calc.figures[std::min(i + 1, calc.figures.size() - 1)];
      std::vector<SheetCell> row;
      for (std::size_t c = 0; c < texts.size(); ++c) {
        const int decimals = summaryDecimals(c);
        SheetCell cell = textCell(texts[c]);
        if (decimals >= 0) {
          // The CSV's digits as the cell's value, so both files hold the same numbers.
          cell.number = parseNumber(texts[c]);
          cell.decimals = decimals;
        }
        row.push_back(std::move(cell));
      }
      // Marks follow the calculation's figures rather than the printed text: outer face first and
      // inner second, for steel needed, bars with their area, and crack width.
      row[7].fails = flexureFails(f.outer);
      row[8].fails = flexureFails(f.inner);
      row[9].fails = row[10].fails = f.outer.barsShort;
      row[11].fails = row[12].fails = f.inner.barsShort;
      row[13].fails = f.outer.crackFails;
      row[14].fails = f.inner.crackFails;
      row[15].fails = texts[15] != "ok";
      if (check_) {
        // The check's text fields announce a failure by their leading stars. Padded cells are
        // empty and stay unmarked, as does the ratio in column 19 when it holds no number.
        for (std::size_t c = 16; c < 19; ++c)
          row[c].fails = startsWithFailure(texts[c]);
        row[19].fails = row[19].number && *row[19].number > 1;
      }
      row.push_back(textCell(wall)); // the CSV's last column
      summary_.push_back(std::move(row));
    }
  }
  std::vector<SheetCell> in{textCell(file), textCell(wall)};
  // A wall that never reached a calculation stage has no inputs worth listing and shows only its
  // file and name.
  if (calc.reached != CalcStage::None) {
    for (const InputColumn& col : inputColumns()) {
      if (col.edit) {
        const std::string& text = calc.inputs.*col.edit;
        SheetCell c = textCell(text);
        c.number = parseNumber(text);
        if (c.number) {
          // Keeps the decimals as typed: in "0.25" the point is at 1, so 4 - 1 - 1 = 2 places and
          // the cell shows 0.25 again. More than 6 are cut to 6 in display, not in value.
          const std::size_t dot = text.find('.');
          c.decimals = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
          c.decimals = std::min(c.decimals, 6);
        }
        in.push_back(std::move(c));
      } else {
        const int i = calc.inputs.*col.combo;
        in.push_back(textCell(i >= 0 && static_cast<std::size_t>(i) < col.itemCount ? col.items[i] : ""));
      }
    }
  }
  inputs_.push_back(std::move(in));
}

// The sheet names are fixed and the library refuses a duplicate, so a workbook can take the detail
// tables of one successful wall; a failed one adds nothing.
void ResultWorkbook::addWallTables(const CalcResult& calc) {
  if (!calc.ok()) return;
  wall_.push_back({"弯矩", {momentTable(calc)}});
  wall_.push_back({"配筋", {steelTable(calc)}});
  wall_.push_back({"裂缝", {crackTable(calc)}});
  wall_.push_back({"支座反力", {reactionTable(calc)}});
  if (calc.check) {
    Sheet s{"现行规范校核", {codeCheckInputTable(*calc.check, calc.model)}};
    for (PlainTable& t : codeCheckStoreyTables(*calc.check, calc.model))
      s.tables.push_back(std::move(t));
    wall_.push_back(std::move(s));
  }
}

void ResultWorkbook::write(const std::filesystem::path& xlsx) const {
  const std::string name = platform::pathToUtf8(xlsx);
  // The library writes only to a named file: it goes to a private directory first, then whole
  // to its place.
  const std::filesystem::path dir = platform::createTempDir("tervalin-xlsx");
  // Declared before the Book, so it is destroyed after it: the library has let go of the file by
  // the time the directory is removed, on errors too. The error_code form keeps the destructor
  // from throwing.
  struct Remove {
    std::filesystem::path dir;
    ~Remove() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } remove{dir};
  const std::filesystem::path tmp = dir / "book.xlsx";
  std::string bytes;
  {
    Book book(platform::pathToUtf8(tmp));
    std::vector<std::string> header = summaryHeaderCells();
    if (check_)
      for (std::string& h : codeCheckSummaryHeaderCells())
        header.push_back(std::move(h));
    header.emplace_back("墙");
    // Two columns stay in view here, file and storey.
    gridSheet(book, book.sheet("汇总"), header, summary_, 2);
    std::vector<std::string> inputHeader{"文件", "墙"};
    for (const InputColumn& col : inputColumns())
      inputHeader.push_back(col.label);
    gridSheet(book, book.sheet("输入"), inputHeader, inputs_, 1);
    for (const Sheet& s : wall_)
      tableSheet(book, book.sheet(s.name), s.tables);
    // Must come before the file is read back, because the library writes it only on closing. The
    // message names the user's target, not the temporary path.
    book.close("无法写入 Excel 文件 " + name);
  }
  bytes = readFileText(tmp, std::uintmax_t(1) << 30);
  // The target is touched only now, with the complete bytes in hand, so a failure in any earlier
  // step leaves an existing file as it was.
  writeFileAtomic(xlsx, bytes);
}
