#include "DatabaseError.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <QTest>

// The transaction guard: who owns the transaction, what an inner guard's end does.
class TestTransaction final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void nesting_data();
    void nesting();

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
    q.next();
    return q.value(0).toInt();
}

enum class Inner { None, Commits, EndsWithoutCommit };

void TestTransaction::nesting_data()
{
    QTest::addColumn<Inner>("inner");
    QTest::addColumn<bool>("outerCommits");
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("commitThrows");

    QTest::newRow("single guard commits") << Inner::None << true << 1 << false;
    QTest::newRow("single guard ends without commit") << Inner::None << false << 0 << false;
    QTest::newRow("inner and outer commit") << Inner::Commits << true << 2 << false;
    QTest::newRow("inner commits, outer does not") << Inner::Commits << false << 0 << false;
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
        Transaction outer(db());
        addRow(1);
        if (inner != Inner::None) {
            try {
                Transaction nested(db());
                addRow(2);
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
    QCOMPARE(rows(), kept + 1);
}

VARODAN_TEST_GUILESS_MAIN(TestTransaction)
#include "tst_Transaction.moc"
