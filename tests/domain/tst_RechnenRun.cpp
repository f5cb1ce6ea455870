/*
 * Checks a recalculation run at two levels. Plain functions are tested with tables of values: the
 * command line for the server, the progress figures shown to the user, and the parser for the
 * server's answer lines. Whole runs then go either through a socket to a fake server or, without a
 * client, against a real test database. Each whole run follows one path: attach a RunLog, set kind
 * and number, call Start, let the event loop turn until finished is set, then compare events and
 * result. Language strings, parameters and the database name are process-wide state, set up once
 * and partly reset before each test.
 */
#include "AllParams.h"
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBUtil.h"
#include "FakeServer.h"
#include "Global.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "NetUtil.h"
#include "ProgramInfo.h"
#include "RechnenRun.h"
#include "SaveStunden.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace {

using Parts = QList<QPair<int, QByteArray>>;

// What a run told its window, one entry per signal.
struct RunLog {
    // Titles, progress and problems share one list, so a comparison also checks their order
    // against each other. A title gives "T:Urlaub", progress "P:12/345", a problem "E170:" and its
    // text.
    QStringList events;
    QStringList failures;  // the texts of Fehler, which the window says
    // Starts as brOK, so comparing it with brOK says nothing until finished is true.
    TBerechnungResult result = brOK;
    bool finished = false;

    // The lambdas keep a pointer to this log, so it must stay where it is for as long as the run
    // can emit. Attach before Start, or early signals are lost.
    void attach(TRechnenRun& run)
    {
        QObject::connect(&run, &TRechnenRun::Titel, [this](const QString& t) { events << QStringLiteral("T:") + t; });
        QObject::connect(&run, &TRechnenRun::Progress, [this](quint16 i, quint16 n) {
            events << QStringLiteral("P:%1/%2").arg(i).arg(n);
        });
        // The text is appended after arg() has run, so a percent sign in a server message is not
        // taken for a place marker.
        QObject::connect(&run, &TRechnenRun::Problem, [this](const QString& text, int help) {
            events << QStringLiteral("E%1:").arg(help) + text;
        });
        // queued like the window's connection when it comes from the worker thread
        QObject::connect(&run, &TRechnenRun::Fehler, &run, [this](const TActionFailure& f) {
            // A failing QVERIFY leaves just this lambda: the test is marked as failed, and the
            // text is not recorded.
            QVERIFY(!finished);  // said before the end
            failures << f.text;
        });
        // The result is stored before finished is raised, because the tests wait for finished and
        // read the result straight after.
        QObject::connect(&run, &TRechnenRun::Finished, [this](TBerechnungResult r) {
            result = r;
            finished = true;
        });
    }
};

}  // namespace

class TestRechnenRun final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void commandLines_data();
    void commandLines();
    void anzeige_data();
    void anzeige();
    void serverLines_data();
    void serverLines();

    void serverRun_data();
    void serverRun();
    void serverCancel();
    void nothingSentWithoutKindOrWithBadNumber();

    void localRun();
    void localCancelKeepsBalances();
    void localErrorSaidBeforeTheEnd();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    bool connectClient();
    void accountFixture();
    QString balances();

    TestDatabase m_tdb;
    FakeServer m_server;
    // Renewed by init() for each test function and data row, so unread answers of one run cannot
    // reach the next. Declared after m_server, it is destroyed before it.
    std::unique_ptr<QTcpSocket> m_client;
    // Filled by the recording presenter. If it stays empty, the run has reported through its
    // signals and opened no message box of its own.
    QStringList m_messages;
    TMsgDlgPresenter m_previous;
};

// The order matters in three places: the port is known only once the server listens, the generator
// needs the name of the database just created, and AllParams() is dereferenced, so SetAllParams
// must come before it.
void TestRechnenRun::initTestCase()
{
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    SetGlobal(std::make_unique<TGlobal>());
    m_previous = SetMsgDlgPresenter(RecordMessages(m_messages));
    QVERIFY(m_server.listen());
    SetTCPPortEDB(m_server.port());
    VARODAN_CREATE_TEST_DB(m_tdb);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    SetAllParams(std::make_unique<TAllParams>(true));
    TGenerateDB generator(m_tdb.name());
    AllParams()->ConnectSchemaCreator(generator);
    generator.CreateTables(false);
    generator.CreateFunctions();
}

// The presenter goes back first: the recording one was given m_messages, a member of this object,
// and must not stay installed beyond it.
void TestRechnenRun::cleanupTestCase()
{
    SetMsgDlgPresenter(m_previous);
    SetAllParams(nullptr);
    SetGlobal(nullptr);
    SetSprachStrings(nullptr);
}

