// "/UPGRADEDB": the full edition's tables added to a database of the smaller edition in one
// go. An error or a kill part-way leaves the database as it was, a database an older program
// left half done is completed, and a database made for the mobile program is refused
// untouched; one that lost tables after its upgrade gets them back, as does a full database that
// lost a column or a base table. The killed run is a child process of this program.
#include "AllParams.h"
#include "CheckDB.h"
#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "LogFile.h"
#include "OldSchemaFixture.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SetupRun.h"
#include "SetupView.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableDef.h"
#include "TableRebuild.h"
#include "Transaction.h"
#include "TestDatabase.h"
#include "VarodanError.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <optional>

namespace {

constexpr int kChildTimeoutMs = 120000;
constexpr int kNotKilled = 3;

void useEdition(unsigned char edition)
{
    SetProgramVariantFlags(edition);
    InitProductNames();
    SetAllParams(std::make_unique<TAllParams>((edition & (4 | 8)) != 0));
}

void generate(const QString& database, unsigned char edition, bool withObjects = false)
{
    useEdition(edition);
    SetCurrentDatabaseName(database);
    TGenerateDB generator(database);
    AllParams()->ConnectSchemaCreator(generator);
    generator.CreateTables(false);
    if (withObjects) {  // as /GENERATEDB makes it
        generator.CreateViews();
        generator.CreateFunctions();
        generator.CreateTriggers();
    }
}

// The run's view that ends /UPGRADEDB at the status text of its table step failAfter (kill:
// SIGKILL, else an error); failAfter 0 lets the run go on.
class FailingUpgradeView final : public TSetupView {
public:
    FailingUpgradeView(int failAfter, bool kill) : m_failAfter(failAfter), m_kill(kill) {}
    void SetCaption(const QString& caption) override { m_upgrading = caption == QLatin1String("Upgrade Datenbank"); }
    void SetMessage2(const QString&) override
    {
        if (!m_upgrading || m_failAfter <= 0 || ++m_tables < m_failAfter)
            return;
        if (m_kill)
            std::raise(SIGKILL);
        throw VarodanError(QStringLiteral("Eingespielter Fehler"));
    }

private:
    int m_failAfter = 0;
    bool m_kill = false;
    bool m_upgrading = false;
    int m_tables = 0;
};

// The run of the tool (of the full edition unless told); failAfter > 0 ends it in the table
// step of that number (kill: SIGKILL, else an error). The log goes into logFolder, else into a
// temporary folder of the run (a killed run leaves its folder: its parent gives it one of its own).
int runTool(const QString& database, const QStringList& mode, int failAfter = 0, bool kill = false,
            QString* logged = nullptr, unsigned char edition = EditionFull, const QString& logFolder = {})
{
    useEdition(edition);
    std::optional<QTemporaryDir> dir;
    if (logFolder.isEmpty())
        dir.emplace();
    TLogfile log(QDir(dir ? dir->path() : logFolder).filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(ParseSetupCommandLine(QStringList{QStringLiteral("/DB=") + database} + mode), TSetupSettings(), log);
    FailingUpgradeView view(failAfter, kill);
    run.SetView(&view);
    const int code = run.Run();
    if (logged)
        *logged = log.Lines().join(QLatin1Char('\n'));
    return code;
}

// --child-upgradedb <database> <table step> <log folder>
int RunKillChild(const QStringList& args)
{
    SetSettingsDir(qEnvironmentVariable("VARODAN_CONFIG_DIR"));
    runTool(args.value(2), {QStringLiteral("/UPGRADEDB")}, args.value(3).toInt(), true, nullptr, EditionFull, args.value(4));
    std::fprintf(stderr, "not killed\n");
    return kNotKilled;
}

QStringList tables(const QSqlDatabase& db)
{
    QStringList names;
    for (const QString& name : SqlDialect::of(db).tableNames(db))
        names << name.toLower();
    names.sort();
    return names;
}

QString storedVersion(const QSqlDatabase& db)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Version FROM IniData"));
    return q.next() ? q.value(0).toString() : QString();
}

}  // namespace

class TestUpgradeDB final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void interruptedThenCompleted();
    void mobileDatabaseRefused();
    void markerWithoutTables_data();
    void markerWithoutTables();
    void lostPartsRepaired_data();
    void lostPartsRepaired();
    void otherTypeNamedNotAltered();
    void undamagedNotExtended_data();
    void undamagedNotExtended();

