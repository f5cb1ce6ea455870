/*
 * Runs TRechnenWork and TUebStdAusgleich against small hand-made databases and compares the stored
 * figures with totals that can be worked out from the fixtures. makeSchema provides the tables of
 * an edition, accountsFixture or fullFixture fills them, a test runs a step or the dispatcher, and
 * value, soll or figures read the result back. The language texts, the global object and the
 * recorded message boxes are set up once for the whole run. Tests that damage the schema reset
 * m_flags, which makes the next makeSchema rebuild it.
 */
#include "AllParams.h"
#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "DatabaseError.h"
#include "EDBUtils.h"
#include "DateFunctions.h"
#include "Global.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "ProgramInfo.h"
#include "RechnenWork.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "UebStdAusgleich.h"
#include "VarodanError.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <exception>
#include <memory>

// The recalculation engine on both engines: the dispatcher and its reports, the accounts of
// the smaller editions, the monthly totals and project costs of the full edition, and the
// overtime balancing.
namespace {

// Keeps the protocol lines in the order they were sent, so a test can compare them as one list.
struct RecordingClient final : TRechnenClient {
    void WriteLine(const QString& line) override { lines << line; }
    QStringList lines;
};

// Months relative to today keep the current and future cases valid whenever the test runs.
// addMonths clamps the day, so 31 January plus one month still falls in February and no month is
// skipped.
QString monthKeyFromNow(int months) { return DateToMonthKey(QDate::currentDate().addMonths(months)); }
// Turns a month key into a timestamp text with a two-digit day: 202001 and 2 give 2020-01-02
// 08:00:00. The time of day is there so that entries do not sit exactly on midnight.
QString dayFromKey(const QString& key, int day = 10)
{
    return QStringLiteral("%1-%2-%3 08:00:00").arg(key.left(4), key.mid(4, 2)).arg(day, 2, 10, QLatin1Char('0'));
}

}  // namespace

class TestRechnen final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void accounts_data();
    void accounts();
    void oneEmployeeAmongOthers();
    void dispatch_data();
    void dispatch();
    void silentLog();
    void clientLines();
    void errorToWindow();
    void cancelOrErrorKeepsFigures_data();
    void cancelOrErrorKeepsFigures();
    void monthlyTotals();
    void monthlyTotalsSingleGroup();
    void projectCosts_data();
    void projectCosts();
    void overtimeBalancing_data();
    void overtimeBalancing();
    void overtimeBalancingOfMonths_data();
    void overtimeBalancingOfMonths();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    // Leaves empty tables of the given edition behind, whatever the previous test did.
    void makeSchema(unsigned char flags);
    void insert(const QString& table, const QStringList& columns, const QVariantList& values) const;
    QVariant value(const QString& sql, const SqlBinds& binds = {}) const;
    double soll(const QString& nr, const QString& monat, const QString& column) const;
    void accountsFixture();
    void fullFixture();
    QString figures() const;

    TestDatabase m_tdb;
    // Edition whose complete schema is in the database, or 0 when there is none. A test that drops
    // or renames a table must set it to 0, or the next test would merely empty the tables that are
    // left.
    unsigned char m_flags = 0;
    // Texts of the message boxes raised during a test; init empties the list before each test
    // function and each data row.
    QStringList m_messages;
    TMsgDlgPresenter m_oldPresenter;
    QTemporaryDir m_dir;
    QHash<QString, double> m_accounts;  // "nr monat column" after one run, filled once
};

void TestRechnen::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    SetGlobal(std::make_unique<TGlobal>());
    // Boxes are recorded instead of shown, since nobody could answer one in an unattended run. The
    // old presenter is kept for cleanupTestCase.
    m_oldPresenter = SetMsgDlgPresenter(RecordMessages(m_messages));
}

void TestRechnen::cleanupTestCase()
{
    // The recorder writes into m_messages, so the old presenter goes back before this object is
    // destroyed. The globals are released afterwards.
    SetMsgDlgPresenter(m_oldPresenter);
    SetAllParams(nullptr);
    SetGlobal(nullptr);
    SetSprachStrings(nullptr);
    ResetGlobalVars();
    SetProgramVariantFlags(EditionPellix);
}

void TestRechnen::init()
{
    // Qt Test calls this before every data row as well. The archive month and the group filter are
    // global and would otherwise carry over from one row of accounts or projectCosts to the next.
    m_messages.clear();
    Global()->ArchivMonat.clear();
    GlobalVars().GrpIstStd.clear();
}

void TestRechnen::makeSchema(unsigned char flags)
{
    const SqlDialect& d = m_tdb.dialect();
    // Same edition as last time: emptying the tables is enough and spares the rebuild for each
    // data row.
    if (m_flags == flags) {
        for (const QString& table : d.tableNames(db()))
            ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(d.quoteIdentifier(table)));
        return;
    }
    for (const QString& table : d.tableNames(db()))
        DropTable(db(), table);
    // The edition is switched before the product names, the parameters and the generator are
    // built, so that the tables created are those of the requested edition.
    SetProgramVariantFlags(flags);
    InitProductNames();
    SetAllParams(std::make_unique<TAllParams>(true));
    TGenerateDB generator(m_tdb.name());
    AllParams()->ConnectSchemaCreator(generator);
    generator.CreateTables(false);
    generator.CreateFunctions();
    // Noted after the tables and functions exist, so the shortcut above applies from the next call
    // on.
    m_flags = flags;
}

// Builds the placeholders :v0, :v1 and so on from the column positions, so columns and values must
// have the same length. Table and column names go into the SQL text as they are and only the
// values are bound.
void TestRechnen::insert(const QString& table, const QStringList& columns, const QVariantList& values) const
{
    QStringList marks;
    SqlBinds binds;
    for (int i = 0; i < columns.size(); ++i) {
        marks << QStringLiteral(":v%1").arg(i);
        binds.append({marks.last(), values.at(i)});
    }
    ExecQuery(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              binds);
}

