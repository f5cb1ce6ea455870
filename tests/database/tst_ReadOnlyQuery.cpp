// User-written SQL runs as one statement that cannot write, on both engines.

#include "DatabaseError.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlText.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTest>

namespace {

int Count(const QSqlDatabase& db)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT COUNT(*) FROM Kostenstellen"));
    return q.next() ? q.value(0).toInt() : -1;
}

}  // namespace

class TestReadOnlyQuery final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_fixture);
        ExecSql(db(), QStringLiteral("CREATE TABLE Kostenstellen (ID INTEGER PRIMARY KEY, KUERZEL VARCHAR(20), "
                                     "Austritt TIMESTAMP, Satz DOUBLE PRECISION)"));
    }
    void init()
    {
        ExecSql(db(), QStringLiteral("DELETE FROM Kostenstellen"));
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (ID, KUERZEL, Austritt, Satz) VALUES "
                                       "(1, 'AB', :d, 1.5), (2, 'CD', NULL, 2.5)"),
                  {{QStringLiteral(":d"), QDateTime(QDate(2024, 3, 1), QTime(0, 0))}});
    }

    // Nothing a user or a stored setting writes changes the data.
    void writesAreRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("stacked after a fragment")
            << "SELECT * FROM Kostenstellen WHERE (1=1); DELETE FROM Kostenstellen; --)";
        QTest::newRow("commit, then delete") << "SELECT 1; COMMIT; DELETE FROM Kostenstellen";
        QTest::newRow("delete") << "DELETE FROM Kostenstellen";
        QTest::newRow("update in parentheses") << "(UPDATE Kostenstellen SET KUERZEL = 'x')";
        QTest::newRow("commit") << "COMMIT";
        QTest::newRow("delete in a common table expression")
            << "WITH d AS (DELETE FROM Kostenstellen RETURNING ID) SELECT * FROM d";
        QTest::newRow("create table as") << "CREATE TABLE Kopie AS SELECT * FROM Kostenstellen";
        QTest::newRow("drop") << "DROP TABLE Kostenstellen";
    }
    void writesAreRefused()
    {
        QFETCH(QString, sql);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(db(), sql));
        QCOMPARE(Count(db()), 2);
        QVERIFY(!m_fixture.dialect().tableExists(db(), QStringLiteral("Kopie")));
        // the connection works on as before
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT COUNT(*) AS n FROM Kostenstellen")).rows.value(0).value(0).toInt(), 2);
    }

    // A stored filter fragment is spliced into a query only when it stays inside its parentheses.
    void fragmentsStayInTheirParentheses_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::addColumn<int>("rows");  // -1: refused
        QTest::newRow("filter") << "KUERZEL = 'AB'" << 1;
        QTest::newRow("escaping") << "1=1) OR (1=1" << -1;
        QTest::newRow("stacked") << "1=1); DELETE FROM Kostenstellen; --" << -1;
        QTest::newRow("comment") << "1=1 /* ) */" << -1;
    }
    void fragmentsStayInTheirParentheses()
    {
        QFETCH(QString, fragment);
        QFETCH(int, rows);
        const auto run = [&] {
            return ExecReadOnlyQuery(db(), QStringLiteral("SELECT ID FROM Kostenstellen WHERE ID = 1 AND ")
                                               + WrapSqlFragment(fragment)).rows.size();
        };
        if (rows < 0)
            QVERIFY_THROWS_EXCEPTION(DatabaseError, run());
        else
            QCOMPARE(int(run()), rows);
        QCOMPARE(Count(db()), 2);
    }

    // Values are bound; columns keep their names and the values their types.
    void readsWithBoundValues()
    {
        const ReadOnlyResult r = ExecReadOnlyQuery(
            db(), QStringLiteral("SELECT ID, KUERZEL, Satz FROM Kostenstellen "
                                 "WHERE (Austritt IS NULL OR Austritt >= :stichtag) AND KUERZEL <> :k AND ID >= :k2 ORDER BY ID"),
            {{QStringLiteral(":stichtag"), QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
             {QStringLiteral(":k"), QStringLiteral("x;y")}, {QStringLiteral(":k2"), 1}});
        QCOMPARE(r.rows.size(), 2);
        QCOMPARE(r.columnIndex(QStringLiteral("kuerzel")), 1);
        QCOMPARE(r.rows[1][1].toString(), QStringLiteral("CD"));
        QCOMPARE(r.rows[0][2].toDouble(), 1.5);
        QCOMPARE(r.rows[1][0].toInt(), 2);
    }

    // A caller inside a write transaction (a save that checks a filter): the statement still
    // cannot write, and a refused or failing statement leaves the caller's work intact.
    void callerTransactionSurvives()
    {
        {
            Transaction transaction(db());
            ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (ID, KUERZEL) VALUES (3, 'EF')"));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(db(), QStringLiteral("DELETE FROM Kostenstellen")));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(
                db(), QStringLiteral("WITH d AS (DELETE FROM Kostenstellen RETURNING ID) SELECT * FROM d")));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(db(), QStringLiteral("SELECT * FROM Fehlt")));
            // sees the caller's own uncommitted row
            QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Kostenstellen")).rows[0][0].toInt(), 3);
            ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (ID, KUERZEL) VALUES (4, 'GH')"));
            transaction.commit();
        }
        QCOMPARE(Count(db()), 4);
    }

private:
    QSqlDatabase db() const { return m_fixture.db(); }

    TestDatabase m_fixture;
};

VARODAN_TEST_GUILESS_MAIN(TestReadOnlyQuery)
#include "tst_ReadOnlyQuery.moc"
