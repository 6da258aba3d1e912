#!/usr/bin/env bash
# The schedule window in a real X server: F5 typed into the calculator opens
# it, F5 again brings up the same one, Escape in it closes it, and F3 in the
# calculator still ends the program with 0.
#   schedule.sh PROGRAM
set -euo pipefail
prog=${1:?usage: schedule.sh PROGRAM}
XS_NAME=schedule
. "$(dirname "$0")/xsession.sh"

xs_begin
xs_start "$prog"

schedules() { xdotool search --onlyvisible --name '^Corvanta Schedule$' 2>/dev/null | wc -l; }

xdotool type --delay 15 12
xdotool key Tab
xdotool key F5
sched=$(xs_mapped "Corvanta Schedule")
[ -n "$sched" ] || xs_die "F5 opened no schedule window"

timeout 10 xdotool windowfocus --sync "$XS_WIN" || xs_die "the dialog did not take the focus back"
xdotool key F5
# F5 hands the focus to a schedule window once it has done its work, so
# by then a second window would already be mapped.
for _ in $(seq 200); do
  focus=$(xdotool getwindowfocus 2>/dev/null || true)
  [ "$focus" != "$XS_WIN" ] && break
  sleep 0.05
done
[ "$(schedules)" -eq 1 ] || xs_die "F5 again made $(schedules) schedule windows, not one"
[ "$focus" = "$sched" ] || xs_die "F5 again did not bring up the schedule window"

xdotool key Escape
for _ in $(seq 100); do
  [ "$(schedules)" -eq 0 ] && break
  sleep 0.05
done
[ "$(schedules)" -eq 0 ] || xs_die "Escape did not close the schedule window"

xs_done
echo "schedule: opened by F5, one window, closed by Escape; exit code 0"
