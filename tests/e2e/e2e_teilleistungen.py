"""End to end: the window "Standard-Teilleistungen" of the built Pellix, driven through its
accessibility tree.

  /usr/bin/python3 e2e_teilleistungen.py PELLIX_BINARY      (inside scripts/gui-session.sh)

After the first employee is created, the database gets the two tables of standard partial
services as the set-up tool's database has them, with group A (LP1, LP2) and group B (BU1).
"Datei", "Stammdaten", "Standard-Teilleistungen" opens the window on group A; a click on group
B shows its partial service; B's key typed over as "C" and saved by leaving the row moves BU1
to C in the database, and a click on C shows BU1 again. A picture of the window goes into VARODAN_E2E_SHOTS (else the current folder).
"""
import os
import sqlite3
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_pellix as e2e  # noqa: E402
import xshot  # noqa: E402

TABLE = (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE)
CELL = (pyatspi.ROLE_TABLE_CELL,)

# as the set-up tool's database has them
TABLES = [
    "CREATE TABLE StdTlGruppen (ID INTEGER PRIMARY KEY AUTOINCREMENT, Gruppe VARCHAR(20), BEZEICH VARCHAR(35))",
    "CREATE TABLE StdTl (ID INTEGER PRIMARY KEY AUTOINCREMENT, GRUPPE VARCHAR(20), KUERZEL VARCHAR(20),"
    " BEZEICH VARCHAR(50))",
    "INSERT INTO StdTlGruppen (Gruppe, BEZEICH) VALUES ('A', 'Planung'), ('B', 'Bau')",
    "INSERT INTO StdTl (GRUPPE, KUERZEL, BEZEICH) VALUES ('A', 'LP1', 'Grundlagen'), ('A', 'LP2', 'Vorplanung'),"
    " ('B', 'BU1', 'Rohbau')",
]


def cells(grid):
    return [acc.name or "" for acc in e2e.walk(grid) if acc.getRole() in CELL]


def cell(grid, text):
    for acc in e2e.walk(grid):
        if acc.getRole() in CELL and (acc.name or "") == text:
            return acc
    return None


def click_at(acc):
    x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "b1c")
    time.sleep(0.3)


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_teilleistungen.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-teilleistungen-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    shots = os.environ.get("VARODAN_E2E_SHOTS", "") or os.getcwd()
    database = os.path.join(config, "db", "Pellix.db")

    process, app = e2e.start(binary, env)
    e2e.create_first_employee(app)
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "first start")
    with sqlite3.connect(database) as db:
        for sql in TABLES:
            db.execute(sql)

    process, app = e2e.start(binary, env)
    e2e.login(app)
    e2e.open_menu(app, "Datei", "Stammdaten")
    e2e.open_menu(app, "Stammdaten", "Standard-Teilleistungen")
    e2e.click(app, "Standard-Teilleistungen", e2e.MENU)
    e2e.close_menu(app, "Datei", "Stammdaten")
    groups = e2e.wait_for("the group grid", lambda: e2e.find(app, "Teilleistungsgruppen", TABLE))
    items = e2e.wait_for("the partial services grid", lambda: e2e.find(app, "Teilleistungen der Gruppe", TABLE))
    e2e.wait_for("group A's partial services", lambda: "LP1" in cells(items) and "LP2" in cells(items))
    if "BU1" in cells(items):
        e2e.fail("group B's partial service shown under A")

    click_at(e2e.wait_for("group B's row", lambda: cell(groups, "Bau")))
    e2e.wait_for("group B's partial service", lambda: "BU1" in cells(items) and "LP1" not in cells(items))
    time.sleep(0.5)  # only for the picture
    os.makedirs(shots, exist_ok=True)
    xshot.save_root(os.path.join(shots, "teilleistungen.png"))

    # B typed over as C and saved with the group list's own button
    click_at(e2e.wait_for("group B's key", lambda: cell(groups, "B")))
    pyatspi.Registry.generateKeyboardEvent(0, "C", pyatspi.KEY_STRING)
    time.sleep(0.2)
    pyatspi.Registry.generateKeyboardEvent(e2e.RETURN, None, pyatspi.KEY_SYM)
    time.sleep(0.3)
    click_at(e2e.wait_for("group A's row", lambda: cell(groups, "Planung")))  # leaving the row saves it
    e2e.wait_for("BU1 moved to C", lambda: sqlite3.connect(database).execute(
        "SELECT COUNT(*) FROM StdTl WHERE GRUPPE = 'C' AND KUERZEL = 'BU1'").fetchone()[0] == 1)
    e2e.wait_for("group A shown after the save", lambda: "LP1" in cells(items))
    click_at(e2e.wait_for("group C's row", lambda: cell(groups, "C")))
    e2e.wait_for("C's partial service", lambda: "BU1" in cells(items))
    with sqlite3.connect(database) as db:
        groups_now = [row[0] for row in db.execute("SELECT Gruppe FROM StdTlGruppen ORDER BY Gruppe")]
        left_a = db.execute("SELECT COUNT(*) FROM StdTl WHERE GRUPPE = 'A'").fetchone()[0]
    if groups_now != ["A", "C"] or left_a != 2:
        e2e.fail("after the rename: groups %s, %d partial services of A" % (groups_now, left_a))

    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "Pellix")
    print("e2e_teilleistungen: passed")


if __name__ == "__main__":
    main()
