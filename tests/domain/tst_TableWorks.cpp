/*
 * Checks table lookup, field lookup and expression translation against a test database. Setup
 * installs language texts, edition, table registry and parameter definitions as globals and
 * inserts two projects, P1 and P2; the slots then read this shared state. Functions ending in
 * _data supply the rows that the test of the same name fetches, one run per row. Expected texts
 * are compared directly, while some expressions also run on the engine and are judged by the
 * number of projects they select. Qt Test runs slots in declaration order, and the last one drops
 * a table made in setup, so new tests belong before it.
 */
#include "AllParams.h"
#include "DatabaseError.h"
#include "DmTables.h"
#include "EDBUtils.h"
#include "FilterDefs.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlFunctionsPg.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlText.h"
#include "TableList.h"
#include "TableWorks.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Short names and display names as the language file gives them.
const char kLanguageFile[] =
    "[MESSAGES]\n"
    "203\tPersonal-Nr.\n"
    "204\tMitarbeiter\n"
    "1003\tJa\n"
    "[FIELDS]\n"
    "@Zeiten\tZeit\n"
    "Zeiten\tZeiten\n"
    "@Projekte\tPrj\n"
    "Projekte\tProjekte\n"
    "ProjektParam\tProjektparameter\n"
    "DATUM\tDatum\n"
    "Zeiten.BEZEICH\tTätigkeit\n";

// ID and SortNr receive the same number, so the sort order follows the ids. Ids need to differ
// within one list, but each list may start at 1 again, as the project and time parameters do.
void AddTableParam(TProjektParamList& list, const QString& name, int typ, int id)
{
    TProjektParam* p = list.Add();
    p->SetDisplayName(name);
    p->Typ = typ;
    p->ID = id;
    p->SortNr = id;
}

// Gives -1 when the query yields no row, which keeps a missing result apart from a count of zero.
int Count(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q = PrepareQuery(db, sql);
    ExecQuery(q);
    return q.next() ? q.value(0).toInt() : -1;
}

}  // namespace

class TestTableWorks final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void registryTables();
    void fieldTypes_data();
    void fieldTypes();
    void fieldTypesOfSqlFunctions_data();
    void fieldTypesOfSqlFunctions();
    void fieldsByDisplayPath_data();
    void fieldsByDisplayPath();
    void addressPartFieldsAreKept();
    void displayNames_data();
    void displayNames();
    void fieldsByName_data();
    void fieldsByName();
    void expressions_data();
    void expressions();
    void expressionsRunOnTheEngine_data();
    void expressionsRunOnTheEngine();
    void unknownReferencesAreRefused_data();
    void unknownReferencesAreRefused();
    void hostileExpressionsChangeNothing_data();
    void hostileExpressionsChangeNothing();
    void queryFields_data();
    void queryFields();
    void filterFields_data();
    void filterFields();
    void parameterTablesOpenAndClose();

private:
    QSqlDatabase db() const { return m_fixture.db(); }

    // Holds the language file written in initTestCase. QTemporaryDir removes the directory when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    TestDatabase m_fixture;
};