// Qt Test calls this before each data row too, not just once per test function.
void TestRechnenRun::init()
{
    m_messages.clear();
    m_server.clearReplies();
    m_client = std::make_unique<QTcpSocket>();
    SetDatabaseName(QStringLiteral("Buero"));  // the server's name of it; local runs take the real one
}

// The socket is lent as a raw pointer; m_client stays its owner.
bool TestRechnenRun::connectClient() { return ConnectServer(m_client.get(), QStringLiteral("127.0.0.1")); }

// An empty expected line means that no command is built. The employee number shows up in the
// holiday command alone, and asAlles and asProjektKosten change their command with the edition.
void TestRechnenRun::commandLines_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("fullEdition");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("maNr");
    QTest::addColumn<QString>("line");

    QTest::newRow("times") << int(asZeiten) << false << "Buero" << "" << "RECHNENPERSONAL Buero 1 0";
    QTest::newRow("holiday") << int(asUrlaub) << false << "Buero" << "007" << "RECHNENURLAUB Buero 007";
    QTest::newRow("all, this edition") << int(asAlles) << false << "Buero" << "" << "RECHNENTIMES Buero 0";
    QTest::newRow("project costs, this edition") << int(asProjektKosten) << false << "Buero" << "" << "RECHNENTIMES Buero 0";
    QTest::newRow("all, full edition") << int(asAlles) << true << "Buero" << "" << "RECHNENKURZ Buero 0";
    QTest::newRow("project costs, full edition") << int(asProjektKosten) << true << "Buero" << "" << "RECHNENPRJKOSTEN Buero 0";
    // Blanks separate the fields of a command, so a name such as "Mein Buero" would read as two
    // fields. It is refused rather than quoted.
    QTest::newRow("blank in the database") << int(asZeiten) << false << "Mein Buero" << "" << "";
    // The line break would end the command early and send "BYE" as a line of its own.
    QTest::newRow("line break in the number") << int(asUrlaub) << false << "Buero" << "7\r\nBYE" << "";
    QTest::newRow("blank in the number") << int(asUrlaub) << false << "Buero" << "0 7" << "";
}

void TestRechnenRun::commandLines()
{
    QFETCH(int, kind);
    QFETCH(bool, fullEdition);
    QFETCH(QString, database);
    QFETCH(QString, maNr);
    QFETCH(QString, line);
    // Of the four flags just fullEdition varies. The others stay at false, true and false, so the
    // trailing 1 and 0 in the expected lines hold for these settings.
    QCOMPARE(RechnenServerCommand(TDlgRechnenAutoStart(kind), false, fullEdition, true, false, database, maNr), line);
}

// The percentage is rounded to a whole number, with halves going to the even neighbour: 12 of 345
// is 3.48 and gives 3, 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38. A count of 0 must
// not be divided by; it gives position 0 without counters.
void TestRechnenRun::anzeige_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("shown");  // position, counters, percent text

    QTest::newRow("12 of 345") << 12 << 345 << "3 12/345 3 %";
    QTest::newRow("half rounds to even, down") << 1 << 8 << "12 1/8 12 %";
    QTest::newRow("half rounds to even, up") << 3 << 8 << "38 3/8 38 %";
    QTest::newRow("done") << 7 << 7 << "100 7/7 100 %";
    QTest::newRow("no count hides the counters") << 5 << 0 << "0 hidden";
}

void TestRechnenRun::anzeige()
{
    QFETCH(int, i);
    QFETCH(int, n);
    QFETCH(QString, shown);
    const TRechnenAnzeige a = RechnenAnzeige(quint16(i), quint16(n));
    // The three texts go in with one arg() call, so the percent sign in prz is not searched for
    // place markers.
    const QString got = a.zaehlerSichtbar ? QStringLiteral("%1 %2/%3 %4").arg(a.position).arg(a.datensatz, a.anzahl, a.prz)
                                          : QStringLiteral("%1 hidden").arg(a.position);
    QCOMPARE(got, shown);
    // Hidden counters must be empty as well, so no old figures are left in them.
    if (!a.zaehlerSichtbar)
        QVERIFY(a.prz.isEmpty() && a.datensatz.isEmpty() && a.anzahl.isEmpty());
}

