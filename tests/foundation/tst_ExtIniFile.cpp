/*
 * Runs TExtIniFile in its two modes, a plain ini file and a registry imitation that keeps its keys
 * as sections of another ini file. The tests write through one object and read back through the
 * same object, a second one, or a bare TIniFile that shows the text really stored. Data and path
 * therefore go from typed value to stored text and back, with the mode deciding whether the second
 * constructor argument is a root key or a file path. The tests share one temporary directory, so
 * they rely on the files being deleted between runs.
 */
#include "ExtIniFile.h"
#include "IniFile.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Root key for the registry mode. A section name is joined to it with a backslash, so "Frm" ends
// up in the ini section "Software\Pellix\Windows\Frm".
const QString kWindows = QStringLiteral("Software\\Pellix\\Windows");
}

class TestExtIniFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString registry() const { return m_dir.filePath(QStringLiteral("registry.ini")); }
    QString iniName() const { return m_dir.filePath(QStringLiteral("Pellix.ini")); }

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row. Without it a value written
    // by one row would still be there for the next, and the checks for missing keys would depend
    // on the order of the tests. A file that was never created just makes remove() return false,
    // which is ignored.
    void cleanup()
    {
        QFile::remove(registry());
        QFile::remove(iniName());
    }

    // Stored registry texts and what the typed readers make of them.
    void registryReads_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("integer");      // default -1
        // The readers fail differently: text that is no number gives the integer reader's default,
        // but makes the boolean reader throw. A number other than 1 is simply false.
        QTest::addColumn<int>("boolean");      // 0, 1, or -1 = throws
        QTest::addColumn<QString>("date");     // "throws" or the date read (default 2000-01-01)
        QTest::newRow("one") << "1" << 1 << 1 << "throws";
        QTest::newRow("two is not true") << "2" << 2 << 0 << "throws";
        QTest::newRow("zero") << "0" << 0 << 0 << "throws";
        // 0x1F is 1 * 16 + 15 = 31; as a boolean it is a number other than 1, hence 0.
        QTest::newRow("hex") << "0x1F" << 31 << 0 << "throws";
        QTest::newRow("0x alone") << "0x" << -1 << -1 << "throws";
        // Only a leading "0x" is hexadecimal in the registry.
        QTest::newRow("dollar is no hex") << "$1F" << -1 << -1 << "throws";
        QTest::newRow("signed 0x is no hex") << "-0x10" << -1 << -1 << "throws";
        QTest::newRow("negative") << "-16" << -16 << 0 << "throws";
        QTest::newRow("True") << "True" << -1 << -1 << "throws";
        QTest::newRow("empty") << "" << -1 << -1 << "2000-01-01";
        // 2024 is a leap year, so 29 February is valid here, while 30 February in the last row
        // must throw and not roll over into March.
        QTest::newRow("iso date") << "2024-02-29" << -1 << -1 << "2024-02-29";
        // The time part is accepted and dropped.
        QTest::newRow("iso date time") << "2024-02-29T10:00:00" << -1 << -1 << "2024-02-29";
        QTest::newRow("no date") << "2024-02-30" << -1 << -1 << "throws";
    }
    void registryReads()
    {
        QFETCH(QString, stored);
        QFETCH(int, integer);
        QFETCH(int, boolean);
        QFETCH(QString, date);
        TExtIniFile reg(registry(), kWindows, TExtIniTyp::teRegistry);
        reg.WriteString(QStringLiteral("Frm"), QStringLiteral("V"), stored);
        QCOMPARE(reg.ReadInteger(QStringLiteral("Frm"), QStringLiteral("V"), -1), integer);
        // The default passed is true, so a row expecting false shows that the stored text decided
        // and the default did not leak through.
        if (boolean < 0)
            QVERIFY_THROWS_EXCEPTION(VarodanError, reg.ReadBool(QStringLiteral("Frm"), QStringLiteral("V"), true));
        else
            QCOMPARE(reg.ReadBool(QStringLiteral("Frm"), QStringLiteral("V"), true), boolean == 1);
        const QDate def(2000, 1, 1);
        if (date == QLatin1String("throws"))
            QVERIFY_THROWS_EXCEPTION(VarodanError, reg.ReadDate(QStringLiteral("Frm"), QStringLiteral("V"), def));
        else
            QCOMPARE(reg.ReadDate(QStringLiteral("Frm"), QStringLiteral("V"), def), QDate::fromString(date, Qt::ISODate));
    }

    void missingValuesGiveDefaults_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("ini") << int(TExtIniTyp::teInifile);
        QTest::newRow("registry") << int(TExtIniTyp::teRegistry);
    }
    void missingValuesGiveDefaults()
    {
        QFETCH(int, mode);
        const auto typ = TExtIniTyp(mode);
        // The second argument changes its meaning with the mode: root key for the registry, path
        // of the file for ini. The registry path is passed in both cases.
        TExtIniFile s(registry(), typ == TExtIniTyp::teRegistry ? kWindows : iniName(), typ);
        QCOMPARE(s.ReadInteger(QStringLiteral("Nope"), QStringLiteral("X"), 5), 5);
        QCOMPARE(s.ReadBool(QStringLiteral("Nope"), QStringLiteral("X"), true), true);
        QCOMPARE(s.ReadString(QStringLiteral("Nope"), QStringLiteral("X"), QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(s.ReadDate(QStringLiteral("Nope"), QStringLiteral("X"), QDate(2001, 2, 3)), QDate(2001, 2, 3));
        QVERIFY(!s.ValueExists(QStringLiteral("Nope"), QStringLiteral("X")));
    }

    // Qt Test finds rows by the function name plus "_data", so this forwards to the same two mode
    // rows.
    void bothModesStoreTheSameTexts_data() { missingValuesGiveDefaults_data(); }
    void bothModesStoreTheSameTexts()
    {
        QFETCH(int, mode);
        const auto typ = TExtIniTyp(mode);
        const QString name = typ == TExtIniTyp::teRegistry ? kWindows : iniName();
        {
            TExtIniFile s(registry(), name, typ);
            s.WriteBool(QStringLiteral("Frm"), QStringLiteral("B"), true);
            s.WriteInteger(QStringLiteral("Frm"), QStringLiteral("I"), -42);
            s.WriteDate(QStringLiteral("Frm"), QStringLiteral("D"), QDate(2023, 7, 4));
            // The outer blanks and the semicolon are there on purpose: an ini reader could trim
            // the former or take the latter for the start of a comment.
            s.WriteString(QStringLiteral("Frm"), QStringLiteral("S"), QStringLiteral(" raw ; text "));
        }  // written when the last object over the file goes
        // Reads past TExtIniFile to pin the format on disk: true is "1" and dates are ISO text in
        // either mode. Changing these texts would make existing files unreadable.
        TIniFile file(typ == TExtIniTyp::teRegistry ? registry() : iniName());
        const QString section = typ == TExtIniTyp::teRegistry ? kWindows + QStringLiteral("\\Frm") : QStringLiteral("Frm");
        QCOMPARE(file.ReadString(section, QStringLiteral("B"), QString()), QStringLiteral("1"));
        QCOMPARE(file.ReadString(section, QStringLiteral("I"), QString()), QStringLiteral("-42"));
        QCOMPARE(file.ReadString(section, QStringLiteral("D"), QString()), QStringLiteral("2023-07-04"));

        TExtIniFile s(registry(), name, typ);
        // Section and value are written as "Frm" and "B" but asked for in lower case, so lookup
        // must ignore case. The default is false, so true can come only from the file.
        QCOMPARE(s.ReadBool(QStringLiteral("frm"), QStringLiteral("b"), false), true);
        QCOMPARE(s.ReadInteger(QStringLiteral("Frm"), QStringLiteral("I"), 0), -42);
        QCOMPARE(s.ReadDate(QStringLiteral("Frm"), QStringLiteral("D"), QDate()), QDate(2023, 7, 4));
        QCOMPARE(s.ReadString(QStringLiteral("Frm"), QStringLiteral("S"), QString()), QStringLiteral(" raw ; text "));
    }

    void iniModeAnswers()
    {
        // Ini mode does without a registry path; registry mode throws for the same empty path, as
        // keyThatCannotBeOpenedFailsTheWrite checks.
        TExtIniFile s(QString(), iniName(), TExtIniTyp::teInifile);
        QVERIFY(s.IniFile());
        s.WriteString(QStringLiteral("Data"), QStringLiteral("X"), QStringLiteral("1"));
        QVERIFY(s.SectionExists(QStringLiteral("DATA")));
        // Section "Data" exists at this point, yet KeyExists answers false: keys are a notion of
        // the registry mode.
        QVERIFY(!s.KeyExists(QStringLiteral("Data")));
        // Deleting a missing value counts as success in ini mode, whereas registryKeys expects
        // false for it.
        QVERIFY(s.DeleteValue(QStringLiteral("Data"), QStringLiteral("missing")));
        QVERIFY(s.DeleteValue(QStringLiteral("Data"), QStringLiteral("X")));
        QVERIFY(!s.ValueExists(QStringLiteral("Data"), QStringLiteral("X")));
    }

    void registryKeys()
    {
        TExtIniFile reg(registry(), kWindows, TExtIniTyp::teRegistry);
        QCOMPARE(reg.MyRoot(), kWindows + QLatin1Char('\\'));
        QVERIFY(!reg.IniFile());
        // A leading backslash makes the name absolute instead of relative to the key opened last.
        // Nothing was written yet, so constructing the object with its root must be enough for the
        // parent keys to exist.
        QVERIFY(reg.KeyExists(QStringLiteral("\\Software\\Pellix")));  // a key with only sub-keys
        QVERIFY(!reg.KeyExists(QStringLiteral("FrmMain")));
        reg.WriteInteger(QStringLiteral("FrmMain"), QStringLiteral("Col0"), 80);
        // The key opened last is now FrmMain: relative names resolve below it.
        QCOMPARE(reg.CurrentKey(), kWindows + QStringLiteral("\\FrmMain"));
        // Col0 is a value, not a section. The name resolves below FrmMain, where the write has
        // just put it.
        QVERIFY(reg.SectionExists(QStringLiteral("Col0")));
        QVERIFY(reg.KeyExists(QStringLiteral("\\") + kWindows + QStringLiteral("\\FrmMain")));
        // Relative to the current key this asks for FrmMain\FrmMain, which does not exist,
        // although the absolute name above does.
        QVERIFY(!reg.KeyExists(QStringLiteral("FrmMain")));

        // A read of a missing key leaves the key opened last as it was.
        QCOMPARE(reg.ReadInteger(QStringLiteral("Other"), QStringLiteral("Col0"), 7), 7);
        // Would fail if the read had moved the current key to Other, since Col0 lies below
        // FrmMain.
        QVERIFY(reg.SectionExists(QStringLiteral("Col0")));

        QVERIFY(!reg.DeleteValue(QStringLiteral("FrmMain"), QStringLiteral("nothing")));
        QVERIFY(reg.DeleteValue(QStringLiteral("FrmMain"), QStringLiteral("col0")));
        QVERIFY(!reg.ValueExists(QStringLiteral("FrmMain"), QStringLiteral("Col0")));
    }

    void keyThatCannotBeOpenedFailsTheWrite()
    {
        TExtIniFile reg(registry(), kWindows, TExtIniTyp::teRegistry);
        // Makes FrmA the key opened last. A later write that ignored a failed open would land
        // there and turn Left from 1 into 2.
        reg.WriteInteger(QStringLiteral("FrmA"), QStringLiteral("Left"), 1);
        // The name holds two backslashes in a row, so one key part is empty; the next one has a
        // line break, which cannot stand in a section header.
        QVERIFY_THROWS_EXCEPTION(VarodanError, reg.WriteInteger(QStringLiteral("Bad\\\\Name"), QStringLiteral("Left"), 2));
        QVERIFY_THROWS_EXCEPTION(VarodanError, reg.WriteInteger(QStringLiteral("Bad\nName"), QStringLiteral("Left"), 2));
        QCOMPARE(reg.ReadInteger(QStringLiteral("FrmA"), QStringLiteral("Left"), 0), 1);  // not overwritten
        QVERIFY_THROWS_EXCEPTION(VarodanError, TExtIniFile(QString(), kWindows, TExtIniTyp::teRegistry));
    }

    void emptyRootPutsSectionsBelowTheRoot()
    {
        {
            TExtIniFile reg(registry(), QString(), TExtIniTyp::teRegistry);
            QVERIFY(reg.MyRoot().isEmpty());
            reg.WriteString(QStringLiteral("Top"), QStringLiteral("V"), QStringLiteral("x"));
        }
        // The section is plain "Top", with no backslash in front. The inner block had to end first
        // so that the file was written.
        QVERIFY(TIniFile(registry()).SectionExists(QStringLiteral("Top")));
    }

    void objectsOverOneFileShareTheirValues()
    {
        TExtIniFile a(registry(), kWindows, TExtIniTyp::teRegistry);
        {
            // Opened while a is alive and gone before a writes. If a kept a copy of its own, its
            // later UpdateFile would drop the value stored by b.
            TExtIniFile b(registry(), QStringLiteral("Software\\Pellix\\Dialogs"), TExtIniTyp::teRegistry);
            b.WriteString(QStringLiteral("Dlg"), QStringLiteral("Last"), QStringLiteral("x"));
        }
        a.WriteInteger(QStringLiteral("Frm"), QStringLiteral("Left"), 3);
        // Needed because a still exists: the file is otherwise written when the last object over
        // it goes, and the check below reads from disk.
        a.UpdateFile();
        const TIniFile file(registry());
        QCOMPARE(file.ReadString(QStringLiteral("Software\\Pellix\\Dialogs\\Dlg"), QStringLiteral("Last"), QString()),
                 QStringLiteral("x"));
        QCOMPARE(file.ReadInteger(kWindows + QStringLiteral("\\Frm"), QStringLiteral("Left"), 0), 3);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestExtIniFile)
#include "tst_ExtIniFile.moc"
