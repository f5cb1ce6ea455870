#pragma once

#include "ReportLayout.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

// The designer's pages as data: which controls a page holds, under which names and captions,
// where they sit and how they start. The dialog builds them with one generic builder; painted
// grids, popups and the filter frame stay built by hand.

enum class TDesignCtlKind {
    Label, Edit, Check, Radio, Button, Combo,
    Memo,        // a plain text edit
    Tree,        // a tree without a header
    PopButton,   // a button that opens a popup
    Number,      // a number edit with one decimal
    FontButton,  // a font button, Arial 10 to start
    ColourButton,  // a colour button, white to start
    Grid,        // a string grid of columns by rows, its first fixedColumns columns titles
    RowsView,    // the rows read, never edited, chosen a whole row at a time
    Conditions   // the grid of filter conditions on the connection's engine
};

// Every member has an initializer: GCC warns of a designated list that leaves out one without.
struct TDesignCtl {
    TDesignCtlKind kind = TDesignCtlKind::Label;
    QString name{};        // object name; empty: none (not part of a stored design)
    QString caption{};     // text on the control
    QString accessible{};  // name in the accessibility tree; empty: the caption (buttons, checks), none (others)
    QString text{};        // starting text of an edit or a memo
    bool checked = false;
    bool enabled = true;
    int row = -1;     // place: row of a grid, or position in a box (-1: in creation order)
    int column = -1;  // column of a grid; -1: a box
    int span = 1;     // columns a grid control spans
    int maxHeight = 0;   // 0: as laid out
    int maxWidth = 0;
    int minWidth = 0;
    bool hidden = false;
    bool noFocus = false;   // a button that leaves the caret where it is
    bool editable = false;  // a combo the user types into; what he types is not added
    bool readOnly = false;
    bool tip = false;       // the accessible name is also the tool tip
    int tag = 0;            // the caption's language text (0: none)
    QStringList items{};    // a combo's items; it starts with none chosen
    QString placeholder{};  // a combo's text while none is chosen
    int columns = 0;        // a grid's columns and rows, titles included
    int rows = 0;
    int fixedColumns = 0;   // a grid's title columns
    int titleWidth = 0;     // the width of a grid's first column (0: as laid out)
    bool fieldsInValues = false;  // a condition's value may name a field
    int symbolOffset = 0;   // px: where the conditions' subproject symbol sits
};

// An entry of a context menu: it does what the button named does, and only while it may.
struct TDesignMenuEntry {
    QString caption;
    QString button;
};

// What a control shows after a switch of the page: enabled (or, where it hides, visible), and
// shaded white or silver where the page marks disabled edits.
struct TDesignCtlState {
    QString name;
    bool enabled = true;
    bool hides = false;
    bool shaded = false;
};

// A captioned group box of controls in a row (horizontal) or a column.
struct TDesignGroup {
    QString caption;
    bool horizontal = false;
    std::vector<TDesignCtl> controls;
    bool stretch = false;  // room left after the controls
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
// column buttons beside the grid (created in tab order, placed by row), and the editors over
// the grid's current cell (a list, a popup, a dialog), hidden until a cell offers one
std::vector<TDesignCtl> TitleControls();
std::vector<TDesignCtl> TreeControls();
std::vector<TDesignCtl> ColumnButtons();
std::vector<TDesignCtl> CellEditors();
// the field grid under its caption: one column a field, one row each of its values (an edit in
// the cell), the rows' titles in a fixed first column
std::vector<TDesignCtl> FieldGridControls();
// "Feld löschen" with a second column or a field in the first, "Feld bearbeiten" with a field,
// "Spaltenpositionen anpassen" while the positions do not follow by themselves
QList<TDesignCtlState> ColumnButtonStates(int gridColumns, bool hasColumn, bool autoPositions);
// the field grid's context menu
QList<TDesignMenuEntry> FieldGridMenu();
// page "Sortierung": head labels, the controls of one level (0 to 4) and the rows below
QStringList SortHeads();
std::vector<TDesignCtl> SortHeadLabels();
std::vector<TDesignCtl> SortLevel(int level);
std::vector<TDesignCtl> SortFooter();
// A sort level with a field chosen offers "absteigend" and, but the last, "gruppiert".
QList<TDesignCtlState> SortLevelStates(int level, bool chosen);
// A grouped level (0 to 3) shows its band rows on the layout page (level 1's are the base's)
// and takes its title, sum text and position.
QList<TDesignCtlState> GroupLevelStates(int level, bool grouped);
// page "Filter": the buttons of the condition rows, the pickers over the current condition's
// value cell (another field's value, a constant; hidden until the value cell is current) and
// the named filter sets with their name
std::vector<TDesignCtl> FilterRowButtons();
// the condition grid above them; not a named control: the grid writes and reads its lines itself
TDesignCtl ConditionGrid();
std::vector<TDesignCtl> ValuePickerButtons();
std::vector<TDesignCtl> FilterSetButtons();
std::vector<TDesignCtl> FilterSetControls();
// The pickers' places over the value cell (dpiX: the screen's): the constant's at its right
// edge, the other field's value before it.
QPair<QRect, QRect> ValuePickerPlaces(const QRect& cell, int dpiX);
// layout page: the groups added below the base's, the checks added to the base's rows,
// the band rows of title, subtitle and levels 2 to 4, and their column heads
std::vector<TDesignGroup> LayoutGroups();
std::vector<TDesignCtl> BaseRowChecks();
std::vector<TDesignBandSpec> LayoutBands();
QStringList LayoutHeads();
std::vector<TDesignCtl> LayoutHeadLabels();
// The controls of a band row at grid row: caption, height, font, frame (a hidden edit and the
// button that shows it), colour and, where it has one, "Neue Seite".
std::vector<TDesignCtl> BandControls(const TDesignBandSpec& spec, int row);
// A header colour of levels 2 to 4 goes to the same level's sums: (header band, sum band).
QList<QPair<TLayoutBand, TLayoutBand>> ColourFollows();
// page "Kopfzeile/Fußzeile": the band row of the header (0) or footer (1), the sections and
// the variable buttons
TDesignBandSpec HeaderBand(int part);
QStringList SectionCaptions();
QStringList SectionNames();
QStringList VariableCaptions();
// The section captions above and memos below of the header (0) or footer (1) with the texts
// they start with (DefaultFooterTexts in the footer's), and the checks
// beside the part's band row: the header's "auf 1. Seite".
std::vector<TDesignCtl> HeaderSections(int part);
std::vector<TDesignCtl> HeaderPartChecks(int part);
// "Variablen einfügen": the variable list (placed after the buttons), the variable buttons and
// "Grafik einfügen"; none of the buttons takes the section's caret.
std::vector<TDesignCtl> VariableControls();
// the group "globale Kopf-/Fußzeile": use, setting, edit
std::vector<TDesignCtl> GlobalHeaderControls();
// the groups below the sections: "Variablen einfügen", then "globale Kopf-/Fußzeile"
std::vector<TDesignGroup> HeaderGroups();
// A global header in use locks the page's own header and footer and opens its setting.
QList<TDesignCtlState> GlobalHeaderStates(bool used);
// page "Vorschau": the paging buttons, and the row a paging button (0 first, 1 previous,
// 2 next, 3 last) moves to from row current of count
std::vector<TDesignCtl> PreviewButtons();
int PagedRow(int button, int current, int count);
// the count of rows read beside them
TDesignCtl RowCountLabel();
// the rows read above them; not part of a stored design
TDesignCtl PreviewGrid();
// page "SQL": the statement, read only
TDesignCtl StatementMemo();

}  // namespace DesignPages
