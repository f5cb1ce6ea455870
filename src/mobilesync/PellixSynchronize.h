#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QSqlDatabase;
class QThread;
class TAllParams;
class TPellix;
struct TPellixZeit;

// The result of one synchronisation run.
struct TSyncCounter {
    int ZeitSendNeu = 0;   // uploaded, new to the service
    int ZeitSendEdit = 0;  // uploaded again
    int ZeitSendDel = 0;   // deletion asked of the service
    int ZeitEmpfNeu = 0;
    int ZeitEmpfDel = 0;
    int PrjEmpfNeu = 0;
    int PrjEmpfDel = 0;
    int TeillstEmpfNeu = 0;
    int TeillstEmpfDel = 0;
    int TaetigEmpfNeu = 0;
    int TaetigEmpfDel = 0;
    int VorgangEmpfNeu = 0;
    int VorgangEmpfDel = 0;
    int ZeitParamNeu = 0;
    int ZeitParamEdit = 0;
    int ZeitParamDel = 0;
    QString SyncUrl;

    void assign(const TSyncCounter& other) { *this = other; }
};

class TPellixSynchronize final {
public:
    // Time entries of every employee not yet sent to the service.
    static int CountUnsentTimes(const QSqlDatabase& db);
    static int CountUnsentTimes();  // on the calling thread's connection
};

// The account a run works for, read from the settings on the starting thread.
struct TSyncAccount {
    QString Firma, Username, Password, Url;
    QDate FirstSyncDate;  // null: no lower bound
    // Service ids confirmed since the last complete list of time entries (see TPrgData).
    QList<qint64> Unconfirmed;
    static TSyncAccount FromPrgData();
};

// One synchronisation run on a worker thread with its own connection and its own service client.
// What the run writes is committed step by step so that a drop or a killed process loses
// nothing and a rerun redoes only what was not committed: each master list and the time mirror
// in one transaction, each upload's answer id right after its answer. A stop aborts the request
// under way; the step it belonged to writes nothing. Progress arrives as queued ThreadNotify
// signals; Finished arrives on the starting thread once the worker ended.
class TDownLoadThread final : public QObject {
    Q_OBJECT
public:
    TDownLoadThread(bool DoDownload, bool DoSyncZeiten, bool DoClearBefore, const TSyncAccount& account,
                    QObject* parent = nullptr);
    ~TDownLoadThread() override;  // asks a running run to stop and waits for it

    // Deadlines of the run's HTTP requests (ms).
    static constexpr int kHttpIdleTimeoutMs = 30000;
    static constexpr int kHttpTotalTimeoutMs = 120000;
    int HttpIdleTimeoutMs = kHttpIdleTimeoutMs;
    int HttpTotalTimeoutMs = kHttpTotalTimeoutMs;

    void Start();  // once
    // Asks the run to stop: the request under way is aborted, the run ends as cancelled.
    void Terminate();
    bool Running() const { return m_running; }

    // Valid after Finished.
    const TSyncCounter& SyncCounter() const { return m_counter; }
    bool isVarodan() const { return m_isVarodan; }
    const QStringList& MessageList() const { return m_messages; }
    bool Failed() const { return !m_error.isEmpty(); }
    // Stopped before its last step: neither failed nor done.
    bool Cancelled() const { return m_cancelled; }
    QString ErrorText() const { return m_error; }  // the password never shows
    QString NotifyMsg() const { return m_notifyMsg; }
    // The ids confirmed since the last complete list, as the next run must know them; valid
    // after Finished, also after a failure.
    QList<qint64> Unconfirmed() const { return QList<qint64>(m_unconfirmed.cbegin(), m_unconfirmed.cend()); }

    // The run itself, on the calling thread with its connection. Throws on the first failure,
    // THttpCancelled when a stop aborted a request.
    void ExecuteSync();

Q_SIGNALS:
    void ThreadNotify(const QString& msg);
    void Finished();

private:
    bool stopped() const;
    void notify(int textId);
    void downloadMasterData(TPellix& client, const QSqlDatabase& db);
    void syncZeitParams(TPellix& client, const QSqlDatabase& db);
    void syncZeiten(TPellix& client, const QSqlDatabase& db);
    void commitUpload(const QSqlDatabase& db, const TPellixZeit& sent, qint64 mobileId);
    void finish();

    bool m_doDownload;
    bool m_doSyncZeiten;
    bool m_doClearBefore;
    TSyncAccount m_account;
    TSyncCounter m_counter;
    bool m_isVarodan = false;
    QStringList m_messages;
    QString m_error;
    bool m_cancelled = false;
    QString m_notifyMsg;
    QSet<qint64> m_unconfirmed;
    std::unique_ptr<TAllParams> m_params;  // the worker's own time-parameter definitions
    QThread* m_thread = nullptr;
    bool m_started = false;
    bool m_running = false;
};
