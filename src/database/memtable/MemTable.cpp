/*
 * Keeps the rows of a query or table in memory as typed values with one current row, and lets
 * callers browse, edit, insert and delete them while hooks run around the changes and a listener
 * follows. The loads share one path: beginLoad sets the old rows aside and matches result columns
 * to fields, newLoadedRow and storeLoaded fill one row at a time, and endLoad or endFailedLoad
 * places the cursor and completes the reset announced to the listener. Dates given as text stay
 * text until Value first reads them. Moves and inserts go through scrollTo and newRow, which post
 * a pending edit before they touch the cursor. While a row is edited, m_old holds what Cancel puts
 * back.
 */
#include "MemTable.h"

#include "DmTables.h"
#include "SqlExec.h"
#include "TableFieldText.h"
#include "VarodanError.h"
#include "zyqTable.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

ColumnType memColumnTypeOfMeta(int typeId)
{
    // Types not listed, an unknown type among them, fall to Varchar, so typed turns their values
    // into text.
    switch (typeId) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
        return ColumnType::Integer;
    case QMetaType::LongLong: case QMetaType::ULongLong:
        return ColumnType::BigInt;
    case QMetaType::Double: case QMetaType::Float:
        return ColumnType::Float;
    case QMetaType::Bool:
        return ColumnType::Boolean;
    case QMetaType::QDateTime: case QMetaType::QDate:
        return ColumnType::Timestamp;
    case QMetaType::QByteArray:
        return ColumnType::Blob;
    default:
        return ColumnType::Varchar;
    }
}

// Reads n decimal digits, or gives -1 as soon as another character turns up. "2024" builds up as
// 2, 20, 202, 2024. The callers pass at most four digits, so the sum cannot overflow.
int memDigits(const QChar* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const ushort c = p[i].unicode();
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "yyyy-MM-dd[ HH:mm:ss]" as SQLite stores it, without the cost of a format parser; other
// texts go the slow way.
QDateTime memParseDateTime(const QString& s)
{
    // The parts are read at fixed offsets: "2024-03-05 14:07:09" gives 2024, 3 and 5 from 0, 5 and
    // 8, then 14, 7 and 9 from 11, 14 and 17. A date alone keeps the zeros and means midnight.
    if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) {
        const QChar* p = s.constData();
        const int y = memDigits(p, 4), mo = memDigits(p + 5, 2), d = memDigits(p + 8, 2);
        int h = 0, mi = 0, se = 0;
        bool ok = y >= 0 && mo >= 0 && d >= 0;
        if (ok && s.size() >= 19 && (s[10] == QLatin1Char(' ') || s[10] == QLatin1Char('T'))) {
            h = memDigits(p + 11, 2), mi = memDigits(p + 14, 2), se = memDigits(p + 17, 2);
            ok = h >= 0 && mi >= 0 && se >= 0;
        }
        if (ok) {
            const QDate date(y, mo, d);
            const QTime time(h, mi, se);
            // Digits in the right places may still name no real day, such as 2024-02-30. Such a
            // text falls through to the Qt parser, whose invalid result typed turns into NULL.
            if (date.isValid() && time.isValid())
                return QDateTime(date, time);
        }
    }
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    return dt;
}

// A field named like a result column: typed and labelled by the catalogue when it knows the
// column, else of the type the engine gave.
TMemField memDefineField(const QString& name, ColumnType engineType, const TdmTable* catalogue)
{
    TMemField mf;
    mf.FieldName = name;
    // A field the catalogue marks as calculated counts as unknown here, so the result column keeps
    // its own name and the engine's type.
    const TdmField* cf = catalogue ? catalogue->FindField(name) : nullptr;
    if (cf && !cf->Calculated) {
        mf.FieldName = cf->FieldName;
        mf.DisplayLabel = cf->DisplayLabel;
        mf.DataType = cf->DataType;
        mf.Size = cf->Size;
        mf.DisplayFormat = cf->DisplayFormat;
        mf.Visible = cf->Visible;
        mf.DisplayWidth = cf->DisplayWidth;
    } else {
        mf.DataType = engineType;
    }
    // Whatever the catalogue or engine says, a column named ID in any case becomes a 64-bit key
    // that SetValue refuses to change.
    if (mf.FieldName.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) {
        mf.DataType = ColumnType::Identity;
        mf.ReadOnly = true;
    }
    return mf;
}

}  // namespace

