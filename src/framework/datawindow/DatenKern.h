#pragma once

#include "DataWindowRules.h"
#include "Outcome.h"
#include "VarodanError.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TCheckFilter;
class TMemRowWriter;
class TMemTable;
class TProjektParamList;
class TzyqTemporary;

// A read's outcome: a read that failed also names the statement that ran.
struct TDatenLoadOutcome : TOutcome {
    TDatenLoadOutcome() = default;
    TDatenLoadOutcome(TOutcome outcome) : TOutcome(std::move(outcome)) {}
    QStringList sqlLines;
};

// An error as a data window's refusal: its language text or message; the error kept in error.
TOutcome DatenOutcomeOf(const std::exception& e, std::exception_ptr error);

// A refusal raised inside the record set's post or delete (the record set only knows throwing);
// the core's commands hand its outcome back.
class TDatenRefusal final : public VarodanError {
public:
    explicit TDatenRefusal(TOutcome outcome);
    const TOutcome& outcome() const { return m_outcome; }

private:
    TOutcome m_outcome;
};

// The window's part of the read statement: its first lines ("SELECT *", "FROM" + table) and an
// extra condition.
struct TDatenQuery {
    QStringList BaseLines;
    TSqlCondition ExtraWhere;
};

// An order the rows can be read in: the field sorted by, its ORDER BY column (quoted; a
// calculated field's stored one) and the direction.
struct TDatenSort {
    QString Field;
    QString Column;
    bool Desc = false;
};
struct TDatenSortOutcome : TOutcome {
    TDatenSortOutcome() = default;
    TDatenSortOutcome(TOutcome outcome) : TOutcome(std::move(outcome)) {}
    TDatenSort sort;
};

// What a posted row's write-through is.
enum class TDatenWrite { Nothing, Insert, Update };

// Which navigator buttons may be used.
struct TDatenNavi {
    bool First = false, Prior = false, Next = false, Last = false;
    bool Insert = false, Save = false, Cancel = false, Delete = false;
    bool operator==(const TDatenNavi&) const = default;
};

// The data window without widgets: the record set and its state (browse, edit, insert), the read
// query with its filters and order, the write filter and mandatory parameters checked before a
// post or delete, the write-through of each posted or deleted row by "ID" (row and parameter row
// in one transaction), navigation and the record commands. Commands answer with outcomes; the
// window (TDatenFormular) maps them to boxes and keeps its grid in step. The window gives the
// values that are its own (its query, the sort of a calculated field) and ties the record set's
// events to the answers below, running its own operations where they say.
class TDatenKern final {
public:
    TDatenKern();
    ~TDatenKern();
    TDatenKern(const TDatenKern&) = delete;
    TDatenKern& operator=(const TDatenKern&) = delete;

    // ---- the window's rights and what it writes
    int Recht = 0;  // 1: read only
    QString RechteFilterR;  // user-written read filter
    QString RechteFilterW;  // user-written write filter
    TProjektParamList* ParamList = nullptr;  // not owned; may be null
    std::unique_ptr<TCheckFilter> cf;        // checks rows against the write filter
    QString TableName;
    bool NurLesen() const { return Recht == 1; }
    // Refused with 2277 under a read-only right.
    TOutcome Schreibrecht() const;

    // ---- the query
    TSqlCondition ImmerFilter;
    TSqlCondition SchnellFilter;
    TSqlCondition Filter;  // the window filter, used when Filtered
    bool Filtered = false;
    QString OrderString;  // "ORDER By ..." or empty
    QString GroupString;
    QString SortField;  // the field sorted by a title click; empty for none
    bool SortDesc = false;
    bool AllRecords = true;  // false: the structure only
    void SetUseZyqTable(bool on);  // off drops the temporary table
    bool UseZyqTable() const { return m_useZyq; }
    TzyqTemporary& zyqTemporary() const { return *m_zyq; }
    // The window's part of the statement: "SELECT *", "FROM" + table, no extra condition.
    TDatenQuery TableQuery() const;
    // The statement of the window's rows from its parts.
    TBuiltSql BuildSql(const TDatenQuery& query) const;
    // Runs it into the record set (the filters are user text: read-only, one statement, values
    // bound) and adds the parameter fields. Refused with the statement and the error.
    TDatenLoadOutcome Load(const TDatenQuery& query);
    const TBuiltSql& LastSql() const { return m_lastSql; }
    // Reads the rows again through requery (the window's query run), keeping the row number;
    // Nothing while a record is edited. What requery throws is the refusal.
    TDatenLoadOutcome Reload(const std::function<void()>& requery);
    // The parameter definitions as fields (tag 1000 + i; a typed address parameter also its
    // "_Data" field), once.
    void AddParamFields();
    // A stored sort ("SortField", "SortDesc") when the field can still be sorted by; none for a
    // name that is no plain identifier or no column of the table. calcSortBy: the stored field
    // a calculated field sorts by (empty for a plain field).
    std::optional<TDatenSort> StoredSort(const QString& field, bool desc, const QString& calcSortBy) const;
    // A title click: the field's order, descending on the second click. Refused with 103 for a
    // field that cannot be sorted (memo, parameter, a calculated one without calcSortBy, the
    // stored field it sorts by), or when the edited record cannot be posted. Done gives the sort
    // for UseSort.
    TDatenSortOutcome SortBy(int field, const QString& calcSortBy);
    // The order of the next query: orderItem is the sort's ORDER BY item (PlainSortItem or the
    // window's own form of it).
    void UseSort(const TDatenSort& sort, const QString& orderItem);
    static QString PlainSortItem(const QString& column, bool desc);

