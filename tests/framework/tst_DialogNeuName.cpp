/*
 * Drives the name dialog with simulated keys and clicks and checks its result code, its text and
 * its captions. Because exec blocks, a test first hands its actions to whenShown and then calls
 * exec, whose event loop runs them. The data functions supply the rows for keys and buttons. Each
 * run builds its own dialog, so no state passes from one to the next.
 */
#include "DialogNeuName.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class TestDialogNeuName : public QObject {
    Q_OBJECT

    // Runs act on the dialog once exec shows it; a failed check must not leave exec blocking.
    static void whenShown(TDialogNeuName& dlg, std::function<void()> act)
    {
        // Must be queued before exec: the zero timer fires only once an event loop runs. With dlg
        // as context object the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, &dlg, [&dlg, act] {
            QTRY_VERIFY(dlg.isVisible() && QApplication::activeModalWidget() == &dlg);
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            act();
            // A check that fails inside act returns from act only, so control still gets here. The
            // -1 is neither Accepted (1) nor Rejected (0), so the caller's comparison of the
            // result fails as well.
            if (dlg.isVisible())
                dlg.done(-1);
        });
    }

private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("Enter gives OK") << "Ansicht 2" << int(Qt::Key_Return) << int(QDialog::Accepted) << "Ansicht 2";
        QTest::newRow("keypad Enter gives OK") << "B" << int(Qt::Key_Enter) << int(QDialog::Accepted) << "B";
        // Escape changes the result code only: Text still returns what was typed, not the earlier
        // "Alt".
        QTest::newRow("Escape cancels") << "Ansicht 2" << int(Qt::Key_Escape) << int(QDialog::Rejected) << "Ansicht 2";
        QTest::newRow("empty name is not checked") << "" << int(Qt::Key_Return) << int(QDialog::Accepted) << "";
    }
    void keys()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(QString, text);
        TDialogNeuName dlg;
        // A starting text makes the row with the empty name meaningful, since "Alt" has to be gone
        // at the end.
        dlg.SetText(QStringLiteral("Alt"));
        auto* edit = driver::Child<QLineEdit>(&dlg, "EditNeuName");
        whenShown(dlg, [&] {
            // Nothing clicks the field, so this checks that the dialog itself gives it the focus.
            QTRY_COMPARE(QApplication::focusWidget(), edit);
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, typed);
            // Sent to the field, not the dialog, so the key has to take effect from where the user
            // types.
            QTest::keyClick(edit, Qt::Key(key));
        });
        QCOMPARE(dlg.exec(), result);
        QCOMPARE(dlg.Text(), text);
    }

    void buttons_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Abbrechen") << false;
    }
    void buttons()
    {
        QFETCH(bool, ok);
        TDialogNeuName dlg;
        auto* button = driver::Child<QPushButton>(&dlg, ok ? "OKBtn" : "CancelBtn");
        whenShown(dlg, [&] { QTest::mouseClick(button, Qt::LeftButton); });
        QCOMPARE(dlg.exec(), ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }

    void captionsAndNames()
    {
        TDialogNeuName dlg;
        auto* okBtn = driver::Child<QPushButton>(&dlg, "OKBtn");
        auto* cancelBtn = driver::Child<QPushButton>(&dlg, "CancelBtn");
        auto* edit = driver::Child<QLineEdit>(&dlg, "EditNeuName");
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Neuer Name"));
        QCOMPARE(dlg.LabelText(), QStringLiteral("neuer Name:"));
        QCOMPARE(okBtn->text(), QStringLiteral("&OK"));
        QCOMPARE(cancelBtn->text(), QStringLiteral("&Abbrechen"));
        QCOMPARE(edit->accessibleName(), QStringLiteral("neuer Name"));
        QCOMPARE(okBtn->accessibleName(), QStringLiteral("OK"));
        QCOMPARE(cancelBtn->accessibleName(), QStringLiteral("Abbrechen"));
        dlg.SetLabelText(QStringLiteral("&Kürzel:"));
        QCOMPARE(driver::Child<QLabel>(&dlg, "Label1")->text(), QStringLiteral("&Kürzel:"));
        // The accessible name follows the label without its mnemonic sign and colon: "&Kürzel:"
        // gives "Kürzel".
        QCOMPARE(edit->accessibleName(), QStringLiteral("Kürzel"));
        dlg.SetText(QStringLiteral("Standard"));
        QCOMPARE(edit->text(), QStringLiteral("Standard"));

        // a picture to look at: VARODAN_SCREENSHOT_DIR=/some/folder
        const QByteArray shotDir = qgetenv("VARODAN_SCREENSHOT_DIR");
        if (!shotDir.isEmpty()) {
            TDialogNeuName shown;
            shown.SetText(QStringLiteral("Ansicht Controlling"));
            shown.show();
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            QVERIFY(shown.grab().save(QString::fromLocal8Bit(shotDir) + QStringLiteral("/DialogNeuName.png")));
        }
    }
};

VARODAN_TEST_MAIN(TestDialogNeuName)
#include "tst_DialogNeuName.moc"