void TestRechnenRun::serverLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("steps");  // what each line did, the end included

    // A "MSG2:" without numbers counts as 0/0, and an empty line does nothing as long as no error
    // has come.
    QTest::newRow("progress and end") << QStringList{"MSG1:Zeiten", "MSG2:12,345", "MSG2:", "", "RECHNENFERTIG"}
                                      << "T:Zeiten P:12/345 P:0/0 - end:0";
    // Text that is no number becomes 0, and 99999 is held at 65535, the largest quint16, instead
    // of wrapping round.
    QTest::newRow("tolerant numbers") << QStringList{"MSG2:x,7", "MSG2:99999,3", "RECHNENABBRUCH"}
                                      << "P:0/7 P:65535/3 end:1";
    // After an error the parser waits for the end: the title is swallowed, and RECHNENFERTIG gives
    // result 2 instead of 0. A line after the end does nothing.
    QTest::newRow("error then end") << QStringList{"ERROR:Tabelle fehlt", "MSG1:egal", "RECHNENFERTIG", "MSG1:spaet"}
                                    << "E:Tabelle fehlt - end:2 -";
    // Once an error has come, an empty line is enough to end the run.
    QTest::newRow("error then empty line") << QStringList{"ERROR:a", ""} << "E:a end:2";
}

void TestRechnenRun::serverLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, steps);
    // The parser remembers errors and the end from line to line, so each row needs a new one and
    // the lines must be fed in order. Each line adds exactly one entry to got.
    TRechnenServerLines parser;
    QStringList got;
    for (const QString& line : lines) {
        const TRechnenServerLines::Step s = parser.Feed(line);
        switch (s.action) {
        case TRechnenServerLines::Action::Titel: got << QStringLiteral("T:") + s.text; break;
        case TRechnenServerLines::Action::Progress: got << QStringLiteral("P:%1/%2").arg(s.i).arg(s.n); break;
        case TRechnenServerLines::Action::Problem: got << QStringLiteral("E:") + s.text; break;
        case TRechnenServerLines::Action::Ende: got << QStringLiteral("end:%1").arg(int(s.result)); break;
        case TRechnenServerLines::Action::None: got << QStringLiteral("-"); break;
        }
    }
    QCOMPARE(got.join(u' '), steps);
}

// In a reply the number is the wait before its bytes are sent.
void TestRechnenRun::serverRun_data()
{
    QTest::addColumn<Parts>("reply");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("result");

    // A new title sets the progress back, hence the 0/0 after it. The unknown line "noise" leaves
    // no event.
    QTest::newRow("lines spaced in time")
        << Parts{{50, "MSG1:Urlaub\r\n"}, {50, "MSG2:12,345\r\n"}, {50, "noise\r\n"}, {50, "RECHNENFERTIG\r\n"}}
        << QStringList{"T:Urlaub", "P:0/0", "P:12/345"} << int(brOK);
    QTest::newRow("error ends as error")
        << Parts{{20, "ERROR:Soll_Ist gesperrt\r\n"}, {20, "RECHNENFERTIG\r\n"}}
        << QStringList{"E170:Bei der Berechnung auf dem Server ist ein Fehler aufgetreten:\n\rSoll_Ist gesperrt"}
        << int(brError);
    // No answer is sent at all, so the run has to end itself when its read timeout expires.
    QTest::newRow("silent server") << Parts{} << QStringList{"E170:Der Server antwortet nicht. Die Berechnung wurde beendet."}
                                   << int(brError);
    // The bytes fc, df and 80 stand for ü, ß and €; in Latin-1 80 would be a control character.
    // The literal is split because "\xdfe" would be read as one longer hex number. Both lines
    // arrive together, so the reader must also split them.
    QTest::newRow("Windows-1252 title") << Parts{{10, "MSG1:Gr\xfc\xdf" "e \x80\r\nRECHNENFERTIG\r\n"}}
                                        << QStringList{QStringLiteral("T:Grüße €"), "P:0/0"} << int(brOK);
}

void TestRechnenRun::serverRun()
{
    QFETCH(Parts, reply);
    QFETCH(QStringList, events);
    QFETCH(int, result);

    m_server.setTimedReply(QStringLiteral("RECHNENURLAUB"), reply);
    QVERIFY(connectClient());
    // The server is shared by all the tests, so the lines it already has are counted here, after
    // connecting, and just the later ones are compared.
    const qsizetype seen = m_server.receivedLines().size();
    TRechnenRun run;
    RunLog log;
    log.attach(run);
    run.SetAutoStart(asUrlaub);
    run.SetMaNr(QStringLiteral("007"));
    run.SetClient(m_client.get());
    QVERIFY(run.Start());
    // The comparison at the end, with a single command received, shows that the refused second
    // Start sent nothing.
    QVERIFY(!run.Start());  // one run per window
    // Must exceed the read timeout, since the silent server's row finishes only when that has
    // passed.
    QTRY_VERIFY_WITH_TIMEOUT(log.finished, kServerReadTimeoutMs + 3000);
    QCOMPARE(log.events, events);
    QCOMPARE(int(log.result), result);
    QCOMPARE(m_server.receivedLines().mid(seen), QStringList{"RECHNENURLAUB Buero 007"});
}

