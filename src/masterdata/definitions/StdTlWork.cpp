/*
 * Writes the groups of standard partial services and keeps the services in StdTl in step with
 * them. The two tables are linked by the group key, so renaming and deleting have to touch both.
 * Each of the three writing functions opens its own transaction and commits as its last database
 * step, so an exception on the way leaves neither table half changed. Creating and renaming share
 * one check of the new key.
 */
#include "StdTlWork.h"

#include "ConnectionFactory.h"
#include "EDBUtils.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QSqlQuery>

namespace {

void refuseTakenStdTlKey(const QSqlDatabase& db, const QString& gruppe)
{
    // The trim serves the test only; the key itself is compared and stored as passed in.
    if (gruppe.trimmed().isEmpty())
        throw VarodanError(QStringLiteral("Bitte geben Sie eine Gruppe ein."));
    QSqlQuery taken = PrepareQuery(db, QStringLiteral("SELECT COUNT(*) FROM StdTlGruppen WHERE Gruppe = :neu"));
    taken.bindValue(QStringLiteral(":neu"), gruppe);
    ExecQuery(taken);
    if (taken.next() && taken.value(0).toInt() > 0)
        throw VarodanError(ParamMessage(3363, gruppe, "Die Gruppe \"%s\" gibt es bereits."), 3363);
}

}  // namespace

void StdTlGruppeUmbenennen(const QString& altGruppe, const QString& neuGruppe, const QString& bezeich)
{
    QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    // An unchanged key would find its own row and be refused, so changing just the description
    // skips the check.
    if (altGruppe != neuGruppe)
        refuseTakenStdTlKey(db, neuGruppe);
    QSqlQuery group = PrepareQuery(db, QStringLiteral("UPDATE StdTlGruppen SET Gruppe = :neu, BEZEICH = :bez "
                                                      "WHERE Gruppe = :alt"));
    group.bindValue(QStringLiteral(":neu"), neuGruppe);
    group.bindValue(QStringLiteral(":bez"), bezeich);
    group.bindValue(QStringLiteral(":alt"), altGruppe);
    ExecQuery(group);
    // Services refer to their group by key, so they must take the new one before the commit or
    // they would lose their group.
    if (altGruppe != neuGruppe) {
        QSqlQuery items = PrepareQuery(db, QStringLiteral("UPDATE StdTl SET GRUPPE = :neu WHERE GRUPPE = :alt"));
        items.bindValue(QStringLiteral(":neu"), neuGruppe);
        items.bindValue(QStringLiteral(":alt"), altGruppe);
        ExecQuery(items);
    }
    transaction.commit();
}

void StdTlGruppeLoeschen(const QString& gruppe)
{
    QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    // Services go first, then the group, so no service is left without its group between the
    // statements.
    for (const QString& sql : {QStringLiteral("DELETE FROM StdTl WHERE GRUPPE = :g"),
                               QStringLiteral("DELETE FROM StdTlGruppen WHERE Gruppe = :g")}) {
        QSqlQuery q = PrepareQuery(db, sql);
        q.bindValue(QStringLiteral(":g"), gruppe);
        ExecQuery(q);
    }
    transaction.commit();
}

qint64 StdTlGruppeAnlegen(const QString& gruppe, const QString& bezeich)
{
    QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    refuseTakenStdTlKey(db, gruppe);
    // The dialect supplies the clause that hands back the generated ID, which is read before the
    // commit.
    QSqlQuery q = PrepareQuery(db, QStringLiteral("INSERT INTO StdTlGruppen (Gruppe, BEZEICH) VALUES (:g, :b)")
                                       + SqlDialect::of(db).returning(QStringLiteral("ID")));
    q.bindValue(QStringLiteral(":g"), gruppe);
    q.bindValue(QStringLiteral(":b"), bezeich);
    const qint64 id = ExecInsertReturningId(q);
    transaction.commit();
    return id;
}

bool StdTlTabellenVorhanden()
{
    const QSqlDatabase db = DatabaseConnection();
    return TableExists(db, QStringLiteral("StdTlGruppen")) && TableExists(db, QStringLiteral("StdTl"));
}
