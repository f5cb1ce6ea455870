/*
 * Keeps the list of access rights per user and area, interprets their numeric codes, and checks
 * logins. A password login runs in three steps: the database reads are gathered into a
 * TLoginCheck, the slow hashing works on that struct alone, and the last step decides, updates the
 * object's state and writes to the database. The steps must run in this order, since each uses
 * what the one before put into the struct. Failed attempts share one counter that sets the waiting
 * time, and a stored login token is a second way in without a password.
 */
#include "RechteWork.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "GlobalFunctions.h"
#include "IniDataText.h"
#include "IniFile.h"
#include "Schl.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Sprache.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <atomic>

#include <sodium.h>

namespace {

const QString kRechteSection = QStringLiteral("Rechte");
const QString kMasterPasswordHash = QStringLiteral("MasterPasswordHash");

// sodium_init may be called repeatedly: it answers 1 when the library is already running, so just
// a negative result is an error. The functions that hash passwords or draw random bytes call this
// first.
void ensureSodium()
{
    if (sodium_init() < 0)
        throw VarodanError(QStringLiteral("libsodium konnte nicht gestartet werden."));
}

// The options of a project-overview right (values from 1000).
unsigned prjUebersOptions(int recht)
{
    return PrjUebersDecode(recht);
}

// Equal texts, in time that does not depend on where they differ (nor on their lengths).
bool sameSecret(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    unsigned char da[crypto_generichash_BYTES];
    unsigned char db[crypto_generichash_BYTES];
    // Both texts are reduced to digests of the same fixed size, because sodium_memcmp compares a
    // given number of bytes and the texts may differ in length. No key is used (null, 0).
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char*>(ua.constData()), size_t(ua.size()),
                       nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char*>(ub.constData()), size_t(ub.size()),
                       nullptr, 0);
    return sodium_memcmp(da, db, sizeof da) == 0;
}

// An empty text becomes a null of type string, so the column holds NULL and not an empty text.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// The staff row a login names. Only rows with Personal set are users.
enum class LoginState { Found, Unknown, Repeated, Departed };
// With Unknown, id and password keep their defaults; with Repeated they belong to the first of the
// matching rows and must not be used as the user's.
struct LoginRow {
    LoginState state = LoginState::Unknown;
    qint64 id = 0;
    QString password;
};

LoginRow findLoginRow(const QSqlDatabase& db, const QString& user)
{
    LoginRow row;
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT ID, Password, AustrDat FROM Kostenstellen "
                                           "WHERE Kuerzel = :k AND Personal = :p ORDER BY ID"),
                            {{QStringLiteral(":k"), user}, {QStringLiteral(":p"), true}});
    QDateTime austritt;
    int rows = 0;
    while (q.next()) {
        // A second row settles the matter, so reading stops: the short name alone cannot tell
        // which employee is meant.
        if (++rows > 1) {
            row.state = LoginState::Repeated;
            return row;
        }
        row.id = q.value(0).toLongLong();
        row.password = q.value(1).toString();
        // A missing leaving date gives an invalid value and counts as still employed. With a
        // leaving date of 31 March, the state is Found on 31 March and Departed from 1 April.
        austritt = SqlDialect::toDateTime(q.value(2));
    }
    if (rows == 0)
        return row;
    // the day of leaving itself still counts as a working day
    row.state = austritt.isValid() && austritt.date() < QDate::currentDate() ? LoginState::Departed
                                                                             : LoginState::Found;
    return row;
}

QString loginRefusal(LoginState state, const QString& user)
{
    switch (state) {
    case LoginState::Repeated:
        return QStringLiteral("Das Kürzel %1 gehört mehreren Mitarbeitern. Eine Anmeldung ist erst möglich, "
                              "wenn jeder Mitarbeiter ein eigenes Kürzel hat.")
            .arg(user);
    case LoginState::Departed:
        return QStringLiteral("Der Mitarbeiter %1 ist ausgetreten und kann sich nicht mehr anmelden.").arg(user);
    // The other states have no text of their own here; an unknown user is reported through a
    // message number instead.
    default:
        return {};
    }
}

// Atomic, so that the cost can be set while a check reads it on another thread.
std::atomic<TRechteWork::PasswordHashCost> hashCost{TRechteWork::PasswordHashCost::Program};

