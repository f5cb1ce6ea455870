// The update package on both engines: packing and extracting, and every package that must be
// refused before anything is written or started.
#include "FileDB.h"
#include "PackageSignature.h"
#include "SetupRun.h"
#include "SetupTestFixtures.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QSqlQuery>

using namespace setuptest;

namespace {

// Both times are whole seconds, because roundTrip compares the modification times exactly after
// they have gone through the FileDate column. Two different dates show a mix-up between files.
const QDateTime kFileDbDate1(QDate(2025, 3, 14), QTime(9, 26, 53));
const QDateTime kFileDbDate2(QDate(2024, 12, 31), QTime(23, 59, 58));

// Every record of the package with its stored values, for the test's own signature.
QList<TManifestRecord> storedManifest(const QSqlDatabase& db)
{
    QList<TManifestRecord> records;
    // The SIGNATURE row is left out because its data is the signature over this very list. The
    // VERSION and RUN rows are covered like ordinary files.
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Name, Dest, FileDate, Size, Data FROM Files WHERE Name <> 'SIGNATURE'"));
    while (q.next()) {
        const QDateTime date = SqlDialect::toDateTime(q.value(2));
        // The fields go in as folder, name, date, size and data hash. A NULL date or size becomes
        // an empty text, so a NULL size differs from a size of 0, which gives "0".
        records.append({q.value(1).toString(), q.value(0).toString(),
                        date.isValid() ? SqlDialect::dateTimeText(date) : QString(),
                        q.value(3).isNull() ? QString() : QString::number(q.value(3).toLongLong()),
                        PackageDataHash(q.value(4).toByteArray())});
    }
    return records;
}

// Signs the rows as they stand now, so call it after the last change to the package. It updates
// the SIGNATURE row and never inserts one, so the package must have been signed before.
void resignPackage(const QSqlDatabase& db, const QByteArray& secretKey)
{
    ExecQuery(db, QStringLiteral("UPDATE Files SET Data = :d WHERE Name = 'SIGNATURE'"),
              {{QStringLiteral(":d"), SignManifest(PackageManifest(storedManifest(db)), secretKey)}});
}

qint64 fileDbCount(const QSqlDatabase& db, const QString& sql)
{
    // Without a result row the answer is -1, a value COUNT(*) can't give, so a failed read is not
    // taken for an empty table.
    QSqlQuery q = ExecQuery(db, sql);
    return q.next() ? q.value(0).toLongLong() : -1;
}

}  // namespace

// The database and the key pair last for the whole class, while init() and cleanup() give each
// test function and data row its own source tree and no Files table. A test that needs a package
// calls pack() or ScriptEinpacken itself.
class TstFileDB : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void roundTrip();
    void failingPackKeepsOldPackage();
    void emptyFilesShowDone();
    void noTableDoesNothing();
    void refused_data();
    void refused();

private:
    void pack();
    int runExtraction(const QString& publicKey, QStringList* started, TLogfile& log);

    // Shared by all tests; cleanup() drops Files, the one table the tests here write to.
    TestDatabase m_db;
    // Holds the sources, the script, the log and the temporary folder of one test; resetting it
    // deletes them from disk.
    std::unique_ptr<QTemporaryDir> m_work;
    QString m_src;
    QString m_script;
    // The secret half signs in pack() and resignPackage(), the public half checks on extraction.
    // The two must come from the same pair, except where refused() wants a mismatch.
    TSigningKeys m_keys;
};

void TstFileDB::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_db);
    m_keys = NewSigningKeys();
}

