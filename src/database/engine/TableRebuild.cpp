/*
 * Changes a table's columns to a wanted layout while keeping its rows. ReshapeTable picks the
 * route: on SQLite RebuildTable copies the rows into a new table that then takes the old one's
 * name, elsewhere AlterInPlace issues ALTER TABLE statements. Both routes read the current columns
 * and run CheckLayout and CheckNoTextCut first, so a layout refused there throws before the table
 * is touched. A wanted column names its old column in source; an empty source means a new column.
 */
#include "TableRebuild.h"

#include "DatabaseError.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Column sets and maps here are keyed by this lower-case form, so "Id" and "ID" meet as one
// column; the SQL keeps the spelling it was given.
QString Key(const QString& name) { return name.toLower(); }

QHash<QString, DbColumnInfo> CurrentColumns(const QSqlDatabase& db, const QString& table)
{
    QHash<QString, DbColumnInfo> current;
    for (const DbColumnInfo& c : SqlDialect::of(db).tableColumns(db, table))
        current.insert(Key(c.name), c);
    // An empty column list is taken as a missing table, so callers can rely on at least one entry.
    if (current.isEmpty())
        throw DatabaseError(QStringLiteral("Tabelle %1 nicht gefunden").arg(table), DbErrorKind::MissingTable);
    return current;
}

void CheckLayout(const QHash<QString, DbColumnInfo>& current, const QString& table,
                 const QList<ReshapeColumn>& columns)
{
    QSet<QString> names;
    for (const ReshapeColumn& c : columns) {
        if (!SqlDialect::isValidIdentifier(c.name) || names.contains(Key(c.name)))
            throw DatabaseError(QStringLiteral("Ungültige Spalte %1 für %2").arg(c.name.left(64), table));
        names.insert(Key(c.name));
        if (!c.source.isEmpty() && !current.contains(Key(c.source)))
            throw DatabaseError(QStringLiteral("Spalte %1.%2 nicht gefunden").arg(table, c.source.left(64)));
        // An empty source fails this test too, so an identity column can only be carried over
        // under its own name, not added.
        if (c.type == ColumnType::Identity && Key(c.source) != Key(c.name))
            throw DatabaseError(QStringLiteral("Identitätsspalte %1.%2 kann nicht umbenannt werden")
                                    .arg(table, c.name));
    }
}

// Refuses a layout that would make a text column shorter than a value it holds.
void CheckNoTextCut(const QSqlDatabase& db, const QString& table, const QList<ReshapeColumn>& columns,
                    const QHash<QString, DbColumnInfo>& current)
{
    for (const ReshapeColumn& c : columns) {
        if (c.type != ColumnType::Varchar || c.source.isEmpty())
            continue;
        // Only text that may get shorter needs the scan: Varchar 40 to 60 is skipped, 60 to 40 is
        // counted. A Clob, or a Varchar with size 0, gives no usable upper limit and is counted as
        // well.
        const DbColumnInfo& old = current.value(Key(c.source));
        if ((old.type != ColumnType::Varchar && old.type != ColumnType::Clob)
            || (old.type == ColumnType::Varchar && old.size > 0 && old.size <= c.size))
            continue;
        const TextOverWidth over = FindTextOverWidth(db, table, old.name, c.size);
        if (over.rows > 0)
            throw DatabaseError(QStringLiteral("Die Spalte %1.%2 kann nicht auf %3 Zeichen gekürzt werden: "
                                               "%4 Zeilen haben längere Werte (bis %5 Zeichen).")
                                    .arg(table, c.name).arg(c.size).arg(over.rows).arg(over.longest),
                                DbErrorKind::ValueTooLong);
    }
}

bool IsNumeric(ColumnType t)
{
    return t == ColumnType::Integer || t == ColumnType::SmallInt || t == ColumnType::BigInt
        || t == ColumnType::Float;
}

struct SqliteIndex {
    QString name;
    bool unique = false;
    QStringList columns;
};

