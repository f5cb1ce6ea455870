// End to end: the real Tolvane binary without display on the engine of the test run, as an
// installer starts it: create, check and drop a database; a new signing key; pack, then
// extract and start the fake updater; a run killed while its updater runs; exit codes and log
// lines.
#include "CheckDB.h"
#include "ConnectionFactory.h"
#include "DbCatalog.h"
#include "IniFile.h"
#include "ProgramInfo.h"
#include "SetupTestFixtures.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace setuptest;

// Tests start Tolvane through tolvane() and judge it from outside: by exit code, log, catalogue,
// database contents and the run files of the fake updater. m_work and the log are new for each
// test, while m_db, the settings file and the catalogue are shared, so a setting written by one
// test still stands in the next.
class TstTolvaneE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void generateCheckDrop();
    void packAndExtract();
    void readmeExample();
    void killedDuringRunList();

private:
    // Gives the exit code, or -1 if the process did not end normally. Tests that need files beside
    // the binary pass a copy as program; an empty workDir keeps the test's own working directory.
    int tolvane(const QStringList& args, const QString& program = QStringLiteral(TOLVANE_BINARY),
                const QString& workDir = {});
    // Reads the file anew at each call and gives an empty string if it cannot be opened, so a
    // missing log shows up as a failed text check.
    QString logText() const;
    void writeSetting(const QString& section, const QString& key, const QString& value);
    // Asks pg_database, so it is called for Postgres alone.
    bool serverHas(const QString& database);

    TestDatabase m_db;
    std::unique_ptr<QTemporaryDir> m_work;
};

void TstTolvaneE2E::initTestCase()
{
    // Comes first because the engine and the server parameters used below are taken from m_db.
    VARODAN_CREATE_TEST_DB(m_db);
    // The build's Version.ini names Pellix: the names and the check's target follow from it.
    SetProgramVariantFlags(EditionPellix);
    // This process needs the same edition as the binary, since generateCheckDrop() compares the
    // version the binary wrote with TargetVersion() computed here.
    InitProductNames();
    if (m_db.engine() == DbEngine::Postgres) {
        // New databases go to the catalogue's server.
        TIniFile ini(DbCatalogFileName());
        ini.WriteString(QStringLiteral("Server"), QStringLiteral("Host"), m_db.params().host);
        ini.WriteInteger(QStringLiteral("Server"), QStringLiteral("Port"), m_db.params().port);
        ini.WriteString(QStringLiteral("Server"), QStringLiteral("Role"), m_db.params().user);
        ini.UpdateFile();
        // The address went into the catalogue file; this switch goes into the settings file, which
        // writeSetting() opens by itself.
        writeSetting(QStringLiteral("Data"), QStringLiteral("IsRemote"), QStringLiteral("1"));
    }
}

void TstTolvaneE2E::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    // tolvane() passes these two folders on: tmp as TMPDIR, where packages are unpacked, and out
    // for the fake updater's run files.
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("tmp"))));
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("out"))));
    // Tolvane's runs append to one log. Removing it here lets a test search and count lines over
    // its own runs without finding those of an earlier test.
    QFile::remove(SettingsDir() + QStringLiteral("Tolvane.log"));
}

void TstTolvaneE2E::cleanup()
{
    // Destroying the QTemporaryDir deletes the folder with the copied tool, keys and run files. Qt
    // Test calls cleanup() after a failed test too.
    m_work.reset();
}

void TstTolvaneE2E::writeSetting(const QString& section, const QString& key, const QString& value)
{
    TIniFile ini(SettingsDir() + SettingsFileName());
    ini.WriteString(section, key, value);
    // Written out before returning, because the reader is a separate process started later.
    ini.UpdateFile();
}

