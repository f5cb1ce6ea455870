#pragma once

#include <QSqlDatabase>
#include <QString>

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

    bool TryAcquire();  // false when another connection holds it
    void Release();
    void Refresh();     // keeps a held SQLite lock alive; a holder calls it now and then
    bool Held() const { return m_held; }

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_held = false;
};
