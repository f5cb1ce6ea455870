// Schema creation on the engine of VARODAN_TEST_ENGINE: the tables of each edition as the
// engine's catalogue reports them, unique keys, standard data, scripts, archive, upgrade and
// the batch move.

#include "DBUtil.h"
#include "DbCatalog.h"
#include "EDBUtils.h"
#include "IniFile.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

namespace {

// Names are folded because PostgreSQL reports unquoted names in lower case while SQLite keeps
// their spelling. A set makes the comparison independent of order, and names differing only in
// case become one entry.
QSet<QString> LowerSet(const QStringList& names)
{
    QSet<QString> set;
    for (const QString& n : names)
        set.insert(n.toLower());
    return set;
}

// Keeps the order of the given tables; missingTablesOfSet() compares lists built from it element
// by element.
QStringList Names(const std::vector<const TableDef*>& tables)
{
    QStringList names;
    for (const TableDef* t : tables)
        names << QString::fromLatin1(t->name);
    return names;
}

// Value tables as the parameter registry would make them: a link column and nothing else.
QStringList ValueTableSql(const QString& datName)
{
    return {QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY, Link VARCHAR(30))").arg(datName)};
}

}  // namespace

// initTestCase() first checks that the engine can be used. Each test row then calls fresh(), which
// hands it an empty database in m_db and sets the edition, and cleanup() parks that database in
// m_spare for the next row. uniqueKeys() is the exception: it keeps one filled database in m_full
// across its rows. The helpers tables(), count() and exec() work on whatever m_db holds, so a test
// must have called fresh(), or swapped m_full in, before it uses them.
class tst_Schema final : public QObject {
    Q_OBJECT

private:
    // A fresh database and an edition for one test.
    // One database serves the tests one after the other, emptied for each: a new PostgreSQL
    // database per test cost most of this program's time.
    void fresh(unsigned char flags)
    {
        // A second fresh() within one test, as in upgrade(), finds m_db still set and empties that
        // same database. If neither m_db nor m_spare holds one, m_db stays null and the branch
        // below creates it.
        if (!m_db)
            m_db = std::move(m_spare);
        if (m_db) {
            QVERIFY2(m_db->empty() == TestDatabase::Outcome::Ready, qPrintable(m_db->message()));
        } else {
            m_db = std::make_unique<TestDatabase>();
            VARODAN_CREATE_TEST_DB(*m_db);
        }
        // The edition is global state that outlives a test, so it is set again even for a reused
        // database. CreateTables() is not given the flags.
        SetProgramVariantFlags(flags);
        InitProductNames();
    }
    QStringList tables() const { return m_db->dialect().tableNames(m_db->db()); }
    // Returns the first column of the first row, so it also serves to read a single value such as
    // an ID. A query without a row gives -1, which cannot be confused with a count of 0.
    qint64 count(const QString& sql) const
    {
        QSqlQuery q = PrepareQuery(m_db->db(), sql);
        ExecQuery(q);
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // An SQL error surfaces as a DatabaseError exception, which uniqueKeys() relies on.
    void exec(const QString& sql) const { ExecSql(m_db->db(), sql); }

    // The database of the running test. It is null between tests, because cleanup() moves it away.
    std::unique_ptr<TestDatabase> m_db;
    // The full-edition database of uniqueKeys(), swapped into m_db only while one of its rows
    // runs, so that fresh() never empties it.
    std::unique_ptr<TestDatabase> m_full;
    std::unique_ptr<TestDatabase> m_spare;  // emptied by the next fresh()

private Q_SLOTS:
    // Each test makes its own database; without the engine the whole run is skipped here
    // (a skip inside fresh() would only leave fresh()).
    void initTestCase()
    {
        // Made only to learn whether the engine can be used. It goes out of scope before the first
        // test, and fresh() makes its own.
        TestDatabase probe;
        VARODAN_CREATE_TEST_DB(probe);
    }

    // defaultData() points this variable at a temporary folder that is gone after its row; without
    // clearing it, the next test would start with a stale path.
    void init() { qunsetenv("VARODAN_RESOURCE_DIR"); }
    void cleanup()
    {
        // After a uniqueKeys() row m_db is null. Moving that null on would destroy whatever
        // database m_spare holds.
        if (m_db)
            m_spare = std::move(m_db);
    }
    void cleanupTestCase()
    {
        // m_db needs no reset here, since cleanup() has already emptied it after the last test.
        m_full.reset();
        m_spare.reset();
    }

    // flags is a bit mask in which 8 marks the mobile edition. tableCount leaves out SchemaTables,
    // which is not among the edition's definitions.
    void editionTables_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("tableCount");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<int>("zeitenColumns");

        // CreateTables() makes these in no edition. ArchivInfo comes from CreateArchivTables(),
        // the other three from the Generate methods used in separateTables().
        const QStringList never = {"Files", "Anwesenheit", "ArchivInfo",
                                   "Logging"};
        // 13 is 8 + 4 + 1, so the mobile bit is set and Zeiten has 18 columns instead of 15.
        QTest::newRow("Pellix") << 13 << 16
                                << QStringList{"Projekte", "Vorgaenge", "IniData", "DlgSettings", "Kostenstellen", "WochenStd"}
                                << QStringList{"Adress", "Gruppen", "Rechte", "StdSatzHistory", "Pictures", "Steuerung",
                                               "Rechnungen", "HOAIAnl"} + never
                                << 18;
        // 5 is 4 + 1, without the mobile bit: Zeiten stays at 15 columns, and Vorgaenge, which
        // Pellix has, is absent.
        QTest::newRow("Quendor") << 5 << 25
                                 << QStringList{"Adress", "Gruppen", "Rechte", "StdSatzHistory", "Steuerung", "StdTl",
                                                "ReportColumns"}
                                 << QStringList{"Vorgaenge", "Rechnungen", "TeilRg", "HOAIAnl", "Dokumente"} + never
                                 << 15;
        QTest::newRow("Varodan") << 1 << 67
                                 << QStringList{"Vorgaenge", "Rechnungen", "TeilRg", "HOAIAnl", "PrjFolder", "StdZuschlag"}
                                 << never
                                 << 15;
    }

