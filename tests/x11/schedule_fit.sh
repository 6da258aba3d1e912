#!/usr/bin/env bash
# The schedule window in a real X server with a window manager (openbox),
# at 800x600 and at scale 2 on 1280x1024: after Term 0, after the mortgage
# (with its extra payments hidden, shown and hidden again) and after Term 1,
# the window stands inside the screen and its Balance column and Close
# button are in view. The window's frame is measured from
# the server; what stands where inside it is asked through AT-SPI, as a
# screen reader asks it (schedule_fit.py), in a D-Bus session of its own.
#   schedule_fit.sh PROGRAM DRIVER
# Exits 77 (skipped) only when the bus cannot start here; under CI it fails.
set -euo pipefail
prog=${1:?usage: schedule_fit.sh PROGRAM DRIVER}
driver=${2:?usage: schedule_fit.sh PROGRAM DRIVER}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../a11y/bus.sh"
a11y_session schedule_fit 170 "$0" "$@"


# The schedule window inside the screen, and its parts in view, once the
# table holds ROWS rows.
check_window() {  # ROWS WHAT [shown|hidden]
  local f sx sy sw sh inside=1
  timeout 90 "$A11Y_PYTHON" "$here/schedule_fit.py" "$1" "$at: $2" ${3:+"$3"} || xs_complain "$at: $2: not all in view"
  f=$(xs_inside "$sched" "$screen_w" "$screen_h") || inside=0
  read -r sx sy sw sh <<<"$f"
  echo "schedule_fit: $at: $2: window frame $sx,$sy ${sw}x$sh on a ${screen_w}x$screen_h screen"
  [ "$inside" -eq 1 ] || xs_complain "$at: $2: the schedule window is not all on the screen"
}

# A click on control ID: the driver gives its place in the dialog's own
# pixels, the server's are QT_SCALE_FACTOR times as many.
click() {
  local x y w h
  read -r x y w h <<<"${XS_AT[$1]}"
  xdotool mousemove --window "$XS_WIN" $(((x + w / 2) * QT_SCALE_FACTOR)) $(((y + h / 2) * QT_SCALE_FACTOR)) click 1
}

check_at() {
  local screen=$1 scale=$2
  at="$1 at scale $2"
  screen_w=${screen%x*} screen_h=${screen#*x}
  XS_SCREEN=$screen xs_begin
  a11y_bus
  xs_wm
  export QT_SCALE_FACTOR=$scale
  xs_layout "$driver" 105 117
  xs_start "$prog"

  # Term 0, as the program starts: a schedule without rows.
  xdotool key F5
  sched=$(xs_mapped "Corvanta Schedule")
  [ -n "$sched" ] || { xs_complain "$at: F5 opened no schedule window"; return; }
  check_window 0 "Term 0"

  # The mortgage, typed into the calculator while the schedule follows it.
  timeout 10 xdotool windowactivate --sync "$XS_WIN" || xs_complain "$at: the dialog was not activated"
  xdotool key alt+t
  xs_fields 360 0.5 100000
  click 105  # Solve For: Payment
  click 117  # ReCalc
  check_window 361 "the mortgage after Term 0" hidden

  # The extra payments shown by their button's key, and hidden again.
  timeout 10 xdotool windowactivate --sync "$sched" || xs_complain "$at: the schedule window was not activated"
  xdotool key alt+e
  check_window 361 "the mortgage with the extra payments shown" shown
  xdotool key alt+e
  check_window 361 "the mortgage with the extra payments hidden again" hidden
  timeout 10 xdotool windowactivate --sync "$XS_WIN" || xs_complain "$at: the dialog was not activated"

  # One period: the payment is nearly the whole loan, the balance $0.00.
  xdotool key alt+t
  xdotool type --delay 15 1
  xdotool key Tab
  click 117
  check_window 2 "Term 1"

  timeout 10 xdotool windowactivate --sync "$XS_WIN" || true
  xs_quit
  [ "$XS_CODE" -eq 0 ] || xs_complain "$at: the program ended with $XS_CODE"
  [ "$XS_FAIL" -eq 0 ] || xs_dump
}

xs_screens check_at "800x600 1" "1280x1024 2"
[ "$XS_FAIL" -eq 0 ] || exit 1
echo "schedule_fit: inside the screen with the Balance column in view at 800x600 and at scale 2," \
  "for Term 0, the mortgage with its extra payments hidden and shown, and Term 1"
