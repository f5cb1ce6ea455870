#include "RunFolder.h"

#include "VarodanError.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPrefix = QStringLiteral("Varodan-Update-");

// An open folder with the lock taken, or -1. The lock is on the folder itself, so nothing a
// package holds can take its place.
int lockFolder(const QString& path, bool wait)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int r;
    do
        r = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (r != 0 && errno == EINTR);
    // Another run may have removed it between open and lock; a removed folder has no links.
    struct stat st {};
    if (r != 0 || ::fstat(fd, &st) != 0 || st.st_nlink == 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TRunFolder::TRunFolder(const QString& parent)
{
    for (int attempt = 0; attempt < 10 && m_fd < 0; ++attempt) {
        QByteArray templ = QFile::encodeName(QDir(parent).filePath(kPrefix + QStringLiteral("XXXXXX")));
        if (!::mkdtemp(templ.data()))
            throw VarodanError(QStringLiteral("Kein temporärer Ordner in %1: %2")
                                   .arg(parent, QString::fromLocal8Bit(std::strerror(errno))));
        m_path = QFile::decodeName(templ);
        m_fd = lockFolder(m_path, true);
    }
    if (m_fd < 0)
        throw VarodanError(QStringLiteral("Der temporäre Ordner %1 kann nicht gesperrt werden.").arg(m_path));
    // The programs of the run list inherit the lock: while one of them lives, the folder is theirs.
    ::fcntl(m_fd, F_SETFD, 0);
}

TRunFolder::~TRunFolder()
{
    if (m_fd >= 0)
        Release();
}

TRunFolder::Outcome TRunFolder::Release()
{
    if (m_fd < 0)
        return QFileInfo::exists(m_path) ? NotRemoved : Removed;
    ::close(m_fd);
    m_fd = -1;
    // The lock is free again only when no started program holds it any more.
    const int fd = lockFolder(m_path, false);
    if (fd < 0)
        return QFileInfo::exists(m_path) ? InUse : Removed;
    const bool removed = QDir(m_path).removeRecursively();
    ::close(fd);
    return removed ? Removed : NotRemoved;
}

QStringList TRunFolder::ClearAbandoned(const QString& parent)
{
    static const QRegularExpression name(QStringLiteral("^") + QRegularExpression::escape(kPrefix)
                                         + QStringLiteral("[A-Za-z0-9]{6}$"));
    QStringList removed;
    const QDir dir(parent);
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        if (!name.match(entry).hasMatch())
            continue;
        const QString path = dir.filePath(entry);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        const int fd = lockFolder(path, false);
        if (fd < 0)
            continue;  // a live run or a program it started holds it
        if (QDir(path).removeRecursively())
            removed << path;
        ::close(fd);
    }
    return removed;
}
