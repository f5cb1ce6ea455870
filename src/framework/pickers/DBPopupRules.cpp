/*
 * Builds and runs the SELECT behind each database picker. DBPopupDef gives the fixed part per
 * kind, BuildDBPopupQuery adds the conditions, search and order from the picker's current
 * settings, and RunDBPopupQuery executes the result. Text and bound values travel together in
 * TDBPopupQuery, so a placeholder added to one needs its value in the other. The functions keep no
 * state between calls; the stored column entries are parsed and formatted independently of the
 * query.
 */
#include "DBPopupRules.h"

#include "MemTable.h"
#include "SqlDialect.h"
#include "TextFunctions.h"

namespace {

// Used both in the condition text and as the name in the bind list; the two must stay identical.
const QString kDBPopupHeuteBind = QStringLiteral(":popupheute");

// A leaving date of today still counts as not left: on 10 May, 10 May passes and 9 May does not.
// Whoever uses this text must also append the bind for its placeholder.
QString dbPopupNotLeftCondition() { return QStringLiteral("((AustrDat is Null) or (AustrDat >= %1))").arg(kDBPopupHeuteBind); }

}  // namespace

// The initialisers are positional and follow the member order of TDBPopupDef and TDBPopupColumn,
// so a member inserted in the middle of either struct shifts the values here.
TDBPopupDef DBPopupDef(TDBPopupKind kind, const QString& filter)
{
    TDBPopupDef d;
    switch (kind) {
    case TDBPopupKind::Kst:
        d = {QStringLiteral("PopUpFormWahlKst"), {QStringLiteral("Select NR, BEZEICH"), QStringLiteral("From Kostenstellen")},
             QStringLiteral("NR"), true, QStringLiteral("NR"), QStringLiteral("BEZEICH"),
             {{QStringLiteral("NR"), QStringLiteral("Nr."), 0, 0, {}}, {QStringLiteral("BEZEICH"), QStringLiteral("Bezeichnung"), 0, 0, {}}}};
        break;
    case TDBPopupKind::Grp:
        d = {QStringLiteral("PopUpFormWahlGrp"), {QStringLiteral("Select Gruppe, BEZEICH"), QStringLiteral("From Gruppen")},
             QStringLiteral("GRUPPE"), false, QStringLiteral("GRUPPE"), {},
             {{QStringLiteral("GRUPPE"), QStringLiteral("Grp"), 8, 0, {}}, {QStringLiteral("BEZEICH"), QStringLiteral("Bezeichnung"), 0, 0, {}}}};
        break;
    case TDBPopupKind::Teillst:
        // DISTINCT folds rows with the same KUERZEL and BEZEICH into one, as the table holds rows
        // per project. Standard SQL then allows ordering only by selected columns, which
        // DBPopupSortField ensures.
        d = {QStringLiteral("PopUpFormWahlTeillst"),
             {QStringLiteral("Select DISTINCT KUERZEL, BEZEICH"), QStringLiteral("From Teilleistungen")},
             QStringLiteral("KUERZEL"), false, QStringLiteral("KUERZEL"), QStringLiteral("BEZEICH"),
             {{QStringLiteral("KUERZEL"), QStringLiteral("Kürzel"), 10, 0, {}},
              {QStringLiteral("BEZEICH"), QStringLiteral("Bezeichnung"), 25, 0, {}}}};
        break;
    case TDBPopupKind::MA:
    case TDBPopupKind::MASelf:
        // Both employee pickers run the same statement; the separate form name keeps their
        // remembered settings apart.
        d = {kind == TDBPopupKind::MA ? QStringLiteral("PopUpFormWahlMA") : QStringLiteral("PopUpFormWahlMASelf"),
             {QStringLiteral("Select Kuerzel, BEZEICH"), QStringLiteral("From Kostenstellen")},
             QStringLiteral("Kuerzel"), true, QStringLiteral("Kuerzel"), {},
             {{QStringLiteral("Kuerzel"), QStringLiteral("Kürzel"), 8, 0, {}}, {QStringLiteral("BEZEICH"), QStringLiteral("Name"), 0, 0, {}}}};
        break;
    case TDBPopupKind::Rg:
        // The format on RECH_NETTO does more than display: BuildDBPopupQuery takes it as the sign
        // that the column must be cast to text for searching.
        d = {QStringLiteral("PopupFormWahlRg"),
             {QStringLiteral("SELECT RECH_NR, PROJ_NR, RECH_NETTO"), QStringLiteral("FROM Rechnungen")},
             QStringLiteral("RECH_NR"), true, QStringLiteral("RECH_NR"), {},
             {{QStringLiteral("RECH_NR"), QStringLiteral("Rg.-Nr."), 0, 72, {}},
              {QStringLiteral("PROJ_NR"), QStringLiteral("Projekt"), 0, 57, {}},
              {QStringLiteral("RECH_NETTO"), QStringLiteral("Betrag netto"), 0, 85, QStringLiteral("#,##0.00")}}};
        break;
    case TDBPopupKind::PersGrp:
        d = {QStringLiteral("PopUpFormWahlPersGrp"), {QStringLiteral("Select Kuerzel, BEZEICH"), QStringLiteral("From PersGrp")},
             QStringLiteral("Kuerzel"), false, QStringLiteral("Kuerzel"), QStringLiteral("BEZEICH"),
             {{QStringLiteral("Kuerzel"), QStringLiteral("Kürzel"), 15, 0, {}}, {QStringLiteral("BEZEICH"), QStringLiteral("Name"), 20, 0, {}}}};
        if (filter.contains(QLatin1String("MaKuerzel"), Qt::CaseInsensitive)) {
            // The filter can name MaKuerzel only if PersGrpMa is in the FROM. GrpKuerzel is
            // renamed to Kuerzel so that the index and result fields still fit, and the left join
            // keeps memberships whose group row is missing.
            d.Select = {QStringLiteral("Select PersGrpMa.GrpKuerzel as Kuerzel, PersGrp.Bezeich, PersGrpMa.MaKuerzel"),
                        QStringLiteral("From PersGrpMa Left Join PersGrp on PersGrpMa.GrpKuerzel = PersGrp.Kuerzel")};
            d.Columns.append({QStringLiteral("MaKuerzel"), QStringLiteral("MaKuerzel"), 0, 0, {}});
        }
        break;
    }
    return d;
}