// Gives the first column of the first row, or an invalid QVariant when there is no row. Converted
// to a number that is 0, so a caller that expects 0 cannot tell a missing row from a zero.
QVariant TestRechnen::value(const QString& sql, const SqlBinds& binds) const
{
    QSqlQuery q = ExecQuery(db(), sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

double TestRechnen::soll(const QString& nr, const QString& monat, const QString& column) const
{
    // A column name cannot be bound as a parameter, so it is placed in the text; employee and
    // month are bound.
    return value(QStringLiteral("SELECT %1 FROM Soll_Ist WHERE NR = :n AND Monat = :m").arg(column),
                 {{QStringLiteral(":n"), nr}, {QStringLiteral(":m"), monat}})
        .toDouble();
}

// Employees of the smaller edition with their months and time entries.
void TestRechnen::accountsFixture()
{
    makeSchema(EditionPellix);
    const QStringList prj{"PROJ_NR", "Sonder"};
    // P is an ordinary project. In S1 to S5 the number is the kind of absence: the expected
    // figures book S1 as holiday, S2 as sickness, S3 as unpaid, S4 as paid leave and S5 as
    // overtime reduction.
    insert("Projekte", prj, {"P", 0});
    for (int sonder = 1; sonder <= 5; ++sonder)
        insert("Projekte", prj, {QStringLiteral("S%1").arg(sonder), sonder});
    const QStringList si{"NR", "Monat", "SollStunden", "StdUrlaub", "UrlaubMan", "UeberstMan", "IstStunden", "KstUrlaub"};
    const QVariant null;
    // "1": a first year with its entitlement, manual values, a year without opening row
    insert("Soll_Ist", si, {"1", "202000", null, 30, null, null, null, null});
    // The two 999 are leftovers of an earlier calculation that the run must overwrite, with 170
    // hours and 400 holiday costs.
    insert("Soll_Ist", si, {"1", "202001", 160, null, null, null, 999, 999});
    // February has no time entries. The manual 10 replaces the computed holiday balance of 22.
    insert("Soll_Ist", si, {"1", "202002", 160, null, 10, null, null, null});
    insert("Soll_Ist", si, {"1", "202003", 160, null, null, null, null, null});
    // The manual overtime 5 takes the place of the computed balance, which would be -150 + 200 -
    // 160 = -110.
    insert("Soll_Ist", si, {"1", "202004", 160, null, null, 5, null, null});
    insert("Soll_Ist", si, {"1", "202005", 160, null, null, null, null, null});
    // There is no row 202100, so the holiday balance has nothing new to start from and continues
    // with the 6 hours of the previous year.
    insert("Soll_Ist", si, {"1", "202101", 100, null, null, null, null, null});
    // "2": starts again at 0
    insert("Soll_Ist", si, {"2", "202001", 10, null, null, null, null, null});
    // "3": the current month and two future ones
    for (int m = 0; m <= 2; ++m)
        insert("Soll_Ist", si, {"3", monthKeyFromNow(m), 100, null, null, null, null, null});
    // "4": an archived month keeps its hours; a later month has none but gets them
    insert("Soll_Ist", si, {"4", "201912", 5, null, null, null, 7, 3});
    // Amounts and costs are chosen independently of each other, so that a mix-up of the two
    // columns shows in the results.
    const QStringList z{"NR", "PROJ_NR", "DATUM", "ANZAHL", "KOSTEN"};
    insert("Zeiten", z, {"1", "S1", dayFromKey("202001"), 8, 400});
    insert("Zeiten", z, {"1", "P", dayFromKey("202001", 11), 100, 5000});
    // An entry during the last day of the month: a month range that stopped at midnight of the
    // 31st would lose these 62 hours.
    insert("Zeiten", z, {"1", "P", dayFromKey("202001", 31), 62, 3100});
    insert("Zeiten", z, {"1", "S1", dayFromKey("202003"), 4, 200});
    insert("Zeiten", z, {"1", "P", dayFromKey("202003"), 156, 1});
    insert("Zeiten", z, {"1", "P", dayFromKey("202004"), 200, 1});
    // The absences and ordinary hours of May without the 2 reduction hours are 6 + 1 + 3 + 150 =
    // 160, exactly the target, so the overtime balance stays at 5.
    insert("Zeiten", z, {"1", "S5", dayFromKey("202005"), 2, 1});
    insert("Zeiten", z, {"1", "S2", dayFromKey("202005"), 6, 60});
    insert("Zeiten", z, {"1", "S3", dayFromKey("202005"), 1, 10});
    insert("Zeiten", z, {"1", "S4", dayFromKey("202005"), 3, 30});
    insert("Zeiten", z, {"1", "P", dayFromKey("202005"), 150, 1});
    insert("Zeiten", z, {"1", "P", dayFromKey("202101"), 100, 1});
    insert("Zeiten", z, {"2", "P", dayFromKey("202001"), 12, 1});
    insert("Zeiten", z, {"3", "P", dayFromKey(monthKeyFromNow(2), 1), 10, 1});
    // These 100 hours lie in the archived month and must be ignored, as the stored 7 are to
    // remain.
    insert("Zeiten", z, {"4", "P", dayFromKey("201912"), 100, 1});
    insert("Zeiten", z, {"4", "S1", dayFromKey("202001"), 1, 9});
    // an entry without a project counts as ordinary hours
    insert("Zeiten", z, {"4", "X", dayFromKey("202001", 2), 2, 9});
}

void TestRechnen::accounts_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("monat");
    QTest::addColumn<QString>("column");
    QTest::addColumn<double>("expected");

    // 30 hours of entitlement from row 202000 less the 8 hours on S1.
    QTest::newRow("entitlement less holiday taken") << "1" << "202001" << "UrlaubKum" << 22.0;
    // 8 + 100 + 62 hours; against the target of 160 this gives the first overtime of 10 further
    // down.
    QTest::newRow("actual includes absences") << "1" << "202001" << "IstStunden" << 170.0;
    QTest::newRow("holiday hours") << "1" << "202001" << "StdUrlaub" << 8.0;
    QTest::newRow("holiday costs") << "1" << "202001" << "KstUrlaub" << 400.0;
    QTest::newRow("first overtime") << "1" << "202001" << "UeberstKum" << 10.0;
    QTest::newRow("opening row keeps its entitlement") << "1" << "202000" << "StdUrlaub" << 30.0;
    QTest::newRow("opening row balance") << "1" << "202000" << "UrlaubKum" << 30.0;
    QTest::newRow("manual holiday") << "1" << "202002" << "UrlaubKum" << 10.0;
    // A past month without entries still costs its full target: 10 - 160 = -150.
    QTest::newRow("past month without hours") << "1" << "202002" << "UeberstKum" << -150.0;
    // Counts on from the manual 10, not from the computed 22: 10 - 4 = 6.
    QTest::newRow("continues from manual holiday") << "1" << "202003" << "UrlaubKum" << 6.0;
    QTest::newRow("manual overtime") << "1" << "202004" << "UeberstKum" << 5.0;
    QTest::newRow("reduction lowers overtime") << "1" << "202005" << "UeberstKum" << 5.0;
    QTest::newRow("reduction hours") << "1" << "202005" << "StdAbbau" << 2.0;
    QTest::newRow("sickness hours") << "1" << "202005" << "StdKrank" << 6.0;
    QTest::newRow("sickness costs") << "1" << "202005" << "KstKrank" << 60.0;
    QTest::newRow("unpaid hours") << "1" << "202005" << "StdUnbez" << 1.0;
    QTest::newRow("unpaid costs") << "1" << "202005" << "KstUnbez" << 10.0;
    QTest::newRow("paid leave hours") << "1" << "202005" << "StdBez" << 3.0;
    QTest::newRow("paid leave costs") << "1" << "202005" << "KstBez" << 30.0;
    QTest::newRow("year without opening row") << "1" << "202101" << "UrlaubKum" << 6.0;
    QTest::newRow("second employee from 0") << "2" << "202001" << "UeberstKum" << 2.0;
    // The current month is charged with its whole target of 100 although nothing has been booked
    // yet.
    QTest::newRow("current month counts") << "3" << monthKeyFromNow(0) << "UeberstKum" << -100.0;
    QTest::newRow("future month keeps") << "3" << monthKeyFromNow(1) << "UeberstKum" << -100.0;
    // The month in between has no hours and keeps -100. This one has 10 hours, so it counts like a
    // past month: -100 + 10 - 100 = -190.
    QTest::newRow("future month with hours") << "3" << monthKeyFromNow(2) << "UeberstKum" << -190.0;
    QTest::newRow("archived month keeps hours") << "4" << "201912" << "IstStunden" << 7.0;
    QTest::newRow("archived month keeps costs") << "4" << "201912" << "KstUrlaub" << 3.0;
    // The hours are frozen but the balance is still derived from them: 7 - 5 = 2.
    QTest::newRow("archived month balance rewritten") << "4" << "201912" << "UeberstKum" << 2.0;
    QTest::newRow("after the archive") << "4" << "202001" << "IstStunden" << 3.0;
    // The appended row has no target hours, so its 3 hours go in full on top of the 2 from the
    // archived month.
    QTest::newRow("after the archive balance") << "4" << "202001" << "UeberstKum" << 5.0;
    QTest::newRow("appended month") << "4" << "202001" << "StdUrlaub" << 1.0;
}

// One run of the smaller edition's dispatcher over all employees; every row checks one figure.
void TestRechnen::accounts()
{
    QFETCH(QString, nr);
    QFETCH(QString, monat);
    QFETCH(QString, column);
    QFETCH(double, expected);
    // The first data row does the whole run and fills the cache, later rows just look up their
    // figure. If a check in here fails, the cache stays empty and the next row starts again from a
    // fresh fixture.
    if (m_accounts.isEmpty()) {
        accountsFixture();
        // "4" has no row for 202001: the hours step appends it
        Global()->ArchivMonat = QStringLiteral("201912");
        TRechnenWork work;
        // Preset to failure, so that a run which never calls back cannot pass as a success.
        TBerechnungResult result = brError;
        work.SetOnAfterBerechnung([&](TRechnenWork*, TBerechnungResult r) { result = r; });
        work.Berechnung(true, false, btAllgemein, QString());
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
        QCOMPARE(result, brOK);
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT * FROM Soll_Ist"));
        while (q.next()) {
            const QSqlRecord r = q.record();
            // Field names are put in lower case here and in the lookup, so the spelling an engine
            // returns does not matter. A key reads like "1 202001 urlaubkum".
            for (int i = 0; i < r.count(); ++i)
                m_accounts.insert(q.value(QStringLiteral("NR")).toString() + u' ' + q.value(QStringLiteral("Monat")).toString()
                                      + u' ' + r.fieldName(i).toLower(),
                                  r.value(i).toDouble());
        }
    }
    const QString key = nr + u' ' + monat + u' ' + column.toLower();
    // QHash::value returns 0 for an unknown key, so a missing row has to be caught before the
    // comparison.
    QVERIFY2(m_accounts.contains(key), qPrintable(key));
    QCOMPARE(m_accounts.value(key), expected);
}

// The account of one employee changes only his rows and ends normally although others follow.
void TestRechnen::oneEmployeeAmongOthers()
{
    accountsFixture();
    // Marks all rows with values the calculation would not produce; whatever still shows 77 and 66
    // afterwards was not touched.
    ExecSql(db(), QStringLiteral("UPDATE Soll_Ist SET UeberstKum = 77, IstStunden = 66"));
    TRechnenWork work;
    QList<TBerechnungResult> results;
    work.SetOnAfterBerechnung([&](TRechnenWork*, TBerechnungResult r) { results << r; });
    work.Berechnung(true, false, btUrlaub, QStringLiteral("2"));
    // A list instead of a single variable proves that the callback came exactly once.
    QCOMPARE(results, QList<TBerechnungResult>{brOK});
    // 12 hours worked against a target of 10.
    QCOMPARE(soll("2", "202001", "UeberstKum"), 2.0);
    QCOMPARE(soll("2", "202001", "IstStunden"), 12.0);
    QCOMPARE(value("SELECT COUNT(*) FROM Soll_Ist WHERE NR <> '2' AND (UeberstKum <> 77 OR IstStunden <> 66)").toInt(), 0);
    // without time entries the balances are still walked
    insert("Soll_Ist", {"NR", "Monat", "SollStunden", "UeberstKum"}, {"5", "202001", 8, 99});
    // Employee 5 has a target of 8 and no entries, so the balance becomes 0 - 8 and the stored 99
    // is overwritten.
    work.Berechnung(true, false, btUrlaub, QStringLiteral("5"));
    QCOMPARE(soll("5", "202001", "UeberstKum"), -8.0);
}

void TestRechnen::dispatch_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("varodan");
    QTest::addColumn<int>("typ");
    QTest::addColumn<QList<int>>("titles");  // language texts of the steps, in order

    // In the smaller edition the hours step (5041) has to come before the balance walk (5040),
    // which needs the actual hours it has just summed.
    QTest::newRow("mobile general") << int(EditionPellix) << false << int(btAllgemein) << QList<int>{5041, 5040};
    QTest::newRow("mobile with times") << int(EditionPellix) << false << int(btAllgemeinMitZeiten) << QList<int>{5041, 5040};
    QTest::newRow("mobile project costs fall through") << int(EditionPellix) << false << int(btKostenPrj)
                                                      << QList<int>{5041, 5040};
    QTest::newRow("mobile account") << int(EditionPellix) << false << int(btUrlaub) << QList<int>{5040};
    // An empty list means that no step announces itself; the run must nevertheless end with brOK.
    QTest::newRow("full general computes nothing") << int(EditionFull) << true << int(btAllgemein) << QList<int>{};
    QTest::newRow("full account") << int(EditionFull) << true << int(btUrlaub) << QList<int>{5040};
    QTest::newRow("full project costs") << int(EditionFull) << true << int(btKostenPrj) << QList<int>{5071};
}

