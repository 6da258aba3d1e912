// The software extended type against the x87 itself: on x86 every operation
// of xsoft must give the very bits the processor gives, over millions of
// operands drawn to reach every corner of the format (subnormals, the ends
// of the range, ties, cancellation, NaNs, infinities and the encodings the
// x87 refuses). Elsewhere there is no x87 to compare with, and the type is
// checked through the other tests' tables instead.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "xsoft.h"

#if LDBL_MANT_DIG == 64 && defined(__x86_64__)
#define HAVE_X87 1
#endif

namespace {

#ifdef HAVE_X87

typedef long double hard;

hard tohard(xsoft x) {
  hard h;
  memset(&h, 0, sizeof h);
  memcpy(&h, &x, 10);
  return h;
}

xsoft fromhard(hard h) {
  xsoft x;
  memcpy(&x, &h, 10);
  return x;
}

bool samebits(xsoft a, xsoft b) { return a.sig == b.sig && a.se == b.se; }

std::string hex(xsoft x) {
  char t[32];
  snprintf(t, sizeof t, "%04x:%016llx", x.se, (unsigned long long)x.sig);
  return t;
}

// The processor's operations, each in a function of its own so that every
// one is the x87 instruction it compiles to, on operands known only at run
// time.
__attribute__((noinline)) hard hadd(hard a, hard b) { return a + b; }
__attribute__((noinline)) hard hsub(hard a, hard b) { return a - b; }
__attribute__((noinline)) hard hmul(hard a, hard b) { return a * b; }
__attribute__((noinline)) hard hdiv(hard a, hard b) { return a / b; }
__attribute__((noinline)) int hcmp(hard a, hard b) {
  return (a < b) | (a <= b) << 1 | (a > b) << 2 | (a >= b) << 3 | (a == b) << 4 | (a != b) << 5;
}
int scmp(xsoft a, xsoft b) {
  return (a < b) | (a <= b) << 1 | (a > b) << 2 | (a >= b) << 3 | (a == b) << 4 | (a != b) << 5;
}
__attribute__((noinline)) hard hneg(hard a) { return -a; }
__attribute__((noinline)) double htodouble(hard a) { return (double)a; }
__attribute__((noinline)) hard hfromdouble(double d) { return d; }
__attribute__((noinline)) int hclass(hard a) {
  return std::isnan(a) | std::isinf(a) << 1 | std::isfinite(a) << 2 | std::signbit(a) << 3;
}
int sclass(xsoft a) { return xsoft_isnan(a) | xsoft_isinf(a) << 1 | xsoft_isfinite(a) << 2 | xsoft_signbit(a) << 3; }

// The x87's own store with truncation, of every width, for any operand:
// out of range it stores the integer indefinite.
__attribute__((noinline)) int64_t hfist64(hard a) {
  int64_t v;
  __asm__("fisttpll %0" : "=m"(v) : "t"(a) : "st");
  return v;
}
__attribute__((noinline)) int32_t hfist32(hard a) {
  int32_t v;
  __asm__("fisttpl %0" : "=m"(v) : "t"(a) : "st");
  return v;
}
__attribute__((noinline)) int16_t hfist16(hard a) {
  int16_t v;
  __asm__("fisttps %0" : "=m"(v) : "t"(a) : "st");
  return v;
}
__attribute__((noinline)) uint64_t hu64(hard a) { return (uint64_t)a; }
__attribute__((noinline)) unsigned hu32(hard a) { return (unsigned)a; }

// Operands: a mix of raw encodings of every kind and finite values whose
// exponents and significands crowd the places where rounding is decided.
class Operands {
 public:
  explicit Operands(uint64_t seed) : rng_(seed) {}

  uint64_t bits64() { return rng_(); }
  int below(int n) { return (int)(rng_() % (uint64_t)n); }

  // A significand with its integer bit, often with only a few bits set at
  // the top (so products and sums land on ties) or a run of ones.
  uint64_t significand() {
    uint64_t s = bits64();
    switch (below(6)) {
      case 0: s &= ~UINT64_C(0) << below(64); break;               // a short significand
      case 1: s = ~UINT64_C(0) << below(64); break;                // ones, then zeros
      case 2: s = (UINT64_C(1) << 63) | (UINT64_C(1) << below(63)); break;  // two bits
      case 3: s |= (UINT64_C(1) << below(64)) - 1; break;           // a run of low ones
      default: break;
    }
    return s | (UINT64_C(1) << 63);
  }

