#pragma once

#include <filesystem>

#include "app/finished_calc.h"

// The calculation sheet of a finished calculation as an A4 PDF: title block,
// every input as the window labels it, the wall schematic, the load and moment
// diagrams as vectors, the support reactions and the full report. Needs a
// QGuiApplication. Throws CalcError naming the file when it cannot be written.
void writeCalcSheet(const std::filesystem::path& pdf, const FinishedCalc& calc);