// A hash verified when the user has none, so that an unknown user, an old stored form or no
// password costs the same time as a real check (one per work factors, made at first use).
void verifyDummyHash(const QString& scrambled)
{
    const QString* dummy = nullptr;
    if (hashCost == TRechteWork::PasswordHashCost::Smallest) {
        // Each cost has its own dummy, since a verification takes as long as the factors inside
        // the hash demand. The text must not be empty: MakePasswordHash would then return nothing,
        // and the verification would end at once without doing the work.
        static const QString smallest = TRechteWork::MakePasswordHash(QStringLiteral("#0"));
        dummy = &smallest;
    } else {
        static const QString program = TRechteWork::MakePasswordHash(QStringLiteral("#0"));
        dummy = &program;
    }
    TRechteWork::VerifyPasswordHash(*dummy, scrambled);
}

// Has no salt, so the same token gives the same hex text each time and can be compared with the
// stored one.
QString tokenHash(const QString& token)
{
    const QByteArray t = token.toUtf8();
    unsigned char h[crypto_generichash_BYTES];
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(t.constData()), size_t(t.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(h), sizeof h).toHex());
}

}  // namespace

TRechteWork::TRechteWork() = default;
TRechteWork::~TRechteWork() = default;

// Searches from the end, so of several entries for the same user and area the one added last
// counts. The list keeps ownership of the returned entry; null means there is none.
TRecht* TRechteWork::FindRecht(const QString& Kuerzel, const QString& Bereich) const
{
    for (auto it = m_rechtList.rbegin(); it != m_rechtList.rend(); ++it)
        if ((*it)->Kuerzel == Kuerzel && (*it)->Bereich == Bereich)
            return it->get();
    return nullptr;
}

void TRechteWork::CheckFilterToday(QString& Filter, int& OffsDays)
{
    // Without a placeholder the filter stays untouched and no database connection is needed. The
    // closing brace is left out of the search, so a placeholder with more text after the word is
    // found too.
    if (!Filter.contains(QLatin1String("{today"))) {
        OffsDays = 0;
        return;
    }
    // The dates are written as literals of the current connection's SQL dialect, so the filter has
    // to run on that same kind of database.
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
    // Asks for full access: read-only (1) does not count. The default of -1 is a value that isNo
    // takes as no right. Filters are ignored here, unlike in GetMaMitRecht.
    return GetRechte(Kuerzel, FensterName, read, write, -1) == 0;
}

void TRechteWork::GetMaMitRecht(const QString& FensterName, QStringList& MaList)
{
    MaList.clear();
    QStringList staff;
    {
        // The names are read completely and the query ends with this block, so it is no longer
        // open while the rights are looked up one by one.
        QSqlQuery q = ExecQuery(DatabaseConnection(),
                                QStringLiteral("SELECT Kuerzel FROM Kostenstellen WHERE Personal = :personal ORDER BY ID"),
                                {{QStringLiteral(":personal"), true}});
        while (q.next())
            staff << q.value(0).toString();
    }
    for (const QString& kuerzel : staff) {
        QString read;
        QString write;
        // An employee whose right is narrowed by a read filter is left out, even if the code
        // itself is 0.
        if (GetRechte(kuerzel, FensterName, read, write, -1) == 0 && read.isEmpty())
            MaList << kuerzel;
    }
}

int TRechteWork::AnzRechte(const QString& FensterName)
{
    // Builds the whole list to count it, so each call costs one rights lookup per staff member.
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
    // The null test matters because a NULL converts to 0, which would read as full access. A group
    // without a row has no right.
    return q.next() && !q.value(0).isNull() && q.value(0).toInt() == 0;
}

// Turns a stored code into a set of eight option bits. 0, 1 and 2 stand for fixed sets: 253 lacks
// bit 1, 221 lacks bits 1 and 5, and 0 is empty. Negative codes and those from 3 to 999 give the
// empty set.
unsigned PrjUebersDecode(int value)
{
    constexpr unsigned mainBit = 1u << voMain;
    switch (value) {
    case 0:
        return 253u;
    case 1:
        return 221u;
    case 2:
        return 0u;
    default:
        break;
    }
    // Tested before 1000, since these values would pass that test as well. The bits are taken as
    // they are: 2005 gives 5, that is bits 0 and 2.
    if (value >= 2000)
        return unsigned(value - 2000) & 0xFFu;
    if (value >= 1000) {
        const unsigned set = unsigned(value - 1000) & 0xFFu;
        // In codes from 1000 to 1999 the voMain bit brings voBudgetStd with it; from 2000 on each
        // bit speaks for itself.
        return (set & mainBit) ? set | (1u << voBudgetStd) : set;
    }
    return 0u;
}

