// The conversions as a field or a memory slot uses them: each should take
// well under a microsecond.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>

#include "convert.h"
#include "tvm.h"

namespace {

void BM_WriteAmount(benchmark::State &state) {
  char out[64];
  xreal v = -599.55L;
  for (auto _ : state) {
    writereal(out, v, 2);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WriteAmount);

void BM_WriteRate(benchmark::State &state) {
  char out[64];
  xreal v = (xreal)8 / 12;
  for (auto _ : state) {
    writereal(out, v, 4);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WriteRate);

// 18 digits and zeros; the digit count is searched among the powers.
void BM_WriteLarge(benchmark::State &state) {
  char out[64];
  xreal v = xldexp(1, 129);
  for (auto _ : state) {
    writereal(out, v, 6);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WriteLarge);

void BM_WriteExponentForm(benchmark::State &state) {
  char out[64];
  xreal v = -XREAL_MAX;
  for (auto _ : state) {
    writereal(out, v, 2);
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WriteExponentForm);

void BM_ReadAmount(benchmark::State &state) {
  const char *text = "-250.456";
  for (auto _ : state) benchmark::DoNotOptimize(readreal(text));
}
BENCHMARK(BM_ReadAmount);

void BM_ReadLong(benchmark::State &state) {
  const char *text = "1234567890.12345678901234567890e-300";
  for (auto _ : state) benchmark::DoNotOptimize(readreal(text));
}
BENCHMARK(BM_ReadLong);

void BM_ReadInt(benchmark::State &state) {
  const char *text = "360";
  for (auto _ : state) benchmark::DoNotOptimize(readint(text));
}
BENCHMARK(BM_ReadInt);

// A whole memory slot: five conversions each way.
void BM_FormatSlot(benchmark::State &state) {
  char out[256];
  for (auto _ : state) {
    benchmark::DoNotOptimize(fmtout(out, "%i, %Lf, %Lf, %Lf, %Lf", 360, (xreal)0.5, (xreal)100000, (xreal)-599.55L, (xreal)0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatSlot);

void BM_ScanSlot(benchmark::State &state) {
  const char *text = "360, 0.500000, 100000.000000, -599.550000, 0.000000";
  int16_t term;
  xreal a, b, c, d;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fmtscan(text, "%i, %Lf, %Lf, %Lf, %Lf", &term, &a, &b, &c, &d));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScanSlot);

// The first call builds the table of powers; every later one looks it up.
void BM_Pow10(benchmark::State &state) {
  int k = -4951;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tvm_pow10l(k));
    k = k == 4932 ? -4951 : k + 1;
  }
}
BENCHMARK(BM_Pow10);

}  // namespace