void TestTableWorks::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_fixture);
    QFile file(m_dir.filePath(QStringLiteral("strings_tst.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kLanguageFile);
    // Closing flushes the buffered text; LoadFromFile opens the file by name and could otherwise
    // find it incomplete.
    file.close();
    auto texts = std::make_unique<TSprachStringsTxt>();
    texts->LoadFromFile(file.fileName());
    SetSprachStrings(std::move(texts));
    // The edition has to be set before BuildTableList, because it decides which tables are
    // registered. registryTables and the rows naming Gesamt expect that table to be absent.
    SetProgramVariantFlags(EditionPellix);
    BuildTableList();

    // ProjektParam is not in this list although it is filled below: its statements come from
    // CreateSQL of the parameter lists. The definition tables must exist before SaveParamDef runs.
    for (const char* name : {"Projekte", "Zeiten", "Teilleistungen", "ProjektParamDef", "ZeitParamDef", "TlParamDef"})
        for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), true))
            ExecSql(db(), s);

    // Created where the dialect reports the function as missing, so a database that already has it
    // does not get a second definition.
    if (!m_fixture.dialect().functionExists(db(), QStringLiteral("VorgBetween")))
        ExecSql(db(), PgFunctionStatement(QStringLiteral("VorgBetween")));

    // The definitions travel through the database: the lookups see what the program loads.
    {
        TAllParams writer(true);
        TProjektParamList* prj = writer.ProjParams();
        AddTableParam(*prj, QStringLiteral("Bauherr"), iftString, 1);
        AddTableParam(*prj, QStringLiteral("Kunde"), iftAdress, 2);
        AddTableParam(*prj, QStringLiteral("Fertig"), iftBool, 3);
        AddTableParam(*prj, QStringLiteral("Frist"), iftDate, 4);
        AddTableParam(*prj, QStringLiteral("Budget"), iftFloat, 5);
        TProjektParamList* zeit = writer.ZeitParams();
        AddTableParam(*zeit, QStringLiteral("Ort"), iftString, 1);
        AddTableParam(*zeit, QStringLiteral("Gebucht"), iftBool, 2);
        // The third list has no parameters but goes through the same steps, because
        // parameterTablesOpenAndClose later opens and drops TlParam.
        for (TProjektParamList* list : {prj, zeit, writer.TlParams()}) {
            for (const QString& s : list->CreateSQL())
                ExecSql(db(), s);
            list->SaveParamDef();
        }
    }
    // A fresh object takes its definitions from the tables, so the lookups do not see the writer's
    // objects. The count is checked before the move, which leaves params empty, and a failure here
    // stops the whole run instead of letting every lookup fail.
    auto params = std::make_unique<TAllParams>(true);
    params->LoadParamDefs();
    QCOMPARE(params->ProjParams()->Count(), 5);
    SetAllParams(std::move(params));

    // P1 is yes and P2 is no, so a yes/no condition selects exactly one project. The expected row
    // counts in expressionsRunOnTheEngine_data depend on these two rows.
    ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, Abgeschlossen, Beginn_Datum) VALUES "
                                 "('P1', true, '2024-03-01 00:00:00'), ('P2', false, '2023-03-01 00:00:00')"));
    // Fertig has the same value as Abgeschlossen in each project, so comparing the two fields with
    // each other matches both rows. Bauherr differs and can pick out a single project.
    ExecSql(db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Fertig, Bauherr) VALUES "
                                 "('P1', true, 'Stadt'), ('P2', false, 'Land')"));
}

void TestTableWorks::cleanupTestCase()
{
    // Undoes the global setup. The parameter and text objects were handed over by move, and
    // passing nullptr replaces them so that they do not outlive the tests.
    FreeTableList();
    SetAllParams(nullptr);
    SetSprachStrings(nullptr);
}

void TestTableWorks::registryTables()
{
    const TTableWork tw;
    QCOMPARE(tw.TableList(), TableList());
    // The number 7 and the component name TableZeiten must lead to the same catalogue entry. The
    // next check does the same for a table name typed in lower case.
    QCOMPARE(tw.GetTableByID(7), dmTab().TableByComponentName(QStringLiteral("TableZeiten")));
    QCOMPARE(tw.GetTableByName(QStringLiteral("kostenstellen")), dmTab().TableByComponentName(QStringLiteral("TableKstSt")));
    QVERIFY(!tw.GetTableByName(QStringLiteral("Gesamt")));  // full edition only
    QVERIFY(!tw.GetTableByID(100));                         // a heading
    // Translates the short name from the language file into the table name. An unknown short name
    // gives an empty string, not an exception.
    QCOMPARE(tw.GetTableName(QStringLiteral("Prj")), QStringLiteral("Projekte"));
    QCOMPARE(tw.GetTableName(QStringLiteral("Nix")), QString());
}

// Type letters as the rows use them: T is a date with time, D a date, F a float column, S text and
// B yes/no. A blank covers other kinds and also fields that cannot be found.
void TestTableWorks::fieldTypes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("type");
    QTest::newRow("time entry start") << "Zeiten.DATUM" << "T";
    // A type is found here without registration, whereas the unregistered Gesamt below gives a
    // blank. Registration alone therefore does not decide the answer.
    QTest::newRow("appointment start, not registered") << "Termine.Datum" << "T";
    QTest::newRow("end time is a date") << "Zeiten.ENDDAT" << "D";
    // The field part may repeat its table name: Zeiten.Zeiten.ANZAHL has to give the same F as
    // Zeiten.ANZAHL.
    QTest::newRow("table prefix on the field") << "Zeiten.Zeiten.ANZAHL" << "F";
    QTest::newRow("memo, lower case") << "zeiten.bemerk" << "S";
    QTest::newRow("Boolean") << "Projekte.Abgeschlossen" << "B";
    QTest::newRow("small integer") << "Projekte.Sonder" << " ";
    QTest::newRow("parameter yes/no") << "Projekte.Fertig" << "B";
    QTest::newRow("parameter date") << "Projekte.Frist" << "D";
    // A float parameter gives a blank, unlike the float column Zeiten.ANZAHL, which gives F.
    QTest::newRow("parameter number") << "Projekte.Budget" << " ";
    QTest::newRow("parameter address") << "Projekte.Kunde" << "S";
    QTest::newRow("time parameter") << "Zeiten.Gebucht" << "B";
    // The blank is the same answer a small integer gets, so callers cannot use it to tell whether
    // a field exists.
    QTest::newRow("unknown field") << "Projekte.Nix" << " ";
    QTest::newRow("table not registered") << "Gesamt.ANZAHL" << " ";
    QTest::newRow("no table") << "DATUM" << " ";
}

