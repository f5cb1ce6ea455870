"""End to end: the employee window "Personal" of the built Pellix, driven through its
accessibility tree.

  /usr/bin/python3 e2e_personal.py PELLIX_BINARY      (inside scripts/gui-session.sh)

On an empty configuration folder the first employee is created and the standard holidays are put
into the new database; "Datei", "Stammdaten", "Personal" opens the window. "Einfügen" opens the new-employee wizard, which makes "BK";
Monday's hours of BK are typed as "7,5" and saved; "Sollstunden generieren" opens its dialog, whose OK
says that the target hours were generated, and the year's twelve months are there. After a
restart BK logs in without a password and finds the values again. The workstation's locale is
C.UTF-8: the hours are read and typed in German ("8,00", "7,5"), the year's sum with a thousand
point. Pictures of the window, the
wizard and the target hours dialog go into VARODAN_E2E_SHOTS (else the current folder).
"""
import datetime
import os
import re
import sqlite3
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_pellix as e2e  # noqa: E402
import xshot  # noqa: E402

YEAR = datetime.date.today().year
SPIN = (pyatspi.ROLE_SPIN_BUTTON,)
TAB = (pyatspi.ROLE_PAGE_TAB,)
DIALOG = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW, pyatspi.ROLE_FRAME)


def picture(shots, name):
    time.sleep(0.5)  # only for the picture
    os.makedirs(shots, exist_ok=True)
    xshot.save_root(os.path.join(shots, name))


def shown_text(acc):
    """An edit's text; a label named for what it shows tells its text as its description."""
    try:
        return acc.queryText().getText(0, -1)
    except NotImplementedError:
        return acc.description


def expect_text(acc, pattern, what):
    """Waits until the control shows a text matching pattern (a German number)."""
    e2e.wait_for("%s as %s (shown: %r)" % (what, pattern, shown_text(acc)),
                 lambda: re.fullmatch(pattern, shown_text(acc)) is not None)


def dialog_named(app, title):
    return e2e.find(app, title, DIALOG)


def open_personal(app):
    e2e.open_menu(app, "Datei", "Stammdaten")
    e2e.open_menu(app, "Stammdaten", "Personal")
    e2e.click(e2e.menu_bar(app), "Personal", e2e.MENU)
    e2e.close_menu(app, "Datei", "Stammdaten")
    return e2e.wait_for("the page Allgemein", lambda: e2e.find(app, "Allgemein", TAB))


def personal_window(app):
    """The window "Personal" (not the menu item of that name), kept while it is open."""
    return e2e.kept(app, "window Personal", lambda: _personal_window(app))


def _personal_window(app):
    for acc in e2e.walk(app):
        if acc.name == "Personal" and acc.getRole() not in e2e.MENU + e2e.TOOL_BUTTON \
                and acc.getState().contains(pyatspi.STATE_SHOWING):
            return acc
    return None


def window_control(app, name, roles):
    """A control of the window "Personal" (the main window has commands of the same names)."""
    return e2e.wait_for(name, lambda: personal_window(app) and e2e.find(personal_window(app), name, roles))


def shows_kuerzel(app, kuerzel):
    window = personal_window(app)
    for acc in e2e.walk(window) if window is not None else ():
        if acc.name == "Kürzel" and acc.getRole() in e2e.TEXT:
            try:
                if acc.queryText().getText(0, -1) == kuerzel:
                    return True
            except Exception:  # no text interface
                continue
    return False


def message_ok(app, text):
    """Confirms the message box holding text with its OK button."""
    label = e2e.wait_for("the message " + text, lambda: e2e.find_in_dialogs(app, text, (pyatspi.ROLE_LABEL,)))
    box = label.parent
    while box is not None and box.getRole() not in DIALOG:
        box = box.parent
    e2e.press(e2e.wait_for("OK of the message", lambda: e2e.find(box, "OK", e2e.BUTTON)))
    e2e.wait_gone(box, "the message")


