/*
 * Builds the batch summary text by appending: each wall gives one row per storey, or a single
 * error row when its calculation failed. Each row ends in the wall field and CR LF, matching the
 * header's last column.
 */
#include "app/summary_csv.h"

#include "report/summary.h"

std::string summaryCsvHeader(bool check) {
  return "\xEF\xBB\xBF" + summaryHeader() + (check ? codeCheckSummaryHeader() : "") + ",墙\r\n";
}

void appendFileErrorSummary(std::string& csv, const std::string& file, const std::string& message, bool check) {
  csv += summaryErrorRow(file, message);
  if (check) csv += codeCheckSummaryEmpty();
  // The lone comma opens an empty wall field.
  csv += ",\r\n";
}

void appendWallSummary(std::string& csv, const std::string& file, const std::string& wall, const CalcResult& r,
                       bool check) {
  // Piece by piece: GCC 12 at -O3 warns falsely on "," + std::string&&.
  std::string close = ",";
  appendCsvField(close, wall);
  close += "\r\n";
  if (!r.ok()) {
    csv += summaryErrorRow(file, r.error->message);
    if (check) csv += codeCheckSummaryEmpty();
    csv += close;
    return;
  }
  const std::string fileField = csvField(file);
  for (int k = 1; k <= r.model.NSTORY; ++k) {
    appendSummaryRow(csv, fileField, r.model, r.figures, k);
    // k counts storeys from 1 while the check's list starts at 0.
    if (check && r.check) csv += codeCheckSummaryCells(r.check->storeys.at(static_cast<std::size_t>(k - 1)));
    csv += close;
  }
}
