"""End to end: the built Pellix binary, driven through its accessibility tree as a user (or a
screen reader) would, on an empty configuration folder.

  /usr/bin/python3 e2e_pellix.py PELLIX_BINARY      (inside scripts/gui-session.sh)

First start: the first employee is created through the new-employee wizard. Second start: a
wrong, then the right password; every top-level menu opens with its items, waiting tool buttons
say what they wait for, a tool bar and the task panel are hidden, large symbols chosen and a
view saved. Third start: all of that is back, and the about box opens and closes. No file of
the configuration folder holds the password in clear.
VARODAN_E2E_SHOTS names a folder for screenshots of the login dialog, the wizard's pages and the
main window.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xshot  # noqa: E402
from a11y_tree import (dialog_holding, exists, find, find_containing, find_in_dialogs, find_role, walk,  # noqa: E402,F401
                       window)

TIMEOUT = 30.0
START_TIMEOUT = 180.0
PASSWORD = "Sommer-2024"
SHOTS = os.environ.get("VARODAN_E2E_SHOTS", "")
# With VARODAN_E2E_TRACE set, each wait is logged with the time it took and the script's time.
TRACE = bool(os.environ.get("VARODAN_E2E_TRACE"))
_BEGAN = time.monotonic()


def trace(what, began, tries=1):
    if TRACE:
        now = time.monotonic()
        print("[%7.2f] %6.2f s %3d  %s" % (now - _BEGAN, now - began, tries, what), file=sys.stderr, flush=True)


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe until it gives a value; fails after timeout seconds."""
    began = time.monotonic()
    end = began + timeout
    tries = 0
    while time.monotonic() < end:
        tries += 1
        try:
            found = probe()
        except Exception:  # the tree changes while it is read
            found = None
        if found:
            trace(what, began, tries)
            return found
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def poll(probe, timeout):
    """Like wait_for, but gives None instead of failing."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:
            found = None
        if found:
            return found
        time.sleep(0.1)
    return None


# A context menu of a few commands is at least this high; a tool tip is lower.
MENU_HEIGHT = 50


def menus_shown():
    return len([p for p in xshot.popups() if p[3] >= MENU_HEIGHT])


def click_popup(x, y, button, what):
    """A click at x, y (button "b1c" or "b3c"); waits until the menu or list it opens is shown.
    Qt's bridge does not list such popups on this display, so the X server is asked for them."""
    before = menus_shown()
    pyatspi.Registry.generateMouseEvent(x, y, button)
    wait_for(what, lambda: menus_shown() > before)


def context_menu(x, y, what):
    click_popup(x, y, "b3c", what)


def escape_key():
    pyatspi.Registry.generateKeyboardEvent(0xFF1B, None, pyatspi.KEY_SYM)


def app_of(process):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == process.pid:
                return app
        except Exception:
            continue
    return None


# Controls a user operates: each needs a name a screen reader can say.
OPERATED = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
            pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX,
            pyatspi.ROLE_SPIN_BUTTON)


def held_values(combo):
    """What a combo box holds: the text of its edit field and the entries of its list."""
    values = set()
    for acc in walk(combo)[1:]:
        try:
            role = acc.getRole()
            if role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                values.add(acc.queryText().getText(0, -1).strip())
            elif role in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_MENU_ITEM):
                values.add((acc.name or "").strip())
        except Exception:  # the tree changes while it is read
            continue
    values.discard("")
    return values


