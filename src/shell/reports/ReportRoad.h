#pragma once

#include "ReportInterfaces.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TWindowRights;

// What the road needs from the main window and the report subsystem.
class TReportRoadHost {
public:
    virtual ~TReportRoadHost() = default;
    virtual QString UserName() const = 0;
    // The settings dialog of a report of the registry; none while the report has no dialog.
    virtual TReportSettingsDialog* ReportDialog(const QString& reportName) = 0;
    virtual std::unique_ptr<TBenutzerReport> CreateReportBenutzer() = 0;
    virtual std::unique_ptr<TStundenzettelReport> CreateReportStundenzettel(const TStundenzettelSetup& setup) = 0;
    // The user picks one of the stored settings in the ";"-list; its id, or -1 when none.
    virtual int SelectReportEinst(const QString& dlgName, const QString& caption, const QString& ids) = 0;
    virtual void OpenProjektParam() = 0;
    virtual void CloseProjektParam() = 0;
    virtual void ShowLangText(int nr) = 0;
    virtual void RunWaiting(const QString& text, const std::function<void()>& work) = 0;
    virtual void LastReportChanged(int id, const QString& hint) = 0;
};

// The one rule of report rights, the same on every road (the menu, message 2032 by name or by
// id, the menus of stored settings): right 0 runs every setting; right 1 runs only the stored
// settings of its list (the write filter, ";"-separated ids); any other value (2, negative, or
// one the rights do not define) means no and empties the list.
enum class TReportAccess { All, ListedSettings, None };
TReportAccess ReportAccessOf(int right, QString& settingsList);


// The report road of the main window. The two flags belong to the main window's message
// state and are shared with it.
class TReportRoad final {
public:
    TReportRoad(TReportRoadHost& host, TWindowRights& rights, bool& reportDlgAnzeigen, QString& reportDlgEinst);

    bool CheckReportRights(const QString& report, QString& readFilter, QString& writeFilter, QString& prjFilter);
    bool CheckUserReportRights(int settingId, QString& readFilter, const QString& report = QStringLiteral("RepUser"));
    bool PrepareReportDialog(const QString& report, bool recalc, QString& prjFilter, QString& readFilter, bool show);
    void RunReport(const QString& report, bool recalc);
    void RunStundenzettel();  // the menu command "Stunden&zettel ..."
    void PrintStundenzettel(bool preview);
    void RunUserReportSetting(const QString& report, int settingId);
    void SetLastReport(const QString& report);

    // Message 2030 with lParam 0: preselects "Standard"; true when the report ran already.
    bool OpenReportStandard(int reportId);
    // Message 2032 without dialog on the general kind of dialog: runs the setting, true.
    bool RunSettingWithoutDialog(int reportId, int settingId);

    int LastReportID() const { return m_lastReportId; }
    void SetLastReportID(int id) { m_lastReportId = id; }

private:
    int rightOf(const QString& area, QString& read, QString& write);
    void readSetting(TReportSettingsDialog& dlg, int id, const QString& readFilter);

    TReportRoadHost& m_host;
    TWindowRights& m_rights;
    bool& m_dlgAnzeigen;
    QString& m_dlgEinst;
    int m_lastReportId = 701;
};
