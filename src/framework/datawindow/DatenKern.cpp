/*
 * Holds the record set of a data window and does its data work without showing anything. Load
 * builds the SELECT from base lines, filters and order and fills m_mem; the record commands move,
 * post, paste and delete in it. Commands turn exceptions into a TOutcome, while the functions that
 * write a row throw. UpdateID and UpdateInsert link the steps of a change: StartEditing or
 * CheckDelete notes the record, then UpdateRow or DeleteRow writes to that ID.
 * EreignisseIgnorieren mutes the event checks while the code itself fills the record set.
 */
#include "DatenKern.h"

#include "CheckFilter.h"
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "DmTables.h"
#include "DriverError.h"
#include "ExceptionText.h"
#include "Global.h"
#include "MemTable.h"
#include "MemTableWrite.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "zyqTable.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Takes the text with this number from the language table, or the fallback if there is no table or
// the text is empty. Placeholders are filled after that choice, so both kinds of text may contain
// %s, and /n stands for a line break in both.
QString kernText(int id, const QString& fallback, const QString& repl = {})
{
    QString t;
    if (TSprachStringsTxt* s = SprachStrings())
        t = s->LoadStr(id);
    if (t.isEmpty())
        t = fallback;
    t.replace(QLatin1String("%s"), repl);
    t.replace(QLatin1String("/n"), QLatin1String("\n"));
    return t;
}

// Typ 4 lands in the default and is kept as text; AddParamFields gives it a second field for its
// data.
ColumnType paramColumnType(int typ)
{
    switch (typ) {
    case 1: return ColumnType::Float;
    case 2: return ColumnType::Timestamp;
    case 3: return ColumnType::Clob;
    case 5: return ColumnType::Boolean;
    default: return ColumnType::Varchar;
    }
}

}  // namespace

// Turns an exception into the outcome a command returns. The exception itself travels along in
// error, so the caller can still get at the details behind the message.
TOutcome DatenOutcomeOf(const std::exception& e, std::exception_ptr error)
{
    // Has to be tested before VarodanError, its base class: that branch would keep just number and
    // text and turn a question into a refusal.
    if (const auto* refusal = dynamic_cast<const TDatenRefusal*>(&e)) {
        TOutcome o = refusal->outcome();
        o.error = error;
        return o;
    }
    TOutcome o = TOutcome::Of(TOutcome::Kind::Refused);
    o.error = error;
    if (const auto* driver = dynamic_cast<const DriverError*>(&e)) {
        // Without a pointer from the caller a copy of the driver error is wrapped, so the outcome
        // carries it in either case.
        if (!o.error)
            o.error = std::make_exception_ptr(*driver);
        o.message = driver->message();
    } else if (const auto* v = dynamic_cast<const VarodanError*>(&e)) {
        o.textNumber = v->textNumber();
        // A numbered text is looked up in the current language, with the exception's own message
        // as fallback.
        o.message = v->textNumber() > 0 ? kernText(v->textNumber(), v->message()) : v->message();
    } else {
        o.message = ExceptionText(e);
    }
    return o;
}

// The base class is initialised before m_outcome, so message and number are read before the
// outcome is moved away.
TDatenRefusal::TDatenRefusal(TOutcome outcome)
    : VarodanError(outcome.message, outcome.textNumber), m_outcome(std::move(outcome))
{
}

TDatenKern::TDatenKern() : m_mem(std::make_unique<TMemTable>()), m_zyq(std::make_unique<TzyqTemporary>())
{
    // The two hooks remember how the open edit began; PostedWrite later chooses between INSERT and
    // UPDATE by it. Rows put in while EreignisseIgnorieren is set do not count as the user's.
    m_mem->AfterInsert = [this] { if (!EreignisseIgnorieren) UpdateInsert = true; };
    m_mem->AfterEdit = [this] { if (!EreignisseIgnorieren) UpdateInsert = false; };
}

TDatenKern::~TDatenKern() = default;

// Callers test refused() and hand the refusal on, so the same sentence appears for deleting and
// pasting.
TOutcome TDatenKern::Schreibrecht() const
{
    if (NurLesen())
        return TOutcome::Refuse(2277, kernText(2277, QStringLiteral("Sie haben nur Leserechte für dieses Fenster.")));
    return TOutcome::Of(TOutcome::Kind::Done);
}