// Source files: two of the same name in two folders, an empty one, a wildcard.
void TstFileDB::init()
{
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    // Qt takes its temporary folder from TMPDIR on Unix, so whatever a run extracts lands below
    // the test's own folder. noTableDoesNothing() and refused() look there to prove that nothing
    // was written.
    qputenv("TMPDIR", QFile::encodeName(m_work->filePath(QStringLiteral("tmp"))));
    QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("tmp"))));
    m_src = m_work->filePath(QStringLiteral("src"));
    // The pattern i * 7 modulo 256 goes through all 256 byte values, since 7 is odd, and then
    // repeats: i = 37 gives 259, stored as 3. Zero bytes and line ends are therefore among the
    // 70000, and treating the data as text would show up in roundTrip.
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary.append(char(i * 7));
    writeFile(m_src + QStringLiteral("/Pellix"), binary, kFileDbDate1);
    writeFile(m_src + QStringLiteral("/a/liesmich.txt"), "aus a\n", kFileDbDate1);
    writeFile(m_src + QStringLiteral("/b/liesmich.txt"), "aus b, länger\n", kFileDbDate2);
    writeFile(m_src + QStringLiteral("/leer.dat"), QByteArray(), kFileDbDate2);
    writeFile(m_src + QStringLiteral("/lib/libeins.so"), "eins", kFileDbDate1);
    writeFile(m_src + QStringLiteral("/lib/libzwei.so"), "zwei", kFileDbDate2);
    writeFile(m_src + QStringLiteral("/fake"), fakeProgram(), kFileDbDate1);
    m_script = m_work->filePath(QStringLiteral("tool/VarodanAutoUpdate.iss"));
    // Seven Source lines give seven files: the *.so line expands to two, and fehlt.* matches
    // nothing, which must not fail the packing. The defines 5 and 3 become version "5.3", and
    // cNews1 becomes the data of the VERSION row.
    writeFile(m_script,
              "#define cMainVersion 5\n#define cSubVersion 3\n#define cNews1 \"Neue Version\"\n"
              "[Files]\n"
              "Source: \"{src}\\Pellix\"; DestDir: \"{app}\"\n"
              "Source: \"{src}\\a\\liesmich.txt\"; DestDir: \"{app}\\a\"\n"
              "Source: \"{src}\\b\\liesmich.txt\"; DestDir: \"{app}\\b\"\n"
              "Source: \"{src}\\leer.dat\"; DestDir: \"{app}\"\n"
              "Source: \"{src}\\lib\\*.so\"; DestDir: \"{app}\\lib\\x\"\n"
              "Source: \"{src}\\fehlt.*\"; DestDir: \"{app}\"\n"
              "Source: \"{src}\\fake\"; DestDir: \"{app}\"\n"
              "[Run]\n#ifdef AUTOUPDATE\n"
              "Filename: \"{app}\\fake\"; Parameters: /DB={app}; Description: \"Update\"\n#endif\n");
}

void TstFileDB::cleanup()
{
    // noTableDoesNothing() depends on this: a package left over from an earlier test would be
    // found and run.
    ExecSql(m_db.db(), QStringLiteral("DROP TABLE IF EXISTS Files"));
    m_work.reset();
}

void TstFileDB::pack()
{
    TFileDB files(m_db.name());
    // The same key pair serves all tests, so the package is valid for m_keys.publicKey until a
    // test changes a row. With the empty third argument the version comes from the script.
    files.ScriptEinpacken(m_script, m_src, QString(), m_keys.secretKey);
}

// Does a complete run of the tool and returns its exit code. The starter only notes each program's
// file name in started and reports exit code 0, so no process is launched; started must outlive
// the run.
int TstFileDB::runExtraction(const QString& publicKey, QStringList* started, TLogfile& log)
{
    TSetupOptions options;
    options.DBName = m_db.name();
    TSetupSettings settings;
    settings.publicKey = publicKey;
    TSetupRun run(options, settings, log);
    run.SetStarter([started](const QString& program, const QStringList&, const QString&) {
        *started << QFileInfo(program).fileName();
        return TProgramEnd::exited(0);
    });
    return run.Run();
}

