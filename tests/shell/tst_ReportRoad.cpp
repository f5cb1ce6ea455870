// The report road without widgets: the rights tests, preparing a settings dialog, running the
// general report with its page count, the entries of the reports menu, and the messages 2030
// and 2032 through the message handlers.
#include "FormList.h"
#include "ReportFakes.h"
#include "ShellMessages.h"
#include "Sprache.h"
#include "TestMain.h"
#include "UserReportMenu.h"

#include <QTest>

// Exercises the decisions between a report command and its preview, using fakes that write each
// call to a log. Most tests fill a RecRights with rights per area, build a TReportRoad over a
// RecRoadHost and compare the log with the expected calls. The road works on two outside variables
// by reference, whether to show the dialog and which setting to use; in the message tests these
// are members of TShellMessages, which is how a message steers the next report. The report list
// and the language strings are global, set up before the first test and released after the last.
Q_DECLARE_METATYPE(RecRights::Entry)

namespace {

// The message handlers' side of the main window; only the menu tags matter here.
class RoadActions final : public TShellActions {
public:
    QStringList log;
    QString tagged;  // item of tag 707
    void SetFilterButtonPressed(bool) override {}
    void FilterSetzen() override {}
    void SetRecordCommandsEnabled(bool) override {}
    void SetFilterCommandsEnabled(bool) override {}
    void ClearViewSelection() override {}
    void CloseAllWindows() override {}
    void ShowUnsyncCount() override {}
    void SetProgress(int) override {}
    bool IsWindowOpen(const QString&) const override { return false; }
    bool IsActiveWindow(const QString&) const override { return false; }
    void ReloadWindow(const QString&, const QString&) override {}
    void CloseWindow(const QString&) override {}
    void OpenWindowByName(const QString&) override {}
    QString WindowNameOfId(int) const override { return {}; }
    void WindowShown(const QString&, QObject*) override {}
    void WindowActivated(QObject*) override {}
    void WindowClosed(QObject*) override {}
    void CalendarProjectLinkChanged(QObject*, const QString&, const QString&) override {}
    void CalendarShowPauseCheck(int) override {}
    void NewDatabase() override {}
    int ShowOptions(int, bool) override { return 0; }
    void RebuildUserReportMenu() override { log << QStringLiteral("rebuild"); }
    QString UserReportDialogName() const override { return UserReportDlgName(); }
    // Asks the global list built in initTestCase; without a list no report counts as registered.
    bool ReportRegistered(int id) const override { return ReportList() && ReportList()->ReportItemByID(id); }
    TMenuNode MenuTree() const override
    {
        TMenuNode root;
        for (int tag : {705, 707, 714}) {
            TMenuNode n;
            n.tag = tag;
            // The pointer is the tag itself and is never dereferenced. ClickMenuItem turns it back
            // into the number, so tag 707 is logged as "click 707".
            n.item = reinterpret_cast<void*>(qintptr(tag));
            root.children.push_back(n);
        }
        return root;
    }
    void ClickMenuItem(void* item) override { log << QStringLiteral("click %1").arg(qintptr(item)); }
};

// Mind the order: the parameters are right, write, read, while the entry itself is filled as
// right, read, write. Most rows vary only the write list, hence the default "R" for read.
RecRights::Entry entry(int right, const QString& write = {}, const QString& read = QStringLiteral("R"))
{
    return {right, read, write};
}

}  // namespace

class TstReportRoad : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        // Built without dialogs, so the entries exist with their names and numbers, while the
        // dialogs come from each test's host.
        BuildReportList(TReportDialogs{});
    }
    void cleanupTestCase()
    {
        FreeReportList();
        SetSprachStrings(nullptr);
    }
    void rights_data();
    void rights();
    void prepareDialog_data();
    void prepareDialog();
    void flagsResetOnFailure();
    void runReport_data();
    void runReport();
    void reportMenu_data();
    void reportMenu();
    void messages();
    void rightOnEveryRoad_data();
    void rightOnEveryRoad();
};

