/*
 * Opens, reuses, repairs and closes the program's database connections, SQLite files and
 * PostgreSQL servers alike, with one connection per thread and database. DatabaseConnection forms
 * a name from the database and the current thread, returns the connection registered under it
 * while that is usable, and otherwise goes from the catalogue entry through OpenConnectionAsking
 * to OpenConnection. OpenConnection checks the file, registers and opens the connection, sets up
 * SQLite and announces the application user. Errors travel as DatabaseError, and only the kind
 * Authentication leads to the password prompt and another try. Functions that walk the registered
 * connections pick out their own thread's by the name suffix.
 */
#include "ConnectionFactory.h"

#include "ConnectionGlobals.h"
#include "DbCatalog.h"
#include "Diverse.h"
#include "DriverError.h"
#include "PgPassFile.h"
#include "PlannerStatistics.h"
#include "SqlExec.h"
#include "SqliteFunctions.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shared by all threads: every access to appUser holds the mutex, because any thread that opens a
// connection reads it.
struct CurrentDb {
    QMutex mutex;
    QString appUser;
};

// Built at the first call, so it is ready even for code that runs during static initialisation.
CurrentDb& currentDb()
{
    static CurrentDb c;
    return c;
}

// Yields "@" and the thread id in hex, such as "@7f12ab". Qt allows a connection to be used only
// on its own thread, so the name keeps threads apart. The system may give an ended thread's id to
// a new one; a thread should therefore run CloseThreadConnections before it ends.
QString threadSuffix()
{
    return QLatin1Char('@')
        + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()), 16);
}

// How long a writer waits for another workstation's write to end before it gives up: as long
// as a person waits for a save, well past the longest write of the programs.
constexpr int kWriteLockWaitMs = 30000;

// SQLite's own busy wait sleeps 100 ms between tries once it has waited a third of a second;
// a writer that looks that seldom loses the lock to writers that take it again at once, and
// on a busy machine its time runs out although the lock was free many times. This one looks
// every few milliseconds. Called on the connection's thread only; count 0 starts a new wait.
int waitForLock(void*, int count)
{
    // Has to outlive the call: SQLite passes nothing but the count from one try to the next.
    thread_local QDeadlineTimer deadline;
    if (count == 0)
        deadline.setRemainingTime(kWriteLockWaitMs);
    // 0 tells SQLite to stop waiting, and the statement fails as busy; 1 makes it try the lock
    // again.
    if (deadline.hasExpired())
        return 0;
    // The pause grows from 1 ms at count 0 to 5 ms at count 4 and stays at 10 ms from count 9 on.
    QThread::usleep(quint64(std::min(count + 1, 10)) * 1000);
    return 1;
}

void setUpSqlite(QSqlDatabase& db)
{
    RegisterSqliteFunctions(SqliteHandle(db));
    sqlite3_busy_handler(SqliteHandle(db), waitForLock, nullptr);
    QSqlQuery q(db);
    // WAL lets readers work beside one writer; FULL makes a commit survive a crash
    for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL",
                               "PRAGMA case_sensitive_like = ON"}) {
        // Opening an SQLite file does not yet read its content, so a file that is no database
        // usually fails here first. OpenConnection catches the error and hands it to
        // throwSqliteOpenError.
        if (!q.exec(QLatin1String(pragma)))
            ThrowSqlError(db.driver(), q.lastError(), QLatin1String(pragma));
    }
}

[[noreturn]] void throwFileError(const QString& text)
{
    throw DatabaseError(text, DbErrorKind::LocalFile);
}

QString readOnlyText(const QString& file)
{
    return QStringLiteral("Die Datenbankdatei \"%1\" ist schreibgeschützt. Das Programm braucht Schreibrechte "
                          "auf die Datei und ihren Ordner; bitte geben Sie sie frei oder wählen Sie eine andere "
                          "Datenbank.").arg(file);
}

