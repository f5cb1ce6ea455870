// The main window's command rules without widgets: states by edition layout, right, reduced
// mode, registered target and busy phase; vanishing groups; task-panel dock states; view names,
// the views store and the load plan; home page, links, manuals and program files of the help menu.
#include "CommandStates.h"
#include "HelpWork.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "ViewsWork.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

#include <optional>
#include <vector>

namespace {

// Inputs for one context. Callers fill it positionally as {pellix, option, loaded, right,
// registered, busy, {}}, so a member moved or inserted among the leading bools would swap meanings
// in those calls without a compile error.
struct TstCtx {
    bool pellix = true;
    bool option = true;
    bool loaded = true;
    // The right given to each area without its own override. The rows below expect 0 and 1 to keep
    // a calendar command visible, and 2 and -1 to hide it while option is on.
    int right = 0;
    bool registered = false;
    bool busy = false;
    QMap<QString, int> rights;  // overrides per area
};

// Turns the few switches of TstCtx into the full context that CommandState reads. The activeWindow
// and anyWindow members are not set here; windowCommands sets them on the returned context.
TCommandContext makeContext(const TstCtx& c)
{
    TCommandContext ctx;
    ctx.pellixLayout = c.pellix;
    ctx.rechteAusblenden = c.option;
    ctx.rightsLoaded = c.loaded;
    // Every area gets an entry, and an override wins over the general right. With right 0 and
    // rights {FrmProj: 2}, FrmProj is entered as 2 and the other areas as 0.
    for (const QString& area : CommandRightAreas())
        ctx.rights.insert(area, c.rights.value(area, c.right));
    // Windows missing from this list are not hidden by right, so the list decides which rows can
    // expect a vanished command. groupsVanish appends further names because the commands it hides
    // are not covered here.
    ctx.formListNames = {QStringLiteral("FrmKlnd"), QStringLiteral("FrmSync"), QStringLiteral("FrmPers"),
                         QStringLiteral("FrmKsGr"), QStringLiteral("FrmStd1"), QStringLiteral("FrmImport")};
    const bool reg = c.registered;
    // One switch registers the windows, dialogs and addresses that the command table asks for. A
    // row therefore tests either no target at all or every target present, not a mixture.
    if (reg) {
        for (const QString& window : CommandTargets(TCmdNeed::Window))
            ctx.windows.insert(window);
        for (const QString& dialog : CommandTargets(TCmdNeed::Dialog))
            ctx.dialogs.insert(dialog);
        for (const QString& address : CommandTargets(TCmdNeed::Address))
            ctx.addresses.insert(address);
    }
    ctx.busy = c.busy;
    return ctx;
}

}  // namespace

// Qt Test runs the private slots in declaration order and pairs a slot with its data function by
// the _data suffix. A renamed slot needs its data function renamed as well, or its rows are lost.
class TstCommandStates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandState_data();
    void commandState();
    void everyCommandOnce();
    void windowCommands_data();
    void windowCommands();
    void predefinedViews_data();
    void predefinedViews();
    void groupsVanish_data();
    void groupsVanish();
    void taskRows_data();
    void taskRows();
    void toolPanelDock_data();
    void toolPanelDock();
    void toolBarState();
    void viewNames_data();
    void viewNames();
    void viewStore();
    void viewLoadPlan_data();
    void viewLoadPlan();
    void homepage_data();
    void homepage();
    void links_data();
    void links();
    void manuals_data();
    void manuals();
    void helpRoads_data();
    void helpRoads();
    void programFiles();
};

