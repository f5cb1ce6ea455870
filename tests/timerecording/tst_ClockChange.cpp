// Entries on the days the clock changes, at the turn of the year and moved across a month end,
// in a German office's zone on both engines: every road that turns a day and clock minutes
// into a stored date-time stores the times as typed and the hours the clock shows.
#include "ClockDays.h"
#include "DataSetXlsx.h"
#include "EntryFixture.h"
#include "IcsImport.h"
#include "KalenderTabelleRules.h"
#include "PellixRecords.h"
#include "PlannerItemRules.h"
#include "PlannerLayout.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TimesExport.h"
#include "VarodanError.h"
#include "ZeitenSave.h"
#include "ZeitSerie.h"

#include <QSqlQuery>
#include <QTest>

#include <ctime>

namespace {

// Times become fractions of a day: 06:00 is 360 of 1440 minutes and gives 0.25, while 24:00 gives
// 1.0, the midnight that ends the day. The item carries no date; the day goes to Save() as a
// separate argument, so one item can be saved on two days, as moveAcrossMonthEnd() does.
TItemData clockItem(const QString& from, const QString& to, double pause = 0, const QString& pauseStart = {})
{
    TItemData item;
    item.Typ = ztArbeit;
    item.Source = sZeiten;
    item.StartTime = clockMinutes(from) / 1440.0;
    item.EndTime = clockMinutes(to) / 1440.0;
    item.PauseStd = pause;
    // An empty pause start becomes 0, the same number a pause at 00:00 would give. The rows of
    // entrySave() with a pause therefore start it later than midnight.
    item.PauseStartTime = pauseStart.isEmpty() ? 0 : clockMinutes(pauseStart) / 1440.0;
    // The short name and the project number must match the rows initTestCase() inserts into
    // Kostenstellen and Projekte.
    item.Kuerzel = QStringLiteral("AB");
    item.PrjNr = QStringLiteral("P1");
    item.Taetig = QStringLiteral("Planung");
    return item;
}

// Builds the expected text from the day and the typed digits without going through a QDateTime, so
// no zone rule can bend the expectation. stamp(kSpring, "08:00") is "2026-03-29 08:00:00". An
// entry ending at 24:00 is written by the callers as 00:00 of the following day.
QString stamp(const QDate& day, const char* hhmm)
{
    return day.toString(QStringLiteral("yyyy-MM-dd ")) + QString::fromLatin1(hhmm) + QStringLiteral(":00");
}

}  // namespace

// The test functions share one database, filled in initTestCase(). The rows come from the *_data()
// functions, and init() empties the entry tables before each of them, so a row can compare the
// full content of a table.
class TestClockChange final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db() const { return m_fixture.db(); }

    // One text per entry with the columns joined by "|", for example "2026-03-29
    // 08:00:00|2026-03-29 10:00:00|2". Comparing the whole list also catches an entry too many or
    // one left behind.
    QStringList zeiten() const
    {
        return EntryRows(db(), QStringLiteral("SELECT DATUM, ENDDAT, ANZAHL FROM Zeiten ORDER BY DATUM"));
    }
    // Pauses come in the order of their ID rather than by time.
    QStringList pausen() const { return EntryRows(db(), QStringLiteral("SELECT DATUM, ANZAHL FROM Pausen ORDER BY ID")); }

