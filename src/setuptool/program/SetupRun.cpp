/*
 * Carries out one run of the set-up tool: a table of steps is worked through in a fixed order, and
 * the exit code tells whether one of them failed. Failures travel as exceptions from a step to
 * Run, which logs and shows them and skips the flagged steps that follow. Unpacking and running
 * belong together: UnpackFiles hands the extraction folder, the file names, the run list and the
 * version over in members, and RunFiles uses them, removes the folder and records the version.
 * Messages go to the log and to a view that can be exchanged.
 */
#include "SetupRun.h"

#include "AllParams.h"
#include "CheckStep.h"
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBUtil.h"
#include "DbCatalog.h"
#include "EDBUtils.h"
#include "ExceptionText.h"
#include "FileDB.h"
#include "IniFile.h"
#include "LogFile.h"
#include "MessageDlg.h"
#include "PackageSignature.h"
#include "ProgramInfo.h"
#include "RunFolder.h"
#include "RunList.h"
#include "SetupView.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "UpdateGate.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unistd.h>

namespace {

// A relative name is taken from the settings folder. An empty name stays empty, so a missing entry
// does not turn into the path of the folder itself.
QString settingsPath(const QString& file)
{
    if (file.isEmpty() || QDir::isAbsolutePath(file))
        return file;
    return SettingsDir() + file;
}

void connectParams(TGenerateDB& generator)
{
    if (AllParams())
        AllParams()->ConnectSchemaCreator(generator);
}

}  // namespace

// Runs one program to its end and reports how it ended. The wait is cut into slices of 100 ms so
// that whileWaiting can keep a window alive in between. Output goes to this tool's own output
// channels. The exit code is meaningful just for the kind Exited; the other results carry -1.
TProgramEnd StartAndWait(const QString& program, const QStringList& arguments, const QString& workDir,
                         int timeoutSeconds, const std::function<void()>& whileWaiting)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1))
        return {TProgramEnd::NotStarted, -1};
    // The time starts to count once the program has started, and a limit of zero or less is raised
    // to one second.
    const QDeadlineTimer deadline(std::chrono::seconds(std::max(1, timeoutSeconds)));
    // waitForFinished gives false both when the slice runs out and when the process is already
    // over; the state check tells these apart, so a finished program is not waited for until the
    // deadline.
    while (!process.waitForFinished(100) && process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            // The program is first asked to end and has ten seconds to do so before it is killed.
            // Either way the result is TimedOut, even if it exits with 0 during that grace time.
            process.terminate();
            if (!process.waitForFinished(10000)) {
                process.kill();
                process.waitForFinished(-1);
            }
            return {TProgramEnd::TimedOut, -1};
        }
        if (whileWaiting)
            whileWaiting();
    }
    // Must be asked before the exit code is used, because Qt gives no valid exit code for a
    // process that crashed.
    if (process.exitStatus() == QProcess::CrashExit)
        return {TProgramEnd::Crashed, -1};
    return TProgramEnd::exited(process.exitCode());
}

TSetupSettings ReadSetupSettings()
{
    TSetupSettings s;
    // Without a settings folder the defaults of TSetupSettings stand; an ini path built from an
    // empty folder would point into the current folder.
    if (SettingsDir().isEmpty())
        return s;
    const TIniFile ini(SettingsDir() + SettingsFileName());
    s.isRemote = ini.ReadBool(QStringLiteral("Data"), QStringLiteral("IsRemote"), false);
    s.signKeyFile = settingsPath(ini.ReadString(QStringLiteral("Update"), QStringLiteral("SignKeyFile"), {}));
    s.publicKey = ini.ReadString(QStringLiteral("Update"), QStringLiteral("PublicKey"), {});
    const int timeout = ini.ReadInteger(QStringLiteral("Update"), QStringLiteral("RunTimeout"), 0);
    // A missing, zero or negative entry keeps the default limit, so the time limit cannot be
    // switched off through the ini file.
    if (timeout > 0)
        s.runTimeoutSeconds = timeout;
    return s;
}

