/*
 * Answers questions about paths, files and the running Linux system, and does a few file and
 * process jobs, mixing Qt calls with direct system calls. ReadWholeFile and GetComputerNameStr
 * report failure by throwing VarodanError, while the others fall back to false, an empty text or a
 * count. IsNetworkPath climbs to the nearest existing folder first, so it can judge a path that is
 * still to be created. What is learned from the file system holds only for the moment of the call.
 * The one value that changes between calls is the counter in GetUniqueIdStr, which is atomic.
 */
#include "Diverse.h"

#include "OzqShell.h"
#include "VarodanError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QScopeGuard>
#include <QStorageInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#ifndef VARODAN_VERSION
#define VARODAN_VERSION "0.0.0"
#endif

namespace {

// The size check keeps the root: "/a//" becomes "/a", but "/" stays "/" instead of turning empty.
QString withoutTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Nearest existing folder or file on the way up from path (absolute).
QString nearestExisting(const QString& path)
{
    // The path is made absolute first so that the climb has a sure end: the parent of "/" is "/"
    // itself, which stops the loop.
    QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(p)) {
        const QString parent = QFileInfo(p).path();
        if (parent == p)
            break;
        p = parent;
    }
    return p;
}

// Compares the full type name. Any other FUSE type counts as local.
bool isNetworkFuseType(const QByteArray& type)
{
    static const char* const kinds[] = {"fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.davfs",
                                        "fuse.curlftpfs", "fuse.glusterfs", "fuse.smbnetfs"};
    for (const char* kind : kinds)
        if (type == kind)
            return true;
    return false;
}

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

// For example "a//b" gives "a/b/" and "//srv//x" gives "//srv/x/". An empty path stays empty, so
// it never turns into the root folder.
QString NormalizePath(const QString& path)
{
    if (path.isEmpty())
        return path;
    // A leading "//" names a network share and stays; every other run of "/" becomes one.
    const bool network = path.startsWith(QLatin1String("//"));
    QString result = network ? QStringLiteral("//") : QString();
    for (qsizetype i = network ? 2 : 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('/') && result.endsWith(QLatin1Char('/')))
            continue;
        result += c;
    }
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QString GetTempDir() { return QDir::tempPath() + QLatin1Char('/'); }

// With base "/a/b/", name "Neu" and numberFirst false it tries "/a/Neu/", then "/a/Neu1/",
// "/a/Neu2/" and so on. Nothing is created here, so the name is free only at the moment of the
// check.
QString GetFreeDirName(const QString& base, const QString& name, bool numberFirst)
{
    QString folder;
    if (!base.isEmpty()) {
        QString b = base;
        if (b.endsWith(QLatin1Char('/')))
            b.chop(1);
        // A base without any "/" leaves folder empty (-1 + 1 = 0 characters), and the result is
        // then relative to the current directory.
        folder = b.left(b.lastIndexOf(QLatin1Char('/')) + 1);
    } else {
        folder = NormalizePath(GetShellFolder(13));
    }
    for (int counter = numberFirst ? 1 : 0;; ++counter) {
        const QString candidate = folder + name + (counter == 0 ? QString() : QString::number(counter)) + QLatin1Char('/');
        if (!DirExistsExt(candidate))
            return candidate;
    }
}

bool DirExistsExt(const QString& path)
{
    if (path.isEmpty())
        return false;
    // isDir follows symbolic links, so a link to a folder counts as a folder.
    return QFileInfo(withoutTrailingSlashes(path)).isDir();
}

