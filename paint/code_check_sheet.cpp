/*
 * Puts a finished code check on the PDF sheet as a heading, a parameter table, one table for each
 * storey and closing text. Ratios and pass flags arrive ready in the CodeCheck; the code here
 * chooses which rows apply and words them. Both wall faces go through the same row builder, which
 * must fill the storey's table before that table is measured and placed. Blocks keep one order:
 * reserve height with ensure, add the drawing, then advance past it.
 */
#include "paint/code_check_sheet.h"

#include <QPainter>

#include "base/textfmt.h"
#include "paint/qt_text.h"
#include "report/code_check_report.h"

namespace {

QString verdict(bool ok) { return ok ? fromStd("满足") : fromStd("不满足★★★"); }
// An empty value prints as a dash, so a ratio that could not be formed is not mistaken for 0.00.
QString num(const std::optional<double>& v, int decimals) {
  return v ? fromStd(fixedNumber(*v, decimals)) : fromStd("—");
}

// Text lines wrapped across the body; lines with "★★★" in red.
void paragraph(SheetLayout& layout, const std::vector<std::string>& lines, const QFont& font) {
  const QRectF body = layout.body();
  for (const std::string& l : lines) {
    const QString text = fromStd(l);
    // At least one line spacing, so an empty line still takes up room as a blank line.
    const double h = std::max(layout.lineSpacing(font), layout.textHeight(font, body.width(), text));
    // Must come before layout.y() is read, so that r starts from the position ensure leaves
    // behind.
    layout.ensure(h);
    const QRectF r(body.left(), layout.y(), body.width(), h);
    // Captures by value: text, r and h end with this loop pass, while the drawing may still be
    // needed afterwards.
    layout.add([=](QPainter& p) {
      p.setFont(font);
      p.setPen(Qt::black);
      drawWrapped(p, r, Qt::AlignLeft | Qt::AlignTop, text);
    });
    layout.advance(h);
  }
}

// Each segment's ends a and b are fractions of the storey height, counted from ZTOP. With ZTOP =
// 1, H = 4, a = 0.25 and b = 1 the range reads 2.00~5.00 m. Without segments the text is the bare
// word for none, with no unit after it.
QString loadsText(const std::vector<LoadSegment>& loads, const TSTORY& st) {
  QStringList parts;
  for (const LoadSegment& g : loads)
    parts << fromStd(textf("%0.2f~%0.2f m: %0.2f~%0.2f", st.ZTOP + g.a * st.H, st.ZTOP + g.b * st.H, g.p1, g.p2));
  return parts.isEmpty() ? fromStd("无") : parts.join(fromStd("; ")) + fromStd(" kN/m2");
}

// Adds the cover row in every case, then stops early with one more row when the effective depth is
// not positive or the face has no tension. Otherwise bending, compression depth and crack width
// follow, four rows in all. Each row must have six cells, in the order of the headings in
// codeCheckSection.
void faceRows(const char* side, const CodeFace& f, const CodeCheck& c, const TSTORY& st, SheetTable& t) {
  const QString s = fromStd(side);
  // Tells whether the classic calculation found bars; it is independent of f.AsReq below, so one
  // method can run out of section while the other still gives a figure.
  const QString bars = f.reached ? fromStd(textf("实配 d%d@%d (%d mm2)", f.bars.dim, f.bars.spacing, f.bars.area))
                                 : fromStd("经典计算超筋, 未配筋");
  // The cover c runs to the outer edge of the horizontal bars, so the bar centre lies dh + d/2
  // deeper: c = 30, dh = 12 and d = 20 give a = 52.0.
  t.rows.push_back(
      {s + fromStd(" 保护层"), fromStd("GB 50010 8.2.1"),
       fromStd(textf("c = %0.0f mm; a = c + dh + d/2 = %0.1f, ho = %0.1f, cs = %0.0f mm", f.c, f.a, f.h0, f.cs)),
       fromStd(textf("c ≥ %0.0f mm", f.cMin)), fromStd("—"), verdict(f.coverOk)});
  // Written as a negated comparison so that a NaN depth also ends here. The verdict is a fixed
  // failure, whatever the other flags of the face say.
  if (!(f.h0 > 0)) {
    t.rows.push_back(
        {s, fromStd("—"), fromStd("有效高度 ho ≤ 0, 无法校核"), fromStd("—"), fromStd("—"), verdict(false)});
    return;
  }
  // Without tension, bending and crack width have nothing to show; the bars are held against the
  // minimum distributed steel instead.
  if (!f.tension) {
    t.rows.push_back({s + fromStd(" 无受拉"), fromStd("GB 50010 9.4.4"),
                      fromStd(textf("竖向筋 ≥ %0.0f mm2 (0.10%%·b·t), d ≥ 8, s ≤ 300", f.distMin)), bars, fromStd("—"),
                      verdict(f.distOk)});
    return;
  }
  const QString section = fromStd(codeSectionName(f.section, st.H));
  const QString need = f.AsReq ? fromStd(textf("需要 As = %0.0f mm2 (Md = %0.1f kNm, ", *f.AsReq, f.Md)) + section +
                                     fromStd(textf(", As,min = %0.0f)", f.AsMin))
                               : fromStd(textf("Md = %0.1f kNm 超筋", f.Md));
  t.rows.push_back(
      {s + fromStd(" 受弯"), fromStd("GB 50010 6.2.10, 8.5.1"), need, bars, num(f.asRatio, 2), verdict(f.flexureOk)});
  t.rows.push_back({s + fromStd(" 受压区高度"), fromStd("GB 50010 6.2.7"),
                    f.xi ? fromStd(textf("ξ = %0.3f", *f.xi)) : fromStd("超筋"),
                    fromStd(textf("ξb = %0.3f", c.materials.xiB)), num(f.xiRatio, 2), verdict(f.xiOk)});
  // Whenever w is set, psi must be set too, since it is dereferenced without a test of its own.
  const QString w =
      f.w ? fromStd(textf("w = %0.3f mm (Mq = %0.1f kNm, ψ = %0.3f, deq = %0.1f mm)", *f.w, f.Mq, *f.psi, f.deq))
          : fromStd("无配筋, 无法验算");
  t.rows.push_back({s + fromStd(" 裂缝宽度"), fromStd("GB 50010 7.1.2"), w, fromStd(textf("wlim = %0.3f mm", f.wLim)),
                    num(f.wRatio, 2), verdict(f.crackOk)});
}

} // namespace

