/*
 * Implements the named lock in two ways, chosen by the connection's engine. PostgreSQL takes a
 * session advisory lock under a key hashed from the name. SQLite keeps one AppLocks row per name,
 * which TryAcquire writes, Refresh renews and the last Release on the connection deletes. The
 * process-wide hold counts, guarded by HoldMutex, tell how many TAppLock objects share such a row,
 * and lost() lowers them when the row has gone to another owner.
 */
#include "AppLock.h"

#include "DatabaseError.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <QtEndian>

namespace {

// A random id per program run, so that equal connection names in two programs still make different
// owners.
QString ProcessToken()
{
    static const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return token;
}

QString Owner(const QSqlDatabase& db) { return ProcessToken() + QLatin1Char('/') + db.connectionName(); }

// Fixed width with the largest unit first, so comparing the texts in SQL compares the times.
// Callers pass UTC.
QString Stamp(const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Holds per owner and lock on SQLite, so a nested release keeps the row.
QHash<QString, int>& HoldCounts()
{
    static QHash<QString, int> counts;
    return counts;
}
QMutex& HoldMutex()
{
    static QMutex mutex;
    return mutex;
}

void EnsureLockTable(const QSqlDatabase& db)
{
    ExecSql(db, QStringLiteral("CREATE TABLE IF NOT EXISTS AppLocks (Name VARCHAR(100) PRIMARY KEY, "
                               "Owner VARCHAR(100), Heartbeat VARCHAR(19))"));
}

bool IsPg(const QSqlDatabase& db) { return SqlDialect::of(db).engine() == DbEngine::Postgres; }

}  // namespace

qint64 AdvisoryLockKey(const QString& name)
{
    const QByteArray hash = QCryptographicHash::hash(
        (QStringLiteral("varodan:") + name.toLower()).toUtf8(), QCryptographicHash::Sha1);
    // Takes the first 8 of the 20 hash bytes, in a fixed byte order so that different machines get
    // the same key.
    return qFromBigEndian<qint64>(hash.constData());
}

TAppLock::TAppLock(const QSqlDatabase& db, const QString& name) : m_db(db), m_name(name.toLower()) {}

TAppLock::~TAppLock()
{
    try {
        Release();
    } catch (const DatabaseError&) {
        // the connection is gone; so is the session's lock (a SQLite row goes stale)
    }
}

bool TAppLock::TryAcquire()
{
    if (IsPg(m_db)) {
        if (m_held)
            return true;  // a session lock cannot be lost while the session lives
        QSqlQuery q = ExecQuery(m_db, QStringLiteral("SELECT pg_try_advisory_lock(:k)"),
                                {{QStringLiteral(":k"), AdvisoryLockKey(m_name)}});
        m_held = q.next() && q.value(0).toBool();
        return m_held;
    }
    EnsureLockTable(m_db);
    // Also for a holder: the row tells whether the lock is still ours.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // One statement inserts or takes over, so two programs cannot both win. At 12:05:00 the limit
    // is 12:03:00: another owner's row stamped 12:02:59 is taken over, one stamped 12:03:00 is
    // not.
    QSqlQuery q = ExecQuery(m_db, QStringLiteral(
        "INSERT INTO AppLocks (Name, Owner, Heartbeat) VALUES (:n, :o, :h) "
        "ON CONFLICT (Name) DO UPDATE SET Owner = excluded.Owner, Heartbeat = excluded.Heartbeat "
        "WHERE AppLocks.Owner = excluded.Owner OR AppLocks.Heartbeat < :stale"),
        {{QStringLiteral(":n"), m_name}, {QStringLiteral(":o"), Owner(m_db)},
         {QStringLiteral(":h"), Stamp(now)}, {QStringLiteral(":stale"), Stamp(now.addSecs(-StaleSeconds))}});
    const bool ours = q.numRowsAffected() > 0;
    if (m_held && !ours) {
        lost();
        return false;
    }
    // Counts an object once, however often it asks again while holding.
    if (ours && !m_held) {
        QMutexLocker lock(&HoldMutex());
        ++HoldCounts()[Owner(m_db) + QLatin1Char('|') + m_name];
    }
    m_held = ours;
    return m_held;
}

void TAppLock::lost()
{
    m_held = false;
    QMutexLocker lock(&HoldMutex());
    const QString key = Owner(m_db) + QLatin1Char('|') + m_name;
    if (--HoldCounts()[key] <= 0)
        HoldCounts().remove(key);
}

void TAppLock::Release()
{
    if (!m_held)
        return;
    // Cleared first, so the destructor does not try again if the statement below throws.
    m_held = false;
    if (IsPg(m_db)) {
        ExecQuery(m_db, QStringLiteral("SELECT pg_advisory_unlock(:k)"), {{QStringLiteral(":k"), AdvisoryLockKey(m_name)}});
        return;
    }
    {
        QMutexLocker lock(&HoldMutex());
        const QString key = Owner(m_db) + QLatin1Char('|') + m_name;
        if (--HoldCounts()[key] > 0)
            return;
        HoldCounts().remove(key);
    }
    // The owner condition spares a row that another connection has taken over meanwhile.
    ExecQuery(m_db, QStringLiteral("DELETE FROM AppLocks WHERE Name = :n AND Owner = :o"),
              {{QStringLiteral(":n"), m_name}, {QStringLiteral(":o"), Owner(m_db)}});
}

bool TAppLock::Refresh()
{
    if (!m_held)
        return false;
    if (IsPg(m_db))
        return true;
    QSqlQuery q = ExecQuery(m_db, QStringLiteral("UPDATE AppLocks SET Heartbeat = :h WHERE Name = :n AND Owner = :o"),
              {{QStringLiteral(":h"), Stamp(QDateTime::currentDateTimeUtc())}, {QStringLiteral(":n"), m_name},
               {QStringLiteral(":o"), Owner(m_db)}});
    if (q.numRowsAffected() > 0)
        return true;
    lost();
    return false;
}
