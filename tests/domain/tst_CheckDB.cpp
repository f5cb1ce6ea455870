/*
 * Tests TCheckDB and CheckDatabase, which bring a database to the schema and version the program
 * needs when it is opened. initTestCase creates the current schema once; a test then typically
 * takes something back, such as a column, an index, a function or the version, runs the check and
 * reads the outcome from the database with column, scalar or the index list. init resets the
 * edition flags, the user options and the tables IniData and WochenStd. Other changes last into
 * the following tests unless the test itself undoes them.
 */
#include "AllParams.h"
#include "CheckDB.h"
#include "DBUtil.h"
#include "DatabaseError.h"
#include "EDBUtils.h"
#include "IniFile.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableRebuild.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "UserOptions.h"
#include "VroTypes.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

// The schema check at open on an "older" database: the current schema with its version and
// columns taken back as the upgrade expects them.
class TestCheckDB final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void openBringsToTarget_data();
    void openBringsToTarget();
    void failedStepLeavesVersion();
    void columnAdders_data();
    void columnAdders();
    void waitWindowAndBadNames();
    void parameterColumns();
    void anwesenheitCreatedOnce();
    void textsOverWidthReportedNotCut();
    void openReplacesChangedFunctions();
    void loginColumnsAndProfileIndexAtEveryOpen();
    void unsentIndexMadeAtOpen();
    void openAddsMissingIndex();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    QVariant scalar(const QString& sql) const;
    DbColumnInfo column(const QString& table, const QString& name) const;
    // Recreates a table of the current schema (empty), optionally without one of its columns.
    void recreate(const QString& table, const QString& without = {});
    void setUserCheckDB(bool on);

    TestDatabase m_tdb;
};

// Returns the first column of the first row. Without a row the result is an invalid QVariant,
// which toInt turns into 0 and toString into an empty string, so callers cannot tell a missing row
// from NULL.
QVariant TestCheckDB::scalar(const QString& sql) const
{
    QSqlQuery q = ExecQuery(db(), sql);
    return q.next() ? q.value(0) : QVariant();
}

// Reads the column from the database catalog, not from the schema definition. Case is ignored
// because PostgreSQL folds unquoted names to lower case. For a missing column the result is a
// default DbColumnInfo, which callers recognise by its empty name.
DbColumnInfo TestCheckDB::column(const QString& table, const QString& name) const
{
    for (const DbColumnInfo& c : SqlDialect::of(db()).tableColumns(db(), table))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

// Rebuilds the table from its definition, so its rows are lost and its indexes are back. A column
// to be left out is removed afterwards by reshaping the full table. The last check confirms that
// it is gone; otherwise a test could find the column and credit an upgrade that did nothing.
void TestCheckDB::recreate(const QString& table, const QString& without)
{
    if (TableExists(db(), table))
        DropTable(db(), table);
    // The table must be part of the schema definition, since def is dereferenced right after the
    // check.
    const TableDef* def = FindTableDef(table);
    QVERIFY(def);
    for (const QString& sql : m_tdb.dialect().createTableStatements(*def, IsMobileEdition()))
        ExecSql(db(), sql);
    if (without.isEmpty())
        return;
    QList<ReshapeColumn> layout;
    for (const ColumnDef& c : def->columns) {
        const QString name = QString::fromLatin1(c.name);
        if (name.compare(without, Qt::CaseInsensitive) != 0)
            layout << ReshapeColumn{name, c.type, c.size, name};
    }
    ReshapeTable(db(), table, layout);
    QVERIFY(column(table, without).name.isEmpty());
}

// Sets the option that makes the check run the upgrade even when the version already matches.
// UpdateFile writes it to disk before the check is called, and init deletes the file so that the
// setting does not carry over.
void TestCheckDB::setUserCheckDB(bool on)
{
    TIniFile ini(UserOptionsFileName());
    ini.WriteBool(QStringLiteral("Data"), QStringLiteral("CheckDB"), on);
    ini.UpdateFile();
}

// ConnectSchemaCreator needs the global parameters, and it has to be called before CreateTables so
// that the parameter value tables are made as well. ProjektParam is looked up at the end as proof
// of that.
void TestCheckDB::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_tdb);
    // The database as this program creates it today, parameter value tables included.
    SetAllParams(std::make_unique<TAllParams>(true));
    TGenerateDB generator(m_tdb.name());
    AllParams()->ConnectSchemaCreator(generator);
    generator.CreateTables(false);
    QVERIFY(TableExists(db(), QStringLiteral("ProjektParam")));
}

