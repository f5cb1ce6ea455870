#pragma once

#include "ConnectionFactory.h"

#include <QSqlDatabase>
#include <QString>
#include <QTest>

// A fresh, empty database on the engine named by VARODAN_TEST_ENGINE ("sqlite" by default):
// SQLite a file in a temporary folder (in memory where the system offers one); "pg" a new
// database with a unique name on the server of VARODAN_TEST_PG, dropped again after the
// destructor (on a thread of its own; the program waits for it before it ends). The database is entered in the
// catalogue (of a temporary configuration folder) under name() and made the current database,
// so code that asks for DatabaseConnection() gets it.
class TestDatabase final {
public:
    enum class Outcome { Ready, Skip, Fail };

    TestDatabase() = default;
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Creates and opens the database. Skip when PostgreSQL is not configured outside CI; Fail
    // when it is missing with CI=true or when anything goes wrong. message() says why.
    // engine: "sqlite" or "pg"; empty takes VARODAN_TEST_ENGINE. A second fixture of the other
    // engine lets a test move data between the two.
    Outcome create(const QString& engine = {});
    // Creates a copy of another fixture's database on its engine (the file copied, or a new
    // database from it as template), so that a program builds a costly fixture once and each
    // test works on a copy of its own. The source's connections are closed first.
    Outcome createCopyOf(const TestDatabase& source);
    // Empties a database made before, for the next test of a program: a fresh database of
    // the same name (PostgreSQL: its schema "public" dropped and made again, far cheaper than
    // a new database; SQLite: a new empty file), entered in the catalogue again and current.
    Outcome empty();
    QString message() const { return m_message; }

    QSqlDatabase db() const;         // the calling thread's connection
    QString name() const { return m_name; }
    DbEngine engine() const { return m_params.engine; }
    const ConnectionParams& params() const { return m_params; }
    const SqlDialect& dialect() const { return SqlDialect::forEngine(m_params.engine); }

private:
    Outcome make(const QString& engine, const TestDatabase* source);
    void enter() const;
    void drop();
    void closeConnections() const;

    ConnectionParams m_params;
    ConnectionParams m_admin;
    QString m_name;
    QString m_folder;
    QString m_message;
    bool m_created = false;
};

// In initTestCase() or init(): creates the fixture or skips / fails the test.
#define VARODAN_CREATE_TEST_DB(fixture)                                                 \
    do {                                                                               \
        const auto outcome_ = (fixture).create();                                      \
        if (outcome_ == TestDatabase::Outcome::Skip)                                   \
            QSKIP(qPrintable((fixture).message()));                                    \
        if (outcome_ == TestDatabase::Outcome::Fail)                                   \
            QFAIL(qPrintable((fixture).message()));                                    \
    } while (false)
