/*
 * Builds tables of display text from three sources: the window's inputs, the calculated model with
 * its per-face figures, and the code check. The builders share no state and return new values, so
 * they can be called in any order; local helpers turn item indexes, enums and optionals into
 * wording, and textCell and numberCell make the cells. Storeys count from 1 in the model and the
 * figures but from 0 in the arrays of names and edits, so the loops carry both k and k - 1 and the
 * two must not be mixed.
 */
#include "handoff/sheet_tables.h"

#include <algorithm>

#include "base/textfmt.h"
#include "report/code_check_report.h"

namespace {

// An index outside the list, such as -1 from a combo box with nothing chosen, gives an empty
// string. The sign is tested before the cast, since -1 as size_t would be a huge number.
template <std::size_t N> std::string item(const std::array<const char*, N>& items, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? items[static_cast<std::size_t>(index)] : "";
}

// The member pointer serves twice: as the key that finds the label and as the way to the value, so
// a label and its text cannot come from different edits.
std::vector<SheetCell> edit(const WindowInputs& in, std::string WindowInputs::*member) {
  return {textCell(editLabel(member)), textCell(in.*member)};
}

// ComboBox1 is an index from 0, so index 2 means 3 storeys. The clamp keeps later array access in
// range: -1 still gives one storey.
int storeyCount(const WindowInputs& in) { return std::clamp(in.ComboBox1 + 1, 1, kMaxStoreys); }

// Unlike storeyCount, this takes the calculated model and allows 0, in which case the result
// tables come out with headers and no rows.
int modelStoreys(const CalcResult& calc) { return std::clamp(calc.model.NSTORY, 0, kMaxStoreys); }

// barsShort changes the wording only when the design is Done; the other outcomes have their own
// text, and a face without a design result gets a dash.
std::string flexureVerdict(const FaceFigures& f) {
  switch (f.design) {
  case FaceFigures::Design::Done:
    return f.barsShort ? "配筋不足" : "满足";
  case FaceFigures::Design::OverReinforced:
    return "超筋";
  case FaceFigures::Design::NoDepth:
    return "无有效高度";
  default:
    return "—";
  }
}

// Decides the red mark next to flexureVerdict's text. Short bars count whatever the design state,
// so this is wider than the wording. The workbook code has its own copy of this test, and the two
// must agree for the summary and the tables to mark the same faces.
bool flexureFails(const FaceFigures& f) {
  return f.design == FaceFigures::Design::OverReinforced || f.design == FaceFigures::Design::NoDepth || f.barsShort;
}

// The stars make a failure visible in plain text as well, where the red of the cell is lost.
std::string verdict(bool ok) { return ok ? "满足" : "不满足★★★"; }

// The limit is tested on the unrounded value: 1.004 prints as 1.00 and is still marked as failed.
// Exactly 1 passes, and a missing ratio becomes a dash.
SheetCell ratio(const std::optional<double>& v) { return v ? numberCell(*v, 2, *v > 1) : textCell("—"); }

// Segment ends a and b are fractions of the storey height, moved by ZTOP. With ZTOP = 3, H = 4, a
// = 0.25 and b = 1 the range reads 4.00~7.00 m. The unit is written once, after the last segment,
// and not at all when there are no loads.
std::string loadsText(const std::vector<LoadSegment>& loads, const TSTORY& st) {
  std::string text;
  for (const LoadSegment& g : loads) {
    if (!text.empty()) text += "; ";
    text += textf("%0.2f~%0.2f m: %0.2f~%0.2f", st.ZTOP + g.a * st.H, st.ZTOP + g.b * st.H, g.p1, g.p2);
  }
  return text.empty() ? "无" : text + " kN/m2";
}

// Appends the rows of one face to t. The cover row always comes first; then follows a single row
// if the effective depth is unusable or the face has no tension, otherwise three rows for flexure,
// compression depth and crack width. Each row has six cells, to match the header set in
// codeCheckStoreyTables.
void faceRows(const char* side, const CodeFace& f, const CodeCheck& c, const TSTORY& st, PlainTable& t) {
  const std::string s = side;
  // When no bars were reached there is no valid size or spacing to print, so the text says why
  // instead.
  const std::string bars =
      f.reached ? textf("实配 d%d@%d (%d mm2)", f.bars.dim, f.bars.spacing, f.bars.area) : "经典计算超筋, 未配筋";
  t.rows.push_back(
      {textCell(s + " 保护层"), textCell("GB 50010 8.2.1"),
       textCell(textf("c = %0.0f mm; a = c + dh + d/2 = %0.1f, ho = %0.1f, cs = %0.0f mm", f.c, f.a, f.h0, f.cs)),
       textCell(textf("c ≥ %0.0f mm", f.cMin)), textCell("—"), textCell(verdict(f.coverOk), !f.coverOk)});
  // Written as a negation so that a NaN depth is caught too; f.h0 <= 0 would be false for NaN and
  // let the checks below run on it.
  if (!(f.h0 > 0)) {
    t.rows.push_back({textCell(s), textCell("—"), textCell("有效高度 ho ≤ 0, 无法校核"), textCell("—"), textCell("—"),
                      textCell(verdict(false), true)});
    return;
  }
  // Without tension there is no moment to design for, so only the minimum distributed steel is
  // compared with the bars, and the flexure and crack rows are left out.
  if (!f.tension) {
    t.rows.push_back({textCell(s + " 无受拉"), textCell("GB 50010 9.4.4"),
                      textCell(textf("竖向筋 ≥ %0.0f mm2 (0.10%%·b·t), d ≥ 8, s ≤ 300", f.distMin)), textCell(bars),
                      textCell("—"), textCell(verdict(f.distOk), !f.distOk)});
    return;
  }
  // An empty AsReq means no steel area could satisfy the moment, so the row reports
  // over-reinforcement with the moment alone.
  const std::string need = f.AsReq ? textf("需要 As = %0.0f mm2 (Md = %0.1f kNm, %s, As,min = %0.0f)", *f.AsReq, f.Md,
                                           codeSectionName(f.section, st.H), f.AsMin)
                                   : textf("Md = %0.1f kNm 超筋", f.Md);
  t.rows.push_back({textCell(s + " 受弯"), textCell("GB 50010 6.2.10, 8.5.1"), textCell(need), textCell(bars),
                    ratio(f.asRatio), textCell(verdict(f.flexureOk), !f.flexureOk)});
  // xi and xiRatio are optional as well: without a compression depth the value cell names the
  // over-reinforced state and ratio() prints a dash.
  t.rows.push_back({textCell(s + " 受压区高度"), textCell("GB 50010 6.2.7"),
                    textCell(f.xi ? textf("ξ = %0.3f", *f.xi) : "超筋"), textCell(textf("ξb = %0.3f", c.materials.xiB)),
                    ratio(f.xiRatio), textCell(verdict(f.xiOk), !f.xiOk)});
  // Only w is tested here, yet psi is read with it, so whoever fills a CodeFace must set psi
  // whenever it sets w.
  const std::string w =
      f.w ? textf("w = %0.3f mm (Mq = %0.1f kNm, ψ = %0.3f, deq = %0.1f mm)", *f.w, f.Mq, *f.psi, f.deq)
          : "无配筋, 无法验算";
  t.rows.push_back({textCell(s + " 裂缝宽度"), textCell("GB 50010 7.1.2"), textCell(w),
                    textCell(textf("wlim = %0.3f mm", f.wLim)), ratio(f.wRatio),
                    textCell(verdict(f.crackOk), !f.crackOk)});
}

} // namespace

