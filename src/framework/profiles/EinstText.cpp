/*
 * Turns the profile text into lines, keys, properties and grid cells and back, and translates
 * single values between the language of the user interface and the stored form. The split and join
 * helpers keep no state. TEinstTranslator keeps a list of registered items, each a component plus
 * a property pattern. TranslateValue finds the first fitting item and hands its flags to
 * TranslateFieldName, which looks the name up in the language texts or goes on to
 * TranslateFieldsInText for names embedded in a longer text. Items must therefore be registered
 * before values are translated. A name without a translation comes back unchanged.
 */
#include "EinstText.h"

#include "DateFunctions.h"
#include "Sprache.h"

#include <algorithm>
#include <climits>
#include <exception>

// Text after the last break becomes a line only if it is not empty, while empty lines in between
// are kept: "a", CR LF, CR LF gives "a" and "".
QStringList SplitEinstLines(const QString& text)
{
    QStringList lines;
    QString current;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << current;
            current.clear();
            // A CR LF pair is one break; without the skip its LF would add an empty line.
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// An empty list gives an empty text. Lines that hold no breaks themselves come back unchanged from
// SplitEinstLines.
QString JoinEinstLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return text;
}

// Both outputs are set in either case. Without "=" the whole line becomes the key, so callers that
// need a value must look at the result.
bool SplitEinstLine(const QString& line, QString& key, QString& value)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) {
        key = line;
        value.clear();
        return false;
    }
    key = line.left(eq);
    value = line.mid(eq + 1);
    return true;
}

void SplitEinstKey(const QString& key, QString& compo, QString& prop)
{
    const qsizetype dot = key.indexOf(u'.');
    if (dot < 0) {
        compo = key;
        prop.clear();
    } else {
        compo = key.left(dot);
        prop = key.mid(dot + 1);
    }
}

bool IsEinstBracketLine(const QString& line)
{
    return line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']');
}

QString EscapeEinstCell(const QString& text)
{
    QString t = text;
    // The pair goes first, else one CR LF would end up as two escaped breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    // Lone breaks would split the stored line as well.
    t.replace(u'\n', QLatin1String("\\n"));
    t.replace(u'\r', QLatin1String("\\n"));
    return t;
}

// Each escaped break returns as CR LF, whichever kind of break it was before EscapeEinstCell.
QString UnescapeEinstCell(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
    return t;
}

namespace {

bool einstParseInt(QStringView s, int& out)
{
    if (s.isEmpty())
        return false;
    bool ok = false;
    out = s.toInt(&ok);
    return ok;
}

// "cells[a,b]" split into its two coordinate texts.
bool einstCellParts(const QString& prop, QStringView& a, QStringView& b)
{
    if (!prop.startsWith(QLatin1String("cells["), Qt::CaseInsensitive) || !prop.endsWith(u']'))
        return false;
    // The prefix has 6 characters and the closing bracket 1, so "cells[2,3]" with its 10
    // characters gives the 3 characters "2,3". The results are views into prop and hold only as
    // long as that string.
    const QStringView inner = QStringView(prop).mid(6, prop.size() - 7);
    const qsizetype comma = inner.indexOf(u',');
    if (comma < 0)
        return false;
    a = inner.left(comma).trimmed();
    b = inner.mid(comma + 1).trimmed();
    return true;
}

bool einstCoordMatches(QStringView pattern, int value)
{
    if (pattern == u"*")
        return true;
    if (pattern == u">0")
        return value > 0;
    // A pattern that is neither a wildcard nor a number matches no coordinate.
    int n = 0;
    return einstParseInt(pattern, n) && n == value;
}

}  // namespace

// col may already be changed when the row fails to parse, so the outputs count only if the result
// is true.
bool ParseEinstCellProp(const QString& prop, int& col, int& row)
{
    QStringView a;
    QStringView b;
    return einstCellParts(prop, a, b) && einstParseInt(a, col) && einstParseInt(b, row);
}

QString EinstCellProp(int col, int row) { return QStringLiteral("cells[%1,%2]").arg(col).arg(row); }

int EinstLeadingInt(const QString& value)
{
    const QString t = value.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == u'-' || t.at(end) == u'+'))
        ++end;
    const qsizetype digitsStart = end;
    // isDigit also accepts digits of other scripts, so the run is limited to ASCII.
    while (end < t.size() && t.at(end).isDigit() && t.at(end).unicode() < 128)
        ++end;
    if (end == digitsStart)
        return 0;
    bool ok = false;
    const qlonglong v = QStringView(t).left(end).toLongLong(&ok);
    if (!ok)
        return 0;
    // Values beyond int are cut to its limits, so "99999999999" gives INT_MAX. Digits that do not
    // fit 64 bits have already returned 0.
    return int(std::clamp<qlonglong>(v, INT_MIN, INT_MAX));
}

