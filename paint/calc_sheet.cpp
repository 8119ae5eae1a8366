/*
 * Typesets calculation results as an A4 PDF, either for one wall or as a book of several walls
 * with a summary and contents in front. The work has two passes. In the first, the section
 * functions measure their content, reserve room in a SheetLayout and queue closures that draw at
 * fixed positions; in the second, writeSheetPdf replays those closures page by page and adds the
 * footers. Because drawing comes later, closures must own what they use, and page counts and first
 * pages are known by the time they run. Sections share only the layout's current height, which
 * each one moves down past its own content.
 */
#include "paint/calc_sheet.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/calc_error.h"
#include "base/platform.h"
#include "base/textfile.h"
#include "base/textfmt.h"
#include "paint/code_check_sheet.h"
#include "paint/painter_canvas.h"
#include "paint/pictures.h"
#include "paint/qt_text.h"
#include "paint/sheet_layout.h"
#include "paint/vector_canvas.h"
#include "report/diagrams.h"
#include "report/storey_names.h"

#ifndef TERVALIN_VERSION
// Fallback for a build that defines no version; the value goes into the title block and the PDF's
// creator field.
#define TERVALIN_VERSION ""
#endif

namespace {

// The schematic's own drawing units. inputSection scales them to a picture 60 mm wide, which makes
// it 60 * 244 / 206 = 71.1 mm high.
constexpr int kSchematicWidth = 206, kSchematicHeight = 244;

// Text of a combo box choice. An index outside the list, such as -1 for no selection, gives an
// empty cell; the sign is tested before the cast, which would turn -1 into a huge number.
template <std::size_t N> QString item(const std::array<const char*, N>& items, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? fromStd(items[static_cast<std::size_t>(index)])
                                                           : QString();
}

// One table row, caption and value. Both come from the same member pointer, so a caption cannot
// end up beside another field's value.
QStringList edit(const WindowInputs& in, std::string WindowInputs::*member) {
  return {fromStd(editLabel(member)), fromStd(in.*member)};
}

// The combo box counts from 0, so index 0 means one storey. The clamp turns -1 into 1 and keeps
// the count within the per-storey member arrays that inputSection indexes.
int storeyCount(const WindowInputs& in) { return std::clamp(in.ComboBox1 + 1, 1, kMaxStoreys); }

// Section title. `keepWithNext` is the height of the content that has to stay on the same page, so
// that a title is not left alone at the foot of one.
void heading(SheetLayout& layout, const QString& text, double keepWithNext) {
  const QFont font = sheetFont(12, true);
  const double h = layout.lineSpacing(font) + layout.mm(2);
  layout.ensure(h + keepWithNext);
  const QRectF r(layout.body().left(), layout.y() + layout.mm(1), layout.body().width(), h);
  // Everything is captured by value: the closure runs in writeSheetPdf's painting pass, long after
  // these locals are gone.
  layout.add([text, font, r](QPainter& p) {
    p.setFont(font);
    p.setPen(QColor(20, 50, 100));
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop, text);
  });
  layout.advance(h + layout.mm(1));
}

// All heights are worked out here from the font line spacings, top to bottom: program and export
// time on one line, the title, the project, then the rule. The closure only draws at those
// positions, and the export time is the moment of layout.
void titleBlock(SheetLayout& layout, const std::string& projectName) {
  const QRectF body = layout.body();
  const QString program = QStringLiteral("Tervalin %1").arg(fromStd(TERVALIN_VERSION)).trimmed();
  const QString when = QStringLiteral("导出时间：") + QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
  const QString project =
      QStringLiteral("项目文件：") + (projectName.empty() ? QStringLiteral("未保存的输入") : fromStd(projectName));
  const QFont small = sheetFont(9), title = sheetFont(18, true), normal = sheetFont(10);
  const double top = layout.y();
  const double titleTop = top + layout.lineSpacing(small) + layout.mm(3);
  const double projectTop = titleTop + layout.lineSpacing(title) + layout.mm(2);
  const double ruleY = projectTop + layout.lineSpacing(normal) + layout.mm(2);
  const double rule = layout.mm(0.4);
  layout.add([=](QPainter& p) {
    p.setPen(Qt::black);
    p.setFont(sheetFont(9, true));
    p.drawText(QRectF(body.left(), top, body.width(), body.height()), Qt::AlignLeft | Qt::AlignTop, program);
    p.setFont(small);
    p.drawText(QRectF(body.left(), top, body.width(), body.height()), Qt::AlignRight | Qt::AlignTop, when);
    p.setFont(title);
    p.drawText(QRectF(body.left(), titleTop, body.width(), body.height()), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("地下室侧壁计算书"));
    p.setFont(normal);
    p.drawText(QRectF(body.left(), projectTop, body.width(), body.height()), Qt::AlignHCenter | Qt::AlignTop, project);
    p.setPen(QPen(QColor(20, 50, 100), rule));
    p.drawLine(QPointF(body.left(), ruleY), QPointF(body.right(), ruleY));
  });
  // Moves from the top of the block to 3 mm below the rule.
  layout.advance(ruleY - top + layout.mm(3));
}

