/*
 * Opens windows by name, with at most one live instance for each. OpenWindow settles the right
 * first, then looks for a factory, then raises an instance that is already open, and only after
 * that creates, records and docks a new one. Because the right comes first, a refused user does
 * not get an open window raised either.
 */
#include "WindowDispatcher.h"

#include "Sprache.h"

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
    // The entry of a destroyed window stays in the map with a null QPointer, so it counts as not
    // open and OpenWindow creates the window anew.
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
    // -1 is also the default passed to GetRechte; for this window it is raised to 1 before isNo
    // judges it.
    if (name == QLatin1String("FrmTaet") && request.right == -1)
        request.right = 1;
    if (m_rights.isNo(request.right)) {
        if (m_refusal)
            m_refusal(SprachStrings() ? SprachStrings()->LoadStr(2273) : QString());
        return nullptr;
    }
    const TWindowFactory factory = WindowFactory(name);
    if (!factory)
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
        // The second right travels in the same number: 2 becomes 102. It is added after the isNo
        // test, which therefore sees the plain value.
        if (m_rights.GetRechte(user, QStringLiteral("RepUebers"), r2, w2, -1) > 0)
            request.right += 100;
    }
    QWidget* window = factory(request);
    if (!window)
        return nullptr;
    m_instances[name] = window;
    if (m_dock)
        m_dock(window, name);
    return window;
}
