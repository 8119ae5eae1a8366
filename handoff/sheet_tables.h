#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/calculate.h"
#include "report/storey_names.h"

// The calculation sheet's tables as plain text, for the files other programs open (the Word
// book, the workbook): the same captions, rows and failures in red as the PDF sheet.

struct SheetCell {
  std::string text;
  std::optional<double> number; // the value behind `text` where a spreadsheet should get a number
  int decimals = 0;             // of `number`, as `text` shows it
  bool fails = false;           // a failed check: shown in red
};

struct PlainTable {
  std::string caption;             // none when empty
  std::vector<std::string> header; // none when empty
  std::vector<std::vector<SheetCell>> rows;
  std::vector<double> columns; // width fractions, summing to 1
};

SheetCell textCell(std::string text, bool fails = false);
// `v` with `decimals` places, full stop whatever the locale.
SheetCell numberCell(double v, int decimals, bool fails = false);

// 工程名称 … 日期, two pairs to a row.
PlainTable titleBlockTable(const WindowInputs& in);
// The window's group boxes: parameters, materials, load factors, storeys, bars.
std::vector<PlainTable> inputTables(const WindowInputs& in);
// The codes and clauses the calculation follows, then "说明：" with each warning.
std::vector<std::string> basisLines(const std::vector<std::string>& warnings);
PlainTable reactionTable(const CalcResult& calc);
inline constexpr const char* kReactionNote = "每延米墙宽；R 为水平力，指向土体为正；M 只列刚接支座。";
// Bars per storey and face with each check's verdict.
PlainTable barSummaryTable(const CalcResult& calc);
// Design and characteristic moments per storey.
PlainTable momentTable(const CalcResult& calc);
// Flexure per storey and face: moment, compression depth, steel needed and used.
PlainTable steelTable(const CalcResult& calc);
// Crack width per storey and face against the limit.
PlainTable crackTable(const CalcResult& calc);
// The current-code check: its inputs, then one table per storey.
PlainTable codeCheckInputTable(const CodeCheck& check, const DesignModel& model);
std::vector<PlainTable> codeCheckStoreyTables(const CodeCheck& check, const DesignModel& model);
