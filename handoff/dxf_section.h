#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/calculate.h"

// The wall's section as a DXF drawing (R2000, text in GBK, $DWGCODEPAGE ANSI_936), to scale in
// millimetres with the wall top at y = 0: storeys with their thickness, floors and base, the
// ground line, the water table, level marks, the vertical bars of both faces per storey with
// callouts as the report writes them. Layers 墙体, 钢筋, 标注, 文字; text in style SIMSUN
// naming the TrueType font simsun.ttc. Floor and base slabs are drawn with a nominal thickness:
// the calculation knows them only as supports.
std::string wallSectionDxf(const CalcResult& calc);

// Written whole or not at all. Throws CalcError naming the file.
void writeWallSection(const std::filesystem::path& dxf, const CalcResult& calc);

// The walls of a project side by side in one drawing, 16 m apart, each titled with its name.
struct DxfWall {
  std::string name;
  const CalcResult* result;
};
std::string wallSectionDxf(const std::vector<DxfWall>& walls);
void writeWallSection(const std::filesystem::path& dxf, const std::vector<DxfWall>& walls);
