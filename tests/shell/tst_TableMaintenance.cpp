// Table maintenance on a worker thread: the window keeps answering while a large table is
// checked, the check is cancelled by its button, and another workstation saves meanwhile; the
// options dialog's page starts the action and scope chosen and is at rest again afterwards.
#include "ConnectionFactory.h"
#include "DlgOptionen.h"
#include "Global.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "ProgramInfo.h"
#include "SqlExec.h"
#include "TableMaintenance.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

// Both tests share the one database in m_tdb, which initTestCase() fills once before them, so a
// row one test adds is still there for whatever runs after it. Q_OBJECT in a .cpp file needs the
// .moc include at the end of the file.
class TstTableMaintenance final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void checkRunsBesideTheWindow_data();
    void checkRunsBesideTheWindow();
    void optionsPageRunsTheChoice_data();
    void optionsPageRunsTheChoice();

private:
    TestDatabase m_tdb;
};

void TstTableMaintenance::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    // Large enough that the check takes a while (with four indexes, as the time entries have).
    const QSqlDatabase db = m_tdb.db();
    ExecSql(db, QStringLiteral("CREATE TABLE Gross (ID INTEGER PRIMARY KEY, NR VARCHAR(10), PROJ_NR VARCHAR(30), "
                               "DATUM VARCHAR(20), ANZAHL FLOAT)"));
    // The database counts i from 1 to 300000 itself, so no row has to be sent from the test. The
    // remainders set how often values repeat: 200 different NR, 20000 PROJ_NR, 28 dates. Row
    // 300000 becomes 'M0', 'P0', '2020-01-8', 150000; DATUM is text, so a one-digit day is
    // accepted.
    ExecSql(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                               "INSERT INTO Gross (ID, NR, PROJ_NR, DATUM, ANZAHL) "
                               "SELECT i, 'M' || (i % 200), 'P' || (i % 20000), '2020-01-' || (i % 28), i * 0.5 FROM n"));
    ExecSql(db, QStringLiteral("CREATE INDEX Gross_INr ON Gross (NR, DATUM)"));
    ExecSql(db, QStringLiteral("CREATE INDEX Gross_IPrj ON Gross (PROJ_NR, NR, DATUM)"));
    ExecSql(db, QStringLiteral("CREATE INDEX Gross_IDatum ON Gross (DATUM)"));
    ExecSql(db, QStringLiteral("CREATE INDEX Gross_IAnz ON Gross (ANZAHL)"));
    // Small second table: it takes the inserts made while Gross is being checked, and the options
    // page test picks it from the list.
    ExecSql(db, QStringLiteral("CREATE TABLE Probe (N INTEGER)"));
}

void TstTableMaintenance::checkRunsBesideTheWindow_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("runs to its end") << false;
    QTest::newRow("cancelled by its button") << true;
}

void TstTableMaintenance::checkRunsBesideTheWindow()
{
    QFETCH(bool, cancel);
    TMaintenanceRun run;
    QPushButton stop(QStringLiteral("Abbrechen"));
    connect(&stop, &QPushButton::clicked, &run, &TMaintenanceRun::Cancel);
    QStringList lines;
    QList<int> percents;
    // With this as context object, a signal emitted on another thread is queued to the test's
    // thread. The lists are therefore filled only while the event loop runs and need no lock.
    connect(&run, &TMaintenanceRun::line, this, [&lines](const QString& l) { lines << l; });
    connect(&run, &TMaintenanceRun::progress, this, [&percents](int p) { percents << p; });
    QSignalSpy finished(&run, &TMaintenanceRun::finished);
    int ticks = 0;
    int savesDuringCheck = 0;
    QTimer timer;
    // The ticks are the proof that the event loop kept turning. The timer is declared after the
    // variables the lambda refers to, so it is destroyed before them even when a failed QVERIFY
    // leaves the function early.
    connect(&timer, &QTimer::timeout, this, [&] {
        ++ticks;
        // another workstation saves while the table is checked (on PostgreSQL it waits for the
        // rebuilt index, which would hold the cancel click back)
        if (!cancel && run.Running() && savesDuringCheck < 3) {
            ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO Probe (N) VALUES (1)"));
            ++savesDuringCheck;
        }
    });
    // Started before the run, so that a Start() which blocked until the check was over would show
    // up as missing ticks.
    timer.start(5);
    run.Start(TMaintenanceAction::Check, TMaintenanceScope::OneTable, QStringLiteral("Gross"));
    if (cancel) {
        // Waits for the first progress value, so the click meets a check that is under way. The
        // wait also stops at finished; the next line then fails the test instead of letting a
        // click that came too late pass for a cancel.
        QVERIFY(QTest::qWaitFor([&] { return !percents.isEmpty() || !finished.isEmpty(); }, 20000));
        QVERIFY2(finished.isEmpty(), "the check ended before the cancel");
        QTest::mouseClick(&stop, Qt::LeftButton);
    }
    // qWaitFor() processes events while it waits, which the ticks, the inserts and the queued
    // signals depend on. A blocking wait would stop all three.
    QVERIFY(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 60000));
    timer.stop();
    QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
    QVERIFY(!run.Running());
    // The arguments of finished as used here: 0 is success, 1 is cancelled, 2 is the text shown
    // when the run failed. A cancelled run must report no success either.
    const QList<QVariant> result = finished.takeFirst();
    QCOMPARE(result.at(1).toBool(), cancel);  // cancelled
    if (cancel) {
        QVERIFY(!result.at(0).toBool());
        QVERIFY(!lines.contains(QStringLiteral("fertig")));
    } else {
        QVERIFY2(result.at(0).toBool(), qPrintable(result.at(2).toString()));
        QCOMPARE(lines.last(), QStringLiteral("fertig"));
        QVERIFY2(savesDuringCheck > 0, "no save during the check");
        QSqlQuery saved = ExecQuery(m_tdb.db(), QStringLiteral("SELECT COUNT(*) FROM Probe"));
        QVERIFY(saved.next());
        // At least, not exactly: rows that are already in Probe count as well.
        QVERIFY(saved.value(0).toInt() >= savesDuringCheck);
        // progress rose within the one table, never back
        QList<int> within;
        // Collects the different values strictly between 0 and 100. Percents of 0, 20, 20, 60, 100
        // give 20 and 60, which is just enough for the check below; a run that jumps from 0 to 100
        // gives none and fails.
        for (int p : percents)
            if (p > 0 && p < 100 && !within.contains(p))
                within << p;
        const QString told = QString::number(percents.size()) + QStringLiteral(" values, within: ")
            + QString::number(within.size());
        QVERIFY2(within.size() >= 2, qPrintable(told));
        // is_sorted() accepts equal neighbours, so a repeated percent is fine and only a step back
        // fails.
        QVERIFY2(std::is_sorted(percents.cbegin(), percents.cend()), qPrintable(told));
    }
}

