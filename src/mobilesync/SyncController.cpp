#include "SyncController.h"

#include "EngineErrorNotice.h"
#include "ExceptionText.h"
#include "PrgData.h"
#include "PrjTree.h"
#include "ShellMsg.h"
#include "Sprache.h"
#include "VarodanError.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <exception>

namespace {

QString controllerText(int id, const QString& repl = QString())
{
    const TSprachStringsTxt* texts = SprachStrings();
    return texts ? texts->GetMsgString(id, repl) : repl;
}

}  // namespace

TSyncController::TSyncController(QObject* parent) : QObject(parent) {}

TSyncController::~TSyncController()
{
    // ~TDownLoadThread stops and awaits the worker; its end handling is gone with this object.
    if (m_run)
        disconnect(m_run.get(), nullptr, this, nullptr);
}

bool TSyncController::Start(bool doDownload, bool doSyncZeiten, bool doClearBefore)
{
    if (m_run)
        return false;
    m_doDownload = doDownload;
    m_run = std::make_unique<TDownLoadThread>(doDownload, doSyncZeiten, doClearBefore, TSyncAccount::FromPrgData());
    m_run->HttpIdleTimeoutMs = HttpIdleTimeoutMs;
    m_run->HttpTotalTimeoutMs = HttpTotalTimeoutMs;
    connect(m_run.get(), &TDownLoadThread::ThreadNotify, this, [this](const QString& msg) {
        m_notifyMsg = msg;
        Q_EMIT Notify(msg);
    });
    connect(m_run.get(), &TDownLoadThread::Finished, this, &TSyncController::ended);
    m_run->Start();
    Q_EMIT RunningChanged(true);
    return true;
}

void TSyncController::Stop()
{
    if (m_run)
        m_run->Terminate();
}

void TSyncController::WaitForEnd()
{
    if (!m_run)
        return;
    QEventLoop loop;
    connect(this, &TSyncController::Ended, &loop, &QEventLoop::quit);
    if (m_run)
        loop.exec();
}

void TSyncController::Shutdown()
{
    Stop();
    WaitForEnd();
}

void TSyncController::ended()
{
    // The worker has ended; the object goes once this handler is through.
    std::unique_ptr<TDownLoadThread> run = std::move(m_run);
    run->disconnect(this);
    m_counter.assign(run->SyncCounter());
    m_failed = run->Failed();
    m_cancelled = !m_failed && run->Cancelled();
    const bool done = !m_failed && !m_cancelled;
    m_endText = m_failed      ? controllerText(12312, run->ErrorText())
                : m_cancelled ? controllerText(14177)
                              : controllerText(12313);
    TPrgData& prg = PrgData();
    const QList<qint64> unconfirmed = run->Unconfirmed();
    if (done || unconfirmed != prg.UnconfirmedIds) {
        // A failed or cancelled run keeps the ids it got confirmed: the next list may not have
        // them yet. Only a whole run counts as the last synchronisation.
        prg.UnconfirmedIds = unconfirmed;
        if (done) {
            if (m_doDownload)
                prg.isVarodan = run->isVarodan();
            prg.LastSyncDate = QDate::currentDate();
        }
        try {
            prg.Save();
        } catch (const std::exception& e) {
            report(ExceptionText(e), true);
        }
    }
    Q_EMIT RunningChanged(false);
    if (!run->MessageList().isEmpty())
        report(run->MessageList().join(QLatin1Char('\n')), false);
    if (m_counter.PrjEmpfNeu > 0 || m_counter.PrjEmpfDel > 0) {
        try {
            TPrjTree* tree = GetPrjTree();
            // an engine error through its presenter, any other as the run's other errors
            if (const auto failure = tree->LoadFromDB(true); failure && !ShowEngineFailure(*failure))
                report(failure->text, true);
            tree->CreateColors();
            tree->SaveColorsToDB();
        } catch (const std::exception& e) {
            report(ExceptionText(e), true);
        }
    }
    SendShellMsg(ShellMsg::UnsentTimesChanged, 0, 1);
    run.release()->deleteLater();
    Q_EMIT Ended();
}

void TSyncController::report(const QString& text, bool error) const
{
    if (OnReport)
        OnReport(text, error);
}

TSyncController& SyncController()
{
    static TSyncController* instance = [] {
        auto* c = new TSyncController(QCoreApplication::instance());
        // Program exit: the run is asked to stop and its end handling still runs.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, c, &TSyncController::Shutdown);
        return c;
    }();
    return *instance;
}
