// The main window's core without widgets: typed commands on a fake child window and their
// outcomes, the filter commands, the command groups through login and busy phases, the
// rights checks of the extras commands, the windows a window command opens, the start view and
// what is kept at the end.
#include "CommandStates.h"
#include "MainDatabase.h"
#include "MainExtras.h"
#include "MainKern.h"
#include "TestMain.h"
#include "ExtIniFile.h"
#include "IniFile.h"
#include "ViewsWork.h"
#include "VarodanError.h"
#include "ConnectionGlobals.h"
#include "ExtrasWork.h"

#include <algorithm>
#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A child window that logs what reaches it; it knows the commands it is given.
class FakeChild final : public TChildTarget {
public:
    TChildCommands known;
    bool defines = true;       // the filter dialog ends with a filter
    QString raiseOn;           // a log entry that raises instead
    QStringList log;

    QString Caption() const override { return QStringLiteral("Synchronisieren"); }
    bool RunCommand(TChildCommand command, const QString& data) override
    {
        if (!known.testFlag(command))
            return false;
        note(ChildCommandCaption(command) + (data.isEmpty() ? QString() : QLatin1Char(':') + data));
        return true;
    }
    bool DefineFilter() override
    {
        note(QStringLiteral("define"));
        return defines;
    }
    void ApplyFilter() override { note(QStringLiteral("apply")); }
    void DeleteFilter() override { note(QStringLiteral("delete")); }

private:
    void note(const QString& entry)
    {
        log << entry;
        if (entry == raiseOn)
            throw VarodanError(QStringLiteral("Die Tabelle ist gesperrt."));
    }
};

using Kind = TOutcome::Kind;

// The rights' bars by the names the cases give them (the window's object names).
QString rightsBarName(TRightsBar bar)
{
    return bar == TRightsBar::Standard ? QStringLiteral("atbStandard") : QStringLiteral("atbBasicData");
}
TRightsBar rightsBarOf(const QString& name)
{
    return name == QLatin1String("atbStandard") ? TRightsBar::Standard : TRightsBar::BasicData;
}

// The command table's windows the dispatcher makes, all but one.
QSet<QString> registeredWindowsBut(const QString& missing)
{
    QSet<QString> windows;
    for (const QString& window : CommandTargets(TCmdNeed::Window))
        if (window != missing)
            windows.insert(window);
    return windows;
}

}  // namespace


class TstMainKern : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void childCommands_data();
    void childCommands();
    void reloadWindow_data();
    void reloadWindow();
    void filterCommands_data();
    void filterCommands();
    void commandGroups_data();
    void commandGroups();
    void rightsInContext();
    void optionenRecht_data();
    void optionenRecht();
    void extrasCommands_data();
    void extrasCommands();
    void openCommand_data();
    void openCommand();
    void startView_data();
    void startView();
    void closePlan_data();
    void closePlan();
    void activationOnce();
    void layoutStore_data();
    void layoutStore();
    void toolPanelPlace_data();
    void toolPanelPlace();
    void filterProjectsStored_data();
    void filterProjectsStored();
    void eraseWindowKeys_data();
    void eraseWindowKeys();
    void viewLoad_data();
    void viewLoad();
    void viewBox_data();
    void viewBox();
    void viewBoxKept_data();
    void viewBoxKept();
    void viewsManagerPlan_data();
    void viewsManagerPlan();
    void barRights_data();
    void barRights();
    void states();
    void tableStates_data();
    void tableStates();
    void createDatabaseRefused_data();
    void createDatabaseRefused();
    void loginCompleted_data();
    void loginCompleted();
    void optionViews();
    void unsyncDisplay_data();
    void unsyncDisplay();
    void exportTable_data();
    void exportTable();
};

void TstMainKern::childCommands_data()
{
    QTest::addColumn<bool>("window");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("raiseOn");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<QString>("text");
    const int post = int(TChildCommand::Post);
    QTest::newRow("no window") << false << post << QString() << QString() << Kind::Nothing << QStringList() << QString();
    QTest::newRow("post") << true << post << QString() << QString() << Kind::Done
                          << QStringList{"Datensatz speichern"} << QString();
    QTest::newRow("reload with its project") << true << int(TChildCommand::Reload) << QStringLiteral("P-17") << QString()
                                             << Kind::Done << QStringList{"Neu laden:P-17"} << QString();
    QTest::newRow("unknown to the window") << true << int(TChildCommand::Append) << QString() << QString()
                                           << Kind::NotSupported << QStringList()
                                           << QStringLiteral("Das Fenster \"Synchronisieren\" kennt den Befehl "
                                                             "\"Neuer Datensatz\" nicht.");
    QTest::newRow("window raises") << true << post << QString() << QStringLiteral("Datensatz speichern") << Kind::Failed
                                   << QStringList{"Datensatz speichern"} << QStringLiteral("Die Tabelle ist gesperrt.");
}

// Every command reaches the window's typed method; what the window does not know or raises
// comes back as an outcome, never as an exception.
void TstMainKern::childCommands()
{
    QFETCH(bool, window);
    QFETCH(int, command);
    QFETCH(QString, data);
    QFETCH(QString, raiseOn);
    QFETCH(Kind, kind);
    QFETCH(QStringList, log);
    QFETCH(QString, text);
    FakeChild child;
    child.known = TChildCommand::Post | TChildCommand::Reload | TChildCommand::CopyToClipBoard;
    child.raiseOn = raiseOn;
    const TMainKern kern({});
    const TOutcome o = kern.RunChildCommand(window ? &child : nullptr, TChildCommand(command), data);
    QCOMPARE(o.kind, kind);
    QCOMPARE(child.log, log);
    QCOMPARE(o.message, text);
    QCOMPARE(bool(o.error), kind == Kind::Failed);
    if (o.error)
        QVERIFY_THROWS_EXCEPTION(VarodanError, std::rethrow_exception(o.error));
}

void TstMainKern::reloadWindow_data()
{
    QTest::addColumn<bool>("knows");  // the window reloads
    QTest::addColumn<QString>("raiseOn");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("reloaded") << true << QString() << Kind::Done;
    QTest::newRow("nothing to reload: no note") << false << QString() << Kind::Nothing;
    QTest::newRow("reload fails") << true << QStringLiteral("Neu laden:P-3") << Kind::Failed;
}

