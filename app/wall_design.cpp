#include "app/wall_design.h"

#include "app/calculate.h"
#include "app/code_check_run.h"
#include "app/input.h"
#include "base/calc_error.h"
#include "base/textfmt.h"
#include "design/code_check.h"
#include "runsap/tform400.h"

namespace {

// What the current code says of a face once it has `bars`; the shear goes with the outer face.
// Covers and the horizontal bars are inputs no vertical bar mends: designWallBars names them.
FaceCheck codeVerdict(const CodeStorey& s, bool outer) {
  const CodeFace& f = outer ? s.outer : s.inner;
  if (f.tension) {
    if (!f.AsReq) return FaceCheck::CodeOverReinforced; // only a thicker wall helps
    if (!f.flexureOk) return FaceCheck::CodeArea;
    if (!f.crackOk) return FaceCheck::CodeCrack;
    if (!f.xiOk) return FaceCheck::CodeXi;
  } else if (!f.distOk) {
    return FaceCheck::CodeDistribution;
  }
  if (!s.dist.vOk) return FaceCheck::CodeDistribution;
  if (outer && !s.shear.ok) return FaceCheck::CodeShear;
  return FaceCheck::None;
}

} // namespace

namespace {

// The choice on a model the classic passes have analysed; in current mode after the current
// code's own passes.
BarChoice chooseAnalysed(DesignModel& model, const BarRows& rows, const CodeCheckInputs* checkInputs,
                         TForm400& solver) {
  if (checkInputs == nullptr) return chooseBars(model, rows);
  const CodePasses passes = runCodeCheckPasses(model, solver, *checkInputs);
  // Every face the classic design can treat is checked with the row on trial.
  DesignFigures figures{};
  for (int k = 1; k <= model.NSTORY; ++k) {
    figures[static_cast<std::size_t>(k)].outer.design = FaceFigures::Design::Done;
    figures[static_cast<std::size_t>(k)].inner.design = FaceFigures::Design::Done;
  }
  return chooseBars(model, rows, [&](const tsb& bars) {
    for (int k = 1; k <= model.NSTORY; ++k) {
      model.STORY[static_cast<std::size_t>(k)].SBOUT = bars;
      model.STORY[static_cast<std::size_t>(k)].SBIN = bars;
    }
    const CodeCheck check = checkCurrentCode(model, figures, passes.design, passes.quasi, *checkInputs);
    RowVerdicts v{};
    for (const CodeStorey& s : check.storeys) {
      const auto i = static_cast<std::size_t>(s.storey);
      v[i][0] = codeVerdict(s, true);
      v[i][1] = codeVerdict(s, false);
    }
    return v;
  });
}

} // namespace

BarChoice chooseWallBars(const WindowInputs& inputs, DesignModel& model, const BarRows& rows, CodeMode mode,
                         TForm400& solver) {
  if (mode == CodeMode::Classic) {
    analyseWall(inputs, model, solver);
    return chooseAnalysed(model, rows, nullptr, solver);
  }
  const CodeCheckInputs checkInputs = readCodeCheckInputs(inputs);
  analyseWall(inputs, model, solver);
  return chooseAnalysed(model, rows, &checkInputs, solver);
}

ThicknessTrials::ThicknessTrials(const WindowInputs& inputs, CodeMode mode) : inputs_(inputs), mode_(mode) {
  try {
    Read r;
    if (mode == CodeMode::Current) r.check = readCodeCheckInputs(inputs);
    INPUT(inputs, r.typed);
    r.design = designLoadFactors(inputs);
    read_ = std::move(r);
  } catch (const CalcError&) {
    // Left to the trials, each of which meets it where chooseWallBars would.
  }
}

BarChoice ThicknessTrials::choose(const std::array<int, kMaxStoreys + 1>& T, DesignModel& model, const BarRows& rows,
                                  TForm400& solver) const {
  if (!read_ || !inputThicknesses(read_->typed, T, model)) {
    WindowInputs in = inputs_;
    for (int k = 1; k <= kMaxStoreys; ++k)
      in.*kThicknessEdits[static_cast<std::size_t>(k - 1)] = std::to_string(T[static_cast<std::size_t>(k)]);
    return chooseWallBars(in, model, rows, mode_, solver);
  }
  analyseInputModel(model, read_->design, solver);
  return chooseAnalysed(model, rows, read_->check ? &*read_->check : nullptr, solver);
}

std::optional<int> smallestPassingThickness(const WindowInputs& inputs, const BarRows& rows, CodeMode mode,
                                            TForm400& solver) {
  DesignModel model;
  const int first = [&] {
    analyseWall(inputs, model, solver); // as' as the wall has it
    return (static_cast<int>(model.ASC) / 10 + 1) * 10;
  }();
  const ThicknessTrials trials(inputs, mode);
  for (int t = first; t <= kMaxSearchThickness; t += 10) {
    std::array<int, kMaxStoreys + 1> T;
    T.fill(t);
    if (trials.choose(T, model, rows, solver).allPass()) return t;
  }
  return std::nullopt;
}

