/*
 * Makes, copies, empties and drops throwaway databases on SQLite or PostgreSQL. create() and
 * createCopyOf() both go through make(), which builds the database and lets enter() put it in the
 * catalogue, make it current and open a connection. empty() closes the connections, wipes the
 * content and enters the database again. The destructor runs drop(), which hands a PostgreSQL
 * database to the queue of a worker thread and removes a SQLite folder at once.
 */
#include "TestDatabase.h"

#include "DbCatalog.h"
#include "ProgramInfo.h"
#include "SqlExec.h"
#include "TestSupport.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

QAtomicInt counter;

QString uniqueName()
{
    // The process id keeps programs running side by side apart, the counter the databases of one
    // program, and the random hex part a process id used a second time:
    // varodan_test_4711_0_1a2b3c. Lower-case letters, digits and underscores let the SQL below
    // insert the name without quotes.
    return QStringLiteral("varodan_test_%1_%2_%3")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetchAndAddRelaxed(1))
        .arg(QRandomGenerator::global()->bounded(1u << 30), 0, 16);
}

// Dropping a PostgreSQL database waits for a checkpoint of the server, about a second on a
// busy one: the drops run on a thread of their own while the tests go on, and the program
// waits for them when its application object ends (or, without one, when it exits).
class PgDropper {
public:
    static PgDropper& instance()
    {
        static PgDropper dropper;
        return dropper;
    }

    void drop(const ConnectionParams& admin, const QString& database)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.emplace_back(admin, database);
            // The thread starts with the first drop, and again with a drop after finish(), as a
            // joined thread is no longer joinable. m_stop must then be reset, or the new thread
            // would end as soon as its queue is empty.
            if (!m_thread.joinable()) {
                m_stop = false;
                m_thread = std::thread([this] { work(); });
                qAddPostRoutine([] { PgDropper::instance().finish(); });
            }
        }
        m_wake.notify_one();
    }

    void finish()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // finish() runs from the post routine and again from the destructor; the later call
            // finds nothing to join and returns.
            if (!m_thread.joinable())
                return;
            m_stop = true;
        }
        m_wake.notify_one();
        // Joined outside the lock, because the worker needs the mutex to leave its wait and to
        // take what is still queued.
        m_thread.join();
    }

    ~PgDropper() { finish(); }

private:
    PgDropper() = default;

    void work()
    {
        for (;;) {
            std::pair<ConnectionParams, QString> next;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                // m_stop alone does not end the loop: with three drops queued when finish() is
                // called, the worker still takes all three and returns only then.
                if (m_queue.empty())
                    return;
                // Taken out under the lock but dropped after it is released, so a test that queues
                // the next database does not wait for the server.
                next = std::move(m_queue.front());
                m_queue.pop_front();
            }
            const QString adminName = ThreadConnectionName(QStringLiteral("testadmin:") + next.second);
            // An exception leaving a thread function ends the program through std::terminate, so a
            // failed drop becomes a warning and the loop goes on.
            try {
                {
                    // The inner block ends the handle before CloseConnection(): Qt wants no
                    // QSqlDatabase object left when its connection is removed.
                    QSqlDatabase admin = OpenConnection(next.first, adminName);
                    // FORCE ends sessions still connected to the database, which would otherwise
                    // make the server refuse the drop.
                    ExecSql(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(next.second));
                }
                CloseConnection(adminName);
            } catch (const std::exception& e) {
                qWarning("Test database %s not removed: %s", qPrintable(next.second), e.what());
                CloseConnection(adminName);
            } catch (...) {
                qWarning("Test database %s not removed", qPrintable(next.second));
                CloseConnection(adminName);
            }
        }
    }

    // Guards m_queue, m_stop and the start of m_thread.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<ConnectionParams, QString>> m_queue;
    std::thread m_thread;
    bool m_stop = false;
};

}  // namespace

TestDatabase::Outcome TestDatabase::create(const QString& engineName) { return make(engineName, nullptr); }

TestDatabase::Outcome TestDatabase::make(const QString& engineName, const TestDatabase* source)
{
    SetSettingsDir(UseTemporaryConfigDir());
    const QString engine = engineName.isEmpty()
        ? qEnvironmentVariable("VARODAN_TEST_ENGINE", QStringLiteral("sqlite")) : engineName;
    m_name = uniqueName();
    try {
        if (engine == QLatin1String("pg")) {
            const QString conn = qEnvironmentVariable("VARODAN_TEST_PG");
            if (conn.isEmpty()) {
                const bool ci = qEnvironmentVariable("CI") == QLatin1String("true");
                m_message = QStringLiteral("VARODAN_TEST_PG is not set: no PostgreSQL for the tests");
                return ci ? Outcome::Fail : Outcome::Skip;
            }
            m_admin = PgParamsFromConnectionString(conn);
            const QString adminName = ThreadConnectionName(QStringLiteral("testadmin:") + m_name);
            {
                // PostgreSQL accepts an encoding or collation other than the template's only with
                // template0. The "C" collation sorts by character code, so the order of rows does
                // not depend on the server's locale.
                QSqlDatabase admin = OpenConnection(m_admin, adminName);
                // a copy straight from its source: no empty database made and dropped first
                ExecSql(admin, source ? QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_name, source->m_name)
                                      : QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' TEMPLATE template0")
                                            .arg(m_name));
            }
            CloseConnection(adminName);
            // Set before enter(), so that the destructor also removes a database whose catalogue
            // entry or first connection failed. The SQLite branch sets it before the file is made
            // for the same reason.
            m_created = true;
            // The tests use the same server and login and differ in the database only. m_admin
            // stays unchanged for the later drop, since a session cannot drop the database it is
            // connected to.
            m_params = m_admin;
            m_params.database = m_name;
        } else if (engine == QLatin1String("sqlite")) {
            // in memory where possible: the connections sync every commit, which on a disk
            // makes a test of many small transactions wait rather than work
            m_folder = FastTempFolder() + QLatin1Char('/') + m_name;
            QDir().mkpath(m_folder);
            m_params.engine = DbEngine::Sqlite;
            m_params.file = m_folder + QStringLiteral("/test.db");
            m_params.create = true;
            m_created = true;
            if (source) {
                if (!QFile::copy(source->m_params.file, m_params.file)) {
                    m_message = QStringLiteral("%1 not copied to %2").arg(source->m_params.file, m_params.file);
                    return Outcome::Fail;
                }
            } else {
                QFile file(m_params.file);  // the catalogue entry opens existing files only
                // SQLite takes a file of zero bytes as an empty database. NewOnly refuses a file
                // that is already there.
                if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                    m_message = file.errorString();
                    return Outcome::Fail;
                }
            }
        } else {
            m_message = QStringLiteral("Unknown VARODAN_TEST_ENGINE: ") + engine;
            return Outcome::Fail;
        }
        enter();
    } catch (const std::exception& e) {
        m_message = QString::fromUtf8(e.what());
        return Outcome::Fail;
    }
    return Outcome::Ready;
}

