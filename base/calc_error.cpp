#include "base/calc_error.h"

#include <cfenv>

void clearFloatFlags() { std::feclearexcept(FE_ALL_EXCEPT); }

void checkFloatFlags(const std::string& stage) {
  const int raised = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
  std::feclearexcept(FE_ALL_EXCEPT);
  if (raised & FE_DIVBYZERO) throw CalcError("浮点除零错误（" + stage + "）");
  if (raised & FE_INVALID) throw CalcError("浮点无效运算（" + stage + "）");
  if (raised & FE_OVERFLOW) throw CalcError("浮点溢出（" + stage + "）");
}
