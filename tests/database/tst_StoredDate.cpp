/*
 * Feeds text and variant values to the date reader and checks the day and the second of the day it
 * returns, then sends date-times through a real table and reads them back the same way. Results
 * are compared as a calendar day plus seconds since midnight, so no time zone conversion takes
 * part. The first two tables need no stored data; the round trip uses StampTest, which is created
 * once before the tests and emptied before each write.
 */
#include "SqlExec.h"
#include "StoredDate.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTest>

// The one reader of stored date-times: the text forms SQLite hands back, malformed text
// refused, and what each engine returns for a bound date-time read back as stored.
class TestStoredDate final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parseText_data();
    void parseText();
    void storedValue_data();
    void storedValue();
    void roundTrip_data();
    void roundTrip();

private:
    TestDatabase m_tdb;
};

void TestStoredDate::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    ExecSql(m_tdb.db(), QStringLiteral("CREATE TABLE StampTest (ID INTEGER, DATUM TIMESTAMP)"));
}

void TestStoredDate::parseText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QDate>("day");
    // Seconds since midnight: 08:15:30 is 28800 + 900 + 30 = 29730.
    QTest::addColumn<int>("second");

    const QDate d(2026, 12, 16);
    QTest::newRow("space, seconds") << "2026-12-16 08:15:30" << true << d << 8 * 3600 + 15 * 60 + 30;
    QTest::newRow("T, seconds") << "2026-12-16T08:15:30" << true << d << 8 * 3600 + 15 * 60 + 30;
    QTest::newRow("minutes only") << "2026-12-16 23:59" << true << d << 23 * 3600 + 59 * 60;
    // The fraction is cut off, not rounded, and the +01 does not shift the hour: the clock time is
    // taken as written.
    QTest::newRow("fraction and zone ignored") << "2026-12-16 08:15:30.250+01" << true << d << 8 * 3600 + 15 * 60 + 30;
    QTest::newRow("midnight") << "2026-12-16 00:00:00" << true << d << 0;
    QTest::newRow("leap day") << "2028-02-29 12:00:00" << true << QDate(2028, 2, 29) << 12 * 3600;
    // The text reader insists on a time. StoredStamp accepts the same text as midnight, as its own
    // table shows further down, so the two must not be swapped for each other.
    QTest::newRow("date only") << "2026-12-16" << false << QDate() << 0;
    QTest::newRow("empty") << "" << false << QDate() << 0;
    QTest::newRow("German date") << "16.12.2026 08:15" << false << QDate() << 0;
    QTest::newRow("letter in year") << "2O26-12-16 08:15" << false << QDate() << 0;
    // A general number conversion would take "+1" as 1, so each position has to be checked for a
    // digit.
    QTest::newRow("sign in month") << "2026-+1-16 08:15" << false << QDate() << 0;
    QTest::newRow("no such day") << "2027-02-29 08:15" << false << QDate() << 0;
    QTest::newRow("month 13") << "2026-13-01 08:15" << false << QDate() << 0;
    // The hour ends at 23, which keeps the second of the day below 86400.
    QTest::newRow("hour 24") << "2026-12-16 24:00" << false << QDate() << 0;
    QTest::newRow("minute 60") << "2026-12-16 08:60" << false << QDate() << 0;
    QTest::newRow("second 60") << "2026-12-16 08:15:60" << false << QDate() << 0;
    QTest::newRow("bad second") << "2026-12-16 08:15:x5" << false << QDate() << 0;
    QTest::newRow("other separator") << "2026/12/16 08:15" << false << QDate() << 0;
    // QDate has no year 0, so the digits alone do not make a valid day.
    QTest::newRow("year 0") << "0000-01-01 08:15" << false << QDate() << 0;
}

void TestStoredDate::parseText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QDate, day);
    QFETCH(int, second);
    const std::optional<TStoredStamp> stamp = ParseStoredDateText(text);
    QCOMPARE(stamp.has_value(), valid);
    // Without a value there is nothing to dereference; the comparison above has settled by now
    // that one is present.
    if (valid) {
        QCOMPARE(stamp->day, day);
        QCOMPARE(stamp->secondOfDay, second);
        // Whole minutes, rounded down: 29730 / 60 gives 495, which is 08:15.
        QCOMPARE(stamp->minuteOfDay(), second / 60);
    }
}

void TestStoredDate::storedValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("second");

    const QDate d(2026, 12, 16);
    // StoredStamp reports failure through the stamp itself and not through an optional: the day is
    // invalid and the second 0. Midnight also has second 0, so only the day tells the two apart.
    QTest::newRow("null") << QVariant() << QDate() << 0;
    QTest::newRow("null text") << QVariant(QString()) << QDate() << 0;
    QTest::newRow("no date") << QVariant(QStringLiteral("Pause")) << QDate() << 0;
    QTest::newRow("text") << QVariant(QStringLiteral("2026-12-16 08:15:30")) << d << 8 * 3600 + 15 * 60 + 30;
    // the dialect takes what the digit reader leaves
    QTest::newRow("date text") << QVariant(QStringLiteral("2026-12-16")) << d << 0;
    QTest::newRow("date-time") << QVariant(QDateTime(d, QTime(17, 45, 5))) << d << 17 * 3600 + 45 * 60 + 5;
    QTest::newRow("date") << QVariant(d) << d << 0;
}

void TestStoredDate::storedValue()
{
    QFETCH(QVariant, value);
    QFETCH(QDate, day);
    QFETCH(int, second);
    const TStoredStamp stamp = StoredStamp(value);
    QCOMPARE(stamp.isValid(), day.isValid());
    QCOMPARE(stamp.day, day);
    QCOMPARE(stamp.secondOfDay, second);
}

void TestStoredDate::roundTrip_data()
{
    QTest::addColumn<QDateTime>("written");
    QTest::newRow("morning") << QDateTime(QDate(2026, 12, 16), QTime(8, 15, 30));
    QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    QTest::newRow("last second") << QDateTime(QDate(2028, 2, 29), QTime(23, 59, 59));
    // the night the clocks go back: the hour that comes twice stays as written
    QTest::newRow("clock change") << QDateTime(QDate(2026, 10, 25), QTime(2, 30));
}

void TestStoredDate::roundTrip()
{
    QFETCH(QDateTime, written);
    // The table outlives each data row, and the read below expects a single row with ID 1.
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM StampTest"));
    // The value is bound as a QDateTime and not written into the SQL as text, so the conversion on
    // the way in is tested together with the one on the way out.
    ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO StampTest (ID, DATUM) VALUES (1, :d)"), {{QStringLiteral(":d"), written}});
    QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT DATUM FROM StampTest WHERE ID = 1"));
    QVERIFY(q.next());
    const TStoredStamp stamp = StoredStamp(q.value(0));
    QCOMPARE(stamp.day, written.date());
    // Day and time are compared separately, without converting either to UTC. For 23:59:59 this is
    // 86399000 / 1000 = 86399.
    QCOMPARE(stamp.secondOfDay, written.time().msecsSinceStartOfDay() / 1000);
}

VARODAN_TEST_GUILESS_MAIN(TestStoredDate)

#include "tst_StoredDate.moc"
