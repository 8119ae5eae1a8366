#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/design_model.h"
#include "base/textfmt.h"
#include "design/figures.h"

// What the report needs from the window besides the model.
struct ReportWindowState {
  int wallTypeIndex = 0;   // ComboBox9 item index
  std::string baseFixText; // ComboBox10 displayed text
};

// The eight bar texts in the write-back order Edit27, Edit28, Edit16, Edit17, Edit26, Edit25,
// Edit24, Edit18.
using BarTexts = std::array<std::string, 8>;

// Clears `lines` and writes the report (none: only the figures and bars), designing and checking every storey on the
// way. Returns true and fills `bars` when the bar mode is automatic. On a CalcError the lines written so far stay in
// `lines`. The figures behind the design and crack blocks go to `figures` when given.
bool OUTPUT(DesignModel& model, const ReportWindowState& window, ReportLines lines, BarTexts& bars,
            DesignFigures* figures = nullptr);
