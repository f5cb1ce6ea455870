#include "WriteUnits.h"

#include "SqlDialect.h"

void LockProjektSummen(const QSqlDatabase& db)
{
    SqlDialect::of(db).lockUnit(db, QStringLiteral("Projekte"), UnitLock::Exclusive);
}

void LockSollIst(const QSqlDatabase& db, const QString& nr)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    // One employee's writer shares the table with other employees' writers; a writer of every
    // employee has it alone.
    dialect.lockUnit(db, QStringLiteral("Soll_Ist"), nr.isEmpty() ? UnitLock::Exclusive : UnitLock::Shared);
    if (!nr.isEmpty())
        dialect.lockUnit(db, QStringLiteral("Soll_Ist:") + nr, UnitLock::Exclusive);
}
