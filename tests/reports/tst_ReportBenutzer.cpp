/*
 * Prints user reports over five rows of Zeiten and three of Projekte, and compares page texts,
 * lines, fills, pictures and the exported workbook with values worked out by hand. A report is set
 * up in a fixed order: columns, layout, query rows, SetSpalten, SetGruppen; then CalculateSQL
 * works out the values and Prepare or ExportToFilter puts them out. report() and reportOver() do
 * the set-up, and tests that need other settings in between spell it out. Database, texts and
 * parameters are made once and shared, so the expected numbers rest on those rows staying as they
 * are.
 */
#include "AllParams.h"
#include "DBUtil.h"
#include "Global.h"
#include "MemTable.h"
#include "MyXLSFilter.h"
#include "PictureDB.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "ReportBenutzer.h"
#include "ReportPages.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TableList.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The number or key is parted from its text by a tab. Text 3025 is the one fieldsAndPlaceholders
// waits for, its %s replaced by the column's name: "Feld Fehlt fehlt".
const char kBenutzerTexts[] =
    "[MESSAGES]\n"
    "3025\tFeld %s fehlt\n"
    "6503\tFirma\n"
    "[FIELDS]\n"
    "@Zeiten\tZeiten\n"
    "ANZAHL\tAnzahl\n";

// Filled by position in the tests, so the order of the members matters. The defaults let a plain
// Zeiten column stop after its third value, and the mask "0" explains why most expected numbers
// are whole.
struct BenutzerCol {
    QString name;
    QString field;
    QString sqlFunc;
    TGrpFunc grp = gfNone;
    QString table = QStringLiteral("Zeiten");
    QString mask = QStringLiteral("0");
};

// Turns a short definition into a column that starts at the given left edge in mm. Callers pass
// the result on as a temporary, which is gone at the end of that statement.
std::unique_ptr<TReportSpalte> benutzerColumn(const BenutzerCol& def, double left)
{
    auto c = std::make_unique<TReportSpalte>();
    c->Name = def.name;
    c->DisplayName = def.name;
    c->Field = def.field;
    c->TableName = def.table;
    c->SqlFunc = def.sqlFunc;
    c->GrpFunc = def.grp;
    // The column's text and its title get the same left edge.
    c->LeftF = left;
    c->LeftT = left;
    c->Top = 1;
    c->Width = 25;
    c->Mask = def.mask;
    c->PosTitel = ptKopf;
    // The bracket alone marks a formula: "[{Zeiten.Anzahl}] * 2" takes this way, while "SUM(...)"
    // and "RECNR" stay report functions.
    if (def.sqlFunc.contains(QLatin1Char('['))) {  // as the designer sets a formula column up
        c->spTyp = spCalcVorhFields;
        c->FieldType = QLatin1Char('F');
    }
    return c;
}

TReportLayout benutzerLayout()
{
    TReportLayout l;
    // All bands get 6 mm first and three are then taken out, so the order matters. A test that
    // needs the header or footer sets its height again, as headerPicture and pageCount do.
    for (double& h : l.Heights)
        h = 6;
    l.Height(lbHeader) = 0;
    l.Height(lbFooter) = 0;
    l.Height(lbSubTitle) = 0;
    // White, which prints as no fill. Colours hold red in the lowest byte: 0x0000FF is red and
    // 0x00FFFF yellow.
    for (int& c : l.Colors)
        c = 0xFFFFFF;
    return l;
}

// All non-empty texts of all pages, top to bottom.
QStringList allTexts(const TReportPages& pages)
{
    QStringList texts;
    for (int p = 0; p < pages.PageCount(); ++p)
        texts += pages.PageTexts(p);
    // A null string compares equal to an empty one, so this drops both. Tests that expect empty
    // cells take them out of their own lists in the same way before comparing.
    texts.removeAll(QString());
    return texts;
}

}  // namespace

