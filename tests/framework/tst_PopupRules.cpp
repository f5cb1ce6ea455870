/*
 * Checks the rules behind the picker as plain calculations: where it opens, which edges can be
 * dragged, how a drag changes it, who receives the result and how typed keys add up. Each rule has
 * a data function with one case per row and a test function that passes the row to the rule and
 * compares the result. Screens, button positions and times are all given as numbers, so the
 * outcome depends neither on the real desktop nor on the clock. The tests share no state and can
 * run in any order.
 */
#include "MessageDlg.h"
#include "PopupRules.h"
#include "TestMain.h"

#include <QTest>

// Makes the two types usable as test columns; QFETCH gets them back out of the table by their meta
// type.
Q_DECLARE_METATYPE(TPopupDelivery)
Q_DECLARE_METATYPE(Qt::Edges)

class TestPopupRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // pos is the picker's top left corner. top and left say whether those edges may be dragged,
    // which holds when the picker was opened upwards or pushed to the left.
    void placement_data()
    {
        QTest::addColumn<QRect>("button");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("work");
        QTest::addColumn<int>("desktopRight");
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("left");
        const QSize design(215, 129);
        const QRect one(0, 0, 1920, 1040);  // task bar at the bottom
        // Lies to the right of the first screen, so the desktop then ends at 1920 + 1280 = 3200.
        const QRect second(1920, 0, 1280, 1024);
        // The normal case: left edges aligned, and directly under the button at 100 + 22 = 122.
        QTest::newRow("room below") << QRect(100, 100, 45, 22) << design << one << 1920 << QPoint(100, 122) << false
                                    << false;
        // 889 + 22 + 129 = 1040, exactly the end of the work area. Touching it still counts as
        // fitting.
        QTest::newRow("just fits above the work area's bottom")
            << QRect(100, 889, 45, 22) << design << one << 1920 << QPoint(100, 911) << false << false;
        // Below, the picker would end at 950 + 22 + 129 = 1101, past 1040. It goes above instead,
        // at 950 - 129 = 821, with its lower end on the button's top.
        QTest::newRow("near the bottom opens above")
            << QRect(100, 950, 45, 22) << design << one << 1920 << QPoint(100, 821) << true << false;
        // A height of 1000 fits neither below (522 + 1000) nor above (500 - 1000). The picker
        // starts at the top and moves beside the button, at 100 + 45 = 145, so as not to cover it.
        // It does not count as opened upwards.
        QTest::newRow("no room above: top of the screen beside the button")
            << QRect(100, 500, 45, 22) << QSize(215, 1000) << one << 1920 << QPoint(145, 0) << false << false;
        QTest::newRow("no room above, task bar on top: below the task bar")
            << QRect(100, 500, 45, 22) << QSize(215, 1000) << QRect(0, 40, 1920, 1000) << 1920 << QPoint(145, 40)
            << false << false;
        // 1800 + 215 = 2015 is past 1920, so the picker is pushed back to 1920 - 215 = 1705.
        QTest::newRow("right edge of the desktop")
            << QRect(1800, 100, 45, 22) << design << one << 1920 << QPoint(1705, 122) << false << true;
        // The desktop goes on to 3200, but the result is the same 1705: the picker stays on the
        // button's screen instead of reaching over to the next.
        QTest::newRow("right edge of the work area, a screen beside it")
            << QRect(1800, 100, 45, 22) << design << one << 3200 << QPoint(1705, 122) << false << true;
        QTest::newRow("right edge of the second screen")
            << QRect(3100, 100, 45, 22) << design << second << 3200 << QPoint(2985, 122) << false << true;
        // The button starts 20 pixels before the work area, so the picker is moved right to 1920.
        // That is no push to the left, hence left stays false.
        QTest::newRow("left of the work area")
            << QRect(1900, 100, 45, 22) << design << second << 3200 << QPoint(1920, 122) << false << false;
        // Both corrections apply independently: 1000 - 129 = 871 upwards and 1920 - 215 = 1705 to
        // the left.
        QTest::newRow("bottom right corner")
            << QRect(1880, 1000, 40, 22) << design << one << 1920 << QPoint(1705, 871) << true << true;
        // The design height would still fit below, ending at 851. With 400 the end would be 1122,
        // so the picker opens above at 700 - 400 = 300.
        QTest::newRow("remembered larger size is what counts")
            << QRect(100, 700, 45, 22) << QSize(400, 400) << one << 1920 << QPoint(100, 300) << true << false;
    }
    void placement()
    {
        QFETCH(QRect, button);
        QFETCH(QSize, size);
        QFETCH(QRect, work);
        QFETCH(int, desktopRight);
        QFETCH(QPoint, pos);
        QFETCH(bool, top);
        QFETCH(bool, left);
        const TPopupPlacement p = PlacePopup(button, size, work, desktopRight);
        QCOMPARE(p.pos, pos);
        QCOMPARE(p.SizeTopAllowed, top);
        QCOMPARE(p.SizeLeftAllowed, left);
    }

    // In each direction one edge is free, the one away from the button: bottom or, when opened
    // above, top; right or, when pushed left, left. A corner is allowed only if both of its edges
    // are.
    void allowedEdges_data()
    {
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("left");
        QTest::addColumn<Qt::Edges>("edges");
        QTest::addColumn<bool>("allowed");
        const Qt::Edges T = Qt::TopEdge, B = Qt::BottomEdge, L = Qt::LeftEdge, R = Qt::RightEdge;
        QTest::newRow("below: right") << false << false << R << true;
        QTest::newRow("below: bottom") << false << false << B << true;
        QTest::newRow("below: bottom-right") << false << false << (B | R) << true;
        QTest::newRow("below: top") << false << false << T << false;
        QTest::newRow("below: left") << false << false << L << false;
        QTest::newRow("below: top-right") << false << false << (T | R) << false;
        QTest::newRow("below: bottom-left") << false << false << (B | L) << false;
        QTest::newRow("above: top") << true << false << T << true;
        QTest::newRow("above: top-right") << true << false << (T | R) << true;
        QTest::newRow("above: bottom") << true << false << B << false;
        QTest::newRow("above: bottom-right") << true << false << (B | R) << false;
        QTest::newRow("pushed left: left") << false << true << L << true;
        QTest::newRow("pushed left: bottom-left") << false << true << (B | L) << true;
        QTest::newRow("pushed left: right") << false << true << R << false;
        QTest::newRow("above and left: top-left") << true << true << (T | L) << true;
        QTest::newRow("above and left: bottom") << true << true << B << false;
        QTest::newRow("above and left: right") << true << true << R << false;
        // An empty set contains no forbidden edge, so it needs its own answer: without an edge
        // there is nothing to drag.
        QTest::newRow("no edge") << false << false << Qt::Edges() << false;
    }
    void allowedEdges()
    {
        QFETCH(bool, top);
        QFETCH(bool, left);
        QFETCH(Qt::Edges, edges);
        QFETCH(bool, allowed);
        QCOMPARE(PopupEdgeAllowed(edges, top, left), allowed);
    }

    // The rows start from the rectangle in resize(), 300 by 200 at (100, 100), so its right end is
    // at 400 and its lower end at 300.
    void resize_data()
    {
        QTest::addColumn<Qt::Edges>("edges");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("result");
        QTest::newRow("bottom-right grows") << Qt::Edges(Qt::BottomEdge | Qt::RightEdge) << QPoint(30, 40)
                                            << QRect(100, 100, 330, 240);
        // Only the vertical part of the movement counts for the top edge: y goes from 100 to 60
        // and the height from 200 to 240, while the lower end stays at 300. The 30 sideways are
        // ignored.
        QTest::newRow("top grows upwards") << Qt::Edges(Qt::TopEdge) << QPoint(30, -40) << QRect(100, 60, 300, 240);
        QTest::newRow("left grows leftwards") << Qt::Edges(Qt::LeftEdge) << QPoint(-50, 9) << QRect(50, 100, 350, 200);
        // The movement would leave 10 by 10. The size stops at 200 by 100, and the opposite corner
        // at (400, 300) stays where it is, so the picker ends up at (200, 200) and is not pushed
        // along by the mouse.
        QTest::newRow("never below the minimum") << Qt::Edges(Qt::TopEdge | Qt::LeftEdge) << QPoint(290, 190)
                                                 << QRect(200, 200, 200, 100);
    }
    void resize()
    {
        QFETCH(Qt::Edges, edges);
        QFETCH(QPoint, delta);
        QFETCH(QRect, result);
        QCOMPARE(ResizePopup(QRect(100, 100, 300, 200), edges, delta, QSize(200, 100)), result);
    }

    // A close goes to one receiver at most. The handler comes before the edit, the rule matters
    // only for the edit, and a close already delivered goes nowhere.
    void delivery_data()
    {
        QTest::addColumn<int>("mr");
        QTest::addColumn<TPopupAccept>("rule");
        QTest::addColumn<bool>("handler");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("already");
        QTest::addColumn<TPopupDelivery>("to");
        using A = TPopupAccept;
        using D = TPopupDelivery;
        // The handler gets every close, also beside an edit and whatever the rule.
        QTest::newRow("handler, ok") << int(mrOk) << A::OnlyOk << true << true << false << D::Handler;
        QTest::newRow("handler, cancel") << int(mrCancel) << A::NotCancel << true << false << false << D::Handler;
        // Even the rule Never does not keep the close from the handler.
        QTest::newRow("handler, lost focus") << int(mrNone) << A::Never << true << false << false << D::Handler;
        // Both receivers are present and the choice is valid, yet the earlier delivery alone rules
        // out a second one.
        QTest::newRow("handler, delivered before") << int(mrOk) << A::NotCancel << true << true << true << D::None;
        // Anything but Escape writes the edit.
        QTest::newRow("not cancel: ok") << int(mrOk) << A::NotCancel << false << true << false << D::Edit;
        QTest::newRow("not cancel: lost focus") << int(mrNone) << A::NotCancel << false << true << false << D::Edit;
        QTest::newRow("not cancel: escape") << int(mrCancel) << A::NotCancel << false << true << false << D::None;
        // Only a choice writes the edit.
        QTest::newRow("only ok: ok") << int(mrOk) << A::OnlyOk << false << true << false << D::Edit;
        QTest::newRow("only ok: lost focus") << int(mrNone) << A::OnlyOk << false << true << false << D::None;
        QTest::newRow("only ok: escape") << int(mrCancel) << A::OnlyOk << false << true << false << D::None;
        // Under Never the edit stays untouched even after a real choice.
        QTest::newRow("never: ok") << int(mrOk) << A::Never << false << true << false << D::None;
        QTest::newRow("edit, delivered before") << int(mrOk) << A::NotCancel << false << true << true << D::None;
        QTest::newRow("neither handler nor edit") << int(mrOk) << A::NotCancel << false << false << false << D::None;
    }
    void delivery()
    {
        QFETCH(int, mr);
        QFETCH(TPopupAccept, rule);
        QFETCH(bool, handler);
        QFETCH(bool, edit);
        QFETCH(bool, already);
        QFETCH(TPopupDelivery, to);
        QCOMPARE(PopupDelivery(mr, rule, handler, edit, already), to);
    }

    // keys: "<text>@<ms>" typed in order; the text after the last key and at probe.
    void typeAhead_data()
    {
        // The interval runs from the last key and not from the first, and its end is already
        // outside: after exactly 2000 ms the text is gone.
        QTest::addColumn<int>("interval");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("probe");
        QTest::addColumn<QString>("atProbe");
        // B comes 1999 ms after A and is added. The probe at 3998 is again 1999 ms after B, so the
        // text is still there, although A is almost four seconds old.
        QTest::newRow("keys within the interval add up") << 2000 << QStringList{"A@0", "B@1999"} << "AB" << 3998 << "AB";
        QTest::newRow("gone 2000 ms after the last key") << 2000 << QStringList{"A@0", "B@1000"} << "AB" << 3000 << "";
        // Exactly 2000 ms after A the old text no longer counts, so B stands alone.
        QTest::newRow("a key after the expiry starts afresh") << 2000 << QStringList{"A@0", "B@2000"} << "B" << 2001
                                                              << "B";
        // y follows x after 30 ms and is added; z follows after 60 ms, beyond the 50, and starts
        // afresh. At 140 only 40 ms have passed since z.
        QTest::newRow("injected short interval") << 50 << QStringList{"x@10", "y@40", "z@100"} << "z" << 140 << "z";
        // The leading equals sign makes typeAhead() call Start instead of AddKey. The text given
        // there is extended by later keys like a typed one, and b at 500 restarts the interval, so
        // 2499 is still within it.
        QTest::newRow("started by the opening key") << 2000 << QStringList{"=A@0", "b@500"} << "Ab" << 2499 << "Ab";
    }
    void typeAhead()
    {
        QFETCH(int, interval);
        QFETCH(QStringList, keys);
        QFETCH(QString, typed);
        QFETCH(int, probe);
        QFETCH(QString, atProbe);
        TTypeAhead t(interval);
        QString last;
        for (const QString& k : keys) {
            const qsizetype at = k.indexOf(QLatin1Char('@'));
            const qint64 ms = k.mid(at + 1).toLongLong();
            // In "=A@0" the @ is at position 2, so mid(1, 1) cuts out the A between the two signs.
            // Without the equals sign the text is everything left of the @.
            if (k.startsWith(QLatin1Char('='))) {
                t.Start(k.mid(1, at - 1), ms);
                last = t.Text(ms);
            } else {
                last = t.AddKey(k.left(at), ms);
            }
        }
        QCOMPARE(last, typed);
        QCOMPARE(t.Text(probe), atProbe);
    }
};

VARODAN_TEST_APPLESS_MAIN(TestPopupRules)
#include "tst_PopupRules.moc"