// The group boxes of the window, captions and labels as it shows them.
void inputSection(SheetLayout& layout, const WindowInputs& in) {
  using W = WindowInputs;
  const int n = storeyCount(in);
  // Column shares of the table width. They add up to 1 here and in the other tables of this file,
  // so a new column has to take its share from the others.
  const std::vector<double> pair{0.64, 0.36};

  SheetTable g1{fromStd("地下室侧壁计算参数"), {}, {}, pair};
  g1.rows = {{fromStd("地下室侧壁计算类型"), item(kWallTypeItems, in.ComboBox9)},
             {fromStd("地下室楼层数"), item(kStoreyItems, in.ComboBox1)},
             edit(in, &W::Edit8),
             edit(in, &W::Edit9),
             edit(in, &W::Edit1),
             edit(in, &W::Edit2),
             edit(in, &W::Edit3),
             edit(in, &W::Edit4),
             edit(in, &W::Edit35)};
  SheetTable g3{fromStd("混凝土与钢筋材料"), {}, {}, pair};
  g3.rows = {{fromStd("混凝土强度等级"), fromStd(in.ComboBox2)},
             {fromStd("钢筋强度等级"), fromStd(in.ComboBox3)},
             edit(in, &W::Edit23),
             edit(in, &W::Edit15),
             edit(in, &W::Edit32),
             edit(in, &W::Edit33),
             {fromStd("最底层约束"), item(kBaseFixItems, in.ComboBox10)},
             edit(in, &W::Edit29)};
  SheetTable g5{fromStd("荷载组合系数(基本组合)"), {}, {edit(in, &W::Edit30), edit(in, &W::Edit31)}, pair};
  SheetTable g2{fromStd("地下室层高数据"),
                {fromStd(""), fromStd("层高"), fromStd("墙厚"), fromStd("配筋放大系数\n外侧"),
                 fromStd("配筋放大系数\n内侧"), fromStd("层顶约束")},
                {},
                {0.17, 0.12, 0.12, 0.2, 0.2, 0.19}};
  SheetTable g4{fromStd("配筋调整"), {fromStd(""), fromStd("外侧配筋"), fromStd("内侧配筋")}, {}, {0.36, 0.32, 0.32}};
  // The mode applies to the whole wall, so its row comes once, before the storeys, and leaves the
  // third cell blank.
  g4.rows.push_back({fromStd("自动/手动配筋"), item(kRebarModeItems, in.ComboBox4), fromStd("")});
  for (int k = 0; k < n; ++k) {
    // The inputs' storey arrays start at 0, while the model's STORY and the figures start at 1.
    const auto i = static_cast<std::size_t>(k);
    g2.rows.push_back({fromStd(kStoreyNames[i]), fromStd(in.*kHeightEdits[i]), fromStd(in.*kThicknessEdits[i]),
                       fromStd(in.*kOuterFactorEdits[i]), fromStd(in.*kInnerFactorEdits[i]),
                       item(kTopFixItems, in.*kTopFixCombos[i])});
    g4.rows.push_back({fromStd(kStoreyNames[i]), fromStd(in.*kOuterBarEdits[i]), fromStd(in.*kInnerBarEdits[i])});
  }

  const QRectF body = layout.body();
  const double gap = layout.mm(6);
  heading(layout, fromStd("一、输入参数"), tableHeight(layout, g1, (body.width() - gap) / 2));

  // The two upper group boxes side by side, as in the window.
  const double half = (body.width() - gap) / 2;
  // Both tables start at the same height and placing one does not move the layout, so the taller
  // one decides the room to reserve and the distance to advance.
  const double upper = std::max(tableHeight(layout, g1, half), tableHeight(layout, g3, half));
  layout.ensure(upper);
  placeTable(layout, g1, body.left(), half);
  placeTable(layout, g3, body.left() + half + gap, half);
  layout.advance(upper + layout.mm(4));

  // The lower group boxes on the left, the schematic of the wall type on the
  // right.
  const double picW = layout.mm(60), picH = picW * kSchematicHeight / kSchematicWidth;
  const double left = body.width() - picW - gap;
  const double between = layout.mm(4);
  // Three tables with the two gaps between them; the gap the loop below adds after the last table
  // is not counted.
  const double lower =
      tableHeight(layout, g5, left) + tableHeight(layout, g2, left) + tableHeight(layout, g4, left) + 2 * between;
  const QFont captionFont = sheetFont(10, true);
  const double caption = layout.lineSpacing(captionFont) + layout.mm(1.5);
  // The table loop reserves nothing itself, so the room for both columns is claimed here in one
  // go, whichever is taller.
  layout.ensure(std::max(lower, caption + picH));
  // Read after the reservation, which may have moved the layout to a new page. The picture is
  // placed from this height while the loop moves the layout on.
  const double top = layout.y();
  for (const SheetTable* t : {&g5, &g2, &g4}) {
    placeTable(layout, *t, body.left(), left);
    layout.advance(tableHeight(layout, *t, left) + between);
  }
  const bool buried = in.ComboBox9 == 1;
  const QRectF pic(body.right() - picW, top + caption, picW, picH);
  layout.add([=](QPainter& p) {
    p.setFont(captionFont);
    p.setPen(Qt::black);
    p.drawText(QRectF(pic.left(), top, picW, caption), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("计算简图"));
    // The picture keeps the schematic's proportions, so both scale factors are equal. Nothing is
    // undone afterwards because writeSheetPdf saves and restores the painter around each closure.
    p.translate(pic.topLeft());
    p.scale(picW / kSchematicWidth, picH / kSchematicHeight);
    paintSchematic(p, buried);
  });
  // Advances past the picture if it reaches below the tables. With tables of 80 mm and a picture
  // of 77 mm including its caption, the loop has stopped at 84 mm; 80 - 84 is negative, so only
  // the closing 2 mm are added. A picture of 90 mm would add 6 + 2 mm.
  layout.advance(std::max(0.0, top + std::max(lower, caption + picH) - layout.y()) + layout.mm(2));
}

