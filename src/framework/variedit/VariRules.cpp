/*
 * Finds the brace pair around a caret and puts braces around text to be inserted, working on plain
 * strings without the editor.
 */
#include "VariRules.h"

#include <QString>

#include <algorithm>

TVariSpan FindVariAt(const QString& text, int caret)
{
    const int start = caret - 1;  // the character before the caret
    if (start < 0 || start >= text.size())
        return {};
    int open = -1;
    for (int i = start; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{')) {
            open = i;
            break;
        }
        // In "Nr-{Jahr}-{lfd}", caret 9 starts on the "}" at 8, passes it and finds 3 and 8. Caret
        // 10 starts on the "-" at 9, meets that "}" and yields no variable.
        if (c == QLatin1Char('}') && i != start)
            break;
    }
    if (open < 0)
        return {};
    const int close = text.indexOf(QLatin1Char('}'), std::max(start, open + 1));
    if (close < 0)
        return {};
    return {open, close};
}

QString VariInsertText(const QString& variText)
{
    if (variText.startsWith(QLatin1Char('}')) || variText.endsWith(QLatin1Char('}')))
        return variText;
    return QLatin1Char('{') + variText + QLatin1Char('}');
}