private:
    // m_generated: a database /GENERATEDB made for the full edition, at the program's version.
    void makeFullDatabase();

    void killAfter(const QString& database, int step);

    std::unique_ptr<TestDatabase> m_full;  // upgraded once, tables dropped by each row
    std::unique_ptr<TestDatabase> m_generated;  // made for the full edition, damaged and repaired by each row
    bool m_generatedWhole = true;               // false from the damage until the repair was checked
};

void TestUpgradeDB::killAfter(const QString& database, int step)
{
    const QTemporaryDir logFolder;  // the killed child cannot remove a folder of its own
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--child-upgradedb"), database, QString::number(step), logFolder.path()});
    child.start();
    if (!child.waitForFinished(kChildTimeoutMs)) {
        child.kill();
        child.waitForFinished(5000);
        QFAIL("the upgrade process did not end in time");
    }
    QVERIFY2(child.exitStatus() == QProcess::CrashExit,
             qPrintable(QString::fromLocal8Bit(child.readAllStandardError()).right(2000)));
}

// One database of the smaller edition for every interruption, then the run that completes it.
void TestUpgradeDB::interruptedThenCompleted()
{
    TestDatabase small;
    VARODAN_CREATE_TEST_DB(small);
    generate(small.name(), EditionQuendor);
    const QStringList before = tables(small.db());

    for (int step : {4, 11, 29}) {
        QString log;
        QCOMPARE(runTool(small.name(), {QStringLiteral("/UPGRADEDB")}, step, false, &log), 1);
        QVERIFY2(log.contains(QStringLiteral("Eingespielter Fehler")), qPrintable(log));
        QVERIFY2(tables(small.db()) == before, qPrintable(QStringLiteral("error in table %1").arg(step)));
        CloseThreadConnections();  // the child needs the database to itself
        killAfter(small.name(), step);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(tables(small.db()) == before, qPrintable(QStringLiteral("killed in table %1").arg(step)));
    }

    // What an older program left when it stopped after Gesamt, each table committed alone.
    const QSqlDatabase db = small.db();
    const std::vector<const TableDef*> full = TablesOfSet(SetFull);
    for (size_t i = 0; i < 9; ++i)
        for (const QString& statement : small.dialect().createTableStatements(*full.at(i), false))
            ExecSql(db, statement);
    // The check takes it for no complete database: its version stays.
    const QString version = storedVersion(db);
    QString log;
    QCOMPARE(runTool(small.name(), {QStringLiteral("/CHECK")}, 0, false, &log), 1);
    QVERIFY2(log.contains(QStringLiteral("fehlen")), qPrintable(log));
    QCOMPARE(storedVersion(small.db()), version);

    QCOMPARE(runTool(small.name(), {QStringLiteral("/UPGRADEDB")}, 0, false, &log), 0);
    const QStringList after = tables(small.db());
    QStringList expected;
    for (const TableDef* def : EditionTables(EditionFull))
        expected << QString::fromLatin1(def->name).toLower();
    expected << QStringLiteral("rgparam") << QStringLiteral("angparam") << QStringLiteral("aufwparam")
             << QStringLiteral("teilrgparam");
    for (const QString& name : std::as_const(expected))
        QVERIFY2(after.contains(name), qPrintable(name));
    QCOMPARE(runTool(small.name(), {QStringLiteral("/UPGRADEDB")}, 0, false, &log), 0);
    QVERIFY2(log.contains(QStringLiteral("schon alle Tabellen")), qPrintable(log));
    QCOMPARE(tables(small.db()), after);

    QCOMPARE(runTool(small.name(), {QStringLiteral("/CHECK")}, 0, false, &log), 0);
    QCOMPARE(storedVersion(small.db()), TCheckDB::TargetVersion());
}

// Made by /GENERATEDB for the mobile program: refused before anything is written.
void TestUpgradeDB::mobileDatabaseRefused()
{
    TestDatabase mobile;
    VARODAN_CREATE_TEST_DB(mobile);
    generate(mobile.name(), EditionPellix);
    const QStringList before = tables(mobile.db());
    QString log;
    QCOMPARE(runTool(mobile.name(), {QStringLiteral("/UPGRADEDB")}, 0, false, &log), 1);
    QVERIFY2(log.contains(QStringLiteral("keine der kleineren Ausgabe (ihr fehlt die Tabelle Adress)")), qPrintable(log));
    QCOMPARE(tables(mobile.db()), before);
}

