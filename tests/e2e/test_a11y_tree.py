"""The batched tree search against a stand-in program on a private bus: a question the program
never answers must not hold a batch, and the answers must stay in their places.

  dbus-run-session -- /usr/bin/python3 test_a11y_tree.py

The stand-in (this file with "serve") owns org.a11y.Bus, giving its own bus as the
accessibility bus, and a root plus three objects: "slow" answers late, "mute" never answers,
"gone" answers with an error as Qt's bridge does about an object it has dropped.
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.varodan.StandIn"
BASE = "/org/a11y/atspi/accessible/"
XML = """<node>
<interface name="org.a11y.Bus"><method name="GetAddress"><arg type="s" direction="out"/></method></interface>
<interface name="org.a11y.atspi.Accessible"><method name="GetRole"><arg type="u" direction="out"/></method></interface>
<interface name="org.freedesktop.DBus.Properties"><method name="Get"><arg type="s" direction="in"/>
<arg type="s" direction="in"/><arg type="v" direction="out"/></method></interface>
</node>"""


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
        else:
            if tail == "slow":
                time.sleep(0.3)  # the main loop busy: everything after it waits too
            if method == "GetRole":
                invocation.return_value(GLib.Variant("(u)", (len(tail),)))
            else:
                invocation.return_value(GLib.Variant("(v)", (GLib.Variant("s", tail),)))

    bus.register_object("/org/a11y/bus", info.interfaces[0], call, None, None)
    for tail in ("root", "slow", "mute", "gone", "plain"):
        for interface in info.interfaces[1:]:
            bus.register_object(BASE + tail, interface, call, None, None)
    Gio.bus_own_name_on_connection(bus, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE, None, None)
    Gio.bus_own_name_on_connection(bus, NAME, Gio.BusNameOwnerFlags.NONE, None, None)
    print("ready", flush=True)
    GLib.MainLoop().run()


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
            if took > 5.0:
                fail("%s: the batch took %.1f s" % (what, took))
        if bus.call(NAME, BASE + "mute", a11y_tree.ACCESSIBLE, "GetRole") is not None:
            fail("a single unanswered question gave an answer")
        print("test_a11y_tree passed", flush=True)
    finally:
        service.kill()
        service.wait()


if __name__ == "__main__":
    if sys.argv[1:] == ["serve"]:
        serve()
    else:
        main()