void TstReportRoad::rights_data()
{
    QTest::addColumn<bool>("userReport");  // CheckUserReportRights, else CheckReportRights
    // A test data column of this type needs the metatype declaration at the top.
    QTest::addColumn<RecRights::Entry>("right");
    QTest::addColumn<int>("settingId");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QStringList>("texts");
    const QStringList none, text{QStringLiteral("text 2274")};
    QTest::newRow("report: right 0") << false << entry(0) << 0 << true << none;
    // Refused without a message: right 1 with a list does not allow the free report, but a stored
    // setting may still run, so the caller has to go on to that.
    QTest::newRow("report: right 1, write filter: stored settings only") << false << entry(1, "3;7") << 0 << false << none;
    // Without a list nothing is left to choose from, so here the user gets text 2274.
    QTest::newRow("report: right 1 without write filter") << false << entry(1) << 0 << false << text;
    // The list "3;7" must not help with right 2; the answer is the same as without any right.
    QTest::newRow("report: right 2 clears the write filter") << false << entry(2, "3;7") << 0 << false << text;
    QTest::newRow("report: no right") << false << entry(-1) << 0 << false << text;
    QTest::newRow("setting: right 0") << true << entry(0) << 9 << true << none;
    QTest::newRow("setting: listed") << true << entry(1, "3;7") << 7 << true << none;
    // 5 is not among 3 and 7. Here the refusal does give the text, as there is no further way to
    // try.
    QTest::newRow("setting: not listed") << true << entry(1, "3;7") << 5 << false << text;
    // Splitting at the semicolons gives " 7 ", "x" and an empty part. The blanks around 7 are
    // ignored, and the other parts do not disturb it.
    QTest::newRow("setting: spaces and junk") << true << entry(1, " 7 ;x;") << 7 << true << none;
    // Guards against a failed number conversion: "x" read as 0 would otherwise allow the setting
    // id 0.
    QTest::newRow("setting: junk is no id") << true << entry(1, " 7 ;x;") << 0 << false << text;
    QTest::newRow("setting: empty list") << true << entry(1, "") << 7 << false << text;
    QTest::newRow("setting: right 2 clears the list") << true << entry(2, "3;7") << 7 << false << text;
    QTest::newRow("setting: no right") << true << entry(-1, "") << 7 << false << text;
}

void TstReportRoad::rights()
{
    QFETCH(bool, userReport);
    QFETCH(RecRights::Entry, right);
    QFETCH(int, settingId);
    RecRoadHost host;
    RecRights rights;
    // Each check looks at its own area: stored settings of the general report at RepUser, the
    // other at RepZeiten.
    rights.areas.insert(userReport ? QStringLiteral("RepUser") : QStringLiteral("RepZeiten"), right);
    rights.areas.insert(QStringLiteral("PrjAndereRep"), entry(0, {}, QStringLiteral("P")));
    bool anzeigen = true;
    QString einst;
    TReportRoad road(host, rights, anzeigen, einst);
    QString read, write, prj;
    const bool allowed = userReport ? road.CheckUserReportRights(settingId, read)
                                    : road.CheckReportRights(QStringLiteral("RepZeiten"), read, write, prj);
    QTEST(allowed, "allowed");
    // The host's log holds only the messages shown, so it also proves that an allowed report shows
    // none.
    QTEST(host.log, "texts");
    if (!userReport) {
        QCOMPARE(prj, QStringLiteral("P"));  // the projects of others become the project filter
        QCOMPARE(read, right.read);
    }
}