// The writer is kept between calls and replaced once TableName has changed. A reference from an
// earlier call is then no longer valid, so fetch it anew for each write.
TMemRowWriter& TDatenKern::writer()
{
    if (!m_writer || m_writer->TableName() != TableName)
        m_writer = std::make_unique<TMemRowWriter>(DatabaseConnection(), TableName);
    return *m_writer;
}

// Gives 0 when the record set has no ID field or the ID is still NULL. 0 is also what StartEditing
// notes for a new record.
qint64 TDatenKern::idOfCurrent() const
{
    const int id = m_mem->FieldIndex(QStringLiteral("ID"));
    return id >= 0 ? m_mem->Value(id).toLongLong() : 0;
}

// ---- the query

void TDatenKern::SetUseZyqTable(bool on)
{
    if (on == m_useZyq)
        return;
    m_useZyq = on;
    if (!on)
        m_zyq->Close();  // drops the temporary table
}

// The plain query for windows without one of their own; InsertRow also falls back on it when no
// base lines have been loaded.
TDatenQuery TDatenKern::TableQuery() const
{
    const SqlDialect& dialect = SqlDialect::of(DatabaseConnection());
    TDatenQuery query;
    query.BaseLines << QStringLiteral("SELECT *") << QStringLiteral("FROM ") + dialect.quoteIdentifier(TableName);
    return query;
}

// Collects the window's present filters, grouping and order. The query itself brings just the base
// lines and an extra condition, so a change to Filter or OrderString takes effect with the next
// Load.
TBuiltSql TDatenKern::BuildSql(const TDatenQuery& query) const
{
    TDataWindowSqlParts parts;
    parts.BaseLines = query.BaseLines;
    // the filter's stored text is never run; its bound form is
    parts.Filter = Filter;
    parts.Filtered = Filtered;
    parts.ImmerFilter = ImmerFilter;
    parts.RechteFilterR = RechteFilterR;
    parts.SchnellFilter = SchnellFilter;
    parts.ExtraWhere = query.ExtraWhere;
    parts.GroupString = GroupString;
    parts.OrderString = OrderString;
    parts.AllRecords = AllRecords;
    return BuildDataWindowSql(parts, SqlDialect::of(DatabaseConnection()));
}

// Fills m_mem either directly from the query or by way of the temporary table in m_zyq. On failure
// the outcome carries the SQL lines of the statement, so the caller can show what was run.
TDatenLoadOutcome TDatenKern::Load(const TDatenQuery& query)
{
    const QSqlDatabase db = DatabaseConnection();
    // Kept for InsertRow, which reads a new row back through the same base lines.
    m_baseLines = query.BaseLines;
    try {
        // Built before anything is touched: a filter that cannot be built leaves the loaded
        // records as they are.
        m_lastSql = BuildSql(query);
    } catch (const std::exception& e) {
        return DatenOutcomeOf(e, std::current_exception());
    }
    EreignisseIgnorieren = true;
    try {
        if (m_useZyq) {
            // the statement that fills the temporary table must be one query, as the
            // read-only road would take it
            CheckReadOnlyStatement(m_lastSql.Text());
            m_zyq->Unprepare();
            m_zyq->Close();
            m_zyq->SetSQL(m_lastSql.Lines);
            m_zyq->Prepare();
            // Binds may be named with a leading colon while ParamByName is given the bare name, so
            // ":id" becomes "id".
            for (const auto& [name, value] : m_lastSql.Binds)
                m_zyq->ParamByName(name.startsWith(QLatin1Char(':')) ? name.mid(1) : name) = value;
            m_zyq->Open();
            m_mem->LoadFromTable(*m_zyq, dmTab().FindTableByName(TableName));
        } else {
            m_mem->LoadFromReadOnlyQuery(db, m_lastSql.Text(), m_lastSql.Binds, dmTab().FindTableByName(TableName));
        }
    } catch (const std::exception& e) {
        // The flag must be cleared on this way out too; left set, later posts and deletes would
        // pass as the code's own and be ignored by the checks.
        EreignisseIgnorieren = false;
        TDatenLoadOutcome o = DatenOutcomeOf(e, std::current_exception());
        o.sqlLines = m_lastSql.Lines;
        return o;
    }
    EreignisseIgnorieren = false;
    // Comes after the load, when the query's fields are known, so that a parameter the query
    // already delivers is not added twice.
    AddParamFields();
    return TOutcome::Of(TOutcome::Kind::Done);
}

