/*
 * Writes the sheets of the options dialog down as data and hands them out by tag, without creating
 * a widget. A SheetBuilder fills three lists: the control descriptions, the property values to set
 * afterwards, and the pairs of option field and object name. The lists are tied together by object
 * name alone. The short forms of value, field and command act on the control added last, so they
 * have to follow it directly. OptionSheetControls builds its sheet anew at each call, while
 * OptionFieldControl walks the sheets once and keeps the names it found.
 */
#include "OptionSheetControls.h"

#include "OptionPages.h"
#include "OptionRows.h"
#include "OptionenKern.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include <iterator>
#include <utility>

namespace {

using Kind = TControlDescription::Kind;
using A = TOptionAktion;
using F = TOptionField;
using Day = TOptionFieldDay;

// Drops every ampersand, so "&Region" becomes "Region": the shortcut mark belongs in the caption
// and not in an accessible name. A doubled "&&" would vanish as a whole too.
QString sheetNoAmp(QString s) { return s.remove(QLatin1Char('&')); }

// A sheet as it is written down: each control goes into a cell of the sheet's grid (place 0)
// or of a box (the place group returns).
struct SheetBuilder {
    // The result under construction; each sheet function returns a copy of it at its end.
    TOptionSheetControls s;
    // Boxes numbered so far, in the order they were added. The first box gets place 1, since 0 is
    // the sheet itself. Both group and radios count here, so a box added by a bare add would get
    // no number and shift the places of the boxes after it.
    int groups = 0;