QList<SqliteIndex> SqliteIndexes(const QSqlDatabase& db, const QString& table)
{
    // Origin 'c' selects indexes made by CREATE INDEX; those behind UNIQUE or PRIMARY KEY
    // constraints belong to the table definition. Each row holds one index column, and the
    // ordering keeps an index's rows together, which the grouping below depends on.
    QSqlQuery q = PrepareQuery(db, QStringLiteral(
        "SELECT l.name, l.\"unique\", i.name FROM pragma_index_list(:t) l "
        "JOIN pragma_index_info(l.name) i WHERE l.origin = 'c' ORDER BY l.seq, i.seqno"));
    q.bindValue(QStringLiteral(":t"), table);
    ExecQuery(q);
    QList<SqliteIndex> indexes;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (indexes.isEmpty() || indexes.last().name != name)
            indexes.append({name, q.value(1).toBool(), {}});
        indexes.last().columns << q.value(2).toString();
    }
    return indexes;
}

QStringList SqliteTriggers(const QSqlDatabase& db, const QString& table)
{
    // The CREATE TRIGGER text has to be fetched while the old table exists, since dropping a table
    // drops its triggers.
    QSqlQuery q = PrepareQuery(db, QStringLiteral(
        "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND lower(tbl_name) = lower(:t) "
        "AND sql IS NOT NULL"));
    q.bindValue(QStringLiteral(":t"), table);
    ExecQuery(q);
    QStringList triggers;
    while (q.next())
        triggers << q.value(0).toString();
    return triggers;
}

QVariant SqliteSequence(const QSqlDatabase& db, const QString& table)
{
    // SQLite creates sqlite_sequence with the first AUTOINCREMENT table; before that, a query on
    // it would fail. A null result means there is no counter to carry over.
    QSqlQuery exists = PrepareQuery(db, QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_sequence'"));
    ExecQuery(exists);
    if (!exists.next())
        return {};
    QSqlQuery q = PrepareQuery(db, QStringLiteral(
        "SELECT seq FROM sqlite_sequence WHERE lower(name) = lower(:t)"));
    q.bindValue(QStringLiteral(":t"), table);
    ExecQuery(q);
    return q.next() ? q.value(0) : QVariant();
}

QString FreeTableName(const QSqlDatabase& db, const QString& table)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    // For "orders" this tries orders_rebuild, then orders_rebuild1, orders_rebuild2 and so on.
    QString name = table + QStringLiteral("_rebuild");
    for (int n = 1; dialect.tableExists(db, name); ++n)
        name = table + QStringLiteral("_rebuild%1").arg(n);
    return name;
}

// Renaming a table checks (and rewrites) every view and trigger of the schema; a view that
// reads the table fails that check while the table is gone. The old rules rename only the table.
class LegacyAlterTable final {
public:
    explicit LegacyAlterTable(const QSqlDatabase& db) : m_db(db)
    {
        ExecSql(m_db, QStringLiteral("PRAGMA legacy_alter_table = ON"));
    }
    ~LegacyAlterTable()
    {
        // QSqlQuery::exec reports failure by its return value, so nothing is thrown from the
        // destructor, even while another exception unwinds.
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    }
    LegacyAlterTable(const LegacyAlterTable&) = delete;
    LegacyAlterTable& operator=(const LegacyAlterTable&) = delete;

private:
    QSqlDatabase m_db;
};

