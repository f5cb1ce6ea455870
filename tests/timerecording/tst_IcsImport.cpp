// The iCalendar import on both engines: the rows written (an event over midnight as the entries
// of its days), the overlap with stored entries and within the file (on every day an entry
// touches), implausible events refused alike on both
// engines, files that are refused before reading, and a failed, outdated or cancelled save that
// leaves nothing.
#include "EntryFixture.h"
#include "IcsImport.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Watchdog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// One event per "start|end|summary" (times "yyyyMMddThhmmss", floating; an end starting with
// "P" or "-P" is a DURATION).
QByteArray icsEvents(const QStringList& events)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    // Each entry needs its three parts, since they are read by index, and the summary must not
    // hold a "|" itself.
    for (const QString& e : events) {
        const QStringList f = e.split(QLatin1Char('|'));
        const bool duration = f.at(1).startsWith(QLatin1Char('P')) || f.at(1).startsWith(QLatin1String("-P"));
        // The doubled backslash writes the iCalendar escape for a line break into the file. The
        // import turns it into a real one, which is why the stored remarks read "Notiz", CR LF,
        // "zwei".
        text += "BEGIN:VEVENT\r\nDTSTART:" + f.at(0).toUtf8() + (duration ? "\r\nDURATION:" : "\r\nDTEND:") + f.at(1).toUtf8()
                + "\r\nSUMMARY:" + f.at(2).toUtf8() + "\r\nDESCRIPTION:Notiz\\nzwei\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

QStringList icsErrors(const TImportIcs& import)
{
    // One text per event in file order, "+" for an event that will be imported and its error
    // otherwise, so a single comparison checks both the decisions and the reasons.
    QStringList errors;
    for (int i = 0; i < import.Count(); ++i)
        errors << (import.Items(i)->DoImport ? QStringLiteral("+") : import.Items(i)->ErrorText);
    return errors;
}

}  // namespace

