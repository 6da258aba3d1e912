#!/usr/bin/env bash
# The field-to-repaint benchmark (bench/qt/recalc_bench.cpp), which
# scripts/bench runs on Qt's offscreen platform, again on a real X server: an
# Xvfb of its own, so the paints go through the xcb platform as the
# program's do. Usage: bench/recalc.sh BUILD_DIR [BENCHMARK ARGS]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [BENCHMARK ARGS]}
shift
prog=$build/bench/recalc_bench
if [ ! -x "$prog" ]; then
  echo "recalc.sh: no $prog (a build without the window has none)"
  exit 0
fi
XS_NAME=recalc.sh
. "$(dirname "$0")/../tests/x11/xsession.sh"
xs_begin
"$prog" "$@"
