# Helpers for driving the built program in an X server of our own (Xvfb)
# with xdotool: real key and mouse events through the server. Sourced by the
# X11 tests and by scripts/screenshot; they set errexit themselves.
#
#   xs_begin               a work folder, an Xvfb, DISPLAY and a fresh settings folder
#   xs_wm                  a window manager (openbox) in that server
#   xs_layout DRIVER IDS   where the controls IDS are, asked of the scenario driver
#   xs_start PROGRAM       starts the program and waits for its dialog: $XS_WIN
#                          (and its help, captioned $XS_HELP_TITLE, "Corvanta Help")
#   xs_click ID            a left click at the centre of control ID
#   xs_wait_file PATTERN   waits until the settings file has a line matching PATTERN
#   xs_wait_exit           waits for the program to end: its exit code in $XS_CODE
#   xs_expect_line KEY VALUE WHAT
#                          the settings file's line for KEY must be KEY=VALUE;
#                          else WHAT is reported and XS_FAIL set to 1
#   xs_quit                F3, then xs_wait_exit
#   xs_done                the dialog takes the focus back and F3 ends the
#                          program with 0, or the test ends failed
#   xs_fields VALUE...     types each value into the field with the focus and
#                          Tab after it; an empty one only moves on
#   xs_frame WINDOW        the window's frame on the screen as "X Y W H",
#                          the window manager's frame included
#   xs_complain WHAT       says WHAT; the test fails at its end (XS_FAIL=1)
#   xs_finish WHERE        for a test that goes on past a fault: the dialog
#                          takes the focus back and F3 ends the program with
#                          0, else WHERE is complained of; the program's
#                          output when anything was
#   xs_screens FN AT...    FN SIZE SCALE for each AT ("WxH SCALE"), each in a
#                          shell of its own, whose servers stop as it ends;
#                          XS_FAIL=1 when any of them failed
#   xs_dump                the settings file and the program's output, on
#                          standard error, for a test that failed
# Everything is bounded in time; xs_end (run on exit) stops what is left.

. "$(dirname "${BASH_SOURCE[0]}")/mortgage-check.sh"

XS_WORK= XS_XVFB_PID= XS_WM_PID= XS_PROG_PID= XS_WIN= XS_CODE= XS_FAIL=0
declare -A XS_AT=()

xs_die() {
  echo "${XS_NAME:-xsession}: $*" >&2
  exit 1
}

xs_end() {
  if [ -n "$XS_PROG_PID" ] && kill -0 "$XS_PROG_PID" 2>/dev/null; then
    kill "$XS_PROG_PID" 2>/dev/null || true
    wait "$XS_PROG_PID" 2>/dev/null || true
  fi
  if [ -n "$XS_WM_PID" ]; then
    kill "$XS_WM_PID" 2>/dev/null || true
    wait "$XS_WM_PID" 2>/dev/null || true
  fi
  if [ -n "$XS_XVFB_PID" ]; then
    kill "$XS_XVFB_PID" 2>/dev/null || true
    wait "$XS_XVFB_PID" 2>/dev/null || true
  fi
  [ -n "$XS_WORK" ] && rm -rf "$XS_WORK"
  return 0
}

xs_begin() {
  local tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || xs_die "$tool is missing (bash scripts/setup installs it)"
  done
  XS_WORK=$(mktemp -d "${TMPDIR:-/tmp}/tallyvo-x11-XXXXXX")
  trap xs_end EXIT

  # Xvfb picks a free display itself and writes its number once it accepts
  # connections, so parallel runs never race for one. -noreset: a server
  # resets when its last client leaves, and a client that connects then
  # (openbox, while xprop's look at the root ends) is turned away.
  Xvfb -displayfd 3 -screen 0 "${XS_SCREEN:-1280x1024}x24" -nolisten tcp -noreset 3>"$XS_WORK/display" \
    >"$XS_WORK/xvfb.log" 2>&1 &
  XS_XVFB_PID=$!
  local n
  for n in $(seq 200); do
    [ "$(wc -l <"$XS_WORK/display")" -ge 1 ] && break
    kill -0 "$XS_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  n=$(head -n1 "$XS_WORK/display" 2>/dev/null | tr -dc 0-9)
  [ -n "$n" ] || { cat "$XS_WORK/xvfb.log" >&2; xs_die "Xvfb did not start"; }

  export DISPLAY=:$n
  export XDG_CONFIG_HOME=$XS_WORK/config XDG_RUNTIME_DIR=$XS_WORK/runtime
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # The X server's platform, whatever the caller's tests use.
  unset QT_QPA_PLATFORM
  # Figures with a point and English texts, whatever the caller's locale
  # and language; a test sets another after this.
  for v in $(env | sed -n 's/^\(LC_[A-Z_]*\)=.*/\1/p'); do unset "$v"; done
  unset LANGUAGE
  export LANG=C.UTF-8
  XS_INI=$XDG_CONFIG_HOME/tallyvo.ini
}