// A database that was upgraded (the marker is in SchemaTables) and lost tables since: the check
// names them and /UPGRADEDB, which it points to, makes them again; then the check passes. With
// the stored version current only the table check runs; with an older one every step does.
void TestUpgradeDB::markerWithoutTables_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QString>("version");  // stored before the check; empty: as it is
    QStringList all;
    for (const TableDef* def : TablesOfSet(SetFull))
        all << QString::fromLatin1(def->name);
    QTest::newRow("one") << QStringList{QStringLiteral("Gesamt")} << QString();
    QTest::newRow("one, older version") << QStringList{QStringLiteral("Termine")} << QStringLiteral("2023.03");
    QTest::newRow("two") << QStringList{QStringLiteral("Termine"), QStringLiteral("StdVorg")} << QString();
    QTest::newRow("all 42") << all << QStringLiteral("2023.03");
}

void TestUpgradeDB::markerWithoutTables()
{
    QFETCH(QStringList, dropped);
    QFETCH(QString, version);
    QString log;
    if (!m_full) {
        m_full = std::make_unique<TestDatabase>();
        VARODAN_CREATE_TEST_DB(*m_full);
        generate(m_full->name(), EditionQuendor);
        QCOMPARE(runTool(m_full->name(), {QStringLiteral("/UPGRADEDB")}, 0, false, &log), 0);
        QCOMPARE(runTool(m_full->name(), {QStringLiteral("/CHECK")}, 0, false, &log), 0);
    }
    {
        const QSqlDatabase db = m_full->db();
        QSqlQuery marker = ExecQuery(db, QStringLiteral("SELECT COUNT(*) FROM SchemaTables WHERE TableName = :t"),
                                     {{QStringLiteral(":t"), TGenerateDB::FullEditionMarker()}});
        QVERIFY(marker.next());
        QCOMPARE(marker.value(0).toInt(), 1);
        marker.finish();
        // the view reads Gesamt: it goes with it, as a drop on the server takes it along
        ExecSql(db, QStringLiteral("DROP VIEW IF EXISTS AufwZeiten"));
        for (const QString& table : std::as_const(dropped))
            ExecSql(db, QStringLiteral("DROP TABLE IF EXISTS ") + table);
        if (!version.isEmpty())
            ExecQuery(db, QStringLiteral("UPDATE IniData SET Version = :v"), {{QStringLiteral(":v"), version}});
    }
    const QString before = storedVersion(m_full->db());
    CloseThreadConnections();

    QCOMPARE(runTool(m_full->name(), {QStringLiteral("/CHECK")}, 0, false, &log), 1);
    QVERIFY2(log.contains(QStringLiteral("/UPGRADEDB ergänzt sie")), qPrintable(log));
    const QString named = dropped.size() == 1 ? QStringLiteral("1 Tabelle (") : QStringLiteral("%1 Tabellen (").arg(dropped.size());
    if (dropped.size() < 42) {
        QVERIFY2(log.contains(named), qPrintable(log));
        for (const QString& table : std::as_const(dropped))
            QVERIFY2(log.contains(table), qPrintable(log));
    }
    QCOMPARE(storedVersion(m_full->db()), before);

    QCOMPARE(runTool(m_full->name(), {QStringLiteral("/UPGRADEDB")}, 0, false, &log), 0);
    QVERIFY2(log.contains(QStringLiteral("um die Tabellen der vollen Ausgabe erweitert")), qPrintable(log));
    const QStringList now = tables(m_full->db());
    for (const QString& table : std::as_const(dropped))
        QVERIFY2(now.contains(table.toLower()), qPrintable(table));
    QVERIFY(SqlDialect::of(m_full->db()).permanentTableExists(m_full->db(), QStringLiteral("AufwZeiten")));
    CloseThreadConnections();

    QCOMPARE(runTool(m_full->name(), {QStringLiteral("/CHECK")}, 0, false, &log), 0);
    QCOMPARE(storedVersion(m_full->db()), TCheckDB::TargetVersion());
    QCOMPARE(runTool(m_full->name(), {QStringLiteral("/UPGRADEDB")}, 0, false, &log), 0);
    QVERIFY2(log.contains(QStringLiteral("schon alle Tabellen")), qPrintable(log));
}

