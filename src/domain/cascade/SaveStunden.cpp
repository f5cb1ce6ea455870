/*
 * Keeps the stored hour and cost totals of projects, partial services and employee months in step
 * with the time entries, by adding differences or by recounting from Gesamt. Each of the three
 * public calls wraps one private worker in a retry loop: PostProjekte, RecountProjekt or
 * PostSollIst. A worker opens its own Transaction, takes its write unit before its first query and
 * leaves by exception on an error, so a new attempt starts from freshly read rows. For projects
 * the tree decides how far a change climbs, while the table supplies parent number and level. The
 * month posting needs the special function that the project posting hands back, so the project
 * call comes first.
 */
#include "SaveStunden.h"

#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "DriverError.h"
#include "EngineErrorNotice.h"
#include "KontoWalk.h"
#include "DateFunctions.h"
#include "Global.h"
#include "LogFile.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "WriteUnits.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include <utility>

namespace {

// Projekte.Sonder: the special projects whose hours Soll_Ist keeps apart.
struct SollIstAbsenceColumns {
    // Compared with the sonder value of a posting. A value without a row here, such as 0, changes
    // only IStStunden.
    int sonder;
    const char* stdColumn;
    const char* kstColumn;  // none for overtime reduction
};
// PostSollIst puts these names into the SQL text itself, not into bound values, so they must stay
// fixed names of existing Soll_Ist columns.
constexpr SollIstAbsenceColumns kAbsenceColumns[] = {
    {1, "StdUrlaub", "KstUrlaub"}, {2, "StdKrank", "KstKrank"}, {3, "StdUnbez", "KstUnbez"},
    {4, "StdBez", "KstBez"},       {5, "StdAbbau", nullptr},
};

// The error's words in the question: an engine error in German, the engine's own text to the log.
QString questionReason(const VarodanError& e)
{
    // An error that is no DriverError has no driver text to hide, so its own message goes into the
    // question unchanged.
    const auto* driver = dynamic_cast<const DriverError*>(&e);
    if (!driver)
        return e.message();
    qWarning("Datenbankfehler: %s", qUtf8Printable(driver->driverText()));
    // SaveSollIstSummen asks after other errors than locks too, so the general sentence is needed
    // beside the one about another workstation.
    return driver->kind() == DbErrorKind::Locked
               ? ActionFailedText(14212, "Die Daten werden gerade an einem anderen Arbeitsplatz bearbeitet.")
               : ActionFailedText(14190, "Die Datenbank hat einen Fehler gemeldet; die Einzelheiten stehen im Protokoll.");
}

// Building the text has a side effect: for an engine error questionReason writes a log line at
// each call.
QString lockedQuestion(const QString& table, const VarodanError& e)
{
    const QString message = questionReason(e);
    // The line breaks are LF CR, as the program has always written them.
    const QString br = QStringLiteral("\n\r");
    return QStringLiteral("Auf Tabelle %1 kann momentan nicht geschrieben werden.").arg(table) + br + message + br
           + QStringLiteral("Erneut versuchen?");
}

// A valid day is bound as its midnight. An invalid one is bound as NULL, and a comparison with
// NULL is not true, so a stored FirstDate or LastDate then stays as it is.
QVariant saveStdDate(const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); }

// SUM over no rows and a total that was not filled yet both come as NULL and count as 0.
double nullAsZero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

}  // namespace

// The tree is held as a plain pointer and has to live as long as project postings are made. With a
// null tree no project is found, and both project calls write nothing.
TSaveStunden::TSaveStunden(const QSqlDatabase& db, TPrjTreeCustom* tree) : m_db(db), m_tree(tree) {}

// Lets a caller that must roll back its own transaction first ask with the same words as retry
// does here.
QString TSaveStunden::LockedQuestion(const QString& table, const VarodanError& error)
{
    return lockedQuestion(table, error);
}

// Without m_askRetry the question is not even built, so nothing is logged for it, and the answer
// counts as No. The catch blocks call this after the worker's Transaction has gone out of scope,
// so no lock of this call is held while the user thinks.
bool TSaveStunden::retry(const QString& table, const VarodanError& error) const
{
    return m_askRetry && m_askRetry(lockedQuestion(table, error));
}

void TSaveStunden::AddLog(const QString& text) const
{
    if (m_log)
        m_log->Add(text);
}

