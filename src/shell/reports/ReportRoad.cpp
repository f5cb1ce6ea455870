/*
 * Takes a report from the rights check through its settings to preview or print. RunReport notes
 * the last report, lets PrepareReportDialog settle rights and settings, then copies the dialog's
 * setup into a new report object and previews it. The timesheet shares the preparation but fills
 * its own report class. Stored settings are read into the dialog first and then go through
 * RunReport with the dialog switched off. Two flags shared with the main window steer a run:
 * whether the dialog appears, and the name of a setting to preselect; both return to true and
 * empty when the preparation ends.
 */
#include "ReportRoad.h"

#include "UserReportStore.h"

#include "FormList.h"
#include "Sprache.h"
#include "WindowDispatcher.h"

namespace {

// Empty when no language strings are loaded; callers have to cope with that.
QString roadText(int nr)
{
    return SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
}

// Puts the flags back for the next report, also when a report fails on the way.
class RoadFlagReset final {
public:
    RoadFlagReset(bool& anzeigen, QString& einst) : m_anzeigen(anzeigen), m_einst(einst) {}
    // Guards may nest: PrepareReportDialog resets the flags inside RunReport, and the second reset
    // changes nothing more.
    ~RoadFlagReset()
    {
        m_anzeigen = true;
        m_einst.clear();
    }
    RoadFlagReset(const RoadFlagReset&) = delete;
    RoadFlagReset& operator=(const RoadFlagReset&) = delete;

private:
    bool& m_anzeigen;
    QString& m_einst;
};

// Pairs the host's open and close calls, so each early return or exception in between still
// closes.
class ProjektParamOpen final {
public:
    explicit ProjektParamOpen(TReportRoadHost& host) : m_host(host) { m_host.OpenProjektParam(); }
    ~ProjektParamOpen() { m_host.CloseProjektParam(); }
    ProjektParamOpen(const ProjektParamOpen&) = delete;
    ProjektParamOpen& operator=(const ProjektParamOpen&) = delete;

private:
    TReportRoadHost& m_host;
};

}  // namespace

// Right 1 with "3;7" keeps the list and gives ListedSettings; right 1 with an empty list gives
// None. Right 0 leaves the list as it is.
TReportAccess ReportAccessOf(int right, QString& settingsList)
{
    if (right == 0)
        return TReportAccess::All;
    if (right == 1 && !settingsList.isEmpty())
        return TReportAccess::ListedSettings;
    settingsList.clear();
    return TReportAccess::None;
}

TReportRoad::TReportRoad(TReportRoadHost& host, TWindowRights& rights, bool& reportDlgAnzeigen, QString& reportDlgEinst)
    : m_host(host), m_rights(rights), m_dlgAnzeigen(reportDlgAnzeigen), m_dlgEinst(reportDlgEinst)
{
}

int TReportRoad::rightOf(const QString& area, QString& read, QString& write)
{
    // Emptied first, so that no filter from an earlier query survives if the call leaves one
    // unset.
    read.clear();
    write.clear();
    return m_rights.GetRechte(m_host.UserName(), area, read, write, -1);
}

// True means unrestricted access. On false the write filter tells the rest: if filled, the caller
// may go on with the listed settings; if empty, the refusal has already been shown. The project
// filter is filled in either case.
bool TReportRoad::CheckReportRights(const QString& report, QString& readFilter, QString& writeFilter,
                                    QString& prjFilter)
{
    const int right = rightOf(report, readFilter, writeFilter);
    QString prjWrite;
    rightOf(QStringLiteral("PrjAndereRep"), prjFilter, prjWrite);
    if (ReportAccessOf(right, writeFilter) == TReportAccess::All)
        return true;
    // A write filter left means the user may run the stored settings listed in it.
    if (writeFilter.isEmpty())
        m_host.ShowLangText(2274);
    return false;
}

bool TReportRoad::CheckUserReportRights(int settingId, QString& readFilter, const QString& report)
{
    QString writeFilter;
    const TReportAccess access = ReportAccessOf(rightOf(report, readFilter, writeFilter), writeFilter);
    if (access == TReportAccess::All)
        return true;
    // With the list "3;7", setting 7 passes and setting 9 gets the refusal message.
    if (access == TReportAccess::ListedSettings && EinstIdList(writeFilter).contains(settingId))
        return true;
    m_host.ShowLangText(2274);
    return false;
}

void TReportRoad::readSetting(TReportSettingsDialog& dlg, int id, const QString& readFilter)
{
    // Filter and id have to be in place before EinstellungenLesen reads the setting.
    dlg.SetReportRechteFilter(readFilter);
    dlg.SetAktEinstDBID(id);
    if (auto* general = dynamic_cast<TBenutzerReportDialog*>(&dlg)) {
        // The mark covers both the reading and OkAction and is taken back afterwards, so a later
        // normal opening does not count as called by the menu.
        general->SetCalledByMenu(true);
        dlg.EinstellungenLesen();
        general->OkAction();
        general->SetCalledByMenu(false);
    } else {
        dlg.EinstellungenLesen();
    }
}