// A refresh by name tells only a failure, never a window that has nothing to reload.
void TstMainKern::reloadWindow()
{
    QFETCH(bool, knows);
    QFETCH(QString, raiseOn);
    FakeChild child;
    if (knows)
        child.known = TChildCommand::Reload;
    child.raiseOn = raiseOn;
    const TMainKern kern({});
    const TOutcome o = kern.ReloadWindow(&child, QStringLiteral("P-3"));
    QTEST(o.kind, "kind");
    QCOMPARE(o.message.isEmpty(), o.kind != Kind::Failed);
    QCOMPARE(child.log, knows ? QStringList{"Neu laden:P-3"} : QStringList());
}

void TstMainKern::filterCommands_data()
{
    QTest::addColumn<QString>("command");  // define, set, unset
    QTest::addColumn<bool>("defines");
    QTest::addColumn<QString>("raiseOn");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("defined: button down, then applied")
        << "define" << true << QString() << Kind::Done << QStringList{"define", "button", "apply"};
    QTest::newRow("dialog cancelled") << "define" << false << QString() << Kind::Nothing << QStringList{"define"};
    QTest::newRow("dialog raises: button stays up")
        << "define" << true << QStringLiteral("define") << Kind::Failed << QStringList{"define"};
    QTest::newRow("button down applies") << "set" << true << QString() << Kind::Done << QStringList{"apply"};
    QTest::newRow("button up removes") << "unset" << true << QString() << Kind::Done << QStringList{"delete"};
    QTest::newRow("apply raises") << "set" << true << QStringLiteral("apply") << Kind::Failed << QStringList{"apply"};
}

void TstMainKern::filterCommands()
{
    QFETCH(QString, command);
    QFETCH(bool, defines);
    QFETCH(QString, raiseOn);
    QFETCH(Kind, kind);
    QFETCH(QStringList, log);
    FakeChild child;
    child.defines = defines;
    child.raiseOn = raiseOn;
    const TMainKern kern({});
    TOutcome o;
    if (command == QLatin1String("define")) {
        // the window's road: the button down after a defined filter, then applied
        o = kern.DefineFilter(&child);
        if (o.kind == Kind::Done) {
            child.log << QStringLiteral("button");
            o = kern.ApplyFilter(&child, true);
        }
    } else
        o = kern.ApplyFilter(&child, command == QLatin1String("set"));
    QCOMPARE(o.kind, kind);
    QCOMPARE(child.log, log);
    // Without a window nothing happens.
    QCOMPARE(kern.DefineFilter(nullptr).kind, Kind::Nothing);
    QCOMPARE(kern.ApplyFilter(nullptr, true).kind, Kind::Nothing);
}

void TstMainKern::commandGroups_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("groups");  // r f c m: record, filter, clipboard, menus; '-' off
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("start: busy") << QStringList() << "----" << false;
    QTest::newRow("busy phase ends before a login") << QStringList{"endBusy"} << "----" << false;
    QTest::newRow("login") << QStringList{"login"} << "rfcm" << true;
    QTest::newRow("after login the window decides") << QStringList{"login", "afterLogin"} << "--cm" << true;
    QTest::newRow("a window asks for its record commands")
        << QStringList{"login", "afterLogin", "record+"} << "r-cm" << true;
    QTest::newRow("and its filter") << QStringList{"login", "afterLogin", "filter+"} << "-fcm" << true;
    QTest::newRow("database switch: busy") << QStringList{"login", "busy"} << "----" << true;
    QTest::newRow("database switch ends logged in") << QStringList{"login", "busy", "endBusy"} << "rfcm" << true;
    QTest::newRow("a window switches its record commands off")
        << QStringList{"login", "record-"} << "-fcm" << true;
}

// Which of the main window's own command groups are on, through login, busy phases and the
// active window's requests.
void TstMainKern::commandGroups()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, groups);
    QFETCH(bool, loggedIn);
    TMainKern kern({});
    for (const QString& step : steps) {
        if (step == QLatin1String("endBusy"))
            kern.EndBusy();
        else if (step == QLatin1String("busy"))
            kern.SetBusy(true);
        else if (step == QLatin1String("login"))
            kern.LoginSucceeded();
        else if (step == QLatin1String("afterLogin"))
            kern.AfterLogin();
        else if (step.startsWith(QLatin1String("record")))
            kern.SetRecordEnabled(step.endsWith(QLatin1Char('+')));
        else if (step.startsWith(QLatin1String("filter")))
            kern.SetFilterEnabled(step.endsWith(QLatin1Char('+')));
        else
            QFAIL(qPrintable(step));
    }
    const TCommandGroups g = kern.Groups();
    QString shown;
    shown += g.record ? QLatin1Char('r') : QLatin1Char('-');
    shown += g.filter ? QLatin1Char('f') : QLatin1Char('-');
    shown += g.clipboard ? QLatin1Char('c') : QLatin1Char('-');
    shown += g.menus ? QLatin1Char('m') : QLatin1Char('-');
    QCOMPARE(shown, groups);
    QCOMPARE(kern.LoggedIn(), loggedIn);
    QCOMPARE(kern.Busy(), !g.menus);
}

// The command states see the user's rights once they are applied: a window without a row or
// with "none" is hidden; a busy core disables the window commands.
void TstMainKern::rightsInContext()
{
    const QMap<QString, int> rights{{QStringLiteral("FrmPers"), 3}, {QStringLiteral("FrmKlnd"), 2}};
    TMainKern kern([&rights](const QString& area, int def) { return rights.value(area, def); });
    TCommandContext env;
    env.rechteAusblenden = true;
    env.formListNames = {QStringLiteral("FrmPers"), QStringLiteral("FrmKlnd"), QStringLiteral("FrmSync")};
    for (const QString& window : CommandTargets(TCmdNeed::Window))
        env.windows.insert(window);
    kern.LoginSucceeded();
    QVERIFY(!CommandState(TCommandId::ToolPersonal, kern.CommandContext(env)).visible);  // rights not read
    kern.RightsApplied();
    const TCommandContext ctx = kern.CommandContext(env);
    QVERIFY(CommandState(TCommandId::ToolPersonal, ctx).visible);
    QVERIFY(CommandState(TCommandId::ToolPersonal, ctx).enabled);
    QVERIFY(!CommandState(TCommandId::ToolKalender, ctx).visible);  // right "none"
    QCOMPARE(ctx.rights.value(QStringLiteral("FrmSync")), -1);            // no row
    QVERIFY(!CommandState(TCommandId::ToolSynchronisieren, ctx).visible);
    kern.SetBusy(true);
    QVERIFY(!CommandState(TCommandId::ToolPersonal, kern.CommandContext(env)).enabled);
}

