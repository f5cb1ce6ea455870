/*
 * Two independent helpers: one tests whether a page-count placeholder is in use, the other reads a
 * typed measure.
 */
#include "ReportInterfaces.h"

bool NeedsPageCount(const QStringList& kopfFuss, const TReportLayout& layout, const QString& placeholder)
{
    if (placeholder.isEmpty())
        return false;
    for (int i = 0; i < kopfFuss.size() && i < 6; ++i) {
        const double height = i < 3 ? layout.HHeader() : layout.HFooter();
        if (height > 0 && kopfFuss.at(i).contains(placeholder))
            return true;
    }
    return false;
}

double MeasureOf(const QString& text, double def)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : def;
}
