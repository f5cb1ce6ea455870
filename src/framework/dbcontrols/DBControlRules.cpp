/*
 * Translates between stored values and what a radio group or check box shows, working on its
 * arguments alone. RadioIndexOfValue searches by way of RadioItemValue, so reading and storing
 * agree on what an item stands for; CheckStateOfValue and ValueOfCheckState are the two directions
 * of the check box. Nothing is remembered between calls, so a caller of the letter search has to
 * pass nextStart back in.
 */
#include "DBControlRules.h"

QString RadioItemValue(const QStringList& items, const QStringList& values, int i)
{
    if (i >= 0 && i < values.size() && !values.at(i).isEmpty())
        return values.at(i);
    if (i >= 0 && i < items.size())
        return items.at(i);
    return QString();
}

int RadioIndexOfValue(const QStringList& items, const QStringList& values, const QString& value)
{
    for (int i = 0; i < items.size(); ++i)
        if (RadioItemValue(items, values, i) == value)
            return i;
    return -1;
}

TRadioSearch RadioFirstCharSearch(const QStringList& items, int start, QChar ch)
{
    // Items with the letter come in turn; after the last one the search starts over.
    TRadioSearch r;
    const int n = int(items.size());
    if (start < 0 || start >= n)
        start = 0;
    // With "Ja", "Nein", "Jein" and start 1, the letter J tries items 1 and 2, selects 2 and
    // returns nextStart (2 + 1) % 3 = 0. An empty list never enters the loop, so nothing is
    // divided by zero.
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (!items.at(i).isEmpty() && items.at(i).at(0) == ch) {
            r.selected = i;
            r.nextStart = (i + 1) % n;
            return r;
        }
    }
    return r;
}

namespace {

QStringList checkBoxEntries(const QString& text)
{
    return text.split(QLatin1Char(';'));
}

}  // namespace

Qt::CheckState CheckStateOfValue(const TCheckBoxRule& rule, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return rule.nullValue;
    // The != works as an exclusive or: true with inverted set shows unchecked. ValueOfCheckState
    // applies the same test, so a Boolean survives the round trip.
    if (rule.isBoolean)
        return value.toBool() != rule.inverted ? Qt::Checked : Qt::Unchecked;
    const QString text = value.toString();
    for (const QString& entry : checkBoxEntries(rule.valueChecked))
        if (text.compare(entry, Qt::CaseInsensitive) == 0)
            return Qt::Checked;
    for (const QString& entry : checkBoxEntries(rule.valueUnchecked))
        if (text.compare(entry, Qt::CaseInsensitive) == 0)
            return Qt::Unchecked;
    return Qt::PartiallyChecked;
}

QVariant ValueOfCheckState(const TCheckBoxRule& rule, Qt::CheckState state)
{
    if (state == Qt::PartiallyChecked)
        return QVariant();
    const bool checked = state == Qt::Checked;
    if (rule.isBoolean)
        return QVariant(checked != rule.inverted);
    return checkBoxEntries(checked ? rule.valueChecked : rule.valueUnchecked).value(0);
}
