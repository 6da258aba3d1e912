#!/usr/bin/env bash
# The benchmarks of the real windows (bench/qt/: the field-to-repaint one
# and the schedule window's), which scripts/bench runs on Qt's offscreen
# platform, again on a real X server: an Xvfb of their own, so the paints go
# through the xcb platform as the program's do.
# Usage: bench/xvfb.sh BUILD_DIR [BENCHMARK ARGS]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [BENCHMARK ARGS]}
shift
progs=()
for name in recalc_bench schedule_bench; do
  [ -x "$build/bench/$name" ] && progs+=("$build/bench/$name")
done
if [ ${#progs[@]} -eq 0 ]; then
  echo "xvfb.sh: no benchmarks of the windows in $build/bench (a build without the window has none)"
  exit 0
fi
XS_NAME=xvfb.sh
. "$(dirname "$0")/../tests/x11/xsession.sh"
xs_begin
for prog in "${progs[@]}"; do
  echo "== $prog under Xvfb"
  "$prog" "$@"
done
