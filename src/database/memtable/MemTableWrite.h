#pragma once

#include "SqlDialect.h"

#include <QString>

class QSqlDatabase;
class TMemTable;

// Writing one row of a record set through to the real table by "ID". Only fields that the
// table has are written: never "ID", parameter fields (tag 1000 and above) or calculated ones.
// Values are bound, names quoted by the dialect. The caller holds the transaction.
class TMemRowWriter final {
public:
    // Reads the table's columns from the engine's catalogue; throws DatabaseError.
    TMemRowWriter(const QSqlDatabase& db, const QString& tableName);

    QString TableName() const { return m_table; }
    bool TableExists() const { return !m_columns.isEmpty(); }
    // Only fields without a tag are written (detail grids mark their display-only fields).
    void SetOnlyUntagged(bool on) { m_onlyUntagged = on; }
    // The new ID (INSERT ... RETURNING); null fields are left to the table's defaults.
    qint64 Insert(const TMemTable& mem, int row) const;
    // Every written field, a null one clearing its column; false when no row has that ID.
    bool Update(const TMemTable& mem, int row, qint64 id) const;
    // false when no row had that ID.
    bool Delete(qint64 id) const;

private:
    struct Target {
        int field;
        QString column;
        ColumnType type;
    };
    QList<Target> targets(const TMemTable& mem) const;

    QString m_connection;
    QString m_table;
    QList<DbColumnInfo> m_columns;
    bool m_onlyUntagged = false;
};
