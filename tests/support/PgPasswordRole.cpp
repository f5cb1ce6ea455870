/*
 * Creates a password login role and puts a rule for it into the server's host-based rules file,
 * then restores the file and drops the role on destruction. The constructor keeps the file's
 * content in m_rules, and m_ready records that it was changed and must be written back. Both
 * directions end in reload, which waits for the server to take up the new rules.
 */
#include "PgPasswordRole.h"

#include "DatabaseError.h"
#include "SqlExec.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString kAdminConnection = QStringLiteral("password-role-admin");

}  // namespace

PgPasswordRole::PgPasswordRole(const ConnectionParams& admin, const QString& role, const QString& password)
    : m_admin(admin), m_role(role)
{
    const QSqlDatabase db = OpenConnection(m_admin, kAdminConnection);
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT current_setting('hba_file')"));
    m_hbaFile = q.next() ? q.value(0).toString() : QString();
    q.finish();
    // Opened as a local file, so the server must run on this machine.
    QFile hba(m_hbaFile);
    if (!hba.open(QIODevice::ReadOnly))
        return;
    m_rules = hba.readAll();
    hba.close();
    ExecSql(db, QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    QString quoted = password;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    ExecSql(db, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, quoted));
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // PostgreSQL applies the first matching rule, so this line must precede the broader ones.
    hba.write(QStringLiteral("host all %1 127.0.0.1/32 scram-sha-256\n").arg(role).toUtf8() + m_rules);
    hba.close();
    reload();
    m_ready = true;
}

PgPasswordRole::~PgPasswordRole()
{
    try {
        if (m_ready) {
            QFile hba(m_hbaFile);
            if (hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
                hba.write(m_rules);
            hba.close();
            reload();
        }
        // Also runs when m_ready is false, since the role may exist by then.
        ExecSql(OpenConnection(m_admin, kAdminConnection), QStringLiteral("DROP ROLE IF EXISTS %1").arg(m_role));
    } catch (const DatabaseError& e) {
        qWarning("%s", e.what());
    }
    CloseConnection(kAdminConnection);
}

// The postmaster rereads the rules some time after the signal. A new session reports when the
// postmaster last read them: once that changes, a login meets the new rules.
void PgPasswordRole::reload() const
{
    const auto loadedAt = [this] {
        QString at;
        {
            // The block destroys the query before its connection is closed.
            QSqlQuery q = ExecQuery(OpenConnection(m_admin, kAdminConnection),
                                    QStringLiteral("SELECT pg_conf_load_time()::text"));
            at = q.next() ? q.value(0).toString() : QString();
        }
        CloseConnection(kAdminConnection);  // the next look is a new session
        return at;
    };
    const QString before = loadedAt();
    ExecSql(OpenConnection(m_admin, kAdminConnection), QStringLiteral("SELECT pg_reload_conf()"));
    CloseConnection(kAdminConnection);
    // After 30 seconds the wait ends without reporting an error.
    QDeadlineTimer deadline(30000);
    while (loadedAt() == before && !deadline.hasExpired())
        QTest::qWait(20);
}