// The entry is saved before the connection is asked for by its name. A std::exception from any
// step reaches make() or empty(), which turn it into Outcome::Fail.
void TestDatabase::enter() const
{
    DbCatalogEntry entry;
    entry.name = m_name;
    entry.engine = m_params.engine;
    entry.path = m_params.file;
    entry.host = m_params.host;
    entry.port = m_params.port;
    entry.database = m_params.database;
    entry.role = m_params.user;
    entry.password = m_params.password;
    SaveDbCatalogEntry(entry);
    SetCurrentDatabaseName(m_name);
    DatabaseConnection(m_name);
}

TestDatabase::Outcome TestDatabase::empty()
{
    if (!m_created) {
        m_message = QStringLiteral("no database to empty");
        return Outcome::Fail;
    }
    try {
        // new connections, as to a new database: no temporary table, lock or open
        // transaction of a test before is left
        closeConnections();
        if (m_params.engine == DbEngine::Postgres) {
            const QString name = ThreadConnectionName(QStringLiteral("testempty:") + m_name);
            {
                QSqlDatabase db = OpenConnection(m_params, name);
                // as a dropped database would: a session left over holds no lock on a table
                ExecQuery(db, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                             "WHERE datname = :d AND pid <> pg_backend_pid()"),
                          {{QStringLiteral(":d"), m_name}});
                // CASCADE takes the tables and all other objects of the schema along; objects a
                // test put into another schema stay.
                ExecSql(db, QStringLiteral("DROP SCHEMA public CASCADE"));
                ExecSql(db, QStringLiteral("CREATE SCHEMA public"));
            }
            CloseConnection(name);
        } else {
            // Removing the whole folder also takes any journal SQLite left beside test.db, which
            // must not meet a new file of that name. If the old file could not be removed, NewOnly
            // below fails and the outcome is Fail.
            QDir(m_folder).removeRecursively();
            QDir().mkpath(m_folder);
            QFile file(m_params.file);
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
                m_message = file.errorString();
                return Outcome::Fail;
            }
        }
        enter();
    } catch (const std::exception& e) {
        m_message = QString::fromUtf8(e.what());
        return Outcome::Fail;
    }
    return Outcome::Ready;
}

TestDatabase::Outcome TestDatabase::createCopyOf(const TestDatabase& source)
{
    // PostgreSQL copies only a database nobody is connected to; SQLite's file is complete
    // once its connections are closed
    source.closeConnections();
    // The engine comes from the source and not from VARODAN_TEST_ENGINE, as neither a file copy
    // nor a template works across engines.
    return make(source.engine() == DbEngine::Postgres ? QStringLiteral("pg") : QStringLiteral("sqlite"), &source);
}

QSqlDatabase TestDatabase::db() const { return DatabaseConnection(m_name); }

void TestDatabase::closeConnections() const
{
    // the connections of every thread that used it end with their names
    const QString key = QStringLiteral("db:") + m_name.toLower() + QLatin1Char('@');
    // The "@" closes the name in the key, so a longer name with the same beginning does not match.
    // connectionNames() returns a list of its own, which closing connections in the loop does not
    // change.
    for (const QString& c : QSqlDatabase::connectionNames())
        if (c.startsWith(key))
            CloseConnection(c);
}

TestDatabase::~TestDatabase()
{
    try {
        drop();
    } catch (const std::exception& e) {
        qWarning("Test database %s not removed: %s", qPrintable(m_name), e.what());
    }
}

void TestDatabase::drop()
{
    if (!m_created)
        return;
    // Cleared first, so that a second call does nothing even when a later step throws.
    m_created = false;
    closeConnections();
    // Another fixture may have become current since; its name is left alone.
    if (CurrentDatabaseName() == m_name)
        SetCurrentDatabaseName({});
    // A catalogue entry that cannot be removed must not keep the database itself from being
    // removed.
    try {
        RemoveDbCatalogEntry(m_name);
    } catch (...) {
    }
    if (m_params.engine == DbEngine::Postgres) {
        PgDropper::instance().drop(m_admin, m_name);
    } else if (!m_folder.isEmpty()) {
        // The check above matters because QDir takes an empty path as the current directory.
        QDir(m_folder).removeRecursively();
    }
}
