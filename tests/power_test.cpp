// The power function for whole exponents against GNU MPFR's correctly
// rounded power: every result must be the extended value nearest x^n, ties
// to even, with the overflow report and the underflow to +0 of the engine.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "tvm.h"

namespace {

// Random cases per test; a sanitizer build runs a tenth of them, and
// TALLYVO_POWER_CASES sets the number.
long random_cases() {
  if (const char *s = std::getenv("TALLYVO_POWER_CASES")) return std::atol(s);
#if defined(__SANITIZE_ADDRESS__)
  return 100000;
#else
  return 1000000;
#endif
}

int g_reports;
void count_report(const char *) { ++g_reports; }

// What tvm_powl must give for x^n: MPFR's power rounded to 64 bits within
// the extended format's exponent range, subnormals included, and then the
// engine's own ends: an overflow is the largest finite value and a report,
// anything below the smallest normal value is +0.
struct Expected {
  xreal value;
  bool overflow;
};

Expected reference(xreal x, long n) {
  mpfr_t b, r;
  mpfr_init2(b, 64);
  mpfr_init2(r, 64);
  mpfr_set_ld(b, (long double)x, MPFR_RNDN);  // exact: the same 64 bits
  mpfr_clear_flags();
  int t = mpfr_pow_si(r, b, n, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  Expected e;
  e.overflow = mpfr_inf_p(r);
  xreal v = mpfr_get_ld(r, MPFR_RNDN);  // exact
  if (e.overflow)
    v = xsignbit(v) ? -XREAL_MAX : XREAL_MAX;
  else if (xfabs(v) < XREAL_MIN)
    v = 0.0L;
  e.value = v;
  mpfr_clear(b);
  mpfr_clear(r);
  return e;
}

// The ten bytes of an extended value, as hex.
std::string bits(xreal v) {
  unsigned char b[10];
  std::memcpy(b, &v, 10);
  char s[24];
  for (int i = 0; i < 10; ++i) std::snprintf(s + 2 * i, 3, "%02x", b[9 - i]);
  return s;
}

// Runs the cases and counts those that needed the exact power; every case
// is compared bit for bit, the sign of a zero included.
class Power : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mpfr_set_emin(-16444);  // MPFR's exponents are one above ours
    mpfr_set_emax(16384);
  }
  void SetUp() override {
    tvm_set_report(count_report);
    start_ = tvm_powl_fallbacks();
  }
  void TearDown() override {
    tvm_set_report(nullptr);
    std::printf("%ld powers, %ld settled by the exact power, %ld wrong\n", calls_,
                tvm_powl_fallbacks() - start_, wrong_);
    RecordProperty("powers", std::to_string(calls_));
    RecordProperty("fallbacks", std::to_string(tvm_powl_fallbacks() - start_));
  }

  void check(xreal x, long n) {
    ++calls_;
    Expected want = reference(x, n);
    // The power of an extended exponent, and that of an integer one.
    for (int entry = 0; entry < 2; ++entry) {
      g_reports = 0;
      tvm_arm_report();
      xreal got = entry ? tvm_powln(x, (int)n) : tvm_powl(x, n);
      bool same = std::memcmp(&got, &want.value, 10) == 0 && g_reports == (want.overflow ? 1 : 0);
      if (!same && ++wrong_ <= 20)
        ADD_FAILURE() << (entry ? "tvm_powln" : "tvm_powl") << ": x = " << bits(x) << " (" << (double)x
                      << "), n = " << n << ": got " << bits(got) << (g_reports ? " reported" : "") << ", want "
                      << bits(want.value) << (want.overflow ? " reported" : "");
    }
  }

  long calls_ = 0, wrong_ = 0;
  long start_ = 0;
};

// The base 1 + rate as the solvers form it, and a term.
xreal one_plus(xreal rate) { return 1 + rate; }

long term(std::mt19937_64 &rng) {
  // Half the terms anywhere in 16 bits, half up to a few hundred periods.
  if (rng() & 1) return (long)(rng() % 65536) - 32768;
  long n = (long)(rng() % 1000) + 1;
  return (rng() & 2) ? -n : n;
}

TEST_F(Power, TypedRates) {
  // A rate typed with up to four places of a percent, per period or a
  // twelfth of it (the "/ 12" option).
  std::mt19937_64 rng(1);
  for (long i = random_cases(); i > 0; --i) {
    long places = (long)(rng() % 4);
    double typed = (double)(rng() % 1000001) / std::pow(10.0, (double)places);
    xreal rate = sigfig((xreal)typed, 4) / 100;
    if (rng() & 1) rate = sigfig((xreal)typed, 4) / 12 / 100;
    check(one_plus(rate), term(rng));
  }
}

