#pragma once

#include <QString>
#include <QVariant>

// Field values as display texts and back, for grids, filters and exports that treat fields of
// any type alike. The kind of a field comes from the table catalogue (the database layer maps
// its column types), never from what a driver reports: SQLite hands dates over as text.
enum class TFieldKind { fkFloat, fkDateTime, fkBoolean, fkOther };

// Float: the display format (prefix, mask of "#", "0", "," and ".", suffix; when empty 15
// significant digits, shortest form), a null value shows as 0. Date-time: empty for null, else
// the display format in stored letters, as GetShortDateFmt gives them (QtDateTimeFormat), or
// the locale's date and, unless midnight, long time. Boolean: "Ja" / "Nein".
// Other: the value as text.
QString FieldToDisplayText(TFieldKind kind, const QVariant& value, const QString& displayFormat = {});

// The value a field of that kind takes from a text: a date-time field the first of the month
// for a month text ("03/24"), else a locale date or date and time; a float field the number
// without thousand separators; a Boolean field StrIsTrue; others the text. Throws ConvertError
// when a date-time text is neither a month text nor a date.
QVariant FieldValueFromText(TFieldKind kind, const QString& text);
