# The help at start on Wayland, sourced by session.sh once the dialog and
# the help are mapped: sway gives the keyboard to every window it maps, so
# the help must come up before the dialog, never after it. The dialog has
# the focus, and digits typed at once reach its Term field, without a click.

focused=$(swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(n):
    if n.get("focused"):
        print(n.get("name"))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))')
[ "$focused" = Corvanta ] || { windows >&2; die "at start the focus is on \"$focused\", not on the dialog"; }

# keys (wtype after a Shift, the key Qt drops) and quit are session.sh's.
keys 42
/usr/bin/python3 "$bin/atspi.py" term 42 || die "the digits typed at start did not reach Term"

quit
echo "wayland: at start the dialog has the keyboard; 42 typed reached Term"
