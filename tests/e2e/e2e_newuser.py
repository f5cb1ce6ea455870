"""End to end: what a new user meets first, through the accessibility tree of the built Pellix.

  /usr/bin/python3 e2e_newuser.py PELLIX_BINARY      (inside scripts/gui-session.sh)

With no window open, the commands on the active (or every open) window are disabled. Letters in
a numeric and a time field of the options are refused with a message, the dialog stays open and
the stored value is kept. The popup pickers (the database list, the clock face) are found with
their items under the button that opened them. Cancelling "Benutzer wechseln" (Abbrechen, and
Escape) keeps the user logged in. The views box's field has a name; a font button says which
missing font it stands in for. Two Pellix on one database each change one office option and
both changes are stored.
VARODAN_E2E_SHOTS names a folder for screenshots of the options dialog and the about box.
"""
import os
import sqlite3
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_pellix import (create_first_employee, BUTTON, MENU, PASSWORD, TEXT, click, fail, field, find,  # noqa: E402
                        close_dialog, find_in_dialogs, find_menu_bar, login_dialog, menu, press, shot, start, type_text, wait_exit, wait_for,
                        wait_gone, walk, window)
from e2e_options import choose_page, control, dialog, open_options, settings_file  # noqa: E402

LIST_ITEM = (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL)
WINDOW = (pyatspi.ROLE_WINDOW, pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG)
ESCAPE = 0xff1b  # X keysym

# (menu path, item) of the commands on the active or every open window.
WINDOW_COMMANDS = [
    (["Datei", "Projekte"], "Speichern"), (["Datei", "Projekte"], "Löschen"),
    (["Datei", "Arbeitszeiten"], "Speichern"), (["Datei", "Arbeitszeiten"], "Löschen"),
    (["Bearbeiten"], "Ausschneiden"), (["Bearbeiten"], "Kopieren"), (["Bearbeiten"], "Einfügen"),
    (["Bearbeiten"], "Alles markieren"), (["Bearbeiten"], "Suchen"),
    (["Auswertungen"], "aktives Fenster drucken ..."),
    (["Ansicht"], "aktuelles Fenster zurücksetzen"), (["Ansicht"], "alle Fenster schließen"),
    (["Extras", "Export"], "aktive Tabelle"),
]


def child_named(acc, name, roles):
    """The direct child of acc with that name and role (menus hold items of the same name)."""
    for i in range(acc.childCount):
        c = acc.getChildAtIndex(i)
        if c is not None and c.name == name and c.getRole() in roles:
            return c
    return None


def menu_item(app, path, item):
    """The item under the menu path, found without opening the menus."""
    bar = wait_for("the menu bar", lambda: find_menu_bar(app))
    node = child_named(bar, path[0], MENU)
    for step in path[1:] + [item]:
        # The menu item holds its menu, the menu its items.
        found = None
        for a in walk(node) if node is not None else ():
            if a is not node and a.name == step and a.getRole() in MENU:
                found = a
                break
        node = found
    if node is None:
        fail("no menu item " + " > ".join(path + [item]))
    return node


def escape():
    pyatspi.Registry.generateKeyboardEvent(ESCAPE, None, pyatspi.KEY_SYM)


def refused(app, dlg, name, text, message):
    """Types text into the field, presses OK: the message comes, the dialog stays open."""
    type_text(control(dlg, "text", name), text)
    click(dlg, "OK")
    box = wait_for("the refusal of " + repr(text), lambda: find_in_dialogs(app, message, (pyatspi.ROLE_LABEL,)))
    owner = box.parent
    while owner is not None and owner.getRole() != pyatspi.ROLE_DIALOG:
        owner = owner.parent
    press(wait_for("OK of the message", lambda: find(owner, "OK", BUTTON)))
    wait_gone(owner, "the message")
    if not window(app, "Optionen"):
        fail("the options dialog closed after refusing " + repr(text))


def open_picker(dlg, button_name, picker_name):
    """Opens the picker by its button and returns it, found as the button's child."""
    button = wait_for("the picker button " + button_name, lambda: find(dlg, button_name, BUTTON))
    press(button)
    picker = wait_for("the picker " + picker_name + " under its button",
                      lambda: child_named(button, picker_name, WINDOW))
    return picker


def office_option(app, page, name, value):
    dlg = open_options(app)
    choose_page(dlg, page)
    type_text(control(dlg, "text", name), value)
    close_dialog(dlg, "OK", "the options dialog")


