/*
 * Keeps the rows of a filter grid (brackets, field, condition, value, link) and converts them to
 * text and back. SetFilterString goes through the rows once and builds three results side by side:
 * Filter with literal values for storing, FilterDisplay for reading, and FilterSql with bind names
 * for running. SetFilterGrid and SetFilterGridFromDisplay take the opposite way and parse the
 * first two texts into rows. The definitions in FieldList link display names to SQL names and
 * supply the type letter that decides how a value is read. Both parsers write from row 0 on and do
 * not empty the rows below their last one, so a grid that held more rows needs ClearGrid first.
 */
#include "FilterConditions.h"

#include "AllParams.h"
#include "DateFunctions.h"
#include "FilterDefs.h"
#include "MyValueList.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "TableWorks.h"
#include "TextFunctions.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Falls back to the built-in German word when no language table is loaded or the entry is empty.
QString filterLangText(int id, const char* fallback)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString t = s ? s->LoadStr(id) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

// These signs are spelt the same in the grid and in SQL, which is why BedingungInRow can return
// them unchanged.
const QStringList& filterSigns()
{
    static const QStringList signs{QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                   QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
    return signs;
}

// Inner quotes are doubled: O'Neil becomes 'O''Neil'. stripFilterQuotes undoes this.
QString quoteFilterText(const QString& v)
{
    QString q = v;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString stripFilterQuotes(QString v)
{
    v = v.trimmed();
    // The length check keeps a single quote character from counting as both the opening and the
    // closing one. Text with a quote at one end only is returned trimmed but otherwise as it is.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
        v = v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return v;
}

// A local date, optionally with a time ("dd.MM.yyyy HH:mm[:ss]"), or an ISO date.
QDateTime parseFilterDateTime(const QString& text)
{
    const QString t = text.trimmed();
    // The ISO forms are tried first because they fail quietly, whereas DecodeDateStr throws on a
    // text it cannot read.
    const QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    if (iso.isValid())
        return iso;
    const QDate isoDate = QDate::fromString(t, Qt::ISODate);
    if (isoDate.isValid())
        return QDateTime(isoDate, QTime(0, 0));
    const int blank = t.indexOf(QLatin1Char(' '));
    const QDate d = DecodeDateStr(blank < 0 ? t : t.left(blank));  // throws ConvertError
    QTime time(0, 0);
    // "05.03.2024 7:30" is cut at the first blank, and the time is tried with seconds and then
    // without. A time that fits neither form is an error, so it does not silently turn into
    // midnight.
    if (blank >= 0) {
        const QString tt = t.mid(blank + 1).trimmed();
        time = QTime::fromString(tt, QStringLiteral("H:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(tt, QStringLiteral("H:mm"));
        if (!time.isValid())
            throw ConvertError(QStringLiteral("Keine gültige Uhrzeit: %1").arg(tt));
    }
    return QDateTime(d, time);
}

QString filterSqlDateText(const QDateTime& dt, bool withTime)
{
    // Midnight is written as the bare date even when a time is wanted. CheckWertToDisplay
    // therefore has to read both forms back.
    return dt.toString(withTime && dt.time() != QTime(0, 0) ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                                             : QStringLiteral("yyyy-MM-dd"));
}

// Matching ")" of the "(" at pos, skipping quoted text; -1 when none.
int matchingFilterParen(const QString& s, int pos)
{
    // pos has to stand on the opening bracket. A doubled quote inside a text flips the state twice
    // and so leaves it unchanged. For "(a = ')')" from position 0 the result is 8, since the
    // bracket at 6 is quoted.
    int depth = 0;
    bool quoted = false;
    for (int i = pos; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')') && --depth == 0)
            return i;
    }
    return -1;
}

// Reads a value of the stored SQL text from the start of s: a quoted text (quotes doubled
// inside), "TIMESTAMP '...'", "{...}", or the text up to ")", "," or a blank.
QString takeFilterSqlValue(QString& s)
{
    // The value is cut off the front of s and the rest stays there for the caller. Quotes remain
    // part of the returned value; stripFilterQuotes removes them later.
    s = s.trimmed();
    QString v;
    if (s.startsWith(QLatin1Char('\''))) {
        int i = 1;
        for (; i < s.size(); ++i) {
            if (s.at(i) == QLatin1Char('\'')) {
                // A doubled quote belongs to the text, so both characters are skipped: from
                // "'O''Neil') and" the value taken is "'O''Neil'".
                if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\'')) {
                    ++i;
                    continue;
                }
                break;
            }
        }
        // i stands on the closing quote, or at the end of s when there is none; the limit then
        // takes the whole remainder as the value.
        v = s.left(qMin(i + 1, int(s.size())));
        s = s.mid(i + 1);
    } else if (s.startsWith(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive)) {
        // Nine is the length of the keyword. The literal behind it is read by a second call, and
        // the two are joined again with exactly one blank.
        QString rest = s.mid(9);
        const QString inner = takeFilterSqlValue(rest);
        v = s.left(9) + QLatin1Char(' ') + inner;
        s = rest;
    } else if (s.startsWith(QLatin1Char('{'))) {
        // A placeholder is taken up to its closing brace because it may contain blanks, as in
        // "{today - 7}".
        const int e = s.indexOf(QLatin1Char('}'));
        v = e < 0 ? s : s.left(e + 1);
        s = e < 0 ? QString() : s.mid(e + 1);
    } else {
        int i = 0;
        while (i < s.size() && s.at(i) != QLatin1Char(')') && s.at(i) != QLatin1Char(',') && !s.at(i).isSpace())
            ++i;
        v = s.left(i);
        s = s.mid(i);
    }
    return v;
}

QString takeFilterWord(QString& s)
{
    // Brackets end a word as blanks do, so "null)" yields "null" and leaves the bracket to be
    // counted by the caller. If s starts with a bracket the word is empty.
    s = s.trimmed();
    int i = 0;
    while (i < s.size() && !s.at(i).isSpace() && s.at(i) != QLatin1Char('(') && s.at(i) != QLatin1Char(')'))
        ++i;
    const QString w = s.left(i);
    s = s.mid(i).trimmed();
    return w;
}

QString takeFilterLeading(QString& s, QChar c)
{
    // Returns the unbroken run of c, for example "((" from "((NAME", so that it can be stored in a
    // row's bracket column as it is.
    s = s.trimmed();
    int i = 0;
    while (i < s.size() && s.at(i) == c)
        ++i;
    const QString out = s.left(i);
    s = s.mid(i).trimmed();
    return out;
}

}  // namespace

