#include "base/design_model.h"

#include "base/calc_error.h"

void checkStoreyCount(const DesignModel& model) {
  if (model.NSTORY < 1 || model.NSTORY > kMaxStoreys) {
    throw CalcError("地下室层数 " + std::to_string(model.NSTORY) + " 超出范围 1～" + std::to_string(kMaxStoreys));
  }
}

// Appended piece by piece: "d" + std::to_string(...) trips GCC 12's false -Wrestrict at -O3.
std::string barText(const tsb& bars) {
  std::string s = "d";
  s += std::to_string(bars.dim);
  s += '@';
  s += std::to_string(bars.spacing);
  return s;
}
