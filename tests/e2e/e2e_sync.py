"""End to end: synchronisation with the mobile service, the built Pellix against a stand-in
service run as a process on loopback (fake_mobile_service.py).

  /usr/bin/python3 e2e_sync.py PELLIX_BINARY      (inside scripts/gui-session.sh)

After a first start the settings file gets the service address and the database an unsent time
entry of another employee. A user only the service knows logs in (the service lets NEU in, the
wizard creates the employee); the account never synchronised, so a message sends the user to
the synchronisation window, which opens. "Start" runs the exchange: the result grid counts the
two projects and NEU's entry fetched, the status line says that the run ended, the service
recorded the run and the main window's status bar shows the one entry still unsent. The
pictures sync-wait.png, sync-first.png and sync.png go into VARODAN_E2E_SHOTS (else the current folder).
"""
import configparser
import datetime
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_pellix as e2e  # noqa: E402
import xshot  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def start_service(log):
    service = subprocess.Popen([sys.executable, os.path.join(HERE, "fake_mobile_service.py"), log],
                               stdout=subprocess.PIPE, text=True)
    port = service.stdout.readline().strip()
    if not port.isdigit():
        service.kill()
        e2e.fail("the fake service did not start")
    return service, int(port)


def prepare_account(config, port):
    """The service address and a download period in the settings file the first start wrote."""
    path = os.path.join(config, "Pellix.ini")
    ini = configparser.ConfigParser(interpolation=None)
    ini.optionxform = str
    ini.read(path, encoding="utf-8")
    for section in ("User", "Sync"):
        if not ini.has_section(section):
            ini.add_section(section)
    ini.set("User", "Url", "http://127.0.0.1:%d/pellix/" % port)
    ini.set("Sync", "Zeitraum", "1")
    with open(path, "w", encoding="utf-8") as f:
        ini.write(f, space_around_delimiters=False)


def owning_dialog(acc):
    while acc is not None and acc.getRole() != pyatspi.ROLE_DIALOG:
        acc = acc.parent
    return acc


def mobile_login(app, user, password):
    """The mobile login with a firm: a user the service knows."""
    e2e.wait_for("the mobile login", lambda: e2e.find(app, "Firma", e2e.TEXT))
    dlg = owning_dialog(e2e.control(app, "Firma", e2e.TEXT))
    e2e.type_text(e2e.control(dlg, "Firma", e2e.TEXT), "Acme")
    e2e.type_text(e2e.control(dlg, "Benutzer", e2e.TEXT), user)
    e2e.type_text(e2e.control(dlg, "Passwort", e2e.TEXT), password)
    e2e.press(e2e.control(dlg, "OK", e2e.BUTTON))


