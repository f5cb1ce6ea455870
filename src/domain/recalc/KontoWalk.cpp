/*
 * Recalculates the running leave and overtime balances of one number and stores those that differ.
 * The rows are read in month order and passed one by one to the walk, which carries both balances
 * from row to row, so a change in an early month reaches all later ones.
 */
#include "KontoWalk.h"

#include "DateFunctions.h"
#include "SqlExec.h"

#include <QDate>
#include <QLatin1String>
#include <QSqlQuery>

#include <cmath>
#include <vector>

// Must be called in ascending month order, since each result builds on the previous balances.
std::pair<double, double> TKontoWalk::Next(const TKontoMonat& m)
{
    const QString jahr = m.monat.left(4);
    // A key such as "202400" sorts before "202401" and is taken as the opening row once per year.
    // It leaves overtime untouched.
    if (jahr != m_jahr && m.monat.mid(4, 2) == QLatin1String("00")) {
        // the year's opening row adds the entitlement; a manual value there is not applied
        m_jahr = jahr;
        m_urlaub += m.urlaub;
    } else {
        // A manual value replaces the balance: 200 less 16 gives 184, but a manual 150 gives 150
        // and later months continue from there.
        m_urlaub = m.urlaubMan.isNull() ? m_urlaub - m.urlaub : m.urlaubMan.toDouble();
        if (!m.ueberstMan.isNull())
            m_ueberst = m.ueberstMan.toDouble();
        else if (m.ist > 0 || !(m.monat > m_nowKey))
            m_ueberst += (m.ist - m.soll) - m.abbau;  // a future month without hours keeps it
    }
    return {m_urlaub, m_ueberst};
}

// Expects seven consecutive columns from first, in this order. The manual values stay variants, so
// null remains distinct from an entered 0.
TKontoMonat KontoMonatOf(const QSqlQuery& q, int first)
{
    TKontoMonat m;
    m.monat = q.value(first).toString();
    m.soll = q.value(first + 1).toDouble();
    m.ist = q.value(first + 2).toDouble();
    m.urlaub = q.value(first + 3).toDouble();
    m.abbau = q.value(first + 4).toDouble();
    m.urlaubMan = q.value(first + 5);
    m.ueberstMan = q.value(first + 6);
    return m;
}

void WalkKontoSalden(const QSqlDatabase& db, const QString& nr, const std::function<void(const QString&)>& log)
{
    struct Row {
        QVariant id;
        TKontoMonat monat;
        QVariant urlaubKum, ueberstKum;
    };
    // All rows are fetched and the query is closed before the first update, so no open result
    // reads the table while it is being written.
    std::vector<Row> rows;
    {
        QSqlQuery q = ExecQuery(db,
                                QStringLiteral("SELECT ID, Monat, SollStunden, IStStunden, StdUrlaub, StdAbbau, "
                                               "UrlaubMan, UeberstMan, UrlaubKum, UeberstKum FROM Soll_Ist "
                                               "WHERE NR = :nr ORDER BY Monat"),
                                {{QStringLiteral(":nr"), nr}});
        while (q.next()) {
            Row r;
            r.id = q.value(0);
            r.monat = KontoMonatOf(q, 1);
            r.urlaubKum = q.value(8);
            r.ueberstKum = q.value(9);
            rows.push_back(std::move(r));
        }
    }

    // A stored null never matches, so it is replaced even by a balance of 0. The tolerance avoids
    // writes for mere rounding differences.
    const auto same = [](const QVariant& stored, double value) {
        return !stored.isNull() && std::abs(stored.toDouble() - value) < 1e-9;
    };
    TKontoWalk walk(DateToMonthKey(QDate::currentDate()));
    QSqlQuery write =
        PrepareQuery(db, QStringLiteral("UPDATE Soll_Ist SET UrlaubKum = :u, UeberstKum = :o WHERE ID = :id"));
    for (const Row& r : rows) {
        // Runs for unchanged rows too, because the following months need their balances.
        const auto [urlaub, ueberst] = walk.Next(r.monat);
        if (same(r.urlaubKum, urlaub) && same(r.ueberstKum, ueberst))
            continue;
        if (log) {
            log(r.monat.monat);
            log(QStringLiteral("vor TableSoll_Ist.Edit 2"));
        }
        write.bindValue(QStringLiteral(":u"), urlaub);
        write.bindValue(QStringLiteral(":o"), ueberst);
        write.bindValue(QStringLiteral(":id"), r.id);
        ExecQuery(write);
        if (log)
            log(QStringLiteral("nach TableSoll_Ist.Post 2"));
    }
}
