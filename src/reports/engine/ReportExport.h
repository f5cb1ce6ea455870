#pragma once

#include "ReportLayout.h"

#include <QFont>
#include <QString>

class TReport;
class TReportPages;

// The export kinds a report preview offers; ftSM hands the report's dataset on, ftMyQrFilter is
// the program's own workbook filter the report form fills, ftCustom goes to the export hook.
enum TReportFilterType { ftPDF, ftHTML, ftTXT, ftXLS, ftSM, ftMyQrFilter, ftCustom };

// The painted font of a stored report font.
QFont ReportQFont(const TReportFont& font);

// Laid-out pages into a file. The kind follows the file's suffix: ".pdf", ".html"/".htm" or
// ".txt". False with a message in error when the suffix is none of them or the file cannot be
// written; an existing file is replaced only when the new one is complete.
bool SaveReportPages(const TReportPages& pages, const QString& fileName, QString* error = nullptr);
// Each page as a block of absolutely placed texts, lines and rectangles (millimetres).
QByteArray ReportPagesHtml(const TReportPages& pages);
// Each page's texts in lines and columns of fixed width; pages end with a form feed.
QString ReportPagesText(const TReportPages& pages);

// The report laid out and shown in the program's preview window; returns when it closes. A
// report form, when given, is asked for its own export formats.
class TReportCustom;
void ShowReportPreview(TReport& report, TReportCustom* form = nullptr);
