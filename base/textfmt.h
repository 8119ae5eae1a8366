#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Report and diagram numbers: fixed point with `decimals` places, in the decimal separator of the
// C library's current numeric locale (the window sets it from the user's settings). Rounding is
// that of the exact binary value, exact halves to even. A value that prints as zero prints
// without a minus sign, so "-0.0" never appears.
std::string fixedNumber(double v, int decimals);
// fixedNumber appended to `out`, with `separator` for the decimal point; for writers of many
// numbers, which look the locale's separator up once.
void appendFixedNumber(std::string& out, double v, int decimals, const char* separator);
// The decimal separator fixedNumber uses now.
const char* localeDecimalSeparator();

using TextArg = std::variant<std::int64_t, double, std::string_view>;

// printf-like formatting for the report's own line formats. Understands %d, %s, %S, %0.Nf,
// %0.NF and %%; an argument of the wrong kind for its placeholder is a programming error and
// throws std::logic_error.
std::string textfV(std::string_view format, std::span<const TextArg> args);

template <class V> TextArg textArg(const V& v) {
  if constexpr (std::is_floating_point_v<V>) {
    return static_cast<double>(v);
  } else if constexpr (std::is_integral_v<V>) {
    return static_cast<std::int64_t>(v);
  } else {
    return std::string_view(v);
  }
}

template <class... A> std::string textf(std::string_view format, const A&... a) {
  // On the stack: the report formats hundreds of lines a calculation.
  const std::array<TextArg, sizeof...(A)> args{textArg(a)...};
  return textfV(format, args);
}

// Where a stage writes its report lines. A caller that shows only the figures (a batch summary)
// passes none: the lines are then neither formatted nor kept, and everything else the stage does
// (designing, checking, throwing) is the same.
class ReportLines {
public:
  ReportLines() = default;
  ReportLines(std::vector<std::string>& lines) : lines_(&lines) {} // NOLINT: a vector is a sink

  bool on() const { return lines_ != nullptr; }
  void clear() {
    if (lines_ != nullptr) lines_->clear();
  }
  void put(std::string line) {
    if (lines_ != nullptr) lines_->push_back(std::move(line));
  }
  // A literal line becomes a string only when it is kept.
  void put(const char* line) {
    if (lines_ != nullptr) lines_->emplace_back(line);
  }
  template <class... A> void putf(std::string_view format, const A&... a) {
    if (lines_ != nullptr) lines_->push_back(textf(format, a...));
  }

private:
  std::vector<std::string>* lines_ = nullptr;
};