// Returns whether the report should run. The dialog appears only if both show and the shared flag
// allow it; otherwise the settings are used without asking. A refused right, a missing dialog or
// no valid choice gives false.
bool TReportRoad::PrepareReportDialog(const QString& report, bool recalc, QString& prjFilter, QString& readFilter,
                                      bool show)
{
    // Set up before the first return, so a flag meant for this report cannot affect the next one,
    // even when there is no dialog.
    RoadFlagReset reset(m_dlgAnzeigen, m_dlgEinst);
    TReportSettingsDialog* dlg = m_host.ReportDialog(report);
    if (!dlg)
        return false;
    QString writeFilter;
    bool run = false;
    if (CheckReportRights(report, readFilter, writeFilter, prjFilter)) {
        dlg->SetReportRechteFilter(readFilter);
        dlg->SetPrjRechteFilter(prjFilter);
        if (!m_dlgEinst.isEmpty()) {
            dlg->SetStandardGelesen(true);
            if (auto* general = dynamic_cast<TBenutzerReportDialog*>(dlg))
                general->SetCalledByMenu(true);
            dlg->GetEinstByName(m_dlgEinst);
        }
        if (show && m_dlgAnzeigen) {
            run = dlg->ShowModalOk();
        } else {
            dlg->SetProperties();
            run = true;
        }
    } else if (!writeFilter.isEmpty()) {
        // Stored settings only: just those listed in the write filter run.
        const QList<int> allowed = EinstIdList(writeFilter);
        int id = -1;
        bool read = false;
        if (show && m_dlgAnzeigen) {
            id = m_host.SelectReportEinst(dlg->DlgName(), dlg->Caption(), writeFilter);
        } else if (!m_dlgEinst.isEmpty()) {
            id = dlg->GetEinstByName(m_dlgEinst);
        } else {
            // RunUserReportSetting has stored this id in the dialog and read the setting, so
            // reading it again is skipped.
            id = dlg->AktEinstDBID();  // read already by a run of a stored setting
            read = true;
        }
        // The id is checked against the list however it was found, so a setting chosen by name
        // runs only if it is listed too. The value -1 from a cancelled choice ends here.
        if (id >= 0 && allowed.contains(id)) {
            if (!read)
                readSetting(*dlg, id, readFilter);
            run = true;
        }
    }
    // The recalculation before a report has nothing to do in this program.
    Q_UNUSED(recalc);
    return run;
}

void TReportRoad::SetLastReport(const QString& report)
{
    const TReportItem* item = ReportList() ? ReportList()->ReportItemByName(report) : nullptr;
    // An unknown report leaves the previous last report in place.
    if (!item)
        return;
    QString hint = roadText(220);
    // The display name replaces "%s" in the text; without a text the display name alone is the
    // hint.
    hint = hint.isEmpty() ? item->DisplayName : hint.replace(QStringLiteral("%s"), item->DisplayName);
    // Stored before the host is told, because its listeners may ask for LastReportID at once.
    m_lastReportId = item->ID;
    m_host.LastReportChanged(item->ID, hint);
}

void TReportRoad::RunReport(const QString& report, bool recalc)
{
    // Comes before the rights check, so a report that is refused or cancelled still becomes the
    // last report.
    SetLastReport(report);
    RoadFlagReset reset(m_dlgAnzeigen, m_dlgEinst);
    ProjektParamOpen projektParam(m_host);
    QString prjFilter;
    QString readFilter;
    // The flag is passed by value, so the reset inside the call does not change what show means
    // there.
    if (!PrepareReportDialog(report, recalc, prjFilter, readFilter, m_dlgAnzeigen))
        return;
    TReportSettingsDialog* dlg = m_host.ReportDialog(report);
    if (!dlg)
        return;
    std::unique_ptr<TBenutzerReport> rep = m_host.CreateReportBenutzer();
    if (!rep)
        return;
    // Taken only now, when the dialog holds the settings confirmed or loaded by the preparation.
    const TReportSetup s = dlg->Setup();
    rep->SummierungHierarchie(s.SummierungHierarchie);
    rep->HierarchieSummSubProj(s.HierarchieSummSubProj);
    rep->HierarchieSummColor(s.HierarchieSummColor);
    for (const auto& column : s.Spalten)
        rep->AddSpalte(*column);
    rep->SetQuerformat(s.Querformat);
    rep->SetGlobKopfz(s.GlobKopfz);
    rep->SetLayout(s.Layout);
    rep->SetTitel(s.Titel, s.MemoTitel);
    rep->SeiteEb1(s.SeiteEb1);
    rep->SeiteEb2(s.SeiteEb2);
    rep->SetQuery(s.Rows, s.Query, s.Binds);
    rep->SetSpalten();
    rep->SetBandRahmen();
    rep->SetGruppen(s.Gruppen);
    rep->SetHierarchiePrjNrList();
    if (!rep->CalculateSQL())
        return;
    rep->SetKopfFusszeile(s.KopfFuss, s.KopfAufSeite1);
    const QString word = roadText(3031);
    // A word X becomes "[X]"; without the word the placeholder stays empty instead of turning into
    // "[]".
    const QString placeholder = word.isEmpty() ? QString() : QString(QLatin1Char('[') + word + QLatin1Char(']'));
    if (NeedsPageCount(s.KopfFuss, s.Layout, placeholder)) {
        TBenutzerReport* r = rep.get();
        // The pages are prepared once beforehand to learn their number, which must be set before
        // the preview. The pointer stays valid because the report is owned here until the function
        // ends.
        m_host.RunWaiting(roadText(3091), [r] { r->SetAnzSeiten(r->PreparePages()); });
    }
    rep->Preview();
}

