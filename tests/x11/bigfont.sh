#!/usr/bin/env bash
# Every window fits the screen with a font twice the default (QT_FONT_DPI
# 192) on 1024x768 and on 800x600, in a real X server with a window manager
# (openbox): the dialog, the help at start, the schedule of a mortgage and
# the schedule's print preview each have their frame inside the screen, and
# the help leaves the dialog's title bar, menu bar, titles and value fields
# in view. Driven with xdotool alone.
#   bigfont.sh PROGRAM DRIVER
set -euo pipefail
prog=${1:?usage: bigfont.sh PROGRAM DRIVER}
driver=${2:?usage: bigfont.sh PROGRAM DRIVER}
XS_NAME=bigfont
. "$(dirname "$0")/xsession.sh"


on_screen() {  # WHAT WINDOW: its frame lies inside the screen, within a bound
  local f x y w h inside=1
  f=$(xs_inside "$2" "$screen_w" "$screen_h") || inside=0
  read -r x y w h <<<"$f"
  echo "bigfont: $at: $1 $x,$y ${w}x$h"
  [ "$inside" -eq 1 ] || xs_complain "$at: the $1's frame $x,$y ${w}x$h is not inside the ${screen_w}x$screen_h screen"
}

check_at() {
  local screen=$1
  at="$screen at QT_FONT_DPI 192"
  screen_w=${screen%x*} screen_h=${screen#*x}
  XS_SCREEN=$screen xs_begin
  xs_wm
  export QT_FONT_DPI=192
  xs_layout "$driver" 107
  xs_start "$prog"
  on_screen dialog "$XS_WIN"
  local help
  help=$(xs_mapped "Corvanta Help")
  if [ -z "$help" ]; then
    xs_complain "$at: no help window at start"
  else
    on_screen help "$help"
    # The dialog's top down to the bottom of its value fields stays clear
    # of the help. The driver gives Term's place in Qt's pixels, which
    # QT_FONT_DPI 192 makes two of the server's (as a scale of 2 does).
    local dx dy dw dh hx hy hw hh cy x y w h
    read -r dx dy dw dh <<<"$(xs_frame "$XS_WIN")"
    read -r hx hy hw hh <<<"$(xs_frame "$help")"
    cy=$(xwininfo -id "$XS_WIN" | awk -F: '/Absolute upper-left Y/ {print $2 + 0}')
    read -r x y w h <<<"${XS_AT[107]}"
    local kept=$((cy + (y + h) * QT_FONT_DPI / 96))
    echo "bigfont: $at: the dialog's top to its fields' bottom: $dy to $kept"
    if [ "$hx" -lt $((dx + dw)) ] && [ "$dx" -lt $((hx + hw)) ] && [ "$hy" -lt "$kept" ] && [ "$dy" -lt $((hy + hh)) ]; then
      xs_complain "$at: the help covers the dialog's title bar, menu bar, titles or fields"
    fi
  fi

  # The mortgage, its payment solved with F9, and its schedule.
  xdotool key alt+t
  xdotool type --delay 15 360
  xdotool key Tab
  xdotool type --delay 15 0.5
  xdotool key Tab
  xdotool type --delay 15 100000
  xdotool key Tab alt+f Down Down Down F9 F5
  local sched preview
  sched=$(xs_mapped "Corvanta Schedule")
  [ -n "$sched" ] || { xs_complain "$at: F5 opened no schedule window"; return; }
  on_screen schedule "$sched"
  timeout 10 xdotool windowactivate --sync "$sched" || xs_complain "$at: the schedule window was not activated"
  xdotool key alt+p
  preview=$(xs_mapped "Print Schedule")
  [ -n "$preview" ] || { xs_complain "$at: Alt+P opened no print preview"; return; }
  on_screen "print preview" "$preview"
  xdotool key Escape
  xs_gone "Print Schedule" || true

  xs_finish "$at"
}

# Each in a shell of its own, which stops its X server as it ends.
xs_screens check_at 1024x768 800x600
[ "$XS_FAIL" -eq 0 ] || exit 1
echo "bigfont: at twice the default font on 1024x768 and 800x600 the dialog, the help, the schedule and" \
  "the print preview fit the screen, the help clear of the dialog's top and its fields"
