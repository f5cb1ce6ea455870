// The pause row of a work entry and the target hours of a date range, on both engines.
#include "EntryFixture.h"
#include "PauseWork.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SollIst.h"
#include "SollStdZeitraum.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "Transaction.h"
#include "VroTypes.h"
#include "ZeitAufwWork.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// One row per line: "ID_Zeiten|ANZAHL|NR|DATUM|TEILLEIST", DATUM as yyyy-MM-dd HH:mm or "-".
QStringList pauseRowsOf(const QSqlDatabase& db)
{
    QStringList rows;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID_Zeiten, ANZAHL, NR, DATUM, TEILLEIST FROM Pausen ORDER BY ID"));
    while (q.next()) {
        const QDateTime datum = SqlDialect::toDateTime(q.value(3));
        rows << QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(q.value(0).isNull() ? QStringLiteral("-") : q.value(0).toString())
                    .arg(q.value(1).toDouble())
                    .arg(q.value(2).toString(),
                         datum.isValid() ? datum.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-"),
                         q.value(4).toString());
    }
    return rows;
}

// Names region T-N and not T-XX. The last data row of targetHoursOfRange depends on that gap: an
// employee in T-XX gets 0 hours.
const char* const kPauseHolidays = "[T;Test]\nR01=T-N;Ohne;\n";

}  // namespace