QFont diagramFont() {
  QFont f = windowFont();
  // Set in pixels, not points, so that the text shrinks or grows with the painter's scale like the
  // rest of the diagram.
  f.setPixelSize(kDiagramFontPx); // in diagram pixels
  return f;
}

void diagramSection(SheetLayout& layout, const DesignModel& model) {
  const QRectF body = layout.body();
  const double gap = layout.mm(4);
  const int loadWidth = exportedDiagramWidth(Diagram::Load);
  const int momentWidth = exportedDiagramWidth(Diagram::Moment);
  // One scale for both diagrams, so they come out equally high and fill the body together with the
  // gap. For widths of 300 and 500 on a body of 180 mm it is 176 / 800 = 0.22 mm per pixel: the
  // load diagram takes 66 mm, and the moment diagram runs from 70 to 180 mm.
  const double scale = (body.width() - gap) / (loadWidth + momentWidth);
  const double height = kDiagramHeight * scale;
  heading(layout, fromStd("二、荷载图与弯矩图（设计值）"), height);
  const double top = layout.y();
  // The drawing keeps its own copy of the model, since it runs after this function has returned.
  const DesignModel m = model;
  layout.add([=](QPainter& p) {
    p.save();
    p.translate(body.left(), top);
    p.scale(scale, scale);
    // Set after the scaling, so the clip is in diagram pixels. It keeps the load diagram out of
    // the moment diagram's area, and the restore below lifts it before the second one is placed.
    p.setClipRect(QRectF(0, 0, loadWidth, kDiagramHeight));
    VectorCanvas load(p, loadWidth, kDiagramHeight, diagramFont());
    drawExportedDiagram(m, Diagram::Load, load);
    p.restore();
    p.save();
    p.translate(body.left() + loadWidth * scale + gap, top);
    p.scale(scale, scale);
    p.setClipRect(QRectF(0, 0, momentWidth, kDiagramHeight));
    VectorCanvas moment(p, momentWidth, kDiagramHeight, diagramFont());
    drawExportedDiagram(m, Diagram::Moment, moment);
    p.restore();
  });
  layout.advance(height + layout.mm(4));
}

