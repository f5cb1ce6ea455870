#include "PrjDeleteWork.h"

#include "ConnectionFactory.h"
#include "DBPostWork.h"
#include "GlobalFunctions.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>

namespace {

QString prjDeleteText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// The branch below :nr by VORG as the table "zweig" (column nr); a project without a row ends the
// walk there. UNION stops at a VORG cycle.
const char* const kPrjZweig =
    "WITH RECURSIVE zweig(nr) AS (SELECT PROJ_NR FROM Projekte WHERE PROJ_NR = :nr "
    "UNION SELECT p.PROJ_NR FROM Projekte p JOIN zweig z ON p.VORG = z.nr) ";

// Deletes the rows of the branch in one transaction, one statement per table: a statement per
// project would read the time entries whole each time (their project has no index of its own).
void prjDeleteRows(const QString& top, const TPrjLoeschUmfang& umfang)
{
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    const QString zweig = QString::fromLatin1(kPrjZweig);
    const SqlBinds binds{{QStringLiteral(":nr"), top}};
    Transaction transaction(db);
    QStringList branch;
    {
        QSqlQuery q = ExecQuery(db, zweig + QStringLiteral("SELECT nr FROM zweig"), binds);
        while (q.next())
            branch << q.value(0).toString();
    }
    QSet<QString> tables;
    for (const QString& t : dialect.tableNames(db))
        tables.insert(t.toLower());
    QStringList order;
    if (umfang.Aufw)
        order << QStringLiteral("Zeiten") << QStringLiteral("Pausen");
    order << QStringLiteral("ProjektParam") << QStringLiteral("Teilleistungen") << QStringLiteral("Projekte");
    if (!branch.isEmpty())
        for (const QString& table : order)
            if (tables.contains(table.toLower()))
                ExecQuery(db,
                          zweig + QStringLiteral("DELETE FROM %1 WHERE PROJ_NR IN (SELECT nr FROM zweig)")
                                      .arg(dialect.quoteIdentifier(table)),
                          binds);
    for (const QString& nr : branch) {
        if (umfang.Rg)
            DeletePrjRgDaten(nr);
        DeletePrjHook1(nr);
        DeletePrjHook2(nr);
        DeletePrjHook3(nr);
        DeletePrjHook4(nr);
        DeletePrjHook5(nr);
    }
    transaction.commit();
    if (umfang.Aufw && !branch.isEmpty())
        MarkRecalcDate(true, QDate());
}

}  // namespace

QString PrjLoeschFrage(int frageId, const QString& prjNr)
{
    if (frageId == 101)
        return prjDeleteText(101, "Sollen die markierten Datensätze gelöscht werden?");
    QString t = prjDeleteText(2302, "Soll das Projekt %s mit allen Unterprojekten gelöscht werden?");
    const qsizetype at = t.indexOf(QLatin1String("%s"));
    return at < 0 ? t : t.replace(at, 2, prjNr);
}

bool PrjLoeschen(TPrjTree& tree, const QString& prjNr, const TPrjLoeschUmfang& umfang, const TPrjMobil& mobil,
                 const std::function<void()>& vorFreigabe)
{
    TPrjTreeItem* pti = prjNr.isEmpty() ? nullptr : tree.FindPrjByNr(prjNr);
    if (!pti || pti == tree.Root())
        return false;
    const QString nr = pti->PrjNr();
    prjDeleteRows(nr, umfang);
    if (vorFreigabe)
        vorFreigabe();
    tree.UnregisterNode(pti);
    pti->Delete();
    // The service learns of it only once the rows are gone; its failures do not undo them.
    if (mobil.SyncOn && mobil.SyncOn()) {
        if (mobil.DeletePrj)
            mobil.DeletePrj(nr);
        if (mobil.DeleteTeillstAlle)
            mobil.DeleteTeillstAlle(nr);
    }
    return true;
}
