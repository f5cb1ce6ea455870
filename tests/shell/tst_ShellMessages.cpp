// The main window's message handlers, the refresh rules, the depth-first menu-tag search and the
// window dispatcher, without widgets of the main window.
#include "ShellMessages.h"
#include "TestMain.h"
#include "WindowDispatcher.h"

#include <QTest>

namespace {

// Records what the handlers ask of the main window.
class FakeActions final : public TShellActions {
public:
    // Only the non-const overrides write here, one entry per call in call order; the const queries
    // answer silently from the fields below. Tests compare the whole list, so an extra, missing or
    // swapped call fails as well.
    QStringList log;
    // Fixed for the length of a test: CloseWindow and OpenWindowByName only log and leave this
    // list as it is, so a window logged as closed still counts as open.
    QStringList open;    // open window names
    QString active;      // active window name
    // An id that is not in the map gives an empty name through QMap::value. The rows with id 99
    // and id 0 rely on that to stand for an unknown window.
    QMap<int, QString> ids{{5, QStringLiteral("FrmPers")}, {7, QStringLiteral("FrmKlnd")}};
    QList<int> reports{705, 707};
    // MenuTree returns a copy of this tree, but the item pointers in it still lead to strings
    // owned by the test function. Those strings must live until the last Handle call.
    TMenuNode menu;

    void SetFilterButtonPressed(bool p) override { log << QStringLiteral("filterButton %1").arg(int(p)); }
    void FilterSetzen() override { log << QStringLiteral("FilterSetzen"); }
    void SetRecordCommandsEnabled(bool e) override { log << QStringLiteral("record %1").arg(int(e)); }
    void SetFilterCommandsEnabled(bool e) override { log << QStringLiteral("filter %1").arg(int(e)); }
    void ClearViewSelection() override { log << QStringLiteral("clearView"); }
    void CloseAllWindows() override { log << QStringLiteral("closeAll"); }
    void ShowUnsyncCount() override { log << QStringLiteral("unsync"); }
    void SetProgress(int p) override { log << QStringLiteral("progress %1").arg(int(p)); }
    bool IsWindowOpen(const QString& n) const override { return open.contains(n); }
    bool IsActiveWindow(const QString& n) const override { return active == n; }
    // The brackets make empty data visible: a reload without data reads "reload FrmPers []", one
    // with data "reload FrmPers [42]".
    void ReloadWindow(const QString& n, const QString& d) override { log << QStringLiteral("reload %1 [%2]").arg(n, d); }
    void CloseWindow(const QString& n) override { log << QStringLiteral("close %1").arg(n); }
    void OpenWindowByName(const QString& n) override { log << QStringLiteral("open %1").arg(n); }
    QString WindowNameOfId(int id) const override { return ids.value(id); }
    void WindowShown(const QString& n, QObject*) override { log << QStringLiteral("shown %1").arg(n); }
    void WindowActivated(QObject*) override { log << QStringLiteral("activated"); }
    void WindowClosed(QObject*) override { log << QStringLiteral("closed"); }
    // The window pointer is left out of the log, so the tests can check the number and the name of
    // the project but not which object was passed on.
    void CalendarProjectLinkChanged(QObject*, const QString& nr, const QString& bez) override
    {
        log << QStringLiteral("link %1 %2").arg(nr, bez);
    }
    void CalendarShowPauseCheck(int m) override { log << QStringLiteral("pause %1").arg(m); }
    void NewDatabase() override { log << QStringLiteral("newDatabase"); }
    // The fixed 1 differs from the 0 that the other rows of messageEffects expect, which proves
    // that Handle passes this return value on.
    int ShowOptions(int page, bool only) override
    {
        log << QStringLiteral("options %1 %2").arg(page).arg(int(only));
        return 1;
    }
    void RebuildUserReportMenu() override { log << QStringLiteral("userReports"); }
    QString UserReportDialogName() const override { return QStringLiteral("DlgReportBenutzer"); }
    // Holds 705 and 707 only. Id 999 therefore counts as not registered, which reportWithSetting
    // uses for its case without effect.
    bool ReportRegistered(int id) const override { return reports.contains(id); }
    TMenuNode MenuTree() const override { return menu; }
    // The pointer must be the address of a QString, as node() stores it. It is dereferenced
    // without a null test, so clicking a group node built with nullptr would crash the test.
    void ClickMenuItem(void* item) override { log << QStringLiteral("click %1").arg(*static_cast<QString*>(item)); }
};

// Builds one node with its whole subtree, so nested calls can write a menu as a single expression.
// The item is only pointed to and stays owned by the caller; the children are taken by value and
// moved in.
TMenuNode node(int tag, QString* item, std::vector<TMenuNode> children = {})
{
    TMenuNode n;
    n.tag = tag;
    n.item = item;
    n.children = std::move(children);
    return n;
}

// Answers each rights query from a map and derives both filter texts from the area asked for, so a
// test can read from a filter which area it came from.
class TestRights final : public TWindowRights {
public:
    QMap<QString, int> rights;  // area -> right; missing: 0
    // Keeps the areas in the order of the queries. dispatcherRights looks at the first entry to
    // see under which name the right was looked up.
    QStringList asked;
    // The filters come back through the two reference parameters and the right as the return
    // value. For area "FrmRech" they are "read:FrmRech" and "write:FrmRech", whatever the right
    // is, so filled filters do not mean that access is granted.
    int GetRechte(const QString&, const QString& area, QString& read, QString& write, int) override
    {
        asked << area;
        read = QStringLiteral("read:") + area;
        write = QStringLiteral("write:") + area;
        return rights.value(area, 0);
    }
    // 2 and all negative values mean no access; 0 and 1 let a window open. By this rule -1 is a
    // refusal too, yet the row for FrmTaet expects it to open as 1, so the dispatcher cannot go by
    // this answer alone there.
    bool isNo(int r) const override { return r == 2 || r < 0; }
};

}  // namespace

