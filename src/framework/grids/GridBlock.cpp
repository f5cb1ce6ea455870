/*
 * Turns blocks of cells into tab-separated text and back, and works out which cells a delete
 * empties and where the cursor goes next. The functions keep no state and touch no widget: the
 * grid passes in its texts, size and current cell, then carries out the returned list or position
 * itself.
 */
#include "GridBlock.h"

#include <QRegularExpression>

QString GridBlockToText(const QList<QStringList>& rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const QStringList& cells : rows) {
        QStringList trimmed;
        trimmed.reserve(cells.size());
        for (const QString& c : cells)
            trimmed.append(c.trimmed());
        lines.append(trimmed.join(QLatin1Char('\t')));
    }
    return lines.join(QStringLiteral("\r\n"));
}

TGridPaste GridPasteText(const QString& text, int col, int row, int colCount, int rowCount)
{
    TGridPaste result;
    // CR LF stands first in the alternation, so that pair counts as one break rather than two with
    // an empty line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    // Drops one closing break only: "a\n\n" still gives "a" and an empty line, which empties the
    // cell below.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int r = row + int(i);
        if (r >= rowCount)
            break;
        const QStringList pieces = lines[i].split(QLatin1Char('\t'));
        for (qsizetype j = 0; j < pieces.size() && col + j < colCount; ++j)
            result.cells.append({col + int(j), r, pieces[j]});
        result.lastRow = r;
    }
    return result;
}

QList<QPoint> GridDeleteOrder(const QRect& block)
{
    QList<QPoint> cells;
    for (int r = block.bottom(); r >= block.top(); --r)
        for (int c = block.left(); c <= block.right(); ++c)
            cells.append(QPoint(c, r));
    return cells;
}

QPoint GridNextCell(const QPoint& current, int colCount, int rowCount, int fixedCols)
{
    if (current.x() < colCount - 1)
        return QPoint(current.x() + 1, current.y());
    if (current.y() < rowCount - 1)
        return QPoint(fixedCols, current.y() + 1);
    return current;
}