void TstReportRoad::prepareDialog_data()
{
    QTest::addColumn<bool>("general");
    QTest::addColumn<RecRights::Entry>("right");
    // Einst, show and anzeigen together choose the road: with right 0 the dialog appears only if
    // show and anzeigen are both true.
    QTest::addColumn<QString>("einst");  // ReportDlgEinst
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("anzeigen");  // ReportDlgAnzeigen
    QTest::addColumn<int>("select");    // what the picker of stored settings gives
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QStringList>("calls");
    // With right 0 the two filters go to the dialog first, before a setting is looked up or the
    // dialog is shown.
    const QStringList allowed{"ReportRechteFilter R", "PrjRechteFilter P"};
    const RecRights::Entry stored = entry(1, "3;7");
    // The row names are part of the data: prepareDialog lets ShowModal succeed only if the name
    // contains "OK".
    QTest::newRow("allowed, dialog OK") << false << entry(0) << "" << true << true << -1 << true
                                        << allowed + QStringList{"ShowModal"};
    // "Abbruch" is none of the fake's settings. The name is looked up all the same and the dialog
    // still opens; it is the cancelling that stops the report.
    QTest::newRow("allowed, dialog cancelled") << false << entry(0) << "Abbruch" << true << true << -1 << false
                                               << allowed + QStringList{"StandardGelesen 1", "GetEinstByName Abbruch", "ShowModal"};
    // Without showing it the dialog still has to take over its values, through SetProperties in
    // place of ShowModal.
    QTest::newRow("allowed, not shown") << false << entry(0) << "" << false << true << -1 << true
                                        << allowed + QStringList{"SetProperties"};
    QTest::newRow("allowed, shown but ReportDlgAnzeigen off") << false << entry(0) << "" << true << false << -1 << true
                                                              << allowed + QStringList{"SetProperties"};
    // Only the general dialog is told that it was called by a menu, and that before the setting is
    // looked up.
    QTest::newRow("allowed with a setting, general dialog")
        << true << entry(0) << "Monat" << false << false << -1 << true
        << allowed + QStringList{"StandardGelesen 1", "CalledByMenu 1", "GetEinstByName Monat", "SetProperties"};
    // The picker gets the allowed list and returns 7, which is set and read. For the general
    // dialog OkAction stands in for the user's OK, and CalledByMenu goes back to 0 at the end.
    QTest::newRow("stored only: picked") << true << stored << "" << true << true << 7 << true
                                         << QStringList{"Select DlgTest 3;7", "ReportRechteFilter R", "AktEinstDBID 7",
                                                        "CalledByMenu 1", "EinstellungenLesen", "OkAction", "CalledByMenu 0"};
    // -1 means nothing was chosen: the road stops right after the picker and has set no filter.
    QTest::newRow("stored only: none picked") << false << stored << "" << true << true << -1 << false
                                              << QStringList{"Select DlgTest 3;7"};
    // "Monat" is setting 3 in the fake and 3 is in "3;7", so it runs without the picker. The plain
    // dialog gets no CalledByMenu and no OkAction.
    QTest::newRow("stored only: by name without dialog")
        << false << stored << "Monat" << true << false << -1 << true
        << QStringList{"GetEinstByName Monat", "ReportRechteFilter R", "AktEinstDBID 3", "EinstellungenLesen"};
    // "Fremd" is setting 9, which is not in "3;7". The road stops after the lookup and leaves the
    // dialog as it was.
    QTest::newRow("stored only: a name outside the list") << false << stored << "Fremd" << false << true << -1 << false
                                                          << QStringList{"GetEinstByName Fremd"};
    // No name and no dialog: the current setting 7 of the fake is in the list, so the report may
    // run and nothing needs to be read again.
    QTest::newRow("stored only: the setting read already") << false << stored << "" << false << false << -1 << true
                                                           << QStringList{};
    // The picker would return the permitted 7 here, but with right 2 the road ends at the message
    // and never asks it.
    QTest::newRow("no right") << false << entry(2) << "Monat" << true << true << 7 << false << QStringList{"text 2274"};
}

void TstReportRoad::prepareDialog()
{
    QFETCH(bool, general);
    QFETCH(RecRights::Entry, right);
    RecRoadHost host;
    // Both fakes write to the host's log, so the calls of road and dialog stand in one sequence.
    RecGeneralDialog generalDlg(host.log);
    RecPlainDialog plainDlg(host.log);
    generalDlg.einst = plainDlg.einst = {{QStringLiteral("Monat"), 3}, {QStringLiteral("Fremd"), 9}};
    plainDlg.okResult = generalDlg.okResult = QByteArray(QTest::currentDataTag()).contains("OK");
    generalDlg.akt = plainDlg.akt = 7;
    // The cast gives both branches of the conditional a common type, since pointers to two sibling
    // classes have none.
    host.dialogs.insert(QStringLiteral("RepZeiten"), general ? static_cast<TReportSettingsDialog*>(&generalDlg) : &plainDlg);
    QFETCH(int, select);
    host.selectResult = select;
    RecRights rights;
    rights.areas.insert(QStringLiteral("RepZeiten"), right);
    rights.areas.insert(QStringLiteral("PrjAndereRep"), entry(0, {}, QStringLiteral("P")));
    QFETCH(QString, einst);
    QFETCH(bool, anzeigen);
    // The road receives these two by reference and changes them, so they stand apart from the
    // fetched row values.
    bool flagAnzeigen = anzeigen;
    QString flagEinst = einst;
    TReportRoad road(host, rights, flagAnzeigen, flagEinst);
    QString prj, read;
    QFETCH(bool, show);
    QTEST(road.PrepareReportDialog(QStringLiteral("RepZeiten"), true, prj, read, show), "runs");
    QTEST(host.log, "calls");
    // Checked for every row, the refused and cancelled ones too: the flags count for one report
    // only and must be back at "show" and "no setting".
    QVERIFY(flagAnzeigen);
    QVERIFY(flagEinst.isEmpty());
}

