/*
 * Converts the settings list between its text and its ids and picks the setting to preselect:
 * "3;7#7" parses to Ids 3 and 7 with DefaultId 7, and Format writes the same text again.
 */
#include "ReportEinstFilter.h"

#include <QStringList>

TReportEinstFilter TReportEinstFilter::Parse(const QString& text)
{
    TReportEinstFilter result;
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    const QString list = hash < 0 ? text : text.left(hash);
    for (const QString& part : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            result.Ids << id;
    }
    if (hash >= 0) {
        // A default that is no number leaves DefaultId at -1, just as a text without "#" does.
        bool ok = false;
        const int id = text.mid(hash + 1).trimmed().toInt(&ok);
        if (ok)
            result.DefaultId = id;
    }
    return result;
}

QString TReportEinstFilter::Format(const QList<int>& ids, int defaultId)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    QString text = parts.join(QLatin1Char(';'));
    if (defaultId >= 0)
        text += QLatin1Char('#') + QString::number(defaultId);
    return text;
}

int TReportEinstFilter::PreselectIndex(const QList<int>& checkedIds, int defaultId)
{
    if (checkedIds.isEmpty())
        return -1;
    // A default of -1 or one that is not checked is not found and falls back to the first entry.
    const qsizetype at = checkedIds.indexOf(defaultId);
    return at < 0 ? 0 : int(at);
}
