#pragma once

#include <QSqlDatabase>
#include <QString>

class QImage;

// Pictures of report headers and footers in table Pictures, one row per file name (without
// its folder), the file's bytes as they were.
class TPictureDB final {
public:
    explicit TPictureDB(const QSqlDatabase& db) : m_db(db) {}

    // Throws VarodanError when the file cannot be read, DatabaseError when the row cannot be
    // written; a later file of the same name replaces the row.
    void SavePictureFromFile(const QString& fileName) { SavePictureFromFile(fileName, 0, 0); }
    void SavePictureFromFile(const QString& fileName, int width, int height);
    // False for an empty or unknown name, for metafiles (WMF, EMF), which cannot be drawn here,
    // and for bytes that do not decode.
    bool LoadPicture(QImage& picture, const QString& pictureName) const;

private:
    QSqlDatabase m_db;
};
