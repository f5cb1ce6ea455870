#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

// GUI-free rules of the string grid: block copy, paste and delete over tab-separated text
// with CR LF between rows, and the cursor move after Enter or Tab.

// The rows of a block as text: each cell trimmed of surrounding blanks, cells separated by a
// tab, rows by CR LF, none after the last row.
QString GridBlockToText(const QList<QStringList>& rows);

struct TGridPasteCell {
    int col = 0;
    int row = 0;
    QString text;
    bool operator==(const TGridPasteCell&) const = default;
};

struct TGridPaste {
    QList<TGridPasteCell> cells;  // in the order they are written
    int lastRow = -1;             // last row written; -1 when nothing was
};

// Splits text into lines (CR LF, LF or CR; a closing line break adds no empty line) and each
// line at tabs, and writes the pieces from (col, row) rightwards and downwards, one line per
// row. Pieces beyond colCount or rowCount are dropped: the grid has no cells there.
TGridPaste GridPasteText(const QString& text, int col, int row, int colCount, int rowCount);

// The cells a delete empties, from the bottom row up, each row left to right.
QList<QPoint> GridDeleteOrder(const QRect& block);

// The cursor after Enter or Tab: one column right; from the last column to the first
// non-fixed column of the next row; in the last cell of the grid it stays. (x = col, y = row)
QPoint GridNextCell(const QPoint& current, int colCount, int rowCount, int fixedCols);
