"""End to end: cost groups and the overtime account of the built Pellix, driven through its
accessibility tree.

  /usr/bin/python3 e2e_konten.py PELLIX_BINARY      (inside scripts/gui-session.sh)

From the shared first start, AM logs in, "Kostengruppen" opens from "Datei" > "Stammdaten"
with its type button (or, on a database without cost groups, its note). The employee window
"Personal", page "Arbeitszeit": "Überstunden / Urlaub bearbeiten", a month's total typed, OK;
reopened, the typed balance is shown.
Then "Optionen", page "Feiertage" of the user's region: "Neujahr" unticked, "Betriebsausflug"
added on 15 June, OK answers the note on changed holidays and the target-hours dialog; after a
restart the page shows both.
A third start sends "Optionen ..." and "Beenden" through the bus right after "Abbrechen" of the
account dialog, while its modal run still goes on: Pellix must end with 0.
Each closed dialog is awaited until it has gone from the tree before the next step.
VARODAN_E2E_SHOTS names a folder for screenshots.
"""
import os
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_pellix import (MENU, click, close_dialog, close_menu, control, fail, first_start, find,  # noqa: E402
                        find_containing, find_in_dialogs, login, menu_bar, open_menu, poll, press, shot, start,
                        type_text, wait_exit, wait_for, wait_gone, menu, window)
import xshot  # noqa: E402

DIALOG = (pyatspi.ROLE_DIALOG,)
NOTE = "Diese Datenbank enthält keine Kostengruppen; die Liste bleibt leer und kann nicht bearbeitet werden."


def open_cost_groups(app):
    open_menu(app, "Datei", "Stammdaten")
    open_menu(app, "Stammdaten", "Kostengruppen")
    click(menu_bar(app), "Kostengruppen", MENU)
    close_menu(app, "Datei", "Stammdaten")
    wait_for("the cost groups window", lambda: find(app, "Typ", (pyatspi.ROLE_PUSH_BUTTON,))
             or find(app, NOTE, (pyatspi.ROLE_LABEL,)))
    time.sleep(0.3)  # only for the picture
    shot("konten-kostengruppen.png")
    if find(app, NOTE, (pyatspi.ROLE_LABEL,)):
        print("cost groups: this database has none, the note is shown", flush=True)
    elif not control(app, "Typ", (pyatspi.ROLE_PUSH_BUTTON,)).getState().contains(pyatspi.STATE_ENABLED):
        fail("the cost groups window holds the table but its type button is off")


def account_step(app):
    """The employee window's account button: a total typed into January, OK, reopened."""
    open_menu(app, "Datei", "Stammdaten")
    open_menu(app, "Stammdaten", "Personal")
    click(menu_bar(app), "Personal", MENU)
    close_menu(app, "Datei", "Stammdaten")
    press(wait_for("the page Arbeitszeit", lambda: find(app, "Arbeitszeit", (pyatspi.ROLE_PAGE_TAB,))))
    click(app, "Überstunden / Urlaub bearbeiten")
    dlg = wait_for("the account dialog", lambda: window(app, "Überstunden / Urlaubskonto"))
    grid = wait_for("the overtime page", lambda: find(dlg, "Überstunden", (pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE,
                                                                           pyatspi.ROLE_TREE)))
    table = grid.queryTable()
    if table.nRows < 2:
        fail("the account has no months to edit")
    headers_not_cut(grid)
    # the cells take no text through the bus: a click, then typed keys as a user does
    cell = table.getAccessibleAt(1, 5)
    box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 3, box.y + box.height // 2, "b1c")
    time.sleep(0.3)
    # the first key opens the cell's editor, which takes the next keys once it has settled (a
    # person types slower than the bus)
    pyatspi.Registry.generateKeyboardEvent(0, "1", pyatspi.KEY_STRING)
    time.sleep(0.5)
    pyatspi.Registry.generateKeyboardEvent(0, "2,5", pyatspi.KEY_STRING)
    pyatspi.Registry.generateKeyboardEvent(0xff0d, None, pyatspi.KEY_SYM)  # Return
    typed = poll(lambda: "12,50" in grid.queryTable().getAccessibleAt(1, 5).name and
                 grid.queryTable().getAccessibleAt(1, 5).name, 5)
    shot("konten-ueberstunden-getippt.png")
    if not typed:
        fail("the typed total does not show: %r" % grid.queryTable().getAccessibleAt(1, 5).name)
    later = [table.getAccessibleAt(r, 5).name for r in range(2, table.nRows)]
    close_dialog(dlg, "OK", "the account dialog")
    click(app, "Überstunden / Urlaub bearbeiten")
    dlg = wait_for("the account dialog again", lambda: window(app, "Überstunden / Urlaubskonto"))
    grid = wait_for("the overtime page again", lambda: find(dlg, "Überstunden", GRID))
    time.sleep(0.5)  # only for the picture: the stored total in green
    shot("konten-ueberstunden.png")
    table = grid.queryTable()
    stored = table.getAccessibleAt(1, 5).name
    if stored != typed:
        fail("the stored total reads %r, typed was %r" % (stored, typed))
    again = [table.getAccessibleAt(r, 5).name for r in range(2, table.nRows)]
    if again != later:
        fail("the running totals after the typed month changed on reopening: %r, before %r" % (again, later))
    print("account: the typed total %s is stored" % stored, flush=True)
    close_dialog(dlg, "Abbrechen", "the account dialog")