// The user report form on the fixture's engine: group functions per level, report functions
// as bound statements, percentages over joined tables, the page texts it prints.
class TestReportBenutzer final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        QFile file(m_dir.filePath(QStringLiteral("strings_benutzer.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kBenutzerTexts);
        // Closing writes the text to disk; the loader opens the file by its name and would
        // otherwise miss what is still buffered.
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
        BuildTableList();
        SetGlobal(std::make_unique<TGlobal>());
        // P1.1 lies below P1, which the sub-project and hierarchy tests need; the order sums 100,
        // 50 and 30 make 180. The texts with a quote and with a whole statement in them show
        // whether values are bound or pasted into the SQL.
        exec("INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH, AUFTR_SUM, SortNr) VALUES "
             "('P1', NULL, 'O''Neil', 100, '1'), ('P1.1', 'P1', 'a', 50, '2'), "
             "('P2', NULL, 'x''); DELETE FROM Zeiten; --', 30, '3')");
        // The base of most expected numbers: M1 has 2 and 4, M2 has 1, 3 and 5, so 6 and 9 of 15.
        // By project it is 6 for P1, 1 for P1.1 and 8 for P2. The first text equals that of P1 and
        // the third that of P1.1, for the comparisons with "#...#".
        exec("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, BEZEICH, ANZAHL) VALUES "
             "('M1', 'P1', '2024-03-01 00:00:00', 'O''Neil', 2), "
             "('M1', 'P1', '2024-03-02 00:00:00', 'x''); DELETE FROM Zeiten; --', 4), "
             "('M2', 'P1.1', '2024-03-01 00:00:00', 'a', 1), "
             "('M2', 'P2', '2024-03-03 00:00:00', 'b', 3), "
             "('M2', 'P2', '2024-03-04 00:00:00', 'c', 5)");
    }
    void cleanupTestCase()
    {
        FreeTableList();
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
        SetGlobal(nullptr);
    }

    // Each group function in the detail rows, the sum line of each employee and the total.
    void groupFunctions_data()
    {
        QTest::addColumn<int>("grp");
        QTest::addColumn<QStringList>("details");  // the column's texts of the five rows
        QTest::addColumn<QStringList>("sums");     // M1, M2, total
        // The rows stand in the order M1: 2, 4, then M2: 1, 3, 5.
        QTest::newRow("sum") << int(gfSumme) << QStringList{"2", "4", "1", "3", "5"} << QStringList{"6", "9", "15"};
        // M1 gives (2 + 4) / 2, M2 (1 + 3 + 5) / 3 and the whole report 15 / 5, each 3. The total
        // comes from the records, not from the lines above it, and the detail rows print nothing.
        QTest::newRow("mean, no detail") << int(gfMW) << QStringList{} << QStringList{"3", "3", "3"};
        QTest::newRow("count, no detail") << int(gfAnz) << QStringList{} << QStringList{"2", "3", "5"};
        // Each value against 15: 2 gives 13.3, printed as 13, and 4 gives 26.7, printed as 27. The
        // sum lines give 6 / 15 = 40 and 9 / 15 = 60, and the total line stays empty.
        QTest::newRow("percent of total") << int(gfPrzGes) << QStringList{"13", "27", "7", "20", "33"}
                                          << QStringList{"40", "60", ""};
        // Detail rows are measured against their own employee, 2 / 6 = 33 and 5 / 9 = 56. A sum
        // line is measured against the level above, here the whole report, so it gives 40 and 60
        // again.
        QTest::newRow("percent of group") << int(gfPrzGrp) << QStringList{"33", "67", "11", "33", "56"}
                                          << QStringList{"40", "60", ""};
    }
    void groupFunctions()
    {
        QFETCH(int, grp);
        QFETCH(QStringList, details);
        QFETCH(QStringList, sums);
        auto rep = report({{QStringLiteral("Nr"), QStringLiteral("NR"), {}},
                           {QStringLiteral("Std"), QStringLiteral("ANZAHL"), {}, TGrpFunc(grp)}},
                          employeeGroups(), zeitenStatement());
        QVERIFY(rep->CalculateSQL());
        const TReportPages& pages = rep->Report().Prepare();
        const QStringList texts = allTexts(pages);
        // The report's title and the two column titles come first; the comparisons below start
        // after them.
        QCOMPARE(texts.mid(0, 3), (QStringList{"Auswertung", "Nr", "Std"}));
        // title, detail rows and sum line of each employee, then the total
        QStringList want{"Mitarbeiter M1"};
        // mid(i, 1) gives an empty list where there is no value, so the cases without detail texts
        // add just the number; values[i] would read past the end there.
        const auto addRows = [&want](const QStringList& nrs, const QStringList& values) {
            for (qsizetype i = 0; i < nrs.size(); ++i)
                want << nrs[i] << values.mid(i, 1);
        };
        addRows({"M1", "M1"}, details.mid(0, 2));
        want << "Summe M1" << sums[0] << "Mitarbeiter M2";
        addRows({"M2", "M2", "M2"}, details.mid(2));
        want << "Summe M2" << sums[1] << "Gesamtsumme" << sums[2];
        // Drops the empty total of the two percentage cases, which allTexts has left out of the
        // page texts as well.
        want.removeAll(QString());
        QCOMPARE(texts.mid(3), want);
    }

    // A formula column computes per row from the query's fields and is summed like any column;
    // a row it cannot compute prints empty.
    void formulaColumns_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QStringList>("sums");  // M1, M2, total
        // M1 sums 4 + 8 = 12 and M2 2 + 6 + 10 = 18.
        QTest::newRow("product") << "[{Zeiten.Anzahl}] * 2" << QStringList{"4", "8", "2", "6", "10"}
                                 << QStringList{"12", "18", "30"};
        // The value 2 divides by 0 and prints nothing, yet its group is still summed from the
        // other row. M2 gives 1 / -1, 3 / 1 and 5 / 3, together 3.67 and printed as 4; with the 2
        // of M1 the total is 5.67, printed as 6.
        QTest::newRow("division by zero in one row") << "[{Zeiten.Anzahl}] / ({Zeiten.Anzahl} - 2)"
                                                     << QStringList{"", "2", "-1", "3", "2"} << QStringList{"2", "4", "6"};
        // An empty list of sums also tells the test to make the column without a group function.
        QTest::newRow("unknown field") << "[{Zeiten.Unbekannt}] * 2" << QStringList{"", "", "", "", ""} << QStringList{};
    }
    void formulaColumns()
    {
        QFETCH(QString, formula);
        QFETCH(QStringList, details);
        QFETCH(QStringList, sums);
        QStringList messages;
        auto rep = report({{QStringLiteral("Nr"), QStringLiteral("NR"), {}},
                           {QStringLiteral("Formel"), QStringLiteral("FORMEL"), formula, sums.isEmpty() ? gfNone : gfSumme}},
                          employeeGroups(), zeitenStatement(), &messages);
        QVERIFY(rep->CalculateSQL());
        const QStringList texts = allTexts(rep->Report().Prepare());
        // Neither the division by zero nor the unknown field may raise a message; the empty cell
        // is all the reader sees of it.
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        QStringList want{"Mitarbeiter M1", "M1", details[0], "M1", details[1]};
        // value() gives an empty text when the list has no such entry, so the case without sums
        // needs no branch here.
        want << "Summe M1" << sums.value(0) << "Mitarbeiter M2";
        want << "M2" << details[2] << "M2" << details[3] << "M2" << details[4];
        want << "Summe M2" << sums.value(1) << "Gesamtsumme" << sums.value(2);
        want.removeAll(QString());
        QCOMPARE(texts.mid(3), want);
    }

    // Two levels: the percentage of the group above reads the totals of each level with the
    // current record's group values bound.
    void percentOfGroupTwoLevels()
    {
        // Index 0 stands for the whole report and is left alone here; 1 is the outer group and 2
        // the inner one.
        std::array<TReportBenutzerGruppe, 5> groups;
        groups[1] = group(QStringLiteral("NR"), QStringLiteral("Zeiten.NR"), QStringLiteral("{Nr}"));
        groups[1].SummStr = QStringLiteral("S1 {Nr}");
        groups[2] = group(QStringLiteral("PROJ_NR"), QStringLiteral("Zeiten.PROJ_NR"), QStringLiteral("{Projekt}"));
        groups[2].SummStr = QStringLiteral("S2 {Projekt}");
        auto rep = report({{QStringLiteral("Nr"), QStringLiteral("NR"), {}},
                           {QStringLiteral("Projekt"), QStringLiteral("PROJ_NR"), {}},
                           {QStringLiteral("Std"), QStringLiteral("ANZAHL"), {}, gfPrzGrp}},
                          groups, zeitenStatement());
        QVERIFY(rep->CalculateSQL());
        const QStringList texts = allTexts(rep->Report().Prepare());
        // Gathers each sum label with the text after it, as "S2 P1=100". The loop stops one short
        // of the end because it reads the next text too.
        QStringList sums;
        for (qsizetype i = 0; i + 1 < texts.size(); ++i)
            if (texts[i].startsWith(QLatin1String("S1 ")) || texts[i].startsWith(QLatin1String("S2 ")))
                sums << texts[i] + QLatin1Char('=') + texts[i + 1];
        // The inner line prints before the outer one. P1 holds all 6 of M1, so 100; P1.1 and P2
        // hold 1 and 8 of the 9 of M2, so 11 and 89. The outer lines compare 6 and 9 with 15.
        QCOMPARE(sums, (QStringList{"S2 P1=100", "S1 M1=40", "S2 P1.1=11", "S2 P2=89", "S1 M2=60"}));
    }

    // Report functions: one grouped statement without "#", one bound statement per record with
    // it; values that look like SQL are only values.
    void reportFunctions_data()
    {
        QTest::addColumn<QString>("sqlFunc");
        QTest::addColumn<QStringList>("values");  // P1, P1.1, P2
        // The arguments are the field to work on, the report's field and the field it is matched
        // with in the records; a condition and "/SUB" may follow. The sums are 2 + 4, 1 and 3 + 5.
        QTest::newRow("sum") << "SUM(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR)" << QStringList{"6", "1", "8"};
        // Only 4, 3 and 5 are above 2. P1.1 has no such record and prints 0, not an empty cell.
        QTest::newRow("condition") << "SUM(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR, Zeiten.ANZAHL > 2)"
                                   << QStringList{"4", "0", "8"};
        QTest::newRow("min") << "MIN(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR)" << QStringList{"2", "1", "3"};
        QTest::newRow("max") << "MAX(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR)" << QStringList{"4", "1", "5"};
        QTest::newRow("average") << "AVG(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR" << QStringList{"3", "1", "4"};
        // The text of P1 equals that of its first record, which leaves 4. P1.1 matches its only
        // record, so 0, and both records of P2 differ, so 3 + 5.
        QTest::newRow("record value, quote and statement in it")
            << "SUM(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR, Zeiten.BEZEICH <> #Projekte.PROJ_BESCH#)"
            << QStringList{"4", "0", "8"};
        // The opposite of the case before, with the field named without its table and the
        // condition in parentheses: 2, 1 and 0.
        QTest::newRow("equal to the record value")
            << "SUM(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR, (Zeiten.BEZEICH = #PROJ_BESCH#))"
            << QStringList{"2", "1", "0"};
        // Counts the records of the projects below, not the project's own: P1 gets the 1 of P1.1,
        // and the others have nothing below them. The empty fourth argument stands for no
        // condition.
        QTest::newRow("sub-projects") << "SUM(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR, , /SUB)"
                                      << QStringList{"1", "0", "0"};
        // The text compared is that of the project in the report's row: P1's differs from the "a"
        // of the record of P1.1, so the 1 counts.
        QTest::newRow("sub-projects, record value")
            << "SUM(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR, Zeiten.BEZEICH <> #PROJ_BESCH#, /SUB)"
            << QStringList{"1", "0", "0"};
        // Refused as a whole: no value in any row and one message, not one per row.
        QTest::newRow("second statement refused") << "SUM(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR, 1 = 1; DELETE FROM Zeiten)"
                                                  << QStringList{"", "", ""};
        QTest::newRow("bad name") << "SUM(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR x)" << QStringList{"", "", ""};
    }
    void reportFunctions()
    {
        QFETCH(QString, sqlFunc);
        QFETCH(QStringList, values);
        QStringList messages;
        // The query reads Projekte alone, so the numbers can only come from the function's own
        // statements on Zeiten. The function column has no query field, and no groups are set.
        auto rep = report({{QStringLiteral("Projekt"), QStringLiteral("PROJ_NR"), {}, gfNone, QStringLiteral("Projekte")},
                           {QStringLiteral("Fn"), QStringLiteral("Fn"), sqlFunc}},
                          {}, QStringLiteral("SELECT Projekte.PROJ_NR, Projekte.PROJ_BESCH\nFROM Projekte\nORDER BY Projekte.PROJ_NR"),
                          &messages);
        QVERIFY(rep->CalculateSQL());
        // Empty expected values mark the refused functions, and these are the only ones that may
        // raise a message.
        QCOMPARE(messages.size(), values.first().isEmpty() ? 1 : 0);
        const QStringList texts = allTexts(rep->Report().Prepare());
        const QStringList expected{"Auswertung", "Projekt", "Fn", "P1",  values[0], "P1.1",
                                   values[1],    "P2",      values[2]};
        QStringList want = expected;
        want.removeAll(QString());
        QCOMPARE(texts, want);
        // Neither the statement inside the function nor the ones inside the stored texts may have
        // run, so all five records are still there.
        QSqlQuery count = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten"));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 5);
    }

    // The percentage of a field of a joined table reads the statement's whole FROM part, and
    // the report's own condition; the group value is bound.
    void percentageOverJoinedTable()
    {
        std::array<TReportBenutzerGruppe, 5> groups;
        groups[1] = group(QStringLiteral("NR"), QStringLiteral("Zeiten.NR"), QStringLiteral("{Nr}"));
        groups[1].SummStr = QStringLiteral("Summe {Nr}");
        QString statement = zeitenStatement();
        // The condition leaves out the record with 5. Without it P2 would count twice and the
        // total would be 310 instead of 280, so the test notices if the report's condition is
        // ignored.
        statement.replace(QStringLiteral("ORDER BY"), QStringLiteral("WHERE (Zeiten.ANZAHL < 5)\nORDER BY"));
        auto rep = report({{QStringLiteral("Nr"), QStringLiteral("NR"), {}},
                           {QStringLiteral("Auftrag"), QStringLiteral("AUFTR_SUM"), {}, gfPrzGes, QStringLiteral("Projekte")}},
                          groups, statement);
        QVERIFY(rep->CalculateSQL());
        const QStringList texts = allTexts(rep->Report().Prepare());
        // M1: P1 twice (200), M2: P1.1 and P2 once (80) of 280
        QCOMPARE(texts.value(texts.indexOf(QStringLiteral("Summe M1")) + 1), QStringLiteral("71"));
        // indexOf gives -1 for a missing label, and value(0) is then the report's title, so the
        // comparison fails instead of reading out of range.
        QCOMPARE(texts.value(texts.indexOf(QStringLiteral("Summe M2")) + 1), QStringLiteral("29"));
        // Entry 0 holds the total of the whole report, in line with the group at index 0.
        QCOMPARE(rep->Spalten().At(1)->GSum[0], 280.0);
    }

    // A missing field is named once (3025) and prints empty; columns of the same field read
    // the statement's numbered aliases; "{…}" of no column stays as it is.
    void fieldsAndPlaceholders()
    {
        QStringList messages;
        std::array<TReportBenutzerGruppe, 5> groups;
        groups[1] = group(QStringLiteral("NR"), QStringLiteral("Zeiten.NR"), QStringLiteral("{Nr} {Unbekannt}"));
        // Two columns name the same field, and the statement gives the second one the alias NR1.
        // The third field is in neither the query nor its aliases.
        auto rep = report({{QStringLiteral("Nr"), QStringLiteral("NR"), {}},
                           {QStringLiteral("Nr 2"), QStringLiteral("NR"), {}},
                           {QStringLiteral("Fehlt"), QStringLiteral("GIBTSNICHT"), {}}},
                          groups, QStringLiteral("SELECT Zeiten.NR, Zeiten.NR AS NR1\nFROM Zeiten\nORDER BY Zeiten.NR"),
                          &messages);
        // Checked before CalculateSQL: the missing field is already reported while the columns are
        // set up.
        QCOMPARE(messages, QStringList{QStringLiteral("Feld Fehlt fehlt")});
        // The second column was changed over to the alias; with the plain name both would read the
        // same query field.
        QCOMPARE(rep->Spalten().At(1)->Field, QStringLiteral("NR1"));
        QVERIFY(rep->CalculateSQL());
        const QStringList texts = allTexts(rep->Report().Prepare());
        QCOMPARE(texts.mid(0, 4), (QStringList{"Auswertung", "Nr", "Nr 2", "Fehlt"}));
        // The group title comes first with its unknown placeholder unchanged, then the two cells
        // of the first record. The missing field's cell is empty and so not in the list.
        QCOMPARE(texts.mid(4, 3), (QStringList{"M1 {Unbekannt}", "M1", "M1"}));
    }

    // Running numbers through the report and within the group, alternate row colours counted
    // through the report, "Wert Gruppe" told once, and printing again starts afresh.
    void runningNumbersAndColours()
    {
        QStringList messages;
        std::array<TReportBenutzerGruppe, 5> groups;
        groups[1] = group(QStringLiteral("NR"), QStringLiteral("Zeiten.NR"), QStringLiteral("{Nr}"));
        // "RECNR" has to run from 1 to 5, while "RECNR;2" begins again at 1 with the first record
        // of M2. The last argument turns the alternate row colours on.
        auto rep = report({{QStringLiteral("Nr"), QStringLiteral("NR"), {}},
                           {QStringLiteral("Lfd"), QStringLiteral("Lfd"), QStringLiteral("RECNR")},
                           {QStringLiteral("InGr"), QStringLiteral("InGr"), QStringLiteral("RECNR;2")},
                           {QStringLiteral("Projekt"), QStringLiteral("PROJ_NR"), {}, gfWert1Grp},
                           {QStringLiteral("Auftrag"), QStringLiteral("Auftrag"),
                            QStringLiteral("SUM(Projekte.AUFTR_SUM, Zeiten.PROJ_NR, Projekte.PROJ_NR)"), gfWert1Grp}},
                          groups, zeitenStatement(), &messages, true);
        QVERIFY(rep->CalculateSQL());
        // Numbers, colours and the values already shown are state kept during printing; the second
        // run would differ if any of it were carried over from the first.
        for (int run = 0; run < 2; ++run) {
            const TReportPages& pages = rep->Report().Prepare();
            // The title and five column titles are skipped by mid(6). The first row of M1 reads
            // M1, 1, 1, P1, 100 and its second only M1, 2, 2; the 100 after that is the sum line.
            // M2 shows P1.1 and 50, the values of its first record, although its other two belong
            // to P2.
            const QStringList texts = allTexts(pages);
            // "Wert Gruppe" columns, report functions too, show their value on the group's first row
            // and the function's once in the sum line
            QCOMPARE(texts.mid(6), (QStringList{"M1", "M1", "1", "1", "P1", "100", "M1", "2", "2", "100",
                                                "M2", "M2", "3", "1", "P1.1", "50", "M2", "4", "2", "M2", "5", "3",
                                                "50"}));
            // records 1, 3 and 5 filled (white is no fill), the second group beginning white
            std::vector<double> detailTops;
            for (const TPlacedBand& band : pages.Pages[0].Bands)
                if (band.name == QLatin1String("QRDetailBand"))
                    detailTops.push_back(band.top);
            // Checked first, because the comparison of the fills reads entries 0, 2 and 4.
            QCOMPARE(detailTops.size(), size_t(5));
            std::vector<double> fillTops;
            for (const TDisplayItem& item : pages.Pages[0].Items)
                if (item.kind == TDisplayItem::Rect) {
                    // Any other filled rectangle on the page would fail here, white ones included.
                    QCOMPARE(item.color, QColor(Qt::yellow));
                    fillTops.push_back(item.rect.top());
                }
            QCOMPARE(fillTops, (std::vector<double>{detailTops[0], detailTops[2], detailTops[4]}));
        }
        QCOMPARE(messages.size(), 2);  // once per print
        QVERIFY(messages.first().contains(QStringLiteral("Wert Gruppe")));
    }

    // The hierarchy rule: a sub-project that passes its order sum up counts 0 when its parent
    // is in the report, or (summing the sub-projects) the parent that takes it counts 0; the
    // value left out is coloured and the note band prints.
    void hierarchyRule_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("subProj");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("coloured");  // the value printed in the colour; "" none
        // With the rule off all three order sums count: 100 + 50 + 30.
        QTest::newRow("off") << false << false << "180" << "";
        // P1.1 gives its 50 up to P1, which is in the report, so 100 + 30 remain and the 50 is
        // coloured.
        QTest::newRow("parents") << true << false << "130" << "50";
        // Now P1.1 counts and P1 does not: 50 + 30, with the 100 coloured.
        QTest::newRow("sub-projects") << true << true << "80" << "100";
    }
    void hierarchyRule()
    {
        QFETCH(bool, on);
        QFETCH(bool, subProj);
        // The report holds only a pointer to the tree. The tree is declared first and so outlives
        // it.
        TPrjTree tree;
        tree.LoadFromDB(true);
        // Without P1.1 in the tree no parent would be found and the cases with the rule on would
        // fail for the wrong reason.
        QVERIFY(tree.FindPrjByNr(QStringLiteral("P1.1")));
        std::array<TReportBenutzerGruppe, 5> groups;
        groups[0].Summierung = true;
        groups[0].SummStr = QStringLiteral("Gesamt");
        // Set up by hand because the tree and the hierarchy settings go in before the columns,
        // which report() leaves no room for.
        auto rep = std::make_unique<TReportBenutzer>(db());
        rep->PrjTree = &tree;
        rep->SummierungHierarchie(on);
        rep->HierarchieSummSubProj(subProj);
        rep->HierarchieSummColor(0x0000FF);  // red
        rep->AddSpalte(*benutzerColumn({QStringLiteral("Projekt"), QStringLiteral("PROJ_NR"), {}, gfNone,
                                        QStringLiteral("Projekte")}, 0));
        rep->AddSpalte(*benutzerColumn({QStringLiteral("Auftrag"), QStringLiteral("AUFTR_SUM"), {}, gfSumme,
                                        QStringLiteral("Projekte")}, 30));
        rep->SetLayout(benutzerLayout());
        const QString statement = QStringLiteral("SELECT Projekte.PROJ_NR, Projekte.AUFTR_SUM\nFROM Projekte\nORDER BY Projekte.PROJ_NR");
        auto rows = std::make_shared<TMemTable>();
        rows->LoadFromReadOnlyQuery(db(), statement, {});
        rep->SetQuery(rows, statement, {});
        rep->SetSpalten();
        rep->SetGruppen(groups);
        // Comes after the query rows and the columns are set, as in reportOver.
        rep->SetHierarchiePrjNrList();
        QVERIFY(rep->CalculateSQL());
        const TReportPages& pages = rep->Report().Prepare();
        const QStringList texts = allTexts(pages);
        QFETCH(QString, total);
        QCOMPARE(texts.value(texts.indexOf(QStringLiteral("Gesamt")) + 1), total);
        QFETCH(QString, coloured);
        QStringList red;
        // Only the left-out value may be red, so the gathered texts have to be that value alone,
        // or nothing at all with the rule off.
        for (const TDisplayItem& item : pages.Pages[0].Items)
            if (item.kind == TDisplayItem::Text && item.color == QColor(Qt::red))
                red << pages.Expanded(item.text, 0);
        QCOMPARE(red, coloured.isEmpty() ? QStringList() : QStringList{coloured});
        // The note about the coloured values is the last text on the page, and only when there is
        // one.
        QCOMPARE(texts.last().startsWith(QLatin1String("Diese Felder")), !coloured.isEmpty());
    }

    // Bars: from the zero line by the value's share of the range, negative ones to the left in
    // their colour; all values 0 draw nothing and put the value 3 pixels right of the cell.
    void bars_data()
    {
        QTest::addColumn<QString>("expression");  // the bar's field in the statement
        QTest::addColumn<QList<double>>("lefts");  // mm from the cell's left, per record
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<QStringList>("colours");
        // The largest value, 5, fills the cell of 25 mm, so each unit is 5 mm: 2 gives 10 and 4
        // gives 20.
        QTest::newRow("positive") << "Zeiten.ANZAHL" << QList<double>{0, 0, 0, 0, 0} << QList<double>{10, 20, 5, 15, 25}
                                  << QStringList{"#008080", "#008080", "#008080", "#008080", "#008080"};
        // The values are -1, 1, -2, 0 and 2. The range of 4 over 25 mm makes 6.25 mm per unit and
        // puts the zero line at 12.5: -1 runs from 6.25 to 12.5 and -2 from 0 to 12.5. The value 0
        // has no length and thus no colour.
        QTest::newRow("both signs") << "Zeiten.ANZAHL - 3" << QList<double>{6.25, 12.5, 0, 12.5, 12.5}
                                    << QList<double>{6.25, 6.25, 12.5, 0, 12.5}
                                    << QStringList{"#ff0000", "#008080", "#ff0000", "", "#008080"};
        // A range of 0 has no share to work out. The empty lists also make the test check the
        // place of the value texts.
        QTest::newRow("all zero") << "0 * Zeiten.ANZAHL" << QList<double>{} << QList<double>{} << QStringList{};
    }
    void bars()
    {
        QFETCH(QString, expression);
        QFETCH(QList<double>, lefts);
        QFETCH(QList<double>, widths);
        QFETCH(QStringList, colours);
        auto rep = std::make_unique<TReportBenutzer>(db());
        rep->OnMessage = [](const QString&) {};
        auto column = benutzerColumn({QStringLiteral("Balken"), QStringLiteral("B"), {}}, 0);
        // As hexadecimal 8421376 is 0x808000. With red in the lowest byte that is red 0, green 128
        // and blue 128, the "#008080" of the data rows.
        column->Mask = QStringLiteral("Balken;0;1;8421376");  // teal; red below 0 by default
        rep->AddSpalte(*column);
        rep->SetLayout(benutzerLayout());
        // The order by employee and date is what lets the lists of the data rows be read record by
        // record.
        const QString statement = QStringLiteral("SELECT %1 AS B\nFROM Zeiten\nORDER BY Zeiten.NR, Zeiten.DATUM").arg(expression);
        auto rows = std::make_shared<TMemTable>();
        rows->LoadFromReadOnlyQuery(db(), statement, {});
        rep->SetQuery(rows, statement, {});
        rep->SetSpalten();
        rep->SetGruppen({});
        QVERIFY(rep->CalculateSQL());
        const TReportPages& pages = rep->Report().Prepare();
        // The margin is held in tenths of a mm, while the items are placed in mm from the page's
        // edge.
        const double cell = rep->Report().LeftMargin / 10.0;
        QList<double> gotLefts, gotWidths;
        QStringList gotColours;
        QList<double> valueLefts;
        for (const TDisplayItem& item : pages.Pages[0].Items) {
            // A bar is a very thick line; the pen width tells it from the thin ones.
            if (item.kind == TDisplayItem::Line && item.penMm > 2) {
                // whole pixels at 96 dpi: within a pixel of the exact share
                gotLefts << item.line.x1() - cell;
                gotWidths << item.line.x2() - item.line.x1();
                gotColours << item.color.name();
            } else if (item.kind == TDisplayItem::Text && pages.Expanded(item.text, 0).contains(QLatin1Char('0'))) {
                // A value text is known by a 0 in it, which the titles do not have. Five are
                // expected below, so a record without a bar still prints its value.
                valueLefts << item.rect.left() - cell;
            }
        }
        // records whose bar has no length draw none
        QList<double> wantLefts, wantWidths;
        QStringList wantColours;
        for (qsizetype i = 0; i < widths.size(); ++i)
            if (widths[i] > 0) {
                wantLefts << lefts[i];
                wantWidths << widths[i];
                wantColours << colours[i];
            }
        // The sizes must agree first, since the loop reads both lists by the same index.
        QCOMPARE(gotLefts.size(), wantLefts.size());
        for (qsizetype i = 0; i < wantLefts.size(); ++i) {
            // A pixel at 96 dpi is 25.4 / 96 = 0.26 mm, so 0.3 allows for one pixel of rounding
            // and no more.
            QVERIFY2(std::abs(gotLefts[i] - wantLefts[i]) < 0.3, qPrintable(QString::number(gotLefts[i])));
            QVERIFY2(std::abs(gotWidths[i] - wantWidths[i]) < 0.3, qPrintable(QString::number(gotWidths[i])));
        }
        QCOMPARE(gotColours, wantColours);
        QCOMPARE(valueLefts.size(), 5);
        // Three pixels are 0.79 mm; both sides are compared in whole hundredths of a mm.
        if (widths.isEmpty())
            for (double left : valueLefts)
                QCOMPARE(qRound(left * 100), qRound(3 * 25.4 / 96 * 100));
    }

    // The workbook export of a grouped report, read back by another program: the column titles,
    // the group rows only with the option, sums as numbers.
    void xlsxExport_data()
    {
        QTest::addColumn<bool>("groups");
        QTest::addColumn<QStringList>("rows");
        // The texts are Python's own notation, so a sum exported as text would read '6' in quotes
        // and fail against 6.
        QTest::newRow("with groups") << true
                                     << QStringList{"'Nr'|'Std'", "'Mitarbeiter M1'", "'M1'|2", "'M1'|4", "'Summe M1'|6",
                                                    "'Mitarbeiter M2'", "'M2'|1", "'M2'|3", "'M2'|5", "'Summe M2'|9",
                                                    "'Gesamtsumme'|15"};
        // Without the option the group titles and sums are left out, but the grand total stays.
        QTest::newRow("details only") << false
                                      << QStringList{"'Nr'|'Std'", "'M1'|2", "'M1'|4", "'M2'|1", "'M2'|3", "'M2'|5",
                                                     "'Gesamtsumme'|15"};
    }
    void xlsxExport()
    {
        QFETCH(bool, groups);
        QFETCH(QStringList, rows);
        auto rep = report({{QStringLiteral("Nr"), QStringLiteral("NR"), {}},
                           {QStringLiteral("Std"), QStringLiteral("ANZAHL"), {}, gfSumme}},
                          employeeGroups(), zeitenStatement());
        QVERIFY(rep->CalculateSQL());
        QStringList lines;
        QString err;
        // Empty cells are left out of each line, and a row with none filled gives an empty line
        // that exportedRows drops.
        const bool ran = exportedRows(*rep, groups ? TExportReportOptions{eroGroups} : TExportReportOptions{},
                                      "for row in ws.iter_rows(values_only=True):\n"
                                      "    print('|'.join(repr(v) for v in row if v is not None))\n",
                                      lines, err);
        // Only the missing module skips the test; any other failure of the export or the script
        // counts as an error.
        if (!ran && err.contains(QStringLiteral("No module named 'openpyxl'")))
            QSKIP("python3-openpyxl is not installed");
        QVERIFY2(ran, qPrintable(err));
        QCOMPARE(lines, rows);
    }

    // Detail cells of query fields keep their type in the workbook: numbers and dates with the
    // column's mask as their format, truth values as truth values; the cell after a date does
    // not take its format; an empty date gives no cell.
    void xlsxTypedCells()
    {
        // The rows are built by hand so that each field has a known type, whatever the database
        // would give back for it.
        auto rows = std::make_shared<TMemTable>();
        // The fields have to be complete before Open, because the rows are then filled by field
        // number.
        const auto field = [&rows](const char* name, ColumnType type) {
            TMemField f;
            f.FieldName = QString::fromLatin1(name);
            f.DataType = type;
            f.Size = 20;
            rows->AddField(f);
        };
        field("DATUM", ColumnType::Timestamp);
        field("NR", ColumnType::Varchar);
        field("FAKT", ColumnType::Boolean);
        field("ANZAHL", ColumnType::Float);
        rows->Open();
        const auto add = [&rows](const QVariant& datum, const char* nr, bool fakt, double anzahl) {
            rows->Append();
            rows->SetValue(0, datum);
            rows->SetValue(1, QString::fromLatin1(nr));
            rows->SetValue(2, fakt);
            rows->SetValue(3, anzahl);
            rows->Post();
        };
        add(QDateTime(QDate(2024, 3, 1), QTime(0, 0)), "M1", true, 2.75);
        // The missing date is what shows whether the cell after it stays in its own column and
        // format.
        add(QVariant(), "M2", false, 1.5);
        const QString zeiten = QStringLiteral("Zeiten");
        auto rep = reportOver({{QStringLiteral("Datum"), QStringLiteral("DATUM"), {}, gfNone, zeiten, QStringLiteral("dd.mm.yyyy")},
                               {QStringLiteral("Nr"), QStringLiteral("NR"), {}},
                               {QStringLiteral("Fakt"), QStringLiteral("FAKT"), {}, gfNone, zeiten, QStringLiteral("ja;nein")},
                               {QStringLiteral("Std"), QStringLiteral("ANZAHL"), {}, gfNone, zeiten, QStringLiteral("0.0")}},
                              {}, rows, zeitenStatement());
        QVERIFY(rep->CalculateSQL());
        // the page still shows the masked texts
        const QStringList texts = allTexts(rep->Report().Prepare());
        // On the page 2.75 is rounded by its mask to "2,8", while the workbook below must keep the
        // full 2.75 with the format 0.0. The second record starts at "M2", as its date prints
        // nothing.
        QCOMPARE(texts.mid(texts.indexOf(QStringLiteral("01.03.2024"))),
                 (QStringList{"01.03.2024", "M1", "ja", "2,8", "M2", "nein", "1,5"}));
        QStringList lines;
        QString err;
        const bool ran = exportedRows(*rep, {},
                                      "for row in ws.iter_rows(min_row=2):\n"
                                      "    print('|'.join(repr(c.value) + ' ' + c.number_format for c in row if c.value is not None))\n",
                                      lines, err);
        if (!ran && err.contains(QStringLiteral("No module named 'openpyxl'")))
            QSKIP("python3-openpyxl is not installed");
        QVERIFY2(ran, qPrintable(err));
        // The mask dd.mm.yyyy is read back as dd/mm/yyyy. The texts and truth values beside it
        // stay at "General".
        QCOMPARE(lines, (QStringList{"datetime.datetime(2024, 3, 1, 0, 0) dd/mm/yyyy|'M1' General|True General|2.75 0.0",
                                     "'M2' General|False General|1.5 0.0"}));
    }

    // Cancel in the wait window: false, and no values kept past it.
    void cancel()
    {
        // The condition reads a value of the current record, so the function needs one statement
        // per record and there is something to break off.
        auto rep = report({{QStringLiteral("Fn"), QStringLiteral("Fn"),
                            QStringLiteral("SUM(Zeiten.ANZAHL, Zeiten.PROJ_NR, Zeiten.PROJ_NR, Zeiten.BEZEICH <> #BEZEICH#)")}},
                          {}, zeitenStatement());
        TReportBenutzer* r = rep.get();
        // The flag is set from inside the calculation, through a plain pointer, as the report
        // itself owns this handler.
        rep->OnCalcProgress = [r](int percent) {
            if (percent >= 40)
                r->WaitAbbruch = true;
        };
        QVERIFY(!rep->CalculateSQL());
        // Five values would mean that all records were worked through in spite of the cancel.
        QVERIFY(rep->Spalten().At(0)->SqlSumValues.size() < 5);
    }

    // A picture of the header from the picture store, placed from its side of the band; a
    // name not stored shows nothing.
    void headerPicture_data()
    {
        QTest::addColumn<int>("slot");  // 0 left, 1 centre, 2 right
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("left");  // mm from the band's left; < 0 no picture
        QTest::newRow("left") << 0 << "logo.png" << 2.0;
        // The expected places assume a band of 180 mm and a picture of 20 mm. The offset of 2 is
        // added in each slot: left 2, centre 2 + 80 = 82 and right 2 + 160 = 162.
        QTest::newRow("centre") << 1 << "logo.png" << 2.0 + (180 - 20) / 2.0;
        QTest::newRow("right") << 2 << "logo.png" << 2.0 + 180 - 20;
        QTest::newRow("not stored") << 0 << "fehlt.png" << -1.0;
    }
    void headerPicture()
    {
        QFETCH(int, slot);
        QFETCH(QString, name);
        QFETCH(double, left);
        const QString file = m_dir.filePath(QStringLiteral("logo.png"));
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        QVERIFY(logo.save(file));
        // Stored under its file name, which is what the "Picture:" entry asks for. Each data row
        // saves it again.
        TPictureDB(db()).SavePictureFromFile(file);
        auto rep = report({{QStringLiteral("Nr"), QStringLiteral("NR"), {}}}, {}, zeitenStatement());
        TReportLayout layout = benutzerLayout();
        layout.Height(lbHeader) = 15;
        // Replaces the layout set by report(), whose header has no height and so no room for a
        // picture.
        rep->SetLayout(layout);
        QStringList lines(6);
        lines[slot] = QStringLiteral("Picture:%1|SizeX=20|SizeY=10|OffsX=2|OffsY=1").arg(name);
        rep->SetKopfFusszeile(lines, true);
        const TReportPages& pages = rep->Report().Prepare();
        const double bandLeft = rep->Report().LeftMargin / 10.0;
        QList<QRectF> images;
        // Items are placed from the page's edge; taking off the margins gives the place within the
        // header band, which stands at the top.
        for (const TDisplayItem& item : pages.Pages[0].Items)
            if (item.kind == TDisplayItem::Image)
                images << item.rect.translated(-bandLeft, -rep->Report().TopMargin / 10.0);
        if (left < 0) {
            QVERIFY(images.isEmpty());
            return;
        }
        QCOMPARE(images.size(), 1);
        // Compared in tenths of a mm, so small rounding errors do not count. The 10 for the top is
        // the offset of 1 mm.
        QCOMPARE(qRound(images[0].left() * 10), qRound(left * 10));
        QCOMPARE(images[0].size(), QSizeF(20, 10));
        QCOMPARE(qRound(images[0].top() * 10), 10);
    }

    // Many rows run over pages; the page-count token takes the prepared count.
    // Without full-width lines the band's lines end at the right edge of the last column.
    void rightMarginWithoutFullWidthLines_data()
    {
        QTest::addColumn<bool>("linienBreit");
        QTest::newRow("to the last column") << false;
        QTest::newRow("over the printable width") << true;
    }
    void rightMarginWithoutFullWidthLines()
    {
        QFETCH(bool, linienBreit);
        TReportBenutzer rep(db());
        rep.OnMessage = [](const QString&) {};
        rep.AddSpalte(*benutzerColumn({QStringLiteral("Nr"), QStringLiteral("NR"), {}}, 0));
        // Starts at 70 and is 25 wide, which is where the shorter lines must end.
        rep.AddSpalte(*benutzerColumn({QStringLiteral("Std"), QStringLiteral("ANZAHL"), {}}, 70));  // ends at 95 mm
        TReportLayout layout = benutzerLayout();
        layout.LinienBreit = linienBreit;
        layout.Frame(lbDetail).SetuTyp(1);
        rep.SetLayout(layout);
        auto rows = std::make_shared<TMemTable>();
        rows->LoadFromReadOnlyQuery(db(), zeitenStatement(), {});
        rep.SetQuery(rows, zeitenStatement(), {});
        rep.SetSpalten();
        // The frame set in the layout is taken over to the bands here, after the columns are set.
        rep.SetBandRahmen();
        rep.SetGruppen({});
        QVERIFY(rep.CalculateSQL());
        const TReportPages& pages = rep.Report().Prepare();
        const double left = rep.Report().LeftMargin / 10.0;
        // Over the full width the line reaches to 10 mm before the paper's edge; otherwise it ends
        // 95 mm after the left margin.
        const double right = linienBreit ? rep.Report().PageWidthMm() - 10.0 : left + 95;
        int lines = 0;
        for (const TDisplayItem& item : pages.Pages.at(0).Items)
            if (item.kind == TDisplayItem::Line && item.line.dy() == 0) {
                ++lines;
                QCOMPARE(std::min(item.line.x1(), item.line.x2()), left);
                QVERIFY2(std::abs(std::max(item.line.x1(), item.line.x2()) - right) < 0.05,
                         qPrintable(QString::number(std::max(item.line.x1(), item.line.x2()))));
            }
        QCOMPARE(lines, 5);  // one under each row
    }

    // An address column shows the attribute of the address whose key the row holds, read from
    // the program's own address table; a row without a key shows nothing.
    void addressColumn()
    {
        exec("INSERT INTO Adress (Suchbegr, AdressTyp, Firma1) VALUES ('Adler', 1, 'Adler GmbH'), ('Zeller', 2, 'Zeller AG')");
        // The query gives just a name and a key as text, so the firm names on the page can only
        // come from a look-up in Adress. The second part adds one row with an empty key, and the
        // sort puts it between the other two.
        const QString statement = QStringLiteral(
            "SELECT Suchbegr AS NR, CAST(ID AS VARCHAR(20)) AS KUNDE_DATA FROM Adress "
            "UNION ALL SELECT 'Ohne', '' FROM Adress WHERE Suchbegr = 'Adler' ORDER BY 1");
        TReportBenutzer rep(db());
        QStringList messages;
        rep.OnMessage = [&messages](const QString& text) { messages << text; };
        rep.AddSpalte(*benutzerColumn({QStringLiteral("Nr"), QStringLiteral("NR"), {}}, 0));
        rep.AddSpalte(*benutzerColumn({QStringLiteral("Firma"), QStringLiteral("Kunde.Firma"), {}}, 30));
        rep.SetLayout(benutzerLayout());
        auto rows = std::make_shared<TMemTable>();
        rows->LoadFromReadOnlyQuery(db(), statement, {});
        rep.SetQuery(rows, statement, {});
        rep.SetSpalten();
        rep.SetGruppen({});
        QVERIFY(rep.CalculateSQL());
        const QStringList texts = allTexts(rep.Report().Prepare());
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        // The title and two column titles are skipped. "Ohne" is followed directly by the next
        // row, because its firm cell is empty.
        QCOMPARE(texts.mid(3), (QStringList{"Adler", "Adler GmbH", "Ohne", "Zeller", "Zeller AG"}));
        // Takes the addresses out again, since the other tests share this database.
        exec("DELETE FROM Adress");
    }

    void pageCount()
    {
        auto rows = std::make_shared<TMemTable>();
        // Two hundred rows of 6 mm make 1200 mm, far more than one page holds.
        rows->LoadFromReadOnlyQuery(db(), QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) SELECT i AS NR FROM n"), {});
        TReportBenutzer rep(db());
        rep.OnMessage = [](const QString&) {};
        rep.AddSpalte(*benutzerColumn({QStringLiteral("Nr"), QStringLiteral("NR"), {}}, 0));
        TReportLayout layout = benutzerLayout();
        layout.Height(lbFooter) = 8;
        rep.SetLayout(layout);
        rep.SetQuery(rows, {}, {});
        rep.SetSpalten();
        rep.SetGruppen({});
        QVERIFY(rep.CalculateSQL());
        rep.SetKopfFusszeile({{}, {}, {}, {}, QStringLiteral("Seite ##PAGE## von ##ANZ##"), {}}, false);
        // The number of pages is known only after a first layout. It is then handed over for
        // ##ANZ##, and the pages are laid out again to print it.
        const int pages = rep.PreparePages();
        QVERIFY(pages > 1);
        rep.SetAnzSeiten(pages);
        const TReportPages& laid = rep.Report().Prepare();
        // Putting the number in must not change the page breaks, or the printed count would be
        // wrong.
        QCOMPARE(laid.PageCount(), pages);
        // Both places get the same number, as on the last page the current page equals the count.
        QVERIFY(laid.PageTexts(pages - 1).contains(QStringLiteral("Seite %1 von %1").arg(pages)));
    }

