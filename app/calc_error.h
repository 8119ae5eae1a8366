#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

// The one error of a calculation; its message is what the user reads.
class CalcError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Clears the floating-point exception flags. Call before a stage of arithmetic.
void clearFloatFlags();

// Throws CalcError if a division by zero, overflow or invalid operation happened since the last
// clearFloatFlags(); `stage` names the step for the user. Never lets inf or NaN travel on.
void checkFloatFlags(const std::string& stage);

// Runs a stage of arithmetic under a clean flag state and checks the flags afterwards.
template <class F> decltype(auto) guardedStage(const std::string& stage, F&& f) {
  clearFloatFlags();
  if constexpr (std::is_void_v<decltype(f())>) {
    f();
    checkFloatFlags(stage);
  } else {
    decltype(auto) r = f();
    checkFloatFlags(stage);
    return r;
  }
}
