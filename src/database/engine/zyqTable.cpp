/*
 * Holds a table's rows in memory and lets a caller walk, search and edit them one record at a
 * time. Opening reads the columns, picks a key and loads the rows; edits collect in a separate
 * buffer that is either posted with one INSERT or UPDATE or cancelled, so state, current index,
 * buffer and modified bits have to change together. The temporary variant runs a read-only query,
 * copies its result into a temporary table and opens that through the same base code; it has to be
 * prepared before parameters are set and before it is opened, and closing it can drop the table
 * again.
 */
#include "zyqTable.h"

#include "BulkStatement.h"
#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlText.h"
#include "Transaction.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <memory>

namespace {

QString rightTrimmed(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

bool isText(ColumnType t) { return t == ColumnType::Varchar; }
bool isMemo(ColumnType t) { return t == ColumnType::Clob; }

// Compares names without regard to case and returns the first match, or -1; callers use the index
// for m_fields, m_buffer, m_fieldModified and each loaded row alike, so these must keep the same
// column order.
int indexOfField(const QList<TzyqField>& fields, const QString& name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
TzyqTable::~TzyqTable() = default;

void TzyqTable::SetDatabaseName(const QString& name)
{
    // Closes before the name changes, because BeforeClose() still needs the old connection to drop
    // a temporary table.
    if (Active())
        Close();
    m_databaseName = name;
}

void TzyqTable::SetTableName(const QString& name)
{
    // The old name must still be set while closing: TzyqTemporary::BeforeClose() drops the table
    // by TableName().
    if (Active())
        Close();
    m_tableName = name;
}

QSqlDatabase TzyqTable::database() const { return DatabaseConnection(m_databaseName); }

void TzyqTable::CheckActive()
{
    if (!Active() && m_allowAutoOpen)
        Open();
    if (!Active())
        throw DatabaseError(QStringLiteral("Tabelle %1 ist nicht geöffnet").arg(m_tableName));
}

// Order expressions replace the index fields completely when there are any. Otherwise an index
// field such as "t.Name desc" is split into column Name and direction DESC and becomes the quoted
// column followed by DESC. The key comes last, so rows that are equal in the other terms still
// load in a stable order.
QString TzyqTable::orderClause() const
{
    const SqlDialect& d = SqlDialect::of(database());
    QStringList terms = m_orderExpressions;
    for (const QString& item : m_orderExpressions.isEmpty() ? m_indexFields : QStringList()) {
        QStringList parts = item.simplified().split(QLatin1Char(' '));
        QString column = parts.value(0);
        column = column.mid(column.lastIndexOf(QLatin1Char('.')) + 1);
        const QString dir = parts.value(1).toUpper();
        if (parts.size() > 2 || !SqlDialect::isValidIdentifier(column)
            || !(dir.isEmpty() || dir == QLatin1String("ASC") || dir == QLatin1String("DESC")))
            continue;  // not a plain column: the order falls back to the key
        terms << d.quoteIdentifier(column) + (dir.isEmpty() ? QString() : QLatin1Char(' ') + dir);
    }
    if (!KeyField().isEmpty() && indexOfField(m_fields, KeyField()) >= 0)
        terms << d.quoteIdentifier(KeyField());
    return terms.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + terms.join(QLatin1String(", "));
}

void TzyqTable::Open()
{
    if (Active())
        return;
    const QSqlDatabase db = database();
    const SqlDialect& d = SqlDialect::of(db);
    m_fields.clear();
    // The hidden column is left out of the fields, so it is neither selected nor written, though
    // orderClause() can still sort by it.
    for (const DbColumnInfo& c : d.tableColumns(db, m_tableName))
        if (m_hiddenColumn.isEmpty() || c.name.compare(m_hiddenColumn, Qt::CaseInsensitive) != 0)
            m_fields.append({c.name, c.type, c.size, false});
    if (m_fields.isEmpty())
        throw DatabaseError(QStringLiteral("Tabelle %1 nicht gefunden").arg(m_tableName),
                            DbErrorKind::MissingTable);
    // The key is chosen in steps: a primary key of exactly one column, else the first identity
    // column, else a column called ID. A primary key over two columns does not count, since the
    // WHERE clauses here compare a single column.
    m_tableKey.clear();
    const QStringList primary = d.primaryKeyColumns(db, m_tableName);
    if (primary.size() == 1)
        m_tableKey = primary.first();
    for (int i = 0; i < m_fields.size() && m_tableKey.isEmpty(); ++i)
        if (m_fields[i].type == ColumnType::Identity)
            m_tableKey = m_fields[i].name;
    if (m_tableKey.isEmpty() && indexOfField(m_fields, QStringLiteral("ID")) >= 0)
        m_tableKey = QStringLiteral("ID");
    // Loaded before the state changes, so an error while reading leaves the table inactive.
    load();
    m_state = State::Browse;
    m_current = m_rows.isEmpty() ? -1 : 0;
}

void TzyqTable::load()
{
    const QSqlDatabase db = database();
    const SqlDialect& d = SqlDialect::of(db);
    QStringList cols;
    for (const TzyqField& f : m_fields)
        cols << d.quoteIdentifier(f.name);
    QSqlQuery q = PrepareQuery(db, QStringLiteral("SELECT %1 FROM %2%3")
                                       .arg(cols.join(QLatin1String(", ")),
                                            d.quoteIdentifier(m_tableName), orderClause()));
    ExecQuery(q);
    // The old rows go only after the new query has run, so an error before this point keeps them.
    m_rows.clear();
    while (q.next()) {
        QVector<QVariant> row(m_fields.size());
        for (int i = 0; i < m_fields.size(); ++i)
            row[i] = fromDb(q.value(i), m_fields[i].type);
        m_rows.append(row);
    }
}

// Brings a value to one fixed C++ type per column type, with an empty QVariant for NULL. Stored
// rows, SetValue() input and Locate() arguments all pass through here, so comparing them does not
// depend on the type a driver or caller delivers; all the integer types, for instance, become
// 64-bit.
QVariant TzyqTable::fromDb(const QVariant& v, ColumnType type) const
{
    if (v.isNull())
        return {};
    switch (type) {
    case ColumnType::Timestamp: {
        const QDateTime dt = SqlDialect::toDateTime(v);
        // A timestamp that cannot be read is treated like NULL instead of being kept as an invalid
        // date.
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case ColumnType::Boolean:
        return v.toBool();
    case ColumnType::Float:
        return v.toDouble();
    case ColumnType::Identity:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
        return v.toLongLong();
    case ColumnType::Varchar:
    case ColumnType::Clob:
        return v.toString();
    case ColumnType::Blob:
        return v.toByteArray();
    }
    return v;
}

void TzyqTable::Close()
{
    if (!Active())
        return;
    // Runs while the table still counts as active and before the rows are cleared, so a derived
    // class can do its own cleaning up first.
    BeforeClose();
    m_state = State::Inactive;
    m_rows.clear();
    m_buffer.clear();
    m_current = -1;
    m_fieldModified.clear();
}

// Reloads the rows and looks for the former key, because the position may have shifted: a record
// at index 4 is at index 3 once an earlier one was deleted elsewhere. If the key is gone or was
// NULL, the first row becomes current. An edit in progress ends without being written.
void TzyqTable::Refresh()
{
    CheckActive();
    const int keyIndex = indexOfField(m_fields, KeyField());
    const QVariant key = (keyIndex >= 0 && m_current >= 0) ? m_rows[m_current][keyIndex] : QVariant();
    load();
    m_state = State::Browse;
    m_current = m_rows.isEmpty() ? -1 : 0;
    if (!key.isNull())
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i][keyIndex] == key)
                m_current = i;
}

void TzyqTable::RefreshOrOpen()
{
    if (!Active())
        Open();
    else if (m_state == State::Browse)
        Refresh();
}

int TzyqTable::RecordCount()
{
    CheckActive();
    return int(m_rows.size());
}

// Counts from 0; -1 means there are no rows, and a value equal to RecordCount() means the cursor
// has passed the last one.
int TzyqTable::RecNo()
{
    CheckActive();
    return m_current;
}

void TzyqTable::First()
{
    CheckActive();
    m_current = m_rows.isEmpty() ? -1 : 0;
}

void TzyqTable::Next()
{
    CheckActive();
    // May step one past the last row, which is what Eof() reports. With three rows the index goes
    // 0, 1, 2, 3; at 3 Eof() is true, and Prior() leads back to 2.
    if (m_current >= 0 && m_current < m_rows.size())
        ++m_current;
}

void TzyqTable::Prior()
{
    CheckActive();
    if (m_current > 0)
        --m_current;
}

bool TzyqTable::Eof()
{
    CheckActive();
    return m_current < 0 || m_current >= m_rows.size();
}

// Searches the loaded rows from the first one, wherever the cursor stands, and moves the cursor
// only on a hit. Text is compared without regard to case and a NULL text never matches; for other
// types the value is converted first, and an empty value finds a NULL.
bool TzyqTable::Locate(const QString& field, const QVariant& value)
{
    CheckActive();
    const int i = fieldIndexOrThrow(field);
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant& v = m_rows[r][i];
        const bool same = (isText(m_fields[i].type) || isMemo(m_fields[i].type))
            ? (!v.isNull() && v.toString().compare(value.toString(), Qt::CaseInsensitive) == 0)
            : v == fromDb(value, m_fields[i].type);
        if (same) {
            m_current = r;
            return true;
        }
    }
    return false;
}

const QList<TzyqField>& TzyqTable::Fields()
{
    CheckActive();
    return m_fields;
}

int TzyqTable::FieldIndex(const QString& name)
{
    CheckActive();
    return indexOfField(m_fields, name);
}

int TzyqTable::fieldIndexOrThrow(const QString& name)
{
    const int i = indexOfField(m_fields, name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Feld %1 nicht gefunden in %2").arg(name, m_tableName));
    return i;
}

// While editing or inserting, the buffer is read, so a caller sees its own unsaved values;
// otherwise the current row is, and the result is empty when there is none.
QVariant TzyqTable::Value(const QString& field)
{
    CheckActive();
    const int i = fieldIndexOrThrow(field);
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer[i];
    if (m_current < 0 || m_current >= m_rows.size())
        return {};
    return m_rows[m_current][i];
}

void TzyqTable::SetValue(const QString& field, const QVariant& value)
{
    CheckActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DatabaseError(QStringLiteral("Tabelle %1 ist nicht im Bearbeitungsmodus").arg(m_tableName));
    const int i = fieldIndexOrThrow(field);
    if (m_fields[i].readOnly)
        throw DatabaseError(QStringLiteral("Feld %1 kann nicht geändert werden").arg(field));
    // Converted on the way in, so the buffer holds the same types as a loaded row. The bit is set
    // even when the value is equal to the old one, and Post() then writes it.
    m_buffer[i] = value.isNull() ? QVariant() : fromDb(value, m_fields[i].type);
    m_fieldModified.setBit(i);
}

// Works on a copy of the row, so m_rows keeps the values as read; Post() needs the old key from
// there. A call during Edit or Insert changes nothing and keeps the buffer.
void TzyqTable::Edit()
{
    CheckActive();
    if (m_state != State::Browse)
        return;
    if (m_current < 0 || m_current >= m_rows.size())
        throw DatabaseError(QStringLiteral("Kein Datensatz in %1").arg(m_tableName));
    m_buffer = m_rows[m_current];
    m_fieldModified = QBitArray(m_fields.size());
    m_state = State::Edit;
}

void TzyqTable::Insert()
{
    CheckActive();
    if (m_state != State::Browse)
        Cancel();
    // All fields start empty and unmarked. Post() names just the marked ones in the INSERT, so the
    // engine's defaults apply to the rest.
    m_buffer = QVector<QVariant>(m_fields.size());
    m_fieldModified = QBitArray(m_fields.size());
    m_state = State::Insert;
}

// Touches only fields that were set in this edit, so stored text is not altered by saving another
// field. With trimming and m_nullEmptyStrings both on, "ab  " in a Varchar field becomes "ab", and
// a value of blanks becomes empty and then NULL. Memo fields are trimmed only if m_rTrimMemos is
// set as well.
void TzyqTable::cleanStrings()
{
    if (!m_rTrimStrings && !m_nullEmptyStrings)
        return;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_fieldModified.testBit(i) || m_fields[i].readOnly || m_buffer[i].isNull())
            continue;
        const ColumnType t = m_fields[i].type;
        if (!isText(t) && !isMemo(t))
            continue;
        QString s = m_buffer[i].toString();
        if ((isText(t) && m_rTrimStrings) || (isMemo(t) && m_rTrimMemos))
            s = rightTrimmed(s);
        m_buffer[i] = (m_nullEmptyStrings && s.isEmpty()) ? QVariant() : QVariant(s);
    }
}

