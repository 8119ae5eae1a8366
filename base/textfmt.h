#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Report and diagram numbers: fixed point with `decimals` places, in the decimal separator of the
// C library's current numeric locale (the window sets it from the user's settings). Rounding is
// that of the exact binary value, exact halves to even. A value that prints as zero prints
// without a minus sign, so "-0.0" never appears.
std::string fixedNumber(double v, int decimals);

using TextArg = std::variant<std::int64_t, double, std::string_view>;

// printf-like formatting for the report's own line formats. Understands %d, %s, %S, %0.Nf,
// %0.NF and %%; an argument of the wrong kind for its placeholder is a programming error and
// throws std::logic_error.
std::string textfV(std::string_view format, const std::vector<TextArg>& args);

template <class... A> std::string textf(std::string_view format, const A&... a) {
  std::vector<TextArg> args;
  args.reserve(sizeof...(A));
  auto push = [&args](const auto& v) {
    using V = std::decay_t<decltype(v)>;
    if constexpr (std::is_floating_point_v<V>) {
      args.emplace_back(static_cast<double>(v));
    } else if constexpr (std::is_integral_v<V>) {
      args.emplace_back(static_cast<std::int64_t>(v));
    } else {
      args.emplace_back(std::string_view(v));
    }
  };
  (push(a), ...);
  return textfV(format, args);
}