// Runs requery, which reports failure by throwing, and returns to the old position. With an open
// edit nothing happens, since a new load would drop what was typed.
TDatenLoadOutcome TDatenKern::Reload(const std::function<void()>& requery)
{
    if (Geaendert())
        return TOutcome::Of(TOutcome::Kind::Nothing);
    const int rec = m_mem->RecNo();
    m_mem->DisableControls();
    try {
        requery();
    } catch (const std::exception& e) {
        // DisableControls has to be paired with EnableControls on both ways out, or the display
        // would stay frozen.
        m_mem->EnableControls();
        TDatenLoadOutcome o = DatenOutcomeOf(e, std::current_exception());
        o.sqlLines = m_lastSql.Lines;
        return o;
    }
    m_mem->EnableControls();
    // The position is kept by number, not by record, and limited to what is left: record 7 of a
    // set that now has 5 rows becomes 4.
    if (rec >= 0 && m_mem->RecordCount() > 0)
        m_mem->SetRecNo(qMin(rec, m_mem->RecordCount() - 1));
    return TOutcome::Of(TOutcome::Kind::Done);
}

void TDatenKern::AddParamFields()
{
    if (!ParamList || m_mem->FieldIndex(QString()) >= 0)
        return;
    for (int i = 0; i < ParamList->Count(); ++i) {
        const TProjektParam* p = ParamList->Items(i);
        if (m_mem->FieldIndex(p->FieldName()) >= 0)
            continue;
        TMemField f;
        f.FieldName = p->FieldName();
        f.DisplayLabel = p->DisplayName();
        f.DataType = paramColumnType(p->Typ);
        // Tags from 1000 up mark fields that are parameters and no columns of the table; SortBy,
        // CheckPost and InsertRow leave them out by this test. The parameter at position 3 gets
        // 1003, its data field 2003.
        f.Tag = 1000 + i;
        f.DisplayWidth = 20;
        f.Visible = GlobalVars().ShowParamsInTab;
        m_mem->AddField(f);
        // The visible text and the data behind it are held apart for this type. SaveParamRecord
        // finds the second field again by the suffix _Data.
        if (p->Typ == 4) {
            TMemField d;
            d.FieldName = p->FieldName() + QStringLiteral("_Data");
            d.DisplayLabel = p->DisplayName() + QStringLiteral("_Data");
            d.Size = 100;
            d.Tag = 2000 + i;
            d.Visible = false;
            m_mem->AddField(d);
        }
    }
}

// Checks a sort read from storage before it gets near the SQL: the name must be a valid identifier
// and the column must exist in the table, which is asked of the database and so needs no loaded
// records. A field Summe with calcSortBy Betrag gives Field Summe, for the marker, and Column
// Betrag, quoted, for the ORDER BY.
std::optional<TDatenSort> TDatenKern::StoredSort(const QString& field, bool desc, const QString& calcSortBy) const
{
    if (field.isEmpty() || !SqlDialect::isValidIdentifier(field))
        return std::nullopt;
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    // a calculated field's sort is stored under its own name
    const QString sortBy = calcSortBy.isEmpty() ? field : calcSortBy;
    bool known = false;
    for (const DbColumnInfo& c : dialect.tableColumns(db, TableName))
        known = known || c.name.compare(sortBy, Qt::CaseInsensitive) == 0;
    if (!known)
        return std::nullopt;
    return TDatenSort{field, dialect.quoteIdentifier(sortBy), desc};
}