// Leaves number empty, which makes a spreadsheet store the cell as text even when the text looks
// like a figure.
SheetCell textCell(std::string text, bool fails) { return {std::move(text), std::nullopt, 0, fails}; }

SheetCell numberCell(double v, int decimals, bool fails) { return {fixedNumber(v, decimals), v, decimals, fails}; }

// Has neither caption nor header; the four column fractions are label, value, label, value.
PlainTable titleBlockTable(const WindowInputs& in) {
  PlainTable t{{}, {}, {}, {0.14, 0.36, 0.14, 0.36}};
  // Takes the edits in pairs and reads i + 1 without a test, so kTitleEdits must keep an even
  // length and kTitleLabels must follow the same order.
  for (std::size_t i = 0; i < kTitleEdits.size(); i += 2)
    t.rows.push_back({textCell(kTitleLabels[i]), textCell(in.*kTitleEdits[i]), textCell(kTitleLabels[i + 1]),
                      textCell(in.*kTitleEdits[i + 1])});
  return t;
}

// Returns five tables. Three are label and value pairs; the other two have one row per storey in
// use.
std::vector<PlainTable> inputTables(const WindowInputs& in) {
  using W = WindowInputs;
  // Shared by the three label and value tables, so that their columns line up when they stand
  // below each other.
  const std::vector<double> pair{0.64, 0.36};
  PlainTable g1{"地下室侧壁计算参数", {}, {}, pair};
  g1.rows = {{textCell("地下室侧壁计算类型"), textCell(item(kWallTypeItems, in.ComboBox9))},
             {textCell("地下室楼层数"), textCell(item(kStoreyItems, in.ComboBox1))},
             edit(in, &W::Edit8),
             edit(in, &W::Edit9),
             edit(in, &W::Edit1),
             edit(in, &W::Edit2),
             edit(in, &W::Edit3),
             edit(in, &W::Edit4),
             edit(in, &W::Edit35)};
  PlainTable g3{"混凝土与钢筋材料", {}, {}, pair};
  g3.rows = {{textCell("混凝土强度等级"), textCell(in.ComboBox2)},
             {textCell("钢筋强度等级"), textCell(in.ComboBox3)},
             edit(in, &W::Edit23),
             edit(in, &W::Edit15),
             edit(in, &W::Edit32),
             edit(in, &W::Edit33),
             {textCell("最底层约束"), textCell(item(kBaseFixItems, in.ComboBox10))},
             edit(in, &W::Edit29)};
  PlainTable g5{"荷载组合系数(基本组合)", {}, {edit(in, &W::Edit30), edit(in, &W::Edit31)}, pair};
  PlainTable g2{"地下室层高数据",
                {"", "层高", "墙厚", "配筋放大系数 外侧", "配筋放大系数 内侧", "层顶约束"},
                {},
                {0.17, 0.12, 0.12, 0.2, 0.2, 0.19}};
  PlainTable g4{"配筋调整", {"", "外侧配筋", "内侧配筋"}, {}, {0.36, 0.32, 0.32}};
  // The bar mode applies to all storeys, so it goes in before the loop; the empty third cell keeps
  // the row as wide as the header.
  g4.rows.push_back({textCell("自动/手动配筋"), textCell(item(kRebarModeItems, in.ComboBox4)), textCell("")});
  // One pass fills both storey tables, so they list the same storeys in the same order. Edits of
  // storeys beyond the chosen count are left out, whatever text they still hold.
  for (int k = 0; k < storeyCount(in); ++k) {
    const auto i = static_cast<std::size_t>(k);
    g2.rows.push_back({textCell(kStoreyNames[i]), textCell(in.*kHeightEdits[i]), textCell(in.*kThicknessEdits[i]),
                       textCell(in.*kOuterFactorEdits[i]), textCell(in.*kInnerFactorEdits[i]),
                       textCell(item(kTopFixItems, in.*kTopFixCombos[i]))});
    g4.rows.push_back({textCell(kStoreyNames[i]), textCell(in.*kOuterBarEdits[i]), textCell(in.*kInnerBarEdits[i])});
  }
  // This is the order of display and differs from the numbers in the variable names.
  return {g1, g3, g5, g2, g4};
}