// Visible and enabled are separate answers. A command hidden by right or by layout is still
// expected to be enabled with an empty tooltip, as in "calendar no right", which gives false, true
// and no text.
void TstCommandStates::commandState_data()
{
    // The column type must be known to Qt's meta-type system, and QFETCH has to name exactly the
    // same type, otherwise the test stops at run time.
    QTest::addColumn<TCommandId>("command");
    QTest::addColumn<bool>("pellix");
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("toolTip");
    const QString waitKal = QStringLiteral("Noch nicht verfügbar: Kalender");
    // A different reason from waiting: the rows that expect this text have their target
    // registered, so registration alone does not switch these commands on.
    const QString notHere = QStringLiteral("In Pellix nicht enthalten");
    // command, pellix, option, loaded, right, registered, busy -> visible, enabled, tooltip
    QTest::newRow("calendar waits") << TCommandId::ToolKalender << true << true << true << 0 << false << false << true << false << waitKal;
    QTest::newRow("calendar registered") << TCommandId::ToolKalender << true << true << true << 0 << true << false << true << true << QString();
    // Right 1 does not disable the command; opening the window stays possible.
    QTest::newRow("calendar read only") << TCommandId::Zeiten << true << true << true << 1 << true << false << true << true << QString();
    QTest::newRow("calendar no right") << TCommandId::ToolKalender << true << true << true << 2 << true << false << false << true << QString();
    // A right of -1 counts like 2 here: the command disappears while option is on.
    QTest::newRow("calendar right -1") << TCommandId::TaskKalender << true << true << true << -1 << true << false << false << true << QString();
    // With option off the right is ignored for visibility, so even right 2 leaves the command
    // visible and enabled.
    QTest::newRow("no right, option off") << TCommandId::ToolKalender << true << false << true << 2 << true << false << true << true << QString();
    // Until the rights are loaded a right of 0 does not help: with option on the command stays
    // hidden. The next row shows that option off lifts this too.
    QTest::newRow("before the login") << TCommandId::Personal << true << true << false << 0 << true << false << false << true << QString();
    QTest::newRow("before the login, option off") << TCommandId::Personal << true << false << false << 0 << true << false << true << true << QString();
    // A busy phase disables without giving a reason, so the tooltip stays empty.
    QTest::newRow("busy") << TCommandId::ToolKalender << true << true << true << 0 << true << true << true << false << QString();
    QTest::newRow("busy task") << TCommandId::TaskSynchronisieren << true << true << true << 0 << true << true << true << false << QString();
    // The counterpart to the row above: the tool bar's synchronise command stays usable during the
    // busy phase while the task panel's is disabled.
    QTest::newRow("sync bar not busy-switched") << TCommandId::ToolSynchronisieren << true << true << true << 0 << true << true << true << true << QString();
    // When both causes apply, the tooltip still names the missing target. Busy must not wipe out
    // that text.
    QTest::newRow("busy and waiting") << TCommandId::ToolStundenuebersicht << true << true << true << 0 << false << true << true << false
                                     << "Noch nicht verfügbar: Stundenübersicht";
    QTest::newRow("project window mended") << TCommandId::ToolProjekte << true << true << true << 0 << true << false << true << false << notHere;
    QTest::newRow("new project mended") << TCommandId::ProjekteNeu << true << true << true << 0 << true << false << true << false << notHere;
    QTest::newRow("new time entry runs") << TCommandId::ZeitenNeu << true << true << true << 0 << true << false << true << true << QString();
    QTest::newRow("standard tasks mended") << TCommandId::StandardVorgaenge << true << true << true << 0 << true << false << true << false << notHere;
    // The layout alone hides this command, although right and target are both there. The next row
    // takes the full layout, where the same command shows up and waits for its target.
    QTest::newRow("full-edition button in Pellix") << TCommandId::ToolAufwendungen << true << true << true << 0 << true << false << false << true << QString();
    QTest::newRow("full-edition button, full layout") << TCommandId::ToolAufwendungen << false << true << true << 0 << false << false << true << false
                                                     << "Noch nicht verfügbar: Aufwendungen";
    // The reverse of the full-edition buttons: this menu entry is visible in Pellix and hidden in
    // the full layout.
    QTest::newRow("sync menu in Pellix") << TCommandId::Synchronisieren << true << true << true << 0 << true << false << true << true << QString();
    QTest::newRow("sync menu, full layout") << TCommandId::Synchronisieren << false << true << true << 0 << true << false << false << true << QString();
    // Hidden in both layouts, as this row and the next show, although the right is 0 and the
    // targets are registered.
    QTest::newRow("Gantt in Pellix") << TCommandId::ToolGantt << true << true << true << 0 << true << false << false << true << QString();
    QTest::newRow("Gantt, full layout") << TCommandId::ToolGantt << false << true << true << 0 << true << false << false << true << QString();
    QTest::newRow("reports wait for their dialog") << TCommandId::TaskBerichte << true << true << true << 0 << false << false << true << false
                                                  << "Noch nicht verfügbar: Berichte";
    // Right 2 with option on would hide a calendar command, but this one stays visible and
    // enabled.
    QTest::newRow("all reports without right") << TCommandId::Berichte << true << true << true << 2 << true << false << true << true << QString();
    QTest::newRow("options wait") << TCommandId::Optionen << true << true << true << 0 << false << false << true << false
                                 << "Noch nicht verfügbar: Optionen";
    // A missing address has its own text instead of the "Noch nicht verfügbar" prefix with a name.
    QTest::newRow("home page without address") << TCommandId::Homepage << true << true << true << 0 << false << false << true << false
                                              << "Keine Adresse hinterlegt";
    QTest::newRow("home page with address") << TCommandId::Homepage << true << true << true << 0 << true << false << true << true << QString();
    // Windows outside the registry are not hidden by right.
    QTest::newRow("activities outside the registry") << TCommandId::Taetigkeiten << true << true << true << 2 << true << false << true << true << QString();
}

// The row's inputs go into TstCtx in member order, and the closing {} means no override per area.
// QTEST compares each result with the named column of the current row.
void TstCommandStates::commandState()
{
    QFETCH(TCommandId, command);
    QFETCH(bool, pellix);
    QFETCH(bool, option);
    QFETCH(bool, loaded);
    QFETCH(int, right);
    QFETCH(bool, registered);
    QFETCH(bool, busy);
    const TCommandState st = CommandState(command, makeContext({pellix, option, loaded, right, registered, busy, {}}));
    QTEST(st.visible, "visible");
    QTEST(st.enabled, "enabled");
    QTEST(st.toolTip, "toolTip");
}

