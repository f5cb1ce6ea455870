/*
 * Runs the times export from the SQL statement to the finished file. BuildQuery turns the chosen
 * period and employee into conditions with bound values, PeriodMonth works out the month for the
 * dialog's buttons, and Write puts the rows into a tab-separated file with a title line. The
 * expected files are given as bytes, so encoding, quoting, number and date format and line ends
 * are all fixed by the tests. Both tables are filled once at the start and only read afterwards.
 */
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "TimesExport.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Lets QTest carry the enum in a data column and fetch it again.
Q_DECLARE_METATYPE(TPeriodButton)

// The times export: the statement, the month buttons, and the file on both engines byte for
// byte against the Windows-1252 text other programs read.
class TestTimesExport final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        for (const char* name : {"Kostenstellen", "Zeiten"})
            for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(m_tdb.db(), sql);
        // The short name is bound once and used twice, for Kuerzel and for BEZEICH. O'Neil has a
        // quote in it, so filtering by this name also tests that it is passed as a value.
        for (const auto& [nr, kuerzel] : {std::pair{"0001", "O'Neil"}, std::pair{"0002", "MS"}})
            ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH) VALUES (:nr, :k, :k)"),
                      {{":nr", QString::fromLatin1(nr)}, {":k", QString::fromUtf8(kuerzel)}});
        struct Entry {
            const char* nr;
            const char* proj;
            QDateTime datum;
            const char* bezeich;
            double anzahl;
            QVariant kosten;
            const char* gruppe;
            const char* bemerk;
        };
        // The dates lie on the edges of March: its first moment, its last half second, the first
        // moment of April and the last second of February. The texts hold quotes, a line break and
        // an arrow that Windows-1252 does not have.
        const Entry entries[] = {
            {"0001", "P1", QDateTime(D(2024, 3, 1), QTime(0, 0)), "Büro ä", 1.5, 1234.5, "G1", "sagt \"ja\"\r\nzweite Zeile €"},
            {"0001", "P2", QDateTime(D(2024, 3, 31), QTime(23, 59, 59, 500)), "Spät", 8, QVariant(), nullptr, nullptr},
            {"0001", "P3", QDateTime(D(2024, 4, 1), QTime(0, 0)), "April", 1, QVariant(), nullptr, nullptr},
            {"0002", "P1", QDateTime(D(2024, 3, 15), QTime(10, 30)), "MS → Arbeit", 2.25, QVariant(), nullptr, nullptr},
            {"0001", "P4", QDateTime(D(2024, 2, 29), QTime(23, 59, 59)), "Feb", 1, QVariant(), nullptr, nullptr},
        };
        for (const Entry& e : entries) {
            // A null pointer is stored as NULL and not as an empty text.
            auto text = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
            ExecQuery(m_tdb.db(),
                      QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, Datum, BEZEICH, ANZAHL, KOSTEN, GRUPPE, Bemerk) "
                                     "VALUES (:nr, :p, :d, :b, :a, :k, :g, :m)"),
                      {{":nr", text(e.nr)}, {":p", text(e.proj)}, {":d", e.datum}, {":b", text(e.bezeich)},
                       {":a", e.anzahl}, {":k", e.kosten}, {":g", text(e.gruppe)}, {":m", text(e.bemerk)}});
        }
    }

    void query_data()
    {
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<bool>("nurMitarbeiter");
        QTest::addColumn<QString>("conditions");
        QTest::addColumn<int>("binds");
        QTest::newRow("everything") << QDate() << QDate() << false << "" << 0;
        QTest::newRow("employee only") << QDate() << QDate() << true << "Where  (Kostenstellen.Kuerzel = :kuerzel)" << 1;
        // The end day counts in full because the statement asks for dates before the day after it.
        // A bound of "<= March 31" would mean midnight and lose the entry at 23:59:59.5. The three
        // binds are the start, the day after the end and the short name.
        QTest::newRow("period and employee") << D(2024, 3, 1) << D(2024, 3, 31) << true
                                             << "Where ((Zeiten.Datum >= :von) and (Zeiten.Datum < :nachBis))\r\n"
                                                "and  (Kostenstellen.Kuerzel = :kuerzel)"
                                             << 3;
    }
    void query()
    {
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        QFETCH(bool, nurMitarbeiter);
        QFETCH(QString, conditions);
        QFETCH(int, binds);
        // The short name is passed in each row, but without the employee flag it must add neither
        // a condition nor a bind.
        const TTimesExportQuery q = TTimesExport::BuildQuery({von, bis, nurMitarbeiter, QStringLiteral("MS")});
        const QString head = QStringLiteral("SELECT Zeiten.NR, Zeiten.PROJ_NR, Zeiten.Datum,\r\nZeiten.BEZEICH, Zeiten.ANZAHL, "
                                            "Zeiten.KOSTEN, Zeiten.GRUPPE,\r\nZeiten.TEILLEIST, Zeiten.Bemerk,\r\n"
                                            "Kostenstellen.Kuerzel\r\nFROM Zeiten LEFT JOIN Kostenstellen ON Zeiten.NR = Kostenstellen.NR");
        QCOMPARE(q.Sql, conditions.isEmpty() ? head : head + "\r\n" + conditions);
        QCOMPARE(q.Binds.size(), binds);
    }

    void periodButtons_data()
    {
        QTest::addColumn<TPeriodButton>("button");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("month");
        QTest::newRow("last month over the year end") << TPeriodButton::LetzterMonat << QDate() << D(2025, 1, 15) << D(2024, 12, 1);
        // The current month depends on today alone; the end date from 2020 is ignored.
        QTest::newRow("this month") << TPeriodButton::AktMonat << D(2020, 5, 5) << D(2025, 1, 31) << D(2025, 1, 1);
        // Back and forward count from the end date's month and return the first of the month, so
        // the 31st causes no trouble with shorter months. Without an end date they count from
        // today.
        QTest::newRow("back from bis") << TPeriodButton::Zurueck << D(2024, 1, 31) << D(2025, 6, 1) << D(2023, 12, 1);
        QTest::newRow("back without bis") << TPeriodButton::Zurueck << QDate() << D(2025, 6, 10) << D(2025, 5, 1);
        QTest::newRow("forward over the year end") << TPeriodButton::Vor << D(2024, 12, 31) << D(2025, 6, 1) << D(2025, 1, 1);
        QTest::newRow("forward without bis") << TPeriodButton::Vor << QDate() << D(2025, 12, 3) << D(2026, 1, 1);
    }
    void periodButtons()
    {
        QFETCH(TPeriodButton, button);
        QFETCH(QDate, bis);
        QFETCH(QDate, today);
        QTEST(TTimesExport::PeriodMonth(button, bis, today), "month");
    }

    void file_data()
    {
        QTest::addColumn<QDate>("von");
        QTest::addColumn<QDate>("bis");
        QTest::addColumn<bool>("nurMitarbeiter");
        QTest::addColumn<QString>("kuerzel");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("count");
        // Texts stand in quotes, with quotes inside doubled and line breaks kept; numbers and
        // dates stand bare. A date at midnight is written without its time. The NULL in TEILLEIST
        // comes out as a pair of quotes.
        const QByteArray r1 = "\"0001\"\t\"P1\"\t01.03.2024\t\"B\xFCro \xE4\"\t1,5\t1234,5\t\"G1\"\t\"\"\t\"sagt \"\"ja\"\"\r\nzweite Zeile \x80\"\r\n";
        // The half second is cut off and not rounded, which would move the entry into April. A
        // missing cost leaves the field quite empty, without quotes.
        const QByteArray r2 = "\"0001\"\t\"P2\"\t31.03.2024 23:59:59\t\"Sp\xE4t\"\t8\t\t\"\"\t\"\"\t\"\"\r\n";
        const QByteArray r3 = "\"0001\"\t\"P3\"\t01.04.2024\t\"April\"\t1\t\t\"\"\t\"\"\t\"\"\r\n";
        const QByteArray r4 = "\"0002\"\t\"P1\"\t15.03.2024 10:30:00\t\"MS ? Arbeit\"\t2,25\t\t\"\"\t\"\"\t\"\"\r\n";
        const QByteArray r5 = "\"0001\"\t\"P4\"\t29.02.2024 23:59:59\t\"Feb\"\t1\t\t\"\"\t\"\"\t\"\"\r\n";
        QTest::newRow("a month of one employee") << D(2024, 3, 1) << D(2024, 3, 31) << true << "O'Neil" << r1 + r2 << 2;
        QTest::newRow("everything for everyone") << QDate() << QDate() << false << "" << r1 + r2 + r3 + r4 + r5 << 5;
        // An empty end date does not mean an open end: only the entries of the start day are
        // exported.
        QTest::newRow("empty bis: the single day") << D(2024, 3, 15) << QDate() << false << "" << r4 << 1;
        // No row matches, yet the file is still written and holds the title line alone.
        QTest::newRow("quote in the short name stays a value") << QDate() << QDate() << true << "x' OR '1'='1" << QByteArray() << 0;
    }
    void file()
    {
        QFETCH(QDate, von);
        QFETCH(QDate, bis);
        QFETCH(bool, nurMitarbeiter);
        QFETCH(QString, kuerzel);
        QFETCH(QByteArray, rows);
        QFETCH(int, count);
        QTemporaryDir dir;
        const QString name = dir.filePath(TTimesExport::DefaultFileName(kuerzel.left(2)));
        // The file already exists with other content, so the comparison below fails if Write
        // appends to it or leaves old bytes behind.
        WriteTestFile(name, "alt");
        const qint64 n = TTimesExport::Write(m_tdb.db(), {von, bis, nurMitarbeiter, kuerzel}, name);
        QFile f(name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray title = "\"Kst.-St.\"\t\"Proj.-Nr.\"\t\"Datum / Uhrzeit\"\t\"T\xE4tigkeit\"\t\"Anzahl\"\t\"Kosten\"\t"
                                 "\"Gruppe\"\t\"Teilleistung\"\t\"Bemerkung\"\r\n";
        QCOMPARE(f.readAll(), title + rows);
        // The returned number counts the data rows without the title line.
        QCOMPARE(n, qint64(count));
    }

    void encodingAndNumbers()
    {
        QByteArray out;
        // The euro sign becomes 80, the sharp s DF, the S with caron 8A and the trade mark sign
        // 99. The emoji takes two UTF-16 units in a QString but must give a single question mark.
        TTimesExport::AppendCp1252(out, QStringLiteral("a€ßŠ™\U0001F600z"));
        QCOMPARE(out, QByteArray("a\x80\xDF\x8A\x99?z"));
        QCOMPARE(TTimesExport::NumberText(1234.5), QStringLiteral("1234,5"));
        // The sum is slightly more than 0.3 in binary, and the text must not show those trailing
        // digits.
        QCOMPARE(TTimesExport::NumberText(0.1 + 0.2), QStringLiteral("0,3"));
        // One millisecond past midnight is enough for the time to be written, though it then reads
        // 00:00:00; only exact midnight leaves it out.
        QCOMPARE(TTimesExport::DateTimeText(QDateTime(D(2024, 1, 2), QTime(0, 0, 0, 1))), QStringLiteral("02.01.2024 00:00:00"));
    }

private:
    TestDatabase m_tdb;
};

VARODAN_TEST_GUILESS_MAIN(TestTimesExport)
#include "tst_TimesExport.moc"
