#pragma once

#include "FieldText.h"
#include "TableDef.h"

class TzyqTable;

// The display kind of a catalogue column type.
TFieldKind FieldKindOf(ColumnType type);

// Display text of a field of the table's current record, by its catalogue type.
QString FieldToDisplayText(TzyqTable& table, const QString& field, const QString& displayFormat = {});
// Sets a field of the record being edited from a text (FieldValueFromText); throws ConvertError
// for a date-time text that is neither a month text nor a date.
void SetFieldFromText(TzyqTable& table, const QString& field, const QString& text);
