// The planner under real mouse and keys: dragging and sizing entries (allowed, refused, put
// back with Escape), selecting cells, the events of keys and double clicks, the accessible
// children, and its drawing on the screen and into a fixed-size image.

#include "DateFunctions.h"
#include "MyPlanner.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <memory>

// Lets Qt Test carry a selection in a data column, which arrowKeys_data() and QFETCH need. It has
// to stand outside the namespace and before the first use.
Q_DECLARE_METATYPE(TPlannerSelection)

namespace {

// What the planner reported through its callbacks. The fixture's handlers fill it and the tests
// compare it afterwards, so a missing call shows as clearly as a surplus one.
struct TPlannerEvents {
    // The place before and the place after, in that order.
    QList<std::pair<TItemPlace, TItemPlace>> moved;
    QList<std::pair<TItemPlace, TItemPlace>> sized;
    // Counts the questions before moving and before sizing together.
    int asked = 0;
    QList<std::pair<int, TPlannerSelection>> keyPresses;
    QList<TPlannerSelection> dblClicks;
    QList<TPlannerItem*> itemDblClicks;
    QList<int> keysDown;
    QList<int> keysUp;
    int mouseUps = 0;
};

// Three days of 15-minute rows from 07:00 on, rows of 24 pixels, and one entry 08:00-09:00 on
// the first day.
struct TPlannerFixture {
    std::unique_ptr<TMyPlanner> planner = std::make_unique<TMyPlanner>();
    TPlannerEvents events;
    // Made by AddItem and not deleted here; the tests use it to compare the entry with what was
    // reported.
    TPlannerItem* item = nullptr;