// The cancel goes to the server, and the run ends with the server's answer, not before.
void TestRechnenRun::serverCancel()
{
    // The second part is timed late, so that the cancel arrives while the server is still busy.
    // The answer to the cancel overtakes it, and 2/10 must not appear among the events.
    m_server.setTimedReply(QStringLiteral("RECHNENPERSONAL"), Parts{{10, "MSG2:1,10\r\n"}, {1000, "MSG2:2,10\r\n"}});
    m_server.setTimedReply(QStringLiteral("RECHNENABBRUCH"), Parts{{200, "MSG2:3,10\r\nRECHNENABBRUCH\r\n"}});
    QVERIFY(connectClient());
    const qsizetype seen = m_server.receivedLines().size();
    TRechnenRun run;
    RunLog log;
    log.attach(run);
    run.SetAutoStart(asZeiten);
    run.SetClient(m_client.get());
    QVERIFY(run.Start());
    // Waits for 1/10, which proves that the server has taken the command before it is cancelled.
    QTRY_COMPARE(log.events.size(), 1);
    run.Cancel();
    QVERIFY(!log.finished);
    QTRY_VERIFY(log.finished);
    QCOMPARE(int(log.result), int(brCancel));
    // Progress that arrives between the cancel and the server's final line is still passed on,
    // here 3/10.
    QCOMPARE(log.events, (QStringList{"P:1/10", "P:3/10"}));
    QCOMPARE(m_server.receivedLines().mid(seen), (QStringList{"RECHNENPERSONAL Buero 1 0", "RECHNENABBRUCH"}));
}

void TestRechnenRun::nothingSentWithoutKindOrWithBadNumber()
{
    QVERIFY(connectClient());
    const qsizetype seen = m_server.receivedLines().size();
    {
        // Without a kind, Start itself returns false. The block ends this run before the next one
        // gets the same socket.
        TRechnenRun run;
        run.SetClient(m_client.get());  // asNone
        QVERIFY(!run.Start());
    }
    TRechnenRun run;
    RunLog log;
    log.attach(run);
    run.SetAutoStart(asUrlaub);
    run.SetMaNr(QStringLiteral("7\nRECHNENTIMES"));
    run.SetClient(m_client.get());
    // A bad number is treated differently from a missing kind: Start returns true, and the refusal
    // follows as one Fehler and an end with brError.
    QVERIFY(run.Start());
    QTRY_VERIFY(log.finished);
    QCOMPARE(int(log.result), int(brError));
    QCOMPARE(log.failures.size(), 1);
    QVERIFY2(log.failures.first().startsWith(QStringLiteral("Die Neuberechnung kann nicht gestartet werden")),
             qPrintable(log.failures.first()));
    QVERIFY(m_messages.isEmpty());
    // Keeps the event loop turning for 100 ms, so that a line sent by mistake could arrive before
    // the count is compared.
    QTest::qWait(100);
    QCOMPARE(m_server.receivedLines().size(), seen);
}

// Gives employees 1 and 2 the same data: 200 hours of entitlement in the row for month 00, 100
// hours due in January, and 8 hours booked on project U. The January balances start at -1, a value
// that shows whether a run has touched them. Call it after init(), which sets the fake server's
// database name.
void TestRechnenRun::accountFixture()
{
    SetDatabaseName(m_tdb.name());
    for (const char* table : {"Projekte", "Soll_Ist", "Zeiten"})
        ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, Sonder) VALUES ('U', 1)"));
    for (const char* nr : {"1", "2"}) {
        ExecQuery(db(),
                  QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, StdUrlaub, UrlaubKum, UeberstKum) "
                                 "VALUES (:n, '202400', 0, 200, 0, 0)"),
                  {{QStringLiteral(":n"), QLatin1String(nr)}});
        ExecQuery(db(),
                  QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, UrlaubKum, UeberstKum) "
                                 "VALUES (:n, '202401', 100, -1, -1)"),
                  {{QStringLiteral(":n"), QLatin1String(nr)}});
        ExecQuery(db(),
                  QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ANZAHL, KOSTEN) "
                                 "VALUES (:n, 'U', :d, 8, 0)"),
                  {{QStringLiteral(":n"), QLatin1String(nr)}, {QStringLiteral(":d"), QDateTime(QDate(2024, 1, 10), QTime(0, 0))}});
    }
}

