#!/usr/bin/env bash
# The built program under a real accessibility client: its own D-Bus
# session with the AT-SPI bus (at-spi2-core) and pyatspi, in an Xvfb of its
# own. atspi.py lists every control's role, name and description, checks
# them, and solves a mortgage through accessible actions alone; status.py
# listens for what the status line announces.
#   atspi.sh PROGRAM [CLIENT]     CLIENT: atspi.py (the default) or status.py
# Exits 77 (skipped) only when the bus cannot start here; under CI it fails.
set -euo pipefail
prog=${1:?usage: atspi.sh PROGRAM [CLIENT]}
client=${2:-atspi.py}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../skip.sh"
launcher=
for f in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$f" ] && launcher=$f && break
done
python=/usr/bin/python3
if [ -z "${TALLYVO_ATSPI_INSIDE:-}" ]; then
  command -v dbus-run-session >/dev/null || skip atspi "no dbus-run-session (package dbus)"
  [ -n "$launcher" ] || skip atspi "no at-spi-bus-launcher (package at-spi2-core)"
  "$python" -c 'import pyatspi' 2>/dev/null || skip atspi "no pyatspi (package python3-pyatspi)"
  TALLYVO_ATSPI_INSIDE=1 exec timeout 150 dbus-run-session -- bash "$0" "$@"
fi

XS_NAME=atspi
. "$here/../x11/xsession.sh"
xs_begin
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
  skip atspi "the AT-SPI bus did not start"
fi
timeout 5 dbus-send --session --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true || true

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
xs_start "$prog"
status=0
timeout 90 "$python" "$here/$client" || status=$?
if [ "$status" -ne 0 ]; then
  echo "--- the program's output" >&2
  cat "$XS_WORK/program.log" >&2
  exit 1
fi
xs_quit
[ "$XS_CODE" -eq 0 ] || { echo "atspi: the program ended with $XS_CODE" >&2; exit 1; }
