/*
 * Works on SQL as text, by scanning characters instead of parsing: it finds and replaces :name
 * parameters, splits off ORDER BY, lists and names the columns of a SELECT, and refuses statements
 * or fragments that hold certain constructs. The first group steps over literals, quoted names and
 * comments with skipQuoted, and counts parentheses where nested text must not be seen. The checks
 * use scanUserSql, a stricter scanner that reports an unclosed quote where skipQuoted just runs to
 * the end; its first problem becomes a DatabaseError. Positions are indexes into the text passed
 * in, so insertions go from the last to the first.
 */
#include "SqlText.h"

#include "DatabaseError.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// QChar counts umlauts as letters, so :größe is one parameter. A digit may continue a name but not
// start it, which keeps the :30 of an unquoted 12:30 from being read as a parameter.
bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Index after the literal, quoted identifier or comment starting at i; i when none starts there.
qsizetype skipQuoted(const QString& s, qsizetype i)
{
    // Needs i < s.size(); the calling loops ensure it.
    const QChar c = s.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < s.size()) {
            if (s.at(j) == c) {
                // In 'it''s' the quotes at 3 and 4 are passed as a pair, and the one at 6 ends the
                // literal, giving 7.
                if (j + 1 < s.size() && s.at(j + 1) == c) {  // doubled quote
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        // An unclosed quote takes the rest of the text, so nothing after it is read as a word or
        // parameter.
        return s.size();
    }
    if (c == QLatin1Char('-') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('-')) {
        // Stops on the line break, not after it; the caller then passes it as an ordinary
        // character.
        const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? s.size() : end;
    }
    if (c == QLatin1Char('/') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('*')) {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    return i;
}

// Top-level words with their positions.
struct Word {
    // Only for comparing with keywords. Its length can differ from the word in the text, since
    // toUpper turns "ß" into "SS".
    QString upper;
    qsizetype pos;
};

// Gives the words outside parentheses, in order of position: "SELECT a FROM (SELECT b FROM c) x"
// yields SELECT, A, FROM, X. Callers can therefore look for a clause keyword without meeting the
// one of a subquery or of a function argument.
QList<Word> topLevelWords(const QString& s)
{
    QList<Word> words;
    int depth = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype skipped = skipQuoted(s, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = s.at(i);
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (isNameStart(c)) {
            qsizetype j = i;
            while (j < s.size() && isNameChar(s.at(j)))
                ++j;
            if (depth == 0)
                words.append({s.mid(i, j - i).toUpper(), i});
            // Jumps over the word inside parentheses too; otherwise its remaining letters would be
            // read as further words.
            i = j;
            continue;
        }
        ++i;
    }
    return words;
}

}  // namespace

// The name comes without the colon, while position and length include it: "x = :ab" gives the name
// ab, position 4, length 3. A name used twice gives two entries, in text order.
QList<SqlParamRef> FindSqlParameters(const QString& sql)
{
    QList<SqlParamRef> refs;
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype skipped = skipQuoted(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (sql.at(i) == QLatin1Char(':')) {
            // Both colons are passed at once; with one step, the second colon of x::date would
            // look like the start of a parameter named date.
            if (i + 1 < sql.size() && sql.at(i + 1) == QLatin1Char(':')) {
                i += 2;  // a cast
                continue;
            }
            if (i + 1 < sql.size() && isNameStart(sql.at(i + 1))) {
                qsizetype j = i + 1;
                while (j < sql.size() && isNameChar(sql.at(j)))
                    ++j;
                refs.append({sql.mid(i + 1, j - i - 1), i, j - i});
                i = j;
                continue;
            }
        }
        ++i;
    }
    return refs;
}

// Each name once, compared without regard to case and in its first spelling. The result is sorted
// by name, so it says nothing about the order of the placeholders and cannot serve for binding by
// position.
QStringList SqlParameterNames(const QString& sql)
{
    QStringList names;
    for (const SqlParamRef& r : FindSqlParameters(sql))
        if (!names.contains(r.name, Qt::CaseInsensitive))
            names << r.name;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QString ReplaceSqlParameters(const QString& sql, const QString& replacement)
{
    QString out = sql;
    const QList<SqlParamRef> refs = FindSqlParameters(sql);
    // Back to front, because a replacement of another length shifts only the text behind it; the
    // positions still to be used stay right. The replacement is not searched for parameters again.
    for (auto it = refs.crbegin(); it != refs.crend(); ++it)
        out.replace(it->pos, it->length, replacement);
    return out;
}

// "SELECT a FROM t ORDER BY b, c DESC" gives "SELECT a FROM t" and the items "b" and "c DESC".
// Either pointer may be null. Without a top-level ORDER BY the result is false and both targets
// stay untouched.
bool SplitOrderBy(const QString& sql, QString* withoutOrderBy, QStringList* items)
{
    const QList<Word> words = topLevelWords(sql);
    qsizetype orderPos = -1, listStart = -1, listEnd = sql.size();
    // Runs on after a match, so the last top-level ORDER BY counts. One inside OVER (...) or a
    // subquery is not among the words.
    for (qsizetype k = 0; k + 1 < words.size(); ++k) {
        if (words[k].upper == QLatin1String("ORDER") && words[k + 1].upper == QLatin1String("BY")) {
            orderPos = words[k].pos;
            listStart = words[k + 1].pos + 2;
            listEnd = sql.size();
            for (qsizetype m = k + 2; m < words.size(); ++m) {
                const QString& w = words[m].upper;
                if (w == QLatin1String("LIMIT") || w == QLatin1String("OFFSET")
                    || w == QLatin1String("FOR")) {
                    listEnd = words[m].pos;
                    break;
                }
            }
        }
    }
    if (orderPos < 0)
        return false;
    QString list = sql.mid(listStart, listEnd - listStart).trimmed();
    if (list.endsWith(QLatin1Char(';')))
        list.chop(1);
    // split at top-level commas
    QStringList result;
    int depth = 0;
    qsizetype start = 0, i = 0;
    while (i < list.size()) {
        const qsizetype skipped = skipQuoted(list, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = list.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            result << list.mid(start, i - start).trimmed();
            start = i + 1;
        }
        ++i;
    }
    result << list.mid(start).trimmed();
    // Drops the empty items left by a missing list or a stray comma, so the caller gets no blank
    // sort keys.
    result.removeAll(QString());
    if (items)
        *items = result;
    if (withoutOrderBy) {
        // With LIMIT, OFFSET or FOR behind the list the statement is returned whole: the order
        // decides which rows a LIMIT picks, so removing it would change the result and not just
        // its sequence.
        const bool keep = listEnd < sql.size();
        *withoutOrderBy = keep ? sql : sql.left(orderPos).trimmed();
    }
    return true;
}

// Works only when the first top-level word is SELECT; a statement starting with WITH gives an
// empty list.
QList<SqlSelectItem> SelectListItems(const QString& sql)
{
    const QList<Word> words = topLevelWords(sql);
    if (words.isEmpty() || words[0].upper != QLatin1String("SELECT"))
        return {};
    qsizetype start = words[0].pos + 6;
    qsizetype k = 1;
    if (k < words.size() && (words[k].upper == QLatin1String("DISTINCT") || words[k].upper == QLatin1String("ALL"))) {
        start = words[k].pos + words[k].upper.size();
        ++k;
    }
    qsizetype end = sql.size();
    // The words are top-level ones, so the FROM in extract(year FROM d) does not end the list.
    for (; k < words.size(); ++k) {
        const QString& w = words[k].upper;
        if (w == QLatin1String("FROM") || w == QLatin1String("UNION") || w == QLatin1String("EXCEPT")
            || w == QLatin1String("INTERSECT") || w == QLatin1String("WHERE") || w == QLatin1String("ORDER")
            || w == QLatin1String("GROUP") || w == QLatin1String("LIMIT") || w == QLatin1String("INTO")) {
            end = words[k].pos;
            break;
        }
    }

    // Takes the last part of a dotted name: t.ID gives ID.
    static const QRegularExpression plainRe(
        QStringLiteral(R"(^(?:(?:"[^"]+"|[A-Za-z_]\w*)\s*\.\s*)*("[^"]+"|[A-Za-z_]\w*)$)"));
    static const QRegularExpression asRe(
        QStringLiteral(R"(^(.*\S)\s+AS\s+("[^"]+"|[A-Za-z_]\w*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // An alias without AS must follow a word character, a closing parenthesis or a quote. So
    // "count(*) n" is named n, while "a + b" is not named b.
    static const QRegularExpression bareAliasRe(
        QStringLiteral(R"re(^(.*[\w)"'])\s+("[^"]+"|[A-Za-z_]\w*)$)re"),
        QRegularExpression::DotMatchesEverythingOption);
    // Words that can end an expression; without this list "CASE WHEN a THEN b END" would become a
    // column named END.
    static const QStringList notAliases = {"END", "NULL", "TRUE", "FALSE", "AND", "OR", "NOT", "IS",
                                           "ASC", "DESC", "DISTINCT", "ELSE", "THEN"};
    const auto unquote = [](QString n) {
        return n.startsWith(QLatin1Char('"')) ? n.mid(1, n.size() - 2) : n;
    };

    QList<SqlSelectItem> items;
    const auto addItem = [&](qsizetype from, qsizetype to) {
        SqlSelectItem item;
        item.text = sql.mid(from, to - from).trimmed();
        qsizetype trimmedEnd = to;
        // The end leaves out trailing blanks, so that NameSelectExpressions can insert an alias
        // right behind the expression.
        while (trimmedEnd > from && sql.at(trimmedEnd - 1).isSpace())
            --trimmedEnd;
        item.end = trimmedEnd;
        item.expression = item.text;
        // The order of the tests matters: bareAliasRe also matches "x AS b" and would leave the AS
        // in the expression, so asRe has to come first.
        if (item.text == QLatin1String("*") || item.text.endsWith(QLatin1String(".*"))) {
            item.star = true;
        } else if (const auto m = asRe.match(item.text); m.hasMatch()) {
            item.name = unquote(m.captured(2));
            item.expression = m.captured(1).trimmed();
        } else if (const auto p = plainRe.match(item.text); p.hasMatch()) {
            item.name = unquote(p.captured(1));
        } else if (const auto b = bareAliasRe.match(item.text);
                   b.hasMatch() && !notAliases.contains(b.captured(2).toUpper())) {
            item.name = unquote(b.captured(2));
            item.expression = b.captured(1).trimmed();
        }
        items.append(item);
    };
    int depth = 0;
    qsizetype itemStart = start, i = start;
    while (i < end) {
        const qsizetype skipped = skipQuoted(sql, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            addItem(itemStart, i);
            itemStart = i + 1;
        }
        ++i;
    }
    addItem(itemStart, end);
    return items;
}

// Gives each unnamed expression an alias with its place in the list: "SELECT a, count(*), 1+2 FROM
// t" becomes "SELECT a, count(*) AS Column2, 1+2 AS Column3 FROM t". Named items and stars count
// as places too. The loop runs backwards so that the ends of earlier items stay valid.
QString NameSelectExpressions(const QString& sql)
{
    const QList<SqlSelectItem> items = SelectListItems(sql);
    QString out = sql;
    for (qsizetype n = items.size() - 1; n >= 0; --n) {
        const SqlSelectItem& item = items[n];
        if (item.star || !item.name.isEmpty() || item.text.isEmpty())
            continue;
        out.insert(item.end, QStringLiteral(" AS Column%1").arg(n + 1));  // unquoted: folds like any name
    }
    return out;
}

namespace {

struct UserSqlScan {
    QString problem;  // empty when the text passed
    QString firstWord;
};

bool quoteIntroducer(const QString& s, qsizetype quote)
{
    // E'...' takes backslash escapes and U&'...' / U&"..." Unicode escapes on PostgreSQL only.
    const auto standalone = [&s](qsizetype k) { return k < 0 || !isNameChar(s.at(k)); };
    // The letter must stand alone: in LIKE'a' the E is the tail of a longer word and introduces
    // nothing.
    if (s.at(quote) == QLatin1Char('\'') && quote >= 1
        && (s.at(quote - 1) == QLatin1Char('E') || s.at(quote - 1) == QLatin1Char('e')) && standalone(quote - 2))
        return true;
    return quote >= 2 && s.at(quote - 1) == QLatin1Char('&')
        && (s.at(quote - 2) == QLatin1Char('U') || s.at(quote - 2) == QLatin1Char('u')) && standalone(quote - 3);
}

// Where a literal opened at quote ends when a backslash escapes the next character, as
// PostgreSQL reads it with standard_conforming_strings off; s.size() when it stays open.
qsizetype backslashLiteralEnd(const QString& s, qsizetype quote)
{
    qsizetype j = quote + 1;
    while (j < s.size()) {
        if (s.at(j) == QLatin1Char('\\')) {
            j += 2;
        } else if (s.at(j) == QLatin1Char('\'')) {
            if (j + 1 < s.size() && s.at(j + 1) == QLatin1Char('\''))
                j += 2;
            else
                return j + 1;
        } else {
            ++j;
        }
    }
    return s.size();
}

// Functions that act on the server or outside the statement (other sessions, locks that
// outlive it, files, other databases, settings such as the role) or run SQL given as text.
// Refused by name wherever they appear, as a guard besides the engine's own rights.
bool refusedFunctionName(const QString& name)
{
    static const QStringList exact = {
        QStringLiteral("pg_terminate_backend"), QStringLiteral("pg_cancel_backend"),
        QStringLiteral("pg_signal_backend"), QStringLiteral("pg_reload_conf"),
        QStringLiteral("pg_rotate_logfile"), QStringLiteral("pg_log_backend_memory_contexts"),
        QStringLiteral("pg_stat_file"), QStringLiteral("pg_notify"), QStringLiteral("pg_promote"),
        QStringLiteral("pg_switch_wal"), QStringLiteral("pg_import_system_collations"),
        QStringLiteral("set_config"), QStringLiteral("ts_stat"), QStringLiteral("load_extension"),
        QStringLiteral("fts3_tokenizer"), QStringLiteral("readfile"), QStringLiteral("writefile")};
    static const QStringList prefixes = {
        QStringLiteral("pg_advisory"), QStringLiteral("pg_try_advisory"), QStringLiteral("pg_read_"),
        QStringLiteral("pg_ls_"), QStringLiteral("pg_file_"), QStringLiteral("pg_create_"),
        QStringLiteral("pg_drop_"), QStringLiteral("pg_replication_"), QStringLiteral("pg_logical_"),
        QStringLiteral("pg_backup_"), QStringLiteral("pg_start_backup"), QStringLiteral("pg_stop_backup"),
        QStringLiteral("lo_"), QStringLiteral("dblink"), QStringLiteral("query_to_xml"),
        QStringLiteral("cursor_to_xml")};
    const QString lower = name.toLower();
    if (exact.contains(lower))
        return true;
    // A prefix covers a whole family, such as dblink and dblink_exec, but it also hits columns and
    // aliases: a column named lo_menge is refused as well.
    for (const QString& p : prefixes)
        if (lower.startsWith(p))
            return true;
    return false;
}

// Stops at the first problem and returns it as text. The fragment flag adds one rule, no comments,
// because a "--" would swallow the closing parenthesis that WrapSqlFragment puts behind the text.
UserSqlScan scanUserSql(const QString& s, bool fragment)
{
    UserSqlScan scan;
    int depth = 0;
    qsizetype i = 0;
    const auto fail = [&scan](const char* why) {
        scan.problem = QString::fromUtf8(why);
        return scan;
    };
    // PostgreSQL refuses a NUL, SQLite ends the text there: neither runs what follows it
    if (s.contains(QChar(0)))
        return fail("Der Text enthält ein NUL-Zeichen");
    while (i < s.size()) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < s.size() ? s.at(i + 1) : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
            || c == QLatin1Char('[')) {
            if ((c == QLatin1Char('\'') || c == QLatin1Char('"')) && quoteIntroducer(s, i))
                return fail("Zeichenketten und Namen mit E'', U&'' oder U&\"\" sind nicht erlaubt");
            // Brackets and backticks quote names in SQLite. A bracket has no doubled form, so the
            // first "]" closes the name.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < s.size()) {
                if (s.at(j) == close) {
                    if (close != QLatin1Char(']') && j + 1 < s.size() && s.at(j + 1) == close) {
                        j += 2;  // doubled quote
                        continue;
                    }
                    closed = true;
                    break;
                }
                ++j;
            }
            if (!closed)
                return fail("Eine Zeichenkette oder ein Name ist nicht geschlossen");
            // A server that reads backslashes as escapes must see the literal end here too.
            if (c == QLatin1Char('\'') && backslashLiteralEnd(s, i) != j + 1)
                return fail("Ein \\ vor einem Hochkomma ist in einer Zeichenkette nicht erlaubt");
            // A function can also be called by its quoted name, so quoted names are checked like
            // bare ones; literals are not.
            if (c != QLatin1Char('\'') && refusedFunctionName(s.mid(i + 1, j - i - 1)))
                return fail("Diese Funktion ist in Abfragen nicht erlaubt");
            i = j + 1;
            continue;
        }
        if ((c == QLatin1Char('-') && next == QLatin1Char('-'))
            || (c == QLatin1Char('/') && next == QLatin1Char('*'))) {
            if (fragment)
                return fail("Kommentare sind in einem Ausdruck nicht erlaubt");
            if (c == QLatin1Char('-')) {
                const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
                i = end < 0 ? s.size() : end;
            } else {
                const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
                if (end < 0)
                    return fail("Ein Kommentar ist nicht geschlossen");
                // PostgreSQL nests block comments, SQLite does not: with no "/*" inside, both
                // end the comment at the same place.
                const qsizetype inner = s.indexOf(QLatin1String("/*"), i + 2);
                if (inner >= 0 && inner < end)
                    return fail("Verschachtelte Kommentare sind nicht erlaubt");
                i = end + 2;
            }
            continue;
        }
        if (c == QLatin1Char(';'))
            return fail("Es ist nur eine Anweisung erlaubt (\";\" außerhalb einer Zeichenkette)");
        // On PostgreSQL a "$" can open a dollar-quoted literal, which this scan does not follow.
        if (c == QLatin1Char('$'))
            return fail("Das Zeichen \"$\" ist außerhalb einer Zeichenkette nicht erlaubt");
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // Tested at each closing parenthesis and not just at the end: "a) OR (b" balances in
            // number, yet its first ")" would close the one WrapSqlFragment puts in front.
            if (--depth < 0)
                return fail("Die Klammern sind nicht ausgeglichen");
        } else if (isNameStart(c)) {
            qsizetype j = i;
            while (j < s.size() && isNameChar(s.at(j)))
                ++j;
            // The first unquoted word, even behind a comment or parenthesis: "(SELECT 1)" gives
            // SELECT.
            if (scan.firstWord.isEmpty())
                scan.firstWord = s.mid(i, j - i).toUpper();
            if (refusedFunctionName(s.mid(i, j - i)))
                return fail("Diese Funktion ist in Abfragen nicht erlaubt");
            i = j;
            continue;
        }
        ++i;
    }
    if (depth != 0)
        return fail("Die Klammern sind nicht ausgeglichen");
    return scan;
}

// Quotes at most 2000 characters of the text, which bounds the length of the message.
[[noreturn]] void refuseUserSql(const QString& problem, const QString& sql)
{
    throw DatabaseError(QStringLiteral("SQL-Text abgelehnt: %1:\n%2").arg(problem, sql.left(2000)));
}

}  // namespace

// Returns the first word in upper case, empty when the text has none. Which words are acceptable
// is not decided here; the caller has to compare the result.
QString CheckUserStatement(const QString& sql)
{
    const UserSqlScan scan = scanUserSql(sql, false);
    if (!scan.problem.isEmpty())
        refuseUserSql(scan.problem, sql);
    return scan.firstWord;
}

void CheckSqlFragment(const QString& fragment)
{
    const UserSqlScan scan = scanUserSql(fragment, true);
    if (!scan.problem.isEmpty())
        refuseUserSql(scan.problem, fragment);
}

// The parentheses keep the fragment one operand: "a OR b" joined with "AND c" becomes (a OR b) AND
// c. Without them AND would bind b and c first.
QString WrapSqlFragment(const QString& fragment)
{
    CheckSqlFragment(fragment);
    return QLatin1Char('(') + fragment + QLatin1Char(')');
}
