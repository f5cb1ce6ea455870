/*
 * Checks a filter written as SQL text against one row at a time, in two ways: against a record
 * held in memory, optionally merged with a parameter row, and against a stored row picked by its
 * ID. The start of the run builds the tables, two time entries and one parameter row in a test
 * database, and the tests by ID find the entries through the remembered keys. Data tables pair a
 * filter with the answer expected. Broken filters and filters that try to write have to raise
 * instead of answering.
 */
#include "AllParams.h"
#include "CheckFilter.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// Taken once at start, so the unsaved entry and the first stored row carry the same date. Being
// midnight, it also satisfies DATUM = '{today}'.
const QDateTime kToday = QDate::currentDate().startOfDay();

// A time entry as the calendar holds it before saving.
TCheckRecord unsavedEntry(const QVariant& datum)
{
    // Tests reach fields by position: 0 is ID and 2 is PROJ_NR, so inserting a field further up
    // shifts those indexes. The last flag marks a calculated column; only Anzeige has it, and a
    // filter naming that column raises.
    TCheckRecord r;
    r.TableName = QStringLiteral("Zeiten");
    r.Fields = {
        {QStringLiteral("ID"), ColumnType::Integer, 0, 5, false},
        {QStringLiteral("NR"), ColumnType::Varchar, 10, QStringLiteral("100"), false},
        {QStringLiteral("PROJ_NR"), ColumnType::Varchar, 30, QStringLiteral("P1"), false},
        {QStringLiteral("DATUM"), ColumnType::Timestamp, 0, datum, false},
        {QStringLiteral("BEZEICH"), ColumnType::Varchar, 50, QStringLiteral("O'Neil"), false},
        {QStringLiteral("ANZAHL"), ColumnType::Float, 0, 2.5, false},
        {QStringLiteral("BesLeist"), ColumnType::Boolean, 0, true, false},
        {QStringLiteral("Anzeige"), ColumnType::Varchar, 50, QStringLiteral("berechnet"), true},
    };
    return r;
}

// The entry's parameter row: the link column (named like the entry's key here), a column the
// entry has too and one it does not have.
TCheckRecord paramRow()
{
    // ID is 77 here against 5 in the entry, and PROJ_NR is P9 against P1, so the answer of a
    // filter shows which of the two rows a value came from.
    TCheckRecord r;
    r.TableName = QStringLiteral("ZeitParam");
    r.Fields = {
        {QStringLiteral("ID"), ColumnType::Integer, 0, 77, false},
        {QStringLiteral("PROJ_NR"), ColumnType::Varchar, 30, QStringLiteral("P9"), false},
        {QStringLiteral("Ort"), ColumnType::Varchar, 50, QStringLiteral("Berlin"), false},
    };
    return r;
}

void addParam(TProjektParamList& list, const QString& name, int typ, int id)
{
    TProjektParam* p = list.Add();
    p->SetDisplayName(name);
    p->Typ = typ;
    p->ID = id;
    p->SortNr = id;
}

// Fills the project's parameter value into the row, as the project window's check does.
class TestHookFilter final : public TCheckFilter {
protected:
    // Only adds the column, still without a value. AfterCopyFields looks it up by name and would
    // find nothing to fill if the column were not there first.
    void AfterCreateFieldDefs(const TCheckRecord&, QList<TCheckField>& row) override
    {
        row.append({QStringLiteral("Bauherr"), ColumnType::Varchar, 50, QVariant(), false});
    }
    void AfterCopyFields(const TCheckRecord& source, QList<TCheckField>& row) override
    {
        for (TCheckField& f : row)
            if (f.Name == QLatin1String("Bauherr"))
                f.Value = source.Fields.at(2).Value.toString() == QLatin1String("P1") ? QStringLiteral("Stadt")
                                                                                       : QStringLiteral("Land");
    }
};

}  // namespace

// Write filters on unsaved rows and on stored rows by ID, on both engines.
class TestCheckFilter final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void unsavedRow_data();
    void unsavedRow();
    void emptyDateIsDayZero();
    void hooksWorkOnTheRow();
    void byId_data();
    void byId();
    void badFilterRaises();
    void refused_data();
    void refused();

private:
    int count(const QString& table) const;

    TestDatabase m_tdb;
    qint64 m_id1 = 0;
    qint64 m_id2 = 0;
};

