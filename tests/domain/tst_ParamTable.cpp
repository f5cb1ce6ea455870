/*
 * Runs parameter definitions and the value tables built from them against a real database, on
 * SQLite or a server engine. The database and its fixed tables are made once; before each test
 * init drops the value tables, empties most of the fixed ones and creates a fresh TAllParams. Many
 * tests then let createValueTable build ZeitParam, copy its list, change the copy and pass both
 * lists to ConvertParamFields. The result is read back with plain SQL, so the code under test does
 * not vouch for itself. Definitions are paired by ID during a conversion, so copies must keep
 * their IDs.
 */
#include "AllParams.h"
#include "AppLock.h"
#include "DBUtil.h"
#include "ProgramInfo.h"
#include "DatabaseError.h"
#include "EDBUtils.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableRebuild.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "zyqTable.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

using Binds = QList<QPair<QString, QVariant>>;

// Prepares, binds and executes in one step. A failing statement raises DatabaseError, which some
// tests rely on. The returned query stands before its first row, so callers have to call next().
QSqlQuery Run(const QSqlDatabase& db, const QString& sql, const Binds& binds = {})
{
    QSqlQuery q = PrepareQuery(db, sql);
    // The names include the colon, as in ":t". Binding goes through the dialect, so that values
    // such as booleans and dates reach each engine in the form it expects.
    for (const auto& [name, value] : binds)
        SqlDialect::of(db).bindValue(q, name, value);
    ExecQuery(q);
    return q;
}

// Returns the first column of the first row. Without a row the result is a null QVariant, so it
// looks the same as a stored NULL, and toInt() turns both into 0. Tests for which this matters
// check the number of rows as well.
QVariant Scalar(const QSqlDatabase& db, const QString& sql, const Binds& binds = {})
{
    QSqlQuery q = Run(db, sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

// SortNr follows the ID, so definitions loaded from the database come back in the order of their
// IDs, whatever the order in which they were added.
TProjektParam* AddParam(TProjektParamList& list, const QString& name, int typ, int id)
{
    TProjektParam* p = list.Add();
    p->SetDisplayName(name);
    p->Typ = typ;
    p->ID = id;
    p->SortNr = id;
    return p;
}

// Lower case and sorting make the result comparable on both engines, which may fold names
// differently, and after a conversion that changes the order of the columns. Expected lists must
// be written the same way.
QStringList ColumnNames(const QSqlDatabase& db, const QString& table)
{
    QStringList names;
    for (const DbColumnInfo& c : SqlDialect::of(db).tableColumns(db, table))
        names << c.name.toLower();
    names.sort();
    return names;
}

}  // namespace

class TestParamTable final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void definitionsRoundTrip();
    void legacyDefinitionRows();
    void convertRetypesValues_data();
    void convertRetypesValues();
    void convertAddsRenamesAndDrops();
    void convertKeepsViewAndUniqueKey();
    void convertNeverCutsTexts_data();
    void namesThatGiveNoColumn_data();
    void namesThatGiveNoColumn();
    void storedNameWithoutColumnCanBeRenamed();
    void storedColumnThatIsNoIdentifier_data();
    void storedColumnThatIsNoIdentifier();
    void convertNeverCutsTexts();
    void rebuildKeepsTriggers();
    void failedConvertLeavesTableAsItWas();
    void convertAndDefinitionsAreOne_data();
    void convertAndDefinitionsAreOne();
    void valuesRoundTrip();
    void renamesInsideValues();
    void defaultsAndMandatoryCheck();
    void repairAddsMissingTablesAndColumns();
    void projectRowsAndDeletion();
    void definitionLock();
    void schemaCreatorMakesValueTables();

private:
    QSqlDatabase db() const { return m_fixture.db(); }
    // ZeitParam with the definitions A (text), N (number), Ok (yes/no), Kunde (address).
    void createValueTable();

    TestDatabase m_fixture;
    // Held by pointer because it is replaced before each test and because one test hands it over
    // to the global set.
    std::unique_ptr<TAllParams> m_params;
    // Tells init that the view vz exists and has to go before the table it reads.
    bool m_viewMade = false;
};

// Creates the database and the tables that stay for the whole run. The value tables are left out,
// since the tests create them from definitions in different shapes.
void TestParamTable::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_fixture);
    // The names have to be known to the schema, as the definition found is dereferenced at once.
    for (const char* name : {"Projekte", "Zeiten", "ProjektParamDef", "ZeitParamDef", "TlParamDef"})
        for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db(), s);
}

// Qt calls this before each test function and before each data row, so a row never sees the tables
// of the one before, even if that one failed halfway.
void TestParamTable::init()
{
    m_params = std::make_unique<TAllParams>(true);
    // PostgreSQL refuses to drop a table while a view depends on it, so the view goes first.
    if (m_viewMade)
        ExecSql(db(), QStringLiteral("DROP VIEW vz"));
    m_viewMade = false;
    // Dropped and not just emptied, because the previous test may have left other columns. Not
    // every test creates all three, hence the check for existence.
    for (const char* name : {"ZeitParam", "ProjektParam", "TlParam"})
        if (TableExists(db(), QLatin1String(name)))
            ExecSql(db(), QStringLiteral("DROP TABLE %1").arg(QLatin1String(name)));
    for (const char* name : {"Zeiten", "ZeitParamDef", "ProjektParamDef", "Projekte"})
        DeleteAllFromTable(db(), QLatin1String(name));
}

void TestParamTable::cleanup() { m_params.reset(); }

// Leaves list, value table and stored definitions in agreement. Later code relies on the IDs: 1 is
// A, 2 is N, 3 is Ok, 4 is Kunde. Together with key and link the table has seven columns, because
// Kunde brings Kunde_Data along.
void TestParamTable::createValueTable()
{
    TProjektParamList* list = m_params->ZeitParams();
    list->Clear();
    AddParam(*list, QStringLiteral("A"), iftString, 1);
    AddParam(*list, QStringLiteral("N"), iftFloat, 2);
    AddParam(*list, QStringLiteral("Ok"), iftBool, 3);
    AddParam(*list, QStringLiteral("Kunde"), iftAdress, 4);
    for (const QString& s : list->CreateSQL())
        ExecSql(db(), s);
    list->SaveParamDef();
}

