/*
 * Describes the main window's actions, menus and tool bars as one flat, ordered list of data and
 * turns that list into build steps with all names, captions and icons worked out. Small builder
 * functions fill one description each, buildControls strings them together and splices in the
 * entries of the tool bar submenu, and MainFormControls keeps the result for the rest of the
 * program run. MainBuildSteps then walks the list and joins each description with its entry in the
 * command table, if it has one. The link between the two is the object name, which
 * CommandObjectName and CommandOf translate in both directions. The lists are function-local
 * statics, so each is built on first use and does not change afterwards.
 */
#include "MainFormControls.h"

#include "ChildCommands.h"
#include "MainCommands.h"

#include <QSet>

#include <algorithm>

namespace {

using K = TControlDescription::Kind;
using V = TMainVerb;
using C = TChildCommand;
using Id = TCommandId;

// The controls that show the table's commands (CommandStates.h), by command: the one place
// their object names are spelled; the descriptions below name them by their command.
struct TCommandControl {
    // Each command appears once in the list; both lookups take the first match, so a second row
    // for the same command or the same name would be ignored.
    TCommandId id;
    // Keep these names plain ASCII: CommandObjectName reads them as UTF-8 and CommandOf compares
    // them as Latin-1, and the two agree for ASCII alone. That is why umlauts are simply absent,
    // as in "einfgen1".
    const char* objectName;
};

// The names do not always resemble the command: "Teilleistungen1" belongs to
// StandardTeilleistungen, while Teilleistungen is "Teilleistungen2". The prefix of the tool
// buttons also varies between "Tb_", "tb_" and "TB_", and the lookups are case-sensitive, so copy
// a name exactly.
const std::vector<TCommandControl>& commandControls()
{
    // A local static rather than a namespace-level one, so the list exists whenever another static
    // list asks for a name while it is being built itself.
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

// A control's object name, or a place's: spelled out for the window's other controls, the
// command for the table's (its name from commandControls).
struct TName {
    // Both constructors are deliberately usable as implicit conversions: the builders below accept
    // a literal or a command in the same argument position.
    TName(const char* name) : text(QString::fromUtf8(name)) {}
    // A command without a row in commandControls yields an empty name, with no error. As a parent,
    // such a name would make the control look as if it had no place at all.
    TName(TCommandId id) : text(CommandObjectName(id)) {}
    QString text;
};

// The common base of the builders. It fills the fields every kind shares and leaves the others at
// the defaults of TControlDescription, for the callers to set as needed.
TControlDescription entry(K kind, const TName& parent, const TName& name, const char* caption, const char* icon = "")
{
    TControlDescription c;
    c.kind = kind;
    c.parent = parent.text;
    c.objectName = name.text;
    c.caption = QString::fromUtf8(caption);
    c.icon = QString::fromUtf8(icon);
    return c;
}

// An action of the window itself; its group follows from its verb (MainGroupOf).
TControlDescription ownAction(const TName& name, const char* caption, const char* tip, const char* key, V verb,
                              C child = C::Reload)
{
    // Having no parent is what marks the action as the window's own; MainBuildSteps tells it from
    // a shared one by that alone.
    TControlDescription c = entry(K::Action, "", name, caption);
    c.tip = QString::fromUtf8(tip);
    c.key = QString::fromUtf8(key);
    c.command = int(verb);
    // Set for every verb, not just V::Child: "Filterdefinieren1" carries C::Reload here merely
    // because that is the default argument. Read the value together with the command.
    c.value = int(child);
    return c;
}

// A top-level menu, recognised later by its missing parent; submenus come from sub.
TControlDescription menu(const char* name, const char* caption) { return entry(K::Menu, "", name, caption); }

// A submenu; its state follows the command table where the table knows it.
TControlDescription sub(const TName& parent, const TName& name, const char* caption, const char* icon = "")
{
    return entry(K::Menu, parent, name, caption, icon);
}

// Serves menus and tool bars alike, since MainBuildSteps decides from the parent's name which of
// the two it is. With V::None the entry has no verb of its own, and what it does has to come from
// the command table through its object name.
TControlDescription cmd(const TName& parent, const TName& name, const char* caption, const char* icon = "", V verb = V::None)
{
    TControlDescription c = entry(K::MenuEntry, parent, name, caption, icon);
    c.command = int(verb);
    return c;
}

// The child command travels in value, with V::Child as the verb. For example, ProjekteSpeichern
// and ZeitenSpeichern are separate entries with separate names, but both carry C::Post.
TControlDescription childCmd(const TName& parent, const TName& name, const char* caption, C child)
{
    TControlDescription c = cmd(parent, name, caption, "", V::Child);
    c.value = int(child);
    return c;
}

// The window's own action, shown again in the parent menu or tool bar.
TControlDescription shared(const TName& parent, const TName& name, const char* icon = "")
{
    // Caption, tip, key and verb are left out because they belong to the window's action of the
    // same name. Object names are therefore not unique in the list: "ausschneiden1" occurs three
    // times, as the action itself, in the "Bearbeiten1" menu and on the "atbEdit" bar.
    return entry(K::Action, parent, name, "", icon);
}

TControlDescription separator(const char* parent) { return entry(K::Separator, parent, "", ""); }

TControlDescription bar(const char* name, const char* title) { return entry(K::ToolBar, "", name, title); }

// A control of kind Own carries just its place and its name; MainBuildSteps adds nothing specific
// to it.
TControlDescription special(const char* parent, const char* name) { return entry(K::Own, parent, name, ""); }

// Like the other modifiers below, it takes the description by value and returns the changed copy,
// so calls can be nested around a builder in the list.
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

// The caption given to the builder stays as the fallback, used when no text is found under this
// number.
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

// The target here names a submenu, whereas symbolEntry uses the same field for a tool bar. The
// name must match the submenu's object name exactly, since nothing here checks it.
TControlDescription showing(TControlDescription c, const char* submenu)
{
    c.target = QString::fromUtf8(submenu);
    return c;
}

// Runs once, from the static in MainFormControls. It must not call MainFormControls itself,
// because that would re-enter a static still being initialised.
std::vector<TControlDescription> buildControls()
{
    // The order matters: build steps come out in this sequence, so entries of one menu or bar
    // stand in the order they are listed. Each place precedes its entries, and each window action
    // precedes the shared entries that show it; keep both when adding a control.
    std::vector<TControlDescription> controls = {
        // The commands routed to the active child window; the menus and tool bars show them,
        // the main window holds them so their keys work while the edit bar is hidden.
        ownAction(Id::Ausschneiden, "&Ausschneiden", "Ausschneiden", "Cut", V::Child, C::CutToClipboard),
        ownAction(Id::Kopieren, "&Kopieren", "Kopieren", "Copy", V::Child, C::CopyToClipBoard),
        ownAction(Id::Einfuegen, "&Einfügen", "Einfügen", "Paste", V::Child, C::PasteFromClipBoard),
        ownAction(Id::AllesMarkieren, "Alles &markieren", "Alles markieren", "SelectAll", V::Child, C::SelectAll),
        ownAction("TB_Neu", "Neuer Datensatz", "Neuer Datensatz", "Ctrl+Ins", V::Child, C::Append),
        ownAction("tb_Save", "Datensatz speichern", "Datensatz speichern", "Save", V::Child, C::Post),
        ownAction("tb_Delete", "Datensatz löschen", "Datensatz löschen", "Ctrl+Del", V::Child, C::Delete),
        ownAction("tb_Cancel", "Bearbeitung abbrechen", "Bearbeitung abbrechen", "Ctrl+Z", V::Child, C::Cancel),
        ownAction(Id::Suchen, "&Suchen", "Suchen", "Find", V::Child, C::Suchen),
        ownAction(Id::Drucken, "aktives &Fenster drucken ...", "druckt den Inhalt des gerade aktiven Fensters", "Print", V::Child, C::PrintPreview),
        ownAction("Filterdefinieren1", "Filter definieren", "", "Ctrl+Shift+F", V::DefineFilter),
        checkable(ownAction("TB_ApplyFilter", "Filter setzen", "Filter anwenden", "F9", V::ApplyFilter)),

        menu("Datei1", "&Datei"),
        sub("Datei1", Id::Projekte, "&Projekte", "TB_PROJEKT"),
        cmd(Id::Projekte, Id::ProjekteBearbeiten, "&Bearbeiten"),
        cmd(Id::Projekte, Id::ProjekteNeu, "&Neu"),
        childCmd(Id::Projekte, Id::ProjekteSpeichern, "&Speichern", C::Post),
        childCmd(Id::Projekte, Id::ProjekteLoeschen, "&Löschen", C::Delete),
        sub("Datei1", Id::Teilleistungen, "Teilleistungen", "TB_TEILLST2"),
        cmd(Id::Teilleistungen, Id::TeilleistungenBearbeiten, "Bearbeiten"),
        cmd(Id::Teilleistungen, Id::TeilleistungenNeu, "&Neu"),
        sub("Datei1", Id::Zeiten, "Arbeits&zeiten", "TB_KALENDER"),
        cmd(Id::Zeiten, Id::ZeitenBearbeiten, "&Bearbeiten"),
        // "&Neu" opens the calendar (through its table entry) and appends an entry there.
        cmd(Id::Zeiten, Id::ZeitenNeu, "&Neu", "", V::CalendarAppend),
        childCmd(Id::Zeiten, Id::ZeitenSpeichern, "&Speichern", C::Post),
        childCmd(Id::Zeiten, Id::ZeitenLoeschen, "&Löschen", C::Delete),
        sub("Datei1", "Stammdaten1", "&Stammdaten"),
        cmd("Stammdaten1", Id::Kostenstellen, "&Kostenstellen"),
        cmd("Stammdaten1", Id::Kostengruppen, "Kosten&gruppen"),
        cmd("Stammdaten1", Id::Personal, "&Personal", "TB_PERSONAL"),
        cmd("Stammdaten1", Id::StandardTeilleistungen, "Standard-&Teilleistungen"),
        cmd("Stammdaten1", Id::Taetigkeiten, "T&ätigkeiten"),
        cmd("Stammdaten1", Id::StandardVorgaenge, "Stan&dard-Vorgänge"),
        separator("Datei1"),
        withKey(cmd("Datei1", "Beenden1", "&Beenden", "", V::Quit), "Quit"),

        menu("Bearbeiten1", "B&earbeiten"),
        shared("Bearbeiten1", "Filterdefinieren1"),
        shared("Bearbeiten1", "TB_ApplyFilter"),
        separator("Bearbeiten1"),
        shared("Bearbeiten1", Id::Ausschneiden),
        shared("Bearbeiten1", Id::Kopieren),
        shared("Bearbeiten1", Id::Einfuegen),
        shared("Bearbeiten1", Id::AllesMarkieren),
        separator("Bearbeiten1"),
        shared("Bearbeiten1", Id::Suchen),

        menu("Auswertungen1", "&Auswertungen"),
        cmd("Auswertungen1", Id::Berichte, "&Berichte ...", "TB_REPORT"),
        cmd("Auswertungen1", Id::Stundenuebersicht, "Übersicht &Stunden", "TB_STDUEBERS"),
        cmd("Auswertungen1", Id::Projektuebersicht, "Übersicht Proje&kte"),
        separator("Auswertungen1"),
        shared("Auswertungen1", Id::Drucken),
        special("Auswertungen1", "ReportMenuItems"),

        menu("Ansicht1", "An&sicht"),
        // Opens the calendar by itself (placed and sized), so no automatic window command.
        withText(cmd("Ansicht1", Id::Kalenderansicht, "&Kalenderansicht", "", V::PreDefView), 5305),
        checkable(cmd("Ansicht1", "Aufgabenleiste1", "Aufgabenleiste", "", V::ToolPanel), true),
        cmd("Ansicht1", "AnsichtenManager1", "Ansichten-Manager ...", "TB_ANSICHTMANAGER", V::ViewsManager),
        sub("Ansicht1", "Symbolleisten1", "Symbolleisten"),
        separator("Ansicht1"),
        cmd("Ansicht1", "allezurcksetzen1", "alle Fenster zurücksetzen", "", V::ResetAll),
        cmd("Ansicht1", Id::AktuellesZuruecksetzen, "aktuelles Fenster zurücksetzen", "", V::ResetActive),
        withTag(cmd("Ansicht1", Id::AllesSchliessen, "alle Fenster schließen", "", V::CloseAll), 807),

        menu("Extras1", "E&xtras"),
        cmd("Extras1", Id::Optionen, "&Optionen ..."),
        cmd("Extras1", Id::Synchronisieren, "Synchronisieren ...", "TB_SYNC"),
        sub("Extras1", Id::Export, "&Export"),
        cmd(Id::Export, Id::ExportAllgemein, "&allgemein"),
        cmd(Id::Export, Id::ExportZeiten, "&Zeiten ..."),
        cmd(Id::Export, Id::ExportTabelle, "aktive &Tabelle"),
        cmd("Extras1", Id::Favoriten, "&Favoriten ..."),
        cmd("Extras1", "BenutzerWechseln1", "Benutzer &wechseln", "", V::SwitchUser),

        menu("Hilfe1", "&Hilfe"),
        cmd("Hilfe1", "Inhalt1", "&Inhalt", "", V::HelpContents),
        cmd("Hilfe1", Id::Handbuch, "&Handbuch", "", V::Manual),
        cmd("Hilfe1", Id::ErsteSchritte, "&Erste Schritte", "", V::FirstSteps),
        separator("Hilfe1"),
        cmd("Hilfe1", "Fernwartung1", "&Fernwartung (Teamviewer)", "", V::RemoteSupport),
        cmd("Hilfe1", "FernwartungAnyDesk1", "Fernwartung (&AnyDesk)", "", V::RemoteSupport),
        cmd("Hilfe1", Id::Homepage, "&Homepage anzeigen", "", V::Homepage),
        separator("Hilfe1"),
        cmd("Hilfe1", "HelpAboutItem", "&Info", "", V::About),

        bar("atbStandard", "Standard"),
        cmd("atbStandard", Id::ToolAufwendungen, "Aufwendungen", "TB_AUFW"),
        cmd("atbStandard", Id::ToolKalender, "Arbeitszeiten", "TB_KALENDER"),
        cmd("atbStandard", Id::ToolRechnungen, "Rechnungen", "TB_RECHNUNG"),
        cmd("atbStandard", Id::ToolProjekte, "Projekte", "TB_PROJEKT"),
        cmd("atbStandard", Id::ToolUmsatzplanung, "Umsatzplanung", "TB_UMSPLAN"),
        cmd("atbStandard", Id::ToolEinsatzplanung, "Einsatzplanung", "TB_RESPLAN"),
        cmd("atbStandard", Id::ToolVorgaenge, "Vorgänge / Dokumentenverwaltung", "TB_VORG"),
        cmd("atbStandard", Id::ToolAngebote, "Angebote", "TB_ANGEBOT"),
        cmd("atbStandard", Id::ToolTermine, "Termine", "TB_TERMINE"),
        cmd("atbStandard", Id::ToolTeilleistungen, "Teilleistungen", "TB_TEILLST2"),
        cmd("atbStandard", Id::ToolGantt, "Projektzeitplan (Gantt-Diagramm)", "TB_GANTT"),

        bar("atbBasicData", "Stammdaten"),
        cmd("atbBasicData", Id::ToolPersonal, "Personal", "TB_PERSONAL"),
        cmd("atbBasicData", Id::ToolAdressen, "Adressen", "TB_ADRESS"),
        // The menu button shows the "&Stammdaten" submenu itself, so both always agree.
        showing(cmd("atbBasicData", "AdvToolBarMenuButton1", "Stammdaten", "TB_STAMMDATEN"), "Stammdaten1"),

        bar("atbFilter", "Filter"),
        shared("atbFilter", "Filterdefinieren1", "TB_DEFINEFILTER"),
        shared("atbFilter", "TB_ApplyFilter", "TB_APPLYFILTER"),

        bar("atbReport", "Berichte"),
        cmd("atbReport", Id::ToolBerichte, "Berichte", "TB_REPORT"),
        cmd("atbReport", Id::ToolLetzterBericht, "zuletzt benutzter Report", "TB_LASTREPORT"),
        cmd("atbReport", Id::ToolAllgemeinerBericht, "allgemeiner Report", "TB_REPBENUTZER"),
        cmd("atbReport", Id::ToolRechnungsdokument, "Rechnungsdokument bearbeiten", "TB_RGDESIGN"),
        cmd("atbReport", Id::ToolProjektuebersicht, "Projektübersicht", "TB_PRJUEBERS"),
        cmd("atbReport", Id::ToolStundenuebersicht, "Stundenübersicht", "TB_STDUEBERS"),
        cmd("atbReport", Id::ToolKennzahlen, "Kennzahlen", "TB_PEP"),
        shared("atbReport", Id::Drucken, "TB_PRINT"),
        special("atbReport", "ReportToolBar"),

        bar("atbView", "Ansicht"),
        cmd("atbView", Id::ToolAnsichtenManager, "Ansichten-Manager", "TB_ANSICHTMANAGER", V::ViewsManager),
        special("atbView", "TB_ComboAnsicht"),

        hiddenBar(bar("atbEdit", "Bearbeiten")),
        shared("atbEdit", Id::Ausschneiden, "TB_CUT"),
        shared("atbEdit", Id::Kopieren, "TB_COPY"),
        shared("atbEdit", Id::Einfuegen, "TB_PASTE"),
        shared("atbEdit", Id::Suchen, "TB_FIND"),
        shared("atbEdit", "TB_Neu", "TB_NEU"),
        shared("atbEdit", "tb_Delete", "TB_DELETE"),
        shared("atbEdit", "tb_Save", "TB_SAVE"),
        shared("atbEdit", "tb_Cancel", "TB_CANCEL"),

        bar("atbSync", "Synchronisieren"),
        // shown while times wait to be sent; the count follows the bar's commands
        withTip(cmd("atbSync", "tb_Warning", "!", "TB_WARNING", V::SyncWarning), "Zeiten nicht gesendet"),
        cmd("atbSync", Id::ToolSynchronisieren, "jetzt synchronisieren", "TB_SYNC"),
    };
    // The "Symbolleisten" submenu's entries, right after it.
    std::vector<TControlDescription> symbols = MainSymbolControls();
    // Added to the copy, not to MainSymbolControls, whose list holds tool bar toggles and nothing
    // else. The submenu thus gets six toggles, this separator and the symbol size entry.
    symbols.push_back(separator("Symbolleisten1"));
    symbols.push_back(checkable(cmd("Symbolleisten1", "symbGross1", "große Symbole", "", V::LargeSymbols)));
    // The search relies on the "Symbolleisten1" submenu being in the list above. Were it renamed
    // or removed, the result would be end(), and the insertion one past it would be undefined.
    const auto menu = std::find_if(controls.begin(), controls.end(), [](const TControlDescription& c) {
        return c.objectName == QLatin1String("Symbolleisten1");
    });
    // Inserting may move the vector's storage, so the iterator is not valid after this line.
    controls.insert(menu + 1, symbols.begin(), symbols.end());
    return controls;
}

// The bar's object name goes into target, so it must match a name passed to bar in buildControls.
// The entries are all described as unchecked although "atbEdit" alone is described as hidden, so
// the checked flag here says nothing about a bar's visibility.
TControlDescription symbolEntry(const char* name, const char* caption, const char* bar)
{
    TControlDescription c = checkable(cmd("Symbolleisten1", name, caption, "", V::ToggleBar));
    c.target = QString::fromUtf8(bar);
    return c;
}

}  // namespace

// The returned reference, and pointers to its elements, stay valid because the vector is constant
// and static. MainBuildSteps depends on this when it stores such pointers.
const std::vector<TControlDescription>& MainFormControls()
{
    static const std::vector<TControlDescription> controls = buildControls();
    return controls;
}

// The toggles are kept apart from the full list so that they can be had without the separator and
// the size entry. buildControls calls this while MainFormControls is being initialised, so nothing
// here may lead back to that function.
const std::vector<TControlDescription>& MainSymbolControls()
{
    static const std::vector<TControlDescription> entries = {
        symbolEntry("symbDaten1", "&Daten", "atbStandard"),         symbolEntry("symbStammdaten1", "&Stammdaten", "atbBasicData"),
        symbolEntry("symbFilter1", "&Filter", "atbFilter"),         symbolEntry("symbAuswertungen1", "Aus&wertungen", "atbReport"),
        symbolEntry("symbAnsicht1", "&Ansicht", "atbView"),         symbolEntry("symbBearbeiten1", "&Bearbeiten", "atbEdit"),
    };
    return entries;
}

// Returns an empty string for a command that no control in commandControls shows.
QString CommandObjectName(TCommandId id)
{
    for (const TCommandControl& c : commandControls())
        if (c.id == id)
            return QString::fromUtf8(c.objectName);
    return {};
}

// The reverse of CommandObjectName, by exact, case-sensitive comparison. Controls outside the
// table, such as "Beenden1", give nullopt, which is an ordinary result and not an error.
std::optional<TCommandId> CommandOf(const QString& objectName)
{
    for (const TCommandControl& c : commandControls())
        if (objectName == QLatin1String(c.objectName))
            return c.id;
    return std::nullopt;
}

// Any value other than Standard yields the basic data bar, so a new TRightsBar value would need
// its own case here as well as a place in the loop of RightsBarOf.
QString RightsBarName(TRightsBar bar)
{
    return bar == TRightsBar::Standard ? QStringLiteral("atbStandard") : QStringLiteral("atbBasicData");
}

// Inverts RightsBarName by trying each bar, so the two names are spelled in one place. Another
// tool bar, such as "atbFilter", gives nullopt.
std::optional<TRightsBar> RightsBarOf(const QString& name)
{
    for (const TRightsBar bar : {TRightsBar::Standard, TRightsBar::BasicData})
        if (name == RightsBarName(bar))
            return bar;
    return std::nullopt;
}

// Produces one step per description, in list order, without creating any control. The text
// function may be empty, in which case all captions come from the descriptions. For "Projekte1" in
// "Datei1" the step gets the menu "Datei1Menu", the icon ":/icons/TB_PROJEKT.svg" and the hint
// "Projekte".
std::vector<TMainBuildStep> MainBuildSteps(const std::function<QString(int)>& text)
{
    const std::vector<TControlDescription>& controls = MainFormControls();
    // Collected in a pass of its own so that a parent can be recognised as a tool bar wherever
    // that bar stands in the list.
    QSet<QString> bars;
    for (const TControlDescription& c : controls)
        if (c.kind == K::ToolBar)
            bars.insert(c.objectName);
    std::vector<TMainBuildStep> steps;
    steps.reserve(controls.size());
    for (const TControlDescription& c : controls) {
        TMainBuildStep s;
        // Points into the static list, not at a copy, so it outlives this call; the loop variable
        // has to stay a reference for that.
        s.control = &c;
        s.name = c.objectName;
        s.caption = c.caption;
        // The text function is asked only if it is set and the description has a nonzero number.
        // An empty answer keeps the described caption, so a missing text does not leave the
        // control blank.
        if (const QString t = c.textNumber && text ? text(c.textNumber) : QString(); !t.isEmpty())
            s.caption = t;
        // At most one of bar and menu is set. A parent that is not a known bar counts as a menu,
        // so a misspelled bar name would silently become a menu name. Top-level menus, bars and
        // the window's own actions have no parent and get neither.
        if (bars.contains(c.parent))
            s.bar = c.parent;
        else if (!c.parent.isEmpty())
            s.menu = c.parent + QStringLiteral("Menu");
        // The icon name is used with its case unchanged: "TB_CUT" becomes ":/icons/TB_CUT.svg".
        if (!c.icon.isEmpty())
            s.icon = QStringLiteral(":/icons/") + c.icon + QStringLiteral(".svg");
        // Works on a copy, since remove changes the string in place and the caption must keep its
        // mnemonic. It starts from the caption after any text replacement, so hints follow the
        // replaced text: "Übersicht Proje&kte" gives "Übersicht Projekte".
        const QString plain = QString(s.caption).remove(QLatin1Char('&'));
        // Looked up for every kind of control, so an action of the window and the entries that
        // share it all report the same command.
        s.command = CommandOf(s.name);
        // Null for a control the table does not know; the cases below test it before using it.
        const TCommandDef* def = s.command ? &FindCommand(*s.command) : nullptr;
        const auto verb = TMainVerb(c.command);
        // Sets what depends on the kind: the hints, and whether the table governs the control's
        // state. Separators, tool bars and Own controls need neither and keep the values set
        // above.
        switch (c.kind) {
        case K::Menu:
            // a submenu's state follows the command table where the table knows it
            if (!c.parent.isEmpty()) {
                s.hint = plain;
                // Top-level menus skip this and keep the default, even if their name were in the
                // table.
                s.table = def != nullptr;
            }
            break;
        case K::Action:
            if (c.parent.isEmpty()) {
                // The window's own action is not tied to the table here, even when its command has
                // a table entry; for those in the "Bearbeiten1" menu, the shared entry carries
                // that flag.
                s.toolTip = c.tip;
                break;
            }
            // A routed command of the table waits, like the others, for what it needs.
            s.shared = true;
            // True for menu entries alone: "ausschneiden1" has it in "Bearbeiten1" but not on
            // "atbEdit", where menu is empty. "Filterdefinieren1" has it in neither place, as it
            // is not a command of the table.
            s.table = !s.menu.isEmpty() && def != nullptr;
            break;
        case K::MenuEntry:
            // An explicit tip wins over the caption. The "tb_Warning" button needs this: its
            // caption is just "!", while its hint reads "Zeiten nicht gesendet".
            s.hint = !c.tip.isEmpty() ? c.tip : plain;
            // A verb with its own trigger takes just its state from the table. Leaving early keeps
            // route and target unset, so the entry is not also given the table's window or dialog
            // to open.
            if (MainVerbOwnTrigger(verb)) {
                s.table = def != nullptr;
                break;
            }
            // the symbol menu's entries keep Qt's own tool tip
            if (verb != V::ToggleBar && verb != V::LargeSymbols)
                s.toolTip = s.hint;
            if (def) {
                s.table = true;
                // Route and target are filled for commands that need a window or a dialog. A
                // command with another need still follows the table for its state, but has no
                // route, so callers must not infer one from the table flag.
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
