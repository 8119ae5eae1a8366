#include "base/numfmt.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/calc_error.h"

std::string fmtD(long long v) { return std::to_string(v); }

std::string fmtE(double v, int significant) {
  if (!std::isfinite(v)) throw CalcError("数值不是有限数，无法写入计算文件");
  std::string mant(static_cast<std::size_t>(significant), '0');
  int exp10 = 0;
  bool neg = false;
  if (v != 0.0) {
    neg = std::signbit(v);
    // 31 significant digits of the exact binary value (glibc prints exactly), enough to see
    // the digit after the cut.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.30e", std::fabs(v));
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
      if (*p >= '0' && *p <= '9') digits += *p;
    }
    exp10 = std::atoi(p + 1);
    mant = digits.substr(0, static_cast<std::size_t>(significant));
    if (digits[static_cast<std::size_t>(significant)] >= '5') {
      int i = significant - 1;
      while (i >= 0) {
        if (mant[static_cast<std::size_t>(i)] == '9') {
          mant[static_cast<std::size_t>(i)] = '0';
          --i;
        } else {
          ++mant[static_cast<std::size_t>(i)];
          break;
        }
      }
      if (i < 0) {
        mant.insert(mant.begin(), '1');
        mant.pop_back();
        ++exp10;
      }
    }
  }
  std::string out;
  if (neg) out += '-';
  out += mant[0];
  out += '.';
  out.append(mant, 1, std::string::npos);
  out += 'E';
  out += exp10 < 0 ? '-' : '+';
  std::string e = std::to_string(exp10 < 0 ? -exp10 : exp10);
  while (e.size() < 3)
    e.insert(e.begin(), '0');
  out += e;
  return out;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void badNumber(std::string_view s, const std::string& where, const char* kind) {
  if (s.empty()) throw CalcError(where + "：缺少" + kind);
  throw CalcError(where + "：\"" + std::string(s) + "\" 不是有效的" + kind);
}

} // namespace

std::int32_t readInt(std::string_view s, const std::string& where) {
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

double readReal(std::string_view s, const std::string& where) {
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
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  if (ec != std::errc() || ptr != body.data() + body.size() || !std::isfinite(v)) {
    throw CalcError(where + "：\"" + std::string(s) + "\" 超出实数范围");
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