// Old and new values matter only as a difference: an entry changed from 8 hours at 400 to 6 hours
// at 300 posts -2 and -100. A new entry has 0 as its old values, a deleted one 0 as its new ones.
void TSaveStunden::SaveProjektGKSummenDiff(const QString& PrjNr, const QString& Teillst, const QDate& Datum,
                                           double AltAnzahl, double AltKosten, double NeuAnzahl,
                                           double NeuKosten, bool Personal, int& sonder)
{
    // Set before anything can return or throw: an entry without a project, or a posting that
    // failed, leaves 0, which selects no absence column in PostSollIst.
    sonder = 0;
    if (PrjNr.isEmpty())
        return;
    // Asked before PostProjekte opens its own transaction, so true means the caller's. Only the
    // caller can roll that one back, so a lock is then passed on at once.
    const bool callersTransaction = InTransaction(m_db);
    int failures = 0;
    for (;;) {
        try {
            sonder = PostProjekte(PrjNr, Teillst, Datum, NeuAnzahl - AltAnzahl, NeuKosten - AltKosten, Personal);
            return;
        } catch (const DatabaseError& e) {
            if (e.kind() != DbErrorKind::Locked || callersTransaction)
                throw;
            // The first lock is taken for a passing one; after that the user decides.
            if (++failures > 1 && !retry(QStringLiteral("Projekte"), e))
                throw;
        }
    }
}

int TSaveStunden::PostProjekte(const QString& PrjNr, const QString& Teillst, const QDate& Datum, double diffStd,
                               double diffKosten, bool Personal)
{
    Transaction transaction(m_db);
    LockProjektSummen(m_db);
    // Prepared once and bound again for each project on the way up.
    QSqlQuery readPrj = PrepareQuery(
        m_db, QStringLiteral("SELECT VORG, Ebene, Sonder, GeleistetAuto FROM Projekte WHERE PROJ_NR = :nr"));
    // The period only widens, so taking an entry away does not narrow it. With 3 to 10 March
    // stored, a Datum of 12 March keeps FirstDate and moves LastDate to the 12th; on an empty
    // period both become the 12th.
    const QString period =
        QStringLiteral("FirstDate = CASE WHEN FirstDate IS NULL OR FirstDate > :d1 THEN :d2 ELSE FirstDate END, "
                       "LastDate = CASE WHEN LastDate IS NULL OR LastDate < :d3 THEN :d4 ELSE LastDate END");
    // The :std placeholder is in the text only for staff hours, and the binds below add its value
    // under the same condition; the two must stay in step.
    const QString hours = Personal ? QStringLiteral(", GesStd = COALESCE(GesStd, 0) + :std") : QString();
    const QString updatePrj =
        QStringLiteral("UPDATE Projekte SET GK = COALESCE(GK, 0) + :gk%1, %2 WHERE PROJ_NR = :nr").arg(hours, period);
    // An empty short name has to match NULL as well as the empty text. That form has no :k, so the
    // value is bound further down only for a filled Teillst.
    const QString tlKey = Teillst.isEmpty() ? QStringLiteral("(KUERZEL IS NULL OR KUERZEL = '')")
                                            : QStringLiteral("KUERZEL = :k");

    // Stays 0 when the tree or the table does not know the project.
    int entrySonder = 0;
    QSet<QString> visited;  // a VORG cycle in a damaged table must not walk forever
    QString nr = PrjNr;
    while (!visited.contains(nr)) {
        visited.insert(nr);
        // A project missing in the tree, or below in the table, ends the climb without an error,
        // and what was posted up to there is committed. The tree's root gets no posting.
        const TPrjTreeItem* node = m_tree ? m_tree->FindPrjByNr(nr) : nullptr;
        if (!node || node == m_tree->Root())
            break;
        readPrj.bindValue(QStringLiteral(":nr"), nr);
        ExecQuery(readPrj);
        if (!readPrj.next())
            break;
        const QString vorg = readPrj.value(0).toString();
        const int ebene = readPrj.value(1).toInt();
        const bool geleistetAuto = readPrj.value(3).toBool();
        // Only the first pass sets it: the special function of a parent does not count for the
        // entry.
        if (nr == PrjNr)
            entrySonder = readPrj.value(2).toInt();
        // All needed values are copied by now; the result is closed before the same connection
        // updates the row it came from.
        readPrj.finish();

        SqlBinds binds{{QStringLiteral(":gk"), diffKosten},        {QStringLiteral(":nr"), nr},
                       {QStringLiteral(":d1"), saveStdDate(Datum)}, {QStringLiteral(":d2"), saveStdDate(Datum)},
                       {QStringLiteral(":d3"), saveStdDate(Datum)}, {QStringLiteral(":d4"), saveStdDate(Datum)}};
        if (Personal)
            binds.append({QStringLiteral(":std"), diffStd});
        ExecQuery(m_db, updatePrj, binds);

        // The partial service of the same number; a missing one is not created.
        QString tlSet = QStringLiteral("GK = COALESCE(GK, 0) + :gk");
        SqlBinds tlBinds{{QStringLiteral(":gk"), diffKosten}, {QStringLiteral(":nr"), nr}};
        if (Personal) {
            tlSet += QStringLiteral(", GesStd = COALESCE(GesStd, 0) + :std");
            // The UPDATE computes from the row as it was before, so GesStd still lacks the
            // difference and :std2 has to add it. With SollStd 40, GesStd 10 and a difference of
            // 10, Geleistet becomes (10 + 10) / 40 * 100 = 50. An empty or zero SollStd keeps the
            // old percentage instead of dividing by zero.
            if (geleistetAuto)
                tlSet += QStringLiteral(", Geleistet = CASE WHEN SollStd IS NULL OR SollStd = 0 THEN Geleistet "
                                        "ELSE (COALESCE(GesStd, 0) + :std2) / SollStd * 100 END");
            tlBinds.append({QStringLiteral(":std"), diffStd});
            if (geleistetAuto)
                tlBinds.append({QStringLiteral(":std2"), diffStd});
        }
        if (!Teillst.isEmpty())
            tlBinds.append({QStringLiteral(":k"), Teillst});
        ExecQuery(m_db, QStringLiteral("UPDATE Teilleistungen SET %1 WHERE PROJ_NR = :nr AND %2").arg(tlSet, tlKey),
                  tlBinds);

        // Costs stop climbing at the same point as hours: the project must itself count in the
        // calculation, its parent must roll up hours, and level 1 is the top. If all parents roll
        // up, an entry on level 3 is posted on levels 3, 2 and 1.
        const TPrjTreeItem* parent = node->PrjParent();
        if (!node->UseInCalc() || !parent || !parent->CalcStd() || ebene <= 1)
            break;
        nr = vorg;
    }
    transaction.commit();
    return entrySonder;
}