void TstReportRoad::flagsResetOnFailure()
{
    // A dialog that fails must not leave the next report without its dialog.
    RecRoadHost host;
    RecPlainDialog dlg(host.log);
    // With anzeigen false the road calls SetProperties and not ShowModal, and that is the call
    // that throws.
    dlg.throwOnProperties = true;
    host.dialogs.insert(QStringLiteral("RepUser"), &dlg);
    RecRights rights;
    rights.areas.insert(QStringLiteral("RepUser"), entry(0));
    bool anzeigen = false;
    QString einst = QStringLiteral("Monat");
    TReportRoad road(host, rights, anzeigen, einst);
    // The exception has to reach the caller; the road cleans up but does not swallow it.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, road.RunReport(QStringLiteral("RepUser"), true));
    QVERIFY(anzeigen);
    QVERIFY(einst.isEmpty());
    // The parameter query is closed last even on this way out.
    QCOMPARE(host.log.last(), QStringLiteral("close ProjektParam"));
}

void TstReportRoad::runReport_data()
{
    // Six lines: the first three belong to the header, the last three to the footer.
    QTest::addColumn<QStringList>("kopfFuss");
    QTest::addColumn<double>("kopfHoehe");
    QTest::addColumn<double>("fussHoehe");
    QTest::addColumn<bool>("sqlOk");
    QTest::addColumn<QStringList>("tail");  // the report's calls from CalculateSQL on
    // A page count costs an extra pass: the report waits, prepares its pages and gets their number
    // before the preview. The 4 is the page number set in the host.
    const QStringList counted{"CalculateSQL", "KopfFusszeile", "wait", "PreparePages", "AnzSeiten 4", "Preview"};
    const QStringList plain{"CalculateSQL", "KopfFusszeile", "Preview"};
    QTest::newRow("page count in header line 1")
        << QStringList{"Seite [Anz.Seiten]", "", "", "", "", ""} << 5.0 << 0.0 << true << counted;
    QTest::newRow("page count in footer line 4") << QStringList{"", "", "", "[Anz.Seiten]", "", ""} << 0.0 << 3.0
                                                 << true << counted;
    // The fifth line belongs to the footer, whose height is 0. It is not printed, so the extra
    // pass is saved although the header has a height.
    QTest::newRow("page count only in a footer of height 0")
        << QStringList{"", "", "", "", "[Anz.Seiten]", ""} << 5.0 << 0.0 << true << plain;
    // The reverse case: the third line is a header line, and the footer's height of 5.0 does not
    // count for it.
    QTest::newRow("page count in a header of height 0")
        << QStringList{"", "", "[Anz.Seiten]", "", "", ""} << 0.0 << 5.0 << true << plain;
    QTest::newRow("no placeholder") << QStringList{"Seite", "", "", "", "", ""} << 5.0 << 5.0 << true << plain;
    // Even with a printed placeholder nothing follows CalculateSQL when it fails.
    QTest::newRow("SQL not built: no preview")
        << QStringList{"[Anz.Seiten]", "", "", "", "", ""} << 5.0 << 5.0 << false << QStringList{"CalculateSQL"};
}

