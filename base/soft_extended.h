#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

// The x87 extended format computed in integers, for targets whose long double is not it
// (WebAssembly: 128-bit IEEE quad). Every operation gives the bits the x87 unit gives under its
// default control word: a 64-bit significand with an explicit integer bit, round to nearest with
// halves to even, 15-bit exponent, denormals, and the faults the calculation checks (division by
// zero, invalid operation, overflow) raised through raiseFloatFault. The value is held as the
// unit holds it in a register: significand and sign/exponent word.
namespace softext {

constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
constexpr int kBias = 16383;
constexpr int kMaxBiased = 0x7FFF;
constexpr std::uint16_t kSign = 0x8000;

// raiseFloatFault(FloatFault::Overflow) of base/calc_error.h, without the header needing it.
void raiseOverflow();

// a × b = hi . lo, in 32-bit pieces: WebAssembly has no wider product.
inline void multiply(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
  const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  lo = (middle << 32) | (p00 & 0xFFFFFFFFu);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// (hi . lo) / d for hi < d, d with its top bit set: quotient and remainder, by two steps of
// 32-bit digits (long division as in Hacker's Delight, divlu).
inline std::uint64_t divide(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& rem) {
  const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
  const std::uint64_t l1 = lo >> 32, l0 = lo & 0xFFFFFFFFu;
  std::uint64_t q1 = hi / d1, r = hi - q1 * d1;
  while (q1 >> 32 != 0 || q1 * d0 > ((r << 32) | l1)) {
    --q1;
    r += d1;
    if (r >> 32 != 0) break;
  }
  const std::uint64_t mid = (hi << 32) + l1 - q1 * d;
  std::uint64_t q0 = mid / d1;
  r = mid - q0 * d1;
  while (q0 >> 32 != 0 || q0 * d0 > ((r << 32) | l0)) {
    --q0;
    r += d1;
    if (r >> 32 != 0) break;
  }
  rem = (mid << 32) + l0 - q0 * d;
  return (q1 << 32) | q0;
}

} // namespace softext

class SoftExt {
public:
  SoftExt() = default;
  // Fast paths inline, in 64-bit words only: nearly every value of a calculation is normal, and
  // WebAssembly has no 128-bit arithmetic. Whatever they cannot settle goes the general way
  // (soft_extended.cpp).
  SoftExt(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0 || biased == 0x7FF) {
      *this = fromDoubleSpecial(bits);
    } else {
      sig_ = softext::kTop | (bits << 11);
      se_ = static_cast<std::uint16_t>(((bits >> 63) != 0 ? softext::kSign : 0) | (biased - 1023 + softext::kBias));
    }
  }
  SoftExt(float v) : SoftExt(static_cast<double>(v)) {}
  // A long double literal of the formulas: rounded once to 64 bits, as the x87 compiler does.
  SoftExt(long double v);
  template <std::integral I> SoftExt(I v) {
    if constexpr (std::is_signed_v<I>) {
      *this = fromInteger(v < 0, v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v));
    } else {
      *this = fromInteger(false, static_cast<std::uint64_t>(v));
    }
  }

  explicit operator double() const {
    using namespace softext;
    const int biased = se_ & kMaxBiased;
    if (biased <= kBias - 1022 || biased >= kBias + 1023 || (sig_ & kTop) == 0) return toDoubleGeneral();
    // Normal as a double before and after rounding off the last 11 bits; a carry out of the
    // fraction lands on the exponent field by itself.
    const std::uint64_t kept = sig_ >> 11, rest = sig_ & 0x7FF;
    std::uint64_t bits = ((se_ & kSign) != 0 ? std::uint64_t{1} << 63 : 0) |
                         (static_cast<std::uint64_t>(biased - kBias + 1023) << 52) |
                         (kept & ((std::uint64_t{1} << 52) - 1));
    if (rest > 0x400 || (rest == 0x400 && (kept & 1) != 0)) ++bits;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // Truncation toward zero; NaN or a value out of range is an invalid operation and gives the
  // type's least value, as the unit's integer store does.
  template <std::signed_integral I> explicit operator I() const {
    bool ok = false;
    const std::int64_t t = truncated(std::numeric_limits<I>::max(), ok);
    return ok ? static_cast<I>(t) : std::numeric_limits<I>::min();
  }

  // An IEEE quad (binary128) given as its two halves, rounded once to 64 bits.
  static SoftExt fromQuad(std::uint64_t low, std::uint64_t high);

  std::uint64_t significand() const { return sig_; }
  std::uint16_t signExponent() const { return se_; }
  static SoftExt fromRegister(std::uint64_t significand, std::uint16_t signExponent) {
    SoftExt r;
    r.sig_ = significand;
    r.se_ = signExponent;
    return r;
  }

  SoftExt operator-() const { return fromRegister(sig_, static_cast<std::uint16_t>(se_ ^ 0x8000)); }
  SoftExt operator+() const { return *this; }
  friend SoftExt operator+(const SoftExt& a, const SoftExt& b) {
    SoftExt out;
    return a.isNormal() && b.isNormal() && addNormal(a, b, out) ? out : addGeneral(a, b);
  }
  friend SoftExt operator-(const SoftExt& a, const SoftExt& b) { return a + -b; }
  friend SoftExt operator*(const SoftExt& a, const SoftExt& b) {
    using namespace softext;
    if (a.isNormal() && b.isNormal()) {
      std::uint64_t hi, lo;
      multiply(a.sig_, b.sig_, hi, lo);
      int biased = (a.se_ & kMaxBiased) + (b.se_ & kMaxBiased) - kBias + 1;
      if ((hi & kTop) == 0) {
        hi = (hi << 1) | (lo >> 63);
        lo <<= 1;
        --biased;
      }
      if (SoftExt out; finishNormal(((a.se_ ^ b.se_) & kSign) != 0, biased, hi, lo, false, out)) return out;
    }
    return mulGeneral(a, b);
  }
  friend SoftExt operator/(const SoftExt& a, const SoftExt& b) {
    using namespace softext;
    if (a.isNormal() && b.isNormal()) {
      const std::uint64_t sa = a.sig_, sb = b.sig_;
      std::uint64_t rem, q;
      int biased = (a.se_ & kMaxBiased) - (b.se_ & kMaxBiased) + kBias;
      if (sa < sb) {
        q = divide(sa, 0, sb, rem);
        --biased;
      } else {
        q = divide(sa >> 1, sa << 63, sb, rem);
      }
      // What lies below the quotient's last bit, from the remainder against the divisor's half.
      const std::uint64_t low = rem == 0          ? 0
                                : rem > sb - rem  ? 0xC000000000000000u
                                : rem == sb - rem ? kTop
                                                  : 0x4000000000000000u;
      if (SoftExt out; finishNormal(((a.se_ ^ b.se_) & kSign) != 0, biased, q, low, false, out)) return out;
    }
    return divGeneral(a, b);
  }
  SoftExt& operator+=(const SoftExt& o) { return *this = *this + o; }
  SoftExt& operator-=(const SoftExt& o) { return *this = *this - o; }
  SoftExt& operator*=(const SoftExt& o) { return *this = *this * o; }
  SoftExt& operator/=(const SoftExt& o) { return *this = *this / o; }

  // Unordered (a NaN) compares false but for !=.
  friend bool operator==(const SoftExt& a, const SoftExt& b) { return compare(a, b) == 0; }
  friend bool operator!=(const SoftExt& a, const SoftExt& b) { return compare(a, b) != 0; }
  friend bool operator<(const SoftExt& a, const SoftExt& b) { return compare(a, b) == -1; }
  friend bool operator>(const SoftExt& a, const SoftExt& b) { return compare(a, b) == 1; }
  friend bool operator<=(const SoftExt& a, const SoftExt& b) {
    const int c = compare(a, b);
    return c == -1 || c == 0;
  }
  friend bool operator>=(const SoftExt& a, const SoftExt& b) {
    const int c = compare(a, b);
    return c == 1 || c == 0;
  }

  // Correctly rounded, as the unit's square root; exact, as floor and fmod always are.
  friend SoftExt sqrt(const SoftExt& v);
  friend SoftExt floor(const SoftExt& v);
  friend SoftExt fmod(const SoftExt& x, const SoftExt& y);

  bool isNan() const { return (se_ & 0x7FFF) == 0x7FFF && sig_ != (std::uint64_t{1} << 63); }

private:
  static SoftExt fromInteger(bool negative, std::uint64_t magnitude) {
    using namespace softext;
    if (magnitude == 0) return fromRegister(0, negative ? kSign : 0);
    const int lead = __builtin_clzll(magnitude);
    return fromRegister(magnitude << lead, static_cast<std::uint16_t>((negative ? kSign : 0) | (kBias + 63 - lead)));
  }
  bool isNormal() const {
    const int biased = se_ & softext::kMaxBiased;
    return biased != 0 && biased != softext::kMaxBiased && (sig_ & softext::kTop) != 0;
  }
  // The exact result sig (top bit set) . low (+ sticky) × 2^(biased − 16383 − 63), rounded; false
  // when it is not normal, and the caller goes the general way.
  static bool finishNormal(bool negative, int biased, std::uint64_t sig, std::uint64_t low, bool sticky, SoftExt& out);
  static bool addNormal(const SoftExt& a, const SoftExt& b, SoftExt& out);
  static SoftExt fromDoubleSpecial(std::uint64_t bits);
  double toDoubleGeneral() const;
  static SoftExt addGeneral(const SoftExt& a, const SoftExt& b);
  static SoftExt mulGeneral(const SoftExt& a, const SoftExt& b);
  static SoftExt divGeneral(const SoftExt& a, const SoftExt& b);
  // -1, 0, 1, or 2 when unordered.
  static int compare(const SoftExt& a, const SoftExt& b);
  std::int64_t truncated(std::int64_t high, bool& ok) const;

  std::uint64_t sig_ = 0;
  std::uint16_t se_ = 0; // sign bit, then the exponent biased by 16383
};