// Two facts are varied: whether a window is active and whether one is open at all. They can
// differ, since a window may be open without being the active one.
void TstCommandStates::windowCommands_data()
{
    QTest::addColumn<TCommandId>("command");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("toolTip");
    const QString none = QStringLiteral("Kein Fenster geöffnet");
    QTest::newRow("save project, no window") << TCommandId::ProjekteSpeichern << false << false << false << false << none;
    QTest::newRow("save project, active window") << TCommandId::ProjekteSpeichern << true << true << false << true << QString();
    // An open window is not enough for copying; without an active one the command is disabled and
    // says that no window is open.
    QTest::newRow("copy, window open but none active") << TCommandId::Kopieren << false << true << false << false << none;
    // The window is there, so busy is the cause, and the "no window" text must not appear.
    QTest::newRow("print, busy") << TCommandId::Drucken << true << true << true << false << QString();
    // Closing everything asks for an open window, not an active one, so active = false still gives
    // an enabled command.
    QTest::newRow("close all, one open") << TCommandId::AllesSchliessen << false << true << false << true << QString();
    QTest::newRow("close all, none open") << TCommandId::AllesSchliessen << false << false << false << false << none;
    QTest::newRow("export table, active window") << TCommandId::ExportTabelle << true << true << false << true
                                                             << QString();
    QTest::newRow("other commands need no window") << TCommandId::Optionen << false << false << false << true << QString();
}

void TstCommandStates::windowCommands()
{
    QFETCH(TCommandId, command);
    QFETCH(bool, active);
    QFETCH(bool, open);
    QFETCH(bool, busy);
    // Layout, rights and targets are set so that they do not stand in the way. What disables a
    // command here comes from the window flags or the busy phase.
    TCommandContext ctx = makeContext({true, true, true, 0, true, busy, {}});
    ctx.activeWindow = active;
    ctx.anyWindow = open;
    const TCommandState st = CommandState(command, ctx);
    QTEST(st.enabled, "enabled");
    QTEST(st.toolTip, "toolTip");
}

// Checks the command table as a whole rather than single rules. Option is off and no target is
// registered, so commands with a target are caught in their waiting state, where the tooltip has
// to be complete.
void TstCommandStates::everyCommandOnce()
{
    // Every command has its one row, found by its id, and every waiting command says what it
    // waits for.
    const TCommandContext ctx = makeContext({true, false, true, 0, false, false, {}});
    const std::vector<TCommandDef>& defs = CommandDefs();
    // Relies on ids counted from 0 without gaps and on TaskSynchronisieren being the last of them.
    // A command added behind it makes this line fail until the new last id stands here.
    QCOMPARE(int(defs.size()), int(TCommandId::TaskSynchronisieren) + 1);
    for (const TCommandDef& d : defs) {
        const QByteArray id = QByteArray::number(int(d.id));
        // Compares addresses, not contents. If two rows shared an id, FindCommand would return one
        // of them and the other would fail here; together with the row count this gives one row
        // for each id.
        QVERIFY2(&FindCommand(d.id) == &d, id.constData());
        const TCommandState st = CommandState(d, ctx);
        // A tooltip ending in a colon and a blank means the prefix was written but the name behind
        // it was empty.
        if (!st.enabled)
            QVERIFY2(!st.toolTip.endsWith(QLatin1String(": ")), id.constData());
    }
    // the task panel's numbers and their commands
    QCOMPARE(int(TaskCommands().size()), 4);
    // Number and id must lead to each other in both directions, and the command's own row must
    // place it in the task panel.
    for (const TTaskCommand& t : TaskCommands()) {
        QVERIFY(TaskCommandOf(t.number) == t.id);
        QCOMPARE(TaskNumberOf(t.id), t.number);
        QCOMPARE(FindCommand(t.id).place, TCmdPlace::Task);
    }
    // Unknown input has a defined answer each way: a number without a task gives an empty result,
    // and a command that is not a task gives 0. No task may therefore use 0 as its number.
    QVERIFY(!TaskCommandOf(101));
    QCOMPARE(TaskNumberOf(TCommandId::ToolKalender), 0);
}

// The predefined views depend on both areas, while the project overview follows the option bits
// that come with values from 1000 upwards.
void TstCommandStates::predefinedViews_data()
{
    QTest::addColumn<int>("rightProj");
    QTest::addColumn<int>("rightPrj1");
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("preDef");
    QTest::addColumn<bool>("overview");
    QTest::newRow("full rights") << 0 << 0 << true << true << true;
    // Either missing right is enough to hide the predefined views, while the project overview
    // stays visible in these three rows.
    QTest::newRow("no project window") << 2 << 0 << true << false << true;
    QTest::newRow("no project overview") << 0 << 2 << true << false << true;
    QTest::newRow("project overview unset") << 0 << -1 << true << false << true;
    // The value is 1000 + 2 = 1002, with bit 0 unset: the overview is hidden although the
    // predefined views stay. The next row's 1006 gives the same result, and 1001, with bit 0 set,
    // brings the overview back.
    QTest::newRow("overview with settings only") << 0 << 1000 + (1 << 1) << true << true << false;
    QTest::newRow("overview with settings and charts") << 0 << 1000 + (1 << 1) + (1 << 2) << true << true << false;
    QTest::newRow("overview full options") << 0 << 1000 + 1 << true << true << true;
    // Both rights are refused, but with option off neither has an effect on visibility.
    QTest::newRow("option off") << 2 << 2 << false << true << true;
}

