#pragma once

#include "WindowTable.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// The right lookup the dispatcher asks (the rights service of the logged-in user).
class TWindowRights {
public:
    virtual ~TWindowRights() = default;
    virtual int GetRechte(const QString& user, const QString& area, QString& readFilter, QString& writeFilter,
                          int defaultRight) = 0;
    virtual bool isNo(int right) const = 0;
};

// OpenWindow of the main window without widgets of its own: area and right, the refusal, one
// instance per window name, creation through the factory table.
class TWindowDispatcher final {
public:
    using ShowRefusal = std::function<void(const QString& text)>;
    using Dock = std::function<void(QWidget* window, const QString& name)>;
    using Raise = std::function<void(QWidget* window)>;

    TWindowDispatcher(TWindowRights& rights, ShowRefusal refusal, Dock dock, Raise raise);

    // The area whose right decides over a window name.
    static QString AreaOf(const QString& name);

    // The window now open under that name (created or already there); none when nothing opens.
    QWidget* OpenWindow(const QString& name, const QString& iniFileName, const QString& user, int windowId);
    QWidget* Instance(const QString& name) const;  // none when not open
    // The link every new window is given.
    void SetServerLink(QTcpSocket* link) { m_serverLink = link; }

private:
    TWindowRights& m_rights;
    ShowRefusal m_refusal;
    Dock m_dock;
    Raise m_raise;
    QMap<QString, QPointer<QWidget>> m_instances;  // cleared by the window's destruction
    QTcpSocket* m_serverLink = nullptr;
};