void reactionSection(SheetLayout& layout, const DesignModel& model, const std::vector<SupportReaction>& reactions) {
  SheetTable t{
      {}, {fromStd("位置"), fromStd("约束"), fromStd("R (kN/m)"), fromStd("M (kNm/m)")}, {}, {0.34, 0.18, 0.24, 0.24}};
  for (const SupportReaction& r : reactions) {
    // Storeys 1 to NSTORY stand for the support at their top, and NSTORY + 1 for the base: with
    // two storeys, number 3 is the base slab.
    const bool base = r.storey == model.NSTORY + 1;
    const int fix =
        base ? model.BOTTOM_FIX : (r.storey >= 1 && r.storey <= kMaxStoreys ? model.STORY[r.storey].TOPFIX : 0);
    const bool rigid = fix == 1;
    t.rows.push_back({base ? fromStd("基础底板") : QStringLiteral("地下室(%1)层顶板").arg(r.storey),
                      fromStd(rigid ? "刚接" : "铰接"), fromStd(fixedNumber(r.R, 2)),
                      rigid ? fromStd(fixedNumber(r.M, 2)) : fromStd("—")});
  }
  const double width = layout.body().width() * 0.7;
  const QFont note = sheetFont(8.5);
  const double noteH = layout.lineSpacing(note) + layout.mm(1);
  // The title, the table and its note are reserved together, so they stay on one page.
  heading(layout, fromStd("三、支座反力（设计值）"), tableHeight(layout, t, width) + noteH);
  placeTable(layout, t, layout.body().left(), width);
  layout.advance(tableHeight(layout, t, width) + layout.mm(1));
  const QRectF r(layout.body().left(), layout.y(), layout.body().width(), noteH);
  layout.add([=](QPainter& p) {
    p.setFont(note);
    p.setPen(QColor(70, 70, 70));
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("每延米墙宽；R 为水平力，指向土体为正；M 只列刚接支座。"));
  });
  layout.advance(noteH + layout.mm(3));
}

// 工程名称 … 日期 as a ruled block to sign.
void signatureBlock(SheetLayout& layout, const WindowInputs& in) {
  SheetTable t{{}, {}, {}, {0.14, 0.36, 0.14, 0.36}};
  // Two title fields share a row, and each pass reads entries i and i + 1. The number of fields
  // must therefore be even, with a label for each.
  for (std::size_t i = 0; i < kTitleEdits.size(); i += 2)
    t.rows.push_back({fromStd(kTitleLabels[i]), fromStd(in.*kTitleEdits[i]), fromStd(kTitleLabels[i + 1]),
                      fromStd(in.*kTitleEdits[i + 1])});
  const double width = layout.body().width();
  layout.ensure(tableHeight(layout, t, width));
  placeTable(layout, t, layout.body().left(), width);
  layout.advance(tableHeight(layout, t, width) + layout.mm(4));
}