// Reverse of PrjUebersDecode: decoding the result gives back the lower eight bits of the set. The
// three fixed sets get their short codes and others 2000 plus the bits, so 5 becomes 2005. Codes
// from 1000 to 1999 are read but not produced, because decoding them could add a bit.
int PrjUebersEncode(unsigned set)
{
    set &= 0xFFu;
    if (set == 253u)
        return 0;
    if (set == 221u)
        return 1;
    if (set == 0u)
        return 2;
    return 2000 + int(set);
}

bool TRechteWork::isFull(int Recht)
{
    // Below 1000 the value is a plain code (0 full, 1 read-only, 2 none); from 1000 on it carries
    // project-overview options. The other tests below split at the same limit.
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
    // Negative values, such as the default of -1 passed by MaHatRechte, mean no right. With
    // options, an empty set means the same: 2000 decodes to 0.
    if (Recht < 1000)
        return Recht == 2 || Recht < 0;
    return prjUebersOptions(Recht) == 0;
}

bool TRechteWork::isVisible(int Recht)
{
    // Read-only (1) is visible too, which is the difference from isFull in this range.
    if (Recht < 1000)
        return Recht != 2 && Recht >= 0;
    return isFull(Recht);
}

bool TRechteWork::isNurEinst(int Recht)
{
    // True whenever the bit is set, also next to other options, whereas isFull compares the whole
    // set.
    return Recht >= 1000 && (prjUebersOptions(Recht) & (1u << voNurEinst)) != 0;
}

void TRechteWork::LoadFromDB() {}

// Inserts or updates by user and area; rows in the table that the list does not hold stay as they
// are. If the list has two entries for one key, the later one is written last and remains, in line
// with the search order of FindRecht.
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
        // The area is part of the key, so an entry without one could not be told apart and is not
        // stored.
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
    // Reached when every entry has been written; an exception on the way skips it, so no partial
    // set of rights is committed.
    transaction.commit();
}

void TRechteWork::LoadFromFormRepList(const QString& MaKuerzel, const QStringList& FormNames,
                                      const QStringList& ReportNames)
{
    // Appends to the list without clearing it or looking for existing entries, forms first, then
    // reports. The new entries keep the default right of TRecht until one is set.
    for (const QStringList* names : {&FormNames, &ReportNames})
        for (const QString& name : *names) {
            auto r = std::make_unique<TRecht>();
            r->Kuerzel = MaKuerzel;
            r->Bereich = name;
            m_rechtList.push_back(std::move(r));
        }
}

// Changes the entries in memory; the table follows when SaveToDB is called. Filters are left
// alone, as in SetAllNo.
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
    // No password gives no hash, so an empty result means "none" and not a failure, which throws.
    if (scrambled.isEmpty())
        return {};
    ensureSodium();
    const QByteArray secret = scrambled.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // Read once, so that both limits below belong to the same cost even if the setting changes
    // meanwhile.
    const bool smallest = hashCost == PasswordHashCost::Smallest;
    // The resulting string contains a random salt and the cost factors. The same password
    // therefore gives a different string each time, and it has to be checked with
    // VerifyPasswordHash, not by comparing strings.
    if (crypto_pwhash_str(hash, secret.constData(), quint64(secret.size()),
                          smallest ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          smallest ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw VarodanError(QStringLiteral("Das Passwort konnte nicht verschlüsselt werden (zu wenig Speicher)."));
    return QString::fromLatin1(hash);
}

// Applies to hashes made from now on and to the choice of the dummy hash. Existing hashes carry
// their own factors and can still be verified.
void TRechteWork::SetPasswordHashCost(PasswordHashCost cost) { hashCost = cost; }

bool TRechteWork::IsPasswordHash(const QString& stored)
{
    // The prefix that libsodium gives its password strings; a stored value without it is treated
    // as the old scrambled form.
    return stored.startsWith(QLatin1String("$argon2"));
}

bool TRechteWork::VerifyPasswordHash(const QString& hash, const QString& scrambled)
{
    // A stored value in the old form never matches here; RunLoginCheck compares it separately.
    if (!IsPasswordHash(hash))
        return false;
    ensureSodium();
    const QByteArray h = hash.toLatin1();
    const QByteArray secret = scrambled.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), secret.constData(), quint64(secret.size())) == 0;
}

QString TRechteWork::masterPasswordHash() const
{
    TIniFile ini;
    // The hash lives in an ini text kept in the database. If the entry is missing, the result is
    // empty, and RunLoginCheck then does not try a master password.
    ini.LoadFromString(ReadIniDataText(DatabaseConnection(), QStringLiteral("Data")));
    return ini.ReadString(kRechteSection, kMasterPasswordHash, QString()).trimmed();
}

