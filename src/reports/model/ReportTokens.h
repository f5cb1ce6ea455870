#pragma once

#include <QString>

// Header and footer texts: "[name]" tokens whose names are language texts become fixed
// placeholders ("##PAGE##", "##ANZ##") or, for print, today's date and time; for export the
// date and time stay "##DATE##" and "##TIME##" for the workbook's header codes. Names that
// match no token (case counts) stay as they are.
QString ExpandReportTokens(const QString& text, bool forExport);
