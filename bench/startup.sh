#!/usr/bin/env bash
# Start-up cost of the real program in a real X server (Xvfb): the time from
# starting build/tallyvo to its dialog "Corvanta" being mapped, and the
# program's peak memory, over a number of runs. Each run then ends the
# program with F3, its own way out. Usage: bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [RUNS]}
runs=${2:-20}
prog=$(cd "$build" && pwd)/tallyvo
[ -x "$prog" ] || { echo "startup.sh: no program at $prog" >&2; exit 1; }
for tool in Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is missing (bash scripts/setup)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tallyvo-bench-XXXXXX)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own.
display=
for n in $(seq 70 99); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    xwininfo -root -display ":$n" >/dev/null 2>&1 && { display=":$n"; break; }
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$display" ] && break
  kill "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
done
[ -n "$display" ] || { echo "startup.sh: could not start Xvfb" >&2; exit 1; }

# A throwaway settings folder, so every run starts as a first run.
export DISPLAY=$display XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

now_ns() { date +%s%N; }

# One run: prints "MILLISECONDS KIB".
run_once() {
  rm -rf "${XDG_CONFIG_HOME:?}"/*
  local t0 t1 pid win="" kib=""
  t0=$(now_ns)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M -o "$work/mem" "$prog" >/dev/null 2>&1 &
  else
    "$prog" >/dev/null 2>&1 &
  fi
  pid=$!
  # Poll as tightly as xdotool allows (a few ms a call).
  for _ in $(seq 4000); do
    win=$(xdotool search --onlyvisible --name '^Corvanta$' 2>/dev/null | head -n1) || true
    [ -n "$win" ] && break
    kill -0 "$pid" 2>/dev/null || break
  done
  t1=$(now_ns)
  [ -n "$win" ] || { echo "startup.sh: the dialog never showed" >&2; kill "$pid" 2>/dev/null; return 1; }
  local prog_pid=$pid
  [ -x /usr/bin/time ] && prog_pid=$(pgrep -P "$pid" -x tallyvo || echo "$pid")
  # Let start-up settle, then read the peak where no time(1) reports it.
  sleep 0.3
  [ -x /usr/bin/time ] || kib=$(awk '/^VmHWM:/ {print $2}' "/proc/$prog_pid/status" 2>/dev/null || true)
  xdotool windowfocus --sync "$win" key F3 >/dev/null 2>&1 || true
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.02
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "startup.sh: F3 did not end the program; killing it" >&2
    kill "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
  [ -x /usr/bin/time ] && kib=$(tail -n1 "$work/mem")
  echo "$(((t1 - t0) / 1000000)) ${kib:-0}"
}

median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

run_once >/dev/null  # warm the caches: fonts, the dynamic loader
: >"$work/results"
for _ in $(seq "$runs"); do run_once >>"$work/results"; done

ms_median=$(cut -d' ' -f1 "$work/results" | median)
ms_min=$(cut -d' ' -f1 "$work/results" | sort -n | head -n1)
ms_max=$(cut -d' ' -f1 "$work/results" | sort -n | tail -n1)
kib_median=$(cut -d' ' -f2 "$work/results" | median)
kib_max=$(cut -d' ' -f2 "$work/results" | sort -n | tail -n1)
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }

echo "start to dialog shown, $runs runs: median $ms_median ms (min $ms_min, max $ms_max); goal under 150 ms"
echo "peak memory: median $(mib "$kib_median") MiB (max $(mib "$kib_max")); goal under 40 MiB"
