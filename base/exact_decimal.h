#pragma once

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

// Decimal digits of a double straight from its exact binary value: the 53-bit mantissa times or
// over a power of ten in 128-bit integers. A fraction of the cost of a general conversion, for
// the numbers the report and the solver's files are full of; outside its range it answers none
// and the caller converts the general way.

__extension__ typedef unsigned __int128 ExactU128;

enum class Halves { ToEven, Up };

// A double's bits (std::bit_cast is missing from the WebAssembly toolchain's library).
inline std::uint64_t doubleBits(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Whether two arrays hold the same bits: -0 is not +0 and a NaN is itself. Inline, as solver
// caches compare a key at every lookup.
template <std::size_t N> bool sameBits(const std::array<double, N>& a, const std::array<double, N>& b) {
  std::uint64_t diff = 0;
  for (std::size_t i = 0; i < N; ++i)
    diff |= doubleBits(a[i]) ^ doubleBits(b[i]);
  return diff == 0;
}

// |v| = mantissa × 2^exponent exactly, from the bits (a subnormal has no hidden bit); v finite.
struct BinaryParts {
  std::uint64_t mantissa = 0;
  int exponent = 0;
};
inline BinaryParts binaryParts(double v) {
  const std::uint64_t bits = doubleBits(v);
  const auto biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074};
  return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

// 10^0 .. 10^22: every one a double exactly (5^22 < 2^53), so a product or quotient by one is a
// single correctly rounded operation.
inline constexpr std::array<double, 23> kExactTens = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// round(|v| × 10^p) on the exact value of v, exact halves as asked; none when |p| > 19 or the
// numbers would not fit.
inline std::optional<std::uint64_t> scaledWhole(double v, int p, Halves halves) {
  if (!std::isfinite(v)) return std::nullopt;
  if (v == 0) return 0;
  if (p > 19 || p < -19) return std::nullopt;
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD == 0
  if (p >= 0) {
    // One rounded product y = |v|·10^p. Below 2^52 the half n + 1/2 between two wholes is a double,
    // and rounding is monotonic: the exact product lies on the side of that half where y lies,
    // unless y is the half itself, which is left to the exact way.
    const double y = std::fabs(v) * kExactTens[static_cast<std::size_t>(p)];
    if (y < 0x1p52) {
      const double whole = std::floor(y);
      const double fraction = y - whole;
      if (fraction != 0.5) return static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    }
  }
#endif
  const auto [mantissa, e] = binaryParts(v);
  static constexpr auto kTens = [] {
    std::array<ExactU128, 20> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i)
      t[i] = t[i - 1] * 10;
    return t;
  }();
  const ExactU128 ten = kTens[static_cast<std::size_t>(p < 0 ? -p : p)];
  ExactU128 num = mantissa, den = 1;
  if (p >= 0)
    num *= ten; // below 2^53 × 10^19 < 2^117
  else
    den = ten;
  ExactU128 q = 0;
  bool above = false, half = false; // the remainder against half the divisor
  if (e >= 0) {
    if (e > 10 || (num >> (127 - e)) != 0) return std::nullopt;
    num <<= e;
    q = num / den;
    const ExactU128 twice = 2 * (num % den);
    above = twice > den;
    half = twice == den;
  } else if (p >= 0) {
    // A divisor of 2^-e: a shift. Past 2^-120 the whole value is below a half (num < 2^117).
    if (-e >= 120) return 0;
    const int s = -e;
    q = num >> s;
    const ExactU128 rest = num - (q << s), halfDen = ExactU128{1} << (s - 1);
    above = rest > halfDen;
    half = rest == halfDen;
  } else {
    if (-e >= 127 || (den >> (127 + e)) != 0) return std::nullopt;
    den <<= -e;
    q = num / den;
    const ExactU128 twice = 2 * (num % den);
    above = twice > den;
    half = twice == den;
  }
  if (above || (half && (halves == Halves::Up || (q & 1) != 0))) ++q;
  if (q > UINT64_MAX) return std::nullopt;
  return static_cast<std::uint64_t>(q);
}

// `whole` with a point before its last `places` digits, zeros in front where it has no more
// ("1234", 2 → "12.34"; "5", 2 → "0.05"; places 0: no point), into `out`, which has room for
// 21 + places characters. Returns the end.
inline char* putPointed(char* out, std::uint64_t whole, int places) {
  char digits[24];
  const char* last = std::to_chars(digits, digits + sizeof digits, whole).ptr;
  const auto count = static_cast<int>(last - digits);
  if (count > places) {
    out = std::copy(static_cast<const char*>(digits), last - places, out);
  } else {
    *out++ = '0';
  }
  if (places > 0) {
    *out++ = '.';
    for (int z = count; z < places; ++z)
      *out++ = '0';
    out = std::copy(last - std::min(count, places), last, out);
  }
  return out;
}

// The fixed-point text of v with `places` decimals (0..19) into `out` (room for 22 + places), as
// the exact value rounded half to even gives it, with a minus only where it does not print as
// zero; none, and nothing written, where scaledWhole has no answer.
inline char* fixedDigitsInto(char* out, double v, int places) {
  const std::optional<std::uint64_t> whole = scaledWhole(v, places, Halves::ToEven);
  if (!whole) return nullptr;
  if (*whole != 0 && std::signbit(v)) *out++ = '-';
  return putPointed(out, *whole, places);
}
