// The main window's menus and tool bars as the window builds them: the descriptions' places and
// names, the groups of the window's own actions, and each entry's build step (caption, place,
// the hint kept for the table's tool tips, its table state and route).
#include "ChildCommands.h"
#include "CommandStates.h"
#include "ControlDescription.h"
#include "MainCommands.h"
#include "MainFormControls.h"
#include "TestMain.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using ControlKind = TControlDescription::Kind;

}  // namespace

class TstMainFormControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commandSurface_data();
    void commandSurface();
    void buildSteps_data();
    void buildSteps();
    void commandControls_data();
    void commandControls();
    void everyCommandHasItsControl();
};

void TstMainFormControls::commandSurface_data()
{
    QTest::addColumn<QString>("rule");
    QTest::newRow("a place is made before what it holds") << "parent";
    QTest::newRow("a shared entry shows an action made before") << "shared";
    QTest::newRow("object names are unique") << "unique";
    QTest::newRow("the record group holds the record commands") << "record";
    QTest::newRow("the clipboard group holds the clipboard commands") << "clipboard";
    QTest::newRow("a child entry names its command") << "child";
    QTest::newRow("the symbol menus name tool bars") << "symbols";
    QTest::newRow("a menu button shows a submenu made before") << "shows";
}

// The window builds its surface from these rows without checking them: a row that names a
// place or an action not made yet would leave it without the control.
void TstMainFormControls::commandSurface()
{
    QFETCH(QString, rule);
    QStringList places, actions, names, submenus, faults;
    TChildCommands record, clipboard;
    for (const TControlDescription& item : MainFormControls()) {
        const QString &name = item.objectName, &parent = item.parent;
        const auto verb = TMainVerb(item.command);
        const auto child = TChildCommand(item.value);
        const bool sharedEntry = item.kind == ControlKind::Action && !parent.isEmpty();
        if (rule == QLatin1String("parent") && !parent.isEmpty() && !places.contains(parent))
            faults << name + QStringLiteral(" in ") + parent;
        if (rule == QLatin1String("shared") && sharedEntry && !actions.contains(name))
            faults << name;
        if (rule == QLatin1String("child") && verb == TMainVerb::Child && child == TChildCommand::Reload)
            faults << name;
        if (rule == QLatin1String("shows") && item.kind == ControlKind::MenuEntry && verb != TMainVerb::ToggleBar
            && !item.target.isEmpty() && !submenus.contains(item.target))
            faults << name;
        if (item.kind == ControlKind::Menu && !parent.isEmpty())
            submenus << name;
        if (item.kind == ControlKind::Menu || item.kind == ControlKind::ToolBar)
            places << name;
        if (item.kind == ControlKind::Action && parent.isEmpty())
            actions << name;
        if (!sharedEntry && item.kind != ControlKind::Separator) {
            if (rule == QLatin1String("unique") && names.contains(name))
                faults << name;
            names << name;
        }
        // the groups of the window's own actions (the core's rule on their commands)
        const TMainGroup group = item.kind == ControlKind::Action && parent.isEmpty() ? MainGroupOf(verb, child) : TMainGroup::None;
        if (group == TMainGroup::Record)
            record |= child;
        if (group == TMainGroup::Clipboard)
            clipboard |= child;
    }
    if (rule == QLatin1String("record")
        && record != (TChildCommand::Append | TChildCommand::Post | TChildCommand::Delete | TChildCommand::Cancel))
        faults << QString::number(record.toInt(), 16);
    if (rule == QLatin1String("clipboard")
        && clipboard != (TChildCommand::CutToClipboard | TChildCommand::CopyToClipBoard | TChildCommand::PasteFromClipBoard))
        faults << QString::number(clipboard.toInt(), 16);
    // every symbol entry is a row of the submenu that names a tool bar
    if (rule == QLatin1String("symbols"))
        for (const TControlDescription& e : MainSymbolControls())
            if (std::none_of(MainFormControls().cbegin(), MainFormControls().cend(), [&](const TControlDescription& item) {
                    return item.objectName == e.objectName && TMainVerb(item.command) == TMainVerb::ToggleBar
                           && item.parent == QLatin1String("Symbolleisten1") && item.target == e.target
                           && places.contains(e.target);
                }))
                faults << e.objectName;
    QCOMPARE(faults, QStringList());
}

