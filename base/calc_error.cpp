/*
 * Collects floating-point faults as sticky flags and turns them into a CalcError at the end of a
 * stage. The flags are the processor's where <cfenv> offers them, otherwise a variable that
 * raiseFloatFault sets.
 */
#include "base/calc_error.h"

#include <cfenv>

namespace {

#if defined(FE_DIVBYZERO) && defined(FE_OVERFLOW) && defined(FE_INVALID)
constexpr int kDivByZero = FE_DIVBYZERO, kInvalid = FE_INVALID, kOverflow = FE_OVERFLOW;
constexpr int kChecked = kDivByZero | kInvalid | kOverflow;
int testFlags() { return std::fetestexcept(kChecked); }
void clearFlags() { std::feclearexcept(FE_ALL_EXCEPT); }
void raiseFlags(int flags) { std::feraiseexcept(flags); }
#else
// Separate bits, so that several faults can be held at once and tested with a mask.
constexpr int kDivByZero = 1, kInvalid = 2, kOverflow = 4;
// One per thread, as the hardware flags are, so parallel calculations do not see each other's
// faults.
thread_local int softFlags = 0;
int testFlags() { return softFlags; }
void clearFlags() { softFlags = 0; }
void raiseFlags(int flags) { softFlags |= flags; }
#endif

} // namespace

void raiseFloatFault(FloatFault fault) {
  switch (fault) {
  case FloatFault::DivByZero:
    raiseFlags(kDivByZero);
    break;
  case FloatFault::Invalid:
    raiseFlags(kInvalid);
    break;
  case FloatFault::Overflow:
    raiseFlags(kOverflow);
    break;
  }
}

// Clearing reloads the whole floating-point environment, many times the cost of testing it, so
// it happens only when a checked flag is up.
void clearFloatFlags() {
  if (testFlags() != 0) clearFlags();
}

bool floatFlagsRaised() { return testFlags() != 0; }

void checkFloatFlags(const std::string& stage) {
  const int raised = testFlags();
  if (raised == 0) return;
  // Cleared before the throw, or the next check would report this fault again.
  clearFlags();
  // With several flags up only the first match is named: 1/0 followed by inf - inf reports the
  // division.
  if (raised & kDivByZero) throw CalcError("浮点除零错误（" + stage + "）", ErrorKind::NonFinite);
  if (raised & kInvalid) throw CalcError("浮点无效运算（" + stage + "）", ErrorKind::NonFinite);
  if (raised & kOverflow) throw CalcError("浮点溢出（" + stage + "）", ErrorKind::NonFinite);
}
