#pragma once

#include <cstdint>
#include <optional>

// Scaling by a power of ten with 128 bits of the power of five, for numbers of up to 19 digits
// over the whole range of double: a product of integers where the exact ways divide numbers of
// hundreds of bits. The truncated power leaves the result below the true one by less than one
// unit of the 64th bit of a 192-bit product; where that could move it across the point the
// rounding turns on, the functions answer none and the caller takes the exact way. 5^0 .. 5^55
// fit in 128 bits, so there nothing is ever undecided.

// w × 10^q rounded to the nearest double, halves to even, when that is a normal double.
std::optional<double> scaledDecimalToDouble(std::uint64_t w, int q);

// round(|v| × 10^p) of the exact binary value of v, halves up, when it is below 2^63; v finite.
std::optional<std::uint64_t> scaledHalfUpOf(double v, int p);
