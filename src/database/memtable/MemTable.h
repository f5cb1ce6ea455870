#pragma once

#include "FieldText.h"
#include "TableDef.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QSqlDatabase;
class QSqlQuery;
class TdmTable;
struct ReadOnlyResult;
class TzyqTable;

// One field of a record set: the catalogue's name, label and format, the tag that marks
// filterable (above 0) and parameter fields (1000 and above), and whether it may be edited.
struct TMemField {
    QString FieldName;
    QString DisplayLabel;
    ColumnType DataType = ColumnType::Varchar;
    int Size = 0;
    int Tag = 0;
    QString DisplayFormat;
    QString EditMask;
    bool ReadOnly = false;
    bool Visible = true;
    bool Calculated = false;
    int DisplayWidth = 0;  // characters; 0: the type's default

    QString DisplayName() const { return DisplayLabel.isEmpty() ? FieldName : DisplayLabel; }
    TFieldKind Kind() const;
    bool IsMemo() const { return DataType == ColumnType::Clob; }
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Told about every change so that a view model can follow without reloading.
class TMemTableListener {
public:
    virtual ~TMemTableListener() = default;
    // Each structural change comes as a pair: before the rows change, and after.
    virtual void memAboutToReset() = 0;
    virtual void memReset() = 0;
    virtual void memRowChanged(int row) = 0;
    virtual void memAboutToInsert(int row) = 0;
    virtual void memRowInserted(int row) = 0;
    virtual void memAboutToRemove(int row) = 0;
    virtual void memRowRemoved(int row) = 0;
    virtual void memCurrentChanged(int row) = 0;
    virtual void memStateChanged() = 0;
};

// The rows of a SELECT held in memory: fields defined by the catalogue, values converted to the
// field's type while the rows are read in one forward-only pass (a date the engine gives as text
// is converted when it is asked for), a current row with the
// usual browse, edit and insert states, stable bookmarks and hooks before and after each change.
// A hook that throws aborts the step: the record set stays where it was (a refused post keeps the
// row in edit or insert state).
class TMemTable final {
public:
    TMemTable();
    ~TMemTable();
    TMemTable(const TMemTable&) = delete;
    TMemTable& operator=(const TMemTable&) = delete;

    using Hook = std::function<void()>;
    Hook BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost, BeforeCancel, AfterCancel,
        BeforeDelete, AfterDelete, BeforeScroll, AfterScroll, OnNewRecord;

    void SetListener(TMemTableListener* listener) { m_listener = listener; }

    // Fields. Defined fields are kept by a load (values matched by name, ignoring case); without
    // any, a load defines one per result column, typed and labelled by the catalogue table when
    // it names the column, else by the driver's type.
    void ClearFields();
    int AddField(const TMemField& field);  // its index
    int FieldCount() const { return int(m_fields.size()); }
    const TMemField& Field(int index) const { return m_fields.at(size_t(index)); }
    TMemField& FieldRef(int index) { return m_fields.at(size_t(index)); }
    int FieldIndex(const QString& name) const;  // ignoring case; -1 when missing

    // Fields no result column fills (a text made from other fields), appended read only after
    // the result's fields whenever a load defines the fields; CalcValue gives their values.
    std::vector<TMemField> CalcFields;
    std::function<QVariant(int row, int field)> CalcValue;

    // Reads every row of an executed forward-only query; hooks are not called.
    void LoadFromQuery(QSqlQuery& query, const TdmTable* catalogue = nullptr);
    // The same from the rows of ExecReadOnlyQuery: the same fields and values as LoadFromQuery
    // gives for that statement.
    void LoadFromResult(const ReadOnlyResult& result, const TdmTable* catalogue = nullptr);
    // Runs the program's own statement with its bound values and loads its rows; an error is
    // thrown as the database layer's error.
    void LoadFromSql(const QSqlDatabase& db, const QString& sql, const QList<QPair<QString, QVariant>>& binds,
                     const TdmTable* catalogue = nullptr);
    // Runs SQL that holds user text through ExecReadOnlyQuery and loads its rows as they are
    // read. An error is thrown; one after the first row leaves the record set empty.
    void LoadFromReadOnlyQuery(const QSqlDatabase& db, const QString& sql,
                               const QList<QPair<QString, QVariant>>& binds, const TdmTable* catalogue = nullptr);
    // The same from an open table (its current record moves); fields by the table's columns.
    void LoadFromTable(TzyqTable& table, const TdmTable* catalogue = nullptr);
    // An empty record set of the defined fields, ready for new rows.
    void Open();
    void Close();
    bool Active() const { return m_state != TDataSetState::dsInactive; }
    TDataSetState State() const { return m_state; }
    bool Editing() const { return m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert; }

