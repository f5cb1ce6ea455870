/*
 * Runs the domain's rename, delete and cost functions against a real test database and checks the
 * rows they leave behind. A database test gets empty tables of one edition from makeSchema, seeds
 * them with insert, calls the domain function and checks the result with count. Message texts go
 * to a recorder shared by the tests, so a test can also show that the domain stayed silent. The
 * executable has two roles: main normally runs the test object, but with --child-rename it becomes
 * a worker that renames one group again and again. The last test starts copies of the executable
 * in that role to get real concurrency between processes.
 */
#include "AllParams.h"
#include "ConnectionFactory.h"
#include "DBPostWork.h"
#include "DBUtil.h"
#include "DatabaseError.h"
#include "DriverError.h"
#include "EngineErrorNotice.h"
#include "EDBUtils.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "ProgramInfo.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>
#include <memory>
#include <vector>

// Renames and deletes over the tables of both editions: the mobile set (no Gesamt, Gruppen,
// ProjFav, Rechte, StdSatzHistory, ...) and the full one.
namespace {

// Tells renameReachesEveryTable which domain function a data row calls; rows carry it as int,
// matching the declared column type. RenPrjNr and RenPrjNrSub call the same function and differ
// only in its third argument.
enum Rename { RenPrjNr, RenPrjNrSub, RenKstNr, RenKuerzel, RenGruppe, RenTeilleist, RenStdTlGruppe };

// Edition flags that makeSchema uses for the full table set; the mobile set is built with
// EditionPellix.
constexpr unsigned char kFull = 1;
constexpr int kProcesses = 4;
// Parent and child must agree on this number: the child stops at the key G<index>_25, and the
// parent looks for exactly that key afterwards.
constexpr int kRenamesEach = 25;

// A child process: renames its own group step by step while the others do the same; prints
// how many renames failed.
int RunRenameChild(const QStringList& args)
{
    // A child shares only the environment and the command line with its parent, so the settings
    // directory and database name must both be set here before the first rename needs the
    // database.
    SetSettingsDir(qEnvironmentVariable("VARODAN_CONFIG_DIR"));
    SetCurrentDatabaseName(args.value(4));
    // Argument 1 is the switch, 2 an unused filler, 3 the child's index and 4 the database name;
    // renamesOfSeveralProcesses passes them in this order.
    const int index = args.value(3).toInt();
    int failed = 0;
    // Answers each message at once, so no child waits for a user. Printing stops once a failed
    // rename has been counted, which keeps the output the parent collects short.
    SetMsgDlgPresenter([&failed](const TMsgDlgRequest& r) {
        if (failed == 0)
            std::fprintf(stderr, "%s\n", qPrintable(r.text));
        return int(mrOk);
    });
    for (int k = 0; k < kRenamesEach; ++k) {
        // Each step starts from the key the previous one produced: child 2 goes from G2_0 to G2_1
        // and ends with G2_24 to G2_25. A step that leaves its rows behind breaks the chain, so
        // the final key is missing when the parent looks for it.
        const TRenameOutcome r =
            GruppeUmbenennen(QStringLiteral("G%1_%2").arg(index).arg(k), QStringLiteral("G%1_%2").arg(index).arg(k + 1));
        if (r.renamed)
            continue;
        if (failed == 0 && r.failure)
            std::fprintf(stderr, "%s\n", qPrintable(r.failure->text));
        ++failed;
    }
    // Connections are closed while the application object in main still exists, because Qt's SQL
    // drivers depend on it.
    CloseThreadConnections();
    // The parent judges by the exit code and reads this output only when the code is not 0.
    std::printf("failed=%d\n", failed);
    return failed == 0 ? 0 : 1;
}

}  // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot from the _data
// slot of the same name. All of them share one database, so no test may count on rows left by an
// earlier one.
class TestDBPostWork final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void renameReachesEveryTable_data();
    void renameReachesEveryTable();
    void equalKeysDoNothing();
    void failingStatementRollsAllBack();
    void teilleistungBothForms_data();
    void teilleistungBothForms();
    void kostenNeuBerechnen_data();
    void kostenNeuBerechnen();
    void kostenWithoutRateTable();
    void deleteSteps();
    void deleteJoinsCallersTransaction();
    void renamesOfSeveralProcesses();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    void makeSchema(unsigned char flags);
    int count(const QString& table, const QString& where, const SqlBinds& binds = {}) const;
    void insert(const QString& table, const QStringList& columns, const QVariantList& values) const;

    TestDatabase m_tdb;
    // Flags of the edition whose tables makeSchema last finished building; a call with the same
    // value only empties the tables.
    unsigned char m_flags = 0;
    // Filled by the recorder installed in initTestCase. init empties it before each test and each
    // data row, so an isEmpty check speaks for the current run only.
    QStringList m_messages;
    // The presenter that was active before the tests, put back by cleanupTestCase.
    TMsgDlgPresenter m_oldPresenter;
};