void TestCheckDB::cleanupTestCase() { SetAllParams(nullptr); }

// Qt Test calls this before each test function and before each data row, so no row sees the
// version or columns that the previous one left.
void TestCheckDB::init()
{
    SetProgramVariantFlags(EditionPellix);
    QFile::remove(UserOptionsFileName());
    recreate(QStringLiteral("IniData"));
    recreate(QStringLiteral("WochenStd"));
}

// The column isSingle is the probe: the test takes it out of WochenStd, and finding it again shows
// that the upgrade ran. The target version is 2023.03 for EditionPellix and 2024.01 for
// EditionFull.
void TestCheckDB::openBringsToTarget_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("iniData");  // "row", "no row" or "no column" (no Version column)
    QTest::addColumn<QString>("stored");   // null: NULL
    QTest::addColumn<bool>("forced");      // [Data] CheckDB of the user settings
    QTest::addColumn<bool>("hasIsSingle"); // WochenStd already has the column
    QTest::addColumn<QString>("expectedVersion");
    QTest::addColumn<bool>("upgraded");    // isSingle exists afterwards

    const int pellix = EditionPellix;
    // Has to be a null string, not an empty one, because it is to arrive in the Version column as
    // NULL.
    const QString none;
    QTest::newRow("earlier month") << pellix << "row" << "2022.12" << false << false << "2023.03" << true;
    QTest::newRow("same version") << pellix << "row" << "2023.03" << false << false << "2023.03" << false;
    QTest::newRow("same version, forced") << pellix << "row" << "2023.03" << true << false << "2023.03" << true;
    // The database is ahead of the program. Even a forced check may neither lower the version nor
    // run the upgrade.
    QTest::newRow("newer version, forced") << pellix << "row" << "2024.01" << true << false << "2024.01" << false;
    // The stored version that needs nothing under EditionPellix is too old under EditionFull.
    QTest::newRow("full edition target") << int(EditionFull) << "row" << "2023.03" << false << false << "2024.01"
                                         << true;
    QTest::newRow("version NULL") << pellix << "row" << none << false << false << "2023.03" << true;
    QTest::newRow("no Version column") << pellix << "no column" << none << false << false << "2023.03" << true;
    QTest::newRow("no row") << pellix << "no row" << none << false << false << "2023.03" << true;
    // Here the column stays in place, so upgraded is true without anything being added. The row
    // shows that the upgrade does not fail on an existing column and still writes the version.
    QTest::newRow("isSingle already there") << pellix << "row" << "2022.12" << false << true << "2023.03" << true;
}

void TestCheckDB::openBringsToTarget()
{
    QFETCH(int, flags);
    QFETCH(QString, iniData);
    QFETCH(QString, stored);
    QFETCH(bool, forced);
    QFETCH(bool, hasIsSingle);
    QFETCH(QString, expectedVersion);
    QFETCH(bool, upgraded);

    const QString options = QStringLiteral("[Daten]\nDataBaseID=7\n");
    if (iniData == QLatin1String("no column"))
        recreate(QStringLiteral("IniData"), QStringLiteral("Version"));
    // Three starting points: a row with both values, a row in a table that has lost its Version
    // column, and an empty table.
    if (iniData != QLatin1String("no row"))
        ExecQuery(db(), iniData == QLatin1String("row")
                            ? QStringLiteral("INSERT INTO IniData (Data, Version) VALUES (:d, :v)")
                            : QStringLiteral("INSERT INTO IniData (Data) VALUES (:d)"),
                  iniData == QLatin1String("row")
                      ? SqlBinds{{QStringLiteral(":d"), options}, {QStringLiteral(":v"), stored}}
                      : SqlBinds{{QStringLiteral(":d"), options}});
    if (!hasIsSingle)
        recreate(QStringLiteral("WochenStd"), QStringLiteral("isSingle"));
    setUserCheckDB(forced);
    // Comes last so that the tables above are built under the edition set in init and only the
    // check sees the one of the data row.
    SetProgramVariantFlags(static_cast<unsigned char>(flags));

    CheckDatabase();

    QCOMPARE(scalar(QStringLiteral("SELECT Version FROM IniData")).toString(), expectedVersion);
    // An empty table must gain a row, and an existing row must be updated, not joined by a second
    // one.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM IniData")).toInt(), 1);
    // The options of the row survive; an empty table gets a row holding only the version.
    QCOMPARE(scalar(QStringLiteral("SELECT Data FROM IniData")).toString(),
             iniData == QLatin1String("no row") ? QString() : options);
    const DbColumnInfo version = column(QStringLiteral("IniData"), QStringLiteral("Version"));
    QCOMPARE(version.type, ColumnType::Varchar);
    QCOMPARE(version.size, 20);
    const DbColumnInfo isSingle = column(QStringLiteral("WochenStd"), QStringLiteral("isSingle"));
    // Where no upgrade is expected, the column taken out above must still be missing.
    QCOMPARE(!isSingle.name.isEmpty(), upgraded);
    if (upgraded)
        QCOMPARE(isSingle.type, ColumnType::Boolean);

    // The database is now current: a second open changes nothing and does not fail.
    setUserCheckDB(false);
    CheckDatabase();
    QCOMPARE(scalar(QStringLiteral("SELECT Version FROM IniData")).toString(), expectedVersion);
}