// Before SQLite sees the file: it must be a writable regular file on a local disk, and the
// engine's side files (-wal, -shm) must be usable. SQLite makes those with the file's mode, so
// a start on a read-only file would leave them read-only for every later start: refused here
// before they exist, and ones we own are given the file's mode again.
void checkSqliteFile(const ConnectionParams& params)
{
    const QString& file = params.file;
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) {
        // Only a missing file may lead on to creation; any other failure, such as a folder that
        // may not be entered, is reported with the system's reason.
        if (errno != ENOENT)
            throwFileError(QStringLiteral("Die Datenbankdatei \"%1\" ist nicht zugänglich: %2")
                               .arg(file, QString::fromLocal8Bit(::strerror(errno))));
        QFile create(file);
        // Without params.create the file system is left untouched. NewOnly fails if another
        // program has made the file since the stat above, so existing data is never truncated. The
        // new file can be read and written by its owner only.
        if (!params.create
            || !create.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throwFileError(QStringLiteral("Die Datenbankdatei \"%1\" ist nicht vorhanden.").arg(file));
        // An empty file is a valid new database for SQLite.
        return;
    }
    if (!S_ISREG(st.st_mode))
        throwFileError(QStringLiteral("\"%1\" ist keine gewöhnliche Datei (sondern ein Ordner, Gerät oder eine "
                                      "Pipe) und wird nicht als Datenbank geöffnet.").arg(file));
    if (IsNetworkPath(file))
        throwFileError(QStringLiteral(
            "Die Datenbankdatei \"%1\" liegt auf einem Netzlaufwerk. SQLite kann eine solche "
            "Datei nicht zuverlässig sperren, eine gemeinsam genutzte Datenbank würde "
            "beschädigt. Für eine gemeinsame Datenbank verwenden Sie bitte den "
            "Datenbankserver PostgreSQL.").arg(file));
    // Asking the system instead of reading the mode bits also catches a file system mounted
    // read-only.
    if (::access(QFile::encodeName(file).constData(), W_OK) != 0)
        throwFileError(readOnlyText(file));
    bool sideFilesMissing = false;
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = file + QLatin1String(suffix);
        const QByteArray native = QFile::encodeName(side);
        struct stat sideStat {};
        // lstat looks at the entry itself: a symbolic link counts as present and is then refused
        // as no regular file, whatever it points to.
        if (::lstat(native.constData(), &sideStat) != 0) {
            sideFilesMissing = true;
            continue;
        }
        if (!S_ISREG(sideStat.st_mode))
            throwFileError(QStringLiteral("\"%1\" ist keine gewöhnliche Datei; die Datenbank \"%2\" wird nicht "
                                          "geöffnet.").arg(side, file));
        // Only the owner can normally change the mode, so files of other users are left to the
        // next check. With a database of mode 0644, our own -wal of mode 0444 becomes 0644; the
        // mask drops the file type bits of st_mode.
        if (::access(native.constData(), R_OK | W_OK) != 0 && sideStat.st_uid == ::geteuid())
            ::chmod(native.constData(), st.st_mode & 07777);
        // Asked again because the chmod may have been skipped or have failed.
        if (::access(native.constData(), R_OK | W_OK) != 0)
            throwFileError(QStringLiteral("Die Hilfsdatei \"%1\" der Datenbank ist schreibgeschützt. Bitte geben "
                                          "Sie sie frei oder löschen Sie sie, wenn kein Programm die Datenbank "
                                          "geöffnet hat.").arg(side));
    }
    const QString folder = QFileInfo(file).absolutePath();
    // Making a file in a folder needs both write and search permission. If both side files exist
    // already, SQLite has none to create and the folder is not checked.
    if (sideFilesMissing && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        throwFileError(readOnlyText(file));
}

// SQLite answers a file that is no database (or a damaged one) with an English engine text.
[[noreturn]] void throwSqliteOpenError(const QString& file, const DatabaseError& e, int code)
{
    // The low byte of an extended result code is its primary code: 526 (SQLITE_CANTOPEN_ISDIR) &
    // 0xff gives 14, SQLITE_CANTOPEN.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throwFileError(QStringLiteral("Die Datei \"%1\" ist keine Datenbank oder sie ist beschädigt.").arg(file));
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        throwFileError(readOnlyText(file));
    default:
        throw e;
    }
}

