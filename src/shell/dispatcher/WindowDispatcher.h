#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QTcpSocket;

// What a window gets when the dispatcher creates it.
struct TWindowRequest {
    QString name;          // window name ("FrmPers")
    QString iniFileName;   // view file to read the geometry from; empty otherwise
    int right = 0;         // the user's right on the window's area
    QString readFilter;
    QString writeFilter;
    QString prjReadFilter;   // calendar only: projects of other users
    QString prjWriteFilter;  // calendar only
    int windowId = 0;        // registry id; 0 when the name is not registered
    QTcpSocket* serverLink = nullptr;  // the main window's link to the program's server; may be null
};

// Creates the widget of one window name; the shell docks it on the child-window area. The
// feature libraries fill the table at start, the shell never includes their windows.
using TWindowFactory = std::function<QWidget*(const TWindowRequest& request)>;

void RegisterWindowFactory(const QString& name, TWindowFactory factory);
void UnregisterWindowFactory(const QString& name);
QStringList RegisteredWindowNames();  // in name order
bool HasWindowFactory(const QString& name);

// The modal dialogs of the main window's commands (all reports, options, exports), filled
// by the feature libraries like the window table. A runner shows its dialog and gives the
// modal result.
using TDialogRunner = std::function<int(QWidget* parent)>;
void RegisterDialog(const QString& name, TDialogRunner runner);
void UnregisterDialog(const QString& name);
bool HasDialog(const QString& name);
// -1 when no dialog of that name is registered.
int RunDialog(const QString& name, QWidget* parent);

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
