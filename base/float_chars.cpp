/*
 * Converts doubles to fixed or scientific decimal text and decimal text back to doubles, rounding
 * exact halves to even. Fixed printing first asks scaledWhole, and reading first tries one exact
 * double operation and then scaled 64-bit digits; what those leave undecided goes to Big, an
 * arbitrary-length integer. Scientific printing of a nonzero value goes to Big directly. On the
 * Big path a value is written as a ratio of integers, divided, and the remainder decides the
 * rounding, so no approximation enters the result. Printing ends in put, which checks the caller's
 * buffer before writing. The functions share no mutable state.
 */
#include "base/float_chars.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/exact_decimal.h"
#include "base/scaled_decimal.h"

namespace {

// Unsigned integer of any length for the exact conversions: 32-bit limbs, least significant
// first, no zero limbs at the top. Only what the conversions need, kept simple: the common
// numbers never get here.
class Big {
public:
  Big() = default;
  // Zero becomes the empty limb list, the one form of zero that isZero, bitLength and compare
  // recognise.
  explicit Big(std::uint64_t v) {
    for (; v != 0; v >>= 32)
      limbs_.push_back(static_cast<std::uint32_t>(v));
  }

  bool isZero() const { return limbs_.empty(); }
  // One more than the index of the highest set bit, 0 for zero: 5 needs 29 shifts to reach the top
  // of its limb, so 32 - 29 = 3. The loop ends only because the top limb is never zero.
  int bitLength() const {
    if (limbs_.empty()) return 0;
    int top = 32;
    for (std::uint32_t t = limbs_.back(); (t & 0x80000000u) == 0; t <<= 1)
      --top;
    return 32 * static_cast<int>(limbs_.size() - 1) + top;
  }
  // Bits above the top limb read as 0, so callers may ask past the end; i must not be negative.
  bool bit(int i) const {
    const auto w = static_cast<std::size_t>(i / 32);
    return w < limbs_.size() && ((limbs_[w] >> (i % 32)) & 1u) != 0;
  }
  // Whether any of bits 0 .. n-1 is set.
  bool anyBelow(int n) const {
    const auto whole = static_cast<std::size_t>(n / 32);
    for (std::size_t w = 0; w < whole && w < limbs_.size(); ++w)
      if (limbs_[w] != 0) return true;
    return n % 32 != 0 && whole < limbs_.size() && (limbs_[whole] & ((1u << (n % 32)) - 1)) != 0;
  }
  // Limbs above the second are ignored, so the number must already be shifted down to 64 bits or
  // fewer.
  std::uint64_t low64() const {
    std::uint64_t v = limbs_.empty() ? 0 : limbs_[0];
    if (limbs_.size() > 1) v |= static_cast<std::uint64_t>(limbs_[1]) << 32;
    return v;
  }
  void setBit(int i) {
    const auto w = static_cast<std::size_t>(i / 32);
    if (limbs_.size() <= w) limbs_.resize(w + 1, 0);
    limbs_[w] |= 1u << (i % 32);
  }

