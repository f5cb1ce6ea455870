"""End to end: the pause check of the working-time calendar, its print and its page "Tabelle", in
the built Pellix, driven through its accessibility tree.

  /usr/bin/python3 e2e_kalender_tabelle.py PELLIX_BINARY      (inside scripts/gui-session.sh)

The first employee is created; a day of 07:00 to 18:00 without a pause is in the database and
the pause check is switched on in the office options. After the login "Arbeitszeiten" opens
and its side panel lists "Gesamte Arbeitszeit ohne Pausen"; "aktives Fenster drucken" asks for
the hours in "Kalender drucken" and OK opens the preview. On the page "Tabelle" the row's hours
are typed over with 8 and saved; "im Kalender anzeigen" shows the entry selected and the finding
is gone; the page's "Drucken" opens the preview with one page. The pictures pausencheck.png,
kalenderdruck.png and tabelle.png go into VARODAN_E2E_SHOTS (else the current folder).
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
import xshot  # noqa: E402

FINDING = "Gesamte Arbeitszeit ohne Pausen 11,00 Stunden"
CELLS = (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_LABEL)


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_kalender_tabelle.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-tabelle-")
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
        db.execute("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, BEZEICH) VALUES (?, ?, ?, ?, 11, 'Planung')",
                   (nr, kal.PROJECT, today + " 07:00:00", today + " 18:00:00"))
        row = db.execute("SELECT ID, Data FROM IniData ORDER BY ID LIMIT 1").fetchone()
        data = (row[1] or "") if row else ""
        data += "\r\n[CheckPausen]\r\nDoCheck=1\r\n"
        if row:
            db.execute("UPDATE IniData SET Data = ? WHERE ID = ?", (data, row[0]))
        else:
            db.execute("INSERT INTO IniData (Data) VALUES (?)", (data,))

    process, app = e2e.start(binary, env)
    e2e.login(app)
    kal.open_calendar(app)
    e2e.wait_for("the pause check in the side panel", lambda: e2e.find_containing(app, FINDING, CELLS))
    e2e.wait_for("its status", lambda: e2e.find(app, "nicht eingehaltene Pausenregeln:", (pyatspi.ROLE_LABEL,)))
    xshot.save_root(os.path.join(shots, "pausencheck.png"))

    e2e.menu(app, "Auswertungen", "aktives Fenster drucken ...")
    dialog = e2e.wait_for("the print dialog", lambda: e2e.window(app, "Kalender drucken"))
    e2e.press(e2e.wait_for("OK of the print dialog", lambda: e2e.find(dialog, "OK", e2e.BUTTON)))
    preview = e2e.wait_for("the preview", lambda: e2e.window(app, "Druckvorschau")
                           or e2e.window(app, "Arbeitszeiten"))
    xshot.save_root(os.path.join(shots, "kalenderdruck.png"))
    pyatspi.Registry.generateKeyboardEvent(0xFF1B, None, pyatspi.KEY_SYM)  # Escape closes it
    e2e.wait_gone(preview, "the preview")
    tabelle_steps(app, shots)
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "Pellix")
    print("e2e_kalender_tabelle: passed")


def grid_cell(grid, text):
    for acc in e2e.walk(grid):
        if acc.getRole() == pyatspi.ROLE_TABLE_CELL and (acc.name or "") == text:
            return acc
    return None


def tabelle_steps(app, shots):
    """The page "Tabelle": the hours typed over, the jump back to the calendar, the grid's print."""
    e2e.press(e2e.wait_for("the page tab Tabelle", lambda: e2e.find(app, "Tabelle", (pyatspi.ROLE_PAGE_TAB,))))
    grid = e2e.wait_for("the grid of the page", lambda: e2e.find(app, "Arbeitszeiten", (pyatspi.ROLE_TABLE,)))
    hours = e2e.wait_for("the row's hours", lambda: grid_cell(grid, "11,00") or grid_cell(grid, "11.00"))
    # a click on the cell, then 8 typed over it
    x, y, w, h = hours.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "b1c")
    time.sleep(0.3)
    kal.keys(text="8")
    kal.keys(keysym=kal.KEY_RETURN)
    e2e.click(app, "Speichern", e2e.TOOL_BUTTON)
    e2e.wait_for("the hours written", lambda: grid_cell(grid, "8,00") or grid_cell(grid, "8.00"))
    xshot.save_root(os.path.join(shots, "tabelle.png"))

    # the right mouse button on the row opens the grid's menu; its accelerator K chooses "im
    # Kalender anzeigen" (the popup does not show in the accessibility tree of the private display)
    cell = grid_cell(grid, "8,00") or grid_cell(grid, "8.00")
    x, y, w, h = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    e2e.context_menu(x + w // 2, y + h // 2, "the grid's menu")
    kal.keys(text="k")
    e2e.wait_for("the calendar with the entry selected",
                 lambda: kal.entry_of(app) is not None
                 and kal.entry_of(app).getState().contains(pyatspi.STATE_SELECTED))
    e2e.wait_for("the finding gone", lambda: not e2e.find_containing(app, FINDING, CELLS))

    e2e.press(e2e.wait_for("the page tab Tabelle", lambda: e2e.find(app, "Tabelle", (pyatspi.ROLE_PAGE_TAB,))))
    e2e.click(app, "Drucken", e2e.TOOL_BUTTON)
    preview = e2e.wait_for("the grid's preview", lambda: e2e.window(app, "Druckvorschau")
                           or e2e.window(app, "Arbeitszeiten"))
    e2e.wait_for("one page", lambda: any((acc.name or "").strip() == "von 1"
                                         for acc in e2e.walk(preview) if acc.getRole() == pyatspi.ROLE_LABEL))
    pyatspi.Registry.generateKeyboardEvent(0xFF1B, None, pyatspi.KEY_SYM)  # Escape closes it
    e2e.wait_gone(preview, "the preview")


if __name__ == "__main__":
    main()
