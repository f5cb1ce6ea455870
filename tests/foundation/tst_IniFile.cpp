/*
 * Checks that a settings file can be read, changed and saved without disturbing what was not
 * changed. Text or file bytes are loaded into a TIniFile, read and written by section and key
 * without regard to case, and given back by SaveToString or written to the file by UpdateFile.
 * Most tests compare the exact text or bytes and then load the result into a second object to
 * prove that it reads the same. Others cover typed reads with defaults, encodings and backups,
 * line ends, file permissions and links, for which each test makes its own temporary folder.
 */
#include "IniFile.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VarodanError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A missing or unreadable file gives the same empty result as an empty one, so existence has to be
// checked separately.
QByteArray readFile(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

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
        // Loading does not count as a change; only the writes further down set the flag.
        QVERIFY(!ini.Modified());
        // Only the first "=" separates key and value. Quotes, the semicolon and later equals signs
        // belong to the value.
        QCOMPARE(ini.ReadString(QStringLiteral("data"), QStringLiteral("UNKNOWN"), QString()),
                 QStringLiteral("\"quoted\" value;with=equals"));

        // The key is found in spite of its case and keeps its spelling "Server", but the line is
        // rewritten without the blanks around "=".
        ini.WriteString(QStringLiteral("DATA"), QStringLiteral("server"), QStringLiteral("host2"));
        // A new key goes after the last key of its section, before the blank line that sets off
        // the next one.
        ini.WriteString(QStringLiteral("Data"), QStringLiteral("New"), QStringLiteral("x"));
        // A section that does not exist yet is appended at the end of the text.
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
        // The names come back as spelled in the text, in its order, not as the callers wrote them.
        QCOMPARE(ini.ReadSections(), (QStringList{QStringLiteral("Data"), QStringLiteral("Extra")}));
        QCOMPARE(ini.ReadSection(QStringLiteral("Data")), (QStringList{QStringLiteral("Server"), QStringLiteral("New")}));
    }

    void firstOfDuplicateKeysWins()
    {
        TIniFile ini;
        // A key repeated in another case, and a section repeated in another case.
        ini.LoadFromString(QStringLiteral("[A]\nk=1\nK=2\n[a]\nk=3\n"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("k"), 0), 1);
        // Writing picks the same line as reading, the first one. The later twins stay, so what is
        // written is also what is read back.
        ini.WriteInteger(QStringLiteral("a"), QStringLiteral("K"), 9);
        QCOMPARE(ini.SaveToString(), QStringLiteral("[A]\nk=9\nK=2\n[a]\nk=3\n"));
    }

    void typedReads_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("integer");  // default 77
        QTest::addColumn<bool>("boolean");  // default true
        QTest::newRow("decimal") << "12" << 12 << true;
        // Every number other than 0 is true, negative ones too.
        QTest::newRow("negative") << "-3" << -3 << true;
        QTest::newRow("zero is false") << "0" << 0 << false;
        QTest::newRow("hex 0x") << "0x1F" << 31 << true;
        QTest::newRow("hex dollar") << "$1f" << 31 << true;
        // A text that is not a whole number gives the default of the caller, 77 or true, instead
        // of 0 or the part that could be read.
        QTest::newRow("0x alone") << "0x" << 77 << true;
        // The word itself is not understood; the result is true only because that is the default.
        QTest::newRow("text") << "True" << 77 << true;
        QTest::newRow("empty") << "" << 77 << true;
        QTest::newRow("trailing garbage") << "12abc" << 77 << true;
        // This is 2 to the power of 32. Cut to 32 bits it would be 0, and false as a boolean.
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
        // Stored as it is, the second half of the value would be a section line of its own at the
        // next load.
        QVERIFY_THROWS_EXCEPTION(VarodanError,
                                 ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("a\n[Password]")));
        // On reading, the line would be split at the first "=" and turn into key "a" with value
        // "b=".
        QVERIFY_THROWS_EXCEPTION(VarodanError, ini.WriteString(QStringLiteral("S"), QStringLiteral("a=b"), QString()));
        // A refused write must leave nothing behind, not even the empty section.
        QVERIFY(!ini.SectionExists(QStringLiteral("S")));
    }

    void fileSavePrivateAndReadBack()
    {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("sub/Pellix.ini"));  // folder made on save
        {
            TIniFile ini(name);
            // Has to be set before the file is saved, since the permissions are checked on the
            // result.
            ini.SetPrivateFile(true);
            ini.WriteString(QStringLiteral("Password"), QStringLiteral("Pass"), QStringLiteral("Grüße"));
            ini.UpdateFile();
            // Saving resets the flag, so a further update has nothing to write.
            QVERIFY(!ini.Modified());
        }
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther;
        // The owner must still be able to write the file, otherwise the next save would fail.
        QVERIFY(QFile::permissions(name) & QFileDevice::WriteOwner);
        QVERIFY(!(QFile::permissions(name) & others));
        TIniFile again(name);
        QCOMPARE(again.ReadString(QStringLiteral("password"), QStringLiteral("pass"), QString()), QStringLiteral("Grüße"));
    }

    void encodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("backup");  // reading replaced bytes: the file is kept beside it
        // The single byte FC is not valid UTF-8, so the file is read as windows-1252, where it is
        // "ü". Nothing is lost, hence no backup.
        QTest::newRow("windows-1252") << QByteArray("[A]\r\nName=M\xFCller\r\n") << "Müller" << false;
        QTest::newRow("UTF-8") << QByteArray("[A]\nName=M\xC3\xBCller\n") << "Müller" << false;
        // One bad byte must not turn every correct umlaut into "MÃ¼ller".
        QTest::newRow("UTF-8, one bad byte") << QByteArray("[A]\nName=M\xC3\xBCller\nOther=a\xFF\xC3\xA4\n")
                                             << "Müller" << true;
        // The byte order mark settles UTF-8, so E9 becomes the replacement character instead of
        // "é". The literal is split after 9F because the following "e" would be read as another
        // hex digit of the escape.
        QTest::newRow("BOM, bad byte") << QByteArray("\xEF\xBB\xBF[A]\nName=Gr\xC3\xB6\xC3\x9F""e\xE9\n")
                                       << QString::fromUtf8("Größe\xEF\xBF\xBD") << true;
    }

    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(bool, backup);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("old.ini"));
        WriteTestFile(file, bytes);
        // The expected warning has to be announced before the file is read, because the
        // constructor already logs it. The test fails if it does not come.
        if (backup)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ungültige UTF-8-Bytes")));
        {
            TIniFile ini(file);
            QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("Name"), QString()), name);
            ini.WriteString(QStringLiteral("A"), QStringLiteral("New"), QStringLiteral("ä"));
            ini.UpdateFile();
        }
        // The backup appears only if reading replaced bytes, since saving would then destroy what
        // the file held.
        QCOMPARE(QFile::exists(file + QStringLiteral(".bak")), backup);
        // The backup holds the original bytes, the invalid one included, not the text as it was
        // read.
        if (backup)
            QCOMPARE(readFile(file + QStringLiteral(".bak")), bytes);
        const QByteArray saved = readFile(file);
        TIniFile again(file);
        QCOMPARE(again.ReadString(QStringLiteral("A"), QStringLiteral("Name"), QString()), name);
        QCOMPARE(again.ReadString(QStringLiteral("A"), QStringLiteral("New"), QString()), QStringLiteral("ä"));
        // With the backup gone, an update without any change must neither rewrite the file nor
        // bring the backup back.
        QFile::remove(file + QStringLiteral(".bak"));
        again.UpdateFile();
        QCOMPARE(readFile(file), saved);
        QVERIFY(!QFile::exists(file + QStringLiteral(".bak")));
    }

    void lineEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("afterWrite");  // with k=9 written and a new key added
        QTest::newRow("CR only") << "[A]\rk=1\rv=x\r" << "[A]\rk=9\rv=x\rn=y\r";
        QTest::newRow("CR LF") << "[A]\r\nk=1\r\nv=x\r\n" << "[A]\r\nk=9\r\nv=x\r\nn=y\r\n";
        // Old lines keep their own ends. The new key gets CR LF, although the line above it ends
        // in LF.
        QTest::newRow("mixed") << "[A]\r\nk=1\rv=x\n" << "[A]\r\nk=9\rv=x\nn=y\r\n";
        // CR CR LF counts as one line end, not as an extra blank line. It is kept where it was,
        // while the new line gets a plain CR LF.
        QTest::newRow("stray CR CR LF") << "[A]\r\r\nk=1\r\r\nv=x\r\n" << "[A]\r\r\nk=9\r\r\nv=x\r\nn=y\r\n";
        // The last line gets an end once another line follows it; otherwise both would run
        // together.
        QTest::newRow("no last line end") << "[A]\nk=1\nv=x" << "[A]\nk=9\nv=x\nn=y\n";
        // Two CRs in a row are a line end and a blank line, and the new key goes in front of that
        // blank line.
        QTest::newRow("CR only, blank line") << "[A]\rk=1\rv=x\r\r[B]\r" << "[A]\rk=9\rv=x\rn=y\r\r[B]\r";
    }

    void lineEnds()
    {
        QFETCH(QString, text);
        QFETCH(QString, afterWrite);
        TIniFile ini;
        ini.LoadFromString(text);
        // An exact "1" also shows that no CR was left hanging on the value.
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("1"));
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("v"), QString()), QStringLiteral("x"));
        QCOMPARE(ini.SaveToString(), text);  // what was read is saved byte for byte
        ini.WriteInteger(QStringLiteral("A"), QStringLiteral("k"), 9);
        ini.WriteString(QStringLiteral("A"), QStringLiteral("n"), QStringLiteral("y"));
        QCOMPARE(ini.SaveToString(), afterWrite);
        TIniFile again;
        again.LoadFromString(afterWrite);
        QCOMPARE(again.SaveToString(), afterWrite);
    }

    void keysTrimmedValuesAsWritten()
    {
        TIniFile ini;
        // Blanks around the key are dropped, on reading and in the name asked for, while the value
        // keeps all that follows the "=".
        ini.LoadFromString(QStringLiteral("[A]\n Key =  two blanks \n"));
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral("Key"), QString()), QStringLiteral("  two blanks "));
        QCOMPARE(ini.ReadString(QStringLiteral("A"), QStringLiteral(" key "), QString()), QStringLiteral("  two blanks "));
        // A key written with a blank finds the line instead of adding a twin on every write.
        ini.WriteString(QStringLiteral("A"), QStringLiteral(" Key"), QStringLiteral(" x "));
        ini.WriteString(QStringLiteral("A"), QStringLiteral(" Key"), QStringLiteral(" x "));
        // Section names are trimmed as well, so this goes into [A] instead of opening a second
        // section.
        ini.WriteString(QStringLiteral(" A "), QStringLiteral("New "), QStringLiteral("\ty"));
        // A single Key line after two writes: the second found the first one's line.
        QCOMPARE(ini.SaveToString(), QStringLiteral("[A]\nKey= x \nNew=\ty\n"));
        TIniFile again;
        again.LoadFromString(ini.SaveToString());
        QCOMPARE(again.ReadString(QStringLiteral("A"), QStringLiteral("Key"), QString()), QStringLiteral(" x "));
        QCOMPARE(again.ReadString(QStringLiteral("A"), QStringLiteral("New"), QString()), QStringLiteral("\ty"));
    }

    void randomFilesRoundTrip()
    {
        // Damaged and foreign files of every kind: load, save, reload and save again without a
        // fault (the sanitizers watch), and the second save changes no byte.
        QRandomGenerator rng(12);
        const QList<QByteArray> pieces = {"[A]", "[", "]", "=", "k", "K", " ", "\t", ";", "\r", "\n", "\r\n",
                                          "\xC3\xBC", "\xEF\xBB\xBF", "\xFF", "\x80", "\x81", "\0", "0x1F"};
        QTemporaryDir dir(FastTempPattern());
        const QString file = dir.filePath(QStringLiteral("random.ini"));
        // The replaced bytes are logged; thousands of such lines say nothing here.
        const QtMessageHandler oldHandler = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // Restores the handler on every way out, also when a failed comparison returns early from
        // the loop.
        const auto restore = qScopeGuard([oldHandler] { qInstallMessageHandler(oldHandler); });
        for (int i = 0; i < 3000; ++i) {
            QByteArray bytes;
            const int n = int(rng.bounded(40));
            for (int k = 0; k < n; ++k) {
                // About a quarter of the parts are arbitrary bytes, zero included; the rest are
                // pieces that mean something to the parser, so that sections, keys and broken
                // UTF-8 come up often.
                if (rng.bounded(4) == 0)
                    bytes += char(rng.bounded(256));
                else
                    bytes += pieces.at(rng.bounded(pieces.size()));
            }
            WriteTestFile(file, bytes);
            {
                TIniFile ini(file);
                ini.ReadInteger(QStringLiteral("A"), QStringLiteral("k"), 0);
                // Odd rounds change a value and so force a save; even rounds only load and call
                // the update on an unchanged object.
                if (i % 2)
                    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"));
                ini.UpdateFile();
            }
            const QByteArray first = readFile(file);
            TIniFile again(file);
            again.UpdateFile();
            // One load and save must reach a stable form: reading it and updating again may not
            // alter a byte.
            QCOMPARE(readFile(file), first);
            // The written value must be found again whatever damage surrounds it.
            if (i % 2)
                QCOMPARE(again.ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("v"));
        }
    }

    void unreadableFileIsAnError()
    {
        QTemporaryDir dir;
        // A folder in place of the file exists but cannot be read as a file.
        QVERIFY_THROWS_EXCEPTION(VarodanError, TIniFile ini(dir.path()));
    }

    // A link in place of the settings file or of its backup is not written through: what it
    // points to stays as it was.
    void linksAreNotWrittenThrough_data()
    {
        QTest::addColumn<QString>("linked");  // the name the link takes
        QTest::addColumn<QByteArray>("bytes");  // of the settings file
        QTest::newRow("settings file") << "Pellix.ini" << QByteArray("[A]\nName=x\n");
        QTest::newRow("backup of a file with a bad byte") << "Pellix.ini.bak" << QByteArray("[A]\nName=M\xC3\xBCller\nOther=a\xFF\n");
    }
    void linksAreNotWrittenThrough()
    {
        QFETCH(QString, linked);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Pellix.ini"));
        const QString target = dir.filePath(QStringLiteral("fremd.txt"));
        WriteTestFile(target, "fremd");
        // In the backup case the settings file is real, and its bad byte makes saving want a
        // backup at the linked name. Otherwise the settings file is itself the link, and its
        // target holds the settings.
        if (linked.endsWith(QLatin1String(".bak"))) {
            WriteTestFile(file, bytes);
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ungültige UTF-8-Bytes")));
        } else {
            WriteTestFile(target, bytes);
        }
        QVERIFY(QFile::link(target, dir.filePath(linked)));
        // Taken after the set-up, because the target holds either "fremd" or the settings,
        // depending on the row.
        const QByteArray before = readFile(target);
        // Reading through the link is allowed; only the update below must fail.
        TIniFile ini(file);
        ini.WriteString(QStringLiteral("A"), QStringLiteral("New"), QStringLiteral("y"));
        QVERIFY_THROWS_EXCEPTION(VarodanError, ini.UpdateFile());
        QCOMPARE(readFile(target), before);
        // The link must also survive as a link and not be replaced by a plain file.
        QVERIFY(QFileInfo(dir.filePath(linked)).isSymLink());
    }
};

VARODAN_TEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