TEST_F(Power, RatesOfTheScanAndTheBisection) {
  // Any extended rate from 10^-6 to the top of the scan, as the rate
  // solver's midpoints are: all 64 bits of the significand random.
  std::mt19937_64 rng(2);
  for (long i = random_cases(); i > 0; --i) {
    xreal sig = (xreal)(rng() | (UINT64_C(1) << 63));
    xreal rate = xldexp(sig, -63 - (int)(rng() % 20)) * 100.1L;
    if (rate < 1e-6L) rate = (xreal)1e-6;
    check(one_plus(rate), term(rng));
  }
}

TEST_F(Power, LargeRatesNearTheEndsOfTheRange) {
  // Bases from 1.0001 to 101.1 with terms within a few periods of where the
  // power leaves the extended range at either end.
  std::mt19937_64 rng(3);
  for (long i = random_cases() / 4; i > 0; --i) {
    xreal x = 1 + xldexp((xreal)(rng() | (UINT64_C(1) << 63)), -63 - (int)(rng() % 14)) * 50;
    xreal over = 16384 / log2l((long double)x);
    long n = (long)over + (long)(rng() % 7) - 3;
    if (rng() & 1) n = -(long)((16382 + (rng() % 2)) / log2l((long double)x)) + (long)(rng() % 7) - 3;
    if (n > 32767 || n < -32768) continue;
    check(x, n);
  }
}

TEST_F(Power, BasesJustAboveOne) {
  // 1 + k * 2^-63: the smallest rates the format holds, whose powers
  // carry long runs of zeros or ones below the last place.
  const long terms[] = {1, 2, 3, 12, 360, 1000, 4096, 32767, -1, -2, -3, -12, -360, -32767, -32768};
  for (long k = 1; k <= 64; ++k)
    for (long n : terms) {
      check(1 + xldexp((xreal)k, -63), n);
      check(1 + xldexp((xreal)k, -40), n);
      check(1 - xldexp((xreal)k, -64), n);
    }
}

TEST_F(Power, NearTiesNeedTheExactPower) {
  long before = tvm_powl_fallbacks();
  // (1 - k * 2^-64)^-j = 1 + jk * 2^-64 + (j+1)j/2 * k^2 * 2^-128 + ...: for
  // an odd jk a hair above the midpoint between two extended values.
  for (long k = 1; k <= 64; ++k)
    for (long j = 1; j <= 300; ++j) check(1 - xldexp((xreal)k, -64), -j);
  // m * M = 2^128 - 1 with a 64-bit m and a 65-bit M: 1/m lies 1/m^2 above
  // the midpoint M * 2^-128, closer than the 128-bit reciprocal can tell.
  const uint64_t sigs[] = {0xb7938c6947d97303, 0x99d0c486a0fad481, 0x989e556cadac2d7f,
                           0x8e05e117d9e786d5, 0xd6329033d6329033, 0xffffffffffffffff};
  for (uint64_t m : sigs)
    for (int e : {0, 1, -1, 100, -100, 16000, -16000}) {
      xreal x = xldexp((xreal)m, e - 63);
      check(x, -1);
      check(-x, -1);
    }
  EXPECT_GT(tvm_powl_fallbacks() - before, 0);
}

TEST_F(Power, ResultsNextToPowersOfTwo) {
  // x nearest to 2^(j/n), and its neighbours: x^n lies within a few units
  // of 2^j, on either side.
  mpfr_t r;
  mpfr_init2(r, 64);
  const long terms[] = {2, 3, 7, 12, 100, 360, 1001, 8191, 32767, -2, -3, -12, -360, -32768};
  const long powers[] = {1, 5, 64, 1000, -1, -64};
  for (long n : terms)
    for (long j : powers) {
      mpfr_set_si(r, j, MPFR_RNDN);
      mpfr_div_si(r, r, n, MPFR_RNDN);
      mpfr_exp2(r, r, MPFR_RNDN);
      xreal x = mpfr_get_ld(r, MPFR_RNDN);
      for (int d = -3; d <= 3; ++d) check(x + d * xldexp(1, xilogb(x) - 63), n);
    }
  mpfr_clear(r);
  // Every power of two itself, and the ones next to it.
  for (long n : {1L, 2L, 3L, 16383L, -16382L, -16383L, 32767L, -32768L}) {
    check(2, n);
    check(0.5L, n);
    check(nextafterl(2, 0), n);
    check(nextafterl(2, 4), n);
    check(nextafterl(1, 2), n);
  }
}

