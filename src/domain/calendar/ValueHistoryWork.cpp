/*
 * Keeps date-stamped values in two vectors, ordinary entries that run until the next one begins
 * and single-day entries, and moves them to and from a database table. LoadFromDB creates an item
 * per row, lets it read its own columns and files it through Add; SaveToDB writes the same items
 * back inside one transaction. The lists own their items, so a pointer handed out by a lookup
 * lasts only until that item is removed or replaced, or the list is cleared or reloaded. An item
 * marked deleted is hidden from the lookups but stays in its list, so that saving can remove its
 * row.
 */
#include "ValueHistoryWork.h"

#include "HistoryDb.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The one ordering both lists use, in Add as well as in Sort; equal dates compare as neither
// before the other, which leaves their order to the algorithm.
bool ByDate(const std::unique_ptr<TValueHistoryItem>& a, const std::unique_ptr<TValueHistoryItem>& b)
{
    return a->AbDatum < b->AbDatum;  // a null date sorts first
}

}  // namespace

qint64 HistoryDayValue(const QDate& date)
{
    // Julian day of the day whose value is 0, so 1 January 1900 gives 2. A null date and 30
    // December 1899 share the value 0.
    static const qint64 base = QDate(1899, 12, 30).toJulianDay();
    return date.isValid() ? date.toJulianDay() - base : 0;
}

// --- TValueHistoryItem ---

void TValueHistoryItem::FillWithQuery(const QSqlQuery&, int) {}

void TValueHistoryItem::FillTableWithValues(THistoryFieldValues&) const {}

// The ID stays the target's own, so a later save still writes to the target's row and not to the
// source's.
void TValueHistoryItem::assign(const TValueHistoryItem& vhi)
{
    AbDatum = vhi.AbDatum;
    deleted = vhi.deleted;
    isSingle = vhi.isSingle;
}

// The base has no values of its own and so compares only the kind of entry; differing dates or
// deleted flags do not count here.
bool TValueHistoryItem::IsSameAs(const TValueHistoryItem& vhi) const
{
    return isSingle == vhi.isSingle;
}

// --- TValueHistoryList ---

TValueHistoryList::TValueHistoryList(const QString& tableName) : m_tableName(tableName) {}

TValueHistoryList::~TValueHistoryList() = default;

// LoadFromDB reads ID at position 0 and the date at position 2 and lets subclasses read from 3 on,
// so an override has to keep these three columns first and in this order.
QString TValueHistoryList::GetSelectFields() const
{
    return QStringLiteral("ID, NR, AbDatum");
}

std::unique_ptr<TValueHistoryItem> TValueHistoryList::CreateValueHistoryItem() const
{
    return std::make_unique<TValueHistoryItem>();
}

// Frees the entries, which ends the life of pointers handed out earlier. The connection name is
// kept, so Database() still answers with the connection of the last load.
void TValueHistoryList::Clear()
{
    m_list.clear();
    m_singleDays.clear();
    m_nr.clear();
}

// Takes ownership. The index returned counts within the list the entry went to, so for a
// single-day entry it fits GetSingleDays and not GetTotalItems.
int TValueHistoryList::Add(std::unique_ptr<TValueHistoryItem> vhi)
{
    if (!vhi || !IsOwnItem(*vhi))
        throw VarodanError(QStringLiteral("Eintrag passt nicht zur Historie %1").arg(m_tableName));
    ItemList& target = vhi->isSingle ? m_singleDays : m_list;
    // After entries of the same date, so rows loaded in order keep their order.
    auto pos = std::upper_bound(target.begin(), target.end(), vhi, ByDate);
    pos = target.insert(pos, std::move(vhi));
    return int(pos - target.begin());
}

// Stable, so entries of the same date keep their order, on which the choice between them in the
// day lookups depends. An entry is not moved to the other list when its isSingle has changed.
void TValueHistoryList::Sort()
{
    std::stable_sort(m_list.begin(), m_list.end(), ByDate);
    std::stable_sort(m_singleDays.begin(), m_singleDays.end(), ByDate);
}

TValueHistoryItem* TValueHistoryList::GetItem(int Index) const
{
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
    // throws as well.
    return m_list.at(size_t(Index)).get();
}

