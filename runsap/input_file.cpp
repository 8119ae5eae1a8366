// INPUT_FILE: the model file into the solver's records. Every count, node and member number is
// checked before it sizes or indexes anything; an error names the line (1-based) and the field.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/calc_error.h"
#include "base/textfile.h"
#include "runsap/tform400.h"

namespace {

constexpr int kMaxFields = 40;
constexpr int kMaxNodes = TForm400::kMaxEquations / 3;

std::string lineName(std::size_t index) { return "input.txt 第 " + std::to_string(index + 1) + " 行"; }

std::string fieldName(std::size_t index, int field) { return lineName(index) + " 第 " + std::to_string(field) + " 项"; }

// The section header is the last line that begins with the keyword; -1 when there is none.
long findHeader(const std::vector<std::string>& lines, std::string_view keyword) {
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (std::string_view(lines[i]).substr(0, keyword.size()) == keyword) return static_cast<long>(i);
  }
  return -1;
}

// Restraint flags (x, y, rotation) of one support line. Codes 1 and 2 need the slide direction:
// along x (0, 180, 360 degrees) or along y (90, 270). Anything else holds nothing.
bool supportFlags(int code, int angle, std::array<std::int32_t, 4>& fix) {
  const bool alongX = angle == 0 || angle == 180 || angle == 360;
  const bool alongY = angle == 90 || angle == 270;
  switch (code) {
  case 0:
    fix = {0, 1, 1, 0};
    return true;
  case 3:
    fix = {0, 1, 1, 1};
    return true;
  case 1:
    if (alongX) fix = {0, 0, 1, 0};
    if (alongY) fix = {0, 1, 0, 0};
    return alongX || alongY;
  case 2:
    if (alongX) fix = {0, 0, 1, 1};
    if (alongY) fix = {0, 1, 0, 1};
    return alongX || alongY;
  default:
    return false;
  }
}

class ModelReader {
public:
  ModelReader(TForm400& solver, const std::vector<std::string>& lines) : s_(solver), lines_(lines) {}

  // Header index and record count of a section; count 0 when the section is missing.
  // A count above `most` is refused before anything is sized for it.
  std::pair<std::size_t, int> section(std::string_view keyword, int most = INT32_MAX) {
    const long h = findHeader(lines_, keyword);
    if (h < 0) return {0, 0};
    const auto header = static_cast<std::size_t>(h);
    split(header);
    const int n = readInt(s_.STRS[2], fieldName(header, 2));
    if (n < 0) throw CalcError(fieldName(header, 2) + "：" + std::string(keyword) + " 的记录数不能为负");
    if (n > most) {
      throw CalcError(fieldName(header, 2) + "：" + std::string(keyword) + " 为 " + std::to_string(n) +
                      "，方程数超过 " + std::to_string(TForm400::kMaxEquations) + "，模型过大");
    }
    if (header + static_cast<std::size_t>(n) >= lines_.size()) {
      throw CalcError(lineName(header) + "：" + std::string(keyword) + " 有 " + std::to_string(n) +
                      " 条记录，超出文件末尾");
    }
    return {header, n};
  }

  void split(std::size_t index) {
    if (s_.GETSTR(lines_[index]) > kMaxFields) {
      throw CalcError(lineName(index) + "：字段多于 " + std::to_string(kMaxFields) + " 个");
    }
    line_ = index;
  }

  int integer(int field) {
    return readInt(s_.STRS[static_cast<std::size_t>(field)], [&] { return fieldName(line_, field); });
  }
  double real(int field) {
    return readReal(s_.STRS[static_cast<std::size_t>(field)], [&] { return fieldName(line_, field); });
  }

  // An integer field naming a record 1..count.
  int index(int field, int count, const char* what) {
    const int v = integer(field);
    if (v < 1 || v > count) {
      throw CalcError(fieldName(line_, field) + "：" + what + "号 " + std::to_string(v) + " 不在 1.." +
                      std::to_string(count) + " 之内");
    }
    return v;
  }

