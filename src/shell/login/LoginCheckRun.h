#pragma once

#include "RechteWork.h"

#include <QObject>

class TShellRights;

// One login check of a dialog without blocking its event loop: the database is read on the
// GUI thread, the password hash is verified on a worker thread, and a refusal is answered only
// after its growing wait, counted by a timer. finished(ok) comes at the end (after the
// refusal's message when showMsg).
class TLoginCheckRun final : public QObject {
    Q_OBJECT
public:
    TLoginCheckRun(TShellRights& rights, QObject* parent = nullptr);

    // login: the user is logged in on success (else only verified, for a password change).
    void Start(const QString& user, const QString& scrambled, bool login, bool showMsg);
    bool IsRunning() const { return m_running; }
    // Waits in a local event loop until no check runs any more (one may start the next); the
    // last one's result.
    bool WaitForFinished();
    bool Result() const { return m_ok; }

Q_SIGNALS:
    void finished(bool ok);

private:
    void hashed(const TLoginCheck& check, const QString& error);
    void end(bool ok);

    TShellRights& m_rights;
    bool m_running = false;
    bool m_login = true;
    bool m_showMsg = true;
    bool m_ok = false;
};
