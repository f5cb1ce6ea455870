#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// GUI-free rules of the list, yes/no, month and date pickers.

// Delimited text with a strict delimiter: only the delimiter separates; an entry in double
// quotes may hold the delimiter ("" inside stands for one quote). Joining quotes exactly the
// entries that hold the delimiter or a quote.
QStringList SplitDelimitedText(const QString& text, QChar delimiter);
QString JoinDelimitedText(const QStringList& items, QChar delimiter);

// The first entry whose beginning equals index without regard to case; -1 for an empty index
// or when none does.
int FindListPrefix(const QStringList& items, const QString& index);

// A result format of the yes/no picker: the texts for "Ja" and "Nein"; empty unless the text
// holds exactly two parts separated by ";".
QStringList SplitResultFormat(const QString& format);
// The row ("Ja" 0, "Nein" 1) the yes/no picker selects for an index; -1: none.
int BooleanIndexRow(const QString& index, const QStringList& resultFormat);
// The result of the yes/no picker for a selected row (-1: none).
QString BooleanResult(int row, const QStringList& resultFormat);

// Month picker: the years "mm/yy" reads back.
constexpr int kMonatJahrVon = 1940;
constexpr int kMonatJahrBis = 2039;
// The month a picker opens on: the index read as a month ("mm/yy", "mm.yy", "yyyymm"), or the
// month of today when the index is empty, no month or outside the picker's years.
QDate MonthPickerDate(const QString& index, const QDate& today);
// "mm/yy" of a chosen month.
QString MonthPickerResult(int month, int year);

// Date pickers. The index read as a date with an optional time in the program's formats
// (formatSettings): ok false when it is none or the day-zero date.
QDateTime ReadPickerDateTime(const QString& text, bool& ok);
// The today placeholder with a day offset: "{today}", "{today + 3}", "{today - 3}".
QString KalenderTodayText(int days, bool plus);
// Day offset of a placeholder in an index ("{today - 3}" gives -3); 0 without one.
int KalenderTodayOffset(const QString& index);
// A time of the date-and-time picker: "hh:mm" from 00:00 to 23:59; the empty mask text counts
// as 00:00.
bool ValidPickerTime(const QString& text);
// The date in the short date format, a blank and the time ("00:00" for an empty time field).
QString KalenderZeitText(const QDate& date, const QString& time);
