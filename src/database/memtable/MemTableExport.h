#pragma once

#include <QString>

#include <vector>

class TMemTable;

enum class TTextExportFormat {
    Txt,  // tab-separated, no text qualifier (tabs and line breaks in a value become blanks)
    Csv,  // RFC 4180: ",", text fields and any value holding ",", '"' or a line break in '"'
};

// Writes a title row of display names and one line per row, the given fields in that order,
// values as the grid shows them, lines ended by CR LF, UTF-8 with a byte order mark.
// Throws VarodanError when the file cannot be written.
void ExportMemTableText(const TMemTable& table, const std::vector<int>& fields, const QString& fileName,
                        TTextExportFormat format);
// The same text without the byte order mark.
QString MemTableExportText(const TMemTable& table, const std::vector<int>& fields, TTextExportFormat format);
