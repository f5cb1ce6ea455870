#pragma once

#include "LoginWork.h"

#include <memory>

class TRechteWork;

// Says a refused login: a language text as information, the own text as a warning.
void ShowLoginRefusal(const TLoginRefusal& refusal);

// The shell's view of the rights service: the main window's own TRechteWork.
class TPellixRights final : public TShellRights {
public:
    TPellixRights();
    ~TPellixRights() override;

    bool CheckPassword(const QString& user, const QString& scrambled, bool ShowMsg) override;
    bool VerifyPassword(const QString& user, const QString& scrambled, bool showMsg) override;
    bool AlwaysAdmin() const override;
    bool CheckLoginAllowed(const QString& user) override;
    QString NewLoginToken(const QString& user) override;
    bool CheckLoginToken(const QString& user, const QString& token) override;
    QString StoredPassword(const QString& scrambled) override;
    int GetRechte(const QString& user, const QString& area, QString& readFilter, QString& writeFilter,
                  int defaultRight) override;
    bool isNo(int right) const override;
    TLoginCheck PrepareLoginCheck(const QString& user, const QString& scrambled) override;
    std::function<void(TLoginCheck&)> LoginCheckHasher() const override;
    bool FinishLoginCheck(const TLoginCheck& check, bool login, TLoginRefusal& refusal) override;

private:
    std::unique_ptr<TRechteWork> m_rw;
};