void TstMainKern::optionenRecht_data()
{
    QTest::addColumn<int>("firm");       // the user's "FrmFirm" right; -1 no row
    QTest::addColumn<int>("repUebers");  // the overview report's; -1 no row
    QTest::addColumn<int>("recht");
    QTest::newRow("firm right with the overview report") << 5 << 1 << 105;
    QTest::newRow("without the overview report") << 5 << 0 << 5;
    QTest::newRow("no rows: nothing") << -1 << -1 << 0;
    QTest::newRow("only the overview report") << -1 << 2 << 100;
}

void TstMainKern::optionenRecht()
{
    QFETCH(int, firm);
    QFETCH(int, repUebers);
    const TMainKern kern([&](const QString& area, int def) {
        const int r = area == QLatin1String("FrmFirm") ? firm : area == QLatin1String("RepUebers") ? repUebers : -1;
        return r < 0 ? def : r;
    });
    QTEST(kern.OptionenRecht(), "recht");
}

void TstMainKern::extrasCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("right");  // -99: no row
    QTest::addColumn<bool>("childOpen");
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<bool>("inUseAsked");
    QTest::newRow("times export, read only") << "DlgExportZeiten" << "FrmImport" << 2 << false << false << 2277 << false;
    QTest::newRow("times export, full right") << "DlgExportZeiten" << "FrmImport" << 3 << false << false << 0 << false;
    QTest::newRow("table export, no access") << "DlgExportTabelle" << "FrmImport" << 2 << false << false << 2277 << false;
    QTest::newRow("table export without a row") << "DlgExportTabelle" << "FrmImport" << -99 << false << false << 0 << false;
    QTest::newRow("favourites without a row: own ones")
        << "DlgFavoriten" << "FrmFav" << -99 << false << false << 0 << false;
    QTest::newRow("parameters with a window open") << "DlgProjektparameter" << "FrmPrPa" << 3 << true << true << 6318
                                                   << false;
    QTest::newRow("parameters in use") << "DlgProjektparameter" << "FrmPrPa" << 3 << false << true << 6319 << true;
    QTest::newRow("parameters read only") << "dlgprojektparameter" << "FrmPrPa" << 2 << false << false << 2275 << true;
    QTest::newRow("parameters allowed") << "DlgProjektparameter" << "FrmPrPa" << 3 << false << false << 0 << true;
    QTest::newRow("options: no check") << "DlgOptionen" << "FrmFirm" << 0 << true << true << 0 << false;
}

// The rights check before an extras command's dialog; the database is asked whether the
// parameter definitions are in use only when the answer matters.
void TstMainKern::extrasCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, area);
    QFETCH(int, right);
    QFETCH(bool, childOpen);
    QFETCH(bool, inUse);
    QFETCH(int, refusal);
    QFETCH(bool, inUseAsked);
    const TMainKern kern([&](const QString& a, int def) { return a == area && right != -99 ? right : def; });
    const bool asked = ExtrasAsksParamDefs(command, childOpen);
    const TOutcome o = kern.ExtrasCommand(command, childOpen, asked && inUse);
    QCOMPARE(o.kind, refusal ? Kind::Refused : Kind::Done);
    QCOMPARE(o.textNumber, refusal);
    QCOMPARE(o.message, refusal ? QString::number(refusal) : QString());  // the number without a language file
    QCOMPARE(asked, inUseAsked);
}

void TstMainKern::openCommand_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("adrSource");
    QTest::addColumn<int>("stored");  // FilterProjects in the window's section; -1 nothing stored
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QString>("sectionAsked");
    QTest::newRow("addresses from an outside source") << "FrmAdr" << 1 << -1 << 6790 << QStringList() << QString();
    QTest::newRow("own addresses") << "FrmAdr" << 0 << -1 << 0 << QStringList{"FrmAdr"} << QString();
    QTest::newRow("expenses filtered by projects")
        << "FrmAufw" << 1 << 1 << 0 << QStringList{"FrmProj", "FrmAufw"} << "AufwFenster";
    QTest::newRow("expenses unfiltered") << "FrmAufw" << 0 << 0 << 0 << QStringList{"FrmAufw"} << "AufwFenster";
    QTest::newRow("invoices, nothing stored")
        << "FrmRech" << 0 << -1 << 0 << QStringList{"FrmProj", "FrmRech"} << "RechnungFenster";
    QTest::newRow("calendar: no project step") << "FrmKlnd" << 0 << 0 << 0 << QStringList{"FrmKlnd"} << QString();
}

void TstMainKern::openCommand()
{
    QFETCH(QString, window);
    QFETCH(int, adrSource);
    QFETCH(int, stored);
    QFETCH(int, refusal);
    QFETCH(QStringList, windows);
    QFETCH(QString, sectionAsked);
    QString asked;
    const TOpenOutcome outcome = OpenCommand(window, adrSource, [&](const QString& section) {
        asked = section;
        return stored != 0;
    });
    QCOMPARE(outcome.refusal, refusal);
    QCOMPARE(outcome.windows, windows);
    QCOMPARE(asked, sectionAsked);
}

void TstMainKern::startView_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("opened");
    QTest::newRow("none") << 0 << QStringLiteral("Büro") << int(TStartView::Kind::None) << QString();
    QTest::newRow("last end's layout") << 1 << QStringLiteral("Büro") << int(TStartView::Kind::Last) << LastViewName();
    QTest::newRow("named view") << 2 << QStringLiteral("Büro") << int(TStartView::Kind::Named) << QStringLiteral("Büro");
    QTest::newRow("named view, no name") << 2 << QString() << int(TStartView::Kind::None) << QString();
    QTest::newRow("named view outside the folder") << 2 << QStringLiteral("../Büro") << int(TStartView::Kind::None)
                                                   << QString();
}

void TstMainKern::startView()
{
    QFETCH(int, option);
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, opened);
    const TStartView view = StartView(option, name);
    QCOMPARE(int(view.kind), kind);
    QCOMPARE(view.name, opened);
}

void TstMainKern::closePlan_data()
{
    QTest::addColumn<bool>("pastLogin");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("aborted");
    QTest::addColumn<QString>("kept");  // v: last view, l: layout, g: geometry
    QTest::newRow("session, last layout kept") << true << 1 << false << "vlg";
    QTest::newRow("session, named start view") << true << 2 << false << "-lg";
    QTest::newRow("login cancelled") << false << 1 << false << "--g";
    QTest::newRow("start aborted") << false << 1 << true << "---";
}