void TstFileDB::roundTrip()
{
    QList<int> progress;
    {
        // The block ends this object before the package is read back, so the extraction below
        // works with what the database holds and not with anything kept in memory.
        TFileDB files(m_db.name());
        files.SetOnProgress([&progress](int p) { progress << p; });
        // The source folder has a trailing slash here and none in pack(); both forms must work.
        files.ScriptEinpacken(m_script, m_src + QLatin1Char('/'), QString(), m_keys.secretKey);
        QCOMPARE(int(files.FileList().size()), 7);
    }
    QCOMPARE(progress.first(), 0);
    QCOMPARE(progress.last(), 100);
    // Equal neighbours are allowed, so a small file may leave the percentage where it was, but it
    // must never fall.
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
    const QSqlDatabase db = m_db.db();
    QSqlQuery v = ExecQuery(db, QStringLiteral("SELECT Dest, Data FROM Files WHERE Name = 'VERSION'"));
    QVERIFY(v.next());
    QCOMPARE(v.value(0).toString(), QStringLiteral("5.3"));
    QCOMPARE(v.value(1).toByteArray(), QByteArray("Neue Version"));

    QTemporaryDir out;
    TFileDB files(m_db.name());
    QVERIFY(files.AlleAuspacken(out.path(), m_keys.publicKey));
    QStringList extracted = files.ExtractedFiles();
    // Sorted because the order of extraction is not part of what is tested. Both liesmich.txt
    // files must appear, which shows that folder and name together identify a file.
    extracted.sort();
    QCOMPARE(extracted, (QStringList{QStringLiteral("Pellix"), QStringLiteral("a/liesmich.txt"),
                                     QStringLiteral("b/liesmich.txt"), QStringLiteral("fake"), QStringLiteral("leer.dat"),
                                     QStringLiteral("lib/x/libeins.so"), QStringLiteral("lib/x/libzwei.so")}));
    // Pairs of extracted path and source path. They differ for the library because its DestDir is
    // lib\x while its source lies in lib.
    const std::pair<const char*, const char*> same[] = {{"Pellix", "Pellix"},
                                                        {"a/liesmich.txt", "a/liesmich.txt"},
                                                        {"b/liesmich.txt", "b/liesmich.txt"},
                                                        {"leer.dat", "leer.dat"},
                                                        {"lib/x/libzwei.so", "lib/libzwei.so"}};
    for (const auto& [got, source] : same) {
        QFile a(out.filePath(QString::fromUtf8(got)));
        QFile b(m_src + QLatin1Char('/') + QString::fromUtf8(source));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
        // The extracted file must carry the source's modification time, not the time of
        // extraction.
        QCOMPARE(a.fileTime(QFileDevice::FileModificationTime), b.fileTime(QFileDevice::FileModificationTime));
    }
    // The fields are separated by tabs, and the program is given relative to {app}. In the
    // parameters {app} stays as it is, not yet replaced by a folder.
    QCOMPARE(files.GetRunList(), QStringLiteral("fake\t/DB={app}\tUpdate\t0"));
    QCOMPARE(files.GetRunServer(), QString());
}

// The second packing fails on a file that went away meanwhile: the first package stays whole.
void TstFileDB::failingPackKeepsOldPackage()
{
    pack();
    const QSqlDatabase db = m_db.db();
    const qint64 before = fileDbCount(db, QStringLiteral("SELECT COUNT(*) FROM Files"));
    // The new script says version 6, so a partly written second package could be told from the
    // first by its VERSION row.
    writeFile(m_script,
              "#define cMainVersion 6\n[Files]\n"
              "Source: \"{src}\\Pellix\"; DestDir: \"{app}\"\n"
              "Source: \"{src}\\leer.dat\"; DestDir: \"{app}\"\n");
    TFileDB files(m_db.name());
    // The callback runs while the packing is under way. When Pellix is announced it deletes
    // leer.dat, the next file of the script, so the failure comes in the middle of the work and
    // not at its start.
    files.SetOnLabel2([this](const QString& name) {
        if (name.endsWith(QLatin1String("Pellix")))
            QFile::remove(m_src + QStringLiteral("/leer.dat"));
    });
    QVERIFY_THROWS_EXCEPTION(VarodanError, files.ScriptEinpacken(m_script, m_src, QString(), m_keys.secretKey));
    // The count alone would not notice rows that were replaced one for one; the version still
    // being "5.3" settles that.
    QCOMPARE(fileDbCount(db, QStringLiteral("SELECT COUNT(*) FROM Files")), before);
    QSqlQuery v = ExecQuery(db, QStringLiteral("SELECT Dest FROM Files WHERE Name = 'VERSION'"));
    QVERIFY(v.next());
    QCOMPARE(v.value(0).toString(), QStringLiteral("5.3"));
}