// QTest runs each private slot as a test and calls the slot with the suffix _data first to fill
// its table, so the names of a pair must match. Since the class with Q_OBJECT sits in a .cpp file,
// the moc output has to be included after it at the end.
class TstShellMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messageEffects_data();
    void messageEffects();
    void projectWindowCount();
    void refreshRules_data();
    void refreshRules();
    void parseRefreshLine_data();
    void parseRefreshLine();
    void menuTagDepthFirst();
    void reportWithSetting();
    void dispatcherRights_data();
    void dispatcherRights();
    void dispatcherOneInstance();
};

// One row per message: the two parameters, the open windows, the complete log expected and the
// return value. Rows with an empty expected list prove that the message asks nothing of the main
// window.
void TstShellMessages::messageEffects_data()
{
    QTest::addColumn<int>("msg");
    // The stream operator needs the exact type of the column. That is why the rows wrap their
    // numbers in QVariant and cast the results to qint64; a bare int would be rejected at run
    // time.
    QTest::addColumn<QVariant>("wParam");
    QTest::addColumn<QVariant>("lParam");
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<qint64>("result");

    const QStringList none;
    const QStringList cal{QStringLiteral("FrmKlnd")};
    // With wParam 8, lParam 1 or 0 sets the button and then applies the filter. The value 10 also
    // shows the button as pressed but must not lead to FilterSetzen.
    QTest::newRow("1040 filter button pressed") << 1040 << QVariant(8) << QVariant(1) << none
                                                << QStringList{"filterButton 1", "FilterSetzen"} << qint64(0);
    QTest::newRow("1040 filter button released") << 1040 << QVariant(8) << QVariant(0) << none
                                                 << QStringList{"filterButton 0", "FilterSetzen"} << qint64(0);
    QTest::newRow("1040 filter button only shown") << 1040 << QVariant(8) << QVariant(10) << none
                                                   << QStringList{"filterButton 1"} << qint64(0);
    // Kinds 10 and 11 read lParam differently: 2 switches the record commands on here, while the
    // same 2 switches the filter commands off two rows further down.
    QTest::newRow("1040 record on at 2") << 1040 << QVariant(10) << QVariant(2) << none << QStringList{"record 1"} << qint64(0);
    QTest::newRow("1040 record off at 0") << 1040 << QVariant(10) << QVariant(0) << none << QStringList{"record 0"} << qint64(0);
    QTest::newRow("1040 filter commands only at 1") << 1040 << QVariant(11) << QVariant(2) << none
                                                    << QStringList{"filter 0"} << qint64(0);
    QTest::newRow("1040 kind 2 no effect") << 1040 << QVariant(2) << QVariant(1) << none << none << qint64(0);
    QTest::newRow("1040 kind 1 no effect") << 1040 << QVariant(1) << QVariant(1) << none << none << qint64(0);
    QTest::newRow("1064 no effect") << 1064 << QVariant(1) << QVariant(4) << none << none << qint64(0);
    QTest::newRow("1065 view selection") << 1065 << QVariant() << QVariant() << none << QStringList{"clearView"} << qint64(0);
    QTest::newRow("1068 close all") << 1068 << QVariant() << QVariant() << none << QStringList{"closeAll"} << qint64(0);
    QTest::newRow("1069 no effect") << 1069 << QVariant(3) << QVariant(1) << none << none << qint64(0);
    // The calendar is open in this row, so the missing reload comes from lParam 0 alone. The next
    // two rows set lParam to 1 and vary only whether the calendar is open.
    QTest::newRow("1073 count only") << 1073 << QVariant() << QVariant(0) << cal << QStringList{"unsync"} << qint64(0);
    QTest::newRow("1073 reloads open calendar") << 1073 << QVariant() << QVariant(1) << cal
                                                << QStringList{"unsync", "reload FrmKlnd []"} << qint64(0);
    QTest::newRow("1073 no calendar") << 1073 << QVariant() << QVariant(1) << none << QStringList{"unsync"} << qint64(0);
    // The umlaut checks that the project name passes through the packed parameter unchanged.
    QTest::newRow("2024 link") << 2024 << ProjectLinkParam("P-1", "Brücke") << QVariant() << cal
                               << QStringList{"link P-1 Brücke"} << qint64(0);
    // The calendar is open here too, so it is the empty wParam that keeps the link from being
    // passed on.
    QTest::newRow("2024 without project") << 2024 << QVariant() << QVariant() << cal << none << qint64(0);
    QTest::newRow("2026 no effect") << 2026 << QVariant(QStringLiteral("P-1")) << QVariant() << none << none << qint64(0);
    QTest::newRow("2027 not handled") << 2027 << QVariant() << QVariant() << none << none << qint64(0);
    QTest::newRow("2028 new database") << 2028 << QVariant() << QVariant() << none << QStringList{"newDatabase"} << qint64(0);
    QTest::newRow("2034 user reports") << 2034 << QVariant(QStringLiteral("DlgReportBenutzer")) << QVariant() << none
                                       << QStringList{"userReports"} << qint64(0);
    // The same dialog name in lower case must have no effect: the comparison with
    // UserReportDialogName is case-sensitive.
    QTest::newRow("2034 other dialog") << 2034 << QVariant(QStringLiteral("dlgreportbenutzer")) << QVariant() << none
                                       << none << qint64(0);
    // Id 5 becomes "FrmPers" through the ids map. The window is open, so it must be closed before
    // it is opened; with the window closed, the next row expects the open call alone.
    QTest::newRow("2037 reopen open window") << 2037 << QVariant(5) << QVariant() << QStringList{"FrmPers"}
                                             << QStringList{"close FrmPers", "open FrmPers"} << qint64(0);
    QTest::newRow("2037 open closed window") << 2037 << QVariant(5) << QVariant() << none << QStringList{"open FrmPers"}
                                             << qint64(0);
    // 99 has no entry in ids, so the name is empty, and neither close nor open may be called with
    // it.
    QTest::newRow("2037 unknown id") << 2037 << QVariant(99) << QVariant() << none << none << qint64(0);
    QTest::newRow("2037 id 0") << 2037 << QVariant(0) << QVariant() << none << none << qint64(0);
    QTest::newRow("2041 open by id") << 2041 << QVariant(7) << QVariant() << none << QStringList{"open FrmKlnd"} << qint64(0);
    QTest::newRow("2041 unknown id") << 2041 << QVariant(99) << QVariant() << none << none << qint64(0);
    QTest::newRow("2042 progress") << 2042 << QVariant(40) << QVariant() << none << QStringList{"progress 40"} << qint64(0);
    // wParam 3 arrives as the page and lParam 1 as the flag, giving "options 3 1". The result 1 is
    // the one returned by ShowOptions.
    QTest::newRow("2043 options result") << 2043 << QVariant(3) << QVariant(1) << none << QStringList{"options 3 1"}
                                         << qint64(1);
    // The window is named directly in wParam instead of by id, and the reload carries no data. The
    // row after it shows that a closed window is left alone and not opened.
    QTest::newRow("2044 reload open") << 2044 << QVariant(QStringLiteral("FrmPers")) << QVariant() << QStringList{"FrmPers"}
                                      << QStringList{"reload FrmPers []"} << qint64(0);
    QTest::newRow("2044 closed window") << 2044 << QVariant(QStringLiteral("FrmPers")) << QVariant() << none << none
                                        << qint64(0);
    QTest::newRow("2045 no effect") << 2045 << QVariant() << QVariant() << none << none << qint64(0);
    // The 2 is handed on unchanged, but only while FrmKlnd is open; the next row sends the same
    // value without the calendar and expects silence.
    QTest::newRow("2059 pause check") << 2059 << QVariant(2) << QVariant() << cal << QStringList{"pause 2"} << qint64(0);
    QTest::newRow("2059 without calendar") << 2059 << QVariant(2) << QVariant() << none << none << qint64(0);
}

