/*
 * Runs one login check in three steps: prepare on the calling thread, hash on a worker, finish
 * back on the object's thread. Each way out goes through end(), which emits finished once per
 * Start(). A refusal first waits on a timer, and the check counts as running until that wait is
 * over.
 */
#include "LoginCheckRun.h"

#include "DatabaseErrorBox.h"
#include "EngineErrorNotice.h"
#include "ExceptionText.h"
#include "LoginWork.h"
#include "MessageDlg.h"
#include "PellixRights.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

namespace {

// What the worker hands back: the hashed check, or the text of the error that stopped it. An empty
// text means success.
struct HashResult {
    TLoginCheck check;
    QString error;
};

QString checkFailedText() { return ActionFailedText(14204, "Die Anmeldung konnte nicht geprüft werden."); }

}  // namespace

TLoginCheckRun::TLoginCheckRun(TShellRights& rights, QObject* parent) : QObject(parent), m_rights(rights) {}

void TLoginCheckRun::Start(const QString& user, const QString& scrambled, bool login, bool showMsg)
{
    m_running = true;
    m_login = login;
    m_showMsg = showMsg;
    m_ok = false;
    TLoginCheck check;
    try {
        check = m_rights.PrepareLoginCheck(user, scrambled);
    } catch (const std::exception& e) {
        ShowActionError(e, checkFailedText());
        // answered from the event loop, as every other end
        QTimer::singleShot(0, this, [this] { end(false); });
        return;
    }
    const std::function<void(TLoginCheck&)> hasher = m_rights.LoginCheckHasher();
    // With nothing to hash, the check is finished at once. An accepted login then emits finished
    // before Start() returns, so callers must be ready beforehand.
    if (!hasher) {
        hashed(check, {});
        return;
    }
    // A child of this object: if the run is destroyed, the watcher goes with it and no late result
    // arrives.
    auto* watcher = new QFutureWatcher<HashResult>(this);
    connect(watcher, &QFutureWatcher<HashResult>::finished, this, [this, watcher] {
        const HashResult r = watcher->result();
        // Deleted later, because the watcher is still emitting the signal that runs this lambda.
        watcher->deleteLater();
        hashed(r.check, r.error);
    });
    // The worker holds copies only: the dialog may be gone when it ends.
    watcher->setFuture(QtConcurrent::run([check, hasher]() mutable {
        HashResult r;
        try {
            hasher(check);
        } catch (const std::exception& e) {
            r.error = ExceptionText(e);
        }
        r.check = std::move(check);
        return r;
    }));
}

void TLoginCheckRun::hashed(const TLoginCheck& check, const QString& error)
{
    if (!error.isEmpty()) {
        ShowMessageDlg(error, mtError, mbOK);
        end(false);
        return;
    }
    // Filled when the login is refused; it carries the wait and what the message needs.
    TLoginRefusal refusal;
    try {
        if (m_rights.FinishLoginCheck(check, m_login, refusal)) {
            end(true);
            return;
        }
    } catch (const std::exception& e) {
        ShowActionError(e, checkFailedText());
        end(false);
        return;
    }
    // The refusal waits without blocking: the window keeps painting and answering.
    QTimer::singleShot(refusal.waitMs, this, [this, refusal] {
        if (m_showMsg)
            ShowLoginRefusal(refusal);
        end(false);
    });
}

void TLoginCheckRun::end(bool ok)
{
    // The state is set before the signal because a receiver may call Start() at once. Nothing is
    // touched after the signal, so the new check's state stays intact.
    m_running = false;
    m_ok = ok;
    Q_EMIT finished(ok);
}

// Returns the last result at once when no check is running. Otherwise a local event loop keeps
// timers and the watcher working, and after a chain of checks the answer is that of the last one.
bool TLoginCheckRun::WaitForFinished()
{
    // a dialog may start the next check from the end of one (the mobile login's last check)
    while (m_running) {
        QEventLoop loop;
        connect(this, &TLoginCheckRun::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return m_ok;
}