QString EinstValueOf(const QString& text, const QString& key)
{
    for (const QString& line : SplitEinstLines(text)) {
        QString k;
        QString v;
        if (SplitEinstLine(line, k, v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return QString();
}

// The pattern has to be in upper case, as AddTranslationItem stores it, because only prop is
// converted here. An empty pattern fits every property.
bool EinstPropMatches(const QString& pattern, const QString& prop)
{
    if (pattern.isEmpty())
        return true;
    const QString up = prop.toUpper();
    if (pattern == QLatin1String("ITEM*")) {
        if (!up.startsWith(QLatin1String("ITEM")) || up.size() == 4)
            return false;
        int n = 0;
        // "Item12" leaves "12" and matches; "ItemIndex" leaves "INDEX", which is no number.
        return einstParseInt(QStringView(up).mid(4), n);
    }
    if (pattern == QLatin1String("LINE*"))
        return up.startsWith(QLatin1String("LINE"));
    QStringView pc;
    QStringView pr;
    if (einstCellParts(pattern, pc, pr)) {
        int col = 0;
        int row = 0;
        // The pattern "CELLS[*,>0]" fits "cells[0,2]" but not "cells[0,0]".
        return ParseEinstCellProp(prop, col, row) && einstCoordMatches(pc, col) && einstCoordMatches(pr, row);
    }
    return pattern == up;
}

// ---------------------------------------------------------------------------------------------
void TEinstTranslator::AddTranslationItem(const QString& Compo, const QString& Prop, bool HasTableName, bool abk,
                                          TTranslateType typ)
{
    TTranslationItem item;
    item.Compo = Compo.toUpper();
    item.Prop = Prop.toUpper();
    item.HasTableName = HasTableName;
    item.abk = abk;
    item.typ = typ;
    m_items.append(item);
}

void TEinstTranslator::ChangeTranslationItem(const QString& Compo, const QString& Prop, bool HasTableName, bool abk,
                                             TTranslateType typ)
{
    const QString c = Compo.toUpper();
    const QString p = Prop.toUpper();
    for (TTranslationItem& item : m_items) {
        // Patterns are compared as texts here, not matched, so changing "ITEM*" leaves an item for
        // "ITEM3" alone.
        if (item.Compo == c && item.Prop == p) {
            item.HasTableName = HasTableName;
            item.abk = abk;
            item.typ = typ;
            return;
        }
    }
    AddTranslationItem(Compo, Prop, HasTableName, abk, typ);
}

// The pointer leads into m_items and must not be used after another item has been registered.
// Because the first match wins, a narrow pattern has to be registered before a wide one.
const TTranslationItem* TEinstTranslator::FindItem(const QString& compo, const QString& prop) const
{
    const QString c = compo.toUpper();
    for (const TTranslationItem& item : m_items)
        if (item.Compo == c && EinstPropMatches(item.Prop, prop))
            return &item;
    return nullptr;
}

// ignore is reset on each call. When it comes back true the value is returned untranslated and the
// caller decides what to do with it.
QString TEinstTranslator::TranslateValue(const QString& compo, const QString& prop, const QString& value,
                                         bool toStored, bool& ignore)
{
    ignore = false;
    if (value.isEmpty() || !TranslateFields)
        return value;
    const TTranslationItem* item = FindItem(compo, prop);
    if (!item)
        return value;
    if (item->typ == tt_ignore) {
        ignore = true;
        return value;
    }
    // A hook may register items, so the flags are copied first.
    const TTranslateType typ = item->typ;
    const bool abk = item->abk;
    const bool hasTable = item->HasTableName;
    return TranslateFieldName(value, compo, typ, abk, hasTable, toStored, prop);
}

namespace {

// Returns the name itself when there is no display name, so callers can detect a miss by
// comparing.
QString einstFieldDisplay(const QString& name, bool abk)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString d = s ? s->GetFieldDisplayName(name, abk) : QString();
    return d.isEmpty() ? name : d;
}

QString einstFieldName(const QString& display)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString n = s ? s->GetFieldFieldName(display) : QString();
    return n.isEmpty() ? display : n;
}

}  // namespace

QString TEinstTranslator::TranslateFieldName(const QString& value, const QString&, TTranslateType typ, bool abk,
                                             bool HasTableName, bool toStored, const QString&)
{
    switch (typ) {
    case tt_normal: {
        if (HasTableName) {
            const qsizetype dot = value.indexOf(u'.');
            if (dot >= 0) {
                const QString table = value.left(dot);
                const QString field = value.mid(dot + 1);
                if (toStored) {
                    // Field names are listed with their table; only the field part is kept.
                    QString f = einstFieldName(field);
                    // Only a name that was found is cut: "TAB.FELD" becomes "FELD". An unknown
                    // field stays whole, including dots of its own.
                    if (f != field)
                        f = f.mid(f.lastIndexOf(u'.') + 1);
                    return einstFieldName(table) + u'.' + f;
                }
                // The field is looked up together with its table first, and alone only if that
                // changed nothing. The short form requested by abk applies to the table part only.
                const QString qualified = einstFieldDisplay(table + u'.' + field, false);
                const QString f = qualified != table + u'.' + field ? qualified : einstFieldDisplay(field, false);
                return einstFieldDisplay(table, abk) + u'.' + f;
            }
        }
        return toStored ? einstFieldName(value) : einstFieldDisplay(value, false);
    }
    case tt_formel:
    case tt_variable:
        return TranslateFieldsInText(value, toStored, abk, typ, HasTableName);
    case tt_dictionary:
        return TranslateSpecialValue(value, toStored);
    case tt_index:
    case tt_ignore:
        break;
    }
    return value;
}

QString TEinstTranslator::TranslateFieldsInText(const QString& text, bool toStored, bool abk, TTranslateType typ,
                                                bool HasTableName)
{
    const QChar open = typ == tt_variable ? u'[' : u'{';
    const QChar close = typ == tt_variable ? u']' : u'}';
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = text.indexOf(open, i);
        if (start < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        // The opening character is copied along with the text before it; only the name between the
        // brackets is translated.
        out += QStringView(text).mid(i, start - i + 1);
        qsizetype end = text.indexOf(close, start + 1);
        const bool closed = end >= 0;
        // Without a closing character the rest of the text counts as the name, and no closing
        // character is added.
        if (!closed)
            end = text.size();
        out += TranslateTextField(text.mid(start + 1, end - start - 1), toStored, abk, typ, HasTableName);
        if (closed)
            out += close;
        i = end + 1;
    }
    try {
        return ConvertSqlDates(out, !toStored);
    } catch (const std::exception&) {
        // A stored text with an impossible date stays as it is rather than losing the profile.
        return out;
    }
}

QString TEinstTranslator::TranslateSpecialValue(const QString& value, bool toStored)
{
    const TSprachStringsTxt* s = SprachStrings();
    if (!s)
        return value;
    for (int id = 20001; id <= 20003; ++id) {
        const QString pair = s->LoadStr(id);
        const qsizetype bar = pair.indexOf(u'|');
        // A language text without a bar holds no pair and is passed over.
        if (bar < 0)
            continue;
        const QString stored = pair.left(bar);
        const QString shown = pair.mid(bar + 1);
        if (!toStored && value == stored)
            return shown;
        if (toStored && value == shown)
            return stored;
    }
    return value;
}

QString TEinstTranslator::GetSprachStringByID(const QString& text)
{
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    const TSprachStringsTxt* s = SprachStrings();
    if (!ok || !s)
        return text;
    return s->LoadStr(id);
}

QString TEinstTranslator::TranslateTextField(const QString& name, bool toStored, bool abk, TTranslateType typ,
                                             bool HasTableName)
{
    if (typ == tt_variable) {
        if (!toStored)
            return GetSprachStringByID(name);
        const QString id = SprachStringToID(name);
        return id.isEmpty() ? name : id;
    }
    // tt_normal is passed on instead of typ, since tt_formel would lead back into
    // TranslateFieldsInText.
    return TranslateFieldName(name, QString(), tt_normal, abk, HasTableName, toStored, QString());
}

QString TEinstTranslator::SprachStringToID(const QString& text)
{
    const TSprachStringsTxt* s = SprachStrings();
    if (!s)
        return QString();
    const QString up = text.toUpper();
    for (int id = 3030; id <= 3045; ++id) {
        const QString t = s->LoadStr(id);
        // Empty language texts are skipped so that an empty name gets no number; of equal texts
        // the lowest number wins.
        if (!t.isEmpty() && t.toUpper() == up)
            return QString::number(id);
    }
    return QString();
}

bool TEinstTranslator::TranslateCellAllowed(int, int, const QString&) { return true; }