// Gives the January balances as "number:holiday/overtime" per employee, ordered by number so that
// the texts can be compared. Straight after the fixture this is "1:-1/-1 2:-1/-1".
QString TestRechnenRun::balances()
{
    QStringList out;
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT NR, UrlaubKum, UeberstKum FROM Soll_Ist WHERE Monat = '202401' ORDER BY NR"));
    while (q.next())
        out << QStringLiteral("%1:%2/%3").arg(q.value(0).toString()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble());
    return out.join(u' ');
}

// A local run works on its own thread and connection; only the employee asked for changes.
void TestRechnenRun::localRun()
{
    accountFixture();
    TRechnenRun run;
    RunLog log;
    log.attach(run);
    // No client is set, and that is what makes the run a local one.
    run.SetAutoStart(asUrlaub);
    run.SetMaNr(QStringLiteral("1"));
    QVERIFY(run.Start());
    QTRY_VERIFY_WITH_TIMEOUT(log.finished, 20000);
    QCOMPARE(int(log.result), int(brOK));
    QVERIFY(log.events.contains(QStringLiteral("T:") + SprachStrings()->LoadStr(5040)));
    // 200 entitlement less 8 taken; 8 worked of 100 due.
    QCOMPARE(balances(), QStringLiteral("1:192/-92 2:-1/-1"));
    QVERIFY(m_messages.isEmpty());

    // Posting an entry recounts from its month; from January on that takes the year's
    // entitlement along and agrees with the full recalculation.
    TSaveStunden save(db(), nullptr);
    save.SaveSollIstSummen(QStringLiteral("1"), QDate(2024, 1, 10), QString(), 1, 0, 0, 0, 0);
    QCOMPARE(balances(), QStringLiteral("1:192/-92 2:-1/-1"));
}

// The other connection holds the rows until the cancel is in; the run then rolls back.
void TestRechnenRun::localCancelKeepsBalances()
{
    accountFixture();
    const QString before = balances();
    QSqlDatabase other = OpenConnection(m_tdb.params(), QStringLiteral("rechnenrun_other"));
    ExecSql(other, QStringLiteral("BEGIN"));
    // Setting the column to itself changes no value but locks the row until the rollback, so the
    // run cannot get past employee 1 before it is cancelled.
    ExecSql(other, QStringLiteral("UPDATE Soll_Ist SET UeberstKum = UeberstKum WHERE NR = '1'"));
    {
        TRechnenRun run;
        RunLog log;
        log.attach(run);
        run.SetAutoStart(asUrlaub);
        run.SetMaNr(QStringLiteral("1"));
        QVERIFY(run.Start());
        QTRY_VERIFY(!log.events.isEmpty());  // the step has begun
        // The cancel has to come before the lock is released; the other way round the run could
        // finish with brOK.
        run.Cancel();
        QTest::qWait(50);
        ExecSql(other, QStringLiteral("ROLLBACK"));
        QTRY_VERIFY_WITH_TIMEOUT(log.finished, 20000);
        QCOMPARE(int(log.result), int(brCancel));
    }
    other.close();
    // removeDatabase expects that no handle to the connection is left, so this one is emptied
    // first.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("rechnenrun_other"));
    QCOMPARE(balances(), before);
}

// The worker thread's error reaches the window's thread as Fehler, ahead of Finished.
void TestRechnenRun::localErrorSaidBeforeTheEnd()
{
    accountFixture();
    ExecSql(db(), QStringLiteral("ALTER TABLE Soll_Ist RENAME TO Soll_Ist_weg"));
    // Gives the table its name back even when a check leaves the test early; later tests need it.
    // Declared before the run, it acts after the run is destroyed.
    const auto restore = qScopeGuard([this] { ExecSql(db(), QStringLiteral("ALTER TABLE Soll_Ist_weg RENAME TO Soll_Ist")); });
    TRechnenRun run;
    RunLog log;
    log.attach(run);
    run.SetAutoStart(asUrlaub);
    run.SetMaNr(QStringLiteral("1"));
    QVERIFY(run.Start());
    QTRY_VERIFY_WITH_TIMEOUT(log.finished, 20000);
    QCOMPARE(int(log.result), int(brError));
    QCOMPARE(log.failures.size(), 1);
    QVERIFY2(log.failures.first().startsWith(SprachStrings()->LoadStr(5130)), qPrintable(log.failures.first()));
    QVERIFY(m_messages.isEmpty());
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
VARODAN_TEST_GUILESS_MAIN(TestRechnenRun)
#include "tst_RechnenRun.moc"
