/*
 * Turns the choices made in a project window into SQL conditions, sort terms, filter fields and
 * stored layout values, with no widget code. Conditions travel as text plus bound values:
 * BuildPrjTreeFilter and BuildPrjGridWhere join their parts through prjAppend, and
 * FillPrjTreeByCondition takes such a condition and either runs it as a query or has the tree read
 * whole. TProjCheckFilter adds a project's parameter values to a row before that row is checked.
 * The functions keep no state between calls, so callers pass in the database, the settings store
 * and the parameter list each time.
 */
#include "ProjektWork.h"

#include "CalcFields.h"
#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "ExtIniFile.h"
#include "FilterDefs.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "VroTypes.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

const QString kAnd = QStringLiteral(" and ");

// Filter text may contain an "or". Joined bare, "a or b" and "c" would read as a or (b and c); the
// parentheses keep it one operand of the surrounding "and".
QString prjParenthesised(const QString& text)
{
    return QLatin1Char('(') + text + QLatin1Char(')');
}

// Empty text adds nothing, and its binds are dropped with it, so no value is left without its
// placeholder. The text goes in as it stands: a part that may hold an "or" must come already
// parenthesised.
void prjAppend(TPrjCondition& to, const QString& text, const SqlBinds& binds = {})
{
    if (text.isEmpty())
        return;
    if (!to.Text.isEmpty())
        to.Text += kAnd;
    to.Text += text;
    to.Binds += binds;
}

// A field name cannot be bound and ends up in the SQL text itself, so its form is checked first.
// One table prefix is accepted: "Projekte.BEZ" passes, "a.b.c" and "upper(x)" do not.
bool prjPlainFieldName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(name).hasMatch();
}

}  // namespace

// PrjTreeFillNeedsQuery compares against this exact text, so both the builder and the comparison
// have to take it from here.
QString PrjClosedCondition()
{
    return QStringLiteral("(Abgeschlossen <> true)");
}

// Example: "a_1%" becomes "%A\_1\%%", or "A\_1\%%" when searching from the start. The upper case
// works only together with upper() on the column side, and the backslashes only with a matching
// ESCAPE clause.
QString PrjSearchPattern(const QString& text, bool onlyFromStart)
{
    QString escaped;
    for (const QChar c : text.toUpper()) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return (onlyFromStart ? QString() : QStringLiteral("%")) + escaped + QLatin1Char('%');
}

// With everything set, Condition reads: read filter, search term, open projects only, window
// filter, joined by "and". TreeFilter holds just the middle two, so it must be complete before it
// is copied into Condition.
TPrjTreeFilter BuildPrjTreeFilter(const TPrjTreeFilterInput& in, const QStringList& searchFields)
{
    TPrjTreeFilter out;
    if (!in.SearchField.isEmpty() && !in.SearchText.isEmpty() && searchFields.contains(in.SearchField)
        && prjPlainFieldName(in.SearchField)) {
        // The escape character is bound: a backslash literal reads differently on the engines.
        prjAppend(out.TreeFilter, QStringLiteral("(upper(%1) LIKE :prjsuch ESCAPE :prjescape)").arg(in.SearchField),
                  {{QStringLiteral(":prjsuch"), PrjSearchPattern(in.SearchText, in.OnlyFromStart)},
                   {QStringLiteral(":prjescape"), QStringLiteral("\\")}});
    }
    if (!in.ShowClosed)
        prjAppend(out.TreeFilter, PrjClosedCondition());
    if (!in.ReadFilter.trimmed().isEmpty())
        prjAppend(out.Condition, prjParenthesised(in.ReadFilter));
    // The binds go along with the text, as Condition now contains the same :prjsuch and :prjescape
    // placeholders. An empty tree filter adds nothing.
    prjAppend(out.Condition, out.TreeFilter.Text, out.TreeFilter.Binds);
    if (in.FilterActive && !in.WindowFilter.trimmed().isEmpty())
        prjAppend(out.Condition, prjParenthesised(in.WindowFilter));
    return out;
}

// The comparison is on the whole text: the closed condition alone needs no query, but the same
// condition joined to a read filter does.
bool PrjTreeFillNeedsQuery(const QString& condition)
{
    return !condition.isEmpty() && condition != PrjClosedCondition();
}

