/*
 * Keeps one process-wide record of edition flags, names and folders, and works out where the
 * program and its shipped files lie. The flags must be set before InitProductNames turns them into
 * names; until then the product names read as empty texts. The help file name and settings folder
 * have their own setters, while the program and resource folders are worked out afresh at each
 * call.
 */
#include "ProgramInfo.h"

#include "Diverse.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

struct ProgramNames {
    unsigned char flags = EditionFull;
    QString productName;
    QString registryProductName;
    QString settingsFileName;
    QString editionSubFolder;
    QString settingsFolderName;
    QString quickTimeRunValue;
    QString syncRunValue;
    QString helpFileName;
    QString settingsDir;
};

ProgramNames& names()
{
    static ProgramNames n;
    return n;
}

QString withSlash(QString dir)
{
    // An empty folder stays empty: a slash would turn "not set" into the root folder.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

}  // namespace

unsigned char ProgramVariantFlags() { return names().flags; }
void SetProgramVariantFlags(unsigned char flags) { names().flags = flags; }
// Tests one bit, so the mobile value 13 (8 + 4 + 1) counts as small too, while 5 (4 + 1) is small
// but not mobile.
bool IsSmallEdition() { return names().flags & 4; }
bool IsMobileEdition() { return names().flags & 8; }

void InitProductNames()
{
    ProgramNames& n = names();
    QString product;
    // Bit 3 has to be asked first: 13 holds bit 2 as well and would otherwise take the smaller
    // edition's names.
    if (n.flags & 8)
        product = QStringLiteral("Pellix");
    else if (n.flags & 4)
        product = QStringLiteral("Quendor");
    else
        product = QStringLiteral("Varodan");
    n.productName = product;
    n.registryProductName = product;
    n.settingsFileName = product + QStringLiteral(".ini");
    n.editionSubFolder = (n.flags & (8 | 4)) ? product + QLatin1Char('/') : QString();
    n.settingsFolderName = QStringLiteral("Varodan");
    n.quickTimeRunValue = QStringLiteral("Brisotel");
    n.syncRunValue = QStringLiteral("Dravelin");
}

QString ProductName() { return names().productName; }
QString RegistryProductName() { return names().registryProductName; }
QString SettingsFileName() { return names().settingsFileName; }
QString EditionSubFolder() { return names().editionSubFolder; }
QString SettingsFolderName() { return names().settingsFolderName; }
QString QuickTimeRunValue() { return names().quickTimeRunValue; }
QString SyncRunValue() { return names().syncRunValue; }
QString HelpFileName() { return names().helpFileName; }
void SetHelpFileName(const QString& name) { names().helpFileName = name; }

QString ProgramDir()
{
    // applicationDirPath needs an application object. Before one exists, the link to the running
    // file is resolved and its last part cut off: "/opt/x/bin/prog" gives "/opt/x/bin/".
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2));
}

QString TempDir() { return NormalizePath(GetTempDir()); }

QString SettingsDir() { return names().settingsDir; }
void SetSettingsDir(const QString& dir) { names().settingsDir = withSlash(dir); }

QString ResourceDir()
{
    const QByteArray env = qgetenv("VARODAN_RESOURCE_DIR");
    // The variable wins without a check that the folder exists; a relative value counts from the
    // current working folder.
    if (!env.isEmpty())
        return withSlash(QDir::cleanPath(QFileInfo(QFile::decodeName(env)).absoluteFilePath()));
    const QString exeDir = ProgramDir();
    // Installed: <prefix>/bin/<program> and <prefix>/share/varodan. Build tree: the programs
    // and tests sit one or two folders below the build folder, which holds "resources".
    const QString candidates[] = {
        QStringLiteral("../share/varodan"),
        QStringLiteral("resources"),
        QStringLiteral("../resources"),
        QStringLiteral("../../resources"),
    };
    for (const QString& candidate : candidates) {
        const QString dir = QDir::cleanPath(exeDir + candidate);
        if (QFileInfo(dir).isDir())
            return withSlash(dir);
    }
    // No candidate exists: the installed place is returned all the same, so the result may name a
    // folder that is not there.
    return withSlash(QDir::cleanPath(exeDir + candidates[0]));
}