void TestTableWorks::fieldTypes()
{
    QFETCH(QString, path);
    QFETCH(QString, type);
    const TTableWork tw;
    QCOMPARE(QString(tw.GetFieldTyp(path)), type);
}

// An aggregate takes the type of its column in the table after From: Sum(ANZAHL) From Zeiten
// answers F as Zeiten.ANZAHL does. Count has no column to take a type from and gives a blank.
void TestTableWorks::fieldTypesOfSqlFunctions_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("type");
    QTest::newRow("sum of hours") << "Select Sum(ANZAHL) From Zeiten Where NR = '1'" << "F";
    QTest::newRow("latest entry") << "SELECT MAX(Zeiten.DATUM) FROM Zeiten" << "T";
    QTest::newRow("count") << "Select Count(*) From Zeiten" << " ";
    // Without From there is no table in which ANZAHL could be looked up, so the type stays blank.
    QTest::newRow("no from") << "Select Sum(ANZAHL)" << " ";
    QTest::newRow("substring") << "Substring(BEZEICH from 1 for 3)" << "S";
    QTest::newRow("upper") << "upper(BEZEICH)" << "S";
    QTest::newRow("arithmetic") << "ANZAHL * 2" << " ";
}

void TestTableWorks::fieldTypesOfSqlFunctions()
{
    QFETCH(QString, sql);
    QFETCH(QString, type);
    const TTableWork tw;
    QCOMPARE(QString(tw.GetFieldTypFromSQLFunction(sql)), type);
}

// The path uses the short table name and the field's display name, both from the user's side. The
// expected columns hold the real names that come back, and matching ignores case, umlauts
// included.
void TestTableWorks::fieldsByDisplayPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("type");  // of the field's column
    QTest::newRow("catalogue field") << "Zeit.Anzahl" << "Zeiten" << "ANZAHL" << "Anzahl" << "F";
    QTest::newRow("umlaut, other case") << "Zeit.TÄTIGKEIT" << "Zeiten" << "BEZEICH" << "Tätigkeit" << "S";
    QTest::newRow("edition label") << "Zeit.Mitarbeiter" << "Zeiten" << "NR" << "Mitarbeiter" << "S";
    // A parameter is addressed through its master table Prj, but the table reported is
    // ProjektParam, where the value is stored.
    QTest::newRow("project parameter") << "Prj.bauherr" << "ProjektParam" << "Bauherr" << "Bauherr" << "S";
    QTest::newRow("parameter date") << "Prj.Frist" << "ProjektParam" << "Frist" << "Frist" << "D";
    QTest::newRow("time parameter") << "Zeit.Gebucht" << "ZeitParam" << "Gebucht" << "Gebucht" << "B";
    // Kunde is an address parameter, so a part may follow it. The result stays under Projekte, not
    // ProjektParam, and Straße becomes Strasse in both the field name and the display name.
    QTest::newRow("address part") << "Prj.Kunde.Straße" << "Projekte" << "Kunde.Strasse" << "Kunde.Strasse" << "S";
    // The table is still reported when only the field is unknown; an unknown table leaves it
    // empty.
    QTest::newRow("unknown field") << "Zeit.Nichts" << "Zeiten" << "" << "" << "";
    QTest::newRow("unknown table") << "Nix.Anzahl" << "" << "" << "" << "";
}

