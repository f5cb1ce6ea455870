/*
 * Looks up a field's catalogue type and passes the matching TFieldKind to the text conversions of
 * FieldText.h, in both directions.
 */
#include "TableFieldText.h"

#include "DatabaseError.h"
#include "zyqTable.h"

namespace {

ColumnType fieldType(TzyqTable& table, const QString& field)
{
    const int index = table.FieldIndex(field);
    // A negative index means an unknown name and must not reach at().
    if (index < 0)
        throw DatabaseError(QStringLiteral("Feld %1 nicht gefunden.").arg(field));
    return table.Fields().at(index).type;
}

}  // namespace

TFieldKind FieldKindOf(ColumnType type)
{
    switch (type) {
    case ColumnType::Float:
        return TFieldKind::fkFloat;
    case ColumnType::Timestamp:
        return TFieldKind::fkDateTime;
    case ColumnType::Boolean:
        return TFieldKind::fkBoolean;
    // Integers, strings and memos need no special conversion kind and share this one.
    default:
        return TFieldKind::fkOther;
    }
}

QString FieldToDisplayText(TzyqTable& table, const QString& field, const QString& displayFormat)
{
    return FieldToDisplayText(FieldKindOf(fieldType(table, field)), table.Value(field), displayFormat);
}

void SetFieldFromText(TzyqTable& table, const QString& field, const QString& text)
{
    table.SetValue(field, FieldValueFromText(FieldKindOf(fieldType(table, field)), text));
}
