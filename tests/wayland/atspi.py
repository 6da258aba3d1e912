"""mortgage.sh's hands on the dialog, through the accessibility bus: waits
until "Payment" is chosen, presses "ReCalc", reads the Payment field, and
presses "Mem 1". With the arguments "term TEXT", waits until the Term field
reads TEXT instead ("term-like TEXT...": one of them); with "menu NAME", until the menu bar's highlighted menu
is NAME ("-": none). Every wait is bounded."""
import sys

import pyatspi
from atspi_util import app, find, press, pump, text_of, walk, window


def dialog():
    program = app()
    return window(program, "Corvanta") if program is not None else None


def wait(what, test, seconds=10):
    result = pump(test, seconds)
    if not result:
        sys.exit("wayland: %s" % what)
    return result


def main():
    dlg = wait("the dialog is not on the accessibility bus", dialog)
    if sys.argv[1:2] == ["menu"]:
        # The menu bar's menu that is highlighted, or "-" for none.
        bar = wait("no menu bar", lambda: next((n for n in dlg if n.getRoleName() == "menu bar"), None))

        def highlighted():
            lit = [m.name for m in bar if m.getState().contains(pyatspi.STATE_FOCUSED)]
            return lit[0] if lit else "-"
        wait("the menu highlighted is %r, not %r" % (highlighted(), sys.argv[2]),
             lambda: highlighted() == sys.argv[2])
        return
    if sys.argv[1:2] in (["term"], ["term-like"]):
        term = wait("no field Term", lambda: find(walk(dlg), "text", "Term"))
        if sys.argv[1] == "term":
            wait("Term shows %r, not %r" % (text_of(term), sys.argv[2]), lambda: text_of(term) == sys.argv[2])
        else:
            wait("Term shows %r, not one of %s" % (text_of(term), sys.argv[2:]), lambda: text_of(term) in sys.argv[2:])
        return
    radio = wait("no radio button Payment", lambda: find(walk(dlg), "radio button", "Payment"))
    wait("Payment was never chosen",
         lambda: radio.getState().contains(pyatspi.STATE_CHECKED))
    field = find(walk(dlg), "text", "Payment")
    future = find(walk(dlg), "text", "Future Value")
    # The last Tab left Future Value; its text is the calculator's own once read.
    wait("Future Value was never read", lambda: text_of(future) == "$0.00")
    press(find(walk(dlg), "push button", "ReCalc"))
    wait("the payment shows %r, not $-599.55" % text_of(field), lambda: text_of(field) == "$-599.55")
    print("wayland: Payment shows %s" % text_of(field))
    press(find(walk(dlg), "push button", "Mem 1"))


main()