void TestRechnen::dispatch()
{
    QFETCH(int, flags);
    QFETCH(bool, varodan);
    QFETCH(int, typ);
    QFETCH(QList<int>, titles);
    // The tables stay empty here, so each combination also shows that its steps cope with no rows
    // at all.
    makeSchema(static_cast<unsigned char>(flags));
    TRechnenWork work;
    QStringList seen;
    QList<TBerechnungResult> results;
    work.SetOnSetTitel([&](TRechnenWork*, const QString& t) { seen << t; });
    work.SetOnAfterBerechnung([&](TRechnenWork*, TBerechnungResult r) { results << r; });
    work.Berechnung(true, varodan, TBerechnungTyp(typ), QString());
    QStringList expected;
    for (int id : titles)
        expected << SprachStrings()->LoadStr(id);
    // This title is a fixed text and has no number in the language file, so it cannot go into the
    // data column.
    if (typ == btKostenPrj && varodan)
        expected << QStringLiteral("Projekte speichern");
    QCOMPARE(seen, expected);
    QCOMPARE(results, QList<TBerechnungResult>{brOK});
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
}

// A silent run empties its log first and ends with a stamped end line; an error leaves one
// "ERROR:" entry and still reports brError.
void TestRechnen::silentLog()
{
    accountsFixture();
    const QString log = m_dir.filePath(QStringLiteral("RechnenLog.txt"));
    {
        // The old line is written so that the line count below fails if the run appends instead of
        // starting a new log.
        QFile f(log);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("alte Zeile\r\n");
    }
    TRechnenWork work;
    work.SetSilent(true);
    work.SetLogFileName(log);
    QList<TBerechnungResult> results;
    work.SetOnAfterBerechnung([&](TRechnenWork*, TBerechnungResult r) { results << r; });
    work.Berechnung(true, false, btAllgemein, QString());
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Closed before the second run, which writes the same file; the object is opened again
    // afterwards.
    f.close();
    // The two step titles and the end line.
    QVERIFY2(lines.size() == 3, qPrintable(lines.join(u'/')));
    QVERIFY(lines.at(0).endsWith(QString(QStringLiteral(" ") + SprachStrings()->LoadStr(5041))));
    QVERIFY(lines.at(2).endsWith(QStringLiteral(" Berechnung beendet")));
    // More than 8 characters must precede the text, which is how the check recognises the stamp
    // without knowing the time.
    QVERIFY(lines.at(2).size() > QStringLiteral(" Berechnung beendet").size() + 8);
    QVERIFY(results.isEmpty());  // the log is the report

    // Without this table the hours step, the first one, fails.
    ExecSql(db(), QStringLiteral("DROP TABLE Soll_Ist"));
    work.Berechnung(true, false, btAllgemein, QString());
    m_flags = 0;  // the schema is incomplete now
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    const QStringList after = text.split(QStringLiteral("\r\n"));
    // Empty parts are kept this time. Two parts mean one title line and an error entry without a
    // line end behind it, and also that the three lines of the first run are gone.
    QCOMPARE(after.size(), 2);
    QVERIFY2(after.at(1).startsWith(QString(QStringLiteral("ERROR:Fehler DatabaseError im Schritt \"")
                                            + SprachStrings()->LoadStr(5041) + QStringLiteral("\": "))),
             qPrintable(after.at(1)));
    // The successful run added nothing to the list, so brError from the second run is its sole
    // entry.
    QCOMPARE(results, QList<TBerechnungResult>{brError});
    QVERIFY(m_messages.isEmpty());
}

