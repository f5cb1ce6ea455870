/*
 * Starts the Pellix desktop program: it sets up the Qt application and a German locale, reads the
 * command line, installs the dialog, window and report hooks, and then hands over to RunPellix,
 * whose result becomes the exit code. The hooks are registered first, so that they are in place
 * when RunPellix starts. Reports are reached through a set of factories that create dialogs and
 * report objects on demand; main owns the settings dialogs, while a report object passes to its
 * caller.
 */
#include "ComboAccessible.h"
#include "ConnectionFactory.h"
#include "DataReport.h"
#include "DialogAlleReports.h"
#include "DialogFilterRepEinst.h"
#include "DialogStundenuebersicht.h"
#include "DbPasswordPrompt.h"
#include "DialogSynchronisieren.h"
#include "DlgProjParam.h"
#include "DlgRepBenutzer.h"
#include "DlgRepProjektListe.h"
#include "DlgRepZeiten.h"
#include "DlgPlannerItemZeitDrop.h"
#include "DlgStdZ.h"
#include "FormList.h"
#include "FormatSettings.h"
#include "FormWait.h"
#include "FrmPersonal.h"
#include "FrmProjekt.h"
#include "FrmGruppen.h"
#include "GuardedApplication.h"
#include "KalenderFenster.h"
#include "MainForm.h"
#include "MessageDialog.h"
#include "MyStdPreview.h"
#include "PellixRun.h"
#include "RepStdZ.h"
#include "ReportBenutzer.h"
#include "ReportCommands.h"
#include "ReportTabelle.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    // an exception escaping from a window is reported and the program goes on
    TGuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellix"));
    // numbers, dates and names in German whatever the workstation's locale; the chosen
    // language follows once the options are read
    UseProgramLocale();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pellix: Projektcontrolling und Zeiterfassung"));
    parser.addHelpOption();
    const QCommandLineOption pg(QStringLiteral("pg"),
                                QStringLiteral("PostgreSQL-Datenbank (libpq-Verbindungsangabe) als aktive Datenbank."),
                                QStringLiteral("connection"));
    parser.addOption(pg);
    // process() ends the program itself for --help or an unknown option, so none of the hooks
    // below is installed then.
    parser.process(app);
    InstallMessageDialog();
    InstallWaitDialog();
    InstallComboBoxNames();
    InstallDbPasswordPrompt();
    RegisterTimeRecordingWindows();
    RegisterDropItemDialog();
    RegisterMobileSyncWindows();
    RegisterMasterdataWindows();
    RegisterMasterdataGroups();
    RegisterMasterdataDefinitions();
    RegisterMasterdataProjects();
    InstallDataReportPreview();
    RegisterAlleReportsDialog();
    InstallReportPreviewHooks();
    SetStdUebersPrintHook(PreviewStdUebers);
    // The report settings dialogs live until the program ends; made when the registry is built.
    std::unique_ptr<TDialogStundenzettel> stundenzettelDialog;
    // Like the pointer above, these are declared after app and so destroyed before it, since
    // widgets must not outlive the QApplication.
    std::unique_ptr<TDlgReportBenutzer> benutzerDialog;
    std::unique_ptr<TDlgReportZeiten> zeitenDialog;
    std::unique_ptr<TDlgReportProjektListe> projektListeDialog;
    TReportFactories reports;
    // The pointers are captured by reference, so this factory may run only while main's locals
    // exist. A later call finds them filled and hands out the same dialogs; main keeps ownership.
    reports.Dialogs = [&stundenzettelDialog, &benutzerDialog, &zeitenDialog, &projektListeDialog] {
        if (!stundenzettelDialog)
            stundenzettelDialog = std::make_unique<TDialogStundenzettel>();
        if (!benutzerDialog)
            benutzerDialog = std::make_unique<TDlgReportBenutzer>();
        if (!zeitenDialog)
            zeitenDialog = std::make_unique<TDlgReportZeiten>();
        if (!projektListeDialog)
            projektListeDialog = std::make_unique<TDlgReportProjektListe>();
        TReportDialogs dialogs;
        dialogs.Stundenzettel = stundenzettelDialog.get();
        dialogs.Benutzer = benutzerDialog.get();
        dialogs.Zeiten = zeitenDialog.get();
        dialogs.ProjektListe = projektListeDialog.get();
        return dialogs;
    };
    // DatabaseConnection() is called when a report is made, not at registration. The setup
    // argument is ignored.
    reports.Stundenzettel = [](const TStundenzettelSetup&) -> std::unique_ptr<TStundenzettelReport> {
        return std::make_unique<TStundenzettelRoadReport>(DatabaseConnection());
    };
    reports.Benutzer = [] { return std::make_unique<TReportBenutzer>(); };
    reports.SelectReportEinst = [](const QString& dlgName, const QString& caption, const QString& ids, QWidget* parent) {
        return SelectReportEinst(dlgName, caption, ids, parent);
    };
    SetReportFactories(std::move(reports));
    TPellixRunOptions options;
    // Empty when --pg was not given, as the option has no default.
    options.pgConnection = parser.value(pg);
    // A project window opens on the project the other windows last announced.
    options.onRunning = [](TVarodanMainForm& main) {
        TProjektFenster::SetProjectLinkSource([&main] { return main.Messages().ProjektLinkAktProject; });
        // The source holds a reference to the main window, so an empty one replaces it when that
        // window is destroyed.
        QObject::connect(&main, &QObject::destroyed, [] { TProjektFenster::SetProjectLinkSource({}); });
    };
    return RunPellix(options);
}
