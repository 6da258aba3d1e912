// Powers of ten: each the extended value nearest to 10^k over the whole
// extended range, checked against the C library's reading of "1e<k>",
// which rounds correctly and is worked out in a different way.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "tvm.h"

namespace {

bool samebits(xreal a, xreal b) { return memcmp(&a, &b, 10) == 0; }

// The sign and exponent, then the significand, in hexadecimal.
std::string hexbits(xreal x) {
  uint64_t sig;
  uint16_t se;
  memcpy(&sig, &x, 8);
  memcpy(&se, (const char *)&x + 8, 2);
  char t[32];
  snprintf(t, sizeof t, "%04x:%016llx", se, (unsigned long long)sig);
  return t;
}

// Checks every power from `from` to `to` in that order (each test runs in a
// process of its own, so the order is that of the table's first uses).
void expect_nearest(int from, int to) {
  int wrong = 0, step = from <= to ? 1 : -1;
  for (int k = from; k != to + step; k += step) {
    char text[16];
    snprintf(text, sizeof text, "1e%d", k);
    xreal want = strtold(text, nullptr);
    xreal got = tvm_pow10l(k);
    if (!samebits(got, want) && ++wrong <= 10) ADD_FAILURE() << "10^" << k << ": got " << hexbits(got) << ", want " << hexbits(want);
  }
  EXPECT_EQ(wrong, 0);
}

TEST(Pow10, NearestToEveryPowerOfTheRange) { expect_nearest(-4960, 4940); }

// The table's blocks are built as they are first used: taken from the top
// down, each block is first asked for its last power, not its first.
TEST(Pow10, NearestWhateverTheOrderOfFirstUse) {
  for (int k : {300, -300, 1, -1, 4932, -4951}) expect_nearest(k, k);  // scattered first
  expect_nearest(4940, -4960);
}

TEST(Pow10, TheEndsOfTheRange) {
  const xreal tiny = XREAL_TRUE_MIN;
  struct Row {
    const char *name;
    int k;
    xreal value;
  } rows[] = {
      {"10^0", 0, 1},
      {"10^27 is exact", 27, 1e27L},
      {"10^-1 is the nearest to 0.1", -1, 0.1L},
      {"10^4932 is the largest finite power", 4932, 1e4932L},
      {"10^4933 is beyond the range", 4933, XREAL_INF},
      {"far beyond", 40000, XREAL_INF},
      {"10^-4950 is three of the smallest subnormal", -4950, 3 * tiny},
      {"10^-4951 is below half the smallest subnormal", -4951, 0},
      {"far below", -40000, 0},
  };
  for (const auto &r : rows) EXPECT_TRUE(samebits(tvm_pow10l(r.k), r.value)) << r.name;
}

TEST(Pow10, ExactUpTo27) {
  unsigned __int128 p = 1;
  for (int k = 0; k <= 27; ++k, p *= 10) {
    xreal v = tvm_pow10l(k);
    EXPECT_EQ((unsigned __int128)v, p) << "10^" << k;
    EXPECT_EQ((xreal)p, v) << "10^" << k;
  }
}

}  // namespace
