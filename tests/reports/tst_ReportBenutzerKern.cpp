#include "AllParams.h"
#include "CellRahmenWork.h"
#include "DBUtil.h"
#include "DatabaseError.h"
#include "DmTables.h"
#include "FilterDefs.h"
#include "Global.h"
#include "MemTable.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "RepDesignSchema.h"
#include "ReportBenutzerKern.h"
#include "ReportDesignStates.h"
#include "ReportInterfaces.h"
#include "ReportLayout.h"
#include "ReportSQLWork.h"
#include "ReportSpalte.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TableWorks.h"
#include "TableList.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"
#include "VroTypes.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QRect>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

// The report designer's core without widgets on the fixture's engine: the statement of the
// pages and its rows (refusals, preview pages, bound values), the column dialog's cells, the
// levels of columns, the groups over the rows read, the named filter sets and the check
// before OK.
namespace {

using Kind = TOutcome::Kind;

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


// Column col's cells written into the core as the grid hands them over.
void write(TReportBenutzerKern& kern, int col, const QStringList& cells)
{
    for (int r = 0; r < drRowCount; ++r)
        kern.CellEdited(col, r, cells.value(r));
}

// The columns written into the core as the grid hands them over: columns added, then each cell.
// With levels, each column comes from the tree at its level (the first one names a field).
void hold(TReportBenutzerKern& kern, const QList<QStringList>& columns, const QList<int>& levels = {})
{
    if (levels.isEmpty()) {
        const int count = int(std::max<qsizetype>(1, columns.size()));
        kern.GridColumnsChanged(count + 1, 1, count, true);
    }
    for (int c = 0; c < columns.size(); ++c) {
        if (!levels.isEmpty()) {
            TDesignColumnValues v;
            v.FieldName = columns[c].value(drField);
            kern.AddColumn(v, levels.value(c, 1), false, 0);
        }
        write(kern, c + 1, columns[c]);
    }
}

// The cells the grid shows of column col.
QStringList cellsOf(const TReportBenutzerKern& kern, int col)
{
    QStringList cells;
    for (int r = 0; r < drRowCount; ++r)
        cells << kern.CellText(col, r);
    return cells;
}

TDesignColumnValues valuesFor(const QString& field, bool abstStandard)
{
    TDesignColumnValues v;
    v.FieldName = field;
    v.Titel = field.section(QLatin1Char('.'), 1);
    v.Breite = 20;
    v.AusrFeld = 1;
    v.AbstStandard = abstStandard;
    return v;
}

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
        hold(kern, columnsOf(fields));
        TDesignQueryInput in;
        in.hasTables = hasTables;
        in.filterCheck = filterCheck;
        in.filterText = filter;
        if (!filter.isEmpty())
            in.filterBinds = {{QStringLiteral(":f"), QString::fromLatin1(kHostile)}};
        if (immerRefuses)
            in.immerRefusal = QStringLiteral("Das Datum fehlt.");
        in.allRecords = allRecords;
        in.previewRows = previewRows;

