/*
 * Drives THint through its setters, ShowHint and HideHint, and reads the outcome from the real
 * window behind Window(). Fixed waits prove that a state holds, while polling waits of up to 30 s
 * give an expected change time to arrive on a slow machine. The size comes from ShowHint, so
 * checks of size or edge placement show the hint first.
 */
#include "Hint.h"
#include "TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

// The hint window: showing at once or after a delay, hiding by its timer or HideHint,
// never taking the focus, and its place at the screen edges.
class TestHint final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsAtOnceAndHidesLater()
    {
        THint hint;
        // The defaults matter below: with a delay of 0 ShowHint must show the window before it
        // returns.
        QCOMPARE(hint.HideTime(), 3000);
        QCOMPARE(hint.Delay(), 0);
        hint.SetHideTime(2500);  // far beyond the short look below, even on a slow machine
        hint.SetText(QStringLiteral("Neujahr"));
        hint.SetPoint(QPoint(50, 60));
        hint.ShowHint();
        QVERIFY(hint.Window()->isVisible());
        QVERIFY(hint.Visible());
        QCOMPARE(hint.Window()->pos(), QPoint(50, 60));
        // Runs the event loop for a moment, so that a hide timer firing far too early would be
        // noticed.
        QTest::qWait(100);
        QVERIFY(hint.Window()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!hint.Window()->isVisible(), 30000);
        QVERIFY(!hint.Visible());
    }

    void delayedHintStaysUntilHidden()
    {
        THint hint;
        hint.SetDelay(100);
        hint.SetHideTime(600);  // the delay keeps showing it again before this runs out
        hint.SetText(QStringLiteral("Wert"));
        hint.ShowHint();
        // With a delay set, ShowHint starts the wait and leaves the window hidden.
        QVERIFY(!hint.Window()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(hint.Window()->isVisible(), 30000);
        // 1000 ms is longer than the hide time of 600 ms, so a hint that hid itself for good would
        // be gone by now.
        QTest::qWait(1000);
        QVERIFY(hint.Window()->isVisible());
        hint.HideHint();
        QVERIFY(!hint.Window()->isVisible());
        // More than two delays of 100 ms: HideHint must also stop the repeated showing, or the
        // window would be back.
        QTest::qWait(250);
        QVERIFY(!hint.Window()->isVisible());
    }

    void hideBeforeTheDelay()
    {
        THint hint;
        hint.SetDelay(100);
        hint.SetText(QStringLiteral("Wert"));
        hint.ShowHint();
        hint.HideHint();
        // The showing was still pending when HideHint came; after 250 ms it would have happened if
        // it had not been cancelled.
        QTest::qWait(250);
        QVERIFY(!hint.Window()->isVisible());
    }

    void keepsTheFocus()
    {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        edit->setAccessibleName(QStringLiteral("Eingabe"));
        (new QVBoxLayout(&window))->addWidget(edit);
        window.show();
        // Focus and active window can be compared only once the platform has really activated the
        // window.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        THint hint(edit);
        // The hint was given the line edit but reports the top-level window that holds it.
        QCOMPARE(hint.Parent(), &window);
        hint.SetText(QStringLiteral("Hinweis"));
        hint.ShowHint();
        QVERIFY(hint.Window()->isVisible());
        QTest::qWait(20);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(QApplication::activeWindow(), &window);
        // Typing while the hint is open shows that keys still reach the edit.
        QTest::keyClicks(edit, QStringLiteral("ab"));
        QCOMPARE(edit->text(), QStringLiteral("ab"));
    }

    void lineBreaksAndSize()
    {
        THint hint;
        hint.SetText(QStringLiteral("eins"));
        hint.ShowHint();
        const int oneLine = hint.H();
        // The two characters slash and n stand for a line break, and Text() already returns the
        // converted form.
        hint.SetText(QStringLiteral("eins/nzwei"));
        QCOMPARE(hint.Text(), QStringLiteral("eins\nzwei"));
        hint.ShowHint();
        QVERIFY(hint.H() > oneLine);
        QVERIFY(hint.W() <= 200 + 15);
        // Builds 60 times "wort ", 300 characters, far too wide for one line.
        hint.SetText(QString(60, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("wort ")));
        hint.ShowHint();
        QCOMPARE(hint.W(), hint.Window()->width());
        QVERIFY(hint.W() <= 200 + 15);  // word-wrapped to 200 px
        hint.HideHint();
    }

    void staysOnTheScreen()
    {
        const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
        THint hint;
        hint.SetText(QStringLiteral("Ein längerer Hinweis"));
        hint.ShowHint();  // gives the window its size
        const QSize size = hint.Window()->size();
        // The point is 5 px from the right edge, so the hint must shift left until its right side
        // meets the edge. QRect::right() is x + width - 1, hence the comparison with x + width.
        hint.SetPoint(QPoint(work.right() - 5, work.top() + 10));
        QCOMPARE(hint.X() + size.width(), work.x() + work.width());
        // At the bottom the hint is not just pushed up to the edge: it flips above the point, its
        // top lying one hint height higher than the point.
        hint.SetPoint(QPoint(work.left() + 10, work.bottom() - 2));
        QCOMPARE(hint.Y(), work.bottom() - 2 - size.height());
        hint.ShowHint();
        QCOMPARE(hint.Window()->geometry().topLeft(), QPoint(hint.X(), hint.Y()));
        hint.HideHint();
    }
};

VARODAN_TEST_MAIN(TestHint)
#include "tst_Hint.moc"
