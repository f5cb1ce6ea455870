#include "IniFile.h"
#include "VarodanError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTripKeepsWhatItDoesNotTouch()
    {
        const QString text = QStringLiteral(
            "; written by hand\n"
            "[Data]\n"
            "Server = host1\n"
            "Unknown=\"quoted\" value;with=equals\n"
            "\n"
            "[Proxy]\n"
            "Port=8080\n");
        TIniFile ini;
        ini.LoadFromString(text);
        QVERIFY(!ini.Modified());
        QCOMPARE(ini.ReadString(QStringLiteral("data"), QStringLiteral("UNKNOWN"), QString()),
                 QStringLiteral("\"quoted\" value;with=equals"));

        ini.WriteString(QStringLiteral("DATA"), QStringLiteral("server"), QStringLiteral("host2"));
        ini.WriteString(QStringLiteral("Data"), QStringLiteral("New"), QStringLiteral("x"));
        ini.WriteInteger(QStringLiteral("Extra"), QStringLiteral("N"), 5);
        QVERIFY(ini.Modified());
        QCOMPARE(ini.SaveToString(), QStringLiteral(
            "; written by hand\n"
            "[Data]\n"
            "Server=host2\n"
            "Unknown=\"quoted\" value;with=equals\n"
            "New=x\n"
            "\n"
            "[Proxy]\n"
            "Port=8080\n"
            "[Extra]\n"
            "N=5\n"));

        ini.DeleteKey(QStringLiteral("data"), QStringLiteral("unknown"));
        ini.EraseSection(QStringLiteral("proxy"));
        QVERIFY(!ini.ValueExists(QStringLiteral("Data"), QStringLiteral("Unknown")));
        QCOMPARE(ini.ReadSections(), (QStringList{QStringLiteral("Data"), QStringLiteral("Extra")}));
        QCOMPARE(ini.ReadSection(QStringLiteral("Data")), (QStringList{QStringLiteral("Server"), QStringLiteral("New")}));
    }

    void firstOfDuplicateKeysWins()
    {
        TIniFile ini;
        ini.LoadFromString(QStringLiteral("[A]\nk=1\nK=2\n[a]\nk=3\n"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("k"), 0), 1);
        ini.WriteInteger(QStringLiteral("a"), QStringLiteral("K"), 9);
        QCOMPARE(ini.SaveToString(), QStringLiteral("[A]\nk=9\nK=2\n[a]\nk=3\n"));
    }

    void typedReads_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("integer");  // default 77
        QTest::addColumn<bool>("boolean");  // default true
        QTest::newRow("decimal") << "12" << 12 << true;
        QTest::newRow("negative") << "-3" << -3 << true;
        QTest::newRow("zero is false") << "0" << 0 << false;
        QTest::newRow("hex 0x") << "0x1F" << 31 << true;
        QTest::newRow("hex dollar") << "$1f" << 31 << true;
        QTest::newRow("0x alone") << "0x" << 77 << true;
        QTest::newRow("text") << "True" << 77 << true;
        QTest::newRow("empty") << "" << 77 << true;
        QTest::newRow("trailing garbage") << "12abc" << 77 << true;
        QTest::newRow("over 32 bits") << "4294967296" << 77 << true;
    }
    void typedReads()
    {
        QFETCH(QString, stored);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        TIniFile ini;
        ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), stored);
        QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 77), integer);
        QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("K"), true), boolean);
    }

    void lineBreaksCannotBeStored()
    {
        TIniFile ini;
        QVERIFY_THROWS_EXCEPTION(VarodanError,
                                 ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\n[Password]")));
        QVERIFY_THROWS_EXCEPTION(VarodanError, ini.WriteString(QStringLiteral("S"), QStringLiteral("a=b"), QString()));
        QVERIFY(!ini.SectionExists(QStringLiteral("S")));
    }

    void fileSavePrivateAndReadBack()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("sub/Pellix.ini"));  // folder made on save
        {
            TIniFile ini(name);
            ini.SetPrivateFile(true);
            ini.WriteString(QStringLiteral("Password"), QStringLiteral("Pass"), QStringLiteral("Grüße"));
            ini.UpdateFile();
            QVERIFY(!ini.Modified());
        }
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther;
        QVERIFY(QFile::permissions(name) & QFileDevice::WriteOwner);
        QVERIFY(!(QFile::permissions(name) & others));
        TIniFile again(name);
        QCOMPARE(again.ReadString(QStringLiteral("password"), QStringLiteral("pass"), QString()), QStringLiteral("Grüße"));
    }

    void readsWindows1252File()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("old.ini"));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[A]\r\nName=M\xFCller\r\n");
        f.close();
        TIniFile ini(name);
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("Name"), QString()), QStringLiteral("Müller"));
    }

    void unreadableFileIsAnError()
    {
        QTemporaryDir dir;
        // A folder in place of the file exists but cannot be read as a file.
        QVERIFY_THROWS_EXCEPTION(VarodanError, TIniFile ini(dir.path()));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
