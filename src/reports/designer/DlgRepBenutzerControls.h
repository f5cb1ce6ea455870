#pragma once

#include "ControlDescription.h"
#include "ReportBenutzerKern.h"
#include "ReportDesignStates.h"
#include "ReportLayout.h"
#include "VroTypes.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

// The designer's pages as control descriptions: which controls a page holds, under which names
// and captions, where they sit and how they start. The dialog builds them with the framework's
// builder, its own kinds of control by MakeOwnDesignControl; sizes, popups and the wiring stay with the
// dialog.

// The designer's own kinds of control (TControlDescription::own).
enum class TDesignWidget {
    None,
    Tree,          // a tree without a header
    PopButton,     // a button that opens a popup
    Number,        // a number edit with one decimal
    FontButton,    // a font button, Arial 10 to start
    ColourButton,  // a colour button, white to start
    Grid,          // the field grid: one column a field, one row each of its values, the rows' titles first
    RowsView,      // the rows read, never edited, chosen a whole row at a time
    Conditions     // the grid of filter conditions on the connection's engine
};

// Makes a control of the designer's own kind under parent; nullptr for another kind.
QWidget* MakeOwnDesignControl(const TControlDescription& control, QWidget* parent);

// An entry of a context menu: it does what the button named does, and only while it may.
struct TDesignMenuEntry {
    QString caption;
    QString button;
};

// What a named control shows after a switch of the page: enabled (or, where it hides, visible), and
// shaded white or silver where the page marks disabled edits.
struct TDesignControlState {
    QString name;
    bool enabled = true;
    bool hides = false;
    bool shaded = false;
};

// A captioned group box of controls in a row (horizontal) or a column, placed as listed.
struct TDesignGroup {
    QString caption;
    bool horizontal = false;
    std::vector<TControlDescription> controls;
};

// One band row of the layout or header page: height, font, frame and colour of a kind of band.
struct TDesignBandSpec {
    TLayoutBand band = lbDetail;
    QString caption;     // label in front, and the tail of the accessible names
    QString suffix;      // tail of the object names of height, frame edit and frame button
    QString fontName;    // object name of the font button
    QString colourName;  // object name of the colour button
    QString height;      // starting height in mm
    QString frame;       // starting frame
    bool newPage = false;  // has "Neue Seite"
    QString label = {};    // text of the label in front; empty: the caption
};

namespace DesignPages {

// page "Daten": title and subtitle above the tables, the field tree under its caption, the
// column buttons beside the grid (placed as listed, made in their order, the tab order), and the editors over
// the grid's current cell (a list, a popup, a dialog), hidden until a cell offers one
std::vector<TControlDescription> TitleControls();
std::vector<TControlDescription> TreeControls();
std::vector<TControlDescription> ColumnButtons();
std::vector<TControlDescription> CellEditors();
// Where an editor sits over its cell: a list covers it, a button takes its right end (at most
// 22 px wide).
QRect CellEditorPlace(const TDesignCellEditor& e, const QRect& cell);
// the field grid under its caption: one column a field, one row each of its values (an edit in
// the cell), the rows' titles in a fixed first column
std::vector<TControlDescription> FieldGridControls();
// the field grid's context menu
QList<TDesignMenuEntry> FieldGridMenu();
// page "Sortierung": head labels, the controls of one level (0 to 4) and the rows below
QStringList SortHeads();
std::vector<TControlDescription> SortHeadLabels();
std::vector<TControlDescription> SortLevel(int level);
std::vector<TControlDescription> SortFooter();
// page "Filter": the buttons of the condition rows (room left after them), the pickers over the current condition's
// value cell (another field's value, a constant; hidden until the value cell is current) and
// the named filter sets with their name
std::vector<TControlDescription> FilterRowButtons();
// the condition grid above them; not a named control: the grid writes and reads its lines itself
TControlDescription ConditionGrid();
std::vector<TControlDescription> ValuePickerButtons();
std::vector<TControlDescription> FilterSetButtons();
std::vector<TControlDescription> FilterSetControls();
// The pickers' places over the value cell (dpiX: the screen's): the constant's at its right
// edge, the other field's value before it.
QPair<QRect, QRect> ValuePickerPlaces(const QRect& cell, int dpiX);
// layout page: the groups added below the base's, the checks added to the base's rows,
// the band rows of title, subtitle and levels 2 to 4, and their column heads
std::vector<TDesignGroup> LayoutGroups();
std::vector<TControlDescription> BaseRowChecks();
std::vector<TDesignBandSpec> LayoutBands();
QStringList LayoutHeads();
std::vector<TControlDescription> LayoutHeadLabels();
// The controls of a band row at grid row: caption, height, font, frame (a hidden edit and the
// button that shows it), colour and, where it has one, "Neue Seite".
std::vector<TControlDescription> BandControls(const TDesignBandSpec& spec, int row);
// page "Kopfzeile/Fußzeile": the band row of the header (0) or footer (1), the sections and
// the variable buttons
TDesignBandSpec HeaderBand(int part);
QStringList SectionCaptions();
QStringList SectionNames();
QStringList VariableCaptions();
// The section captions above and memos below of the header (0) or footer (1) with the texts
// they start with (DefaultFooterTexts in the footer's), and the checks
// beside the part's band row: the header's "auf 1. Seite".
std::vector<TControlDescription> HeaderSections(int part);
std::vector<TControlDescription> HeaderPartChecks(int part);
// "Variablen einfügen": the variable buttons, the variable list (made first) and "Grafik
// einfügen"; the dialog keeps the buttons from taking the section's caret.
std::vector<TControlDescription> VariableControls();
// the group "globale Kopf-/Fußzeile": use, setting, edit
std::vector<TControlDescription> GlobalHeaderControls();
// the groups below the sections: "Variablen einfügen", then "globale Kopf-/Fußzeile"
std::vector<TDesignGroup> HeaderGroups();
// page "Vorschau": the paging buttons
std::vector<TControlDescription> PreviewButtons();
// the count of rows read beside them
TControlDescription RowCountLabel();
// the rows read above them; not part of a stored design
TControlDescription PreviewGrid();
// page "SQL": the statement, read only
TControlDescription StatementMemo();

// How a stored design's lines are translated, by the controls that wrote them: the field grid's
// field and formula rows in database form, its list cells as numbers, the sort fields and the
// header variables; the pickers, the preview and the tables grid are not stored.
QList<TTranslationItem> TranslationItems();
// The controls that show the fields of states, each as its field's state says; a band row
// without controls on the pages (level 1's are the base's) has none.
QList<TDesignControlState> NamedStates(const QList<TDesignFieldState>& states);

}  // namespace DesignPages
