"""mortgage.sh's hands on the dialog, through the accessibility bus: waits
until "Payment" is chosen, presses "ReCalc", reads the Payment field, and
presses "Mem 1". With the arguments "term TEXT", waits until the Term field
reads TEXT instead ("term-like TEXT...": one of them); with "menu NAME", until the menu bar's highlighted menu
is NAME ("-": none). Every wait is bounded."""
import sys
import time

import pyatspi


def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for child in node:
        found = find(child, role, name)
        if found:
            return found
    return None


def dialog():
    for app in pyatspi.Registry.getDesktop(0):
        if app and app.name == "tallyvo":
            for window in app:
                if window.name == "Corvanta":
                    return window
    return None


def wait(what, test, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = test()
        if result:
            return result
        time.sleep(0.05)
    sys.exit("wayland: %s" % what)


def press(button):
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            action.doAction(i)
            return
    sys.exit("wayland: %s cannot be pressed" % button.name)


def text(field):
    return field.queryText().getText(0, -1)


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
        term = wait("no field Term", lambda: find(dlg, "text", "Term"))
        if sys.argv[1] == "term":
            wait("Term shows %r, not %r" % (text(term), sys.argv[2]), lambda: text(term) == sys.argv[2])
        else:
            wait("Term shows %r, not one of %s" % (text(term), sys.argv[2:]), lambda: text(term) in sys.argv[2:])
        return
    radio = wait("no radio button Payment", lambda: find(dlg, "radio button", "Payment"))
    wait("Payment was never chosen",
         lambda: radio.getState().contains(pyatspi.STATE_CHECKED))
    field = find(dlg, "text", "Payment")
    future = find(dlg, "text", "Future Value")
    # The last Tab left Future Value; its text is the calculator's own once read.
    wait("Future Value was never read", lambda: text(future) == "$0.00")
    press(find(dlg, "push button", "ReCalc"))
    wait("the payment shows %r, not $-599.55" % text(field), lambda: text(field) == "$-599.55")
    print("wayland: Payment shows %s" % text(field))
    press(find(dlg, "push button", "Mem 1"))


main()
