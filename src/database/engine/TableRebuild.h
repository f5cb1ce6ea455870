#pragma once

#include "TableDef.h"

#include <QList>
#include <QString>

class QSqlDatabase;

// One column of a table's new layout: where its values come from in the current table
// (source, empty for a new column of NULLs). A text column cannot get shorter than a value it
// holds: the change is refused (DbErrorKind::ValueTooLong) rather than cutting stored text.
struct ReshapeColumn {
    QString name;
    ColumnType type = ColumnType::Varchar;
    int size = 0;
    QString source;
};

// Gives a table the layout of columns (in that order), keeping every row: columns of the
// current table that no column takes as its source are dropped, others renamed, retyped or
// resized; indexes whose columns survive are kept (under the new column names), and so are
// the table's triggers. Identity columns must keep their name. SQLite rebuilds the table
// (copy into a new table, swap); PostgreSQL alters it in place. Run it inside a transaction:
// an error leaves the table half changed otherwise. Throws DatabaseError.
void ReshapeTable(const QSqlDatabase& db, const QString& table, const QList<ReshapeColumn>& columns);

// The SQLite form of the above on any engine that can copy rows: creates the new table under
// a free name, copies the rows, drops the old table and renames the new one.
void RebuildTable(const QSqlDatabase& db, const QString& table, const QList<ReshapeColumn>& columns);

// Rows of a text column longer than width characters, and the longest of them.
struct TextOverWidth {
    qint64 rows = 0;
    int longest = 0;
};
TextOverWidth FindTextOverWidth(const QSqlDatabase& db, const QString& table, const QString& column,
                                int width);

// A column name that the table does not have yet, made from base (base, base_1, base_2, ...).
QString FreeColumnName(const QSqlDatabase& db, const QString& table, const QString& base);