void TReportRoad::RunStundenzettel()
{
    const QString report = QStringLiteral("RepStdZ");
    SetLastReport(report);
    QString prjFilter;
    QString readFilter;
    // Passing true still leaves the decision to the shared flag, and the preparation resets the
    // flags itself, so no guard is needed here.
    if (PrepareReportDialog(report, false, prjFilter, readFilter, true))
        PrintStundenzettel(true);
}

// Uses the timesheet dialog as it stands, so rights and settings must be settled beforehand, as
// RunStundenzettel does.
void TReportRoad::PrintStundenzettel(bool preview)
{
    auto* dlg = dynamic_cast<TStundenzettelDialog*>(m_host.ReportDialog(QStringLiteral("RepStdZ")));
    if (!dlg)
        return;
    // The recalculation of the chosen employees has nothing to do in this program.
    const TStundenzettelSetup s = dlg->StundenzettelSetup();
    std::unique_ptr<TStundenzettelReport> rep = m_host.CreateReportStundenzettel(s);
    if (!rep)
        return;
    rep->SetSpalten(s.MitPrjBesch, s.MaxZeilen, MeasureOf(s.Hoehe, 4.5), MeasureOf(s.Breite, 18.0));
    rep->Init(s);
    rep->SetFarben(s);
    rep->Leerspalten(s.Leerspalten);
    rep->SetRaender(s.Layout);
    if (preview)
        rep->Preview();
    else
        rep->Print();
}

void TReportRoad::RunUserReportSetting(const QString& report, int settingId)
{
    QString readFilter;
    // Every report is held to its stored-settings list, as the general report is.
    if (!CheckUserReportRights(settingId, readFilter, report))
        return;
    TReportSettingsDialog* dlg = m_host.ReportDialog(report);
    if (!dlg)
        return;
    {
        ProjektParamOpen projektParam(m_host);
        dlg->SetLoadingEinst(true);
        dlg->SetReportRechteFilter(readFilter);
        dlg->SetAktEinstDBID(settingId);
        dlg->EinstellungenLesen();
        dlg->SetLoadingEinst(false);
    }
    // Makes RunReport skip the dialog and use the setting just read; the flag returns to true
    // during that run.
    m_dlgAnzeigen = false;
    RunReport(report, true);
}

// True means the request was passed on, though RunUserReportSetting may still refuse it for lack
// of rights. False means there is no dialog of the general kind or no setting named "Standard".
bool TReportRoad::OpenReportStandard(int reportId)
{
    const TReportItem* item = ReportList() ? ReportList()->ReportItemByID(reportId) : nullptr;
    TReportSettingsDialog* dlg = item ? m_host.ReportDialog(item->Name) : nullptr;
    if (!dlg)
        return false;
    const int id = dlg->GetEinstByName(QStringLiteral("Standard"));
    if (id < 0 || !dynamic_cast<TBenutzerReportDialog*>(dlg))
        return false;
    RunUserReportSetting(item->Name, id);
    return true;
}

bool TReportRoad::RunSettingWithoutDialog(int reportId, int settingId)
{
    const TReportItem* item = ReportList() ? ReportList()->ReportItemByID(reportId) : nullptr;
    TReportSettingsDialog* dlg = item ? m_host.ReportDialog(item->Name) : nullptr;
    // The cast also yields null for a missing dialog, so past this check item is valid as well.
    if (!dynamic_cast<TBenutzerReportDialog*>(dlg) || settingId < 0)
        return false;
    RunUserReportSetting(item->Name, settingId);
    return true;
}