// Saves two definitions, loads them into a second list and compares field by field. A bad field
// name has to stop the save before that.
void TestParamTable::definitionsRoundTrip()
{
    TProjektParamList* list = m_params->ZeitParams();
    TProjektParam* p = AddParam(*list, QStringLiteral("Straße"), iftString, 4);
    p->Besch = QStringLiteral("wo");
    p->Wahl = ppwMaMulti;
    p->NurLst = true;
    p->List = {QStringLiteral("x"), QStringLiteral("y z")};
    p->Size = 70;
    p->Pflicht = true;
    p->Default = QStringLiteral("Hauptstr.");
    p->DefaultTyp = ppdefUser;
    p->Format = QStringLiteral("f");
    AddParam(*list, QStringLiteral("User"), iftFloat, 5);  // a reserved word
    QVERIFY_THROWS_EXCEPTION(VarodanError, list->SaveParamDef());
    // Delete takes the position in the list and not the ID: 1 is the entry User, added second.
    list->Delete(1);
    // Added last but with ID and SortNr 2, so that after loading it must stand before the street
    // with SortNr 4.
    AddParam(*list, QStringLiteral("Betrag"), iftFloat, 2)->DefaultParam = QStringLiteral("N");
    list->SaveParamDef();
    // The raw number is checked too, since save and load could change the encoding together and
    // still agree with each other, while rows stored earlier would be misread.
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT List FROM ZeitParamDef WHERE ID = 4")).toInt(), 103);

    // A second list on the same tables starts empty, so whatever it holds after LoadParamDef comes
    // from the database.
    TProjektParamList loaded(list->DatName(), list->DefDatName(), list->MasterDatName(), list->LinkMaster(),
                             list->LinkDetail(), list->LinkDetailType());
    loaded.LoadParamDef();
    QCOMPARE(loaded.Count(), 2);
    QCOMPARE(loaded.Items(0)->FieldName(), QStringLiteral("Betrag"));  // ordered by SortNr
    QCOMPARE(loaded.Items(0)->DefaultParam, QStringLiteral("N"));
    const TProjektParam* q = loaded.Items(1);
    QCOMPARE(q->DisplayName(), QStringLiteral("Straße"));
    QCOMPARE(q->FieldName(), QStringLiteral("Strasse"));
    QCOMPARE(q->Wahl, ppwMaMulti);
    QVERIFY(q->NurLst);
    // p is still read here after other entries were added and deleted, so the list must keep each
    // entry at a stable address.
    QCOMPARE(q->List, p->List);
    QCOMPARE(q->Size, 70);
    QVERIFY(q->Pflicht);
    QCOMPARE(q->Default, p->Default);
    QCOMPARE(q->DefaultTyp, ppdefUser);
    QCOMPARE(q->Besch, p->Besch);
    QCOMPARE(q->Format, p->Format);
    // The original list is still in the order of insertion; without sorting, the two XML texts
    // would differ in order alone.
    list->SortBySortNr();
    QCOMPARE(loaded.AsXML(), list->AsXML());
}

// Rows are written by SQL to get states that SaveParamDef would not produce, such as an empty
// name, a size of 0 or -1 and a default type that was never set.
void TestParamTable::legacyDefinitionRows()
{
    Run(db(), QStringLiteral("INSERT INTO ZeitParamDef (ID, Name, Typ, Size, SortNr, DefaultIsUser) "
                             "VALUES (1, 'Alt', 0, 0, 1, :t1), (2, '', 0, 10, 2, :f), (3, 'Neu', 0, -1, 3, :t3)"),
        {{QStringLiteral(":t1"), true}, {QStringLiteral(":f"), false}, {QStringLiteral(":t3"), true}});
    // Rows 1 and 3 both have DefaultIsUser set. Row 1 has no DefaultTyp, so the flag decides and
    // gives ppdefUser; row 3 has a 0 there, which wins over the flag and gives ppdefFix.
    Run(db(), QStringLiteral("UPDATE ZeitParamDef SET DefaultTyp = 0 WHERE ID = 3"));
    TProjektParamList* list = m_params->ZeitParams();
    list->LoadParamDef();
    QCOMPARE(list->Count(), 2);  // the row without a name is skipped
    // Sizes that make no column, 0 here and -1 in the last row, are replaced by the initial 50.
    QCOMPARE(list->Items(0)->Size, 50);
    QCOMPARE(list->Items(0)->DefaultTyp, ppdefUser);
    QCOMPARE(list->Items(1)->DefaultTyp, ppdefFix);
    QCOMPARE(list->Items(1)->Size, 50);
}

// Each row gives the type before and after, an optional new name, a stored value and what must be
// in the column afterwards. Text that cannot be read as the new type becomes NULL and does not
// stop the conversion.
void TestParamTable::convertRetypesValues_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("newName");  // empty: keeps its name
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");  // null: NULL
    // An invalid QVariant counts as null, which the test takes as the sign to expect NULL.
    const QVariant null;
    QTest::newRow("rename text") << int(iftString) << int(iftString) << "A2" << QVariant("x") << QVariant("x");
    QTest::newRow("rename yes/no") << int(iftBool) << int(iftBool) << "Ja" << QVariant(true) << QVariant(true);
    // Numbers in texts use the decimal comma, in both directions.
    QTest::newRow("text to number") << int(iftString) << int(iftFloat) << "" << QVariant("12,5") << QVariant(12.5);
    // An empty text becomes 0 and not NULL, unlike a text that is no date.
    QTest::newRow("empty text to number") << int(iftString) << int(iftFloat) << "" << QVariant("") << QVariant(0.0);
    // Two decimals are written even if fewer are needed, so 2.5 becomes "2,50".
    QTest::newRow("number to text") << int(iftFloat) << int(iftString) << "" << QVariant(2.5) << QVariant("2,50");
    // Day and month may be written without leading zeros here, while a date turned into text gets
    // them, as in "01.02.2024" below.
    QTest::newRow("text to date") << int(iftString) << int(iftDate) << "" << QVariant("1.2.2024")
                                  << QVariant(QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    QTest::newRow("text not a date") << int(iftString) << int(iftDate) << "" << QVariant("bald") << null;
    QTest::newRow("memo not a date") << int(iftMemo) << int(iftDate) << "" << QVariant("bald") << null;
    QTest::newRow("text to yes/no") << int(iftString) << int(iftBool) << "" << QVariant("ja") << QVariant(true);
    QTest::newRow("text not yes/no") << int(iftString) << int(iftBool) << "" << QVariant("vielleicht") << null;
    QTest::newRow("yes/no to text") << int(iftBool) << int(iftString) << "B" << QVariant(false) << QVariant("False");
    QTest::newRow("date to memo") << int(iftDate) << int(iftMemo) << ""
                                  << QVariant(QDateTime(QDate(2024, 2, 1), QTime(0, 0))) << QVariant("01.02.2024");
    // A number is not taken as a count of days: 3 gives no date at all.
    QTest::newRow("number to date") << int(iftFloat) << int(iftDate) << "" << QVariant(3.0) << null;
}

