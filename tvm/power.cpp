// The power function x^y in extended precision.
//
// A whole power is formed by repeated squaring on 128-bit integer
// significands, keeping a bound of how far the product may lie below the
// exact power. When the bound cannot tell which way the power rounds to 64
// bits (the bound grows to about 2n units of 2^-127, 8n for a negative n:
// about one call in 10^13 at the longest term), the exact power is formed
// in big integers and compared with the midpoint between the two extended
// values. So every whole power is the extended value nearest x^n, ties to
// even, and its bits depend on nothing but x and n: only ext_unpack and
// ext_pack know how an extended value is held.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tvm.h"

typedef unsigned __int128 u128;

// The normal exponents of the extended format: a normal value lies in
// [2^exp, 2^(exp+1)) for exp from EXT_EMIN to EXT_EMAX.
#define EXT_EMIN (-16382)
#define EXT_EMAX 16383

// Whole powers up to this magnitude are correctly rounded; the exact check
// then needs at most 2^21 bits.
#define WHOLE_MAX 32768

// tvm.cpp: shows the overflow report unless it was shown since the last arming.
void report_overflow(void);

static long fallbacks;  // whole powers that needed the exact check

long tvm_powl_fallbacks(void) { return fallbacks; }

// --- The extended format ---------------------------------------------------

// A finite nonzero value (-1)^neg * sig * 2^(exp - 63), sig with its top bit
// set, so that |value| lies in [2^exp, 2^(exp+1)).
struct ext_parts {
  bool neg;
  int64_t exp;
  uint64_t sig;
};

enum ext_kind { EXT_ZERO, EXT_FINITE, EXT_OTHER };

// Takes x apart; EXT_OTHER for an infinity, a NaN and the encodings that
// the x87 refuses as operands. A subnormal comes back normalised, its exp
// below EXT_EMIN. The x87 format: bytes 0-7 hold the significand with its
// explicit integer bit, bytes 8-9 the sign and the exponent biased by 16383
// (0 for zeros and subnormals, 32767 for infinities and NaNs), bytes 10-15
// padding.
// Inline, reading the argument where the caller stored it: a copy of it made
// through the x87 (GCC's copy of a long double) is read back only when that
// store is done, which was a fifth of a short power.
static inline __attribute__((always_inline)) ext_kind ext_unpack(const xreal &x, ext_parts *p) {
#ifdef XREAL_HARDWARE
  uint64_t sig;
  uint16_t se;
  std::memcpy(&sig, &x, 8);
  std::memcpy(&se, reinterpret_cast<const char *>(&x) + 8, 2);
#else
  uint64_t sig = x.sig;
  uint16_t se = x.se;
#endif
  int biased = se & 0x7fff;
  p->neg = se >> 15;
  if (biased == 0x7fff) return EXT_OTHER;
  if (sig == 0) return biased == 0 ? EXT_ZERO : EXT_OTHER;  // or a pseudo-zero
  if (biased == 0) {  // subnormal, or a pseudo-denormal with the integer bit set
    int lz = __builtin_clzll(sig);
    p->sig = sig << lz;
    p->exp = EXT_EMIN - lz;
    return EXT_FINITE;
  }
  if (!(sig >> 63)) return EXT_OTHER;  // an unnormal
  p->sig = sig;
  p->exp = biased - 16383;
  return EXT_FINITE;
}

// The normal extended value (-1)^neg * sig * 2^(exp - 63): sig has its top
// bit set and EXT_EMIN <= exp <= EXT_EMAX. The power settles overflow and
// results below the normal range before it packs.
static xreal ext_pack(bool neg, int64_t exp, uint64_t sig) {
  uint16_t se = (uint16_t)((neg ? 0x8000 : 0) | (exp + 16383));
#ifdef XREAL_HARDWARE
  u128 bits = ((u128)se << 64) | sig;  // stored in one piece, for the x87 to load
  long double r;
  std::memcpy(&r, &bits, 16);
  return r;
#else
  return xsoft::bits(se, sig);
#endif
}

