# The menu bar's keyboard mode on Wayland, sourced by session.sh once the
# dialog and the help are mapped: F10, and Alt pressed and released alone,
# take the keyboard to the menu bar, where a digit typed types nothing;
# Escape gives it back to Term, and digits typed then reach the field.
# sway deactivates the window whenever a wtype call ends, so the mode must
# outlast that too: F10, the digit and Escape come in calls of their own
# the first time and in one call the second.

# keys (wtype after a Shift, the key Qt drops) and quit are session.sh's.
keys 42
/usr/bin/python3 "$bin/atspi.py" term 42 || die "the digits typed at start did not reach Term"
# The window, reactivated, selects its field's text; the digit after
# Escape comes in Escape's call, so that it lands beside the 42, at the
# caret the field had.
keys -k F10
keys 9
keys -k Escape 0
/usr/bin/python3 "$bin/atspi.py" term-like 420 042 ||
  die "after F10 and Escape the digit typed did not reach Term (or 9 typed in the menu did)"
/usr/bin/python3 "$bin/atspi.py" menu - || die "Escape after F10 left a menu highlighted"
# Alt in one call with the rest: 5 replaces the text the reactivation
# selected, 8 in the menu types nothing, 1 after Escape follows the 5.
keys -M ctrl a -m ctrl 5 -k Alt_L 8 -k Escape 1
/usr/bin/python3 "$bin/atspi.py" term 51 ||
  die "after Alt and Escape the digit typed did not reach Term (or 8 typed in the menu did)"

quit
echo "wayland: F10 and Alt highlighted File; Escape gave the keyboard back to Term"
