#include "cli/exports.h"

#include "report/diagrams.h"
#include "report/svg_canvas.h"

// Image2 and Image3 of the window.
constexpr int kDiagramHeight = 303;
constexpr int kLoadWidth = 198;
constexpr int kMomentWidth = 247;

void writeSvgExports(const ExportRequest& req, const FinishedCalc& calc) {
  if (req.loadSvg) {
    SvgCanvas c(kLoadWidth, kDiagramHeight);
    DRAW_MODEL(calc.model, c);
    c.save(*req.loadSvg);
  }
  if (req.momentSvg) {
    SvgCanvas c(kMomentWidth, kDiagramHeight);
    DRAW_MOMENT(calc.model, c);
    c.save(*req.momentSvg);
  }
}

#ifndef TERVALIN_WITH_QT
#include "base/calc_error.h"

void writeQtExports(const ExportRequest& req, const FinishedCalc&) {
  if (req.needsQt()) throw CalcError("此版本未包含 Qt，无法导出 PNG 或 PDF");
}
#endif