// --- Products of significands ----------------------------------------------

// A 128-bit significand in two halves, the top bit of hi set.
struct sig128 {
  uint64_t hi, lo;
};

// The top 128 bits of w3:w2:w1:w0 (at least 2^254): *carry is 1 when it
// reached 2^255 (else the bits are taken one place lower), *lossy whether
// any bit was dropped. Chosen by conditional moves, not branches: the carry
// is as likely as not.
static inline sig128 top128(uint64_t w3, uint64_t w2, uint64_t w1, uint64_t w0, int *carry, bool *lossy) {
  uint64_t c = w3 >> 63;
  *carry = (int)c;
  *lossy = ((c ? w1 : w1 << 1) | w0) != 0;
  return {c ? w3 : (w3 << 1) | (w2 >> 63), c ? w2 : (w2 << 1) | (w1 >> 63)};
}

static inline sig128 mul128(sig128 a, sig128 b, int *carry, bool *lossy) {
  u128 p00 = (u128)a.lo * b.lo, p01 = (u128)a.lo * b.hi, p10 = (u128)a.hi * b.lo, p11 = (u128)a.hi * b.hi;
  u128 t1 = (p00 >> 64) + (uint64_t)p01 + (uint64_t)p10;
  u128 t2 = (t1 >> 64) + (p01 >> 64) + (p10 >> 64) + (uint64_t)p11;
  return top128((uint64_t)(p11 >> 64) + (uint64_t)(t2 >> 64), (uint64_t)t2, (uint64_t)t1, (uint64_t)p00, carry,
                lossy);
}

static inline sig128 sqr128(sig128 a, int *carry, bool *lossy) {
  if (!a.lo) {  // the first square, of x's own 64 bits: one product, exact
    u128 hh = (u128)a.hi * a.hi;
    return top128((uint64_t)(hh >> 64), (uint64_t)hh, 0, 0, carry, lossy);
  }
  u128 p00 = (u128)a.lo * a.lo, p01 = (u128)a.lo * a.hi, p11 = (u128)a.hi * a.hi;
  u128 t1 = (p00 >> 64) + 2 * (u128)(uint64_t)p01;
  u128 t2 = (t1 >> 64) + 2 * (p01 >> 64) + (uint64_t)p11;
  return top128((uint64_t)(p11 >> 64) + (uint64_t)(t2 >> 64), (uint64_t)t2, (uint64_t)t1, (uint64_t)p00, carry,
                lossy);
}

// The same products without their low partial products, once the product
// is no longer exact: the top 128 bits to within 6 units of their last
// place, below, which the bound takes in. hh + x1 + x2, the product of the
// high halves and the high halves of the cross products, normalised as by
// top128; in 64-bit halves, which GCC keeps in registers where it spills
// __int128s.
static inline sig128 top_fast(u128 hh, uint64_t x1, uint64_t x2, int *carry) {
  uint64_t hi = (uint64_t)(hh >> 64), lo = (uint64_t)hh;
  lo += x1;
  hi += lo < x1;
  lo += x2;
  hi += lo < x2;  // no carry out: the sum is below 2^128
  uint64_t c = hi >> 63;
  *carry = (int)c;
  uint64_t hi2 = (hi << 1) | (lo >> 63), lo2 = lo << 1;
  return {c ? hi : hi2, c ? lo : lo2};  // conditional moves
}

static inline sig128 mul_fast(sig128 a, sig128 b, int *carry) {
  return top_fast((u128)a.hi * b.hi, (uint64_t)(((u128)a.hi * b.lo) >> 64),
                  (uint64_t)(((u128)a.lo * b.hi) >> 64), carry);
}