// Frees the entry that stood at Index. The new one takes its place without regard to its date, so
// Sort has to follow when the date differs.
void TValueHistoryList::SetItem(int Index, std::unique_ptr<TValueHistoryItem> vhi)
{
    if (!vhi || !IsOwnItem(*vhi))
        throw VarodanError(QStringLiteral("Eintrag passt nicht zur Historie %1").arg(m_tableName));
    m_list.at(size_t(Index)) = std::move(vhi);
}

TValueHistoryItem* TValueHistoryList::GetSingleDays(int Index) const
{
    return m_singleDays.at(size_t(Index)).get();
}

void TValueHistoryList::SetSingleDays(int Index, std::unique_ptr<TValueHistoryItem> vhi)
{
    if (!vhi || !IsOwnItem(*vhi))
        throw VarodanError(QStringLiteral("Eintrag passt nicht zur Historie %1").arg(m_tableName));
    m_singleDays.at(size_t(Index)) = std::move(vhi);
}

// With 3 ordinary and 2 single-day entries, index 2 is the last ordinary one and index 4 becomes
// single-day index 1.
TValueHistoryItem* TValueHistoryList::GetTotalItems(int Index) const
{
    if (Index < Count())
        return GetItem(Index);
    return GetSingleDays(Index - Count());
}

TValueHistoryItem* TValueHistoryList::SingleDayInDay(const QDate& Day) const
{
    // Finds the first entry dated Day; the loop then passes over deleted ones of the same date.
    // Among several live entries on one day the first wins, whereas OrdinaryItemInDay prefers the
    // last.
    auto it = std::lower_bound(m_singleDays.begin(), m_singleDays.end(), Day,
                               [](const auto& item, const QDate& d) { return item->AbDatum < d; });
    for (; it != m_singleDays.end() && (*it)->AbDatum == Day; ++it) {
        if (!(*it)->deleted)
            return it->get();
    }
    return nullptr;
}

TValueHistoryItem* TValueHistoryList::HistoryItemInDay(const QDate& Day) const
{
    if (!m_singleDays.empty()) {
        if (TValueHistoryItem* single = SingleDayInDay(Day))
            return single;
    }
    return OrdinaryItemInDay(Day);
}

// With entries from 1 January and 1 March, 15 February yields the January entry and 1 March the
// March one. A day before the first entry yields null, unless an entry with a null date covers the
// beginning.
TValueHistoryItem* TValueHistoryList::OrdinaryItemInDay(const QDate& Day) const
{
    // The last entry that began on or before Day; deleted entries hand over to the one before.
    auto it = std::upper_bound(m_list.begin(), m_list.end(), Day,
                               [](const QDate& d, const auto& item) { return d < item->AbDatum; });
    // The iterator stands one past the last candidate, so it is stepped back before it is read.
    while (it != m_list.begin()) {
        --it;
        if (!(*it)->deleted)
            return it->get();
    }
    return nullptr;
}

// Looks for an ordinary entry that begins on Day itself, not one merely valid then. Comparing day
// values lets a null Day find the entry with the null date.
TValueHistoryItem* TValueHistoryList::HistoryItemInDayExact(const QDate& Day) const
{
    for (const auto& item : m_list) {
        if (!item->deleted && HistoryDayValue(item->AbDatum) == HistoryDayValue(Day))
            return item.get();
    }
    return nullptr;
}

TValueHistoryItem* TValueHistoryList::AktHistoryItem() const
{
    return HistoryItemInDay(QDate::currentDate());
}

// The live ordinary entry with the latest start, which may still lie in the future; AktHistoryItem
// gives the one valid today.
TValueHistoryItem* TValueHistoryList::LastHistoryItem() const
{
    for (auto it = m_list.rbegin(); it != m_list.rend(); ++it) {
        if (!(*it)->deleted)
            return it->get();
    }
    return nullptr;
}

// Compares addresses, not contents, and searches ordinary entries only; a single-day entry gives
// -1.
int TValueHistoryList::IndexOf(const TValueHistoryItem* vhi) const
{
    for (size_t i = 0; i < m_list.size(); ++i) {
        if (m_list[i].get() == vhi)
            return int(i);
    }
    return -1;
}