// The server's client gets titles, progress every tenth row of the balance walk and the error.
void TestRechnen::clientLines()
{
    accountsFixture();
    // Twelve month rows: more than ten, so that one progress line is due, and fewer than twenty,
    // so that there is no second.
    for (int m = 1; m <= 12; ++m)
        insert("Soll_Ist", {"NR", "Monat", "SollStunden"}, {"6", EncodeMonthKey(m, 2019), 1});
    RecordingClient client;
    TRechnenWork work;
    // The engine gets a pointer to the client, which is declared first and therefore outlives it.
    work.SetClient(&client);
    QList<TBerechnungResult> results;
    work.SetOnAfterBerechnung([&](TRechnenWork*, TBerechnungResult r) { results << r; });
    work.Berechnung(true, false, btUrlaub, QStringLiteral("6"));
    // Row 10 of 12 is reported; the end of the walk gets no progress line of its own.
    QCOMPARE(client.lines, (QStringList{QString(QStringLiteral("MSG1:") + SprachStrings()->LoadStr(5040)), "MSG2:10,12"}));
    QCOMPARE(results, QList<TBerechnungResult>{brOK});

    client.lines.clear();
    ExecSql(db(), QStringLiteral("DROP TABLE Soll_Ist"));
    m_flags = 0;
    work.Berechnung(true, false, btUrlaub, QStringLiteral("6"));
    // The title was already sent when the query failed, so the error follows as the second line.
    QCOMPARE(client.lines.size(), 2);
    // the line is shown on the requesting workstation: no exception class in it
    QVERIFY2(client.lines.at(1).startsWith(QString(QStringLiteral("ERROR:Fehler im Schritt \"") + SprachStrings()->LoadStr(5040)
                                                   + QStringLiteral("\": "))),
             qPrintable(client.lines.at(1)));
    // The search is case-sensitive: the prefix ERROR passes, while a class name such as
    // DatabaseError would be found.
    QVERIFY2(!client.lines.at(1).contains(QStringLiteral("Error")), qPrintable(client.lines.at(1)));
    QCOMPARE(results.last(), brError);
    QVERIFY(m_messages.isEmpty());
}

// Without log or client an error goes to OnFehler, ahead of the end: the engine error with the
// step's sentence for the German box, and the whole text for any other error.
void TestRechnen::errorToWindow()
{
    accountsFixture();
    TRechnenWork work;
    QList<TActionFailure> failures;
    QList<TBerechnungResult> results;
    work.SetOnFehler([&](TRechnenWork*, const TActionFailure& f) {
        // The failure has to arrive before the end is reported. QVERIFY leaves just the lambda
        // here, and a wrong order would then show up as a missing failure below.
        QVERIFY(results.isEmpty());
        failures << f;
    });
    work.SetOnAfterBerechnung([&](TRechnenWork*, TBerechnungResult r) { results << r; });
    ExecSql(db(), QStringLiteral("DROP TABLE Soll_Ist"));
    m_flags = 0;
    work.Berechnung(true, false, btUrlaub, QStringLiteral("6"));
    QCOMPARE(results, QList<TBerechnungResult>{brError});
    QCOMPARE(failures.size(), 1);
    // The failure carries the original exception, so the receiver can still tell the engine error
    // from others by its type.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, std::rethrow_exception(failures.first().error));
    // The action text has to name the step that was running, which the engine still knows after
    // the failure.
    QVERIFY2(failures.first().action.contains(work.AktBerechnung()), qPrintable(failures.first().action));
    QVERIFY2(failures.first().text.startsWith(SprachStrings()->LoadStr(5130)), qPrintable(failures.first().text));
    QVERIFY(m_messages.isEmpty());
}

