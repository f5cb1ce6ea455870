"""End to end: "Rechte übertragen" from the employee window of the built Pellix, driven through
its accessibility tree.

  /usr/bin/python3 e2e_rechte.py PELLIX_BINARY      (inside scripts/gui-session.sh)

On an empty configuration folder the first employee AM is created. The test then gives the new
database a rights table with two rows of AM and the employees BK and CL (the program's own
database has no rights table; without one the copy only says so). "Datei", "Stammdaten",
"Personal" opens the window; the grid's menu "Rechte übertragen" opens the dialog with AM as
source; BK and CL are the targets; OK copies AM's rows to both, and CL's own row stays. A picture
of the dialog goes into VARODAN_E2E_SHOTS (else the current folder).
"""
import os
import sqlite3
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_pellix as e2e  # noqa: E402
import e2e_personal  # noqa: E402
import xshot  # noqa: E402

KEY_UP = 0xFF52
KEY_RETURN = 0xFF0D


def prepare(database):
    with sqlite3.connect(database) as db:
        db.execute("CREATE TABLE IF NOT EXISTS Rechte (ID INTEGER PRIMARY KEY AUTOINCREMENT, Kuerzel VARCHAR(20), "
                   "Bereich VARCHAR(10), Recht SMALLINT, Filter TEXT, FilterDisplay TEXT, FilterWrite TEXT, "
                   "FilterWriteDisplay TEXT)")
        db.execute("CREATE UNIQUE INDEX IF NOT EXISTS IKuerzelBereich ON Rechte (Kuerzel, Bereich)")
        for nr, kuerzel, name in (("021", "BK", "Bea Klein"), ("022", "CL", "Carl Lang")):
            db.execute("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) VALUES (?, ?, ?, 1)",
                       (nr, kuerzel, name))
        db.executemany("INSERT INTO Rechte (Kuerzel, Bereich, Recht, Filter, FilterDisplay) VALUES (?, ?, ?, ?, ?)",
                       [("AM", "FrmStd1", 1, None, None),
                        ("AM", "RepZeiten", 2, "KUERZEL = 'AM'", "Kürzel = AM"),
                        ("CL", "FrmKlnd", 2, None, None)])


def rows(database, kuerzel):
    with sqlite3.connect(database) as db:
        return db.execute("SELECT Bereich, Recht, Filter FROM Rechte WHERE Kuerzel = ? ORDER BY Bereich",
                          (kuerzel,)).fetchall()


def grid_cell(root, text):
    for acc in e2e.walk(root):
        if acc.getRole() == pyatspi.ROLE_TABLE_CELL and (acc.name or "") == text:
            return acc
    return None


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_rechte.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-rechte-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    shots = os.environ.get("VARODAN_E2E_SHOTS", "") or os.getcwd()
    database = os.path.join(config, "db", "Pellix.db")

    e2e.first_start(binary, env)
    prepare(database)

    process, app = e2e.start(binary, env)
    e2e.login(app)
    e2e_personal.open_personal(app)
    # AM's row: the right mouse button opens the grid's menu, whose last command is chosen by
    # the keys (the popup does not show in the accessibility tree of the private display)
    cell = e2e.wait_for("AM in the grid", lambda: grid_cell(app, "Anna Muster"))
    x, y, w, h = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "b1c")
    time.sleep(0.3)
    e2e.context_menu(x + w // 2, y + h // 2, "the grid's menu")
    pyatspi.Registry.generateKeyboardEvent(KEY_UP, None, pyatspi.KEY_SYM)
    pyatspi.Registry.generateKeyboardEvent(KEY_RETURN, None, pyatspi.KEY_SYM)
    dialog = e2e.wait_for("the dialog Rechte übertragen", lambda: e2e_personal.dialog_named(app, "Rechte übertragen"))
    source = e2e.wait_for("the source", lambda: e2e.find(dialog, "von Mitarbeiter", e2e.TEXT))
    if source.queryText().getText(0, -1) != "AM":
        e2e.fail("the source is %r" % source.queryText().getText(0, -1))
    e2e.type_text(e2e.wait_for("the targets", lambda: e2e.find(dialog, "nach Mitarbeiter", e2e.TEXT)), "BK,CL")
    time.sleep(0.5)  # only for the picture
    os.makedirs(shots, exist_ok=True)
    xshot.save_root(os.path.join(shots, "rechte_uebertragen.png"))
    e2e.close_dialog(dialog, "OK", "the dialog")
    expected_bk = [("FrmStd1", 1, None), ("RepZeiten", 2, "KUERZEL = 'AM'")]
    e2e.wait_for("BK's rows", lambda: rows(database, "BK") == expected_bk)
    if rows(database, "CL") != [("FrmKlnd", 2, None)] + expected_bk:
        e2e.fail("CL has %r" % rows(database, "CL"))
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "second start")
    print("e2e rechte passed", flush=True)


if __name__ == "__main__":
    main()
