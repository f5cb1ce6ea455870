#include "PgPassFile.h"

#include "VarodanError.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStringList>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libpq-fe.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Far beyond any password file a person keeps; a larger "file" is no such file.
constexpr qsizetype kMaxFileBytes = 1024 * 1024;

// A key field of a line: its value without escapes, or libpq's wildcard.
struct PassField {
    QByteArray value;
    bool any = false;
    bool operator==(const PassField&) const = default;
};
using PassKey = std::array<PassField, 4>;  // host, port, database, user

// The key of a line as libpq reads it; none for a comment, an empty line or one of another
// shape. libpq drops one carriage return before the line's end.
std::optional<PassKey> keyOfLine(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty() || line.startsWith('#'))
        return std::nullopt;
    PassKey key;
    qsizetype i = 0;
    for (PassField& field : key) {
        if (line.sliced(i).startsWith("*:")) {
            field.any = true;
            i += 2;
            continue;
        }
        bool ended = false;
        while (i < line.size() && !ended) {
            const char c = line.at(i++);
            if (c == '\\' && i < line.size())
                field.value += line.at(i++);
            else if (c == ':')
                ended = true;
            else
                field.value += c;
        }
        if (!ended)
            return std::nullopt;
    }
    return key;
}

// libpq's default for a keyword the connection leaves open (PGPORT, PGDATABASE, PGUSER or
// the system account); empty where libpq has none.
QByteArray libpqDefault(const char* keyword)
{
    PQconninfoOption* options = PQconndefaults();
    QByteArray value;
    for (PQconninfoOption* o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, keyword) == 0 && o->val)
            value = o->val;
    PQconninfoFree(options);
    return value;
}

// libpq looks the password up for the role it logs in with, never for an empty one.
QString roleOf(const ConnectionParams& p)
{
    return p.user.isEmpty() ? QString::fromUtf8(libpqDefault("user")) : p.user;
}

// libpq reads the file line by line and the connection's values end at a NUL: a value with
// either would make a line for another connection (a host "db\n*" a line for every host).
void refuseUnstorable(const ConnectionParams& p, const QString& role)
{
    const std::pair<const QString*, const char*> fields[] = {
        {&p.host, "Der Servername"}, {&p.database, "Der Datenbankname"}, {&role, "Der Rollenname"},
        {&p.password, "Das Passwort"}};
    for (const auto& [value, name] : fields) {
        if (value->contains(QLatin1Char('\n')) || value->contains(QLatin1Char('\r')) || value->contains(QChar(0)))
            throw VarodanError(QStringLiteral("Das Passwort wird nicht in der Passwortdatei gemerkt: %1 enthält einen "
                                              "Zeilenumbruch oder ein NUL-Zeichen, das die Datei nicht aufnehmen kann.")
                                   .arg(QString::fromUtf8(name)));
    }
    if (role.isEmpty())
        throw VarodanError(QStringLiteral("Das Passwort wird nicht in der Passwortdatei gemerkt: der Rollenname ist "
                                          "leer."));
}

PassKey keyOf(const ConnectionParams& p, const QString& role)
{
    return {PassField{p.host.isEmpty() ? QByteArrayLiteral("localhost") : p.host.toUtf8(), false},
            p.port > 0 ? PassField{QByteArray::number(p.port), false} : PassField{{}, true},
            p.database.isEmpty() ? PassField{{}, true} : PassField{p.database.toUtf8(), false}, PassField{role.toUtf8(), false}};
}

// The values libpq looks up for this connection, the open ones filled as libpq fills them.
std::array<QByteArray, 4> lookedUpFor(const ConnectionParams& p, const QString& role)
{
    QByteArray database = p.database.toUtf8();
    if (database.isEmpty())
        database = libpqDefault("dbname");
    if (database.isEmpty())
        database = role.toUtf8();
    return {p.host.isEmpty() ? QByteArrayLiteral("localhost") : p.host.toUtf8(),
            p.port > 0 ? QByteArray::number(p.port) : libpqDefault("port"), database, role.toUtf8()};
}

bool takenFor(const PassKey& line, const std::array<QByteArray, 4>& looked)
{
    for (size_t i = 0; i < line.size(); ++i)
        if (!line[i].any && line[i].value != looked[i])
            return false;
    return true;
}

[[noreturn]] void throwUnreadable(const QString& name, const QString& why)
{
    throw VarodanError(QStringLiteral("Die Passwortdatei %1 kann nicht gelesen werden: %2").arg(name, why));
}

// The file's bytes; empty when there is none. Opened without waiting, so a FIFO named as the
// file cannot hold the program, and read only as a regular file of a bounded size.
QByteArray readPassFile(const QString& name)
{
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        throwUnreadable(name, QString::fromLocal8Bit(::strerror(errno)));
    }
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        throwUnreadable(name, QStringLiteral("sie ist keine gewöhnliche Datei."));
    QByteArray content;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwUnreadable(name, QString::fromLocal8Bit(::strerror(errno)));
        if (n == 0)
            return content;
        content.append(buffer, qsizetype(n));
        if (content.size() > kMaxFileBytes)
            throwUnreadable(name, QStringLiteral("sie ist größer als %L1 KB.").arg(kMaxFileBytes / 1024));
    }
}

}  // namespace

QString PgPassFileName()
{
    const QString own = qEnvironmentVariable("PGPASSFILE");
    return own.isEmpty() ? QDir::home().filePath(QStringLiteral(".pgpass")) : own;
}

QString PgPassEscape(const QString& field)
{
    if (field == QLatin1String("*"))
        return QStringLiteral("\\*");
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(':'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString PgPassLine(const ConnectionParams& params)
{
    const QString role = roleOf(params);
    refuseUnstorable(params, role);
    return QStringList{PgPassEscape(params.host.isEmpty() ? QStringLiteral("localhost") : params.host),
                       params.port > 0 ? QString::number(params.port) : QStringLiteral("*"),
                       params.database.isEmpty() ? QStringLiteral("*") : PgPassEscape(params.database),
                       PgPassEscape(role), PgPassEscape(params.password)}
        .join(QLatin1Char(':'));
}

void StorePgPassword(const ConnectionParams& params)
{
    const QByteArray line = PgPassLine(params).toUtf8();
    const QString role = roleOf(params);
    const PassKey key = keyOf(params, role);
    const std::array<QByteArray, 4> looked = lookedUpFor(params, role);
    const QString name = PgPassFileName();

    QByteArrayList lines = readPassFile(name).split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    // every other line stays as it was, byte for byte; ours goes where libpq would otherwise
    // take an older line for this connection (its own or a wildcard one)
    QByteArrayList kept;
    bool placed = false;
    for (const QByteArray& old : lines) {
        const std::optional<PassKey> oldKey = keyOfLine(old);
        if (oldKey && !placed && (*oldKey == key || takenFor(*oldKey, looked))) {
            kept << line;
            placed = true;
        }
        if (!oldKey || *oldKey != key)
            kept << old;
    }
    if (!placed)
        kept << line;

    QSaveFile file(name);
    // the new file is the owner's alone before anything is written into it
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(kept.join('\n') + '\n') < 0 || !file.commit())
        throw VarodanError(QStringLiteral("Das Passwort konnte nicht in die Passwortdatei %1 geschrieben werden.")
                               .arg(name));
}

namespace {

PasswordAcceptedHook& acceptedHook()
{
    static PasswordAcceptedHook hook;
    return hook;
}

}  // namespace

void SetPasswordAcceptedHook(PasswordAcceptedHook hook) { acceptedHook() = std::move(hook); }
const PasswordAcceptedHook& PasswordAccepted() { return acceptedHook(); }