    // Whether a window has any stored filter profile (then it may have a standard filter).
    static bool HatFilterProfil(const QString& fensterName);

    // ---- the record
    TMemTable& Mem() const { return *m_mem; }
    bool Geaendert() const;  // a record is being edited or inserted
    qint64 UpdateID = 0;  // the ID of the row being edited or deleted; 0 for an insert
    bool UpdateInsert = false;  // the edited record is new
    bool EreignisseIgnorieren = false;  // loading: the record set's events do nothing
    bool AfterPostMessageSenden = true;  // each post tells the other windows
    TDatenNavi Navi() const;
    // "3 von 10"; in temporary-table mode the count alone.
    QString RecordLabel(const QString& vonStr) const;

    // ---- record commands
    // Posts the edited record. Question ("Wirklich speichern?") when changes of a stored row are
    // asked about and confirmed is false; Refused as CheckPost, with the window's own refusal
    // or the write's error; the record stays in edit state. Done when written.
    TOutcome Post(bool confirmed = false);
    TOutcome Cancel();
    TOutcome Append();
    TOutcome Insert();
    // Moves to a row (clamped), posting an edited record first.
    TOutcome MoveTo(int row);
    TOutcome First();
    TOutcome Prior();
    TOutcome Next();
    TOutcome Last();
    // The row the search box leads to in the sorted field: a number field's first row not
    // below the number (searched from the current row), else the first row whose text starts
    // with text. -1: no sort field, no text, no match.
    int SearchRow(const QString& text) const;
    // Deletes the given rows (every one through deleteOne, which deletes the current row) in one
    // transaction: the database keeps every row when one fails (Refused; the record set must
    // be read again). The current row alone when rows is empty. Refused with 2277 under a
    // read-only right, 2278 for a row outside the write filter.
    TOutcome DeleteRows(const std::vector<int>& rows, const std::function<void()>& deleteOne);
    // Appends one row per line (cells separated by tabs, into fields in that order; read-only
    // fields skipped) and posts each, all in one transaction; no refresh message per row.
    TOutcome PasteRows(const QStringList& lines, const std::vector<int>& fields);

    // ---- the record set's events: the window ties them to these answers and runs its own
    // operations where they say (nothing while loading)
    // Before a post: Question ("Wirklich speichern?") when changes of a stored row are asked
    // about and confirmed is false; Refused with 2278 (write filter) or 552 (a mandatory
    // parameter, field set); Allowed: the window's own checks follow. The window throws a
    // refusal as TDatenRefusal.
    TOutcome CheckPost(bool confirmed) const;
    // After the record set posted: the row's write-through (InsertRow or UpdateRow, or the
    // window's own), then WriteDone.
    TDatenWrite PostedWrite() const;
    // The row is written: the ID to tell the other windows about (none when this post tells
    // none).
    std::optional<qint64> WriteDone();
    // Before the record set deletes a row: Refused with 2278 outside the write filter; Allowed:
    // the database row goes first (DeleteRow or the window's own) and the record set's row
    // after it.
    TOutcome CheckDelete();
    // A record goes into edit (insert false) or insert state; false while loading, else the
    // window tells that the record is edited.
    bool StartEditing(bool insert);

    // ---- write-through; saveParams writes the parameter row inside the row's transaction
    // (SaveParamRecord when empty)
    // The new row, its ID and its defaults read back through the first lines of the last read
    // (the window's query; the table's own before any read).
    void InsertRow(const std::function<void()>& saveParams = {});
    void UpdateRow(const std::function<void()>& saveParams = {});
    void DeleteRow();
    void SaveParamRecord();

private:
    TMemRowWriter& writer();
    qint64 idOfCurrent() const;

    std::unique_ptr<TMemTable> m_mem;
    std::unique_ptr<TMemRowWriter> m_writer;
    std::unique_ptr<TzyqTemporary> m_zyq;
    bool m_useZyq = false;
    bool m_confirmed = false;
    TBuiltSql m_lastSql;
    QStringList m_baseLines;  // of the last read
};
