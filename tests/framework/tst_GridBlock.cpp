/*
 * Checks four grid helpers: cells to tab-separated text, such text back to cell assignments, the
 * order for deleting a block, and the cell that follows another. Qt Test runs each slot that has a
 * _data partner once per row of that partner's table, so column names and types must match in the
 * two. Positions are given as column first, then row, both counted from 0.
 */
#include "GridBlock.h"
#include "TestMain.h"

#include <QTest>

using TCells = QList<TGridPasteCell>;
// Test table columns travel through QMetaType, so the list type has to be known there.
Q_DECLARE_METATYPE(TCells)

class TestGridBlock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copy_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("text");
        QTest::newRow("2 x 2, blanks trimmed") << QList<QStringList>{{" a ", "b"}, {"c", "  d "}} << "a\tb\r\nc\td";
        QTest::newRow("one cell") << QList<QStringList>{{" x"}} << "x";
        // Three cells are joined by two tabs even when all are empty, so the column count survives
        // a copy. CRLF stands between rows and does not follow the last one.
        QTest::newRow("empty cells keep their tabs") << QList<QStringList>{{"", "", "z"}, {"", "", ""}}
                                                     << "\t\tz\r\n\t\t";
        QTest::newRow("inner blanks stay") << QList<QStringList>{{"a b"}} << "a b";
    }
    void copy()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, text);
        QCOMPARE(GridBlockToText(rows), text);
    }

    // Pasted into a grid of 4 columns and 8 rows.
    void paste_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<TCells>("cells");
        QTest::addColumn<int>("lastRow");
        // Later lines start again at the column of the paste, not at column 0: z lands on (1, 5).
        // lastRow is the row of the last line placed, here 4 + 2 = 6.
        QTest::newRow("three lines at row 4") << "x\ty\r\nz\r\nw" << 1 << 4
                                              << TCells{{1, 4, "x"}, {2, 4, "y"}, {1, 5, "z"}, {1, 6, "w"}} << 6;
        QTest::newRow("closing line break adds no line") << "a\tb\r\n" << 2 << 1 << TCells{{2, 1, "a"}, {3, 1, "b"}}
                                                         << 1;
        QTest::newRow("LF and CR line breaks") << "a\nb\rc" << 1 << 1 << TCells{{1, 1, "a"}, {1, 2, "b"}, {1, 3, "c"}}
                                               << 3;
        QTest::newRow("empty line empties its cell") << "a\r\n\r\nc" << 1 << 1
                                                     << TCells{{1, 1, "a"}, {1, 2, ""}, {1, 3, "c"}} << 3;
        // From column 2 of 4 there is room for columns 2 and 3. The third piece is lost and does
        // not wrap to the next row.
        QTest::newRow("pieces right of the grid dropped") << "a\tb\tc" << 2 << 1 << TCells{{2, 1, "a"}, {3, 1, "b"}}
                                                          << 1;
        // Row 7 is the last of 8, so c has no row and lastRow stays at 7 instead of counting on to
        // 8.
        QTest::newRow("lines below the grid dropped") << "a\r\nb\r\nc" << 1 << 6 << TCells{{1, 6, "a"}, {1, 7, "b"}}
                                                      << 7;
        // -1 tells the caller that no row was touched, which 0 could not, as 0 is a valid row.
        QTest::newRow("no line") << "" << 1 << 1 << TCells{} << -1;
        QTest::newRow("only a line break: one empty line") << "\r\n" << 1 << 1 << TCells{{1, 1, ""}} << 1;
    }
    void paste()
    {
        QFETCH(QString, text);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(TCells, cells);
        QFETCH(int, lastRow);
        const TGridPaste p = GridPasteText(text, col, row, 4, 8);
        QCOMPARE(p.cells, cells);
        QCOMPARE(p.lastRow, lastRow);
    }

    void deleteFromTheBottomUp()
    {
        // A QRect made from two corner points includes both, so this is columns 1 to 2 of rows 2
        // to 3. Rows fall while columns rise within a row.
        QCOMPARE(GridDeleteOrder(QRect(QPoint(1, 2), QPoint(2, 3))),
                 (QList<QPoint>{{1, 3}, {2, 3}, {1, 2}, {2, 2}}));
    }

    // A grid of 4 columns and 5 rows.
    void nextCell_data()
    {
        QTest::addColumn<int>("fixedCols");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("one column right") << 1 << QPoint(1, 2) << QPoint(2, 2);
        // With one fixed column the wrap from (3, 2) goes to column 1, not 0.
        QTest::newRow("last column: first non-fixed of the next row") << 1 << QPoint(3, 2) << QPoint(1, 3);
        QTest::newRow("no fixed column") << 0 << QPoint(3, 2) << QPoint(0, 3);
        // (3, 4) is the last of 4 x 5 cells; the result equals the start and there is no wrap to
        // the top.
        QTest::newRow("last cell stays") << 1 << QPoint(3, 4) << QPoint(3, 4);
        QTest::newRow("last row, not last column") << 1 << QPoint(2, 4) << QPoint(3, 4);
    }
    void nextCell()
    {
        QFETCH(int, fixedCols);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QCOMPARE(GridNextCell(from, 4, 5, fixedCols), to);
    }
};

VARODAN_TEST_APPLESS_MAIN(TestGridBlock)
#include "tst_GridBlock.moc"
