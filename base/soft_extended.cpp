#include "base/soft_extended.h"

#include <cfloat>
#include <cstring>
#include <utility>

#include "base/calc_error.h"

namespace {

__extension__ typedef unsigned __int128 U128;

using namespace softext;

constexpr int kLeastLsb = 1 - kBias - 63; // the unit of the denormals: 2^-16445

int bitLength(U128 w) {
  const auto high = static_cast<std::uint64_t>(w >> 64);
  if (high != 0) return 128 - __builtin_clzll(high);
  const auto low = static_cast<std::uint64_t>(w);
  return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// A finite value taken apart: magnitude = sig × 2^lsb.
struct Parts {
  bool negative;
  std::uint64_t sig;
  int lsb;
};

// `wide` × 2^lsb, plus something below its last bit when `sticky`, rounded to `precision` bits
// with halves to even; the unit kept is never below 2^leastLsb. The kept bits and their unit.
struct Rounded {
  std::uint64_t kept;
  int lsb;
};
Rounded roundTo(U128 wide, int lsb, bool sticky, int precision, int leastLsb) {
  const int top = lsb + bitLength(wide) - 1;
  int target = top - (precision - 1);
  if (target < leastLsb) target = leastLsb;
  const int shift = target - lsb;
  if (shift <= 0) return {static_cast<std::uint64_t>(wide << -shift), target}; // exact (callers never pass sticky here)
  std::uint64_t kept = shift >= 128 ? 0 : static_cast<std::uint64_t>(wide >> shift);
  const int h = shift - 1; // the half bit
  const bool half = h < 128 && ((wide >> h) & 1) != 0;
  const bool below = sticky || (h >= 128 ? wide != 0 : (wide & ((U128{1} << h) - 1)) != 0);
  if (half && (below || (kept & 1) != 0)) {
    ++kept;
    if (precision < 64 ? kept == std::uint64_t{1} << precision : kept == 0) {
      // Carried into one more bit: 1.11…1 + ulp = 10.00…0.
      kept = std::uint64_t{1} << (precision - 1);
      ++target;
    }
  }
  return {kept, target};
}

SoftExt infinity(bool negative) {
  return SoftExt::fromRegister(kTop, static_cast<std::uint16_t>((negative ? kSign : 0) | kMaxBiased));
}
SoftExt zero(bool negative) { return SoftExt::fromRegister(0, negative ? kSign : 0); }
// The unit's default NaN ("real indefinite").
SoftExt indefinite() { return SoftExt::fromRegister(0xC000000000000000u, kSign | kMaxBiased); }
bool isSignaling(const SoftExt& v) { return v.isNan() && (v.significand() & (kTop >> 1)) == 0; }
// A NaN operand gives a quiet NaN; a signaling one is an invalid operation.
SoftExt nanOf(const SoftExt& a, const SoftExt& b) {
  if (isSignaling(a) || isSignaling(b)) raiseFloatFault(FloatFault::Invalid);
  const SoftExt& nan = a.isNan() ? a : b;
  return SoftExt::fromRegister(nan.significand() | (kTop >> 1), nan.signExponent());
}

// wide × 2^lsb (+ sticky) rounded into the format; overflow gives infinity and raises the fault.
SoftExt pack(bool negative, U128 wide, int lsb, bool sticky) {
  if (wide == 0 && !sticky) return zero(negative);
  const Rounded r = roundTo(wide, lsb, sticky, 64, kLeastLsb);
  const std::uint16_t sign = negative ? kSign : 0;
  if (r.kept == 0) return zero(negative);
  if ((r.kept & kTop) == 0) return SoftExt::fromRegister(r.kept, sign); // denormal
  const int biased = r.lsb + 63 + kBias;
  if (biased >= kMaxBiased) {
    raiseFloatFault(FloatFault::Overflow);
    return infinity(negative);
  }
  return SoftExt::fromRegister(r.kept, static_cast<std::uint16_t>(sign | biased));
}

int biasedOf(const SoftExt& v) { return v.signExponent() & kMaxBiased; }
bool negativeOf(const SoftExt& v) { return (v.signExponent() & kSign) != 0; }
bool isInf(const SoftExt& v) { return biasedOf(v) == kMaxBiased && v.significand() == kTop; }
bool isZero(const SoftExt& v) { return biasedOf(v) == 0 && v.significand() == 0; }

Parts partsOf(const SoftExt& v) {
  const int biased = biasedOf(v);
  return {negativeOf(v), v.significand(), (biased == 0 ? 1 : biased) - kBias - 63};
}
// The same with the significand's top bit set (denormals shifted up).
Parts normalisedPartsOf(const SoftExt& v) {
  Parts p = partsOf(v);
  const int lead = __builtin_clzll(p.sig);
  p.sig <<= lead;
  p.lsb -= lead;
  return p;
}

} // namespace

void softext::raiseOverflow() { raiseFloatFault(FloatFault::Overflow); }

SoftExt SoftExt::fromDoubleSpecial(std::uint64_t bits) {
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) {
    // Loaded quiet, as the unit loads a NaN; a signaling one is an invalid operation.
    if (fraction != 0 && (fraction >> 51) == 0) raiseFloatFault(FloatFault::Invalid);
    return fromRegister(kTop | (fraction << 11) | (fraction != 0 ? kTop >> 1 : 0),
                        static_cast<std::uint16_t>((negative ? kSign : 0) | kMaxBiased));
  }
  if (biased == 0) return pack(negative, fraction, -1074, false);
  return fromRegister(kTop | (fraction << 11),
                      static_cast<std::uint16_t>((negative ? kSign : 0) | (biased - 1023 + kBias)));
}

