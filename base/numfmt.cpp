#include "base/numfmt.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "base/calc_error.h"
#include "base/exact_decimal.h"
#include "base/float_chars.h"
#include "base/scaled_decimal.h"

std::string fmtD(long long v) { return std::to_string(v); }

namespace {

// fmtE's number: sign, the `significant` digits as one integer (zero for zero) and the decimal
// exponent of the first.
struct EDigits {
  bool neg = false;
  std::uint64_t whole = 0;
  int exp10 = 0;
};

// round(|v| × 10^p) of the exact binary value, halves up; none when the integers would not
// hold it. Powers of five and shifts: 10^p = 5^p · 2^p, so only a scale down divides.
std::optional<std::uint64_t> scaledHalfUp(double v, int p) {
  int e2 = 0;
  const double fraction = std::frexp(std::fabs(v), &e2);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53)); // |v| = m · 2^(e2 - 53)
  const int e = e2 - 53;
  ExactU128 q = 0;
  if (p >= 0) {
    if (p > 31) return std::nullopt; // 5^31 < 2^72: m · 5^p < 2^125
    ExactU128 five = 1;
    for (int i = 0; i < p; ++i)
      five *= 5;
    const ExactU128 num = five * m;
    const int shift = e + p;
    if (shift >= 0) {
      if (shift > 2 || (num >> (125 - shift)) != 0) return std::nullopt;
      q = num << shift;
    } else if (shift <= -127) {
      q = 0;
    } else {
      q = (num >> -shift) + ((num >> (-shift - 1)) & 1); // the bit below the cut is the half
    }
  } else {
    if (p < -27) return std::nullopt; // 5^27 < 2^63
    std::uint64_t five = 1;
    for (int i = 0; i < -p; ++i)
      five *= 5;
    const int shift = e + p; // |v| · 10^p = m · 2^shift / 5^-p
    ExactU128 num = m;
    ExactU128 den = five;
    if (shift >= 0) {
      if (shift > 70) return std::nullopt;
      num <<= shift;
    } else {
      if (-shift > 64) return 0; // below a half
      den <<= -shift;
    }
    q = num / den;
    if (2 * (num % den) >= den) ++q;
  }
  if (q > UINT64_MAX) return std::nullopt;
  return static_cast<std::uint64_t>(q);
}

// round(|v| × 10^p), halves up, from one correctly rounded double operation: the exact value
// lies within half a unit in the last place of the result, so the result's fraction settles the
// rounding unless it is that close to a half. None then, and outside the exact powers of ten.
std::optional<std::uint64_t> scaledHalfUpInDouble(double v, int p) {
  if (p > 22 || p < -22) return std::nullopt;
  const double a = std::fabs(v);
  const double y = p >= 0 ? a * kExactTens[p] : a / kExactTens[-p];
  if (!(y < 0x1p50)) return std::nullopt;
  const auto whole = static_cast<std::uint64_t>(y);
  const double fraction = y - static_cast<double>(whole); // exact, as is fraction - 0.5
  if (std::fabs(fraction - 0.5) <= y * 0x1p-51) return std::nullopt;
  return whole + (fraction > 0.5 ? 1 : 0);
}

