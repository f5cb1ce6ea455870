// The run of the set-up tool: the run list started after extraction, with a fake program that
// writes its arguments, and a step that fails.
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
#include <QSqlQuery>

using namespace setuptest;

class TstSetupRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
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

private:
    TestDatabase m_db;
    std::unique_ptr<QTemporaryDir> m_work;
    TSigningKeys m_keys;
    QByteArray m_oldTmp;
};

void TstSetupRun::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_db);
    m_keys = NewSigningKeys();
    // packages name the program they are for
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
}

void TstSetupRun::init()
{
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
    ExecSql(m_db.db(), QStringLiteral("DROP TABLE IF EXISTS Files"));
    qputenv("TMPDIR", m_oldTmp);
    m_work.reset();
}

void TstSetupRun::runList_data()
{
    QTest::addColumn<bool>("window");  // false: /QUIET, nothing is asked
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QList<QStringList>>("runs");
    const QString db = QStringLiteral("Meine \"DB\"");
    const QString times = QStringLiteral("/TIMES=2026-01-01 2026-01-31");
    const QStringList first{QStringLiteral("fake"), QStringLiteral("/DB=") + db, QStringLiteral("x y"), times};
    const QStringList updater{QStringLiteral("VarodanAutoUpdateNoAdmin"), QStringLiteral("/DIR=") + QString(),
                              QStringLiteral("/S")};
    QTest::newRow("No skips one entry, the next runs")
        << true << QList<bool>{false, true}
        << QList<QStringList>{first, {QStringLiteral("fake"), QStringLiteral("dritte")}, updater};
    QTest::newRow("Yes to both")
        << true << QList<bool>{true, true}
        << QList<QStringList>{first, {QStringLiteral("fake"), QStringLiteral("dritte")},
                              {QStringLiteral("fake"), QStringLiteral("zweite")}, updater};
    QTest::newRow("/QUIET starts no post-install entry") << false << QList<bool>{} << QList<QStringList>{first, updater};
}

void TstSetupRun::runList()
{
    QFETCH(bool, window);
    QFETCH(QList<bool>, answers);
    QFETCH(QList<QStringList>, runs);
    const QString src = m_work->filePath(QStringLiteral("src"));
    writeFile(src + QStringLiteral("/fake"), fakeProgram());
    writeFile(src + QStringLiteral("/VarodanAutoUpdateNoAdmin"), fakeProgram());
    writeFile(src + QStringLiteral("/neben"), fakeProgram());
    const QString tool = m_work->filePath(QStringLiteral("tool"));
    writeFile(tool + QStringLiteral("/VarodanAutoUpdate.iss"),
              "[Files]\n"
              "Source: \"{src}\\fake\"; DestDir: \"{app}\"\n"
              "Source: \"{src}\\VarodanAutoUpdateNoAdmin\"; DestDir: \"{app}\"\n"
              "[Run]\n#ifdef AUTOUPDATE\n"
              "Filename: \"{app}\\fake\"; Parameters: /DB={app} \"x y\" {times}; Description: \"Erste\"\n"
              "Filename: \"{app}\\fake\"; Parameters: zweite; Description: \"Zweite?\"; Flags: postinstall\n"
              "Filename: \"{app}\\fake\"; Parameters: dritte; Description: \"Dritte?\"; Flags: postinstall\n"
              "Filename: \"{app}\\neben\"; Parameters: nie\n"
              "Filename: \"{app}\\VarodanAutoUpdate\"; Parameters: /S\n"
              "#endif\n");
    TFileDB packer(m_db.name());
    packer.SetPackageProgram(ProductName());
    packer.ScriptEinpacken(tool + QStringLiteral("/VarodanAutoUpdate.iss"), src, QStringLiteral("7.1"), m_keys.secretKey);

    // The catalogue name holds blanks and quotes: the test database is entered under it too.
    const QString dbName = QStringLiteral("Meine \"DB\"");
    DbCatalogEntry entry = *FindDbCatalogEntry(m_db.name());
    entry.name = dbName;
    SaveDbCatalogEntry(entry);
    const auto removeEntry = qScopeGuard([&] { RemoveDbCatalogEntry(dbName); });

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
    run.SetStarter([&](const QString& program, const QStringList& arguments, const QString& workDir) {
        folderModes << QFileInfo(workDir).permissions();
        return StartAndWait(program, arguments, workDir);
    });
    AnsweringView view;
    view.answers.assign(answers.begin(), answers.end());
    if (window)
        run.SetView(&view);
    QCOMPARE(run.Run(), 0);
    // private while the programs ran, removed once the run list ended
    QVERIFY(!folderModes.isEmpty());
    for (QFile::Permissions mode : std::as_const(folderModes))
        QCOMPARE(mode & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QVERIFY(!run.ExtractDir().isEmpty());
    QVERIFY(!QFileInfo::exists(run.ExtractDir()));
    QVERIFY(QDir(m_work->filePath(QStringLiteral("tmp"))).isEmpty());
    QCOMPARE(TInstalledUpdate(settings.installedFile).Highest(ProductName()), QVersionNumber(7, 1));

    for (QStringList& r : runs)
        if (r.first() == QLatin1String("VarodanAutoUpdateNoAdmin"))
            r[1] = QStringLiteral("/DIR=") + tool;
    std::sort(runs.begin(), runs.end());
    QCOMPARE(fakeRuns(m_work->filePath(QStringLiteral("out")), int(runs.size())), runs);
    const QStringList asked = window ? QStringList{QStringLiteral("Zweite?"), QStringLiteral("Dritte?")} : QStringList();
    QCOMPARE(view.questions, asked);
    const QString text = logText(log);
    QVERIFY2(text.contains(QStringLiteral("Nicht in diesem Lauf extrahiert, nicht gestartet: neben")), qPrintable(text));
    if (!window)
        QVERIFY2(text.contains(QStringLiteral("Ohne Fenster mit Nein beantwortet")), qPrintable(text));
}

// Packing fails for want of the setup script: the check after it does not run.
void TstSetupRun::failingStep()
{
    const QString keyFile = m_work->filePath(QStringLiteral("sign.key"));
    WriteSecretKeyFile(keyFile, m_keys.secretKey);
    TSetupOptions options = ParseSetupCommandLine(
        {QStringLiteral("/DB=") + m_db.name(), QStringLiteral("/CHECK"), QStringLiteral("/EIN")});
    TSetupSettings settings;
    settings.signKeyFile = keyFile;
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(options, settings, log);
    run.SetProgramDir(m_work->filePath(QStringLiteral("leer")));
    AnsweringView view;
    run.SetView(&view);
    QCOMPARE(run.Run(), 1);
    const QString text = logText(log);
    QVERIFY2(text.contains(QStringLiteral("Fehler in PackFiles")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("übersprungen nach Fehler: DoCheckDB")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Beginn: DoCheckDB")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Exitcode 1")), qPrintable(text));
    QCOMPARE(view.errors.size(), 1);
    QVERIFY(view.errors.first().contains(QStringLiteral("VarodanAutoUpdate.iss")));
}

