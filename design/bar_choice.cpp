/*
 * Chooses one table row of bars for each face of each storey. chooseBars first finds, per face,
 * the effective depth, the flexural steel and, through BarRows, the first row worth trying; a face
 * with no depth or no flexural solution is closed there. Without extra checks each face then walks
 * the rows on its own. With them the rows form the outer loop, so that one call of the callback
 * serves all faces still open. firstFailure and allPass read the finished choice.
 */
#include "design/bar_choice.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "base/calc_error.h"
#include "design/crack.h"
#include "design/flexure.h"
#include "design/rebar.h"

// The switch has no default label, so a compiler can warn of an enumerator left out; the return
// after it covers a value outside the enumerators.
const char* faceCheckName(FaceCheck check) {
  switch (check) {
  case FaceCheck::None:
    return "";
  case FaceCheck::NoDepth:
    return "有效高度 ho ≤ 0 (墙厚不大于 as')";
  case FaceCheck::OverReinforced:
    return "超筋 (受压区高度无解)";
  case FaceCheck::Area:
    return "配筋面积不足";
  case FaceCheck::Crack:
    return "裂缝宽度超限";
  case FaceCheck::CodeArea:
    return "现行规范配筋面积不足";
  case FaceCheck::CodeXi:
    return "现行规范 ξ > ξb";
  case FaceCheck::CodeOverReinforced:
    return "现行规范超筋 (受压区高度无解)";
  case FaceCheck::CodeCrack:
    return "现行规范裂缝宽度超限";
  case FaceCheck::CodeShear:
    return "现行规范受剪承载力不足";
  case FaceCheck::CodeDistribution:
    return "现行规范竖向分布钢筋不足";
  }
  return "";
}

// chooseBars relies on this to stop climbing the table: a verdict listed here does not keep a face
// from taking the row.
bool needsThickerWall(FaceCheck check) {
  return check == FaceCheck::NoDepth || check == FaceCheck::OverReinforced || check == FaceCheck::CodeXi ||
         check == FaceCheck::CodeOverReinforced || check == FaceCheck::CodeShear;
}

// Storeys count from 1, so storey 0 can only come from the default Failure, meaning no face
// failed.
bool BarChoice::allPass() const { return firstFailure().storey == 0; }

BarChoice::Failure BarChoice::firstFailure() const {
  // STORY is indexed without a bounds check, so NSTORY must not exceed kMaxStoreys.
  for (int k = 1; k <= NSTORY; ++k) {
    const StoreyChoice& s = STORY[static_cast<std::size_t>(k)];
    if (!s.outer.passes()) return {k, true, s.outer.fails};
    if (!s.inner.passes()) return {k, false, s.inner.fails};
  }
  return {};
}

std::vector<tsb> barTableRows(const std::vector<std::string>& REBAR_LIST) {
  std::vector<tsb> rows = rebarRows(REBAR_LIST);
  if (rows.empty()) throw CalcError("钢筋表 rebar_data.dat 中没有配筋数据行，无法选配钢筋");
  // From here on the area follows from diameter and spacing alone, whatever rebarRows left in the
  // field.
  for (tsb& row : rows)
    row.area = rebarArea(row.dim, row.spacing);
  return rows;
}

BarRows::BarRows(std::vector<tsb> rows) : rows_(std::move(rows)) {
  std::vector<std::size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Only the indices are sorted; rows_ keeps the table order in which rows are tried.
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return rows_[a].area < rows_[b].area; });
  areas_.resize(order.size());
  firstFrom_.resize(order.size());
  std::size_t first = rows_.size();
  // Going from the largest area down, first is the earliest table position among all rows at least
  // that heavy. Areas 500, 800, 600 in table order give areas_ 500, 600, 800 and firstFrom_ 0, 1,
  // 1.
  for (std::size_t j = order.size(); j-- > 0;) {
    areas_[j] = rows_[order[j]].area;
    first = std::min(first, order[j]);
    firstFrom_[j] = first;
  }
}

std::size_t BarRows::firstCarrying(double As) const {
  // Rows below As fail the area check whatever else they do; a NaN requirement is below none.
  const auto j = static_cast<std::size_t>(
      std::partition_point(areas_.begin(), areas_.end(), [As](double a) { return a < As; }) - areas_.begin());
  // With areas 500, 800, 600, As = 550 gives j = 1 and so row 1 (800), which precedes the 600 row
  // in the table. As = 900 gives j = 3 and the end value 3.
  return j < firstFrom_.size() ? firstFrom_[j] : rows_.size();
}

namespace {

struct FaceState {
  // Points into the result being built, and stays null for index 0 and for storeys above NSTORY.
  FaceChoice* choice = nullptr;
  double Mk = 0;
  bool decided = false;
  FaceCheck unmendable = FaceCheck::None; // met on the way; bars are still chosen for the rest
  std::size_t first = 0;                  // rows before this one are below As
};

} // namespace

