#pragma once

#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlFunctions.h"
#include "SqlFunctionsPg.h"
#include "TestDatabase.h"

#include <initializer_list>

// The tables the hours overview reads and the stored functions of its statement (PostgreSQL
// keeps them in the database; SQLite registers them on every connection).
inline void CreateOverviewTables(const TestDatabase& fixture, std::initializer_list<const char*> tables)
{
    const QSqlDatabase db = fixture.db();
    for (const char* name : tables)
        for (const QString& s : fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, s);
    for (const QString& fn : StoredFunctionNames(EditionPellix))
        if (!fixture.dialect().functionExists(db, fn))
            ExecSql(db, PgFunctionStatement(fn));
}