void AlterInPlace(const QSqlDatabase& db, const QString& table, const QList<ReshapeColumn>& columns,
                  const QHash<QString, DbColumnInfo>& current)
{
    const SqlDialect& d = SqlDialect::of(db);
    const QString t = d.quoteIdentifier(table);
    // Dropping comes first, so that a kept or new column can take over a dropped column's name.
    QSet<QString> used;
    for (const ReshapeColumn& c : columns)
        if (!c.source.isEmpty())
            used.insert(Key(c.source));
    for (const DbColumnInfo& c : current)
        if (!used.contains(Key(c.name)))
            ExecSql(db, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(t, d.quoteIdentifier(c.name)));

    // Renames go through free names first, so two columns can swap their names.
    QList<QPair<QString, QString>> pending;  // temporary name, final name
    // To swap a and b, a becomes rn_b and b becomes rn_a, and the second loop gives both their
    // final names. A change of case alone counts as no rename.
    for (const ReshapeColumn& c : columns) {
        if (c.source.isEmpty() || Key(c.source) == Key(c.name))
            continue;
        const QString temp = FreeColumnName(db, table, QStringLiteral("rn_") + c.name);
        ExecSql(db, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                        .arg(t, d.quoteIdentifier(c.source), d.quoteIdentifier(temp)));
        pending.append({temp, c.name});
    }
    for (const auto& [temp, name] : pending)
        ExecSql(db, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                        .arg(t, d.quoteIdentifier(temp), d.quoteIdentifier(name)));

    // New columns wait until the renames are done, as one may use a name that a renamed column has
    // just given up.
    for (const ReshapeColumn& c : columns) {
        if (c.source.isEmpty()) {
            ExecSql(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                            .arg(t, d.columnDefinition(c.name, c.type, c.size, false)));
            continue;
        }
        // current still describes the table before any change, so the lookup goes by the old name,
        // while the statement below must use the new one.
        const DbColumnInfo& old = current.value(Key(c.source));
        if (c.type == ColumnType::Identity || (old.type == c.type && (c.type != ColumnType::Varchar || old.size == c.size)))
            continue;
        // no longer value is left (CheckNoTextCut), so the cast cuts nothing
        const QString type = d.columnType(c.type, c.size, false);
        const QString col = d.quoteIdentifier(c.name);
        // PostgreSQL's plain cast from text to bytea parses the text as bytea input, where a
        // backslash starts an escape, so text takes the dialect's own conversion.
        const bool textToBytes = c.type == ColumnType::Blob &&
                                 (old.type == ColumnType::Clob || old.type == ColumnType::Varchar);
        const QString value = textToBytes ? d.textToBlob(col) : QStringLiteral("CAST(%1 AS %2)").arg(col, type);
        ExecSql(db, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3 USING %4").arg(t, col, type, value));
    }
}

}  // namespace

TextOverWidth FindTextOverWidth(const QSqlDatabase& db, const QString& table, const QString& column,
                                int width)
{
    const SqlDialect& d = SqlDialect::of(db);
    const QString col = d.quoteIdentifier(column);
    // With width 40 and lengths 38, 40, 45 and 52 this gives 2 rows and longest 52. Null values
    // never match; without a match MAX is null and longest becomes 0.
    QSqlQuery q = PrepareQuery(db, QStringLiteral("SELECT COUNT(*), MAX(length(%1)) FROM %2 WHERE length(%1) > :w")
                                       .arg(col, d.quoteIdentifier(table)));
    q.bindValue(QStringLiteral(":w"), width);
    ExecQuery(q);
    TextOverWidth result;
    if (q.next()) {
        result.rows = q.value(0).toLongLong();
        result.longest = q.value(1).toInt();
    }
    return result;
}

QString FreeColumnName(const QSqlDatabase& db, const QString& table, const QString& base)
{
    // The names are read afresh on each call, so a column added or renamed by an earlier statement
    // counts as taken. The result is not reserved: use it before asking for another.
    QSet<QString> names;
    for (const DbColumnInfo& c : SqlDialect::of(db).tableColumns(db, table))
        names.insert(Key(c.name));
    QString name = base;
    for (int n = 1; names.contains(Key(name)); ++n)
        name = base + QStringLiteral("_%1").arg(n);
    return name;
}