// Works out the sort for a clicked field but does not switch to it; that is left to UseSort, so a
// refusal leaves the old order in force. Refused are memo fields, parameter fields and calculated
// fields without a column to sort by.
TDatenSortOutcome TDatenKern::SortBy(int field, const QString& calcSortBy)
{
    if (field < 0 || field >= m_mem->FieldCount())
        return TOutcome::Of(TOutcome::Kind::Nothing);
    const TMemField& f = m_mem->Field(field);
    const QString sortBy = f.Calculated ? calcSortBy : f.FieldName;
    if (f.IsMemo() || sortBy.isEmpty() || f.Tag >= 1000)
        return TOutcome::Refuse(
            103, kernText(103, QStringLiteral("Nach dem Feld \"%s\" kann nicht sortiert werden."), f.DisplayName()),
            f.FieldName, TOutcome::Severity::Info);
    // Sorting means a new query, so an open edit is saved first. If Post does not succeed, its
    // outcome is returned in place of the sort.
    if (Geaendert()) {
        TOutcome posted = Post();
        if (!posted.ok())
            return posted;
    }
    const SqlDialect& dialect = SqlDialect::of(DatabaseConnection());
    TDatenSortOutcome sorted = TOutcome::Of(TOutcome::Kind::Done);
    sorted.sort.Field = f.FieldName;
    sorted.sort.Column = dialect.quoteIdentifier(sortBy);
    // The same field again turns the direction, another one starts ascending: after Name
    // ascending, Name gives descending and Ort gives ascending.
    sorted.sort.Desc = SortField.compare(f.FieldName, Qt::CaseInsensitive) == 0 ? !SortDesc : false;
    return sorted;
}

// Sets the order for the next BuildSql and loads nothing itself. orderItem goes into the SQL as it
// stands, so the column in it must already be quoted, as StoredSort and SortBy deliver it.
void TDatenKern::UseSort(const TDatenSort& sort, const QString& orderItem)
{
    OrderString = QStringLiteral("ORDER By ") + orderItem;
    SortField = sort.Field;
    SortDesc = sort.Desc;
}

QString TDatenKern::PlainSortItem(const QString& column, bool desc)
{
    return column + (desc ? QStringLiteral(" DESC") : QString());
}

bool TDatenKern::HatFilterProfil(const QString& fensterName)
{
    // Both sides are in capitals, so the case of the name does not matter: the window Kunden is
    // looked up as FILTERKUNDEN. One row is enough as an answer.
    return ExecQuery(DatabaseConnection(), QStringLiteral("SELECT 1 FROM DlgSettings WHERE UPPER(DlgName) = :dn"),
                     {{QStringLiteral(":dn"), (QStringLiteral("Filter") + fensterName).toUpper()}})
        .next();
}

// ---- the record

bool TDatenKern::Geaendert() const { return m_mem->Editing(); }

// RecNo counts from 0: with 3 records, record 2 is the last, so Next and Last are off and First
// and Prior on. During an edit movement and Insert are off and Save and Cancel take over, while
// Delete stays possible.
TDatenNavi TDatenKern::Navi() const
{
    const bool editing = Geaendert();
    const bool empty = m_mem->IsEmpty();
    const int rec = m_mem->RecNo();
    const int last = m_mem->RecordCount() - 1;
    TDatenNavi n;
    n.First = n.Prior = !editing && !empty && rec > 0;
    n.Next = n.Last = !editing && !empty && rec < last;
    n.Insert = !editing && !NurLesen();
    n.Save = n.Cancel = editing;
    n.Delete = !NurLesen() && !empty;
    return n;
}

QString TDatenKern::RecordLabel(const QString& vonStr) const
{
    const int count = m_mem->RecordCount();
    // With the temporary table the label is the bare count.
    if (m_useZyq)
        return QString::number(count);
    // From 0-based to 1-based and limited to the count: RecNo 4 of 20 with "von" gives "5 von 20",
    // an empty set "0 von 0".
    const int rec = qBound(0, m_mem->RecNo() + 1, count);
    return QString::number(rec) + QLatin1Char(' ') + vonStr + QLatin1Char(' ') + QString::number(count);
}

// ---- record commands

TOutcome TDatenKern::Post(bool confirmed)
{
    if (!Geaendert())
        return TOutcome::Of(TOutcome::Kind::Nothing);
    // The question goes back to the caller, who calls again with confirmed set once the user
    // agrees. UpdateID 0 is a new record, which is saved without asking.
    if (!confirmed && AskBeforeSave() && UpdateID != 0) {
        TOutcome q = TOutcome::Of(TOutcome::Kind::Question);
        q.message = QStringLiteral("Wirklich speichern?");
        return q;
    }
    // Tells CheckPost that the question has been dealt with; otherwise a check during this post
    // would ask it a second time. Cleared on both ways out, so that the next post asks again.
    m_confirmed = true;
    try {
        m_mem->Post();
    } catch (const std::exception& e) {
        m_confirmed = false;
        return DatenOutcomeOf(e, std::current_exception());
    }
    m_confirmed = false;
    return TOutcome::Of(TOutcome::Kind::Done);
}