// The raw libpq handle behind a connection, or none (SQLite, closed).
PGconn* pgConn(const QSqlDriver* driver)
{
    const QVariant v = driver ? driver->handle() : QVariant();
    // constData() is untyped, so the type name must be checked before the cast. The handle may be
    // registered under the struct's name or under its typedef.
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    // The variant holds the pointer, hence one more level of indirection. The driver keeps
    // ownership: callers must not call PQfinish on the result.
    return *static_cast<PGconn* const*>(v.constData());
}

PGconn* pgConn(const QSqlDatabase& db) { return pgConn(db.driver()); }

QString quoteConnValue(QString value)
{
    // Backslashes go first; otherwise those added before quotes would be doubled and the quote
    // would end the value early. it's becomes 'it\'s', and a\b becomes 'a\\b'.
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + value + QLatin1Char('\'');
}

// For messages only: host db1 with port 5433 gives "db1:5433", with port -1 just "db1".
QString serverText(const ConnectionParams& p)
{
    const QString host = p.host.isEmpty() ? QStringLiteral("localhost") : p.host;
    return p.port > 0 ? QStringLiteral("%1:%2").arg(host).arg(p.port) : host;
}

// Why a server connection failed, asked of libpq itself (its texts follow the locale).
[[noreturn]] void throwPgOpenError(const ConnectionParams& params, const QSqlError& error)
{
    // Makes a second connection attempt, since the driver's error does not say whether a password
    // was wanted or used. The timeout stands first so that one in the entry's options, coming
    // later, overrides it.
    const QByteArray info = ("connect_timeout=10 " + PgConnectionString(params, true)).toUtf8();
    PGconn* probe = PQconnectdb(info.constData());
    const bool ok = PQstatus(probe) == CONNECTION_OK;
    const bool needs = PQconnectionNeedsPassword(probe) != 0;
    const bool used = PQconnectionUsedPassword(probe) != 0;
    QString detail = QString::fromUtf8(PQerrorMessage(probe)).trimmed();
    // libpq returns an object even for a failed attempt, and it must be released. The status,
    // flags and message are read before this because they live in it.
    PQfinish(probe);
    // The server may have become reachable between the two attempts; the driver's first error is
    // then the only explanation left.
    if (detail.isEmpty() || ok)
        detail = error.text();
    const QString server = serverText(params);
    const QString role = params.user.isEmpty() ? QStringLiteral("(Standard)") : params.user;
    if (needs)
        throw DatabaseError(QStringLiteral("Der Datenbankserver %1 verlangt ein Passwort für die Rolle \"%2\".")
                                .arg(server, role), DbErrorKind::Authentication);
    // A password may have been used although something else failed, such as an unknown database,
    // so the text decides as well. "passw" matches both the English "password" and the German
    // "Passwort".
    if (used && detail.contains(QLatin1String("passw"), Qt::CaseInsensitive))
        throw DatabaseError(QStringLiteral("Der Datenbankserver %1 hat das Passwort der Rolle \"%2\" abgelehnt.")
                                .arg(server, role), DbErrorKind::Authentication);
    // The engine's words also ride apart, so that a box shows them under its details only.
    throw DriverError(QStringLiteral("Verbindung zur Datenbank \"%1\" auf dem Server %2 fehlgeschlagen: der "
                                     "Datenbankserver ist nicht erreichbar oder lehnt die Verbindung ab.\n\n%3")
                          .arg(params.database, server, detail),
                      DbErrorKind::Connection, detail);
}

// Empty until SetPasswordPrompt is called; until then OpenConnectionAsking passes authentication
// errors straight on.
PasswordPrompt& passwordPrompt()
{
    static PasswordPrompt prompt;
    return prompt;
}

}  // namespace

