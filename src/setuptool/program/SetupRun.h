#pragma once

#include "SetupOptions.h"
#include "VarodanError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TLogfile;
class TRunFolder;
class TSetupView;

// Settings the run reads from the edition's settings file.
struct TSetupSettings {
    bool isRemote = false;  // [Data] IsRemote: new databases go to the catalogue's server
    QString signKeyFile;    // [Update] SignKeyFile: secret key of the package signature
    QString publicKey;      // [Update] PublicKey: checks the package before extraction
    // The record of the highest update installed (outside the database); empty:
    // "InstalledUpdate.ini" in Tolvane's own folder, the installation every account runs.
    QString installedFile;
    // [Update] RunTimeout: how long each program of the run list may run, in seconds.
    int runTimeoutSeconds = kDefaultRunTimeoutSeconds;
    static constexpr int kDefaultRunTimeoutSeconds = 3600;
};
TSetupSettings ReadSetupSettings();

// Without window: every message box of the steps is logged instead of shown, and every
// question is answered No (or Cancel, or OK where there is no No).
void AnswerQuestionsInLog(TLogfile& log);

// How a program of the run list ended.
struct TProgramEnd {
    enum Kind { Exited, NotStarted, Crashed, TimedOut };
    Kind kind = NotStarted;
    int exitCode = -1;
    static TProgramEnd exited(int code) { return {Exited, code}; }
    bool ok() const { return kind == Exited && exitCode == 0; }
};

// Starts a program of the run list and waits until it has ended, at most timeoutSeconds; then
// it is ended (terminated, killed when it does not go).
TProgramEnd StartAndWait(const QString& program, const QStringList& arguments, const QString& workDir,
                         int timeoutSeconds, const std::function<void()>& whileWaiting = {});

// A program of the run list that did not end with 0 or could not be started: the update counts
// as not installed, so the same package can run again. Ends the run with exit 3. A post-install
// entry answered No is not started and fails nothing.
class RunListFailed : public VarodanError {
public:
    using VarodanError::VarodanError;
};

// The set-up tool's run: the flagged steps in their fixed order. An error ends the run: the
// later steps are skipped and logged, the exit code says what happened.
class TSetupRun final {
public:
    enum ExitCode { Done = 0, StepFailed = 1, PackageRefusedCode = 2, RunListFailedCode = 3 };
    using Starter = std::function<TProgramEnd(const QString& program, const QStringList& arguments, const QString& workDir)>;
    // Imports one settings file into the database; 0 or more when imported, else the error of
    // the profile store (-4: exists and not replaced).
    using SettingsImporter = std::function<int(const QString& file, const QString& dbName, bool replace)>;

    TSetupRun(TSetupOptions options, TSetupSettings settings, TLogfile& log);
    ~TSetupRun();
    TSetupRun(const TSetupRun&) = delete;
    TSetupRun& operator=(const TSetupRun&) = delete;

    // Folder of the setup script and of the administrator check (default: the program's).
    void SetProgramDir(const QString& dir) { m_programDir = dir; }
    // Starts a program of the run list and returns once it has ended (default: StartAndWait
    // with the run's time limit).
    void SetStarter(Starter starter) { m_starter = std::move(starter); }
    // The window, when there is one (not owned); without it nothing is shown or asked.
    void SetView(TSetupView* view);
    // The profile store's import (it lives above this GUI-free part).
    void SetSettingsImporter(SettingsImporter importer) { m_importer = std::move(importer); }

    int Run();

    const TSetupOptions& Options() const { return m_options; }
    QStringList RunList() const { return m_runList; }
    // The folder of the last extraction; removed again once the run list has ended, unless a
    // program it started still runs.
    QString ExtractDir() const { return m_extractDir; }

private:
    void DoNewKey();
    void DoGenerateDB();
    void DoUpgradeDB();
    void DoDropDB();
    void PackFiles();
    void ImportReportSettings();
    void DoCheckDB();
    void UnpackFiles();
    void RunFiles();

    void Log(const QString& text);
    bool DatabaseKnown() const;
    void RemoveExtracted();
    QString InstalledFile() const;

    TSetupOptions m_options;
    TSetupSettings m_settings;
    std::unique_ptr<TSetupView> m_quietView;
    TSetupView* m_view = nullptr;
    SettingsImporter m_importer;
    TLogfile& m_log;
    QString m_programDir;
    Starter m_starter;
    QStringList m_runList;
    QStringList m_extracted;
    QString m_extractDir;
    std::unique_ptr<TRunFolder> m_runFolder;  // still to be removed
    QString m_packageVersion;                 // of the package extracted, recorded once its run list ended well
};