// Full edition: projects (one closed, one holiday), a partial service with target hours, a
// staff member and a non-personnel cost centre, months and time entries.
void TestRechnen::fullFixture()
{
    makeSchema(EditionFull);
    const QStringList prj{"PROJ_NR", "Sonder", "Abgeschlossen", "GeleistetAuto", "GK", "GesStd"};
    // P1 has its progress worked out automatically (GeleistetAuto). The 1 in its cost and hour
    // columns is a leftover that the project cost step must replace.
    insert("Projekte", prj, {"P1", 0, false, true, 1, 1});
    // P2 is closed and its Sonder is null, which has to count like 0. Its 55 and 5 stay for as
    // long as closed projects are left out.
    insert("Projekte", prj, {"P2", QVariant(), true, false, 55, 5});
    insert("Projekte", prj, {"U", 1, false, false, 1, 1});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL", "SollStd", "GK", "Geleistet"}, {"P1", "TL1", 50, 3, 1});
    insert("Teilleistungen", {"PROJ_NR", "KUERZEL", "SollStd", "GK"}, {"P2", "TL2", 50, 44});
    insert("Kostenstellen", {"NR", "Kuerzel", "Personal", "BEZEICH"}, {"1", "AB", true, "Anna"});
    // Costs of a centre that is not personnel belong to the project, but its hours do not.
    insert("Kostenstellen", {"NR", "Kuerzel", "Personal", "BEZEICH"}, {"9", "EXT", false, "Fremd"});
    insert("Soll_Ist", {"NR", "Monat", "SollStunden", "IstStunden"}, {"1", "202401", 160, 999});
    insert("Soll_Ist", {"NR", "Monat", "SollStunden", "IstStunden"}, {"1", "202402", 160, 999});
    const QStringList z{"NR", "PROJ_NR", "TEILLEIST", "GRUPPE", "DATUM", "ANZAHL", "KOSTEN"};
    // The staff member has 10 + 15 hours in January and 5 in February on TL1, together 30 of the
    // 50 target hours.
    insert("Zeiten", z, {"1", "P1", "TL1", "G1", "2024-01-03 08:00:00", 10, 500});
    insert("Zeiten", z, {"1", "P1", "TL1", "G1", "2024-01-20 08:00:00", 15, 750});
    insert("Zeiten", z, {"1", "P1", "TL1", "G2", "2024-02-01 08:00:00", 5, 250});
    insert("Zeiten", z, {"1", "U", QVariant(), "G1", "2024-02-05 08:00:00", 8, 400});
    insert("Zeiten", z, {"9", "P1", "TL1", "G1", "2024-01-09 08:00:00", 4, 100});
    insert("Zeiten", z, {"1", "P2", "TL2", "G1", "2024-01-09 08:00:00", 7, 350});
    // totals that are not time totals, and a stale total of the closed project
    insert("Gesamt", {"NR", "PROJ_NR", "MONAT", "ANZAHL", "KOSTEN", "Ctrl"}, {"1", "P1", "2024-01-01 00:00:00", 1, 42, 2});
    // Ctrl 1 marks the totals that are built from time entries. The 3 and 77 do not match P2's
    // entry of 7 hours and 350, so a rebuild is easy to see.
    insert("Gesamt", {"NR", "PROJ_NR", "MONAT", "ANZAHL", "KOSTEN", "Ctrl"}, {"1", "P2", "2024-01-01 00:00:00", 3, 77, 1});
}

// Every figure the steps derive, in a stable order.
QString TestRechnen::figures() const
{
    // Produces one text line per row with the fields joined by a bar, so two states of the
    // database can be compared as plain strings.
    QStringList parts;
    const QStringList queries{
        "SELECT NR, Monat, SollStunden, IstStunden, StdUrlaub, StdKrank, StdUnbez, StdBez, StdAbbau, KstUrlaub, "
        "KstKrank, KstUnbez, KstBez, UrlaubKum, UeberstKum FROM Soll_Ist ORDER BY NR, Monat",
        "SELECT PROJ_NR, GK, GesStd, FirstDate, LastDate FROM Projekte ORDER BY PROJ_NR"};
    QStringList all = queries;
    // The smaller edition has no Gesamt, so the monthly totals and partial services are read only
    // where that table exists. Sorting by ID makes a changed row order count as a difference too.
    if (TableExists(db(), QStringLiteral("Gesamt")))
        all << "SELECT NR, PROJ_NR, MONAT, TEILLEIST, ANZAHL, KOSTEN, Ctrl FROM Gesamt ORDER BY ID"
            << "SELECT PROJ_NR, KUERZEL, GK, GesStd, Geleistet FROM Teilleistungen ORDER BY PROJ_NR, KUERZEL";
    for (const QString& sql : all) {
        QSqlQuery q = ExecQuery(db(), sql);
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            parts << row.join(u'|');
        }
    }
    return parts.join(u'\n');
}

void TestRechnen::cancelOrErrorKeepsFigures_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("cancel");  // else an error
    for (const char* step : {"hours", "accounts", "project costs"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1 cancelled").arg(QLatin1String(step)))) << step << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 failing").arg(QLatin1String(step)))) << step << false;
    }
    // The totals step has no cancel row; its failure comes from a missing table instead of the
    // progress callback.
    QTest::newRow("monthly totals failing") << "totals" << false;
}

// A cancel or an error in the middle of a re-summing step leaves every figure as it was.
void TestRechnen::cancelOrErrorKeepsFigures()
{
    QFETCH(QString, step);
    QFETCH(bool, cancel);
    fullFixture();
    TRechnenWork work;
    work.SetOhneAbgeschlossen(false);
    // The monthly totals have to exist first, because the project cost step sums from them.
    work.RechneZeiten({}, {}, {}, 0, 0);
    // Sets values that differ from a correct result. Without them a step that ran to its end could
    // leave the same figures as one that was rolled back.
    ExecSql(db(), QStringLiteral("UPDATE Soll_Ist SET IstStunden = 999, UeberstKum = 5"));
    ExecSql(db(), QStringLiteral("UPDATE Projekte SET GK = 11"));
    const QString before = figures();
    int calls = 0;
    work.SetOnSetProgress([&](QObject*, quint16 i, quint16) {
        // Strikes at the second row, when the first has already been processed and there is
        // something to undo. calls counts the reports with index 2, so it also shows whether
        // another pass began after the cancel.
        if (i == 2 && ++calls == 1) {
            if (cancel)
                work.SetAbbruch(true);
            else
                throw VarodanError(QStringLiteral("injected"));
        }
    });
    QStringList titles;
    work.SetOnSetTitel([&](TRechnenWork*, const QString& t) { titles << t; });
    // The steps are called directly and not through Berechnung, so their exceptions reach the test
    // instead of ending as brError.
    const auto run = [&] {
        if (step == QLatin1String("hours"))
            work.RechneUrlaubsStundenAusZeiten();
        else if (step == QLatin1String("accounts"))
            work.RechneUrlaub(QString(), true);
        else if (step == QLatin1String("project costs"))
            work.RechneProjektKosten(true);
        else
            work.RechneZeiten({}, {}, {}, 0, 0);
    };
    if (step == QLatin1String("totals")) {
        // The totals step needs this table, so renaming it makes the step fail inside the
        // database. figures does not read it and still works afterwards.
        ExecSql(db(), QStringLiteral("ALTER TABLE Kostenstellen RENAME TO KstWeg"));
        m_flags = 0;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, run());
    } else if (cancel) {
        // A cancel is no error: the step returns normally and leaves the flag set.
        run();
        QVERIFY(work.Abbruch());
        QCOMPARE(calls, 1);
    } else {
        QVERIFY_THROWS_EXCEPTION(VarodanError, run());
    }
    QCOMPARE(figures(), before);
    // After a cancel the project cost step announces this text as its last title.
    if (step == QLatin1String("project costs") && cancel)
        QCOMPARE(titles.last(), SprachStrings()->LoadStr(5021));
}

