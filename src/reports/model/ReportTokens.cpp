/*
 * Scans a text from left to right for names in square brackets and swaps each name that equals one
 * of the language texts for a placeholder, a formatted date or time, or a name. The scan resumes
 * behind the inserted text, and an opening bracket without a closing one ends it.
 */
#include "ReportTokens.h"

#include "ConnectionGlobals.h"
#include "FormatSettings.h"
#include "Global.h"
#include "Sprache.h"

#include <QDateTime>

namespace {

QString tokenReplacement(const QString& name, bool forExport, bool& found)
{
    found = true;
    const TSprachStringsTxt* texts = SprachStrings();
    const auto is = [&](int number) {
        if (!texts)
            return false;
        const QString t = texts->LoadStr(number);
        // An empty language text must not count as a match, or "[]" would be replaced.
        return !t.isEmpty() && t == name;
    };
    if (is(3030))
        return QStringLiteral("##PAGE##");
    if (is(3031) || is(3037))
        return QStringLiteral("##ANZ##");
    if (is(3032))
        // the program's formats, not the machine's locale
        return forExport ? QStringLiteral("##DATE##") : QDate::currentDate().toString(formatSettings().shortDateFormat);
    if (is(3033))
        return forExport ? QStringLiteral("##TIME##") : QTime::currentTime().toString(formatSettings().longTimeFormat);
    if (is(3034))
        return Firma() ? Firma()->name : QString();
    if (is(3035))
        return CurrentUserName();
    found = false;
    return {};
}

}  // namespace

QString ExpandReportTokens(const QString& text, bool forExport)
{
    QString result = text;
    qsizetype i = 0;
    while (i < result.size()) {
        if (result.at(i) != QLatin1Char('[')) {
            ++i;
            continue;
        }
        const qsizetype close = result.indexOf(QLatin1Char(']'), i + 1);
        if (close < 0)
            break;
        bool found = false;
        const QString replacement = tokenReplacement(result.mid(i + 1, close - i - 1), forExport, found);
        if (found) {
            result.replace(i, close - i + 1, replacement);
            i += replacement.size();
        } else {
            // The name runs up to the first closing bracket, so "[a[b]" is looked up as "a[b" and
            // skipped whole when unknown.
            i = close + 1;
        }
    }
    return result;
}
