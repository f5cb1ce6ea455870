#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

class TMemTable;
struct TXlsxFailure;

// Day number of a workbook date: days since 30 December 1899 with the time as fraction.
double ExcelDayNumber(const QDateTime& dt);
// A stored display format of a date field ("dd.mm.yyyy hh:nn" or a Qt format) in the letters
// the workbook writer takes for dates ("m" month, "nn" minutes).
QString ExcelDateFormat(const QString& displayFormat);

// Writes the given fields of every row as a workbook sheet: a bold title row of display names,
// numbers with their display formats, dates as real dates, the rest as the grid shows it.
// False when not written, with the writer's reason in failure for the caller to show.
bool ExportMemTableXlsx(const TMemTable& table, const std::vector<int>& fields, const QString& fileName,
                        const QString& sheetName = QString(), TXlsxFailure* failure = nullptr);