// One database serves all tests. Its tables are created once in initTestCase, and init resets
// Pausen before each test function and each data row, so expected row counts start from two. The
// other tables keep their contents between tests.
class TestPauseWork final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db() const { return m_fixture.db(); }

    // Builds an unsaved pause for employee number M1. Without a start the date is null, which Post
    // takes as "leave the stored start alone" on an update and as "no date" on an insert.
    TPauseWork pause(int zeitID, double hours, const QDateTime& start = {})
    {
        TPauseWork pw;
        pw.ZeitID = zeitID;
        pw.AnzStd = hours;
        pw.Nr = QStringLiteral("M1");
        pw.Start = start;
        return pw;
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        VARODAN_CREATE_TEST_DB(m_fixture);
        // Each listed name must have a schema definition, since the result of FindTableDef is
        // dereferenced straight away. A test that reads another table has to add it here.
        for (const char* name : {"Pausen", "Kostenstellen", "WochenStd", "IniData"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), s);
        ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES (:h)"),
                  {{QStringLiteral(":h"), QString::fromUtf8(kPauseHolidays)}});
    }
    void init()
    {
        ExecSql(db(), QStringLiteral("DELETE FROM Pausen"));
        // a stand-alone absence and another entry's pause, which nothing here may touch
        ExecSql(db(), QStringLiteral("INSERT INTO Pausen (ANZAHL, NR, TEILLEIST) VALUES (8, 'M1', 'U')"));
        // ID_Zeiten 99 is the entry that postingHooksWriteNothing hands to the hooks, so a hook
        // that wrote or deleted by entry would show up on this row.
        ExecSql(db(), QStringLiteral("INSERT INTO Pausen (ID_Zeiten, ANZAHL, NR, TEILLEIST) VALUES (99, 1, 'M2', 'P')"));
    }

    void postInsertsThenUpdatesOneRow()
    {
        const QDateTime noon(D(2024, 5, 6), QTime(12, 0));
        pause(5, 0.5, noon).Post();
        QCOMPARE(pauseRowsOf(db()).mid(2), QStringList{"5|0.5|M1|2024-05-06 12:00|P"});
        // start 0 keeps the stored start; a second post updates the same row
        TPauseWork again = pause(5, 0.75);
        // A changed employee number shows that the update rewrites Nr along with the hours, while
        // the start, left null here, is not overwritten.
        again.Nr = QStringLiteral("M3");
        again.Post();
        QCOMPARE(pauseRowsOf(db()).mid(2), QStringList{"5|0.75|M3|2024-05-06 12:00|P"});
        QCOMPARE(pauseRowsOf(db()).size(), 3);
    }

    void newRowWithoutStartHasNoDate()
    {
        pause(6, 1).Post();
        QCOMPARE(pauseRowsOf(db()).mid(2), QStringList{"6|1|M1|-|P"});
    }

    void zeroHoursDelete_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<double>("hours");
        QTest::newRow("0 deletes the row") << true << 0.0;
        QTest::newRow("negative deletes the row") << true << -0.5;
        QTest::newRow("0 creates none") << false << 0.0;
    }
    void zeroHoursDelete()
    {
        QFETCH(bool, existing);
        QFETCH(double, hours);
        // The third data row skips this first post, so a post of 0 hours meets no stored row and
        // must not insert one.
        if (existing)
            pause(7, 1).Post();
        pause(7, hours).Post();
        // Compares the whole table instead of mid(2): a delete that reached beyond entry 7 would
        // take a seeded row with it and fail here.
        QCOMPARE(pauseRowsOf(db()), (QStringList{"-|8|M1|-|U", "99|1|M2|-|P"}));
    }

    void loadFromZeitID()
    {
        pause(8, 0.25, QDateTime(D(2024, 5, 7), QTime(13, 15))).Post();
        TPauseWork pw;
        QVERIFY(pw.LoadFromZeitID(8));
        QCOMPARE(pw.ZeitID, 8);
        QCOMPARE(pw.AnzStd, 0.25);
        QCOMPARE(pw.Nr, QStringLiteral("M1"));
        QCOMPARE(pw.Start, QDateTime(D(2024, 5, 7), QTime(13, 15)));
        // no pause: false, the properties as they were
        QVERIFY(!pw.LoadFromZeitID(9));
        // The failed lookup of 9 must not leave 9 behind in ZeitID, or a later Post would write to
        // the wrong entry.
        QCOMPARE(pw.ZeitID, 8);
        QCOMPARE(pw.AnzStd, 0.25);
    }

    // The caller's transaction holds the pause: rolled back, nothing stays.
    void callersRollbackTakesThePause()
    {
        {
            // Leaving the block without commit rolls back. Post therefore must not commit on its
            // own, or the count after the block would stay at 3 instead of falling back to the 2
            // seeded rows.
            Transaction transaction(db());
            pause(10, 0.5).Post();
            QCOMPARE(pauseRowsOf(db()).size(), 3);
        }
        QCOMPARE(pauseRowsOf(db()).size(), 2);
        {
            Transaction transaction(db());
            pause(10, 0.5).Post();
            transaction.commit();
        }
        QCOMPARE(pauseRowsOf(db()).size(), 3);
    }

    // The posting hooks change nothing.
    void postingHooksWriteNothing()
    {
        const QStringList before = pauseRowsOf(db());
        TZeitAufw zaw;
        zaw.CreateFields();
        // Runs the hooks on entry 99, which has a pause row, and compares the complete table
        // before and after.
        zaw.SetAufwSQL(99);
        zaw.PostAufwendungen(QStringLiteral("4711"), QStringLiteral("LP1"), true, D(2024, 5, 6));
        zaw.PostZeitAufw(99);
        zaw.DeleteZeitAufw(99);
        QCOMPARE(pauseRowsOf(db()), before);
    }

    // Target hours of a date range by the employee's weekly hours and region.
    void targetHoursOfRange_data()
    {
        QTest::addColumn<QString>("kuerzel");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<double>("hours");
        // March 2024 has five Fridays at 6 hours each, as the next row shows, which makes 30. The
        // remaining 128 hours spread over 16 Mondays to Thursdays, 8 a day on average, if 29
        // March, Good Friday, counts like the other Fridays.
        QTest::newRow("March") << "AB" << D(2024, 3, 1) << D(2024, 3, 31) << 158.0;
        QTest::newRow("one Friday") << "AB" << D(2024, 3, 1) << D(2024, 3, 1) << 6.0;
        // A reversed range gives 0, not a negative number of hours.
        QTest::newRow("last before first") << "AB" << D(2024, 3, 10) << D(2024, 3, 9) << 0.0;
        QTest::newRow("unknown employee") << "ZZ" << D(2024, 3, 1) << D(2024, 3, 31) << 0.0;
        QTest::newRow("region without holidays") << "CD" << D(2024, 3, 1) << D(2024, 3, 31) << 0.0;
    }
    void targetHoursOfRange()
    {
        QFETCH(QString, kuerzel);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(double, hours);
        // init leaves these two tables alone, so they are emptied here. Otherwise each data row
        // would add the same two employees again.
        ExecSql(db(), QStringLiteral("DELETE FROM Kostenstellen"));
        ExecSql(db(), QStringLiteral("DELETE FROM WochenStd"));
        // Both employees get the same entry date and the same weekly hours. The region is what
        // sets them apart for the calculation, so the 0 for "CD" comes from T-XX alone.
        for (const auto& [nr, k, region] : {std::tuple{"M1", "AB", "T-N"}, std::tuple{"M2", "CD", "T-XX"}}) {
            ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, Region, EintrDat) VALUES (:n, :k, :r, :e)"),
                      {{QStringLiteral(":n"), QString::fromLatin1(nr)},
                       {QStringLiteral(":k"), QString::fromLatin1(k)},
                       {QStringLiteral(":r"), QString::fromLatin1(region)},
                       {QStringLiteral(":e"), QDateTime(D(2020, 1, 1), QTime(0, 0))}});
            AddEntryTestWeek(db(), QString::fromLatin1(nr));
        }
        // A new calculation object for each data row, so nothing it may hold from one employee or
        // range reaches the next.
        TSollStdBerechnung calc;
        QCOMPARE(GetSollStdZeitraum(calc, kuerzel, first, last), hours);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestPauseWork)
#include "tst_PauseWork.moc"
