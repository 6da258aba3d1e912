#!/usr/bin/env bash
# The keyboard alone, in a real X server with openbox, with real keys
# (xdotool) and a real screen reader's view (pyatspi on an AT-SPI bus of
# the test's own): keyboard.py reads each command's key from its menu
# item's key binding, solves the mortgage of the help with Auto Recalc off,
# stores it in memory 1, clears and recalls it, opens and closes the
# schedule, and takes the menu bar with F10 and leaves it with Escape.
#   keyboard.sh PROGRAM
# Exits 77 (skipped) only when the bus cannot start here; under CI it fails.
set -euo pipefail
prog=${1:?usage: keyboard.sh PROGRAM}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../skip.sh"
launcher=
for f in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$f" ] && launcher=$f && break
done
python=/usr/bin/python3
if [ -z "${TALLYVO_KEYBOARD_INSIDE:-}" ]; then
  command -v dbus-run-session >/dev/null || skip keyboard "no dbus-run-session (package dbus)"
  [ -n "$launcher" ] || skip keyboard "no at-spi-bus-launcher (package at-spi2-core)"
  "$python" -c 'import pyatspi' 2>/dev/null || skip keyboard "no pyatspi (package python3-pyatspi)"
  TALLYVO_KEYBOARD_INSIDE=1 exec timeout 170 dbus-run-session -- bash "$0" "$@"
fi

XS_NAME=keyboard
. "$here/xsession.sh"
xs_begin
xs_wm
"$launcher" --launch-immediately >"$XS_WORK/bus.log" 2>&1 &
bus_pid=$!
trap 'kill $bus_pid 2>/dev/null || true; xs_end' EXIT
up=
# Until the bus answers or its launcher has ended; a minute only bounds a
# hung start.
for _ in $(seq 600); do
  if timeout 5 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1; then
    up=1
    break
  fi
  kill -0 "$bus_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$up" ]; then
  cat "$XS_WORK/bus.log"
  skip keyboard "the AT-SPI bus did not start"
fi
timeout 5 dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true || true

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
xs_start "$prog"
status=0
XS_INI=$XS_INI timeout 120 "$python" "$here/keyboard.py" "$XS_WIN" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- tallyvo.ini" >&2
  cat "$XS_INI" >&2 2>/dev/null || true
  echo "--- the program's output" >&2
  cat "$XS_WORK/program.log" >&2
  exit 1
fi
xs_wait_exit || xs_die "the program did not end on the key of File, Exit"
[ "$XS_CODE" -eq 0 ] || xs_die "the program ended with $XS_CODE"
mortgage_check keyboard "$XS_INI" "$XS_CODE"