void TestDBPostWork::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    m_oldPresenter = SetMsgDlgPresenter(RecordMessages(m_messages));
}

// Puts back the process-wide state the tests changed. The presenter goes first because the
// recorder writes into m_messages, which dies with this object.
void TestDBPostWork::cleanupTestCase()
{
    SetMsgDlgPresenter(m_oldPresenter);
    SetAllParams(nullptr);
    SetProgramVariantFlags(EditionPellix);
}

void TestDBPostWork::init() { m_messages.clear(); }

// The tables of an edition, parameter value tables included; rebuilt only when the edition
// changes, emptied otherwise.
void TestDBPostWork::makeSchema(unsigned char flags)
{
    const SqlDialect& d = m_tdb.dialect();
    if (m_flags == flags) {
        for (const QString& table : d.tableNames(db()))
            ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(d.quoteIdentifier(table)));
        return;
    }
    // Tables of the previous edition must go: renameReachesEveryTable uses TableExists to learn
    // what an edition contains, and leftovers would be seeded and checked as if they belonged to
    // the new one.
    for (const QString& table : d.tableNames(db()))
        DropTable(db(), table);
    // The flags are set first so that the parameter object and the generator created below work
    // for the new edition.
    SetProgramVariantFlags(flags);
    InitProductNames();
    SetAllParams(std::make_unique<TAllParams>(true));
    TGenerateDB generator(m_tdb.name());
    // Must come before CreateTables, otherwise the generator would not know the parameter value
    // tables.
    AllParams()->ConnectSchemaCreator(generator);
    generator.CreateTables(false);
    // Set last, so if a step above throws, another call with these flags rebuilds instead of
    // emptying a half-built schema.
    m_flags = flags;
}

// Table and condition go into the statement as plain text; keys are either bound or written with
// doubled apostrophes. The -1 for a missing result row differs from any real count, so a
// comparison with an expected count fails.
int TestDBPostWork::count(const QString& table, const QString& where, const SqlBinds& binds) const
{
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), binds);
    return q.next() ? q.value(0).toInt() : -1;
}

// Binds one numbered mark per column: NR and Monat give "(NR,Monat) VALUES (:v0,:v1)". The values
// must be at least as many as the columns, and columns not named keep their defaults.
void TestDBPostWork::insert(const QString& table, const QStringList& columns, const QVariantList& values) const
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