  // A biased exponent near one of the format's edges, or anywhere.
  int exponent() {
    switch (below(8)) {
      case 0: return below(70);                    // subnormal results and just above
      case 1: return 0x7FFE - below(70);           // near overflow
      case 2: return 0x3FFF - 70 + below(140);     // around 1
      case 3: return 0x2000 - 70 + below(140);     // where a product underflows
      case 4: return 0x5FFF - 70 + below(140);     // where a product overflows
      default: return below(0x7FFF);
    }
  }

  xsoft value() {
    int pick = below(40);
    uint16_t sign = below(2) ? 0x8000 : 0;
    if (pick == 0) return xsoft::bits((uint16_t)bits64(), bits64());  // any encoding at all
    if (pick == 1) return xsoft::bits(sign, bits64() >> below(64));   // zero, subnormals, pseudo-denormals
    if (pick == 2) {  // NaNs and infinities
      uint64_t s = (UINT64_C(1) << 63) | (below(2) ? 0 : bits64() >> below(64));
      return xsoft::bits(sign | 0x7FFF, s);
    }
    if (pick == 3) return xsoft::bits((uint16_t)(sign | below(0x8000)), bits64() >> 1);  // refused
    if (pick == 4) return xsoft::bits(sign, 0);
    return xsoft::bits((uint16_t)(sign | exponent()), significand());
  }

  // b near a, so that a - b cancels or a + b carries.
  xsoft near(xsoft a) {
    int e = (a.se & 0x7FFF) - 66 + below(133);
    if (e < 0 || e > 0x7FFE) e = a.se & 0x7FFF;
    uint64_t s = below(2) ? a.sig ^ (bits64() >> below(64)) : significand();
    if (e != 0) s |= UINT64_C(1) << 63;
    return xsoft::bits((uint16_t)((below(2) ? 0x8000 : 0) | e), s);
  }

