// The totals fed by time entries on both engines: whatever road writes the entries (the entry
// dialog, a move, a copy, a paste, a delete, a series, the grid page, the iCalendar import, a
// drop, the mobile synchronisation), the project totals and the Soll_Ist months equal what the
// full recalculation computes from the entries, after every write of a mixed sequence, also
// for an employee who is not staff; the booking period of each project spans the days of its
// entries; one employee's month under two cost groups counts as the recalculation counts it.
#include "AllParams.h"
#include "ClockDays.h"
#include "DBUtil.h"
#include "DropTermineWork.h"
#include "EntryFixture.h"
#include "Global.h"
#include "IcsImport.h"
#include "KalenderTabelleRules.h"
#include "PellixRecords.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "RechnenWork.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TotalsCheck.h"
#include "Transaction.h"
#include "ZeitenBuchung.h"
#include "ZeitenSave.h"
#include "ZeitSerie.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <cmath>
#include <tuple>
#include <utility>

namespace {

TItemData buchungItem(const char* from, const char* to, const char* prj, const char* tl = "", double pause = 0)
{
    TItemData item;
    item.Typ = ztArbeit;
    item.Source = sZeiten;
    item.StartTime = clockFraction(from);
    item.EndTime = clockFraction(to);
    item.PauseStd = pause;
    item.Kuerzel = QStringLiteral("AB");
    item.PrjNr = QString::fromLatin1(prj);
    item.Teilleist = QString::fromLatin1(tl);
    item.Taetig = QStringLiteral("Planung");
    return item;
}

QDateTime at(int m, int d, int h, int min = 0) { return QDateTime(QDate(2026, m, d), QTime(h, min)); }

// The recalculation of the entries' totals, kept; with the accounts (whose hours count every
// cost group) or without.
void recalculate(bool withAccounts)
{
    TRechnenWork work;
    work.RechneZeiten(QString(), QString(), QString(), 0, 0);
    work.RechneProjektKosten(true);
    if (withAccounts)
        work.RechneUrlaub(QString(), true);
}

// The hours of each month of an employee, without the balances.
QStringList monthHours(const QSqlDatabase& db, const QString& nr)
{
    QStringList rows = SollIstRows(db, nr);
    for (QString& row : rows)
        row = row.section(QLatin1Char('|'), 0, 7);
    return rows;
}

}  // namespace

