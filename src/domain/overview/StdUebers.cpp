/*
 * Accumulates hour values in a two-level tree, so that month, level-1 and grand totals are current
 * after each added value. A hash beside the tree finds level-1 items by name, while months are
 * searched among the children of their item. The tree owns the items and the hash only points at
 * them.
 */
#include "StdUebers.h"

#include <memory>

void TStdUebersItem::Clear()
{
    THierarchieItem::Clear();
    fStdSum = 0.0;
}

TStdUebers::TStdUebers() = default;

void TStdUebers::Clear()
{
    fTree.Clear();
    // These pointers refer to items of the tree just cleared, so both must be emptied together or
    // a later lookup would return a stale item.
    m_level1.clear();
}

TStdUebersItem* TStdUebers::AddLevel1Item(const QString& name, const QString& bezeich)
{
    if (TStdUebersItem* found = m_level1.value(name))
        return found;
    auto item = std::make_unique<TStdUebersItem>();
    item->Name = name;
    item->fBezeich = bezeich;
    TStdUebersItem* added = fTree.AddChild(std::move(item));
    m_level1.insert(name, added);
    return added;
}

void TStdUebers::AddLevel2Sum(const QString& level1, const QString& level2, double value)
{
    TStdUebersItem* item1 = AddLevel1Item(level1, QString());
    // The query gives each item's months in order: the month is the last child or a new one.
    auto* item2 = static_cast<TStdUebersItem*>(item1->GetLastChild());
    if (!item2 || item2->Name != level2)
        item2 = static_cast<TStdUebersItem*>(item1->FindChildByName(level2));
    if (!item2) {
        auto created = std::make_unique<TStdUebersItem>();
        created->Name = level2;
        item2 = item1->AddChild(std::move(created));
    }
    // Adding 2.5 for 202601 and 1.5 for 202602 to one project leaves 2.5 and 1.5 on the months and
    // 4.0 on both project and root.
    item2->fStdSum += value;
    item1->fStdSum += value;
    fTree.fStdSum += value;
}

double TStdUebers::SumOfLevel2(const QString& level2) const
{
    double sum = 0.0;
    for (THierarchieItem* item1 = fTree.GetFirstChild(); item1; item1 = item1->GetNextSibling())
        if (auto* item2 = static_cast<TStdUebersItem*>(item1->FindChildByName(level2)))
            sum += item2->fStdSum;
    return sum;
}

TStdUebersItem* TStdUebers::Level1(int index) const
{
    return static_cast<TStdUebersItem*>(fTree.FindChildByIndex(index));
}
