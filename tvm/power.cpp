// The power function x^y in extended precision.
//
// A whole power is formed by repeated squaring on 128-bit integer
// significands, keeping a bound of how far the product may lie below the
// exact power. When the bound cannot tell which way the power rounds to 64
// bits (it lies within about n * 2^-126 of a midpoint between two extended
// values), the exact power is formed in big integers and compared with that
// midpoint. So every whole power is the extended value nearest x^n, ties to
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

// Takes x apart: false for a zero, an infinity, a NaN and the encodings
// that the x87 refuses as operands. A subnormal comes back normalised, its
// exp below EXT_EMIN. The x87 format: bytes 0-7 hold the significand with
// its explicit integer bit, bytes 8-9 the sign and the exponent biased by
// 16383 (0 for zeros and subnormals, 32767 for infinities and NaNs).
static bool ext_unpack(xreal x, ext_parts *p) {
  uint64_t sig;
  uint16_t se;
  std::memcpy(&sig, &x, 8);
  std::memcpy(&se, (const unsigned char *)&x + 8, 2);
  int biased = se & 0x7fff;
  p->neg = se >> 15;
  if (biased == 0x7fff || sig == 0) return false;
  if (biased == 0) {  // subnormal, or a pseudo-denormal with the integer bit set
    int lz = __builtin_clzll(sig);
    p->sig = sig << lz;
    p->exp = EXT_EMIN - lz;
    return true;
  }
  if (!(sig >> 63)) return false;  // an unnormal
  p->sig = sig;
  p->exp = biased - 16383;
  return true;
}

// The extended value (-1)^neg * sig * 2^(exp - 63); sig is 0 for a zero or
// has its top bit set. Above the normal range the value is an infinity.
// Below it, sig must already be rounded to the places a subnormal keeps
// there (its low EXT_EMIN - exp bits 0); 64 places or more below, it is 0.
static xreal ext_pack(bool neg, int64_t exp, uint64_t sig) {
  uint16_t se = neg ? 0x8000 : 0;
  if (sig == 0 || exp < EXT_EMIN - 63) {
    sig = 0;
  } else if (exp > EXT_EMAX) {
    se |= 0x7fff;
    sig = UINT64_C(1) << 63;
  } else if (exp >= EXT_EMIN) {
    se |= (uint16_t)(exp + 16383);
  } else {
    sig >>= EXT_EMIN - exp;
  }
  xreal r = 0;  // the bytes past the ten stay 0
  std::memcpy(&r, &sig, 8);
  std::memcpy((unsigned char *)&r + 8, &se, 2);
  return r;
}

// --- Products of significands ----------------------------------------------

// The top 128 bits of a * b, a and b with their top bits set; *carry is 1
// when the product reached 2^255 (else it is shifted up one place), *lossy
// whether any bit was dropped.
static inline u128 mul128(u128 a, u128 b, int *carry, bool *lossy) {
  uint64_t a0 = (uint64_t)a, a1 = (uint64_t)(a >> 64);
  uint64_t b0 = (uint64_t)b, b1 = (uint64_t)(b >> 64);
  u128 p00 = (u128)a0 * b0, p01 = (u128)a0 * b1, p10 = (u128)a1 * b0, p11 = (u128)a1 * b1;
  u128 mid = (p00 >> 64) + (uint64_t)p01 + (uint64_t)p10;
  uint64_t lo0 = (uint64_t)p00, lo1 = (uint64_t)mid;
  u128 hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
  if (hi >> 127) {
    *carry = 1;
    *lossy = (lo0 | lo1) != 0;
    return hi;
  }
  *carry = 0;
  *lossy = (lo0 | (lo1 << 1)) != 0;
  return (hi << 1) | (lo1 >> 63);
}

