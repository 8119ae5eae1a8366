#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "base/soft_extended.h"

// The software x87 format held to the x87 unit itself, bit for bit and fault for fault, on
// random operands of every kind: engineering magnitudes, the whole range, denormals, operands
// whose exact result lies on a rounding half, cancelling sums, and the special values.

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384

namespace {

constexpr int kFaults = FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW;

struct Outcome {
  SoftExt value;
  int faults;
};

std::string describe(const SoftExt& v) {
  std::ostringstream os;
  os << std::hex << v.signExponent() << ":" << v.significand();
  return os.str();
}

bool sameBits(const SoftExt& a, const SoftExt& b) {
  if (a.isNan() || b.isNan()) return a.isNan() && b.isNan();
  return a.significand() == b.significand() && a.signExponent() == b.signExponent();
}

template <class Native, class Soft>::testing::AssertionResult agree(const char* what, Native native, Soft soft) {
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double n = native();
  const int nativeFaults = std::fetestexcept(kFaults);
  std::feclearexcept(FE_ALL_EXCEPT);
  const SoftExt s = soft();
  const int softFaults = std::fetestexcept(kFaults);
  std::feclearexcept(FE_ALL_EXCEPT);
  const SoftExt want(static_cast<long double>(n));
  if (sameBits(s, want) && nativeFaults == softFaults) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": " << describe(s) << " faults " << softFaults << ", x87 "
                                       << describe(want) << " faults " << nativeFaults;
}

// Read anew each time: the compiler takes libm's functions for pure and would reuse a result
// computed before the flags were cleared.
long double fresh(long double v) {
  volatile long double t = v;
  return t;
}

long double nativeOf(const SoftExt& v) {
  long double d = 0;
  const std::uint64_t sig = v.significand();
  const std::uint16_t se = v.signExponent();
  std::memcpy(&d, &sig, sizeof sig);
  std::memcpy(reinterpret_cast<unsigned char*>(&d) + sizeof sig, &se, sizeof se);
  return d;
}

struct Operands {
  std::mt19937_64 rng{20261215};
  int upTo(int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n + 1)); }
  SoftExt sign(const SoftExt& v) { return rng() % 2 ? -v : v; }
  // Any normal value within 2^±range.
  SoftExt normal(int range) {
    const int biased = 16383 + upTo(2 * range) - range;
    return sign(SoftExt::fromRegister(rng() | (std::uint64_t{1} << 63), static_cast<std::uint16_t>(biased)));
  }
  SoftExt any() {
    switch (upTo(19)) {
    case 0:
      return sign(SoftExt::fromRegister(rng() >> upTo(63) >> 1, 0)); // denormal
    case 1:
      return normal(16382);
    case 2:
      return sign(SoftExt(0.0));
    case 3:
      return sign(SoftExt(HUGE_VAL));
    case 4:
      return upTo(1) ? SoftExt(std::nan(""))
                     : SoftExt::fromRegister((rng() >> 2) | (std::uint64_t{1} << 63) | 1, 0x7FFF);
    case 5:
      return sign(SoftExt(static_cast<double>(upTo(2000))));
    case 6: {
      std::uint64_t bits = rng();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return std::isnan(d) ? SoftExt(1.5) : SoftExt(d);
    }
    case 7:
      return sign(SoftExt(std::ldexp(static_cast<double>(rng() >> 11), -52 + upTo(40) - 20)));
    default:
      return normal(upTo(3) == 0 ? 200 : 40);
    }
  }
  // y beside x: a few units of the last place away, or a half or whole unit at some distance.
  SoftExt near(const SoftExt& x) {
    if (x.isNan() || (x.signExponent() & 0x7FFF) == 0x7FFF || (x.signExponent() & 0x7FFF) < 70) return any();
    const int e = (x.signExponent() & 0x7FFF) - 63 - upTo(66);
    const SoftExt unit = SoftExt::fromRegister(std::uint64_t{1} << 63, static_cast<std::uint16_t>(std::max(1, e)));
    return x + sign(unit * static_cast<int>(1 + upTo(3)));
  }
  // A significand of few bits: the top one and up to three others. Sums of two such, their
  // exponents up to 130 apart, land on halves and on the borrow below a far operand.
  SoftExt sparse(int biased) {
    std::uint64_t sig = std::uint64_t{1} << 63;
    for (int n = upTo(3); n > 0; --n)
      sig |= std::uint64_t{1} << upTo(62);
    return sign(SoftExt::fromRegister(sig, static_cast<std::uint16_t>(std::clamp(biased, 1, 0x7FFE))));
  }
  // Integers of 33 and 32 bits: their product has 64 or 65, so halves at the 64th are common.
  std::pair<SoftExt, SoftExt> productOnHalf() {
    const auto a = static_cast<std::int64_t>((rng() >> 31) | 1), b = static_cast<std::int64_t>((rng() >> 32) | 1);
    const int shift = upTo(60) - 30;
    return {sign(SoftExt(a) * SoftExt(std::ldexp(1.0, shift))), sign(SoftExt(b))};
  }
};

} // namespace

