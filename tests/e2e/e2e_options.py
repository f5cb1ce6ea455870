"""End to end: the options dialog of the built Pellix, driven through its accessibility tree.

  /usr/bin/python3 e2e_options.py PELLIX_BINARY      (inside scripts/gui-session.sh)

First start (from the shared one, AM logs in): "Optionen ..." opens from the "Extras" menu, every
page is chosen in the page tree and a value changed on each page that has one, then OK. Second
start: the changed values are shown by the dialog and stored in the settings file; a change
followed by Cancel leaves the settings file byte for byte. The workstation's locale is C.UTF-8:
the holiday list names its days in German all the same ("Di, 06.01.").
VARODAN_E2E_SHOTS names a folder for screenshots of some pages.
"""
import datetime
import os
import re
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_pellix import (first_start, unnamed_controls, PASSWORD, TEXT, click, fail, field, find, find_in_dialogs, window,  # noqa: E402
                        close_dialog, kept, login, menu, press, shot, start, type_text, wait_exit, wait_for, wait_gone, walk)

CHECK = (pyatspi.ROLE_CHECK_BOX,)
RADIO = (pyatspi.ROLE_RADIO_BUTTON,)
ITEM = (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_LIST_ITEM)
DIALOG = (pyatspi.ROLE_DIALOG,)

# Page title in the tree, the control changed there (role, name), and the stored key.
PAGES = [
    ("Daten", None, None),
    ("Allgemein", ("text", "Firmenname"), None),
    ("Eingaben", ("check", "Vorgang"), None),
    ("Ansicht", ("check", "Überprüfung auf überlappende Zeiten"), "CalCheckOverlap=0"),
    ("Sortierung", ("radio", "Numerisch"), None),
    ("Feiertage", None, None),
    ("Tabellen", ("check", "vor dem Speichern nachfragen"), "AskBeforeSave=1"),
    ("Oberfläche", ("check", "Popup-Fenster Größe speichern"), "SavePopupSize=0"),
    ("Farben", ("check", "abwechselnde Farbe verwenden"), "UseAlternateColor=1"),
    ("Login", ("radio", "zuletzt angemeldeter Benutzer"), "AutoLogin=1"),
    ("Wartung", ("check", "Kalenderaktionen protokollieren"), "CalLog=1"),
]
FIRMA = "Büro Nord"


def dialog(app):
    return wait_for("the options dialog", lambda: window(app, "Optionen"))


def open_options(app):
    menu(app, "Extras", "Optionen ...")
    return dialog(app)


def choose_page(dlg, title):
    """Selects the page's entry in the tree and waits for its header."""
    tree = wait_for("the page tree", lambda: kept(dlg, "page tree", lambda: find(
        dlg, "Seiten", (pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE))))
    item = wait_for("the tree entry " + title, lambda: find(tree, title, ITEM, showing=False))
    press(item)  # the entry's action selects it
    wait_for("the page " + title, lambda: find(dlg, title, (pyatspi.ROLE_LABEL,)))


def control(dlg, kind, name):
    roles = {"text": TEXT, "check": CHECK, "radio": RADIO}[kind]
    return wait_for(name, lambda: find(dlg, name, roles))


def check_holiday_days(dlg):
    """The holiday list's days read "Di, 06.01.", with the weekday of the year shown."""
    year = int(wait_for("the year", lambda: find(dlg, "Jahr", (pyatspi.ROLE_SPIN_BUTTON,))).queryValue().currentValue)
    days = wait_for("the holiday days", lambda: [a.name for a in walk(dlg)
                                                 if re.fullmatch(r"\S+, \d\d\.\d\d\.", a.name or "")])
    german = ["Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"]
    for text in days:
        day, month = int(text[-6:-4]), int(text[-3:-1])
        want = "%s, %02d.%02d." % (german[datetime.date(year, month, day).weekday()], day, month)
        if text != want:
            fail("the holiday list shows %r for %r" % (text, want))


def checked(acc):
    return acc.getState().contains(pyatspi.STATE_CHECKED)


def settings_file(config):
    return os.path.join(config, "Pellix.ini")


def read_bytes(path):
    with open(path, "rb") as h:
        return h.read()


