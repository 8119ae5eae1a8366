#pragma once

#include "base/design_model.h"
#include "design/code_check.h"
#include "paint/sheet_layout.h"

// The current-code check on the calculation sheet: its inputs, one table per storey (figures,
// limits, ratios, the clause of each check, failures in red) and the differences from the
// classic method.
void codeCheckSection(SheetLayout& layout, const DesignModel& model, const CodeCheck& check);
