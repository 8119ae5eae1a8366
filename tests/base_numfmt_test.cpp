#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/calc_error.h"
#include "base/numfmt.h"
#include "base/textfmt.h"

TEST(ExchangeNumbers, ScientificFormsHaveThreeDigitExponentsAndRoundHalfUp) {
  struct Row {
    double v;
    int sig;
    const char* want;
  } rows[] = {
      {30000, 5, "3.0000E+004"},      {-7.8, 5, "-7.8000E+000"},    {0.5, 5, "5.0000E-001"},
      {2250000000, 5, "2.2500E+009"}, {0.0, 5, "0.0000E+000"},      {-0.0, 5, "0.0000E+000"},
      {22.5, 6, "2.25000E+001"},      {-22.5, 6, "-2.25000E+001"},  {3572916666.67, 5, "3.5729E+009"},
      {99999.5, 5, "1.0000E+005"},    {1.23455, 5, "1.2346E+000"},  {1e-120, 5, "1.0000E-120"},
      {28.875, 5, "2.8875E+001"},     {124.5225, 5, "1.2452E+002"},
  };
  for (const auto& r : rows)
    EXPECT_EQ(fmtE(r.v, r.sig), r.want) << r.v;
  EXPECT_THROW(fmtE(std::numeric_limits<double>::infinity(), 5), CalcError);
}

namespace {

// fmtE's text from printf's exact digits, rounded half up by hand.
std::string exactE(double v, int sig) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.40e", std::fabs(v));
  std::string digits;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  int exp10 = std::atoi(p + 1);
  std::string mant = digits.substr(0, static_cast<std::size_t>(sig));
  if (digits[static_cast<std::size_t>(sig)] >= '5') {
    int i = sig - 1;
    while (i >= 0 && mant[static_cast<std::size_t>(i)] == '9')
      mant[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++mant[static_cast<std::size_t>(i)];
    } else {
      mant = "1" + mant.substr(0, mant.size() - 1);
      ++exp10;
    }
  }
  if (v == 0) {
    mant.assign(static_cast<std::size_t>(sig), '0');
    exp10 = 0;
  }
  char out[64];
  std::snprintf(out, sizeof out, "%s%c.%sE%c%03d", std::signbit(v) && v != 0 ? "-" : "", mant[0],
                mant.substr(1).c_str(), exp10 < 0 ? '-' : '+', std::abs(exp10));
  return std::string(out);
}

} // namespace

// Against printf's exact digits rounded half up by hand: random doubles over the whole range,
// and values on and beside the halves (k + 0.5 scaled by powers of two and ten).
TEST(ExchangeNumbers, ScientificFormsMatchTheExactDigitsRoundedHalfUp) {
  auto reference = exactE;
  std::mt19937_64 rng(20261215);
  std::vector<double> values;
  for (int i = 0; i < 200000; ++i) {
    double v;
    std::uint64_t bits = rng();
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  std::uniform_real_distribution<double> mag(-3, 6);
  for (int i = 0; i < 200000; ++i)
    values.push_back(std::pow(10.0, mag(rng)) * (i % 2 ? 1 : -1));
  for (long k = 0; k < 200000; k += 7)
    for (double scale : {1.0, 0.5, 0.25, 0.125, 10.0, 100.0, 0.1, 1e-3}) {
      const double tie = (static_cast<double>(k) + 0.5) * scale;
      values.insert(values.end(), {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)});
    }
  for (double v : values)
    for (int sig : {5, 6})
      ASSERT_EQ(fmtE(v, sig), reference(v, sig)) << std::hexfloat << v;
}

