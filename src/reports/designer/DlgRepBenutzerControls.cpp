#include "ReportBenutzerSeiten.h"

#include "ReportBenutzerKern.h"
#include "ReportDesignSpalte.h"

#include <QtMath>

#include <algorithm>

namespace DesignPages {

using K = TDesignCtlKind;

namespace {

// Labels in row 0 of a grid, from column first on.
std::vector<TDesignCtl> headLabels(const QStringList& heads, int first)
{
    std::vector<TDesignCtl> c;
    for (int i = 0; i < heads.size(); ++i)
        c.push_back({.kind = K::Label, .caption = heads[i], .row = 0, .column = first + i});
    return c;
}

// The states of the named controls: all enabled (or visible) alike.
void put(QList<TDesignCtlState>& states, const QStringList& names, bool enabled, bool hides = false, bool shaded = false)
{
    for (const QString& name : names)
        states.push_back({name, enabled, hides, shaded});
}

// The names of a band row's controls that show its values (not its caption or its frame's edit).
QStringList bandValueNames(const TDesignBandSpec& b)
{
    return {QStringLiteral("EditH") + b.suffix, b.fontName, QStringLiteral("pfBtnRahm") + b.suffix, b.colourName};
}

}  // namespace

std::vector<TDesignCtl> TitleControls()
{
    return {
        {.kind = K::Label, .caption = QStringLiteral("Titel:"), .row = 0, .column = 0},
        {.kind = K::Edit, .name = QStringLiteral("EditTitel"), .accessible = QStringLiteral("Titel"), .row = 0, .column = 1},
        {.kind = K::Label, .caption = QStringLiteral("Untertitel:"), .row = 1, .column = 0},
        {.kind = K::Memo, .name = QStringLiteral("MemoTitel"), .accessible = QStringLiteral("Untertitel"), .row = 1, .column = 1,
         .maxHeight = 40},
    };
}

std::vector<TDesignCtl> TreeControls()
{
    return {{.kind = K::Label, .caption = QStringLiteral("verfügbar")},
            {.kind = K::Tree, .name = QStringLiteral("TreeView"), .accessible = QStringLiteral("verfügbar")}};
}

std::vector<TDesignCtl> CellEditors()
{
    return {
        {.kind = K::Combo, .accessible = QStringLiteral("Auswahl der Zelle"), .hidden = true},
        {.kind = K::PopButton, .name = QStringLiteral("CellPopBtn"), .caption = QStringLiteral("..."),
         .accessible = QStringLiteral("Auswahl der Zelle öffnen"), .hidden = true},
        {.kind = K::Button, .name = QStringLiteral("CellDlgBtn"), .caption = QStringLiteral("..."),
         .accessible = QStringLiteral("Zelle bearbeiten"), .hidden = true},
    };
}

std::vector<TDesignCtl> FieldGridControls()
{
    return {
        {.kind = K::Label, .caption = QStringLiteral("in Report")},
        {.kind = K::Grid, .name = QStringLiteral("xg"), .accessible = QStringLiteral("in Report"), .editable = true,
         .columns = 2, .rows = drRowCount, .fixedColumns = 1, .titleWidth = 130},
    };
}

QList<TDesignMenuEntry> FieldGridMenu()
{
    return {{QStringLiteral("Feld löschen"), QStringLiteral("BtnSpalteLoeschen")},
            {QStringLiteral("Feld bearbeiten"), QStringLiteral("BtnFeldBearbeiten")},
            {QStringLiteral("berechnetes Feld hinzufügen"), QStringLiteral("BtnBerechnet")}};
}

QList<TDesignCtlState> ColumnButtonStates(int gridColumns, bool hasColumn, bool autoPositions)
{
    return {{QStringLiteral("BtnSpalteLoeschen"), gridColumns > 2 || hasColumn},
            {QStringLiteral("BtnFeldBearbeiten"), hasColumn},
            {QStringLiteral("BtnSpalten"), !autoPositions}};
}

std::vector<TDesignCtl> ColumnButtons()
{
    // tab order as created; the box shows "Feld löschen" after the edit buttons
    return {
        {.kind = K::Button, .name = QStringLiteral("BtnSpalteHinzu"), .caption = QStringLiteral("Feld einfügen"), .enabled = false, .row = 0},
        {.kind = K::Button, .name = QStringLiteral("BtnSpalteLoeschen"), .caption = QStringLiteral("Feld löschen"), .row = 3},
        {.kind = K::Button, .name = QStringLiteral("BtnBerechnet"), .caption = QStringLiteral("berechn. Feld"), .row = 1},
        {.kind = K::Button, .name = QStringLiteral("BtnFeldBearbeiten"), .caption = QStringLiteral("Feld bearbeiten"), .row = 2},
        {.kind = K::Button, .name = QStringLiteral("BtnSpalten"), .caption = QStringLiteral("Spaltenpositionen anpassen"),
         .enabled = false, .row = 4},
        {.kind = K::Check, .name = QStringLiteral("cbPositionen"), .caption = QStringLiteral("Spaltenpositionen automatisch anpassen"),
         .checked = true, .row = 5},
    };
}

QStringList SortHeads()
{
    return {QString(), QStringLiteral("Feld"), QStringLiteral("absteigend"), QStringLiteral("gruppiert"),
            QStringLiteral("Gruppentitel"), QStringLiteral("Summentext"), QStringLiteral("Position (mm)")};
}

std::vector<TDesignCtl> SortHeadLabels() { return headLabels(SortHeads(), 0); }

std::vector<TDesignCtl> SortLevel(int level)
{
    const QString n = QString::number(level + 1);
    const QString caption = QStringLiteral("%1. Ebene").arg(level + 1);
    const int row = level + 1;
    std::vector<TDesignCtl> c{
        {.kind = K::Label, .caption = caption, .row = row, .column = 0},
        {.kind = K::Combo, .name = QStringLiteral("ComboBoxSort") + n, .accessible = QStringLiteral("Sortierung ") + caption,
         .row = row, .column = 1},
        {.kind = K::Check, .name = QStringLiteral("cbAufAb") + n, .caption = QStringLiteral("absteigend"),
         .accessible = QStringLiteral("absteigend ") + caption, .enabled = false, .row = row, .column = 2},
    };
    if (level == 4)  // the last level neither groups nor sums
        return c;
    c.push_back({.kind = K::Check, .name = QStringLiteral("CBGrp") + n, .caption = QStringLiteral("gruppiert"),
                 .accessible = QStringLiteral("gruppiert ") + caption, .enabled = false, .row = row, .column = 3});
    c.push_back({.kind = K::Edit, .name = QStringLiteral("EditGrpTitel") + n, .accessible = QStringLiteral("Gruppentitel ") + caption,
                 .row = row, .column = 4});
    c.push_back({.kind = K::Edit, .name = QStringLiteral("EditSumm") + n, .accessible = QStringLiteral("Summentext ") + caption,
                 .row = row, .column = 5});
    c.push_back({.kind = K::Edit, .name = QStringLiteral("EditPosGrp") + n, .accessible = QStringLiteral("Position ") + caption,
                 .text = QStringLiteral("0"), .row = row, .column = 6});
    return c;
}

std::vector<TDesignCtl> SortFooter()
{
    return {
        {.kind = K::Label, .caption = QStringLiteral("Feld einfügen:"), .row = 6, .column = 4},
        {.kind = K::Combo, .name = QStringLiteral("cbFieldGrp"), .accessible = QStringLiteral("Feld einfügen"), .row = 6, .column = 5},
        {.kind = K::Check, .name = QStringLiteral("CBGesSum"), .caption = QStringLiteral("Gesamtsumme:"), .row = 7, .column = 0, .span = 4},
        {.kind = K::Edit, .name = QStringLiteral("EditSummGes"), .accessible = QStringLiteral("Summentext Gesamtsumme"), .row = 7, .column = 5},
        {.kind = K::Edit, .name = QStringLiteral("EditPosGes"), .accessible = QStringLiteral("Position Gesamtsumme"),
         .text = QStringLiteral("0"), .row = 7, .column = 6},
    };
}

QList<TDesignCtlState> SortLevelStates(int level, bool chosen)
{
    const QString n = QString::number(level + 1);
    QList<TDesignCtlState> states{{QStringLiteral("cbAufAb") + n, chosen}};
    if (level < 4)
        states.push_back({QStringLiteral("CBGrp") + n, chosen});
    return states;
}

QList<TDesignCtlState> GroupLevelStates(int level, bool grouped)
{
    QList<TDesignCtlState> states;
    for (const TLayoutBand band : {TLayoutBand(lbGrp1 + level), TLayoutBand(lbSum1 + level)})
        for (const TDesignBandSpec& b : LayoutBands())
            if (b.band == band) {
                put(states, {QStringLiteral("Label") + b.suffix}, grouped, true);
                put(states, bandValueNames(b), grouped, true);
                if (b.newPage)
                    put(states, {QStringLiteral("CBNeuPage") + b.suffix}, grouped, true);
            }
    const QString n = QString::number(level + 1);
    put(states, {QStringLiteral("EditGrpTitel") + n, QStringLiteral("EditSumm") + n, QStringLiteral("EditPosGrp") + n}, grouped,
        false, true);
    return states;
}

TDesignCtl ConditionGrid()
{
    return {.kind = K::Conditions, .accessible = QStringLiteral("Filter"), .fieldsInValues = true, .symbolOffset = 40};
}

std::vector<TDesignCtl> FilterRowButtons()
{
    return {{.kind = K::Button, .caption = QStringLiteral("Zeile einfügen")},
            {.kind = K::Button, .caption = QStringLiteral("Zeile löschen")}};
}

std::vector<TDesignCtl> FilterSetButtons()
{
    return {{.kind = K::Button, .name = QStringLiteral("BtnFilterEinstSpeichern"), .caption = QStringLiteral("Speichern"),
             .accessible = QStringLiteral("Filter speichern")},
            {.kind = K::Button, .name = QStringLiteral("BtnFilterEinstLoeschen"), .caption = QStringLiteral("Löschen"),
             .accessible = QStringLiteral("Filter löschen")}};
}

std::vector<TDesignCtl> ValuePickerButtons()
{
    return {{.kind = K::PopButton, .name = QStringLiteral("PopFormBtnWert"), .caption = QStringLiteral("{}"),
             .accessible = QStringLiteral("anderer Feldwert"), .hidden = true, .tip = true},
            {.kind = K::PopButton, .name = QStringLiteral("PopFormBtnXg"), .caption = QStringLiteral("..."),
             .accessible = QStringLiteral("Kostante"), .hidden = true, .tip = true}};
}

std::vector<TDesignCtl> FilterSetControls()
{
    std::vector<TDesignCtl> c{
        {.kind = K::Label, .caption = QStringLiteral("Filter:")},
        {.kind = K::Combo, .name = QStringLiteral("EditFilterEinst"), .accessible = QStringLiteral("Name des Filters"),
         .minWidth = 200, .editable = true},
    };
    for (const TDesignCtl& b : FilterSetButtons())
        c.push_back(b);
    return c;
}

QPair<QRect, QRect> ValuePickerPlaces(const QRect& cell, int dpiX)
{
    const int w = qRound(20 * dpiX / 96.0);
    const int h = std::max(8, cell.height() - 4);
    return {QRect(cell.right() - 2 * w + 1, cell.top() + 2, w, h), QRect(cell.right() - w + 1, cell.top() + 2, w, h)};
}

std::vector<TDesignGroup> LayoutGroups()
{
    return {
        {QStringLiteral("Wiederholung Gruppenüberschriften"), false,
         {{.kind = K::Check, .name = QStringLiteral("CBSeiteEb1"), .caption = QStringLiteral("1. Ebene auf jeder Seite wiederholen"),
           .checked = true},
          {.kind = K::Check, .name = QStringLiteral("CBSeiteEb2"), .caption = QStringLiteral("2. Ebene auf jeder Seite wiederholen")}}},
        {QStringLiteral("Ausrichtung"), true,
         {{.kind = K::Radio, .name = QStringLiteral("RbHoch"), .caption = QStringLiteral("Hochformat"), .checked = true},
          {.kind = K::Radio, .name = QStringLiteral("RbQuer"), .caption = QStringLiteral("Querformat")}}},
        {QStringLiteral("Linien und Schattierungen"), true,
         {{.kind = K::Radio, .name = QStringLiteral("rbLinienAussen"), .caption = QStringLiteral("bis zum rechten Seitenrand"),
           .checked = true},
          {.kind = K::Radio, .name = QStringLiteral("rbLinienSpalten"), .caption = QStringLiteral("bis zur äußersten Spalte")}}},
    };
}

std::vector<TDesignCtl> BaseRowChecks()
{
    return {{.kind = K::Check, .name = QStringLiteral("CBNeuPageDetail"), .caption = QStringLiteral("Neue Seite"),
             .accessible = QStringLiteral("Neue Seite Daten"), .row = 1, .column = 6},
            {.kind = K::Check, .name = QStringLiteral("CBNeuPageGrp1"), .caption = QStringLiteral("Neue Seite"),
             .accessible = QStringLiteral("Neue Seite Ebene 1"), .row = 2, .column = 6}};
}

std::vector<TDesignBandSpec> LayoutBands()
{
    std::vector<TDesignBandSpec> b{
        {lbTitle, QStringLiteral("Titelzeile"), QStringLiteral("Titel"), QStringLiteral("BtnFTitel"), QStringLiteral("ColButtonTitel"),
         QStringLiteral("11,0"), QStringLiteral("7"), false},
        {lbSubTitle, QStringLiteral("Untertitel"), QStringLiteral("Subtitle"), QStringLiteral("BtnFSubtitle"),
         QStringLiteral("ColButtonSubtitle"), QStringLiteral("0"), QStringLiteral("0"), false},
    };
    for (int level = 2; level <= 4; ++level)
        b.push_back({TLayoutBand(lbGrp1 + level - 1), QStringLiteral("Überschrift Ebene %1").arg(level), QStringLiteral("Grp%1").arg(level),
                     QStringLiteral("BtnFGrp%1").arg(level), QStringLiteral("ColButtonGrp%1").arg(level), QStringLiteral("5,0"),
                     QStringLiteral("0"), true});
    for (int level = 2; level <= 4; ++level)
        b.push_back({TLayoutBand(lbSum1 + level - 1), QStringLiteral("Summe Ebene %1").arg(level), QStringLiteral("Sum%1").arg(level),
                     QStringLiteral("BtnFSumm%1").arg(level), QStringLiteral("ColButtonSum%1").arg(level), QStringLiteral("5,0"),
                     QStringLiteral("1"), false});
    return b;
}

QStringList LayoutHeads()
{
    return {QStringLiteral("Höhe (mm)"), QStringLiteral("Schriftart"), QStringLiteral("Rahmen"), QStringLiteral("Farbe")};
}

std::vector<TDesignCtl> LayoutHeadLabels() { return headLabels(LayoutHeads(), 1); }

std::vector<TDesignCtl> BandControls(const TDesignBandSpec& spec, int row)
{
    const QString& caption = spec.caption;
    std::vector<TDesignCtl> c{
        {.kind = K::Label, .name = QStringLiteral("Label") + spec.suffix, .caption = spec.label.isEmpty() ? caption : spec.label,
         .row = row, .column = 0},
        {.kind = K::Number, .name = QStringLiteral("EditH") + spec.suffix, .accessible = QStringLiteral("Höhe ") + caption,
         .text = spec.height, .row = row, .column = 1, .maxWidth = 90},
        {.kind = K::FontButton, .name = spec.fontName, .accessible = QStringLiteral("Schriftart ") + caption, .row = row, .column = 2},
        {.kind = K::Edit, .name = QStringLiteral("EditRi") + spec.suffix, .text = spec.frame, .row = row, .hidden = true},
        {.kind = K::PopButton, .name = QStringLiteral("pfBtnRahm") + spec.suffix, .accessible = QStringLiteral("Rahmen ") + caption,
         .row = row, .column = 3},
        {.kind = K::ColourButton, .name = spec.colourName, .accessible = QStringLiteral("Farbe ") + caption, .row = row, .column = 4},
    };
    if (spec.newPage)
        c.push_back({.kind = K::Check, .name = QStringLiteral("CBNeuPage") + spec.suffix, .caption = QStringLiteral("Neue Seite"),
                     .accessible = QStringLiteral("Neue Seite ") + caption, .row = row, .column = 5});
    return c;
}

QList<QPair<TLayoutBand, TLayoutBand>> ColourFollows()
{
    QList<QPair<TLayoutBand, TLayoutBand>> pairs;
    for (int level = 2; level <= 4; ++level)
        pairs.push_back({TLayoutBand(lbGrp1 + level - 1), TLayoutBand(lbSum1 + level - 1)});
    return pairs;
}

TDesignBandSpec HeaderBand(int part)
{
    if (part == 0)
        return {lbHeader, QStringLiteral("Kopfzeile"), QStringLiteral("Kopf"), QStringLiteral("BtnFKopf"),
                QStringLiteral("ColButtonKopf"), QStringLiteral("0"), QStringLiteral("0"), false, QStringLiteral("Höhe (mm)")};
    return {lbFooter, QStringLiteral("Fußzeile"), QStringLiteral("Fuss"), QStringLiteral("BtnFFuss"),
            QStringLiteral("ColButtonFuss"), QStringLiteral("5,0"), QStringLiteral("2"), false, QStringLiteral("Höhe (mm)")};
}

QStringList SectionCaptions()
{
    return {QStringLiteral("linker Abschnitt:"), QStringLiteral("mittlerer Abschnitt:"), QStringLiteral("rechter Abschnitt:")};
}

QStringList SectionNames()
{
    return {QStringLiteral("mKopfLinks"), QStringLiteral("mKopfMitte"), QStringLiteral("mKopfRechts"),
            QStringLiteral("mFussLinks"), QStringLiteral("mFussMitte"), QStringLiteral("mFussRechts")};
}

QStringList VariableCaptions()
{
    return {QStringLiteral("Seitennummer"), QStringLiteral("Anzahl Seiten"), QStringLiteral("Datum"),
            QStringLiteral("Uhrzeit"), QStringLiteral("Firmenname"), QStringLiteral("Benutzer")};
}

std::vector<TDesignCtl> HeaderSections(int part)
{
    const QStringList captions = SectionCaptions(), names = SectionNames();
    std::vector<TDesignCtl> c;
    for (int s = 0; s < captions.size(); ++s) {
        c.push_back({.kind = K::Label, .caption = captions[s], .row = 0, .column = s});
        // the footer starts with the print date left, the company in the middle, the page number right
        c.push_back({.kind = K::Memo, .name = names[part * 3 + s],
                     .accessible = HeaderBand(part).caption + QLatin1Char(' ') + captions[s].chopped(1),
                     .text = part == 1 ? TReportBenutzerKern::DefaultFooterTexts()[size_t(s)] : QString(), .row = 1,
                     .column = s, .maxHeight = 60});
    }
    return c;
}

std::vector<TDesignCtl> HeaderPartChecks(int part)
{
    if (part != 0)
        return {};
    return {{.kind = K::Check, .name = QStringLiteral("cbHeaderPage1"), .caption = QStringLiteral("auf 1. Seite"), .checked = true,
             .row = 0, .column = 6}};
}

std::vector<TDesignCtl> VariableControls()
{
    const QStringList captions = VariableCaptions();
    std::vector<TDesignCtl> c{{.kind = K::Combo, .name = QStringLiteral("cbVari"), .accessible = QStringLiteral("Variable"),
                               .row = int(captions.size()), .placeholder = QStringLiteral("Variable")}};
    for (int i = 0; i < captions.size(); ++i) {
        c[0].items << DesignText(3030 + i, captions[i].toUtf8().constData());
        c.push_back({.kind = K::Button, .name = QStringLiteral("VariButtons%1").arg(i + 1), .caption = captions[i], .row = i,
                     .noFocus = true, .tag = 1000 + i});
    }
    c.push_back({.kind = K::Button, .name = QStringLiteral("BtnGrafik"), .caption = QStringLiteral("Grafik einfügen"),
                 .row = int(captions.size()) + 1, .noFocus = true});
    return c;
}

std::vector<TDesignCtl> GlobalHeaderControls()
{
    return {
        {.kind = K::Check, .name = QStringLiteral("cbGlobVerw"), .caption = QStringLiteral("verwenden")},
        {.kind = K::Label, .caption = QStringLiteral("Einstellung:")},
        {.kind = K::Combo, .name = QStringLiteral("cbGlobEinst"), .accessible = QStringLiteral("Einstellung"), .minWidth = 160},
        {.kind = K::Button, .name = QStringLiteral("BtnGlobBearbeiten"), .caption = QStringLiteral("Bearbeiten"),
         .accessible = QStringLiteral("globale Kopf-/Fußzeile bearbeiten")},
    };
}

std::vector<TDesignGroup> HeaderGroups()
{
    return {{QStringLiteral("Variablen einfügen"), true, VariableControls()},
            {QStringLiteral("globale Kopf-/Fußzeile"), true, GlobalHeaderControls(), true}};
}

QList<TDesignCtlState> GlobalHeaderStates(bool used)
{
    QList<TDesignCtlState> states{{QStringLiteral("cbGlobEinst"), used}, {QStringLiteral("BtnGlobBearbeiten"), used}};
    put(states, bandValueNames(HeaderBand(0)) + bandValueNames(HeaderBand(1)) + SectionNames(), !used);
    put(states, {QStringLiteral("cbHeaderPage1")}, !used);
    for (int i = 1; i <= VariableCaptions().size(); ++i)
        put(states, {QStringLiteral("VariButtons%1").arg(i)}, !used);
    put(states, {QStringLiteral("cbVari"), QStringLiteral("BtnGrafik")}, !used);
    return states;
}

std::vector<TDesignCtl> PreviewButtons()
{
    return {
        {.kind = K::Button, .name = QStringLiteral("BtnErster"), .caption = QStringLiteral("Erster")},
        {.kind = K::Button, .name = QStringLiteral("BtnVoriger"), .caption = QStringLiteral("Voriger")},
        {.kind = K::Button, .name = QStringLiteral("BtnNaechster"), .caption = QStringLiteral("Nächster")},
        {.kind = K::Button, .name = QStringLiteral("BtnLetzter"), .caption = QStringLiteral("Letzter")},
        {.kind = K::Button, .name = QStringLiteral("BtnMehr"), .caption = QStringLiteral("weitere Datensätze"), .enabled = false},
    };
}

int PagedRow(int button, int current, int count)
{
    switch (button) {
    case 0: return 0;
    case 1: return current - 1;
    case 2: return current + 1;
    default: return count - 1;
    }
}

TDesignCtl PreviewGrid()
{
    return {.kind = K::RowsView, .name = QStringLiteral("DBGrid1"), .accessible = QStringLiteral("Vorschau")};
}

TDesignCtl RowCountLabel() { return {.kind = K::Label, .name = QStringLiteral("LabelAnzahl")}; }

TDesignCtl StatementMemo() { return {.kind = K::Memo, .accessible = QStringLiteral("SQL"), .readOnly = true}; }

}  // namespace DesignPages
