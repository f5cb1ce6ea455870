/*
 * Finds leftover rows among partial services, projects and project costs, shows them as one list
 * and deletes or repairs them. Each Show method hands its SQL to showList, which fills the shared
 * columns, rows and count text, and then sets the label; lists that can be deleted also switch on
 * a delete flag. DeleteTL and DeleteVerlauf refuse while their flag is off, ask, work in a
 * transaction on the table as it is then, and list again. RepairLinks lists first, asks, and moves
 * partial services back to projects with overlong numbers.
 */
#include "BereinigenWork.h"

#include "ConnectionFactory.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "WaitDialog.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

const QString kLeerTLLabel = QStringLiteral("Diese Teilleistungseinträge sind leer und können entfernt werden.");

// The order must be that of the SELECT lists in ShowLeerTL and ShowGlobTL: showList stores row
// values by position and does not match them to these field names.
QList<TBereinigenColumn> tlColumns()
{
    return {{QStringLiteral("PROJ_NR"), QStringLiteral("Projekt"), 20, true},
            {QStringLiteral("KUERZEL"), QStringLiteral("Kürzel"), 20, true},
            {QStringLiteral("BEZEICH"), QStringLiteral("Bezeichnung"), 30, true}};
}

// Rows of projects with the standard partial services (TlSpec false) whose key is none of the
// standard ones (rows without project). NULL keys are left out of the standard keys: one NULL
// would make NOT IN match nothing.
const char* const kGlobTLFrom =
    "FROM Teilleistungen LEFT JOIN Projekte ON Teilleistungen.PROJ_NR = Projekte.PROJ_NR "
    "WHERE Projekte.TlSpec = :f AND NOT (Teilleistungen.KUERZEL IN (SELECT s.KUERZEL FROM Teilleistungen s "
    "WHERE (s.PROJ_NR = '' OR s.PROJ_NR IS NULL) AND s.KUERZEL IS NOT NULL))";

const char* const kLeerTLWhere = "WHERE (KUERZEL = '' OR KUERZEL IS NULL)";

// Projects with a longer number are looked up in Teilleistungen under their first 20 characters;
// the SQL filter in ShowLink and the cut in RepairLinks must use the same length.
constexpr int kLinkPrefix = 20;

SqlBinds globTLBinds(const QSqlDatabase& db)
{
    return {{QStringLiteral(":f"), SqlDialect::of(db).toColumnValue(false, ColumnType::Boolean)}};
}

}  // namespace

void TBereinigenWork::SetTabIndex(int index)
{
    m_tabIndex = index == TabVerlauf ? TabVerlauf : TabTL;
}

// Both flags go off with the rows, so no deletion can start until a Show method has filled a list
// again.
void TBereinigenWork::PageChanged(int index)
{
    SetTabIndex(index);
    m_columns.clear();
    m_rows.clear();
    m_countText.clear();
    m_tlDeleteEnabled = false;
    m_verlaufDeleteEnabled = false;
}

void TBereinigenWork::showList(const QString& table, const QString& sql, const QList<TBereinigenColumn>& columns)
{
    QSqlDatabase db = DatabaseConnection();
    QList<QVariantList> rows;
    QList<TBereinigenColumn> shown = columns;
    if (SqlDialect::of(db).tableExists(db, table)) {
        QSqlQuery q = ExecQuery(db, sql, sql.contains(QLatin1String(":f")) ? globTLBinds(db) : SqlBinds{});
        const QSqlRecord record = q.record();
        // Without given columns the result's own field names serve as captions, as for ShowLink.
        if (shown.isEmpty())
            for (int i = 0; i < record.count(); ++i)
                shown.append({record.fieldName(i), record.fieldName(i), 0, true});
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < record.count(); ++i)
                row << q.value(i);
            rows << row;
        }
    }
    // Set only after the query has been read to its end: an exception above leaves the old list
    // standing, and the Show methods then do not reach their flag and label either.
    m_columns = shown;
    m_rows = rows;
    m_countText = QString::number(m_rows.size()) + QStringLiteral(" Einträge");
}

void TBereinigenWork::showTLList(int modus)
{
    if (modus == 0)
        ShowLeerTL();
    else
        ShowGlobTL();
}

