"""End to end: the time sheet of the built Pellix, driven through its accessibility tree.

  /usr/bin/python3 e2e_stundenzettel.py PELLIX_BINARY      (inside scripts/gui-session.sh)

The first employee AM is created; a project and a time entry of AM in March 2024 go into the
database, and 5,50 hours on Saturday 16 March. "Auswertungen" > "Berichte ..." opens the overview,
"Stundenzettel" is chosen and opened; the short name and the month are typed, OK opens the preview
on page 1. Its export saves a PDF whose text holds the name and the project's hours in German
figures; the Saturday's figure, rendered as a reader sees the page, stands out from its
background. Then the time sheet of October 2024 (3,25 hours) in the same process: its preview's
search finds October's title on page 1, and its export, the PDF's name typed while the dialog
offers the workbook first and the old file replaced, writes October's sheet. The pictures stundenzettel_dialog.png and stundenzettel_vorschau.png go into
VARODAN_E2E_SHOTS (else the current folder).
"""
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_kalender as kal  # noqa: E402
import e2e_pellix as e2e  # noqa: E402
import xshot  # noqa: E402

DIALOG = (pyatspi.ROLE_DIALOG, pyatspi.ROLE_WINDOW, pyatspi.ROLE_FRAME)
ITEMS = (pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM)
SATURDAY = "5,50"
OCTOBER = "3,25"  # the hours of AM's one entry in October 2024


def read_ppm(path):
    """Width, height and RGB bytes of a binary PPM file."""
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6":
        e2e.fail("not a binary PPM: %r" % fields[0])
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def figure_ink(pdf, word, workdir):
    """Pixels of each place where page 1 of the PDF shows word that differ clearly from the
    most frequent colour of the word's box, its background."""
    bbox = subprocess.run(["pdftotext", "-f", "1", "-l", "1", "-bbox", pdf, "-"],
                          capture_output=True, text=True, check=True).stdout
    pattern = r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">' + re.escape(word) + "</word>"
    boxes = [tuple(float(v) for v in m.groups()) for m in re.finditer(pattern, bbox)]
    if not boxes:
        e2e.fail("page 1 of the PDF has no " + word)
    dpi = 150
    prefix = os.path.join(workdir, "seite1")
    subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", str(dpi), "-singlefile", pdf, prefix], check=True)
    width, height, pixels = read_ppm(prefix + ".ppm")
    inks = []
    for x0, y0, x1, y1 in boxes:
        counts = {}
        for y in range(max(0, int(y0 * dpi / 72)), min(height, int(y1 * dpi / 72) + 1)):
            for x in range(max(0, int(x0 * dpi / 72)), min(width, int(x1 * dpi / 72) + 1)):
                i = (y * width + x) * 3
                rgb = pixels[i:i + 3]
                counts[rgb] = counts.get(rgb, 0) + 1
        background = max(counts, key=counts.get)
        inks.append(sum(n for rgb, n in counts.items()
                        if sum(abs(a - b) for a, b in zip(rgb, background)) > 150))
    return inks


def picture(shots, name):
    time.sleep(0.5)  # only for the picture
    xshot.save_root(os.path.join(shots, name))


def text_of(acc):
    return acc.queryText().getText(0, -1)


def mouse_click(acc):
    x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "b1c")


def dialog_of(acc):
    while acc is not None and acc.getRole() not in DIALOG:
        acc = acc.parent
    return acc


def open_time_sheet(app):
    """The overview of all reports: "Stundenzettel" selected and opened."""
    e2e.menu(app, "Auswertungen", "Berichte ...")
    overview = e2e.wait_for("the overview of all reports",
                            lambda: e2e.window(app, "Übersicht über alle Berichte"))
    tree = e2e.wait_for("the report tree", lambda: e2e.find(overview, "Berichte", e2e.TREE))
    item = e2e.wait_for("the report Stundenzettel", lambda: e2e.find(tree, "Stundenzettel", ITEMS, showing=False))
    mouse_click(item)
    e2e.wait_for("Stundenzettel selected", lambda: item.getState().contains(pyatspi.STATE_SELECTED)
                 or item.getState().contains(pyatspi.STATE_FOCUSED))
    e2e.click(overview, "Bericht öffnen")
    return overview


