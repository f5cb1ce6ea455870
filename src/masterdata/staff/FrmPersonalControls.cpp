/*
 * Describes the employee window's pages as plain data; no widget is made here. The local Page
 * collects control descriptions in the order they are added, each with a cell and a place number
 * that says whose grid the cell belongs to. Once a page is complete, done() links captions to the
 * controls that follow them, so the order of the add calls carries meaning. PersonalPages returns
 * the pages with content, PersonalLatePages only names and titles for tabs that are filled later.
 * Two small functions supply splitter sizes and column widths.
 */
#include "FrmPersonalControls.h"

#include "PersonalKern.h"

#include <algorithm>
#include <array>

namespace {

using Kind = TControlDescription::Kind;
using F = TPersonalFeld;
using B = TPersonalBefehl;

// The position is also the number stored in a control's value for the weekday: 0 is Montag, 6 is
// Sonntag. kMonths works the same way, 0 being Jan. "Mär" is not plain ASCII, so both tables are
// read with fromUtf8.
const std::array<const char*, 7> kDays{"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
const std::array<const char*, 12> kMonths{"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// The names of the page "Allgemein"'s row of a field: "Edit" + key, "Btn" + key, "Btn" + key +
// "Hilfe"; the edit's accessible name (its picker's with " wählen"), the help button's.
struct EditNames {
    F feld;
    const char* key;
    const char* accessible;
    const char* hilfe;
};
// The key becomes part of object names, so it has to be unique within the page. The last text is
// used only where the input itself brings a help text; an empty one here does not suppress the
// help button.
const EditNames kEditNames[] = {{F::Nr, "Nr", "Nr.", ""},
                                {F::Name, "Name", "Name", ""},
                                {F::Kuerzel, "Kuerzel", "Kürzel", ""},
                                {F::Region, "Region", "Region", ""},
                                {F::EintrDat, "EintrDat", "Eintrittsdatum", ""},
                                {F::AustrDat, "AustrDat", "Austrittsdatum", ""},
                                {F::WindowsUser, "WindowsUser", "Windows-Benutzer", "Hilfe Windows-Benutzer"},
                                {F::Gruppe, "Gruppe", "Kostengruppe", ""},
                                {F::Typ, "Typ", "Typ", ""},
                                {F::PersGrpZeit, "PersGrpZeit", "Personalgruppe für Zeiten und Budget", "Hilfe Personalgruppe"}};

// A field that has no entry still gets its row, but its edit is then called just "Edit" and has no
// accessible name. A new input of the page therefore needs an entry in kEditNames as well.
EditNames editNames(F feld)
{
    for (const EditNames& n : kEditNames)
        if (n.feld == feld)
            return n;
    return {feld, "", "", ""};
}

struct Page {
    TPersonalPage p;
    // Number of group boxes so far, which is also the place number of the latest one.
    int boxes = 0;

    Page(const char* name, const char* title)
    {
        p.objectName = QLatin1String(name);
        p.title = QString::fromUtf8(title);
    }
    // The reference points into the vector and is valid only until the next add, which may move
    // the elements. Finish setting one control before adding another; group, stunden and knopf add
    // too.
    TControlDescription& add(Kind kind, const QString& name, const QString& caption, int row, int column, int place = 0)
    {
        p.controls.push_back(GridControl(kind, name, caption, row, column, place));
        return p.controls.back();
    }
    // A titled box at its cell of the page: the place of its controls.
    int group(const QString& name, const QString& caption, int row)
    {
        // The box itself sits in the page's own grid (place 0), whatever was added before it.
        // Place 0 being taken by the page, the first box returns 1, and the caller passes that
        // number on for the controls inside.
        add(Kind::GroupBox, name, caption, row, 0);
        return ++boxes;
    }
    // An hours box. The field names the series, the index the value within it, so F::Monat with
    // index 7 is August. The box has no caption of its own and relies on the accessible name.
    TControlDescription& stunden(const QString& name, const QString& accessible, F feld, int index, int row, int column, int place)
    {
        TControlDescription& c = add(Kind::Own, name, QString(), row, column, place);
        c.accessibleName = accessible;
        c.field = int(feld);
        c.value = index;
        return c;
    }
    TControlDescription& knopf(const QString& name, const QString& caption, B befehl, int row, int column, int place)
    {
        TControlDescription& c = add(Kind::PushButton, name, caption, row, column, place);
        c.accessibleName = caption;
        c.command = int(befehl);
        return c;
    }
    // A caption names the control after it, unless that is a caption too.
    TPersonalPage done()
    {
        std::vector<TControlDescription>& cs = p.controls;
        // Only neighbours count: a label added just before its control gets that control's name as
        // buddy. Plain captions have no object name, so two in a row stay unlinked, while "Summe"
        // is linked to "LabelSumme", a label that does have one. The bound i + 1 keeps the last
        // control from looking past the end and also covers an empty page.
        for (size_t i = 0; i + 1 < cs.size(); ++i)
            if (cs[i].kind == Kind::Label && cs[i + 1].kind != Kind::GroupBox && !cs[i + 1].objectName.isEmpty())
                cs[i].buddy = cs[i + 1].objectName;
        return p;
    }
};

// One grid row per entry of PersonalEingaben, in that order, over four columns: caption, then
// edit, picker button and help button sharing columns 1 to 3. Inputs that are not shown are still
// described, with their controls hidden.
TPersonalPage allgemein()
{
    Page p("TabAllgemein", "Allgemein");
    int row = 0;
    for (const TPersonalEingabe& in : PersonalEingaben()) {
        const EditNames names = editNames(in.id);
        const QString key = QLatin1String(names.key);
        p.add(Kind::Label, QString(), in.caption, row, 0).hidden = !in.shown;
        // the row's buttons sit at its right end, its edit reaches up to them
        const bool picker = in.picker != TPersonalPicker::Keiner;
        const bool hilfe = !in.hilfe.isEmpty();
        TControlDescription& e = p.add(Kind::LineEdit, QStringLiteral("Edit") + key, QString(), row, 1);
        // The edit starts in column 1 and gives up one column per button. With picker and help it
        // spans 1, the picker sits in column 2 and the help in 3; with a picker alone it spans 2
        // and the picker moves to column 3; with neither it spans all 3.
        e.columnSpan = 3 - (picker ? 1 : 0) - (hilfe ? 1 : 0);
        const QString accessible = QString::fromUtf8(names.accessible);
        e.accessibleName = accessible;
        e.hidden = !in.shown;
        e.field = int(in.id);
        e.readOnly = in.art == TPersonalEingabe::Art::Auswahl;
        if (picker) {
            TControlDescription& b = p.add(Kind::Own, QStringLiteral("Btn") + key, QString(), row, hilfe ? 2 : 3);
            b.accessibleName = accessible + QStringLiteral(" wählen");
            b.hidden = !in.shown;
            // One command serves the different pickers: field tells which input is being chosen
            // for, value which picker to open.
            b.command = int(B::Waehlen);
            b.field = int(in.id);
            b.value = int(in.picker);
        }
        if (hilfe) {
            TControlDescription& h = p.add(Kind::PushButton, QStringLiteral("Btn") + key + QStringLiteral("Hilfe"), QStringLiteral("?"), row, 3);
            h.accessibleName = QString::fromUtf8(names.hilfe);
            h.hidden = !in.shown;
            h.command = int(B::Hilfe);
            h.field = int(in.id);
        }
        // Hidden inputs use up a row number too, so the rows below them do not depend on what is
        // shown.
        ++row;
    }
    const int passwort = p.group(QStringLiteral("GroupPasswort"), QStringLiteral("Passwort"), row);
    // back() is the group box only until the next control is added, so both settings have to come
    // before the knopf call.
    p.p.controls.back().columnSpan = 4;
    p.p.controls.back().hidden = true;  // not in this edition
    p.knopf(QStringLiteral("BtnPasswortReset"), QStringLiteral("Passwort zurücksetzen"), B::Passwort, 0, 0, passwort);
    // The row below the password box is empty and takes the spare height, which keeps the inputs
    // together at the top. With ten inputs the box is in row 10 and row 11 stretches.
    p.p.stretchRow = row + 1;
    p.p.stretchColumn = 1;  // the edits, as in a form: the labels keep their width
    return p.done();
}

// Three boxes, one below the other: hours per weekday with their history, target hours per month
// of a year, and the overtime and holiday account.
TPersonalPage arbeitszeit()
{
    Page p("TabArbeitszeit", "Arbeitszeit");
    const int hist = p.group(QString(), QStringLiteral("Arbeitszeit - Historie"), 0);
    for (int d = 0; d < 7; ++d) {
        const QString day = QString::fromUtf8(kDays[size_t(d)]);
        // The caption carries the same field and weekday as its hours box; the two differ only in
        // kind and name.
        TControlDescription& label = p.add(Kind::Label, QString(), day, d, 0, hist);
        label.field = int(F::Tag);
        label.value = d;
        p.stunden(QStringLiteral("EditStd_%1").arg(d), day, F::Tag, d, d, 1, hist);
    }
    TControlDescription& frame = p.add(Kind::Own, QStringLiteral("FrameVHWochStd"), QString(), 0, 2, hist);
    // Rows 0 to 4 of column 2; the two buttons below take rows 5 and 6, so the column ends level
    // with the seventh weekday.
    frame.rowSpan = 5;
    frame.field = int(F::WochenHistorie);
    p.knopf(QStringLiteral("BtnStandardwerte"), QStringLiteral("Standardwerte einsetzen"), B::Standardwerte, 5, 2, hist);
    p.knopf(QStringLiteral("BtnAlsStandard"), QStringLiteral("als Standard übernehmen"), B::AlsStandard, 6, 2, hist);

    const int soll = p.group(QString(), QStringLiteral("Sollstunden"), 1);
    p.add(Kind::Label, QString(), QStringLiteral("Jahr"), 0, 0, soll);
    TControlDescription& jahr = p.add(Kind::Own, QStringLiteral("SpinJahr"), QString(), 0, 1, soll);
    jahr.accessibleName = QStringLiteral("Jahr");
    jahr.field = int(F::Jahr);
    for (int m = 0; m < 12; ++m) {
        const QString month = QString::fromUtf8(kMonths[size_t(m)]);
        // Two blocks of six months below the year's row, each with a caption and a box column.
        // August is m = 7: row 1 + 1 = 2, caption in column 2, box in column 3. The last month row
        // is 6, hence the holiday hours and the sum in row 7.
        p.add(Kind::Label, QString(), month, 1 + m % 6, (m / 6) * 2, soll);
        p.stunden(QStringLiteral("EditMonat_%1").arg(m), month, F::Monat, m, 1 + m % 6, (m / 6) * 2 + 1, soll);
    }
    p.add(Kind::Label, QString(), QStringLiteral("Urlaubsstunden:"), 7, 0, soll);
    p.stunden(QStringLiteral("EditUrlaubStd"), QStringLiteral("Urlaubsstunden"), F::UrlaubStd, 0, 7, 1, soll);
    p.add(Kind::Label, QString(), QStringLiteral("Summe"), 7, 2, soll);
    TControlDescription& summe = p.add(Kind::Label, QStringLiteral("LabelSumme"), QString(), 7, 3, soll);
    summe.accessibleName = QStringLiteral("Summe");
    summe.field = int(F::Summe);
    p.knopf(QStringLiteral("BtnSollGenerieren"), QStringLiteral("Sollstunden generieren"), B::SollGenerieren, 8, 0, soll).columnSpan = 2;
    TControlDescription& haken = p.add(Kind::CheckBox, QStringLiteral("cbUrlaubErmitteln"), QStringLiteral("Urlaubsstunden ermitteln"), 8, 2, soll);
    haken.accessibleName = haken.caption;
    haken.columnSpan = 2;
    haken.field = int(F::UrlaubErmitteln);

    const int konto = p.group(QString(), QStringLiteral("Überstunden- / Urlaubskonto"), 2);
    // the employee's monthly overtime and holiday balances; read only with right 1
    p.knopf(QStringLiteral("BtnUeberstunden"), QStringLiteral("Überstunden / Urlaub bearbeiten"), B::Ueberstunden, 0, 0, konto);
    // The boxes fill rows 0 to 2; the empty row 3 takes the remaining height.
    p.p.stretchRow = 3;
    return p.done();
}

// The controls are described in full even though the page is not shown; optZandrik only decides
// whether the overtime caption, edit and picker are hidden.
TPersonalPage gehalt(bool optZandrik)
{
    Page p("TabGehalt", "Gehalt/Stundensatz");
    p.p.shown = false;  // not in this edition
    const int g = p.group(QString(), QStringLiteral("Stundensatz - Historie"), 0);
    // salary and social charges belong to other editions; the overtime choice to OptZandrik
    const struct {
        const char* name;
        const char* caption;
        bool shown;
    } rates[] = {{"EditStdSatz", "Std.-Satz", true},
                 {"EditGehalt", "Jahresgehalt", false},
                 {"EditSozLast", "Soziallasten", false},
                 {"EditJahresurlaub", "Jahresurlaub", true}};
    for (int i = 0; i < 4; ++i) {
        // Row 3 is kept free for the overtime choice, so "Jahresurlaub" (i = 3) goes to row 4. Its
        // value index stays 3: position and index are not the same thing here.
        const int row = i < 3 ? i : 4;
        const QString caption = QString::fromUtf8(rates[i].caption);
        p.add(Kind::Label, QString(), caption + QLatin1Char(':'), row, 0, g).hidden = !rates[i].shown;
        p.stunden(QLatin1String(rates[i].name), caption, F::Satz, i, row, 1, g).hidden = !rates[i].shown;
    }
    p.add(Kind::Label, QString(), QStringLiteral("Überstunden inclusive:"), 3, 0, g).hidden = !optZandrik;
    TControlDescription& e = p.add(Kind::LineEdit, QStringLiteral("EditUeberstIncl"), QString(), 3, 1, g);
    e.accessibleName = QStringLiteral("Überstunden inclusive");
    e.hidden = !optZandrik;
    e.field = int(F::UeberstIncl);
    e.readOnly = true;  // set by its picker
    TControlDescription& b = p.add(Kind::Own, QStringLiteral("BtnUeberstIncl"), QString(), 3, 2, g);
    b.accessibleName = QStringLiteral("Überstunden inclusive wählen");
    b.hidden = !optZandrik;
    b.command = int(B::Waehlen);
    b.field = int(F::UeberstIncl);
    b.value = int(TPersonalPicker::Ueberst);
    TControlDescription& frame = p.add(Kind::Own, QStringLiteral("FrameVHStdSatz"), QString(), 0, 3, g);
    frame.rowSpan = 5;
    frame.field = int(F::SatzHistorie);
    return p.done();
}

}  // namespace

std::vector<TPersonalPage> PersonalPages(bool optZandrik) { return {allgemein(), arbeitszeit(), gehalt(optZandrik)}; }

QList<int> PersonalSplitSizes(int stored, int total)
{
    // An empty list means leave the splitter alone. Otherwise stored 300 of total 1000 gives 300
    // and 700, while 300 of 350 gives 300 and 100: the right side is held at 100, and the sum may
    // then exceed the total.
    if (stored <= 0)
        return {};
    return {stored, std::max(100, total - stored)};
}

int PersonalColumnWidth(const QString& field)
{
    const std::pair<QString, int> widths[] = {{QStringLiteral("PersGrpZeit"), 74}, {QStringLiteral("GRUPPE"), 62},
                                              {QStringLiteral("Region"), 88},      {QStringLiteral("EintrDat"), 88},
                                              {QStringLiteral("AustrDat"), 88},    {kPersMaTypDisplay, 144},
                                              {kPersUeberstInclDisplay, 74}};
    // Field names are compared without regard to case, so "Gruppe" finds the entry "GRUPPE" and
    // gets 62.
    for (const auto& [name, width] : widths)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return width;
    return 0;
}

// These entries have no controls. The names ending in "Leer" belong to the outer tabs; the rights
// page placed inside its tab calls itself "TabRechte".
std::vector<TPersonalPage> PersonalLatePages(bool smallEdition)
{
    if (smallEdition)
        return {};
    TPersonalPage rechte;
    rechte.objectName = QStringLiteral("TabRechteLeer");
    rechte.title = QStringLiteral("Rechte");
    rechte.late = TPersonalPage::Late::Rechte;
    TPersonalPage adresse;
    adresse.objectName = QStringLiteral("TabAdresseLeer");
    adresse.title = QStringLiteral("Adresse");
    adresse.late = TPersonalPage::Late::Adresse;
    return {rechte, adresse};
}