// What the main window keeps at its end: nothing of a session that never got past the login.
void TstMainKern::closePlan()
{
    QFETCH(bool, pastLogin);
    QFETCH(int, option);
    QFETCH(bool, aborted);
    QFETCH(QString, kept);
    TMainKern kern({});
    if (pastLogin) {
        kern.LoginSucceeded();
        kern.AfterLogin();
        kern.LayoutApplied();
    }
    const TCloseOutcome outcome = kern.CloseOutcome(option, aborted);
    QString shown;
    shown += outcome.lastView ? QLatin1Char('v') : QLatin1Char('-');
    shown += outcome.layout ? QLatin1Char('l') : QLatin1Char('-');
    shown += outcome.geometry ? QLatin1Char('g') : QLatin1Char('-');
    QCOMPARE(shown, kept);
}

// The start-up's activation runs once per creation of the form, however often it is activated.
void TstMainKern::activationOnce()
{
    TMainKern kern({});
    QVERIFY(kern.TakeActivation());
    QVERIFY(!kern.TakeActivation());
    kern.ArmActivation();
    QVERIFY(kern.TakeActivation());
    QVERIFY(!kern.TakeActivation());
}

void TstMainKern::layoutStore_data()
{
    QTest::addColumn<QString>("raw");        // a value written into the window's section first
    QTest::addColumn<bool>("write");         // the layout below is kept, then read back
    QTest::addColumn<bool>("floating");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lastReport");
    QTest::addColumn<bool>("large");
    QTest::newRow("nothing kept: docked, shown, designed width") << "" << false << false << true << 220 << 701 << false;
    QTest::newRow("kept floating and hidden") << "" << true << true << false << 310 << 705 << true;
    QTest::newRow("kept docked and shown") << "" << true << false << true << 180 << 702 << false;
    QTest::newRow("damaged symbol size reads small") << "LargeSymbols=ja" << false << false << true << 220 << 701 << false;
    QTest::newRow("damaged lock reads docked") << "ToolPanelLocked=x" << false << false << true << 220 << 701 << false;
}

// The layout the main window keeps: what is written comes back, a damaged value reads as its
// default instead of ending the start.
void TstMainKern::layoutStore()
{
    QFETCH(QString, raw);
    QFETCH(bool, write);
    QFETCH(bool, floating);
    QFETCH(bool, visible);
    QFETCH(int, width);
    QFETCH(int, lastReport);
    QFETCH(bool, large);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("registry.ini"));
    const TMainLayoutStore store(file, QStringLiteral("Pellix"), QStringLiteral("VarodanMainForm"));
    if (!raw.isEmpty()) {
        TExtIniFile reg(file, QStringLiteral("Software\\Pellix\\Windows"), TExtIniTyp::teRegistry);
        reg.WriteString(QStringLiteral("VarodanMainForm"), raw.section(QLatin1Char('='), 0, 0), raw.section(QLatin1Char('='), 1));
        reg.UpdateFile();
    }
    if (write)
        store.WriteLayout({{visible, floating, width}, lastReport, large});
    const TMainLayout read = store.ReadLayout();
    QCOMPARE(read.dock.floating, floating);
    QCOMPARE(read.dock.visible, visible);
    QCOMPARE(read.dock.width, width);
    QCOMPARE(read.lastReport, lastReport);
    QCOMPARE(read.largeSymbols, large);

    // The tool bars' state goes under the product's key; text that is no base64 is none.
    store.WriteToolBarState(QByteArray("\x01\x02-bars"));
    QCOMPARE(store.ReadToolBarState(), QByteArray("\x01\x02-bars"));
    {
        TExtIniFile reg(file, QStringLiteral("Software\\Pellix"), TExtIniTyp::teRegistry);
        reg.WriteString(QStringLiteral("ToolBarsTop"), QStringLiteral("State"), QStringLiteral("kein base64!"));
        reg.UpdateFile();
    }
    QCOMPARE(store.ReadToolBarState(), QByteArray());

    // Without a registry file nothing is kept and the defaults are read.
    const TMainLayoutStore none(QString(), QStringLiteral("Pellix"), QStringLiteral("VarodanMainForm"));
    none.WriteLayout({{false, true, 99}, 799, true});
    QCOMPARE(none.ReadLayout().lastReport, 701);
    QVERIFY(none.ReadToolBarState().isEmpty());
}

void TstMainKern::toolPanelPlace_data()
{
    QTest::addColumn<bool>("floating");
    QTest::addColumn<int>("keptWidth");
    QTest::addColumn<int>("areaHeight");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("width");
    QTest::newRow("docked at its kept width") << false << 250 << 600 << QRect() << 250;
    QTest::newRow("docked, nothing kept") << false << -1 << 600 << QRect() << -1;
    QTest::newRow("floating over the area") << true << 250 << 600 << QRect(40, 90, 250, 600) << -1;
    QTest::newRow("floating keeps its width") << true << -1 << 600 << QRect(40, 90, 180, 600) << -1;
    QTest::newRow("floating over a low area") << true << 250 << 120 << QRect(40, 90, 250, 200) << -1;
}

void TstMainKern::toolPanelPlace()
{
    QFETCH(bool, floating);
    QFETCH(int, keptWidth);
    QFETCH(int, areaHeight);
    TToolPanelDock dock;
    dock.floating = floating;
    dock.width = keptWidth;
    const TToolPanelPlace place = ToolPanelPlaceOf(dock, QPoint(40, 90), 180, areaHeight);
    QCOMPARE(place.floating, floating);
    QTEST(place.geometry, "geometry");
    QTEST(place.width, "width");
}

void TstMainKern::filterProjectsStored_data()
{
    QTest::addColumn<QString>("stored");  // FilterProjects of the expenses' section; "-" none
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QStringList>("windows");
    const QStringList both{"FrmProj", "FrmAufw"};
    QTest::newRow("switched off") << "0" << true << QStringList{"FrmAufw"};
    QTest::newRow("switched on") << "1" << true << both;
    QTest::newRow("nothing stored") << "-" << true << both;
    QTest::newRow("damaged value") << "vielleicht" << true << both;
    QTest::newRow("no registry file") << "0" << false << both;
}

