#include "base/calc_error.h"

#include <cfenv>

namespace {

constexpr int kChecked = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

} // namespace

// Clearing reloads the whole floating-point environment, many times the cost of testing it, so
// it happens only when a checked flag is up.
void clearFloatFlags() {
  if (std::fetestexcept(kChecked)) std::feclearexcept(FE_ALL_EXCEPT);
}

void checkFloatFlags(const std::string& stage) {
  const int raised = std::fetestexcept(kChecked);
  if (raised == 0) return;
  std::feclearexcept(FE_ALL_EXCEPT);
  if (raised & FE_DIVBYZERO) throw CalcError("浮点除零错误（" + stage + "）");
  if (raised & FE_INVALID) throw CalcError("浮点无效运算（" + stage + "）");
  if (raised & FE_OVERFLOW) throw CalcError("浮点溢出（" + stage + "）");
}