TEST(SoftExt, ArithmeticMatchesTheX87UnitBitForBit) {
  Operands g;
  long compared = 0;
  for (int i = 0; i < 1000000; ++i) {
    SoftExt a = g.any(), b;
    switch (i % 5) {
    case 0:
      b = g.any();
      break;
    case 1:
      b = g.near(a);
      break;
    case 2:
      std::tie(a, b) = g.productOnHalf();
      break;
    case 3: {
      const int e = 16383 + g.upTo(200) - 100;
      a = g.sparse(e);
      b = g.sparse(e - g.upTo(130));
      break;
    }
    default:
      b = g.normal(64);
      break;
    }
    const long double x = nativeOf(a), y = nativeOf(b);
    compared += 4;
    ASSERT_TRUE(agree(
        "a + b", [&] { return x + y; }, [&] { return a + b; }))
        << describe(a) << " " << describe(b);
    ASSERT_TRUE(agree(
        "a - b", [&] { return x - y; }, [&] { return a - b; }))
        << describe(a) << " " << describe(b);
    ASSERT_TRUE(agree(
        "a * b", [&] { return x * y; }, [&] { return a * b; }))
        << describe(a) << " " << describe(b);
    ASSERT_TRUE(agree(
        "a / b", [&] { return x / y; }, [&] { return a / b; }))
        << describe(a) << " " << describe(b);
    ASSERT_EQ(a < b, x < y) << describe(a) << " " << describe(b);
    ASSERT_EQ(a == b, x == y) << describe(a) << " " << describe(b);
    ASSERT_EQ(a >= b, x >= y) << describe(a) << " " << describe(b);
    ASSERT_EQ(a != b, x != y) << describe(a) << " " << describe(b);
  }
  EXPECT_GE(compared, 1000000);
}

