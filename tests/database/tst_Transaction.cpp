/*
 * Tests a scope guard for transactions by counting the rows left in the table Probe: guards nested
 * on one connection, several threads writing at once, and a writer turned away while another
 * connection holds the lock. An inner guard joins the outer one's transaction, so what is kept is
 * decided when the outermost guard ends. In the tests with several connections the lock is taken
 * straight after the guard is opened and before any read or write. Qt calls init before each test
 * and each data row, so every count starts from an empty table.
 */
#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// The transaction guard: who owns the transaction, what an inner guard's end does.
class TestTransaction final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void nesting_data();
    void nesting();

    void writersTakeTurns_data();
    void writersTakeTurns();
    void refusalNamesTheOtherWorkstation();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    void addRow(int n)
    {
        ExecQuery(db(), QStringLiteral("INSERT INTO Probe (N) VALUES (:n)"), {{QStringLiteral(":n"), n}});
    }
    int rows();

    TestDatabase m_tdb;
};

void TestTransaction::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    ExecSql(db(), QStringLiteral("CREATE TABLE Probe (N INTEGER)"));
}

void TestTransaction::init()
{
    ExecSql(db(), QStringLiteral("DELETE FROM Probe"));
}

int TestTransaction::rows()
{
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Probe"));
    // COUNT(*) without grouping returns exactly one row, even for an empty table.
    q.next();
    return q.value(0).toInt();
}

// How the nested guard ends: not opened at all, committed, or left by an exception after it has
// written its row.
enum class Inner { None, Commits, EndsWithoutCommit };

void TestTransaction::nesting_data()
{
    QTest::addColumn<Inner>("inner");
    QTest::addColumn<bool>("outerCommits");
    // Rows in Probe once the outer guard is gone. An inner commit alone keeps nothing, so "inner
    // commits, outer does not" expects 0.
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("commitThrows");

    QTest::newRow("single guard commits") << Inner::None << true << 1 << false;
    QTest::newRow("single guard ends without commit") << Inner::None << false << 0 << false;
    QTest::newRow("inner and outer commit") << Inner::Commits << true << 2 << false;
    QTest::newRow("inner commits, outer does not") << Inner::Commits << false << 0 << false;
    // Both rows were written, but the inner failure dooms the whole transaction: the outer commit
    // throws and 0 rows remain, instead of half of the work being stored.
    QTest::newRow("inner fails, outer commits") << Inner::EndsWithoutCommit << true << 0 << true;
    QTest::newRow("inner fails, outer gives up") << Inner::EndsWithoutCommit << false << 0 << false;
}

void TestTransaction::nesting()
{
    QFETCH(Inner, inner);
    QFETCH(bool, outerCommits);
    QFETCH(int, kept);
    QFETCH(bool, commitThrows);

    bool thrown = false;
    {
        // The block ends the guard before the rows are counted. Without a commit its destructor
        // undoes the work, and a count inside the block would still see the open transaction's
        // rows.
        Transaction outer(db());
        addRow(1);
        if (inner != Inner::None) {
            try {
                Transaction nested(db());
                addRow(2);
                // Thrown after the insert, so unwinding destroys the nested guard with its row
                // already written.
                if (inner == Inner::EndsWithoutCommit)
                    throw DatabaseError(QStringLiteral("inner step failed"));
                nested.commit();
            } catch (const DatabaseError&) {
                // the caller carries on; the outer commit must not keep row 1 alone
            }
            QCOMPARE(rows(), 2);  // an inner guard's end does not end the transaction
        }
        if (outerCommits) {
            try {
                outer.commit();
            } catch (const DatabaseError&) {
                thrown = true;
            }
        }
    }
    QCOMPARE(thrown, commitThrows);
    QCOMPARE(rows(), kept);

    // Whatever happened, the next guard owns a fresh transaction.
    Transaction next(db());
    addRow(3);
    next.commit();
    // One more than before shows that no doomed state or open transaction was left on the
    // connection.
    QCOMPARE(rows(), kept + 1);
}

void TestTransaction::writersTakeTurns_data()
{
    QTest::addColumn<int>("writers");
    QTest::addColumn<int>("transactions");
    QTest::newRow("two writers") << 2 << 40;
    QTest::newRow("six writers") << 6 << 40;
}

