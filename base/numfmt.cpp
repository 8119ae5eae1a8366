#include "base/numfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "base/calc_error.h"
#include "base/exact_decimal.h"
#include "base/float_chars.h"

std::string fmtD(long long v) { return std::to_string(v); }

std::string fmtE(double v, int significant) {
  if (!std::isfinite(v)) throw CalcError("数值不是有限数，无法写入计算文件");
  const auto n = static_cast<std::size_t>(significant);
  char mant[40] = {};
  std::fill(mant, mant + n, '0');
  int exp10 = 0;
  bool neg = false;
  if (v != 0.0) {
    neg = std::signbit(v);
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
      std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exp10);
    };
    // The exact value scaled to n digits in integers, the decimal exponent found from log10 and
    // corrected when that estimate is one off; the general conversion where that cannot work.
    std::optional<std::uint64_t> whole;
    if (n <= 17) {
      std::uint64_t low = 1;
      for (std::size_t i = 1; i < n; ++i)
        low *= 10;
      const std::uint64_t high = low * 10;
      int k = static_cast<int>(std::floor(std::log10(std::fabs(v))));
      for (int attempt = 0; attempt < 3; ++attempt) {
        whole = scaledWhole(v, static_cast<int>(n) - 1 - k, Halves::Up);
        if (!whole) break;
        if (*whole > high) {
          ++k;
        } else if (*whole < low) {
          --k;
        } else {
          if (*whole == high) { // 9.99995 → 10.000: one digit more in front
            *whole = low;
            ++k;
          }
          break;
        }
        whole.reset();
      }
      if (whole) exp10 = k;
    }
    if (whole) {
      std::fill(digits, digits + sizeof digits, '0');
      std::to_chars(digits, digits + sizeof digits, *whole);
    } else {
      convert(significant);
      if (digits[n] == '4' || digits[n] == '5') convert(30);
    }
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
        ++exp10;
      }
    }
  }
  char out[64];
  std::size_t len = 0;
  if (neg) out[len++] = '-';
  out[len++] = mant[0];
  out[len++] = '.';
  for (std::size_t i = 1; i < n; ++i)
    out[len++] = mant[i];
  out[len++] = 'E';
  out[len++] = exp10 < 0 ? '-' : '+';
  const int e = exp10 < 0 ? -exp10 : exp10;
  char ebuf[8];
  const char* eend = std::to_chars(ebuf, ebuf + sizeof ebuf, e).ptr;
  for (auto k = eend - ebuf; k < 3; ++k)
    out[len++] = '0';
  for (const char* q = ebuf; q != eend; ++q)
    out[len++] = *q;
  return std::string(out, len);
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