void TstReportRoad::runReport()
{
    QFETCH(QStringList, kopfFuss);
    QFETCH(double, kopfHoehe);
    QFETCH(double, fussHoehe);
    QFETCH(bool, sqlOk);
    RecRoadHost host;
    host.sqlOk = sqlOk;
    host.pages = 4;
    RecGeneralDialog dlg(host.log);
    // Two columns, so that the log shows one call for each of them, in the order of the setup.
    for (const char* name : {"Datum", "Stunden"}) {
        auto column = std::make_shared<TReportSpalte>();
        column->Name = QString::fromLatin1(name);
        dlg.setup.Spalten.push_back(column);
    }
    dlg.setup.Titel = QStringLiteral("Monat");
    dlg.setup.KopfFuss = kopfFuss;
    dlg.setup.Layout.Height(lbHeader) = kopfHoehe;
    dlg.setup.Layout.Height(lbFooter) = fussHoehe;
    host.dialogs.insert(QStringLiteral("RepUser"), &dlg);
    RecRights rights;
    rights.areas.insert(QStringLiteral("RepUser"), entry(0));
    // Runs without the dialog, so the setup prepared above reaches the report unchanged.
    bool anzeigen = false;
    QString einst;
    TReportRoad road(host, rights, anzeigen, einst);
    road.RunReport(QStringLiteral("RepUser"), true);
    QCOMPARE(road.LastReportID(), 714);
    // The last report and its hint are set before anything else happens in the run.
    QCOMPARE(host.log.first(), QStringLiteral("last 714 Zuletzt benutzter Report: Benutzerdefinierter Bericht"));
    // The sequence in which the report has to receive its setup, all of it before CalculateSQL.
    const QStringList setters{"SummierungHierarchie", "HierarchieSummSubProj", "HierarchieSummColor", "Spalte Datum",
                              "Spalte Stunden", "Querformat 0", "GlobKopfz", "Layout", "Titel Monat", "SeiteEb1",
                              "SeiteEb2", "Query", "SetSpalten", "BandRahmen", "Gruppen", "HierarchiePrjNr"};
    const qsizetype start = host.log.indexOf(QStringLiteral("SummierungHierarchie"));
    // Greater than 0 because the entry for the last report comes first; -1 would mean that no
    // report was set up.
    QVERIFY(start > 0);
    QCOMPARE(host.log.mid(start, setters.size()), setters);
    QFETCH(QStringList, tail);
    // Compares everything up to the end of the log, so an extra call fails as well. The query is
    // closed last, also when the SQL was not built.
    QCOMPARE(host.log.mid(start + setters.size()), tail + QStringList{"close ProjektParam"});
    QVERIFY(anzeigen);
}

void TstReportRoad::reportMenu_data()
{
    QTest::addColumn<bool>("rechteAusblenden");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("buttonVisible");
    QTest::newRow("rights not applied") << false << QStringList{"RepPrjlis", "RepZeiten", "RepStdZ", "RepUser"} << true;
    // RepPrjlis drops out for want of a list and RepUser because of right 2, which also hides the
    // general report's button. RepStdZ stays, since its list offers a setting.
    QTest::newRow("rights applied") << true << QStringList{"RepZeiten", "RepStdZ"} << false;
}

void TstReportRoad::reportMenu()
{
    // Project list: right 1 without list; times: 0; time sheet: stored settings; general: 2.
    const QMap<QString, RecRights::Entry> rights{{"RepPrjlis", entry(1)},
                                                 {"RepZeiten", entry(0)},
                                                 {"RepStdZ", entry(1, "4")},
                                                 {"RepUser", entry(2)}};
    QFETCH(bool, rechteAusblenden);
    // The lambda stands in for the rights lookup: it returns the right and hands the write list
    // back by reference.
    const TReportMenu menu = ReportMenuEntries(*ReportList(), rechteAusblenden, [&](const QString& area, QString& write) {
        write = rights.value(area).write;
        return rights.value(area).right;
    });
    QStringList names;
    for (const TReportMenuEntry& e : menu.Entries)
        names << e.Name;
    // The names are expected in the order of the report list; the map above sorts its keys
    // differently.
    QTEST(names, "entries");
    QTEST(menu.RepBenutzerVisible, "buttonVisible");
    QCOMPARE(menu.Entries.front().DisplayName.isEmpty(), false);
}