// Workstations writing at once, each on a connection of its own: every one reads, then
// writes in one transaction, back to back with the others. Each waits its turn for the
// write lock; none is refused, and every write counts on what the one before it wrote.
void TestTransaction::writersTakeTurns()
{
    QFETCH(int, writers);
    QFETCH(int, transactions);
    // The threads only collect their failures here and the main thread judges them after joining,
    // because a QVERIFY in the lambda would merely return from the lambda.
    std::atomic<int> refused{0};
    std::mutex messageMutex;
    QStringList messages;
    const SqlDialect& dialect = m_tdb.dialect();
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&] {
            try {
                // Fetched inside the thread, since a Qt database connection may be used only by
                // the thread that created it.
                const QSqlDatabase own = m_tdb.db();
                for (int i = 0; i < transactions; ++i) {
                    try {
                        Transaction transaction(own);
                        // The lock must come before the read. Otherwise two writers could both
                        // read 7 as the maximum and both insert 8.
                        dialect.lockUnit(own, QStringLiteral("Probe"), UnitLock::Exclusive);
                        QSqlQuery read = ExecQuery(own, QStringLiteral("SELECT COALESCE(MAX(N), 0) FROM Probe"));
                        const int last = read.next() ? read.value(0).toInt() : -1;
                        // Ends the read before the write and the commit; an unfinished SELECT can
                        // keep its read lock on SQLite.
                        read.finish();
                        ExecQuery(own, QStringLiteral("INSERT INTO Probe (N) VALUES (:n)"), {{QStringLiteral(":n"), last + 1}});
                        transaction.commit();
                    } catch (const DatabaseError& e) {
                        ++refused;
                        const std::lock_guard<std::mutex> lock(messageMutex);
                        messages << e.message();
                    }
                }
            } catch (const std::exception& e) {
                // Catches what the inner handler does not, such as a failure to connect. An
                // exception leaving a thread function would end the whole program.
                ++refused;
                const std::lock_guard<std::mutex> lock(messageMutex);
                messages << QString::fromUtf8(e.what());
            }
            // The handle declared in the try block is gone by now; Qt wants no handle left in use
            // when a connection is removed.
            CloseThreadConnections();
        });
    }
    // Joined before any check can return: the threads use this function's locals by reference, and
    // destroying a thread that is still joinable terminates the program.
    for (std::thread& t : threads)
        t.join();
    QVERIFY2(refused == 0, qPrintable(messages.join(QLatin1String("\n---\n"))));
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT N), MAX(N) FROM Probe"));
    QVERIFY(q.next());
    const int all = writers * transactions;
    // Six writers with 40 transactions give 240 rows, 240 different numbers and 240 as the
    // maximum, so the numbers run from 1 to 240 without gap or repeat.
    QCOMPARE(q.value(0).toInt(), all);
    QCOMPARE(q.value(1).toInt(), all);
    QCOMPARE(q.value(2).toInt(), all);
}

// A writer that waited its time for another workstation's write is refused in German, and
// nothing of its work is kept.
void TestTransaction::refusalNamesTheOtherWorkstation()
{
    const bool sqlite = m_tdb.engine() == DbEngine::Sqlite;
    const QString otherName = QStringLiteral("andererArbeitsplatz");
    QSqlDatabase other = OpenConnection(m_tdb.params(), otherName);
    {
        // Never committed: it only occupies the lock until the block ends, while the main
        // connection tries to write.
        Transaction holding(other);
        m_tdb.dialect().lockUnit(other, QStringLiteral("Probe"), UnitLock::Exclusive);
        // a short wait, so the refusal comes at once; a new connection waits its full time again
        ExecSql(db(), sqlite ? QStringLiteral("PRAGMA busy_timeout = 100") : QStringLiteral("SET lock_timeout = '100ms'"));
        try {
            // Engines may refuse at different points, when the transaction starts or when the lock
            // is asked for, so all the steps share one try block.
            Transaction transaction(db());
            m_tdb.dialect().lockUnit(db(), QStringLiteral("Probe"), UnitLock::Exclusive);
            addRow(1);
            transaction.commit();
            QFAIL("written beside the other workstation's write");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DbErrorKind::Locked);
            QVERIFY2(e.message().startsWith(QLatin1String("An einem anderen Arbeitsplatz wird gerade in die Datenbank "
                                                          "geschrieben")),
                     qPrintable(e.message()));
        }
    }
    // The handle has to be released before its connection is removed by name.
    other = QSqlDatabase();
    CloseConnection(otherName);
    // Drops the connection with the shortened wait, so the count below runs on a new one and sees
    // only what was really stored.
    CloseThreadConnections();
    QCOMPARE(rows(), 0);
}

VARODAN_TEST_GUILESS_MAIN(TestTransaction)
#include "tst_Transaction.moc"