        const TOutcome o = kern.BuildQuery(in);
        QTEST(int(o.kind), "kind");
        QTEST(o.textNumber, "textNumber");
        QFETCH(bool, engine);
        QCOMPARE(bool(o.error), engine);
        if (engine)
            QVERIFY_THROWS_EXCEPTION(DatabaseError, std::rethrow_exception(o.error));
        if (o.refused())
            QVERIFY(!o.message.isEmpty());
        if (immerRefuses)
            QVERIFY2(o.severity == TOutcome::Severity::Error && o.message == QStringLiteral("Das Datum fehlt."), qPrintable(o.message));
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
        // the same build while a design is read makes the statement and reads nothing
        in.readRows = false;
        if (o.done()) {
            QCOMPARE(int(kern.BuildQuery(in).kind), int(Kind::Nothing));
            QVERIFY(!kern.Rows() && !kern.Statement().isEmpty());
        }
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
        hold(kern, columns);
        kern.RefreshFilterFields();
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
        // refreshed, not added to: the grid keeps its first column only
        kern.GridColumnsChanged(2, 2, int(columns.size()) - 1, false);
        kern.RefreshFilterFields();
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
        // a new column from the tree, or the column edited
        TReportBenutzerKern kern;
        if (append) {
            kern.AddColumn(v, 1, false, 0);
        } else {
            hold(kern, {old});
            kern.EditColumn(1, v, false, 0);
        }
        const QStringList cells = cellsOf(kern, 1);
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
        hold(kern, {cells});
        const TDesignColumnDialog d = kern.EditColumnDialog(1);
        const TDesignColumnValues& v = d.values;
        QTEST(v.CalcField, "calc");
        QVERIFY(v.PosTitelZeile);
        QVERIFY(!v.AbstStandard);
        kern.ConfirmColumn(d, v, false, 0);
        QCOMPARE(cellsOf(kern, 1), cells);
    }

    // The grid's texts read into typed columns: a list cell by the language's texts (a text it
    // lacks is none), a number cell by its number; shown again, the cell reads the same.
    void cellsTyped_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");  // the typed value, as a whole number
        QTest::addColumn<QString>("shown");

        const TDesignGridTexts t = TReportBenutzerKern::GridTexts();
        QTest::newRow("value aligned right") << int(drAlignF) << t.alignments[1] << 1 << t.alignments[1];
        QTest::newRow("title centred") << int(drAlignT) << t.alignments[2] << 2 << t.alignments[2];
        QTest::newRow("alignment the language lacks") << int(drAlignF) << "rechtsbündig" << -1 << QString();
        QTest::newRow("title in the line") << int(drTitlePos) << t.titlePositions[2] << 2 << t.titlePositions[2];
        QTest::newRow("all details") << int(drDetails) << t.details[3] << 3 << t.details[3];
        QTest::newRow("sum") << int(drGrpFunc) << GrpFuncToStr(gfSumme) << int(gfSumme) << GrpFuncToStr(gfSumme);
        QTest::newRow("no group function") << int(drGrpFunc) << GrpFuncToStr(gfNone) << int(gfNone) << QString();
        QTest::newRow("line") << int(drLine) << "3" << 3 << "3";
        QTest::newRow("width") << int(drWidth) << "33" << 33 << "33";
    }
    void cellsTyped()
    {
        QFETCH(int, row);
        QFETCH(QString, text);
        TReportBenutzerKern kern;
        hold(kern, {column(QStringLiteral("Zeiten.Anzahl"))}, {2});
        kern.CellEdited(1, row, text);
        const TDesignColumn& c = kern.Columns().at(0);
        const QHash<int, int> typedOf{{drAlignF, c.alignF}, {drAlignT, c.alignT}, {drTitlePos, c.titlePos},
                                      {drDetails, c.details}, {drGrpFunc, c.grpFunc}, {drLine, c.line},
                                      {drWidth, int(c.width)}};
        QTEST(typedOf.value(row), "value");
        QTEST(kern.CellText(1, row), "shown");
        QCOMPARE(c.field, QStringLiteral("Zeiten.Anzahl"));
        QCOMPARE(kern.Level(1), 2);  // a written cell keeps the column's tree level
    }

    // The report column follows the typed alignment, not the cell's text.
    void spalteOfTypedColumn()
    {
        TReportBenutzerKern kern;
        const TDesignGridTexts t = TReportBenutzerKern::GridTexts();
        QStringList cells = column(QStringLiteral("Zeiten.Anzahl"));
        cells[drAlignF] = t.alignments[1];
        cells[drAlignT] = t.alignments[0];
        hold(kern, {cells});
        const std::unique_ptr<TReportSpalte> sp = kern.Spalte(1);
        QVERIFY(sp);
        QCOMPARE(sp->AlignmentF, raRight);
        QCOMPARE(sp->AlignmentT, raLeft);
        QVERIFY(!kern.Spalte(2));
        QCOMPARE(int(kern.Spalten().size()), 1);
    }

    // The grid's columns added and taken away anywhere reach the core; its own changes are not
    // made twice.
    void gridMirror()
    {
        TReportBenutzerKern kern;
        hold(kern, columnsOf({"Zeiten.A", "Zeiten.B", "Zeiten.C"}), {1, 1, 2});
        kern.GridColumnsChanged(5, 2, 1, true);  // a column before B
        QCOMPARE(kern.Columns().size(), 4);
        QVERIFY(kern.Columns()[1].field.isEmpty());
        QCOMPARE(kern.Columns()[2].field, QStringLiteral("Zeiten.B"));
        kern.GridColumnsChanged(3, 1, 2, false);  // A and the new one
        QCOMPARE(kern.Columns().size(), 2);
        QCOMPARE(kern.Columns()[0].field, QStringLiteral("Zeiten.B"));
        QCOMPARE(kern.Level(2), 2);
        // the core removed the column itself: the grid's removal after it changes nothing
        QVERIFY(kern.RemoveColumn(1, false, 0).removeColumn == 1);
        kern.GridColumnsChanged(2, 1, 1, false);
        QCOMPARE(kern.Columns().size(), 1);
        QCOMPARE(kern.Columns()[0].field, QStringLiteral("Zeiten.C"));
    }

    // The column commands: where a new column goes, what an edit and "Feld löschen" change, and
    // which cells the grid shows anew; the last column is only emptied.
    void columnCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("fields");  // columns with a field before (0: the grid's one empty column)
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("gridColumns");
        QTest::addColumn<int>("removeColumn");
        QTest::addColumn<int>("count");      // columns afterwards
        QTest::addColumn<int>("shownCol");   // the column whose cells are all shown anew (0: none)
        QTest::addColumn<bool>("buildQuery");
        QTest::addColumn<QStringList>("after");  // the fields afterwards

        QTest::newRow("first field fills the empty column") << "add" << 0 << -1 << 2 << 0 << 1 << 1 << true
                                                            << QStringList{"Zeiten.Neu"};
        QTest::newRow("field appended") << "add" << 2 << -1 << 4 << 0 << 3 << 3 << true
                                        << QStringList{"Zeiten.F1", "Zeiten.F2", "Zeiten.Neu"};
        QTest::newRow("edited in place") << "edit" << 2 << 2 << 0 << 0 << 2 << 2 << false
                                         << QStringList{"Zeiten.F1", "Zeiten.Neu"};
        QTest::newRow("edit of no column") << "edit" << 2 << 5 << 0 << 0 << 2 << 0 << false
                                           << QStringList{"Zeiten.F1", "Zeiten.F2"};
        QTest::newRow("middle removed") << "remove" << 3 << 2 << 0 << 2 << 2 << 0 << true
                                        << QStringList{"Zeiten.F1", "Zeiten.F3"};
        QTest::newRow("no current column: the first removed") << "remove" << 2 << -1 << 0 << 1 << 1 << 0 << true
                                                               << QStringList{"Zeiten.F2"};
        QTest::newRow("last column emptied") << "remove" << 1 << 1 << 0 << 0 << 1 << 1 << true << QStringList{QString()};
    }
    void columnCommands()
    {
        QFETCH(QString, command);
        QFETCH(int, fields);
        QFETCH(int, col);
        TReportBenutzerKern kern;
        QStringList names;
        for (int i = 1; i <= fields; ++i)
            names << QStringLiteral("Zeiten.F%1").arg(i);
        hold(kern, columnsOf(names), QList<int>(fields, 2));
        const TDesignColumnValues v = valuesFor(QStringLiteral("Zeiten.Neu"), false);
        const TDesignColumnsOutcome o = command == QLatin1String("add")    ? kern.AddColumn(v, 1, false, 0)
                                        : command == QLatin1String("edit") ? kern.EditColumn(col, v, false, 0)
                                                                           : kern.RemoveColumn(col, false, 0);
        QTEST(o.gridColumns, "gridColumns");
        QTEST(o.removeColumn, "removeColumn");
        QTEST(int(kern.Columns().size()), "count");
        QFETCH(int, shownCol);
        QList<QPair<int, int>> shown;
        for (int r = 0; shownCol > 0 && r < drRowCount; ++r)
            shown << qMakePair(shownCol, r);
        QCOMPARE(o.cells, shown);
        QTEST(o.buildQuery, "buildQuery");
        QVERIFY(!o.positions);
        QStringList after;
        for (const TDesignColumn& c : kern.Columns())
            after << c.field;
        QTEST(after, "after");
        // the columns left keep their levels; a new column has its own, an emptied one none
        for (int c = 1; c <= int(kern.Columns().size()); ++c)
            if (kern.Columns()[c - 1].field.startsWith(QLatin1String("Zeiten.F")))
                QCOMPARE(kern.Level(c), 2);
            else if (command != QLatin1String("edit"))
                QCOMPARE(kern.Level(c), 1);
    }

    // With the positions following, a column whose position is computed moves the columns that
    // have a field, and the detail row's height comes back; a position of its own moves nothing.
    void columnPositions_data()
    {
        QTest::addColumn<bool>("autoPositions");
        QTest::addColumn<bool>("abstStandard");
        QTest::addColumn<bool>("positions");
        QTest::newRow("computed") << true << true << true;
        QTest::newRow("own position") << true << false << false;
        QTest::newRow("positions by hand") << false << true << false;
    }
    void columnPositions()
    {
        QFETCH(bool, autoPositions);
        QFETCH(bool, abstStandard);
        TReportBenutzerKern kern;
        hold(kern, {column(QStringLiteral("Zeiten.A")), column(QString())});
        const TDesignColumnsOutcome o =
            kern.EditColumn(2, valuesFor(QStringLiteral("Zeiten.B"), abstStandard), autoPositions, 4.5);
        QTEST(o.positions, "positions");
        if (!o.positions) {
            QVERIFY(!o.cells.contains(qMakePair(1, int(drXPos))));
            return;
        }
        QVERIFY(o.cells.contains(qMakePair(1, int(drXPos))));
        QCOMPARE(o.cells.count(qMakePair(2, int(drXPos))), 1);  // the edited column's cells once each
        QCOMPARE(kern.CellText(1, drXPos), QStringLiteral("0"));
        QCOMPARE(kern.CellText(2, drXPos), QStringLiteral("20"));  // after the first column's 20 mm
        QVERIFY(o.detailHeightMm >= 4.5);
    }

    // A value chosen in a cell: a group function other than "first value of a group" drops the
    // details; an alignment or the title's place moves the positions when they follow.
    void cellChosen_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("grpFunc");
        QTest::addColumn<bool>("autoPositions");
        QTest::addColumn<bool>("detailsDropped");
        QTest::addColumn<bool>("positions");
        QTest::newRow("sum drops details") << int(drGrpFunc) << int(gfSumme) << true << true << false;
        QTest::newRow("first value keeps details") << int(drGrpFunc) << int(gfWert1Grp) << true << false << false;
        QTest::newRow("alignment moves positions") << int(drAlignF) << int(gfWert1Grp) << true << false << true;
        QTest::newRow("alignment, positions by hand") << int(drAlignF) << int(gfWert1Grp) << false << false << false;
        QTest::newRow("title place moves positions") << int(drTitlePos) << int(gfWert1Grp) << true << false << true;
        QTest::newRow("title alignment moves nothing") << int(drAlignT) << int(gfWert1Grp) << true << false << false;
    }
    void cellChosen()
    {
        QFETCH(int, row);
        QFETCH(int, grpFunc);
        QFETCH(bool, autoPositions);
        const TDesignGridTexts t = TReportBenutzerKern::GridTexts();
        QStringList cells = column(QStringLiteral("Zeiten.Anzahl"));
        cells[drGrpFunc] = GrpFuncToStr(TGrpFunc(grpFunc));
        cells[drDetails] = t.details[2];
        TReportBenutzerKern kern;
        hold(kern, {cells});
        const TDesignColumnsOutcome o = kern.CellChosen(1, row, autoPositions, 0);
        QFETCH(bool, detailsDropped);
        QCOMPARE(kern.CellText(1, drDetails), detailsDropped ? QString() : t.details[2]);
        QCOMPARE(o.cells.contains(qMakePair(1, int(drDetails))), detailsDropped);
        QTEST(o.positions, "positions");
        QCOMPARE(o.cells.contains(qMakePair(1, int(drXPos))), o.positions);
    }

    // The editor over a cell, with the item a list starts on taken from the typed column.
    void cellEditors_data()
    {
        using K = TDesignCellEditor::Kind;
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("grpFunc");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("choices");
        QTest::addColumn<int>("current");
        QTest::newRow("value alignment") << 1 << int(drAlignF) << 0 << int(K::List) << 3 << 1;
        QTest::newRow("title alignment") << 1 << int(drAlignT) << 0 << int(K::List) << 3 << 2;
        QTest::newRow("title place") << 1 << int(drTitlePos) << 0 << int(K::List) << 3 << 2;
        QTest::newRow("details of a first value") << 1 << int(drDetails) << int(gfWert1Grp) << int(K::List) << 4 << 3;
        QTest::newRow("details of a sum") << 1 << int(drDetails) << int(gfSumme) << int(K::None) << 0 << -1;
        QTest::newRow("frame") << 1 << int(drFrame) << 0 << int(K::Popup) << 0 << -1;
        QTest::newRow("group function") << 1 << int(drGrpFunc) << 0 << int(K::Popup) << 0 << -1;
        QTest::newRow("formula") << 1 << int(drFormula) << 0 << int(K::Dialog) << 0 << -1;
        QTest::newRow("format") << 1 << int(drFormat) << 0 << int(K::Dialog) << 0 << -1;
        QTest::newRow("title") << 1 << int(drTitle) << 0 << int(K::None) << 0 << -1;
        QTest::newRow("row titles") << 0 << int(drAlignF) << 0 << int(K::None) << 0 << -1;
        QTest::newRow("past the columns") << 2 << int(drAlignF) << 0 << int(K::None) << 0 << -1;
    }
    void cellEditors()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(int, grpFunc);
        const TDesignGridTexts t = TReportBenutzerKern::GridTexts();
        QStringList cells = column(QStringLiteral("Zeiten.Anzahl"));
        cells[drAlignF] = t.alignments[1];
        cells[drAlignT] = t.alignments[2];
        cells[drTitlePos] = t.titlePositions[2];
        cells[drGrpFunc] = GrpFuncToStr(TGrpFunc(grpFunc));
        cells[drDetails] = t.details[3];
        TReportBenutzerKern kern;
        hold(kern, {cells});
        const TDesignCellEditor e = kern.CellEditorOf(col, row);
        QTEST(int(e.kind), "kind");
        QTEST(int(e.choices.size()), "choices");
        QTEST(e.current, "current");
    }

    // The field tree of the report's tables, what the column dialog starts with for one of its
    // fields, and the names a formula may use.
    void treeAndDialogValues()
    {
        TReportBenutzerKern kern;
        QVERIFY(kern.Tree().isEmpty());
        TReportSQL& sql = kern.ReportSQL();
        sql.SetTableByName(*sql.AddEmptyTable(), QStringLiteral("Zeiten"));
        const QStringList paths = kern.TreePaths();
        QVERIFY2(paths.contains(QStringLiteral("Zeiten.Anzahl")), qPrintable(paths.join(QLatin1Char(','))));
        QVERIFY(!paths.contains(QStringLiteral("Zeiten.ID"), Qt::CaseInsensitive));
        QCOMPARE(kern.Tree().size(), 1);
        QCOMPARE(kern.Tree()[0].root, QStringLiteral("Zeiten."));

        TDesignColumnValues v;
        QVERIFY(!kern.NewColumnValues(QStringLiteral("Zeiten.Gibtsnicht"), QStringLiteral("Gibtsnicht"), v));
        QVERIFY(!kern.NewColumnValues(QString(), QString(), v));
        QVERIFY(kern.NewColumnValues(QStringLiteral("Zeiten.Anzahl"), QStringLiteral("Anzahl"), v));
        QCOMPARE(v.FieldName, QStringLiteral("Zeiten.Anzahl"));
        QCOMPARE(v.Titel, QStringLiteral("Anzahl"));
        QCOMPARE(v.WertTyp, 1);  // a number: right-aligned, its title centred
        QCOMPARE(v.AusrFeld, 1);
        QCOMPARE(v.AusrTitel, 2);
        QVERIFY(v.Breite > 0 && v.Breite <= 80);

        hold(kern, {column(QStringLiteral("Zeiten.Anzahl")), column(QString()),
                    column(DesignText(6461, "Laufende Nummer")), column(QStringLiteral("Doppelt"), QStringLiteral("[Zeiten.Anzahl] * 2"))});
        QCOMPARE(kern.OtherCalcFields(4), QStringList{QStringLiteral("Zeiten.Anzahl")});
        QCOMPARE(kern.OtherCalcFields(-1), (QStringList{QStringLiteral("Zeiten.Anzahl"), QStringLiteral("Doppelt")}));
        const TDesignColumnValues calc = kern.EditColumnDialog(4).values;
        QVERIFY(calc.CalcField);
        QCOMPARE(calc.Formel, QStringLiteral("[Zeiten.Anzahl] * 2"));
        QCOMPARE(calc.Titel, QStringLiteral("Doppelt"));
    }

    // The column dialog as each command of the data page opens it, and where its answer goes: a
    // tree node that names no field offers a calculated column, an edit of a column without a
    // field opens nothing, an edited calculated column shows its formula and may use the other
    // columns only.
    void columnDialogs_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("path");  // the tree node's path, or the column edited ("2")
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("calc");
        QTest::addColumn<int>("wertTyp");
        QTest::addColumn<QStringList>("others");  // what a formula may use beside the fields
        QTest::addColumn<QStringList>("after");   // the fields once the dialog is confirmed

        const QString anzahl = QStringLiteral("Zeiten.Anzahl");
        const QString doppelt = QStringLiteral("Doppelt");
        QTest::newRow("tree field") << "new" << anzahl << true << -1 << 2 << false << 1 << QStringList()
                                    << QStringList{anzahl, QString(), doppelt, QStringLiteral("Neu")};
        QTest::newRow("tree node without field") << "new" << "Zeiten.Gibtsnicht" << true << -1 << 1 << true << 1
                                                 << QStringList{anzahl, doppelt}
                                                 << QStringList{anzahl, QString(), doppelt, QStringLiteral("Neu")};
        QTest::newRow("calculated") << "calc" << QString() << true << -1 << 1 << true << 1
                                    << QStringList{anzahl, doppelt}
                                    << QStringList{anzahl, QString(), doppelt, QStringLiteral("Neu")};
        QTest::newRow("edit field") << "edit" << "1" << true << 1 << 3 << false << 1 << QStringList()
                                    << QStringList{QStringLiteral("Neu"), QString(), doppelt};
        QTest::newRow("edit calculated") << "edit" << "3" << true << 3 << 1 << true << 1 << QStringList{anzahl}
                                         << QStringList{anzahl, QString(), QStringLiteral("Neu")};
        QTest::newRow("edit column without field") << "edit" << "2" << false << -1 << 1 << false << 0 << QStringList()
                                                   << QStringList{anzahl, QString(), doppelt};
        QTest::newRow("edit of no column") << "edit" << "0" << false << -1 << 1 << false << 0 << QStringList()
                                           << QStringList{anzahl, QString(), doppelt};
    }
    void columnDialogs()
    {
        QFETCH(QString, command);
        QFETCH(QString, path);
        TReportBenutzerKern kern;
        TReportSQL& sql = kern.ReportSQL();
        sql.SetTableByName(*sql.AddEmptyTable(), QStringLiteral("Zeiten"));
        hold(kern, {column(QStringLiteral("Zeiten.Anzahl")), column(QString()),
                    column(QStringLiteral("Doppelt"), QStringLiteral("[Zeiten.Anzahl] * 2"))}, {3, 1, 1});
        const TDesignColumnDialog d =
            command == QLatin1String("new")
                ? kern.NewColumnDialog(path, path.section(QLatin1Char('.'), 1), 2)
                : command == QLatin1String("calc") ? kern.CalcColumnDialog() : kern.EditColumnDialog(path.toInt());
        QTEST(d.open, "open");
        QTEST(d.col, "col");
        QTEST(d.level, "level");
        QTEST(d.values.CalcField, "calc");
        QTEST(d.values.WertTyp, "wertTyp");
        QTEST(d.otherFields, "others");
        QCOMPARE(d.treePaths.contains(QStringLiteral("Zeiten.Anzahl")), d.values.CalcField);
        // an edit starts with the column's own values; an edited formula is shown
        if (d.col > 0) {
            QCOMPARE(d.values.FieldName, kern.Columns()[d.col - 1].field);
            QCOMPARE(d.formula, !kern.Columns()[d.col - 1].formula.isEmpty());
        } else {
            QVERIFY(!d.formula);
        }
        if (d.open) {
            TDesignColumnValues v = d.values;
            v.FieldName = QStringLiteral("Neu");
            v.Formel = QStringLiteral("[Zeiten.Anzahl] * 3");  // a plain column keeps no formula
            kern.ConfirmColumn(d, v, false, 0);
            if (d.col < 0)
                QCOMPARE(kern.Level(int(kern.Columns().size())), d.level);
        }
        QStringList after;
        for (const TDesignColumn& c : kern.Columns()) {
            after << c.field;
            QCOMPARE(c.formula.isEmpty(), c.field != QLatin1String("Doppelt") &&
                                              !(c.field == QLatin1String("Neu") && d.values.CalcField));
        }
        QTEST(after, "after");
    }

    // The statement and the groups read the held columns when the pages hand over none.
    void heldColumnsBuildAndGroup()
    {
        TReportBenutzerKern kern;
        TReportSQL& sql = kern.ReportSQL();
        sql.SetTableByName(*sql.AddEmptyTable(), QStringLiteral("Zeiten"));
        hold(kern, {column(QStringLiteral("Zeiten.Proj.-Nr.")), column(QStringLiteral("Zeiten.Anzahl")),
                    column(QStringLiteral("Zeiten.Anzahl"), QStringLiteral("Zeiten.Anzahl * 3"))});
        TDesignQueryInput in;
        in.allRecords = true;
        QVERIFY(kern.BuildQuery(in).done());
        QCOMPARE(kern.Rows()->RecordCount(), 3);
        std::array<TDesignGroupInput, 4> levels;
        levels[0] = {true, QStringLiteral("Zeiten.Anzahl"), QStringLiteral("Anzahl"), QStringLiteral("Summe"), QStringLiteral("1")};
        kern.BuildGroups(levels, false, QString(), QStringLiteral("0"));
        QVERIFY2(!kern.Groups()[1].SqlFunc.isEmpty(), "the first column of the field was taken");
        kern.RefreshFilterFields();
        QCOMPARE(int(kern.FilterFields().size()), 3);
    }

    // The stored lines the core takes: the report's tables and the grid's row titles; the
    // grid's other cells and other controls' lines go to the settings base.
    void storedLines_data()
    {
        QTest::addColumn<QString>("compo");
        QTest::addColumn<QString>("prop");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a table") << "ReportTable0" << "TableName" << "Zeiten" << true;
        QTest::newRow("a row title") << "xg" << "Cells[0,3]" << "Rahmen" << true;
        QTest::newRow("a field cell") << "xg" << "cells[1,0]" << "Zeiten.NR" << false;
        QTest::newRow("another control") << "EditTitel" << "Text" << "Stunden" << false;
    }
    void storedLines()
    {
        QFETCH(QString, compo);
        QFETCH(QString, prop);
        QFETCH(QString, value);
        TReportBenutzerKern kern;
        kern.ResetForRead();
        QTEST(kern.TakeStoredLine(compo, prop, value), "taken");
    }

    // A column's tree level follows it when columns before it are removed.
    void levels()
    {
        TReportBenutzerKern kern;
        hold(kern, columnsOf({"Zeiten.X", "Zeiten.A", "Zeiten.B"}), {1, 1, 2});
        QCOMPARE(kern.Level(1), 1);
        QCOMPARE(kern.Level(3), 2);
        kern.ColumnRemoved(1, false);
        QCOMPARE(kern.Level(2), 2);
        QCOMPARE(kern.Level(3), 1);
        const QList<TSortColumn> sort = kern.SortColumns();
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
        hold(kern, columnsOf({QStringLiteral("Zeiten.Proj.-Nr."), QStringLiteral("Zeiten.Anzahl")}));
        TDesignQueryInput in;
        in.allRecords = true;
        QVERIFY(kern.BuildQuery(in).done());
        std::array<TDesignGroupInput, 4> levels;
        levels[0] = {grouped, sortField, QStringLiteral("Anzahl {Anzahl}"), QStringLiteral("Summe"), QStringLiteral("12,5")};
        kern.BuildGroups(levels, true, QStringLiteral("Gesamt"), QStringLiteral("3,5"));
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
        const QList<QStringList> columns{column(QStringLiteral("Zeiten.Proj.-Nr.")), column(QStringLiteral("Zeiten.Anzahl")),
                                         column(QStringLiteral("Zeiten.Anzahl"), QStringLiteral("Zeiten.Anzahl * 3"))};
        hold(kern, columns);
        TDesignQueryInput in;
        in.allRecords = true;
        QVERIFY(kern.BuildQuery(in).done());
        std::array<TDesignGroupInput, 4> levels;
        levels[0] = {true, QStringLiteral("Zeiten.Anzahl"), QStringLiteral("Anzahl"), QStringLiteral("Summe"), QStringLiteral("1")};
        kern.BuildGroups(levels, true, QStringLiteral("Gesamt"), QStringLiteral("0"));
        QVERIFY(!kern.Groups()[1].Expression.isEmpty());
        QVERIFY2(!kern.Groups()[1].SqlFunc.isEmpty(), "the first column of the field was taken");
        // the last two columns swapped in the grid
        write(kern, 2, columns[2]);
        write(kern, 3, columns[1]);
        kern.BuildGroups(levels, true, QStringLiteral("Gesamt"), QStringLiteral("0"));
        QVERIFY(kern.Groups()[1].SqlFunc.isEmpty());
    }

    // A chosen table names a report without a title; a title given stays, and without a table
    // there is nothing to name it by.
    void titleOfChosenTable_data()
    {
        QTest::addColumn<bool>("table");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("named");
        QTest::newRow("no title") << true << QString() << true;
        QTest::newRow("title given") << true << "Meine Zeiten" << false;
        QTest::newRow("no table") << false << QString() << false;
    }
    void titleOfChosenTable()
    {
        QFETCH(bool, table);
        QFETCH(QString, title);
        TReportBenutzerKern kern;
        TReportSQL& sql = kern.ReportSQL();
        if (table)
            sql.SetTableByName(*sql.AddEmptyTable(), QStringLiteral("Zeiten"));
        const QString named = kern.TitleOfChosenTable(title);
        QTEST(!named.isEmpty(), "named");
        if (table && !named.isEmpty())
            QCOMPARE(named, sql.GetTable(0)->TableDisplayName());
    }

    // Named filter sets: no name is refused, a name is replaced, deleting asks first, cells a
    // set cannot have are dropped, and the sets survive the design's lines.
    void filterSets()
    {
        TReportBenutzerKern kern;
        TOutcome o = kern.SaveFilterEinst(QStringLiteral("  "), {{QStringLiteral("x")}});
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

    // A set keeps a condition's field as the grid saves it and shows it again under the grid's
    // name: the first field of a shown name counts, the saved form is matched without case, and
    // a name the grid lacks is dropped on saving but kept when read (raw: stored as given).
    void filterSetFieldNames_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("shown");
        QTest::newRow("table and field") << false << "Mitarbeiter" << "Zeiten.NR" << "Mitarbeiter";
        QTest::newRow("field without table") << false << "Anzahl" << "ANZAHL" << "Anzahl";
        QTest::newRow("neither: the shown name") << false << "Frei" << "Frei" << "Frei";
        QTest::newRow("unknown shown name") << false << "Fremd" << "" << "";
        QTest::newRow("saved in other case") << true << "zeiten.datum" << "zeiten.datum" << "Datum";
        QTest::newRow("saved field the grid lacks") << true << "Alt.FELD" << "Alt.FELD" << "Alt.FELD";
    }
    void filterSetFieldNames()
    {
        QFETCH(bool, raw);
        QFETCH(QString, entered);
        QFETCH(QString, saved);
        QFETCH(QString, shown);
        std::vector<std::unique_ptr<TFilterField>> fields;
        const auto field = [&fields](const char* table, const char* name, const char* display) {
            fields.push_back(std::make_unique<TFilterField>());
            std::tie(fields.back()->TableName, fields.back()->FieldName, fields.back()->DisplayName) =
                std::tuple(QString::fromUtf8(table), QString::fromUtf8(name), QString::fromUtf8(display));
        };
        field("Zeiten", "NR", "Mitarbeiter");
        field("", "ANZAHL", "Anzahl");
        field("", "", "Frei");
        field("Projekt", "NR", "Mitarbeiter");
        field("Zeiten", "DATUM", "Datum");
        TReportBenutzerKern kern;
        const QList<QStringList> rows{{"(", entered, "=", "2", ")", ""}};
        QVERIFY(raw ? kern.SaveFilterEinst(QStringLiteral("Satz"), rows).done()
                    : kern.SaveFilterEinst(QStringLiteral("Satz"), rows, 1, fields).done());
        QList<TReportBenutzerKern::TFilterCell> cells;
        int rowCount = 0;
        const auto cell = [&cells](int col) {
            for (const TReportBenutzerKern::TFilterCell& c : cells)
                if (c.col == col && c.row == 1)
                    return c.value;
            return QStringLiteral("(none)");
        };
        QVERIFY(kern.FilterEinstCells(QStringLiteral("Satz"), 1, 7, cells, rowCount));
        QCOMPARE(cell(2), saved);
        QVERIFY(kern.FilterEinstCells(QStringLiteral("Satz"), 1, 7, 2, fields, cells, rowCount));
        QCOMPARE(cell(2), shown);
        QCOMPARE(cell(3), QStringLiteral("="));
        QVERIFY(!kern.FilterEinstCells(QStringLiteral("Keins"), 1, 7, 2, fields, cells, rowCount));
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
        const TOutcome o = TReportBenutzerKern::CheckAccept(used, name);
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

    // The layout and the report's setup as the global setting and the pages make them: the
    // setting's heights, frames, colours and fonts replace the header's and footer's when it is
    // used; a subtitle with text gets a height, one of its own is kept.
    void layoutAndSetup_data()
    {
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("hasSubtitle");
        QTest::addColumn<double>("subtitleHeight");  // before
        QTest::addColumn<double>("subtitleAfter");
        QTest::newRow("pages' header, no subtitle") << false << false << 0.0 << 0.0;
        QTest::newRow("subtitle given a height") << false << true << 0.0 << 5.0;
        QTest::newRow("subtitle keeps its height") << true << true << 8.0 << 8.0;
        QTest::newRow("global header") << true << false << 0.0 << 0.0;
    }
    void layoutAndSetup()
    {
        QFETCH(bool, used);
        QFETCH(bool, hasSubtitle);
        QFETCH(double, subtitleHeight);
        TReportBenutzerKern kern;
        kern.Glob.used = used;
        kern.Glob.hHeader = 12;
        kern.Glob.hFooter = 7;
        kern.Glob.riHeader = QStringLiteral("1111");
        kern.Glob.riFooter = QStringLiteral("kaputt");  // a damaged frame counts as none
        kern.Glob.colHeader = 0x00FF00;
        kern.Glob.colFooter = 0x0000FF;
        kern.Glob.fontHeader = QStringLiteral("Kopf");
        kern.Glob.fontFooter = QStringLiteral("Fuss");
        kern.Glob.texts[0] = QStringLiteral("global");
        kern.Glob.headerPage1 = false;
        TReportLayout l;
        l.Height(lbHeader) = 3;
        l.Height(lbFooter) = 4;
        l.Frame(lbFooter).SetRahmenTyp(1111);
        l.Colors[size_t(lbHeader)] = 0x123456;
        l.Height(lbSubTitle) = subtitleHeight;
        kern.CompleteLayout(l, hasSubtitle, [](const QString& text) {
            TReportFont f;
            f.Name = text;
            return f;
        });
        QTEST(l.Height(lbSubTitle), "subtitleAfter");
        QCOMPARE(l.Height(lbHeader), used ? 12.0 : 3.0);
        QCOMPARE(l.Height(lbFooter), used ? 7.0 : 4.0);
        QCOMPARE(l.Frame(lbHeader).RahmenTyp(), used ? 1111 : 0);
        QCOMPARE(l.Frame(lbFooter).RahmenTyp(), used ? 0 : 1111);
        QCOMPARE(l.Colors[size_t(lbHeader)], used ? 0x00FF00 : 0x123456);
        QCOMPARE(l.Font(lbFooter).Name, used ? QStringLiteral("Fuss") : TReportLayout().Font(lbFooter).Name);

        TReportSetup s;
        kern.FillSetup(s, {"a", "b", "c", "d", "e", "f"}, true);
        QVERIFY(s.SummierungHierarchie && s.HierarchieSummSubProj);
        QCOMPARE(s.KopfFuss.size(), 6);
        QCOMPARE(s.KopfFuss[0], used ? QStringLiteral("global") : QStringLiteral("a"));
        QCOMPARE(s.KopfFuss[5], used ? QString() : QStringLiteral("f"));
        QCOMPARE(s.KopfAufSeite1, !used);
    }

    // The value picker of a condition: a parameter's list comes with its items, a special flag
    // with its lookup list, and the field is judged with its table.
    void constantPicker_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("wahl");  // the parameter's pick mode, -1: no parameter
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("lookup");
        using P = TDesignValuePicker;
        const QStringList list{QStringLiteral("rot"), QStringLiteral("grün")};
        QTest::newRow("parameter list") << "PROJEKTE" << "FARBE" << int(ppwListe) << int(P::ParamList) << list << QString();
        QTest::newRow("parameter list, several") << "PROJEKTE" << "FARBE" << int(ppwListeMulti) << int(P::ParamListMulti)
                                                 << list << QString();
        QTest::newRow("parameter of an employee") << "PROJEKTE" << "LEITER" << int(ppwMa) << int(P::Employee)
                                                  << QStringList() << QString();
        QTest::newRow("special flag") << "PROJEKTE" << "SONDER" << -1 << int(P::LookupSonder) << QStringList() << "Sonder";
        QTest::newRow("cost group of a time entry") << "ZEITEN" << "GRUPPE" << -1 << int(P::CostGroup) << QStringList()
                                                    << QString();
        QTest::newRow("group of the cost rates") << "KOSTENSAETZE" << "GRUPPE" << -1 << int(P::None) << QStringList()
                                                 << QString();
    }
    void constantPicker()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(int, wahl);
        TProjektParam param;
        param.Wahl = TPPWahlTyp(std::max(0, wahl));
        param.List = {QStringLiteral("rot"), QStringLiteral("grün")};
        TFilterField def;
        def.TableName = table;
        def.FieldName = field;
        def.FieldTyp = QLatin1Char('S');
        def.ProjektParam = wahl >= 0 ? &param : nullptr;
        const TDesignPickerSpec spec = TReportBenutzerKern::ConstantPickerOf(def, QStringLiteral("="));
        QTEST(int(spec.kind), "kind");
        QTEST(spec.items, "items");
        QTEST(spec.lookupName, "lookup");
    }

    // The format dialog offers dates for a date or time field, yes/no for a yes/no field and
    // numbers for any other, also for a formula the catalogue refuses.
    void formatKind_data()
    {
        using F = TReportBenutzerKern::FormatKind;
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("kind");
        QTest::newRow("number") << "Zeiten.Anzahl" << QString() << int(F::Number);
        QTest::newRow("date and time") << "Zeiten.Datum / Uhrzeit" << QString() << int(F::Date);
        QTest::newRow("yes/no") << "Zeiten.besondere Lstg." << QString() << int(F::Bool);
        QTest::newRow("formula refused") << "Zeiten.Anzahl" << "{Gibtsnicht.Feld} * 2" << int(F::Number);
    }
    void formatKind()
    {
        QFETCH(QString, field);
        QFETCH(QString, formula);
        TReportBenutzerKern kern;
        hold(kern, {column(field, formula)});
        QTEST(int(kern.FormatKindOf(1)), "kind");
    }

    // A variable written into a header section that holds a picture asks first, since the
    // variable replaces the picture.
    void headerVariables_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("asks");
        QTest::newRow("empty section") << QString() << false;
        QTest::newRow("text with a variable") << "Seite [Seite]" << false;
        QTest::newRow("picture") << "Picture:12;30,0;10,0" << true;
        QTest::newRow("picture after blanks") << "  picture:12" << true;
    }
    void headerVariables()
    {
        QFETCH(QString, section);
        const TOutcome o = TReportBenutzerKern::AskVariableInto(section);
        QTEST(o.kind == Kind::Question, "asks");
        QCOMPARE(o.textNumber, o.kind == Kind::Question ? 3028 : 0);
    }
    // The paging buttons of the preview: first, previous, next, last (the grid keeps the row
    // inside its rows).
    void pagedRow_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("row");
        QTest::newRow("first") << 0 << 5 << 10 << 0;
        QTest::newRow("previous") << 1 << 5 << 10 << 4;
        QTest::newRow("next") << 2 << 5 << 10 << 6;
        QTest::newRow("last") << 3 << 5 << 10 << 9;
        QTest::newRow("last of none") << 3 << -1 << 0 << -1;
    }
    void pagedRow()
    {
        QFETCH(int, button);
        QFETCH(int, current);
        QFETCH(int, count);
        QTEST(DesignStates::PagedRow(button, current, count), "row");
    }


    // The band rows go into the layout before the global header replaces the header's and
    // footer's; "Neue Seite" of levels 2 to 4 follows each level's own row and is off for a level
    // without one.
    void layoutOfBandRows()
    {
        TReportBenutzerKern kern;
        kern.Glob.used = true;
        kern.Glob.hHeader = 12;
        const QList<TDesignBandValues> bands{
            {lbTitle, QStringLiteral("Titel"), 11, QStringLiteral("1111"), 0x00FF00, false},
            {lbHeader, QStringLiteral("Kopf"), 3, QString(), 0, false},
            {TLayoutBand(lbGrp1 + 1), QString(), 5, QString(), 0, true},
            {TLayoutBand(lbSum1 + 1), QString(), 5, QString(), 0, false},
            {TLayoutBand(lbGrp1 + 2), QString(), 5, QString(), 0, false},
        };
        TReportLayout l;
        l.NewPageGrp[3] = true;
        kern.CompleteLayout(l, bands, false, [](const QString& text) {
            TReportFont f;
            f.Name = text;
            return f;
        });
        QCOMPARE(l.Height(lbTitle), 11.0);
        QCOMPARE(l.Font(lbTitle).Name, QStringLiteral("Titel"));
        QCOMPARE(l.Frame(lbTitle).RahmenTyp(), 1111);
        QCOMPARE(l.Colors[size_t(lbTitle)], 0x00FF00);
        QCOMPARE(l.Height(lbHeader), 12.0);  // the global setting's
        QCOMPARE(l.NewPageGrp[1], true);
        QCOMPARE(l.NewPageGrp[2], false);
        QCOMPARE(l.NewPageGrp[3], false);  // level 4 has no row here
    }

    // The condition grid's copies of the filter fields keep the SQL expression of a calculated
    // column, which copying a field leaves out.
    void filterFieldCopies()
    {
        TReportBenutzerKern kern;
        hold(kern, {column(QStringLiteral("Zeiten.Anzahl")), column(QStringLiteral("Dreifach"), QStringLiteral("Zeiten.Anzahl * 3"))});
        kern.RefreshFilterFields();
        const auto copies = kern.FilterFieldCopies();
        QCOMPARE(copies.size(), kern.FilterFields().size());
        QCOMPARE(int(copies.size()), 2);
        for (size_t i = 0; i < copies.size(); ++i) {
            QVERIFY(copies[i].get() != kern.FilterFields()[i].get());
            QCOMPARE(copies[i]->DisplayName, kern.FilterFields()[i]->DisplayName);
            QCOMPARE(copies[i]->func, kern.FilterFields()[i]->func);
        }
        QVERIFY(!copies[1]->func.isEmpty());
    }

    // The formula dialog's answer goes into the held column; the grid shows both cells anew.
    // The row titles are the grid's column 0, every row once.
    void formulaAndRowTitles()
    {
        TReportBenutzerKern kern;
        hold(kern, {column(QStringLiteral("Zeiten.Anzahl")), column(QStringLiteral("Alt.Titel"), QStringLiteral("1"))});
        const TDesignColumnsOutcome o = kern.FormulaChosen(2, QStringLiteral("Doppelt"), QStringLiteral("[Zeiten.Anzahl] * 2"));
        QCOMPARE(o.cells, (QList<QPair<int, int>>{{2, drField}, {2, drFormula}}));
        QCOMPARE(kern.Columns()[1].field, QStringLiteral("Doppelt"));
        QCOMPARE(kern.Columns()[1].formula, QStringLiteral("[Zeiten.Anzahl] * 2"));
        QCOMPARE(kern.Columns()[1].title, QStringLiteral("Titel"));  // the title stays
        QCOMPARE(kern.Columns()[0].field, QStringLiteral("Zeiten.Anzahl"));
        const TDesignColumnsOutcome titles = TReportBenutzerKern::RowTitles();
        QCOMPARE(titles.cells.size(), drRowCount);
        for (int r = 0; r < drRowCount; ++r)
            QCOMPARE(titles.cells[r], qMakePair(0, r));
        QVERIFY(!titles.positions && titles.removeColumn == 0 && titles.gridColumns == 0);
    }

    // A field chosen for a sort level asks whether the level's texts are filled in, but not for
    // the last level, which neither groups nor sums, nor when the field is taken away.
    void groupTextsQuestion_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<bool>("asks");
        QTest::newRow("level 1 chosen") << 0 << true << true;
        QTest::newRow("level 4 chosen") << 3 << true << true;
        QTest::newRow("level 5 chosen") << 4 << true << false;
        QTest::newRow("level 2 cleared") << 1 << false << false;
    }
    void groupTextsQuestion()
    {
        QFETCH(int, level);
        QFETCH(bool, chosen);
        const TOutcome o = TReportBenutzerKern::AskGroupTexts(level, chosen);
        QTEST(o.kind == Kind::Question, "asks");
        QCOMPARE(o.textNumber, o.kind == Kind::Question ? 3000 : 0);
    }

private:
    TestDatabase m_tdb;
};

VARODAN_TEST_GUILESS_MAIN(TestReportBenutzerKern)
#include "tst_ReportBenutzerKern.moc"
