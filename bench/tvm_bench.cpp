// The solvers at their longest: every single solve should take well under a
// millisecond (the rate at the top of the scan over 2000 periods at most
// 250 us), the mortgage rate under 15 us, and the period-stepping solvers
// within a tenth of the floor: the x87 multiply-add loop of the same
// recurrence, measured in the same run. The power at most 100 ns a call for
// any term, the C library's powl beside it. After the runs the program
// prints those ratios.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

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
// The solvers' entry, with a whole exponent.
template <typename Real>
void BM_power_whole(benchmark::State &state, Real (*power)(Real, int)) {
  Real x = (Real)(1 + (xreal)8 / 1200);
  int n = (int)state.range(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(power(x, n));
  }
}
#define TERMS Arg(12)->Arg(360)->Arg(32767)->Arg(32768)->Arg(-360)->Arg(-32767)->Arg(-32768)
BENCHMARK_CAPTURE(BM_power, tvm_powl, tvm_powl)->TERMS;
BENCHMARK_CAPTURE(BM_power_whole, tvm_powln, tvm_powln)->TERMS;
BENCHMARK_CAPTURE(BM_power, libc_powl, powl)->TERMS;

#if defined(__x86_64__) || defined(__i386__)
// The floor of a period-stepping solver: balance = f * balance + pmt on the
// x87 and nothing else, one multiply and one add in a chain.
long double floor_steps(long double f, long double balance, long double pmt, int n) {
  __asm__(
      "fldt %[pmt]\n\t"
      "fxch %%st(1)\n"
      "1:\n\t"
      "fmul %%st(2), %%st\n\t"
      "fadd %%st(1), %%st\n\t"
      "subl $1, %[n]\n\t"
      "jnz 1b\n\t"
      "fstp %%st(1)"
      : "+t"(balance), [n] "+r"(n)
      : "u"(f), [pmt] "m"(pmt));
  return balance;
}

void BM_floor_32767(benchmark::State &state) {
  long double f = 1.005L, pv = -1000, pmt = -100;
  int n = 32767;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f);
    benchmark::DoNotOptimize(pv);
    benchmark::DoNotOptimize(floor_steps(f, pv, pmt, n));
  }
  state.counters["per_period"] = benchmark::Counter(
      (double)state.iterations() * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_floor_32767);
#endif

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

// The console's report, and what the runs say against their yardsticks: the
// time of a run, the median where there were repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &r : runs) {
      std::string name = r.run_name.str();
      if (r.run_type == Run::RT_Aggregate) {
        if (r.aggregate_name != "median") continue;
        medians_[name] = true;
      } else if (medians_[name]) {
        continue;
      }
      time_[name] = r.GetAdjustedRealTime();
      auto c = r.counters.find("per_period");
      if (c != r.counters.end()) per_period_[name] = c->second.value * 1e9;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nratios measured in this run:\n");
    for (const char *n : {"12", "360", "32767", "32768", "-360", "-32767", "-32768"}) {
      std::string libc = "BM_power/libc_powl/" + std::string(n);
      for (const char *mine : {"BM_power/tvm_powl/", "BM_power_whole/tvm_powln/"}) {
        std::string m = mine + std::string(n);
        if (time_.count(m) && time_.count(libc))
          std::printf("  %-30s %7.1f ns, %.3fx the C library's powl (goal 100 ns)\n", m.c_str(), time_[m],
                      time_[m] / time_[libc]);
      }
    }
    const std::string floor = "BM_floor_32767";
    if (per_period_.count(floor)) {
      std::printf("  x87 multiply-add floor         %7.2f ns a period\n", per_period_[floor]);
      for (const char *s : {"BM_FVAL_32767", "BM_LTERM_9999"})
        if (per_period_.count(s))
          std::printf("  %-30s %7.2f ns a period, %.3fx the floor (goal 1.1x)\n", s, per_period_[s],
                      per_period_[s] / per_period_[floor]);
    }
  }

 private:
  std::map<std::string, double> time_, per_period_;
  std::map<std::string, bool> medians_;
};

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
