/*
 * Builds report statements with TReportSQL and compares them, line by line, with expected text
 * written in SQLite form. Helpers adapt that text to PostgreSQL, and nearly all the tests also run
 * the statement over a small fixture and count the rows. initTestCase prepares the texts,
 * parameters, schema, table list and fixture rows once, and the tests then share them without
 * changing the stored rows. A typical test adds the tables first, then the select and sort fields,
 * calls CreateSQL, and only then reads the statement, its parts, its binds or the opened result.
 */
#include "AllParams.h"
#include "DBUtil.h"
#include "EDBUtils.h"
#include "DatabaseError.h"
#include "DateFunctions.h"
#include "DmTables.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "ReportSQLWork.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableList.h"
#include "TableWorks.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Tab-separated key and text pairs in bracketed sections. The keys with a leading @ give a table
// the short name used in front of a column, so "@Projekte" makes "Prj.Kunde.Name" refer to a
// parameter of a project. The short names passed to disp() and written out in the tests must match
// these entries.
const char kReportSqlTexts[] =
    "[MESSAGES]\n"
    "1003\tJa\n"
    "[FIELDS]\n"
    "@Projekte\tPrj\n"
    "Projekte\tProjekte\n"
    "@Zeiten\tZeit\n"
    "Zeiten\tZeiten\n"
    "@Teilleistungen\tTl\n"
    "@Vorgaenge\tVg\n"
    "@Termine\tTe\n"
    "DATUM\tDatum\n";

// The id also serves as the sort position, so the parameters of one list need distinct ids; the
// project list uses 1 and 2. Both field types used here get the same size of 50.
void addReportParam(TProjektParamList& list, const QString& name, int typ, int id)
{
    TProjektParam* p = list.Add();
    p->SetDisplayName(name);
    p->Typ = typ;
    p->ID = id;
    p->SortNr = id;
    p->Size = 50;
}

}  // namespace

