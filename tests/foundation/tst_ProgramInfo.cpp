#include "ProgramInfo.h"
#include "StartProgram.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestProgramInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesByEdition_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("subFolder");
        QTest::newRow("Pellix") << 13 << "Pellix" << "Pellix/";
        QTest::newRow("mobile bit without bit 2") << 9 << "Pellix" << "Pellix/";
        QTest::newRow("Quendor") << 5 << "Quendor" << "Quendor/";
        QTest::newRow("Varodan") << 1 << "Varodan" << "";
    }
    void namesByEdition()
    {
        QFETCH(int, flags);
        QFETCH(QString, product);
        QFETCH(QString, subFolder);
        UseTemporaryConfigDir();
        StartProgram(static_cast<unsigned char>(flags));
        QCOMPARE(int(ProgramVariantFlags()), flags);
        QCOMPARE(ProductName(), product);
        QCOMPARE(RegistryProductName(), product);
        QCOMPARE(SettingsFileName(), product + ".ini");
        QCOMPARE(EditionSubFolder(), subFolder);
        QCOMPARE(HelpFileName(), product + "_ger.chm");
        // the same for every edition
        QCOMPARE(SettingsFolderName(), QStringLiteral("Varodan"));
        QCOMPARE(QuickTimeRunValue(), QStringLiteral("Brisotel"));
        QCOMPARE(SyncRunValue(), QStringLiteral("Dravelin"));
    }

    void settingsDirFromOverride()
    {
        QTemporaryDir tmp;
        const QString dir = tmp.path() + "/a/b";  // missing folders are created
        qputenv("VARODAN_CONFIG_DIR", QFile::encodeName(dir));
        StartProgram(EditionPellix);
        QCOMPARE(SettingsDir(), dir + "/");
        QVERIFY(QFileInfo(dir).isDir());
        QCOMPARE(QFileInfo(dir).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    void settingsDirFromXdgConfig()
    {
        QTemporaryDir tmp;
        qunsetenv("VARODAN_CONFIG_DIR");
        const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.path()));
        StartProgram(EditionQuendor);  // one folder for every edition
        QCOMPARE(SettingsDir(), tmp.path() + "/Varodan/");
        QVERIFY(QFileInfo(tmp.path() + "/Varodan").isDir());
        qputenv("XDG_CONFIG_HOME", oldXdg);
    }

    void folders()
    {
        QVERIFY(TempDir().endsWith('/'));
        QVERIFY(!TempDir().contains("//"));
        QVERIFY(QFileInfo(TempDir()).isDir());
        QCOMPARE(ProgramDir(), QCoreApplication::applicationDirPath() + "/");
    }

    void resourceDirFoundBesideExecutable()
    {
        // ctest points VARODAN_RESOURCE_DIR at the build tree's resources; without it the
        // folder must be found from the executable's place alone.
        const QString fromEnv = ResourceDir();
        QVERIFY(fromEnv.endsWith('/'));
        const QByteArray old = qgetenv("VARODAN_RESOURCE_DIR");
        if (old.isEmpty())
            QSKIP("VARODAN_RESOURCE_DIR is not set (run through ctest)");
        qunsetenv("VARODAN_RESOURCE_DIR");
        const QString found = ResourceDir();
        qputenv("VARODAN_RESOURCE_DIR", old);
        QCOMPARE(QFileInfo(found).canonicalFilePath(), QFileInfo(fromEnv).canonicalFilePath());
    }
};

VARODAN_TEST_GUILESS_MAIN(TestProgramInfo)
#include "tst_ProgramInfo.moc"