// Each row gets its own fake and its own TShellMessages, so counters and links from one message
// cannot affect the next.
void TstShellMessages::messageEffects()
{
    QFETCH(int, msg);
    QFETCH(QVariant, wParam);
    QFETCH(QVariant, lParam);
    QFETCH(QStringList, open);
    QFETCH(QStringList, expected);
    QFETCH(qint64, result);
    FakeActions actions;
    actions.open = open;
    TShellMessages messages(actions);
    // The cast lets the table name messages by plain number, including 2027, which is expected to
    // do nothing and return 0.
    QCOMPARE(messages.Handle(ShellMsg(msg), wParam, lParam), result);
    QCOMPARE(actions.log, expected);
}

// Follows the count through 1, 0, -1 and 0 again, and checks that closing a project window clears
// the stored link both at 0 and below it.
void TstShellMessages::projectWindowCount()
{
    FakeActions actions;
    TShellMessages m(actions);
    m.Handle(ShellMsg::ProjectWindowOpened, {}, {});
    // No window is open in the fake, yet the link is stored all the same, as the last check with
    // "P-9" shows. The handler's own fields do not depend on an open calendar.
    m.Handle(ShellMsg::ProjectLinkChanged, ProjectLinkParam("P-7", "Halle"), {});
    m.Handle(ShellMsg::ProjectWindowClosed, {}, {});
    QCOMPARE(m.AnzDatWinPrj, 0);
    QVERIFY(m.ProjektLinkAktProject.isEmpty());
    QVERIFY(m.ProjektLinkAktPrjBez.isEmpty());
    // More closes than opens: negative count, link stays cleared.
    m.Handle(ShellMsg::ProjectLinkChanged, ProjectLinkParam("P-8", "Turm"), {});
    m.Handle(ShellMsg::ProjectWindowClosed, {}, {});
    QCOMPARE(m.AnzDatWinPrj, -1);
    QVERIFY(m.ProjektLinkAktProject.isEmpty());
    // The opening raises the count from -1 to 0. The link set afterwards must survive at count 0,
    // so the clearing belongs to the close message and not to the count being zero.
    m.Handle(ShellMsg::ProjectWindowOpened, {}, {});
    m.Handle(ShellMsg::ProjectLinkChanged, ProjectLinkParam("P-9", "Steg"), {});
    QCOMPARE(m.AnzDatWinPrj, 0);
    QCOMPARE(m.ProjektLinkAktProject, QStringLiteral("P-9"));
}