// Rebuilding everything twice gives the same totals; other postings and, when left out, the
// closed project's totals stay.
void TestRechnen::monthlyTotals()
{
    fullFixture();
    TRechnenWork work;
    const QString sql = QStringLiteral("SELECT NR, PROJ_NR, GetMonth(MONAT), TEILLEIST, BEZEICH, GRUPPE, ANZAHL, KOSTEN, Ctrl "
                                       "FROM Gesamt ORDER BY PROJ_NR, NR, MONAT, Ctrl");
    // Reads the nine columns as text; null fields come out empty, as in the lines for the posting
    // of kind 2.
    const auto rows = [&] {
        QStringList out;
        QSqlQuery q = ExecQuery(db(), sql);
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < 9; ++i)
                r << q.value(i).toString();
            out << r.join(u'|');
        }
        return out;
    };
    // Empty keys and zero month and year rebuild everything. Closed projects are left out without
    // a call to SetOhneAbgeschlossen, so P2 keeps its 3 and 77.
    work.RechneZeiten({}, {}, {}, 0, 0);
    const QStringList expected{
        "1|P1|202401|TL1|Anna|G1|25|1250|1", "1|P1|202401||||1|42|2", "1|P1|202402|TL1|Anna|G2|5|250|1",
        "9|P1|202401|TL1|Fremd|G1|4|100|1", "1|P2|202401||||3|77|1", "1|U|202402||Anna|G1|8|400|1"};
    QCOMPARE(rows(), expected);
    // A second rebuild must replace the totals of the first one and not add to them.
    work.RechneZeiten({}, {}, {}, 0, 0);
    QCOMPARE(rows(), expected);
    // one employee: only his totals are rebuilt
    ExecSql(db(), QStringLiteral("UPDATE Gesamt SET ANZAHL = 0 WHERE Ctrl = 1"));
    // Employee 9 gets his 4 hours back, while the zeros of employee 1 show that his totals were
    // left alone.
    work.RechneZeiten(QStringLiteral("9"), {}, {}, 0, 0);
    QCOMPARE(value("SELECT ANZAHL FROM Gesamt WHERE NR = '9'").toDouble(), 4.0);
    QCOMPARE(value("SELECT SUM(ANZAHL) FROM Gesamt WHERE NR = '1' AND Ctrl = 1").toDouble(), 0.0);
    // with only the month given, everything is rebuilt; closed projects now included
    work.SetOhneAbgeschlossen(false);
    // A month without a year is no usable period, and the employee filter is dropped with it:
    // employee 1 is rebuilt as well, with 25 + 5 + 8 + 7 = 45 hours.
    work.RechneZeiten(QStringLiteral("9"), {}, {}, 1, 0);
    QCOMPARE(value("SELECT KOSTEN FROM Gesamt WHERE PROJ_NR = 'P2'").toDouble(), 350.0);
    QCOMPARE(value("SELECT SUM(ANZAHL) FROM Gesamt WHERE NR = '1' AND Ctrl = 1").toDouble(), 45.0);
}

// One group: inserted when missing, updated in place, removed when its entries are gone.
void TestRechnen::monthlyTotalsSingleGroup()
{
    fullFixture();
    TRechnenWork work;
    // Counts the time totals of the group under test; Ctrl = 1 keeps out the other posting with
    // the same employee, project and month.
    const auto group = [&] {
        return value("SELECT COUNT(*) FROM Gesamt WHERE NR = '1' AND PROJ_NR = 'P1' AND TEILLEIST = 'TL1' AND Ctrl = 1 "
                     "AND GetMonth(MONAT) = '202401'")
            .toInt();
    };
    work.RechneZeiten(QStringLiteral("1"), QStringLiteral("P1"), QStringLiteral("TL1"), 1, 2024);
    QCOMPARE(group(), 1);
    // The two rows of the fixture plus the new one: February of the same partial service must not
    // be created along with it.
    QCOMPARE(value("SELECT COUNT(*) FROM Gesamt").toInt(), 3);
    // Remembered to tell an update in place from a delete followed by a new insert.
    const qint64 id = value("SELECT ID FROM Gesamt WHERE TEILLEIST = 'TL1'").toLongLong();
    // All entries of this employee on P1 drop to one hour; two of them lie in January, hence the
    // new total of 2.
    ExecSql(db(), QStringLiteral("UPDATE Zeiten SET ANZAHL = 1 WHERE NR = '1' AND PROJ_NR = 'P1'"));
    work.RechneZeiten(QStringLiteral("1"), QStringLiteral("P1"), QStringLiteral("TL1"), 1, 2024);
    QCOMPARE(value("SELECT ANZAHL FROM Gesamt WHERE ID = :id", {{":id", id}}).toDouble(), 2.0);
    QCOMPARE(group(), 1);
    // the posting of another kind with the same keys stays
    QCOMPARE(value("SELECT KOSTEN FROM Gesamt WHERE Ctrl = 2").toDouble(), 42.0);
    ExecSql(db(), QStringLiteral("DELETE FROM Zeiten WHERE NR = '1' AND PROJ_NR = 'P1' AND DATUM < '2024-02-01 00:00:00'"));
    // With no January entries left the total is removed instead of being set to 0, and the two
    // fixture rows remain.
    work.RechneZeiten(QStringLiteral("1"), QStringLiteral("P1"), QStringLiteral("TL1"), 1, 2024);
    QCOMPARE(group(), 0);
    QCOMPARE(value("SELECT COUNT(*) FROM Gesamt").toInt(), 2);
}

