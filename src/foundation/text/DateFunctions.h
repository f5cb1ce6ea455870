#pragma once

#include "VarodanError.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

// Month keys ("yyyymm"), month texts typed by users ("mm/yy", "mm.yy"), ISO dates and times,
// calendar timestamps and date literals in filter texts. A null QDate/QDateTime is "no date".
// The locale formats come from formatSettings().

// A text that is no valid date or time.
class ConvertError final : public VarodanError {
public:
    using VarodanError::VarodanError;
};

// Day numbers of the stored date-time form: days since 30.12.1899, 0 = no date.
int DateToDayNumber(const QDate& date);
QDate DayNumberToDate(int dayNumber);
double DateTimeToDayNumber(const QDateTime& dateTime);
QDateTime DayNumberToDateTime(double dayNumber);

// Month keys and month texts.
QString DateToMonthKey(const QDate& date);
QString EncodeMonthKey(int month, int year);
QDate MonthStrToDate(const QString& text);  // throws ConvertError for a month above 12
bool IsValidMonthStr(const QString& text);
QString DateToMMYY(const QDate& date);
QString GetMonthName(const QDate& date, bool withYear);
QDate FirstOfMonth(const QDate& date);
QDate NextMonth(const QDate& date);
// Whole months from first to second: second minus first (positive when second is later).
int MonthDiff(const QDate& first, const QDate& second);
int ExpandYear(int year);

// Dates in the locale's short format.
QString DateToStrLocal(const QDate& date);
QDate DecodeDateStr(const QString& text);  // throws ConvertError

struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
};
DateParts DecodeIsoDateParts(const QString& text);  // not validated
QString EncodeDateToStr(int year, int month, int day);  // throws ConvertError
QString NormalizeDateStr(const QString& text);          // throws ConvertError

// Format texts in the letters of stored display formats ("m" month, "n" minutes).
QString GetShortDateFmt();
QString GetShortTimeFmt();
QString GetTimeEditMask();
// The one conversion of those letters to Qt's: "m"/"mm" month, but minutes right after an hour
// ("hh:mm"); "n" minutes; "h" hours of 24; case does not matter; quoted text stays text. Qt
// formats of the field catalogue ("dd.MM.yyyy HH:mm", "MM/yy") come out unchanged.
QString QtDateTimeFormat(const QString& format);

QString PadLeftStr(const QString& text, int length, QChar ch);

// ISO dates and times.
QString DateToIsoStr(const QDate& date);
QString TimeToStrExt(bool is24Hour, const QTime& time);
QString DateTimeToIsoStr(bool is24Hour, const QDateTime& dateTime);
QDate IsoStrToDate(const QString& text);              // throws ConvertError
QTime StrToTimeExt(const QString& text);              // throws ConvertError
QDateTime IcsStrToDateTime(const QString& text);      // "yyyyMMddTHHmmss", throws ConvertError
QString SecsToMinSecStr(int seconds);

struct FoundDate {
    int pos = 0;  // 1-based, 0 when none
    QString text;
};
// Every date letter of the format (d, M, m, y) stands for exactly one digit.
FoundDate FindDateInText(const QString& format, const QString& text);

// Turns locale dates in a filter text into SQL date literals (toLocale false) or such
// literals back into locale dates (toLocale true). A quoted literal is converted only when its
// whole text is a date (on the way back also with the time 00:00:00); dates inside longer
// literals and comments stay as they are. The literal defaults to standard SQL
// "TIMESTAMP 'yyyy-MM-dd'"; the database layer may pass its engine's form. Throws
// ConvertError for a date that is no valid date (31.02.2024). Linear in the text's length.
using SqlDateLiteral = std::function<QString(const QDate&)>;
QString ConvertSqlDates(const QString& sql, bool toLocale, const SqlDateLiteral& literal = {});