// Each line has the form "REFRESH window,computer,data". The rows vary the sending computer, the
// force flag and the active window, with "MÜLLER-PC" as this computer.
void TstShellMessages::refreshRules_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("force");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("own computer reloads with data") << "REFRESH FrmPers,MÜLLER-PC,42" << 0 << ""
                                                    << QStringList{"reload FrmPers [42]"};
    // The "ü" matters: a conversion that knows only ASCII letters would leave it small, the names
    // would differ and the reload would be missing.
    QTest::newRow("computer compared in upper case") << "REFRESH FrmPers,müller-pc" << 0 << ""
                                                     << QStringList{"reload FrmPers []"};
    QTest::newRow("other computer ignored") << "REFRESH FrmPers,ANDERER,1" << 0 << "" << QStringList{};
    // Force 1 lets a line from another computer through. FrmPers is the active window here and
    // reloads nevertheless, so the rule that skips the active window holds only for lines from
    // this computer.
    QTest::newRow("other computer forced") << "REFRESH FrmPers,ANDERER,1" << 1 << "FrmPers"
                                           << QStringList{"reload FrmPers [1]"};
    QTest::newRow("own active window skipped") << "REFRESH FrmPers,MÜLLER-PC" << 0 << "FrmPers" << QStringList{};
    // Force does not lift the skipping: the line comes from this computer and the window is
    // active, so nothing happens, just as with force 0.
    QTest::newRow("own active window skipped when forced") << "REFRESH FrmPers,MÜLLER-PC" << 1 << "FrmPers"
                                                           << QStringList{};
    // FrmPrj1 is in the open list of refreshRules, so the missing reload is due to the window's
    // name and not to a closed window.
    QTest::newRow("project window ignored") << "REFRESH FrmPrj1,MÜLLER-PC" << 0 << "" << QStringList{};
    // Two exceptions in one row: the window reloads although it is active and the line is from
    // this computer, and the data "x" is dropped, which shows as empty brackets.
    QTest::newRow("hours overview reloads even when active") << "REFRESH FrmStd1,MÜLLER-PC,x" << 0 << "FrmStd1"
                                                             << QStringList{"reload FrmStd1 []"};
    // FrmKsGr is the one window in this table that refreshRules does not list as open.
    QTest::newRow("closed window") << "REFRESH FrmKsGr,MÜLLER-PC" << 0 << "" << QStringList{};
    // Uses force 1 and no active window, so that only the wrong keyword can be the reason for the
    // empty log.
    QTest::newRow("not a refresh line") << "RELEASE FrmPers,MÜLLER-PC" << 1 << "" << QStringList{};
}

