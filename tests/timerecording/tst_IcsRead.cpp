// Reading iCalendar files into work entries: project numbers of the summary, times and their
// zones, text escapes and folding, refused events and files that are not read at all.
#include "IcsImport.h"
#include "TestMain.h"

#include <QFile>
#include <QTest>

#include <ctime>

namespace {

QByteArray icsFixture(const QString& name)
{
    QFile file(QStringLiteral(VARODAN_ICS_FIXTURES "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

QString icsStamp(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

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
    }
    void events()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, events);
        const auto items = ReadIcsText(icsFixture(file), file);
        QStringList got;
        for (const auto& item : items)
            got << QStringList{item->PrjNr, icsStamp(item->StartDateTime), icsStamp(item->EndDateTime), item->Bemerk,
                               item->Refusal}
                       .join(QLatin1Char('|'));
        QCOMPARE(got, events);
    }

    void badFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("detail");
        QTest::newRow("month 00") << "month00.ics" << "DTSTART:20240005T081500";
        QTest::newRow("broken DTSTART") << "brokenstart.ics" << "DTSTART";
        QTest::newRow("no VCALENDAR") << "novcalendar.ics" << "kein VCALENDAR";
        QTest::newRow("empty") << "empty.ics" << "kein VCALENDAR";
    }
    void badFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, detail);
        try {
            ReadIcsText(icsFixture(file), QStringLiteral("/tmp/") + file);
            QFAIL("no error");
        } catch (const TIcsReadError& e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains(QStringLiteral("/tmp/") + file) && text.contains(detail), qPrintable(text));
        }
    }
};

VARODAN_TEST_GUILESS_MAIN(TestIcsRead)
#include "tst_IcsRead.moc"
