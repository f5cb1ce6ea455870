/*
 * Turns chosen fields of a record set into tab- or comma-separated text and stores that text as a
 * file. MemTableExportText builds the whole text in memory and passes titles and values alike
 * through exportCell; ExportMemTableText adds the byte order mark and writes through QSaveFile, so
 * an existing file is replaced only when the commit succeeds.
 */
#include "MemTableExport.h"

#include "MemTable.h"
#include "VarodanError.h"

#include <QSaveFile>

namespace {

QString exportCell(const QString& text, bool isText, TTextExportFormat format)
{
    if (format == TTextExportFormat::Txt) {
        QString s = text;
        // The pair goes first so that CR LF becomes one blank; the loop below would make two of
        // it.
        s.replace(QLatin1String("\r\n"), QLatin1String(" "));
        for (QChar& c : s)
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        return s;
    }
    // A number shown as 1,5 holds the separator and is quoted, 15 is not.
    const bool quote = isText || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                       || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quote)
        return text;
    QString s = text;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    s.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

}  // namespace

QString MemTableExportText(const TMemTable& table, const std::vector<int>& fields, TTextExportFormat format)
{
    const QString sep = format == TTextExportFormat::Txt ? QStringLiteral("\t") : QStringLiteral(",");
    QString out;
    QStringList cells;
    for (int f : fields)
        cells << exportCell(table.Field(f).DisplayName(), true, format);
    out += cells.join(sep) + QLatin1String("\r\n");
    for (int r = 0; r < table.RecordCount(); ++r) {
        cells.clear();
        for (int f : fields) {
            const ColumnType t = table.Field(f).DataType;
            cells << exportCell(table.DisplayText(r, f), t == ColumnType::Varchar || t == ColumnType::Clob, format);
        }
        out += cells.join(sep) + QLatin1String("\r\n");
    }
    return out;
}

void ExportMemTableText(const TMemTable& table, const std::vector<int>& fields, const QString& fileName,
                        TTextExportFormat format)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw VarodanError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(fileName));
    file.write("\xEF\xBB\xBF");
    file.write(MemTableExportText(table, fields, format).toUtf8());
    if (!file.commit())
        throw VarodanError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(fileName));
}
