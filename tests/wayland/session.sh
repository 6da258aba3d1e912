#!/usr/bin/env bash
# mortgage.sh's inside: runs as the compositor's user, on a session bus of
# its own, in the work folder WORK that mortgage.sh prepared. Starts the
# program and waits for its dialog and help; then runs CHECK, a script that
# mortgage.sh copied beside this one, or else the mortgage.
#   session.sh WORK [CHECK]
set -euo pipefail
work=$1
check=${2:-}
ini=$XDG_CONFIG_HOME/tallyvo.ini
bin=$work/bin

die() {
  echo "wayland: $*" >&2
  exit 1
}

# Qt joins the accessibility bus only when it is there as the program starts.
timeout 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress >/dev/null || die "the accessibility bus did not start"

QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$bin/tallyvo" >"$HOME/program.log" 2>&1 &
pid=$!

# The window as the compositor sees it: its title and the desktop entry it
# belongs to (the app id).
windows() {
  swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(n):
    if n.get("pid"):
        print("%s|%s" % (n.get("app_id"), n.get("name")))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
for _ in $(seq 200); do
  windows | grep -qx 'tallyvo|Corvanta' && windows | grep -qx 'tallyvo|Corvanta Help' && break
  kill -0 "$pid" 2>/dev/null || die "the program ended before its window showed"
  sleep 0.05
done
windows | grep -qx 'tallyvo|Corvanta' || { windows >&2; die "no window \"Corvanta\" of app id tallyvo showed"; }

# Qt drops the first key of every wtype call, so each starts with one that
# types nothing.
keys() { wtype -d 10 -k Shift_L "$@"; }

# F3, and the program ends, within a bound: its exit code in $code.
quit() {
  keys -k F3
  local _
  for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && die "F3 did not end the program"
  code=0
  wait "$pid" || code=$?
}

if [ -n "$check" ]; then
  . "$bin/$check"
  exit 0
fi
swaymsg '[title="^Corvanta$"] focus' >/dev/null

# Term 360, Rate 0.5 %, Present Value 100000, Future Value 0; the focus
# starts in Term and Tab selects each field's text.
keys 360
keys -k Tab 0.5 -k Tab 100000 -k Tab -k Tab 0 -k Tab
# Solve For: Alt+f to its first button, then down to "Payment".
keys -M alt f -m alt -k Down -k Down -k Down

/usr/bin/python3 "$bin/atspi.py" || die "the dialog did not solve the payment"

for _ in $(seq 200); do
  [ -f "$ini" ] && tr -d '\r' <"$ini" | grep -q '^mem1=' && break
  sleep 0.05
done
grim "$HOME/screenshot.png" || die "grim took no screenshot"

quit

. "$bin/mortgage-check.sh"
mortgage_check wayland "$ini" "$code"