def menu_item(app, top, item):
    """A menu's item looked up with its menu open, kept to be pressed later without the menu."""
    open_menu(app, top, item)
    found = control(menu_bar(app), item, MENU)
    close_menu(app, top, item)
    return found


def fast_quit_step(app, process):
    """Commands through the bus while the account dialog closes, as a screen reader or a script
    may send them: "Optionen ..." and "Beenden" pressed right after "Abbrechen", while the
    dialog's modal run still goes on. The program must not end under the dialog: the commands do
    nothing while it runs (or run after it), and the program then ends with 0."""
    options = menu_item(app, "Extras", "Optionen ...")
    quit_item = menu_item(app, "Datei", "Beenden")
    click(app, "Überstunden / Urlaub bearbeiten")
    dlg = wait_for("the account dialog for the fast commands", lambda: window(app, "Überstunden / Urlaubskonto"))
    click(dlg, "Abbrechen")
    press(options)
    press(quit_item)
    if process.poll() is not None and process.returncode != 0:
        fail("commands while the account dialog closes: Pellix ended with code %d" % process.returncode)
    wait_gone(dlg, "the account dialog after the fast commands")
    # "Optionen ..." may have come after the run (a slow bus): closed as a person would
    for _ in range(3):
        if process.poll() is not None:
            break
        opened = window(app, "Optionen")
        if opened:
            close_dialog(opened, "Abbrechen", "the options dialog after the fast commands")
        menu(app, "Datei", "Beenden")
        if poll(lambda: process.poll() is not None, 20):
            break
    wait_exit(process, "commands while the account dialog closes")


def headers_not_cut(grid):
    """Every column header's caption ends inside its section: the header's extents read over the
    bus, its pixels from the screen; the caption's last column of ink stays clear of the section's
    right edge (its separator line)."""
    table = grid.queryTable()
    for c in range(table.nColumns):
        header = table.getColumnHeader(c)
        if header is None or not header.name:
            continue
        box = header.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        if box.width <= 4 or box.height <= 4:
            fail("the header %r has no room: %r" % (header.name, (box.width, box.height)))
        rows = xshot.grab(box.x, box.y + 2, box.width, box.height - 4)
        counts = {}
        for row in rows:
            for p in row:
                counts[p] = counts.get(p, 0) + 1
        background = max(counts, key=counts.get)
        # columns holding a pixel clearly darker than the section's background: the caption's
        # glyphs and the separator at the right edge
        inked = [i for i in range(box.width)
                 if any(sum(background) - sum(row[i]) > 200 for row in rows)]
        caption = [i for i in inked if i < box.width - 2]
        if not caption:
            fail("the header %r shows no caption" % header.name)
        if caption[-1] >= box.width - 4:
            shot("konten-kopf-abgeschnitten.png")
            fail("the header %r is cut: its caption reaches pixel %d of %d" % (header.name, caption[-1], box.width))
    print("account: the column headers are not cut", flush=True)


GRID = (pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE)
CELL = (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_CHECK_BOX)