void TstReportRoad::messages()
{
    RecRoadHost host;
    RecGeneralDialog zeiten(host.log);
    zeiten.einst = {{QStringLiteral("Standard"), 5}, {QStringLiteral("Monat"), 3}};
    RecGeneralDialog user(host.log);
    host.dialogs.insert(QStringLiteral("RepZeiten"), &zeiten);
    host.dialogs.insert(QStringLiteral("RepUser"), &user);
    RecRights rights;
    rights.areas.insert(QStringLiteral("RepZeiten"), entry(0));
    // Only setting 8 of the general report is allowed, while the times report is free; the cases
    // below rest on this difference.
    rights.areas.insert(QStringLiteral("RepUser"), entry(1, "8"));
    RoadActions actions;
    TShellMessages m(actions);
    // The road takes references to members of m, so m must exist first and outlive it. The link
    // back is set afterwards with SetReportRoad.
    TReportRoad road(host, rights, m.ReportDlgAnzeigen, m.ReportDlgEinst);
    m.SetReportRoad(&road);

    // 2030 with 707 and lParam 0: "Standard" is read and the report runs without its dialog.
    m.Handle(ShellMsg::RunReport, 707, 0);
    QVERIFY(!host.log.contains(QStringLiteral("ShowModal")));
    QVERIFY(host.log.contains(QStringLiteral("GetEinstByName Standard")));
    QVERIFY(host.log.contains(QStringLiteral("AktEinstDBID 5")));
    QCOMPARE(host.log.filter(QStringLiteral("Preview")).size(), 1);
    // The report ran through the road itself, without a click on the menu item.
    QVERIFY(actions.log.isEmpty());
    // With lParam 1 the menu item runs.
    m.Handle(ShellMsg::RunReport, 707, 1);
    QCOMPARE(actions.log, QStringList{QStringLiteral("click 707")});

    // 2032 without dialog runs the general report's setting at once, when it is allowed.
    host.log.clear();
    actions.log.clear();
    // The id 8 is in the user's list "8", so the setting is taken by its id and previewed without
    // the menu.
    m.Handle(ShellMsg::RunReportSetting, 0, ReportSettingParam(QStringLiteral("Quartal"), 714, 8));
    QVERIFY(host.log.contains(QStringLiteral("AktEinstDBID 8")));
    QCOMPARE(host.log.filter(QStringLiteral("Preview")).size(), 1);
    QVERIFY(actions.log.isEmpty());
    // A setting outside the user's list is refused.
    host.log.clear();
    m.Handle(ShellMsg::RunReportSetting, 0, ReportSettingParam(QStringLiteral("Fremd"), 714, 9));
    // The message is the only entry: neither the dialog nor the report was touched.
    QCOMPARE(host.log, QStringList{QStringLiteral("text 2274")});
    // An unknown report or an empty name does nothing.
    host.log.clear();
    // 799 is not in the report list. The next call names a registered report and an allowed id, so
    // there it is the empty name alone that stops it.
    m.Handle(ShellMsg::RunReportSetting, 0, ReportSettingParam(QStringLiteral("Quartal"), 799, 8));
    m.Handle(ShellMsg::RunReportSetting, 0, ReportSettingParam(QString(), 714, 8));
    QVERIFY(host.log.isEmpty());
    QVERIFY(actions.log.isEmpty());
    // With the dialog: the name is remembered and the menu item runs.
    m.Handle(ShellMsg::RunReportSetting, 1, ReportSettingParam(QStringLiteral("Monat"), 707, 3));
    // The click is only recorded here and no report uses up the flags, so their values can still
    // be read.
    QCOMPARE(m.ReportDlgEinst, QStringLiteral("Monat"));
    QVERIFY(m.ReportDlgAnzeigen);
    QCOMPARE(actions.log, QStringList{QStringLiteral("click 707")});
    // 2034 for the general report's settings rebuilds its menu.
    actions.log.clear();
    m.Handle(ShellMsg::UserReportsChanged, UserReportDlgName(), QVariant());
    QCOMPARE(actions.log, QStringList{QStringLiteral("rebuild")});
}

