/*
 * Exports selected fields of an in-memory table as a worksheet: a bold title row, then one row per
 * record with numbers and dates as real cell values and the rest as display text. Formats and
 * alignments are settled per column before the records are written, because rows are flushed as
 * they are finished. The two helpers supply the day numbers and format strings for date cells.
 */
#include "DataSetXlsx.h"

#include "DateFunctions.h"
#include "ExcelXML.h"
#include "FieldText.h"
#include "MemTable.h"

#include <QDateTime>

#include <vector>

double ExcelDayNumber(const QDateTime& dt)
{
    // Whole days since 30 December 1899 plus the fraction of the day: 1 March 1900 at 18:00 gives
    // 61.75. This start date agrees with Excel's count from March 1900 on, as Excel includes a 29
    // February 1900.
    return double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QString ExcelDateFormat(const QString& displayFormat)
{
    const QString qt = QtDateTimeFormat(displayFormat.isEmpty() ? GetShortDateFmt() : displayFormat);
    QString out;
    out.reserve(qt.size());
    bool quoted = false;
    // Qt separates month M from minute m, while the result uses m and n: "dd.MM.yyyy HH:mm"
    // becomes "dd.mm.yyyy hh:nn". Quoted text is copied unchanged, with double quotes around it.
    for (QChar ch : qt) {
        if (ch == u'\'') {
            quoted = !quoted;
            out += u'"';
            continue;
        }
        if (quoted)
            out += ch;
        else if (ch == u'M')
            out += u'm';
        else if (ch == u'm')
            out += u'n';
        else if (ch == u'H')
            out += u'h';
        else
            out += ch;
    }
    return out;
}

bool ExportMemTableXlsx(const TMemTable& table, const std::vector<int>& fields, const QString& fileName,
                        const QString& sheetName, TXlsxFailure* failure)
{
    TExcelXML x;
    if (!sheetName.isEmpty())
        x.SetSheetName(sheetName);
    const int rows = table.RecordCount();
    x.FontStyle = efsBold;
    int col = 0;
    for (int f : fields) {
        const TMemField& field = table.Field(f);
        ++col;
        // The width is capped at 60 characters. A display width of 10 with a shorter title gives
        // 12 / 4.625, about 2.59.
        x.GetCellAt(col, 1).SetAsString(field.DisplayName());
        // width in characters as the grid shows it, the title at least
        const int chars = std::max<int>(field.DisplayWidth > 0 ? field.DisplayWidth : 12, int(field.DisplayName().size()));
        x.AddColWidth(col, (std::min(chars, 60) + 2) / 4.625);
    }
    // The style is set on the writer, not on a cell, so it must be reset before the data rows.
    x.FontStyle = 0;
    // Formats by column first, then the rows in order: each finished row goes out at once.
    std::vector<QString> formats;
    std::vector<TExcelCellAlignment> alignments;
    for (int f : fields) {
        const TMemField& field = table.Field(f);
        const TFieldKind kind = field.Kind();
        QString format;
        if (kind == TFieldKind::fkDateTime) {
            // a date field without a time of day anywhere shows the date alone
            bool withTime = false;
            // Stops at the first value with a time, and does not run at all when the field has its
            // own format.
            for (int r = 0; r < rows && !withTime && field.DisplayFormat.isEmpty(); ++r) {
                const QDateTime dt = table.Value(r, f).toDateTime();
                withTime = dt.isValid() && dt.time() != QTime(0, 0);
            }
            format = ExcelDateFormat(field.DisplayFormat.isEmpty() && withTime ? GetShortDateFmt() + u' ' + GetShortTimeFmt()
                                                                             : field.DisplayFormat);
        } else if (kind == TFieldKind::fkFloat) {
            format = field.DisplayFormat;
        }
        formats.push_back(format);
        alignments.push_back(kind == TFieldKind::fkDateTime ? ecaLeft : ecaDefault);
    }
    x.FlushRows();
    for (int r = 0; r < rows; ++r) {
        col = 0;
        for (int f : fields) {
            const TMemField& field = table.Field(f);
            ++col;
            const QVariant v = table.Value(r, f);
            // The column number has already advanced, so a skipped value leaves its cell empty and
            // the next ones stay in their columns.
            if (v.isNull() || field.DataType == ColumnType::Blob)
                continue;
            // Both lists go by position in fields, not by field number.
            x.Format = formats[size_t(col - 1)];
            x.Alignment = alignments[size_t(col - 1)];
            // Record 0 goes to row 2, below the titles.
            TExcelCell& c = x.GetCellAt(col, r + 2);
            switch (field.DataType) {
            case ColumnType::Identity:
            case ColumnType::Integer:
            case ColumnType::SmallInt:
            case ColumnType::BigInt:
            case ColumnType::Float:
                // A double holds whole numbers exactly only up to 2^53; larger BigInt values lose
                // their last digits.
                c.SetAsFloat(v.toDouble());
                break;
            case ColumnType::Timestamp: {
                const QDateTime dt = v.toDateTime();
                // A value that is no valid date is kept as text instead of getting a meaningless
                // day number.
                if (dt.isValid())
                    c.SetAsDateTime(ExcelDayNumber(dt));
                else
                    c.SetAsString(v.toString());
                break;
            }
            default:
                c.SetAsString(FieldToDisplayText(field.Kind(), v, field.DisplayFormat));
                break;
            }
        }
        // a failure is kept and reported by the save
        x.FlushRows();
    }
    const bool saved = x.SaveToFile(fileName);
    if (failure)
        *failure = x.SaveFailure();
    return saved;
}