void TstCommandStates::predefinedViews()
{
    QFETCH(int, rightProj);
    QFETCH(int, rightPrj1);
    QFETCH(bool, option);
    // Uses the full layout, unlike most of the other tests, with the two project areas set apart
    // from the general right of 0.
    TstCtx c{false, option, true, 0, true, false, {}};
    c.rights = {{QStringLiteral("FrmProj"), rightProj}, {QStringLiteral("FrmPrj1"), rightPrj1}};
    const TCommandContext ctx = makeContext(c);
    // Two commands share one expected column, so they must appear and vanish together.
    QTEST(CommandState(TCommandId::Kalenderansicht, ctx).visible, "preDef");
    QTEST(CommandState(TCommandId::AnsichtKalender, ctx).visible, "preDef");
    QTEST(CommandState(TCommandId::Projektuebersicht, ctx).visible, "overview");
}

// The first column lists areas set to right 2; the others tell whether a menu or bar still has
// something to show.
void TstCommandStates::groupsVanish_data()
{
    QTest::addColumn<QStringList>("noRight");
    QTest::addColumn<bool>("stammdaten");
    QTest::addColumn<bool>("standardBar");
    QTest::addColumn<bool>("basicBar");
    const QStringList all = {QStringLiteral("FrmKsGr"), QStringLiteral("FrmPers"), QStringLiteral("FrmTlst"),
                             QStringLiteral("FrmTaet"), QStringLiteral("FrmStdVorg")};
    QTest::newRow("all rights") << QStringList() << true << true << true;
    // Dropping the first entry leaves FrmKsGr with its right, and this single item keeps both the
    // basic data menu and its bar alive. The next row removes it as well, and both disappear.
    QTest::newRow("one item left") << all.mid(1) << true << true << true;
    QTest::newRow("last item gone") << all << false << true << false;
    QTest::newRow("no calendar, projects remain") << QStringList{QStringLiteral("FrmKlnd")} << true << true << true;
    // The standard bar goes only once its three areas here are refused together; the row above
    // refuses the calendar alone and keeps the bar.
    QTest::newRow("standard bar empty") << QStringList{QStringLiteral("FrmKlnd"), QStringLiteral("FrmProj"), QStringLiteral("FrmTlst2")}
                                        << true << false << true;
}

// Option and loaded keep their defaults of true, so a right of 2 can hide a command.
void TstCommandStates::groupsVanish()
{
    QFETCH(QStringList, noRight);
    TstCtx c;
    c.registered = true;
    for (const QString& area : noRight)
        c.rights[area] = 2;
    TCommandContext ctx = makeContext(c);
    // Without these names the commands would count as outside the registry and stay visible
    // despite right 2, and the rows with an empty group could not come true.
    ctx.formListNames << QStringLiteral("FrmTlst") << QStringLiteral("FrmTaet") << QStringLiteral("FrmStdVorg")
                      << QStringLiteral("FrmProj") << QStringLiteral("FrmTlst2");
    // A group is worth showing as soon as one of its commands is visible, whether or not that
    // command is enabled.
    QTEST(AnyVisible(StammdatenCommands(), ctx), "stammdaten");
    QTEST(AnyVisible(StandardBarCommands(), ctx), "standardBar");
    QTEST(AnyVisible(BasicDataBarCommands(), ctx), "basicBar");
}

// In the expected rows G stands for a group heading and T for a task. A heading appears only if a
// visible task follows it before the next heading.
void TstCommandStates::taskRows_data()
{
    QTest::addColumn<QList<int>>("hidden");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("all") << QList<int>{} << QStringList{"G1", "T102", "G2", "T202", "T301", "G3", "T302"};
    QTest::newRow("calendar group vanishes with its task") << QList<int>{102} << QStringList{"G2", "T202", "T301", "G3", "T302"};
    QTest::newRow("one task of two") << QList<int>{202} << QStringList{"G1", "T102", "G2", "T301", "G3", "T302"};
    // With 202 and 301 both hidden nothing is left between G2 and G3, so G2 goes as well, while
    // the groups around it keep their order.
    QTest::newRow("both tasks of a group") << QList<int>{202, 301} << QStringList{"G1", "T102", "G3", "T302"};
    QTest::newRow("last group") << QList<int>{302} << QStringList{"G1", "T102", "G2", "T202", "T301"};
    QTest::newRow("none") << QList<int>{102, 202, 301, 302} << QStringList{};
}

void TstCommandStates::taskRows()
{
    QFETCH(QList<int>, hidden);
    // The order matters: a heading has number 0 and the third member set, and the tasks up to the
    // next heading belong to it.
    std::vector<TAufgData> list = {{"G1", 0, true, true, {}},    {"T102", 102, false, true, {}}, {"G2", 0, true, true, {}},
                                   {"T202", 202, false, true, {}}, {"T301", 301, false, true, {}}, {"G3", 0, true, true, {}},
                                   {"T302", 302, false, true, {}}};
    // Only tasks are hidden here, because no row lists the 0 of the headings. The headings remain
    // marked visible, and it is left to AufgabenZeilen to drop the empty ones.
    for (TAufgData& d : list)
        if (hidden.contains(d.ID))
            d.Visible = false;
    QStringList rows;
    for (const TAufgData& d : AufgabenZeilen(list))
        rows << d.Name;
    QTEST(rows, "rows");
}

