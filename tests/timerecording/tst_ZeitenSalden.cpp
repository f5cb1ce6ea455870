// The running overtime and holiday balances and the totals of a year of target months on both
// engines: whatever road writes the entries (a save, a move, a delete, a series and its delete,
// the grid page, a recalculation), every stored Soll_Ist row and project total equals what the
// full recalculation computes, also for months with target hours but no entry, over a month
// end and a year end, with a second cost group and an employee who is not staff.
#include "AllParams.h"
#include "ClockDays.h"
#include "DBUtil.h"
#include "EntryFixture.h"
#include "Global.h"
#include "KalenderTabelleRules.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "RechnenWork.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TotalsCheck.h"
#include "Transaction.h"
#include "ZeitenSave.h"
#include "ZeitSerie.h"

#include <QHash>
#include <QSqlQuery>
#include <QTest>

#include <tuple>

namespace {

// Builds an entry that is not yet stored. The day is not part of it, the caller passes that to
// Save() separately. An empty `tl` books on the project itself, as the entries on P2 and U1 do.
// The type is ztArbeit even for the holiday on U1, so only the project sets that entry apart.
TItemData entry(const char* kuerzel, const char* from, const char* to, const char* prj, const char* tl = "")
{
    TItemData item;
    item.Typ = ztArbeit;
    item.Source = sZeiten;
    item.StartTime = clockFraction(from);
    item.EndTime = clockFraction(to);
    item.Kuerzel = QString::fromLatin1(kuerzel);
    item.PrjNr = QString::fromLatin1(prj);
    item.Teilleist = QString::fromLatin1(tl);
    item.Taetig = QStringLiteral("Planung");
    return item;
}

QDate day(int y, int m, int d) { return QDate(y, m, d); }

}  // namespace

// All slots work on one database and one object, and nothing is reset between data rows. A row
// therefore depends on the rows before it, and a new row changes the starting point of all that
// follow.
class TestZeitenSalden final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    // Kept across data rows. A name that was never stored gives 0, which write() rejects before a
    // move.
    QHash<QString, int> m_ids;  // entries by the name a step gave them
    QSqlDatabase db() const { return m_fixture.db(); }

    QStringList totals() const { return StoredTotals(db()); }
    QStringList sollIst(const QString& nr) const { return SollIstRows(db(), nr); }
    QStringList recalculated(bool withAccounts = true) const { return RecalculatedTotals(db(), withAccounts); }
    // The booking period of each project covers the days of its entries; the recalculation
    // keeps it by month (its first day), a posting by day.
    void bookingPeriodCoversEntries() const
    {
        // One row per entry with its project's period beside it. The inner join leaves out entries
        // whose number has no row in Projekte.
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Zeiten.PROJ_NR, Zeiten.DATUM, Projekte.FirstDate, "
                                                     "Projekte.LastDate FROM Zeiten JOIN Projekte ON "
                                                     "Zeiten.PROJ_NR = Projekte.PROJ_NR"));
        while (q.next()) {
            const QDate d = SqlDialect::toDateTime(q.value(1)).date();
            const QDate first = SqlDialect::toDateTime(q.value(2)).date();
            const QDate last = SqlDialect::toDateTime(q.value(3)).date();
            const QString what = QStringLiteral("%1 on %2: %3 to %4")
                                     .arg(q.value(0).toString(), d.toString(Qt::ISODate), first.toString(Qt::ISODate),
                                          last.toString(Qt::ISODate));
            // An invalid QDate compares as earlier than every valid one, so without isValid() an
            // unset first date would pass. The end is compared with the first of the entry's
            // month: for an entry on 2026-12-31 a LastDate of 2026-12-01 is enough.
            QVERIFY2(first.isValid() && first <= d && last >= QDate(d.year(), d.month(), 1), qPrintable(what));
        }
    }
    // Gives a new object for each call. A series is deleted through another object than the one
    // that created it, and only the id in m_ids links the two.
    TZeitSerie serie() const
    {
        TZeitSerie s(db(), GetPrjTree());
        s.calStart = {8, 8, 8, 8, 8, 9, 9};
        return s;
    }
    void write(const QString& road);

