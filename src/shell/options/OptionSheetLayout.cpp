/*
 * Describes the sheets of the options dialog as flat lists of parts, each with its kind, its cell
 * and the index of the box it lies in, or -1 for the sheet itself. One function per sheet writes
 * its list with a SheetBuilder: an add appends a part, and further properties are then set on the
 * last one. A box must therefore be added before its contents, and a property directly after its
 * part. OptionSheetLayoutOf runs all these functions at its first call, keeps the layouts by tag
 * and hands out references to them.
 */
#include "OptionSheetLayout.h"

#include "OptionPages.h"
#include "OptionRows.h"

#include <QList>
#include <QMap>
#include <QPair>

#include <utility>

namespace {

using Art = TOptionTeilArt;

// A sheet as it is written down: each add returns the part's index, the box later parts name.
struct SheetBuilder {
    // The layout being written; each sheet function returns it once it is complete.
    TOptionSheetLayout l;

    // The tag becomes the key under which the layout is kept, so two sheets must not share one:
    // the later would replace the earlier.
    explicit SheetBuilder(int tag) { l.tag = tag; }
    // The index is the position in the list, 0 for the first part. It stays right while the list
    // grows, which a reference to the part need not do, so boxes are remembered by index.
    int add(Art art, const QString& name, const QString& text, int row, int col, int in = -1, int rowSpan = 1,
            int colSpan = 1)
    {
        TOptionTeil t;
        t.art = art;
        t.name = name;
        t.text = text;
        t.row = row;
        t.col = col;
        t.in = in;
        t.rowSpan = rowSpan;
        t.colSpan = colSpan;
        l.teile.push_back(std::move(t));
        // In allgemein two labels and two edits come first, so the box added after them gets 4.
        return int(l.teile.size()) - 1;
    }
    // Needs at least one part. It is the way to set what add has no parameter for, and it moves on
    // with the next add.
    TOptionTeil& last() { return l.teile.back(); }
    // Labels carry neither an object name nor an accessible name.
    int label(const QString& text, int row, int col, int in = -1, int rowSpan = 1, int colSpan = 1)
    {
        return add(Art::Label, QString(), text, row, col, in, rowSpan, colSpan);
    }
    // The part has no visible text of its own, so the accessible name is passed separately; it
    // usually repeats the label beside it.
    int edit(const QString& name, const QString& accessible, int row, int col, int in = -1)
    {
        const int i = add(Art::Edit, name, QString(), row, col, in);
        last().accessible = accessible;
        return i;
    }
    // A control whose accessible name is not its caption.
    int named(Art art, const QString& name, const QString& text, const QString& accessible, int row, int col, int in = -1)
    {
        const int i = add(art, name, text, row, col, in);
        last().accessible = accessible;
        return i;
    }
    // The buddy is the object name of the edit the choice goes into. The text stays empty, and a
    // sheet that wants a caption on the button sets it afterwards.
    int picker(const QString& name, const QString& accessible, const QString& buddy, TOptionWahl wahl, int row, int col,
               int in = -1)
    {
        const int i = named(Art::Picker, name, QString(), accessible, row, col, in);
        last().buddy = buddy;
        last().wahl = wahl;
        return i;
    }
    // A time of day typed as "hh:mm" or chosen on the clock faces.
    void time(const QString& name, const QString& button, const QString& accessible, int row, int col, int in)
    {
        edit(name, accessible, row, col, in);
        // Mask and width belong to the edit and must be set before picker makes the button the
        // last part. The mask asks for one digit and allows three more around the fixed colon; it
        // does not limit hours or minutes.
        last().mask = QStringLiteral("90:00;_");
        last().narrow = true;
        picker(button, accessible + QStringLiteral(" wählen"), name, TOptionWahl::Uhrzeit, row, col + 1, in);
    }
    // The whole choice is a single part: captions and object names lie in two lists that belong
    // together by position, so they need the same length and order. As the buttons are no parts,
    // last() still means the box afterwards, and an action or a checked index can be set on it
    // directly. Other parts may name the returned index as their box.
    int radios(const QString& name, const QString& title, const QStringList& captions, const QStringList& names, int row,
               int col, int in = -1, int rowSpan = 1, int colSpan = 1)
    {
        const int i = add(Art::Radios, name, title, row, col, in, rowSpan, colSpan);
        last().items = captions;
        last().names = names;
        return i;
    }
    // An empty list of items is allowed for entries that are known only at run time.
    int combo(const QString& name, const QString& accessible, const QStringList& items, int row, int col, int in = -1)
    {
        const int i = named(Art::Combo, name, QString(), accessible, row, col, in);
        last().items = items;
        return i;
    }
    // Adds a label in column 0 and the button in column 1; the button is the last part afterwards.
    // The label is trimmed for the accessible name, so "Hintergrund " loses its trailing space.
    void color(const QString& name, const QString& label, int row, int in)
    {
        // this-> is needed because the parameter hides the method.
        this->label(label, row, 0, in);
        named(Art::Color, name, QString(), label.trimmed(), row, 1, in);
    }
    // Replaces the action of the last part; a part has a single one.
    void action(TOptionAktion aktion) { last().aktion = aktion; }
};

// Caption, edit and button share row 0, and the controls below line up with the edit in column 1.
TOptionSheetLayout daten()
{
    SheetBuilder s(1);
    s.label(QStringLiteral("Arbeitsdatenbank:"), 0, 0);
    s.edit(QStringLiteral("EditUserDatDir"), QStringLiteral("Arbeitsdatenbank"), 0, 1);
    // Only names of the catalogue are offered: OK refuses another name.
    s.picker(QStringLiteral("BtnUserDatDir"), QStringLiteral("Suchen"), QStringLiteral("EditUserDatDir"), TOptionWahl::Datenbank,
             0, 2);
    // Gives the picker a caption with a shortcut; the accessible name stays "Suchen" without the
    // ampersand.
    s.last().text = QStringLiteral("&Suchen");
    s.add(Art::Check, QStringLiteral("CBUserDatDir"), QStringLiteral("verwenden"), 1, 1);
    s.add(Art::Button, QStringLiteral("BtnNeueDB"), QStringLiteral("neue Datenbank"), 2, 1);
    s.last().left = true;
    s.action(TOptionAktion::NeueDatenbank);
    // Row 3 is the first one below the controls. It takes the spare height and has to move down
    // when a row is added.
    s.l.stretchRow = 3;
    return s.l;
}

// The parts inside the box count their rows and columns from 0 again, independent of the sheet's
// grid.
TOptionSheetLayout allgemein()
{
    SheetBuilder s(6);
    s.label(QStringLiteral("Firmenname:"), 0, 0);
    s.edit(QStringLiteral("EditName"), QStringLiteral("Firmenname"), 0, 1);
    s.label(QStringLiteral("Währung:"), 1, 0);
    s.edit(QStringLiteral("EditWaehrung"), QStringLiteral("Währung"), 1, 1);
    const int g = s.add(Art::Group, QString(), QStringLiteral("Einsatzplanung"), 2, 0, -1, 1, 2);
    s.add(Art::Check, QStringLiteral("cdResplanSections"), QStringLiteral("Abschnitte beim Bildaufbau laden"), 0, 0, g);
    s.label(QStringLiteral("(verlangsamt Start der Einsatzplanung)"), 1, 0, g);
    s.l.stretchRow = 3;
    return s.l;
}

// The rows for vacation and sickness differ in names, caption and filter, so a table and a loop
// write them both.
TOptionSheetLayout eingaben()
{
    SheetBuilder s(8);
    // Vacation projects are marked Sonder 1, sickness projects Sonder 2.
    const struct {
        const char* edit;
        const char* button;
        const char* caption;
    } prjRows[] = {{"EditUrlaubPrj", "pfbPrjUrlaub", "Urlaub ganztägig erzeugen auf Projekt"},
                   {"EditKrankPrj", "pfbPrjKrank", "Krankheit ganztägig erzeugen auf Projekt"}};
    for (int i = 0; i < 2; ++i) {
        // Read as UTF-8 because of the umlauts; the object names are ASCII and go through
        // QLatin1String.
        const QString caption = QString::fromUtf8(prjRows[i].caption);
        s.label(caption + QLatin1Char(':'), i, 0);
        s.edit(QLatin1String(prjRows[i].edit), caption, i, 1);
        s.picker(QLatin1String(prjRows[i].button), caption + QStringLiteral(" wählen"), QLatin1String(prjRows[i].edit),
                 TOptionWahl::Projekt, i, 2);
        // Both pickers open the same choice of projects, and the filter narrows it: i = 0 gives
        // "(Projekte.Sonder=1)" for vacation, i = 1 gives "(Projekte.Sonder=2)" for sickness. The
        // order of the table rows therefore carries meaning.
        s.last().filter = QStringLiteral("(Projekte.Sonder=%1)").arg(i + 1);
    }
    const int g = s.add(Art::Group, QString(), QStringLiteral("Eingaben für nächsten Eintrag"), 2, 0, -1, 1, 3);
    const QList<QPair<const char*, QString>> merken = {
        {"cbMerkenPrj", QStringLiteral("Projekt")},      {"cbMerkenTeillstg", QStringLiteral("Teilleistung")},
        {"cbMerkenTaetig", QStringLiteral("Tätigkeit")}, {"cbMerkenMa", QStringLiteral("Mitarbeiter")},
        {"cbMerkenBemerk", QStringLiteral("Bemerkung")}, {"cbMerkenVorgang", QStringLiteral("Vorgang")}};
    // Two columns filled row by row: index 4, "cbMerkenBemerk", goes to row 2, column 0.
    for (int i = 0; i < merken.size(); ++i)
        s.add(Art::Check, QLatin1String(merken[i].first), merken[i].second, i / 2, i % 2, g);
    s.add(Art::Check, QStringLiteral("cbCalendarUnit"), QStringLiteral("zentrale Einstellung der Zeiteinheit im Kalender"), 3, 0);
    s.action(TOptionAktion::Freigaben);
    s.combo(QStringLiteral("CBUnit"), QStringLiteral("Zeiteinheit"), UnitComboEntries(), 3, 1);
    // Keeps the list at the left of its cell, beside the check box in the same row.
    s.last().left = true;
    s.l.stretchRow = 4;
    return s.l;
}

// The indexes of the boxes follow from all parts before them. The holidays get 0 and the working
// hours 3; with three row captions and four parts for each of seven days in between, the zoom
// range gets 35. Adding a part shifts the later ones, so the constants must be used and never a
// number.
TOptionSheetLayout kalender()
{
    SheetBuilder s(14);
    const int holi = s.radios(QStringLiteral("rgHoliday"), QStringLiteral("Feiertage anzeigen"),
                              {QStringLiteral("&keine"), QStringLiteral("&Region des aktuellen Benutzers"),
                               QStringLiteral("&andere Region:")},
                              {QStringLiteral("rbHoliNone"), QStringLiteral("rbHoliAkt"), QStringLiteral("rbHoliOther")}, 0, 0,
                              -1, 1, 2);
    s.action(TOptionAktion::Freigaben);
    // The three radio buttons count as the rows 0 to 2 of their box, so the region goes into row
    // 3.
    s.edit(QStringLiteral("EditRegion"), QStringLiteral("Region"), 3, 0, holi);
    s.picker(QStringLiteral("PopFormBtnRegion"), QStringLiteral("Region wählen"), QStringLiteral("EditRegion"), TOptionWahl::Region,
             3, 1, holi);
    const int days = s.add(Art::Group, QString(), QStringLiteral("Arbeitszeit"), 1, 0, -1, 1, 2);
    s.label(QStringLiteral("Begin"), 1, 0, days);
    s.label(QStringLiteral("Pausen"), 2, 0, days);
    s.label(QStringLiteral("Arbeitstag"), 3, 0, days);
    const QStringList dayNames = {QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"), QStringLiteral("Do"),
                                  QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("So")};
    // Column 0 holds the row captions, hence d + 1: Monday is "EditStart0" in column 1, Sunday
    // "EditStart6" in column 7.
    for (int d = 0; d < 7; ++d) {
        s.label(dayNames[d], 0, d + 1, days);
        s.edit(QStringLiteral("EditStart%1").arg(d), QStringLiteral("Begin ") + dayNames[d], 1, d + 1, days);
        // The start is masked as a time, while the break below is just narrow and takes free text.
        s.last().mask = QStringLiteral("90:00;_");
        s.last().narrow = true;
        s.edit(QStringLiteral("EditPause%1").arg(d), QStringLiteral("Pausen ") + dayNames[d], 2, d + 1, days);
        s.last().narrow = true;
        // Without a caption, since the day above and the word at the left label the cell; the
        // accessible name joins both, for example "Arbeitstag Fr".
        s.named(Art::Check, QStringLiteral("CbWorkday%1").arg(d), QString(), QStringLiteral("Arbeitstag ") + dayNames[d], 3,
                d + 1, days);
        s.action(TOptionAktion::Freigaben);
    }
    const int zoom = s.add(Art::Group, QString(), QStringLiteral("Zeitbereich für Zoom"), 2, 0);
    s.label(QStringLiteral("Anfang"), 0, 0, zoom);
    s.time(QStringLiteral("EditCalZoomStart"), QStringLiteral("pfbCalZoomStart"), QStringLiteral("Anfang"), 0, 1, zoom);
    s.label(QStringLiteral("Ende"), 1, 0, zoom);
    s.time(QStringLiteral("EditCalZoomEnd"), QStringLiteral("pfbCalZoomEnd"), QStringLiteral("Ende"), 1, 1, zoom);
    // Shares row 2 with the zoom range, one box in each column of the sheet.
    const int pause = s.add(Art::Group, QString(), QStringLiteral("Standard-Pause"), 2, 1);
    s.label(QStringLiteral("Beginn:"), 0, 0, pause);
    s.time(QStringLiteral("EditCalPauseStart"), QStringLiteral("pfbCalPauseStart"), QStringLiteral("Beginn"), 0, 1, pause);
    s.label(QStringLiteral("Dauer:"), 1, 0, pause);
    s.edit(QStringLiteral("EditCalPauseDauer"), QStringLiteral("Dauer"), 1, 1, pause);
    // Both arrows are of the same kind and carry no direction as a property; the object name and
    // the action are what tells up from down.
    s.named(Art::Arrow, QStringLiteral("SpinBtnPauseUp"), QString(), QStringLiteral("Dauer erhöhen"), 1, 2, pause);
    s.action(TOptionAktion::PauseHoch);
    s.named(Art::Arrow, QStringLiteral("SpinBtnPauseDown"), QString(), QStringLiteral("Dauer verringern"), 1, 3, pause);
    s.action(TOptionAktion::PauseRunter);
    s.label(QStringLiteral("Std:Min"), 1, 4, pause);
    s.add(Art::Check, QStringLiteral("cbUseCalPause"), QStringLiteral("verwenden"), 2, 1, pause);
    s.add(Art::Check, QStringLiteral("cbCalOverlap"), QStringLiteral("Überprüfung auf überlappende Zeiten"), 3, 0, -1, 1, 2);
    s.label(QStringLiteral("Fußzeile:"), 4, 0);
    s.combo(QStringLiteral("cbCalStatusLine"), QStringLiteral("Fußzeile"),
            {QStringLiteral("keine"), QStringLiteral("einfach"), QStringLiteral("mit Überstunden")}, 4, 1);
    s.label(QStringLiteral("Schriftart für Kalendereinträge:"), 5, 0);
    s.named(Art::Font, QStringLiteral("FontBtnKal"), QString(), QStringLiteral("Schriftart für Kalendereinträge"), 5, 1);
    s.action(TOptionAktion::SchriftGewaehlt);
    const int title = s.add(Art::Group, QString(), QStringLiteral("Titelzeile Zeiteinträge"), 6, 0, -1, 1, 2);
    s.add(Art::Check, QStringLiteral("cbShowItemTitle"), QStringLiteral("immer anzeigen"), 0, 0, title, 1, 2);
    s.label(QStringLiteral("Inhalt:"), 1, 0, title);
    s.combo(QStringLiteral("cbItemTitle"), QStringLiteral("Inhalt"),
            {QStringLiteral("Dauer + Uhrzeit"), QStringLiteral("nur Dauer"), QStringLiteral("nur Uhrzeit")}, 1, 1, title);
    // The rows 0 to 6 are in use, the last by the box for the title line.
    s.l.stretchRow = 7;
    return s.l;
}

// The radio box and the explanation span the three columns of the table below them.
TOptionSheetLayout sortierung()
{
    SheetBuilder s(9);
    s.radios(QStringLiteral("rgSort"), QStringLiteral("Sortierung der Projektnummern"),
             {QStringLiteral("alphabetisch"), QStringLiteral("Blöcke"), QStringLiteral("Numerisch")},
             {QStringLiteral("rbSortAlpha"), QStringLiteral("rbSortBlock"), QStringLiteral("rbSortNumeric")}, 0, 0, -1, 1, 3);
    s.action(TOptionAktion::Freigaben);
    s.label(QStringLiteral("alphabetisch: Dabei kommt 100 vor 99, da 1 < 9. Numerisch: 99 kommt vor 100. "
                           "Blöcke: bis zu drei Zeichenblöcke der Projektnummer, je ab Zeichen und "
                           "Anzahl Zeichen, Block 1 zuerst verglichen."),
            1, 0, -1, 1, 3);
    s.label(QStringLiteral("ab Zeichen"), 2, 1);
    s.label(QStringLiteral("Anzahl Zeichen"), 2, 2);
    // Blocks count from 1 and stand in the rows 3 to 5, under the column heads in row 2: block 3
    // gives "EditSortAb3" and "EditSortAnz3" in row 5.
    for (int b = 1; b <= 3; ++b) {
        s.label(QStringLiteral("Block %1:").arg(b), 2 + b, 0);
        s.named(Art::Spin, QStringLiteral("EditSortAb%1").arg(b), QString(), QStringLiteral("Block %1 ab Zeichen").arg(b), 2 + b, 1);
        s.last().maximum = 99;
        s.named(Art::Spin, QStringLiteral("EditSortAnz%1").arg(b), QString(), QStringLiteral("Block %1 Anzahl Zeichen").arg(b),
                2 + b, 2);
        s.last().maximum = 99;
    }
    s.l.stretchRow = 6;
    return s.l;
}

// The holidays page, loaded when first shown and saved on OK when changed.
TOptionSheetLayout feiertage()
{
    // A single part without name or text fills the sheet, and no stretch row is set for it.
    SheetBuilder s(25);
    s.add(Art::Holidays, QString(), QString(), 0, 0);
    return s.l;
}

// The box for the sum lines spans both columns, though it holds a single check box.
TOptionSheetLayout tabellen()
{
    SheetBuilder s(11);
    s.add(Art::Check, QStringLiteral("CBDefault"), QStringLiteral("bei &neuem Datensatz Werte übernehmen"), 0, 0, -1, 1, 2);
    s.add(Art::Check, QStringLiteral("cbAskBeforeSave"), QStringLiteral("vor dem Speichern nachfragen"), 1, 0, -1, 1, 2);
    const int g = s.add(Art::Group, QString(), QStringLiteral("Summenzeilen"), 2, 0, -1, 1, 2);
    s.add(Art::Check, QStringLiteral("cbTabSumKal"), QStringLiteral("Kalender"), 0, 0, g);
    s.label(QStringLiteral("Schriftart für Tabellen:"), 3, 0);
    s.named(Art::Font, QStringLiteral("FontBtnTab"), QString(), QStringLiteral("Schriftart für Tabellen"), 3, 1);
    s.action(TOptionAktion::SchriftGewaehlt);
    s.l.stretchRow = 4;
    return s.l;
}

// Neither list has entries here: the one for the style is marked by a flag, the one for the views
// is recognised by its name.
TOptionSheetLayout oberflaeche()
{
    SheetBuilder s(13);
    s.add(Art::Check, QStringLiteral("CBFilterStd"), QStringLiteral("Standard-Filter berücksichtigen"), 0, 0, -1, 1, 2);
    s.add(Art::Check, QStringLiteral("CBPopupSaveSize"), QStringLiteral("Popup-Fenster Größe speichern"), 1, 0, -1, 1, 2);
    s.label(QStringLiteral("Stil:"), 2, 0);
    s.combo(QStringLiteral("cbStil"), QStringLiteral("Stil"), {}, 2, 1);
    // The flag stands in for the items, which are left empty.
    s.last().styles = true;
    s.label(QStringLiteral("(wirksam beim nächsten Programmstart)"), 3, 1);
    s.add(Art::Check, QStringLiteral("cbRechteAusblenden"),
          QStringLiteral("Bereiche ausblenden, für die keine Rechte vorhanden sind"), 4, 0, -1, 1, 2);
    const int view = s.radios(QStringLiteral("rgDefaultView"), QStringLiteral("Start-Ansicht"),
                              {QStringLiteral("&keine"), QStringLiteral("&letzte"), QStringLiteral("&Name")},
                              {QStringLiteral("RbViewNone"), QStringLiteral("RbViewLast"), QStringLiteral("RbViewName")}, 5, 0,
                              -1, 1, 2);
    s.action(TOptionAktion::Freigaben);
    // the entries come from the main window's views box
    s.combo(QStringLiteral("CBAnsicht"), QStringLiteral("Start-Ansicht Name"), {}, 3, 0, view);
    s.l.stretchRow = 6;
    return s.l;
}

// The calendar box spans two rows in column 1, next to the boxes for the main window and the
// tables in column 0. Its three reset buttons all start StandardFarben, so nothing but their
// object names says which group of colours is meant; these names must stay distinct.
TOptionSheetLayout farben()
{
    SheetBuilder s(15);
    const int main = s.add(Art::Group, QString(), QStringLiteral("Programmfenster"), 0, 0);
    s.color(QStringLiteral("ColorBtnMainForm"), QStringLiteral("Hintergrund "), 0, main);
    s.named(Art::Button, QStringLiteral("btnStdMainForm"), QStringLiteral("Standard"), QStringLiteral("Standard Programmfenster"), 0,
            2, main);
    s.action(TOptionAktion::StandardFarben);
    const int kal = s.add(Art::Group, QString(), QStringLiteral("Kalender"), 0, 1, -1, 2, 1);
    const QList<QPair<const char*, QString>> kalColors = {
        {"ColorBtn_KalAusserhalb", QStringLiteral("außerhalb Arbeitszeit")},
        {"ColorBtn_KalWeekend", QStringLiteral("Wochenende")},
        {"ColorBtn_KalHoliday", QStringLiteral("Feiertag")},
        {"ColorBtn_KalPausen", QStringLiteral("Pausen")},
        {"ColorBtn_KalUeberst", QStringLiteral("Überstundenabbau")},
        {"ColorBtn_KalSonst", QStringLiteral("sonstige Fehlzeit")},
        {"ColorBtn_KalUnbez", QStringLiteral("unbez. Abwesenheit")}};
    // Each call adds two parts, 14 in all for the seven colours, in the rows 0 to 6. The rows 7
    // and 8 below are written as numbers and have to be raised when a colour is added.
    for (int i = 0; i < kalColors.size(); ++i)
        s.color(QLatin1String(kalColors[i].first), kalColors[i].second, i, kal);
    s.add(Art::Check, QStringLiteral("cbPrjFarben"), QStringLiteral("Projekte farbig"), 7, 0, kal);
    // The project colours dialog stores the colours itself; the calendar then repaints.
    s.add(Art::Button, QStringLiteral("btnPrjFarben"), QStringLiteral("Projektfarben wählen"), 7, 1, kal);
    s.action(TOptionAktion::ProjektFarben);
    s.named(Art::Button, QStringLiteral("btnStdKalender"), QStringLiteral("Standard"), QStringLiteral("Standard Kalender"), 8, 1,
            kal);
    s.action(TOptionAktion::StandardFarben);
    const int tab = s.add(Art::Group, QString(), QStringLiteral("Tabellen: abwechselnde Farbe"), 1, 0);
    s.color(QStringLiteral("ColorBtnDatWinC2"), QStringLiteral("Hintergrund "), 0, tab);
    s.color(QStringLiteral("ColorBtnDatWinC2Text"), QStringLiteral("Text"), 1, tab);
    s.add(Art::Check, QStringLiteral("cbUseAlternateColor"), QStringLiteral("abwechselnde Farbe verwenden"), 2, 0, tab, 1, 2);
    s.named(Art::Button, QStringLiteral("btnStdTabelle"), QStringLiteral("Standard"), QStringLiteral("Standard Tabellen"), 3, 1, tab);
    s.action(TOptionAktion::StandardFarben);
    s.l.stretchRow = 2;
    return s.l;
}

// No action is set, as no other part of the sheet depends on the choice.
TOptionSheetLayout login()
{
    SheetBuilder s(24);
    s.radios(QStringLiteral("rgLogin"), QStringLiteral("Login"),
             {QStringLiteral("Login-Fenster anzeigen"), QStringLiteral("zuletzt angemeldeter Benutzer"),
              QStringLiteral("Windows-Benutzer")},
             {QStringLiteral("rbLoginVro"), QStringLiteral("rbLoginLast"), QStringLiteral("rbLoginWindows")}, 0, 0);
    s.label(QStringLiteral("Benutzername und Passwort muss bei jedem Start eingegeben werden."), 1, 0);
    s.label(QStringLiteral("Der Windows-Benutzername muss in den Personaldaten hinterlegt sein."), 2, 0);
    s.l.stretchRow = 3;
    return s.l;
}

// The lower box holds two further radio boxes, so boxes may be nested: the inner ones name the
// index of the outer one.
TOptionSheetLayout wartung()
{
    SheetBuilder s(18);
    s.add(Art::Check, QStringLiteral("cbLogKalender"), QStringLiteral("Kalenderaktionen protokollieren"), 0, 0, -1, 1, 2);
    s.add(Art::Button, QStringLiteral("btnDatenordner"), QStringLiteral("Datenordner öffnen"), 1, 0);
    s.action(TOptionAktion::Datenordner);
    s.add(Art::Button, QStringLiteral("btnProtokoll"), QStringLiteral("Protokoll anzeigen"), 1, 1);
    s.action(TOptionAktion::Protokoll);
    const int g = s.add(Art::Group, QString(), QStringLiteral("Tabelle Reparieren / Optimieren"), 2, 0, -1, 1, 2);
    s.radios(QStringLiteral("rgAction"), QStringLiteral("Aktion"), {QStringLiteral("Prüfen / Reparieren"), QStringLiteral("Optimieren")},
             {QStringLiteral("rbCheck"), QStringLiteral("rbOptimize")}, 0, 0, g, 1, 2);
    // The first choice is preselected, here "Prüfen / Reparieren"; the scope below starts in the
    // same way with a single table.
    s.last().checked = 0;
    s.radios(QStringLiteral("rgScope"), QStringLiteral("Umfang"),
             {QStringLiteral("Einzelne Tabelle"), QStringLiteral("Parameter-Tabellen"), QStringLiteral("Alle Tabellen")},
             {QStringLiteral("rbOneTable"), QStringLiteral("rbParamTables"), QStringLiteral("rbAllTables")}, 1, 0, g, 1, 2);
    s.last().checked = 0;
    s.named(Art::List, QStringLiteral("lbTables"), QString(), QStringLiteral("Tabellen"), 0, 2, g);
    // The list runs down column 2 beside the two radio boxes and the buttons in the rows 0 to 2.
    s.last().rowSpan = 3;
    s.add(Art::Button, QStringLiteral("btnStart"), QStringLiteral("Start"), 2, 0, g);
    s.action(TOptionAktion::WartungStart);
    s.named(Art::Button, QStringLiteral("btnStopMaint"), QStringLiteral("Abbrechen"), QStringLiteral("Wartung abbrechen"), 2, 1, g);
    // Stopping is disabled at first, as no run is under way when the sheet is built.
    s.last().enabled = false;
    s.action(TOptionAktion::WartungStop);
    s.named(Art::Memo, QStringLiteral("Memo"), QString(), QStringLiteral("Protokoll"), 3, 0, g);
    // The text and the progress bar below it cover the two columns of buttons and the column of
    // the table list.
    s.last().colSpan = 3;
    s.named(Art::Progress, QStringLiteral("ProgressBar"), QString(), QStringLiteral("Fortschritt"), 4, 0, g);
    s.last().colSpan = 3;
    return s.l;
}

// The page for the tag without a chosen sheet, with a hint as its single part.
TOptionSheetLayout leer()
{
    SheetBuilder s(kEmptySheetTag);
    s.label(QStringLiteral("Bitte wählen Sie links die gewünschte Seite aus."), 0, 0);
    s.l.stretchRow = 1;
    return s.l;
}

}  // namespace