BarChoice chooseBars(const DesignModel& m, const BarRows& table, const ExtraChecks& extra) {
  const std::vector<tsb>& rows = table.rows();
  if (rows.empty()) throw CalcError("钢筋表中没有配筋数据行，无法选配钢筋");
  BarChoice out;
  out.NSTORY = m.NSTORY;
  std::array<std::array<FaceState, 2>, kMaxStoreys + 1> faces{};
  std::array<double, kMaxStoreys + 1> h0{};
  // Starting from the last row, not from the end, makes the shared loop reach that row, where
  // faces still open are closed.
  std::size_t start = rows.size() - 1; // no face has anything to try before this row
  for (int k = 1; k <= m.NSTORY; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const TSTORY& s = m.STORY[i];
    h0[i] = s.T - m.ASC;
    for (int f = 0; f < 2; ++f) {
      const bool outer = f == 0;
      FaceState& st = faces[i][static_cast<std::size_t>(f)];
      st.choice = outer ? &out.STORY[i].outer : &out.STORY[i].inner;
      st.Mk = std::fabs(outer ? s.MK2 : s.MK3);
      // Preset so that a face closed just below still carries bars; its As and wmax then stay 0.
      st.choice->bars = rows.back();
      // Written as a negation so that a NaN depth is caught too.
      if (!(h0[i] > 0)) {
        st.choice->fails = FaceCheck::NoDepth;
        st.decided = true;
        continue;
      }
      const FlexureFace fl =
          flexureFace(h0[i], std::fabs(outer ? s.M2 : s.M3), outer ? s.KOUT : s.KIN, m.FC, m.FY, m.PMIN);
      if (!fl.solved) {
        st.choice->fails = FaceCheck::OverReinforced;
        st.decided = true;
        continue;
      }
      st.choice->As = fl.As;
      st.first = table.firstCarrying(fl.As);
      start = std::min(start, st.first);
    }
  }

  // Lightest first; a face keeps the first row that passes. Faces still open after the last
  // row keep that (largest) row and the check it fails. A row below a face's As fails it on
  // area alone, so its crack width is worked out only for the last row, which the face may keep.
  if (!extra) {
    // The classic checks see one face at a time.
    for (int k = 1; k <= m.NSTORY; ++k) {
      const auto i = static_cast<std::size_t>(k);
      for (FaceState& st : faces[i]) {
        if (st.decided) continue;
        FaceChoice& c = *st.choice;
        auto crackWith = [&](const tsb& bars) { return crackFace(m.STORY[i].T, h0[i], m.COVER, m.FT, st.Mk, bars); };
        // When no row carries As, first equals rows.size() and the face drops straight to the
        // fallback.
        for (std::size_t r = st.first; r < rows.size() && !st.decided; ++r) {
          // Still needed after first, because the table need not ascend by area.
          if (rows[r].area < c.As) continue;
          const CrackFace crack = crackWith(rows[r]);
          // A width equal to WLIM fails, here and in the loop with extra checks.
          if (crack.wmax < m.WLIM) {
            c.bars = rows[r];
            c.wmax = crack.wmax;
            st.decided = true;
          }
        }
        if (st.decided) continue;
        c.bars = rows.back();
        c.wmax = crackWith(c.bars).wmax;
        c.fails = c.bars.area < c.As ? FaceCheck::Area : FaceCheck::Crack;
      }
    }
    return out;
  }

  int open = 0;
  // Unused slots have a null choice; counting them would keep open above 0 after all real faces
  // are decided.
  for (const auto& storey : faces)
    for (const FaceState& st : storey)
      open += st.choice != nullptr && !st.decided ? 1 : 0;
  for (std::size_t r = start; r < rows.size() && open > 0; ++r) {
    const tsb& bars = rows[r];
    const bool last = r + 1 == rows.size();
    RowVerdicts verdicts{};
    bool asked = false;
    for (int k = 1; k <= m.NSTORY; ++k) {
      const auto i = static_cast<std::size_t>(k);
      for (std::size_t f = 0; f < 2; ++f) {
        FaceState& st = faces[i][f];
        if (st.decided) continue;
        FaceChoice& c = *st.choice;
        // The last row goes through even when too light, since the face must then record its bars,
        // crack width and the Area failure.
        if (!last && bars.area < c.As) continue;
        const CrackFace crack = crackFace(m.STORY[i].T, h0[i], m.COVER, m.FT, st.Mk, bars);
        FaceCheck fails = FaceCheck::None;
        if (bars.area < c.As)
          fails = FaceCheck::Area;
        else if (!(crack.wmax < m.WLIM))
          fails = FaceCheck::Crack;
        else {
          // Asked only when some face has passed the classic checks with this row, and then shared
          // by the other faces.
          if (!asked) verdicts = extra(bars);
          asked = true;
          fails = verdicts[i][f];
        }
        // Heavier bars would not help, so the verdict is set aside and fails cleared: the block
        // below then keeps this row at once and still reports the verdict.
        if (needsThickerWall(fails)) {
          st.unmendable = fails;
          fails = FaceCheck::None;
        }
        if (fails == FaceCheck::None || last) {
          c.bars = bars;
          c.wmax = crack.wmax;
          c.fails = fails != FaceCheck::None ? fails : st.unmendable;
          st.decided = true;
          --open;
        }
      }
    }
  }
  return out;
}