// Without a query the condition text is not looked at again, and showClosed alone decides about
// closed projects. It therefore has to be the same flag that went into BuildPrjTreeFilter as
// ShowClosed, or tree and condition disagree. With a query, the condition picks the hits, and
// their numbers are handed over in SortNr order.
void FillPrjTreeByCondition(const QSqlDatabase& db, TPrjTreeCustom& tree, TPrjTreeModel& model,
                            const TPrjCondition& condition, bool showClosed, bool subProjects)
{
    if (!PrjTreeFillNeedsQuery(condition.Text)) {
        tree.VirtualTreeEinlesen(model, showClosed, false);
        return;
    }
    const ReadOnlyResult result =
        ExecReadOnlyQuery(db, ProjekteQuerySQL(condition.Text, QStringLiteral("SortNr"), false, false), condition.Binds);
    const int nrCol = result.columnIndex(QStringLiteral("PROJ_NR"));
    QStringList prjNrs;
    prjNrs.reserve(result.rows.size());
    for (const QVariantList& row : result.rows)
        prjNrs << row.value(nrCol).toString();
    tree.VirtualTreeEinlesenFromDataset(prjNrs, model, false, subProjects);
}

// No value and an empty condition differ: nullopt means no grid query is wanted, while empty text
// means a query without restriction. The current node restricts the rows only in view mode 1 and
// only when HasVorg is set.
std::optional<TPrjCondition> BuildPrjGridWhere(const TPrjGridSqlInput& in)
{
    if (in.ViewMode == 2)
        return std::nullopt;
    TPrjCondition where;
    if (in.Filtered && !in.WindowFilter.trimmed().isEmpty())
        prjAppend(where, prjParenthesised(in.WindowFilter));
    if (in.ViewMode == 1 && in.HasVorg)
        prjAppend(where, QStringLiteral("(Projekte.VORG = :prjvorg)"), {{QStringLiteral(":prjvorg"), in.VorgNr}});
    if (!in.ReadFilter.trimmed().isEmpty())
        prjAppend(where, prjParenthesised(in.ReadFilter));
    // These binds share one statement with :prjvorg, so a quick filter must not use that name for
    // another value.
    if (!in.QuickFilter.Text.trimmed().isEmpty())
        prjAppend(where, prjParenthesised(in.QuickFilter.Text), in.QuickFilter.Binds);
    // The keyword goes on last because prjAppend puts " and " before a part whenever text is
    // already there; added earlier, it would give "WHERE  and (...)".
    if (!where.Text.isEmpty())
        where.Text.prepend(QStringLiteral("WHERE "));
    return where;
}

// The table prefix tells apart columns that exist in both tables. Without a parameter list each
// name counts as a Projekte column. Sorting by a parameter needs a select that joins ProjektParam.
QString PrjSortString(const SqlDialect& dialect, const TProjektParamList* params, const QString& fieldName, bool desc)
{
    const bool isParam = params && params->ParamByFieldName(fieldName);
    const QString table = isParam ? QStringLiteral("ProjektParam") : QStringLiteral("Projekte");
    return table + QLatin1Char('.') + dialect.quoteIdentifier(fieldName) + (desc ? QStringLiteral(" DESC") : QString());
}

QChar PrjParamFilterType(const TProjektParam& p)
{
    switch (p.Typ) {
    case iftString:
    case iftMemo:
    case iftAdress:
        return QLatin1Char('S');
    case iftFloat:
        return QLatin1Char('F');
    case iftDate:
        return QLatin1Char('D');
    case iftBool:
        return QLatin1Char('B');
    default:
        return QLatin1Char(' ');
    }
}

int PrjFilterFieldsCount(const TProjektParamList* params, int baseCount)
{
    return baseCount + (params ? params->Count() : 0);
}

// With baseCount 10 and three parameters, 11 gives the first, 13 the last and 14 null; 10 and
// below are the base's own fields and give null too. Nothing here keeps the new object, so the
// caller takes it over. It points into the parameter list and must not be used after that list's
// items are gone.
TFilterField* PrjParamFilterField(const TProjektParamList* params, int baseCount, int nr)
{
    const int i = nr - baseCount - 1;
    if (!params || i < 0 || i >= params->Count())
        return nullptr;
    const TProjektParam* p = params->Items(i);
    auto* f = new TFilterField;
    f->FieldName = p->FieldName();
    f->DisplayName = p->DisplayName();
    f->FieldTyp = PrjParamFilterType(*p);
    f->ProjektParam = p;
    f->Index = nr;
    return f;
}

