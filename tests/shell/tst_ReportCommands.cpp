// The report commands in the running main window under QTest offscreen, with fake report
// dialogs and a fake report registered as the report subsystem would: the reports menu on its
// tool button, the last-report button with its hint, a stored setting of the general report
// run from its menu, and the waiting commands without dialogs.
#include "ConnectionFactory.h"
#include "DialogPassword.h"
#include "FirstEmployeeWizard.h"
#include "FormList.h"
#include "MainForm.h"
#include "MessageBoxRecorder.h"
#include "MessageDialog.h"
#include "PellixRun.h"
#include "ReportCommands.h"
#include "ReportFakes.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <optional>

namespace {

// Starts the program twice, first without report factories and then with recording dialogs and a
// recording report, and works the report commands as a user would. The fakes write their calls
// into one log; the test waits for "Preview" in it, copies it and clears it, so each step is
// judged by its own calls. Both starts use one configuration folder: the first creates the
// employee, the second logs in with the same password. Message boxes of both are gathered in
// m_boxes.
class WidgetGeneralDialog final : public QWidget, public RecReportDialog<TBenutzerReportDialog> {
public:
    // The dialog keeps writing to this list, so the list must outlive it.
    explicit WidgetGeneralDialog(QStringList& log) : RecReportDialog(log) {}
    void SetCalledByMenu(bool b) override { m_log << QStringLiteral("CalledByMenu %1").arg(int(b)); }
    void OkAction() override { m_log << QStringLiteral("OkAction"); }
};

// Serves both starts. A first start also needs short name, full name and repetition, a later one
// only the password; the order of typing does not matter before OK is clicked.
void reportLoginResponder(TDialogPassword& d)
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

// Writes the row directly to the open database, past the program, and returns its new ID. The
// caller has to send UserReportsChanged before the menu shows it.
int insertUserSetting(const QString& name)
{
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    // Level goes in through the dialect's quoting, so the statement suits the engine in use. With
    // 0 for Vorg and IsFolder the row becomes a plain entry directly in the menu.
    QSqlQuery q = PrepareQuery(db, QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1)"
                                                  " VALUES (1, :dn, :n, 0, 0, 0) RETURNING ID")
                                       .arg(d.quoteIdentifier(QStringLiteral("Level"))));
    d.bindValue(q, QStringLiteral(":dn"), QStringLiteral("DlgReportBenutzer"));
    d.bindValue(q, QStringLiteral(":n"), name);
    return int(ExecInsertReturningId(q));
}

}  // namespace

class TstReportCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        UseTemporaryConfigDir();
        QApplication::setApplicationName(QStringLiteral("Pellix"));
        InstallMessageDialog();
        SetLoginDialogResponder(reportLoginResponder);
        // Held as a member so that it covers both tests, unlike a local recorder.
        m_boxRecorder.emplace(MessageBoxRecorder::RealDialog, &m_boxes);
    }
    // The factories set by reportsWithDialogs refer to its local variables and must not stay
    // registered after it.
    void cleanupTestCase() { SetReportFactories({}); }
    void waitingWithoutDialogs();
    void reportsWithDialogs();

private:
    // Declared before the recorder that points to it, so it is destroyed after it.
    QStringList m_boxes;
    std::optional<MessageBoxRecorder> m_boxRecorder;
};

void TstReportCommands::waitingWithoutDialogs()
{
    SetReportFactories({});
    QStringList states;
    TPellixRunOptions options;
    options.onRunning = [&](TVarodanMainForm& main) {
        QToolBar* bar = driver::Child<QToolBar>(&main, "atbReport");
        for (const char* name : {"TB_LastReport", "Tb_RepBenutzer"}) {
            QAction* a = main.Action(QLatin1String(name));
            // Each line reads name, enabled as 0 or 1, and reason. For a tool button the reason is
            // taken from the accessible description of its widget, for a menu entry from its
            // tooltip.
            states << QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(int(a->isEnabled()))
                          .arg(bar->widgetForAction(a)->accessibleDescription());
        }
        for (QAction* a : driver::Child<QMenu>(&main, "pmBerichte")->actions())
            states << QStringLiteral("%1 %2 %3").arg(a->text()).arg(int(a->isEnabled())).arg(a->toolTip());
        main.close();
    };
    QCOMPARE(RunPellix(options), 0);
    // TB_LastReport gives a reason of its own, since it waits for a first report; the others say
    // that reports are not available yet.
    QCOMPARE(states, (QStringList{"TB_LastReport 0 Noch kein Bericht ausgeführt: der Knopf wiederholt den zuletzt ausgeführten",
                                  "Tb_RepBenutzer 0 Noch nicht verfügbar: Berichte",
                                  "Projektliste 0 Noch nicht verfügbar: Berichte",
                                  "Zeiten 0 Noch nicht verfügbar: Berichte",
                                  "Stundenzettel 0 Noch nicht verfügbar: Berichte",
                                  "Benutzerdefinierter Bericht 0 Noch nicht verfügbar: Berichte"}));
}

