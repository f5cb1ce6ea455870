"""End to end: the times export of the built Pellix, driven through its accessibility tree.

  /usr/bin/python3 e2e_export.py PELLIX_BINARY      (inside scripts/gui-session.sh)

From the shared first start, AM logs in; "Extras" > "Export" > "Zeiten ..." opens the times
export, "aktueller Monat" fills this month's period, OK asks for the file, which is then
written: a Windows-1252 title line of the nine captions (this edition calls the first
"Mitarbeiter").
VARODAN_E2E_SHOTS names a folder for a screenshot of the dialog.
"""
import datetime
import os
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_pellix import (first_start, login, BUTTON, MENU, PASSWORD, TEXT, click, fail, field, find,  # noqa: E402
                        menu_bar, open_menu, window,
                        shot, start, type_text, wait_exit, wait_for, wait_gone, walk, menu)

DIALOG = (pyatspi.ROLE_DIALOG,)
TITLE = ('"Mitarbeiter"\t"Proj.-Nr."\t"Datum / Uhrzeit"\t"T\xe4tigkeit"\t"Anzahl"\t"Kosten"\t"Gruppe"\t'
         '"Teilleistung"\t"Bemerkung"\r\n').encode("cp1252")


def text_of(acc):
    return acc.queryText().getText(0, -1)


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_export.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-export-")
    target = os.path.join(config, "zeiten-export.txt")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)

    first_start(binary, env)
    process, app = start(binary, env)
    login(app)

    open_menu(app, "Extras", "Export")
    open_menu(app, "Export", "Zeiten ...")
    click(menu_bar(app), "Zeiten ...", MENU)
    dlg = wait_for("the times export", lambda: window(app, "Export Zeiten"))
    if text_of(wait_for("Mitarbeiter", lambda: find(dlg, "Mitarbeiter", TEXT))) != "AM":
        fail("the dialog does not propose the logged-in user")
    click(dlg, "aktueller Monat")
    today = datetime.date.today()
    von = wait_for("von", lambda: find(dlg, "von", TEXT))
    wait_for("this month's period", lambda: text_of(von).startswith("01.") and
             text_of(von).endswith(str(today.year)) or None)
    shot("pellix-export-zeiten.png")
    click(dlg, "OK")

    # the save dialog: its name field holds the proposed name
    def name_field():
        for acc in walk(app):
            if acc.getRole() in TEXT and acc.getState().contains(pyatspi.STATE_SHOWING) \
                    and text_of(acc).endswith("Zeiten_AM.txt"):
                return acc
        return None
    name = wait_for("the save dialog", name_field)
    save = name.parent
    while save is not None and save.getRole() not in DIALOG:
        save = save.parent
    type_text(name, target)
    caption = wait_for("the save button", lambda: next((c for c in ("Save", "Speichern") if find(save, c, BUTTON)), None))
    click(save, caption)
    wait_for("the written file", lambda: os.path.exists(target) or None)
    wait_gone(save, "the save dialog")
    wait_gone(dlg, "the export dialog")
    with open(target, "rb") as h:
        data = h.read()
    if data != TITLE:
        fail("unexpected file: %r" % data)
    menu(app, "Datei", "Beenden")
    wait_exit(process, "export")
    print("e2e_export: OK")


if __name__ == "__main__":
    main()