void TestTableWorks::fieldsByDisplayPath()
{
    QFETCH(QString, path);
    QFETCH(QString, tableName);
    QFETCH(QString, fieldName);
    QFETCH(QString, displayName);
    QFETCH(QString, type);
    TTableWork tw;
    QString table;
    QString kuerzel;
    const TdmField* f = tw.GetFieldInfo(path, table, kuerzel);
    QCOMPARE(table, tableName);
    // The short name is handed back as typed in the path, even if no table belongs to it, as with
    // Nix.
    QCOMPARE(kuerzel, path.section(QLatin1Char('.'), 0, 0));
    QCOMPARE(f ? f->FieldName : QString(), fieldName);
    QCOMPARE(f ? f->DisplayName() : QString(), displayName);
    if (f) {
        // Collapses the column type to a letter. Anything that is not float, timestamp or Boolean
        // counts as S, and a timestamp is D here, where GetFieldTyp says T for Zeiten.DATUM.
        const QString kind = f->DataType == ColumnType::Float       ? QStringLiteral("F")
                             : f->DataType == ColumnType::Timestamp ? QStringLiteral("D")
                             : f->DataType == ColumnType::Boolean   ? QStringLiteral("B")
                                                                    : QStringLiteral("S");
        QCOMPARE(kind, type);
    }
}

void TestTableWorks::addressPartFieldsAreKept()
{
    TTableWork tw;
    const TdmField* first = tw.GetField(QStringLiteral("Prj"), QStringLiteral("Kunde.Ort"));
    QVERIFY(first);
    // The field stands for part of an address and belongs to no table, so code that follows
    // DataSet has to allow for null.
    QVERIFY(!first->DataSet);
    QCOMPARE(first->DisplayWidth, 20);
    // Asking again returns the same pointer instead of a second field, so a caller may keep it
    // across lookups on the same TTableWork. The upper-cased table name in the next check must
    // reach the same object too.
    QCOMPARE(tw.GetField(QStringLiteral("Prj"), QStringLiteral("Kunde.Ort")), first);
    QCOMPARE(tw.GetFieldDisplay(QStringLiteral("PROJEKTE"), QStringLiteral("Kunde.Ort")), first);
    // Without parameters a table has no address parts.
    QVERIFY(!tw.GetField(QStringLiteral("Nix"), QStringLiteral("Kunde.Ort")));
}

// paramTable is the value expected in the third argument after the call. A catalogue field empties
// it, a table with parameters puts its parameter table there even when the field is unknown, and
// an unregistered table leaves it untouched.
void TestTableWorks::displayNames_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("paramTable");
    QTest::newRow("catalogue field") << "Zeiten" << "ANZAHL" << "Anzahl" << "";
    QTest::newRow("no label") << "projekte" << "Restzeit" << "Restzeit" << "";
    QTest::newRow("parameter") << "Projekte" << "Bauherr" << "Bauherr" << "ProjektParam";
    QTest::newRow("unknown, table with parameters") << "Projekte" << "Nix" << "" << "ProjektParam";
    QTest::newRow("not registered") << "Gesamt" << "ANZAHL" << "" << "unchanged";
}

void TestTableWorks::displayNames()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, displayName);
    QFETCH(QString, paramTable);
    const TTableWork tw;
    // A start value that no lookup produces, so that an argument left alone can be told from one
    // that was emptied.
    QString param = QStringLiteral("unchanged");
    QCOMPARE(tw.GetFieldDisplayName(table, field, param), displayName);
    QCOMPARE(param, paramTable);
}

void TestTableWorks::fieldsByName_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("dataSet");
    QTest::newRow("time entries") << "ZEITEN" << "anzahl" << "Anzahl" << "Zeiten";
    // The table name is compared exactly and must already be in upper case, while the field name
    // may come in any case, as the row above shows with anzahl.
    QTest::newRow("table name must come upper-cased") << "Zeiten" << "ANZAHL" << "" << "";
    QTest::newRow("project field") << "PROJEKTE" << "GK" << "Kosten" << "Projekte";
    // Asked under PROJEKTE, the parameter is found all the same, and its DataSet names
    // ProjektParam as the table that holds it.
    QTest::newRow("project parameter") << "PROJEKTE" << "BAUHERR" << "Bauherr" << "ProjektParam";
    QTest::newRow("unknown") << "PROJEKTE" << "NIX" << "" << "";
}

void TestTableWorks::fieldsByName()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(QString, displayName);
    QFETCH(QString, dataSet);
    TTableWork tw;
    const TdmField* f = tw.GetFieldDisplay(table, field);
    QCOMPARE(f ? f->DisplayName() : QString(), displayName);
    // DataSet is tested before use because a field can exist without a table, as address parts do.
    QCOMPARE(f && f->DataSet ? f->DataSet->TableName() : QString(), dataSet);
}