QSqlDatabase OpenConnection(const ConnectionParams& params, const QString& connectionName)
{
    // Frees the name first, so opening under a name in use replaces the old connection.
    CloseConnection(connectionName);
    // Done before addDatabase, so that a refused file leaves no connection registered.
    if (params.engine == DbEngine::Sqlite)
        checkSqliteFile(params);
    const SqlDialect& dialect = SqlDialect::forEngine(params.engine);
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), connectionName);
    if (params.engine == DbEngine::Sqlite) {
        db.setDatabaseName(params.file);
    } else {
        db.setHostName(params.host);
        // -1 makes the Qt driver use its default port.
        db.setPort(params.port > 0 ? params.port : -1);
        db.setDatabaseName(params.database);
        db.setUserName(params.user);
        db.setPassword(params.password);
        // keepalives find a dead server link instead of a ping of our own; the entry's own
        // keywords come last, so libpq takes them over these
        QString options = QStringLiteral(
            "connect_timeout=10;keepalives=1;keepalives_idle=30;keepalives_interval=10;"
            "keepalives_count=3;application_name=Varodan");
        // Qt separates connect options with semicolons. With the keepalive values above, a dead
        // idle link is noticed after about 30 + 3 * 10 = 60 seconds.
        if (!params.options.isEmpty())
            options += QLatin1Char(';') + params.options;
        db.setConnectOptions(options);
    }
    if (!db.open()) {
        // The error must be copied before the handle is dropped, and the handle dropped before the
        // name is removed, since Qt complains about removing a connection still in use.
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        CloseConnection(connectionName);
        if (params.engine == DbEngine::Sqlite)
            throwFileError(QStringLiteral("Die Datenbankdatei \"%1\" kann nicht geöffnet werden: %2")
                               .arg(params.file, error.databaseText()));
        throwPgOpenError(params, error);
    }
    // A connection that opened but could not be set up must not stay registered, or
    // DatabaseConnection would later hand it out as ready.
    try {
        if (params.engine == DbEngine::Sqlite) {
            try {
                setUpSqlite(db);
            } catch (const DatabaseError& e) {
                // The error code is read here, while the handle is still open; the outer handler
                // closes it.
                throwSqliteOpenError(params.file, e, sqlite3_errcode(SqliteHandle(db)));
            }
        }
        const QString user = ApplicationUser();
        if (!user.isEmpty())
            dialect.setApplicationUser(db, user);
    } catch (...) {
        db.close();
        CloseConnection(connectionName);
        throw;
    }
    return db;
}

void SetPasswordPrompt(PasswordPrompt prompt) { passwordPrompt() = std::move(prompt); }

// Repeats until the connection opens, the prompt is cancelled or an error of another kind occurs.
// params is changed in place, so the caller finds the accepted password in it.
QSqlDatabase OpenConnectionAsking(ConnectionParams& params, const QString& connectionName)
{
    bool typed = false;  // the password came from the prompt
    for (;;) {
        try {
            QSqlDatabase db = OpenConnection(params, connectionName);
            // Reported only once the server has let the typed password in; a password from the
            // entry is not reported.
            if (typed && PasswordAccepted())
                PasswordAccepted()(params);
            return db;
        } catch (const DatabaseError& e) {
            // Only the main thread may ask the user; on a worker thread the authentication error
            // goes to the caller.
            const bool mainThread = QCoreApplication::instance()
                && QThread::currentThread() == QCoreApplication::instance()->thread();
            if (e.kind() != DbErrorKind::Authentication || !passwordPrompt() || !mainThread)
                throw;
            QString password;
            // The third argument tells the prompt whether a password was already tried: false at
            // first for an entry without one, true after a typed one was refused.
            if (!passwordPrompt()(serverText(params), params.user, !params.password.isEmpty(), password))
                throw DatabaseError(QStringLiteral("Die Anmeldung am Datenbankserver %1 wurde abgebrochen.")
                                        .arg(serverText(params)), DbErrorKind::Authentication);
            params.password = password;
            typed = true;
        }
    }
}