std::vector<std::string> basisLines(const std::vector<std::string>& warnings) {
  // The first two literals have no comma between them and join into one entry, so four fixed lines
  // precede the warnings.
  std::vector<std::string> lines{
      "《混凝土结构设计规范》GB 50010：6.2.10 矩形截面受弯承载力，8.5.1 最小配筋率，7.1.2 最大裂缝宽度；"
      "材料强度与弹性模量按 4.1、4.2。",
      "侧向荷载：主动土压力（土压力系数 Ka），水位以下取土的浮重度并计静水压力，地面活载与附加恒载按均布超载。",
      "内力：每延米墙宽按连续竖向杆件，楼板与底板为支座，平面杆系有限元分析。",
      textf("组合：承载力按基本组合（恒载系数 γG、活载系数 γQ），裂缝按标准组合（系数均取 %0.1f）。", 1.0)};
  for (const std::string& w : warnings)
    lines.push_back("说明：" + w);
  return lines;
}

PlainTable reactionTable(const CalcResult& calc) {
  const DesignModel& model = calc.model;
  PlainTable t{"", {"位置", "约束", "R (kN/m)", "M (kNm/m)"}, {}, {0.34, 0.18, 0.24, 0.24}};
  for (const SupportReaction& r : calc.reactions) {
    // Supports are numbered from the top: storey k stands for the slab over storey k, and the
    // number after the last storey is the base. With NSTORY = 2, reaction 3 is the base slab.
    const bool base = r.storey == model.NSTORY + 1;
    // The base has its own fixity field. A number outside 1 to kMaxStoreys must not index STORY
    // and falls back to 0, which is shown as hinged.
    const int fix =
        base ? model.BOTTOM_FIX : (r.storey >= 1 && r.storey <= kMaxStoreys ? model.STORY[r.storey].TOPFIX : 0);
    const bool rigid = fix == 1;
    // Only a rigid support takes up a moment, so a hinged one shows a dash rather than 0.00.
    t.rows.push_back({textCell(base ? "基础底板" : textf("地下室(%d)层顶板", r.storey)),
                      textCell(rigid ? "刚接" : "铰接"), numberCell(r.R, 2),
                      rigid ? numberCell(r.M, 2) : textCell("—")});
  }
  return t;
}

