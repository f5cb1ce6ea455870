/*
 * Checks the planner's arithmetic on plain numbers: minutes become rows, rows become pixels,
 * overlapping entries get columns, points become hit zones and pointer movements become new
 * places. Tests that need a grid start from one fixed layout, feed it entries written as short
 * text and compare the result as numbers or short text, so a failure shows the wrong value
 * directly. The print tests stand apart: they fill an input struct and check what a free function
 * returns. Layouts and inputs are local, so no test depends on another having run. The expected
 * tables follow from the fixture's sizes and must be recalculated when those change.
 */
#include "PlannerLayout.h"
#include "PlannerPrintLayout.h"
#include "TestMain.h"

#include <QTest>

// Lets zone values travel through QTest::addColumn and QFETCH, which store table columns as meta
// types. The macro specialises a Qt template, so it has to stay outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(TPlannerZone)

namespace {

// "08:00-10:00" or "1@08:00-10:00" (position 1) per entry, separated by spaces; an end
// before the start lies on the next day.
std::vector<TPlannerSpan> plannerSpans(const QString& text)
{
    std::vector<TPlannerSpan> spans;
    // Empty parts are skipped, so doubled spaces between entries do no harm and an empty text
    // gives no spans.
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        TPlannerSpan s;
        QString times = part;
        // Without an "@" the span keeps its default position, which the tables below expect to be
        // 0.
        if (part.contains(QLatin1Char('@'))) {
            s.pos = part.section(QLatin1Char('@'), 0, 0).toInt();
            times = part.section(QLatin1Char('@'), 1);
        }
        // Reads fixed places, so hours need two digits: "08:30" gives 8 * 60 + 30 = 510, while
        // "8:30" would read "8:" as hours, fail to convert and count as 0.
        auto minutes = [](const QString& hm) { return hm.left(2).toInt() * 60 + hm.mid(3, 2).toInt(); };
        s.startMin = minutes(times.section(QLatin1Char('-'), 0, 0));
        s.endMin = minutes(times.section(QLatin1Char('-'), 1));
        // Strictly less, so equal times stay an entry without length, which one of the column
        // cases relies on. "23:00-02:00" gives 1380 and 120, and the end becomes 1560.
        if (s.endMin < s.startMin)
            s.endMin += 1440;
        spans.push_back(s);
    }
    return spans;
}

// A planner of three positions 100 pixels wide, a 40-pixel side bar, a 20-pixel header and
// footer, 15-minute rows of 24 pixels from 07:00 (row 28) on.
TPlannerLayout plannerFixture()
{
    TPlannerLayout layout;
    layout.SetDisplayUnit(15);
    layout.SetPositions(3);
    TPlannerGeometry g;
    // The sizes divide evenly: 340 - 40 leaves 300 pixels for three positions, and 520 - 20 - 20
    // leaves 480, which is 20 rows of 24. The expected pixel values below build on this.
    g.width = 340;
    g.height = 520;
    g.sideBarWidth = 40;
    g.headerHeight = 20;
    g.footerHeight = 20;
    g.scale = 24;
    g.topRow = 28;
    layout.SetGeometry(g);
    return layout;
}

// Writes a slot as "position:begin-end column/columns", with the end row exclusive and the column
// counted from 0. "0:34-38 1/3" is position 0, rows 34 to 37, the second of three columns.
QString slotText(const TItemSlot& s)
{
    return QStringLiteral("%1:%2-%3 %4/%5").arg(s.place.pos).arg(s.place.begin).arg(s.place.end).arg(s.column).arg(s.columns);
}

}  // namespace

