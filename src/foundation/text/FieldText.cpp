/*
 * Converts field values to display texts and typed texts back to values, with the field kind
 * choosing the path in both directions. On the way out, numbers go through the mask helpers, while
 * date-times are first brought into a QDateTime whatever type the value has. On the way in, a
 * date-time text is tried as a month text before it is parsed as a date. Separators and locale
 * formats are read from formatSettings() at each call, so new settings apply to the next
 * conversion.
 */
#include "FieldText.h"

#include "DateFunctions.h"
#include "FormatSettings.h"
#include "TextFunctions.h"

#include <QDateTime>

namespace {

QString floatText(double value, const QString& displayFormat)
{
    if (displayFormat.isEmpty()) {
        // General format: 15 significant digits in the shortest form (never 15 decimals,
        // which show the binary noise of 19.99).
        QString text = QString::number(value == 0.0 ? 0.0 : value, 'g', 15);
        text.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
        return text;
    }
    // With the mask "#,##0.00" and the default settings 1234.5 gets two decimals and a thousand
    // separator: "1.234,50". Width 0 asks for no padding.
    const int decimals = GetFormatDecimals(displayFormat);
    const QString number = FormatHasThousandSep(displayFormat) ? FloatToStrThousand(value, 0, decimals)
                                                               : FloatToStrExt(value, 0, decimals);
    return GetFormatPrefix(displayFormat) + number + GetFormatSuffix(displayFormat);
}

QDateTime toDateTime(const QVariant& value)
{
    // A plain date becomes midnight, which dateTimeText takes as "no time to show".
    if (value.metaType().id() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (value.metaType().id() == QMetaType::QString) {
        // Stored form "yyyy-MM-dd HH:mm:ss".
        QDateTime dt = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A text neither form can read stays invalid and is shown as an empty text.
        if (!dt.isValid())
            dt = QDateTime::fromString(value.toString(), Qt::ISODate);
        return dt;
    }
    return value.toDateTime();
}

QString dateTimeText(const QDateTime& dt, const QString& displayFormat)
{
    if (!dt.isValid())
        return QString();
    if (!displayFormat.isEmpty())
        return dt.toString(QtDateTimeFormat(displayFormat));
    const FormatSettings& fs = formatSettings();
    QString text = dt.date().toString(fs.shortDateFormat);
    if (dt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + dt.time().toString(fs.longTimeFormat);
    return text;
}

QDateTime parseDateTime(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return QDateTime(DecodeDateStr(t), QTime(0, 0));
    // Everything behind the first blank is the time; the trim allows several blanks between the
    // two.
    return QDateTime(DecodeDateStr(t.left(blank)), StrToTimeExt(t.mid(blank + 1).trimmed()));
}

}  // namespace

QString FieldToDisplayText(TFieldKind kind, const QVariant& value, const QString& displayFormat)
{
    switch (kind) {
    case TFieldKind::fkFloat:
        return floatText(value.isNull() ? 0.0 : value.toDouble(), displayFormat);
    case TFieldKind::fkDateTime:
        return value.isNull() ? QString() : dateTimeText(toDateTime(value), displayFormat);
    case TFieldKind::fkBoolean:
        return BoolToText(value.toBool(), QStringLiteral("Ja;Nein"));
    case TFieldKind::fkOther:
        break;
    }
    return value.toString();
}

QVariant FieldValueFromText(TFieldKind kind, const QString& text)
{
    switch (kind) {
    case TFieldKind::fkDateTime:
        // Has to come before parseDateTime, which expects a day and reports a failure by
        // ConvertError.
        if (IsValidMonthStr(text))
            return QDateTime(MonthStrToDate(text), QTime(0, 0));
        return parseDateTime(text);
    case TFieldKind::fkFloat:
        // An unreadable number gives 0 instead of an exception, see StrToFloatSafe.
        return StrToFloatThousand(text);
    case TFieldKind::fkBoolean:
        return StrIsTrue(text);
    case TFieldKind::fkOther:
        break;
    }
    return text;
}
