#include "LoginWork.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "Global.h"
#include "GlobalLookups.h"
#include "Schl.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QSqlQuery>

bool TLoginLoop::Run()
{
    TGlobal& g = *Global();
    for (;;) {
        if (g.LoginType == ltVro || g.PflichtLogin) {
            const TLoginDialogResult r = m_env.showDialog();
            if (!r.ok)
                return false;
            if (r.autoLogin)
                g.LoginType = ltLast;
            break;
        }
        if (g.LoginType == ltLast) {
            if (!CurrentUserName().isEmpty() && m_rights.CheckPassword(CurrentUserName(), UserPassword(), true)
                && !m_rights.AlwaysAdmin())
                break;
            g.LoginType = ltVro;
            continue;
        }
        // ltWindows
        const QString account = m_env.accountName();
        QString kuerzel;
        const int matches = account.isEmpty() ? 0 : m_env.mapAccount(account, kuerzel);
        if (matches == 1) {
            SetCurrentUserName(kuerzel);
            break;
        }
        m_env.showMessage(matches == 0 ? 2170 : 2171, account);
        g.LoginType = ltVro;
    }
    // Only an automatic login by the stored password keeps it in the settings file.
    if (g.LoginType != ltLast || m_rights.AlwaysAdmin())
        SetUserPassword(QString());
    return true;
}

QString ScrambledPassword(const QString& plain) { return TSchlWork::EncodeSchl(plain); }

bool HasEmployee()
{
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Personal = :p"),
                            {{QStringLiteral(":p"), true}});
    return q.next() && q.value(0).toLongLong() > 0;
}

QString CheckFirstEmployee(const QString& kuerzel, const QString& name, const QString& password,
                           const QString& repeat)
{
    const QString k = kuerzel.trimmed();
    if (k.isEmpty())
        return QStringLiteral("Bitte geben Sie ein Kürzel ein.");
    if (k.size() > 6)
        return QStringLiteral("Das Kürzel darf höchstens 6 Zeichen lang sein.");
    if (name.trimmed().isEmpty())
        return QStringLiteral("Bitte geben Sie einen Namen ein.");
    if (name.trimmed().size() > 50)
        return QStringLiteral("Der Name darf höchstens 50 Zeichen lang sein.");
    if (password != repeat)
        return QStringLiteral("Die beiden neuen Passwörter stimmen nicht überein.");
    try {
        ScrambledPassword(password);
    } catch (const VarodanError& e) {
        return e.message();
    }
    return {};
}

void CreateFirstEmployee(const QString& kuerzel, const QString& name, const QString& storedPassword)
{
    QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    QString nr = GetNextPersonalNr();
    if (nr.isEmpty())
        nr = QStringLiteral("001");
    ExecQuery(db,
              QStringLiteral("INSERT INTO Kostenstellen (NR, BEZEICH, Kuerzel, Personal, Password) "
                             "VALUES (:nr, :bez, :k, :p, :pw)"),
              {{QStringLiteral(":nr"), nr},
               {QStringLiteral(":bez"), name.trimmed()},
               {QStringLiteral(":k"), kuerzel.trimmed()},
               {QStringLiteral(":p"), true},
               {QStringLiteral(":pw"), storedPassword.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(storedPassword)}});
    transaction.commit();
}
