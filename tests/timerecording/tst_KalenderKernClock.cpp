// Every command of the calendar's core that writes an entry, in a German office's zone on both
// engines: on the days the clock changes, at the turn of the year and moved across a month end,
// the entry is stored with its times as typed and the hours of the clock, a time the clock skips
// is refused naming its field with nothing written, and every stored month, running balance and
// project total equals what the full recalculation computes.
#include "AllParams.h"
#include "ClockDays.h"
#include "DBUtil.h"
#include "EntryFixture.h"
#include "Global.h"
#include "KalenderKern.h"
#include "KalenderTabelleRules.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "SollIst.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TotalsCheck.h"
#include "ZeitenSave.h"
#include "ZeitSerie.h"

#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <optional>
#include <tuple>

namespace {

using Kind = TOutcome::Kind;

const QDate kEve(2026, 12, 31);
const QDate kNewYear(2027, 1, 1);


// A stored row as start|end|hours, minutes from day's midnight on the clock.
QString storedRow(const QDate& day, int start, int end)
{
    const auto stamp = [&](int minutes) -> QString {
        return day.addDays(minutes / 1440).toString(QStringLiteral("yyyy-MM-dd "))
               + QTime(minutes % 1440 / 60, minutes % 60).toString(QStringLiteral("hh:mm:ss"));
    };
    return stamp(start) + QLatin1Char('|') + stamp(end) + QLatin1Char('|') + QString::number((end - start) / 60.0);
}

// The rows of an entry typed from..to on day: one, or one per day when the road splits an
// entry over midnight.
QStringList stored(const QDate& day, const QString& from, const QString& to, bool split = true)
{
    const int start = clockMinutes(from), end = clockMinutes(to);
    if (!split || end <= 1440)
        return {storedRow(day, start, end)};
    return {storedRow(day, start, 1440), storedRow(day.addDays(1), 0, end - 1440)};
}

TItemData item(const QString& from, const QString& to, TZeitTyp typ = ztArbeit)
{
    TItemData d;
    d.Typ = typ;
    d.Source = typ == ztArbeit ? sZeiten : sPausen;
    d.StartTime = clockMinutes(from) / 1440.0;
    d.EndTime = clockMinutes(to) / 1440.0;
    d.Kuerzel = QStringLiteral("AB");
    d.PrjNr = typ == ztArbeit ? QStringLiteral("P1") : QString();
    d.Taetig = QStringLiteral("Planung");
    return d;
}

// How a road refuses a time the clock skips (field "Beginn" or "Ende", always 02:30 on the
// spring day): the dialog and the grid page name the field the user typed in, the other roads
// say in their own words what could not be done.
QString clockRefusal(const QString& road, const QString& field)
{
    const QString why = QStringLiteral("diese Uhrzeit gibt es an dem Tag nicht, weil die Uhr vorgestellt wird.");
    const bool start = field == QLatin1String("Beginn") || field == QLatin1String("Uhrzeit");
    if (road == QLatin1String("entry dialog") || road == QLatin1String("grid page"))
        return QStringLiteral("Im Feld \"%1\" steht 02:30; diese Uhrzeit gibt es am 29.03.2026 nicht").arg(field);
    if (road == QLatin1String("resize"))
        return QStringLiteral("Der Eintrag kann nicht in der Länge geändert werden: er würde dann um 02:30 am 29.03.2026 %1; ")
                   .arg(start ? QStringLiteral("beginnen") : QStringLiteral("enden")) + why;
    const bool absence = road == QLatin1String("absence");
    const QString subject = absence                         ? QStringLiteral("Die Abwesenheit")
                            : road == QLatin1String("paste")    ? QStringLiteral("Der kopierte Eintrag")
                            : road == QLatin1String("full day") ? QStringLiteral("Der ganztägige Eintrag")
                                                                : QStringLiteral("Der Eintrag");
    const QString done = road == QLatin1String("paste")                         ? QStringLiteral("eingefügt")
                         : absence || road == QLatin1String("full day") ? QStringLiteral("eingetragen")
                                                                        : QStringLiteral("verschoben");
    if (start)
        return QStringLiteral("%1 kann nicht %2 02:30 am 29.03.2026 %3 werden: ")
                   .arg(subject, absence || road == QLatin1String("full day") ? QStringLiteral("um") : QStringLiteral("nach"), done) +
               why;
    return QStringLiteral("%1 kann nicht %2 werden: %3 würde dann um 02:30 am 29.03.2026 enden; ")
               .arg(subject, done, absence ? QStringLiteral("sie") : QStringLiteral("er")) +
           why;
}

// The roads of the calendar that write an entry typed from..to on a day.
const char* const kRoads[] = {"entry dialog", "move", "resize", "Ctrl copy", "paste", "absence", "full day",
                              "grid page", "delete", "series delete"};

}  // namespace

