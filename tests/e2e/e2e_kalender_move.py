"""End to end: moving, Ctrl-copying, a working-time series and a day of vacation in the
working-time calendar of the built Pellix, driven through its accessibility tree, the mouse and
the keyboard.

  /usr/bin/python3 e2e_kalender_move.py PELLIX_BINARY      (inside scripts/gui-session.sh)

On an empty configuration folder the first employee is created; a project, a vacation project,
eight weekly hours a day and an entry on Thursday 08:00 to 10:00 of this week go into the new
database. After the login the entry is dragged to 13:00 and then, with Ctrl held, to Friday (the
mouse at the rectangles the planner reports); the tool buttons of the calendar enter a series
from Monday to Wednesday, which is deleted from Tuesday on, and a day of vacation on Tuesday.
After a restart the planner shows Monday's member, Tuesday's vacation and the entries of
Thursday and Friday, with matching day totals. The picture kalender_move.png goes into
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
import xshot  # noqa: E402

PROJECT = "4711"
VACATION = "U1"
CONTROL_L = 37  # keycode on the usual X keyboard map
KEY_DELETE = 0xFFFF


def monday():
    today = datetime.date.today()
    return today - datetime.timedelta(days=today.weekday())


def planner_of(app):
    return kal.planner_of(app)


def entries(app):
    """Names of the planner's entries."""
    planner = planner_of(app)
    if planner is None:
        return []
    return sorted(acc.name for acc in e2e.walk(planner) if acc.getRole() == pyatspi.ROLE_LIST_ITEM)


def entry(app, prefix):
    planner = planner_of(app)
    for acc in e2e.walk(planner) if planner else []:
        if acc.getRole() == pyatspi.ROLE_LIST_ITEM and (acc.name or "").startswith(prefix):
            return acc
    return None


def entries_at(app, prefix):
    planner = planner_of(app)
    return [acc for acc in e2e.walk(planner) if acc.getRole() == pyatspi.ROLE_LIST_ITEM
            and (acc.name or "").startswith(prefix)] if planner else []


def cell(app, pos, time_text):
    """The cell of a position (0 Monday) at a time, as the planner lists them."""
    planner = planner_of(app)
    cells = [acc for acc in e2e.walk(planner) if acc.getRole() == pyatspi.ROLE_TABLE_CELL
             and (acc.name or "").endswith(", " + time_text)] if planner else []
    return cells[pos] if len(cells) > pos else None