// Nothing to copy counts as done, not as a division by zero.
void TstFileDB::emptyFilesShowDone()
{
    // The one file has zero bytes, so the total that the percentage is divided by is 0.
    writeFile(m_script, "[Files]\nSource: \"{src}\\leer.dat\"; DestDir: \"{app}\"\n");
    QList<int> progress;
    TFileDB files(m_db.name());
    files.SetOnProgress([&progress](int p) { progress << p; });
    files.ScriptEinpacken(m_script, m_src, QString(), m_keys.secretKey);
    // Two reports are expected, and the first is already 100, unlike roundTrip, where it starts at
    // 0.
    QCOMPARE(progress, (QList<int>{100, 100}));
    QTemporaryDir out;
    // The callback is still set on the same object, so the list is emptied to hold the reports of
    // the extraction alone.
    progress.clear();
    QVERIFY(files.AlleAuspacken(out.path(), m_keys.publicKey));
    QCOMPARE(progress, (QList<int>{100, 100}));
    QCOMPARE(QFileInfo(out.filePath(QStringLiteral("leer.dat"))).size(), 0);
}

void TstFileDB::noTableDoesNothing()
{
    // The log lies beside the tmp folder, not in it, so it does not disturb the check that tmp is
    // empty.
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    QStringList started;
    // A missing Files table is no error: the run ends with 0 and merely logs it, whereas a refused
    // package ends with 2.
    QCOMPARE(runExtraction(PublicKeyText(m_keys.publicKey), &started, log), 0);
    QVERIFY(started.isEmpty());
    QVERIFY2(logText(log).contains(QStringLiteral("Kein Update-Paket")), qPrintable(logText(log)));
    QVERIFY(QDir(m_work->filePath(QStringLiteral("tmp"))).isEmpty());
}