TEST(SoftExt, RootsRoundingAndConversionsMatchTheX87Unit) {
  Operands g;
  // Roots next to a half: n = r(r+1) for r = 2^63 and its neighbours, either exponent parity.
  for (std::uint64_t sig : {std::uint64_t{1} << 63, (std::uint64_t{1} << 63) + 1, (std::uint64_t{1} << 63) + 2,
                            ~std::uint64_t{0}, ~std::uint64_t{0} - 1, 0xC000000000000000u, 0xC000000000000001u}) {
    for (int biased : {16383, 16384, 1, 2, 0x7FFE}) {
      const SoftExt a = SoftExt::fromRegister(sig, static_cast<std::uint16_t>(biased));
      const long double x = nativeOf(a);
      EXPECT_TRUE(agree(
          "sqrt", [&] { return std::sqrt(fresh(x)); }, [&] { return sqrt(a); }))
          << describe(a);
    }
  }
  for (int i = 0; i < 300000; ++i) {
    const SoftExt a = g.any();
    const long double x = nativeOf(a);
    if (x < 0) {
      // The unit's square root of a negative number is invalid; MinGW's sqrtl returns the NaN
      // without raising the flag, so the library is no reference here.
      std::feclearexcept(FE_ALL_EXCEPT);
      ASSERT_TRUE(sqrt(a).isNan()) << describe(a);
      ASSERT_EQ(std::fetestexcept(kFaults), FE_INVALID) << describe(a);
    } else {
      ASSERT_TRUE(agree(
          "sqrt", [&] { return std::sqrt(fresh(x)); }, [&] { return sqrt(a); }))
          << describe(a);
    }
    ASSERT_TRUE(agree(
        "floor", [&] { return std::floor(fresh(x)); }, [&] { return floor(a); }))
        << describe(a);
    ASSERT_TRUE(agree(
        "fmod 2", [&] { return std::fmod(std::floor(fresh(x)), 2.0L); }, [&] { return fmod(floor(a), SoftExt(2.0)); }))
        << describe(a);
    const SoftExt b = g.normal(30);
    ASSERT_TRUE(agree(
        "fmod", [&] { return std::fmod(fresh(x), nativeOf(b)); }, [&] { return fmod(a, b); }))
        << describe(a) << " " << describe(b);

    // To double: the value, and one on a half of the double's last place.
    for (const SoftExt& v :
         {a, SoftExt::fromRegister((a.significand() & ~std::uint64_t{0x7FF}) | 0x400, a.signExponent())}) {
      std::feclearexcept(FE_ALL_EXCEPT);
      volatile double n = static_cast<double>(fresh(nativeOf(v)));
      const int nativeFaults = std::fetestexcept(kFaults);
      std::feclearexcept(FE_ALL_EXCEPT);
      const double s = static_cast<double>(v);
      const int softFaults = std::fetestexcept(kFaults);
      const double nv = n;
      ASSERT_TRUE(std::isnan(nv) ? std::isnan(s) : std::memcmp(&s, &nv, sizeof s) == 0)
          << describe(v) << " " << s << " " << nv;
      ASSERT_EQ(softFaults, nativeFaults) << describe(v);
    }
    // To integers, in range and out of it.
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile int ni = static_cast<int>(fresh(x));
    const int nativeFaults = std::fetestexcept(kFaults);
    std::feclearexcept(FE_ALL_EXCEPT);
    const int si = static_cast<int>(a);
    ASSERT_EQ(si, ni) << describe(a);
    ASSERT_EQ(std::fetestexcept(kFaults), nativeFaults) << describe(a);
    volatile long long nl = static_cast<long long>(x);
    std::feclearexcept(FE_ALL_EXCEPT);
    ASSERT_EQ(static_cast<long long>(a), nl) << describe(a);

    // From doubles, integers and long double literals: exact, or rounded once.
    const auto k = static_cast<std::int64_t>(g.rng());
    ASSERT_TRUE(sameBits(SoftExt(k), SoftExt(static_cast<long double>(k)))) << k;
    ASSERT_TRUE(sameBits(SoftExt(static_cast<std::uint64_t>(k)),
                         SoftExt(static_cast<long double>(static_cast<std::uint64_t>(k)))));
  }
}

#if defined(__SIZEOF_FLOAT128__)
// Where long double is quad, a literal of the formulas is rounded to 113 bits by the compiler and
// then to 64 by SoftExt: the same value as the x87 compiler's single rounding. The quad literal
// is formed here as digits / 10^places: both exact, so one correctly rounded division.
TEST(SoftExt, QuadLiteralsRoundToTheX87Literals) {
  __extension__ typedef __float128 Quad;
  struct Row {
    long double x87;
    long long digits;
    int places;
  } rows[] = {{0.87L, 87, 2},     {1.1L, 11, 1},   {0.65L, 65, 2},
              {1.9L, 19, 1},      {0.08L, 8, 2},   {2.1L, 21, 1},
              {0.7L, 7, 1},       {3.14L, 314, 2}, {0.5L, 5, 1},
              {1000.0L, 1000, 0}, {12.0L, 12, 0},  {800.0L, 800, 0},
              {0.1L, 1, 1},       {0.3L, 3, 1},    {1.35L, 135, 2},
              {0.001L, 1, 3},     {1e-7L, 1, 7},   {0.123456789L, 123456789, 9}};
  for (const auto& r : rows) {
    Quad ten = 1;
    for (int i = 0; i < r.places; ++i)
      ten *= 10;
    const Quad quad = static_cast<Quad>(r.digits) / ten;
    std::uint64_t half[2];
    std::memcpy(half, &quad, sizeof half);
    EXPECT_TRUE(sameBits(SoftExt::fromQuad(half[0], half[1]), SoftExt(r.x87))) << static_cast<double>(r.x87);
    EXPECT_TRUE(sameBits(SoftExt::fromQuad(half[0], half[1] ^ (std::uint64_t{1} << 63)), SoftExt(-r.x87)));
  }
}
#endif

#else

TEST(SoftExt, ArithmeticMatchesTheX87UnitBitForBit) { GTEST_SKIP() << "long double is not the x87 format here"; }

#endif