bool ConnectionLost(const QSqlDatabase& db) { return ConnectionLost(db.driver()); }

bool ConnectionLost(const QSqlDriver* driver)
{
    // Qt may already have marked such a connection closed
    PGconn* conn = pgConn(driver);
    // PQstatus reports what libpq already knows and sends nothing, so a dead link shows only after
    // some traffic on it has failed. SQLite has no such handle and yields false.
    return conn && PQstatus(conn) == CONNECTION_BAD;
}

bool ReopenLostConnection(QSqlDatabase& db, bool knownLost)
{
    // knownLost serves a caller that saw the link fail while libpq still reports it as good;
    // pgConn limits it to PostgreSQL. Inside a transaction nothing is reopened: its earlier
    // statements are lost with the link, and the rest would run alone on the new one.
    if (!(ConnectionLost(db) || (knownLost && pgConn(db))) || InTransaction(db))
        return false;
    // Opens again with the parameters kept in db, so the name stays and no password is asked for.
    db.close();
    if (!db.open())
        return false;
    // The new server session knows nothing of the old one, so the user must be announced again.
    const QString user = ApplicationUser();
    try {
        if (!user.isEmpty())
            SqlDialect::of(db).setApplicationUser(db, user);
    } catch (const DatabaseError&) {
        return false;
    }
    return true;
}

bool ReopenLostConnection(const QSqlDriver* driver, bool knownLost)
{
    const QString suffix = threadSuffix();
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (!name.endsWith(suffix))
            continue;
        // false keeps Qt from opening the connection just because it is looked up.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driver() == driver)
            return ReopenLostConnection(db, knownLost);
    }
    return false;
}

void CloseConnection(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        // This copy must be gone before removeDatabase runs, hence the block of its own.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        // Needs the connection as it is, so it comes before close().
        UpdatePlannerStatisticsOnClose(db);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QString ThreadConnectionName(const QString& key) { return key + threadSuffix(); }

QSqlDatabase DatabaseConnection(const QString& databaseName)
{
    const QString name = databaseName.isEmpty() ? CurrentDatabaseName() : databaseName;
    if (name.isEmpty())
        throw DatabaseError(QStringLiteral("Keine Datenbank gewählt"), DbErrorKind::Connection);
    // Lower case lets "Lager" and "LAGER" share one connection.
    const QString connectionName = ThreadConnectionName(QStringLiteral("db:") + name.toLower());
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        // a link lost since the last statement is opened again before the next one
        if (ConnectionLost(db) && !InTransaction(db))
            ReopenLostConnection(db);
        // While Qt still counts it as open, a link lost inside a transaction is returned as it is:
        // the caller's next statement then fails instead of silently running outside the lost
        // transaction.
        if (db.isOpen() && (!ConnectionLost(db) || InTransaction(db)))
            return db;
    }
    // Reached when nothing is registered or the registered connection is unusable; OpenConnection
    // then replaces it.
    const auto entry = FindDbCatalogEntry(name);
    if (!entry)
        throw DatabaseError(QStringLiteral("Datenbank %1 nicht gefunden.").arg(name),
                            DbErrorKind::Connection);
    ConnectionParams params = ConnectionParamsOf(*entry);
    const QString given = params.password;
    QSqlDatabase db = OpenConnectionAsking(params, connectionName);
    // A difference means that the user typed another password at the prompt.
    if (params.password != given)
        SetSessionPassword(entry->name, params.password);  // for this run only, never stored
    return db;
}

void CloseThreadConnections()
{
    const QString suffix = threadSuffix();
    // connectionNames() returns a list of its own, so removing connections inside the loop does
    // not disturb it.
    for (const QString& name : QSqlDatabase::connectionNames())
        if (name.endsWith(suffix))
            CloseConnection(name);
}

QString CurrentDatabaseName() { return DatabaseName(); }

void SetCurrentDatabaseName(const QString& name) { SetDatabaseName(name); }

