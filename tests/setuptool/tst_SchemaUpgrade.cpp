/*
 * Upgrades databases built with the old schema and compares version, catalogue, rows and reported
 * steps with what each edition should end with. A test first picks its database: makeOld gives it
 * a private copy of the old fixture, useUpgraded the shared result of one uninterrupted upgrade.
 * Both leave the choice in m_on, through which db, scalar and upgrade work, so none of these may
 * be called before one of the two. Fixtures and shared results are kept per edition until the last
 * test has run, while private copies go after each test. A test that changes rows or runs a
 * further upgrade therefore needs a copy, never the shared result.
 */
#include "CheckDB.h"
#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "EDBUtils.h"
#include "OldSchemaFixture.h"
#include "ProgramInfo.h"
#include "SchemaUpgrade.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "UpgradeMigrations.h"

#include <QSqlQuery>
#include <QTest>

#include <map>
#include <memory>

// The set-up tool's schema upgrade of a database an older program left, on both editions.
class TestSchemaUpgrade final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function, and for data-driven tests after every row, so
    // no row sees the copy another row worked on.
    void cleanup();
    void cleanupTestCase();

    // Slots ending in _data fill the table for the test of the same name, which Qt Test then runs
    // once per row.
    void upgradedHoldsNewSchema_data();
    void upgradedHoldsNewSchema();
    void versionDecidesWhetherToRun_data();
    void versionDecidesWhetherToRun();
    void editionRunsItsSteps_data();
    void editionRunsItsSteps();
    void pausenByTableVersion_data();
    void pausenByTableVersion();
    void rechnungenByTableVersion_data();
    void rechnungenByTableVersion();
    void secondCheckChangesNothing_data();
    void secondCheckChangesNothing();
    void migrationsMoveTheData();
    void noGlobalPartialServices();
    void errorAtStepLeavesOldVersion_data();
    void errorAtStepLeavesOldVersion();
    void lockedTableFailsNamingIt();

private:
    // The old database of an edition upgraded once without interruption, with the run's
    // result and steps; tests that only read the outcome share it instead of upgrading a copy.
    struct Upgraded {
        // Null until the edition is first asked for; useUpgraded takes that as the sign that the
        // upgrade has still to run.
        std::unique_ptr<TestDatabase> db;
        // Kept even if the upgrade failed, so a test reading the shared database checks success
        // first.
        TUpgradeResult result;
        // Step numbers in the order in which the upgrade reported them as done.
        QList<int> steps;
    };

    // Needs m_on set, which cleanup takes away again between tests.
    QSqlDatabase db() const { return m_on->db(); }
    void makeOld(unsigned char edition);
    const Upgraded& useUpgraded(unsigned char edition);
    // First column of the first row, or an invalid QVariant when the query gives no row; toInt
    // turns that into 0.
    QVariant scalar(const QString& sql, const SqlBinds& binds = {}) const;
    // The options come by value because the edition is written into them before the run.
    TUpgradeResult upgrade(unsigned char edition, TUpgradeOptions options = {});

    // Private copy of the current test; secondCheckChangesNothing fills it from an upgraded
    // database, makeOld from the old fixture.
    std::unique_ptr<TestDatabase> m_tdb;
    // Database created directly with the current schema, the yardstick in upgradedHoldsNewSchema.
    std::unique_ptr<TestDatabase> m_fresh;
    // The old database of each edition, built at its first use; each test upgrades a copy.
    std::map<unsigned char, std::unique_ptr<TestDatabase>> m_built;
    // Filled by useUpgraded at the first use of an edition and then shared by later tests.
    std::map<unsigned char, Upgraded> m_upgraded;
    // Owns nothing: it points at m_tdb or at the database inside an m_upgraded entry.
    TestDatabase* m_on = nullptr;  // the database the test works on
};

namespace {

// Typed like the "edition" column, because Qt Test insists that a row's value has exactly the type
// its column was declared with.
constexpr unsigned char kFull = EditionFull;
constexpr unsigned char kPellix = EditionPellix;

void addEditionRows()
{
    QTest::addColumn<unsigned char>("edition");
    QTest::newRow("full") << kFull;
    QTest::newRow("pellix") << kPellix;
}

}  // namespace

