/*
 * Decides whether the commands on databases, exports and parameter definitions may run, and
 * carries out the database switch and the creation of a database. The checks are small functions
 * without widgets that return a text number, 0 for allowed, or a ready refusal text, empty for
 * allowed. ExtrasCommandRefusal picks the check for a command name and fetches the right it needs
 * through a callback. Switching and creating work on global connection state, so the order in
 * which that state is set, used and put back matters.
 */
#include "ExtrasWork.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DBUtil.h"
#include "ProjektParam.h"
#include "RechteWork.h"
#include "Diverse.h"
#include "Sprache.h"
#include "SqlDialect.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString extrasText(int id, const QString& repl = QString())
{
    // Without a string table the inserted value itself is the text, so a refusal built from a
    // folder name still comes out non-empty.
    if (!SprachStrings())
        return repl;
    // A null repl selects the plain text; an empty but non-null one still goes through the message
    // with its placeholder.
    return repl.isNull() ? SprachStrings()->LoadStr(id) : SprachStrings()->GetMsgString(id, repl);
}

}  // namespace

QString ProposeNewDbFolder(const QString& activeDbFolder)
{
    if (activeDbFolder.isEmpty())
        return QString();
    return GetFreeDirName(activeDbFolder, QStringLiteral("db"), false);
}

bool FolderHoldsDatabase(const QString& folder)
{
    const QDir dir(folder);
    // Only files directly in the folder count, not those in subfolders; a folder that does not
    // exist holds no database.
    return dir.exists() && !dir.entryList({QStringLiteral("*.db")}, QDir::Files).isEmpty();
}

QString NewDbFolderRefusal(const QString& folder)
{
    // This test comes first so that the later ones only see an absolute path. Two dots are refused
    // anywhere, even inside a name such as "a..b".
    if (folder.trimmed().isEmpty() || !QDir::isAbsolutePath(folder) || folder.contains(QStringLiteral("..")))
        return QStringLiteral("Bitte geben Sie einen absoluten Ordner an: %1").arg(folder);
    if (IsNetworkPath(folder))
        return QStringLiteral("Der Ordner liegt nicht auf diesem Rechner: %1").arg(folder);
    if (FolderHoldsDatabase(folder))
        return extrasText(1113, folder);
    return QString();
}

bool SwitchToTestNeeded(const QString& activeDb, const QString& testDb)
{
    return activeDb.compare(testDb, Qt::CaseInsensitive) != 0;
}

bool SwitchToWorkNeeded(const QString& activeDb, const QString& workDb)
{
    return activeDb.compare(workDb, Qt::CaseInsensitive) != 0;
}

bool ActivateDatabase(bool testDatabase, const std::function<bool()>& openDatabase)
{
    const QString target = testDatabase ? RemoteTestDB() : RemoteUserDB();
    const bool needed = testDatabase ? SwitchToTestNeeded(DatabaseName(), target) : SwitchToWorkNeeded(DatabaseName(), target);
    if (!needed)
        return false;
    // Flag and name must be set before the callback runs, because it takes no argument telling it
    // which database to open.
    SetUseTestDatDir(testDatabase);
    SetDatabaseName(target);
    return openDatabase();
}

int AdressenRefusal(int adrSource) { return adrSource != 0 ? 6790 : 0; }

QString FilterProjectsSection(const QString& windowName)
{
    static const QList<QPair<QString, QString>> sections = {
        {QStringLiteral("FrmAufw"), QStringLiteral("AufwFenster")},
        {QStringLiteral("FrmRech"), QStringLiteral("RechnungFenster")},
        {QStringLiteral("FrmAngeb"), QStringLiteral("AngebotsFenster")},
        {QStringLiteral("FrmUmsPlan"), QStringLiteral("UmsPlanFenster")},
        {QStringLiteral("FrmVorgang"), QStringLiteral("VorgangFenster")},
        {QStringLiteral("FrmTlst2"), QStringLiteral("TlstFenster")},
    };
    for (const auto& [window, section] : sections)
        if (window.compare(windowName, Qt::CaseInsensitive) == 0)
            return section;
    return QString();
}

QStringList WindowsToOpen(const QString& windowName, bool filterProjects)
{
    if (filterProjects && !FilterProjectsSection(windowName).isEmpty())
        return {QStringLiteral("FrmProj"), windowName};
    return {windowName};
}

