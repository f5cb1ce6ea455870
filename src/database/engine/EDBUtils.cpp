/*
 * Answers questions about databases, tables, columns, triggers and users, and creates, empties or
 * drops tables on either engine. Functions that take a database name fetch the calling thread's
 * connection through DatabaseConnection, several of them passing it to an overload that works on a
 * QSqlDatabase. What differs between the engines is left to the SqlDialect of that connection. The
 * remote flag of the connection globals decides whether database names come from the server or
 * from the local catalogue. The two functions that build tables from existing ones copy structure
 * and no rows.
 */
#include "EDBUtils.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DbCatalog.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlFunctions.h"
#include "zyqTable.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlField>
#include <QSqlQuery>

#include <deque>

namespace {

// Makes an SQL text literal by doubling single quotes: O'Neil becomes 'O''Neil'.
QString quoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Names of the databases on the server of the catalogue's [Server] section.
QStringList serverDatabaseNames()
{
    const ConnectionParams server = DbServerParams();
    // A key of its own keeps this short-lived connection apart from the thread's connections to
    // catalogued databases.
    const QString name = ThreadConnectionName(QStringLiteral("server-catalogue"));
    QStringList names;
    {
        // The inner block ends the life of the query and the database handle before
        // CloseConnection runs; Qt requires that no copy or query is left when a connection is
        // removed.
        const QSqlDatabase db = OpenConnection(server, name);
        // Leaves out templates, databases that accept no connections and the maintenance database
        // "postgres".
        QSqlQuery q = PrepareQuery(db, QStringLiteral(
            "SELECT datname FROM pg_database WHERE NOT datistemplate AND datallowconn "
            "AND datname <> 'postgres' ORDER BY datname"));
        ExecQuery(q);
        while (q.next())
            names << q.value(0).toString();
    }
    CloseConnection(name);
    return names;
}

}  // namespace

// Creates no account in the database; it only sets the name that connections carry and logging
// triggers record.
void EnsureDBUser(const QString& userName) { SetApplicationUser(userName); }

void DeleteAllFromTable(const QSqlDatabase& db, const QString& table)
{
    ExecSql(db, QStringLiteral("DELETE FROM ") + SqlDialect::of(db).quoteIdentifier(table));
}

bool TableExists(const QSqlDatabase& db, const QString& table)
{
    return SqlDialect::of(db).tableExists(db, table);
}

