#include "CommandStates.h"

#include "RechteWork.h"

namespace {

using CmdP = TCmdPlace;
using CmdN = TCmdNeed;
using CmdE = TCmdEdition;

// Names, places and needs of every command the main window builds. Captions and icons stay
// with the widgets; this table decides only what is shown and what can run.
const std::vector<TCommandDef>& commandTable()
{
    static const std::vector<TCommandDef> table = {
        // "&Datei"
        {"Projekte1", CmdP::Menu, "FrmProj", CmdN::Nothing, "", "", CmdE::All},
        {"ProjekteBearbeiten1", CmdP::Menu, "", CmdN::NotInPellix, "", "", CmdE::All},
        {"ProjekteNeu1", CmdP::Menu, "", CmdN::NotInPellix, "", "", CmdE::All},
        {"ProjekteSpeichern1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {"ProjekteLoeschen1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {"Teilleistungen2", CmdP::Menu, "FrmTlst2", CmdN::Nothing, "", "", CmdE::All},
        {"TeilleistungenBearbeiten1", CmdP::Menu, "", CmdN::NotInPellix, "", "", CmdE::All},
        {"TeilleistungenNeu1", CmdP::Menu, "", CmdN::NotInPellix, "", "", CmdE::All},
        {"Zeiten1", CmdP::Menu, "FrmKlnd", CmdN::Nothing, "", "", CmdE::All},
        {"ZeitenBearbeiten1", CmdP::Menu, "", CmdN::Window, "FrmKlnd", "Kalender", CmdE::All},
        {"ZeitenNeu1", CmdP::Menu, "", CmdN::Window, "FrmKlnd", "Kalender", CmdE::All},
        {"ZeitenSpeichern1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {"ZeitenLoeschen1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {"Kostengruppen1", CmdP::Menu, "FrmKsGr", CmdN::Window, "FrmKsGr", "Kostengruppen", CmdE::All},
        {"Personal1", CmdP::Menu, "FrmPers", CmdN::Window, "FrmPers", "Personal", CmdE::All},
        {"Teilleistungen1", CmdP::Menu, "FrmTlst", CmdN::NotInPellix, "", "", CmdE::All},
        {"tigkeiten1", CmdP::Menu, "FrmTaet", CmdN::Window, "FrmTaet", "Tätigkeiten", CmdE::All},
        {"StandardVorgnge1", CmdP::Menu, "FrmStdVorg", CmdN::NotInPellix, "", "", CmdE::All},
        {"Kostenstellen1", CmdP::Menu, "FrmKsSt", CmdN::Window, "FrmKsSt", "Kostenstellen", CmdE::FullOnly},
        // routed to the active window: "B&earbeiten" and printing
        {"ausschneiden1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {"kopieren1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {"einfgen1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {"Allesmarkieren1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {"Suchen1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {"Drucken1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        // "&Auswertungen"; the all-reports command stays visible whatever the right
        {"AlleBerichte1", CmdP::Menu, "", CmdN::Dialog, "DlgBericht", "Berichte", CmdE::All},
        {"Stundenbersicht1", CmdP::Menu, "FrmStd1", CmdN::Window, "FrmStd1", "Stundenübersicht", CmdE::All},
        {"Projektbersicht2", CmdP::Menu, "", CmdN::Window, "FrmPrj1", "Projektübersicht", CmdE::FullOnly},
        // "An&sicht"
        {"PreDefAnsicht1", CmdP::Menu, "", CmdN::Window, "FrmKlnd", "Kalender", CmdE::All},
        {"aktuelleszurcksetzen1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {"allesschliessen1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::All},
        {"TB_ComboAnsicht0", CmdP::ToolView, "", CmdN::Window, "FrmKlnd", "Kalender", CmdE::All},
        // "&Extras"
        {"Optionen1", CmdP::Menu, "", CmdN::Dialog, "DlgOptionen", "Optionen", CmdE::All},
        {"Synchronisieren1", CmdP::Menu, "", CmdN::Window, "FrmSync", "Synchronisation", CmdE::PellixOnly},
        {"Export1", CmdP::Menu, "FrmImport", CmdN::Nothing, "", "", CmdE::All},
        {"Exportallgemein1", CmdP::Menu, "", CmdN::Dialog, "DlgExport", "Export", CmdE::All},
        {"ExportZeiten1", CmdP::Menu, "", CmdN::Dialog, "DlgExportZeiten", "Export der Zeiten", CmdE::All},
        {"ExportTabelle1", CmdP::Menu, "", CmdN::Dialog, "DlgExportTabelle", "Export der aktiven Tabelle", CmdE::All},
        {"Favoriten1", CmdP::Menu, "FrmFav", CmdN::Dialog, "DlgFavoriten", "Favoriten", CmdE::FullOnly},
        // "&Hilfe"
        {"Handbuch1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::FullOnly},
        {"ErsteSchritte1", CmdP::Menu, "", CmdN::Nothing, "", "", CmdE::FullOnly},
        {"Homepage1", CmdP::Menu, "", CmdN::Address, "Homepage", "", CmdE::All},
        // atbStandard
        {"Tb_Aufw", CmdP::ToolStandard, "", CmdN::Window, "FrmAufw", "Aufwendungen", CmdE::FullOnly},
        {"Tb_Kalender", CmdP::ToolStandard, "FrmKlnd", CmdN::Window, "FrmKlnd", "Kalender", CmdE::All},
        {"Tb_Rechnung", CmdP::ToolStandard, "", CmdN::Window, "FrmRech", "Rechnungen", CmdE::FullOnly},
        {"Tb_projekt", CmdP::ToolStandard, "FrmProj", CmdN::NotInPellix, "", "", CmdE::All},
        {"tb_UmsPlan", CmdP::ToolStandard, "", CmdN::Window, "FrmUmsPlan", "Umsatzplanung", CmdE::FullOnly},
        {"tb_ResPlan", CmdP::ToolStandard, "", CmdN::Window, "FrmResPlan", "Einsatzplanung", CmdE::FullOnly},
        {"tb_Vorg", CmdP::ToolStandard, "", CmdN::Window, "FrmVorgang", "Vorgänge", CmdE::FullOnly},
        {"Tb_Angebot", CmdP::ToolStandard, "", CmdN::Window, "FrmAngeb", "Angebote", CmdE::FullOnly},
        {"tb_Termine", CmdP::ToolStandard, "", CmdN::Window, "FrmTermine", "Termine", CmdE::FullOnly},
        {"Tb_Teillst2", CmdP::ToolStandard, "FrmTlst2", CmdN::NotInPellix, "", "", CmdE::All},
        {"tb_Gantt", CmdP::ToolStandard, "", CmdN::Window, "FrmGantt", "Projektzeitplan", CmdE::Never},
        // atbBasicData
        {"Tb_Personal", CmdP::ToolBasicData, "FrmPers", CmdN::Window, "FrmPers", "Personal", CmdE::All},
        {"TB_Adress", CmdP::ToolBasicData, "", CmdN::Window, "FrmAdr", "Adressen", CmdE::FullOnly},
        // atbReport
        {"TB_Report", CmdP::ToolReport, "", CmdN::Dialog, "DlgBericht", "Berichte", CmdE::All},
        {"TB_LastReport", CmdP::ToolReport, "", CmdN::Report, "", "Berichte", CmdE::All},
        {"Tb_RepBenutzer", CmdP::ToolReport, "", CmdN::Report, "RepUser", "Berichte", CmdE::All},
        {"Tb_RgDesign", CmdP::ToolReport, "", CmdN::NotInPellix, "", "", CmdE::FullOnly},
        {"TB_PrjUebers", CmdP::ToolReport, "", CmdN::Window, "FrmPrj1", "Projektübersicht", CmdE::FullOnly},
        {"TB_StdUebers", CmdP::ToolReport, "FrmStd1", CmdN::Window, "FrmStd1", "Stundenübersicht", CmdE::All},
        {"TB_Pep", CmdP::ToolReport, "", CmdN::Window, "FrmBKst", "Kennzahlen", CmdE::FullOnly},
        // atbView
        {"TB_AnsichtManager", CmdP::ToolView, "", CmdN::Nothing, "", "", CmdE::All},
        // atbSync
        {"tb_Sync", CmdP::ToolSync, "FrmSync", CmdN::Window, "FrmSync", "Synchronisation", CmdE::All},
        // task panel
        {"Aufgabe102", CmdP::Task, "FrmKlnd", CmdN::Window, "FrmKlnd", "Kalender", CmdE::All},
        {"Aufgabe202", CmdP::Task, "FrmStd1", CmdN::Window, "FrmStd1", "Stundenübersicht", CmdE::All},
        {"Aufgabe301", CmdP::Task, "", CmdN::Dialog, "DlgBericht", "Berichte", CmdE::All},
        {"Aufgabe302", CmdP::Task, "FrmSync", CmdN::Window, "FrmSync", "Synchronisation", CmdE::All},
    };
    return table;
}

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
    return false;
}

int rightOf(const TCommandContext& ctx, const QString& area) { return ctx.rights.value(area, -1); }

// Reduced mode: before the login nothing bound to a window shows, afterwards what the right
// allows. Only windows of the registry are bound.
bool shownByRight(const TCommandDef& def, const TCommandContext& ctx)
{
    if (!ctx.rechteAusblenden)
        return true;
    const QString name = QLatin1String(def.name);
    if (name == QLatin1String("PreDefAnsicht1") || name == QLatin1String("TB_ComboAnsicht0"))
        return ctx.rightsLoaded && !TRechteWork::isNo(rightOf(ctx, QStringLiteral("FrmProj")))
               && !TRechteWork::isNo(rightOf(ctx, QStringLiteral("FrmPrj1")));
    if (name == QLatin1String("Projektbersicht2"))
        return ctx.rightsLoaded && !TRechteWork::isNurEinst(rightOf(ctx, QStringLiteral("FrmPrj1")));
    const QString binding = QLatin1String(def.binding);
    if (binding.isEmpty() || !ctx.formListNames.contains(binding, Qt::CaseInsensitive))
        return true;
    return ctx.rightsLoaded && TRechteWork::isVisible(rightOf(ctx, binding));
}

bool reachedByBusy(TCmdPlace place) { return place != TCmdPlace::ToolFilter && place != TCmdPlace::ToolSync; }

// Commands that act on the active child window, or on every open one: without one they do
// nothing, so they wait for a window.
enum class TCmdWindow { None, Active, Any };

TCmdWindow windowNeedOf(const char* name)
{
    static const char* const onActive[] = {"ProjekteSpeichern1", "ProjekteLoeschen1", "ZeitenSpeichern1",
                                           "ZeitenLoeschen1", "ausschneiden1", "kopieren1", "einfgen1",
                                           "Allesmarkieren1", "Suchen1", "Drucken1", "aktuelleszurcksetzen1",
                                           "ExportTabelle1"};
    for (const char* n : onActive)
        if (qstrcmp(n, name) == 0)
            return TCmdWindow::Active;
    return qstrcmp(name, "allesschliessen1") == 0 ? TCmdWindow::Any : TCmdWindow::None;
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
    QStringList areas{QStringLiteral("FrmProj"), QStringLiteral("FrmPrj1")};
    for (const TCommandDef& d : commandTable())
        if (*d.binding && !areas.contains(QLatin1String(d.binding)))
            areas << QLatin1String(d.binding);
    return areas;
}

const TCommandDef* FindCommand(const QString& name)
{
    for (const TCommandDef& d : commandTable())
        if (name == QLatin1String(d.name))
            return &d;
    return nullptr;
}

TCommandState CommandState(const TCommandDef& def, const TCommandContext& ctx)
{
    TCommandState s;
    s.visible = shownByEdition(def.edition, ctx.pellixLayout) && shownByRight(def, ctx);
    const QString target = QString::fromUtf8(def.target);
    switch (def.need) {
    case TCmdNeed::Nothing:
        break;
    case TCmdNeed::Window:
        s.enabled = ctx.windows.contains(target);
        break;
    case TCmdNeed::Dialog:
        s.enabled = ctx.dialogs.contains(target);
        break;
    case TCmdNeed::Report:
        s.enabled = ctx.readyReports.contains(target);
        if (!s.enabled && target.isEmpty() && !ctx.lastReportSet)
            s.toolTip = NoLastReportToolTip();
        break;
    case TCmdNeed::Address:
        s.enabled = ctx.addresses.contains(target);
        if (!s.enabled)
            s.toolTip = QStringLiteral("Keine Adresse hinterlegt");
        break;
    case TCmdNeed::NotInPellix:
        s.enabled = false;
        s.toolTip = NotInPellixToolTip();
        break;
    }
    if (!s.enabled && s.toolTip.isEmpty())
        s.toolTip = WaitingToolTip(QString::fromUtf8(def.waitsFor));
    if (const TCmdWindow w = windowNeedOf(def.name);
        s.enabled && ((w == TCmdWindow::Active && !ctx.activeWindow) || (w == TCmdWindow::Any && !ctx.anyWindow))) {
        s.enabled = false;
        s.toolTip = NoWindowToolTip();
    }
    if (ctx.busy && reachedByBusy(def.place))
        s.enabled = false;
    return s;
}

TCommandState CommandState(const QString& name, const TCommandContext& ctx)
{
    const TCommandDef* def = FindCommand(name);
    if (!def) {
        TCommandState s;
        return s;
    }
    return CommandState(*def, ctx);
}

bool AnyVisible(const QStringList& names, const TCommandContext& ctx)
{
    for (const QString& n : names)
        if (CommandState(n, ctx).visible)
            return true;
    return false;
}

QStringList StammdatenCommands()
{
    return {QStringLiteral("Kostenstellen1"), QStringLiteral("Kostengruppen1"), QStringLiteral("Personal1"),
            QStringLiteral("Teilleistungen1"), QStringLiteral("tigkeiten1"), QStringLiteral("StandardVorgnge1")};
}

QStringList StandardBarCommands()
{
    QStringList names;
    for (const TCommandDef& d : commandTable())
        if (d.place == TCmdPlace::ToolStandard)
            names << QLatin1String(d.name);
    return names;
}

QStringList BasicDataBarCommands()
{
    // The bar's menu button shows the "&Stammdaten" submenu.
    QStringList names = StammdatenCommands();
    for (const TCommandDef& d : commandTable())
        if (d.place == TCmdPlace::ToolBasicData)
            names << QLatin1String(d.name);
    return names;
}

std::vector<TAufgData> AufgabenZeilen(const std::vector<TAufgData>& list)
{
    std::vector<TAufgData> rows;
    for (size_t i = 0; i < list.size(); ++i) {
        const TAufgData& item = list[i];
        if (item.Gruppe) {
            bool anyTask = false;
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

QString TaskCommandName(int id) { return QStringLiteral("Aufgabe") + QString::number(id); }

TToolPanelDock ToolPanelDockOf(const TToolPanelKeys& keys)
{
    TToolPanelDock d;
    d.visible = !keys.hidden;
    d.floating = !keys.locked;
    d.width = keys.width >= 0 ? keys.width : -1;
    return d;
}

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
    const auto result = QByteArray::fromBase64Encoding(stored.trimmed().toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    return result ? *result : QByteArray();
}