// Takes one database through a step that throws, an open that fails in the engine and an open that
// succeeds. The version has to stay at 2022.12 until the last one, because the old version is what
// makes the next open repeat the upgrade.
void TestCheckDB::failedStepLeavesVersion()
{
    ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Version) VALUES ('2022.12')"));
    recreate(QStringLiteral("WochenStd"), QStringLiteral("isSingle"));

    // A step that changed a table and then fails takes its change back with it.
    TCheckDB check(m_tdb.name());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, check.RunUpgradeStep(
                                                [&check] {
                                                    // The column is added before the exception, so its
                                                    // absence afterwards shows that the step was rolled
                                                    // back.
                                                    check.CheckWochenStd();
                                                    throw DatabaseError(QStringLiteral("Schritt gescheitert"));
                                                },
                                                QStringLiteral("2023.03")));
    QVERIFY(column(QStringLiteral("WochenStd"), QStringLiteral("isSingle")).name.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT Version FROM IniData")).toString(), QStringLiteral("2022.12"));

    // An engine error at open (the table is missing) passes out and leaves the version.
    DropTable(db(), QStringLiteral("WochenStd"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, CheckDatabase());
    QCOMPARE(scalar(QStringLiteral("SELECT Version FROM IniData")).toString(), QStringLiteral("2022.12"));

    // The next open tries again.
    recreate(QStringLiteral("WochenStd"), QStringLiteral("isSingle"));
    CheckDatabase();
    QCOMPARE(scalar(QStringLiteral("SELECT Version FROM IniData")).toString(), QStringLiteral("2023.03"));
    QVERIFY(!column(QStringLiteral("WochenStd"), QStringLiteral("isSingle")).name.isEmpty());
}

// size is both the width passed to AddFieldVarChar and the one expected in the catalog; types
// without a width report 0. An empty index name means that no index may appear.
void TestCheckDB::columnAdders_data()
{
    QTest::addColumn<QString>("adder");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("index");

    QTest::newRow("float") << "Float" << int(ColumnType::Float) << 0 << "";
    QTest::newRow("varchar") << "VarChar" << int(ColumnType::Varchar) << 35 << "";
    QTest::newRow("varchar with index") << "VarChar" << int(ColumnType::Varchar) << 12 << "IFeld";
    QTest::newRow("clob") << "Clob" << int(ColumnType::Clob) << 0 << "";
    QTest::newRow("bool") << "Bool" << int(ColumnType::Boolean) << 0 << "";
    QTest::newRow("timestamp") << "Timestamp" << int(ColumnType::Timestamp) << 0 << "";
}

// Calls each adder twice for the same column. The return value says whether the column was already
// there: false when it has just been added, true when nothing was left to do.
void TestCheckDB::columnAdders()
{
    QFETCH(QString, adder);
    QFETCH(int, type);
    QFETCH(int, size);
    QFETCH(QString, index);

    TCheckDB check(m_tdb.name());
    // The adders work on the table named here. init has just rebuilt it, so Feld is new in each
    // data row.
    check.SetTableName(QStringLiteral("WochenStd"));
    const auto add = [&] {
        const QString field = QStringLiteral("Feld");
        if (adder == QLatin1String("Float"))
            return check.AddFieldFloat(field);
        if (adder == QLatin1String("VarChar"))
            return check.AddFieldVarChar(field, QString(), QString(), size, index);
        if (adder == QLatin1String("Clob"))
            return check.AddFieldClob(field);
        if (adder == QLatin1String("Bool"))
            return check.AddFieldBool(field);
        return check.AddFieldTimestamp(field);
    };
    QVERIFY(!add());
    QVERIFY(add());  // the second call finds it
    const DbColumnInfo c = column(QStringLiteral("WochenStd"), QStringLiteral("Feld"));
    QCOMPARE(int(c.type), type);
    QCOMPARE(c.size, size);
    const QList<DbIndexInfo> indexes = m_tdb.dialect().tableIndexes(db(), QStringLiteral("WochenStd"));
    // Searches by column instead of by name, so an index on Feld alone is found even if it was
    // made under an unexpected name.
    const auto found = std::find_if(indexes.begin(), indexes.end(), [](const DbIndexInfo& i) {
        return i.columns.size() == 1 && i.columns.first().compare(QLatin1String("Feld"), Qt::CaseInsensitive) == 0;
    });
    QCOMPARE(found != indexes.end(), !index.isEmpty());
    if (found != indexes.end())
        QCOMPARE(found->name.toLower(), index.toLower());
}

void TestCheckDB::waitWindowAndBadNames()
{
    TCheckDB check(m_tdb.name());
    QStringList shown;
    int hidden = 0;
    check.SetOnBeginWait([&](const QString& line1, const QString& line2) { shown << line1 << line2; });
    check.SetOnEndWait([&] { ++hidden; });
    check.SetTableName(QStringLiteral("WochenStd"));

    // The captions appear only in the message. The column goes into WochenStd, although the window
    // speaks of Wochenstunden.
    QVERIFY(!check.AddFieldFloat(QStringLiteral("Faktor"), QStringLiteral("Wochenstunden"), QStringLiteral("Faktor")));
    QCOMPARE(shown, (QStringList{QStringLiteral("Tabelle Wochenstunden: Feld Faktor wird hinzugefügt"),
                                 QStringLiteral("Dieser Vorgang kann einige Zeit dauern.")}));
    QCOMPARE(hidden, 1);

    // An existing column or a call without a caption shows nothing.
    shown.clear();
    QVERIFY(check.AddFieldFloat(QStringLiteral("Faktor"), QStringLiteral("Wochenstunden"), QStringLiteral("Faktor")));
    QVERIFY(!check.AddFieldClob(QStringLiteral("Notiz")));
    QVERIFY(shown.isEmpty());
    QCOMPARE(hidden, 1);

    // Names are identifiers, never SQL; the wait window closes on the error too.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, check.AddFieldBool(QStringLiteral("x BOOLEAN; DROP TABLE IniData"),
                                                               QStringLiteral("Wochenstunden"), QStringLiteral("x")));
    QCOMPARE(hidden, 2);
    // The column name is valid here and only the index name is not, so a column added without its
    // index would show up in the next check.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, check.AddFieldVarChar(QStringLiteral("Kurz"), QString(), QString(), 10,
                                                                  QStringLiteral("I x")));
    QVERIFY(column(QStringLiteral("WochenStd"), QStringLiteral("Kurz")).name.isEmpty());  // with its index or not at all
    QVERIFY(TableExists(db(), QStringLiteral("IniData")));
}

