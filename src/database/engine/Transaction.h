#pragma once

#include <QSqlDatabase>

// One transaction over several writes on one connection. The first guard on a connection owns
// the transaction; guards made while it is open join it, so a unit that writes in a
// transaction can be called from another. Without commit() a guard's end rolls back: the owner
// rolls back at once, an inner guard marks the whole transaction so that the owner's commit()
// rolls back and throws instead of keeping half of the work.
//
// A writing transaction takes the engine's write lock at BEGIN (SQLite: BEGIN IMMEDIATE), so
// work of several processes waits its turn within the busy time-out instead of failing with
// "database is locked" when it first writes after reading. A read-only transaction does not
// lock (PostgreSQL: BEGIN READ ONLY); a writing guard cannot join it.
enum class TransactionMode { Write, ReadOnly };

// True while a Transaction guard is open on the connection (on the calling thread).
bool InTransaction(const QSqlDatabase& db);

class Transaction final {
public:
    // DatabaseError when BEGIN fails (kind Locked when the write lock was not had in time).
    explicit Transaction(const QSqlDatabase& db, TransactionMode mode = TransactionMode::Write);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // An inner guard only leaves the transaction; the owner commits (DatabaseError when that
    // fails or an inner guard ended without commit, the work then being rolled back).
    void commit();

private:
    void leave(bool committed);

    QSqlDatabase m_db;
    bool m_owner = false;
    bool m_done = false;
};
