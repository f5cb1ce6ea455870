/*
 * Answers the questions behind the window commands, the options dialog, help and the table export,
 * and leaves the showing to the caller. Refusals, window lists and file dialog settings come back
 * as values. The export takes two calls: ExportTableStart checks the window and proposes a file,
 * then ExportTableTo writes it and keeps its folder for the next time.
 */
#include "MainExtras.h"

#include "ConnectionGlobals.h"
#include "DBOptions.h"
#include "ExtrasWork.h"
#include "Global.h"
#include "MainLayout.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "AllParams.h"
#include "UserOptions.h"

#include <QFileInfo>

bool ParamDefsInUse()
{
    const TProjektParamList* tl = AllParams() ? AllParams()->TlParams() : nullptr;
    return tl && tl->IsParamDefActive();
}

QStringList OptionViews(const QStringList& boxEntries, bool command)
{
    QStringList views = boxEntries;
    if (!command)
        views.removeAll(QString());
    return views;
}

void SaveOptions(const QString& databaseBefore)
{
    // If the dialog opened on "A" and "B" is active now, the database's options are skipped; "a"
    // and "A" count as the same database.
    if (DatabaseName().compare(databaseBefore, Qt::CaseInsensitive) == 0)
        SaveDBOptions();
    SaveUserOptions();
}

bool ExtrasAsksParamDefs(const QString& command, bool anyChildOpen)
{
    return command.compare(QLatin1String("DlgProjektparameter"), Qt::CaseInsensitive) == 0 && !anyChildOpen;
}

TOpenOutcome OpenCommand(const QString& windowName, int adrSource,
                                            const std::function<bool(const QString& section)>& filterProjectsOf)
{
    TOpenOutcome outcome;
    if (windowName.compare(QLatin1String("FrmAdr"), Qt::CaseInsensitive) == 0)
        outcome.refusal = AdressenRefusal(adrSource);
    if (outcome.refusal)
        return outcome;
    // A window without a section counts as filtered, and so does a missing filterProjectsOf; the
    // order of the tests keeps an empty function from being called.
    const QString section = FilterProjectsSection(windowName);
    // Filtered by projects when nothing is stored.
    const bool filterProjects = section.isEmpty() || !filterProjectsOf || filterProjectsOf(section);
    outcome.windows = WindowsToOpen(windowName, filterProjects);
    return outcome;
}

TOpenOutcome OpenCommand(const QString& windowName, const TMainLayoutStore& store)
{
    return OpenCommand(windowName, GlobalVars().AdrSource.AdrSource,
                       [&store](const QString& section) { return store.FilterProjects(section); });
}

THelpRoad MainHelpRoad(THelpCommand command)
{
    return ::HelpRoad(command, ProgramDir(), ProductName(), Global() ? Global()->LangCode : QString(), ProjectContact());
}

TTableExportStart ExportTableStart(TTableExportTarget* target, const QString& chosenFile)
{
    TTableExportStart start;
    if (!target)
        return start;
    if (QString why; !target->Available(why)) {
        start.refusal = why;
        return start;
    }
    start.ok = true;
    // With a file given, ok is true and dialog stays empty, so the caller can go straight to
    // ExportTableTo.
    if (chosenFile.isEmpty()) {
        const QString csv = QStringLiteral("csv");
        start.dialog = TExportFileDialog{ExportDir(), ExportTableFilter({csv, QStringLiteral("txt"), QStringLiteral("xlsx")}),
                                         ExportTableFilter({csv}), csv, ExportTableFileName(target->Caption(), csv)};
    }
    return start;
}

bool ExportTableTo(TTableExportTarget& target, const QString& file, bool picked)
{
    // The export comes first, so one that throws leaves the stored export folder as it was.
    target.Export(file);
    SetExportDir(QFileInfo(file).absolutePath() + QLatin1Char('/'));
    return picked;
}

