#pragma once

#include <QSqlDatabase>
#include <QString>

// The key of PostgreSQL's advisory locks for a name (case-insensitive).
qint64 AdvisoryLockKey(const QString& name);

// A named lock between the programs working on one database, held by one connection until
// released (or, on SQLite, until its holder stops refreshing it for StaleSeconds).
// PostgreSQL: a session advisory lock. SQLite: a row of table "AppLocks" (Name, Owner,
// Heartbeat). Like an advisory lock, a connection that holds a lock may take it again; it is
// free once every holder on that connection released it. Errors throw DatabaseError.
class TAppLock final {
public:
    static constexpr int StaleSeconds = 120;

    TAppLock(const QSqlDatabase& db, const QString& name);
    ~TAppLock();  // releases a held lock
    TAppLock(const TAppLock&) = delete;
    TAppLock& operator=(const TAppLock&) = delete;

    // False when another connection holds it. A holder asks again too: on SQLite a lock whose
    // row went stale may have been taken over meanwhile, and then it is no longer held.
    bool TryAcquire();
    void Release();
    // Keeps a held SQLite lock alive; a holder calls it now and then. False (and no longer
    // Held()) when the lock was lost: the holder paused past StaleSeconds and another
    // connection took the lock over.
    [[nodiscard]] bool Refresh();
    bool Held() const { return m_held; }

private:
    void lost();

    QSqlDatabase m_db;
    QString m_name;
    bool m_held = false;
};
