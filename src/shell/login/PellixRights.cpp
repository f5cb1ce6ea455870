#include "PellixRights.h"

#include "RechteWork.h"

TPellixRights::TPellixRights() : m_rw(std::make_unique<TRechteWork>()) { m_rw->LoadFromDB(); }
TPellixRights::~TPellixRights() = default;

bool TPellixRights::CheckPassword(const QString& user, const QString& scrambled, bool showMsg)
{
    return m_rw->CheckPassword(user, scrambled, showMsg);
}

bool TPellixRights::VerifyPassword(const QString& user, const QString& scrambled, bool showMsg)
{
    return m_rw->VerifyPassword(user, scrambled, showMsg);
}

bool TPellixRights::AlwaysAdmin() const { return m_rw->AlwaysAdmin(); }

bool TPellixRights::CheckLoginAllowed(const QString& user) { return m_rw->CheckLoginAllowed(user, true); }

QString TPellixRights::NewLoginToken(const QString& user) { return m_rw->NewLoginToken(user); }

bool TPellixRights::CheckLoginToken(const QString& user, const QString& token)
{
    return m_rw->CheckLoginToken(user, token);
}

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

std::function<void(TLoginCheck&)> TPellixRights::LoginCheckHasher() const { return &TRechteWork::RunLoginCheck; }

bool TPellixRights::FinishLoginCheck(const TLoginCheck& check, bool login, TLoginRefusal& refusal)
{
    return m_rw->FinishLoginCheck(check, login, refusal);
}
