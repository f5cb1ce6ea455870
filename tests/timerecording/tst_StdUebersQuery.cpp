// The hours overview's query and grid cells on both engines: rows per project or employee,
// leavers, one employee, sub-projects, costs, the read filter, the period's last day, target
// hours, and the one employee a read filter allows.
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "OverviewFixture.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdUebersQuery.h"
#include "StdUebersRun.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "TextFunctions.h"

#include <QScopeGuard>
#include <QTest>

namespace {

// "key|description|yyyymm=sum yyyymm=sum" per level-1 item, in tree order.
QStringList stdUebersRows(const TStdUebers& tree)
{
    // Sorting the "yyyymm=sum" texts puts the months in calendar order, because the year and month
    // have a fixed width. A sum of 6.0 prints as "6", and a missing description leaves two bars
    // side by side, as in "999||202602=1".
    QStringList rows;
    for (THierarchieItem* i1 = tree.Tree().GetFirstChild(); i1; i1 = i1->GetNextSibling()) {
        const auto* l1 = static_cast<const TStdUebersItem*>(i1);
        QStringList months;
        for (THierarchieItem* i2 = l1->GetFirstChild(); i2; i2 = i2->GetNextSibling())
            months << i2->Name + QLatin1Char('=') + QString::number(static_cast<const TStdUebersItem*>(i2)->fStdSum);
        months.sort();
        rows << l1->Name + QLatin1Char('|') + l1->fBezeich + QLatin1Char('|') + months.join(QLatin1Char(' '));
    }
    return rows;
}

// Text form of the target and difference cells. The hour sums are compared through
// FloatToStrThousand instead, so the two must not be swapped in the expectations.
QString zahl2(double v) { return FloatToStrExt(v, 0, 2); }

}  // namespace

