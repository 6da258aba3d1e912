// A test that cannot run here (no user to run as, no namespace to mount in)
// is skipped and says why; under CI (CI set, as .ci/run sets it) it fails
// instead, since a skip there would keep CI green with the test not run.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#define SKIP_OUTSIDE_CI(why)                                                        \
  do {                                                                              \
    const char *ci_ = std::getenv("CI");                                            \
    if (ci_ && *ci_) FAIL() << (why) << ": under CI every test must run";           \
    GTEST_SKIP() << (why);                                                          \
  } while (0)
