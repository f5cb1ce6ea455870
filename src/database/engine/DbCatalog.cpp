/*
 * Keeps the named databases in an INI file and turns an entry into the parameters a connection is
 * opened with. Reading functions load the file anew on each call and take no lock, while every
 * change goes through changeCatalogue, which locks, loads, changes and writes in that order.
 * Passwords are encoded and decoded at the edge of the file, so entries in memory hold plain text.
 * Passwords typed during the run live in a separate map behind a mutex, which ConnectionParamsOf
 * consults when an entry stores none.
 */
#include "DbCatalog.h"

#include "IniFile.h"
#include "ProgramInfo.h"
#include "Schl.h"
#include "SettingsFileLock.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <functional>

namespace {

const QString kLogin = QStringLiteral("Login");
const QString kServer = QStringLiteral("Server");

// Sections that hold settings, not databases.
bool isReservedSection(const QString& name)
{
    return name.compare(kLogin, Qt::CaseInsensitive) == 0 || name.compare(kServer, Qt::CaseInsensitive) == 0;
}

struct SessionPasswords {
    QMutex mutex;
    QHash<QString, QString> byName;  // lower-case entry name
};

// Built on first use; C++ makes this initialisation safe when several threads arrive at once.
SessionPasswords& sessionPasswords()
{
    static SessionPasswords s;
    return s;
}

// Returns a copy taken under the mutex. An unknown name gives an empty string, which
// ConnectionParamsOf reads as "no password" and goes on to the login.
QString sessionPassword(const QString& name)
{
    QMutexLocker lock(&sessionPasswords().mutex);
    return sessionPasswords().byName.value(name.trimmed().toLower());
}

// A stored password that no longer decodes counts as none (the login default then applies).
QString decodeSecret(const QString& code)
{
    try {
        return TSchlWork::DecodeSchl(code);
    } catch (const VarodanError&) {
        return {};
    }
}

// Unlike decodeSecret this lets errors through, so callers encode before they touch the file.
QString encodeSecret(const QString& plain) { return TSchlWork::EncodeSchl(plain); }

TIniFile openCatalogue()
{
    TIniFile ini(DbCatalogFileName());
    ini.SetPrivateFile(true);
    return ini;
}

// Read, change and write the catalogue under its lock, so entries other programs save at the
// same time are kept. A catalogue that is a symbolic link is not written through.
void changeCatalogue(const std::function<void(TIniFile&)>& change)
{
    const QString fileName = DbCatalogFileName();
    // The lock comes before the load. Loaded earlier, the copy could miss an entry saved in
    // between, and UpdateFile would then write the old state over it.
    const SettingsFileLock lock(fileName);
    if (QFileInfo(fileName).isSymLink())
        throw DatabaseError(QStringLiteral("Der Datenbankkatalog %1 ist eine Verknüpfung und wird nicht geschrieben.")
                                .arg(fileName));
    TIniFile ini = openCatalogue();
    // When the change throws, UpdateFile below is not reached.
    change(ini);
    ini.UpdateFile();
}

DbCatalogEntry readEntry(const TIniFile& ini, const QString& section)
{
    DbCatalogEntry e;
    e.name = section;
    // Only "pg", in upper or lower case, selects PostgreSQL; a missing key or any other value is
    // read as SQLite.
    e.engine = ini.ReadString(section, QStringLiteral("Engine"), QStringLiteral("sqlite"))
                       .compare(QLatin1String("pg"), Qt::CaseInsensitive) == 0
        ? DbEngine::Postgres : DbEngine::Sqlite;
    e.path = ini.ReadString(section, QStringLiteral("Path"), {});
    e.host = ini.ReadString(section, QStringLiteral("Host"), {});
    // -1 marks a missing port. A connection takes values <= 0 as libpq's default, and
    // SaveDbCatalogEntry writes no such port, so the state survives reading and saving.
    e.port = ini.ReadInteger(section, QStringLiteral("Port"), -1);
    e.database = ini.ReadString(section, QStringLiteral("Database"), {});
    e.role = ini.ReadString(section, QStringLiteral("Role"), {});
    e.password = decodeSecret(ini.ReadString(section, QStringLiteral("Password"), {}));
    e.options = ini.ReadString(section, QStringLiteral("Options"), {});
    return e;
}

}  // namespace

QString DbCatalogFileName()
{
    const QString dir = SettingsDir();
    if (dir.isEmpty())
        throw DatabaseError(QStringLiteral("Der Konfigurationsordner ist nicht gesetzt"));
    // The name is appended without a separator, so SettingsDir() has to end in one: "/conf/" gives
    // "/conf/Databases.ini".
    return dir + QStringLiteral("Databases.ini");
}

QList<DbCatalogEntry> DbCatalogEntries()
{
    const TIniFile ini = openCatalogue();
    QList<DbCatalogEntry> entries;
    for (const QString& section : ini.ReadSections())
        if (!isReservedSection(section))
            entries << readEntry(ini, section);
    return entries;
}

std::optional<DbCatalogEntry> FindDbCatalogEntry(const QString& databaseName)
{
    const QString name = databaseName.trimmed();
    // Settings sections are turned away before the file is read, so "login" can never come back as
    // a database.
    if (name.isEmpty() || isReservedSection(name))
        return std::nullopt;
    const TIniFile ini = openCatalogue();
    // The first match wins, and the entry carries the spelling of the file, not that of the
    // caller.
    for (const QString& section : ini.ReadSections())
        if (section.compare(name, Qt::CaseInsensitive) == 0)
            return readEntry(ini, section);
    return std::nullopt;
}

