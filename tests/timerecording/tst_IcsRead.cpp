// Reading iCalendar files into work entries: project numbers of the summary, times and their
// zones, text escapes and folding, refused events and files that are not read at all; hostile
// time zones read in bounded time and memory.
#include "IcsImport.h"
#include "TestMain.h"
#include "Watchdog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

QByteArray icsFixture(const QString& name)
{
    QFile file(QStringLiteral(VARODAN_ICS_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QString icsStamp(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

QStringList icsRows(const std::vector<std::unique_ptr<TIcsItem>>& items)
{
    QStringList rows;
    for (const auto& item : items)
        rows << QStringList{item->PrjNr, icsStamp(item->StartDateTime), icsStamp(item->EndDateTime), item->Bemerk, item->Refusal}
                    .join(QLatin1Char('|'));
    return rows;
}

// The peak resident memory of the process in kB (Linux).
qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

}  // namespace

class TestIcsRead final : public QObject {
    Q_OBJECT
    QByteArray m_oldTz;

private Q_SLOTS:
    void initTestCase()
    {
        // the conversions are checked against a known local zone
        m_oldTz = qgetenv("TZ");
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }
    void cleanupTestCase()
    {
        if (m_oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_oldTz);
        tzset();
    }

    void projectNr_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("nr");
        QTest::newRow("second hash") << "#4711#Text" << "4711";
        QTest::newRow("blank") << "#4711 Text" << "4711";
        QTest::newRow("number alone") << "#4711" << "";
        QTest::newRow("no hash") << "Besprechung #4711 x" << "";
        QTest::newRow("blank before hash") << "  #12-3 Text" << "12-3";
    }
    void projectNr()
    {
        QFETCH(QString, summary);
        QFETCH(QString, nr);
        QCOMPARE(IcsProjectNr(summary), nr);
    }

    void events_data()
    {
        QTest::addColumn<QString>("file");
        // per event: project | start | end | remark | refusal
        QTest::addColumn<QStringList>("events");
        QTest::newRow("projects, lines outside events")
            << "projects.ics"
            << QStringList{"4711|2024-03-05 08:00|2024-03-05 09:30||", "4711|2024-03-05 10:00|2024-03-05 11:00||",
                           "|2024-03-05 12:00|2024-03-05 13:00||", "|2024-03-05 13:00|2024-03-05 14:00||"};
        QTest::newRow("zones, all-day, end before start")
            << "times.ics"
            << QStringList{"4711|2024-03-05 08:15|2024-03-05 09:15||",   // the local zone keeps its time
                           "4711|2024-03-06 08:15|2024-03-06 09:15||",   // UTC
                           "4711|2024-03-07 14:15|2024-03-07 15:45||",   // New York, DURATION
                           "4711|2024-03-08 00:00|2024-03-09 00:00||ganztägiger Termin",
                           "4711|2024-03-11 10:00|2024-03-11 09:30||Ende nicht nach Beginn"};
        QTest::newRow("escapes, folding")
            << "escapes.ics"
            << QStringList{"4711|2024-03-05 08:00|2024-03-05 09:00|erste\r\nzweite|",
                           "4711|2024-03-05 09:00|2024-03-05 10:00|Komma, und Semikolon;|",
                           "4711|2024-03-05 10:00|2024-03-05 11:00|Pfad C:\\new|",
                           "4711|2024-03-05 11:00|2024-03-05 12:00|lange Beschreibung ueber zwei Zeilen|"};
        QTest::newRow("zones of the file, Windows names, unknown zone")
            << "zones.ics"
            << QStringList{"4711|2024-01-15 11:00|2024-01-15 12:00||",  // own yearly rules: +0000 in winter
                           "4711|2024-03-30 13:00|2024-03-30 14:00||",  // the day before the switch
                           "4711|2024-03-31 12:00|2024-03-31 13:00||",  // +0200 after it
                           "4711|2024-03-05 09:00|2024-03-05 10:00||",  // a fixed +0500
                           "4711|2024-03-05 08:15|2024-03-05 09:15||",  // Windows name of Berlin
                           "4711|2024-03-07 14:15|2024-03-07 15:15||",  // New York behind a path
                           "4711|2024-03-08 08:15|2024-03-08 09:15||unbekannte Zeitzone Nirgendwo"};
        QTest::newRow("longer than a day, overflowing duration, across midnight")
            << "long.ics"
            << QStringList{"4711|2025-01-01 08:00|2035-01-01 08:00||länger als ein Tag",
                           "4711|2024-03-05 08:00|||länger als ein Tag",
                           "4711|2024-03-05 08:00|||länger als ein Tag",
                           "4711|2024-03-05 22:00|2024-03-06 10:00||",
                           "4711|2024-03-06 00:00|2024-03-07 00:00||",
                           "4711|2024-03-07 10:00|2024-03-07 09:00||Ende nicht nach Beginn"};
        // a stream of calendar objects: each one's events, each in the zones it defines
        QTest::newRow("two exports joined")
            << "joined.ics"
            << QStringList{"4711|2024-03-05 08:00|2024-03-05 09:30||", "4712|2024-03-06 10:00|2024-03-06 11:00||"};
        QTest::newRow("two calendars, three events, one zone name defined by each")
            << "calendars3.ics"
            << QStringList{"4711|2024-03-05 09:00|2024-03-05 10:00||",   // +0500 of the first
                           "4711|2024-03-06 09:00|2024-03-06 10:00||",   // -0500 of the second
                           "4712|2024-03-07 13:00|2024-03-07 14:00||"};
        // a bad value refuses its event only
        QTest::newRow("month 00")
            << "month00.ics"
            << QStringList{"4711|2024-03-05 08:00|2024-03-05 09:00||", "4711||||ungültige Angabe: DTSTART:20240005T081500"};
        QTest::newRow("broken DTSTART") << "brokenstart.ics" << QStringList{"4711||||ungültige Angabe: DTSTART:morgen"};
    }
    void events()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, events);
        QCOMPARE(icsRows(ReadIcsText(icsFixture(file), file)), events);
    }

    // A file's own zone whose yearly changes are written as the weekday among the days of one
    // week, as many zone generators write them, changes on the same days as the ordinal weekday
    // it stands for: both changes of the year, the day before each and the day itself.
    void yearlyRuleForms_data()
    {
        QTest::addColumn<QString>("monthDays");  // BYMONTHDAY of both changes, with BYDAY=SU
        QTest::addColumn<int>("march");          // the Sunday of the change in March 2024
        QTest::addColumn<int>("october");        // and in October 2024; 0: the zone is refused
        QTest::newRow("days 1 to 7") << "1,2,3,4,5,6,7" << 3 << 6;
        QTest::newRow("days 8 to 14") << "8,9,10,11,12,13,14" << 10 << 13;
        QTest::newRow("days 15 to 21") << "15,16,17,18,19,20,21" << 17 << 20;
        QTest::newRow("days 21 to 27") << "21,22,23,24,25,26,27" << 24 << 27;
        QTest::newRow("days 22 to 28") << "22,23,24,25,26,27,28" << 24 << 27;
        QTest::newRow("last week from the end") << "-7,-6,-5,-4,-3,-2,-1" << 31 << 27;
        QTest::newRow("last week, days 25 to 31") << "25,26,27,28,29,30,31" << 31 << 27;
        QTest::newRow("in any order") << "27,21,22,26,23,25,24" << 24 << 27;
        // more than a week may hold the weekday twice a month
        QTest::newRow("eight days") << "1,2,3,4,5,6,7,8" << 0 << 0;
        QTest::newRow("from the start and from the end") << "25,26,27,28,29,30,-1" << 0 << 0;
    }
    void yearlyRuleForms()
    {
        QFETCH(QString, monthDays);
        QFETCH(int, march);
        QFETCH(int, october);
        const QByteArray days = monthDays.toLatin1();
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Wochenzone\r\n"
                          "BEGIN:DAYLIGHT\r\nDTSTART:19810301T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=" + days
                          + ";BYDAY=SU\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\n"
                            "BEGIN:STANDARD\r\nDTSTART:19811001T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYMONTHDAY=" + days
                          + ";BYDAY=SU\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
        // noon of the day before each change and of the change's day, with the offset then
        const int m = march ? march : 10;
        const int o = october ? october : 13;
        const std::pair<QDate, int> noons[] = {{QDate(2024, 3, m - 1), 3600}, {QDate(2024, 3, m), 7200},
                                               {QDate(2024, 10, o - 1), 7200}, {QDate(2024, 10, o), 3600}};
        QStringList expected;
        for (const auto& [d, offset] : noons) {
            const QByteArray day = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            text += "BEGIN:VEVENT\r\nDTSTART;TZID=Wochenzone:" + day + "T120000\r\nDTEND;TZID=Wochenzone:" + day
                    + "T130000\r\nSUMMARY:Termin\r\nEND:VEVENT\r\n";
            const QDateTime start = QDateTime(d, QTime(12, 0), QTimeZone(offset)).toLocalTime();
            expected << (march ? QStringLiteral("|%1|%2||").arg(icsStamp(start), icsStamp(start.addSecs(3600)))
                               : QStringLiteral("|%1 12:00|%1 13:00||Zeitzone Wochenzone mit nicht unterstützter Regel")
                                     .arg(d.toString(Qt::ISODate)));
        }
        text += "END:VCALENDAR\r\n";
        QCOMPARE(icsRows(ReadIcsText(text, QStringLiteral("w.ics"))), expected);
    }

    // A zone of the file whose definition cannot be read is the system's zone its
    // X-LIC-LOCATION names; without a known one its events are refused.
    void unreadableZoneByLocation_data()
    {
        QTest::addColumn<QString>("location");  // empty: none
        QTest::addColumn<QString>("event");
        QTest::newRow("the workstation's zone") << "Europe/Berlin" << "|2024-03-05 08:00|2024-03-05 09:00||";
        QTest::newRow("another zone") << "America/New_York" << "|2024-03-05 14:00|2024-03-05 15:00||";
        QTest::newRow("behind a path") << "/mozilla.org/20070129_1/America/New_York" << "|2024-03-05 14:00|2024-03-05 15:00||";
        QTest::newRow("unknown location") << "Nirgendwo/Stadt"
                                          << "|2024-03-05 08:00|2024-03-05 09:00||Zeitzone Hauszone mit nicht unterstützter Regel";
        QTest::newRow("none") << "" << "|2024-03-05 08:00|2024-03-05 09:00||Zeitzone Hauszone mit nicht unterstützter Regel";
    }
    void unreadableZoneByLocation()
    {
        QFETCH(QString, location);
        QFETCH(QString, event);
        // a rule every hour is not read
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Hauszone\r\n"
                                + (location.isEmpty() ? QByteArray() : "X-LIC-LOCATION:" + location.toUtf8() + "\r\n")
                                + "BEGIN:STANDARD\r\nDTSTART:19900101T000000\r\nRRULE:FREQ=HOURLY\r\nTZOFFSETFROM:+0300\r\n"
                                  "TZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\n"
                                  "DTSTART;TZID=Hauszone:20240305T080000\r\nDTEND;TZID=Hauszone:20240305T090000\r\n"
                                  "SUMMARY:Termin\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        QCOMPARE(icsRows(ReadIcsText(text, QStringLiteral("h.ics"))), QStringList{event});
    }

    // A zone's rule finer than a day would be expanded from its start to the event, event by
    // event: a known zone name is read from the system's zone data, an unknown one is refused.
    void hostileZones_data()
    {
        QTest::addColumn<QString>("freq");
        QTest::addColumn<QString>("tzid");
        QTest::addColumn<QString>("event");
        for (const char* freq : {"HOURLY", "MINUTELY", "SECONDLY"}) {
            QTest::addRow("%s, known name", freq) << freq << "Europe/Berlin" << "|2024-03-05 08:00|2024-03-05 09:00||";
            QTest::addRow("%s, own name", freq) << freq << "Eigene"
                                                << "|2024-03-05 08:00|2024-03-05 09:00||Zeitzone Eigene mit nicht unterstützter Regel";
        }
    }
    void hostileZones()
    {
        QFETCH(QString, freq);
        QFETCH(QString, tzid);
        QFETCH(QString, event);
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:" + tzid.toUtf8()
                                + "\r\nBEGIN:STANDARD\r\nDTSTART:19900101T000000\r\nRRULE:FREQ=" + freq.toUtf8()
                                + "\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                                  "BEGIN:VEVENT\r\nDTSTART;TZID="
                                + tzid.toUtf8() + ":20240305T080000\r\nDTEND;TZID=" + tzid.toUtf8()
                                + ":20240305T090000\r\nSUMMARY:Termin\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        const qint64 memoryBefore = peakMemoryKb();
        QElapsedTimer timer;
        timer.start();
        QStringList rows;
        {
            // every second since 1990 unrolled would take hours
            const Watchdog guard(QStringLiteral("zone read"), 60);
            rows = icsRows(ReadIcsText(text, QStringLiteral("zone.ics")));
        }
        QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(peakMemoryKb() - memoryBefore < 64 * 1024, qPrintable(QString::number(peakMemoryKb() - memoryBefore)));
        QCOMPARE(rows, QStringList{event});
    }

    // Offsets of a zone the file defines: real ones (-12:00 to +14:00) move the event, beyond
    // them the zone is refused; before the zone's only part the offset it changed from holds.
    void zoneOffsets_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("event");
        const QString refused = QStringLiteral("|2024-03-05 10:00|2024-03-05 11:00||Zeitzone Z mit Versatz %1 außerhalb von -12:00 bis +14:00");
        QTest::newRow("+14:00") << "+1400" << "+1400" << "20240305" << "|2024-03-04 21:00|2024-03-04 22:00||";
        QTest::newRow("-12:00") << "-1200" << "-1200" << "20240305" << "|2024-03-05 23:00|2024-03-06 00:00||";
        QTest::newRow("after the part: the offset it changed to") << "+0100" << "+0300" << "20240305"
                                                                  << "|2024-03-05 08:00|2024-03-05 09:00||";
        QTest::newRow("before the part: the offset it changed from") << "+0100" << "+0300" << "19990601"
                                                                     << "|1999-06-01 11:00|1999-06-01 12:00||";
        QTest::newRow("+24:00") << "+2400" << "+2400" << "20240305" << refused.arg(QStringLiteral("+24:00"));
        QTest::newRow("-24:00") << "-2400" << "-2400" << "20240305" << refused.arg(QStringLiteral("-24:00"));
        QTest::newRow("+14:01 changed to") << "+0100" << "+1401" << "20240305" << refused.arg(QStringLiteral("+14:01"));
        QTest::newRow("-12:01 changed from") << "-1201" << "+0100" << "20240305" << refused.arg(QStringLiteral("-12:01"));
    }
    void zoneOffsets()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, day);
        QFETCH(QString, event);
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Z\r\nBEGIN:STANDARD\r\n"
                                "DTSTART:20000101T000000\r\nTZOFFSETFROM:" + from.toLatin1() + "\r\nTZOFFSETTO:" + to.toLatin1()
                                + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\nDTSTART;TZID=Z:" + day.toLatin1()
                                + "T100000\r\nDTEND;TZID=Z:" + day.toLatin1() + "T110000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        QCOMPARE(icsRows(ReadIcsText(text, QStringLiteral("z.ics"))), QStringList{event});
    }

    // A file's own zone holding more than real zones need is refused whole, naming what, before
    // libical has built the rest of the file or the events have worked it out; a zone with a
    // long history still reads. The first row is a file that took half a minute to read.
    void zoneWorkIsBounded_data()
    {
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("datesPerPart");
        QTest::addColumn<int>("yearlyUntil");  // last year of the yearly rules; 0: no rule, -1: no end
        QTest::addColumn<int>("events");
        QTest::addColumn<QString>("tooMuch");  // in the refusal; empty: read
        QTest::newRow("500 parts of 700 extra dates, 12,000 events") << 500 << 700 << 0 << 12000 << "(RDATE)";
        QTest::newRow("1,001 parts") << 1001 << 0 << 0 << 10 << "(STANDARD, DAYLIGHT)";
        QTest::newRow("1,000 yearly rules without end, 12,000 events") << 1000 << 0 << -1 << 12000 << "Berechnungen";
        QTest::newRow("a long history: 300 parts, 9,000 dates, 20,000 events") << 300 << 30 << 1990 << 20000 << "";
    }
    void zoneWorkIsBounded()
    {
        QFETCH(int, parts);
        QFETCH(int, datesPerPart);
        QFETCH(int, yearlyUntil);
        QFETCH(int, events);
        QFETCH(QString, tooMuch);
        QByteArrayList monthDays;
        for (int d = 0; d < datesPerPart; ++d)
            monthDays << QDate(2001, 1, 1).addDays(d).toString(QStringLiteral("MMdd")).toLatin1();
        QByteArrayList days;
        for (int d = 0; d < 366; ++d)
            days << QDate(2024, 1, 1).addDays(d).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Z\r\n";
        text.reserve(8 * 1024 * 1024);
        for (int p = 0; p < parts; ++p) {
            const QByteArray kind = p % 2 ? "DAYLIGHT" : "STANDARD";
            const QByteArray year = QByteArray::number(1700 + p / 2);
            text += "BEGIN:" + kind + "\r\nDTSTART:" + year + (p % 2 ? "0331T020000" : "1027T030000") + "\r\nTZOFFSETFROM:"
                    + (p % 2 ? "+0100" : "+0200") + "\r\nTZOFFSETTO:" + (p % 2 ? "+0200" : "+0100") + "\r\n";
            if (yearlyUntil != 0)
                text += QByteArray("RRULE:FREQ=YEARLY;BYMONTH=") + (p % 2 ? "3" : "10") + ";BYDAY=-1SU"
                        + (yearlyUntil > 0 && p + 2 < parts ? QByteArray(";UNTIL=" + QByteArray::number(yearlyUntil) + "0101T000000Z") : QByteArray()) + "\r\n";
            for (int d = 0; d < datesPerPart; ++d)
                text += (d == 0 ? "RDATE:" : ",") + year + monthDays.at(d) + "T020000";
            if (datesPerPart > 0)
                text += "\r\n";
            text += "END:" + kind + "\r\n";
        }
        text += "END:VTIMEZONE\r\n";
        for (int e = 0; e < events; ++e) {
            const QByteArray& day = days.at(e % 366);
            text += "BEGIN:VEVENT\r\nDTSTART;TZID=Z:" + day + "T080000\r\nDTEND;TZID=Z:" + day + "T090000\r\nSUMMARY:#4711\r\nEND:VEVENT\r\n";
        }
        text += "END:VCALENDAR\r\n";
        QVERIFY(text.size() < kMaxIcsFileBytes);
        qint64 read = 0;
        const IcsProgress progress = [&read](qint64 done, qint64) {
            read = std::max(read, done);
            return true;
        };
        if (tooMuch.isEmpty()) {
            const auto items = ReadIcsText(text, QStringLiteral("z.ics"), progress);
                QCOMPARE(int(items.size()), events);
            QVERIFY2(std::all_of(items.cbegin(), items.cend(), [](const auto& i) { return i->Refusal.isEmpty(); }),
                     qPrintable(items.front()->Refusal));
            return;
        }
        try {
            ReadIcsText(text, QStringLiteral("z.ics"), progress);
            QFAIL("read");
        } catch (const TIcsTooMuch& e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.contains(QStringLiteral("\"z.ics\" wird nicht eingelesen")) && message.contains(tooMuch), qPrintable(message));
        }
        // the extra dates are counted as the text goes to libical: it stops a fifth of the way in
        if (datesPerPart > 0)
            QVERIFY2(read < text.size() / 5, qPrintable(QStringLiteral("%1 of %2").arg(read).arg(text.size())));
    }

    // libical drops each line it cannot read by walking its event's list: an event of 100,000
    // such lines took minutes and is refused once it passes the lines any event needs.
    void eventOfManyBadLines()
    {
        const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nDTSTART:20240305T080000\r\n"
                                + QByteArray("X-A:\r\n").repeated(100000) + "END:VEVENT\r\nEND:VCALENDAR\r\n";
        qint64 read = 0;
        try {
            ReadIcsText(text, QStringLiteral("z.ics"), [&read](qint64 done, qint64) {
                read = std::max(read, done);
                return true;
            });
            QFAIL("read");
        } catch (const TIcsTooMuch& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("mehr als 2000 Zeilen")), e.what());
        }
        QVERIFY2(read < text.size() / 5, qPrintable(QStringLiteral("%1 of %2").arg(read).arg(text.size())));
    }

    // A cancel while reading keeps nothing.
    void cancelledRead()
    {
        QByteArray text = "BEGIN:VCALENDAR\r\n";
        for (int i = 0; i < 2000; ++i)
            text += "BEGIN:VEVENT\r\nDTSTART:20240305T080000\r\nDTEND:20240305T090000\r\nSUMMARY:#4711 Termin "
                    + QByteArray::number(i) + "\r\nEND:VEVENT\r\n";
        text += "END:VCALENDAR\r\n";
        qint64 last = 0;
        QCOMPARE(ReadIcsText(text, QStringLiteral("t.ics"), [&](qint64 done, qint64 total) {
                     last = done;
                     return total == text.size();
                 }).size(),
                 size_t(2000));
        QVERIFY(last > 0);
        int calls = 0;
        QVERIFY_THROWS_EXCEPTION(TIcsCancelled, ReadIcsText(text, QStringLiteral("t.ics"), [&](qint64, qint64) { return ++calls < 2; }));
        QCOMPARE(calls, 2);
    }

    void badFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("detail");
        QTest::newRow("no VCALENDAR") << "novcalendar.ics" << "kein VCALENDAR";
        QTest::newRow("empty") << "empty.ics" << "kein VCALENDAR";
        QTest::newRow("nested deep") << "nested" << "mehr als 16 Ebenen";
    }
    void badFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, detail);
        // components nested without end: refused before libical builds (and frees) the tree
        const QByteArray text = file == QLatin1String("nested") ? "BEGIN:VCALENDAR\r\n" + QByteArray("BEGIN:X-A\r\n").repeated(100000)
                                                                       + QByteArray("END:X-A\r\n").repeated(100000) + "END:VCALENDAR\r\n"
                                                                 : icsFixture(file);
        try {
            ReadIcsText(text, QStringLiteral("/tmp/") + file);
            QFAIL("no error");
        } catch (const TIcsReadError& e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains(QStringLiteral("/tmp/") + file) && text.contains(detail), qPrintable(text));
        }
    }
};

VARODAN_TEST_GUILESS_MAIN(TestIcsRead)
#include "tst_IcsRead.moc"
