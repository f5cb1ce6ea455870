/*
 * Describes the controls of a report designer dialog as plain data and builds the special ones
 * among them. The functions in DesignPages return fresh lists of control descriptions, with object
 * names, captions, grid cells and start values, and keep nothing between calls. Descriptions of
 * kind Own carry a widget number, which MakeOwnDesignControl turns into the matching widget.
 * Object names tie the parts together: NamedStates turns field states into states for named
 * controls, and the field menu and the translation items refer to the same names. The names are
 * spelled out in several places, so a rename must be made in each of them.
 */
#include "DlgRepBenutzerControls.h"

#include "ConnectionFactory.h"
#include "FilterConditions.h"
#include "FilterFrame.h"
#include "FontButton.h"
#include "MyJvColorButton.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "ReportBenutzerKern.h"
#include "ReportDesignSpalte.h"
#include "ReportPreviewGrid.h"
#include "SqlDialect.h"
#include "StringgridExt.h"
#include "VroTypes.h"
#include "ZahlEdit.h"

#include <QAbstractItemView>
#include <QFont>
#include <QTreeWidget>
#include <QtMath>

#include <algorithm>
#include <cstddef>

namespace DesignPages {

using K = TControlDescription::Kind;
using W = TDesignWidget;

namespace {

// Labels in row 0 of a grid, from column first on.
std::vector<TControlDescription> headLabels(const QStringList& heads, int first)
{
    // Column 0 can be left free for row captions: four heads with first 1 land in columns 1 to 4.
    // An empty head still gets its label, so the count of labels equals the count of heads.
    std::vector<TControlDescription> c;
    for (int i = 0; i < heads.size(); ++i)
        c.push_back({.kind = K::Label, .caption = heads[i], .row = 0, .column = first + i});
    return c;
}

// The names of a band row's controls that show its values (not its caption or its frame's edit).
QStringList bandValueNames(const TDesignBandSpec& b)
{
    // Two names are built from the suffix; the font and colour names are stored whole, because
    // they don't follow it strictly: suffix Sum2 goes with BtnFSumm2. BandControls must give its
    // controls the same names.
    return {QStringLiteral("EditH") + b.suffix, b.fontName, QStringLiteral("pfBtnRahm") + b.suffix, b.colourName};
}

// The band row of band on the layout or header page; nullptr for none.
const TDesignBandSpec* bandSpecOf(const std::vector<TDesignBandSpec>& specs, int band)
{
    // The result points into specs, so the vector must outlive it and must not grow while it is in
    // use.
    for (const TDesignBandSpec& b : specs)
        if (b.band == band)
            return &b;
    return nullptr;
}

// The names of the controls that show a field of level (a sort level or a band).
QStringList namesOf(TDesignField field, int level, const std::vector<TDesignBandSpec>& specs)
{
    // Levels count from 0 but control names from 1, so Descending with level 0 gives cbAufAb1. For
    // the band fields level is a band value instead, and n is not used; the fields of a whole page
    // ignore level.
    const QString n = QString::number(level + 1);
    switch (field) {
    case TDesignField::DeleteColumn: return {QStringLiteral("BtnSpalteLoeschen")};
    case TDesignField::EditColumn: return {QStringLiteral("BtnFeldBearbeiten")};
    case TDesignField::AdjustPositions: return {QStringLiteral("BtnSpalten")};
    case TDesignField::Descending: return {QStringLiteral("cbAufAb") + n};
    case TDesignField::Grouped: return {QStringLiteral("CBGrp") + n};
    case TDesignField::GroupTitle: return {QStringLiteral("EditGrpTitel") + n};
    case TDesignField::SumText: return {QStringLiteral("EditSumm") + n};
    case TDesignField::GroupPosition: return {QStringLiteral("EditPosGrp") + n};
    case TDesignField::BandRow: {
        const TDesignBandSpec* b = bandSpecOf(specs, level);
        // A band without a spec names no control, so its state drops out of NamedStates without an
        // error.
        if (!b)
            return {};
        // The whole row also takes in the caption label and the new-page box, which BandValues
        // leaves alone.
        QStringList names = QStringList{QStringLiteral("Label") + b->suffix} + bandValueNames(*b);
        // BandControls makes this box under the same condition, so the name is given only where
        // the control exists.
        if (b->newPage)
            names << QStringLiteral("CBNeuPage") + b->suffix;
        return names;
    }
    case TDesignField::BandValues: {
        const TDesignBandSpec* b = bandSpecOf(specs, level);
        return b ? bandValueNames(*b) : QStringList();
    }
    // One state covers the three header and the three footer texts together.
    case TDesignField::Sections: return SectionNames();
    case TDesignField::FirstPageHeader: return {QStringLiteral("cbHeaderPage1")};
    case TDesignField::Variables: {
        QStringList names;
        // Buttons are numbered from 1 in the order of VariableCaptions, as in VariableControls;
        // six captions give VariButtons1 to VariButtons6.
        for (int i = 1; i <= VariableCaptions().size(); ++i)
            names << QStringLiteral("VariButtons%1").arg(i);
        return names << QStringLiteral("cbVari") << QStringLiteral("BtnGrafik");
    }
    case TDesignField::GlobalSetting: return {QStringLiteral("cbGlobEinst")};
    case TDesignField::GlobalEdit: return {QStringLiteral("BtnGlobBearbeiten")};
    }
    // A field value without a case ends here and names no control.
    return {};
}

}  // namespace

// Labels stand in column 0 and their edits beside them in column 1. The accessible names repeat
// the captions without the colon, since the edits have no caption of their own.
std::vector<TControlDescription> TitleControls()
{
    return {
        {.kind = K::Label, .caption = QStringLiteral("Titel:"), .row = 0, .column = 0},
        {.kind = K::LineEdit, .objectName = QStringLiteral("EditTitel"), .accessibleName = QStringLiteral("Titel"), .row = 0, .column = 1},
        {.kind = K::Label, .caption = QStringLiteral("Untertitel:"), .row = 1, .column = 0},
        {.kind = K::PlainTextEdit, .objectName = QStringLiteral("MemoTitel"), .accessibleName = QStringLiteral("Untertitel"), .row = 1,
         .column = 1},
    };
}

// The own number is stored as an int and cast back to TDesignWidget in MakeOwnDesignControl.
std::vector<TControlDescription> TreeControls()
{
    return {{.kind = K::Label, .caption = QStringLiteral("verfügbar")},
            {.kind = K::Own, .objectName = QStringLiteral("TreeView"), .accessibleName = QStringLiteral("verfügbar"), .own = int(W::Tree)}};
}

// The editors start hidden, and CellEditorPlace works out the rectangle for one within a cell. The
// combo box has no object name, so it can't be looked up by name as the two buttons can.
std::vector<TControlDescription> CellEditors()
{
    return {
        {.kind = K::ComboBox, .accessibleName = QStringLiteral("Auswahl der Zelle"), .hidden = true},
        {.kind = K::Own, .objectName = QStringLiteral("CellPopBtn"), .accessibleName = QStringLiteral("Auswahl der Zelle öffnen"),
         .caption = QStringLiteral("..."), .hidden = true, .own = int(W::PopButton)},
        {.kind = K::PushButton, .objectName = QStringLiteral("CellDlgBtn"), .accessibleName = QStringLiteral("Zelle bearbeiten"),
         .caption = QStringLiteral("..."), .hidden = true},
    };
}

std::vector<TControlDescription> FieldGridControls()
{
    return {
        {.kind = K::Label, .caption = QStringLiteral("in Report")},
        {.kind = K::Own, .objectName = QStringLiteral("xg"), .accessibleName = QStringLiteral("in Report"), .own = int(W::Grid)},
    };
}

// Each entry pairs its text with the object name of a button from ColumnButtons, so these names
// must change together with the buttons there.
QList<TDesignMenuEntry> FieldGridMenu()
{
    return {{QStringLiteral("Feld löschen"), QStringLiteral("BtnSpalteLoeschen")},
            {QStringLiteral("Feld bearbeiten"), QStringLiteral("BtnFeldBearbeiten")},
            {QStringLiteral("berechnetes Feld hinzufügen"), QStringLiteral("BtnBerechnet")}};
}

// The place in the list is the place in the box, while order is the sequence of creation:
// BtnSpalteLoeschen stands fourth but is made second. BtnSpalteHinzu and BtnSpalten start
// disabled; of these two, namesOf knows only BtnSpalten, so a state list from NamedStates can't
// enable BtnSpalteHinzu.
std::vector<TControlDescription> ColumnButtons()
{
    // made (and so in the tab order) as ordered; the box shows "Feld löschen" after the edit buttons
    return {
        {.kind = K::PushButton, .objectName = QStringLiteral("BtnSpalteHinzu"), .caption = QStringLiteral("Feld einfügen"), .order = 0,
         .disabled = true},
        {.kind = K::PushButton, .objectName = QStringLiteral("BtnBerechnet"), .caption = QStringLiteral("berechn. Feld"), .order = 2},
        {.kind = K::PushButton, .objectName = QStringLiteral("BtnFeldBearbeiten"), .caption = QStringLiteral("Feld bearbeiten"), .order = 3},
        {.kind = K::PushButton, .objectName = QStringLiteral("BtnSpalteLoeschen"), .caption = QStringLiteral("Feld löschen"), .order = 1},
        {.kind = K::PushButton, .objectName = QStringLiteral("BtnSpalten"), .caption = QStringLiteral("Spaltenpositionen anpassen"),
         .order = 4, .disabled = true},
        {.kind = K::CheckBox, .objectName = QStringLiteral("cbPositionen"), .caption = QStringLiteral("Spaltenpositionen automatisch anpassen"),
         .order = 5, .checked = true},
        {.kind = K::Stretch, .order = 6},
    };
}

// The position of a head is its column, so the order must match the column numbers in SortLevel.
// The first head is empty because column 0 holds the level captions.
QStringList SortHeads()
{
    return {QString(), QStringLiteral("Feld"), QStringLiteral("absteigend"), QStringLiteral("gruppiert"),
            QStringLiteral("Gruppentitel"), QStringLiteral("Summentext"), QStringLiteral("Position (mm)")};
}

std::vector<TControlDescription> SortHeadLabels() { return headLabels(SortHeads(), 0); }

// Takes the level from 0 and uses it plus one for both the row and the names, as row 0 holds the
// heads: level 0 gives row 1, ComboBoxSort1 and the caption "1. Ebene". Levels 0 to 4 fill rows 1
// to 5, and SortFooter goes on at row 6.
std::vector<TControlDescription> SortLevel(int level)
{
    const QString n = QString::number(level + 1);
    const QString caption = QStringLiteral("%1. Ebene").arg(level + 1);
    const int row = level + 1;
    std::vector<TControlDescription> c{
        {.kind = K::Label, .caption = caption, .row = row, .column = 0},
        {.kind = K::ComboBox, .objectName = QStringLiteral("ComboBoxSort") + n, .accessibleName = QStringLiteral("Sortierung ") + caption,
         .row = row, .column = 1},
        {.kind = K::CheckBox, .objectName = QStringLiteral("cbAufAb") + n, .accessibleName = QStringLiteral("absteigend ") + caption,
         .caption = QStringLiteral("absteigend"), .row = row, .column = 2, .disabled = true},
    };
    // Level 4 ends up with three controls, the others with seven, so there is no CBGrp5,
    // EditGrpTitel5, EditSumm5 or EditPosGrp5.
    if (level == 4)  // the last level neither groups nor sums
        return c;
    // Starts disabled like the box for descending order; the fields Grouped and Descending in
    // namesOf lead to the two boxes.
    c.push_back({.kind = K::CheckBox, .objectName = QStringLiteral("CBGrp") + n, .accessibleName = QStringLiteral("gruppiert ") + caption,
                 .caption = QStringLiteral("gruppiert"), .row = row, .column = 3, .disabled = true});
    c.push_back({.kind = K::LineEdit, .objectName = QStringLiteral("EditGrpTitel") + n,
                 .accessibleName = QStringLiteral("Gruppentitel ") + caption, .row = row, .column = 4});
    c.push_back({.kind = K::LineEdit, .objectName = QStringLiteral("EditSumm") + n, .accessibleName = QStringLiteral("Summentext ") + caption,
                 .row = row, .column = 5});
    c.push_back({.kind = K::LineEdit, .objectName = QStringLiteral("EditPosGrp") + n, .accessibleName = QStringLiteral("Position ") + caption,
                 .text = QStringLiteral("0"), .row = row, .column = 6});
    return c;
}

// Rows 6 and 7 are fixed numbers that follow the five level rows, so another level would mean
// moving them. The total's box spans columns 0 to 3, and its text and position stand in columns 5
// and 6, under those of the levels.
std::vector<TControlDescription> SortFooter()
{
    return {
        {.kind = K::Label, .caption = QStringLiteral("Feld einfügen:"), .row = 6, .column = 4},
        {.kind = K::ComboBox, .objectName = QStringLiteral("cbFieldGrp"), .accessibleName = QStringLiteral("Feld einfügen"), .row = 6,
         .column = 5},
        {.kind = K::CheckBox, .objectName = QStringLiteral("CBGesSum"), .caption = QStringLiteral("Gesamtsumme:"), .row = 7, .column = 0,
         .columnSpan = 4},
        {.kind = K::LineEdit, .objectName = QStringLiteral("EditSummGes"), .accessibleName = QStringLiteral("Summentext Gesamtsumme"),
         .row = 7, .column = 5},
        {.kind = K::LineEdit, .objectName = QStringLiteral("EditPosGes"), .accessibleName = QStringLiteral("Position Gesamtsumme"),
         .text = QStringLiteral("0"), .row = 7, .column = 6},
    };
}

// MakeOwnDesignControl gives this control the SQL dialect of the database connection when it is
// made.
TControlDescription ConditionGrid()
{
    return {.kind = K::Own, .accessibleName = QStringLiteral("Filter"), .own = int(W::Conditions)};
}

// These buttons have no object names, so states and translation items, which go by name, can't
// reach them.
std::vector<TControlDescription> FilterRowButtons()
{
    return {{.kind = K::PushButton, .caption = QStringLiteral("Zeile einfügen")},
            {.kind = K::PushButton, .caption = QStringLiteral("Zeile löschen")},
            {.kind = K::Stretch}};
}

// The visible captions are short, so the accessible names add that it is the filter that is saved
// or deleted.
std::vector<TControlDescription> FilterSetButtons()
{
    return {{.kind = K::PushButton, .objectName = QStringLiteral("BtnFilterEinstSpeichern"), .accessibleName = QStringLiteral("Filter speichern"),
             .caption = QStringLiteral("Speichern")},
            {.kind = K::PushButton, .objectName = QStringLiteral("BtnFilterEinstLoeschen"), .accessibleName = QStringLiteral("Filter löschen"),
             .caption = QStringLiteral("Löschen")}};
}

std::vector<TControlDescription> ValuePickerButtons()
{
    return {{.kind = K::Own, .objectName = QStringLiteral("PopFormBtnWert"), .accessibleName = QStringLiteral("anderer Feldwert"),
             .caption = QStringLiteral("{}"), .tip = QStringLiteral("anderer Feldwert"), .hidden = true, .own = int(W::PopButton)},
            {.kind = K::Own, .objectName = QStringLiteral("PopFormBtnXg"), .accessibleName = QStringLiteral("Kostante"),
             .caption = QStringLiteral("..."), .tip = QStringLiteral("Kostante"), .hidden = true, .own = int(W::PopButton)}};
}

// Puts the label and the name box in front of the buttons from FilterSetButtons, so a change to
// those buttons shows up here too. The stretch at the end comes after the last button.
std::vector<TControlDescription> FilterSetControls()
{
    std::vector<TControlDescription> c{
        {.kind = K::Label, .caption = QStringLiteral("Filter:")},
        {.kind = K::ComboBox, .objectName = QStringLiteral("EditFilterEinst"), .accessibleName = QStringLiteral("Name des Filters")},
    };
    for (const TControlDescription& b : FilterSetButtons())
        c.push_back(b);
    c.push_back({.kind = K::Stretch});
    return c;
}

// A list covers the whole cell; other editors get a strip at the right edge, as wide as the cell
// is high but at most 22 pixels. QRect::right() is the last pixel inside the cell, hence the + 1:
// a cell with x 100, width 100 and height 30 has right 199, so the strip starts at 178 and ends at
// 199.
QRect CellEditorPlace(const TDesignCellEditor& e, const QRect& cell)
{
    if (e.kind == TDesignCellEditor::Kind::List)
        return cell;
    const int w = std::min(cell.height(), 22);
    return {cell.right() - w + 1, cell.top(), w, cell.height()};
}

// Returns two places side by side at the right end of the cell, the left one first. The width is
// 20 pixels at 96 dpi and grows with dpiX, so 144 dpi gives 30. In a cell with x 100 and width 100
// they then cover 140 to 169 and 170 to 199.
QPair<QRect, QRect> ValuePickerPlaces(const QRect& cell, int dpiX)
{
    // Dividing by 96.0 keeps the fraction for qRound: 110 dpi gives 22.9 and so 23, where integer
    // division would give 22.
    const int w = qRound(20 * dpiX / 96.0);
    // Leaves two pixels free above and below, but never goes under 8. A cell less than 10 pixels
    // high is therefore overlapped at its lower edge.
    const int h = std::max(8, cell.height() - 4);
    return {QRect(cell.right() - 2 * w + 1, cell.top() + 2, w, h), QRect(cell.right() - w + 1, cell.top() + 2, w, h)};
}

// In both radio groups the first button starts checked, so there is a choice from the start:
// portrait format, and lines up to the right page margin.
std::vector<TDesignGroup> LayoutGroups()
{
    return {
        {QStringLiteral("Wiederholung Gruppenüberschriften"), false,
         {{.kind = K::CheckBox, .objectName = QStringLiteral("CBSeiteEb1"), .caption = QStringLiteral("1. Ebene auf jeder Seite wiederholen"),
           .checked = true},
          {.kind = K::CheckBox, .objectName = QStringLiteral("CBSeiteEb2"), .caption = QStringLiteral("2. Ebene auf jeder Seite wiederholen")}}},
        {QStringLiteral("Ausrichtung"), true,
         {{.kind = K::RadioButton, .objectName = QStringLiteral("RbHoch"), .caption = QStringLiteral("Hochformat"), .checked = true},
          {.kind = K::RadioButton, .objectName = QStringLiteral("RbQuer"), .caption = QStringLiteral("Querformat")}}},
        {QStringLiteral("Linien und Schattierungen"), true,
         {{.kind = K::RadioButton, .objectName = QStringLiteral("rbLinienAussen"), .caption = QStringLiteral("bis zum rechten Seitenrand"),
           .checked = true},
          {.kind = K::RadioButton, .objectName = QStringLiteral("rbLinienSpalten"), .caption = QStringLiteral("bis zur äußersten Spalte")}}},
    };
}

// The names follow the pattern of the band rows, but LayoutBands has no spec with the suffixes
// Detail and Grp1. So BandControls doesn't make these boxes and NamedStates doesn't name them.
// They stand in column 6, whereas BandControls puts its own box in column 5.
std::vector<TControlDescription> BaseRowChecks()
{
    return {{.kind = K::CheckBox, .objectName = QStringLiteral("CBNeuPageDetail"), .accessibleName = QStringLiteral("Neue Seite Daten"),
             .caption = QStringLiteral("Neue Seite"), .row = 1, .column = 6},
            {.kind = K::CheckBox, .objectName = QStringLiteral("CBNeuPageGrp1"), .accessibleName = QStringLiteral("Neue Seite Ebene 1"),
             .caption = QStringLiteral("Neue Seite"), .row = 2, .column = 6}};
}

// The specs are filled by position: band, caption, suffix, font button name, colour button name,
// height, frame, new-page flag and, where given, a label. Several neighbours are strings, so
// swapping two of them would still compile. Heights are texts with a decimal comma.
std::vector<TDesignBandSpec> LayoutBands()
{
    std::vector<TDesignBandSpec> b{
        {lbTitle, QStringLiteral("Titelzeile"), QStringLiteral("Titel"), QStringLiteral("BtnFTitel"), QStringLiteral("ColButtonTitel"),
         QStringLiteral("11,0"), QStringLiteral("7"), false},
        {lbSubTitle, QStringLiteral("Untertitel"), QStringLiteral("Subtitle"), QStringLiteral("BtnFSubtitle"),
         QStringLiteral("ColButtonSubtitle"), QStringLiteral("0"), QStringLiteral("0"), false},
    };
    // Counts on the heading bands having consecutive values from lbGrp1 on: level 2 gives lbGrp1 +
    // 1 and the suffix Grp2, hence the edit EditHGrp2. Level 1 gets no spec here. Of the layout
    // bands, only these headings have a new-page box.
    for (int level = 2; level <= 4; ++level)
        b.push_back({TLayoutBand(lbGrp1 + level - 1), QStringLiteral("Überschrift Ebene %1").arg(level), QStringLiteral("Grp%1").arg(level),
                     QStringLiteral("BtnFGrp%1").arg(level), QStringLiteral("ColButtonGrp%1").arg(level), QStringLiteral("5,0"),
                     QStringLiteral("0"), true});
    // The sum bands must be consecutive from lbSum1 on in the same way: level 4 gives lbSum1 + 3.
    for (int level = 2; level <= 4; ++level)
        b.push_back({TLayoutBand(lbSum1 + level - 1), QStringLiteral("Summe Ebene %1").arg(level), QStringLiteral("Sum%1").arg(level),
                     QStringLiteral("BtnFSumm%1").arg(level), QStringLiteral("ColButtonSum%1").arg(level), QStringLiteral("5,0"),
                     QStringLiteral("1"), false});
    return b;
}

// The order matches columns 1 to 4 of BandControls. The new-page box in column 5 has no head, as
// it carries its own caption.
QStringList LayoutHeads()
{
    return {QStringLiteral("Höhe (mm)"), QStringLiteral("Schriftart"), QStringLiteral("Rahmen"), QStringLiteral("Farbe")};
}

// Starts at column 1, because column 0 holds the band captions.
std::vector<TControlDescription> LayoutHeadLabels() { return headLabels(LayoutHeads(), 1); }

// Builds one row from a spec; the caller picks the row. Names made here must agree with
// bandValueNames and with BandRow in namesOf, or states would go to controls that don't exist.
std::vector<TControlDescription> BandControls(const TDesignBandSpec& spec, int row)
{
    const QString& caption = spec.caption;
    // A label in the spec replaces only the visible text, while the accessible names keep the
    // caption: the header band shows "Höhe (mm)", but its edit is called "Höhe Kopfzeile". The
    // frame value is held as text in the hidden edit EditRi, which has a row but no column, while
    // the button beside it is the visible control for the frame.
    std::vector<TControlDescription> c{
        {.kind = K::Label, .objectName = QStringLiteral("Label") + spec.suffix, .caption = spec.label.isEmpty() ? caption : spec.label,
         .row = row, .column = 0},
        {.kind = K::Own, .objectName = QStringLiteral("EditH") + spec.suffix, .accessibleName = QStringLiteral("Höhe ") + caption,
         .text = spec.height, .row = row, .column = 1, .own = int(W::Number)},
        {.kind = K::Own, .objectName = spec.fontName, .accessibleName = QStringLiteral("Schriftart ") + caption, .row = row, .column = 2,
         .own = int(W::FontButton)},
        {.kind = K::LineEdit, .objectName = QStringLiteral("EditRi") + spec.suffix, .hidden = true, .text = spec.frame, .row = row},
        {.kind = K::Own, .objectName = QStringLiteral("pfBtnRahm") + spec.suffix, .accessibleName = QStringLiteral("Rahmen ") + caption,
         .row = row, .column = 3, .own = int(W::PopButton)},
        {.kind = K::Own, .objectName = spec.colourName, .accessibleName = QStringLiteral("Farbe ") + caption, .row = row, .column = 4,
         .own = int(W::ColourButton)},
    };
    if (spec.newPage)
        c.push_back({.kind = K::CheckBox, .objectName = QStringLiteral("CBNeuPage") + spec.suffix,
                     .accessibleName = QStringLiteral("Neue Seite ") + caption, .caption = QStringLiteral("Neue Seite"), .row = row,
                     .column = 5});
    return c;
}

// Part 0 is the header; every other value gives the footer.
TDesignBandSpec HeaderBand(int part)
{
    if (part == 0)
        return {lbHeader, QStringLiteral("Kopfzeile"), QStringLiteral("Kopf"), QStringLiteral("BtnFKopf"),
                QStringLiteral("ColButtonKopf"), QStringLiteral("0"), QStringLiteral("0"), false, QStringLiteral("Höhe (mm)")};
    return {lbFooter, QStringLiteral("Fußzeile"), QStringLiteral("Fuss"), QStringLiteral("BtnFFuss"),
            QStringLiteral("ColButtonFuss"), QStringLiteral("5,0"), QStringLiteral("2"), false, QStringLiteral("Höhe (mm)")};
}

// Each caption ends in a colon, which HeaderSections cuts off for the accessible name; a caption
// without one would lose its last letter.
QStringList SectionCaptions()
{
    return {QStringLiteral("linker Abschnitt:"), QStringLiteral("mittlerer Abschnitt:"), QStringLiteral("rechter Abschnitt:")};
}

// The header names come first, then the footer names, each from left to right. HeaderSections
// relies on this when it picks a name by part * 3 + section.
QStringList SectionNames()
{
    return {QStringLiteral("mKopfLinks"), QStringLiteral("mKopfMitte"), QStringLiteral("mKopfRechts"),
            QStringLiteral("mFussLinks"), QStringLiteral("mFussMitte"), QStringLiteral("mFussRechts")};
}

// The order decides the button numbers, so a caption inserted in the middle renumbers the
// VariButtons after it.
QStringList VariableCaptions()
{
    return {QStringLiteral("Seitennummer"), QStringLiteral("Anzahl Seiten"), QStringLiteral("Datum"),
            QStringLiteral("Uhrzeit"), QStringLiteral("Firmenname"), QStringLiteral("Benutzer")};
}

// The part must be 0 or 1, as it is used to index the six section names.
std::vector<TControlDescription> HeaderSections(int part)
{
    const QStringList captions = SectionCaptions(), names = SectionNames();
    std::vector<TControlDescription> c;
    // Each section takes one column, with its label in row 0 and its text below in row 1. For part
    // 1 and s = 2 the name is names[5], mFussRechts, with the third default footer text; header
    // texts start empty.
    for (int s = 0; s < captions.size(); ++s) {
        c.push_back({.kind = K::Label, .caption = captions[s], .row = 0, .column = s});
        // the footer starts with the print date left, the company in the middle, the page number right
        c.push_back({.kind = K::PlainTextEdit, .objectName = names[part * 3 + s],
                     .accessibleName = HeaderBand(part).caption + QLatin1Char(' ') + captions[s].chopped(1),
                     .text = part == 1 ? TReportBenutzerKern::DefaultFooterTexts()[size_t(s)] : QString(), .row = 1, .column = s});
    }
    return c;
}

std::vector<TControlDescription> HeaderPartChecks(int part)
{
    // Only the header can be switched for the first page, so the footer gets an empty list. Column
    // 6 lies beyond the columns that BandControls uses.
    if (part != 0)
        return {};
    return {{.kind = K::CheckBox, .objectName = QStringLiteral("cbHeaderPage1"), .caption = QStringLiteral("auf 1. Seite"), .checked = true,
             .row = 0, .column = 6}};
}

std::vector<TControlDescription> VariableControls()
{
    // the list is made first and shown after the buttons
    const QStringList captions = VariableCaptions();
    // The buttons share order 1, and cbVari keeps the default order, which has to be lower for the
    // list to be made first.
    std::vector<TControlDescription> c;
    for (int i = 0; i < captions.size(); ++i)
        c.push_back({.kind = K::PushButton, .objectName = QStringLiteral("VariButtons%1").arg(i + 1), .caption = captions[i],
                     .order = 1});
    c.push_back({.kind = K::ComboBox, .objectName = QStringLiteral("cbVari"), .accessibleName = QStringLiteral("Variable")});
    c.push_back({.kind = K::PushButton, .objectName = QStringLiteral("BtnGrafik"), .caption = QStringLiteral("Grafik einfügen"),
                 .order = 1});
    return c;
}

// NamedStates can switch cbGlobEinst and BtnGlobBearbeiten, each through a field of its own;
// cbGlobVerw has no such field.
std::vector<TControlDescription> GlobalHeaderControls()
{
    return {
        {.kind = K::CheckBox, .objectName = QStringLiteral("cbGlobVerw"), .caption = QStringLiteral("verwenden")},
        {.kind = K::Label, .caption = QStringLiteral("Einstellung:")},
        {.kind = K::ComboBox, .objectName = QStringLiteral("cbGlobEinst"), .accessibleName = QStringLiteral("Einstellung")},
        {.kind = K::PushButton, .objectName = QStringLiteral("BtnGlobBearbeiten"),
         .accessibleName = QStringLiteral("globale Kopf-/Fußzeile bearbeiten"), .caption = QStringLiteral("Bearbeiten")},
    };
}

std::vector<TDesignGroup> HeaderGroups()
{
    // The stretch goes into a local copy, so other callers of GlobalHeaderControls get the
    // controls without it.
    std::vector<TControlDescription> global = GlobalHeaderControls();
    global.push_back({.kind = K::Stretch});
    return {{QStringLiteral("Variablen einfügen"), true, VariableControls()}, {QStringLiteral("globale Kopf-/Fußzeile"), true, global}};
}

// BtnMehr starts disabled, and namesOf has no field for it, so enabling it takes something other
// than NamedStates.
std::vector<TControlDescription> PreviewButtons()
{
    return {
        {.kind = K::PushButton, .objectName = QStringLiteral("BtnErster"), .caption = QStringLiteral("Erster")},
        {.kind = K::PushButton, .objectName = QStringLiteral("BtnVoriger"), .caption = QStringLiteral("Voriger")},
        {.kind = K::PushButton, .objectName = QStringLiteral("BtnNaechster"), .caption = QStringLiteral("Nächster")},
        {.kind = K::PushButton, .objectName = QStringLiteral("BtnLetzter"), .caption = QStringLiteral("Letzter")},
        {.kind = K::PushButton, .objectName = QStringLiteral("BtnMehr"), .caption = QStringLiteral("weitere Datensätze"), .disabled = true},
    };
}

TControlDescription PreviewGrid()
{
    return {.kind = K::Own, .objectName = QStringLiteral("DBGrid1"), .accessibleName = QStringLiteral("Vorschau"), .own = int(W::RowsView)};
}

// Starts without a caption; the object name allows the label to be found when there is a count to
// show.
TControlDescription RowCountLabel() { return {.kind = K::Label, .objectName = QStringLiteral("LabelAnzahl")}; }

TControlDescription StatementMemo() { return {.kind = K::PlainTextEdit, .accessibleName = QStringLiteral("SQL"), .readOnly = true}; }

// Lists by control name and property how each text is to be treated in translation. The names are
// plain strings, so a renamed control is not noticed by the compiler.
QList<TTranslationItem> TranslationItems()
{
    QList<TTranslationItem> items;
    // The one flag stored fills two neighbouring members of the item, so they can't differ for the
    // entries made here.
    const auto add = [&items](const QString& compo, const QString& prop, bool stored, TTranslateType typ) {
        items << TTranslationItem{compo, prop, stored, stored, typ};
    };
    const QString xg = QStringLiteral("xg");
    // The first index >0 leaves out column 0, which holds the row titles in the grid that
    // MakeOwnDesignControl builds.
    add(xg, QStringLiteral("CELLS[>0,0]"), true, tt_normal);
    add(xg, QStringLiteral("CELLS[>0,2]"), true, tt_formel);
    // Row 9 is left out on purpose of the list: only rows 6, 7, 8 and 10 are entered as tt_index.
    for (int stored : {6, 7, 8, 10})
        add(xg, QStringLiteral("CELLS[>0,%1]").arg(stored), false, tt_index);
    // Runs over the five sort levels by their names from 1, matching levels 0 to 4 in SortLevel.
    for (int i = 1; i <= 5; ++i) {
        add(QStringLiteral("ComboBoxSort%1").arg(i), QStringLiteral("ITEM*"), true, tt_normal);
        add(QStringLiteral("ComboBoxSort%1").arg(i), QStringLiteral("TEXT"), true, tt_normal);
    }
    // These are the names from SectionNames written out again, so both lists must be changed
    // together.
    for (const char* memo : {"mKopfLinks", "mKopfMitte", "mKopfRechts", "mFussLinks", "mFussMitte", "mFussRechts"})
        add(QLatin1String(memo), QStringLiteral("LINE*"), false, tt_variable);
    // Two boxes with three properties each give six ignored entries.
    for (const char* ignored : {"cbVari", "cbFieldGrp"})
        for (const char* prop : {"ITEM*", "TEXT", "ITEMINDEX"})
            add(QLatin1String(ignored), QLatin1String(prop), false, tt_ignore);
    add(QStringLiteral("cbGlobEinst"), QStringLiteral("ITEM*"), false, tt_ignore);
    for (const char* prop : {"ITEM*", "TEXT", "ITEMINDEX"})
        add(QStringLiteral("EditFilterEinst"), QLatin1String(prop), false, tt_ignore);
    for (const char* ignored : {"DBGrid1", "xgTables"})
        add(QLatin1String(ignored), QString(), false, tt_ignore);
    return items;
}

// Turns states of fields into states of named controls, keeping the order of the input. One state
// may give several entries: a heading band with a new-page box gives six under BandRow, a band
// without a spec none. Names that occur twice, as when BandRow and BandValues come for the same
// band, are not merged.
QList<TDesignControlState> NamedStates(const QList<TDesignFieldState>& states)
{
    // The header and footer specs are added to the layout ones, so one search by band serves both
    // pages.
    std::vector<TDesignBandSpec> specs = LayoutBands();
    specs.push_back(HeaderBand(0));
    specs.push_back(HeaderBand(1));
    QList<TDesignControlState> named;
    for (const TDesignFieldState& s : states)
        for (const QString& name : namesOf(s.field, s.index, specs))
            named.push_back({name, s.enabled, s.hides, s.shaded});
    return named;
}

}  // namespace DesignPages