class TestKalenderKernClock final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db() const { return m_fixture.db(); }

    QStringList entries(const char* table) const
    {
        return EntryRows(db(), QStringLiteral("SELECT DATUM, ENDDAT, ANZAHL FROM %1 ORDER BY DATUM").arg(QLatin1String(table)));
    }
    QStringList allEntries() const { return entries("Zeiten") + entries("Pausen"); }
    // The stored work entry of day as the calendar loads it.
    TKalenderRow storedOn(TKalenderKern& kern, const QDate& day, const QString& from, const QString& to)
    {
        QList<int> ids;
        const TOutcome o = kern.SaveEntry(item(from, to), day, nullptr, {}, &ids);
        if (o.kind != Kind::Done || ids.size() != 1)
            return {};
        return LoadKalenderEntry(db(), sZeiten, ids.first()).value_or(TKalenderRow());
    }
    TOutcome write(const QString& road, const QDate& day, const QDate& otherDay, const QString& from,
                           const QString& to);

public:
    // before the application object, so that Qt reads the zone from the start
    static void initMain()
    {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QDateTime(kSpring, QTime(12, 0)).offsetFromUtc(), 7200);
        QCOMPARE(QDateTime(kEve, QTime(12, 0)).offsetFromUtc(), 3600);
        SetProgramVariantFlags(0);  // the edition with the rate history: entries carry costs
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        SetGlobal(std::make_unique<TGlobal>());
        SetAllParams(std::make_unique<TAllParams>(true));
        TGenerateDB generator(m_fixture.name());
        AllParams()->ConnectSchemaCreator(generator);
        generator.CreateTables(false);
        generator.CreateFunctions();
        ExecSql(db(), QStringLiteral("DELETE FROM IniData"));
        ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES (:h)"),
                  {{QStringLiteral(":h"), QStringLiteral("[T;Test]\nR01=T-N;Ohne;\n")}});
        ExecQuery(db(),
                  QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE, Personal, EintrDat, Region) "
                                 "VALUES ('M1', 'AB', 'G1', :p, :e, 'T-N')"),
                  {{QStringLiteral(":p"), true}, {QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        ExecQuery(db(), QStringLiteral("INSERT INTO StdSatzHistory (NR, AbDatum, KOST_EIN) VALUES ('M1', :a, 50)"),
                  {{QStringLiteral(":a"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        // two target hours on every day, Sundays too: a full day covers the rows' two hours
        TWochenStdList week;
        auto hours = std::make_unique<TWochenStd>();
        hours->AbDatum = QDate(2020, 1, 1);
        hours->Std1 = hours->Std2 = hours->Std3 = hours->Std4 = hours->Std5 = hours->Std6 = hours->Std7 = 2;
        week.Add(std::move(hours));
        week.SaveToDB(QStringLiteral("M1"), db());
        for (const char* opening : {"202600", "202700"})
            ExecQuery(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, StdUrlaub) VALUES ('M1', :m, 200)"),
                      {{QStringLiteral(":m"), QString::fromLatin1(opening)}});
        TSollStdBerechnung calc(db());
        QVERIFY(calc.Generieren(QStringLiteral("M1"), QStringLiteral("T-N"), QDate(2020, 1, 1), QDate(), false,
                                QDate(2026, 1, 1), QDate(2027, 2, 1)));
        for (const auto& [nr, sonder] : {std::pair{"P1", 0}, std::pair{"U1", 1}})
            ExecQuery(db(),
                      QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Ebene, Sonder, GK, GesStd) "
                                     "VALUES (:nr, :b, 1, :s, 0, 0)"),
                      {{QStringLiteral(":nr"), QString::fromLatin1(nr)},
                       {QStringLiteral(":b"), QString(QStringLiteral("Projekt ") + QString::fromLatin1(nr))},
                       {QStringLiteral(":s"), sonder}});
        GetPrjTree()->LoadFromDB(true);
        QVERIFY(GetPrjTree()->FindPrjByNr(QStringLiteral("U1")));
    }
    void cleanupTestCase()
    {
        SetAllParams(nullptr);
        SetGlobal(nullptr);
        SetSprachStrings(nullptr);
        SetProgramVariantFlags(EditionPellix);
    }
    // Each row starts from no entries and the totals the recalculation keeps of that.
    void init()
    {
        for (const char* table : {"Zeiten", "Pausen", "ZeitSerien"})
            ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        TRechnenWork work;
        work.RechneZeiten(QString(), QString(), QString(), 0, 0);
        work.RechneProjektKosten(true);
        work.RechneUrlaub(QString(), true);
        Global()->CalendarOptions.CheckOverlap = true;
    }

    void everyRoad_data();
    void everyRoad();
};

TOutcome TestKalenderKernClock::write(const QString& road, const QDate& day, const QDate& otherDay,
                                              const QString& from, const QString& to)
{
    TKalenderKern kern;
    if (road == QLatin1String("entry dialog"))
        return kern.SaveEntry(item(from, to), day, nullptr, {});
    if (road == QLatin1String("move") || road == QLatin1String("resize") || road == QLatin1String("Ctrl copy")) {
        // the stored entry lies on another month's day (the resize: on the day) at noon
        const QDate origin = road == QLatin1String("resize") ? day : otherDay;
        const TKalenderRow row = storedOn(kern, origin, QStringLiteral("12:00"), QStringLiteral("14:00"));
        if (row.id <= 0)
            return {};
        TKalenderMoveInput move{row.id, item(from, to), day, origin, row.stored, road == QLatin1String("Ctrl copy"),
                                row.data, origin, road == QLatin1String("resize")};
        return kern.MoveEntry(move);
    }
    if (road == QLatin1String("paste"))
        return kern.PasteEntry(item(from, to), day, {});
    if (road == QLatin1String("absence"))
        return kern.CreateAbsence(item(from, to, ztUnbez), day);
    if (road == QLatin1String("full day")) {
        // the weekday's calendar start and its two target hours
        Global()->CalendarOptions.Start.fill(clockMinutes(from) / 60.0);
        return kern.CreateFullDayItem(QStringLiteral("U1"), QStringLiteral("AB"), day);
    }
    if (road == QLatin1String("grid page")) {
        // the page refuses a start or end the clock skips before it hands the row to the core
        const double zeit = clockMinutes(from) / 60.0;
        const double anzahl = (clockMinutes(to) - clockMinutes(from)) / 60.0;
        if (const QString refusal = TabelleClockRefusal(day, zeit, anzahl); !refusal.isEmpty())
            return TOutcome::Refuse(14020, refusal);
        const TTabelleValues values{{QStringLiteral("DATUM"), TabelleStart(day, zeit)},
                                    {QStringLiteral("ENDDAT"), TabelleEnd(day, zeit, anzahl)},
                                    {QStringLiteral("ANZAHL"), anzahl},
                                    {QStringLiteral("NR"), QStringLiteral("M1")},
                                    {QStringLiteral("KOSTEN"), anzahl * 50},
                                    {QStringLiteral("GRUPPE"), QStringLiteral("G1")},
                                    {QStringLiteral("PROJ_NR"), QStringLiteral("P1")}};
        return kern.SaveTabelleRow(0, {}, values, {});
    }
    if (road == QLatin1String("delete")) {
        QList<int> ids;
        if (kern.SaveEntry(item(from, to), day, nullptr, {}, &ids).kind != Kind::Done || allEntries() != stored(day, from, to)) {
            QTest::qFail(qPrintable(QStringLiteral("not stored as typed before the delete: ") + allEntries().join(u',')),
                         __FILE__, __LINE__);
            return {};
        }
        TOutcome o;
        for (int id : ids)
            if (const std::optional<TKalenderRow> row = LoadKalenderEntry(db(), sZeiten, id); row && o.kind != Kind::Refused)
                o = kern.DeleteEntry(*row);
        return o;
    }
    if (road == QLatin1String("series delete")) {
        // a series of the day and the next, each at the weekday's start with its target hours;
        // its member of the next day deleted
        TZeitSerie serie(db(), GetPrjTree());
        serie.calStart.fill(clockMinutes(from) / 60.0);
        TSerieInput in;
        in.kuerzel = QStringLiteral("AB");
        in.prjNr = QStringLiteral("P1");
        in.first = day;
        in.last = day.addDays(1);
        const int idSerie = serie.Create(in);
        if (idSerie <= 0)
            return {};
        return kern.DeleteSerie(idSerie, QDateTime(day.addDays(1), QTime(0, 0)));
    }
    QTest::qFail(qPrintable(QStringLiteral("unknown road ") + road), __FILE__, __LINE__);
    return {};
}

// Each road writes an entry typed from..to on day (a move comes from otherDay, in another
// month); the refused rows name the field whose time the clock skips.
void TestKalenderKernClock::everyRoad_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("otherDay");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("refusedField");  // empty: written as typed
    const auto cases = {
        std::tuple{"spring daytime", kSpring, QDate(2026, 4, 1), "08:00", "10:00", ""},
        std::tuple{"spring over the skip", kSpring, QDate(2026, 4, 1), "01:30", "03:30", ""},
        std::tuple{"spring start skipped", kSpring, QDate(2026, 4, 1), "02:30", "04:30", "Beginn"},
        std::tuple{"spring end skipped", kSpring, QDate(2026, 2, 28), "00:30", "02:30", "Ende"},
        std::tuple{"autumn daytime", kAutumn, QDate(2026, 11, 1), "08:00", "10:00", ""},
        std::tuple{"autumn over the doubled hour", kAutumn, QDate(2026, 11, 1), "01:30", "03:30", ""},
        std::tuple{"autumn start in the doubled hour", kAutumn, QDate(2026, 9, 30), "02:30", "04:30", ""},
        std::tuple{"new year's eve until midnight", kEve, kNewYear, "22:00", "24:00", ""},
        std::tuple{"new year's day", kNewYear, kEve, "00:00", "02:00", ""},
        std::tuple{"over the year end", kEve, QDate(2026, 11, 30), "23:00", "25:00", ""},
        std::tuple{"night into the spring day", kSpring.addDays(-1), QDate(2026, 2, 28), "23:00", "28:00", ""},
        std::tuple{"night into the skipped hour", kSpring.addDays(-1), QDate(2026, 2, 28), "23:00", "26:30", "Ende"},
    };
    for (const char* road : kRoads)
        for (const auto& [name, day, otherDay, from, to, field] : cases) {
            const QString f = QString::fromLatin1(field);
            const bool deleting = QLatin1String(road) == QLatin1String("delete") || QLatin1String(road) == QLatin1String("series delete");
            if (deleting && !f.isEmpty())
                continue;  // nothing stored to delete
            // a full day and a series member last the day's two target hours
            const bool targetHours = QLatin1String(road) == QLatin1String("full day") || QLatin1String(road) == QLatin1String("series delete");
            if (targetHours && clockMinutes(QString::fromLatin1(to)) - clockMinutes(QString::fromLatin1(from)) != 120)
                continue;
            // the grid page's start column is "Uhrzeit"
            const QString refused =
                f == QLatin1String("Beginn") && QLatin1String(road) == QLatin1String("grid page") ? QStringLiteral("Uhrzeit") : f;
            QTest::addRow("%s, %s", road, name) << QString::fromLatin1(road) << day << otherDay << QString::fromLatin1(from)
                                                << QString::fromLatin1(to) << refused;
        }
}

