"""End to end: the working-time calendar of the built Pellix, driven through its accessibility
tree and the keyboard.

  /usr/bin/python3 e2e_kalender.py PELLIX_BINARY      (inside scripts/gui-session.sh)

On an empty configuration folder the first employee is created and a project is put into the
new database. After the login "Arbeitszeiten" opens from its tool button; 08:00 to 12:00 of today
is selected by keys and Enter opens the entry dialog, where the project is typed; OK saves the
entry, the planner shows it and the day's total rises by 4,00; a second Pellix on the same
database, its calendar open before the save, shows the entry after a reload. After a restart
the entry is still there; Delete and "Ja" remove it. The picture kalender.png goes into VARODAN_E2E_SHOTS
(else the current folder).
"""
import datetime
import os
import sqlite3
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_pellix as e2e  # noqa: E402
import xshot  # noqa: E402

PROJECT = "4711"
PROJECT_NAME = "Bürobau"


def keys(text=None, keysym=None, count=1, shift=False):
    """Types text, or presses one key (X keysym) count times, through the X server."""
    shift_code = 50  # Shift_L on the usual X keyboard map
    for _ in range(count):
        if shift:
            pyatspi.Registry.generateKeyboardEvent(shift_code, None, pyatspi.KEY_PRESS)
        if text is not None:
            pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
        else:
            pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
        if shift:
            pyatspi.Registry.generateKeyboardEvent(shift_code, None, pyatspi.KEY_RELEASE)
        time.sleep(0.05)


KEY_DOWN = 0xFF54
KEY_RETURN = 0xFF0D
KEY_DELETE = 0xFFFF


def text_field(app, value):
    """A text field holding value."""
    for acc in e2e.walk(app):
        if acc.getRole() in e2e.TEXT:
            try:
                if acc.queryText().getText(0, -1) == value:
                    return acc
            except Exception:  # no text interface
                continue
    return None


def label_with(app, value):
    return e2e.find(app, value, (pyatspi.ROLE_LABEL,))


def project_shown(app):
    """The project's name as a field's text or a label: looked for in the entry dialog (the
    program where the dialog is gone)."""
    root = e2e.window(app, "Neue Zeit") or app
    return text_field(root, PROJECT_NAME) or label_with(root, PROJECT_NAME)


def planner_of(app):
    return e2e.kept(app, "planner", lambda: e2e.find(app, "Eingabe Zeiten", None))


def footers(app):
    planner = planner_of(app)
    return [acc.name for acc in e2e.walk(planner) if " von " in (acc.name or "")] if planner else []


def day_total(app):
    """The footer of today's position: the worked hours before " von"."""
    footers_now = footers(app)
    today = datetime.date.today().weekday()  # the week shows Monday to Sunday
    if len(footers_now) <= today:
        return None
    return footers_now[today].split(" von ")[0]


def open_calendar(app):
    button = e2e.wait_for("the tool button Arbeitszeiten",
                          lambda: e2e.find(app, "Arbeitszeiten", e2e.TOOL_BUTTON))
    if not button.getState().contains(pyatspi.STATE_ENABLED):
        e2e.fail("Arbeitszeiten is not enabled")
    e2e.press(button)
    planner = e2e.wait_for("the planner", lambda: planner_of(app))
    # the whole week, so that today is shown also on a weekend
    e2e.press(e2e.wait_for("Wochenansicht", lambda: e2e.find(app, "Wochenansicht", None)))
    e2e.wait_for("the week view", lambda: len(footers(app)) == 7)
    return planner


