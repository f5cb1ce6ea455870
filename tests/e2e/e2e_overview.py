"""End to end: the hours overview, the activities window and the project colours of the built
Pellix, driven through its accessibility tree.

  /usr/bin/python3 e2e_overview.py PELLIX_BINARY      (inside scripts/gui-session.sh)

On an empty configuration folder the first employee is created and a project is put into the
new database. After the login the user records 08:00 to 12:00 of today in "Arbeitszeiten", opens
"Stundenübersicht", chooses "nur Mitarbeiter" and this month, presses "Start Berechnung" and
finds 4,00 in the month's column. In "Tätigkeiten" he inserts a group and appends an activity,
OK. Through "Optionen", "Projektfarben wählen" gives the project a colour. After a restart the
activity is still listed and the project keeps its colour. The pictures stundenuebersicht.png,
taetigkeiten.png, projektfarben.png and kalender_farben.png go into VARODAN_E2E_SHOTS (else the
current folder).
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

RADIO = (pyatspi.ROLE_RADIO_BUTTON,)
CELL = (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_LIST_ITEM)


def sub_menu(app, top, sub, item):
    e2e.open_menu(app, top, sub)
    e2e.open_menu(app, sub, item)
    e2e.click(e2e.menu_bar(app), item, e2e.MENU)
    e2e.close_menu(app, top, sub)


def cell_in(root, text):
    if root is None:
        return None
    for acc in e2e.walk(root):
        if acc.getRole() in CELL and (acc.name == text or _text_of(acc) == text):
            return acc
    return None


def _text_of(acc):
    try:
        return acc.queryText().getText(0, -1)
    except Exception:
        return None


def click_on(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")
    time.sleep(0.3)


def record_hours(app):
    """08:00 to 12:00 of today through the calendar's entry dialog."""
    kal.open_calendar(app)
    before = e2e.wait_for("today's total", lambda: kal.day_total(app))
    kal.keys(keysym=kal.KEY_DOWN, count=15, shift=True)
    kal.keys(keysym=kal.KEY_RETURN)
    e2e.wait_for("the entry dialog", lambda: e2e.window(app, "Neue Zeit"))
    kal.keys(text=kal.PROJECT)
    kal.keys(keysym=kal.KEY_RETURN)
    e2e.wait_for("the project in the dialog", lambda: kal.project_shown(app))
    dialog = e2e.window(app, "Neue Zeit")
    if dialog is not None:
        e2e.press(e2e.wait_for("OK of the entry dialog", lambda: e2e.find(dialog, "OK", e2e.BUTTON)))
        e2e.wait_gone(dialog, "the entry dialog", kept=True)
    e2e.wait_for("the entry dialog to close", lambda: not e2e.window(app, "Neue Zeit"))
    e2e.wait_for("today's total to rise", lambda: kal.day_total(app) != before)


def hours_overview(app, shots):
    e2e.menu(app, "Auswertungen", "Übersicht Stunden")
    start = e2e.wait_for("Start Berechnung", lambda: e2e.find(app, "Start Berechnung", e2e.BUTTON))
    e2e.press(e2e.wait_for("nur Mitarbeiter", lambda: e2e.find(app, "nur Mitarbeiter", RADIO)))
    month = datetime.date.today().strftime("%m/%y")
    e2e.type_text(e2e.field(app, "Monat von"), month)
    e2e.type_text(e2e.field(app, "bis"), month)
    e2e.type_text(e2e.field(app, "nur Mitarbeiter"), "AM")
    e2e.press(start)
    grid = e2e.wait_for("the result grid", lambda: e2e.find(app, "Stunden je Monat", None))
    e2e.wait_for("the project's row", lambda: cell_in(grid, kal.PROJECT))
    e2e.wait_for("4,00 in the month's column", lambda: cell_in(grid, "4,00"))
    header = e2e.wait_for("the month's column", lambda: [a for a in e2e.walk(grid) if a.name == month])
    if not header:
        e2e.fail("no column " + month)
    time.sleep(0.5)  # only for the picture
    xshot.save_root(os.path.join(shots, "stundenuebersicht.png"))
    # its own "Schließen": the calendar's window has one too, earlier in the tree
    window = start.parent
    while window is not None and window.getRole() != pyatspi.ROLE_FRAME:
        window = window.parent
    e2e.close_dialog(window, "Schließen", "the overview")