// A parameter changes type and/or name; its values are converted and every other value stays.
void TestParamTable::convertRetypesValues()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, newName);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    TProjektParamList* list = m_params->ZeitParams();
    createValueTable();
    AddParam(*list, QStringLiteral("P"), from, 9);
    // createValueTable made the table before P existed, so it is dropped and built again from the
    // list that now includes P.
    ExecSql(db(), QStringLiteral("DROP TABLE ZeitParam"));
    for (const QString& s : list->CreateSQL())
        ExecSql(db(), s);
    // The second row is NULL throughout except for the link. It shows that a conversion does not
    // turn NULL into 0, false or an empty text.
    Run(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, A, N, Ok, Kunde, Kunde_Data, P) "
                             "VALUES (1, 'a', 1.5, :t, 'K', 'kd', :p), (2, NULL, NULL, NULL, NULL, NULL, NULL)"),
        {{QStringLiteral(":t"), true}, {QStringLiteral(":p"), value}});

    // ConvertParamFields needs the state before and the state after, so the change is made to a
    // copy and the old list stays as it is.
    TProjektParamList edited(list->DatName(), list->DefDatName(), list->MasterDatName(), list->LinkMaster(),
                             list->LinkDetail(), list->LinkDetailType());
    edited.CopyFromParamList(*list, true);
    TProjektParam* p = edited.ParamByID(9);
    p->Typ = to;
    if (!newName.isEmpty())
        p->SetDisplayName(newName);
    ConvertParamFields(*list, edited);

    // Read after the rename, so this is the name the column must have now. For rows without a new
    // name it is still P.
    const QString column = p->FieldName();
    QSqlQuery q = Run(db(), QStringLiteral("SELECT A, N, Ok, Kunde, Kunde_Data, %1 FROM ZeitParam ORDER BY ID_Zeiten")
                                .arg(column));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("a"));
    QCOMPARE(q.value(1).toDouble(), 1.5);
    QVERIFY(q.value(2).toBool());
    QCOMPARE(q.value(3).toString(), QStringLiteral("K"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("kd"));
    // The engines may return the same value in different types, so the comparison is made in the
    // type of the expected value; dates go through the dialect first.
    const QVariant got = q.value(5);
    if (expected.isNull())
        QVERIFY2(got.isNull(), qPrintable(got.toString()));
    else if (expected.typeId() == QMetaType::QDateTime)
        QCOMPARE(SqlDialect::toDateTime(got), expected.toDateTime());
    else if (expected.typeId() == QMetaType::Double)
        QCOMPARE(got.toDouble(), expected.toDouble());
    else if (expected.typeId() == QMetaType::Bool)
        QCOMPARE(got.toBool(), expected.toBool());
    else
        QCOMPARE(got.toString(), expected.toString());
    QVERIFY(q.next());
    QVERIFY(q.value(5).isNull());
    // The full set of columns is compared, so a leftover old or temporary column is noticed as
    // well as a missing one.
    QStringList columns{"a", "id", "id_zeiten", "kunde", "kunde_data", "n", "ok", column.toLower()};
    columns.sort();
    QCOMPARE(ColumnNames(db(), QStringLiteral("ZeitParam")), columns);
}