private Q_SLOTS:
    // The order counts: the parameters must be set before the schema creator is connected to them,
    // the tables must exist before rows go in, and the project tree is loaded after its projects
    // are inserted. A QVERIFY that fails here keeps QTest from running the tests.
    void initTestCase()
    {
        SetProgramVariantFlags(0);  // the edition with the rate history: entries carry costs
        VARODAN_CREATE_TEST_DB(m_fixture);
        SetGlobal(std::make_unique<TGlobal>());
        SetAllParams(std::make_unique<TAllParams>(true));
        TGenerateDB generator(m_fixture.name());
        AllParams()->ConnectSchemaCreator(generator);
        generator.CreateTables(false);
        generator.CreateFunctions();
        // Leaves the row inserted next as the only one. Its region T-N is the one the employees
        // carry and the one given to Generieren() below.
        ExecSql(db(), QStringLiteral("DELETE FROM IniData"));
        ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES (:h)"),
                  {{QStringLiteral(":h"), QStringLiteral("[T;Test]\nR01=T-N;Ohne;\n")}});
        // two groups; EF books hours that are no staff hours
        for (const auto& [nr, kuerzel, gruppe, personal, rate] :
             {std::tuple{"M1", "AB", "G1", true, 50}, std::tuple{"M2", "CD", "G2", true, 30},
              std::tuple{"M3", "EF", "G2", false, 20}}) {
            const QString n = QString::fromLatin1(nr);
            ExecQuery(db(),
                      QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE, Personal, EintrDat, Region) "
                                     "VALUES (:nr, :k, :g, :p, :e, 'T-N')"),
                      {{QStringLiteral(":nr"), n},
                       {QStringLiteral(":k"), QString::fromLatin1(kuerzel)},
                       {QStringLiteral(":g"), QString::fromLatin1(gruppe)},
                       {QStringLiteral(":p"), personal},
                       {QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
            // The rate applies from the date of entry, years before the first entry of the tests,
            // so none of them falls before it.
            ExecQuery(db(), QStringLiteral("INSERT INTO StdSatzHistory (NR, AbDatum, KOST_EIN) VALUES (:nr, :a, :r)"),
                      {{QStringLiteral(":nr"), n},
                       {QStringLiteral(":a"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))},
                       {QStringLiteral(":r"), rate}});
            AddEntryTestWeek(db(), n);
            // a year of target months before the first entry, and the next year's start
            for (const char* opening : {"202600", "202700"})
                ExecQuery(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, StdUrlaub) VALUES (:nr, :m, 200)"),
                          {{QStringLiteral(":nr"), n}, {QStringLiteral(":m"), QString::fromLatin1(opening)}});
            // The range has to reach the months the tests write to, which run from November 2026
            // (the moved entry) to February 2027.
            TSollStdBerechnung calc(db());
            QVERIFY(calc.Generieren(n, QStringLiteral("T-N"), QDate(2020, 1, 1), QDate(), false, QDate(2026, 1, 1),
                                    QDate(2027, 2, 1)));
        }
        // U1 differs from the others by Sonder = 1 and takes the holiday entry. All hour totals
        // start at 0.
        for (const auto& [nr, sonder] : {std::pair{"P1", 0}, std::pair{"P2", 0}, std::pair{"U1", 1}})
            ExecQuery(db(),
                      QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Ebene, Sonder, GK, GesStd) "
                                     "VALUES (:nr, :b, 1, :s, 0, 0)"),
                      {{QStringLiteral(":nr"), QString::fromLatin1(nr)},
                       {QStringLiteral(":b"), QString(QStringLiteral("Projekt ") + QString::fromLatin1(nr))},
                       {QStringLiteral(":s"), sonder}});
        ExecSql(db(), QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, GK, GesStd) VALUES ('P1', '01', 0, 0)"));
        // Must follow the inserts, as serie() hands this same tree to TZeitSerie.
        GetPrjTree()->LoadFromDB(true);
        QVERIFY(GetPrjTree()->FindPrjByNr(QStringLiteral("P1")));
        // AB's months are there with their target hours, their balances never walked (as an
        // older database holds them); the others' as the target hours left them
        ExecSql(db(), QStringLiteral("UPDATE Soll_Ist SET UrlaubKum = NULL, UeberstKum = NULL WHERE NR = 'M1'"));
        // Twelve months of 2026 and the opening rows 202600 and 202700 make 14, so a larger number
        // shows that months of 2027 are there too.
        QVERIFY(sollIst(QStringLiteral("M1")).size() > 14);
    }
    void cleanupTestCase()
    {
        GlobalVars().GrpIstStd.clear();
        SetAllParams(nullptr);
        SetGlobal(nullptr);
        SetProgramVariantFlags(EditionPellix);
    }

    // QTest runs the slots in the order of their declaration, so the group test starts from the
    // database the last data row left.
    void totalsFollowEveryRoad_data();
    void totalsFollowEveryRoad();
    void onlyTheCountedGroupReachesTheMonth();
};

