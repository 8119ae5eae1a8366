#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/float_chars.h"

// The conversions every build shares, held to the native C++ library's digit for digit: random
// doubles over the whole range and over the range reports print, exact halves at the precision
// asked, and decimal texts on, just above and just below the halfway points between doubles.

namespace {

double fromBits(std::uint64_t b) {
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}
std::uint64_t bitsOf(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

struct Sampler {
  std::mt19937_64 rng{20260521};
  double anyFinite() {
    while (true) {
      const double d = fromBits(rng());
      if (std::isfinite(d)) return d;
    }
  }
  // Magnitudes a report or an exchange file holds, either sign.
  double engineering() {
    const double v = std::pow(10.0, std::uniform_real_distribution<double>(-7, 10)(rng));
    return rng() % 2 ? -v : v;
  }
  int upTo(int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n + 1)); }
};

std::string nativeText(double v, std::chars_format fmt, int precision) {
  char buf[1200];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, fmt, precision);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : "error";
}
std::string portableText(double v, std::chars_format fmt, int precision) {
  char buf[1200];
  const auto r = floatToChars(buf, buf + sizeof buf, v, fmt, precision);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : "error";
}

// Significant digits of the exact decimal form of v, which has at most `places` decimals.
int significantDigits(double v, int places) {
  int count = 0;
  bool started = false;
  for (char c : nativeText(v, std::chars_format::fixed, places)) {
    if (c >= '1' && c <= '9') started = true;
    if (started && c >= '0' && c <= '9') ++count;
  }
  return count;
}

} // namespace

TEST(FloatChars, PrintsTheDigitsOfTheNativeLibrary) {
  Sampler s;
  long compared = 0;
  auto same = [&](double v, std::chars_format fmt, int precision) {
    ++compared;
    const std::string want = nativeText(v, fmt, precision), got = portableText(v, fmt, precision);
    if (want != got) {
      ADD_FAILURE() << std::hexfloat << v << " " << (fmt == std::chars_format::fixed ? "fixed" : "scientific")
                    << " precision " << precision << ": " << got << ", native " << want;
      return false;
    }
    return true;
  };
  const auto fixed = std::chars_format::fixed, sci = std::chars_format::scientific;
  for (int i = 0; i < 100000; ++i) {
    const double v = s.anyFinite();
    if (!same(v, fixed, s.upTo(8)) || !same(v, sci, s.upTo(25))) return;
  }
  for (int i = 0; i < 300000; ++i) {
    const double v = s.engineering();
    if (!same(v, fixed, s.upTo(24)) || !same(v, sci, s.upTo(30))) return;
  }
  // Exact halves: q/2^(p+1) with q odd is a half at p decimals; q/2^j, with S significant
  // digits the last of which is a 5, is a half at S-2 digits after the first. Each also beside.
  for (int i = 0; i < 100000; ++i) {
    const int p = s.upTo(14);
    const double tie = std::ldexp(static_cast<double>((s.rng() >> 24) | 1), -(p + 1));
    for (double v : {tie, -tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)})
      if (!same(v, fixed, p)) return;
    const int j = 1 + s.upTo(30);
    const double half = std::ldexp(static_cast<double>((s.rng() >> (34 + s.upTo(20))) | 1), -j);
    const int digits = significantDigits(half, j);
    if (digits < 2) continue;
    for (double v : {half, -half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)})
      if (!same(v, sci, digits - 2)) return;
  }
  // The doubles nearest a decimal half ("1.005" at 2 places), and those a few ulps from them: the
  // exact value lies within an ulp of the half, where one rounded product can land on its wrong
  // side. Halves of every size up to 2^52 after scaling.
  for (int i = 0; i < 100000; ++i) {
    const int p = s.upTo(8);
    const std::string digits = std::to_string(s.rng() >> (12 + s.upTo(50))) + "5";
    const std::string text = p + 1 < static_cast<int>(digits.size())
                                 ? digits.substr(0, digits.size() - p - 1) + "." + digits.substr(digits.size() - p - 1)
                                 : "0." + std::string(static_cast<std::size_t>(p + 1) - digits.size(), '0') + digits;
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    const double toward = s.rng() % 2 ? 0.0 : 1e300;
    for (int step = s.upTo(3); step >= 0; --step, v = std::nextafter(v, toward))
      if (!same(v, fixed, p) || !same(-v, fixed, p)) return;
  }
  for (double v : {0.0, -0.0, 5e-324, -5e-324, DBL_MIN, DBL_MAX, -DBL_MAX, 0.5, 1.5, 2.5, 9.5, 99.95, 1e22, 1e23,
                   HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")}) {
    for (int p : {0, 1, 2, 3, 6, 17, 30})
      if (!same(v, fixed, p) || !same(v, sci, p)) return;
  }
  EXPECT_GE(compared, 1000000);
}

TEST(FloatChars, ShortBuffersAreRefusedAsTheNativeLibraryRefusesThem) {
  char buf[8], ref[8];
  for (const double v : {123456.0, 0.5, -1e300, 1e-300, HUGE_VAL}) {
    for (std::size_t size : {0, 3, 5, 8}) {
      for (auto fmt : {std::chars_format::fixed, std::chars_format::scientific}) {
        const auto want = std::to_chars(ref, ref + size, v, fmt, 3);
        const auto got = floatToChars(buf, buf + size, v, fmt, 3);
        EXPECT_EQ(got.ec, want.ec) << v << " in " << size;
        EXPECT_EQ(got.ptr - buf, want.ptr - ref) << v << " in " << size;
        if (got.ec == std::errc()) {
          EXPECT_EQ(std::string(buf, got.ptr), std::string(ref, want.ptr));
        }
      }
    }
  }
}