def entry_of(app):
    planner = planner_of(app)
    if planner is None:
        return None
    for acc in e2e.walk(planner):
        if acc.getRole() == pyatspi.ROLE_LIST_ITEM and PROJECT in (acc.name or ""):
            return acc
    return None


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_kalender.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-kalender-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    shots = os.environ.get("VARODAN_E2E_SHOTS", "") or os.getcwd()

    # First start: the first employee; the project comes into the database afterwards, as
    # this program has no project window yet.
    e2e.first_start(binary, env)
    database = os.path.join(config, "db", "Pellix.db")
    with sqlite3.connect(database) as db:
        db.execute("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, VORG, SortNr, Abgeschlossen, Locked) "
                   "VALUES (?, ?, '', 1, 0, 0)", (PROJECT, PROJECT_NAME))
        # the daily totals count from the employee's entry date
        db.execute("UPDATE Kostenstellen SET EintrDat = '2020-01-01 00:00:00' WHERE Kuerzel = 'AM'")

    # Second start: an entry of 08:00 to 12:00 by keys.
    process, app = e2e.start(binary, env)
    e2e.login(app)
    open_calendar(app)
    before = e2e.wait_for("today's total", lambda: day_total(app))
    keys(keysym=KEY_DOWN, count=15, shift=True)
    keys(keysym=KEY_RETURN)
    e2e.wait_for("the entry dialog", lambda: e2e.window(app, "Neue Zeit"))
    keys(text=PROJECT)
    # the keys reach the picker in order: Return chooses what the typed number found
    keys(keysym=KEY_RETURN)
    e2e.wait_for("the project in the dialog", lambda: project_shown(app))
    # A second Pellix on the same database shows the calendar before the entry is saved.
    other, other_app = e2e.start(binary, env)
    e2e.login(other_app)
    open_calendar(other_app)
    if entry_of(other_app):
        e2e.fail("the second Pellix shows the entry before it was saved")
    dialog = e2e.window(app, "Neue Zeit")
    if dialog is not None:
        e2e.press(e2e.wait_for("OK of the entry dialog", lambda: e2e.find(dialog, "OK", e2e.BUTTON)))
        e2e.wait_gone(dialog, "the entry dialog", kept=True)
    e2e.wait_for("the entry dialog to close", lambda: not e2e.window(app, "Neue Zeit"))
    e2e.wait_for("the entry in the planner", lambda: entry_of(app))
    # the second one reloads by going a week on and back
    e2e.press(e2e.wait_for("Vor", lambda: e2e.find(other_app, "Vor", e2e.BUTTON)))
    e2e.press(e2e.wait_for("Zurück", lambda: e2e.find(other_app, "Zurück", e2e.BUTTON)))
    e2e.wait_for("the entry in the second Pellix", lambda: entry_of(other_app))
    e2e.menu(other_app, "Datei", "Beenden")
    e2e.wait_exit(other, "the second Pellix")
    after = e2e.wait_for("today's total to rise", lambda: day_total(app) != before and day_total(app))
    rise = float(after.replace(",", ".")) - float(before.replace(",", "."))
    if abs(rise - 4.0) > 1e-6:
        e2e.fail("today's total went from %s to %s" % (before, after))
    time.sleep(0.5)  # only for the picture
    os.makedirs(shots, exist_ok=True)
    xshot.save_root(os.path.join(shots, "kalender.png"))
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "second start")

    # Third start: the entry is still there; Delete and "Ja" remove it.
    process, app = e2e.start(binary, env)
    e2e.login(app)
    open_calendar(app)
    entry = e2e.wait_for("the saved entry", lambda: entry_of(app))
    box = entry.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")
    time.sleep(0.3)
    keys(keysym=KEY_DELETE)
    question = e2e.wait_for("the delete question",
                            lambda: e2e.find_in_dialogs(app, "wirklich gelöscht", (pyatspi.ROLE_LABEL,)))
    dialog = question.parent
    while dialog is not None and dialog.getRole() != pyatspi.ROLE_DIALOG:
        dialog = dialog.parent
    e2e.press(e2e.wait_for("Ja", lambda: e2e.find(dialog, "Ja", e2e.BUTTON)))
    e2e.wait_for("the entry to go", lambda: not entry_of(app))
    e2e.wait_for("today's total back", lambda: day_total(app) == before)
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "third start")
    print("e2e kalender passed", flush=True)


if __name__ == "__main__":
    main()
