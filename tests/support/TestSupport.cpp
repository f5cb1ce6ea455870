/*
 * Gives tests their folders and files outside the user's own, steered by environment variables and
 * by what the system offers.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

QString UseTemporaryConfigDir()
{
    // Static, so that repeated calls return the same folder and settings written earlier are still
    // found.
    static QTemporaryDir dir;  // removed when the test process ends
    qputenv("VARODAN_CONFIG_DIR", QFile::encodeName(dir.path()));
    return dir.path();
}

QString TestPicturePath(const QString& name)
{
    QString folder = qEnvironmentVariable("VARODAN_SHOT_DIR");
    if (folder.isEmpty()) {
        static QTemporaryDir dir;  // removed when the test process ends
        folder = dir.path();
    }
    const QString path = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    return path;
}

void WriteTestFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    // QVERIFY returns from this function only: the test is marked as failed, but the caller goes
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QString FastTempFolder()
{
    const QString shm = QStringLiteral("/dev/shm");
    return QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
}

QString FastTempPattern() { return FastTempFolder() + QStringLiteral("/varodan-random-XXXXXX"); }
