/*
 * Translates four formula shapes, EXTRACT, SUBSTRING, CAST and IF ... THEN ... ELSE, into SQL for
 * a given dialect and copies other text through. RewriteFormulaSql scans from left to right, finds
 * a shape's brackets, rewrites their content by calling itself and then lets rewriteShape build
 * the replacement. An empty replacement means that the shape does not apply, and the call keeps
 * its own form around the rewritten content. The helpers step over quoted text, so keywords and
 * brackets inside literals have no effect.
 */
#include "FormulaRewrite.h"

#include "SqlDialect.h"

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Index after a quoted literal or name starting at i (the quote doubled inside stays in it).
qsizetype skipQuoted(const QString& s, qsizetype i)
{
    const QChar quote = s.at(i);
    ++i;
    while (i < s.size()) {
        if (s.at(i) == quote) {
            // A doubled quote is content: for "'it''s'" starting at 0 the result is 7, not 4. An
            // unclosed quote runs to the end of the text.
            if (i + 1 < s.size() && s.at(i + 1) == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// The ")" that closes the "(" at open; -1 when none.
qsizetype closingParen(const QString& s, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < s.size();) {
        const QChar c = s.at(i);
        if (isQuote(c)) {
            i = skipQuoted(s, i);
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            return i;
        ++i;
    }
    return -1;
}

bool wordAt(const QString& s, qsizetype i, QLatin1String word)
{
    // The neighbours on both sides are checked, so neither "DIF (" nor "IFNULL (" counts as IF.
    if (i > 0 && (isWordChar(s.at(i - 1)) || isQuote(s.at(i - 1))))
        return false;
    if (QStringView(s).mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    const qsizetype end = i + word.size();
    return end >= s.size() || !isWordChar(s.at(end));
}

// The keyword outside brackets and quotes, from position from; -1 when none.
qsizetype topLevelWord(const QString& s, QLatin1String word, qsizetype from = 0)
{
    // Depth is counted from the start position, so from must itself lie outside brackets and
    // quotes; callers pass 0 or the end of a keyword found here.
    int depth = 0;
    for (qsizetype i = from; i < s.size();) {
        const QChar c = s.at(i);
        if (isQuote(c)) {
            i = skipQuoted(s, i);
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && wordAt(s, i, word))
            return i;
        ++i;
    }
    return -1;
}

// The shape's replacement, or empty when its inside does not have the shape's form.
QString rewriteShape(const SqlDialect& d, const QString& name, const QString& inner)
{
    if (name == QLatin1String("EXTRACT")) {
        const qsizetype from = topLevelWord(inner, QLatin1String("FROM"));
        if (from < 0)
            return {};
        return d.datePart(inner.left(from).trimmed(), inner.mid(from + 4).trimmed());
    }
    if (name == QLatin1String("SUBSTRING")) {
        const qsizetype from = topLevelWord(inner, QLatin1String("FROM"));
        // FOR is searched only behind FROM. A call with commas, such as "SUBSTRING(a, 1, 2)", has
        // neither word and stays as written.
        const qsizetype forAt = from < 0 ? -1 : topLevelWord(inner, QLatin1String("FOR"), from + 4);
        if (forAt < 0)
            return {};
        return d.substringOf(inner.left(from).trimmed(), inner.mid(from + 4, forAt - from - 4).trimmed(),
                             inner.mid(forAt + 3).trimmed());
    }
    if (name == QLatin1String("CAST")) {
        const qsizetype as = topLevelWord(inner, QLatin1String("AS"));
        if (as < 0)
            return {};
        // Only DATE and TIME go to the dialect; a cast to another type, such as INTEGER, is left
        // alone.
        const QString type = inner.mid(as + 2).trimmed().toUpper();
        const QString e = inner.left(as).trimmed();
        if (type == QLatin1String("DATE"))
            return d.dateOnly(e);
        if (type == QLatin1String("TIME"))
            return d.timeOnly(e);
        return {};
    }
    // IF (c THEN a ELSE b)
    const qsizetype then = topLevelWord(inner, QLatin1String("THEN"));
    // An IF without THEN, such as "IF(a, b, c)", is not this shape and is kept.
    if (then < 0)
        return {};
    const qsizetype elseAt = topLevelWord(inner, QLatin1String("ELSE"), then + 4);
    const QString cond = inner.left(then).trimmed();
    if (elseAt < 0)
        return QStringLiteral("(CASE WHEN %1 THEN %2 END)").arg(cond, inner.mid(then + 4).trimmed());
    // The outer brackets matter for nesting: an inner IF is already a CASE by now, and they hide
    // its THEN and ELSE from topLevelWord when the outer IF is taken apart.
    return QStringLiteral("(CASE WHEN %1 THEN %2 ELSE %3 END)")
        .arg(cond, inner.mid(then + 4, elseAt - then - 4).trimmed(), inner.mid(elseAt + 4).trimmed());
}

}  // namespace

QString RewriteFormulaSql(const SqlDialect& dialect, const QString& sql)
{
    static const QLatin1String shapes[] = {QLatin1String("EXTRACT"), QLatin1String("SUBSTRING"),
                                           QLatin1String("CAST"), QLatin1String("IF")};
    QString out;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        if (isQuote(c)) {
            const qsizetype end = skipQuoted(sql, i);
            out += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        bool done = false;
        for (const QLatin1String& shape : shapes) {
            if (!wordAt(sql, i, shape))
                continue;
            qsizetype open = i + shape.size();
            while (open < sql.size() && sql.at(open).isSpace())
                ++open;
            // A shape's name without a bracket, or with one that is never closed, is copied as
            // ordinary text, and the scan goes on with the next character.
            if (open >= sql.size() || sql.at(open) != QLatin1Char('('))
                break;
            const qsizetype close = closingParen(sql, open);
            if (close < 0)
                break;
            // The content is rewritten first, so nested shapes are translated even when the outer
            // one is kept.
            const QString inner = RewriteFormulaSql(dialect, sql.mid(open + 1, close - open - 1));
            const QString replaced = rewriteShape(dialect, shape, inner);
            out += replaced.isEmpty() ? sql.mid(i, open - i) + QLatin1Char('(') + inner + QLatin1Char(')') : replaced;
            // Scanning resumes behind the closing bracket, so the replacement is not searched for
            // shapes again.
            i = close + 1;
            done = true;
            break;
        }
        if (done)
            continue;
        out += c;
        ++i;
    }
    return out;
}
