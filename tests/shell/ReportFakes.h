/*
 * Lets a test run the report code without real dialogs or reports and check the order of calls as
 * a list of text lines. The host owns the list and hands it to the reports it creates; dialogs
 * built on the same list add to it too, so one sequence covers all three. What the fakes answer is
 * set by the test in plain fields beforehand. The rights fake stands apart: it answers from a map
 * and logs nothing.
 */
#pragma once
// Recording fakes of the report road: settings dialogs, reports, the host and the rights.

#include "ReportRoad.h"
#include "ReportSpalte.h"
#include "WindowDispatcher.h"

#include <QMap>
#include <QStringList>

#include <stdexcept>

// A settings dialog that writes every call into the log. Base: the plain or the general kind.
template <class Base>
class RecReportDialog : public Base {
public:
    // Keeps a reference to the list, which must outlive the dialog.
    explicit RecReportDialog(QStringList& log) : m_log(log) {}
    QMap<QString, int> einst;  // stored settings by name
    // Id of the current setting, -1 for none. SetAktEinstDBID and a successful GetEinstByName
    // change it.
    int akt = -1;
    bool okResult = true;
    bool throwOnProperties = false;
    TReportSetup setup;

    QString DlgName() const override { return QStringLiteral("DlgTest"); }
    QString Caption() const override { return QStringLiteral("Test"); }
    void SetReportRechteFilter(const QString& f) override { m_log << QStringLiteral("ReportRechteFilter ") + f; }
    void SetPrjRechteFilter(const QString& f) override { m_log << QStringLiteral("PrjRechteFilter ") + f; }
    void SetStandardGelesen(bool b) override { m_log << QStringLiteral("StandardGelesen %1").arg(int(b)); }
    // With einst holding "A" as 7, asking for "A" makes 7 current and returns it; asking for "B"
    // then returns -1 and leaves 7 current. The change writes no "AktEinstDBID" line, as the field
    // is set directly.
    int GetEinstByName(const QString& name) override
    {
        m_log << QStringLiteral("GetEinstByName ") + name;
        const int id = einst.value(name, -1);
        if (id >= 0)
            akt = id;
        return id;
    }
    int AktEinstDBID() const override { return akt; }
    void SetAktEinstDBID(int id) override
    {
        m_log << QStringLiteral("AktEinstDBID %1").arg(id);
        akt = id;
    }
    void EinstellungenLesen() override { m_log << QStringLiteral("EinstellungenLesen"); }
    void SetProperties() override
    {
        // Logged before the throw, so the list shows the call even when it fails.
        m_log << QStringLiteral("SetProperties");
        if (throwOnProperties)
            throw std::runtime_error("broken dialog");
    }
    void SetLoadingEinst(bool b) override { m_log << QStringLiteral("Loading %1").arg(int(b)); }
    // Returns at once with the preset answer; no window opens and no event loop runs.
    bool ShowModalOk() override
    {
        m_log << QStringLiteral("ShowModal");
        return okResult;
    }
    TReportSetup Setup() const override { return setup; }

protected:
    // Protected rather than private because RecGeneralDialog writes its own calls into the same
    // list.
    QStringList& m_log;
};

using RecPlainDialog = RecReportDialog<TReportSettingsDialog>;

class RecGeneralDialog final : public RecReportDialog<TBenutzerReportDialog> {
public:
    using RecReportDialog::RecReportDialog;
    void SetCalledByMenu(bool b) override { m_log << QStringLiteral("CalledByMenu %1").arg(int(b)); }
    void OkAction() override { m_log << QStringLiteral("OkAction"); }
};