// Codes and clauses the calculation follows, and what the run had to say about its inputs.
void basisSection(SheetLayout& layout, const std::vector<std::string>& warnings) {
  QStringList lines{
      fromStd("《混凝土结构设计规范》GB 50010：6.2.10 矩形截面受弯承载力，8.5.1 最小配筋率，7.1.2 最大裂缝宽度；"
              "材料强度与弹性模量按 4.1、4.2。"),
      fromStd(
          "侧向荷载：主动土压力（土压力系数 Ka），水位以下取土的浮重度并计静水压力，地面活载与附加恒载按均布超载。"),
      fromStd("内力：每延米墙宽按连续竖向杆件，楼板与底板为支座，平面杆系有限元分析。"),
      fromStd(textf("组合：承载力按基本组合（恒载系数 γG、活载系数 γQ），裂缝按标准组合（系数均取 %0.1f）。", 1.0))};
  for (const std::string& w : warnings)
    lines << fromStd("说明：") + fromStd(w);
  const QFont font = sheetFont(9.5);
  const QRectF body = layout.body();
  heading(layout, fromStd("设计依据"), layout.lineSpacing(font) * 2);
  for (const QString& text : lines) {
    // Measured with the same font and width as the rectangle drawn below. If the two differed, the
    // text could wrap into more lines than its reserved height holds.
    const double h = layout.textHeight(font, body.width() - layout.mm(4), text);
    // Reserved paragraph by paragraph, so a long list of warnings can continue on the next page.
    layout.ensure(h);
    const QRectF r(body.left() + layout.mm(4), layout.y(), body.width() - layout.mm(4), h);
    const bool note = text.startsWith(fromStd("说明："));
    layout.add([=](QPainter& p) {
      p.setFont(font);
      p.setPen(note ? QColor(160, 80, 0) : QColor(Qt::black));
      drawWrapped(p, r, Qt::AlignLeft | Qt::AlignTop, text);
    });
    layout.advance(h + layout.mm(0.5));
  }
  layout.advance(layout.mm(3));
}

// Verdict on the bending design of one face. Bars that fall short are reported only for a
// completed design; a state without a case of its own shows a dash.
QString flexureVerdict(const FaceFigures& f) {
  switch (f.design) {
  case FaceFigures::Design::Done:
    return f.barsShort ? fromStd("配筋不足") : fromStd("满足");
  case FaceFigures::Design::OverReinforced:
    return fromStd("超筋");
  case FaceFigures::Design::NoDepth:
    return fromStd("无有效高度");
  default:
    return fromStd("—");
  }
}

QString crackVerdict(const FaceFigures& f) {
  // Unless the crack check was completed, wmax is not shown and the cell holds a dash.
  if (f.crack != FaceFigures::Crack::Done) return fromStd("—");
  return fromStd(fixedNumber(f.wmax, 3)) + (f.crackFails ? fromStd(" 不满足") : fromStd(" 满足"));
}

// The bars chosen per storey and face with each check's verdict, before the long report.
void summarySection(SheetLayout& layout, const CalcResult& calc) {
  SheetTable t{{},
               {fromStd("楼层"), fromStd("墙面"), fromStd("配筋"), fromStd("As 需要 (mm²/m)"), fromStd("受弯"),
                fromStd("裂缝 wmax (mm)")},
               {},
               {0.16, 0.1, 0.18, 0.2, 0.16, 0.2}};
  // Capped at kMaxStoreys because the name and bar arrays are indexed by k - 1. The figures are
  // indexed by k itself.
  for (int k = 1; k <= std::min(calc.model.NSTORY, kMaxStoreys); ++k) {
    const StoreyFigures& s = calc.figures[static_cast<std::size_t>(k)];
    const auto i = static_cast<std::size_t>(k - 1);
    t.rows.push_back({fromStd(kStoreyNames[i]), fromStd("外侧"), fromStd(calc.inputs.*kOuterBarEdits[i]),
                      fromStd(fixedNumber(s.outer.As, 0)), flexureVerdict(s.outer), crackVerdict(s.outer)});
    t.rows.push_back({fromStd(kStoreyNames[i]), fromStd("内侧"), fromStd(calc.inputs.*kInnerBarEdits[i]),
                      fromStd(fixedNumber(s.inner.As, 0)), flexureVerdict(s.inner), crackVerdict(s.inner)});
  }
  const double width = layout.body().width();
  heading(layout, fromStd("配筋与验算汇总"), tableHeight(layout, t, width));
  placeTable(layout, t, layout.body().left(), width);
  layout.advance(tableHeight(layout, t, width) + layout.mm(4));
}