// Carries out the one write that `road` names. A failing QVERIFY or QFAIL returns only from this
// function, or only from the lambda `update`, so the caller has to ask whether the test has
// failed.
void TestZeitenSalden::write(const QString& road)
{
    TKalenderSave save(db());
    save.overlap.checkOverlap = false;
    // Changes an entry that an earlier row stored. Save() gets the id, where 0 stands for a new
    // entry, and also the entry as it was stored, which tells the old day, project and hours.
    const auto update = [&](const char* name, const TItemData& item, const QDate& d) {
        const int id = m_ids.value(QString::fromLatin1(name));
        QVERIFY(id > 0);
        save.Save(item, d, id, save.ReadStored(sZeiten, id));
    };
    if (road == QLatin1String("save after months without entries")) {
        // Eleven months with target hours but no entry lie before this one, and AB's balances are
        // still NULL in all of them.
        m_ids[QStringLiteral("a")] = save.Save(entry("AB", "08:00", "12:00", "P1", "01"), day(2026, 12, 3), 0);
    } else if (road == QLatin1String("save on the last day of the year")) {
        m_ids[QStringLiteral("y")] = save.Save(entry("AB", "09:00", "17:00", "P2"), day(2026, 12, 31), 0);
    } else if (road == QLatin1String("holiday on the first day of the year")) {
        m_ids[QStringLiteral("h")] = save.Save(entry("AB", "08:00", "16:00", "U1"), day(2027, 1, 1), 0);
    } else if (road == QLatin1String("move across the year end")) {
        // Day and length change together: 8 hours by the clock leave December 2026 and 6.5 arrive
        // in January 2027.
        update("y", entry("AB", "09:00", "15:30", "P2"), day(2027, 1, 4));
    } else if (road == QLatin1String("move across a month end")) {
        // Moves backwards from 3 December, so the balances change from November on, a month before
        // the one the entry was in.
        update("a", entry("AB", "08:00", "12:00", "P1", "01"), day(2026, 11, 30));
    } else if (road == QLatin1String("second group and no staff")) {
        // Both entries go to the same project, part and day within one transaction, and commit()
        // is needed to keep them.
        Transaction transaction(db());
        m_ids[QStringLiteral("c")] = save.Save(entry("CD", "08:00", "12:00", "P1", "01"), day(2026, 12, 7), 0);
        m_ids[QStringLiteral("e")] = save.Save(entry("EF", "08:00", "11:00", "P1", "01"), day(2026, 12, 7), 0);
        transaction.commit();
    } else if (road == QLatin1String("not staff moved to another month")) {
        update("e", entry("EF", "08:00", "13:00", "P1", "01"), day(2027, 1, 5));
    } else if (road == QLatin1String("second group after the year end")) {
        m_ids[QStringLiteral("d")] = save.Save(entry("CD", "08:00", "12:00", "P2"), day(2027, 1, 12), 0);
    } else if (road == QLatin1String("series over the year end")) {
        // Nine calendar days, four in December and five in January. They include 1 and 4 January,
        // where AB already has the entries "h" and "y".
        TSerieInput in;
        in.kuerzel = QStringLiteral("AB");
        in.first = day(2026, 12, 28);
        in.last = day(2027, 1, 5);
        in.prjNr = QStringLiteral("P1");
        in.teilleist = QStringLiteral("01");
        m_ids[QStringLiteral("serie")] = serie().Create(in);
        QVERIFY(m_ids.value(QStringLiteral("serie")) > 0);
    } else if (road == QLatin1String("series of an employee who is not staff")) {
        TSerieInput in;
        in.kuerzel = QStringLiteral("EF");
        in.first = day(2026, 12, 14);
        in.last = day(2026, 12, 16);
        in.prjNr = QStringLiteral("P2");
        m_ids[QStringLiteral("serieEF")] = serie().Create(in);
        QVERIFY(m_ids.value(QStringLiteral("serieEF")) > 0);
    } else if (road == QLatin1String("delete")) {
        save.Delete(sZeiten, m_ids.value(QStringLiteral("h")));
    } else if (road == QLatin1String("series deleted from a day on")) {
        // Cuts the series at 2 January: its December part stays, and the change lies in 2027
        // alone.
        QVERIFY(serie().Delete(m_ids.value(QStringLiteral("serie")), QDateTime(day(2027, 1, 2), QTime(0, 0))));
    } else if (road == QLatin1String("series of an employee who is not staff deleted")) {
        QVERIFY(serie().Delete(m_ids.value(QStringLiteral("serieEF"))));
    } else if (road == QLatin1String("recalculation")) {
        // The balances come last because they are walked from the monthly totals. The result stays
        // in the database, and the next row saves on top of it.
        TRechnenWork work;
        work.RechneZeiten(QString(), QString(), QString(), 0, 0);
        work.RechneProjektKosten(true);
        work.RechneUrlaub(QString(), true);
    } else if (road == QLatin1String("save after a recalculation")) {
        m_ids[QStringLiteral("f")] = save.Save(entry("AB", "08:00", "18:00", "P2"), day(2027, 2, 2), 0);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown road ") + road));
    }
}

