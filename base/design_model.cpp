#include "base/design_model.h"

#include "base/calc_error.h"

void checkStoreyCount(const DesignModel& model) {
  if (model.NSTORY < 1 || model.NSTORY > kMaxStoreys) {
    throw CalcError("地下室层数 " + std::to_string(model.NSTORY) + " 超出范围 1～" + std::to_string(kMaxStoreys));
  }
}
