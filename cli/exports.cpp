/*
 * Turns finished results into export files, with two build switches deciding which writers are
 * real. With TERVALIN_WITH_HANDOFF the DXF and workbook calls go on to the handoff library,
 * otherwise they refuse by throwing CalcError. The SVG diagrams are compiled in every build, while
 * the Qt functions here are only the refusals of a build without Qt. The command line asks the two
 * availability functions first, so a refusal normally comes before any calculation.
 */
#include "cli/exports.h"

#include "base/calc_error.h"
#include "base/platform.h"
#include "report/diagrams.h"
#include "report/svg_canvas.h"

#ifdef TERVALIN_WITH_HANDOFF
#include "handoff/dxf_section.h"
#include "handoff/xlsx_book.h"

bool handoffExportsAvailable() { return true; }

void writeHandoffExports(const ExportRequest& req, const CalcResult& calc) {
  if (req.dxf) writeWallSection(*req.dxf, calc);
}

void writeProjectHandoff(const ExportRequest& req,
                         const std::vector<std::pair<std::string, const CalcResult*>>& walls) {
  if (!req.dxf) return;
  std::vector<DxfWall> drawing;
  for (const auto& [name, result] : walls)
    drawing.push_back({name, result});
  writeWallSection(*req.dxf, drawing);
}

WorkbookExport::WorkbookExport(bool check) : book_(std::make_unique<ResultWorkbook>(check)) {}

void WorkbookExport::add(const std::string& file, const std::string& wall, const CalcResult& calc, bool tables) {
  book_->add(file, wall, calc);
  if (tables) book_->addWallTables(calc);
}

void WorkbookExport::write(const std::filesystem::path& xlsx) const { book_->write(xlsx); }
#else
// An empty but complete type, which the unique_ptr needs for its destructor; book_ stays null in
// this build.
class ResultWorkbook {};

bool handoffExportsAvailable() { return false; }

void writeHandoffExports(const ExportRequest& req, const CalcResult&) {
  // Throws only when docx or dxf is set, because calc calls this for any export, an SVG alone
  // included.
  if (req.needsHandoff()) throw CalcError("此版本未包含 Word、Excel 和 DXF 导出");
}

void writeProjectHandoff(const ExportRequest& req, const std::vector<std::pair<std::string, const CalcResult*>>&) {
  if (req.needsHandoff()) throw CalcError("此版本未包含 Word、Excel 和 DXF 导出");
}

WorkbookExport::WorkbookExport(bool) {}

void WorkbookExport::add(const std::string&, const std::string&, const CalcResult&, bool) {}

void WorkbookExport::write(const std::filesystem::path&) const {
  throw CalcError("此版本未包含 Word、Excel 和 DXF 导出");
}
#endif

// Defined here rather than in the header, where ResultWorkbook is incomplete and the unique_ptr
// could not delete it.
WorkbookExport::~WorkbookExport() = default;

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

bool qtExportsAvailable() { return false; }

void writeQtExports(const ExportRequest& req, const CalcResult&, const std::string&) {
  if (req.needsQt()) throw CalcError("此版本未包含 Qt，无法导出 PNG 或 PDF");
}

void writeQtBook(const ExportRequest& req, const std::vector<std::pair<std::string, const CalcResult*>>&,
                 const std::string&) {
  if (req.pdf || req.docx) throw CalcError("此版本未包含 Qt，无法导出 PDF 或 Word 计算书");
}

void writeCanvasPng(const std::filesystem::path&, int, int, const std::function<void(Canvas&)>&) {
  throw CalcError("此版本未包含 Qt，无法导出 PNG");
}
#endif

std::optional<std::filesystem::path> completeCommandLine() {
#ifdef TERVALIN_COMPLETE_CLI
  // Beside the running program, never on the search path: the program the user started decides.
  const std::filesystem::path dir = platform::executableDir();
  // An empty directory would leave a bare relative name, looked up in the current directory.
  if (dir.empty()) return std::nullopt;
  std::filesystem::path complete = dir / TERVALIN_COMPLETE_CLI;
  std::error_code ec;
  // With the error code, a failed lookup counts as no such file instead of throwing
  // filesystem_error.
  if (!std::filesystem::is_regular_file(complete, ec)) return std::nullopt;
  return complete;
#else
  return std::nullopt;
#endif
}
