#include "PgPassFile.h"

#include "VarodanError.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// The fields of a line without their escapes; empty for a comment or a line of another shape.
QStringList fieldsOf(const QString& line)
{
    if (line.startsWith(QLatin1Char('#')))
        return {};
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\') && i + 1 < line.size()) {
            field += line.at(++i);
        } else if (c == QLatin1Char(':') && fields.size() < 4) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields.size() == 5 ? fields : QStringList();
}

QStringList keyOf(const ConnectionParams& p)
{
    return {p.host.isEmpty() ? QStringLiteral("localhost") : p.host,
            p.port > 0 ? QString::number(p.port) : QStringLiteral("*"),
            p.database.isEmpty() ? QStringLiteral("*") : p.database, p.user};
}

}  // namespace

QString PgPassFileName()
{
    const QString own = qEnvironmentVariable("PGPASSFILE");
    return own.isEmpty() ? QDir::home().filePath(QStringLiteral(".pgpass")) : own;
}

QString PgPassEscape(const QString& field)
{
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
    QStringList fields;
    for (const QString& f : keyOf(params))
        fields << (f == QLatin1String("*") ? f : PgPassEscape(f));
    fields << PgPassEscape(params.password);
    return fields.join(QLatin1Char(':'));
}

void StorePgPassword(const ConnectionParams& params)
{
    const QString name = PgPassFileName();
    const QStringList key = keyOf(params);
    QStringList lines;
    QFile old(name);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            throw VarodanError(QStringLiteral("Die Passwortdatei %1 kann nicht gelesen werden.").arg(name));
        lines = QString::fromUtf8(old.readAll()).split(QLatin1Char('\n'));
        old.close();
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
    }
    lines.removeIf([&key](const QString& line) { return fieldsOf(line).mid(0, 4) == key; });
    lines << PgPassLine(params);
    QSaveFile file(name);
    // the new file is the owner's alone before anything is written into it
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !file.commit())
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