// Null for an entry that is not among the ordinary ones. A deleted entry may be passed in: its
// position still counts, only the result has to be live.
TValueHistoryItem* TValueHistoryList::NextHistoryItem(const TValueHistoryItem* hi) const
{
    const int index = hi ? IndexOf(hi) : -1;
    if (index < 0)
        return nullptr;
    for (size_t i = size_t(index) + 1; i < m_list.size(); ++i) {
        if (!m_list[i]->deleted)
            return m_list[i].get();
    }
    return nullptr;
}

TValueHistoryItem* TValueHistoryList::PrevHistoryItem(const TValueHistoryItem* hi) const
{
    const int index = hi ? IndexOf(hi) : -1;
    // For an unknown or null entry index is -1, so the loop starts at -2 and does not run.
    for (int i = index - 1; i >= 0; --i) {
        if (!m_list[size_t(i)]->deleted)
            return m_list[size_t(i)].get();
    }
    return nullptr;
}

// Days until the next live entry begins: from 1 March to 11 March is 10. The result is 0 for the
// last entry, which has no end, and for null or an unknown entry; the early return also keeps a
// null vhi from being dereferenced.
int TValueHistoryList::DurationOfItem(const TValueHistoryItem* vhi) const
{
    const TValueHistoryItem* next = NextHistoryItem(vhi);
    if (!next)
        return 0;
    return int(HistoryDayValue(next->AbDatum) - HistoryDayValue(vhi->AbDatum));
}

// The erase destroys the entry, so vhi must not be used afterwards. An entry not in the ordinary
// list is ignored.
void TValueHistoryList::RemoveItem(TValueHistoryItem* vhi)
{
    const int index = IndexOf(vhi);
    if (index >= 0)
        m_list.erase(m_list.begin() + index);
}

// Works in memory only: SaveToDB no longer meets the entry and leaves its row alone. Setting
// deleted instead makes the next save delete the row.
void TValueHistoryList::Deleteitem(TValueHistoryItem* vhi)
{
    RemoveItem(vhi);
}

// Adds Value to the running total from Day onward. With 10 from 1 January and 15 from 1 March,
// adding 5 on 1 February creates an entry there that starts at 10, and the totals become 10, 15
// and 20.
void TValueHistoryList::AddValueKumuliert(const QDate& Day, double Value)
{
    if (!HistoryItemInDayExact(Day)) {
        auto item = CreateValueHistoryItem();
        // Read before the new entry is added; afterwards the lookup would find that entry itself.
        if (const TValueHistoryItem* valid = HistoryItemInDay(Day))
            item->SetKumulValue(valid->KumulValue());
        item->AbDatum = Day;
        Add(std::move(item));
        Sort();
    }
    for (const auto& item : m_list) {
        if (HistoryDayValue(item->AbDatum) >= HistoryDayValue(Day))
            item->SetKumulValue(item->KumulValue() + Value);
    }
}

int TValueHistoryList::AnzDeleted() const
{
    return int(std::count_if(m_list.begin(), m_list.end(), [](const auto& i) { return i->deleted; }));
}

int TValueHistoryList::AnzSingleDaysDeleted() const
{
    return int(std::count_if(m_singleDays.begin(), m_singleDays.end(),
                             [](const auto& i) { return i->deleted; }));
}

// True when an entry reaches back to the beginning; entries marked deleted count too.
bool TValueHistoryList::EintrDatVorhanden() const
{
    return std::any_of(m_list.begin(), m_list.end(),
                       [](const auto& i) { return i->AbDatum.isNull(); });
}

// --- database ---

void TValueHistoryList::LoadFromDB(const QString& Nr)
{
    // Neither case reads the database, so no connection is asked for and an invalid one is passed
    // on.
    if (Nr.isEmpty() || !HasTable()) {
        LoadFromDB(Nr, QSqlDatabase());
        return;
    }
    LoadFromDB(Nr, HistoryDb::Current());
}

void TValueHistoryList::SaveToDB(const QString& Nr)
{
    if (!HasTable())
        return;
    SaveToDB(Nr, HistoryDb::Current());
}

void TValueHistoryList::DeleteFromDB(const QString& Nr)
{
    if (!HasTable())
        return;
    DeleteFromDB(Nr, HistoryDb::Current());
}