void TstTableMaintenance::optionsPageRunsTheChoice_data()
{
    QTest::addColumn<QString>("action");  // the radio buttons chosen
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("table");   // chosen in the list ("" none)
    QTest::addColumn<QString>("first");   // the log's first line; "vorher": nothing ran
    QTest::addColumn<bool>("worker");
    QTest::newRow("check one table") << "rbCheck" << "rbOneTable" << "Probe" << "Prüfe Tabelle Probe" << true;
    QTest::newRow("optimise one table") << "rbOptimize" << "rbOneTable" << "Probe" << "Optimiere Tabelle Probe" << true;
    QTest::newRow("one table, none chosen") << "rbCheck" << "rbOneTable" << "" << "vorher" << false;
    QTest::newRow("parameter tables at once") << "rbCheck" << "rbParamTables" << "" << "" << false;
}

void TstTableMaintenance::optionsPageRunsTheChoice()
{
    QFETCH(QString, action);
    QFETCH(QString, scope);
    QFETCH(QString, table);
    QFETCH(QString, first);
    QFETCH(bool, worker);
    SetSettingsDir(UseTemporaryConfigDir());
    SetGlobal(std::make_unique<TGlobal>());
    SetFirma(std::make_unique<TFirma>());
    QStringList boxes;
    // Lives outside the dialog's block, so a box raised while the dialog is being destroyed is
    // recorded too. It answers OK without building a dialog, and the test expects boxes to stay
    // empty.
    const MessageBoxRecorder recorder(mrOk, MessageBoxRecorder::Presenter, &boxes);
    {
        TDlgOptionen dlg;
        dlg.SetDefaultPageID(18);
        dlg.SetOnlyDefaultPage(true);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* memo = driver::Child<QPlainTextEdit>(&dlg, "Memo");
        auto* start = driver::Child<QPushButton>(&dlg, "btnStart");
        auto* stop = driver::Child<QPushButton>(&dlg, "btnStopMaint");
        auto* progress = driver::Child<QProgressBar>(&dlg, "ProgressBar");
        // A marker that shows whether the start touched the log: it must still be there when no
        // table was chosen, and be gone in the other rows.
        memo->setPlainText(QStringLiteral("vorher"));
        driver::Child<QRadioButton>(&dlg, action)->setChecked(true);
        driver::Child<QRadioButton>(&dlg, scope)->setChecked(true);
        auto* list = driver::Child<QListWidget>(&dlg, "lbTables");
        if (!table.isEmpty()) {
            // MatchFixedString ignores case, which is needed because PostgreSQL folds the unquoted
            // name Probe to lower case. The log's first line is compared without case for the same
            // reason.
            const QList<QListWidgetItem*> found = list->findItems(table, Qt::MatchFixedString);
            QCOMPARE(found.size(), 1);
            list->setCurrentItem(found.first());
        }
        // click() runs the connected slots before it returns, and no event loop turns before the
        // next two checks, so they see the page exactly as the start left it.
        start->click();
        // a worker's run holds Start back and offers its cancel until it ends
        QCOMPARE(start->isEnabled(), !worker);
        QCOMPARE(stop->isEnabled(), worker);
        // Processes events until the run is over; without a worker Start is already enabled and
        // this passes at once.
        QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), 60000);
        QVERIFY(!stop->isEnabled());
        QVERIFY(!progress->isEnabled());
        QCOMPARE(progress->value(), 0);
        // Skipping empty parts keeps a trailing line break from hiding the last line. value()
        // gives a default string for a missing index, so an empty log is compared without reading
        // out of range.
        const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0).compare(first, Qt::CaseInsensitive), 0);
        QCOMPARE(lines.value(lines.size() - 1) == QLatin1String("fertig"), worker);
        dlg.reject();
    }
    QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'\n')));
    // Only after the block has destroyed the dialog, so the global objects outlive it.
    SetGlobal(nullptr);
    SetFirma(nullptr);
}

VARODAN_TEST_MAIN(TstTableMaintenance)
#include "tst_TableMaintenance.moc"