def preview_month(app, month, shots):
    """The time sheet of AM for month ("mm/yy") in the preview, on page 1."""
    overview = open_time_sheet(app)
    dialog = e2e.wait_for("the time sheet dialog", lambda: dialog_of(e2e.find(app, "Monat von", e2e.TEXT)))
    e2e.type_text(e2e.field(dialog, "Mitarbeiter"), "AM")
    e2e.type_text(e2e.field(dialog, "Monat von"), month)
    if shots:
        picture(shots, "stundenzettel_dialog.png")
    e2e.click(dialog, "OK")
    preview = e2e.wait_for("the preview", lambda: e2e.window(app, "Druckvorschau"))
    page = e2e.wait_for("the page field", lambda: e2e.find(preview, "Seite", e2e.TEXT))
    e2e.wait_for("page 1", lambda: text_of(page).strip() == "1")
    if shots:
        picture(shots, "stundenzettel_vorschau.png")
    return preview, dialog, overview


def preview_pages_with(app, preview, text):
    """The result rows of the preview's search for text: "Seite n" for each page that shows it."""
    e2e.click(preview, "Suchen", e2e.TOOL_BUTTON)
    search = e2e.wait_for("the search dialog", lambda: e2e.window(app, "Text Suchen"))
    e2e.type_text(e2e.field(search, "Suchbegriff"), text)
    e2e.click(search, "OK")
    results = e2e.wait_for("the search results", lambda: e2e.find(preview, "Suchergebnisse", (pyatspi.ROLE_LIST,)))

    def rows():
        names = [acc.name for acc in e2e.walk(results) if acc.getRole() in ITEMS]
        return names or None
    found = e2e.wait_for("the search's result rows", rows)
    return [] if found == ["No matching text"] else found


def export_pdf(app, preview, pdf, choose_type=True):
    """The preview's export into pdf: with choose_type the PDF type is chosen first; without, the
    name is typed over the suggested one while the dialog keeps its first type, the workbook. An
    existing file is replaced when the dialog asks."""
    e2e.click(preview, "Export", e2e.TOOL_BUTTON)
    save = e2e.wait_for("the export dialog", lambda: e2e.find(app, "Bericht exportieren", DIALOG))

    def name_ending(ext):
        return lambda: next((acc for acc in e2e.walk(save) if acc.getRole() in e2e.TEXT
                             and acc.getState().contains(pyatspi.STATE_SHOWING)
                             and text_of(acc).lower().endswith(ext)), None)
    if choose_type:
        # the file type: the PDF document; the name follows the type
        types = e2e.wait_for("the file types", lambda: next(
            (acc for acc in e2e.walk(save) if acc.getRole() == pyatspi.ROLE_COMBO_BOX
             and acc.getState().contains(pyatspi.STATE_SHOWING) and "(*." in (acc.name or "")), None))
        mouse_click(types)
        choice = e2e.wait_for("the PDF type in the list", lambda: next(
            (acc for acc in e2e.walk(app) if acc.getRole() in ITEMS + (pyatspi.ROLE_MENU_ITEM,)
             and (acc.name or "").startswith("PDF document") and acc.getState().contains(pyatspi.STATE_SHOWING)), None))
        mouse_click(choice)
        name = e2e.wait_for("the PDF type", name_ending(".pdf"))
    else:
        name = e2e.wait_for("the suggested name", name_ending(".xlsx"))
    e2e.type_text(name, pdf)
    existed = os.path.getmtime(pdf) if os.path.exists(pdf) else None
    caption = e2e.wait_for("the save button", lambda: next(
        (c for c in ("Save", "Speichern") if e2e.find(save, c, e2e.BUTTON)), None))
    e2e.click(save, caption)
    if existed is not None:
        yes = e2e.wait_for("the question to replace the file", lambda: next(
            (acc for acc in e2e.walk(app) if acc.getRole() in e2e.BUTTON and acc.getState().contains(pyatspi.STATE_SHOWING)
             and (acc.name or "").replace("&", "") in ("Yes", "Ja")), None))
        e2e.press(yes)
    # the question whether to open the file now: no
    e2e.wait_for("the question to open the file", lambda: e2e.find_in_dialogs(app, "wurde erstellt", (pyatspi.ROLE_LABEL,)))
    e2e.wait_for("the written PDF", lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0
                 and os.path.getmtime(pdf) != existed)
    no = e2e.wait_for("its No button", lambda: next(
        (acc for acc in e2e.walk(app) if acc.getRole() in e2e.BUTTON and acc.getState().contains(pyatspi.STATE_SHOWING)
         and (acc.name or "").replace("&", "") in ("No", "Nein")), None))
    question = e2e.top_window(no)
    e2e.press(no)
    e2e.wait_gone(question, "the question")


