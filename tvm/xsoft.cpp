// The x87 extended real in software. Each operation takes its operands
// apart into a sign, a power of two and a 64-bit significand, forms the
// exact result (or enough of it, with a sticky bit for what is left) in
// 128 bits, and rounds that once into the format.
#include "xsoft.h"

#include <cfloat>
#include <climits>
#include <cstring>

typedef unsigned __int128 u128;

namespace {

const uint16_t SIGN = 0x8000;
const int BIAS = 16383;
const int EXPMAX = 0x7FFF;  // the exponent of infinities and NaNs
const uint64_t TOP = UINT64_C(1) << 63;
const uint64_t QUIET = UINT64_C(1) << 62;

enum kind { ZERO, FINITE, INF, NAN_, REFUSED };

// An operand taken apart. A finite one is sig * 2^(exp - 63), sig with its
// top bit set; subnormals (and the x87's pseudo-denormals, which it reads
// as they weigh) come out normalized.
struct parts {
  kind k;
  bool neg;
  int exp;
  uint64_t sig;
};

parts unpack(xsoft x) {
  parts p{FINITE, (x.se & SIGN) != 0, 0, x.sig};
  int e = x.se & EXPMAX;
  if (e == 0) {
    if (x.sig == 0) {
      p.k = ZERO;
      return p;
    }
    int lz = __builtin_clzll(x.sig);
    p.sig = x.sig << lz;
    p.exp = 1 - BIAS - lz;
    return p;
  }
  if (!(x.sig & TOP))
    p.k = REFUSED;  // an exponent without the integer bit
  else if (e == EXPMAX)
    p.k = (x.sig << 1) ? NAN_ : INF;
  else
    p.exp = e - BIAS;
  return p;
}

xsoft make(bool neg, int e, uint64_t sig) { return xsoft::bits((uint16_t)((neg ? SIGN : 0) | e), sig); }
xsoft zero(bool neg) { return make(neg, 0, 0); }
xsoft infinity(bool neg) { return make(neg, EXPMAX, TOP); }
// What an invalid operation gives.
xsoft indefinite() { return make(true, EXPMAX, TOP | QUIET); }
xsoft quiet(xsoft x) {
  x.sig |= QUIET;
  return x;
}

int clz128(u128 m) {
  uint64_t hi = (uint64_t)(m >> 64);
  return hi ? __builtin_clzll(hi) : 64 + __builtin_clzll((uint64_t)m);
}

// m >> s, with a 1 in the lowest bit when anything shifted out was set.
u128 shiftsticky(u128 m, int s) {
  if (s <= 0) return m;
  if (s >= 128) return m != 0;
  return (m >> s) | (u128)((m << (128 - s)) != 0);
}

// m * 2^e2 (m not 0) rounded to nearest even: overflow gives an infinity,
// a value below the normal range the nearest subnormal or zero.
xsoft round(bool neg, int e2, u128 m) {
  int lz = clz128(m);
  m <<= lz;
  e2 -= lz;
  int biased = e2 + 127 + BIAS;  // of m's top bit
  if (biased >= EXPMAX) return infinity(neg);
  if (biased <= 0) {
    m = shiftsticky(m, 1 - biased);  // the top bit now weighs 2^(1 - BIAS)
    biased = 0;
  }
  uint64_t hi = (uint64_t)(m >> 64), lo = (uint64_t)m;
  if (lo > TOP || (lo == TOP && (hi & 1))) {
    if (++hi == 0) {  // carried into a new power of two
      hi = TOP;
      if (++biased >= EXPMAX) return infinity(neg);
    } else if (biased == 0 && (hi & TOP)) {
      biased = 1;  // a subnormal rounded up to the smallest normal
    }
  }
  return make(neg, biased, hi);
}

xsoft repack(const parts &p) { return round(p.neg, p.exp - 63, p.sig); }

// The result of an operation with a NaN among its operands (none refused).
xsoft pickNaN(xsoft a, const parts &pa, xsoft b, const parts &pb) {
  if (pa.k != NAN_) return quiet(b);
  if (pb.k != NAN_) return quiet(a);
  bool qa = a.sig & QUIET, qb = b.sig & QUIET;
  if (qa != qb) return qa ? a : b;
  if (a.sig != b.sig) return quiet(a.sig > b.sig ? a : b);
  xsoft r = quiet(a);
  if (!(b.se & SIGN)) r.se &= (uint16_t)~SIGN;
  return r;
}

// a + b, b's sign flipped first for a subtraction.
xsoft addsub(xsoft a, xsoft b, bool subtract) {
  parts pa = unpack(a), pb = unpack(b);
  if (pa.k == REFUSED || pb.k == REFUSED) return indefinite();
  if (pa.k == NAN_ || pb.k == NAN_) return pickNaN(a, pa, b, pb);
  pb.neg = pb.neg != subtract;
  if (pa.k == INF) {
    if (pb.k == INF && pa.neg != pb.neg) return indefinite();
    return infinity(pa.neg);
  }
  if (pb.k == INF) return infinity(pb.neg);
  if (pb.k == ZERO) return pa.k == ZERO ? zero(pa.neg && pb.neg) : repack(pa);
  if (pa.k == ZERO) return repack(pb);
  if (pa.exp < pb.exp || (pa.exp == pb.exp && pa.sig < pb.sig)) {
    parts t = pa;
    pa = pb;
    pb = t;
  }
  // 63 bits below each significand: a difference that cancels the top bit
  // keeps every bit it needs, and a far smaller b leaves its sticky bit.
  u128 ma = (u128)pa.sig << 63;
  u128 mb = shiftsticky((u128)pb.sig << 63, pa.exp - pb.exp);
  if (pa.neg == pb.neg) return round(pa.neg, pa.exp - 126, ma + mb);
  if (ma == mb) return zero(false);
  return round(pa.neg, pa.exp - 126, ma - mb);
}

}  // namespace

