"""End to end: the built Pellix binary, driven through its accessibility tree as a user (or a
screen reader) would, on an empty configuration folder.

  /usr/bin/python3 e2e_pellix.py PELLIX_BINARY      (inside scripts/gui-session.sh)

First start: the first employee is created. Second start: a wrong, then the right password.
One window opens and closes (when the edition registers windows), the program quits through its
menu, and no file of the configuration folder holds the password in clear.
VARODAN_E2E_SHOTS names a folder for screenshots of the login dialog and the main window.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xshot  # noqa: E402

TIMEOUT = 30.0
PASSWORD = "Sommer-2024"
SHOTS = os.environ.get("VARODAN_E2E_SHOTS", "")


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe until it gives a value; fails after timeout seconds."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            found = probe()
        except Exception:  # the tree changes while it is read
            found = None
        if found:
            return found
        time.sleep(0.1)
    fail("timed out waiting for " + what)


def app_of(process):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == process.pid:
                return app
        except Exception:
            continue
    return None


def walk(acc, depth=0):
    if acc is None or depth > 40:
        return
    yield acc
    for i in range(acc.childCount):
        yield from walk(acc.getChildAtIndex(i), depth + 1)


def find(root, name, roles=None, showing=True):
    for acc in walk(root):
        if acc.name != name:
            continue
        if roles and acc.getRole() not in roles:
            continue
        if showing and not acc.getState().contains(pyatspi.STATE_SHOWING):
            continue
        return acc
    return None


def find_containing(root, text, roles):
    for acc in walk(root):
        if acc.getRole() in roles and text in (acc.name or ""):
            return acc
    return None


BUTTON = (pyatspi.ROLE_PUSH_BUTTON,)
TEXT = (pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_ENTRY)
MENU = (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_MENU)


def press(acc):
    acc.queryAction().doAction(0)


def type_text(acc, text):
    acc.queryEditableText().setTextContents(text)


def field(app, name):
    return wait_for("field " + name, lambda: find(app, name, TEXT))


def click(app, name, roles=BUTTON):
    press(wait_for(name, lambda: find(app, name, roles)))


def menu(app, top, item):
    click(app, top, MENU)
    click(app, item, MENU)


def start(binary, env):
    process = subprocess.Popen([binary], env=env)
    app = wait_for("Pellix on the accessibility bus", lambda: app_of(process))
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
    type_text(field(app, "Passwort"), "Winter")
    shot("pellix-login.png")
    click(app, "OK")
    box = wait_for("the wrong-password message",
                   lambda: find_containing(app, "Das Passwort für AM ist falsch.", (pyatspi.ROLE_LABEL,)))
    dialog = box.parent
    while dialog is not None and dialog.getRole() != pyatspi.ROLE_DIALOG:
        dialog = dialog.parent
    press(wait_for("OK of the message", lambda: find(dialog, "OK", BUTTON)))
    wait_for("the message to close", lambda: not find_containing(app, "Das Passwort für AM ist falsch.", (pyatspi.ROLE_LABEL,)))
    type_text(field(app, "Passwort"), PASSWORD)
    click(app, "OK")
    wait_for("the logged-in main window", lambda: find(app, "Benutzer: AM", (pyatspi.ROLE_LABEL,)))

    # One window opens and closes, through the window menu.
    click(app, "Fenster", MENU)
    close_all = wait_for("the window menu", lambda: find(app, "alle Fenster schließen", MENU))
    items = [a for a in walk(close_all.parent) if a.getRole() == pyatspi.ROLE_MENU_ITEM
             and a.name and a.name != "alle Fenster schließen"]
    if items:
        name = items[0].name
        press(items[0])
        wait_for("the window " + name, lambda: find(app, name, (pyatspi.ROLE_FRAME, pyatspi.ROLE_INTERNAL_FRAME,
                                                               pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL)))
        menu(app, "Fenster", "alle Fenster schließen")
        wait_for("the window to close", lambda: not find(app, name, (pyatspi.ROLE_FRAME, pyatspi.ROLE_INTERNAL_FRAME,
                                                                     pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL)))
    else:
        press(close_all)
        print("note: this build registers no windows yet; the window step only closed the menu", flush=True)

    menu(app, "Datei", "Beenden")
    wait_exit(process, "second start")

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
