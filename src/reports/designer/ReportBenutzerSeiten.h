#pragma once

#include "ReportLayout.h"

#include <QString>
#include <QStringList>

#include <vector>

// The designer's pages as data: which controls a page holds, under which names and captions,
// where they sit and how they start. The dialog builds them with one generic builder; painted
// grids, popups and the filter frame stay built by hand.

enum class TDesignCtlKind { Label, Edit, Check, Radio, Button, Combo };

struct TDesignCtl {
    TDesignCtlKind kind = TDesignCtlKind::Label;
    QString name;        // object name; empty: none (not part of a stored design)
    QString caption;     // text on the control
    QString accessible;  // name in the accessibility tree; empty: the caption (buttons, checks), none (others)
    QString text;        // starting text of an edit
    bool checked = false;
    bool enabled = true;
    int row = -1;     // place: row of a grid, or position in a box (-1: in creation order)
    int column = -1;  // column of a grid; -1: a box
    int span = 1;     // columns a grid control spans
};

// A captioned group box of controls in a row (horizontal) or a column.
struct TDesignGroup {
    QString caption;
    bool horizontal = false;
    std::vector<TDesignCtl> controls;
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
};

namespace DesignPages {

// page "Daten": the column buttons beside the grid, created in tab order, placed by row
std::vector<TDesignCtl> ColumnButtons();
// page "Sortierung": head labels, the controls of one level (0 to 4) and the rows below
QStringList SortHeads();
std::vector<TDesignCtl> SortLevel(int level);
std::vector<TDesignCtl> SortFooter();
// page "Filter": the buttons of the condition rows and of the named filter sets
std::vector<TDesignCtl> FilterRowButtons();
std::vector<TDesignCtl> FilterSetButtons();
// layout page: the groups added below the base's, the checks added to the base's rows,
// the band rows of title, subtitle and levels 2 to 4, and their column heads
std::vector<TDesignGroup> LayoutGroups();
std::vector<TDesignCtl> BaseRowChecks();
std::vector<TDesignBandSpec> LayoutBands();
QStringList LayoutHeads();
// page "Kopfzeile/Fußzeile": the band row of the header (0) or footer (1), the sections and
// the variable buttons
TDesignBandSpec HeaderBand(int part);
QStringList SectionCaptions();
QStringList SectionNames();
QStringList VariableCaptions();
// the group "globale Kopf-/Fußzeile": use, setting, edit
std::vector<TDesignCtl> GlobalHeaderControls();
// page "Vorschau": the paging buttons
std::vector<TDesignCtl> PreviewButtons();

}  // namespace DesignPages
