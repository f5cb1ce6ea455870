#pragma once

#include "DataWindowRules.h"
#include "Outcome.h"
#include "VarodanError.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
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
// window (TDatenFormular) maps them to boxes and keeps its grid in step.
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
    // The statement of the window's rows from its parts.
    TBuiltSql BuildSql() const;
    // Runs it into the record set (the filters are user text: read-only, one statement, values
    // bound) and adds the parameter fields. Refused with the statement and the error.
    TDatenLoadOutcome Load();
    const TBuiltSql& LastSql() const { return m_lastSql; }
    // Reads the rows again through the window's query, keeping the row number; Nothing while
    // a record is edited.
    TDatenLoadOutcome Reload();
    // The parameter definitions as fields (tag 1000 + i; a typed address parameter also its
    // "_Data" field), once.
    void AddParamFields();
    // A stored sort ("SortField", "SortDesc") as the order of the next query; false (and no
    // order) for a name that is no plain identifier or no column of the table.
    bool UseStoredSort(const QString& field, bool desc);
    // A title click: the field's order, descending on the second click. Refused with 103 for a
    // field that cannot be sorted (memo, parameter, a calculated one without its stored field),
    // or when the edited record cannot be posted.
    TOutcome SortBy(int field);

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
    // asked about and confirmed is false; Refused with 2278 (write filter), 552 (a mandatory
    // parameter, field set), the window's own refusal or the write's error; the record stays
    // in edit state. Done when written.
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

    // ---- write-through (the window's virtual operations default to these)
    void InsertRow();  // the new row, its ID and its defaults read back
    void UpdateRow();
    void DeleteRow();
    void SaveParamRecord();

    // ---- the window's part
    struct Hooks {
        std::function<void(QStringList&)> BaseSql;  // "SELECT *", "FROM" + table by default
        std::function<TSqlCondition()> ExtraWhere;
        std::function<void()> Requery;  // the window's query (its SetSQL); Load by default
        std::function<QString(const QString&, bool)> SortString;  // an ORDER BY item
        std::function<QString(const QString&)> CalcSortField;     // a calculated field's sort
        std::function<void()> CheckPost;  // the window's own checks; throws to refuse
        std::function<void()> InsertRow, UpdateRow, SaveParams, DeleteRow;
        std::function<void(qint64)> Posted;  // written: tell the other windows (new or stored ID)
        std::function<void()> Written;       // after every write of a post
        std::function<void()> Editing;       // a record goes into edit or insert state
        // A post not started by Post (the record set moved) that must be confirmed first.
        std::function<bool(const QString&)> Confirm;
    } hooks;

private:
    void beforePost();
    void afterPost();
    void beforeDelete();
    TMemRowWriter& writer();
    qint64 idOfCurrent() const;

    std::unique_ptr<TMemTable> m_mem;
    std::unique_ptr<TMemRowWriter> m_writer;
    std::unique_ptr<TzyqTemporary> m_zyq;
    bool m_useZyq = false;
    bool m_confirmed = false;
    TBuiltSql m_lastSql;
};
