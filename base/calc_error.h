#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

// What went wrong, for a front end that answers each differently: an input to change, a frame the
// floors do not hold, arithmetic that left the finite numbers, the bar table, or a file.
enum class ErrorKind { Input, SingularFrame, NonFinite, BarTable, File };

// The one error of a calculation; its message is what the user reads.
// `control` is the objectName of the window control the error is about ("Edit7"), empty when
// none, so the window can focus the field that needs changing.
class CalcError : public std::runtime_error {
public:
  explicit CalcError(const std::string& message, std::string control = {}, ErrorKind kind = ErrorKind::Input)
      : std::runtime_error(message), control_(std::move(control)), kind_(kind) {}
  explicit CalcError(const char* message) : std::runtime_error(message) {}
  CalcError(const std::string& message, ErrorKind kind) : std::runtime_error(message), kind_(kind) {}
  const std::string& control() const { return control_; }
  ErrorKind kind() const { return kind_; }

private:
  std::string control_;
  ErrorKind kind_ = ErrorKind::Input;
};

// The floating-point faults a calculation checks. Arithmetic done in software (SoftExt) raises
// them as the hardware would; a target without floating-point flags (WebAssembly) keeps them in
// software, where only that arithmetic raises them.
enum class FloatFault { DivByZero, Invalid, Overflow };
void raiseFloatFault(FloatFault fault);

// Clears the floating-point exception flags that checkFloatFlags looks at. Call before a stage
// of arithmetic.
void clearFloatFlags();

// Throws CalcError if a division by zero, overflow or invalid operation happened since the last
// clearFloatFlags(); `stage` names the step for the user. Never lets inf or NaN travel on.
void checkFloatFlags(const std::string& stage);

// Whether checkFloatFlags would throw.
bool floatFlagsRaised();

// The same for a stage named by a literal, which becomes a string only when a flag is up.
inline void checkFloatFlags(const char* stage) {
  if (floatFlagsRaised()) checkFloatFlags(std::string(stage != nullptr ? stage : ""));
}

// The same with the stage's name made by `stage()` only when a flag is up: a wall's faces are
// checked many times and fail rarely.
template <class Name>
requires std::is_invocable_r_v<std::string, Name&>
void checkFloatFlags(Name&& stage) {
  if (floatFlagsRaised()) checkFloatFlags(std::string(stage()));
}

// Runs a stage of arithmetic under a clean flag state and checks the flags afterwards.
template <class Name, class F> decltype(auto) guardedStage(Name&& stage, F&& f) {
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
