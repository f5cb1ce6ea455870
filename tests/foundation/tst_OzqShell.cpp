#include "OzqShell.h"
#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Special folders follow HOME and the XDG variables; the test points them at a temporary home.
class TestOzqShell : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + "/cfg"));
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CACHE_HOME");
    }

    void specialFolders_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");  // "~" stands for the temporary home
        QTest::newRow("shared settings") << 7 << "~/cfg";
        QTest::newRow("application data") << 6 << "~/.local/share";
        QTest::newRow("documents") << 5 << "~/Documents";
        QTest::newRow("start menu") << 0 << "~/.local/share/applications";
        QTest::newRow("program files") << 2 << "/usr";
        QTest::newRow("this computer has no folder") << 3 << "";
        QTest::newRow("no favourites") << 8 << "";
        QTest::newRow("below range") << -1 << "";
        QTest::newRow("above range") << 13 << "";
    }
    void specialFolders()
    {
        QFETCH(int, type);
        QFETCH(QString, expected);
        expected.replace('~', m_home.path());
        QCOMPARE(GetSpecialFolder(type), expected);
        const QString byType = GetShellFolderByType(type);
        QVERIFY(byType.isEmpty() || byType == expected + '/');
    }

    void shellFoldersEndWithSlashOrAreEmpty()
    {
        QCOMPARE(GetShellFolder(13), m_home.path() + "/Documents/");
        QCOMPARE(GetShellFolderByType(7), m_home.path() + "/cfg/");
        QCOMPARE(GetShellFolderByType(2), QString());  // no named shell folder
        for (int type = 0; type <= 21; ++type) {
            const QString folder = GetShellFolder(type);
            QVERIFY2(folder.isEmpty() || (folder.endsWith('/') && folder.size() > 1), qPrintable(folder));
        }
        QCOMPARE(GetShellFolder(4), QString());   // cookies
        QCOMPARE(GetShellFolder(21), QString());
    }
};

VARODAN_TEST_GUILESS_MAIN(TestOzqShell)
#include "tst_OzqShell.moc"
