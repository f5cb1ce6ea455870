#pragma once

// The stored totals of the time entries as text, and what the full recalculation makes of the
// same entries, for tests that hold every road that writes entries to the recalculation.
#include "RechnenWork.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>

// Rows of a query as text; numbers rounded so that summing in another order does not count, a
// null balance shown as null (an account shows it as 0 beside its overtime).
inline QStringList TotalsRows(const QSqlDatabase& db, const QString& sql)
{
    QStringList result;
    QSqlQuery q = ExecQuery(db, sql);
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant v = q.value(i);
            bool number = false;
            const double d = v.toDouble(&number);
            f << (v.isNull()                                           ? QStringLiteral("null")
                  : number && v.typeId() != QMetaType::QString ? QString::number(std::round(d * 1e4) / 1e4)
                                                               : v.toString());
        }
        result << f.join(QLatin1Char('|'));
    }
    return result;
}

// Every stored month of employee nr (all when empty): target, hours, absences with costs, and
// the two balances.
inline QStringList SollIstRows(const QSqlDatabase& db, const QString& nr = QString())
{
    return TotalsRows(db, QStringLiteral("SELECT NR, Monat, COALESCE(SollStunden, 0), COALESCE(IstStunden, 0), "
                                         "COALESCE(StdUrlaub, 0), COALESCE(KstUrlaub, 0), COALESCE(StdKrank, 0), "
                                         "COALESCE(StdAbbau, 0), UrlaubKum, UeberstKum FROM Soll_Ist")
                              + (nr.isEmpty() ? QString() : QStringLiteral(" WHERE NR = '%1'").arg(nr))
                              + QStringLiteral(" ORDER BY NR, Monat"));
}

// The project and partial service totals, then every stored month.
inline QStringList StoredTotals(const QSqlDatabase& db)
{
    return TotalsRows(db, QStringLiteral("SELECT PROJ_NR, COALESCE(GK, 0), COALESCE(GesStd, 0) FROM Projekte ORDER BY PROJ_NR"))
           + TotalsRows(db, QStringLiteral("SELECT PROJ_NR, KUERZEL, COALESCE(GK, 0), COALESCE(GesStd, 0) FROM Teilleistungen "
                                           "ORDER BY PROJ_NR, KUERZEL"))
           + SollIstRows(db);
}

// What the full recalculation makes of the entries, rolled back afterwards: the next write
// starts from what the postings left.
inline QStringList RecalculatedTotals(const QSqlDatabase& db, bool withAccounts = true)
{
    Transaction transaction(db);
    TRechnenWork work;
    work.RechneZeiten(QString(), QString(), QString(), 0, 0);
    work.RechneProjektKosten(true);
    if (withAccounts)
        work.RechneUrlaub(QString(), true);
    return StoredTotals(db);
}