def centre(acc, upper=False):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + (box.height // 4 if upper else box.height // 2)


def planner_command(acc, accelerator):
    """A right click on the cell opens the planner's menu; the command's accelerator chooses it.
    (The popup does not show in the accessibility tree of the private display.)"""
    click_at(acc)
    x, y = centre(acc)
    e2e.context_menu(x, y, "the planner's menu")
    kal.keys(text=accelerator)


def click_at(acc):
    x, y = centre(acc)
    pyatspi.Registry.generateMouseEvent(x, y, "b1c")
    time.sleep(0.3)


def drag(app, item, to_pos, to_time, from_time, ctrl=False):
    """Drags item by the distance between its first row's cell and the target cell."""
    start = cell(app, item_pos(app, item), from_time)
    target = cell(app, to_pos, to_time)
    if start is None or target is None:
        e2e.fail("no cells for the drag")
    sx, sy = centre(start)
    tx, ty = centre(target)
    ix, iy = centre(item, upper=True)
    if ctrl:
        pyatspi.Registry.generateKeyboardEvent(CONTROL_L, None, pyatspi.KEY_PRESS)
        time.sleep(0.1)
    pyatspi.Registry.generateMouseEvent(ix, iy, "b1p")
    time.sleep(0.1)
    for step in range(1, 9):
        pyatspi.Registry.generateMouseEvent(ix + (tx - sx) * step // 8, iy + (ty - sy) * step // 8, "abs")
        time.sleep(0.05)
    pyatspi.Registry.generateMouseEvent(ix + tx - sx, iy + ty - sy, "b1r")
    time.sleep(0.1)
    if ctrl:
        pyatspi.Registry.generateKeyboardEvent(CONTROL_L, None, pyatspi.KEY_RELEASE)


def saved_at(database, *starts):
    """How many entries the database holds starting at these times."""
    with sqlite3.connect(database) as db:
        marks = ",".join("?" * len(starts))
        return db.execute("SELECT COUNT(*) FROM Zeiten WHERE DATUM IN (%s)" % marks, starts).fetchone()[0]


def item_pos(app, item):
    """The position whose 00:00 cell lies above the entry's middle."""
    x, _ = centre(item)
    for pos in range(7):
        c = cell(app, pos, "12:00") or cell(app, pos, "08:00")
        if c is None:
            continue
        box = c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.x <= x < box.x + box.width:
            return pos
    e2e.fail("the entry lies in no position")
    return 0


def dialog_named(app, name):
    return e2e.window(app, name)


def totals(app):
    return [f.split(" von ")[0] for f in kal.footers(app)]


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_kalender_move.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-move-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    shots = os.environ.get("VARODAN_E2E_SHOTS", "") or os.getcwd()
    mon = monday()
    thu = mon + datetime.timedelta(days=3)

    e2e.first_start(binary, env)
    database = os.path.join(config, "db", "Pellix.db")
    with sqlite3.connect(database) as db:
        for nr, name, sonder in ((PROJECT, "Bürobau", 0), (VACATION, "Urlaub", 1)):
            db.execute("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, VORG, SortNr, Abgeschlossen, Locked, Sonder) "
                       "VALUES (?, ?, '', 1, 0, 0, ?)", (nr, name, sonder))
        db.execute("UPDATE Kostenstellen SET EintrDat = '2020-01-01 00:00:00' WHERE Kuerzel = 'AM'")
        (nr,) = db.execute("SELECT NR FROM Kostenstellen WHERE Kuerzel = 'AM'").fetchone()
        db.execute("DELETE FROM WochenStd WHERE NR = ?", (nr,))
        db.execute("INSERT INTO WochenStd (NR, Std1, Std2, Std3, Std4, Std5, Std6, Std7, AbDatum) "
                   "VALUES (?, 8, 8, 8, 8, 8, 0, 0, '2020-01-01 00:00:00')", (nr,))
        db.execute("INSERT INTO Zeiten (DATUM, ENDDAT, ANZAHL, PROJ_NR, NR, KOSTEN) VALUES (?, ?, 2, ?, ?, 0)",
                   (thu.strftime("%Y-%m-%d 08:00:00"), thu.strftime("%Y-%m-%d 10:00:00"), PROJECT, nr))

    process, app = e2e.start(binary, env)
    e2e.login(app)
    kal.open_calendar(app)
    e2e.wait_for("Thursday's entry", lambda: entry(app, "08:00 - 10:00"))

    # to 13:00 the same day, then with Ctrl to Friday 13:00
    drag(app, entry(app, "08:00 - 10:00"), 3, "13:00", "08:00")
    e2e.wait_for("the entry at 13:00", lambda: entry(app, "13:00 - 15:00") and not entry(app, "08:00 - 10:00"))
    # a move is written on a timer after the drop: the next step waits for the row
    thu_13 = thu.strftime("%Y-%m-%d 13:00:00")
    e2e.wait_for("the move saved", lambda: saved_at(database, thu_13) == 1)
    drag(app, entry(app, "13:00 - 15:00"), 4, "13:00", "13:00", ctrl=True)
    e2e.wait_for("the copy and the moved entry", lambda: len(entries_at(app, "13:00 - 15:00")) == 2)
    fri_13 = (thu + datetime.timedelta(days=1)).strftime("%Y-%m-%d 13:00:00")
    e2e.wait_for("the copy saved", lambda: saved_at(database, thu_13, fri_13) == 2)

    # a series Monday to Wednesday, deleted from Tuesday on
    monday_cell = e2e.wait_for("Monday 08:00", lambda: cell(app, 0, "08:00"))
    planner_command(monday_cell, "a")  # "&Arbeitszeit über längeren Zeitraum"
    title = "Arbeitszeit über einen längeren Zeitraum"
    dialog = e2e.wait_for("the series dialog", lambda: dialog_named(app, title))
    e2e.type_text(e2e.wait_for("Ende", lambda: e2e.find(dialog, "Ende", e2e.TEXT)),
                  (mon + datetime.timedelta(days=2)).strftime("%d.%m.%Y"))
    e2e.type_text(e2e.wait_for("Projekt", lambda: e2e.find(dialog, "Projekt", e2e.TEXT)), PROJECT)
    time.sleep(0.3)
    e2e.press(e2e.wait_for("OK of the series dialog", lambda: e2e.find(dialog, "OK", e2e.BUTTON)))
    e2e.wait_gone(dialog, "the series dialog")
    e2e.wait_for("three members", lambda: len(entries_at(app, "08:00 - 16:00")) == 3)
    members = sorted(entries_at(app, "08:00 - 16:00"), key=lambda acc: centre(acc)[0])
    click_at(members[1])
    kal.keys(keysym=KEY_DELETE)
    link = "Einträge ab %s löschen" % (mon + datetime.timedelta(days=1)).strftime("%d.%m.%Y")
    e2e.press(e2e.wait_for("the series question", lambda: e2e.find(app, link, e2e.BUTTON)))
    e2e.wait_for("one member left", lambda: len(entries_at(app, "08:00 - 16:00")) == 1)

    # a day of vacation on Tuesday
    tuesday_cell = e2e.wait_for("Tuesday 08:00", lambda: cell(app, 1, "08:00"))
    planner_command(tuesday_cell, "u")  # "&Urlaub ganztägig erzeugen"
    e2e.wait_for("the vacation", lambda: len(entries_at(app, "08:00 - 16:00")) == 2)
    e2e.wait_for("the day totals", lambda: totals(app)[:5] == ["8,00", "8,00", "0,00", "2,00", "2,00"])
    left = entries(app)
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "second start")

    process, app = e2e.start(binary, env)
    e2e.login(app)
    kal.open_calendar(app)
    e2e.wait_for("the entries after the restart", lambda: entries(app) == left and len(left) == 4)
    e2e.wait_for("the day totals after the restart",
                 lambda: totals(app)[:5] == ["8,00", "8,00", "0,00", "2,00", "2,00"])
    names = " ".join(left)
    if VACATION not in names or PROJECT not in names:
        e2e.fail("the entries after the restart: %s" % left)
    time.sleep(0.5)  # only for the picture
    os.makedirs(shots, exist_ok=True)
    xshot.save_root(os.path.join(shots, "kalender_move.png"))
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "third start")
    print("e2e kalender move passed", flush=True)


if __name__ == "__main__":
    main()
