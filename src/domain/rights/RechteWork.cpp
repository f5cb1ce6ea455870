#include "RechteWork.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "GlobalFunctions.h"
#include "IniDataText.h"
#include "IniFile.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Sprache.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <sodium.h>

namespace {

const QString kRechteSection = QStringLiteral("Rechte");
const QString kMasterPasswordHash = QStringLiteral("MasterPasswordHash");

void ensureSodium()
{
    if (sodium_init() < 0)
        throw VarodanError(QStringLiteral("libsodium konnte nicht gestartet werden."));
}

// Low byte of Recht - 1000: the options of a project-overview right.
unsigned prjUebersOptions(int recht)
{
    return unsigned(recht - 1000) & 0xFFu;
}

// Equal texts, in time that does not depend on where they differ (nor on their lengths).
bool sameSecret(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    unsigned char da[crypto_generichash_BYTES];
    unsigned char db[crypto_generichash_BYTES];
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char*>(ua.constData()), size_t(ua.size()),
                       nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char*>(ub.constData()), size_t(ub.size()),
                       nullptr, 0);
    return sodium_memcmp(da, db, sizeof da) == 0;
}

void showMsg(int textNumber, const QString& user)
{
    if (TSprachStringsTxt* strings = SprachStrings())
        strings->MsgBox(textNumber, user);
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

}  // namespace

TRechteWork::TRechteWork() = default;
TRechteWork::~TRechteWork() = default;

TRecht* TRechteWork::FindRecht(const QString& Kuerzel, const QString& Bereich) const
{
    for (auto it = m_rechtList.rbegin(); it != m_rechtList.rend(); ++it)
        if ((*it)->Kuerzel == Kuerzel && (*it)->Bereich == Bereich)
            return it->get();
    return nullptr;
}

void TRechteWork::CheckFilterToday(QString& Filter, int& OffsDays)
{
    if (!Filter.contains(QLatin1String("{today"))) {
        OffsDays = 0;
        return;
    }
    const SqlDialect& dialect = SqlDialect::of(DatabaseConnection());
    Filter = ReplaceTodayPlaceholders(Filter, OffsDays, [&dialect](const QDate& day) { return dialect.literal(day); });
}

int TRechteWork::GetRechte(const QString& Kuerzel, const QString& Bereich, QString& aFilterRead,
                           QString& aFilterWrite, int Default)
{
    return GetRechteExt(Kuerzel, Bereich, aFilterRead, aFilterWrite, Default, true);
}

int TRechteWork::GetRechteExt(const QString&, const QString&, QString&, QString&, int, bool)
{
    return 0;
}

bool TRechteWork::MaHatRechte(const QString& Kuerzel, const QString& FensterName)
{
    QString read;
    QString write;
    return GetRechte(Kuerzel, FensterName, read, write, -1) == 0;
}

void TRechteWork::GetMaMitRecht(const QString& FensterName, QStringList& MaList)
{
    MaList.clear();
    QStringList staff;
    {
        QSqlQuery q = ExecQuery(DatabaseConnection(),
                                QStringLiteral("SELECT Kuerzel FROM Kostenstellen WHERE Personal = :personal ORDER BY ID"),
                                {{QStringLiteral(":personal"), true}});
        while (q.next())
            staff << q.value(0).toString();
    }
    for (const QString& kuerzel : staff) {
        QString read;
        QString write;
        if (GetRechte(kuerzel, FensterName, read, write, -1) == 0 && read.isEmpty())
            MaList << kuerzel;
    }
}

int TRechteWork::AnzRechte(const QString& FensterName)
{
    QStringList list;
    GetMaMitRecht(FensterName, list);
    return int(list.size());
}

bool TRechteWork::GrpHatRechte(const QString& GrpKuerzel, const QString& FensterName) const
{
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT Recht FROM Rechte WHERE Kuerzel = :k AND Bereich = :b"),
                            SqlBinds{{QStringLiteral(":k"), QString(QStringLiteral("GRP:") + GrpKuerzel)},
                                     {QStringLiteral(":b"), FensterName}});
    return q.next() && !q.value(0).isNull() && q.value(0).toInt() == 0;
}

bool TRechteWork::isFull(int Recht)
{
    if (Recht < 1000)
        return Recht == 0;
    return prjUebersOptions(Recht) != (1u << voNurEinst);
}

bool TRechteWork::isReadOnly(int Recht)
{
    return Recht < 1000 && Recht == 1;
}

bool TRechteWork::isNo(int Recht)
{
    if (Recht < 1000)
        return Recht == 2 || Recht < 0;
    return prjUebersOptions(Recht) == 0;
}

bool TRechteWork::isVisible(int Recht)
{
    if (Recht < 1000)
        return Recht != 2 && Recht >= 0;
    return isFull(Recht);
}

bool TRechteWork::isNurEinst(int Recht)
{
    return Recht >= 1000 && (prjUebersOptions(Recht) & (1u << voNurEinst)) != 0;
}