// The square's own sum, hh + 2x in one add with carry: the squares are the
// power's longest chain, and every step of them waits for this sum.
static inline sig128 sqr_fast(sig128 a, int *carry) {
  uint64_t x = (uint64_t)(((u128)a.hi * a.lo) >> 64);
  u128 s = (u128)a.hi * a.hi + ((u128)x << 1);  // below 2^128, as the square is
  uint64_t hi = (uint64_t)(s >> 64), lo = (uint64_t)s;
  uint64_t c = hi >> 63;
  *carry = (int)c;
  uint64_t hi2 = (hi << 1) | (lo >> 63), lo2 = lo << 1;
  return {c ? hi : hi2, c ? lo : lo2};
}

// (hi:lo) / d and its remainder, for hi < d: the quotient fits 64 bits. One
// hardware division where there is one; a 128-bit division would call the
// library twice, for the quotient and the remainder.
static inline uint64_t div_step(uint64_t hi, uint64_t lo, uint64_t d, uint64_t *rem) {
#if defined(__x86_64__)
  uint64_t q, r;
  __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
  *rem = r;
  return q;
#else
  u128 v = ((u128)hi << 64) | lo;
  *rem = (uint64_t)(v % d);
  return (uint64_t)(v / d);
#endif
}

// --- The exact check -------------------------------------------------------

// A natural number in 64-bit limbs, lowest first, without zero limbs on top.
typedef std::vector<uint64_t> big;

static big big_of(u128 v) {
  big r;
  for (; v; v >>= 64) r.push_back((uint64_t)v);
  return r;
}

static big big_mul(const big &a, const big &b) {
  big r(a.size() + b.size(), 0);
  for (size_t i = 0; i < a.size(); ++i) {
    uint64_t carry = 0;
    for (size_t j = 0; j < b.size(); ++j) {
      u128 t = (u128)a[i] * b[j] + r[i + j] + carry;
      r[i + j] = (uint64_t)t;
      carry = (uint64_t)(t >> 64);
    }
    r[i + b.size()] = carry;
  }
  while (!r.empty() && r.back() == 0) r.pop_back();
  return r;
}

static int64_t big_bits(const big &a) { return (int64_t)a.size() * 64 - __builtin_clzll(a.back()); }

static big big_shl(const big &a, int64_t s) {
  big r((size_t)(s / 64), 0);
  int sh = (int)(s % 64);
  uint64_t carry = 0;
  for (uint64_t w : a) {
    r.push_back((w << sh) | carry);
    carry = sh ? w >> (64 - sh) : 0;
  }
  if (carry) r.push_back(carry);
  return r;
}