    // Every table of the edition with exactly its columns, types and indexes, and its version row.
    void editionTables()
    {
        QFETCH(int, flags);
        QFETCH(int, tableCount);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QFETCH(int, zeitenColumns);
        fresh(static_cast<unsigned char>(flags));

        TGenerateDB generator(m_db->name());
        generator.CreateTables(false);

        const std::vector<const TableDef*> expected = EditionTables(static_cast<unsigned char>(flags));
        // The fixed number guards the list itself. The checks below take their expectations from
        // EditionTables(), so a table lost from it would otherwise go unnoticed.
        QCOMPARE(int(expected.size()), tableCount);
        // Equality of the sets also catches tables that should not be there. SchemaTables holds
        // the version rows and is added by hand because EditionTables() does not list it.
        QCOMPARE(LowerSet(tables()), LowerSet(Names(expected) << "SchemaTables"));
        for (const QString& t : present)
            QVERIFY2(TableExists(t, m_db->name()), qPrintable(t));
        for (const QString& t : absent)
            QVERIFY2(!TableExists(t, m_db->name()), qPrintable(t));

        const SqlDialect& dialect = m_db->dialect();
        // 13 & 8 is 8, hence true; 5 & 8 and 1 & 8 are 0, hence false.
        const bool mobile = flags & 8;
        for (const TableDef* table : expected) {
            const QString name = QString::fromLatin1(table->name);
            // Columns are collected in lists, so their order in the table is checked too. The
            // indexes below go into sets, because the order in which a catalogue lists them does
            // not matter.
            QStringList wantColumns, gotColumns;
            for (const ColumnDef& c : table->columns)
                if (mobile || !c.mobileOnly)
                    wantColumns << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c.name).toLower()).arg(int(c.type)).arg(c.size);
            // The column is taken by value because its type may be replaced before the comparison.
            for (DbColumnInfo c : dialect.tableColumns(m_db->db(), name)) {
                // SQLite fills any INTEGER PRIMARY KEY by itself; a writer-supplied key looks like identity
                if (name == "PrjFolder" && c.type == ColumnType::Identity)
                    c.type = ColumnType::Integer;
                gotColumns << QStringLiteral("%1 %2 %3").arg(c.name.toLower()).arg(int(c.type)).arg(c.size);
            }
            QCOMPARE(gotColumns, wantColumns);

            // Each index becomes one text of name, uniqueness and columns. A unique index INr on
            // NR reads "inr 1 (nr)". The columns stay in index order, so a composite key with
            // swapped columns is a difference.
            QSet<QString> wantIndexes, gotIndexes;
            for (const IndexDef& i : table->indexes) {
                if (i.mobileOnly && !mobile)
                    continue;
                QStringList cols;
                for (const char* c : i.columns)
                    cols << QString::fromLatin1(c).toLower();
                wantIndexes << QStringLiteral("%1 %2 (%3)").arg(QString::fromLatin1(i.name).toLower()).arg(i.unique).arg(cols.join(','));
            }
            for (const DbIndexInfo& i : dialect.tableIndexes(m_db->db(), name))
                gotIndexes << QStringLiteral("%1 %2 (%3)").arg(i.name.toLower()).arg(i.unique).arg(i.columns.join(',').toLower());
            QCOMPARE(gotIndexes, wantIndexes);

