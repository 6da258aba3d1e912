// Powers of ten in extended precision.
#include "tvm.h"

// Exact for 0 <= k <= 27 (5^27 fits a 64-bit significand). Other powers are
// formed by repeated multiplication for now, which is not correctly rounded.
long double tvm_pow10l(int k) {
  long double r = 1.0L;
  if (k >= 0) {
    for (int i = 0; i < k; ++i) r *= 10.0L;
    return r;
  }
  for (int i = 0; i < -k; ++i) r *= 10.0L;
  return 1.0L / r;
}