def unnamed_controls(root, showing=True):
    """The controls a user operates that carry no name, or (a combo box) only the value it holds,
    as "role in parent" texts. showing: only those on the screen now; otherwise also those a
    narrower window shows (the tool bars' overflow button)."""
    found = []
    for acc in walk(root):
        try:
            if acc.getRole() not in OPERATED:
                continue
            if showing and not acc.getState().contains(pyatspi.STATE_SHOWING):
                continue
            parent = acc.parent
            where = "%s \"%s\"" % (parent.getRoleName(), parent.name) if parent is not None else "-"
            name = (acc.name or "").strip()
            if name:
                if acc.getRole() == pyatspi.ROLE_COMBO_BOX and name in held_values(acc):
                    found.append("combo box named by its value \"%s\" in %s" % (name, where))
                continue
            # the text field inside a named spin box speaks with its owner's name
            if parent is not None and parent.getRole() == pyatspi.ROLE_SPIN_BUTTON and (parent.name or "").strip():
                continue
            found.append("%s in %s" % (acc.getRoleName(), where))
        except Exception:  # the tree changes while it is read
            continue
    return found


def tool_bars_unnamed(app):
    """unnamed_controls of every tool bar, also of the controls its window's width hides."""
    found = []
    for bar in walk(app):
        try:
            if bar.getRole() == pyatspi.ROLE_TOOL_BAR:
                found += ["%s (tool bar \"%s\")" % (text, bar.name) for text in unnamed_controls(bar, showing=False)]
        except Exception:
            continue
    return found


BUTTON = (pyatspi.ROLE_PUSH_BUTTON,)
TEXT = (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY)
MENU = (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU, pyatspi.ROLE_CHECK_MENU_ITEM)
TOOL_BUTTON = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON)
TREE = (pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST)
RETURN = 0xFF0D  # X keysym
VIEW = "Büro"

# Top-level menus with items this program shows in each.
MENUS = [
    ("Datei", ["Projekte", "Teilleistungen", "Arbeitszeiten", "Stammdaten", "Beenden"]),
    ("Bearbeiten", ["Filter definieren", "Filter setzen", "Ausschneiden", "Kopieren", "Einfügen",
                    "Alles markieren", "Suchen"]),
    ("Auswertungen", ["Berichte ...", "Übersicht Stunden", "aktives Fenster drucken ..."]),
    ("Ansicht", ["Kalenderansicht", "Aufgabenleiste", "Ansichten-Manager ...", "Symbolleisten",
                 "alle Fenster zurücksetzen", "aktuelles Fenster zurücksetzen", "alle Fenster schließen"]),
    ("Extras", ["Optionen ...", "Synchronisieren ...", "Export", "Benutzer wechseln"]),
    ("Hilfe", ["Inhalt", "Fernwartung (Teamviewer)", "Fernwartung (AnyDesk)", "Homepage anzeigen", "Info"]),
]
# Tool buttons whose windows come with later features, and what they wait for.
WAITING = []


def press(acc):
    """Triggers the control's default action. An action that ends the program or opens a modal
    loop may answer late or never (on a loaded machine past the bus's reply timeout); the caller's
    next wait checks what the action did, so a missing reply is no failure."""
    try:
        acc.queryAction().doAction(0)
    except GLib.GError as error:
        if "Did not receive a reply" not in str(error):
            raise


def type_text(acc, text):
    acc.queryEditableText().setTextContents(text)


def control(root, name, roles=None):
    """A control that must be there, awaited: read once right after its window showed, a busy
    program may not have answered for it yet."""
    return wait_for(name, lambda: find(root, name, roles))


def field(app, name):
    return wait_for("field " + name, lambda: find(app, name, TEXT))


def click(app, name, roles=BUTTON):
    press(wait_for(name, lambda: find(app, name, roles)))


def wait_gone(dialog, what, kept=False):
    """Waits until a closed dialog has gone from the accessibility tree: the program frees a
    dialog when its modal run has returned, and a command that comes while the run still goes on
    (its window already hidden) does nothing. A person's next step comes after the dialog went.
    A dialog the program keeps for the next time (kept) only hides: the caller's next wait is for
    what the run does once it has returned."""
    if kept:
        wait_for(what + " to hide", lambda: not exists(dialog) or not dialog.getState().contains(pyatspi.STATE_SHOWING))
    else:
        wait_for(what + " to go", lambda: not exists(dialog))


