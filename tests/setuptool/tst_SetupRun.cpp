// The run of the set-up tool: the run list started after extraction, with a fake program that
// writes its arguments, and a step that fails.
#include "DbCatalog.h"
#include "FileDB.h"
#include "MessageDlg.h"
#include "PackageSignature.h"
#include "SetupRun.h"
#include "SetupTestFixtures.h"
#include "TestDatabase.h"
#include "TestMain.h"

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

private:
    TestDatabase m_db;
    std::unique_ptr<QTemporaryDir> m_work;
    TSigningKeys m_keys;
};

void TstSetupRun::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_db);
    m_keys = NewSigningKeys();
}

void TstSetupRun::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("out"))));
    qputenv("TOLVANE_FAKE_OUT", QFile::encodeName(m_work->filePath(QStringLiteral("out"))));
}

void TstSetupRun::cleanup()
{
    ExecSql(m_db.db(), QStringLiteral("DROP TABLE IF EXISTS Files"));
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
    TFileDB(m_db.name()).ScriptEinpacken(tool + QStringLiteral("/VarodanAutoUpdate.iss"), src, QString(), m_keys.secretKey);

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
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    TSetupRun run(options, settings, log);
    run.SetProgramDir(tool);  // writable by the user: the updater's variant runs
    AnsweringView view;
    view.answers.assign(answers.begin(), answers.end());
    if (window)
        run.SetView(&view);
    QCOMPARE(run.Run(), 0);
    const QString extractDir = run.ExtractDir();
    const auto removeExtracted = qScopeGuard([&] { QDir(extractDir).removeRecursively(); });
    QCOMPARE(QFileInfo(extractDir).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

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

VARODAN_TEST_MAIN(TstSetupRun)
#include "tst_SetupRun.moc"