void TstShellMessages::refreshRules()
{
    QFETCH(QString, line);
    QFETCH(int, force);
    QFETCH(QString, active);
    QFETCH(QStringList, expected);
    FakeActions actions;
    // The same three windows are open for every row; FrmKsGr is left out on purpose for the
    // closed-window row.
    actions.open = {QStringLiteral("FrmPers"), QStringLiteral("FrmStd1"), QStringLiteral("FrmPrj1")};
    actions.active = active;
    TShellMessages m(actions);
    // Goes through the helper instead of a ready-made upper-case text, so the rows also check that
    // "Müller-PC" ends up equal to "MÜLLER-PC".
    m.ThisComputer = RefreshComputerName(QStringLiteral("Müller-PC"));
    m.Handle(ShellMsg::RefreshWindow, line, force);
    QCOMPARE(actions.log, expected);
}

void TstShellMessages::parseRefreshLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("computer");
    QTest::addColumn<QString>("data");
    // Only the first two commas separate fields. Everything after the second belongs to the data,
    // so "a,b" stays in one piece.
    QTest::newRow("full") << "REFRESH FrmKlnd,PC1,a,b" << "FrmKlnd" << "PC1" << "a,b";
    QTest::newRow("no data") << "REFRESH FrmKlnd,PC1" << "FrmKlnd" << "PC1" << "";
    // Missing fields come back empty; a line without any comma still yields its window name.
    QTest::newRow("window only") << "REFRESH FrmKlnd" << "FrmKlnd" << "" << "";
    // The keyword is case-sensitive, and a line that does not match leaves all three fields empty,
    // the window name included.
    QTest::newRow("lower-case keyword") << "refresh FrmKlnd,PC1" << "" << "" << "";
}

void TstShellMessages::parseRefreshLine()
{
    QFETCH(QString, text);
    const TRefreshLine l = ParseRefreshLine(text);
    // QTEST compares with the column of the given name in the current row, so the expected values
    // need no QFETCH of their own.
    QTEST(l.window, "window");
    QTEST(l.computer, "computer");
    QTEST(l.data, "data");
}