def top_window(acc):
    """The top-level window (dialog, message box) that holds acc."""
    while acc is not None and acc.parent is not None and acc.parent.getRole() != pyatspi.ROLE_APPLICATION:
        acc = acc.parent
    return acc


def close_dialog(dialog, button, what):
    """Clicks the dialog's button that closes it and waits until it has gone (wait_gone)."""
    click(dialog, button)
    wait_gone(dialog, what)


_kept = []  # (program, what, object)


def kept(app, what, lookup):
    """A control that stays while the program runs (the menu bar, the planner), found by lookup
    once and again only after the program dropped it: found anew on every step, it cost a read of
    the whole main window each time."""
    for i, (owner, name, acc) in enumerate(_kept):
        if owner is app and name == what:
            if exists(acc):
                return acc
            del _kept[i]
            break
    acc = lookup()
    if acc is not None:
        _kept.append((app, what, acc))
    return acc


def find_menu_bar(app):
    return kept(app, "menu bar", lambda: find_role(app, (pyatspi.ROLE_MENU_BAR,)))


def menu_bar(app):
    """The main window's menu bar, where the menus and their items are searched (the program
    itself where it has none)."""
    return find_menu_bar(app) or app


def open_menu(app, top, item):
    """Opens a menu by its item above; a menu bar that still holds the menu closed last may need
    a second press."""
    for _ in range(3):
        click(menu_bar(app), top, MENU)
        end = time.monotonic() + 10.0  # a busy machine; pressed again too soon, the menu closes
        while time.monotonic() < end:
            try:
                if find(menu_bar(app), item, MENU):
                    return
            except Exception:
                pass
            time.sleep(0.1)
    fail("the menu %s does not open" % top)


def close_menu(app, top, item):
    """A click through the accessibility tree leaves the menu open; the menu bar closes it."""
    try:
        if find(menu_bar(app), item, MENU):
            click(menu_bar(app), top, MENU)
    except Exception:  # the program ended or the tree changed
        pass


def menu(app, top, item):
    open_menu(app, top, item)
    click(menu_bar(app), item, MENU)
    if item != "Beenden":
        close_menu(app, top, item)


def symbol_menu(app, item):
    open_menu(app, "Ansicht", "Symbolleisten")
    open_menu(app, "Symbolleisten", item)
    click(menu_bar(app), item, MENU)
    close_menu(app, "Ansicht", "Symbolleisten")


def login_dialog(app):
    return dialog_holding(app, "Anmeldung", (pyatspi.ROLE_LABEL,))


def login(app):
    """Logs in as AM on a later start (the dialog, or the stored login)."""
    wait_for("the login or the main window", lambda: login_dialog(app)
             or find(app, "Benutzer: AM", (pyatspi.ROLE_LABEL,)))
    dialog = login_dialog(app)
    if dialog is not None:
        type_text(field(dialog, "Passwort"), PASSWORD)
        close_dialog(dialog, "OK", "the login dialog")
    wait_for("the logged-in main window", lambda: find(app, "Benutzer: AM", (pyatspi.ROLE_LABEL,)))


def create_first_employee(app):
    """Fills the first-employee dialog of a first start with AM and waits for the main window."""
    wait_for("the first-employee dialog", lambda: find(app, "Ersten Mitarbeiter anlegen", (pyatspi.ROLE_LABEL,)))
    type_text(field(app, "Kürzel"), "AM")
    type_text(field(app, "Name"), "Anna Muster")
    type_text(field(app, "Passwort"), PASSWORD)
    type_text(field(app, "Wiederholung"), PASSWORD)
    click(app, "OK")
    finish_first_wizard(app)
    wait_for("the logged-in main window", lambda: find(app, "Benutzer: AM", (pyatspi.ROLE_LABEL,)))


# A configuration folder holds its own path (the database's) in these files.
FOLDER_FILES = ("Databases.ini", "Pellix.ini", "registry.ini")
FIRST_START_MADE = "first-start-made"