SoftExt::SoftExt(long double v) {
#if LDBL_MANT_DIG == 64
  std::memcpy(&sig_, &v, sizeof sig_);
  std::memcpy(&se_, reinterpret_cast<const unsigned char*>(&v) + sizeof sig_, sizeof se_);
#elif LDBL_MANT_DIG == 113
  std::uint64_t word[2];
  std::memcpy(word, &v, sizeof word);
  *this = fromQuad(word[0], word[1]); // little-endian
#else
  *this = SoftExt(static_cast<double>(v));
#endif
}

SoftExt SoftExt::fromQuad(std::uint64_t low, std::uint64_t high) {
  const bool negative = (high >> 63) != 0;
  const int biased = static_cast<int>((high >> 48) & 0x7FFF);
  const U128 fraction = (U128{high & ((std::uint64_t{1} << 48) - 1)} << 64) | low;
  if (biased == 0x7FFF) {
    return fromRegister(kTop | static_cast<std::uint64_t>(fraction >> 49),
                        static_cast<std::uint16_t>((negative ? kSign : 0) | kMaxBiased));
  }
  if (biased == 0) return pack(negative, fraction, 1 - kBias - 112, false);
  if (biased < kMaxBiased - 1) { // normal, also after a carry: 63 fraction bits kept, 49 rounded off
    std::uint64_t sig = kTop | ((high & ((std::uint64_t{1} << 48) - 1)) << 15) | (low >> 49);
    const std::uint64_t rest = low & ((std::uint64_t{1} << 49) - 1), half = std::uint64_t{1} << 48;
    int e = biased;
    if ((rest > half || (rest == half && (sig & 1) != 0)) && ++sig == 0) {
      sig = kTop;
      ++e;
    }
    return fromRegister(sig, static_cast<std::uint16_t>((negative ? kSign : 0) | e));
  }
  return pack(negative, fraction | (U128{1} << 112), biased - kBias - 112, false);
}

