#!/usr/bin/env bash
# The schedule window's benchmark (bench/qt/schedule_bench.cpp), which
# scripts/bench runs on Qt's offscreen platform, again on a real X server:
# an Xvfb of its own, so the window is mapped and painted through the xcb
# platform. Usage: bench/schedule.sh BUILD_DIR [BENCHMARK ARGS]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [BENCHMARK ARGS]}
shift
prog=$build/bench/schedule_bench
if [ ! -x "$prog" ]; then
  echo "schedule.sh: no $prog (a build without the window has none)"
  exit 0
fi
XS_NAME=schedule.sh
. "$(dirname "$0")/../tests/x11/xsession.sh"
xs_begin
"$prog" "$@"