// The pointer goes first, since it may refer to the copy released below. Databases in m_built and
// m_upgraded are left alone so that later tests can reuse them.
void TestSchemaUpgrade::cleanup()
{
    m_on = nullptr;
    m_fresh.reset();
    m_tdb.reset();
}

void TestSchemaUpgrade::cleanupTestCase()
{
    m_upgraded.clear();
    m_built.clear();
}

// Gives the test a fresh copy of the old database and makes it current. The costly fixture is
// built once per edition; later calls only copy it, so whatever a test does to its copy stays out
// of the next one.
void TestSchemaUpgrade::makeOld(unsigned char edition)
{
    // A reference into the map, so assigning to it below stores the fixture for later calls.
    std::unique_ptr<TestDatabase>& built = m_built[edition];
    if (!built) {
        auto fixture = std::make_unique<TestDatabase>();
        VARODAN_CREATE_TEST_DB(*fixture);
        BuildOldSchemaDatabase(fixture->name(), edition);
        // Stored only once it is completely built: if the build throws, the entry stays null and
        // the next call starts anew instead of copying half a fixture.
        built = std::move(fixture);
    }
    m_tdb = std::make_unique<TestDatabase>();
    const TestDatabase::Outcome outcome = m_tdb->createCopyOf(*built);
    QVERIFY2(outcome == TestDatabase::Outcome::Ready, qPrintable(m_tdb->message()));
    m_on = m_tdb.get();
    PrepareOldSchemaEdition(edition);
}

// Runs the upgrade at the first call for an edition and returns the same entry afterwards. The
// first call goes through makeOld and so replaces whatever m_tdb held; every call moves m_on, so a
// test that still needs values from its own copy must read them before.
const TestSchemaUpgrade::Upgraded& TestSchemaUpgrade::useUpgraded(unsigned char edition)
{
    Upgraded& upgraded = m_upgraded[edition];
    if (!upgraded.db) {
        makeOld(edition);
        // Writes straight into the cached entry's list; it is used only during the upgrade call
        // below.
        struct StepList final : TUpgradeProgress {
            explicit StepList(QList<int>& into) : m_steps(into) {}
            void StepDone(int step) override { m_steps << step; }
            QList<int>& m_steps;
        } stepList(upgraded.steps);
        TUpgradeOptions options;
        options.progress = &stepList;
        upgraded.result = upgrade(edition, options);
        // Handing over ownership leaves m_tdb null, so cleanup does not drop the shared database
        // with the private copies.
        upgraded.db = std::move(m_tdb);
    }
    m_on = upgraded.db.get();
    // Done outside the if, so that a database from the cache gets the same current name and
    // edition set-up as one upgraded just now.
    SetCurrentDatabaseName(m_on->name());
    PrepareOldSchemaEdition(edition);
    return upgraded;
}

