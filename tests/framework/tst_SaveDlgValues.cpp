/*
 * Checks that dialog values survive in the settings file and that unusable ones fall back to the
 * caller's default. writeRaw() puts text directly under the dialog's section, past TSaveDlgValues,
 * which then has to read it. Values can be used only between Open() and Close(), and each dialog
 * name has a section of its own.
 */
#include "ExtIniFile.h"
#include "ProgramInfo.h"
#include "SaveDlgValues.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VarodanError.h"

#include <QFile>
#include <QTest>

class TestSaveDlgValues : public QObject {
    Q_OBJECT

    static QString dialogsKey() { return QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Dialogs"); }

    // Writes a raw text where the dialog keeps a value, as a damaged or foreign file would hold it.
    static void writeRaw(const QString& dialog, const QString& ident, const QString& text)
    {
        TExtIniFile ini(RegistryFileName(), dialogsKey(), TExtIniTyp::teRegistry);
        ini.WriteString(dialog, ident, text);
        // Brings the text into the file before TSaveDlgValues opens it.
        ini.UpdateFile();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The temporary directory and the product name have to be set before dialogsKey() and
        // RegistryFileName() are used.
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
    }

    void missingOrDamagedReadsDefault_data()
    {
        QTest::addColumn<QString>("stored");  // null: never written
        // A null string skips the writing, whereas the empty one below is written as an empty
        // value.
        QTest::newRow("never written") << QString();
        QTest::newRow("no number") << "ja";
        QTest::newRow("empty") << "";
        QTest::newRow("fraction") << "1.5";
    }
    void missingOrDamagedReadsDefault()
    {
        QFETCH(QString, stored);
        // Each row gets its own section, for example "DlgDamagednonumber", so it cannot read what
        // another row stored.
        const QString dialog = QStringLiteral("DlgDamaged") + QString::fromLatin1(QTest::currentDataTag()).remove(QLatin1Char(' '));
        if (!stored.isNull()) {
            writeRaw(dialog, QStringLiteral("Flag"), stored);
            writeRaw(dialog, QStringLiteral("Count"), stored);
        }
        TSaveDlgValues values(dialog);
        values.Open();
        // Asked with both defaults, so a fixed answer or one taken from the damaged text would
        // fail one of the two checks.
        QCOMPARE(values.ReadBool(QStringLiteral("Flag"), true), true);
        QCOMPARE(values.ReadBool(QStringLiteral("Flag"), false), false);
        QCOMPARE(values.ReadInteger(QStringLiteral("Count"), 42), 42);
        QCOMPARE(values.ReadString(QStringLiteral("Missing"), QStringLiteral("vorher")), QStringLiteral("vorher"));
        values.Close();
    }

    // What one dialog writes and closes, a later one reads from the file; other dialogs keep theirs.
    void valuesReadBackInANewObject()
    {
        {
            TSaveDlgValues values(QStringLiteral("DlgExport"));
            values.Open();
            values.WriteBool(QStringLiteral("MitKopf"), true);
            values.WriteBool(QStringLiteral("Leer"), false);
            values.WriteInteger(QStringLiteral("LastNr"), -17);
            values.WriteString(QStringLiteral("Datei"), QStringLiteral("Zeiten ä.txt"));
            values.Close();
        }
        {
            // Writes the opposite value under the same name in another section; DlgExport must
            // still read true afterwards.
            TSaveDlgValues other(QStringLiteral("DlgOther"));
            other.Open();
            other.WriteBool(QStringLiteral("MitKopf"), false);
            other.Close();
        }
        QFile file(RegistryFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // Looks at the raw file, so the section name itself is fixed, including the product name.
        QVERIFY2(text.contains(QLatin1String("[Software\\Pellix\\Dialogs\\DlgExport]")), qPrintable(text));

        TSaveDlgValues values(QStringLiteral("DlgExport"));
        values.Open();
        // The defaults differ from the stored values here and below, so a value that was not found
        // cannot pass as read.
        QCOMPARE(values.ReadBool(QStringLiteral("MitKopf"), false), true);
        QCOMPARE(values.ReadBool(QStringLiteral("Leer"), true), false);
        QCOMPARE(values.ReadInteger(QStringLiteral("LastNr"), 0), -17);
        // The umlaut shows that the text keeps its encoding on the way through the file.
        QCOMPARE(values.ReadString(QStringLiteral("Datei"), QString()), QStringLiteral("Zeiten ä.txt"));
        values.Close();
    }

    // Reading and writing throw before Open() and reading throws again after Close(). The same
    // write that failed before goes through once the object is open.
    void useOutsideOpenThrows()
    {
        TSaveDlgValues values(QStringLiteral("DlgClosed"));
        QVERIFY_THROWS_EXCEPTION(VarodanError, values.ReadBool(QStringLiteral("A"), true));
        QVERIFY_THROWS_EXCEPTION(VarodanError, values.WriteInteger(QStringLiteral("A"), 1));
        values.Open();
        values.WriteInteger(QStringLiteral("A"), 1);
        values.Close();
        QVERIFY(!values.IsOpen());
        QVERIFY_THROWS_EXCEPTION(VarodanError, values.ReadString(QStringLiteral("A"), QString()));
        values.Close();  // closing twice does nothing
    }
};

VARODAN_TEST_GUILESS_MAIN(TestSaveDlgValues)
#include "tst_SaveDlgValues.moc"