// A table name cannot be bound as a parameter, so it goes into the SQL text. Without a result row
// the answer is -1, which cannot be mistaken for a count.
int TestCheckFilter::count(const QString& table) const
{
    QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    return q.next() ? q.value(0).toInt() : -1;
}

void TestCheckFilter::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    SetProgramVariantFlags(EditionPellix);
    for (const char* name : {"Zeiten", "Kostenstellen", "ProjektParamDef", "ZeitParamDef", "TlParamDef"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), true))
            ExecSql(m_tdb.db(), s);
    {
        // Defines one parameter, Ort, for time entries, creates the parameter tables from the
        // lists and saves the definitions. ZeitParam, filled further down, comes from here and not
        // from the schema loop above.
        TAllParams writer(true);
        addParam(*writer.ZeitParams(), QStringLiteral("Ort"), iftString, 1);
        for (TProjektParamList* list : {writer.ProjParams(), writer.ZeitParams(), writer.TlParams()}) {
            for (const QString& s : list->CreateSQL())
                ExecSql(m_tdb.db(), s);
            list->SaveParamDef();
        }
    }
    // A second set of lists loads what the first one saved, so the checks work from stored
    // definitions. It is then handed over as the global set.
    auto params = std::make_unique<TAllParams>(true);
    params->LoadParamDefs();
    SetAllParams(std::move(params));

    const SqlDialect& d = m_tdb.dialect();
    // Inserts an entry with fixed project P1 and amount 1.5 and gives back its new key. The
    // dialect binds the date and supplies the clause that returns the key, since the test runs on
    // more than one engine.
    auto insertEntry = [&](const QString& nr, const QString& bezeich, const QDateTime& datum) {
        QSqlQuery q = PrepareQuery(m_tdb.db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, BEZEICH, ANZAHL) "
                                                              "VALUES (:nr, 'P1', :d, :b, 1.5)")
                                                   + d.returning(QStringLiteral("ID")));
        q.bindValue(QStringLiteral(":nr"), nr);
        q.bindValue(QStringLiteral(":b"), bezeich);
        d.bindValue(q, QStringLiteral(":d"), datum);
        return ExecInsertReturningId(q);
    };
    m_id1 = insertEntry(QStringLiteral("100"), QStringLiteral("O'Neil"), kToday);
    m_id2 = insertEntry(QStringLiteral("101"), QStringLiteral("Plan"), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // Only the first entry gets a parameter row; the second covers a filter on Ort where nothing
    // is stored.
    ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, Ort) VALUES (:id, 'Berlin')"),
              {{QStringLiteral(":id"), m_id1}});
    ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('100', 'MM'), ('101', 'AB')"));
    ExecSql(m_tdb.db(), QStringLiteral("CREATE TABLE CheckVictim (Name VARCHAR(10))"));
}

void TestCheckFilter::cleanupTestCase()
{
    SetAllParams(nullptr);
}

void TestCheckFilter::unsavedRow_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("passes");
    QTest::newRow("own column") << "NR = '100'" << true;
    QTest::newRow("other value") << "NR = '101'" << false;
    QTest::newRow("or") << "NR = '101' OR ANZAHL > 2" << true;
    // Neither branch holds for NR 100, so the trailing 1 = 1 must not rescue the row.
    QTest::newRow("or, then and") << "NR = '101' or NR = '102' and 1 = 1" << false;
    QTest::newRow("quotes") << "BEZEICH = 'O''Neil'" << true;
    QTest::newRow("table prefix") << "Zeiten.NR = '100'" << true;
    QTest::newRow("float") << "ANZAHL = 2.5" << true;
    QTest::newRow("boolean") << "BesLeist = true" << true;
    QTest::newRow("today") << "DATUM >= {today} AND DATUM < {today + 1}" << true;
    QTest::newRow("today quoted") << "DATUM = '{today}'" << true;
    QTest::newRow("today past") << "DATUM <= {today - 1}" << false;
    QTest::newRow("date text") << "DATUM > '2000-01-01'" << true;
    QTest::newRow("parameter column") << "Ort = 'Berlin'" << true;
    QTest::newRow("parameter column differs") << "Ort = 'Bonn'" << false;
    // The entry says P1 and the parameter row P9: for a column both have, the parameter row wins.
    // The next row shows the exception, the link column named in the call, where the entry's 5
    // stays and 77 is dropped.
    QTest::newRow("parameter row's value of a shared column") << "PROJ_NR = 'P9'" << true;
    QTest::newRow("link field not copied") << "ID = 5" << true;
    QTest::newRow("additional field") << "KUERZEL = 'MM'" << true;
    QTest::newRow("empty filter") << "  " << true;
}

