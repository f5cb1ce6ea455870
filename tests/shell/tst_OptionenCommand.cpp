// The main window's options roads under QTest on the offscreen platform: message 2043 gives
// the dialog's modal result and saves on OK; "Optionen ..." runs from the menu.
#include "DialogPassword.h"
#include "FirstEmployeeWizard.h"
#include "DlgOptionen.h"
#include "Global.h"
#include "IniFile.h"
#include "MainForm.h"
#include "MessageBoxRecorder.h"
#include "MessageDialog.h"
#include "PellixRun.h"
#include "ShellMsg.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "UserOptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Serves both forms of the login. For the first employee it fills in the extra fields, with the
// repeat equal to the password; the password and OK that follow are common to both.
void optLoginResponder(TDialogPassword& d)
{
    if (d.mode() == TDialogPassword::Mode::FirstEmployee) {
        SetNeuMaResponder(FinishFirstEmployeeWizard);
        QTest::keyClicks(d.EditMa(), QStringLiteral("AM"));
        QTest::keyClicks(d.EditName(), QStringLiteral("Anna Muster"));
        QTest::keyClicks(d.EditRepeat(), QStringLiteral("Sommer-2024"));
    }
    QTest::keyClicks(d.EditPassword(), QStringLiteral("Sommer-2024"));
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
}

// Once the options dialog shows: acts on it, then presses the button.
void whenOptionsShow(const std::function<void(TDlgOptionen&)>& act, const char* button, int tries = 100)
{
    // 100 tries at 50 ms make about five seconds; after that it stops looking and presses nothing.
    if (tries <= 0)
        return;
    // Has to be called before the dialog is opened: the call returns at once, and the timer fires
    // inside the modal dialog's own event loop while the opener is still waiting. For the same
    // reason the arguments are captured by copy.
    QTimer::singleShot(50, qApp, [act, button, tries] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<TDlgOptionen*>(w); dlg && dlg->isVisible()) {
                // Acts before the click, because the button closes the dialog. The return then
                // ends the chain of timers, so one call serves one dialog.
                act(*dlg);
                dlg->findChild<QAbstractButton*>(QLatin1String(button))->click();
                return;
            }
        whenOptionsShow(act, button, tries - 1);
    });
}

}  // namespace

class TstOptionenCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void messageAndMenu();
};

void TstOptionenCommand::initTestCase()
{
    // Comes first, so that the settings saved by the run land in a temporary folder.
    UseTemporaryConfigDir();
    QApplication::setApplicationName(QStringLiteral("Pellix"));
    InstallMessageDialog();
    SetLoginDialogResponder(optLoginResponder);
}

void TstOptionenCommand::messageAndMenu()
{
    QStringList messages;
    MessageBoxRecorder boxes(MessageBoxRecorder::RealDialog, &messages);
    qint64 okResult = -1, cancelResult = -1;
    // Each flag starts at the opposite of what is expected at the end, so a step that never ran
    // fails the checks.
    bool treeHidden = false, overlapAfter = true, storedOverlap = true, menuRan = false, alternate = false;
    TPellixRunOptions options;
    // Only collects results, which are checked after RunPellix. A failing QCOMPARE in here would
    // leave just the lambda, skip main.close() and keep the program running.
    options.onRunning = [&](TVarodanMainForm& main) {
        whenOptionsShow([&treeHidden](TDlgOptionen& dlg) {
            treeHidden = !dlg.findChild<QTreeWidget*>(QStringLiteral("vst"))->isVisible();
            dlg.findChild<QCheckBox*>(QStringLiteral("cbCalOverlap"))->click();
        }, "OKBtn");
        // Returns only when the dialog has closed, so the options can be read on the next line.
        okResult = main.send(ShellMsg::ShowOptions, 14, 1);
        overlapAfter = Global()->CalendarOptions.CheckOverlap;
        // Reads the file itself to show that OK saved the value and did not just change it in
        // memory. The fallback true makes a missing key fail, too.
        storedOverlap = TIniFile(UserOptionsFileName()).ReadBool(QStringLiteral("Interface"), QStringLiteral("CalCheckOverlap"), true);
        whenOptionsShow([](TDlgOptionen&) {}, "CancelBtn");
        cancelResult = main.send(ShellMsg::ShowOptions, 14, 1);
        // The menu command: the whole dialog, its reactions afterwards.
        whenOptionsShow([](TDlgOptionen& dlg) {
            dlg.findChild<QCheckBox*>(QStringLiteral("cbUseAlternateColor"))->click();
        }, "OKBtn");
        QAction* optionen = main.Action(QStringLiteral("Optionen1"));
        menuRan = optionen && optionen->isEnabled();
        if (menuRan) {
            optionen->trigger();
            QTest::qWait(0);  // the command runs queued
            for (int i = 0; i < 1500 && !Global()->Colors.UseAlternateColor; ++i)  // up to 30 s
                QTest::qWait(20);
        }
        alternate = Global()->Colors.UseAlternateColor;
        main.close();
    };
    QCOMPARE(RunPellix(options), 0);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    QCOMPARE(okResult, qint64(1));
    QCOMPARE(cancelResult, qint64(2));
    QVERIFY(treeHidden);
    QVERIFY(!overlapAfter);
    QVERIFY(!storedOverlap);
    QVERIFY(menuRan);
    QVERIFY(alternate);
}

VARODAN_TEST_MAIN(TstOptionenCommand)
#include "tst_OptionenCommand.moc"
