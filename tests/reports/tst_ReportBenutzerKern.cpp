#include "AllParams.h"
#include "DBUtil.h"
#include "DatabaseError.h"
#include "DmTables.h"
#include "FilterDefs.h"
#include "Global.h"
#include "MemTable.h"
#include "ProgramInfo.h"
#include "RepDesignSchema.h"
#include "ReportBenutzerKern.h"
#include "ReportSQLWork.h"
#include "ReportSpalte.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TableWorks.h"
#include "TableList.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

// The report designer's core without widgets on the fixture's engine: the statement of the
// pages and its rows (refusals, preview pages, bound values), the column dialog's cells, the
// levels of columns, the groups over the rows read, the named filter sets and the check
// before OK.
namespace {

using Kind = TReportBenutzerOutcome::Kind;

QStringList column(const QString& field, const QString& formula = {})
{
    QStringList cells(drRowCount);
    cells[drField] = field;
    cells[drTitle] = field.section(QLatin1Char('.'), 1);
    cells[drFormula] = formula;
    cells[drLine] = QStringLiteral("1");
    cells[drWidth] = QStringLiteral("20");
    return cells;
}

QList<QStringList> columnsOf(const QStringList& fields)
{
    QList<QStringList> columns;
    for (const QString& f : fields)
        columns << column(f);
    return columns;
}

const char kHostile[] = "x'); DELETE FROM Zeiten; --";

}  // namespace

