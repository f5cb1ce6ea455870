/*
 * Finds the profile number stored in Favoriten for a dialog, trying the row without a user before
 * the user's own.
 */
#include "EinstStandard.h"

#include "SqlDialect.h"
#include "SqlExec.h"

#include <QSqlQuery>
#include <QVariant>

int StandardEinstId(const QSqlDatabase& db, const QString& dlgName, const QString& user)
{
    if (!SqlDialect::of(db).tableExists(db, QStringLiteral("Favoriten")))
        return -1;
    for (const QString& u : {QString(), user}) {
        const QString cond = u.isEmpty() ? QStringLiteral("(KUERZEL IS NULL OR KUERZEL = '')") : QStringLiteral("KUERZEL = :k");
        SqlBinds binds{{QStringLiteral(":b"), dlgName}};
        if (!u.isEmpty())
            binds.append({QStringLiteral(":k"), u});
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT EinstID FROM Favoriten WHERE %1 AND BEREICH = :b ORDER BY ID").arg(cond),
                                binds);
        // The first row found decides: if its EinstID is NULL the result is -1, and the user's row
        // is not consulted.
        if (q.next())
            return q.value(0).isNull() ? -1 : q.value(0).toInt();
        // Without a user the second pass would repeat the first.
        if (user.isEmpty())
            break;
    }
    return -1;
}