# openbox with its default configuration, its files in the work folder;
# ready once it has claimed the screen.
xs_wm() {
  command -v openbox >/dev/null || xs_die "openbox is missing (bash scripts/setup installs it)"
  command -v xprop >/dev/null || xs_die "xprop is missing (bash scripts/setup installs x11-utils)"
  mkdir -p "$XS_WORK/wm-home"
  HOME=$XS_WORK/wm-home XDG_CACHE_HOME=$XS_WORK/wm-home XDG_CONFIG_HOME=$XS_WORK/wm-home \
    openbox --sm-disable >"$XS_WORK/wm.log" 2>&1 &
  XS_WM_PID=$!
  local i
  for i in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "$XS_WM_PID" 2>/dev/null || break
    sleep 0.05
  done
  cat "$XS_WORK/wm.log" >&2
  xs_die "openbox did not start"
}

# The driver shows the same dialog in the same server, so with the same
# fonts and resolution its controls stand where the program's do. It runs
# with settings of its own and is gone before the program starts.
xs_layout() {
  local driver=$1 id line
  shift
  for id in "$@"; do echo "where $id"; done >"$XS_WORK/where.script"
  mkdir -p "$XS_WORK/driver-config"
  XDG_CONFIG_HOME=$XS_WORK/driver-config QT_QPA_PLATFORM=xcb \
    timeout 30 "$driver" "$XS_WORK/where.script" >"$XS_WORK/where.out" 2>"$XS_WORK/where.err" ||
    { cat "$XS_WORK/where.err" >&2; xs_die "the driver could not say where the controls are"; }
  while read -r -a line; do
    [ "${line[0]}" = where ] && XS_AT[${line[1]}]="${line[2]} ${line[3]} ${line[4]} ${line[5]}"
  done <"$XS_WORK/where.out"
  for id in "$@"; do
    [ -n "${XS_AT[$id]:-}" ] || xs_die "the driver gave no place for control $id"
  done
}

xs_start() {
  "$1" >"$XS_WORK/program.log" 2>&1 &
  XS_PROG_PID=$!
  # The help window opens at start too; wait for both so that neither
  # appears after the dialog was given the focus.
  XS_WIN=$(timeout 30 xdotool search --sync --onlyvisible --name '^Corvanta$' | head -n1) || true
  [ -n "$XS_WIN" ] || { cat "$XS_WORK/program.log" >&2; xs_die "the dialog never showed"; }
  # The help's caption is the user's language's (XS_HELP_TITLE).
  timeout 30 xdotool search --sync --onlyvisible --name "^${XS_HELP_TITLE:-Corvanta Help}\$" >/dev/null ||
    xs_die "the help window never showed"
  if [ -n "$XS_WM_PID" ]; then
    timeout 10 xdotool windowactivate --sync "$XS_WIN" || xs_die "the dialog was not activated"
  else
    # No window manager: the dialog gets the keyboard focus from us.
    timeout 10 xdotool windowfocus --sync "$XS_WIN" || xs_die "the dialog did not take the focus"
  fi
}

xs_click() {
  local x y w h
  read -r x y w h <<<"${XS_AT[$1]}"
  xdotool mousemove --window "$XS_WIN" $((x + w / 2)) $((y + h / 2)) click 1
}

