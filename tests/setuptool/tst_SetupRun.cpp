// The run of the set-up tool: the run list started after extraction, with a fake program that
// writes its arguments, and a step that fails; a run list that fails, the record of the
// installed version, and the folders of runs that overlap, were killed or left a helper.
#include "AllParams.h"
#include "DBUtil.h"
#include "DbCatalog.h"
#include "FileDB.h"
#include "MessageDlg.h"
#include "PackageSignature.h"
#include "ProgramInfo.h"
#include "SetupRun.h"
#include "SetupTestFixtures.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "UpdateGate.h"

#include <QScopeGuard>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QSqlQuery>

using namespace setuptest;

// Each test packs a small script and its files into the Files table of the test database, runs
// TSetupRun against it and then looks at four things: the exit code, the log, the version record
// and the temporary folder. The tests expect 0 for success, 1 for a step that failed, 2 for a
// refused package or signing key, and 3 for a run list that broke off.
class TstSetupRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once, but init() and cleanup() around every data row, so the database and
    // keys are shared while the work folder is not.
    void initTestCase();
    void init();
    void cleanup();
    void runList_data();
    void runList();
    void failingStep();
    void questionsWithoutWindow_data();
    void questionsWithoutWindow();
    void packingKey_data();
    void packingKey();
    void refusedPackage_data();
    void refusedPackage();
    void failuresEndWithOne_data();
    void failuresEndWithOne();
    void checkMakesReaderRole();
    void runListFails_data();
    void runListFails();
    void failureEndsTheList_data();
    void failureEndsTheList();
    void unreadableRecord_data();
    void unreadableRecord();
    void overlappingRuns();
    void helperKeepsFolder();
    void abandonedFolders_data();
    void abandonedFolders();

private:
    // Packs the files of src with a [Run] section of runLines, for this program.
    void packFor(const QByteArray& runLines, const QString& version);
    // Settings for installing: the key that verifies packages and the record of the installed
    // version. No signing key file is set, so tests that pack through TSetupRun fill in their own
    // settings.
    TSetupSettings settings() const;
    // The same folder that init() exports as TOLVANE_FAKE_OUT, so a flag file written here is seen
    // by the scripts the run starts.
    QString out() const { return m_work->filePath(QStringLiteral("out")); }
    // The same folder that init() sets as TMPDIR. If it is empty after a run, no extraction folder
    // was left behind.
    QString tmp() const { return m_work->filePath(QStringLiteral("tmp")); }

    // One database serves all tests. The Files table a test packs into it is dropped in cleanup().
    TestDatabase m_db;
    // Made anew for every data row. Log, version record, key files and extraction folders lie in
    // it, so no installed version carries over from one row to the next.
    std::unique_ptr<QTemporaryDir> m_work;
    // One key pair for the whole class: packages are signed with the secret half, and the settings
    // carry the public half as text.
    TSigningKeys m_keys;
    // TMPDIR as it was before init() changed it.
    QByteArray m_oldTmp;
};

void TstSetupRun::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_db);
    m_keys = NewSigningKeys();
    // packages name the program they are for
    SetProgramVariantFlags(EditionPellix);
    // Comes after the edition flags, the same order checkMakesReaderRole() uses. The record texts
    // in unreadableRecord_data() spell the program as Pellix and so depend on this edition.
    InitProductNames();
}

void TstSetupRun::init()
{
    // Assigning the new folder would delete a former one. It is created while TMPDIR still has its
    // old value, so it does not end up inside another test's folder.
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("out"))));
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("tmp"))));
    qputenv("TOLVANE_FAKE_OUT", QFile::encodeName(m_work->filePath(QStringLiteral("out"))));
    // the extraction folders of a run go here, where the test sees all of them
    m_oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(m_work->filePath(QStringLiteral("tmp"))));
}

void TstSetupRun::cleanup()
{
    // The next test must start without a package; failuresEndWithOne() even checks that the table
    // is absent after its run.
    ExecSql(m_db.db(), QStringLiteral("DROP TABLE IF EXISTS Files"));
    // Restored before the work folder is deleted. Otherwise TMPDIR would name a folder that is
    // gone, and the QTemporaryDir of the next init() could not be created.
    qputenv("TMPDIR", m_oldTmp);
    m_work.reset();
}

void TstSetupRun::runList_data()
{
    QTest::addColumn<bool>("window");  // false: /QUIET, nothing is asked
    // In the order the questions come up: first "Zweite?", then "Dritte?".
    QTest::addColumn<QList<bool>>("answers");
    // One list per expected start, the program name first and its arguments after it. The order of
    // the lists does not matter, as runList() sorts them.
    QTest::addColumn<QList<QStringList>>("runs");
    const QString db = QStringLiteral("Meine \"DB\"");
    const QString times = QStringLiteral("/TIMES=2026-01-01 2026-01-31");
    // What the entry "/DB={app} \"x y\" {times}" must arrive as: {app} in the parameters becomes
    // the database name here, and both it and the period reach the program as one argument each
    // despite their blanks and quotes.
    const QStringList first{QStringLiteral("fake"), QStringLiteral("/DB=") + db, QStringLiteral("x y"), times};
    // The script names VarodanAutoUpdate, yet the NoAdmin variant is expected to start. The folder
    // after /DIR= differs for every row and is not known here, so runList() replaces this element
    // later.
    const QStringList updater{QStringLiteral("VarodanAutoUpdateNoAdmin"), QStringLiteral("/DIR=") + QString(),
                              QStringLiteral("/S")};
    // No to "Zweite?" and Yes to "Dritte?" leave three starts: the first entry, "dritte" and the
    // updater.
    QTest::newRow("No skips one entry, the next runs")
        << true << QList<bool>{false, true}
        << QList<QStringList>{first, {QStringLiteral("fake"), QStringLiteral("dritte")}, updater};
    QTest::newRow("Yes to both")
        << true << QList<bool>{true, true}
        << QList<QStringList>{first, {QStringLiteral("fake"), QStringLiteral("dritte")},
                              {QStringLiteral("fake"), QStringLiteral("zweite")}, updater};
    // The two entries without the postinstall flag still run; an empty answer list is enough
    // because nothing is asked.
    QTest::newRow("/QUIET starts no post-install entry")
        << false << QList<bool>{} << QList<QStringList>{first, updater};
    QTest::newRow("No to both") << true << QList<bool>{false, false} << QList<QStringList>{first, updater};
}

