#!/usr/bin/env bash
# The schedule window's extra payments from the keyboard alone, in a real X
# server with a window manager (openbox): the mortgage typed, F5, then
# Alt+E, Alt+A, "12", Tab, "-5000", Enter in the order the help gives, the
# program stopped (SIGSTOP) while they are typed so that they all wait for
# it. The totals line, reached with Alt+V and Shift+Tab and copied with
# Ctrl+C, is pasted into the calculator's notes and stored with Mem 1: the
# settings file shows the one-off as it landed, period 12 and $-5000.00.
#   extras.sh PROGRAM DRIVER
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: extras.sh PROGRAM DRIVER" >&2; exit 2; }
prog=$1 driver=$2 XS_NAME=extras
. "$(dirname "$0")/xsession.sh"

xs_begin
xs_wm
xs_layout "$driver" 105 117 119
xs_start "$prog"

# Term, Rate and Present Value, each left with Tab.
xdotool key alt+t
for value in 360 0.5 100000; do
  xdotool type --delay 15 "$value"
  xdotool key Tab
done
xs_click 105  # Solve For: Payment
xs_click 117  # ReCalc
xdotool key F5
sched=$(xs_mapped "Corvanta Schedule")
[ -n "$sched" ] || xs_die "F5 opened no schedule window"
timeout 10 xdotool windowactivate --sync "$sched" || xs_die "the schedule window was not activated"

kill -STOP "$XS_PROG_PID"
xdotool key alt+e alt+a 1 2 Tab minus 5 0 0 0 Return
# Every period with its key, then back to the totals: the two buttons
# beside By year, the line below the totals, the totals.
xdotool key alt+v shift+Tab shift+Tab shift+Tab shift+Tab ctrl+c
kill -CONT "$XS_PROG_PID"

timeout 10 xdotool windowactivate --sync "$XS_WIN" || xs_die "the dialog was not activated"
xdotool key alt+n ctrl+v
xs_click 119  # Mem 1
xs_wait_file '^mem1note=.' || xs_die "Mem 1 stored no note"
note=$(tr -d '\r' <"$XS_INI" | sed -n 's/^mem1note=//p')
echo "extras: the totals copied: $note"
case $note in
  *"Extra payments: \$-5000.00 in period 12; they shorten the term."*) ;;
  *) xs_die "the one-off did not land as period 12, amount -5000" ;;
esac
xs_quit
[ "$XS_CODE" -eq 0 ] || xs_die "the program ended with $XS_CODE"
echo 'extras: Alt+E, Alt+A, 12, Tab, -5000, Enter typed ahead: $-5000.00 in period 12'
