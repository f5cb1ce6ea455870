/*
 * Implements the small helpers behind the shared types: the column list of a picker, tags for HTML
 * or plain text, quoted joining of strings, and the mapping of value types and time kinds to field
 * kinds and language texts.
 */
#include "VroTypes.h"

#include "Sprache.h"

#include <QMetaType>

TPopUpCol* TPopupColList::Add(const QString& aField, bool aOnlyList, bool aShowInFilterBar)
{
    // Columns are held by pointer, so the returned one stays valid when later columns are added.
    m_items.push_back(std::make_unique<TPopUpCol>(aField, aOnlyList, aShowInFilterBar));
    return m_items.back().get();
}

void TPopupColList::EnableAll(bool enable)
{
    for (const auto& col : m_items)
        col->Enabled = enable;
}

void TPopupColList::EnableByName(const QString& name, bool enable)
{
    // An unknown name is ignored; of several columns with the same field only the first changes.
    if (TPopUpCol* col = FindColByName(name))
        col->Enabled = enable;
}

TPopUpCol* TPopupColList::FindColByName(const QString& name) const
{
    for (const auto& col : m_items)
        if (col->Field.compare(name, Qt::CaseInsensitive) == 0)
            return col.get();
    return nullptr;
}

// Plain text gets empty bold tags, so callers can insert them without asking for the format.
THtmlTags::THtmlTags(bool isHtml)
    : m_break(isHtml ? QStringLiteral("<br>") : QStringLiteral("\r\n")),
      m_boldOn(isHtml ? QStringLiteral("<b>") : QString()),
      m_boldOff(isHtml ? QStringLiteral("</b>") : QString())
{
}

QString TMyStringList::StrictQuotedDelimitedText() const
{
    QString result;
    for (qsizetype i = 0; i < size(); ++i) {
        if (i > 0)
            result += m_delimiter;
        // Items a and b give "a","b" with the default characters; an empty item still gets its
        // pair of quotes, and an empty list gives an empty text.
        result += m_quoteChar + at(i) + m_quoteChar;
    }
    return result;
}

TvroFieldType FieldClassToFieldType(QMetaType type, bool isMemo)
{
    // Must come before the switch, which sees only the value type and would class a text memo as
    // iftString.
    if (isMemo)
        return iftMemo;
    switch (type.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return iftFloat;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return iftDate;
    case QMetaType::Bool:
        return iftBool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return iftInteger;
    default:  // text, 64-bit integers, blobs, anything else
        return iftString;
    }
}

QString GetZeitTypText(int kind)
{
    int number = 0;
    // The numbers don't follow the ordinals throughout: 0 to 3 map to 5320 to 5323, but ztUnbez,
    // ordinal 4, maps to 5319.
    switch (kind) {
    case ztArbeit: number = 5320; break;
    case ztPause: number = 5321; break;
    case ztUeberst: number = 5322; break;
    case ztSonst: number = 5323; break;
    case ztUnbez: number = 5319; break;
    default: return {};
    }
    const TSprachStringsTxt* strings = SprachStrings();
    // Without loaded language texts the result is empty, as for an unknown kind.
    return strings ? strings->LoadStr(number) : QString();
}
