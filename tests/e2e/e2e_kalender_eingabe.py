"""End to end: bad input in the calendar's entry dialogs of the built Pellix, driven through its
accessibility tree and the keyboard.

  /usr/bin/python3 e2e_kalender_eingabe.py PELLIX_BINARY      (inside scripts/gui-session.sh)

In "Neue Zeit" of 08:00 to 12:00 of today: "25:00" typed into "Ende", a project number that
names no project and a pause as long as the entry are each refused by a message naming the
field, while the dialog stays open with the input and Pellix keeps running; mended, OK saves.
The entry is then changed in the database as another workstation would while its dialog is
open: OK offers the stored version, "Ja" loads it and OK saves it. The series dialog refuses
December 1899, a range before the entry date, the end "01.01.10000" and an end before the
start, in German, and writes nothing. An entry from 13:00 to 08:00 is asked for and saved as
the entries of both days. The picture kalender_eingabe.png goes into VARODAN_E2E_SHOTS (else the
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
import e2e_kalender_move as mv  # noqa: E402
import e2e_pellix as e2e  # noqa: E402
import xshot  # noqa: E402

PROJECT = kal.PROJECT
KEY_HOME = 0xFF50
NEW = "Neue Zeit"
EDIT = "Zeit bearbeiten"
SERIES = "Arbeitszeit über einen längeren Zeitraum"


def dialog_of(acc):
    while acc is not None and acc.getRole() != pyatspi.ROLE_DIALOG:
        acc = acc.parent
    return acc


def answer(app, text, button):
    """Waits for the message box holding text and presses its button."""
    label = e2e.wait_for("the message \"%s\"" % text, lambda: e2e.find_in_dialogs(app, text, (pyatspi.ROLE_LABEL,)))
    box = dialog_of(label)
    e2e.press(e2e.wait_for(button + " of the message", lambda: e2e.find(box, button, e2e.BUTTON)))
    e2e.wait_gone(box, "the message")


def text_of(acc):
    return acc.queryText().getText(0, -1)


def field_of(dialog, name):
    return e2e.wait_for("the field " + name, lambda: e2e.find(dialog, name, e2e.TEXT))


def press_ok(dialog):
    e2e.press(e2e.wait_for("OK of the dialog", lambda: e2e.find(dialog, "OK", e2e.BUTTON)))


def refused(app, process, dialog_name, field, text, kept):
    """OK gives the message holding text; the dialog stays open with kept in the field."""
    dialog = mv.dialog_named(app, dialog_name)
    press_ok(dialog)
    answer(app, text, "OK")
    if process.poll() is not None:
        e2e.fail("Pellix ended after the refusal \"%s\"" % text)
    dialog = e2e.wait_for("the dialog still open", lambda: mv.dialog_named(app, dialog_name))
    value = text_of(field_of(dialog, field))
    if value != kept:
        e2e.fail("the field %s holds \"%s\" after the refusal, not \"%s\"" % (field, value, kept))
    return dialog


def rows(database, sql, args=()):
    with sqlite3.connect(database) as db:
        return db.execute(sql, args).fetchall()


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_kalender_eingabe.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-eingabe-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    shots = os.environ.get("VARODAN_E2E_SHOTS", "") or os.getcwd()
    today = datetime.date.today()

    e2e.first_start(binary, env)
    database = os.path.join(config, "db", "Pellix.db")
    with sqlite3.connect(database) as db:
        db.execute("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, VORG, SortNr, Abgeschlossen, Locked) "
                   "VALUES (?, ?, '', 1, 0, 0)", (PROJECT, kal.PROJECT_NAME))
        db.execute("UPDATE Kostenstellen SET EintrDat = '2020-01-01 00:00:00' WHERE Kuerzel = 'AM'")

    process, app = e2e.start(binary, env)
    e2e.login(app)
    kal.open_calendar(app)
    before = e2e.wait_for("today's total", lambda: kal.day_total(app))

    # "Neue Zeit" of 08:00 to 12:00; "25:00" typed into "Ende"
    kal.keys(keysym=kal.KEY_DOWN, count=15, shift=True)
    kal.keys(keysym=kal.KEY_RETURN)
    dialog = e2e.wait_for("the entry dialog", lambda: mv.dialog_named(app, NEW))
    ende = field_of(dialog, "Ende")
    ende.queryComponent().grabFocus()
    e2e.wait_for("the focus in Ende", lambda: ende.getState().contains(pyatspi.STATE_FOCUSED))
    kal.keys(keysym=KEY_HOME)
    kal.keys(text="2500")
    e2e.wait_for("25:00 in Ende", lambda: text_of(field_of(mv.dialog_named(app, NEW), "Ende")) == "25:00")
    dialog = refused(app, process, NEW, "Ende", "Im Feld \"Ende\" steht keine gültige Uhrzeit: \"25:00\"", "25:00")
    e2e.type_text(field_of(dialog, "Ende"), "12:00")

    # a project number that names no project, pasted
    e2e.type_text(field_of(dialog, "Projekt"), "9999")
    dialog = refused(app, process, NEW, "Projekt", "Das Projekt \"9999\" gibt es nicht", "9999")
    e2e.type_text(field_of(dialog, "Projekt"), PROJECT)

    # a pause as long as the entry
    e2e.type_text(field_of(dialog, "Pause Dauer"), "04:00")
    dialog = refused(app, process, NEW, "Pause Dauer", "\"Pause Dauer\"", "04:00")
    e2e.type_text(field_of(dialog, "Pause Dauer"), "00:30")
    press_ok(dialog)
    e2e.wait_gone(dialog, "the entry dialog", kept=True)
    e2e.wait_for("the entry in the planner", lambda: kal.entry_of(app))
    after = e2e.wait_for("today's total to rise", lambda: kal.day_total(app) != before and kal.day_total(app))
    rise = float(after.replace(",", ".")) - float(before.replace(",", "."))
    if abs(rise - 3.5) > 1e-6:
        e2e.fail("today's total went from %s to %s" % (before, after))

    # another workstation changes the entry while its dialog is open
    x, y = mv.centre(kal.entry_of(app))
    pyatspi.Registry.generateMouseEvent(x, y, "b1d")
    dialog = e2e.wait_for("the edit dialog", lambda: mv.dialog_named(app, EDIT))
    with sqlite3.connect(database) as db:
        db.execute("UPDATE Zeiten SET BEZEICH = 'Dort geändert' WHERE PROJ_NR = ?", (PROJECT,))
    press_ok(dialog)
    answer(app, "in den Dialog geladen", "Ja")
    dialog = e2e.wait_for("the edit dialog still open", lambda: mv.dialog_named(app, EDIT))
    e2e.wait_for("the stored version in the dialog", lambda: kal.text_field(dialog, "Dort geändert"))
    press_ok(dialog)
    e2e.wait_gone(dialog, "the edit dialog", kept=True)
    if rows(database, "SELECT BEZEICH, ANZAHL FROM Zeiten") != [("Dort geändert", 3.5)]:
        e2e.fail("after the reloaded save: %s" % rows(database, "SELECT BEZEICH, ANZAHL FROM Zeiten"))

    # the series dialog refuses what cannot be written, in German, and stays open
    monday_cell = e2e.wait_for("Monday 08:00", lambda: mv.cell(app, 0, "08:00"))
    mv.planner_command(monday_cell, "a")  # "&Arbeitszeit über längeren Zeitraum"
    dialog = e2e.wait_for("the series dialog", lambda: mv.dialog_named(app, SERIES))
    e2e.type_text(field_of(dialog, "Projekt"), PROJECT)
    monday = mv.monday().strftime("%d.%m.%Y")
    for first, last, text in (("01.12.1899", "31.12.1899", "außerhalb der Tage, die das Programm führt"),
                              ("01.12.2019", "31.12.2019", "vor dem Eintritt von AM am 01.01.2020"),
                              (monday, "01.01.10000", "Im Feld \"Ende\" steht kein gültiges Datum"),
                              (monday, "01.01.2021", "liegt vor dem Beginn")):
        dialog = mv.dialog_named(app, SERIES)
        e2e.type_text(field_of(dialog, "Beginn"), first)
        e2e.type_text(field_of(dialog, "Ende"), last)
        refused(app, process, SERIES, "Ende", text, last)
    series = e2e.wait_for("the series dialog", lambda: mv.dialog_named(app, SERIES))
    e2e.press(e2e.wait_for("Abbrechen", lambda: e2e.find(series, "Abbrechen", e2e.BUTTON)))
    e2e.wait_gone(series, "the series dialog")
    if rows(database, "SELECT COUNT(*) FROM Zeiten") != [(1,)]:
        e2e.fail("the refused series wrote rows")

    # 13:00 to 08:00: asked, then counted on both days
    pos = today.weekday()
    mv.click_at(e2e.wait_for("today 13:00", lambda: mv.cell(app, pos, "13:00")))
    kal.keys(keysym=kal.KEY_RETURN)
    dialog = e2e.wait_for("the entry dialog", lambda: mv.dialog_named(app, NEW))
    e2e.type_text(field_of(dialog, "Beginn"), "13:00")
    e2e.type_text(field_of(dialog, "Ende"), "08:00")
    e2e.type_text(field_of(dialog, "Projekt"), PROJECT)
    press_ok(dialog)
    answer(app, "über Mitternacht", "Ja")
    e2e.wait_gone(dialog, "the entry dialog", kept=True)
    tomorrow = today + datetime.timedelta(days=1)
    night = rows(database, "SELECT DATUM, ANZAHL FROM Zeiten WHERE DATUM > ? ORDER BY DATUM",
                 (today.strftime("%Y-%m-%d 12:00:00"),))
    if night != [(today.strftime("%Y-%m-%d 13:00:00"), 11.0), (tomorrow.strftime("%Y-%m-%d 00:00:00"), 8.0)]:
        e2e.fail("the entry over midnight was saved as %s" % night)
    shown = 3 if pos < 6 else 2  # tomorrow lies in the shown week unless today is Sunday
    e2e.wait_for("both days' entries in the planner",
                 lambda: len([n for n in mv.entries(app) if PROJECT in n]) == shown)
    e2e.wait_for("today's total with the evening",
                 lambda: kal.day_total(app) == ("%.2f" % (float(after.replace(",", ".")) + 11)).replace(".", ","))
    time.sleep(0.5)  # only for the picture
    os.makedirs(shots, exist_ok=True)
    xshot.save_root(os.path.join(shots, "kalender_eingabe.png"))
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "second start")
    print("e2e kalender eingabe passed", flush=True)


if __name__ == "__main__":
    main()
