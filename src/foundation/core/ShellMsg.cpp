/*
 * Forwards messages to one registered host, so senders need no knowledge of the main window, and
 * packs and unpacks the parameters they carry.
 */
#include "ShellMsg.h"

#include <QObject>
#include <QStringList>

namespace {

// Not owned: whoever registers a host must reset this to null before the host is destroyed.
TShellHost* g_host = nullptr;

}  // namespace

TShellHost* ShellHost() { return g_host; }

void SetShellHost(TShellHost* host) { g_host = host; }

qint64 SendShellMsg(ShellMsg msg, const QVariant& wParam, const QVariant& lParam)
{
    return g_host ? g_host->send(msg, wParam, lParam) : 0;
}

void PostShellMsg(ShellMsg msg, const QVariant& wParam, const QVariant& lParam)
{
    if (g_host)
        g_host->post(msg, wParam, lParam);
}

QVariant ReportSettingParam(const QString& settingName, int reportId, int settingId)
{
    // Order is fixed: name, report id, setting id, with both numbers as decimal text.
    return QStringList{settingName, QString::number(reportId), QString::number(settingId)};
}

QVariant ObjectParam(QObject* object) { return QVariant::fromValue(object); }

QObject* ParamObject(const QVariant& value)
{
    return value.canConvert<QObject*>() ? value.value<QObject*>() : nullptr;
}
