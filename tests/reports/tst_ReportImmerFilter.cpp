/*
 * Checks the SQL conditions that the project list and the times report build from their filter
 * settings, and the parsing of the settings lists of restricted rights. The condition builders are
 * tested twice: once by comparing the text and bound values they give for the SQLite dialect, and
 * once by running the condition on the test database and comparing the rows found. The fixture is
 * written once in initTestCase and only read afterwards, so the tests do not depend on each
 * other's order. Expected entry numbers refer to the order in which the fixture rows are inserted.
 */
#include "DateFunctions.h"
#include "ReportEinstFilter.h"
#include "ReportImmerFilter.h"
#include "SchemaObjects.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QTest>

namespace {

// Flattens the binds to "name=value" strings so that one QCOMPARE covers names, values and order.
// Date-times go through the dialect's own text form, which gives for example ":imf1=2024-03-01
// 00:00:00"; other values use their plain string form.
QStringList immerBindTexts(const SqlBinds& binds)
{
    QStringList texts;
    for (const auto& [name, value] : binds)
        texts << name + QLatin1Char('=')
                + (value.metaType().id() == QMetaType::QDateTime ? SqlDialect::dateTimeText(value.toDateTime())
                                                                 : value.toString());
    return texts;
}

// The leading true switches the project choice on. An empty "to" stands for a single project, not
// for an open range.
TReportPrjChoice immerPrj(const char* from, const char* to, bool sub)
{
    return {true, QString::fromUtf8(from), QString::fromUtf8(to), sub};
}

}  // namespace

// The data tests pass these structs through QVariant columns, and the macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(TProjektListeFilterInput)
Q_DECLARE_METATYPE(TZeitenFilterInput)

