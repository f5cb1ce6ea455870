/*
 * Exercises a loader that reads the program's texts from tab-separated files divided into
 * bracketed sections. The files come from the tests themselves: initTestCase points
 * VARODAN_RESOURCE_DIR at a temporary folder with a German and an English file, and the cases then
 * load by language code or by path. A load also writes the message box captions and the month and
 * day names, which are shared by the whole process, so the cases check those as well and the
 * cleanup sets them again. Boxes are recorded instead of shown, which lets a case assert that a
 * load stayed silent or reported exactly one error.
 */
#include "FormatSettings.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyValueList.h"
#include "Sprache.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

class TestSprache : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Optional, because the recorder is created in initTestCase and has to end in cleanupTestCase,
    // before the test object itself is destroyed.
    std::optional<MessageBoxRecorder> m_boxes;
    // The boxes shown, as "kind:text".
    QStringList shown() const
    {
        QStringList s;
        // The kind is written as its raw number. The cases below see 1 for an error, 2 for a
        // message and 3 for a question, so an error box with message 50 reads "1:Yes".
        for (const TMsgDlgRequest& r : m_boxes->requests)
            s << QString::number(r.kind) + QLatin1Char(':') + r.text;
        return s;
    }
    QString m_shipped;  // the resource folder of the build