// Stored setting 3 ("Monat") of the times report, reached by each road in turn: the reports
// menu and its command with the picker of stored settings, message 2032 by name (the menu
// command then runs with the name) and message 2032 by id. Every road gives the same answer.
void TstReportRoad::rightOnEveryRoad_data()
{
    QTest::addColumn<RecRights::Entry>("right");
    QTest::addColumn<bool>("inMenu");
    QTest::addColumn<bool>("runs");
    // Right 0 needs no list, so each road runs the setting.
    QTest::newRow("0: everything") << entry(0) << true << true;
    QTest::newRow("1: listed") << entry(1, "3;7") << true << true;
    // Menu and setting part ways here: a list with any setting keeps the report in the menu, but
    // setting 3 is not in "7" and must not run.
    QTest::newRow("1: not listed") << entry(1, "7") << true << false;
    // Right 1 without a list offers nothing to run, so the report also leaves the menu.
    QTest::newRow("1: empty list") << entry(1) << false << false;
    QTest::newRow("2 with a list") << entry(2, "3;7") << false << false;
    QTest::newRow("-1 with a list") << entry(-1, "3;7") << false << false;
    QTest::newRow("-2 with a list") << entry(-2, "3;7") << false << false;
    // Values without a meaning must refuse like 2; a test for "1 or more" would let 5 and 1000
    // through to the list.
    QTest::newRow("undefined 5 with a list") << entry(5, "3;7") << false << false;
    QTest::newRow("undefined 1000 with a list") << entry(1000, "3;7") << false << false;
}

void TstReportRoad::rightOnEveryRoad()
{
    QFETCH(RecRights::Entry, right);
    QFETCH(bool, runs);
    RecRoadHost host;
    RecGeneralDialog zeiten(host.log);
    zeiten.einst = {{QStringLiteral("Monat"), 3}};
    // The current setting and the picker's answer below are both 3, so every road is about the
    // same setting.
    zeiten.akt = 3;
    host.dialogs.insert(QStringLiteral("RepZeiten"), &zeiten);
    // Returned in the row with the list "7" as well, where the pick must still not lead to a
    // report.
    host.selectResult = 3;
    RecRights rights;
    rights.areas.insert(QStringLiteral("RepZeiten"), right);
    RoadActions actions;
    TShellMessages m(actions);
    TReportRoad road(host, rights, m.ReportDlgAnzeigen, m.ReportDlgEinst);
    m.SetReportRoad(&road);
    // Tells whether a preview was reached and empties the log, so call it once after each road or
    // the next answer would include the one before.
    const auto ran = [&host] {
        const bool previewed = host.log.contains(QStringLiteral("Preview"));
        host.log.clear();
        return previewed;
    };

    // With true the rights are applied, so the menu's answer can be held against that of the
    // roads.
    const TReportMenu menu = ReportMenuEntries(*ReportList(), true, [&](const QString& area, QString& write) {
        QString read;
        return rights.GetRechte(QString(), area, read, write, -1);
    });
    const bool inMenu = std::any_of(menu.Entries.cbegin(), menu.Entries.cend(),
                                    [](const TReportMenuEntry& e) { return e.Name == QLatin1String("RepZeiten"); });
    QTEST(inMenu, "inMenu");
    road.RunReport(QStringLiteral("RepZeiten"), false);
    QVERIFY2(ran() == runs, "menu command");

    // Without an id the message runs nothing itself: it remembers the name and clicks the menu
    // item.
    m.Handle(ShellMsg::RunReportSetting, 0, ReportSettingParam(QStringLiteral("Monat"), 707));
    QCOMPARE(actions.log, QStringList{QStringLiteral("click 707")});
    // The fake click opens nothing, so the test makes the call itself. The road then finds the
    // remembered name in the flags it shares with m.
    road.RunReport(QStringLiteral("RepZeiten"), false);  // what the clicked menu item does
    QVERIFY2(ran() == runs, "message 2032 by name");

    // With the id the message runs the report through the road directly, so no further call is
    // needed before the check.
    m.Handle(ShellMsg::RunReportSetting, 0, ReportSettingParam(QStringLiteral("Monat"), 707, 3));
    QVERIFY2(ran() == runs, "message 2032 by id");
}

VARODAN_TEST_GUILESS_MAIN(TstReportRoad)
#include "tst_ReportRoad.moc"