// Several old keys contain an apostrophe, as in P'1, O'1 and G', so a rename that pasted the key
// unescaped into its SQL would fail here.
void TestDBPostWork::renameReachesEveryTable_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("rename");
    QTest::addColumn<QString>("alt");
    QTest::addColumn<QString>("neu");
    QTest::addColumn<QStringList>("renamed");    // "Table.Column" rewritten where the table exists
    QTest::addColumn<QStringList>("untouched");  // seeded with the old key and left

    const QStringList prj = {"Teilleistungen.PROJ_NR", "Zeiten.PROJ_NR", "ProjektParam.PROJ_NR", "ProjFav.PROJ_NR"};
    const QStringList kst = {"Kostenstellen.NR", "Zeiten.NR", "Soll_Ist.NR", "Pausen.NR", "WochenStd.NR",
                             "StdSatzHistory.NR"};
    const QStringList krz = {"Kostenstellen.Kuerzel", "Rechte.Kuerzel", "Favoriten.KUERZEL", "ProjFav.KUERZEL"};
    const QStringList grp = {"Gruppen.GRUPPE", "Gesamt.GRUPPE", "Zeiten.GRUPPE", "Pausen.GRUPPE",
                             "Kostenstellen.GRUPPE", "ResPlan.GRUPPE", "RgDetails.GRUPPE"};
    // Eight rows for each of the two editions, 16 in all. The flags are converted to int because
    // QFETCH needs the exact type of the declared column.
    for (const auto& [edition, flags] : {std::pair{"mobile", int(EditionPellix)}, std::pair{"full", int(kFull)}}) {
        const QString e = QString::fromLatin1(edition);
        QTest::newRow(qPrintable(e + " project"))
            << flags << int(RenPrjNr) << "P'1" << "P'2" << prj << QStringList{"Projekte.VORG"};
        QTest::newRow(qPrintable(e + " sub-project"))
            << flags << int(RenPrjNrSub) << "P1" << "P2" << (prj + QStringList{"Projekte.VORG"}) << QStringList{};
        // Teilleistungen rows with an empty project are the project-independent ones, so giving
        // the empty project a number must not attach them to P9.
        QTest::newRow(qPrintable(e + " empty project"))
            << flags << int(RenPrjNr) << "" << "P9" << QStringList{"Zeiten.PROJ_NR", "ProjektParam.PROJ_NR", "ProjFav.PROJ_NR"}
            << QStringList{"Teilleistungen.PROJ_NR"};
        QTest::newRow(qPrintable(e + " employee number")) << flags << int(RenKstNr) << "O'1" << "N1" << kst << QStringList{};
        QTest::newRow(qPrintable(e + " empty employee number")) << flags << int(RenKstNr) << "" << "N1" << kst << QStringList{};
        QTest::newRow(qPrintable(e + " short name")) << flags << int(RenKuerzel) << "ab" << "cd" << krz << QStringList{};
        QTest::newRow(qPrintable(e + " group")) << flags << int(RenGruppe) << "G'" << "H" << grp << QStringList{};
        QTest::newRow(qPrintable(e + " standard group"))
            << flags << int(RenStdTlGruppe) << "S1" << "S2" << QStringList{"StdTl.Gruppe"} << QStringList{};
    }
}

// Every dependent table that exists gets the new key, rows with an empty key include the NULLs,
// rows of other keys stay; tables of the other edition are skipped without an error.
void TestDBPostWork::renameReachesEveryTable()
{
    QFETCH(int, flags);
    QFETCH(int, rename);
    QFETCH(QString, alt);
    QFETCH(QString, neu);
    QFETCH(QStringList, renamed);
    QFETCH(QStringList, untouched);
    makeSchema(static_cast<unsigned char>(flags));

    QStringList present;
    for (const QString& tc : renamed + untouched) {
        // Splits "Zeiten.PROJ_NR" into the table Zeiten and the column PROJ_NR.
        const QString table = tc.section(QLatin1Char('.'), 0, 0);
        if (!TableExists(db(), table))
            continue;
        present << tc;
        const QString column = tc.section(QLatin1Char('.'), 1, 1);
        // an empty key is stored as NULL by the table component
        insert(table, {column}, {alt.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(alt)});
        // The control row: an update without a proper condition would change this one too.
        insert(table, {column}, {QStringLiteral("other")});
    }
    // Without this check a misspelt table name would be skipped like a table the edition lacks,
    // and nothing would be tested for it.
    if (flags == kFull)  // the full edition has every table named
        QCOMPARE(present.size(), renamed.size() + untouched.size());

    TRenameOutcome r;
    switch (rename) {
    case RenPrjNr: r = PrjNrUmbenennen(alt, neu, false, false); break;
    case RenPrjNrSub: r = PrjNrUmbenennen(alt, neu, true, false); break;
    case RenKstNr: r = KstNrUmbenennen(alt, neu); break;
    case RenKuerzel: r = MaKuerzelUmbenennen(alt, neu); break;
    case RenGruppe: r = GruppeUmbenennen(alt, neu); break;
    case RenStdTlGruppe: r = StdTlGruppeUmbenennen(alt, neu); break;
    default: QFAIL("unknown rename");
    }
    QVERIFY2(r.renamed, r.failure ? qPrintable(r.failure->text) : "not renamed");
    QVERIFY(!r.failure);
    QVERIFY(m_messages.isEmpty());

    const int seeded = 1;
    for (const QString& tc : present) {
        const QString table = tc.section(QLatin1Char('.'), 0, 0);
        const QString column = tc.section(QLatin1Char('.'), 1, 1);
        const bool isRenamed = renamed.contains(tc);
        // A renamed column must hold the new key once and an untouched one not at all. Both sides
        // are scaled by 100, so a failure report shows multiples of 100 instead of row counts.
        QCOMPARE(count(table, column + QStringLiteral(" = :v"), {{":v", neu}}) * 100 + 0,
                 (isRenamed ? seeded : 0) * 100);
        QCOMPARE(count(table, column + QStringLiteral(" = :v"), {{":v", QStringLiteral("other")}}), 1);
        // The NULL test is needed for the empty key: its row was seeded as NULL, which a
        // comparison with '' does not match.
        if (!isRenamed)
            QCOMPARE(count(table, QStringLiteral("%1 = :v OR %1 IS NULL").arg(column), {{":v", alt}}), seeded);
    }
}