// The tests share one database. The entries are cleared before each test, but the project and
// month totals are not, so tests of those totals compare against the value read at their start.
class TestIcsImport final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db() const { return m_fixture.db(); }

    void createIcsTable(const char* name, int narrowProjNr = 0)
    {
        // The definition is copied, so a narrowed column affects just the table created here and
        // not the schema other code looks up. The name has to be a known table.
        TableDef def = *FindTableDef(QString::fromLatin1(name));
        // a narrow PROJ_NR refuses the row of a longer project number
        if (narrowProjNr > 0)
            for (ColumnDef& c : def.columns)
                if (qstrcmp(c.name, "PROJ_NR") == 0)
                    c.size = narrowProjNr;
        for (const QString& s : m_fixture.dialect().createTableStatements(def, false))
            ExecSql(db(), s);
    }
    QStringList zeiten() const
    {
        // The order by start time makes the row list comparable on both engines, which promise no
        // order without it.
        return EntryRows(db(), QStringLiteral("SELECT NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, KOSTEN, Bemerk FROM Zeiten ORDER BY DATUM"));
    }
    void storeEntry(const char* start, double hours)
    {
        // No ENDDAT is written, so the end of such an entry follows from its start and hours:
        // 08:00 with 2 hours lasts until 10:00. It also lets a test tell these rows from imported
        // ones.
        ExecQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ANZAHL) VALUES ('M1', 'P1', :d, :a)"),
                  {{QStringLiteral(":d"), QDateTime::fromString(QString::fromLatin1(start), QStringLiteral("yyyy-MM-dd hh:mm"))},
                   {QStringLiteral(":a"), hours}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // an edition with the rate history
        SetProgramVariantFlags(0);
        VARODAN_CREATE_TEST_DB(m_fixture);
        // Names the schema doesn't know are skipped, which also keeps createIcsTable from getting
        // an unknown one.
        for (const char* name : {"Zeiten", "Pausen", "Kostenstellen", "Projekte", "Teilleistungen", "Soll_Ist", "StdSatzHistory", "WochenStd", "IniData"})
            if (FindTableDef(QString::fromLatin1(name)))
                createIcsTable(name);
        ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE) VALUES ('M1', 'AB', 'G1')"));
        // This rate of 50 covers the March entries, so 2 hours cost 100.
        ExecQuery(db(), QStringLiteral("INSERT INTO StdSatzHistory (NR, AbDatum, KOST_EIN) VALUES ('M1', :a, 50)"),
                  {{QStringLiteral(":a"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        // a new rate from April: an entry's costs follow its own day
        ExecQuery(db(), QStringLiteral("INSERT INTO StdSatzHistory (NR, AbDatum, KOST_EIN) VALUES ('M1', :a, 80)"),
                  {{QStringLiteral(":a"), QDateTime(QDate(2024, 4, 1), QTime(0, 0))}});
        // The projects start with hours and costs other than zero, so a save that replaced the
        // totals instead of adding to them would show. P1234 is longer than the others for the
        // test with the narrowed column.
        for (const char* nr : {"P1", "P2", "P1234"})
            ExecQuery(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, GesStd, GK) VALUES (:n, :b, 7, 70)"),
                      {{QStringLiteral(":n"), QString::fromLatin1(nr)}, {QStringLiteral(":b"), QString(QStringLiteral("Projekt ") + QString::fromLatin1(nr))}});
        ExecSql(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, IStStunden) VALUES ('M1', '202403', 160, 12)"));
        // The tree is loaded after the projects are inserted, otherwise it would not hold them.
        GetPrjTree()->LoadFromDB(true);
    }
    // Qt Test calls this before each test function and each data row, so a row never meets the
    // entries of the one before.
    void init() { ExecSql(db(), QStringLiteral("DELETE FROM Zeiten")); }

    // This stands among the slots but isn't run as a test, because it returns a value and takes an
    // argument. A missing row gives -1, while a NULL sum reads as 0.
    double total(const char* sql) const
    {
        QSqlQuery q = ExecQuery(db(), QString::fromLatin1(sql));
        return q.next() ? q.value(0).toDouble() : -1;
    }

    void savesImportableRows()
    {
        const char* const p1 = "SELECT GK FROM Projekte WHERE PROJ_NR = 'P1'";
        const char* const p2 = "SELECT GK FROM Projekte WHERE PROJ_NR = 'P2'";
        const char* const hours = "SELECT GesStd FROM Projekte WHERE PROJ_NR = 'P1'";
        const char* const month = "SELECT IstStunden FROM Soll_Ist WHERE NR = 'M1' AND Monat = '202403'";
        // The totals are read before the import, since other tests may already have booked on the
        // same projects and month.
        const double p1Before = total(p1), p2Before = total(p2), hoursBefore = total(hours), monthBefore = total(month);
        TImportIcs import(db());
        import.ImportText(icsEvents({"20240305T080000|20240305T092000|#P1 Planung", "20240305T100000|20240305T110000|#P9 x",
                                     "20240305T110000|20240305T120000|#P1", "20240305T130000|20240305T141500|#P2#Test"}),
                          QStringLiteral("t.ics"), QStringLiteral("M1"));
        // P9 isn't among the stored projects. "#P1" alone counts as having no project, because a
        // number needs a blank or a second "#" after it, as in "#P1 Planung" and "#P2#Test".
        QCOMPARE(icsErrors(import), (QStringList{"+", "Projekt P9 nicht vorhanden", "Projekt fehlt", "+"}));
        QCOMPARE(import.Items(0)->PrjBez, QStringLiteral("Projekt P1"));
        QCOMPARE(import.SaveToDB(QStringLiteral("M1")), 2);
        // 08:00 to 09:20 is 80 minutes, so 80 / 60 hours at a rate of 50. The expected text is
        // built with the same arithmetic, as 1.333... has no exact decimal form. 13:00 to 14:15 is
        // 1.25 hours and 62.5.
        QCOMPARE(zeiten(), (QStringList{"M1|P1|2024-03-05 08:00:00|2024-03-05 09:20:00|" + QString::number(80 / 60.0) + "|"
                                            + QString::number(80 / 60.0 * 50) + "|Notiz\r\nzwei",
                                        "M1|P2|2024-03-05 13:00:00|2024-03-05 14:15:00|1.25|62.5|Notiz\r\nzwei"}));
        // the rows' costs reach their projects (M1 is no staff: no project hours) and their
        // hours the month, as the recalculation counts them
        QCOMPARE(total(p1), p1Before + 80 / 60.0 * 50);
        QCOMPARE(total(p2), p2Before + 62.5);
        QCOMPARE(total(hours), hoursBefore);
        // Both rows fall into March, so the month grows by their hours together, whatever their
        // project.
        QCOMPARE(total(month), monthBefore + 80 / 60.0 + 1.25);
    }

    void overlap_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("errors");
        // a stored entry 08:00-10:00
        QTest::newRow("touching after") << QStringList{"20240305T100000|20240305T110000|#P1 x"} << QStringList{"+"};
        QTest::newRow("touching before") << QStringList{"20240305T060000|20240305T080000|#P1 x"} << QStringList{"+"};
        // One shared minute is still tolerated: the event starts at 09:59 and the stored entry
        // ends at 10:00.
        QTest::newRow("one minute") << QStringList{"20240305T095900|20240305T110000|#P1 x"} << QStringList{"+"};
        // From 09:58 two minutes are shared, and the event is refused.
        QTest::newRow("two minutes") << QStringList{"20240305T095800|20240305T110000|#P1 x"}
                                     << QStringList{"zeitliche Überlappung"};
        // The event has no project either, but the overlap is the error shown.
        QTest::newRow("inside, without project") << QStringList{"20240305T083000|20240305T090000|Termin"}
                                                 << QStringList{"zeitliche Überlappung"};
        QTest::newRow("other day") << QStringList{"20240306T083000|20240306T090000|#P1 x"} << QStringList{"+"};
        // The first event is accepted and then blocks 12:30 to 13:00 for the second, although
        // nothing is stored yet.
        QTest::newRow("second of two in the file")
            << QStringList{"20240305T120000|20240305T130000|#P1 x", "20240305T123000|20240305T140000|#P2 x"}
            << QStringList{"+", "zeitliche Überlappung"};
        // Both events cover the same hour. The first is refused for its unknown project, so the
        // hour stays free for the second.
        QTest::newRow("a refused event blocks nothing")
            << QStringList{"20240305T120000|20240305T130000|#P9 x", "20240305T120000|20240305T130000|#P2 x"}
            << QStringList{"Projekt P9 nicht vorhanden", "+"};
    }
    void overlap()
    {
        QFETCH(QStringList, events);
        QFETCH(QStringList, errors);
        // The entry has to be stored before the text is read, because the overlaps are already
        // marked in the list then.
        storeEntry("2024-03-05 08:00", 2);
        TImportIcs import(db());
        import.ImportText(icsEvents(events), QStringLiteral("t.ics"), QStringLiteral("M1"));
        QCOMPARE(icsErrors(import), errors);
        // The expected errors also give the count: each "+" is one saved row, as none of these
        // events crosses midnight. The table then holds one more, the entry stored above.
        QCOMPARE(import.SaveToDB(QStringLiteral("M1")), int(errors.count(QStringLiteral("+"))));
        QCOMPARE(zeiten().size(), 1 + int(errors.count(QStringLiteral("+"))));
    }

    void refusedEventsAreListed()
    {
        // The text is written by hand here, as the helper cannot produce an all-day start. Its
        // bare line feeds are read as well as CR LF.
        TImportIcs import(db());
        import.ImportText(QByteArray("BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20240305\nSUMMARY:#P1 Tag\nEND:VEVENT\n"
                                     "BEGIN:VEVENT\nDTSTART:20240305T100000\nDTEND:20240305T100000\nSUMMARY:#P1 leer\nEND:VEVENT\n"
                                     "END:VCALENDAR\n"),
                          QStringLiteral("t.ics"), QStringLiteral("M1"));
        QCOMPARE(icsErrors(import), (QStringList{"ganztägiger Termin", "Ende nicht nach Beginn"}));
        // Saving a list without an importable event is no error and returns 0.
        QCOMPARE(import.SaveToDB(QStringLiteral("M1")), 0);
        QCOMPARE(zeiten(), QStringList());
    }

    void badFileListsNothing()
    {
        TImportIcs import(db());
        import.ImportText(icsEvents({"20240305T080000|20240305T090000|#P1 x"}), QStringLiteral("t.ics"), QStringLiteral("M1"));
        // The list is filled first, so that the failed read below demonstrably empties it and no
        // events of the former file stay open for saving.
        QCOMPARE(import.Count(), 1);
        QVERIFY_THROWS_EXCEPTION(TIcsReadError, import.ImportText("BEGIN:VEVENT\r\nDTSTART:20240305T080000\r\nEND:VEVENT\r\n",
                                                                  QStringLiteral("t.ics"), QStringLiteral("M1")));
        QCOMPARE(import.Count(), 0);
        QVERIFY_THROWS_EXCEPTION(VarodanError, import.Import(QStringLiteral("/nonexistent/x.ics"), QStringLiteral("M1")));
        QCOMPARE(import.Count(), 0);
    }

    // The same rows on both engines: nothing that one engine would refuse reaches the database.
    void implausibleEventsRefused()
    {
        // Four hours from 22:00 reach 02:00 on 4 March. The event at 01:00 that day must collide
        // with it although the entry carries the date of the day before.
        storeEntry("2024-03-03 22:00", 4);
        TImportIcs import(db());
        import.ImportText(icsEvents({"20250101T080000|20350101T080000|#P1 zehn Jahre", "20240305T080000|P99999999W|#P1 Dauer",
                                     "20240305T220000|20240306T100000|#P1 Nacht", "20240306T080000|20240306T090000|#P2 Morgen",
                                     "20240304T010000|20240304T020000|#P2 nach der Nacht davor",
                                     "20240005T080000|20240005T090000|#P1 Monat 00", "20240307T080000|20240307T090000|#P1 gut"}),
                          QStringLiteral("t.ics"), QStringLiteral("M1"));
        // The night event is accepted and blocks 6 March until 10:00, so the event at 08:00 that
        // day is refused. The huge duration is refused like the ten years, and the invalid month
        // spoils just its own event.
        QCOMPARE(icsErrors(import), (QStringList{"länger als ein Tag", "länger als ein Tag", "+", "zeitliche Überlappung",
                                                 "zeitliche Überlappung", "ungültige Angabe: DTSTART:20240005T080000", "+"}));
        // Two accepted events make three rows, since the night is split at midnight.
        QCOMPARE(import.SaveToDB(QStringLiteral("M1")), 3);
        // The filter on ENDDAT leaves out the entry stored at the start of the test.
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT PROJ_NR, DATUM, ENDDAT, ANZAHL FROM Zeiten WHERE ENDDAT IS NOT NULL ORDER BY DATUM")),
                 (QStringList{"P1|2024-03-05 22:00:00|2024-03-06 00:00:00|2", "P1|2024-03-06 00:00:00|2024-03-06 10:00:00|10",
                              "P1|2024-03-07 08:00:00|2024-03-07 09:00:00|1"}));
    }

    // An event over midnight is stored as the entries of its two days, as the entry dialog
    // stores it: each part with its own hours at its day's rate, each counted in its month.
    void eventOverMidnight_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<double>("marchHours");
        // 2 hours before midnight and 6 after it, each at 50, give 100 and 300. Both days lie in
        // March, so the month gains 8 hours.
        QTest::newRow("22:00-06:00") << "20240305T220000|20240306T060000|#P1 Nacht"
                                     << QStringList{"2024-03-05 22:00:00|2024-03-06 00:00:00|2|100",
                                                    "2024-03-06 00:00:00|2024-03-06 06:00:00|6|300"}
                                     << 8.0;
        // An end exactly at midnight leaves nothing for the next day, so no second row of zero
        // hours may appear.
        QTest::newRow("ends at 24:00") << "20240305T220000|20240306T000000|#P1 Spaet"
                                       << QStringList{"2024-03-05 22:00:00|2024-03-06 00:00:00|2|100"} << 2.0;
        // One hour on 31 March costs 50, the two hours on 1 April cost 2 x 80 = 160 at the new
        // rate. March gains just the first hour.
        QTest::newRow("duration over a month end") << "20240331T230000|PT3H|#P1 Monatsende"
                                                   << QStringList{"2024-03-31 23:00:00|2024-04-01 00:00:00|1|50",
                                                                  "2024-04-01 00:00:00|2024-04-01 02:00:00|2|160"}
                                                   << 1.0;
    }
    void eventOverMidnight()
    {
        QFETCH(QString, event);
        QFETCH(QStringList, rows);
        QFETCH(double, marchHours);
        const char* const month = "SELECT IstStunden FROM Soll_Ist WHERE NR = 'M1' AND Monat = '202403'";
        const double monthBefore = total(month);
        TImportIcs import(db());
        import.ImportText(icsEvents({event}), QStringLiteral("t.ics"), QStringLiteral("M1"));
        // the list keeps one line per event
        QCOMPARE(icsErrors(import), QStringList{"+"});
        // The result counts rows, not events: one event in the list can save two entries.
        QCOMPARE(import.SaveToDB(QStringLiteral("M1")), int(rows.size()));
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT DATUM, ENDDAT, ANZAHL, KOSTEN FROM Zeiten ORDER BY DATUM")), rows);
        QCOMPARE(total(month), monthBefore + marchHours);
    }

    // Refused before a byte is read: no waiting on a pipe, no endless device, no huge buffer.
    void unreadableFilesRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("1 GB") << "big" << "größer als";
        QTest::newRow("FIFO") << "fifo" << "keine gewöhnliche Datei";
        QTest::newRow("/dev/zero") << "zero" << "keine gewöhnliche Datei";
        QTest::newRow("folder") << "folder" << "keine gewöhnliche Datei";
    }
    void unreadableFilesRefusedAtOnce()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("termine.ics"));
        if (kind == QLatin1String("big")) {
            QFile file(path);
            // Resizing sets the length without writing data, so the file reports 1 GB while taking
            // hardly any disk space.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(1) << 30));  // sparse
        } else if (kind == QLatin1String("fifo")) {
            // Opening a pipe for reading normally blocks until someone opens it for writing, and
            // nobody does here.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("zero")) {
            path = QStringLiteral("/dev/zero");
        } else {
            path = dir.path();
        }
        TImportIcs import(db());
        QElapsedTimer timer;
        timer.start();
        {
            // a pipe no one writes to, or an endless device, would be read forever
            const Watchdog guard(QStringLiteral("refused before reading"), 30);
            // The type of file is checked by the message, as a plain error could also come from a
            // path that cannot be opened.
            try {
                import.Import(path, QStringLiteral("M1"));
                QFAIL("read");
            } catch (const VarodanError& e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
            }
        }
        // This limit lies below the watchdog's 30 seconds, so a slow refusal still ends as a
        // normal failure with its time.
        QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(import.Count(), 0);
    }

    void failureOnThirdRowLeavesNone()
    {
        // The table is rebuilt with a PROJ_NR of 3 characters. P1 and P2 fit and P1234 does not,
        // so the error comes from the database after two rows were already accepted.
        ExecSql(db(), QStringLiteral("DROP TABLE Zeiten"));
        createIcsTable("Zeiten", 3);
        TImportIcs import(db());
        import.ImportText(icsEvents({"20240305T080000|20240305T090000|#P1 x", "20240305T090000|20240305T100000|#P2 x",
                                     "20240305T100000|20240305T110000|#P1234 x"}),
                          QStringLiteral("t.ics"), QStringLiteral("M1"));
        // The import itself finds nothing wrong with the events, so the save really reaches the
        // third row.
        QCOMPARE(icsErrors(import), (QStringList{"+", "+", "+"}));
        QVERIFY_THROWS_EXCEPTION(std::exception, import.SaveToDB(QStringLiteral("M1")));
        QCOMPARE(zeiten(), QStringList());
        // The clearing before each test deletes rows but leaves the table's shape, so the normal
        // width has to be restored here for the tests that follow.
        ExecSql(db(), QStringLiteral("DROP TABLE Zeiten"));
        createIcsTable("Zeiten");
    }

    void cancelledSaveWritesNothing()
    {
        QStringList events;
        for (int i = 0; i < 1500; ++i) {
            // Five events a day start at 8, 10, 12, 14 and 16 o'clock and last one hour, so the
            // 1500 events fill 300 days without overlap. Event 7, for example, is 2 January at
            // 12:00.
            const QDateTime start(QDate(2024, 1, 1).addDays(i / 5), QTime(8 + 2 * (i % 5), 0));
            events << start.toString(QStringLiteral("yyyyMMddThhmmss")) + QLatin1Char('|')
                          + start.addSecs(3600).toString(QStringLiteral("yyyyMMddThhmmss")) + QStringLiteral("|#P1 x");
        }
        TImportIcs import(db());
        import.ImportText(icsEvents(events), QStringLiteral("t.ics"), QStringLiteral("M1"));
        qint64 total = 0;
        // Returning false cancels the save. That happens once 1000 is reported, well after the
        // work has begun, so the empty table below shows that the rows written until then are
        // undone.
        QVERIFY_THROWS_EXCEPTION(TIcsCancelled, import.SaveToDB(QStringLiteral("M1"), [&](qint64 done, qint64 all) {
            total = all;
            return done < 1000;
        }));
        QCOMPARE(total, qint64(1500));
        QCOMPARE(zeiten().size(), 0);
        // The cancelled import keeps its list, and the same object can save all events in a second
        // attempt.
        QCOMPARE(import.SaveToDB(QStringLiteral("M1")), 1500);
    }

    void entrySavedMeanwhile()
    {
        TImportIcs import(db());
        import.ImportText(icsEvents({"20240305T080000|20240305T090000|#P1 x", "20240305T100000|20240305T110000|#P1 x"}),
                          QStringLiteral("t.ics"), QStringLiteral("M1"));
        // The entry runs from 10:30 to 11:30 and is stored after the list was built, so both
        // events still stand as importable. Only the check made again while saving can find the
        // clash with the second event.
        storeEntry("2024-03-05 10:30", 1);
        try {
            import.SaveToDB(QStringLiteral("M1"));
            QFAIL("saved over the new entry");
        } catch (const VarodanError& e) {
            QCOMPARE(e.textNumber(), 476);
        }
        // The first event has no conflict but isn't saved either: a clash stops the whole import,
        // and just the entry stored meanwhile remains.
        QCOMPARE(zeiten().size(), 1);
        // The failed save marks the clashing event in the list and leaves the other importable, so
        // the list shows what stood in the way.
        QCOMPARE(icsErrors(import), (QStringList{"+", "zeitliche Überlappung"}));
    }
};

// The import is tested without widgets, so the main function without a GUI is enough.
VARODAN_TEST_GUILESS_MAIN(TestIcsImport)
#include "tst_IcsImport.moc"
