/*
 * Stores picture files byte for byte under their bare file name and decodes them again on loading.
 * The name's extension decides which decoder is used, so it has to match the content for JPEG and
 * ICO files.
 */
#include "PictureDB.h"

#include "ReportQueries.h"
#include "VarodanError.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

void TPictureDB::SavePictureFromFile(const QString& fileName, int width, int height)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw VarodanError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    // Width and height are passed on as given, not read from the picture.
    SavePictureRow(m_db, QFileInfo(fileName).fileName(), width, height, file.readAll());
}

bool TPictureDB::LoadPicture(QImage& picture, const QString& pictureName) const
{
    if (pictureName.isEmpty())
        return false;
    const std::optional<QByteArray> stored = LoadPictureRow(m_db, pictureName);
    if (!stored)
        return false;
    const QByteArray& bytes = *stored;
    // Upper case lets "logo.jpg" and "LOGO.JPG" take the same branch.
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
    // Assigned only after decoding succeeded, so on false the caller's image is unchanged.
    picture = image;
    return true;
}
