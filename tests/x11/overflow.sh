#!/usr/bin/env bash
# The built program's own start-up installs the math run-time's report: a
# rate solve over 3000 periods overflows the power function, and the report
# comes up in a box captioned with the program file's name. Enter dismisses
# it; F3 then ends the program with 0.
#   overflow.sh PROGRAM DRIVER
set -euo pipefail
prog=${1:?usage: overflow.sh PROGRAM DRIVER}
driver=${2:?usage: overflow.sh PROGRAM DRIVER}
XS_NAME=overflow
. "$(dirname "$0")/xsession.sh"

xs_begin
xs_layout "$driver" 103 117
xs_start "$prog"

xs_click 103  # Solve For: Rate
xs_wait_file '^iopt=103$'
# Term 3000, Present Value 100, Future Value -1.
xdotool key alt+t
xdotool type --delay 15 3000
xdotool key Tab Tab
xdotool type --delay 15 100
xdotool key Tab Tab
xdotool type --delay 15 -- -1
xdotool key Tab
# The click comes after the keys in the server's order, as a user's would.
xs_click 117  # ReCalc

caption=$(basename "$prog")
box=$(xs_mapped "$caption")
[ -n "$box" ] || { cat "$XS_WORK/program.log" >&2; xs_die "no box captioned \"$caption\" reported the overflow"; }
timeout 10 xdotool windowfocus --sync "$box" || true
xdotool key Return
for _ in $(seq 200); do
  xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1 || break
  sleep 0.05
done
xs_done
echo "overflow: the report showed in a box captioned \"$caption\"; exit code 0"
