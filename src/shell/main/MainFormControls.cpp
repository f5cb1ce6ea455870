#include "MainFormControls.h"

#include "ChildCommands.h"
#include "MainCommands.h"

#include <QSet>

#include <algorithm>

namespace {

using K = TControlDescription::Kind;
using V = TMainVerb;
using C = TChildCommand;

TControlDescription entry(K kind, const char* parent, const char* name, const char* caption, const char* icon = "")
{
    TControlDescription c;
    c.kind = kind;
    c.parent = QString::fromUtf8(parent);
    c.objectName = QString::fromUtf8(name);
    c.caption = QString::fromUtf8(caption);
    c.icon = QString::fromUtf8(icon);
    return c;
}

// An action of the window itself; its group follows from its verb (MainGroupOf).
TControlDescription ownAction(const char* name, const char* caption, const char* tip, const char* key, V verb,
                              C child = C::Reload)
{
    TControlDescription c = entry(K::Action, "", name, caption);
    c.tip = QString::fromUtf8(tip);
    c.key = QString::fromUtf8(key);
    c.command = int(verb);
    c.value = int(child);
    return c;
}

TControlDescription menu(const char* name, const char* caption) { return entry(K::Menu, "", name, caption); }

// A submenu; its state follows the command table where the table knows it.
TControlDescription sub(const char* parent, const char* name, const char* caption, const char* icon = "")
{
    return entry(K::Menu, parent, name, caption, icon);
}

TControlDescription cmd(const char* parent, const char* name, const char* caption, const char* icon = "", V verb = V::None)
{
    TControlDescription c = entry(K::MenuEntry, parent, name, caption, icon);
    c.command = int(verb);
    return c;
}

TControlDescription childCmd(const char* parent, const char* name, const char* caption, C child)
{
    TControlDescription c = cmd(parent, name, caption, "", V::Child);
    c.value = int(child);
    return c;
}

// The window's own action, shown again in the parent menu or tool bar.
TControlDescription shared(const char* parent, const char* name, const char* icon = "")
{
    return entry(K::Action, parent, name, "", icon);
}

TControlDescription separator(const char* parent) { return entry(K::Separator, parent, "", ""); }

TControlDescription bar(const char* name, const char* title) { return entry(K::ToolBar, "", name, title); }

TControlDescription special(const char* parent, const char* name) { return entry(K::Own, parent, name, ""); }

TControlDescription checkable(TControlDescription c, bool checked = false)
{
    c.checkable = true;
    c.checked = checked;
    return c;
}

TControlDescription hiddenBar(TControlDescription c)
{
    c.hidden = true;
    return c;
}

TControlDescription withKey(TControlDescription c, const char* key)
{
    c.key = QString::fromUtf8(key);
    return c;
}

TControlDescription withTip(TControlDescription c, const char* tip)
{
    c.tip = QString::fromUtf8(tip);
    return c;
}

TControlDescription withText(TControlDescription c, int textNumber)
{
    c.textNumber = textNumber;
    return c;
}

TControlDescription withTag(TControlDescription c, int tag)
{
    c.tag = tag;
    return c;
}

TControlDescription showing(TControlDescription c, const char* submenu)
{
    c.target = QString::fromUtf8(submenu);
    return c;
}

std::vector<TControlDescription> buildControls()
{
    std::vector<TControlDescription> controls = {
        // The commands routed to the active child window; the menus and tool bars show them,
        // the main window holds them so their keys work while the edit bar is hidden.
        ownAction("ausschneiden1", "&Ausschneiden", "Ausschneiden", "Cut", V::Child, C::CutToClipboard),
        ownAction("kopieren1", "&Kopieren", "Kopieren", "Copy", V::Child, C::CopyToClipBoard),
        ownAction("einfgen1", "&Einfügen", "Einfügen", "Paste", V::Child, C::PasteFromClipBoard),
        ownAction("Allesmarkieren1", "Alles &markieren", "Alles markieren", "SelectAll", V::Child, C::SelectAll),
        ownAction("TB_Neu", "Neuer Datensatz", "Neuer Datensatz", "Ctrl+Ins", V::Child, C::Append),
        ownAction("tb_Save", "Datensatz speichern", "Datensatz speichern", "Save", V::Child, C::Post),
        ownAction("tb_Delete", "Datensatz löschen", "Datensatz löschen", "Ctrl+Del", V::Child, C::Delete),
        ownAction("tb_Cancel", "Bearbeitung abbrechen", "Bearbeitung abbrechen", "Ctrl+Z", V::Child, C::Cancel),
        ownAction("Suchen1", "&Suchen", "Suchen", "Find", V::Child, C::Suchen),
        ownAction("Drucken1", "aktives &Fenster drucken ...", "druckt den Inhalt des gerade aktiven Fensters", "Print", V::Child, C::PrintPreview),
        ownAction("Filterdefinieren1", "Filter definieren", "", "Ctrl+Shift+F", V::DefineFilter),
        checkable(ownAction("TB_ApplyFilter", "Filter setzen", "Filter anwenden", "F9", V::ApplyFilter)),

        menu("Datei1", "&Datei"),
        sub("Datei1", "Projekte1", "&Projekte", "TB_PROJEKT"),
        cmd("Projekte1", "ProjekteBearbeiten1", "&Bearbeiten"),
        cmd("Projekte1", "ProjekteNeu1", "&Neu"),
        childCmd("Projekte1", "ProjekteSpeichern1", "&Speichern", C::Post),
        childCmd("Projekte1", "ProjekteLoeschen1", "&Löschen", C::Delete),
        sub("Datei1", "Teilleistungen2", "Teilleistungen", "TB_TEILLST2"),
        cmd("Teilleistungen2", "TeilleistungenBearbeiten1", "Bearbeiten"),
        cmd("Teilleistungen2", "TeilleistungenNeu1", "&Neu"),
        sub("Datei1", "Zeiten1", "Arbeits&zeiten", "TB_KALENDER"),
        cmd("Zeiten1", "ZeitenBearbeiten1", "&Bearbeiten"),
        // "&Neu" opens the calendar (through its table entry) and appends an entry there.
        cmd("Zeiten1", "ZeitenNeu1", "&Neu", "", V::CalendarAppend),
        childCmd("Zeiten1", "ZeitenSpeichern1", "&Speichern", C::Post),
        childCmd("Zeiten1", "ZeitenLoeschen1", "&Löschen", C::Delete),
        sub("Datei1", "Stammdaten1", "&Stammdaten"),
        cmd("Stammdaten1", "Kostenstellen1", "&Kostenstellen"),
        cmd("Stammdaten1", "Kostengruppen1", "Kosten&gruppen"),
        cmd("Stammdaten1", "Personal1", "&Personal", "TB_PERSONAL"),
        cmd("Stammdaten1", "Teilleistungen1", "Standard-&Teilleistungen"),
        cmd("Stammdaten1", "tigkeiten1", "T&ätigkeiten"),
        cmd("Stammdaten1", "StandardVorgnge1", "Stan&dard-Vorgänge"),
        separator("Datei1"),
        withKey(cmd("Datei1", "Beenden1", "&Beenden", "", V::Quit), "Quit"),

        menu("Bearbeiten1", "B&earbeiten"),
        shared("Bearbeiten1", "Filterdefinieren1"),
        shared("Bearbeiten1", "TB_ApplyFilter"),
        separator("Bearbeiten1"),
        shared("Bearbeiten1", "ausschneiden1"),
        shared("Bearbeiten1", "kopieren1"),
        shared("Bearbeiten1", "einfgen1"),
        shared("Bearbeiten1", "Allesmarkieren1"),
        separator("Bearbeiten1"),
        shared("Bearbeiten1", "Suchen1"),

        menu("Auswertungen1", "&Auswertungen"),
        cmd("Auswertungen1", "AlleBerichte1", "&Berichte ...", "TB_REPORT"),
        cmd("Auswertungen1", "Stundenbersicht1", "Übersicht &Stunden", "TB_STDUEBERS"),
        cmd("Auswertungen1", "Projektbersicht2", "Übersicht Proje&kte"),
        separator("Auswertungen1"),
        shared("Auswertungen1", "Drucken1"),
        special("Auswertungen1", "ReportMenuItems"),

        menu("Ansicht1", "An&sicht"),
        // Opens the calendar by itself (placed and sized), so no automatic window command.
        withText(cmd("Ansicht1", "PreDefAnsicht1", "&Kalenderansicht", "", V::PreDefView), 5305),
        checkable(cmd("Ansicht1", "Aufgabenleiste1", "Aufgabenleiste", "", V::ToolPanel), true),
        cmd("Ansicht1", "AnsichtenManager1", "Ansichten-Manager ...", "TB_ANSICHTMANAGER", V::ViewsManager),
        sub("Ansicht1", "Symbolleisten1", "Symbolleisten"),
        separator("Ansicht1"),
        cmd("Ansicht1", "allezurcksetzen1", "alle Fenster zurücksetzen", "", V::ResetAll),
        cmd("Ansicht1", "aktuelleszurcksetzen1", "aktuelles Fenster zurücksetzen", "", V::ResetActive),
        withTag(cmd("Ansicht1", "allesschliessen1", "alle Fenster schließen", "", V::CloseAll), 807),

        menu("Extras1", "E&xtras"),
        cmd("Extras1", "Optionen1", "&Optionen ..."),
        cmd("Extras1", "Synchronisieren1", "Synchronisieren ...", "TB_SYNC"),
        sub("Extras1", "Export1", "&Export"),
        cmd("Export1", "Exportallgemein1", "&allgemein"),
        cmd("Export1", "ExportZeiten1", "&Zeiten ..."),
        cmd("Export1", "ExportTabelle1", "aktive &Tabelle"),
        cmd("Extras1", "Favoriten1", "&Favoriten ..."),
        cmd("Extras1", "BenutzerWechseln1", "Benutzer &wechseln", "", V::SwitchUser),

        menu("Hilfe1", "&Hilfe"),
        cmd("Hilfe1", "Inhalt1", "&Inhalt", "", V::HelpContents),
        cmd("Hilfe1", "Handbuch1", "&Handbuch", "", V::Manual),
        cmd("Hilfe1", "ErsteSchritte1", "&Erste Schritte", "", V::FirstSteps),
        separator("Hilfe1"),
        cmd("Hilfe1", "Fernwartung1", "&Fernwartung (Teamviewer)", "", V::RemoteSupport),
        cmd("Hilfe1", "FernwartungAnyDesk1", "Fernwartung (&AnyDesk)", "", V::RemoteSupport),
        cmd("Hilfe1", "Homepage1", "&Homepage anzeigen", "", V::Homepage),
        separator("Hilfe1"),
        cmd("Hilfe1", "HelpAboutItem", "&Info", "", V::About),

        bar("atbStandard", "Standard"),
        cmd("atbStandard", "Tb_Aufw", "Aufwendungen", "TB_AUFW"),
        cmd("atbStandard", "Tb_Kalender", "Arbeitszeiten", "TB_KALENDER"),
        cmd("atbStandard", "Tb_Rechnung", "Rechnungen", "TB_RECHNUNG"),
        cmd("atbStandard", "Tb_projekt", "Projekte", "TB_PROJEKT"),
        cmd("atbStandard", "tb_UmsPlan", "Umsatzplanung", "TB_UMSPLAN"),
        cmd("atbStandard", "tb_ResPlan", "Einsatzplanung", "TB_RESPLAN"),
        cmd("atbStandard", "tb_Vorg", "Vorgänge / Dokumentenverwaltung", "TB_VORG"),
        cmd("atbStandard", "Tb_Angebot", "Angebote", "TB_ANGEBOT"),
        cmd("atbStandard", "tb_Termine", "Termine", "TB_TERMINE"),
        cmd("atbStandard", "Tb_Teillst2", "Teilleistungen", "TB_TEILLST2"),
        cmd("atbStandard", "tb_Gantt", "Projektzeitplan (Gantt-Diagramm)", "TB_GANTT"),

        bar("atbBasicData", "Stammdaten"),
        cmd("atbBasicData", "Tb_Personal", "Personal", "TB_PERSONAL"),
        cmd("atbBasicData", "TB_Adress", "Adressen", "TB_ADRESS"),
        // The menu button shows the "&Stammdaten" submenu itself, so both always agree.
        showing(cmd("atbBasicData", "AdvToolBarMenuButton1", "Stammdaten", "TB_STAMMDATEN"), "Stammdaten1"),

        bar("atbFilter", "Filter"),
        shared("atbFilter", "Filterdefinieren1", "TB_DEFINEFILTER"),
        shared("atbFilter", "TB_ApplyFilter", "TB_APPLYFILTER"),

        bar("atbReport", "Berichte"),
        cmd("atbReport", "TB_Report", "Berichte", "TB_REPORT"),
        cmd("atbReport", "TB_LastReport", "zuletzt benutzter Report", "TB_LASTREPORT"),
        cmd("atbReport", "Tb_RepBenutzer", "allgemeiner Report", "TB_REPBENUTZER"),
        cmd("atbReport", "Tb_RgDesign", "Rechnungsdokument bearbeiten", "TB_RGDESIGN"),
        cmd("atbReport", "TB_PrjUebers", "Projektübersicht", "TB_PRJUEBERS"),
        cmd("atbReport", "TB_StdUebers", "Stundenübersicht", "TB_STDUEBERS"),
        cmd("atbReport", "TB_Pep", "Kennzahlen", "TB_PEP"),
        shared("atbReport", "Drucken1", "TB_PRINT"),
        special("atbReport", "ReportToolBar"),

        bar("atbView", "Ansicht"),
        cmd("atbView", "TB_AnsichtManager", "Ansichten-Manager", "TB_ANSICHTMANAGER", V::ViewsManager),
        special("atbView", "TB_ComboAnsicht"),

        hiddenBar(bar("atbEdit", "Bearbeiten")),
        shared("atbEdit", "ausschneiden1", "TB_CUT"),
        shared("atbEdit", "kopieren1", "TB_COPY"),
        shared("atbEdit", "einfgen1", "TB_PASTE"),
        shared("atbEdit", "Suchen1", "TB_FIND"),
        shared("atbEdit", "TB_Neu", "TB_NEU"),
        shared("atbEdit", "tb_Delete", "TB_DELETE"),
        shared("atbEdit", "tb_Save", "TB_SAVE"),
        shared("atbEdit", "tb_Cancel", "TB_CANCEL"),

        bar("atbSync", "Synchronisieren"),
        // shown while times wait to be sent; the count follows the bar's commands
        withTip(cmd("atbSync", "tb_Warning", "!", "TB_WARNING", V::SyncWarning), "Zeiten nicht gesendet"),
        cmd("atbSync", "tb_Sync", "jetzt synchronisieren", "TB_SYNC"),
    };
    // The "Symbolleisten" submenu's entries, right after it.
    std::vector<TControlDescription> symbols = MainSymbolControls();
    symbols.push_back(separator("Symbolleisten1"));
    symbols.push_back(checkable(cmd("Symbolleisten1", "symbGross1", "große Symbole", "", V::LargeSymbols)));
    const auto menu = std::find_if(controls.begin(), controls.end(), [](const TControlDescription& c) {
        return c.objectName == QLatin1String("Symbolleisten1");
    });
    controls.insert(menu + 1, symbols.begin(), symbols.end());
    return controls;
}

// The controls that show the table's commands (CommandStates.h), by command.
struct TCommandControl {
    TCommandId id;
    const char* objectName;
};

const std::vector<TCommandControl>& commandControls()
{
    using Id = TCommandId;
    static const std::vector<TCommandControl> controls = {
        {Id::Projekte, "Projekte1"},
        {Id::ProjekteBearbeiten, "ProjekteBearbeiten1"},
        {Id::ProjekteNeu, "ProjekteNeu1"},
        {Id::ProjekteSpeichern, "ProjekteSpeichern1"},
        {Id::ProjekteLoeschen, "ProjekteLoeschen1"},
        {Id::Teilleistungen, "Teilleistungen2"},
        {Id::TeilleistungenBearbeiten, "TeilleistungenBearbeiten1"},
        {Id::TeilleistungenNeu, "TeilleistungenNeu1"},
        {Id::Zeiten, "Zeiten1"},
        {Id::ZeitenBearbeiten, "ZeitenBearbeiten1"},
        {Id::ZeitenNeu, "ZeitenNeu1"},
        {Id::ZeitenSpeichern, "ZeitenSpeichern1"},
        {Id::ZeitenLoeschen, "ZeitenLoeschen1"},
        {Id::Kostengruppen, "Kostengruppen1"},
        {Id::Personal, "Personal1"},
        {Id::StandardTeilleistungen, "Teilleistungen1"},
        {Id::Taetigkeiten, "tigkeiten1"},
        {Id::StandardVorgaenge, "StandardVorgnge1"},
        {Id::Kostenstellen, "Kostenstellen1"},
        {Id::Ausschneiden, "ausschneiden1"},
        {Id::Kopieren, "kopieren1"},
        {Id::Einfuegen, "einfgen1"},
        {Id::AllesMarkieren, "Allesmarkieren1"},
        {Id::Suchen, "Suchen1"},
        {Id::Drucken, "Drucken1"},
        {Id::Berichte, "AlleBerichte1"},
        {Id::Stundenuebersicht, "Stundenbersicht1"},
        {Id::Projektuebersicht, "Projektbersicht2"},
        {Id::Kalenderansicht, "PreDefAnsicht1"},
        {Id::AktuellesZuruecksetzen, "aktuelleszurcksetzen1"},
        {Id::AllesSchliessen, "allesschliessen1"},
        {Id::Optionen, "Optionen1"},
        {Id::Synchronisieren, "Synchronisieren1"},
        {Id::Export, "Export1"},
        {Id::ExportAllgemein, "Exportallgemein1"},
        {Id::ExportZeiten, "ExportZeiten1"},
        {Id::ExportTabelle, "ExportTabelle1"},
        {Id::Favoriten, "Favoriten1"},
        {Id::Handbuch, "Handbuch1"},
        {Id::ErsteSchritte, "ErsteSchritte1"},
        {Id::Homepage, "Homepage1"},
        {Id::ToolAufwendungen, "Tb_Aufw"},
        {Id::ToolKalender, "Tb_Kalender"},
        {Id::ToolRechnungen, "Tb_Rechnung"},
        {Id::ToolProjekte, "Tb_projekt"},
        {Id::ToolUmsatzplanung, "tb_UmsPlan"},
        {Id::ToolEinsatzplanung, "tb_ResPlan"},
        {Id::ToolVorgaenge, "tb_Vorg"},
        {Id::ToolAngebote, "Tb_Angebot"},
        {Id::ToolTermine, "tb_Termine"},
        {Id::ToolTeilleistungen, "Tb_Teillst2"},
        {Id::ToolGantt, "tb_Gantt"},
        {Id::ToolPersonal, "Tb_Personal"},
        {Id::ToolAdressen, "TB_Adress"},
        {Id::ToolBerichte, "TB_Report"},
        {Id::ToolLetzterBericht, "TB_LastReport"},
        {Id::ToolAllgemeinerBericht, "Tb_RepBenutzer"},
        {Id::ToolRechnungsdokument, "Tb_RgDesign"},
        {Id::ToolProjektuebersicht, "TB_PrjUebers"},
        {Id::ToolStundenuebersicht, "TB_StdUebers"},
        {Id::ToolKennzahlen, "TB_Pep"},
        {Id::ToolAnsichtenManager, "TB_AnsichtManager"},
        {Id::ToolSynchronisieren, "tb_Sync"},
    };
    return controls;
}

TControlDescription symbolEntry(const char* name, const char* caption, const char* bar)
{
    TControlDescription c = checkable(cmd("Symbolleisten1", name, caption, "", V::ToggleBar));
    c.target = QString::fromUtf8(bar);
    return c;
}

}  // namespace

