// User-written SQL runs as one statement that cannot write, on both engines.

#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "ReadOnlyQuery.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlText.h"
#include "SqliteFunctions.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"
#include "zyqTable.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

int Count(const QSqlDatabase& db)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT COUNT(*) FROM Kostenstellen"));
    return q.next() ? q.value(0).toInt() : -1;
}

// libpq's trace of what a call sends and receives on the connection.
QString PgTrace(const QSqlDatabase& db, const std::function<void()>& call)
{
    const QVariant handle = db.driver()->handle();
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), std::fclose);
    PQtrace(conn, file.get());
    PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
    call();
    PQuntrace(conn);
    std::fflush(file.get());
    std::rewind(file.get());
    QByteArray text;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, file.get()))
        text.append(buffer, qsizetype(n));
    return QString::fromUtf8(text);
}

PGconn* PgConnection(const QSqlDatabase& db)
{
    return *static_cast<PGconn* const*>(db.driver()->handle().constData());
}

// Stops the connection's statement from another thread once it has run for a time no sound
// limit comes near, even on a slow and busy machine, as a person would press cancel: a limit
// that does not work fails the test then instead of holding it for the statement's hours.
class Watchdog final {
public:
    Watchdog(const QSqlDatabase& db, DbEngine engine)
    {
        if (engine == DbEngine::Postgres)
            m_cancel = PQgetCancel(PgConnection(db));
        else
            m_sqlite = SqliteHandle(db);
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_ended.wait_for(lock, std::chrono::seconds(90), [this] { return m_done; }))
                return;
            m_fired = true;
            char error[256];
            if (m_cancel)
                PQcancel(m_cancel, error, int(sizeof error));
            else
                sqlite3_interrupt(m_sqlite);
        });
    }
    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
        if (m_cancel)
            PQfreeCancel(m_cancel);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    bool fired() const { return m_fired; }

private:
    PGcancel* m_cancel = nullptr;
    sqlite3* m_sqlite = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

}  // namespace