namespace {

std::string faceName(int storey, bool outer) {
  return "地下室(" + std::to_string(storey) + ")层" + (outer ? "外侧" : "内侧");
}

// What the choice did for a face no row of the table makes pass.
std::string failureMessage(int storey, bool outer, const FaceChoice& f) {
  const std::string face = faceName(storey, outer), check = faceCheckName(f.fails), bars = barText(f.bars);
  // The section itself has no solution: no row was tried.
  if (f.fails == FaceCheck::NoDepth || f.fails == FaceCheck::OverReinforced)
    return face + "：" + check + "，任何配筋都不能满足，须加厚墙体；暂取钢筋表最大一档 " + bars;
  // Met on the way: bars cannot mend it, so the face keeps the first row that passes the rest.
  if (needsThickerWall(f.fails))
    return face + "：" + check + "，加大配筋不能满足，须加厚墙体；暂取满足配筋面积与裂缝验算的最轻一档 " + bars;
  return face + "：钢筋表中没有能通过全部验算的配筋，取最大一档 " + bars + "，仍不满足：" + check;
}
} // namespace

std::vector<tsb> filteredRows(const std::vector<tsb>& rows, const BarFilter& f) {
  std::vector<tsb> out;
  for (const tsb& r : rows)
    if (r.dim >= f.minDia && r.spacing >= f.spacingMin && r.spacing <= f.spacingMax) out.push_back(r);
  if (out.empty()) {
    throw CalcError("钢筋表中没有直径不小于 " + std::to_string(f.minDia) + " mm、间距在 " +
                    std::to_string(f.spacingMin) + " ~ " + std::to_string(f.spacingMax) + " mm 之间的配筋");
  }
  return out;
}

BarFilter defaultBarFilter(CodeMode mode) { return mode == CodeMode::Current ? BarFilter{12, 100, 200} : BarFilter{}; }

WallDesign designWallBars(WindowInputs& inputs, const std::vector<std::string>& barTable, CodeMode mode,
                          TForm400& solver, const std::optional<BarFilter>& filter) {
  const BarRows rows(filteredRows(barTableRows(barTable), filter.value_or(defaultBarFilter(mode))));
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
      out.messages.push_back(failureMessage(k, outer, f));
    }
  }
  if (thicker) {
    out.thickerWall = smallestPassingThickness(inputs, rows, mode, solver);
    out.messages.push_back(out.thickerWall
                               ? "墙体对此钢筋表过薄：各层统一墙厚至少 " + std::to_string(*out.thickerWall) +
                                     " mm 时，每层每侧都有能通过验算的配筋。"
                               : "墙体对此钢筋表过薄：各层统一墙厚直到 " + std::to_string(kMaxSearchThickness) +
                                     " mm 也找不到能通过验算的配筋。");
  }

  if (mode == CodeMode::Current) {
    // What no vertical bar mends: the covers and the horizontal bars are the check's own inputs.
    const CodeCheckInputs check = readCodeCheckInputs(inputs);
    const CodeMaterials mat = codeMaterials(model.CGRADE, model.SGRADE, model.FY);
    for (const bool outer : {true, false}) {
      const double c = outer ? check.coverOut : check.coverIn.value_or(minimumCover(mat.grade, false));
      const double least = minimumCover(mat.grade, outer);
      if (!meets(c, least)) {
        out.messages.push_back(std::string(outer ? "迎土面" : "背土面") + "保护层 " + fixedNumber(c, 0) + " mm 小于 " +
                               fixedNumber(least, 0) + " mm (GB 50010 8.2.1)：配筋不能满足，须加大保护层厚度。");
      }
    }
    for (int k = 1; k <= model.NSTORY; ++k) {
      const CodeDistribution d = horizontalDistribution(model.STORY[static_cast<std::size_t>(k)].T, check);
      if (!d.hOk) {
        out.messages.push_back("地下室(" + std::to_string(k) + ")层：水平分布筋 " + barText(check.hBars) +
                               " 不满足分布钢筋要求（两侧合计 ρ = " + fixedNumber(d.rhoH, 3) + "% < " +
                               fixedNumber(d.rhoHMin, 2) + "%，或 d < 8 mm、间距 > " + std::to_string(d.sMaxH) +
                               " mm）：竖向配筋不能满足，须加大水平分布筋。");
      }
    }
  }

  for (int k = 1; k <= out.choice.NSTORY; ++k) {
    const auto i = static_cast<std::size_t>(k);
    inputs.*kOuterBarEdits[i - 1] = barText(out.choice.STORY[i].outer.bars);
    inputs.*kInnerBarEdits[i - 1] = barText(out.choice.STORY[i].inner.bars);
  }
  inputs.ComboBox4 = 1; // 手动: the next calculation reports these bars as typed
  return out;
}