void TstMainFormControls::buildSteps_data()
{
    QTest::addColumn<QString>("entry");  // "parent/name"
    QTest::addColumn<bool>("texts");     // the language file has the caption texts
    // caption | menu | bar | hint ("~" none) | tool tip | joins the table | route | icon
    QTest::addColumn<QString>("step");
    QTest::newRow("window command of the table")
        << "Extras1/Synchronisieren1" << true
        << "Synchronisieren ...|Extras1Menu||Synchronisieren ...|Synchronisieren ...|table|window:FrmSync|:/icons/TB_SYNC.svg";
    QTest::newRow("dialog command of the table")
        << "Extras1/Optionen1" << true << "&Optionen ...|Extras1Menu||Optionen ...|Optionen ...|table|dialog:DlgOptionen|";
    QTest::newRow("table command that routes nothing")
        << "Projekte1/ProjekteBearbeiten1" << true << "&Bearbeiten|Projekte1Menu||Bearbeiten|Bearbeiten|table||";
    QTest::newRow("command outside the table") << "Datei1/Beenden1" << true << "&Beenden|Datei1Menu||Beenden|Beenden|||";
    QTest::newRow("command with its own tool tip")
        << "atbSync/tb_Warning" << true << "!||atbSync|Zeiten nicht gesendet|Zeiten nicht gesendet|||:/icons/TB_WARNING.svg";
    QTest::newRow("symbol menu entry") << "Symbolleisten1/symbFilter1" << true << "&Filter|Symbolleisten1Menu||Filter||||";
    QTest::newRow("own trigger with its language text")
        << "Ansicht1/PreDefAnsicht1" << true << "Kalender&ansicht|Ansicht1Menu||Kalenderansicht||table||";
    QTest::newRow("language file without the text")
        << "Ansicht1/PreDefAnsicht1" << false << "&Kalenderansicht|Ansicht1Menu||Kalenderansicht||table||";
    QTest::newRow("stateful submenu")
        << "Datei1/Projekte1" << true << "&Projekte|Datei1Menu||Projekte||table||:/icons/TB_PROJEKT.svg";
    QTest::newRow("plain submenu") << "Datei1/Stammdaten1" << true << "&Stammdaten|Datei1Menu||Stammdaten||||";
    QTest::newRow("top menu") << "/Datei1" << true << "&Datei|||~||||";
    QTest::newRow("shared in a menu joins the table")
        << "Auswertungen1/Drucken1" << true << "|Auswertungen1Menu||~||table||";
    QTest::newRow("shared in a tool bar stays out") << "atbReport/Drucken1" << true << "||atbReport|~||||:/icons/TB_PRINT.svg";
    QTest::newRow("shared outside the table") << "Bearbeiten1/Filterdefinieren1" << true << "|Bearbeiten1Menu||~||||";
    QTest::newRow("action of the main window") << "/TB_ApplyFilter" << true << "Filter setzen|||~|Filter anwenden|||";
}

// How the window builds an entry: its caption, where it goes, the hint kept for the table's
// tool tips, whether its state follows the table and which window or dialog it opens.
void TstMainFormControls::buildSteps()
{
    QFETCH(QString, entry);
    QFETCH(bool, texts);
    QFETCH(QString, step);
    const std::vector<TMainBuildStep> steps = MainBuildSteps([texts](int nr) {
        return texts && nr == 5305 ? QStringLiteral("Kalender&ansicht") : QString();
    });
    QCOMPARE(steps.size(), MainFormControls().size());
    const auto it = std::find_if(steps.cbegin(), steps.cend(), [&entry](const TMainBuildStep& s) -> bool {
        return s.control->parent + QLatin1Char('/') + s.name == entry;
    });
    QVERIFY(it != steps.cend());
    const QString route = it->route == TCmdNeed::Window   ? QStringLiteral("window:") + it->target
                          : it->route == TCmdNeed::Dialog ? QStringLiteral("dialog:") + it->target
                                                          : QString();
    const QStringList got{it->caption, it->menu, it->bar, it->hint.isNull() ? QStringLiteral("~") : it->hint,
                          it->toolTip, it->table ? QStringLiteral("table") : QString(), route, it->icon};
    QCOMPARE(got.join(QLatin1Char('|')), step);
}

void TstMainFormControls::commandControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("command");  // -1: none
    QTest::newRow("submenu") << "Projekte1" << int(TCommandId::Projekte);
    QTest::newRow("menu entry") << "einfgen1" << int(TCommandId::Einfuegen);
    QTest::newRow("activities in the odd spelling") << "tigkeiten1" << int(TCommandId::Taetigkeiten);
    QTest::newRow("tool button") << "Tb_Kalender" << int(TCommandId::ToolKalender);
    QTest::newRow("sync button") << "tb_Sync" << int(TCommandId::ToolSynchronisieren);
    QTest::newRow("own trigger") << "PreDefAnsicht1" << int(TCommandId::Kalenderansicht);
    // The window's other controls are no commands of the table: their states stay as built.
    QTest::newRow("unknown command") << "Beenden1" << -1;
    QTest::newRow("outside the table") << "AdvToolBarMenuButton1" << -1;
    QTest::newRow("views box") << "TB_ComboAnsicht" << -1;
    QTest::newRow("case counts") << "projekte1" << -1;
}

// The window's map between a command of the table and the control that shows it.
void TstMainFormControls::commandControls()
{
    QFETCH(QString, name);
    QFETCH(int, command);
    const std::optional<TCommandId> got = CommandOf(name);
    QCOMPARE(got ? int(*got) : -1, command);
    if (got)
        QCOMPARE(CommandObjectName(*got), name);
}

// Every command of the table but the views box's entry and the tasks has one control of the
// menus and tool bars; the others have none.
void TstMainFormControls::everyCommandHasItsControl()
{
    QStringList faults;
    for (const TCommandDef& d : CommandDefs()) {
        const QString name = CommandObjectName(d.id);
        const bool control = d.place != TCmdPlace::Task && d.id != TCommandId::AnsichtKalender;
        if (name.isEmpty() != !control)
            faults << QString::number(int(d.id));
        if (!control)
            continue;
        const bool built = std::any_of(MainFormControls().cbegin(), MainFormControls().cend(),
                                       [&name](const TControlDescription& c) { return c.objectName == name; });
        if (!built || CommandOf(name) != d.id)
            faults << name;
    }
    QCOMPARE(faults, QStringList());
}

VARODAN_TEST_GUILESS_MAIN(TstMainFormControls)
#include "tst_MainFormControls.moc"
