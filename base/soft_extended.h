#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

// The x87 extended format computed in integers, for targets whose long double is not it
// (WebAssembly: 128-bit IEEE quad). Every operation gives the bits the x87 unit gives under its
// default control word: a 64-bit significand with an explicit integer bit, round to nearest with
// halves to even, 15-bit exponent, denormals, and the faults the calculation checks (division by
// zero, invalid operation, overflow) raised through raiseFloatFault. The value is held as the
// unit holds it in a register: significand and sign/exponent word.
class SoftExt {
public:
  SoftExt() = default;
  SoftExt(double v);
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

  explicit operator double() const;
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
  friend SoftExt operator+(const SoftExt& a, const SoftExt& b);
  friend SoftExt operator-(const SoftExt& a, const SoftExt& b) { return a + -b; }
  friend SoftExt operator*(const SoftExt& a, const SoftExt& b);
  friend SoftExt operator/(const SoftExt& a, const SoftExt& b);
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
  static SoftExt fromInteger(bool negative, std::uint64_t magnitude);
  // -1, 0, 1, or 2 when unordered.
  static int compare(const SoftExt& a, const SoftExt& b);
  std::int64_t truncated(std::int64_t high, bool& ok) const;

  std::uint64_t sig_ = 0;
  std::uint16_t se_ = 0; // sign bit, then the exponent biased by 16383
};