QVariant TestSchemaUpgrade::scalar(const QString& sql, const SqlBinds& binds) const
{
    QSqlQuery q = ExecQuery(db(), sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

TUpgradeResult TestSchemaUpgrade::upgrade(unsigned char edition, TUpgradeOptions options)
{
    // Overwrites any edition the caller put into the options, so a run always matches the
    // argument.
    options.editionFlags = edition;
    return UpgradeDatabase(m_on->name(), options);
}

void TestSchemaUpgrade::upgradedHoldsNewSchema_data() { addEditionRows(); }

// Compares in both directions. A table or line the new schema has and the upgraded one lacks fails
// at once; what the upgraded one has beyond that is collected and must equal a fixed list, so an
// unplanned leftover is noticed as well as a gap.
void TestSchemaUpgrade::upgradedHoldsNewSchema()
{
    QFETCH(unsigned char, edition);
    m_fresh = std::make_unique<TestDatabase>();
    VARODAN_CREATE_TEST_DB(*m_fresh);
    BuildCurrentDatabase(m_fresh->name(), edition);
    const TUpgradeResult result = useUpgraded(edition).result;
    QVERIFY2(result.success, qPrintable(result.error));
    QCOMPARE(result.fromVersion, QStringLiteral("2019.01"));
    QCOMPARE(result.toVersion, edition == kFull ? QStringLiteral("2024.01") : QStringLiteral("2023.03"));
    TCheckDB check(m_on->name());
    // The version stored in the database has to agree with the one the result reports, not merely
    // be announced.
    QCOMPARE(check.GetDBVersion(), result.toVersion);

    // every table of a new database, as a new database has it (each catalogue read once)
    const QSqlDatabase fresh = m_fresh->db();
    const SqlDialect& d = m_on->dialect();
    const std::map<QString, QString> upgradedTables = CatalogueTables(db());
    const std::map<QString, QString> freshTables = CatalogueTables(fresh);
    QStringList extra;
    for (const auto& table : upgradedTables)
        if (!freshTables.count(table.first))
            extra << table.first;
    QStringList added;
    for (const auto& [t, text] : freshTables) {
        const auto upgradedTable = upgradedTables.find(t);
        // A table missing after the upgrade becomes an empty text, so the first non-empty line
        // expected of it fails with the table's name in the message.
        const QStringList upgradedLines =
            (upgradedTable == upgradedTables.end() ? QString() : upgradedTable->second).split(QLatin1Char('\n'));
        const QStringList freshLines = text.split(QLatin1Char('\n'));
        // Lines are looked up by content, not position: a column that the upgrade appended at the
        // end still matches one that a new database has in the middle.
        for (const QString& line : freshLines)
            QVERIFY2(upgradedLines.contains(line), qPrintable(t + QStringLiteral(" lacks") + line));
        for (const QString& line : upgradedLines)
            if (!freshLines.contains(line))
                added << t + QLatin1Char('.') + line.trimmed();
    }
    // columns the steps add that a new database of this program does not have
    added.sort();
    QStringList addedExpected{QStringLiteral("projekte.ingantt 5 0"), QStringLiteral("teilleistungen.enddate 6 0"),
                              QStringLiteral("teilleistungen.startdate 6 0")};
    if (edition == kFull)
        addedExpected << QStringLiteral("hoaiinfo.calculatesumlph 2 0") << QStringLiteral("hoaiinfo.saveauftrsumzuschl 2 0")
                      << QStringLiteral("hoaiinfo.savepauschzuschtl 5 0") << QStringLiteral("kstsatzgruppen.typ 2 0")
                      << QStringLiteral("rechnungen.locked 5 0");
    // Both lists are sorted before comparing, so neither the catalogue's order nor the order of
    // appending above matters.
    addedExpected.sort();
    QCOMPARE(added, addedExpected);
    // what only the upgrade makes (and the tables a mobile database never had)
    extra.sort();
    // Written in alphabetical order to match the sorted list of extra tables.
    const QStringList expected = edition == kFull
        ? QStringList{QStringLiteral("ganttconn"), QStringLiteral("ganttinfo"), QStringLiteral("ganttprefs"),
                      QStringLiteral("logging"), QStringLiteral("teilang"), QStringLiteral("teilangparam")}
        : QStringList{QStringLiteral("logging"), QStringLiteral("stdsatzhistory"), QStringLiteral("stdtl"),
                      QStringLiteral("stdtlgruppen")};
    QCOMPARE(extra, expected);
    // functions, triggers, the view
    const QString tail = QStringLiteral("\nfunction ");
    const QString upgraded = CatalogueText(db(), edition, upgradedTables);
    const QString created = CatalogueText(fresh, edition, freshTables);
    // Compares from the first function onwards, because the table part before it may differ by the
    // additions accepted above. If no function were found, indexOf would give -1 and mid the whole
    // text, so the check would become stricter, not empty.
    QCOMPARE(upgraded.mid(upgraded.indexOf(tail)), created.mid(created.indexOf(tail)));
    QCOMPARE(d.permanentTableExists(db(), QStringLiteral("AufwZeiten")), edition == kFull);
}

// An older version runs and an equal one does not, unless checkDB asks for it. checkDB lifts only
// the case of equality: 2025.01 is newer than the program's 2024.01 and is left alone even then.
void TestSchemaUpgrade::versionDecidesWhetherToRun_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("checkDB");
    QTest::addColumn<bool>("runs");
    QTest::newRow("older") << QStringLiteral("2023.12") << false << true;
    QTest::newRow("equal") << QStringLiteral("2024.01") << false << false;
    QTest::newRow("equal, CheckDB") << QStringLiteral("2024.01") << true << true;
    QTest::newRow("newer, CheckDB") << QStringLiteral("2025.01") << true << false;
}

void TestSchemaUpgrade::versionDecidesWhetherToRun()
{
    QFETCH(QString, stored);
    QFETCH(bool, checkDB);
    QFETCH(bool, runs);
    makeOld(kFull);
    // Changes the version only in this row's copy; the fixture keeps its own.
    TCheckDB(m_tdb->name()).SetDBVersion(stored);
    // a database at the version holds every table of the full set: the check names any it lacks
    if (stored == QLatin1String("2024.01") && !checkDB)
        TGenerateDB(m_tdb->name()).UpgradeTablesToVarodan();
    // Taken after the preparations above, so that only what the upgrade call does can make a
    // difference.
    const QString before = RowChecksums(db());
    TUpgradeOptions options;
    options.checkDB = checkDB;
    const TUpgradeResult result = upgrade(kFull, options);
    QVERIFY2(result.success, qPrintable(result.error));
    QCOMPARE(result.ran, runs);
    // GanttConn is among the tables that only the full edition's upgrade creates, so its presence
    // shows whether the steps really ran, independently of result.ran.
    QCOMPARE(TableExists(db(), QStringLiteral("GanttConn")), runs);
    if (!runs) {
        QCOMPARE(RowChecksums(db()), before);
        // A skipped run reports the version it found, for instance 2025.01, and not the program's
        // own.
        QCOMPARE(result.toVersion, stored);
    }
}

void TestSchemaUpgrade::editionRunsItsSteps_data() { addEditionRows(); }

void TestSchemaUpgrade::editionRunsItsSteps()
{
    QFETCH(unsigned char, edition);
    const Upgraded& upgraded = useUpgraded(edition);
    QVERIFY(upgraded.result.success);
    const QList<int>& steps = upgraded.steps;
    QList<int> expected;
    // The full edition runs steps 1 to 45, Pellix joins at 29 and so runs 17 of them; comparing
    // lists also catches a step run twice or out of order.
    for (int n = edition == kFull ? 1 : 29; n <= 45; ++n)
        expected << n;
    QCOMPARE(steps, expected);
}

void TestSchemaUpgrade::pausenByTableVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("kindU");  // absences from kind 5 projects
    QTest::addColumn<int>("kindA");  // from kind 3 projects
    QTest::newRow("1.00: both") << QStringLiteral("1.00") << 2 << 1;
    QTest::newRow("2.00: the second") << QStringLiteral("2.00") << 0 << 1;
    QTest::newRow("2.10: none") << QStringLiteral("2.10") << 0 << 0;
}

