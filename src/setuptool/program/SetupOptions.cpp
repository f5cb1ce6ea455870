/*
 * Turns the command line into one options record and derives from it, the installed files and the
 * display settings which edition runs and whether a window is shown. Parsing starts with unpacking
 * switched on, and the options for other work switch it off. Arguments are applied from left to
 * right, so a later one can overwrite what an earlier one set. The functions keep no state between
 * calls.
 */
#include "SetupOptions.h"

#include "IniFile.h"
#include "ProgramInfo.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString trimQuotesAndBlanks(QString text)
{
    // The two ends never cross: text made up of blanks and quotes alone ends with begin equal to
    // end and gives an empty string.
    qsizetype begin = 0;
    qsizetype end = text.size();
    auto skip = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('"'); };
    while (begin < end && skip(text.at(begin)))
        ++begin;
    while (end > begin && skip(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The folder of a file with a final separator ("\" is read as "/").
QString folderOf(const QString& file)
{
    // "a\b\c.ini" gives "a/b/"; a bare "c.ini" gives an empty string.
    QString path = QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

}  // namespace

QString ParamValue(const QString& argument)
{
    const qsizetype eq = argument.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : trimQuotesAndBlanks(argument.mid(eq + 1));
}

TSetupOptions ParseSetupCommandLine(const QStringList& arguments)
{
    TSetupOptions o;
    for (const QString& arg : arguments) {
        // The upper-cased copy serves for matching, while values are cut from the original
        // argument, so paths and database names keep their case.
        const QString up = arg.toUpper();
        auto prefix = [&up](const char* option) { return up.startsWith(QLatin1String(option)); };
        if (prefix("/DIR=")) {
            o.DBName = arg.mid(5);
        } else if (prefix("/DB=")) {
            o.DBName = arg.mid(4);
        } else if (prefix("/CHECK")) {
            // This is a prefix match, so "/CHECKDB" selects the check as well.
            o.CheckDB = true;
            o.Einpacken = false;
            o.Auspacken = false;
        } else if (prefix("/SOURCEDIR=")) {
            o.SourceDir = ParamValue(arg);
        } else if (prefix("/SETTINGSDIR=")) {
            o.SettingsDir = ParamValue(arg);
        } else if (prefix("/FILE=")) {
            o.SettingsFile = ParamValue(arg);
            // The folder follows from the file, so a "/SETTINGSDIR=" further right replaces the
            // folder but leaves SettingsFile set, and the import then still takes the single file.
            o.SettingsDir = folderOf(o.SettingsFile);
        } else if (prefix("/VERSION=")) {
            o.Version = arg.mid(9).trimmed();
        } else if (up == QLatin1String("/EIN")) {
            o.Einpacken = true;
            o.Auspacken = false;
        } else if (up == QLatin1String("/IMPORTSETTINGS")) {
            o.ImportSettings = true;
            o.Auspacken = false;
        } else if (up == QLatin1String("/GENERATEDB")) {
            o.GenerateDB = true;
            o.Auspacken = false;
        } else if (up == QLatin1String("/UPGRADEDB")) {
            o.UpgradeDB = true;
            o.Auspacken = false;
        } else if (up == QLatin1String("/DROP")) {
            o.DropDB = true;
            o.Auspacken = false;
            o.Einpacken = false;
        } else if (up == QLatin1String("/TEST")) {
            o.isTestDB = true;
        } else if (prefix("/TIMES=")) {
            o.TimesParam = arg;
        } else if (prefix("/PRG=")) {
            // Upper-cased here because EditionOfRun compares with "PELLIX" exactly; "/PRG=pellix"
            // works for that reason.
            o.Prg = arg.mid(5).toUpper();
        } else if (up == QLatin1String("/QUIET")) {
            o.Quiet = true;
        } else if (prefix("/NEWKEY=")) {
            o.NewKeyFile = ParamValue(arg);
            o.Auspacken = false;
        } else {
            o.Ignored.append(arg);
        }
    }
    return o;
}

unsigned char DetectEdition(const QString& resourceDir, const QString& programDir)
{
    const QString versionIni = QDir(resourceDir).filePath(QStringLiteral("Version.ini"));
    // An empty resourceDir is ruled out separately, since QDir reads an empty path as the current
    // folder and an unrelated Version.ini there would decide the edition.
    if (!resourceDir.isEmpty() && QFileInfo(versionIni).isFile()) {
        const QString name = TIniFile(versionIni).ReadString(QStringLiteral("Program"), QStringLiteral("Name"), {});
        if (name.compare(QLatin1String("Quendor"), Qt::CaseInsensitive) == 0)
            return EditionQuendor;
        if (name.compare(QLatin1String("Pellix"), Qt::CaseInsensitive) == 0)
            return EditionPellix;
        return EditionFull;
    }
    return QFileInfo(QDir(programDir).filePath(QStringLiteral("Varodan"))).isFile() ? EditionFull : EditionQuendor;
}

unsigned char EditionOfRun(unsigned char detected, const TSetupOptions& options)
{
    return options.Prg == QLatin1String("PELLIX") ? static_cast<unsigned char>(EditionPellix) : detected;
}

bool RunsWithWindow(bool quiet, const QString& qpaPlatform, const QString& display, const QString& waylandDisplay)
{
    // Compared by prefix because Qt lets a platform name carry options after a colon, as in
    // "offscreen:...".
    if (quiet || qpaPlatform.startsWith(QLatin1String("offscreen")) || qpaPlatform.startsWith(QLatin1String("minimal")))
        return false;
    return !qpaPlatform.isEmpty() || !display.isEmpty() || !waylandDisplay.isEmpty();
}