// Puts many changes into one conversion, so that they can get in each other's way: two names
// swapped, a type change, a renamed address, one definition dropped and others added.
void TestParamTable::convertAddsRenamesAndDrops()
{
    TProjektParamList* list = m_params->ZeitParams();
    createValueTable();
    AddParam(*list, QStringLiteral("Temp"), iftString, 5);
    AddParam(*list, QStringLiteral("Ort"), iftString, 6);
    ExecSql(db(), QStringLiteral("DROP TABLE ZeitParam"));
    for (const QString& s : list->CreateSQL())
        ExecSql(db(), s);
    Run(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, A, N, Ok, Kunde, Kunde_Data, Temp, Ort) "
                             "VALUES (7, 'a', 2, :f, 'K', 'kd', 'tmp', 'Hamburg')"),
        {{QStringLiteral(":f"), false}});

    TProjektParamList edited(list->DatName(), list->DefDatName(), list->MasterDatName(), list->LinkMaster(),
                             list->LinkDetail(), list->LinkDetailType());
    edited.CopyFromParamList(*list, true);
    // Neither column can take its new name directly, since the other still has it. The values must
    // follow the IDs: N ends up with 'a' and A with the former number.
    edited.ParamByID(1)->SetDisplayName(QStringLiteral("N"));  // A and N swap their names
    edited.ParamByID(2)->SetDisplayName(QStringLiteral("A"));
    edited.ParamByID(2)->Typ = iftMemo;                        // ... and N becomes a memo
    // Renaming an address has to move both columns, Kunde to Firma and Kunde_Data to Firma_Data.
    edited.ParamByID(4)->SetDisplayName(QStringLiteral("Firma"));
    edited.ParamByID(4)->SortNr = 0;
    edited.Delete(edited.Count() - 1);                         // Ort goes ...
    AddParam(edited, QStringLiteral("Ort"), iftString, 8);     // ... and comes back under a new ID
    AddParam(edited, QStringLiteral("Neu"), iftDate, 9);
    ConvertParamFields(*list, edited);

    QSqlQuery q = Run(db(), QStringLiteral("SELECT N, A, Ok, Firma, Firma_Data, Temp, Ort, Neu FROM ZeitParam"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("a"));
    // The old N held the number 2, which became a memo text with two decimals on its way to the
    // name A.
    QCOMPARE(q.value(1).toString(), QStringLiteral("2,00"));
    QCOMPARE(q.value(2).toBool(), false);
    QCOMPARE(q.value(3).toString(), QStringLiteral("K"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("kd"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("tmp"));
    QCOMPARE(q.value(6).toString(), QStringLiteral("Hamburg"));  // the column of that name stays
    QVERIFY(q.value(7).isNull());
    // Ends the SELECT before the next conversion. SQLite refuses to drop or alter a table while a
    // statement is still reading it.
    q.finish();
    QCOMPARE(ColumnNames(db(), QStringLiteral("ZeitParam")),
             (QStringList{"a", "firma", "firma_data", "id", "id_zeiten", "n", "neu", "ok", "ort", "temp"}));

    // dropping everything leaves the key and the link
    TProjektParamList none(list->DatName(), list->DefDatName(), list->MasterDatName(), list->LinkMaster(),
                           list->LinkDetail(), list->LinkDetailType());
    // Starts from edited and not from list, since the table has had the shape of edited since the
    // first conversion.
    ConvertParamFields(edited, none);
    QCOMPARE(ColumnNames(db(), QStringLiteral("ZeitParam")), (QStringList{"id", "id_zeiten"}));
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT ID_Zeiten FROM ZeitParam")).toInt(), 7);
}

// A conversion may have to rebuild the table, which could lose what hangs on it: a view, the
// unique index on the link and the continued numbering of the key.
void TestParamTable::convertKeepsViewAndUniqueKey()
{
    TProjektParamList* list = m_params->ZeitParams();
    createValueTable();
    Run(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, A) VALUES (1, 'abc')"));
    ExecSql(db(), QStringLiteral("CREATE VIEW vz AS SELECT ID, ID_Zeiten FROM ZeitParam"));
    // Set right after the view is made, so that init can remove it even if a later check ends the
    // test.
    m_viewMade = true;
    TProjektParamList edited(list->DatName(), list->DefDatName(), list->MasterDatName(), list->LinkMaster(),
                             list->LinkDetail(), list->LinkDetailType());
    edited.CopyFromParamList(*list, true);
    edited.ParamByID(1)->Size = 3;  // the text gets shorter, as short as the longest value
    // A change of type as well, so the conversion has more to do than change a length.
    edited.ParamByID(2)->Typ = iftString;
    ConvertParamFields(*list, edited);

    QCOMPARE(Scalar(db(), QStringLiteral("SELECT A FROM ZeitParam")).toString(), QStringLiteral("abc"));
    // Guards against a conversion that keeps the values but leaves the column at its old length.
    for (const DbColumnInfo& c : m_fixture.dialect().tableColumns(db(), QStringLiteral("ZeitParam")))
        if (c.name.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
            QCOMPARE(c.size, 3);
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT ID_Zeiten FROM vz")).toInt(), 1);
    // Inserts the link value 1 a second time. The kind of the error is checked, so that some other
    // failure of the INSERT does not pass for the unique index.
    try {
        Run(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten) VALUES (1)"));
        QFAIL("the link column is no longer unique");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.kind(), DbErrorKind::UniqueViolation);
    }
    // the key goes on after the highest one handed out
    const int before = Scalar(db(), QStringLiteral("SELECT ID FROM ZeitParam")).toInt();
    Run(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten) VALUES (2)"));
    QVERIFY(Scalar(db(), QStringLiteral("SELECT ID FROM ZeitParam WHERE ID_Zeiten = 2")).toInt() > before);
}

// A text parameter cannot get shorter than a value it holds, neither by its size nor by a
// change of type (a memo becoming a text): the change is refused, naming the rows and the
// longest value, and the table stays as it was.
void TestParamTable::convertNeverCutsTexts_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("refused");
    // The longest values have 12 and 10 characters. A size of 5 is too short for both, 11 only for
    // the longer one, and 12 fits.
    QTest::newRow("shorter than a value") << int(iftString) << 5 << true;
    QTest::newRow("one below the longest") << int(iftString) << 11 << true;
    QTest::newRow("as long as the longest") << int(iftString) << 12 << false;
    QTest::newRow("longer") << int(iftString) << 80 << false;
    QTest::newRow("memo to a shorter text") << int(iftMemo) << 5 << true;
    QTest::newRow("memo one below the longest") << int(iftMemo) << 11 << true;
    QTest::newRow("memo to a text as long") << int(iftMemo) << 12 << false;
}

void TestParamTable::convertNeverCutsTexts()
{
    QFETCH(int, from);
    QFETCH(int, size);
    QFETCH(bool, refused);
    TProjektParamList* list = m_params->ZeitParams();
    createValueTable();
    // For the memo rows the table must hold A as a memo from the start, so it is built again
    // before the values go in.
    if (from != iftString) {
        list->ParamByID(1)->Typ = from;
        ExecSql(db(), QStringLiteral("DROP TABLE ZeitParam"));
        for (const QString& s : list->CreateSQL())
            ExecSql(db(), s);
    }
    Run(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, A) VALUES (1, 'abcdefghijkl'), (2, 'abcdefghij'), "
                             "(3, 'abc'), (4, NULL)"));
    // Keeps the type and length of A before the attempt, against which a refused change is
    // compared.
    DbColumnInfo before;
    for (const DbColumnInfo& c : m_fixture.dialect().tableColumns(db(), QStringLiteral("ZeitParam")))
        if (c.name.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
            before = c;
    TProjektParamList edited(list->DatName(), list->DefDatName(), list->MasterDatName(), list->LinkMaster(),
                             list->LinkDetail(), list->LinkDetailType());
    edited.CopyFromParamList(*list, true);
    edited.ParamByID(1)->Typ = iftString;
    edited.ParamByID(1)->Size = size;
    // One block covers both outcomes: getting past the conversion is right only for accepted rows,
    // and the handler only for refused ones.
    try {
        ConvertParamFields(*list, edited);
        QVERIFY(!refused);
    } catch (const DatabaseError& e) {
        QVERIFY2(refused, qPrintable(e.message()));
        QCOMPARE(e.kind(), DbErrorKind::ValueTooLong);
        // The number of rows that are too long is worked out from the data: at size 5 the values
        // with 12 and 10 characters count, at 11 only the first.
        QVERIFY2(e.message().contains(QStringLiteral("%1 Zeilen").arg(size < 10 ? 2 : 1)), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("12 Zeichen")), qPrintable(e.message()));
    }
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT A FROM ZeitParam WHERE ID_Zeiten = 1")).toString(),
             QStringLiteral("abcdefghijkl"));
    for (const DbColumnInfo& c : m_fixture.dialect().tableColumns(db(), QStringLiteral("ZeitParam"))) {
        if (c.name.compare(QLatin1String("A"), Qt::CaseInsensitive) != 0)
            continue;
        // After a refusal type and length must be the old ones. After a success the column is a
        // Varchar of the new size, also when it was a memo before.
        QCOMPARE(int(c.type), int(refused ? before.type : ColumnType::Varchar));
        QCOMPARE(c.size, refused ? before.size : size);
    }
    // Three of the four rows hold a text; the NULL must neither become an empty string nor make
    // the check of the lengths fail.
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ZeitParam WHERE A IS NOT NULL")).toInt(), 3);
}

// The first three names are system columns that PostgreSQL has in every table. They are refused
// whatever the engine, in any case of letters, and with different types.
void TestParamTable::namesThatGiveNoColumn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("typ");
    QTest::addColumn<bool>("valid");
    QTest::newRow("system column xmin") << "xmin" << int(iftString) << false;
    QTest::newRow("system column ctid") << "CTID" << int(iftFloat) << false;
    QTest::newRow("system column tableoid") << "TableOid" << int(iftBool) << false;
    QTest::newRow("plain name like one") << "xmin2" << int(iftString) << true;
    // display names hold 20 characters; spelled-out umlauts give the longest field names
    QTest::newRow("address name at the limit") << QString(20, QChar(0xe4)) << int(iftAdress) << true;
    // Twenty times "ue" makes 40 characters. The address in the row before gets to 45 with _Data,
    // still below the 63 bytes PostgreSQL allows for a name.
    QTest::newRow("text name at the limit") << QString(20, QChar(0xfc)) << int(iftString) << true;
}