  // A limb product plus carry is at most (2^32 - 1)^2 + (2^32 - 1), which fits in 64 bits. The
  // trim matters for m = 0, which turns all limbs to zero.
  void mulSmall(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (auto& l : limbs_) {
      const std::uint64_t t = static_cast<std::uint64_t>(l) * m + carry;
      l = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    trim();
  }
  // Runs only while there is a carry, so adding 0 to zero appends no limb and the empty form
  // survives.
  void addSmall(std::uint32_t a) {
    std::uint64_t carry = a;
    for (std::size_t i = 0; carry != 0; ++i) {
      if (i == limbs_.size()) limbs_.push_back(0);
      const std::uint64_t t = limbs_[i] + carry;
      limbs_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }
  // 10^9 is the largest power of ten that fits a limb, so n = 20 is multiplied in as 10^9, 10^9,
  // 10^2.
  void mulPow10(int n) {
    static constexpr std::uint32_t kPow[10] = {1,      10,      100,      1000,      10000,
                                               100000, 1000000, 10000000, 100000000, 1000000000};
    for (; n >= 9; n -= 9)
      mulSmall(kPow[9]);
    if (n > 0) mulSmall(kPow[n]);
  }
  void shiftLeft(int bits) {
    // Zero must leave here: the insertion below would give it zero limbs at the top.
    if (limbs_.empty() || bits == 0) return;
    const auto words = static_cast<std::size_t>(bits / 32);
    const int rest = bits % 32;
    // A whole-limb shift skips this step, since shifting a 32-bit value by 32 is undefined.
    if (rest != 0) {
      std::uint32_t carry = 0;
      for (auto& l : limbs_) {
        const std::uint32_t next = l >> (32 - rest);
        l = (l << rest) | carry;
        carry = next;
      }
      if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), words, 0);
  }
  // The bits shifted out are lost, so a caller that rounds reads the half bit and those below it
  // first.
  void shiftRight(int bits) {
    const auto words = static_cast<std::size_t>(bits / 32);
    if (words >= limbs_.size()) {
      limbs_.clear();
      return;
    }
    limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(words));
    const int rest = bits % 32;
    if (rest != 0) {
      // Going upwards, limbs_[i + 1] still holds its old value when its low bits move into limb i.
      for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << (32 - rest) : 0;
        limbs_[i] = (limbs_[i] >> rest) | high;
      }
    }
    trim();
  }
  // Divides by d, returns the remainder.
  std::uint32_t divSmall(std::uint32_t d) {
    std::uint64_t rem = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      // rem is below d, so t / d always fits in 32 bits.
      const std::uint64_t t = (rem << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(t / d);
      rem = t % d;
    }
    trim();
    return static_cast<std::uint32_t>(rem);
  }
  int compare(const Big& o) const {
    // With no zero limbs at the top, the longer number is the larger one.
    if (limbs_.size() != o.limbs_.size()) return limbs_.size() < o.limbs_.size() ? -1 : 1;
    for (std::size_t i = limbs_.size(); i-- > 0;)
      if (limbs_[i] != o.limbs_[i]) return limbs_[i] < o.limbs_[i] ? -1 : 1;
    return 0;
  }
  // *this -= o, where o <= *this.
  void subtract(const Big& o) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t t = static_cast<std::int64_t>(limbs_[i]) - borrow - (i < o.limbs_.size() ? o.limbs_[i] : 0);
      borrow = t < 0 ? 1 : 0;
      if (t < 0) t += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(t);
    }
    trim();
  }
  // Each division peels off nine digits, lowest first, zeros included, and the text is reversed at
  // the end. 1000000005 gives "500000000" then "100000000"; the padding of the last chunk is
  // stripped before the reversal, which leaves the inner zeros alone.
  std::string decimal() const {
    if (limbs_.empty()) return "0";
    Big rest = *this;
    std::string out;
    while (!rest.isZero()) {
      std::uint32_t chunk = rest.divSmall(1000000000);
      for (int i = 0; i < 9; ++i, chunk /= 10)
        out.push_back(static_cast<char>('0' + chunk % 10));
    }
    while (out.size() > 1 && out.back() == '0')
      out.pop_back();
    std::reverse(out.begin(), out.end());
    return out;
  }

