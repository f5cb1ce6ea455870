/*
 * Lists, adds and re-dates entries of a value history, for main entries or single days. The list
 * owns the entries; callers get plain pointers into it. HistoryRows relies on the list's order,
 * which is why HistorySetDate sorts after a change.
 */
#include "ValueHistFrameWork.h"

#include "DateFunctions.h"
#include "ValueHistoryWork.h"

std::vector<TValueHistoryItem*> HistoryRows(const TValueHistoryList& list, int tab)
{
    std::vector<TValueHistoryItem*> rows;
    const int n = tab == 1 ? list.SingleDaysCount() : list.Count();
    // Walks backwards to put the last list entry on top.
    for (int i = n - 1; i >= 0; --i) {
        TValueHistoryItem* item = tab == 1 ? list.GetSingleDays(i) : list.GetItem(i);
        if (item && !item->deleted)
            rows.push_back(item);
    }
    return rows;
}

TValueHistoryItem* HistoryNeu(TValueHistoryList& list, int tab, const QDate& today)
{
    auto item = list.CreateValueHistoryItem();
    item->AbDatum = today;
    item->isSingle = tab == 1;
    // Taken before the move, after which item is empty.
    TValueHistoryItem* raw = item.get();
    list.Add(std::move(item));
    return raw;
}

QDate HistoryDateFromText(const QString& text)
{
    try {
        return DecodeDateStr(text.trimmed());
    } catch (const ConvertError&) {
        return QDate();
    }
}

bool HistorySetDate(TValueHistoryList& list, TValueHistoryItem& item, const QDate& date)
{
    // Only main entries compete for the empty date; single days skip this check.
    if (!date.isValid() && !item.isSingle) {
        for (int i = 0; i < list.Count(); ++i) {
            const TValueHistoryItem* other = list.GetItem(i);
            if (other != &item && !other->deleted && !other->AbDatum.isValid())
                return false;
        }
    }
    item.AbDatum = date;
    list.Sort();
    return true;
}