def login_last_user(app):
    """Login type "zuletzt angemeldeter Benutzer" chosen in the options, no login remembered:
    the login dialog comes without any error about a password nobody typed."""
    wrong = "Das Passwort für AM ist falsch."
    wait_for("the login, a message or the main window",
             lambda: find_in_dialogs(app, wrong, (pyatspi.ROLE_LABEL,)) or find(app, "Anmeldung", (pyatspi.ROLE_LABEL,))
             or find(app, "Benutzer: AM", (pyatspi.ROLE_LABEL,)))
    if find_in_dialogs(app, wrong, (pyatspi.ROLE_LABEL,)):
        fail("the remembered login shows a wrong-password error nobody caused")
    login(app)


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_options.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-options-")
    # an English workstation: the days stay German all the same
    env = dict(os.environ, VARODAN_CONFIG_DIR=config, LANG="C.UTF-8", LC_ALL="C.UTF-8")

    # First start: first employee, then every page of the options dialog.
    first_start(binary, env)
    process, app = start(binary, env)
    login(app)

    dlg = open_options(app)
    before = {}
    for title, ctl, _ in PAGES:
        choose_page(dlg, title)
        unnamed = unnamed_controls(dlg)
        if unnamed:
            fail("controls without a name on the page %s: %s" % (title, "; ".join(unnamed)))
        if title in ("Ansicht", "Farben", "Wartung"):
            time.sleep(0.3)  # only for the picture
            shot("options-" + title.lower() + ".png")
        if title == "Feiertage":
            check_holiday_days(dlg)
        if ctl is None:
            continue
        kind, name = ctl
        acc = control(dlg, kind, name)
        if kind == "text":
            type_text(acc, FIRMA)
        else:
            before[name] = checked(acc)
            press(acc)
            if kind == "check":
                wait_for(name + " to change", lambda: checked(acc) != before[name])
    close_dialog(dlg, "OK", "the options dialog")
    stored = open(settings_file(config), encoding="utf-8").read()
    for _, _, key in PAGES:
        if key and key not in stored:
            fail("the settings file lacks " + key)
    menu(app, "Datei", "Beenden")
    wait_exit(process, "first start")

    # Second start: the values are back; Cancel leaves the settings file as it is.
    process, app = start(binary, env)
    login_last_user(app)
    dlg = open_options(app)
    choose_page(dlg, "Allgemein")
    name = control(dlg, "text", "Firmenname")
    if name.queryText().getText(0, -1) != FIRMA:
        fail("the company name is not kept: %r" % name.queryText().getText(0, -1))
    for title, ctl, _ in PAGES:
        # The login type is checked in the file: a failed login of the last user falls back to
        # the login window for this run.
        if ctl is None or ctl[0] == "text" or title == "Login":
            continue
        choose_page(dlg, title)
        acc = control(dlg, ctl[0], ctl[1])
        want = True if ctl[0] == "radio" else not before[ctl[1]]
        if checked(acc) != want:
            fail("%s on page %s is not kept" % (ctl[1], title))
    close_dialog(dlg, "OK", "the options dialog")

    kept = read_bytes(settings_file(config))
    dlg = open_options(app)
    choose_page(dlg, "Tabellen")
    press(control(dlg, "check", "vor dem Speichern nachfragen"))
    choose_page(dlg, "Allgemein")
    type_text(control(dlg, "text", "Firmenname"), "Anders")
    close_dialog(dlg, "Abbrechen", "the options dialog")
    if read_bytes(settings_file(config)) != kept:
        fail("Cancel changed the settings file")
    menu(app, "Datei", "Beenden")
    wait_exit(process, "second start")

    # Third start with the system-account login and no employee mapped to this account: its
    # message, then the login dialog; the program does not end.
    path = settings_file(config)
    text = open(path, encoding="utf-8").read()
    changed = re.sub(r"(?m)^AutoLogin=\d+$", "AutoLogin=2", text)
    if changed == text:
        fail("the settings file holds no login type to change")
    with open(path, "w", encoding="utf-8") as h:
        h.write(changed)
    process, app = start(binary, env)
    unmapped = "ist keinem Mitarbeiter zugeordnet"
    box = wait_for("the message of the unmapped account", lambda: find_in_dialogs(app, unmapped, (pyatspi.ROLE_LABEL,)))
    message = box.parent
    while message is not None and message.getRole() != pyatspi.ROLE_DIALOG:
        message = message.parent
    close_dialog(message, "OK", "the message of the unmapped account")
    wait_for("the login dialog", lambda: find(app, "Anmeldung", (pyatspi.ROLE_LABEL,)))
    login(app)
    menu(app, "Datei", "Beenden")
    wait_exit(process, "third start")
    print("e2e options passed", flush=True)


if __name__ == "__main__":
    main()
