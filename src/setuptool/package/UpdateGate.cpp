/*
 * Decides whether an update package may be extracted, by comparing its version with the highest
 * one recorded for the program, and raises that record. Check only reads: it takes no lock and
 * writes nothing, so the record moves only when Record is called. Record reads the file again
 * under its lock and decides on what it finds there, not on an earlier Check. Both get the entries
 * through readRecord, which throws on a damaged file, and the texts of package and record pass
 * through the same ParsePackageVersion, so they compare in one normalized form.
 */
#include "UpdateGate.h"

#include "PackageSignature.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

const QString kHeader = QStringLiteral("[InstalledUpdate]");
constexpr qint64 kMaxRecordBytes = 64 * 1024;

using RecordEntries = std::vector<std::pair<QString, QVersionNumber>>;

[[noreturn]] void refuseRecord(const QString& fileName, const QString& why)
{
    throw PackageRefused(QStringLiteral("Der Vermerk der installierten Updates %1 ist unlesbar (%2): kein Update wird "
                                        "installiert. Ein Administrator prüft die Datei oder löscht sie, dann gilt kein "
                                        "Update als installiert.")
                             .arg(fileName, why));
}

// The record's lines; empty when there is no file. Anything but what Record writes is refused:
// a damaged record must not pass for "nothing installed yet".
RecordEntries readRecord(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st {};
    // Only ENOENT counts as no record. lstat looks at the name itself, so a link to a missing file
    // goes on to the open below and is refused there.
    if (::lstat(path.constData(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        refuseRecord(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        refuseRecord(fileName, file.errorString());
    // One byte more than allowed tells a full record from one too large: 65536 bytes pass, 65537
    // are refused.
    const QByteArray bytes = file.read(kMaxRecordBytes + 1);
    if (file.error() != QFileDevice::NoError)
        refuseRecord(fileName, file.errorString());
    if (bytes.size() > kMaxRecordBytes)
        refuseRecord(fileName, QStringLiteral("zu groß"));
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    static const QRegularExpression entry(QStringLiteral("^([A-Za-z0-9_]+)=(.*)$"));
    RecordEntries entries;
    bool header = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString where = QStringLiteral("Zeile %1: \"%2\"").arg(i + 1).arg(line.left(80));
        if (line.isEmpty())
            continue;
        // A second header falls through to the entry pattern, which no line beginning with "["
        // matches, and is refused.
        if (line == kHeader && !header) {
            header = true;
            continue;
        }
        const QRegularExpressionMatch m = entry.match(line);
        if (!header || !m.hasMatch())
            refuseRecord(fileName, where);
        const QVersionNumber version = ParsePackageVersion(m.captured(2));
        if (version.isNull())
            refuseRecord(fileName, where);
        // A program listed twice, even in different case, is refused, so versionOf finds at most
        // one entry.
        for (const auto& [program, v] : entries)
            if (program.compare(m.captured(1), Qt::CaseInsensitive) == 0)
                refuseRecord(fileName, where);
        entries.emplace_back(m.captured(1), version);
    }
    if (entries.empty())
        refuseRecord(fileName, QStringLiteral("kein Eintrag"));
    return entries;
}

QVersionNumber versionOf(const RecordEntries& entries, const QString& program)
{
    for (const auto& [name, version] : entries)
        if (name.compare(program, Qt::CaseInsensitive) == 0)
            return version;
    return {};
}

}  // namespace

QVersionNumber ParsePackageVersion(const QString& text)
{
    // Nine digits keep each number within int, whose limit is 2147483647; ten could exceed it.
    // "7." and "v7" do not match.
    static const QRegularExpression numeric(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,7}$"));
    if (!numeric.match(text).hasMatch())
        return {};
    // QVersionNumber ranks 7.1.0 above 7.1, so without normalizing the same version could pass as
    // newer. "0" loses its only part and becomes null, which callers take as no version.
    return QVersionNumber::fromString(text).normalized();  // 7.1.0 is 7.1
}

QVersionNumber TInstalledUpdate::Highest(const QString& program) const
{
    return versionOf(readRecord(m_fileName), program);
}

// program must consist of letters, digits and underscores and version must not be null, since
// readRecord refuses a line with anything else.
QVersionNumber TInstalledUpdate::Record(const QString& program, const QVersionNumber& version) const
{
    // Two runs that overlap must not let the one that ends last write back what it read first.
    const QByteArray lockPath = QFile::encodeName(LockFileName());
    // The lock has a file of its own because commit puts a new file in place of the record: a lock
    // on the old one would not hold back a run that opens the new one.
    const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        throw VarodanError(QStringLiteral("Die Sperre %1 des Vermerks der installierten Updates kann nicht angelegt "
                                          "werden: %2")
                               .arg(LockFileName(), QString::fromLocal8Bit(std::strerror(errno))));
    // Closing the descriptor frees the lock, on a return as well as on a throw.
    const auto unlock = qScopeGuard([fd] { ::close(fd); });
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR)
            throw VarodanError(QStringLiteral("Der Vermerk der installierten Updates %1 kann nicht gesperrt werden: %2")
                                   .arg(m_fileName, QString::fromLocal8Bit(std::strerror(errno))));

    RecordEntries entries = readRecord(m_fileName);
    bool found = false;
    for (auto& [name, recorded] : entries) {
        if (name.compare(program, Qt::CaseInsensitive) != 0)
            continue;
        // With 7.2 recorded, both 7.1 and 7.2 return 7.2 here and the file is not written.
        if (recorded >= version)
            return recorded;
        recorded = version;
        found = true;
    }
    if (!found)
        entries.emplace_back(program, version);

    QByteArray text = kHeader.toUtf8() + '\n';
    for (const auto& [name, recorded] : entries)
        text += name.toUtf8() + '=' + recorded.toString().toUtf8() + '\n';
    // Readers never lock: they see the old file or the new one, never half of it.
    QSaveFile out(m_fileName);
    // QSaveFile writes to a temporary file; if open or write fails, commit is not reached and the
    // old record stays.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit())
        throw VarodanError(QStringLiteral("Die installierte Version kann nicht in %1 vermerkt werden: %2")
                               .arg(m_fileName, out.errorString()));
    return version;
}

void TInstalledUpdate::Check(const QString& packageProgram, const QString& packageVersion, const QString& program) const
{
    if (packageProgram.isEmpty())
        throw PackageRefused(QStringLiteral("Das Update-Paket nennt kein Programm (ein Paket eines älteren Tolvane?): "
                                            "nicht extrahiert."));
    if (packageProgram.compare(program, Qt::CaseInsensitive) != 0)
        throw PackageRefused(QStringLiteral("Das Update-Paket ist für das Programm %1, nicht für %2: nicht extrahiert.")
                                 .arg(packageProgram, program));
    const QVersionNumber version = ParsePackageVersion(packageVersion);
    if (version.isNull())
        throw PackageRefused(QStringLiteral("Das Update-Paket hat keine gültige Version (\"%1\"): nicht extrahiert.")
                                 .arg(packageVersion));
    const QVersionNumber installed = Highest(program);
    // Null means none recorded, so any valid version passes. With 7.1 recorded, a package 7.1.0 is
    // equal and refused, while 7.1.1 passes.
    if (!installed.isNull() && version <= installed)
        throw PackageRefused(QStringLiteral("Das Update-Paket hat die Version %1, installiert war schon %2: ein älteres "
                                            "oder gleiches Paket wird nicht extrahiert.")
                                 .arg(packageVersion, installed.toString()));
}