class TestZeitenBuchung final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QHash<QString, int> m_ids;  // entries by the name a step gave them
    QList<qint64> m_many;       // the entries of the synchronisation of many
    QSqlDatabase db() const { return m_fixture.db(); }

    // The totals the entries feed, rounded so that summing in another order does not count.
    QStringList totals() const
    {
        QStringList rows;
        const auto add = [&](const QString& sql) {
            QSqlQuery q = ExecQuery(db(), sql);
            while (q.next()) {
                QStringList f;
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    bool number = false;
                    const double d = v.toDouble(&number);
                    f << (number && v.typeId() != QMetaType::QString ? QString::number(std::round(d * 1e4) / 1e4)
                                                                      : v.toString());
                }
                rows << f.join(QLatin1Char('|'));
            }
        };
        add(QStringLiteral("SELECT PROJ_NR, COALESCE(GK, 0), COALESCE(GesStd, 0) FROM Projekte ORDER BY PROJ_NR"));
        add(QStringLiteral("SELECT PROJ_NR, KUERZEL, COALESCE(GK, 0), COALESCE(GesStd, 0) FROM Teilleistungen "
                           "ORDER BY PROJ_NR, KUERZEL"));
        add(QStringLiteral("SELECT NR, Monat, COALESCE(SollStunden, 0), COALESCE(IstStunden, 0), COALESCE(StdUrlaub, 0), "
                           "COALESCE(KstUrlaub, 0), COALESCE(StdKrank, 0), COALESCE(UrlaubKum, 0), "
                           "COALESCE(UeberstKum, 0) FROM Soll_Ist ORDER BY NR, Monat"));
        return rows;
    }
    // What the full recalculation makes of the entries.
    QStringList recalculated() const
    {
        TRechnenWork work;
        work.RechneZeiten(QString(), QString(), QString(), 0, 0);
        work.RechneProjektKosten(true);
        work.RechneUrlaub(QString(), true);
        return totals();
    }
    TZeitSerie serie() const
    {
        TZeitSerie s(db(), GetPrjTree());
        s.calStart = {8, 8, 8, 8, 8, 9, 9};
        return s;
    }
    void write(const QString& road);

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(0);  // the edition with the rate history: entries carry costs
        VARODAN_CREATE_TEST_DB(m_fixture);
        SetGlobal(std::make_unique<TGlobal>());
        // the whole schema with its SQL functions, which the recalculation uses
        SetAllParams(std::make_unique<TAllParams>(true));
        TGenerateDB generator(m_fixture.name());
        AllParams()->ConnectSchemaCreator(generator);
        generator.CreateTables(false);
        generator.CreateFunctions();
        // the mobile service's states, which only the mobile edition's schema has
        for (const char* column : {"Abgeholt", "Gesendet", "Geloescht"})
            ExecSql(db(), QStringLiteral("ALTER TABLE Zeiten ADD %1 SMALLINT").arg(QLatin1String(column)));
        // a region, without which no month of target hours is made
        ExecSql(db(), QStringLiteral("DELETE FROM IniData"));
        ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES (:h)"),
                  {{QStringLiteral(":h"), QStringLiteral("[T;Test]\nR01=T-N;Ohne;\n")}});
        // EF is no staff: his hours are no staff hours of a project
        for (const auto& [nr, kuerzel, rate, personal] :
             {std::tuple{"M1", "AB", 50, true}, std::tuple{"M2", "CD", 30, true}, std::tuple{"M3", "EF", 20, false}}) {
            ExecQuery(db(),
                      QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE, Personal, EintrDat, Region) "
                                     "VALUES (:nr, :k, 'G1', :p, :e, 'T-N')"),
                      {{QStringLiteral(":nr"), QString::fromLatin1(nr)},
                       {QStringLiteral(":k"), QString::fromLatin1(kuerzel)},
                       {QStringLiteral(":p"), personal},
                       {QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
            ExecQuery(db(), QStringLiteral("INSERT INTO StdSatzHistory (NR, AbDatum, KOST_EIN) VALUES (:nr, :a, :r)"),
                      {{QStringLiteral(":nr"), QString::fromLatin1(nr)},
                       {QStringLiteral(":a"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))},
                       {QStringLiteral(":r"), rate}});
            AddEntryTestWeek(db(), QString::fromLatin1(nr));
        }
        // two ordinary projects, one with a partial service, and the holiday project
        for (const auto& [nr, sonder] : {std::pair{"P1", 0}, std::pair{"P2", 0}, std::pair{"U1", 1}})
            ExecQuery(db(),
                      QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Ebene, Sonder, GK, GesStd) "
                                     "VALUES (:nr, :b, 1, :s, 0, 0)"),
                      {{QStringLiteral(":nr"), QString::fromLatin1(nr)},
                       {QStringLiteral(":b"), QString(QStringLiteral("Projekt ") + QString::fromLatin1(nr))},
                       {QStringLiteral(":s"), sonder}});
        ExecSql(db(), QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, GK, GesStd) VALUES ('P1', '01', 0, 0)"));
        GetPrjTree()->LoadFromDB(true);
        QVERIFY(GetPrjTree()->FindPrjByNr(QStringLiteral("P1")));
        QCOMPARE(totals(), recalculated());
    }
    void cleanupTestCase()
    {
        SetAllParams(nullptr);
        SetGlobal(nullptr);
        SetProgramVariantFlags(EditionPellix);
    }

    void totalsFollowEveryRoad_data();
    void totalsFollowEveryRoad();
    void bookingPeriodSpansTheDays_data();
    void bookingPeriodSpansTheDays();
    void monthUnderTwoGroups_data();
    void monthUnderTwoGroups();
};