class TestReadOnlyQuery final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_fixture);
        ExecSql(db(), QStringLiteral("CREATE TABLE Kostenstellen (ID INTEGER PRIMARY KEY, KUERZEL VARCHAR(20), "
                                     "Austritt TIMESTAMP, Satz DOUBLE PRECISION)"));
        // as the schema creator does: every test here runs as the reader role on PostgreSQL
        m_fixture.dialect().createReaderRole(db());
    }
    void cleanup()
    {
        SetUserSqlTimeLimit(0);
        SetUserSqlRowLimit(0);
        SetUserSqlByteLimit(0);
        if (m_fixture.engine() == DbEngine::Postgres)
            ExecSql(db(), QStringLiteral("SET standard_conforming_strings = on"));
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

    // A text the scan reads differently from PostgreSQL hides a second statement. The data
    // window's temporary table and a plain read both refuse it; every row stays.
    void hiddenStatementsLeaveEveryRow_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("nested comment")
            << "SELECT ID FROM Kostenstellen /* /* */ ' */ ) s; DELETE FROM Kostenstellen; -- '";
        QTest::newRow("backslash quote")
            << "SELECT ID FROM Kostenstellen WHERE KUERZEL <> '\\'' ) s; DELETE FROM Kostenstellen; -- '";
        QTest::newRow("in the order")
            << "SELECT ID FROM Kostenstellen ORDER BY '\\'', 1; DELETE FROM Kostenstellen; -- '";
    }
    void hiddenStatementsLeaveEveryRow()
    {
        QFETCH(QString, sql);
        if (m_fixture.engine() == DbEngine::Postgres)
            ExecSql(db(), QStringLiteral("SET standard_conforming_strings = off"));
        TzyqTemporary tmp;
        tmp.SetAutoTableName(true);
        tmp.SetSQL({sql});
        tmp.Prepare();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, tmp.Open());
        QVERIFY(!tmp.Active());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(db(), sql));
        QCOMPARE(Count(db()), 2);
    }

    // The temporary table holds the rows of the read-only read in its order, with the
    // selection's own columns only.
    void temporaryTableFromReadOnlyRows()
    {
        TzyqTemporary tmp;
        tmp.SetAutoTableName(true);
        tmp.SetSQL({QStringLiteral("SELECT KUERZEL, Satz * 2 FROM Kostenstellen WHERE ID >= :von"),
                    QStringLiteral("ORDER BY Satz * 2 DESC")});
        tmp.Prepare();
        tmp.ParamByName(QStringLiteral("von")) = 1;
        tmp.Open();
        QCOMPARE(tmp.Fields().size(), 2);
        QStringList got;
        for (tmp.First(); !tmp.Eof(); tmp.Next())
            got << tmp.Value(QStringLiteral("KUERZEL")).toString() + QLatin1Char(':')
                       + QString::number(tmp.Value(QStringLiteral("Column2")).toDouble());
        QCOMPARE(got, (QStringList{"CD:5", "AB:3"}));
        tmp.Refresh();
        tmp.First();
        QCOMPARE(tmp.Value(QStringLiteral("KUERZEL")).toString(), QStringLiteral("CD"));
    }

    // Functions that act outside the statement are refused in a filter; no lock outlives it.
    void serverFunctionsAreRefused_data()
    {
        QTest::addColumn<QString>("fragment");
        QTest::newRow("terminate") << "pg_terminate_backend(4711) IS NOT NULL";
        QTest::newRow("cancel") << "pg_cancel_backend(4711) IS NOT NULL";
        QTest::newRow("advisory lock") << "pg_advisory_lock(4711) IS NULL";
        QTest::newRow("try advisory lock, quoted") << "\"pg_try_advisory_lock\"(4711)";
        QTest::newRow("server file") << "pg_read_file('postmaster.pid') IS NOT NULL";
        QTest::newRow("back to the login role") << "set_config('role', 'none', true) IS NOT NULL";
    }
    void serverFunctionsAreRefused()
    {
        QFETCH(QString, fragment);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(
            db(), QStringLiteral("SELECT ID FROM Kostenstellen WHERE ") + WrapSqlFragment(fragment)));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(
            db(), QStringLiteral("SELECT ID FROM Kostenstellen WHERE ") + fragment));
        if (m_fixture.engine() == DbEngine::Postgres) {
            // this database's locks only: tests running beside it take unit locks of their own
            QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND "
                                                         "database = (SELECT oid FROM pg_database WHERE datname = current_database())"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
    }

    // PostgreSQL: user SQL runs as the reader role, without the login's server rights, and
    // still reads tables made after the role.
    void runsAsTheReaderRole()
    {
        if (m_fixture.engine() != DbEngine::Postgres)
            QSKIP("roles exist on PostgreSQL only");
        const ReadOnlyResult r = ExecReadOnlyQuery(db(), QStringLiteral(
            "SELECT current_user AS r, session_user AS s, "
            "(SELECT rolsuper FROM pg_roles WHERE rolname = current_user) AS su"));
        QVERIFY(r.rows[0][0].toString().startsWith(QLatin1String("varodan_leser_")));
        QVERIFY(r.rows[0][0].toString() != r.rows[0][1].toString());
        QCOMPARE(r.rows[0][2].toBool(), false);
        ExecSql(db(), QStringLiteral("DROP TABLE IF EXISTS Spaeter"));
        ExecSql(db(), QStringLiteral("CREATE TABLE Spaeter (ID INTEGER)"));
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Spaeter")).rows[0][0].toInt(), 0);
        // the login is itself again afterwards
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT current_user = session_user"));
        QVERIFY(q.next() && q.value(0).toBool());
    }

    // A login without the right to make roles or grant: the schema creator goes on without
    // the reader role, and user SQL runs as the login, still refused the server functions.
    void readerRoleWithoutRights()
    {
        if (m_fixture.engine() != DbEngine::Postgres)
            QSKIP("roles exist on PostgreSQL only");
        ExecSql(db(), QStringLiteral("DO $$ BEGIN CREATE ROLE varodan_ohne_rechte NOLOGIN; "
                                     "EXCEPTION WHEN duplicate_object THEN NULL; END $$"));
        ExecSql(db(), QStringLiteral("GRANT SELECT ON Kostenstellen TO varodan_ohne_rechte"));
        ExecSql(db(), QStringLiteral("SET ROLE varodan_ohne_rechte"));
        const auto reset = qScopeGuard([this] { ExecSql(db(), QStringLiteral("RESET ROLE")); });
        m_fixture.dialect().createReaderRole(db());
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT current_user")).rows[0][0].toString(),
                 QStringLiteral("varodan_ohne_rechte"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(
            db(), QStringLiteral("SELECT ID FROM Kostenstellen WHERE pg_cancel_backend(4711)")));
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT ID FROM Kostenstellen")).rows.size(), 2);
    }

    // A database whose reader role was never made (or was dropped): user SQL runs as the
    // login, still read-only.
    void withoutReaderRole()
    {
        if (m_fixture.engine() != DbEngine::Postgres)
            QSKIP("roles exist on PostgreSQL only");
        // a streamed query keeps the connection busy while it lives: one value, then gone
        const auto value = [this](const QString& sql) {
            QSqlQuery q = ExecQuery(db(), sql);
            return q.next() ? q.value(0).toString() : QString();
        };
        const QString reader = value(QStringLiteral("SELECT %1").arg(QString::fromLatin1(kPgReaderRoleName)));
        ExecSql(db(), QStringLiteral("DROP OWNED BY \"%1\"").arg(reader));
        ExecSql(db(), QStringLiteral("DROP ROLE \"%1\"").arg(reader));
        const auto remake = qScopeGuard([this] { m_fixture.dialect().createReaderRole(db()); });
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT current_user")).rows[0][0].toString(),
                 value(QStringLiteral("SELECT current_user")));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(
            db(), QStringLiteral("WITH d AS (DELETE FROM Kostenstellen RETURNING ID) SELECT * FROM d")));
        QCOMPARE(Count(db()), 2);
    }

    // A statement past the time limit ends with a message, and the connection works on. Each
    // would run for ten minutes or for ever without the limit.
    void timeLimitEndsTheStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("pgOnly");
        QTest::newRow("endless recursion")
            << "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c) SELECT COUNT(*) FROM c" << false;
        QTest::newRow("sleep") << "SELECT pg_sleep(600)" << true;
        QTest::newRow("sleep after the first rows")
            << "SELECT pg_sleep(CASE WHEN n > 20000 THEN 600 ELSE 0 END) FROM generate_series(1, 20001) AS s(n)" << true;
    }
    void timeLimitEndsTheStatement()
    {
        QFETCH(QString, sql);
        QFETCH(bool, pgOnly);
        if (pgOnly && m_fixture.engine() != DbEngine::Postgres)
            QSKIP("a PostgreSQL function");
        SetUserSqlTimeLimit(1);
        {
            const Watchdog watchdog(db(), m_fixture.engine());
            try {
                ExecReadOnlyQuery(db(), sql);
                QFAIL("no error");
            } catch (const DatabaseError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("länger als 1 Sekunden")), qPrintable(e.message()));
            }
            QVERIFY2(!watchdog.fired(), "the time limit did not end the statement");
        }
        QCOMPARE(Count(db()), 2);
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT ID FROM Kostenstellen")).rows.size(), 2);
    }

    // PostgreSQL: the frame and the statement reach the server together, so a statement waits
    // on the server twice, the rollback being the second wait, however many rows it gives.
    // Also inside a caller's transaction and when the server refuses the statement.
    void serverWaitsPerStatement_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("inTransaction");
        QTest::addColumn<int>("rows");  // -1: refused
        QTest::addColumn<int>("waits");
        QTest::newRow("one batch") << "SELECT ID FROM Kostenstellen WHERE ID >= :v" << false << 2 << 2;
        QTest::newRow("one batch, caller's transaction") << "SELECT ID FROM Kostenstellen WHERE ID >= :v" << true << 2 << 2;
        QTest::newRow("many rows") << "SELECT n FROM generate_series(:v, 50001) AS s(n)" << false << 50001 << 2;
        QTest::newRow("refused") << "SELECT ID FROM Fehlt WHERE ID = :v" << false << -1 << 2;
        QTest::newRow("refused, caller's transaction") << "SELECT ID FROM Fehlt WHERE ID = :v" << true << -1 << 2;
    }
    void serverWaitsPerStatement()
    {
        QFETCH(QString, sql);
        QFETCH(bool, inTransaction);
        QFETCH(int, rows);
        QFETCH(int, waits);
        if (m_fixture.engine() != DbEngine::Postgres)
            QSKIP("SQLite runs in the process");
        std::unique_ptr<Transaction> transaction(inTransaction ? new Transaction(db()) : nullptr);
        int read = -1;
        const QString trace = PgTrace(db(), [&] {
            try {
                read = int(ExecReadOnlyQuery(db(), sql, {{QStringLiteral(":v"), 1}}).rows.size());
            } catch (const DatabaseError&) {
            }
        });
        QCOMPARE(read, rows);
        const int got = int(trace.count(QLatin1String("\tReadyForQuery\t")));
        if (got != waits)
            qWarning().noquote() << trace.left(8000);
        QCOMPARE(got, waits);
        if (transaction) {
            ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (ID, KUERZEL) VALUES (3, 'EF')"));
            transaction->commit();
            QCOMPARE(Count(db()), 3);
        }
    }

    // PostgreSQL: a statement that has more rows than the limit is stopped on the server, not
    // read to its end (here a thousand million rows, hours to read); the connection and a
    // caller's transaction work on.
    void rowLimitStopsTheServer_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("own frame") << false;
        QTest::newRow("caller's transaction") << true;
    }
    void rowLimitStopsTheServer()
    {
        QFETCH(bool, inTransaction);
        if (m_fixture.engine() != DbEngine::Postgres)
            QSKIP("SQLite runs in the process");
        std::unique_ptr<Transaction> transaction(inTransaction ? new Transaction(db()) : nullptr);
        SetUserSqlRowLimit(1000);
        // the server's own time limit far beyond the watchdog's, so that only the cancel at
        // the row limit can end the statement in time
        SetUserSqlTimeLimit(24 * 3600);
        {
            const Watchdog watchdog(db(), m_fixture.engine());
            try {
                ExecReadOnlyQuery(db(), QStringLiteral("SELECT a.n, b.n, c.n FROM generate_series(1, 1000) AS a(n), "
                                                       "generate_series(1, 1000) AS b(n), generate_series(1, 1000) AS c(n)"));
                QFAIL("no error");
            } catch (const DatabaseError& e) {
                QVERIFY2(e.message().contains(QLatin1String("mehr als 1")), qPrintable(e.message()));
            }
            QVERIFY2(!watchdog.fired(), "the statement was read on past the row limit");
        }
        SetUserSqlRowLimit(0);
        SetUserSqlTimeLimit(0);
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT ID FROM Kostenstellen")).rows.size(), 2);
        if (transaction) {
            ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (ID, KUERZEL) VALUES (3, 'EF')"));
            transaction->commit();
            QCOMPARE(Count(db()), 3);
        }
    }

    // A result past the row limit is stopped with a message; one at the limit is read whole.
    void rowLimitStopsTheResult()
    {
        SetUserSqlRowLimit(2);
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT ID FROM Kostenstellen")).rows.size(), 2);
        SetUserSqlRowLimit(1);
        try {
            ExecReadOnlyQuery(db(), QStringLiteral("SELECT ID FROM Kostenstellen"));
            QFAIL("no error");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().contains(QLatin1String("mehr als 1 Zeilen")), qPrintable(e.message()));
        }
        // the connection works on
        SetUserSqlRowLimit(0);
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT ID FROM Kostenstellen")).rows.size(), 2);
    }

    // A result past the byte limit ends with a message like the row limit's. One large value is
    // stopped where it is made: SQLite does not make it, the PostgreSQL server does not send it
    // (a row comes as one message, which a cancel cannot stop halfway). Values that are past the
    // limit together are stopped while they come; a value under it is read whole.
    void byteLimitStopsTheResult_data()
    {
        QTest::addColumn<QString>("pg");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<int>("length");  // of the value read; -1: refused
        QTest::addColumn<bool>("neverWhole");
        QTest::newRow("one value of 64 MB") << "SELECT repeat('x', 67108864) AS v"
                                            << "SELECT hex(zeroblob(33554432)) AS v" << -1 << true;
        QTest::newRow("three values of 512 KB")
            << "SELECT repeat('x', 524288) AS v FROM generate_series(1, 3)"
            << "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 3) SELECT hex(zeroblob(262144)) AS v FROM c"
            << -1 << false;
        QTest::newRow("one value of 512 KB") << "SELECT repeat('x', 524288) AS v"
                                             << "SELECT hex(zeroblob(262144)) AS v" << 524288 << false;
    }
    void byteLimitStopsTheResult()
    {
        QFETCH(QString, pg);
        QFETCH(QString, sqlite);
        QFETCH(int, length);
        QFETCH(bool, neverWhole);
        const bool server = m_fixture.engine() == DbEngine::Postgres;
        SetUserSqlByteLimit(1024 * 1024);
        int read = -1;
        QString message;
        const auto run = [&] {
            try {
                const ReadOnlyResult r = ExecReadOnlyQuery(db(), server ? pg : sqlite);
                read = r.rows.size() == 1 ? int(r.rows[0][0].toString().size()) : -2;
            } catch (const DatabaseError& e) {
                message = e.message();
            }
        };
        sqlite3_int64 used = 0;
        sqlite3_int64 highest = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 1);
        QString trace;
        if (server)
            trace = PgTrace(db(), run);
        else
            run();
        QCOMPARE(read, length);
        if (length < 0)
            QVERIFY2(message.contains(QLatin1String("mehr als 1 MB")), qPrintable(message));
        if (neverWhole && server) {
            // a trace line: direction, the message's length, its kind, its contents
            for (const QString& line : trace.split(QLatin1Char('\n'))) {
                const QStringList fields = line.split(QLatin1Char('\t'));
                if (fields.value(2) == QLatin1String("DataRow"))
                    QVERIFY2(fields.value(1).toLongLong() < 1024 * 1024, "the row reached the client");
            }
        }
        if (neverWhole && !server) {
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 0);
            QVERIFY2(highest < 16 * 1024 * 1024, qPrintable(QString::number(highest)));
        }
        SetUserSqlByteLimit(0);
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT ID FROM Kostenstellen")).rows.size(), 2);
    }

    // A value the byte limit cuts is refused with the limit's message, wherever the statement
    // uses it; SQLite's printf() would give NULL for it, as for an empty text, which stays NULL.
    // An answer is the rows' first values joined by ",", or "refused".
    void cutValueIsRefused_data()
    {
        QTest::addColumn<QString>("pg");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("pgAnswer");
        QTest::addColumn<QString>("sqliteAnswer");
        const QString refused = QStringLiteral("refused");
        // the server makes the long text and sends only its length
        QTest::newRow("printf past the limit, its length read")
            << "SELECT length(repeat('x', 2000000)) AS v" << "SELECT length(printf('%.*c', 500000000, 'x')) AS v"
            << "2000000" << refused;
        QTest::newRow("format past the limit") << "SELECT format('%s%s', 'a', repeat('x', 2000000)) AS v"
                                               << "SELECT format('%s%.*c', 'a', 2000000, 'x') AS v" << refused << refused;
        QTest::newRow("printf past the limit in a condition") << "SELECT 1 AS v WHERE repeat('x', 2000000) IS NULL"
                                                              << "SELECT 1 AS v WHERE printf('%.*c', 2000000, 'x') IS NULL"
                                                              << "" << refused;
        QTest::newRow("printf under the limit") << "SELECT length(repeat('x', 500000)) AS v"
                                                << "SELECT length(printf('%.*c', 500000, 'x')) AS v" << "500000" << "500000";
        QTest::newRow("printf with its values") << "SELECT format('%s-%s-%s', 7, 'a', to_char(1.5, 'FM0.00')) AS v"
                                                << "SELECT printf('%d-%s-%.2f', 7, 'a', 1.5) AS v" << "7-a-1.50" << "7-a-1.50";
        QTest::newRow("empty printf") << "SELECT coalesce(format(''), 'null') || '|' AS v"
                                      << "SELECT coalesce(printf(''), 'null') || '|' AS v" << "|" << "null|";
        QTest::newRow("printf of no format") << "SELECT coalesce(format(NULL), 'leer') AS v"
                                             << "SELECT coalesce(printf(NULL), 'leer') AS v" << "leer" << "leer";
    }
    void cutValueIsRefused()
    {
        QFETCH(QString, pg);
        QFETCH(QString, sqlite);
        QFETCH(QString, pgAnswer);
        QFETCH(QString, sqliteAnswer);
        const bool server = m_fixture.engine() == DbEngine::Postgres;
        SetUserSqlByteLimit(1024 * 1024);
        sqlite3_int64 used = 0;
        sqlite3_int64 highest = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 1);
        QString answer;
        QString message;
        try {
            QStringList values;
            for (const QVariantList& row : ExecReadOnlyQuery(db(), server ? pg : sqlite).rows)
                values << row.value(0).toString();
            answer = values.join(QLatin1Char(','));
        } catch (const DatabaseError& e) {
            answer = QStringLiteral("refused");
            message = e.message();
        }
        SetUserSqlByteLimit(0);
        QCOMPARE(answer, server ? pgAnswer : sqliteAnswer);
        if (!message.isEmpty())
            QVERIFY2(message.startsWith(QLatin1String("Die Abfrage liefert mehr als 1 MB und wurde abgebrochen.")), qPrintable(message));
        if (!server) {
            // a value past the limit is never made whole
            sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, 0);
            QVERIFY2(highest < 16 * 1024 * 1024, qPrintable(QString::number(highest)));
        }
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
        // a comment last, a name twice: the statement stays whole inside the server's frame
        QTest::newRow("comment at the end") << "SELECT ID FROM Typen ORDER BY ID -- zuletzt";
        QTest::newRow("one name twice") << "SELECT ID, ID FROM Typen ORDER BY ID";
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
        // a NUL in the statement itself: SQLite would stop reading there, PostgreSQL refuses it
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(
            db(), QStringLiteral("SELECT ID FROM Kostenstellen WHERE ID = 1%1 OR ID = 2").arg(QChar(0))));
        QCOMPARE(Count(db()), 2);
    }

    // A caller inside a write transaction (a save that checks a filter): the statement still
    // cannot write, and a refused or failing statement leaves the caller's work intact.
    void callerTransactionSurvives()
    {
        const auto sessionState = [this] {
            QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT current_user, current_setting('statement_timeout'), "
                                                         "current_setting('transaction_read_only')"));
            return q.next() ? QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()} : QStringList();
        };
        {
            Transaction transaction(db());
            ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (ID, KUERZEL) VALUES (3, 'EF')"));
            const QStringList before = m_fixture.engine() == DbEngine::Postgres ? sessionState() : QStringList();
            QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(db(), QStringLiteral("DELETE FROM Kostenstellen")));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(
                db(), QStringLiteral("WITH d AS (DELETE FROM Kostenstellen RETURNING ID) SELECT * FROM d")));
            QVERIFY_THROWS_EXCEPTION(DatabaseError, ExecReadOnlyQuery(db(), QStringLiteral("SELECT * FROM Fehlt")));
            // sees the caller's own uncommitted row
            QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Kostenstellen")).rows[0][0].toInt(), 3);
            // the frame's role, time limit and read-only state end with it
            if (m_fixture.engine() == DbEngine::Postgres)
                QCOMPARE(sessionState(), before);
            ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (ID, KUERZEL) VALUES (4, 'GH')"));
            transaction.commit();
        }
        QCOMPARE(Count(db()), 4);
    }

    // A query of the caller still open on the connection. PostgreSQL streams a forward-only
    // query, and the connection stays busy while the query lives, even read to its end or
    // finished: the read-only statement is refused rather than ending it early, so the caller
    // reads every row. A query that takes its rows at once leaves the connection free.
    void openQueryOfTheCallerKeepsItsRows_data()
    {
        QTest::addColumn<bool>("forwardOnly");
        QTest::addColumn<int>("readBefore");
        QTest::newRow("not read") << true << 0;
        QTest::newRow("partly read") << true << 1;
        QTest::newRow("read to its end") << true << 4;
        QTest::newRow("rows taken at once") << false << 1;
    }
    void openQueryOfTheCallerKeepsItsRows()
    {
        QFETCH(bool, forwardOnly);
        QFETCH(int, readBefore);
        ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (ID, KUERZEL) VALUES (3, 'EF')"));
        QSqlQuery open = PrepareQuery(db(), QStringLiteral("SELECT ID FROM Kostenstellen ORDER BY ID"));
        open.setForwardOnly(forwardOnly);
        ExecQuery(open);
        QList<int> ids;
        for (int i = 0; i < readBefore && open.next(); ++i)
            ids << open.value(0).toInt();
        const bool pending = m_fixture.engine() == DbEngine::Postgres && forwardOnly;
        try {
            QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Kostenstellen")).rows[0][0].toInt(), 3);
            QVERIFY2(!pending, "ran while the caller's query held the connection");
        } catch (const DatabaseError& e) {
            QVERIFY2(pending, qPrintable(e.message()));
            QVERIFY2(e.message().contains(u"beschäftigt"), qPrintable(e.message()));
        }
        while (open.next())
            ids << open.value(0).toInt();
        QVERIFY2(!open.lastError().isValid(), qPrintable(open.lastError().text()));
        QCOMPARE(ids, QList<int>({1, 2, 3}));
        open.clear();
        QCOMPARE(ExecReadOnlyQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Kostenstellen")).rows[0][0].toInt(), 3);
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
