#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class SqlDialect;

// The rules of the "&Extras" and "&Datei" commands on databases, exports and definitions,
// without widgets.

// ---- new database
// The folder proposed for a new database: the first free "db", "db1", ... beside the active
// database's folder; empty on the server engine (no folder there).
QString ProposeNewDbFolder(const QString& activeDbFolder);
// Why a folder cannot take a new local database: text 1113 when it already holds a database
// file, or a text for a folder that is not absolute or not local. Empty when it can.
QString NewDbFolderRefusal(const QString& folder);
bool FolderHoldsDatabase(const QString& folder);

// ---- database switch: whether "&Testdatenbank aktivieren" / "Arbeits&datenbank aktivieren"
// has anything to do.
bool SwitchToTestNeeded(const QString& activeDb, const QString& testDb);
bool SwitchToWorkNeeded(const QString& activeDb, const QString& workDb);
// The switch itself: nothing when that database is already the active one; otherwise the test
// flag and the active database name are set and openDatabase runs (with its login). False when
// there was nothing to do, else what openDatabase gave.
bool ActivateDatabase(bool testDatabase, const std::function<bool()>& openDatabase);

// ---- "&Adressen": an outside address source (AdrSource not 0) -> 6790.
int AdressenRefusal(int adrSource);
// The windows a command opens: "FrmProj" first for the windows that start filtered by
// projects while their FilterProjects value (read from the section FilterProjectsSection
// names) is on.
QString FilterProjectsSection(const QString& windowName);  // "" for windows without the step
QStringList WindowsToOpen(const QString& windowName, bool filterProjects);

// ---- export of the active table
// "Tab_" + caption + "." + ext, without the characters file names cannot hold.
QString ExportTableFileName(const QString& caption, const QString& ext);
// The filter of the save dialog: only the formats the window writes.
QString ExportTableFilter(const QStringList& formats);  // formats: "xlsx", "csv", "txt"

// ---- rights refusals (0 = allowed)
// "&Zeiten ...": right 2 or below 0 -> 2277.
int ExportZeitenRefusal(int right);
// "aktive &Tabelle" and "&Dokumentvorlagen": no access -> 2277.
int ExportTabelleRefusal(bool noAccess);
// "&Favoriten ...": no access -> 2273.
int FavoritenRefusal(bool noAccess);
// Parameter definitions, in this order: an open child window 6318, definitions in use 6319,
// right 2 or below 0 on "FrmPrPa" 2275.
int EditParamDefsRefusal(bool anyChildOpen, bool paramDefActive, int right);

// The rights check of an extras command before its dialog opens, by the command's dialog name
// ("DlgExportZeiten", "DlgExportTabelle", "DlgFavoriten", "DlgProjektparameter",
// "Dokumentvorlagen"): the refusing text, 0 when it may open and for other names.
// right(area, default) is the user's right on an area.
using TAreaRight = std::function<int(const QString& area, int defaultRight)>;
int ExtrasCommandRefusal(const QString& command, const TAreaRight& right, bool anyChildOpen = false,
                         bool paramDefActive = false);

// The favourites' read and write filter for a right of 100 (no entry): the user's own rows.
QString FavoritenOwnFilter(const SqlDialect& dialect, const QString& kuerzel);

// Creates a database with TGenerateDB: in folder on the local engine (created when missing),
// on the database server when folder is empty. The refusal (NewDbFolderRefusal) or empty when
// it was created; engine errors are thrown.
QString CreateNewDatabaseAt(const QString& name, const QString& description, const QString& folder, bool defaultData);

class TProjektParamList;
// EditParamDefsRefusal with "in use" asked of the partial-service list (none: not in use).
int EditParamDefsRefusalOf(const TProjektParamList* tlParams, bool anyChildOpen, int right);