    // The handlers capture this, so a fixture has to stay where it was built. A test that needs
    // another answer replaces the handler afterwards.
    TPlannerFixture()
    {
        TMyPlanner& p = *planner;
        p.resize(420, 520);
        p.SetPositions(3);
        p.SetDisplayUnit(15);
        // At 24 pixels for 15 minutes an hour is 96 pixels high, and a drag by 48 pixels means two
        // rows or half an hour.
        p.SetDisplayScale(24);
        p.SetHeaderHeight(32);
        p.SetSideBarWidth(60);
        for (int pos = 0; pos < 3; ++pos)
            p.SetHeaderCaption(pos, QStringLiteral("%1, %2.12.2025").arg(QStringList{QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi")}[pos]).arg(15 + pos));
        // Row 28 x 15 minutes = 420, which is 07:00.
        p.SetTopRow(28);
        // 480 and 540 minutes give rows 32 to 36, the end row not included.
        item = p.AddItem(0, 8 * 60, 9 * 60);
        // A plain colour that the tests find again pixel by pixel.
        item->Color = QColor(255, 200, 0);
        item->Text = QStringLiteral("P-100");
        p.OnItemMoving = [this](TPlannerItem*) { ++events.asked; return true; };
        p.OnItemSizing = [this](TPlannerItem*) { ++events.asked; return true; };
        p.OnItemMoved = [this](TPlannerItem*, const TItemPlace& from, const TItemPlace& to) { events.moved.append({from, to}); };
        p.OnItemSized = [this](TPlannerItem*, const TItemPlace& from, const TItemPlace& to) { events.sized.append({from, to}); };
        p.OnPlannerKeyPress = [this](int key, const TPlannerSelection& s) { events.keyPresses.append({key, s}); };
        p.OnPlannerDblClick = [this](const TPlannerSelection& s) { events.dblClicks.append(s); };
        p.OnItemDblClick = [this](TPlannerItem* i) { events.itemDblClicks.append(i); };
        p.OnPlannerKeyDown = [this](int key, Qt::KeyboardModifiers) { events.keysDown.append(key); };
        p.OnPlannerKeyUp = [this](int key, Qt::KeyboardModifiers) { events.keysUp.append(key); };
        p.OnPlannerMouseUp = [this](Qt::MouseButton, QPoint) { ++events.mouseUps; };
        p.show();
    }

    // Mouse events have to go to the viewport, while keys are sent to the planner itself.
    QWidget* viewport() const { return planner->viewport(); }
    QRect itemRect() const { return planner->ItemRect(item); }
    // The layout is asked anew at each call, so the point is right after scrolling or a change of
    // scale too.
    QPoint cellCenter(int pos, int row) const { return planner->Layout().CellRect(pos, row).center(); }

    // A drag with the left button in small steps, as a hand would.
    void drag(QPoint from, QPoint to, bool release = true) const
    {
        QTest::mousePress(viewport(), Qt::LeftButton, {}, from);
        // The fourth step lands exactly on the target. The steps between let the tests see that
        // the planner asks once a drag and not once a move.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(viewport(), from + (to - from) * step / 4);
        // Without the release the button stays down and the drag goes on, as the test of Escape
        // needs.
        if (release)
            QTest::mouseRelease(viewport(), Qt::LeftButton, {}, to);
    }
};

// Gives "0:32-36" for position 0, rows 32 to 36, so a failed comparison can be read at once.
QString placeText(const TItemPlace& p) { return QStringLiteral("%1:%2-%3").arg(p.pos).arg(p.begin).arg(p.end); }

// Pixels of the side bar darker than mid grey in a rectangle.
int plannerDarkPixels(const QImage& image, const QRect& r)
{
    int n = 0;
    // bottom() and right() of a QRect still belong to the rectangle, hence <= in both loops. The
    // rectangle has to lie inside the image.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++n;
    return n;
}

QImage plannerImage(int width, int height, int dpi)
{
    QImage image(width, height, QImage::Format_RGB32);
    // QImage counts dots per metre: 96 dpi / 0.0254 gives 3780 after rounding.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    // A new QImage has undefined contents. The white ground is what the print test compares with
    // where nothing may be drawn.
    image.fill(Qt::white);
    return image;
}

}  // namespace

// Sends mouse, key and help events to a shown planner and compares what it reports, where its
// entries end up and which pixels it draws. Each test builds a fixture of its own, so nothing
// carries over and the order of the tests does not matter. Expected places are counted in rows of
// 15 minutes with the end row left out, and points on the screen are taken from the planner's
// layout. The print tests draw into an image or a PDF instead of the window.
class TestMyPlanner final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dragMovesTheEntry()
    {
        TPlannerFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.planner.get()));
        const int column = f.planner->Layout().ColumnWidth();
        const QPoint from = f.itemRect().center();
        // One column to the right and 48 / 24 = 2 rows down: rows 32 to 36 of the first day become
        // 34 to 38 of the second, which is 08:30 to 09:30.
        f.drag(from, from + QPoint(column, 48));
        // One question for the four mouse moves of the drag.
        QCOMPARE(f.events.asked, 1);
        QCOMPARE(f.events.moved.size(), 1);
        QCOMPARE(placeText(f.events.moved[0].first), QStringLiteral("0:32-36"));
        QCOMPARE(placeText(f.events.moved[0].second), QStringLiteral("1:34-38"));
        QCOMPARE(f.item->ItemPos(), 1);
        QCOMPARE(f.item->StartMinute(), 8 * 60 + 30);
        QCOMPARE(f.item->EndMinute(), 9 * 60 + 30);
        QCOMPARE(f.item->ItemBegin(), 34);
        QCOMPARE(f.item->ItemEnd(), 38);
        QVERIFY(f.events.sized.isEmpty());
        QCOMPARE(f.events.mouseUps, 1);
        // Dragging an entry also selects it.
        QCOMPARE(f.planner->SelectedItem(), f.item);
    }

