#pragma once

#include <filesystem>
#include <string>

#include "app/calculate.h"

// The calculation sheet of a finished calculation as an A4 PDF: title block,
// every input as the window labels it, the wall schematic, the load and moment
// diagrams as vectors, the support reactions and the full report. `projectName` is the project
// file's name, "" when the inputs are saved in none. Needs a QGuiApplication. Throws CalcError
// naming the file when it cannot be written.
void writeCalcSheet(const std::filesystem::path& pdf, const CalcResult& calc, const std::string& projectName);
