/*
 * Checks that report column lists and pictures survive a round trip through the database, and what
 * happens when a picture is damaged, mislabelled or absent. The tests share one database and run
 * in the order they are declared. Single values are read back with plain SQL, so a saved row is
 * checked apart from the classes that wrote it. The pictures come from small files written to a
 * temporary directory.
 */
#include "CheckDB.h"
#include "DBUtil.h"
#include "EDBUtils.h"
#include "PictureDB.h"
#include "ProgramInfo.h"
#include "ReportSpalte.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Encodes a red 4 x 3 image into memory; the pictures test compares that size after loading.
QByteArray storeImageBytes(const char* format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void writeStoreFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // In a helper, QVERIFY marks the test as failed but returns only from here, and the caller
    // goes on. The file is flushed and closed when f goes out of scope, before a picture store
    // reads it.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

// Stored report columns and pictures on both engines.
class TestReportStore final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        for (const char* name : {"ReportColumns", "Pictures", "IniData"})
            for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), sql);
    }

    void columnsSavedAndLoaded()
    {
        TReportSpaltenList list;
        // The semicolon, quotes and umlaut must come back unchanged, which the AsString comparison
        // below checks.
        list.Add(std::make_unique<TReportSpalte>(QStringLiteral("A;1"), QStringLiteral("Ä \"x\""), 1.5, 20, raRight,
                                                 raCenter, QStringLiteral("#,##0.00")));
        list.Add(std::make_unique<TReportSpalte>(QStringLiteral("B"), QString(), 0, 0, raLeft, raLeft, QString()));
        // The name holds a quote and a whole statement, so it must reach the database as plain
        // text; the Pictures table still has to exist afterwards.
        list.SaveToDB(db(), QStringLiteral("L'; DROP TABLE Pictures; --"));
        list.At(1)->Subtitle = QStringLiteral("neu");
        list.SaveToDB(db(), QStringLiteral("L'; DROP TABLE Pictures; --"));  // the same row again
        QCOMPARE(scalar("SELECT COUNT(*) FROM ReportColumns").toInt(), 1);
        QVERIFY(TableExists(db(), QStringLiteral("Pictures")));

        TReportSpaltenList loaded;
        loaded.LoadFromDB(db(), QStringLiteral("L'; DROP TABLE Pictures; --"));
        QCOMPARE(loaded.Count(), 2);
        QCOMPARE(loaded.At(0)->AsString(), list.At(0)->AsString());
        QCOMPARE(loaded.At(1)->Subtitle, QStringLiteral("neu"));
        loaded.LoadFromDB(db(), QStringLiteral("L'; DROP TABLE Pictures; --"));
        QCOMPARE(loaded.Count(), 4);  // the list is not cleared first
        loaded.LoadFromDB(db(), QStringLiteral("andere"));
        QCOMPARE(loaded.Count(), 4);
    }
    void tableAddedAtOpen()
    {
        // Dropping the table also removes the row of the test before, so the count of 1 below can
        // only be this test's own.
        DropTable(db(), QStringLiteral("ReportColumns"));
        TCheckDB(m_tdb.name()).CheckReportColumns();
        QVERIFY(TableExists(db(), QStringLiteral("ReportColumns")));
        TReportSpaltenList list;
        list.Add(std::make_unique<TReportSpalte>());
        list.SaveToDB(db(), QStringLiteral("X"));
        TCheckDB(m_tdb.name()).CheckReportColumns();  // an existing table keeps its rows
        QCOMPARE(scalar("SELECT COUNT(*) FROM ReportColumns").toInt(), 1);
        bool unique = false;
        // The index must cover Bereich alone: a joined list of two columns would not match. Names
        // are compared without regard to case.
        for (const DbIndexInfo& i : m_tdb.dialect().tableIndexes(db(), QStringLiteral("ReportColumns")))
            unique |= i.unique && i.columns.join(',').compare(QLatin1String("Bereich"), Qt::CaseInsensitive) == 0;
        QVERIFY(unique);
    }

    void pictures()
    {
        QTemporaryDir dir;
        const QByteArray png = storeImageBytes("PNG");
        const QByteArray jpeg = storeImageBytes("JPEG");
        // Saving does not reject bytes that are no picture: these are stored first, then replaced
        // by b/logo.png, since the key is the file name without its folder.
        writeStoreFile(dir.filePath("a/logo.png"), QByteArray("not a picture"));
        writeStoreFile(dir.filePath("b/logo.png"), png);
        writeStoreFile(dir.filePath("foto.Jpg"), jpeg);
        writeStoreFile(dir.filePath("jpeg-named.png"), jpeg);
        writeStoreFile(dir.filePath("png-named.jpg"), png);
        writeStoreFile(dir.filePath("alt.wmf"), png);
        // The length 9 is given because the data starts with a zero byte, where a plain C string
        // would end.
        writeStoreFile(dir.filePath("kaputt.bmp"), QByteArray("\x00\x01garbage", 9));
        TPictureDB pictures(db());
        pictures.SavePictureFromFile(dir.filePath("a/logo.png"));
        pictures.SavePictureFromFile(dir.filePath("b/logo.png"), 30, 20);
        for (const char* name : {"foto.Jpg", "jpeg-named.png", "png-named.jpg", "alt.wmf", "kaputt.bmp"})
            pictures.SavePictureFromFile(dir.filePath(QLatin1String(name)));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Pictures WHERE NAME = 'logo.png'").toInt(), 1);
        // The width passed to the call, not the image's 4 pixels.
        QCOMPARE(scalar("SELECT Width FROM Pictures WHERE NAME = 'logo.png'").toInt(), 30);
        QCOMPARE(scalar("SELECT Picture FROM Pictures WHERE NAME = 'logo.png'").toByteArray(), png);

        QImage image;
        QVERIFY(pictures.LoadPicture(image, QStringLiteral("logo.png")));  // the later file
        QCOMPARE(image.size(), QSize(4, 3));
        QVERIFY(pictures.LoadPicture(image, QStringLiteral("foto.Jpg")));
        QVERIFY(pictures.LoadPicture(image, QStringLiteral("jpeg-named.png")));  // detected by content
        QVERIFY(!pictures.LoadPicture(image, QStringLiteral("png-named.jpg")));  // the extension says JPEG
        // Emptied so that the isNull check below can tell whether one of the next four loads wrote
        // to it.
        image = QImage();
        QVERIFY(!pictures.LoadPicture(image, QStringLiteral("alt.wmf")));
        QVERIFY(!pictures.LoadPicture(image, QStringLiteral("kaputt.bmp")));
        QVERIFY(!pictures.LoadPicture(image, QStringLiteral("fehlt.png")));
        QVERIFY(!pictures.LoadPicture(image, QString()));
        QVERIFY(image.isNull());  // a failed load leaves the picture alone
        QVERIFY_THROWS_EXCEPTION(VarodanError, pictures.SavePictureFromFile(dir.filePath("fehlt.png")));
    }

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    QVariant scalar(const char* sql) const
    {
        QSqlQuery q = ExecQuery(db(), QLatin1String(sql));
        // No row gives a null variant, which toInt turns into 0, so a missing row fails the
        // comparisons with 1 or 30 above.
        return q.next() ? q.value(0) : QVariant();
    }

    TestDatabase m_tdb;
};

VARODAN_TEST_MAIN(TestReportStore)
#include "tst_ReportStore.moc"
