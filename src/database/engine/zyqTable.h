#pragma once

#include "TableDef.h"

#include <QBitArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlDatabase;

struct TzyqField {
    QString name;
    ColumnType type = ColumnType::Varchar;
    int size = 0;
    bool readOnly = false;
};

// A table's rows in memory with one current record, edited and posted back by key. Values
// have the same types on both engines (QDateTime, bool, double, qlonglong, QString,
// QByteArray). On post, changed text fields are right-trimmed and empty texts become NULL.
class TzyqTable {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    TzyqTable() = default;
    virtual ~TzyqTable();
    TzyqTable(const TzyqTable&) = delete;
    TzyqTable& operator=(const TzyqTable&) = delete;

    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name);  // empty: the current database
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString& name);
    QString LowerCaseTable() const { return m_tableName.toLower(); }
    // The column that identifies a record: set explicitly, else taken on Open from the table's
    // primary key (else its identity column, else a column named ID).
    QString KeyField() const { return m_keyField.isEmpty() ? m_tableKey : m_keyField; }
    void SetKeyField(const QString& name) { m_keyField = name; }
    // Order of the records: column names, each optionally followed by ASC or DESC.
    QStringList IndexFields() const { return m_indexFields; }
    void SetIndexFields(const QStringList& fields) { m_indexFields = fields; }

    bool RTrimStrings() const { return m_rTrimStrings; }
    void SetRTrimStrings(bool on) { m_rTrimStrings = on; }
    bool RTrimMemos() const { return m_rTrimMemos; }
    void SetRTrimMemos(bool on) { m_rTrimMemos = on; }
    bool AllowAutoOpen() const { return m_allowAutoOpen; }
    void SetAllowAutoOpen(bool on) { m_allowAutoOpen = on; }
    bool NullEmptyStrings() const { return m_nullEmptyStrings; }
    void SetNullEmptyStrings(bool on) { m_nullEmptyStrings = on; }

    virtual void Open();
    virtual void Close();
    bool Active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    void Refresh();
    void RefreshOrOpen();  // open when closed; refresh unless a record is being edited

    // Navigation; every access opens the table first when AllowAutoOpen is on.
    int RecordCount();
    int RecNo();  // from 0; -1 on an empty table
    void First();
    void Next();
    void Prior();
    bool Eof();
    bool Locate(const QString& field, const QVariant& value);  // case-insensitive for texts

    const QList<TzyqField>& Fields();
    int FieldIndex(const QString& name);  // -1 when none
    QVariant Value(const QString& field);
    bool IsNull(const QString& field) { return Value(field).isNull(); }
    void SetValue(const QString& field, const QVariant& value);  // in edit or insert state

    void Edit();
    void Insert();  // a new record; its key is set by the post
    // Writes the record. An update that finds no row (deleted by another user meanwhile)
    // throws DatabaseError and leaves the record in edit state.
    void Post();
    void Cancel();
    void Delete();

    // Deletes every row; errors pass to the caller.
    void EmptyTable();
    // Optimistic engines hold no record locks: re-reads the current record (retrying after
    // tryDelay ms up to maxTries more times) and puts it into edit state when it still exists.
    bool GetRecordLock(int maxTries, int tryDelay);

protected:
    QSqlDatabase database() const;
    void CheckActive();
    // ORDER BY terms as SQL over this table's columns, used in place of IndexFields.
    void SetOrderExpressions(const QStringList& terms) { m_orderExpressions = terms; }
    // A column of the table that is no field of the record (it may order the records).
    void SetHiddenColumn(const QString& name) { m_hiddenColumn = name; }
    virtual void BeforeClose() {}

private:
    void load();
    QVariant fromDb(const QVariant& v, ColumnType type) const;
    QVector<QVariant> readRecord(const QVariant& key, const QVector<QVariant>& fallback);
    bool rowExists(const QVariant& key);
    void cleanStrings();
    int fieldIndexOrThrow(const QString& name);
    QString orderClause() const;

    QString m_databaseName;
    QString m_tableName;
    QString m_keyField;  // set by the caller
    QString m_tableKey;  // from the table's definition
    QStringList m_indexFields;
    QStringList m_orderExpressions;
    QString m_hiddenColumn;
    bool m_rTrimStrings = true;
    bool m_rTrimMemos = false;
    bool m_allowAutoOpen = false;
    bool m_nullEmptyStrings = true;

    State m_state = State::Inactive;
    QList<TzyqField> m_fields;
    QList<QVector<QVariant>> m_rows;
    int m_current = -1;
    QVector<QVariant> m_buffer;
    QBitArray m_fieldModified;  // fields changed since the last post or cancel
};

// The result of a selection as a table of its own: opening reads the selection through
// ExecReadOnlyQuery (it may hold user text: it never runs anywhere else), writes its rows into a
// temporary table of the connection (indexed by the result columns its ORDER BY names) and
// opens that in the selection's order; closing drops it. ":name" placeholders are bound as
// values. Only tables in the connection's temporary schema are ever created or dropped: a name
// that a permanent table holds is refused. Result columns without a name (count(*),
// expressions) get one ("Column1", "Column2", ...).
class TzyqTemporary final : public TzyqTable {
public:
    TzyqTemporary() = default;
    ~TzyqTemporary() override;

    QStringList SQL() const { return m_sql; }
    void SetSQL(const QStringList& sql);  // an empty selection unprepares
    QStringList IdxList() const { return m_idxList; }
    void SetIdxList(const QStringList& list) { m_idxList = list; }
    bool DropOnClose() const { return m_dropOnClose; }
    void SetDropOnClose(bool on) { m_dropOnClose = on; }
    bool AutoTableName() const { return m_autoTableName; }
    void SetAutoTableName(bool on);  // on: takes a new name at once
    bool Prepared() const { return m_prepared; }

    void Prepare();    // one parameter per distinct ":name", sorted by name
    void Unprepare();
    QStringList ParamNames() const { return m_params.keys(); }
    QVariant& ParamByName(const QString& name);  // throws DatabaseError when there is none

    void Open() override;

    // "tt", the thread id and the tick count in hexadecimal, and a counter of the process:
    // never the same twice in one run.
    static QString MakeTableName();

protected:
    void BeforeClose() override;

private:
    QStringList m_sql;
    QStringList m_idxList;
    QMap<QString, QVariant> m_params;  // by lower-case name
    QMap<QString, QString> m_paramNames;
    bool m_dropOnClose = true;
    bool m_autoTableName = false;
    bool m_prepared = false;
    bool m_created = false;  // the open table is the temporary table this object made
};