def login_as(app, user, password):
    """Logs in through the login dialog; a remembered login is changed by "Benutzer wechseln"."""
    e2e.wait_for("the login or the main window", lambda: e2e.find(app, "Anmeldung", (pyatspi.ROLE_LABEL,))
                 or e2e.find_containing(app, "Benutzer: ", (pyatspi.ROLE_LABEL,)))
    if not e2e.find(app, "Anmeldung", (pyatspi.ROLE_LABEL,)):
        e2e.menu(app, "Extras", "Benutzer wechseln")
        e2e.wait_for("the login dialog", lambda: e2e.find(app, "Anmeldung", (pyatspi.ROLE_LABEL,)))
    e2e.type_text(e2e.field(app, "Benutzer"), user)
    e2e.type_text(e2e.field(app, "Passwort"), password)
    e2e.click(app, "OK")
    e2e.wait_for("the main window of " + user, lambda: e2e.find(app, "Benutzer: " + user, (pyatspi.ROLE_LABEL,)))


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_personal.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-personal-")
    # an English workstation: numbers and names stay German all the same
    env = dict(os.environ, VARODAN_CONFIG_DIR=config, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    shots = os.environ.get("VARODAN_E2E_SHOTS", "") or os.getcwd()
    database = os.path.join(config, "db", "Pellix.db")

    # First start: the first employee. The office's holidays come into the database afterwards,
    # as this program has no holidays page yet.
    e2e.first_start(binary, env)
    resources = os.environ.get("VARODAN_RESOURCE_DIR") or os.path.join(os.path.dirname(binary), "resources")
    with open(os.path.join(resources, "holidays-std.txt"), encoding="utf-8") as f:
        holidays = f.read()
    with sqlite3.connect(database) as db:
        if db.execute("UPDATE IniData SET Holidays = ?", (holidays,)).rowcount == 0:
            db.execute("INSERT INTO IniData (Holidays) VALUES (?)", (holidays,))

    # Second start: the window, BK by the wizard, Monday and the year.
    process, app = e2e.start(binary, env)
    e2e.login(app)
    open_personal(app)
    picture(shots, "personal.png")
    e2e.press(window_control(app, "Einfügen", e2e.TOOL_BUTTON))
    wizard = e2e.wait_for("the wizard", lambda: dialog_named(app, "Assistent: Neuer Mitarbeiter / neue Mitarbeiterin"))
    for name, value in (("Nr.", "020"), ("Name", "Bea Klein"), ("Kürzel", "BK"), ("Region", "D-BY"),
                        ("Eintrittsdatum", "01.01.%d" % YEAR)):
        e2e.type_text(e2e.field(wizard, name), value)
    picture(shots, "personal_wizard.png")
    e2e.click(wizard, "Weiter")
    e2e.wait_for("the working-hours page", lambda: e2e.find(wizard, "Standard 40 Std.", e2e.BUTTON))
    expect_text(e2e.control(wizard, "Montag", SPIN), r"8,00", "the wizard's Monday")
    e2e.close_dialog(wizard, "Weiter", "the wizard")
    e2e.wait_for("BK in the window", lambda: shows_kuerzel(app, "BK"))

    e2e.press(window_control(app, "Arbeitszeit", TAB))
    monday = window_control(app, "Montag", SPIN)
    expect_text(monday, r"8,00", "Monday")
    e2e.type_text(monday, "7,5")
    e2e.press(window_control(app, "Speichern", e2e.TOOL_BUTTON))
    e2e.wait_for("Monday saved as 7.5", lambda: sqlite3.connect(database).execute(
        "SELECT COUNT(*) FROM WochenStd WHERE NR = '020' AND Std1 = 7.5").fetchone()[0] == 1)

    e2e.press(window_control(app, "Sollstunden generieren", e2e.BUTTON))
    e2e.wait_for("the target hours dialog", lambda: e2e.find(app, "Jahresurlaub generieren", (pyatspi.ROLE_CHECK_BOX,)))
    picture(shots, "personal_sollstunden.png")
    e2e.click(dialog_named(app, "Sollstunden generieren"), "OK")
    message_ok(app, "Sollstunden wurden generiert")
    with sqlite3.connect(database) as db:
        months = db.execute("SELECT COUNT(*) FROM Soll_Ist WHERE NR = '020' AND Monat > ? AND Monat <= ? "
                            "AND SollStunden > 0",
                            ("%d00" % YEAR, "%d12" % YEAR)).fetchone()[0]
    if months != 12:
        e2e.fail("%d months of %d generated" % (months, YEAR))
    expect_text(window_control(app, "Mär", SPIN), r"\d{2,3},\d\d", "March's target hours")
    # the sum itself, not its caption "Summe"
    total = e2e.wait_for("the sum of the target hours", lambda: next(
        (acc for acc in e2e.walk(personal_window(app)) if acc.name == "Summe" and acc.description), None))
    expect_text(total, r"1\.\d{3},\d\d", "the year's target hours")
    picture(shots, "personal_arbeitszeit.png")
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "second start")

    # Third start: BK without a password; the window shows the saved values again.
    process, app = e2e.start(binary, env)
    login_as(app, "BK", "")
    open_personal(app)
    with sqlite3.connect(database) as db:
        row = db.execute("SELECT NR, BEZEICH, Region FROM Kostenstellen WHERE Kuerzel = 'BK'").fetchone()
        monday_hours = db.execute("SELECT Std1 FROM WochenStd WHERE NR = '020'").fetchone()[0]
    if row != ("020", "Bea Klein", "D-BY") or monday_hours != 7.5:
        e2e.fail("BK is stored as %r with Monday %r" % (row, monday_hours))
    e2e.press(window_control(app, "Letzter", e2e.TOOL_BUTTON))
    e2e.wait_for("BK in the window", lambda: shows_kuerzel(app, "BK"))
    e2e.press(window_control(app, "Arbeitszeit", TAB))
    monday = window_control(app, "Montag", SPIN)
    e2e.wait_for("Monday's 7.5 hours", lambda: abs(monday.queryValue().currentValue - 7.5) < 1e-6)
    expect_text(monday, r"7,50", "Monday")
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "third start")
    print("e2e personal passed", flush=True)


if __name__ == "__main__":
    main()
