#pragma once

#include "ReportLayout.h"

#include <QList>
#include <QPair>

// What a switch of a designer page leaves enabled, disabled, shown or hidden, by the fields the
// page holds; the window knows which controls show each field.
enum class TDesignField {
    DeleteColumn,     // "Feld löschen"
    EditColumn,       // "Feld bearbeiten"
    AdjustPositions,  // "Spaltenpositionen anpassen"
    Descending,       // "absteigend" of a sort level
    Grouped,          // "gruppiert" of a sort level
    GroupTitle,       // the group title of a level
    SumText,          // the sum text of a level
    GroupPosition,    // the position of a level's sum
    BandRow,          // a band row: its caption, its values and "Neue Seite"
    BandValues,       // a band row's height, font, frame and colour
    Sections,         // the header's and footer's sections
    FirstPageHeader,  // "auf 1. Seite"
    Variables,        // the variable buttons, the variable list and "Grafik einfügen"
    GlobalSetting,    // the global header's setting
    GlobalEdit,       // "Bearbeiten" of the global header
};

// A field as a switch leaves it: enabled (or, where it hides, visible), and shaded white or
// silver where the page marks disabled edits. index: the sort level (0 to 4) or the band.
struct TDesignFieldState {
    TDesignField field = TDesignField::DeleteColumn;
    int index = 0;
    bool enabled = true;
    bool hides = false;
    bool shaded = false;
};

namespace DesignStates {

// "Feld löschen" with a second column or a field in the first, "Feld bearbeiten" with a field,
// "Spaltenpositionen anpassen" while the positions do not follow by themselves
QList<TDesignFieldState> ColumnButtonStates(int gridColumns, bool hasColumn, bool autoPositions);
// A sort level with a field chosen offers "absteigend" and, but the last, "gruppiert".
QList<TDesignFieldState> SortLevelStates(int level, bool chosen);
// A grouped level (0 to 3) shows its band rows on the layout page and takes its title, sum text
// and position.
QList<TDesignFieldState> GroupLevelStates(int level, bool grouped);
// A global header in use locks the page's own header and footer and opens its setting.
QList<TDesignFieldState> GlobalHeaderStates(bool used);
// The row a paging button of the preview (0 first, 1 previous, 2 next, 3 last) moves to from
// row current of count.
int PagedRow(int button, int current, int count);
// A header colour of levels 2 to 4 goes to the same level's sums: (header band, sum band).
QList<QPair<TLayoutBand, TLayoutBand>> ColourFollows();

}  // namespace DesignStates