TOutcome TDatenKern::Cancel()
{
    if (!Geaendert())
        return TOutcome::Of(TOutcome::Kind::Nothing);
    m_mem->Cancel();
    return TOutcome::Of(TOutcome::Kind::Done);
}

TOutcome TDatenKern::Append()
{
    try {
        m_mem->Append();
    } catch (const std::exception& e) {
        return DatenOutcomeOf(e, std::current_exception());
    }
    return TOutcome::Of(TOutcome::Kind::Done);
}

TOutcome TDatenKern::Insert()
{
    try {
        m_mem->Insert();
    } catch (const std::exception& e) {
        return DatenOutcomeOf(e, std::current_exception());
    }
    return TOutcome::Of(TOutcome::Kind::Done);
}

// The one way to another record: First, Prior, Next and Last go through it as well. An open edit
// is posted first, and if that does not succeed the position stays and Post's outcome is returned.
TOutcome TDatenKern::MoveTo(int row)
{
    if (m_mem->IsEmpty())
        return TOutcome::Of(TOutcome::Kind::Nothing);
    // Steps beyond either end are pulled back, so Prior on row 0 asks for -1 and gets 0. That is
    // why the four functions below need no checks of their own.
    row = qBound(0, row, m_mem->RecordCount() - 1);
    if (Geaendert()) {
        TOutcome posted = Post();
        if (!posted.ok())
            return posted;
    }
    // Compared after the post, so a move to the current row still saves an open edit.
    if (row == m_mem->RecNo())
        return TOutcome::Of(TOutcome::Kind::Nothing);
    try {
        m_mem->SetRecNo(row);
    } catch (const std::exception& e) {
        return DatenOutcomeOf(e, std::current_exception());
    }
    return TOutcome::Of(TOutcome::Kind::Done);
}

TOutcome TDatenKern::First() { return MoveTo(0); }
TOutcome TDatenKern::Prior() { return MoveTo(m_mem->RecNo() - 1); }
TOutcome TDatenKern::Next() { return MoveTo(m_mem->RecNo() + 1); }
TOutcome TDatenKern::Last() { return MoveTo(m_mem->RecordCount() - 1); }

// Finds the row for a text in the field the window is sorted by, without moving there. -1 means
// there is no sort field, no text or no record.
int TDatenKern::SearchRow(const QString& text) const
{
    const int f = m_mem->FieldIndex(SortField);
    if (f < 0 || text.isEmpty() || m_mem->IsEmpty())
        return -1;
    if (m_mem->Field(f).DataType != ColumnType::Float)
        return m_mem->LocateText(f, text, true);
    // The group separator is removed first, so with German settings 1.234,5 is read as 1234.5.
    // Text that is no number counts as 0.
    const double x = QLocale().toDouble(QString(text).remove(QLocale().groupSeparator()));
    int row = qMax(0, m_mem->RecNo());
    // Walks from the current row back past larger values, then forward past smaller ones. With 10,
    // 20, 30, 40, a start on row 3 and x = 25 it goes back to row 1 and forward to row 2, the
    // first value not below 25.
    while (row > 0 && m_mem->Value(row, f).toDouble() > x)
        --row;
    while (row < m_mem->RecordCount() - 1 && m_mem->Value(row, f).toDouble() < x)
        ++row;
    return row;
}

