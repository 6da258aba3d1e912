// Powers of ten in extended precision.
//
// Every power is the extended value nearest to 10^k, ties to even, over the
// whole extended range: the 18th digit a field shows of a very large or very
// small amount depends on it, so it must not depend on how the power was
// put together. The powers are worked out from exact integers (5^k for
// 10^k = 5^k * 2^k, and the quotient 2^j / 5^k for 10^-k) and kept in a
// table, so a call is a look-up. The table is built in blocks of 64 powers,
// each at its first use: a program that formats everyday amounts builds a
// block or two, some microseconds, where the whole table takes milliseconds.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "tvm.h"

// 10^4932 is the largest power the extended range holds; 10^-4951 is less
// than half the smallest subnormal, so it and every power below it round to 0.
#define POW10_MAX 4932
#define POW10_MIN (-4951)

// 5^4951 takes 11496 bits, 180 limbs; one limb more for the doubled
// remainder of the division by it.
#define BIG_LIMBS 182

// A natural number in 64-bit limbs, lowest first.
struct bignum {
  uint64_t limb[BIG_LIMBS];
  int n;  // limbs in use; the top one is not 0
};

#define POW10_COUNT (POW10_MAX - POW10_MIN + 1)
#define BLOCK 64
#define BLOCKS ((POW10_COUNT + BLOCK - 1) / BLOCK)

static xreal pow10tab[POW10_COUNT];
static std::atomic<bool> block_built[BLOCKS];
static std::mutex build_lock;

static void bigmul5(bignum *a) {
  uint64_t carry = 0;
  for (int i = 0; i < a->n; ++i) {
    unsigned __int128 t = (unsigned __int128)a->limb[i] * 5 + carry;
    a->limb[i] = (uint64_t)t;
    carry = (uint64_t)(t >> 64);
  }
  if (carry) a->limb[a->n++] = carry;
}

// a *= m.
static void bigmulword(bignum *a, uint64_t m) {
  uint64_t carry = 0;
  for (int i = 0; i < a->n; ++i) {
    unsigned __int128 t = (unsigned __int128)a->limb[i] * m + carry;
    a->limb[i] = (uint64_t)t;
    carry = (uint64_t)(t >> 64);
  }
  if (carry) a->limb[a->n++] = carry;
}

// a = 5^k, by the largest power of five a limb holds, 5^27, at a time.
static void bigpow5(bignum *a, int k) {
  static const uint64_t five27 = 7450580596923828125u;
  a->limb[0] = 1;
  a->n = 1;
  for (; k >= 27; k -= 27) bigmulword(a, five27);
  uint64_t m = 1;
  for (; k > 0; --k) m *= 5;
  if (m > 1) bigmulword(a, m);
}

static int bigbits(const bignum *a) { return (a->n - 1) * 64 + (64 - __builtin_clzll(a->limb[a->n - 1])); }

static bool bigbit(const bignum *a, int i) { return i >= 0 && i / 64 < a->n && ((a->limb[i / 64] >> (i % 64)) & 1); }

// The 64 bits of a from bit lo up (bits below 0 read as 0).
static uint64_t bigword(const bignum *a, int lo) {
  if (lo < 0) return a->limb[0] << -lo;  // a has fewer than 64 bits
  int i = lo / 64, sh = lo % 64;
  uint64_t w = a->limb[i] >> sh;
  if (sh && i + 1 < a->n) w |= a->limb[i + 1] << (64 - sh);
  return w;
}

// Whether any bit of a below bit `below` is set.
static bool bigsticky(const bignum *a, int below) {
  for (int i = 0; i < a->n && i * 64 < below; ++i) {
    uint64_t w = a->limb[i];
    if (below - i * 64 < 64) w &= (UINT64_C(1) << (below - i * 64)) - 1;
    if (w) return true;
  }
  return false;
}

// (m + r/2 + s*tiny) * 2^e rounded to the nearest extended value, ties to
// even, subnormals included: m has its top bit set, r is the next bit and s
// says whether anything below r is set.
static xreal roundext(uint64_t m, bool r, bool s, long e) {
  long top = e + 63;  // the value lies in [2^top, 2^(top+1))
  int bits = 64;      // significand bits the result can keep
  if (top < -16382) {
    long keep = 64 - (-16382 - top);
    if (keep < 0) return 0.0L;
    bits = (int)keep;
  }
  if (bits == 64) {
    bool up = r && (s || (m & 1));
    return xldexp((xreal)m + (up ? 1 : 0), (int)e);
  }
  if (bits == 0) {  // at least half the smallest subnormal
    bool up = m > (UINT64_C(1) << 63) || r || s;
    return up ? xldexp(1.0L, (int)(e + 64)) : 0.0L;
  }
  int drop = 64 - bits;
  uint64_t keep = m >> drop;
  uint64_t rest = m & ((UINT64_C(1) << drop) - 1);
  uint64_t half = UINT64_C(1) << (drop - 1);
  bool up = rest > half || (rest == half && (r || s || (keep & 1)));
  return xldexp((xreal)keep + (up ? 1 : 0), (int)(e + drop));
}

