#pragma once

#include "base/design_model.h"

// Storeys as the sheet, the books and the drawing name them (the diagrams write the short 地下一层).
inline constexpr const char* kStoreyNames[kMaxStoreys] = {"地下室一层", "地下室二层", "地下室三层", "地下室四层"};
