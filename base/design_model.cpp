#include "base/design_model.h"

#include <charconv>

#include "base/calc_error.h"

void checkStoreyCount(const DesignModel& model) {
  if (model.NSTORY < 1 || model.NSTORY > kMaxStoreys) {
    throw CalcError("地下室层数 " + std::to_string(model.NSTORY) + " 超出范围 1～" + std::to_string(kMaxStoreys));
  }
}

std::string barText(const tsb& bars) {
  // Built in place: every wall writes eight back, and a summary row two more.
  char buf[32] = {'d'};
  char* end = std::to_chars(buf + 1, buf + 16, bars.dim).ptr;
  *end++ = '@';
  end = std::to_chars(end, buf + sizeof buf, bars.spacing).ptr;
  return std::string(buf, end);
}