PlainTable barSummaryTable(const CalcResult& calc) {
  PlainTable t{
      "", {"楼层", "墙面", "配筋", "As 需要 (mm²/m)", "受弯", "裂缝 wmax (mm)"}, {}, {0.16, 0.1, 0.18, 0.2, 0.16, 0.2}};
  for (int k = 1; k <= modelStoreys(calc); ++k) {
    const StoreyFigures& s = calc.figures[static_cast<std::size_t>(k)];
    const auto i = static_cast<std::size_t>(k - 1);
    for (const bool outer : {true, false}) {
      const FaceFigures& f = outer ? s.outer : s.inner;
      // This is the text from the inputs' bar edits; steelTable and crackTable format the bars
      // held in the model instead.
      const std::string bars = calc.inputs.*(outer ? kOuterBarEdits[i] : kInnerBarEdits[i]);
      // Width and verdict share one cell, so it has to be text and carries no number for a
      // spreadsheet.
      SheetCell crack = f.crack == FaceFigures::Crack::Done
                            ? textCell(fixedNumber(f.wmax, 3) + (f.crackFails ? " 不满足" : " 满足"), f.crackFails)
                            : textCell("—");
      t.rows.push_back({textCell(kStoreyNames[i]), textCell(outer ? "外侧" : "内侧"), textCell(bars),
                        numberCell(f.As, 0), textCell(flexureVerdict(f), flexureFails(f)), crack});
    }
  }
  return t;
}

// Reads the model alone; the M columns are design moments and the MK columns the characteristic
// ones, in the same order of top, bottom and midspan.
PlainTable momentTable(const CalcResult& calc) {
  PlainTable t{"弯矩（kNm/m）",
               {"楼层", "M1 层顶", "M2 层底", "M3 跨中", "MK1 层顶", "MK2 层底", "MK3 跨中"},
               {},
               {0.22, 0.13, 0.13, 0.13, 0.13, 0.13, 0.13}};
  for (int k = 1; k <= modelStoreys(calc); ++k) {
    const TSTORY& s = calc.model.STORY[static_cast<std::size_t>(k)];
    t.rows.push_back({textCell(kStoreyNames[k - 1]), numberCell(s.M1, 2), numberCell(s.M2, 2), numberCell(s.M3, 2),
                      numberCell(s.MK1, 2), numberCell(s.MK2, 2), numberCell(s.MK3, 2)});
  }
  return t;
}