QString ApplicationUser()
{
    QMutexLocker lock(&currentDb().mutex);
    return currentDb().appUser;
}

// Stores the name for connections opened later and announces it on this thread's open ones. Those
// already open on other threads are not told.
void SetApplicationUser(const QString& user)
{
    {
        // The lock ends with this block, so no other thread waits for it while the statements
        // below run.
        QMutexLocker lock(&currentDb().mutex);
        currentDb().appUser = user;
    }
    const QString suffix = threadSuffix();
    for (const QString& name : QSqlDatabase::connectionNames()) {
        if (!name.endsWith(suffix))
            continue;
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            SqlDialect::of(db).setApplicationUser(db, user);
    }
}

// Takes apart a libpq connection string: "host=db1 port=5433 sslmode=require" gives host db1, port
// 5433 and the options text sslmode='require'. PgConnectionString puts the parts together again.
ConnectionParams PgParamsFromConnectionString(const QString& text)
{
    ConnectionParams p;
    p.engine = DbEngine::Postgres;
    p.port = -1;
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(text.toUtf8().constData(), &error);
    if (!options) {
        // libpq's text may quote a piece of the input (a password): only its kind is shown
        const QString why = QString::fromUtf8(error ? error : "").trimmed();
        // Allocated by libpq, so it is freed by libpq, after the text has been copied.
        PQfreemem(error);
        throw DatabaseError(QStringLiteral("Die Verbindungsangabe ist ungültig%1.")
                                .arg(why.startsWith(QLatin1String("invalid connection option"))
                                         ? QStringLiteral(" (%1)").arg(why) : QString()));
    }
    QStringList rest;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // libpq lists every keyword it knows; those without a value were not given.
        if (!o->val)
            continue;
        const QString key = QString::fromUtf8(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (key == QLatin1String("host"))
            p.host = value;
        else if (key == QLatin1String("port"))
            p.port = value.isEmpty() ? -1 : value.toInt();
        else if (key == QLatin1String("dbname"))
            p.database = value;
        else if (key == QLatin1String("user"))
            p.user = value;
        else if (key == QLatin1String("password"))
            p.password = value;
        else if (value.contains(QLatin1Char(';')) || std::any_of(value.cbegin(), value.cend(), [](QChar c) { return c < QChar(32); }))
            rest << QString();  // marks the refusal below
        else
            rest << key + QLatin1Char('=') + quoteConnValue(value);
    }
    PQconninfoFree(options);
    // Thrown only after PQconninfoFree, so the list is released on this path too. A semicolon
    // cannot be let through, because Qt's connect options would take it as a separator and cut the
    // value in two.
    if (rest.contains(QString()))
        throw DatabaseError(QStringLiteral("Die Verbindungsangabe ist ungültig: ein Wert enthält ein Semikolon oder "
                                           "ein Steuerzeichen."));
    // toInt() gives 0 for text such as "54x2" and for a list such as "5432,5433", so both are
    // refused; -1, no port given, passes.
    if (p.port == 0 || p.port > 65535)
        throw DatabaseError(QStringLiteral("Die Verbindungsangabe ist ungültig: der Port ist keine Zahl."));
    p.options = rest.join(QLatin1Char(' '));
    return p;
}

QString PgConnectionString(const ConnectionParams& p, bool withPassword)
{
    QStringList parts;
    auto add = [&parts](const char* key, const QString& value) {
        // Empty values are left out, so libpq falls back on its own defaults for them.
        if (!value.isEmpty())
            parts << QLatin1String(key) + QLatin1Char('=') + quoteConnValue(value);
    };
    add("host", p.host);
    if (p.port > 0)
        add("port", QString::number(p.port));
    add("dbname", p.database);
    add("user", p.user);
    if (withPassword)
        add("password", p.password);
    // Added as they are, since their values are already quoted. They come last because libpq takes
    // the last of repeated keywords.
    if (!p.options.isEmpty())
        parts << p.options;
    return parts.join(QLatin1Char(' '));
}
