/*
 * Decides for each main window command whether it shows, whether it can run and which tooltip
 * explains a refusal. One static table holds the fixed facts of a command and a context passed by
 * the caller holds the changing ones, so the functions keep no state between calls. CommandState
 * combines the two: edition and right give visibility, while the command's need, the open windows
 * and the busy phase give the enabled state. CommandTargets and CommandRightAreas name what a
 * caller has to look up to fill the context. The rest groups commands for menus and bars, maps
 * task numbers and converts stored panel and bar settings.
 */
#include "CommandStates.h"

#include "RechteWork.h"

#include <cstddef>

namespace {

using CmdP = TCmdPlace;
using CmdN = TCmdNeed;
using CmdE = TCmdEdition;
using Id = TCommandId;

// Places and needs of every command the main window builds. Object names, captions and icons
// stay with the widgets; this table decides only what is shown and what can run.
const std::vector<TCommandDef>& commandTable()
{
    // A row's position must equal the value of its enumerator, because FindCommand uses the id as
    // index: Kostenstellen has value 18 and is row 18, counted from 0. A row inserted or moved
    // without the same change in TCommandId makes FindCommand return another command's row for
    // that id and the ones after it. Binding and target are independent: the binding feeds only
    // the visibility by right, the target only the enabled state.
    static const std::vector<TCommandDef> table = {
        // "&Datei"
        {Id::Projekte, CmdP::Menu, "FrmProj", CmdN::Nothing, "", "", CmdE::All},
        {Id::ProjekteBearbeiten, CmdP::Menu, "", CmdN::NotInPellix, "", "", CmdE::All},
        {Id::ProjekteNeu, CmdP::Menu, "", CmdN::NotInPellix, "", "", CmdE::All},
        {Id::ProjekteSpeichern, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {Id::ProjekteLoeschen, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {Id::Teilleistungen, CmdP::Menu, "FrmTlst2", CmdN::Nothing, "", "", CmdE::All},
        {Id::TeilleistungenBearbeiten, CmdP::Menu, "", CmdN::NotInPellix, "", "", CmdE::All},
        {Id::TeilleistungenNeu, CmdP::Menu, "", CmdN::NotInPellix, "", "", CmdE::All},
        {Id::Zeiten, CmdP::Menu, "FrmKlnd", CmdN::Nothing, "", "", CmdE::All},
        {Id::ZeitenBearbeiten, CmdP::Menu, "", CmdN::Window, "FrmKlnd", "Kalender", CmdE::All},
        {Id::ZeitenNeu, CmdP::Menu, "", CmdN::Window, "FrmKlnd", "Kalender", CmdE::All},
        {Id::ZeitenSpeichern, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {Id::ZeitenLoeschen, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {Id::Kostengruppen, CmdP::Menu, "FrmKsGr", CmdN::Window, "FrmKsGr", "Kostengruppen", CmdE::All},
        {Id::Personal, CmdP::Menu, "FrmPers", CmdN::Window, "FrmPers", "Personal", CmdE::All},
        {Id::StandardTeilleistungen, CmdP::Menu, "FrmTlst", CmdN::NotInPellix, "", "", CmdE::All},
        {Id::Taetigkeiten, CmdP::Menu, "FrmTaet", CmdN::Window, "FrmTaet", "Tätigkeiten", CmdE::All},
        {Id::StandardVorgaenge, CmdP::Menu, "FrmStdVorg", CmdN::NotInPellix, "", "", CmdE::All},
        {Id::Kostenstellen, CmdP::Menu, "FrmKsSt", CmdN::Window, "FrmKsSt", "Kostenstellen", CmdE::FullOnly},
        // routed to the active window: "B&earbeiten" and printing
        {Id::Ausschneiden, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {Id::Kopieren, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {Id::Einfuegen, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {Id::AllesMarkieren, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {Id::Suchen, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {Id::Drucken, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        // "&Auswertungen"; the all-reports command stays visible whatever the right
        {Id::Berichte, CmdP::Menu, "", CmdN::Dialog, "DlgBericht", "Berichte", CmdE::All},
        {Id::Stundenuebersicht, CmdP::Menu, "FrmStd1", CmdN::Window, "FrmStd1", "Stundenübersicht", CmdE::All},
        {Id::Projektuebersicht, CmdP::Menu, "", CmdN::Window, "FrmPrj1", "Projektübersicht", CmdE::FullOnly},
        // "An&sicht"
        {Id::Kalenderansicht, CmdP::Menu, "", CmdN::Window, "FrmKlnd", "Kalender", CmdE::All},
        {Id::AktuellesZuruecksetzen, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {Id::AllesSchliessen, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {Id::AnsichtKalender, CmdP::ToolView, "", CmdN::Window, "FrmKlnd", "Kalender", CmdE::All},
        // "&Extras"
        {Id::Optionen, CmdP::Menu, "", CmdN::Dialog, "DlgOptionen", "Optionen", CmdE::All},
        {Id::Synchronisieren, CmdP::Menu, "", CmdN::Window, "FrmSync", "Synchronisation", CmdE::PellixOnly},
        {Id::Export, CmdP::Menu, "FrmImport", CmdN::Nothing, "", "", CmdE::All},
        {Id::ExportAllgemein, CmdP::Menu, "", CmdN::Dialog, "DlgExport", "Export", CmdE::All},
        {Id::ExportZeiten, CmdP::Menu, "", CmdN::Dialog, "DlgExportZeiten", "Export der Zeiten", CmdE::All},
        {Id::ExportTabelle, CmdP::Menu, "", CmdN::Dialog, "DlgExportTabelle", "Export der aktiven Tabelle", CmdE::All},
        {Id::Favoriten, CmdP::Menu, "FrmFav", CmdN::Dialog, "DlgFavoriten", "Favoriten", CmdE::FullOnly},
        // "&Hilfe"
        {Id::Handbuch, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::FullOnly},
        {Id::ErsteSchritte, CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::FullOnly},
        {Id::Homepage, CmdP::Menu, "", CmdN::Address, "Homepage", "", CmdE::All},
        // atbStandard
        {Id::ToolAufwendungen, CmdP::ToolStandard, "", CmdN::Window, "FrmAufw", "Aufwendungen", CmdE::FullOnly},
        {Id::ToolKalender, CmdP::ToolStandard, "FrmKlnd", CmdN::Window, "FrmKlnd", "Kalender", CmdE::All},
        {Id::ToolRechnungen, CmdP::ToolStandard, "", CmdN::Window, "FrmRech", "Rechnungen", CmdE::FullOnly},
        {Id::ToolProjekte, CmdP::ToolStandard, "FrmProj", CmdN::NotInPellix, "", "", CmdE::All},
        {Id::ToolUmsatzplanung, CmdP::ToolStandard, "", CmdN::Window, "FrmUmsPlan", "Umsatzplanung", CmdE::FullOnly},
        {Id::ToolEinsatzplanung, CmdP::ToolStandard, "", CmdN::Window, "FrmResPlan", "Einsatzplanung", CmdE::FullOnly},
        {Id::ToolVorgaenge, CmdP::ToolStandard, "", CmdN::Window, "FrmVorgang", "Vorgänge", CmdE::FullOnly},
        {Id::ToolAngebote, CmdP::ToolStandard, "", CmdN::Window, "FrmAngeb", "Angebote", CmdE::FullOnly},
        {Id::ToolTermine, CmdP::ToolStandard, "", CmdN::Window, "FrmTermine", "Termine", CmdE::FullOnly},
        {Id::ToolTeilleistungen, CmdP::ToolStandard, "FrmTlst2", CmdN::NotInPellix, "", "", CmdE::All},
        {Id::ToolGantt, CmdP::ToolStandard, "", CmdN::Window, "FrmGantt", "Projektzeitplan", CmdE::Never},
        // atbBasicData
        {Id::ToolPersonal, CmdP::ToolBasicData, "FrmPers", CmdN::Window, "FrmPers", "Personal", CmdE::All},
        {Id::ToolAdressen, CmdP::ToolBasicData, "", CmdN::Window, "FrmAdr", "Adressen", CmdE::FullOnly},
        // atbReport
        {Id::ToolBerichte, CmdP::ToolReport, "", CmdN::Dialog, "DlgBericht", "Berichte", CmdE::All},
        {Id::ToolLetzterBericht, CmdP::ToolReport, "", CmdN::Report, "", "Berichte", CmdE::All},
        {Id::ToolAllgemeinerBericht, CmdP::ToolReport, "", CmdN::Report, "RepUser", "Berichte", CmdE::All},
        {Id::ToolRechnungsdokument, CmdP::ToolReport, "", CmdN::NotInPellix, "", "", CmdE::FullOnly},
        {Id::ToolProjektuebersicht, CmdP::ToolReport, "", CmdN::Window, "FrmPrj1", "Projektübersicht", CmdE::FullOnly},
        {Id::ToolStundenuebersicht, CmdP::ToolReport, "FrmStd1", CmdN::Window, "FrmStd1", "Stundenübersicht", CmdE::All},
        {Id::ToolKennzahlen, CmdP::ToolReport, "", CmdN::Window, "FrmBKst", "Kennzahlen", CmdE::FullOnly},
        // atbView
        {Id::ToolAnsichtenManager, CmdP::ToolView, "", CmdN::Nothing, "", "", CmdE::All},
        // atbSync
        {Id::ToolSynchronisieren, CmdP::ToolSync, "FrmSync", CmdN::Window, "FrmSync", "Synchronisation", CmdE::All},
        // task panel
        {Id::TaskKalender, CmdP::Task, "FrmKlnd", CmdN::Window, "FrmKlnd", "Kalender", CmdE::All},
        {Id::TaskStundenuebersicht, CmdP::Task, "FrmStd1", CmdN::Window, "FrmStd1", "Stundenübersicht", CmdE::All},
        {Id::TaskBerichte, CmdP::Task, "", CmdN::Dialog, "DlgBericht", "Berichte", CmdE::All},
        {Id::TaskSynchronisieren, CmdP::Task, "FrmSync", CmdN::Window, "FrmSync", "Synchronisation", CmdE::All},
    };
    return table;
}

// Compares the row's edition with the layout in use. FullOnly and PellixOnly are exact opposites,
// so in either layout one of the two groups is hidden whatever the user's rights are.
bool shownByEdition(TCmdEdition e, bool pellixLayout)
{
    switch (e) {
    case TCmdEdition::All:
        return true;
    case TCmdEdition::FullOnly:
        return !pellixLayout;
    case TCmdEdition::PellixOnly:
        return pellixLayout;
    case TCmdEdition::Never:
        return false;
    }
    // Reached only by a value outside the enumerators, which hides the command.
    return false;
}

// The key lookup is case-sensitive, unlike the registry check in shownByRight, so the rights must
// be stored under the spelling used in the table. An area that differs only in case reads as -1.
int rightOf(const TCommandContext& ctx, const QString& area) { return ctx.rights.value(area, -1); }

// Reduced mode: before the login nothing bound to a window shows, afterwards what the right
// allows. Only windows of the registry are bound.
bool shownByRight(const TCommandDef& def, const TCommandContext& ctx)
{
    // With hiding switched off, rights play no part and the state before the login does not matter
    // either.
    if (!ctx.rechteAusblenden)
        return true;
    // These special cases must come before the general rule: their rows have an empty binding, so
    // the general rule would show them to everyone. Both calendar views depend on two areas at
    // once, and a "no" on either FrmProj or FrmPrj1 hides them.
    if (def.id == Id::Kalenderansicht || def.id == Id::AnsichtKalender)
        return ctx.rightsLoaded && !TRechteWork::isNo(rightOf(ctx, QStringLiteral("FrmProj")))
               && !TRechteWork::isNo(rightOf(ctx, QStringLiteral("FrmPrj1")));
    // This command is tested with isNurEinst instead of isVisible, so its result can differ from
    // that of a command bound in the usual way.
    if (def.id == Id::Projektuebersicht)
        return ctx.rightsLoaded && !TRechteWork::isNurEinst(rightOf(ctx, QStringLiteral("FrmPrj1")));
    const QString binding = QLatin1String(def.binding);
    // Returns before rightsLoaded is looked at, so a command without binding, or bound to a window
    // the registry does not list, shows even before the login.
    if (binding.isEmpty() || !ctx.formListNames.contains(binding, Qt::CaseInsensitive))
        return true;
    return ctx.rightsLoaded && TRechteWork::isVisible(rightOf(ctx, binding));
}

// While busy, the sync bar's ToolSynchronisieren keeps its enabled state, but the menu's
// Synchronisieren and the task panel's TaskSynchronisieren are switched off, because place decides
// and not the action.
bool reachedByBusy(TCmdPlace place) { return place != TCmdPlace::ToolFilter && place != TCmdPlace::ToolSync; }

// Commands that act on the active child window, or on every open one: without one they do
// nothing, so they wait for a window.
enum class TCmdWindow { None, Active, Any };

// This condition comes on top of the need in the table. ExportTabelle, for example, requires both
// its dialog and an active window. A new command that works on the active window must be added
// here, otherwise the default leaves it enabled with no window open.
TCmdWindow windowNeedOf(TCommandId id)
{
    switch (id) {
    case Id::ProjekteSpeichern:
    case Id::ProjekteLoeschen:
    case Id::ZeitenSpeichern:
    case Id::ZeitenLoeschen:
    case Id::Ausschneiden:
    case Id::Kopieren:
    case Id::Einfuegen:
    case Id::AllesMarkieren:
    case Id::Suchen:
    case Id::Drucken:
    case Id::AktuellesZuruecksetzen:
    case Id::ExportTabelle:
        return TCmdWindow::Active;
    case Id::AllesSchliessen:
        return TCmdWindow::Any;
    default:
        return TCmdWindow::None;
    }
}

}  // namespace

QString WaitingToolTip(const QString& what) { return QStringLiteral("Noch nicht verfügbar: ") + what; }
QString NotInPellixToolTip() { return QStringLiteral("In Pellix nicht enthalten"); }
QString NoWindowToolTip() { return QStringLiteral("Kein Fenster geöffnet"); }
QString NoLastReportToolTip()
{
    return QStringLiteral("Noch kein Bericht ausgeführt: der Knopf wiederholt den zuletzt ausgeführten");
}

const std::vector<TCommandDef>& CommandDefs() { return commandTable(); }

// Repeated targets are dropped: DlgBericht stands in three rows and is returned once. Empty
// targets are kept on purpose, since for Report the empty string means the last report, so that
// need yields the empty string and RepUser.
QStringList CommandTargets(TCmdNeed need)
{
    QStringList targets;
    for (const TCommandDef& d : commandTable())
        if (d.need == need && !targets.contains(QString::fromUtf8(d.target)))
            targets << QString::fromUtf8(d.target);
    return targets;
}

QStringList CommandRightAreas()
{
    // Both areas are asked by name in shownByRight. FrmPrj1 is not the binding of any row, so the
    // loop alone would miss it and its right would read as -1.
    QStringList areas{QStringLiteral("FrmProj"), QStringLiteral("FrmPrj1")};
    for (const TCommandDef& d : commandTable())
        if (*d.binding && !areas.contains(QLatin1String(d.binding)))
            areas << QLatin1String(d.binding);
    return areas;
}

// A constant-time lookup that relies on the table's order. at() throws std::out_of_range if the
// table is shorter than the enumeration, instead of reading past its end.
const TCommandDef& FindCommand(TCommandId id)
{
    // the table lists every command once, in the order of the enumeration
    return commandTable().at(std::size_t(id));
}

// Visibility and enabled state are worked out separately, so a hidden command may still come back
// enabled. The steps for the enabled state run from the command's need to the open windows to the
// busy phase. Each later step can only switch the command off, and the first reason found keeps
// its tooltip.
TCommandState CommandState(const TCommandDef& def, const TCommandContext& ctx)
{
    TCommandState s;
    s.visible = shownByEdition(def.edition, ctx.pellixLayout) && shownByRight(def, ctx);
    const QString target = QString::fromUtf8(def.target);
    switch (def.need) {
    case TCmdNeed::Nothing:
        break;
    case TCmdNeed::Window:
        // The context must hold the targets in the table's exact spelling, since the set lookup is
        // case-sensitive. The same goes for dialogs, reports and addresses.
        s.enabled = ctx.windows.contains(target);
        break;
    case TCmdNeed::Dialog:
        s.enabled = ctx.dialogs.contains(target);
        break;
    case TCmdNeed::Report:
        s.enabled = ctx.readyReports.contains(target);
        // Only the last-report button has an empty target here. If a last report is set but its
        // settings dialog cannot run, this text would be untrue, so the general text "Noch nicht
        // verfügbar: Berichte" is used further down.
        if (!s.enabled && target.isEmpty() && !ctx.lastReportSet)
            s.toolTip = NoLastReportToolTip();
        break;
    case TCmdNeed::Address:
        s.enabled = ctx.addresses.contains(target);
        // The Address row has no waitsFor text, so without a tooltip of its own the general text
        // below would end after the colon.
        if (!s.enabled)
            s.toolTip = QStringLiteral("Keine Adresse hinterlegt");
        break;
    case TCmdNeed::NotInPellix:
        s.enabled = false;
        s.toolTip = NotInPellixToolTip();
        break;
    }
    // Fills in the general reason only where the switch has not set a more precise one. fromUtf8
    // is needed because names such as "Tätigkeiten" contain umlauts.
    if (!s.enabled && s.toolTip.isEmpty())
        s.toolTip = WaitingToolTip(QString::fromUtf8(def.waitsFor));
    // Tested only while the command is still enabled, so an earlier reason is not overwritten.
    // ExportTabelle without its dialog says "Noch nicht verfügbar: Export der aktiven Tabelle";
    // with the dialog but no active window it says "Kein Fenster geöffnet".
    if (const TCmdWindow w = windowNeedOf(def.id);
        s.enabled && ((w == TCmdWindow::Active && !ctx.activeWindow) || (w == TCmdWindow::Any && !ctx.anyWindow))) {
        s.enabled = false;
        s.toolTip = NoWindowToolTip();
    }
    // Comes last and sets no tooltip: a command that is off only because of the busy phase keeps
    // its own hint, and one that was off already keeps its reason.
    if (ctx.busy && reachedByBusy(def.place))
        s.enabled = false;
    return s;
}

TCommandState CommandState(TCommandId id, const TCommandContext& ctx) { return CommandState(FindCommand(id), ctx); }

// Looks at visibility alone, so a group whose commands are all disabled still shows. An empty list
// gives false.
bool AnyVisible(const TCommandIds& ids, const TCommandContext& ctx)
{
    for (const TCommandId id : ids)
        if (CommandState(id, ctx).visible)
            return true;
    return false;
}

// Listed by hand because the table has no mark for this submenu; its rows share the place Menu
// with many others. A command added to the submenu must be added here too, or the submenu and the
// basic data bar may vanish while it is visible.
TCommandIds StammdatenCommands()
{
    return {Id::Kostenstellen, Id::Kostengruppen, Id::Personal, Id::StandardTeilleistungen, Id::Taetigkeiten,
            Id::StandardVorgaenge};
}

// Also returns ToolGantt, whose edition is Never. That does no harm in AnyVisible, which does not
// count it as visible.
TCommandIds StandardBarCommands()
{
    TCommandIds ids;
    for (const TCommandDef& d : commandTable())
        if (d.place == TCmdPlace::ToolStandard)
            ids.push_back(d.id);
    return ids;
}

// Because the submenu's commands count as well, the bar stays visible for a user who may see
// Taetigkeiten but neither of the bar's own two buttons.
TCommandIds BasicDataBarCommands()
{
    // The bar's menu button shows the "&Stammdaten" submenu.
    TCommandIds ids = StammdatenCommands();
    for (const TCommandDef& d : commandTable())
        if (d.place == TCmdPlace::ToolBasicData)
            ids.push_back(d.id);
    return ids;
}

// For a list of heading A, a hidden task, heading B and a visible task, the result is heading B
// and its task. The Visible flag of a heading itself is ignored.
std::vector<TAufgData> AufgabenZeilen(const std::vector<TAufgData>& list)
{
    std::vector<TAufgData> rows;
    for (size_t i = 0; i < list.size(); ++i) {
        const TAufgData& item = list[i];
        if (item.Gruppe) {
            bool anyTask = false;
            // The scan stops at the next heading, so a heading directly followed by another one,
            // or standing last, finds no task and is dropped. The result therefore never holds two
            // headings in a row, which the task tree's cursor movement relies on.
            for (size_t j = i + 1; j < list.size() && !list[j].Gruppe; ++j)
                anyTask = anyTask || list[j].Visible;
            if (anyTask)
                rows.push_back(item);
        } else if (item.Visible) {
            rows.push_back(item);
        }
    }
    return rows;
}

// The numbers must equal the task IDs that TFrameAufgaben::CreateAufgList gives its entries; a
// task with a number missing here has no command to run.
const std::vector<TTaskCommand>& TaskCommands()
{
    static const std::vector<TTaskCommand> tasks = {
        {102, Id::TaskKalender},
        {202, Id::TaskStundenuebersicht},
        {301, Id::TaskBerichte},
        {302, Id::TaskSynchronisieren},
    };
    return tasks;
}

// The ID 0 of a heading is not in the list and gives no command.
std::optional<TCommandId> TaskCommandOf(int number)
{
    for (const TTaskCommand& t : TaskCommands())
        if (t.number == number)
            return t.id;
    return std::nullopt;
}

// 0 can stand for "no task" because no entry of TaskCommands uses it.
int TaskNumberOf(TCommandId id)
{
    for (const TTaskCommand& t : TaskCommands())
        if (t.id == id)
            return t.number;
    return 0;
}

TToolPanelDock ToolPanelDockOf(const TToolPanelKeys& keys)
{
    TToolPanelDock d;
    d.visible = !keys.hidden;
    d.floating = !keys.locked;
    // Any negative stored width becomes the single value -1, while 0 is passed on as a width.
    d.width = keys.width >= 0 ? keys.width : -1;
    return d;
}

// The reverse of ToolPanelDockOf: locked, not hidden and 220 wide becomes docked, visible and 220
// wide, and comes back unchanged. A width of -1 is written as it is and is read again as "keep the
// current width".
TToolPanelKeys ToolPanelKeysOf(const TToolPanelDock& dock)
{
    TToolPanelKeys k;
    k.locked = !dock.floating;
    k.hidden = !dock.visible;
    k.width = dock.width;
    return k;
}

QByteArray DecodeToolBarState(const QString& stored)
{
    // Without the abort flag, Qt skips characters that are not base64 and would hand back bytes of
    // a damaged layout. With it, one bad character rejects the whole text. Only blanks around the
    // text are tolerated, by trimmed(). An empty result does not tell whether the text was empty
    // or damaged.
    const auto result = QByteArray::fromBase64Encoding(stored.trimmed().toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    return result ? *result : QByteArray();
}