// A name is refused with text 3360 before any engine sees it (the long names only come from
// umlauts spelled out: the definition table holds 20 characters).
void TestParamTable::namesThatGiveNoColumn()
{
    QFETCH(QString, name);
    QFETCH(int, typ);
    QFETCH(bool, valid);
    TProjektParamList* list = m_params->ZeitParams();
    list->Clear();
    AddParam(*list, name, typ, 1);
    // DatabaseError is handled first, so an error from the engine fails the test even for a bad
    // name. The refusal has to come from the program's own check, with its text number.
    try {
        for (const QString& sql : list->CreateSQL())
            ExecSql(db(), sql);
        QVERIFY(valid);
    } catch (const DatabaseError& e) {
        QFAIL(qPrintable(QStringLiteral("engine error: ") + e.message()));
    } catch (const VarodanError& e) {
        QVERIFY2(!valid, qPrintable(e.message()));
        QCOMPARE(e.textNumber(), 3360);
    }
}

// A stored definition whose name gives no field name is reported on load, leaves the SQL texts
// of the list usable and can be renamed.
void TestParamTable::storedNameWithoutColumnCanBeRenamed()
{
    // Written by SQL because the list refuses to produce such a name itself.
    Run(db(), QStringLiteral("INSERT INTO ZeitParamDef (ID, Name, Typ, Size, SortNr) "
                             "VALUES (1, 'Gut', 0, 20, 1), (2, 'xmin', 0, 20, 2)"));
    // Made by hand with a column for Gut alone, since CreateSQL would refuse the second
    // definition.
    ExecSql(db(), QStringLiteral("CREATE TABLE ZeitParam (ID INTEGER PRIMARY KEY, ID_Zeiten BIGINT, Gut VARCHAR(20))"));
    Run(db(), QStringLiteral("INSERT INTO ZeitParam (ID, ID_Zeiten, Gut) VALUES (1, 7, 'g')"));
    TProjektParamList* list = m_params->ZeitParams();
    // Loading does not raise because of the bad name. Both definitions are there, and
    // InvalidParamNames tells which one needs a new name.
    list->LoadParamDef();
    QCOMPARE(list->Count(), 2);
    QCOMPARE(list->InvalidParamNames(), QStringList{"xmin"});
    // FieldList has to leave out the name that gives no column; otherwise this SELECT would read
    // something that is no parameter.
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT %1 FROM ZeitParam").arg(list->FieldList())).toString(),
             QStringLiteral("g"));

    TProjektParamList edited(list->DatName(), list->DefDatName(), list->MasterDatName(), list->LinkMaster(),
                             list->LinkDetail(), list->LinkDetailType());
    edited.CopyFromParamList(*list, true);
    // There is no old column to rename, so the conversion has to add Minimum as a new one.
    edited.ParamByID(2)->SetDisplayName(QStringLiteral("Minimum"));
    ConvertParamFields(*list, edited);
    edited.SaveParamDef();
    list->LoadParamDef();
    QVERIFY(list->InvalidParamNames().isEmpty());
    // The query works only if the column exists, and the count of 0 shows that the existing row
    // has NULL in it.
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT COUNT(Minimum) FROM ZeitParam")).toInt(), 0);
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT Gut FROM ZeitParam WHERE ID_Zeiten = 7")).toString(),
             QStringLiteral("g"));
}

void TestParamTable::storedColumnThatIsNoIdentifier_data()
{
    // The expected columns are in lower case and sorted, as ColumnNames returns them. In the last
    // case the odd column has to stay untouched.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("renamed") << "rename" << QStringList{"gut", "id", "id_zeiten", "kundennr"};
    QTest::newRow("dropped") << "drop" << QStringList{"gut", "id", "id_zeiten"};
    QTest::newRow("another added beside it") << "add" << QStringList{"gut", "id", "id_zeiten", "kunden-nr", "neu"};
}

// A column of an older version whose name is no identifier can be renamed and dropped, and
// other parameters can be added beside it, on both engines.
void TestParamTable::storedColumnThatIsNoIdentifier()
{
    QFETCH(QString, change);
    QFETCH(QStringList, columns);
    Run(db(), QStringLiteral("INSERT INTO ZeitParamDef (ID, Name, Typ, Size, SortNr) "
                             "VALUES (1, 'Gut', 0, 20, 1), (2, 'kunden-nr', 0, 20, 2)"));
    // The name needs quotes because of the hyphen. It is in lower case, so both engines store it
    // alike.
    ExecSql(db(), QStringLiteral("CREATE TABLE ZeitParam (ID INTEGER PRIMARY KEY, ID_Zeiten BIGINT, Gut VARCHAR(20), "
                                 "\"kunden-nr\" VARCHAR(20))"));
    Run(db(), QStringLiteral("INSERT INTO ZeitParam (ID, ID_Zeiten, Gut, \"kunden-nr\") VALUES (1, 7, 'g', 'K-17')"));
    TProjektParamList* list = m_params->ZeitParams();
    list->LoadParamDef();
    QCOMPARE(list->InvalidParamNames(), QStringList{"kunden-nr"});

    TProjektParamList edited(list->DatName(), list->DefDatName(), list->MasterDatName(), list->LinkMaster(),
                             list->LinkDetail(), list->LinkDetailType());
    edited.CopyFromParamList(*list, true);
    // ParamByID goes by ID and Delete by position: ID 2 and position 1 are the same definition
    // here.
    if (change == QLatin1String("rename"))
        edited.ParamByID(2)->SetDisplayName(QStringLiteral("KundenNr"));
    else if (change == QLatin1String("drop"))
        edited.Delete(1);
    else
        AddParam(edited, QStringLiteral("Neu"), iftFloat, 3);
    ConvertParamFields(*list, edited);
    // In the case "add" the list still holds kunden-nr. SaveParamDef must therefore accept a bad
    // name that is already stored, although it refuses a new one, as definitionsRoundTrip shows
    // with User.
    edited.SaveParamDef();

    QCOMPARE(ColumnNames(db(), QStringLiteral("ZeitParam")), columns);
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT Gut FROM ZeitParam WHERE ID_Zeiten = 7")).toString(),
             QStringLiteral("g"));
    // The value has to move along with the rename; a dropped and newly added column would be
    // empty.
    if (change == QLatin1String("rename"))
        QCOMPARE(Scalar(db(), QStringLiteral("SELECT KundenNr FROM ZeitParam")).toString(), QStringLiteral("K-17"));
    if (change == QLatin1String("add"))
        QCOMPARE(Scalar(db(), QStringLiteral("SELECT \"kunden-nr\" FROM ZeitParam")).toString(), QStringLiteral("K-17"));
    list->LoadParamDef();
    QCOMPARE(list->Count(), edited.Count());
    // Only the case "add" leaves the bad name in the definitions, so there it is still reported
    // after loading.
    QCOMPARE(list->InvalidParamNames().size(), change == QLatin1String("add") ? 1 : 0);
}