def activities(app, shots):
    sub_menu(app, "Datei", "Stammdaten", "Tätigkeiten")
    e2e.click(app, "Gruppenüberschrift einfügen")
    tree = e2e.wait_for("the activity list", lambda: e2e.find(app, "Liste der Tätigkeiten", None))
    e2e.wait_for("the new group", lambda: cell_in(tree, "Neue Gruppe"))
    e2e.click(app, "Zeile an Ende anfügen")
    e2e.wait_for("the new activity", lambda: cell_in(tree, "Neuer Eintrag"))
    time.sleep(0.5)
    xshot.save_root(os.path.join(shots, "taetigkeiten.png"))
    e2e.click(app, "OK")
    e2e.wait_for("the window to close", lambda: not e2e.find(app, "Liste der Tätigkeiten", None))


def project_colour(app, shots):
    e2e.menu(app, "Extras", "Optionen ...")
    # the dialog found by its name, then its button: an object met on the way up from a control
    # can be gone by the time it is asked (a page built anew), and the program leaves a question
    # about a gone object unanswered
    options = e2e.wait_for("the options dialog", lambda: e2e.window(app, "Optionen"))
    button = e2e.wait_for("Projektfarben wählen",
                          lambda: e2e.find(options, "Projektfarben wählen", e2e.BUTTON, showing=False))
    e2e.press(button)
    dialog = e2e.wait_for("Projektfarben", lambda: e2e.window(app, "Projektfarben"))
    tree = e2e.wait_for("the project list", lambda: e2e.find(dialog, "Projekte", None))
    click_on(e2e.wait_for("the project", lambda: cell_in(tree, kal.PROJECT) or
                          next((a for a in e2e.walk(tree) if a.getRole() in CELL and kal.PROJECT in (a.name or "")), None)))
    e2e.press(e2e.wait_for("dieses Projekt", lambda: e2e.find(dialog, "Standardfarbe dieses Projekt", e2e.BUTTON)))
    time.sleep(0.5)
    xshot.save_root(os.path.join(shots, "projektfarben.png"))
    e2e.press(e2e.control(dialog, "OK", e2e.BUTTON))
    e2e.wait_gone(dialog, "Projektfarben")
    if options is not None:
        e2e.press(e2e.wait_for("OK of the options", lambda: e2e.find(options, "OK", e2e.BUTTON)))
        e2e.wait_gone(options, "the options")
    e2e.wait_for("the options to close", lambda: not e2e.find(app, "Projektfarben wählen", e2e.BUTTON, showing=False))


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_overview.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-overview-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    shots = os.environ.get("VARODAN_E2E_SHOTS", "") or os.getcwd()
    os.makedirs(shots, exist_ok=True)

    e2e.first_start(binary, env)
    database = os.path.join(config, "db", "Pellix.db")
    with sqlite3.connect(database) as db:
        db.execute("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, VORG, SortNr, Abgeschlossen, Locked) "
                   "VALUES (?, ?, '', 1, 0, 0)", (kal.PROJECT, kal.PROJECT_NAME))
        db.execute("UPDATE Kostenstellen SET EintrDat = '2020-01-01 00:00:00' WHERE Kuerzel = 'AM'")

    process, app = e2e.start(binary, env)
    e2e.login(app)
    record_hours(app)
    hours_overview(app, shots)
    activities(app, shots)
    project_colour(app, shots)
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "second start")
    with sqlite3.connect(database) as db:
        color = db.execute("SELECT Color FROM Projekte WHERE PROJ_NR = ?", (kal.PROJECT,)).fetchone()[0]
        if color is None or color < 0:
            e2e.fail("the project has no colour: %r" % (color,))

    # After a restart the activity is listed, and the calendar shows the entry in its colour.
    process, app = e2e.start(binary, env)
    e2e.login(app)
    sub_menu(app, "Datei", "Stammdaten", "Tätigkeiten")
    tree = e2e.wait_for("the activity list", lambda: e2e.find(app, "Liste der Tätigkeiten", None))
    e2e.wait_for("the stored activity", lambda: cell_in(tree, "Neuer Eintrag"))
    e2e.click(app, "Abbrechen")
    kal.open_calendar(app)
    e2e.wait_for("the entry in the planner", lambda: kal.entry_of(app))
    time.sleep(0.5)
    xshot.save_root(os.path.join(shots, "kalender_farben.png"))
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "third start")
    print("e2e overview passed", flush=True)


if __name__ == "__main__":
    main()