void AnswerQuestionsInLog(TLogfile& log)
{
    // Answers with the most cautious button on offer: Yes/No/Cancel gives No, OK/Cancel gives
    // Cancel, and a plain message gives OK. The presenter keeps a reference to the log, so the log
    // must live as long as the presenter is installed.
    SetMsgDlgPresenter([&log](const TMsgDlgRequest& request) {
        const int answer = (request.buttons & mbNo) ? mrNo : (request.buttons & mbCancel) ? mrCancel : mrOk;
        const QString said = answer == mrNo ? QStringLiteral("Nein") : answer == mrCancel ? QStringLiteral("Abbrechen")
                                                                                           : QStringLiteral("OK");
        log.Add(QStringLiteral("Ohne Fenster beantwortet mit %1: %2").arg(said, request.text));
        return answer;
    });
}

// A view of its own is in place from the start, so the steps can use m_view without a null check.
// The starter reads m_view each time it is called, which means a view set later also gets its
// events processed while a program runs.
TSetupRun::TSetupRun(TSetupOptions options, TSetupSettings settings, TLogfile& log)
    : m_options(std::move(options)), m_settings(std::move(settings)),
      m_quietView(std::make_unique<TSetupView>()), m_view(m_quietView.get()), m_log(log),
      m_programDir(ProgramDir()),
      m_starter([this](const QString& program, const QStringList& arguments, const QString& workDir) {
          return StartAndWait(program, arguments, workDir, m_settings.runTimeoutSeconds, [this] { m_view->ProcessEvents(); });
      })
{
}

void TSetupRun::SetView(TSetupView* view)
{
    // Null switches back to the built-in view. The passed view is not owned here and must stay
    // valid until it is replaced or the run object is gone.
    m_view = view ? view : m_quietView.get();
}

TSetupRun::~TSetupRun()
{
    // Covers the case that a step fails after m_runFolder was set but before RunFiles could clear
    // up; after a normal RunFiles the member is empty and nothing happens.
    RemoveExtracted();
}

void TSetupRun::RemoveExtracted()
{
    if (!m_runFolder)
        return;
    // The path is copied first because it is still needed for the messages after Release. An
    // unfinished removal is logged and not thrown, so it does not change the exit code and the
    // call is possible from the destructor.
    const QString path = m_runFolder->Path();
    switch (m_runFolder->Release()) {
    case TRunFolder::Removed:
        Log(QStringLiteral("Extrahierte Dateien entfernt: ") + path);
        break;
    case TRunFolder::InUse:
        Log(QStringLiteral("Die extrahierten Dateien in %1 werden noch von einem gestarteten Programm benutzt; ein "
                           "späterer Start von Tolvane entfernt sie.")
                .arg(path));
        break;
    case TRunFolder::NotRemoved:
        Log(QStringLiteral("Extrahierte Dateien konnten nicht ganz entfernt werden: ") + path);
        break;
    }
    m_runFolder.reset();
}

// A path given in the settings wins over the default. UnpackFiles checks and RunFiles records
// through this one method, so both work on the same record.
QString TSetupRun::InstalledFile() const
{
    // Beside the installation it protects: every account that runs it reads the same record,
    // and writing it takes the rights that updating the installation takes.
    return m_settings.installedFile.isEmpty() ? QDir(m_programDir).filePath(QStringLiteral("InstalledUpdate.ini"))
                                              : m_settings.installedFile;
}

void TSetupRun::Log(const QString& text)
{
    m_log.Add(text);
}

bool TSetupRun::DatabaseKnown() const
{
    // Asks the catalogue, not the database itself: a database file that has no entry there counts
    // as unknown.
    return FindDbCatalogEntry(m_options.DBName).has_value();
}