// Writes the marked fields and then replaces the row in memory with what the database holds. State
// and buffer are reset at the very end, so when the statement fails the record is still being
// edited and the caller can correct it or call Cancel().
void TzyqTable::Post()
{
    CheckActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    cleanStrings();
    const QSqlDatabase db = database();
    const SqlDialect& d = SqlDialect::of(db);
    const int keyIndex = indexOfField(m_fields, KeyField());
    // identity columns are the engine's to fill; any other key is written like a value
    QList<int> changed;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fieldModified.testBit(i) && m_fields[i].type != ColumnType::Identity)
            changed << i;

    if (m_state == State::Insert) {
        QStringList cols, values;
        for (int i : changed) {
            cols << d.quoteIdentifier(m_fields[i].name);
            // Placeholders carry the field index rather than the column name, so a column name
            // with unusual characters cannot break the parameter syntax.
            values << QStringLiteral(":v%1").arg(i);
        }
        // With no field set, a column list would be empty and invalid SQL, hence DEFAULT VALUES.
        QString sql = cols.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(d.quoteIdentifier(m_tableName))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(d.quoteIdentifier(m_tableName), cols.join(QLatin1String(", ")),
                       values.join(QLatin1String(", ")));
        if (keyIndex >= 0)
            sql += d.returning(KeyField());
        QSqlQuery q = PrepareQuery(db, sql);
        for (int i : changed)
            d.bindValue(q, QStringLiteral(":v%1").arg(i), m_buffer[i]);
        ExecQuery(q);
        if (keyIndex >= 0) {
            if (!q.next())
                throw DatabaseError(QStringLiteral("INSERT lieferte keinen Schlüssel"));
            m_buffer[keyIndex] = fromDb(q.value(0), m_fields[keyIndex].type);
            // Ends the result of the INSERT before readRecord() starts a query of its own on the
            // connection.
            q.finish();
        }
        // what the engine stored (defaults, rounding triggers), not what was sent
        m_rows.append(keyIndex >= 0 ? readRecord(m_buffer[keyIndex], m_buffer) : m_buffer);
        // The new record stands at the end of the list whatever the sort order says, until the
        // next load() puts it in its place.
        m_current = int(m_rows.size() - 1);
    } else {
        if (keyIndex < 0)
            throw DatabaseError(QStringLiteral("Tabelle %1 hat kein Schlüsselfeld").arg(m_tableName));
        if (!changed.isEmpty()) {
            QStringList sets;
            for (int i : changed)
                sets << d.quoteIdentifier(m_fields[i].name) + QStringLiteral(" = :v%1").arg(i);
            QSqlQuery q = PrepareQuery(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key")
                                               .arg(d.quoteIdentifier(m_tableName),
                                                    sets.join(QLatin1String(", ")),
                                                    d.quoteIdentifier(KeyField())));
            for (int i : changed)
                d.bindValue(q, QStringLiteral(":v%1").arg(i), m_buffer[i]);
            // the record as it was read: its key may be among the changed fields
            d.bindValue(q, QStringLiteral(":key"), m_rows[m_current][keyIndex]);
            ExecQuery(q);
            if (q.numRowsAffected() != 1)
                throw DatabaseError(QStringLiteral("Der Datensatz in %1 wurde nicht gespeichert: er wurde "
                                                   "inzwischen gelöscht oder sein Schlüssel geändert.")
                                        .arg(m_tableName));
        }
        // Read back under the new key: if a key that is not an identity column was changed from 5
        // to 7, the UPDATE looked for 5, but the row is now found under 7.
        m_rows[m_current] = readRecord(m_buffer[keyIndex], m_buffer);
    }
    m_state = State::Browse;
    m_buffer.clear();
    m_fieldModified.clear();
}

