#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

// Column values of one history row as written by SaveToDB, in column order.
using THistoryFieldValues = QList<QPair<QString, QVariant>>;

// One entry of a date-stamped history: valid from AbDatum until the next entry begins.
// A null AbDatum means valid from the beginning.
class TValueHistoryItem {
public:
    TValueHistoryItem() = default;
    virtual ~TValueHistoryItem() = default;
    TValueHistoryItem(const TValueHistoryItem&) = delete;
    TValueHistoryItem& operator=(const TValueHistoryItem&) = delete;

    virtual double KumulValue() const { return 0.0; }
    virtual void SetKumulValue(double) {}
    // Subclasses read their value columns from the current row of LoadStatement's query, by
    // position in GetSelectFields' order from column first on: a window stepping through
    // records reads a whole history per record, and a lookup by name costs more than the row.
    virtual void FillWithQuery(const QSqlQuery& query, int first);
    // Subclasses append their value columns.
    virtual void FillTableWithValues(THistoryFieldValues& values) const;
    // Copies AbDatum, deleted and isSingle, not the ID.
    virtual void assign(const TValueHistoryItem& vhi);
    virtual bool IsSameAs(const TValueHistoryItem& vhi) const;

    int ID = -1;  // -1 = not yet stored
    QDate AbDatum;
    bool deleted = false;
    bool isSingle = false;
};

// The history of one employee or cost centre: ordinary entries sorted by AbDatum and
// single-day entries that override the history on their day only. Both lists are kept sorted
// by date so the day lookups are binary searches; whoever changes AbDatum of a stored entry
// calls Sort.
class TValueHistoryList {
public:
    // An empty tableName makes a history without a table (loads yield nothing).
    explicit TValueHistoryList(const QString& tableName);
    virtual ~TValueHistoryList();
    TValueHistoryList(const TValueHistoryList&) = delete;
    TValueHistoryList& operator=(const TValueHistoryList&) = delete;

    virtual QString GetSelectFields() const;
    virtual std::unique_ptr<TValueHistoryItem> CreateValueHistoryItem() const;
    // Loads and saves on the given connection; the default is the thread's connection.
    virtual void LoadFromDB(const QString& Nr);
    virtual void SaveToDB(const QString& Nr);
    void LoadFromDB(const QString& Nr, const QSqlDatabase& db);
    // The same with LoadStatement() prepared by the caller on db (":nr" is bound here), so
    // that a caller loading many histories prepares it once.
    void LoadFromDB(const QString& Nr, const QSqlDatabase& db, QSqlQuery& prepared);
    QString LoadStatement() const;
    void SaveToDB(const QString& Nr, const QSqlDatabase& db);
    void DeleteFromDB(const QString& Nr);
    void DeleteFromDB(const QString& Nr, const QSqlDatabase& db);

    void Clear();
    // Inserts at the entry's date position (single-day list when isSingle); returns the index.
    // Throws VarodanError for an entry of another history's class.
    int Add(std::unique_ptr<TValueHistoryItem> vhi);
    void Sort();

    TValueHistoryItem* GetItem(int Index) const;
    void SetItem(int Index, std::unique_ptr<TValueHistoryItem> vhi);
    TValueHistoryItem* GetSingleDays(int Index) const;
    void SetSingleDays(int Index, std::unique_ptr<TValueHistoryItem> vhi);
    // Ordinary entries first, then single-day entries.
    TValueHistoryItem* GetTotalItems(int Index) const;

    TValueHistoryItem* HistoryItemInDay(const QDate& Day) const;
    TValueHistoryItem* HistoryItemInDayExact(const QDate& Day) const;
    TValueHistoryItem* AktHistoryItem() const;
    TValueHistoryItem* LastHistoryItem() const;
    TValueHistoryItem* NextHistoryItem(const TValueHistoryItem* hi) const;
    TValueHistoryItem* PrevHistoryItem(const TValueHistoryItem* hi) const;
    int DurationOfItem(const TValueHistoryItem* vhi) const;
    void Deleteitem(TValueHistoryItem* vhi);
    void AddValueKumuliert(const QDate& Day, double Value);

    int Count() const { return int(m_list.size()); }
    int AnzDeleted() const;
    int AnzVisible() const { return Count() - AnzDeleted(); }
    int SingleDaysCount() const { return int(m_singleDays.size()); }
    int AnzSingleDaysDeleted() const;
    int AnzSingleDaysVisible() const { return SingleDaysCount() - AnzSingleDaysDeleted(); }
    int TotalCount() const { return Count() + SingleDaysCount(); }
    bool EintrDatVorhanden() const;
    QString Nr() const { return m_nr; }
    QString TableName() const { return m_tableName; }
    bool HasTable() const { return !m_tableName.isEmpty(); }
    // The connection of the last load from a table; the thread's connection before that.
    QSqlDatabase Database() const;

protected:
    // Whether an entry belongs in this history (subclasses accept their own entry class).
    virtual bool IsOwnItem(const TValueHistoryItem&) const { return true; }
    // The ordinary entry valid on Day, single-day entries left aside.
    TValueHistoryItem* OrdinaryItemInDay(const QDate& Day) const;
    // Removes and frees an ordinary entry.
    void RemoveItem(TValueHistoryItem* vhi);
    int IndexOf(const TValueHistoryItem* vhi) const;

private:
    using ItemList = std::vector<std::unique_ptr<TValueHistoryItem>>;
    TValueHistoryItem* SingleDayInDay(const QDate& Day) const;

    ItemList m_list;
    ItemList m_singleDays;
    QString m_tableName;
    QString m_nr;
    QString m_connectionName;
};

// Histories of several employees.
class TValueHistoryListList {
public:
    void Add(std::unique_ptr<TValueHistoryList> list) { m_lists.push_back(std::move(list)); }
    int Count() const { return int(m_lists.size()); }
    TValueHistoryList* GetItem(int Index) const { return m_lists.at(size_t(Index)).get(); }
    TValueHistoryList* FindValueHistoryList(const QString& Nr) const;

private:
    std::vector<std::unique_ptr<TValueHistoryList>> m_lists;
};

// Day numbers of the date-time scale (days since 30 December 1899; a null date is 0).
qint64 HistoryDayValue(const QDate& date);
