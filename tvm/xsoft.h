// xsoft: the x87 80-bit extended real in software, for processors that do
// not have it. Its bytes are the x87's: the 64-bit significand with its
// integer bit on top, then the sign and the 15-bit biased exponent.
//
// Every operation gives what the x87 gives with its default control word
// (64-bit precision, rounding to nearest even, every exception masked):
// subnormals, infinities, NaNs (a NaN operand comes back quiet; of two, the
// quiet one, else the larger significand, else the positive one; an invalid
// operation gives the negative quiet NaN with only the top two significand
// bits set) and the encodings the x87 refuses as operands (an exponent
// without the integer bit), which act as such an invalid operation.
// Conversions to integers truncate, as a C cast does, and give the x87's
// "integer indefinite", the lowest value of the type, when out of range.
#pragma once

#include <cstdint>

struct xsoft {
  uint64_t sig;  // the significand, its integer bit at the top
  uint16_t se;   // the sign (top bit) and the biased exponent

  xsoft() = default;
  // The value with these bits.
  static constexpr xsoft bits(uint16_t se, uint64_t sig) {
    xsoft x{};
    x.sig = sig;
    x.se = se;
    return x;
  }

  // Integers up to 64 bits are exact; wider ones are rounded.
  constexpr xsoft(int v) : xsoft(fromint(v < 0, v < 0 ? 0 - (uint64_t)v : (uint64_t)v)) {}
  constexpr xsoft(long v) : xsoft(fromint(v < 0, v < 0 ? 0 - (uint64_t)v : (uint64_t)v)) {}
  constexpr xsoft(long long v) : xsoft(fromint(v < 0, v < 0 ? 0 - (uint64_t)v : (uint64_t)v)) {}
  constexpr xsoft(unsigned v) : xsoft(fromint(false, v)) {}
  constexpr xsoft(unsigned long v) : xsoft(fromint(false, v)) {}
  constexpr xsoft(unsigned long long v) : xsoft(fromint(false, v)) {}
  explicit xsoft(unsigned __int128 v);
  // A double is exact (a signalling NaN comes back quiet); a long double of
  // another format is rounded to nearest even.
  xsoft(double v);
  xsoft(long double v);

  explicit operator double() const;  // rounded to nearest even
  explicit operator long double() const;
  explicit operator short() const;
  explicit operator int() const;
  explicit operator long() const;
  explicit operator long long() const;
  // As the x87 code GCC emits: within 2^63 to 2^64 by way of an offset of
  // 2^63, below it as a signed integer's bits.
  explicit operator unsigned() const;
  explicit operator unsigned long() const;
  explicit operator unsigned long long() const;
  // Truncated; 0 for NaNs and negatives, all ones from 2^128 up.
  explicit operator unsigned __int128() const;

 private:
  static constexpr xsoft fromint(bool neg, uint64_t m) {
    if (m == 0) return bits(neg ? 0x8000 : 0, 0);
    int lz = __builtin_clzll(m);
    return bits((uint16_t)((neg ? 0x8000 : 0) | (16383 + 63 - lz)), m << lz);
  }
};

xsoft xsoft_add(xsoft a, xsoft b);
xsoft xsoft_sub(xsoft a, xsoft b);
xsoft xsoft_mul(xsoft a, xsoft b);
xsoft xsoft_div(xsoft a, xsoft b);
// -1, 0 or 1 as a is below, equal to or above b; 2 when unordered.
int xsoft_cmp(xsoft a, xsoft b);

// The largest whole number not above x, as the x87 rounds down to an integer.
xsoft xsoft_floor(xsoft x);
// x * 2^e, rounded once.
xsoft xsoft_ldexp(xsoft x, int e);
// The power of two of x's top bit; INT32_MAX for an infinity, INT32_MIN for
// 0, a NaN and the refused encodings.
int xsoft_ilogb(xsoft x);
// A refused encoding counts as a NaN.
bool xsoft_isnan(xsoft x);
bool xsoft_isinf(xsoft x);
bool xsoft_isfinite(xsoft x);

inline xsoft xsoft_fabs(xsoft x) { return xsoft::bits((uint16_t)(x.se & 0x7FFF), x.sig); }
inline bool xsoft_signbit(xsoft x) { return x.se & 0x8000; }

inline xsoft operator+(xsoft a, xsoft b) { return xsoft_add(a, b); }
inline xsoft operator-(xsoft a, xsoft b) { return xsoft_sub(a, b); }
inline xsoft operator*(xsoft a, xsoft b) { return xsoft_mul(a, b); }
inline xsoft operator/(xsoft a, xsoft b) { return xsoft_div(a, b); }
inline xsoft operator-(xsoft a) { return xsoft::bits((uint16_t)(a.se ^ 0x8000), a.sig); }  // NaNs too
inline xsoft operator+(xsoft a) { return a; }
inline xsoft &operator+=(xsoft &a, xsoft b) { return a = a + b; }
inline xsoft &operator-=(xsoft &a, xsoft b) { return a = a - b; }
inline xsoft &operator*=(xsoft &a, xsoft b) { return a = a * b; }
inline xsoft &operator/=(xsoft &a, xsoft b) { return a = a / b; }

inline bool operator==(xsoft a, xsoft b) { return xsoft_cmp(a, b) == 0; }
inline bool operator!=(xsoft a, xsoft b) { return xsoft_cmp(a, b) != 0; }
inline bool operator<(xsoft a, xsoft b) { return xsoft_cmp(a, b) == -1; }
inline bool operator>(xsoft a, xsoft b) { return xsoft_cmp(a, b) == 1; }
inline bool operator<=(xsoft a, xsoft b) {
  int c = xsoft_cmp(a, b);
  return c == -1 || c == 0;
}
inline bool operator>=(xsoft a, xsoft b) {
  int c = xsoft_cmp(a, b);
  return c == 1 || c == 0;
}