int TstTolvaneE2E::tolvane(const QStringList& args, const QString& program, const QString& workDir)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well: an inherited value would choose the platform in place of the
    // binary, and the run would no longer show how it copes without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("TMPDIR"), m_work->filePath(QStringLiteral("tmp")));
    // The updater is a grandchild of the test and gets this variable by inheritance through
    // Tolvane.
    env.insert(QStringLiteral("TOLVANE_FAKE_OUT"), m_work->filePath(QStringLiteral("out")));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    // Two minutes at most. The wait also fails if the program could not be started; both cases end
    // as -1. The second wait reaps the killed child before p is destroyed.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    // On Unix a child ended by a signal counts as CrashExit, so it gives -1 as well;
    // killedDuringRunList() relies on that.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString TstTolvaneE2E::logText() const
{
    QFile f(SettingsDir() + QStringLiteral("Tolvane.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool TstTolvaneE2E::serverHas(const QString& database)
{
    const QString name = ThreadConnectionName(QStringLiteral("e2e-server"));
    bool found = false;
    {
        // The connection goes to the server rather than to the database asked about, so it also
        // works once that database is dropped. The block ends the query before CloseConnection(),
        // as Qt wants no query alive on a connection being removed.
        QSqlQuery q = ExecQuery(OpenConnection(DbServerParams(), name),
                                QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"),
                                {{QStringLiteral(":n"), database}});
        found = q.next();
    }
    CloseConnection(name);
    return found;
}

void TstTolvaneE2E::generateCheckDrop()
{
    // A start without arguments is no error: it logs that there is nothing to do and ends with 0.
    QCOMPARE(tolvane({}), 0);
    QVERIFY2(logText().contains(QStringLiteral("Nichts zu tun")), qPrintable(logText()));

    const QString name = m_db.name() + QStringLiteral("_neu");
    // Covers two more things in passing: the lower-case /db= is accepted, and an unknown argument
    // is logged and skipped without changing the exit code.
    QCOMPARE(tolvane({QStringLiteral("/GENERATEDB"), QStringLiteral("/db=") + name, QStringLiteral("--was")}), 0);
    QVERIFY2(logText().contains(QStringLiteral("Argument ignoriert: --was")), qPrintable(logText()));
    // This copy is needed after the drop, when the catalogue no longer has the entry but its
    // database name or path must still be checked.
    const auto entry = FindDbCatalogEntry(name);
    QVERIFY(entry.has_value());
    QCOMPARE(entry->engine, m_db.engine());
    const bool remote = m_db.engine() == DbEngine::Postgres;

    // An older database: the check brings it to the program's version.
    {
        const QSqlDatabase db = DatabaseConnection(name);
        ExecSql(db, QStringLiteral("UPDATE IniData SET Version = '2019.01'"));
    }
    // The next run is another process working on the same database, so this one lets go of it
    // first.
    CloseThreadConnections();
    QCOMPARE(tolvane({QStringLiteral("/DB=") + name, QStringLiteral("/CHECK")}), 0);
    {
        // The connection opened here outlives the block. On Postgres it is the other session that
        // makes the first drop below fail.
        QSqlQuery q = ExecQuery(DatabaseConnection(name), QStringLiteral("SELECT Version FROM IniData"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), TCheckDB::TargetVersion());
    }
    if (remote) {
        // another session on it: the server refuses, nothing is lost
        QCOMPARE(tolvane({QStringLiteral("/DB=") + name, QStringLiteral("/DROP")}), 1);
        QVERIFY(FindDbCatalogEntry(name).has_value());
        QVERIFY2(logText().contains(QStringLiteral("Fehler in DoDropDB")), qPrintable(logText()));
    }
    // Ends that session, so the same command now succeeds.
    CloseThreadConnections();
    QCOMPARE(tolvane({QStringLiteral("/DB=") + name, QStringLiteral("/DROP")}), 0);
    QVERIFY(!FindDbCatalogEntry(name).has_value());
    if (remote)
        QVERIFY(!serverHas(entry->database));
    else
        QVERIFY(!QFileInfo::exists(entry->path));
    // Holds the lines of all runs since init(), so one look covers creating, checking and
    // dropping.
    const QString log = logText();
    for (const char* line : {"Beginn: DoGenerateDB", "Ende: DoGenerateDB", "Ende: DoCheckDB", "Ende: DoDropDB",
                             "Exitcode 0"})
        QVERIFY2(log.contains(QString::fromUtf8(line)), line);
    // a second drop finds nothing to drop
    QCOMPARE(tolvane({QStringLiteral("/DB=") + name, QStringLiteral("/DROP")}), 0);
    // Dropping a missing database is logged and ends with 0, not as an error.
    QVERIFY(logText().contains(QStringLiteral("nicht vorhanden: nicht entfernt")));
}

void TstTolvaneE2E::packAndExtract()
{
    // The tool in a folder of its own, beside its setup script.
    const QString tool = m_work->filePath(QStringLiteral("tool"));
    // A separate folder is needed because Tolvane works with files beside its own binary, such as
    // the script written below.
    QVERIFY(QDir().mkpath(tool));
    const QString binary = tool + QStringLiteral("/Tolvane");
    QVERIFY(QFile::copy(QStringLiteral(TOLVANE_BINARY), binary));
    QVERIFY(QFile::setPermissions(binary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString src = m_work->filePath(QStringLiteral("src"));
    // Just the NoAdmin program is packed, although the script's [Run] entries name
    // VarodanAutoUpdate; the run expected below is that of the NoAdmin one.
    writeFile(src + QStringLiteral("/VarodanAutoUpdateNoAdmin"), fakeProgram());
    writeFile(src + QStringLiteral("/daten/info.txt"), "Neu in 7.1\n");
    writeFile(tool + QStringLiteral("/VarodanAutoUpdate.iss"),
              "[Files]\n"
              "Source: \"{src}\\VarodanAutoUpdateNoAdmin\"; DestDir: \"{app}\"\n"
              "Source: \"{src}\\daten\\*.txt\"; DestDir: \"{app}\\daten\"\n"
              "[Run]\n#ifdef AUTOUPDATE\n"
              "Filename: \"{app}\\VarodanAutoUpdate\"; Parameters: /DB={app} {times}; Description: \"Update\"\n"
              "Filename: \"{app}\\VarodanAutoUpdate\"; Description: \"Neuigkeiten?\"; Flags: postinstall\n"
              "#endif\n");

    const QString keyFile = m_work->filePath(QStringLiteral("sign.key"));
    QCOMPARE(tolvane({QStringLiteral("/NEWKEY=") + keyFile}, binary), 0);
    // Masks out reading and writing by the owner and expects nothing to remain. Mode 0600 leaves 0
    // and passes; 0640 would leave ReadGroup and fail.
    QCOMPARE(QFileInfo(keyFile).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
    // The log is where the public key can be read after /NEWKEY; the group captures the text up to
    // the next white space.
    const auto match = QRegularExpression(QStringLiteral("PublicKey\\): (\\S+)")).match(logText());
    QVERIFY2(match.hasMatch(), qPrintable(logText()));
    // The two settings differ in kind: the secret key is named by its path, the public key is
    // given by value. They must stand before packing and extracting.
    writeSetting(QStringLiteral("Update"), QStringLiteral("SignKeyFile"), keyFile);
    writeSetting(QStringLiteral("Update"), QStringLiteral("PublicKey"), match.captured(1));

    QCOMPARE(tolvane({QStringLiteral("/EIN"), QStringLiteral("/DB=") + m_db.name(), QStringLiteral("/SOURCEDIR=") + src,
                      QStringLiteral("/VERSION=7.1")},
                     binary),
             0);
    // One argument with a space inside; it must reach the updater unsplit.
    const QString times = QStringLiteral("/TIMES=2026-01-01 2026-01-31");
    // the post-install entry is declined without a window: the others run, the update is installed
    QCOMPARE(tolvane({QStringLiteral("/DB=") + m_db.name(), times}, binary), 0);
    const QList<QStringList> runs = fakeRuns(m_work->filePath(QStringLiteral("out")), 1);
    // Shows how the parameters are filled in: /DIR= with the tool's folder is added, {app} in
    // /DB={app} becomes the database name, and {times} becomes the whole /TIMES argument.
    QCOMPARE(runs, (QList<QStringList>{{QStringLiteral("VarodanAutoUpdateNoAdmin"), QStringLiteral("/DIR=") + tool,
                                        QStringLiteral("/DB=") + m_db.name(), times}}));
    const QString log = logText();
    QVERIFY2(log.contains(QStringLiteral("Gestartet: VarodanAutoUpdateNoAdmin")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Ohne Fenster mit Nein beantwortet, nicht gestartet: VarodanAutoUpdateNoAdmin "
                                         "(Neuigkeiten?)")),
             qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Update 7.1 für Pellix installiert")), qPrintable(log));
    QFile key(keyFile);
    QVERIFY(key.open(QIODevice::ReadOnly));
    QVERIFY2(!log.contains(QString::fromLatin1(key.readAll().trimmed())), "the secret key is in the log");

    // the extracted copy is gone once the run list has ended
    QVERIFY(QDir(m_work->filePath(QStringLiteral("tmp"))).isEmpty());

    // One changed byte: nothing is written or started.
    ExecQuery(m_db.db(), QStringLiteral("UPDATE Files SET Data = :d WHERE Name = 'info.txt'"),
              {{QStringLiteral(":d"), QByteArray("Neu in 7.2\n")}});
    // The new content is as long as the old, 11 bytes with 7.2 for 7.1, so a comparison of sizes
    // alone would not notice it.
    QCOMPARE(tolvane({QStringLiteral("/DB=") + m_db.name()}, binary), 2);
    QVERIFY(QDir(m_work->filePath(QStringLiteral("tmp"))).isEmpty());
    QVERIFY2(logText().contains(QStringLiteral("Update-Paket abgelehnt in UnpackFiles")), qPrintable(logText()));
    // Nothing started: the run list was skipped, so no start is under way that a wait for a
    // second run file could still see.
    QVERIFY2(logText().contains(QStringLiteral("übersprungen nach Fehler: RunFiles")), qPrintable(logText()));
    // The log and the out folder still hold the first, successful run, so 1 means that the refused
    // run added nothing.
    QCOMPARE(int(logText().count(QStringLiteral("Gestartet: "))), 1);
    QCOMPARE(fakeRuns(m_work->filePath(QStringLiteral("out")), 1).size(), 1);
}

// The README's worked example of an update package, run as it is written there: the script,
// the key, the settings, packing, extracting and the refused second extraction.
void TstTolvaneE2E::readmeExample()
{
    QFile readme(QStringLiteral(VARODAN_README));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype begin = text.indexOf(QStringLiteral("<!-- tolvane-example -->"));
    const qsizetype end = text.indexOf(QStringLiteral("<!-- /tolvane-example -->"));
    // indexOf() gives -1 for a missing marker, so this also catches a README whose markers were
    // removed or swapped.
    QVERIFY2(begin >= 0 && end > begin, "no worked example in README.md");
    const QString example = text.mid(begin, end - begin);

    // Tolvane's folder with the update's files below it
    const QString tool = m_work->filePath(QStringLiteral("tool"));
    QVERIFY(QDir().mkpath(tool));
    const QString binary = tool + QStringLiteral("/Tolvane");
    QVERIFY(QFile::copy(QStringLiteral(TOLVANE_BINARY), binary));
    QVERIFY(QFile::setPermissions(binary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    writeFile(tool + QStringLiteral("/quelle/VarodanAutoUpdate"), fakeProgram());
    writeFile(tool + QStringLiteral("/quelle/VarodanAutoUpdateNoAdmin"), fakeProgram());
    writeFile(tool + QStringLiteral("/quelle/daten/liesmich.txt"), "Neu in 7.2\n");
    // the catalogue holds the test database under the example's name too
    DbCatalogEntry entry = *FindDbCatalogEntry(m_db.name());
    entry.name = QStringLiteral("Firma");
    SaveDbCatalogEntry(entry);
    // A failing QVERIFY or QCOMPARE returns from the function at once; the guard removes the extra
    // entry on that path too.
    const auto removeEntry = qScopeGuard([] { RemoveDbCatalogEntry(QStringLiteral("Firma")); });

    // Group 1 is the block's language, group 2 its body. The lazy match stops at the first closing
    // fence, and \s* allows that fence to be indented.
    static const QRegularExpression block(QStringLiteral("```(\\w+)\\n(.*?)\\n\\s*```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // Splits a line such as "./Tolvane /DB=Firma  # exit 2" into the command before the match and
    // the expected code 2.
    static const QRegularExpression exitComment(QStringLiteral("\\s*#\\s*exit (\\d+)\\s*$"));
    int commands = 0;
    // Blocks are carried out in the order of the README. The shell block that creates the key must
    // precede the ini block with the <...> placeholder, which is filled from the log.
    for (auto it = block.globalMatch(example); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString kind = m.captured(1);
        QStringList lines = m.captured(2).split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = line.trimmed();  // the README indents the block under its list item
        if (kind == QLatin1String("iss")) {
            writeFile(tool + QStringLiteral("/VarodanAutoUpdate.iss"), lines.join(QLatin1Char('\n')).toLatin1() + '\n');
        } else if (kind == QLatin1String("ini")) {
            QString section;
            for (const QString& line : std::as_const(lines)) {
                if (line.startsWith(QLatin1Char('['))) {
                    // Drops both brackets: "[Update]" has 8 characters, and mid(1, 6) gives
                    // "Update".
                    section = line.mid(1, line.size() - 2);
                    continue;
                }
                const qsizetype eq = line.indexOf(QLatin1Char('='));
                QString value = line.mid(eq + 1);
                if (value.startsWith(QLatin1Char('<'))) {  // the public key the log names
                    const auto key = QRegularExpression(QStringLiteral("PublicKey\\): (\\S+)")).match(logText());
                    QVERIFY2(key.hasMatch(), qPrintable(logText()));
                    value = key.captured(1);
                }
                writeSetting(section, line.left(eq), value);
            }
        } else if (kind == QLatin1String("sh")) {
            for (const QString& line : std::as_const(lines)) {
                const QRegularExpressionMatch code = exitComment.match(line);
                // A shell line without an exit comment fails the test, blank lines included.
                QVERIFY2(code.hasMatch(), qPrintable(line));
                QStringList args = QProcess::splitCommand(line.left(code.capturedStart()));
                QCOMPARE(args.takeFirst(), QStringLiteral("./Tolvane"));
                // splitCommand() handles quotes but expands no variables, so the README's settings
                // folder is replaced here by the one the test uses.
                for (QString& arg : args)
                    arg.replace(QStringLiteral("$HOME/.config/Varodan/"), SettingsDir());
                QVERIFY2(tolvane(args, binary, tool) == code.captured(1).toInt(), qPrintable(line + QLatin1Char('\n') + logText()));
                ++commands;
            }
        }
    }
    // Without this count a README whose blocks no longer match would run nothing here. The four
    // are the new key, packing, extracting and the refused second extraction.
    QCOMPARE(commands, 4);
    QCOMPARE(fakeRuns(m_work->filePath(QStringLiteral("out")), 1),
             (QList<QStringList>{{QStringLiteral("VarodanAutoUpdateNoAdmin"), QStringLiteral("/DIR=") + tool,
                                  QStringLiteral("/DB=Firma")}}));
    QVERIFY(QDir(m_work->filePath(QStringLiteral("tmp"))).isEmpty());
    const QString log = logText();
    // The three files are the two programs and liesmich.txt written above.
    QVERIFY2(log.contains(QStringLiteral("Update-Paket 7.2 für Pellix: 3 Dateien extrahiert")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("installiert war schon 7.2")), qPrintable(log));
}

// Tolvane killed while its updater runs: the update is not recorded, so the same package
// installs at the next start, which also removes the folder the killed run left.
void TstTolvaneE2E::killedDuringRunList()
{
    const QString tool = m_work->filePath(QStringLiteral("tool"));
    QVERIFY(QDir().mkpath(tool));
    const QString binary = tool + QStringLiteral("/Tolvane");
    QVERIFY(QFile::copy(QStringLiteral(TOLVANE_BINARY), binary));
    QVERIFY(QFile::setPermissions(binary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString src = m_work->filePath(QStringLiteral("src"));
    QByteArray updater = fakeProgram();
    // Goes in after the first line, so the interpreter line stays first. The first run creates the
    // marker file in m_work, kills its parent, Tolvane, and exits before the fake's normal part.
    // The second finds the marker and runs normally.
    updater.insert(updater.indexOf('\n') + 1,
                   "if [ ! -e \"$TOLVANE_FAKE_OUT/../getoetet\" ]; then : > \"$TOLVANE_FAKE_OUT/../getoetet\"; "
                   "kill -KILL $PPID; exit 0; fi\n");
    writeFile(src + QStringLiteral("/VarodanAutoUpdateNoAdmin"), updater);
    writeFile(tool + QStringLiteral("/VarodanAutoUpdate.iss"),
              "[Files]\nSource: \"{src}/VarodanAutoUpdateNoAdmin\"; DestDir: \"{app}\"\n"
              "[Run]\n#ifdef AUTOUPDATE\nFilename: \"{app}/VarodanAutoUpdate\"; Parameters: /DB={app}\n#endif\n");
    const QString keyFile = m_work->filePath(QStringLiteral("sign.key"));
    QCOMPARE(tolvane({QStringLiteral("/NEWKEY=") + keyFile}, binary), 0);
    const auto key = QRegularExpression(QStringLiteral("PublicKey\\): (\\S+)")).match(logText());
    QVERIFY2(key.hasMatch(), qPrintable(logText()));
    writeSetting(QStringLiteral("Update"), QStringLiteral("SignKeyFile"), keyFile);
    writeSetting(QStringLiteral("Update"), QStringLiteral("PublicKey"), key.captured(1));
    QCOMPARE(tolvane({QStringLiteral("/EIN"), QStringLiteral("/DB=") + m_db.name(), QStringLiteral("/SOURCEDIR=") + src,
                      QStringLiteral("/VERSION=7.3")},
                     binary),
             0);

    const QDir tmp(m_work->filePath(QStringLiteral("tmp")));
    // -1 stands for the end by SIGKILL, which left Tolvane no chance to tidy up.
    QCOMPARE(tolvane({QStringLiteral("/DB=") + m_db.name()}, binary), -1);
    const QStringList left = tmp.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(left.size(), 1);
    // The record of the installed version must not exist before the run list has ended, or the
    // next start would refuse the package.
    QVERIFY(!QFileInfo::exists(tool + QStringLiteral("/InstalledUpdate.ini")));

    // the updater may outlive the killed run by a moment; it holds the folder until it ends
    for (int i = 0; i < 600; ++i) {
        // flock() locks belong to the open file description, so a fresh open() competes with
        // whoever still holds the folder. Closing it gives a lock gained here straight back,
        // leaving the folder free for the next Tolvane. The loop waits about 30 seconds at most,
        // 600 times 50 ms.
        const int fd = ::open(QFile::encodeName(tmp.filePath(left.first())).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        if (free)
            break;
        QTest::qWait(50);
    }
    QCOMPARE(tolvane({QStringLiteral("/DB=") + m_db.name()}, binary), 0);
    const QString log = logText();
    QVERIFY2(log.contains(QStringLiteral("Ordner eines früheren Laufs entfernt: ") + tmp.filePath(left.first())), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("Update 7.3 für Pellix installiert")), qPrintable(log));
    // One run file from two starts of the updater, since the first ended before writing its own.
    QCOMPARE(fakeRuns(m_work->filePath(QStringLiteral("out")), 1).size(), 1);
    QVERIFY(tmp.isEmpty());
    // Now the update is recorded, so a further start refuses the same package with 2.
    QCOMPARE(tolvane({QStringLiteral("/DB=") + m_db.name()}, binary), 2);
}

// With a Q_OBJECT class defined in a .cpp file, moc's output has to be included after the class,
// as done below.
VARODAN_TEST_MAIN(TstTolvaneE2E)
#include "tst_TolvaneE2E.moc"
