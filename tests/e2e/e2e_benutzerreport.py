"""End to end: the general report's designer of the built Pellix, through its accessibility tree.

  /usr/bin/python3 e2e_benutzerreport.py PELLIX_BINARY      (inside scripts/gui-session.sh)

The first employee AM is created and two time entries go into the database. "Auswertungen" >
"Berichte ..." opens the overview, the general report is chosen and opened; in the designer the
user picks the table "Zeiten" in the tables grid, adds the fields "Anzahl" and "Tätigkeit" from the
field tree (each through the column dialog), looks at the preview page's record count, saves the
design under a name and presses OK: the report's preview shows. After a new start the designer
takes the saved design from its picker and shows both columns again.
The pictures benutzerreport_dialog.png and benutzerreport_vorschau.png go into VARODAN_E2E_SHOTS
(else the current folder).
"""
import os
import sqlite3
import sys
import tempfile

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_pellix as e2e  # noqa: E402
import e2e_stundenzettel as stz  # noqa: E402

REPORT = "Benutzerdefinierter Bericht"
SETTING = "Meine Stunden"
CELLS = (pyatspi.ROLE_TABLE_CELL,)


def open_general_report(app):
    e2e.menu(app, "Auswertungen", "Berichte ...")
    overview = e2e.wait_for("the overview of all reports",
                            lambda: e2e.window(app, "Übersicht über alle Berichte"))
    tree = e2e.wait_for("the report tree", lambda: e2e.find(overview, "Berichte", e2e.TREE))
    item = e2e.wait_for("the general report", lambda: e2e.find(tree, REPORT, stz.ITEMS, showing=False))
    stz.mouse_click(item)
    e2e.wait_for("the general report selected", lambda: item.getState().contains(pyatspi.STATE_SELECTED)
                 or item.getState().contains(pyatspi.STATE_FOCUSED))
    e2e.click(overview, "Bericht öffnen")
    return overview


def in_window(acc, names):
    """Whether one of the item's ancestors carries one of the names."""
    acc = acc.parent
    while acc is not None:
        if acc.name in names:
            return True
        acc = acc.parent
    return False


def add_field(dialog, name):
    tree = e2e.wait_for("the field tree", lambda: e2e.find(dialog, "verfügbar", e2e.TREE))
    item = e2e.wait_for("the field " + name, lambda: e2e.find(tree, name, stz.ITEMS))
    stz.mouse_click(item)
    e2e.wait_for(name + " selected", lambda: item.getState().contains(pyatspi.STATE_SELECTED))
    e2e.click(dialog, "Feld einfügen")
    # the column dialog opens with the field's title, width and alignments: OK takes them
    column = e2e.wait_for("the column dialog", lambda: find_dialog(dialog, "Neues Feld"))
    e2e.close_dialog(column, "OK", "the column dialog")


def find_dialog(acc, name):
    """A window of the same program by its title."""
    app = acc
    while app.parent is not None and app.getRole() != pyatspi.ROLE_APPLICATION:
        app = app.parent
    return e2e.find(app, name, stz.DIALOG)


