#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

QString UseTemporaryConfigDir()
{
    static QTemporaryDir dir;  // removed when the test process ends
    qputenv("VARODAN_CONFIG_DIR", QFile::encodeName(dir.path()));
    return dir.path();
}