bool ColumnExists(const QSqlDatabase& db, const QString& table, const QString& column)
{
    for (const DbColumnInfo& c : SqlDialect::of(db).tableColumns(db, table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// There is no IF EXISTS, so a missing table is an engine error; CopyTableStructure asks
// TableExists first.
void DropTable(const QSqlDatabase& db, const QString& table)
{
    ExecSql(db, QStringLiteral("DROP TABLE ") + SqlDialect::of(db).quoteIdentifier(table));
}

void DeleteAllFromTable(const QString& table, const QString& database)
{
    DeleteAllFromTable(DatabaseConnection(database), table);
}

bool TableExists(const QString& table, const QString& database)
{
    return TableExists(DatabaseConnection(database), table);
}

bool ColumnExists(const QString& table, const QString& column, const QString& database)
{
    return ColumnExists(DatabaseConnection(database), table, column);
}

void DropTable(const QString& table, const QString& database)
{
    DropTable(DatabaseConnection(database), table);
}

// A name outside the program's own list is answered without opening a connection; for the others
// the engine is asked whether the function is really there.
bool FunctionExists(const QString& function, const QString& database)
{
    // the engines' built-in functions differ; only the program's own count on both
    if (!StoredFunctionNames(0).contains(function, Qt::CaseInsensitive))
        return false;
    const QSqlDatabase db = DatabaseConnection(database);
    return SqlDialect::of(db).functionExists(db, function);
}

bool DBTriggerExists(const QString& table, const QString& trigger, const QString& database)
{
    const QSqlDatabase db = DatabaseConnection(database);
    // Callers pass only the last part of the name: table "Kunde" and trigger "Log" look for
    // "Kunde_Log".
    return SqlDialect::of(db).triggerExists(db, table, table + QLatin1Char('_') + trigger);
}

bool UserExists(const QString& userName, const QString& database)
{
    const QSqlDatabase db = DatabaseConnection(database);
    return SqlDialect::of(db).userExists(db, userName);
}

bool RemoteCatalogue() { return IsRemote(); }

void SetRemoteCatalogue(bool remote) { SetIsRemote(remote); }

bool DatabaseExists(const QString& name)
{
    if (name.isEmpty())
        return false;
    // Each remote call opens a server connection and reads the whole list. The local answer below
    // only says that an entry exists, not that its file does.
    if (RemoteCatalogue())
        return serverDatabaseNames().contains(name, Qt::CaseInsensitive);
    return FindDbCatalogEntry(name).has_value();
}

QString GetDatabasePath(const QString& name)
{
    if (RemoteCatalogue())
        return {};
    const auto entry = FindDbCatalogEntry(name);
    if (!entry || entry->engine != DbEngine::Sqlite || entry->path.isEmpty())
        return {};
    // The result ends in a slash: "/data/a.db" gives "/data/". A relative path is resolved against
    // the current directory.
    return QFileInfo(entry->path).absolutePath() + QLatin1Char('/');
}

void GetDatabaseNames(QStringList* names)
{
    if (!names)
        return;
    // Earlier contents are dropped in both modes. Remote names arrive sorted by the server, local
    // ones in the order of the catalogue's sections.
    names->clear();
    if (RemoteCatalogue()) {
        *names = serverDatabaseNames();
        return;
    }
    for (const DbCatalogEntry& e : DbCatalogEntries())
        names->append(e.name);
}

// Reads the whole source description before touching the destination, so a missing source throws
// while an existing destination table still stands. After that the destination is dropped with its
// rows and built anew. Column types travel as ColumnType, so the two databases may run on
// different engines.
void CopyTableStructure(const QString& sourceTable, const QString& sourceDatabase,
                        const QString& destTable, const QString& destDatabase)
{
    const QSqlDatabase src = DatabaseConnection(sourceDatabase);
    const QSqlDatabase dst = DatabaseConnection(destDatabase);
    const SqlDialect& srcDialect = SqlDialect::of(src);
    const QList<DbColumnInfo> columns = srcDialect.tableColumns(src, sourceTable);
    // An empty column list is taken to mean that the table does not exist.
    if (columns.isEmpty())
        throw DatabaseError(QStringLiteral("Tabelle %1 nicht gefunden").arg(sourceTable),
                            DbErrorKind::MissingTable);
    const QList<DbIndexInfo> indexes = srcDialect.tableIndexes(src, sourceTable);

    // the description keeps pointers into these buffers
    std::deque<QByteArray> text;
    // A deque leaves its elements in place when it grows, so pointers handed out earlier stay
    // valid. The buffers must live until the last statement has been built.
    auto keep = [&text](const QString& s) { return text.emplace_back(s.toLatin1()).constData(); };
    TableDef def;
    def.name = keep(destTable);
    def.primaryKey = nullptr;
    // the key whatever its type; one of several columns becomes a unique index
    const QStringList primary = srcDialect.primaryKeyColumns(src, sourceTable);
    for (const DbColumnInfo& c : columns) {
        def.columns.push_back({keep(c.name), c.type, c.size, false});
        if (primary.size() == 1 && primary.first().compare(c.name, Qt::CaseInsensitive) == 0)
            def.primaryKey = def.columns.back().name;
    }
    // With no key column, primaryKey stays null and no index is added; with one, the loop above
    // has set it. Key columns A and B give the unique index "PK" over A, B in that order.
    if (primary.size() > 1) {
        IndexDef index;
        index.name = "PK";
        index.unique = true;
        for (const QString& c : primary)
            index.columns.push_back(keep(c));
        def.indexes.push_back(index);
    }
    for (const DbIndexInfo& i : indexes) {
        IndexDef index;
        index.name = keep(i.name);
        index.unique = i.unique;
        for (const QString& c : i.columns)
            index.columns.push_back(keep(c));
        def.indexes.push_back(index);
    }
    // Dropped only now that the description is complete, because source and destination may be the
    // same table.
    if (TableExists(dst, destTable))
        DropTable(dst, destTable);
    for (const QString& sql : SqlDialect::of(dst).createTableStatements(def, true))
        ExecSql(dst, sql);
}

// Columns come from data1, then data2, then extraColumns, whose number is the text length. Either
// table may be null. The extra names are not compared with the earlier ones, so they must not
// repeat them.
void CreateTempTableFromFields(const QString& tableName, const TzyqTable* data1,
                               const TzyqTable* data2, const QString& database,
                               const QList<QPair<QString, int>>& extraColumns)
{
    const QSqlDatabase db = DatabaseConnection(database);
    const SqlDialect& d = SqlDialect::of(db);
    QStringList names, lines;
    for (const TzyqTable* data : {data1, data2}) {
        if (!data)
            continue;
        for (const TzyqField& f : const_cast<TzyqTable*>(data)->Fields()) {
            // The first table to bring a name sets its type and size: Id, Name followed by name,
            // City gives Id, Name, City.
            if (names.contains(f.name, Qt::CaseInsensitive))
                continue;
            names << f.name;
            // An identity column becomes a plain integer, so it can take copied values instead of
            // numbering rows itself.
            const ColumnType type = f.type == ColumnType::Identity ? ColumnType::Integer : f.type;
            lines << d.columnDefinition(f.name, type, f.size, false);
        }
    }
    for (const auto& [name, length] : extraColumns)
        lines << d.columnDefinition(name, ColumnType::Varchar, length, false);
    // A temporary table belongs to its connection, so only the calling thread's connection to this
    // database sees it.
    ExecSql(db, QStringLiteral("CREATE TEMP TABLE %1 (%2)")
                    .arg(d.quoteIdentifier(tableName), lines.join(QLatin1String(", "))));
}

// Returns operator and value together, to be put straight after a column name: the integer 5 gives
// " = 5".
QString FieldValueToSQL(const QSqlField& field)
{
    const QVariant v = field.value();
    // Null needs its own operator, since a comparison with "= NULL" is never true in SQL.
    if (v.isNull())
        return QStringLiteral(" is null");
    QString text;
    // The field's declared type picks the format, not the type of the value it holds.
    switch (field.metaType().id()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        // Only the date is written; a time of day is dropped.
        text = QStringLiteral("TIMESTAMP ")
            + quoted(SqlDialect::toDateTime(v).date().toString(QStringLiteral("yyyy-MM-dd")));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // Fixed notation with five decimals and a point in any locale: 2.5 becomes 2.50000, and no
        // exponent appears.
        text = QString::number(v.toDouble(), 'f', 5);
        break;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
        text = QString::number(v.toLongLong());
        break;
    case QMetaType::Bool:
        text = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    default:
        // Every type not listed above is compared as quoted text.
        text = quoted(v.toString());
    }
    return QStringLiteral(" = ") + text;
}
