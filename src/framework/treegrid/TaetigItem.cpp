/*
 * Loads, renumbers, sorts, filters and saves the activities kept below one root item, and sends
 * the stored table to a mobile service. A load first builds a flat vector in list order, then
 * groupOrFlat hangs it below the root as one or two levels. It also sets m_loadedIds and
 * m_partialLoad, which SaveToDB reads to choose between delete, update and insert, so a save
 * depends on the load before it. The text setters keep Index in step with PopUpTaetigTyp, which
 * therefore has to be set before the texts.
 */
#include "TaetigItem.h"

#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

void TTaetigItem::SetKuerzel(const QString& kuerzel)
{
    m_kuerzel = kuerzel;
    if (PopUpTaetigTyp == pttKuerzel)
        Index = kuerzel;
}

void TTaetigItem::SetBezeich(const QString& bezeich)
{
    m_bezeich = bezeich;
    if (PopUpTaetigTyp == pttBezeich)
        Index = bezeich;
}

// Relies on the order of the items: one whose abbreviation does not begin with the current
// header's opens the next header. 01, 01.01, 01.02, 02 become header 01 with two nodes, then
// header 02.
void TTaetigItem::groupOrFlat(std::vector<std::unique_ptr<TTaetigItem>> items, bool grouped)
{
    TTaetigItem* group = nullptr;
    for (auto& item : items) {
        if (!grouped) {
            item->Typ = stNode;
            AddChild(std::move(item));
        } else if (group && item->Kuerzel().startsWith(group->Kuerzel(), Qt::CaseSensitive)) {
            item->Typ = stNode;
            group->AddChild(std::move(item));
        } else {
            item->Typ = stHeader;
            // AddChild takes ownership and hands back the plain pointer, which stays usable as the
            // group after the move.
            group = AddChild(std::move(item));
        }
    }
}

void TTaetigItem::LoadFromDB(const QSqlDatabase& db, const QString& Filter)
{
    QString sql = QStringLiteral("SELECT ID, BEZEICH, Bemerk, Kuerzel FROM Taetigkeiten");
    if (!Filter.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE (") + Filter + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY Kuerzel");
    // The condition is the user's: read-only, one statement.
    const ReadOnlyResult rows = ExecReadOnlyQuery(db, sql);
    const int cId = rows.columnIndex(QStringLiteral("ID"));
    const int cBez = rows.columnIndex(QStringLiteral("BEZEICH"));
    const int cBem = rows.columnIndex(QStringLiteral("Bemerk"));
    const int cKz = rows.columnIndex(QStringLiteral("Kuerzel"));
    std::vector<std::unique_ptr<TTaetigItem>> items;
    items.reserve(size_t(rows.rows.size()));
    QSet<int> loaded;
    for (int r = 0; r < int(rows.rows.size()); ++r) {
        const QVariantList& row = rows.rows[r];
        auto item = std::make_unique<TTaetigItem>();
        // Must precede the setters below, since they copy their text to Index only for the
        // matching type.
        item->PopUpTaetigTyp = PopUpTaetigTyp;
        item->Id = row[cId].toInt();
        item->SetKuerzel(row[cKz].toString());
        item->SetBezeich(row[cBez].toString());
        item->Bemerkung = row[cBem].toString();
        item->Sort = r;
        loaded.insert(item->Id);
        items.push_back(std::move(item));
    }
    // The old children go only after the rows have been read and turned into items.
    Clear();
    groupOrFlat(std::move(items), true);
    m_loadedIds = loaded;
    // A condition of blanks only counts as none, as it does when the SQL is built.
    m_partialLoad = !Filter.trimmed().isEmpty();
}

namespace {

QString taetigLineKuerzel(const QString& line)
{
    // A line without a bar is a bare description; its empty abbreviation counts as zero dots.
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    return bar < 0 ? QString() : line.left(bar);
}

}  // namespace

void TTaetigItem::LoadFromStringList(const QStringList& list)
{
    bool grouped = false;
    // The first line with text sets the measure. 01|A and 01.01|B have 0 and 1 dots, so the list
    // is grouped; 01|A and 02|B both have 0, so it stays flat.
    int firstDots = -1;
    for (int i = 1; i < int(list.size()); ++i) {
        const QString line = list[i].trimmed();
        if (line.isEmpty())
            continue;
        const int dots = int(taetigLineKuerzel(line).count(QLatin1Char('.')));
        if (firstDots < 0)
            firstDots = dots;
        else if (dots != firstDots)
            grouped = true;
    }
    std::vector<std::unique_ptr<TTaetigItem>> items;
    for (int i = 1; i < int(list.size()); ++i) {
        const QString line = list[i].trimmed();
        if (line.isEmpty())
            continue;
        auto item = std::make_unique<TTaetigItem>();
        item->PopUpTaetigTyp = PopUpTaetigTyp;
        // Blank lines are counted as well, so the id is the position in the list, not the number
        // of the item.
        item->Id = i;
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            item->SetKuerzel(line.left(bar));
            // Only the first bar separates; further bars stay in the description.
            item->SetBezeich(line.mid(bar + 1));
        } else {
            item->SetBezeich(line);
        }
        items.push_back(std::move(item));
    }
    Clear();
    groupOrFlat(std::move(items), grouped);
    // Line numbers are not database ids. With the set empty, a save deletes and updates nothing
    // and inserts each item.
    m_loadedIds.clear();
    m_partialLoad = false;
}