TEST_F(Power, ExactPowersAndTies) {
  // x with few significant bits: x^n exact at 64 bits, or exactly halfway
  // between two extended values, or just more than 64 bits.
  const xreal bases[] = {1.5L, 1.25L, 1.75L, 1.125L, 1 + 0x1p-32L, 1 + 0x1p-21L, 1 + 0x3p-22L,
                               3.0L, 5.0L, 7.0L, 11.0L, 1.0009765625L, 1 + 0x1p-16L};
  for (xreal x : bases)
    for (long n = 1; n <= 80; ++n) {
      check(x, n);
      check(-x, n);
      check(x, -n);
    }
  // Ties: (1 + 2^-32)^2 = 1 + 2^-31 + 2^-64 goes down to the even
  // neighbour, 3^41 (65 bits, the last two set) up to it.
  EXPECT_EQ(tvm_powl(1 + 0x1p-32L, 2), 1 + 0x1p-31L);
  EXPECT_EQ(tvm_powl(3, 41), 36472996377170786404.0L);
  // Just above a tie: 1 + 2^-31 + 2^-62 + 2^-64 + 2^-94 + 2^-126.
  EXPECT_EQ(tvm_powl(1 + 0x1p-32L + 0x1p-63L, 2), 1 + 0x1p-31L + 0x1p-62L + 0x1p-63L);
}

TEST_F(Power, NegativeAndSubnormalBases) {
  std::mt19937_64 rng(4);
  for (long i = random_cases() / 20; i > 0; --i) {
    xreal x = xldexp((xreal)(rng() | (UINT64_C(1) << 63)), -63 - (int)(rng() % 40) + 20);
    long n = (long)(rng() % 2001) - 1000;
    check(-x, n);
  }
  for (long n : {1L, 2L, -1L, -2L, 0L}) {
    check(XREAL_TRUE_MIN, n);
    check(XREAL_MIN / 3, n);
    check(-XREAL_MIN / 3, n);
    check(XREAL_MAX, n);
  }
}

TEST_F(Power, WholeExponentsUpTo32768) {
  // Every whole y of 16 bits and 32768 is rounded exactly; beyond, and for
  // a fraction, the C library's powl answers.
  const xreal x = 1 + (xreal)8 / 1200;
  for (long n : {32768L, -32768L, 32767L, 16384L, 1L, -1L}) check(x, n);
  const xreal others[] = {32769, -32769, 65536, 0.5L, -2.5L, 32767.5L, 0x1p-70L, 1e30L};
  for (xreal y : others) {
    SCOPED_TRACE((double)y);
    xreal want = (xreal)powl((long double)x, (long double)y);
    if (xisinf(want)) want = XREAL_MAX;
    if (want != 0 && xfabs(want) < XREAL_MIN) want = 0;
    EXPECT_EQ(tvm_powl(x, y), want);
    if (y == xfloor(y) && xfabs(y) <= 65536) {
      EXPECT_EQ(tvm_powln(x, (int)y), want);
    }
  }
}

TEST_F(Power, ZerosInfinitiesAndNaNs) {
  struct Row {
    const char *name;
    xreal x, y, expected;
  };
  const Row rows[] = {
      {"anything to the 0th is 1", NAN, 0, 1},
      {"to the -0th too", INFINITY, -0.0L, 1},
      {"zero to a positive power", 0, 3, 0},
      {"zero to a negative power", 0, -1, INFINITY},
      {"infinity squared, not reported", INFINITY, 2, INFINITY},
      {"negative base, odd power", -2, 3, -8},
      {"negative base, negative odd power", -2, -3, -0.125L},
      {"negative base, even power", -3, 4, 81},
      {"negative base overflows to the most negative value", -2, 16385, -XREAL_MAX},
      {"square root", 4, 0.5L, 2},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(tvm_powl(r.x, r.y), r.expected);
    if (r.y == xfloor(r.y)) {
      EXPECT_EQ(tvm_powln(r.x, (int)r.y), r.expected) << "tvm_powln";
    }
  }
  EXPECT_TRUE(xisnan(tvm_powl(NAN, 2)));
  EXPECT_TRUE(xisnan(tvm_powln(NAN, 2)));
  EXPECT_TRUE(xisnan(tvm_powl(-2, 0.5L)));
  EXPECT_TRUE(xsignbit(tvm_powl(-0.0L, 3)));    // the library's own zero stays
  EXPECT_TRUE(xsignbit(tvm_powln(-0.0L, 3)));
  EXPECT_FALSE(xsignbit(tvm_powl(-2, -16447)));  // an underflow is +0
  EXPECT_FALSE(xsignbit(tvm_powln(-2, -16447)));
}

}  // namespace
