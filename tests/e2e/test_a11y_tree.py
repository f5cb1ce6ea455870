"""The batched tree search against a stand-in program on a private bus: a question the program
never answers must not hold a batch, and the answers must stay in their places; the searches of
top-level windows stay out of the main window.

  dbus-run-session -- /usr/bin/python3 test_a11y_tree.py

The stand-in (this file with "serve") owns org.a11y.Bus, giving its own bus as the
accessibility bus, and a root plus three objects: "slow" answers late, "mute" never answers,
"gone" answers with an error as Qt's bridge does about an object it has dropped. Below the root
lies a small program (WINDOWS): a main window holding an OK button and a label with the same
text as the label of a message box after it.
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

NAME = "org.varodan.StandIn"
BASE = "/org/a11y/atspi/accessible/"
XML = """<node>
<interface name="org.a11y.Bus"><method name="GetAddress"><arg type="s" direction="out"/></method></interface>
<interface name="org.a11y.atspi.Accessible"><method name="GetRole"><arg type="u" direction="out"/></method>
<method name="GetChildren"><arg type="a(so)" direction="out"/></method>
<method name="GetState"><arg type="au" direction="out"/></method></interface>
<interface name="org.freedesktop.DBus.Properties"><method name="Get"><arg type="s" direction="in"/>
<arg type="s" direction="in"/><arg type="v" direction="out"/></method></interface>
</node>"""


QUESTION = "Wirklich löschen?"
# path below BASE: (name, role, children); everything is showing
WINDOWS = {
    "root": ("Pellix", Atspi.Role.APPLICATION, ["main", "box"]),
    "main": ("Pellix", Atspi.Role.FRAME, ["main_ok", "main_text"]),
    "main_ok": ("OK", Atspi.Role.PUSH_BUTTON, []),
    "main_text": (QUESTION, Atspi.Role.LABEL, []),
    "box": ("Frage", Atspi.Role.DIALOG, ["box_text"]),
    "box_text": (QUESTION, Atspi.Role.LABEL, []),
}


def serve():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    info = Gio.DBusNodeInfo.new_for_xml(XML)
    kept = []  # the questions left without an answer

    def call(conn, sender, path, interface, method, args, invocation):
        tail = path[len(BASE):]
        if interface == "org.a11y.Bus":
            invocation.return_value(GLib.Variant("(s)", (os.environ["DBUS_SESSION_BUS_ADDRESS"],)))
        elif tail == "mute":
            kept.append(invocation)
        elif tail == "gone":
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownObject", "gone")
        elif tail in WINDOWS and tail != "root" or method in ("GetChildren", "GetState"):
            name, role, children = WINDOWS[tail]
            if method == "GetRole":
                invocation.return_value(GLib.Variant("(u)", (int(role),)))
            elif method == "GetChildren":
                invocation.return_value(GLib.Variant("(a(so))", ([(NAME, BASE + c) for c in children],)))
            elif method == "GetState":
                invocation.return_value(GLib.Variant("(au)", ([1 << int(Atspi.StateType.SHOWING), 0],)))
            else:
                invocation.return_value(GLib.Variant("(v)", (GLib.Variant("s", name),)))
        else:
            if tail == "slow":
                time.sleep(0.3)  # the main loop busy: everything after it waits too
            if method == "GetRole":
                invocation.return_value(GLib.Variant("(u)", (len(tail),)))
            else:
                invocation.return_value(GLib.Variant("(v)", (GLib.Variant("s", tail),)))

    bus.register_object("/org/a11y/bus", info.interfaces[0], call, None, None)
    for tail in ["slow", "mute", "gone", "plain"] + list(WINDOWS):
        for interface in info.interfaces[1:]:
            bus.register_object(BASE + tail, interface, call, None, None)
    Gio.bus_own_name_on_connection(bus, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE, None, None)
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, None, None)
    print("ready", flush=True)
    GLib.MainLoop().run()


class Held:
    """Stands for the pyatspi object of a path: its children by index, as the search asks them."""

    def __init__(self, tail):
        self.tail = tail

    def getChildAtIndex(self, index):
        return Held(WINDOWS[self.tail][2][index])


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


def main():
    service = subprocess.Popen([sys.executable, __file__, "serve"], stdout=subprocess.PIPE, text=True)
    try:
        if service.stdout.readline().strip() != "ready":
            fail("the stand-in did not start")
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import a11y_tree

        bus = a11y_tree._Bus()

        def role(tail):
            return (NAME, BASE + tail, a11y_tree.ACCESSIBLE, "GetRole", None)

        cases = [
            ("answers in their places", ["plain", "slow", "plain"], [(5,), (4,), (5,)]),
            ("an error is a failed question", ["plain", "gone", "slow"], [(5,), None, (4,)]),
            ("an unanswered question does not hold the batch", ["mute", "plain", "slow"], [None, (5,), (4,)]),
            ("only unanswered questions", ["mute", "mute"], [None, None]),
        ]
        for what, tails, expected in cases:
            began = time.monotonic()
            got = bus.batch([role(t) for t in tails])
            took = time.monotonic() - began
            if got != expected:
                fail("%s: %r, not %r" % (what, got, expected))
            # a question no one answers holds a batch that waits for it for a minute (the call's
            # time-out); the stand-in answers the others within a second
            if took > 20.0:
                fail("%s: the batch took %.1f s" % (what, took))
        if bus.call(NAME, BASE + "mute", a11y_tree.ACCESSIBLE, "GetRole") is not None:
            fail("a single unanswered question gave an answer")

        def app():
            return a11y_tree.Node(NAME, BASE + "root", 0, None, (), Held("root"))

        label = (Atspi.Role.LABEL,)
        button = (Atspi.Role.PUSH_BUTTON,)
        searches = [
            ("the whole program: the main window's label first",
             lambda: a11y_tree.find_containing(app(), "löschen", label), "main_text"),
            ("a message's text: the message box's label", lambda: a11y_tree.find_in_dialogs(app(), "löschen", label),
             "box_text"),
            ("a text only the main window holds", lambda: a11y_tree.find_in_dialogs(app(), "OK", button), None),
            ("the window holding the message", lambda: a11y_tree.dialog_holding(app(), QUESTION, label), "box"),
            ("no window but the main one holds it", lambda: a11y_tree.dialog_holding(app(), "OK", button), None),
            ("a top-level window by name", lambda: a11y_tree.window(app(), "Frage"), "box"),
            ("a frame is no dialog", lambda: a11y_tree.window(app(), "Pellix"), None),
            ("a frame asked for", lambda: a11y_tree.window(app(), "Pellix", (Atspi.Role.FRAME,)), "main"),
            ("a control is no top-level window", lambda: a11y_tree.window(app(), "OK", button), None),
            ("the control found below", lambda: a11y_tree.find(app(), "OK", button), "main_ok"),
        ]
        for what, search, expected in searches:
            found = search()
            got = found.tail if found is not None else None
            if got != expected:
                fail("%s: %r, not %r" % (what, got, expected))
        print("test_a11y_tree passed", flush=True)
    finally:
        service.kill()
        service.wait()


if __name__ == "__main__":
    if sys.argv[1:] == ["serve"]:
        serve()
    else:
        main()
