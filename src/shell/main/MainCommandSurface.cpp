/*
 * Describes the main window's menus, tool bars and shared actions as one flat list and turns that
 * list into steps for building them. buildItems makes the list once, MainCommandItems keeps it,
 * and MainBuildSteps works out the place, texts, icon and command table link of each item. Items
 * refer to one another by name, as parent, shared action or toggled bar, so a renamed item must be
 * renamed wherever it is mentioned. A parent stands before its children and an action before the
 * entries that share it, so the steps can be followed from first to last.
 */
#include "MainCommandSurface.h"

#include <QSet>

#include <algorithm>

namespace {

using K = TMainItemKind;
using V = TMainVerb;
using G = TMainGroup;
using C = TChildCommand;

// Makes a command without a place of its own: the parent is empty, and Shared items of the same
// name put it into menus and bars. The verb is Child, which is why the two filter actions, with
// verbs of their own, are written out in the list. The key is kept as text, either a name such as
// "Save" or a sequence such as "Ctrl+Ins", and is not interpreted here.
TMainItem action(const char* name, const char* caption, const char* hint, const char* key, C child, G group)
{
    return {.kind = K::Action, .parent = "", .name = name, .caption = caption, .verb = V::Child, .child = child,
            .hint = hint, .key = key, .group = group};
}

// A top-level menu has an empty parent, so its build step gets neither a bar nor a menu to sit in.
TMainItem menu(const char* name, const char* caption) { return {.kind = K::Menu, .parent = "", .name = name, .caption = caption}; }

// The name serves twice: as this entry's own name and as the parent of the items inside it.
// MainStateful in the flags ties the submenu to the command table.
TMainItem sub(const char* parent, const char* name, const char* caption, const char* icon = "", int flags = 0)
{
    return {.kind = K::SubMenu, .parent = parent, .name = name, .caption = caption, .icon = icon, .flags = flags};
}

// With V::None the item carries no action of its own; what it opens is then found by its name,
// through FindCommand in MainBuildSteps. A name must therefore match its table entry exactly.
TMainItem cmd(const char* parent, const char* name, const char* caption, const char* icon = "", V verb = V::None,
              bool queued = false)
{
    return {.kind = K::Command, .parent = parent, .name = name, .caption = caption, .icon = icon, .verb = verb,
            .queued = queued};
}

// Sends a command to the active child like an action does, but as a separate item with its own
// name and caption. ProjekteSpeichern1, for example, carries the same C::Post as tb_Save.
TMainItem childCmd(const char* parent, const char* name, const char* caption, C child)
{
    TMainItem item = cmd(parent, name, caption, "", V::Child);
    item.child = child;
    return item;
}

// Shows an existing action in one more place. The name must be that of an Action item; the caption
// stays empty because it belongs to the action, and only the icon is set for each place.
TMainItem shared(const char* parent, const char* name, const char* icon = "")
{
    return {.kind = K::Shared, .parent = parent, .name = name, .caption = "", .icon = icon};
}

// Needs only its parent and its position in the list. Several separators may share a parent, as
// their empty name is not used to find them.
TMainItem separator(const char* parent) { return {.kind = K::Separator, .parent = parent, .name = "", .caption = ""}; }

// The name is what children give as their parent and what a symbol menu entry gives as its bar.
// MainBuildSteps recognises bars by this kind, not by the name's prefix.
TMainItem bar(const char* name, const char* title, int flags = 0)
{
    return {.kind = K::ToolBar, .parent = "", .name = name, .caption = title, .flags = flags};
}

// Marks a place for something this list cannot describe. Its step carries just the name and the
// menu or bar, so the builder must know the name.
TMainItem special(const char* parent, const char* name) { return {.kind = K::Special, .parent = parent, .name = name, .caption = ""}; }

// The order of the list is the order on screen within each menu and bar. The items hold plain
// character pointers, so the texts must live as long as the list, which string literals do.
std::vector<TMainItem> buildItems()
{
    // A function offered in a menu and on a bar is either one Action with several Shared items, or
    // separate commands with different names, such as AlleBerichte1 and TB_Report.
    std::vector<TMainItem> items = {
        // The commands routed to the active child window; the menus and tool bars show them,
        // the main window holds them so their keys work while the edit bar is hidden.
        action("ausschneiden1", "&Ausschneiden", "Ausschneiden", "Cut", C::CutToClipboard, G::Clipboard),
        action("kopieren1", "&Kopieren", "Kopieren", "Copy", C::CopyToClipBoard, G::Clipboard),
        action("einfgen1", "&Einfügen", "Einfügen", "Paste", C::PasteFromClipBoard, G::Clipboard),
        action("Allesmarkieren1", "Alles &markieren", "Alles markieren", "SelectAll", C::SelectAll, G::None),
        action("TB_Neu", "Neuer Datensatz", "Neuer Datensatz", "Ctrl+Ins", C::Append, G::Record),
        action("tb_Save", "Datensatz speichern", "Datensatz speichern", "Save", C::Post, G::Record),
        action("tb_Delete", "Datensatz löschen", "Datensatz löschen", "Ctrl+Del", C::Delete, G::Record),
        action("tb_Cancel", "Bearbeitung abbrechen", "Bearbeitung abbrechen", "Ctrl+Z", C::Cancel, G::Record),
        action("Suchen1", "&Suchen", "Suchen", "Find", C::Suchen, G::None),
        action("Drucken1", "aktives &Fenster drucken ...", "druckt den Inhalt des gerade aktiven Fensters", "Print",
               C::PrintPreview, G::None),
        {.kind = K::Action, .parent = "", .name = "Filterdefinieren1", .caption = "Filter definieren",
         .verb = V::DefineFilter, .key = "Ctrl+Shift+F", .group = G::Filter},
        {.kind = K::Action, .parent = "", .name = "TB_ApplyFilter", .caption = "Filter setzen", .verb = V::ApplyFilter,
         .hint = "Filter anwenden", .key = "F9", .group = G::Filter, .flags = MainCheckable},

        menu("Datei1", "&Datei"),
        sub("Datei1", "Projekte1", "&Projekte", "TB_PROJEKT", MainStateful),
        cmd("Projekte1", "ProjekteBearbeiten1", "&Bearbeiten"),
        cmd("Projekte1", "ProjekteNeu1", "&Neu"),
        childCmd("Projekte1", "ProjekteSpeichern1", "&Speichern", C::Post),
        childCmd("Projekte1", "ProjekteLoeschen1", "&Löschen", C::Delete),
        sub("Datei1", "Teilleistungen2", "Teilleistungen", "TB_TEILLST2", MainStateful),
        cmd("Teilleistungen2", "TeilleistungenBearbeiten1", "Bearbeiten"),
        cmd("Teilleistungen2", "TeilleistungenNeu1", "&Neu"),
        sub("Datei1", "Zeiten1", "Arbeits&zeiten", "TB_KALENDER", MainStateful),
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
        {.kind = K::Command, .parent = "Datei1", .name = "Beenden1", .caption = "&Beenden", .verb = V::Quit, .key = "Quit"},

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
        {.kind = K::Command, .parent = "Ansicht1", .name = "PreDefAnsicht1", .caption = "&Kalenderansicht",
         .verb = V::PreDefView, .flags = MainStateful | MainOwnTrigger, .captionText = 5305},
        {.kind = K::Command, .parent = "Ansicht1", .name = "Aufgabenleiste1", .caption = "Aufgabenleiste",
         .verb = V::ToolPanel, .flags = MainCheckable | MainChecked},
        cmd("Ansicht1", "AnsichtenManager1", "Ansichten-Manager ...", "TB_ANSICHTMANAGER", V::ViewsManager, true),
        sub("Ansicht1", "Symbolleisten1", "Symbolleisten"),
        separator("Ansicht1"),
        cmd("Ansicht1", "allezurcksetzen1", "alle Fenster zurücksetzen", "", V::ResetAll, true),
        cmd("Ansicht1", "aktuelleszurcksetzen1", "aktuelles Fenster zurücksetzen", "", V::ResetActive),
        {.kind = K::Command, .parent = "Ansicht1", .name = "allesschliessen1", .caption = "alle Fenster schließen",
         .verb = V::CloseAll, .tag = 807},

        menu("Extras1", "E&xtras"),
        cmd("Extras1", "Optionen1", "&Optionen ..."),
        cmd("Extras1", "Synchronisieren1", "Synchronisieren ...", "TB_SYNC"),
        sub("Extras1", "Export1", "&Export", "", MainStateful),
        cmd("Export1", "Exportallgemein1", "&allgemein"),
        cmd("Export1", "ExportZeiten1", "&Zeiten ..."),
        cmd("Export1", "ExportTabelle1", "aktive &Tabelle"),
        cmd("Extras1", "Favoriten1", "&Favoriten ..."),
        cmd("Extras1", "BenutzerWechseln1", "Benutzer &wechseln", "", V::SwitchUser, true),

        menu("Hilfe1", "&Hilfe"),
        cmd("Hilfe1", "Inhalt1", "&Inhalt", "", V::HelpContents, true),
        cmd("Hilfe1", "Handbuch1", "&Handbuch", "", V::Manual, true),
        cmd("Hilfe1", "ErsteSchritte1", "&Erste Schritte", "", V::FirstSteps, true),
        separator("Hilfe1"),
        cmd("Hilfe1", "Fernwartung1", "&Fernwartung (Teamviewer)", "", V::RemoteSupport, true),
        cmd("Hilfe1", "FernwartungAnyDesk1", "Fernwartung (&AnyDesk)", "", V::RemoteSupport, true),
        cmd("Hilfe1", "Homepage1", "&Homepage anzeigen", "", V::Homepage, true),
        separator("Hilfe1"),
        cmd("Hilfe1", "HelpAboutItem", "&Info", "", V::About, true),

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
        {.kind = K::Command, .parent = "atbBasicData", .name = "AdvToolBarMenuButton1", .caption = "Stammdaten",
         .icon = "TB_STAMMDATEN", .shows = "Stammdaten1"},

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
        cmd("atbView", "TB_AnsichtManager", "Ansichten-Manager", "TB_ANSICHTMANAGER", V::ViewsManager, true),
        special("atbView", "TB_ComboAnsicht"),

        bar("atbEdit", "Bearbeiten", MainHidden),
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
        {.kind = K::Command, .parent = "atbSync", .name = "tb_Warning", .caption = "!", .icon = "TB_WARNING",
         .verb = V::SyncWarning, .hint = "Zeiten nicht gesendet"},
        cmd("atbSync", "tb_Sync", "jetzt synchronisieren", "TB_SYNC"),
    };
    // The "Symbolleisten" submenu's entries, right after it.
    std::vector<TMainItem> symbols;
    // Made from the same table that MainSymbolEntries gives to others, so the entries in the menu
    // and the bars they toggle are kept in one place.
    for (const TMainSymbolEntry& s : MainSymbolEntries()) {
        TMainItem item = cmd("Symbolleisten1", s.name, s.caption, "", V::ToggleBar);
        item.flags = MainCheckable;
        // Must equal the name of a ToolBar item, as this is the only link between the entry and
        // its bar.
        item.bar = s.bar;
        symbols.push_back(item);
    }
    symbols.push_back(separator("Symbolleisten1"));
    symbols.push_back({.kind = K::Command, .parent = "Symbolleisten1", .name = "symbGross1", .caption = "große Symbole",
                       .verb = V::LargeSymbols, .flags = MainCheckable});
    // Searched by name, so the list above can grow or change order without an index to adjust. The
    // entry must stay in the list, because the insert steps one past the place found.
    const auto menu = std::find_if(items.begin(), items.end(), [](const TMainItem& item) {
        return QLatin1String(item.name) == QLatin1String("Symbolleisten1");
    });
    // Eight entries go in together: six bar toggles, the separator and the large symbols entry.
    // One call is needed because inserting into a vector invalidates the iterator.
    items.insert(menu + 1, symbols.begin(), symbols.end());
    return items;
}

}  // namespace

