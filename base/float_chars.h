#pragma once

#include <charconv>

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