def cell_texts(app):
    grid = e2e.find(app, "Ergebnisse", None)
    return [acc.name for acc in e2e.walk(grid)] if grid else []


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_sync.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-sync-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    shots = os.environ.get("VARODAN_E2E_SHOTS", "") or os.getcwd()
    log = os.path.join(config, "service.log")
    service, port = start_service(log)
    try:
        e2e.first_start(binary, env)
        prepare_account(config, port)
        day = datetime.date.today().isoformat()
        with sqlite3.connect(os.path.join(config, "db", "Pellix.db")) as db:
            db.execute("INSERT INTO Zeiten (NR, DATUM, ENDDAT, ANZAHL, Gesendet) VALUES ('999', ?, ?, 1, 0)",
                       (day + " 08:00:00", day + " 09:00:00"))

        process, app = e2e.start(binary, env)
        # The service is slow for LANGSAM: the wait window names the check, and its "Abbrechen"
        # is taken while the service keeps silent; the login stays open as typed, no message.
        mobile_login(app, "LANGSAM", "Dienst-77")
        checking = "Die Anmeldung wird beim mobilen Dienst geprüft"
        label = e2e.wait_for("the wait window", lambda: e2e.find_containing(app, checking, (pyatspi.ROLE_LABEL,)))
        xshot.save_root(os.path.join(shots, "sync-wait.png"))
        pressed = time.monotonic()
        waiting = owning_dialog(label)
        e2e.press(e2e.wait_for("its Abbrechen", lambda: e2e.find(waiting, "Abbrechen", e2e.BUTTON)))
        e2e.wait_for("the wait window to close",
                     lambda: e2e.find_containing(app, checking, (pyatspi.ROLE_LABEL,)) is None or None, timeout=20)
        if time.monotonic() - pressed > 30:
            e2e.fail("the cancel waited for the service")
        user = e2e.wait_for("the login still open", lambda: e2e.find(app, "Benutzer", e2e.TEXT))
        if user.queryText().getText(0, -1) != "LANGSAM":
            e2e.fail("the login lost what was typed")
        mobile_login(app, "NEU", "Dienst-77")
        e2e.finish_first_wizard(app)
        e2e.wait_for("the new user's main window", lambda: e2e.find(app, "Benutzer: NEU", (pyatspi.ROLE_LABEL,)))
        e2e.wait_for("the unsent count", lambda: e2e.find(app, "1 Zeit nicht gesendet", (pyatspi.ROLE_LABEL,)))
        # Never synchronised: the message, then the synchronisation window on its own.
        first = "Zunächst müssen die Stammdaten von Ihrem Account synchronisiert werden."
        label = e2e.wait_for("the first-sync message", lambda: e2e.find_containing(app, first, (pyatspi.ROLE_LABEL,)))
        if "Dazu wird jetzt das Synchronisieren gestartet" not in label.name:
            e2e.fail("the first-sync message reads: %r" % label.name)
        time.sleep(0.3)  # only for the picture
        xshot.save_root(os.path.join(shots, "sync-first.png"))
        message = owning_dialog(label)
        e2e.press(e2e.wait_for("OK of the message", lambda: e2e.find(message, "OK", e2e.BUTTON)))
        e2e.wait_gone(message, "the first-sync message")
        start = e2e.wait_for("the button Start", lambda: e2e.find(app, "Start", e2e.BUTTON))
        download = e2e.control(app, "Stammdaten von Server holen", (pyatspi.ROLE_CHECK_BOX,))
        if download is None or not download.getState().contains(pyatspi.STATE_CHECKED):
            e2e.fail("master data are not chosen before the first run")
        e2e.press(start)
        end = e2e.wait_for("the end of the run",
                           lambda: e2e.find_containing(app, "Synchronisation ", (pyatspi.ROLE_LABEL,)), timeout=60)
        if end.name != "Synchronisation abgeschlossen":
            e2e.fail("the run ended with: " + end.name)
        texts = e2e.wait_for("the counts in the grid",
                             lambda: (lambda t: t if "vom Server abgeholt" in t and "2" in t else None)(cell_texts(app)))
        if "Projekte" not in texts or "Tätigkeiten" not in texts:
            e2e.fail("the grid lacks its groups: %r" % texts)
        e2e.wait_for("the status bar's unsent count",
                     lambda: e2e.find(app, "1 Zeit nicht gesendet", (pyatspi.ROLE_LABEL,)))
        time.sleep(0.5)
        xshot.save_root(os.path.join(shots, "sync.png"))
        with open(log, encoding="utf-8") as f:
            scripts = f.read().split()
        for script in ("projekte.php", "zeiten_prjxml.php", "writelog.php"):
            if script not in scripts:
                e2e.fail("the service was not asked for %s: %r" % (script, scripts))
        with sqlite3.connect(os.path.join(config, "db", "Pellix.db")) as db:
            projects = [r[0] for r in db.execute("SELECT PROJ_NR FROM Projekte ORDER BY PROJ_NR")]
            fetched = db.execute("SELECT COUNT(*) FROM Zeiten WHERE IdMobile = 900").fetchone()[0]
        if projects != ["4711", "4712"] or fetched != 1:
            e2e.fail("the database after the run: projects %r, fetched entries %d" % (projects, fetched))
        e2e.click(app, "Schließen")
        e2e.wait_for("the synchronisation window to close", lambda: not e2e.find(app, "Start", e2e.BUTTON))
        e2e.menu(app, "Datei", "Beenden")
        e2e.wait_exit(process, "the run")
    finally:
        service.kill()
        service.wait()
    print("PASS: e2e_sync", flush=True)


if __name__ == "__main__":
    main()