int TSetupRun::Run()
{
    struct Step {
        const char* name;
        bool flagged;
        bool needsDatabase;
        void (TSetupRun::*run)();
    };
    const TSetupOptions& o = m_options;
    // Auspacken is on by default, so a run with nothing but "/DB=x" unpacks and runs the package.
    // Without a database name both steps are left unflagged, and a bare start ends with the
    // "Nichts zu tun" line.
    const bool unpack = o.Auspacken && !o.DBName.isEmpty();
    // The order of this table is the order of execution, whatever the order on the command line.
    // UnpackFiles must stay ahead of RunFiles, which works on the members it fills.
    const Step steps[] = {
        {"NewKey", !o.NewKeyFile.isEmpty(), false, &TSetupRun::DoNewKey},
        {"DoGenerateDB", o.GenerateDB, true, &TSetupRun::DoGenerateDB},
        {"DoUpgradeDB", o.UpgradeDB, true, &TSetupRun::DoUpgradeDB},
        {"DoDropDB", o.DropDB, true, &TSetupRun::DoDropDB},
        {"PackFiles", o.Einpacken, true, &TSetupRun::PackFiles},
        {"ImportReportSettings", o.ImportSettings, true, &TSetupRun::ImportReportSettings},
        {"DoCheckDB", o.CheckDB, true, &TSetupRun::DoCheckDB},
        {"UnpackFiles", unpack, true, &TSetupRun::UnpackFiles},
        {"RunFiles", unpack, true, &TSetupRun::RunFiles},
    };

    Log(QStringLiteral("Tolvane gestartet") + (o.DBName.isEmpty() ? QString() : QStringLiteral(", Datenbank ") + o.DBName));
    for (const QString& arg : o.Ignored)
        Log(QStringLiteral("Argument ignoriert: ") + arg);
    // Set before the first step, because the steps look up their database in the catalogue.
    SetRemoteCatalogue(m_settings.isRemote);
    // What a killed run left behind, unless a program it started still runs.
    for (const QString& folder : TRunFolder::ClearAbandoned(QDir::tempPath()))
        Log(QStringLiteral("Ordner eines früheren Laufs entfernt: ") + folder);

    int code = Done;
    bool any = false;
    for (const Step& step : steps) {
        if (!step.flagged)
            continue;
        any = true;
        const QString name = QString::fromLatin1(step.name);
        // After a failure the loop goes on just to log what was left out. With "/DB=x /GENERATEDB
        // /UPGRADEDB", a failed DoGenerateDB gives StepFailed, DoUpgradeDB is logged as skipped,
        // and the code stays as it was.
        if (code != Done) {
            Log(QStringLiteral("übersprungen nach Fehler: ") + name);
            continue;
        }
        // A missing database name skips the step without setting a code, so such a run can still
        // end with Done.
        if (step.needsDatabase && o.DBName.isEmpty()) {
            Log(QStringLiteral("übersprungen, keine Datenbank angegeben: ") + name);
            continue;
        }
        Log(QStringLiteral("Beginn: ") + name);
        QString error;
        // The two specific exception types stand before the general handler so that each keeps its
        // own exit code. The continue on success jumps over the error output below, which is
        // reached from the handlers alone.
        try {
            (this->*step.run)();
            Log(QStringLiteral("Ende: ") + name);
            continue;
        } catch (const PackageRefused& e) {
            code = PackageRefusedCode;
            error = QStringLiteral("Update-Paket abgelehnt in %1: %2").arg(name, e.message());
        } catch (const RunListFailed& e) {
            code = RunListFailedCode;
            error = QStringLiteral("Update nicht installiert in %1: %2").arg(name, e.message());
        } catch (const std::exception& e) {
            code = StepFailed;
            error = QStringLiteral("Fehler in %1: %2").arg(name, ExceptionText(e));
        }
        Log(error);
        m_view->ShowError(error);
    }
    if (!any)
        Log(QStringLiteral("Nichts zu tun: kein Schritt und keine Datenbank angegeben"));
    Log(QStringLiteral("Tolvane beendet, Exitcode %1").arg(code));
    return code;
}

void TSetupRun::DoNewKey()
{
    const TSigningKeys keys = NewSigningKeys();
    QByteArray secret = keys.secretKey;
    WriteSecretKeyFile(m_options.NewKeyFile, secret);
    secret.fill('\0');
    // Logs the public half in the form the [Update] PublicKey entry takes, from where
    // ReadSetupSettings picks it up for checking packages.
    Log(QStringLiteral("Neuer Signaturschlüssel in %1, öffentlicher Schlüssel ([Update] PublicKey): %2")
            .arg(m_options.NewKeyFile, PublicKeyText(keys.publicKey)));
}