bool ParseTodayPlaceholder(const QString& text, int& offset)
{
    // The whole text has to be the placeholder. Up to seven digits are accepted, which fit an int.
    // "{today}" gives 0 and "{Today - 14}" gives -14; on a mismatch offset is left untouched.
    static const QRegularExpression re(QStringLiteral(R"(^\{today\s*(?:([+-])\s*(\d{1,7}))?\s*\}$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    offset = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    if (m.captured(1) == QLatin1String("-"))
        offset = -offset;
    return true;
}

// The condition words are language texts and serve as keys as well: the rows store them,
// IsNegated, positiveWord and BedingungInRow compare with them, and SetFilterGridFromDisplay
// searches for them. A row filled with the differing words of another language is therefore not
// recognised.
TFilterConditions::TFilterConditions()
    : cBeginntMit(filterLangText(1025, "beginnt mit")),
      cEnthaelt(filterLangText(1026, "enthält")),
      cIstLeer(filterLangText(1027, "ist leer")),
      cEnthaltenIn(filterLangText(1028, "ist enthalten in")),
      cNotBeginntMit(filterLangText(1035, "beginnt nicht mit")),
      cNotEnthaelt(filterLangText(1036, "enthält nicht")),
      cNotIstLeer(filterLangText(1037, "ist nicht leer")),
      cNotEnthaltenIn(filterLangText(1038, "ist nicht enthalten in")),
      cTrue(filterLangText(1003, "Ja")),
      cFalse(filterLangText(1004, "Nein"))
{
    // SetFilterGrid and CheckLikeToDisplay convert values through this member instead of calling
    // CheckWertToDisplay directly, so replacing it changes what both put into the grid. The lambda
    // holds this object's address.
    DoCheckWertToDisplay = [this](int row, const QString& wert) { return CheckWertToDisplay(row, wert); };
}

TFilterConditions::~TFilterConditions() = default;

QStringList TFilterConditions::Bedingungen() const
{
    QStringList out = filterSigns();
    out << cBeginntMit << cEnthaelt << cIstLeer << cEnthaltenIn << cNotBeginntMit << cNotEnthaelt << cNotIstLeer
        << cNotEnthaltenIn;
    return out;
}

// The index equals the number of brackets, 0 to 5. SetFilterString refuses a bracket text that is
// not in this list, so a parsed row with six brackets ends in a value error there.
const QStringList& TFilterConditions::KlAufItems()
{
    static const QStringList items{QString(), QStringLiteral("("), QStringLiteral("(("), QStringLiteral("((("),
                                   QStringLiteral("(((("), QStringLiteral("(((((")};
    return items;
}

const QStringList& TFilterConditions::KlZuItems()
{
    static const QStringList items{QString(), QStringLiteral(")"), QStringLiteral("))"), QStringLiteral(")))"),
                                   QStringLiteral("))))"), QStringLiteral(")))))")};
    return items;
}

// Lower case matters, since SetFilterString compares exactly with these two. SetFilterGrid lowers
// the link words it reads for that reason.
const QStringList& TFilterConditions::AndOrItems()
{
    static const QStringList items{QStringLiteral("and"), QStringLiteral("or")};
    return items;
}

// The list's smart pointer takes over the object, so the caller must not delete it.
void TFilterConditions::AddFilterField(TFilterField* field) { FieldList.emplace_back(field); }

void TFilterConditions::SortSuchFields()
{
    // Fields with the same Index keep the order in which they were added. With duplicate display
    // names that order decides which definition the lookups find.
    std::stable_sort(FieldList.begin(), FieldList.end(),
                     [](const auto& a, const auto& b) { return a->Index < b->Index; });
}

QStringList TFilterConditions::FieldDisplayNames() const
{
    QStringList out;
    for (const auto& f : FieldList)
        out << f->DisplayName;
    return out;
}

TFilterRow& TFilterConditions::RowAt(int i)
{
    // Missing rows are added on demand, so callers may address a row behind the end; i must not be
    // negative. Growing can move the rows in memory, so a reference obtained earlier must not be
    // used after a call that adds one.
    while (Rows.size() <= i)
        Rows.append(TFilterRow());
    return Rows[i];
}

// Display names may occur more than once: last selects the last match instead of the first. The
// comparison is exact, and the result is null when nothing matches. convert and CheckWertToDisplay
// pass false and so take type and value list from the first definition.
const TFilterField* TFilterConditions::FieldByDisplay(const QString& displayName, bool last) const
{
    const TFilterField* found = nullptr;
    for (const auto& f : FieldList) {
        if (f->DisplayName == displayName) {
            found = f.get();
            if (!last)
                break;
        }
    }
    return found;
}

QString TFilterConditions::DisplayToFieldName(const QString& displayName) const
{
    const TFilterField* f = FieldByDisplay(displayName);
    if (!f)
        return {};
    // An SQL expression in func takes precedence over table and field name. Whatever is returned
    // goes into the SQL text unbound; an empty result means an unknown field, which
    // SetFilterString and convert report as an error.
    if (!f->func.isEmpty())
        return f->func;
    return f->TableName.isEmpty() ? f->FieldName : f->TableName + QLatin1Char('.') + f->FieldName;
}

QString TFilterConditions::DisplayToSaveName(const QString& displayName) const
{
    const TFilterField* f = FieldByDisplay(displayName);
    if (!f)
        return {};
    // Differs from DisplayToFieldName in that func is ignored. A field without table and field
    // name is saved under its display name.
    if (!f->TableName.isEmpty())
        return f->TableName + QLatin1Char('.') + f->FieldName;
    return f->FieldName.isEmpty() ? f->DisplayName : f->FieldName;
}

int TFilterConditions::DisplayToFieldNr(const QString& displayName) const
{
    int nr = -1;
    // The number counts from 1, with -1 for an unknown name. The loop runs to the end on purpose
    // of the result: of several equal names the last one's position is returned.
    for (size_t i = 0; i < FieldList.size(); ++i)
        if (FieldList[i]->DisplayName == displayName)
            nr = int(i) + 1;
    return nr;
}

QChar TFilterConditions::DisplayToFieldTyp(const QString& displayName) const
{
    const TFilterField* f = FieldByDisplay(displayName);
    // An unknown name gives a blank, which convertScalar would treat like a numeric type.
    return f ? f->FieldTyp : QLatin1Char(' ');
}

bool TFilterConditions::IsNegated(const QString& bed) const
{
    return bed == cNotBeginntMit || bed == cNotEnthaelt || bed == cNotIstLeer || bed == cNotEnthaltenIn;
}

// Lets a negated word share the handling of its positive partner. The negation itself is added by
// SetFilterString as "(not ...)" around the condition; signs and unknown words pass through
// unchanged.
QString TFilterConditions::positiveWord(const QString& bed) const
{
    if (bed == cNotBeginntMit)
        return cBeginntMit;
    if (bed == cNotEnthaelt)
        return cEnthaelt;
    if (bed == cNotIstLeer)
        return cIstLeer;
    if (bed == cNotEnthaltenIn)
        return cEnthaltenIn;
    return bed;
}

QString TFilterConditions::BedingungInRow(int row) const
{
    if (row < 0 || row >= Rows.size())
        return {};
    // Negated words are reduced first, so "enthält nicht" also maps to "Like". The plain SQL words
    // are accepted as well, because SetFilterGrid leaves "Like" in a row whose pattern does not
    // end in a percent sign. An empty result means an unknown condition or a row out of range.
    const QString bed = positiveWord(Rows.at(row).Bed.trimmed());
    if (filterSigns().contains(bed))
        return bed;
    if (bed == cBeginntMit || bed == cEnthaelt || bed.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Like");
    if (bed == cIstLeer || bed.compare(QLatin1String("is null"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("is null");
    if (bed == cEnthaltenIn || bed.compare(QLatin1String("in"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("in");
    return {};
}

int TFilterConditions::RowsUsed() const
{
    int n = 0;
    // Counting stops at the first row without a field, so anything below a gap is left out of the
    // filter.
    while (n < Rows.size() && !Rows.at(n).Feld.isEmpty())
        ++n;
    return n;
}

// Converts one value by type letter and returns it twice: as a literal for the stored text and as
// a bind name for the statement. A value that does not fit the type throws ConvertError, which
// SetFilterString catches. Callers share counter across all values of a filter so that the bind
// names stay distinct.
TFilterConditions::Value TFilterConditions::convertScalar(const TFilterField* def, QChar typ, const QString& sqlWord,
                                                          const QString& v, SqlBinds& binds,
                                                          QList<QPair<QString, int>>& today, int& counter) const
{
    const QString name = QLatin1Char(':') + BindPrefix + QString::number(counter++);
    const auto bind = [&](const QVariant& value, const QString& text) {
        binds.append({name, value});
        return Value{text, name};
    };
    Q_UNUSED(def);
    Q_UNUSED(sqlWord);
    // The stored text keeps the placeholder while the bind receives SelfUser, so a saved filter is
    // resolved anew whenever it is converted.
    if (v == QLatin1String("{self}")) {
        if (typ != QLatin1Char('S'))
            throw ConvertError(QStringLiteral("„{self}“ passt nur zu Textfeldern."));
        return bind(SelfUser, quoteFilterText(v));
    }
    switch (typ.unicode()) {
    // Both the language words and true/false are understood, regardless of case. The stored
    // literal is true or false, which keeps it independent of the language.
    case 'B': {
        const QString t = v.trimmed();
        if (t.compare(cTrue, Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return bind(true, QStringLiteral("true"));
        if (t.compare(cFalse, Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return bind(false, QStringLiteral("false"));
        throw ConvertError(QStringLiteral("Kein Ja/Nein-Wert: %1").arg(v));
    }
    case 'D':
    case 'T': {
        int days = 0;
        // A relative date is not worked out here. "{today - 7}" is stored as "TIMESTAMP {today -
        // 7}", and the pair of bind name and -7 goes into today instead of binds. A text that
        // contains the placeholder but does not match it completely is an error.
        if (v.contains(QLatin1String("{today"), Qt::CaseInsensitive)) {
            if (!ParseTodayPlaceholder(v, days))
                throw ConvertError(QStringLiteral("Kein gültiger Platzhalter für heute: %1").arg(v));
            today.append({name, days});
            return Value{QStringLiteral("TIMESTAMP ") + v, name};
        }
        // A date between # marks is bound as a date, but the stored text keeps it exactly as
        // typed, marks included.
        if (v.size() >= 2 && v.startsWith(QLatin1Char('#')) && v.endsWith(QLatin1Char('#'))) {
            const QDateTime dt = parseFilterDateTime(v.mid(1, v.size() - 2));
            return bind(dt, QStringLiteral("TIMESTAMP ") + v);
        }
        const QDateTime dt = parseFilterDateTime(v);
        return bind(dt, QStringLiteral("TIMESTAMP '") + filterSqlDateText(dt, typ == QLatin1Char('T')) + QLatin1Char('\''));
    }
    case 'F': {
        const QString dot = LocalToDotNumber(v.trimmed());
        bool ok = false;
        const double d = dot.toDouble(&ok);
        if (!ok)
            throw ConvertError(QStringLiteral("Keine gültige Zahl: %1").arg(v));
        return bind(d, dot);
    }
    case 'M': {
        const QDate d = MonthStrToDate(v.trimmed());  // throws ConvertError
        if (!d.isValid())
            throw ConvertError(QStringLiteral("Kein gültiger Monat: %1").arg(v));
        return bind(QDateTime(d, QTime(0, 0)), QStringLiteral("TIMESTAMP '") + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''));
    }
    case 'S': {
        if (v == QLatin1String("''"))
            return bind(QStringLiteral(""), v);  // an empty text, not NULL
        // Quotes are doubled for the stored text alone; the bound value is passed as typed.
        return bind(v, quoteFilterText(v));
    }
    default: {
        const QString t = v.trimmed();
        bool ok = false;
        // A whole number is bound as an integer; "12,5" fails here and is tried as a decimal
        // number next. If that fails too, the value is an error.
        const qlonglong i = t.toLongLong(&ok);
        if (ok)
            return bind(i, t);
        const QString dot = LocalToDotNumber(t);
        const double d = dot.toDouble(&ok);
        if (ok && !t.isEmpty())
            return bind(d, dot);
        throw ConvertError(QStringLiteral("Keine gültige Zahl: %1").arg(v));
    }
    }
}

// Prepares a shown value according to the row's field and condition, then leaves the typing to
// convertScalar. The value is a parameter of its own because SetFilterString converts the upper
// end of a range, which stands in the next row, with this row's settings. row must exist, and
// ConvertError passes through to the caller.
TFilterConditions::Value TFilterConditions::convert(int row, const QString& shown, SqlBinds& binds,
                                                    QList<QPair<QString, int>>& today, int& counter) const
{
    const TFilterRow& r = Rows.at(row);
    const TFilterField* def = FieldByDisplay(r.Feld, false);
    if (!def)
        throw ConvertError(QStringLiteral("Unbekanntes Feld: %1").arg(r.Feld));
    const QString sqlWord = BedingungInRow(row);
    QString v = shown;
    // a value in braces that names a field: that field's SQL name, never raw text
    if (v.startsWith(QLatin1Char('{')) && v.endsWith(QLatin1Char('}')) && v != QLatin1String("{self}")
        && !v.startsWith(QLatin1String("{today"), Qt::CaseInsensitive)) {
        // The name without its braces must be a known display name; otherwise the value is
        // refused. No bind is used, so the stored text and the statement get the same name, which
        // allows one field to be compared with another.
        const QString sqlName = DisplayToFieldName(v.mid(1, v.size() - 2));
        if (sqlName.isEmpty())
            throw ConvertError(QStringLiteral("Unbekanntes Feld im Wert: %1").arg(v));
        return Value{sqlName, sqlName};
    }
    // The user picks a name from the value list and the filter needs the value behind it. If the
    // list or the name is not found, the text goes on as typed and has to pass the type check by
    // itself.
    if (!def->ValueLookUpList.isEmpty()) {
        const TSprachStringsTxt* s = SprachStrings();
        if (const TMyValueList* list = s ? s->GetLookupByName(def->ValueLookUpList) : nullptr)
            if (const TValueListItem* item = list->FindValueItemByName(v))
                v = item->StringValue;
    }
    const QChar typ = def->FieldTyp;
    // Each item is converted on its own and gets its own bind: "1,2" ends up as "(1,2)" in the
    // stored text and as two bind names in the statement. The outer brackets are optional and
    // empty items are skipped, so "1,,2" has two items.
    if (sqlWord == QLatin1String("in")) {
        QStringList texts;
        QStringList sqls;
        QString list = v.trimmed();
        if (list.startsWith(QLatin1Char('(')) && list.endsWith(QLatin1Char(')')))
            list = list.mid(1, list.size() - 2);
        for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const Value one = convertScalar(def, typ, QStringLiteral("="), stripFilterQuotes(item), binds, today, counter);
            texts << one.text;
            sqls << one.sql;
        }
        if (sqls.isEmpty())
            throw ConvertError(QStringLiteral("Die Liste ist leer."));
        return Value{QLatin1Char('(') + texts.join(QLatin1Char(',')) + QLatin1Char(')'),
                     QLatin1Char('(') + sqls.join(QStringLiteral(", ")) + QLatin1Char(')')};
    }
    // The percent signs come from the condition word: "abc" becomes "abc%" for begins and "%abc%"
    // for contains, for the negated words too. A row that says "Like" itself keeps the pattern as
    // entered.
    if (typ == QLatin1Char('S') && sqlWord == QLatin1String("Like")) {
        const QString bed = positiveWord(r.Bed);
        QString pattern = v;
        if (bed == cBeginntMit)
            pattern = v + QLatin1Char('%');
        else if (bed == cEnthaelt)
            pattern = QLatin1Char('%') + v + QLatin1Char('%');
        return convertScalar(def, typ, sqlWord, pattern, binds, today, counter);
    }
    return convertScalar(def, typ, sqlWord, v, binds, today, counter);
}

// Runs the same conversion as SetFilterString but throws away the binds, so it also serves to
// check an entry: a bad one throws ConvertError.
QString TFilterConditions::CheckDisplayToWert(int row, const QString& shown) const
{
    SqlBinds binds;
    QList<QPair<QString, int>> today;
    int counter = 0;
    return convert(row, shown, binds, today, counter).text;
}

// A value error leaves Filter, FilterDisplay and FilterSql empty and puts the reason into
// LastError. Bracket and link errors are detected after the loop, when all three results are
// already filled in, so the return value has to be checked before they are used.
TSetFilterStrResult TFilterConditions::SetFilterString()
{
    Filter.clear();
    FilterDisplay.clear();
    FilterSql = TSqlCondition();
    LastError.clear();
    // The table name is stored with its dot from here on, because it is put directly before the
    // field name in the readable text.
    if (!TabName.isEmpty() && !TabName.endsWith(QLatin1Char('.')))
        TabName += QLatin1Char('.');
    const QString fbOpen = FieldBrackets ? QStringLiteral("{") : QString();
    const QString fbClose = FieldBrackets ? QStringLiteral("}") : QString();
    const int n = RowsUsed();
    QString text;
    QString sql;
    QString display;
    SqlBinds binds;
    QList<QPair<QString, int>> today;
    int counter = 0;
    int opens = 0;
    int closes = 0;
    bool andOrError = false;
    QSet<int> used;
    // The link of the last used row has nothing to connect and is dropped. For a range the call is
    // made with the second row, whose link leads on to the next condition.
    const auto link = [&](int r) {
        if (!Rows.at(r).AndOr.isEmpty() && r < n - 1) {
            text += QLatin1Char(' ') + Rows.at(r).AndOr + QLatin1Char(' ');
            sql += QLatin1Char(' ') + Rows.at(r).AndOr + QLatin1Char(' ');
        }
    };
    try {
        for (int r = 0; r < n; ++r) {
            const TFilterRow& row = Rows.at(r);
            // Brackets and links are written into the SQL as text and cannot be bound, so anything
            // but the fixed entries is refused.
            if (!KlAufItems().contains(row.KlAuf) || !KlZuItems().contains(row.KlZu)
                || !(row.AndOr.isEmpty() || AndOrItems().contains(row.AndOr)))
                throw ConvertError(QStringLiteral("Zeile %1: Klammer oder Verknüpfung ist nicht aus der Liste.").arg(r + 1));
            const QString field = DisplayToFieldName(row.Feld);
            if (field.isEmpty())
                throw ConvertError(QStringLiteral("Unbekanntes Feld: %1").arg(row.Feld));
            const QString word = BedingungInRow(r);
            if (word.isEmpty())
                throw ConvertError(QStringLiteral("Unbekannte Bedingung: %1").arg(row.Bed));
            // An empty bracket cell still produces one bracket, so each condition is enclosed. The
            // cell's brackets replace that default instead of adding to it: "((" with an empty
            // closing cell counts two against one and ends in sfsrKlammerError unless another row
            // closes it.
            const QString open = row.KlAuf.isEmpty() ? QStringLiteral("(") : row.KlAuf;
            const QString close = row.KlZu.isEmpty() ? QStringLiteral(")") : row.KlZu;
            const bool neg = IsNegated(row.Bed.trimmed());
            // This pair is left out of the bracket count because it is opened and closed within
            // the same condition.
            const QString notOpen = neg ? QStringLiteral("(not ") : QString();
            const QString notClose = neg ? QStringLiteral(")") : QString();
            if (word != QLatin1String("is null")) {
                const bool hasNext = r + 1 < n;
                // A ">=" row linked by "and" to a "<=" row of the same field is merged into one
                // between. For example, X >= 1 followed by X <= 5 gives "(X between 1 and 5)".
                // Only directly adjacent rows are considered.
                const bool range = hasNext && !used.contains(r) && row.Bed == QLatin1String(">=")
                                   && Rows.at(r + 1).Bed == QLatin1String("<=")
                                   && DisplayToFieldName(Rows.at(r + 1).Feld) == field
                                   && row.AndOr == QLatin1String("and");
                if (range) {
                    const TFilterRow& next = Rows.at(r + 1);
                    // The next row's closing bracket is used right now, before the loop reaches
                    // that row and checks it, so the check has to be made here as well.
                    if (!KlZuItems().contains(next.KlZu))
                        throw ConvertError(QStringLiteral("Zeile %1: Klammer ist nicht aus der Liste.").arg(r + 2));
                    const Value v1 = convert(r, row.Wert, binds, today, counter);
                    // both values with this row's type: the field is the same
                    const Value v2 = convert(r, next.Wert, binds, today, counter);
                    const QString close2 = next.KlZu.isEmpty() ? QStringLiteral(")") : next.KlZu;
                    // With the sub-project mark on both rows the test becomes a VorgBetween call.
                    // The stored text keeps that name so that SetFilterGrid can recognise it,
                    // while the statement takes the dialect's form when a dialect is set.
                    if (row.PrjMitSubProj && next.PrjMitSubProj) {
                        text += notOpen + open + QStringLiteral("VorgBetween(") + field + QStringLiteral(", ") + v1.text
                                + QStringLiteral(", ") + v2.text + QLatin1Char(')') + close2 + notClose;
                        sql += notOpen + open
                               + (Dialect ? Dialect->vorgBetween(field, v1.sql, v2.sql)
                                          : QStringLiteral("VorgBetween(%1, %2, %3)").arg(field, v1.sql, v2.sql))
                               + close2 + notClose;
                    } else {
                        text += notOpen + open + field + QStringLiteral(" between ") + v1.text + QStringLiteral(" and ")
                                + v2.text + close2 + notClose;
                        sql += notOpen + open + field + QStringLiteral(" between ") + v1.sql + QStringLiteral(" and ")
                               + v2.sql + close2 + notClose;
                    }
                    // A range counts the opening brackets of its first row and the closing ones of
                    // its second. The brackets between the two rows vanish with the merge and are
                    // not counted.
                    opens += open.size();
                    closes += close2.size();
                    link(r + 1);
                    // The second row is finished as far as the SQL goes. It still gets its turn in
                    // the loop for the readable text, which shows both rows instead of a between.
                    used.insert(r + 1);
                } else if (!used.contains(r)) {
                    const Value v = convert(r, row.Wert, binds, today, counter);
                    // A single project with its sub-projects is written as a range with the same
                    // value at both ends. The one bind name appears twice, and SetFilterGrid reads
                    // equal ends back as "=".
                    if (row.PrjMitSubProj && word == QLatin1String("=")) {
                        text += notOpen + open + QStringLiteral("VorgBetween(") + field + QStringLiteral(", ") + v.text
                                + QStringLiteral(", ") + v.text + QLatin1Char(')') + close + notClose;
                        sql += notOpen + open
                               + (Dialect ? Dialect->vorgBetween(field, v.sql, v.sql)
                                          : QStringLiteral("VorgBetween(%1, %2, %2)").arg(field, v.sql))
                               + close + notClose;
                    } else {
                        text += notOpen + open + field + QLatin1Char(' ') + word + QLatin1Char(' ') + v.text + close + notClose;
                        sql += notOpen + open + field + QLatin1Char(' ') + word + QLatin1Char(' ') + v.sql + close + notClose;
                    }
                    opens += open.size();
                    closes += close.size();
                    link(r);
                }
                const QString& w = row.Wert;
                const bool bare = w.isEmpty() || w == QLatin1String("''")
                                  || (w.size() >= 2 && w.startsWith(QLatin1Char('\'')) && w.endsWith(QLatin1Char('\'')))
                                  || ((w.startsWith(QLatin1Char('#')) || w.startsWith(QLatin1Char('{')))
                                      && (w.endsWith(QLatin1Char('#')) || w.endsWith(QLatin1Char('{'))));
                // The readable text shows the row's own condition word, negated ones included, so
                // no "(not" is needed here.
                display += open + fbOpen + TabName + row.Feld + fbClose + QLatin1Char(' ') + row.Bed + QLatin1Char(' ')
                           + (bare ? w : QLatin1Char('\'') + w + QLatin1Char('\'')) + close;
            } else {
                // The empty test takes no value: whatever the row holds in Wert is ignored and no
                // bind is used.
                text += notOpen + open + field + QStringLiteral(" is null ") + close + notClose;
                sql += notOpen + open + field + QStringLiteral(" is null ") + close + notClose;
                opens += open.size();
                closes += close.size();
                link(r);
                display += open + fbOpen + TabName + row.Feld + fbClose + QLatin1Char(' ') + row.Bed + QLatin1Char(' ') + close;
            }
            // A missing link between two rows is noted but does not stop the loop, so that a value
            // error in a later row is still found and reported first.
            if (!row.AndOr.isEmpty() && r < n - 1)
                display += QLatin1Char(' ') + row.AndOr + QLatin1Char(' ');
            else if (r < n - 1)
                andOrError = true;
        }
    } catch (const ConvertError& e) {
        LastError = e.message();
        Filter.clear();
        return sfsrValueError;
    }
    // The results are assigned once all rows have been converted, so a failure halfway leaves no
    // partial filter behind.
    Filter = text;
    FilterDisplay = display;
    FilterSql.Text = sql;
    FilterSql.Binds = binds;
    FilterSql.TodayBinds = today;
    // If brackets and links are both wrong, the brackets are reported.
    if (opens != closes)
        return sfsrKlammerError;
    if (andOrError)
        return sfsrAndOrError;
    return sfsrOK;
}

// Turns a stored literal into what the grid shows, roughly the way back from convertScalar. It
// looks up the field and condition of the given row, so both must be set before the value is
// converted. An empty value, a row out of range or an unknown field returns the text unchanged.
QString TFilterConditions::CheckWertToDisplay(int row, const QString& wert) const
{
    if (wert.isEmpty() || row < 0 || row >= Rows.size())
        return wert;
    const TFilterField* def = FieldByDisplay(Rows.at(row).Feld, false);
    if (!def)
        return wert;
    if (!def->ValueLookUpList.isEmpty()) {
        const TSprachStringsTxt* s = SprachStrings();
        // Quotes are removed before the search because the value list holds plain values. Without
        // a hit the value is formatted by its type below.
        if (const TMyValueList* list = s ? s->GetLookupByName(def->ValueLookUpList) : nullptr)
            if (const TValueListItem* item = list->FindValueItemByValue(stripFilterQuotes(wert)))
                return item->Name;
    }
    const QChar typ = def->FieldTyp;
    switch (typ.unicode()) {
    case 'B':
        return wert.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? cTrue : cFalse;
    case 'D':
    case 'T':
    case 'M': {
        QString v = wert.trimmed();
        // The keyword and the quotes are peeled off first: "TIMESTAMP '2024-03-05 07:30:00'" is
        // parsed as "2024-03-05 07:30:00". Type T shows the local date with "07:30", type D the
        // date alone.
        if (v.startsWith(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive))
            v = v.mid(9).trimmed();
        v = stripFilterQuotes(v);
        // A relative date is shown as its placeholder, so the grid keeps the rule and not one
        // particular day.
        if (v.contains(QLatin1String("{today"), Qt::CaseInsensitive))
            return v;
        const QDateTime dt = QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QDate d = dt.isValid() ? dt.date() : QDate::fromString(v, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return v;
        if (typ == QLatin1Char('M'))
            return DateToMMYY(d);
        if (typ == QLatin1Char('T'))
            return DateToStrLocal(d) + QLatin1Char(' ')
                   + (dt.isValid() ? dt.time() : QTime(0, 0)).toString(QStringLiteral("HH:mm"));
        return DateToStrLocal(d);
    }
    case 'F':
        return DotToLocalNumber(wert);
    case 'S': {
        const QString word = BedingungInRow(row);
        // The condition word already says where the pattern is open, so percent signs are removed
        // everywhere in the value. Its quotes stay on here; SetFilterGrid strips them afterwards.
        if (word == QLatin1String("Like"))
            return QString(wert).remove(QLatin1Char('%'));
        if (word == QLatin1String("in")) {
            // "('a','b')" is shown as "a,b". convert accepts that form and adds brackets and
            // quotes again for the stored text.
            QString v = wert.trimmed();
            if (v.startsWith(QLatin1Char('(')) && v.endsWith(QLatin1Char(')')))
                v = v.mid(1, v.size() - 2);
            QStringList items;
            for (const QString& item : v.split(QLatin1Char(',')))
                items << stripFilterQuotes(item);
            return items.join(QLatin1Char(','));
        }
        return wert;
    }
    default:
        return wert;
    }
}

void TFilterConditions::CheckLikeToDisplay()
{
    for (int r = 0; r < Rows.size(); ++r) {
        TFilterRow& row = Rows[r];
        // Affects just the rows that hold the SQL word itself; rows with a language word are left
        // alone.
        if (row.Bed.compare(QLatin1String("Like"), Qt::CaseInsensitive) != 0)
            continue;
        const QString v = stripFilterQuotes(row.Wert);
        // "%abc%" becomes contains and "abc%" begins with; any other pattern stays "Like". The
        // length check sends a lone "%" to the second case, because its one character would
        // otherwise count as both ends.
        if (v.startsWith(QLatin1Char('%')) && v.endsWith(QLatin1Char('%')) && v.size() > 1)
            row.Bed = cEnthaelt;
        else if (v.endsWith(QLatin1Char('%')))
            row.Bed = cBeginntMit;
        row.Wert = DoCheckWertToDisplay(r, row.Wert);
    }
}

void TFilterConditions::SetFilterGridFromDisplay()
{
    // Quotes inside a value are not doubled in the readable text. A quote therefore ends the value
    // only if a closing bracket, "and", "or" or the end of the text follows: in "'O'Neil')" the
    // second quote is passed over and the third one ends it.
    static const QRegularExpression endOfQuoted(QStringLiteral(R"(^\s*(\)|and\b|or\b|$))"));
    QString s = FilterDisplay;
    int r = 0;
    // The negated words must come first. "enthält nicht" begins with "enthält", both are found at
    // the same position, and the search below keeps the first word found there.
    const QList<QPair<QString, QString>> words{{cNotBeginntMit, {}}, {cNotEnthaelt, {}}, {cNotIstLeer, {}},
                                               {cNotEnthaltenIn, {}}, {cBeginntMit, {}}, {cEnthaelt, {}},
                                               {cIstLeer, {}},        {cEnthaltenIn, {}}};
    while (!s.trimmed().isEmpty()) {
        s = s.trimmed();
        const QString open = takeFilterLeading(s, QLatin1Char('('));
        // the condition: the earliest sign or word
        int pos = -1;
        QString cond;
        // Finds the first sign and extends it to "<=", "<>" or ">=" if the next character belongs
        // to it. A lone "<" or ">" remains as it is.
        for (int i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (c == QLatin1Char('<') || c == QLatin1Char('=') || c == QLatin1Char('>')) {
                pos = i;
                cond = c;
                if (i + 1 < s.size()) {
                    const QChar d = s.at(i + 1);
                    if ((c == QLatin1Char('<') && (d == QLatin1Char('=') || d == QLatin1Char('>')))
                        || (c == QLatin1Char('>') && d == QLatin1Char('=')))
                        cond += d;
                }
                break;
            }
        }
        for (const auto& w : words) {
            if (w.first.isEmpty())
                continue;
            // The search covers all remaining text, so the word found may belong to a later
            // condition. Comparing positions makes the earliest sign or word win.
            const int p = s.indexOf(w.first);
            if (p >= 0 && (pos < 0 || p < pos)) {
                pos = p;
                cond = w.first;
            }
        }
        if (pos < 0)
            break;  // no condition left: keep the rows read so far
        // Whatever stands before the condition is the field. Braces are removed before the table
        // name because SetFilterString puts them around both, as in "{TAB.Feld}".
        QString field = s.left(pos).trimmed();
        if (field.startsWith(QLatin1Char('{')) && field.endsWith(QLatin1Char('}')))
            field = field.mid(1, field.size() - 2);
        if (!TabName.isEmpty()) {
            const QString tab = TabName.endsWith(QLatin1Char('.')) ? TabName : TabName + QLatin1Char('.');
            if (field.startsWith(tab))
                field = field.mid(tab.size());
        }
        // The extra character skipped is the blank that SetFilterString writes after the
        // condition.
        s = s.mid(pos + cond.size() + 1).trimmed();
        QString value;
        // Two quotes are an empty text only if the value ends right after them. They are kept as
        // the value because convertScalar takes them as the sign for an empty text.
        if (s.startsWith(QLatin1String("''")) && (s.size() == 2 || endOfQuoted.match(s.mid(2)).hasMatch())) {
            value = QStringLiteral("''");
            s = s.mid(2);
        } else if (s.startsWith(QLatin1Char('\''))) {
            int end = -1;
            for (int i = 1; i < s.size(); ++i)
                if (s.at(i) == QLatin1Char('\'') && endOfQuoted.match(s.mid(i + 1)).hasMatch()) {
                    end = i;
                    break;
                }
            // Without a closing quote the rest of the text becomes the value.
            if (end < 0)
                end = s.size();
            value = s.mid(1, end - 1);
            s = s.mid(end + 1);
        } else if (s.startsWith(QLatin1Char('{'))) {
            const int e = s.indexOf(QLatin1Char('}'));
            value = e < 0 ? s : s.left(e + 1);
            s = e < 0 ? QString() : s.mid(e + 1);
        } else {
            // An unquoted value runs up to the next closing bracket, which is left in s to be
            // counted below. After an empty test the bracket follows at once, as in "(Feld ist
            // leer )", and the value is empty.
            const int e = s.indexOf(QLatin1Char(')'));
            if (e >= 0) {
                value = s.left(e);
                s = s.mid(e);
            } else {
                value = takeFilterWord(s);
            }
        }
        value = value.trimmed();
        const QString close = takeFilterLeading(s, QLatin1Char(')'));
        // The next word is read from a copy and is consumed only if it is a link; anything else
        // stays in s for the next pass.
        QString rest = s;
        QString linkWord = takeFilterWord(rest);
        if (linkWord == QLatin1String("and") || linkWord == QLatin1String("or"))
            s = rest;
        else
            linkWord.clear();
        // PrjMitSubProj is not part of the readable text and is left as it is. The RowInfo
        // settings carry it.
        TFilterRow& row = RowAt(r);
        row.KlAuf = open;
        row.Feld = field;
        row.Bed = cond;
        row.Wert = value;
        row.KlZu = close;
        row.AndOr = linkWord;
        ++r;
    }
    RowAt(r);  // an empty row follows the last condition
}

// Finds the display name for a field of the stored filter. With definitions the last match wins
// and an unknown name gives an empty text; without them a name is put together from the language
// and table data, falling back to the SQL names.
QString TFilterConditions::displayForSqlName(const QString& sqlName) const
{
    const int dot = sqlName.indexOf(QLatin1Char('.'));
    if (FieldList.empty()) {
        // without definitions: the table's short name and the field's display name
        QString table = dot >= 0 ? sqlName.left(dot) : TabName;
        if (table.endsWith(QLatin1Char('.')))
            table.chop(1);
        const QString field = dot >= 0 ? sqlName.mid(dot + 1) : sqlName;
        // The stored name may be a parameter table's; its master table is then used for both
        // display names.
        if (const TAllParams* params = AllParams()) {
            const QString master = params->TableNameByParamTableName(table);
            if (!master.isEmpty())
                table = master;
        }
        const TSprachStringsTxt* s = SprachStrings();
        QString tableShown = s && !table.isEmpty() ? s->GetFieldDisplayName(table, true) : QString();
        if (tableShown.isEmpty())
            tableShown = table;
        QString paramTable;
        QString fieldShown = table.isEmpty() ? QString() : TTableWork().GetFieldDisplayName(table, field, paramTable);
        if (fieldShown.isEmpty())
            fieldShown = field;
        return tableShown.isEmpty() ? fieldShown : tableShown + QLatin1Char('.') + fieldShown;
    }
    QString found;
    for (const auto& f : FieldList) {
        // An expression has to match exactly, table and field names regardless of case. A name
        // with a dot must match in table and field, one without a dot by the field name alone.
        if (!f->func.isEmpty() && f->func == sqlName)
            found = f->DisplayName;
        else if (dot >= 0) {
            if (f->TableName.compare(sqlName.left(dot), Qt::CaseInsensitive) == 0
                && f->FieldName.compare(sqlName.mid(dot + 1), Qt::CaseInsensitive) == 0)
                found = f->DisplayName;
        } else if (f->FieldName.compare(sqlName, Qt::CaseInsensitive) == 0) {
            found = f->DisplayName;
        }
    }
    return found;
}

// Reads the stored SQL text condition by condition: negation, opening brackets, field, operator
// and values, closing brackets, link. Each step cuts its part off the front of s, so their order
// must follow the way SetFilterString writes them. Filter itself is not changed.
void TFilterConditions::SetFilterGrid()
{
    QString s = Filter;
    int r = 0;
    while (!s.trimmed().isEmpty()) {
        s = s.trimmed();
        bool neg = false;
        if (s.startsWith(QLatin1String("(NOT "), Qt::CaseInsensitive)) {
            // The bracket pair around the negation is taken out together with the word. "(not (X =
            // 1)) and (Y = 2)" becomes "(X = 1) and (Y = 2)", and the pair does not end up in the
            // row's bracket columns.
            const int m = matchingFilterParen(s, 0);
            s = (m < 0 ? s.mid(1) : s.mid(1, m - 1) + s.mid(m + 1)).trimmed().mid(3).trimmed();
            neg = true;
        } else if (s.startsWith(QLatin1String("NOT "), Qt::CaseInsensitive)) {
            s = s.mid(4).trimmed();
            neg = true;
        }
        const QString open = takeFilterLeading(s, QLatin1Char('('));
        QString field;
        QString op;
        QString v1;
        QString v2;
        bool sub = false;
        if (s.startsWith(QLatin1String("VorgBetween("), Qt::CaseInsensitive)) {
            // the sub-projects test: field and both ends
            const int m = matchingFilterParen(s, 11);
            QString inner = s.mid(12, (m < 0 ? s.size() : m) - 12);
            s = m < 0 ? QString() : s.mid(m + 1);
            const int comma = inner.indexOf(QLatin1Char(','));
            field = inner.left(comma).trimmed();
            inner = inner.mid(comma + 1);
            v1 = takeFilterSqlValue(inner);
            inner = inner.trimmed();
            if (inner.startsWith(QLatin1Char(',')))
                inner = inner.mid(1);
            v2 = takeFilterSqlValue(inner);
            sub = true;
            // Equal ends are how SetFilterString writes a single project with its sub-projects, so
            // they become one "=" row.
            op = v1 == v2 ? QStringLiteral("=") : QStringLiteral("between");
        } else {
            if (s.startsWith(QLatin1String("MainVorg("), Qt::CaseInsensitive)) {
                const int m = matchingFilterParen(s, 8);
                field = s.mid(9, (m < 0 ? s.size() : m) - 9).trimmed();
                s = m < 0 ? QString() : s.mid(m + 1).trimmed();
                // For a project number the wrapper is expressed by the sub-project mark, and the
                // bare field remains. For other fields it is restored, so that the name can be
                // looked up as an expression.
                sub = field.contains(QLatin1String("PROJ_NR"), Qt::CaseInsensitive);
                if (!sub)
                    field = QStringLiteral("MainVorg(") + field + QLatin1Char(')');
            } else {
                // The name ends at a blank, a sign or a bracket, so "NR<=5" without blanks is
                // split correctly as well.
                int i = 0;
                while (i < s.size() && !s.at(i).isSpace() && !QStringLiteral("<>=()").contains(s.at(i)))
                    ++i;
                field = s.left(i);
                s = s.mid(i).trimmed();
            }
            // Two-character operators go first; otherwise "<=" would be read as "<" and leave "="
            // in front of the value.
            if (s.startsWith(QLatin1String("<=")) || s.startsWith(QLatin1String(">=")) || s.startsWith(QLatin1String("<>"))) {
                op = s.left(2);
                s = s.mid(2);
            } else if (s.startsWith(QLatin1Char('=')) || s.startsWith(QLatin1Char('<')) || s.startsWith(QLatin1Char('>'))) {
                op = s.left(1);
                s = s.mid(1);
            } else {
                op = takeFilterWord(s);
            }
            if (op.compare(QLatin1String("is"), Qt::CaseInsensitive) == 0) {
                takeFilterWord(s);  // null
            } else if (op.compare(QLatin1String("between"), Qt::CaseInsensitive) == 0) {
                // The "and" between the two ends belongs to the range. It has to be consumed here,
                // or it would be taken for the link to the next condition.
                v1 = takeFilterSqlValue(s);
                takeFilterWord(s);  // and
                v2 = takeFilterSqlValue(s);
            } else if (op.compare(QLatin1String("in"), Qt::CaseInsensitive) == 0) {
                s = s.trimmed();
                // The list is taken with its brackets in one piece, so its closing bracket is not
                // counted for the row. Brackets inside quoted items are skipped by the search.
                const int m = s.startsWith(QLatin1Char('(')) ? matchingFilterParen(s, 0) : -1;
                if (m >= 0) {
                    v1 = s.left(m + 1);
                    s = s.mid(m + 1);
                } else {
                    v1 = takeFilterSqlValue(s);
                }
            } else {
                v1 = takeFilterSqlValue(s);
            }
        }
        // Neither a field nor an operator could be read, so parsing ends and the rows filled so
        // far remain.
        if (field.isEmpty() && op.isEmpty())
            break;
        const QString close = takeFilterLeading(s, QLatin1Char(')'));
        QString rest = s;
        QString linkWord = takeFilterWord(rest);
        if (linkWord.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0
            || linkWord.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0) {
            linkWord = linkWord.toLower();
            s = rest;
        } else {
            linkWord.clear();
        }
        QString bed;
        if (op.compare(QLatin1String("is"), Qt::CaseInsensitive) == 0)
            bed = cIstLeer;
        else if (op.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0) {
            // "'%abc%'" becomes contains and "'abc%'" begins with. Without a percent sign at the
            // end the SQL word is kept, and convert then leaves the pattern as it is.
            const QString v = stripFilterQuotes(v1);
            bed = v.endsWith(QLatin1Char('%')) ? (v.startsWith(QLatin1Char('%')) ? cEnthaelt : cBeginntMit)
                                               : QStringLiteral("Like");
        } else if (op.compare(QLatin1String("in"), Qt::CaseInsensitive) == 0)
            bed = cEnthaltenIn;
        else
            bed = op;
        // Brings back the negated condition words, which SetFilterString had split into "(not
        // ...)" and the positive form.
        if (neg) {
            if (bed == cBeginntMit)
                bed = cNotBeginntMit;
            else if (bed == cEnthaelt)
                bed = cNotEnthaelt;
            else if (bed == cIstLeer)
                bed = cNotIstLeer;
            else if (bed == cEnthaltenIn)
                bed = cNotEnthaltenIn;
        }
        const QString display = displayForSqlName(field);
        // The conversion reads field and condition from the row itself, so the rows below are
        // given Feld and Bed before Wert.
        const auto shown = [&](int row, const QString& v) {
            if (v.isEmpty())
                return v;
            // text values are shown without their quotes, others pass the conversion
            const QString conv = DoCheckWertToDisplay(row, v);
            return stripFilterQuotes(conv);
        };
        // A between is spread over two rows, with the inner brackets and the "and" filled in: "(X
        // between 1 and 5)" becomes X >= 1 and X <= 5. SetFilterString merges exactly this pair
        // into a between again.
        if (op.compare(QLatin1String("between"), Qt::CaseInsensitive) == 0) {
            TFilterRow& a = RowAt(r);
            a.KlAuf = open;
            a.Feld = display;
            a.Bed = QStringLiteral(">=");
            a.KlZu = QStringLiteral(")");
            a.AndOr = QStringLiteral("and");
            a.PrjMitSubProj = sub;
            a.Wert = shown(r, v1);
            // The first row is complete by now; adding this one may move the rows, so a is not
            // used any more.
            TFilterRow& b = RowAt(r + 1);
            b.KlAuf = QStringLiteral("(");
            b.Feld = display;
            b.Bed = QStringLiteral("<=");
            b.KlZu = close;
            b.AndOr = linkWord;
            b.PrjMitSubProj = sub;
            b.Wert = shown(r + 1, v2);
            r += 2;
        } else {
            TFilterRow& a = RowAt(r);
            a.KlAuf = open;
            a.Feld = display;
            a.Bed = bed;
            a.KlZu = close;
            a.AndOr = linkWord;
            a.PrjMitSubProj = sub;
            a.Wert = bed == cIstLeer || bed == cNotIstLeer ? QString() : shown(r, v1);
            ++r;
        }
    }
    // Makes sure that a row exists below the last condition.
    RowAt(r);
}

void TFilterConditions::ZeileEinfuegen(int row)
{
    if (row < 0)
        row = 0;
    // Growing the list first makes an insertion behind the end valid. The former row at this
    // position and those below it move down by one.
    RowAt(row);
    Rows.insert(row, TFilterRow());
}

void TFilterConditions::ZeileLoeschen(int row)
{
    if (row < 0 || row >= Rows.size())
        return;
    Rows.removeAt(row);
    // The empty row makes up for the removed one, so a grid of one or two rows keeps its size. In
    // a larger grid it is taken off again and the grid becomes one row shorter.
    Rows.append(TFilterRow());
    if (Rows.size() > 2 && Rows.last().IsEmpty())
        Rows.removeLast();
}

void TFilterConditions::ClearGrid()
{
    // The contents are reset, the sub-project marks included, but the number of rows stays the
    // same.
    for (TFilterRow& row : Rows)
        row = TFilterRow();
}

QString TFilterConditions::RowInfoAsString() const
{
    QStringList parts;
    // Row numbers are written counting from 1: marks on the first and third row give
    // "RowInfo1=1;RowInfo3=1". Rows without a field are passed over.
    for (int r = 0; r < Rows.size(); ++r)
        if (!Rows.at(r).Feld.isEmpty() && Rows.at(r).PrjMitSubProj)
            parts << QStringLiteral("RowInfo%1=1").arg(r + 1);
    return parts.join(QLatin1Char(';'));
}

void TFilterConditions::SetRowInfoAsString(const QString& text)
{
    // Old marks are cleared first because the text names the marked rows only.
    for (TFilterRow& row : Rows)
        row.PrjMitSubProj = false;
    for (const QString& entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char('='), 0, 0).trimmed();
        if (!name.startsWith(QLatin1String("RowInfo")))
            continue;
        bool ok = false;
        const int r = name.mid(7).toInt(&ok);
        // RowAt creates all rows up to the given number, so the upper limit keeps a stray large
        // number in the text from blowing up the grid.
        if (ok && r >= 1 && r <= 1000)
            RowAt(r - 1).PrjMitSubProj = true;
    }
}

void TFilterConditions::EinstellungenSpeichern(const QString& frameName, QStringList& lines)
{
    // Rebuilds both texts from the current rows before they are saved. After a value error both
    // are empty, and empty settings are written.
    SetFilterString();
    lines << frameName + QStringLiteral(".Filter=") + Filter;
    lines << frameName + QStringLiteral(".FilterDisplay=") + FilterDisplay;
    for (int r = 0; r < Rows.size(); ++r)
        if (!Rows.at(r).Feld.isEmpty() && Rows.at(r).PrjMitSubProj)
            lines << frameName + QStringLiteral(".RowInfo%1=1").arg(r + 1);
}

// Takes over one saved setting per call and ignores names it does not know. The rows are rebuilt
// from FilterDisplay, whereas Filter is merely stored. Since that parsing leaves the sub-project
// marks alone, RowInfo entries may come before or after it. Marks are set here but not cleared, so
// the grid should be empty before the first call.
void TFilterConditions::EinstellungenLesen(const QString& prop, const QString& value)
{
    if (prop.compare(QLatin1String("Filter"), Qt::CaseInsensitive) == 0) {
        Filter = value;
    } else if (prop.compare(QLatin1String("FilterDisplay"), Qt::CaseInsensitive) == 0) {
        FilterDisplay = value;
        SetFilterGridFromDisplay();
    } else if (prop.startsWith(QLatin1String("RowInfo"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int r = prop.mid(7).toInt(&ok);
        if (ok && r >= 1 && r <= 1000)
            RowAt(r - 1).PrjMitSubProj = true;
    }
}
