"""End to end: the times report's settings of the built Pellix, through its accessibility tree.

  /usr/bin/python3 e2e_repzeiten.py PELLIX_BINARY      (inside scripts/gui-session.sh)

The first employee AM is created; two of his time entries and one of someone else go into the
database. "Auswertungen" > "Berichte ..." opens the overview, the report "Zeiten" is chosen and
"Bericht bearbeiten" shows "Berichtseinstellungen Arbeitszeiten". On its data-source page the user
chooses "nur Mitarbeiter" with AM, adds the field "Anzahl" on the page "Daten", sees two records on
the preview page and presses OK: the report's preview shows. The pictures repzeiten_dialog.png and
repzeiten_vorschau.png go into VARODAN_E2E_SHOTS (else the current folder).
"""
import os
import sqlite3
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_pellix as e2e  # noqa: E402
import e2e_stundenzettel as stz  # noqa: E402
from e2e_benutzerreport import add_field  # noqa: E402

TAB = (pyatspi.ROLE_PAGE_TAB,)
RADIO = (pyatspi.ROLE_RADIO_BUTTON,)


def open_times_report_settings(app):
    e2e.menu(app, "Auswertungen", "Berichte ...")
    overview = e2e.wait_for("the overview of all reports",
                            lambda: e2e.window(app, "Übersicht über alle Berichte"))
    tree = e2e.wait_for("the report tree", lambda: e2e.find(overview, "Berichte", e2e.TREE))
    # the heading "Zeiten" comes first, the report below it
    reports = e2e.wait_for("the report Zeiten", lambda: [
        acc for acc in e2e.walk(tree) if acc.name == "Zeiten" and acc.getRole() in stz.ITEMS][1:])
    item = reports[0]
    stz.mouse_click(item)
    e2e.wait_for("Zeiten selected", lambda: item.getState().contains(pyatspi.STATE_SELECTED)
                 or item.getState().contains(pyatspi.STATE_FOCUSED))
    e2e.click(overview, "Bericht bearbeiten")
    return overview


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_repzeiten.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-repzeiten-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    shots = os.environ.get("VARODAN_E2E_SHOTS", "") or os.getcwd()
    os.makedirs(shots, exist_ok=True)

    e2e.first_start(binary, env)
    with sqlite3.connect(os.path.join(config, "db", "Pellix.db")) as db:
        nr = db.execute("SELECT NR FROM Kostenstellen WHERE Kuerzel = 'AM'").fetchone()[0]
        db.executemany("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, BEZEICH) VALUES (?, 'P1', ?, ?, ?, ?)",
                       [(nr, "2024-03-12 08:00:00", "2024-03-12 15:30:00", 7.5, "Planung"),
                        (nr, "2024-03-13 08:00:00", "2024-03-13 10:00:00", 2, "Bauleitung"),
                        ("X9", "2024-03-13 08:00:00", "2024-03-13 09:00:00", 1, "fremd")])

    process, app = e2e.start(binary, env)
    e2e.login(app)
    overview = open_times_report_settings(app)
    dialog = e2e.wait_for("the times report's settings",
                          lambda: e2e.find(app, "Berichtseinstellungen Arbeitszeiten", stz.DIALOG))
    e2e.click(dialog, "nur Mitarbeiter", RADIO)
    e2e.type_text(e2e.wait_for("the employee edit", lambda: e2e.find(dialog, "Mitarbeiter", e2e.TEXT)), "AM")
    e2e.wait_for("nur Mitarbeiter chosen",
                 lambda: e2e.find(dialog, "nur Mitarbeiter", RADIO).getState().contains(pyatspi.STATE_CHECKED))
    e2e.wait_for("the button Tabellen bearbeiten", lambda: e2e.find(dialog, "Tabellen bearbeiten", e2e.BUTTON))
    stz.picture(shots, "repzeiten_dialog.png")

    stz.mouse_click(e2e.wait_for("the page Daten", lambda: e2e.find(dialog, "Daten", TAB)))
    fields = e2e.wait_for("the field tree", lambda: e2e.find(dialog, "verfügbar", e2e.TREE))
    for root in ("Zeiten.", "Kst.", "Proj."):
        e2e.wait_for("the fields of " + root, lambda: e2e.find_containing(fields, root[:-1], stz.ITEMS))
    add_field(dialog, "Anzahl")
    # the field's own trial read must be over before the preview page reads all rows
    report_grid = e2e.wait_for("the field grid", lambda: e2e.find(dialog, "in Report", e2e.TREE))
    e2e.wait_for("Anzahl in the grid", lambda: any(acc.name == "Zeiten.Anzahl" for acc in e2e.walk(report_grid)))
    stz.mouse_click(e2e.wait_for("the preview page", lambda: e2e.find(dialog, "Vorschau", TAB)))
    e2e.wait_for("AM's two records", lambda: e2e.find(dialog, "2 Datensätze", (pyatspi.ROLE_LABEL,)))
    e2e.click(dialog, "OK")

    preview = e2e.wait_for("the preview", lambda: e2e.window(app, "Druckvorschau"))
    page = e2e.wait_for("the page field", lambda: e2e.find(preview, "Seite", e2e.TEXT))
    e2e.wait_for("page 1", lambda: stz.text_of(page).strip() == "1")
    stz.picture(shots, "repzeiten_vorschau.png")
    e2e.escape_key()
    e2e.wait_gone(preview, "the preview")
    # the overview stays open while the report it started runs: closed before the program ends
    e2e.wait_gone(dialog, "the report dialog", kept=True)
    e2e.close_dialog(overview, "Schließen", "the overview of all reports")
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "Pellix")
    print("e2e_repzeiten: passed")


if __name__ == "__main__":
    main()