TEST(FloatChars, ReadsWhatTheNativeLibraryReads) {
  Sampler s;
  long compared = 0;
  auto same = [&](const std::string& text) {
    ++compared;
    double want = 12345.0, got = 12345.0;
    const auto w = std::from_chars(text.data(), text.data() + text.size(), want);
    const auto g = floatFromChars(text.data(), text.data() + text.size(), got);
    if (w.ec != g.ec || w.ptr != g.ptr || bitsOf(want) != bitsOf(got)) {
      ADD_FAILURE() << "\"" << text << "\": " << std::hexfloat << got << " ec " << static_cast<int>(g.ec) << " after "
                    << g.ptr - text.data() << ", native " << want << " ec " << static_cast<int>(w.ec) << " after "
                    << w.ptr - text.data();
      return false;
    }
    return true;
  };
  // Every double back from its shortest and its 17-digit form.
  for (int i = 0; i < 200000; ++i) {
    const double v = i % 2 ? s.anyFinite() : s.engineering();
    char buf[64];
    if (!same(std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr))) return;
    if (!same(std::string(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 16).ptr))) return;
  }
  // Random digits, point and exponent, as typed into an edit or written by hand.
  for (int i = 0; i < 350000; ++i) {
    std::string t;
    if (s.upTo(3) == 0) t += '-';
    const int before = s.upTo(s.upTo(4) == 0 ? 30 : 6), after = s.upTo(s.upTo(4) == 0 ? 30 : 6);
    for (int k = 0; k < before; ++k)
      t += static_cast<char>('0' + s.upTo(9));
    if (s.upTo(2) != 0) t += '.';
    for (int k = 0; k < after; ++k)
      t += static_cast<char>('0' + s.upTo(9));
    if (s.upTo(2) == 0) {
      t += s.upTo(1) ? 'e' : 'E';
      const int sign = s.upTo(2);
      if (sign == 1) t += '-';
      if (sign == 2) t += '+';
      t += std::to_string(s.upTo(s.upTo(3) == 0 ? 400 : 30));
    }
    if (!same(t)) return;
  }
  // The exact halfway point between a double and the next, then a digit more above it, and the
  // point cut short below it: the ties and near-ties of rounding. Long double holds the point.
  if (LDBL_MANT_DIG >= 54) {
    for (int i = 0; i < 100000; ++i) {
      double v = i % 10 == 0 ? std::fabs(s.anyFinite()) : std::fabs(s.engineering());
      if (v >= DBL_MAX) v = 1.0;
      const long double mid = (static_cast<long double>(v) + std::nextafter(v, HUGE_VAL)) / 2;
      char buf[1000];
      std::string t(buf, std::to_chars(buf, buf + sizeof buf, mid, std::chars_format::scientific, 800).ptr);
      const std::size_t e = t.find('e');
      std::string digits = t.substr(0, e), exponent = t.substr(e);
      while (digits.back() == '0')
        digits.pop_back();
      if (!same(digits + exponent) || !same(digits + "1" + exponent)) return;
      if (digits.size() > 3 && !same(digits.substr(0, digits.size() - 1) + exponent)) return;
      // The point to 18 and 19 digits, a hair above or below it: what integer scaling must settle.
      for (int precision : {17, 18})
        if (!same(std::string(buf,
                              std::to_chars(buf, buf + sizeof buf, mid, std::chars_format::scientific, precision).ptr)))
          return;
    }
  }
  // Words, signs, stray characters and edges of the range.
  for (const char* t : {"inf",
                        "-INF",
                        "Infinity",
                        "infinit",
                        "nan",
                        "-NaN",
                        "nan(12_ab)",
                        "nan(",
                        "nan()x",
                        "in",
                        "n",
                        "",
                        "-",
                        "+1",
                        ".",
                        "-.",
                        ".e5",
                        "1e",
                        "1e+",
                        "1e-x",
                        "5.",
                        ".5",
                        "0x1p3",
                        " 1",
                        "1e400",
                        "1e-400",
                        "2.4703282292062327e-324",
                        "2.4703282292062328e-324",
                        "4.9406564584124654e-324",
                        "1.7976931348623157e308",
                        "1.7976931348623158e308",
                        "1.7976931348623159e308",
                        "2.2250738585072011e-308",
                        "2.2250738585072012e-308",
                        "0e999999999999",
                        "1e-999999999999",
                        "000000000000000000000000000000001",
                        "9007199254740993",
                        "9007199254740993.0000000001"})
    if (!same(t)) return;
  static const char alphabet[] = "0123456789.eE+-infatyINFATY()_x ";
  for (int i = 0; i < 200000; ++i) {
    std::string t;
    for (int k = s.upTo(12); k > 0; --k)
      t += alphabet[s.upTo(static_cast<int>(sizeof alphabet) - 2)];
    if (!same(t)) return;
  }
  EXPECT_GE(compared, 1000000);
}