// With no rows given, deleteOne is called for the current record; otherwise once per row, each
// made current beforehand. deleteOne reports failure by throwing.
TOutcome TDatenKern::DeleteRows(const std::vector<int>& rows, const std::function<void()>& deleteOne)
{
    if (m_mem->IsEmpty())
        return TOutcome::Of(TOutcome::Kind::Nothing);
    if (const TOutcome right = Schreibrecht(); right.refused())
        return right;
    if (rows.empty()) {
        try {
            deleteOne();
        } catch (const std::exception& e) {
            return DatenOutcomeOf(e, std::current_exception());
        }
        return TOutcome::Of(TOutcome::Kind::Done);
    }
    // Row numbers shift with each deletion: once row 2 is gone, the former row 3 is row 2.
    // Bookmarks are therefore taken for all rows before the first one is deleted; numbers out of
    // range are dropped.
    std::vector<TMemTable::Bookmark> marks;
    for (int r : rows)
        if (r >= 0 && r < m_mem->RecordCount())
            marks.push_back(m_mem->BookmarkOf(r));
    m_mem->DisableControls();
    try {
        // One transaction spans all the rows and is committed after the last, so an error on the
        // way skips the commit for the whole batch.
        Transaction t(DatabaseConnection());
        for (TMemTable::Bookmark b : marks)
            if (m_mem->GotoBookmark(b))
                deleteOne();
        t.commit();
    } catch (const std::exception& e) {
        m_mem->EnableControls();
        return DatenOutcomeOf(e, std::current_exception());
    }
    m_mem->EnableControls();
    return TOutcome::Of(TOutcome::Kind::Done);
}

// Appends one record per line and fills the given fields from its tab-separated parts, in order.
// Surplus parts are ignored; with too few, the remaining fields keep what the new record has.
TOutcome TDatenKern::PasteRows(const QStringList& lines, const std::vector<int>& fields)
{
    if (const TOutcome right = Schreibrecht(); right.refused())
        return right;
    // Makes WriteDone return no ID for the single rows. It has to be switched on again on both
    // ways out, or later saves would go unreported.
    AfterPostMessageSenden = false;
    m_mem->DisableControls();
    try {
        Transaction t(DatabaseConnection());
        for (const QString& line : lines) {
            m_mem->Append();
            QStringList parts = line.split(QLatin1Char('\t'));
            for (int f : fields) {
                if (parts.isEmpty())
                    break;
                // The part is taken even when the field is read-only, so the following values keep
                // their columns: A, B, C for fields 2, 5, 7 with 5 read-only puts A in 2 and C in
                // 7.
                const QString v = parts.takeFirst();
                if (!m_mem->Field(f).ReadOnly)
                    m_mem->SetValue(f, m_mem->ValueFromText(f, v));
            }
            m_mem->Post();
        }
        t.commit();
    } catch (const std::exception& e) {
        // The row that failed is still being edited; it is cancelled before the controls come
        // back.
        if (m_mem->Editing())
            m_mem->Cancel();
        m_mem->EnableControls();
        AfterPostMessageSenden = true;
        return DatenOutcomeOf(e, std::current_exception());
    }
    m_mem->EnableControls();
    AfterPostMessageSenden = true;
    return TOutcome::Of(TOutcome::Kind::Done);
}

// ---- the record set's events

TOutcome TDatenKern::CheckPost(bool confirmed) const
{
    // Nothing means the post is the code's own and calls for no check; Allowed means the user's
    // post may be written.
    if (EreignisseIgnorieren)
        return TOutcome::Of(TOutcome::Kind::Nothing);
    if (!confirmed && !m_confirmed && AskBeforeSave() && UpdateID != 0) {
        TOutcome q = TOutcome::Of(TOutcome::Kind::Question);
        q.message = QStringLiteral("Wirklich speichern?");
        return q;
    }
    if (!RechteFilterW.trimmed().isEmpty() && cf) {
        TCheckRecord rec;
        rec.TableName = TableName;
        for (int f = 0; f < m_mem->FieldCount(); ++f) {
            const TMemField& field = m_mem->Field(f);
            // Parameter fields are not part of the table, so the rights filter cannot refer to
            // them.
            if (field.Tag >= 1000)
                continue;
            TCheckField cfld;
            cfld.Name = field.FieldName;
            // The check sees the identity column as a plain integer, and a field without a size as
            // one of 255.
            cfld.Type = field.DataType == ColumnType::Identity ? ColumnType::Integer : field.DataType;
            cfld.Size = field.Size > 0 ? field.Size : 255;
            cfld.Value = m_mem->Value(f);
            cfld.Calculated = field.Calculated;
            rec.Fields << cfld;
        }
        if (!cf->ExecuteCheck(rec, RechteFilterW))
            return TOutcome::Refuse(
                2278, kernText(2278, QStringLiteral("Sie haben keine Berechtigung, diesen Datensatz zu speichern.")));
    }
    if (ParamList && GlobalVars().ShowParamsInTab)
        for (int i = 0; i < ParamList->Count(); ++i) {
            const TProjektParam* p = ParamList->Items(i);
            const int f = m_mem->FieldIndex(p->FieldName());
            // Blanks count as empty. The field name goes along with the refusal, so the caller can
            // tell which field it is about.
            if (p->Pflicht && f >= 0 && m_mem->Value(f).toString().trimmed().isEmpty())
                return TOutcome::Refuse(
                    552, kernText(552, QStringLiteral("Bitte füllen Sie das Pflichtfeld \"%s\" aus."), p->DisplayName()),
                    p->FieldName());
        }
    return TOutcome::Of(TOutcome::Kind::Allowed);
}

