#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TReportSpalte;
class TTableWork;

// The language texts the field grid's list cells show.
struct TDesignGridTexts {
    QStringList alignments;  // left, right, centred
    QStringList titlePositions;  // none, column header, in the line
    QStringList details;  // standard, none, first, all
};

// Rows of the designer's field grid, in shown order.
enum TDesignRow {
    drField, drTitle, drSubtitle, drFrame, drFormula, drXPos, drLine, drWidth, drAlignF, drAlignT, drTitlePos,
    drFormat, drGrpFunc, drDetails, drRowCount
};

// The report column of one grid column (cells in shown order); none when its field is empty.
// A formula without "[" goes through the catalogue's expression check, which throws on text it
// cannot resolve.
std::unique_ptr<TReportSpalte> GetDesignSpalte(const QStringList& cells, TTableWork& tbwork,
                                               const TDesignGridTexts& texts);

// Whether a column may be offered as a filter field: no report function, not "RECNR..." and
// no "[" in it.
bool IsFilterableColumn(const TReportSpalte& column);
