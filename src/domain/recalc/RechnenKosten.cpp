// Monthly totals (Gesamt) from the time entries, and the project, partial-service and
// target/actual totals from the monthly totals.

#include "RechnenWork.h"

#include "BulkStatement.h"
#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "Global.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Sprache.h"
#include "Transaction.h"
#include "WriteUnits.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <array>
#include <memory>
#include <vector>

namespace {

// U+001F between the parts keeps the key unambiguous: "1" with "23" and "12" with "3" would
// otherwise both give "123". The same helper builds the keys of the partial services (project,
// Kuerzel) and of the target/actual months (employee, month).
QString kostenKey(const QString& a, const QString& b) { return a + QLatin1Char('\x1f') + b; }

// An empty key compared with COALESCE(column, ''): a null text would be bound as NULL.
QString kostenText(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }

// Running sums of one project. They start at zero rather than at the stored figures, because the
// rows are reset before the summing. An untouched project is not written back and keeps the values
// of the reset.
struct KostenPrj {
    int sonder = 0;
    bool geleistetAuto = false;
    bool touched = false;
    double gk = 0.0;
    double gesStd = 0.0;
    QDateTime firstDate;
    QDateTime lastDate;
};

// Sums of one partial service. prjNr and kuerzel are kept beside the hash key because the final
// UPDATE needs them separately.
struct KostenTl {
    QString prjNr;
    QString kuerzel;
    double sollStd = 0.0;
    bool touched = false;
    // Set only when sollStd is not 0, which the division in the write-back relies on.
    bool geleistet = false;  // the percent done follows the hours
    double gk = 0.0;
    double gesStd = 0.0;
};

// The cost centre data the loop needs for each total: personal decides whether hours count at all,
// the other fields are passed on when a missing target/actual month is generated.
struct KostenKst {
    bool personal = false;
    QString region;
    QDate eintrDat;
    QDate austrDat;
};

// One row of Gesamt held in memory. All of them are loaded before the loop, so no result set stays
// open while the loop runs its own statements.
struct KostenGesamtZeile {
    QString nr;
    QString prjNr;
    QString teilleist;
    QString gruppe;
    QDateTime monat;
    double anzahl = 0.0;
    double kosten = 0.0;
};

// Actual hours, hours of special codes 1 to 5, costs of codes 1 to 4.
struct KostenMonat {
    QString nr;
    QString monat;
    std::array<double, 10> werte{};
};

// The condition that leaves closed projects out, for a statement over table.
QString kostenNichtAbgeschlossen(const QString& table)
{
    // A row whose project is missing from Projekte, or whose Abgeschlossen is null, passes as
    // open, since only an existing closed project makes the subquery hit. The table or alias given
    // must have a PROJ_NR column, and the caller must bind :closed.
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM Projekte p WHERE p.PROJ_NR = %1.PROJ_NR "
                          "AND p.Abgeschlossen = :closed)")
        .arg(table);
}

}  // namespace