// A failed attempt leaves the old totals in place, so the next one can run RecountProjekt from its
// start with new sums and new stored values.
void TSaveStunden::SaveProjektGKSummen(const QString& PrjNr, const QString& Teillst, bool Personal,
                                       const QDate& Datum)
{
    if (PrjNr.isEmpty())
        return;
    int failures = 0;
    for (;;) {
        try {
            RecountProjekt(PrjNr, Teillst, Personal, Datum);
            return;
        } catch (const DatabaseError& e) {
            if (e.kind() != DbErrorKind::Locked)
                throw;
            if (++failures > 1 && !retry(QStringLiteral("Projekte"), e))
                throw;
        }
    }
}

// Sums Gesamt, overwrites the project and its partial service, recomputes the done percentage and
// then sends new minus old up to the parents. The order matters: the old totals have to be read
// before they are overwritten, and the percentage reads the partial service just written.
void TSaveStunden::RecountProjekt(const QString& PrjNr, const QString& Teillst, bool Personal, const QDate& Datum)
{
    const TPrjTreeItem* node = m_tree ? m_tree->FindPrjByNr(PrjNr) : nullptr;
    if (!node || node == m_tree->Root())
        return;
    Transaction transaction(m_db);
    LockProjektSummen(m_db);

    // Hours of staff and costs booked on the project and the descendants that roll up hours.
    const QStringList nrs = node->GetDescendantsList(hcStd, true);
    // One placeholder for each project number, so three numbers give the list :p0,:p1,:p2 and the
    // numbers themselves stay bound values.
    QStringList marks;
    SqlBinds sumBinds{{QStringLiteral(":pers"), true}};
    for (qsizetype i = 0; i < nrs.size(); ++i) {
        marks << QStringLiteral(":p%1").arg(i);
        sumBinds.append({marks.last(), nrs.at(i)});
    }
    // The LEFT JOIN keeps entries whose Nr has no Kostenstellen row: their costs count, but their
    // hours do not, as a comparison with a NULL Personal is not true. A staff entry of 8 at 400
    // and another of 3 at 90 without staff mark give 8 hours and 490 costs.
    const QString sumSql =
        QStringLiteral("SELECT SUM(CASE WHEN Kostenstellen.Personal = :pers THEN Gesamt.ANZAHL ELSE 0 END), "
                       "SUM(Gesamt.KOSTEN) FROM Gesamt LEFT JOIN Kostenstellen ON Gesamt.Nr = Kostenstellen.NR "
                       "WHERE Gesamt.PROJ_NR IN (%1)")
            .arg(marks.join(u','));
    // Runs the same sum with a further condition; extra is appended to the WHERE clause and so has
    // to begin with AND.
    const auto sums = [&](const QString& extra, const SqlBinds& more) {
        QSqlQuery q = ExecQuery(m_db, sumSql + extra, sumBinds + more);
        return q.next() ? std::pair{nullAsZero(q.value(0)), nullAsZero(q.value(1))} : std::pair{0.0, 0.0};
    };
    const auto [prjStd, prjGK] = sums(QString(), {});
    // Covers the same projects as the sum before, so entries of descendants under this short name
    // count in the project's partial service.
    const auto [tlStd, tlGK] =
        sums(QStringLiteral(" AND Gesamt.TEILLEIST = :tl"), {{QStringLiteral(":tl"), Teillst}});

    // Read before the UPDATE below, as the stored GK and GesStd are the old side of the
    // differences passed to the parents.
    QSqlQuery prj = ExecQuery(
        m_db, QStringLiteral("SELECT ID, VORG, Ebene, GeleistetAuto, GK, GesStd FROM Projekte WHERE PROJ_NR = :nr"),
        {{QStringLiteral(":nr"), PrjNr}});
    // The tree knows the project but the table has no row for it: nothing has been written so far,
    // and the call ends without an error.
    if (!prj.next()) {
        transaction.commit();
        return;
    }
    const QVariant prjId = prj.value(0);
    QString vorg = prj.value(1).toString();
    int ebene = prj.value(2).toInt();
    const bool geleistetAuto = prj.value(3).toBool();
    const double oldPrjGK = nullAsZero(prj.value(4));
    const double oldPrjStd = nullAsZero(prj.value(5));
    prj.finish();
    // GK is replaced by the recounted sum, not added to. The period is not recounted; Datum can
    // only widen it.
    ExecQuery(m_db,
              QStringLiteral("UPDATE Projekte SET GK = :gk%1, "
                             "FirstDate = CASE WHEN FirstDate IS NULL OR FirstDate > :d1 THEN :d2 ELSE FirstDate END, "
                             "LastDate = CASE WHEN LastDate IS NULL OR LastDate < :d3 THEN :d4 ELSE LastDate END "
                             "WHERE ID = :id")
                  .arg(Personal ? QStringLiteral(", GesStd = :std") : QString()),
              SqlBinds{{QStringLiteral(":gk"), prjGK},
                       {QStringLiteral(":d1"), saveStdDate(Datum)},
                       {QStringLiteral(":d2"), saveStdDate(Datum)},
                       {QStringLiteral(":d3"), saveStdDate(Datum)},
                       {QStringLiteral(":d4"), saveStdDate(Datum)},
                       {QStringLiteral(":id"), prjId}}
                  + (Personal ? SqlBinds{{QStringLiteral(":std"), prjStd}} : SqlBinds{}));

    // The partial service: found or, with a short name, appended.
    double oldTlGK = 0.0;
    // Both old values stay 0 if the partial service is not found, so its whole sum then goes up to
    // the parents as the difference.
    double oldTlStd = 0.0;
    {
        QSqlQuery tl = ExecQuery(m_db,
                                 QStringLiteral("SELECT ID, GK, GesStd FROM Teilleistungen "
                                                "WHERE PROJ_NR = :nr AND KUERZEL = :k"),
                                 {{QStringLiteral(":nr"), PrjNr}, {QStringLiteral(":k"), Teillst}});
        if (tl.next()) {
            const QVariant tlId = tl.value(0);
            oldTlGK = nullAsZero(tl.value(1));
            oldTlStd = nullAsZero(tl.value(2));
            tl.finish();
            QString set = QStringLiteral("GK = :gk");
            SqlBinds binds{{QStringLiteral(":gk"), tlGK}, {QStringLiteral(":id"), tlId}};
            if (Personal) {
                set += QStringLiteral(", GesStd = :std");
                binds.append({QStringLiteral(":std"), tlStd});
                // Here :std2 is already the complete new total, so GesStd is not added as it is in
                // PostProjekte: 30 hours of a SollStd of 40 give 75.
                if (geleistetAuto) {
                    set += QStringLiteral(", Geleistet = CASE WHEN SollStd IS NULL OR SollStd = 0 THEN Geleistet "
                                          "ELSE :std2 / SollStd * 100 END");
                    binds.append({QStringLiteral(":std2"), tlStd});
                }
            }
            ExecQuery(m_db, QStringLiteral("UPDATE Teilleistungen SET %1 WHERE ID = :id").arg(set), binds);
        } else if (!Teillst.isEmpty()) {
            ExecQuery(m_db,
                      QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, GK, GesStd) VALUES (:nr, :k, :gk, :std)"),
                      {{QStringLiteral(":nr"), PrjNr},
                       {QStringLiteral(":k"), Teillst},
                       {QStringLiteral(":gk"), tlGK},
                       {QStringLiteral(":std"), Personal ? tlStd : 0.0}});
        }
    }

    // Comes after the partial service was written, because the sum reads its new Geleistet. For an
    // order sum of 1000 with partial services of 600 at 50 percent and 400 at 25 percent, 0.6 *
    // 0.5 + 0.4 * 0.25 gives 0.4, stored as 40. With an order sum of 0, NULLIF turns the quotient
    // into NULL, and 0 is stored.
    if (geleistetAuto) {
        // Share of each partial service in the order sum times its done percentage.
        QSqlQuery g = ExecQuery(
            m_db,
            QStringLiteral("SELECT SUM(Teilleistungen.AUFTR_SUM / NULLIF(Projekte.AUFTR_SUM, 0) * "
                           "Teilleistungen.Geleistet / 100) * 100 FROM Projekte LEFT JOIN Teilleistungen "
                           "ON Projekte.PROJ_NR = Teilleistungen.PROJ_NR WHERE Projekte.PROJ_NR = :nr"),
            {{QStringLiteral(":nr"), PrjNr}});
        const QVariant geleistet = g.next() ? g.value(0) : QVariant();
        g.finish();
        ExecQuery(m_db, QStringLiteral("UPDATE Projekte SET geleistet = :g WHERE ID = :id"),
                  {{QStringLiteral(":g"), nullAsZero(geleistet)}, {QStringLiteral(":id"), prjId}});
    }

    // The change goes up while the parents roll up hours.
    const double dGK = prjGK - oldPrjGK;
    // A parent's total also holds other bookings, so it takes differences and not the new sums: a
    // stored GK of 1000 recounted as 1200 adds 200 to each parent reached.
    const double dStd = prjStd - oldPrjStd;
    const double dTlGK = tlGK - oldTlGK;
    const double dTlStd = tlStd - oldTlStd;
    // Starts with the project itself, so a VORG chain that leads back to it ends the climb before
    // it is posted a second time.
    QSet<QString> visited{PrjNr};
    const TPrjTreeItem* cur = node;
    // The same limits as in PostProjekte, but tested before each step, as the project itself is
    // already written. From level 2 the change still reaches the parent on level 1 and stops
    // there.
    while (cur->UseInCalc() && cur->PrjParent() && cur->PrjParent()->CalcStd() && ebene > 1 && !vorg.isEmpty()
           && !visited.contains(vorg)) {
        visited.insert(vorg);
        QSqlQuery parent = ExecQuery(m_db,
                                     QStringLiteral("SELECT VORG, Ebene, GeleistetAuto FROM Projekte WHERE PROJ_NR = :nr"),
                                     {{QStringLiteral(":nr"), vorg}});
        if (!parent.next())
            break;
        const QString parentVorg = parent.value(0).toString();
        const int parentEbene = parent.value(1).toInt();
        const bool parentAuto = parent.value(2).toBool();
        parent.finish();
        // Only the totals move here; FirstDate and LastDate are widened on the recounted project
        // alone.
        ExecQuery(m_db,
                  QStringLiteral("UPDATE Projekte SET GK = COALESCE(GK, 0) + :gk, GesStd = COALESCE(GesStd, 0) + :std "
                                 "WHERE PROJ_NR = :nr"),
                  {{QStringLiteral(":gk"), dGK}, {QStringLiteral(":std"), dStd}, {QStringLiteral(":nr"), vorg}});
        QSqlQuery ptl = ExecQuery(m_db,
                                  QStringLiteral("SELECT ID FROM Teilleistungen WHERE PROJ_NR = :nr AND KUERZEL = :k"),
                                  {{QStringLiteral(":nr"), vorg}, {QStringLiteral(":k"), Teillst}});
        if (ptl.next()) {
            const QVariant id = ptl.value(0);
            ptl.finish();
            // These are differences again, so the percentage needs the stored GesStd plus :std2,
            // unlike the recounted partial service above.
            ExecQuery(m_db,
                      QStringLiteral("UPDATE Teilleistungen SET GK = COALESCE(GK, 0) + :gk, "
                                     "GesStd = COALESCE(GesStd, 0) + :std%1 WHERE ID = :id")
                          .arg(parentAuto ? QStringLiteral(", Geleistet = CASE WHEN SollStd IS NULL OR SollStd = 0 "
                                                           "THEN Geleistet ELSE (COALESCE(GesStd, 0) + :std2) / "
                                                           "SollStd * 100 END")
                                          : QString()),
                      SqlBinds{{QStringLiteral(":gk"), dTlGK},
                               {QStringLiteral(":std"), dTlStd},
                               {QStringLiteral(":id"), id}}
                          + (parentAuto ? SqlBinds{{QStringLiteral(":std2"), dTlStd}} : SqlBinds{}));
        } else {
            ptl.finish();
            // A parent without this partial service gets one whose first totals are the
            // differences.
            ExecQuery(m_db,
                      QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, GK, GesStd) VALUES (:nr, :k, :gk, :std)"),
                      {{QStringLiteral(":nr"), vorg}, {QStringLiteral(":k"), Teillst},
                       {QStringLiteral(":gk"), dTlGK}, {QStringLiteral(":std"), dTlStd}});
        }
        // cur follows the tree while vorg and ebene follow the table. All three have to move
        // together, or the conditions would be tested for another project than the one being
        // posted.
        cur = cur->PrjParent();
        vorg = parentVorg;
        ebene = parentEbene;
    }
    transaction.commit();
}