void TestDBPostWork::equalKeysDoNothing()
{
    for (const TRenameOutcome& r : {PrjNrUmbenennen(QStringLiteral("A"), QStringLiteral("A"), true, true),
                                    KstNrUmbenennen(QStringLiteral("A"), QStringLiteral("A")),
                                    TeilleistungUmbenennen(QString(), QStringLiteral("A"), QStringLiteral("A"))}) {
        // Equal keys give a third outcome, neither renamed nor failed, so a caller must look at
        // failure before reporting an error.
        QVERIFY(!r.renamed);
        QVERIFY(!r.failure);
    }
    // Unlike the three functions above, this one answers renamed for equal keys.
    QVERIFY(StdTlGruppeUmbenennen(QStringLiteral("A"), QStringLiteral("A")).renamed);
    // a change of case is a rename
    makeSchema(EditionPellix);
    insert(QStringLiteral("Zeiten"), {"GRUPPE"}, {"a"});
    QVERIFY(GruppeUmbenennen(QStringLiteral("a"), QStringLiteral("A")).renamed);
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("GRUPPE = 'A'")), 1);
    QVERIFY(m_messages.isEmpty());
}

// Soll_Ist refuses the new number (its month row exists) after Kostenstellen and Zeiten were
// rewritten: nothing of the rename stays, and the rename answers the engine's refusal for its
// caller to say in German (the engine's words only for the details or the log).
void TestDBPostWork::failingStatementRollsAllBack()
{
    makeSchema(kFull);
    insert(QStringLiteral("Kostenstellen"), {"NR"}, {"1"});
    insert(QStringLiteral("Zeiten"), {"NR"}, {"1"});
    // Renaming 1 to 2 would produce a second row (2, 202401), which the engine refuses as a
    // duplicate. The later rename to 3 meets no such row and goes through.
    insert(QStringLiteral("Soll_Ist"), {"NR", "Monat"}, {"1", "202401"});
    insert(QStringLiteral("Soll_Ist"), {"NR", "Monat"}, {"2", "202401"});
    const QString sentence = QStringLiteral("Das Umbenennen der Personalnummer ist fehlgeschlagen; es wurde nichts geändert.");
    const TRenameOutcome r = KstNrUmbenennen(QStringLiteral("1"), QStringLiteral("2"));
    QVERIFY(!r.renamed);
    QVERIFY(r.failure);
    QVERIFY(m_messages.isEmpty());  // the domain answers; the caller says it
    QCOMPARE(r.failure->action, sentence);
    QVERIFY2(r.failure->text.startsWith(QStringLiteral("Fehler beim Umbenennen der Personalnummer: ")),
             qPrintable(r.failure->text));
    // said through the program's presenter: Pellix's box with the details, Tolvane's notice
    // (the engine's text to the log), or without one to the log only
    QStringList shown;  // action, kind and the engine's text handed to the presenter
    SetEngineErrorPresenter([&shown](const DriverError& e, const QString& action) {
        shown << action << QString::number(int(e.kind())) << e.driverText();
    });
    // Both presenters below write into local lists, so they must be gone when this function ends,
    // even if a failed check returns early.
    const auto restore = qScopeGuard([] { SetEngineErrorPresenter(nullptr); });
    QVERIFY(ShowEngineFailure(*r.failure));
    // Three entries are what one call adds, so the presenter ran exactly once.
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(0), sentence);
    QCOMPARE(shown.at(1), QString::number(int(DbErrorKind::UniqueViolation)));
    QVERIFY2(shown.at(2).contains(QLatin1String("soll_ist"), Qt::CaseInsensitive), qPrintable(shown.at(2)));
    QStringList said;
    // With the logging presenter the user's text is the action sentence plus a general hint; the
    // engine's own words must not appear in it.
    SetEngineErrorPresenter(LoggingEngineErrorPresenter([&said](const QString& text) { said << text; }));
    QVERIFY(ShowEngineFailure(*r.failure));
    QCOMPARE(said, QStringList{sentence + QStringLiteral("\nDie Datenbank hat einen Fehler gemeldet; "
                                                         "die Einzelheiten stehen im Protokoll.")});
    SetEngineErrorPresenter(nullptr);
    // Without a presenter the call still reports success, and the check after it shows that no
    // message box was used as a substitute.
    QVERIFY(ShowEngineFailure(*r.failure));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '1'")), 1);
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("NR = '1'")), 1);
    // the connection is usable afterwards
    QVERIFY(KstNrUmbenennen(QStringLiteral("1"), QStringLiteral("3")).renamed);
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = '3'")), 1);
}