// Rebuilds totals in one of three scopes: one total when employee, month and year are given, all
// totals of an employee when only the number is given, and everything for any other combination.
// The single total is updated in place under its ID; the wider scopes delete first and then insert
// afresh.
void TRechnenWork::RechneZeiten(const QString& AktNr, const QString& AktPrj, const QString& AktTeillst,
                                quint16 AktMon, quint16 AktYear)
{
    // Without loaded texts no step is announced. The cancel flag is then cleared here, but only
    // outside a Berechnung: inside one, a cancel already requested must survive.
    const bool texte = SprachStrings() != nullptr;
    if (texte)
        beginStep(rechnenText(5090));
    else if (!m_inBerechnung)
        m_abbruch.store(false);
    const bool single = !AktNr.isEmpty() && AktMon != 0 && AktYear != 0;
    const bool employee = !AktNr.isEmpty() && AktMon == 0 && AktYear == 0;
    const QSqlDatabase db = DatabaseConnection();
    // Delete and insert share one transaction, so the emptied table is never committed without its
    // new totals.
    Transaction transaction(db);

    // 0 stands for "no row to update" and sends the code below to the INSERT.
    qint64 vorhandenId = 0;
    if (single) {
        QSqlQuery q = ExecQuery(
            db,
            QStringLiteral("SELECT ID FROM Gesamt WHERE Nr = :nr AND MONAT = :monat AND COALESCE(PROJ_NR, '') = :prj "
                           "AND COALESCE(TEILLEIST, '') = :tl AND Ctrl = 1 ORDER BY ID"),
            {{QStringLiteral(":nr"), AktNr},
             {QStringLiteral(":monat"), QDateTime(QDate(AktYear, AktMon, 1), QTime(0, 0))},
             {QStringLiteral(":prj"), kostenText(AktPrj)},
             {QStringLiteral(":tl"), kostenText(AktTeillst)}});
        // With several matching rows the one with the lowest ID is taken, because of the ORDER BY.
        if (q.next())
            vorhandenId = q.value(0).toLongLong();
    } else {
        // Only rows with Ctrl = 1 are removed. The INSERT below gives its rows the same mark, so
        // each run replaces exactly this kind of row and leaves the others alone.
        QString sql = QStringLiteral("DELETE FROM Gesamt WHERE Ctrl = 1");
        SqlBinds binds;
        // The delete and the select further down must leave out the same projects. If only the
        // delete did, the totals of closed projects would be inserted a second time; if only the
        // select did, they would be lost.
        if (m_ohneAbgeschlossen) {
            sql += QStringLiteral(" AND ") + kostenNichtAbgeschlossen(QStringLiteral("Gesamt"));
            binds.append({QStringLiteral(":closed"), true});
        }
        if (employee) {
            sql += QStringLiteral(" AND NR = :nr");
            binds.append({QStringLiteral(":nr"), AktNr});
        }
        ExecQuery(db, sql, binds);
    }

    // Grouped first: the name of the cost centre and the closed state of the project are
    // looked up once per group instead of once per time entry.
    QString inner = QStringLiteral(
        "SELECT Zeiten.NR AS NR, Zeiten.PROJ_NR AS PROJ_NR, GetFirstOfMonth(Zeiten.DATUM) AS Monat, "
        "Zeiten.TEILLEIST AS TEILLEIST, MIN(Zeiten.GRUPPE) AS GRUPPE, SUM(Zeiten.ANZAHL) AS SumStd, "
        "SUM(Zeiten.KOSTEN) AS SumKosten FROM Zeiten");
    QStringList where;
    SqlBinds binds;
    if (single || employee) {
        where << QStringLiteral("Zeiten.NR = :nr");
        binds.append({QStringLiteral(":nr"), AktNr});
    }
    // The project and the partial service are compared through COALESCE on the column and
    // kostenText on the value, so null and empty text count as the same key on both sides.
    if (single) {
        where << QStringLiteral("GetMonth(Zeiten.DATUM) = :monat") << QStringLiteral("COALESCE(Zeiten.PROJ_NR, '') = :prj")
              << QStringLiteral("COALESCE(Zeiten.TEILLEIST, '') = :tl");
        binds.append({QStringLiteral(":monat"), EncodeMonthKey(AktMon, AktYear)});
        binds.append({QStringLiteral(":prj"), kostenText(AktPrj)});
        binds.append({QStringLiteral(":tl"), kostenText(AktTeillst)});
    }
    if (!where.isEmpty())
        inner += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // GRUPPE is not part of the grouping, so entries of different groups fall into one total that
    // carries the smallest of them: 3 hours in group "A" and 5 in "B" become one row with 8 hours
    // and group "A".
    inner += QStringLiteral(" GROUP BY Zeiten.NR, GetFirstOfMonth(Zeiten.DATUM), Zeiten.PROJ_NR, Zeiten.TEILLEIST");
    // The column order is fixed twice: by the column list of the INSERT and by the positions read
    // for the UPDATE. The constant 1 at the end fills Ctrl.
    QString select = QStringLiteral(
        "SELECT g.NR, g.PROJ_NR, g.Monat, g.TEILLEIST, "
        "(SELECT MIN(Kostenstellen.BEZEICH) FROM Kostenstellen WHERE Kostenstellen.NR = g.NR), "
        "g.GRUPPE, g.SumStd, g.SumKosten, 1 FROM (") + inner + QStringLiteral(") g");
    if (m_ohneAbgeschlossen) {
        select += QStringLiteral(" WHERE ") + kostenNichtAbgeschlossen(QStringLiteral("g"));
        binds.append({QStringLiteral(":closed"), true});
    }

    // Serves the wide scopes as well as a single total that has no row yet. When no time entry
    // matches, the grouped select yields no row and nothing is inserted.
    if (vorhandenId == 0) {
        ExecQuery(db,
                  QStringLiteral("INSERT INTO Gesamt (NR, PROJ_NR, MONAT, TEILLEIST, BEZEICH, GRUPPE, ANZAHL, KOSTEN, Ctrl) ")
                      + select,
                  binds);
    } else {
        QSqlQuery q = ExecQuery(db, select, binds);
        if (q.next()) {
            SetTitel(QStringLiteral("Vor Query 1"));
            // The values are copied out first, because the select is finished before the UPDATE
            // runs on the same connection.
            const QVariantList row{q.value(0), q.value(1), SqlDialect::toDateTime(q.value(2)), q.value(3),
                                   q.value(4), q.value(5), q.value(6), q.value(7)};
            q.finish();
            SetTitel(QStringLiteral("Vor Query 2"));
            ExecQuery(db,
                      QStringLiteral("UPDATE Gesamt SET NR = :nr, PROJ_NR = :prj, MONAT = :monat, TEILLEIST = :tl, "
                                     "BEZEICH = :bez, GRUPPE = :grp, ANZAHL = :anz, KOSTEN = :kst, Ctrl = 1 "
                                     "WHERE ID = :id"),
                      {{QStringLiteral(":nr"), row[0]},
                       {QStringLiteral(":prj"), row[1]},
                       {QStringLiteral(":monat"), row[2]},
                       {QStringLiteral(":tl"), row[3]},
                       {QStringLiteral(":bez"), row[4]},
                       {QStringLiteral(":grp"), row[5]},
                       {QStringLiteral(":anz"), row[6]},
                       {QStringLiteral(":kst"), row[7]},
                       {QStringLiteral(":id"), vorhandenId}});
            SetTitel(QStringLiteral("Nach Execute"));
        } else {
            // every time entry of the group is gone: so is its total
            q.finish();
            ExecQuery(db, QStringLiteral("DELETE FROM Gesamt WHERE ID = :id"), {{QStringLiteral(":id"), vorhandenId}});
        }
    }
    transaction.commit();
    if (m_onSetTitel && texte)
        m_onSetTitel(this, rechnenText(5050));
}