// The numbers the exchange carries in memory are its texts read back, bit for bit, with no
// text between: over a million doubles of every magnitude, the wall's own ranges, and for each
// form its exact halves (n + 1 digits ending in 5, as decimals that binary holds exactly) with
// their neighbours, where the rounding is decided. Texts made again from the numbers are the
// texts; a text that reads back past the largest double is none.
TEST(ExchangeNumbers, InMemoryNumbersAreTheirTextsReadBack) {
  std::mt19937_64 rng(20261218);
  std::vector<double> values{0.0,
                             -0.0,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min(),
                             1.79769e308,
                             1.7976e308,
                             1.79765e308,
                             1.797693e308};
  for (int i = 0; i < 50000; ++i) {
    double v;
    std::uint64_t bits = rng();
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  std::uniform_real_distribution<double> anyMag(-30, 30), wallMag(-16, 12), unit(0, 1), farMag(-322, 308);
  for (int i = 0; i < 300000; ++i)
    values.push_back(std::pow(10.0, anyMag(rng)) * (i % 2 ? 1 : -1));
  // Round-off end forces and the ends of the range, where the powers of ten no longer fit in
  // 128 bits.
  for (int i = 0; i < 200000; ++i)
    values.push_back(std::pow(10.0, farMag(rng)) * (i % 2 ? 1 : -1));
  for (int i = 0; i < 300000; ++i)
    values.push_back(std::pow(10.0, wallMag(rng)) * (i % 2 ? 1 : -1));
  // Products and quotients as the wall makes them: fractions of a storey, T³/12 strips.
  for (int i = 0; i < 100000; ++i) {
    const double t = std::floor(unit(rng) * 2000) + 100;
    values.push_back(t * t * t * (1000.0 / 12.0));
    values.push_back(std::floor(unit(rng) * 20000) / std::floor(unit(rng) * 8000 + 500));
  }
  std::vector<double> halves;
  for (int sig : {5, 6}) {
    const auto low = static_cast<std::int64_t>(std::pow(10.0, sig)); // n + 1 digits: [10^n, 10^(n+1))
    for (int j = -(sig + 3); j <= 12; ++j) {
      std::int64_t five = 1;
      for (int i = 0; i < std::max(1, -j); ++i)
        five *= 5;
      // w = five · odd ends in 5; w · 10^j = odd · 2^j when j < 0
      const std::int64_t odds = (10 * low / five - low / five) / 2;
      if (odds < 1) continue;
      std::uniform_int_distribution<std::int64_t> pickOdd(0, odds - 1);
      for (int i = 0; i < 2000; ++i) {
        std::int64_t odd = (low + five - 1) / five + 2 * pickOdd(rng);
        if (odd % 2 == 0) ++odd;
        const std::int64_t w = odd * five;
        if (w < low || w >= 10 * low || w % 10 != 5) continue;
        const double tie = j < 0 ? std::ldexp(static_cast<double>(odd), j) : static_cast<double>(w) * std::pow(10.0, j);
        for (double h : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)})
          halves.insert(halves.end(), {h, -h});
      }
    }
  }
  ASSERT_GT(halves.size(), 300000u);
  for (double v : halves)
    for (int sig : {5, 6})
      ASSERT_EQ(fmtE(v, sig), exactE(v, sig)) << std::hexfloat << v;
  values.insert(values.end(), halves.begin(), halves.end());
  ASSERT_GE(values.size(), 1000000u);

  for (double v : values) {
    for (int sig : {5, 6}) {
      const std::string text = fmtE(v, sig);
      const std::optional<double> got = roundE(v, sig);
      double want = 0;
      try {
        want = readReal(text, "x");
      } catch (const CalcError&) {
        ASSERT_FALSE(got) << text;
        continue;
      }
      ASSERT_TRUE(got) << text;
      ASSERT_EQ(std::memcmp(&*got, &want, sizeof want), 0) << text << " " << std::hexfloat << v << " " << *got;
      // The reader shares the integer scaling with roundE: the native library's reading as well.
      double native = 0;
      std::from_chars(text.data(), text.data() + text.size(), native);
      ASSERT_EQ(std::memcmp(&native, &want, sizeof want), 0) << text;
      ASSERT_EQ(fmtE(*got, sig), text) << std::hexfloat << v;
    }
  }
  EXPECT_THROW(roundE(std::numeric_limits<double>::quiet_NaN(), 6), CalcError);
  EXPECT_FALSE(roundE(1.79769e308, 5));

  // The whole-number and fixed forms read back exactly.
  std::uniform_int_distribution<std::int32_t> anyInt(std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max());
  for (int i = 0; i < 100000; ++i) {
    const std::int32_t k = anyInt(rng);
    ASSERT_EQ(readInt(fmtD(k), "x"), k);
  }
  EXPECT_EQ(readReal("270.00", "x"), 270.0);
}

