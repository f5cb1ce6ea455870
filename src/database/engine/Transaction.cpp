/*
 * Keeps a per-thread table of open transactions by connection name, so that nested guards share
 * one BEGIN. The guard that finds no entry sends BEGIN and owns the end; a guard that joins can
 * only mark the entry as failed, which the owner reads in commit().
 */
#include "Transaction.h"

#include "DatabaseError.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QHash>
#include <QSqlError>

namespace {

struct OpenTransaction {
    int guards = 0;
    bool failed = false;  // an inner guard ended without commit
    bool readOnly = false;
};

// Open transactions of this thread's connections, by connection name.
QHash<QString, OpenTransaction>& OpenTransactions()
{
    thread_local QHash<QString, OpenTransaction> open;
    return open;
}

}  // namespace

bool InTransaction(const QSqlDatabase& db) { return OpenTransactions().contains(db.connectionName()); }

Transaction::Transaction(const QSqlDatabase& db, TransactionMode mode) : m_db(db)
{
    auto& open = OpenTransactions();
    const QString name = m_db.connectionName();
    const bool readOnly = mode == TransactionMode::ReadOnly;
    if (!open.contains(name)) {
        // BEGIN runs before the entry is made, so a failed BEGIN leaves no trace of an open
        // transaction.
        ExecSql(m_db, SqlDialect::of(m_db).beginStatement(!readOnly));
        m_owner = true;
        open[name].readOnly = readOnly;
    } else if (open[name].readOnly && !readOnly) {
        // Thrown before the count goes up, because the destructor does not run for a half-built
        // guard.
        throw DatabaseError(QStringLiteral("Eine schreibende Transaktion kann nicht in einer lesenden beginnen."));
    }
    ++open[name].guards;
}

Transaction::~Transaction()
{
    if (!m_done)
        leave(false);
}

void Transaction::leave(bool committed)
{
    m_done = true;
    auto& open = OpenTransactions();
    const auto it = open.find(m_db.connectionName());
    if (it == open.end())
        return;
    --it->guards;
    if (!committed)
        it->failed = true;
    if (m_owner) {
        open.erase(it);
        if (!committed)
            m_db.rollback();
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (!m_owner) {
        leave(true);
        return;
    }
    if (OpenTransactions().value(m_db.connectionName()).failed) {
        leave(false);
        throw DatabaseError(QStringLiteral("Die Transaktion wurde nach einem Fehler zurückgesetzt."));
    }
    // The entry goes before COMMIT is sent, so a failed COMMIT is rolled back here and the
    // destructor finds nothing left to do.
    leave(true);
    if (!m_db.commit()) {
        const QSqlError error = m_db.lastError();
        m_db.rollback();
        ThrowSqlError(m_db, error, QStringLiteral("COMMIT"));
    }
}