            // The bound name must match the stored one exactly, in the spelling of the definition,
            // unlike the catalogue names above, which are compared in lower case.
            QSqlQuery q = PrepareQuery(m_db->db(), "SELECT Version FROM SchemaTables WHERE TableName = :t");
            q.bindValue(":t", name);
            ExecQuery(q);
            QVERIFY2(q.next(), qPrintable(name));
            QCOMPARE(q.value(0).toString(), QString::fromLatin1(table->version));
        }
        QCOMPARE(dialect.tableColumns(m_db->db(), "Zeiten").size(), zeitenColumns);
        // Abgeholt belongs to the mobile edition only, whereas IdMobile is expected in every
        // edition despite its name.
        QCOMPARE(ColumnExists("Zeiten", "Abgeholt", m_db->name()), mobile);
        QVERIFY(ColumnExists("Zeiten", "IdMobile", m_db->name()));
        // identity columns start at 1
        exec("INSERT INTO Projekte (PROJ_NR) VALUES ('P1')");
        QCOMPARE(count("SELECT ID FROM Projekte"), 1);
    }

    // The steps the progress handler sees, with the registry's value tables.
    void progressAndParamTables()
    {
        // Pellix is the mobile edition with 16 tables; the numbers below rest on that.
        fresh(EditionPellix);
        TGenerateDB generator(m_db->name());
        QList<int> percents;
        QStringList status;
        generator.SetOnBatchMoveProgress([&](int percent, bool&) { percents << percent; });
        generator.SetOnStatusMessage([&](const QString& text) { status << text; });
        generator.SetParamValueTableHook(ValueTableSql);
        // Cleared so that the last check proves that CreateTables() itself sets the current
        // database name.
        SetCurrentDatabaseName({});
        generator.CreateTables(false);

        // 16 tables and 3 value tables make 19 steps. The first reports 1 of 19, which is 5
        // percent, and the last 19 of 19, which is 100.
        QCOMPARE(percents.size(), 19);
        QCOMPARE(percents.first(), 5);
        QCOMPARE(percents.last(), 100);
        QVERIFY(std::is_sorted(percents.begin(), percents.end()));
        QCOMPARE(status.first(), "Erzeugen von Projekte");
        // Messages 0 to 15 belong to the edition's tables. mid(16) takes all that remain, so the
        // comparison also shows that exactly three value tables follow, in this order.
        QCOMPARE(status.mid(16), (QStringList{"Erzeugen von ProjektParam", "Erzeugen von ZeitParam", "Erzeugen von TlParam"}));
        QVERIFY(TableExists("ZeitParam", m_db->name()));
        QVERIFY(!TableExists("RgParam", m_db->name()));
        QCOMPARE(CurrentDatabaseName(), m_db->name());
    }

    // Both statements of a row must go into the same table, because uniqueKeys() empties only the
    // table named in the first one.
    void uniqueKeys_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("refused");

        QTest::newRow("project number") << "INSERT INTO Projekte (PROJ_NR) VALUES ('P1')"
                                        << "INSERT INTO Projekte (PROJ_NR) VALUES ('P1')" << true;
        QTest::newRow("hierarchy row per project") << "INSERT INTO ProjHierarch (PROJ_NR) VALUES ('P1')"
                                                   << "INSERT INTO ProjHierarch (PROJ_NR) VALUES ('P1')" << true;
        QTest::newRow("partial service code in project")
            << "INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES ('P1', 'LP1')"
            << "INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES ('P1', 'LP1')" << true;
        // Counterpart of the row above: the key spans project and code, so LP1 may occur again
        // under another project.
        QTest::newRow("partial service code in other project")
            << "INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES ('P1', 'LP1')"
            << "INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES ('P2', 'LP1')" << false;
        QTest::newRow("favourites per user and area")
            << "INSERT INTO Favoriten (KUERZEL, BEREICH) VALUES ('ab', 'Zeit')"
            << "INSERT INTO Favoriten (KUERZEL, BEREICH) VALUES ('ab', 'Zeit')" << true;
        // In contrast to Favoriten, user and area may repeat here as long as the project differs.
        QTest::newRow("many favourite projects")
            << "INSERT INTO ProjFav (PROJ_NR, KUERZEL, BEREICH) VALUES ('P1', 'ab', 'Zeit')"
            << "INSERT INTO ProjFav (PROJ_NR, KUERZEL, BEREICH) VALUES ('P2', 'ab', 'Zeit')" << false;
        QTest::newRow("employee month") << "INSERT INTO Soll_Ist (NR, Monat) VALUES ('1', '202401')"
                                        << "INSERT INTO Soll_Ist (NR, Monat) VALUES ('1', '202401')" << true;
        // The short codes differ on purpose, so only the equal NR can cause the refusal. The next
        // row turns this round: equal codes with different numbers are accepted.
        QTest::newRow("employee number") << "INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('1', 'ab')"
                                         << "INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('1', 'cd')" << true;
        QTest::newRow("short code not unique") << "INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('1', 'ab')"
                                               << "INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('2', 'ab')" << false;
        QTest::newRow("rights per user and area") << "INSERT INTO Rechte (Kuerzel, Bereich) VALUES ('ab', 'Prj')"
                                                  << "INSERT INTO Rechte (Kuerzel, Bereich) VALUES ('ab', 'Prj')" << true;
        QTest::newRow("project month") << "INSERT INTO Projektkosten (PROJ_NR, MONAT) VALUES ('P1', '202401')"
                                       << "INSERT INTO Projektkosten (PROJ_NR, MONAT) VALUES ('P1', '202401')" << true;
        QTest::newRow("invoice number not unique") << "INSERT INTO Rechnungen (PROJ_NR, RECH_NR) VALUES ('P1', 'R1')"
                                                   << "INSERT INTO Rechnungen (PROJ_NR, RECH_NR) VALUES ('P1', 'R1')" << false;
        QTest::newRow("facility in project") << "INSERT INTO HOAIAnl (PROJ_NR, AnlID) VALUES ('P1', 1)"
                                             << "INSERT INTO HOAIAnl (PROJ_NR, AnlID) VALUES ('P1', 1)" << true;
        QTest::newRow("code in facility") << "INSERT INTO HOAIAnlTlst (PROJ_NR, AnlID, KUERZEL) VALUES ('P1', 1, 'A')"
                                          << "INSERT INTO HOAIAnlTlst (PROJ_NR, AnlID, KUERZEL) VALUES ('P1', 1, 'A')" << true;
        QTest::newRow("surcharges plain index") << "INSERT INTO HOAIZuschlag (PROJ_NR, AnlID, BEZEICH) VALUES ('P1', 1, 'Z')"
                                                << "INSERT INTO HOAIZuschlag (PROJ_NR, AnlID, BEZEICH) VALUES ('P1', 1, 'Z')" << false;
        QTest::newRow("picture name") << "INSERT INTO Pictures (NAME) VALUES ('Logo')"
                                      << "INSERT INTO Pictures (NAME) VALUES ('Logo')" << true;
        QTest::newRow("cost group") << "INSERT INTO Gruppen (GRUPPE) VALUES ('G1')"
                                    << "INSERT INTO Gruppen (GRUPPE) VALUES ('G1')" << true;
    }

    // Inserts two rows and checks whether the second is refused, and that the refusal is really a
    // unique key violation.
    void uniqueKeys()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, refused);
        // one full-edition database for all rows; each row starts from an empty table
        if (!m_full) {
            // fresh() builds the database in m_db. It is then moved out, so that cleanup() does
            // not park it as the spare, which the next fresh() would empty.
            fresh(EditionFull);
            TGenerateDB(m_db->name()).CreateTables(false);
            m_full = std::move(m_db);
        }
        // exec() and the other helpers use m_db, so the full database has to take its place for
        // this row.
        std::swap(m_db, m_full);
        // Swaps back on every way out, including a failed check or an exception. Otherwise
        // cleanup() would take the filled database for the spare and m_full would stay null.
        const auto restore = qScopeGuard([this] { std::swap(m_db, m_full); });
        // The table is the third word: "INSERT INTO Projekte (PROJ_NR) ..." split at blanks gives
        // INSERT, INTO, Projekte. Emptying it matters because several rows share a table, such as
        // Teilleistungen with ('P1', 'LP1'), and leftovers would make the first insert fail.
        DeleteAllFromTable(first.section(' ', 2, 2), m_db->name());

        // Stands outside the try block, so that a refused first row is a failure and not mistaken
        // for the expected refusal.
        exec(first);
        try {
            exec(second);
            QVERIFY2(!refused, "duplicate accepted");
        } catch (const DatabaseError& e) {
            QVERIFY2(refused, qPrintable(e.message()));
            // A misspelt table or column would also throw; the kind tells the two apart.
            QCOMPARE(e.kind(), DbErrorKind::UniqueViolation);
        }
    }

    void defaultData_data()
    {
        QTest::addColumn<QStringList>("files");     // "name=content"
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("gruppen");   // GRUPPE values afterwards, in ID order

        QTest::newRow("no folder") << QStringList() << false << QStringList();
        // The content is valid SQL, but the file does not end in .sql, so nothing may be inserted.
        QTest::newRow("no script") << QStringList{"liesmich.txt=INSERT INTO Gruppen (GRUPPE) VALUES ('X')"} << false
                                   << QStringList();
        // The files are listed in reverse and one has an upper-case extension. 10_base must run
        // first: it inserts A, then 20_more renames A to B and adds C, giving B, C. In the other
        // order the UPDATE would hit nothing and the result would be C, A. The semicolons inside
        // the comment and inside 'x;y' must not end a statement.
        QTest::newRow("name order, any case")
            << QStringList{"20_more.SQL=UPDATE Gruppen SET GRUPPE = 'B' WHERE GRUPPE = 'A'; INSERT INTO Gruppen (GRUPPE) VALUES ('C');",
                           "10_base.sql=-- first; of all\nINSERT INTO Gruppen (GRUPPE, BEZEICH) VALUES ('A', 'x;y');"}
            << false << QStringList{"B", "C"};
        // Rollback goes script by script: A from the finished 10_ok stays, while B goes together
        // with the failing statement after it.
        QTest::newRow("failing script rolls back")
            << QStringList{"10_ok.sql=INSERT INTO Gruppen (GRUPPE) VALUES ('A')",
                           "20_bad.sql=INSERT INTO Gruppen (GRUPPE) VALUES ('B'); INSERT INTO NoSuchTable VALUES (1)"}
            << true << QStringList{"A"};
        // If the COMMIT took effect, B would survive the error that follows. The expected result
        // is A alone, as in the row above.
        QTest::newRow("own commit is refused")
            << QStringList{"10_ok.sql=INSERT INTO Gruppen (GRUPPE) VALUES ('A')",
                           "20_bad.sql=INSERT INTO Gruppen (GRUPPE) VALUES ('B'); COMMIT; INSERT INTO NoSuchTable VALUES (1)"}
            << true << QStringList{"A"};
    }

    // Standard data of the edition's product folder; a failing script fails the creation and
    // leaves nothing of itself, and no parameter tables are made after it.
    void defaultData()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, fails);
        QFETCH(QStringList, gruppen);
        fresh(EditionQuendor);

        QTemporaryDir resources;
        qputenv("VARODAN_RESOURCE_DIR", QFile::encodeName(resources.path()));
        // With an empty list the product folder is not even created, which is the "no folder"
        // case.
        if (!files.isEmpty()) {
            const QString folder = resources.path() + "/Default/Quendor/";
            QVERIFY(QDir().mkpath(folder));
            // Only the first equals sign separates name and content. section('=', 1) returns
            // everything after it, including further ones as in "SET GRUPPE = 'B'".
            for (const QString& f : files)
                WriteTestFile(folder + f.section('=', 0, 0), f.section('=', 1).toUtf8());
        }

        TGenerateDB generator(m_db->name());
        generator.SetParamValueTableHook(ValueTableSql);
        try {
            // true asks for the standard data. In a failing row the call must throw, since
            // otherwise the next line reports it.
            generator.CreateTables(true);
            QVERIFY(!fails);
        } catch (const DatabaseError& e) {
            QVERIFY2(fails, qPrintable(e.message()));
            // The message has to name the script that failed, so that the user can find it.
            QVERIFY2(e.message().contains("20_bad.sql"), qPrintable(e.message()));
        }
        QStringList got;
        // ID order is the order of insertion, and a renamed row keeps its place: B before C.
        QSqlQuery q = PrepareQuery(m_db->db(), "SELECT GRUPPE FROM Gruppen ORDER BY ID");
        ExecQuery(q);
        while (q.next())
            got << q.value(0).toString();
        QCOMPARE(got, gruppen);
        QCOMPARE(TableExists("ProjektParam", m_db->name()), !fails);
    }

    // A script file runs whole or not at all.
    void executeScript()
    {
        fresh(EditionPellix);
        TGenerateDB generator(m_db->name());
        generator.CreateTables(false);
        QTemporaryDir dir;
        const QString good = dir.filePath("good.sql"), bad = dir.filePath("bad.sql");
        // Two statements with three misleading places: a doubled quote and a semicolon inside the
        // text, and a semicolon inside the block comment.
        WriteTestFile(good, "INSERT INTO IniData (Version) VALUES ('it''s; 1');\n/* two; */ INSERT INTO IniData (Version) VALUES ('2')");
        // The first statement is valid and the second names an unknown column, so a partial run
        // would leave '3' behind.
        WriteTestFile(bad, "INSERT INTO IniData (Version) VALUES ('3');\nINSERT INTO IniData (NoColumn) VALUES ('4');");

        generator.ExecuteScript(good);
        QCOMPARE(count("SELECT COUNT(*) FROM IniData WHERE Version IN ('it''s; 1', '2')"), 2);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, generator.ExecuteScript(bad));
        // Still the two rows of the good script: the '3' was undone.
        QCOMPARE(count("SELECT COUNT(*) FROM IniData"), 2);
        // A file that cannot be opened is reported as VarodanError.
        QVERIFY_THROWS_EXCEPTION(VarodanError, generator.ExecuteScript(dir.filePath("missing.sql")));
    }

    // steps is the number of progress calls, the last of which must report 100.
    void archive_data()
    {
        QTest::addColumn<bool>("isQuendor");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");

        QTest::newRow("full") << false << 18
                              << QStringList{"ArchivInfo", "Projekte", "Zeiten", "Rechnungen", "ResPlan", "AngParam"}
                              << QStringList{"TeilRg", "XRgInfo", "XRgDocuments", "Teilleistungen"};
        QTest::newRow("Quendor") << true << 5 << QStringList{"ArchivInfo", "Projekte", "Zeiten", "ZeitParam"}
                                 << QStringList{"Gesamt", "Rechnungen", "AngParam"};
    }

    void archive()
    {
        QFETCH(bool, isQuendor);
        QFETCH(int, steps);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // Both rows run under the full edition, so the isQuendor argument alone selects the set of
        // tables. The archive is made in an empty database, without CreateTables() before it.
        fresh(EditionFull);

        TGenerateDB generator(m_db->name());
        QList<int> percents;
        generator.SetOnBatchMoveProgress([&](int percent, bool&) { percents << percent; });
        // Supplies the link column of each value table. ProjektParam is linked by the text column
        // PROJ_NR, the others by the integer column ID_Master. The checks at the end read both
        // forms back.
        generator.SetArchivParamHook([](const QString& datName) {
            ArchivParamLayout layout;
            layout.datName = datName;
            layout.linkDetail = datName == "ProjektParam" ? "PROJ_NR" : "ID_Master";
            layout.linkIsInteger = datName != "ProjektParam";
            layout.linkDetailSize = 30;
            layout.linkDetailIndexName = "ILink";
            return layout;
        });
        generator.CreateArchivTables(isQuendor);

        QCOMPARE(percents.size(), steps);
        QCOMPARE(percents.last(), 100);
        for (const QString& t : present)
            QVERIFY2(TableExists(t, m_db->name()), qPrintable(t));
        for (const QString& t : absent)
            QVERIFY2(!TableExists(t, m_db->name()), qPrintable(t));
        const QList<DbColumnInfo> columns = m_db->dialect().tableColumns(m_db->db(), "ZeitParam");
        QCOMPARE(columns.size(), 5);
        // Column 1 is the link column; linkIsInteger yields a BigInt for ZeitParam, while
        // ProjektParam gets a text of size 30.
        QCOMPARE(columns.at(1).type, ColumnType::BigInt);
        // value(0) returns an empty entry if there is no index, so the comparison fails instead of
        // reading past the end of the list.
        QCOMPARE(m_db->dialect().tableIndexes(m_db->db(), "ZeitParam").value(0).name.toLower(), "ilink");
        QCOMPARE(m_db->dialect().tableColumns(m_db->db(), "ProjektParam").at(1).size, 30);
    }

    // The smaller edition's database grows to the full one; a mobile one already has Vorgaenge.
    void upgrade()
    {
        fresh(EditionQuendor);
        TGenerateDB generator(m_db->name());
        generator.CreateTables(false);
        generator.UpgradeTablesToVarodan();
        QCOMPARE(LowerSet(tables()), LowerSet(Names(EditionTables(EditionFull)) << "SchemaTables"));

        // Reuses the same database, emptied, for the second half of the test.
        fresh(EditionPellix);
        TGenerateDB mobile(m_db->name());
        mobile.CreateTables(false);
        // Pellix already contains Vorgaenge, which the upgrade would create, so it ends in an
        // error.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, mobile.UpgradeTablesToVarodan());
    }

    // The tables present decide, not the marker of an earlier upgrade: one, two or all tables of
    // the full set lost since are named by the check and made again by the upgrade.
    void missingTablesOfSet()
    {
        fresh(EditionQuendor);
        {
            TGenerateDB generator(m_db->name());
            generator.CreateTables(false);
            // The return value tells whether tables were made: true here, false below when the set
            // is already complete.
            QVERIFY(generator.UpgradeTablesToVarodan());
        }
        const QSqlDatabase db = m_db->db();
        QCOMPARE(MissingTablesOfSet(db, SetFull), QStringList());
        const QStringList full = Names(TablesOfSet(SetFull));
        // Covers the first, an inner and the last table, two at once, and the whole set. The pair
        // is given in ascending position because MissingTablesOfSet() is compared with it as an
        // ordered list.
        const QList<QStringList> cases = {
            {full.first()}, {QStringLiteral("Gesamt")}, {full.last()}, {full.at(3), full.at(40)}, full};
        // Each case starts from a complete set, because the upgrade at the end of the previous one
        // restored it.
        for (const QStringList& dropped : cases) {
            for (const QString& table : dropped)
                ExecSql(db, QStringLiteral("DROP TABLE ") + table);
            QCOMPARE(MissingTablesOfSet(db, SetFull), dropped);
            TGenerateDB generator(m_db->name());
            QVERIFY2(generator.UpgradeTablesToVarodan(), qPrintable(dropped.join(QLatin1Char(' '))));
            QCOMPARE(MissingTablesOfSet(db, SetFull), QStringList());
            QVERIFY(!generator.UpgradeTablesToVarodan());
        }
    }

    // On the server the new database is made there and entered in the catalogue, all of it
    // through Execute as the program's command does.
    void createServerDatabase()
    {
        fresh(EditionQuendor);
        if (m_db->engine() != DbEngine::Postgres)
            QSKIP("the local engine's database file is tested without a server");
        // Enters the server the test is already connected to, so that the new database is made on
        // the same one.
        TIniFile ini(DbCatalogFileName());
        ini.WriteString("Server", "Host", m_db->params().host);
        ini.WriteInteger("Server", "Port", m_db->params().port);
        ini.WriteString("Server", "Role", m_db->params().user);
        ini.UpdateFile();
        SetRemoteCatalogue(true);
        const QString name = m_db->name() + "_Neu";
        // Set up before Execute(), so that a database left by a failed run is removed too. The
        // drop needs a connection of its own, because PostgreSQL cannot drop the database a
        // session is connected to; FORCE ends sessions still open in it.
        const auto dropNew = qScopeGuard([&] {
            SetRemoteCatalogue(false);
            CloseConnection(ThreadConnectionName("db:" + name.toLower()));
            RemoveDbCatalogEntry(name);
            const QString admin = ThreadConnectionName("drop-new");
            ExecSql(OpenConnection(DbServerParams(), admin), "DROP DATABASE IF EXISTS " + name.toLower() + " WITH (FORCE)");
            CloseConnection(admin);
        });

        // One call has to create the database, enter it in the catalogue and make the tables; the
        // checks for the name and for StdTl cover this.
        TGenerateDB(name).Execute(QString(), false);
        QVERIFY(DatabaseExists(name));
        // texts sort byte-wise as on SQLite, whatever the server's default
        const QString admin = ThreadConnectionName("collation");
        {
            // The block destroys the query and its database handle before CloseConnection(), as Qt
            // wants no query left in use when a connection is removed.
            QSqlQuery q = PrepareQuery(OpenConnection(DbServerParams(), admin),
                                       "SELECT datcollate FROM pg_database WHERE datname = :n");
            // The name ends in "_Neu", but the server stores it in lower case.
            q.bindValue(":n", name.toLower());
            ExecQuery(q);
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QString("C"));
        }
        CloseConnection(admin);
        QVERIFY(TableExists("StdTl", name));
        // Creating a name that exists is an error, and so is a name containing a quote, a
        // semicolon or a blank.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, TGenerateDB(name).CreateDatabase(QString()));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, TGenerateDB("x\"; DROP").CreateDatabase(QString()));
    }

    void separateTables()
    {
        fresh(EditionPellix);
        TGenerateDB generator(m_db->name());
        // No CreateTables() comes first: the Generate methods work on an empty database, and
        // SchemaTables appears along with their tables.
        generator.GenerateAnwesenheit();
        generator.GenerateFiles();
        generator.GenerateLogging();
        QCOMPARE(LowerSet(tables()), LowerSet({"Anwesenheit", "Files", "Logging", "SchemaTables"}));
        // An existing table is neither kept silently nor replaced; the second call throws.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, generator.GenerateFiles());
    }

    void batchMove_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("rows");  // destination afterwards, "ID:GRUPPE" by ID

        // The source holds 2:B2 and 3:C, the destination 1:a and 2:b. A plain append adds 3 and
        // leaves the existing 2 as it is; with update, 2 becomes B2 as well.
        QTest::newRow("append") << int(bmtAppend) << QStringList{"1:a", "2:b", "3:C"};
        QTest::newRow("append update") << int(bmtAppendUpdate) << QStringList{"1:a", "2:B2", "3:C"};
        // A copy replaces the destination, so 1:a disappears.
        QTest::newRow("copy") << int(bmtCopy) << QStringList{"2:B2", "3:C"};
        // Removes the destination rows whose key occurs in the source: 2 goes, 1 stays, and 3 has
        // nothing to match.
        QTest::newRow("delete") << int(bmtDelete) << QStringList{"1:a"};
        QTest::newRow("update") << int(bmtUpdate) << QStringList{"1:a", "2:B2"};
    }

    // Rows of Gruppen (source 2:B2, 3:C) moved into a copy (1:a, 2:b), keyed by ID.
    void batchMove()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, rows);
        fresh(EditionQuendor);
        TGenerateDB generator(m_db->name());
        generator.CreateTables(false);
        // The copy gets the structure without rows, so both sides can be filled with chosen IDs.
        CopyTableStructure("Gruppen", m_db->name(), "GruppenKopie", m_db->name());
        exec("INSERT INTO Gruppen (ID, GRUPPE, TYP) VALUES (2, 'B2', 7), (3, 'C', 8)");
        exec("INSERT INTO GruppenKopie (ID, GRUPPE) VALUES (1, 'a'), (2, 'b')");

        QList<int> percents;
        generator.SetOnBatchMoveProgress([&](int percent, bool&) { percents << percent; });
        // The empty source name stands for the generator's own database.
        generator.BatchMove({}, "Gruppen", "GruppenKopie", TEDBBatchMoveType(mode));

        QStringList got;
        QSqlQuery q = PrepareQuery(m_db->db(), "SELECT ID, GRUPPE FROM GruppenKopie ORDER BY ID");
        ExecQuery(q);
        while (q.next())
            got << q.value(0).toString() + ':' + q.value(1).toString();
        QCOMPARE(got, rows);
        // One call at the start and one per source row: 0, 1 of 2, 2 of 2. This holds in each
        // mode, even where a row changes nothing.
        QCOMPARE(percents, (QList<int>{0, 50, 100}));

        // the rows kept their keys; the next generated key must not collide with them
        exec("INSERT INTO GruppenKopie (GRUPPE) VALUES ('neu')");
        // ID > 1 is the sharper check. After a copy the keys are 2 and 3, so a counter starting
        // again at 1 would cause no collision and go unnoticed at this point.
        QCOMPARE(count("SELECT COUNT(*) FROM GruppenKopie WHERE GRUPPE = 'neu' AND ID > 1"), 1);
    }

    // Every column type, NULLs included, between the two engines in both directions: a copy
    // that makes the table, then an append-update that finds every row by its key.
    void batchMoveBetweenEngines_data()
    {
        QTest::addColumn<bool>("toOther");
        QTest::newRow("into the other engine") << true;
        QTest::newRow("from the other engine") << false;
    }
    void batchMoveBetweenEngines()
    {
        QFETCH(bool, toOther);
        fresh(EditionQuendor);
        TestDatabase other;
        // Always asks for the engine that m_db does not use, so both directions can be tested
        // whichever engine the run is for.
        const auto outcome = other.create(m_db->engine() == DbEngine::Sqlite ? "pg" : "sqlite");
        // Makes m_db current again, before the skip below, so that both ways out leave the same
        // state.
        SetCurrentDatabaseName(m_db->name());
        if (outcome == TestDatabase::Outcome::Skip)
            QSKIP(qPrintable(other.message()));
        QVERIFY2(outcome == TestDatabase::Outcome::Ready, qPrintable(other.message()));
        TestDatabase& source = toOther ? *m_db : other;
        TestDatabase& dest = toOther ? other : *m_db;

        // A table made for this test alone, defined like the edition's tables so that the dialect
        // of each engine writes its own CREATE statement.
        static const TableDef types{
            "Typen", "1.00", SetBase, nullptr,
            {{"ID", ColumnType::Identity}, {"NR", ColumnType::Varchar, 10}, {"FLAG", ColumnType::Boolean},
             {"DATUM", ColumnType::Timestamp}, {"BETRAG", ColumnType::Float}, {"ANZ", ColumnType::Integer},
             {"MEMO", ColumnType::Clob}},
            {{"INr", {"NR"}, true}}};
        for (const QString& sql : source.dialect().createTableStatements(types, false))
            ExecSql(source.db(), sql);
        // Picks values that are easily lost in conversion: a leap day, midnight, a negative
        // fraction, a line break with umlauts. Row 2 has 0, false and an empty text where row 3
        // has NULL, so confusing them shows up.
        const QList<QVariantList> rows{
            {1, "A", true, QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)), 1234.5, 7, "Zeile 1\nZeile 2 äöü"},
            {2, "B", false, QDateTime(QDate(1999, 12, 31), QTime(0, 0)), -0.25, 0, ""},
            {3, "C", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}};
        QSqlQuery insert = PrepareQuery(source.db(), "INSERT INTO Typen (ID, NR, FLAG, DATUM, BETRAG, ANZ, MEMO) "
                                                     "VALUES (:a, :b, :c, :d, :e, :f, :g)");
        for (const QVariantList& row : rows) {
            // The placeholders follow from the position: 0 gives :a and 6 gives :g, so each row
            // needs its seven values in column order. Binding goes through the source's dialect,
            // since the engines store types such as booleans differently.
            for (int i = 0; i < row.size(); ++i)
                source.dialect().bindValue(insert, QString(":") + QChar('a' + i), row[i]);
            ExecQuery(insert);
        }

        // Brings both engines to the same text, because their drivers may return booleans and
        // times in different forms. NULL is spelled out to keep it apart from 0 and from an empty
        // text: row 3 reads "3|C|NULL|NULL|NULL|NULL|NULL".
        const auto read = [](TestDatabase& db) {
            QStringList got;
            QSqlQuery q = PrepareQuery(db.db(), "SELECT ID, NR, FLAG, DATUM, BETRAG, ANZ, MEMO FROM Typen ORDER BY ID");
            ExecQuery(q);
            while (q.next()) {
                QStringList cells;
                cells << q.value(0).toString() << q.value(1).toString()
                      << (q.value(2).isNull() ? "NULL" : q.value(2).toBool() ? "true" : "false")
                      << (q.value(3).isNull() ? "NULL" : SqlDialect::dateTimeText(SqlDialect::toDateTime(q.value(3))))
                      << (q.value(4).isNull() ? "NULL" : QString::number(q.value(4).toDouble()))
                      << (q.value(5).isNull() ? "NULL" : q.value(5).toString())
                      << (q.value(6).isNull() ? "NULL" : q.value(6).toString());
                got << cells.join('|');
            }
            return got;
        };
        const QStringList expected = read(source);
        // Without this check two empty tables would pass as equal.
        QCOMPARE(expected.size(), 3);

        TGenerateDB generator(dest.name());
        generator.BatchMove(source.name(), "Typen", "Typen", bmtCopy);
        QCOMPARE(read(dest), expected);
        // The same rows once more: a row not found by its key would be added again or refused, so
        // an unchanged result shows that each was matched.
        generator.BatchMove(source.name(), "Typen", "Typen", bmtAppendUpdate);
        QCOMPARE(read(dest), expected);
        SetCurrentDatabaseName(m_db->name());
    }

    // A copy onto itself would recreate the table before reading it.
    void batchMoveCopyOntoItselfIsRefused()
    {
        fresh(EditionQuendor);
        TGenerateDB generator(m_db->name());
        generator.CreateTables(false);
        exec("INSERT INTO Gruppen (GRUPPE) VALUES ('G1'), ('G2')");
        // The spelling differs only in case, yet it is the same table for both engines. The next
        // call names the database explicitly, which must be recognised as the same one too.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, generator.BatchMove({}, "Gruppen", "gruppen", bmtCopy));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, generator.BatchMove(m_db->name(), "Gruppen", "Gruppen", bmtCopy));
        QCOMPARE(count("SELECT COUNT(*) FROM Gruppen"), 2);
    }

    void batchMoveEdges()
    {
        fresh(EditionQuendor);
        TGenerateDB generator(m_db->name());
        generator.CreateTables(false);
        exec("INSERT INTO Pictures (NAME) VALUES ('x')");
        QList<int> percents;
        generator.SetOnBatchMoveProgress([&](int percent, bool&) { percents << percent; });

        // an empty source reports 0 once; a copy still recreates (empties) the destination
        generator.BatchMove({}, "Gruppen", "Pictures", bmtCopy);
        // Gruppen is still empty, so there are no per-row steps.
        QCOMPARE(percents, QList<int>{0});
        QCOMPARE(count("SELECT COUNT(*) FROM Pictures"), 0);
        // Pictures now has the structure of Gruppen.
        QVERIFY(ColumnExists("Pictures", "GRUPPE", m_db->name()));

        // a destination that does not exist is made from the source; field names can be corrected
        exec("INSERT INTO Gruppen (GRUPPE, BEZEICH) VALUES ('G1', 'eins'), ('G2', 'zwei')");
        // Neu is made with the source's column names, so the corrected name "Name" fits no column
        // there. BEZEICH is therefore not filled, but both rows still arrive.
        generator.SetOnCorrectFieldName([](QString& name) {
            if (name.compare("BEZEICH", Qt::CaseInsensitive) == 0)
                name = "Name";
        });
        generator.BatchMove({}, "Gruppen", "Neu", bmtAppend);
        QCOMPARE(count("SELECT COUNT(*) FROM Neu WHERE BEZEICH IS NULL"), 2);

        // a refused row: without a handler nothing is moved, with one the others are
        exec("CREATE TABLE Ziel (ID INTEGER PRIMARY KEY, GRUPPE VARCHAR(5) UNIQUE)");
        // ID 10 matches no source row, so G2 counts as new and then violates the unique GRUPPE.
        exec("INSERT INTO Ziel (ID, GRUPPE) VALUES (10, 'G2')");
        generator.SetOnCorrectFieldName({});
        QVERIFY_THROWS_EXCEPTION(DatabaseError, generator.BatchMove({}, "Gruppen", "Ziel", bmtAppend));
        // G1 would have fitted, but without a handler the whole move is undone and only the row
        // with ID 10 remains.
        QCOMPARE(count("SELECT COUNT(*) FROM Ziel"), 1);
        QStringList errors;
        generator.SetOnErrorMessage([&](const QString& text) { errors << text; });
        generator.BatchMove({}, "Gruppen", "Ziel", bmtAppend);
        // With a handler G1 is added beside the existing G2, and the refused row is reported once.
        QCOMPARE(count("SELECT COUNT(*) FROM Ziel"), 2);
        QCOMPARE(errors.size(), 1);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
VARODAN_TEST_GUILESS_MAIN(tst_Schema)
#include "tst_Schema.moc"
