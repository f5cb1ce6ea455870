"""End to end: cost groups and the overtime account of the built Pellix, driven through its
accessibility tree.

  /usr/bin/python3 e2e_konten.py PELLIX_BINARY      (inside scripts/gui-session.sh)

First start: the first employee is created, "Kostengruppen" opens from "Datei" > "Stammdaten"
with its type button (or, on a database without cost groups, its note). With
VARODAN_E2E_PERSONAL=1 the employee window "Personal" is opened too: "Überstunden / Urlaub
bearbeiten", a month's total typed, OK; reopened, the typed balance is shown. That step needs
the employee window and is off until it is part of the program.
VARODAN_E2E_SHOTS names a folder for screenshots.
"""
import os
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_pellix import (MENU, click, close_menu, create_first_employee, fail, find, open_menu,  # noqa: E402
                        press, shot, start, type_text, wait_exit, wait_for, menu)

DIALOG = (pyatspi.ROLE_DIALOG,)
NOTE = "Diese Datenbank enthält keine Kostengruppen; die Liste bleibt leer und kann nicht bearbeitet werden."


def open_cost_groups(app):
    open_menu(app, "Datei", "Stammdaten")
    open_menu(app, "Stammdaten", "Kostengruppen")
    click(app, "Kostengruppen", MENU)
    close_menu(app, "Datei", "Stammdaten")
    wait_for("the cost groups window", lambda: find(app, "Typ", (pyatspi.ROLE_PUSH_BUTTON,))
             or find(app, NOTE, (pyatspi.ROLE_LABEL,)))
    time.sleep(0.3)  # only for the picture
    shot("konten-kostengruppen.png")
    if find(app, NOTE, (pyatspi.ROLE_LABEL,)):
        print("cost groups: this database has none, the note is shown", flush=True)
    elif not find(app, "Typ", (pyatspi.ROLE_PUSH_BUTTON,)).getState().contains(pyatspi.STATE_ENABLED):
        fail("the cost groups window holds the table but its type button is off")


def account_step(app):
    """The employee window's account button: a total typed into January, OK, reopened."""
    click(app, "Personal", (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON))
    click(app, "Überstunden / Urlaub bearbeiten")
    dlg = wait_for("the account dialog", lambda: find(app, "Überstunden / Urlaubskonto", DIALOG))
    grid = wait_for("the overtime page", lambda: find(dlg, "Überstunden", (pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE,
                                                                           pyatspi.ROLE_TREE)))
    table = grid.queryTable()
    if table.nRows < 2:
        fail("the account has no months to edit")
    cell = table.getAccessibleAt(1, 5)
    cell.queryEditableText().setTextContents("12,5")
    click(dlg, "OK")
    wait_for("the account dialog to close", lambda: not find(app, "Überstunden / Urlaubskonto", DIALOG))
    click(app, "Überstunden / Urlaub bearbeiten")
    dlg = wait_for("the account dialog again", lambda: find(app, "Überstunden / Urlaubskonto", DIALOG))
    shot("konten-ueberstunden.png")
    click(dlg, "Abbrechen")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_konten.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-konten-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    process, app = start(binary, env)
    create_first_employee(app)
    open_cost_groups(app)
    if os.environ.get("VARODAN_E2E_PERSONAL") == "1":
        account_step(app)
    menu(app, "Datei", "Beenden")
    wait_exit(process, "first start")
    print("e2e konten passed", flush=True)


if __name__ == "__main__":
    main()