xsoft xsoft_add(xsoft a, xsoft b) { return addsub(a, b, false); }
xsoft xsoft_sub(xsoft a, xsoft b) { return addsub(a, b, true); }

xsoft xsoft_mul(xsoft a, xsoft b) {
  parts pa = unpack(a), pb = unpack(b);
  if (pa.k == REFUSED || pb.k == REFUSED) return indefinite();
  if (pa.k == NAN_ || pb.k == NAN_) return pickNaN(a, pa, b, pb);
  bool neg = pa.neg != pb.neg;
  if (pa.k == INF || pb.k == INF) return pa.k == ZERO || pb.k == ZERO ? indefinite() : infinity(neg);
  if (pa.k == ZERO || pb.k == ZERO) return zero(neg);
  return round(neg, pa.exp + pb.exp - 126, (u128)pa.sig * pb.sig);
}

xsoft xsoft_div(xsoft a, xsoft b) {
  parts pa = unpack(a), pb = unpack(b);
  if (pa.k == REFUSED || pb.k == REFUSED) return indefinite();
  if (pa.k == NAN_ || pb.k == NAN_) return pickNaN(a, pa, b, pb);
  bool neg = pa.neg != pb.neg;
  if (pa.k == INF) return pb.k == INF ? indefinite() : infinity(neg);
  if (pb.k == INF) return zero(neg);
  if (pa.k == ZERO) return pb.k == ZERO ? indefinite() : zero(neg);
  if (pb.k == ZERO) return infinity(neg);
  // sig_a * 2^128 / sig_b = q * 2^64 + q2 + r2 / sig_b, in two long divisions.
  u128 n = (u128)pa.sig << 64;
  u128 q = n / pb.sig, r = n % pb.sig;
  u128 n2 = r << 64;
  u128 q2 = n2 / pb.sig;
  bool left = n2 % pb.sig != 0;
  if (q >> 64)  // 65 bits: the lowest of q2 joins the sticky bit
    return round(neg, pa.exp - pb.exp - 127, (q << 63) | (q2 >> 1) | (u128)((q2 & 1) || left));
  return round(neg, pa.exp - pb.exp - 128, (q << 64) | q2 | (u128)left);
}

