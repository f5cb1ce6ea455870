// Working-time series and full-day absences on both engines: the rows, pauses, series rows and
// monthly postings of a series, its delete whole and from a member on, the transaction under a
// failure, a cancel and a lock held by a second connection; the target hours of one day and the
// projects with a special function.
#include "AllParams.h"
#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "EntryFixture.h"
#include "EDBUtils.h"
#include "Global.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "ZeitSerie.h"
#include "ZeitenMoveRules.h"
#include "ZeitenSave.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// May 1st is a holiday of region T-N; May 2024 begins on a Wednesday.
const char* const kSerieHolidays = "[T;Test]\nH010=F0105;Maifeiertag\nR01=T-N;Test;10\n";

QDate serD(int y, int m, int d) { return QDate(y, m, d); }


}  // namespace

// The tests share one database and one project tree. init() puts the tables back to known amounts
// before each test, and the expected totals are worked out from those amounts; cleanup() frees a
// lock that a test may have left behind.
class TestZeitSerie final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    // Loaded once from the test projects and handed to each TZeitSerie as a plain pointer, so it
    // must outlive them.
    std::unique_ptr<TPrjTree> m_tree;
    QStringList m_questions;
    int m_answer = mrNo;
    TMsgDlgPresenter m_previous;
    // The second connection, valid only between holdLock() and release(); release() uses that to
    // tell whether there is anything to undo.
    QSqlDatabase m_other;
    QSqlDatabase db() const { return m_fixture.db(); }

    // Input for employee AB on project P1, part 01, with a pause at 12:00. A pause of 0 hours is
    // used to get entries without a row in Pausen.
    TSerieInput input(const QDate& first, const QDate& last, double pause = 0.5) const
    {
        TSerieInput in;
        in.kuerzel = QStringLiteral("AB");
        in.first = first;
        in.last = last;
        in.prjNr = QStringLiteral("P1");
        in.teilleist = QStringLiteral("01");
        in.bezeich = QStringLiteral("Planung");
        in.bemerk = QStringLiteral("Serie");
        in.pauseStd = pause;
        in.pauseStart = QTime(12, 0);
        return in;
    }
    TZeitSerie serie()
    {
        TZeitSerie s(db(), m_tree.get());
        // Start of the day in hours, Monday first: 7.5 is 07:30 on weekdays, 9 is 09:00 on
        // Saturday and Sunday.
        s.calStart = {7.5, 7.5, 7.5, 7.5, 7.5, 9, 9};
        return s;
    }
    QStringList zeiten() const
    {
        // Sorted by date, since the tests compare the rows by position and the engines promise no
        // order without it.
        return EntryRows(db(), QStringLiteral("SELECT DATUM, ENDDAT, ANZAHL, KOSTEN, NR, GRUPPE, PROJ_NR, TEILLEIST FROM Zeiten ORDER BY DATUM"));
    }
    QStringList totals() const
    {
        // The tests pick rows by index: 0 to 3 are the projects K1, K2, P1 and U1, 4 is the part
        // of P1, and 5 to 7 are April, May and June 2024. Another project or month in the fixture
        // shifts these positions.
        return EntryRows(db(), QStringLiteral("SELECT PROJ_NR, GK, GesStd FROM Projekte ORDER BY PROJ_NR"))
               + EntryRows(db(), QStringLiteral("SELECT PROJ_NR, GK, GesStd FROM Teilleistungen"))
               + EntryRows(db(), QStringLiteral("SELECT Monat, IStStunden, StdUrlaub, KstUrlaub FROM Soll_Ist ORDER BY Monat"));
    }
    int count(const char* table) const
    {
        // A table name cannot be bound as a value, so it is put into the text. The -1 for a
        // missing result matches no expected count.
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Blocks writing from a second connection and shortens the wait of the first to 100 ms, so
    // that a test meets the lock quickly instead of sitting out the normal timeout.
    void holdLock()
    {
        m_other = OpenConnection(m_fixture.params(), QStringLiteral("zeitserie_other"));
        ExecSql(m_other, QStringLiteral("BEGIN"));
        // On PostgreSQL this open update is the lock: it holds the rows of Soll_Ist until
        // release() rolls back.
        ExecSql(m_other, QStringLiteral("UPDATE Soll_Ist SET BemerkUrlaub = 'x'"));
        if (m_fixture.engine() == DbEngine::Sqlite) {
            ExecSql(m_other, QStringLiteral("COMMIT"));
            // SQLite locks the whole database for writing. BEGIN IMMEDIATE takes that lock at
            // once, without waiting for a first write.
            ExecSql(m_other, QStringLiteral("BEGIN IMMEDIATE"));
            ExecSql(db(), QStringLiteral("PRAGMA busy_timeout = 100"));
        } else {
            ExecSql(db(), QStringLiteral("SET lock_timeout = '100ms'"));
        }
    }
    // Undoes holdLock() and does nothing if no second connection is open, so a test may call it
    // itself and cleanup() can call it again afterwards.
    void release()
    {
        if (!m_other.isValid())
            return;
        // Ending the transaction drops the lock; the connection is closed only after that.
        ExecSql(m_other, QStringLiteral("ROLLBACK"));
        m_other.close();
        // Qt expects no QSqlDatabase object to refer to a connection that is being removed, so the
        // member is emptied first.
        m_other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("zeitserie_other"));
        // Both settings last for the whole session and would otherwise affect the later tests. For
        // PostgreSQL, 0 means waiting without a limit.
        ExecSql(db(), m_fixture.engine() == DbEngine::Sqlite ? QStringLiteral("PRAGMA busy_timeout = 10000")
                                                             : QStringLiteral("SET lock_timeout = 0"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // an edition with the rate history, so that the rows carry costs
        SetProgramVariantFlags(0);
        VARODAN_CREATE_TEST_DB(m_fixture);
        // The tables are built from the program's own definitions in the dialect of the engine
        // under test. A name unknown to FindTableDef would be dereferenced here, so a new entry
        // must exist in the schema.
        for (const char* name : {"Zeiten", "Pausen", "Kostenstellen", "ZeitSerien", "Projekte", "Teilleistungen", "Soll_Ist",
                                 "WochenStd", "StdSatzHistory", "IniData", "Gesamt", "ZeitParamDef"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), s);
        ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES (:h)"), {{QStringLiteral(":h"), QString::fromLatin1(kSerieHolidays)}});
        SetAllParams(std::make_unique<TAllParams>(true));
        // ZeitParam is not in the list above; its statements come from the parameter object, which
        // therefore has to be set first. init() and the delete test need the table.
        for (const QString& s : AllParams()->ZeitParams()->CreateSQL())
            ExecSql(db(), s);
        GlobalVars().LoadPrjParamAtStart = false;
        // The entry date January 1, 2020 is the lower limit for series: the day itself is
        // accepted, a range that begins before it is refused.
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE, Region, EintrDat, Personal) VALUES ('M1', 'AB', 'G1', 'T-N', :e, :pers)"),
                  {{QStringLiteral(":e"), QDateTime(serD(2020, 1, 1), QTime(0, 0))}, {QStringLiteral(":pers"), true}});
        // The rate of 50 per hour turns a day of 8 hours into costs of 400, on which the expected
        // project totals rest.
        ExecQuery(db(), QStringLiteral("INSERT INTO StdSatzHistory (NR, AbDatum, KOST_EIN) VALUES ('M1', :a, 50)"),
                  {{QStringLiteral(":a"), QDateTime(serD(2020, 1, 1), QTime(0, 0))}});
        TWochenStdList weeks;
        auto week = std::make_unique<TWochenStd>();
        week->AbDatum = serD(2020, 1, 1);
        // Only Monday to Friday get hours. The weekend fields keep their initial value, and the
        // tests expect 0 hours there.
        week->Std1 = week->Std2 = week->Std3 = week->Std4 = week->Std5 = 8;
        weeks.Add(std::move(week));
        weeks.SaveToDB(QStringLiteral("M1"), db());
        // The second value goes into Sonder: P1 is an ordinary project, U1 has function 1, K1 and
        // K2 share function 2. specialProjects() relies on this split.
        for (const auto& [nr, sonder] : {std::pair{"P1", 0}, std::pair{"U1", 1}, std::pair{"K1", 2}, std::pair{"K2", 2}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Ebene, GK, GesStd, Sonder) VALUES (:nr, :b, 1, 1000, 100, :s)"),
                      {{QStringLiteral(":nr"), QString::fromLatin1(nr)}, {QStringLiteral(":b"), QString(QStringLiteral("Projekt ") + QString::fromLatin1(nr))},
                       {QStringLiteral(":s"), sonder}});
        ExecSql(db(), QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, GK, GesStd) VALUES ('P1', '01', 500, 50)"));
        m_tree = std::make_unique<TPrjTree>();
        // Needs the projects in the database already; the check below stops the setup if P1 did
        // not reach the tree.
        m_tree->LoadFromDB(true);
        QVERIFY(m_tree->FindPrjByNr(QStringLiteral("P1")));
        // Message boxes go to a recorder for the whole run, so none can wait for a click. The
        // previous presenter is kept and put back in cleanupTestCase().
        m_previous = SetMsgDlgPresenter(RecordMessages(m_questions, m_answer));
    }
    void cleanupTestCase()
    {
        SetMsgDlgPresenter(m_previous);
        m_tree.reset();
        SetAllParams(nullptr);
    }
    void init()
    {
        for (const char* table : {"Zeiten", "Pausen", "ZeitSerien", "ZeitParam", "Soll_Ist"})
            ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // Each month starts with 160 target hours and 12 worked hours, so an expected 28 reads as
        // 12 + 16.
        for (const char* monat : {"202404", "202405", "202406"})
            ExecQuery(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, IStStunden) VALUES ('M1', :m, 160, 12)"),
                      {{QStringLiteral(":m"), QString::fromLatin1(monat)}});
        // Resets what earlier tests posted. Without this the expected totals would depend on the
        // order of the tests.
        ExecSql(db(), QStringLiteral("UPDATE Projekte SET GK = 1000, GesStd = 100"));
        ExecSql(db(), QStringLiteral("UPDATE Teilleistungen SET GK = 500, GesStd = 50"));
        m_questions.clear();
        m_answer = mrNo;
    }
    // Qt calls this after a failed test as well. A check that fails while the lock is held would
    // otherwise leave the next init() blocked at its first DELETE.
    void cleanup() { release(); }

    // Monday to Sunday: five days of 8 hours at the weekday's start, the weekend with 0 hours,
    // every day with its pause and its series row; the hours posted into the month.
    void weekGivesSevenMembers()
    {
        const QStringList before = totals();
        TZeitSerie s = serie();
        QList<int> params;
        s.postParameter = [&](int id) { params << id; };
        const int id = s.Create(input(serD(2024, 5, 6), serD(2024, 5, 12)));
        QVERIFY(id > 0);
        QStringList expected;
        for (int d = 6; d <= 10; ++d)
            expected << QStringLiteral("2024-05-%1 07:30:00|2024-05-%1 16:00:00|8|400|M1|G1|P1|01").arg(d, 2, 10, QLatin1Char('0'));
        // On the weekend the entry lasts just as long as its pause, 09:00 to 09:30, which leaves 0
        // hours and no costs.
        expected << "2024-05-11 09:00:00|2024-05-11 09:30:00|0|0|M1|G1|P1|01"
                 << "2024-05-12 09:00:00|2024-05-12 09:30:00|0|0|M1|G1|P1|01";
        QCOMPARE(zeiten(), expected);
        // The pauses are reached through the series rows, so a pause tied to a wrong entry would
        // be missing from the 7.
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT COUNT(*) FROM Pausen WHERE ANZAHL = 0.5 AND TEILLEIST = 'P' AND ID_Zeiten IN "
                                              "(SELECT IDZeit FROM ZeitSerien WHERE IDSerie = %1)").arg(id)),
                 QStringList{"7"});
        // The number of the series is also the ID of its first entry, here the one of Monday, May
        // 6.
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT DATUM FROM Pausen WHERE ID_Zeiten = %1").arg(id)),
                 QStringList{"2024-05-06 12:00:00"});
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT COUNT(*), MIN(IDZeit) FROM ZeitSerien WHERE IDSerie = %1").arg(id)),
                 QStringList{QStringLiteral("7|%1").arg(id)});
        QCOMPARE(params.size(), 7);
        // The callback gets the ID of each entry written, beginning with the first, whose ID is
        // the series number.
        QCOMPARE(params.first(), id);
        const QStringList after = totals();
        QCOMPARE(after.at(0), QStringLiteral("K1|1000|100"));
        // Five days add 5 x 400 = 2000 to the costs of 1000 and 5 x 8 = 40 to the 100 hours.
        QCOMPARE(after.at(2), QStringLiteral("P1|3000|140"));
        // The part receives the same amounts as its project: 500 + 2000 and 50 + 40.
        QCOMPARE(after.at(4), QStringLiteral("P1|2500|90"));
        // The first two columns suffice here: the month and 12 + 40 = 52 worked hours. April,
        // checked next, must not change.
        QCOMPARE(after.at(6).section(QLatin1Char('|'), 0, 1), QStringLiteral("202405|52"));
        QCOMPARE(after.at(5), before.at(5));
    }

    // A single day is its own series; a day without target hours (holiday) still gets its row.
    void oneDayIsItsOwnSeries_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<double>("hours");
        QTest::newRow("Wednesday") << serD(2024, 5, 8) << 8.0;
        QTest::newRow("holiday") << serD(2024, 5, 1) << 0.0;
        // The boundary of the entry date: the day itself is still allowed, while nothingToWrite()
        // has a range reaching back before it.
        QTest::newRow("the entry date") << serD(2020, 1, 1) << 8.0;
    }
    void oneDayIsItsOwnSeries()
    {
        QFETCH(QDate, day);
        QFETCH(double, hours);
        TZeitSerie s = serie();
        const int id = s.Create(input(day, day, 0));
        QVERIFY(id > 0);
        // Both columns hold the same number, since the only entry is the first one and gives the
        // series its ID.
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT IDSerie, IDZeit FROM ZeitSerien")), QStringList{QStringLiteral("%1|%1").arg(id)});
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT ANZAHL FROM Zeiten")), QStringList{QString::number(hours)});
        // input() was called with a pause of 0, for which no row is written.
        QCOMPARE(count("Pausen"), 0);
    }

    // An unknown employee writes nothing; a range that ends before it starts, leaves the
    // program's days or lies before the entry date is refused with its text and writes nothing.
    void nothingToWrite_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("text");
        // The text column holds the number that the thrown VarodanError must carry. In the last
        // two cases only one end of the range lies outside the limit, and still the whole range is
        // refused.
        QTest::newRow("end before start") << serD(2024, 5, 8) << serD(2024, 5, 6) << 14008;
        QTest::newRow("December 1899") << serD(1899, 12, 1) << serD(1899, 12, 31) << 14007;
        QTest::newRow("after 2078") << serD(2078, 12, 30) << serD(2079, 1, 2) << 14007;
        QTest::newRow("over the entry date") << serD(2019, 12, 30) << serD(2020, 1, 3) << 14009;
    }
    void nothingToWrite()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, text);
        TZeitSerie s = serie();
        TSerieInput in = input(serD(2024, 5, 6), serD(2024, 5, 8));
        in.kuerzel = QStringLiteral("ZZ");
        // An unknown employee is no exception: Create returns 0 and EmployeeFound() tells why.
        QCOMPARE(s.Create(in), 0);
        QVERIFY(!s.EmployeeFound());
        try {
            s.Create(input(first, last));
            // QFAIL records the failure and returns; it does not throw, so the handler below sees
            // only errors that come from Create.
            QFAIL("a range that cannot be written was written");
        } catch (const VarodanError& e) {
            QCOMPARE(e.textNumber(), text);
        }
        // The same object is used for both calls, so this also shows that the second one renews
        // the flag that the first had set to false.
        QVERIFY(s.EmployeeFound());
        QCOMPARE(count("Zeiten"), 0);
        QCOMPARE(count("ZeitSerien"), 0);
    }

    // From the third of five members on: members 3 to 5 go with their pauses and parameters,
    // the series rows of all five stay; the whole series takes them too.
    void deleteFromAMemberOn()
    {
        TZeitSerie s = serie();
        const int id = s.Create(input(serD(2024, 5, 6), serD(2024, 5, 10)));
        // The series was created without the postParameter callback, so each entry gets its
        // parameter row by hand to give the delete something to remove.
        for (const QString& zid : EntryRows(db(), QStringLiteral("SELECT ID FROM Zeiten")))
            ExecSql(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten) VALUES (%1)").arg(zid));
        // The moment given is the start of the third entry itself, and that entry goes too: the
        // limit is inclusive.
        QVERIFY(s.Delete(id, QDateTime(serD(2024, 5, 8), QTime(7, 30))));
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT DATUM FROM Zeiten ORDER BY DATUM")),
                 (QStringList{"2024-05-06 07:30:00", "2024-05-07 07:30:00"}));
        QCOMPARE(count("Pausen"), 2);
        QCOMPARE(count("ZeitParam"), 2);
        QCOMPARE(count("ZeitSerien"), 5);
        // The 12 hours from before plus the two days left, 2 x 8, make 28; the hours of the three
        // deleted days are taken back out of the month.
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT IStStunden FROM Soll_Ist WHERE Monat = '202405'")), QStringList{"28"});
        // Three of the series rows now point to entries that are gone. Deleting the whole series
        // must cope with that and still return true.
        QVERIFY(s.Delete(id));
        QCOMPARE(count("Zeiten"), 0);
        QCOMPARE(count("Pausen"), 0);
        QCOMPARE(count("ZeitParam"), 0);
        QCOMPARE(count("ZeitSerien"), 0);
    }

    // Entered and deleted, a series across a month end leaves the totals as they were; each
    // month gets its own difference.
    void acrossAMonthEndLeavesTheTotals()
    {
        const QStringList before = totals();
        TZeitSerie s = serie();
        const int id = s.Create(input(serD(2024, 4, 29), serD(2024, 5, 3)));
        const QStringList created = totals();
        // April 29, 30: 16 hours; May 2, 3: 16 hours (May 1 a holiday)
        QCOMPARE(created.at(5).section(QLatin1Char('|'), 0, 1), QStringLiteral("202404|28"));
        QCOMPARE(created.at(6).section(QLatin1Char('|'), 0, 1), QStringLiteral("202405|28"));
        QVERIFY(s.Delete(id));
        // Compares projects, the part and the months together, so an amount taken back from the
        // wrong month would show.
        QCOMPARE(totals(), before);
    }

    // A failure on the fourth day and a cancel after the second leave nothing at all.
    void failureAndCancelLeaveNothing_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("failure on day 4") << false;
        QTest::newRow("cancel") << true;
    }
    void failureAndCancelLeaveNothing()
    {
        QFETCH(bool, cancel);
        const QStringList before = totals();
        TZeitSerie s = serie();
        int rows = 0;
        s.postParameter = [&](int) {
            // The exception comes from the callback on the fourth entry, when three days have
            // already gone through, so only a rollback of the whole series can leave the tables
            // empty.
            if (++rows == 4 && !cancel)
                throw DatabaseError(QStringLiteral("Parameter"));
        };
        // Returning false asks the series to stop. That happens once two days are reported done,
        // so there is already something to undo.
        s.progress = [&](int done, int) { return !cancel || done < 2; };
        if (cancel) {
            // A cancel ends without an exception: 0 is returned and Cancelled() is set. A failure
            // reaches the caller as the DatabaseError itself.
            QCOMPARE(s.Create(input(serD(2024, 5, 6), serD(2024, 5, 10))), 0);
            QVERIFY(s.Cancelled());
        } else {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, s.Create(input(serD(2024, 5, 6), serD(2024, 5, 10))));
        }
        QCOMPARE(count("Zeiten"), 0);
        QCOMPARE(count("Pausen"), 0);
        QCOMPARE(count("ZeitSerien"), 0);
        QCOMPARE(totals(), before);
    }

    // A second connection holds the lock: the question is left to ask and all stays as before;
    // the same call again after the lock is gone writes once.
    void lockAsksAndNoLeavesAll()
    {
        TZeitSerie s = serie();
        const int id = s.Create(input(serD(2024, 5, 6), serD(2024, 5, 8)));
        QVERIFY(s.LockedQuestion().isEmpty());
        const QStringList rows = zeiten();
        const QStringList before = totals();
        holdLock();
        // A lock is reported by the return value and the question text rather than by an
        // exception, which leaves the asking to the caller.
        QVERIFY(!s.Delete(id));
        QVERIFY2(s.LockedQuestion().contains(QStringLiteral("kann momentan nicht geschrieben werden")), qPrintable(s.LockedQuestion()));
        release();
        QCOMPARE(zeiten(), rows);
        QCOMPARE(totals(), before);
        QCOMPARE(count("ZeitSerien"), 3);
        QVERIFY(s.Delete(id));
        // A successful call also clears the question of the failed one, so a caller does not see
        // an old text.
        QVERIFY(s.LockedQuestion().isEmpty());
        QCOMPARE(count("ZeitSerien"), 0);
    }

    // Target hours of one day and the full-day span from them.
    void fullDay_data()
    {
        // Start and end are given in hours. Text 482 stands for a day without target hours,
        // whether holiday, weekend or a day before the entry date, and the span is then zero at
        // both ends.
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("text");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::newRow("Wednesday") << serD(2024, 5, 8) << 0 << 7.5 << 15.5;
        QTest::newRow("holiday") << serD(2024, 5, 1) << 482 << 0.0 << 0.0;
        QTest::newRow("Saturday") << serD(2024, 5, 4) << 482 << 0.0 << 0.0;
        QTest::newRow("before the entry date") << serD(2019, 12, 30) << 482 << 0.0 << 0.0;
    }
    void fullDay()
    {
        QFETCH(QDate, day);
        QFETCH(int, text);
        QFETCH(double, start);
        QFETCH(double, end);
        const TDaySollStd soll = DaySollStd(db(), QStringLiteral("AB"), day);
        // The employee counts as found even on a day with 0 hours; only an unknown one, checked at
        // the end, is not found.
        QVERIFY(soll.found);
        // Starting at 7.5, a target of 8 hours ends at 15.5; no pause is added here.
        const TFullDaySpan span = FullDaySpan(7.5, soll.hours);
        QCOMPARE(span.text, text);
        // The times are fractions of a day, so 7.5 hours become 7.5 / 24 = 0.3125.
        QCOMPARE(span.times, (TItemTimes{start / 24, end / 24}));
        QVERIFY(!DaySollStd(db(), QStringLiteral("ZZ"), day).found);
    }

    void specialProjects()
    {
        using Rows = QList<QPair<QString, QString>>;
        // Each pair holds the number and the description of a project with the given value in
        // Sonder. A value that no project has gives an empty list.
        QCOMPARE(SonderProjekte(db(), 1), (Rows{{"U1", "Projekt U1"}}));
        QCOMPARE(SonderProjekte(db(), 2), (Rows{{"K1", "Projekt K1"}, {"K2", "Projekt K2"}}));
        QCOMPARE(SonderProjekte(db(), 3), Rows{});
    }
};

VARODAN_TEST_GUILESS_MAIN(TestZeitSerie)
#include "tst_ZeitSerie.moc"
