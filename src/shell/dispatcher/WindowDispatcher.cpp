#include "WindowDispatcher.h"

#include "Sprache.h"

#include <map>

namespace {

std::map<QString, TWindowFactory>& factories()
{
    static std::map<QString, TWindowFactory> table;
    return table;
}

std::map<QString, TDialogRunner>& dialogRunners()
{
    static std::map<QString, TDialogRunner> table;
    return table;
}

}  // namespace

void RegisterDialog(const QString& name, TDialogRunner runner) { dialogRunners()[name] = std::move(runner); }
void UnregisterDialog(const QString& name) { dialogRunners().erase(name); }
bool HasDialog(const QString& name) { return dialogRunners().count(name) > 0; }

int RunDialog(const QString& name, QWidget* parent)
{
    const auto it = dialogRunners().find(name);
    if (it == dialogRunners().end())
        return -1;
    const TDialogRunner runner = it->second;  // the runner may change the table
    return runner(parent);
}

void RegisterWindowFactory(const QString& name, TWindowFactory factory) { factories()[name] = std::move(factory); }
void UnregisterWindowFactory(const QString& name) { factories().erase(name); }

QStringList RegisteredWindowNames()
{
    QStringList names;
    for (const auto& [name, factory] : factories())
        names.append(name);
    return names;
}

bool HasWindowFactory(const QString& name) { return factories().count(name) > 0; }

TWindowDispatcher::TWindowDispatcher(TWindowRights& rights, ShowRefusal refusal, Dock dock, Raise raise)
    : m_rights(rights), m_refusal(std::move(refusal)), m_dock(std::move(dock)), m_raise(std::move(raise))
{
}

QString TWindowDispatcher::AreaOf(const QString& name)
{
    if (name == QLatin1String("FrmTeilRg"))
        return QStringLiteral("FrmRech");
    if (name == QLatin1String("FrmTeilAng"))
        return QStringLiteral("FrmAngeb");
    return name;
}

QWidget* TWindowDispatcher::Instance(const QString& name) const
{
    const auto it = m_instances.constFind(name);
    return it == m_instances.constEnd() ? nullptr : it->data();
}

QWidget* TWindowDispatcher::OpenWindow(const QString& name, const QString& iniFileName, const QString& user,
                                       int windowId)
{
    TWindowRequest request;
    request.name = name;
    request.iniFileName = iniFileName;
    request.windowId = windowId;
    request.serverLink = m_serverLink;
    request.right = m_rights.GetRechte(user, AreaOf(name), request.readFilter, request.writeFilter, -1);
    if (name == QLatin1String("FrmTaet") && request.right == -1)
        request.right = 1;
    if (m_rights.isNo(request.right)) {
        if (m_refusal)
            m_refusal(SprachStrings() ? SprachStrings()->LoadStr(2273) : QString());
        return nullptr;
    }
    const auto factory = factories().find(name);
    if (factory == factories().end())
        return nullptr;  // not a window of this edition
    if (QWidget* open = Instance(name)) {
        if (m_raise)
            m_raise(open);
        return open;
    }
    if (name == QLatin1String("FrmKlnd")) {
        QString read, write;
        m_rights.GetRechte(user, QStringLiteral("PrjAndere"), read, write, -1);
        request.prjReadFilter = read;
        request.prjWriteFilter = write;
        QString r2, w2;
        if (m_rights.GetRechte(user, QStringLiteral("RepUebers"), r2, w2, -1) > 0)
            request.right += 100;
    }
    QWidget* window = factory->second(request);
    if (!window)
        return nullptr;
    m_instances[name] = window;
    if (m_dock)
        m_dock(window, name);
    return window;
}