int xsoft_cmp(xsoft a, xsoft b) {
  parts pa = unpack(a), pb = unpack(b);
  if (pa.k == REFUSED || pb.k == REFUSED || pa.k == NAN_ || pb.k == NAN_) return 2;
  if (pa.k == ZERO && pb.k == ZERO) return 0;
  if (pa.k == ZERO) return pb.neg ? 1 : -1;
  if (pb.k == ZERO) return pa.neg ? -1 : 1;
  if (pa.neg != pb.neg) return pa.neg ? -1 : 1;
  // The same sign: order the magnitudes, then turn for negatives.
  int m;
  if (pa.k == INF || pb.k == INF)
    m = pa.k == pb.k ? 0 : pa.k == INF ? 1 : -1;
  else if (pa.exp != pb.exp)
    m = pa.exp > pb.exp ? 1 : -1;
  else
    m = pa.sig == pb.sig ? 0 : pa.sig > pb.sig ? 1 : -1;
  return pa.neg ? -m : m;
}

xsoft xsoft_floor(xsoft x) {
  parts p = unpack(x);
  if (p.k == REFUSED) return indefinite();
  if (p.k == NAN_) return quiet(x);
  if (p.k != FINITE) return x;
  if (p.exp >= 63) return repack(p);  // no fraction
  if (p.exp < 0) return p.neg ? make(true, BIAS, TOP) : zero(false);
  uint64_t fraction = (UINT64_C(1) << (63 - p.exp)) - 1;
  if (!(p.sig & fraction)) return repack(p);
  u128 whole = p.sig & ~fraction;
  if (p.neg) whole += fraction + 1;  // down is away from zero
  return round(p.neg, p.exp - 63, whole);
}

xsoft xsoft_ldexp(xsoft x, int e) {
  parts p = unpack(x);
  if (p.k == REFUSED) return indefinite();
  if (p.k == NAN_) return quiet(x);
  if (p.k != FINITE) return x;
  // Past these the result is an infinity or zero whatever the significand.
  if (e > 40000) e = 40000;
  if (e < -40000) e = -40000;
  return round(p.neg, p.exp - 63 + e, p.sig);
}

int xsoft_ilogb(xsoft x) {
  parts p = unpack(x);
  if (p.k == INF) return INT_MAX;
  if (p.k != FINITE) return INT_MIN;
  return p.exp;
}

bool xsoft_isnan(xsoft x) {
  kind k = unpack(x).k;
  return k == NAN_ || k == REFUSED;
}

bool xsoft_isinf(xsoft x) { return unpack(x).k == INF; }

bool xsoft_isfinite(xsoft x) {
  kind k = unpack(x).k;
  return k == ZERO || k == FINITE;
}

// --- Conversions ------------------------------------------------------------

xsoft::xsoft(unsigned __int128 v) { *this = v ? round(false, 0, v) : zero(false); }

xsoft::xsoft(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  bool neg = b >> 63;
  int e = (int)(b >> 52) & 0x7FF;
  uint64_t f = b & ((UINT64_C(1) << 52) - 1);
  if (e == 0)
    *this = f ? round(neg, -1074, f) : zero(neg);
  else if (e == 0x7FF)
    *this = f ? make(neg, EXPMAX, TOP | QUIET | f << 11) : infinity(neg);
  else
    *this = make(neg, e - 1023 + BIAS, TOP | f << 11);
}

xsoft::operator double() const {
  parts p = unpack(*this);
  uint64_t b = (uint64_t)p.neg << 63;
  if (p.k == REFUSED) {
    b = UINT64_C(0xFFF8) << 48;
  } else if (p.k == NAN_) {
    b |= UINT64_C(0x7FF8) << 48 | ((sig >> 11) & ((UINT64_C(1) << 52) - 1));
  } else if (p.k == INF) {
    b |= UINT64_C(0x7FF) << 52;
  } else if (p.k == FINITE) {
    // Keep 53 bits, fewer for a subnormal; rounding up may carry into
    // the exponent, which the sum below takes care of.
    int be = p.exp + 1023;
    if (be >= 0x7FF) be = 0x7FF;  // beyond the range: an infinity below
    int drop = 11;
    if (be < 1) {
      drop += 1 - be;
      be = 1;
    }
    uint64_t keep = 0;
    bool up;
    if (drop > 64) {
      up = false;
    } else if (drop == 64) {
      up = p.sig > TOP;
    } else {
      keep = p.sig >> drop;
      uint64_t rest = p.sig & ((UINT64_C(1) << drop) - 1), half = UINT64_C(1) << (drop - 1);
      up = rest > half || (rest == half && (keep & 1));
    }
    keep += up;
    uint64_t mag = drop > 11 ? keep : ((uint64_t)(be - 1) << 52) + keep;
    if (mag >= UINT64_C(0x7FF) << 52) mag = UINT64_C(0x7FF) << 52;
    b |= mag;
  }
  double d;
  std::memcpy(&d, &b, sizeof d);
  return d;
}