void TestSchemaUpgrade::pausenByTableVersion()
{
    QFETCH(QString, version);
    QFETCH(int, kindU);
    QFETCH(int, kindA);
    makeOld(kPellix);
    TCheckDB check(m_tdb->name());
    // Set after the copy is made and before the upgrade, which reads it to choose the moves.
    check.SetTableVersion(QStringLiteral("Pausen"), version);
    QVERIFY(upgrade(kPellix).success);
    const auto count = [this](const char* kind) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM Pausen WHERE TEILLEIST = :k"), {{QStringLiteral(":k"), QLatin1String(kind)}})
            .toInt();
    };
    QCOMPARE(count("U"), kindU);
    // The fixture has 4 entries here: 1 is left from version 1.00, 3 from 2.00 and all 4 from
    // 2.10.
    QCOMPARE(count("A"), kindA);
    // the moved entries leave Zeiten; the others stay
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Zeiten")).toInt(), 4 - kindU - kindA);
    QCOMPARE(check.GetTableVersion(QStringLiteral("Pausen")), version == QLatin1String("2.10") ? version : QStringLiteral("2.10"));
    // Starting from 2.10 nothing is moved, so there would be no row to read the note from.
    if (kindU + kindA > 0)  // the note comes along as bytes, backslash and all
        QCOMPARE(scalar(QStringLiteral("SELECT Bemerk FROM Pausen WHERE TEILLEIST = 'A'")).toByteArray(),
                 QByteArray("Abbau C:\\x"));
}