// The stored switch of a window that starts filtered by projects, as the window command reads it.
void TstMainKern::filterProjectsStored()
{
    QFETCH(QString, stored);
    QFETCH(bool, withFile);
    QFETCH(QStringList, windows);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("registry.ini"));
    if (stored != QLatin1String("-")) {
        TExtIniFile reg(file, QStringLiteral("Software\\Pellix\\Windows"), TExtIniTyp::teRegistry);
        reg.WriteString(QStringLiteral("AufwFenster"), QStringLiteral("FilterProjects"), stored);
        reg.UpdateFile();
    }
    const TMainLayoutStore store(withFile ? file : QString(), QStringLiteral("Pellix"), QStringLiteral("VarodanMainForm"));
    const TOpenOutcome outcome = OpenCommand(QStringLiteral("FrmAufw"), store);
    QCOMPARE(outcome.windows, windows);
}

void TstMainKern::eraseWindowKeys_data()
{
    QTest::addColumn<QString>("form");  // empty: every window
    QTest::addColumn<QStringList>("left");
    QTest::newRow("every window") << "" << QStringList{"Software\\Pellix", "Software\\Pellix\\Optionen"};
    QTest::newRow("one form with its sub-keys")
        << "FrmKlnd"
        << QStringList{"Software\\Pellix", "Software\\Pellix\\Optionen", "Software\\Pellix\\Windows\\FrmKlndWoche",
                       "Software\\Pellix\\Windows\\FrmProj"};
    QTest::newRow("other spelling") << "frmproj"
                                    << QStringList{"Software\\Pellix", "Software\\Pellix\\Optionen",
                                                   "Software\\Pellix\\Windows\\FrmKlnd",
                                                   "Software\\Pellix\\Windows\\FrmKlndWoche",
                                                   "Software\\Pellix\\Windows\\FrmKlnd\\Spalten"};
}

// "Fenster zurücksetzen": the stored layouts go, of one form only its own keys (not those of a
// form whose name begins alike), and the program's other keys stay.
void TstMainKern::eraseWindowKeys()
{
    QFETCH(QString, form);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("registry.ini"));
    QVERIFY(!EraseWindowKeys(file, QStringLiteral("Pellix"), form));  // no file yet
    for (const QString& key : {QStringLiteral("Software\\Pellix"), QStringLiteral("Software\\Pellix\\Optionen"),
                               QStringLiteral("Software\\Pellix\\Windows\\FrmKlnd"),
                               QStringLiteral("Software\\Pellix\\Windows\\FrmKlnd\\Spalten"),
                               QStringLiteral("Software\\Pellix\\Windows\\FrmKlndWoche"),
                               QStringLiteral("Software\\Pellix\\Windows\\FrmProj")}) {
        TIniFile ini(file);
        ini.WriteString(key, QStringLiteral("Left"), QStringLiteral("10"));
        ini.UpdateFile();
    }
    QVERIFY(EraseWindowKeys(file, QStringLiteral("Pellix"), form));
    QStringList sections = TIniFile(file).ReadSections();
    sections.sort();
    QCOMPARE(sections, left);
}

void TstMainKern::viewLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("sections");  // of the view's file; "-" first: no file
    QTest::addColumn<QStringList>("open");      // "form=window" in list order
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("close");
    QTest::addColumn<QStringList>("steps");  // "window" opened with the file's geometry, "window-" without
    QTest::addColumn<QString>("active");
    const QStringList none{"-"};
    const QStringList three{"ProjFenster=FrmProj", "KlndFenster=FrmKlnd", "AufwFenster=FrmAufw"};
    QTest::newRow("invalid name") << "../Woche" << none << three << int(TViewLoad::Kind::Refused) << QStringList()
                                  << QStringList() << "";
    QTest::newRow("last layout never kept") << LastViewName() << none << three << int(TViewLoad::Kind::LastMissing)
                                            << QStringList() << QStringList{"FrmProj-"} << "";
    QTest::newRow("named view not stored is empty") << "Woche" << none << three << int(TViewLoad::Kind::Plan)
                                                    << QStringList{"FrmAufw", "FrmKlnd", "FrmProj"} << QStringList()
                                                    << "";
    QTest::newRow("closes by window name what the view lacks")
        << "Woche" << QStringList{"VarodanMainForm", "KlndFenster", "UnbekanntFenster", "ActiveWindow"} << three
        << int(TViewLoad::Kind::Plan) << QStringList{"FrmAufw", "FrmProj"} << QStringList{"FrmKlnd"} << "KlndFenster";
    QTest::newRow("predefined view forgets the file's geometry")
        << "Woche" << QStringList{"ProjFenster", "PreDefView", "AufwFenster"} << QStringList{"KlndFenster=FrmKlnd"}
        << int(TViewLoad::Kind::Plan) << QStringList{"FrmKlnd"} << QStringList{"FrmProj", "predef1", "FrmAufw-"} << "";
}

// Loading a view reads its file: which open windows close (by their window names), which open
// and whether with the file's geometry; an invalid name does not, a last layout never kept
// opens the project window alone and reads no geometry.
void TstMainKern::viewLoad()
{
    QFETCH(QString, name);
    QFETCH(QStringList, sections);
    QFETCH(QStringList, open);
    QFETCH(int, kind);
    QFETCH(QStringList, close);
    QFETCH(QStringList, steps);
    QFETCH(QString, active);
    QTemporaryDir dir;
    const TViewStore store(dir.path());
    if (sections.value(0) != QLatin1String("-")) {
        TIniFile ini(store.PathOf(name));
        for (const QString& s : std::as_const(sections))
            ini.WriteString(s,
                            s == QLatin1String("PreDefView")     ? QStringLiteral("View")
                            : s == QLatin1String("ActiveWindow") ? QStringLiteral("ActiveWindow")
                                                                 : QStringLiteral("Left"),
                            s == QLatin1String("ActiveWindow") ? QStringLiteral("KlndFenster") : QStringLiteral("1"));
        ini.UpdateFile();
    }
    std::vector<TOpenView> openViews;
    for (const QString& o : std::as_const(open))
        openViews.push_back({o.section(QLatin1Char('='), 0, 0), o.section(QLatin1Char('='), 1)});
    const QMap<QString, QString> windows{
        {"KlndFenster", "FrmKlnd"}, {"ProjFenster", "FrmProj"}, {"AufwFenster", "FrmAufw"}};
    const TViewLoad load = ReadViewLoad(dir.path(), name, QStringLiteral("VarodanMainForm"), openViews,
                                        [&windows](const QString& form) { return windows.value(form); });
    QCOMPARE(int(load.kind), kind);
    QCOMPARE(load.closeWindows, close);
    QStringList got;
    for (const TViewLoadPlan::Step& step : load.plan.steps)
        got << (step.window.isEmpty() ? QStringLiteral("predef%1").arg(step.preDefView)
                                      : step.window + (step.withFile ? QString() : QStringLiteral("-")));
    QCOMPARE(got, steps);
    QCOMPARE(load.plan.activeForm, active);
    QCOMPARE(load.plan.mainGeometry, sections.contains(QStringLiteral("VarodanMainForm")));
    if (kind == int(TViewLoad::Kind::LastMissing))
        QVERIFY(load.plan.fileForgotten);
    if (load.kind == TViewLoad::Kind::Plan)
        QCOMPARE(load.path, store.PathOf(name));
}

