#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/design_model.h"
#include "design/code_check.h"
#include "design/figures.h"

// The batch summary: one CSV row per file and storey. Numbers are written with a full stop
// whatever the locale, so the file reads the same everywhere.

// The header row.
std::string summaryHeader();

// Storey k's row (1..NSTORY) appended to `out`, without its line end; `fileField` is the file's
// cell as csvField gives it, which a wall's rows share.
void appendSummaryRow(std::string& out, std::string_view fileField, const DesignModel& model,
                      const DesignFigures& figures, int k);

// The same rows and header as cells before quoting, for workbooks: numbers as the CSV writes them.
std::vector<std::string> summaryHeaderCells();
std::vector<std::vector<std::string>> summaryCellRows(const std::string& file, const DesignModel& model,
                                                      const DesignFigures& figures);

// The row of a file whose calculation stopped with an error.
std::string summaryErrorRow(const std::string& file, const std::string& message);

// A CSV field, quoted when it holds a comma, a quote or a line break.
std::string csvField(std::string_view text);
void appendCsvField(std::string& out, std::string_view text);

// Current-code columns after the existing ones: the verdict of each face and of the shear ("ok", or
// "★★★" with what fails) and the storey's governing ratio (demand / capacity). Each starts with
// its comma; the empty form goes after an error row.
std::string codeCheckSummaryHeader();
std::string codeCheckSummaryCells(const CodeStorey& storey);
std::string codeCheckSummaryEmpty();
std::vector<std::string> codeCheckSummaryHeaderCells();
std::vector<std::string> codeCheckSummaryFields(const CodeStorey& storey);