// Null entries are skipped, and the stable sort leaves equal display names in list order. Because
// of filtering and sorting, a position in the result is not a position in the given list.
QStringList PrjSearchFieldNames(const QList<TFilterField*>& fields)
{
    QList<TFilterField*> text;
    for (TFilterField* f : fields)
        if (f && f->FieldTyp == QLatin1Char('S'))
            text << f;
    std::stable_sort(text.begin(), text.end(), [](const TFilterField* a, const TFilterField* b) {
        return QString::compare(a->DisplayName, b->DisplayName, Qt::CaseInsensitive) < 0;
    });
    QStringList names;
    for (const TFilterField* f : text)
        names << f->DisplayName;
    return names;
}

// The parameter list is not owned and has to outlive the filter. Without a reader, values come
// from ReadParamRow on the default connection.
TProjCheckFilter::TProjCheckFilter(const TProjektParamList* params, TParamReader reader)
    : m_params(params), m_reader(std::move(reader))
{
}

// Keys are put in upper case so that lookups do not depend on how the database reports column
// names. A column holding NULL is still in the map, which is how a row of nulls differs from a
// missing row.
QVariantMap TProjCheckFilter::ReadParamRow(const QSqlDatabase& db, const QString& prjNr)
{
    QVariantMap out;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT * FROM ProjektParam WHERE PROJ_NR = :nr"),
                            {{QStringLiteral(":nr"), prjNr}});
    if (!q.next())
        return out;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        out.insert(rec.fieldName(i).toUpper(), q.value(i));
    return out;
}

// Takes the project number from Source, reads that project's parameters once, then walks the
// parameter list and finds or appends a column for each. An empty number skips the reading, but
// the columns are still added.
void TProjCheckFilter::AfterCopyFields(const TCheckRecord& Source, QList<TCheckField>& Row)
{
    if (!m_params)
        return;
    QString prjNr;
    for (const TCheckField& f : Source.Fields)
        if (f.Name.compare(QLatin1String("PROJ_NR"), Qt::CaseInsensitive) == 0)
            prjNr = f.Value.toString();
    QVariantMap upper;
    if (!prjNr.isEmpty()) {
        const QVariantMap values = m_reader ? m_reader(prjNr) : ReadParamRow(DatabaseConnection(), prjNr);
        // The reader passed in may use other case than ReadParamRow, so the keys are folded again
        // here.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            upper.insert(it.key().toUpper(), it.value());
    }
    for (int i = 0; i < m_params->Count(); ++i) {
        const TProjektParam* p = m_params->Items(i);
        // This relies on the order of the enum: types placed after iftBool get no column.
        // Reordering it or inserting a type changes which parameters a filter can name.
        if (p->Typ > iftBool)
            continue;
        // A filter may name any parameter: a row without one gets the column empty.
        auto it = std::find_if(Row.begin(), Row.end(), [p](const TCheckField& f) {
            return f.Name.compare(p->FieldName(), Qt::CaseInsensitive) == 0;
        });
        if (it == Row.end()) {
            TCheckField f;
            f.Name = p->FieldName();
            if (!p->ColumnTypeOf(&f.Type, &f.Size))
                continue;
            Row.append(f);
            // Appending may move the list's storage and invalidate the iterator, so it is fetched
            // anew.
            it = Row.end() - 1;
        }
        const QVariant raw = upper.value(p->FieldName().toUpper());
        if (raw.isNull()) {
            // A null value with other parameters present means the project has none here, so a
            // value copied earlier is cleared. With no parameters read at all, the copied value
            // stays.
            if (!upper.isEmpty())
                it->Value = QVariant();
            continue;
        }
        switch (p->Typ) {
        case iftFloat:
            it->Value = raw.toDouble();
            break;
        case iftDate:
            // A date may arrive as text with a time: "2024-03-05T10:00:00" is cut to its first ten
            // characters. Text that is no ISO date gives an invalid date.
            it->Value = raw.typeId() == QMetaType::QString ? QVariant(QDate::fromString(raw.toString().left(10), Qt::ISODate))
                                                           : QVariant(raw.toDate());
            break;
        case iftBool:
            it->Value = raw.toBool();
            break;
        default:
            it->Value = raw.toString();
        }
    }
}

