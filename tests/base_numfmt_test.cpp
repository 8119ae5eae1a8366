#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "base/calc_error.h"
#include "base/textfmt.h"
#include "base/numfmt.h"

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