void TstShellMessages::menuTagDepthFirst()
{
    // "Stammdaten" holds "Standard-Teilleistungen" (404) with the sub-menu "Standard-Vorgänge"
    // (411); a later top-level menu holds "Aufwendungsparameter" with the same tag.
    QString stammdaten = QStringLiteral("Stammdaten"), teil = QStringLiteral("Standard-Teilleistungen"),
            vorg = QStringLiteral("Standard-Vorgänge"), aufw = QStringLiteral("Aufwendungsparameter"),
            extras = QStringLiteral("Extras"), report = QStringLiteral("Projektliste");
    FakeActions actions;
    // Tag 411 occurs twice on purpose. Depth first, the search goes down Stammdaten and 404 to
    // "Standard-Vorgänge" at the third level. A search level by level would meet
    // "Aufwendungsparameter" first, since it lies one level higher under Extras.
    actions.menu = node(0, nullptr, {node(0, &stammdaten, {node(404, &teil, {node(411, &vorg)})}),
                                     node(0, &extras, {node(411, &aufw), node(705, &report)})});
    TShellMessages m(actions);
    m.Handle(ShellMsg::RunReport, 411, 1);
    m.Handle(ShellMsg::RunReport, 705, 0);
    // 999 is in no node of the tree, so this call must not add a third click.
    m.Handle(ShellMsg::RunReport, 999, 0);
    QCOMPARE(actions.log, (QStringList{"click Standard-Vorgänge", "click Projektliste"}));
}

void TstShellMessages::reportWithSetting()
{
    QString report = QStringLiteral("Zeiten");
    FakeActions actions;
    // The report lies two levels below the root, under groups without an item, so the click can
    // only be reached by descending through nodes that must not be clicked themselves.
    actions.menu = node(0, nullptr, {node(0, nullptr, {node(707, &report)})});
    TShellMessages m(actions);
    // The parameter packs the name of the setting with the report id. wParam becomes
    // ReportDlgAnzeigen: 0 gives false here and 1 gives true in the second call. Both calls also
    // click the menu item.
    m.Handle(ShellMsg::RunReportSetting, 0, ReportSettingParam("Monat", 707));
    QCOMPARE(m.ReportDlgEinst, QStringLiteral("Monat"));
    QVERIFY(!m.ReportDlgAnzeigen);
    m.Handle(ShellMsg::RunReportSetting, 1, ReportSettingParam("Jahr", 707));
    QVERIFY(m.ReportDlgAnzeigen);
    // No name, or a report that is not registered: nothing happens.
    m.Handle(ShellMsg::RunReportSetting, 1, ReportSettingParam("", 707));
    m.Handle(ShellMsg::RunReportSetting, 1, ReportSettingParam("X", 999));
    // Still the name from the second call: a rejected request must leave the stored setting as it
    // was, besides not clicking.
    QCOMPARE(m.ReportDlgEinst, QStringLiteral("Jahr"));
    QCOMPARE(actions.log, (QStringList{"click Zeiten", "click Zeiten"}));
}

// "stored" is what the rights service returns for "area", and "right" is what the window request
// must carry. The two differ where the dispatcher converts the value or opens nothing.
void TstShellMessages::dispatcherRights_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("right");  // given to the window; -99: nothing opens
    QTest::addColumn<bool>("refused");
    QTest::newRow("full right") << "FrmPers" << "FrmPers" << 0 << 0 << false;
    QTest::newRow("read only") << "FrmPers" << "FrmPers" << 1 << 1 << false;
    QTest::newRow("no right") << "FrmPers" << "FrmPers" << 2 << -99 << true;
    QTest::newRow("negative right") << "FrmPers" << "FrmPers" << -5 << -99 << true;
    // For this window -1 is turned into 1 and opens it, whereas -5 for FrmPers in the row above is
    // refused.
    QTest::newRow("activities -1 becomes read only") << "FrmTaet" << "FrmTaet" << -1 << 1 << false;
    // The right is stored under FrmRech only. If the dispatcher asked for FrmTeilRg, the map would
    // give 0 and the window would open.
    QTest::newRow("partial invoices ask invoices") << "FrmTeilRg" << "FrmRech" << 2 << -99 << true;
    QTest::newRow("partial offers ask offers") << "FrmTeilAng" << "FrmAngeb" << 1 << 1 << false;
    // No factory is registered for this name. The right is asked and granted, so no refusal is
    // told, but no window comes out either.
    QTest::newRow("unknown name opens nothing") << "FrmProj" << "FrmProj" << 0 << -99 << false;
}