void TestUpgradeDB::makeFullDatabase()
{
    // a row that failed may have left it damaged
    if (m_generated && m_generatedWhole)
        return;
    m_generated.reset();
    m_generated = std::make_unique<TestDatabase>();
    VARODAN_CREATE_TEST_DB(*m_generated);
    generate(m_generated->name(), EditionFull, true);
    TCheckDB(m_generated->name()).SetDBVersion(TCheckDB::TargetVersion());
}

// A full database that lost a column of a full-edition table or of a base table, a base table,
// or Rechte: the check fails naming table and column and /UPGRADEDB; /UPGRADEDB makes what is
// missing and the view again; the check then passes, the schema is the one /GENERATEDB made, and
// a second /UPGRADEDB makes nothing.
void TestUpgradeDB::lostPartsRepaired_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");  // empty: the table is dropped
    QTest::addColumn<QString>("version");  // stored before the check; empty: the program's
    QTest::addColumn<QString>("named");    // what the check names
    QTest::newRow("full-edition table without its last column")
        << QStringLiteral("AlarmWdh") << QStringLiteral("ALARMGESENDET") << QString() << QStringLiteral("1 Spalte (AlarmWdh.ALARMGESENDET)");
    QTest::newRow("base table without a column") << QStringLiteral("Zeiten") << QStringLiteral("Bemerk") << QString()
                                                 << QStringLiteral("1 Spalte (Zeiten.Bemerk)");
    QTest::newRow("full-edition table the view reads, without a column")
        << QStringLiteral("Gesamt") << QStringLiteral("RgNr") << QString() << QStringLiteral("1 Spalte (Gesamt.RgNr)");
    QTest::newRow("the same, older version: every step runs")
        << QStringLiteral("Gesamt") << QStringLiteral("RgNr") << QStringLiteral("2023.03") << QStringLiteral("1 Spalte (Gesamt.RgNr)");
    QTest::newRow("base table dropped") << QStringLiteral("Taetigkeiten") << QString() << QString()
                                        << QStringLiteral("1 Tabelle (Taetigkeiten)");
    QTest::newRow("Rechte dropped") << QStringLiteral("Rechte") << QString() << QString() << QStringLiteral("1 Tabelle (Rechte)");
}

void TestUpgradeDB::lostPartsRepaired()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, version);
    QFETCH(QString, named);
    makeFullDatabase();
    if (QTest::currentTestFailed())
        return;
    TestDatabase& full = *m_generated;
    const QString schema = CatalogueText(full.db(), EditionFull);
    m_generatedWhole = false;
    {
        const QSqlDatabase db = full.db();
        // the view reads Gesamt and Zeiten: it goes with their columns, as a drop on the server takes it along
        if (table == QLatin1String("Gesamt") || table == QLatin1String("Zeiten"))
            ExecSql(db, QStringLiteral("DROP VIEW IF EXISTS AufwZeiten"));
        if (column.isEmpty())
            ExecSql(db, QStringLiteral("DROP TABLE ") + table);
        else
            ExecSql(db, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column));
        if (!version.isEmpty())
            ExecQuery(db, QStringLiteral("UPDATE IniData SET Version = :v"), {{QStringLiteral(":v"), version}});
    }
    const QString before = storedVersion(full.db());
    CloseThreadConnections();

    QString log;
    QCOMPARE(runTool(full.name(), {QStringLiteral("/CHECK")}, 0, false, &log), 1);
    for (const QString& text : {named, QStringLiteral("/UPGRADEDB ergänzt sie")})
        QVERIFY2(log.contains(text), qPrintable(log));
    QCOMPARE(storedVersion(full.db()), before);

    QCOMPARE(runTool(full.name(), {QStringLiteral("/UPGRADEDB")}, 0, false, &log), 0);
    QVERIFY2(log.contains(QStringLiteral("um die Tabellen der vollen Ausgabe erweitert")), qPrintable(log));
    QVERIFY2(log.contains(column.isEmpty() ? table : table + QLatin1Char('.') + column), qPrintable(log));
    QVERIFY(SqlDialect::of(full.db()).permanentTableExists(full.db(), QStringLiteral("AufwZeiten")));
    QCOMPARE(CatalogueText(full.db(), EditionFull), schema);
    CloseThreadConnections();

    QCOMPARE(runTool(full.name(), {QStringLiteral("/CHECK")}, 0, false, &log), 0);
    QCOMPARE(storedVersion(full.db()), TCheckDB::TargetVersion());
    // from an older version the check's steps add columns of their own
    const QString checked = CatalogueText(full.db(), EditionFull);
    QCOMPARE(runTool(full.name(), {QStringLiteral("/UPGRADEDB")}, 0, false, &log), 0);
    QVERIFY2(log.contains(QStringLiteral("nicht erweitert")), qPrintable(log));
    QCOMPARE(CatalogueText(full.db(), EditionFull), checked);
    m_generatedWhole = true;
}

