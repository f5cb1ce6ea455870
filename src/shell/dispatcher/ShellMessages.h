#pragma once

#include "ShellMsg.h"

#include <QString>
#include <QStringList>

#include <vector>

class QObject;
class TReportRoad;

// A refresh line "REFRESH " + window name + "," + computer [+ "," + data].
struct TRefreshLine {
    QString window;
    QString computer;
    QString data;
};
// None (empty window) when the text does not start with "REFRESH".
TRefreshLine ParseRefreshLine(const QString& text);
// This computer's name as refresh lines carry it: upper case, umlauts included.
QString RefreshComputerName(const QString& computerName);

// A menu as a tree of tags, for the depth-first search of message 2030.
struct TMenuNode {
    int tag = 0;
    void* item = nullptr;  // the menu item (a QAction of the main window)
    std::vector<TMenuNode> children;
};
// The first node with that tag, an item before its children, children in order; none when
// no node has it.
const TMenuNode* FindMenuTag(const TMenuNode& root, int tag);

// What the message handlers act on: the main window implements it, tests use a recording fake.
class TShellActions {
public:
    virtual ~TShellActions() = default;

    virtual void SetFilterButtonPressed(bool pressed) = 0;
    virtual void FilterSetzen() = 0;  // "Filter setzen" on the active window
    virtual void SetRecordCommandsEnabled(bool enabled) = 0;
    virtual void SetFilterCommandsEnabled(bool enabled) = 0;
    virtual void ClearViewSelection() = 0;
    virtual void CloseAllWindows() = 0;
    virtual void ShowUnsyncCount() = 0;
    virtual void SetProgress(int position) = 0;

    // Open child windows by window name.
    virtual bool IsWindowOpen(const QString& name) const = 0;
    virtual bool IsActiveWindow(const QString& name) const = 0;
    // Reloads the named open window when it is a data window (or the hours overview).
    virtual void ReloadWindow(const QString& name, const QString& data) = 0;
    virtual void CloseWindow(const QString& name) = 0;
    virtual void OpenWindowByName(const QString& name) = 0;
    // Registered window name of a window id; empty when none.
    virtual QString WindowNameOfId(int id) const = 0;

    // The open-window list.
    virtual void WindowShown(const QString& name, QObject* form) = 0;
    virtual void WindowActivated(QObject* form) = 0;
    virtual void WindowClosed(QObject* form) = 0;

    // Calls on the open calendar; nothing when it is not open.
    virtual void CalendarProjectLinkChanged(QObject* sender, const QString& nr, const QString& bez) = 0;
    virtual void CalendarShowPauseCheck(int mode) = 0;

    virtual void NewDatabase() = 0;
    virtual int ShowOptions(int page, bool onlyThatPage) = 0;
    virtual void RebuildUserReportMenu() = 0;
    virtual QString UserReportDialogName() const = 0;
    // Reports: whether a report id is registered; running through its menu command.
    virtual bool ReportRegistered(int id) const = 0;
    virtual TMenuNode MenuTree() const = 0;
    virtual void ClickMenuItem(void* item) = 0;
};

// The main window's handlers, one per message, free of widgets. The window's state that the
// messages change (project link, open project windows, report road) lives here.
class TShellMessages final {
public:
    explicit TShellMessages(TShellActions& actions) : m_actions(actions) {}

    // Every message of the main window; unknown and unhandled numbers give 0.
    qint64 Handle(ShellMsg msg, const QVariant& wParam, const QVariant& lParam);

    // The report road that runs stored settings without their dialog (2030, 2032); none
    // leaves every report to its menu command.
    void SetReportRoad(TReportRoad* road) { m_road = road; }

    // Message 1067 and the server's notifications.
    void RefreshWindowsByMessage(const QString& text, bool force);

    QString ThisComputer;  // upper case (RefreshComputerName)
    QString ProjektLinkAktProject;
    QString ProjektLinkAktPrjBez;
    int AnzDatWinPrj = 0;
    bool ReportDlgAnzeigen = true;
    QString ReportDlgEinst;

private:
    void CommandState(int kind, int value);
    void RunReport(int idOrTag, int lParam);
    void RunReportSetting(bool showDialog, const QVariant& setting);
    void ClickMenuTag(int tag);

    TShellActions& m_actions;
    TReportRoad* m_road = nullptr;
};

// Parameter of 2024 as the senders build it (2032's: ReportSettingParam beside ShellMsg).
QVariant ProjectLinkParam(const QString& nr, const QString& bez);