double SoftExt::toDoubleGeneral() const {
  const bool negative = negativeOf(*this);
  const int biased = biasedOf(*this);
  const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
  std::uint64_t bits;
  if (biased == kMaxBiased) {
    if (isSignaling(*this)) raiseFloatFault(FloatFault::Invalid);
    bits = sign | (std::uint64_t{0x7FF} << 52) | (isInf(*this) ? 0 : (std::uint64_t{1} << 51) | ((sig_ << 1) >> 12));
  } else if (sig_ == 0) {
    bits = sign;
  } else {
    const Parts p = partsOf(*this);
    const Rounded r = roundTo(p.sig, p.lsb, false, 53, -1074);
    if (r.kept == 0) {
      bits = sign;
    } else if (r.kept < std::uint64_t{1} << 52) {
      bits = sign | r.kept; // subnormal
    } else {
      const int e = r.lsb + 52 + 1023;
      if (e >= 0x7FF) {
        raiseFloatFault(FloatFault::Overflow);
        bits = sign | (std::uint64_t{0x7FF} << 52);
      } else {
        bits = sign | (static_cast<std::uint64_t>(e) << 52) | (r.kept & ((std::uint64_t{1} << 52) - 1));
      }
    }
  }
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

std::int64_t SoftExt::truncated(std::int64_t high, bool& ok) const {
  ok = true;
  if (isZero(*this)) return 0;
  const Parts p = partsOf(*this);
  if (biasedOf(*this) != kMaxBiased && p.lsb <= -64) return 0;
  if (biasedOf(*this) != kMaxBiased && p.lsb < 64 && (p.lsb <= 0 || (p.sig >> (64 - p.lsb)) == 0)) {
    const std::uint64_t magnitude = p.lsb >= 0 ? p.sig << p.lsb : p.sig >> -p.lsb;
    // Two's complement: the least value is one further from zero than the greatest.
    if (magnitude <= static_cast<std::uint64_t>(high) + (p.negative ? 1 : 0))
      return p.negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  }
  ok = false;
  raiseFloatFault(FloatFault::Invalid);
  return 0;
}

SoftExt SoftExt::addGeneral(const SoftExt& a, const SoftExt& b) {
  if (a.isNan() || b.isNan()) return nanOf(a, b);
  if (isInf(a) || isInf(b)) {
    if (isInf(a) && isInf(b) && negativeOf(a) != negativeOf(b)) {
      raiseFloatFault(FloatFault::Invalid);
      return indefinite();
    }
    return isInf(a) ? a : b;
  }
  if (isZero(a) && isZero(b)) return zero(negativeOf(a) && negativeOf(b));
  if (isZero(a)) return b;
  if (isZero(b)) return a;
  Parts x = partsOf(a), y = partsOf(b);
  const int xLen = 64 - __builtin_clzll(x.sig), yLen = 64 - __builtin_clzll(y.sig);
  if (y.lsb + yLen > x.lsb + xLen) {
    std::swap(x, y); // x has the higher leading bit
  }
  const int xShift = 125 - (64 - __builtin_clzll(x.sig) - 1); // x's leading bit to bit 125
  U128 X = U128{x.sig} << xShift;
  const int lsb = x.lsb - xShift;
  const int pos = y.lsb - lsb; // where y's last bit falls in X's frame
  U128 Y;
  bool sticky = false;
  if (pos >= 0) {
    Y = U128{y.sig} << pos;
  } else if (-pos >= 64) {
    Y = 0;
    sticky = true;
  } else {
    Y = y.sig >> -pos;
    sticky = (y.sig & ((std::uint64_t{1} << -pos) - 1)) != 0;
  }
  if (x.negative == y.negative) return pack(x.negative, X + Y, lsb, sticky);
  bool negative = x.negative;
  if (!sticky && Y > X) {
    std::swap(X, Y);
    negative = y.negative;
  }
  if (X == Y && !sticky) return zero(false);
  // Y stands for Y + a fraction of the last bit: X − Y − 1 and the rest below it.
  return pack(negative, X - Y - (sticky ? 1 : 0), lsb, sticky);
}

SoftExt SoftExt::mulGeneral(const SoftExt& a, const SoftExt& b) {
  if (a.isNan() || b.isNan()) return nanOf(a, b);
  const bool negative = negativeOf(a) != negativeOf(b);
  if (isInf(a) || isInf(b)) {
    if (isZero(a) || isZero(b)) {
      raiseFloatFault(FloatFault::Invalid);
      return indefinite();
    }
    return infinity(negative);
  }
  if (isZero(a) || isZero(b)) return zero(negative);
  const Parts x = partsOf(a), y = partsOf(b);
  return pack(negative, U128{x.sig} * y.sig, x.lsb + y.lsb, false);
}

SoftExt SoftExt::divGeneral(const SoftExt& a, const SoftExt& b) {
  if (a.isNan() || b.isNan()) return nanOf(a, b);
  const bool negative = negativeOf(a) != negativeOf(b);
  if (isInf(a)) {
    if (isInf(b)) {
      raiseFloatFault(FloatFault::Invalid);
      return indefinite();
    }
    return infinity(negative);
  }
  if (isInf(b)) return zero(negative);
  if (isZero(b)) {
    if (isZero(a)) {
      raiseFloatFault(FloatFault::Invalid);
      return indefinite();
    }
    raiseFloatFault(FloatFault::DivByZero);
    return infinity(negative);
  }
  if (isZero(a)) return zero(negative);
  const Parts x = normalisedPartsOf(a), y = normalisedPartsOf(b);
  // x.sig / y.sig × 2^127 in two long divisions, the remainder as the sticky bit.
  const U128 n1 = U128{x.sig} << 63;
  const auto q1 = static_cast<std::uint64_t>(n1 / y.sig);
  const U128 n2 = (n1 % y.sig) << 64;
  const auto q2 = static_cast<std::uint64_t>(n2 / y.sig);
  const bool sticky = n2 % y.sig != 0;
  return pack(negative, (U128{q1} << 64) | q2, x.lsb - y.lsb - 127, sticky);
}

SoftExt sqrt(const SoftExt& v) {
  if (v.isNan()) return nanOf(v, v);
  if (isZero(v)) return v;
  if (negativeOf(v)) {
    raiseFloatFault(FloatFault::Invalid);
    return indefinite();
  }
  if (isInf(v)) return v;
  const Parts p = normalisedPartsOf(v);
  // n = sig × 2^k with an even exponent left over, n in [2^126, 2^128): its root has 64 bits.
  const int k = ((p.lsb - 64) % 2 == 0) ? 64 : 63;
  const U128 n = U128{p.sig} << k;
  const int rest = p.lsb - k; // value = n × 2^rest
  // A root to 53 bits, two Newton steps, then the integer root exactly: r² ≤ n < (r+1)².
  const double estimate = __builtin_sqrt(static_cast<double>(n));
  U128 guess = estimate >= 18446744073709551615.0 ? UINT64_MAX : static_cast<std::uint64_t>(estimate);
  for (int i = 0; i < 2; ++i)
    guess = (guess + n / guess) / 2;
  auto r = guess > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(guess);
  while (U128{r} * r > n)
    --r;
  while (r != UINT64_MAX && U128{r + 1} * (r + 1) <= n)
    ++r;
  // Above r + 1/2 exactly when n − r² > r (no value lies on the half: n is an integer).
  U128 wide = r;
  if (n - U128{r} * r > r) ++wide;
  return pack(false, wide, rest / 2, false);
}

SoftExt floor(const SoftExt& v) {
  if (v.isNan()) return nanOf(v, v);
  if (isInf(v) || isZero(v)) return v;
  const Parts p = partsOf(v);
  if (p.lsb >= 0) return v;
  std::uint64_t whole = p.lsb <= -64 ? 0 : p.sig >> -p.lsb;
  const bool fraction = p.lsb <= -64 ? true : (p.sig & ((std::uint64_t{1} << -p.lsb) - 1)) != 0;
  if (p.negative && fraction) ++whole;
  return whole == 0 ? zero(p.negative) : pack(p.negative, whole, 0, false);
}

SoftExt fmod(const SoftExt& x, const SoftExt& y) {
  if (x.isNan() || y.isNan()) return nanOf(x, y);
  if (isInf(x) || isZero(y)) {
    raiseFloatFault(FloatFault::Invalid);
    return indefinite();
  }
  if (isZero(x) || isInf(y)) return x;
  const Parts a = normalisedPartsOf(x), b = normalisedPartsOf(y);
  if (a.lsb < b.lsb || (a.lsb == b.lsb && a.sig < b.sig)) return x;
  // (a.sig × 2^(a.lsb − b.lsb)) mod b.sig, one doubling at a time: exact, as fmod always is.
  U128 r = a.sig % b.sig;
  for (int i = a.lsb - b.lsb; i > 0; --i)
    r = (r << 1) % b.sig;
  return r == 0 ? zero(a.negative) : pack(a.negative, r, b.lsb, false);
}

int SoftExt::compare(const SoftExt& a, const SoftExt& b) {
  if (a.isNan() || b.isNan()) return 2;
  if (isZero(a) && isZero(b)) return 0;
  const bool na = negativeOf(a), nb = negativeOf(b);
  if (na != nb) return na ? -1 : 1;
  // Same sign: the register image orders the magnitudes (exponent, then significand).
  const auto ka = std::pair(biasedOf(a), a.sig_), kb = std::pair(biasedOf(b), b.sig_);
  if (ka == kb) return 0;
  const bool less = ka < kb;
  return (less != na) ? -1 : 1;
}