TDatenWrite TDatenKern::PostedWrite() const
{
    if (EreignisseIgnorieren)
        return TDatenWrite::Nothing;
    return UpdateInsert ? TDatenWrite::Insert : TDatenWrite::Update;
}

// Ends the change: UpdateInsert is reset, and the ID of the written record is returned for the
// message about it, or nothing while PasteRows is at work.
std::optional<qint64> TDatenKern::WriteDone()
{
    UpdateInsert = false;
    if (!AfterPostMessageSenden)
        return std::nullopt;
    return idOfCurrent();
}

// Has to run before DeleteRow, which deletes by the UpdateID noted here.
TOutcome TDatenKern::CheckDelete()
{
    if (EreignisseIgnorieren)
        return TOutcome::Of(TOutcome::Kind::Nothing);
    UpdateID = idOfCurrent();
    if (!RechteFilterW.trimmed().isEmpty() && cf && !cf->CheckID(TableName, UpdateID, RechteFilterW))
        return TOutcome::Refuse(
            2278, kernText(2278, QStringLiteral("Sie haben keine Berechtigung, diesen Datensatz zu ändern.")));
    return TOutcome::Of(TOutcome::Kind::Allowed);
}

// Notes which record is being edited. UpdateRow writes to this ID, not to the one in the row, so
// the right record is hit even if the ID field is changed during the edit.
bool TDatenKern::StartEditing(bool insert)
{
    if (EreignisseIgnorieren)
        return false;
    UpdateID = insert ? 0 : idOfCurrent();
    return true;
}

// ---- write-through

void TDatenKern::InsertRow(const std::function<void()>& saveParams)
{
    const QSqlDatabase db = DatabaseConnection();
    const int row = m_mem->RecNo();
    const int idField = m_mem->FieldIndex(QStringLiteral("ID"));
    qint64 newId = 0;
    {
        // The row and its parameters are written in one transaction; if saveParams throws, the
        // commit is not reached.
        Transaction t(db);
        newId = writer().Insert(*m_mem, row);
        EreignisseIgnorieren = true;
        // The new ID must be in the row before the parameters are saved, because SaveParamRecord
        // reads the linking value from there and that may be the ID.
        if (idField >= 0)
            m_mem->SetValueDirect(row, idField, newId);
        try {
            saveParams ? saveParams() : SaveParamRecord();
        } catch (...) {
            // The insert is not kept, so the row must not go on showing an ID that the database
            // does not have.
            if (idField >= 0)
                m_mem->SetValueDirect(row, idField, QVariant());
            EreignisseIgnorieren = false;
            throw;
        }
        EreignisseIgnorieren = false;
        t.commit();
    }
    // only the new row is read back (defaults and triggers of the table), not the whole query
    TDataWindowSqlParts parts;
    // Filters and order are left out on purpose: the new row is read back even if the present
    // filter would hide it.
    parts.BaseLines = m_baseLines.isEmpty() ? TableQuery().BaseLines : m_baseLines;
    const SqlDialect& dialect = SqlDialect::of(db);
    // The table name in front of ID keeps the condition unambiguous when the base lines join other
    // tables that have an ID as well.
    parts.ExtraWhere.Text = dialect.quoteIdentifier(TableName) + QLatin1Char('.')
                            + dialect.quoteIdentifier(QStringLiteral("ID")) + QStringLiteral(" = :reread_id");
    parts.ExtraWhere.Binds = {{QStringLiteral(":reread_id"), newId}};
    parts.GroupString = GroupString;
    const TBuiltSql sql = BuildDataWindowSql(parts, dialect);
    QSqlQuery q = ExecQuery(db, sql.Text(), sql.Binds);
    // If the row is not found through the base lines, it keeps the values as entered.
    if (!q.next())
        return;
    const QSqlRecord rec = q.record();
    EreignisseIgnorieren = true;
    for (int i = 0; i < rec.count(); ++i) {
        const int f = m_mem->FieldIndex(rec.fieldName(i));
        // Parameter fields were saved separately and keep their values even if a column of the
        // query has the same name.
        if (f >= 0 && m_mem->Field(f).Tag < 1000)
            m_mem->SetValueDirect(row, f, q.value(i));
    }
    EreignisseIgnorieren = false;
}

