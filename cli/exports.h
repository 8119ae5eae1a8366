#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/calculate.h"
#include "report/canvas.h"

// Files a calculation can be exported to besides its report.
struct ExportRequest {
  std::optional<std::filesystem::path> pdf, loadSvg, momentSvg, loadPng, momentPng;
  bool any() const { return pdf || loadSvg || momentSvg || loadPng || momentPng; }
  bool needsQt() const { return pdf || loadPng || momentPng; }
};

// The Qt-free exports (SVG diagrams). Throws CalcError naming the file.
void writeSvgExports(const ExportRequest& req, const CalcResult& calc);

// Whether this build draws the Qt exports (PNG diagrams, PDF sheet); the command line refuses them
// as a usage error otherwise, before any calculation.
bool qtExportsAvailable();

// The exports drawn by Qt (PNG diagrams, the PDF calculation sheet). Throws CalcError when this
// build has no Qt or a file cannot be written.
void writeQtExports(const ExportRequest& req, const CalcResult& calc, const std::string& projectName);

// The calculation book of a project of several walls as PDF (every wall, summary and contents
// first). Throws CalcError when this build has no Qt or the file cannot be written.
void writeQtBook(const std::filesystem::path& pdf, const std::vector<std::pair<std::string, const CalcResult*>>& walls,
                 const std::string& projectName);

// A drawing of width × height written as PNG. Throws CalcError when this build has no Qt or the
// file cannot be written.
void writeCanvasPng(const std::filesystem::path& file, int width, int height, const std::function<void(Canvas&)>& draw);
