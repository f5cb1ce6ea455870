// User-written SQL runs as one statement that cannot write, on both engines.

#include "DatabaseError.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlText.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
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

    // Names, column types and values as the engine's Qt driver gives them for the same
    // statement, so that a record set defines the same fields whichever way it was read.
    void sameRecordAsTheDriver_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("declared types, a row of NULLs first") << "SELECT * FROM Typen ORDER BY ID";
        QTest::newRow("expressions, typed by the first row")
            << "SELECT 1 AS a, 2.5 AS b, 'x' AS c, NULL AS d, ID * 2 AS e, K || '!' AS f FROM Typen ORDER BY ID DESC";
        QTest::newRow("no row") << "SELECT * FROM Typen WHERE ID < 0";
        QTest::newRow("expressions without a row") << "SELECT ID + 1 AS n, 'x' AS t FROM Typen WHERE ID < 0";
        QTest::newRow("quoted name") << "SELECT K AS \"Kürzel \"\"A\"\"\" FROM Typen";
        QTest::newRow("empty text and large whole number")
            << "SELECT '' AS leer, 9007199254740993 AS gross, -0.1 AS klein FROM Typen WHERE ID = 1";
    }
    void sameRecordAsTheDriver()
    {
        QFETCH(QString, sql);
        createTypen();
        const ReadOnlyResult ours = ExecReadOnlyQuery(db(), sql);
        QSqlQuery driver = ExecQuery(db(), sql);
        const QSqlRecord record = driver.record();
        QCOMPARE(ours.columns.size(), record.count());
        for (int c = 0; c < record.count(); ++c) {
            QCOMPARE(ours.columns[c], record.fieldName(c));
            QCOMPARE(QMetaType(ours.types.value(c)).name(), record.field(c).metaType().name());
        }
        int row = 0;
        while (driver.next()) {
            QVERIFY(row < ours.rows.size());
            for (int c = 0; c < record.count(); ++c) {
                const QVariant mine = ours.rows[row].value(c);
                QVariant theirs = driver.value(c);
                // Qt's PostgreSQL driver gives a bigint that is not negative unsigned; ours keep
                // the column's signed type
                if (theirs.typeId() == QMetaType::ULongLong)
                    theirs = QVariant(theirs.toLongLong());
                QCOMPARE(mine.metaType().name(), theirs.metaType().name());
                QCOMPARE(mine.isNull(), theirs.isNull());
                QCOMPARE(mine, theirs);
            }
            ++row;
        }
        QCOMPARE(row, int(ours.rows.size()));
    }

    // Each kind of value a caller binds finds its row; a name is matched without its colon and
    // ignoring case, also when the statement uses it twice.
    void bindsEveryKindOfValue_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("int") << "I = :v" << QVariant(7);
        QTest::newRow("64-bit") << "I + 9007199254740000 = :v" << QVariant(qlonglong(9007199254740007));
        QTest::newRow("double") << "D = :v" << QVariant(2.5);
        QTest::newRow("bool") << "B = :v" << QVariant(true);
        QTest::newRow("text with umlaut") << "K = :v" << QVariant(QStringLiteral("Müller"));
        QTest::newRow("date-time") << "TS = :v" << QVariant(QDateTime(QDate(2024, 3, 1), QTime(8, 30)));
        QTest::newRow("date, twice") << "TS > :v AND TS < :V + INTERVAL_DAY" << QVariant(QDate(2024, 3, 1));
        QTest::newRow("bytes") << "BL = :v" << QVariant(QByteArray("\x00\xff", 2));
        QTest::newRow("null, twice") << "K = :v OR :v IS NULL AND ID = 2" << QVariant(QMetaType(QMetaType::QString));
    }
    void bindsEveryKindOfValue()
    {
        QFETCH(QString, where);
        QFETCH(QVariant, value);
        createTypen();
        // one day later, written the engine's way
        where.replace(QStringLiteral(":V + INTERVAL_DAY"), m_fixture.engine() == DbEngine::Postgres
                                                               ? QStringLiteral("CAST(:V AS TIMESTAMP) + INTERVAL '1 day'")
                                                               : QStringLiteral("datetime(:V, '+1 day')"));
        const ReadOnlyResult r = ExecReadOnlyQuery(db(), QStringLiteral("SELECT ID FROM Typen WHERE ") + where,
                                                   {{QStringLiteral(":v"), value}});
        QCOMPARE(r.rows.size(), 1);
        QCOMPARE(r.rows[0][0].toInt(), 2);
    }

    // Faults come back as DatabaseError with their kind, the statement's text attached.
    void faultsKeepTheirKind()
    {
        try {
            ExecReadOnlyQuery(db(), QStringLiteral("SELECT * FROM Fehlt"));
            QFAIL("no error");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DbErrorKind::MissingTable);
            QVERIFY(e.message().contains(QLatin1String("SELECT * FROM Fehlt")));
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(db(), QStringLiteral("SELECT ID FROM Kostenstellen WHERE ID = :fehlt")));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(db(), QStringLiteral("SELECT ID FROM Kostenstellen WHERE KUERZEL = :k"),
                                                                  {{QStringLiteral(":k"), QStringLiteral("A%1B").arg(QChar(0))}}));
        QCOMPARE(Count(db()), 2);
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

    // A table of every column type the catalogue uses, with a row of NULLs and a full row.
    void createTypen()
    {
        if (m_fixture.dialect().tableExists(db(), QStringLiteral("Typen")))
            return;
        const bool pg = m_fixture.engine() == DbEngine::Postgres;
        ExecSql(db(), QStringLiteral("CREATE TABLE Typen (ID INTEGER PRIMARY KEY, I INT, D DOUBLE PRECISION, R REAL, "
                                     "N NUMERIC(10,2), F FLOAT, K VARCHAR(20), TS TIMESTAMP, B BOOLEAN, BL %1)")
                          .arg(pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")));
        ExecSql(db(), QStringLiteral("INSERT INTO Typen (ID) VALUES (1)"));
        ExecQuery(db(), QStringLiteral("INSERT INTO Typen VALUES (2, 7, 2.5, 0.5, 12.34, 1.25, :k, :ts, :b, :bl)"),
                  {{QStringLiteral(":k"), QStringLiteral("Müller")},
                   {QStringLiteral(":ts"), QDateTime(QDate(2024, 3, 1), QTime(8, 30))},
                   {QStringLiteral(":b"), true},
                   {QStringLiteral(":bl"), QByteArray("\x00\xff", 2)}});
    }

    TestDatabase m_fixture;
};

VARODAN_TEST_GUILESS_MAIN(TestReadOnlyQuery)
#include "tst_ReadOnlyQuery.moc"
