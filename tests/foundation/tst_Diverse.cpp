/*
 * Tests the helpers for paths, file names, folders, locks, ids and processes against the real
 * operating system: real links, pipes, locks and a child process. The files the tests create live
 * below one temporary folder that belongs to the test object. It is not emptied between tests, so
 * each test works with names of its own below it. Code that changes the environment or the working
 * folder restores it before the first check, since a failed check leaves the function at once.
 */
#include "Diverse.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates missing parent folders and writes the single byte x, which readWholeFile relies on for
// content and size. A failed check in here only leaves this helper; the calling test goes on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

}  // namespace

class TestDiverse : public QObject {
    Q_OBJECT
private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_tmp;
    QString tmp(const QString& rel = QString()) const { return m_tmp.path() + '/' + rel; }

private Q_SLOTS:
    // The result ends with a slash and runs of slashes shrink to one, except for the two that
    // start a network path. Empty must stay empty, because an added slash would turn it into the
    // root folder.
    void normalizePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty stays empty") << "" << "";
        QTest::newRow("slash appended") << "/a/b" << "/a/b/";
        QTest::newRow("already normal") << "/a/b/" << "/a/b/";
        QTest::newRow("network keeps leading //") << "//server/share//x" << "//server/share/x/";
        QTest::newRow("runs collapsed") << "/a//b///c//" << "/a/b/c/";
        QTest::newRow("relative") << "a//b" << "a/b/";
    }
    void normalizePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(NormalizePath(path), expected);
    }

    void changeFileExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");
        QTest::newRow("appended") << "bericht" << "txt" << "bericht.txt";
        QTest::newRow("replaced") << "bericht.doc" << ".txt" << "bericht.txt";
        QTest::newRow("last dot only") << "a.tar.gz" << "zip" << "a.tar.zip";
        QTest::newRow("removed") << "bericht.txt" << "" << "bericht";
        // Only a dot after the last slash starts an extension; here the one dot belongs to the
        // folder .config.
        QTest::newRow("dot in folder untouched") << "/home/u/.config/Varodan/log" << "txt"
                                                 << "/home/u/.config/Varodan/log.txt";
    }
    void changeFileExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        // Works in place on name, the local copy that QFETCH made of the row's value.
        ChangeFileExtension(name, extension);
        QCOMPARE(name, expected);
    }

    // A limit of 0 means no limit. Otherwise it covers the file name with its extension but not
    // the folder: for 10, .pdf takes 4 and leaves 6, which gives Projek.pdf. The slash is only
    // replaced when the flag asks for it, the backslash in either case.
    void makeValidFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<bool>("withSeparator");
        QTest::addColumn<QString>("expected");
        QTest::newRow("invalid characters, the last one too") << "a:b?c*\"<>|" << 0 << false << "a_b_c_____";
        QTest::newRow("backslash always") << "a\\b" << 0 << false << "a_b";
        QTest::newRow("separator kept") << "dir/a" << 0 << false << "dir/a";
        QTest::newRow("separator replaced") << "dir/a" << 0 << true << "dir_a";
        QTest::newRow("fits") << "kurz.txt" << 8 << false << "kurz.txt";
        QTest::newRow("cut keeps extension") << "Projektbericht.pdf" << 10 << false << "Projek.pdf";
        QTest::newRow("folder not cut") << "ordner/langername.txt" << 8 << false << "ordner/lang.txt";
        QTest::newRow("no extension") << "abcdefgh" << 3 << true << "abc";
    }
    void makeValidFileName()
    {
        QFETCH(QString, name);
        QFETCH(int, maxLength);
        QFETCH(bool, withSeparator);
        QFETCH(QString, expected);
        QCOMPARE(MakeValidFileName(name, '_', maxLength, withSeparator), expected);
    }

    void folders()
    {
        // db and db1 are taken, so the first free name below is db2, with or without the flag.
        QDir().mkpath(tmp("db"));
        QDir().mkpath(tmp("db1"));
        touch(tmp("file"));
        QVERIFY(DirExistsExt(tmp("db")));
        QVERIFY(DirExistsExt(tmp("db//")));
        QVERIFY(DirExistsExt("/"));
        QVERIFY(!DirExistsExt(tmp("file")));
        QVERIFY(!DirExistsExt(tmp("missing")));
        QVERIFY(!DirExistsExt(""));

        // beside the current database folder
        QCOMPARE(GetFreeDirName(tmp("current/"), "db", true), tmp("db2/"));
        QCOMPARE(GetFreeDirName(tmp("current"), "db", false), tmp("db2/"));
        // Without the flag the bare name is tried first, so neu gets no number. With it the
        // numbering starts at once, as the db1 in the empty documents folder shows further down.
        QCOMPARE(GetFreeDirName(tmp("current/"), "neu", false), tmp("neu/"));
        // without a base: in the user's documents folder
        const QByteArray home = qgetenv("HOME");
        const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
        // The documents folder follows HOME, so the search stays inside the test folder.
        // XDG_CONFIG_HOME is removed as well, because user settings found there could name another
        // documents folder.
        qputenv("HOME", QFile::encodeName(m_tmp.path()));
        qunsetenv("XDG_CONFIG_HOME");
        const QString free = GetFreeDirName("", "db", true);
        // Restored before the comparison, which would leave the function on failure and keep the
        // changed environment for later tests.
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", xdg);
        QCOMPARE(free, tmp("Documents/db1/"));
    }

    void findFileCaseInsensitive()
    {
        // The result must carry the spelling on disk, not the one asked for. The two files a.txt
        // and A.txt need a file system that tells upper and lower case apart.
        touch(tmp("res/Default/Pellix/Holidays-Std.txt"));
        touch(tmp("res/a.txt"));
        touch(tmp("res/A.txt"));
        QCOMPARE(FindFileCaseInsensitive(tmp("res"), "default/PELLIX/holidays-std.TXT"),
                 tmp("res/Default/Pellix/Holidays-Std.txt"));
        QCOMPARE(FindFileCaseInsensitive(tmp("res/"), "A.txt"), tmp("res/A.txt"));  // exact wins
        QCOMPARE(FindFileCaseInsensitive(tmp("res/"), "a.txt"), tmp("res/a.txt"));
        QCOMPARE(FindFileCaseInsensitive(tmp("res"), "default/missing.txt"), QString());
        QCOMPARE(FindFileCaseInsensitive(tmp("res"), ""), QString());
        // never a path outside the root
        touch(tmp("outside.txt"));
        // This link leads from inside the root back out to the test folder, so outside.txt can be
        // reached through it without any dots in the name.
        QVERIFY(QFile::link(tmp(), tmp("res/Default/raus")));
        for (const char* name : {"../outside.txt", "default/../../OUTSIDE.txt", "RAUS/outside.txt"})
            QCOMPARE(FindFileCaseInsensitive(tmp("res"), QString::fromLatin1(name)), QString());
        QCOMPARE(FindFileCaseInsensitive(tmp("res"), tmp("outside.txt")), QString());
    }

    // Two leading slashes mark a network path without the server having to exist. A local path
    // that does not exist yet gets an answer as well, and an empty one counts as local.
    void networkPaths()
    {
        QVERIFY(IsNetworkPath("//server/share/db"));
        QVERIFY(IsNetworkDrive("//server/share"));
        QVERIFY(!IsNetworkPath(tmp()));
        QVERIFY(!IsNetworkPath(tmp("not/yet/there.db")));
        QVERIFY(!IsNetworkPath(""));
        QVERIFY(!IsNetworkDrive(""));
    }

    void deleteFiles()
    {
        DeleteFileQuiet(tmp("never-there"));  // no error
        touch(tmp("gone"));
        DeleteFileQuiet(tmp("gone"));
        QVERIFY(!QFileInfo::exists(tmp("gone")));

        touch(tmp("tree/a/b/c.txt"));
        // Hidden entries have to be found and deleted too, otherwise the folder would not be empty
        // and could not be removed.
        touch(tmp("tree/.hidden"));
        QVERIFY(DeleteDirectory(tmp("tree/")));
        QVERIFY(!QFileInfo::exists(tmp("tree")));
        QVERIFY(!DeleteDirectory(tmp("tree")));  // missing
        touch(tmp("plain"));
        QVERIFY(!DeleteDirectory(tmp("plain")));  // not a folder
        QVERIFY(QFileInfo::exists(tmp("plain")));
    }

    void deleteDirectoryNeverFollowsLinks()
    {
        touch(tmp("target/keep.txt"));
        touch(tmp("holder/own.txt"));
        QVERIFY(QFile::link(tmp("target"), tmp("link")));
        QVERIFY(QFile::link(tmp("target"), tmp("holder/inner")));
        // A link to a folder: the link goes, what it points to stays.
        QVERIFY(DeleteDirectory(tmp("link")));
        // Asks for the link itself; QFileInfo::exists would follow it and report on the target.
        QVERIFY(!QFileInfo(tmp("link")).isSymLink());
        QVERIFY(QFileInfo::exists(tmp("target/keep.txt")));
        // A link inside the folder: removed with the folder, its target untouched.
        QVERIFY(DeleteDirectory(tmp("holder")));
        QVERIFY(!QFileInfo::exists(tmp("holder")));
        QVERIFY(QFileInfo::exists(tmp("target/keep.txt")));
    }

    // Only a regular file under the limit is read whole: a device or a pipe could block or
    // never end.
    void readWholeFile_data()
    {
        QTest::addColumn<QString>("name");  // below the test folder, or absolute
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("read");
        QTest::newRow("file") << "whole/plain" << 8 << true;
        QTest::newRow("file through a link") << "whole/link" << 8 << true;
        // The file holds one byte, so a limit of 0 is just too small.
        QTest::newRow("larger than the limit") << "whole/plain" << 0 << false;
        QTest::newRow("folder") << "whole" << 8 << false;
        QTest::newRow("pipe") << "whole/fifo" << 8 << false;
        QTest::newRow("character device") << "/dev/zero" << 8 << false;
        QTest::newRow("missing") << "whole/missing" << 8 << false;
    }
    void readWholeFile()
    {
        QFETCH(QString, name);
        QFETCH(int, limit);
        QFETCH(bool, read);
        // The files are made by the first row and reused by the others. The pipe comes last, so
        // once it exists the plain file and the link are there too.
        if (!QFileInfo::exists(tmp("whole/fifo"))) {
            touch(tmp("whole/plain"));
            QVERIFY(QFile::link(tmp("whole/plain"), tmp("whole/link")));
            QCOMPARE(::mkfifo(QFile::encodeName(tmp("whole/fifo")).constData(), 0600), 0);
        }
        // A name with a leading slash, such as /dev/zero, is used as it stands.
        const QString path = name.startsWith('/') ? name : tmp(name);
        if (read)
            QCOMPARE(ReadWholeFile(path, limit), QByteArray("x"));
        else
            QVERIFY_THROWS_EXCEPTION(VarodanError, ReadWholeFile(path, limit));
    }

    void deleteDirectoryRefusesEmptyPath()
    {
        // An empty path must not mean the working folder: run it inside a sandbox.
        touch(tmp("sandbox/keep"));
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(tmp("sandbox")));
        // Both results are kept and the working folder is set back before anything is checked. A
        // failing check in between would leave later tests running inside the sandbox.
        const bool deleted = DeleteDirectory("");
        const bool deletedBlank = DeleteDirectory("  ");
        QDir::setCurrent(old);
        QVERIFY(!deleted && !deletedBlank);
        QVERIFY(QFileInfo::exists(tmp("sandbox/keep")));
    }

    void fileLocks()
    {
        QVERIFY(!IsFileLocked(tmp("missing")));
        touch(tmp("lock"));
        QVERIFY(!IsFileLocked(tmp("lock")));
        const QByteArray path = QFile::encodeName(tmp("lock"));

        // A flock lock belongs to this opening of the file, not to the process. A second opening
        // inside IsFileLocked therefore meets it even within the same program.
        const int a = ::open(path.constData(), O_RDWR);
        QVERIFY(::flock(a, LOCK_EX) == 0);
        QVERIFY(IsFileLocked(tmp("lock")));
        ::close(a);
        QVERIFY(!IsFileLocked(tmp("lock")));

        const int b = ::open(path.constData(), O_RDWR);
        // The zeroed fields matter: a length of 0 covers the file up to its end, and open file
        // description locks require a pid of 0. An ordinary F_SETLK lock belongs to the process
        // and would not conflict with a check made by the same process.
        struct flock fl {};
        fl.l_type = F_RDLCK;  // even a shared record lock of another holder blocks
        fl.l_whence = SEEK_SET;
        QVERIFY(::fcntl(b, F_OFD_SETLK, &fl) == 0);
        QVERIFY(IsFileLocked(tmp("lock")));
        ::close(b);
        QVERIFY(!IsFileLocked(tmp("lock")));

        // Root may write in spite of the permissions, so this case only makes sense for other
        // users.
        if (::geteuid() != 0) {
            QFile::setPermissions(tmp("lock"), QFile::ReadOwner);
            QVERIFY(IsFileLocked(tmp("lock")));  // cannot be opened for writing
        }
    }

    // The files contain only an x, so the version cannot come from their content: bin/Pellix
    // yields four numbers, bin/other an empty text.
    void fileVersion()
    {
        touch(tmp("bin/Pellix"));
        touch(tmp("bin/other"));
        QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+\\.\\d+$").match(GetFileVersionStr(tmp("bin/Pellix"))).hasMatch());
        QCOMPARE(GetFileVersionStr(tmp("bin/other")), QString());
        QCOMPARE(GetFileVersionStr(tmp("bin/Tolvane")), QString());  // missing
    }

    void computerName()
    {
        const QString name = GetComputerNameStr();
        QVERIFY(!name.isEmpty());
        // The name must come without its domain part.
        QVERIFY(!name.contains('.'));
    }

    void uniqueIds()
    {
        // Many ids within the same millisecond, from several threads: never twice.
        const QRegularExpression identifier("^tt[0-9A-F]+(_[0-9A-F]+)+$");
        // Sized before the threads start. Each thread appends only to its own list, so no lock is
        // needed.
        QList<QStringList> perThread(4);
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            // The index t is captured by value, because the loop changes it while the threads are
            // already running.
            threads << QThread::create([&perThread, t] {
                for (int i = 0; i < 500; ++i)
                    perThread[t] << GetUniqueIdStr();
            });
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            // The lists may only be read once their threads have ended.
            thread->wait();
            delete thread;
        }
        QSet<QString> seen;
        for (const QStringList& ids : perThread)
            for (const QString& id : ids) {
                QVERIFY2(identifier.match(id).hasMatch(), qPrintable(id));
                seen.insert(id);
            }
        // 4 threads with 500 ids each make 2000; a single duplicate would make the set smaller.
        QCOMPARE(seen.size(), 2000);
    }

    void closeProcessWindows()
    {
        // A private copy of sleep gives a process name nobody else uses.
        const QString exe = tmp("VarodanTstSleeper");
        // The name has 17 characters, more than the 15 that Linux keeps as the short process name,
        // so comparing the full name with that one would not find it.
        QVERIFY(QFile::copy("/bin/sleep", exe));
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess child;
        child.start(exe, {"30"});
        QVERIFY(child.waitForStarted());

        QCOMPARE(CloseProcessWindows("VarodanTstNobody"), 0);
        // An empty name must match no process at all.
        QCOMPARE(CloseProcessWindows(""), 0);
        // The name matches regardless of case, and the result is the number of processes closed.
        QCOMPARE(CloseProcessWindows("varodantstsleeper"), 1);
        QVERIFY(child.waitForFinished(30000));
        // The child would also end by itself after 30 seconds, but with a normal exit. CrashExit
        // shows that it was ended by a signal.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }

    // 25.4 mm are one inch, so the first result is the resolution itself. Cutting off the decimals
    // would give 37 for the second.
    void mmToPixel()
    {
        QCOMPARE(MmToPixel(25.4, 96), 96);
        QCOMPARE(MmToPixel(10, 96), 38);  // 37.8 rounded
        QCOMPARE(MmToPixel(0, 300), 0);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestDiverse)
#include "tst_Diverse.moc"