void TstShellMessages::dispatcherRights()
{
    QFETCH(QString, name);
    QFETCH(QString, area);
    QFETCH(int, stored);
    QFETCH(int, right);
    QFETCH(bool, refused);
    TestRights rights;
    rights.rights[area] = stored;
    QStringList refusals;
    TWindowRequest seen;
    // The marker stays in place unless a factory runs and overwrites the request, so -99 after the
    // call means that no window was created.
    seen.right = -99;
    // The factories go into a registry outside this function and hold a reference to the local
    // "seen", so they must not be called after the function has returned.
    for (const char* n : {"FrmPers", "FrmTaet", "FrmTeilRg", "FrmTeilAng"})
        RegisterWindowFactory(QString::fromLatin1(n), [&seen](const TWindowRequest& r) {
            seen = r;
            return new QWidget;
        });
    TWindowDispatcher d(rights, [&](const QString& t) { refusals << t; }, nullptr, nullptr);
    // The widget is created without a parent, so the test has to delete it. When nothing opens,
    // the pointer is empty and there is nothing to release.
    std::unique_ptr<QWidget> w(d.OpenWindow(name, QString(), QStringLiteral("MU"), 12));
    // value(0) gives an empty string if no area was asked, so that case fails as a comparison
    // instead of reading past the end of the list.
    QCOMPARE(rights.asked.value(0), area);
    QCOMPARE(seen.right, right);
    QCOMPARE(!refusals.isEmpty(), refused);
    // The filters and the window id exist only in a request that reached a factory; in the other
    // rows "seen" still holds its defaults.
    if (right != -99) {
        QCOMPARE(seen.readFilter, QStringLiteral("read:") + area);
        QCOMPARE(seen.windowId, 12);
    }
    for (const char* n : {"FrmPers", "FrmTaet", "FrmTeilRg", "FrmTeilAng"})
        UnregisterWindowFactory(QString::fromLatin1(n));
}

void TstShellMessages::dispatcherOneInstance()
{
    TestRights rights;
    // Only this area gets an entry, so the calendar's own right is the default 0. The 1 counts as
    // a right on the overview, and the expected value is 0 + 100 = 100.
    rights.rights[QStringLiteral("RepUebers")] = 1;
    int created = 0, raised = 0, docked = 0;
    TWindowRequest seen;
    RegisterWindowFactory(QStringLiteral("FrmKlnd"), [&](const TWindowRequest& r) {
        ++created;
        seen = r;
        return new QWidget;
    });
    // The callbacks are told apart by position: refusal, then docking, then raising. The refusal
    // one is null because no row of rights here leads to a refusal.
    TWindowDispatcher d(rights, nullptr, [&](QWidget*, const QString&) { ++docked; }, [&](QWidget*) { ++raised; });
    QWidget* first = d.OpenWindow(QStringLiteral("FrmKlnd"), QString(), QStringLiteral("MU"), 1);
    // The second request must return the same pointer without a factory call. It raises the window
    // and does not dock it again, hence one count each for created, docked and raised.
    QWidget* second = d.OpenWindow(QStringLiteral("FrmKlnd"), QString(), QStringLiteral("MU"), 1);
    QCOMPARE(second, first);
    QCOMPARE(created, 1);
    QCOMPARE(docked, 1);
    QCOMPARE(raised, 1);
    // The calendar: right + 100 with a right on the project overview, project filters of
    // "PrjAndere".
    QCOMPARE(seen.right, 100);
    // The filter texts name the area they were asked for, which shows that the project filters
    // come from a query of their own and not from the one for FrmKlnd.
    QCOMPARE(seen.prjReadFilter, QStringLiteral("read:PrjAndere"));
    QCOMPARE(seen.prjWriteFilter, QStringLiteral("write:PrjAndere"));
    delete first;  // the window closes: the next request creates a new one
    // The dispatcher must have noticed the deletion. If it still held the old pointer, this call
    // would raise a destroyed widget and "created" would stay at 1.
    QWidget* third = d.OpenWindow(QStringLiteral("FrmKlnd"), QString(), QStringLiteral("MU"), 1);
    QCOMPARE(created, 2);
    delete third;
    UnregisterWindowFactory(QStringLiteral("FrmKlnd"));
}

VARODAN_TEST_MAIN(TstShellMessages)
#include "tst_ShellMessages.moc"