inline bool SoftExt::finishNormal(bool negative, int biased, std::uint64_t sig, std::uint64_t low, bool sticky,
                                  SoftExt& out) {
  using namespace softext;
  if (biased < 1 || biased >= kMaxBiased) return false;
  if ((low >> 63) != 0 && ((low << 1) != 0 || sticky || (sig & 1) != 0)) {
    if (++sig == 0) {
      sig = kTop;
      if (++biased == kMaxBiased) {
        raiseOverflow();
        out = fromRegister(kTop, static_cast<std::uint16_t>((negative ? kSign : 0) | kMaxBiased));
        return true;
      }
    }
  }
  out = SoftExt::fromRegister(sig, static_cast<std::uint16_t>((negative ? kSign : 0) | biased));
  return true;
}

// Both normal: a's magnitude above b's after the swap, b's significand split at a's last bit.
inline bool SoftExt::addNormal(const SoftExt& a, const SoftExt& b, SoftExt& out) {
  using namespace softext;
  const SoftExt* x = &a;
  const SoftExt* y = &b;
  if ((y->se_ & kMaxBiased) > (x->se_ & kMaxBiased) ||
      ((y->se_ & kMaxBiased) == (x->se_ & kMaxBiased) && y->sig_ > x->sig_))
    std::swap(x, y);
  const bool negative = ((x->se_ & kSign) != 0);
  int biased = (x->se_ & kMaxBiased);
  const int d = biased - (y->se_ & kMaxBiased);
  const std::uint64_t xs = x->sig_, ys = y->sig_;
  std::uint64_t high, low;
  bool sticky = false;
  if (d == 0) {
    high = ys;
    low = 0;
  } else if (d < 64) {
    high = ys >> d;
    low = ys << (64 - d);
  } else if (d == 64) {
    high = 0;
    low = ys;
  } else if (d < 128) {
    high = 0;
    low = ys >> (d - 64);
    sticky = (ys << (128 - d)) != 0;
  } else {
    high = 0;
    low = 0;
    sticky = true;
  }
  if (((x->se_ ^ y->se_) & kSign) == 0) {
    std::uint64_t sig = xs + high;
    if (sig < xs) { // carried out: one bit to the right
      sticky = sticky || (low & 1) != 0;
      low = (low >> 1) | (sig << 63);
      sig = (sig >> 1) | kTop;
      ++biased;
    }
    return finishNormal(negative, biased, sig, low, sticky, out);
  }
  // x − y ≥ 0; a sticky y is y plus a fraction of low's last bit, taken off as one more borrow.
  std::uint64_t lowDiff = 0 - low;
  std::uint64_t borrow = low != 0 ? 1 : 0;
  if (sticky) {
    borrow += lowDiff == 0 ? 1 : 0;
    --lowDiff;
  }
  std::uint64_t sig = xs - high - borrow;
  if (sig == 0 && lowDiff == 0 && !sticky) {
    out = fromRegister(0, 0);
    return true;
  }
  if (sig == 0) return false; // cancelled below a word: rare, the general way
  const int lead = __builtin_clzll(sig);
  if (lead > 0) {
    sig = (sig << lead) | (lowDiff >> (64 - lead));
    lowDiff <<= lead;
    biased -= lead;
  }
  return finishNormal(negative, biased, sig, lowDiff, sticky, out);
}
