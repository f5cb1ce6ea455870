#include "PellixRights.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "SqlExec.h"
#include "Sprache.h"
#include "VarodanError.h"

#include <QSqlQuery>

#include <sodium.h>

TPellixRights::TPellixRights() = default;
TPellixRights::~TPellixRights() = default;

bool TPellixRights::CheckPassword(const QString& user, const QString& scrambled, bool showMsg)
{
    m_alwaysAdmin = false;
    QSqlQuery q = ExecQuery(DatabaseConnection(), QStringLiteral("SELECT Password FROM Kostenstellen WHERE Kuerzel = :k"),
                            {{QStringLiteral(":k"), user}});
    if (!q.next()) {
        if (showMsg && SprachStrings())
            SprachStrings()->MsgBox(2276, user);
        return false;
    }
    const QByteArray stored = q.value(0).toString().toUtf8();
    const QByteArray given = scrambled.toUtf8();
    const bool ok = stored.isEmpty()
        || (sodium_init() >= 0 && crypto_pwhash_str_verify(stored.constData(), given.constData(), size_t(given.size())) == 0);
    if (!ok) {
        if (showMsg && SprachStrings())
            SprachStrings()->MsgBox(2270, user);
        return false;
    }
    SetCurrentUserName(user);
    return true;
}

bool TPellixRights::AlwaysAdmin() const { return m_alwaysAdmin; }

QString TPellixRights::StoredPassword(const QString& scrambled)
{
    if (scrambled.isEmpty())
        return {};
    const QByteArray given = scrambled.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (sodium_init() < 0
        || crypto_pwhash_str(hash, given.constData(), size_t(given.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                             crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw VarodanError(QStringLiteral("Das Passwort kann nicht gespeichert werden."));
    return QString::fromLatin1(hash);
}

int TPellixRights::GetRechte(const QString&, const QString&, QString&, QString&, int) { return 0; }

bool TPellixRights::isNo(int right) const { return right < 1000 ? (right == 2 || right < 0) : ((right - 1000) & 0xFF) == 0; }