void TstMainKern::viewBox_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("current");
    QTest::newRow("nothing showed") << "" << -1;
    QTest::newRow("named view stays") << "Woche" << 2;
    QTest::newRow("removed view") << "Monat" << -1;
    QTest::newRow("view named like the predefined one") << "Vordefinierte Ansicht" << 3;
}

// The views box after a change of the folder: the predefined view first without its "&", the
// named view that showed stays selected.
void TstMainKern::viewBox()
{
    QFETCH(QString, shown);
    QFETCH(int, current);
    const TViewBox box = ViewBoxOf(QStringLiteral("&Vordefinierte Ansicht"),
                                   {QStringLiteral("Tag"), QStringLiteral("Woche"), QStringLiteral("Vordefinierte Ansicht")},
                                   shown);
    QCOMPARE(box.entries,
             (QStringList{"Vordefinierte Ansicht", "Tag", "Woche", "Vordefinierte Ansicht"}));
    QCOMPARE(box.current, current);
}

void TstMainKern::viewBoxKept_data()
{
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("a named view") << true << "Woche" << 2;
    QTest::newRow("a view named like the predefined one") << true << "Vordefinierte Ansicht" << 3;
    QTest::newRow("a view not in the box") << true << "Monat" << -1;
    QTest::newRow("the box not filled yet") << false << "Woche" << -1;
}

// The box's entries as last filled are what the options dialog offers and where a chosen view
// is selected.
void TstMainKern::viewBoxKept()
{
    QFETCH(bool, filled);
    QFETCH(QString, name);
    TMainKern kern({});
    const QStringList names{"Tag", "Woche", "Vordefinierte Ansicht"};
    if (filled)
        QCOMPARE(kern.FillViewBox(QStringLiteral("&Vordefinierte Ansicht"), names, QString()).entries.size(), 4);
    QTEST(kern.ViewBoxIndex(name), "index");
    const QStringList offered = filled ? QStringList{"Vordefinierte Ansicht", "Tag", "Woche", "Vordefinierte Ansicht"}
                                       : QStringList();
    QCOMPARE(kern.OptionViews(true), offered);
    QCOMPARE(kern.OptionViews(false), offered);
}

void TstMainKern::viewsManagerPlan_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("plan");  // load, save, refill in their order
    QTest::newRow("closed") << int(TViewsChoice::Nothing) << "";
    QTest::newRow("view opened") << int(TViewsChoice::Open) << "load";
    QTest::newRow("view saved") << int(TViewsChoice::Save) << "save refill";
    QTest::newRow("views renamed or deleted") << int(TViewsChoice::ListChanged) << "refill";
}

// Only a save or a changed list fills the views box again; opening a view keeps it.
void TstMainKern::viewsManagerPlan()
{
    QFETCH(int, choice);
    const TViewsManagerOutcome outcome = ViewsManagerOutcome(TViewsChoice(choice));
    QStringList steps;
    if (outcome.load)
        steps << QStringLiteral("load");
    if (outcome.save)
        steps << QStringLiteral("save");
    if (outcome.refill)
        steps << QStringLiteral("refill");
    QTEST(steps.join(QLatin1Char(' ')), "plan");
}

void TstMainKern::barRights_data()
{
    // steps: "deny", "allow", "calendar" (only the calendar's right), "off" (rights do not
    // hide commands, all denied), "toggle:<bar>" (the user shows or hides it)
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("log");  // per rights step: "-bar" hidden, "+bar" shown
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("bars without a visible command hide and come back")
        << QStringList{"deny", "allow"} << QStringList{"-atbStandard -atbBasicData", "+atbStandard +atbBasicData"}
        << QStringList();
    QTest::newRow("one bar keeps a command") << QStringList{"calendar"} << QStringList{"-atbBasicData"}
                                             << QStringList{"atbBasicData"};
    QTest::newRow("a bar the user hid stays hidden")
        << QStringList{"toggle:atbStandard", "deny", "allow"} << QStringList{"-atbBasicData", "+atbBasicData"}
        << QStringList();
    QTest::newRow("the user's choice ends the rights' doing")
        << QStringList{"deny", "toggle:atbStandard", "toggle:atbStandard", "allow"}
        << QStringList{"-atbStandard -atbBasicData", "+atbBasicData"} << QStringList();
    QTest::newRow("hidden bars are not hidden twice") << QStringList{"deny", "deny"}
                                                      << QStringList{"-atbStandard -atbBasicData", ""}
                                                      << QStringList{"atbStandard", "atbBasicData"};
    QTest::newRow("rights that hide nothing") << QStringList{"off"} << QStringList{""} << QStringList();
}

// The tool bars the rights hide: only while they hide commands, never a bar the user hid, and a
// bar comes back only when the rights had hidden it.
void TstMainKern::barRights()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, log);
    QFETCH(QStringList, kept);
    int right = 2;  // no right
    QString only;
    TMainKern kern([&](const QString& area, int) { return only.isEmpty() || area == only ? right : 2; });
    kern.LoginSucceeded();
    kern.RightsApplied();
    TCommandContext env;
    env.formListNames = {"FrmKlnd", "FrmProj", "FrmTlst2", "FrmPers", "FrmKsGr", "FrmTlst", "FrmTaet", "FrmStdVorg"};
    QSet<QString> hidden;
    QStringList got;
    for (const QString& step : std::as_const(steps)) {
        if (step.startsWith(QLatin1String("toggle:"))) {
            const QString bar = step.mid(7);
            if (!hidden.remove(bar))
                hidden.insert(bar);
            kern.BarChosen(rightsBarOf(bar));
            continue;
        }
        right = step == QLatin1String("allow") || step == QLatin1String("calendar") ? 3 : 2;
        only = step == QLatin1String("calendar") ? QStringLiteral("FrmKlnd") : QString();
        env.rechteAusblenden = step != QLatin1String("off");
        TRightsBars hiddenBars;
        for (const QString& bar : std::as_const(hidden))
            hiddenBars << rightsBarOf(bar);
        const TBarChanges changes = kern.BarRights(kern.CommandContext(env), hiddenBars);
        QStringList entry;
        for (const TRightsBar bar : changes.hide) {
            entry << QLatin1Char('-') + rightsBarName(bar);
            hidden.insert(rightsBarName(bar));
        }
        for (const TRightsBar bar : changes.show) {
            entry << QLatin1Char('+') + rightsBarName(bar);
            hidden.remove(rightsBarName(bar));
        }
        got << entry.join(QLatin1Char(' '));
    }
    QCOMPARE(got, log);
    QStringList keptNames;
    for (const TRightsBar bar : kern.HiddenByRights())
        keptNames << rightsBarName(bar);
    QCOMPARE(keptNames, kept);
}

