/*
 * Fills Projekte with a handful of rows given as literals, each with its parent's number or none.
 */
#pragma once

#include "SqlExec.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <initializer_list>

// Rows of Projekte for the project window's tests: sort numbers follow the given order.
struct TestProjektRow {
    // Read as UTF-8, so umlauts in a literal arrive intact.
    const char* nr;
    const char* vorg;  // null: top level
    const char* bez;
    bool closed = false;
};

inline void InsertTestProjekte(const QSqlDatabase& db, std::initializer_list<TestProjektRow> rows)
{
    // Counted up before use and padded to three digits: the rows get "001", "002" and so on, which
    // keep their order as text up to 999.
    int sort = 0;
    for (const TestProjektRow& r : rows)
        ExecQuery(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH, SortNr, Abgeschlossen) "
                                     "VALUES (:nr, :vorg, :bez, :sort, :abg)"),
                  {{QStringLiteral(":nr"), QString::fromUtf8(r.nr)},
                   {QStringLiteral(":vorg"), r.vorg ? QVariant(QString::fromUtf8(r.vorg)) : QVariant()},
                   {QStringLiteral(":bez"), QString::fromUtf8(r.bez)},
                   {QStringLiteral(":sort"), QStringLiteral("%1").arg(++sort, 3, 10, QLatin1Char('0'))},
                   {QStringLiteral(":abg"), r.closed}});
}