// Returns the definition's own spelling, so text from the settings or a caller never reaches the
// SQL as a column name: "rech_nr" gives "RECH_NR", an unknown name gives an empty string and
// thereby neither order nor search.
QString DBPopupSortField(const TDBPopupDef& def, const QString& field)
{
    for (const TDBPopupColumn& c : def.Columns)
        if (c.Field.compare(field, Qt::CaseInsensitive) == 0)
            return c.Field;
    return QString();
}

QString LikePrefixPattern(const QString& text)
{
    QString out;
    out.reserve(text.size() + 1);
    for (const QChar c : text) {
        // The backslash is escaped as well, or a typed one would take away the meaning of the
        // character after it. "5%_a" becomes "5\%\_a%".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('%');
}

// Binds are appended in the order in which their placeholders occur in the text: today, the
// filter's values, search pattern, escape character.
TDBPopupQuery BuildDBPopupQuery(const SqlDialect& dialect, const TDBPopupQueryParams& p)
{
    const TDBPopupDef def = DBPopupDef(p.Kind, p.Filter);
    TDBPopupQuery q;
    q.Lines = def.Select;

    QString intern;
    bool needsToday = false;
    switch (p.Kind) {
    case TDBPopupKind::Kst:
        // Without employees the leavers setting has no effect. With employees and leavers both
        // wanted, no condition is left and the whole table is listed.
        if (!p.MitPersonal) {
            intern = QStringLiteral("(Personal = false)");
        } else if (!p.MitAusgeschiedene) {
            intern = dbPopupNotLeftCondition();
            needsToday = true;
        }
        break;
    case TDBPopupKind::MA:
    case TDBPopupKind::MASelf:
        intern = QStringLiteral("(Personal = true)");
        if (!p.MitAusgeschiedene) {
            intern += QStringLiteral("and ") + dbPopupNotLeftCondition();
            needsToday = true;
        }
        break;
    default:
        break;
    }

    // The first condition written opens with WHERE and later ones with "and", whichever of the
    // three parts are present.
    QString word = QStringLiteral("WHERE ");
    if (!intern.isEmpty()) {
        q.Lines << word + QLatin1Char('(') + intern + QLatin1Char(')');
        word = QStringLiteral("and ");
    }
    if (needsToday)
        q.Binds.append({kDBPopupHeuteBind, p.Today.isValid() ? p.Today : QDate::currentDate()});
    if (!p.Filter.isEmpty()) {
        // The brackets hold an "or" in the filter together; without them "a or b" would let rows
        // matching b bypass the picker's own condition.
        q.Lines << word + QLatin1Char('(') + p.Filter + QLatin1Char(')');
        word = QStringLiteral("and ");
        q.Binds += p.FilterBinds;
    }
    const QString sort = DBPopupSortField(def, p.SortField);
    // The search runs on the sort column, so without a valid one the search text is ignored.
    if (def.Suche && !sort.isEmpty() && !p.Such.isEmpty()) {
        // A number column (the invoice amount) is searched in its text form.
        QString column = dialect.quoteIdentifier(sort);
        for (const TDBPopupColumn& c : def.Columns)
            if (c.Field == sort && !c.Format.isEmpty())
                column = dialect.castExpression(column, ColumnType::Varchar, 40);
        // The escape character is bound: a backslash in a literal means something else to a
        // server that reads backslash escapes, and such text is refused.
        q.Lines << word + QStringLiteral("(UPPER(%1) LIKE UPPER(:popupsuch) ESCAPE :popupescape)").arg(column);
        q.Binds.append({QStringLiteral(":popupsuch"), LikePrefixPattern(p.Such)});
        q.Binds.append({QStringLiteral(":popupescape"), QStringLiteral("\\")});
    }
    if (!sort.isEmpty())
        q.Lines << QStringLiteral("ORDER By ") + dialect.quoteIdentifier(sort) + (p.SortDesc ? QStringLiteral(" DESC") : QString());
    return q;
}

// The flag is optional: "80 NR 0" is hidden, while "80 NR" is visible because its width is not
// negative. A flag that is no number hides the column. On false, out has already been partly
// written.
bool ParseDBPopupCol(const QString& value, TDBPopupColSetting& out)
{
    QString rest = value;
    out.Width = GetFirstInt(rest, true);
    out.Field = GetFirstWord(rest, true);
    rest = rest.trimmed();
    if (out.Field.isEmpty())
        return false;
    bool ok = false;
    const int flag = rest.toInt(&ok);
    out.Visible = rest.isEmpty() ? out.Width >= 0 : (ok && flag != 0);
    return true;
}

QString FormatDBPopupCol(const TDBPopupColSetting& col)
{
    // The field and flag are filled in by one arg call, so a "%3" inside a field name is not
    // replaced.
    return QStringLiteral("%1 %2 %3").arg(col.Width).arg(col.Field, col.Visible ? QStringLiteral("1") : QStringLiteral("0"));
}

// False is no failure; it tells the caller that the rows are in result and that table was left
// untouched.
bool RunDBPopupQuery(const QSqlDatabase& db, const TDBPopupQuery& query, bool readOnly, TMemTable& table,
                     ReadOnlyResult& result)
{
    if (readOnly) {
        result = ExecReadOnlyQuery(db, query.Sql(), query.Binds);
        return false;
    }
    table.LoadFromSql(db, query.Sql(), query.Binds);
    return true;
}
