#include "PrjDeleteWork.h"

#include "ConnectionFactory.h"
#include "DBPostWork.h"
#include "GlobalFunctions.h"
#include "Pellix.h"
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

// Numbers bound in one statement: each statement may read a whole table (a time entry's project
// has no index of its own), so few and large.
constexpr int kPrjDeleteChunk = 1000;

template <class Step>
void prjDeleteChunks(const QStringList& numbers, const Step& step)
{
    for (qsizetype at = 0; at < numbers.size(); at += kPrjDeleteChunk)
        step(numbers.mid(at, kPrjDeleteChunk));
}

// head + " WHERE PROJ_NR IN (...)", the numbers bound by position.
QSqlQuery prjDeleteIn(const QSqlDatabase& db, const QString& head, const QStringList& numbers)
{
    QStringList marks;
    for (qsizetype i = 0; i < numbers.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q = PrepareQuery(db, head + QStringLiteral(" WHERE PROJ_NR IN (") + marks.join(u", ") + QLatin1Char(')'));
    for (qsizetype i = 0; i < numbers.size(); ++i)
        q.bindValue(int(i), numbers[i]);
    ExecQuery(q);
    return q;
}

// The branch's numbers as the tree holds it, in pre-order; a project without a row ends the
// walk there, its sub-projects stay.
QStringList prjDeleteBranch(const QSqlDatabase& db, const TPrjTreeItem* top)
{
    QStringList all;
    for (const TPrjTreeItem* d = top; d; d = d->NextSubOf(top))
        if (!d->PrjNr().isEmpty())
            all << d->PrjNr();
    QSet<QString> stored;
    prjDeleteChunks(all, [&](const QStringList& part) {
        QSqlQuery q = prjDeleteIn(db, QStringLiteral("SELECT PROJ_NR FROM Projekte"), part);
        while (q.next())
            stored.insert(q.value(0).toString());
    });
    QStringList branch;
    const TPrjTreeItem* d = top;
    while (d) {
        if (stored.contains(d->PrjNr())) {
            branch << d->PrjNr();
            d = d->NextSubOf(top);
            continue;
        }
        // past this node's subtree
        const TPrjTreeItem* next = nullptr;
        for (const TPrjTreeItem* up = d; up && up != top && !next; up = up->PrjParent())
            next = up->NextSibling();
        d = next;
    }
    return branch;
}

// Deletes the rows of the branch (sub-projects through the tree) in one transaction: one
// statement per table and chunk of numbers; a statement per project would read the time
// entries whole each time.
void prjDeleteRows(const TPrjTreeItem* top, const TPrjLoeschUmfang& umfang)
{
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    Transaction transaction(db);
    const QStringList branch = prjDeleteBranch(db, top);
    QSet<QString> tables;
    for (const QString& t : dialect.tableNames(db))
        tables.insert(t.toLower());
    QStringList order;
    if (umfang.Aufw)
        order << QStringLiteral("Zeiten") << QStringLiteral("Pausen");
    order << QStringLiteral("ProjektParam") << QStringLiteral("Teilleistungen") << QStringLiteral("Projekte");
    for (const QString& table : order) {
        if (!tables.contains(table.toLower()))
            continue;
        prjDeleteChunks(branch, [&](const QStringList& part) {
            prjDeleteIn(db, QStringLiteral("DELETE FROM ") + dialect.quoteIdentifier(table), part);
        });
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

QString prjDeleteText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

}  // namespace

TPrjMobil TPrjMobil::Standard()
{
    TPrjMobil m;
    m.SyncOn = [] { return PellixSyncInstance().DoSync; };
    m.DeletePrj = [](const QString& prjNr) { return PellixSyncInstance().DeletePrj(prjNr, false); };
    m.DeleteTeillstAlle = [](const QString& prjNr) { return PellixSyncInstance().DeleteTeillstAlle(prjNr); };
    return m;
}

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
    prjDeleteRows(pti, umfang);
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