private:
    static TReportBenutzerGruppe group(const QString& field, const QString& expression, const QString& titel)
    {
        // The expression names the field for SQL and the data field names it in the query's rows.
        // Braces in the title stand for a column by its name, not by its field. Each group made
        // here is summed.
        TReportBenutzerGruppe g;
        g.Expression = expression;
        g.DataField = field;
        g.TitelStr = titel;
        g.Summierung = true;
        return g;
    }
    // Per employee with title and sum line, and the grand total.
    static std::array<TReportBenutzerGruppe, 5> employeeGroups()
    {
        // Entry 0 is the whole report, with a sum line but no title; the levels follow from the
        // outermost inwards. Entries 2 to 4 keep their defaults and stand for no group.
        std::array<TReportBenutzerGruppe, 5> groups;
        groups[0].Summierung = true;
        groups[0].SummStr = QStringLiteral("Gesamtsumme");
        groups[1] = group(QStringLiteral("NR"), QStringLiteral("Zeiten.NR"), QStringLiteral("Mitarbeiter {Nr}"));
        groups[1].SummStr = QStringLiteral("Summe {Nr}");
        return groups;
    }
    static QString zeitenStatement()
    {
        // The sort by NR keeps each employee's records together, as the groups need, and the date
        // fixes the order inside them. The order sum is repeated for each record of a project.
        // Tests that add a condition put it in before ORDER BY.
        return QStringLiteral("SELECT Zeiten.NR, Zeiten.PROJ_NR, Zeiten.BEZEICH, Zeiten.ANZAHL, Projekte.AUFTR_SUM\n"
                              "FROM Zeiten\n"
                              "LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR\n"
                              "ORDER BY Zeiten.NR, Zeiten.DATUM");
    }
    // The road's order, up to the report functions.
    std::unique_ptr<TReportBenutzer> report(const std::vector<BenutzerCol>& cols,
                                            const std::array<TReportBenutzerGruppe, 5>& groups, const QString& statement,
                                            QStringList* messages = nullptr, bool zeilenGrau = false)
    {
        auto rows = std::make_shared<TMemTable>();
        rows->LoadFromReadOnlyQuery(db(), statement, {});
        return reportOver(cols, groups, rows, statement, messages, zeilenGrau);
    }
    // The same over rows already read.
    std::unique_ptr<TReportBenutzer> reportOver(const std::vector<BenutzerCol>& cols,
                                                const std::array<TReportBenutzerGruppe, 5>& groups,
                                                const std::shared_ptr<TMemTable>& rows, const QString& statement,
                                                QStringList* messages = nullptr, bool zeilenGrau = false)
    {
        // Sets a report up as far as the groups and leaves CalculateSQL to the test, which can
        // then look at early messages, set a progress handler or change the layout first.
        auto rep = std::make_unique<TReportBenutzer>(db());
        // Keeps the caller's pointer, so the list has to live as long as the report; the tests
        // declare it first. Without a list the messages are dropped.
        rep->OnMessage = [messages](const QString& text) {
            if (messages)
                *messages << text;
        };
        double left = 0;
        for (const BenutzerCol& c : cols) {
            rep->AddSpalte(*benutzerColumn(c, left));
            // Columns are 25 mm wide and start at 0, 30, 60 and so on, so 5 mm stay free between
            // them.
            left += 30;
        }
        TReportLayout layout = benutzerLayout();
        layout.ZeilenGrau = zeilenGrau;
        layout.Colors[lbDetail] = 0x00FFFF;  // yellow
        rep->SetLayout(layout);
        // SetSpalten looks the fields up in the query, which therefore has to be set by then, as
        // do the columns themselves.
        rep->SetQuery(rows, statement, {});
        rep->SetSpalten();
        rep->SetBandRahmen();
        rep->SetGruppen(groups);
        rep->SetHierarchiePrjNrList();
        return rep;
    }
    // The report exported with these options, read back by openpyxl: the lines a script prints
    // about the first sheet (ws).
    bool exportedRows(TReportBenutzer& rep, TExportReportOptions options, const char* body, QStringList& lines,
                      QString& err) const
    {
        // The same file is written over by each export. On false, err holds what went wrong if the
        // script ran or the export failed, and the caller reads it to decide between skipping and
        // failing.
        const QString file = m_dir.filePath(QStringLiteral("export.xlsx"));
        // Stands in for the options dialog: it fills in the wanted options and answers as if
        // confirmed, so no window waits for a user.
        SetExportOptionsDialog([options](TExportReportOptions& chosen) {
            chosen = options;
            return true;
        });
        TMyXLSFilter filter(file);
        const bool shown = filter.ShowDialog();
        // The replacement is global, so it is taken back at once, before any of the returns below.
        SetExportOptionsDialog(nullptr);
        if (!shown)
            return false;
        rep.ExportToFilter(filter);
        // The workbook has to be finished before its success can be asked for and before another
        // program reads it.
        filter.Finish();
        if (!filter.ExportOK()) {
            err = QStringLiteral("the export failed");
            return false;
        }
        QFile script(m_dir.filePath(QStringLiteral("rows.py")));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        // The fixed start of the script opens the workbook given as its argument; the caller's
        // body then works on ws.
        script.write("import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n");
        script.write(body);
        script.close();
        // Looks in /usr/bin first and falls back to the plain name, which is then searched for in
        // PATH.
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        QProcess py;
        py.start(python.isEmpty() ? QStringLiteral("python3") : python, {script.fileName(), file});
        // Waits up to a minute. If the program cannot start or takes longer this is false, and so
        // is the result.
        const bool finished = py.waitForFinished(60000);
        err = QString::fromUtf8(py.readAllStandardError());
        // Splitting without empty parts also drops the one after the last line break.
        lines = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return finished && py.exitCode() == 0;
    }
    QSqlDatabase db() const { return m_tdb.db(); }
    void exec(const char* sql) const { ExecSql(db(), QString::fromUtf8(sql)); }

    // Lives as long as the test object, so all test methods see the same tables and rows.
    TestDatabase m_tdb;
    // Holds the text file, the picture, the workbook and the script; the directory is removed
    // together with the object.
    QTemporaryDir m_dir;
};

VARODAN_TEST_MAIN(TestReportBenutzer)
#include "tst_ReportBenutzer.moc"
