#pragma once

#include <cfloat>
#include <charconv>
#include <cstdint>

#include "base/exact_decimal.h"

// Floating-point std::to_chars / std::from_chars for double, written out once so that every
// build prints and reads the same digits: the WebAssembly C++ library has neither. Results,
// end pointers and error codes are those of the C++ standard (libstdc++ is the reference the
// tests hold them to).

// std::to_chars(first, last, v, fmt, precision) for fmt fixed or scientific: the exact binary
// value rounded to `precision` places, exact halves to even; "inf", "nan" with their sign.
// Any other fmt is a programming error (std::logic_error).
std::to_chars_result floatToChars(char* first, char* last, double v, std::chars_format fmt, int precision);

// std::from_chars(first, last, v) in the general format: optional '-', digits with an optional
// fraction and exponent, or inf, infinity, nan, nan(chars), any case; correctly rounded, halves
// to even. A value beyond the range of double, or one that rounds to zero, is
// result_out_of_range and leaves `v` as it was.
std::from_chars_result floatFromChars(const char* first, const char* last, double& v);

// The common texts of edits and files ("4000", "0.30"): up to 15 digits with at most one point,
// no sign and no exponent after them. The digits as one integer D < 10^15 and the power of ten
// of the decimals are both exact doubles, so one correctly rounded division gives the value, as
// floatFromChars would. Returns where the number ends, or nullptr (v untouched) for any other
// text, which floatFromChars reads the general way.
inline const char* plainDecimalFromChars(const char* first, const char* last, double& v) {
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD == 0
  std::uint64_t D = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  const char* q = first;
  for (; q != last; ++q) {
    if (*q >= '0' && *q <= '9') {
      D = D * 10 + static_cast<std::uint64_t>(*q - '0');
      ++digits;
      decimals += point ? 1 : 0;
    } else if (*q == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 || digits > 15 || (q != last && (*q == 'e' || *q == 'E'))) return nullptr;
  v = static_cast<double>(D) / kExactTens[static_cast<std::size_t>(decimals)];
  return q;
#else
  (void)first, (void)last, (void)v;
  return nullptr;
#endif
}
