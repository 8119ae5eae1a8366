/*
 * Flattens a calculation result into one newline-terminated text; a result that is not ok yields
 * its report lines alone.
 */
#include "app/printed_report.h"

#include "report/code_check_report.h"

std::string printedReport(const CalcResult& r, bool check) {
  std::string out;
  for (const auto& l : r.report) {
    out += l;
    out += '\n';
  }
  if (r.ok() && r.barsWritten) {
    out += "配筋回填:\n";
    for (auto member : kBarEdits) {
      out += r.inputs.*member;
      out += '\n';
    }
  }
  if (check && r.ok() && r.check) {
    // Only the bar list needs this blank separator; without it the check follows the report lines
    // directly.
    if (r.barsWritten) out += "\n";
    for (const auto& l : codeCheckLines(*r.check, r.model)) {
      out += l;
      out += '\n';
    }
  } else if (check && r.ok() && r.checkError) {
    if (r.barsWritten) out += "\n";
    out += "现行规范校核未进行：" + r.checkError->message + "\n";
  }
  return out;
}