// Maps stored keys to dock state: unlocked means floating, hidden means not visible, and neither
// affects the other. Width passes through unless it is negative.
void TstCommandStates::toolPanelDock_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("floating");
    QTest::addColumn<int>("dockWidth");
    QTest::newRow("defaults") << true << false << 220 << true << false << 220;
    QTest::newRow("hidden") << true << true << 220 << false << false << 220;
    QTest::newRow("unlocked floats") << false << false << 300 << true << true << 300;
    // Floating is kept even while the panel is hidden, so showing it again can bring it back in
    // the right state.
    QTest::newRow("unlocked and hidden") << false << true << 300 << false << true << 300;
    // Zero is an ordinary width and must come back as 0; the special treatment starts below it.
    QTest::newRow("zero width") << true << false << 0 << true << false << 0;
    // Any sign of "no width" is reduced to one value: -5 becomes -1, so the original number is
    // gone.
    QTest::newRow("negative width keeps") << true << false << -5 << true << false << -1;
}

void TstCommandStates::toolPanelDock()
{
    QFETCH(bool, locked);
    QFETCH(bool, hidden);
    QFETCH(int, width);
    const TToolPanelDock d = ToolPanelDockOf({locked, hidden, width});
    QTEST(d.visible, "visible");
    QTEST(d.floating, "floating");
    QTEST(d.width, "dockWidth");
    // The way back to the keys is checked for widths from 0 up. For -5 it cannot work, since the
    // dock state holds -1.
    if (width >= 0) {
        const TToolPanelKeys back = ToolPanelKeysOf(d);
        QCOMPARE(back.locked, locked);
        QCOMPARE(back.hidden, hidden);
        QCOMPARE(back.width, width);
    }
}

void TstCommandStates::toolBarState()
{
    // The length is given because the data starts with zero bytes, at which a length-less
    // constructor would stop and leave the array empty. The 12 bytes are four binary ones, the
    // seven of " layout" and the literal's closing zero.
    const QByteArray state("\x00\x00\x00\xff layout", 12);
    QCOMPARE(DecodeToolBarState(QString::fromLatin1(state.toBase64())), state);
    // Blanks and a line feed around the stored text must not spoil it.
    QCOMPARE(DecodeToolBarState(QStringLiteral("  ") + QString::fromLatin1(state.toBase64()) + QStringLiteral("\n")), state);
    // One foreign character makes the whole text invalid. Qt's default Base64 decoding skips such
    // characters and would return some bytes here, so the decoder has to be stricter than that.
    QVERIFY(DecodeToolBarState(QStringLiteral("kein*base64!")).isEmpty());
    QVERIFY(DecodeToolBarState(QString()).isEmpty());
}

// A view name becomes a file name in the views folder, so separators, a leading dot, double dots
// and control characters are refused, while blanks and umlauts are welcome.
void TstCommandStates::viewNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "Büro" << true;
    QTest::newRow("blanks inside") << "Mein Büro 2" << true;
    QTest::newRow("last layout") << "_lastview_" << true;
    // A single dot inside is accepted; two in a row are refused, even between letters as in "a..b"
    // below.
    QTest::newRow("dot inside") << "v1.2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("parent") << ".." << false;
    QTest::newRow("dots inside") << "a..b" << false;
    QTest::newRow("leading dot") << ".versteckt" << false;
    QTest::newRow("tab") << "a\tb" << false;
    QTest::newRow("line feed") << "a\n" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
}

void TstCommandStates::viewNames()
{
    QFETCH(QString, name);
    QTEST(TViewStore::IsValidName(name), "valid");
    const TViewStore store(QStringLiteral("/tmp/views"));
    // PathOf must agree with IsValidName: an invalid name gives an empty path, so both checks use
    // the same column.
    QTEST(!store.PathOf(name).isEmpty(), "valid");
}