// Catches VarodanError and not just DatabaseError, so a failure while the month is generated or
// the balances are walked can also lead to the question.
void TSaveStunden::SaveSollIstSummen(const QString& Nr, const QDate& Datum, const QString& Gruppe, int sonder,
                                     double AltAnzahl, double AltKosten, double NeuAnzahl, double NeuKosten)
{
    const bool callersTransaction = InTransaction(m_db);
    for (;;) {
        try {
            PostSollIst(Nr, Datum, Gruppe, sonder, NeuAnzahl - AltAnzahl, NeuKosten - AltKosten);
            return;
        } catch (const VarodanError& e) {
            // Logged before it is decided whether to ask or to pass the error on, so failed
            // attempts that a later one makes good are on record too.
            AddLog(QStringLiteral("%1: %2").arg(dynamic_cast<const DatabaseError*>(&e) ? QStringLiteral("DatabaseError")
                                                                                       : QStringLiteral("VarodanError"),
                                                e.message()));
            if (callersTransaction)
                throw;
            if (!retry(QStringLiteral("Soll_Ist"), e))
                throw;
        }
    }
}

// Finds the employee's month, generates it if it is missing, adds the difference and walks the
// balances, all in one transaction.
void TSaveStunden::PostSollIst(const QString& Nr, const QDate& Datum, const QString& Gruppe, int sonder,
                               double diffStd, double diffKosten)
{
    const QString monat = DateToMonthKey(Datum);
    Transaction transaction(m_db);
    // Taken before the search for the month: otherwise two writers could both find no row and both
    // generate it.
    LockSollIst(m_db, Nr);
    AddLog(QStringLiteral("TableSoll_Ist.Active"));
    // Used before and after generating; a null value means that there is no row for this month.
    auto findRow = [&]() -> QVariant {
        QSqlQuery q = ExecQuery(m_db, QStringLiteral("SELECT ID FROM Soll_Ist WHERE NR = :nr AND Monat = :m"),
                                {{QStringLiteral(":nr"), Nr}, {QStringLiteral(":m"), monat}});
        return q.next() ? q.value(0) : QVariant();
    };
    QVariant id = findRow();
    if (id.isNull()) {
        AddLog(QStringLiteral("vor SollStdBer.Generieren"));
        QSqlQuery ma = ExecQuery(m_db,
                                 QStringLiteral("SELECT Region, EintrDat, AustrDat FROM Kostenstellen WHERE NR = :nr"),
                                 {{QStringLiteral(":nr"), Nr}});
        // An unknown employee number generates nothing, so the second search finds no row either
        // and the posting ends without a change.
        if (ma.next()) {
            const QString region = ma.value(0).toString();
            // stored as text on the local engine: read as every date column is read
            const QDate eintr = SqlDialect::toDateTime(ma.value(1)).date();
            const QDate austr = SqlDialect::toDateTime(ma.value(2)).date();
            ma.finish();
            TSollStdBerechnung calc(m_db);
            calc.Generieren(Nr, region, eintr, austr, false, Datum, Datum);
        }
        AddLog(QStringLiteral("nach SollStdBer.Generieren"));
        // The row may still be missing after generating, so the result is tested again below.
        id = findRow();
    }
    const QString grpIstStd = GlobalVars().GrpIstStd;
    AddLog(QStringLiteral("vor Findkey %1 %2 Gruppe=%3 GrpIstStd=%4").arg(Nr, monat, Gruppe, grpIstStd));
    // The commit keeps a month generated above even though this entry posts nothing into it. With
    // GrpIstStd set to A, an entry of group B ends here; an empty option lets all groups through.
    if (id.isNull() || (!grpIstStd.isEmpty() && grpIstStd != Gruppe)) {
        transaction.commit();
        return;
    }

    AddLog(QStringLiteral("vor TableSoll_Ist.Edit"));
    QString set = QStringLiteral("IStStunden = COALESCE(IStStunden, 0) + :ist");
    SqlBinds binds{{QStringLiteral(":ist"), diffStd}, {QStringLiteral(":id"), id}};
    // At most one row matches. For 8 hours at 400, sonder 1 adds 8 to IStStunden and StdUrlaub and
    // 400 to KstUrlaub; sonder 5 adds 8 to IStStunden and StdAbbau and leaves the costs out.
    for (const SollIstAbsenceColumns& c : kAbsenceColumns) {
        if (c.sonder != sonder)
            continue;
        set += QStringLiteral(", %1 = COALESCE(%1, 0) + :std").arg(QLatin1String(c.stdColumn));
        binds.append({QStringLiteral(":std"), diffStd});
        if (c.kstColumn) {
            set += QStringLiteral(", %1 = COALESCE(%1, 0) + :kst").arg(QLatin1String(c.kstColumn));
            binds.append({QStringLiteral(":kst"), diffKosten});
        }
    }
    ExecQuery(m_db, QStringLiteral("UPDATE Soll_Ist SET %1 WHERE ID = :id").arg(set), binds);
    AddLog(QStringLiteral("nach TableSoll_Ist.Post"));
    // Has to follow the UPDATE, so that the balances include the new hours, and precede the
    // commit, so that hours and balances are rolled back together if the walk fails.
    RechneUrlaubUeberstKumuliert(Nr);
    AddLog(QStringLiteral("nach RechneUrlaubUeberstKumuliert"));
    transaction.commit();
}

// Runs inside PostSollIst's transaction, under the lock on this employee's months, so other
// writers that take the same lock cannot change them during the walk.
void TSaveStunden::RechneUrlaubUeberstKumuliert(const QString& Nr)
{
    AddLog(QStringLiteral("RechneUrlaubUeberstKumuliert"));
    // From the employee's first stored month, as the recalculation walks: a month before the
    // posted one may never have been walked (generated with its target hours but no entry),
    // and its balance is what the later ones carry on.
    WalkKontoSalden(m_db, Nr, [this](const QString& line) { AddLog(line); });
}
