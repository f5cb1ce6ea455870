#include "ConnectionFactory.h"

#include "ConnectionGlobals.h"
#include "DbCatalog.h"
#include "Diverse.h"
#include "SqlExec.h"
#include "SqliteFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

struct CurrentDb {
    QMutex mutex;
    QString appUser;
};

CurrentDb& currentDb()
{
    static CurrentDb c;
    return c;
}

QString threadSuffix()
{
    return QLatin1Char('@')
        + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()), 16);
}

void setUpSqlite(QSqlDatabase& db)
{
    RegisterSqliteFunctions(SqliteHandle(db));
    QSqlQuery q(db);
    // WAL lets readers work beside one writer; FULL makes a commit survive a crash
    for (const char* pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL",
                               "PRAGMA case_sensitive_like = ON"}) {
        if (!q.exec(QLatin1String(pragma)))
            ThrowSqlError(db.driver(), q.lastError(), QLatin1String(pragma));
    }
}

}  // namespace

QSqlDatabase OpenConnection(const ConnectionParams& params, const QString& connectionName)
{
    CloseConnection(connectionName);
    if (params.engine == DbEngine::Sqlite && !QFileInfo::exists(params.file)) {
        QFile file(params.file);
        if (!params.create
            || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw DatabaseError(QStringLiteral("Die Datenbankdatei \"%1\" ist nicht vorhanden.").arg(params.file),
                                DbErrorKind::Connection);
    }
    const SqlDialect& dialect = SqlDialect::forEngine(params.engine);
    QSqlDatabase db = QSqlDatabase::addDatabase(dialect.driverName(), connectionName);
    if (params.engine == DbEngine::Sqlite) {
        if (IsNetworkPath(params.file)) {
            CloseConnection(connectionName);
            throw DatabaseError(QStringLiteral(
                "Die Datenbankdatei \"%1\" liegt auf einem Netzlaufwerk. SQLite kann eine solche "
                "Datei nicht zuverlässig sperren, eine gemeinsam genutzte Datenbank würde "
                "beschädigt. Für eine gemeinsame Datenbank verwenden Sie bitte den "
                "Datenbankserver PostgreSQL.").arg(params.file), DbErrorKind::Connection);
        }
        db.setDatabaseName(params.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        db.setHostName(params.host);
        db.setPort(params.port);
        db.setDatabaseName(params.database);
        db.setUserName(params.user);
        db.setPassword(params.password);
        // keepalives find a dead server link instead of a ping of our own
        db.setConnectOptions(QStringLiteral(
            "connect_timeout=10;keepalives=1;keepalives_idle=30;keepalives_interval=10;"
            "keepalives_count=3;application_name=Varodan"));
    }
    if (!db.open()) {
        const QSqlError error = db.lastError();
        CloseConnection(connectionName);
        QString where = params.engine == DbEngine::Sqlite
            ? params.file
            : QStringLiteral("%1:%2/%3").arg(params.host).arg(params.port).arg(params.database);
        throw DatabaseError(QStringLiteral("Verbindung zur Datenbank %1 fehlgeschlagen: %2")
                                .arg(where, error.text()), DbErrorKind::Connection);
    }
    try {
        if (params.engine == DbEngine::Sqlite)
            setUpSqlite(db);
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

void CloseConnection(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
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
    const QString connectionName = ThreadConnectionName(QStringLiteral("db:") + name.toLower());
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            return db;
    }
    const auto entry = FindDbCatalogEntry(name);
    if (!entry)
        throw DatabaseError(QStringLiteral("Datenbank %1 nicht gefunden.").arg(name),
                            DbErrorKind::Connection);
    return OpenConnection(ConnectionParamsOf(*entry), connectionName);
}

void CloseThreadConnections()
{
    const QString suffix = threadSuffix();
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

void SetApplicationUser(const QString& user)
{
    {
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

ConnectionParams PgParamsFromConnectionString(const QString& text)
{
    ConnectionParams p;
    p.engine = DbEngine::Postgres;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).toLower();
        const QString value = part.mid(eq + 1);
        if (key == QLatin1String("host"))
            p.host = value;
        else if (key == QLatin1String("port"))
            p.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            p.database = value;
        else if (key == QLatin1String("user"))
            p.user = value;
        else if (key == QLatin1String("password"))
            p.password = value;
    }
    return p;
}