EDigits eDigits(double v, int significant) {
  if (!std::isfinite(v)) throw CalcError("数值不是有限数，无法写入计算文件");
  const auto n = static_cast<std::size_t>(significant);
  EDigits r;
  if (v == 0.0) return r;
  r.neg = std::signbit(v);
  // The exact value scaled to n digits in integers, the decimal exponent estimated from the
  // binary one and corrected when that estimate is one off; the general conversion where that
  // cannot work.
  if (n <= 17 && n >= 1) {
    static constexpr std::uint64_t kTens[] = {1,
                                              10,
                                              100,
                                              1000,
                                              10000,
                                              100000,
                                              1000000,
                                              10000000,
                                              100000000,
                                              1000000000,
                                              10000000000,
                                              100000000000,
                                              1000000000000,
                                              10000000000000,
                                              100000000000000,
                                              1000000000000000,
                                              10000000000000000,
                                              100000000000000000};
    const std::uint64_t low = kTens[n - 1];
    const std::uint64_t high = kTens[n];
    // 2^(e2-1) <= |v| < 2^e2; floor(x log10 2) = (x · 78913) >> 18 for |x| < 1300.
    const BinaryParts parts = binaryParts(v);
    const int e2 = parts.exponent + static_cast<int>(std::bit_width(parts.mantissa));
    int k = ((e2 - 1) * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const int p = static_cast<int>(n) - 1 - k;
      std::optional<std::uint64_t> whole = scaledHalfUpInDouble(v, p);
      if (!whole) whole = scaledHalfUpOf(v, p);
      if (!whole) whole = scaledHalfUp(v, p);
      if (!whole) break;
      if (*whole > high) {
        ++k;
      } else if (*whole < low) {
        --k;
      } else {
        // 9.99995 → 10.000: one digit more in front
        r.whole = *whole == high ? low : *whole;
        r.exp10 = *whole == high ? k + 1 : k;
        return r;
      }
    }
  }
  // The digit after the cut decides, rounded half up. One digit more than kept, correctly
  // rounded by to_chars, settles it unless that digit is 4 or 5 (the exact value may then lie
  // on either side of the half); only then are 31 digits of the exact value read.
  char buf[64];
  char digits[40] = {};
  auto convert = [&](int precision) {
    const char* end = floatToChars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, precision).ptr;
    std::fill(digits, digits + sizeof digits, '0');
    std::size_t count = 0;
    const char* p = buf;
    for (; p != end && *p != 'e'; ++p) {
      if (*p >= '0' && *p <= '9' && count < sizeof digits) digits[count++] = *p;
    }
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, r.exp10);
  };
  convert(significant);
  if (digits[n] == '4' || digits[n] == '5') convert(30);
  char mant[40] = {};
  std::copy(digits, digits + n, mant);
  if (digits[n] >= '5') {
    std::size_t i = n;
    while (i > 0 && mant[i - 1] == '9')
      mant[--i] = '0';
    if (i > 0) {
      ++mant[i - 1];
    } else {
      // 9.9999|5 → 10.000: one digit more in front, one less behind.
      std::copy_backward(mant, mant + n - 1, mant + n);
      mant[0] = '1';
      ++r.exp10;
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    r.whole = r.whole * 10 + static_cast<std::uint64_t>(mant[i] - '0');
  return r;
}

// The text of fmtE into out (64 characters are enough); returns its length.
std::size_t printE(const EDigits& d, int significant, char* out) {
  const auto n = static_cast<std::size_t>(significant);
  char mant[40] = {};
  std::fill(mant, mant + n, '0');
  if (d.whole != 0) std::to_chars(mant, mant + n, d.whole);
  std::size_t len = 0;
  if (d.neg) out[len++] = '-';
  out[len++] = mant[0];
  out[len++] = '.';
  for (std::size_t i = 1; i < n; ++i)
    out[len++] = mant[i];
  out[len++] = 'E';
  out[len++] = d.exp10 < 0 ? '-' : '+';
  const int e = d.exp10 < 0 ? -d.exp10 : d.exp10;
  char ebuf[8];
  const char* eend = std::to_chars(ebuf, ebuf + sizeof ebuf, e).ptr;
  for (auto k = eend - ebuf; k < 3; ++k)
    out[len++] = '0';
  for (const char* q = ebuf; q != eend; ++q)
    out[len++] = *q;
  return len;
}

} // namespace

std::string fmtE(double v, int significant) {
  char out[64];
  return std::string(out, printE(eDigits(v, significant), significant, out));
}