void TestDBPostWork::teilleistungBothForms_data()
{
    QTest::addColumn<QString>("prjNr");
    QTest::addColumn<int>("standardRenamed");  // project-independent rows with the new key
    QTest::addColumn<int>("zeitenRenamed");
    // The empty project matches both stored forms, '' and NULL, hence two rows in each table. P1
    // matches a single Zeiten row and no project-independent one.
    QTest::newRow("standard partial service") << "" << 2 << 2;
    QTest::newRow("project's own") << "P1" << 0 << 1;
}

void TestDBPostWork::teilleistungBothForms()
{
    QFETCH(QString, prjNr);
    QFETCH(int, standardRenamed);
    QFETCH(int, zeitenRenamed);
    makeSchema(EditionPellix);
    // A typed null is bound as SQL NULL, which makes the row differ from the one seeded with an
    // empty string.
    const QVariant null{QMetaType(QMetaType::QString)};
    insert(QStringLiteral("Teilleistungen"), {"PROJ_NR", "KUERZEL"}, {"", "TL"});
    insert(QStringLiteral("Teilleistungen"), {"PROJ_NR", "KUERZEL"}, {null, "TL"});
    insert(QStringLiteral("Teilleistungen"), {"PROJ_NR", "KUERZEL"}, {"P1", "TL"});
    insert(QStringLiteral("Zeiten"), {"PROJ_NR", "TEILLEIST"}, {"", "TL"});
    insert(QStringLiteral("Zeiten"), {"PROJ_NR", "TEILLEIST"}, {null, "TL"});
    insert(QStringLiteral("Zeiten"), {"PROJ_NR", "TEILLEIST"}, {"P1", "TL"});
    insert(QStringLiteral("Zeiten"), {"PROJ_NR", "TEILLEIST"}, {"P2", "TL"});
    QVERIFY(TeilleistungUmbenennen(prjNr, QStringLiteral("TL"), QStringLiteral("T'2")).renamed);
    QCOMPARE(count(QStringLiteral("Teilleistungen"), QStringLiteral("KUERZEL = 'T''2' AND (PROJ_NR = '' OR PROJ_NR IS NULL)")),
             standardRenamed);
    // The P1 row of Teilleistungen keeps TL in both cases; even when P1 is passed, the function
    // rewrites only the time entries.
    QCOMPARE(count(QStringLiteral("Teilleistungen"), QStringLiteral("KUERZEL = 'T''2' AND PROJ_NR = 'P1'")), 0);
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("TEILLEIST = 'T''2'")), zeitenRenamed);
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("TEILLEIST = 'TL' AND PROJ_NR = 'P2'")), 1);
}

void TestDBPostWork::kostenNeuBerechnen_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QDate>("ab");
    QTest::addColumn<QVariantList>("kosten");  // of the entries in ID order; -1 unchanged
    // A: undated 10, from 2024-01-01 20, from 2024-06-01 30. B: no rate.
    QTest::newRow("all") << "" << QDate() << QVariantList{10.0, 40.0, 90.0, QVariant(), 20.0};
    QTest::newRow("one employee") << "A" << QDate() << QVariantList{10.0, 40.0, 90.0, -1.0, 20.0};
    // The start day is included: the entry of 2024-06-01 becomes 90 and B's later one NULL, while
    // the three earlier entries keep their -1.
    QTest::newRow("from a day") << "" << QDate(2024, 6, 1) << QVariantList{-1.0, -1.0, 90.0, QVariant(), -1.0};
}

