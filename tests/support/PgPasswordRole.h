#pragma once

#include "ConnectionFactory.h"

#include <QByteArray>
#include <QString>

// A login role on the test server that must give its password: the server trusts every local
// connection, so its host-based rules get a line for this role alone (scram-sha-256), and the
// rules and the role go again with the object. admin: a superuser connection to the server.
class PgPasswordRole final {
public:
    PgPasswordRole(const ConnectionParams& admin, const QString& role, const QString& password);
    ~PgPasswordRole();
    PgPasswordRole(const PgPasswordRole&) = delete;
    PgPasswordRole& operator=(const PgPasswordRole&) = delete;

    bool ready() const { return m_ready; }  // false: the rules could not be changed
    QString role() const { return m_role; }

private:
    void reload() const;

    ConnectionParams m_admin;
    QString m_role;
    QString m_hbaFile;
    QByteArray m_rules;
    bool m_ready = false;
};
