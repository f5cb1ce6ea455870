/*
 * Runs four small statements for the reports through ExecQuery, with every value handed in by a
 * caller bound by name. The functions share no state and none depends on a call order, except that
 * LoadPictureRow finds what SavePictureRow stored under the same NAME.
 */
#include "ReportQueries.h"

#include "SqlDialect.h"
#include "SqlExec.h"

#include <QSqlQuery>

QStringList GlobKopfzEinstNames(const QSqlDatabase& db)
{
    // The column is upper-cased in the statement, so the bound name has to be written in capitals
    // to match.
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT Name FROM DlgSettings WHERE UPPER(DlgName) = :dn AND IsFolder = 0 "
                                           "AND MarkDelete = 0 ORDER BY Name"),
                            {{QStringLiteral(":dn"), QStringLiteral("DIALOGGLOBKOPFZ")}});
    QStringList names;
    while (q.next()) {
        const QString name = q.value(0).toString();
        // ORDER BY puts equal names next to each other but does not drop them; keeping the first
        // leaves the list sorted.
        if (!names.contains(name))
            names << name;
    }
    return names;
}

void SavePictureRow(const QSqlDatabase& db, const QString& name, int width, int height, const QByteArray& bytes)
{
    // The binds below must be named after these columns, each with a colon in front.
    const QString sql = SqlDialect::of(db).upsert(
        QStringLiteral("Pictures"),
        {QStringLiteral("NAME"), QStringLiteral("Width"), QStringLiteral("Height"), QStringLiteral("Picture")},
        {QStringLiteral("NAME")});
    ExecQuery(db, sql,
              {{QStringLiteral(":NAME"), name},
               {QStringLiteral(":Width"), width},
               {QStringLiteral(":Height"), height},
               {QStringLiteral(":Picture"), bytes}});
}

std::optional<QByteArray> LoadPictureRow(const QSqlDatabase& db, const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Picture FROM Pictures WHERE NAME = :NAME"),
                            {{QStringLiteral(":NAME"), name}});
    // No row gives nullopt, while a row with an empty picture gives an empty array, so a caller
    // can tell the two apart.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toByteArray();
}

QHash<QString, double> ReportSollStunden(const QSqlDatabase& db, const QString& kstNr, const QDate& first,
                                         const QDate& last)
{
    QHash<QString, double> targets;
    if (kstNr.isEmpty())
        return targets;
    // Both bounds are six-digit month keys: 15.11.2023 to 03.02.2024 binds 202311 and 202402, so
    // the first and last month count whole whatever the day.
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT Monat, SollStunden FROM Soll_Ist WHERE NR = :nr AND Monat BETWEEN :von AND :bis"),
                            {{QStringLiteral(":nr"), kstNr},
                             {QStringLiteral(":von"), first.toString(QStringLiteral("yyyyMM"))},
                             {QStringLiteral(":bis"), last.toString(QStringLiteral("yyyyMM"))}});
    while (q.next())
        targets.insert(q.value(0).toString(), q.value(1).toDouble());
    return targets;
}
