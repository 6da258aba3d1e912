// The time-value-of-money engine: rounding to decimal places and the five
// solvers of the balance
//     fv + pv*(1 + rate)^n + pmt*((1 + rate)^n - 1)/rate = 0.
// Every amount is an xreal, the x87 extended real; the term is 16-bit. A solver that
// cannot answer returns exactly 0 and reports nothing.
#pragma once

#include <cstdint>

#include "xreal.h"

// val rounded to ndig places after the point, halves away from zero; an
// ndig of 0 or less rounds to a whole number.
xreal sigfig(xreal val, int16_t ndig);
// val, or -val when val < 0 (-0 and NaN come back unchanged).
xreal absval(xreal val);

// The future value, compounded period by period; 0 for n <= 0 or rate < 0.
xreal FVAL(xreal rate, xreal pv, xreal pmt, int16_t n);
// The present value; 0 for n < 1 or rate < 0.
xreal PVAL(xreal rate, xreal pmt, int16_t n, xreal fv);
// The payment per period; 0 for n of 0 or -32768, or rate < 0.
xreal LPMT(xreal rate, xreal pv, int16_t n, xreal fv);
// The balance at rate (> 0), not rounded.
xreal F1(xreal rate, xreal pv, xreal pmt, int16_t n, xreal fv);
// The periodic rate as a fraction, five places; 0 when no rate is found.
xreal IRATE(xreal pv, xreal pmt, int16_t n, xreal fv);
// The number of periods; 0 when there is none within nmax steps.
int16_t LTERM(xreal rate, xreal pv, xreal pmt, xreal fv, int16_t nmax);

// --- The run-time functions the solvers rely on ---------------------------

// x^y as exactly as extended precision allows: for a whole y up to 32768
// in magnitude and a finite nonzero x, the extended value nearest x^y, ties
// to even; otherwise the C library's powl. Overflow reports
// "powl: OVERFLOW error" (once until re-armed) and gives the largest finite
// extended value, negated for a negative result; a result below the smallest
// normal extended value gives +0 silently.
xreal tvm_powl(xreal x, xreal y);
// tvm_powl(x, n) for a whole n, without taking n apart from an extended
// value: the same bits, the same report.
xreal tvm_powln(xreal x, int n);
// How many whole powers so far could not be rounded from the 128-bit
// product and its error bound, and were settled by the exact power.
long tvm_powl_fallbacks(void);
// The largest whole number not above x.
xreal tvm_floorl(xreal x);
// 10^k, correctly rounded to extended (ties to even); exact up to 10^27,
// +inf above 10^4932 and 0 from 10^-4951 down. A look-up in a table whose
// blocks are built at their first use.
xreal tvm_pow10l(int k);

// Where the power function's overflow report goes; a null fn restores the
// default, which writes the text and a line feed to standard error.
typedef void (*tvm_report_fn)(const char *text);
void tvm_set_report(tvm_report_fn fn);
// Allows one more report (the program starts armed); a recalculation arms
// it once per run, so one solve that overflows a thousand times shows one.
void tvm_arm_report(void);

// --- Payments at the start of each period ------------------------------------

// The same five solves with every payment made at the start of its period:
//     fv + pv*(1 + rate)^n + pmt*(1 + rate)*((1 + rate)^n - 1)/rate = 0,
// and fv + pv + n*pmt = 0 at a zero rate. Each takes and gives what its
// end-of-period namesake does, rounded alike, and answers 0 where it does.
xreal FVALDUE(xreal rate, xreal pv, xreal pmt, int16_t n);
xreal PVALDUE(xreal rate, xreal pmt, int16_t n, xreal fv);
xreal LPMTDUE(xreal rate, xreal pv, int16_t n, xreal fv);
xreal IRATEDUE(xreal pv, xreal pmt, int16_t n, xreal fv);
int16_t LTERMDUE(xreal rate, xreal pv, xreal pmt, xreal fv, int16_t nmax);