// SQLite drops the triggers of a table together with the table, so a rebuild that copies into a
// new table has to create them again.
void TestParamTable::rebuildKeepsTriggers()
{
    if (m_fixture.engine() != DbEngine::Sqlite)
        QSKIP("the server engine alters the table in place");
    TProjektParamList* list = m_params->ZeitParams();
    createValueTable();
    ExecSql(db(), QStringLiteral("CREATE TRIGGER ZeitParam_Mark AFTER INSERT ON ZeitParam BEGIN "
                                 "UPDATE ZeitParam SET A = 'mark' WHERE ID = NEW.ID; END"));
    // Each entry gives the new column, its type and length, and the old column the values come
    // from. Columns not listed, here N, Ok and the address pair, disappear.
    RebuildTable(db(), QStringLiteral("ZeitParam"),
                 {{QStringLiteral("ID"), ColumnType::Identity, 0, QStringLiteral("ID")},
                  {QStringLiteral("ID_Zeiten"), ColumnType::BigInt, 0, QStringLiteral("ID_Zeiten")},
                  {QStringLiteral("A"), ColumnType::Varchar, 10, QStringLiteral("A")}});
    // The INSERT gives no value for A, so 'mark' can only come from the trigger.
    Run(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten) VALUES (1)"));
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT A FROM ZeitParam")).toString(), QStringLiteral("mark"));
    QCOMPARE(ColumnNames(db(), QStringLiteral("ZeitParam")), (QStringList{"a", "id", "id_zeiten"}));
    // The list still has the definition N, but the answer comes from the table, where the rebuild
    // removed the column.
    QVERIFY(!list->CheckIfFieldExists(QStringLiteral("N"), 6, 0, false));
}

// The first change could be carried out on its own, as '7' is a number; the second needs a name
// that a foreign column already has. The failure must undo the first change too.
void TestParamTable::failedConvertLeavesTableAsItWas()
{
    TProjektParamList* list = m_params->ZeitParams();
    createValueTable();
    ExecSql(db(), QStringLiteral("ALTER TABLE ZeitParam ADD COLUMN Fremd VARCHAR(5)"));  // owned by no definition
    Run(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, A, N) VALUES (1, '7', 3)"));
    // Taken after Fremd was added, so the foreign column is part of what must survive.
    const QStringList before = ColumnNames(db(), QStringLiteral("ZeitParam"));
    TProjektParamList edited(list->DatName(), list->DefDatName(), list->MasterDatName(), list->LinkMaster(),
                             list->LinkDetail(), list->LinkDetailType());
    edited.CopyFromParamList(*list, true);
    edited.ParamByID(1)->Typ = iftFloat;                      // converted first ...
    edited.ParamByID(2)->SetDisplayName(QStringLiteral("Fremd"));  // ... then the clash
    QVERIFY_THROWS_EXCEPTION(VarodanError, ConvertParamFields(*list, edited));
    QCOMPARE(ColumnNames(db(), QStringLiteral("ZeitParam")), before);
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT A FROM ZeitParam")).toString(), QStringLiteral("7"));
}

// Two ways to fail: a name too long for the definition table, and a definition table that cannot
// be written at all.
void TestParamTable::convertAndDefinitionsAreOne_data()
{
    QTest::addColumn<bool>("longName");  // else the definitions cannot be saved
    QTest::newRow("display name over 20 characters") << true;
    QTest::newRow("definitions fail to save") << false;
}

// The value table and its definitions change together or not at all, on both engines.
void TestParamTable::convertAndDefinitionsAreOne()
{
    QFETCH(bool, longName);
    TProjektParamList* list = m_params->ZeitParams();
    createValueTable();
    const QStringList before = ColumnNames(db(), QStringLiteral("ZeitParam"));
    TProjektParamList edited(list->DatName(), list->DefDatName(), list->MasterDatName(), list->LinkMaster(),
                             list->LinkDetail(), list->LinkDetailType());
    edited.CopyFromParamList(*list, true);
    edited.ParamByID(1)->Typ = iftFloat;
    TProjektParam* added = edited.Add();
    // The long name has 29 characters and the table holds 20. As a column name it would be
    // acceptable, so it is the definition that fails.
    added->SetDisplayName(longName ? QStringLiteral("Ein sehr langer Parametername") : QStringLiteral("Neu"));
    added->Typ = iftString;
    added->ID = 9;
    // Moves the definition table out of the way, so that saving the definitions must fail although
    // the change to the value table is possible.
    if (!longName)
        ExecSql(db(), QStringLiteral("ALTER TABLE ZeitParamDef RENAME TO ZeitParamDefWeg"));
    bool failed = false;
    try {
        ConvertParamFields(*list, edited);
    } catch (const VarodanError&) {
        failed = true;
    }
    // Put back before the first check, because a failed QVERIFY leaves the function at once and
    // the tests after it would find no ZeitParamDef.
    if (!longName)
        ExecSql(db(), QStringLiteral("ALTER TABLE ZeitParamDefWeg RENAME TO ZeitParamDef"));
    QVERIFY(failed);
    QCOMPARE(ColumnNames(db(), QStringLiteral("ZeitParam")), before);
    // The four definitions of createValueTable are still there, neither deleted for a new save nor
    // joined by a fifth.
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ZeitParamDef")).toInt(), 4);
}