// The planner's layout without widgets: rows and pixels, entries side by side, hit zones,
// drags, and the fixed-size print.
class TestPlannerLayout final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs a slot with the one of the same name plus "_data" and runs the test once for
    // each row added there. The expected count is the 1440 minutes of a day divided by the unit.
    void rowsPerUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("rows");
        QTest::newRow("5 min") << 5 << 288;
        QTest::newRow("10 min") << 10 << 144;
        QTest::newRow("15 min") << 15 << 96;
        QTest::newRow("30 min") << 30 << 48;
        QTest::newRow("60 min") << 60 << 24;
        QTest::newRow("7 min is refused, 15 stays") << 7 << 96;
        QTest::newRow("0 is refused") << 0 << 96;
    }
    void rowsPerUnit()
    {
        QFETCH(int, unit);
        QFETCH(int, rows);
        TPlannerLayout layout;
        // Sets a known unit first, so a refused value shows by leaving the 96 rows of 15 minutes
        // in place. Without this line the refusal cases would depend on the layout's default unit.
        layout.SetDisplayUnit(15);
        layout.SetDisplayUnit(unit);
        QCOMPARE(layout.RowCount(), rows);
    }

    void rowsAndPixels_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("rowAtY");
        QTest::newRow("top row right below the header") << 28 << 20 << 28;
        QTest::newRow("two rows further") << 30 << 68 << 30;
        // Rows above the top row have coordinates too: 20 + (27 - 28) * 24 = -4. This case also
        // needs rounding towards minus infinity on the way back, because y 19 lies one pixel
        // before row 28 and a truncating division would give 28 instead of 27.
        QTest::newRow("a row above the top row") << 27 << -4 << 27;
        QTest::newRow("last row of the day") << 95 << 1628 << 95;
    }
    void rowsAndPixels()
    {
        QFETCH(int, row);
        QFETCH(int, y);
        QFETCH(int, rowAtY);
        const TPlannerLayout layout = plannerFixture();
        QCOMPARE(layout.RowY(row), y);
        // Asks at the last pixel of the 24-pixel row, where an off-by-one would already land in
        // the next row.
        QCOMPARE(layout.RowAt(y + 23), rowAtY);
        QCOMPARE(layout.CellRect(1, row), QRect(140, y, 100, 24));
    }

    void positionsAndParts()
    {
        const TPlannerLayout layout = plannerFixture();
        QCOMPARE(layout.ColumnWidth(), 100);
        QCOMPARE(layout.PosX(2), 240);
        QCOMPARE(layout.HeaderRect(0), QRect(40, 0, 100, 20));
        QCOMPARE(layout.FooterRect(2), QRect(240, 500, 100, 20));
        // 480 pixels between header and footer hold 20 rows of 24. Counting from top row 28, the
        // last visible one is 28 + 20 - 1 = 47.
        QCOMPARE(layout.VisibleRows(), 20);
        QCOMPARE(layout.LastVisibleRow(), 47);
        QCOMPARE(layout.PosAt(10), 0);    // the side bar clamps to the first position
        QCOMPARE(layout.PosAt(1000), 2);  // beyond the last one to the last
        QCOMPARE(layout.RowAt(-5000), 0);  // above the day: its first row
        QVERIFY(TPlannerLayout::IsTimeLineRow(0));
        QVERIFY(!TPlannerLayout::IsTimeLineRow(1));
    }

    void itemColumns_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QStringList>("slots");
        // Overlapping entries form a group, and its members share one column count even where two
        // of them do not meet. Rows are minutes divided by 15, so 08:30-09:30 covers 510 / 15 = 34
        // up to 570 / 15 = 38.
        QTest::newRow("three overlapping share in thirds")
            << QStringLiteral("08:00-10:00 08:30-09:30 09:00-11:00")
            << QStringList{QStringLiteral("0:32-40 0/3"), QStringLiteral("0:34-38 1/3"), QStringLiteral("0:36-44 2/3")};
        QTest::newRow("an entry inside another gets two columns")
            << QStringLiteral("08:00-12:00 09:00-10:00")
            << QStringList{QStringLiteral("0:32-48 0/2"), QStringLiteral("0:36-40 1/2")};
        QTest::newRow("touching entries do not share")
            << QStringLiteral("08:00-09:00 09:00-10:00")
            << QStringList{QStringLiteral("0:32-36 0/1"), QStringLiteral("0:36-40 0/1")};
        // The third entry begins at row 40, where the first ends, so column 0 is free again. The
        // second still runs to row 44 and ties all three into one group of two columns.
        QTest::newRow("a freed column is taken again, the group keeps two")
            << QStringLiteral("08:00-10:00 09:00-11:00 10:00-12:00")
            << QStringList{QStringLiteral("0:32-40 0/2"), QStringLiteral("0:36-44 1/2"), QStringLiteral("0:40-48 0/2")};
        QTest::newRow("a later entry after a gap has the width alone")
            << QStringLiteral("08:00-09:00 08:30-09:30 10:00-11:00")
            << QStringList{QStringLiteral("0:32-36 0/2"), QStringLiteral("0:34-38 1/2"), QStringLiteral("0:40-44 0/1")};
        // Columns 1 and 2 both become free at row 36, and the last entry must take 1.
        QTest::newRow("the lowest freed column is taken")
            << QStringLiteral("08:00-12:00 08:00-09:00 08:00-09:00 09:00-10:00")
            << QStringList{QStringLiteral("0:32-48 0/3"), QStringLiteral("0:32-36 1/3"), QStringLiteral("0:32-36 2/3"),
                           QStringLiteral("0:36-40 1/3")};
        // The third entry returns to position 0 after one on position 1 and still shares with the
        // first, so grouping goes by position and not by neighbourhood in the input.
        QTest::newRow("a new position starts a new group")
            << QStringLiteral("0@08:00-10:00 1@09:00-11:00 0@09:00-09:30")
            << QStringList{QStringLiteral("0:32-40 0/2"), QStringLiteral("1:36-44 0/1"), QStringLiteral("0:36-38 1/2")};
        QTest::newRow("other positions do not share")
            << QStringLiteral("0@08:00-10:00 1@08:00-10:00")
            << QStringList{QStringLiteral("0:32-40 0/1"), QStringLiteral("1:32-40 0/1")};
        // Columns are handed out by start time, but slots stay under the index the entry was given
        // with. The later entry is therefore still slot 0, although it sits in column 1.
        QTest::newRow("given out of order")
            << QStringLiteral("09:00-11:00 08:00-10:00")
            << QStringList{QStringLiteral("0:36-44 1/2"), QStringLiteral("0:32-40 0/2")};
        // The start rounds down and the end rounds up: 490 / 15 = 32.7 gives 32 and 500 / 15 =
        // 33.3 gives 34.
        QTest::newRow("part of a row counts as the row")
            << QStringLiteral("08:10-08:20") << QStringList{QStringLiteral("0:32-34 0/1")};
        QTest::newRow("no length keeps one row") << QStringLiteral("08:00-08:00") << QStringList{QStringLiteral("0:32-33 0/1")};
        // The end at 1560 minutes would be row 104 and is cut to 96, the exclusive end of the day.
        QTest::newRow("ending 02:00 the next day stops at the last row")
            << QStringLiteral("23:00-02:00") << QStringList{QStringLiteral("0:92-96 0/1")};
    }
    void itemColumns()
    {
        QFETCH(QString, entries);
        QFETCH(QStringList, slots);
        TPlannerLayout layout = plannerFixture();
        layout.SetItems(plannerSpans(entries));
        QStringList got;
        for (int i = 0; i < layout.ItemCount(); ++i)
            got << slotText(layout.Slot(i));
        QCOMPARE(got, slots);
    }

    void itemRects()
    {
        TPlannerLayout layout = plannerFixture();
        layout.SetItems(plannerSpans(QStringLiteral("08:00-10:00 08:30-09:30 09:00-11:00 2@07:00-07:15")));
        // thirds of 100 pixels: 33, 34, 33
        QCOMPARE(layout.ItemRect(0), QRect(40, 20 + 4 * 24, 33, 8 * 24));
        // Column edges lie at 0, 33, 66 and 100 pixels of the position, so the rectangles meet
        // without a gap and the last one, at 40 + 66 = 106, takes the remaining pixel.
        QCOMPARE(layout.ItemRect(1), QRect(73, 20 + 6 * 24, 33, 4 * 24));
        QCOMPARE(layout.ItemRect(2), QRect(106, 20 + 8 * 24, 34, 8 * 24));
        QCOMPARE(layout.ItemRect(3), QRect(240, 20, 100, 24));
        // a new unit lays the entries out again
        layout.SetDisplayUnit(60);
        // SetItems is not called again, so the layout must have kept the times and not just the
        // rows: 08:00-10:00 turns from rows 32-40 into 8-10.
        QCOMPARE(slotText(layout.Slot(0)), QStringLiteral("0:8-10 0/3"));
    }

    void hitZones_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<TPlannerZone>("zone");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("item");
        // entry 0: 08:00-10:00 on position 0 (y 116..307 at scale 24); entry 1: 07:15-07:30 on
        // position 1 (y 44..67)
        QTest::newRow("header") << 24 << QPoint(150, 5) << TPlannerZone::Header << 1 << -1 << -1;
        QTest::newRow("footer") << 24 << QPoint(300, 510) << TPlannerZone::Footer << 2 << -1 << -1;
        QTest::newRow("side bar") << 24 << QPoint(10, 50) << TPlannerZone::SideBar << -1 << 29 << -1;
        QTest::newRow("empty cell") << 24 << QPoint(300, 50) << TPlannerZone::Cell << 2 << 29 << -1;
        // The grab band at either edge is 5 pixels here, 116 to 120 and 303 to 307. The cases test
        // both sides of each limit, where resizing changes into moving.
        QTest::newRow("top edge") << 24 << QPoint(80, 116) << TPlannerZone::ItemSizeTop << 0 << 32 << 0;
        QTest::newRow("last pixel of the top band") << 24 << QPoint(80, 120) << TPlannerZone::ItemSizeTop << 0 << 32 << 0;
        QTest::newRow("body below the band") << 24 << QPoint(80, 121) << TPlannerZone::ItemMove << 0 << 32 << 0;
        QTest::newRow("bottom edge") << 24 << QPoint(80, 307) << TPlannerZone::ItemSizeBottom << 0 << 39 << 0;
        QTest::newRow("first pixel of the bottom band") << 24 << QPoint(80, 303) << TPlannerZone::ItemSizeBottom << 0 << 39 << 0;
        QTest::newRow("body above the bottom band") << 24 << QPoint(80, 302) << TPlannerZone::ItemMove << 0 << 39 << 0;
        QTest::newRow("short entry: top band") << 24 << QPoint(180, 47) << TPlannerZone::ItemSizeTop << 1 << 29 << 1;
        QTest::newRow("short entry: the middle moves") << 24 << QPoint(180, 55) << TPlannerZone::ItemMove << 1 << 29 << 1;
        QTest::newRow("short entry: bottom band") << 24 << QPoint(180, 64) << TPlannerZone::ItemSizeBottom << 1 << 29 << 1;
        // At scale 6, row 29 covers y 26 to 31. The bands shrink to 2 pixels, a third of the
        // height, so 28 and 29 remain for moving; bands of 5 would cover the whole entry.
        QTest::newRow("six-pixel entry: top band of 2") << 6 << QPoint(180, 27) << TPlannerZone::ItemSizeTop << 1 << 29 << 1;
        QTest::newRow("six-pixel entry: still a middle") << 6 << QPoint(180, 28) << TPlannerZone::ItemMove << 1 << 29 << 1;
        QTest::newRow("six-pixel entry: bottom band") << 6 << QPoint(180, 30) << TPlannerZone::ItemSizeBottom << 1 << 29 << 1;
        // A point left of the planner gives -1 for position, row and item. The other zones
        // likewise use -1 for whatever does not apply to them, such as the row in the header.
        QTest::newRow("outside") << 24 << QPoint(-1, 50) << TPlannerZone::None << -1 << -1 << -1;
    }
    void hitZones()
    {
        QFETCH(int, scale);
        QFETCH(QPoint, point);
        QFETCH(TPlannerZone, zone);
        QFETCH(int, pos);
        QFETCH(int, row);
        QFETCH(int, item);
        TPlannerLayout layout = plannerFixture();
        // Changes a copy of the fixture's geometry and sets it back, so the scale differs while
        // the top row and the bar sizes stay as they were.
        TPlannerGeometry g = layout.Geometry();
        g.scale = scale;
        layout.SetGeometry(g);
        layout.SetItems(plannerSpans(QStringLiteral("08:00-10:00 1@07:15-07:30")));
        const TPlannerHit hit = layout.HitTest(point);
        QCOMPARE(hit.zone, zone);
        QCOMPARE(hit.pos, pos);
        QCOMPARE(hit.row, row);
        QCOMPARE(hit.item, item);
    }

    void drags_data()
    {
        QTest::addColumn<TPlannerZone>("zone");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QString>("place");
        // entry 08:00-09:00 on position 0: rows 32..36, pressed at (80, 150)
        QTest::newRow("two rows down, one position right") << TPlannerZone::ItemMove << QPoint(100, 48) << QStringLiteral("1:34-38");
        // The dragged distance is rounded to the nearest row: 37 / 24 = 1.54 gives 2 and 35 / 24 =
        // 1.46 gives 1. Comparing the rows under the pointer would not do, since y 150 and 187 lie
        // just one row apart.
        QTest::newRow("snapped down: 37 px is 2 rows") << TPlannerZone::ItemMove << QPoint(0, 37) << QStringLiteral("0:34-38");
        QTest::newRow("snapped down: 35 px is 1 row") << TPlannerZone::ItemMove << QPoint(0, 35) << QStringLiteral("0:33-37");
        QTest::newRow("clamped to the last position") << TPlannerZone::ItemMove << QPoint(900, 0) << QStringLiteral("2:32-36");
        // A move keeps the entry's four rows and stops the whole block at the day's limits, 92-96
        // or 0-4, instead of shortening it.
        QTest::newRow("clamped to the end of the day") << TPlannerZone::ItemMove << QPoint(0, 5000) << QStringLiteral("0:92-96");
        QTest::newRow("clamped to the start of the day") << TPlannerZone::ItemMove << QPoint(0, -5000) << QStringLiteral("0:0-4");
        // Resizing ignores the 30 pixels sideways. The opposite edge stays fixed, and the moved
        // one stops a row before it or at the day's limit.
        QTest::newRow("lower edge two rows down") << TPlannerZone::ItemSizeBottom << QPoint(30, 48) << QStringLiteral("0:32-38");
        QTest::newRow("lower edge above the top keeps one row") << TPlannerZone::ItemSizeBottom << QPoint(0, -500) << QStringLiteral("0:32-33");
        QTest::newRow("lower edge beyond the day") << TPlannerZone::ItemSizeBottom << QPoint(0, 5000) << QStringLiteral("0:32-96");
        QTest::newRow("upper edge one row up") << TPlannerZone::ItemSizeTop << QPoint(0, -24) << QStringLiteral("0:31-36");
        QTest::newRow("upper edge below the end keeps one row") << TPlannerZone::ItemSizeTop << QPoint(0, 500) << QStringLiteral("0:35-36");
        QTest::newRow("upper edge before midnight") << TPlannerZone::ItemSizeTop << QPoint(0, -5000) << QStringLiteral("0:0-36");
    }
    void drags()
    {
        QFETCH(TPlannerZone, zone);
        QFETCH(QPoint, delta);
        QFETCH(QString, place);
        TPlannerLayout layout = plannerFixture();
        layout.SetItems(plannerSpans(QStringLiteral("08:00-09:00")));
        const QPoint from(80, 150);
        // The zone is passed in and not derived from the press point, so the same point in the
        // entry's body serves for the edges too; what counts is the distance.
        const TItemPlace p = zone == TPlannerZone::ItemMove ? layout.DragMove(0, from, from + delta)
                                                            : layout.DragSize(0, zone, from, from + delta);
        QCOMPARE(QStringLiteral("%1:%2-%3").arg(p.pos).arg(p.begin).arg(p.end), place);
    }

    void hourLines_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("displayStart");
        QTest::addColumn<QList<int>>("hourRows");  // of rows 0..7
        QTest::newRow("15 min") << 15 << 0 << QList<int>{3, 7};
        QTest::newRow("30 min") << 30 << 0 << QList<int>{1, 3, 5, 7};
        QTest::newRow("60 min: every row") << 60 << 0 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
        // A line belongs to the row that ends on a full hour, counted with the display start: (3 +
        // 2 + 1) * 10 = 60 minutes. The next would be row 9, outside the tested range.
        QTest::newRow("10 min shown from row 2") << 10 << 2 << QList<int>{3};
    }
    void hourLines()
    {
        QFETCH(int, unit);
        QFETCH(int, displayStart);
        QFETCH(QList<int>, hourRows);
        QList<int> got;
        for (int row = 0; row < 8; ++row)
            if (TPlannerLayout::IsHourLine(row, displayStart, unit))
                got << row;
        QCOMPARE(got, hourRows);
    }

    void captionLines_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("lines");
        // The doubled backslash puts the two characters backslash and n into the caption, not a
        // line break. The next case uses a real line feed followed by a carriage return, and
        // neither may remain in the lines.
        QTest::newRow("backslash n gives two lines")
            << QStringLiteral("Mo, 06.01.2025\\nHeilige Drei Könige")
            << QStringList{QStringLiteral("Mo, 06.01.2025"), QStringLiteral("Heilige Drei Könige")};
        QTest::newRow("a line break with carriage return")
            << QStringLiteral("Mi, 01.01.2025\n\rNeujahr") << QStringList{QStringLiteral("Mi, 01.01.2025"), QStringLiteral("Neujahr")};
        QTest::newRow("one line") << QStringLiteral("Di, 07.01.2025") << QStringList{QStringLiteral("Di, 07.01.2025")};
    }
    void captionLines()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, lines);
        QCOMPARE(PlannerCaptionLines(caption), lines);
    }

    void printLayout_data()
    {
        QTest::addColumn<int>("xSize");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("fitToPage");
        QTest::addColumn<int>("sideBarOverride");
        QTest::addColumn<bool>("squeezed");
        QTest::addColumn<double>("sideBar");
        QTest::addColumn<double>("column");
        QTest::addColumn<double>("left");
        // 7 positions of 100 and a side bar of 50 pixels, 10-pixel margins
        QTest::newRow("room enough: the grid's sizes")
            << 1000 << 1.0 << false << 0 << false << 50.0 << 100.0 << 10.0;
        QTest::newRow("twice the resolution") << 2000 << 2.0 << false << 0 << false << 100.0 << 200.0 << 20.0;
        // The grid needs 50 + 7 * 100 = 750 pixels, but 520 - 20 leaves 500. The side bar's share
        // is taken of the 700 column pixels, giving 35.7, and the columns divide the rest into
        // 66.3 each.
        QTest::newRow("squeezed: the side bar keeps its share")
            << 520 << 1.0 << false << 0 << true << 50.0 / 700 * 500 << (500 - 50.0 / 700 * 500) / 7 << 10.0;
        // Fitting also enlarges: the columns grow to about 212 pixels, and the layout still
        // reports itself as squeezed.
        QTest::newRow("fit to page also on a wide page")
            << 1620 << 1.0 << true << 0 << true << 50.0 / 700 * 1600 << (1600 - 50.0 / 700 * 1600) / 7 << 10.0;
        QTest::newRow("print option side-bar width") << 1000 << 1.0 << false << 80 << false << 80.0 << 100.0 << 10.0;
    }
    void printLayout()
    {
        QFETCH(int, xSize);
        QFETCH(double, ratio);
        QFETCH(bool, fitToPage);
        QFETCH(int, sideBarOverride);
        QFETCH(bool, squeezed);
        QFETCH(double, sideBar);
        QFETCH(double, column);
        QFETCH(double, left);
        TPlannerPrintInput in;
        in.positions = 7;
        in.rows = 44;
        in.xSize = xSize;
        in.ySize = 1000;
        in.ratio = ratio;
        // Margins are given unscaled and multiplied by the ratio, which is why the left edge is
        // expected at 20 for ratio 2.
        in.marginLeft = in.marginRight = 10;
        in.sideBarWidth = 50;
        in.columnWidth = 100;
        in.fitToPage = fitToPage;
        in.sideBarWidthOverride = sideBarOverride;
        const TPlannerPrintLayout out = PlannerPrintLayout(in);
        QCOMPARE(out.squeezed, squeezed);
        // QCOMPARE allows doubles a tiny relative difference, so the rounding of the divisions
        // above does not fail the test.
        QCOMPARE(out.sideBarWidth, sideBar);
        QCOMPARE(out.columnWidth, column);
        QCOMPARE(out.area.left(), left);
        QCOMPARE(out.ColumnX(1), left + sideBar + column);
    }

    void printBands_data()
    {
        QTest::addColumn<int>("ySize");
        QTest::addColumn<int>("cellHeight");
        QTest::addColumn<double>("band");
        QTest::addColumn<double>("rowHeight");
        // header 16 over 44 rows of 24 pixels; 20-pixel page header and footer
        QTest::newRow("header band in proportion") << 1096 << 0 << 16.0 / (24 * 44) * 1056 << (1056 - 16.0) / 44;
        // In proportion the band would be 16 / 1056 * 500 = 7.6 pixels, below the limit of 10, so
        // it becomes 20 and the rows share the remaining 480.
        QTest::newRow("below 10 pixels the band is 20") << 540 << 0 << 20.0 << (500 - 20.0) / 44;
        // The given cell height is used as it is, even though 16 + 44 * 30 = 1336 exceeds the 1056
        // pixels of the page area.
        QTest::newRow("print option cell height") << 1096 << 30 << 16.0 << 30.0;
    }
    void printBands()
    {
        QFETCH(int, ySize);
        QFETCH(int, cellHeight);
        QFETCH(double, band);
        QFETCH(double, rowHeight);
        TPlannerPrintInput in;
        in.positions = 5;
        in.rows = 44;
        in.xSize = 800;
        in.ySize = ySize;
        in.headerSize = in.footerSize = 20;
        in.headerHeight = 16;
        in.rowHeight = 24;
        in.cellHeight = cellHeight;
        const TPlannerPrintLayout out = PlannerPrintLayout(in);
        QCOMPARE(out.area.top(), 20.0);
        QCOMPARE(out.headerBand, band);
        QCOMPARE(out.rowHeight, rowHeight);
        QCOMPARE(out.RowY(1), 20.0 + band + rowHeight);
    }

    void nothingToPrint()
    {
        TPlannerPrintInput in;
        in.positions = 0;
        // A result with 0 positions is how the function reports that there is nothing to draw,
        // whether the input has no positions or the page has no room.
        QCOMPARE(PlannerPrintLayout(in).positions, 0);
        in.positions = 3;
        in.xSize = 10;
        in.ySize = 10;
        // The left margin alone exceeds the page width of 10, so the width left over is negative
        // although three positions are asked for.
        in.marginLeft = 20;  // no room left
        QCOMPARE(PlannerPrintLayout(in).positions, 0);
    }
};

// The test class is defined in a .cpp file with Q_OBJECT, so its generated moc code has to be
// included after the class; without it the meta-object is missing at link time.
VARODAN_TEST_GUILESS_MAIN(TestPlannerLayout)
#include "tst_PlannerLayout.moc"
