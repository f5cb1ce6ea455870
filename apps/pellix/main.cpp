#include "DataReport.h"
#include "DialogAlleReports.h"
#include "DialogFilterRepEinst.h"
#include "DialogStundenuebersicht.h"
#include "DbPasswordPrompt.h"
#include "DialogSynchronisieren.h"
#include "FormWait.h"
#include "FrmPersonal.h"
#include "FrmGruppen.h"
#include "KalenderFenster.h"
#include "MessageDialog.h"
#include "MyStdPreview.h"
#include "PellixRun.h"
#include "ReportCommands.h"
#include "ReportTabelle.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellix"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pellix: Projektcontrolling und Zeiterfassung"));
    parser.addHelpOption();
    const QCommandLineOption pg(QStringLiteral("pg"),
                                QStringLiteral("PostgreSQL-Datenbank (libpq-Verbindungsangabe) als aktive Datenbank."),
                                QStringLiteral("connection"));
    parser.addOption(pg);
    parser.process(app);
    InstallMessageDialog();
    InstallWaitDialog();
    InstallDbPasswordPrompt();
    RegisterTimeRecordingWindows();
    RegisterMobileSyncWindows();
    RegisterMasterdataWindows();
    RegisterMasterdataGroups();
    InstallDataReportPreview();
    RegisterAlleReportsDialog();
    TReportFactories reportFactories;
    reportFactories.SelectReportEinst = [](const QString& dlgName, const QString& caption, const QString& ids,
                                           QWidget* parent) { return SelectReportEinst(dlgName, caption, ids, parent); };
    SetReportFactories(std::move(reportFactories));
    InstallReportPreviewHooks();
    SetStdUebersPrintHook(PreviewStdUebers);
    TPellixRunOptions options;
    options.pgConnection = parser.value(pg);
    return RunPellix(options);
}
