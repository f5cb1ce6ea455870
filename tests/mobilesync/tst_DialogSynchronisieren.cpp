// The synchronisation window under offscreen QTest with a loopback fake service: the choices it
// opens with, starting and stopping by the button, the unsent label, the stored period, the
// end handling after the window closed, the project tree rebuilt only after project changes.
#include "AllParams.h"
#include "DialogSynchronisieren.h"
#include "FakeHttpService.h"
#include "MessageBoxRecorder.h"
#include "MobileTestRows.h"
#include "MessageDlg.h"
#include "PrgData.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "RecordingShellHost.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "SyncController.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VstGridModel.h"
#include "WidgetDriver.h"
#include "WindowTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// The checks take their expected text from the loaded string table by id, so they hold whatever
// the wording is; initTestCase has to set the table before the first call.
QString dlgSyncText(int id, const QString& repl = QString()) { return SprachStrings()->GetMsgString(id, repl); }

}  // namespace

// Cases drive the real window and controller against a database of their own and a service on
// loopback. initTestCase sets up what the whole process shares: settings directory, strings,
// tables and the PrgData that points at the fake service. A typical case opens the window on the
// controller, clicks btnSync and lets waitForEnd run the event loop until the controller signals
// Ended; then it reads the labels, m_boxes, the requests received and PrgData. A case changes
// answers or limits before the click, and init puts them back for the next one.
class TestDialogSynchronisieren final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    FakeHttpService m_fake;
    QStringList m_boxes;
    QList<bool> m_reportErrors;  // per report of the controller: shown as an error
    TMsgDlgPresenter m_previous;
    // Windows get this as a plain pointer. They are local to their case and so are gone before
    // cleanup resets it.
    std::unique_ptr<TSyncController> m_controller;
    QSqlDatabase db() const { return m_fixture.db(); }

    // Clearing first drops what the previous case set, such as the delayed projekte.php answer, so
    // a case only overrides the scripts it is about.
    void answerAll()
    {
        m_fake.clearAnswers();
        m_fake.setAnswer(QString(), FakeHttpService::answer("OK"));
        // The first line is the heading, the second the only project. On an empty table a download
        // therefore appends exactly one, the number projectTreeOnlyAfterProjectChanges expects in
        // the grid.
        m_fake.setAnswer(QStringLiteral("projekte.php"), FakeHttpService::answer("PROJ_NR|PROJ_BESCH\nP1|Eins\n"));
        m_fake.setAnswer(QStringLiteral("besleist.php"), FakeHttpService::answer("0"));
        m_fake.setAnswer(QStringLiteral("teillst.php"), FakeHttpService::answer("h\nP1|T1|Teil\n"));
        m_fake.setAnswer(QStringLiteral("vorgaenge.php"), FakeHttpService::answer("h\nP1|V1|Vorgang\n"));
        m_fake.setAnswer(QStringLiteral("taetig.php"), FakeHttpService::answer("h\n1.1|Planen\n"));
        m_fake.setAnswer(QStringLiteral("GetZeitparam.php"), FakeHttpService::answer("<Params Name=\"Zeiten\"></Params>"));
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer("<Zeiten></Zeiten>", 200, "text/xml"));
    }

    // The window shows the stored date and the unsent rows as it finds them, so cases call
    // setLastSync and addUnsent before this.
    std::unique_ptr<TDialogSynchronisieren> openWindow()
    {
        TWindowRequest request;
        request.name = QStringLiteral("FrmSync");
        auto w = std::make_unique<TDialogSynchronisieren>(request, m_controller.get());
        // The returned unique_ptr owns the window. With delete-on-close set, close() would delete
        // it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }

    // A run that has already ended sends no further Ended, so the wait is entered only while one
    // is running. After 30 s without the signal QVERIFY marks the case as failed, but it returns
    // only from this helper and the caller goes on.
    void waitForEnd()
    {
        if (m_controller->Running()) {
            QSignalSpy ended(m_controller.get(), &TSyncController::Ended);
            QVERIFY(ended.wait(30000));
        }
    }

    // An invalid date stands for "never synchronised". It is saved as well as set, so the settings
    // and the object in memory agree.
    void setLastSync(const QDate& day)
    {
        PrgData().LastSyncDate = day;
        PrgData().Save();
    }

    // Gesendet 0 is what makes a row count as unsent; with n = 0 the table stays empty.
    void addUnsent(int n)
    {
        for (int i = 0; i < n; ++i)
            ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, Gesendet) VALUES ('9', 0)"));
    }

