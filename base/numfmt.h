#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Number forms of the model and result files; full stop always, whatever the locale.

// "%D": decimal integer, no padding.
std::string fmtD(long long v);

// "%0.5E" (significant = 5) and "%0.6E" (significant = 6): d.dddd E±ddd, mantissa cut to
// `significant` digits with the last one carried up when the next digit is 5 or more; zero
// (also -0) is written unsigned. A non-finite value throws CalcError.
std::string fmtE(double v, int significant);

// The value readReal gives for the text fmtE(v, significant) prints, without the text: how the
// exchange in memory carries its numbers. None when that text would not read back (rounded up
// past the largest double). A non-finite v throws as fmtE does.
std::optional<double> roundE(double v, int significant);

// Readers of one field; `where` says where the field stands ("input.txt 第 3 行 第 2 项") and is
// quoted in the CalcError raised for an empty or malformed field.
// Integers: optional sign and decimal digits. Reals: optional sign, digits, optional fraction,
// optional exponent (E or e); no inf, nan or hexadecimal forms.
// A callable `where` is called only for a bad field, so hot readers build no message text.
using FieldPlace = std::function<std::string()>;
std::int32_t readInt(std::string_view s, const FieldPlace& where);
double readReal(std::string_view s, const FieldPlace& where);
inline std::int32_t readInt(std::string_view s, const std::string& where) {
  return readInt(s, FieldPlace([&where] { return where; }));
}
inline double readReal(std::string_view s, const std::string& where) {
  return readReal(s, FieldPlace([&where] { return where; }));
}

// GETSTR: fields 1..40 of a comma-separated line, each trimmed of characters with code <= 32
// at both ends; unused entries are empty and entry 0 is never touched. Two adjacent commas give
// an empty field. Returns the line's field count (commas + 1), which may exceed 40; the fields
// past 40 are dropped and the caller decides whether that is an error.
using Strs = std::array<std::string, 41>;
int GETSTR(std::string_view line, Strs& STRS);
