#include "paint/code_check_sheet.h"

#include <QPainter>

#include "base/textfmt.h"
#include "report/code_check_report.h"

namespace {

QString q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString q(const char* s) { return QString::fromUtf8(s); }

QString verdict(bool ok) { return ok ? q("满足") : q("不满足★★★"); }
QString num(const std::optional<double>& v, int decimals) { return v ? q(fixedNumber(*v, decimals)) : q("—"); }

// Text lines wrapped across the body; lines with "★★★" in red.
void paragraph(SheetLayout& layout, const std::vector<std::string>& lines, const QFont& font) {
  const QRectF body = layout.body();
  for (const std::string& l : lines) {
    const QString text = q(l);
    const double h = std::max(layout.lineSpacing(font), layout.textHeight(font, body.width(), text));
    layout.ensure(h);
    const QRectF r(body.left(), layout.y(), body.width(), h);
    layout.add([=](QPainter& p) {
      p.setFont(font);
      p.setPen(Qt::black);
      p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
    });
    layout.advance(h);
  }
}

void faceRows(const char* side, const CodeFace& f, const CodeCheck& c, const DesignModel& m, SheetTable& t) {
  const QString s = q(side);
  const QString bars = f.reached ? q(textf("实配 d%d@%d (%d mm2)", f.bars.dim, f.bars.spacing, f.bars.area))
                                 : q("经典计算超筋, 未配筋");
  const QString need = f.AsReq ? q(textf("需要 As = %0.0f mm2 (Md = %0.1f kNm, As,min = %0.0f)", *f.AsReq, f.Md, f.AsMin))
                               : q(textf("Md = %0.1f kNm 超筋", f.Md));
  t.rows.push_back({s + q(" 受弯"), q("GB 50010 6.2.10, 8.5.1"), need, bars, num(f.asRatio, 2), verdict(f.flexureOk)});
  t.rows.push_back({s + q(" 受压区高度"), q("GB 50010 6.2.7"), f.xi ? q(textf("ξ = %0.3f", *f.xi)) : q("超筋"),
                    q(textf("ξb = %0.3f", c.materials.xiB)), num(f.xiRatio, 2), verdict(f.xiOk)});
  const QString w = f.w ? q(textf("w = %0.3f mm (Mq = %0.1f kNm, ψ = %0.3f)", *f.w, f.Mq, *f.psi)) : q("无配筋, 无法验算");
  t.rows.push_back({s + q(" 裂缝宽度"), q("GB 50010 7.1.2"), w, q(textf("wlim = %0.3f mm", m.WLIM)), num(f.wRatio, 2),
                    verdict(f.crackOk)});
}

} // namespace

void codeCheckSection(SheetLayout& layout, const DesignModel& m, const CodeCheck& c) {
  const QRectF body = layout.body();
  const QFont headingFont = sheetFont(12, true), text = sheetFont(9.5);
  const double hh = layout.lineSpacing(headingFont) + layout.mm(2);

  SheetTable inputs{q("校核参数"), {}, {}, {0.6, 0.4}};
  inputs.rows = {{q("设计组合恒载分项系数 γG (GB 55001-2021)"), q(fixedNumber(c.inputs.gammaG, 2))},
                 {q("设计组合活载分项系数 γQ (GB 55001-2021)"), q(fixedNumber(c.inputs.gammaQ, 2))},
                 {q("地面活载准永久值系数 ψq"), q(fixedNumber(c.inputs.psiQ, 2))},
                 {q("混凝土 ") + q(m.CGRADE) + q(" ftk (MPa)"), q(fixedNumber(c.materials.ftk, 2))},
                 {q("钢筋 ") + q(m.SGRADE) + q(" Es (MPa) / ξb"),
                  q(fixedNumber(c.materials.Es, 0) + " / " + fixedNumber(c.materials.xiB, 3))}};
  const double width = body.width() * 0.7;
  layout.ensure(hh + tableHeight(layout, inputs, width));
  const QRectF r(body.left(), layout.y() + layout.mm(1), body.width(), hh);
  layout.add([=](QPainter& p) {
    p.setFont(headingFont);
    p.setPen(QColor(20, 50, 100));
    p.drawText(r, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("五、现行规范校核"));
  });
  layout.advance(hh + layout.mm(1));
  placeTable(layout, inputs, body.left(), width);
  layout.advance(tableHeight(layout, inputs, width) + layout.mm(3));

  for (const CodeStorey& s : c.storeys) {
    SheetTable t{q(textf("地下室(%d)层  墙厚 t = %0.0f mm, ho = %0.0f mm", s.storey,
                         m.STORY[static_cast<std::size_t>(s.storey)].T, s.h0)),
                 {q("校核项"), q("条文"), q("计算值"), q("限值 / 实配"), q("比值"), q("结论")},
                 {},
                 {0.14, 0.16, 0.32, 0.2, 0.07, 0.11}};
    if (s.h0 > 0) {
      faceRows("外侧", s.outer, c, m, t);
      faceRows("内侧", s.inner, c, m, t);
      t.rows.push_back({q("受剪"), q("GB 50010 6.3.3"), q(textf("V = %0.1f kN", s.shear.V)),
                        q(textf("Vc = %0.1f kN (βh = %0.3f)", *s.shear.Vc, s.shear.betaH)), num(s.shear.ratio, 2),
                        verdict(s.shear.ok)});
    } else {
      t.rows.push_back({q("—"), q("—"), q("有效高度 ho ≤ 0, 无法校核"), q("—"), q("—"), verdict(false)});
    }
    layout.ensure(tableHeight(layout, t, body.width()));
    placeTable(layout, t, body.left(), body.width());
    layout.advance(tableHeight(layout, t, body.width()) + layout.mm(3));
  }
  std::vector<std::string> tail = codeCheckNotes(c, m);
  tail.push_back(codeCheckVerdict(c));
  tail.emplace_back();
  tail.emplace_back("与经典算法的差异:");
  for (auto& l : codeCheckDifferences(c, m))
    tail.push_back(std::move(l));
  paragraph(layout, tail, text);
}
