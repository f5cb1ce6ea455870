#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>

class QThread;
class TAllParams;
class TStatementWatch;

// The maintenance page's table actions on the active database. Table names come only from the
// database's own catalogue and are quoted by its dialect.
enum class TMaintenanceAction { Check, Optimize };
enum class TMaintenanceScope { OneTable, ParamTables, AllTables };

class TTableMaintenance final {
public:
    // line: a memo line; progress: percent done of the run over all tables, also while a
    // table's check runs (an estimate where the engine tells how far it got).
    using Line = std::function<void(const QString& text)>;
    using Progress = std::function<void(int percent)>;

    TTableMaintenance(const QSqlDatabase& db, Line line, Progress progress = {});

    // The tables of the database, in catalogue order.
    QStringList TableNames() const;
    // One table: an unknown name throws VarodanError before anything runs; an error of a
    // statement ends the action (thrown). Lines: label + name, findings, text 6702. A check
    // that finds faults runs the engine's repair.
    void RunOne(TMaintenanceAction action, const QString& table);
    // Every table: an error is written as a line and the run goes on. False when one failed.
    bool RunAll(TMaintenanceAction action);
    // The parameter registry checks (and creates) its value tables.
    void RunParamTables(TAllParams& params);

    // From any thread: the running statement ends and no further table starts; the run then
    // throws (RunOne) or ends with a line (RunAll) and Cancelled() is true.
    void Cancel();
    bool Cancelled() const { return m_cancel.load(); }

private:
    void runTable(TMaintenanceAction action, const QString& table, int index, int count);
    void runStatement(const QString& sql, qint64 work, const std::function<void(double)>& progress,
                      QStringList* findings);
    QString label(TMaintenanceAction action) const;

    QSqlDatabase m_db;
    Line m_line;
    Progress m_progress;
    std::atomic<bool> m_cancel{false};
    std::mutex m_watchMutex;
    TStatementWatch* m_watch = nullptr;  // the running statement's, under m_watchMutex
};

// One maintenance run on a worker thread with its own connection to the active database, so
// the window keeps answering; its lines and progress arrive as queued signals.
class TMaintenanceRun final : public QObject {
    Q_OBJECT
public:
    explicit TMaintenanceRun(QObject* parent = nullptr);
    ~TMaintenanceRun() override;  // cancels and waits for a run still going

    // OneTable or AllTables (the parameter tables run on the caller's thread).
    void Start(TMaintenanceAction action, TMaintenanceScope scope, const QString& table = {});
    void Cancel();
    bool Running() const { return m_thread != nullptr; }

Q_SIGNALS:
    void line(const QString& text);
    void progress(int percent);
    // ok: every table without error; error: what ended a one-table run (empty otherwise).
    void finished(bool ok, bool cancelled, const QString& error);

private:
    QThread* m_thread = nullptr;
    std::atomic<TTableMaintenance*> m_work{nullptr};
    std::atomic<bool> m_cancelAsked{false};
    bool m_ok = false;         // results of the last run, written by its thread before it ends
    bool m_cancelled = false;
    QString m_error;
};