int ComparePrjTreeNodes(const TPrjTreeItem* a, const TPrjTreeItem* b, const QString& fieldName)
{
    if (fieldName.compare(QLatin1String("PROJ_NR"), Qt::CaseInsensitive) == 0)
        return QString::compare(a->PrjSortNr(), b->PrjSortNr(), Qt::CaseInsensitive);
    const TPrjColumn* ca = a->Columns().FindColumnByName(fieldName);
    const TPrjColumn* cb = b->Columns().FindColumnByName(fieldName);
    // Gives -1 when only a lacks the column, 1 when only b does and 0 when both do, which keeps
    // the order consistent for sorting.
    if (!ca || !cb)
        return (ca ? 1 : 0) - (cb ? 1 : 0);
    // Column values compare as text, so "10" sorts before "9".
    return QString::compare(ca->Value(), cb->Value(), Qt::CaseInsensitive);
}

// With maxRetries 3, fn runs at most four times, so it must bear being repeated after a failed
// run. Other errors pass on at once, and so does an error from reread, which runs outside the try.
// There is no pause between attempts.
void RunRetryingWhenLocked(const std::function<void()>& fn, const std::function<void()>& reread, int maxRetries)
{
    for (int attempt = 0;; ++attempt) {
        try {
            fn();
            return;
        } catch (const DatabaseError& e) {
            if (e.kind() != DbErrorKind::Locked || attempt >= maxRetries)
                throw;
        }
        if (reread)
            reread();
    }
}

namespace {

// Reads a leading number and ignores the rest: "120px" gives 120, "-5" gives -5. No digits, a lone
// sign or a number too large for int give 0.
int prjTolerantInt(const QString& word)
{
    int end = 0;
    if (end < word.size() && (word[end] == QLatin1Char('-') || word[end] == QLatin1Char('+')))
        ++end;
    while (end < word.size() && word[end].isDigit())
        ++end;
    bool ok = false;
    const int v = word.left(end).toInt(&ok);
    return ok ? v : 0;
}

// The grid's own layout lives in "Col0", "Col1", ... of the same section: the tree's widths
// need keys of their own or each would overwrite the other.
QString prjColKey(int i)
{
    return QStringLiteral("TreeCol%1").arg(i);
}

}  // namespace

// Each default comes from the freshly built struct, so a key that is not stored leaves the
// struct's initial value in place.
TPrjWindowSettings ReadPrjWindowSettings(TExtIniFile& ini, const QString& section)
{
    TPrjWindowSettings s;
    s.TabSheet2 = ini.ReadInteger(section, QStringLiteral("TabSheet2"), s.TabSheet2);
    s.TabSheet3 = ini.ReadInteger(section, QStringLiteral("TabSheet3"), s.TabSheet3);
    s.Split = ini.ReadInteger(section, QStringLiteral("Split"), s.Split);
    s.ViewMode = ini.ReadInteger(section, QStringLiteral("ViewMode"), s.ViewMode);
    s.Split2 = ini.ReadInteger(section, QStringLiteral("Split2"), s.Split2);
    s.RollOutSuchCollapsed = ini.ReadBool(section, QStringLiteral("RollOutSuchCollapsed"), s.RollOutSuchCollapsed);
    s.RollOutOptCollapsed = ini.ReadBool(section, QStringLiteral("RollOutOptCollapsed"), s.RollOutOptCollapsed);
    s.RollOutParamCollapsed = ini.ReadBool(section, QStringLiteral("RollOutParamCollapsed"), s.RollOutParamCollapsed);
    s.TabTeillstVisible = ini.ReadBool(section, QStringLiteral("TabTeillstVisible"), s.TabTeillstVisible);
    s.RollOutFilterCollapsed = ini.ReadBool(section, QStringLiteral("RollOutFilterCollapsed"), s.RollOutFilterCollapsed);
    s.SuchFeldIndex = ini.ReadInteger(section, QStringLiteral("SuchFeldIndex"), s.SuchFeldIndex);
    // A settings file is shared by several users: the hint never shows there.
    s.PanelColumnsVisible = ini.Typ() == TExtIniTyp::teRegistry
        && ini.ReadBool(section, QStringLiteral("PanelColumnsVisible"), s.PanelColumnsVisible);
    s.SearchOnlyFromStart = ini.ReadBool(section, QStringLiteral("SearchOnlyFromStart"), s.SearchOnlyFromStart);
    s.AllwaysShowSubProj = ini.ReadBool(section, QStringLiteral("AllwaysShowSubProj"), s.AllwaysShowSubProj);
    s.PrjSortDirection = ini.ReadInteger(section, QStringLiteral("PrjSortDirection"), s.PrjSortDirection);
    s.SortColumn = std::max(0, ini.ReadInteger(section, QStringLiteral("SortColumn"), s.SortColumn));
    s.SollStdAktualisieren = ini.ReadBool(section, QStringLiteral("SollStdAktualisieren"), s.SollStdAktualisieren);
    // Counting starts at 1 and ends at the first missing key, so columns behind a gap are not
    // read. "120 Name lang" gives width 120 and caption "Name lang"; without a blank the caption
    // stays empty.
    for (int i = 1; ini.ValueExists(section, prjColKey(i)); ++i) {
        const QString text = ini.ReadString(section, prjColKey(i), QString()).trimmed();
        const int blank = text.indexOf(QLatin1Char(' '));
        TPrjWindowSettings::Column c;
        c.Width = prjTolerantInt(blank < 0 ? text : text.left(blank));
        c.Caption = blank < 0 ? QString() : text.mid(blank + 1).trimmed();
        s.Columns << c;
    }
    return s;
}