    int RecordCount() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.empty(); }
    int RecNo() const { return m_cur; }  // 0-based; -1 without rows
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }

    // Moving posts a pending edit first (and stays when the post is refused).
    void First();
    void Last();
    void Next();
    void Prior();
    void SetRecNo(int row);

    void Insert();  // a new row before the current one
    void Append();  // a new row at the end
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    // Values: of any row, or of the current row (its pending changes included).
    QVariant Value(int row, int field) const;
    QVariant Value(int field) const;
    QVariant FieldValue(const QString& name) const;
    // The value as kept, without making it: a date loaded as text stays that text until Value
    // asks for it (a caller that needs only its digits spares the time-zone lookup).
    const QVariant& StoredValue(int row, int field) const { return m_rows.at(size_t(row)).values.at(size_t(field)); }
    bool IsNull(int field) const { return Value(field).isNull(); }
    // Puts the current row into edit state first when browsing; an empty text or a null value
    // becomes NULL. Throws VarodanError on a read-only field.
    void SetValue(int field, const QVariant& value);
    void SetFieldValue(const QString& name, const QVariant& value);
    // Sets a value of the current row without state change or hooks (the window's own moves).
    void SetValueDirect(int row, int field, const QVariant& value);
    // The value a field takes from a text (by its kind); throws ConvertError.
    QVariant ValueFromText(int field, const QString& text) const;
    QString DisplayText(int row, int field) const;

    using Bookmark = qint64;
    Bookmark GetBookmark() const;  // 0 without rows
    Bookmark BookmarkOf(int row) const { return m_rows.at(size_t(row)).bookmark; }
    int RowOfBookmark(Bookmark bookmark) const;  // -1 when gone
    bool GotoBookmark(Bookmark bookmark);

    // The first row from start on whose field equals (or, with partial, begins with) the text,
    // case-insensitively; -1 when none.
    int LocateText(int field, const QString& text, bool partial, int start = 0) const;
    int LocateValue(int field, const QVariant& value) const;

    // While disabled, changes reach the listener as one reset when the last enable comes.
    void DisableControls() { ++m_disabled; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disabled > 0; }

    // Sum of a float or integer field over all rows, or over the given rows.
    double Sum(int field) const;
    double Sum(int field, const std::vector<int>& rows) const;

private:
    struct Row {
        Bookmark bookmark = 0;
        std::vector<QVariant> values;
    };
    // Result column -> field, and which fields keep a date given as text until it is asked for.
    struct LoadPlan {
        std::vector<int> target;
        std::vector<char> dateAsText;
    };
    // Starts a load: rows go, fields are defined from the columns when there are none.
    LoadPlan beginLoad(const QStringList& names, const std::vector<ColumnType>& engineTypes,
                       const TdmTable* catalogue);
    Row newLoadedRow();
    void storeLoaded(Row& row, const LoadPlan& plan, int column, QVariant value) const;
    void endLoad();
    void endFailedLoad();
    friend class TMemTableRowSink;
    void scrollTo(int row);
    void setState(TDataSetState state);
    void newRow(int at);
    void notifyAboutToReset();
    void notifyReset();
    void notifyRow(int row);
    void notifyAboutToInsert(int row);
    void notifyInserted(int row);
    void notifyAboutToRemove(int row);
    void notifyRemoved(int row);
    void notifyCurrent();
    QVariant typed(int field, const QVariant& raw) const;

    std::vector<TMemField> m_fields;
    int m_firstCalc = -1;  // the fields of CalcFields: m_firstCalc up to m_endCalc
    int m_endCalc = -1;
    std::vector<Row> m_rows;
    // During a load, the rows of the one before: each new row takes one over, with its value
    // list, so a reload does not free and allocate a list per row. Emptied when the load ends.
    std::vector<Row> m_spare;
    std::vector<QVariant> m_old;  // the row before an edit
    TDataSetState m_state = TDataSetState::dsInactive;
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;
    Bookmark m_nextBookmark = 1;
    int m_disabled = 0;
    bool m_changedWhileDisabled = false;
    TMemTableListener* m_listener = nullptr;
};

