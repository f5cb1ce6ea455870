#pragma once

#include "ReportExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TMyAdress;
class TReportPages;

// One entry of the preview's export type list.
struct TPreviewFilter {
    QString Name;  // text shown
    QString Ext;   // extension without point, upper case
    TReportFilterType Typ = ftPDF;
};

// What decides the entries: a dataset behind the report, the program's own formats the report
// form answers (";"-separated, only "XLSX" is known), and the language suffixes of dataset
// (2702) and layout (2703) exports and the CSV entry's name (2704).
struct TPreviewFilterInput {
    bool HasDataSet = false;
    QString MyFormats;
    QString DataSuffix = QStringLiteral("(Daten)");
    QString LayoutSuffix = QStringLiteral("(Layout)");
    QString CsvName = QStringLiteral("CSV-Datei (Daten)");
};
std::vector<TPreviewFilter> PreviewExportFilters(const TPreviewFilterInput& in);

// The dialog's type list entry: Name + " (*.ext)".
QString PreviewFilterPattern(const TPreviewFilter& filter);
// The suggested file name: the title with ":" trimmed at both ends, then "." + extension.
QString PreviewExportFileName(const QString& title, const QString& ext);
// The typed name with its extension replaced by ext in lower case (added when it has none).
QString ReplaceExportExtension(const QString& name, const QString& ext);
// The entry an export writes (an index into filters): the chosen type, unless the name ends in
// the extension of another entry. Choosing a type renames the file, so a name that disagrees
// was typed after it; the file the user named (and agreed to replace) is the one written.
size_t PreviewFilterForName(const std::vector<TPreviewFilter>& filters, size_t chosen, const QString& fileName);
// A target held open by another program: locked, or a lock file ".~lock.NAME#" beside it.
bool IsExportTargetLocked(const QString& fileName);
// Pages (1-based) whose texts contain text.
QList<int> SearchReportPages(const TReportPages& pages, const QString& text, bool matchCase);
// The export of the report's dataset by extension (XLSX, TXT, CSV, HTM); false with a message in
// error when not written.
class TMemTable;
bool ExportReportDataSet(const TMemTable& table, const QString& ext, const QString& fileName, const QString& title,
                         QString* error = nullptr);

// The attribute of an address: the contact field whose display text, or its ASCII form, is the
// attribute; empty when none is.
QString ContactAttributeText(const TMyAdress& adress, const QString& attribute);
// Address cells of a dataset export: a text "@Adr:" + source field + "." + attribute stands for
// the attribute of the address whose key the field source field + "_Data" holds before a TAB.
// lookup gives it (key, attribute); without a key the cell is empty.
using TAdrLookup = std::function<QString(const QString& key, const QString& attribute)>;
bool HasAdrCells(const TMemTable& table);
// A copy of the rows with their address cells filled in.
std::unique_ptr<TMemTable> ResolveAdrCells(const TMemTable& table, const TAdrLookup& lookup);