// Sums the rows of Gesamt in memory and writes projects, partial services and target/actual months
// in bulk at the end. Reset and write-back lie in one transaction that is committed only if nobody
// cancelled. Without alles no figure changes; only the step and, after a cancel, its title are
// reported.
void TRechnenWork::RechneProjektKosten(bool alles)
{
    beginStep(rechnenText(5020));
    if (alles) {
        const QSqlDatabase db = DatabaseConnection();
        // Months up to and including this one stay as they are, in the reset as in the summing.
        // The keys are "yyyymm" texts, so comparing them as text follows the calendar.
        const QString archiv = archivMonat();
        // Restricts which totals count as actual hours of a month; an empty value lets every group
        // count. Project sums are not affected by it.
        const QString grpIstStd = GlobalVars().GrpIstStd;
        const SqlDialect& dialect = SqlDialect::of(db);
        Transaction transaction(db);
        // Both locks come before the first read, since the figures are loaded here and written
        // only at the end of the transaction.
        LockProjektSummen(db);
        LockSollIst(db, QString());

        QHash<QString, KostenPrj> projekte;
        {
            QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT PROJ_NR, Sonder, GeleistetAuto FROM Projekte"));
            while (q.next()) {
                KostenPrj& p = projekte[q.value(0).toString()];
                p.sonder = q.value(1).toInt();
                p.geleistetAuto = q.value(2).toBool();
            }
        }
        QHash<QString, KostenTl> teilleistungen;
        {
            QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT PROJ_NR, KUERZEL, SollStd FROM Teilleistungen"));
            while (q.next()) {
                KostenTl tl;
                tl.prjNr = q.value(0).toString();
                tl.kuerzel = q.value(1).toString();
                tl.sollStd = q.value(2).toDouble();
                teilleistungen.insert(kostenKey(tl.prjNr, tl.kuerzel), tl);
            }
        }
        QHash<QString, KostenKst> kostenstellen;
        {
            QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT NR, Personal, Region, EintrDat, AustrDat FROM Kostenstellen"));
            while (q.next())
                kostenstellen.insert(q.value(0).toString(),
                                     {q.value(1).toBool(), q.value(2).toString(),
                                      SqlDialect::toDateTime(q.value(3)).date(), SqlDialect::toDateTime(q.value(4)).date()});
        }
        // The existing target/actual months, loaded once so that the loop needs no query for each
        // total to learn whether its month has a row.
        QSet<QString> sollIst;
        {
            QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT NR, Monat FROM Soll_Ist"));
            while (q.next())
                sollIst.insert(kostenKey(q.value(0).toString(), q.value(1).toString()));
        }
        std::vector<KostenGesamtZeile> zeilen;
        {
            QString sql = QStringLiteral("SELECT Gesamt.NR, Gesamt.PROJ_NR, Gesamt.TEILLEIST, Gesamt.GRUPPE, Gesamt.MONAT, "
                                         "Gesamt.ANZAHL, Gesamt.KOSTEN FROM Gesamt");
            SqlBinds binds;
            if (m_ohneAbgeschlossen) {
                sql += QStringLiteral(" WHERE ") + kostenNichtAbgeschlossen(QStringLiteral("Gesamt"));
                binds.append({QStringLiteral(":closed"), true});
            }
            QSqlQuery q = ExecQuery(db, sql, binds);
            while (q.next())
                zeilen.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toString(), SqlDialect::toDateTime(q.value(4)), q.value(5).toDouble(),
                                  q.value(6).toDouble()});
        }

        // Reset; closed projects keep their figures when they are left out.
        {
            // A project with a null Abgeschlossen is reset as open, which matches the NOT EXISTS
            // condition used for the other tables.
            const QString nc = m_ohneAbgeschlossen
                                   ? QStringLiteral(" WHERE (Abgeschlossen = :open OR Abgeschlossen IS NULL)")
                                   : QString();
            const SqlBinds openBinds = m_ohneAbgeschlossen ? SqlBinds{{QStringLiteral(":open"), false}} : SqlBinds{};
            ExecQuery(db, QStringLiteral("UPDATE Projekte SET GK = 0, GesStd = 0, FirstDate = NULL, LastDate = NULL") + nc,
                      openBinds);
            const auto nt = [&](const QString& table) {
                return m_ohneAbgeschlossen ? QStringLiteral(" WHERE ") + kostenNichtAbgeschlossen(table) : QString();
            };
            const SqlBinds closedBinds = m_ohneAbgeschlossen ? SqlBinds{{QStringLiteral(":closed"), true}} : SqlBinds{};
            ExecQuery(db, QStringLiteral("UPDATE Teilleistungen SET GK = 0, GesStd = 0") + nt(QStringLiteral("Teilleistungen")),
                      closedBinds);
            // StdUrlaub is reset separately because in a "yyyy00" opening row it holds the year's
            // entitlement, which the totals could not restore. With the archive month "202312",
            // the row "202400" keeps its value and "202401" is set to 0.
            ExecQuery(db,
                      QStringLiteral("UPDATE Soll_Ist SET StdUrlaub = 0 WHERE Monat > :archiv AND %1 <> :nn")
                          .arg(dialect.rightText(QStringLiteral("Monat"), QStringLiteral("2"))),
                      {{QStringLiteral(":archiv"), archiv}, {QStringLiteral(":nn"), QStringLiteral("00")}});
            ExecQuery(db,
                      QStringLiteral("UPDATE Soll_Ist SET IstStunden = 0, StdKrank = 0, StdUnbez = 0, StdBez = 0, "
                                     "StdAbbau = 0, KstUrlaub = 0, KstKrank = 0, KstUnbez = 0, KstBez = 0 "
                                     "WHERE Monat > :archiv"),
                      {{QStringLiteral(":archiv"), archiv}});
            // Projektkosten is only zeroed in this method; the loop below adds nothing to it.
            ExecQuery(db, QStringLiteral("UPDATE Projektkosten SET GK = 0, flRg = 0") + nt(QStringLiteral("Projektkosten")),
                      closedBinds);
        }

        const qint64 n = qint64(zeilen.size());
        progress(1, n);
        QHash<QString, KostenMonat> monate;
        // Months whose generation was already tried. Without it, a month for which no row comes
        // about would be generated again for each of its totals.
        QSet<QString> generiert;
        std::unique_ptr<TSollStdBerechnung> sollStdBer;
        qint64 c = 1;
        for (const KostenGesamtZeile& z : zeilen) {
            if (pollAbbruch())
                break;
            // Stays 0 when the project of the total is unknown. Such hours enter no project sum,
            // but still count as actual hours of the employee's month.
            int sonder = 0;
            const auto prj = projekte.find(z.prjNr);
            const auto kst = kostenstellen.constFind(z.nr);
            const bool personal = kst != kostenstellen.constEnd() && kst->personal;
            if (prj != projekte.end()) {
                sonder = prj->sonder;
                const auto tl = teilleistungen.find(kostenKey(z.prjNr, z.teilleist));
                const bool hasTl = tl != teilleistungen.end();
                prj->touched = true;
                prj->gk += z.kosten;
                if (hasTl) {
                    tl->touched = true;
                    tl->gk += z.kosten;
                }
                // Costs are added for every cost centre, hours only for those marked Personal.
                if (personal) {
                    prj->gesStd += z.anzahl;
                    if (hasTl) {
                        tl->gesStd += z.anzahl;
                        if (prj->geleistetAuto && tl->sollStd != 0)
                            tl->geleistet = true;
                    }
                }
                if (z.monat.isValid()) {
                    if (!prj->firstDate.isValid() || prj->firstDate > z.monat)
                        prj->firstDate = z.monat;
                    if (!prj->lastDate.isValid() || prj->lastDate < z.monat)
                        prj->lastDate = z.monat;
                }
            }
            // From here on the total goes into the employee's target/actual month, independently
            // of whether its project was found.
            if (personal && z.monat.isValid()) {
                const QString key = DateToMonthKey(z.monat.date());
                const QString sk = kostenKey(z.nr, key);
                if (!sollIst.contains(sk) && !generiert.contains(sk)) {
                    generiert.insert(sk);
                    // Created at the first missing month only, so a run in which all months exist
                    // does without it.
                    if (!sollStdBer)
                        sollStdBer = std::make_unique<TSollStdBerechnung>(db);
                    sollStdBer->Generieren(z.nr, kst->region, kst->eintrDat, kst->austrDat, false, z.monat.date(),
                                           z.monat.date());
                    // Whether generating really produced the row is looked up, not assumed. If it
                    // is still missing, the hours are left out of the month below, while the
                    // project sums above already contain them.
                    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT 1 FROM Soll_Ist WHERE NR = :nr AND Monat = :m"),
                                            {{QStringLiteral(":nr"), z.nr}, {QStringLiteral(":m"), key}});
                    if (q.next())
                        sollIst.insert(sk);
                }
                if (key > archiv && sollIst.contains(sk) && (grpIstStd.isEmpty() || grpIstStd == z.gruppe)) {
                    KostenMonat& m = monate[sk];
                    m.nr = z.nr;
                    m.monat = key;
                    // Hours of special codes are part of the actual hours too and are added a
                    // second time under their own code.
                    m.werte[0] += z.anzahl;
                    // The code is the index for hours, code + 5 the index for costs. A total with
                    // Sonder 2, 8 hours and cost 400 adds 8 to werte[0] and werte[2] and 400 to
                    // werte[7], which end up in IstStunden, StdKrank and KstKrank. Code 5 has
                    // hours but no cost column.
                    if (sonder >= 1 && sonder <= 5)
                        m.werte[size_t(sonder)] += z.anzahl;
                    if (sonder >= 1 && sonder <= 4)
                        m.werte[size_t(sonder + 5)] += z.kosten;
                }
            }
            ++c;
            progress(c, n);
            // One message for every 100 rows keeps the traffic low. The form "MSG2:count,total" is
            // what TRechnenServerLines::Feed takes apart on the client.
            if (c % 100 == 0)
                writeClient(QStringLiteral("MSG2:%1,%2").arg(c).arg(n));
        }
        // Without a comma the reader gets a total of 0, for which RechnenAnzeige returns an empty
        // display.
        writeClient(QStringLiteral("MSG2:"));

        // Asked again after the loop, so a cancel stops the write-back whether it broke off the
        // loop or came just after it. The commit inside this block is then skipped too, and with
        // it the reset.
        if (!pollAbbruch()) {
            {
                auto update = PrepareBulkStatement(
                    db, QStringLiteral("UPDATE Projekte SET GK = ?, GesStd = ?, FirstDate = ?, LastDate = ? WHERE PROJ_NR = ?"));
                for (auto it = projekte.cbegin(); it != projekte.cend(); ++it) {
                    if (!it->touched)
                        continue;
                    update->bind(0, it->gk);
                    update->bind(1, it->gesStd);
                    // An invalid date is bound as a null value, so a project whose totals have no
                    // usable month keeps NULL in FirstDate and LastDate.
                    update->bind(2, it->firstDate.isValid() ? QVariant(it->firstDate) : QVariant());
                    update->bind(3, it->lastDate.isValid() ? QVariant(it->lastDate) : QVariant());
                    update->bind(4, it.key());
                    update->exec();
                }
                update->finish();
            }
            {
                auto update = PrepareBulkStatement(
                    db, QStringLiteral("UPDATE Teilleistungen SET GK = ?, GesStd = ? WHERE PROJ_NR = ? AND KUERZEL = ?"));
                // A statement of its own for the rows with a derived percentage; in all others
                // Geleistet must keep its stored value.
                auto updateGeleistet = PrepareBulkStatement(
                    db, QStringLiteral("UPDATE Teilleistungen SET GK = ?, GesStd = ?, Geleistet = ? "
                                       "WHERE PROJ_NR = ? AND KUERZEL = ?"));
                for (const KostenTl& tl : std::as_const(teilleistungen)) {
                    if (!tl.touched)
                        continue;
                    BulkStatement& stmt = tl.geleistet ? *updateGeleistet : *update;
                    // Counted up instead of fixed, because the additional Geleistet moves the two
                    // key parameters by one place.
                    int i = 0;
                    stmt.bind(i++, tl.gk);
                    stmt.bind(i++, tl.gesStd);
                    // 30 hours done of 40 planned give 75; the value is not capped, so 50 of 40
                    // give 125.
                    if (tl.geleistet)
                        stmt.bind(i++, tl.gesStd / tl.sollStd * 100);
                    stmt.bind(i++, tl.prjNr);
                    stmt.bind(i++, tl.kuerzel);
                    stmt.exec();
                }
                update->finish();
                updateGeleistet->finish();
            }
            {
                auto update = PrepareBulkStatement(
                    db, QStringLiteral("UPDATE Soll_Ist SET IstStunden = ?, StdUrlaub = ?, StdKrank = ?, StdUnbez = ?, "
                                       "StdBez = ?, StdAbbau = ?, KstUrlaub = ?, KstKrank = ?, KstUnbez = ?, KstBez = ? "
                                       "WHERE NR = ? AND Monat = ?"));
                for (const KostenMonat& m : std::as_const(monate)) {
                    // The order of werte has to equal the order of the SET list above. The months
                    // come from real dates, so a "yyyy00" opening row is never hit by this UPDATE.
                    for (int i = 0; i < 10; ++i)
                        update->bind(i, m.werte[size_t(i)]);
                    update->bind(10, m.nr);
                    update->bind(11, m.monat);
                    update->exec();
                }
                update->finish();
            }
            transaction.commit();
        }
    }
    if (Abbruch() && m_onSetTitel)
        m_onSetTitel(this, rechnenText(5021));
}
