// What the benchmarks of the real windows do first: Google Benchmark takes
// its own arguments, and Qt gets the X server named by DISPLAY (the xcb
// platform) or, without one, the offscreen platform.
#pragma once

#include <benchmark/benchmark.h>

#include <QtGlobal>

// False when an argument is not Google Benchmark's (it has said so).
inline bool bench_start(int *argc, char **argv) {
  benchmark::Initialize(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(*argc, argv)) return false;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
  return true;
}
