/*
 * Sets up the process-wide names and the settings folder in a fixed order: the flags first, then
 * the names derived from them, then the help file name and the folder, which are built from those
 * names.
 */
#include "StartProgram.h"

#include "Diverse.h"
#include "OzqShell.h"
#include "ProgramInfo.h"
#include "VarodanError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString settingsFolder()
{
    const QString env = qEnvironmentVariable("VARODAN_CONFIG_DIR");
    if (!env.isEmpty())
        return NormalizePath(QDir::cleanPath(QFileInfo(env).absoluteFilePath()));
    const QString shared = GetSpecialFolder(7);
    if (shared.isEmpty())
        throw VarodanError(QStringLiteral("Der Ordner für die Einstellungen ist unbekannt."));
    return NormalizePath(shared) + SettingsFolderName() + QLatin1Char('/');
}

void ensureFolder(const QString& dir)
{
    // An existing folder keeps its permissions; the owner-only mode is set just on a folder
    // created here, not on parents that mkpath made.
    if (QFileInfo(dir).isDir())
        return;
    // Settings files may hold scrambled secrets: the folder is the user's alone.
    if (QDir().mkpath(dir))
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace

void StartProgram(unsigned char flags)
{
    SetProgramVariantFlags(flags);
    InitProductNames();
    SetHelpFileName(ProductName() + QStringLiteral("_ger.chm"));
    const QString dir = settingsFolder();
    SetSettingsDir(dir);
    ensureFolder(dir);
}