void TValueHistoryList::LoadFromDB(const QString& Nr, const QSqlDatabase& db)
{
    if (!HasTable() || Nr.isEmpty()) {
        // A placeholder: the overload below does not touch the query when there is no table or no
        // number.
        QSqlQuery none;
        LoadFromDB(Nr, db, none);
        return;
    }
    QSqlQuery query = PrepareQuery(db, LoadStatement());
    LoadFromDB(Nr, db, query);
}

QString TValueHistoryList::LoadStatement() const
{
    // The placeholder name :nr is what the prepared overload binds, so both must change together.
    return QStringLiteral("SELECT %1 FROM %2 WHERE NR = :nr ORDER BY AbDatum").arg(GetSelectFields(), m_tableName);
}

void TValueHistoryList::LoadFromDB(const QString& Nr, const QSqlDatabase& db, QSqlQuery& query)
{
    Clear();
    // Without a number the history gets one default entry, so callers find something to work with;
    // m_nr stays empty.
    if (Nr.isEmpty()) {
        Add(CreateValueHistoryItem());
        return;
    }
    if (HasTable()) {
        query.bindValue(QStringLiteral(":nr"), Nr);
        ExecQuery(query);
        // columns as GetSelectFields names them: ID, NR, AbDatum, then the subclass's values
        while (query.next()) {
            auto item = CreateValueHistoryItem();
            item->ID = query.value(0).toInt();
            item->AbDatum = HistoryDb::ToDate(query.value(2));
            item->FillWithQuery(query, 3);
            Add(std::move(item));
        }
        // Releases the result set but keeps the statement prepared, so the caller can use it for
        // the next history.
        query.finish();
    }
    m_nr = Nr;
    if (HasTable() && db.isValid())
        m_connectionName = db.connectionName();
}

QSqlDatabase TValueHistoryList::Database() const
{
    // false: the connection is looked up by name but not opened if it is closed.
    if (!m_connectionName.isEmpty())
        return QSqlDatabase::database(m_connectionName, false);
    return HistoryDb::Current();
}

// Nr is written only into newly inserted rows; an updated row keeps the number it has.
void TValueHistoryList::SaveToDB(const QString& Nr, const QSqlDatabase& db)
{
    if (!HasTable())
        return;
    struct NewId {
        TValueHistoryItem* item;
        int id;
    };
    std::vector<NewId> newIds;
    Transaction transaction(db);
    for (int i = 0; i < TotalCount(); ++i) {
        TValueHistoryItem* item = GetTotalItems(i);
        if (item->deleted) {
            // An ID of -1 has no row, so there is nothing to delete.
            if (item->ID >= 0)
                ExecQuery(db, QStringLiteral("DELETE FROM %1 WHERE ID = :id").arg(m_tableName),
                          {{QStringLiteral(":id"), item->ID}});
            continue;
        }
        THistoryFieldValues values;
        item->FillTableWithValues(values);
        values.append({QStringLiteral("AbDatum"), HistoryDb::FromDate(db, item->AbDatum)});
        int id = -1;
        // If Update reports false, the entry is inserted as a new row and gets that row's ID.
        if (item->ID >= 0 && HistoryDb::Update(db, m_tableName, item->ID, values))
            id = item->ID;
        else {
            values.prepend({QStringLiteral("NR"), Nr});
            id = HistoryDb::Insert(db, m_tableName, values);
        }
        newIds.push_back({item, id});
    }
    transaction.commit();
    // IDs change only once the rows are really there.
    for (const NewId& n : newIds)
        n.item->ID = n.id;
}

// Removes the rows but leaves the loaded entries and their IDs as they are.
void TValueHistoryList::DeleteFromDB(const QString& Nr, const QSqlDatabase& db)
{
    if (!HasTable())
        return;
    ExecQuery(db, QStringLiteral("DELETE FROM %1 WHERE NR = :nr").arg(m_tableName),
              {{QStringLiteral(":nr"), Nr}});
}

// --- TValueHistoryListList ---

TValueHistoryList* TValueHistoryListList::FindValueHistoryList(const QString& Nr) const
{
    // Nr() is the number of each list's last load, so a list that has not been loaded is not found
    // under its employee's number.
    for (const auto& list : m_lists) {
        if (list->Nr() == Nr)
            return list.get();
    }
    return nullptr;
}
