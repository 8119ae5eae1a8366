#include "design/rebar.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>

#include "base/calc_error.h"
#include "base/numfmt.h"
#include "base/platform.h"
#include "base/textfile.h"

namespace {

constexpr const char* kTableName = "rebar_data.dat";

// One to nine plain digits, read as they stand; a sign, anything else or more digits are left to
// readInt, which says what is wrong.
bool plainDigits(std::string_view t, std::int32_t& v) {
  if (t.empty() || t.size() > 9) return false;
  std::int32_t r = 0;
  for (const char c : t) {
    if (c < '0' || c > '9') return false;
    r = r * 10 + (c - '0');
  }
  v = r;
  return true;
}

// One data row, columns 1–8, 9–16, 17–24, each trimmed of characters with code <= 32.
tsb parseRow(const std::string& line, int fileLine, const std::string& tableName = kTableName) {
  auto column = [&](std::size_t start, const char* name) {
    std::string_view f = start < line.size() ? std::string_view(line).substr(start, 8) : std::string_view();
    while (!f.empty() && static_cast<unsigned char>(f.front()) <= 32)
      f.remove_prefix(1);
    while (!f.empty() && static_cast<unsigned char>(f.back()) <= 32)
      f.remove_suffix(1);
    // Every lookup reads every row: the message is built only for a column that fails.
    std::int32_t v = 0;
    if (plainDigits(f, v)) return v;
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (!f.empty() && ec == std::errc() && end == f.data() + f.size()) return v;
    try {
      return readInt(f, tableName + " 第 " + std::to_string(fileLine) + " 行" + name);
    } catch (const CalcError& e) {
      throw CalcError(e.what(), ErrorKind::BarTable);
    }
  };
  tsb row;
  row.dim = column(0, "直径列");
  row.spacing = column(8, "间距列");
  row.area = column(16, "面积列");
  return row;
}

} // namespace

Ext roundHalfEven(Ext v) {
  const Ext f = extFloor(v);
  const Ext frac = v - f;
  if (frac > Ext(0.5L)) return f + 1;
  if (frac < Ext(0.5L)) return f;
  return extFmod(f, Ext(2.0L)) == 0 ? f : f + 1;
}

