#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

// Decimal digits of a double straight from its exact binary value: the 53-bit mantissa times or
// over a power of ten in 128-bit integers. A fraction of the cost of a general conversion, for
// the numbers the report and the solver's files are full of; outside its range it answers none
// and the caller converts the general way.

__extension__ typedef unsigned __int128 ExactU128;

enum class Halves { ToEven, Up };

// round(|v| × 10^p) on the exact value of v, exact halves as asked; none when |p| > 19 or the
// numbers would not fit.
inline std::optional<std::uint64_t> scaledWhole(double v, int p, Halves halves) {
  if (!std::isfinite(v)) return std::nullopt;
  v = std::fabs(v);
  if (v == 0) return 0;
  if (p > 19 || p < -19) return std::nullopt;
  int e2 = 0;
  const double fraction = std::frexp(v, &e2); // v = fraction × 2^e2, fraction in [0.5, 1)
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53)); // exact
  const int e = e2 - 53;                                                      // v = mantissa × 2^e
  ExactU128 ten = 1;
  for (int i = 0; i < (p < 0 ? -p : p); ++i)
    ten *= 10;
  ExactU128 num = mantissa, den = 1;
  if (p >= 0)
    num *= ten; // below 2^53 × 10^19 < 2^117
  else
    den = ten;
  if (e >= 0) {
    if (e > 10 || (num >> (127 - e)) != 0) return std::nullopt;
    num <<= e;
  } else {
    if (-e >= 127 || (den >> (127 + e)) != 0) return std::nullopt;
    den <<= -e;
  }
  ExactU128 q = num / den;
  const ExactU128 twice = 2 * (num % den);
  if (twice > den || (twice == den && (halves == Halves::Up || (q & 1) != 0))) ++q;
  if (q > UINT64_MAX) return std::nullopt;
  return static_cast<std::uint64_t>(q);
}
