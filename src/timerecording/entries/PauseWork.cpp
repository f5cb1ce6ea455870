/*
 * Stores, removes and reads back the pause that belongs to one working-time entry. Post sends
 * hours of 0 or less to Delete; otherwise it looks up the entry's row inside a transaction and
 * then updates that row or hands over to Insert. The three writers share exec, which runs on the
 * object's own connection when it has one and on the current database when not. LoadFromZeitID
 * fills the same public fields that the writers bind.
 */
#include "PauseWork.h"

#include "ConnectionFactory.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QSqlQuery>

QSqlDatabase TPauseWork::db() const { return m_hasDb ? m_db : DatabaseConnection(); }

QSqlQuery& TPauseWork::exec(const QString& sql, const SqlBinds& binds)
{
    if (!m_hasDb) {
        const QSqlDatabase d = db();
        m_adhoc = PrepareKeptQuery(d, sql);
        const SqlDialect& dialect = SqlDialect::of(d);
        for (const auto& [name, value] : binds)
            dialect.bindValue(m_adhoc, name, value);
        ExecQuery(m_adhoc);
        return m_adhoc;
    }
    // The SQL text is the key, so Post's UPDATE with DATUM and the one without are kept as two
    // statements.
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end())
        it = m_prepared.insert(sql, PrepareKeptQuery(m_db, sql));
    const SqlDialect& dialect = SqlDialect::of(m_db);
    for (const auto& [name, value] : binds)
        dialect.bindValue(*it, name, value);
    ExecQuery(*it);
    return *it;
}

void TPauseWork::Post()
{
    if (AnzStd <= 0) {
        Delete();
        return;
    }
    const QSqlDatabase d = db();
    Transaction transaction(d);
    QSqlQuery& found = exec(QStringLiteral("SELECT ID FROM Pausen WHERE ID_Zeiten = :zeit ORDER BY ID"),
                           {{QStringLiteral(":zeit"), ZeitID}});
    SqlBinds binds{{QStringLiteral(":anzahl"), AnzStd}, {QStringLiteral(":nr"), Nr}, {QStringLiteral(":tl"), QStringLiteral("P")}};
    const bool withStart = Start.isValid();
    if (withStart)
        binds.append({QStringLiteral(":datum"), Start});
    if (found.next()) {
        // The ID is copied and the lookup finished before the next exec: without an own
        // connection, found refers to m_adhoc, which that call replaces. With several rows for the
        // entry, the lowest ID is the one updated.
        const qint64 id = found.value(0).toLongLong();
        found.finish();
        binds.append({QStringLiteral(":id"), id});
        exec(QStringLiteral("UPDATE Pausen SET ANZAHL = :anzahl, NR = :nr, TEILLEIST = :tl%1 WHERE ID = :id")
                 .arg(withStart ? QStringLiteral(", DATUM = :datum") : QString()),
             binds);
    } else {
        found.finish();
        Insert();
    }
    transaction.commit();
}

void TPauseWork::Insert()
{
    const bool withStart = Start.isValid();
    SqlBinds binds{{QStringLiteral(":zeit"), ZeitID},
                   {QStringLiteral(":anzahl"), AnzStd},
                   {QStringLiteral(":nr"), Nr},
                   {QStringLiteral(":tl"), QStringLiteral("P")}};
    if (withStart)
        binds.append({QStringLiteral(":datum"), Start});
    exec(QStringLiteral("INSERT INTO Pausen (ID_Zeiten, ANZAHL, NR, TEILLEIST%1) VALUES (:zeit, :anzahl, :nr, :tl%2)")
             .arg(withStart ? QStringLiteral(", DATUM") : QString(), withStart ? QStringLiteral(", :datum") : QString()),
         binds);
}

void TPauseWork::Delete()
{
    exec(QStringLiteral("DELETE FROM Pausen WHERE ID_Zeiten = :zeit"), {{QStringLiteral(":zeit"), ZeitID}});
}

bool TPauseWork::LoadFromZeitID(int aZeitID)
{
    // Runs a query of its own instead of exec, so the kept statements and m_adhoc stay as they
    // are.
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT ANZAHL, NR, DATUM FROM Pausen WHERE ID_Zeiten = :zeit ORDER BY ID"),
                            {{QStringLiteral(":zeit"), aZeitID}});
    if (!q.next())
        return false;
    ZeitID = aZeitID;
    AnzStd = q.value(0).toDouble();
    Nr = q.value(1).toString();
    Start = SqlDialect::toDateTime(q.value(2));
    return true;
}