void TTaetigItem::LoadFromFavoriten(const QSqlDatabase& db, const std::function<bool(const QString&)>& isFavorit)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID, BEZEICH, Kuerzel, Bemerk FROM Taetigkeiten ORDER BY Kuerzel"));
    QStringList list{QString()};
    QList<int> ids;
    QList<QString> remarks;
    while (q.next()) {
        const QString kuerzel = q.value(2).toString();
        if (isFavorit && !isFavorit(kuerzel))
            continue;
        // The bar keeps an entry from being blank even when both texts are empty, so no row is
        // dropped and the lines stay aligned with ids.
        list << kuerzel + QLatin1Char('|') + q.value(1).toString();
        ids << q.value(0).toInt();
        remarks << q.value(3).toString();
    }
    LoadFromStringList(list);
    // Set after LoadFromStringList, which resets the flag and empties the id set filled below.
    m_partialLoad = true;
    // The list gave line numbers; the rows keep their stored ids and remarks, so a save edits
    // them instead of others.
    for (THierarchieItem* i = GetFirstChild(); i; i = i->GetNextSubOf(this)) {
        auto* item = static_cast<TTaetigItem*>(i);
        const int line = item->Id - 1;
        if (line >= 0 && line < int(ids.size())) {
            item->Id = ids[line];
            item->Bemerkung = remarks[line];
            m_loadedIds.insert(item->Id);
        }
    }
}

void TTaetigItem::GenerateKuerzel()
{
    QString key = m_kuerzel;
    generateKuerzel(key);
}

// key holds this item's abbreviation on entry; the children's are built in it in turn. A fill
// renumbers the whole list on every search keystroke, so an unchanged abbreviation costs no
// allocation.
void TTaetigItem::generateKuerzel(QString& key)
{
    const qsizetype base = key.size();
    // 99 children give 01 to 99, 100 children give 001 to 100, so within one parent the numbers
    // also sort correctly as text.
    const int width = ChildCount() < 100 ? 2 : 3;
    int i = 0;
    for (THierarchieItem* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* item = static_cast<TTaetigItem*>(child);
        key.truncate(base);
        // Below a root without an abbreviation the numbers start without a dot.
        if (base > 0)
            key.append(QLatin1Char('.'));
        char digits[12];
        int n = 0;
        // Digits come out lowest first, with zeros up to width, and are appended in reverse: 7 at
        // width 2 is stored as 7, 0 and appended as 07.
        for (int v = ++i; v > 0 || n < width; v /= 10)
            digits[n++] = char('0' + v % 10);
        while (n > 0)
            key.append(QLatin1Char(digits[--n]));
        // The second branch covers an abbreviation that is still right while Index holds something
        // else, as after a change of PopUpTaetigTyp.
        if (item->m_kuerzel != key)
            item->SetKuerzel(QString(key));  // a copy of its own: key is changed again next
        else if (item->PopUpTaetigTyp == pttKuerzel && item->Index != key)
            item->Index = item->m_kuerzel;
        // key now holds the child's full abbreviation, the prefix for its own children; the call
        // cuts it back to that length before it returns.
        item->generateKuerzel(key);
    }
    key.truncate(base);
}

void TTaetigItem::SortItems()
{
    // The pointers are collected first, because MoveTo changes the sibling chain that the walk
    // follows.
    std::vector<TTaetigItem*> order;
    for (THierarchieItem* child = GetFirstChild(); child; child = child->GetNextSibling())
        order.push_back(static_cast<TTaetigItem*>(child));
    std::stable_sort(order.begin(), order.end(), [](const TTaetigItem* a, const TTaetigItem* b) {
        return a->Bezeich().compare(b->Bezeich(), Qt::CaseInsensitive) < 0;
    });
    // Moving each item to the end in sorted order leaves the whole list sorted; equal descriptions
    // keep their previous order.
    for (TTaetigItem* item : order)
        item->MoveTo(this, mpLast);
}

bool TTaetigItem::ShowInTree(const THierarchieFilter* ShowObj) const
{
    // One walk to the root per item: a search keystroke asks every item of the list.
    const TVstGridDataCustom* root = GridRoot();
    const QString& filter = root->Filter();
    if (filter.isEmpty())
        return true;
    // A group is shown only for a matching child; its own text is not tested. An item without
    // children is judged by its own text, even a header.
    if (ChildCount() > 0) {
        for (THierarchieItem* child = GetFirstChild(); child; child = child->GetNextSibling())
            if (child->ShowInTree(ShowObj))
                return true;
        return false;
    }
    const QString& text = root->SearchFieldIndex() != 0 ? Bemerkung : m_bezeich;
    return root->SearchOnlyFromStart() ? text.startsWith(filter, Qt::CaseInsensitive)
                                       : text.contains(filter, Qt::CaseInsensitive);
}

