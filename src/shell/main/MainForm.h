#pragma once

#include "ChildCommands.h"
#include "HelpWork.h"
#include "ControlDescription.h"
#include "MainFormControls.h"
#include "LoginWork.h"
#include "ShellMessages.h"
#include "ShellMsg.h"
#include "StartupWork.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <utility>

class QAction;
class QDockWidget;
class QLabel;
class QToolBar;
class TFrameAufgaben;
class TMyComboBox;
struct TCommandContext;
class QMdiArea;
class QMenu;
class QProgressBar;
class QToolButton;
class TWindowDispatcher;
class TWindowRights;
class TAnimationThread;
class QFrame;
class QTcpSocket;
class TServerLink;
class TReportCommands;
class TMainKern;
class TMainLayoutStore;

// The main window of Pellix: the child-window area PanelWindows, the status bar (user,
// database, unsent times, progress), the routed commands, the start-up, the window dispatcher
// and the host of every window message.
class TVarodanMainForm final : public QMainWindow,
                               public TShellHost,
                               private TShellActions,
                               private TStartupSteps {
    Q_OBJECT
public:
    // rights: the rights service the main window works with (owned).
    explicit TVarodanMainForm(std::unique_ptr<TShellRights> rights, QWidget* parent = nullptr);
    ~TVarodanMainForm() override;

    // Form creation; false when the start failed (the box was shown).
    bool StartCreate();
    // The first activation (run from a zero timer once the window shows). Running, or the
    // program must end (Failed: code 1, Cancelled: code 0).
    TStartupResult StartActivate();

    qint64 send(ShellMsg msg, const QVariant& wParam = {}, const QVariant& lParam = {},
                QObject* target = nullptr) override;
    void post(ShellMsg msg, const QVariant& wParam = {}, const QVariant& lParam = {},
              QObject* target = nullptr) override;

    // The dispatcher: opens or shows the window registered under the name.
    QWidget* OpenWindow(const QString& aName, const QString& aIniFileName = QString());
    void OpenWindowByName(const QString& aName) override { OpenWindow(aName); }
    // Reopens the database; with login, re-runs the login (another user). A cancelled login
    // ends the program, unless keepUserOnCancel: then the user logged in before stays.
    bool OpenDatabase(bool login, bool keepUserOnCancel = false);

    // The link to the program's server (IdTCPClient), handed to data windows and dialogs.
    QTcpSocket* IdTCPClient() const;
    TServerLink& ServerLink() const { return *m_serverLink; }
    // Network mode (registration, notifications, farewell); off in Pellix. Set before the
    // start-up.
    void SetNetworkMode(bool on);
    TShellMessages& Messages() { return m_messages; }
    bool Eingeloggt() const;
    QString StatusUser() const;
    QString StatusDatabase() const;
    QString StatusUnsync() const;
    QAction* Action(const QString& objectName) const;

    // Commands (menus, tool bars, task panel) by edition, rights, busy phase and target.
    void ApplyMenuRights();
    void ApplyCommandStates();
    TCommandContext CommandContext() const;
    void SetLargeSymbols(bool large);
    bool LargeSymbols() const { return m_largeSymbols; }
    void RunTask(int number);  // a task by the number the task panel stores

    // Views: named window layouts.
    QString ViewsFolder() const;
    void SaveView(const QString& name, bool withMainWindow);
    void LoadView(const QString& name);
    void FillViewCombo();
    void PreDefAnsicht1();
    void AnsichtenManager();
    void ResetAllWindows();
    void ResetActiveWindow();

    // MainFormExtras.cpp: options, databases, exports and definitions.
    // The options dialog; reactions off is message 2043's road (only the two saves).
    int OptionenCommand(int pageId, bool onlyThatPage, bool reactions);
    void CreateNewDatabase();
    bool ActivateTestDatabase();  // false when nothing was to do
    bool ActivateWorkDatabase();
    // chosenFile empty: the save dialog asks. False when nothing was exported.
    bool ExportActiveTable(const QString& chosenFile = QString());
    int EditParamDefs(const QString& paramTable, int helpContext);
    void DokumentvorlagenCommand();
    // A window command: "FrmAdr" refused with an outside address source; the windows that
    // start filtered by projects open "FrmProj" first while their FilterProjects value is on.
    void openCommand(const QString& windowName);

protected:
    void closeEvent(QCloseEvent* event) override;
    QMenu* createPopupMenu() override;  // pmSymbol
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMdiArea* PanelWindows() const { return m_panelWindows; }
    QToolBar* ToolBar(const QString& name) const;

    // TShellActions
    void SetFilterButtonPressed(bool pressed) override;
    void FilterSetzen() override;
    void SetRecordCommandsEnabled(bool enabled) override;
    void SetFilterCommandsEnabled(bool enabled) override;
    void ClearViewSelection() override;
    void CloseAllWindows() override;
    void ShowUnsyncCount() override;
    void SetProgress(int position) override;
    bool IsWindowOpen(const QString& name) const override;
    bool IsActiveWindow(const QString& name) const override;
    void ReloadWindow(const QString& name, const QString& data) override;
    void CloseWindow(const QString& name) override;
    QString WindowNameOfId(int id) const override;
    void WindowShown(const QString& name, QObject* form) override;
    void WindowActivated(QObject* form) override;
    void WindowClosed(QObject* form) override;
    void CalendarProjectLinkChanged(QObject* sender, const QString& nr, const QString& bez) override;
    void CalendarShowPauseCheck(int mode) override;
    void NewDatabase() override;
    int ShowOptions(int page, bool onlyThatPage) override;
    void RebuildUserReportMenu() override;
    QString UserReportDialogName() const override;
    bool ReportRegistered(int id) const override;
    TMenuNode MenuTree() const override;
    void ClickMenuItem(void* item) override;

    // TStartupSteps
    void PrepareDatabase() override;
    bool DatabaseExists() override;
    void CreateRights() override {}
    void BuildRegistries() override;
    void BeginBusy() override;
    void OpenDatabase() override;
    void EndBusy() override;
    bool Login() override;
    void AfterLogin() override;
    void ShowStartError(const QString& text) override;
    void RequestServerRestart() override;
    QString ActiveDatabase() const override;

    void createActions();
    void createStatusBar();
    friend class TMainOptionenOpener;
    void registerExtrasCommands();
    void unregisterExtrasCommands();
    // The rights check of an extras command (ExtrasCommandRefusal); shows the refusing text.
    bool extrasRefused(const QString& command);
    // MainFormCommands.cpp
    void finishItem(const TMainBuildStep& step);
    void buildSpecial(const TControlDescription& item, QWidget* parent);
    void runEntry(const TControlDescription& item);
    void runVerb(const TControlDescription& item);
    void defineFilter();
    void createToolPanel();
    void toggleBar(const QString& name);
    void updateSymbolChecks();
    void toggleToolPanel();
    void LoadToolBarLayout();
    void SaveToolBarLayout();
    TMainLayoutStore layoutStore() const;
    void LoadToolPanelState();
    void SaveToolPanelState();
    void runDialogCommand(const QString& name);
    void closeAllBut(const QString& name);
    void fitToPanel(const QString& name);
    void openHelp(THelpCommand command);
    void benutzerWechseln();
    // MainFormReports.cpp
    void createReportCommands();
    void clickMenuTag(int tag);
    // MainFormViews.cpp
    void comboAnsichtActivated(int index);
    QList<QWidget*> openChildren() const;
    void EnableCommands(bool enabled);
    QWidget* activeChild() const;
    // Runs a command on the active child window (or the given one); a window without the
    // command gets a note in the status bar and a beep.
    void runOnActive(TChildCommand command);
    void runOn(QWidget* window, TChildCommand command, const QString& data = {});
    void applyCommandGroups();
    void adjustChildrenToArea();
    void dockWindow(QWidget* window, const QString& name);
    void raiseWindow(QWidget* window);
    void deliverToTarget(ShellMsg msg, const QVariant& wParam, const QVariant& lParam, QObject* target);

    std::unique_ptr<TShellRights> m_rights;
    std::unique_ptr<TMainKern> m_kern;
    std::unique_ptr<TWindowRights> m_dispatcherRights;
    std::unique_ptr<TWindowDispatcher> m_dispatcher;
    TServerLink* m_serverLink = nullptr;
    TShellMessages m_messages;
    QMdiArea* m_panelWindows = nullptr;
    QLabel* m_statusUser = nullptr;
    QLabel* m_statusDatabase = nullptr;
    QLabel* m_panelAnzSync = nullptr;
    QProgressBar* m_progress = nullptr;
    QFrame* m_panelProgress = nullptr;  // busy phase
    QPointer<TAnimationThread> m_animation;
    QMenu* m_mnuStammdaten = nullptr;
    QMenu* m_mnuSymbol = nullptr;
    QList<QToolBar*> m_toolBars;
    QDockWidget* m_toolPanel = nullptr;
    TFrameAufgaben* m_frameAufgaben = nullptr;
    TReportCommands* m_reportCommands = nullptr;
    TMyComboBox* m_comboAnsicht = nullptr;
    QAction* m_aufgabenleiste = nullptr;
    QList<QAction*> m_tableCommands;
    QHash<QString, std::pair<TCmdNeed, QString>> m_entryRoutes;  // the window or dialog an entry opens
    QAction* m_stammdatenAction = nullptr;
    QAction* m_tbWarningAction = nullptr;
    QList<QKeySequence> m_clipboardKeys;
    bool m_largeSymbols = false;
    int m_lastReport = 701;
    QList<QAction*> m_recordActions;
    QList<QAction*> m_filterActions;
    QList<QAction*> m_clipboardActions;
    QAction* m_tbApplyFilter = nullptr;
};
