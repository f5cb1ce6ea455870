#include "SettingsFileLock.h"

#include "VarodanError.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

SettingsFileLock::SettingsFileLock(const QString& fileName, int timeoutMs)
{
    const QFileInfo info(fileName);
    QDir().mkpath(info.absolutePath());
    m_lock = std::make_unique<QLockFile>(info.absoluteFilePath() + QStringLiteral(".lock"));
    // a holder that crashed leaves its lock behind; QLockFile takes over when that process is gone
    if (!m_lock->tryLock(timeoutMs))
        throw VarodanError(QStringLiteral("Die Datei %1 ist durch ein anderes Programm gesperrt.")
                               .arg(QDir::toNativeSeparators(fileName)));
}

SettingsFileLock::~SettingsFileLock() = default;