def pdf_text(pdf):
    return subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True, check=True).stdout


def close_preview(preview, dialog, overview):
    """Escape closes the preview; the overview that started the report stays open until closed
    (the report's dialog is kept for the next run)."""
    e2e.escape_key()
    e2e.wait_gone(preview, "the preview")
    e2e.wait_gone(dialog, "the time sheet dialog", kept=True)
    e2e.close_dialog(overview, "Schließen", "the overview of all reports")


def main():
    if len(sys.argv) != 2:
        e2e.fail("usage: e2e_stundenzettel.py PELLIX_BINARY")
    binary = sys.argv[1]
    config = tempfile.mkdtemp(prefix="pellix-e2e-stundenzettel-")
    env = dict(os.environ, VARODAN_CONFIG_DIR=config)
    shots = os.environ.get("VARODAN_E2E_SHOTS", "") or os.getcwd()
    os.makedirs(shots, exist_ok=True)
    pdf = os.path.join(config, "stundenzettel.pdf")

    e2e.first_start(binary, env)
    with sqlite3.connect(os.path.join(config, "db", "Pellix.db")) as db:
        db.execute("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, VORG, SortNr, Abgeschlossen, Locked, Sonder) "
                   "VALUES (?, ?, '', 1, 0, 0, 0)", (kal.PROJECT, kal.PROJECT_NAME))
        nr = db.execute("SELECT NR FROM Kostenstellen WHERE Kuerzel = 'AM'").fetchone()[0]
        db.execute("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, BEZEICH) "
                   "VALUES (?, ?, '2024-03-12 08:00:00', '2024-03-12 15:30:00', 7.5, 'Planung')", (nr, kal.PROJECT))
        db.execute("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, BEZEICH) "
                   "VALUES (?, ?, '2024-03-16 08:00:00', '2024-03-16 13:30:00', 5.5, 'Planung')", (nr, kal.PROJECT))
        db.execute("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, BEZEICH) "
                   "VALUES (?, ?, '2024-10-08 08:00:00', '2024-10-08 11:15:00', 3.25, 'Planung')", (nr, kal.PROJECT))

    process, app = e2e.start(binary, env)
    e2e.login(app)
    preview, dialog, overview = preview_month(app, "03/24", shots)
    export_pdf(app, preview, pdf)
    text = pdf_text(pdf)
    if "Anna Muster" not in text or "7,50" not in text or SATURDAY not in text:
        e2e.fail("the PDF lacks the name or the project's hours in German figures:\n" + text)
    if re.search(r"(?<![\d.])\d+\.\d\d(?![\d.])", text):  # a date's dots are no decimal point
        e2e.fail("the PDF has figures with a decimal point:\n" + text)
    # the Saturday's hours are counted in the total: a reader must see them too
    inks = figure_ink(pdf, SATURDAY, config)
    if min(inks) < 10:
        e2e.fail("the Saturday's %s cannot be read on page 1: %r pixels stand out" % (SATURDAY, inks))
    close_preview(preview, dialog, overview)

    # Another month in the same process, its PDF's name typed over the suggested workbook and
    # the old file replaced: the PDF holds what this preview shows, not the month before.
    preview, dialog, overview = preview_month(app, "10/24", None)
    shown = preview_pages_with(app, preview, "Stundenzettel Oktober 2024")
    if shown != ["Seite 1"]:
        e2e.fail("the preview of 10/24 does not show October's title on page 1: %r" % shown)
    export_pdf(app, preview, pdf, choose_type=False)
    text = pdf_text(pdf)
    if "Stundenzettel Oktober 2024" not in text or "März" in text or OCTOBER not in text:
        e2e.fail("the PDF written from the preview of October is not October's sheet:\n" + text)
    close_preview(preview, dialog, overview)
    e2e.menu(app, "Datei", "Beenden")
    e2e.wait_exit(process, "Pellix")
    print("e2e_stundenzettel: passed")


if __name__ == "__main__":
    main()