def first_start(binary, env):
    """Starts Pellix on a new database, creates the first employee AM and quits again. Where
    VARODAN_E2E_FIRST_START names the folder of such a start that e2e_first_start.py made once
    for all scripts, a copy of it takes its place."""
    made = os.environ.get("VARODAN_E2E_FIRST_START", "")
    if made and os.path.exists(os.path.join(made, FIRST_START_MADE)):
        copy_first_start(made, env["VARODAN_CONFIG_DIR"])
    else:
        make_first_start(binary, env)


def copy_first_start(source, target):
    shutil.copytree(source, target, dirs_exist_ok=True,
                    ignore=lambda folder, names: [FIRST_START_MADE] if folder == source else [])
    for name in FOLDER_FILES:
        path = os.path.join(target, name)
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                text = f.read()
            with open(path, "w", encoding="utf-8") as f:
                f.write(text.replace(source, target))


def make_first_start(binary, env):
    process, app = start(binary, env)
    create_first_employee(app)
    menu(app, "Datei", "Beenden")
    wait_exit(process, "first start")


def finish_first_wizard(app):
    """The new-employee wizard that OK opens: a region from its picker (a key typed into the
    field opens it, the next keys find the region), an early entry date, then "Weiter" to the
    end."""
    wait_for("the new-employee wizard", lambda: find(app, "Allgemeine Angaben", (pyatspi.ROLE_LABEL,)))
    for _ in range(5):
        try:
            # found again each time: the tree may still be settling and drop the object
            region = field(app, "Region")
            region.queryComponent().grabFocus()
        except Exception:
            time.sleep(0.3)
            continue
        pyatspi.Registry.generateKeyboardEvent(0, "D", pyatspi.KEY_STRING)
        if poll(lambda: find(app, "Region", TREE), 10.0):
            # the picker's search restarts after two seconds without a key: on a loaded machine
            # the picker may come later than that, so the whole name is typed after a pause
            time.sleep(2.2)
            pyatspi.Registry.generateKeyboardEvent(0, "D-BY", pyatspi.KEY_STRING)
            pyatspi.Registry.generateKeyboardEvent(RETURN, None, pyatspi.KEY_SYM)
        if poll(lambda: region.queryText().getText(0, -1) == "D-BY", 10.0):
            break
        if poll(lambda: find(app, "Region", TREE), 0.5):
            escape_key()  # the picker still open (Escape on the wizard would cancel it)
    else:
        fail("no region chosen in the new-employee wizard")
    poll(lambda: not find(app, "Region", TREE), 2.0)
    # entered long ago: the scripts also work on days before today
    type_text(field(app, "Eintrittsdatum"), "01.01.2020")
    shot("neuma-general.png")
    click(app, "Weiter")
    wait_for("the working-hours page", lambda: find(app, "Arbeitszeit", (pyatspi.ROLE_LABEL,)))
    shot("neuma-hours.png")
    click(app, "Weiter")


def start(binary, env):
    process = subprocess.Popen([binary], env=env)

    def shown():
        if process.poll() is not None:
            fail("Pellix ended with code %d before it showed on the accessibility bus" % process.returncode)
        return app_of(process)

    # a sanitizer build starting beside a full test run can take minutes to show; a program that
    # ends fails at once above
    app = wait_for("Pellix on the accessibility bus", shown, timeout=START_TIMEOUT)
    return process, app


def wait_exit(process, what):
    try:
        code = process.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        process.kill()
        fail(what + ": Pellix did not end")
    if code != 0:
        fail("%s: Pellix ended with code %d" % (what, code))


