#include "base/textfmt.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/calc_error.h"

std::string fixedNumber(double v, int decimals) {
  if (!std::isfinite(v)) throw CalcError("计算结果不是有限数值，无法输出");
  // to_chars rounds the exact binary value as printf's "%.*f" does (exact halves to even), at a
  // fraction of its cost; the decimal separator is the user's, as printf would print it.
  char buf[512];
  const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr;
  std::string s(buf, end);
  if (const std::size_t dot = s.find('.'); dot != std::string::npos) {
    const char* sep = std::localeconv()->decimal_point;
    if (sep != nullptr && std::strcmp(sep, ".") != 0) s.replace(dot, 1, sep);
  }
  if (!s.empty() && s[0] == '-') {
    bool allZero = true;
    for (char c : s.substr(1)) {
      if (c >= '1' && c <= '9') {
        allZero = false;
        break;
      }
    }
    if (allZero) s.erase(0, 1);
  }
  return s;
}

std::string textfV(std::string_view format, const std::vector<TextArg>& args) {
  std::string out;
  std::size_t next = 0;
  auto take = [&]() -> const TextArg& {
    if (next >= args.size()) throw std::logic_error("textf: too few arguments for " + std::string(format));
    return args[next++];
  };
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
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
      out += std::to_string(std::get<std::int64_t>(a));
      ++i;
    } else if (k == 's' || k == 'S') {
      const auto& a = take();
      if (!std::holds_alternative<std::string_view>(a)) throw std::logic_error("textf: %s needs a text");
      out += std::get<std::string_view>(a);
      ++i;
    } else if (k == '0' && i + 2 < format.size() && format[i + 2] == '.') {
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
        v = static_cast<double>(std::get<std::int64_t>(a));
      } else {
        throw std::logic_error("textf: %f needs a number");
      }
      out += fixedNumber(v, decimals);
      i = j;
    } else {
      throw std::logic_error("textf: unknown placeholder in " + std::string(format));
    }
  }
  if (next != args.size()) throw std::logic_error("textf: too many arguments for " + std::string(format));
  return out;
}