void TBereinigenWork::ShowLeerTL()
{
    showList(QStringLiteral("Teilleistungen"),
             QStringLiteral("SELECT PROJ_NR, KUERZEL, BEZEICH FROM Teilleistungen %1 ORDER BY PROJ_NR, KUERZEL")
                 .arg(QLatin1String(kLeerTLWhere)),
             tlColumns());
    m_modus = 0;
    m_tlDeleteEnabled = true;
    m_label = kLeerTLLabel;
}

// The WHERE on Projekte.TlSpec undoes the outer part of the join: a row whose number matches no
// project has NULL there and is not listed.
void TBereinigenWork::ShowGlobTL()
{
    showList(QStringLiteral("Teilleistungen"),
             QStringLiteral("SELECT Teilleistungen.PROJ_NR, Teilleistungen.KUERZEL, Teilleistungen.BEZEICH %1 "
                            "ORDER BY Teilleistungen.PROJ_NR, Teilleistungen.KUERZEL")
                 .arg(QLatin1String(kGlobTLFrom)),
             tlColumns());
    m_modus = 1;
    m_tlDeleteEnabled = true;
    m_label = QStringLiteral(
        "Diese Teilleistungen sind bei Projekten mit Standard-Teilleistungen (ehemals globale Teilleistungen) "
        "zusätzlich zu den Standard-Teilleistungen vorhanden. Bitte prüfen Sie, ob die Teilleistungen entfernt "
        "werden können.");
}

void TBereinigenWork::ShowLink()
{
    showList(QStringLiteral("Projekte"),
             QStringLiteral("SELECT PROJ_NR, PROJ_BESCH FROM Projekte WHERE LENGTH(PROJ_NR) > %1 ORDER BY PROJ_NR")
                 .arg(kLinkPrefix),
             {});
    m_label = QStringLiteral("Bei diesen Projekten sind die Verknüpfungen verloren gegangen.");
}

// Lists rows that open their project too, though DeleteVerlauf keeps those, so some rows may still
// be listed after a deletion. A NULL sum does not match = 0.
void TBereinigenWork::ShowLeerVerlauf()
{
    showList(QStringLiteral("Projektkosten"),
             QStringLiteral("SELECT ID, PROJ_NR, MONAT, AUFTR_SUM FROM Projektkosten WHERE AUFTR_SUM = 0 "
                            "ORDER BY PROJ_NR, MONAT"),
             {{QStringLiteral("ID"), QStringLiteral("ID"), 0, false},
              {QStringLiteral("PROJ_NR"), QStringLiteral("Projekt"), 20, true},
              {QStringLiteral("MONAT"), QStringLiteral("Monat"), 20, true},
              {QStringLiteral("AUFTR_SUM"), QStringLiteral("Auftr.-Summe"), 20, true}});
    m_modus = 0;
    m_verlaufDeleteEnabled = true;
    m_label = kLeerTLLabel;
}

bool TBereinigenWork::DeleteTL(const Ask& ask)
{
    if (!m_tlDeleteEnabled || (m_modus != 0 && m_modus != 1))
        return false;
    if (!ask || !ask(QStringLiteral("Sollen diese Teilleistungen wirklich entfernt werden?")))
        return false;
    const int modus = m_modus;
    QSqlDatabase db = DatabaseConnection();
    {
        // The inner block ends the transaction object before the list is read again. As the
        // non-standard rows are found through a join, the DELETE gets their IDs from a subselect.
        Transaction transaction(db);
        if (modus == 0)
            ExecQuery(db, QStringLiteral("DELETE FROM Teilleistungen %1").arg(QLatin1String(kLeerTLWhere)));
        else
            ExecQuery(db,
                      QStringLiteral("DELETE FROM Teilleistungen WHERE ID IN (SELECT Teilleistungen.ID %1)")
                          .arg(QLatin1String(kGlobTLFrom)),
                      globTLBinds(db));
        transaction.commit();
    }
    showTLList(modus);
    return true;
}

