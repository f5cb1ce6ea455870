#pragma once

#include "LoginWork.h"

#include <memory>

// The shell's view of the rights service of the logged-in user: every user has the full right
// in every area; the login check compares against the stored Argon2id hash.
class TPellixRights final : public TShellRights {
public:
    TPellixRights();
    ~TPellixRights() override;

    bool CheckPassword(const QString& user, const QString& scrambled, bool showMsg) override;
    bool AlwaysAdmin() const override;
    QString StoredPassword(const QString& scrambled) override;
    int GetRechte(const QString& user, const QString& area, QString& readFilter, QString& writeFilter,
                  int defaultRight) override;
    bool isNo(int right) const override;

private:
    bool m_alwaysAdmin = false;
};