TFieldKind TMemField::Kind() const { return FieldKindOf(DataType); }

TMemTable::TMemTable() = default;
TMemTable::~TMemTable() = default;

void TMemTable::ClearFields()
{
    // Rows hold one value per field, so they must go before the fields do. With no fields left,
    // the next load defines them afresh and sets the calculated range again.
    Close();
    m_fields.clear();
    m_firstCalc = m_endCalc = -1;
}

int TMemTable::AddField(const TMemField& field)
{
    // Existing rows grow by a NULL, which keeps every row as long as the field list; Value indexes
    // the two side by side. A load that finds fields defined here does not append CalcFields.
    m_fields.push_back(field);
    for (Row& r : m_rows)
        r.values.resize(m_fields.size());
    return int(m_fields.size()) - 1;
}

int TMemTable::FieldIndex(const QString& name) const
{
    // When names repeat, the first field wins.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].FieldName.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Brings a raw value to the type of its field, so that comparisons and sums can rely on one type
// per column. Any null comes out as an invalid QVariant, the form NULL has throughout the rows. A
// value that already has the right type is passed on without conversion.
QVariant TMemTable::typed(int field, const QVariant& raw) const
{
    if (raw.isNull())
        return {};
    switch (m_fields[size_t(field)].DataType) {
    case ColumnType::Float:
        return raw.typeId() == QMetaType::Double ? raw : QVariant(raw.toDouble());
    case ColumnType::Integer: case ColumnType::SmallInt:
        return raw.typeId() == QMetaType::Int ? raw : QVariant(raw.toInt());
    case ColumnType::Identity: case ColumnType::BigInt:
        return raw.typeId() == QMetaType::LongLong ? raw : QVariant(raw.toLongLong());
    case ColumnType::Boolean:
        // Text is compared here instead of going through QVariant::toBool, which takes nearly any
        // non-empty text as true. Only "1" and "true" in any case count, so "no" gives false.
        if (raw.typeId() == QMetaType::QString)
            return QVariant(raw.toString() == QLatin1String("1") || raw.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        return QVariant(raw.toBool());
    case ColumnType::Timestamp: {
        if (raw.typeId() == QMetaType::QDateTime)
            return raw;
        // A bare date becomes the first moment of that day in local time, which need not be 00:00
        // where the clocks change at midnight.
        if (raw.typeId() == QMetaType::QDate)
            return QVariant(raw.toDate().startOfDay());
        const QDateTime dt = memParseDateTime(raw.toString().trimmed());
        // Text that is no date becomes NULL, so an invalid date-time never reaches a row.
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case ColumnType::Blob:
        return raw;
    default:
        return raw.typeId() == QMetaType::QString ? raw : QVariant(raw.toString());
    }
}

TMemTable::LoadPlan TMemTable::beginLoad(const QStringList& names, const std::vector<ColumnType>& engineTypes,
                                         const TdmTable* catalogue)
{
    notifyAboutToReset();
    // The old rows move to m_spare, where newLoadedRow picks them up again. The space reserved
    // below assumes that a reload brings about as many rows as the last load.
    m_spare.swap(m_rows);
    m_rows.clear();
    m_rows.reserve(m_spare.size());
    m_old.clear();
    const int n = int(names.size());
    // Only an empty field list is filled from the result; fields already there stay, and the
    // columns must find them by name. Three result columns and two CalcFields give m_firstCalc 3
    // and m_endCalc 5, so fields 3 and 4 are the calculated ones.
    if (m_fields.empty()) {
        for (int i = 0; i < n; ++i)
            m_fields.push_back(memDefineField(names[i], engineTypes[size_t(i)], catalogue));
        m_firstCalc = n;
        for (TMemField f : CalcFields) {
            f.Calculated = true;
            f.ReadOnly = true;
            m_fields.push_back(f);
        }
        m_endCalc = int(m_fields.size());
    }
    LoadPlan plan;
    // The names are looked up once per load, not once per value. A column that matches no field
    // keeps -1, and storeLoaded drops its values.
    plan.target.resize(size_t(n), -1);
    for (int i = 0; i < n; ++i)
        plan.target[size_t(i)] = FieldIndex(names[i]);
    plan.dateAsText.resize(m_fields.size(), 0);
    for (size_t f = 0; f < m_fields.size(); ++f)
        plan.dateAsText[f] = m_fields[f].DataType == ColumnType::Timestamp;
    return plan;
}

TMemTable::Row TMemTable::newLoadedRow()
{
    Row r;
    if (!m_spare.empty()) {
        r = std::move(m_spare.back());
        m_spare.pop_back();
        // The reused list keeps its memory, but its old values must be overwritten with NULL, or a
        // field that no column fills would show data of the previous load. The old bookmark is
        // still in the row, so the caller has to set a new one.
        r.values.assign(m_fields.size(), QVariant());
    } else {
        r.values.resize(m_fields.size());
    }
    return r;
}

inline void TMemTable::storeLoaded(Row& row, const LoadPlan& plan, int column, QVariant value) const
{
    const int t = plan.target[size_t(column)];
    if (t < 0)
        return;
    // A date stored as text is read when asked for: making a local date-time asks the time
    // zone each time, which costs more than the whole read.
    if (plan.dateAsText[size_t(t)] && value.typeId() == QMetaType::QString)
        row.values[size_t(t)] = std::move(value);
    else
        row.values[size_t(t)] = typed(t, value);
}

void TMemTable::endLoad()
{
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<Row>().swap(m_spare);
    // The state is set directly and not through setState, because the reset below already makes
    // the listener read everything again. The scroll hooks do not run for the first row either.
    m_state = TDataSetState::dsBrowse;
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notifyReset();
}

// The query must be executed and still stand before its first row, since the loop starts with
// next().
void TMemTable::LoadFromQuery(QSqlQuery& query, const TdmTable* catalogue)
{
    const QSqlRecord rec = query.record();
    const int n = rec.count();
    QStringList names;
    std::vector<ColumnType> types;
    for (int i = 0; i < n; ++i) {
        names << rec.fieldName(i);
        types.push_back(memColumnTypeOfMeta(rec.field(i).metaType().id()));
    }
    const LoadPlan plan = beginLoad(names, types, catalogue);
    while (query.next()) {
        Row r = newLoadedRow();
        // The counter runs on across loads, so a bookmark taken before a reload is not found
        // afterwards and can never point to a different record.
        r.bookmark = m_nextBookmark++;
        for (int i = 0; i < n; ++i)
            storeLoaded(r, plan, i, query.value(i));
        m_rows.push_back(std::move(r));
    }
    endLoad();
}

void TMemTable::LoadFromResult(const ReadOnlyResult& result, const TdmTable* catalogue)
{
    const int n = int(result.columns.size());
    std::vector<ColumnType> types;
    // A column without a reported type is treated as text.
    for (int i = 0; i < n; ++i)
        types.push_back(memColumnTypeOfMeta(i < result.types.size() ? result.types[i].id() : int(QMetaType::QString)));
    const LoadPlan plan = beginLoad(result.columns, types, catalogue);
    m_rows.reserve(size_t(result.rows.size()));
    for (const QVariantList& values : result.rows) {
        Row r = newLoadedRow();
        r.bookmark = m_nextBookmark++;
        // A row shorter than the column list leaves its remaining fields NULL.
        for (int i = 0; i < n && i < values.size(); ++i)
            storeLoaded(r, plan, i, values[i]);
        m_rows.push_back(std::move(r));
    }
    endLoad();
}

// Ends a load that broke off midway: the rows read so far are dropped, so that nobody takes them
// for the full result, while the fields stay. The reset completes the pair that beginLoad opened
// with the listener.
void TMemTable::endFailedLoad()
{
    std::vector<Row>().swap(m_spare);
    m_rows.clear();
    m_state = TDataSetState::dsBrowse;
    m_cur = -1;
    m_bof = m_eof = true;
    notifyReset();
}

// Rows of a read-only query straight into the record set, without a second copy of them.
class TMemTableRowSink final : public ReadOnlyRowSink {
public:
    TMemTableRowSink(TMemTable& table, const TdmTable* catalogue) : m_table(table), m_catalogue(catalogue) {}
    void columns(const QStringList& names, const QList<QMetaType>& types) override
    {
        std::vector<ColumnType> kinds;
        for (const QMetaType& t : types)
            kinds.push_back(memColumnTypeOfMeta(t.id()));
        // The old rows are given up only here, once the statement has delivered its columns. Until
        // then Begun() is false and a failure leaves the record set untouched.
        m_plan = m_table.beginLoad(names, kinds, m_catalogue);
        m_begun = true;
    }
    void row(QVariantList& values) override
    {
        TMemTable::Row r = m_table.newLoadedRow();
        r.bookmark = m_table.m_nextBookmark++;
        // The plan has one entry per column name and is indexed unchecked, so a row must not hold
        // more values than there were names.
        for (int i = 0; i < int(values.size()); ++i)
            m_table.storeLoaded(r, m_plan, i, std::move(values[i]));
        m_table.m_rows.push_back(std::move(r));
    }
    bool Begun() const { return m_begun; }

private:
    TMemTable& m_table;
    const TdmTable* m_catalogue;
    TMemTable::LoadPlan m_plan;
    bool m_begun = false;
};

void TMemTable::LoadFromSql(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds, const TdmTable* catalogue)
{
    // The statement runs before any row is touched, so an error thrown here leaves the record set
    // as it was.
    QSqlQuery query = ExecQuery(db, sql, binds);
    LoadFromQuery(query, catalogue);
}

void TMemTable::LoadFromReadOnlyQuery(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds,
                                      const TdmTable* catalogue)
{
    TMemTableRowSink sink(*this, catalogue);
    try {
        ExecReadOnlyQuery(db, sql, binds, sink);
    } catch (...) {
        // refused or failed before a row: the record set stays as it was
        if (sink.Begun())
            endFailedLoad();
        throw;
    }
    // beginLoad never ran in this case, so its part is done here: announce the reset and drop the
    // rows. endLoad below then completes the pair.
    if (!sink.Begun()) {  // no result columns: nothing was read
        notifyAboutToReset();
        m_rows.clear();
        m_old.clear();
    }
    endLoad();
}

void TMemTable::LoadFromTable(TzyqTable& table, const TdmTable* catalogue)
{
    // The columns are fetched before beginLoad, so a failure at this point costs no rows.
    const QList<TzyqField> columns = table.Fields();
    QStringList names;
    std::vector<ColumnType> types;
    for (const TzyqField& c : columns) {
        names << c.name;
        types.push_back(c.type);
    }
    const LoadPlan plan = beginLoad(names, types, catalogue);
    try {
        for (table.First(); !table.Eof(); table.Next()) {
            Row r = newLoadedRow();
            r.bookmark = m_nextBookmark++;
            // Values go straight through typed, because a TzyqTable already hands out dates as
            // QDateTime and there is no text to put off.
            for (int i = 0; i < columns.size(); ++i)
                if (const int t = plan.target[size_t(i)]; t >= 0)
                    r.values[size_t(t)] = typed(t, table.Value(columns[i].name));
            m_rows.push_back(std::move(r));
        }
    } catch (...) {
        endFailedLoad();
        throw;
    }
    endLoad();
}

// Starts empty but keeps the defined fields. A pending edit is dropped without Cancel and without
// hooks; the same holds for Close.
void TMemTable::Open()
{
    notifyAboutToReset();
    m_rows.clear();
    m_old.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_state = TDataSetState::dsBrowse;
    notifyReset();
}

void TMemTable::Close()
{
    notifyAboutToReset();
    m_rows.clear();
    m_old.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_state = TDataSetState::dsInactive;
    notifyReset();
}

void TMemTable::scrollTo(int row)
{
    // Posting comes first, so a hook that refuses the post by throwing leaves the cursor on the
    // row being edited. The target is clamped only afterwards, because the hooks may have changed
    // the number of rows.
    if (Editing())
        Post();
    if (m_rows.empty()) {
        m_bof = m_eof = true;
        return;
    }
    row = qBound(0, row, RecordCount() - 1);
    // A throw from BeforeScroll stops the move while m_cur is still the old row. The callers set
    // m_bof and m_eof after scrollTo returns, so AfterScroll still sees the flags from before the
    // move.
    if (BeforeScroll)
        BeforeScroll();
    m_cur = row;
    notifyCurrent();
    if (AfterScroll)
        AfterScroll();
}

void TMemTable::First()
{
    scrollTo(0);
    m_bof = true;
    // With one row m_eof stays false here, so a loop from First to Eof visits that row once.
    m_eof = m_rows.empty();
}

void TMemTable::Last()
{
    scrollTo(RecordCount() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void TMemTable::Next()
{
    // On the last row the cursor stays and only m_eof rises. With three rows the calls after First
    // go to rows 1 and 2, and the third sets m_eof with m_cur still 2. No scroll hook runs for
    // that step.
    if (m_cur >= RecordCount() - 1) {
        if (Editing())
            Post();
        m_eof = true;
        return;
    }
    scrollTo(m_cur + 1);
    m_bof = false;
    m_eof = false;
}

void TMemTable::Prior()
{
    // The mirror of Next: on row 0 the cursor stays, a pending edit is posted and m_bof rises.
    if (m_cur <= 0) {
        if (Editing())
            Post();
        m_bof = true;
        return;
    }
    scrollTo(m_cur - 1);
    m_bof = false;
    m_eof = false;
}

void TMemTable::SetRecNo(int row)
{
    // Going to the row already current does nothing, so a pending edit is not posted and stays
    // open.
    if (row == m_cur && !m_rows.empty())
        return;
    scrollTo(row);
    m_bof = m_eof = m_rows.empty();
}

void TMemTable::setState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (m_listener && !m_disabled)
        m_listener->memStateChanged();
}

// Everything that may refuse, the pending post and BeforeInsert, comes before the row is added, so
// a throw there leaves no half-made row behind.
void TMemTable::newRow(int at)
{
    if (!Active())
        throw VarodanError(QStringLiteral("Die Datenmenge ist nicht geöffnet."));
    if (Editing())
        Post();
    if (BeforeInsert)
        BeforeInsert();
    Row r;
    r.bookmark = m_nextBookmark++;
    r.values.resize(m_fields.size());
    // The position was worked out by the caller before the hooks ran, so it is brought back into
    // range against the present row count.
    at = qBound(0, at, RecordCount());
    notifyAboutToInsert(at);
    m_rows.insert(m_rows.begin() + at, std::move(r));
    m_cur = at;
    m_bof = m_eof = false;
    // An inserted row has no earlier values. Cancel goes by the insert state and removes the row
    // instead of restoring it.
    m_old.clear();
    setState(TDataSetState::dsInsert);
    notifyInserted(at);
    notifyCurrent();
    // The row is already current and in insert state, so the hook can fill in defaults with
    // SetValue without triggering Edit and its hooks.
    if (OnNewRecord)
        OnNewRecord();
    if (AfterInsert)
        AfterInsert();
}

// The new row takes the index of the current one, which moves down by one; in an empty set it
// becomes row 0.
void TMemTable::Insert() { newRow(m_cur < 0 ? 0 : m_cur); }

void TMemTable::Append() { newRow(RecordCount()); }

void TMemTable::Edit()
{
    if (Editing())
        return;
    if (m_cur < 0)
        throw VarodanError(QStringLiteral("Kein Datensatz zum Bearbeiten."));
    if (BeforeEdit)
        BeforeEdit();
    // The copy is taken after BeforeEdit, so whatever that hook changed in the row counts as
    // original and survives a Cancel.
    m_old = m_rows[size_t(m_cur)].values;
    setState(TDataSetState::dsEdit);
    if (AfterEdit)
        AfterEdit();
}

void TMemTable::Post()
{
    if (!Editing())
        return;
    // A throw from here refuses the post before anything has changed: state, values and m_old are
    // all as before.
    if (BeforePost)
        BeforePost();
    const TDataSetState was = m_state;
    // AfterPost runs in browse state already, so a Post called from inside it returns at once and
    // does not recurse. m_old is cleared only after AfterPost succeeds, so a failed post can still
    // be cancelled.
    setState(TDataSetState::dsBrowse);
    try {
        if (AfterPost)
            AfterPost();
    } catch (...) {
        setState(was);  // not written: the row keeps its changes and its state
        throw;
    }
    m_old.clear();
}

void TMemTable::Cancel()
{
    if (!Editing())
        return;
    if (BeforeCancel)
        BeforeCancel();
    if (m_state == TDataSetState::dsInsert) {
        const int row = m_cur;
        // Browsing before the view hears of it: a view that moves its cursor away from the
        // vanishing row must not post it.
        setState(TDataSetState::dsBrowse);
        notifyAboutToRemove(row);
        m_rows.erase(m_rows.begin() + row);
        notifyRemoved(row);
        // The row that moved up becomes current, or the new last one. Cancelling row 3 of four
        // leaves three rows and min(3, 2) = 2.
        m_cur = m_rows.empty() ? -1 : qMin(row, RecordCount() - 1);
        notifyCurrent();
    } else {
        // The whole row goes back, including values set through SetValueDirect since the edit
        // began.
        m_rows[size_t(m_cur)].values = m_old;
        setState(TDataSetState::dsBrowse);
        notifyRow(m_cur);
    }
    m_old.clear();
    if (AfterCancel)
        AfterCancel();
}

void TMemTable::Delete()
{
    // A row never posted is only taken back, so the cancel hooks run and the delete hooks do not.
    if (m_state == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (m_cur < 0)
        return;
    // Pending changes are undone first, so BeforeDelete sees the record as it was before the edit.
    if (m_state == TDataSetState::dsEdit)
        Cancel();
    if (BeforeDelete)
        BeforeDelete();
    // BeforeDelete may throw to keep the row, so nothing is removed before this point.
    const int row = m_cur;
    notifyAboutToRemove(row);
    m_rows.erase(m_rows.begin() + row);
    notifyRemoved(row);
    m_cur = m_rows.empty() ? -1 : qMin(row, RecordCount() - 1);
    // Neither flag is raised while rows remain, even after the last row was deleted, so a loop
    // that deletes until Eof empties the set.
    m_eof = m_bof = m_rows.empty();
    notifyCurrent();
    if (AfterDelete)
        AfterDelete();
}

QVariant TMemTable::Value(int row, int field) const
{
    // A bad row or field gives NULL and no error. FieldValue relies on this for unknown names,
    // where FieldIndex returns -1.
    if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount())
        return {};
    // Calculated fields are asked for on each reading and not kept, so they follow the other
    // fields of the row at once.
    if (field >= m_firstCalc && field < m_endCalc)
        return CalcValue ? CalcValue(row, field) : QVariant();
    const QVariant& v = m_rows[size_t(row)].values[size_t(field)];
    if (v.typeId() == QMetaType::QString && m_fields[size_t(field)].DataType == ColumnType::Timestamp) {
        // kept once made: a form reads the record's dates on every step, a grid on every paint
        QVariant& stored = const_cast<QVariant&>(v);
        // Text that cannot be read is replaced by NULL here, so it too is parsed just once. From
        // now on StoredValue returns the converted value and no longer the text.
        stored = typed(field, v);
        return stored;
    }
    return v;
}

QVariant TMemTable::Value(int field) const { return Value(m_cur, field); }

QVariant TMemTable::FieldValue(const QString& name) const { return Value(m_cur, FieldIndex(name)); }

void TMemTable::SetValue(int field, const QVariant& value)
{
    // Both checks come before Edit, so a refused value does not put the row into edit state.
    if (field < 0 || field >= FieldCount())
        throw VarodanError(QStringLiteral("Unbekanntes Feld."));
    if (m_fields[size_t(field)].ReadOnly)
        throw VarodanError(QStringLiteral("Das Feld \"%1\" kann nicht geändert werden.").arg(m_fields[size_t(field)].DisplayName()));
    // Edit throws when there is no current row, which makes the index m_cur below valid.
    if (!Editing())
        Edit();
    QVariant v = value;
    // This applies to fields of every type: clearing a number gives NULL, where typed alone would
    // turn the empty text into 0.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
        v = QVariant();
    m_rows[size_t(m_cur)].values[size_t(field)] = typed(field, v);
    notifyRow(m_cur);
}

void TMemTable::SetFieldValue(const QString& name, const QVariant& value)
{
    const int f = FieldIndex(name);
    if (f < 0)
        throw VarodanError(QStringLiteral("Das Feld \"%1\" gibt es nicht.").arg(name));
    SetValue(f, value);
}

// Takes any row, not just the current one, and also writes fields marked read-only. An index out
// of range is ignored, and an empty text in a text field stays empty instead of becoming NULL.
void TMemTable::SetValueDirect(int row, int field, const QVariant& value)
{
    if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount())
        return;
    m_rows[size_t(row)].values[size_t(field)] = typed(field, value);
    notifyRow(row);
}

QVariant TMemTable::ValueFromText(int field, const QString& text) const
{
    // An empty text means NULL for every kind and never reaches the parser, so it cannot raise a
    // conversion error.
    if (text.isEmpty())
        return {};
    return FieldValueFromText(m_fields.at(size_t(field)).Kind(), text);
}

QString TMemTable::DisplayText(int row, int field) const
{
    const TMemField& f = m_fields.at(size_t(field));
    const QVariant v = Value(row, field);
    if (v.isNull() && f.Kind() == TFieldKind::fkFloat)
        return {};  // an empty cell stays empty, not "0"
    return FieldToDisplayText(f.Kind(), v, f.DisplayFormat);
}

// Bookmarks count from 1, so the 0 returned without a current row matches no row later.
TMemTable::Bookmark TMemTable::GetBookmark() const { return m_cur < 0 ? 0 : m_rows[size_t(m_cur)].bookmark; }

int TMemTable::RowOfBookmark(Bookmark bookmark) const
{
    // Inserts and deletes shift the row indexes but not the bookmarks, so the index has to be
    // searched anew each time.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].bookmark == bookmark)
            return int(i);
    return -1;
}

bool TMemTable::GotoBookmark(Bookmark bookmark)
{
    const int row = RowOfBookmark(bookmark);
    if (row < 0)
        return false;
    // Moving to another row posts a pending edit and runs the scroll hooks; the bookmark of the
    // current row does neither.
    SetRecNo(row);
    return true;
}

int TMemTable::LocateText(int field, const QString& text, bool partial, int start) const
{
    if (field < 0 || field >= FieldCount())
        return -1;
    // The search compares what the user sees, the formatted text, not the stored value. To find
    // the next match, pass the last hit plus one as start. With partial, an empty text matches the
    // first row looked at.
    for (int r = qMax(0, start); r < RecordCount(); ++r) {
        const QString s = DisplayText(r, field);
        if (partial ? s.startsWith(text, Qt::CaseInsensitive) : s.compare(text, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

int TMemTable::LocateValue(int field, const QVariant& value) const
{
    if (field < 0 || field >= FieldCount())
        return -1;
    // The value is converted as the cells were, so the text "42" finds 42 in an integer field, and
    // a null finds the first empty cell.
    const QVariant t = typed(field, value);
    for (int r = 0; r < RecordCount(); ++r)
        if (Value(r, field) == t)
            return r;
    return -1;
}

void TMemTable::EnableControls()
{
    // Calls nest: after two disables only the second enable brings the count to 0 and sends the
    // reset. A surplus call at 0 changes nothing.
    if (m_disabled > 0 && --m_disabled == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        notifyAboutToReset();
        notifyReset();
    }
}

double TMemTable::Sum(int field) const
{
    double s = 0;
    // Reads the stored values directly, so the field index must be valid and CalcValue is not
    // asked. NULL adds 0.
    for (const Row& r : m_rows)
        s += r.values[size_t(field)].toDouble();  // numbers are converted at load
    return s;
}

double TMemTable::Sum(int field, const std::vector<int>& rows) const
{
    double s = 0;
    // Goes through Value, so calculated fields are included and a row index out of range adds 0.
    for (int r : rows)
        s += Value(r, field).toDouble();
    return s;
}

void TMemTable::notifyAboutToReset()
{
    if (m_listener && !m_disabled)
        m_listener->memAboutToReset();
}

void TMemTable::notifyAboutToInsert(int row)
{
    // Announcements before a change are simply dropped while controls are disabled; the flag that
    // notifyInserted sets afterwards is enough for EnableControls to send a full reset pair.
    if (m_listener && !m_disabled)
        m_listener->memAboutToInsert(row);
}

void TMemTable::notifyAboutToRemove(int row)
{
    if (m_listener && !m_disabled)
        m_listener->memAboutToRemove(row);
}

void TMemTable::notifyReset()
{
    // Without a listener nothing is noted either, so one attached later gets no reset for changes
    // made before it came.
    if (!m_listener)
        return;
    if (m_disabled) {
        m_changedWhileDisabled = true;
        return;
    }
    m_listener->memReset();
}

void TMemTable::notifyRow(int row)
{
    if (m_listener && !m_disabled)
        m_listener->memRowChanged(row);
}

void TMemTable::notifyInserted(int row)
{
    if (!m_listener)
        return;
    if (m_disabled)
        m_changedWhileDisabled = true;
    else
        m_listener->memRowInserted(row);
}

void TMemTable::notifyRemoved(int row)
{
    if (!m_listener)
        return;
    // Single inserts and removals are not queued. The row numbers would be out of date by the time
    // controls are enabled, so one flag stands for all of them.
    if (m_disabled)
        m_changedWhileDisabled = true;
    else
        m_listener->memRowRemoved(row);
}

void TMemTable::notifyCurrent()
{
    if (m_listener && !m_disabled)
        m_listener->memCurrentChanged(m_cur);
}