// Built at the first call and never changed afterwards. The addresses of the items therefore stay
// valid until the program ends, and the build steps rely on that.
const std::vector<TMainItem>& MainCommandItems()
{
    static const std::vector<TMainItem> items = buildItems();
    return items;
}

// Each entry holds the menu item's name, its caption and the bar it toggles. The order here is the
// order in the "Symbolleisten" submenu.
const std::vector<TMainSymbolEntry>& MainSymbolEntries()
{
    static const std::vector<TMainSymbolEntry> entries = {
        {"symbDaten1", "&Daten", "atbStandard"},         {"symbStammdaten1", "&Stammdaten", "atbBasicData"},
        {"symbFilter1", "&Filter", "atbFilter"},         {"symbAuswertungen1", "Aus&wertungen", "atbReport"},
        {"symbAnsicht1", "&Ansicht", "atbView"},         {"symbBearbeiten1", "&Bearbeiten", "atbEdit"},
    };
    return entries;
}

// Gives one step for each item, in the same order. The function text looks up a language text by
// number and may be empty, in which case the built-in captions stay.
std::vector<TMainBuildStep> MainBuildSteps(const std::function<QString(int)>& text)
{
    const std::vector<TMainItem>& items = MainCommandItems();
    // Collected before the main pass, because a parent is given only as a name and the set decides
    // whether it means a bar or a menu.
    QSet<QString> bars;
    for (const TMainItem& item : items)
        if (item.kind == K::ToolBar)
            bars.insert(QString::fromUtf8(item.name));
    std::vector<TMainBuildStep> steps;
    steps.reserve(items.size());
    for (const TMainItem& item : items) {
        TMainBuildStep s;
        // Points into the static list, not to a copy, so the builder can still read fields that
        // have no counterpart in the step, such as verb, key and flags.
        s.item = &item;
        s.name = QString::fromUtf8(item.name);
        s.caption = QString::fromUtf8(item.caption);
        // A number of 0 means no language text. An empty answer also keeps the built-in caption:
        // PreDefAnsicht1 asks for text 5305 and falls back to "&Kalenderansicht".
        if (const QString t = item.captionText && text ? text(item.captionText) : QString(); !t.isEmpty())
            s.caption = t;
        const QString parent = QString::fromUtf8(item.parent);
        // A parent of "atbFilter" becomes the bar of that name, while "Datei1" becomes the menu
        // "Datei1Menu". With an empty parent both stay empty, as for actions, top-level menus and
        // the bars themselves.
        if (bars.contains(parent))
            s.bar = parent;
        else if (!parent.isEmpty())
            s.menu = parent + QStringLiteral("Menu");
        // Reads the first character, so an icon may be empty but never null. "TB_SYNC" gives
        // ":/icons/TB_SYNC.svg".
        if (*item.icon)
            s.icon = QStringLiteral(":/icons/") + QString::fromUtf8(item.icon) + QStringLiteral(".svg");
        // Taken from the final caption, so a language text is covered too, and from a copy,
        // because remove() works in place. "T&ätigkeiten" becomes "Tätigkeiten".
        const QString plain = QString(s.caption).remove(QLatin1Char('&'));
        // Null when the command table has no entry of this name; the cases below test it before
        // use.
        const TCommandDef* def = FindCommand(s.name);
        switch (item.kind) {
        case K::Menu:
        case K::SubMenu:
            // Only submenus get a hint, since a top-level menu is no entry inside another menu.
            if (item.kind == K::SubMenu)
                s.hint = plain;
            // Menus follow their flag alone; the command table is not asked about them.
            s.table = item.flags & MainStateful;
            break;
        // Just the menu entry is tied to the table. Drucken1 shows both sides: under Auswertungen1
        // it can be tied, while on atbReport s.menu is empty and the result is false.
        case K::Shared:
            // A routed command of the table waits, like the others, for what it needs.
            s.table = !s.menu.isEmpty() && def;
            break;
        // Takes the hint as it stands, without falling back to the caption, so Filterdefinieren1
        // has an empty tool tip.
        case K::Action:
            s.toolTip = QString::fromUtf8(item.hint);
            break;
        case K::Command:
            // An item's own hint wins over its caption: tb_Warning says "Zeiten nicht gesendet"
            // instead of "!".
            s.hint = *item.hint ? QString::fromUtf8(item.hint) : plain;
            // Such an item is tied to the table even when def is null. The early break leaves
            // route and target unset, so no automatic window command is made, and the tool tip
            // stays empty as well.
            if (item.flags & MainOwnTrigger) {
                s.table = true;
                break;
            }
            // the symbol menu's entries keep Qt's own tool tip
            if (item.verb != V::ToggleBar && item.verb != V::LargeSymbols)
                s.toolTip = s.hint;
            // Each command found in the table is tied to it, but only those that need a window or
            // a dialog also get a route and its target. The others must be started by their verb
            // or by the builder.
            if (def) {
                s.table = true;
                if (def->need == TCmdNeed::Window || def->need == TCmdNeed::Dialog) {
                    s.route = def->need;
                    s.target = QString::fromUtf8(def->target);
                }
            }
            break;
        // These kinds need nothing beyond the place, caption and icon worked out above the switch.
        case K::ToolBar:
        case K::Separator:
        case K::Special:
            break;
        }
        // Moves the step into the list, so s must not be read after this line.
        steps.push_back(std::move(s));
    }
    return steps;
}
