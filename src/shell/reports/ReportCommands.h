#pragma once

#include "ReportRoad.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolBar;
class QWidget;
struct TReportDialogs;
struct TUserReportNode;

// What the report subsystem gives the main window: its settings dialogs (created at start),
// its reports and the picker of stored settings. Until it registers, the reports wait.
struct TReportFactories {
    std::function<TReportDialogs()> Dialogs;
    std::function<std::unique_ptr<TBenutzerReport>()> Benutzer;
    std::function<std::unique_ptr<TStundenzettelReport>(const TStundenzettelSetup&)> Stundenzettel;
    // The chosen stored setting's id, or -1.
    std::function<int(const QString& dlgName, const QString& caption, const QString& ids, QWidget* parent)>
        SelectReportEinst;
};
void SetReportFactories(TReportFactories factories);
// The dialogs for the report registry; none while nothing registered.
TReportDialogs ReportDialogsForStart();

// The report commands of the main window: the hidden report items of "&Auswertungen", the
// menus on the report tool buttons, the last-report button and the report road.
class TReportCommands final : public QObject, public TReportRoadHost {
    Q_OBJECT
public:
    // clickTag: clicks the main-menu item with that tag (depth-first).
    TReportCommands(QWidget* mainWindow, TWindowRights& rights, bool& reportDlgAnzeigen, QString& reportDlgEinst,
                    std::function<void(int tag)> clickTag);
    ~TReportCommands() override;

    TReportRoad& Road() { return *m_road; }
    void AddMenuItems(QMenu* auswertungen);
    void AttachToolBar(QToolBar* bar);
    // Once after the first login; again after the user changed.
    void BuildReportMenu(bool rechteAusblenden);
    // After each database open and on message 2034.
    void BuildUserReportMenu();
    // The stored last report: its id, the button's tag and hint.
    void RestoreLastReport(int id);
    // A report whose settings dialog is there; "" asks for the last report.
    bool ReportReady(const QString& report) const;
    bool LastReportSet() const { return !lastReportName().isEmpty(); }  // a report ran here before
    // States of the menus' items and the general-report button after the command states.
    void ApplyStates(bool busy);

    // TReportRoadHost
    QString UserName() const override;
    TReportSettingsDialog* ReportDialog(const QString& reportName) override;
    std::unique_ptr<TBenutzerReport> CreateReportBenutzer() override;
    std::unique_ptr<TStundenzettelReport> CreateReportStundenzettel(const TStundenzettelSetup& setup) override;
    int SelectReportEinst(const QString& dlgName, const QString& caption, const QString& ids) override;
    void OpenProjektParam() override {}
    void CloseProjektParam() override {}
    void ShowLangText(int nr) override;
    void RunWaiting(const QString& text, const std::function<void()>& work) override;
    void LastReportChanged(int id, const QString& hint) override;

Q_SIGNALS:
    // The last report changed: the command states follow it.
    void StatesChanged();

private:
    void addUserReportItems(QMenu* menu, const std::vector<TUserReportNode>& nodes);
    void queueReportCommand(int tag);
    void reportCommand(int tag);
    QString lastReportName() const;

    QWidget* m_main;
    TWindowRights& m_rights;
    std::unique_ptr<TReportRoad> m_road;
    std::function<void(int)> m_clickTag;
    QMenu* m_pmBerichte = nullptr;
    QMenu* m_pmBenutzerEinst = nullptr;
    QPointer<QAction> m_tbLastReport;
    QPointer<QAction> m_tbRepBenutzer;
    bool m_repBenutzerVisible = true;
    QList<QAction*> m_reportItems;  // hidden items of "&Auswertungen"
};
