// The solvers at their longest: every single solve should take well under a
// millisecond (the rate at the top of the scan over 2000 periods at most
// 250 us), the mortgage rate under 15 us, and the period-stepping solvers a
// few nanoseconds per period (FVAL 5 ns, LTERM 7 ns). The power itself at
// most 120 ns a call for any term, the C library's powl beside it.
#include <benchmark/benchmark.h>

#include <cmath>

#include "tvm.h"

namespace {

// Typed values as the calculator holds them.
xreal money(double typed) { return sigfig((xreal)typed, 2); }
xreal pct(double typed) { return sigfig((xreal)typed, 4) / 100; }

// (1 + 8%/12)^n, the monthly factor of a mortgage: our power and the C
// library's.
template <typename Real>
void BM_power(benchmark::State &state, Real (*power)(Real, Real)) {
  Real x = (Real)(1 + (xreal)8 / 1200), n = (Real)(xreal)state.range(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(power(x, n));
  }
}
BENCHMARK_CAPTURE(BM_power, tvm_powl, tvm_powl)->Arg(12)->Arg(360)->Arg(32767)->Arg(-360);
BENCHMARK_CAPTURE(BM_power, libc_powl, powl)->Arg(12)->Arg(360)->Arg(32767)->Arg(-360);

// 32767 periods of compounding; counters give the time per period.
void BM_FVAL_32767(benchmark::State &state) {
  xreal rate = pct(0.5), pv = money(-1000), pmt = money(-100);
  int16_t n = 32767;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rate);
    benchmark::DoNotOptimize(pv);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(FVAL(rate, pv, pmt, n));
  }
  state.counters["per_period"] = benchmark::Counter(
      (double)state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FVAL_32767);

// At 0.01% a period this payment converges at the 9999th step.
void BM_LTERM_9999(benchmark::State &state) {
  xreal rate = pct(0.01), pv = money(100000), pmt = (xreal)-1582023 / 100000, fv = 0;
  int16_t nmax = 10000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rate);
    benchmark::DoNotOptimize(pv);
    benchmark::DoNotOptimize(pmt);
    benchmark::DoNotOptimize(LTERM(rate, pv, pmt, fv, nmax));
  }
  state.counters["per_period"] = benchmark::Counter(
      (double)state.iterations() * 9999, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LTERM_9999);

void BM_IRATE_mortgage_360(benchmark::State &state) {
  xreal pv = money(100000), pmt = money(-599.55), fv = 0;
  int16_t n = 360;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pv);
    benchmark::DoNotOptimize(pmt);
    benchmark::DoNotOptimize(IRATE(pv, pmt, n, fv));
  }
}
BENCHMARK(BM_IRATE_mortgage_360)->Unit(benchmark::kMicrosecond);

// The root 100.05 lies at the top of the scan: 1001 scan evaluations and
// the bisection of the widest bracket, each a power to the 2000th.
void BM_IRATE_top_of_scan_2000(benchmark::State &state) {
  xreal pv = 100, pmt = 0, fv = -100 * tvm_powl(101.05L, 2000);
  int16_t n = 2000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(pv);
    benchmark::DoNotOptimize(fv);
    benchmark::DoNotOptimize(IRATE(pv, pmt, n, fv));
  }
}
BENCHMARK(BM_IRATE_top_of_scan_2000)->Unit(benchmark::kMicrosecond);

void BM_PVAL_360(benchmark::State &state) {
  xreal rate = pct(0.5), pmt = money(-599.55), fv = 0;
  int16_t n = 360;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rate);
    benchmark::DoNotOptimize(pmt);
    benchmark::DoNotOptimize(PVAL(rate, pmt, n, fv));
  }
}
BENCHMARK(BM_PVAL_360);

void BM_LPMT_360(benchmark::State &state) {
  xreal rate = pct(0.5), pv = money(100000), fv = 0;
  int16_t n = 360;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rate);
    benchmark::DoNotOptimize(pv);
    benchmark::DoNotOptimize(LPMT(rate, pv, n, fv));
  }
}
BENCHMARK(BM_LPMT_360);

}  // namespace
