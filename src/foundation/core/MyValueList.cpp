/*
 * Stores named entries with a text and a growing row of numbers, and finds them by linear search
 * from the front, so the earliest of several equal entries wins. Reads of a missing entry or
 * column give an empty text or 0 and change nothing, while adding to a number creates what is
 * missing. The list owns its items through unique_ptr, so a returned pointer stays valid as the
 * list grows and ends with Delete, clear or the list itself.
 */
#include "MyValueList.h"

#include "VarodanError.h"

#include <algorithm>

namespace {

// Equal when only the case of the letters A-Z differs.
bool sameText(const QString& a, const QString& b)
{
    // Equal lengths are required first, since the loop reads b at a's positions.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        // Lower-case letters lie 32 above their capitals: 'a' 97 becomes 'A' 65.
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

void TValueListItem::CheckFloatValuesLength(int index)
{
    if (index < 0)
        throw VarodanError(QStringLiteral("Ungültiger Index %1 der Werteliste").arg(index));
    // With {0.0} and index 2 two zeros are appended, giving three columns; a row already long
    // enough stays as it is.
    while (FloatValues.size() <= index)
        FloatValues.append(0.0);
}

double TValueListItem::AddToValue(double value, int index)
{
    CheckFloatValuesLength(index);
    FloatValues[index] += value;
    return FloatValues.at(index);
}

TMyValueList::TMyValueList() = default;
TMyValueList::~TMyValueList() = default;

TValueListItem* TMyValueList::FindValueItemByName(const QString& name) const
{
    for (const auto& item : m_list)
        if (sameText(item->Name, name))
            return item.get();
    return nullptr;
}

TValueListItem* TMyValueList::FindValueItemByValue(const QString& value) const
{
    for (const auto& item : m_list)
        if (sameText(item->StringValue, value))
            return item.get();
    return nullptr;
}

TValueListItem* TMyValueList::FindValueItemByNameAndValue(const QString& name, const QString& stringValue) const
{
    for (const auto& item : m_list)
        if (sameText(item->Name, name) && sameText(item->StringValue, stringValue))
            return item.get();
    return nullptr;
}

QString TMyValueList::ValueByName(const QString& name) const
{
    const TValueListItem* item = FindValueItemByName(name);
    return item ? item->StringValue : QString();
}

double TMyValueList::FloatValueByName(const QString& name, int index) const
{
    const TValueListItem* item = FindValueItemByName(name);
    // A column that was never written counts as 0, and the row isn't grown for a read.
    if (!item || index < 0 || index >= item->FloatValues.size())
        return 0.0;
    return item->FloatValues.at(index);
}

void TMyValueList::AddValue(const QString& name, const QString& value)
{
    auto item = std::make_unique<TValueListItem>();
    item->Name = name;
    item->StringValue = value;
    m_list.push_back(std::move(item));
}

// The new row starts as zeros, so adding equals setting: value 2.5 at index 2 gives {0, 0, 2.5}.
// An existing entry of the same name isn't looked for.
TValueListItem* TMyValueList::AddFloatValue(const QString& name, double value, int index)
{
    auto item = std::make_unique<TValueListItem>();
    item->Name = name;
    item->AddToValue(value, index);  // validates index before the item joins the list
    m_list.push_back(std::move(item));
    return m_list.back().get();
}

TValueListItem* TMyValueList::AddToValue(const QString& name, double value, int index)
{
    // Adding 2 to "Sum" and then 3 to "SUM" at index 0 leaves one entry with 5.
    if (TValueListItem* item = FindValueItemByName(name)) {
        item->AddToValue(value, index);
        return item;
    }
    return AddFloatValue(name, value, index);
}

void TMyValueList::Delete(TValueListItem* item)
{
    // Compares addresses only and never reads through item, so null or a foreign pointer just
    // finds nothing.
    const auto it = std::find_if(m_list.begin(), m_list.end(), [item](const auto& p) { return p.get() == item; });
    if (it != m_list.end())
        m_list.erase(it);
}