std::filesystem::path findBarTable(const std::filesystem::path& exeDir) {
  const std::filesystem::path name = kTableName;
  std::error_code ec;
  for (const auto& p : {name, exeDir / name, exeDir.parent_path() / "share" / "tervalin" / name}) {
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return name;
}

std::vector<std::string> loadRebarTable(const std::filesystem::path& file) {
  const std::string name = platform::pathToUtf8(file);
  // Checked here, where the file's own name is known, rather than at the first automatic pick.
  std::vector<std::string> lines = readTextLines(file);
  if (lines.size() < 2) throw CalcError("钢筋表 " + name + " 中没有配筋数据行", ErrorKind::BarTable);
  for (std::size_t i = 1; i < lines.size(); ++i)
    parseRow(lines[i], static_cast<int>(i) + 1, name);
  return lines;
}

std::vector<tsb> rebarRows(const std::vector<std::string>& REBAR_LIST) {
  std::vector<tsb> rows;
  if (REBAR_LIST.size() < 2) return rows;
  rows.reserve(REBAR_LIST.size() - 1);
  for (std::size_t i = 1; i < REBAR_LIST.size(); ++i)
    rows.push_back(parseRow(REBAR_LIST[i], static_cast<int>(i) + 1));
  return rows;
}

namespace {

// pickBars' three rules compare the requirement with the table's areas only, so they give one row
// for every requirement between two neighbouring distinct areas: worked out once per table, a
// lookup is a binary search instead of a pass over every row.
struct AreaIndex {
  std::vector<std::int32_t> areas; // distinct, ascending
  std::vector<int> rows;           // range i: areas[i-1] < a <= areas[i]; the last: a > areas.back()
};

AreaIndex areaIndex(const std::vector<tsb>& rows) {
  AreaIndex ix;
  if (rows.empty()) return ix;
  for (const tsb& r : rows)
    ix.areas.push_back(r.area);
  std::sort(ix.areas.begin(), ix.areas.end());
  ix.areas.erase(std::unique(ix.areas.begin(), ix.areas.end()), ix.areas.end());
  ix.rows.assign(ix.areas.size() + 1, -1);
  // The range holding exactly `area` (every row's area is one of the distinct ones).
  auto at = [&ix](std::int32_t area) {
    return static_cast<std::size_t>(std::lower_bound(ix.areas.begin(), ix.areas.end(), area) - ix.areas.begin());
  };
  // Each rule overrides the one before, and with an unsorted table the last matching pair wins.
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    if (rows[r].area >= rows[r + 1].area) continue;
    for (std::size_t i = at(rows[r].area) + 1; i <= at(rows[r + 1].area); ++i)
      ix.rows[i] = static_cast<int>(r + 1);
  }
  for (std::size_t i = 0; i <= at(rows.front().area); ++i)
    ix.rows[i] = 0;
  for (std::size_t i = at(rows.back().area) + 1; i < ix.rows.size(); ++i)
    ix.rows[i] = static_cast<int>(rows.size() - 1);
  return ix;
}

struct ParsedTable {
  std::vector<std::string> lines; // the table's lines when it has no shared source
  std::vector<tsb> rows;
  std::shared_ptr<const std::vector<std::string>> source; // the shared table these rows are of, if any
  AreaIndex index;

  const std::vector<std::string>& text() const { return source ? *source : lines; }
};

std::mutex parsedTableMutex;
std::shared_ptr<const ParsedTable> parsedTable;

// The table is read-only while the program runs, yet every report looks up eight faces: the
// parsed rows are kept while the same lines come in. One cache for all threads, shared by
// pointer: per-thread objects with destructors crash at thread exit in the MinGW runtime.
std::shared_ptr<const ParsedTable> parsedRows(const std::vector<std::string>& REBAR_LIST,
                                              const std::shared_ptr<const std::vector<std::string>>& source) {
  std::shared_ptr<const ParsedTable> table;
  {
    std::lock_guard lock(parsedTableMutex);
    table = parsedTable;
  }
  // The shared table itself is known without reading its lines again.
  if (table && source && table->source == source) return table;
  // A shared table is kept by its pointer, not by a copy of its lines.
  if (!table || table->text() != REBAR_LIST) {
    std::vector<tsb> rows = rebarRows(REBAR_LIST);
    AreaIndex index = areaIndex(rows);
    table = std::make_shared<const ParsedTable>(
        ParsedTable{source ? std::vector<std::string>() : REBAR_LIST, std::move(rows), source, std::move(index)});
  } else if (source) {
    table = std::make_shared<const ParsedTable>(ParsedTable{{}, table->rows, source, table->index});
  } else {
    return table;
  }
  std::lock_guard lock(parsedTableMutex);
  parsedTable = table;
  return table;
}

void pickBars(const std::vector<std::string>& REBAR_LIST, const std::shared_ptr<const std::vector<std::string>>& source,
              int a, tsb& sb) {
  if (REBAR_LIST.size() < 2) {
    throw CalcError(std::string("钢筋表 ") + kTableName + " 中没有配筋数据行，无法自动选配钢筋", ErrorKind::BarTable);
  }
  // Every row is checked, not only the ones a lookup happens to read: a broken table should
  // fail the first lookup, not the one that finally reaches the bad row.
  const std::shared_ptr<const ParsedTable> table = parsedRows(REBAR_LIST, source);
  const AreaIndex& ix = table->index;
  const auto range = std::lower_bound(ix.areas.begin(), ix.areas.end(), a) - ix.areas.begin();
  if (const int row = ix.rows[static_cast<std::size_t>(range)]; row >= 0)
    sb = table->rows[static_cast<std::size_t>(row)];
}

} // namespace