void TestZeitenBuchung::write(const QString& road)
{
    TKalenderSave save(db());
    save.overlap.checkOverlap = false;
    const auto update = [&](const char* name, const TItemData& item, const QDate& day) {
        const int id = m_ids.value(QString::fromLatin1(name));
        save.Save(item, day, id, save.ReadStored(sZeiten, id));
    };
    if (road == QLatin1String("dialog new")) {
        m_ids[QStringLiteral("a")] = save.Save(buchungItem("08:00", "12:00", "P1", "01"), QDate(2026, 11, 2), 0);
        m_ids[QStringLiteral("b")] = save.Save(buchungItem("08:00", "16:30", "P2", "", 0.5), QDate(2026, 11, 3), 0);
    } else if (road == QLatin1String("dialog changes project and hours")) {
        update("a", buchungItem("07:00", "12:15", "P2"), QDate(2026, 11, 2));
    } else if (road == QLatin1String("move to another month")) {
        update("b", buchungItem("08:00", "16:30", "P2", "", 0.5), QDate(2026, 10, 30));
    } else if (road == QLatin1String("copy")) {
        // a Ctrl drag: the moved entry and its copy in one transaction
        Transaction transaction(db());
        update("a", buchungItem("09:00", "14:15", "P2"), QDate(2026, 11, 5));
        m_ids[QStringLiteral("c")] = save.Save(buchungItem("07:00", "12:15", "P1", "01"), QDate(2026, 12, 1), 0);
        transaction.commit();
    } else if (road == QLatin1String("paste holiday")) {
        m_ids[QStringLiteral("u")] = save.Save(buchungItem("08:00", "16:00", "U1"), QDate(2026, 11, 6), 0);
    } else if (road == QLatin1String("delete")) {
        save.Delete(sZeiten, m_ids.value(QStringLiteral("a")));
    } else if (road == QLatin1String("series over a month end")) {
        TSerieInput in;
        in.kuerzel = QStringLiteral("AB");
        in.first = QDate(2026, 10, 28);
        in.last = QDate(2026, 11, 4);
        in.prjNr = QStringLiteral("P1");
        in.teilleist = QStringLiteral("01");
        in.pauseStd = 0.5;
        m_ids[QStringLiteral("serie")] = serie().Create(in);
        QVERIFY(m_ids.value(QStringLiteral("serie")) > 0);
    } else if (road == QLatin1String("series deleted from a day on")) {
        QVERIFY(serie().Delete(m_ids.value(QStringLiteral("serie")), at(11, 2, 0)));
    } else if (road == QLatin1String("grid page new")) {
        m_ids[QStringLiteral("g")] = TabelleInsertZeiten(
            db(),
            {{QStringLiteral("NR"), QStringLiteral("M1")}, {QStringLiteral("DATUM"), at(11, 9, 8)},
             {QStringLiteral("ENDDAT"), at(11, 9, 11)}, {QStringLiteral("ANZAHL"), 3.0},
             {QStringLiteral("PROJ_NR"), QStringLiteral("P2")}, {QStringLiteral("KOSTEN"), 150.0},
             {QStringLiteral("GRUPPE"), QStringLiteral("G1")}},
            {});
    } else if (road == QLatin1String("grid page change")) {
        const int id = m_ids.value(QStringLiteral("g"));
        TabelleUpdateZeiten(db(), id, save.ReadStored(sZeiten, id),
                            {{QStringLiteral("ANZAHL"), 4.5}, {QStringLiteral("KOSTEN"), 225.0},
                             {QStringLiteral("PROJ_NR"), QStringLiteral("P1")}, {QStringLiteral("TEILLEIST"), QStringLiteral("01")}},
                            {});
    } else if (road == QLatin1String("iCalendar import")) {
        TImportIcs import(db());
        import.ImportText("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20261110T080000\r\n"
                          "DTEND:20261110T101500\r\nSUMMARY:#P1 Planung\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                          QStringLiteral("t.ics"), QStringLiteral("M1"));
        QCOMPARE(import.SaveToDB(QStringLiteral("M1")), 1);
    } else if (road == QLatin1String("iCalendar import over midnight and a month end")) {
        TImportIcs import(db());
        import.ImportText("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20261130T220000\r\n"
                          "DTEND:20261201T060000\r\nSUMMARY:#P2 Nacht\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                          QStringLiteral("t.ics"), QStringLiteral("M1"));
        QCOMPARE(import.SaveToDB(QStringLiteral("M1")), 2);
    } else if (road == QLatin1String("dialog new of an employee who is not staff")) {
        TItemData item = buchungItem("08:00", "11:30", "P1", "01");
        item.Kuerzel = QStringLiteral("EF");
        m_ids[QStringLiteral("e")] = save.Save(item, QDate(2026, 11, 16), 0);
    } else if (road == QLatin1String("dialog of an employee who is not staff changes project")) {
        TItemData item = buchungItem("08:00", "13:00", "P2");
        item.Kuerzel = QStringLiteral("EF");
        update("e", item, QDate(2026, 11, 17));
    } else if (road == QLatin1String("series of an employee who is not staff")) {
        TSerieInput in;
        in.kuerzel = QStringLiteral("EF");
        in.first = QDate(2026, 11, 23);
        in.last = QDate(2026, 11, 25);
        in.prjNr = QStringLiteral("P1");
        in.teilleist = QStringLiteral("01");
        QVERIFY(serie().Create(in) > 0);
    } else if (road == QLatin1String("sync of an employee who is not staff")) {
        TPellixZeitList list;
        TPellixZeit z;
        z.Kuerzel = QStringLiteral("EF");
        z.Projekt = QStringLiteral("P2");
        z.Datum = QDate(2026, 11, 26);
        z.ZeitVon = QTime(8, 0);
        z.ZeitBis = QTime(10, 30);
        list.Items.push_back(z);
        list.SaveToDB(db(), false, QString(), QDate());
    } else if (road == QLatin1String("drop")) {
        TDropTerminListZeiten drop({}, db());
        TDropTermin t;
        t.TerminTitel = QStringLiteral("Besprechung");
        t.StartTime = at(11, 11, 13);
        t.EndTime = at(11, 11, 15, 30);
        drop.Items().push_back(t);
        QVERIFY(drop.SaveDroppedTermine(QStringLiteral("P2"), QString(), QStringLiteral("AB")));
    } else if (road.startsWith(QLatin1String("sync many"))) {
        // More entries than the poster reads in one statement, over two employees, two
        // projects and three months; then every one moved to the other employee and a month on.
        const bool moved = road == QLatin1String("sync many moved to the other employee and month");
        if (road == QLatin1String("sync many deleted")) {
            TPellixZeitList::DeleteFomDB(db(), m_many);
            m_many.clear();
            return;
        }
        const int n = 2 * TZeitenBuchung::kBatch + 7;
        TPellixZeitList list;
        for (int i = 0; i < n; ++i) {
            TPellixZeit z;
            z.ID = moved ? m_many.at(i) : 0;
            z.Kuerzel = (i % 2 == 0) != moved ? QStringLiteral("AB") : QStringLiteral("CD");
            z.Projekt = i % 3 ? QStringLiteral("P1") : QStringLiteral("P2");
            z.Teillst = i % 3 ? QStringLiteral("01") : QString();
            z.Datum = QDate(2026, 9, 1).addDays(i % 80 + (moved ? 31 : 0));
            z.ZeitVon = QTime(8, 0);
            z.ZeitBis = QTime(9 + i % 4, 15);
            list.Items.push_back(z);
        }
        if (moved) {
            // the last entry written a second time in the same save, into yet another month
            TPellixZeit again = list.Items.back();
            again.Datum = QDate(2027, 1, 4);
            again.ZeitBis = QTime(15, 0);
            list.Items.push_back(again);
        }
        list.SaveToDB(db(), false, QString(), QDate());
        if (!moved)
            for (const TPellixZeit& z : list.Items)
                m_many.append(z.ID);
        QCOMPARE(m_many.size(), n);
    } else if (road.startsWith(QLatin1String("sync"))) {
        TPellixZeitList list;
        TPellixZeit z;
        z.Kuerzel = QStringLiteral("CD");
        z.Projekt = QStringLiteral("P1");
        z.Teillst = QStringLiteral("01");
        z.Datum = QDate(2026, 11, 12);
        z.ZeitVon = QTime(8, 0);
        z.ZeitBis = QTime(12, 0);
        if (road == QLatin1String("sync new")) {
            list.Items.push_back(z);
            list.SaveToDB(db(), false, QString(), QDate());
            m_ids[QStringLiteral("s")] = int(list.Items.front().ID);
        } else if (road == QLatin1String("sync change")) {
            z.ID = m_ids.value(QStringLiteral("s"));
            z.Projekt = QStringLiteral("U1");
            z.Teillst.clear();
            z.Datum = QDate(2026, 12, 2);
            list.Items.push_back(z);
            list.SaveToDB(db(), false, QString(), QDate());
        } else {
            TPellixZeitList::DeleteFomDB(db(), {m_ids.value(QStringLiteral("s"))});
        }
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown road ") + road));
    }
}

void TestZeitenBuchung::totalsFollowEveryRoad_data()
{
    // One sequence: each row writes on top of what the rows before it wrote.
    QTest::addColumn<QString>("road");
    for (const char* road :
         {"dialog new", "dialog changes project and hours", "move to another month", "copy", "paste holiday",
          "series over a month end", "delete", "grid page new", "grid page change", "series deleted from a day on",
          "iCalendar import", "iCalendar import over midnight and a month end", "dialog new of an employee who is not staff",
          "dialog of an employee who is not staff changes project", "series of an employee who is not staff",
          "sync of an employee who is not staff", "drop", "sync new", "sync change", "sync delete", "sync many",
          "sync many moved to the other employee and month", "sync many deleted"})
        QTest::newRow(road) << QString::fromLatin1(road);
}

void TestZeitenBuchung::totalsFollowEveryRoad()
{
    QFETCH(QString, road);
    const QStringList totalsBefore = totals();
    write(road);
    const QStringList posted = totals();
    QVERIFY2(posted != totalsBefore, "the write changed no total");
    QCOMPARE(posted, recalculated());
}

// Each road that writes entries over several days, on a project of its own: the booking period
// runs from the first to the last day of the project's entries, whichever partial service they
// are on, and the recalculation, which keeps it by month, gives the same months.
void TestZeitenBuchung::bookingPeriodSpansTheDays_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("prjNr");
    QTest::newRow("series over a month end") << "series" << "B1";
    QTest::newRow("sync of several days on two partial services") << "sync" << "B2";
    QTest::newRow("iCalendar import of several days") << "import" << "B3";
}

void TestZeitenBuchung::bookingPeriodSpansTheDays()
{
    QFETCH(QString, road);
    QFETCH(QString, prjNr);
    ExecQuery(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Ebene, Sonder, GK, GesStd) VALUES (:nr, :nr2, 1, 0, 0, 0)"),
              {{QStringLiteral(":nr"), prjNr}, {QStringLiteral(":nr2"), prjNr}});
    ExecQuery(db(), QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, GK, GesStd) VALUES (:nr, '01', 0, 0)"),
              {{QStringLiteral(":nr"), prjNr}});
    GetPrjTree()->LoadFromDB(true);
    if (road == QLatin1String("series")) {
        TSerieInput in;
        in.kuerzel = QStringLiteral("AB");
        in.first = QDate(2027, 4, 27);
        in.last = QDate(2027, 5, 4);
        in.prjNr = prjNr;
        in.teilleist = QStringLiteral("01");
        QVERIFY(serie().Create(in) > 0);
    } else if (road == QLatin1String("sync")) {
        // the earliest day on the partial service, the latest without one
        TPellixZeitList list;
        for (const auto& [day, tl] : {std::pair{QDate(2027, 4, 28), "01"}, std::pair{QDate(2027, 4, 29), "01"},
                                      std::pair{QDate(2027, 4, 29), ""}, std::pair{QDate(2027, 4, 30), ""},
                                      std::pair{QDate(2027, 5, 3), ""}}) {
            TPellixZeit z;
            z.Kuerzel = QStringLiteral("CD");
            z.Projekt = prjNr;
            z.Teillst = QString::fromLatin1(tl);
            z.Datum = day;
            z.ZeitVon = QTime(tl[0] ? 8 : 13, 0);
            z.ZeitBis = QTime(tl[0] ? 12 : 16, 0);
            list.Items.push_back(z);
        }
        list.SaveToDB(db(), false, QString(), QDate());
    } else {
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
        for (const char* day : {"20270423", "20270426", "20270506", "20270507"})
            text += QByteArray("BEGIN:VEVENT\r\nDTSTART:") + day + "T080000\r\nDTEND:" + day + "T101500\r\nSUMMARY:#"
                    + prjNr.toLatin1() + " Planung\r\nEND:VEVENT\r\n";
        TImportIcs import(db());
        import.ImportText(text + "END:VCALENDAR\r\n", QStringLiteral("t.ics"), QStringLiteral("M1"));
        QCOMPARE(import.SaveToDB(QStringLiteral("M1")), 4);
    }
    const auto period = [&](const QString& sql, const QString& format) {
        QSqlQuery q = ExecQuery(db(), sql, {{QStringLiteral(":nr"), prjNr}});
        return q.next() ? SqlDialect::toDateTime(q.value(0)).toString(format) + QLatin1Char('|')
                              + SqlDialect::toDateTime(q.value(1)).toString(format)
                        : QStringLiteral("none");
    };
    const QString booked = QStringLiteral("SELECT FirstDate, LastDate FROM Projekte WHERE PROJ_NR = :nr");
    const QString day = QStringLiteral("yyyy-MM-dd");
    const QString month = QStringLiteral("yyyy-MM");
    QCOMPARE(period(booked, day), period(QStringLiteral("SELECT MIN(DATUM), MAX(DATUM) FROM Zeiten WHERE PROJ_NR = :nr"), day));
    const QString posted = period(booked, month);
    QString recalculated;
    {
        Transaction transaction(db());
        TRechnenWork work;
        work.RechneZeiten(QString(), QString(), QString(), 0, 0);
        work.RechneProjektKosten(true);
        recalculated = period(booked, month);
    }
    QCOMPARE(posted, recalculated);
}

