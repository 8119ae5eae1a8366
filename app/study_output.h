#pragma once

#include <string>
#include <vector>

#include "app/thickness_study.h"
#include "report/canvas.h"

// The study as text lines for the terminal: a heading and one line per candidate, in the order
// given (cheapest passing first).
std::vector<std::string> studyTable(const std::vector<StudyRow>& rows, const StudyOptions& options);
// The same lines as one text, each ended by '\n': tens of thousands of rows, one allocation.
std::string studyTableText(const std::vector<StudyRow>& rows, const StudyOptions& options);

// The study as CSV (UTF-8 with BOM, CR LF): one row per candidate, in the order given.
std::string studyCsv(const std::vector<StudyRow>& rows);

// Cost and steel against thickness for the uniform candidates; passing ones drawn solid.
constexpr int kStudyPlotWidth = 640;
constexpr int kStudyPlotHeight = 400;
void drawStudyPlot(const std::vector<StudyRow>& rows, Canvas& canvas);
