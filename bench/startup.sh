#!/usr/bin/env bash
# Start-up of the real program in a real X server (Xvfb, no window manager),
# paired with a bare Qt window (bench/qt/barewin: one line edit, the same
# build) in the same run: the time from starting each to its window being
# mapped and to its first paint, as the server's events tell them
# (bench/paintwatch), and each one's peak memory 300 ms after that paint.
# The two alternate, run by run, with a fresh settings folder each time, so
# the program starts as at a first run. Prints the medians and the ratios
# program / bare window. With -v, one run of each prints its timeline.
# Usage: bench/startup.sh [-v] BUILD_DIR [RUNS]
set -euo pipefail

verbose=
[ "${1:-}" = -v ] && { verbose=-v; shift; }
build=$(cd "${1:?usage: $0 [-v] BUILD_DIR [RUNS]}" && pwd)
runs=${2:-20}
prog=$build/tallyvo bare=$build/bench/barewin watch=$build/bench/paintwatch
for f in "$prog" "$bare" "$watch"; do
  [ -x "$f" ] || { echo "startup.sh: no $f (a build with the window and the benchmarks, and scripts/setup)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "startup.sh: Xvfb is missing (bash scripts/setup)" >&2; exit 1; }

. "$(dirname "$0")/xserver.sh"
bench_xserver startup

# One run: "MAP_MS PAINT_MS PEAK_KIB" appended to $work/$1.
run() {
  rm -rf "$XDG_CONFIG_HOME"
  mkdir -p "$XDG_CONFIG_HOME"
  case $1 in
    prog) "$watch" ${2:-} Corvanta 300 "$prog" >>"$work/prog" ;;
    bare) "$watch" ${2:-} bare 300 "$bare" bare >>"$work/bare" ;;
  esac
}

# Warm the caches (fonts, the dynamic loader), then alternate.
run prog && run bare
: >"$work/prog"
: >"$work/bare"
if [ -n "$verbose" ]; then
  echo "== timeline of the program (ms from the start; create, map, first paint of each window)"
  run prog -v 2>&1 | sed "s/^/  /"
  echo "== timeline of the bare window"
  run bare -v 2>&1 | sed "s/^/  /"
  : >"$work/prog"
  : >"$work/bare"
fi
for i in $(seq "$runs"); do
  if [ $((i % 2)) -eq 1 ]; then run prog && run bare; else run bare && run prog; fi
done

median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
col() { cut -d' ' -f"$2" "$work/$1" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

pm=$(col prog 1) pp=$(col prog 2) pk=$(col prog 3)
bm=$(col bare 1) bp=$(col bare 2) bk=$(col bare 3)
printf 'start-up, %d paired runs (medians):\n' "$runs"
printf '  mapped:      program %6.1f ms, bare window %6.1f ms: %sx\n' "$pm" "$bm" "$(ratio "$pm" "$bm")"
printf '  first paint: program %6.1f ms, bare window %6.1f ms: %sx (goal 1.1x)\n' "$pp" "$bp" "$(ratio "$pp" "$bp")"
printf '  peak memory: program %6.1f MiB, bare window %6.1f MiB: %sx (goal 1.1x)\n' \
  "$(awk -v k="$pk" 'BEGIN {print k / 1024}')" "$(awk -v k="$bk" 'BEGIN {print k / 1024}')" "$(ratio "$pk" "$bk")"