void TRechteWork::LoadFromDB() {}

void TRechteWork::SaveToDB() const
{
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    const QString sql = dialect.upsert(
        QStringLiteral("Rechte"),
        {QStringLiteral("Kuerzel"), QStringLiteral("Bereich"), QStringLiteral("Recht"), QStringLiteral("Filter"),
         QStringLiteral("FilterDisplay"), QStringLiteral("FilterWrite"), QStringLiteral("FilterWriteDisplay")},
        {QStringLiteral("Kuerzel"), QStringLiteral("Bereich")});
    Transaction transaction(db);
    QSqlQuery q = PrepareQuery(db, sql);
    for (const auto& r : m_rechtList) {
        if (r->Bereich.isEmpty())
            continue;
        dialect.bindValue(q, QStringLiteral(":Kuerzel"), r->Kuerzel);
        dialect.bindValue(q, QStringLiteral(":Bereich"), r->Bereich);
        dialect.bindValue(q, QStringLiteral(":Recht"), r->Recht);
        dialect.bindValue(q, QStringLiteral(":Filter"), textOrNull(r->Filter));
        dialect.bindValue(q, QStringLiteral(":FilterDisplay"), textOrNull(r->FilterDisplay));
        dialect.bindValue(q, QStringLiteral(":FilterWrite"), textOrNull(r->FilterWrite));
        dialect.bindValue(q, QStringLiteral(":FilterWriteDisplay"), textOrNull(r->FilterWriteDisplay));
        ExecQuery(q);
    }
    transaction.commit();
}

void TRechteWork::LoadFromFormRepList(const QString& MaKuerzel, const QStringList& FormNames,
                                      const QStringList& ReportNames)
{
    for (const QStringList* names : {&FormNames, &ReportNames})
        for (const QString& name : *names) {
            auto r = std::make_unique<TRecht>();
            r->Kuerzel = MaKuerzel;
            r->Bereich = name;
            m_rechtList.push_back(std::move(r));
        }
}

void TRechteWork::SetAllFull()
{
    for (auto& r : m_rechtList)
        r->Recht = 0;
}

void TRechteWork::SetAllNo()
{
    for (auto& r : m_rechtList)
        r->Recht = 2;
}

// ---------------------------------------------------------------------------------------------
QString TRechteWork::MakePasswordHash(const QString& scrambled)
{
    if (scrambled.isEmpty())
        return {};
    ensureSodium();
    const QByteArray secret = scrambled.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, secret.constData(), quint64(secret.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw VarodanError(QStringLiteral("Das Passwort konnte nicht verschlüsselt werden (zu wenig Speicher)."));
    return QString::fromLatin1(hash);
}

bool TRechteWork::IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool TRechteWork::VerifyPasswordHash(const QString& hash, const QString& scrambled)
{
    if (!IsPasswordHash(hash))
        return false;
    ensureSodium();
    const QByteArray h = hash.toLatin1();
    const QByteArray secret = scrambled.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), secret.constData(), quint64(secret.size())) == 0;
}

bool TRechteWork::isMasterPassword(const QString& scrambled) const
{
    TIniFile ini;
    ini.LoadFromString(ReadIniDataText(DatabaseConnection(), QStringLiteral("Data")));
    const QString hash = ini.ReadString(kRechteSection, kMasterPasswordHash, QString()).trimmed();
    return !hash.isEmpty() && !scrambled.isEmpty() && VerifyPasswordHash(hash, scrambled);
}

bool TRechteWork::CheckPassword(const QString& aUser, const QString& Password, bool ShowMsg)
{
    m_alwaysAdmin = false;
    QSqlDatabase db = DatabaseConnection();
    qint64 id = 0;
    QString stored;
    bool found = false;
    {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID, Password FROM Kostenstellen WHERE Kuerzel = :k ORDER BY ID"),
                                {{QStringLiteral(":k"), aUser}});
        if (q.next()) {
            found = true;
            id = q.value(0).toLongLong();
            stored = q.value(1).toString();
        }
    }
    if (!found) {
        if (ShowMsg)
            showMsg(2276, aUser);
        return false;
    }
    if (isMasterPassword(Password)) {
        m_alwaysAdmin = true;
        SetCurrentUserName(aUser);
        return true;
    }
    bool ok = false;
    if (IsPasswordHash(stored)) {
        ok = VerifyPasswordHash(stored, Password);
    } else {
        // the old scrambled form: accepted once, then kept only as its hash
        ok = sameSecret(stored, Password);
        if (ok && !stored.isEmpty())
            ExecQuery(db, QStringLiteral("UPDATE Kostenstellen SET Password = :p WHERE ID = :id"),
                      {{QStringLiteral(":p"), MakePasswordHash(Password)}, {QStringLiteral(":id"), id}});
    }
    if (!ok) {
        if (ShowMsg)
            showMsg(2270, aUser);
        return false;
    }
    SetCurrentUserName(aUser);
    return true;
}