    void movedEntryKeepsItsMinutes()
    {
        TPlannerFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.planner.get()));
        // 490 / 15 lies in row 32 and 560 / 15 in row 37, so the entry takes up six rows although
        // it lasts less than 90 minutes.
        f.item->SetTimes(0, 8 * 60 + 10, 9 * 60 + 20);  // 70 minutes over rows 32..38
        const QPoint from = f.itemRect().center();
        f.drag(from, from + QPoint(0, -24));
        // value(0) gives an empty place when nothing was reported, so the comparison fails instead
        // of reading past the list.
        QCOMPARE(placeText(f.events.moved.value(0).second), QStringLiteral("0:31-37"));
        // The start snaps to its row, 31 x 15 = 465 or 07:45. The length stays at 70 minutes and
        // is not rounded up to the six rows.
        QCOMPARE(f.item->StartMinute(), 31 * 15);
        QCOMPARE(f.item->EndMinute(), 31 * 15 + 70);
    }

    void dragOfTheLowerEdgeSizes()
    {
        TPlannerFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.planner.get()));
        const QRect r = f.itemRect();
        // One pixel inside the lower edge, where a press takes hold of the edge and not of the
        // whole entry.
        const QPoint from(r.center().x(), r.bottom() - 1);
        f.drag(from, from + QPoint(0, 48));
        QVERIFY(f.events.moved.isEmpty());
        QCOMPARE(f.events.sized.size(), 1);
        QCOMPARE(placeText(f.events.sized[0].first), QStringLiteral("0:32-36"));
        // 48 pixels are two rows, so the end goes from 36 to 38, that is 38 x 15 = 570 minutes or
        // 09:30, while the start stays.
        QCOMPARE(placeText(f.events.sized[0].second), QStringLiteral("0:32-38"));
        QCOMPARE(f.item->StartMinute(), 8 * 60);
        QCOMPARE(f.item->EndMinute(), 9 * 60 + 30);
        // the upper edge a row up
        const QPoint top(r.center().x(), r.top() + 1);
        // The rectangle from before the first drag still serves, as sizing at the lower edge left
        // the upper one in place.
        f.drag(top, top + QPoint(0, -24));
        QCOMPARE(placeText(f.events.sized.value(1).second), QStringLiteral("0:31-38"));
        QCOMPARE(f.item->StartMinute(), 7 * 60 + 45);
    }

    void refusedMovingLeavesTheEntry()
    {
        TPlannerFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.planner.get()));
        f.planner->OnItemMoving = [&f](TPlannerItem*) { ++f.events.asked; return false; };
        const QPoint from = f.itemRect().center();
        // 96 pixels are four rows; had the move been allowed, the entry would start at 09:00.
        f.drag(from, from + QPoint(0, 96));
        QCOMPARE(f.events.asked, 1);  // asked once a drag, not per mouse move
        QVERIFY(f.events.moved.isEmpty());
        QCOMPARE(f.item->StartMinute(), 8 * 60);
        // The rectangle is asked for again, so the entry must also be shown at its old place and
        // not just keep its minutes.
        QCOMPARE(f.itemRect().center(), from);
    }

    void escapePutsTheEntryBack()
    {
        TPlannerFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.planner.get()));
        const QRect before = f.itemRect();
        const QPoint from = before.center();
        const QPoint to = from + QPoint(0, 120);
        // The button stays down, so that the picture and Escape both meet a drag still under way.
        f.drag(from, to, false);
        // while dragged the entry shows at its snapped place, five rows down
        QImage shown = f.planner->viewport()->grab().toImage();
        QCOMPARE(QColor(shown.pixel(from + QPoint(0, 120))), f.item->Color);
        // The entry is 96 pixels high and has moved down by 120, so its old middle is no longer
        // covered by it.
        QVERIFY(QColor(shown.pixel(from)) != f.item->Color);
        QTest::keyClick(f.planner.get(), Qt::Key_Escape);
        // The release after Escape must not complete the move that was given up.
        QTest::mouseRelease(f.viewport(), Qt::LeftButton, {}, to);
        QVERIFY(f.events.moved.isEmpty());
        QCOMPARE(f.item->StartMinute(), 8 * 60);
        shown = f.planner->viewport()->grab().toImage();
        QCOMPARE(QColor(shown.pixel(from)), f.item->Color);
    }

    void dragOverCellsSelectsAndReports()
    {
        TPlannerFixture f;
        // Being exposed is not enough here: the focus test below and the keys need the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(f.planner.get()));
        QList<TPlannerSelection> changes;
        f.planner->OnSelectionChanged = [&changes](const TPlannerSelection& s) { changes.append(s); };
        f.drag(f.cellCenter(1, 30), f.cellCenter(1, 33));
        // The drag ends in row 33, which is selected too, so the selection ends at 34.
        QCOMPARE(f.planner->Selection(), (TPlannerSelection{1, 30, 34}));
        QCOMPARE(changes.last(), (TPlannerSelection{1, 30, 34}));
        QVERIFY(f.planner->hasFocus());
        QTest::keyClick(f.planner.get(), Qt::Key_Down, Qt::ShiftModifier);
        // Shift widens the selection made with the mouse by one row, so both ways of selecting
        // share their state.
        QCOMPARE(f.planner->Selection(), (TPlannerSelection{1, 30, 35}));
        QTest::keyClick(f.planner.get(), Qt::Key_Return);
        QTest::keyClick(f.planner.get(), Qt::Key_Space);
        QCOMPARE(f.events.keyPresses.size(), 2);
        QCOMPARE(f.events.keyPresses[0].first, int(Qt::Key_Return));
        QCOMPARE(f.events.keyPresses[0].second, (TPlannerSelection{1, 30, 35}));
        QCOMPARE(f.events.keyPresses[1].first, int(Qt::Key_Space));
        // a double click on a cell outside the selection selects it and reports it
        QTest::mouseDClick(f.viewport(), Qt::LeftButton, {}, f.cellCenter(2, 40));
        QCOMPARE(f.events.dblClicks.size(), 1);
        // Row 40 is 10:00; a single cell runs from 40 to 41.
        QCOMPARE(f.events.dblClicks[0], (TPlannerSelection{2, 40, 41}));
        // on an entry it reports the entry
        QTest::mouseDClick(f.viewport(), Qt::LeftButton, {}, f.itemRect().center());
        QCOMPARE(f.events.itemDblClicks, QList<TPlannerItem*>{f.item});
        // Still 1: a double click on an entry is not reported a second time as one on the cell
        // beneath.
        QCOMPARE(f.events.dblClicks.size(), 1);
        // Ctrl press and release for the copy drag
        QTest::keyPress(f.planner.get(), Qt::Key_Control);
        QTest::keyRelease(f.planner.get(), Qt::Key_Control);
        // Looks for Ctrl anywhere in the list, since other keys were pressed earlier in this test.
        QVERIFY(f.events.keysDown.contains(int(Qt::Key_Control)));
        QVERIFY(f.events.keysUp.contains(int(Qt::Key_Control)));
    }

    // A selection is position, first row and the row after the last, so {1, 32, 34} covers rows 32
    // and 33. Without Shift an arrow up or down leaves a single row next to the old selection;
    // with Shift it moves one end.
    void arrowKeys_data()
    {
        QTest::addColumn<TPlannerSelection>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<TPlannerSelection>("result");
        QTest::newRow("down leaves one row below") << TPlannerSelection{1, 32, 34} << int(Qt::Key_Down) << false << TPlannerSelection{1, 34, 35};
        QTest::newRow("up leaves one row above") << TPlannerSelection{1, 32, 34} << int(Qt::Key_Up) << false << TPlannerSelection{1, 31, 32};
        QTest::newRow("shift down widens") << TPlannerSelection{1, 32, 34} << int(Qt::Key_Down) << true << TPlannerSelection{1, 32, 35};
        QTest::newRow("shift up narrows towards the anchor") << TPlannerSelection{1, 32, 34} << int(Qt::Key_Up) << true << TPlannerSelection{1, 32, 33};
        // A single row cannot get any narrower, so the other end moves and row 31 is added.
        QTest::newRow("shift up from one row widens upwards") << TPlannerSelection{1, 32, 33} << int(Qt::Key_Up) << true << TPlannerSelection{1, 31, 33};
        QTest::newRow("left keeps the rows") << TPlannerSelection{1, 32, 34} << int(Qt::Key_Left) << false << TPlannerSelection{0, 32, 34};
        // The positions run from 0 to 2, and a step beyond them changes nothing.
        QTest::newRow("right stops at the last position") << TPlannerSelection{2, 32, 34} << int(Qt::Key_Right) << false << TPlannerSelection{2, 32, 34};
        QTest::newRow("up stops at midnight") << TPlannerSelection{0, 0, 1} << int(Qt::Key_Up) << false << TPlannerSelection{0, 0, 1};
        // A day has 24 x 60 / 15 = 96 rows, so 95 is the last and 96 the highest end.
        QTest::newRow("down stops at the day's end") << TPlannerSelection{0, 95, 96} << int(Qt::Key_Down) << false << TPlannerSelection{0, 95, 96};
    }
    void arrowKeys()
    {
        QFETCH(TPlannerSelection, start);
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(TPlannerSelection, result);
        TPlannerFixture f;
        f.planner->SetSelection(start);
        f.planner->setFocus();
        QTest::keyClick(f.planner.get(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(f.planner->Selection(), result);
        // the selected rows are scrolled into view
        QVERIFY(result.end - 1 >= f.planner->TopRow());
        // With the check before it, this asks for at least part of the selection to be in view.
        // The fixture starts at row 28, so rows 0 and 95 call for scrolling.
        QVERIFY(result.begin <= f.planner->Layout().LastVisibleRow());
    }

    void balloonHint()
    {
        TPlannerFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.planner.get()));
        // a QString, not the string builder: that would point at the literal ended with the statement
        f.planner->OnItemBalloon = [](TPlannerItem* i) -> QString { return QStringLiteral("davon Pause 00:30 Std:min ") + i->Text; };
        const QPoint at = f.itemRect().center();
        // The event is built by hand, so the test does not have to hover and wait for the
        // tooltip's delay.
        QHelpEvent help(QEvent::ToolTip, at, f.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(f.viewport(), &help);
        // Keeps asking for a while, as the tooltip need not be there at the first look.
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("davon Pause 00:30 Std:min P-100"));
    }

    void accessibleChildren()
    {
        TPlannerFixture f;
        f.planner->SetFooterVisible(true);
        f.planner->SetFooterHeight(36);
        // The caption is marked up, but the name expected for it below is its plain text.
        f.planner->SetFooterCaption(0, QStringLiteral("<p align=\"Center\">7,50 Std. 8,00</p>"));
        f.item->CaptionText = QStringLiteral("1.00 Std. 08:00 - 09:00");
        QVERIFY(QTest::qWaitForWindowExposed(f.planner.get()));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(f.planner.get());
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Zeitplaner"));
        const TPlannerLayout& layout = f.planner->Layout();
        // Accessible rectangles are in screen coordinates, those of the layout in coordinates of
        // the viewport.
        auto global = [&f](const QRect& r) { return QRect(f.viewport()->mapToGlobal(r.topLeft()), r.size()); };
        QAccessibleInterface* cell = nullptr;
        QAccessibleInterface* entry = nullptr;
        QAccessibleInterface* footer = nullptr;
        QStringList buttons;
        int cells = 0;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            QVERIFY(child);
            // Going from index to child and back has to end at the same number.
            QCOMPARE(iface->indexOfChild(child), i);
            const QString name = child->text(QAccessible::Name);
            switch (child->role()) {
            case QAccessible::Cell:
                ++cells;
                // The name joins the caption of the column with the start of the row: 33 x 15 =
                // 495 minutes is 08:15.
                if (name == QStringLiteral("Di, 16.12.2025, 08:15"))
                    cell = child;
                break;
            case QAccessible::ListItem: entry = child; break;
            case QAccessible::StaticText:
                // Only the first position was given a footer caption, so static texts without a
                // name are passed over.
                if (!name.isEmpty())
                    footer = child;
                break;
            case QAccessible::Button: buttons << name; break;
            default: break;
            }
        }
        // Three columns times the rows in view, first and last included: rows scrolled out of
        // sight have no cell.
        QCOMPARE(cells, 3 * (layout.LastVisibleRow() - layout.Geometry().topRow + 1));
        QVERIFY(cell);
        QCOMPARE(cell->rect(), global(layout.CellRect(1, 33)));
        QVERIFY(entry);
        QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("1.00 Std. 08:00 - 09:00"));
        QCOMPARE(entry->rect(), global(f.itemRect()));
        QVERIFY(footer);
        QCOMPARE(footer->text(QAccessible::Name), QStringLiteral("7,50 Std. 8,00"));
        QCOMPARE(footer->rect(), global(layout.FooterRect(0)));
        // Sorted because the test does not depend on the order in which the buttons are listed.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Vor"), QStringLiteral("Zurück")}));
        const QPoint onEntry = f.viewport()->mapToGlobal(f.itemRect().center());
        // The point lies on a cell as well; the entry drawn above it has to win.
        QCOMPARE(iface->childAt(onEntry.x(), onEntry.y()), entry);
        // the cells follow scrolling
        f.planner->SetTopRow(30);
        // The interface fetched before scrolling is used again. It has to go on meaning row 33,
        // now two rows higher, and not the place on the screen where it was.
        QCOMPARE(cell->rect(), global(f.planner->Layout().CellRect(1, 33)));
    }

    void timeLineRowAndLargeHourNumbers()
    {
        TPlannerFixture f;
        f.planner->SetTopRow(0);
        f.planner->SetDisplayScale(8);
        QVERIFY(QTest::qWaitForWindowExposed(f.planner.get()));
        QVERIFY(f.planner->LargeHourNumbers());
        // row 0 is the time line: a red mark at the middle of its cells, not a cell
        QImage image = f.viewport()->grab().toImage();
        const QRect zero = f.planner->Layout().CellRect(1, 0);
        QCOMPARE(QColor(image.pixel(zero.left() + zero.width() / 2, zero.bottom())), QColor(Qt::red));
        // Two pixels from the left edge the line still has the plain colour, so the mark does not
        // reach across the whole column.
        QCOMPARE(QColor(image.pixel(zero.left() + 2, zero.bottom())), f.planner->SideBarColor);
        int hooked = -1;
        f.planner->OnPlannerDrawTimeLine = [&hooked](int column, QPainter&, const QRect&) { hooked = std::max(hooked, column); };
        f.viewport()->grab();
        // Starting from -1, the highest column seen is 2, so the hook is called as far as the last
        // of the three positions.
        QCOMPARE(hooked, 2);
        // the number of 01:00 reaches into the rows below it on one monitor, and is cut at its
        // row when monitor and screen differ
        const QRect below = f.planner->Layout().SideBarRect(5).united(f.planner->Layout().SideBarRect(6));
        QVERIFY(plannerDarkPixels(image, below) > 0);
        f.planner->SetMonitorDPI(f.planner->ScreenDPI() * 2);
        QVERIFY(!f.planner->LargeHourNumbers());
        image = f.viewport()->grab().toImage();
        // The same rectangle as before, now without a dark pixel, as the number ends at its own
        // row.
        QCOMPARE(plannerDarkPixels(image, below), 0);
    }

    void drawsIntoAFixedSizeImage()
    {
        TPlannerFixture f;
        TMyPlanner& p = *f.planner;
        // Rows 32 to 68 are the working time from 08:00 to 17:00; the print starts at 07:00, so it
        // shows both backgrounds.
        p.SetActiveRows(0, 32, 68);
        // The caption holds a backslash and an n here, not a line break as in screenPicture().
        p.SetHeaderCaption(1, QStringLiteral("Di, 16.12.2025\\nFeiertag"));
        p.AddItem(1, 8 * 60, 10 * 60)->Color = QColor(0, 160, 0);
        p.AddItem(1, 9 * 60, 11 * 60)->Color = QColor(0, 0, 200);
        TPlannerPrintOptions& o = p.PrintOptions();
        o.marginLeft = o.marginRight = o.headerSize = o.footerSize = 0;
        // With the side bar of 80 pixels the three columns of 200 fill the 680 pixels of the image
        // exactly.
        o.cellWidth = 200;
        o.cellHeight = 30;
        o.sideBarWidth = 80;
        // Created at the planner's own resolution, so the cell sizes set above can be counted as
        // pixels below.
        QImage image = plannerImage(680, 600, p.logicalDpiX());
        {
            // The block ends the painter before the image is read.
            QPainter painter(&image);
            // 07:00 to 10:45: the header band is 32 / (24 x 16) of 600 = 50 pixels
            p.PrintSelectionToFixedSize(painter, 0, 2, 28, 43, 680, 600);
        }
        QCOMPARE(p.LastPrintedPosition(), 2);
        // Counts from the printed area: row index 0 is row 28 or 07:00, and index 9 is row 37 or
        // 09:15.
        auto cell = [](int posIndex, int rowIndex) { return QRect(80 + 200 * posIndex, 50 + 30 * rowIndex, 200, 30); };
        // grid lines: an hour line under 07:45, a plain line under 07:15, the column's right edge
        QCOMPARE(QColor(image.pixel(150, cell(0, 3).bottom())), p.HourLineColor);
        QCOMPARE(QColor(image.pixel(150, cell(0, 1).bottom())), p.GridLineColor);
        QCOMPARE(QColor(image.pixel(cell(0, 1).right(), cell(0, 1).center().y())), p.GridLineColor);
        // backgrounds: before the first day's working rows, inside them
        QCOMPARE(QColor(image.pixel(cell(0, 0).center())), p.InactiveColor);
        QCOMPARE(QColor(image.pixel(cell(0, 9).center())), p.Color);
        // the entry of the first day, and two overlapping entries sharing the second day
        QCOMPARE(QColor(image.pixel(cell(0, 5).center())), f.item->Color);
        // At 09:15 both entries run, each in one half of the 200 pixels: 50 lies in the left half
        // and 150 in the right.
        QCOMPARE(QColor(image.pixel(cell(1, 9).left() + 50, cell(1, 9).center().y())), QColor(0, 160, 0));
        QCOMPARE(QColor(image.pixel(cell(1, 9).left() + 150, cell(1, 9).center().y())), QColor(0, 0, 200));
        // At 08:30 the first entry is alone, yet the right half shows the background: it keeps its
        // half width over its whole length.
        QCOMPARE(QColor(image.pixel(cell(1, 6).left() + 150, cell(1, 6).center().y())), p.Color);
        image.save(TestPicturePath(QStringLiteral("planner-print.png")));

        // a selection of positions and rows: the second day from 08:00 fills the first column
        QImage part = plannerImage(680, 600, p.logicalDpiX());
        {
            QPainter painter(&part);
            p.PrintSelectionToFixedSize(painter, 1, 1, 32, 39, 680, 600);
        }
        QCOMPARE(p.LastPrintedPosition(), 1);
        // eight rows: the header band is 32 / (24 x 8) of 600 = 100 pixels
        auto partCell = [](int rowIndex) { return QRect(80, 100 + 30 * rowIndex, 200, 30); };
        // Index 1 is now row 33 or 08:15, as this print starts at row 32.
        QCOMPARE(QColor(part.pixel(partCell(1).left() + 50, partCell(1).center().y())), QColor(0, 160, 0));
        QCOMPARE(QColor(part.pixel(partCell(5).left() + 150, partCell(5).center().y())), QColor(0, 0, 200));
        // The one column ends at 80 + 200 = 280, so 300 lies just beyond it.
        QCOMPARE(QColor(part.pixel(300, partCell(5).center().y())), QColor(Qt::white));  // no second column

        // nothing when the last position lies before the first; the last printed one stays
        QImage untouched = plannerImage(680, 600, p.logicalDpiX());
        {
            QPainter painter(&untouched);
            p.PrintSelectionToFixedSize(painter, 2, 1, 28, 43, 680, 600);
        }
        QCOMPARE(untouched, plannerImage(680, 600, p.logicalDpiX()));
        QCOMPARE(p.LastPrintedPosition(), 1);
        // all positions, to the painter's own size
        p.ResetLastPrintedPosition();
        // -1 stands for nothing printed; 0 would already be the first position.
        QCOMPARE(p.LastPrintedPosition(), -1);
        QImage whole = plannerImage(680, 600, p.logicalDpiX());
        {
            QPainter painter(&whole);
            // Width and height of 0 leave the size to the painter, here the 680 x 600 of the
            // image.
            p.PrintToFixedSize(painter, 28, 43, 0, 0);
        }
        QCOMPARE(p.LastPrintedPosition(), 2);
        // The same rows and all three positions as in the first print, so both ways of printing
        // have to agree pixel by pixel.
        QCOMPARE(whole, image);
    }

    void printsOnAPrinterPageByPage()
    {
        TPlannerFixture f;
        TMyPlanner& p = *f.planner;
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        // PDF output needs no installed printer, and the temporary folder removes the document
        // when the test ends.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("planner.pdf")));
        p.PrintOptions().jobName = QStringLiteral("Arbeitszeiten");
        p.PrintOptions().landscape = true;
        // Rows 28 to 71 are 07:00 to 18:00, the last row included.
        p.PrintFixedSize(printer, 28, 71);
        QCOMPARE(p.LastPrintedPosition(), 2);  // all positions on the one page
        // The test never sets this text; printing puts in the current date.
        QCOMPARE(p.PrintOptions().footerText, DateToStrLocal(QDate::currentDate()));
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QVERIFY(QFileInfo(printer.outputFileName()).size() > 0);
    }

    void screenPicture()
    {
        TPlannerFixture f;
        TMyPlanner& p = *f.planner;
        p.resize(640, 560);
        p.SetActiveRows(0, 32, 68);
        p.SetActiveRows(1, 30, 70);
        p.SetActiveRows(2, 32, 64);
        p.SetHeaderCaption(2, QStringLiteral("Mi, 17.12.2025\nBetriebsausflug"));
        p.SetFooterVisible(true);
        for (int pos = 0; pos < 3; ++pos)
            p.SetFooterCaption(pos, QStringLiteral("%1,00 Std. von 8,00").arg(pos + 5));
        f.item->CaptionVisible = true;
        f.item->CaptionText = QStringLiteral("1.00 Std. 08:00 - 09:00");
        // The three entries run together from 10:00 to 10:30, so they have to share the column
        // side by side.
        for (auto [start, end, color] : {std::tuple{9 * 60, 11 * 60, QColor(170, 220, 255)}, {9 * 60 + 30, 10 * 60 + 30, QColor(200, 255, 200)},
                                         {10 * 60, 12 * 60, QColor(255, 210, 230)}}) {
            TPlannerItem* i = p.AddItem(1, start, end);
            i->Color = color;
            i->Text = QStringLiteral("Entwurf\nBesprechung");
        }
        // 26 x 60 minutes ends past midnight, beyond the last row of the day.
        p.AddItem(2, 22 * 60, 26 * 60)->Text = QStringLiteral("bis 02:00");
        p.SetSelection({2, 36, 40});
        int texts = 0;
        // The handler draws the text itself and counts its calls.
        p.OnItemDrawText = [&texts](QPainter& painter, TPlannerItem* i, const QRect& r) {
            ++texts;
            painter.drawText(r.adjusted(3, 2, -2, -2), Qt::TextWordWrap, i->Text);
        };
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        const QImage image = p.grab().toImage();
        // Four entries are in view, the one of the fixture and the three above; the one at 22:00
        // lies below the visible rows. Repeated painting may raise the number, so it is a lower
        // limit.
        QVERIFY(texts >= 4);
        const QString file = TestPicturePath(QStringLiteral("planner.png"));
        QVERIFY(image.save(file));
        // the selection and an empty working cell
        QCOMPARE(QColor(image.pixel(p.viewport()->mapTo(&p, p.Layout().CellRect(2, 37).center()))), p.SelectionColor);
    }
};

VARODAN_TEST_MAIN(TestMyPlanner)
#include "tst_MyPlanner.moc"