void TTaetigItem::SaveToDB(const QSqlDatabase& db)
{
    // Collects the ids of all levels, so an item moved to another group still counts as listed.
    QSet<int> listed;
    for (THierarchieItem* i = GetFirstChild(); i; i = i->GetNextSubOf(this))
        listed.insert(i->Id);
    // New ids wait here until the commit; after a rollback the items still carry their old ids.
    QHash<TTaetigItem*, int> newIds;
    {
        Transaction t(db);
        QSqlQuery del = PrepareQuery(db, QStringLiteral("DELETE FROM Taetigkeiten WHERE ID = :id"));
        // Only loaded ids are candidates, so rows left out by a condition or by the favourites
        // survive a partial save.
        for (int id : m_loadedIds)
            if (!listed.contains(id)) {
                del.bindValue(QStringLiteral(":id"), id);
                ExecQuery(del);
            }
        QSqlQuery upd = PrepareQuery(
            db, m_partialLoad ? QStringLiteral("UPDATE Taetigkeiten SET BEZEICH = :bez, Kuerzel = :kz, Bemerk = :bem "
                                               "WHERE ID = :id")
                              : QStringLiteral("UPDATE Taetigkeiten SET BEZEICH = :bez, Kuerzel = :kz, Bemerk = :bem, "
                                               "Sort = :sort WHERE ID = :id"));
        QSqlQuery ins = PrepareQuery(db, QStringLiteral("INSERT INTO Taetigkeiten (BEZEICH, Kuerzel, Bemerk, Sort) "
                                                        "VALUES (:bez, :kz, :bem, :sort)") +
                                             SqlDialect::of(db).returning(QStringLiteral("ID")));
        // Headers are counted too: a header gets 0, its two nodes 1 and 2, the next header 3.
        int sort = 0;
        for (THierarchieItem* i = GetFirstChild(); i; i = i->GetNextSubOf(this), ++sort) {
            auto* item = static_cast<TTaetigItem*>(i);
            // Membership in m_loadedIds decides, not the id itself, so an item with an unknown id
            // is inserted.
            const bool stored = m_loadedIds.contains(item->Id);
            QSqlQuery& q = stored ? upd : ins;
            q.bindValue(QStringLiteral(":bez"), item->m_bezeich);
            q.bindValue(QStringLiteral(":kz"), item->m_kuerzel);
            q.bindValue(QStringLiteral(":bem"), item->Bemerkung);
            // The update for a partial load has no :sort placeholder, so the value is bound only
            // where the statement has one.
            if (!stored || !m_partialLoad)
                q.bindValue(QStringLiteral(":sort"), sort);
            if (stored) {
                q.bindValue(QStringLiteral(":id"), item->Id);
                ExecQuery(q);
            } else {
                newIds.insert(item, int(ExecInsertReturningId(q)));
            }
        }
        t.commit();
    }
    // Only a committed save changes the list.
    for (auto it = newIds.constBegin(); it != newIds.constEnd(); ++it)
        it.key()->Id = it.value();
    // Each listed item is now a stored row, so a second save updates it instead of inserting it
    // again.
    m_loadedIds.clear();
    for (THierarchieItem* i = GetFirstChild(); i; i = i->GetNextSubOf(this))
        m_loadedIds.insert(i->Id);
}

bool UploadTaetigkeiten(const QSqlDatabase& db, TTaetigMobile& mobile, int& refused,
                        const std::function<void(int percent, const QString& line)>& progress,
                        const std::function<bool()>& cancelled)
{
    refused = 0;
    if (!mobile.DeleteTaetigAlle())
        return false;
    struct Row {
        QString kuerzel;
        QString bezeich;
        int sort;
    };
    // All rows are read before the first is sent, since the percentage needs their count.
    std::vector<Row> rows;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Kuerzel, BEZEICH, Sort FROM Taetigkeiten ORDER BY Sort, Kuerzel"));
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    for (size_t i = 0; i < rows.size(); ++i) {
        // A cancel keeps the items already sent, and the result still depends only on refused.
        if (cancelled && cancelled())
            break;
        // Counts the items finished before this one: four rows report 0, 25, 50 and 75, not 100.
        if (progress)
            progress(int(std::lround(100.0 * double(i) / double(rows.size()))),
                     rows[i].kuerzel + QLatin1Char(' ') + rows[i].bezeich);
        // A refused item does not stop the upload.
        if (!mobile.UploadTaetig(rows[i].kuerzel, rows[i].bezeich, rows[i].sort))
            ++refused;
    }
    return refused == 0;
}
