/*
 * Tests the wait window in three ways: built directly for its size, driven by TWaitDialog for its
 * behaviour, and through the animation that paints the busy bar. InstallWaitDialog() has to run
 * first, so that BeginWait() brings up a TFormWait, which the tests then look for among the
 * top-level windows. From there they change the dialog and read the window's child widgets, or
 * press the window's keys and buttons and read the dialog's cancel state. The animation is tested
 * first as a calculation from one step to the next, then as painted pixels.
 */
#include "AnimationThread.h"
#include "FormWait.h"
#include "TestMain.h"
#include "WaitDialog.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>

// Lets QVariant hold the type, which addColumn() and QFETCH need for the from and to columns.
Q_DECLARE_METATYPE(TAnimationStep)

namespace {

// Returns the first visible wait window, or null when there is none. Hidden ones are passed over,
// so a window that was built but not shown does not count.
TFormWait* openWaitWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TFormWait*>(w); form && form->isVisible())
            return form;
    return nullptr;
}

}  // namespace

// The wait window as presenter of the wait dialog, and the busy bar's phases.
class TestFormWait final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { InstallWaitDialog(); }

    void heightsByDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<bool>("secondBar");
        QTest::addColumn<int>("height");
        // The design height is scaled by dpi / 96: 219 * 120 / 96 is 273.75, expected as 274. At
        // 144 dpi the result is 328.5, expected as 328 and not 329.
        QTest::newRow("96, two bars") << 96 << true << 219;
        QTest::newRow("120, two bars") << 120 << true << 274;
        QTest::newRow("144, two bars") << 144 << true << 328;
        QTest::newRow("96, one bar") << 96 << false << 184;
    }
    void heightsByDpi()
    {
        QFETCH(int, dpi);
        QFETCH(bool, secondBar);
        QFETCH(int, height);
        // The last argument is the height at 96 dpi: 219 with the second bar, 184 without. The
        // form is not shown here, so the bar is asked with isVisibleTo(), as isVisible() would be
        // false in both cases.
        TFormWait form(dpi, true, secondBar, secondBar ? 219 : 184);
        QCOMPARE(form.height(), height);
        QCOMPARE(driver::Child<QProgressBar>(&form, "ProgressBar2")->isVisibleTo(&form), secondBar);
        QVERIFY(driver::Child<QPushButton>(&form, "BtnCancel")->geometry().bottom() < height);
    }

    void waitDialogThroughTheWindow()
    {
        TWaitDialog dlg;
        int cancelCalls = 0;
        dlg.SetOnCancel([&cancelCalls] { ++cancelCalls; });
        dlg.SetProgressBar(true);
        dlg.BeginWait(QStringLiteral("Daten werden geladen"));
        QVERIFY(dlg.Visible());
        auto* form = openWaitWindow();
        QVERIFY(form);
        // Turns null when the window is deleted, so the check after EndWait() can tell a destroyed
        // window from a hidden one.
        QPointer<TFormWait> guard(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Bitte warten"));
        QCOMPARE(form->windowModality(), Qt::ApplicationModal);
        QCOMPARE(form->height(), 184);  // offscreen screens have 96 dpi
        QCOMPARE(driver::Child<QLabel>(form, "MessageText1")->text(), QStringLiteral("Daten werden geladen"));
        // Plain text keeps Qt from reading markup into a message that contains angle brackets.
        QCOMPARE(driver::Child<QLabel>(form, "MessageText1")->textFormat(), Qt::PlainText);
        QVERIFY(driver::Child<QProgressBar>(form, "ProgressBar")->isVisible());
        QVERIFY(!driver::Child<QProgressBar>(form, "ProgressBar2")->isVisible());
        QCOMPARE(driver::Child<QPushButton>(form, "BtnCancel")->accessibleName(), QStringLiteral("Abbrechen"));

        dlg.SetText2(QStringLiteral("<b>Projekte</b>"));
        QCOMPARE(driver::Child<QLabel>(form, "MessageText2")->text(), QStringLiteral("<b>Projekte</b>"));
        // work that cannot tell how far it got: the busy bar, until a share comes
        auto* bar = driver::Child<QProgressBar>(form, "ProgressBar");
        dlg.SetProgressBarBusy();
        // A range from 0 to 0 is how QProgressBar shows "busy". The first real share has to bring
        // the maximum back to 100, or the value 40 could not be shown.
        QCOMPARE(bar->maximum(), 0);
        dlg.OnProgress(40);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 40);
        QCOMPARE(dlg.ProgressBarPosition(), 40);

        QVERIFY(!dlg.Cancel());
        QTest::mouseClick(driver::Child<QPushButton>(form, "BtnCancel"), Qt::LeftButton);
        QVERIFY(dlg.Cancel());
        QCOMPARE(cancelCalls, 1);
        QTest::keyClick(form, Qt::Key_Escape);  // acts as the button, does not close
        QVERIFY(form->isVisible());
        // Escape calls the handler again although the wait is already cancelled, so a handler has
        // to cope with several calls.
        QCOMPARE(cancelCalls, 2);

        dlg.SetCancelButtonCaption(QStringLiteral("Stopp"));
        QCOMPARE(driver::Child<QPushButton>(form, "BtnCancel")->text(), QStringLiteral("Stopp"));
        QWidget owner;
        dlg.SetPopupParent(&owner);
        QCOMPARE(dlg.PopupParent(), &owner);
        // Qt hides a widget when setParent() moves it, so a window that gets a new owner during a
        // wait must still be on screen afterwards.
        QVERIFY(form->isVisible());

        dlg.EndWait();
        QVERIFY(guard.isNull());
        QVERIFY(!dlg.Visible());
        // The cancel state ends with the wait and is not carried over into the next one.
        QVERIFY(!dlg.Cancel());
    }

    void withoutCancelButton()
    {
        TWaitDialog dlg;
        dlg.SetCancelButton(false);
        dlg.BeginWait(QString());
        auto* form = openWaitWindow();
        QVERIFY(form);
        QVERIFY(!driver::Child<QPushButton>(form, "BtnCancel")->isVisible());
        QTest::keyClick(form, Qt::Key_Escape);
        // Escape stands for the button, so without a button it must not cancel either.
        QVERIFY(!dlg.Cancel());
        QVERIFY(form->isVisible());
        dlg.EndWait();
    }

    void animationPhases_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("fill");
        QTest::addColumn<TAnimationStep>("from");
        QTest::addColumn<TAnimationStep>("to");
        // Without filling: a bar of about 100 pixels runs across (step = width / 50).
        QTest::newRow("grows from the left") << 500 << false << TAnimationStep{0, 0, 0} << TAnimationStep{0, 10, 0};
        // The step is 500 / 50 = 10. At 100 pixels wide the left edge starts to follow, so both
        // edges move by 10.
        QTest::newRow("moves once 100 wide") << 500 << false << TAnimationStep{0, 100, 0}
                                             << TAnimationStep{10, 110, 0};
        // x1 passes the width (495 + 10 = 505), x2 is held at 500, and the phase goes straight
        // from 0 to 3, as 1 and 2 belong to filling.
        QTest::newRow("leaves at the right") << 500 << false << TAnimationStep{495, 595, 0}
                                             << TAnimationStep{505, 500, 3};
        // On the way back x1 is not left of x2, so there is no width to see. x1 waits at 500 until
        // x2 is 100 away, then both move.
        QTest::newRow("back unseen, left stays") << 500 << false << TAnimationStep{505, 500, 3}
                                                 << TAnimationStep{500, 490, 3};
        QTest::newRow("back unseen, both move") << 500 << false << TAnimationStep{500, 400, 3}
                                                << TAnimationStep{490, 390, 3};
        QTest::newRow("starts again") << 500 << false << TAnimationStep{10, -90, 3} << TAnimationStep{0, 0, 0};
        // With filling: fill, empty to the right, fill from the right, empty to the left.
        QTest::newRow("fill: full") << 500 << true << TAnimationStep{0, 495, 0} << TAnimationStep{0, 500, 1};
        QTest::newRow("fill: empties") << 500 << true << TAnimationStep{0, 500, 1} << TAnimationStep{10, 500, 1};
        // 495 + 10 would be 505. The edge is held at the width, and reaching it starts the next
        // phase.
        QTest::newRow("fill: empty") << 500 << true << TAnimationStep{495, 500, 1} << TAnimationStep{500, 500, 2};
        QTest::newRow("fill: from the right") << 500 << true << TAnimationStep{500, 500, 2}
                                              << TAnimationStep{490, 500, 2};
        QTest::newRow("fill: full again") << 500 << true << TAnimationStep{5, 500, 2} << TAnimationStep{0, 500, 3};
        QTest::newRow("fill: to the left") << 500 << true << TAnimationStep{0, 500, 3} << TAnimationStep{0, 490, 3};
        // 5 - 10 would be negative, so x2 stops at 0 and the phase returns to 0 for the next
        // round.
        QTest::newRow("fill: round done") << 500 << true << TAnimationStep{0, 5, 3} << TAnimationStep{0, 0, 0};
        // Narrower than 50 pixels: the step is 0 and the bar stands still.
        QTest::newRow("step 0") << 49 << false << TAnimationStep{0, 0, 0} << TAnimationStep{0, 0, 0};
        QTest::newRow("step 0, filling") << 49 << true << TAnimationStep{0, 0, 0} << TAnimationStep{0, 0, 0};
    }
    void animationPhases()
    {
        QFETCH(int, width);
        QFETCH(bool, fill);
        QFETCH(TAnimationStep, from);
        QFETCH(TAnimationStep, to);
        const TAnimationStep next = NextAnimationStep(from, width, fill);
        QCOMPARE(next.x1, to.x1);
        QCOMPARE(next.x2, to.x2);
        QCOMPARE(next.phase, to.phase);
    }

    void animationPaintsWithoutEvents()
    {
        QWidget surface;
        surface.resize(300, 40);
        surface.show();
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        // an interval no busy machine outlasts between the steps and the tick below
        auto* animation =
            new TAnimationThread(&surface, QRect(2, 2, 250, 20), QColor(Qt::white), QColor(95, 58, 116), 60000, false);
        // The test does not delete the animation itself. It disappears some time after
        // Terminate(), so the end of the test waits for this pointer to become null.
        QPointer<TAnimationThread> guard(animation);
        for (int i = 0; i < 3; ++i)
            animation->Step();  // as the start-up calls it while it blocks
        // The step is 250 / 50 = 5, so three steps put x2 at 15. x1 stays at 0 because the bar is
        // not yet 100 wide.
        QCOMPARE(animation->Position(), (TAnimationStep{0, 15, 0}));
        const QImage shot = surface.grab().toImage();
        // The painted area starts at x = 2, so the bar covers about 2 to 17: pixel 9 lies inside
        // it, pixel 22 shows the background.
        QCOMPARE(shot.pixelColor(2 + 7, 10), QColor(95, 58, 116));
        QCOMPARE(shot.pixelColor(2 + 20, 10), QColor(Qt::white));
        animation->Tick();  // the interval has not passed
        QCOMPARE(animation->Position(), (TAnimationStep{0, 15, 0}));
        animation->Terminate();
        QTRY_VERIFY(guard.isNull());
    }
};

VARODAN_TEST_MAIN(TestFormWait)
#include "tst_FormWait.moc"