const std::vector<TControlDescription>& MainFormControls()
{
    static const std::vector<TControlDescription> controls = buildControls();
    return controls;
}

const std::vector<TControlDescription>& MainSymbolControls()
{
    static const std::vector<TControlDescription> entries = {
        symbolEntry("symbDaten1", "&Daten", "atbStandard"),         symbolEntry("symbStammdaten1", "&Stammdaten", "atbBasicData"),
        symbolEntry("symbFilter1", "&Filter", "atbFilter"),         symbolEntry("symbAuswertungen1", "Aus&wertungen", "atbReport"),
        symbolEntry("symbAnsicht1", "&Ansicht", "atbView"),         symbolEntry("symbBearbeiten1", "&Bearbeiten", "atbEdit"),
    };
    return entries;
}

QString CommandObjectName(TCommandId id)
{
    for (const TCommandControl& c : commandControls())
        if (c.id == id)
            return QString::fromUtf8(c.objectName);
    return {};
}

std::optional<TCommandId> CommandOf(const QString& objectName)
{
    for (const TCommandControl& c : commandControls())
        if (objectName == QLatin1String(c.objectName))
            return c.id;
    return std::nullopt;
}

QString RightsBarName(TRightsBar bar)
{
    return bar == TRightsBar::Standard ? QStringLiteral("atbStandard") : QStringLiteral("atbBasicData");
}