  void nodes() {
    const auto [h, n] = section("NNODE", kMaxNodes);
    s_.NNODE = n;
    s_.NODES.assign(static_cast<std::size_t>(n) + 1, TNODE{});
    for (int r = 1; r <= n; ++r) {
      split(h + static_cast<std::size_t>(r));
      TNODE& node = s_.NODES[static_cast<std::size_t>(r)];
      node.X = real(2);
      node.Y = real(3);
      node.FIX = {0, 0, 0, 0};
    }
  }

  void members() {
    const auto [h, n] = section("NFRAME");
    std::vector<TFRAME> frames(static_cast<std::size_t>(n) + 1);
    for (int r = 1; r <= n; ++r) {
      split(h + static_cast<std::size_t>(r));
      TFRAME& f = frames[static_cast<std::size_t>(r)];
      f.I = index(2, s_.NNODE, "节点");
      f.J = index(3, s_.NNODE, "节点");
      f.E = real(4);
      f.IX = real(5);
      f.A = real(6);
      const TNODE& ni = s_.NODES[static_cast<std::size_t>(f.I)];
      const TNODE& nj = s_.NODES[static_cast<std::size_t>(f.J)];
      f.X1 = ni.X;
      f.Y1 = ni.Y;
      f.X2 = nj.X;
      f.Y2 = nj.Y;
    }
    s_.NFRAME = n;
    s_.FRAMES = std::move(frames);
  }

  void supports() {
    const auto [h, n] = section("NFIX");
    for (int r = 1; r <= n; ++r) {
      split(h + static_cast<std::size_t>(r));
      const int node = index(2, s_.NNODE, "节点");
      const int code = integer(3);
      const int angle = integer(4);
      std::array<std::int32_t, 4> fix{};
      if (supportFlags(code, angle, fix)) s_.NODES[static_cast<std::size_t>(node)].FIX = fix;
    }
  }

  void memberLoads() {
    const auto [h, n] = section("NFLOAD");
    std::vector<TFLOAD> loads(static_cast<std::size_t>(n) + 1);
    for (int r = 1; r <= n; ++r) {
      split(h + static_cast<std::size_t>(r));
      TFLOAD& q = loads[static_cast<std::size_t>(r)];
      q.I = index(1, s_.NFRAME, "杆件");
      q.FTYPE = integer(2);
      if (q.FTYPE != 2 && q.FTYPE != 4) {
        throw CalcError(fieldName(line_, 2) + "：杆件荷载类型 " + std::to_string(q.FTYPE) +
                        " 无效（应为 2 集中荷载或 4 分布荷载）");
      }
      q.P1 = real(3);
      q.P2 = real(4);
      q.L1 = real(5);
      q.L2 = real(6);
      q.ANG = real(7);
    }
    s_.NFLOAD = n;
    s_.FLOADS = std::move(loads);
  }

  void nodalLoads() {
    const auto [h, n] = section("NPLOAD");
    std::vector<TPLOAD> loads(static_cast<std::size_t>(n) + 1);
    for (int r = 1; r <= n; ++r) {
      split(h + static_cast<std::size_t>(r));
      TPLOAD& p = loads[static_cast<std::size_t>(r)];
      p.I = index(1, s_.NNODE, "节点");
      p.FTYPE = integer(2);
      if (p.FTYPE != 0 && p.FTYPE != 1) {
        throw CalcError(fieldName(line_, 2) + "：节点荷载类型 " + std::to_string(p.FTYPE) +
                        " 无效（应为 0 集中力或 1 力矩）");
      }
      p.P = real(3);
      p.ANG = real(4);
    }
    s_.NPLOAD = n;
    s_.PLOADS = std::move(loads);
  }

private:
  TForm400& s_;
  const std::vector<std::string>& lines_;
  std::size_t line_ = 0;
};

} // namespace

int TForm400::GETSTR(std::string_view line) { return ::GETSTR(line, STRS); }