void TSetupRun::DoGenerateDB()
{
    m_view->SetCaption(QStringLiteral("Datenbank generieren"));
    // An existing database is left untouched and is no error: the step ends normally and later
    // steps still run. DoUpgradeDB also comes here for a database that is not in the catalogue.
    if (DatabaseKnown()) {
        Log(QStringLiteral("Datenbank %1 besteht schon: nicht erzeugt").arg(m_options.DBName));
        return;
    }
    // Without them the edition is guessed and the standard data is missing: another kind of
    // database than the one installed.
    if (!QFileInfo(ResourceDir() + QStringLiteral("Version.ini")).isFile())
        throw VarodanError(QStringLiteral("Die Programmdateien fehlen (Version.ini im Ordner %1): ohne sie ist die Ausgabe "
                                          "unbekannt, keine Datenbank erzeugt.")
                               .arg(ResourceDir()));
    TGenerateDB generator(m_options.DBName, m_options.DBName);
    // The callbacks process window events, so the view keeps being drawn although the creation
    // runs in the same thread.
    generator.SetOnStatusMessage([this](const QString& text) {
        m_view->SetMessage2(text);
        m_view->ProcessEvents();
    });
    generator.SetOnBatchMoveProgress([this](int percent, bool&) {
        m_view->SetProgress(percent);
        m_view->ProcessEvents();
    });
    connectParams(generator);
    // The local database goes where Pellix keeps its own unless a folder is given.
    QString folder = m_options.SourceDir;
    // The order is SourceDir, then UserDatDir, then "db/" below the settings folder; the last is
    // used just when both others are empty.
    if (folder.isEmpty())
        folder = UserDatDir().isEmpty() ? SettingsDir() + QStringLiteral("db/") : UserDatDir();
    if (m_options.isTestDB) {
        m_view->SetMessage1(QStringLiteral("Testdatenbank wird erzeugt."));
        generator.CreateDatabase(folder);
    } else {
        m_view->SetMessage1(QStringLiteral("Datenbank wird erzeugt."));
        generator.Execute(folder, true);
    }
    m_view->SetProgress(0);
}

void TSetupRun::DoUpgradeDB()
{
    // A database that is not in the catalogue is created instead, and the upgrade itself is not
    // run in that case.
    if (!DatabaseKnown()) {
        DoGenerateDB();
        return;
    }
    m_view->SetCaption(QStringLiteral("Upgrade Datenbank"));
    m_view->SetMessage1(QStringLiteral("Datenbank %1 wird erweitert.").arg(m_options.DBName));
    TGenerateDB generator(m_options.DBName, m_options.DBName);
    generator.SetOnStatusMessage([this](const QString& text) {
        m_view->SetMessage2(text);
        m_view->ProcessEvents();
    });
    connectParams(generator);
    // Refuses a database of another kind before it writes; one transaction otherwise.
    if (generator.UpgradeTablesToVarodan())
        Log(QStringLiteral("Datenbank %1 um die Tabellen der vollen Ausgabe erweitert; ergänzt: %2")
                .arg(m_options.DBName, generator.Made().join(QStringLiteral(", "))));
    else
        Log(QStringLiteral("Datenbank %1 hat schon alle Tabellen und Spalten der vollen Ausgabe: nicht erweitert")
                .arg(m_options.DBName));
    // Logged in both cases, since columns can keep a differing type whether or not something was
    // added.
    for (const QString& line : generator.UnchangedTypes())
        Log(line + QStringLiteral(": nicht geändert"));
}

