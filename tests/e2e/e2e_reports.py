"""End to end: the report commands of the built Pellix, reached through its accessibility tree.

  /usr/bin/python3 e2e_reports.py PELLIX_BINARY      (inside scripts/gui-session.sh)

From the shared first start AM logs in; then "Auswertungen" opens with
its report command, and the report tool bar shows the reports button, the last-report button
and the general-report button, disabled while the report dialogs are not there, each saying
what it waits for. VARODAN_E2E_SHOTS names a folder for a picture of the report tool bar.
"""
import os
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_pellix as e2e  # noqa: E402

# A tool button with a menu may be told as a menu button.
REPORT_BUTTON = e2e.TOOL_BUTTON + tuple(r for r in (getattr(pyatspi, "ROLE_PUSH_BUTTON_MENU", None),) if r is not None)
# Buttons disabled on a fresh start, with the tip that says what they wait for.
REPORT_WAITING = [("zuletzt benutzter Report", "Noch kein Bericht ausgeführt")]


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_reports.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-reports-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)

    e2e.first_start(binary, env)
    process, app = e2e.start(binary, env)
    e2e.login(app)

    # "Berichte ..." opens the overview of all reports.
    e2e.open_menu(app, "Auswertungen", "Berichte ...")
    item = e2e.wait_for("Auswertungen > Berichte ...", lambda: e2e.find(e2e.menu_bar(app), "Berichte ...", e2e.MENU))
    if not item.getState().contains(pyatspi.STATE_ENABLED):
        e2e.fail("Berichte ... is disabled although the overview of all reports is there")
    e2e.click(e2e.menu_bar(app), "Berichte ...", e2e.MENU)
    e2e.close_menu(app, "Auswertungen", "Berichte ...")
    overview = e2e.wait_for("the overview of all reports",
                            lambda: e2e.window(app, "Übersicht über alle Berichte"))
    e2e.wait_for("the report tree", lambda: e2e.find(overview, "Berichte", e2e.TREE))
    for name in ("Bericht öffnen", "Bericht bearbeiten", "Einstellungen bearbeiten", "Einstellungen importieren"):
        e2e.wait_for("the button " + name, lambda: e2e.find(overview, name, e2e.BUTTON))
    time.sleep(0.5)  # only for the picture
    e2e.shot("pellix-alle-berichte.png")
    e2e.close_dialog(overview, "Schließen", "the overview")

    # The report tool bar and its waiting buttons.
    bar = e2e.wait_for("the report tool bar", lambda: e2e.find(app, "Berichte", (pyatspi.ROLE_TOOL_BAR,)))
    button = e2e.wait_for("the tool button Berichte", lambda: e2e.find(bar, "Berichte", REPORT_BUTTON))
    if not button.getState().contains(pyatspi.STATE_ENABLED):
        e2e.fail("the tool button Berichte is disabled although the overview of all reports is there")
    for name, waits in REPORT_WAITING:
        button = e2e.wait_for("the tool button " + name, lambda: e2e.find(bar, name, REPORT_BUTTON))
        if button.getState().contains(pyatspi.STATE_ENABLED):
            e2e.fail(name + " is enabled on a fresh start")
        if waits not in (button.description or ""):
            e2e.fail("%s does not say what it waits for: %r" % (name, button.description))
    # the general report's designer is there from the start
    general = e2e.wait_for("the tool button allgemeiner Report", lambda: e2e.find(bar, "allgemeiner Report", REPORT_BUTTON))
    e2e.wait_for("allgemeiner Report enabled", lambda: general.getState().contains(pyatspi.STATE_ENABLED))
    time.sleep(0.5)  # only for the picture: the closed menu is repainted
    e2e.shot("pellix-report-toolbar.png")
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "reports")
    print("e2e reports passed", flush=True)


if __name__ == "__main__":
    main()