// The states of the window's own controls: the busy phase takes their input, the Stammdaten
// menu follows its commands, the tasks and the predefined view their table rows.
void TstMainKern::states()
{
    int right = 3;
    TMainKern kern([&right](const QString&, int) { return right; });
    TCommandContext env;
    env.formListNames = {"FrmKlnd", "FrmPers", "FrmKsGr", "FrmTaet", "FrmTlst", "FrmStdVorg",
                         "FrmStd1", "FrmSync", "FrmProj", "FrmPrj1"};
    env.windows = registeredWindowsBut(QStringLiteral("FrmSync"));
    const TCommandIds ids{TCommandId::ToolKalender, TCommandId::ToolPersonal};
    QVERIFY(!kern.States(kern.CommandContext(env), ids).controls);  // busy until the start ends
    kern.LoginSucceeded();
    kern.RightsApplied();
    TMainStates st = kern.States(kern.CommandContext(env), ids);
    QVERIFY(st.controls);
    QVERIFY(st.stammdaten);
    QCOMPARE(int(st.table.size()), 2);
    QVERIFY(st.table[0].first == TCommandId::ToolKalender);
    QVERIFY(st.table[0].second.visible && st.table[0].second.enabled);
    QCOMPARE(int(st.tasks.size()), 4);
    QVERIFY(st.tasks[3].first == TCommandId::TaskSynchronisieren);
    QVERIFY(!st.tasks[3].second.enabled);  // the sync window is not registered
    QVERIFY(st.tasks[0].second.enabled);
    QVERIFY(st.firstView.visible);
    right = 2;  // no right anywhere
    st = kern.States(kern.CommandContext(env), ids);
    QVERIFY(!st.stammdaten);
    QVERIFY(!st.table[1].second.visible);
    QVERIFY(!st.tasks[0].second.visible);
    QVERIFY(!st.firstView.visible);
}

void TstMainKern::tableStates_data()
{
    QTest::addColumn<TCommandId>("command");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("statusTip");
    const QString waiting = WaitingToolTip(QStringLiteral("Synchronisation"));
    QTest::newRow("waiting for its window") << TCommandId::Synchronisieren << false << false << waiting << waiting;
    QTest::newRow("ready: its own hint") << TCommandId::ToolKalender << false << true << "Kalender öffnen" << "";
    QTest::newRow("busy: the hint, nothing to say") << TCommandId::ToolKalender << true << false << "Kalender öffnen" << "";
}

// The window's table in the core: an entry shown again keeps its first place and hint; the
// status line tells only a disabled entry's reason, the tool tip falls back to the hint.
void TstMainKern::tableStates()
{
    QFETCH(TCommandId, command);
    QFETCH(bool, busy);
    TMainKern kern([](const QString&, int) { return 3; });
    kern.LoginSucceeded();
    kern.RightsApplied();
    kern.SetBusy(busy);
    TCommandContext env;
    env.windows = registeredWindowsBut(QStringLiteral("FrmSync"));
    const QMap<TCommandId, QString> hints{{TCommandId::Synchronisieren, "Synchronisieren ..."},
                                          {TCommandId::ToolKalender, "Kalender öffnen"}};
    QVERIFY(kern.AddTableCommand(TCommandId::ToolPersonal, QStringLiteral("Personal")));
    QVERIFY(kern.AddTableCommand(command, hints.value(command)));
    QVERIFY(!kern.AddTableCommand(command, QStringLiteral("shown again")));
    const TMainStates st = kern.States(kern.CommandContext(env));
    QCOMPARE(int(st.table.size()), 2);
    QCOMPARE(st.table[0].second.toolTip.isEmpty(), false);
    QVERIFY(st.table[1].first == command);
    QTEST(st.table[1].second.enabled, "enabled");
    QTEST(st.table[1].second.toolTip, "toolTip");
    QTEST(st.table[1].second.statusTip, "statusTip");
}

void TstMainKern::createDatabaseRefused_data()
{
    QTest::addColumn<QString>("folder");  // "~" the temporary folder holding a database file
    QTest::newRow("relative folder") << "relativ/db";
    QTest::newRow("folder holding a database") << "~";
}