PlainTable steelTable(const CalcResult& calc) {
  PlainTable t{"配筋",
               {"楼层", "墙面", "M (kNm/m)", "x (mm)", "ξ", "As 需要 (mm²/m)", "配筋", "实配 As (mm²/m)", "受弯"},
               {},
               {0.16, 0.08, 0.1, 0.09, 0.08, 0.13, 0.12, 0.13, 0.11}};
  for (int k = 1; k <= modelStoreys(calc); ++k) {
    const TSTORY& s = calc.model.STORY[static_cast<std::size_t>(k)];
    const StoreyFigures& fs = calc.figures[static_cast<std::size_t>(k)];
    for (const bool outer : {true, false}) {
      const FaceFigures& f = outer ? fs.outer : fs.inner;
      const tsb& bars = outer ? s.SBOUT : s.SBIN;
      // x, xi and As are results of a completed design only, so in any other state they show a
      // dash while the moment and the bars are still listed.
      const bool done = f.design == FaceFigures::Design::Done;
      // A shortage of steel marks two cells of the row, the area provided and the verdict.
      t.rows.push_back({textCell(kStoreyNames[k - 1]), textCell(outer ? "外侧" : "内侧"), numberCell(f.M, 2),
                        done ? numberCell(f.x, 1) : textCell("—"), done ? numberCell(f.xi, 3) : textCell("—"),
                        done ? numberCell(f.As, 0) : textCell("—"), textCell(barText(bars)),
                        numberCell(bars.area, 0, f.barsShort), textCell(flexureVerdict(f), flexureFails(f))});
    }
  }
  return t;
}

PlainTable crackTable(const CalcResult& calc) {
  PlainTable t{"裂缝宽度（标准组合）",
               {"楼层", "墙面", "Mk (kNm/m)", "配筋", "wmax (mm)", "wlim (mm)", "裂缝"},
               {},
               {0.18, 0.1, 0.14, 0.14, 0.14, 0.14, 0.16}};
  for (int k = 1; k <= modelStoreys(calc); ++k) {
    const TSTORY& s = calc.model.STORY[static_cast<std::size_t>(k)];
    const StoreyFigures& fs = calc.figures[static_cast<std::size_t>(k)];
    for (const bool outer : {true, false}) {
      const FaceFigures& f = outer ? fs.outer : fs.inner;
      const bool done = f.crack == FaceFigures::Crack::Done;
      // Three outcomes: a finished check gives pass or fail, missing bars are named and marked red
      // like a failure, and any other state is a neutral dash.
      const char* state =
          done ? (f.crackFails ? "不满足" : "满足") : (f.crack == FaceFigures::Crack::NoBars ? "未配钢筋" : "—");
      t.rows.push_back({textCell(kStoreyNames[k - 1]), textCell(outer ? "外侧" : "内侧"), numberCell(f.Mk, 2),
                        textCell(barText(outer ? s.SBOUT : s.SBIN)),
                        done ? numberCell(f.wmax, 3, f.crackFails) : textCell("—"), numberCell(calc.model.WLIM, 3),
                        textCell(state, f.crackFails || f.crack == FaceFigures::Crack::NoBars)});
    }
  }
  return t;
}

// Lists the values the check ran with, including those taken from its results, such as water depth
// and material strengths, so a reader can repeat it by hand.
PlainTable codeCheckInputTable(const CodeCheck& c, const DesignModel& m) {
  const CodeCheckInputs& in = c.inputs;
  PlainTable t{"校核参数", {}, {}, {0.6, 0.4}};
  t.rows = {{textCell("设计组合恒载分项系数 γG (GB 55001-2021)"), numberCell(in.gammaG, 2)},
            {textCell("设计组合活载分项系数 γQ (GB 55001-2021)"), numberCell(in.gammaQ, 2)},
            {textCell("结构重要性系数 γ0 (GB 50010 3.3.2)"), numberCell(in.gamma0, 2)},
            {textCell("地面活载准永久值系数 ψq"), numberCell(in.psiQ, 2)},
            {textCell("静止土压力系数 K0 = 1 − sin φ', φ' = 30° (用于土压力与地面荷载)"), numberCell(in.K0, 2)},
            {textCell("设计水位埋深 (地面以下, m)"), numberCell(c.waterDepth, 3)},
            {textCell("迎土面保护层 (mm, 至水平筋外缘)"), numberCell(in.coverOut, 0)},
            {textCell("背土面保护层 (mm, 至水平筋外缘)"),
             numberCell(in.coverIn.value_or(minimumCover(c.materials.grade, false)), 0)},
            {textCell("水平分布筋 (每侧, 在竖向筋外侧)"), textCell(barText(in.hBars))},
            {textCell("迎土面裂缝宽度限值 (mm)"), numberCell(in.wlimOut, 3)},
            {textCell("背土面裂缝宽度限值 (mm)"), numberCell(in.wlimIn, 3)},
            {textCell("高层建筑 (JGJ 3-2010 12.2.5)"), textCell(in.tall ? "是" : "否")},
            {textCell("混凝土 " + m.CGRADE + " ftk (MPa)"), numberCell(c.materials.ftk, 2)},
            {textCell("钢筋 " + m.SGRADE + " Es (MPa) / ξb / ν"),
             textCell(fixedNumber(c.materials.Es, 0) + " / " + fixedNumber(c.materials.xiB, 3) + " / " +
                      fixedNumber(c.materials.nu, 1))}};
  return t;
}

