#include "SqlScript.h"

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The tag of a dollar quote starting at i ("$$" or "$name$"), empty when none starts there.
QString dollarTag(const QString& text, qsizetype i)
{
    if (text.at(i) != u'$' || (i > 0 && isWordChar(text.at(i - 1))))
        return {};
    qsizetype j = i + 1;
    while (j < text.size() && (text.at(j).isLetter() || text.at(j) == u'_' || (j > i + 1 && text.at(j).isDigit())))
        ++j;
    if (j < text.size() && text.at(j) == u'$')
        return text.mid(i, j - i + 1);
    return {};
}

}  // namespace

QStringList SplitSqlScript(const QString& text)
{
    QStringList statements;
    QString current;
    QStringList words;  // of the current statement, upper-cased, outside quotes and comments
    int blockDepth = 0;  // open BEGIN / CASE of a trigger body
    const auto flush = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements.append(statement);
        current.clear();
        words.clear();
        blockDepth = 0;
    };
    const auto isTrigger = [&words] {
        // CREATE [TEMP | TEMPORARY] TRIGGER
        return words.size() >= 2 && words.at(0) == u"CREATE"
            && (words.at(1) == u"TRIGGER" || (words.size() >= 3 && words.at(2) == u"TRIGGER"));
    };

    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < n ? text.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            // Copy the quoted part; a doubled quote character stays inside it.
            qsizetype j = i + 1;
            while (j < n) {
                if (text.at(j) == c) {
                    if (j + 1 < n && text.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype end = qMin(j + 1, n);
            current += QStringView(text).mid(i, end - i);
            i = end;
        } else if (const QString tag = c == u'$' ? dollarTag(text, i) : QString(); !tag.isEmpty()) {
            const qsizetype close = text.indexOf(tag, i + tag.size());
            const qsizetype end = close < 0 ? n : close + tag.size();
            current += QStringView(text).mid(i, end - i);
            i = end;
        } else if (c == u'-' && next == u'-') {
            qsizetype j = text.indexOf(u'\n', i);
            i = j < 0 ? n : j;  // the line break itself is kept
        } else if (c == u'/' && next == u'*') {
            qsizetype j = text.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            current += u' ';  // a comment separates tokens
        } else if (c == u';' && blockDepth == 0) {
            flush();
            ++i;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(text.at(j)))
                ++j;
            const QString word = text.mid(i, j - i).toUpper();
            if (word == u"CASE" || (word == u"BEGIN" && isTrigger()))
                ++blockDepth;
            else if (word == u"END" && blockDepth > 0)
                --blockDepth;
            words.append(word);
            current += QStringView(text).mid(i, j - i);
            i = j;
        } else {
            current += c;
            ++i;
        }
    }
    flush();
    return statements;
}

bool IsTransactionStatement(const QString& statement)
{
    qsizetype end = 0;
    while (end < statement.size() && isWordChar(statement.at(end)))
        ++end;
    const QString first = statement.left(end).toUpper();
    for (const char* word : {"BEGIN", "START", "COMMIT", "END", "ROLLBACK", "ABORT", "SAVEPOINT", "RELEASE"})
        if (first == QLatin1String(word))
            return true;
    return false;
}
