#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;
class TFilterField;
class TvroChildForm;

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
TWindowFactory WindowFactory(const QString& name);  // empty when none

// The modal dialogs of the main window's commands (all reports, options, exports), filled
// by the feature libraries like the window table. A runner shows its dialog and gives the
// modal result.
using TDialogRunner = std::function<int(QWidget* parent)>;
void RegisterDialog(const QString& name, TDialogRunner runner);
void UnregisterDialog(const QString& name);
bool HasDialog(const QString& name);
// -1 when no dialog of that name is registered.
int RunDialog(const QString& name, QWidget* parent);

// Windows that other places ask for their filterable fields (the rights editor, the global
// project filter) without showing them. A source creates its window hidden; FilterFieldsOf
// takes the fields from it and frees it at once.
using TFilterFieldSource = std::function<TvroChildForm*(const TWindowRequest& request)>;
void RegisterFilterFieldSource(const QString& name, TFilterFieldSource source);
void UnregisterFilterFieldSource(const QString& name);
bool HasFilterFieldSource(const QString& name);
// The fields of the window registered for request.name, in its order; empty when none is.
std::vector<std::unique_ptr<TFilterField>> FilterFieldsOf(const TWindowRequest& request);
