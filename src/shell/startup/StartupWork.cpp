/*
 * Carries the start from creating the process-wide objects to the state after the login.
 * CreateProcessObjects comes first, since the later work uses the options and parameter registry
 * it sets up; FreeProcessObjects ends the run. In between, a PostgreSQL database may be entered in
 * the catalogue, the active database is prepared and then opened. RunStartupCreate and
 * RunStartupActivate fix the order of these steps through the TStartupSteps interface, and each
 * step runs inside guarded, which turns an exception into an error box and a false result.
 */
#include "StartupWork.h"

#include "AllParams.h"
#include "CheckDB.h"
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBOptions.h"
#include "DBUtil.h"
#include "DatabaseError.h"
#include "DbCatalog.h"
#include "EDBUtils.h"
#include "FormatSettings.h"
#include "ExceptionText.h"
#include "MessageDlg.h"
#include "Pellix.h"
#include "PellixSynchronize.h"
#include "PrgData.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "Sprache.h"
#include "StartProgram.h"
#include "SyncController.h"
#include "UserOptions.h"
#include "VarodanError.h"

#include <QDir>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString kFirstDatabase = QStringLiteral("Pellix");

// Gives an empty string while no language texts are loaded, so the status texts can be built at
// any time.
QString text(int nr)
{
    return SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
}

// True only between a completed load of the user options and FreeProcessObjects.
bool optionsLoaded = false;

}  // namespace

void CreateProcessObjects()
{
    StartProgram(EditionPellix);
    ResetGlobalVars();
    ResetConnectionGlobals();
    auto firma = std::make_unique<TFirma>();
    firma->Init();
    SetFirma(std::move(firma));
    SetGlobal(std::make_unique<TGlobal>());
    // Global has to exist before the options are loaded, and its LangCode is read only afterwards,
    // for the texts and the locale.
    LoadUserOptions();
    // Reached only when loading did not throw. An aborted start therefore does not write unread
    // options over the stored ones.
    optionsLoaded = true;
    SetAllParams(std::make_unique<TAllParams>(IsSmallEdition()));
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(Global()->LangCode));
    UseProgramLocale(Global()->LangCode);
    if (IsSmallEdition()) {
        // Cost centres are shown as employees everywhere.
        TSprachStringsTxt* s = SprachStrings();
        s->ChangeFieldDisplayName(QStringLiteral("Kostenstellen"), s->GetFieldDisplayName(QStringLiteral("Personal"), false),
                                  s->GetFieldDisplayName(QStringLiteral("Personal"), true));
    }
    Firma()->InitName();
}

void FreeProcessObjects()
{
    // The options are saved while the objects still exist; the releases below would take Global
    // away.
    if (optionsLoaded && Global()) {
        try {
            SaveUserOptions();
        } catch (const std::exception&) {
            // nothing more can be done at the end of the run
        }
    }
    optionsLoaded = false;
    CloseThreadConnections();
    SetSprachStrings(nullptr);
    SetAllParams(nullptr);
    SetFirma(nullptr);
    SetGlobal(nullptr);
}