// The report as the memo holds it; engineering failures stand out in red.
void reportSection(SheetLayout& layout, const std::vector<std::string>& report) {
  const QFont font = sheetFont(9.5);
  const double line = layout.lineSpacing(font);
  // Keeps the first lines of the report with the title; the rest breaks across pages line by line.
  heading(layout, fromStd("四、计算书"), 3 * line);
  const QRectF body = layout.body();
  for (const std::string& l : report) {
    const QString text = fromStd(l);
    // A blank report line still takes one full line, which keeps the spacing between paragraphs.
    const double h = std::max(line, layout.textHeight(font, body.width(), text));
    layout.ensure(h);
    const QRectF r(body.left(), layout.y(), body.width(), h);
    // Failures are recognised only by this marker in the text, so the code that writes the report
    // has to keep using it.
    const bool failure = l.find("★★★") != std::string::npos;
    layout.add([=](QPainter& p) {
      p.setFont(font);
      p.setPen(failure ? QColor(220, 0, 0) : QColor(Qt::black));
      drawWrapped(p, r, Qt::AlignLeft | Qt::AlignTop, text);
    });
    layout.advance(h);
  }
}

// Drawn below the body, in the 22 mm bottom margin: the rule lies 6 mm down and the text box runs
// from 7.5 to 13.5 mm, leaving 8.5 mm to the paper's edge. `page` counts from 1 here.
void footer(QPainter& p, const SheetLayout& layout, const QString& label, int page, int pages) {
  const QRectF body = layout.body();
  const double y = body.bottom() + layout.mm(6);
  p.setPen(QPen(QColor(150, 150, 150), layout.mm(0.2)));
  p.drawLine(QPointF(body.left(), y), QPointF(body.right(), y));
  p.setFont(sheetFont(8.5));
  p.setPen(QColor(60, 60, 60));
  const QRectF r(body.left(), y + layout.mm(1.5), body.width(), layout.mm(6));
  p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("第 %1 页 / 共 %2 页").arg(page).arg(pages));
  p.drawText(r, Qt::AlignLeft | Qt::AlignTop, label);
}

// One wall's pages as the single sheet has them.
void wallPages(SheetLayout& layout, const CalcResult& calc, const std::string& projectName) {
  // The headings carry fixed numbers, 一 for the inputs, 二 for the diagrams, 三 for the reactions
  // and 四 for the report, so reordering these calls means renumbering them. The current-code check
  // is added only when the result holds one.
  titleBlock(layout, projectName);
  signatureBlock(layout, calc.inputs);
  basisSection(layout, calc.warnings);
  inputSection(layout, calc.inputs);
  diagramSection(layout, calc.model);
  reactionSection(layout, calc.model, calc.reactions);
  summarySection(layout, calc);
  reportSection(layout, calc.report);
  if (calc.check) codeCheckSection(layout, calc.model, *calc.check);
}

// The PDF is made in memory and written whole: a full disk never leaves half a file. `layOut`
// places the content; `label(page)` is the footer's left text of a page (0-based).
void writeSheetPdf(const std::filesystem::path& pdf, const std::function<void(SheetLayout&)>& layOut,
                   const std::function<QString(int)>& label) {
  // Declared before the writer, which keeps a pointer to it and so must be destroyed first.
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  QPdfWriter writer(&bytes);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageOrientation(QPageLayout::Portrait);
  // No margins in the writer itself: coordinates then start at the paper's corner, and the body
  // rectangle below sets the margins alone.
  writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  writer.setResolution(1200);
  writer.setCreator(QStringLiteral("Tervalin %1").arg(fromStd(TERVALIN_VERSION)));
  writer.setTitle(QStringLiteral("地下室侧壁计算书"));

  // Device units per millimetre: 1200 / 25.4 = 47.24, so the 15 mm margin is about 709 units.
  const double mm = writer.resolution() / 25.4;
  // Body between 15 mm side margins, 15 mm at the top and 22 mm at the bottom
  // for the footer.
  SheetLayout layout(writer, QRectF(15 * mm, 15 * mm, 180 * mm, (297 - 15 - 22) * mm));
  // The whole content is laid out before painting starts. The footer needs the total page count,
  // and the book's contents need the first page of each wall.
  layOut(layout);

  QPainter p;
  if (!p.begin(&writer)) throw CalcError("无法生成计算书 " + platform::pathToUtf8(pdf));
  const auto& pages = layout.pages();
  const int count = static_cast<int>(pages.size());
  for (int i = 0; i < count; ++i) {
    // The writer already starts with an open page, so the first one must not ask for another.
    if (i > 0) writer.newPage();
    for (const SheetLayout::Draw& draw : pages[static_cast<std::size_t>(i)]) {
      // Closures change the pen, font, scale and clip freely; this keeps those changes from
      // reaching the next one.
      p.save();
      draw(p);
      p.restore();
    }
    footer(p, layout, label(i), i + 1, count);
  }
  // Ending the painter completes the PDF, so the buffer may be read only after this.
  if (!p.end()) throw CalcError("无法生成计算书 " + platform::pathToUtf8(pdf));
  writeFileAtomic(pdf, bytes.data().toStdString());
}