// A model without a member has nothing to solve: its result file would be empty, which a reader
// cannot tell from a lost one. Named by the member section's header, or by its absence.
void TForm400::requireMembers() {
  if (NFRAME > 0) return;
  const long header = findHeader(ex_.model(), "NFRAME");
  if (header < 0) throw CalcError("input.txt 中没有 NFRAME 行：模型没有杆件，无法计算");
  throw CalcError(lineName(static_cast<std::size_t>(header)) + "：NFRAME 为 0，模型没有杆件，无法计算");
}

namespace {

// v.assign(n, T{}) for records whose value-initialised state is all zero bits: one memset
// instead of a copy of the zero record into each (a member record is 600 bytes, and a string
// instruction for each starts slowly). Not one a record either: each would start its own.
template <class T> void zeroRecords(std::vector<T>& v, std::size_t n) {
  static_assert(std::is_trivially_copyable_v<T>);
  v.resize(n);
  std::memset(static_cast<void*>(v.data()), 0, n * sizeof(T));
}

} // namespace

bool TForm400::readModelValues(const FrameModel& m) {
  const auto nodes = static_cast<std::int32_t>(m.nodes.size());
  const auto members = static_cast<std::int32_t>(m.members.size());
  auto isNode = [nodes](std::int32_t n) { return n >= 1 && n <= nodes; };
  if (m.nodes.size() > static_cast<std::size_t>(kMaxNodes)) return false;
  for (const FrameModel::Member& f : m.members)
    if (!isNode(f.i) || !isNode(f.j)) return false;
  for (const FrameModel::Support& s : m.supports)
    if (!isNode(s.node)) return false;
  for (const FrameModel::Load& q : m.loads)
    if (q.member < 1 || q.member > members) return false;

  NNODE = nodes;
  zeroRecords(NODES, m.nodes.size() + 1);
  for (std::size_t r = 1; r <= m.nodes.size(); ++r) {
    NODES[r].X = m.nodes[r - 1].x;
    NODES[r].Y = m.nodes[r - 1].y;
  }
  NFRAME = members;
  zeroRecords(FRAMES, m.members.size() + 1);
  for (std::size_t r = 1; r <= m.members.size(); ++r) {
    const FrameModel::Member& g = m.members[r - 1];
    TFRAME& f = FRAMES[r];
    f.I = g.i;
    f.J = g.j;
    f.E = g.e;
    f.IX = g.ix;
    f.A = g.a;
    const TNODE& ni = NODES[static_cast<std::size_t>(f.I)];
    const TNODE& nj = NODES[static_cast<std::size_t>(f.J)];
    f.X1 = ni.X;
    f.Y1 = ni.Y;
    f.X2 = nj.X;
    f.Y2 = nj.Y;
  }
  for (const FrameModel::Support& s : m.supports) {
    std::array<std::int32_t, 4> fix{};
    if (supportFlags(s.code, s.angle, fix)) NODES[static_cast<std::size_t>(s.node)].FIX = fix;
  }
  NFLOAD = static_cast<int>(m.loads.size());
  zeroRecords(FLOADS, m.loads.size() + 1);
  for (std::size_t r = 1; r <= m.loads.size(); ++r) {
    const FrameModel::Load& g = m.loads[r - 1];
    TFLOAD& q = FLOADS[r];
    q.I = g.member;
    q.FTYPE = 4;
    q.P1 = g.p1;
    q.P2 = g.p2;
    q.L1 = g.l1;
    q.L2 = g.l2;
    q.ANG = 270.0;
  }
  NPLOAD = 0;
  PLOADS.assign(1, TPLOAD{});
  return true;
}

void TForm400::INPUT_FILE() {
  if (const FrameModel* values = ex_.modelValues(); values != nullptr && readModelValues(*values)) return;
  ModelReader reader(*this, exchange().model());
  // Nodes first: members copy their end coordinates, supports and loads check node numbers.
  reader.nodes();
  reader.members();
  reader.supports();
  reader.memberLoads();
  reader.nodalLoads();
}
