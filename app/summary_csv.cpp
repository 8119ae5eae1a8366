#include "app/summary_csv.h"

#include "report/summary.h"

std::string summaryCsvHeader(bool check) {
  return "\xEF\xBB\xBF" + summaryHeader() + (check ? codeCheckSummaryHeader() : "") + ",墙\r\n";
}

void appendFileErrorSummary(std::string& csv, const std::string& file, const std::string& message, bool check) {
  csv += summaryErrorRow(file, message);
  if (check) csv += codeCheckSummaryEmpty();
  csv += ",\r\n";
}

void appendWallSummary(std::string& csv, const std::string& file, const std::string& wall, const CalcResult& r,
                       bool check) {
  const std::string close = "," + csvField(wall) + "\r\n";
  if (!r.ok()) {
    csv += summaryErrorRow(file, r.error->message);
    if (check) csv += codeCheckSummaryEmpty();
    csv += close;
    return;
  }
  const auto rows = summaryRows(file, r.model, r.figures);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    csv += rows[i];
    if (check && r.check) csv += codeCheckSummaryCells(r.check->storeys.at(i));
    csv += close;
  }
}