// From 1.00 the net sum 100.004 is rounded to 100.00; from 2.00 that step counts as done and the
// sum keeps its third decimal. Both rows end at table version 3.00 with the text column converted.
void TestSchemaUpgrade::rechnungenByTableVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<double>("netto");
    QTest::newRow("1.00: rounded") << QStringLiteral("1.00") << 100.0;
    QTest::newRow("2.00: only the BLOB") << QStringLiteral("2.00") << 100.004;
}

void TestSchemaUpgrade::rechnungenByTableVersion()
{
    QFETCH(QString, version);
    QFETCH(double, netto);
    makeOld(kFull);
    TCheckDB check(m_tdb->name());
    check.SetTableVersion(QStringLiteral("Rechnungen"), version);
    QVERIFY(upgrade(kFull).success);
    QCOMPARE(scalar(QStringLiteral("SELECT RECH_NETTO FROM Rechnungen")).toDouble(), netto);
    QCOMPARE(check.GetTableVersion(QStringLiteral("Rechnungen")), QStringLiteral("3.00"));
    // Compared without regard to case, since PostgreSQL folds unquoted column names to lower case.
    for (const DbColumnInfo& c : m_tdb->dialect().tableColumns(db(), QStringLiteral("Rechnungen")))
        if (c.name.compare(QLatin1String("RtfData"), Qt::CaseInsensitive) == 0)
            QCOMPARE(c.type, ColumnType::Blob);
    // The umlaut and the ß take two bytes each in UTF-8, so a conversion using another encoding
    // would show here.
    QCOMPARE(scalar(QStringLiteral("SELECT RtfData FROM Rechnungen")).toByteArray(), QStringLiteral("{\\rtf1 Grüße}").toUtf8());
}

void TestSchemaUpgrade::secondCheckChangesNothing_data() { addEditionRows(); }

void TestSchemaUpgrade::secondCheckChangesNothing()
{
    QFETCH(unsigned char, edition);
    // a copy of the upgraded database for the second run
    const Upgraded& upgraded = useUpgraded(edition);
    QVERIFY(upgraded.result.success);
    // The second run gets its own copy, because other tests still read the shared result.
    m_tdb = std::make_unique<TestDatabase>();
    QVERIFY2(m_tdb->createCopyOf(*upgraded.db) == TestDatabase::Outcome::Ready, qPrintable(m_tdb->message()));
    m_on = m_tdb.get();
    const QString catalogue = CatalogueText(db(), edition);
    const QString rows = RowChecksums(db());
    TUpgradeOptions options;
    // The copy already has the target version, so without this the run would be skipped and the
    // comparisons below would prove nothing.
    options.checkDB = true;
    const TUpgradeResult again = upgrade(edition, options);
    QVERIFY2(again.success, qPrintable(again.error));
    QVERIFY(again.ran);
    // Unlike the first upgrade of the full edition, a repeated one has nothing left to offer for
    // cleaning up.
    QVERIFY(!again.askCleanUp);
    QCOMPARE(CatalogueText(db(), edition), catalogue);
    QCOMPARE(RowChecksums(db()), rows);
}