def holidays_page(app):
    """"Extras" > "Optionen ...", page "Feiertage"; the dialog and the holiday list."""
    menu(app, "Extras", "Optionen ...")
    dlg = wait_for("the options dialog", lambda: window(app, "Optionen"))
    tree = wait_for("the page tree", lambda: find(dlg, "Seiten", GRID))
    press(wait_for("the tree entry Feiertage", lambda: find(tree, "Feiertage", CELL, showing=False)))
    grid = wait_for("the holiday list", lambda: find(dlg, "Feiertage", GRID))
    wait_for("the region's holidays", lambda: find(grid, "Neujahr", CELL))
    return dlg, grid


def ticked(cell):
    return cell.getState().contains(pyatspi.STATE_CHECKED)


def toggle(cell):
    """A click on the row's check box at the left of its name cell (the cell's own toggle
    action selects the cell)."""
    box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + 11, box.y + box.height // 2, "b1c")


def holiday_step(app):
    dlg, grid = holidays_page(app)
    neujahr = control(grid, "Neujahr", CELL)
    if not ticked(neujahr):
        fail("the region's New Year is not ticked")
    toggle(neujahr)
    wait_for("New Year unticked", lambda: not ticked(find(grid, "Neujahr", CELL)))
    click(dlg, "neuer Feiertag")
    new = wait_for("the holiday dialog", lambda: window(app, "Neuer Feiertag"))
    type_text(wait_for("the name", lambda: find(new, "Name", (pyatspi.ROLE_TEXT,))), "Betriebsausflug")
    # the fixed date typed as its code on "allgemein" (the date page's combo boxes are named by
    # their entries and their lists are not reachable from here)
    press(wait_for("the page allgemein", lambda: find(new, "allgemein", (pyatspi.ROLE_PAGE_TAB,))))
    type_text(wait_for("the code", lambda: find(new, "Code", (pyatspi.ROLE_TEXT,))), "F1506")
    time.sleep(0.3)
    shot("konten-neuer-feiertag.png")
    close_dialog(new, "OK", "the holiday dialog")
    wait_for("the new holiday", lambda: find(grid, "Betriebsausflug", CELL))
    wait_for("its day", lambda: find_containing(grid, "15.06.", CELL))
    time.sleep(0.3)
    shot("konten-feiertage.png")
    click(dlg, "OK")
    note = wait_for("the note on changed holidays",
                    lambda: find_in_dialogs(app, "Die Feiertage wurden geändert", (pyatspi.ROLE_LABEL,)))
    box = note.parent
    while box is not None and box.getRole() != pyatspi.ROLE_DIALOG:
        box = box.parent
    close_dialog(box, "OK", "the note on changed holidays")
    soll = wait_for("the target-hours dialog", lambda: window(app, "Sollstunden generieren"))
    close_dialog(soll, "Abbrechen", "the target-hours dialog")
    wait_gone(dlg, "the options dialog")


def holidays_kept(app):
    dlg, grid = holidays_page(app)
    if ticked(control(grid, "Neujahr", CELL)):
        fail("New Year is ticked again after the restart")
    cell = wait_for("the new holiday after the restart", lambda: find(grid, "Betriebsausflug", CELL))
    if not ticked(cell):
        fail("the new holiday is not ticked after the restart")
    close_dialog(dlg, "Abbrechen", "the options dialog")


def main():
    if len(sys.argv) != 2:
        fail("usage: e2e_konten.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-konten-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    first_start(binary, env)
    process, app = start(binary, env)
    login(app)
    open_cost_groups(app)
    account_step(app)
    holiday_step(app)
    menu(app, "Datei", "Beenden")
    wait_exit(process, "first start")

    process, app = start(binary, env)
    login(app)
    holidays_kept(app)
    menu(app, "Datei", "Beenden")
    wait_exit(process, "second start")

    process, app = start(binary, env)
    login(app)
    open_menu(app, "Datei", "Stammdaten")
    open_menu(app, "Stammdaten", "Personal")
    click(menu_bar(app), "Personal", MENU)
    close_menu(app, "Datei", "Stammdaten")
    press(wait_for("the page Arbeitszeit", lambda: find(app, "Arbeitszeit", (pyatspi.ROLE_PAGE_TAB,))))
    fast_quit_step(app, process)
    print("e2e konten passed", flush=True)


if __name__ == "__main__":
    main()