void TstSetupRun::questionsWithoutWindow_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("logged");
    QTest::newRow("yes/no") << int(mbYes | mbNo) << int(mrNo) << QStringLiteral("mit Nein: Aufräumen?");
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
    const auto restore = qScopeGuard([] { SetMsgDlgPresenter(nullptr); });
    QCOMPARE(ShowMessageDlg(QStringLiteral("Aufräumen?"), mtConfirmation, buttons), answer);
    QVERIFY2(logText(log).contains(logged), qPrintable(logText(log)));
}

// Packing without a usable secret key is refused before the package is touched.
void TstSetupRun::packingKey_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("no key file named") << QStringLiteral("none");
    QTest::newRow("readable by others") << QStringLiteral("0644");
    QTest::newRow("no key inside") << QStringLiteral("garbage");
    QTest::newRow("a link to the key") << QStringLiteral("link");
    QTest::newRow("missing file") << QStringLiteral("missing");
}

void TstSetupRun::packingKey()
{
    QFETCH(QString, kind);
    const QString tool = m_work->filePath(QStringLiteral("tool"));
    writeFile(m_work->filePath(QStringLiteral("src/a")), "a");
    writeFile(tool + QStringLiteral("/VarodanAutoUpdate.iss"), "[Files]\nSource: \"{src}\\a\"; DestDir: \"{app}\"\n");
    const QString real = m_work->filePath(QStringLiteral("real.key"));
    WriteSecretKeyFile(real, m_keys.secretKey);
    QString keyFile = m_work->filePath(QStringLiteral("sign.key"));
    if (kind == QLatin1String("none")) {
        keyFile.clear();
    } else if (kind == QLatin1String("0644")) {
        QFile::copy(real, keyFile);
        QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    } else if (kind == QLatin1String("garbage")) {
        writeFile(keyFile, "keinSchluessel\n");
        QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner);
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(real, keyFile));
    }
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
    QCOMPARE(run.Run(), 2);
    QVERIFY2(logText(log).contains(QStringLiteral("Update-Paket abgelehnt in PackFiles")), qPrintable(logText(log)));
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
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("why");
    const QString own = QStringLiteral("*");
    QTest::newRow("older than the installed one") << own << QStringLiteral("7.1") << QStringLiteral("7.2")
                                                  << QStringLiteral("installiert war schon 7.2");
    QTest::newRow("the installed one again") << own << QStringLiteral("7.2") << QStringLiteral("7.2")
                                             << QStringLiteral("installiert war schon 7.2");
    QTest::newRow("lower by number, higher by text") << own << QStringLiteral("7.9.1") << QStringLiteral("7.10")
                                                     << QStringLiteral("installiert war schon 7.10");
    QTest::newRow("the installed one with a trailing zero") << own << QStringLiteral("7.2.0") << QStringLiteral("7.2")
                                                            << QStringLiteral("installiert war schon 7.2");
    QTest::newRow("another program") << QStringLiteral("Quendor") << QStringLiteral("9.0") << QStringLiteral("7.2")
                                     << QStringLiteral("für das Programm Quendor");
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
    if (!program.isEmpty())
        packer.SetPackageProgram(program == QLatin1String("*") ? ProductName() : program);
    packer.ScriptEinpacken(script, src, version, m_keys.secretKey);

    TSetupSettings settings;
    settings.publicKey = PublicKeyText(m_keys.publicKey);
    settings.installedFile = m_work->filePath(QStringLiteral("InstalledUpdate.ini"));
    if (!installed.isEmpty())
        TInstalledUpdate(settings.installedFile).Record(ProductName(), ParsePackageVersion(installed));
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(ParseSetupCommandLine({QStringLiteral("/DB=") + m_db.name()}), settings, log);
    int started = 0;
    run.SetStarter([&](const QString&, const QStringList&, const QString&) { return ++started > 0; });
    QCOMPARE(run.Run(), 2);
    QVERIFY2(logText(log).contains(why), qPrintable(logText(log)));
    QCOMPARE(started, 0);
    QVERIFY(run.ExtractDir().isEmpty());
    QVERIFY(QDir(m_work->filePath(QStringLiteral("tmp"))).isEmpty());
    QCOMPARE(TInstalledUpdate(settings.installedFile).Highest(ProductName()), ParsePackageVersion(installed));
}

