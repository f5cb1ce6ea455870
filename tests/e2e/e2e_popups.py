"""End to end: the popup pickers and the search dialog as a screen reader finds them in the built
Pellix, reached from the keyboard and the menus, and closed with Escape.

  /usr/bin/python3 e2e_popups.py PELLIX_BINARY      (inside scripts/gui-session.sh)

The first employee is created, a project and a working time of today are in the database.
"Optionen", page "Ansicht": the button "Anfang wählen" takes the focus and Space opens the clock
face "Uhrzeit wählen"; Escape closes it and the focus is back on the button. "Arbeitszeiten",
page "Tabelle": the columns carry captions ("Kosten", "Gruppe"), not column names; in the
project cell F4 (as Alt+Down) opens "Auswahl Projekt", a window found in the application's tree;
Escape closes it. The employee window "Personal": "Bearbeiten" > "Suchen" opens the dialog
"Suchen"; Escape closes it.
The pictures popup-uhrzeit.png, popup-projekt.png and popup-tabelle.png go into
VARODAN_E2E_SHOTS (else the current folder).
"""
import datetime
import os
import sqlite3
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_kalender as kal  # noqa: E402
import e2e_pellix as e2e  # noqa: E402
from e2e_options import choose_page, open_options  # noqa: E402
import xshot  # noqa: E402

WINDOW = (pyatspi.ROLE_WINDOW, pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG)
ESCAPE = 0xFF1B  # X keysym
SPACE = 0x20
F4 = 0xFFC1
COLUMN_NAMES = {"KOSTEN", "GRUPPE", "PROJ_NR", "BEZEICH", "TEILLEIST"}


def key(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    time.sleep(0.1)


def window_named(app, name):
    """A showing window of that name anywhere in the application's tree."""
    return e2e.find(app, name, WINDOW)


def named_controls(root):
    return [a.name for a in e2e.walk(root) if a.getRole() in e2e.OPERATED and (a.name or "").strip()]


def check_window(app, name, what, shot):
    win = e2e.wait_for(what + " in the accessibility tree as " + repr(name), lambda: window_named(app, name))
    unnamed = e2e.unnamed_controls(win)
    if unnamed:
        e2e.fail("%s has unnamed controls: %r" % (what, unnamed))
    named = len(named_controls(win))
    if shot:
        time.sleep(0.3)  # only for the picture
        xshot.save_root(shot)
    key(ESCAPE)
    e2e.wait_for(what + " to close on Escape", lambda: not window_named(app, name))
    print("%s: found as %r (%d named controls), closed by Escape" % (what, name, named),
          flush=True)


def clock_step(app, shots):
    dlg = open_options(app)
    choose_page(dlg, "Ansicht")
    button = e2e.wait_for("the button Anfang wählen", lambda: e2e.find(dlg, "Anfang wählen", e2e.BUTTON))
    button.queryComponent().grabFocus()
    e2e.wait_for("the focus on Anfang wählen", lambda: button.getState().contains(pyatspi.STATE_FOCUSED))
    key(SPACE)
    check_window(app, "Uhrzeit wählen", "the clock face", os.path.join(shots, "popup-uhrzeit.png"))
    e2e.wait_for("the focus back on Anfang wählen", lambda: button.getState().contains(pyatspi.STATE_FOCUSED))
    e2e.close_dialog(dlg, "Abbrechen", "the options")


def column_headers(grid):
    table = grid.queryTable()
    names = []
    for c in range(table.nColumns):
        header = table.getColumnHeader(c)
        names.append(header.name if header is not None else table.getColumnDescription(c))
    return names


def tabelle_step(app, shots):
    kal.open_calendar(app)
    e2e.press(e2e.wait_for("the page tab Tabelle", lambda: e2e.find(app, "Tabelle", (pyatspi.ROLE_PAGE_TAB,))))
    grid = e2e.wait_for("the grid of the page", lambda: e2e.find(app, "Arbeitszeiten", (pyatspi.ROLE_TABLE,)))
    headers = e2e.wait_for("the column headers", lambda: [h for h in column_headers(grid) if h])
    raw = sorted(COLUMN_NAMES.intersection(headers))
    if raw:
        e2e.fail("the page Tabelle shows column names %r instead of captions: %r" % (raw, headers))
    for caption in ("Kosten", "Gruppe", "Projekt"):
        if caption not in headers:
            e2e.fail("the page Tabelle lacks the caption %r: %r" % (caption, headers))
    xshot.save_root(os.path.join(shots, "popup-tabelle.png"))
    print("Tabelle: captions %r" % headers, flush=True)

    cell = e2e.wait_for("the row's project cell",
                        lambda: next((a for a in e2e.walk(grid) if a.getRole() == pyatspi.ROLE_TABLE_CELL
                                      and (a.name or "") == kal.PROJECT), None))
    x, y, w, h = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + w // 3, y + h // 2, "b1c")
    time.sleep(0.5)
    key(F4)
    check_window(app, "Auswahl Projekt", "the project picker", os.path.join(shots, "popup-projekt.png"))


def search_step(app):
    e2e.open_menu(app, "Datei", "Stammdaten")
    e2e.open_menu(app, "Stammdaten", "Personal")
    e2e.click(e2e.menu_bar(app), "Personal", e2e.MENU)
    e2e.close_menu(app, "Datei", "Stammdaten")
    e2e.wait_for("the employee window", lambda: e2e.find(app, "Arbeitszeit", (pyatspi.ROLE_PAGE_TAB,)))
    e2e.menu(app, "Bearbeiten", "Suchen")
    check_window(app, "Suchen", "the search dialog", None)


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_popups.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-popups-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    shots = os.environ.get("VARODAN_E2E_SHOTS", "") or os.getcwd()
    os.makedirs(shots, exist_ok=True)

    e2e.first_start(binary, env)
    today = datetime.date.today().isoformat()
    with sqlite3.connect(os.path.join(config, "db", "Pellix.db")) as db:
        db.execute("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, VORG, SortNr, Abgeschlossen, Locked, Sonder) "
                   "VALUES (?, ?, '', 1, 0, 0, 0)", (kal.PROJECT, kal.PROJECT_NAME))
        db.execute("UPDATE Kostenstellen SET EintrDat = '2020-01-01 00:00:00' WHERE Kuerzel = 'AM'")
        nr = db.execute("SELECT NR FROM Kostenstellen WHERE Kuerzel = 'AM'").fetchone()[0]
        db.execute("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, BEZEICH) VALUES (?, ?, ?, ?, 2, 'Planung')",
                   (nr, kal.PROJECT, today + " 08:00:00", today + " 10:00:00"))

    process, app = e2e.start(binary, env)
    e2e.login(app)
    clock_step(app, shots)
    tabelle_step(app, shots)
    search_step(app)
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "Pellix")
    print("e2e_popups: passed")


if __name__ == "__main__":
    main()