QString projectLabel(const std::string& projectName) {
  return projectName.empty() ? QStringLiteral("未保存的输入") : fromStd(projectName);
}

// The classic verdict of a storey: every face designed with enough bars and within the crack limit.
bool classicStoreyPasses(const StoreyFigures& s) {
  for (const FaceFigures* f : {&s.outer, &s.inner}) {
    if (f->design != FaceFigures::Design::Done || f->barsShort) return false;
    // A face whose crack check was not completed does not fail the storey here; only a completed
    // check over the limit does.
    if (f->crack == FaceFigures::Crack::Done && f->crackFails) return false;
  }
  return true;
}

// The largest ratio among the two faces and shear, skipping those without a value: 0.82, none and
// 0.91 give 0.91. With no value at all the result is empty, and the summary shows a dash.
std::optional<double> storeyRatio(const CodeStorey& s) {
  std::optional<double> g;
  for (const auto& r : {s.outer.governingRatio(), s.inner.governingRatio(), s.shear.ratio})
    if (r && (!g || *r > *g)) g = r;
  return g;
}

// The book's first pages: the project's title, every wall and storey in one table, and the
// contents, whose page numbers are known once the walls are laid out.
void projectSummary(SheetLayout& layout, const std::vector<BookWall>& walls, const std::string& projectName,
                    const std::shared_ptr<std::vector<int>>& firstPages) {
  titleBlock(layout, projectName);
  // The signature block of the whole book comes from the first wall's inputs. front() needs at
  // least one wall, which writeProjectBook checks beforehand.
  const WindowInputs& first = walls.front().result->inputs;
  signatureBlock(layout, first);
  SheetTable t{{},
               {fromStd("墙"), fromStd("楼层"), fromStd("墙厚 (mm)"), fromStd("外侧配筋"), fromStd("内侧配筋"),
                fromStd("原方法验算"), fromStd("现行规范"), fromStd("控制比值")},
               {},
               {0.1, 0.14, 0.1, 0.13, 0.13, 0.14, 0.14, 0.12}};
  for (const BookWall& w : walls) {
    const CalcResult& r = *w.result;
    // A wall whose calculation stopped gets a single row saying so and no storey rows, since it
    // has no figures to judge.
    if (!r.ok()) {
      t.rows.push_back({fromStd(w.name), fromStd("—"), fromStd("—"), fromStd("—"), fromStd("—"), fromStd("计算未完成"),
                        fromStd("—"), fromStd("—")});
      continue;
    }
    for (int k = 1; k <= std::min(r.model.NSTORY, kMaxStoreys); ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      // Both cells keep their dash when the wall has no current-code check or the check lacks this
      // storey.
      QString code = fromStd("—"), ratio = fromStd("—");
      if (r.check && i < r.check->storeys.size()) {
        const CodeStorey& cs = r.check->storeys[i];
        code = cs.ok() ? fromStd("满足") : fromStd("不满足");
        if (const auto g = storeyRatio(cs)) ratio = fromStd(fixedNumber(*g, 3));
      }
      t.rows.push_back(
          {fromStd(w.name), fromStd(kStoreyNames[i]), fromStd(r.inputs.*kThicknessEdits[i]),
           fromStd(r.inputs.*kOuterBarEdits[i]), fromStd(r.inputs.*kInnerBarEdits[i]),
           classicStoreyPasses(r.figures[static_cast<std::size_t>(k)]) ? fromStd("满足") : fromStd("不满足"), code,
           ratio});
    }
  }
  const double width = layout.body().width();
  heading(layout, fromStd("项目汇总"), tableHeight(layout, t, width));
  placeTable(layout, t, layout.body().left(), width);
  layout.advance(tableHeight(layout, t, width) + layout.mm(4));

  const QFont font = sheetFont(10.5);
  const double line = layout.lineSpacing(font) + layout.mm(1.5);
  heading(layout, fromStd("目录"), line);
  const QRectF body = layout.body();
  for (std::size_t i = 0; i < walls.size(); ++i) {
    layout.ensure(line);
    const QRectF r(body.left() + layout.mm(4), layout.y(), body.width() - layout.mm(8), line);
    const QString name = QStringLiteral("墙 %1").arg(fromStd(walls[i].name));
    layout.add([=](QPainter& p) {
      p.setFont(font);
      p.setPen(Qt::black);
      // Read while painting, through the shared vector. At layout time the walls are not yet
      // placed and the entry is still 0, so capturing the number itself would print page 1 for
      // every wall. The + 1 turns the index into the printed page number.
      const QString page = QStringLiteral("第 %1 页").arg((*firstPages)[i] + 1);
      p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, name);
      p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, page);
      // Dot leaders between the name and the page.
      const QFontMetricsF m(font, p.device());
      const double from = r.left() + m.horizontalAdvance(name) + m.horizontalAdvance(' ');
      const double to = r.right() - m.horizontalAdvance(page) - m.horizontalAdvance(' ');
      p.setPen(QPen(QColor(120, 120, 120), 0, Qt::DotLine));
      // A name long enough to reach the page number gets no leader, rather than a line running
      // backwards through the text.
      if (to > from) p.drawLine(QPointF(from, r.center().y()), QPointF(to, r.center().y()));
    });
    layout.advance(line);
  }
}

} // namespace

