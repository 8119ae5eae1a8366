#pragma once

#include <string>

#include "app/calculate.h"

// The report of a calculation as `tervalin-cli calc FILE [--check]` prints it and the page shows
// it: the report's lines, the bars written back, then the current-code check or why it was not run.
std::string printedReport(const CalcResult& result, bool check);