// A refused folder is said before any window closes (the window asks first), so nothing is lost
// when the user picks another folder; the creation refuses it too.
void TstMainKern::createDatabaseRefused()
{
    QFETCH(QString, folder);
    QTemporaryDir dir;
    if (folder == QLatin1String("~")) {
        folder = dir.path() + QLatin1Char('/');
        QFile file(folder + QStringLiteral("Alt.db"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const TNewDatabase input{QStringLiteral("Neu"), QString(), folder, false};
    QCOMPARE(CreateDatabaseRefusal(input), NewDbFolderRefusal(folder));
    QVERIFY(!CreateDatabaseRefusal(input).isEmpty());
    const TOutcome outcome = CreateDatabase(input, QStringLiteral("Bitte warten"));
    QVERIFY(outcome.refused());
    QCOMPARE(outcome.message, NewDbFolderRefusal(folder));
}

void TstMainKern::loginCompleted_data()
{
    QTest::addColumn<QString>("facts");  // letters: n network mode, s server set, a attendance
    QTest::addColumn<int>("defaultView");
    QTest::addColumn<bool>("connect");
    QTest::addColumn<bool>("note");
    QTest::addColumn<QString>("view");  // "" none
    QTest::newRow("plain login") << "" << 0 << false << false << "";
    QTest::newRow("network mode with a server") << "ns" << 0 << true << false << "";
    QTest::newRow("network mode without a server") << "n" << 0 << false << false << "";
    QTest::newRow("server outside network mode") << "s" << 0 << false << false << "";
    QTest::newRow("attendance program switched on") << "a" << 0 << false << true << "";
    QTest::newRow("last layout") << "" << 1 << false << false << LastViewName();
    QTest::newRow("named view") << "" << 2 << false << false << "Woche";
}

// What follows a login: the server link only in network mode with a server, the note on the
// attendance program, the report menu built by the first login only, the start view, and from
// now on the layout is kept and the record commands wait for a window.
void TstMainKern::loginCompleted()
{
    QFETCH(QString, facts);
    QFETCH(int, defaultView);
    QFETCH(bool, connect);
    QFETCH(bool, note);
    QFETCH(QString, view);
    TMainKern kern({});
    kern.LoginSucceeded();
    const TLoginFacts f{facts.contains(QLatin1Char('n')), facts.contains(QLatin1Char('s')),
                        facts.contains(QLatin1Char('a')), defaultView, QStringLiteral("Woche")};
    QVERIFY(!kern.CloseOutcome(0, false).layout);
    const TAfterLoginOutcome outcome = kern.LoginCompleted(f);
    QCOMPARE(outcome.connectServer, connect);
    QCOMPARE(outcome.note.isEmpty(), !note);
    QCOMPARE(outcome.view.name, view);
    QVERIFY(outcome.buildReportMenu);
    QVERIFY(!kern.Groups().record && !kern.Groups().filter && kern.Groups().clipboard);
    QVERIFY(kern.CloseOutcome(0, false).layout);
    QVERIFY(!kern.LoginCompleted(f).buildReportMenu);  // a second user's login
}

// The start views the options dialog offers: the command keeps the views box as it is, message
// 2043's road leaves out its empty entries.
void TstMainKern::optionViews()
{
    const QStringList box{"Kalenderansicht", "", "Woche"};
    QCOMPARE(OptionViews(box, true), box);
    QCOMPARE(OptionViews(box, false), (QStringList{"Kalenderansicht", "Woche"}));
}

namespace {

class FakeExportTarget final : public TTableExportTarget {
public:
    QString why;  // not empty: nothing to export
    QStringList* log = nullptr;
    QString Caption() const override { return QStringLiteral("Stunden: Mai"); }
    bool Available(QString& reason) override
    {
        reason = why;
        return why.isEmpty();
    }
    void Export(const QString& file) override { *log << QStringLiteral("export ") + file; }
};

}  // namespace

void TstMainKern::unsyncDisplay_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<int>("textColor");
    QTest::addColumn<int>("background");
    QTest::addColumn<QString>("text");  // without a language file: the count only where it is said
    QTest::newRow("all sent") << 0 << false << -1 << 0x00FF00 << "";
    QTest::newRow("one entry waits") << 1 << true << 0xA02925 << 0xF8C300 << "";
    QTest::newRow("several wait") << 7 << true << 0xA02925 << 0xF8C300 << "7";
    QTest::newRow("a negative count is none") << -1 << false << -1 << 0x00FF00 << "";
}

// Entries waiting to be sent turn the count amber and bring the warning button; none leaves
// the window's own text colour on green.
void TstMainKern::unsyncDisplay()
{
    QFETCH(int, count);
    const TUnsyncDisplay d = UnsyncDisplay(count);
    QTEST(d.warning, "warning");
    QTEST(d.textColor, "textColor");
    QTEST(d.background, "background");
    QTEST(d.text, "text");
}

void TstMainKern::exportTable_data()
{
    QTest::addColumn<bool>("window");
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("chosen");  // the file given by the caller
    QTest::addColumn<QString>("picked");  // the file the dialog gives; "" cancelled
    QTest::addColumn<bool>("openIt");
    QTest::addColumn<bool>("exported");
    QTest::addColumn<QStringList>("log");
    const QString out = QStringLiteral("/tmp/aus/tab.csv");
    QTest::newRow("no data window") << false << "" << "" << out << true << false << QStringList();
    QTest::newRow("window has nothing to export") << true << "Keine Daten" << "" << out << true << false
                                                  << QStringList{"tell Keine Daten"};
    QTest::newRow("file given by the caller") << true << "" << out << "" << true << true << QStringList{"export " + out};
    QTest::newRow("dialog cancelled") << true << "" << "" << "" << true << false
                                      << QStringList{"dialog Tab_Stunden Mai.csv"};
    QTest::newRow("chosen and opened") << true << "" << "" << out << true << true
                                       << QStringList{"dialog Tab_Stunden Mai.csv", "export " + out,
                                                      "ask Stunden: Mai", "open " + out};
    QTest::newRow("chosen, not opened") << true << "" << "" << out << false << true
                                        << QStringList{"dialog Tab_Stunden Mai.csv", "export " + out, "ask Stunden: Mai"};
}

// The table export: the window's refusal is told, only a file the user picked is offered to
// open, and the export folder follows the written file.
void TstMainKern::exportTable()
{
    QFETCH(bool, window);
    QFETCH(QString, why);
    QFETCH(QString, chosen);
    QFETCH(QString, picked);
    QFETCH(bool, openIt);
    QFETCH(bool, exported);
    QFETCH(QStringList, log);
    SetExportDir(QStringLiteral("/tmp/vorher/"));
    QStringList got;
    FakeExportTarget target;
    target.why = why;
    target.log = &got;
    // the window's road: tell the refusal, ask for the file, export, offer to open a picked file
    const auto run = [&] {
        const TTableExportStart start = ExportTableStart(window ? &target : nullptr, chosen);
        if (!start.refusal.isEmpty())
            got << QStringLiteral("tell ") + start.refusal;
        if (!start.ok)
            return false;
        QString file = chosen;
        if (const std::optional<TExportFileDialog>& d = start.dialog) {
            got << QStringLiteral("dialog ") + d->file;
            if (d->folder != QLatin1String("/tmp/vorher/") || d->suffix != QLatin1String("csv") ||
                !d->filter.contains(d->selectedFilter))
                got << QStringLiteral("bad dialog");
            file = picked;
        }
        if (file.isEmpty())
            return false;
        if (ExportTableTo(target, file, bool(start.dialog))) {
            got << QStringLiteral("ask ") + target.Caption();
            if (openIt)
                got << QStringLiteral("open ") + file;
        }
        return true;
    };
    QCOMPARE(run(), exported);
    QCOMPARE(got, log);
    QCOMPARE(ExportDir(), exported ? QStringLiteral("/tmp/aus/") : QStringLiteral("/tmp/vorher/"));
}

VARODAN_TEST_GUILESS_MAIN(TstMainKern)
#include "tst_MainKern.moc"
