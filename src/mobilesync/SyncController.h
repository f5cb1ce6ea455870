#pragma once

#include "PellixSynchronize.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The synchronisation run of the main window: at most one at a time, started and stopped from
// the synchronisation window and ended here, so that closing the window neither loses the run
// nor its end handling. On program exit a running run is asked to stop and awaited.
class TSyncController final : public QObject {
    Q_OBJECT
public:
    explicit TSyncController(QObject* parent = nullptr);
    ~TSyncController() override;

    bool Running() const { return m_run != nullptr; }
    // False, starting nothing, while a run is going on. The account is read from the settings.
    bool Start(bool doDownload, bool doSyncZeiten, bool doClearBefore);
    // Asks the running run to stop; the request under way is aborted.
    void Stop();
    // Waits, processing events, until no run is going on (its end handling done).
    void WaitForEnd();
    // Program exit: asks a running run to stop and waits for its end handling.
    void Shutdown();

    // The counters of the last finished run (all 0 before the first) and its end text.
    const TSyncCounter& LastCounter() const { return m_counter; }
    QString EndText() const { return m_endText; }
    bool LastFailed() const { return m_failed; }
    // Stopped by the user (or the program's exit) before its end.
    bool LastCancelled() const { return m_cancelled; }
    QString NotifyMsg() const { return m_notifyMsg; }

    // Deadlines of the HTTP requests of the runs started from now on (ms).
    int HttpIdleTimeoutMs = TDownLoadThread::kHttpIdleTimeoutMs;
    int HttpTotalTimeoutMs = TDownLoadThread::kHttpTotalTimeoutMs;
    // What the end of a run tells the user, at the moment it comes up: settings or a project
    // tree that could not be saved or read (error) and the service's messages (not an error).
    // The program points it at its boxes; unset, nothing is shown.
    std::function<void(const QString& text, bool error)> OnReport;

Q_SIGNALS:
    void Notify(const QString& msg);
    void RunningChanged(bool running);
    void Ended();

private:
    void ended();
    void report(const QString& text, bool error) const;

    std::unique_ptr<TDownLoadThread> m_run;
    bool m_doDownload = false;
    TSyncCounter m_counter;
    QString m_endText;
    QString m_notifyMsg;
    bool m_failed = false;
    bool m_cancelled = false;
};

// The process-wide controller, created on first use on the main thread.
TSyncController& SyncController();