void TestDBPostWork::kostenNeuBerechnen()
{
    QFETCH(QString, nr);
    QFETCH(QDate, ab);
    QFETCH(QVariantList, kosten);
    makeSchema(kFull);
    const QStringList rateCols = {"NR", "AbDatum", "KOST_EIN"};
    insert(QStringLiteral("StdSatzHistory"), rateCols, {"A", QVariant(QMetaType(QMetaType::QDateTime)), 10.0});
    // The June rate is stored before the January one, so the calculation cannot rely on the order
    // of the rows.
    insert(QStringLiteral("StdSatzHistory"), rateCols, {"A", QDateTime(QDate(2024, 6, 1), QTime()), 30.0});
    insert(QStringLiteral("StdSatzHistory"), rateCols, {"A", QDateTime(QDate(2024, 1, 1), QTime()), 20.0});
    const QStringList cols = {"NR", "DATUM", "ANZAHL", "KOSTEN"};
    // The -1 is a value no rate here can produce, so an entry that was not recalculated is easy to
    // tell.
    insert(QStringLiteral("Zeiten"), cols, {"A", QDateTime(QDate(2023, 12, 31), QTime()), 1.0, -1.0});
    // Late on the last day of the old rate: the time of day must not push the entry into the rate
    // that starts on June 1.
    insert(QStringLiteral("Zeiten"), cols, {"A", QDateTime(QDate(2024, 5, 31), QTime(17, 0)), 2.0, -1.0});
    insert(QStringLiteral("Zeiten"), cols, {"A", QDateTime(QDate(2024, 6, 1), QTime()), 3.0, -1.0});
    insert(QStringLiteral("Zeiten"), cols, {"B", QDateTime(QDate(2024, 7, 1), QTime()), 1.0, -1.0});
    insert(QStringLiteral("Zeiten"), cols, {"A", QDateTime(QDate(2020, 1, 1), QTime()), 2.0, -1.0});
    KostenNeuBerechnen(nr, ab);
    // Relies on IDs rising in the order of insertion, which pairs each result with its place in
    // the expected list.
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT KOSTEN FROM Zeiten ORDER BY ID"));
    for (const QVariant& expected : kosten) {
        QVERIFY(q.next());
        if (expected.isNull())
            QVERIFY(q.value(0).isNull());
        else
            QCOMPARE(q.value(0).toDouble(), expected.toDouble());
    }
}

// The mobile edition has no StdSatzHistory. The stored cost must then survive, whereas an employee
// missing from an existing rate table gets NULL.
void TestDBPostWork::kostenWithoutRateTable()
{
    makeSchema(EditionPellix);
    insert(QStringLiteral("Zeiten"), {"NR", "ANZAHL", "KOSTEN"}, {"A", 1.0, 5.0});
    KostenNeuBerechnen(QString(), QDate());
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("KOSTEN = 5")), 1);
}

void TestDBPostWork::deleteSteps()
{
    makeSchema(kFull);
    for (const char* table : {"Zeiten", "Pausen", "WochenStd", "Soll_Ist"}) {
        insert(QString::fromLatin1(table), {"NR"}, {"M'1"});
        insert(QString::fromLatin1(table), {"NR"}, {"M2"});
    }
    // With false, the last argument spares Zeiten and Pausen while WochenStd and Soll_Ist are
    // cleared; the second call with true removes the entries in those two as well.
    DeleteMaDaten(QStringLiteral("M'1"), QStringLiteral("ab"), false);
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("NR = 'M''1'")), 1);
    QCOMPARE(count(QStringLiteral("Pausen"), QStringLiteral("NR = 'M''1'")), 1);
    QCOMPARE(count(QStringLiteral("WochenStd"), QStringLiteral("NR = 'M''1'")), 0);
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = 'M''1'")), 0);
    DeleteMaDaten(QStringLiteral("M'1"), QString(), true);
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("NR = 'M''1'")), 0);
    QCOMPARE(count(QStringLiteral("Pausen"), QStringLiteral("NR = 'M''1'")), 0);
    // The one row left belongs to M2, so the deletion kept to its own key.
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("1 = 1")), 1);

    for (const char* table : {"ProjektParam", "Teilleistungen", "Zeiten"})
        insert(QString::fromLatin1(table), {"PROJ_NR"}, {"P1"});
    insert(QStringLiteral("StdTl"), {"Gruppe"}, {"G1"});
    DeletePrjParam(QStringLiteral("P1"));
    DeletePrjTeilleistungen(QStringLiteral("P1"));
    DeleteZeitenPausen(QStringLiteral("PROJ_NR"), QStringLiteral("P1"));
    DeleteStdTlGruppe(QStringLiteral("G1"));
    for (const char* table : {"ProjektParam", "Teilleistungen", "Zeiten"})
        QCOMPARE(count(QString::fromLatin1(table), QStringLiteral("PROJ_NR = 'P1'")), 0);
    QCOMPARE(count(QStringLiteral("StdTl"), QStringLiteral("1 = 1")), 0);

    // an empty key deletes nothing; a column of the caller's choosing is refused
    DeleteZeitenPausen(QStringLiteral("NR"), QString());
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("1 = 1")), 1);
    // A column name cannot be bound like a value, so text that is not an accepted column has to be
    // refused before it becomes part of a statement.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, DeleteZeitenPausen(QStringLiteral("1=1 OR NR"), QStringLiteral("x")));
}