void TestZeitenSalden::totalsFollowEveryRoad_data()
{
    // One sequence: each row writes on top of what the rows before it wrote.
    QTest::addColumn<QString>("road");
    // Each text is both the row's name and the key write() compares, so the two lists must match
    // to the letter. The order is fixed as well: "move across the year end" needs the id that
    // "save on the last day of the year" stored.
    for (const char* road :
         {"save after months without entries", "save on the last day of the year", "holiday on the first day of the year",
          "move across the year end", "move across a month end", "second group and no staff",
          "not staff moved to another month", "second group after the year end", "series over the year end",
          "series of an employee who is not staff", "delete", "series deleted from a day on",
          "series of an employee who is not staff deleted", "recalculation", "save after a recalculation"})
        QTest::newRow(road) << QString::fromLatin1(road);
}

void TestZeitenSalden::totalsFollowEveryRoad()
{
    QFETCH(QString, road);
    const QStringList totalsBefore = totals();
    write(road);
    // Without this the row would go on to compare totals after a write that broke off.
    if (QTest::currentTestFailed())
        return;
    const QStringList posted = totals();
    // A write that did nothing would still match the recalculation, so a change is demanded. The
    // recalculation itself is exempt, since the row before it already ended on equal totals.
    if (road != QLatin1String("recalculation"))
        QVERIFY2(posted != totalsBefore, "the write changed no total");
    QCOMPARE(posted, recalculated());
    bookingPeriodCoversEntries();
}

// With the option naming the one group whose hours are actual hours, an entry that changes its
// group and project in the month posts its old hours out and its new ones nowhere.
void TestZeitenSalden::onlyTheCountedGroupReachesTheMonth()
{
    GlobalVars().GrpIstStd = QStringLiteral("G1");
    TKalenderSave save(db());
    save.overlap.checkOverlap = false;
    // AB belongs to G1, so these hours, 4 by the clock, count in February 2027 at first.
    const int id = save.Save(entry("AB", "08:00", "12:00", "P2"), day(2027, 2, 16), 0);
    // Group, project and hours change in one update. As G2 is not counted, the month must lose the
    // old 4 hours and must not gain the new 2.
    TabelleUpdateZeiten(db(), id, save.ReadStored(sZeiten, id),
                        {{QStringLiteral("GRUPPE"), QStringLiteral("G2")},
                         {QStringLiteral("PROJ_NR"), QStringLiteral("P1")},
                         {QStringLiteral("TEILLEIST"), QStringLiteral("01")},
                         {QStringLiteral("ANZAHL"), 2.0},
                         {QStringLiteral("KOSTEN"), 100.0}},
                        {});
    // Read before the recalculation below writes the same rows.
    const QStringList posted = sollIst(QStringLiteral("M1"));
    QStringList expected;
    {
        // the monthly totals count the option's group; the balances are walked from them
        Transaction transaction(db());
        // Runs with the option still set. The transaction is never committed, so the rows have to
        // be read inside the block, before its end drops the recalculated values.
        TRechnenWork work;
        work.RechneZeiten(QString(), QString(), QString(), 0, 0);
        work.RechneProjektKosten(true);
        expected = sollIst(QStringLiteral("M1"));
    }
    // Cleared only after the recalculation that needs it, yet before QCOMPARE, which returns from
    // the test on a mismatch and would leave the option set.
    GlobalVars().GrpIstStd.clear();
    // Cuts each row to its first eight fields, 0 to 7, so that later fields do not enter the
    // comparison. The list is taken by value, which leaves `posted` and `expected` whole.
    const auto hours = [](QStringList r) {
        for (QString& row : r)
            row = row.section(QLatin1Char('|'), 0, 7);
        return r;
    };
    QCOMPARE(hours(posted), hours(expected));
}

VARODAN_TEST_GUILESS_MAIN(TestZeitenSalden)
#include "tst_ZeitenSalden.moc"