    // Appends a control and returns a reference into the vector. The next add may move the
    // vector's elements, so the reference must be used up before another control is added.
    TControlDescription& add(Kind kind, const QString& name, const QString& text, int row, int col, int in = 0, int rowSpan = 1,
                             int colSpan = 1)
    {
        TControlDescription c = GridControl(kind, name, text, row, col, in, rowSpan, colSpan);
        // The caption serves as accessible name for all kinds but labels. Helpers whose caption is
        // empty or ambiguous overwrite it afterwards.
        if (kind != Kind::Label)
            c.accessibleName = sheetNoAmp(text);
        s.controls.push_back(std::move(c));
        return s.controls.back();
    }
    // Needs at least one control. After a helper that adds several controls this is the last of
    // them: the button after time, the last radio button after radios.
    TControlDescription& last() { return s.controls.back(); }
    // Stores the value under the object name of the last control, so that control needs a name of
    // its own. Labels and the boxes made by group have an empty one.
    void value(const char* property, QVariant v) { s.values.append({last().objectName, property, std::move(v)}); }
    // The option field the control of that name shows, or the last control.
    void field(F f, const QString& name) { s.fields.append({f, name}); }
    // Right after edit, combo or a plain add. After radios or time the field belongs to an earlier
    // control, which the caller then has to name in the other form.
    void field(F f) { field(f, last().objectName); }
    // Labels stay without an object name, so no field or value can refer to them.
    void label(const QString& text, int row, int col, int in = 0, int rowSpan = 1, int colSpan = 1)
    {
        add(Kind::Label, QString(), text, row, col, in, rowSpan, colSpan);
    }
    // A control whose accessible name is not its caption.
    TControlDescription& named(Kind kind, const QString& name, const QString& text, const QString& accessible, int row, int col,
                               int in = 0)
    {
        TControlDescription& c = add(kind, name, text, row, col, in);
        c.accessibleName = sheetNoAmp(accessible);
        return c;
    }
    void edit(const QString& name, const QString& accessible, int row, int col, int in = 0)
    {
        named(Kind::LineEdit, name, QString(), accessible, row, col, in);
    }
    // A titled box; the place of the controls it holds.
    int group(const QString& title, int row, int col, int in = 0, int rowSpan = 1, int colSpan = 1)
    {
        TControlDescription& g = add(Kind::GroupBox, QString(), title, row, col, in, rowSpan, colSpan);
        // Clears what add took from the title, unlike radios, where the box keeps its title as
        // accessible name.
        g.accessibleName.clear();
        return ++groups;
    }
    // A titled box of radio buttons, each starting the command when toggled; the place of the box.
    int radios(const QString& name, const QString& title, const QStringList& captions, const QStringList& names, int row, int col,
               int in = 0, int rowSpan = 1, int colSpan = 1, A command = A::Keine, int checked = -1)
    {
        add(Kind::GroupBox, name, title, row, col, in, rowSpan, colSpan);
        // Taken right after the box is added, as the buttons below need the number as their place.
        const int box = ++groups;
        for (int i = 0; i < captions.size(); ++i) {
            // value(i) yields an empty name when there are fewer names than captions, where an
            // index access would run past the list.
            TControlDescription& r = add(Kind::RadioButton, names.value(i), captions[i], i, 0, box, 1, 2);
            r.command = int(command);
            r.checked = i == checked;
        }
        return box;
    }
    // The buddy is the object name of the edit that receives the choice. Without a text the button
    // shows "..." and is held at a width of 28; with one, such as "&Suchen", it keeps its natural
    // width.
    void picker(const QString& name, const QString& accessible, const QString& buddy, TOptionWahl wahl, int row, int col,
                int in = 0, const QString& text = QString())
    {
        TControlDescription& p = named(Kind::PopupButton, name, text.isEmpty() ? QStringLiteral("...") : text, accessible, row, col, in);
        p.buddy = buddy;
        p.value = int(wahl);
        if (text.isEmpty()) {
            // Minimum and maximum are equal, which fixes the width.
            value("minimumWidth", 28);
            value("maximumWidth", 28);
        }
    }
    // A time of day typed as "hh:mm" or chosen on the clock faces.
    void time(const QString& name, const QString& button, const QString& accessible, int row, int col, int in)
    {
        edit(name, accessible, row, col, in);
        // The mask asks for a first digit, allows three more around the fixed colon and shows "_"
        // for an empty place. It shapes the text and does not check the range of hours or minutes.
        // It has to be set before the picker is added, while the edit is still the last control.
        value("inputMask", QStringLiteral("90:00;_"));
        value("maximumWidth", 70);
        picker(button, accessible + QStringLiteral(" wählen"), name, TOptionWahl::Uhrzeit, row, col + 1, in);
    }
    // The items may be empty when the list is known only at run time, as for the styles and the
    // views.
    void combo(const QString& name, const QString& accessible, const QStringList& items, int row, int col, int in = 0)
    {
        named(Kind::ComboBox, name, QString(), accessible, row, col, in).items = items;
    }
    // Fills the columns 0 and 1 of a row, which leaves column 2 free for a further button. The
    // label is trimmed for the accessible name: "Hintergrund " is announced as "Hintergrund".
    void color(const QString& name, const QString& label, int row, int in)
    {
        // The parameter hides the method of the same name, hence the explicit this.
        this->label(label, row, 0, in);
        named(Kind::ColorButton, name, QString(), label.trimmed(), row, 1, in);
        value("minimumWidth", 60);
    }
    // Writes the value too, with 0 when none is given. On a picker this would overwrite the choice
    // it opens, so it is not for use after picker.
    void command(A aktion, int value = 0)
    {
        last().command = int(aktion);
        last().value = value;
    }
};

// The columns are caption, edit and button; the lower two controls line up under the edit in
// column 1.
TOptionSheetControls daten()
{
    SheetBuilder s;
    s.label(QStringLiteral("Arbeitsdatenbank:"), 0, 0);
    s.edit(QStringLiteral("EditUserDatDir"), QStringLiteral("Arbeitsdatenbank"), 0, 1);
    s.field(F::RemoteUserDB);
    // Only names of the catalogue are offered: OK refuses another name.
    s.picker(QStringLiteral("BtnUserDatDir"), QStringLiteral("Suchen"), QStringLiteral("EditUserDatDir"), TOptionWahl::Datenbank, 0, 2,
             0, QStringLiteral("&Suchen"));
    s.add(Kind::CheckBox, QStringLiteral("CBUserDatDir"), QStringLiteral("verwenden"), 1, 1);
    s.field(F::UseTestDatDir);
    // Without the alignment a button alone in its cell could be stretched to the width of the edit
    // above.
    s.add(Kind::PushButton, QStringLiteral("BtnNeueDB"), QStringLiteral("neue Datenbank"), 2, 1).alignLeft = true;
    s.command(A::NeueDatenbank);
    // The first row below the controls, which use the rows 0 to 2. It takes the spare height, so
    // the controls stay together at the top; a row added to a sheet means raising this number.
    s.s.stretchRow = 3;
    return s.s;
}

// The box spans both columns of the sheet, while the rows and columns inside it count from 0
// again.
TOptionSheetControls allgemein()
{
    SheetBuilder s;
    s.label(QStringLiteral("Firmenname:"), 0, 0);
    s.edit(QStringLiteral("EditName"), QStringLiteral("Firmenname"), 0, 1);
    s.field(F::FirmaName);
    s.label(QStringLiteral("Währung:"), 1, 0);
    s.edit(QStringLiteral("EditWaehrung"), QStringLiteral("Währung"), 1, 1);
    s.field(F::FirmaWaehrung);
    const int g = s.group(QStringLiteral("Einsatzplanung"), 2, 0, 0, 1, 2);
    s.add(Kind::CheckBox, QStringLiteral("cdResplanSections"), QStringLiteral("Abschnitte beim Bildaufbau laden"), 0, 0, g);
    s.field(F::ResplanLoadSections);
    s.label(QStringLiteral("(verlangsamt Start der Einsatzplanung)"), 1, 0, g);
    s.s.stretchRow = 3;
    return s.s;
}

// Two tables drive the repeated rows, so the control and its option field stand side by side and
// cannot drift apart when a row is added.
TOptionSheetControls eingaben()
{
    SheetBuilder s;
    // Vacation projects are marked Sonder 1, sickness projects Sonder 2.
    const struct {
        const char* edit;
        const char* button;
        const char* caption;
        TOptionWahl wahl;
        F field;
    } prjRows[] = {{"EditUrlaubPrj", "pfbPrjUrlaub", "Urlaub ganztägig erzeugen auf Projekt", TOptionWahl::UrlaubProjekt, F::PrjUrlaub},
                   {"EditKrankPrj", "pfbPrjKrank", "Krankheit ganztägig erzeugen auf Projekt", TOptionWahl::KrankProjekt, F::PrjKrank}};
    for (int i = 0; i < 2; ++i) {
        // The captions hold umlauts and are therefore read as UTF-8; the object names are plain
        // ASCII, for which QLatin1String is enough.
        const QString caption = QString::fromUtf8(prjRows[i].caption);
        // The colon is for the visible label only; the accessible name of the edit and of its
        // button use the bare caption.
        s.label(caption + QLatin1Char(':'), i, 0);
        s.edit(QLatin1String(prjRows[i].edit), caption, i, 1);
        // Has to come before the picker, else the field would be bound to the button.
        s.field(prjRows[i].field);
        s.picker(QLatin1String(prjRows[i].button), caption + QStringLiteral(" wählen"), QLatin1String(prjRows[i].edit), prjRows[i].wahl,
                 i, 2);
    }
    const int g = s.group(QStringLiteral("Eingaben für nächsten Eintrag"), 2, 0, 0, 1, 3);
    const struct {
        const char* name;
        QString caption;
        F field;
    } merken[] = {{"cbMerkenPrj", QStringLiteral("Projekt"), F::MerkenPrj},
                  {"cbMerkenTeillstg", QStringLiteral("Teilleistung"), F::MerkenTeillstg},
                  {"cbMerkenTaetig", QStringLiteral("Tätigkeit"), F::MerkenTaetig},
                  {"cbMerkenMa", QStringLiteral("Mitarbeiter"), F::MerkenMa},
                  {"cbMerkenBemerk", QStringLiteral("Bemerkung"), F::MerkenBemerk},
                  {"cbMerkenVorgang", QStringLiteral("Vorgang"), F::MerkenVorgang}};
    for (int i = 0; i < int(std::size(merken)); ++i) {
        // Fills the box row by row in two columns: index 3, "cbMerkenMa", goes to row 1, column 1.
        // The six entries take three rows.
        s.add(Kind::CheckBox, QLatin1String(merken[i].name), merken[i].caption, i / 2, i % 2, g);
        s.field(merken[i].field);
    }
    s.add(Kind::CheckBox, QStringLiteral("cbCalendarUnit"), QStringLiteral("zentrale Einstellung der Zeiteinheit im Kalender"), 3, 0);
    // Toggling the box starts the same command as the other switches on which the state of further
    // controls depends.
    s.command(A::Freigaben);
    s.field(F::UseGlobalKalenderUnit);
    s.combo(QStringLiteral("CBUnit"), QStringLiteral("Zeiteinheit"), UnitComboEntries(), 3, 1);
    s.field(F::GlobalKalenderUnit);
    s.last().alignLeft = true;
    s.s.stretchRow = 4;
    return s.s;
}

// The boxes get their places in the order of the calls: 1 for the holidays, 2 for the working
// hours, 3 for the zoom range, 4 for the break and 5 for the title line. The places are kept in
// constants, so boxes may be reordered without touching their contents.
TOptionSheetControls kalender()
{
    SheetBuilder s;
    const int holi = s.radios(QStringLiteral("rgHoliday"), QStringLiteral("Feiertage anzeigen"),
                              {QStringLiteral("&keine"), QStringLiteral("&Region des aktuellen Benutzers"), QStringLiteral("&andere Region:")},
                              {QStringLiteral("rbHoliNone"), QStringLiteral("rbHoliAkt"), QStringLiteral("rbHoliOther")}, 0, 0, 0, 1, 2,
                              A::Freigaben);
    // Named explicitly, because the last control is now "rbHoliOther" and the field stands for the
    // choice of the whole box.
    s.field(F::ShowKalHoliday, QStringLiteral("rgHoliday"));
    // Row 3 is the first one below the three radio buttons, so the edit stands right under "andere
    // Region".
    s.edit(QStringLiteral("EditRegion"), QStringLiteral("Region"), 3, 0, holi);
    s.field(F::ShowKalHolidayRegion);
    s.picker(QStringLiteral("PopFormBtnRegion"), QStringLiteral("Region wählen"), QStringLiteral("EditRegion"), TOptionWahl::Region, 3,
             1, holi);
    const int days = s.group(QStringLiteral("Arbeitszeit"), 1, 0, 0, 1, 2);
    s.label(QStringLiteral("Begin"), 1, 0, days);
    s.label(QStringLiteral("Pausen"), 2, 0, days);
    s.label(QStringLiteral("Arbeitstag"), 3, 0, days);
    const QStringList dayNames = {QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"), QStringLiteral("Do"),
                                  QStringLiteral("Fr"), QStringLiteral("Sa"), QStringLiteral("So")};
    // One column per day, shifted by one since column 0 holds the row captions. Monday is d = 0
    // with "EditStart0" in column 1, Sunday d = 6 with "EditStart6" in column 7. The same d goes
    // into WorkdayField, so names and fields share the numbering from 0.
    for (int d = 0; d < 7; ++d) {
        s.label(dayNames[d], 0, d + 1, days);
        // A plain edit with the mask of a time instead of the time helper: a clock button would
        // need a second column for each day.
        s.edit(QStringLiteral("EditStart%1").arg(d), QStringLiteral("Begin ") + dayNames[d], 1, d + 1, days);
        s.value("inputMask", QStringLiteral("90:00;_"));
        s.value("maximumWidth", 70);
        s.field(WorkdayField(Day::Start, d));
        // The break gets the width but no mask, so its text is not tied to the form "hh:mm".
        s.edit(QStringLiteral("EditPause%1").arg(d), QStringLiteral("Pausen ") + dayNames[d], 2, d + 1, days);
        s.value("maximumWidth", 70);
        s.field(WorkdayField(Day::Break, d));
        // Has no caption, as the day above and "Arbeitstag" at the left already label it; the
        // accessible name joins the two, for example "Arbeitstag Mo".
        s.named(Kind::CheckBox, QStringLiteral("CbWorkday%1").arg(d), QString(), QStringLiteral("Arbeitstag ") + dayNames[d], 3, d + 1,
                days);
        s.command(A::Freigaben);
        s.field(WorkdayField(Day::Workday, d));
    }
    const int zoom = s.group(QStringLiteral("Zeitbereich für Zoom"), 2, 0);
    s.label(QStringLiteral("Anfang"), 0, 0, zoom);
    s.time(QStringLiteral("EditCalZoomStart"), QStringLiteral("pfbCalZoomStart"), QStringLiteral("Anfang"), 0, 1, zoom);
    // The last control is the clock button here, so the edit is named.
    s.field(F::CalZoomStart, QStringLiteral("EditCalZoomStart"));
    s.label(QStringLiteral("Ende"), 1, 0, zoom);
    s.time(QStringLiteral("EditCalZoomEnd"), QStringLiteral("pfbCalZoomEnd"), QStringLiteral("Ende"), 1, 1, zoom);
    s.field(F::CalZoomEnd, QStringLiteral("EditCalZoomEnd"));
    // Stands in row 2 beside the zoom box, which is why the boxes above span two columns.
    const int pause = s.group(QStringLiteral("Standard-Pause"), 2, 1);
    s.label(QStringLiteral("Beginn:"), 0, 0, pause);
    s.time(QStringLiteral("EditCalPauseStart"), QStringLiteral("pfbCalPauseStart"), QStringLiteral("Beginn"), 0, 1, pause);
    s.field(F::StandardPauseStart, QStringLiteral("EditCalPauseStart"));
    s.label(QStringLiteral("Dauer:"), 1, 0, pause);
    s.edit(QStringLiteral("EditCalPauseDauer"), QStringLiteral("Dauer"), 1, 1, pause);
    s.field(F::StandardPauseDuration);
    // The two arrows follow the edit in the columns 2 and 3 and the unit in column 4. They have no
    // option field: they start commands for the duration, and the field belongs to the edit.
    s.named(Kind::ToolButton, QStringLiteral("SpinBtnPauseUp"), QString(), QStringLiteral("Dauer erhöhen"), 1, 2, pause);
    s.command(A::PauseHoch);
    // fromValue keeps the enum type Qt::ArrowType inside the variant.
    s.value("arrowType", QVariant::fromValue(Qt::UpArrow));
    s.named(Kind::ToolButton, QStringLiteral("SpinBtnPauseDown"), QString(), QStringLiteral("Dauer verringern"), 1, 3, pause);
    s.command(A::PauseRunter);
    s.value("arrowType", QVariant::fromValue(Qt::DownArrow));
    s.label(QStringLiteral("Std:Min"), 1, 4, pause);
    s.add(Kind::CheckBox, QStringLiteral("cbUseCalPause"), QStringLiteral("verwenden"), 2, 1, pause);
    s.field(F::UseStandardPause);
    s.add(Kind::CheckBox, QStringLiteral("cbCalOverlap"), QStringLiteral("Überprüfung auf überlappende Zeiten"), 3, 0, 0, 1, 2);
    s.field(F::CalCheckOverlap);
    s.label(QStringLiteral("Fußzeile:"), 4, 0);
    s.combo(QStringLiteral("cbCalStatusLine"), QStringLiteral("Fußzeile"),
            {QStringLiteral("keine"), QStringLiteral("einfach"), QStringLiteral("mit Überstunden")}, 4, 1);
    s.field(F::CalShowStatusLine);
    s.label(QStringLiteral("Schriftart für Kalendereinträge:"), 5, 0);
    s.named(Kind::FontButton, QStringLiteral("FontBtnKal"), QString(), QStringLiteral("Schriftart für Kalendereinträge"), 5, 1);
    s.command(A::SchriftGewaehlt);
    s.field(F::CalFont);
    const int title = s.group(QStringLiteral("Titelzeile Zeiteinträge"), 6, 0, 0, 1, 2);
    s.add(Kind::CheckBox, QStringLiteral("cbShowItemTitle"), QStringLiteral("immer anzeigen"), 0, 0, title, 1, 2);
    s.field(F::ShowCalItemTitle);
    s.label(QStringLiteral("Inhalt:"), 1, 0, title);
    s.combo(QStringLiteral("cbItemTitle"), QStringLiteral("Inhalt"),
            {QStringLiteral("Dauer + Uhrzeit"), QStringLiteral("nur Dauer"), QStringLiteral("nur Uhrzeit")}, 1, 1, title);
    s.field(F::CalItemTitle);
    s.s.stretchRow = 7;
    return s.s;
}

// The radio box and the explanation span all three columns of the block table below: caption,
// start and number of characters.
TOptionSheetControls sortierung()
{
    SheetBuilder s;
    s.radios(QStringLiteral("rgSort"), QStringLiteral("Sortierung der Projektnummern"),
             {QStringLiteral("alphabetisch"), QStringLiteral("Blöcke"), QStringLiteral("Numerisch")},
             {QStringLiteral("rbSortAlpha"), QStringLiteral("rbSortBlock"), QStringLiteral("rbSortNumeric")}, 0, 0, 0, 1, 3, A::Freigaben);
    s.field(F::PrjSortType, QStringLiteral("rgSort"));
    s.label(QStringLiteral("alphabetisch: Dabei kommt 100 vor 99, da 1 < 9. Numerisch: 99 kommt vor 100. "
                           "Blöcke: bis zu drei Zeichenblöcke der Projektnummer, je ab Zeichen und "
                           "Anzahl Zeichen, Block 1 zuerst verglichen."),
            1, 0, 0, 1, 3);
    s.label(QStringLiteral("ab Zeichen"), 2, 1);
    s.label(QStringLiteral("Anzahl Zeichen"), 2, 2);
    // Blocks count from 1, in the object names as in SortBlockField. With 2 + b they take the rows
    // 3 to 5 below the column heads in row 2, and row 6 is left to stretch.
    for (int b = 1; b <= 3; ++b) {
        s.label(QStringLiteral("Block %1:").arg(b), 2 + b, 0);
        s.named(Kind::SpinBox, QStringLiteral("EditSortAb%1").arg(b), QString(), QStringLiteral("Block %1 ab Zeichen").arg(b), 2 + b, 1);
        s.value("maximum", 99);
        // The flag tells the two numbers of a block apart: false is the starting character, true
        // the number of characters.
        s.field(SortBlockField(false, b));
        s.named(Kind::SpinBox, QStringLiteral("EditSortAnz%1").arg(b), QString(), QStringLiteral("Block %1 Anzahl Zeichen").arg(b), 2 + b,
                2);
        s.value("maximum", 99);
        s.field(SortBlockField(true, b));
    }
    s.s.stretchRow = 6;
    return s.s;
}

// The font button carries both a command and an option field; both refer to the last control, so
// their order does not matter.
TOptionSheetControls tabellen()
{
    SheetBuilder s;
    s.add(Kind::CheckBox, QStringLiteral("CBDefault"), QStringLiteral("bei &neuem Datensatz Werte übernehmen"), 0, 0, 0, 1, 2);
    s.field(F::NewRecordDefault);
    s.add(Kind::CheckBox, QStringLiteral("cbAskBeforeSave"), QStringLiteral("vor dem Speichern nachfragen"), 1, 0, 0, 1, 2);
    s.field(F::AskBeforeSave);
    const int g = s.group(QStringLiteral("Summenzeilen"), 2, 0, 0, 1, 2);
    s.add(Kind::CheckBox, QStringLiteral("cbTabSumKal"), QStringLiteral("Kalender"), 0, 0, g);
    s.field(F::TabSumKal);
    s.label(QStringLiteral("Schriftart für Tabellen:"), 3, 0);
    s.named(Kind::FontButton, QStringLiteral("FontBtnTab"), QString(), QStringLiteral("Schriftart für Tabellen"), 3, 1);
    s.command(A::SchriftGewaehlt);
    s.field(F::TableFont);
    s.s.stretchRow = 4;
    return s.s;
}

// Two lists stay empty here because their entries exist only in the running program. The
// descriptions fix name, place and field all the same.
TOptionSheetControls oberflaeche()
{
    SheetBuilder s;
    s.add(Kind::CheckBox, QStringLiteral("CBFilterStd"), QStringLiteral("Standard-Filter berücksichtigen"), 0, 0, 0, 1, 2);
    s.field(F::UseStdFilter);
    s.add(Kind::CheckBox, QStringLiteral("CBPopupSaveSize"), QStringLiteral("Popup-Fenster Größe speichern"), 1, 0, 0, 1, 2);
    s.field(F::SavePopupSize);
    s.label(QStringLiteral("Stil:"), 2, 0);
    s.combo(QStringLiteral("cbStil"), QStringLiteral("Stil"), {}, 2, 1);  // the program's styles, filled by the dialog
    s.field(F::MenuStyle);
    s.label(QStringLiteral("(wirksam beim nächsten Programmstart)"), 3, 1);
    s.add(Kind::CheckBox, QStringLiteral("cbRechteAusblenden"), QStringLiteral("Bereiche ausblenden, für die keine Rechte vorhanden sind"),
          4, 0, 0, 1, 2);
    s.field(F::RechteAusblenden);
    const int view = s.radios(QStringLiteral("rgDefaultView"), QStringLiteral("Start-Ansicht"),
                              {QStringLiteral("&keine"), QStringLiteral("&letzte"), QStringLiteral("&Name")},
                              {QStringLiteral("RbViewNone"), QStringLiteral("RbViewLast"), QStringLiteral("RbViewName")}, 5, 0, 0, 1, 2,
                              A::Freigaben);
    s.field(F::DefaultView, QStringLiteral("rgDefaultView"));
    // the entries come from the main window's views box
    s.combo(QStringLiteral("CBAnsicht"), QStringLiteral("Start-Ansicht Name"), {}, 3, 0, view);
    s.field(F::DefaultViewName);
    s.s.stretchRow = 6;
    return s.s;
}

// The calendar box fills column 1 over two rows; the main window box and the table box stand one
// above the other in column 0. The three "Standard" buttons share a command and differ in the
// value, which says whose colours are meant.
TOptionSheetControls farben()
{
    SheetBuilder s;
    const int main = s.group(QStringLiteral("Programmfenster"), 0, 0);
    s.color(QStringLiteral("ColorBtnMainForm"), QStringLiteral("Hintergrund "), 0, main);
    s.field(F::ColorMainForm);
    // Three buttons on this sheet read "Standard", so the accessible name adds the box they belong
    // to.
    s.named(Kind::PushButton, QStringLiteral("btnStdMainForm"), QStringLiteral("Standard"), QStringLiteral("Standard Programmfenster"), 0,
            2, main);
    s.command(A::StandardFarben, int(TOptionFarben::Programmfenster));
    const int kal = s.group(QStringLiteral("Kalender"), 0, 1, 0, 2, 1);
    const struct {
        const char* name;
        QString label;
        F field;
    } kalColors[] = {{"ColorBtn_KalAusserhalb", QStringLiteral("außerhalb Arbeitszeit"), F::ColorKalAusserhalb},
                     {"ColorBtn_KalWeekend", QStringLiteral("Wochenende"), F::ColorKalWeekend},
                     {"ColorBtn_KalHoliday", QStringLiteral("Feiertag"), F::ColorKalHoliday},
                     {"ColorBtn_KalPausen", QStringLiteral("Pausen"), F::ColorKalPausen},
                     {"ColorBtn_KalUeberst", QStringLiteral("Überstundenabbau"), F::ColorKalUeberst},
                     {"ColorBtn_KalSonst", QStringLiteral("sonstige Fehlzeit"), F::ColorKalSonst},
                     {"ColorBtn_KalUnbez", QStringLiteral("unbez. Abwesenheit"), F::ColorKalUnbez}};
    // The seven colours take the rows 0 to 6, so the controls below start at row 7. Another entry
    // in the table would collide with them unless those rows are raised.
    for (int i = 0; i < int(std::size(kalColors)); ++i) {
        s.color(QLatin1String(kalColors[i].name), kalColors[i].label, i, kal);
        s.field(kalColors[i].field);
    }
    s.add(Kind::CheckBox, QStringLiteral("cbPrjFarben"), QStringLiteral("Projekte farbig"), 7, 0, kal);
    s.field(F::UsePrjColors);
    // The project colours dialog stores the colours itself; the calendar then repaints.
    s.add(Kind::PushButton, QStringLiteral("btnPrjFarben"), QStringLiteral("Projektfarben wählen"), 7, 1, kal);
    s.command(A::ProjektFarben);
    s.named(Kind::PushButton, QStringLiteral("btnStdKalender"), QStringLiteral("Standard"), QStringLiteral("Standard Kalender"), 8, 1, kal);
    s.command(A::StandardFarben, int(TOptionFarben::Kalender));
    const int tab = s.group(QStringLiteral("Tabellen: abwechselnde Farbe"), 1, 0);
    s.color(QStringLiteral("ColorBtnDatWinC2"), QStringLiteral("Hintergrund "), 0, tab);
    s.field(F::ColorDatWinC2);
    s.color(QStringLiteral("ColorBtnDatWinC2Text"), QStringLiteral("Text"), 1, tab);
    s.field(F::ColorDatWinC2Text);
    s.add(Kind::CheckBox, QStringLiteral("cbUseAlternateColor"), QStringLiteral("abwechselnde Farbe verwenden"), 2, 0, tab, 1, 2);
    s.field(F::UseAlternateColor);
    s.named(Kind::PushButton, QStringLiteral("btnStdTabelle"), QStringLiteral("Standard"), QStringLiteral("Standard Tabellen"), 3, 1, tab);
    s.command(A::StandardFarben, int(TOptionFarben::Tabellen));
    s.s.stretchRow = 2;
    return s.s;
}

// The radio buttons get no command, as no other control of the sheet depends on them; the choice
// reaches the option through the field of the box.
TOptionSheetControls login()
{
    SheetBuilder s;
    s.radios(QStringLiteral("rgLogin"), QStringLiteral("Login"),
             {QStringLiteral("Login-Fenster anzeigen"), QStringLiteral("zuletzt angemeldeter Benutzer"), QStringLiteral("Windows-Benutzer")},
             {QStringLiteral("rbLoginVro"), QStringLiteral("rbLoginLast"), QStringLiteral("rbLoginWindows")}, 0, 0);
    s.field(F::LoginType, QStringLiteral("rgLogin"));
    s.label(QStringLiteral("Benutzername und Passwort muss bei jedem Start eingegeben werden."), 1, 0);
    s.label(QStringLiteral("Der Windows-Benutzername muss in den Personaldaten hinterlegt sein."), 2, 0);
    s.s.stretchRow = 3;
    return s.s;
}

// Only the logging switch has an option field. The other controls start actions or show their
// course, so OptionFieldControl finds no name for them.
TOptionSheetControls wartung()
{
    SheetBuilder s;
    s.add(Kind::CheckBox, QStringLiteral("cbLogKalender"), QStringLiteral("Kalenderaktionen protokollieren"), 0, 0, 0, 1, 2);
    s.field(F::CalLog);
    s.add(Kind::PushButton, QStringLiteral("btnDatenordner"), QStringLiteral("Datenordner öffnen"), 1, 0);
    s.command(A::Datenordner);
    s.add(Kind::PushButton, QStringLiteral("btnProtokoll"), QStringLiteral("Protokoll anzeigen"), 1, 1);
    s.command(A::Protokoll);
    const int g = s.group(QStringLiteral("Tabelle Reparieren / Optimieren"), 2, 0, 0, 1, 2);
    // Both radio boxes lie inside the box g and start with their first button checked (index 0),
    // since no stored option supplies a choice.
    s.radios(QStringLiteral("rgAction"), QStringLiteral("Aktion"), {QStringLiteral("Prüfen / Reparieren"), QStringLiteral("Optimieren")},
             {QStringLiteral("rbCheck"), QStringLiteral("rbOptimize")}, 0, 0, g, 1, 2, A::Keine, 0);
    s.radios(QStringLiteral("rgScope"), QStringLiteral("Umfang"),
             {QStringLiteral("Einzelne Tabelle"), QStringLiteral("Parameter-Tabellen"), QStringLiteral("Alle Tabellen")},
             {QStringLiteral("rbOneTable"), QStringLiteral("rbParamTables"), QStringLiteral("rbAllTables")}, 1, 0, g, 1, 2, A::Keine, 0);
    // Three rows high in column 2, beside the two radio boxes and the row of buttons.
    s.named(Kind::ListBox, QStringLiteral("lbTables"), QString(), QStringLiteral("Tabellen"), 0, 2, g).rowSpan = 3;
    s.add(Kind::PushButton, QStringLiteral("btnStart"), QStringLiteral("Start"), 2, 0, g);
    s.command(A::WartungStart);
    s.named(Kind::PushButton, QStringLiteral("btnStopMaint"), QStringLiteral("Abbrechen"), QStringLiteral("Wartung abbrechen"), 2, 1, g);
    s.command(A::WartungStop);
    // There is nothing to stop before a run has begun.
    s.value("enabled", false);
    // The reference is used up before the next control is added, which could move the vector.
    TControlDescription& memo = s.named(Kind::PlainTextEdit, QStringLiteral("Memo"), QString(), QStringLiteral("Protokoll"), 3, 0, g);
    memo.columnSpan = 3;
    memo.readOnly = true;
    s.named(Kind::ProgressBar, QStringLiteral("ProgressBar"), QString(), QStringLiteral("Fortschritt"), 4, 0, g).columnSpan = 3;
    // at rest until a run starts
    s.value("enabled", false);
    s.value("value", 0);
    // stretchRow keeps its -1 here: no row is singled out to take the spare height.
    return s.s;
}

// Shown for the tag that stands for no chosen page; it holds nothing but a hint.
TOptionSheetControls leer()
{
    SheetBuilder s;
    s.label(QStringLiteral("Bitte wählen Sie links die gewünschte Seite aus."), 0, 0);
    s.s.stretchRow = 1;
    return s.s;
}

}  // namespace