// A reference in braces becomes table and column, and text outside it is copied: {Zeit.Anzahl} * 2
// turns into Zeiten.ANZAHL * 2. Comparisons of yes/no fields with a word and plain VorgBetween
// calls are rewritten as well.
void TestTableWorks::expressions_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("sql");
    QTest::newRow("field") << "{Zeit.Anzahl} * 2" << "Zeiten.ANZAHL * 2";
    QTest::newRow("table alone") << "{Zeit}" << "Zeiten";
    QTest::newRow("table with point") << "{Zeit.}" << "Zeiten";
    QTest::newRow("parameter") << "{Prj.Bauherr} || 'x'" << "ProjektParam.Bauherr || 'x'";
    QTest::newRow("address part") << "{Prj.Kunde.Ort}" << "Projekte.Kunde.Ort";
    // <yes:field> and <no:field> stand for the engine's Boolean test
    QTest::newRow("two Boolean comparisons")
        << "({Prj.Abgeschlossen} = 'ja') or ({Prj.Fertig}<>'nein')"
        << "(<yes:Projekte.Abgeschlossen>) or (<yes:ProjektParam.Fertig>)";
    // The rewritten part ends with the word 'Nein'; the AND and what follows must come through
    // unchanged.
    QTest::newRow("Boolean comparison with more after it")
        << "{Prj.Abgeschlossen} = 'Nein' AND Projekte.PROJ_NR = 'P1'"
        << "<no:Projekte.Abgeschlossen> AND Projekte.PROJ_NR = 'P1'";
    // There is no yes/no word on the right, so this stays an ordinary comparison of two columns.
    QTest::newRow("Boolean against another field") << "{Prj.Abgeschlossen} = {Prj.Fertig}"
                                                   << "Projekte.Abgeschlossen = ProjektParam.Fertig";
    // The operator after {Zeit.Anzahl} must not be taken as a comparison of the earlier Boolean.
    // Fertig is followed by and, so it is left as a plain column.
    QTest::newRow("comparison after another token") << "{Prj.Fertig} and {Zeit.Anzahl} > 3"
                                                    << "ProjektParam.Fertig and Zeiten.ANZAHL > 3";
    // A missing closing brace is tolerated: the reference then runs to the end of the text.
    QTest::newRow("reference to the end") << "1 + {Zeit.Anzahl" << "1 + Zeiten.ANZAHL";
    // <vorg:a|b|c> stands for the dialect's sub-project test
    QTest::newRow("sub-project call") << "VorgBetween(Projekte.PROJ_NR, 'P1', 'P2') and {Zeit.Anzahl} > 1"
                                      << "(<vorg:Projekte.PROJ_NR|'P1'|'P2'>) and Zeiten.ANZAHL > 1";
    // Splitting the arguments has to respect quotes: the comma in 'A,B' separates nothing and the
    // bracket in ')' does not end the call. The name is matched in any case, and blanks around the
    // arguments are dropped.
    QTest::newRow("sub-project call, commas inside") << "vorgbetween ( Projekte.PROJ_NR, 'A,B', ')' )"
                                                     << "(<vorg:Projekte.PROJ_NR|'A,B'|')'>)";
    // The call is rewritten for a plain field as first argument. With a function call there it is
    // passed on as written and left to the database function of that name.
    QTest::newRow("sub-project call of an expression stays") << "VorgBetween(upper(Projekte.PROJ_NR), 'P1', 'P2')"
                                                             << "VorgBetween(upper(Projekte.PROJ_NR), 'P1', 'P2')";
    QTest::newRow("sub-project call in a text stays") << "Projekte.PROJ_NR <> 'VorgBetween(a, b, c)'"
                                                      << "Projekte.PROJ_NR <> 'VorgBetween(a, b, c)'";
    QTest::newRow("sub-project call, other argument count") << "VorgBetween(Projekte.PROJ_NR, 'P1')"
                                                            << "VorgBetween(Projekte.PROJ_NR, 'P1')";
}