 private:
  std::mt19937_64 rng_;
};

const int ROUNDS = 2000000;

// Collects mismatches, shows the first few.
struct Faults {
  int count = 0;
  void add(const std::string &what) {
    if (++count <= 10) ADD_FAILURE() << what;
  }
  // The software's result against the x87's; what() names the operation,
  // only when they differ.
  template <class What>
  void same(xsoft soft, hard hw, What what) {
    if (!samebits(soft, fromhard(hw))) add(what() + ": " + hex(soft) + ", the x87 " + hex(fromhard(hw)));
  }
};

// ROUNDS rounds of operands drawn from the seed; none may find a fault.
template <class Round>
void rounds(uint64_t seed, Round round) {
  Operands gen(seed);
  Faults f;
  for (int i = 0; i < ROUNDS; ++i) round(gen, f);
  EXPECT_EQ(f.count, 0);
}

TEST(XsoftAgainstX87, ArithmeticAndComparisons) {
  rounds(1, [](Operands &gen, Faults &f) {
    xsoft a = gen.value();
    xsoft b = gen.below(3) ? gen.value() : gen.near(a);
    hard ha = tohard(a), hb = tohard(b);
    auto of = [&](const char *op) { return [=] { return op + (" of " + hex(a) + " and " + hex(b)); }; };
    f.same(a + b, hadd(ha, hb), of("+"));
    f.same(a - b, hsub(ha, hb), of("-"));
    f.same(a * b, hmul(ha, hb), of("*"));
    f.same(a / b, hdiv(ha, hb), of("/"));
    if (scmp(a, b) != hcmp(ha, hb)) f.add("comparing " + hex(a) + " with " + hex(b));
  });
}

TEST(XsoftAgainstX87, OneOperandRoutines) {
  rounds(2, [](Operands &gen, Faults &f) {
    xsoft a = gen.value();
    hard ha = tohard(a);
    int e = gen.below(4) ? gen.below(200) - 100 : gen.below(70000) - 35000;
    auto of = [&](const char *op) { return [=] { return op + (" of " + hex(a) + " by " + std::to_string(e)); }; };
    f.same(-a, hneg(ha), of("-"));
    f.same(xsoft_fabs(a), fabsl(ha), of("fabs"));
    f.same(xsoft_floor(a), floorl(ha), of("floor"));
    f.same(xsoft_ldexp(a, e), ldexpl(ha, e), of("ldexp"));
    if (xsoft_ilogb(a) != ilogbl(ha)) f.add("ilogb " + hex(a));
    if (sclass(a) != hclass(ha)) f.add("class of " + hex(a));
  });
}

TEST(XsoftAgainstX87, ConversionsWithDouble) {
  rounds(3, [](Operands &gen, Faults &f) {
    xsoft a = gen.value();
    // Extended values near and inside the double range's ends, too.
    if (gen.below(2)) a.se = (uint16_t)((a.se & 0x8000) | (0x3FFF + (gen.below(2) ? 1024 : -1022) - 60 + gen.below(120)));
    double hs = (double)a, hh = htodouble(tohard(a));
    if (memcmp(&hs, &hh, sizeof hs) != 0) f.add("to double " + hex(a));

    uint64_t db = gen.bits64();
    if (gen.below(4) == 0) db &= ~(UINT64_C(0x7FF) << 52);  // subnormal doubles
    double d;
    memcpy(&d, &db, sizeof d);
    f.same(xsoft(d), hfromdouble(d), [=] { return "from double " + std::to_string(db); });
  });
}

TEST(XsoftAgainstX87, ConversionsWithIntegers) {
  rounds(4, [](Operands &gen, Faults &f) {
    xsoft a = gen.value();
    // Values around each integer width's range, too.
    if (gen.below(2)) {
      static const int widths[] = {15, 16, 31, 32, 63, 64};
      a.se = (uint16_t)((a.se & 0x8000) | (0x3FFF + widths[gen.below(6)] - 2 + gen.below(4)));
      a.sig |= UINT64_C(1) << 63;
    }
    hard ha = tohard(a);
    if ((long long)a != hfist64(ha)) f.add("to int64 " + hex(a));
    if ((long)a != hfist64(ha)) f.add("to long " + hex(a));
    if ((int)a != hfist32(ha)) f.add("to int32 " + hex(a));
    if ((short)a != hfist16(ha)) f.add("to int16 " + hex(a));
    // Unsigned: where the C conversion is defined.
    if (a > -1 && a < 0x1p64L) {
      if ((unsigned long long)a != hu64(ha)) f.add("to uint64 " + hex(a));
      if (a < 0x1p32L && (unsigned)a != hu32(ha)) f.add("to uint32 " + hex(a));
    }

    uint64_t v = gen.bits64() >> gen.below(64);
    auto from = [=](const char *type) { return [=] { return std::string("from ") + type + " " + std::to_string(v); }; };
    f.same(xsoft((long long)v), (hard)(long long)v, from("int64"));
    f.same(xsoft(-(long long)v), (hard)(-(long long)v), from("int64, negated,"));
    f.same(xsoft((unsigned long long)v), (hard)v, from("uint64"));
    f.same(xsoft((int)v), (hard)(int)v, from("int32"));
    unsigned __int128 w = ((unsigned __int128)gen.bits64() << 64 | gen.bits64()) >> gen.below(128);
    f.same(xsoft(w), (hard)w, [=] { return "from uint128 " + std::to_string((double)w); });
    if (a >= 0 && a < 0x1p128L && (unsigned __int128)a != (unsigned __int128)ha) f.add("to uint128 " + hex(a));
  });
}

#endif  // HAVE_X87

#if LDBL_MANT_DIG == 113
// Where long double is binary128: a long double becomes the nearest
// extended value (ties to even), and every extended value comes back exact.
TEST(Xsoft, FromAndToBinary128) {
  std::mt19937_64 rng(5);
  int wrong = 0;
  for (int i = 0; i < 200000; ++i) {
    unsigned __int128 b = (unsigned __int128)rng() << 64 | rng();
    int e = (int)(rng() % 16446) + 16383 - 16445 - 2;  // the extended range, subnormals too
    if (rng() % 4 == 0) b &= ~(unsigned __int128)0 << (rng() % 112);  // short, to make ties
    b = (b & (((unsigned __int128)1 << 112) - 1)) | (unsigned __int128)(e > 0 ? e : 1) << 112 |
        (unsigned __int128)(rng() & 1) << 127;
    long double v;
    memcpy(&v, &b, sizeof v);
    xsoft x(v);
    long double back = (long double)x;
    if (!(xsoft(back) == x)) ++wrong;
    // The error is exact in binary128; it is at most half a unit of x's
    // last place, and a half only when x's last bit is even.
    long double err = fabsl(v - back);
    int exp = xsoft_ilogb(x);
    long double ulp = ldexpl(1, (exp < -16382 ? -16382 : exp) - 63);
    if (err > ulp / 2 || (err == ulp / 2 && (x.sig & 1))) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}
#endif

// What the format's edges give, written out: these hold on every processor.
TEST(Xsoft, TheEdgesOfTheFormat) {
  const xsoft one = 1, two = 2, max = xsoft::bits(0x7FFE, UINT64_MAX), tiny = xsoft::bits(0, 1);
  const xsoft minnormal = xsoft::bits(1, UINT64_C(1) << 63), inf = xsoft::bits(0x7FFF, UINT64_C(1) << 63);
  const xsoft indefinite = xsoft::bits(0xFFFF, UINT64_C(3) << 62);
  struct Row {
    const char *name;
    xsoft got;
    uint16_t se;
    uint64_t sig;
  } rows[] = {
      {"1 + 2^-64 is a tie, to the even 1", one + xsoft_ldexp(one, -64), 0x3FFF, UINT64_C(1) << 63},
      {"1 + 3 * 2^-65 rounds up", one + xsoft_ldexp(3, -65), 0x3FFF, (UINT64_C(1) << 63) | 1},
      {"1 / 3", one / 3, 0x3FFD, UINT64_C(0xAAAAAAAAAAAAAAAB)},
      {"2 / 3", two / 3, 0x3FFE, UINT64_C(0xAAAAAAAAAAAAAAAB)},
      {"the largest value times 2 overflows", max * 2, 0x7FFF, UINT64_C(1) << 63},
      {"the smallest normal halved is subnormal", minnormal / 2, 0, UINT64_C(1) << 62},
      {"the smallest subnormal halved is a tie, to 0", tiny / 2, 0, 0},
      {"three halves of it round to two", tiny * 3 / 2, 0, 2},
      {"a subnormal rounds up into the normal range", xsoft::bits(0, INT64_MAX) * xsoft::bits(0x3FFF, (UINT64_C(1) << 63) | 1),
       1, UINT64_C(1) << 63},
      {"inf - inf is the indefinite NaN", inf - inf, indefinite.se, indefinite.sig},
      {"0 / 0 too", xsoft(0) / 0, indefinite.se, indefinite.sig},
      {"x - x is +0", one - one, 0, 0},
      {"-0 + -0 is -0", -xsoft(0) + -xsoft(0), 0x8000, 0},
      {"1 / -0 is -inf", one / -xsoft(0), 0xFFFF, UINT64_C(1) << 63},
      {"a refused encoding is an invalid operand", xsoft::bits(0x3FFF, 1) + 1, indefinite.se, indefinite.sig},
      {"the double 0.1 widens exactly", xsoft(0.1), 0x3FFB, UINT64_C(0xCCCCCCCCCCCCD000)},
      {"floor of -0.5", xsoft_floor(-0.5), 0xBFFF, UINT64_C(1) << 63},
      {"floor of -0 keeps its sign", xsoft_floor(-xsoft(0)), 0x8000, 0},
      {"ldexp to below half the smallest subnormal", xsoft_ldexp(one, -16446), 0, 0},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(r.got.se, r.se) << r.name;
    EXPECT_EQ(r.got.sig, r.sig) << r.name;
  }
  EXPECT_EQ((double)xsoft(0.1), 0.1);
  EXPECT_EQ((long long)xsoft(-2.9), -2);
  EXPECT_EQ((int)max, INT32_MIN) << "out of range: the integer indefinite";
  EXPECT_EQ((unsigned long long)xsoft_ldexp(one, 63), UINT64_C(1) << 63);
  EXPECT_FALSE(xsoft::bits(0x7FFF, UINT64_C(3) << 62) == xsoft::bits(0x7FFF, UINT64_C(3) << 62)) << "NaNs are unordered";
  EXPECT_TRUE(xsoft(0) == -xsoft(0));
}

}  // namespace