void RebuildTable(const QSqlDatabase& db, const QString& table, const QList<ReshapeColumn>& columns)
{
    const SqlDialect& d = SqlDialect::of(db);
    const QHash<QString, DbColumnInfo> current = CurrentColumns(db, table);
    CheckLayout(current, table, columns);
    CheckNoTextCut(db, table, columns, current);

    // Indexes, triggers and the key counter vanish with the old table, so all three are read
    // before the DROP.
    const QList<SqliteIndex> indexes = SqliteIndexes(db, table);
    const QStringList triggers = SqliteTriggers(db, table);
    const QVariant sequence = SqliteSequence(db, table);
    const QString newTable = FreeTableName(db, table);

    QStringList defs, targets, sources;
    QHash<QString, QString> newNameOf;  // old column (key) -> new column
    for (const ReshapeColumn& c : columns) {
        defs << d.columnDefinition(c.name, c.type, c.size, c.type == ColumnType::Identity);
        if (c.source.isEmpty())
            continue;
        newNameOf.insert(Key(c.source), c.name);
        const DbColumnInfo& old = current.value(Key(c.source));
        QString expr = d.quoteIdentifier(c.source);
        // SQLite's column affinity would store a text like 'abc' unchanged in a numeric column;
        // the cast forces a number.
        if (IsNumeric(c.type) && old.type != c.type)
            expr = QStringLiteral("CAST(%1 AS %2)").arg(expr, d.columnType(c.type, c.size, false));
        targets << d.quoteIdentifier(c.name);
        sources << expr;
    }

    ExecSql(db, QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
                    .arg(d.quoteIdentifier(newTable), defs.join(QLatin1String(",\n  "))));
    // Columns without a source are left out and get their default. If no old column is kept, there
    // is nothing to select and the new table stays empty.
    if (!targets.isEmpty())
        ExecSql(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                        .arg(d.quoteIdentifier(newTable), targets.join(QLatin1String(", ")),
                             sources.join(QLatin1String(", ")), d.quoteIdentifier(table)));
    // The DROP frees the table name for the rename and the index names for the CREATE INDEX
    // statements further down.
    ExecSql(db, QStringLiteral("DROP TABLE %1").arg(d.quoteIdentifier(table)));
    {
        LegacyAlterTable legacy(db);
        ExecSql(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                        .arg(d.quoteIdentifier(newTable), d.quoteIdentifier(table)));
    }
    // Copying brings the new counter only up to the highest id still present: if 120 was handed
    // out and 118 is the highest left, max(118, 120) restores 120.
    if (!sequence.isNull()) {
        // keys handed out before stay used, also those of deleted rows
        QSqlQuery q = PrepareQuery(db, QStringLiteral(
            "UPDATE sqlite_sequence SET seq = max(seq, :s) WHERE lower(name) = lower(:t)"));
        q.bindValue(QStringLiteral(":s"), sequence);
        q.bindValue(QStringLiteral(":t"), table);
        ExecQuery(q);
    }
    for (const SqliteIndex& index : indexes) {
        QStringList cols;
        // Stopping at the first dropped column leaves cols too short, which the size test detects.
        // For an index on (a, b) with a renamed to x and b dropped, cols holds one name of two and
        // the index is skipped.
        for (const QString& col : index.columns) {
            if (!newNameOf.contains(Key(col)))
                break;
            cols << d.quoteIdentifier(newNameOf.value(Key(col)));
        }
        if (cols.size() != index.columns.size())
            continue;  // an index of a dropped column goes with it
        ExecSql(db, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                             d.quoteIdentifier(index.name), d.quoteIdentifier(table),
                             cols.join(QLatin1String(", "))));
    }
    // The stored text names the table by its original name, so it can run only after the rename.
    for (const QString& trigger : triggers)
        ExecSql(db, trigger);
}

void ReshapeTable(const QSqlDatabase& db, const QString& table, const QList<ReshapeColumn>& columns)
{
    // RebuildTable does its own reading and checking, so the steps below serve the in-place route
    // alone.
    if (SqlDialect::of(db).engine() == DbEngine::Sqlite) {
        RebuildTable(db, table, columns);
        return;
    }
    const QHash<QString, DbColumnInfo> current = CurrentColumns(db, table);
    CheckLayout(current, table, columns);
    CheckNoTextCut(db, table, columns, current);
    AlterInPlace(db, table, columns, current);
}
