#include "SqlScript.h"

QStringList SplitSqlScript(const QString& text)
{
    QStringList statements;
    QString current;
    const auto flush = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            statements.append(statement);
        current.clear();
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
        } else if (c == u'-' && next == u'-') {
            qsizetype j = text.indexOf(u'\n', i);
            i = j < 0 ? n : j;  // the line break itself is kept
        } else if (c == u'/' && next == u'*') {
            qsizetype j = text.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            current += u' ';  // a comment separates tokens
        } else if (c == u';') {
            flush();
            ++i;
        } else {
            current += c;
            ++i;
        }
    }
    flush();
    return statements;
}
