#include "PrjDeleteWork.h"

#include "BulkStatement.h"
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

#include <memory>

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
// The branch is walked once into a temporary table that every statement reads.
void prjDeleteRows(const QString& top, const TPrjLoeschUmfang& umfang)
{
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    Transaction transaction(db);
    QStringList branch;
    {
        QSqlQuery q = ExecQuery(db, QString::fromLatin1(kPrjZweig) + QStringLiteral("SELECT nr FROM zweig"),
                                {{QStringLiteral(":nr"), top}});
        while (q.next())
            branch << q.value(0).toString();
    }
    if (!branch.isEmpty()) {
        const QString zweigName = QStringLiteral("PrjZweig");
        const QString zweig = dialect.temporaryTable(zweigName);
        ExecSql(db, QStringLiteral("DROP TABLE IF EXISTS ") + zweig);
        ExecSql(db, QStringLiteral("CREATE TEMPORARY TABLE %1 (%2 PRIMARY KEY)")
                        .arg(dialect.quoteIdentifier(zweigName),
                             dialect.columnDefinition(QStringLiteral("nr"), ColumnType::Varchar, 30, false)));
        {
            // unqualified, so that the server engine writes it by COPY: the name is the
            // temporary table's alone
            const std::unique_ptr<BulkStatement> insert = PrepareBulkStatement(
                db, QStringLiteral("INSERT INTO %1 (nr) VALUES (?)").arg(dialect.quoteIdentifier(zweigName)));
            for (const QString& nr : branch) {
                insert->bind(0, nr);
                insert->exec();
            }
            insert->finish();
        }
        QSet<QString> tables;
        for (const QString& t : dialect.tableNames(db))
            tables.insert(t.toLower());
        const QString inBranch = QStringLiteral("PROJ_NR IN (SELECT nr FROM %1)").arg(zweig);
        if (umfang.Aufw && tables.contains(QStringLiteral("zeiten")) && tables.contains(QStringLiteral("pausen")))
            // a break written with its entry names the entry, not always the project
            ExecSql(db, QStringLiteral("DELETE FROM Pausen WHERE ID_Zeiten IN (SELECT ID FROM Zeiten WHERE %1)").arg(inBranch));
        QStringList order;
        if (umfang.Aufw)
            order << QStringLiteral("Zeiten") << QStringLiteral("Pausen");
        order << QStringLiteral("ProjektParam") << QStringLiteral("Teilleistungen") << QStringLiteral("Projekte");
        for (const QString& table : order)
            if (tables.contains(table.toLower()))
                ExecSql(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(dialect.quoteIdentifier(table), inBranch));
        ExecSql(db, QStringLiteral("DROP TABLE ") + zweig);
    }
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

std::optional<TPrjMobilPushes> PrjLoeschen(TPrjTree& tree, const QString& prjNr, const TPrjLoeschUmfang& umfang, bool syncOn,
                                           const std::function<void()>& vorFreigabe)
{
    TPrjTreeItem* pti = prjNr.isEmpty() ? nullptr : tree.FindPrjByNr(prjNr);
    if (!pti || pti == tree.Root())
        return std::nullopt;
    const QString nr = pti->PrjNr();
    prjDeleteRows(nr, umfang);
    if (vorFreigabe)
        vorFreigabe();
    tree.UnregisterNode(pti);
    pti->Delete();
    // The service learns of it only once the rows are gone; its failures do not undo them.
    return PrjMobilGeloescht(syncOn, nr);
}