// Whether a > 2^bit, a having n limbs.
static bool bigabovepow2(const uint64_t *a, int n, int bit) {
  int top = bit / 64;
  uint64_t w = UINT64_C(1) << (bit % 64);
  for (int i = n - 1; i > top; --i)
    if (a[i]) return true;
  if (a[top] != w) return a[top] > w;
  for (int i = top - 1; i >= 0; --i)
    if (a[i]) return true;
  return false;
}

// a -= b over n limbs (a >= b).
static void bigsub(uint64_t *a, const uint64_t *b, int n) {
  uint64_t borrow = 0;
  for (int i = 0; i < n; ++i) {
    unsigned __int128 t = (unsigned __int128)a[i] - b[i] - borrow;
    a[i] = (uint64_t)t;
    borrow = (uint64_t)(t >> 64) ? 1 : 0;
  }
}

// 10^k = 5^k * 2^k for k from lo to hi, 0 <= lo <= hi.
static void buildpositive(int lo, int hi) {
  bignum p;  // 5^k
  bigpow5(&p, lo);
  for (int k = lo; k <= hi; ++k) {
    if (k > lo) bigmul5(&p);
    int len = bigbits(&p);
    uint64_t m = bigword(&p, len - 64);
    bool r = bigbit(&p, len - 65);
    bool s = bigsticky(&p, len - 65);
    pow10tab[k - POW10_MIN] = roundext(m, r, s, (long)k + len - 64);
  }
}

// 10^-k = 2^-k / 5^k for k from lo to hi, 1 <= lo <= hi. With 5^k of len
// bits (strictly between 2^(len-1) and 2^len), q = floor(2^(len+63) / 5^k)
// has exactly 64 bits. The top 64 bits of 5^k give q or a little more; the
// exact remainder settles it and gives the next bit and whether anything is
// left below.
static void buildnegative(int lo, int hi) {
  bignum p;                               // 5^k, with a spare 0 limb on top
  uint64_t t[BIG_LIMBS], rem[BIG_LIMBS];  // q * 5^k, and 2^j - q * 5^k
  bigpow5(&p, lo - 1);
  for (int k = lo; k <= hi; ++k) {
    bigmul5(&p);
    int len = bigbits(&p);
    int n = p.n + 1;
    p.limb[p.n] = 0;
    int j = len + 63;
    unsigned __int128 est = ((unsigned __int128)1 << 127) / bigword(&p, len - 64);
    uint64_t q = est >> 64 ? UINT64_MAX : (uint64_t)est;
    uint64_t carry = 0;
    for (int i = 0; i < p.n; ++i) {
      unsigned __int128 x = (unsigned __int128)q * p.limb[i] + carry;
      t[i] = (uint64_t)x;
      carry = (uint64_t)(x >> 64);
    }
    t[p.n] = carry;
    while (bigabovepow2(t, n, j)) {
      bigsub(t, p.limb, n);
      --q;
    }
    // rem = 2^j - t, below 5^k.
    for (int i = 0; i < n; ++i) rem[i] = (i == j / 64) ? (UINT64_C(1) << (j % 64)) : 0;
    bigsub(rem, t, n);
    bool left = false;
    for (int i = 0; i < n; ++i) left = left || rem[i] != 0;
    // The next bit is 1 when 2 * rem >= 5^k.
    for (int i = n - 1; i > 0; --i) rem[i] = (rem[i] << 1) | (rem[i - 1] >> 63);
    rem[0] <<= 1;
    int cmp = 0;
    for (int i = n - 1; i >= 0 && cmp == 0; --i)
      if (rem[i] != p.limb[i]) cmp = rem[i] > p.limb[i] ? 1 : -1;
    bool r = cmp >= 0;
    bool s = r ? cmp > 0 : left;
    pow10tab[-k - POW10_MIN] = roundext(q, r, s, -(long)k - len - 63);
  }
}

// The powers of block b, once; other threads wait for it.
__attribute__((noinline)) static void buildblock(int b) {
  std::lock_guard<std::mutex> hold(build_lock);
  if (block_built[b].load(std::memory_order_relaxed)) return;
  int lo = POW10_MIN + b * BLOCK, hi = lo + BLOCK - 1;
  if (hi > POW10_MAX) hi = POW10_MAX;
  if (lo < 0) buildnegative(hi < 0 ? -hi : 1, -lo);
  if (hi >= 0) buildpositive(lo > 0 ? lo : 0, hi);
  block_built[b].store(true, std::memory_order_release);
}

xreal tvm_pow10l(int k) {
  if (k > POW10_MAX) return XREAL_INF;
  if (k < POW10_MIN) return 0.0L;
  int i = k - POW10_MIN;
  if (!block_built[i / BLOCK].load(std::memory_order_acquire)) buildblock(i / BLOCK);
  return pow10tab[i];
}