void WritePrjWindowSettings(TExtIniFile& ini, const QString& section, const TPrjWindowSettings& s)
{
    ini.WriteInteger(section, QStringLiteral("Tabsheet2"), s.TabSheet2);
    ini.WriteInteger(section, QStringLiteral("Tabsheet3"), s.TabSheet3);
    ini.WriteInteger(section, QStringLiteral("Split"), s.Split);
    ini.WriteInteger(section, QStringLiteral("ViewMode"), s.ViewMode);
    ini.WriteInteger(section, QStringLiteral("Split2"), s.Split2);
    ini.WriteBool(section, QStringLiteral("RollOutSuchCollapsed"), s.RollOutSuchCollapsed);
    ini.WriteBool(section, QStringLiteral("RollOutOptCollapsed"), s.RollOutOptCollapsed);
    ini.WriteBool(section, QStringLiteral("RollOutParamCollapsed"), s.RollOutParamCollapsed);
    ini.WriteBool(section, QStringLiteral("TabTeillstVisible"), s.TabTeillstVisible);
    ini.WriteBool(section, QStringLiteral("RollOutFilterCollapsed"), s.RollOutFilterCollapsed);
    ini.WriteInteger(section, QStringLiteral("SuchFeldIndex"), s.SuchFeldIndex);
    ini.WriteBool(section, QStringLiteral("PanelColumnsVisible"), s.PanelColumnsVisible);
    ini.WriteBool(section, QStringLiteral("SearchOnlyFromStart"), s.SearchOnlyFromStart);
    ini.WriteBool(section, QStringLiteral("AllwaysShowSubProj"), s.AllwaysShowSubProj);
    ini.WriteInteger(section, QStringLiteral("PrjSortDirection"), s.PrjSortDirection);
    ini.WriteInteger(section, QStringLiteral("SortColumn"), s.SortColumn);
    ini.WriteBool(section, QStringLiteral("SollStdAktualisieren"), s.SollStdAktualisieren);
    // Old keys go first: after a change from five columns to three, TreeCol4 and TreeCol5 would
    // otherwise remain and be read back as columns.
    for (int i = 1; ini.ValueExists(section, prjColKey(i)); ++i)
        ini.DeleteValue(section, prjColKey(i));
    for (int i = 0; i < s.Columns.size(); ++i)
        ini.WriteString(section, prjColKey(i + 1), QString::number(s.Columns[i].Width) + QLatin1Char(' ') + s.Columns[i].Caption);
}

// The flags are a bit mask: 5 contains the tested bit, 3 does not.
bool PrjWindowCompactStart(int editionFlags, bool registry, bool hasCol0)
{
    return (editionFlags & 4) != 0 && registry && !hasCol0;
}