public:
    // before the application object, so that Qt reads the zone from the start
    static void initMain()
    {
        // tzset() makes the C library take up the changed variable. The expectations for 29 March
        // hold only in a zone whose clock jumps from 02:00 to 03:00 on that day.
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Proves that the zone took effect: two hours ahead of UTC at noon on the spring day, one
        // hour ahead in January. In a zone without a clock change both offsets would be equal, and
        // rows such as "spring daytime" would pass without testing anything.
        QCOMPARE(QDateTime(kSpring, QTime(12, 0)).offsetFromUtc(), 7200);
        QCOMPARE(QDateTime(QDate(2026, 1, 10), QTime(12, 0)).offsetFromUtc(), 3600);
        SetProgramVariantFlags(EditionPellix);
        // The refusals are compared as German text ("Im Feld ..."), so the German strings must be
        // loaded before a test runs.
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        CreateKalenderTestTables(db());
        // These two tables are created from the program's own table definitions, with the
        // statements of the engine under test, so the columns need no second description here.
        for (const char* name : {"StdSatzHistory", "Gesamt"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), s);
        // the mobile service's states, which only the mobile edition's schema has
        for (const char* column : {"Abgeholt", "Gesendet", "Geloescht"})
            ExecSql(db(), QStringLiteral("ALTER TABLE Zeiten ADD %1 SMALLINT").arg(QLatin1String(column)));
        // Links the short name AB, which the entries carry, to the number M1. The flag goes
        // through toColumnValue() because the engines do not store a boolean the same way, and the
        // entry date in 2020 lies well before the days tested.
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE, Region, EintrDat, Personal) "
                                       "VALUES ('M1', 'AB', 'G1', 'T-N', :e, :p)"),
                  {{QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))},
                   {QStringLiteral(":p"), m_fixture.dialect().toColumnValue(true, ColumnType::Boolean)}});
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Ebene) VALUES ('P1', 'Projekt eins', 1)"));
        AddEntryTestWeek(db(), QStringLiteral("M1"));
    }
    // The language strings are process-wide and were set by initTestCase(), so they are released
    // here.
    void cleanupTestCase()
    {
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
    }
    // Qt Test calls this before each data row as well as before a plain test function. Without it
    // the entries of one row would show up in the zeiten() and pausen() lists of the next. The
    // employee and the project stay.
    void init()
    {
        for (const char* table : {"Zeiten", "Pausen", "ZeitSerien", "Soll_Ist"})
            ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    // The entry dialog's save: start and end as typed, the hours of the clock; a time the
    // clock skips is refused naming its field, and nothing is written.
    void entrySave_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("pause");
        QTest::addColumn<QString>("pauseStart");
        QTest::addColumn<QStringList>("rows");        // DATUM|ENDDAT|ANZAHL
        QTest::addColumn<QStringList>("pauses");      // DATUM|ANZAHL
        QTest::addColumn<QString>("refusedField");    // the field the refusal names
        const QDate newYear(2027, 1, 1), eve(2026, 12, 31);
        QTest::newRow("spring daytime") << kSpring << "08:00" << "10:00" << 0.0 << QString()
                                        << QStringList{stamp(kSpring, "08:00") + "|" + stamp(kSpring, "10:00") + "|2"}
                                        << QStringList() << QString();
        // One hour passes in real time between 01:30 and 03:30 on this day, but the clock shows
        // two, and two is what ANZAHL must hold. Hours taken from the difference of two zoned
        // date-times would give 1.
        QTest::newRow("spring over the skip") << kSpring << "01:30" << "03:30" << 0.0 << QString()
                                              << QStringList{stamp(kSpring, "01:30") + "|" + stamp(kSpring, "03:30") + "|2"}
                                              << QStringList() << QString();
        // The end 24:00 is stored as 00:00 of the next day, and the entry still counts one hour.
        QTest::newRow("spring late evening") << kSpring << "23:00" << "24:00" << 0.0 << QString()
                                             << QStringList{stamp(kSpring, "23:00") + "|" + stamp(kSpring.addDays(1), "00:00") + "|1"}
                                             << QStringList() << QString();
        // the end of the worked hours is the start plus the hours on the clock
        QTest::newRow("spring pause over the skip") << kSpring << "00:30" << "04:00" << 0.5 << "01:00"
                                                    << QStringList{stamp(kSpring, "00:30") + "|" + stamp(kSpring, "03:30") + "|3"}
                                                    << QStringList{stamp(kSpring, "01:00") + "|0.5"} << QString();
        // 00:30 to 06:00 is 5.5 hours on the clock; less the pause of 1 hour, 4.5 remain. ENDDAT
        // is 00:30 plus 4.5, so 05:00 and not the typed 06:00. The pause keeps its own start in
        // Pausen.
        QTest::newRow("spring pause after the skip") << kSpring << "00:30" << "06:00" << 1.0 << "04:00"
                                                     << QStringList{stamp(kSpring, "00:30") + "|" + stamp(kSpring, "05:00") + "|4.5"}
                                                     << QStringList{stamp(kSpring, "04:00") + "|1"} << QString();
        // 02:30 does not exist on this day. Both expected lists are empty because a refused save
        // must leave neither an entry nor a pause.
        QTest::newRow("spring start skipped") << kSpring << "02:30" << "04:00" << 0.0 << QString() << QStringList() << QStringList()
                                              << "Beginn";
        // The skipped hour includes its first minute: 02:00 is refused, and 03:00 is the next time
        // the clock shows after 01:59.
        QTest::newRow("spring end skipped") << kSpring << "01:00" << "02:00" << 0.0 << QString() << QStringList() << QStringList()
                                            << "Ende";
        // Start and end are valid here and the pause alone begins in the skipped hour, so the
        // refusal has to name the pause field and not the first time field.
        QTest::newRow("spring pause start skipped") << kSpring << "01:00" << "05:00" << 0.5 << "02:15" << QStringList()
                                                    << QStringList() << "Pause Beginn";
        QTest::newRow("autumn daytime") << kAutumn << "07:00" << "09:00" << 0.0 << QString()
                                        << QStringList{stamp(kAutumn, "07:00") + "|" + stamp(kAutumn, "09:00") + "|2"}
                                        << QStringList() << QString();
        // The counterpart of the spring case: three real hours pass between 01:30 and 03:30, and
        // two are stored.
        QTest::newRow("autumn over the doubled hour") << kAutumn << "01:30" << "03:30" << 0.0 << QString()
                                                      << QStringList{stamp(kAutumn, "01:30") + "|" + stamp(kAutumn, "03:30") + "|2"}
                                                      << QStringList() << QString();
        // Both times occur twice in this night. Start and end have to be read as the same pass
        // through the hour; taking one from each pass would give 1.5 or -0.5 hours instead of 0.5.
        QTest::newRow("autumn in the doubled hour") << kAutumn << "02:15" << "02:45" << 0.0 << QString()
                                                    << QStringList{stamp(kAutumn, "02:15") + "|" + stamp(kAutumn, "02:45") + "|0.5"}
                                                    << QStringList() << QString();
        // 00:00 to 06:00 less 1 hour leaves 5, and the end is 05:00. In real time seven hours
        // pass, so a calculation on elapsed time would store 6.
        QTest::newRow("autumn pause in the doubled hour") << kAutumn << "00:00" << "06:00" << 1.0 << "02:30"
                                                          << QStringList{stamp(kAutumn, "00:00") + "|" + stamp(kAutumn, "05:00") + "|5"}
                                                          << QStringList{stamp(kAutumn, "02:30") + "|1"} << QString();
        // The end falls into the next year although the entry belongs to 31 December.
        QTest::newRow("new year's eve") << eve << "22:00" << "24:00" << 0.0 << QString()
                                        << QStringList{stamp(eve, "22:00") + "|" + stamp(newYear, "00:00") + "|2"}
                                        << QStringList() << QString();
        QTest::newRow("new year's day") << newYear << "00:00" << "02:00" << 0.0 << QString()
                                        << QStringList{stamp(newYear, "00:00") + "|" + stamp(newYear, "02:00") + "|2"}
                                        << QStringList() << QString();
    }
    // Saves one entry and then compares both tables, whether the save went through or was refused.
    void entrySave()
    {
        QFETCH(QDate, day);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(double, pause);
        QFETCH(QString, pauseStart);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, pauses);
        QFETCH(QString, refusedField);
        TKalenderSave save(db());
        try {
            // The id 0 makes a new entry. A changed one is saved with its existing id, as in
            // moveAcrossMonthEnd().
            save.Save(clockItem(from, to, pause, pauseStart), day, 0);
            // Reached only when Save() did not throw, so a row that names a refused field fails
            // here.
            QVERIFY2(refusedField.isEmpty(), "saved a time the clock skips");
        } catch (const VarodanError& e) {
            const QString message = QString::fromUtf8(e.what());
            // An error in a row that expects none fails with the text of that error, which tells
            // more than a difference in the tables.
            QVERIFY2(!refusedField.isEmpty(), qPrintable(message));
            // The text must name the field and, in the next check, the day as dd.MM.yyyy, so that
            // a general database error cannot pass for the refusal.
            QVERIFY2(message.contains(QStringLiteral("Im Feld \"%1\"").arg(refusedField)), qPrintable(message));
            QVERIFY2(message.contains(day.toString(QStringLiteral("dd.MM.yyyy"))), qPrintable(message));
        }
        // These comparisons also run after a refusal. There the lists are empty and show that
        // nothing was written before the error.
        QCOMPARE(zeiten(), rows);
        QCOMPARE(pausen(), pauses);
    }

    // A move (and a resize) saves the stored entry on its new day: across a month end onto a
    // day the clock changes, the times stay as shown.
    void moveAcrossMonthEnd_data()
    {
        QTest::addColumn<QDate>("fromDay");
        QTest::addColumn<QDate>("toDay");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("rows");
        // Both the month and the day number change with this move, from 1 April to 29 March, and
        // the new day has the skipped hour while the old one has not.
        QTest::newRow("april back to the spring day") << QDate(2026, 4, 1) << kSpring << "08:00" << "10:00"
                                                      << QStringList{stamp(kSpring, "08:00") + "|" + stamp(kSpring, "10:00") + "|2"};
        QTest::newRow("november back to the autumn day") << QDate(2026, 11, 1) << kAutumn << "07:00" << "09:00"
                                                         << QStringList{stamp(kAutumn, "07:00") + "|" + stamp(kAutumn, "09:00") + "|2"};
        // The entry spans the skipped hour on its old day. It must arrive with two hours and both
        // clock times unchanged, not with the one hour that really passed on 29 March.
        QTest::newRow("spring day into april") << kSpring << QDate(2026, 4, 1) << "01:30" << "03:30"
                                               << QStringList{stamp(QDate(2026, 4, 1), "01:30") + "|" + stamp(QDate(2026, 4, 1), "03:30") + "|2"};
        // An end at 24:00 moves along with its day: saved on 1 January it becomes 00:00 on 2
        // January.
        QTest::newRow("into the new year") << QDate(2026, 12, 31) << QDate(2027, 1, 1) << "23:00" << "24:00"
                                           << QStringList{stamp(QDate(2027, 1, 1), "23:00") + "|" + stamp(QDate(2027, 1, 2), "00:00") + "|1"};
    }
    void moveAcrossMonthEnd()
    {
        QFETCH(QDate, fromDay);
        QFETCH(QDate, toDay);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, rows);
        TKalenderSave save(db());
        const TItemData item = clockItem(from, to);
        // The returned id is needed for the move below; with 0 a second entry would be made.
        const int id = save.Save(item, fromDay, 0);
        // The stored state is read before the save replaces it and is handed over with the new
        // day. The same id must come back, and the single expected row then shows that nothing
        // stayed behind on the old day.
        QCOMPARE(save.Save(item, toDay, id, save.ReadStored(sZeiten, id)), id);
        QCOMPARE(zeiten(), rows);
    }

    // A series writes each day at that weekday's start: on the day the clock is put forward
    // a night start with a pause ends where the clock says.
    void series_data()
    {
        QTest::addColumn<QDate>("day");  // a Sunday, the only day of the series
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("pause");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("pauses");
        // The input of this series names no working hours, so ANZAHL is 0 and the entry lasts as
        // long as its pause. 01:30 plus 2 hours on the clock is 03:30; counted in real time it
        // would end at 04:30.
        QTest::newRow("spring night") << kSpring << 1.5 << 2.0
                                      << QStringList{stamp(kSpring, "01:30") + "|" + stamp(kSpring, "03:30") + "|0"}
                                      << QStringList{stamp(kSpring, "01:30") + "|2"};
        // Without a pause the entry ends where it starts, and no row is written to Pausen.
        QTest::newRow("spring morning") << kSpring << 8.0 << 0.0
                                        << QStringList{stamp(kSpring, "08:00") + "|" + stamp(kSpring, "08:00") + "|0"} << QStringList();
        QTest::newRow("autumn morning") << kAutumn << 8.0 << 1.0
                                        << QStringList{stamp(kAutumn, "08:00") + "|" + stamp(kAutumn, "09:00") + "|0"}
                                        << QStringList{stamp(kAutumn, "08:00") + "|1"};
    }
    void series()
    {
        QFETCH(QDate, day);
        QFETCH(double, start);
        QFETCH(double, pause);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, pauses);
        TZeitSerie serie(db(), nullptr);
        // The start times are held per weekday, and index 6 is the Sunday both tested days fall
        // on. The value is in hours, so 1.5 means 01:30.
        serie.calStart[6] = start;
        TSerieInput in;
        in.kuerzel = QStringLiteral("AB");
        // The same first and last day limits the series to a single entry.
        in.first = in.last = day;
        in.prjNr = QStringLiteral("P1");
        in.pauseStd = pause;
        // Splits decimal hours into hour and minute: 1.5 gives 1 and 90 % 60 = 30, so 01:30.
        in.pauseStart = QTime(int(start), int(start * 60) % 60);
        QVERIFY(serie.Create(in) > 0);
        QCOMPARE(zeiten(), rows);
        QCOMPARE(pausen(), pauses);
    }

    // The mobile service's entries: date, clock times and pause minutes, stored as the clock
    // shows them and read back unchanged.
    void mobileMirror_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("pause");
        QTest::addColumn<QStringList>("rows");
        // 00:00 to 03:30 less 120 minutes leaves 1.5 hours, so ENDDAT is 01:30, before the skip,
        // although the typed end lies after it.
        QTest::newRow("spring pause over the skip") << kSpring << "00:00" << "03:30" << 120
                                                    << QStringList{stamp(kSpring, "00:00") + "|" + stamp(kSpring, "01:30") + "|1.5"};
        QTest::newRow("spring over the skip") << kSpring << "01:30" << "03:30" << 0
                                              << QStringList{stamp(kSpring, "01:30") + "|" + stamp(kSpring, "03:30") + "|2"};
        // Three hours on the clock less 90 minutes put ENDDAT at 02:30, a time this night has
        // twice.
        QTest::newRow("autumn pause over the doubled hour") << kAutumn << "01:00" << "04:00" << 90
                                                            << QStringList{stamp(kAutumn, "01:00") + "|" + stamp(kAutumn, "02:30") + "|1.5"};
    }
    void mobileMirror()
    {
        QFETCH(QDate, day);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, pause);
        QFETCH(QStringList, rows);
        TPellixZeitList list;
        TPellixZeit z;
        z.Kuerzel = QStringLiteral("AB");
        z.Projekt = QStringLiteral("P1");
        z.Datum = day;
        z.ZeitVon = QTime::fromString(from, QStringLiteral("hh:mm"));
        z.ZeitBis = QTime::fromString(to, QStringLiteral("hh:mm"));
        z.PauseMinuten = pause;
        list.Items.push_back(z);
        list.SaveToDB(db(), false, QString(), QDate());
        QCOMPARE(zeiten(), rows);
        // Reading into a fresh list makes sure the values come from the database and not from the
        // record saved above.
        TPellixZeitList back;
        back.LoadFromDB(db(), QStringLiteral("AB"), false);
        QCOMPARE(back.Items.size(), size_t(1));
        QCOMPARE(back.Items.front().Datum, day);
        QCOMPARE(back.Items.front().ZeitVon.toString(QStringLiteral("hh:mm")), from);
        // The typed end must come back although ENDDAT holds an earlier time. In the first row
        // that means 01:30 plus the pause of two hours on the clock, 03:30 again.
        QCOMPARE(back.Items.front().ZeitBis.toString(QStringLiteral("hh:mm")), to);
    }

    // The grid page "Tabelle": a row's time and hours on the clock of its day; a time the
    // clock skips is refused naming the column.
    void tabelleRow_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<double>("zeit");
        QTest::addColumn<double>("anzahl");
        QTest::addColumn<QString>("start");  // empty: refused
        QTest::addColumn<QString>("end");
        // The time and the amount are both decimal hours: 8.0 with 2.0 runs from 08:00 to 10:00.
        QTest::newRow("spring daytime") << kSpring << 8.0 << 2.0 << stamp(kSpring, "08:00") << stamp(kSpring, "10:00");
        QTest::newRow("spring over the skip") << kSpring << 1.5 << 2.0 << stamp(kSpring, "01:30") << stamp(kSpring, "03:30");
        QTest::newRow("spring late evening") << kSpring << 23.0 << 1.0 << stamp(kSpring, "23:00") << stamp(kSpring.addDays(1), "00:00");
        // 2.5 is 02:30, inside the skipped hour. The empty start marks the row as refused, and its
        // end is not looked at.
        QTest::newRow("spring skipped") << kSpring << 2.5 << 1.0 << QString() << QString();
        QTest::newRow("autumn daytime") << kAutumn << 7.0 << 2.0 << stamp(kAutumn, "07:00") << stamp(kAutumn, "09:00");
        QTest::newRow("autumn over the doubled hour") << kAutumn << 1.5 << 2.0 << stamp(kAutumn, "01:30") << stamp(kAutumn, "03:30");
    }
    void tabelleRow()
    {
        QFETCH(QDate, day);
        QFETCH(double, zeit);
        QFETCH(double, anzahl);
        QFETCH(QString, start);
        QFETCH(QString, end);
        // The check for a skipped time comes first; start and end are calculated below for
        // accepted times alone.
        const QString refusal = TabelleClockRefusal(day, zeit);
        if (start.isEmpty()) {
            // The time 02:30 is fixed in this text, so a further refused row with another time
            // would need its own expectation.
            QVERIFY2(refusal.startsWith(QStringLiteral("Im Feld \"Uhrzeit\" steht 02:30")), qPrintable(refusal));
            return;
        }
        // An empty text means the time is accepted.
        QCOMPARE(refusal, QString());
        QCOMPARE(SqlDialect::dateTimeText(TabelleStart(day, zeit)), start);
        QCOMPARE(SqlDialect::dateTimeText(TabelleEnd(day, zeit, anzahl)), end);
    }

    // The planner's cells: the 08:00 row opens 08:00 on every day.
    void plannerCells_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("at");
        // Rows count from 0 at midnight and the unit is their length in minutes: 32 * 15 = 480
        // minutes, which is 08:00. In real time only seven hours have passed since midnight, so
        // adding 480 minutes to a zoned midnight would give 09:00.
        QTest::newRow("spring 08:00, quarter hours") << kSpring << 15 << 32 << stamp(kSpring, "08:00");
        QTest::newRow("spring 01:30, half hours") << kSpring << 30 << 3 << stamp(kSpring, "01:30");
        QTest::newRow("spring 03:00, hours") << kSpring << 60 << 3 << stamp(kSpring, "03:00");
        // 02:00 does not exist on this day, so this row yields the same time as row 3 in the line
        // above.
        QTest::newRow("spring skipped 02:00 row opens 03:00") << kSpring << 60 << 2 << stamp(kSpring, "03:00");
        // 48 * 30 = 1440 minutes: the row number one past the last gives the end of the day, 00:00
        // of the next.
        QTest::newRow("spring last row's end") << kSpring << 30 << 48 << stamp(kSpring.addDays(1), "00:00");
        QTest::newRow("autumn 08:00") << kAutumn << 15 << 32 << stamp(kAutumn, "08:00");
        // 4 * 60 = 240 minutes on the clock, although five real hours have passed since midnight.
        QTest::newRow("autumn 04:00") << kAutumn << 60 << 4 << stamp(kAutumn, "04:00");
        QTest::newRow("new year's eve 23:00") << QDate(2026, 12, 31) << 60 << 23 << stamp(QDate(2026, 12, 31), "23:00");
    }
    void plannerCells()
    {
        QFETCH(QDate, day);
        QFETCH(int, unit);
        QFETCH(int, row);
        QFETCH(QString, at);
        QCOMPARE(SqlDialect::dateTimeText(TPlannerLayout::DateTimeOfRow(day, row, unit)), at);
    }

    // An iCalendar event counts the hours its clock times show, per day it touches.
    void icsHours_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QList<double>>("hours");  // per day part
        QTest::newRow("spring over the skip") << QDateTime(kSpring, QTime(1, 30)) << QDateTime(kSpring, QTime(3, 30))
                                              << QList<double>{2.0};
        QTest::newRow("autumn over the doubled hour") << QDateTime(kAutumn, QTime(1, 30)) << QDateTime(kAutumn, QTime(3, 30))
                                                      << QList<double>{2.0};
        // The event is cut at midnight into 22:00 to 24:00 and 00:00 to 06:00. The second part
        // counts 6 hours and not the 7 that pass in that night.
        QTest::newRow("autumn night") << QDateTime(kAutumn.addDays(-1), QTime(22, 0)) << QDateTime(kAutumn, QTime(6, 0))
                                      << QList<double>{2.0, 6.0};
        QTest::newRow("new year's night") << QDateTime(QDate(2026, 12, 31), QTime(22, 0)) << QDateTime(QDate(2027, 1, 1), QTime(2, 0))
                                          << QList<double>{2.0, 2.0};
    }
    void icsHours()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QList<double>, hours);
        TIcsItem item;
        item.StartDateTime = start;
        item.EndDateTime = end;
        QList<double> parts;
        for (const TIcsItem& part : item.DayParts())
            parts << part.Anzahl();
        // Comparing the lists checks the number of day parts as well as their hours.
        QCOMPARE(parts, hours);
    }

    // What the save stored late on the spring day is exported and printed on that day.
    void exportedOnItsDay()
    {
        TKalenderSave save(db());
        // 23:00 lies one hour before midnight, so a time shifted forward by the hour of the clock
        // change would land on 30 March.
        save.Save(clockItem(QStringLiteral("23:00"), QStringLiteral("24:00")), kSpring, 0);
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT DATUM FROM Zeiten"));
        QVERIFY(q.next());
        const QDateTime datum = SqlDialect::toDateTime(q.value(0));
        QCOMPARE(TTimesExport::DateTimeText(datum), QStringLiteral("29.03.2026 23:00:00"));
        // Excel counts days from 30 December 1899 and holds the time as a fraction of a day. 29
        // March 2026 is day 46110, and 23:00 adds 23/24.
        QCOMPARE(ExcelDayNumber(datum), double(QDate(1899, 12, 30).daysTo(kSpring)) + 23.0 / 24.0);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestClockChange)
#include "tst_ClockChange.moc"
