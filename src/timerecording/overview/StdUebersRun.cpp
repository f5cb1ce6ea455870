#include "StdUebersRun.h"

#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "StatementWatch.h"
#include "StdUebersQuery.h"
#include "WaitDialog.h"

#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Shared by the worker and the waiting thread; the watch is there only while its statement runs.
struct RunState {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<int> percent{0};
    QMutex mutex;
    TStatementWatch* watch = nullptr;

    void requestCancel()
    {
        cancel.store(true);
        QMutexLocker lock(&mutex);
        if (watch)
            watch->Cancel();
    }
};

void compute(const QString& databaseName, const TStdUebersParams& params, bool bezeich, RunState& state,
             TStdUebersResult& result)
{
    const QSqlDatabase db = DatabaseConnection(databaseName);
    const qint64 work = StdUebersEstimatedWork(db);
    TStatementWatch watch(db, state.cancel, [&state](double fraction) {
        state.percent.store(std::clamp(int(std::lround(fraction * 100)), 0, 99));
    }, work);
    {
        QMutexLocker lock(&state.mutex);
        state.watch = &watch;
    }
    // a cancel that came before the watch was there
    if (state.cancel.load())
        watch.Cancel();
    struct Unwatch {
        RunState& s;
        ~Unwatch()
        {
            QMutexLocker lock(&s.mutex);
            s.watch = nullptr;
        }
    } unwatch{state};
    if (state.cancel.load())
        return;
    auto tree = std::make_unique<TStdUebers>();
    result.kstNr = LoadStdUebers(db, params, *tree);
    const QHash<QString, double> soll = params.sollZeilen() ? LoadSollStunden(db, result.kstNr, FirstOfMonth(params.dateVon),
                                                                               FirstOfMonth(params.dateBis))
                                                            : QHash<QString, double>();
    result.cells = StdUebersCells(*tree, params, bezeich, soll);
    result.tree = std::move(tree);
}

}  // namespace

TStdUebersResult RunStdUebers(const QString& databaseName, const TStdUebersParams& params, bool bezeich,
                              const std::function<void(int percent)>& progress, int waitDelayMs)
{
    TStdUebersResult result;
    RunState state;
    const bool busy = !TStatementWatch::TellsQueryProgress(DatabaseConnection(databaseName));
    const auto told = [&state, busy] { return busy ? StdUebersBusy : state.percent.load(); };
    if (progress)
        progress(told());
    QThread* thread = QThread::create([&] {
        try {
            compute(databaseName, params, bezeich, state, result);
        } catch (...) {
            result.error = std::current_exception();
        }
        // its connection ends with the thread
        CloseThreadConnections();
        state.done.store(true);
    });
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (progress)
            progress(told());
        // again and again: a stop that came between two statements reaches the next one
        if (state.cancel.load())
            state.requestCancel();
    });
    tick.start(100);
    thread->start();
    // a quick answer shows no window; until the window is up, input waits in the queue
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    delay.start(std::max(0, waitDelayMs));
    if (!state.done.load())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!state.done.load()) {
        TWaitDialog wait;
        wait.SetProgressBar(true);
        wait.SetCancelButton(true);
        wait.SetOnCancel([&state] { state.requestCancel(); });
        wait.BeginWait(QStringLiteral("Die Stundenübersicht wird berechnet ..."));
        QTimer waitTick;
        QObject::connect(&waitTick, &QTimer::timeout, &loop, [&] {
            if (busy)
                wait.SetProgressBarBusy();
            else
                wait.SetProgressBarPosition(quint16(state.percent.load()));
        });
        waitTick.start(100);
        // the window keeps input away from the other windows
        while (!state.done.load())
            loop.exec(wait.Visible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        wait.EndWait();
    }
    thread->wait();
    delete thread;
    result.cancelled = state.cancel.load();
    if (result.cancelled) {
        // what it read up to the stop is not shown; the engine's interruption is no failure
        result.tree.reset();
        result.error = nullptr;
    }
    return result;
}