void TestCheckDB::parameterColumns()
{
    // This is the global list, shared with the other tests. It is emptied before use and again at
    // the end, so that these definitions do not reach later checks.
    TProjektParamList* list = AllParams()->ProjParams();
    list->Clear();
    const struct {
        const char* name;
        int typ;
        ColumnType type;
        int size;
    } params[] = {
        {"Text", iftString, ColumnType::Varchar, 30},  {"Zahl", iftFloat, ColumnType::Float, 0},
        {"Datum", iftDate, ColumnType::Timestamp, 0},  {"Memo", iftMemo, ColumnType::Clob, 0},
        {"Kunde", iftAdress, ColumnType::Varchar, 50}, {"Ok", iftBool, ColumnType::Boolean, 0},
    };
    int id = 0;
    for (const auto& p : params) {
        TProjektParam* param = list->Add();
        param->SetDisplayName(QString::fromLatin1(p.name));
        param->Typ = p.typ;
        // The 80 matches none of the expected widths, so it would show up in Kunde if Size were
        // applied to an address parameter.
        param->Size = p.typ == iftString ? p.size : 80;  // the address column keeps 50
        param->ID = ++id;
    }

    TCheckDB check(m_tdb.name());
    check.CheckParameter();
    for (const auto& p : params) {
        const DbColumnInfo c = column(QStringLiteral("ProjektParam"), QString::fromLatin1(p.name));
        QVERIFY2(!c.name.isEmpty(), p.name);
        QCOMPARE(c.type, p.type);
        if (p.type == ColumnType::Varchar)
            QCOMPARE(c.size, p.size);
    }
    // An address parameter gets two columns, the one of 50 characters checked in the loop and this
    // one of 100.
    QCOMPARE(column(QStringLiteral("ProjektParam"), QStringLiteral("Kunde_Data")).size, 100);
    check.CheckParameter();  // nothing left to add
    list->Clear();
}

