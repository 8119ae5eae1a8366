#pragma once

#include <string>

#include "app/calculate.h"

// The batch summary as one CSV text, as `calc --summary` writes it and the page offers it: the
// header, then each wall's storeys (or the row of its error), the wall's name closing each row.

// The byte-order mark (spreadsheets then read UTF-8) and the header row, with the check's
// columns when asked.
std::string summaryCsvHeader(bool check);

// One calculated wall of `file`: its rows, or the row of its error.
void appendWallSummary(std::string& csv, const std::string& file, const std::string& wall, const CalcResult& result,
                       bool check);

// A file that could not be read: one row with `message`, no wall name.
void appendFileErrorSummary(std::string& csv, const std::string& file, const std::string& message, bool check);