void TstReportCommands::reportsWithDialogs()
{
    // The list, the dialogs and the factories that refer to them are locals of this function, so
    // they outlive RunPellix.
    QStringList log;
    WidgetGeneralDialog zeiten(log);
    WidgetGeneralDialog user(log);
    TReportFactories f;
    f.Dialogs = [&] {
        TReportDialogs d;
        d.Zeiten = &zeiten;
        d.Benutzer = &user;
        return d;
    };
    f.Benutzer = [&log]() -> std::unique_ptr<TBenutzerReport> { return std::make_unique<RecReport>(log, true, 1); };
    SetReportFactories(f);

    QString hint, lastTag, lastDesc;
    QStringList afterMenu, afterButton, afterLeaf;
    // Both start with the opposite of what is expected, so a callback that broke off early cannot
    // pass.
    bool lastEnabledBefore = true, leafEnabled = false;
    int leafId = 0;
    TPellixRunOptions options;
    options.onRunning = [&](TVarodanMainForm& main) {
        // A failed check returns early: the window closes all the same.
        struct CloseAtEnd {
            TVarodanMainForm& m;
            ~CloseAtEnd() { m.close(); }
        } closeAtEnd{main};
        QToolBar* bar = driver::Child<QToolBar>(&main, "atbReport");
        QAction* last = main.Action(QStringLiteral("TB_LastReport"));
        lastEnabledBefore = last->isEnabled();  // 701 has no dialog
        // The times report from the reports menu on its tool button.
        auto* reportButton = qobject_cast<QToolButton*>(bar->widgetForAction(main.Action(QStringLiteral("TB_Report"))));
        // Checked before it is used; the cast gives null if the action's widget is no QToolButton.
        QVERIFY(reportButton);
        QCOMPARE(reportButton->popupMode(), QToolButton::MenuButtonPopup);
        QMenu* berichte = main.Action(QStringLiteral("TB_Report"))->menu();
        QVERIFY(berichte);
        for (QAction* a : berichte->actions())
            if (a->text() == QLatin1String("Zeiten"))
                a->trigger();
        // Waits while events are handled, so it does not matter whether the report runs within
        // trigger() or later.
        QTRY_VERIFY(log.contains(QStringLiteral("Preview")));
        afterMenu = log;
        log.clear();
        // The last-report button now runs it again and says which report it is.
        hint = last->toolTip();
        QTest::mouseClick(bar->widgetForAction(last), Qt::LeftButton);
        QTRY_VERIFY(log.contains(QStringLiteral("Preview")));
        afterButton = log;
        log.clear();
        // A stored setting of the general report, run from its menu without its dialog.
        leafId = insertUserSetting(QStringLiteral("Quartal"));
        // The name is the DlgName of the inserted row. The entries are read only after this
        // message.
        main.send(ShellMsg::UserReportsChanged, QStringLiteral("DlgReportBenutzer"));
        QMenu* einst = driver::Child<QMenu>(&main, "pmBenutzerEinst");
        // Exactly the one inserted row is expected, which also makes first() below valid.
        QCOMPARE(einst->actions().size(), 1);
        QAction* leaf = einst->actions().first();
        leafEnabled = leaf->isEnabled();
        leaf->trigger();
        QTRY_VERIFY(log.contains(QStringLiteral("Preview")));
        afterLeaf = log;
    };
    QCOMPARE(RunPellix(options), 0);
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
    QVERIFY(!lastEnabledBefore);
    QVERIFY(afterMenu.contains(QStringLiteral("ShowModal")));
    QCOMPARE(hint, QStringLiteral("Zuletzt benutzter Report: Zeiten"));
    QVERIFY(afterButton.contains(QStringLiteral("ShowModal")));
    QVERIFY(leafEnabled);
    // The direct run must not open the dialog, whereas the menu and the last-report button above
    // both do.
    QVERIFY(!afterLeaf.contains(QStringLiteral("ShowModal")));
    // The ID that the INSERT returned has to arrive at the dialog, which shows that the entry
    // stands for this row.
    QVERIFY(afterLeaf.contains(QStringLiteral("AktEinstDBID %1").arg(leafId)));
}

VARODAN_TEST_MAIN(TstReportCommands)
#include "tst_ReportCommands.moc"