void getsteelbar(const BarTableLines& REBAR_LIST, int a, tsb& sb) {
  pickBars(REBAR_LIST.lines(), REBAR_LIST.shared(), a, sb);
}

namespace {

std::int32_t computeRebarArea(std::int32_t dim, std::int32_t spacing) {
  if (spacing <= 0) throw CalcError("钢筋间距 " + std::to_string(spacing) + " mm 必须大于零");
  const long long dd = static_cast<long long>(dim) * dim;
  // Extended precision decides the exact and near halves: d25@250 -> 1963, d28@160 -> 3846.
  const Ext area = static_cast<Ext>(dd) * Ext(3.14L) / 4 * (Ext(1000.0L) / spacing);
  if (area > static_cast<Ext>(std::numeric_limits<std::int32_t>::max())) {
    throw CalcError("钢筋面积超出范围（d" + std::to_string(dim) + "@" + std::to_string(spacing) + "）");
  }
  return static_cast<std::int32_t>(roundHalfEven(area));
}

// The areas of the last bars worked out on this thread: a wall's eight texts and a batch's walls
// name the same few bars again and again, and the extended arithmetic takes two divisions and a
// change of rounding mode. Plain data: nothing to destroy at thread exit.
struct AreaMemo {
  static constexpr std::size_t kSize = 8;
  std::array<std::int32_t, kSize> dim{}, spacing{}, area{};
  std::size_t used = 0, next = 0;
};
thread_local AreaMemo areaMemo;

} // namespace

std::int32_t rebarArea(std::int32_t dim, std::int32_t spacing) {
  AreaMemo& memo = areaMemo;
  for (std::size_t i = 0; i < memo.used; ++i)
    if (memo.dim[i] == dim && memo.spacing[i] == spacing) return memo.area[i];
  const std::int32_t area = computeRebarArea(dim, spacing);
  memo.dim[memo.next] = dim;
  memo.spacing[memo.next] = spacing;
  memo.area[memo.next] = area;
  memo.next = (memo.next + 1) % AreaMemo::kSize;
  memo.used = std::min(memo.used + 1, AreaMemo::kSize);
  return area;
}

void TEXT_REBAR(const std::string& S, tsb& SB) {
  // Eight texts a wall: the message is put together only for one that fails.
  auto quoted = [&S] { return "配筋 \"" + S + "\""; };
  const std::size_t at = S.rfind('@');
  if (at == std::string::npos) throw CalcError(quoted() + " 无效：应写成 d直径@间距，例如 d12@200");
  // The leading letter is skipped whatever it is; a multi-byte one (Φ, ф) is skipped whole.
  std::size_t first = S.empty() ? 0 : 1;
  while (first < at && (static_cast<unsigned char>(S[first]) & 0xC0) == 0x80)
    ++first;
  const std::size_t dimStart = std::min(first, at);
  const std::string_view dimText = std::string_view(S).substr(dimStart, at - dimStart);
  const std::string_view spacingText = std::string_view(S).substr(at + 1);
  std::int32_t dim = 0, spacing = 0;
  if (!plainDigits(dimText, dim)) dim = readInt(dimText, FieldPlace([&] { return quoted() + " 的直径"; }));
  if (!plainDigits(spacingText, spacing))
    spacing = readInt(spacingText, FieldPlace([&] { return quoted() + " 的间距"; }));
  if (dim == 0 && spacing == 0) {
    SB = tsb{}; // the face was never designed: no bars
    return;
  }
  if (dim < 0) throw CalcError(quoted() + " 无效：直径不能为负");
  if (spacing <= 0) throw CalcError(quoted() + " 无效：间距必须大于零");
  SB.dim = dim;
  SB.spacing = spacing;
  SB.area = rebarArea(dim, spacing);
}
