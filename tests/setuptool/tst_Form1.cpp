// The set-up tool's window offscreen: its designed texts, the captions and status lines the
// steps set, questions and errors through the message box; and the settings import.
#include "DBUtil.h"
#include "EDBUtils.h"
#include "FileDB.h"
#include "Form1.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "PackageSignature.h"
#include "ProgramInfo.h"
#include "SettingsImport.h"
#include "SetupRun.h"
#include "SetupTestFixtures.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSqlQuery>

#include <optional>

using namespace setuptest;

// Each row of steps() runs the real window with a recorded message box and a starter that launches
// nothing. Database, keys and recorder are made once; the work folder is new for each test.
class TstForm1 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void designed();
    void steps_data();
    void steps();
    void importSettings();

private:
    TestDatabase m_db;
    std::unique_ptr<QTemporaryDir> m_work;
    TSigningKeys m_keys;
    // Created in initTestCase() and kept for all tests. The recorded requests pile up until init()
    // clears them.
    std::optional<MessageBoxRecorder> m_boxes;
    // The button given to the next question. The recorder's callback reads it when the question
    // comes, so a test may set it at any time before the run.
    int m_answer = mrNo;
};

void TstForm1::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_db);
    // The variant has to be set before the names are made, because steps() packs under
    // ProductName() and the run later reads that package.
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();  // packages name their program
    m_keys = NewSigningKeys();
    m_boxes.emplace();
    m_boxes->answerBy = [this](const TMsgDlgRequest&) { return m_answer; };
}

void TstForm1::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    // steps() looks at the first recorded box, which must belong to the current row and not to an
    // earlier one.
    m_boxes->requests.clear();
}

void TstForm1::cleanup()
{
    // DlgSettings is not dropped here, which is why importSettings() asks whether the table exists
    // before creating it.
    ExecSql(m_db.db(), QStringLiteral("DROP TABLE IF EXISTS Files"));
    m_work.reset();
}

void TstForm1::designed()
{
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    // The form is built but never shown and no event loop runs, so the texts below are those it
    // starts with.
    TSetupRun run({}, {}, log);
    TForm1 form(run);
    QCOMPARE(form.windowTitle(), QStringLiteral("automatisches Update"));
    QCOMPARE(form.MessageText1()->text(), QStringLiteral("Verbinden mit Datenbank"));
    QCOMPARE(form.MessageText2()->text(), QStringLiteral("Bitte warten"));
    QVERIFY(form.MessageText1()->font().bold() && form.MessageText2()->font().bold());
    QCOMPARE(form.MessageText1()->alignment(), Qt::AlignCenter);
    QCOMPARE(form.size(), QSize(488, 126));
    // Equal minimum and maximum sizes mean that the user can't resize the window.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.ProgressBar()->value(), 0);
}

// A row gives the mode and the answer, then what must be seen afterwards: exit code, caption, both
// status lines, the programs started in order, and the beginning of the first message box.
void TstForm1::steps_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message1");
    QTest::addColumn<QString>("message2");
    QTest::addColumn<QStringList>("started");
    QTest::addColumn<QString>("box");  // text of the first message box
    // prg appears twice because both [Run] entries start the same file: the first without a
    // question, the second after a Yes. The second status line still shows prg, the one file
    // extracted.
    QTest::newRow("extract, post-install answered Yes")
        << QString() << int(mrYes) << 0 << QStringLiteral("automatisches Update")
        << QStringLiteral("Dateien werden extrahiert") << QStringLiteral("prg")
        << QStringList{QStringLiteral("prg"), QStringLiteral("prg")} << QStringLiteral("Nachher starten?");
    // declined: the entry is not started, the update is complete
    QTest::newRow("extract, post-install answered No")
        << QString() << int(mrNo) << 0 << QStringLiteral("automatisches Update")
        << QStringLiteral("Dateien werden extrahiert") << QStringLiteral("prg") << QStringList{QStringLiteral("prg")}
        << QStringLiteral("Nachher starten?");
    // The run fails before any step changes the status lines, so they keep the texts of the
    // design. A failure gives exit code 1, a refused package 2.
    QTest::newRow("check of a missing database") << QStringLiteral("/CHECK") << int(mrNo) << 1
                                                 << QStringLiteral("Datenbank Check")
                                                 << QStringLiteral("Verbinden mit Datenbank")
                                                 << QStringLiteral("Bitte warten") << QStringList()
                                                 << QStringLiteral("Fehler in DoCheckDB: Datenbank fehlt nicht vorhanden");
    // The settings in steps() have a public key but no signing key, so packing must be refused
    // before it touches the database's package.
    QTest::newRow("packing without key shows the refusal")
        << QStringLiteral("/EIN") << int(mrNo) << 2 << QStringLiteral("automatisches Update")
        << QStringLiteral("Verbinden mit Datenbank") << QStringLiteral("Bitte warten") << QStringList()
        << QStringLiteral("Update-Paket abgelehnt in PackFiles: Kein Signaturschlüssel");
}