QString OptionSheetName(int tag) { return QStringLiteral("Sheet") + QString::number(tag); }

// Builds the map at the first call by running through the sheets listed in OptionSheetDefs, then
// answers from it. A field bound on two sheets would keep the name inserted last. An unknown field
// gives an empty string, which callers have to expect.
QString OptionFieldControl(TOptionField field)
{
    static const QMap<TOptionField, QString> controls = [] {
        QMap<TOptionField, QString> m;
        for (const TOptionSheetDef& d : OptionSheetDefs())
            for (const auto& [f, name] : OptionSheetControls(d.tag).fields)
                m.insert(f, name);
        return m;
    }();
    return controls.value(field);
}

// Returns a new value each time, which the caller may change freely. The tags are fixed
// identifiers and not positions; a new sheet needs a case here and, for its fields to be found, an
// entry in OptionSheetDefs.
TOptionSheetControls OptionSheetControls(int tag)
{
    switch (tag) {
    case 1: return daten();
    case 6: return allgemein();
    case 8: return eingaben();
    case 14: return kalender();
    case 9: return sortierung();
    case 11: return tabellen();
    case 13: return oberflaeche();
    case 15: return farben();
    case 24: return login();
    case 18: return wartung();
    case kEmptySheetTag: return leer();
    // The empty result has no controls and a stretchRow of -1.
    default: return {};
    }
}