std::vector<PlainTable> codeCheckStoreyTables(const CodeCheck& c, const DesignModel& m) {
  std::vector<PlainTable> tables;
  for (const CodeStorey& s : c.storeys) {
    // The clamp protects the array access only; the caption below prints the storey number as it
    // stands in the check.
    const TSTORY& st = m.STORY[static_cast<std::size_t>(std::clamp(s.storey, 0, kMaxStoreys))];
    PlainTable t{textf("地下室(%d)层  墙厚 t = %0.0f mm, 层高 h = %0.3f m", s.storey, st.T, st.H),
                 {"校核项", "条文", "计算值", "限值 / 实配", "比值", "结论"},
                 {},
                 {0.14, 0.16, 0.32, 0.2, 0.07, 0.11}};
    // The two load rows are information for the reader, with dashes for limit, ratio and verdict.
    t.rows.push_back({textCell("设计荷载"), textCell("GB 55001-2021"), textCell(loadsText(s.loadsDesign, st)),
                      textCell("—"), textCell("—"), textCell("—")});
    t.rows.push_back({textCell("准永久荷载"), textCell("GB 50010 7.1.2"), textCell(loadsText(s.loadsQuasi, st)),
                      textCell("—"), textCell("—"), textCell("—")});
    faceRows("外侧", s.outer, c, st, t);
    faceRows("内侧", s.inner, c, st, t);
    // Vc is empty when the effective depth is unusable; then the value, limit and ratio cells all
    // change together, and the verdict still comes from ok.
    t.rows.push_back({textCell("受剪"), textCell("GB 50010 6.3.3"),
                      textCell(s.shear.Vc ? textf("V = %0.1f kN (ho = %0.1f mm, 两侧较小者)", s.shear.V, s.shear.h0)
                                          : std::string("有效高度 ho ≤ 0, 无法验算")),
                      textCell(s.shear.Vc ? textf("Vc = %0.1f kN (βh = %0.3f)", *s.shear.Vc, s.shear.betaH) : "—"),
                      ratio(s.shear.ratio), textCell(verdict(s.shear.ok), !s.shear.ok)});
    const CodeDistribution& d = s.dist;
    t.rows.push_back({textCell("水平分布筋"), textCell(c.inputs.tall ? "JGJ 3-2010 12.2.5" : "GB 50010 9.4.4"),
                      textCell(textf("%s 两侧合计 ρ = %0.3f%%", barText(c.inputs.hBars), d.rhoH)),
                      textCell(textf("ρ ≥ %0.2f%%, d ≥ 8, s ≤ %d", d.rhoHMin, d.sMaxH)), textCell("—"),
                      textCell(verdict(d.hOk), !d.hOk)});
    // The vertical ratio is judged only where the check asked for it, so the row is absent
    // otherwise and tables may differ in length.
    if (d.vChecked) {
      t.rows.push_back({textCell("竖向分布筋"), textCell("JGJ 3-2010 12.2.5"),
                        textCell(textf("两侧合计 ρ = %0.3f%%", d.rhoV)),
                        textCell(textf("ρ ≥ %0.2f%%, s ≤ %d", d.rhoVMin, d.sMaxV)), textCell("—"),
                        textCell(verdict(d.vOk), !d.vOk)});
    }
    tables.push_back(std::move(t));
  }
  return tables;
}