// Checks single migrations by the rows they leave in the full edition's shared result; it only
// reads, so it needs no copy.
void TestSchemaUpgrade::migrationsMoveTheData()
{
    const TUpgradeResult result = useUpgraded(kFull).result;
    QVERIFY2(result.success, qPrintable(result.error));
    QVERIFY(result.askCleanUp);
    // memberships of the staff taking rights from their group, none twice
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM PersGrpMa")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM PersGrpMa WHERE GrpKuerzel = 'G1' AND MaKuerzel = 'AB'")).toInt(), 1);
    // three rows of one project number leave the first
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ProjHierarch")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT ID FROM ProjHierarch WHERE PROJ_NR = 'H1'")).toInt(),
             scalar(QStringLiteral("SELECT MIN(ID) FROM ProjHierarch")).toInt());
    QVERIFY(TCheckDB(m_on->name()).ConstraintExists(QStringLiteral("IPrjNr"), QStringLiteral("ProjHierarch")));
    // mails move, a name with such a part before another ending stays
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM EMail WHERE NAME IN ('a.msg', 'b.EML')")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Dokumente WHERE NAME IN ('a.msg', 'b.EML')")).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Dokumente WHERE NAME = 'a.msg.txt'")).toInt(), 1);
    // old "FullName=" paths split into file name and folder, whatever their separators
    const struct {
        const char* name;
        // Empty when the old entry had no "FullName=" part, as for k.doc.
        QString fullName;
        // The folder keeps its closing separator, in the style the old path used.
        QString path;
    } documents[] = {{"w", QStringLiteral("b.doc"), QStringLiteral("C:\\a\\")},
                     {"p", QStringLiteral("b.doc"), QStringLiteral("/srv/a/")},
                     {"u", QStringLiteral("b.doc"), QStringLiteral("https://h/a/")},
                     {"k.doc", QString(), QStringLiteral("D:\\k\\")}};
    for (const auto& doc : documents) {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT FullName, Path FROM Dokumente WHERE NAME = :n"),
                                {{QStringLiteral(":n"), QLatin1String(doc.name)}});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), doc.fullName);
        QCOMPARE(q.value(1).toString(), doc.path);
    }
    QCOMPARE(SplitDocumentPath(QStringLiteral("plain.doc")).folder, QString());
    // global partial services: the group "Standard", and copies in the projects
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM StdTlGruppen WHERE Gruppe = 'Standard'")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM StdTl WHERE Gruppe = 'Standard'")).toInt(), 2);
    // A lower bound, because the project may hold partial services of its own besides the two
    // copied ones.
    QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM Teilleistungen WHERE PROJ_NR = 'P3'")).toInt() >= 2);
    // project-overview rights of FrmPrj1 get their new option bit
    QCOMPARE(scalar(QStringLiteral("SELECT Recht FROM Rechte WHERE Kuerzel = 'AB' AND Bereich = 'FrmPrj1'")).toInt(), 1067);
    QCOMPARE(scalar(QStringLiteral("SELECT Recht FROM Rechte WHERE Kuerzel = 'CD' AND Bereich = 'FrmPrj1'")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT Recht FROM Rechte WHERE Kuerzel = 'AB' AND Bereich = 'FrmProj'")).toInt(), 1003);
    // new Boolean column set for the staff it was added for; sums rounded
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE %1")
                        .arg(m_on->dialect().booleanTest(QStringLiteral("MitUst"), true))).toInt(), 4);
    QCOMPARE(scalar(QStringLiteral("SELECT AUFTR_SUM FROM Projekte WHERE PROJ_NR = 'P0'")).toDouble(), 1234.57);
}

void TestSchemaUpgrade::noGlobalPartialServices()
{
    makeOld(kPellix);
    // A partial service counts as global when its project number is NULL or empty, so both kinds
    // must go. The group "Standard" is still created, only without entries.
    ExecSql(db(), QStringLiteral("DELETE FROM Teilleistungen WHERE PROJ_NR IS NULL OR PROJ_NR = ''"));
    QVERIFY(upgrade(kPellix).success);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM StdTlGruppen WHERE Gruppe = 'Standard'")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM StdTl")).toInt(), 0);
}

void TestSchemaUpgrade::errorAtStepLeavesOldVersion_data()
{
    QTest::addColumn<unsigned char>("edition");
    QTest::addColumn<QList<int>>("steps");
    // Every step costs an upgrade up to it: by default the first and last step and those that
    // create, alter or migrate something of the fixture; VARODAN_UPGRADE_ALL_STEPS=1 runs all.
    if (qEnvironmentVariableIntValue("VARODAN_UPGRADE_ALL_STEPS") == 1) {
        QList<int> all;
        for (int n = 1; n <= 45; ++n)
            all << n;
        QTest::newRow("full") << kFull << all;
        // Index 28 holds step 29, where Pellix begins, so its list becomes 29 to 45.
        QTest::newRow("pellix") << kPellix << all.mid(28);
        return;
    }
    QTest::newRow("full") << kFull << QList<int>{1, 3, 10, 21, 28, 31, 32, 37, 45};
    QTest::newRow("pellix") << kPellix << QList<int>{29, 32, 45};
}

