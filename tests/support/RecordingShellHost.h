#pragma once

#include "ShellMsg.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QVariant>

#include <functional>

// Stands in for the main window: records every message in order, answers send() with a result
// set per message (0 otherwise) and can act on a message like the main window would. Installs
// itself as the process-wide host while it lives.
class RecordingShellHost final : public TShellHost {
public:
    struct Call {
        ShellMsg msg;
        QVariant wParam;
        QVariant lParam;
        QPointer<QObject> target;  // null: the main window
        bool targetGiven = false;
        bool posted = false;
    };
    using Handler = std::function<qint64(const Call&)>;

    RecordingShellHost();
    ~RecordingShellHost() override;
    RecordingShellHost(const RecordingShellHost&) = delete;
    RecordingShellHost& operator=(const RecordingShellHost&) = delete;

    qint64 send(ShellMsg msg, const QVariant& wParam, const QVariant& lParam, QObject* target) override;
    void post(ShellMsg msg, const QVariant& wParam, const QVariant& lParam, QObject* target) override;

    void setResult(ShellMsg msg, qint64 result) { m_results[msg] = result; }
    // Called for every sent message after it was recorded; its value is the result.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    const QList<Call>& calls() const { return m_calls; }
    QList<Call> callsOf(ShellMsg msg) const;
    void clear() { m_calls.clear(); }

private:
    QList<Call> m_calls;
    QMap<ShellMsg, qint64> m_results;
    Handler m_handler;
    TShellHost* m_previous = nullptr;
};
