// Payments at the start of each period beside the end of each period: each
// of the five solves paid in advance should take within 10 % of its
// end-of-period namesake on the same problem, since four of them are that
// namesake on a shifted problem and the fifth its own closed form.
#include <benchmark/benchmark.h>

#include "tvm.h"

namespace {

xreal money(double typed) { return sigfig((xreal)typed, 2); }
xreal pct(double typed) { return sigfig((xreal)typed, 4) / 100; }

// The same mortgage for every solve: 100000 at 0.5 % over 360 months.
struct Mortgage {
  xreal rate = pct(0.5), pv = money(100000), pmt = money(-599.55), fv = 0;
  int16_t n = 360;
};

template <bool Begin>
void BM_future(benchmark::State &state) {
  Mortgage m;
  m.n = 32767;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(Begin ? FVALDUE(m.rate, m.pv, m.pmt, m.n) : FVAL(m.rate, m.pv, m.pmt, m.n));
  }
}
BENCHMARK_TEMPLATE(BM_future, false)->Name("FVAL_32767");
BENCHMARK_TEMPLATE(BM_future, true)->Name("FVALDUE_32767");

template <bool Begin>
void BM_present(benchmark::State &state) {
  Mortgage m;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(Begin ? PVALDUE(m.rate, m.pmt, m.n, m.fv) : PVAL(m.rate, m.pmt, m.n, m.fv));
  }
}
BENCHMARK_TEMPLATE(BM_present, false)->Name("PVAL_360");
BENCHMARK_TEMPLATE(BM_present, true)->Name("PVALDUE_360");

template <bool Begin>
void BM_payment(benchmark::State &state) {
  Mortgage m;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(Begin ? LPMTDUE(m.rate, m.pv, m.n, m.fv) : LPMT(m.rate, m.pv, m.n, m.fv));
  }
}
BENCHMARK_TEMPLATE(BM_payment, false)->Name("LPMT_360");
BENCHMARK_TEMPLATE(BM_payment, true)->Name("LPMTDUE_360");

template <bool Begin>
void BM_rate(benchmark::State &state) {
  Mortgage m;
  m.pmt = Begin ? money(-596.57) : money(-599.55);  // the payment of 0.5 % in each mode
  for (auto _ : state) {
    benchmark::DoNotOptimize(m);
    benchmark::DoNotOptimize(Begin ? IRATEDUE(m.pv, m.pmt, m.n, m.fv) : IRATE(m.pv, m.pmt, m.n, m.fv));
  }
}
BENCHMARK_TEMPLATE(BM_rate, false)->Name("IRATE_360")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_rate, true)->Name("IRATEDUE_360")->Unit(benchmark::kMicrosecond);

template <bool Begin>
void BM_term(benchmark::State &state) {
  // At 0.01 % a period this payment takes about 9999 steps in either mode.
  xreal rate = pct(0.01), pv = money(100000), pmt = (xreal)-1582023 / 100000, fv = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rate);
    benchmark::DoNotOptimize(pv);
    benchmark::DoNotOptimize(pmt);
    benchmark::DoNotOptimize(Begin ? LTERMDUE(rate, pv, pmt, fv, 10000) : LTERM(rate, pv, pmt, fv, 10000));
  }
}
BENCHMARK_TEMPLATE(BM_term, false)->Name("LTERM_9999");
BENCHMARK_TEMPLATE(BM_term, true)->Name("LTERMDUE_9999");

}  // namespace