// Joins the fixed word and the decimal tag, so 14 gives "Sheet14".
QString OptionSheetName(int tag) { return QStringLiteral("Sheet") + QString::number(tag); }

// All layouts are built together at the first call and never changed afterwards, so the returned
// reference stays valid while the program runs and may be kept. An unknown tag gives an empty
// layout instead of a failure; callers see it by its lack of parts.
const TOptionSheetLayout& OptionSheetLayoutOf(int tag)
{
    static const QMap<int, TOptionSheetLayout> layouts = [] {
        QMap<int, TOptionSheetLayout> m;
        // A new sheet function has to be added to this list, else its tag is answered with the
        // empty layout. The order does not matter, as the map sorts by tag.
        for (TOptionSheetLayout (*make)() : {daten, allgemein, eingaben, kalender, sortierung, feiertage, tabellen, oberflaeche,
                                             farben, login, wartung, leer}) {
            TOptionSheetLayout l = make();
            // The key comes from the layout itself, so the tag is written down once, in the
            // constructor call of the sheet function.
            m.insert(l.tag, std::move(l));
        }
        return m;
    }();
    // Static, because a reference to it is returned.
    static const TOptionSheetLayout none;
    const auto it = layouts.constFind(tag);
    // Both branches are constant objects of the same type, so the result refers to the stored
    // layout and no copy is made.
    return it == layouts.cend() ? none : *it;
}