def save_setting(dialog, name):
    """Saves the design under a new name: the name edit, "Speichern", and the save dialog's OK
    (its public part when the program asks where)."""
    e2e.type_text(e2e.wait_for("the setting name", lambda: e2e.find(dialog, "Einstellung", e2e.TEXT)), name)
    e2e.click(dialog, "Speichern")
    save = e2e.wait_for("the save dialog", lambda: find_dialog(dialog, "Einstellung speichern"))
    e2e.click(save, "OK")
    choice = e2e.poll(lambda: find_dialog(dialog, "Bereich wählen"), 3)
    if choice:
        e2e.click(choice, "Öffentlich")
    e2e.wait_gone(save, "the save dialog")


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_benutzerreport.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-benutzerreport-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    shots = os.environ.get("VARODAN_E2E_SHOTS", "") or os.getcwd()
    os.makedirs(shots, exist_ok=True)

    e2e.first_start(binary, env)
    with sqlite3.connect(os.path.join(config, "db", "Pellix.db")) as db:
        nr = db.execute("SELECT NR FROM Kostenstellen WHERE Kuerzel = 'AM'").fetchone()[0]
        db.executemany("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, BEZEICH) VALUES (?, 'P1', ?, ?, ?, ?)",
                       [(nr, "2024-03-12 08:00:00", "2024-03-12 15:30:00", 7.5, "Planung"),
                        (nr, "2024-03-13 08:00:00", "2024-03-13 10:00:00", 2, "Bauleitung")])

    process, app = e2e.start(binary, env)
    e2e.login(app)
    overview = open_general_report(app)
    dialog = e2e.wait_for("the designer", lambda: e2e.find(app, "Berichtseinstellungen Allgemein", stz.DIALOG))
    grid = e2e.wait_for("the tables grid", lambda: e2e.find(dialog, "Tabellen", e2e.TREE))
    cell = grid.queryTable().getAccessibleAt(1, 1)
    stz.mouse_click(cell)
    # the picker's button sits at the cell's right end inside the grid, where the tree does not
    # reach it: clicked where the user sees it
    x, y, w, h = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    e2e.wait_for("the cell selected", lambda: cell.getState().contains(pyatspi.STATE_SELECTED))
    # the picker opens on its first table, "Zeiten": Return takes it
    e2e.click_popup(x + w - 6, y + h // 2, "b1c", "the table picker")
    pyatspi.Registry.generateKeyboardEvent(e2e.RETURN, None, pyatspi.KEY_SYM)
    fields = e2e.wait_for("the field tree", lambda: e2e.find(dialog, "verfügbar", e2e.TREE))
    e2e.wait_for("the fields of Zeiten", lambda: e2e.find(fields, "Zeiten.", stz.ITEMS))
    add_field(dialog, "Anzahl")
    add_field(dialog, "Tätigkeit")
    report_grid = e2e.wait_for("the field grid", lambda: e2e.find(dialog, "in Report", e2e.TREE))
    e2e.wait_for("both fields in the grid", lambda: sum(
        1 for acc in e2e.walk(report_grid) if acc.name in ("Zeiten.Anzahl", "Zeiten.Tätigkeit")) == 2)
    stz.picture(shots, "benutzerreport_dialog.png")
    for tab, control, picture in (("Sortierung", "Gesamtsumme:", "sortierung"), ("Filter", "Zeile einfügen", "filter"),
                                  ("Layout", "Hochformat", "layout"), ("Kopfzeile/Fußzeile", "Grafik einfügen", "kopfzeile")):
        page_tab = e2e.wait_for("the page " + tab, lambda: e2e.find(dialog, tab, (pyatspi.ROLE_PAGE_TAB,)))
        stz.mouse_click(page_tab)
        e2e.wait_for("the page " + tab + " shown", lambda: e2e.find(dialog, control))
        stz.picture(shots, "benutzerreport_seite_%s.png" % picture)

    preview_tab = e2e.wait_for("the preview page", lambda: e2e.find(dialog, "Vorschau", (pyatspi.ROLE_PAGE_TAB,)))
    stz.mouse_click(preview_tab)
    e2e.wait_for("the record count", lambda: e2e.find(dialog, "2 Datensätze", (pyatspi.ROLE_LABEL,)))
    stz.picture(shots, "benutzerreport_seite_vorschau.png")
    save_setting(dialog, SETTING)
    e2e.click(dialog, "OK")

    preview = e2e.wait_for("the preview", lambda: e2e.window(app, "Druckvorschau"))
    page = e2e.wait_for("the page field", lambda: e2e.find(preview, "Seite", e2e.TEXT))
    e2e.wait_for("page 1", lambda: stz.text_of(page).strip() == "1")
    stz.picture(shots, "benutzerreport_vorschau.png")
    e2e.escape_key()
    e2e.wait_gone(preview, "the preview")
    # the overview stays open while the report it started runs: closed before the program ends
    e2e.wait_gone(dialog, "the report dialog", kept=True)
    e2e.close_dialog(overview, "Schließen", "the overview of all reports")
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "Pellix")

    # a new start: the designer comes up empty and takes the saved design from its picker
    process, app = e2e.start(binary, env)
    e2e.login(app)
    overview = open_general_report(app)
    dialog = e2e.wait_for("the designer again", lambda: e2e.find(app, "Berichtseinstellungen Allgemein", stz.DIALOG))
    e2e.click(dialog, "Einstellung wählen")
    choice = e2e.wait_for("the saved design in the picker", lambda: e2e.find(app, SETTING, stz.ITEMS, showing=False))
    stz.mouse_click(choice)
    report_grid = e2e.wait_for("the field grid", lambda: e2e.find(dialog, "in Report", e2e.TREE))
    e2e.wait_for("both fields shown again", lambda: sum(
        1 for acc in e2e.walk(report_grid) if acc.name in ("Zeiten.Anzahl", "Zeiten.Tätigkeit")) == 2)
    stz.picture(shots, "benutzerreport_wieder.png")
    e2e.click(dialog, "Abbrechen")
    e2e.wait_gone(dialog, "the report dialog", kept=True)
    e2e.close_dialog(overview, "Schließen", "the overview of all reports")
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "Pellix")
    print("e2e_benutzerreport: passed")


if __name__ == "__main__":
    main()