// Makes the widget for a description of kind Own and sets only the start values particular to its
// type. Object name, accessible name, tip and hidden state are not applied here, so they remain
// for the caller. The result is null for None, which the caller must expect.
QWidget* MakeOwnDesignControl(const TControlDescription& c, QWidget* parent)
{
    switch (TDesignWidget(c.own)) {
    case TDesignWidget::Tree: {
        auto* tree = new QTreeWidget(parent);
        tree->setHeaderHidden(true);
        return tree;
    }
    case TDesignWidget::PopButton: {
        auto* pop = new TPopFormButton(parent);
        // Only this case reads the caption; the frame buttons from BandControls have none and so
        // get an empty text.
        pop->setText(c.caption);
        return pop;
    }
    case TDesignWidget::Number: {
        auto* number = new TZahlEdit(parent);
        number->SetZNachkomma(1);
        // The text is the height from the band spec, such as 11,0 for the title row.
        number->setText(c.text);
        return number;
    }
    case TDesignWidget::FontButton: {
        auto* font = new TFontButton(parent);
        // Font buttons start with Arial 10 for each band, as the spec holds no font.
        font->SetSelectedFont(QFont(QStringLiteral("Arial"), 10));
        return font;
    }
    case TDesignWidget::ColourButton: {
        auto* colour = new TMyJvColorButton(parent);
        // White, which is the same number whether red or blue comes first.
        colour->SetColor(0xFFFFFF);
        return colour;
    }
    case TDesignWidget::Grid: {
        // a column of row titles beside one field column to start, a row each of a column's values
        auto* grid = new TStringgridExt(2, drRowCount, true, parent);
        // One fixed column for the row titles and no fixed row.
        grid->SetFixed(1, 0);
        return grid;
    }
    case TDesignWidget::RowsView: {
        auto* rows = new TReportPreviewGrid(parent);
        // The preview only shows data: cells can't be edited, and a click selects the whole row.
        rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
        rows->setSelectionBehavior(QAbstractItemView::SelectRows);
        return rows;
    }
    case TDesignWidget::Conditions: {
        auto* conditions = new TFilterFrame(parent);
        conditions->Conditions().CheckDBFieldsInValues = true;  // a condition's value may name a field
        // Only the address of the dialect is kept, so the object that SqlDialect::of returns must
        // live at least as long as the filter frame. The database connection is asked for at this
        // moment, not when the description is made.
        conditions->Conditions().Dialect = &SqlDialect::of(DatabaseConnection());
        return conditions;
    }
    case TDesignWidget::None: break;
    }
    // Reached for None and for numbers that match no case.
    return nullptr;
}