// Writes the current row to the record noted in UpdateID, then the parameters, in one transaction.
// Failures are thrown, which leaves the commit undone.
void TDatenKern::UpdateRow(const std::function<void()>& saveParams)
{
    const QSqlDatabase db = DatabaseConnection();
    Transaction t(db);
    bool found = false;
    try {
        found = writer().Update(*m_mem, m_mem->RecNo(), UpdateID);
    } catch (const DriverError&) {
        throw;  // said by its German sentence, the engine's text under "Details"
    } catch (const DatabaseError& e) {
        throw VarodanError(QStringLiteral("Fehler beim Schreiben.\nFehler Nr. %1: %2").arg(int(e.kind())).arg(e.message()));
    }
    // No record with this ID was there to update, for instance because someone else has deleted it
    // meanwhile.
    if (!found)
        throw VarodanError(
            QStringLiteral("Fehler beim Schreiben.\nDer Datensatz (ID %1) ist nicht mehr vorhanden.").arg(UpdateID));
    saveParams ? saveParams() : SaveParamRecord();
    t.commit();
}

// Copies the parameter fields of the current row into a value list and saves it under the linking
// value. Without a parameter list or without the linking field in the record set there is nothing
// to do.
void TDatenKern::SaveParamRecord()
{
    if (!ParamList)
        return;
    const int link = m_mem->FieldIndex(ParamList->LinkMaster());
    if (link < 0)
        return;
    TProjParamValues values(ParamList);
    values.LoadFields();
    for (int i = 0; i < values.Count(); ++i) {
        TProjParamValue* v = values.Items(i);
        const int f = m_mem->FieldIndex(v->Fieldname());
        // A parameter without a field in the record set keeps what LoadFields gave it.
        if (f >= 0)
            v->SetAsString(m_mem->DisplayText(m_mem->RecNo(), f));
        const int d = m_mem->FieldIndex(v->Fieldname() + QStringLiteral("_Data"));
        if (d >= 0)
            v->SetAdrData(m_mem->Value(d).toString());
    }
    values.SaveToDB(m_mem->Value(link).toString());
}

// Deletes the record noted in UpdateID together with its parameter row. The linking value is read
// from m_mem, so the deleted record must still be the current one there.
void TDatenKern::DeleteRow()
{
    const QSqlDatabase db = DatabaseConnection();
    Transaction t(db);
    writer().Delete(UpdateID);
    if (ParamList) {
        const int link = m_mem->FieldIndex(ParamList->LinkMaster());
        const QString key = link >= 0 ? m_mem->Value(link).toString() : QString();
        // Without a linking value there is nothing to find the parameter row by, so its deletion
        // is left out.
        if (!key.isEmpty() && !ParamList->DatName().isEmpty()) {
            const SqlDialect& dialect = SqlDialect::of(db);
            // The key is bound in the type of the linking column: 42 goes as text when
            // LinkDetailType is S, otherwise as a number.
            ExecQuery(db,
                      QStringLiteral("DELETE FROM ") + dialect.quoteIdentifier(ParamList->DatName()) + QStringLiteral(" WHERE ")
                          + dialect.quoteIdentifier(ParamList->LinkDetail()) + QStringLiteral(" = :key"),
                      {{QStringLiteral(":key"),
                        ParamList->LinkDetailType() == QLatin1Char('S') ? QVariant(key) : QVariant(key.toLongLong())}});
        }
    }
    t.commit();
}