void TstForm1::steps()
{
    QFETCH(QString, mode);
    QFETCH(int, answer);
    QFETCH(int, exitCode);
    QFETCH(QString, caption);
    QFETCH(QString, message1);
    QFETCH(QString, message2);
    QFETCH(QStringList, started);
    QFETCH(QString, box);
    m_answer = answer;
    const QString src = m_work->filePath(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/prg"), fakeProgram());
    // The entry with the postinstall flag becomes a question with its Description as text; the
    // plain entry is started without asking.
    writeFile(m_work->filePath(QStringLiteral("VarodanAutoUpdate.iss")),
              "[Files]\nSource: \"{src}\\prg\"; DestDir: \"{app}\"\n[Run]\n#ifdef AUTOUPDATE\n"
              "Filename: \"{app}\\prg\"; Parameters: eins\n"
              "Filename: \"{app}\\prg\"; Description: \"Nachher starten?\"; Flags: postinstall\n#endif\n");
    // A package is packed for every row, though just the two extracting rows read it. The program
    // name has to be set before packing, so that it goes into the package.
    TFileDB packer(m_db.name());
    packer.SetPackageProgram(ProductName());
    packer.ScriptEinpacken(m_work->filePath(QStringLiteral("VarodanAutoUpdate.iss")), src, QStringLiteral("1.0"),
                           m_keys.secretKey);

    QStringList args{QStringLiteral("/DB=") + m_db.name()};
    // The check needs a database that does not exist, so it replaces the whole list; the other
    // modes are added to the working /DB argument.
    if (mode == QLatin1String("/CHECK"))
        args = QStringList{QStringLiteral("/DB=fehlt"), mode};
    else if (!mode.isEmpty())
        args << mode;
    TSetupSettings settings;
    settings.publicKey = PublicKeyText(m_keys.publicKey);
    // Placed in the work folder, so the run uses no such file of the machine the test runs on.
    settings.installedFile = m_work->filePath(QStringLiteral("InstalledUpdate.ini"));
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(ParseSetupCommandLine(args), settings, log);
    QStringList starts;
    // Records the order of starts without launching anything, and each program counts as ended
    // with 0, so the run goes on to the next entry.
    run.SetStarter([&starts](const QString& program, const QStringList&, const QString&) {
        starts << QFileInfo(program).fileName();
        return TProgramEnd::exited(0);
    });
    TForm1 form(run);
    // The spy is connected before show(), so the signal can't be missed. No other call follows:
    // the window does the run from the event loop, which wait() keeps turning for up to 20
    // seconds.
    QSignalSpy finished(&form, &TForm1::finished);
    form.show();
    QVERIFY(finished.wait(20000));
    // A failing QCOMPARE returns from the function at once, so the extracted folder is removed by
    // a guard and not by a last line. ExtractDir() is empty when nothing was extracted, and then
    // there is nothing to delete.
    const auto removeExtracted = qScopeGuard([&] {
        if (!run.ExtractDir().isEmpty())
            QDir(run.ExtractDir()).removeRecursively();
    });
    QCOMPARE(finished.first().first().toInt(), exitCode);
    QCOMPARE(form.ExitCode(), exitCode);
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(form.MessageText1()->text(), message1);
    QCOMPARE(form.MessageText2()->text(), message2);
    QCOMPARE(starts, started);
    // Only as many characters as the expected text has are compared, so a box may go on with
    // details. If no box came up, an empty text is compared, which fails because each row expects
    // one.
    QCOMPARE(m_boxes->requests.isEmpty() ? QString() : m_boxes->requests.first().text.left(box.size()), box);
    // The bar is checked only for the extracting rows, and the picture is saved for one of them,
    // so that the second does not overwrite it.
    if (mode.isEmpty()) {
        QCOMPARE(form.ProgressBar()->value(), 100);
        if (answer == mrYes)
            form.grab().save(TestPicturePath(QStringLiteral("tolvane-form1.png")));
    }
}

// One good file, one that is no settings file, one that exists already: the bad one fails the step.
void TstForm1::importSettings()
{
    const QSqlDatabase db = m_db.db();
    // The table may be there already, since cleanup() leaves it alone.
    if (!TableExists(db, QStringLiteral("DlgSettings")))
        TGenerateDB(m_db.name()).CreateTables(false);
    const QString dir = m_work->filePath(QStringLiteral("settings"));
    const QByteArray good = "[Properties]\r\nDlgName=DlgReportZeiten\r\nName=Monat\r\nDesc=Monatsliste\r\n[Data]\r\nA=1\r\n";
    // a.ini and c.ini have the same content and so the same DlgName and Name. The expected
    // messages need a.ini to be read first: it is imported, and c.ini then meets an existing
    // setting.
    writeFile(dir + QStringLiteral("/a.ini"), good);
    writeFile(dir + QStringLiteral("/b.ini"), "kein Inhalt einer Einstellung\r\n");
    writeFile(dir + QStringLiteral("/c.ini"), good);
    // The same good content under another ending; it must not add a second row either.
    writeFile(dir + QStringLiteral("/d.txt"), good);
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(ParseSetupCommandLine({QStringLiteral("/DB=") + m_db.name(), QStringLiteral("/IMPORTSETTINGS"),
                                         QStringLiteral("/SETTINGSDIR=") + dir}),
                  {}, log);
    run.SetSettingsImporter(ImportSettingsFile);
    // One bad file makes the whole step end with 1, but it stops neither the import of a.ini nor
    // the look at c.ini, as the log lines show.
    QCOMPARE(run.Run(), 1);
    const QString text = logText(log);
    QVERIFY2(text.contains(QStringLiteral("Einstellung importiert: ") + dir + QStringLiteral("/a.ini")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Einstellung besteht schon, nicht ersetzt: ") + dir + QStringLiteral("/c.ini")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Fehler in ImportReportSettings: Nicht importiert: b.ini")), qPrintable(text));
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT COUNT(*) FROM DlgSettings WHERE Name = 'Monat'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

VARODAN_TEST_MAIN(TstForm1)
#include "tst_Form1.moc"