// The tests share one set of seven dated entries, written once in initTestCase. They otherwise
// only read; periodCoveringAllEntries adds an undated entry and removes it again. A new entry in
// the fixture changes most expected sums and the count checked in badFilterKeepsTree.
class TestStdUebersQuery final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db() const { return m_fixture.db(); }

    // Writes one time entry with bound values, so the date reaches both engines as a date and not
    // as text. Hours and costs are given separately; nothing is computed from a rate here.
    void addZeit(const char* nr, const char* prj, const QDateTime& datum, double std, double kosten)
    {
        ExecQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ANZAHL, KOSTEN) VALUES (:n, :p, :d, :a, :k)"),
                  {{QStringLiteral(":n"), QString::fromLatin1(nr)},
                   {QStringLiteral(":p"), QString::fromLatin1(prj)},
                   {QStringLiteral(":d"), datum},
                   {QStringLiteral(":a"), std},
                   {QStringLiteral(":k"), kosten}});
    }

    // Base parameters of the tests: January and February 2026, seen from a fixed day. Because
    // today is set to December 15, 2026, the employee who left on June 30 is a leaver whatever the
    // clock says on the day of the run.
    static TStdUebersParams janFeb()
    {
        TStdUebersParams p;
        p.dateVon = QDate(2026, 1, 1);
        p.dateBis = QDate(2026, 2, 28);
        p.today = QDate(2026, 12, 15);
        return p;
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        // The expected headings and report texts, such as "Bezeichnung" and "Differenz", are
        // German, so the German strings have to be set before a test builds cells.
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        CreateOverviewTables(m_fixture, {"Projekte", "Kostenstellen", "Zeiten", "Soll_Ist"});
        // Project 100.1 names 100 in VORG and so is its sub-project, while 200 stands alone.
        // Project 999 is left out on purpose of this table: entries on it must still appear, with
        // an empty description.
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH) VALUES ('100', '', 'Haus'), "
                                     "('100.1', '100', 'Keller'), ('200', '', 'Brücke')"));
        // Inserts one row of Kostenstellen. The leaving date comes in as a QVariant so that it can
        // also be a null that still carries the date type.
        const auto staff = [this](const char* nr, const char* k, const char* bez, bool personal, const QVariant& austr) {
            ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal, AustrDat) VALUES (:n, :k, :b, :p, :a)"),
                      {{QStringLiteral(":n"), QString::fromLatin1(nr)},
                       {QStringLiteral(":k"), QString::fromLatin1(k)},
                       {QStringLiteral(":b"), QString::fromUtf8(bez)},
                       {QStringLiteral(":p"), personal},
                       {QStringLiteral(":a"), austr}});
        };
        staff("M1", "AB", "Berta Anders", true, QVariant(QMetaType(QMetaType::QDateTime)));
        // Left after the period but before today, so his January hours lie in the period and he
        // still counts as a leaver.
        staff("M2", "CD", "Carl Dorn", true, QDateTime(QDate(2026, 6, 30), QTime(0, 0)));
        // Not marked as Personal. His 7 hours on project 200 appear in no expected row: with
        // leavers included, January shows 5 there and not 12.
        staff("M3", "XY", "Kopierer", false, QVariant(QMetaType(QMetaType::QDateTime)));
        addZeit("M1", "100", QDateTime(QDate(2026, 1, 5), QTime(8, 0)), 4, 200);
        // the period's last day counts whole, although the entry starts in the afternoon
        addZeit("M1", "100", QDateTime(QDate(2026, 1, 31), QTime(14, 0)), 2, 100);
        // Falls to the sub-project, which tells a query for project 100 alone (January only) from
        // one with its sub-projects (3 more hours in February).
        addZeit("M1", "100.1", QDateTime(QDate(2026, 2, 10), QTime(8, 0)), 3, 150);
        // Booked on a number that Projekte does not have, and again in the afternoon of the last
        // day of the period, so losing either case drops the row 999.
        addZeit("M1", "999", QDateTime(QDate(2026, 2, 28), QTime(17, 0)), 1, 50);
        addZeit("M2", "200", QDateTime(QDate(2026, 1, 7), QTime(8, 0)), 5, 250);
        addZeit("M3", "200", QDateTime(QDate(2026, 1, 8), QTime(8, 0)), 7, 0);
        // Exactly the midnight that ends February 28. An upper bound that included the next day's
        // midnight would add 202603=9 to project 100.
        addZeit("M1", "100", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), 9, 450);
        // January has target hours and February has none, which cellsWithTargetHours needs for its
        // empty cells. The 170 of March lie outside the period and must not enter the total.
        ExecSql(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden) VALUES ('M1', '202601', 160), ('M1', '202603', 170)"));
    }
    void cleanupTestCase() { SetSprachStrings(nullptr); }

    void rows_data()
    {
        // The choice is a small text that rows() takes apart into parameters; kstNr is the number
        // LoadStdUebers is expected to return. The expected rows are split at commas, so no
        // description may contain one.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("kstNr");
        // Project 100 sums 4 and 2 hours to 6. Project 200 is missing because only the leaver M2
        // and the non-staff M3 booked on it.
        const QString prjAlle = QStringLiteral("100|Haus|202601=6,100.1|Keller|202602=3,999||202602=1");
        QTest::newRow("projects, leavers before today left out") << "" << prjAlle.split(QLatin1Char(',')) << "M1";
        QTest::newRow("projects with leavers")
            << "mitAusgeschiedene" << QStringLiteral("100|Haus|202601=6,100.1|Keller|202602=3,200|Brücke|202601=5,999||202602=1").split(QLatin1Char(','))
            << "M1";
        // Asking for one employee by name shows his hours although the leavers flag is off in this
        // case.
        QTest::newRow("one employee who left") << "ma=CD" << QStringList{QStringLiteral("200|Brücke|202601=5")} << "M2";
        // The same three rows as in the first case, with KOSTEN summed in place of ANZAHL: 200 +
        // 100 = 300 for project 100 in January.
        QTest::newRow("projects in costs") << "kosten" << QStringLiteral("100|Haus|202601=300,100.1|Keller|202602=150,999||202602=50").split(QLatin1Char(','))
                                           << "M1";
        QTest::newRow("read filter") << "filter" << QStringList{QStringLiteral("200|Brücke|202601=5")} << "M2";
        // With employees on the left, the leaver CD is listed although the leavers flag is off.
        // The 4 hours of AB in February are 3 on 100.1 and 1 on 999.
        QTest::newRow("employees, all projects")
            << "employees" << QStringList{QStringLiteral("AB|Berta Anders|202601=6 202602=4"), QStringLiteral("CD|Carl Dorn|202601=5")} << "M1";
        QTest::newRow("employees, one project") << "employees prj=100" << QStringList{QStringLiteral("AB|Berta Anders|202601=6")} << "M1";
        // The 3 hours on 100.1 join in, the hour on 999 does not: February shows 3, against 4 over
        // all projects.
        QTest::newRow("employees, project with sub-projects")
            << "employees prj=100 sub" << QStringList{QStringLiteral("AB|Berta Anders|202601=6 202602=3")} << "M1";
        QTest::newRow("nothing in the period") << "2019" << QStringList{} << "";
    }
    void rows()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, rows);
        QFETCH(QString, kstNr);
        TStdUebersParams p = janFeb();
        // The filter case allows only CD, who has left, so it needs the leavers as well; otherwise
        // their exclusion would hide the one employee under test.
        p.mitAusgeschiedene = choice.contains(QLatin1String("mitAusgeschiedene")) || choice == QLatin1String("filter");
        p.kosten = choice.contains(QLatin1String("kosten"));
        p.einMa = choice.startsWith(QLatin1String("ma="));
        // Filled for other choices too, where it holds a meaningless rest: "kosten" gives "ten".
        // That does no harm to the expected rows, since einMa decides whether the name is used;
        // projekt and einProj work the same way.
        p.ma = choice.mid(3);
        p.leftColProj = !choice.startsWith(QLatin1String("employees"));
        p.einProj = choice.contains(QLatin1String("prj="));
        p.projekt = QStringLiteral("100");
        p.subProj = choice.endsWith(QLatin1String("sub"));
        if (choice == QLatin1String("filter"))
            p.rechteFilterR = QStringLiteral("Kostenstellen.KUERZEL='CD'");
        if (choice == QLatin1String("2019")) {
            p.dateVon = QDate(2019, 1, 1);
            p.dateBis = QDate(2019, 12, 31);
        }
        TStdUebers tree;
        // The case without entries expects an empty tree, so even an empty result has to clear
        // this item.
        tree.AddLevel2Sum(QStringLiteral("alt"), QStringLiteral("201901"), 1);  // a previous run is replaced
        // The load has to come first, because the next check reads the tree it fills.
        QCOMPARE(LoadStdUebers(db(), p, tree), kstNr);
        QCOMPARE(stdUebersRows(tree), rows);
    }

    // A period that holds every dated entry leaves the period out of the statement: the same
    // rows as with it, and entries without a date still count in no period.
    void periodCoveringAllEntries_data()
    {
        // The dated entries run from January 5 to March 1, 2026. Each case places the period
        // around, across or beside that span; coversAll says whether both ends lie within it.
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<bool>("coversAll");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("every entry") << QDate(2026, 1, 1) << QDate(2026, 3, 31) << true
                                     << QStringLiteral("100|Haus|202601=6 202603=9,100.1|Keller|202602=3,999||202602=1").split(QLatin1Char(','));
        QTest::newRow("years around them") << QDate(2015, 1, 1) << QDate(2030, 12, 31) << true
                                           << QStringLiteral("100|Haus|202601=6 202603=9,100.1|Keller|202602=3,999||202602=1").split(QLatin1Char(','));
        QTest::newRow("last entry after") << QDate(2026, 1, 1) << QDate(2026, 2, 28) << false
                                          << QStringLiteral("100|Haus|202601=6,100.1|Keller|202602=3,999||202602=1").split(QLatin1Char(','));
        // Starting on January 6 cuts off the 4 hours of January 5, which leaves 2 for project 100
        // in January.
        QTest::newRow("first entry before") << QDate(2026, 1, 6) << QDate(2026, 3, 31) << false
                                            << QStringLiteral("100|Haus|202601=2 202603=9,100.1|Keller|202602=3,999||202602=1").split(QLatin1Char(','));
        QTest::newRow("none in it") << QDate(2019, 1, 1) << QDate(2019, 12, 31) << false << QStringList{};
    }
    void periodCoveringAllEntries()
    {
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        QFETCH(bool, coversAll);
        QFETCH(QStringList, rows);
        // An undated entry with 50 hours, large enough to stand out if a statement without the
        // period condition let it through.
        ExecQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ANZAHL, KOSTEN) VALUES ('M1', '100', :d, 50, 2500)"),
                  {{QStringLiteral(":d"), QVariant(QMetaType(QMetaType::QDateTime))}});
        // A failed QCOMPARE leaves the function at once, so the row is removed by a guard. If it
        // stayed, the following cases would pile up more of them and the count of 7 in
        // badFilterKeepsTree would no longer hold.
        const auto undated = qScopeGuard([this] { ExecSql(db(), QStringLiteral("DELETE FROM Zeiten WHERE DATUM IS NULL")); });
        TStdUebersParams p = janFeb();
        p.dateVon = von;
        p.dateBis = bis;
        QCOMPARE(StdUebersCoversAllEntries(db(), p), coversAll);
        TStdUebers tree;
        QCOMPARE(LoadStdUebers(db(), p, tree), rows.isEmpty() ? QString() : QStringLiteral("M1"));
        QCOMPARE(stdUebersRows(tree), rows);
        // The placeholder of the period's start shows whether the condition is part of the
        // statement: present when the period does not cover all entries, absent when it does.
        QCOMPARE(StdUebersStatement(db(), p, coversAll).sql.contains(QLatin1String(":DateVon")), !coversAll);
    }

    // A read filter that cannot run keeps the previous tree.
    void badFilterKeepsTree()
    {
        TStdUebersParams p = janFeb();
        // The filter text becomes part of the statement, so an unknown column surfaces as a
        // DatabaseError when the query runs. The single item added before must then still be in
        // the tree.
        p.rechteFilterR = QStringLiteral("NoSuchColumn = 1");
        TStdUebers tree;
        tree.AddLevel2Sum(QStringLiteral("alt"), QStringLiteral("202601"), 1);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, LoadStdUebers(db(), p, tree));
        QCOMPARE(tree.Level1Count(), 1);
        // This text would close the condition and start further statements. The load has to fail,
        // and the count below shows that the DELETE did not run.
        p.rechteFilterR = QStringLiteral("1=1); DELETE FROM Zeiten; SELECT (1");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, LoadStdUebers(db(), p, tree));
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten"));
        QVERIFY(q.next());
        // The seven entries written by addZeit in initTestCase.
        QCOMPARE(q.value(0).toInt(), 7);
    }

    // One employee's projects in hours: target and difference where Soll_Ist has the month,
    // empty and not summed where it has not.
    void cellsWithTargetHours()
    {
        TStdUebersParams p = janFeb();
        p.einMa = true;
        p.ma = QStringLiteral("AB");
        TStdUebers tree;
        // The returned number is the key for the target hours in the next step, so the load must
        // run before LoadSollStunden.
        const QString kst = LoadStdUebers(db(), p, tree);
        const TStdUebersCells c = StdUebersCells(tree, p, true, LoadSollStunden(db(), kst, p.dateVon, p.dateBis));
        // Columns 0 and 1 hold project and description, so the first month stands in column 2. Two
        // months and the sum column make five in all.
        QCOMPARE(c.leftCellCol, 2);
        QCOMPARE(c.colCount, 5);
        QCOMPARE(c.rows.at(0), (QStringList{"Projekt", "Bezeichnung", "01/26", "02/26", "Summe"}));
        // Row 0 is the heading, so row 3 is the third project. A month without hours stays an
        // empty cell instead of showing 0.
        QCOMPARE(c.rows.at(3), (QStringList{"999", "", "", FloatToStrThousand(1, 0, 2), FloatToStrThousand(1, 0, 2)}));
        QCOMPARE(c.sumRows.size(), 3);
        // Column 3 is February: 3 hours on 100.1 and 1 on 999 make 4.
        QCOMPARE(c.sumRows.at(0).at(3), FloatToStrThousand(4, 0, 2));
        QCOMPARE(c.sumRows.at(1), (QStringList{"Soll", "", zahl2(160), "", zahl2(160)}));
        // January gives 6 - 160 = -154. The total is -154 as well and not 10 - 160 = -150, because
        // the 4 hours of February have no target to be compared with.
        QCOMPARE(c.sumRows.at(2), (QStringList{"Differenz", "", zahl2(-154), "", zahl2(-154)}));
        QVERIFY(c.differenz.at(2) < 0);
    }

    void cells_data()
    {
        // Each case spans a single month, so the columns are project, month and sum, plus the
        // description if asked for. Sum, target and difference rows appear for hours; costs have
        // the sum row alone.
        QTest::addColumn<bool>("kosten");
        QTest::addColumn<bool>("bezeich");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("colCount");
        QTest::addColumn<int>("sumRows");
        QTest::newRow("costs: only the sum row") << true << false << 2026 << 3 << 1;
        QTest::newRow("one month with descriptions") << false << true << 2026 << 4 << 3;
        QTest::newRow("empty result: zero totals") << false << false << 2019 << 3 << 3;
    }
    void cells()
    {
        QFETCH(bool, kosten);
        QFETCH(bool, bezeich);
        QFETCH(int, year);
        QFETCH(int, colCount);
        QFETCH(int, sumRows);
        TStdUebersParams p = janFeb();
        p.dateVon = QDate(year, 1, 1);
        // The end day is the 31st in one case and the 15th in the others; either way the period
        // stays inside January.
        p.dateBis = QDate(year, 1, year == 2026 && !kosten ? 31 : 15);
        p.einMa = true;
        p.ma = QStringLiteral("AB");
        p.kosten = kosten;
        TStdUebers tree;
        LoadStdUebers(db(), p, tree);
        // No target hours are passed, yet the hour cases still expect the target and difference
        // rows.
        const TStdUebersCells c = StdUebersCells(tree, p, bezeich, {});
        QCOMPARE(c.colCount, colCount);
        QCOMPARE(c.sumRows.size(), sumRows);
        if (year == 2019) {
            // Only the heading is left when no project has hours, and the sum row then shows
            // formatted zeros instead of empty cells.
            QCOMPARE(c.rows.size(), 1);
            QCOMPARE(c.sumRows.at(0), (QStringList{"Summe", FloatToStrThousand(0, 0, 2), FloatToStrThousand(0, 0, 2)}));
        }
    }

    void einzigerKuerzel_data()
    {
        // An empty kuerzel means that the filter does not settle on one employee, either because
        // it names two or because it names none. A further condition joined with "and" does not
        // prevent a match.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("kuerzel");
        QTest::newRow("one, quoted, with blanks") << "(Kostenstellen.KUERZEL = 'AB')" << "AB";
        QTest::newRow("lower case, double quotes") << "kuerzel=\"CD\" and Personal=1" << "CD";
        QTest::newRow("two employees") << "KUERZEL='AB' or KUERZEL='CD'" << "";
        QTest::newRow("other filter") << "Personal=1" << "";
        QTest::newRow("empty") << "" << "";
    }
    void einzigerKuerzel()
    {
        QFETCH(QString, filter);
        QFETCH(QString, kuerzel);
        QCOMPARE(EinzigerKuerzelAusFilter(filter), kuerzel);
    }

    // The progress told before the result: SQLite's share of its steps; PostgreSQL, whose server
    // tells no share of a query, the busy bar from the start, so the bar never stands at 0 %.
    void progressBeforeTheResult()
    {
        QList<int> told;
        // Runs by database name instead of the fixture's connection. The callback collects what is
        // told until the result is returned.
        const TStdUebersResult r =
            RunStdUebers(CurrentDatabaseName(), janFeb(), false, [&told](int percent) { told << percent; }, 0);
        QVERIFY(!r.error);
        QVERIFY(r.tree);
        QCOMPARE(r.tree->Level1Count(), 3);
        // Without this check the loop below would pass even if no progress had been told.
        QVERIFY(!told.isEmpty());
        const bool pg = m_fixture.dialect().engine() == DbEngine::Postgres;
        for (int percent : told) {
            if (pg)
                QCOMPARE(percent, StdUebersBusy);
            else
                QVERIFY2(percent >= 0 && percent < 100, qPrintable(QString::number(percent)));
        }
    }

    void reportFelder()
    {
        TStdUebersParams p = janFeb();
        p.einMa = true;
        p.ma = QStringLiteral("AB");
        TStdUebers tree;
        // The tree is filled by hand, so the report fields are tested without a query.
        tree.AddLevel2Sum(QStringLiteral("100"), QStringLiteral("202601"), 2);
        TStdUebersLayout l;
        l.monatVon = QStringLiteral("01/26");
        l.monatBis = QStringLiteral("02/26");
        TStdUebersReportFelder f = StdUebersReportFelder(tree, p, l, QStringLiteral("M1"), QStringLiteral("€"));
        QCOMPARE(f.infoText, QStringLiteral("Stunden Mitarbeiter: AB (Std)"));
        QCOMPARE(f.zeitraumText, QStringLiteral("01/26 bis 02/26"));
        QCOMPARE(f.colCount, 3);
        // One project plus the three rows for sum, target and difference; the heading is not
        // counted. In costs below, one item and one sum row give 2.
        QCOMPARE(f.rowCount, 4);
        QCOMPARE(f.breiteBez, 0.0);
        p.kosten = true;
        p.leftColProj = false;
        l.bezeich = true;
        f = StdUebersReportFelder(tree, p, l, QStringLiteral("M1"), QStringLiteral("€"));
        // The employee is still set in the parameters, but with employees on the left the text
        // names the projects instead. The currency sign replaces "Std" as soon as costs are shown.
        QCOMPARE(f.infoText, QStringLiteral("Kosten alle Projekte (€)"));
        QCOMPARE(f.rowCount, 2);
        QCOMPARE(f.breiteBez, 40.0);
        QCOMPARE(f.ersteSpalteTitel, QStringLiteral("Mitarbeiter"));
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated .moc has to be included
// after it.
VARODAN_TEST_MAIN(TestStdUebersQuery)
#include "tst_StdUebersQuery.moc"
