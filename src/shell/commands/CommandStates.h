#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Where a command sits: the busy phase reaches every place but the filter and sync bars.
enum class TCmdPlace { Menu, ToolStandard, ToolBasicData, ToolFilter, ToolReport, ToolView, ToolEdit, ToolSync, Task };

// What a command needs before it can run.
enum class TCmdNeed {
    Nothing,      // runs here
    Window,       // a window of the dispatcher's factory table
    Dialog,       // a dialog of the dispatcher's dialog table
    Address,      // a web address of the contact data
    NotInPellix,  // has no effect in this program
    Report,       // a report's settings dialog (target the report, "" the last report)
};

// Which edition layout shows the command.
enum class TCmdEdition { All, FullOnly, PellixOnly, Never };

// The commands of the main window's table, by what they do; the window maps each to the control
// that shows it (MainFormControls.h). AnsichtKalender is the views box's predefined view, the
// Task ones are the task panel's tasks.
enum class TCommandId {
    // the "&Datei" menu
    Projekte, ProjekteBearbeiten, ProjekteNeu, ProjekteSpeichern, ProjekteLoeschen, Teilleistungen,
    TeilleistungenBearbeiten, TeilleistungenNeu, Zeiten, ZeitenBearbeiten, ZeitenNeu, ZeitenSpeichern,
    ZeitenLoeschen, Kostengruppen, Personal, StandardTeilleistungen, Taetigkeiten, StandardVorgaenge,
    Kostenstellen,
    // routed to the active window: "B&earbeiten" and printing
    Ausschneiden, Kopieren, Einfuegen, AllesMarkieren, Suchen, Drucken,
    // "&Auswertungen"
    Berichte, Stundenuebersicht, Projektuebersicht,
    // "An&sicht" and the views box's predefined view
    Kalenderansicht, AktuellesZuruecksetzen, AllesSchliessen, AnsichtKalender,
    // "&Extras"
    Optionen, Synchronisieren, Export, ExportAllgemein, ExportZeiten, ExportTabelle, Favoriten,
    // "&Hilfe"
    Handbuch, ErsteSchritte, Homepage,
    // the tool bars
    ToolAufwendungen, ToolKalender, ToolRechnungen, ToolProjekte, ToolUmsatzplanung, ToolEinsatzplanung,
    ToolVorgaenge, ToolAngebote, ToolTermine, ToolTeilleistungen, ToolGantt, ToolPersonal, ToolAdressen,
    ToolBerichte, ToolLetzterBericht, ToolAllgemeinerBericht, ToolRechnungsdokument, ToolProjektuebersicht,
    ToolStundenuebersicht, ToolKennzahlen, ToolAnsichtenManager, ToolSynchronisieren,
    // the task panel
    TaskKalender, TaskStundenuebersicht, TaskBerichte, TaskSynchronisieren,
};
using TCommandIds = std::vector<TCommandId>;

struct TCommandDef {
    TCommandId id;
    TCmdPlace place;
    const char* binding;  // window name whose right shows or hides it; "" none
    TCmdNeed need;
    const char* target;    // window, dialog or address that must exist
    const char* waitsFor;  // said after "Noch nicht verfügbar: "
    TCmdEdition edition;
};

// Everything the state of a command depends on. The sets hold the targets of the table's commands
// (CommandTargets) that are there now; the rights, the user's right on each area the states ask
// (CommandRightAreas), read once a user logged in while commands without right are hidden.
struct TCommandContext {
    bool pellixLayout = true;       // this program's edition layout
    bool rechteAusblenden = true;   // commands without right are hidden
    bool rightsLoaded = false;      // a user logged in
    QHash<QString, int> rights;     // the user's right by area; an area without one: -1
    QStringList formListNames;      // windows of the window registry: only they are hidden by right
    QSet<QString> windows;          // window targets the dispatcher's factory table makes
    QSet<QString> dialogs;          // dialog targets of the dispatcher's dialog table
    QSet<QString> addresses;        // address targets of the contact data that are set
    QSet<QString> readyReports;     // report targets whose settings dialog can run ("" the last report)
    bool lastReportSet = false;     // the last-report button has a report to repeat
    bool busy = false;
    bool activeWindow = false;  // a child window is active
    bool anyWindow = false;     // a child window is open
};

struct TCommandState {
    bool visible = true;
    bool enabled = true;
    QString toolTip;  // empty: the command's own hint
    QString statusTip;  // the main window's table: why a disabled command waits
};

QString WaitingToolTip(const QString& what);  // "Noch nicht verfügbar: " + what
QString NotInPellixToolTip();
QString NoWindowToolTip();
QString NoLastReportToolTip();  // the last-report button before the first report ran  // a command on the active (or every open) window without one

const std::vector<TCommandDef>& CommandDefs();
// The targets the table's commands of one need name, each once, in table order.
QStringList CommandTargets(TCmdNeed need);
// The areas whose rights the commands' states ask, each once.
QStringList CommandRightAreas();
const TCommandDef& FindCommand(TCommandId id);

TCommandState CommandState(const TCommandDef& def, const TCommandContext& ctx);
TCommandState CommandState(TCommandId id, const TCommandContext& ctx);
// A group (a submenu, a tool bar) shows while one of these commands is visible.
bool AnyVisible(const TCommandIds& ids, const TCommandContext& ctx);

// The commands of the "&Stammdaten" submenu and of the two tool bars that vanish by right.
TCommandIds StammdatenCommands();
TCommandIds StandardBarCommands();
TCommandIds BasicDataBarCommands();

// An entry of the task panel: a group heading (ID 0) or a task.
struct TAufgData {
    QString Name;
    int ID = 0;
    bool Gruppe = false;
    bool Visible = true;
    QString ImgID;  // icon resource; empty for none
};
// The rows the task tree shows: a group only while a task after it (up to the next group) is
// visible, then the visible tasks, in list order.
std::vector<TAufgData> AufgabenZeilen(const std::vector<TAufgData>& list);
// The task panel's tasks by the number its list stores (102: Arbeitszeiten), in panel order.
struct TTaskCommand {
    int number = 0;
    TCommandId id = TCommandId::TaskKalender;
};
const std::vector<TTaskCommand>& TaskCommands();
// The command of a task number; none for a number outside the panel's tasks.
std::optional<TCommandId> TaskCommandOf(int number);
// The number a task command has in the panel's list; 0 for another command.
int TaskNumberOf(TCommandId id);

// The task panel as the registry keeps it and as the main window docks it: locked panels are
// docked, unlocked ones float at the top left of the windows area.
struct TToolPanelKeys {
    bool locked = true;
    bool hidden = false;
    int width = 220;
};
struct TToolPanelDock {
    bool visible = true;
    bool floating = false;
    int width = -1;  // -1 keeps the current width
};
TToolPanelDock ToolPanelDockOf(const TToolPanelKeys& keys);
TToolPanelKeys ToolPanelKeysOf(const TToolPanelDock& dock);

// The stored tool-bar layout (base64); empty when the text is no base64.
QByteArray DecodeToolBarState(const QString& stored);