namespace {

// roundE from two or three correctly rounded double operations, for the numbers of every wall:
// |v| scaled by an exact power of ten to n digits before the point, rounded half up, scaled
// back. Rounding is monotonic and 10^n and n + 1/2 below 2^52 are doubles, so the scaled value
// compares with them as the exact value does, unless it lands on a half, which is left to the
// exact way (none). The text reads back by one correctly rounded operation on the same number.
std::optional<double> roundEInDouble(double v, int significant) {
  if (significant < 1 || significant > 15) return std::nullopt;
  const double a = std::fabs(v);
  const auto biased = static_cast<int>((doubleBits(a) >> 52) & 0x7ff);
  if (biased == 0 || biased == 0x7ff) return std::nullopt;
  // 2^b <= a < 2^(b+1): the decimal exponent of a is k or k + 1 (floor(b log10 2) = (b · 78913) >> 18).
  const int k = ((biased - 1023) * 78913) >> 18;
  int p = significant - 1 - k;
  auto scaled = [&](int q) { return q >= 0 ? a * kExactTens[q] : a / kExactTens[-q]; };
  if (p - 1 < -22 || p > 22) return std::nullopt;
  const double high = kExactTens[significant];
  double y = scaled(p);
  if (y >= high) y = scaled(--p);
  const double whole = std::floor(y);
  const double fraction = y - whole;
  if (fraction == 0.5) return std::nullopt;
  double w = fraction > 0.5 ? whole + 1 : whole;
  if (w == high) { // 9.9999|5 → 10.000: one digit more in front
    w = kExactTens[significant - 1];
    if (--p < -22) return std::nullopt;
  }
  const double x = p >= 0 ? w / kExactTens[p] : w * kExactTens[-p];
  return std::signbit(v) ? -x : x;
}

// roundE from the exact digits: what the double operations leave undecided (zero, halves, the
// ends of the range). Out of line, so that the common way keeps a small frame.
[[gnu::noinline]] std::optional<double> roundEFromDigits(double v, int significant) {
  const EDigits d = eDigits(v, significant);
  if (d.whole == 0) return 0.0; // the text reads back unsigned
  // whole × 10^e with both factors exact doubles is one correctly rounded operation, as the
  // reader's conversion of the text is; other exponents are scaled in integers, and only what
  // those leave undecided goes through the text.
  const int e = d.exp10 - (significant - 1);
  if (d.whole < (std::uint64_t{1} << 53) && e >= -22 && e <= 22) {
    const auto w = static_cast<double>(d.whole);
    const double x = e >= 0 ? w * kExactTens[e] : w / kExactTens[-e];
    return d.neg ? -x : x;
  }
  if (const std::optional<double> x = scaledDecimalToDouble(d.whole, e)) return d.neg ? -*x : *x;
  char text[64];
  const std::size_t len = printE(d, significant, text);
  double x = 0;
  const char* first = text + (d.neg ? 1 : 0);
  const auto [ptr, ec] = floatFromChars(first, text + len, x);
  if (ec != std::errc() || ptr != text + len || !std::isfinite(x)) return std::nullopt;
  return d.neg ? -x : x;
}

} // namespace

std::optional<double> roundE(double v, int significant) {
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD == 0
  if (const std::optional<double> x = roundEInDouble(v, significant)) return x;
#endif
  return roundEFromDigits(v, significant);
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void badNumber(std::string_view s, const FieldPlace& where, const char* kind) {
  if (s.empty()) throw CalcError(where() + "：缺少" + kind);
  throw CalcError(where() + "：\"" + std::string(s) + "\" 不是有效的" + kind);
}

} // namespace

std::int32_t readInt(std::string_view s, const FieldPlace& where) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  const std::size_t first = i;
  while (i < s.size() && isDigit(s[i]))
    ++i;
  if (i == first || i != s.size()) badNumber(s, where, "整数");
  std::string_view body = s[0] == '+' ? s.substr(1) : s;
  std::int32_t v = 0;
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  if (ec != std::errc() || ptr != body.data() + body.size()) badNumber(s, where, "整数");
  return v;
}

double readReal(std::string_view s, const FieldPlace& where) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i]))
    ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i]))
      ++i, ++digits;
  }
  if (digits == 0) badNumber(s, where, "实数");
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    const std::size_t e0 = i;
    while (i < s.size() && isDigit(s[i]))
      ++i;
    if (i == e0) badNumber(s, where, "实数");
  }
  if (i != s.size()) badNumber(s, where, "实数");
  std::string_view body = s[0] == '+' ? s.substr(1) : s;
  double v = 0;
  auto [ptr, ec] = floatFromChars(body.data(), body.data() + body.size(), v);
  if (ec != std::errc() || ptr != body.data() + body.size() || !std::isfinite(v)) {
    throw CalcError(where() + "：\"" + std::string(s) + "\" 超出实数范围");
  }
  return v;
}

int GETSTR(std::string_view line, Strs& STRS) {
  for (std::size_t k = 1; k < STRS.size(); ++k)
    STRS[k].clear();
  int count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    std::string_view field =
        line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    ++count;
    while (!field.empty() && static_cast<unsigned char>(field.front()) <= 32)
      field.remove_prefix(1);
    while (!field.empty() && static_cast<unsigned char>(field.back()) <= 32)
      field.remove_suffix(1);
    if (count <= 40) STRS[static_cast<std::size_t>(count)] = std::string(field);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return count;
}