private Q_SLOTS:
    // The settings directory is switched first, because the Load and Save of PrgData further down
    // must work on the temporary one.
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const char* name :
             {"Projekte", "Teilleistungen", "Vorgaenge", "Taetigkeiten", "Zeiten", "Pausen", "Kostenstellen", "ZeitParamDef",
              "ProjektParamDef", "Soll_Ist", "WochenStd", "IniData"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), true))
                ExecSql(db(), s);
        SetAllParams(std::make_unique<TAllParams>(true));
        // the project tree reads the projects with their parameters
        for (const TProjektParamList* list : {AllParams()->ZeitParams(), AllParams()->ProjParams()})
            for (const QString& sql : list->CreateSQL())
                ExecSql(db(), sql);
        // The service has to listen before SetUrl below, since its base address contains the port.
        QVERIFY(m_fake.listen());
        TPrgData& prg = PrgData();
        prg.Load();
        prg.Firma = QStringLiteral("Firma");
        prg.Username = QStringLiteral("MU");
        // failedRunShowsWhy searches the failure text for this word, so it should be one that no
        // message contains by chance.
        prg.Password = QStringLiteral("geheim");
        prg.SetUrl(m_fake.baseUrl());
        prg.Save();
    }
    void cleanupTestCase() { SetAllParams(nullptr); }
    void init()
    {
        // Counts are checked from an empty start: a row left in Zeiten would turn the expected "1
        // Zeit" into "2 Zeiten".
        for (const char* t : {"Projekte", "Teilleistungen", "Vorgaenge", "Taetigkeiten", "Zeiten", "Pausen"})
            ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        answerAll();
        // Several cases compare the exact number of requests, so those of the case before must not
        // count.
        m_fake.clearRequests();
        m_boxes.clear();
        m_previous = SetMsgDlgPresenter(RecordMessages(m_boxes));
        m_controller = std::make_unique<TSyncController>();
        // the program shows the run's reports in boxes; here they join the window's own boxes
        m_reportErrors.clear();
        m_controller->OnReport = [this](const QString& text, bool error) {
            m_boxes << text;
            m_reportErrors << error;
        };
        // A call to a silent service gives up long before the 30 s of waitForEnd are over.
        // secondPressCancels raises both limits because its answer takes a minute.
        m_controller->HttpIdleTimeoutMs = 2000;
        m_controller->HttpTotalTimeoutMs = 10000;
        // Starting without a date lets the cancelled and failed runs prove that they set none: it
        // must still be invalid afterwards.
        setLastSync(QDate());
    }
    // A case that stops at a failed check can leave its run going. The run is ended first, then
    // the controller goes, and only then is the message recorder taken away, so late messages
    // still land in m_boxes.
    void cleanup()
    {
        waitForEnd();
        m_controller.reset();
        SetMsgDlgPresenter(m_previous);
    }

    void choicesFollowTheLastRun_data()
    {
        QTest::addColumn<int>("daysAgo");  // -1: never
        QTest::addColumn<bool>("download");
        QTest::newRow("today") << 0 << false;
        QTest::newRow("yesterday") << 1 << true;
        QTest::newRow("never") << -1 << true;
    }
    // Only a run on the same day opens the window without the master data download; the times are
    // ticked in every row. The closing click flips the download box, and the radio buttons must
    // follow: after "yesterday" it was ticked, so they end up disabled.
    void choicesFollowTheLastRun()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, download);
        // With daysAgo 1 this is addDays(-1), yesterday. The -1 for "never" must be caught first,
        // as it would otherwise give tomorrow.
        setLastSync(daysAgo < 0 ? QDate() : QDate::currentDate().addDays(-daysAgo));
        auto w = openWindow();
        QCOMPARE(driver::Child<QCheckBox>(w, "cbDownload")->isChecked(), download);
        QCOMPARE(driver::Child<QRadioButton>(w, "rbStammSync")->isEnabled(), download);
        QCOMPARE(driver::Child<QRadioButton>(w, "rbStammNeu")->isEnabled(), download);
        QVERIFY(driver::Child<QCheckBox>(w, "cbSyncZeiten")->isChecked());
        QTest::mouseClick(driver::Child<QCheckBox>(w, "cbDownload"), Qt::LeftButton);
        QCOMPARE(driver::Child<QRadioButton>(w, "rbStammNeu")->isEnabled(), !download);
    }

    // Without a stored date both boxes open ticked, so both are cleared here. The press must then
    // end in one message box, with no run started and nothing sent.
    void nothingChosenStartsNothing()
    {
        auto w = openWindow();
        driver::Child<QCheckBox>(w, "cbDownload")->setChecked(false);
        driver::Child<QCheckBox>(w, "cbSyncZeiten")->setChecked(false);
        QTest::mouseClick(driver::Child<QPushButton>(w, "btnSync"), Qt::LeftButton);
        QCOMPARE(m_boxes, QStringList{dlgSyncText(12301)});
        QVERIFY(!m_controller->Running());
        QVERIFY(m_fake.requests().isEmpty());
    }

    // While the service delays, the second press ("Abbrechen") is taken at once: the call
    // under way is aborted, the run ends as cancelled, not as done, and writes nothing.
    void secondPressCancels()
    {
        m_fake.setTimedAnswer(QStringLiteral("projekte.php"), SlowHttpAnswer("PROJ_NR|PROJ_BESCH\nP1|Eins\n", 60000));
        // Both limits lie above the 60 s delay of the answer. With the 2 s set by init the run
        // could end by timeout, and the case would no longer show that the press ended it.
        m_controller->HttpIdleTimeoutMs = 120000;
        m_controller->HttpTotalTimeoutMs = 120000;
        auto w = openWindow();
        auto* sync = driver::Child<QPushButton>(w, "btnSync");
        auto* message = driver::Child<QLabel>(w, "lbMsgSync");
        driver::Child<QCheckBox>(w, "cbDownload")->setChecked(true);
        QTest::mouseClick(sync, Qt::LeftButton);
        QVERIFY(w->SyncLaeuft());
        QCOMPARE(sync->text(), dlgSyncText(14178));
        // The second press must meet a call under way, so the case waits until the request has
        // reached the service.
        QTRY_COMPARE(int(m_fake.targets().size()), 1);
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(sync, Qt::LeftButton);
        QCOMPARE(message->text(), dlgSyncText(12300));
        // Creating the spy after the press works because the press only asks for the cancel: Ended
        // comes later, from the event loop that wait() runs.
        QSignalSpy ended(m_controller.get(), &TSyncController::Ended);
        // well before the answer, which comes after a minute
        QVERIFY(ended.wait(30000));
        QVERIFY2(t.elapsed() < 30000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(sync->text(), QStringLiteral("Start"));
        // Still the one request from before the press: a cancelled run sends nothing more, not
        // even its log entry.
        QCOMPARE(int(m_fake.targets().size()), 1);
        QCOMPARE(message->text(), dlgSyncText(14177));
        QVERIFY(m_controller->LastCancelled());
        QVERIFY(!m_controller->LastFailed());
        QVERIFY(!PrgData().LastSyncDate.isValid());
        QCOMPARE(MobileTableRows(db(), QStringLiteral("SELECT COUNT(*) FROM Projekte")), QStringList{"0"});
        QCOMPARE(m_boxes, QStringList());
    }

    void unsentLabel_data()
    {
        QTest::addColumn<int>("unsent");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << "1 Zeit nicht gesendet";
        QTest::newRow("two") << 2 << "2 Zeiten nicht gesendet";
    }
    // The label agrees in number with the count, "Zeit" for one and "Zeiten" for two, and stays
    // empty when nothing is unsent.
    void unsentLabel()
    {
        QFETCH(int, unsent);
        QFETCH(QString, text);
        addUnsent(unsent);
        auto w = openWindow();
        QCOMPARE(driver::Child<QLabel>(w, "lbAnzSync")->text(), text);
    }

    void periodIsStoredBeforeTheRun()
    {
        auto w = openWindow();
        driver::Child<QComboBox>(w, "cbZeitraum")->setCurrentIndex(4);
        QTest::mouseClick(driver::Child<QPushButton>(w, "btnSync"), Qt::LeftButton);
        waitForEnd();
        // A second object loaded from the settings shows what was really stored; PrgData() would
        // also match if the values were only in memory.
        TPrgData stored;
        stored.Load();
        QCOMPARE(stored.ZeitraumIndex, 4);
        QCOMPARE(stored.LastSyncDate, QDate::currentDate());
        // The log entry is the last request of a completed run.
        QVERIFY2(m_fake.targets().last().contains("writelog.php"), m_fake.targets().last().constData());
    }

    // The end handling runs although the window is gone: closing cancels the run, the main
    // window's unsent count is updated, the date of the last run stays.
    void closingDuringARunStillEnds()
    {
        RecordingShellHost host;
        m_fake.setTimedAnswer(QStringLiteral("projekte.php"), SlowHttpAnswer("PROJ_NR|PROJ_BESCH\nP1|Eins\n", 300));
        {
            // The inner block destroys the window while the answer is still 300 ms away, so the
            // controller has to finish without it.
            auto w = openWindow();
            driver::Child<QCheckBox>(w, "cbDownload")->setChecked(true);
            QTest::mouseClick(driver::Child<QPushButton>(w, "btnSync"), Qt::LeftButton);
            QVERIFY(m_controller->Running());
            w->close();
        }
        waitForEnd();
        QVERIFY(m_controller->LastCancelled());
        QVERIFY(!PrgData().LastSyncDate.isValid());
        // The delayed answer holds one project, which must not be counted after the cancel.
        QCOMPARE(m_controller->LastCounter().PrjEmpfNeu, 0);
        const auto calls = host.callsOf(ShellMsg::UnsentTimesChanged);
        QCOMPARE(int(calls.size()), 1);
        QCOMPARE(calls.front().lParam.toInt(), 1);
    }

    // Program exit aborts the call under way and waits for the run's end handling.
    void shutdownStopsAndWaits()
    {
        m_fake.setTimedAnswer(QStringLiteral("projekte.php"), SlowHttpAnswer("PROJ_NR|PROJ_BESCH\nP1|Eins\n", 300));
        QSignalSpy ended(m_controller.get(), &TSyncController::Ended);
        QVERIFY(m_controller->Start(true, true, false));
        // A second start during a run is refused and leaves the first one alone.
        QVERIFY(!m_controller->Start(true, true, false));
        m_controller->Shutdown();
        QVERIFY(!m_controller->Running());
        // The signal is already counted although no event loop has run here since Shutdown
        // returned, so Shutdown itself waited for the end.
        QCOMPARE(ended.count(), 1);
        QVERIFY(m_controller->LastCancelled());
        QCOMPARE(m_controller->LastCounter().PrjEmpfNeu, 0);
        // Under load the shutdown may come before the first request went out.
        for (const QByteArray& target : m_fake.targets())
            QVERIFY(!target.contains("writelog.php"));
    }

    void projectTreeOnlyAfterProjectChanges_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<int>("reloads");
        QTest::newRow("projects appended") << true << 1;
        QTest::newRow("times only") << false << 0;
    }
    void projectTreeOnlyAfterProjectChanges()
    {
        QFETCH(bool, download);
        QFETCH(int, reloads);
        int seen = 0;
        // The listener is told before and after a rebuild; counting only the "before" calls makes
        // one rebuild count as 1.
        const int key = GetPrjTree()->AddReloadListener([&seen](bool before) { seen += before ? 1 : 0; });
        auto w = openWindow();
        driver::Child<QCheckBox>(w, "cbDownload")->setChecked(download);
        QTest::mouseClick(driver::Child<QPushButton>(w, "btnSync"), Qt::LeftButton);
        waitForEnd();
        // The listener refers to the local variable seen. It is removed ahead of the first
        // QCOMPARE, which returns on failure and would leave it registered with a dead reference.
        GetPrjTree()->RemoveReloadListener(key);
        QCOMPARE(seen, reloads);
        // The grid shows the counts of the run.
        auto* model = driver::Child<TFrameGridSync>(w, "FrameGrid")->Model();
        const auto items = model->ItemsInViewOrder();
        // Nested rows count too, 22 in all, and the number is the same with and without the
        // download.
        QCOMPARE(int(items.size()), 6 + 5 + 2 * 4 + 3);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Zeiten"));
        const QModelIndex projects = model->index(1, 0);
        QCOMPARE(projects.data().toString(), QStringLiteral("Projekte"));
        QCOMPARE(model->index(0, 1, projects).data().toString(), QString::number(download ? 1 : 0));
    }

    // A failed run says so and leaves the date of the last run alone; the service's messages
    // come in one box.
    void failedRunShowsWhy()
    {
        // The two answers fail in different ways. This one arrives with status 200, and its text
        // after "ERROR:" goes to the message box; the status 500 below is what the label reports.
        m_fake.setAnswer(QStringLiteral("taetig.php"), FakeHttpService::answer("ERROR: gesperrt"));
        m_fake.setAnswer(QStringLiteral("zeiten_prjxml.php"), FakeHttpService::answer("x", 500));
        auto w = openWindow();
        driver::Child<QCheckBox>(w, "cbDownload")->setChecked(true);
        QTest::mouseClick(driver::Child<QPushButton>(w, "btnSync"), Qt::LeftButton);
        waitForEnd();
        const QString message = driver::Child<QLabel>(w, "lbMsgSync")->text();
        // The real text carries the reason where this one has an empty replacement, so only the
        // first 20 characters can be compared.
        QVERIFY2(message.startsWith(dlgSyncText(12312, QString()).left(20)), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("500")), qPrintable(message));
        QVERIFY(!message.contains(QStringLiteral("geheim")));
        QVERIFY(!PrgData().LastSyncDate.isValid());
        // The blank after the colon is kept, hence the leading space.
        QCOMPARE(m_boxes, QStringList{QStringLiteral(" gesperrt")});
        QCOMPARE(m_reportErrors, QList<bool>{false});  // the service's messages are information
    }

    // driver::Child finds a control by its object name; the accessible name is a separate property
    // that screen readers read out. A new control of the window belongs in this list.
    void everyControlHasAName()
    {
        auto w = openWindow();
        for (const char* name :
             {"cbZeitraum", "cbSyncZeiten", "cbDownload", "rbStammSync", "rbStammNeu", "btnSync", "HelpBtn", "btnClose"}) {
            const QWidget* c = driver::Child<QWidget>(w, name);
            QVERIFY2(!c->accessibleName().isEmpty(), name);
        }
    }
};

VARODAN_TEST_MAIN(TestDialogSynchronisieren)
#include "tst_DialogSynchronisieren.moc"