// A project deletion runs its steps in one transaction: a failure after them keeps everything.
void TestDBPostWork::deleteJoinsCallersTransaction()
{
    makeSchema(EditionPellix);
    insert(QStringLiteral("Zeiten"), {"PROJ_NR"}, {"P1"});
    insert(QStringLiteral("Teilleistungen"), {"PROJ_NR"}, {"P1"});
    {
        Transaction outer(db());
        DeleteZeitenPausen(QStringLiteral("PROJ_NR"), QStringLiteral("P1"));
        DeletePrjTeilleistungen(QStringLiteral("P1"));
        // The same connection sees its own uncommitted deletions. This proves the steps did run,
        // so the rows found after the block were brought back by the rollback.
        QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("1 = 1")), 0);
    }  // no commit
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("PROJ_NR = 'P1'")), 1);
    QCOMPARE(count(QStringLiteral("Teilleistungen"), QStringLiteral("PROJ_NR = 'P1'")), 1);
}

// Four processes rename at once; each rename waits its turn and none is lost or half done.
void TestDBPostWork::renamesOfSeveralProcesses()
{
    makeSchema(EditionPellix);
    // Seeds G0_0 to G3_0 in three tables before any child starts, as each child expects its first
    // key to exist.
    for (int p = 0; p < kProcesses; ++p)
        for (const char* table : {"Zeiten", "Pausen", "Kostenstellen"})
            insert(QString::fromLatin1(table), {"GRUPPE"}, {QStringLiteral("G%1_0").arg(p)});
    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < kProcesses; ++p) {
        // QProcess can be neither copied nor moved, so the vector holds pointers.
        auto child = std::make_unique<QProcess>();
        child->setProgram(QCoreApplication::applicationFilePath());
        child->setArguments({QStringLiteral("--child-rename"), QStringLiteral("x"), QString::number(p), m_tdb.name()});
        // Returns without waiting for the child's work; all children are started before the first
        // wait, otherwise they would run one after another and never compete.
        child->start();
        children.push_back(std::move(child));
    }
    QStringList failures;
    for (auto& child : children) {
        // The limit is two minutes per child, counted from its turn in this loop. A child that
        // exceeds it is killed and waited for, so it does not keep working on the tables.
        if (!child->waitForFinished(120000)) {
            child->kill();
            child->waitForFinished(5000);
            failures << QStringLiteral("a child did not finish in time");
        } else if (child->exitCode() != 0) {
            failures << QString::fromLocal8Bit(child->readAllStandardOutput() + child->readAllStandardError());
        }
    }
    // Checked only after the loop, because a failed check leaves the function and would otherwise
    // skip the remaining children.
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    for (int p = 0; p < kProcesses; ++p)
        for (const char* table : {"Zeiten", "Pausen", "Kostenstellen"})
            QCOMPARE(count(QString::fromLatin1(table), QStringLiteral("GRUPPE = :g"),
                           {{":g", QStringLiteral("G%1_%2").arg(p).arg(kRenamesEach)}}),
                     1);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Decided before qExec, which does not know this switch, and before a test object exists, so a
    // child works on the parent's database and creates none of its own.
    if (args.value(1) == QLatin1String("--child-rename"))
        return RunRenameChild(args);
    TestDBPostWork test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_DBPostWork.moc"