// A column of another type than described: both commands name it and leave it as it is.
void TestUpgradeDB::otherTypeNamedNotAltered()
{
    makeFullDatabase();
    if (QTest::currentTestFailed())
        return;
    TestDatabase& full = *m_generated;
    const auto retype = [&full](ColumnType type, int size) {
        const QSqlDatabase db = full.db();
        QList<ReshapeColumn> layout;
        for (const DbColumnInfo& c : SqlDialect::of(db).tableColumns(db, QStringLiteral("AlarmWdh"))) {
            const bool retyped = c.name.compare(QLatin1String("ALARMGESENDET"), Qt::CaseInsensitive) == 0;
            layout << ReshapeColumn{c.name, retyped ? type : c.type, retyped ? size : c.size, c.name};
        }
        Transaction transaction(db);
        ReshapeTable(db, QStringLiteral("AlarmWdh"), layout);
        transaction.commit();
    };
    m_generatedWhole = false;
    retype(ColumnType::Varchar, 5);
    const QString schema = CatalogueText(full.db(), EditionFull);
    CloseThreadConnections();
    const QString named = QStringLiteral("Spalte AlarmWdh.ALARMGESENDET hat den Typ VARCHAR(5) statt BOOLEAN: nicht geändert");
    QString log;
    QCOMPARE(runTool(full.name(), {QStringLiteral("/CHECK")}, 0, false, &log), 0);
    QVERIFY2(log.contains(named), qPrintable(log));
    QCOMPARE(runTool(full.name(), {QStringLiteral("/UPGRADEDB")}, 0, false, &log), 0);
    QVERIFY2(log.contains(named), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("nicht erweitert")), qPrintable(log));
    QCOMPARE(CatalogueText(full.db(), EditionFull), schema);
    retype(ColumnType::Boolean, 0);
    m_generatedWhole = true;
}

// An undamaged full database: /UPGRADEDB makes nothing and says so, also when a tool whose
// edition has no invoice, offer or expense parameters extended it (it makes no value tables of
// theirs, so they are never there).
void TestUpgradeDB::undamagedNotExtended_data()
{
    QTest::addColumn<unsigned char>("edition");  // of the tool
    QTest::addColumn<bool>("extended");          // a database of the smaller edition, extended by that tool first
    QTest::newRow("made for the full edition") << (unsigned char)EditionFull << false;
    QTest::newRow("extended by the full edition") << (unsigned char)EditionFull << true;
    QTest::newRow("extended by Pellix") << (unsigned char)EditionPellix << true;
}

void TestUpgradeDB::undamagedNotExtended()
{
    QFETCH(unsigned char, edition);
    QFETCH(bool, extended);
    TestDatabase small;
    if (extended) {
        VARODAN_CREATE_TEST_DB(small);
        generate(small.name(), EditionQuendor);
        CloseThreadConnections();
        QString log;
        QCOMPARE(runTool(small.name(), {QStringLiteral("/UPGRADEDB")}, 0, false, &log, edition), 0);
        QVERIFY2(log.contains(QStringLiteral("um die Tabellen der vollen Ausgabe erweitert")), qPrintable(log));
    } else {
        makeFullDatabase();
        if (QTest::currentTestFailed())
            return;
    }
    TestDatabase& full = extended ? small : *m_generated;
    const QString schema = CatalogueText(full.db(), EditionFull);
    const QString rows = RowChecksums(full.db());
    CloseThreadConnections();
    for (int run = 0; run < 2; ++run) {
        QString log;
        QCOMPARE(runTool(full.name(), {QStringLiteral("/UPGRADEDB")}, 0, false, &log, edition), 0);
        QVERIFY2(log.contains(QStringLiteral("hat schon alle Tabellen und Spalten der vollen Ausgabe: nicht erweitert")),
                 qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("um die Tabellen der vollen Ausgabe erweitert")), qPrintable(log));
        QCOMPARE(CatalogueText(full.db(), EditionFull), schema);
        QCOMPARE(RowChecksums(full.db()), rows);
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--child-upgradedb")
        return RunKillChild(app.arguments());
    TestUpgradeDB test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_UpgradeDB.moc"
