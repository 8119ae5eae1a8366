#include "cli/exports.h"

#include "report/diagrams.h"
#include "report/svg_canvas.h"

void writeSvgExports(const ExportRequest& req, const CalcResult& calc) {
  if (req.loadSvg) {
    SvgCanvas c(exportedDiagramWidth(Diagram::Load), kDiagramHeight);
    drawExportedDiagram(calc.model, Diagram::Load, c);
    c.save(*req.loadSvg);
  }
  if (req.momentSvg) {
    SvgCanvas c(exportedDiagramWidth(Diagram::Moment), kDiagramHeight);
    drawExportedDiagram(calc.model, Diagram::Moment, c);
    c.save(*req.momentSvg);
  }
}

#ifndef TERVALIN_WITH_QT
#include "base/calc_error.h"

bool qtExportsAvailable() { return false; }

void writeQtExports(const ExportRequest& req, const CalcResult&, const std::string&) {
  if (req.needsQt()) throw CalcError("此版本未包含 Qt，无法导出 PNG 或 PDF");
}

void writeQtBook(const std::filesystem::path&, const std::vector<std::pair<std::string, const CalcResult*>>&,
                 const std::string&) {
  throw CalcError("此版本未包含 Qt，无法导出 PDF");
}

void writeCanvasPng(const std::filesystem::path&, int, int, const std::function<void(Canvas&)>&) {
  throw CalcError("此版本未包含 Qt，无法导出 PNG");
}
#endif
