/*
 * Checks the arithmetic for child window bounds with plain rectangles, no widgets needed.
 * SizeByBorder() is a free function for dragging an edge, while TChildGeometry keeps state between
 * calls: whether the window is maximized, the bounds to restore, and whether a window was cut to
 * fit its parent. The tests for that state therefore call several methods on one object, and the
 * order of those calls matters.
 */
#include "ChildGeometry.h"
#include "TestMain.h"

#include <QObject>
#include <QTest>

// The layout rules of child windows, free of widgets.
class TestChildGeometry final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Starts from x 100, y 50, 300 wide, 200 high. Dragging the left edge by 10 moves x to 110 and
    // takes 10 off the width, so the right edge stays at 400. Past the minimum the same holds:
    // with a width of at least 80, x stops at 400 - 80 = 320.
    void sizeByBorder_data()
    {
        QTest::addColumn<TBorderPart>("part");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("result");
        const QPoint d(10, -5);
        // from (100, 50, 300, 200)
        QTest::newRow("left") << TBorderPart::Left << d << QRect(110, 50, 290, 200);
        QTest::newRow("right") << TBorderPart::Right << d << QRect(100, 50, 310, 200);
        QTest::newRow("top") << TBorderPart::Top << d << QRect(100, 45, 300, 205);
        QTest::newRow("bottom") << TBorderPart::Bottom << d << QRect(100, 50, 300, 195);
        QTest::newRow("top left") << TBorderPart::TopLeft << d << QRect(110, 45, 290, 205);
        QTest::newRow("top right") << TBorderPart::TopRight << d << QRect(100, 45, 310, 205);
        QTest::newRow("bottom right") << TBorderPart::BottomRight << d << QRect(100, 50, 310, 195);
        QTest::newRow("bottom left") << TBorderPart::BottomLeft << d << QRect(110, 50, 290, 195);
        // The opposite edge stays also when the minimum stops the dragged one.
        QTest::newRow("left past the minimum") << TBorderPart::Left << QPoint(290, 0) << QRect(320, 50, 80, 200);
        // The bottom edge lies at 50 + 200 = 250 and the least height is 60, so the top stops at
        // 190 however far it is dragged.
        QTest::newRow("top past the minimum") << TBorderPart::Top << QPoint(0, 500) << QRect(100, 190, 300, 60);
        // 300 - 400 would be negative; the width becomes 80 and x does not move, since the left
        // edge is the fixed one.
        QTest::newRow("right below the minimum") << TBorderPart::Right << QPoint(-400, 0) << QRect(100, 50, 80, 200);
    }
    void sizeByBorder()
    {
        QFETCH(TBorderPart, part);
        QFETCH(QPoint, delta);
        QFETCH(QRect, result);
        QCOMPARE(SizeByBorder(QRect(100, 50, 300, 200), part, delta.x(), delta.y(), QSize(80, 60)), result);
    }

    // Exactly -100 stands for "keep the current size", here 395 by 334; -99 is passed through as
    // an ordinary number. A size equal to the area marks the window as maximized wherever it lies,
    // but an invalid area never does.
    void stored_data()
    {
        QTest::addColumn<QRect>("stored");  // -100 for a side: the current size
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<bool>("maximized");
        const QSize area(800, 600);
        QTest::newRow("plain") << QRect(10, 20, 300, 200) << area << QRect(10, 20, 300, 200) << false;
        QTest::newRow("current width") << QRect(10, 20, -100, 200) << area << QRect(10, 20, 395, 200) << false;
        QTest::newRow("current height") << QRect(10, 20, 300, -100) << area << QRect(10, 20, 300, 334) << false;
        QTest::newRow("-99 is a width") << QRect(10, 20, -99, 200) << area << QRect(10, 20, -99, 200) << false;
        QTest::newRow("area size") << QRect(0, 0, 800, 600) << area << QRect(0, 0, 800, 600) << true;
        QTest::newRow("area size elsewhere") << QRect(5, 5, 800, 600) << area << QRect(5, 5, 800, 600) << true;
        QTest::newRow("no area") << QRect(0, 0, 800, 600) << QSize() << QRect(0, 0, 800, 600) << false;
    }
    void stored()
    {
        QFETCH(QRect, stored);
        QFETCH(QSize, area);
        QFETCH(QRect, bounds);
        QFETCH(bool, maximized);
        TChildGeometry g(QSize(395, 334));
        QCOMPARE(g.Stored(stored.x(), stored.y(), stored.width(), stored.height(), QSize(395, 334), area), bounds);
        QCOMPARE(g.IsMaximized, maximized);
    }

    void maximizeAndRestore()
    {
        const QSize area(800, 600);
        TChildGeometry g(QSize(395, 334));
        // A stale value on purpose: the first toggle must overwrite it with the bounds it was
        // given, or the second would return to (10, 20) instead of (30, 40).
        g.Restore = QRect(10, 20, 300, 200);
        QCOMPARE(g.ToggleMaximize(QRect(30, 40, 320, 220), area), QRect(0, 0, 800, 600));
        QVERIFY(g.IsMaximized);
        QCOMPARE(g.Restore, QRect(30, 40, 320, 220));
        QCOMPARE(g.ToggleMaximize(QRect(0, 0, 800, 600), area), QRect(30, 40, 320, 220));
        QVERIFY(!g.IsMaximized);
    }

    // A window stored at full size has no smaller bounds to return to, as Restore holds the
    // maximized ones. The toggle then has to use the design size 395 by 334; going back to Restore
    // would change nothing on screen.
    void openedMaximizedRestoresToDesignSize()
    {
        const QSize area(800, 600);
        TChildGeometry g(QSize(395, 334));
        const QRect r = g.Stored(0, 0, 800, 600, QSize(395, 334), area);
        g.Restore = r;  // taken when shown
        QCOMPARE(g.ToggleMaximize(r, area), QRect(0, 0, 395, 334));
        QVERIFY(!g.IsMaximized);
    }

    // A window at y 50 with height 400 ends at 450. An area 300 high cuts it to 250, and when the
    // area grows to 420 it is stretched to the new edge, 370. "Inside stays" shows that a window
    // that was not cut is not stretched.
    void adjustSizeToParent_data()
    {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QSize>("firstArea");
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QSize>("secondArea");
        QTest::addColumn<QRect>("second");
        QTest::newRow("inside stays") << QRect(10, 10, 100, 100) << QSize(500, 400) << QRect(10, 10, 100, 100)
                                      << QSize(600, 500) << QRect(10, 10, 100, 100);
        QTest::newRow("cut at the bottom, stretched once")
            << QRect(10, 50, 100, 400) << QSize(500, 300) << QRect(10, 50, 100, 250) << QSize(500, 420)
            << QRect(10, 50, 100, 370);
        QTest::newRow("cut at the right, stretched once")
            << QRect(50, 10, 400, 100) << QSize(300, 500) << QRect(50, 10, 250, 100) << QSize(420, 500)
            << QRect(50, 10, 370, 100);
        QTest::newRow("both") << QRect(20, 20, 400, 400) << QSize(300, 300) << QRect(20, 20, 280, 280)
                              << QSize(350, 350) << QRect(20, 20, 330, 330);
        QTest::newRow("no area") << QRect(20, 20, 400, 400) << QSize() << QRect(20, 20, 400, 400) << QSize()
                                 << QRect(20, 20, 400, 400);
    }
    // Feeds each result into the next call on the same object, since the stretch depends on the
    // earlier cut. The third call must pass an invalid area on unchanged: QSize() is (-1, -1), and
    // adding (50, 50) would make it a valid 49 by 49.
    void adjustSizeToParent()
    {
        QFETCH(QRect, bounds);
        QFETCH(QSize, firstArea);
        QFETCH(QRect, first);
        QFETCH(QSize, secondArea);
        QFETCH(QRect, second);
        TChildGeometry g(bounds.size());
        const QRect r1 = g.AdjustSizeToParent(bounds, firstArea);
        QCOMPARE(r1, first);
        const QRect r2 = g.AdjustSizeToParent(r1, secondArea);
        QCOMPARE(r2, second);
        // Only once: the third resize leaves a window that fits alone.
        QCOMPARE(g.AdjustSizeToParent(r2, secondArea.isValid() ? secondArea + QSize(50, 50) : QSize()), r2);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestChildGeometry)
#include "tst_ChildGeometry.moc"