void TestCheckFilter::unsavedRow()
{
    QFETCH(QString, filter);
    QFETCH(bool, passes);
    TCheckFilter check;
    check.AddAdditionalField(QStringLiteral("KUERZEL"), 6, QStringLiteral("MM"));
    const TCheckRecord entry = unsavedEntry(kToday);
    const TCheckRecord param = paramRow();
    QCOMPARE(check.ExecuteCheckParam(entry, &param, QStringLiteral("ID"), filter), passes);
}

// An empty date must compare as a very early day and not as SQL NULL, because a comparison with
// NULL is never true and the first check would then fail. The empty ID likewise compares as 0.
void TestCheckFilter::emptyDateIsDayZero()
{
    TCheckFilter check;
    TCheckRecord entry = unsavedEntry(QVariant());
    entry.Fields[0].Value = QVariant();
    QVERIFY(check.ExecuteCheck(entry, QStringLiteral("DATUM < '1900-01-01'")));
    QVERIFY(!check.ExecuteCheck(entry, QStringLiteral("DATUM >= {today}")));
    QVERIFY(check.ExecuteCheck(entry, QStringLiteral("ID = 0")));  // a new row's null key
    // calculated columns are not part of the row
    QVERIFY_THROWS_EXCEPTION(VarodanError, check.ExecuteCheck(entry, QStringLiteral("Anzeige = 'berechnet'")));
}

void TestCheckFilter::hooksWorkOnTheRow()
{
    TestHookFilter check;
    QVERIFY(check.ExecuteCheck(unsavedEntry(kToday), QStringLiteral("Bauherr = 'Stadt'")));
    TCheckRecord other = unsavedEntry(kToday);
    other.Fields[2].Value = QStringLiteral("P2");
    QVERIFY(!check.ExecuteCheck(other, QStringLiteral("Bauherr = 'Stadt'")));
}

// Entry 1 is NR 100, dated today, with Kuerzel MM; entry 2 is NR 101, dated 2024-03-01, with
// Kuerzel AB. The OR rows guard the grouping of the filter: with entry 2's ID, ID = x AND NR =
// '999' OR NR = '100' reads as (ID = x AND NR = '999') OR NR = '100', which finds entry 1 and
// would wrongly pass entry 2.
void TestCheckFilter::byId_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("which");  // 1, 2 the stored entries, 0 a missing ID
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("passes");
    const QString zeiten = QStringLiteral("Zeiten");
    const QString join = QStringLiteral("Zeiten LEFT JOIN Kostenstellen ON Zeiten.NR = Kostenstellen.NR");
    QTest::newRow("match") << zeiten << 1 << "NR = '100'" << true;
    QTest::newRow("other row") << zeiten << 2 << "NR = '100'" << false;
    QTest::newRow("or stays inside") << zeiten << 2 << "NR = '100' or NR = '999'" << false;
    QTest::newRow("or matches") << zeiten << 2 << "NR = '100' or NR = '101'" << true;
    // the second branch matches the other row: it must not pass the row checked
    QTest::newRow("or, second branch on another row") << zeiten << 2 << "NR = '999' or NR = '100'" << false;
    QTest::newRow("or, second branch on the row") << zeiten << 1 << "NR = '999' or NR = '100'" << true;
    // A condition that holds for any row, or no condition at all, still fails here: the ID has to
    // exist.
    QTest::newRow("missing id") << zeiten << 0 << "1 = 1" << false;
    QTest::newRow("missing id, empty filter") << zeiten << 0 << "" << false;
    QTest::newRow("empty filter") << zeiten << 1 << "" << true;
    QTest::newRow("quotes") << zeiten << 1 << "BEZEICH = 'O''Neil'" << true;
    QTest::newRow("today") << zeiten << 1 << "DATUM >= {today}" << true;
    QTest::newRow("today, older row") << zeiten << 2 << "DATUM >= {today}" << false;
    QTest::newRow("date text") << zeiten << 2 << "DATUM >= '2024-03-01' AND DATUM < '2024-03-02'" << true;
    QTest::newRow("join") << join << 1 << "Kostenstellen.Kuerzel = 'MM'" << true;
    QTest::newRow("join, or") << join << 2 << "Kostenstellen.Kuerzel = 'MM' OR Kostenstellen.Kuerzel = 'XX'" << false;
    QTest::newRow("join, or, second branch on another row")
        << join << 2 << "Kostenstellen.Kuerzel = 'XX' OR Kostenstellen.Kuerzel = 'MM'" << false;
    QTest::newRow("parameter column") << zeiten << 1 << "Ort = 'Berlin'" << true;
    QTest::newRow("parameter column, no value") << zeiten << 2 << "Ort = 'Berlin'" << false;
}

