/*
 * Each function builds and returns a fresh list of control, group or band descriptions, or of
 * plain label texts; no widget is created here. Nothing is stored between calls, so they may come
 * in any order. The functions are tied together by numbers and positions instead: SortHeads,
 * SortLevel and SortFooter describe one grid with columns 0 to 6, and SectionNames runs parallel
 * to SectionCaptions. A changed row, column or list position therefore has to be matched in the
 * related functions.
 */
#include "ReportBenutzerSeiten.h"

namespace DesignPages {

using K = TDesignCtlKind;

// List order and row are independent: BtnSpalteLoeschen is created second but sits in row 3, below
// BtnBerechnet (1) and BtnFeldBearbeiten (2). Rows 0 to 5 are each used once, so an added control
// needs a row of its own.
std::vector<TDesignCtl> ColumnButtons()
{
    // tab order as created; the box shows "Feld löschen" after the edit buttons
    return {
        {.kind = K::Button, .name = QStringLiteral("BtnSpalteHinzu"), .caption = QStringLiteral("Feld einfügen"), .enabled = false, .row = 0},
        {.kind = K::Button, .name = QStringLiteral("BtnSpalteLoeschen"), .caption = QStringLiteral("Feld löschen"), .row = 3},
        {.kind = K::Button, .name = QStringLiteral("BtnBerechnet"), .caption = QStringLiteral("berechn. Feld"), .row = 1},
        {.kind = K::Button, .name = QStringLiteral("BtnFeldBearbeiten"), .caption = QStringLiteral("Feld bearbeiten"), .row = 2},
        {.kind = K::Button, .caption = QStringLiteral("Spaltenpositionen anpassen"), .enabled = false, .row = 4},
        {.kind = K::Check, .name = QStringLiteral("cbPositionen"), .caption = QStringLiteral("Spaltenpositionen automatisch anpassen"),
         .checked = true, .row = 5},
    };
}

// The list index is the grid column, so the order must match the column numbers in SortLevel. The
// first head is blank because column 0 carries the level label.
QStringList SortHeads()
{
    return {QString(), QStringLiteral("Feld"), QStringLiteral("absteigend"), QStringLiteral("gruppiert"),
            QStringLiteral("Gruppentitel"), QStringLiteral("Summentext"), QStringLiteral("Position (mm)")};
}

// level counts from 0, while names, captions and grid rows count from 1: level 0 gives
// ComboBoxSort1, "1. Ebene" and row 1, which leaves row 0 free for the heads. The range is not
// checked; level 5 would land in row 6, which SortFooter uses.
std::vector<TDesignCtl> SortLevel(int level)
{
    const QString n = QString::number(level + 1);
    const QString caption = QStringLiteral("%1. Ebene").arg(level + 1);
    const int row = level + 1;
    // Designated initialisers must follow the member order of TDesignCtl, so .accessible has to
    // stand before .enabled and .row. The accessible names carry the level because the check
    // captions are the same in each level's row.
    std::vector<TDesignCtl> c{
        {.kind = K::Label, .caption = caption, .row = row, .column = 0},
        {.kind = K::Combo, .name = QStringLiteral("ComboBoxSort") + n, .accessible = QStringLiteral("Sortierung ") + caption,
         .row = row, .column = 1},
        {.kind = K::Check, .name = QStringLiteral("cbAufAb") + n, .caption = QStringLiteral("absteigend"),
         .accessible = QStringLiteral("absteigend ") + caption, .enabled = false, .row = row, .column = 2},
    };
    // Level 4 ends with three controls instead of seven. No CBGrp5, EditGrpTitel5, EditSumm5 or
    // EditPosGrp5 exists, so a lookup by name over all five levels must expect to find nothing
    // there.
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

// Rows 6 and 7 follow directly on the five level rows 1 to 5. The total's edits use columns 5 and
// 6 to stand under "Summentext" and "Position (mm)", and the check spans columns 0 to 3. One more
// sort level would push these rows down.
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

// Neither button has an object name or a row, so they appear in creation order and cannot be
// looked up by name.
std::vector<TDesignCtl> FilterRowButtons()
{
    return {{.kind = K::Button, .caption = QStringLiteral("Zeile einfügen")},
            {.kind = K::Button, .caption = QStringLiteral("Zeile löschen")}};
}

// The captions are short, so the accessible names add which thing is saved or deleted.
std::vector<TDesignCtl> FilterSetButtons()
{
    return {{.kind = K::Button, .name = QStringLiteral("BtnFilterEinstSpeichern"), .caption = QStringLiteral("Speichern"),
             .accessible = QStringLiteral("Filter speichern")},
            {.kind = K::Button, .name = QStringLiteral("BtnFilterEinstLoeschen"), .caption = QStringLiteral("Löschen"),
             .accessible = QStringLiteral("Filter löschen")}};
}

// Each group of radio buttons starts with exactly one button checked; a changed default has to
// move the flag, not add a second one. Of the two repetition checks, which are independent of each
// other, only level 1 starts checked.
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

// These two checks share a caption and differ only in object and accessible name. They cover the
// data row and level 1; for levels 2 to 4 the newPage flag in LayoutBands asks for the same
// choice.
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
    // The cast relies on the heading bands having consecutive enum values from lbGrp1 on: level 2
    // gives lbGrp1 + 1, level 4 gives lbGrp1 + 3.
    for (int level = 2; level <= 4; ++level)
        b.push_back({TLayoutBand(lbGrp1 + level - 1), QStringLiteral("Überschrift Ebene %1").arg(level), QStringLiteral("Grp%1").arg(level),
                     QStringLiteral("BtnFGrp%1").arg(level), QStringLiteral("ColButtonGrp%1").arg(level), QStringLiteral("5,0"),
                     QStringLiteral("0"), true});
    // The same arithmetic starts from lbSum1 here. Sums start with frame "1" instead of "0" and
    // have no new page check. The font button is spelled "BtnFSumm" but the colour button
    // "ColButtonSum", so neither name can be derived from the other.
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

// Only 0 selects the header; any other value yields the footer.
TDesignBandSpec HeaderBand(int part)
{
    if (part == 0)
        return {lbHeader, QStringLiteral("Kopfzeile"), QStringLiteral("Kopf"), QStringLiteral("BtnFKopf"),
                QStringLiteral("ColButtonKopf"), QStringLiteral("0"), QStringLiteral("0"), false};
    return {lbFooter, QStringLiteral("Fußzeile"), QStringLiteral("Fuss"), QStringLiteral("BtnFFuss"),
            QStringLiteral("ColButtonFuss"), QStringLiteral("5,0"), QStringLiteral("2"), false};
}

QStringList SectionCaptions()
{
    return {QStringLiteral("linker Abschnitt:"), QStringLiteral("mittlerer Abschnitt:"), QStringLiteral("rechter Abschnitt:")};
}

// Holds the three header names first and then the three footer names, each in the order of
// SectionCaptions. The index is part * 3 + section: the right footer section is 1 * 3 + 2 = 5,
// mFussRechts.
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

// No control has a row, so list order is display order and the label must stay directly before its
// combo box.
std::vector<TDesignCtl> GlobalHeaderControls()
{
    return {
        {.kind = K::Check, .name = QStringLiteral("cbGlobVerw"), .caption = QStringLiteral("verwenden")},
        {.kind = K::Label, .caption = QStringLiteral("Einstellung:")},
        {.kind = K::Combo, .name = QStringLiteral("cbGlobEinst"), .accessible = QStringLiteral("Einstellung")},
        {.kind = K::Button, .caption = QStringLiteral("Bearbeiten"), .accessible = QStringLiteral("globale Kopf-/Fußzeile bearbeiten")},
    };
}

// BtnMehr is the only one that starts disabled.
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

}  // namespace DesignPages