void TestTableWorks::expressions()
{
    QFETCH(QString, display);
    QFETCH(QString, sql);
    static const QRegularExpression yesNo(QStringLiteral("<(yes|no):([^>]*)>"));
    // Expands the placeholders to the wording of the engine under test:
    // <yes:Projekte.Abgeschlossen> becomes booleanTest("Projekte.Abgeschlossen", true). Each pass
    // replaces one placeholder and searches again from the start, since the replacement shifts the
    // later positions.
    for (QRegularExpressionMatch m = yesNo.match(sql); m.hasMatch(); m = yesNo.match(sql))
        sql.replace(m.capturedStart(), m.capturedLength(),
                    m_fixture.dialect().booleanTest(m.captured(2), m.captured(1) == QLatin1String("yes")));
    // The arguments are divided by bars and closed by an angle bracket, so expected arguments in
    // the data must not contain those characters.
    static const QRegularExpression vorg(QStringLiteral("<vorg:([^|]*)\\|([^|]*)\\|([^>]*)>"));
    for (QRegularExpressionMatch m = vorg.match(sql); m.hasMatch(); m = vorg.match(sql))
        sql.replace(m.capturedStart(), m.capturedLength(),
                    m_fixture.dialect().vorgBetween(m.captured(1), m.captured(2), m.captured(3)));
    TTableWork tw;
    QCOMPARE(tw.GetAusdruck(display), sql);
}

// rows is the number of the two projects that satisfy the condition, P1 being yes with Stadt and
// P2 being no with Land.
void TestTableWorks::expressionsRunOnTheEngine_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<int>("rows");
    QTest::newRow("yes text") << "({Prj.Abgeschlossen} = 'Ja')" << 1;
    QTest::newRow("no text") << "({Prj.Abgeschlossen} = 'Nein')" << 1;
    QTest::newRow("yes/no parameter") << "({Prj.Fertig} = 'Nein') and ({Prj.Abgeschlossen} <> 'Ja')" << 1;
    // The display name contains a blank where the column Beginn_Datum has an underscore, and the
    // date is written day first without quotes. P1 begins on 1 March 2024 and matches; P2 began in
    // 2023.
    QTest::newRow("locale date") << "{Prj.Beginn Datum} >= 01.02.2024" << 1;
    QTest::newRow("text parameter") << "{Prj.Bauherr} = 'Land'" << 1;
    // the comparison is replaced, the rest of the condition stays
    QTest::newRow("yes and more, bracketed") << "({Prj.Abgeschlossen} = 'Ja' AND Projekte.PROJ_NR = 'P2')" << 0;
    QTest::newRow("yes and more, the row itself") << "({Prj.Abgeschlossen} = 'Ja' AND Projekte.PROJ_NR = 'P1')" << 1;
    QTest::newRow("no and more, no brackets") << "{Prj.Abgeschlossen} = 'Nein' AND {Prj.Bauherr} = 'Stadt'" << 0;
    // Unequal to yes selects P2 and the second half adds P1, giving 2. Losing either side of the
    // OR would give 1.
    QTest::newRow("unequal or more") << "{Prj.Fertig} <> 'Ja' OR Projekte.PROJ_NR = 'P1'" << 2;
    QTest::newRow("bare word, no spaces") << "{Prj.Fertig}=nein and {Prj.Bauherr}='Land'" << 1;
    QTest::newRow("double equals") << "{Prj.Abgeschlossen} == 'ja' and {Prj.Fertig} != 'nein'" << 1;
    QTest::newRow("yes/no against yes/no") << "{Prj.Abgeschlossen} = {Prj.Fertig}" << 2;
    // Besides ja and nein, true and false are understood, quoted or not. The first half selects P1
    // and the second P2.
    QTest::newRow("SQL words") << "{Prj.Abgeschlossen} = true or {Prj.Fertig} = 'false'" << 2;
    QTest::newRow("sub-project call") << "VorgBetween(Projekte.PROJ_NR, 'P1', 'P1') and {Prj.Bauherr} = 'Stadt'" << 1;
    // NOT has to cover the whole test. That is why the replacement is put in brackets, as
    // expressions_data expects; P1 lies in the range, so P2 remains.
    QTest::newRow("sub-project call negated") << "NOT VorgBetween(Projekte.PROJ_NR, 'P0', 'P1')" << 1;
}

// The SQL made from the display texts runs on the engine and selects what it says.
void TestTableWorks::expressionsRunOnTheEngine()
{
    QFETCH(QString, display);
    QFETCH(int, rows);
    TTableWork tw;
    // The join makes parameter columns available to the condition, and being a left join it keeps
    // projects that have no parameter row.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM Projekte LEFT JOIN ProjektParam "
                                       "ON ProjektParam.PROJ_NR = Projekte.PROJ_NR WHERE ")
        + WrapSqlFragment(tw.GetAusdruck(display));
    QCOMPARE(ExecReadOnlyQuery(db(), sql).rows.value(0).value(0).toInt(), rows);
}

