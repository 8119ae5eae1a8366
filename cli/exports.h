#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/calculate.h"
#include "report/canvas.h"

// Files a calculation can be exported to besides its report.
struct ExportRequest {
  std::optional<std::filesystem::path> pdf, loadSvg, momentSvg, loadPng, momentPng, docx, dxf;
  bool any() const { return pdf || loadSvg || momentSvg || loadPng || momentPng || docx || dxf; }
  // The Word book's diagrams are drawn by Qt.
  bool needsQt() const { return pdf || loadPng || momentPng || docx; }
  bool needsHandoff() const { return docx || dxf; }
};

// The Qt-free exports (SVG diagrams). Throws CalcError naming the file.
void writeSvgExports(const ExportRequest& req, const CalcResult& calc);

// The complete command line beside this one, when this one is built without the Qt drawing and
// the Word, Excel and DXF writers: their libraries make a process's start 20 million instructions
// instead of 0.8 million, which every run would pay. None in the complete build itself or where
// there is no such file.
std::optional<std::filesystem::path> completeCommandLine();

// Whether this build draws the Qt exports (PNG diagrams, PDF sheet); the command line refuses them
// as a usage error otherwise, before any calculation.
bool qtExportsAvailable();

// The exports drawn by Qt (PNG diagrams, the PDF calculation sheet). Throws CalcError when this
// build has no Qt or a file cannot be written.
void writeQtExports(const ExportRequest& req, const CalcResult& calc, const std::string& projectName);

// The calculation book of a project of several walls as PDF (every wall, summary and contents
// first). Throws CalcError when this build has no Qt or the file cannot be written.
void writeQtBook(const ExportRequest& req, const std::vector<std::pair<std::string, const CalcResult*>>& walls,
                 const std::string& projectName);

// The DXF drawing of a project's walls side by side (when asked). Throws CalcError.
void writeProjectHandoff(const ExportRequest& req, const std::vector<std::pair<std::string, const CalcResult*>>& walls);

// A drawing of width × height written as PNG. Throws CalcError when this build has no Qt or the
// file cannot be written.
void writeCanvasPng(const std::filesystem::path& file, int width, int height, const std::function<void(Canvas&)>& draw);

// Whether this build writes Word, Excel and DXF files; the command line refuses them as a usage
// error otherwise.
bool handoffExportsAvailable();

// The DXF wall section. Throws CalcError naming the file, or when this build has none.
void writeHandoffExports(const ExportRequest& req, const CalcResult& calc);

class ResultWorkbook;

// The Excel workbook of a run, filled as its calculations finish.
class WorkbookExport {
public:
  explicit WorkbookExport(bool check);
  ~WorkbookExport();
  WorkbookExport(const WorkbookExport&) = delete;
  WorkbookExport& operator=(const WorkbookExport&) = delete;

  // `tables`: also the calculation's own tables (a run of one wall).
  void add(const std::string& file, const std::string& wall, const CalcResult& calc, bool tables);
  void write(const std::filesystem::path& xlsx) const;

private:
  std::unique_ptr<ResultWorkbook> book_;
};