QString ExportTableFileName(const QString& caption, const QString& ext)
{
    QString name;
    // Example: the caption "..A/B: C" with "csv" loses the slash and the colon, then the leading
    // dots, and gives "Tab_AB C.csv".
    for (const QChar c : caption) {
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            continue;
        name += c;
    }
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return QStringLiteral("Tab_") + name + QLatin1Char('.') + ext;
}

QString ExportTableFilter(const QStringList& formats)
{
    // The entries keep this fixed order whatever the order of formats; ";;" is the separator Qt
    // file dialogs expect between filters.
    QStringList parts;
    if (formats.contains(QLatin1String("xlsx")))
        parts << QStringLiteral("Excel-Dateien (*.xlsx)");
    if (formats.contains(QLatin1String("csv")))
        parts << QStringLiteral("CSV-Dateien (*.csv)");
    if (formats.contains(QLatin1String("txt")))
        parts << QStringLiteral("Textdateien (*.txt)");
    return parts.join(QStringLiteral(";;"));
}

int ExportZeitenRefusal(int right) { return right == 2 || right < 0 ? 2277 : 0; }
int ExportTabelleRefusal(bool noAccess) { return noAccess ? 2277 : 0; }
int FavoritenRefusal(bool noAccess) { return noAccess ? 2273 : 0; }

int EditParamDefsRefusal(bool anyChildOpen, bool paramDefActive, int right)
{
    if (anyChildOpen)
        return 6318;
    if (paramDefActive)
        return 6319;
    if (right == 2 || right < 0)
        return 2275;
    return 0;
}

int ExtrasCommandRefusal(const QString& command, const TAreaRight& right, bool anyChildOpen, bool paramDefActive)
{
    // Command names match without regard to case. Each branch passes its own default right, which
    // decides the outcome for a user without an entry.
    auto is = [&command](const char* name) { return command.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("DlgExportZeiten"))
        return ExportZeitenRefusal(right(QStringLiteral("FrmImport"), 0));
    if (is("DlgExportTabelle"))
        return ExportTabelleRefusal(TRechteWork::isNo(right(QStringLiteral("FrmImport"), 0)));
    if (is("Dokumentvorlagen"))
        return ExportTabelleRefusal(TRechteWork::isNo(right(QStringLiteral("FrmTempl"), 0)));
    // 100 means no entry: the user's own favourites, allowed.
    if (is("DlgFavoriten"))
        return FavoritenRefusal(TRechteWork::isNo(right(QStringLiteral("FrmFav"), 100)));
    if (is("DlgProjektparameter"))
        return EditParamDefsRefusal(anyChildOpen, paramDefActive, right(QStringLiteral("FrmPrPa"), 0));
    return 0;
}

QString FavoritenOwnFilter(const SqlDialect& dialect, const QString& kuerzel)
{
    return QStringLiteral("(KUERZEL=") + dialect.literal(kuerzel) + QLatin1Char(')');
}

QString CreateNewDatabaseAt(const QString& name, const QString& description, const QString& folder, bool defaultData)
{
    if (!folder.isEmpty()) {
        // Checked before mkpath, so a refused folder is never created on disk.
        const QString refusal = NewDbFolderRefusal(folder);
        if (!refusal.isEmpty())
            return refusal;
        QDir().mkpath(folder);
    }
    // The generator makes the new database the current one; it is not opened here.
    const QString active = CurrentDatabaseName();
    try {
        TGenerateDB gen(name, description);
        // The connection has to be made before Execute, which does the generating.
        if (AllParams())
            AllParams()->ConnectSchemaCreator(gen);
        gen.Execute(folder, defaultData);
    } catch (...) {
        // The previous database becomes current again on failure too, before the error travels on
        // to the caller.
        SetCurrentDatabaseName(active);
        throw;
    }
    SetCurrentDatabaseName(active);
    return QString();
}

int EditParamDefsRefusalOf(const TProjektParamList* tlParams, bool anyChildOpen, int right)
{
    // Tested here as well so that the list is not asked while a child window is open; the call
    // below can therefore pass false.
    if (anyChildOpen)
        return 6318;
    return EditParamDefsRefusal(false, tlParams && tlParams->IsParamDefActive(), right);
}
