/*
 * Puts TRechteWork behind the interface through which the shell asks for logins and rights. Most
 * methods pass straight through. A refusal becomes a message box in CheckPassword and
 * VerifyPassword on request, and in CheckLoginAllowed whenever it refuses, while the check in
 * steps hands its refusal to the caller.
 */
#include "PellixRights.h"

#include "MessageDlg.h"
#include "RechteWork.h"
#include "Sprache.h"

void ShowLoginRefusal(const TLoginRefusal& refusal)
{
    const QString text = LoginRefusalText(refusal);
    // Number 0 marks a refusal that brings its own text, so it is shown even when no language
    // texts are loaded.
    if (refusal.textNumber == 0)
        ShowMessageDlg(text, mtWarning, mbOK);
    else if (SprachStrings())  // without the language texts there is nothing to say
        ShowMessageDlg(text, mtInformation, mbOK);
}

// Reads the rights at once, so the database must be reachable before this object is made.
TPellixRights::TPellixRights() : m_rw(std::make_unique<TRechteWork>()) { m_rw->LoadFromDB(); }
// Defined here because unique_ptr needs the complete TRechteWork to delete it, and the header only
// declares that class.
TPellixRights::~TPellixRights() = default;

bool TPellixRights::CheckPassword(const QString& user, const QString& scrambled, bool ShowMsg)
{
    TLoginRefusal refusal;
    const bool ok = m_rw->CheckPassword(user, scrambled, &refusal);
    if (!ok && ShowMsg)
        ShowLoginRefusal(refusal);
    return ok;
}

bool TPellixRights::VerifyPassword(const QString& user, const QString& scrambled, bool showMsg)
{
    TLoginRefusal refusal;
    const bool ok = m_rw->VerifyPassword(user, scrambled, &refusal);
    if (!ok && showMsg)
        ShowLoginRefusal(refusal);
    return ok;
}

bool TPellixRights::AlwaysAdmin() const { return m_rw->AlwaysAdmin(); }

bool TPellixRights::CheckLoginAllowed(const QString& user)
{
    TLoginRefusal refusal;
    const bool ok = m_rw->CheckLoginAllowed(user, &refusal);
    if (!ok)
        ShowLoginRefusal(refusal);
    return ok;
}

QString TPellixRights::NewLoginToken(const QString& user) { return m_rw->NewLoginToken(user); }

bool TPellixRights::CheckLoginToken(const QString& user, const QString& token)
{
    return m_rw->CheckLoginToken(user, token);
}

// Uses the static function and not m_rw, which lets a worker thread call it.
QString TPellixRights::StoredPassword(const QString& scrambled) { return TRechteWork::MakePasswordHash(scrambled); }

int TPellixRights::GetRechte(const QString& user, const QString& area, QString& readFilter, QString& writeFilter,
                             int defaultRight)
{
    return m_rw->GetRechte(user, area, readFilter, writeFilter, defaultRight);
}

bool TPellixRights::isNo(int right) const { return TRechteWork::isNo(right); }

TLoginCheck TPellixRights::PrepareLoginCheck(const QString& user, const QString& scrambled)
{
    return m_rw->PrepareLoginCheck(user, scrambled);
}

// A pointer to a static function holds nothing of this object, so the worker may still run it
// after the dialog has gone.
std::function<void(TLoginCheck&)> TPellixRights::LoginCheckHasher() const { return &TRechteWork::RunLoginCheck; }

bool TPellixRights::FinishLoginCheck(const TLoginCheck& check, bool login, TLoginRefusal& refusal)
{
    return m_rw->FinishLoginCheck(check, login, refusal);
}