void TSetupRun::DoDropDB()
{
    // A database that is not in the catalogue leaves nothing to do and counts as success, so the
    // step can be repeated.
    const auto entry = FindDbCatalogEntry(m_options.DBName);
    if (!entry) {
        Log(QStringLiteral("Datenbank %1 nicht vorhanden: nicht entfernt").arg(m_options.DBName));
        return;
    }
    m_view->SetCaption(QStringLiteral("Datenbank entfernen"));
    m_view->SetMessage1(QStringLiteral("Datenbank %1 wird entfernt").arg(m_options.DBName));
    // This thread's own connections must be closed first: PostgreSQL does not drop a database that
    // still has sessions, and our own would count among them.
    CloseThreadConnections();
    if (entry->engine == DbEngine::Postgres) {
        // The server refuses while another session is connected: nobody loses work unasked.
        ConnectionParams server = ConnectionParamsOf(*entry);
        // PostgreSQL cannot drop the database the session is connected to, so the command is sent
        // from the maintenance database "postgres" on the same server.
        server.database = QStringLiteral("postgres");
        const QString connection = ThreadConnectionName(QStringLiteral("drop-database"));
        {
            // The inner block ends the life of the QSqlDatabase object before the connection is
            // closed; Qt expects no copy of it to be in use when a connection is removed.
            const QSqlDatabase admin = OpenConnection(server, connection);
            ExecSql(admin, QStringLiteral("DROP DATABASE ") + SqlDialect::quoteCatalogueName(entry->database));
        }
        CloseConnection(connection);
    } else {
        // The empty suffix stands for the database file itself; the other two are the write-ahead
        // log and shared memory files of SQLite, which exist just at times. A file that is absent
        // is passed over, one that cannot be removed ends the step.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString file = entry->path + suffix;
            if (QFileInfo::exists(file) && !QFile::remove(file))
                throw VarodanError(QStringLiteral("Die Datei %1 kann nicht entfernt werden.").arg(file));
        }
    }
    // Comes last on purpose of order: if dropping or deleting throws, the entry is still in the
    // catalogue and a repeated run finds the database again.
    RemoveDbCatalogEntry(entry->name);
}

void TSetupRun::PackFiles()
{
    // The key is read before the package is touched, so a failure to read it ends the step with
    // nothing packed.
    QByteArray key = ReadSecretKeyFile(m_settings.signKeyFile);
    TFileDB files(m_options.DBName);
    files.SetPackageProgram(ProductName());
    files.SetOnLabel1([this](const QString& t) { m_view->SetMessage1(t); });
    files.SetOnLabel2([this](const QString& t) {
        m_view->SetMessage2(t);
        m_view->ProcessEvents();
    });
    files.SetOnProgress([this](int p) { m_view->SetProgress(p); });
    // Caught just to overwrite this key buffer; the exception is passed on, so Run still sees the
    // failure and the success line below is not logged.
    try {
        files.ScriptEinpacken(QDir(m_programDir).filePath(QStringLiteral("VarodanAutoUpdate.iss")), m_options.SourceDir,
                              m_options.Version, key);
    } catch (...) {
        key.fill('\0');
        throw;
    }
    key.fill('\0');
    Log(QStringLiteral("Update-Paket gepackt: %1 Dateien").arg(files.FileList().size()));
}