void TestRechnen::projectCosts_data()
{
    QTest::addColumn<bool>("ohneAbgeschlossen");
    QTest::addColumn<QString>("archiv");
    QTest::addColumn<QString>("grpIstStd");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<double>("expected");

    const QString p1 = "SELECT %1 FROM Projekte WHERE PROJ_NR = 'P1'";
    // 500 + 750 + 250 from the staff member, 100 from the outside centre and 42 from the posting
    // of kind 2.
    QTest::newRow("project costs") << true << "" << "" << p1.arg("GK") << 1642.0;
    // 10 + 15 + 5 hours plus 1 from the posting of kind 2; the 4 outside hours are not counted.
    QTest::newRow("project hours of staff only") << true << "" << "" << p1.arg("GesStd") << 31.0;
    QTest::newRow("first month") << true << "" << "" << p1.arg("GetMonth(FirstDate)") << 202401.0;
    QTest::newRow("last month") << true << "" << "" << p1.arg("GetMonth(LastDate)") << 202402.0;
    // The 42 carry no partial service, so they appear in the project but not here.
    QTest::newRow("partial service costs") << true << "" << "" << "SELECT GK FROM Teilleistungen WHERE KUERZEL = 'TL1'" << 1600.0;
    // 30 staff hours of 50 make 60 percent. With the 4 outside hours it would be 68.
    QTest::newRow("percent done") << true << "" << "" << "SELECT Geleistet FROM Teilleistungen WHERE KUERZEL = 'TL1'" << 60.0;
    QTest::newRow("closed project kept") << true << "" << "" << "SELECT GK FROM Projekte WHERE PROJ_NR = 'P2'" << 55.0;
    QTest::newRow("closed partial service kept") << true << "" << "" << "SELECT GK FROM Teilleistungen WHERE KUERZEL = 'TL2'" << 44.0;
    QTest::newRow("closed project rebuilt") << false << "" << "" << "SELECT GK FROM Projekte WHERE PROJ_NR = 'P2'" << 350.0;
    // 10 + 15 + 1 hours. The next row includes the closed project and gains its 7 hours, which
    // makes 33.
    QTest::newRow("closed hours not in month") << true << "" << "" << "SELECT IstStunden FROM Soll_Ist WHERE Monat = '202401'" << 26.0;
    QTest::newRow("all hours in month") << false << "" << "" << "SELECT IstStunden FROM Soll_Ist WHERE Monat = '202401'" << 33.0;
    QTest::newRow("holiday hours") << true << "" << "" << "SELECT StdUrlaub FROM Soll_Ist WHERE Monat = '202402'" << 8.0;
    QTest::newRow("holiday costs") << true << "" << "" << "SELECT KstUrlaub FROM Soll_Ist WHERE Monat = '202402'" << 400.0;
    QTest::newRow("archived month kept") << true << "202401" << "" << "SELECT IstStunden FROM Soll_Ist WHERE Monat = '202401'" << 999.0;
    // 5 hours on P1 and 8 on the holiday project; the archive ends with January, so February is
    // computed anew.
    QTest::newRow("after the archive") << true << "202401" << "" << "SELECT IstStunden FROM Soll_Ist WHERE Monat = '202402'" << 13.0;
    // With G1 set as the group, the 5 hours of G2 drop out of the monthly hours, whereas the
    // project in the next row still counts them.
    QTest::newRow("other group not in month") << true << "" << "G1" << "SELECT IstStunden FROM Soll_Ist WHERE Monat = '202402'" << 8.0;
    QTest::newRow("other group in project") << true << "" << "G1" << p1.arg("GesStd") << 31.0;
}

void TestRechnen::projectCosts()
{
    QFETCH(bool, ohneAbgeschlossen);
    QFETCH(QString, archiv);
    QFETCH(QString, grpIstStd);
    QFETCH(QString, sql);
    QFETCH(double, expected);
    fullFixture();
    TRechnenWork work;
    // Closed projects are included while the totals are built, so P2 has a current row of 350. The
    // data row decides afterwards whether the cost step may use it.
    work.SetOhneAbgeschlossen(false);
    work.RechneZeiten({}, {}, {}, 0, 0);
    Global()->ArchivMonat = archiv;
    GlobalVars().GrpIstStd = grpIstStd;
    work.SetOhneAbgeschlossen(ohneAbgeschlossen);
    QList<QPair<int, int>> reports;
    work.SetOnSetProgress([&](QObject*, quint16 i, quint16 n) { reports.append({i, n}); });
    work.RechneProjektKosten(true);
    QCOMPARE(value(sql).toDouble(), expected);
    // The step reports once per total it reads, so the expected count leaves out P2 when closed
    // projects are skipped.
    const int n = value(ohneAbgeschlossen ? "SELECT COUNT(*) FROM Gesamt WHERE PROJ_NR <> 'P2'" : "SELECT COUNT(*) FROM Gesamt").toInt();
    QCOMPARE(reports.first(), qMakePair(1, n));
    // The last report is one past the count, after the final row has been dealt with.
    QCOMPARE(reports.last(), qMakePair(n + 1, n));
}

void TestRechnen::overtimeBalancing_data()
{
    QTest::addColumn<bool>("paid");
    QTest::addColumn<double>("included");
    QTest::addColumn<QList<double>>("hours");  // on P1, P2, P3 ...
    QTest::addColumn<QList<int>>("kind");      // 0 takes part, 1 SkipUeA, 2 special, 3 no project
    QTest::addColumn<double>("total");         // expected cost of the month
    QTest::addColumn<bool>("fullRate");

    // Overtime is paid in full, so all 180 hours cost 50 each and no rate is lowered.
    QTest::newRow("paid overtime: not allowed") << true << 0.0 << QList<double>{100, 50, 30} << QList<int>{0, 0, 0}
                                                << 9000.0 << true;
    // Unpaid overtime: the month may cost 160 * 50 = 8000, though 180 hours were booked.
    QTest::newRow("unpaid overtime") << false << 0.0 << QList<double>{100, 50, 30} << QList<int>{0, 0, 0} << 8000.0 << false;
    // Of the 20 hours of overtime 10 are covered by the salary and 10 are paid, so 170 * 50 =
    // 8500.
    QTest::newRow("ten hours included") << true << 10.0 << QList<double>{100, 50, 30} << QList<int>{0, 0, 0} << 8500.0 << false;
    // 160.4 hours exceed the target by 0.4, which is too little for a balancing, so 160.4 * 50 =
    // 8020 remains.
    QTest::newRow("less than half an hour over") << false << 0.0 << QList<double>{100, 60.4} << QList<int>{0, 0} << 8020.0
                                                 << true;
    // The excluded 80 hours keep 4000, and the 4000 left of the 8000 fall on the 100 hours of the
    // first row, a rate of 40.
    QTest::newRow("excluded rows keep the rate") << false << 0.0 << QList<double>{100, 50, 20, 10} << QList<int>{0, 1, 2, 3}
                                                 << 8000.0 << false;
    QTest::newRow("nothing takes part") << false << 0.0 << QList<double>{100, 80} << QList<int>{1, 3} << 9000.0 << true;
    // The excluded 200 hours already cost 10000, more than the 8000 available. Nothing would be
    // left for the first row, so the month stays at the full 300 * 50.
    QTest::newRow("rate would fall to zero") << false << 0.0 << QList<double>{100, 200} << QList<int>{0, 1} << 15000.0 << true;
}