def shot(name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        xshot.save_root(os.path.join(SHOTS, name))


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_pellix.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)

    # First start: the database is created and asks for its first employee.
    process, app = start(binary, env)
    wait_for("the first-employee dialog", lambda: find(app, "Ersten Mitarbeiter anlegen", (pyatspi.ROLE_LABEL,)))
    type_text(field(app, "Kürzel"), "AM")
    type_text(field(app, "Name"), "Anna Muster")
    type_text(field(app, "Passwort"), PASSWORD)
    type_text(field(app, "Wiederholung"), PASSWORD)
    wait_for("the check box", lambda: find(app, "dieses Fenster immer zeigen", (pyatspi.ROLE_CHECK_BOX,)))
    shot("pellix-first-employee.png")
    click(app, "OK")
    finish_first_wizard(app)
    wait_for("the logged-in main window", lambda: find(app, "Benutzer: AM", (pyatspi.ROLE_LABEL,)))
    wait_for("the unsent-times panel", lambda: find(app, "alle Zeiten gesendet", (pyatspi.ROLE_LABEL,)))
    shot("pellix-main.png")
    menu(app, "Datei", "Beenden")
    wait_exit(process, "first start")
    if not os.path.exists(os.path.join(config, "db", "Pellix.db")):
        fail("the first start created no database")

    # Second start: the login dialog with the last user; a wrong password first.
    process, app = start(binary, env)
    wait_for("the login dialog", lambda: find(app, "Anmeldung", (pyatspi.ROLE_LABEL,)))
    user = field(app, "Benutzer")
    if user.queryText().getText(0, -1) != "AM":
        fail("the login dialog does not offer the last user")
    # Each refusal waits longer (the fourth one two seconds) on a timer: meanwhile OK is
    # disabled and the window answers at once.
    for attempt in range(4):
        password = field(app, "Passwort")
        type_text(password, "Winter")
        if attempt == 0:
            shot("pellix-login.png")
        ok = wait_for("OK of the login", lambda: find(app, "OK", BUTTON))
        press(ok)
        if attempt == 3:
            wait_for("OK disabled while the refusal waits",
                     lambda: not ok.getState().contains(pyatspi.STATE_SENSITIVE), timeout=5)
            began = time.monotonic()
            password.queryText().getText(0, -1)
            if time.monotonic() - began > 1.0:
                fail("the login window does not answer while a refused login waits")
        box = wait_for("the wrong-password message",
                       lambda: find_in_dialogs(app, "Das Passwort für AM ist falsch.", (pyatspi.ROLE_LABEL,)))
        dialog = box.parent
        while dialog is not None and dialog.getRole() != pyatspi.ROLE_DIALOG:
            dialog = dialog.parent
        press(wait_for("OK of the message", lambda: find(dialog, "OK", BUTTON)))
        wait_gone(dialog, "the message")
        wait_for("OK enabled again", lambda: ok.getState().contains(pyatspi.STATE_SENSITIVE))
    type_text(field(app, "Passwort"), PASSWORD)
    click(app, "OK")
    wait_for("the logged-in main window", lambda: find(app, "Benutzer: AM", (pyatspi.ROLE_LABEL,)))
    unnamed = unnamed_controls(app) + tool_bars_unnamed(app)
    if unnamed:
        fail("controls without a name in the main window: " + "; ".join(unnamed))

    # Each top-level menu opens with Pellix's items, and closes again.
    for top, items in MENUS:
        open_menu(app, top, items[0])
        for item in items:
            wait_for(top + " > " + item, lambda: find(menu_bar(app), item, MENU))
        if top == "Ansicht":
            shot("pellix-menu.png")
        click(menu_bar(app), top, MENU)
        wait_for(top + " to close", lambda: not find(app, items[0], MENU))

    # Commands whose window comes later are disabled and say what they wait for.
    for name, waits in WAITING:
        button = wait_for("the tool button " + name, lambda: find(app, name, TOOL_BUTTON))
        if button.getState().contains(pyatspi.STATE_ENABLED):
            fail(name + " is enabled although its window is not there")
        if "Noch nicht verfügbar: " + waits not in (button.description or ""):
            fail("%s does not say what it waits for: %r" % (name, button.description))

    # A tool bar, the task panel and small symbols are changed, a view is saved.
    wait_for("the filter bar", lambda: find(app, "Filter", (pyatspi.ROLE_TOOL_BAR,)))
    wait_for("the task panel", lambda: find(app, "Aufgaben", None))
    symbol_menu(app, "Filter")
    wait_for("the filter bar to hide", lambda: not find(app, "Filter", (pyatspi.ROLE_TOOL_BAR,)))
    symbol_menu(app, "große Symbole")
    menu(app, "Ansicht", "Aufgabenleiste")
    wait_for("the task panel to hide", lambda: not find(app, "Aufgaben", None))
    menu(app, "Ansicht", "Ansichten-Manager ...")
    views = wait_for("the views manager", lambda: dialog_holding(app, "Speichern unter", TEXT))
    type_text(field(views, "Speichern unter"), VIEW)
    close_dialog(views, "Speichern", "the views manager")
    menu(app, "Datei", "Beenden")
    wait_exit(process, "second start")

    # Third start: the changed layout and the view are back; the about box opens and closes.
    process, app = start(binary, env)
    login(app)
    if find(app, "Filter", (pyatspi.ROLE_TOOL_BAR,)):
        fail("the hidden filter bar is back")
    if find(app, "Aufgaben", None):
        fail("the hidden task panel is back")
    wait_for("the standard bar", lambda: find(app, "Standard", (pyatspi.ROLE_TOOL_BAR,)))
    shot("pellix-large-symbols.png")
    open_menu(app, "Ansicht", "Symbolleisten")
    open_menu(app, "Symbolleisten", "große Symbole")
    large = wait_for("große Symbole", lambda: find(menu_bar(app), "große Symbole", MENU))
    filt = wait_for("the filter toggle", lambda: find(menu_bar(app), "Filter", MENU))
    if not large.getState().contains(pyatspi.STATE_CHECKED):
        fail("large symbols are not kept")
    if filt.getState().contains(pyatspi.STATE_CHECKED):
        fail("the filter bar is checked although hidden")
    click(menu_bar(app), "Ansicht", MENU)
    wait_for("the view menu to close", lambda: not find(app, "große Symbole", MENU))
    combo = wait_for("the views box", lambda: find(app, "Ansicht wählen", (pyatspi.ROLE_COMBO_BOX,)))
    if not any(a.name == VIEW for a in walk(combo)):
        fail("the saved view is not in the views box")
    menu(app, "Hilfe", "Info")
    about = wait_for("the about box", lambda: window(app, "Info"))
    wait_for("the version", lambda: find(about, "2023.02", (pyatspi.ROLE_LABEL,)))
    shot("pellix-about.png")
    press(wait_for("OK of the about box", lambda: find(about, "OK", BUTTON)))
    wait_gone(about, "the about box")
    # Back to the defaults, so a user starting here sees the usual window.
    symbol_menu(app, "Filter")
    symbol_menu(app, "große Symbole")
    menu(app, "Ansicht", "Aufgabenleiste")
    wait_for("the task panel", lambda: find(app, "Aufgaben", None))
    wait_for("the menu to close", lambda: not find(app, "Kalenderansicht", MENU))
    time.sleep(0.5)  # only for the picture: the closed menu is repainted
    shot("pellix-main-commands.png")
    menu(app, "Datei", "Beenden")
    wait_exit(process, "third start")
    if not os.path.exists(os.path.join(config, "Pellix", VIEW + ".view")):
        fail("the view file is missing")

    # No file of the configuration folder holds the password in clear.
    for folder, _, files in os.walk(config):
        for f in files:
            with open(os.path.join(folder, f), "rb") as h:
                if PASSWORD.encode() in h.read():
                    fail("clear password in " + f)
    settings = open(os.path.join(config, "Pellix.ini"), encoding="utf-8", errors="replace").read()
    if "UserName=AM" not in settings:
        fail("the settings file does not remember the user")
    print("e2e passed", flush=True)


if __name__ == "__main__":
    main()