// Runs one store through listing, renaming, removing and saving. The steps build on each other:
// the rename changes the list that later checks expect, and the removed view must stay gone.
void TstCommandStates::viewStore()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    TViewStore store(dir.path());
    // The last layout has its own suffix, .dat, while named views end in .view. This keeps it out
    // of the list of names.
    QCOMPARE(store.PathOf(QStringLiteral("_lastview_")), dir.filePath(QStringLiteral("_lastview_.dat")));
    QCOMPARE(store.PathOf(QStringLiteral("Büro")), dir.filePath(QStringLiteral("Büro.view")));
    // The files are created out of order and mixed with a text file and the last layout, so the
    // list below proves sorting, filtering and the cut suffix at once.
    for (const char* f : {"zeta.view", "Alpha.view", "beta.view", "notiz.txt", "_lastview_.dat"})
        WriteTestFile(dir.filePath(QString::fromUtf8(f)));
    QCOMPARE(store.Names(), (QStringList{"Alpha", "beta", "zeta"}));
    QVERIFY(store.Exists(QStringLiteral("beta")));
    QVERIFY(!store.Exists(QStringLiteral("gamma")));
    QVERIFY(!store.Rename(QStringLiteral("beta"), QStringLiteral("zeta")));   // exists
    QVERIFY(!store.Rename(QStringLiteral("beta"), QStringLiteral("../x")));   // invalid
    QVERIFY(!store.Rename(QStringLiteral("gamma"), QStringLiteral("delta")));  // missing
    // _lastview_ is a valid name for a path, yet a view cannot be renamed to it here, where its
    // .dat file already exists.
    QVERIFY(!store.Rename(QStringLiteral("beta"), QStringLiteral("_lastview_")));
    QVERIFY(store.Rename(QStringLiteral("beta"), QStringLiteral("Gamma")));
    QCOMPARE(store.Names(), (QStringList{"Alpha", "Gamma", "zeta"}));
    QVERIFY(store.Remove(QStringLiteral("zeta")));
    // The second removal finds no file and has to report failure rather than success.
    QVERIFY(!store.Remove(QStringLiteral("zeta")));
    QVERIFY(!store.Remove(QStringLiteral("../notiz")));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("notiz.txt"))));
    // A folder that does not exist counts as an empty store, not as an error.
    QCOMPARE(TViewStore(dir.filePath(QStringLiteral("fehlt"))).Names(), QStringList());

    // Saving again empties the file first: a window closed since leaves no section behind.
    const TViewStore nested(dir.filePath(QStringLiteral("neu/ansichten")));
    QCOMPARE(nested.BeginSave(QStringLiteral("../x")), QString());
    const QString path = nested.BeginSave(QStringLiteral("Büro"));
    QCOMPARE(path, nested.PathOf(QStringLiteral("Büro")));
    TViewStore::WriteActiveWindow(path, QStringLiteral("FrmKlnd"));
    // The file must have content at this point, otherwise the size of 0 checked after the second
    // BeginSave would prove nothing.
    QVERIFY(QFileInfo(path).size() > 0);
    QCOMPARE(nested.BeginSave(QStringLiteral("Büro")), path);
    // A new QFileInfo is made because an existing one may hold a cached size. QCOMPARE wants equal
    // types, hence qint64.
    QCOMPARE(QFileInfo(path).size(), qint64(0));
}

// Sections are what the view file contains, open is what stands on the screen. The plan says which
// forms to close, then which windows to open and whether each one reads its settings from the
// file.
void TstCommandStates::viewLoadPlan_data()
{
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QStringList>("open");
    QTest::addColumn<QStringList>("closed");
    QTest::addColumn<QStringList>("steps");  // window + "+file" / "-file", or "predef" + number
    QTest::addColumn<bool>("mainGeometry");
    QTest::addColumn<bool>("forgotten");
    const QStringList both = {"KalenderFenster", "PersonalFenster"};
    // Windows already open are not closed but still get their step, and the ActiveWindow section
    // opens nothing.
    QTest::newRow("same windows") << QStringList{"KalenderFenster", "PersonalFenster", "ActiveWindow"} << both
                                  << QStringList{} << QStringList{"FrmKlnd+file", "FrmPers+file"} << false << false;
    // Closing runs backwards through the open windows: of calendar, groups and staff, the staff
    // window is in the view and stays, so groups goes first and the calendar second.
    QTest::newRow("others close, last first") << QStringList{"PersonalFenster"}
                                              << QStringList{"KalenderFenster", "GruppenFenster", "PersonalFenster"}
                                              << QStringList{"GruppenFenster", "KalenderFenster"}
                                              << QStringList{"FrmPers+file"} << false << false;
    QTest::newRow("empty view closes all") << QStringList{} << both << QStringList{"PersonalFenster", "KalenderFenster"}
                                           << QStringList{} << false << false;
    // The main form's section leads to no step; it sets mainGeometry instead.
    QTest::newRow("main window") << QStringList{"VarodanMainForm", "KalenderFenster"} << QStringList{}
                                 << QStringList{} << QStringList{"FrmKlnd+file"} << true << false;
    QTest::newRow("unknown windows open nothing") << QStringList{"ProjektFenster", "KalenderFenster"} << QStringList{}
                                                  << QStringList{} << QStringList{"FrmKlnd+file"} << false << false;
    // Order decides: once a predefined view has come, the window after it opens without the file,
    // giving "FrmPers-file". In the next row the window comes first and keeps its file. The
    // differing spelling shows that letter case in the section name does not matter.
    QTest::newRow("predefined view first") << QStringList{"predefview", "PersonalFenster"} << QStringList{}
                                           << QStringList{} << QStringList{"predef1", "FrmPers-file"} << false << true;
    QTest::newRow("predefined view after a window") << QStringList{"PersonalFenster", "PreDefView"} << QStringList{}
                                                    << QStringList{} << QStringList{"FrmPers+file", "predef1"} << false << true;
}

