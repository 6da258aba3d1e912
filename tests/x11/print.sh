#!/usr/bin/env bash
# Printing the schedule with the keyboard alone, in a real X server with a
# window manager (openbox), at 800x600 and at scale 2 on 1280x1024: F5 opens
# the schedule, Alt+P its print preview, inside the screen; Enter (at
# 800x600) or Ctrl+P (at scale 2) there opens the print dialog, and Enter in
# that prints to the PDF file it offers, read back with pdftotext: the
# schedule's title, its headings, a row for every period and its page
# numbered. The preview closes once it printed; Escape closes it unprinted.
# Driven with xdotool alone.
#   print.sh PROGRAM
set -euo pipefail
prog=$(realpath "${1:?usage: print.sh PROGRAM}")
here=$(dirname "$0")
. "$here/../skip.sh"
command -v pdftotext >/dev/null || skip print "no pdftotext (package poppler-utils)"
XS_NAME=print
. "$here/xsession.sh"


# Whether the window's frame (the manager's extents included) lies inside
# the screen, as it stands once mapped.
inside() {
  local f x y w h
  f=$(xs_frame "$1")
  read -r x y w h <<<"$f"
  echo "print: $at: the print preview's frame $x,$y ${w}x$h"
  # shellcheck disable=SC2086
  xs_within "$screen_w" "$screen_h" $f
}

check_at() {  # SCREEN SCALE KEY
  local screen=$1 key=$3
  at="$1 at scale $2, $3"
  screen_w=${screen%x*} screen_h=${screen#*x}
  XS_SCREEN=$screen xs_begin
  xs_wm
  export QT_SCALE_FACTOR=$2
  # The print dialog offers a file in the home folder.
  export HOME=$XS_WORK/home
  mkdir -p "$HOME"
  cd "$HOME"
  xs_start "$prog"

  # A two-year loan, its payment solved with F9; its schedule, then the
  # print preview from the schedule's Alt+P.
  xdotool key alt+t
  xdotool type --delay 15 24
  xdotool key Tab
  xdotool type --delay 15 1
  xdotool key Tab
  xdotool type --delay 15 1000
  xdotool key Tab alt+f Down Down Down F9 F5
  local sched preview ask pdf
  sched=$(xs_mapped "Corvanta Schedule")
  [ -n "$sched" ] || { xs_complain "$at: F5 opened no schedule window"; return; }
  timeout 10 xdotool windowactivate --sync "$sched" || xs_complain "$at: the schedule window was not activated"
  xdotool key alt+p
  preview=$(xs_mapped "Print Schedule")
  [ -n "$preview" ] || { xs_complain "$at: Alt+P opened no print preview"; return; }
  inside "$preview" || xs_complain "$at: the print preview is not inside the ${screen_w}x$screen_h screen"

  # The key prints: the print dialog, and Enter there.
  xdotool key "$key"
  ask=$(xs_mapped "Print")
  [ -n "$ask" ] || { xs_complain "$at: $key in the preview opened no print dialog"; return; }
  xdotool key Return
  xs_gone "Print Schedule" || xs_complain "$at: the preview stayed open after printing"
  pdf=$(find "$HOME" -maxdepth 1 -name '*.pdf' | head -n1)
  [ -n "$pdf" ] || { xs_complain "$at: nothing was printed to a file in $HOME"; return; }
  echo "print: $at: printed to $(basename "$pdf")"
  pdftotext -layout "$pdf" "$XS_WORK/text"
  local lines rows
  lines=$(tr -s ' ' <"$XS_WORK/text" | sed 's/^ //; s/ $//')
  for want in "Corvanta Schedule" "Period Payment Interest Principal Balance" "Page 1 of 1"; do
    grep -qxF "$want" <<<"$lines" || xs_complain "$at: the printout has no line \"$want\""
  done
  # Period 0 with its balance, then periods 1 to 24 with their four amounts.
  rows=$(grep -cE '^[0-9]+( \$-?[0-9]+\.[0-9][0-9]){1,4}$' <<<"$lines" || true)
  [ "$rows" -eq 25 ] || xs_complain "$at: the printout has $rows rows of figures, not 25"

  # Escape closes the preview, nothing printed.
  timeout 10 xdotool windowactivate --sync "$sched" || xs_complain "$at: the schedule window was not activated"
  xdotool key alt+p
  preview=$(xs_mapped "Print Schedule")
  [ -n "$preview" ] || { xs_complain "$at: Alt+P opened no print preview the second time"; return; }
  xdotool key Escape
  xs_gone "Print Schedule" || xs_complain "$at: Escape did not close the print preview"
  [ "$(find "$HOME" -maxdepth 1 -name '*.pdf' | wc -l)" -eq 1 ] || xs_complain "$at: Escape printed"

  xs_finish "$at"
}

# Each in a shell of its own, which stops its X server as it ends.
xs_screens check_at "800x600 1 Return" "1280x1024 2 ctrl+p"
[ "$XS_FAIL" -eq 0 ] || exit 1
echo "print: by the keyboard alone, Enter at 800x600 and Ctrl+P at scale 2: the preview inside the screen," \
  "the print dialog, a PDF with the whole schedule; Escape closes the preview"