# The settings file shows what the program did; a test waits for it
# before it reads the outcome.
xs_wait_file() {
  local i
  for i in $(seq 200); do
    # The file's lines end in CR LF.
    [ -f "$XS_INI" ] && tr -d '\r' <"$XS_INI" | grep -qE -- "$1" && return 0
    kill -0 "$XS_PROG_PID" 2>/dev/null || break
    sleep 0.05
  done
  echo "${XS_NAME:-xsession}: the settings file never had a line like '$1'; it holds:" >&2
  cat "$XS_INI" >&2 2>/dev/null || echo "(no file)" >&2
  return 1
}

xs_expect_line() {
  ini_expect "${XS_NAME:-xsession}" "$XS_INI" "$1" "$2" "$3" || XS_FAIL=1
}

xs_wait_exit() {
  local i
  for i in $(seq 200); do
    kill -0 "$XS_PROG_PID" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$XS_PROG_PID" 2>/dev/null && return 1
  XS_CODE=0
  wait "$XS_PROG_PID" || XS_CODE=$?
  XS_PROG_PID=
}

xs_quit() {
  xdotool key F3
  xs_wait_exit || xs_die "F3 did not end the program"
}

xs_finish() {  # WHERE
  timeout 10 xdotool windowactivate --sync "$XS_WIN" || xs_complain "$1: the dialog was not activated"
  xs_quit
  [ "$XS_CODE" -eq 0 ] || xs_complain "$1: the program ended with $XS_CODE"
  if [ "$XS_FAIL" -ne 0 ]; then
    echo "--- the program's output" >&2
    cat "$XS_WORK/program.log" >&2
  fi
}

xs_done() {
  timeout 10 xdotool windowfocus --sync "$XS_WIN" || xs_die "the dialog did not take the focus back"
  xs_quit
  [ "$XS_CODE" -eq 0 ] || xs_die "the program ended with $XS_CODE, not 0"
}

xs_fields() {
  local value
  for value in "$@"; do
    [ -n "$value" ] && xdotool type --delay 15 -- "$value"
    xdotool key Tab
  done
}

xs_frame() {
  local x y w h l=0 r=0 t=0 b=0 ext
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4}
    /Width:/ {print "w=" $2} /Height:/ {print "h=" $2}')"
  # The frame's extents, as the window manager states them.
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
  [ -n "$ext" ] && IFS=, read -r l r t b <<<"$ext"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

xs_within() {  # SCREEN_W SCREEN_H X Y W H: the frame lies inside the screen
  [ "$3" -ge 0 ] && [ "$4" -ge 0 ] && [ $(($3 + $5)) -le "$1" ] && [ $(($4 + $6)) -le "$2" ]
}

# The manager places a window as it last grew: waits, within a bound, for
# its frame to lie inside the screen, and prints the frame as it last stood;
# fails when it never did.
xs_inside() {  # WINDOW SCREEN_W SCREEN_H
  local f i
  for i in $(seq 100); do
    f=$(xs_frame "$1")
    # shellcheck disable=SC2086
    xs_within "$2" "$3" $f && { echo "$f"; return 0; }
    sleep 0.05
  done
  echo "$f"
  return 1
}

xs_mapped() {  # TITLE: the window of that title once it is mapped, or nothing
  timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true
}

xs_gone() {  # TITLE: no window of that title is mapped, within a bound
  local i
  for i in $(seq 200); do
    [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ] && return 0
    sleep 0.05
  done
  return 1
}

xs_complain() {
  echo "${XS_NAME:-xsession}: $*" >&2
  XS_FAIL=1
}

xs_screens() {
  local fn=$1 at
  shift
  for at in "$@"; do
    # shellcheck disable=SC2086
    ("$fn" $at; exit "$XS_FAIL") || XS_FAIL=1
  done
}

xs_dump() {
  echo "--- tallyvo.ini" >&2
  cat "$XS_INI" >&2 2>/dev/null || echo "(no file)" >&2
  echo "--- the program's output" >&2
  cat "$XS_WORK/program.log" >&2 2>/dev/null || true
}
