#pragma once

#include <QVariant>
#include <QtGlobal>

class QObject;

// Messages from child windows, dialogs and services to the main window (and, for a few, from
// the window list to child windows). The numbers are those of the system's window messages
// (WM_USER = 1024), kept so that stored and logged values stay comparable. Texts travel as
// QString in wParam; windows and objects as QObject* in a QVariant.
enum class ShellMsg : int {
    CommandState = 1040,         // wParam a TCommandStateKind, lParam its value
    RecalcHook = 1064,           // no effect
    ClearViewSelection = 1065,   // the views box shows no selection
    Unused1066 = 1066,           // no effect
    RefreshWindow = 1067,        // wParam "REFRESH " + window name + "," + computer [+ "," + data]; lParam 1 any computer
    CloseAllWindows = 1068,
    ShowAddress = 1069,          // wParam address id, lParam 1 new address; no effect in this edition
    WindowActivated = 1070,      // to the main window: wParam window name, lParam the form;
                                 // to a child window: wParam 0 = draw the caption bar inactive
    WindowClosed = 1071,         // wParam window name, lParam the form
    WindowShown = 1072,          // wParam window name, lParam the form
    UnsentTimesChanged = 1073,   // lParam 1 also reloads the calendar
    ProjectLinkChanged = 2024,   // wParam project tree item, lParam the sender
    Unused2025 = 2025,
    ProjectNumberChanged = 2026, // no effect
    ProjectTreeReloaded = 2027,  // not handled
    NewDatabase = 2028,
    RunReport = 2030,            // wParam report id 700..720 or menu tag; lParam 0 = stored setting "Standard"
    RunReportSetting = 2032,     // wParam 1 = show the dialog first; lParam the stored setting
    UserReportsChanged = 2034,   // wParam dialog name
    ProjectWindowClosed = 2035,
    ProjectWindowOpened = 2036,
    ReopenWindow = 2037,         // wParam window id
    ApplyProfile = 2038,         // private: a settings-profile dialog posts it to itself
    Unused2039 = 2039,
    Unused2040 = 2040,
    OpenWindowById = 2041,       // wParam window id
    ProgressPosition = 2042,     // wParam percent
    ShowOptions = 2043,          // wParam page id, lParam non-zero = only that page; result the modal result
    ReloadDataWindow = 2044,     // wParam window name
    ClearTextRecord = 2045,
    EditPersonGroup = 2046,      // no effect
    Unused2047 = 2047,
    Unused2048 = 2048,
    Unused2049 = 2049,
    Unused2050 = 2050,
    PartialServiceFocused = 2051,  // no effect
    CostsRecalculated = 2052,      // no effect
    Unused2055 = 2055,
    Unused2056 = 2056,
    Unused2057 = 2057,
    Unused2058 = 2058,
    PauseCheckDisplay = 2059,    // wParam 0 hide, 1 side bar, 2 separate dialog; posted
};

// wParam of ShellMsg::CommandState.
enum TCommandStateKind : int {
    cskRecordFocus = 1,      // no effect in the main window
    cskClipboard = 2,        // lParam 1: the clipboard holds text
    cskFilterButton = 8,     // lParam 1 pressed, 10 only shown pressed
    cskRecordCommands = 10,  // lParam >= 1: record commands enabled
    cskFilterCommands = 11,  // lParam 1: filter commands enabled
};

// What a window or service talks to instead of the main window's handle. The main window
// implements it; tests use a recording fake.
class TShellHost {
public:
    virtual ~TShellHost() = default;

    // Runs the handler of target (the main window when null) before it returns and gives the
    // handler's result.
    virtual qint64 send(ShellMsg msg, const QVariant& wParam = {}, const QVariant& lParam = {},
                        QObject* target = nullptr) = 0;
    // Queues the message; its handler runs later on the main thread.
    virtual void post(ShellMsg msg, const QVariant& wParam = {}, const QVariant& lParam = {},
                      QObject* target = nullptr) = 0;
};

// The process-wide host (the main window); null before it exists and after it is gone.
TShellHost* ShellHost();
void SetShellHost(TShellHost* host);

// Through ShellHost(); without a host nothing happens and SendShellMsg gives 0.
qint64 SendShellMsg(ShellMsg msg, const QVariant& wParam = {}, const QVariant& lParam = {});
void PostShellMsg(ShellMsg msg, const QVariant& wParam = {}, const QVariant& lParam = {});

// lParam of ShellMsg::RunReportSetting as every sender builds it; settingId: the stored
// setting's database id (-1 when the sender has none).
QVariant ReportSettingParam(const QString& settingName, int reportId, int settingId = -1);

// A window or object as a message parameter, and back (null when the value holds none).
QVariant ObjectParam(QObject* object);
QObject* ParamObject(const QVariant& value);