// The sign of x * 2^p - y * 2^q, for x and y not 0.
static int big_cmp_scaled(const big &x, int64_t p, const big &y, int64_t q) {
  int64_t bx = big_bits(x) + p, by = big_bits(y) + q;
  if (bx != by) return bx < by ? -1 : 1;
  const big &a = p > q ? big_shl(x, p - q) : x;
  const big &b = q > p ? big_shl(y, q - p) : y;
  for (size_t i = a.size(); i-- > 0;)  // the same length now
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

static big big_pow(uint64_t m, uint32_t n) {
  big base{m}, r{m};
  for (int bit = 31 - __builtin_clz(n) - 1; bit >= 0; --bit) {
    r = big_mul(r, r);
    if ((n >> bit) & 1) r = big_mul(r, base);
  }
  return r;
}

// The sign of |x|^n - (or |x|^-n - when recip) the midpoint mid * 2^mid_exp.
// Out of line: it is hardly ever needed.
__attribute__((noinline, cold)) static int exact_cmp(const ext_parts &x, uint32_t n, bool recip, u128 mid, int64_t mid_exp) {
  int tz = __builtin_ctzll(x.sig);
  big odd = big_pow(x.sig >> tz, n);       // |x|^n = odd * 2^(n * scale)
  int64_t scale = (int64_t)n * (x.exp - 63 + tz);
  if (!recip) return big_cmp_scaled(odd, scale, big_of(mid), mid_exp);
  // 2^-scale / odd against mid * 2^mid_exp.
  return big_cmp_scaled(big{1}, -scale, big_mul(big_of(mid), odd), mid_exp);
}

// --- Whole powers ----------------------------------------------------------

// Which way a, the top 128 bits of a value v with a <= v < a + 2u (in units
// of a's last bit; u of 0: v is a), rounds to its top k bits, 0 <= k <= 64:
// 0 down, 1 up, -1 when the bound leaves it open.
static int round_dir(u128 a, uint64_t u, int k) {
  int drop = 128 - k;
  u128 half = (u128)1 << (drop - 1);
  u128 low = drop == 128 ? a : a & (((u128)1 << drop) - 1);
  bool odd = drop < 128 && ((a >> drop) & 1);
  if (u == 0) return low > half || (low == half && odd);
  if (low > half) return 1;
  if (low == half) return odd ? 1 : -1;  // from an odd neighbour a tie goes up too
  return low + 2 * (u128)u <= half ? 0 : -1;
}

// The product |x|^n (or |x|^-n when recip) for n > 0 and x not a power of
// two: *a * 2^(*ea - 127), *a with its top bit set, at most a factor
// (1 + *u * 2^-127) below the exact power; *u is 0 only when it is exact.
static void power_product(const ext_parts &x, uint32_t n, bool recip, u128 *a, int64_t *ea, uint64_t *u) {
  // The base: x itself, or its reciprocal as floor(2^191 / sig), a little low.
  sig128 base;
  int64_t eb;
  uint64_t ub;
  if (recip) {
    uint64_t r;
    base.hi = div_step(UINT64_C(1) << 63, 0, x.sig, &r);
    base.lo = div_step(r, 0, x.sig, &r);
    eb = -x.exp - 1;
    ub = 1;
  } else {
    base = {x.sig, 0};
    eb = x.exp;
    ub = 0;
  }
  // From the lowest bit of n up: the squares base^(2^i) in sq, the product
  // of those that n's bits select in p (from 1). The two chains of products
  // do not wait for each other.
  sig128 sq = base, p = {UINT64_C(1) << 63, 0};
  int64_t es = eb, ep = 0;
  uint64_t us = ub, up = 0;
  int carry;
  bool lossy;
  // While both are exact, with the products that tell whether a bit is lost.
  bool one = true;  // p is still 1
  while (n && !us && !up) {
    if (n & 1) {
      if (one) {
        p = sq;
        ep = es;
        one = false;
      } else {
        p = mul128(p, sq, &carry, &lossy);
        ep += es + carry;
        up = lossy;  // within one unit
      }
    }
    n >>= 1;
    if (!n) break;
    sq = sqr128(sq, &carry, &lossy);
    es = 2 * es + carry;
    us = lossy;
  }
  while (n) {
    if (n & 1) {
      p = mul_fast(p, sq, &carry);
      ep += es + carry;
      // (1 + u e)(1 + v e)(1 + 6e) <= 1 + (u + v + 7) e, e = 2^-127
      up = up + us + 7;
    }
    n >>= 1;
    if (!n) break;
    sq = sqr_fast(sq, &carry);
    es = 2 * es + carry;
    us = 2 * us + 7;  // (1 + u e)^2 (1 + 6e) <= 1 + (2u + 7) e
  }
  *a = ((u128)p.hi << 64) | p.lo;
  *ea = ep;
  *u = up;
}

// round_dir for k = 64, in 64-bit halves.
static inline int round_dir64(u128 a, uint64_t u) {
  uint64_t low = (uint64_t)a, half = UINT64_C(1) << 63;
  bool odd = (a >> 64) & 1;
  if (u == 0) return low > half || (low == half && odd);
  if (low > half) return 1;
  if (low == half) return odd ? 1 : -1;  // from an odd neighbour a tie goes up too
  return low + 2 * u <= half ? 0 : -1;  // u is far below 2^62
}

// x^n for finite nonzero x and 0 < |n| <= WHOLE_MAX, rounded to nearest,
// ties to even, as the parts that ext_pack takes: r->exp above EXT_EMAX
// when it overflows, below EXT_EMIN for a subnormal, r->sig 0 for a zero.
static void whole_power(const ext_parts &x, int32_t n, ext_parts *r) {
  bool recip = n < 0;
  uint32_t mag = (uint32_t)(recip ? -(int64_t)n : n);
  r->neg = x.neg && (mag & 1);

  u128 a;
  int64_t ea;
  uint64_t u;
  if (x.sig == UINT64_C(1) << 63) {  // a power of two: no rounding on the way
    a = (u128)1 << 127;
    ea = x.exp * n;
    u = 0;
  } else {
    power_product(x, mag, recip, &a, &ea, &u);
  }

  // Round to the 64 bits of a normal value, or the fewer a subnormal keeps.
  int k = ea >= EXT_EMIN ? 64 : (int)(64 - (EXT_EMIN - ea));
  r->exp = ea;
  r->sig = 0;
  if (k < 0) return;  // below half the smallest subnormal
  int dir = k == 64 ? round_dir64(a, u) : round_dir(a, u, k);
  u128 kept = k ? a >> (128 - k) : 0;
  if (dir < 0) {
    ++fallbacks;
    int c = exact_cmp(x, mag, recip, (kept << 1) | 1, ea - k);
    dir = c > 0 || (c == 0 && (kept & 1));
  }
  kept += dir;
  if (kept >> k) {  // up to the next power of two
    r->exp = ea + 1;
    r->sig = UINT64_C(1) << 63;
  } else if (kept) {
    r->sig = (uint64_t)(kept << (64 - k));
  }
}

// Whether y (finite, not 0) is a whole number up to WHOLE_MAX in magnitude,
// and which.
static bool whole_exponent(const ext_parts &y, int32_t *n) {
  if (y.exp < 0 || y.exp > 15) return false;
  if (y.sig << (y.exp + 1)) return false;  // a fraction
  uint64_t mag = y.sig >> (63 - y.exp);
  if (mag > WHOLE_MAX) return false;
  *n = y.neg ? -(int32_t)mag : (int32_t)mag;
  return true;
}

// --- The power function ----------------------------------------------------

// x^n for finite nonzero x and 0 < |n| <= WHOLE_MAX, overflow reported.
static inline xreal whole_result(const ext_parts &x, int32_t n) {
  ext_parts r;
  whole_power(x, n, &r);
  if (r.exp > EXT_EMAX) {
    report_overflow();
    return r.neg ? -XREAL_MAX : XREAL_MAX;
  }
  if (r.sig == 0 || r.exp < EXT_EMIN) return 0.0L;  // below the normal range: +0
  return ext_pack(r.neg, r.exp, r.sig);
}

xreal tvm_powln(xreal x, int n) {
  if (n == 0) return 1.0L;  // for every x, a NaN too
  ext_parts px;
  if (n >= -WHOLE_MAX && n <= WHOLE_MAX && ext_unpack(x, &px) == EXT_FINITE) return whole_result(px, n);
  return tvm_powl(x, (xreal)n);
}

xreal tvm_powl(xreal x, xreal y) {
  ext_parts px, py;
  ext_kind kx = ext_unpack(x, &px), ky = ext_unpack(y, &py);
  if (ky == EXT_ZERO) return 1.0L;  // for every x, a NaN too
  int32_t n;
  if (kx == EXT_FINITE && ky == EXT_FINITE && whole_exponent(py, &n)) return whole_result(px, n);

  errno = 0;
  // Where long double is wider than extended, the library's power is
  // rounded once more to extended.
  xreal r = (xreal)powl((long double)x, (long double)y);
  bool finite_args = xisfinite(x) && xisfinite(y) && x != 0;
  if (finite_args && (xisinf(r) || (errno == ERANGE && xfabs(r) > 1))) {
    report_overflow();
    return xsignbit(r) ? -XREAL_MAX : XREAL_MAX;
  }
  // Results below the normal range (powl hands back subnormals) are zero.
  if (r != 0 && xfabs(r) < XREAL_MIN) return 0.0L;
  return r;
}