private:
  // Restores the rule that the top limb is not zero after any step that can shrink the number.
  void trim() {
    while (!limbs_.empty() && limbs_.back() == 0)
      limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// floor(num / den); num is left holding the remainder. Bit by bit: the quotients here are a few
// dozen bits long.
Big divide(Big& num, const Big& den) {
  Big q;
  const int shift = num.bitLength() - den.bitLength();
  if (shift < 0) return q;
  // With the top bits aligned num is below 2d, and each step keeps it so; one subtraction per
  // quotient bit is therefore enough. The halving loses nothing while d is still den shifted left.
  Big d = den;
  d.shiftLeft(shift);
  for (int i = shift; i >= 0; --i) {
    if (num.compare(d) >= 0) {
      num.subtract(d);
      q.setBit(i);
    }
    d.shiftRight(1);
  }
  return q;
}

Big pow10(int n) {
  Big b(1);
  b.mulPow10(n);
  return b;
}

// |v| = mantissa × 2^exponent, mantissa < 2^53; v finite and not zero.
struct Binary {
  std::uint64_t mantissa;
  int exponent;
};
// frexp gives a fraction in [0.5, 1), so the mantissa has its bit 52 set even for a subnormal. For
// 1.0 that is 0.5 and 1, hence 2^52 × 2^-52.
Binary binaryOf(double v) {
  int e2 = 0;
  const double fraction = std::frexp(std::fabs(v), &e2);
  return {static_cast<std::uint64_t>(std::ldexp(fraction, 53)), e2 - 53};
}

// Writes all of the text or nothing; when it does not fit, the returned pointer is `last`.
std::to_chars_result put(char* first, char* last, std::string_view text) {
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// The digits of round(|v| × 10^places), exact halves to even.
std::string fixedDigits(double v, int places) {
  if (v == 0) return "0";
  if (const auto whole = scaledWhole(v, places, Halves::ToEven)) return std::to_string(*whole);
  const Binary b = binaryOf(v);
  Big n(b.mantissa);
  n.mulPow10(places);
  if (b.exponent >= 0) {
    n.shiftLeft(b.exponent);
  } else {
    const int k = -b.exponent;
    // Both flags are read before the shift discards the bits. With k = 2, binary 110 (1.5) has the
    // half bit set, nothing beyond and an odd 1 left, so it becomes 2; binary 1010 (2.5) leaves an
    // even 2 and stays.
    const bool half = n.bit(k - 1);
    const bool beyond = n.anyBelow(k - 1);
    n.shiftRight(k);
    if (half && (beyond || n.bit(0))) n.addSmall(1);
  }
  return n.decimal();
}

std::string fixedText(double v, int precision) {
  std::string digits = fixedDigits(v, precision);
  const auto p = static_cast<std::size_t>(precision);
  // At least one digit must stand before the point: "5" with two places is padded to "005" and
  // printed as 0.05.
  if (digits.size() <= p) digits.insert(0, p + 1 - digits.size(), '0');
  // The sign comes from the sign bit, so -0.0 and negatives that round to zero keep their minus.
  std::string out = std::signbit(v) ? "-" : "";
  out.append(digits, 0, digits.size() - p);
  if (p > 0) {
    out += '.';
    out.append(digits, digits.size() - p, p);
  }
  return out;
}

// d.ddd…e±XX with `precision` digits after the point, of the exact value rounded half to even.
std::string scientificText(double v, int precision) {
  // These zeros are the answer for v = 0, printed with exponent +00.
  std::string digits(static_cast<std::size_t>(precision) + 1, '0');
  int exp10 = 0;
  if (v != 0) {
    const Binary b = binaryOf(v);
    const Big low = pow10(precision), high = pow10(precision + 1);
    exp10 = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    // q = floor(|v| × 10^(precision - exp10)) must have precision + 1 digits; log10 may be one off.
    while (true) {
      const int s = precision - exp10;
      // num / den is |v| × 10^s exactly; negative powers of ten or two go into den so that both
      // stay integers. They are rebuilt on every pass because divide overwrites num.
      Big num(b.mantissa), den(1);
      if (s >= 0)
        num.mulPow10(s);
      else
        den.mulPow10(-s);
      if (b.exponent >= 0)
        num.shiftLeft(b.exponent);
      else
        den.shiftLeft(-b.exponent);
      Big q = divide(num, den);
      if (q.compare(high) >= 0) {
        ++exp10;
        continue;
      }
      if (q.compare(low) < 0) {
        --exp10;
        continue;
      }
      // num now holds the remainder; doubling it compares the remainder with half of den without
      // halving an odd den.
      num.shiftLeft(1);
      const int c = num.compare(den);
      if (c > 0 || (c == 0 && q.bit(0))) q.addSmall(1);
      if (q.compare(high) == 0) { // 9.99…5 → 10.00…: one more in front
        q = low;
        ++exp10;
      }
      digits = q.decimal();
      break;
    }
  }
  std::string out = std::signbit(v) ? "-" : "";
  out += digits[0];
  if (precision > 0) {
    out += '.';
    out.append(digits, 1, std::string::npos);
  }
  out += exp10 < 0 ? "e-" : "e+";
  const std::string e = std::to_string(exp10 < 0 ? -exp10 : exp10);
  // The exponent has at least two digits: 5 prints as e+05, 100 as e+100.
  if (e.size() < 2) out += '0';
  out += e;
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// `word` (lower case) at `at`, in any case.
bool startsWithWord(const char* at, const char* last, std::string_view word) {
  // The length is checked first, so nothing past `last` is read. Setting bit 0x20 lowers a
  // capital, which is why `word` must be in lower case.
  if (static_cast<std::size_t>(last - at) < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if ((at[i] | 0x20) != word[i]) return false;
  return true;
}

double fromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Halfway points between doubles have at most 767 significant digits: digits past this many
// only tell whether the value lies above the one their prefix names.
constexpr std::size_t kMaxDigits = 800;

} // namespace

std::to_chars_result floatToChars(char* first, char* last, double v, std::chars_format fmt, int precision) {
  if (fmt != std::chars_format::fixed && fmt != std::chars_format::scientific)
    throw std::logic_error("floatToChars: fixed or scientific only");
  // Everything below relies on precision >= 0.
  if (precision < 0) precision = 6;
  // Infinity and NaN must leave before the conversions, which need a finite value.
  if (std::isinf(v)) return put(first, last, std::signbit(v) ? "-inf" : "inf");
  if (std::isnan(v)) return put(first, last, std::signbit(v) ? "-nan" : "nan");
  if (fmt == std::chars_format::fixed) {
    // Common report numbers from the exact value in integers, without a string.
    if (precision <= 19 && v != 0) {
      if (const auto whole = scaledWhole(v, precision, Halves::ToEven)) {
        // Sign, point and at most 20 digits need 22 characters. Writing here first lets put refuse
        // a short buffer before touching it.
        char text[48];
        char* o = text;
        if (std::signbit(v)) *o++ = '-';
        o = putPointed(o, *whole, precision);
        return put(first, last, std::string_view(text, static_cast<std::size_t>(o - text)));
      }
    }
    return put(first, last, fixedText(v, precision));
  }
  return put(first, last, scientificText(v, precision));
}

// v is assigned only right before a successful return, so errors leave it alone. Malformed text
// returns `first`, while an out-of-range number returns the end of its text.
std::from_chars_result floatFromChars(const char* first, const char* last, double& v) {
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;

  if (p != last && (*p | 0x20) == 'i') {
    if (!startsWithWord(p, last, "inf")) return {first, std::errc::invalid_argument};
    p += 3;
    // Without the full "inity" the number ends after "inf", and the rest is left to the caller.
    if (startsWithWord(p, last, "inity")) p += 5;
    v = fromBits(sign | 0x7FF0000000000000u);
    return {p, std::errc()};
  }
  if (p != last && (*p | 0x20) == 'n') {
    if (!startsWithWord(p, last, "nan")) return {first, std::errc::invalid_argument};
    p += 3;
    if (p != last && *p == '(') { // nan(chars): taken only with its closing parenthesis
      const char* q = p + 1;
      while (q != last && (isDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_'))
        ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    v = fromBits(sign | 0x7FF8000000000000u);
    return {p, std::errc()};
  }

  // This declines any text where an e follows the digits, even "1e", so the scan below decides
  // whether that is an exponent.
  if (double d = 0; const char* q = plainDecimalFromChars(p, last, d)) {
    v = negative ? -d : d;
    return {q, std::errc()};
  }

  const char* intBegin = p;
  while (p != last && isDigit(*p))
    ++p;
  const char* intEnd = p;
  const char* fracBegin = p;
  const char* fracEnd = p;
  if (p != last && *p == '.') {
    fracBegin = ++p;
    while (p != last && isDigit(*p))
      ++p;
    fracEnd = p;
  }
  // One side of the point may be empty (".5", "5."), but not both.
  if (intBegin == intEnd && fracBegin == fracEnd) return {first, std::errc::invalid_argument};
  std::int64_t exp10 = 0;
  if (p != last && (*p == 'e' || *p == 'E')) {
    // Taken only with at least one digit; a huge exponent saturates, its value is decided anyway.
    const char* q = p + 1;
    const bool expNegative = q != last && *q == '-';
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && isDigit(*q)) {
      for (; q != last && isDigit(*q); ++q)
        if (exp10 < 100000000) exp10 = exp10 * 10 + (*q - '0');
      if (expNegative) exp10 = -exp10;
      p = q;
    }
  }
  const char* const end = p;

  // The digits as one integer D, value = D × 10^E; leading and trailing zeros left out.
  const auto intCount = static_cast<std::size_t>(intEnd - intBegin);
  const std::size_t total = intCount + static_cast<std::size_t>(fracEnd - fracBegin);
  // Indexes the digits as if the point were not there.
  auto digitAt = [&](std::size_t i) { return i < intCount ? intBegin[i] : fracBegin[i - intCount]; };
  std::size_t lead = 0;
  while (lead < total && digitAt(lead) == '0')
    ++lead;
  // Zero whatever its exponent, with its sign kept. Past this point a nonzero digit exists, which
  // stops the backward scan below.
  if (lead == total) {
    v = fromBits(sign);
    return {end, std::errc()};
  }
  std::size_t stop = total;
  while (digitAt(stop - 1) == '0')
    --stop;
  const std::size_t n = stop - lead;
  // For "012.340e2" the zeros at both ends go, leaving D = 1234 with n = 4, and E = 2 - 3 + 1 = 0.
  std::int64_t E = exp10 - static_cast<std::int64_t>(total - intCount) + static_cast<std::int64_t>(total - stop);

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD == 0
  // D and 10^|E| both exact doubles: one correctly rounded operation.
  if (n <= 15 && E >= -22 && E <= 22) {
    std::uint64_t D = 0;
    for (std::size_t i = lead; i < stop; ++i)
      D = D * 10 + static_cast<std::uint64_t>(digitAt(i) - '0');
    double d = static_cast<double>(D);
    d = E < 0 ? d / kExactTens[static_cast<std::size_t>(-E)] : d * kExactTens[static_cast<std::size_t>(E)];
    v = negative ? -d : d;
    return {end, std::errc()};
  }
#endif

  // Up to 19 digits scaled in integers, unless those leave the rounding undecided.
  if (n <= 19 && E >= -400 && E <= 400) {
    // Nineteen digits stay below 10^19, which fits in 64 bits.
    std::uint64_t D = 0;
    for (std::size_t i = lead; i < stop; ++i)
      D = D * 10 + static_cast<std::uint64_t>(digitAt(i) - '0');
    if (const std::optional<double> d = scaledDecimalToDouble(D, static_cast<int>(E))) {
      v = negative ? -*d : *d;
      return {end, std::errc()};
    }
  }

  // value in [10^(n-1+E), 10^(n+E)): past the largest double, or below half the least one.
  if (static_cast<std::int64_t>(n) - 1 + E > 308 || static_cast<std::int64_t>(n) + E < -324)
    return {end, std::errc::result_out_of_range};

  Big num;
  std::size_t used = std::min(n, kMaxDigits);
  for (std::size_t i = 0; i < used;) {
    std::uint32_t chunk = 0;
    int count = 0;
    for (; count < 9 && i < used; ++count, ++i)
      chunk = chunk * 10 + static_cast<std::uint32_t>(digitAt(lead + i) - '0');
    num.mulPow10(count);
    num.addSmall(chunk);
  }
  if (used < n) { // a nonzero digit follows (the last one is): one more digit stands for them
    num.mulSmall(10);
    num.addSmall(1);
    // With n = 1000 and 800 digits used, 200 were dropped and one added, so E grows by 199.
    E += static_cast<std::int64_t>(n - used) - 1;
  }
  // The range check and the digit cut keep E between -1125 and 308, so the casts to int lose
  // nothing and the powers stay of bounded size.
  Big den(1);
  if (E >= 0)
    num.mulPow10(static_cast<int>(E));
  else
    den.mulPow10(static_cast<int>(-E));
  // value = (q + remainder/den) × 2^-s with q of at least 54 bits: 53 kept and one to round on.
  const int s = std::max(0, den.bitLength() - num.bitLength() + 54);
  num.shiftLeft(s);
  const Big q = divide(num, den);
  const int bits = q.bitLength();
  // Keep 53 bits, fewer where the value is subnormal: the unit kept is at least 2^-1074.
  const int drop = std::max(bits - 53, s - 1074);
  std::uint64_t kept = 0;
  // These defaults stand when drop exceeds the bits of q: the value is then below half the
  // smallest subnormal and kept stays 0.
  bool half = false, beyond = true;
  if (drop <= bits) {
    Big top = q;
    top.shiftRight(drop);
    kept = top.low64();
    half = q.bit(drop - 1);
    // divide left the remainder in num; a nonzero one puts the value above the half even if the
    // lower bits of q are clear.
    beyond = q.anyBelow(drop - 1) || !num.isZero();
  }
  if (half && (beyond || (kept & 1) != 0)) ++kept;
  // For the value 1 as 1/1: s = 54, q = 2^54 has 55 bits, drop = 2, kept = 2^52 and unitExp = -52,
  // which gives the biased exponent 1023.
  int unitExp = drop - s; // value = kept × 2^unitExp
  // Rounding up carried into a 54th bit; the number is even, so halving it is exact.
  if (kept == std::uint64_t{1} << 53) {
    kept >>= 1;
    ++unitExp;
  }
  if (kept == 0) return {end, std::errc::result_out_of_range};
  std::uint64_t bitsOut;
  // A subnormal rounded up to 2^52 takes the other branch, where -1074 + 52 + 1023 = 1 is the
  // exponent of the smallest normal number.
  if (kept < std::uint64_t{1} << 52) { // subnormal: unitExp is -1074
    bitsOut = kept;
  } else {
    const int biased = unitExp + 52 + 1023;
    // The earlier check works on powers of ten and lets through all values below 10^309, so those
    // between the largest double and that bound are caught here.
    if (biased >= 2047) return {end, std::errc::result_out_of_range};
    bitsOut = (static_cast<std::uint64_t>(biased) << 52) | (kept & ((std::uint64_t{1} << 52) - 1));
  }
  v = fromBits(sign | bitsOut);
  return {end, std::errc()};
}