def stored_office_options(config):
    with sqlite3.connect(os.path.join(config, "db", "Pellix.db")) as db:
        row = db.execute("SELECT Data FROM IniData ORDER BY ID LIMIT 1").fetchone()
    return row[0] if row else ""


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_newuser.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-newuser-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)

    process, app = start(binary, env)
    create_first_employee(app)

    wait_for("the views box's text field", lambda: find(app, "Ansicht wählen", TEXT))

    # No window is open: the commands on a window are disabled.
    for path, item in WINDOW_COMMANDS:
        acc = menu_item(app, path, item)
        if acc.getState().contains(pyatspi.STATE_ENABLED):
            fail("%s is enabled with no window open" % " > ".join(path + [item]))

    # A numeric and a time field refuse letters; the stored values stay.
    dlg = open_options(app)
    choose_page(dlg, "Daten")
    time.sleep(0.3)  # only for the picture
    shot("newuser-options-daten.png")
    picker = open_picker(dlg, "Suchen", "Auswahl Wert")
    items = wait_for("the database list", lambda: [a.name for a in walk(picker) if a.getRole() in LIST_ITEM])
    if "Pellix" not in items:
        fail("the database picker does not offer Pellix: %r" % items)
    escape()
    wait_for("the database picker to close", lambda: not child_named(find(dlg, "Suchen", BUTTON), "Auswahl Wert", WINDOW))
    choose_page(dlg, "Ansicht")
    pause = control(dlg, "text", "Pausen Mo").queryText().getText(0, -1)
    clock = open_picker(dlg, "Beginn wählen", "Uhrzeit wählen")
    for part in ("Stunde wählen", "OK"):
        wait_for("the clock face's " + part, lambda: find(clock, part, None))
    escape()
    wait_for("the clock face to close",
             lambda: not child_named(find(dlg, "Beginn wählen", BUTTON), "Uhrzeit wählen", WINDOW))
    stored = open(settings_file(config), "rb").read()
    refused(app, dlg, "Pausen Mo", "abc", "\"abc\" ist keine gültige Zahl.")
    type_text(control(dlg, "text", "Pausen Mo"), pause)
    refused(app, dlg, "Dauer", "zz", "\"zz\" ist keine gültige Dauer")
    time.sleep(0.3)  # only for the picture
    shot("newuser-options-ansicht.png")
    close_dialog(dlg, "Abbrechen", "the options dialog")
    if open(settings_file(config), "rb").read() != stored:
        fail("a refused value changed the settings file")
    dlg = open_options(app)
    choose_page(dlg, "Ansicht")
    if control(dlg, "text", "Pausen Mo").queryText().getText(0, -1) != pause:
        fail("the pause of Monday is not kept")
    choose_page(dlg, "Tabellen")
    # The stored font this system lacks: the button shows what stands in for it.
    wait_for("the font button", lambda: any(a.getRole() in BUTTON and "Tahoma fehlt" in (a.description or "")
                                            for a in walk(dlg)))
    time.sleep(0.3)  # only for the picture
    shot("newuser-options-tabellen.png")
    close_dialog(dlg, "Abbrechen", "the options dialog")

    # Cancelling a user switch keeps the user, by Abbrechen and by Escape.
    for how in ("Abbrechen", "Escape"):
        menu(app, "Extras", "Benutzer wechseln")
        switch = wait_for("the login dialog", lambda: login_dialog(app))
        if how == "Abbrechen":
            click(switch, "Abbrechen")
        else:
            escape()
        wait_gone(switch, "the login dialog")
        time.sleep(1.0)  # an ending program would be gone by now
        if process.poll() is not None:
            fail("cancelling the user switch (%s) ended Pellix" % how)
        wait_for("the user after " + how, lambda: find(app, "Benutzer: AM", (pyatspi.ROLE_LABEL,)))

    menu(app, "Hilfe", "Info")
    about = wait_for("the about box", lambda: window(app, "Info"))
    wait_for("the version", lambda: find(about, "2023.02", (pyatspi.ROLE_LABEL,)))
    time.sleep(0.3)  # only for the picture
    shot("newuser-about.png")
    press(wait_for("OK of the about box", lambda: find(about, "OK", BUTTON)))
    wait_gone(about, "the about box")

    # A second Pellix on the same database: each changes one office option.
    second, app2 = start(binary, env)
    wait_for("the second login dialog", lambda: find(app2, "Anmeldung", (pyatspi.ROLE_LABEL,)))
    type_text(field(app2, "Benutzer"), "AM")  # the first Pellix stores its user when it ends
    type_text(field(app2, "Passwort"), PASSWORD)
    click(app2, "OK")
    wait_for("the second main window", lambda: find(app2, "Benutzer: AM", (pyatspi.ROLE_LABEL,)))
    office_option(app, "Allgemein", "Firmenname", "Büro Nord")
    office_option(app2, "Allgemein", "Währung", "CHF")
    text = stored_office_options(config)
    for want in ("Name=Büro Nord", "Waehrung=CHF"):
        if want not in text:
            fail("the office options lost %s: %r" % (want, text))
    menu(app2, "Datei", "Beenden")
    wait_exit(second, "second Pellix")
    menu(app, "Datei", "Beenden")
    wait_exit(process, "first Pellix")
    print("e2e new user passed", flush=True)


if __name__ == "__main__":
    try:
        main()
    except SystemExit:
        shot("newuser-failed.png")  # the screen at the failure, when pictures are asked for
        raise