void TzyqTable::Cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_state = State::Browse;
    m_buffer.clear();
    m_fieldModified.clear();
}

void TzyqTable::Delete()
{
    CheckActive();
    // A pending edit or insert is dropped first, so the record that gets deleted is the current
    // row in m_rows.
    Cancel();
    if (m_current < 0 || m_current >= m_rows.size())
        return;
    const int keyIndex = indexOfField(m_fields, KeyField());
    if (keyIndex < 0)
        throw DatabaseError(QStringLiteral("Tabelle %1 hat kein Schlüsselfeld").arg(m_tableName));
    const QSqlDatabase db = database();
    const SqlDialect& d = SqlDialect::of(db);
    QSqlQuery q = PrepareQuery(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :key")
                                       .arg(d.quoteIdentifier(m_tableName), d.quoteIdentifier(KeyField())));
    q.bindValue(QStringLiteral(":key"), m_rows[m_current][keyIndex]);
    ExecQuery(q);
    m_rows.removeAt(m_current);
    // After the removal the same index points to the following row. If the last one was deleted,
    // the cursor moves back by one, and to -1 when no row is left.
    if (m_current >= m_rows.size())
        m_current = int(m_rows.size()) - 1;
}

void TzyqTable::EmptyTable()
{
    // Opens the table even when automatic opening is switched off, unlike CheckActive().
    if (!Active())
        Open();
    Cancel();
    const QSqlDatabase db = database();
    ExecSql(db, QStringLiteral("DELETE FROM ") + SqlDialect::of(db).quoteIdentifier(m_tableName));
    m_rows.clear();
    m_current = -1;
}