bool TRechteWork::refuse(const QString& aUser, int textNumber, const QString& text, TLoginRefusal& refusal)
{
    // Raised before the delay is computed, so the first failure already waits. The counter belongs
    // to this object and not to a user name, so changing the name does not reset it.
    ++m_failuresInRow;
    // who and why, never what was typed
    qWarning("Anmeldung abgewiesen: Benutzer \"%s\", %s", qUtf8Printable(aUser),
             textNumber == 2276 ? "unbekannt" : textNumber == 2270 ? "falsches Passwort" : "nicht zugelassen");
    refusal.user = aUser;
    refusal.textNumber = textNumber;
    refusal.text = text;
    refusal.waitMs = FailureDelayMs(m_failuresInRow);
    // Always false, so that callers can refuse and return in one statement.
    return false;
}

QString LoginRefusalText(const TLoginRefusal& refusal)
{
    // A number other than 0 selects a message in the user's language with the name filled in; 0
    // means the refusal brings its own text. With a number but no language texts loaded, the
    // result is empty.
    if (!refusal.textNumber)
        return refusal.text;
    TSprachStringsTxt* strings = SprachStrings();
    return strings ? strings->GetMsgString(refusal.textNumber, refusal.user) : QString();
}

int TRechteWork::FailureDelayMs(int failuresInRow)
{
    if (failuresInRow <= 0)
        return 0;
    // Doubles with each failure: 1 gives 250 ms, 2 gives 500 and 3 gives 1000. The shift stops at
    // 5, so from the sixth failure on it stays at 8000 and cannot overflow.
    return 250 << std::min(failuresInRow - 1, 5);  // 250 ms .. 8 s
}

// Does all the database reading of the check, so that RunLoginCheck, which takes most of the time,
// needs no connection and no member of this object.
TLoginCheck TRechteWork::PrepareLoginCheck(const QString& aUser, const QString& Password) const
{
    const LoginRow row = findLoginRow(DatabaseConnection(), aUser);
    TLoginCheck check;
    check.user = aUser;
    check.password = Password;
    check.state = int(row.state);
    check.id = row.id;
    check.stored = row.password;
    check.masterHash = masterPasswordHash();
    return check;
}

void TRechteWork::RunLoginCheck(TLoginCheck& check)
{
    const auto state = LoginState(check.state);
    // A departed employee still counts as a user here, so that his password is really checked;
    // FinishLoginCheck refuses him afterwards.
    const bool user = state != LoginState::Unknown && state != LoginState::Repeated;
    // Tried for any name. The result is kept apart from ok, because a master login grants more and
    // must not touch the user's stored password.
    check.master = !check.masterHash.isEmpty() && !check.password.isEmpty()
                   && VerifyPasswordHash(check.masterHash, check.password);
    if (user && IsPasswordHash(check.stored)) {
        check.ok = VerifyPasswordHash(check.stored, check.password);
    } else {
        verifyDummyHash(check.password);
        // the old scrambled form (or none): accepted once, then kept only as its hash
        check.ok = user && sameSecret(check.stored, check.password);
        // Made here because hashing is slow; FinishLoginCheck stores it. With a master match or no
        // stored password there is nothing to convert.
        if (check.ok && !check.master && !check.stored.isEmpty())
            check.rehash = MakePasswordHash(check.password);
    }
}

// The order of the tests matters: an unknown or repeated name is refused even with the master
// password, and the leaving date is looked at once a password has matched.
bool TRechteWork::FinishLoginCheck(const TLoginCheck& check, bool login, TLoginRefusal& refusal)
{
    // Cleared before the first test, so a refused login cannot keep the admin state of an earlier
    // one.
    if (login)
        m_alwaysAdmin = false;
    const auto state = LoginState(check.state);
    if (state == LoginState::Unknown)
        return refuse(check.user, 2276, {}, refusal);
    if (state == LoginState::Repeated)
        return refuse(check.user, 0, loginRefusal(state, check.user), refusal);
    if (!check.ok && !check.master)
        return refuse(check.user, 2270, {}, refusal);
    // told only to whom knows the password, so a guesser learns nothing of the staff
    if (state == LoginState::Departed)
        return refuse(check.user, 0, loginRefusal(state, check.user), refusal);
    // Any accepted check ends the row of failures, also one that merely confirms a password.
    m_failuresInRow = 0;
    // A mere confirmation stops here: the admin state, the stored password and the current user
    // stay as they are.
    if (!login)
        return true;
    m_alwaysAdmin = check.master;
    // Replaces the old form with its hash at the first successful login, so later checks take the
    // hash branch of RunLoginCheck.
    if (!check.master && !check.rehash.isEmpty()) {
        ExecQuery(DatabaseConnection(), QStringLiteral("UPDATE Kostenstellen SET Password = :p WHERE ID = :id"),
                  {{QStringLiteral(":p"), check.rehash}, {QStringLiteral(":id"), check.id}});
    }
    // Comes last, so if the update throws, the current user has not changed.
    SetCurrentUserName(check.user);
    return true;
}

