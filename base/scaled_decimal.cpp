#include "base/scaled_decimal.h"

#include <array>
#include <bit>
#include <cstring>

#include "base/exact_decimal.h"

namespace {

constexpr int kMinQ = -350;
constexpr int kMaxQ = 350;

// 5^q ≈ T · 2^b with T = floor(5^q · 2^-b) and 2^127 <= T < 2^128; T = hi · 2^64 + lo.
struct Pow5 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
  int b = 0;
};
using Pow5Table = std::array<Pow5, kMaxQ - kMinQ + 1>;

// The exact integers the table is cut from: 32-bit limbs, least significant first.
constexpr int kLimbs = 36;
using Limbs = std::array<std::uint32_t, kLimbs>;

constexpr int bitLength(const Limbs& x) {
  for (int i = kLimbs - 1; i >= 0; --i)
    if (x[static_cast<std::size_t>(i)] != 0) return 32 * i + std::bit_width(x[static_cast<std::size_t>(i)]);
  return 0;
}

// 32 bits of x from bit `at` up; bits below 0 are zeros.
constexpr std::uint32_t limbAt(const Limbs& x, int at) {
  auto bits = [&x](int i) -> std::uint64_t { // limb i, zero outside the number
    return i >= 0 && i < kLimbs ? x[static_cast<std::size_t>(i)] : 0;
  };
  const int word = at >= 0 ? at / 32 : -((31 - at) / 32);
  const int shift = at - 32 * word;
  return static_cast<std::uint32_t>(((bits(word + 1) << 32) | bits(word)) >> shift);
}

// floor(x / 2^(len - 128)), x's top 128 bits (x shifted up when shorter); b = len - 128 + scale.
constexpr Pow5 top128(const Limbs& x, int scale) {
  const int len = bitLength(x);
  const int from = len - 128;
  Pow5 t;
  t.hi = (static_cast<std::uint64_t>(limbAt(x, from + 96)) << 32) | limbAt(x, from + 64);
  t.lo = (static_cast<std::uint64_t>(limbAt(x, from + 32)) << 32) | limbAt(x, from);
  t.b = from + scale;
  return t;
}

// Made by the compiler, exactly: 5^q by multiplying, 5^-k as floor(2^1088 / 5^k) by dividing by
// five k times (floor(floor(a / 5) / 5) = floor(a / 25)), which keeps at least 275 bits down to
// 5^-350.
constexpr Pow5Table makePowers() {
  Pow5Table table{};
  Limbs x{};
  x[0] = 1;
  for (int q = 0; q <= kMaxQ; ++q) {
    table[static_cast<std::size_t>(q - kMinQ)] = top128(x, 0);
    std::uint64_t carry = 0;
    for (std::uint32_t& l : x) {
      const std::uint64_t t = static_cast<std::uint64_t>(l) * 5 + carry;
      l = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }
  constexpr int kScale = 1088;
  Limbs f{};
  f[kScale / 32] = 1u << (kScale % 32);
  for (int k = 1; k <= -kMinQ; ++k) {
    std::uint64_t rem = 0;
    for (std::size_t i = kLimbs; i-- > 0;) {
      const std::uint64_t t = (rem << 32) | f[i];
      f[i] = static_cast<std::uint32_t>(t / 5);
      rem = t % 5;
    }
    table[static_cast<std::size_t>(-k - kMinQ)] = top128(f, -kScale);
  }
  return table;
}

constexpr Pow5Table kPowers = makePowers();

const Pow5& power(int q) { return kPowers[static_cast<std::size_t>(q - kMinQ)]; }

// Only 5^0 .. 5^55 fit in 128 bits whole.
bool exactPower(int q) { return q >= 0 && q <= 55; }

struct U192 {
  std::uint64_t hi;
  std::uint64_t mid;
  std::uint64_t lo;
};

U192 times(std::uint64_t m, const Pow5& t) {
  const ExactU128 low = static_cast<ExactU128>(m) * t.lo;
  const ExactU128 high = static_cast<ExactU128>(m) * t.hi;
  const ExactU128 mid = (low >> 64) + static_cast<std::uint64_t>(high);
  return {static_cast<std::uint64_t>(high >> 64) + static_cast<std::uint64_t>(mid >> 64),
          static_cast<std::uint64_t>(mid), static_cast<std::uint64_t>(low)};
}

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

} // namespace

std::optional<double> scaledDecimalToDouble(std::uint64_t w, int q) {
  if (w == 0) return 0.0;
  if (q < kMinQ || q > kMaxQ) return std::nullopt;
  const int lz = std::countl_zero(w);
  const Pow5& t = power(q);
  // w · 10^q = Y · 2^exp2 with R <= Y < R + 2^64, R the product below (Y = R for a whole power).
  U192 r = times(w << lz, t);
  int exp2 = t.b + q - lz;
  if ((r.hi >> 63) == 0) { // top bit to 191: Y < R + 2^65 now
    r = {(r.hi << 1) | (r.mid >> 63), (r.mid << 1) | (r.lo >> 63), r.lo << 1};
    --exp2;
  }
  // Bits 191..139 are kept, 138 is the half.
  const std::uint64_t kept = r.hi >> 11;
  const std::uint64_t rest = r.hi & 0x7FF;
  if (!exactPower(q)) {
    // Y within 2^65 above R may reach the half or the next double: undecided.
    if ((rest == 0x3FF || rest == 0x7FF) && r.mid >= kAllOnes - 1) return std::nullopt;
    if (rest == 0x400 && r.mid == 0) return std::nullopt;
  }
  const bool above = rest > 0x400 || (rest == 0x400 && (r.mid | r.lo) != 0);
  const bool tie = rest == 0x400 && r.mid == 0 && r.lo == 0;
  std::uint64_t m = kept + (above || (tie && (kept & 1) != 0) ? 1 : 0);
  exp2 += 139;
  if (m == std::uint64_t{1} << 53) {
    m >>= 1;
    ++exp2;
  }
  // m · 2^exp2 with 2^52 <= m < 2^53; the least normal doubles are left to the exact way.
  const int biased = exp2 + 52 + 1023;
  if (biased < 2 || biased > 2046) return std::nullopt;
  const std::uint64_t bits = (static_cast<std::uint64_t>(biased) << 52) | (m & ((std::uint64_t{1} << 52) - 1));
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::optional<std::uint64_t> scaledHalfUpOf(double v, int p) {
  if (p < kMinQ || p > kMaxQ) return std::nullopt;
  const auto [m, e] = binaryParts(v); // |v| = m · 2^e
  if (m == 0) return 0;
  const int lz = std::countl_zero(m);
  const Pow5& t = power(p);
  // |v| · 10^p = Y · 2^-s with R <= Y < R + 2^64 (Y = R for a whole power); the whole part and
  // the half are both in the top word.
  const U192 r = times(m << lz, t);
  const int s = -(t.b + p + e - lz);
  if (s < 129 || s > 191) return std::nullopt;
  const int sh = s - 128;
  const std::uint64_t whole = r.hi >> sh;
  const std::uint64_t rest = r.hi & ((std::uint64_t{1} << sh) - 1);
  const std::uint64_t half = std::uint64_t{1} << (sh - 1);
  // R at or past the half: so is Y (or Y is past the next whole, which rounds the same).
  if (!exactPower(p) && rest == half - 1 && r.mid == kAllOnes) return std::nullopt;
  return whole + (rest >= half ? 1 : 0);
}