// With the option that counts one cost group's hours as actual hours, an employee's month
// holding entries under two groups: an entry moved to the other group in one write takes its
// hours out of its old group's count and into the new one's, as the recalculation of the
// monthly totals counts them.
void TestZeitenBuchung::monthUnderTwoGroups_data()
{
    QTest::addColumn<QString>("counted");
    QTest::newRow("the first group counted") << "G1";
    QTest::newRow("the second group counted") << "G2";
}

void TestZeitenBuchung::monthUnderTwoGroups()
{
    QFETCH(QString, counted);
    // the month empty (an earlier row wrote it) and the months counted as the option counts
    // them before the write; after it the totals as without the option
    const QDateTime march(QDate(2027, 3, 1), QTime(0, 0));
    const QDateTime april(QDate(2027, 4, 1), QTime(0, 0));
    ExecQuery(db(), QStringLiteral("DELETE FROM Zeiten WHERE DATUM >= :von AND DATUM < :bis"),
              {{QStringLiteral(":von"), march}, {QStringLiteral(":bis"), april}});
    struct Option {
        explicit Option(const QString& group)
        {
            GlobalVars().GrpIstStd = group;
            recalculate(false);
        }
        ~Option()
        {
            GlobalVars().GrpIstStd.clear();
            recalculate(true);
        }
    } option(counted);
    TKalenderSave save(db());
    save.overlap.checkOverlap = false;
    save.Save(buchungItem("08:00", "12:00", "P2"), QDate(2027, 3, 2), 0);
    const int moved = save.Save(buchungItem("08:00", "14:30", "P1", "01"), QDate(2027, 3, 3), 0);
    TabelleUpdateZeiten(db(), moved, save.ReadStored(sZeiten, moved), {{QStringLiteral("GRUPPE"), QStringLiteral("G2")}}, {});
    QStringList groups;
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT GRUPPE, ANZAHL FROM Zeiten WHERE DATUM >= :von AND DATUM < :bis ORDER BY DATUM"),
                            {{QStringLiteral(":von"), march}, {QStringLiteral(":bis"), april}});
    while (q.next())
        groups << q.value(0).toString() + QLatin1Char('|') + QString::number(q.value(1).toDouble());
    QCOMPARE(groups, (QStringList{"G1|4", "G2|6.5"}));
    const QStringList posted = monthHours(db(), QStringLiteral("M1"));
    QStringList expected;
    {
        Transaction transaction(db());
        recalculate(false);
        expected = monthHours(db(), QStringLiteral("M1"));
    }
    QCOMPARE(posted, expected);
}

VARODAN_TEST_GUILESS_MAIN(TestZeitenBuchung)
#include "tst_ZeitenBuchung.moc"
