#pragma once

// The main of a benchmark that fills a fresh test database on each engine and measures a ratio
// there: SQLite against its limit, PostgreSQL (when the tests' server is configured) printed.

#include "ProgramInfo.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <limits>

// fill makes the fixture; measure gets the engine's name and its limit and says whether it
// passed. 0 when every engine passed, 1 when one did not, 2 on an error. Needs a running
// application object (a QApplication where the benchmark paints widgets).
inline int RunOnTestEnginesIn(double sqliteLimit, const std::function<void(const QSqlDatabase&)>& fill,
                              const std::function<bool(const QSqlDatabase&, const char* engine, double limit)>& measure)
{
    try {
        SetProgramVariantFlags(EditionPellix);
        int status = 0;
        for (const char* engine : {"sqlite", "pg"}) {
            TestDatabase fixture;
            const auto outcome = fixture.create(QString::fromLatin1(engine));
            if (outcome == TestDatabase::Outcome::Skip) {
                std::printf("PostgreSQL not configured: %s\n", qPrintable(fixture.message()));
                continue;
            }
            if (outcome == TestDatabase::Outcome::Fail) {
                std::printf("error: %s\n", qPrintable(fixture.message()));
                return 2;
            }
            QElapsedTimer filled;
            filled.start();
            fill(fixture.db());
            const bool sqlite = fixture.engine() == DbEngine::Sqlite;
            const char* name = sqlite ? "SQLite" : "PostgreSQL";
            std::printf("%s fixture: %lld ms\n", name, filled.elapsed());
            if (!measure(fixture.db(), name, sqlite ? sqliteLimit : std::numeric_limits<double>::infinity()))
                status = 1;
        }
        return status;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}

// The same in a QCoreApplication of its own.
inline int RunOnTestEngines(int argc, char** argv, double sqliteLimit, const std::function<void(const QSqlDatabase&)>& fill,
                            const std::function<bool(const QSqlDatabase&, const char* engine, double limit)>& measure)
{
    QCoreApplication app(argc, argv);
    return RunOnTestEnginesIn(sqliteLimit, fill, measure);
}