// The position is not the value: the second entry stands for 6. Store and look up by Value; 3 and
// 5 have no entry, so a lookup can come up empty.
const QList<TPrjSonderItem>& PrjSonderItems()
{
    static const QList<TPrjSonderItem> items = {
        {0, "keine"},
        {6, "Allgemeines internes Projekt"},
        {1, "Projekt für Urlaub"},
        {2, "Projekt für Krankheit"},
        {7, "Projekt für Fortbildung"},
        {4, "Projekt für bezahlte Abwesenheit (Sonderurlaub)"},
    };
    return items;
}

// Without a parent the passed checks are ignored and the other project is chosen. With a parent
// and nothing checked yet, the parent becomes the default; otherwise the checks are kept. The edit
// field follows the other choice.
TPrjTakeover PrjTakeoverState(bool hasParent, bool vorgChecked, bool otherChecked)
{
    TPrjTakeover t;
    t.VorgEnabled = hasParent;
    if (!hasParent) {
        t.OtherChecked = true;
    } else if (!vorgChecked && !otherChecked) {
        t.VorgChecked = true;
    } else {
        t.VorgChecked = vorgChecked;
        t.OtherChecked = otherChecked;
    }
    t.EditEnabled = t.OtherChecked;
    return t;
}

QString PrjTakeoverSource(bool fromParent, const QString& parent, const QString& other, const QString& self)
{
    const QString src = (fromParent ? parent : other).trimmed();
    return src == self ? QString() : src;  // a project's own values are already shown
}

void SavePrjSonder(const QSqlDatabase& db, const QString& prjNr, int sonder)
{
    ExecQuery(db, QStringLiteral("UPDATE Projekte SET Sonder = :sonder WHERE PROJ_NR = :prjnr"),
              {{QStringLiteral(":sonder"), sonder}, {QStringLiteral(":prjnr"), prjNr}});
}

// One flag governs both tags and escaping. Only the passed texts are escaped; running the tags
// through it as well would show them as characters.
QString PrjBenachrichtigungCaption(const QString& base, const QString& prjNr, const QString& prjBez, bool html)
{
    const THtmlTags tags(html);
    const auto text = [html](const QString& t) { return html ? t.toHtmlEscaped() : t; };
    return text(base) + tags.lineBreak() + tags.lineBreak() + tags.boldOn() + QStringLiteral("Projekt ")
           + tags.boldOff() + text(prjNr) + QStringLiteral(", ") + text(prjBez);
}

// For widths 100 and 50 the middles lie at 50 and 125: x 49 gives 0, 50 to 124 gives 1, and 125 or
// more gives 2.
int PrjColumnInsertPos(const QList<int>& widths, int x)
{
    int left = 0;
    for (int i = 0; i < widths.size(); ++i) {
        if (x < left + widths.at(i) / 2)
            return i;
        left += widths.at(i);
    }
    return int(widths.size());
}

// Names already met are remembered across lines and without case, so
// "Projekte.A,Projekte.B,Projekte.a," becomes "Projekte.A,Projekte.B,". Kept parts are rejoined
// untrimmed, which preserves spacing, a trailing comma and function calls split at their commas.
QStringList PrjSelectColumnsOnce(const QString& sql)
{
    QStringList lines = sql.split(QLatin1Char('\n'));
    QSet<QString> seen;
    for (QString& line : lines) {
        // Later lines stay untouched, since a column may well recur in a join or condition. FROM
        // has to start its line without indentation to be recognised.
        if (line.startsWith(QLatin1String("FROM "), Qt::CaseInsensitive))
            break;
        QStringList parts = line.split(QLatin1Char(','));
        for (qsizetype i = 0; i < parts.size();) {
            QString col = parts.at(i).trimmed();
            if (col.startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive))
                col = col.mid(7).trimmed();
            // A blank inside means an alias or expression, which is a result column of its own and
            // is kept.
            if (col.startsWith(QLatin1String("Projekte."), Qt::CaseInsensitive) && !col.contains(QLatin1Char(' '))) {
                if (seen.contains(col.toLower())) {
                    // The next part moves into position i, so the index must not advance here.
                    parts.removeAt(i);
                    continue;
                }
                seen.insert(col.toLower());
            }
            ++i;
        }
        line = parts.join(QLatin1Char(','));
    }
    return lines;
}