// The table is dropped first so that the first call has to create it. If the second call built it
// anew, the row inserted in between would be gone and the count would be 0.
void TestCheckDB::anwesenheitCreatedOnce()
{
    if (TableExists(db(), QStringLiteral("Anwesenheit")))
        DropTable(db(), QStringLiteral("Anwesenheit"));
    TCheckDB check(m_tdb.name());
    check.CheckAnwesenheit();
    QVERIFY(TableExists(db(), QStringLiteral("Anwesenheit")));
    ExecQuery(db(), QStringLiteral("INSERT INTO Anwesenheit (KUERZEL) VALUES ('X')"));
    check.CheckAnwesenheit();  // an existing table keeps its rows
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Anwesenheit")).toInt(), 1);
}

// A local database made before SQLite held texts to their width may hold longer ones: the
// check names them and changes nothing. The server engine never stored them.
void TestCheckDB::textsOverWidthReportedNotCut()
{
    // The table is made with plain SQL, not from the schema definition. SQLite by itself does not
    // enforce the 5 in VARCHAR(5). Memo has no width, so its longer text must not be reported.
    ExecSql(db(), QStringLiteral("CREATE TABLE Alt (ID INTEGER, NR VARCHAR(5), Memo TEXT)"));
    // A failed QCOMPARE returns from the function at once; the guard drops the table in that case
    // too.
    const auto drop = qScopeGuard([this] { ExecSql(db(), QStringLiteral("DROP TABLE Alt")); });
    ExecSql(db(), QStringLiteral("INSERT INTO Alt (ID, NR, Memo) VALUES (1, 'abc', 'lang genug')"));
    // SQLite stores the eight characters, PostgreSQL refuses them. The expected report and the
    // longest text at the end follow from this flag.
    bool stored = true;
    try {
        ExecSql(db(), QStringLiteral("INSERT INTO Alt (ID, NR) VALUES (2, 'abcdefgh')"));
    } catch (const DatabaseError&) {
        stored = false;
    }
    QCOMPARE(stored, m_tdb.engine() == DbEngine::Sqlite);
    const QStringList expected = stored ? QStringList{QStringLiteral("Alt.NR: 1 Zeilen länger als 5 Zeichen, die längste 8")}
                                        : QStringList{};
    QStringList reported;
    TCheckDB check(m_tdb.name());
    check.SetOnReport([&](const QStringList& lines) { reported = lines; });
    QCOMPARE(check.CheckTextWidths(), expected);
    QCOMPARE(reported, expected);
    setUserCheckDB(true);
    // Cleared so that the lines from the direct call cannot pass for a report made by Execute.
    reported.clear();
    check.Execute();
    QCOMPARE(reported, expected);
    QCOMPARE(scalar(QStringLiteral("SELECT max(length(NR)) FROM Alt")).toInt(), stored ? 8 : 3);
}