class RecReport final : public TBenutzerReport {
public:
    // The answers are copied, so they stay fixed for the life of the report, while the list is
    // shared by reference.
    RecReport(QStringList& log, bool sqlOk, int pages) : m_log(log), m_sqlOk(sqlOk), m_pages(pages) {}
    void SummierungHierarchie(bool) override { m_log << QStringLiteral("SummierungHierarchie"); }
    void HierarchieSummSubProj(bool) override { m_log << QStringLiteral("HierarchieSummSubProj"); }
    void HierarchieSummColor(int) override { m_log << QStringLiteral("HierarchieSummColor"); }
    // Only this call, SetQuerformat, SetTitel and SetAnzSeiten put a value into their line; the
    // other entries show just that the call came, and when.
    void AddSpalte(const TReportSpalte& c) override { m_log << QStringLiteral("Spalte ") + c.Name; }
    void SetQuerformat(bool b) override { m_log << QStringLiteral("Querformat %1").arg(int(b)); }
    void SetGlobKopfz(const QString&) override { m_log << QStringLiteral("GlobKopfz"); }
    void SetLayout(const TReportLayout&) override { m_log << QStringLiteral("Layout"); }
    void SetTitel(const QString& t, const QString&) override { m_log << QStringLiteral("Titel ") + t; }
    void SeiteEb1(bool) override { m_log << QStringLiteral("SeiteEb1"); }
    void SeiteEb2(bool) override { m_log << QStringLiteral("SeiteEb2"); }
    // The table is not kept: the fake's share in it ends with the call.
    void SetQuery(std::shared_ptr<TMemTable>, const QString&, const SqlBinds&) override { m_log << QStringLiteral("Query"); }
    void SetSpalten() override { m_log << QStringLiteral("SetSpalten"); }
    void SetBandRahmen() override { m_log << QStringLiteral("BandRahmen"); }
    void SetGruppen(const std::array<TReportBenutzerGruppe, 5>&) override { m_log << QStringLiteral("Gruppen"); }
    void SetHierarchiePrjNrList() override { m_log << QStringLiteral("HierarchiePrjNr"); }
    // Set sqlOk to false in the host to take the caller down its path for a failed query.
    bool CalculateSQL() override
    {
        m_log << QStringLiteral("CalculateSQL");
        return m_sqlOk;
    }
    void SetKopfFusszeile(const QStringList&, bool) override { m_log << QStringLiteral("KopfFusszeile"); }
    int PreparePages() override
    {
        m_log << QStringLiteral("PreparePages");
        return m_pages;
    }
    void SetAnzSeiten(int n) override { m_log << QStringLiteral("AnzSeiten %1").arg(n); }
    void Preview() override { m_log << QStringLiteral("Preview"); }

private:
    QStringList& m_log;
    bool m_sqlOk;
    int m_pages;
};

class RecRoadHost final : public TReportRoadHost {
public:
    QStringList log;
    // Not owned: the test keeps the dialogs alive. A name without an entry yields a null pointer.
    QMap<QString, TReportSettingsDialog*> dialogs;
    int selectResult = -1;
    // Read when a report is created, as is pages; a later change affects only reports made after
    // it.
    bool sqlOk = true;
    int pages = 3;
    // Counts the reports of CreateReportBenutzer, whose creation leaves no line in the log.
    int reportsMade = 0;

    QString UserName() const override { return QStringLiteral("ANNA"); }
    TReportSettingsDialog* ReportDialog(const QString& name) override { return dialogs.value(name); }
    std::unique_ptr<TBenutzerReport> CreateReportBenutzer() override
    {
        ++reportsMade;
        return std::make_unique<RecReport>(log, sqlOk, pages);
    }
    std::unique_ptr<TStundenzettelReport> CreateReportStundenzettel(const TStundenzettelSetup&) override
    {
        // There is no fake for this kind of report: the caller gets null, and the request is
        // neither logged nor counted.
        return nullptr;
    }
    int SelectReportEinst(const QString& dlgName, const QString&, const QString& ids) override
    {
        // Both texts go into one arg() call, so a "%2" inside the dialog name would not be
        // replaced in turn.
        log << QStringLiteral("Select %1 %2").arg(dlgName, ids);
        return selectResult;
    }
    void OpenProjektParam() override { log << QStringLiteral("open ProjektParam"); }
    void CloseProjektParam() override { log << QStringLiteral("close ProjektParam"); }
    void ShowLangText(int nr) override { log << QStringLiteral("text %1").arg(nr); }
    void RunWaiting(const QString&, const std::function<void()>& work) override
    {
        log << QStringLiteral("wait");
        // Runs the work within the call: its entries follow "wait", and an exception from it
        // reaches the caller.
        work();
    }
    void LastReportChanged(int id, const QString& hint) override { log << QStringLiteral("last %1 %2").arg(id).arg(hint); }
};

// Rights by area: right, read filter, write filter. Missing areas: -1.
class RecRights final : public TWindowRights {
public:
    struct Entry {
        int right = -1;
        QString read;
        QString write;
    };
    QMap<QString, Entry> areas;
    int GetRechte(const QString&, const QString& area, QString& read, QString& write, int def) override
    {
        const auto it = areas.constFind(area);
        // An area without an entry returns the caller's default and leaves read and write as they
        // were; the -1 of Entry applies only to an entry whose right was not set.
        if (it == areas.constEnd())
            return def;
        read = it->read;
        write = it->write;
        return it->right;
    }
    // 2 and every negative value count as no right, while 0, 1 and 3 do not. An absent area asked
    // for with default -1 is therefore refused.
    bool isNo(int r) const override { return r == 2 || r < 0; }
};
