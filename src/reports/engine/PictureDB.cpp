#include "PictureDB.h"

#include "SqlDialect.h"
#include "SqlExec.h"
#include "VarodanError.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlQuery>

void TPictureDB::SavePictureFromFile(const QString& fileName, int width, int height)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw VarodanError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    const QString sql = SqlDialect::of(m_db).upsert(
        QStringLiteral("Pictures"),
        {QStringLiteral("NAME"), QStringLiteral("Width"), QStringLiteral("Height"), QStringLiteral("Picture")},
        {QStringLiteral("NAME")});
    ExecQuery(m_db, sql,
              {{QStringLiteral(":NAME"), QFileInfo(fileName).fileName()},
               {QStringLiteral(":Width"), width},
               {QStringLiteral(":Height"), height},
               {QStringLiteral(":Picture"), bytes}});
}

bool TPictureDB::LoadPicture(QImage& picture, const QString& pictureName) const
{
    if (pictureName.isEmpty())
        return false;
    QSqlQuery q = ExecQuery(m_db, QStringLiteral("SELECT Picture FROM Pictures WHERE NAME = :NAME"),
                            {{QStringLiteral(":NAME"), pictureName}});
    if (!q.next())
        return false;
    const QByteArray bytes = q.value(0).toByteArray();
    const QString ext = QFileInfo(pictureName).suffix().toUpper();
    QImage image;
    if (ext == QLatin1String("WMF") || ext == QLatin1String("EMF"))
        return false;  // no metafile decoder on this platform
    if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
        image.loadFromData(bytes, "JPEG");
    else if (ext == QLatin1String("ICO"))
        image.loadFromData(bytes, "ICO");
    else
        image.loadFromData(bytes);
    if (image.isNull())
        return false;
    picture = image;
    return true;
}
