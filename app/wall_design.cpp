#include "app/wall_design.h"

#include "app/driver.h"
#include "base/calc_error.h"
#include "runsap/tform400.h"

std::string barText(const tsb& bars) { return "d" + std::to_string(bars.dim) + "@" + std::to_string(bars.spacing); }

BarChoice chooseWallBars(const WindowInputs& inputs, DesignModel& model, const std::vector<tsb>& rows, CodeMode mode,
                         TForm400& solver) {
  WindowInputs in = inputs;
  analyseWall(in, model, solver);
  if (mode == CodeMode::Current) throw CalcError("现行规范选筋尚不可用");
  return chooseBars(model, rows);
}

std::optional<int> smallestPassingThickness(const WindowInputs& inputs, const std::vector<tsb>& rows, CodeMode mode,
                                            TForm400& solver) {
  DesignModel model;
  WindowInputs in = inputs;
  const int first = [&] {
    analyseWall(in, model, solver); // as' as the wall has it
    return (static_cast<int>(model.ASC) / 10 + 1) * 10;
  }();
  for (int t = first; t <= kMaxSearchThickness; t += 10) {
    for (auto edit : kThicknessEdits)
      in.*edit = std::to_string(t);
    if (chooseWallBars(in, model, rows, mode, solver).allPass()) return t;
  }
  return std::nullopt;
}

namespace {

std::string faceName(int storey, bool outer) {
  return "地下室(" + std::to_string(storey) + ")层" + (outer ? "外侧" : "内侧");
}

} // namespace

WallDesign designWallBars(WindowInputs& inputs, const std::vector<std::string>& barTable, CodeMode mode,
                          TForm400& solver) {
  const std::vector<tsb> rows = barTableRows(barTable);
  DesignModel model;
  model.REBAR_LIST = barTable;
  WallDesign out;
  out.choice = chooseWallBars(inputs, model, rows, mode, solver);

  bool thicker = false;
  for (int k = 1; k <= out.choice.NSTORY; ++k) {
    for (const bool outer : {true, false}) {
      const StoreyChoice& s = out.choice.STORY[static_cast<std::size_t>(k)];
      const FaceChoice& f = outer ? s.outer : s.inner;
      if (f.passes()) continue;
      thicker = true;
      out.messages.push_back(faceName(k, outer) + "：钢筋表中没有能通过全部验算的配筋，取最大一档 " + barText(f.bars) +
                             "，仍不满足：" + faceCheckName(f.fails));
    }
  }
  if (thicker) {
    out.thickerWall = smallestPassingThickness(inputs, rows, mode, solver);
    out.messages.push_back(out.thickerWall ? "墙体对此钢筋表过薄：各层统一墙厚至少 " + std::to_string(*out.thickerWall) +
                                                 " mm 时，每层每侧都有能通过验算的配筋。"
                                           : "墙体对此钢筋表过薄：各层统一墙厚直到 " +
                                                 std::to_string(kMaxSearchThickness) +
                                                 " mm 也找不到能通过验算的配筋。");
  }

  for (int k = 1; k <= out.choice.NSTORY; ++k) {
    const auto i = static_cast<std::size_t>(k);
    inputs.*kOuterBarEdits[i - 1] = barText(out.choice.STORY[i].outer.bars);
    inputs.*kInnerBarEdits[i - 1] = barText(out.choice.STORY[i].inner.bars);
  }
  inputs.ComboBox4 = 1; // 手动: the next calculation reports these bars as typed
  return out;
}