void SaveDbCatalogEntry(const DbCatalogEntry& entry)
{
    DbCatalogEntry e = entry;
    e.name = e.name.trimmed();
    // Brackets and line breaks would damage the "[name]" line that opens a section.
    if (e.name.isEmpty() || e.name.contains(QLatin1Char(']')) || e.name.contains(QLatin1Char('['))
        || e.name.contains(QLatin1Char('\n')) || e.name.contains(QLatin1Char('\r')) || e.name.contains(QChar(0))
        || isReservedSection(e.name))
        throw DatabaseError(QStringLiteral("Ungültiger Datenbankname: \"%1\"").arg(entry.name));
    // Encoded first: a password that cannot be stored must not leave a half-written entry.
    const QString password = e.password.isEmpty() ? QString() : encodeSecret(e.password);
    changeCatalogue([&](TIniFile& ini) {
        // Erasing first drops the old keys: an entry changed from PostgreSQL to SQLite keeps no
        // Host or Password.
        ini.EraseSection(e.name);
        ini.AddSection(e.name);
        if (e.engine == DbEngine::Sqlite) {
            ini.WriteString(e.name, QStringLiteral("Engine"), QStringLiteral("sqlite"));
            ini.WriteString(e.name, QStringLiteral("Path"), e.path);
        } else {
            ini.WriteString(e.name, QStringLiteral("Engine"), QStringLiteral("pg"));
            ini.WriteString(e.name, QStringLiteral("Host"), e.host);
            if (e.port > 0)
                ini.WriteInteger(e.name, QStringLiteral("Port"), e.port);
            ini.WriteString(e.name, QStringLiteral("Database"), e.database);
            ini.WriteString(e.name, QStringLiteral("Role"), e.role);
            // An empty password leaves the key out, so ConnectionParamsOf falls back to the
            // session password or the login.
            if (!password.isEmpty())
                ini.WriteString(e.name, QStringLiteral("Password"), password);
            if (!e.options.isEmpty())
                ini.WriteString(e.name, QStringLiteral("Options"), e.options);
        }
    });
}

void RemoveDbCatalogEntry(const QString& name)
{
    const QString trimmed = name.trimmed();
    // Without this check, removing "Server" or "Login" would delete settings. An empty or reserved
    // name is ignored silently, whereas saving one throws.
    if (trimmed.isEmpty() || isReservedSection(trimmed))
        return;
    changeCatalogue([&](TIniFile& ini) { ini.EraseSection(trimmed); });
}

QString DbLoginUser()
{
    return openCatalogue().ReadString(kLogin, QStringLiteral("User"), {});
}

QString DbLoginPassword()
{
    return decodeSecret(openCatalogue().ReadString(kLogin, QStringLiteral("Password"), {}));
}

void SetDbLogin(const QString& user, const QString& password)
{
    // Encoded before the lock is taken, so a failure leaves the file as it was. User and password
    // then go out in one write.
    const QString code = encodeSecret(password);
    changeCatalogue([&](TIniFile& ini) {
        ini.WriteString(kLogin, QStringLiteral("User"), user);
        ini.WriteString(kLogin, QStringLiteral("Password"), code);
    });
}

// Role and password are filled in separately. With neither in the entry, session password "x" and
// login "app" with "y", the result is user "app" and password "x". The create flag keeps its
// default false, so a missing SQLite file stays an error.
ConnectionParams ConnectionParamsOf(const DbCatalogEntry& e)
{
    ConnectionParams p;
    p.engine = e.engine;
    p.file = e.path;
    p.host = e.host;
    p.port = e.port;
    p.database = e.database;
    p.options = e.options;
    p.user = e.role.isEmpty() ? DbLoginUser() : e.role;
    p.password = e.password;
    // The order matters: the entry's own password, then the one typed in this run, then the
    // login's.
    if (p.password.isEmpty())
        p.password = sessionPassword(e.name);
    if (p.password.isEmpty())
        p.password = DbLoginPassword();
    return p;
}

void SetSessionPassword(const QString& name, const QString& password)
{
    // The key must be formed as in sessionPassword: " Stock " is stored as "stock". A later
    // password for the same name replaces the earlier one.
    QMutexLocker lock(&sessionPasswords().mutex);
    sessionPasswords().byName.insert(name.trimmed().toLower(), password);
}

ConnectionParams DbServerParams()
{
    const TIniFile ini = openCatalogue();
    const QString& section = kServer;
    ConnectionParams p;
    p.engine = DbEngine::Postgres;
    p.host = ini.ReadString(section, QStringLiteral("Host"), QStringLiteral("localhost"));
    p.port = ini.ReadInteger(section, QStringLiteral("Port"), 5432);
    // A PostgreSQL connection always needs a database; this one normally exists on every server,
    // so the others can be listed from it.
    p.database = QStringLiteral("postgres");
    p.user = ini.ReadString(section, QStringLiteral("Role"), {});
    if (p.user.isEmpty())
        p.user = DbLoginUser();
    p.password = decodeSecret(ini.ReadString(section, QStringLiteral("Password"), {}));
    if (p.password.isEmpty())
        p.password = DbLoginPassword();
    return p;
}