void codeCheckSection(SheetLayout& layout, const DesignModel& m, const CodeCheck& c) {
  const QRectF body = layout.body();
  const QFont headingFont = sheetFont(12, true), text = sheetFont(9.5);
  const double hh = layout.lineSpacing(headingFont) + layout.mm(2);

  const CodeCheckInputs& in = c.inputs;
  SheetTable inputs{fromStd("校核参数"), {}, {}, {0.6, 0.4}};
  // An inner cover left unset is shown as minimumCover for the concrete grade, so the row still
  // carries a number.
  inputs.rows = {
      {fromStd("设计组合恒载 / 活载分项系数 γG / γQ (GB 55001-2021)"),
       fromStd(fixedNumber(in.gammaG, 2) + " / " + fixedNumber(in.gammaQ, 2))},
      {fromStd("结构重要性系数 γ0 (GB 50010 3.3.2)"), fromStd(fixedNumber(in.gamma0, 2))},
      {fromStd("地面活载准永久值系数 ψq"), fromStd(fixedNumber(in.psiQ, 2))},
      {fromStd("静止土压力系数 K0 = 1 − sin φ′, φ′ = 30° (用于土压力与地面荷载)"), fromStd(fixedNumber(in.K0, 2))},
      {fromStd("设计水位埋深 (地面以下, m)"), fromStd(fixedNumber(c.waterDepth, 3))},
      {fromStd("保护层 迎土面 / 背土面 (mm, 至水平筋外缘)"),
       fromStd(fixedNumber(in.coverOut, 0) + " / " +
               fixedNumber(in.coverIn.value_or(minimumCover(c.materials.grade, false)), 0))},
      {fromStd("水平分布筋 (每侧, 在竖向筋外侧)"), fromStd(barText(in.hBars))},
      {fromStd("裂缝宽度限值 迎土面 / 背土面 (mm)"),
       fromStd(fixedNumber(in.wlimOut, 3) + " / " + fixedNumber(in.wlimIn, 3))},
      {fromStd("高层建筑 (JGJ 3-2010 12.2.5)"), in.tall ? fromStd("是") : fromStd("否")},
      {fromStd("混凝土 ") + fromStd(m.CGRADE) + fromStd(" ftk (MPa)"), fromStd(fixedNumber(c.materials.ftk, 2))},
      {fromStd("钢筋 ") + fromStd(m.SGRADE) + fromStd(" Es (MPa) / ξb / ν"),
       fromStd(fixedNumber(c.materials.Es, 0) + " / " + fixedNumber(c.materials.xiB, 3) + " / " +
               fixedNumber(c.materials.nu, 1))}};
  // Measuring, placing and advancing must all use this same width, because wrapping and so the
  // table height depend on it.
  const double width = body.width() * 0.7;
  // Heading and table are requested together, to keep the heading from being parted from its
  // table.
  layout.ensure(hh + tableHeight(layout, inputs, width));
  const QRectF r(body.left(), layout.y() + layout.mm(1), body.width(), hh);
  layout.add([=](QPainter& p) {
    p.setFont(headingFont);
    p.setPen(QColor(20, 50, 100));
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("五、现行规范校核"));
  });
  // The extra millimetre is the gap left above r, so the position lands exactly on the bottom edge
  // of the heading's rectangle.
  layout.advance(hh + layout.mm(1));
  placeTable(layout, inputs, body.left(), width);
  layout.advance(tableHeight(layout, inputs, width) + layout.mm(3));

  for (const CodeStorey& s : c.storeys) {
    const TSTORY& st = m.STORY[static_cast<std::size_t>(s.storey)];
    // The six column shares add up to 1, the full body width; a new column needs its share taken
    // from the others and a cell in every row, including those of faceRows.
    SheetTable t{fromStd(textf("地下室(%d)层  墙厚 t = %0.0f mm, 层高 h = %0.3f m", s.storey, st.T, st.H)),
                 {fromStd("校核项"), fromStd("条文"), fromStd("计算值"), fromStd("限值 / 实配"), fromStd("比值"),
                  fromStd("结论")},
                 {},
                 {0.14, 0.16, 0.32, 0.2, 0.07, 0.11}};
    t.rows.push_back({fromStd("设计荷载"), fromStd("GB 55001-2021"), loadsText(s.loadsDesign, st), fromStd("—"),
                      fromStd("—"), fromStd("—")});
    t.rows.push_back({fromStd("准永久荷载"), fromStd("GB 50010 7.1.2"), loadsText(s.loadsQuasi, st), fromStd("—"),
                      fromStd("—"), fromStd("—")});
    faceRows("外侧", s.outer, c, st, t);
    faceRows("内侧", s.inner, c, st, t);
    // An empty Vc means there is no depth to check; that row fails outright and s.shear.ok is not
    // consulted.
    if (s.shear.Vc) {
      t.rows.push_back({fromStd("受剪"), fromStd("GB 50010 6.3.3"),
                        fromStd(textf("V = %0.1f kN (ho = %0.1f mm, 两侧较小者)", s.shear.V, s.shear.h0)),
                        fromStd(textf("Vc = %0.1f kN (βh = %0.3f)", *s.shear.Vc, s.shear.betaH)), num(s.shear.ratio, 2),
                        verdict(s.shear.ok)});
    } else {
      t.rows.push_back({fromStd("受剪"), fromStd("GB 50010 6.3.3"), fromStd("有效高度 ho ≤ 0, 无法验算"), fromStd("—"),
                        fromStd("—"), verdict(false)});
    }
    const CodeDistribution& d = s.dist;
    t.rows.push_back({fromStd("水平分布筋"), fromStd(in.tall ? "JGJ 3-2010 12.2.5" : "GB 50010 9.4.4"),
                      fromStd(textf("%s 两侧合计 ρ = %0.3f%%", barText(in.hBars), d.rhoH)),
                      fromStd(textf("ρ ≥ %0.2f%%, d ≥ 8, s ≤ %d", d.rhoHMin, d.sMaxH)), fromStd("—"), verdict(d.hOk)});
    // This row appears just when the check covered vertical distribution, so its absence does not
    // mean a pass.
    if (d.vChecked) {
      t.rows.push_back({fromStd("竖向分布筋"), fromStd("JGJ 3-2010 12.2.5"),
                        fromStd(textf("两侧合计 ρ = %0.3f%%", d.rhoV)),
                        fromStd(textf("ρ ≥ %0.2f%%, s ≤ %d", d.rhoVMin, d.sMaxV)), fromStd("—"), verdict(d.vOk)});
    }
    // The whole storey table is reserved as one block, whereas the closing paragraph reserves line
    // by line and can break between lines.
    layout.ensure(tableHeight(layout, t, body.width()));
    placeTable(layout, t, body.left(), body.width());
    layout.advance(tableHeight(layout, t, body.width()) + layout.mm(3));
  }
  paragraph(layout, codeCheckTail(c, m), text);
}
