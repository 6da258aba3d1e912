// The time-value-of-money engine. Every operation runs in the order the
// formulas are written, in x87 extended precision: regrouping a sum or a
// quotient moves the last bits and, after rounding to the cent, the results.
#include "tvm.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>

// The solvers' tolerances are the doubles nearest these decimals, widened;
// the extended values nearest them would give other last bits (the rate
// scan's step, for one, is slightly above a tenth).
static const long double ZERO_RATE = (long double)1e-6;  // a rate below this is zero
static const long double SCAN_STEP = (long double)0.1;
static const long double HALF_CENT = (long double)0.005;
static const long double RATE_TOL = (long double)1e-5;

// --- Run-time functions ----------------------------------------------------

static void default_report(const char *text) { std::fprintf(stderr, "%s\n", text); }

static tvm_report_fn report_fn = default_report;
static bool report_armed = true;

void tvm_set_report(tvm_report_fn fn) { report_fn = fn ? fn : default_report; }

void tvm_arm_report(void) { report_armed = true; }

// Shows the overflow report unless it was already shown since the last arming.
void report_overflow(void) {
  if (!report_armed) return;
  report_armed = false;
  report_fn("powl: OVERFLOW error");
}

long double tvm_floorl(long double x) { return floorl(x); }

// --- Rounding --------------------------------------------------------------

long double sigfig(long double val, int16_t ndig) {
  long double scale = ndig > 0 ? tvm_pow10l(ndig) : 1.0L;
  if (val < 0) return -tvm_floorl(-val * scale + 0.5L) / scale;
  return tvm_floorl(val * scale + 0.5L) / scale;  // also a NaN, which stays one
}

// absval's body where the solvers can inline it: a position-independent
// build must call the exported routine, and a call spills the x87 stack.
static inline long double absv(long double val) {
  if (val < 0) return -val;
  return val;
}

long double absval(long double val) { return absv(val); }

// --- Future value, present value, payment ----------------------------------

long double FVAL(long double rate, long double pv, long double pmt, int16_t n) {
  if (n <= 0 || rate < 0) return 0;
  long double balance = pv;
  for (int16_t i = 0; i < n; ++i) balance = (1 + rate) * balance + pmt;
  return sigfig(-balance, 2);
}

long double PVAL(long double rate, long double pmt, int16_t n, long double fv) {
  if (n < 1 || rate < 0) return 0;
  long double result;
  if (rate < ZERO_RATE) {
    result = -(n * pmt + fv);
  } else {
    long double f = tvm_powl(1 + rate, n);
    result = (-pmt * (f - 1) / rate - fv) / f;
  }
  return sigfig(result, 2);
}

long double LPMT(long double rate, long double pv, int16_t n, long double fv) {
  // |n| in 16 bits: -32768 has no positive counterpart and comes back as itself.
  int16_t mag = (int16_t)(n < 0 ? -(int)n : (int)n);
  if (mag < 1 || rate < 0) return 0;
  long double result;
  if (absv(rate) < ZERO_RATE) {
    result = -(fv + pv) / n;
  } else {
    long double f = tvm_powl(1 + rate, n);
    result = (-pv * f - fv) / ((f - 1) / rate);
  }
  return sigfig(result, 2);
}

// --- Rate ------------------------------------------------------------------

long double F1(long double rate, long double pv, long double pmt, int16_t n, long double fv) {
  long double f = tvm_powl(1 + rate, n);
  return fv + pv * f + pmt * (f - 1) / rate;
}

long double IRATE(long double pv, long double pmt, int16_t n, long double fv) {
  if (n <= 0) return 0;

  // Scan up from just above zero in steps of a tenth for a change of sign.
  long double x0 = 0 + ZERO_RATE;
  long double x1 = 0;
  long double y0 = F1(x0, pv, pmt, n, fv);
  long double y1;
  for (int i = 0;; ++i) {
    x1 = x1 + SCAN_STEP;
    y1 = F1(x1, pv, pmt, n, fv);
    if (y0 * y1 <= 0) break;
    if (i >= 1000) break;
  }
  if (!(y0 * y1 <= 0)) return 0;  // no change of sign, or a NaN

  // From here the balance is at or below zero at x0 and at or above it at x1.
  if (y0 > 0) {
    long double t = x0;
    x0 = x1;
    x1 = t;
  }
  for (int j = 0;;) {
    long double x = (x0 + x1) / 2;
    long double y = F1(x, pv, pmt, n, fv);
    if (absv(y) < HALF_CENT) return sigfig(x, 5);
    if (y > 0)
      x1 = x;
    else
      x0 = x;
    if (absv(x1 - x0) < RATE_TOL) return sigfig((x0 + x1) / 2, 5);
    ++j;
    if (j >= 1000) return 0;
  }
}

// --- Term ------------------------------------------------------------------

int16_t LTERM(long double rate, long double pv, long double pmt, long double fv, int16_t nmax) {
  long double t;
  if (rate < ZERO_RATE) {
    if (rate < 0) return 0;
    if (absv(pmt) < HALF_CENT) return 0;
    t = -(fv + pv) / pmt;
  } else {
    // Step period by period until what is left is less than one period's change.
    int i = 0;
    for (;;) {
      pv = (1 + rate) * pv + pmt;
      ++i;
      if (i >= nmax) return 0;
      // fabsl orders every value as absval does, in one instruction.
      if (!(fabsl(pv + fv) >= fabsl(pv * rate + pmt))) break;
    }
    t = i - (pv + fv) / (pv * rate + pmt);
  }
  if (t < 0) return 0;

  // A fraction of a period counts only when its part payment exceeds 1.
  if (absv((t - tvm_floorl(t)) * (rate * pv + pmt)) > 1) t = t + 1;

  // Beyond 2^63 (or a NaN) there is no integer to take the low bits of.
  if (!(t < 0x1p63L)) return 0;
  return (int16_t)(long long)t;  // the low 16 bits, as every term wraps
}