// Runs the three steps in one go on the calling thread and then waits out the delay.
bool TRechteWork::checkSecret(const QString& aUser, const QString& Password, TLoginRefusal* out, bool login)
{
    TLoginCheck check = PrepareLoginCheck(aUser, Password);
    RunLoginCheck(check);
    TLoginRefusal refusal;
    if (FinishLoginCheck(check, login, refusal))
        return true;
    // A handler, if set, takes over the waiting; otherwise the calling thread sleeps, for up to 8
    // seconds.
    if (m_failureWait)
        m_failureWait(refusal.waitMs);
    else
        QThread::msleep(unsigned(refusal.waitMs));
    // Filled on refusal alone; after a success the caller's struct is unchanged.
    if (out)
        *out = refusal;
    return false;
}

bool TRechteWork::CheckPassword(const QString& aUser, const QString& Password, TLoginRefusal* refusal)
{
    // Cleared before the database is read, so the admin state is gone even if that reading throws.
    m_alwaysAdmin = false;
    return checkSecret(aUser, Password, refusal, true);
}

bool TRechteWork::VerifyPassword(const QString& aUser, const QString& Password, TLoginRefusal* refusal)
{
    // Leaves the logged-in user as he is, but a wrong password counts and waits just as at a
    // login.
    return checkSecret(aUser, Password, refusal, false);
}

// Tests the staff row alone, without a password. A refusal neither raises the failure counter nor
// causes a wait.
bool TRechteWork::CheckLoginAllowed(const QString& aUser, TLoginRefusal* refusal)
{
    const LoginState state = findLoginRow(DatabaseConnection(), aUser).state;
    if (state == LoginState::Found)
        return true;
    qWarning("Anmeldung abgewiesen: Benutzer \"%s\", nicht zugelassen", qUtf8Printable(aUser));
    if (refusal) {
        *refusal = TLoginRefusal{};
        refusal->user = aUser;
        if (state == LoginState::Unknown)
            refusal->textNumber = 2276;
        else
            refusal->text = loginRefusal(state, aUser);
    }
    return false;
}

QString TRechteWork::NewLoginToken(const QString& aUser)
{
    QSqlDatabase db = DatabaseConnection();
    const LoginRow row = findLoginRow(db, aUser);
    // An empty token tells the caller that none was made; the stored one is then unchanged.
    if (row.state != LoginState::Found)
        return {};
    ensureSodium();
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    // In the form the settings file keeps as it is, so the hash is over the very text stored.
    const QString token =
        TSchlWork::EncodeSchl(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex()));
    // Wipes the raw bytes from the stack once the text form exists.
    sodium_memzero(random, sizeof random);
    // The table gets the hash, and the token itself goes to the caller alone. There is one column
    // per employee, so a new token makes the previous one invalid.
    ExecQuery(db, QStringLiteral("UPDATE Kostenstellen SET LoginToken = :t WHERE ID = :id"),
              {{QStringLiteral(":t"), tokenHash(token)}, {QStringLiteral(":id"), row.id}});
    return token;
}

bool TRechteWork::CheckLoginToken(const QString& aUser, const QString& token)
{
    // A login by token never gives admin rights, whatever the session had before.
    m_alwaysAdmin = false;
    if (aUser.isEmpty() || token.isEmpty())
        return false;
    ensureSodium();
    QSqlDatabase db = DatabaseConnection();
    const LoginRow row = findLoginRow(db, aUser);
    // The staff row is read anew each time, so a token stops working once its owner has left or
    // his short name is no longer unique.
    if (row.state != LoginState::Found)
        return false;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT LoginToken FROM Kostenstellen WHERE ID = :id"),
                            {{QStringLiteral(":id"), row.id}});
    const QString stored = q.next() ? q.value(0).toString() : QString();
    // The typed-in side is hashed first because the table holds the hash. An empty column means
    // that no token was issued, and it must not match anything.
    if (stored.isEmpty() || !sameSecret(stored, tokenHash(token))) {
        qWarning("Gespeicherte Anmeldung von \"%s\" nicht mehr gültig", qUtf8Printable(aUser));
        return false;
    }
    SetCurrentUserName(aUser);
    return true;
}
