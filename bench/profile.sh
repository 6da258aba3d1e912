#!/usr/bin/env bash
# Where start-up's time goes: the program and the bare window (as in
# startup.sh) each started RUNS times in a real X server under perf's
# sampler, and for each start the main thread's samples up to its first
# paint summed by the program's routine and the library call it made
# (bench/timeline.py); with -t, in the order they came. perf's own cost
# slows the start a little; compare the two, not the figures to startup.sh.
# Usage: bench/profile.sh [-t] BUILD_DIR [RUNS]
set -euo pipefail

order=
[ "${1:-}" = -t ] && { order=-t; shift; }
build=$(cd "${1:?usage: $0 [-t] BUILD_DIR [RUNS]}" && pwd)
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
prog=$build/tallyvo bare=$build/bench/barewin watch=$build/bench/paintwatch
for f in "$prog" "$bare" "$watch"; do
  [ -x "$f" ] || { echo "profile.sh: no $f (a build with the window and the benchmarks)" >&2; exit 1; }
done
for t in Xvfb perf python3 nm; do
  command -v "$t" >/dev/null || { echo "profile.sh: $t is missing (Debian: xvfb, linux-perf, python3, binutils)" >&2; exit 1; }
done

. "$(dirname "$0")/xserver.sh"
bench_xserver profile

# One start under perf, ended by the watcher 300 ms after its first paint.
profile() {  # NAME TITLE FILE [ARGS...]
  local name=$1 title=$2 file=$3
  shift 3
  rm -rf "$XDG_CONFIG_HOME"
  mkdir -p "$XDG_CONFIG_HOME"
  "$watch" "$title" 300 perf record -q -F 4000 --call-graph dwarf,32768 -o "$work/$name.data" -- "$file" "$@" \
    >/dev/null
  perf script -i "$work/$name.data" --comm "$(basename "$file")" -F pid,tid,time,ip,sym,dso 2>/dev/null |
    python3 "$here/timeline.py" $order "$file"
}

for i in $(seq "$runs"); do
  echo "== the program, start $i"
  profile prog Corvanta "$prog"
  echo "== the bare window, start $i"
  profile bare bare "$bare" bare
done