void TestTableWorks::hostileExpressionsChangeNothing_data()
{
    QTest::addColumn<QString>("display");
    QTest::newRow("stacked statements") << "1=1); DELETE FROM Projekte; --";
    // Between the outer brackets this would read (1=1) OR (1=1), which is valid SQL. A syntax
    // error from the engine therefore cannot be what refuses it; the text itself has to be
    // examined.
    QTest::newRow("escaping its parentheses") << "1=1) OR (1=1";
    QTest::newRow("comment") << "{Prj.Bauherr} = 'x' /* ) */";
    // The quote is never closed, so the bracket added after the expression would become part of
    // the literal.
    QTest::newRow("open literal") << "{Prj.Bauherr} = ') OR (1=1";
}

// A stored filter or display expression cannot leave its parentheses or add a statement.
void TestTableWorks::hostileExpressionsChangeNothing()
{
    QFETCH(QString, display);
    const int before = Count(db(), QStringLiteral("SELECT COUNT(*) FROM Projekte"));
    TTableWork tw;
    // The lambda is called at once inside the macro, so an exception from GetAusdruck counts just
    // as one from running the query does.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, [&] {
        // Brackets are added by hand instead of through WrapSqlFragment, so the refusal must come
        // from the translation or the execution.
        ExecReadOnlyQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Projekte LEFT JOIN ProjektParam "
                                               "ON ProjektParam.PROJ_NR = Projekte.PROJ_NR WHERE (")
                                    + tw.GetAusdruck(display) + QLatin1Char(')'));
    }());
    // The exception alone would not show whether a DELETE had already run; the unchanged row count
    // does.
    QCOMPARE(Count(db(), QStringLiteral("SELECT COUNT(*) FROM Projekte")), before);
}

// These are refused during translation, with no query involved, so a wrong reference is reported
// before any SQL reaches the engine.
void TestTableWorks::unknownReferencesAreRefused_data()
{
    QTest::addColumn<QString>("display");
    QTest::newRow("unknown field") << "{Zeit.Nichts}";
    QTest::newRow("unknown table") << "{Nix.Anzahl}";
    // The brace closes after the condition, which makes the whole text a field name, and no field
    // has that name.
    QTest::newRow("SQL in a reference") << "{Zeit.Anzahl) or (1=1}";
    // Parts exist for address parameters such as Kunde. Bauherr is a text parameter, so a part
    // after it is an error.
    QTest::newRow("part of a text parameter") << "{Prj.Bauherr.Ort}";
    QTest::newRow("address part not a name") << "{Prj.Kunde.x'y}";
    QTest::newRow("calculated field") << "{Prj.Hierarchie}";
    QTest::newRow("yes/no against another word") << "{Prj.Abgeschlossen} = 'vielleicht'";
    // A yes/no field may be compared for equal or unequal, not for order.
    QTest::newRow("yes/no ordered") << "{Prj.Fertig} > 'Nein'";
}

void TestTableWorks::unknownReferencesAreRefused()
{
    QFETCH(QString, display);
    TTableWork tw;
    // The prefix puts the reference behind other text, so the refusal does not depend on it
    // standing first.
    QVERIFY_THROWS_EXCEPTION(VarodanError, tw.GetAusdruck(QStringLiteral("1 + ") + display));
}

// index is the position in the three-field query built in queryFields.
void TestTableWorks::queryFields_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("index");  // -1 none
    QTest::newRow("own table") << "Zeiten" << "PROJ_NR" << 0;
    // The origin vProjekte.PROJ_NR counts as table Projekte, so the second field is found although
    // its own name is PROJ_NR_1.
    QTest::newRow("through the parameter view") << "projekte" << "PROJ_NR" << 1;
    // No field originates from Kostenstellen, so the search falls back on the field name and takes
    // the first PROJ_NR.
    QTest::newRow("no such origin") << "Kostenstellen" << "PROJ_NR" << 0;
    QTest::newRow("expression") << "Zeiten" << "Summe" << 2;
    QTest::newRow("missing") << "Zeiten" << "NR" << -1;
}

