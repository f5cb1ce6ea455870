"""End to end: the logins of Pellix through the accessibility tree, with a stand-in for the
mobile service on loopback (fake_mobile_service.py answers "checklogin.php" with OK).

  /usr/bin/python3 e2e_login.py PELLIX_BINARY      (inside scripts/gui-session.sh)

First start: the first-employee form, then the wizard with a region from its picker.
"Benutzer wechseln", "ändern" and a new password, with which AM logs in. The next start shows
the login with the mobile account: AM logs in with the new password and the service is not
asked. The start after: an unknown user with a firm is let in by the service and created
through the wizard; as the account never synchronised, a message sends the user to the
synchronisation window, which opens. No file of the settings folder holds a password in clear.
Pictures go into VARODAN_E2E_SHOTS (else none are taken).
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_pellix as e2e  # noqa: E402
import xshot  # noqa: E402
from e2e_sync import prepare_account, start_service  # noqa: E402

NEW_PASSWORD = "Winter-2025"
SERVICE_PASSWORD = "Dienst-77"
SHOTS = os.environ.get("VARODAN_E2E_SHOTS", "")


def save_shot(name):
    if not SHOTS:
        return
    time.sleep(0.3)  # only for the picture
    xshot.save_root(os.path.join(SHOTS, name))


def owning_dialog(acc):
    while acc is not None and acc.getRole() != pyatspi.ROLE_DIALOG:
        acc = acc.parent
    return acc


def confirm_message(app, text):
    """Presses OK of the message box that shows text."""
    label = e2e.wait_for("the message " + repr(text), lambda: e2e.find_in_dialogs(app, text, (pyatspi.ROLE_LABEL,)))
    box = owning_dialog(label)
    e2e.press(e2e.wait_for("OK of the message", lambda: e2e.find(box, "OK", e2e.BUTTON)))
    e2e.wait_gone(box, "the message")


def service_asked(log):
    if not os.path.exists(log):
        return []
    with open(log, encoding="utf-8") as f:
        return f.read().split()


def change_password(app):
    """"Benutzer wechseln", "ändern" with the old and the new password, then the login with it."""
    e2e.menu(app, "Extras", "Benutzer wechseln")
    e2e.wait_for("the login dialog", lambda: e2e.find(app, "Anmeldung", (pyatspi.ROLE_LABEL,)))
    if e2e.find(app, "Firma", e2e.TEXT):
        e2e.fail("the user switch shows the mobile login")
    e2e.click(app, "Passwort ändern")
    neu = e2e.wait_for("the new-password dialog", lambda: e2e.window(app, "Neues Passwort"))
    e2e.type_text(e2e.wait_for("altes Passwort", lambda: e2e.find(neu, "altes Passwort", e2e.TEXT)), e2e.PASSWORD)
    e2e.type_text(e2e.control(neu, "neues Passwort", e2e.TEXT), NEW_PASSWORD)
    e2e.type_text(e2e.control(neu, "Wiederholung", e2e.TEXT), NEW_PASSWORD)
    save_shot("login-new-password.png")
    e2e.press(e2e.control(neu, "OK", e2e.BUTTON))
    confirm_message(app, "Das Passwort wurde geändert.")
    e2e.type_text(e2e.field(app, "Passwort"), NEW_PASSWORD)
    e2e.close_dialog(e2e.login_dialog(app), "OK", "the login dialog")
    e2e.wait_for("the logged-in main window", lambda: e2e.find(app, "Benutzer: AM", (pyatspi.ROLE_LABEL,)))


def mobile_dialog(app):
    e2e.wait_for("the mobile login", lambda: e2e.find(app, "Firma", e2e.TEXT))
    return owning_dialog(e2e.control(app, "Firma", e2e.TEXT))


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_login.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-login-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    log = os.path.join(config, "service.log")
    service, port = start_service(log)
    try:
        process, app = e2e.start(binary, env)
        e2e.create_first_employee(app)
        change_password(app)
        e2e.menu(app, "Datei", "Beenden")
        e2e.wait_exit(process, "first start")
        prepare_account(config, port)

        # Second start: the mobile login; AM is known locally, the service is not asked.
        process, app = e2e.start(binary, env)
        dlg = mobile_dialog(app)
        if not e2e.poll(lambda: e2e.find(dlg, "Hinweis", None), e2e.TIMEOUT):
            e2e.fail("no hint without a stored firm")
        e2e.type_text(e2e.control(dlg, "Firma", e2e.TEXT), "Acme")
        e2e.type_text(e2e.control(dlg, "Passwort", e2e.TEXT), NEW_PASSWORD)
        save_shot("login-mobile.png")
        e2e.press(e2e.control(dlg, "OK", e2e.BUTTON))
        e2e.wait_for("the logged-in main window", lambda: e2e.find(app, "Benutzer: AM", (pyatspi.ROLE_LABEL,)))
        if "checklogin.php" in service_asked(log):
            e2e.fail("a local login asked the service")
        e2e.menu(app, "Datei", "Beenden")
        e2e.wait_exit(process, "second start")

        # Third start: a user only the service knows comes in through the wizard.
        process, app = e2e.start(binary, env)
        dlg = mobile_dialog(app)
        e2e.type_text(e2e.control(dlg, "Firma", e2e.TEXT), "Acme")
        e2e.type_text(e2e.control(dlg, "Benutzer", e2e.TEXT), "NEU")
        e2e.type_text(e2e.control(dlg, "Passwort", e2e.TEXT), SERVICE_PASSWORD)
        e2e.press(e2e.control(dlg, "OK", e2e.BUTTON))
        e2e.finish_first_wizard(app)
        e2e.wait_for("the new user's main window", lambda: e2e.find(app, "Benutzer: NEU", (pyatspi.ROLE_LABEL,)))
        if "checklogin.php" not in service_asked(log):
            e2e.fail("the unknown user was not checked by the service")
        # The account never synchronised: the message, then the synchronisation window.
        confirm_message(app, "Zunächst müssen die Stammdaten von Ihrem Account synchronisiert werden.")
        e2e.wait_for("the synchronisation window",
                     lambda: e2e.find(app, "Stammdaten von Server holen", (pyatspi.ROLE_CHECK_BOX,)))
        save_shot("login-first-sync.png")
        e2e.menu(app, "Datei", "Beenden")
        e2e.wait_exit(process, "third start")
    finally:
        service.kill()
        service.wait()

    for root, _dirs, files in os.walk(config):
        for name in files:
            if name.endswith(".ini"):
                with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for secret in (e2e.PASSWORD, NEW_PASSWORD, SERVICE_PASSWORD):
                    if secret in text:
                        e2e.fail("%s holds a password in clear" % name)
    print("PASS: e2e_login", flush=True)


if __name__ == "__main__":
    main()