void TestParamTable::valuesRoundTrip()
{
    TProjektParamList* list = m_params->ZeitParams();
    createValueTable();
    AddParam(*list, QStringLiteral("Tag"), iftDate, 5);
    // The definition Tag came after the table was made; this adds the column that is missing.
    list->CheckDatTableFields();
    TProjParamValues values(list);
    // The text form has one Name=Value per line, with a decimal comma, 1 for yes and the date in
    // ISO order.
    values.SetAsString(QStringLiteral("A=Text\r\nN=2,5\r\nOk=1\r\nKunde=Meier\r\nTag=2024-05-06\r\n"));
    // The text form carries only the name of an address, so its data part is set separately.
    values.FindByName(QStringLiteral("Kunde"))->SetAdresse(QStringLiteral("Meier"), QStringLiteral("id=3"));
    values.SaveToDB(QStringLiteral("42"));
    // Clearing the date must write NULL on the second save; leaving the column out of the update
    // would keep the old date.
    values.FindByName(QStringLiteral("Tag"))->SetAsDateTime({});
    values.FindByName(QStringLiteral("N"))->SetAsFloat(3);
    // The link value decides between insert and update. A second insert would break the unique
    // index on the link column.
    values.SaveToDB(QStringLiteral("42"));  // the same row again
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ZeitParam")).toInt(), 1);
    QVERIFY(Scalar(db(), QStringLiteral("SELECT Tag FROM ZeitParam")).isNull());

    TProjParamValues loaded(list);
    QVERIFY(loaded.LoadFromDB(QStringLiteral("42")));
    QCOMPARE(loaded.LinkFieldValue(), QStringLiteral("42"));
    QCOMPARE(loaded.Count(), 4);  // no value for the NULL date
    QCOMPARE(loaded.AsString(), QStringLiteral("A=Text\r\nN=3,00000\r\nOk=1\r\nKunde=Meier\r\n"));
    QCOMPARE(loaded.FindByName(QStringLiteral("Kunde"))->AdrData(), QStringLiteral("id=3"));
    // When there is no row the old values are cleared, but the link value of the last successful
    // load stays. Callers have to go by the return value and not by LinkFieldValue.
    QVERIFY(!loaded.LoadFromDB(QStringLiteral("43")));
    QCOMPARE(loaded.Count(), 0);
    QCOMPARE(loaded.LinkFieldValue(), QStringLiteral("42"));

    // Parameter names are found in any case of letters. The number comes back in short form here,
    // while AsString above writes it with five decimals.
    QCOMPARE(list->ValueFromIndexAsString(QStringLiteral("42"), QStringLiteral("n")), QStringLiteral("3"));
    QCOMPARE(list->ValueFromIndexAsFloat(QStringLiteral("42"), QStringLiteral("N")), 3.0);
    QVERIFY(list->ValueFromIndexAsBoolean(QStringLiteral("42"), QStringLiteral("Ok")));
    // Name and data part are joined by a tab, the same form that a default for an address uses.
    QCOMPARE(list->ValueFromIndexAsAdress(QStringLiteral("42"), QStringLiteral("Kunde")), QStringLiteral("Meier\tid=3"));
    // A missing row and an unknown parameter both give an empty result and no error, so callers
    // cannot tell them apart.
    QCOMPARE(list->ValueFromIndexAsAdress(QStringLiteral("43"), QStringLiteral("Kunde")), QString());
    QCOMPARE(list->ValueFromIndexAsString(QStringLiteral("42"), QStringLiteral("Nix")), QString());
    QVERIFY(!list->ValueFromIndexAsDateTime(QStringLiteral("42"), QStringLiteral("Tag")).isValid());

    TProjParamValuesList cache(list);
    // No row exists for 99, yet an empty entry is stored and found again, so a missing row need
    // not be looked up twice.
    TProjParamValues* empty = cache.AddProjParamValues(QStringLiteral("99"));
    QCOMPARE(empty->Count(), 0);
    QCOMPARE(cache.FindByLinkFieldValue(QStringLiteral("99")), empty);
}

// Renames a short code and an address inside stored values. Which columns are searched depends on
// Wahl and on the type of the definition, not on the content.
void TestParamTable::renamesInsideValues()
{
    TProjektParamList* list = m_params->ZeitParams();
    createValueTable();
    list->ParamByID(1)->Wahl = ppwMa;
    // With ppwMaMulti one text holds several codes separated by commas, so the comparison has to
    // be made for each code.
    AddParam(*list, QStringLiteral("Team"), iftString, 5)->Wahl = ppwMaMulti;
    list->CheckDatTableFields();
    // MUX begins with MU and must not be touched, neither alone nor inside the list: 'AB,MU,MUX'
    // becomes 'AB,XY,MUX'.
    Run(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, A, Team, Kunde) VALUES "
                             "(1, 'MU', 'AB,MU,MUX', 'Alt GmbH'), (2, 'MUX', 'MUX', 'Andere')"));
    list->KuerzelUmbenennen(QStringLiteral("MU"), QStringLiteral("XY"));
    list->AdresseUmbenennen(QStringLiteral("Alt GmbH"), QStringLiteral("Neu GmbH"));
    QSqlQuery q = Run(db(), QStringLiteral("SELECT A, Team, Kunde FROM ZeitParam ORDER BY ID_Zeiten"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("XY"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("AB,XY,MUX"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Neu GmbH"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("MUX"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("MUX"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Andere"));
}

// Defaults can come from a fixed text or from a parameter of the current project. The test fills a
// new row with them and then checks the mandatory parameters.
void TestParamTable::defaultsAndMandatoryCheck()
{
    TProjektParamList* proj = m_params->ProjParams();
    AddParam(*proj, QStringLiteral("Ort"), iftString, 1);
    AddParam(*proj, QStringLiteral("Start"), iftDate, 2);
    for (const QString& s : proj->CreateSQL())
        ExecSql(db(), s);
    Run(db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort, Start) VALUES ('P1', 'Kiel', :d)"),
        {{QStringLiteral(":d"), QDateTime(QDate(2024, 1, 15), QTime(0, 0))}});
    // Project parameters are looked up in the global set, so the one that knows Ort and Start
    // moves there. m_params is empty after the move and gets a new set for ZeitParam.
    SetAllParams(std::move(m_params));
    m_params = std::make_unique<TAllParams>(true);

    TProjektParamList* list = m_params->ZeitParams();
    createValueTable();
    list->ParamByID(1)->DefaultTyp = ppdefParam;
    list->ParamByID(1)->DefaultParam = QStringLiteral("Ort");
    list->ParamByID(1)->Pflicht = true;
    // Defaults are stored as text and converted to the type of the parameter, so "ja" has to
    // become true in the column.
    list->ParamByID(3)->Default = QStringLiteral("ja");
    // The tab separates the name from the data part, which goes to Kunde_Data.
    list->ParamByID(4)->Default = QStringLiteral("Meier\tid=1");
    TProjektParam* start = AddParam(*list, QStringLiteral("Start"), iftDate, 5);
    start->DefaultTyp = ppdefParam;
    start->DefaultParam = QStringLiteral("Start");
    start->Pflicht = true;
    list->CheckDatTableFields();
    // Must come before SetDefaultValues, since it tells from which project the values of Ort and
    // Start are taken.
    list->SetAktProjekt(QStringLiteral("P1"));

    TzyqTable table;
    table.SetTableName(QStringLiteral("ZeitParam"));
    table.Open();
    table.Insert();
    table.SetValue(QStringLiteral("ID_Zeiten"), 5);
    // Works on the open new row, so it is called after Insert and before the row is saved.
    list->SetDefaultValues(table);
    QCOMPARE(table.Value(QStringLiteral("A")).toString(), QStringLiteral("Kiel"));
    QCOMPARE(table.Value(QStringLiteral("Ok")).toBool(), true);
    QCOMPARE(table.Value(QStringLiteral("Kunde_Data")).toString(), QStringLiteral("id=1"));
    QCOMPARE(table.Value(QStringLiteral("Start")).toDateTime().date(), QDate(2024, 1, 15));
    // Both mandatory parameters, A and Start, were filled by the defaults, so the first check has
    // to pass.
    list->CheckPflicht(table);
    // Empties one mandatory field. The error must name that parameter, so the user knows which one
    // to fill in.
    table.SetValue(QStringLiteral("Start"), QVariant());
    try {
        list->CheckPflicht(table);
        QFAIL("no error for the empty mandatory parameter");
    } catch (const EPflichtParam& e) {
        QCOMPARE(e.textNumber(), 552);
        QVERIFY(e.message().contains(QStringLiteral("Start")));
    }
    // Gives up the new row, which was never meant to be saved.
    table.Cancel();
    // init does not reset the global set, so it is cleared here.
    SetAllParams(nullptr);
}