// The statement of a user-defined report: golden text per engine, the builder's cases, hostile
// stored texts, and every statement run over a small fixture.
class TestReportSQL final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The order matters: texts and parameters come first, because the schema and the parameter
    // tables are generated from them. The table list is built once the parameters are saved, and
    // the fixture rows go in last, when all the columns exist.
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        QFile file(m_dir.filePath(QStringLiteral("strings_tst.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kReportSqlTexts);
        // Closed before loading, since written bytes may still sit in the file's buffer and
        // LoadFromFile opens the file by name.
        file.close();
        auto texts = std::make_unique<TSprachStringsTxt>();
        texts->LoadFromFile(file.fileName());
        SetSprachStrings(std::move(texts));
        SetProgramVariantFlags(EditionFull);
        InitProductNames();
        SetAllParams(std::make_unique<TAllParams>(true));
        TGenerateDB generator(m_tdb.name());
        AllParams()->ConnectSchemaCreator(generator);
        generator.CreateTables(false);
        generator.CreateFunctions();
        // These definitions must exist before the CreateSQL loop below, which turns them into
        // columns. Bauherr and Ort are plain texts, while Kunde is an address and also has the
        // column Kunde_Data, as the insert into ProjektParam shows.
        addReportParam(*AllParams()->ProjParams(), QStringLiteral("Bauherr"), iftString, 1);
        addReportParam(*AllParams()->ProjParams(), QStringLiteral("Kunde"), iftAdress, 2);
        addReportParam(*AllParams()->ZeitParams(), QStringLiteral("Ort"), iftString, 1);
        // CreateTables has already made both parameter tables, so each is dropped and created
        // anew. Without this the insert into ProjektParam would name columns such as Bauherr that
        // the table does not have.
        for (TProjektParamList* list : {AllParams()->ProjParams(), AllParams()->ZeitParams()}) {
            DropTable(db(), list->DatName());  // again, with the parameters' columns
            for (const QString& sql : list->CreateSQL(&dialect()))
                ExecSql(db(), sql);
            list->SaveParamDef();
        }
        BuildTableList();
        SetGlobal(std::make_unique<TGlobal>());

        // P1.1 is a sub-project of P1 through Vorg, and P2 stands alone. Only P1 and P2 get a
        // ProjektParam row below, so P1.1 shows whether a parameter join keeps projects that have
        // no parameters.
        exec("INSERT INTO Projekte (PROJ_NR, Vorg, SortNr) VALUES ('P1', NULL, '01'), ('P1.1', 'P1', '02'), "
             "('P2', NULL, '03')");
        exec("INSERT INTO ProjektParam (PROJ_NR, Bauherr, Kunde, Kunde_Data) VALUES ('P1', 'Stadt', 'K1', 'x'), "
             "('P2', 'Land', NULL, NULL)");
        exec("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES ('P1.1', 'A'), ('P2', 'B')");
        exec("INSERT INTO Vorgaenge (PROJ_NR, TEILLEIST, VORG_NR) VALUES ('P1.1', 'A', 'V1')");
        // The row counts in the tests depend on these four records: P1.1 has the quantities 2 and
        // 3, P2 has 5 and 1, and P1 has none of its own. A row added here changes the expected
        // counts in several tests.
        exec("INSERT INTO Zeiten (PROJ_NR, DATUM, ANZAHL, TEILLEIST) VALUES "
             "('P1.1', '2024-03-01 00:00:00', 2, 'A'), ('P1.1', '2024-03-02 00:00:00', 3, 'A'), "
             "('P2', '2024-03-01 00:00:00', 5, 'B'), ('P2', '2024-03-03 00:00:00', 1, 'A')");  // A: not in P2
        exec("INSERT INTO Termine (BETEILIGTE, PROJ_NR) VALUES ('MS', 'P1'), ('AB', 'P2')");
        // The TerminID values 1 and 2 rely on the database numbering the two Termine rows above in
        // insertion order. Any earlier insert into Termine would attach the participants to the
        // wrong appointments.
        exec("INSERT INTO Beteiligte (TerminID, Kuerzel) VALUES (1, 'MS'), (2, 'AB')");
    }
    // Releases the process-wide objects that initTestCase installed, the table list before the
    // parameters and texts. The database and the temporary directory are members and go with the
    // test object.
    void cleanupTestCase()
    {
        FreeTableList();
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
        SetGlobal(nullptr);
    }
    // Qt Test calls this before each test function and each data row. It undoes the numeric
    // project sorting that workedStatement switches on, which would otherwise add SortNr to the
    // select list of later tests.
    void init() { Global()->PrjSortParams().PrjSortTyp = pstAlpha; }

    // The worked statement; the PostgreSQL form has the names the dialect folds.
    void workedStatement_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("allRecords");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("rows");
        const QStringList base = {
            R"(SELECT "Projekte"."PROJ_NR", "Projekte"."SortNr", "Zeiten"."DATUM", "Zeiten"."ANZAHL")",
            R"(FROM "Projekte")",
            R"(LEFT JOIN "Zeiten" ON "Projekte"."PROJ_NR" = "Zeiten"."PROJ_NR")",
            R"(LEFT JOIN "Teilleistungen" ON ("Zeiten"."PROJ_NR" = "Teilleistungen"."PROJ_NR") and ("Zeiten"."TEILLEIST" = "Teilleistungen"."KUERZEL"))"};
        // Five rows: P1 has no hours and yields one row with nulls, P1.1 yields two and P2 two.
        // The join to Teilleistungen uses project and code together, so it multiplies nothing, and
        // the record ('P2', 'A') stays although it finds no partner.
        QTest::newRow("all records") << "" << true << base + QStringList{R"(ORDER BY "Projekte"."SortNr")"} << 5;
        // With allRecords false this ungrouped statement is cut to one row and loses its ORDER BY.
        // The grouped trial in groupedWithDescendingSort keeps it.
        QTest::newRow("trial") << "" << false << base + QStringList{"LIMIT 1"} << 1;
        QStringList sub = base;
        // A VorgBetween filter adds the main project as a further column, and the rows are sorted
        // by it before the project order. Two rows remain, both of P1.1: P1 itself has no hours,
        // so its Zeiten.PROJ_NR is null and fails the condition.
        sub[0] += R"(, MainVorg("Zeiten"."PROJ_NR") as "xxMainVorg")";
        sub << "WHERE (@sub)"
            << R"(ORDER BY "xxMainVorg", "Projekte"."SortNr")";
        QTest::newRow("sub-projects") << "VorgBetween(Zeiten.PROJ_NR, :von, :bis)" << true << sub << 2;
    }
    void workedStatement()
    {
        QFETCH(QString, filter);
        QFETCH(bool, allRecords);
        QFETCH(QStringList, lines);
        // Numeric sorting replaces the sort on PROJ_NR by one on SortNr and adds SortNr to the
        // select list. That is why the expected text has four columns although only three are
        // added below.
        Global()->PrjSortParams().PrjSortTyp = pstNumeric;
        TReportSQL r(dialect());
        r.AddTable(QStringLiteral("Projekte"), {}, {}, {});
        r.AddTable(QStringLiteral("Zeiten"), QStringLiteral("Projekte"), QStringLiteral("PROJ_NR"), QStringLiteral("PROJ_NR"));
        r.AddTable(QStringLiteral("Teilleistungen"), QStringLiteral("Zeiten"), QStringLiteral("TEILLEIST"), QStringLiteral("KUERZEL"));
        r.AddSelectField(disp("Prj", "Projekte", "PROJ_NR"), {}, gfNone);
        r.AddSelectField(disp("Zeit", "Zeiten", "DATUM"), {}, gfNone);
        r.AddSelectField(disp("Zeit", "Zeiten", "ANZAHL"), {}, gfNone);
        r.AddSortField(disp("Prj", "Projekte", "PROJ_NR"), false);
        // One bind name carries the colon and the other does not; both must reach the statement,
        // as :m_von and :m_bis. The prefix m_ marks values that belong to the main filter.
        r.CreateSQL(filter, {{QStringLiteral(":von"), QStringLiteral("P1")}, {QStringLiteral("bis"), QStringLiteral("P1")}},
                    {}, {}, {}, {}, -1, allRecords);
        // the sub-project call in the engine's set-based form, which engineForm must not fold
        lines = engineForm(lines);
        // Replaced after engineForm has run, because the dialect already returns its own final
        // spelling and a second pass could lower-case quoted names in it.
        lines.replaceInStrings(QStringLiteral("@sub"),
                               u'(' + dialect().vorgBetween(QStringLiteral("Zeiten.PROJ_NR"), QStringLiteral(":m_von"),
                                                            QStringLiteral(":m_bis")) + u')');
        QCOMPARE(r.SQLStr().split(QStringLiteral("\r\n")), lines);
        QCOMPARE(r.MissingFields(), QStringList());
        QCOMPARE(r.UseSubProjs(), !filter.isEmpty());
        const ReadOnlyResult result = r.Open(db());
        QTEST(int(result.rows.size()), "rows");
        // Cross-checks the pair join against the function GetTeillstTlSpec. t1 is found by project
        // and code, t2 by the ID the function returns, and a record counts if both agree or both
        // are absent. All four records must agree, including ('P2', 'A'), which has no partner
        // either way.
        if (allRecords && filter.isEmpty()) {
            QSqlQuery same = ExecQuery(db(), QStringLiteral(
                "SELECT COUNT(*) FROM Zeiten LEFT JOIN Teilleistungen t1 ON (Zeiten.PROJ_NR = t1.PROJ_NR) and "
                "(Zeiten.TEILLEIST = t1.KUERZEL) LEFT JOIN Teilleistungen t2 ON "
                "GetTeillstTlSpec(Zeiten.PROJ_NR, Zeiten.TEILLEIST, true) = t2.ID WHERE t1.ID = t2.ID "
                "OR (t1.ID IS NULL AND t2.ID IS NULL)"));
            QVERIFY(same.next());
            QCOMPARE(same.value(0).toInt(), 4);
        }
        QVERIFY(result.columnIndex(QStringLiteral("sortnr")) >= 0);  // regardless of case
        // The only matching hours belong to P1.1, whose main project is P1. The lookup in capitals
        // also shows that column names are found regardless of case.
        if (!filter.isEmpty())
            QCOMPARE(result.rows.at(0).at(result.columnIndex(QStringLiteral("XXMAINVORG"))).toString(), QStringLiteral("P1"));
    }

    void selectList_data()
    {
        QTest::addColumn<QStringList>("columns");   // display name, or "name=formula"
        QTest::addColumn<QString>("select");        // SQLite form
        QTest::addColumn<QStringList>("vorh");
        // Without columns only the bare word SELECT remains, which no engine runs, so selectList
        // skips Open for this row.
        QTest::newRow("no columns") << QStringList{} << "SELECT" << QStringList{};
        const QString prjNr = disp("Prj", "Projekte", "PROJ_NR");
        // RECNR, the two-argument SUM and a reference in square brackets have no place in the
        // statement, so they are missing from the select text. They still count as present columns
        // and are listed in VorhFelder in the order they were added.
        QTest::newRow("formulas the report form computes")
            << QStringList{"Nr=RECNR", "Summe=SUM(Zeit.ANZAHL, 1)", "Wert=[Summe] * 2", prjNr}
            << R"(SELECT "Projekte"."PROJ_NR")" << QStringList{"Nr", "Summe", "Wert", prjNr};
        // {Zeit.ANZAHL} becomes the unquoted Zeiten.ANZAHL, while the column name becomes a quoted
        // alias. Quotes inside it are doubled, so Stunden "netto" cannot end the alias early.
        QTest::newRow("formula alias with blank and quote")
            << QStringList{"Stunden \"netto\"={Zeit.ANZAHL} * 2"}
            << R"(SELECT (Zeiten.ANZAHL * 2) as "Stunden ""netto""")" << QStringList{"Stunden \"netto\""};
        QTest::newRow("unknown column left out")
            << QStringList{"Prj.Gibtsnicht", prjNr} << R"(SELECT "Projekte"."PROJ_NR")" << QStringList{prjNr};
    }
    void selectList()
    {
        QFETCH(QStringList, columns);
        TReportSQL r(dialect());
        r.AddTable(QStringLiteral("Projekte"), {}, {}, {});
        r.AddTable(QStringLiteral("Zeiten"), QStringLiteral("Projekte"), QStringLiteral("PROJ_NR"), QStringLiteral("PROJ_NR"));
        // Splits at the first equals sign: "Nr=RECNR" gives the name Nr and the formula RECNR. An
        // entry without the sign is all name, and section() returns an empty formula for it.
        for (const QString& c : columns)
            r.AddSelectField(c.section('=', 0, 0), c.section('=', 1), gfNone);
        r.CreateSQL({}, {}, {}, {}, {}, {}, -1, true);
        QFETCH(QString, select);
        QCOMPARE(r.SelectStr(), engineForm({select}).at(0));
        QTEST(r.VorhFelder(), "vorh");
        if (columns.contains(QStringLiteral("Prj.Gibtsnicht")))
            QCOMPARE(r.MissingField(), QStringLiteral("Prj.Gibtsnicht"));
        if (!columns.isEmpty())
            r.Open(db());  // runs
    }

    // Two parts of one address parameter: the value, its data column and one bound constant.
    void addressParts()
    {
        // Name and Straße both belong to the address parameter Kunde. The statement therefore
        // needs Kunde and Kunde_Data only once, and the parts are told apart by the text after the
        // last dot.
        TReportSQL r(dialect());
        r.AddTable(QStringLiteral("Projekte"), {}, {}, {});
        const TSelectField* name = r.AddSelectField(QStringLiteral("Prj.Kunde.Name"), {}, gfNone);
        r.AddSelectField(QStringLiteral("Prj.Kunde.Straße"), {}, gfNone);
        QVERIFY(name->isAdressDetail);
        r.CreateSQL({}, {}, {}, {}, {}, {}, -1, true);
        const QStringList lines = r.SQLStr().split(QStringLiteral("\r\n"));
        // The third column holds no data from the table but a bound marker, "@Adr:Kunde.Name",
        // cast to a text type so that the engine knows the type of the placeholder. Only the first
        // part gets such a constant, named Kunde_Name; Straße adds neither a column nor a bind.
        QCOMPARE(lines.at(0), engineForm({R"(SELECT "ProjektParam"."Kunde", "ProjektParam"."Kunde_Data", )"}).at(0)
                     + dialect().castExpression(QStringLiteral(":adr0"), ColumnType::Varchar, 15) + R"( as "Kunde_Name")");
        QCOMPARE(lines.at(1), engineForm({R"(FROM "Projekte" LEFT JOIN "ProjektParam" ON "Projekte"."PROJ_NR" = "ProjektParam"."PROJ_NR")"}).at(0));
        QCOMPARE(r.Binds(), (SqlBinds{{QStringLiteral(":adr0"), QStringLiteral("@Adr:Kunde.Name")}}));
        const ReadOnlyResult result = r.Open(db());
        // Three rows, because the left join keeps P1.1, which has no ProjektParam row. Index 2 is
        // the constant, after Kunde and Kunde_Data, and it has the same value whether or not an
        // address is stored.
        QCOMPARE(result.rows.size(), 3);
        QCOMPARE(result.rows.at(0).at(2).toString(), QStringLiteral("@Adr:Kunde.Name"));
    }

    // Main table Projekte with a rights filter on a project parameter: the parameter join on the
    // first line, the resolved filter in the WHERE clause.
    void rightsFilterOnParameter()
    {
        TReportSQL r(dialect());
        r.AddTable(QStringLiteral("Projekte"), {}, {}, {});
        r.AddSelectField(disp("Prj", "Projekte", "PROJ_NR"), {}, gfNone);
        // The filter names Bauherr without a table. The builder finds that it is a project
        // parameter, writes ProjektParam.Bauherr and joins that table, although no selected column
        // needs it.
        r.CreateSQL({}, {}, {}, {}, {}, QStringLiteral("((Bauherr = 'Stadt'))"), -1, true);
        const QStringList lines = r.SQLStr().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.at(1), engineForm({R"(FROM "Projekte" LEFT JOIN "ProjektParam" ON "Projekte"."PROJ_NR" = "ProjektParam"."PROJ_NR")"}).at(0));
        // Two pairs of brackets come from the filter text and the third from the builder, which
        // wraps each condition before combining it with others.
        QCOMPARE(lines.at(2), QStringLiteral("WHERE (((ProjektParam.Bauherr = 'Stadt')))"));
        QCOMPARE(r.Open(db()).rows.size(), 1);
        // a first word that names no field drops the filter
        r.CreateSQL({}, {}, {}, {}, {}, QStringLiteral("Unbekannt = 1"), -1, true);
        QVERIFY(!r.SQLStr().contains(QLatin1String("WHERE")));
    }

    void readFilterLines_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("aktEinst");
        QTest::addColumn<QString>("condition");
        // Stored filters are lines of a setting number, a tab and a condition. The number 7
        // appears twice here, and the later line, ANZAHL > 3, is the one that counts.
        const QString lines = QStringLiteral("5\tZeiten.ANZAHL > 2\r\n7\tZeiten.ANZAHL > 4\r\n7\tZeiten.ANZAHL > 3");
        QTest::newRow("last line of the setting") << lines << 7 << "Zeiten.ANZAHL > 3";
        QTest::newRow("other setting") << lines << 5 << "Zeiten.ANZAHL > 2";
        QTest::newRow("no setting") << lines << -1 << "";
        QTest::newRow("setting without line") << lines << 9 << "";
        // Without a tab the text is no list of settings but a single condition. It applies
        // whatever the current setting is, so setting 9 gets it although no line carries that
        // number.
        QTest::newRow("one bracketed condition") << "(Zeiten.ANZAHL > 4)" << 9 << "(Zeiten.ANZAHL > 4)";
    }
    void readFilterLines()
    {
        QFETCH(QString, filter);
        QFETCH(int, aktEinst);
        QFETCH(QString, condition);
        TReportSQL r(dialect());
        r.AddTable(QStringLiteral("Zeiten"), {}, {}, {});
        r.AddSelectField(disp("Zeit", "Zeiten", "ANZAHL"), {}, gfNone);
        r.CreateSQL({}, {}, {}, {}, filter, {}, aktEinst, true);
        QCOMPARE(r.WhereStr(), condition.isEmpty() ? QString() : "WHERE (" + condition + ")");
        r.Open(db());
        // The part before the tab must be a number, and "x" raises. The statement built just
        // before is gone afterwards, so a caller that catches the error cannot go on with the old
        // text.
        QVERIFY_THROWS_EXCEPTION(ConvertError, r.CreateSQL({}, {}, {}, {}, QStringLiteral("x\tZeiten.ANZAHL > 1"), {}, 7, true));
        QVERIFY(r.SQLStr().isEmpty());
    }

    void participants_data()
    {
        QTest::addColumn<QString>("mainFilter");
        QTest::addColumn<QString>("immerFilter");
        QTest::addColumn<QString>("condition");  // SQLite form
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("rows");
        // A comparison with BETEILIGTE is not copied into the statement but turned into a search
        // of the table Beteiligte, with the codes as bound values. The code * is added to the
        // requested MS as a second choice. Only the first appointment has MS, hence one row.
        QTest::newRow("main filter's list")
            << "(TERMINE.BETEILIGTE = 'MS')" << ""
            << "WHERE (\"Termine\".\"ID\" IN (SELECT \"TerminID\" FROM \"Beteiligte\" WHERE (\"Beteiligte\".\"Kuerzel\" = :bt0) or\r\n"
               "(\"Beteiligte\".\"Kuerzel\" = :bt1)))"
            << QStringList{"MS", "*"} << 1;
        // The two filters ask for MS and for AB, and only codes in both would remain. With none
        // left, the marker @@**@@ is bound, which matches no row here, so the result is empty
        // rather than unfiltered. The condition on PROJ_NR is not about participants and stays as
        // text.
        QTest::newRow("no common code")
            << "(Termine.PROJ_NR = 'P1') and (TERMINE.BETEILIGTE = 'MS')" << "(TERMINE.BETEILIGTE = 'AB')"
            << "WHERE ((Termine.PROJ_NR = 'P1')) and (\"Termine\".\"Beteiligte\" = :bt0)" << QStringList{"@@**@@"} << 0;
        // Only x is taken as the code. The rest of the quoted text appears neither in the
        // condition nor among the bound values, so the "or 1=1" has no effect and no row matches.
        QTest::newRow("hostile code stays a value")
            << "(TERMINE.BETEILIGTE = 'x'') or 1=1 --')" << ""
            << "WHERE (\"Termine\".\"ID\" IN (SELECT \"TerminID\" FROM \"Beteiligte\" WHERE (\"Beteiligte\".\"Kuerzel\" = :bt0) or\r\n"
               "(\"Beteiligte\".\"Kuerzel\" = :bt1)))"
            << QStringList{"x", "*"} << 0;
    }
    void participants()
    {
        QFETCH(QString, mainFilter);
        QFETCH(QString, immerFilter);
        QFETCH(QString, condition);
        QFETCH(QStringList, codes);
        // appointments are no table of the program's registry: a registry of this report's own
        TTableList registry;
        // The report gets a pointer to this registry, which is therefore declared before the
        // report: locals are destroyed in reverse order, so the registry outlives it.
        registry.Add(std::make_unique<TTableItem>(1, dmTab().FindTableByName(QStringLiteral("Termine")), true));
        TReportSQL r(dialect(), &registry);
        r.AddTable(QStringLiteral("Termine"), {}, {}, {});
        r.AddSelectField(QStringLiteral("Te.")
                             + dmTab().FindTableByName(QStringLiteral("Termine"))->FindField(QStringLiteral("PROJ_NR"))->DisplayName(),
                         {}, gfNone);
        r.CreateSQL(mainFilter, {}, immerFilter, {}, {}, {}, -1, true);
        QCOMPARE(r.MissingFields(), QStringList());
        QCOMPARE(r.WhereStr(), engineForm({condition}).at(0));
        // Collects the values in bind order, so :bt0 is compared with the first expected code and
        // :bt1 with the second.
        QStringList bound;
        for (const auto& b : r.Binds())
            bound << b.second.toString();
        QCOMPARE(bound, codes);
        QTEST(int(r.Open(db()).rows.size()), "rows");
    }

    // Grouped: GROUP BY every plain expression without DESC, then ORDER BY with DESC.
    void groupedWithDescendingSort()
    {
        TReportSQL r(dialect());
        r.AddTable(QStringLiteral("Zeiten"), {}, {}, {});
        r.AddSelectField(disp("Zeit", "Zeiten", "PROJ_NR"), {}, gfNone);
        // The braces hold a catalogue column and the SUM around it has one argument, which makes
        // this an aggregate for the database. One such column turns the whole report into a
        // grouped one.
        r.AddSelectField(QStringLiteral("Stunden"), QStringLiteral("SUM({Zeit.ANZAHL})"), gfNone);
        QVERIFY(r.HasAggregateFields());
        r.CreateSQL({}, {}, {}, {}, {}, {}, -1, false);
        QVERIFY(r.SQLStr().isEmpty());  // a grouped report needs a sort level
        r.AddSortField(disp("Zeit", "Zeiten", "PROJ_NR"), true);
        r.CreateSQL({}, {}, {}, {}, {}, {}, -1, true);
        QCOMPARE(r.OrderStr().split(QStringLiteral("\r\n")),
                 engineForm({R"(GROUP BY "Zeiten"."PROJ_NR")", R"(ORDER BY "Zeiten"."PROJ_NR" DESC)"}));
        const ReadOnlyResult result = r.Open(db());
        // One row for each project with hours. Descending order puts P2 first, so the second row
        // is P1.1 with 2 + 3 = 5 hours.
        QCOMPARE(result.rows.size(), 2);
        QCOMPARE(result.rows.at(0).at(0).toString(), QStringLiteral("P2"));
        QCOMPARE(result.rows.at(1).at(result.columnIndex(QStringLiteral("STUNDEN"))).toDouble(), 5.0);
        // a sort level on the alias of a calculated column
        r.ClearSortFields();
        r.AddSortField(QStringLiteral("Stunden"), false);
        r.CreateSQL({}, {}, {}, {}, {}, {}, -1, false);
        // Stunden is no table column, so the sort uses the quoted alias itself. LIMIT 1 comes
        // after the ORDER BY, so the trial row is the first of the sorted groups.
        QVERIFY(r.SQLStr().endsWith(QLatin1String("ORDER BY \"Stunden\"\r\nLIMIT 1")));
        QCOMPARE(r.Open(db()).rows.size(), 1);
    }

    void aggregateDetection_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("aggregate");
        // A blank between the function name and the bracket is accepted. The next row shows that
        // lower case and a position later in the formula count as well.
        QTest::newRow("sum") << "SUM ({Zeit.ANZAHL})" << true;
        QTest::newRow("max later") << "1 + max( x )" << true;
        // The name begins like SUM, but without an opening bracket it is no call.
        QTest::newRow("word only") << "Summe" << false;
        // The sum belongs to the inner select and does not group the outer statement.
        QTest::newRow("subquery") << "select sum(x) from y" << false;
        // A second argument marks a function that the report form computes, so it must not switch
        // the statement to grouping.
        QTest::newRow("report function") << "SUM(x, 1)" << false;
        QTest::newRow("empty") << "" << false;
    }
    void aggregateDetection()
    {
        QFETCH(QString, formula);
        TSelectField f;
        f.Formel = formula;
        QTEST(f.isSQLAggregateFuction(), "aggregate");
    }

    void joins()
    {
        TReportSQL r(dialect());
        r.AddTable(QStringLiteral("Teilleistungen"), {}, {}, {});
        // Only KUERZEL and TEILLEIST are given as the link, yet the expected join also compares
        // PROJ_NR. The code A exists in P1.1 only by chance of the data; the project is what makes
        // such a code unique.
        r.AddTable(QStringLiteral("Vorgaenge"), QStringLiteral("Teilleistungen"), QStringLiteral("KUERZEL"), QStringLiteral("TEILLEIST"));
        r.AddTable(QStringLiteral("Zeiten"), QStringLiteral("Teilleistungen"), QStringLiteral("PROJ_NR"), QStringLiteral("PROJ_NR"));
        r.AddSelectField(disp("Vg", "Vorgaenge", "VORG_NR"), {}, gfNone);
        // Ort is a parameter of the hours, so this column brings in ZeitParam. Its join is
        // appended to the line of Zeiten, since it needs that table's ID.
        r.AddSelectField(QStringLiteral("Zeit.Ort"), {}, gfNone);
        // The name is matched regardless of case, and the third table added gives 3. A table that
        // is not part of the report gives -1.
        QCOMPARE(r.RowOf(QStringLiteral("ZEITEN")), 3);
        QCOMPARE(r.RowOf(QStringLiteral("Termine")), -1);
        r.CreateSQL({}, {}, {}, {}, {}, {}, -1, true);
        QCOMPARE(r.FromStr().split(QStringLiteral("\r\n")),
                 engineForm({R"(FROM "Teilleistungen")",
                             R"(LEFT JOIN "Vorgaenge" ON ("Teilleistungen"."KUERZEL" = "Vorgaenge"."TEILLEIST") and ("Teilleistungen"."PROJ_NR" = "Vorgaenge"."PROJ_NR"))",
                             R"(LEFT JOIN "Zeiten" ON "Teilleistungen"."PROJ_NR" = "Zeiten"."PROJ_NR" LEFT JOIN "ZeitParam" ON "Zeiten"."ID" = "ZeitParam"."ID_Zeiten")"}));
        // Each of the two Teilleistungen rows meets the two hour records of its project, which
        // makes four. The join to Zeiten uses the project alone, so ('P2', 'A') also meets the row
        // with code B.
        QCOMPARE(r.Open(db()).rows.size(), 4);
        TReportTable* t = r.GetTable(1);
        // Searches the catalogue for a common column and writes it into both link names of the
        // table, which is why they are read after the call.
        QVERIFY(r.FindMatchingFieldNames(*t));
        QCOMPARE(t->LinkFieldSelfName(), QStringLiteral("PROJ_NR"));  // the first visible common field
        QCOMPARE(t->LinkFieldJoinName(), QStringLiteral("PROJ_NR"));
    }

    // Stored texts that try to change the statement: refused or left out, the rights hold.
    void hostileStoredTexts()
    {
        TReportSQL r(dialect());
        r.AddTable(QStringLiteral("Projekte"), {}, {}, {});
        r.AddTable(QStringLiteral("Zeiten; DROP TABLE x"), QStringLiteral("Projekte"), QStringLiteral("PROJ_NR"), QStringLiteral("PROJ_NR"));
        // Both a made-up table name and a made-up link column are looked up in the catalogue.
        // Since neither is found, both tables stay out of the joins and are only reported in
        // MissingFields.
        r.AddTable(QStringLiteral("Zeiten"), QStringLiteral("Projekte"), QStringLiteral("PROJ_NR) or (1=1"), QStringLiteral("PROJ_NR"));
        r.AddSelectField(disp("Prj", "Projekte", "PROJ_NR"), {}, gfNone);
        r.AddSortField(QStringLiteral("x) --"), false);
        const QString rights = QStringLiteral("PROJ_NR = 'P2'");
        // Wrapped in the builder's brackets, this text would read (1=1) or (1=1) and place an "or"
        // beside the rights condition. Such an unbalanced text raises instead, and no statement
        // remains. The next two calls try a second command and the same brackets behind a setting
        // number.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, r.CreateSQL(QStringLiteral("1=1) or (1=1"), {}, {}, {}, {}, rights, -1, true));
        QVERIFY(r.SQLStr().isEmpty());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, r.CreateSQL({}, {}, QStringLiteral("1=1; DELETE FROM Projekte"), {}, {}, rights, -1, true));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, r.CreateSQL({}, {}, {}, {}, QStringLiteral("5\t1=1) or (1=1"), rights, 5, true));
        // This text is balanced and is accepted. Its "or" stays inside the builder's brackets, and
        // the rights are added with "and", so only P2 is returned.
        r.CreateSQL(QStringLiteral("1=1 or 1=1"), {}, {}, {}, {}, rights, -1, true);
        QCOMPARE(r.MissingFields(), (QStringList{"Zeiten; DROP TABLE x", "Zeiten.PROJ_NR", "x) --"}));
        QCOMPARE(r.SQLStr().split(QStringLiteral("\r\n")),
                 engineForm({R"(SELECT "Projekte"."PROJ_NR")", R"(FROM "Projekte")",
                             "WHERE (1=1 or 1=1) and (Projekte.PROJ_NR = 'P2')"}));
        const ReadOnlyResult result = r.Open(db());
        QCOMPARE(result.rows.size(), 1);  // the rights filter holds
        QVERIFY(TableExists(db(), QStringLiteral("Zeiten")));
    }

    // A calculated catalogue field is selected by its expression and sorted by its name; "#"
    // marks around a plain column in a formula become its braced name, which turns into SQL.
    void calculatedFieldsAndFormulaMarks()
    {
        TReportSQL r(dialect());
        r.AddTable(QStringLiteral("Zeiten"), {}, {}, {});
        const QString anzahl = disp("Zeit", "Zeiten", "ANZAHL");
        const TSelectField* rounded = r.AddSelectField(disp("Zeit", "Zeiten", "Anzahl15"), {}, gfNone);
        QCOMPARE(rounded->DBFunction, QStringLiteral("Round15(Anzahl)"));
        r.AddSelectField(anzahl, {}, gfNone);
        // The marks enclose the braced name of a plain column, so CheckFormeln only has to remove
        // them. The braces stay until CreateSQL turns them into Zeiten.ANZAHL.
        TSelectField* twice = r.AddSelectField(QStringLiteral("Doppelt"), "#{" + anzahl + "}# * 2", gfNone);
        TSelectField* other = r.AddSelectField(QStringLiteral("Vierfach"), QStringLiteral("#Doppelt# * 2"), gfNone);
        r.CheckFormeln();
        QCOMPARE(twice->Formel, "{" + anzahl + "} * 2");
        QCOMPARE(other->Formel, QStringLiteral("#Doppelt# * 2"));  // a calculated column stays marked
        // A formula that still has its marks is no SQL. RECNR is computed by the report form, so
        // with it the column drops out of the select list and the statement can run.
        other->Formel = QStringLiteral("RECNR");
        r.AddSortField(disp("Zeit", "Zeiten", "Anzahl15"), true);
        r.CreateSQL({}, {}, {}, {}, {}, {}, -1, true);
        // the calculated field's name is a column name of the catalogue, quoted as such
        QStringList expected = engineForm({R"(SELECT (Round15(Anzahl)) as "Anzahl15", "Zeiten"."ANZAHL", (Zeiten.ANZAHL * 2) as "Doppelt")",
                                           R"(FROM "Zeiten")", R"(ORDER BY "Anzahl15" DESC)"});
        // engineForm keeps the case of a name after " as ", but this one is a catalogue name that
        // the dialect may fold. The select line is therefore corrected by hand; in the ORDER BY
        // line engineForm already folds it.
        expected[0].replace(QLatin1String("\"Anzahl15\""), dialect().quoteIdentifier(QStringLiteral("Anzahl15")));
        QCOMPARE(r.SQLStr().split(QStringLiteral("\r\n")), expected);
        QCOMPARE(r.Open(db()).rows.size(), 4);
    }

    // Two sources may use the same placeholder name with different values.
    void bindsKeptApart()
    {
        TReportSQL r(dialect());
        r.AddTable(QStringLiteral("Zeiten"), {}, {}, {});
        r.AddSelectField(disp("Zeit", "Zeiten", "ANZAHL"), {}, gfNone);
        // Both filters use :p, once as 1 and once as 4. The builder renames them to :m_p and :i_p;
        // under one shared name, one value would replace the other.
        r.CreateSQL(QStringLiteral("Zeiten.ANZAHL > :p"), {{QStringLiteral(":p"), 1}}, QStringLiteral("Zeiten.ANZAHL < :p"),
                    {{QStringLiteral(":p"), 4}}, {}, {}, -1, true);
        QCOMPARE(r.WhereStr(), QStringLiteral("WHERE (Zeiten.ANZAHL > :m_p) and (Zeiten.ANZAHL < :i_p)"));
        // Of the quantities 2, 3, 5 and 1, only 2 and 3 lie between 1 and 4. Mixed-up values would
        // give no row at all.
        QCOMPARE(r.Open(db()).rows.size(), 2);
    }

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    const SqlDialect& dialect() const { return m_tdb.dialect(); }
    void exec(const char* sql) const { ExecSql(db(), QString::fromUtf8(sql)); }
    // "short name.display name" of a catalogue field
    static QString disp(const char* kuerzel, const char* table, const char* field)
    {
        // Required by the call as an output, but not used here.
        QString paramTable;
        return QLatin1String(kuerzel) + QLatin1Char('.')
            + TTableWork().GetFieldDisplayName(QLatin1String(table), QLatin1String(field), paramTable);
    }
    // The SQLite text as the dialect writes it on this engine: PostgreSQL folds quoted names,
    // aliases keep their case.
    QStringList engineForm(const QStringList& lines) const
    {
        if (m_tdb.engine() == DbEngine::Sqlite)
            return lines;
        QStringList out;
        // Matches quoted names made of letters, digits and underscores, and is compiled once for
        // all calls. A quoted name with a blank does not match as a whole.
        static const QRegularExpression quoted(QStringLiteral("\"([A-Za-z_][A-Za-z0-9_]*)\""));
        for (QString line : lines) {
            QString result;
            qsizetype last = 0;
            for (auto it = quoted.globalMatch(line); it.hasNext();) {
                const auto m = it.next();
                // Aliases are recognised by a preceding " as ". In an ORDER BY that word is
                // missing, so xxMainVorg and Stunden are listed by name; a new alias used for
                // sorting has to be added here.
                const bool alias = line.left(m.capturedStart()).endsWith(QLatin1String(" as "))
                    || m.captured(1) == QLatin1String("xxMainVorg") || m.captured(1) == QLatin1String("Stunden");
                // Copies the text since the last match, then the name. For example,
                // "Projekte"."SortNr" becomes "projekte"."sortnr", while "xxMainVorg" stays as it
                // is.
                result += line.mid(last, m.capturedStart() - last)
                    + (alias ? m.captured(0) : m.captured(0).toLower());
                last = m.capturedEnd();
            }
            // Adds what follows the last match; a line without quoted names passes through
            // unchanged.
            out << result + line.mid(last);
        }
        return out;
    }

    QTemporaryDir m_dir;
    TestDatabase m_tdb;
};

// The class with Q_OBJECT is defined in a .cpp, so the generated .moc must be included after it,
// or its meta-object code would be undefined at link time.
VARODAN_TEST_MAIN(TestReportSQL)
#include "tst_ReportSQL.moc"