// The single sheet has the same footer label on each page. The lambdas may capture by reference
// because writeSheetPdf finishes with them before it returns.
void writeCalcSheet(const std::filesystem::path& pdf, const CalcResult& calc, const std::string& projectName) {
  const QString project = projectLabel(projectName);
  writeSheetPdf(
      pdf, [&](SheetLayout& layout) { wallPages(layout, calc, projectName); }, [&](int) { return project; });
}

void writeProjectBook(const std::filesystem::path& pdf, const std::vector<BookWall>& walls,
                      const std::string& projectName) {
  if (walls.empty()) throw CalcError("项目中没有墙，无法生成计算书");
  const QString project = projectLabel(projectName);
  // Filled during layout and read during painting by both the contents and the footer. The
  // closures share ownership of the vector, so they all see the final numbers.
  auto firstPages = std::make_shared<std::vector<int>>(walls.size(), 0);
  writeSheetPdf(
      pdf,
      [&](SheetLayout& layout) {
        projectSummary(layout, walls, projectName, firstPages);
        for (std::size_t i = 0; i < walls.size(); ++i) {
          // Each wall starts on a fresh page, and its index is recorded straight after this. The
          // summary comes first, so a wall's index is at least 1 and 0 can mean not placed.
          layout.newPage();
          (*firstPages)[i] = static_cast<int>(layout.pages().size()) - 1;
          heading(layout, QStringLiteral("墙 %1").arg(fromStd(walls[i].name)), 0);
          wallPages(layout, *walls[i].result, projectName);
        }
      },
      [&](int page) {
        // The wall a page belongs to follows the project's name in the footer.
        for (std::size_t i = walls.size(); i-- > 0;)
          if (page >= (*firstPages)[i] && (*firstPages)[i] > 0)
            return project + QStringLiteral("　墙 ") + fromStd(walls[i].name);
        // Reached on the summary and contents pages, which come before the first wall. The search
        // runs from the last wall back: with walls starting at pages 2 and 9, page 5 is before 9
        // but not before 2, so it belongs to the first wall.
        return project;
      });
}