namespace {

// The password and the options are not compared, so a changed password updates the same entry.
// Another role on the same database counts as a different one.
bool sameServerDatabase(const DbCatalogEntry& e, const ConnectionParams& p)
{
    return e.engine == DbEngine::Postgres && e.host == p.host && e.port == p.port && e.database == p.database
        && e.role == p.user;
}

// The catalogue name of a server database: its own entry when it has one, else the database
// name unless another database holds it (names count without case), else a free variant.
QString pgCatalogueName(const ConnectionParams& p)
{
    const QList<DbCatalogEntry> entries = DbCatalogEntries();
    // The own entry is looked for first, so repeated starts keep the name found the first time
    // instead of adding a new variant on each run.
    for (const DbCatalogEntry& e : entries)
        if (sameServerDatabase(e, p))
            return e.name;
    auto taken = [&entries](const QString& name) {
        return std::any_of(entries.cbegin(), entries.cend(),
                           [&name](const DbCatalogEntry& e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    QString name = p.database;
    // If "Pellix" is taken, n = 1 gives "Pellix (Server)"; if that is taken too, n = 2 gives
    // "Pellix (Server 2)", and so on. The catalogue is finite, so a free name is reached.
    for (int n = 1; taken(name); ++n)
        name = n == 1 ? p.database + QStringLiteral(" (Server)") : QStringLiteral("%1 (Server %2)").arg(p.database).arg(n);
    return name;
}

}  // namespace

QString UsePgDatabase(const QString& connectionString)
{
    ConnectionParams params = PgParamsFromConnectionString(connectionString);
    if (params.database.isEmpty())
        throw VarodanError(QStringLiteral("Die Verbindungsangabe nennt keine Datenbank (dbname=...)."));
    // Copied before the connection attempt, which may replace params.password by a typed one. The
    // comparisons below tell the two cases apart.
    const QString given = params.password;
    // The server is asked first: a refused password never reaches the catalogue. A server that
    // cannot be reached is the start-up's to report (with its advice and restart request).
    const QString probe = ThreadConnectionName(QStringLiteral("pg-start"));
    try {
        OpenConnectionAsking(params, probe);
    } catch (const DatabaseError& e) {
        // A connection error lets the entry be saved and made active all the same; any other kind
        // leaves here with the catalogue and options unchanged.
        if (e.kind() != DbErrorKind::Connection)
            throw;
    }
    CloseConnection(probe);
    DbCatalogEntry entry;
    entry.name = pgCatalogueName(params);
    entry.engine = DbEngine::Postgres;
    entry.host = params.host;
    entry.port = params.port;
    entry.database = params.database;
    entry.role = params.user;
    // the text's password only when the server took it; one typed at the prompt stays in this run
    entry.password = params.password == given ? given : QString();
    entry.options = params.options;
    SaveDbCatalogEntry(entry);
    // Filed under the catalogue name, not the database name, because the two can differ.
    if (params.password != given)
        SetSessionPassword(entry.name, params.password);
    SetIsRemote(false);
    SetUseTestDatDir(false);
    SetRemoteUserDB(entry.name);
    SetDatabaseName(entry.name);
    SaveUserOptions();
    // Compared without case, as the catalogue does: a database "pellix" entered as "Pellix" needs
    // no notice. The text comes back on every start that uses a variant name.
    if (entry.name.compare(params.database, Qt::CaseInsensitive) == 0)
        return {};
    return QStringLiteral("Der Name \"%1\" gehört in der Datenbankliste schon einer anderen Datenbank. Die "
                          "PostgreSQL-Datenbank \"%1\" ist darum unter dem Namen \"%2\" eingetragen.")
        .arg(params.database, entry.name);
}

void PrepareActiveDatabase()
{
    SetUseTestDatDir(false);
    // An empty RemoteUserDB marks the first start. If the database is already catalogued, it is
    // not generated again but only made active.
    if (RemoteUserDB().isEmpty()) {
        if (!DatabaseExists(kFirstDatabase)) {
            const QString folder = UserDatDir().isEmpty() ? SettingsDir() + QStringLiteral("db/") : UserDatDir();
            TGenerateDB generator(kFirstDatabase);
            // The parameter registry is connected to the generator before it runs, so that it can
            // take part in creating the schema.
            if (AllParams())
                AllParams()->ConnectSchemaCreator(generator);
            generator.Execute(folder, true);
        }
        SetRemoteUserDB(kFirstDatabase);
        // Saved at once, so the next start finds the name and skips this branch.
        SaveUserOptions();
    }
    // Both names are set before the table test below, which is given no database of its own.
    SetDatabaseName(RemoteUserDB());
    SetCurrentDatabaseName(RemoteUserDB());
    if (!DatabaseExists(RemoteUserDB()))
        return;  // reported by the start-up
    // An empty database (a new PostgreSQL database) gets the tables of this edition.
    if (!TableExists(QStringLiteral("IniData"))) {
        TGenerateDB generator(RemoteUserDB());
        if (AllParams())
            AllParams()->ConnectSchemaCreator(generator);
        // Tables come first because views and triggers refer to them, and functions come before
        // triggers because a PostgreSQL trigger needs its function to exist.
        generator.CreateTables(true);
        generator.CreateViews();
        generator.CreateFunctions();
        generator.CreateTriggers();
    }
}

void OpenDatabaseWork(const std::function<void()>& tick)
{
    // Allows an empty tick, the default argument, which would throw std::bad_function_call if it
    // were called.
    auto step = [&tick] {
        if (tick)
            tick();
    };
    if (DatabaseName().isEmpty())
        throw DatabaseError(QStringLiteral("Es ist keine Datenbank eingestellt."));
    DatabaseConnection();  // connection errors first, with their own text
    step();
    // The order matters to the user as well: the first failing step throws, the rest is skipped,
    // and its message is the one shown.
    LoadDBOptions();
    step();
    CheckDatabase();
    step();
    if (AllParams())
        AllParams()->LoadParamDefs();
    step();
}

void StartMobileSync(bool doSync, QTcpSocket* client)
{
    TPellixSync& sync = PellixSyncInstance();
    // The handlers are set before CheckMobileData, so an error it reports already reaches a box.
    // They capture nothing and may outlive this call.
    sync.OnError = [](const QString& text) { ShowErrorMsg(text); };
    SyncController().OnReport = [](const QString& text, bool error) {
        ShowMessageDlg(text, error ? mtError : mtInformation, mbOK);
    };
    sync.DoSync = doSync;
    try {
        sync.SetPellixUrl(PrgData().Url());
    } catch (const VarodanError&) {
        // a plain-http address the settings no longer allow: the client keeps its own
    }
    sync.CheckMobileData(client);
}

QString DatabaseStatusText() { return text(1104) + QStringLiteral(": ") + DatabaseName(); }

QString UserStatusText() { return text(1108) + QStringLiteral(": ") + CurrentUserName(); }

int CountUnsentTimes() { return TPellixSynchronize::CountUnsentTimes(); }

QString StartErrorText(const QString& database, const QString& cause, bool connectionFault)
{
    // Both values are filled in by one arg() call, so a "%2" in the database name is not taken for
    // the place of the cause.
    QString t = QStringLiteral("Die Datenbank \"%1\" kann nicht geöffnet werden.\n\n%2").arg(database, cause);
    if (connectionFault)
        t += QStringLiteral("\n\nBitte kontrollieren Sie die Ports und den Servernamen. "
                            "Evtl. Servernamen durch IP-Adresse ersetzen.");
    return t;
}

namespace {

// Runs one step; an exception becomes the one start error box.
template <typename F>
bool guarded(TStartupSteps& steps, F&& step)
{
    try {
        step();
        return true;
    } catch (const DatabaseError& e) {
        // Only this kind adds the advice on ports and server name and asks for a restart. The
        // request follows the box, so the user has read the cause by then.
        const bool connectionFault = e.kind() == DbErrorKind::Connection;
        steps.ShowStartError(StartErrorText(steps.ActiveDatabase(), e.message(), connectionFault));
        if (connectionFault)
            steps.RequestServerRestart();
    } catch (const std::exception& e) {
        steps.ShowStartError(StartErrorText(steps.ActiveDatabase(), ExceptionText(e), false));
    }
    return false;
}

}  // namespace

TStartupResult RunStartupCreate(TStartupSteps& steps)
{
    // Comes before the existence check because on a first start it creates the database that is
    // then looked for.
    if (!guarded(steps, [&] { steps.PrepareDatabase(); }))
        return TStartupResult::Failed;
    bool exists = false;
    // The answer travels through the captured variable; the result of guarded tells only whether
    // the step threw. A missing database is no exception and gets its own text below.
    if (!guarded(steps, [&] { exists = steps.DatabaseExists(); }))
        return TStartupResult::Failed;
    if (!exists) {
        steps.ShowStartError(QStringLiteral("Datenbank ") + steps.ActiveDatabase() + QStringLiteral(" nicht gefunden."));
        return TStartupResult::Failed;
    }
    if (!guarded(steps, [&] { steps.CreateRights(); }))
        return TStartupResult::Failed;
    return TStartupResult::Running;
}

TStartupResult RunStartupActivate(TStartupSteps& steps)
{
    if (!guarded(steps, [&] { steps.BuildRegistries(); }))
        return TStartupResult::Failed;
    steps.BeginBusy();
    const bool opened = guarded(steps, [&] { steps.OpenDatabase(); });
    // Reached after success and failure alike, since guarded has already caught the exception; an
    // early return before it would leave the busy phase running.
    steps.EndBusy();
    if (!opened)
        return TStartupResult::Failed;
    bool loggedIn = false;
    // The count is shown before the login asks, and both share one guard, so an error in either
    // ends the start as Failed.
    if (!guarded(steps, [&] {
            steps.ShowUnsyncCount();
            loggedIn = steps.Login();
        }))
        return TStartupResult::Failed;
    // Kept apart from Failed: the user chose to stop, so no error box is shown.
    if (!loggedIn)
        return TStartupResult::Cancelled;
    if (!guarded(steps, [&] { steps.AfterLogin(); }))
        return TStartupResult::Failed;
    return TStartupResult::Running;
}