QString TBereinigenWork::RepairLinks(const Ask& ask)
{
    ShowLink();
    if (!ask || !ask(QStringLiteral("Sollen die Verknüpfungen in diesen Projekten wieder hersgestellt werden?")))
        return {};
    QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    // Read again inside the transaction: the list may be older than another workstation's change.
    QSet<QString> numbers;
    QStringList longNumbers;
    QHash<QString, int> prefixUse;
    QSqlQuery all = ExecQuery(db, QStringLiteral("SELECT PROJ_NR FROM Projekte WHERE PROJ_NR IS NOT NULL ORDER BY PROJ_NR"));
    while (all.next()) {
        const QString nr = all.value(0).toString();
        numbers.insert(nr);
        if (nr.size() > kLinkPrefix) {
            longNumbers << nr;
            // Counts the long numbers that share a prefix. Two numbers that differ only from
            // character 21 on give 2, and both are skipped below.
            ++prefixUse[nr.left(kLinkPrefix)];
        }
    }
    all.finish();
    m_skippedLinks.clear();
    QSqlQuery update = PrepareQuery(db, QStringLiteral("UPDATE Teilleistungen SET PROJ_NR = :full WHERE PROJ_NR = :prefix"));
    for (const QString& nr : std::as_const(longNumbers)) {
        const QString prefix = nr.left(kLinkPrefix);
        // Whose rows they are cannot be told apart.
        if (prefixUse.value(prefix) > 1 || numbers.contains(prefix)) {
            m_skippedLinks << nr;
            continue;
        }
        update.bindValue(QStringLiteral(":full"), nr);
        update.bindValue(QStringLiteral(":prefix"), prefix);
        ExecQuery(update);
    }
    transaction.commit();
    QString info = QStringLiteral("Verknüpfungen wieder hergestellt");
    if (!m_skippedLinks.isEmpty())
        info += QStringLiteral("\n\nNicht eindeutig, daher nicht geändert: ") + m_skippedLinks.join(QStringLiteral(", "));
    return info;
}

bool TBereinigenWork::DeleteVerlauf(const Ask& ask)
{
    if (!m_verlaufDeleteEnabled)
        return false;
    if (!ask || !ask(QStringLiteral("Sollen diese Verlaufseinträge wirklich entfernt werden?")))
        return false;
    QSqlDatabase db = DatabaseConnection();
    if (!SqlDialect::of(db).tableExists(db, QStringLiteral("Projektkosten"))) {
        ShowLeerVerlauf();
        return true;
    }
    TWaitDialog wait;
    wait.SetProgressBar(true);
    wait.BeginWait(QStringLiteral("Einträge werden entfernt."));
    wait.ResetProgress();
    // Closes the wait window on an exception too. Declared after wait, it is destroyed first,
    // while the window object still exists; it also keeps the window up during the final
    // ShowLeerVerlauf.
    struct EndWaitGuard {
        TWaitDialog& w;
        ~EndWaitGuard() { w.EndWait(); }
    } endWait{wait};
    {
        Transaction transaction(db);
        // The order decides what stays: rows of one project must be adjacent, lowest MONAT first,
        // and ID settles which row comes first within a month.
        QSqlQuery rows = ExecQuery(db, QStringLiteral(
            "SELECT ID, PROJ_NR, MONAT, AUFTR_SUM FROM Projektkosten ORDER BY PROJ_NR, MONAT, ID"));
        QList<QVariant> doomed;
        QList<QVariant> all;
        bool first = true;
        // NULL and an empty number both read as an empty string, so the test below compares isNull
        // separately and treats them as two projects.
        QVariant lastPrj;
        while (rows.next()) {
            const QVariant prj = rows.value(1);
            // The first row of every project stays whatever its sum.
            const bool projectStarts = first || prj.isNull() != lastPrj.isNull() || prj.toString() != lastPrj.toString();
            first = false;
            lastPrj = prj;
            if (!projectStarts && !rows.value(3).isNull() && rows.value(3).toDouble() == 0.0)
                doomed << rows.value(0);
            all << rows.value(0);
        }
        rows.finish();
        QSqlQuery del = PrepareQuery(db, QStringLiteral("DELETE FROM Projektkosten WHERE ID = :ID"));
        const qsizetype total = all.size();
        qsizetype next = 0;
        for (qsizetype i = 0; i < total; ++i) {
            // doomed is a subsequence of all in the same order, so one running index finds each
            // match.
            if (next < doomed.size() && doomed.at(next) == all.at(i)) {
                del.bindValue(QStringLiteral(":ID"), doomed.at(next++));
                ExecQuery(del);
            }
            // The loop does not run for 0 rows, so total is never 0 here. Four rows give 0, 25, 50
            // and 75.
            wait.SetProgressBarPosition(quint16(std::lround(double(i) / double(total) * 100.0)));
        }
        transaction.commit();
    }
    ShowLeerVerlauf();
    return true;
}