// A database at the target version still gets a stored function this program changed: here
// VorgBetween as it was before the subtree lookups that the program's conditions call.
void TestCheckDB::openReplacesChangedFunctions()
{
    ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Version) VALUES (:v)"),
              {{QStringLiteral(":v"), TCheckDB::TargetVersion()}});
    CheckDatabase();
    // Only PostgreSQL keeps such functions in the database; in SQLite they belong to the
    // connection, so there is nothing to make outdated. The replacement returns false for each
    // project, and the counts below would be 0 if the check left it in place.
    if (m_tdb.engine() == DbEngine::Postgres) {
        for (const char* helper : {"VorgBetweenOutside", "VorgBetweenKeys", "VorgBetweenTrue"})
            ExecSql(db(), QStringLiteral("DROP FUNCTION %1").arg(QLatin1String(helper)));
        ExecSql(db(), QStringLiteral("CREATE OR REPLACE FUNCTION VorgBetween(aPrjNr VARCHAR, aPrjFrom VARCHAR, "
                                     "aPrjTo VARCHAR) RETURNS BOOLEAN LANGUAGE sql STABLE AS $fn$ SELECT false $fn$"));
    }
    // A.1 is a child of A, so the range from A to A has to match two rows, the project and its
    // child.
    ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG) VALUES ('A', ''), ('A.1', 'A')"));
    // init does not rebuild Projekte, so the test removes its rows itself.
    const auto clear = qScopeGuard([this] { ExecSql(db(), QStringLiteral("DELETE FROM Projekte")); });
    CheckDatabase();
    QCOMPARE(scalar(QStringLiteral("SELECT Version FROM IniData")).toString(), TCheckDB::TargetVersion());
    // Both ways of asking must agree: the condition built by the dialect and the direct call of
    // VorgBetween.
    const QString condition = SqlDialect::of(db()).vorgBetween(QStringLiteral("PROJ_NR"), QStringLiteral("'A'"),
                                                               QStringLiteral("'A'"));
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Projekte WHERE ") + condition).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Projekte WHERE VorgBetween(PROJ_NR, 'A', 'A')")).toInt(), 2);
}

// Databases of the current version made before the login columns and the profile index:
// the check at open adds them without a version step. Repeated profile numbers leave the
// index out and say so, until they are gone.
void TestCheckDB::loginColumnsAndProfileIndexAtEveryOpen()
{
    recreate(QStringLiteral("Kostenstellen"), QStringLiteral("WindowsUser"));
    recreate(QStringLiteral("DlgSettings"));
    // True only for an index that exists and is unique. The index list gives the name without the
    // table prefix, while DROP INDEX needs the full DlgSettings_IDlgIdDlg.
    const auto indexThere = [this] {
        for (const DbIndexInfo& i : m_tdb.dialect().tableIndexes(db(), QStringLiteral("DlgSettings")))
            if (i.name.compare(QLatin1String("IDlgIdDlg"), Qt::CaseInsensitive) == 0)
                return i.unique;
        return false;
    };
    QVERIFY(indexThere());  // the schema creator makes it
    ExecSql(db(), QStringLiteral("DROP INDEX %1").arg(m_tdb.dialect().quoteIdentifier(QStringLiteral("DlgSettings_IDlgIdDlg"))));
    QVERIFY(!indexThere());
    ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Data, Version) VALUES ('', :v)"),
              {{QStringLiteral(":v"), TCheckDB::TargetVersion()}});
    // Both rows have the same IdDlg and DlgName, so a unique index cannot be built over them.
    for (int i = 0; i < 2; ++i)
        ExecSql(db(), QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name) VALUES (4, 'DlgA', 'Profil')"));

    QStringList reported;
    {
        TCheckDB check(m_tdb.name());
        // Lines are appended, so the later size check also counts reports that arrive in separate
        // calls.
        check.SetOnReport([&reported](const QStringList& lines) { reported << lines; });
        check.Execute();
    }
    const DbColumnInfo windowsUser = column(QStringLiteral("Kostenstellen"), QStringLiteral("WindowsUser"));
    QCOMPARE(windowsUser.type, ColumnType::Varchar);
    QCOMPARE(windowsUser.size, 50);
    QCOMPARE(column(QStringLiteral("Kostenstellen"), QStringLiteral("LoginToken")).size, 64);
    QVERIFY(!indexThere());
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported.first().contains(QLatin1String("DlgA")), qPrintable(reported.first()));

    // Removes one of the two equal rows. Nothing repeats any more, and the next check can build
    // the index.
    ExecSql(db(), QStringLiteral("DELETE FROM DlgSettings WHERE ID = (SELECT MAX(ID) FROM DlgSettings)"));
    CheckDatabase();
    QVERIFY(indexThere());
    // Another Name does not help: the row repeats IdDlg and DlgName, and the index refuses it.
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError, ExecSql(db(), QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name) VALUES (4, 'DlgA', 'Neu')")));
    QCOMPARE(scalar(QStringLiteral("SELECT Version FROM IniData")).toString(), TCheckDB::TargetVersion());
}