bool IsNetworkPath(const QString& path)
{
    if (path.startsWith(QLatin1String("//")))
        return true;
    if (path.isEmpty())
        return false;
    // Only the "//" test above works on the text alone; from here on the mounted file system
    // decides, and a failing statfs counts as not on a network.
    const QString existing = nearestExisting(path);
    struct statfs st {};
    if (::statfs(QFile::encodeName(existing).constData(), &st) != 0)
        return false;
    // f_type is a signed type of platform-dependent width. The cast to 32 unsigned bits lets
    // values with the top bit set, such as 0xFF534D42, match their case labels.
    switch (static_cast<quint32>(st.f_type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
    case 0x5346414Fu:  // AFS
    case 0x73757245u:  // Coda
    case 0x564Cu:      // NCP
    case 0x00C36400u:  // Ceph
        return true;
    case 0x65735546u:  // FUSE: the mount table tells which kind
        return isNetworkFuseType(QStorageInfo(existing).fileSystemType());
    default:
        return false;
    }
}

bool IsNetworkDrive(const QString& path) { return !path.isEmpty() && IsNetworkPath(path); }

void ChangeFileExtension(QString& name, QString extension)
{
    if (!extension.isEmpty() && !extension.startsWith(QLatin1Char('.')))
        extension.prepend(QLatin1Char('.'));
    // Only a "." of the file name counts: folders such as ".config" must stay intact.
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // With neither "." nor "/" both positions are -1 and the extension is just appended. In
    // "a.b/c" the dot (1) lies before the slash (3), so "txt" gives "a.b/c.txt".
    if (dot > slash)
        name.truncate(dot);
    name += extension;
}

QString MakeValidFileName(const QString& name, QChar replacement, int maxLength, bool withSeparator)
{
    static const QString invalid = QStringLiteral("\"*\\:<>?|");
    QString result = name;
    for (QChar& c : result)
        if (invalid.contains(c) || (withSeparator && c == QLatin1Char('/')))
            c = replacement;
    // The whole text is measured here, folder included, but the cut below applies maxLength to the
    // file name alone: "dir/abcdef.txt" with 8 keeps 8 - 4 = 4 characters and gives
    // "dir/abcd.txt".
    if (maxLength <= 0 || maxLength >= result.size())
        return result;
    const qsizetype slash = result.lastIndexOf(QLatin1Char('/'));
    const QString folder = result.left(slash + 1);
    QString file = result.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? file.mid(dot) : QString();
    if (dot >= 0)
        file.truncate(dot);
    // qMax is needed because left() returns the whole string for a negative count, which arises
    // when the extension alone is longer than maxLength.
    return folder + file.left(qMax<qsizetype>(0, maxLength - extension.size())) + extension;
}

QString FindFileCaseInsensitive(const QString& dir, const QString& relativeName)
{
    QString current = withoutTrailingSlashes(dir.isEmpty() ? QStringLiteral(".") : dir);
    const QStringList parts = relativeName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The name stays below dir: no absolute name, no "..".
    if (parts.isEmpty() || relativeName.startsWith(QLatin1Char('/')) || parts.contains(QStringLiteral("..")))
        return QString();
    // Empty when dir does not exist; the check at the end then gives an empty result.
    const QString root = QFileInfo(current).canonicalFilePath();
    for (const QString& part : parts) {
        const QString exact = current + QLatin1Char('/') + part;
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        // Hidden and System are needed to find names with a leading "." and special files. When
        // several entries differ only in case, the first one in the listing's order wins.
        const QStringList entries =
            QDir(current).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QString found;
        for (const QString& entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty())
            return QString();
        current += QLatin1Char('/') + found;
    }
    // nor does a link inside it lead out
    const QString canonical = QFileInfo(current).canonicalFilePath();
    // The added "/" keeps a sibling such as "/data2" from passing as part of "/data". A broken
    // link has an empty canonical path and is refused too.
    if (root.isEmpty() || (canonical != root && !canonical.startsWith(root + QLatin1Char('/'))))
        return QString();
    return current;
}

QByteArray ReadWholeFile(const QString& name, qint64 maxBytes)
{
    // not blocking: opening a pipe without a writer would wait for ever
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        throw VarodanError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                               .arg(name, QString::fromLocal8Bit(std::strerror(errno))));
    // Closes the descriptor on every way out, including the throws below.
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    // Asks the open descriptor, not the name, so the type and size belong to the very file that is
    // read even if the name is given to another file meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw VarodanError(QStringLiteral("%1 ist keine gewöhnliche Datei und wird nicht gelesen.").arg(name));
    const auto tooLarge = [&] {
        return VarodanError(QStringLiteral("Die Datei %1 ist größer als %2 MB und wird nicht gelesen.")
                                .arg(name)
                                .arg(maxBytes / (1024 * 1024)));
    };
    // Must come before reserve, so that a huge file does not claim memory first.
    if (st.st_size > maxBytes)
        throw tooLarge();
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal interrupted the read before any data arrived; it is simply repeated.
            if (errno == EINTR)
                continue;
            throw VarodanError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2")
                                   .arg(name, QString::fromLocal8Bit(std::strerror(errno))));
        }
        if (bytes.size() + n > maxBytes)  // grew while read
            throw tooLarge();
        bytes.append(buffer, qsizetype(n));
    }
    return bytes;
}

void DeleteFileQuiet(const QString& name)
{
    if (!name.isEmpty())
        QFile::remove(name);
}

bool DeleteDirectory(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo info(path);
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    // Links are handled before the root and folder checks, since those would look at the target. A
    // link to a file or a broken link gives false and stays.
    if (info.isSymLink())
        return info.isDir() && QFile::remove(absolute);  // the link, never what it points to
    // cleanPath works on the text only. The canonical path also resolves links in the middle of
    // the path and so notices when they lead to the root.
    if (absolute == QLatin1String("/") || info.canonicalFilePath() == QLatin1String("/"))
        return false;
    if (!info.isDir())
        return false;
    return QDir(absolute).removeRecursively();
}

