/*
 * Takes the place of the process-wide shell host while an object lives and logs what is sent or
 * posted. The constructor keeps the host it finds and the destructor puts it back, so nested
 * recorders must end in reverse order of creation.
 */
#include "RecordingShellHost.h"

#include <QObject>

RecordingShellHost::RecordingShellHost() : m_previous(ShellHost()) { SetShellHost(this); }

RecordingShellHost::~RecordingShellHost() { SetShellHost(m_previous); }

qint64 RecordingShellHost::send(ShellMsg msg, const QVariant& wParam, const QVariant& lParam, QObject* target)
{
    // targetGiven is kept beside the QPointer, which turns null once the target is destroyed.
    m_calls.append({msg, wParam, lParam, target, target != nullptr, false});
    if (m_handler) {
        const Call call = m_calls.constLast();  // a copy: the handler may send again
        return m_handler(call);
    }
    return m_results.value(msg, 0);
}

void RecordingShellHost::post(ShellMsg msg, const QVariant& wParam, const QVariant& lParam, QObject* target)
{
    m_calls.append({msg, wParam, lParam, target, target != nullptr, true});
}

QList<RecordingShellHost::Call> RecordingShellHost::callsOf(ShellMsg msg) const
{
    QList<Call> result;
    for (const Call& c : m_calls)
        if (c.msg == msg)
            result.append(c);
    return result;
}
