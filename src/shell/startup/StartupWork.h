#pragma once

#include <QString>

#include <functional>

class QTcpSocket;

// The start-up of Pellix without widgets: the process-wide objects, the active database
// (first start, a PostgreSQL database named on the command line), opening it, and the order of
// the start-up steps.

// Constructor phase of the main window: edition flags 13 and the names and folders derived
// from them, Firma, Global with the user options, the parameter registry, the language texts
// (employees in place of cost centres) and the company name. Throws VarodanError.
void CreateProcessObjects();
// Writes the user options (unless the start was aborted before they were read) and frees the
// objects. Never throws.
void FreeProcessObjects();

// "--pg <connection>": the PostgreSQL database becomes the active one under its database name
// in the catalogue; the user options are saved. The text goes to libpq as it is (every keyword
// kept); the server is asked before anything is stored, so a refused password is never kept.
// An entry naming another database is never replaced: the database takes a free name, and the
// returned text says which (empty when it has its own name). Throws VarodanError for a text
// without dbname or one libpq refuses, DatabaseError when the server refuses.
QString UsePgDatabase(const QString& connectionString);

// Before the database opens: the test-database flag is cleared and the active database is
// [Data] RemoteUserDB. On the first start (RemoteUserDB empty) the SQLite database "Pellix" is
// created in db/ of the configuration folder (or UserDatDir) with its catalogue entry, and
// becomes RemoteUserDB. A catalogued database without tables gets them. Throws on failure.
void PrepareActiveDatabase();

// The database-wide options, the schema check and the parameter definitions of the active
// database; tick runs between the steps (the busy animation). Throws on failure.
void OpenDatabaseWork(const std::function<void()>& tick = {});

// At database open: the process-wide mobile service client takes the push switch and the
// service address of the settings and asks the server link (when up) for the account; a
// refused address keeps the one it had. Its errors and those of the synchronisation run's end
// go to the message boxes.
void StartMobileSync(bool doSync, QTcpSocket* client);

// Status-bar text of the database (language text 1104 + ": " + name).
QString DatabaseStatusText();
// Status-bar text of the logged-in user (language text 1108 + ": " + short name).
QString UserStatusText();

// Time entries not yet sent to the mobile service.
int CountUnsentTimes();

// The box text of a failed start: database and cause in one.
QString StartErrorText(const QString& database, const QString& cause, bool connectionFault);

// The steps of the start-up in their order; the main window implements them, tests record.
class TStartupSteps {
public:
    virtual ~TStartupSteps() = default;
    virtual void PrepareDatabase() = 0;
    virtual bool DatabaseExists() = 0;
    virtual void CreateRights() = 0;
    virtual void BuildRegistries() = 0;
    virtual void BeginBusy() = 0;
    virtual void OpenDatabase() = 0;
    virtual void EndBusy() = 0;
    virtual void ShowUnsyncCount() = 0;
    virtual bool Login() = 0;  // false: cancelled
    virtual void AfterLogin() = 0;
    virtual void ShowStartError(const QString& text) = 0;
    // After the box of a failed connection: ask the program's server to restart the database
    // server (when one is set).
    virtual void RequestServerRestart() {}
    virtual QString ActiveDatabase() const = 0;
};

enum class TStartupResult { Running, Failed, Cancelled };
// Form creation: database prepared and found, rights object. A failure shows one box and gives
// Failed (the program ends with code 1).
TStartupResult RunStartupCreate(TStartupSteps& steps);
// First activation: registries, database opened behind the busy phase, the login loop,
// the steps after the login. Cancelled when the login was cancelled (code 0).
TStartupResult RunStartupActivate(TStartupSteps& steps);