private Q_SLOTS:
    void initTestCase()
    {
        // The build's folder must be read before the next line overwrites the variable.
        // shippedGermanFileCoversTheBasics needs the old value to find the real German file.
        m_shipped = QFile::decodeName(qgetenv("VARODAN_RESOURCE_DIR"));
        qputenv("VARODAN_RESOURCE_DIR", QFile::encodeName(m_dir.path()));
        // The recorder gets mrYes as its answer, and boxesByNumber expects exactly that value back
        // from frage.
        m_boxes.emplace(mrYes);
        // The German file is the fallback for messages. Numbers 100 and 101 have a text here and
        // none in the English file, so a German result for them shows that the fallback was used.
        // Number 50 exists in both and must come out in English.
        WriteTestFile(m_dir.filePath(QStringLiteral("strings_ger.txt")),
                      "[MESSAGES]\n"
                      "50\tJa\n"
                      "51\tNein\n"
                      "100\tDeutsch hundert\n"
                      "101\tDeutsch einhunderteins\n"
                      "6001\tJanuar\n"
                      "6021\tSonntag\n"
                      "[MAINMENU]\n"
                      "10\tDatei\n");
        // Each odd line feeds a check further down: a byte order mark, a section name in lower
        // case, a number without a tab, an empty text, repeated numbers, an entry ahead of the
        // first form name, and a section the loader does not know. Changing a line here therefore
        // means changing the matching expectation.
        WriteTestFile(m_dir.filePath(QStringLiteral("strings_eng.txt")),
                      "\xEF\xBB\xBF[messages]\n"
                      "; a comment\n"
                      "50\tYes\n"
                      "51\n"
                      "100\n"
                      "101\t\n"
                      "102\t[bracketed] text\n"
                      "103\tfirst\n"
                      "103\tsecond\n"
                      "104\tName: %s, again %s/nnext\n"
                      "105\t%s2 before %s1 and %s\n"
                      "6001\tJanuary\n"
                      "6101\tJan\n"
                      "6027\tSaturday\n"
                      "\t 106\tTrimmed \t\n"
                      "[MAINMENU]\n"
                      ";comment\tzero\n"
                      "\n"
                      "11\tEdit\n"
                      "[FORMS]\n"
                      "7\t\tbefore any group\n"
                      "FrmMain\n"
                      "0\tx\tMain window\n"
                      "1\tx\tOK button\n"
                      "2\tonly two fields\n"
                      "1\tx\tsecond definition\n"
                      "FrmOther\n"
                      "0\t\tOther\n"
                      "[FIELDHINTS]\n"
                      "FrmMain\n"
                      "2\tonly two fields\n"
                      "[FIELDS]\n"
                      "Kostenstellen.NR\tNumber\n"
                      "@Kostenstellen.NR\tNo.\n"
                      "Zeiten.DATUM\tDate\n"
                      "[LOOKUP:Status]]]\n"
                      "  A\tActive \n"
                      "B\tBlocked\tfor good\n"
                      "[unknown]\n"
                      "999\tnot a message\n"
                      "[LANGUAGES]\tger\teng\n"
                      "fra\n");
    }

    void cleanupTestCase()
    {
        m_boxes.reset();
        // Format settings and captions belong to the process and outlive the loader objects, so
        // whatever the last case loaded would otherwise still be in force.
        setFormatSettings(FormatSettings());
        SetMsgDlgStrings(QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("OK"), QStringLiteral("Abbrechen"),
                         QStringLiteral("Information"), QStringLiteral("Fehler"), QStringLiteral("Bestätigen"),
                         QStringLiteral("Warnung"), QStringLiteral("Wiederholen"));
    }

    // Qt Test calls this before each test function and each data row, so a box from one row is not
    // counted in the next.
    void init() { m_boxes->clear(); }

    // Expected texts when English is loaded with German behind it. Number 4711 is in neither file,
    // and 999 stands below "[unknown]"; both give an empty string instead of an error.
    void messages_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << 50 << "Yes";
        QTest::newRow("no tab: German fallback") << 100 << "Deutsch hundert";
        QTest::newRow("empty text: German fallback") << 101 << "Deutsch einhunderteins";
        QTest::newRow("text beginning with [") << 102 << "[bracketed] text";
        QTest::newRow("first definition wins") << 103 << "first";
        QTest::newRow("tabs and blanks trimmed") << 106 << "Trimmed";
        QTest::newRow("missing") << 4711 << "";
        QTest::newRow("unknown section") << 999 << "";
    }
    void messages()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        TSprachStringsTxt s(QStringLiteral("eng"));
        // The lookup is by number alone; the caller cannot tell from the result whether the text
        // came from the English or the German file.
        QCOMPARE(s.LoadStr(id), text);
        // Falling back to German and asking for a missing number are both silent.
        QVERIFY(shown().isEmpty());
    }

    void otherSections()
    {
        TSprachStringsTxt s(QStringLiteral("ENG"));  // the code's case does not matter
        // The line is ";comment", a tab and "zero". Its first field is not a number and counts as
        // 0, so the text is found under 0. In the messages section a line starting with a
        // semicolon is skipped.
        QCOMPARE(s.LoadMnuStr(0), QStringLiteral("zero"));  // no comment marker in this section
        QCOMPARE(s.LoadMnuStr(11), QStringLiteral("Edit"));
        QCOMPARE(s.LoadMnuStr(10), QString());  // menus have no German fallback

        const TFormStrings* main = s.GetFormStrListByFormName(QStringLiteral("FrmMain"));
        QVERIFY(main);
        QCOMPARE(s.LoadFormStr(main, 0), QStringLiteral("Main window"));
        // FrmMain defines number 1 twice, and as with messages the first definition is kept.
        QCOMPARE(s.LoadFormStr(main, 1), QStringLiteral("OK button"));
        QCOMPARE(s.LoadFormStr(main, 2), QString());  // a form entry's text is its third field
        // Number 7 stands in the section before any form name, so it belongs to no form and must
        // not turn up in the first one.
        QCOMPARE(s.LoadFormStr(main, 7), QString());
        // Form names are compared with their case, unlike language codes and section names.
        QVERIFY(!s.GetFormStrListByFormName(QStringLiteral("frmmain")));
        QCOMPARE(s.LoadFormStr(nullptr, 0), QString());

        // The name is shortened by its last two characters before the search, wherever the "_1"
        // stands. "FrmMain_1" becomes "FrmMain" and is found, while "Frm_1Main" loses its "in" and
        // is not.
        const TFormStrings* hints = s.LoadFieldHintsByFormName(QStringLiteral("FrmMain_1"));
        QVERIFY(hints);
        // A field hint takes its text from the second field. The same line under FORMS gave an
        // empty string above, because form entries take the third.
        QCOMPARE(hints->StrList.LoadStr(2), QStringLiteral("only two fields"));
        QCOMPARE(s.LoadFieldHintsByFormName(QStringLiteral("Frm_1Main")), nullptr);  // "Frm_1Ma"

        // With true the short name is wanted, which the file keeps under the field name with a
        // leading "@". Zeiten.DATUM has no such line and falls back to its normal name "Date".
        QCOMPARE(s.GetFieldDisplayName(QStringLiteral("Kostenstellen.NR"), true), QStringLiteral("No."));
        QCOMPARE(s.GetFieldDisplayName(QStringLiteral("Kostenstellen.NR"), false), QStringLiteral("Number"));
        QCOMPARE(s.GetFieldDisplayName(QStringLiteral("Zeiten.DATUM"), true), QStringLiteral("Date"));
        // The search back from a display name to the field also covers the short names.
        QCOMPARE(s.GetFieldFieldName(QStringLiteral("No.")), QStringLiteral("Kostenstellen.NR"));
        // The normal name comes first and the short one second. Changing an unknown field does not
        // create it, which the last check on "Missing" confirms.
        s.ChangeFieldDisplayName(QStringLiteral("Kostenstellen.NR"), QStringLiteral("Staff"), QStringLiteral("St."));
        s.ChangeFieldDisplayName(QStringLiteral("Missing"), QStringLiteral("x"), QStringLiteral("y"));
        QCOMPARE(s.GetFieldDisplayName(QStringLiteral("Kostenstellen.NR"), true), QStringLiteral("St."));
        QCOMPARE(s.GetFieldDisplayName(QStringLiteral("Missing"), false), QString());

        TMyValueList* status = s.GetLookupByName(QStringLiteral("Status"));
        QVERIFY(status);
        // The heading ends in three closing brackets, yet the list is found as "Status", so the
        // surplus ones are cut off.
        QCOMPARE(status->Count(), 2);
        QCOMPARE(status->ValueByName(QStringLiteral("A")), QStringLiteral("Active"));
        // Only the first tab separates name and value; a later one stays part of the value.
        QCOMPARE(status->ValueByName(QStringLiteral("B")), QStringLiteral("Blocked\tfor good"));

        // The codes are taken from the heading line itself, after the bracket. "fra" on the line
        // below is not part of the list.
        QCOMPARE(s.SprachList(), (QStringList{QStringLiteral("ger"), QStringLiteral("eng")}));
    }

    void placeholders()
    {
        TSprachStringsTxt s(QStringLiteral("eng"));
        // One argument fills both "%s". The two characters "/n" turn into "\n\r", in that order,
        // and this also applies to a "/n" that arrives with the argument.
        QCOMPARE(s.GetMsgString(104, QStringLiteral("a/nb")),
                 QStringLiteral("Name: a\n\rb, again a\n\rb\n\rnext"));
        // Numbered placeholders are filled by number, not by position: "%s2 before %s1" with "one"
        // and "two" gives "two before one". A bare "%s" is left standing.
        QCOMPARE(s.GetMsgString2(105, QStringLiteral("one"), QStringLiteral("two")),
                 QStringLiteral("two before one and %s"));
    }

    void loadingSetsNamesAndCaptions()
    {
        TSprachStringsTxt s(QStringLiteral("eng"));
        QCOMPARE(MsgDlgStrings().sYes, QStringLiteral("Yes"));
        QCOMPARE(MsgDlgStrings().sNo, QStringLiteral("Nein"));  // German fallback of an empty message
        QCOMPARE(MsgDlgStrings().sRetry, QString());           // missing text: no caption
        // Names are found by counting up from a base number: 6001 is the first long month, 6101
        // the first short month and 6021 the first long day. Day 7 is therefore 6021 + 6 = 6027,
        // "Saturday".
        QCOMPARE(formatSettings().longMonthName(1), QStringLiteral("January"));
        QCOMPARE(formatSettings().shortMonthName(1), QStringLiteral("Jan"));
        QCOMPARE(formatSettings().longMonthName(2), QString());
        QCOMPARE(formatSettings().longDayName(7), QStringLiteral("Saturday"));
        QCOMPARE(formatSettings().longDayName(1), QString());  // messages of the German file are only a fallback

        // Menu text 11 and the Status list exist only in the English file, so their absence
        // afterwards shows that nothing of the old load is left. German is now the main file, so
        // its day name 6021 does reach the format settings.
        s.LoadFromLangCode(QStringLiteral("ger"));  // a reload replaces every text
        QCOMPARE(s.LoadMnuStr(10), QStringLiteral("Datei"));
        QCOMPARE(s.LoadMnuStr(11), QString());
        QVERIFY(!s.GetLookupByName(QStringLiteral("Status")));
        QCOMPARE(formatSettings().longDayName(1), QStringLiteral("Sonntag"));
    }

    void codeIsTakenOnlyAsThreeLetters_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("path") << "../eng";
        QTest::newRow("two letters") << "en";
        QTest::newRow("digits") << "e1g";
        QTest::newRow("empty") << "";
    }
    void codeIsTakenOnlyAsThreeLetters()
    {
        QFETCH(QString, code);
        TSprachStringsTxt s;
        // A code that is not three letters raises no failure here; the object can still be used
        // and answers message 100 in German.
        s.LoadFromLangCode(code);
        QCOMPARE(s.LoadStr(100), QStringLiteral("Deutsch hundert"));
    }

    void missingFileIsReportedOnce()
    {
        TSprachStringsTxt s;
        // Loading by path brings no German fallback along. Message 50 stays empty although
        // strings_ger.txt in the same folder has it.
        s.LoadFromFile(m_dir.filePath(QStringLiteral("strings_xyz.txt")));
        QCOMPARE(shown().size(), 1);
        QVERIFY(shown().first().startsWith(QStringLiteral("1:")));  // an error box
        QCOMPARE(s.LoadStr(50), QString());
        // A failed load still writes the captions, so the "Yes" or "Ja" of an earlier load does
        // not survive it.
        QCOMPARE(MsgDlgStrings().sYes, QString());

        // The recorder is emptied by hand because init does not run between two loads inside one
        // function.
        m_boxes->clear();
        s.LoadFromLangCode(QStringLiteral("xyz"));  // the German fallback loads, the file is missing
        QCOMPARE(shown().size(), 1);
    }

    void encodingsAndLineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The bytes F6 and DF are not valid UTF-8 here, so the file is read as windows-1252. The
        // literal is split before the "e" because a hex escape takes in all hex digits that follow
        // and would swallow it.
        QTest::newRow("windows-1252, last line without break")
            << QByteArray("[MESSAGES]\r\n1\tGr\xF6\xDF""e\r\n2\tlast line without break") << "Größe"
            << "last line without break";
        // One bad byte must not turn the correct umlauts into "MÃ¼ller".
        QTest::newRow("UTF-8 with one bad byte")
            << QByteArray("[MESSAGES]\n1\tM\xC3\xBCller\n2\tx\xFFy\n") << "Müller" << QString::fromUtf8("x\xEF\xBF\xBDy");
        // A lone carriage return ends a line just as a line feed or the pair does, and the next
        // row mixes all three in one file.
        QTest::newRow("CR only") << QByteArray("[MESSAGES]\r1\tErster\r2\tZweiter\r") << "Erster" << "Zweiter";
        QTest::newRow("mixed") << QByteArray("[MESSAGES]\r\n1\tErster\r2\tZweiter\n") << "Erster" << "Zweiter";
    }

    void encodingsAndLineEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, first);
        QFETCH(QString, second);
        const QString name = m_dir.filePath(QStringLiteral("encoding.txt"));
        // The rows share one file name, so each row replaces the content that the previous one
        // wrote.
        WriteTestFile(name, bytes);
        TSprachStringsTxt s;
        s.LoadFromFile(name);
        QCOMPARE(s.LoadStr(1), first);
        QCOMPARE(s.LoadStr(2), second);
        QCOMPARE(shown(), QStringList());
    }

    // The file exists and can be read, but none of its lines lies in a known section. That counts
    // as a failed load, and the error names the path so that the user can find the file.
    void fileWithoutTextsIsAnError()
    {
        const QString name = m_dir.filePath(QStringLiteral("strings_empty.txt"));
        WriteTestFile(name, "just some text\n[UNKNOWN]\n1\tnot in a section we know\n");
        TSprachStringsTxt s;
        s.LoadFromFile(name);
        QCOMPARE(shown().size(), 1);
        QVERIFY(shown().first().startsWith(QStringLiteral("1:")));
        QVERIFY(shown().first().contains(name));
    }

    void randomFilesLoad()
    {
        // Damaged files of every kind load without a fault (the sanitizers watch) and give
        // the same texts when read twice.
        QRandomGenerator rng(12);
        // Section headings, separators and broken encodings are mixed as whole pieces, because
        // purely random bytes would hardly ever form a heading and get past the first section
        // check.
        const QList<QByteArray> pieces = {"[MESSAGES]", "[FORMS]", "[FIELDHINTS]", "[FIELDS]", "[LOOKUP:x]]",
                                          "[LANGUAGES]", "[MAINMENU]", "\t", "\r", "\n", "\r\n", ";", "[", "1",
                                          "65536", "-", " ", "\xC3\xBC", "\xEF\xBB\xBF", "\xFF", "\x80", "\0"};
        QTemporaryDir dir(FastTempPattern());
        const QString name = dir.filePath(QStringLiteral("random.txt"));
        // Qt's own messages are swallowed during the 3000 rounds, so that damaged input does not
        // flood the test log.
        const QtMessageHandler oldHandler = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // A failing QCOMPARE returns from the function at once. The guard puts the old handler
        // back on that path too.
        const auto restore = qScopeGuard([oldHandler] { qInstallMessageHandler(oldHandler); });
        for (int i = 0; i < 3000; ++i) {
            QByteArray bytes;
            const int n = int(rng.bounded(40));
            for (int k = 0; k < n; ++k) {
                // On average one step in four adds an arbitrary byte and the others add a piece.
                // With 0 to 39 steps a round can also produce an empty file.
                if (rng.bounded(4) == 0)
                    bytes += char(rng.bounded(256));
                else
                    bytes += pieces.at(rng.bounded(pieces.size()));
            }
            WriteTestFile(name, bytes);
            TSprachStringsTxt a;
            a.LoadFromFile(name);
            TSprachStringsTxt b;
            b.LoadFromFile(name);
            for (int id = 0; id < 3; ++id)
                QCOMPARE(a.LoadStr(id), b.LoadStr(id));
            QCOMPARE(a.SprachList(), b.SprachList());
        }
    }

    void boxesByNumber()
    {
        TSprachStringsTxt s(QStringLiteral("eng"));
        // The number picks the text and the argument fills its placeholders, as GetMsgString does;
        // the result is the answer given by the recorder.
        QCOMPARE(s.frage(104, QStringLiteral("x")), int(mrYes));
        s.ErrorBox(50, QString());
        s.MsgBox(50, QString());
        QCOMPARE(shown(), (QStringList{QStringLiteral("3:Name: x, again x\n\rnext"), QStringLiteral("1:Yes"),
                                       QStringLiteral("2:Yes")}));
    }

    void shippedGermanFileCoversTheBasics()
    {
        // The file that ships with the program.
        if (m_shipped.isEmpty())
            QSKIP("VARODAN_RESOURCE_DIR not set");
        TSprachStringsTxt s;
        // Loaded by path and so without a fallback: a gap in the shipped file shows up as an empty
        // text.
        s.LoadFromFile(m_shipped + QStringLiteral("/strings_ger.txt"));
        QVERIFY(shown().isEmpty());
        // Numbers 50 to 58 are nine messages, as many as SetMsgDlgStrings takes captions.
        for (int id = 50; id <= 58; ++id)
            QVERIFY2(!s.LoadStr(id).isEmpty(), qPrintable(QString::number(id)));
        // The built-in defaults are the German names, so loading the shipped file must leave the
        // format settings equal to them. A change on one side has to be made on the other.
        QCOMPARE(formatSettings().longMonthNames, FormatSettings::defaultLongMonthNames());
        QCOMPARE(formatSettings().shortMonthNames, FormatSettings::defaultShortMonthNames());
        QCOMPARE(formatSettings().longDayNames, FormatSettings::defaultLongDayNames());
        QCOMPARE(formatSettings().shortDayNames, FormatSettings::defaultShortDayNames());
        QCOMPARE(MsgDlgStrings().sConfirmation, QStringLiteral("Bestätigen"));
    }
};

// The class with Q_OBJECT is declared in this source file, so the moc output is included below,
// after the class it refers to.
VARODAN_TEST_GUILESS_MAIN(TestSprache)
#include "tst_Sprache.moc"
