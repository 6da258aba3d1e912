#!/usr/bin/env bash
# The keypad's decimal key in the built program in a real X server: with
# Decimal Comma on it types a comma in a value field, off a point, whether
# the key sends KP_Decimal (a layout with a point on it) or KP_Separator (a
# layout with a comma). The field's own text is copied with Ctrl+C into the
# notes and stored with Mem 1, so the settings file shows it as typed, and
# the rate it read. Each key is on the layout when the program starts (a
# keypad key with a comma, as German layouts have it, for KP_Separator):
# a key xdotool has to bind for the moment is unbound again before the
# program may have read the new map, and then types nothing.
#   keypad.sh PROGRAM DRIVER
set -euo pipefail
prog=${1:?usage: keypad.sh PROGRAM DRIVER}
driver=${2:?usage: keypad.sh PROGRAM DRIVER}
XS_NAME=keypad
. "$(dirname "$0")/xsession.sh"

xs_begin
for tool in setxkbmap xkbcomp; do
  command -v "$tool" >/dev/null || xs_die "$tool is missing (bash scripts/setup installs it with xvfb)"
done
xs_wm
xs_layout "$driver" 119

fail=0
for comma in 1 0; do
  mark=.
  [ "$comma" = 1 ] && mark=,
  for keysym in KP_Decimal KP_Separator; do
    printf '[tallyvo]\r\ncomma=%s\r\n' "$comma" >"$XS_INI"
    if [ "$keysym" = KP_Separator ]; then
      setxkbmap -option '' -option kpdl:comma
    else
      setxkbmap -option ''
    fi
    # The key's entry, which may span lines, read whole (no early exit in a pipe).
    keymap=$(xkbcomp -xkb "$DISPLAY" - 2>/dev/null) || xs_die "the X server's layout could not be read"
    kpdl=$(awk '/^ *key <KPDL> /{on=1} on{printf "%s ", $0} on && /};/{exit}' <<<"$keymap")
    [[ " $kpdl " =~ [^A-Za-z_]${keysym}[^A-Za-z_] ]] ||
      xs_die "the keypad's decimal key does not give $keysym on the X server's layout: $kpdl"
    xs_start "$prog"
    # 6, the keypad's key, 5 in Rate; its text copied into the notes.
    xdotool key alt+t Tab
    xdotool type --delay 15 6
    xdotool key "$keysym"
    xdotool type --delay 15 5
    xdotool key ctrl+a ctrl+c alt+n ctrl+v
    xs_click 119  # Mem 1
    xs_wait_file '^mem1note=.' || fail=1
    xs_expect_line mem1note "6${mark}5" "with comma=$comma, $keysym did not type '$mark'"
    xs_expect_line mem1 '0, 6.500000, 0.000000, 0.000000, 0.000000' "with comma=$comma, 6${mark}5 did not read 6.5"
    xs_quit
    [ "$XS_CODE" -eq 0 ] || { echo "keypad: the program ended with $XS_CODE" >&2; fail=1; }
  done
done

if [ "$fail" -ne 0 ] || [ "$XS_FAIL" -ne 0 ]; then
  echo "--- the program's output" >&2
  cat "$XS_WORK/program.log" >&2
  exit 1
fi
echo "keypad: the decimal key typed ',' with Decimal Comma and '.' without, as KP_Decimal and as KP_Separator"