void TSetupRun::ImportReportSettings()
{
    SetCurrentDatabaseName(m_options.DBName);
    m_view->SetMessage1(QStringLiteral("Reporteinstellungen werden importiert"));
    m_view->SetProgress(0);
    QStringList files;
    // The single file is tested first because "/FILE=" fills SettingsDir too; the other way round,
    // the whole folder would be imported.
    const bool single = !m_options.SettingsFile.isEmpty();
    if (single) {
        files << m_options.SettingsFile;
    } else if (!m_options.SettingsDir.isEmpty()) {
        const QDir dir(m_options.SettingsDir);
        // Sorted by name so that the files are imported in the same order on each run. An empty
        // folder gives an empty list and no error.
        for (const QString& name : dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    if (!m_importer)
        throw VarodanError(QStringLiteral("Der Import von Einstellungen ist nicht verfügbar."));
    QStringList failed;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files.at(i);
        if (!single) {
            m_view->SetMessage2(QFileInfo(file).fileName());
            // The percentage counts the file about to be imported: with three files the bar shows
            // 33, 67 and 100.
            m_view->SetProgress(int(std::lround(double(i + 1) * 100.0 / double(files.size()))));
            m_view->ProcessEvents();
        }
        const int error = m_importer(file, m_options.DBName, single);
        // Zero or more means imported, and -4 means the setting exists and is kept, which is no
        // failure. Other negative values are collected while the loop goes on: if the second of
        // three files gives -1, the third is still tried, and the exception at the end names the
        // second.
        if (error >= 0) {
            Log(QStringLiteral("Einstellung importiert: ") + file);
        } else if (error == -4) {
            Log(QStringLiteral("Einstellung besteht schon, nicht ersetzt: ") + file);
        } else {
            Log(QStringLiteral("Einstellung nicht importiert (Fehler %1): %2").arg(error).arg(file));
            failed << QFileInfo(file).fileName();
        }
    }
    if (!failed.isEmpty())
        throw VarodanError(QStringLiteral("Nicht importiert: ") + failed.join(QStringLiteral(", ")));
}

void TSetupRun::DoCheckDB()
{
    m_view->SetCaption(QStringLiteral("Datenbank Check"));
    // Unlike the drop and unpack steps, an unknown database is an error here, so the run ends with
    // StepFailed and does not look like a passed check.
    if (!DatabaseKnown())
        throw VarodanError(QStringLiteral("Datenbank %1 nicht vorhanden: nicht geprüft").arg(m_options.DBName));
    SetDatabaseName(m_options.DBName);
    SetCurrentDatabaseName(m_options.DBName);
    // The check asks through this callback; Yes opens the clean-up in the view before true goes
    // back, No returns false without opening it.
    const QStringList lines = RunCheckStep(m_options.DBName, [this](const QString& question) {
        if (!m_view->AskYesNo(question))
            return false;
        m_view->OpenCleanUp();
        return true;
    });
    for (const QString& line : lines)
        Log(line);
}

void TSetupRun::UnpackFiles()
{
    // An unknown database or one without a package table ends the step normally. m_runFolder then
    // stays empty, which RunFiles takes as the sign to do nothing.
    if (!DatabaseKnown()) {
        Log(QStringLiteral("Datenbank %1 nicht vorhanden: nichts extrahiert").arg(m_options.DBName));
        return;
    }
    SetDatabaseName(m_options.DBName);
    SetCurrentDatabaseName(m_options.DBName);
    TFileDB files(m_options.DBName);
    if (!files.TableExists()) {
        Log(QStringLiteral("Kein Update-Paket in %1").arg(m_options.DBName));
        return;
    }
    files.SetOnLabel1([this](const QString& t) { m_view->SetMessage1(t); });
    files.SetOnLabel2([this](const QString& t) {
        m_view->SetMessage2(t);
        m_view->ProcessEvents();
    });
    files.SetOnProgress([this](int p) { m_view->SetProgress(p); });
    // Never back to an older package, nor to one of another program.
    const TInstalledUpdate installed(InstalledFile());
    QString packageVersion;
    // Called during AlleAuspacken and bound to locals of this method, which outlive that call. The
    // version is taken over once Check has returned, so an exception from Check leaves it unset.
    files.SetOnChecked([&](const QString& version, const QString& program) {
        installed.Check(program, version, ProductName());
        packageVersion = version;
    });
    // A private folder of this run (mode 0700), removed again unless the package was extracted whole.
    auto folder = std::make_unique<TRunFolder>(QDir::tempPath());
    if (!files.AlleAuspacken(folder->Path(), PublicKeyFromText(m_settings.publicKey))) {
        Log(QStringLiteral("Das Update-Paket in %1 ist leer").arg(m_options.DBName));
        return;
    }
    // The folder is a local object up to here, so an exception or an empty package destroys it on
    // leaving the method. The members are filled after complete extraction, and RunFiles never
    // sees half a package.
    m_runFolder = std::move(folder);
    m_extractDir = m_runFolder->Path();
    m_packageVersion = packageVersion;
    m_extracted = files.ExtractedFiles();
    // Accepts all three kinds of line end, and empty lines are dropped, so a final line break does
    // not become an entry without a program name.
    m_runList = files.GetRunList().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
    Log(QStringLiteral("Update-Paket %1 für %2: %3 Dateien extrahiert nach %4")
            .arg(packageVersion, ProductName())
            .arg(m_extracted.size())
            .arg(m_extractDir));
}

void TSetupRun::RunFiles()
{
    // No package was unpacked, so nothing is started and no version is recorded.
    if (!m_runFolder)
        return;
    // The package's copy goes once the run list has ended, whatever happened in it.
    const auto removeFiles = qScopeGuard([this] { RemoveExtracted(); });
    Log(QStringLiteral("Jedes Programm der Startliste darf höchstens %1 Sekunden laufen ([Update] RunTimeout)")
            .arg(m_settings.runTimeoutSeconds));
    // Asked once for the whole list. access() judges by the real user id and gives 0 when writing
    // is allowed.
    const bool toolDirWritable = ::access(QFile::encodeName(m_programDir).constData(), W_OK) == 0;
    const QString notInstalled = QStringLiteral("das Update %1 gilt als nicht installiert und kann erneut installiert "
                                                "werden.")
                                     .arg(m_packageVersion);
    for (const QString& line : std::as_const(m_runList)) {
        TRunEntry entry = ParseRunLine(line, m_options.DBName, m_options.TimesParam);
        // Must come before the lookup in m_extracted, which uses the final name: with a writable
        // tool folder the package has to contain VarodanAutoUpdateNoAdmin.
        ApplyNoAdminSwitch(entry, m_programDir, toolDirWritable);
        // No is an answer: the entry is not started and the update is still complete.
        if (entry.postInstall) {
            // Checked ahead of AskYesNo so that the log tells an entry left out for want of a
            // window from one the user declined.
            if (!m_view->CanAsk()) {
                Log(QStringLiteral("Ohne Fenster mit Nein beantwortet, nicht gestartet: %1 (%2)")
                        .arg(entry.fileName, entry.description));
                continue;
            }
            if (!m_view->AskYesNo(entry.description)) {
                Log(QStringLiteral("Mit Nein beantwortet, nicht gestartet: %1 (%2)").arg(entry.fileName, entry.description));
                continue;
            }
        }
        // What follows in the list may build on this program: the first that fails ends it.
        if (!m_extracted.contains(entry.fileName))
            throw RunListFailed(QStringLiteral("Das Programm %1 ist nicht in diesem Paket, nicht gestartet; %2")
                                    .arg(entry.fileName, notInstalled));
        // The name was found among the extracted files above, so this path leads to a file from
        // the package. A name such as "../x" that is not in that list has already ended the run
        // list.
        const QString program = m_extractDir + QLatin1Char('/') + entry.fileName;
        // Replaces all permission bits with read, write and execute for the owner; without the
        // execute bit the start would fail.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Log(QStringLiteral("Gestartet: ") + entry.fileName);
        // Returns once the program has ended or was stopped, so the entries run one after the
        // other, each with the extraction folder as its working folder.
        const TProgramEnd end = m_starter(program, entry.arguments, m_extractDir);
        QString how;
        switch (end.kind) {
        case TProgramEnd::Exited:
            if (end.exitCode == 0) {
                Log(QStringLiteral("Beendet mit Exitcode 0: ") + entry.fileName);
                // Goes on with the next line of the run list, not just out of the switch; the
                // cases that break instead end in the exception below.
                continue;
            }
            how = QStringLiteral("endete mit Exitcode %1").arg(end.exitCode);
            break;
        case TProgramEnd::NotStarted:
            how = QStringLiteral("konnte nicht gestartet werden");
            break;
        case TProgramEnd::Crashed:
            how = QStringLiteral("ist abgestürzt oder wurde abgebrochen");
            break;
        case TProgramEnd::TimedOut:
            how = QStringLiteral("lief länger als %1 Sekunden ([Update] RunTimeout) und wurde beendet")
                      .arg(m_settings.runTimeoutSeconds);
            break;
        }
        // Run turns this into RunListFailedCode. The version is not recorded, which is what allows
        // the same package to be installed again.
        throw RunListFailed(QStringLiteral("Das Programm %1 %2; %3").arg(entry.fileName, how, notInstalled));
    }
    // Reached when each entry ended with 0 or was declined, and also with an empty run list.
    const QVersionNumber version = ParsePackageVersion(m_packageVersion);
    // Record gives back the version the record holds. If this run installed 1.4 and 1.5 comes
    // back, another run was ahead, and the second message names 1.5.
    const QVersionNumber recorded = TInstalledUpdate(InstalledFile()).Record(ProductName(), version);
    if (recorded == version)
        Log(QStringLiteral("Update %1 für %2 installiert, vermerkt in %3").arg(m_packageVersion, ProductName(), InstalledFile()));
    else
        Log(QStringLiteral("Update %1 für %2 beendet; ein anderer Lauf hat inzwischen %3 installiert, der Vermerk bleibt %3")
                .arg(m_packageVersion, ProductName(), recorded.toString()));
}