TEST(ExchangeNumbers, FullStopUnderACommaLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") &&
      !std::setlocale(LC_NUMERIC, "German_Germany.1252")) {
    GTEST_SKIP() << "no comma locale installed";
  }
  EXPECT_EQ(fmtE(-7.8, 5), "-7.8000E+000");
  EXPECT_DOUBLE_EQ(readReal("2.5E-1", "x"), 0.25);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ExchangeNumbers, ReadersRejectWhatIsNotANumberAndNameTheField) {
  EXPECT_EQ(readInt("-12", "f"), -12);
  EXPECT_EQ(readInt("+7", "f"), 7);
  EXPECT_DOUBLE_EQ(readReal("3.5729E+009", "f"), 3572900000.0);
  EXPECT_DOUBLE_EQ(readReal("-.5", "f"), -0.5);
  for (const char* bad : {"", "90.0", "1e3", "abc", "0x10", "12a"}) {
    try {
      readInt(bad, "input.txt 第 6 行 第 4 项");
      ADD_FAILURE() << bad;
    } catch (const CalcError& e) {
      EXPECT_NE(std::string(e.what()).find("第 6 行 第 4 项"), std::string::npos);
    }
  }
  for (const char* bad : {"", "inf", "nan", "0x1p3", "1e", "1.2.3", ".", "1e999"}) {
    EXPECT_THROW(readReal(bad, "f"), CalcError) << bad;
  }
}

TEST(Getstr, SplitsTrimsAndCountsFields) {
  Strs s;
  EXPECT_EQ(GETSTR("NNODE,3,", s), 3);
  EXPECT_EQ(s[1], "NNODE");
  EXPECT_EQ(s[2], "3");
  EXPECT_EQ(s[3], "");
  EXPECT_EQ(GETSTR(" 1 , 2 ", s), 2);
  EXPECT_EQ(s[1], "1");
  EXPECT_EQ(s[2], "2");
  EXPECT_EQ(s[3], "");
  EXPECT_EQ(GETSTR("", s), 1);
  EXPECT_EQ(GETSTR("0.00000E+000,4.50000E+001,2.25000E+001,0.00000E+000,4.50000E+001,-2.25000E+001,", s), 7);
  EXPECT_EQ(s[3], "2.25000E+001");
  EXPECT_EQ(s[6], "-2.25000E+001");
  EXPECT_EQ(s[7], "");
  EXPECT_EQ(GETSTR("a,,b", s), 3);
  EXPECT_EQ(s[2], "");
  std::string many;
  for (int i = 0; i < 45; ++i)
    many += "1,";
  EXPECT_EQ(GETSTR(many, s), 46);
}

// Against printf's exact rounding (halves to even on the exact binary value): random doubles,
// plain decimals and the halves between them, at every number of places the report uses.
TEST(ReportNumbers, FixedPointMatchesPrintf) {
  std::mt19937_64 rng(151226);
  std::vector<double> values{0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.0625, 1e9, -1e9, 999999999.5, 5e-324};
  std::uniform_real_distribution<double> mag(-8, 10);
  for (int i = 0; i < 200000; ++i) {
    const double v = std::pow(10.0, mag(rng)) * (i % 2 ? 1 : -1);
    values.push_back(v);
    values.push_back(std::round(v * 1000) / 1000);       // a plain decimal of three places
    values.push_back((std::floor(v * 100) + 0.5) / 100); // near a half of two places
  }
  for (int i = 0; i < 100000; ++i) {
    double v;
    std::uint64_t bits = rng();
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v) && std::fabs(v) < 1e30) values.push_back(v);
  }
  char want[512];
  for (double v : values)
    for (int d = 0; d <= 6; ++d) {
      std::snprintf(want, sizeof want, "%.*f", d, v);
      std::string w = want;
      if (w[0] == '-' && w.find_first_of("123456789") == std::string::npos) w.erase(0, 1);
      ASSERT_EQ(fixedNumber(v, d), w) << std::hexfloat << v << " " << d;
    }
}

TEST(ReportNumbers, FixedPointWithoutNegativeZero) {
  EXPECT_EQ(fixedNumber(-1e-14, 1), "0.0");
  EXPECT_EQ(fixedNumber(-0.04, 1), "0.0");
  EXPECT_EQ(fixedNumber(-0.05001, 1), "-0.1");
  EXPECT_EQ(fixedNumber(0.125, 2), "0.12"); // exact binary half: to even
  EXPECT_EQ(fixedNumber(2.5, 0), "2");
  EXPECT_EQ(textf("配筋系数 = %0.2f, ps = %0.2f%%, 配筋 d%d@%d (As = %d mm2)", 1.0, 0.2, 12, 150, 754),
            "配筋系数 = 1.00, ps = 0.20%, 配筋 d12@150 (As = 754 mm2)");
  EXPECT_EQ(textf("最底层约束条件 = %S", std::string("刚接")), "最底层约束条件 = 刚接");
  EXPECT_THROW(fixedNumber(std::numeric_limits<double>::quiet_NaN(), 1), CalcError);
}