bool IsFileLocked(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    if (name.isEmpty() || !QFileInfo::exists(name))
        return false;
    // Note: closing any descriptor of a file drops this process's own fcntl locks on it, so
    // this check is meant for files that other processes may hold.
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    // Tests by trying to take the locks without waiting. If that works, this process holds them
    // for a moment, and closing the descriptor gives them back.
    bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked) {
        // The zeroed fields matter: start 0 with length 0 covers the whole file however long it
        // is, and an open-file-description lock demands l_pid 0.
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        // An open-file-description lock conflicts with every other process's fcntl locks (and
        // with other descriptions in this process) without touching this process's own locks.
        locked = ::fcntl(fd, F_OFD_SETLK, &fl) != 0;
    }
    ::close(fd);
    return locked;
}

// Nothing is read from the file: it must exist and carry one of the two names, in exactly this
// case, and the answer is then the version this code was built with.
QString GetFileVersionStr(const QString& name)
{
    const QFileInfo info(name);
    if (!info.isFile())
        return QString();
    if (info.fileName() != QLatin1String("Pellix") && info.fileName() != QLatin1String("Tolvane"))
        return QString();
    QStringList numbers = QStringLiteral(VARODAN_VERSION).split(QLatin1Char('.'));
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return numbers.mid(0, 4).join(QLatin1Char('.'));
}

QString GetComputerNameStr()
{
    // The zeroed buffer and the size given as one less keep the name terminated, even if
    // gethostname cuts it.
    char buffer[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        throw VarodanError(errnoText(errno));
    const QString host = QString::fromLocal8Bit(buffer);
    // Keeps the part before the first dot: "pc1.lan" gives "pc1".
    return host.section(QLatin1Char('.'), 0, 0);
}

QString GetWindowsVersionName() { return QStringLiteral("Unbekannte Version"); }

bool IsBeforeWin8() { return false; }

void FixWin7Locale() {}

// Joins "tt" and the thread id, the clock in milliseconds and the counter, all in hexadecimal. The
// counter makes the id unique, as two calls can fall into the same millisecond. The fixed letters
// in front keep it from starting with a digit.
QString GetUniqueIdStr()
{
    static std::atomic<quint64> counter{0};
    const quint64 number = ++counter;
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const qulonglong ticks = qulonglong(now.tv_sec) * 1000u + qulonglong(now.tv_nsec / 1000000);

    QString id = QStringLiteral("tt") + QString::number(qulonglong(::gettid()), 16).toUpper();
    const QString digits = QString::number(ticks);
    // Each group of nine decimal digits is converted by itself: 1234567890 splits into 123456789
    // and 0 and gives "75BCD15_0".
    for (qsizetype i = 0; i < digits.size(); i += 9) {
        if (i > 0)
            id += QLatin1Char('_');
        id += QString::number(digits.mid(i, 9).toULongLong(), 16).toUpper();
    }
    return id + QLatin1Char('_') + QString::number(number, 16).toUpper();
}

int CloseProcessWindows(const QString& exeName)
{
    if (exeName.isEmpty())
        return 0;
    const QString wanted = exeName.toLower();
    const uid_t me = ::getuid();
    const pid_t self = ::getpid();
    int signalled = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        // Entries of /proc that are not numbers describe no process. This process is left out so
        // that it does not end itself.
        if (!ok || pid <= 0 || pid == self)
            continue;
        const QByteArray procDir = QByteArray("/proc/") + entry.toLatin1();
        struct stat st {};
        if (::stat(procDir.constData(), &st) != 0 || st.st_uid != me)
            continue;
        char target[PATH_MAX] = {};
        const QByteArray exeLink = procDir + "/exe";
        // readlink adds no terminating zero, so the returned length is what counts. It fails when
        // the process has ended meanwhile or may not be inspected; such a process is skipped.
        const ssize_t len = ::readlink(exeLink.constData(), target, sizeof target - 1);
        if (len <= 0)
            continue;
        QString exe = QFile::decodeName(QByteArray(target, len));
        // Linux adds this suffix of 10 characters when the program file was removed or replaced
        // while running; without the cut such a process would not match.
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        if (QFileInfo(exe).fileName().toLower() != wanted)
            continue;
        // Counts signals sent, not processes ended: nothing here waits for them, and a process may
        // still be running when the function returns.
        if (::kill(pid, SIGTERM) == 0)
            ++signalled;
    }
    return signalled;
}

void SetPoint(int x, int y, QPoint& point) { point = QPoint(x, y); }

// An inch has 25.4 mm: 10 mm at 96 pixels per inch is 37.8 and rounds to 38. lround rounds halves
// away from zero, also for negative lengths.
int MmToPixel(double mm, double pixelsPerInch) { return int(std::lround(pixelsPerInch * mm / 25.4)); }