// Lets the upgrade fail at one step after another on the same copy. That works without a new copy
// each time because every failure has to leave catalogue and rows as they were, which is checked
// before the next round.
void TestSchemaUpgrade::errorAtStepLeavesOldVersion()
{
    QFETCH(unsigned char, edition);
    QFETCH(QList<int>, steps);
    makeOld(edition);
    const QString catalogue = CatalogueText(db(), edition);
    const QString rows = RowChecksums(db(), false);
    for (int failing : steps) {
        struct FailingStep final : TUpgradeProgress {
            explicit FailingStep(int step) : m_failing(step) {}
            void StepDone(int step) override
            {
                // Thrown when the step reports itself done, so its changes and those of all steps
                // before it have already been made and must be undone. The upgrade turns the
                // exception into a failed result instead of passing it on.
                if (step == m_failing)
                    throw std::runtime_error("stop");
            }
            int m_failing;
        } failingStep(failing);
        TUpgradeOptions options;
        options.progress = &failingStep;
        const TUpgradeResult result = upgrade(edition, options);
        QVERIFY(!result.success);
        QCOMPARE(result.failedStep, failing);
        QVERIFY(result.failedStepName.startsWith(QLatin1String("Check")));
        QCOMPARE(CatalogueText(db(), edition), catalogue);
        QCOMPARE(RowChecksums(db(), false), rows);
    }
    // a later run ends as an uninterrupted one
    QVERIFY(upgrade(edition).success);
    // Read before useUpgraded is called, since that points db() at the reference database and may
    // release this copy.
    const QString upgradedCatalogue = CatalogueText(db(), edition);
    const QString upgradedRows = RowChecksums(db(), false);
    const Upgraded& reference = useUpgraded(edition);
    QVERIFY(reference.result.success);
    QCOMPARE(upgradedCatalogue, CatalogueText(db(), edition));
    QCOMPARE(upgradedRows, RowChecksums(db(), false));
}

void TestSchemaUpgrade::lockedTableFailsNamingIt()
{
    makeOld(kFull);
    if (m_tdb->engine() != DbEngine::Postgres)
        QSKIP("SQLite locks the whole file: the upgrade's write transaction waits its busy time-out");
    const QString catalogue = CatalogueText(db(), kFull);
    const QString rows = RowChecksums(db(), false);
    // a running program reading Projekte in an open transaction
    QSqlDatabase other = OpenConnection(m_tdb->params(), QStringLiteral("upgrade_locker"));
    ExecSql(other, QStringLiteral("BEGIN"));
    // The lock a plain SELECT takes, held until the transaction ends. In PostgreSQL it conflicts
    // only with ACCESS EXCLUSIVE, which many forms of ALTER TABLE need.
    ExecSql(other, QStringLiteral("LOCK TABLE Projekte IN ACCESS SHARE MODE"));
    TUpgradeOptions options;
    // The lock is released only after the upgrade returns, in this same thread, so the upgrade has
    // to give up by itself; a short limit keeps the test quick.
    options.lockTimeoutMs = 300;
    const TUpgradeResult result = upgrade(kFull, options);
    ExecSql(other, QStringLiteral("ROLLBACK"));
    // Drops the last handle first, because Qt wants no QSqlDatabase object left in use when a
    // connection is removed.
    other = QSqlDatabase();
    CloseConnection(QStringLiteral("upgrade_locker"));
    QVERIFY(!result.success);
    QVERIFY2(result.error.contains(QLatin1String("Projekte")), qPrintable(result.error));
    QCOMPARE(CatalogueText(db(), kFull), catalogue);
    QCOMPARE(RowChecksums(db(), false), rows);
}

VARODAN_TEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_SchemaUpgrade.moc"