#if LDBL_MANT_DIG == 64
// The x87 format itself (the software type built on x86 for its own test).
xsoft::xsoft(long double v) {
  std::memcpy(this, &v, 10);
}
xsoft::operator long double() const {
  long double v = 0;
  std::memcpy(&v, this, 10);
  return v;
}
#elif LDBL_MANT_DIG == 113
// IEEE binary128: the same exponent range, 112 fraction bits.
xsoft::xsoft(long double v) {
  u128 b;
  std::memcpy(&b, &v, sizeof b);
  bool neg = b >> 127;
  int e = (int)(b >> 112) & EXPMAX;
  u128 f = b & (((u128)1 << 112) - 1);
  if (e == EXPMAX)
    *this = f ? make(neg, EXPMAX, TOP | QUIET | (uint64_t)(f >> 49)) : infinity(neg);
  else if (e == 0)
    *this = f ? round(neg, 1 - BIAS - 112, f) : zero(neg);
  else
    *this = round(neg, e - BIAS - 112, f | (u128)1 << 112);
}
xsoft::operator long double() const {
  parts p = unpack(*this);
  u128 b = (u128)p.neg << 127;
  if (p.k == REFUSED)
    b = (u128)0xFFFF8 << 108;
  else if (p.k == NAN_ || p.k == INF)
    b |= (u128)EXPMAX << 112 | (u128)(sig & ~TOP) << 49;
  else if (p.k == FINITE)  // every extended value is a normal binary128
    b |= (u128)(p.exp + BIAS) << 112 | (u128)(p.sig & ~TOP) << 49;
  long double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}
#elif LDBL_MANT_DIG == 106
// A pair of doubles, the larger first: their exact sum, rounded once.
xsoft::xsoft(long double v) {
  double hi = (double)v;
  *this = xsoft(hi) + xsoft((double)(v - hi));
}
xsoft::operator long double() const {
  double hi = (double)*this;
  return (long double)hi + (double)(*this - xsoft(hi));
}
#elif LDBL_MANT_DIG == 53
xsoft::xsoft(long double v) : xsoft((double)v) {}
xsoft::operator long double() const { return (double)*this; }
#else
#error "long double has a format xsoft does not convert"
#endif

namespace {

// x truncated toward zero if it lies within -2^(bits-1) to 2^(bits-1),
// else the lowest value of that many bits, as the x87 stores it.
int64_t truncated(xsoft x, int bits) {
  parts p = unpack(x);
  int64_t lowest = (int64_t)(UINT64_MAX << (bits - 1));
  if (p.k == ZERO) return 0;
  if (p.k != FINITE) return lowest;
  if (p.exp < 0) return 0;
  if (p.exp >= bits - 1) return lowest;  // -2^(bits-1) itself included
  uint64_t v = p.sig >> (63 - p.exp);
  return p.neg ? (int64_t)(0 - v) : (int64_t)v;
}

}  // namespace

xsoft::operator short() const { return (short)truncated(*this, 16); }
xsoft::operator int() const { return (int)truncated(*this, 32); }
xsoft::operator long() const { return (long)truncated(*this, 8 * sizeof(long)); }
xsoft::operator long long() const { return (long long)truncated(*this, 64); }

xsoft::operator unsigned long long() const {
  const xsoft two63 = xsoft::bits(BIAS + 63, TOP);
  if (*this >= two63) return (uint64_t)truncated(*this - two63, 64) ^ TOP;
  return (uint64_t)truncated(*this, 64);
}
xsoft::operator unsigned long() const { return (unsigned long)(unsigned long long)*this; }
xsoft::operator unsigned() const { return (unsigned)(uint64_t)truncated(*this, 64); }

xsoft::operator unsigned __int128() const {
  parts p = unpack(*this);
  if (p.k == INF && !p.neg) return ~(u128)0;
  if (p.k != FINITE || p.neg || p.exp < 0) return 0;
  if (p.exp >= 128) return ~(u128)0;
  return p.exp >= 63 ? (u128)p.sig << (p.exp - 63) : (u128)(p.sig >> (63 - p.exp));
}