// Rate 50, 160 target hours: the month costs the paid hours; rows with more hours carry lower
// rates; rows that do not take part keep the full rate.
void TestRechnen::overtimeBalancing()
{
    QFETCH(bool, paid);
    QFETCH(double, included);
    QFETCH(QList<double>, hours);
    QFETCH(QList<int>, kind);
    QFETCH(double, total);
    QFETCH(bool, fullRate);
    makeSchema(EditionFull);
    // Kind 3 gets a total but no project row. For rows taking part SkipUeA alternates between null
    // and false, as both must mean that the project is not skipped.
    for (int i = 0; i < hours.size(); ++i) {
        const QString prj = QStringLiteral("P%1").arg(i + 1);
        if (kind[i] == 1)
            insert("Projekte", {"PROJ_NR", "SkipUeA"}, {prj, true});
        else if (kind[i] == 2)
            insert("Projekte", {"PROJ_NR", "Sonder"}, {prj, 1});
        else if (kind[i] == 0)
            insert("Projekte", {"PROJ_NR", "Sonder", "SkipUeA"}, {prj, 0, i % 2 ? QVariant(false) : QVariant()});
        insert("Gesamt", {"NR", "PROJ_NR", "MONAT", "ANZAHL", "KOSTEN", "Ctrl"},
               {"1", prj, "2024-03-01 00:00:00", hours[i], 0, 1});
    }
    // A total in the following month with cost 0, which has to stay 0 when March is balanced.
    insert("Gesamt", {"NR", "PROJ_NR", "MONAT", "ANZAHL", "KOSTEN", "Ctrl"}, {"1", "P1", "2024-04-01 00:00:00", 10, 0, 1});
    TStdSatzHistoryItem shi;
    shi.StdSatz = 50;
    shi.UeberstBez = paid;
    shi.UeberStdIncl = included;
    TUebStdAusgleich ausgleich(db());
    // Any day of the month will do: the 15th selects all of March. The rate record is handed over
    // directly, so no history needs to be stored.
    const auto rows = ausgleich.MonatAusgleichen(QStringLiteral("1"), QDate(2024, 3, 15), 160, &shi);
    QCOMPARE(int(rows.size()), int(hours.size()));
    // Compared with a tolerance, since the spread rates need not add up to the exact sum.
    QVERIFY(qAbs(value("SELECT SUM(KOSTEN) FROM Gesamt WHERE GetMonth(MONAT) = '202403'").toDouble() - total) < 0.01);
    QCOMPARE(value("SELECT KOSTEN FROM Gesamt WHERE GetMonth(MONAT) = '202404'").toDouble(), 0.0);
    for (int i = 0; i < hours.size(); ++i) {
        const double cost = value("SELECT KOSTEN FROM Gesamt WHERE PROJ_NR = :p AND GetMonth(MONAT) = '202403'",
                                  {{":p", QStringLiteral("P%1").arg(i + 1)}})
                                .toDouble();
        if (fullRate || kind[i] != 0)
            QCOMPARE(cost, hours[i] * 50);
        else
            QVERIFY(cost < hours[i] * 50);
    }
    // Checks neighbouring rows that both take part: the one with more hours must have the lower
    // rate. The index assumes that the returned rows follow the order of the projects.
    for (int i = 1; i < hours.size(); ++i)
        if (!fullRate && kind[i] == 0 && kind[i - 1] == 0 && hours[i - 1] > hours[i])
            QVERIFY(rows[size_t(i - 1)].indsatz < rows[size_t(i)].indsatz);
}

void TestRechnen::overtimeBalancingOfMonths_data()
{
    QTest::addColumn<bool>("alleMon");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QList<double>>("costs");  // December 2023 ... April 2024
    // Both ends belong to the range; December and April keep their cost of 0.
    QTest::newRow("a range, the last month included") << false << "202401" << "202403"
                                                      << QList<double>{0, 8000, 7500, 8500, 0};
    // An empty end means the start month alone.
    QTest::newRow("one month") << false << "202402" << "" << QList<double>{0, 0, 7500, 0, 0};
    // With the flag for all months the empty limits do not matter, and December and April are
    // balanced too.
    QTest::newRow("every month of the totals") << true << "" << ""
                                               << QList<double>{8000, 8000, 7500, 8500, 7000};
}

// Rate 50, unpaid overtime, 180 hours in every month on two projects: each month of the range
// costs its own target hours (160, 150, 170, ...); months outside keep their figures.
void TestRechnen::overtimeBalancingOfMonths()
{
    QFETCH(bool, alleMon);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QList<double>, costs);
    makeSchema(EditionFull);
    insert("Kostenstellen", {"NR", "Kuerzel", "Personal"}, {"1", "MU", true});
    insert("Kostenstellen", {"NR", "Kuerzel", "Personal"}, {"2", "XY", true});
    // The start date is a typed null, so the rate has no lower limit and holds for all five
    // months.
    insert("StdSatzHistory", {"NR", "AbDatum", "KOST_EIN", "UeberstBez", "UeberStdIncl"},
           {"1", QVariant(QMetaType(QMetaType::QDateTime)), 50.0, false, 0.0});
    insert("StdSatzHistory", {"NR", "AbDatum", "KOST_EIN", "UeberstBez", "UeberStdIncl"},
           {"2", QVariant(QMetaType(QMetaType::QDateTime)), 50.0, false, 0.0});
    insert("Projekte", {"PROJ_NR", "Sonder"}, {"P1", 0});
    insert("Projekte", {"PROJ_NR", "Sonder"}, {"P2", 0});
    const QStringList months{"202312", "202401", "202402", "202403", "202404"};
    // Different targets show that a month is balanced with its own value: 150 * 50 = 7500 for
    // February and 170 * 50 = 8500 for March.
    const QList<double> target{160, 160, 150, 170, 140};
    for (int i = 0; i < months.size(); ++i) {
        const QString day = months[i].left(4) + QLatin1Char('-') + months[i].mid(4) + QStringLiteral("-01 00:00:00");
        // Both employees get the same data, so a run that ignored the short name MU would show in
        // the costs of the second.
        for (const char* nr : {"1", "2"}) {
            insert("Soll_Ist", {"NR", "Monat", "SollStunden"}, {nr, months[i], target[i]});
            // 120 + 60 hours exceed the target in all five months. Cost 0 serves as the mark for a
            // month that was not balanced.
            insert("Gesamt", {"NR", "PROJ_NR", "MONAT", "ANZAHL", "KOSTEN", "Ctrl"}, {nr, "P1", day, 120, 0, 1});
            insert("Gesamt", {"NR", "PROJ_NR", "MONAT", "ANZAHL", "KOSTEN", "Ctrl"}, {nr, "P2", day, 60, 0, 1});
        }
    }
    TUebStdAusgleich ausgleich(db());
    ausgleich.AusgleichRechnen(false, alleMon, false, from, to, QStringLiteral("MU"), false);
    for (int i = 0; i < months.size(); ++i) {
        const double cost = value("SELECT SUM(KOSTEN) FROM Gesamt WHERE NR = '1' AND GetMonth(MONAT) = :m",
                                  {{":m", months[i]}}).toDouble();
        QVERIFY2(qAbs(cost - costs[i]) < 0.01, qPrintable(QStringLiteral("%1: %2").arg(months[i]).arg(cost)));
    }
    // only the employee asked for
    QCOMPARE(value("SELECT SUM(KOSTEN) FROM Gesamt WHERE NR = '2'").toDouble(), 0.0);
}

VARODAN_TEST_GUILESS_MAIN(TestRechnen)
#include "tst_Rechnen.moc"
