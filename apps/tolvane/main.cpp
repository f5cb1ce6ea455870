#include "AllParams.h"
#include "EngineErrorNotice.h"
#include "Form1.h"
#include "FormatSettings.h"
#include "GuardedApplication.h"
#include "LogFile.h"
#include "MessageDlg.h"
#include "MessageDialog.h"
#include "ProgramInfo.h"
#include "SettingsImport.h"
#include "SetupOptions.h"
#include "SetupRun.h"
#include "StartProgram.h"
#include "VarodanError.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TSetupOptions options = ParseSetupCommandLine(arguments);
    const bool windowed = RunsWithWindow(options.Quiet, qEnvironmentVariable("QT_QPA_PLATFORM"),
                                         qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
    std::unique_ptr<QCoreApplication> app;
    if (windowed)
        app = std::make_unique<TGuardedApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tolvane"));
    // numbers, dates and names in German whatever the workstation's locale
    UseProgramLocale();
    try {
        StartProgram(EditionOfRun(DetectEdition(ResourceDir(), ProgramDir()), options));
    } catch (const VarodanError& e) {
        std::fprintf(stderr, "Tolvane: %s\n", qPrintable(e.message()));
        return TSetupRun::StepFailed;
    }
    SetAllParams(std::make_unique<TAllParams>(IsSmallEdition()));
    TLogfile log(SettingsDir() + QStringLiteral("Tolvane.log"));
    log.SetMaxEntries(1000);
    log.SetEnabled(true);
    // No window holds an engine error's details: its text goes to the log, the error box (or,
    // without a window, the log) says what failed.
    SetEngineErrorPresenter(LoggingEngineErrorPresenter([](const QString& text) { ShowErrorMsg(text); }));
    TSetupRun run(options, ReadSetupSettings(), log);
    run.SetSettingsImporter(ImportSettingsFile);
    if (!windowed) {
        AnswerQuestionsInLog(log);
        return run.Run();
    }
    // Closing the window does not end a run halfway; the run ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallMessageDialog();
    TForm1 form(run);
    QObject::connect(&form, &TForm1::finished, app.get(), [](int code) { QCoreApplication::exit(code); },
                     Qt::QueuedConnection);
    form.show();
    return app->exec();
}