void TestCheckFilter::byId()
{
    QFETCH(QString, source);
    QFETCH(int, which);
    QFETCH(QString, filter);
    QFETCH(bool, passes);
    const qint64 id = which == 1 ? m_id1 : which == 2 ? m_id2 : m_id2 + 1000;
    TCheckFilter check;
    QCOMPARE(check.CheckID(source, id, filter), passes);
}

// Three causes, one kind of error: an unknown column, an expression that breaks off, and a
// malformed source name. Raising keeps a broken filter apart from one that simply answers false.
void TestCheckFilter::badFilterRaises()
{
    TCheckFilter check;
    QVERIFY_THROWS_EXCEPTION(VarodanError, check.CheckID(QStringLiteral("Zeiten"), m_id1, QStringLiteral("NoSuchColumn = 1")));
    QVERIFY_THROWS_EXCEPTION(VarodanError, check.ExecuteCheck(unsavedEntry(kToday), QStringLiteral("NR = ")));
    QVERIFY_THROWS_EXCEPTION(VarodanError, check.CheckID(QStringLiteral("Zeiten;DROP"), m_id1, QStringLiteral("1 = 1")));
}

// The first text closes a bracket, adds a statement and opens a bracket again, so it still
// balances inside a bracketed condition; the second cuts off the rest with a comment. The third is
// a single expression that writes through a function, so looking for extra statements would not
// catch it.
void TestCheckFilter::refused_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("pgOnly");
    QTest::newRow("second statement") << "1 = 1); DELETE FROM CheckVictim; SELECT (1" << false;
    QTest::newRow("second statement, comment") << "1 = 1); DELETE FROM CheckVictim --" << false;
    QTest::newRow("write through a function") << "setval(pg_get_serial_sequence('zeiten', 'id'), 5000) > 0" << true;
}

// User-written SQL never changes data: the check raises and the data is as it was.
void TestCheckFilter::refused()
{
    QFETCH(QString, filter);
    QFETCH(bool, pgOnly);
    if (pgOnly && m_tdb.engine() != DbEngine::Postgres)
        QSKIP("no function of this engine writes");
    // Each data row starts with exactly one record, which the count of 1 below relies on.
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM CheckVictim"));
    ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO CheckVictim (Name) VALUES ('bleibt')"));

    TCheckFilter check;
    // Results are collected first and verified together at the end, so a failure of one way does
    // not hide the other and the message shows all three.
    bool refusedById = false;
    try {
        check.CheckID(QStringLiteral("Zeiten"), m_id1, filter);
    } catch (const VarodanError&) {
        refusedById = true;
    }
    bool refusedRow = false;
    try {
        check.ExecuteCheck(unsavedEntry(kToday), filter);
    } catch (const VarodanError&) {
        refusedRow = true;
    }
    bool intact = false;
    // PostgreSQL does not undo setval on rollback, so the counter itself has to be tested: had the
    // filter run, the next key would be 5001. The probe row is deleted again.
    if (pgOnly) {
        // the key counter was not moved
        QSqlQuery q = PrepareQuery(m_tdb.db(), QStringLiteral("INSERT INTO Zeiten (NR) VALUES ('X') RETURNING ID"));
        const qint64 id = ExecInsertReturningId(q);
        ExecQuery(m_tdb.db(), QStringLiteral("DELETE FROM Zeiten WHERE ID = :id"), {{QStringLiteral(":id"), id}});
        intact = id < 5000;
    } else {
        intact = count(QStringLiteral("CheckVictim")) == 1;
    }
    QVERIFY2(refusedById && refusedRow && intact,
             qPrintable(QStringLiteral("refused by ID %1, refused row %2, data intact %3")
                            .arg(refusedById).arg(refusedRow).arg(intact)));
}

VARODAN_TEST_GUILESS_MAIN(TestCheckFilter)
#include "tst_CheckFilter.moc"