std::optional<TRightsBar> RightsBarOf(const QString& name)
{
    for (const TRightsBar bar : {TRightsBar::Standard, TRightsBar::BasicData})
        if (name == RightsBarName(bar))
            return bar;
    return std::nullopt;
}

std::vector<TMainBuildStep> MainBuildSteps(const std::function<QString(int)>& text)
{
    const std::vector<TControlDescription>& controls = MainFormControls();
    QSet<QString> bars;
    for (const TControlDescription& c : controls)
        if (c.kind == K::ToolBar)
            bars.insert(c.objectName);
    std::vector<TMainBuildStep> steps;
    steps.reserve(controls.size());
    for (const TControlDescription& c : controls) {
        TMainBuildStep s;
        s.control = &c;
        s.name = c.objectName;
        s.caption = c.caption;
        if (const QString t = c.textNumber && text ? text(c.textNumber) : QString(); !t.isEmpty())
            s.caption = t;
        if (bars.contains(c.parent))
            s.bar = c.parent;
        else if (!c.parent.isEmpty())
            s.menu = c.parent + QStringLiteral("Menu");
        if (!c.icon.isEmpty())
            s.icon = QStringLiteral(":/icons/") + c.icon + QStringLiteral(".svg");
        const QString plain = QString(s.caption).remove(QLatin1Char('&'));
        s.command = CommandOf(s.name);
        const TCommandDef* def = s.command ? &FindCommand(*s.command) : nullptr;
        const auto verb = TMainVerb(c.command);
        switch (c.kind) {
        case K::Menu:
            // a submenu's state follows the command table where the table knows it
            if (!c.parent.isEmpty()) {
                s.hint = plain;
                s.table = def != nullptr;
            }
            break;
        case K::Action:
            if (c.parent.isEmpty()) {
                s.toolTip = c.tip;
                break;
            }
            // A routed command of the table waits, like the others, for what it needs.
            s.shared = true;
            s.table = !s.menu.isEmpty() && def != nullptr;
            break;
        case K::MenuEntry:
            s.hint = !c.tip.isEmpty() ? c.tip : plain;
            if (MainVerbOwnTrigger(verb)) {
                s.table = def != nullptr;
                break;
            }
            // the symbol menu's entries keep Qt's own tool tip
            if (verb != V::ToggleBar && verb != V::LargeSymbols)
                s.toolTip = s.hint;
            if (def) {
                s.table = true;
                if (def->need == TCmdNeed::Window || def->need == TCmdNeed::Dialog) {
                    s.route = def->need;
                    s.target = QString::fromUtf8(def->target);
                }
            }
            break;
        default:
            break;
        }
        steps.push_back(std::move(s));
    }
    return steps;
}