void TestKalenderKernClock::everyRoad()
{
    QFETCH(QString, road);
    QFETCH(QDate, day);
    QFETCH(QDate, otherDay);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, refusedField);
    const bool deleting = road == QLatin1String("delete") || road == QLatin1String("series delete");
    const QStringList before = allEntries();
    const TOutcome o = write(road, day, otherDay, from, to);
    if (QTest::currentTestFailed())
        return;
    const QStringList setUp = road == QLatin1String("move") || road == QLatin1String("resize") || road == QLatin1String("Ctrl copy")
                                  ? stored(road == QLatin1String("resize") ? day : otherDay, QStringLiteral("12:00"),
                                           QStringLiteral("14:00"))
                                  : before;
    QStringList expected;
    if (!refusedField.isEmpty()) {
        QCOMPARE(o.kind, Kind::Refused);
        const QString refusal = clockRefusal(road, refusedField);
        QVERIFY2(road == QLatin1String("entry dialog") || road == QLatin1String("grid page") ? o.message.startsWith(refusal)
                                                                                            : o.message == refusal,
                 qPrintable(o.message + QStringLiteral("\n") + refusal));
        QVERIFY2(!o.message.contains(QStringLiteral("Error")), qPrintable(o.message));
        // every skipped time of the rows lies on the spring day
        QVERIFY2(o.message.contains(kSpring.toString(QStringLiteral("dd.MM.yyyy"))), qPrintable(o.message));
        expected = setUp;  // nothing written
    } else {
        QVERIFY2(o.kind == Kind::Done, qPrintable(o.message));
        QCOMPARE(o.message, QString());
        if (road == QLatin1String("series delete")) {
            expected << stored(day, from, to, false);  // the member of the day stays
        } else if (!deleting) {
            // the grid page keeps a row over midnight as one, as the user typed it
            expected << stored(day, from, to, road != QLatin1String("grid page"));
            if (road == QLatin1String("Ctrl copy"))
                expected << setUp;
        }
        std::sort(expected.begin(), expected.end());
    }
    QCOMPARE(allEntries(), expected);
    QCOMPARE(StoredTotals(db()), RecalculatedTotals(db()));
}

VARODAN_TEST_GUILESS_MAIN(TestKalenderKernClock)
#include "tst_KalenderKernClock.moc"