// Steps that did nothing of what was asked end with 1 and say why.
void TstSetupRun::failuresEndWithOne_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("why");
    QTest::newRow("/CHECK of a name the catalogue lacks")
        << QStringList{QStringLiteral("/DB=Unbekannt"), QStringLiteral("/CHECK")}
        << QStringLiteral("Fehler in DoCheckDB: Datenbank Unbekannt nicht vorhanden: nicht geprüft");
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
    writeFile(tool + QStringLiteral("/VarodanAutoUpdate.iss"), "[Files]\nSource: \"{src}/fehlt\"; DestDir: \"{app}\"\n");
    const QString keyFile = m_work->filePath(QStringLiteral("sign.key"));
    WriteSecretKeyFile(keyFile, m_keys.secretKey);
    // an empty folder stands for the program's files
    const QByteArray resources = qgetenv("VARODAN_RESOURCE_DIR");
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
    QVERIFY(!FindDbCatalogEntry(QStringLiteral("Neu_ohne_Dateien")).has_value());
    QVERIFY(!m_db.dialect().tableExists(m_db.db(), QStringLiteral("Files")));
}

// A database made before the reader role of user-written SQL existed gets it from /CHECK.
void TstSetupRun::checkMakesReaderRole()
{
    if (m_db.engine() != DbEngine::Postgres)
        QSKIP("the reader role exists on PostgreSQL only");
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    SetAllParams(std::make_unique<TAllParams>(true));
    {
        TGenerateDB generator(m_db.name());
        AllParams()->ConnectSchemaCreator(generator);
        generator.CreateTables(false);
    }
    const QSqlDatabase db = m_db.db();
    QSqlQuery name = ExecQuery(db, QStringLiteral("SELECT 'varodan_leser_' || left(md5(current_database()), 12)"));
    QVERIFY(name.next());
    const QString role = name.value(0).toString();
    const QString quoted = m_db.dialect().quoteIdentifier(role);
    QSqlQuery exists = ExecQuery(db, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :r"), {{QStringLiteral(":r"), role}});
    if (exists.next()) {
        ExecSql(db, QStringLiteral("DROP OWNED BY ") + quoted);
        ExecSql(db, QStringLiteral("DROP ROLE ") + quoted);
    }

    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(ParseSetupCommandLine({QStringLiteral("/DB=") + m_db.name(), QStringLiteral("/CHECK")}), TSetupSettings(), log);
    QCOMPARE(run.Run(), 0);
    QSqlQuery member = ExecQuery(db, QStringLiteral("SELECT pg_has_role(current_user, :r, 'MEMBER'), "
                                                    "has_table_privilege(:r, 'projekte', 'SELECT')"),
                                 {{QStringLiteral(":r"), role}});
    QVERIFY2(member.next(), qPrintable(logText(log)));
    QVERIFY(member.value(0).toBool());
    QVERIFY(member.value(1).toBool());
}

VARODAN_TEST_MAIN(TstSetupRun)
#include "tst_SetupRun.moc"