// Each row changes a good package, or the key it is checked with, and names a text the log must
// contain, so a refusal for the wrong reason fails too.
void TstFileDB::refused_data()
{
    QTest::addColumn<QString>("sql");  // changes the package; :d binds the data below
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("resign");  // sign the changed package, so only the path check can refuse it
    QTest::addColumn<int>("publicKey");  // 0 the right one, 1 none, 2 another
    QTest::addColumn<QString>("why");
    QTest::newRow("unsigned") << QStringLiteral("DELETE FROM Files WHERE Name = 'SIGNATURE'") << QByteArray() << false
                              << 0 << QStringLiteral("nicht signiert");
    // An empty sql leaves the package as it was packed; in this row and the next the key alone is
    // wrong.
    QTest::newRow("no public key") << QString() << QByteArray() << false << 1 << QStringLiteral("Kein öffentlicher");
    QTest::newRow("wrong key") << QString() << QByteArray() << false << 2 << QStringLiteral("Signatur");
    // The first byte goes from 97 to 96 and the length stays the same, so the size field still
    // matches and the data hash is what differs.
    QByteArray flipped = QByteArray("aus a\n");
    flipped[0] = char(flipped[0] ^ 1);
    QTest::newRow("one flipped byte") << QStringLiteral("UPDATE Files SET Data = :d WHERE Dest = 'a\\'") << flipped
                                      << false << 0 << QStringLiteral("Signatur");
    QTest::newRow("changed RUN line") << QStringLiteral("UPDATE Files SET Data = :d WHERE Name = 'RUN'")
                                      << QByteArray("fake\t/DB={app} --boese\tUpdate\t0") << false << 0
                                      << QStringLiteral("Signatur");
    // A NULL date enters the manifest as an empty text, so it no longer matches the signed one.
    QTest::newRow("changed date") << QStringLiteral("UPDATE Files SET FileDate = NULL WHERE Name = 'Pellix'")
                                  << QByteArray() << false << 0 << QStringLiteral("Signatur");
    QTest::newRow("moved onto another file") << QStringLiteral("UPDATE Files SET Dest = 'b\\' WHERE Dest = 'a\\'")
                                             << QByteArray() << false << 0 << QStringLiteral("zweimal");
    QTest::newRow("added record") << QStringLiteral("INSERT INTO Files (Name, Dest, Size, Data) VALUES ('x', '', 1, :d)")
                                  << QByteArray("x") << false << 0 << QStringLiteral("Signatur");
    // %1 and %2 take the name and the folder as SQL literals with their quotes. Size 1 matches the
    // one byte of data, so the path is the only thing wrong with the record.
    const QString addBad = QStringLiteral("INSERT INTO Files (Name, Dest, Size, Data) VALUES (%1, %2, 1, :d)");
    QTest::newRow("../x") << addBad.arg(QStringLiteral("'../x'"), QStringLiteral("''")) << QByteArray("x") << true << 0
                          << QStringLiteral("Ungültiger Dateiname");
    QTest::newRow("/etc/x") << addBad.arg(QStringLiteral("'/etc/x'"), QStringLiteral("''")) << QByteArray("x") << true
                            << 0 << QStringLiteral("Ungültiger Dateiname");
    QTest::newRow("C:\\x") << addBad.arg(QStringLiteral("'C:\\x'"), QStringLiteral("''")) << QByteArray("x") << true
                           << 0 << QStringLiteral("Ungültiger Dateiname");
    // Backslashes count as separators too: a\..\..\x goes down one folder and up two, which ends
    // above the target.
    QTest::newRow("a\\..\\..\\x") << addBad.arg(QStringLiteral("'a\\..\\..\\x'"), QStringLiteral("''"))
                                  << QByteArray("x") << true << 0 << QStringLiteral("Ungültiger Dateiname");
    // From here on the name is harmless and the folder is bad; the message must name the folder
    // instead of the file name.
    QTest::newRow("dest a\\..\\..\\") << addBad.arg(QStringLiteral("'x'"), QStringLiteral("'a\\..\\..\\'"))
                                      << QByteArray("x") << true << 0 << QStringLiteral("Ungültiger Zielordner");
    QTest::newRow("dest /etc") << addBad.arg(QStringLiteral("'x'"), QStringLiteral("'/etc'")) << QByteArray("x") << true
                               << 0 << QStringLiteral("Ungültiger Zielordner");
    QTest::newRow("dest C:\\") << addBad.arg(QStringLiteral("'x'"), QStringLiteral("'C:\\'")) << QByteArray("x") << true
                               << 0 << QStringLiteral("Ungültiger Zielordner");
}

void TstFileDB::refused()
{
    QFETCH(QString, sql);
    QFETCH(QByteArray, data);
    QFETCH(bool, resign);
    QFETCH(int, publicKey);
    QFETCH(QString, why);
    pack();
    const QSqlDatabase db = m_db.db();
    if (!sql.isEmpty()) {
        SqlBinds binds;
        // The data is bound only if the statement has a :d to take it.
        if (sql.contains(QLatin1String(":d")))
            binds.append({QStringLiteral(":d"), data});
        ExecQuery(db, sql, binds);
    }
    // This has to follow the change, since the new signature must cover the altered rows.
    // Otherwise the signature check would refuse the package and the path check would go untested.
    if (resign)
        resignPackage(db, m_keys.secretKey);
    // Case 2 takes the public key of a freshly made pair, which is well formed but did not sign
    // this package.
    const QString key = publicKey == 0 ? PublicKeyText(m_keys.publicKey)
                      : publicKey == 1 ? QString() : PublicKeyText(NewSigningKeys().publicKey);
    TLogfile log(m_work->filePath(QStringLiteral("Tolvane.log")));
    log.SetEnabled(true);
    QStringList started;
    QCOMPARE(runExtraction(key, &started, log), 2);
    QVERIFY(started.isEmpty());
    QVERIFY2(logText(log).contains(why), qPrintable(logText(log)));
    QVERIFY2(QDir(m_work->filePath(QStringLiteral("tmp"))).isEmpty(), "something was written");
}

VARODAN_TEST_MAIN(TstFileDB)
#include "tst_FileDB.moc"