// The fixed conditions of the project list and the times report as text with bound values,
// and run over a small fixture on both engines; the settings lists of restricted rights.
class TestReportImmerFilter final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        // Each name must be one that FindTableDef knows, because its result is dereferenced
        // directly.
        for (const char* name : {"Kostenstellen", "Zeiten", "Projekte", "ZeitAufw"})
            for (const QString& sql : dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), sql);
        // The sub-project conditions call VorgBetween inside the SQL, so the database functions
        // have to be there before a condition is run.
        CreateStoredFunctions(db(), 1);
        // The quote in O'Neil is deliberate test data: a value pasted into the SQL text instead of
        // bound would break the statement.
        for (const auto& [nr, kuerzel] : {std::pair{"0001", "O'Neil"}, std::pair{"0002", "MS"}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES (:nr, :k)"),
                      {{":nr", QString::fromLatin1(nr)}, {":k", QString::fromUtf8(kuerzel)}});
        // 100.1 names 100 as its parent, which makes it the one sub-project; 100 and 200 stand at
        // the top.
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, Vorg) VALUES ('100', NULL), ('100.1', '100'), "
                                     "('200', NULL)"));
        // ids 1..7: project, employee, start, end
        const char* const rows[][4] = {
            {"100", "0001", "2024-03-01 08:00:00", "2024-03-01 10:00:00"},    // 1 morning
            {"100.1", "0002", "2024-03-01 13:00:00", "2024-03-01 15:00:00"},  // 2 afternoon
            {"200", "0001", "2024-03-01 22:30:00", "2024-03-02 01:00:00"},    // 3 over midnight
            {"200", "0002", "2024-03-02 23:00:00", "2024-03-02 23:30:00"},    // 4 late evening
            {"100", "0001", "2024-03-31 23:59:59.5", "2024-03-31 23:59:59.5"},  // 5 last fraction
            {"100", "0001", "2024-04-01 00:00:00", "2024-04-01 01:00:00"},    // 6 next month
            {"200", "0002", "2024-03-05 05:00:00", "2024-03-05 07:00:00"},    // 7 early morning
        };
        // The insert names no ID, so the numbering follows the array order. New rows belong at the
        // end, otherwise the ids expected by the run tests shift.
        for (const auto& r : rows)
            ExecQuery(db(), QStringLiteral("INSERT INTO Zeiten (PROJ_NR, NR, Datum, EndDat) VALUES (:p, :n, :d, :e)"),
                      {{":p", QString::fromLatin1(r[0])}, {":n", QString::fromLatin1(r[1])},
                       {":d", QString::fromLatin1(r[2])}, {":e", QString::fromLatin1(r[3])}});
        // Entry 2 is the only one with an expense, which the "with expenses" row relies on.
        ExecSql(db(), QStringLiteral("INSERT INTO ZeitAufw (ZeitID) VALUES (2)"));
    }

    // The project list's condition: text in the SQLite dialect's words and its bound values.
    void projektListe_data()
    {
        QTest::addColumn<TProjektListeFilterInput>("in");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("binds");
        // Default settings give an empty text and no binds, so a caller has to leave out the word
        // WHERE as well.
        QTest::newRow("all projects") << TProjektListeFilterInput{} << "" << QStringList{};
        QTest::newRow("100 to 200 running")
            << TProjektListeFilterInput{immerPrj("100", "200", false), TPrjAbgeschlChoice::Laufende, {}}
            << "((Projekte.PROJ_NR between :imf1 and :imf2) and (Projekte.Abgeschlossen<>true))"
            << QStringList{":imf1=100", ":imf2=200"};
        // With sub-projects the condition needs a range even for one project, so the empty end is
        // filled with the start and 100 is bound twice.
        QTest::newRow("100 with sub-projects")
            << TProjektListeFilterInput{immerPrj("100", "", true), TPrjAbgeschlChoice::Alle, {}}
            << "(COALESCE(VorgBetween(Projekte.PROJ_NR, :imf1, :imf2), 0) = 1)"
            << QStringList{":imf1=100", ":imf2=100"};
        // Without sub-projects an empty end gives a plain comparison with a single bind. The quote
        // stays untouched in the bound value.
        QTest::newRow("one project, closed")
            << TProjektListeFilterInput{immerPrj("O'Neil", "", false), TPrjAbgeschlChoice::Abgeschlossene, {}}
            << "((Projekte.PROJ_NR=:imf1) and (Projekte.Abgeschlossen=true))" << QStringList{":imf1=O'Neil"};
        // The parameter condition brings its own bind :flt1, whose prefix keeps it apart from the
        // :imf names numbered by the filter itself. It is appended last, in its own brackets.
        QTest::newRow("parameter condition in brackets")
            << TProjektListeFilterInput{{}, TPrjAbgeschlChoice::Laufende,
                                        {QStringLiteral("ProjektParam.Bauherr = :flt1"), {{":flt1", "Stadt"}}}}
            << "((Projekte.Abgeschlossen<>true) and (ProjektParam.Bauherr = :flt1))" << QStringList{":flt1=Stadt"};
    }
    void projektListe()
    {
        QFETCH(TProjektListeFilterInput, in);
        QFETCH(QString, text);
        QFETCH(QStringList, binds);
        const TReportCondition c = ProjektListeImmerFilter(SqlDialect::forEngine(DbEngine::Sqlite), in);
        QCOMPARE(c.Text, text);
        QCOMPARE(immerBindTexts(c.Binds), binds);
    }

    void zeiten_data()
    {
        QTest::addColumn<TZeitenFilterInput>("in");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("binds");
        QTest::newRow("nothing") << TZeitenFilterInput{} << "" << QStringList{};
        TZeitenFilterInput same;
        same.Prj = immerPrj("1000", "1000", false);
        // A range with equal ends shrinks to a plain comparison with one bind.
        QTest::newRow("1000 to 1000") << same << "((Zeiten.PROJ_NR=:imf1))" << QStringList{":imf1=1000"};
        TZeitenFilterInput ma;
        ma.EinMa = true;
        ma.Ma = QStringLiteral("ABC");
        // The employee is matched by Kuerzel, a column of Kostenstellen, so a query using this
        // condition has to join that table.
        QTest::newRow("employee") << ma << "((Kostenstellen.Kuerzel=:imf1))" << QStringList{":imf1=ABC"};
        TZeitenFilterInput datumAufw;
        datumAufw.EinDatum = true;
        datumAufw.Datum1 = QDate(2024, 3, 1);
        // The last day is included by binding the day after it as an exclusive upper limit: 31
        // March becomes "< 2024-04-01 00:00:00".
        datumAufw.Datum2 = QDate(2024, 3, 31);
        datumAufw.NurMitAufw = true;
        QTest::newRow("dates then expenses")
            << datumAufw
            << "(((Zeiten.Datum>= :imf1) and (Zeiten.Datum< :imf2))and (Zeiten.ID in (Select ZeitID from ZeitAufw)))"
            << QStringList{":imf1=2024-03-01 00:00:00", ":imf2=2024-04-01 00:00:00"};
        // A span over midnight is expressed by exclusion: it drops entries that start after 06:00
        // and end before 22:00 on the same date. That is why the end time is bound first, as
        // :imf3, and the start time second, as :imf4. The line break and blanks are part of the
        // compared text.
        TZeitenFilterInput nacht;
        nacht.Prj = immerPrj("100", "", true);
        nacht.UhrzeitZwischen = true;
        nacht.UhrzeitVon = QTime(22, 0);
        nacht.UhrzeitBis = QTime(6, 0);
        QTest::newRow("sub-projects, 22:00 to 06:00")
            << nacht
            << "(COALESCE(VorgBetween(Zeiten.PROJ_NR, :imf1, :imf2), 0) = 1 and (not(((time(Zeiten.Datum) > :imf3) and "
               "(time(Zeiten.EndDat) < :imf4)) and \r\n     (date(Zeiten.Datum) = date(Zeiten.EndDat)))))"
            << QStringList{":imf1=100", ":imf2=100", ":imf3=06:00:00", ":imf4=22:00:00"};
        // UhrzeitBis stays unset and therefore invalid. The time part is then dropped silently,
        // unlike a missing date, which throws in zeitenBadDate.
        TZeitenFilterInput ungueltig;
        ungueltig.UhrzeitZwischen = true;
        ungueltig.UhrzeitVon = QTime(8, 0);
        QTest::newRow("invalid time left out") << ungueltig << "" << QStringList{};
    }
    void zeiten()
    {
        QFETCH(TZeitenFilterInput, in);
        QFETCH(QString, text);
        QFETCH(QStringList, binds);
        const TReportCondition c = ZeitenImmerFilter(SqlDialect::forEngine(DbEngine::Sqlite), in);
        QCOMPARE(c.Text, text);
        QCOMPARE(immerBindTexts(c.Binds), binds);
    }
    // The date filter is switched on with neither date set, which has to raise ConvertError rather
    // than give a condition without dates.
    void zeitenBadDate()
    {
        TZeitenFilterInput in;
        in.EinDatum = true;
        QVERIFY_THROWS_EXCEPTION(ConvertError, ZeitenImmerFilter(dialect(), in));
    }

    // The conditions run on this engine over the fixture: the entries found.
    void zeitenRun_data()
    {
        QTest::addColumn<TZeitenFilterInput>("in");
        QTest::addColumn<QList<int>>("ids");
        TZeitenFilterInput oneil;
        oneil.EinMa = true;
        oneil.Ma = QStringLiteral("O'Neil");
        QTest::newRow("O'Neil") << oneil << QList<int>{1, 3, 5, 6};
        TZeitenFilterInput day;
        day.UhrzeitZwischen = true;
        day.UhrzeitVon = QTime(9, 0);
        day.UhrzeitBis = QTime(14, 0);
        // Entries 1 and 2 overlap the span. Entry 3, which ends on another date than it starts, is
        // expected as well, while 4 to 7 lie outside.
        QTest::newRow("09:00 to 14:00") << day << QList<int>{1, 2, 3};
        TZeitenFilterInput night;
        night.UhrzeitZwischen = true;
        night.UhrzeitVon = QTime(22, 0);
        night.UhrzeitBis = QTime(6, 0);
        // Only 1 and 2 lie wholly between 06:00 and 22:00 and drop out. Entry 7 runs from 05:00 to
        // 07:00 and stays, because it does not start after 06:00.
        QTest::newRow("22:00 to 06:00") << night << QList<int>{3, 4, 5, 6, 7};
        TZeitenFilterInput sub;
        sub.Prj = immerPrj("100", "", true);
        QTest::newRow("100 with sub-projects") << sub << QList<int>{1, 2, 5, 6};
        // Only the first date is set here, and unlike the case without dates this has to run
        // without an exception.
        TZeitenFilterInput aufw;
        aufw.NurMitAufw = true;
        aufw.EinDatum = true;
        aufw.Datum1 = QDate(2024, 3, 1);
        QTest::newRow("with expenses") << aufw << QList<int>{2};
    }
    void zeitenRun()
    {
        QFETCH(TZeitenFilterInput, in);
        QFETCH(QList<int>, ids);
        QCOMPARE(runZeiten(ZeitenImmerFilter(dialect(), in)), ids);
    }
    // The last day counts up to its last fraction of a second; where the engine keeps whole
    // seconds, the stored value is the next midnight and lies outside.
    void zeitenLastDay()
    {
        TZeitenFilterInput in;
        in.EinDatum = true;
        in.Datum1 = QDate(2024, 3, 31);
        in.Datum2 = QDate(2024, 3, 31);
        // Reads the stored start back, because the engine decides whether 23:59:59.5 stays on 31
        // March or becomes midnight of 1 April. The expected result follows from that.
        const ReadOnlyResult stored = ExecReadOnlyQuery(db(), QStringLiteral("SELECT Datum FROM Zeiten WHERE ID = 5"));
        const bool onLastDay = SqlDialect::toDateTime(stored.rows.at(0).at(0)).date() == in.Datum2;
        QCOMPARE(runZeiten(ZeitenImmerFilter(dialect(), in)), onLastDay ? QList<int>{5} : QList<int>{});
        in.Datum1 = QDate(2024, 3, 1);
        in.Datum2 = QDate(2024, 3, 1);
        // Entry 3 ends on 2 March but counts for 1 March, since the date condition looks at the
        // start alone.
        QCOMPARE(runZeiten(ZeitenImmerFilter(dialect(), in)), (QList<int>{1, 2, 3}));
    }
    // VorgBetween from 100 to 100 has to find the project itself and its child 100.1, but not 200.
    // The text can follow WHERE directly because this filter is never empty.
    void projektListeRun()
    {
        TProjektListeFilterInput in{immerPrj("100", "", true), TPrjAbgeschlChoice::Alle, {}};
        const TReportCondition c = ProjektListeImmerFilter(dialect(), in);
        const ReadOnlyResult r = ExecReadOnlyQuery(
            db(), QStringLiteral("SELECT PROJ_NR FROM Projekte WHERE ") + c.Text + QStringLiteral(" ORDER BY PROJ_NR"),
            c.Binds);
        QStringList found;
        for (const auto& row : r.rows)
            found << row.at(0).toString();
        QCOMPARE(found, (QStringList{"100", "100.1"}));
    }

    // Settings lists of a restricted right: read, written and the default preselected.
    void einstFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<int>("defaultId");
        QTest::addColumn<int>("preselect");
        // The ids stand before the # and the default after it. The last column is a position in
        // the list, not an id: 15 is the second entry, so its index is 1.
        QTest::newRow("default 15") << "12;15#15" << QList<int>{12, 15} << 15 << 1;
        QTest::newRow("default 12") << "12;15#12" << QList<int>{12, 15} << 12 << 0;
        QTest::newRow("no default") << "12;15" << QList<int>{12, 15} << -1 << 0;
        // A default missing from the list is kept when read and written, but the preselection
        // falls back to the first entry. Only an empty list gives -1.
        QTest::newRow("default not listed") << "12;15#7" << QList<int>{12, 15} << 7 << 0;
        QTest::newRow("empty") << "" << QList<int>{} << -1 << -1;
    }
    void einstFilter()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, ids);
        QFETCH(int, defaultId);
        QFETCH(int, preselect);
        const TReportEinstFilter f = TReportEinstFilter::Parse(text);
        QCOMPARE(f.Ids, ids);
        QCOMPARE(f.DefaultId, defaultId);
        // Format has to give back exactly the text that was parsed, so the data rows must be in
        // its normal form, without blanks or empty parts.
        QCOMPARE(TReportEinstFilter::Format(f.Ids, f.DefaultId), text);
        QCOMPARE(TReportEinstFilter::PreselectIndex(f.Ids, f.DefaultId), preselect);
    }
    void einstFilterJunk()
    {
        // Blanks around a number are tolerated, parts that are no number are skipped, and an
        // unreadable default counts as none, which is -1.
        const TReportEinstFilter f = TReportEinstFilter::Parse(QStringLiteral(" 3;x;;4 #y"));
        QCOMPARE(f.Ids, (QList<int>{3, 4}));
        QCOMPARE(f.DefaultId, -1);
        QVERIFY(f.Contains(4) && !f.Contains(5));
    }

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    const SqlDialect& dialect() const { return m_tdb.dialect(); }
    // Runs a times condition and returns the ids found. The left join supplies Kuerzel for the
    // employee filter without losing entries that have no matching Kostenstellen row, and the
    // fixed sort order allows a direct comparison of lists.
    QList<int> runZeiten(const TReportCondition& c) const
    {
        const ReadOnlyResult r = ExecReadOnlyQuery(
            db(),
            QStringLiteral("SELECT Zeiten.ID FROM Zeiten LEFT JOIN Kostenstellen ON Kostenstellen.NR = Zeiten.NR ")
                + (c.IsEmpty() ? QString() : QStringLiteral("WHERE ") + c.Text) + QStringLiteral(" ORDER BY Zeiten.ID"),
            c.Binds);
        QList<int> ids;
        for (const auto& row : r.rows)
            ids << row.at(0).toInt();
        return ids;
    }

    TestDatabase m_tdb;
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it.
VARODAN_TEST_GUILESS_MAIN(TestReportImmerFilter)
#include "tst_ReportImmerFilter.moc"