class TestReportBenutzerKern final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        InitRepDesignSchema(m_tdb);
        BuildTableList();
        SetGlobal(std::make_unique<TGlobal>());
        ExecQuery(m_tdb.db(),
                  QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, BEZEICH, ANZAHL) VALUES "
                                 "('M1', 'P1', '2024-03-01 00:00:00', 'Planung', 2), "
                                 "('M1', 'P1', '2024-03-02 00:00:00', :hostile, 4), "
                                 "('M2', 'P2', '2024-03-03 00:00:00', 'Bau', 3)"),
                  {{QStringLiteral(":hostile"), QString::fromLatin1(kHostile)}});
    }
    void cleanupTestCase()
    {
        FreeTableList();
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
        SetGlobal(nullptr);
    }

    // The statement of the pages: what refuses it, what reads no rows, how many rows a preview
    // page reads and whether more follow. A filter's value stays a bound value.
    void buildQuery_data()
    {
        QTest::addColumn<bool>("hasTables");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("filterCheck");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("immerRefuses");
        QTest::addColumn<bool>("allRecords");
        QTest::addColumn<int>("previewRows");
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("textNumber");
        QTest::addColumn<bool>("statement");  // a statement was built
        QTest::addColumn<int>("rows");        // -1: none read
        QTest::addColumn<bool>("more");
        QTest::addColumn<bool>("engine");  // the engine refused

        const QStringList anzahl{QStringLiteral("Zeiten.Anzahl")};
        const auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
        row("no table") << false << anzahl << -1 << QString() << false << true << 0 << true << int(Kind::Nothing) << 0
                        << false << -1 << false << false;
        row("one empty column") << true << QStringList{QString()} << -1 << QString() << false << true << 0 << true
                                << int(Kind::Nothing) << 0 << false << -1 << false << false;
        row("parentheses") << true << anzahl << 0 << QString() << false << true << 0 << true << int(Kind::Refused) << 132
                           << false << -1 << false << false;
        row("and/or") << true << anzahl << 1 << QString() << false << true << 0 << true << int(Kind::Refused) << 133
                      << false << -1 << false << false;
        row("fixed condition refuses") << true << anzahl << -1 << QString() << true << true << 0 << true
                                       << int(Kind::Refused) << 0 << false << -1 << false << false;
        row("field unknown") << true << QStringList{QStringLiteral("Zeiten.Gibtsnicht")} << -1 << QString() << false
                             << true << 0 << true << int(Kind::Refused) << 3025 << true << -1 << false << false;
        // the statement names a table the report lacks: the engine's refusal is passed on
        row("field of a table not in the report") << true << QStringList{QStringLiteral("Projekte.Proj.-Nr.")} << -1
                                                  << QString() << false << true << 0 << true << int(Kind::Refused)
                                                  << 0 << true << -1 << false << true;
        row("all rows") << true << anzahl << -1 << QString() << false << true << 0 << true << int(Kind::Done) << 0 << true
                        << 3 << false << false;
        row("preview page of two") << true << anzahl << -1 << QString() << false << true << 2 << true << int(Kind::Done)
                                   << 0 << true << 2 << true << false;
        row("preview page holds all") << true << anzahl << -1 << QString() << false << true << 3 << true
                                      << int(Kind::Done) << 0 << true << 3 << false << false;
        row("hostile value bound") << true << anzahl << -1 << QStringLiteral("Zeiten.BEZEICH = :f") << false << true << 0
                                   << true << int(Kind::Done) << 0 << true << 1 << false << false;
        row("while a design is read") << true << anzahl << -1 << QString() << false << true << 0 << false
                                      << int(Kind::Nothing) << 0 << true << -1 << false << false;
    }
    void buildQuery()
    {
        QFETCH(bool, hasTables);
        QFETCH(QStringList, fields);
        QFETCH(int, filterCheck);
        QFETCH(QString, filter);
        QFETCH(bool, immerRefuses);
        QFETCH(bool, allRecords);
        QFETCH(int, previewRows);
        QFETCH(bool, active);
        TReportBenutzerKern kern;
        TReportSQL& sql = kern.ReportSQL();
        sql.SetTableByName(*sql.AddEmptyTable(), QStringLiteral("Zeiten"));
        kern.SqlQueryActivate = active;
        TDesignQueryInput in;
        in.hasTables = hasTables;
        in.columns = columnsOf(fields);
        in.filterCheck = filterCheck;
        in.filterText = filter;
        if (!filter.isEmpty())
            in.filterBinds = {{QStringLiteral(":f"), QString::fromLatin1(kHostile)}};
        if (immerRefuses)
            in.immer = [] () -> TReportCondition { throw VarodanError(QStringLiteral("Das Datum fehlt.")); };
        in.allRecords = allRecords;
        in.previewRows = previewRows;

        const TReportBenutzerOutcome o = kern.BuildQuery(in);
        QTEST(int(o.kind), "kind");
        QTEST(o.textNumber, "textNumber");
        QFETCH(bool, engine);
        QCOMPARE(bool(o.engine), engine);
        if (engine)
            QVERIFY_THROWS_EXCEPTION(DatabaseError, std::rethrow_exception(o.engine));
        if (o.refused())
            QVERIFY(!o.message.isEmpty());
        if (immerRefuses)
            QVERIFY2(o.error && o.message == QStringLiteral("Das Datum fehlt."), qPrintable(o.message));
        QTEST(!kern.Statement().isEmpty(), "statement");
        QFETCH(int, rows);
        QCOMPARE(kern.Rows() ? kern.Rows()->RecordCount() : -1, rows);
        QTEST(kern.PreviewMore(), "more");
        QCOMPARE(kern.RowCountText().isEmpty(), rows < 0);
        // the value never became statement text
        QVERIFY(!kern.Statement().contains(QLatin1String("DELETE")));
        QSqlQuery count = ExecQuery(m_tdb.db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten"));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 3);
    }

    // The filter fields of the columns: a table field filters by its table, a calculated one by
    // its expression; a formula the catalogue refuses, one over other report values ("[...]")
    // and an empty column offer none; a project's special flag translates its values.
    void filterFields()
    {
        TReportBenutzerKern kern;
        const TdmTable* projekte = kern.TableWork().GetTableByName(QStringLiteral("Projekte"));
        QVERIFY(projekte);
        QString sonder;
        for (const TdmField& f : projekte->Fields())
            if (f.FieldName.compare(QLatin1String("SONDER"), Qt::CaseInsensitive) == 0)
                sonder = QStringLiteral("Projekte.") + f.DisplayName();
        QVERIFY(!sonder.isEmpty());
        QList<QStringList> columns{column(QStringLiteral("Zeiten.Anzahl")),
                                   column(QStringLiteral("Kaputt"), QStringLiteral("{Geheim.X}; DELETE")),
                                   column(QStringLiteral("Doppelt"), QStringLiteral("[Zeiten.Anzahl] * 2")), column(QStringLiteral("Dreifach"), QStringLiteral("Zeiten.Anzahl * 3")),
                                   column(QString()), column(sonder)};
        kern.RefreshFilterFields(columns);
        const auto& fields = kern.FilterFields();
        QCOMPARE(int(fields.size()), 3);
        QCOMPARE(fields[0]->DisplayName, QStringLiteral("Zeiten.Anzahl"));
        QCOMPARE(fields[0]->TableName.toUpper(), QStringLiteral("ZEITEN"));
        QVERIFY(fields[0]->func.isEmpty());
        QCOMPARE(fields[0]->FieldTyp, QLatin1Char('F'));
        QCOMPARE(fields[1]->DisplayName, QStringLiteral("Dreifach"));
        QVERIFY(fields[1]->TableName.isEmpty());
        QVERIFY2(fields[1]->func.contains(QLatin1String("ANZAHL"), Qt::CaseInsensitive), qPrintable(fields[1]->func));
        QCOMPARE(fields[2]->ValueLookUpList, QStringLiteral("Sonder"));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(fields[size_t(i)]->Index, i);
        // refreshed, not added to
        kern.RefreshFilterFields(columns.mid(0, 1));
        QCOMPARE(int(kern.FilterFields().size()), 1);
    }

    // The cells the column dialog leaves in a column: the title's place, the position, the
    // line, the width and the details of a group function.
    void columnCells_data()
    {
        QTest::addColumn<bool>("append");
        QTest::addColumn<QString>("oldTitlePos");
        QTest::addColumn<bool>("posTitelZeile");
        QTest::addColumn<bool>("abstStandard");
        QTest::addColumn<QString>("yPos");
        QTest::addColumn<double>("breite");
        QTest::addColumn<int>("grpFunc");
        QTest::addColumn<bool>("calc");
        QTest::addColumn<int>("titlePos");  // index in the title positions
        QTest::addColumn<QString>("xPos");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("width");
        QTest::addColumn<bool>("details");  // the details cell kept
        QTest::addColumn<bool>("formula");

        const TDesignGridTexts t = TReportBenutzerKern::GridTexts();
        QTest::newRow("new column: title over it") << true << QString() << false << true << QString() << 24.6 << 0
                                                   << false << 1 << QString() << "1" << "25" << false << false;
        QTest::newRow("edited: no title stays") << false << t.titlePositions[0] << false << false << "2" << 10.0 << 0
                                                << false << 0 << "7" << "2" << "10" << false << false;
        QTest::newRow("edited: title out of the line") << false << t.titlePositions[2] << false << false << "1" << 10.0
                                                       << 0 << false << 1 << "7" << "1" << "10" << false << false;
        QTest::newRow("title into the line") << false << t.titlePositions[1] << true << false << "1" << 10.0 << 0
                                             << false << 2 << "7" << "1" << "10" << false << false;
        QTest::newRow("first value of a group keeps details") << false << t.titlePositions[1] << false << false << "1"
                                                              << 10.0 << int(gfWert1Grp) << false << 1 << "7" << "1"
                                                              << "10" << true << false;
        QTest::newRow("sum drops details") << false << t.titlePositions[1] << false << false << "1" << 10.0 << int(gfSumme)
                                           << false << 1 << "7" << "1" << "10" << false << false;
        QTest::newRow("calculated keeps its formula") << true << QString() << false << true << "1" << 10.0 << 0 << true
                                                      << 1 << QString() << "1" << "10" << false << true;
    }
    void columnCells()
    {
        QFETCH(bool, append);
        QFETCH(QString, oldTitlePos);
        QFETCH(int, grpFunc);
        const TDesignGridTexts t = TReportBenutzerKern::GridTexts();
        QStringList old = column(QStringLiteral("Zeiten.Anzahl"), QStringLiteral("[Zeiten.Anzahl] * 2"));
        old[drTitlePos] = oldTitlePos;
        old[drDetails] = t.details[2];
        TDesignColumnValues v;
        v.FieldName = QStringLiteral("Zeiten.Anzahl");
        v.Titel = QStringLiteral("Menge");
        QFETCH(bool, calc);
        v.CalcField = calc;
        v.Formel = QStringLiteral("[Zeiten.Anzahl] * 3");
        v.Xpos = QStringLiteral("7");
        QFETCH(bool, posTitelZeile);
        QFETCH(bool, abstStandard);
        QFETCH(QString, yPos);
        QFETCH(double, breite);
        v.PosTitelZeile = posTitelZeile;
        v.AbstStandard = abstStandard;
        v.YPos = yPos;
        v.Breite = breite;
        v.AusrFeld = 1;
        v.GrpFunc = grpFunc;
        const QStringList cells = TReportBenutzerKern::ColumnCellsOf(old, v, append);
        QCOMPARE(cells.size(), int(drRowCount));
        QCOMPARE(cells[drTitle], QStringLiteral("Menge"));
        QCOMPARE(cells[drAlignF], t.alignments[1]);
        QFETCH(int, titlePos);
        QCOMPARE(cells[drTitlePos], t.titlePositions[titlePos]);
        QTEST(cells[drXPos], "xPos");
        QTEST(cells[drLine], "line");
        QTEST(cells[drWidth], "width");
        QFETCH(bool, details);
        QCOMPARE(cells[drDetails], details ? t.details[2] : QString());
        QCOMPARE(cells[drGrpFunc], grpFunc > 0 ? GrpFuncToStr(TGrpFunc(grpFunc)) : QString());
        QFETCH(bool, formula);
        QCOMPARE(cells[drFormula], formula ? v.Formel : QString());
    }

    // The column dialog opened on a column and confirmed unchanged leaves its cells as they were.
    void columnValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("calc");
        QTest::newRow("table field") << "Zeiten.Anzahl" << QString() << false;
        QTest::newRow("calculated") << "Doppelt" << "[Zeiten.Anzahl] * 2" << true;
    }
    void columnValuesRoundTrip()
    {
        QFETCH(QString, field);
        QFETCH(QString, formula);
        const TDesignGridTexts t = TReportBenutzerKern::GridTexts();
        QStringList cells = column(field, formula);
        cells[drXPos] = QStringLiteral("5;30");
        cells[drLine] = QStringLiteral("2");
        cells[drAlignF] = t.alignments[1];
        cells[drAlignT] = t.alignments[2];
        cells[drTitlePos] = t.titlePositions[2];
        cells[drFormat] = QStringLiteral("#,##0.00");
        cells[drGrpFunc] = GrpFuncToStr(gfSumme);
        if (!formula.isEmpty())
            cells[drTitle] = field;  // a calculated column's title is its name
        TReportBenutzerKern kern;
        const TDesignColumnValues v = kern.ColumnValuesOf(cells);
        QTEST(v.CalcField, "calc");
        QVERIFY(v.PosTitelZeile);
        QVERIFY(!v.AbstStandard);
        QCOMPARE(TReportBenutzerKern::ColumnCellsOf(cells, v, false), cells);
    }

    // A column's tree level follows it when columns before it are removed.
    void levels()
    {
        TReportBenutzerKern kern;
        kern.SetLevel(3, 2);
        QCOMPARE(kern.Level(1), 1);
        QCOMPARE(kern.Level(3), 2);
        kern.ColumnRemoved(1, false);
        QCOMPARE(kern.Level(2), 2);
        QCOMPARE(kern.Level(3), 1);
        const QList<TSortColumn> sort = kern.SortColumns(columnsOf({"Zeiten.A", "Zeiten.B"}));
        QCOMPARE(sort.size(), 2);
        QCOMPARE(sort[1].level, 2);
        QCOMPARE(sort[1].title, QStringLiteral("B"));
        kern.ColumnRemoved(1, true);
        QCOMPARE(kern.Level(2), 1);
    }

    // The groups break on the rows read, by the column the level sorts by; a level not grouped,
    // without a sort field or sorting by no column breaks on nothing. Positions take a comma.
    void groups_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("sortField");
        QTest::addColumn<bool>("breaks");
        QTest::newRow("grouped by a column") << true << "Zeiten.Anzahl" << true;
        QTest::newRow("not grouped") << false << "Zeiten.Anzahl" << false;
        QTest::newRow("no sort field") << true << QString() << false;
        QTest::newRow("sort field of no column") << true << "Zeiten.Mitarbeiter" << false;
    }
    void groups()
    {
        QFETCH(bool, grouped);
        QFETCH(QString, sortField);
        TReportBenutzerKern kern;
        TReportSQL& sql = kern.ReportSQL();
        sql.SetTableByName(*sql.AddEmptyTable(), QStringLiteral("Zeiten"));
        TDesignQueryInput in;
        in.columns = columnsOf({QStringLiteral("Zeiten.Proj.-Nr."), QStringLiteral("Zeiten.Anzahl")});
        in.allRecords = true;
        QVERIFY(kern.BuildQuery(in).done());
        std::array<TDesignGroupInput, 4> levels;
        levels[0] = {grouped, sortField, QStringLiteral("Anzahl {Anzahl}"), QStringLiteral("Summe"), QStringLiteral("12,5")};
        kern.BuildGroups(in.columns, levels, true, QStringLiteral("Gesamt"), QStringLiteral("3,5"));
        const TReportBenutzerGruppe& g = kern.Groups()[1];
        QFETCH(bool, breaks);
        QCOMPARE(!g.Expression.isEmpty(), breaks);
        if (breaks) {
            QCOMPARE(kern.Rows()->FieldIndex(g.Expression) >= 0, true);
            QCOMPARE(g.TitelStr, QStringLiteral("Anzahl {Anzahl}"));
            QCOMPARE(g.PosText, 12.5);
        }
        QVERIFY(kern.Groups()[2].Expression.isEmpty());
        QVERIFY(kern.Groups()[0].Summierung);
        QCOMPARE(kern.Groups()[0].SummStr, QStringLiteral("Gesamt"));
        QCOMPARE(kern.Groups()[0].PosText, 3.5);
    }

    // Several columns of the sort field: the level takes the last of them (its formula with it).
    void groupTakesLastColumnOfItsField()
    {
        TReportBenutzerKern kern;
        TReportSQL& sql = kern.ReportSQL();
        sql.SetTableByName(*sql.AddEmptyTable(), QStringLiteral("Zeiten"));
        TDesignQueryInput in;
        in.columns = {column(QStringLiteral("Zeiten.Proj.-Nr.")), column(QStringLiteral("Zeiten.Anzahl")),
                      column(QStringLiteral("Zeiten.Anzahl"), QStringLiteral("Zeiten.Anzahl * 3"))};
        in.allRecords = true;
        QVERIFY(kern.BuildQuery(in).done());
        std::array<TDesignGroupInput, 4> levels;
        levels[0] = {true, QStringLiteral("Zeiten.Anzahl"), QStringLiteral("Anzahl"), QStringLiteral("Summe"), QStringLiteral("1")};
        kern.BuildGroups(in.columns, levels, true, QStringLiteral("Gesamt"), QStringLiteral("0"));
        QVERIFY(!kern.Groups()[1].Expression.isEmpty());
        QVERIFY2(!kern.Groups()[1].SqlFunc.isEmpty(), "the first column of the field was taken");
        std::swap(in.columns[1], in.columns[2]);
        kern.BuildGroups(in.columns, levels, true, QStringLiteral("Gesamt"), QStringLiteral("0"));
        QVERIFY(kern.Groups()[1].SqlFunc.isEmpty());
    }

    // Named filter sets: no name is refused, a name is replaced, deleting asks first, cells a
    // set cannot have are dropped, and the sets survive the design's lines.
    void filterSets()
    {
        TReportBenutzerKern kern;
        TReportBenutzerOutcome o = kern.SaveFilterEinst(QStringLiteral("  "), {{QStringLiteral("x")}});
        QVERIFY(o.refused());
        QCOMPARE(o.textNumber, 3012);
        QVERIFY(kern.FilterEinstList().Items().isEmpty());
        const QList<QStringList> rows{{"(", "Zeiten.ANZAHL", "=", "2", ")", "und"}, {"", "Zeiten.NR", "=", "M1", "", ""}};
        QVERIFY(kern.SaveFilterEinst(QStringLiteral(" Zwei "), rows).done());
        QVERIFY(kern.SaveFilterEinst(QStringLiteral("Eins"), {rows[1]}).done());
        QVERIFY(kern.SaveFilterEinst(QStringLiteral("Eins"), rows).done());
        QCOMPARE(kern.FilterEinstList().Items().size(), 2);

        QList<TReportBenutzerKern::TFilterCell> cells;
        int rowCount = 0;
        QVERIFY(!kern.FilterEinstCells(QStringLiteral("Keins"), 1, 7, cells, rowCount));
        QVERIFY(kern.FilterEinstCells(QStringLiteral("Eins"), 1, 7, cells, rowCount));
        QCOMPARE(rowCount, FilterGridRowCount(2));
        QCOMPARE(cells.size(), 12);
        const auto cell = [&cells](int col, int row) {
            for (const TReportBenutzerKern::TFilterCell& c : cells)
                if (c.col == col && c.row == row)
                    return c.value;
            return QStringLiteral("(none)");
        };
        QCOMPARE(cell(2, 1), QStringLiteral("Zeiten.ANZAHL"));
        QCOMPARE(cell(4, 2), QStringLiteral("M1"));
        // a grid narrower than the set takes only its own columns
        QVERIFY(kern.FilterEinstCells(QStringLiteral("Eins"), 2, 4, cells, rowCount));
        QCOMPARE(cells.size(), 4);

        QCOMPARE(kern.AskDeleteFilterEinst(QStringLiteral("Keins")).kind, Kind::Nothing);
        o = kern.AskDeleteFilterEinst(QStringLiteral("Eins"));
        QCOMPARE(o.kind, Kind::Question);
        QCOMPARE(o.textNumber, 3011);
        QVERIFY2(o.message.contains(QLatin1String("\"Eins\"")), qPrintable(o.message));

        // a hand-edited line naming a cell outside the grid is dropped when read back
        QStringList lines = kern.CustomDataLines();
        QCOMPARE(lines.first(), QStringLiteral("[CustomData]"));
        lines << QStringLiteral("cells[2,40]=Zeiten.NR");
        TReportBenutzerKern back;
        back.ReadCustomData(QStringList{QStringLiteral("vorher")} + lines, 2);
        QCOMPARE(back.FilterEinstList().Items().size(), 2);
        QVERIFY(back.FilterEinstCells(QStringLiteral("Eins"), 1, 7, cells, rowCount));
        QCOMPARE(cells.size(), 12);
        QVERIFY(back.DeleteFilterEinst(QStringLiteral("Zwei")));
        QVERIFY(!back.FilterEinstList().FindFilterEinst(QStringLiteral("Zwei")));
    }

    // OK with a global header in use needs its setting; the header lines come from it then.
    void globalHeader_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("not used") << false << QString() << false;
        QTest::newRow("used without a setting") << true << QString() << true;
        QTest::newRow("used with a setting") << true << "Firma" << false;
    }
    void globalHeader()
    {
        QFETCH(bool, used);
        QFETCH(QString, name);
        const TReportBenutzerOutcome o = TReportBenutzerKern::CheckAccept(used, name);
        QTEST(o.refused(), "refused");
        QCOMPARE(o.textNumber, o.refused() ? 3029 : 0);

        TReportBenutzerKern kern;
        const std::array<QString, 6> pages{"a", "b", "c", "d", "e", "f"};
        kern.Glob.used = used;
        kern.Glob.texts[3] = QStringLiteral("global");
        kern.Glob.headerPage1 = false;
        QCOMPARE(kern.KopfZeilenText(4, pages), used ? QStringLiteral("global") : QStringLiteral("d"));
        QCOMPARE(kern.KopfZeilenText(7, pages), QString());
        QCOMPARE(kern.KopfZeilenText(0, pages), QString());
        QCOMPARE(kern.HeaderPage1(true), !used);
    }

private:
    TestDatabase m_tdb;
};

VARODAN_TEST_GUILESS_MAIN(TestReportBenutzerKern)
#include "tst_ReportBenutzerKern.moc"
