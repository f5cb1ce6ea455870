#pragma once

#include <QDate>
#include <QString>

#include <vector>

class TValueHistoryItem;
class TValueHistoryList;

// The rules of the value history frame without its widgets. Tab 0 lists the main entries, tab 1
// the single days.

// The entries a tab shows, the latest valid-from date first; deleted ones are left out.
std::vector<TValueHistoryItem*> HistoryRows(const TValueHistoryList& list, int tab);

// A new entry valid from today (a single day on tab 1), added to the list.
TValueHistoryItem* HistoryNeu(TValueHistoryList& list, int tab, const QDate& today);

// The valid-from date of a cell text: a text that is no date is the empty date ("valid from the
// entry date").
QDate HistoryDateFromText(const QString& text);

// Gives the entry its valid-from date and sorts the list; false (nothing changes, message 544)
// when the date is empty and another visible main entry already has the empty date.
bool HistorySetDate(TValueHistoryList& list, TValueHistoryItem& item, const QDate& date);
