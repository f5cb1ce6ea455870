#pragma once

#include "HelpWork.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TMainLayoutStore;

// The main window's extras and its window commands: what a window command opens, the rights
// questions of the extras commands, the options dialog's views and save, the help menu's
// addresses and the export of the active table.

// A window command: the address window is refused with an outside address source; the windows
// that start filtered by projects open the project window first while the value stored in their
// section is on (filterProjectsOf is asked only for those).
struct TOpenOutcome {
    int refusal = 0;  // language text; 0 opens
    QStringList windows;
};
TOpenOutcome OpenCommand(const QString& windowName, int adrSource,
                         const std::function<bool(const QString& section)>& filterProjectsOf);
// The same with the program's address source and the values the layout store keeps.
TOpenOutcome OpenCommand(const QString& windowName, const TMainLayoutStore& store);

// Whether an extras command's rights check asks for the parameter definitions in use.
bool ExtrasAsksParamDefs(const QString& command, bool anyChildOpen);
// Whether the parameter definitions are in use (the partial services' list says so; none: not),
// asked for the definitions' command.
bool ParamDefsInUse();
// The views the options dialog offers as start view: the views box's entries; the options
// command keeps the box's separator entry, message 2043's road leaves empty entries out.
QStringList OptionViews(const QStringList& boxEntries, bool command);
// Saves the options dialog's values: the database's only while the database it opened on is
// still the active one, then the user's (so a refused save leaves the user file alone).
void SaveOptions(const QString& databaseBefore);
// What a help command opens in this program's folder and language.
THelpRoad MainHelpRoad(THelpCommand command);

// The active data window as the table export sees it.
class TTableExportTarget {
public:
    virtual ~TTableExportTarget() = default;
    virtual QString Caption() const = 0;
    // False when the window has nothing to export now; why says so.
    virtual bool Available(QString& why) = 0;
    virtual void Export(const QString& file) = 0;
};

// The save dialog of the table export.
struct TExportFileDialog {
    QString folder;
    QString filter;          // every format the windows write
    QString selectedFilter;  // CSV first
    QString suffix;
    QString file;            // proposed from the window's caption
};

// The table export's first answer: the window's refusal to tell, or the save dialog to show
// when no file was given; ok when the export goes on.
struct TTableExportStart {
    bool ok = false;
    QString refusal;                          // told; empty: nothing to tell
    std::optional<TExportFileDialog> dialog;  // the file is asked first
};
// "aktive Tabelle" on the active data window (none: nothing happens): what the window refuses
// is told; an empty chosenFile asks for the file (the dialog), and only such a file is offered
// to open once written (ExportTableTo answers true). The export folder follows the file.
TTableExportStart ExportTableStart(TTableExportTarget* target, const QString& chosenFile);
bool ExportTableTo(TTableExportTarget& target, const QString& file, bool picked);