// The count of unsent times before the login reads the partial index, which the check at open
// makes on a database that lacks it.
void TestCheckDB::unsentIndexMadeAtOpen()
{
    recreate(QStringLiteral("Zeiten"));
    const SqlDialect& dialect = m_tdb.dialect();
    auto hasIndex = [&] {
        const auto indexes = dialect.tableIndexes(db(), QStringLiteral("Zeiten"));
        return std::any_of(indexes.cbegin(), indexes.cend(), [](const DbIndexInfo& i) {
            return i.name.compare(QLatin1String(kZeitenUnsentIndex), Qt::CaseInsensitive) == 0;
        });
    };
    QVERIFY(hasIndex());  // the schema creator makes it
    ExecSql(db(), QStringLiteral("DROP INDEX %1").arg(dialect.quoteIdentifier(QStringLiteral("Zeiten_IUnsent"))));
    QVERIFY(!hasIndex());
    TCheckDB(m_tdb.name()).Execute();
    QVERIFY(hasIndex());
    // the planner takes it for the count (PostgreSQL is kept from a scan of the small table)
    const bool pg = dialect.engine() == DbEngine::Postgres;
    if (pg)
        ExecSql(db(), QStringLiteral("SET enable_seqscan = off"));
    QSqlQuery plan(db());
    // SQLite needs QUERY PLAN to describe its choice, PostgreSQL only EXPLAIN. The query uses the
    // shared condition constant because a partial index can serve only a query whose condition
    // implies that of the index.
    QVERIFY(plan.exec(QStringLiteral("EXPLAIN %1SELECT COUNT(*) FROM Zeiten WHERE %2")
                          .arg(pg ? QString() : QStringLiteral("QUERY PLAN "), QLatin1String(kZeitenUnsentCondition))));
    QString text;
    // PostgreSQL returns the plan as text in column 0; SQLite puts the description in column 3.
    while (plan.next())
        text += plan.value(pg ? 0 : 3).toString() + QLatin1Char('\n');
    // Ends the query before the planner setting is put back. That setting holds for the session
    // and would otherwise affect later tests.
    plan.finish();
    if (pg)
        ExecSql(db(), QStringLiteral("RESET enable_seqscan"));
    QVERIFY2(text.contains(QLatin1String("zeiten_iunsent"), Qt::CaseInsensitive), qPrintable(text));
}

// A database of the current version whose ZeitSerien lacks the index on IDZeit gets it at open.
void TestCheckDB::openAddsMissingIndex()
{
    ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Version) VALUES (:v)"),
              {{QStringLiteral(":v"), TCheckDB::TargetVersion()}});
    const QString table = QStringLiteral("ZeitSerien");
    // Accepts only an index on this single column, in either spelling, since PostgreSQL reports
    // the name in lower case.
    const auto indexed = [&] {
        for (const DbIndexInfo& index : SqlDialect::of(db()).tableIndexes(db(), table))
            if (index.columns == QStringList{QStringLiteral("IDZeit")} || index.columns == QStringList{QStringLiteral("idzeit")})
                return true;
        return false;
    };
    // Confirms the starting state, so that the check after the drop shows the effect of the drop.
    QVERIFY(indexed());
    ExecSql(db(), QStringLiteral("DROP INDEX ") + SqlDialect::of(db()).quoteIdentifier(QStringLiteral("ZeitSerien_IDZeit")));
    QVERIFY(!indexed());
    CheckDatabase();
    QVERIFY(indexed());
    // The second open meets an existing index and must not fail by trying to create it again.
    CheckDatabase();
    QVERIFY(indexed());
}

VARODAN_TEST_GUILESS_MAIN(TestCheckDB)
#include "tst_CheckDB.moc"
