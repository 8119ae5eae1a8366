#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/design_model.h"
#include "base/extended.h"

// Where the bar table "rebar_data.dat" is read from: the current directory, else beside the
// executable (a build or portable copy), else the installed data directory <exe>/../share/tervalin.
// When none exists the bare name is returned, so that the error names the file the user expects.
std::filesystem::path findBarTable(const std::filesystem::path& executableDir);

// The bar table "rebar_data.dat" as text lines; throws CalcError naming the file when it cannot
// be read, has no data rows or holds a row that is not three whole numbers.
std::vector<std::string> loadRebarTable(const std::filesystem::path& file);

// The data rows of the table in file order, as their columns read (none for a table without
// data rows). Throws CalcError naming the line of a malformed row.
std::vector<tsb> rebarRows(const std::vector<std::string>& REBAR_LIST);

// The first table row whose area is at least `a` (row 1 below it, the last row above it).
// Throws CalcError for an empty table or a malformed line (naming the line).
void getsteelbar(const BarTableLines& REBAR_LIST, int a, tsb& sb);

// Parses the bar notation "d12@200" into dim, spacing and area. Throws CalcError quoting the text
// when it cannot be parsed. "d0@0", the text written back for a face that was never designed,
// parses to the empty arrangement (all zero).
void TEXT_REBAR(const std::string& S, tsb& SB);

// Steel area per metre of `dim` bars at `spacing`: dim²·3.14/4·(1000/spacing) in extended
// precision, rounded half to even. Throws CalcError when spacing <= 0 or the area exceeds int32.
std::int32_t rebarArea(std::int32_t dim, std::int32_t spacing);

// Nearest integer, exact halves to the even one (independent of the FPU rounding mode).
Ext roundHalfEven(Ext v);