// Selects the columns in the order of m_fields, so the result can stand in for a row of m_rows. If
// no row has the key, the caller gets its own values back.
QVector<QVariant> TzyqTable::readRecord(const QVariant& key, const QVector<QVariant>& fallback)
{
    const QSqlDatabase db = database();
    const SqlDialect& d = SqlDialect::of(db);
    QStringList cols;
    for (const TzyqField& f : m_fields)
        cols << d.quoteIdentifier(f.name);
    QSqlQuery q = PrepareQuery(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :key")
                                       .arg(cols.join(QLatin1String(", ")), d.quoteIdentifier(m_tableName),
                                            d.quoteIdentifier(KeyField())));
    d.bindValue(q, QStringLiteral(":key"), key);
    ExecQuery(q);
    if (!q.next())
        return fallback;
    QVector<QVariant> row(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        row[i] = fromDb(q.value(i), m_fields[i].type);
    return row;
}

bool TzyqTable::rowExists(const QVariant& key)
{
    const QSqlDatabase db = database();
    const SqlDialect& d = SqlDialect::of(db);
    QSqlQuery q = PrepareQuery(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :key")
                                       .arg(d.quoteIdentifier(m_tableName), d.quoteIdentifier(KeyField())));
    q.bindValue(QStringLiteral(":key"), key);
    ExecQuery(q);
    return q.next();
}

// Works with SELECTs alone: it checks that the row is still there, reloads so that editing starts
// from current values, and enters Edit once the cursor is on the same key again. A missing row is
// tried again just like an error. With maxTries 2 there are up to three attempts and two pauses
// between them.
bool TzyqTable::GetRecordLock(int maxTries, int tryDelay)
{
    CheckActive();
    if (m_state == State::Edit)
        return true;
    const int keyIndex = indexOfField(m_fields, KeyField());
    // Without a key or a current row there is nothing to find again after the reload, so no
    // attempt is made.
    if (keyIndex < 0 || m_current < 0 || m_current >= m_rows.size())
        return false;
    const QVariant key = m_rows[m_current][keyIndex];
    for (int attempt = 0; attempt <= maxTries; ++attempt) {
        try {
            if (rowExists(key)) {
                Refresh();
                if (m_current >= 0 && m_rows[m_current][keyIndex] == key) {
                    Edit();
                    return true;
                }
            }
        } catch (const DatabaseError&) {
            // a locked engine answers later; the result reports the failure
        }
        if (attempt < maxTries)
            QThread::msleep(qMax(0, tryDelay));
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
TzyqTemporary::~TzyqTemporary()
{
    // Closing has to happen here: once the base destructor runs, this class's BeforeClose() can no
    // longer be reached. Exceptions stop here because one that leaves a destructor ends the
    // program.
    try {
        Close();
    } catch (...) {
    }
}

// Blank text drops the parameters at once. Other text leaves them as they are, so Prepare() has to
// be called again for them to match the new statement.
void TzyqTemporary::SetSQL(const QStringList& sql)
{
    m_sql = sql;
    if (sql.join(QLatin1Char('\n')).trimmed().isEmpty())
        Unprepare();
}

void TzyqTemporary::SetAutoTableName(bool on)
{
    m_autoTableName = on;
    if (on)
        SetTableName(MakeTableName());
}

// Collects the parameters under lower-case names, which makes ParamByName() ignore case, and keeps
// the spelling of the text beside them. Each one starts out NULL and values set earlier are lost,
// so parameters are to be set after this call. Blank text leaves the object unprepared.
void TzyqTemporary::Prepare()
{
    m_params.clear();
    m_paramNames.clear();
    const QString text = m_sql.join(QLatin1Char('\n'));
    m_prepared = false;
    if (text.trimmed().isEmpty())
        return;
    for (const QString& name : SqlParameterNames(text)) {
        m_params.insert(name.toLower(), QVariant());
        m_paramNames.insert(name.toLower(), name);
    }
    m_prepared = true;
}

void TzyqTemporary::Unprepare()
{
    m_params.clear();
    m_paramNames.clear();
    m_prepared = false;
}

// Hands out a reference to the stored value, so the caller sets a parameter by assigning to it.
// The reference must not be kept across Prepare(), Unprepare() or a blank SetSQL(), which clear
// the container.
QVariant& TzyqTemporary::ParamByName(const QString& name)
{
    const auto it = m_params.find(name.toLower());
    if (it == m_params.end())
        throw DatabaseError(QStringLiteral("Parameter %1 nicht gefunden").arg(name));
    return it.value();
}

// Joins thread id, time and a counter, all in hexadecimal. The time is cut into groups of nine
// digits before conversion: 1234567890 gives 123456789 and 0, hence 75BCD15_0. The counter is
// shared by all threads and tells apart names made within the same millisecond.
QString TzyqTemporary::MakeTableName()
{
    static QAtomicInteger<quint32> counter;
    const QString tick = QString::number(QDateTime::currentMSecsSinceEpoch() % 10000000000LL);
    QStringList pieces;
    for (qsizetype i = 0; i < tick.size(); i += 9)
        pieces << QString::number(tick.mid(i, 9).toLongLong(), 16).toUpper();
    return QStringLiteral("tt%1_%2_%3")
        .arg(QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()), 16).toUpper(),
             pieces.join(QLatin1Char('_')),
             QString::number(counter.fetchAndAddRelaxed(1) + 1, 16).toUpper());
}

// Runs the query, stores its rows in a temporary table together with their row number, adds
// indexes for the ORDER BY columns and lets the base class open the result. Unless prepared, it
// opens an existing table instead, and as m_created stays false, closing does not drop that one.
void TzyqTemporary::Open()
{
    if (Active())
        return;
    m_created = false;
    // Clears what an earlier query left behind; otherwise an existing table would be sorted by a
    // row-number column it need not have.
    SetOrderExpressions({});
    SetHiddenColumn({});
    if (!m_prepared) {  // an existing table of that name
        TzyqTable::Open();
        return;
    }
    const QString text = m_sql.join(QLatin1Char('\n')).trimmed();
    if (text.isEmpty())
        throw DatabaseError(QStringLiteral("No selection SQL"));
    CheckReadOnlyStatement(text);
    if (TableName().isEmpty())
        SetTableName(MakeTableName());
    QStringList items;
    if (SplitOrderBy(text, nullptr, &items))
        m_idxList = items;
    const QString select = NameSelectExpressions(text);
    const QSqlDatabase db = database();
    const SqlDialect& d = SqlDialect::of(db);
    // both engines look in the temporary schema first: a permanent table of that name would be
    // shadowed while open and could be reached by a drop
    if (d.permanentTableExists(db, TableName()))
        throw DatabaseError(QStringLiteral("Der Name %1 gehört einer Tabelle der Datenbank; "
                                           "er kann nicht für eine Abfrage verwendet werden.")
                                .arg(TableName()));
    // The rows in the selection's own order, read where the text can neither write nor act on
    // the server; the temporary table keeps that order in a column of its own.
    SqlBinds binds;
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        binds.append({QLatin1Char(':') + it.key(), it.value()});
    const ReadOnlyResult result = ExecReadOnlyQuery(db, select, binds);

    const QString table = d.temporaryTable(TableName());
    // The name is qualified with the temporary schema, so this removes a leftover of an earlier
    // run and cannot hit a permanent table.
    ExecSql(db, QStringLiteral("DROP TABLE IF EXISTS ") + table);
    d.createTemporaryTableLike(db, TableName(), select);  // described, never run
    m_created = true;
    try {
        QStringList columns;
        for (const DbColumnInfo& c : d.tableColumns(db, TableName()))
            columns << c.name;
        QString ordinal = QStringLiteral("zyq_ordinal");
        // A query may itself deliver a column called zyq_ordinal; the added one then becomes
        // zyq_ordinal_, and so on until the name is free.
        while (columns.contains(ordinal, Qt::CaseInsensitive))
            ordinal += QLatin1Char('_');
        ExecSql(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 INTEGER").arg(table, d.quoteIdentifier(ordinal)));
        {
            QStringList quoted, marks;
            for (QString c : columns + QStringList{ordinal}) {
                quoted << QLatin1Char('"') + c.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
                marks << QStringLiteral("?");
            }
            // unqualified, so PostgreSQL writes it by COPY: the name is the temporary table's alone
            Transaction transaction(db);
            // Declared after the transaction and therefore destroyed before it, so on an error the
            // statement is released before the rollback.
            const std::unique_ptr<BulkStatement> insert = PrepareBulkStatement(
                db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(d.quoteIdentifier(TableName()), quoted.join(QLatin1String(", ")),
                             marks.join(QLatin1String(", "))));
            for (int r = 0; r < result.rows.size(); ++r) {
                const QVariantList& row = result.rows[r];
                for (int c = 0; c < columns.size(); ++c)
                    insert->bind(c, row.value(c));
                // The row number takes the last placeholder: with three result columns the values
                // go to 0 to 2 and the number to 3.
                insert->bind(int(columns.size()), r);
                insert->exec();
            }
            // A COPY still in progress has to be ended before COMMIT can be sent.
            insert->finish();
            transaction.commit();
        }

        // the result columns the ORDER BY names (by position, expression of the select list or
        // name) get an index, as a table ordered by them would have
        const QList<SqlSelectItem> selectItems = SelectListItems(select);
        // Splits the sort direction and the NULLS part from the expression: "t.Name DESC NULLS
        // LAST" gives "t.Name". The first group is lazy, so it stops as soon as the rest is a
        // valid ending, and the dot also matches line breaks for expressions over several lines.
        static const QRegularExpression dirRe(
            QStringLiteral(R"(^(.*?)((?:\s+(?:ASC|DESC))?(?:\s+NULLS\s+(?:FIRST|LAST))?)$)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        int n = 0;
        for (const QString& item : m_idxList) {
            QString expr = dirRe.match(item.trimmed()).captured(1).trimmed();
            bool isNumber = false;
            const int position = expr.toInt(&isNumber);
            // Positions in ORDER BY count from 1, so "2 DESC" means columns[1].
            if (isNumber && position >= 1 && position <= columns.size()) {
                expr = columns[position - 1];
            } else {
                for (const SqlSelectItem& s : selectItems)
                    if (!s.name.isEmpty() && s.expression.simplified().compare(expr.simplified(), Qt::CaseInsensitive) == 0)
                        expr = s.name;
            }
            // Drops a table prefix and then the surrounding quotes, so that t."Name" can be
            // compared with the result column Name.
            QString column = expr.mid(expr.lastIndexOf(QLatin1Char('.')) + 1);
            if (column.startsWith(QLatin1Char('"')) && column.endsWith(QLatin1Char('"')) && column.size() > 2)
                column = column.mid(1, column.size() - 2);
            // An ORDER BY term that is no column of the result gets no index. The number goes up
            // only when an index is created, so the names run on without gaps: _0, _1 and so on.
            if (SqlDialect::isValidIdentifier(column) && columns.contains(column, Qt::CaseInsensitive))
                ExecSql(db, QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                .arg(d.quoteIdentifier(TableName() + QStringLiteral("_%1").arg(n++)),
                                     d.quoteIdentifier(TableName()), d.quoteIdentifier(column)));
        }
        SetIndexFields(m_idxList);
        SetHiddenColumn(ordinal);
        // From here on orderClause() sorts by the row number and passes over the index fields, so
        // the rows come back in the order the query delivered them.
        SetOrderExpressions({d.quoteIdentifier(ordinal)});
        TzyqTable::Open();
    } catch (...) {
        // Cleared first, so a later close does not try to drop the table again. A failing DROP is
        // swallowed so that the caller gets the original error.
        m_created = false;
        try {
            ExecSql(db, QStringLiteral("DROP TABLE IF EXISTS ") + table);
        } catch (...) {
        }
        throw;
    }
}

void TzyqTemporary::BeforeClose()
{
    // only the table this object made, and only in the temporary schema
    if (!m_dropOnClose || !m_created)
        return;
    // Reset before the DROP, so the table is dropped at most once for each successful Open(), even
    // if the statement fails.
    m_created = false;
    try {
        const QSqlDatabase db = database();
        ExecSql(db, QStringLiteral("DROP TABLE IF EXISTS ") + SqlDialect::of(db).temporaryTable(TableName()));
    } catch (...) {
        // a table that is already gone is no fault
    }
}