void TstCommandStates::viewLoadPlan()
{
    QFETCH(QStringList, sections);
    QFETCH(QStringList, open);
    // Stands in for the lookup from form name to window name. The empty string for an unknown form
    // is the signal to skip its section, as with ProjektFenster.
    const auto windowOf = [](const QString& form) {
        if (form == QLatin1String("KalenderFenster"))
            return QStringLiteral("FrmKlnd");
        if (form == QLatin1String("PersonalFenster"))
            return QStringLiteral("FrmPers");
        if (form == QLatin1String("GruppenFenster"))
            return QStringLiteral("FrmKsGr");
        return QString();
    };
    // The last argument is the number of the predefined view, which comes back in the step and
    // gives "predef1". The form name passed second is the active window.
    const TViewLoadPlan plan = PlanViewLoad(sections, QStringLiteral("PersonalFenster"), QStringLiteral("VarodanMainForm"),
                                            open, windowOf, 1);
    QStringList steps;
    // A step carries either a window or a predefined view; an empty window name marks the second
    // kind. Flattening both into strings lets one list comparison check content and order.
    for (const TViewLoadPlan::Step& s : plan.steps)
        steps << (s.window.isEmpty() ? QStringLiteral("predef%1").arg(s.preDefView)
                                     : s.window + (s.withFile ? QStringLiteral("+file") : QStringLiteral("-file")));
    QTEST(plan.closeForms, "closed");
    QTEST(steps, "steps");
    QTEST(plan.mainGeometry, "mainGeometry");
    QTEST(plan.fileForgotten, "forgotten");
    // The active form is passed through in every row, even when the view has no section for it.
    QCOMPARE(plan.activeForm, QStringLiteral("PersonalFenster"));
}

// Only the exact code "ger" selects the German address; any other code, the empty one included,
// falls back to the international page.
void TstCommandStates::homepage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("url");
    QTest::newRow("German") << "ger" << "https://de.example";
    QTest::newRow("upper case is not German") << "GER" << "https://int.example";
    QTest::newRow("English") << "eng" << "https://int.example";
    QTest::newRow("empty") << "" << "https://int.example";
}

void TstCommandStates::homepage()
{
    QFETCH(QString, code);
    TContactData c;
    c.homeGer = QStringLiteral("https://de.example");
    c.homeInt = QStringLiteral("https://int.example");
    QTEST(HomepageUrl(code, c), "url");
}

// A text is turned into a link only if it clearly is one; otherwise the result is an empty
// address, which prints as an empty string.
void TstCommandStates::links_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("web");
    QTest::addColumn<QString>("mail");
    QTest::newRow("https") << "https://varodan.example/hilfe" << "https://varodan.example/hilfe" << "";
    QTest::newRow("http") << "http://varodan.example" << "http://varodan.example" << "";
    QTest::newRow("script") << "javascript:alert(1)" << "" << "";
    QTest::newRow("local file") << "file:///etc/passwd" << "" << "";
    QTest::newRow("ftp") << "ftp://varodan.example" << "" << "";
    // The right scheme is not enough, a web link needs a host as well.
    QTest::newRow("no host") << "https://" << "" << "";
    // The stored text is a bare address, and the mailto scheme is added by the conversion.
    QTest::newRow("mail") << "info@varodan.example" << "" << "mailto:info@varodan.example";
    // A question mark would start header fields in a mailto link, and a comma, as in the next row,
    // would add a recipient. Both make the text invalid instead of being cut off.
    QTest::newRow("mail with header") << "info@varodan.example?subject=x" << "" << "";
    QTest::newRow("mail with second address") << "a@b.example,c@d.example" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
}

// Each text goes through both conversions, so a web address must also fail as a mail address and
// the other way round.
void TstCommandStates::links()
{
    QFETCH(QString, text);
    QTEST(WebLinkOf(text).toString(), "web");
    QTEST(MailLinkOf(text).toString(), "mail");
}

// The name is built from folder, edition, kind and language code. The code has to be three
// letters: "de" is too short, and "g/r" has the length but not the letters. A refused code gives
// an empty name.
void TstCommandStates::manuals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("file");
    QTest::newRow("manual") << int(TManual::Handbuch) << "ger" << "/opt/pellix/Pellix_manual_ger.pdf";
    QTest::newRow("first steps") << int(TManual::ErsteSchritte) << "eng" << "/opt/pellix/Pellix_FirstSteps_eng.pdf";
    QTest::newRow("two letters") << int(TManual::Handbuch) << "de" << "";
    QTest::newRow("path in the code") << int(TManual::Handbuch) << "../../etc/x" << "";
    QTest::newRow("slash") << int(TManual::Handbuch) << "g/r" << "";
    QTest::newRow("empty") << int(TManual::Handbuch) << "" << "";
}

void TstCommandStates::manuals()
{
    QFETCH(int, kind);
    QFETCH(QString, code);
    // No file is created for this test, so it is about the name alone; whether the manual exists
    // is checked in helpRoads.
    QTEST(ManualFileName(QStringLiteral("/opt/pellix"), QStringLiteral("Pellix"), TManual(kind), code), "file");
}