void TestParamTable::repairAddsMissingTablesAndColumns()
{
    QStringList messages;
    // No value table exists at this point, so each of the three is created and reported between a
    // first and a last line.
    m_params->CheckTables(&messages);
    QCOMPARE(messages, (QStringList{"--- Check Parameter-Tabellen", "ProjektParam erzeugt", "ZeitParam erzeugt",
                                    "TlParam erzeugt", "--- fertig"}));
    QVERIFY(TableExists(db(), QStringLiteral("TlParam")));
    // The second run finds nothing to do. Two messages also show that the list is started afresh,
    // as appending would give seven.
    m_params->CheckTables(&messages);
    QCOMPARE(messages.size(), 2);

    // The result tells whether the column was there before the call. The first call returns false
    // and adds it; the second finds it, whatever the case of the letters.
    QVERIFY(!m_params->ZeitParams()->CheckIfFieldExists(QStringLiteral("Extra"), 1, 12, false));
    QVERIFY(m_params->ZeitParams()->CheckIfFieldExists(QStringLiteral("extra"), 1, 12, false));
    // Called on the whole set, the check concerns the definition tables and not the value tables,
    // as the next line shows for TlParamDef.
    m_params->CheckIfFieldExists(QStringLiteral("AlarmNeu"), 5, 0);
    QVERIFY(ColumnExists(db(), QStringLiteral("TlParamDef"), QStringLiteral("AlarmNeu")));
    // The column name becomes part of the statement text, so one that is no plain identifier must
    // raise an error.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             m_params->ZeitParams()->CheckIfFieldExists(QStringLiteral("x; DROP"), 1, 5, false));
}

// ZeitParam holds no project number, only the link to Zeiten. Finding or deleting by project
// therefore goes through the rows of Zeiten, which must still exist at that time.
void TestParamTable::projectRowsAndDeletion()
{
    TProjektParamList* list = m_params->ZeitParams();
    createValueTable();
    QList<qlonglong> ids;
    for (const char* prj : {"P1", "P1", "P2"}) {
        // The key of the new row is needed as link value. The dialect supplies the ending of the
        // statement with which its engine returns that key.
        QSqlQuery insert = PrepareQuery(db(), QStringLiteral("INSERT INTO Zeiten (PROJ_NR) VALUES (:p)")
                                                  + m_fixture.dialect().returning(QStringLiteral("ID")));
        insert.bindValue(QStringLiteral(":p"), QString::fromLatin1(prj));
        ids << ExecInsertReturningId(insert);
        Run(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, A) VALUES (:z, 'x')"), {{QStringLiteral(":z"), ids.last()}});
    }
    const int paramId = Scalar(db(), QStringLiteral("SELECT ID FROM ZeitParam WHERE ID_Zeiten = :z"),
                               {{QStringLiteral(":z"), ids[2]}}).toInt();
    QCOMPARE(list->GetPrjNrFromParamID(paramId), QStringLiteral("P2"));
    // No row has this ID, and the answer is an empty project number instead of an error.
    QCOMPARE(list->GetPrjNrFromParamID(paramId + 100), QString());

    // Two of the three rows belong to P1. The row of P2 has to stay, and the last check makes sure
    // that it is the right one.
    list->DeleteFromPrj(QStringLiteral("P1"), m_fixture.name());
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ZeitParam")).toInt(), 1);
    QCOMPARE(Scalar(db(), QStringLiteral("SELECT ID_Zeiten FROM ZeitParam")).toLongLong(), ids[2]);
}

// The lock shows that someone else is editing the definitions. It belongs to a connection, so a
// second connection plays the other user.
void TestParamTable::definitionLock()
{
    TProjektParamList* list = m_params->ZeitParams();
    QVERIFY(!list->IsParamDefActive());
    QSqlDatabase other = OpenConnection(m_fixture.params(), QStringLiteral("params_other"));
    {
        // The inner block ends the life of the locks, and leaving it has to release them without
        // an explicit call.
        TAppLock dialog(other, list->ParamDefLockName());
        QVERIFY(dialog.TryAcquire());
        QVERIFY(list->IsParamDefActive());
        TAppLock mine(db(), list->ParamDefLockName());
        // While the other connection holds the lock, this one cannot get it under the same name.
        QVERIFY(!mine.TryAcquire());
        QVERIFY(!m_params->ProjParams()->IsParamDefActive());  // another name
        // the holder itself may check: that is not someone else
        TAppLock again(other, list->ParamDefLockName());
        QVERIFY(again.TryAcquire());
        // Releasing the second hold must not end the first one, so the lock still counts as active
        // on the next line.
        again.Release();
        QVERIFY(list->IsParamDefActive());
    }
    QVERIFY(!list->IsParamDefActive());
    // Qt regards a connection as in use while a QSqlDatabase refers to it, so the handle is
    // emptied before the connection is closed by name.
    other = QSqlDatabase();
    CloseConnection(QStringLiteral("params_other"));
}

// Creates a complete new database beside the fixture and checks that the value tables are made
// along with the fixed schema.
void TestParamTable::schemaCreatorMakesValueTables()
{
    TestDatabase fresh;
    VARODAN_CREATE_TEST_DB(fresh);
    SetProgramVariantFlags(EditionPellix);
    {
        TGenerateDB generator(fresh.name());
        // Has to happen before CreateTables, since the generator knows nothing of the parameter
        // tables by itself.
        m_params->ConnectSchemaCreator(generator);
        generator.CreateTables(false);
    }
    for (const char* name : {"ProjektParam", "ZeitParam", "TlParam"})
        QVERIFY2(TableExists(fresh.db(), QLatin1String(name)), name);
    // The set has no definitions, so the table consists of its key and the link to the project.
    QCOMPARE(ColumnNames(fresh.db(), QStringLiteral("ProjektParam")), (QStringList{"id", "proj_nr"}));
    // Points the current database name at the fixture again, after this test worked with a second
    // database.
    SetCurrentDatabaseName(m_fixture.name());
}

VARODAN_TEST_GUILESS_MAIN(TestParamTable)
#include "tst_ParamTable.moc"
