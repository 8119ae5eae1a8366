/*
 * Turns numbers and format strings into report text. textfV walks the format once, copies literal
 * runs, and takes arguments in order; its fixed-point placeholders go through appendFixedNumber,
 * as does fixedNumber. Digits are always produced with a point, and the locale's separator is put
 * in last. A format that does not match its arguments throws std::logic_error, while a number that
 * is not finite throws CalcError.
 */
#include "base/textfmt.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/calc_error.h"
#include "base/exact_decimal.h"
#include "base/float_chars.h"

// The decimal separator of the user's numeric locale, as printf would print it.
const char* localeDecimalSeparator() {
  // The text belongs to the C library and a later setlocale or localeconv call may change it, so
  // use it soon and don't store it.
  const char* sep = std::localeconv()->decimal_point;
  return sep != nullptr ? sep : ".";
}

void appendFixedNumber(std::string& out, double v, int decimals, const char* sep) {
  if (!std::isfinite(v)) throw CalcError("计算结果不是有限数值，无法输出");
  // Rounded as printf's "%.*f" rounds the exact binary value (exact halves to even), at a fraction
  // of its cost; a value that rounds to zero has no sign. The common numbers come from the exact
  // value in integers, the others from to_chars.
  char buf[512];
  const char* begin = buf;
  const char* end = nullptr;
  // A null result means this route did not take the value; it then goes to floatToChars, as do
  // other counts of decimals.
  if (decimals >= 0 && decimals <= 6) end = fixedDigitsInto(buf, v, decimals);
  if (end == nullptr) {
    end = floatToChars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr;
    // With one decimal, -0.04 comes out as -0.0 and loses its sign here, while -0.06 becomes -0.1
    // and keeps it.
    if (*begin == '-' && std::none_of(begin + 1, end, [](char c) { return c >= '1' && c <= '9'; })) ++begin;
  }
  // The decimal separator is the user's, as printf would print it.
  if (sep[0] == '.' && sep[1] == '\0') {
    out.append(begin, static_cast<std::size_t>(end - begin));
    return;
  }
  // With a comma, 3.14 is appended as 3, the comma, then 14. Zero decimals leave no point, so no
  // separator is written.
  const char* dot = std::find(begin, end, '.');
  out.append(begin, static_cast<std::size_t>(dot - begin));
  if (dot == end) return;
  out += sep;
  out.append(dot + 1, static_cast<std::size_t>(end - dot - 1));
}

std::string fixedNumber(double v, int decimals) {
  std::string s;
  appendFixedNumber(s, v, decimals, localeDecimalSeparator());
  return s;
}

std::string textfV(std::string_view format, std::span<const TextArg> args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  std::size_t next = 0;
  const char* sep = nullptr; // looked up once a line
  auto take = [&]() -> const TextArg& {
    if (next >= args.size()) throw std::logic_error("textf: too few arguments for " + std::string(format));
    return args[next++];
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      const std::size_t pct = std::min(format.find('%', i), format.size());
      out.append(format.data() + i, pct - i);
      // Stops one short because the loop adds one: in "ab%d" the run ends with i at 1, and the
      // next pass starts on the % at 2.
      i = pct - 1;
      continue;
    }
    if (i + 1 >= format.size()) throw std::logic_error("textf: lone % in " + std::string(format));
    char k = format[i + 1];
    if (k == '%') {
      out += '%';
      ++i;
    } else if (k == 'd') {
      const auto& a = take();
      if (!std::holds_alternative<std::int64_t>(a)) throw std::logic_error("textf: %d needs an integer");
      // The longest 64-bit integer takes 20 characters with its sign, so to_chars cannot run out
      // of room.
      char digits[24];
      out.append(digits, static_cast<std::size_t>(
                             std::to_chars(digits, digits + sizeof digits, std::get<std::int64_t>(a)).ptr - digits));
      ++i;
    } else if (k == 's' || k == 'S') {
      const auto& a = take();
      if (!std::holds_alternative<std::string_view>(a)) throw std::logic_error("textf: %s needs a text");
      out += std::get<std::string_view>(a);
      ++i;
    } else if (k == '0' && i + 2 < format.size() && format[i + 2] == '.') {
      // For "%0.2f" j starts at the 2, decimals becomes 2 and j stops on the f, where i is then
      // set. No digits at all means zero decimals.
      std::size_t j = i + 3;
      int decimals = 0;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9')
        decimals = decimals * 10 + (format[j++] - '0');
      if (j >= format.size() || (format[j] != 'f' && format[j] != 'F'))
        throw std::logic_error("textf: bad placeholder in " + std::string(format));
      const auto& a = take();
      double v;
      if (std::holds_alternative<double>(a)) {
        v = std::get<double>(a);
      } else if (std::holds_alternative<std::int64_t>(a)) {
        // Whole numbers are accepted here too, so 3 under %0.1f prints as 3.0; beyond 2^53 the
        // conversion may round.
        v = static_cast<double>(std::get<std::int64_t>(a));
      } else {
        throw std::logic_error("textf: %f needs a number");
      }
      if (sep == nullptr) sep = localeDecimalSeparator();
      appendFixedNumber(out, v, decimals, sep);
      i = j;
    } else {
      throw std::logic_error("textf: unknown placeholder in " + std::string(format));
    }
  }
  // Too few arguments are caught in take(); leftover ones show only once the whole format is read.
  if (next != args.size()) throw std::logic_error("textf: too many arguments for " + std::string(format));
  return out;
}
