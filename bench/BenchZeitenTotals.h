/*
 * Adds the hours and costs of the selected Zeiten rows to what Projekte, Teilleistungen and
 * Soll_Ist already hold, so a second call for the same rows counts them again. The first pass
 * groups by project and partial service, the second by employee and month; the second also notes
 * each employee's earliest month, from which the last loop rewrites the running balances. That
 * loop reads the hours the second pass has just stored, so it has to come last. No transaction is
 * opened or committed here.
 */
#pragma once

// The totals that new time entries feed (project and partial-service totals, the employees'
// Soll_Ist months with their running balances), posted the plainest way for a baseline: one
// grouped read of the new rows per kind of total, one update per group, and the balances of
// each employee recounted once from the earliest month touched. The program's posting does
// the same work through its poster; a baseline without it would time less than the user waits.

#include "SqlDialect.h"
#include "SqlExec.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <map>
#include <vector>

// rows: the condition that picks the new entries out of Zeiten z (a fixed text, no input).
inline void PostZeitenTotalsPlainly(const QSqlDatabase& db, const QString& rows)
{
    const SqlDialect& d = SqlDialect::of(db);
    d.lockUnit(db, QStringLiteral("Projekte"), UnitLock::Exclusive);
    // Serves both passes: a and b are project and partial service with the first and last date,
    // then employee and month with the dates left empty.
    struct Group {
        QVariant a, b;
        double std = 0, kosten = 0;
        QVariant first, last;
    };
    std::vector<Group> groups;
    {
        // Hours count just for entries whose Kostenstellen row is marked Personal, while costs
        // count for all: 2 h at 80 by a person and 3 h at 30 by a machine give 2 h and 110. The
        // LEFT JOIN keeps the cost of an entry without a Kostenstellen row.
        QSqlQuery q = ExecQuery(
            db, QStringLiteral("SELECT z.PROJ_NR, z.TEILLEIST, SUM(CASE WHEN %1 THEN z.ANZAHL ELSE 0 END), SUM(z.KOSTEN), "
                               "MIN(z.DATUM), MAX(z.DATUM) FROM Zeiten z LEFT JOIN Kostenstellen k ON k.NR = z.NR "
                               "WHERE %2 GROUP BY z.PROJ_NR, z.TEILLEIST")
                    .arg(d.booleanTest(QStringLiteral("k.Personal"), true), rows));
        while (q.next())
            groups.push_back({q.value(0), q.value(1), q.value(2).toDouble(), q.value(3).toDouble(), q.value(4), q.value(5)});
    }
    // COALESCE lets a total that is still NULL start at 0. The dates can only widen the stored
    // span: a first entry on 1 March replaces a FirstDate of 5 March, but not one of 1 February.
    QSqlQuery prj = PrepareQuery(
        db, QStringLiteral("UPDATE Projekte SET GK = COALESCE(GK, 0) + :gk, GesStd = COALESCE(GesStd, 0) + :std, "
                           "FirstDate = CASE WHEN FirstDate IS NULL OR FirstDate > :d1 THEN :d2 ELSE FirstDate END, "
                           "LastDate = CASE WHEN LastDate IS NULL OR LastDate < :d3 THEN :d4 ELSE LastDate END "
                           "WHERE PROJ_NR = :nr"));
    QSqlQuery tl = PrepareQuery(db, QStringLiteral("UPDATE Teilleistungen SET GK = COALESCE(GK, 0) + :gk, "
                                                   "GesStd = COALESCE(GesStd, 0) + :std WHERE PROJ_NR = :nr AND KUERZEL = :k"));
    // A project with several partial services comes up once per group, and its updates add up. A
    // TEILLEIST bound as NULL equals no KUERZEL, so such a group changes the project alone.
    for (const Group& g : groups) {
        d.bindValue(prj, QStringLiteral(":gk"), g.kosten);
        d.bindValue(prj, QStringLiteral(":std"), g.std);
        d.bindValue(prj, QStringLiteral(":d1"), g.first);
        d.bindValue(prj, QStringLiteral(":d2"), g.first);
        d.bindValue(prj, QStringLiteral(":d3"), g.last);
        d.bindValue(prj, QStringLiteral(":d4"), g.last);
        d.bindValue(prj, QStringLiteral(":nr"), g.a);
        ExecQuery(prj);
        d.bindValue(tl, QStringLiteral(":gk"), g.kosten);
        d.bindValue(tl, QStringLiteral(":std"), g.std);
        d.bindValue(tl, QStringLiteral(":nr"), g.a);
        d.bindValue(tl, QStringLiteral(":k"), g.b);
        ExecQuery(tl);
    }

    // The vector is used again; project groups left in it would be posted as employees.
    groups.clear();
    {
        const QString year = d.datePart(QStringLiteral("YEAR"), QStringLiteral("z.DATUM"));
        const QString month = d.datePart(QStringLiteral("MONTH"), QStringLiteral("z.DATUM"));
        // April 2023 becomes 2023 * 100 + 4 = 202304. Here the hours count without regard to
        // Personal.
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT z.NR, %1 * 100 + %2, SUM(z.ANZAHL), SUM(z.KOSTEN) FROM Zeiten z "
                                                   "WHERE %3 GROUP BY z.NR, %1 * 100 + %2")
                                        .arg(year, month, rows));
        while (q.next())
            groups.push_back({q.value(0), q.value(1), q.value(2).toDouble(), q.value(3).toDouble(), {}, {}});
    }
    std::map<QString, QString> earliest;  // employee -> first month touched
    QSqlQuery ist = PrepareQuery(db, QStringLiteral("UPDATE Soll_Ist SET IStStunden = COALESCE(IStStunden, 0) + :ist "
                                                    "WHERE NR = :nr AND Monat = :m"));
    for (const Group& g : groups) {
        const QString nr = g.a.toString();
        if (nr.isEmpty())
            continue;
        // Going through an integer gives the plain digits of the month key, whatever numeric type
        // the engine returned.
        const QString monat = QString::number(g.b.toInt());
        d.lockUnit(db, QStringLiteral("Soll_Ist"), UnitLock::Shared);
        d.lockUnit(db, QStringLiteral("Soll_Ist:") + nr, UnitLock::Exclusive);
        d.bindValue(ist, QStringLiteral(":ist"), g.std);
        d.bindValue(ist, QStringLiteral(":nr"), nr);
        d.bindValue(ist, QStringLiteral(":m"), monat);
        ExecQuery(ist);
        // emplace leaves an existing entry alone, so a later group can only lower it. Keys of six
        // digits compare as text in date order: "202312" < "202401".
        auto [it, added] = earliest.emplace(nr, monat);
        if (!added && monat < it->second)
            it->second = monat;
    }
    // Writes columns that the SELECT below neither reads, filters nor sorts by, so updating while
    // its rows are still being fetched does not disturb it.
    QSqlQuery kum = PrepareQuery(db, QStringLiteral("UPDATE Soll_Ist SET UrlaubKum = :u, UeberstKum = :ue WHERE ID = :id"));
    for (const auto& [nr, monat] : earliest) {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID, StdUrlaub, UrlaubMan, UeberstMan, IStStunden, SollStunden, StdAbbau "
                                                   "FROM Soll_Ist WHERE NR = :nr AND Monat >= :m ORDER BY Monat"),
                                {{QStringLiteral(":nr"), nr}, {QStringLiteral(":m"), monat}});
        double urlaub = 0, ueberst = 0;
        while (q.next()) {
            urlaub += q.value(2).toDouble() - q.value(1).toDouble();
            // A NULL reads as 0. With UeberstMan 0, IStStunden 170, SollStunden 160 and StdAbbau 4
            // the month adds 0 + 170 - 160 - 4 = 6. The sum runs on from row to row, which is why
            // the query sorts by Monat.
            ueberst += q.value(3).toDouble() + q.value(4).toDouble() - q.value(5).toDouble() - q.value(6).toDouble();
            d.bindValue(kum, QStringLiteral(":u"), urlaub);
            d.bindValue(kum, QStringLiteral(":ue"), ueberst);
            d.bindValue(kum, QStringLiteral(":id"), q.value(0));
            ExecQuery(kum);
        }
    }
}
