#pragma once

#include <string>
#include <vector>

#include "base/design_model.h"
#include "design/code_check.h"

// Lines of the current-code check, printed after the classic report: the inputs, per storey its loads,
// each face's geometry, flexure, ξ ≤ ξb and crack width (or distribution minimum), the shear and
// the distribution steel, the notes, the count of failing
// checks and the differences from the classic method. Numbers follow the report's formatting.
std::vector<std::string> codeCheckLines(const CodeCheck& check, const DesignModel& model);

// The inputs the check used (factors, K0, water table, materials, covers, limits).
std::vector<std::string> codeCheckInputLines(const CodeCheck& check, const DesignModel& model);

// "顶部", "底部" or "跨中 x = 1.60 m" for section j of a storey of height H (m).
std::string codeSectionName(int section, double H);

// The per-storey part alone (one block per storey), for sheets that lay out their own headings.
std::vector<std::string> codeCheckStoreyLines(const CodeStorey& storey, const CodeCheck& check,
                                              const DesignModel& model);

// The notes (waterproof concrete) and the differences from the classic method, in plain words.
std::vector<std::string> codeCheckNotes(const CodeCheck& check, const DesignModel& model);
std::vector<std::string> codeCheckDifferences(const CodeCheck& check, const DesignModel& model);

// "现行规范校核: N 项不满足" or "现行规范校核: 全部满足", for the status bar and the summary line.
std::string codeCheckVerdict(const CodeCheck& check);

// What a sheet prints after the check's tables: how ratios and covers are taken, the notes, the
// verdict and the differences from the classic method.
std::vector<std::string> codeCheckTail(const CodeCheck& check, const DesignModel& model);