void TestTableWorks::queryFields()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(int, index);
    std::vector<TdmField> query(3);
    query[0].FieldName = QStringLiteral("PROJ_NR");
    query[0].Origin = QStringLiteral("Zeiten.PROJ_NR");
    query[1].FieldName = QStringLiteral("PROJ_NR_1");
    query[1].Origin = QStringLiteral("vProjekte.PROJ_NR");
    query[2].FieldName = QStringLiteral("Summe");
    query[2].Origin = QStringLiteral("SUM(ANZAHL)");
    const TdmField* f = TTableWork::FindQueryField(query, table, field);
    // The result points into the vector, which is why subtracting data() gives the index. Such a
    // pointer lasts as long as the vector is neither changed nor destroyed.
    QCOMPARE(f ? int(f - query.data()) : -1, index);
}

// The letters differ from those of GetFieldTyp: Zeiten.DATUM is D instead of T, and text fields
// have a blank instead of S.
void TestTableWorks::filterFields_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("type");
    QTest::newRow("date") << "Zeiten.DATUM" << true << "Zeiten" << "DATUM" << "Zeiten.Datum" << "D";
    QTest::newRow("description by table") << "Zeiten.BEZEICH" << true << "Zeiten" << "BEZEICH" << "Zeiten.Tätigkeit" << " ";
    QTest::newRow("no language text") << "Projekte.Abgeschlossen" << true << "Projekte" << "Abgeschlossen"
                                      << "Projekte.Abgeschlossen" << "B";
    QTest::newRow("project parameter") << "ProjektParam.Bauherr" << true << "ProjektParam" << "Bauherr"
                                       << "Projektparameter.Bauherr" << " ";
    // Named through its master table, the parameter keeps Zeiten as its table, whereas
    // ProjektParam.Bauherr above is reported under the parameter table it was written with.
    QTest::newRow("time parameter by master") << "Zeiten.Ort" << true << "Zeiten" << "Ort" << "Zeiten.Ort" << " ";
    QTest::newRow("field alone") << "MONAT" << true << "" << "MONAT" << "MONAT" << "M";
    // With an alias the item is not split: the whole Zeiten.ANZAHL becomes the field name, the
    // table stays empty and the alias serves as display name.
    QTest::newRow("alias") << "Zeiten.ANZAHL as Stunden" << true << "" << "Zeiten.ANZAHL" << "Stunden" << " ";
    QTest::newRow("unknown field") << "Zeiten.Nix" << false << "" << "" << "" << "";
    QTest::newRow("unknown table") << "Nix.DATUM" << false << "" << "" << "" << "";
    QTest::newRow("expression with alias") << "Sum(ANZAHL) AS S" << false << "" << "" << "" << "";
    // Text after a valid field makes the whole item invalid; it is not cut off and ignored.
    QTest::newRow("SQL after a field") << "Zeiten.DATUM; DROP TABLE Zeiten" << false << "" << "" << "" << "";
    QTest::newRow("empty") << "" << false << "" << "" << "" << "";
}

void TestTableWorks::filterFields()
{
    QFETCH(QString, item);
    QFETCH(bool, accepted);
    QFETCH(QString, tableName);
    QFETCH(QString, fieldName);
    QFETCH(QString, displayName);
    QFETCH(QString, type);
    const std::unique_ptr<TFilterField> f = StrToFilterField(item);
    QCOMPARE(bool(f), accepted);
    // A refused item yields a null pointer, so there is nothing further to compare.
    if (!f)
        return;
    QCOMPARE(f->TableName, tableName);
    QCOMPARE(f->FieldName, fieldName);
    QCOMPARE(f->DisplayName, displayName);
    QCOMPARE(QString(f->FieldTyp), type);
    QCOMPARE(f->Index, -1);
}

void TestTableWorks::parameterTablesOpenAndClose()
{
    // A catalogue of its own keeps the opening and closing away from the shared one behind
    // dmTab().
    TdmTab catalogue;
    QVERIFY(!catalogue.TableProjektParamActive());
    catalogue.OpenTableProjektParam();
    QVERIFY(catalogue.TableProjektParamActive());
    // Opening the project parameters opens TlParam along with them, which is why dropping that
    // table below makes the same call fail.
    QVERIFY(catalogue.FindTableByName(QStringLiteral("TlParam"))->Active());
    catalogue.CloseTableProjektParam();
    QVERIFY(!catalogue.TableProjektParamActive());

    ExecSql(db(), QStringLiteral("DROP TABLE TlParam"));
    // TlParam is gone from the database after this. The failed opening must throw and must not
    // leave the table marked as active.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, catalogue.OpenTableProjektParam());
    QVERIFY(!catalogue.FindTableByName(QStringLiteral("TlParam"))->Active());
}

VARODAN_TEST_GUILESS_MAIN(TestTableWorks)
#include "tst_TableWorks.moc"