// Takes one package through the whole way: packing, extraction, questions, starts, record and
// clean-up. The programs are really started, so their arguments are checked as the operating
// system delivered them.
void TstSetupRun::runList()
{
    QFETCH(bool, window);
    QFETCH(QList<bool>, answers);
    QFETCH(QList<QStringList>, runs);
    const QString src = m_work->filePath(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/fake"), fakeProgram());
    writeFile(src + QStringLiteral("/VarodanAutoUpdateNoAdmin"), fakeProgram());
    const QString tool = m_work->filePath(QStringLiteral("tool"));
    writeFile(tool + QStringLiteral("/VarodanAutoUpdate.iss"),
              "[Files]\n"
              "Source: \"{src}\\fake\"; DestDir: \"{app}\"\n"
              "Source: \"{src}\\VarodanAutoUpdateNoAdmin\"; DestDir: \"{app}\"\n"
              "[Run]\n#ifdef AUTOUPDATE\n"
              "Filename: \"{app}\\fake\"; Parameters: /DB={app} \"x y\" {times}; Description: \"Erste\"\n"
              "Filename: \"{app}\\fake\"; Parameters: zweite; Description: \"Zweite?\"; Flags: postinstall\n"
              "Filename: \"{app}\\fake\"; Parameters: dritte; Description: \"Dritte?\"; Flags: postinstall\n"
              "Filename: \"{app}\\VarodanAutoUpdate\"; Parameters: /S\n"
              "#endif\n");
    // The package is packed directly with TFileDB, so the run below is tested for installing
    // alone.
    TFileDB packer(m_db.name());
    packer.SetPackageProgram(ProductName());
    packer.ScriptEinpacken(tool + QStringLiteral("/VarodanAutoUpdate.iss"), src, QStringLiteral("7.1"), m_keys.secretKey);

    // The catalogue name holds blanks and quotes: the test database is entered under it too.
    const QString dbName = QStringLiteral("Meine \"DB\"");
    // A copy of the test database's entry under another name, so both names lead to the same
    // database and the package packed above is found through the new one.
    DbCatalogEntry entry = *FindDbCatalogEntry(m_db.name());
    entry.name = dbName;
    SaveDbCatalogEntry(entry);
    // A failing QVERIFY or QCOMPARE returns from the function at once; the guard removes the extra
    // entry in that case too.
    const auto removeEntry = qScopeGuard([&] { RemoveDbCatalogEntry(dbName); });

    // The period holds a blank but is passed as one list element, just as a shell would hand over
    // a quoted argument.
    TSetupOptions options = ParseSetupCommandLine(
        {QStringLiteral("/DB=") + dbName, QStringLiteral("/TIMES=2026-01-01 2026-01-31")});
    TSetupSettings settings;
    settings.publicKey = PublicKeyText(m_keys.publicKey);
    settings.installedFile = m_work->filePath(QStringLiteral("InstalledUpdate.ini"));
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(options, settings, log);
    run.SetProgramDir(tool);  // writable by the user: the updater's variant runs
    QList<QFile::Permissions> folderModes;
    // Wraps the real start to note the permissions of the extraction folder while it exists; after
    // Run() it is gone and could not be examined.
    run.SetStarter([&](const QString& program, const QStringList& arguments, const QString& workDir) {
        folderModes << QFileInfo(workDir).permissions();
        return StartAndWait(program, arguments, workDir, 600);
    });
    AnsweringView view;
    // The view gives these answers in turn. Without a window it is never handed to the run, and
    // its list of questions must stay empty.
    view.answers.assign(answers.begin(), answers.end());
    if (window)
        run.SetView(&view);
    // a declined entry is an answer: the others run and the update is recorded
    QCOMPARE(run.Run(), 0);
    // private while the programs ran, removed once the run list ended
    QVERIFY(!folderModes.isEmpty());
    // The mask keeps the read bits of group and others; the result must be empty, so 0700 passes
    // and 0750 does not.
    for (QFile::Permissions mode : std::as_const(folderModes))
        QCOMPARE(mode & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // The run still knows its folder's path after the end, which proves that it did extract. The
    // next check shows that the folder itself is gone.
    QVERIFY(!run.ExtractDir().isEmpty());
    QVERIFY(!QFileInfo::exists(run.ExtractDir()));
    QVERIFY(QDir(m_work->filePath(QStringLiteral("tmp"))).isEmpty());
    // The record did not exist before this run, so 7.1 can come from nowhere else.
    QCOMPARE(TInstalledUpdate(settings.installedFile).Highest(ProductName()), QVersionNumber(7, 1));

    // Fills in the folder left open in runList_data(), now that the tool folder of this row is
    // known.
    for (QStringList& r : runs)
        if (r.first() == QLatin1String("VarodanAutoUpdateNoAdmin"))
            r[1] = QStringLiteral("/DIR=") + tool;
    // Sorting takes the start order out of the comparison; capitals sort before small letters, so
    // the VarodanAutoUpdateNoAdmin list moves ahead of the "fake" ones.
    std::sort(runs.begin(), runs.end());
    QCOMPARE(fakeRuns(m_work->filePath(QStringLiteral("out")), int(runs.size())), runs);
    // Both questions must come up whatever the answers are: a No to the first does not suppress
    // the second.
    const QStringList asked = window ? QStringList{QStringLiteral("Zweite?"), QStringLiteral("Dritte?")} : QStringList();
    QCOMPARE(view.questions, asked);
    // the log names each declined entry
    const QString text = logText(log);
    // The log tells a No given by the user from one assumed because there was no window. The
    // placeholder takes the entry's description.
    const QString declined = window ? QStringLiteral("Mit Nein beantwortet, nicht gestartet: fake (%1)")
                                    : QStringLiteral("Ohne Fenster mit Nein beantwortet, nicht gestartet: fake (%1)");
    const QStringList questions{QStringLiteral("Zweite?"), QStringLiteral("Dritte?")};
    // With answers {No, Yes} just "Zweite?" is looked up. Without a window both are, as each entry
    // then counts as declined.
    for (int i = 0; i < 2; ++i)
        if (!window || !answers.value(i))
            QVERIFY2(text.contains(declined.arg(questions.at(i))), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Update 7.1 für %1 installiert").arg(ProductName())), qPrintable(text));
}

// Packing fails for want of the setup script: the check after it does not run.
void TstSetupRun::failingStep()
{
    // A usable key is supplied so that the failure comes from the missing script and not from the
    // key, which would end with 2 as in packingKey().
    const QString keyFile = m_work->filePath(QStringLiteral("sign.key"));
    WriteSecretKeyFile(keyFile, m_keys.secretKey);
    // /CHECK stands before /EIN on the command line, yet packing runs first: the order of the
    // steps does not follow the order of the arguments.
    TSetupOptions options = ParseSetupCommandLine(
        {QStringLiteral("/DB=") + m_db.name(), QStringLiteral("/CHECK"), QStringLiteral("/EIN")});
    TSetupSettings settings;
    settings.signKeyFile = keyFile;
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(options, settings, log);
    // This folder is never created, so no VarodanAutoUpdate.iss can be found in it.
    run.SetProgramDir(m_work->filePath(QStringLiteral("leer")));
    AnsweringView view;
    run.SetView(&view);
    QCOMPARE(run.Run(), 1);
    const QString text = logText(log);
    QVERIFY2(text.contains(QStringLiteral("Fehler in PackFiles")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("übersprungen nach Fehler: DoCheckDB")), qPrintable(text));
    // The log line about skipping alone would not prove that the check stayed out, so its start
    // message must be missing as well.
    QVERIFY2(!text.contains(QStringLiteral("Beginn: DoCheckDB")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Exitcode 1")), qPrintable(text));
    // The skipped step must not report a second error: the user sees one message, and it names the
    // file that is missing.
    QCOMPARE(view.errors.size(), 1);
    QVERIFY(view.errors.first().contains(QStringLiteral("VarodanAutoUpdate.iss")));
}

void TstSetupRun::questionsWithoutWindow_data()
{
    QTest::addColumn<int>("buttons");
    // The expected answer is the most cautious button offered: No where there is one, otherwise
    // Cancel, and OK if nothing else can be chosen.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("logged");
    QTest::newRow("yes/no") << int(mbYes | mbNo) << int(mrNo) << QStringLiteral("mit Nein: Aufräumen?");
    // No is taken although Cancel is offered too; the log must name the answer that was really
    // given.
    QTest::newRow("yes/no/cancel") << int(mbYes | mbNo | mbCancel) << int(mrNo) << QStringLiteral("mit Nein: Aufräumen?");
    QTest::newRow("ok/cancel") << int(mbOK | mbCancel) << int(mrCancel) << QStringLiteral("mit Abbrechen: Aufräumen?");
    QTest::newRow("message") << int(mbOK) << int(mrOk) << QStringLiteral("mit OK: Aufräumen?");
}

void TstSetupRun::questionsWithoutWindow()
{
    QFETCH(int, buttons);
    QFETCH(int, answer);
    QFETCH(QString, logged);
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    AnswerQuestionsInLog(log);
    // The presenter is global and writes to the local log. The guard is declared after the log and
    // so runs before the log is destroyed, and no later message can reach a dead object.
    const auto restore = qScopeGuard([] { SetMsgDlgPresenter(nullptr); });
    QCOMPARE(ShowMessageDlg(QStringLiteral("Aufräumen?"), mtConfirmation, buttons), answer);
    QVERIFY2(logText(log).contains(logged), qPrintable(logText(log)));
}

// Packing without a usable secret key is refused before the package is touched.
void TstSetupRun::packingKey_data()
{
    // A word that packingKey() turns into a key file of that condition.
    QTest::addColumn<QString>("kind");
    QTest::newRow("no key file named") << QStringLiteral("none");
    QTest::newRow("readable by others") << QStringLiteral("0644");
    QTest::newRow("no key inside") << QStringLiteral("garbage");
    QTest::newRow("a link to the key") << QStringLiteral("link");
    // Has no branch of its own in packingKey(): the path is set but nothing is created there.
    QTest::newRow("missing file") << QStringLiteral("missing");
}

// A package with version "alt" is stored first, then a run with a bad key tries to replace it by
// "neu". That "alt" is still there afterwards shows the refusal came before any change.
void TstSetupRun::packingKey()
{
    QFETCH(QString, kind);
    const QString tool = m_work->filePath(QStringLiteral("tool"));
    writeFile(m_work->filePath(QStringLiteral("src/a")), "a");
    writeFile(tool + QStringLiteral("/VarodanAutoUpdate.iss"), "[Files]\nSource: \"{src}\\a\"; DestDir: \"{app}\"\n");
    const QString real = m_work->filePath(QStringLiteral("real.key"));
    // A good key, the source for the copy and the link below, so those two cases differ from a
    // usable key in one point each.
    WriteSecretKeyFile(real, m_keys.secretKey);
    QString keyFile = m_work->filePath(QStringLiteral("sign.key"));
    if (kind == QLatin1String("none")) {
        keyFile.clear();
    } else if (kind == QLatin1String("0644")) {
        QFile::copy(real, keyFile);
        // The content is a valid key; the read permission for group and others is the sole reason
        // to refuse it.
        QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    } else if (kind == QLatin1String("garbage")) {
        writeFile(keyFile, "keinSchluessel\n");
        // Access is limited to the owner here so that the content, not the permissions, causes the
        // refusal.
        QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner);
    } else if (kind == QLatin1String("link")) {
        // The link leads to a valid key file, so it is the link itself that must be refused.
        QVERIFY(QFile::link(real, keyFile));
    }
    // Packs the first package directly with the key in memory, past the key file check under test.
    TFileDB(m_db.name()).ScriptEinpacken(tool + QStringLiteral("/VarodanAutoUpdate.iss"),
                                         m_work->filePath(QStringLiteral("src")), QStringLiteral("alt"), m_keys.secretKey);
    TSetupSettings settings;
    settings.signKeyFile = keyFile;
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(ParseSetupCommandLine({QStringLiteral("/DB=") + m_db.name(), QStringLiteral("/EIN"),
                                         QStringLiteral("/VERSION=neu")}),
                  settings, log);
    run.SetProgramDir(tool);
    // A refused key ends with 2, like a refused package, and not with 1 as an ordinary failed step
    // does.
    QCOMPARE(run.Run(), 2);
    QVERIFY2(logText(log).contains(QStringLiteral("Update-Paket abgelehnt in PackFiles")), qPrintable(logText(log)));
    // The package keeps its version in the Dest column of the row named VERSION. Reading the table
    // directly shows its state without relying on the set-up tool.
    QSqlQuery q = ExecQuery(m_db.db(), QStringLiteral("SELECT Dest FROM Files WHERE Name = 'VERSION'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("alt"));
}

// A package the workstation must not go back to, or not take at all: nothing is extracted,
// nothing started, the installed version stays.
void TstSetupRun::refusedPackage_data()
{
    QTest::addColumn<QString>("program");  // empty: packed without program name, as older tools did
    QTest::addColumn<QString>("version");
    // Empty means that no version was recorded before the run.
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("why");
    // Stands for this program's own name; refusedPackage() puts ProductName() in its place.
    const QString own = QStringLiteral("*");
    // A lower version is refused, and the next row shows that an equal one is too: a package must
    // be strictly higher than the record.
    QTest::newRow("older than the installed one") << own << QStringLiteral("7.1") << QStringLiteral("7.2")
                                                  << QStringLiteral("installiert war schon 7.2");
    QTest::newRow("the installed one again") << own << QStringLiteral("7.2") << QStringLiteral("7.2")
                                             << QStringLiteral("installiert war schon 7.2");
    // As numbers 9 is below 10, so 7.9.1 is older than 7.10. Compared as text, "7.9" would come
    // after "7.1" and the package would wrongly pass.
    QTest::newRow("lower by number, higher by text") << own << QStringLiteral("7.9.1") << QStringLiteral("7.10")
                                                     << QStringLiteral("installiert war schon 7.10");
    // QVersionNumber ranks 7.2.0 above 7.2 because it has more segments. The trailing zero must
    // therefore not count, or the installed version could be installed again.
    QTest::newRow("the installed one with a trailing zero") << own << QStringLiteral("7.2.0") << QStringLiteral("7.2")
                                                            << QStringLiteral("installiert war schon 7.2");
    // Version 9.0 is above the installed 7.2, so the foreign name alone must lead to the refusal.
    QTest::newRow("another program") << QStringLiteral("Quendor") << QStringLiteral("9.0") << QStringLiteral("7.2")
                                     << QStringLiteral("für das Programm Quendor");
    // This name sorts before Pellix and Quendor after it, so the refusal cannot hang on the order
    // of the names.
    QTest::newRow("another program sorting first") << QStringLiteral("Brisotel") << QStringLiteral("9.0")
                                                   << QStringLiteral("7.2") << QStringLiteral("für das Programm Brisotel");
    // Nothing is installed and the version is high; the missing program name has to be enough for
    // a refusal.
    QTest::newRow("no program name") << QString() << QStringLiteral("9.0") << QString()
                                     << QStringLiteral("nennt kein Programm");
}

void TstSetupRun::refusedPackage()
{
    QFETCH(QString, program);
    QFETCH(QString, version);
    QFETCH(QString, installed);
    QFETCH(QString, why);
    const QString src = m_work->filePath(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/fake"), fakeProgram());
    const QString script = m_work->filePath(QStringLiteral("VarodanAutoUpdate.iss"));
    writeFile(script, "[Files]\nSource: \"{src}/fake\"; DestDir: \"{app}\"\n[Run]\n#ifdef AUTOUPDATE\n"
                      "Filename: \"{app}/fake\"; Parameters: los\n#endif\n");
    TFileDB packer(m_db.name());
    // Without this call the package carries no program name, which is what the last row needs.
    if (!program.isEmpty())
        packer.SetPackageProgram(program == QLatin1String("*") ? ProductName() : program);
    packer.ScriptEinpacken(script, src, version, m_keys.secretKey);

    TSetupSettings settings;
    settings.publicKey = PublicKeyText(m_keys.publicKey);
    settings.installedFile = m_work->filePath(QStringLiteral("InstalledUpdate.ini"));
    // Writes the record before the run, as an earlier successful installation would have.
    if (!installed.isEmpty())
        TInstalledUpdate(settings.installedFile).Record(ProductName(), ParsePackageVersion(installed));
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(ParseSetupCommandLine({QStringLiteral("/DB=") + m_db.name()}), settings, log);
    int started = 0;
    // Counts starts instead of launching anything. It reports success, so a package let through by
    // mistake would show up as exit code 0 and a count above zero.
    run.SetStarter([&](const QString&, const QStringList&, const QString&) {
        ++started;
        return TProgramEnd::exited(0);
    });
    QCOMPARE(run.Run(), 2);
    QVERIFY2(logText(log).contains(why), qPrintable(logText(log)));
    QCOMPARE(started, 0);
    // An empty path means that no extraction folder was ever made; after a run that extracted, as
    // in runList(), the path remains known.
    QVERIFY(run.ExtractDir().isEmpty());
    QVERIFY(QDir(m_work->filePath(QStringLiteral("tmp"))).isEmpty());
    // The refusal must not change the record in either direction. In the row without an installed
    // version both sides have to be the null version.
    QCOMPARE(TInstalledUpdate(settings.installedFile).Highest(ProductName()), ParsePackageVersion(installed));
}

// Steps that did nothing of what was asked end with 1 and say why.
void TstSetupRun::failuresEndWithOne_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("why");
    // The message must say that the database was not checked, so that an unknown name cannot be
    // mistaken for a check without findings.
    QTest::newRow("/CHECK of a name the catalogue lacks")
        << QStringList{QStringLiteral("/DB=Unbekannt"), QStringLiteral("/CHECK")}
        << QStringLiteral("Fehler in DoCheckDB: Datenbank Unbekannt nicht vorhanden: nicht geprüft");
    // Begins with /EIN, so failuresEndWithOne() puts /DB= with the test database in front; its
    // name is not known in the data table.
    QTest::newRow("/EIN packing no file") << QStringList{QStringLiteral("/EIN"), QStringLiteral("/VERSION=7.1")}
                                          << QStringLiteral("nennt keine vorhandene Datei");
    QTest::newRow("/GENERATEDB without the program's files")
        << QStringList{QStringLiteral("/DB=Neu_ohne_Dateien"), QStringLiteral("/GENERATEDB")}
        << QStringLiteral("Fehler in DoGenerateDB: Die Programmdateien fehlen");
}

void TstSetupRun::failuresEndWithOne()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, why);
    const QString tool = m_work->filePath(QStringLiteral("tool"));
    // The only source named here does not exist, which leaves the packing step with an empty file
    // list.
    writeFile(tool + QStringLiteral("/VarodanAutoUpdate.iss"), "[Files]\nSource: \"{src}/fehlt\"; DestDir: \"{app}\"\n");
    const QString keyFile = m_work->filePath(QStringLiteral("sign.key"));
    WriteSecretKeyFile(keyFile, m_keys.secretKey);
    // an empty folder stands for the program's files
    const QByteArray resources = qgetenv("VARODAN_RESOURCE_DIR");
    // Set up before the variable is changed, so the tests that follow get the real resource folder
    // back even if a check below fails.
    const auto restore = qScopeGuard([&] { qputenv("VARODAN_RESOURCE_DIR", resources); });
    qputenv("VARODAN_RESOURCE_DIR", QFile::encodeName(tool));
    if (!arguments.first().startsWith(QLatin1String("/DB=")))
        arguments.prepend(QStringLiteral("/DB=") + m_db.name());

    TSetupSettings settings;
    settings.signKeyFile = keyFile;
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(ParseSetupCommandLine(arguments), settings, log);
    run.SetProgramDir(tool);
    QCOMPARE(run.Run(), 1);
    QVERIFY2(logText(log).contains(why), qPrintable(logText(log)));
    // Checked for every row, but meant for /GENERATEDB: the failure must come before the new
    // database is entered in the catalogue.
    QVERIFY(!FindDbCatalogEntry(QStringLiteral("Neu_ohne_Dateien")).has_value());
    // Packing that finds no file must not leave an empty package table behind.
    QVERIFY(!m_db.dialect().tableExists(m_db.db(), QStringLiteral("Files")));
}

// A database made before the reader role of user-written SQL existed gets it from /CHECK.
void TstSetupRun::checkMakesReaderRole()
{
    // QSKIP leaves the function, so the PostgreSQL queries below never reach another engine.
    if (m_db.engine() != DbEngine::Postgres)
        QSKIP("the reader role exists on PostgreSQL only");
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    // The table definitions come from these global parameters: ConnectSchemaCreator() hands them
    // to the generator, so they must be set first.
    SetAllParams(std::make_unique<TAllParams>(true));
    {
        // Builds the tables directly, in a block of its own so that the generator is gone before
        // the set-up run opens the same database.
        TGenerateDB generator(m_db.name());
        AllParams()->ConnectSchemaCreator(generator);
        generator.CreateTables(false);
    }
    const QSqlDatabase db = m_db.db();
    // PostgreSQL roles belong to the whole server, so the name carries the first 12 hex digits of
    // the MD5 of the database name to keep databases apart. The test repeats this rule and must
    // change with it.
    QSqlQuery name = ExecQuery(db, QStringLiteral("SELECT 'varodan_leser_' || left(md5(current_database()), 12)"));
    QVERIFY(name.next());
    const QString role = name.value(0).toString();
    const QString quoted = m_db.dialect().quoteIdentifier(role);
    // Creating the tables may or may not have made the role, so it is dropped only if it is there.
    // After that the database is in the state of one that never had it.
    QSqlQuery exists = ExecQuery(db, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :r"), {{QStringLiteral(":r"), role}});
    if (exists.next()) {
        // PostgreSQL refuses to drop a role that still holds privileges or owns objects; DROP
        // OWNED clears them in this database first.
        ExecSql(db, QStringLiteral("DROP OWNED BY ") + quoted);
        ExecSql(db, QStringLiteral("DROP ROLE ") + quoted);
    }

    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(ParseSetupCommandLine({QStringLiteral("/DB=") + m_db.name(), QStringLiteral("/CHECK")}), TSetupSettings(), log);
    QCOMPARE(run.Run(), 0);
    // The role alone is not enough: the current user must be a member of it, and it must be able
    // to read a real table. Both functions raise an error for a role that does not exist.
    QSqlQuery member = ExecQuery(db, QStringLiteral("SELECT pg_has_role(current_user, :r, 'MEMBER'), "
                                                    "has_table_privilege(:r, 'projekte', 'SELECT')"),
                                 {{QStringLiteral(":r"), role}});
    QVERIFY2(member.next(), qPrintable(logText(log)));
    QVERIFY(member.value(0).toBool());
    QVERIFY(member.value(1).toBool());
}

// The files of src must be written before the call, since the wildcard takes what is there at that
// moment. Each line in runLines has to end with a line break, because #endif is appended directly.
// A second call puts a new package in the same database, which overlappingRuns() relies on.
void TstSetupRun::packFor(const QByteArray& runLines, const QString& version)
{
    const QString script = m_work->filePath(QStringLiteral("VarodanAutoUpdate.iss"));
    writeFile(script, "[Files]\nSource: \"{src}/*\"; DestDir: \"{app}\"\n[Run]\n#ifdef AUTOUPDATE\n" + runLines + "#endif\n");
    TFileDB packer(m_db.name());
    packer.SetPackageProgram(ProductName());
    packer.ScriptEinpacken(script, m_work->filePath(QStringLiteral("src")), version, m_keys.secretKey);
}

TSetupSettings TstSetupRun::settings() const
{
    TSetupSettings settings;
    settings.publicKey = PublicKeyText(m_keys.publicKey);
    settings.installedFile = m_work->filePath(QStringLiteral("InstalledUpdate.ini"));
    return settings;
}

// A program of the run list that does not end with 0, or does not run: exit 3, the program
// named, nothing recorded, the files removed; once the cause is gone the same package installs.
void TstSetupRun::runListFails_data()
{
    // A piece of shell code inserted into the updater; ":" does nothing and is used where the run
    // line itself is the fault.
    QTest::addColumn<QByteArray>("failure");  // what the updater does while the flag file "fail" is there
    QTest::addColumn<QByteArray>("runLine");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("retried");  // the same package is run again once the cause is gone
    const QByteArray updater = "Filename: \"{app}/upd\"; Parameters: los\n";
    QTest::newRow("exit 3") << QByteArray("exit 3") << updater << 600 << QStringLiteral("upd endete mit Exitcode 3") << true;
    // $$ is the shell's own process id, so the script ends by a signal and not with an exit code.
    // This must be reported as a crash.
    QTest::newRow("crash") << QByteArray("kill -SEGV $$") << updater << 600 << QStringLiteral("upd ist abgestürzt") << true;
    QTest::newRow("killed") << QByteArray("kill -KILL $$") << updater << 600 << QStringLiteral("upd ist abgestürzt") << true;
    // With exec the sleep takes the place of the shell. Ending the started process at the limit
    // then ends the sleep as well, and no child stays behind to keep the folder in use.
    QTest::newRow("past the time limit") << QByteArray("exec sleep 120") << updater << 1
                                         << QStringLiteral("upd lief länger als 1 Sekunden") << true;
    // The fault lies in the package, so a second run of the same package could not succeed and is
    // left out.
    QTest::newRow("not in the package") << QByteArray(":") << QByteArray("Filename: \"{app}/fehlt\"\n") << 600
                                        << QStringLiteral("Das Programm fehlt ist nicht in diesem Paket") << false;
    QTest::newRow("cannot be started") << QByteArray(":") << QByteArray("Filename: \"{app}/kaputt\"\n") << 600
                                       << QStringLiteral("kaputt konnte nicht gestartet werden") << false;
}

void TstSetupRun::runListFails()
{
    QFETCH(QByteArray, failure);
    QFETCH(QByteArray, runLine);
    QFETCH(int, timeout);
    QFETCH(QString, why);
    QFETCH(bool, retried);
    const QString src = m_work->filePath(QStringLiteral("src"));
    QByteArray updater = fakeProgram();
    // Goes in right behind the first line, ahead of the code that records the arguments. A failing
    // start therefore leaves no trace in out(), and the retry finds exactly one run.
    updater.insert(updater.indexOf('\n') + 1, "if [ -e \"$TOLVANE_FAKE_OUT/fail\" ]; then " + failure + "; fi\n");
    writeFile(src + QStringLiteral("/upd"), updater);
    // The file is there and gets packed, but its interpreter does not exist, so the system cannot
    // start it.
    writeFile(src + QStringLiteral("/kaputt"), "#!/nicht/da/sh\n");
    writeFile(out() + QStringLiteral("/fail"), "");
    packFor(runLine, QStringLiteral("7.1"));

    TSetupSettings s = settings();
    // The package is not packed again for the second attempt. It is accepted although it has the
    // same version, because the failed attempt recorded nothing.
    for (int attempt = 0; attempt < (retried ? 2 : 1); ++attempt) {
        // The retry gets the long limit; one second could be too short on a busy machine and would
        // fail it for the wrong reason.
        s.runTimeoutSeconds = attempt == 0 ? timeout : 600;
        // A log for each attempt keeps the messages of the failure out of the text checked after
        // the retry.
        TLogfile log(m_work->filePath(QStringLiteral("Tolvane%1.log").arg(attempt)));
        log.SetEnabled(true);
        TSetupRun run(ParseSetupCommandLine({QStringLiteral("/DB=") + m_db.name()}), s, log);
        AnsweringView view;
        view.answers = {attempt > 0};
        run.SetView(&view);
        const int code = run.Run();
        // The exit code is put in front of the log so that every failed check prints both.
        // Comparing with "3" and a line break also rules out a code such as 30.
        const QString text = QString::number(code) + QLatin1Char('\n') + logText(log);
        QVERIFY2(QDir(tmp()).isEmpty(), qPrintable(text));
        if (attempt == 0) {
            QVERIFY2(text.startsWith(QStringLiteral("3\n")), qPrintable(text));
            QVERIFY2(text.contains(why), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("das Update 7.1 gilt als nicht installiert")), qPrintable(text));
            // The null version means that nothing was recorded.
            QCOMPARE(TInstalledUpdate(s.installedFile).Highest(ProductName()), QVersionNumber());
            QCOMPARE(view.errors.size(), 1);
            // Removes the cause: without the flag file the inserted line of the updater does
            // nothing.
            QFile::remove(out() + QStringLiteral("/fail"));
        } else {
            QVERIFY2(text.startsWith(QStringLiteral("0\n")), qPrintable(text));
            QCOMPARE(TInstalledUpdate(s.installedFile).Highest(ProductName()), QVersionNumber(7, 1));
            QCOMPARE(fakeRuns(out(), 1), (QList<QStringList>{{QStringLiteral("upd"), QStringLiteral("los")}}));
        }
    }
}

// The first program of the run list that fails ends it: the entries after it are not started,
// whatever was declined before; exit 3, nothing recorded.
void TstSetupRun::failureEndsTheList_data()
{
    QTest::addColumn<QByteArray>("runLines");
    QTest::addColumn<QList<QStringList>>("runs");
    QTest::addColumn<QString>("why");
    const QByteArray fails = "Filename: \"{app}/upd\"; Parameters: scheitert\n";
    const QByteArray next = "Filename: \"{app}/upd\"; Parameters: danach\n";
    // A question the view answers with No. Declining is no failure, so the entry must neither end
    // the list nor hide the failure that follows it.
    const QByteArray declined = "Filename: \"{app}/upd\"; Parameters: gefragt; Description: \"Jetzt?\"; Flags: postinstall\n";
    const QStringList failed{QStringLiteral("upd"), QStringLiteral("scheitert")};
    QTest::newRow("failing entry before another") << fails + next << QList<QStringList>{failed}
                                                  << QStringLiteral("upd endete mit Exitcode 3");
    QTest::newRow("declined, failing, another") << declined + fails + next << QList<QStringList>{failed}
                                                << QStringLiteral("upd endete mit Exitcode 3");
    // The same entry stands before and after the one that cannot start. One recorded "danach"
    // instead of two shows that the list ended in the middle.
    QTest::newRow("started, unstartable, another")
        << next + QByteArray("Filename: \"{app}/kaputt\"\n") + next
        << QList<QStringList>{{QStringLiteral("upd"), QStringLiteral("danach")}} << QStringLiteral("kaputt konnte nicht gestartet werden");
}

// Unlike in runListFails(), the updater's failing line stands at the end, after the arguments were
// recorded. The failing start is thus visible in out(), and any start after it would be too.
void TstSetupRun::failureEndsTheList()
{
    QFETCH(QByteArray, runLines);
    QFETCH(QList<QStringList>, runs);
    QFETCH(QString, why);
    const QString src = m_work->filePath(QStringLiteral("src"));
    // records its run, then fails when told to
    const QByteArray updater = fakeProgram() + "if [ \"$1\" = scheitert ]; then exit 3; fi\n";
    writeFile(src + QStringLiteral("/upd"), updater);
    writeFile(src + QStringLiteral("/kaputt"), "#!/nicht/da/sh\n");
    packFor(runLines, QStringLiteral("7.1"));
    const TSetupSettings s = settings();
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(ParseSetupCommandLine({QStringLiteral("/DB=") + m_db.name()}), s, log);
    AnsweringView view;  // answers No
    run.SetView(&view);
    QCOMPARE(run.Run(), 3);
    const QString text = logText(log);
    QVERIFY2(text.contains(why), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("das Update 7.1 gilt als nicht installiert")), qPrintable(text));
    QCOMPARE(TInstalledUpdate(s.installedFile).Highest(ProductName()), QVersionNumber());
    // A program started after the failure would add a list here, so equality also proves that
    // nothing more ran.
    QCOMPARE(fakeRuns(out(), int(runs.size())), runs);
    QVERIFY(QDir(tmp()).isEmpty());
}

// A record that cannot be read proves nothing: every package is refused until an administrator
// mends or deletes it.
void TstSetupRun::unreadableRecord_data()
{
    QTest::addColumn<QByteArray>("content");  // "<folder>": a folder in its place
    QTest::newRow("garbage") << QByteArray("garbage");
    // Nothing is trimmed: the blank after 7.2 makes the whole record unreadable.
    QTest::newRow("a trailing blank") << QByteArray("[InstalledUpdate]\nPellix=7.2 \n");
    // An empty file differs from a missing one. With no file at all a package is installed, as
    // runList() shows; an empty one counts as damaged.
    QTest::newRow("an empty file") << QByteArray();
    QTest::newRow("the section alone") << QByteArray("[InstalledUpdate]\n");
    QTest::newRow("no section") << QByteArray("Pellix=7.2\n");
    // The two keys differ in case alone and count as the same program, so it would be unclear
    // which version holds.
    QTest::newRow("the program twice") << QByteArray("[InstalledUpdate]\nPellix=7.2\npellix=1\n");
    QTest::newRow("a folder in its place") << QByteArray("<folder>");
}

void TstSetupRun::unreadableRecord()
{
    QFETCH(QByteArray, content);
    writeFile(m_work->filePath(QStringLiteral("src/upd")), fakeProgram());
    // Version 9.0 is above the 7.2 some rows contain, so a reader that made sense of the damaged
    // record would let the package through and fail the test.
    packFor("Filename: \"{app}/upd\"\n", QStringLiteral("9.0"));
    const TSetupSettings s = settings();
    // A folder at the record's path cannot be read as a file at all.
    if (content == "<folder>")
        QVERIFY(QDir().mkpath(s.installedFile));
    else
        writeFile(s.installedFile, content);
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(ParseSetupCommandLine({QStringLiteral("/DB=") + m_db.name()}), s, log);
    int started = 0;
    run.SetStarter([&](const QString&, const QStringList&, const QString&) {
        ++started;
        return TProgramEnd::exited(0);
    });
    QCOMPARE(run.Run(), 2);
    QVERIFY2(logText(log).contains(QStringLiteral("ist unlesbar")), qPrintable(logText(log)));
    QCOMPARE(started, 0);
    QVERIFY(QDir(tmp()).isEmpty());
    // The run must not repair or overwrite the record: its bytes have to stay as they were. A
    // folder has no content to compare, so that row is left out.
    if (content != "<folder>") {
        QFile f(s.installedFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }
}

// Two runs overlap: the older package's run list ends after a newer one was installed. The
// record keeps the newer version, and neither run removes the other's folder.
void TstSetupRun::overlappingRuns()
{
    writeFile(m_work->filePath(QStringLiteral("src/upd")), fakeProgram());
    packFor("Filename: \"{app}/upd\"\n", QStringLiteral("7.1"));
    const TSetupSettings s = settings();
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun older(ParseSetupCommandLine({QStringLiteral("/DB=") + m_db.name()}), s, log);
    int newerCode = -1;
    bool olderFolderKept = false;
    // The newer run takes place inside the older one's starter. This gives a fixed order without
    // threads: the newer run has ended completely before the older updater returns.
    older.SetStarter([&](const QString&, const QStringList&, const QString& workDir) {
        // while the older updater runs, a newer package is installed and ends first
        packFor("Filename: \"{app}/upd\"\n", QStringLiteral("8"));
        TLogfile newerLog(m_work->filePath(QStringLiteral("Tolvane2.log")));
        TSetupRun newer(ParseSetupCommandLine({QStringLiteral("/DB=") + m_db.name()}), s, newerLog);
        newer.SetStarter([](const QString&, const QStringList&, const QString&) { return TProgramEnd::exited(0); });
        newerCode = newer.Run();
        // Checked while the older run is still going on. The newer run clears left-over folders at
        // its start and must have spared this one.
        olderFolderKept = QFileInfo::exists(workDir + QStringLiteral("/upd"));
        return TProgramEnd::exited(0);
    });
    QCOMPARE(older.Run(), 0);
    QCOMPARE(newerCode, 0);
    QVERIFY(olderFolderKept);
    // The older run ends last with 7.1, but the record must not fall back from 8.
    QCOMPARE(TInstalledUpdate(s.installedFile).Highest(ProductName()), QVersionNumber(8));
    QVERIFY2(logText(log).contains(QStringLiteral("der Vermerk bleibt 8")), qPrintable(logText(log)));
    QVERIFY(QDir(tmp()).isEmpty());
}

namespace {

// Whether some process still holds the lock of a run's folder (bounded wait until none does).
bool heldLonger(const QString& folder)
{
    // At most 600 rounds with pauses of 50 ms, about 30 seconds, so a helper that hangs cannot
    // block the test for ever.
    for (int i = 0; i < 600; ++i) {
        // A folder that cannot be opened counts as not held. O_CLOEXEC keeps the descriptor, and
        // with it the lock, from passing to programs started later.
        const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        // LOCK_NB makes the call return at once instead of waiting. Success means that nobody else
        // holds the lock; closing the descriptor gives it up again, so this probe does not itself
        // keep the folder in use.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        if (free)
            return false;
        QThread::msleep(50);
    }
    return true;
}

}  // namespace

// The updater starts a helper and ends: the helper still finds its files; the folder goes at
// the next start, once the helper has ended.
void TstSetupRun::helperKeepsFolder()
{
    writeFile(m_work->filePath(QStringLiteral("src/daten.txt")), "Daten\n");
    // The part in brackets runs on in the background after the script has ended with 0. It waits
    // for the file "go", up to 600 times 0.05 seconds, and then reads daten.txt by a relative
    // path, so it needs the extraction folder as its working folder. The move at the end makes
    // "kopie" appear complete.
    writeFile(m_work->filePath(QStringLiteral("src/upd")),
              "#!/bin/sh\n"
              "( i=0; while [ ! -e \"$TOLVANE_FAKE_OUT/go\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
              "  cat daten.txt > \"$TOLVANE_FAKE_OUT/kopie.tmp\"; mv \"$TOLVANE_FAKE_OUT/kopie.tmp\" \"$TOLVANE_FAKE_OUT/kopie\" ) &\n"
              "exit 0\n");
    packFor("Filename: \"{app}/upd\"\n", QStringLiteral("7.1"));
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    QString folder;
    {
        // The block destroys the run before the folder is looked at, so the folder must outlive
        // the object as well as Run().
        TSetupRun run(ParseSetupCommandLine({QStringLiteral("/DB=") + m_db.name()}), settings(), log);
        QCOMPARE(run.Run(), 0);
        folder = run.ExtractDir();
    }
    QVERIFY2(QFileInfo::exists(folder + QStringLiteral("/daten.txt")), qPrintable(logText(log)));
    QVERIFY2(logText(log).contains(QStringLiteral("noch von einem gestarteten Programm benutzt")), qPrintable(logText(log)));
    // Lets the helper go on, now that the run is over and its folder was seen to be still there.
    writeFile(out() + QStringLiteral("/go"), "");
    QFile copy(out() + QStringLiteral("/kopie"));
    // Waits up to about 30 seconds for the copy, as the helper is not a child of this process that
    // could be waited for.
    for (int i = 0; i < 600 && !copy.exists(); ++i)
        QTest::qWait(50);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("Daten\n"));
    // The copy appears shortly before the helper ends. Without this wait the next run could still
    // find the folder locked and leave it in place.
    QVERIFY(!heldLonger(folder));

    // Without options the run has no step to carry out and no database to open, yet it still
    // clears old folders and ends with 0.
    TSetupRun next({}, {}, log);
    QCOMPARE(next.Run(), 0);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY2(logText(log).contains(QStringLiteral("Ordner eines früheren Laufs entfernt: ") + folder), qPrintable(logText(log)));
}

// At its start a run removes what killed runs left, never a folder a live run holds.
void TstSetupRun::abandonedFolders_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");  // left, held (by a live run), link (to a folder elsewhere)
    QTest::addColumn<bool>("removed");
    // Names of this kind, "Varodan-Update-" and six characters, are the ones the clean-up looks
    // for. No lock is held, so the folder counts as abandoned.
    QTest::newRow("left by a killed run") << QStringLiteral("Varodan-Update-a1B2c3") << QStringLiteral("left") << true;
    QTest::newRow("held by a live run") << QStringLiteral("Varodan-Update-d4E5f6") << QStringLiteral("held") << false;
    // Following the link would delete files outside the temporary folder, so the link has to stay
    // untouched.
    QTest::newRow("a link of that name") << QStringLiteral("Varodan-Update-g7H8i9") << QStringLiteral("link") << false;
    // Nobody holds this folder either, but "Update" is missing from the name, so it is not one to
    // remove.
    QTest::newRow("another name") << QStringLiteral("Varodan-a1B2c3") << QStringLiteral("left") << false;
}

void TstSetupRun::abandonedFolders()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    const QString folder = tmp() + QLatin1Char('/') + name;
    const QString elsewhere = m_work->filePath(QStringLiteral("anderswo"));
    // The target of the link case. It is created for every row so that the last check can be the
    // same for all of them.
    writeFile(elsewhere + QStringLiteral("/upd"), "x");
    if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(elsewhere, folder));
    else
        writeFile(folder + QStringLiteral("/upd"), "x");
    // Remains -1 unless the row plays a live run; the guard below then has nothing to close.
    int fd = -1;
    if (kind == QLatin1String("held")) {
        // The test takes the part of the live run. A flock lock belongs to the opened descriptor,
        // so the run's own attempt conflicts with it although both are in one process.
        fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX), 0);
    }
    // Closing the descriptor releases the lock. The guard is declared before the run and so acts
    // after it, which keeps the folder held for as long as the run exists.
    const auto unlock = qScopeGuard([fd] {
        if (fd >= 0)
            ::close(fd);
    });
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run({}, {}, log);
    QCOMPARE(run.Run(), 0);
    // exists() follows links and would report a link with a lost target as missing. The second
    // test makes sure that "removed" means there is no link at the path either.
    QCOMPARE(!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink(), removed);
    QVERIFY(QFileInfo::exists(elsewhere + QStringLiteral("/upd")));
}

VARODAN_TEST_MAIN(TstSetupRun)
#include "tst_SetupRun.moc"