// The missing text is expected even when an address was found, so it describes the command and not
// the outcome. For the home page it is empty.
void TstCommandStates::helpRoads_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("support");
    QTest::addColumn<QString>("url");  // file names relative to the program folder
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("tell");  // said when the desktop does not open the address
    const QString noManual = QStringLiteral("Das Handbuch ist nicht vorhanden.");
    // Taken from the code under test, so rewording the message does not break these rows.
    const QString noSupport = RemoteSupportNotAvailableText();
    const int manual = int(THelpCommand::Manual), first = int(THelpCommand::FirstSteps);
    const int support = int(THelpCommand::RemoteSupport), home = int(THelpCommand::Homepage);
    QTest::newRow("manual present") << manual << "ger" << "" << "Pellix_manual_ger.pdf" << noManual << false;
    QTest::newRow("first steps missing") << first << "ger" << "" << "" << noManual << false;
    // The German manual exists in the folder but does not stand in for the missing English one.
    QTest::newRow("manual of another language missing") << manual << "eng" << "" << "" << noManual << false;
    QTest::newRow("first steps present") << first << "eng" << "" << "Pellix_FirstSteps_eng.pdf" << noManual << false;
    QTest::newRow("support page") << support << "ger" << "https://hilfe.example" << "https://hilfe.example" << noSupport
                                  << true;
    // A support address that is not a web link is treated like none at all: the url is empty and
    // the message is ready.
    QTest::newRow("support page no web address") << support << "ger" << "file:///etc/passwd" << "" << noSupport << true;
    QTest::newRow("home page in German") << home << "ger" << "" << "https://de.example" << "" << false;
    QTest::newRow("home page for everybody else") << home << "eng" << "" << "https://int.example" << "" << false;
}

// A manual is opened only when its file is there; the support page's absence is said, the
// home page's is not.
void TstCommandStates::helpRoads()
{
    QFETCH(int, command);
    QFETCH(QString, code);
    QFETCH(QString, support);
    QFETCH(QString, url);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Just these two files exist, which makes German first steps and the English manual the
    // missing cases.
    WriteTestFile(dir.filePath(QStringLiteral("Pellix_manual_ger.pdf")));
    WriteTestFile(dir.filePath(QStringLiteral("Pellix_FirstSteps_eng.pdf")));
    TContactData c;
    c.homeGer = QStringLiteral("https://de.example");
    c.homeInt = QStringLiteral("https://int.example");
    c.support = support;
    const THelpRoad road = HelpRoad(THelpCommand(command), dir.path(), QStringLiteral("Pellix"), code, c);
    // The column holds either a bare file name or a web address, because the temporary folder's
    // path is not known when the rows are written. The .pdf ending tells them apart.
    const bool file = url.endsWith(QLatin1String(".pdf"));
    QCOMPARE(road.url, url.isEmpty() ? QUrl() : file ? QUrl::fromLocalFile(dir.filePath(url)) : QUrl(url));
    QTEST(road.missing, "missing");
    QTEST(road.tellWhenNotOpened, "tell");
}

// Sets up one file that may be started and several neighbours that each fail a single condition,
// then compares the chosen way with and without a support page.
void TstCommandStates::programFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString exe = dir.filePath(QStringLiteral("AnyDesk.exe"));
    WriteTestFile(exe, "#!/bin/sh\n");
    // The execute permission is what separates this file from liesmich.txt, which is written
    // without it.
    QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteTestFile(dir.filePath(QStringLiteral("liesmich.txt")));
    // The link points to the valid program itself, so its refusal below is due to being a link and
    // not to its target.
    QVERIFY(QFile::link(exe, dir.filePath(QStringLiteral("link.exe"))));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));

    TContactData withSupport;
    withSupport.support = QStringLiteral("https://varodan.example/support");
    const TContactData none;

    // With a proper program the road still carries the support address, so a caller has the
    // fallback at hand.
    const TProgramFileRoad road = ProgramFileRoad(dir.path(), QStringLiteral("AnyDesk.exe"), withSupport);
    QCOMPARE(road.Result(), TOpenResult::Started);
    QCOMPARE(road.program, exe);
    QCOMPARE(road.support, QUrl(withSupport.support));  // opened should the start fail
    // Neither missing, non-executable, linked, folder nor outside files are started.
    for (const char* name : {"Fehlt.exe", "liesmich.txt", "link.exe", "sub", "../AnyDesk.exe", "/bin/sh", ""}) {
        // A refused name leaves program empty and falls back to the support page. Without a
        // support address, as in the last check of the loop, nothing remains and the result is
        // NotAvailable.
        const TProgramFileRoad other = ProgramFileRoad(dir.path(), QString::fromUtf8(name), withSupport);
        QCOMPARE(other.Result(), TOpenResult::SupportPage);
        QCOMPARE(other.program, QString());
        QCOMPARE(other.support, QUrl(withSupport.support));
        QCOMPARE(ProgramFileRoad(dir.path(), QString::fromUtf8(name), none).Result(), TOpenResult::NotAvailable);
    }
}

// The moc include after this line is needed because the class with Q_OBJECT is defined in this
// .cpp and not in a header.
VARODAN_TEST_GUILESS_MAIN(TstCommandStates)
#include "tst_CommandStates.moc"
