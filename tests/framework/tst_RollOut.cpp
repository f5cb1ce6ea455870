/*
 * Drives roll-out panels with clicks and keys and checks folded state, height, focus and
 * animation. Panels with the same group index fold each other, and a folded panel takes its inner
 * widgets out of the tab order. The folded state changes at once while the height can follow later
 * through the layout or the animation, so heights after a change are polled.
 */
#include "RollOut.h"
#include "TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A panel with one edit inside, as windows build their search and filter areas.
TMyRollOut* rollOutWithEdit(QWidget* parent, const QString& caption, QLineEdit** inner)
{
    // The parent owns the panel and the panel owns the edit, so callers delete neither; the edit
    // comes back through inner.
    auto* panel = new TMyRollOut(parent);
    panel->SetCaption(caption);
    auto* layout = new QVBoxLayout(panel);
    *inner = new QLineEdit(panel);
    (*inner)->setAccessibleName(caption + QStringLiteral(" Text"));
    layout->addWidget(*inner);
    return panel;
}

}  // namespace

// The roll-out panel under clicks and keys: groups, tab stops, the header click and the
// animation.
class TestRollOut final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupCollapsesTheOther()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QLineEdit* innerA = nullptr;
        QLineEdit* innerB = nullptr;
        // The ampersand marks the accelerator, here Alt+S, and is left out of the accessible name.
        TMyRollOut* a = rollOutWithEdit(&window, QStringLiteral("&Suche"), &innerA);
        TMyRollOut* b = rollOutWithEdit(&window, QStringLiteral("&Filter"), &innerB);
        layout->addWidget(a);
        layout->addWidget(b);
        // The stretch takes up the spare height, so the panels keep their own 22 and 170.
        layout->addStretch();
        // Folded before the group is formed, so that the group starts with a as its one open
        // panel.
        b->SetCollapsed(true);
        a->SetGroupIndex(1);
        b->SetGroupIndex(1);
        window.resize(300, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(a->accessibleName(), QStringLiteral("Suche"));
        QVERIFY(!a->Collapsed());
        QCOMPARE(b->height(), 22);
        QCOMPARE(a->height(), 170);

        int expanded = 0;
        b->OnExpand = [&](QObject*) { ++expanded; };
        QTest::mouseClick(b, Qt::LeftButton, {}, b->ButtonRect().center());
        QVERIFY(!b->Collapsed());
        QVERIFY(a->Collapsed());
        QCOMPARE(expanded, 1);
        QTRY_COMPARE(b->height(), 170);
        QTRY_COMPARE(a->height(), 22);
        // The folded panel remembers the height it will open to.
        QCOMPARE(a->ExpandedHeight(), 170);

        // Space on the focused panel, then its accelerator
        QVERIFY(b->hasFocus());
        // The click on the button gave b the focus, so Space reaches it. Folding b does not open
        // a, and a group may have no open panel.
        QTest::keyClick(b, Qt::Key_Space);
        QVERIFY(b->Collapsed());
        // Sent to the window, since a does not have the focus; the accelerator opens a and focuses
        // it.
        QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
        QVERIFY(!a->Collapsed());
        QVERIFY(a->hasFocus());
    }

    void tabSkipsACollapsedPanel()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        before->setAccessibleName(QStringLiteral("davor"));
        QLineEdit* inner = nullptr;
        TMyRollOut* panel = rollOutWithEdit(&window, QStringLiteral("Optionen"), &inner);
        // Created after the panel and its edit, because Qt's default tab order follows creation:
        // before, inner, after.
        auto* after = new QLineEdit(&window);
        after->setAccessibleName(QStringLiteral("danach"));
        layout->addWidget(before);
        layout->addWidget(panel);
        layout->addWidget(after);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(inner->hasFocus());

        inner->setFocus();
        panel->Collapse();
        QVERIFY(!inner->hasFocus());  // the focus leaves the folded edit
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(after->hasFocus());

        // Opened again, the edit is back in the tab order.
        panel->Expand();
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(inner->hasFocus());
    }

    void clickBelowTheHeader_data()
    {
        QTest::addColumn<bool>("toggleAnywhere");
        QTest::newRow("anywhere") << true;
        QTest::newRow("only the button") << false;
    }
    void clickBelowTheHeader()
    {
        QFETCH(bool, toggleAnywhere);
        TMyRollOut panel;
        panel.SetToggleAnywhere(toggleAnywhere);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Ten pixels above the bottom edge of the open panel, well below the header and its
        // button.
        QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(40, panel.height() - 10));
        QCOMPARE(panel.Collapsed(), toggleAnywhere);
        // Brings both rows to the same open state, so the click on the button has to fold the
        // panel in either case.
        panel.Expand();
        QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.ButtonRect().center());
        QVERIFY(panel.Collapsed());
    }

    void animationReachesItsTarget_data()
    {
        QTest::addColumn<int>("expandedHeight");
        // The ways are 170 - 22 = 148 px and 25 - 22 = 3 px; the short one shows that a step does
        // not run past the target.
        QTest::newRow("far") << 170;
        QTest::newRow("a few pixels") << 25;
    }
    void animationReachesItsTarget()
    {
        QFETCH(int, expandedHeight);
        TMyRollOut panel;
        panel.SetRollOutSpeed(TMyRollOutSpeed::rsFast);
        panel.resize(145, expandedHeight);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.Collapse();
        QVERIFY(panel.Animating());
        QTRY_COMPARE(panel.height(), 22);
        QVERIFY(!panel.Animating());
        panel.Expand();
        QTRY_COMPARE(panel.height(), expandedHeight);
        // The expanded height must be the full one again, not a height passed through during the
        // animation.
        QCOMPARE(panel.ExpandedHeight(), expandedHeight);
    }

    void buttonWidthZeroSpansTheHeader()
    {
        TMyRollOut panel;
        panel.resize(200, 170);
        panel.SetButtonWidth(0);
        // Width 0 takes the panel's full 200, of which one bevel is lost on the left and two on
        // the right.
        QCOMPARE(panel.ButtonRect().width(), 200 - 3 * panel.BevelWidth());  // from bw to W - 2 bw
        panel.SetButtonWidth(80);
        QCOMPARE(panel.ButtonRect().width(), 80 - 3 * panel.BevelWidth());
        QVERIFY(panel.MouseIsOnButton(QPoint(0, 0)));  // the button enlarged by 1 px
        QVERIFY(!panel.MouseIsOnButton(QPoint(100, 10)));
    }
};

VARODAN_TEST_MAIN(TestRollOut)
#include "tst_RollOut.moc"