// The top 128 bits of a * m, both with their top bits set; as mul128.
static inline u128 mul64(u128 a, uint64_t m, int *carry, bool *lossy) {
  u128 p0 = (u128)(uint64_t)a * m;
  u128 hi = (u128)(uint64_t)(a >> 64) * m + (p0 >> 64);
  uint64_t lo = (uint64_t)p0;
  if (hi >> 127) {
    *carry = 1;
    *lossy = lo != 0;
    return hi;
  }
  *carry = 0;
  *lossy = (lo << 1) != 0;
  return (hi << 1) | (lo >> 63);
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
static int exact_cmp(const ext_parts &x, uint32_t n, bool recip, u128 mid, int64_t mid_exp) {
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
  if (low == half) return odd ? 1 : -1;  // a tie goes up to the odd neighbour too
  return low + 2 * (u128)u <= half ? 0 : -1;
}

// x^n for finite nonzero x and 0 < |n| <= WHOLE_MAX, rounded to nearest,
// ties to even; an infinity when it overflows.
static xreal whole_power(const ext_parts &x, int32_t n) {
  bool recip = n < 0;
  uint32_t mag = (uint32_t)(recip ? -(int64_t)n : n);
  bool neg = x.neg && (mag & 1);

  // The product so far: a * 2^(ea - 127), a with its top bit set, at most
  // a factor (1 + u * 2^-127) below the exact power.
  u128 a;
  int64_t ea;
  uint64_t u;
  if (x.sig == UINT64_C(1) << 63) {  // a power of two: no rounding on the way
    a = (u128)1 << 127;
    ea = x.exp * n;
    u = 0;
  } else {
    // The base: x itself, or its reciprocal as floor(2^191 / sig), a little low.
    u128 base;
    int64_t eb;
    uint64_t ub;
    if (recip) {
      u128 r = ((u128)1 << 127) % x.sig;
      base = ((((u128)1 << 127) / x.sig) << 64) | (uint64_t)((r << 64) / x.sig);
      eb = -x.exp - 1;
      ub = 1;
    } else {
      base = (u128)x.sig << 64;
      eb = x.exp;
      ub = 0;
    }
    a = base;
    ea = eb;
    u = ub;
    int carry;
    bool lossy;
    for (int bit = 31 - __builtin_clz(mag) - 1; bit >= 0; --bit) {
      a = mul128(a, a, &carry, &lossy);
      ea = 2 * ea + carry;
      // (1 + u e)^2 (1 + e) <= 1 + (2u + 2) e, e = 2^-127
      if (u || lossy) u = 2 * u + 2;
      if ((mag >> bit) & 1) {
        a = recip ? mul128(a, base, &carry, &lossy) : mul64(a, x.sig, &carry, &lossy);
        ea += eb + carry;
        if (u || ub || lossy) u = u + ub + 2;
      }
    }
  }

  // Round to the 64 bits of a normal value, or the fewer a subnormal keeps.
  int k = ea >= EXT_EMIN ? 64 : (int)(64 - (EXT_EMIN - ea));
  if (k < 0) return ext_pack(neg, 0, 0);  // below half the smallest subnormal
  int dir = round_dir(a, u, k);
  u128 kept = k ? a >> (128 - k) : 0;
  if (dir < 0) {
    ++fallbacks;
    int c = exact_cmp(x, mag, recip, (kept << 1) | 1, ea - k);
    dir = c > 0 || (c == 0 && (kept & 1));
  }
  kept += dir;
  if (kept >> k) return ext_pack(neg, ea + 1, UINT64_C(1) << 63);  // up to the next power of two
  if (kept == 0) return ext_pack(neg, 0, 0);
  return ext_pack(neg, ea, (uint64_t)(kept << (64 - k)));
}

// --- The power function ----------------------------------------------------

xreal tvm_powl(xreal x, xreal y) {
  ext_parts p;
  xreal r;
  bool overflow;
  bool whole = y >= -WHOLE_MAX && y <= WHOLE_MAX && (int32_t)y == y && ext_unpack(x, &p);
  if (whole) {
    if (y == 0) return 1.0L;
    r = whole_power(p, (int32_t)y);
    overflow = xisinf(r);
  } else {
    errno = 0;
    // Where long double is wider than extended, the library's power is
    // rounded once more to extended.
    r = (xreal)powl((long double)x, (long double)y);
    bool finite_args = xisfinite(x) && xisfinite(y) && x != 0;
    overflow = finite_args && (xisinf(r) || (errno == ERANGE && xfabs(r) > 1));
  }
  if (overflow) {
    report_overflow();
    return xsignbit(r) ? -XREAL_MAX : XREAL_MAX;
  }
  // Results below the normal range are +0 (the library's own zeros stay).
  if ((whole || r != 0) && xfabs(r) < XREAL_MIN) return 0.0L;
  return r;
}
