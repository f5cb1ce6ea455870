/*
 * Turns the definitions of user-defined parameters into what the program needs from them: column
 * types, SQL texts, XML, default values and checks on entries. A definition derives its column
 * name from its display name, and a list ties the definitions to a value table that is linked to a
 * master table. The SQL builders share the same name check, so a definition with an unusable name
 * is left out of selects, while creating the table refuses it. Defaults can come from the
 * project's own parameters, which are reached through the registry of lists. Saving a changed list
 * is expected to start with the field name check, since it throws before any SQL is built.
 */
#include "ProjektParam.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "FormatSettings.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "TextFunctions.h"
#include "zyqTable.h"

#include <QDomDocument>
#include <QSqlDatabase>
#include <QSet>

#include <algorithm>

namespace {

// Words that break SQL texts built from field names on either engine.
const QSet<QString>& ReservedWords()
{
    // Built once, on the first call. The words are in upper case, so a name has to be converted to
    // upper case before it is looked up.
    static const QSet<QString> words = [] {
        const char* const list[] = {
            "ALL", "ALTER", "ANALYSE", "ANALYZE", "AND", "ANY", "ARRAY", "AS", "ASC", "ASYMMETRIC",
            "AUTHORIZATION", "BETWEEN", "BINARY", "BOTH", "BY", "CASE", "CAST", "CHECK", "COLLATE",
            "COLLATION", "COLUMN", "CONCURRENTLY", "CONSTRAINT", "CREATE", "CROSS", "CURRENT_CATALOG",
            "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_SCHEMA", "CURRENT_TIME", "CURRENT_TIMESTAMP",
            "CURRENT_USER", "DEFAULT", "DEFERRABLE", "DELETE", "DESC", "DISTINCT", "DO", "DROP",
            "ELSE", "END", "ESCAPE", "EXCEPT", "EXISTS", "FALSE", "FETCH", "FOR", "FOREIGN", "FREEZE",
            "FROM", "FULL", "GLOB", "GRANT", "GROUP", "HAVING", "ILIKE", "IN", "INDEX", "INITIALLY",
            "INNER", "INSERT", "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "LATERAL", "LEADING",
            "LEFT", "LIKE", "LIMIT", "LOCALTIME", "LOCALTIMESTAMP", "MATCH", "NATURAL", "NOT",
            "NOTNULL", "NULL", "OFFSET", "OID", "ON", "ONLY", "OR", "ORDER", "OUTER", "OVERLAPS",
            "PLACING", "PRIMARY", "REFERENCES", "REGEXP", "RETURNING", "RIGHT", "ROWID", "SELECT",
            "SESSION_USER", "SET", "SIMILAR", "SOME", "SYMMETRIC", "SYSTEM_USER", "TABLE",
            "TABLESAMPLE", "THEN", "TO", "TRAILING", "TRUE", "UNION", "UNIQUE", "UPDATE", "USER",
            "USING", "VALUES", "VARIADIC", "VERBOSE", "WHEN", "WHERE", "WINDOW", "WITH", "_ROWID_"};
        QSet<QString> set;
        for (const char* w : list)
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    return words;
}

// Name of the second column of an address parameter. The class that loads and saves the values
// forms it in the same way.
QString DataField(const QString& fieldName) { return fieldName + QStringLiteral("_Data"); }

// Delimited text with ";" only as separator; items holding ";" or a quote are quoted.
QString ToDelimitedText(const QStringList& items)
{
    QStringList out;
    for (const QString& item : items) {
        // Quoting is needed only where the text would otherwise be split or misread: a;b becomes
        // "a;b", and a"b becomes "a""b" with its inner quote doubled.
        if (item.contains(QLatin1Char(';')) || item.contains(QLatin1Char('"'))) {
            QString q = item;
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out << item;
        }
    }
    return out.join(QLatin1Char(';'));
}

// Reads what ToDelimitedText writes. An empty text gives an empty list and not one empty item;
// "a;;b" gives three items, the middle one empty.
QStringList FromDelimitedText(const QString& text)
{
    QStringList items;
    if (text.isEmpty())
        return items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        QString item;
        // A quote opens a quoted item only as its first character; further on in a bare item it is
        // plain text.
        if (i < n && text.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text.at(i) == QLatin1Char('"')) {
                    // Two quotes in a row stand for one quote inside the item; a single one ends
                    // the quoted part.
                    if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        }
        // Reads a bare item, or whatever follows a closing quote up to the separator, which is
        // added to the same item.
        while (i < n && text.at(i) != QLatin1Char(';'))
            item += text.at(i++);
        items << item;
        if (i >= n)
            break;
        ++i;  // the delimiter; a trailing one gives a last empty item
    }
    return items;
}

QString FormatNumber(double value, const QString& format)
{
    // Without a number mask the prefix, suffix and thousands separator of the format are not
    // looked at.
    if (GetFormatMask(format).isEmpty())
        return FloatToStrCut(value, 0, 10);
    const int decimals = GetFormatDecimals(format);
    const QString number = FormatHasThousandSep(format) ? FloatToStrThousand(value, 0, decimals)
                                                        : FloatToStrExt(value, 0, decimals);
    const QString suffix = GetFormatSuffix(format);
    // The prefix is put directly before the number, while a suffix is set off by a blank.
    return GetFormatPrefix(format) + number + (suffix.isEmpty() ? QString() : QLatin1Char(' ') + suffix);
}

QString FormatDateTime(const QDateTime& value, const QString& format)
{
    if (format.isEmpty())
        return DateToStrLocal(value.date());
    return value.toString(QtDateTimeFormat(format));
}

}  // namespace

QString ParamMessage(int number, const QString& repl, const char* fallback)
{
    // The translated text is used only if the texts are loaded and hold this number. Otherwise the
    // built-in German text is used, with the name put in place of its %s.
    if (const TSprachStringsTxt* texts = SprachStrings(); texts && !texts->LoadStr(number).isEmpty())
        return texts->GetMsgString(number, repl);
    QString text = QString::fromUtf8(fallback);
    text.replace(QStringLiteral("%s"), repl);
    return text;
}

bool IsValidParamFieldName(const QString& fieldName)
{
    // PostgreSQL's system columns exist in every table: a column of that name cannot be added
    static const QSet<QString> systemColumns{QStringLiteral("CTID"), QStringLiteral("XMIN"), QStringLiteral("XMAX"),
                                             QStringLiteral("CMIN"), QStringLiteral("CMAX"),
                                             QStringLiteral("TABLEOID"), QStringLiteral("OID")};
    // Both word lists are in upper case, so this makes the check independent of case: "order" is
    // refused just like "ORDER".
    const QString upper = fieldName.toUpper();
    return SqlDialect::isValidIdentifier(fieldName) && !ReservedWords().contains(upper)
        && !systemColumns.contains(upper);
}

// The throwing form of IsValidParamFieldName, for places where a bad name must stop the work. The
// SQL builders for selects use the plain test and skip the parameter.
void CheckParamFieldName(const QString& fieldName)
{
    if (!IsValidParamFieldName(fieldName))
        throw VarodanError(ParamMessage(3360, fieldName,
                                        "Aus dem Parameternamen ergibt sich kein gültiger Feldname: \"%s\"."),
                           3360);
}

// An empty result means that the field has no value, which is what CheckPflicht relies on. A
// boolean gives "True" or "False" and is empty only when the field is null.
QString ParamFieldText(const QVariant& value, int typ)
{
    if (value.isNull())
        return QString();
    switch (typ) {
    case iftFloat:
        return FloatToStrCut(value.toDouble(), 0, 10);
    case iftDate: {
        const QDateTime dt = SqlDialect::toDateTime(value);
        if (!dt.isValid())
            return QString();
        QString text = DateToStrLocal(dt.date());
        // The time is added only if it is not midnight, so a pure date shows no time.
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + dt.time().toString(formatSettings().longTimeFormat);
        return text;
    }
    case iftBool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// ---------------------------------------------------------------------------------------------
void TProjektParam::assign(const TProjektParam& source)
{
    if (&source == this)
        return;
    *this = source;
}

// The field name follows the display name, so renaming a parameter can also change the column it
// refers to. Comparing lists by field name then shows a removed and a new field.
void TProjektParam::SetDisplayName(const QString& name)
{
    m_displayName = name;
    m_fieldName = MakeAsciiName(name);
}

// For an unknown type the result is false and both outputs stay unset, so callers must test the
// result or have run CheckFieldNames before. Only a string uses the Size of the definition; an
// address has a fixed length of 50.
bool TProjektParam::ColumnTypeOf(ColumnType* type, int* size) const
{
    switch (Typ) {
    case iftString: *type = ColumnType::Varchar; *size = Size; return true;
    case iftFloat: *type = ColumnType::Float; *size = 0; return true;
    case iftDate: *type = ColumnType::Timestamp; *size = 0; return true;
    case iftMemo: *type = ColumnType::Clob; *size = 0; return true;
    case iftAdress: *type = ColumnType::Varchar; *size = 50; return true;
    case iftBool: *type = ColumnType::Boolean; *size = 0; return true;
    default: return false;
    }
}

QString TProjektParam::FieldTypeSQLStr(const SqlDialect& dialect) const
{
    ColumnType type;
    int size = 0;
    // An empty text tells the caller that the type is unknown.
    if (!ColumnTypeOf(&type, &size))
        return QString();
    return dialect.columnType(type, size, false);
}

// A string and an address share one code, as both are Varchar columns in ColumnTypeOf. An unknown
// type gives 0.
int TProjektParam::FieldType() const
{
    switch (Typ) {
    case iftString: case iftAdress: return 1;
    case iftFloat: return 6;
    case iftDate: return 11;
    case iftMemo: return 16;
    case iftBool: return 5;
    default: return 0;
    }
}

// Text, memo and address are treated alike. A type without a letter here, which includes iftFloat,
// gives a blank.
QChar TProjektParam::ReportFieldType() const
{
    switch (Typ) {
    case iftString: case iftMemo: case iftAdress: return QLatin1Char('S');
    case iftDate: return QLatin1Char('D');
    case iftBool: return QLatin1Char('B');
    default: return QLatin1Char(' ');
    }
}

// Gives the default as text. A fixed default is returned as entered and the user default is the
// current user; otherwise the value is read from the project parameter named in DefaultParam and
// formatted by the type and format of this definition.
QString TProjektParam::DefaultValue(const QString& prjNr) const
{
    switch (DefaultTyp) {
    case ppdefFix:
        return Default;
    case ppdefUser:
        return ApplicationUser();
    case ppdefParam:
        break;
    }
    const TAllParams* all = AllParams();
    // The registry is null until the program sets it, and it may lack the project list; either way
    // there is no default.
    const TProjektParamList* proj = all ? all->ProjParams() : nullptr;
    if (!proj)
        return QString();
    switch (Typ) {
    case iftFloat:
        return FormatNumber(proj->ValueFromIndexAsFloat(prjNr, DefaultParam), Format);
    case iftDate: {
        const QDateTime d = proj->ValueFromIndexAsDateTime(prjNr, DefaultParam);
        // 30 December 1899 is day zero of the date numbers and stands for no date, so that day and
        // earlier ones give an empty text.
        return d.isValid() && d.date() > QDate(1899, 12, 30) ? FormatDateTime(d, Format) : QString();
    }
    case iftAdress:
        return proj->ValueFromIndexAsAdress(prjNr, DefaultParam);
    case iftBool:
        return BoolToText(proj->ValueFromIndexAsBoolean(prjNr, DefaultParam), Format);
    default:
        return proj->ValueFromIndexAsString(prjNr, DefaultParam);
    }
}

// Gives the default as a date value, so it does not pass through the display format. It knows
// fixed defaults and those from a project parameter; a user default, or a project default for a
// type other than date, gives a null value.
QDateTime TProjektParam::DefaultValueAsDateTime(const QString& prjNr) const
{
    if (DefaultTyp == ppdefFix) {
        const QString text = Default.trimmed();
        // The first blank separates date and time. A text without a blank gets midnight as its
        // time.
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        QDateTime result(DecodeDateStr(blank < 0 ? text : text.left(blank)), QTime(0, 0));
        if (blank >= 0)
            result.setTime(StrToTimeExt(text.mid(blank + 1).trimmed()));
        return result;
    }
    if (DefaultTyp == ppdefParam && Typ == iftDate) {
        const TAllParams* all = AllParams();
        if (const TProjektParamList* proj = all ? all->ProjParams() : nullptr)
            return proj->ValueFromIndexAsDateTime(prjNr, DefaultParam);
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
TProjektParamList::TProjektParamList(const QString& aDatName, const QString& aDefDatName,
                                     const QString& aMasterDatName, const QString& aLinkMaster,
                                     const QString& aLinkDetail, QChar aLinkDetailType)
    : m_defDatName(aDefDatName), m_datName(aDatName), m_linkMaster(aLinkMaster), m_linkDetail(aLinkDetail),
      m_linkDetailType(aLinkDetailType), m_linkDetailSize(aLinkDetailType == QLatin1Char('S') ? 20 : 0),
      m_linkDetailIndexName(aLinkDetail), m_masterDatName(aMasterDatName)
{
}

TProjektParamList::~TProjektParamList() = default;

// The list takes over ownership. The returned pointer stays valid when the list grows or is
// sorted, since only the owning pointers move; it ends with Delete or Clear.
TProjektParam* TProjektParamList::Add(std::unique_ptr<TProjektParam> param)
{
    m_items.push_back(std::move(param));
    return m_items.back().get();
}

TProjektParam* TProjektParamList::Add() { return Add(std::make_unique<TProjektParam>()); }

// The index is not checked and must lie between 0 and Count() - 1. The definition is destroyed, so
// pointers to it become invalid.
void TProjektParamList::Delete(int index) { m_items.erase(m_items.begin() + index); }

QString TProjektParamList::Name() const
{
    static const QList<QPair<QString, int>> names = {
        {QStringLiteral("ProjektParam"), 3336}, {QStringLiteral("ZeitParam"), 3350},
        {QStringLiteral("AufwParam"), 3351},    {QStringLiteral("RgParam"), 3352},
        {QStringLiteral("AngParam"), 3353},     {QStringLiteral("TeilRgParam"), 3354},
        {QStringLiteral("TlParam"), 3355}};
    // A value table that is not in the list above, or texts that are not loaded, gives an empty
    // name.
    for (const auto& [datName, number] : names)
        if (datName == m_datName)
            return SprachStrings() ? SprachStrings()->LoadStr(number) : QString();
    return QString();
}

void TProjektParamList::CopyFromParamList(const TProjektParamList& ppList, bool mitAdress)
{
    // Without this test, Clear would empty the very list that is to be copied.
    if (&ppList == this)
        return;
    Clear();
    for (const auto& p : ppList.m_items) {
        if (p->Typ == iftAdress && !mitAdress)
            continue;
        // Makes separate copies, so later changes to one list do not reach the other. The table
        // names and the link of this list stay as they are.
        Add()->assign(*p);
    }
}

void TProjektParamList::SortBySortNr()
{
    // The stable sort keeps the present order of definitions with the same SortNr.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto& a, const auto& b) { return a->SortNr < b->SortNr; });
}

// Returns the next free ID and not the highest one: IDs 3 and 7 give 8, and an empty list gives 1.
int TProjektParamList::GetMaxID() const
{
    int max = 0;
    for (const auto& p : m_items)
        max = std::max(max, p->ID);
    return max + 1;
}

// Like GetMaxID, this is the next number: a parameter that gets it sorts behind the present ones.
int TProjektParamList::GetMaxSortNr() const
{
    int max = 0;
    for (const auto& p : m_items)
        max = std::max(max, p->SortNr);
    return max + 1;
}

// Upper and lower case are treated as equal, matching CheckFieldNames, which does not let two
// names differ by case alone.
TProjektParam* TProjektParamList::ParamByFieldName(const QString& fieldName) const
{
    for (const auto& p : m_items)
        if (p->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TProjektParam* TProjektParamList::ParamByID(int id) const
{
    for (const auto& p : m_items)
        if (p->ID == id)
            return p.get();
    return nullptr;
}

TProjektParam* TProjektParamList::ParamByDisplayName(const QString& displayName) const
{
    // The part from the last dot on is cut off before the search, so "Farbe.Text" finds the
    // parameter Farbe. DisplayToFieldName compares the whole name instead.
    const qsizetype dot = displayName.lastIndexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? displayName : displayName.left(dot);
    for (const auto& p : m_items)
        if (p->DisplayName().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

QString TProjektParamList::FieldToDisplayName(const QString& fieldName) const
{
    const TProjektParam* p = ParamByFieldName(fieldName);
    return p ? p->DisplayName() : QString();
}

QString TProjektParamList::DisplayToFieldName(const QString& displayName) const
{
    for (const auto& p : m_items)
        if (p->DisplayName().compare(displayName, Qt::CaseInsensitive) == 0)
            return p->FieldName();
    return QString();
}

TProjektParam* TProjektParamList::GetFirstAdrParam() const
{
    for (const auto& p : m_items)
        if (p->Typ == iftAdress)
            return p.get();
    return nullptr;
}

int TProjektParamList::AdrParamsCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const auto& p) { return p->Typ == iftAdress; }));
}

int TProjektParamList::VisibleCount() const
{
    return int(std::count_if(m_items.begin(), m_items.end(), [](const auto& p) { return p->Visible; }));
}

// The index counts visible definitions only. If the second of three is hidden, index 1 gives the
// third. An index out of range gives null.
TProjektParam* TProjektParamList::GetVisibleItems(int index) const
{
    for (const auto& p : m_items) {
        if (!p->Visible)
            continue;
        // Hidden entries are skipped before this line, so the counter goes down only for visible
        // ones.
        if (index-- == 0)
            return p.get();
    }
    return nullptr;
}

// Checks the names, types and uniqueness of the whole list and throws at the first problem. The
// stored list, if given, exempts names already in use from the reserved word check; length and
// uniqueness are checked for them as well. CreateSQL passes no stored list, so there the full
// check applies.
void TProjektParamList::CheckFieldNames(const TProjektParamList* stored) const
{
    const auto keptAsStored = [stored](const TProjektParam& p) {
        // Matched by ID, so a renamed parameter does not count as kept and its new name is
        // checked.
        const TProjektParam* s = stored ? stored->ParamByID(p.ID) : nullptr;
        return s && s->FieldName() == p.FieldName();
    };
    // ID and the link column belong to the value table itself, so they are taken from the start.
    // Names are kept in lower case, which makes the comparison independent of case.
    QSet<QString> taken{QStringLiteral("id"), m_linkDetail.toLower()};
    const auto claim = [&taken](const QString& name) {
        if (taken.contains(name.toLower()))
            throw VarodanError(ParamMessage(3361, name, "Der Feldname \"%s\" ist bereits vergeben."), 3361);
        taken.insert(name.toLower());
    };
    for (const auto& p : m_items) {
        // The definition table's Name column; SQLite would store a longer name, PostgreSQL not
        // (and then after the value table had already been changed).
        constexpr int kMaxDisplayName = 20;
        if (p->DisplayName().size() > kMaxDisplayName)
            throw VarodanError(QStringLiteral("Der Name des Parameters \"%1\" ist länger als %2 Zeichen.")
                                   .arg(p->DisplayName()).arg(kMaxDisplayName));
        const bool kept = keptAsStored(*p);
        if (!kept)
            CheckParamFieldName(p->FieldName());
        ColumnType type;
        int size = 0;
        // After this check ColumnTypeOf cannot fail for this list, which CreateSQL relies on when
        // it ignores the result.
        if (!p->ColumnTypeOf(&type, &size))
            throw VarodanError(ParamMessage(3362, p->DisplayName(),
                                            "Der Parameter \"%s\" hat einen unbekannten Typ."), 3362);
        claim(p->FieldName());
        if (p->Typ == iftAdress) {
            // the companion column must be a name too (its suffix may pass the length limit)
            if (!kept)
                CheckParamFieldName(DataField(p->FieldName()));
            // An address Kunde takes both Kunde and Kunde_Data, so another parameter named
            // Kunde_Data is refused, whichever of the two comes first.
            claim(DataField(p->FieldName()));
        }
    }
}

// Fills the fields that have a default and leaves the others as they are. Defaults taken from
// project parameters are read for the project in m_aktProjekt, so that has to be set before the
// call.
void TProjektParamList::SetDefaultValues(TzyqTable& ds) const
{
    for (const auto& p : m_items) {
        if (!IsValidParamFieldName(p->FieldName()))
            continue;  // reported by LoadParamDef; it has no column
        if (!p->HasDefault())
            continue;
        switch (p->Typ) {
        case iftBool:
            ds.SetValue(p->FieldName(), StrIsTrue(p->DefaultValue(m_aktProjekt)));
            break;
        case iftDate: {
            // Uses the date value and not the formatted text. If there is no date, or just day
            // zero, the field is not touched.
            const QDateTime d = p->DefaultValueAsDateTime(m_aktProjekt);
            if (d.isValid() && d.date() > QDate(1899, 12, 30))
                ds.SetValue(p->FieldName(), d);
            break;
        }
        case iftAdress: {
            const QString value = p->DefaultValue(m_aktProjekt);
            // The default of an address holds its text and its companion data separated by a tab.
            // Without a tab the whole value is the text, and the companion field is emptied so
            // that no old data stays behind.
            const qsizetype tab = value.indexOf(QLatin1Char('\t'));
            ds.SetValue(p->FieldName(), tab < 0 ? value : value.left(tab));
            ds.SetValue(DataField(p->FieldName()), tab < 0 ? QString() : value.mid(tab + 1));
            break;
        }
        default:
            ds.SetValue(p->FieldName(), p->DefaultValue(m_aktProjekt));
        }
    }
}

// Stops at the first empty mandatory field in list order, so the user is told about one field at a
// time. Blanks count as content because the text is not trimmed, and so does a boolean that is
// false.
void TProjektParamList::CheckPflicht(TzyqTable& ds) const
{
    for (const auto& p : m_items) {
        if (p->Pflicht && ParamFieldText(ds.Value(p->FieldName()), p->Typ).isEmpty())
            throw EPflichtParam(ParamMessage(552, p->DisplayName(), "Bitte füllen Sie das Pflichtfeld \"%s\" aus."),
                                552);
    }
}

// ---------------------------------------------------------------------------------------------
QString TProjektParamList::AsXML() const
{
    // Writes the definitions under a root that names the master table. The field name is not
    // written, because SetDisplayName derives it again on reading.
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("Params"));
    root.setAttribute(QStringLiteral("Name"), m_masterDatName);
    doc.appendChild(root);
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    for (const auto& p : m_items) {
        // Address parameters are not part of the XML, so a list that is written and read back
        // comes without them.
        if (p->Typ == iftAdress)
            continue;
        QDomElement param = doc.createElement(QStringLiteral("Parameter"));
        // SetAsXML compares these element names exactly, including case. A new field has to be
        // added in both places, or it is lost on reading.
        const QList<QPair<QString, QString>> fields = {
            {QStringLiteral("Displayname"), p->DisplayName()},
            {QStringLiteral("Typ"), QString::number(p->Typ)},
            {QStringLiteral("Besch"), p->Besch},
            {QStringLiteral("Wahl"), QString::number(int(p->Wahl))},
            {QStringLiteral("NurLst"), flag(p->NurLst)},
            {QStringLiteral("List"), ToDelimitedText(p->List)},
            {QStringLiteral("Format"), p->Format},
            {QStringLiteral("Size"), QString::number(p->Size)},
            {QStringLiteral("ID"), QString::number(p->ID)},
            {QStringLiteral("ShowInPrjUebers"), flag(p->ShowInPrjUebers)},
            {QStringLiteral("Pflicht"), flag(p->Pflicht)},
            {QStringLiteral("Default"), p->Default},
            {QStringLiteral("DefaultTyp"), QString::number(int(p->DefaultTyp))},
            {QStringLiteral("DefaultParam"), p->DefaultParam},
            {QStringLiteral("SortNr"), QString::number(p->SortNr)},
            {QStringLiteral("Visible"), flag(p->Visible)}};
        // An empty value still gets its element, just without text, so on reading the field is set
        // to empty.
        for (const auto& [name, value] : fields) {
            QDomElement e = doc.createElement(name);
            if (!value.isEmpty())
                e.appendChild(doc.createTextNode(value));
            param.appendChild(e);
        }
        root.appendChild(param);
    }
    return doc.toString(2);
}

void TProjektParamList::SetAsXML(const QString& xml)
{
    // The list is emptied before the text is parsed. An empty text therefore clears it, and a
    // malformed one throws and leaves it empty.
    Clear();
    if (xml.isEmpty())
        return;
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(xml, &message, &line, &column))
        throw VarodanError(QStringLiteral("XML (%1:%2): %3").arg(line).arg(column).arg(message));
    // Each child element of the root is taken as one parameter, whatever its tag name is. The Name
    // attribute of the root is not compared with this list.
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        auto p = std::make_unique<TProjektParam>();
        for (QDomElement f = e.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
            const QString name = f.tagName();
            const QString text = f.text();
            // Unknown elements are ignored, and a missing one leaves the initial value of the
            // definition. Wahl and DefaultTyp are limited to the range of their enumerations
            // before the cast, so a number outside it becomes the nearest end value.
            if (name == QLatin1String("Displayname"))
                p->SetDisplayName(text);
            else if (name == QLatin1String("Typ"))
                p->Typ = StrToIntSafe(text);
            else if (name == QLatin1String("Besch"))
                p->Besch = text;
            else if (name == QLatin1String("Wahl"))
                p->Wahl = TPPWahlTyp(std::clamp(StrToIntSafe(text), int(ppwNone), int(ppwListeMulti)));
            else if (name == QLatin1String("NurLst"))
                p->NurLst = text == QLatin1String("1");
            else if (name == QLatin1String("List"))
                p->List = FromDelimitedText(text);
            else if (name == QLatin1String("Format"))
                p->Format = text;
            else if (name == QLatin1String("Size"))
                p->Size = StrToIntSafe(text);
            else if (name == QLatin1String("ID"))
                p->ID = StrToIntSafe(text);
            else if (name == QLatin1String("ShowInPrjUebers"))
                p->ShowInPrjUebers = text == QLatin1String("1");
            else if (name == QLatin1String("Pflicht"))
                p->Pflicht = text == QLatin1String("1");
            else if (name == QLatin1String("Default"))
                p->Default = text;
            else if (name == QLatin1String("DefaultTyp"))
                p->DefaultTyp = TProjektParamDefaultTyp(std::clamp(StrToIntSafe(text), int(ppdefFix), int(ppdefUser)));
            else if (name == QLatin1String("DefaultParam"))
                p->DefaultParam = text;
            else if (name == QLatin1String("SortNr"))
                p->SortNr = StrToIntSafe(text);
            else if (name == QLatin1String("Visible"))
                p->Visible = text == QLatin1String("1");
        }
        // Hidden parameters are written with Visible 0 but dropped here, so the list read back can
        // be shorter than the one written.
        if (p->Visible)
            Add(std::move(p));
    }
}

// ---------------------------------------------------------------------------------------------
const SqlDialect& TProjektParamList::dialectOr(const SqlDialect* dialect) const
{
    // A dialect given by the caller makes it possible to build SQL for another engine than that of
    // the current connection.
    return dialect ? *dialect : SqlDialect::of(DatabaseConnection());
}

// Lists the parameter columns alone, without table names and without the companion columns of
// addresses.
QString TProjektParamList::FieldList(const SqlDialect* dialect) const
{
    const SqlDialect& d = dialectOr(dialect);
    QStringList names;
    for (const auto& p : m_items)
        if (IsValidParamFieldName(p->FieldName()))  // reported by LoadParamDef; it has no column
            names << d.quoteIdentifier(p->FieldName());
    return names.join(QStringLiteral(", "));
}

// Each column brings its own leading comma, so the result can be put directly behind another
// column. With no usable parameter it is empty and the statement stays valid.
QString TProjektParamList::GetProjStr(bool mitAdrData, const SqlDialect* dialect) const
{
    const SqlDialect& d = dialectOr(dialect);
    const QString dat = d.quoteIdentifier(m_datName) + QLatin1Char('.');
    QString s;
    for (const auto& p : m_items) {
        if (!IsValidParamFieldName(p->FieldName()))
            continue;  // reported by LoadParamDef; it has no column
        s += QStringLiteral(", ") + dat + d.quoteIdentifier(p->FieldName());
        if (mitAdrData && p->Typ == iftAdress)
            s += QStringLiteral(", ") + dat + d.quoteIdentifier(DataField(p->FieldName()));
    }
    return s;
}

QString TProjektParamList::GetJoinStr(const QString& mainTableName, const SqlDialect* dialect) const
{
    const SqlDialect& d = dialectOr(dialect);
    // A LEFT JOIN keeps master records that have no value row; their parameter columns are NULL.
    // The names are filled in by a single arg call, which replaces the markers in one pass, so a
    // percent sign in a name is not taken for a marker.
    return QStringLiteral("LEFT JOIN %1 ON %2.%3 = %1.%4")
        .arg(d.quoteIdentifier(m_datName), d.quoteIdentifier(mainTableName), d.quoteIdentifier(m_linkMaster),
             d.quoteIdentifier(m_linkDetail));
}

QString TProjektParamList::JoinSqlString(const SqlDialect* dialect) const
{
    return GetJoinStr(m_masterDatName, dialect);
}

// Gives the same columns in the same order as GetProjStr, but with constants instead of table
// fields. The two have to be changed together, including the skipping of unusable names.
QString TProjektParamList::GetFieldStrDummy(bool mitAdrData, const SqlDialect* dialect) const
{
    const SqlDialect& d = dialectOr(dialect);
    const QString empty = QStringLiteral("''");
    QString s;
    for (const auto& p : m_items) {
        if (!IsValidParamFieldName(p->FieldName()))
            continue;  // reported by LoadParamDef; it has no column
        const QString f = d.quoteIdentifier(p->FieldName());
        QString value;
        switch (p->Typ) {
        case iftFloat: value = QStringLiteral("0.0"); break;
        // Day zero stands for no date here, as in DefaultValue and SetDefaultValues.
        case iftDate: value = d.literal(QDateTime(QDate(1899, 12, 30), QTime(0, 0))); break;
        case iftMemo: value = QStringLiteral("CAST('' AS VARCHAR(1))"); break;
        case iftBool: value = d.literal(false); break;
        default: value = empty;
        }
        s += QStringLiteral(", ") + value + QStringLiteral(" AS ") + f;
        if (mitAdrData && p->Typ == iftAdress)
            s += QStringLiteral(", ") + empty + QStringLiteral(" AS ") + d.quoteIdentifier(DataField(p->FieldName()));
    }
    return s;
}

// Builds the statements for the value table: an ID, the link column, the parameter columns with
// the companions of addresses, and an index on the link.
QStringList TProjektParamList::CreateSQL(const SqlDialect* dialect) const
{
    const SqlDialect& d = dialectOr(dialect);
    // Has to come first: it guarantees valid ASCII names and known types, on which the rest of
    // this method depends.
    CheckFieldNames();
    // TableDef holds Latin-1 names; the checked identifiers are ASCII.
    std::vector<QByteArray> names;
    // A parameter needs at most two names, and the table, the link and the index add three. Five
    // addresses take 13 of the 14 places, so the vector does not grow while pointers into its
    // entries are in use.
    names.reserve(m_items.size() * 2 + 4);
    const auto keep = [&names](const QString& s) {
        // The bytes are owned by names, and table gets pointers to them, so names has to live
        // until the statements have been created.
        names.push_back(s.toLatin1());
        return names.back().constData();
    };
    TableDef table;
    table.name = keep(m_datName);
    table.version = "1.00";
    table.columns.push_back({"ID", ColumnType::Identity});
    const char* link = keep(m_linkDetail);
    // The column type has to fit LinkValue, which gives text for the type S and a whole number for
    // the others.
    if (m_linkDetailType == QLatin1Char('S'))
        table.columns.push_back({link, ColumnType::Varchar, m_linkDetailSize});
    else
        table.columns.push_back({link, ColumnType::BigInt});
    for (const auto& p : m_items) {
        ColumnType type;
        int size = 0;
        p->ColumnTypeOf(&type, &size);
        table.columns.push_back({keep(p->FieldName()), type, size});
        // The companion follows directly behind its address column and has its own fixed length of
        // 100, against 50 for the address text.
        if (p->Typ == iftAdress)
            table.columns.push_back({keep(DataField(p->FieldName())), ColumnType::Varchar, 100});
    }
    // The link is the column by which value rows are joined to their master and looked up.
    table.indexes.push_back({keep(m_linkDetailIndexName), {link}, true});
    return d.createTableStatements(table, false);
}

QString TProjektParamList::CreateViewSQL(const SqlDialect* dialect) const
{
    // The master's columns and the parameter columns: both tables have an ID.
    const SqlDialect& d = dialectOr(dialect);
    const QString master = d.quoteIdentifier(m_masterDatName);
    // The column list of GetProjStr begins with a comma, so it is set directly behind the star
    // without a separator. The companion columns are included.
    return QStringLiteral("CREATE VIEW %1 AS\nSELECT %2.*%3 FROM %2 %4")
        .arg(d.quoteIdentifier(QLatin1Char('v') + m_masterDatName), master, GetProjStr(true, &d),
             JoinSqlString(&d));
}

QString TProjektParamList::SelectArchivSQL(const SqlDialect* dialect) const
{
    const SqlDialect& d = dialectOr(dialect);
    const QString dat = d.quoteIdentifier(m_datName);
    const QString prj = d.quoteIdentifier(QStringLiteral("PROJ_NR"));
    // The project's value table holds the project number itself. The other tables have just the
    // link, so their rows are found through the master table.
    if (m_datName == QLatin1String("ProjektParam"))
        return QStringLiteral("SELECT * FROM %1 WHERE %2 = :PrjNr").arg(dat, prj);
    const QString master = d.quoteIdentifier(m_masterDatName);
    // The condition on the master table drops value rows without a master, although the join is a
    // LEFT JOIN. The master rows must still exist when this runs.
    return QStringLiteral("SELECT %1.* FROM %1 LEFT JOIN %2 ON %2.%3 = %1.%4 WHERE %2.%5 = :PrjNr")
        .arg(dat, master, d.quoteIdentifier(m_linkMaster), d.quoteIdentifier(m_linkDetail), prj);
}

QString TProjektParamList::DeleteArchivSQL(const SqlDialect* dialect) const
{
    const SqlDialect& d = dialectOr(dialect);
    const QString dat = d.quoteIdentifier(m_datName);
    const QString prj = d.quoteIdentifier(QStringLiteral("PROJ_NR"));
    if (m_datName == QLatin1String("ProjektParam"))
        return QStringLiteral("DELETE FROM %1 WHERE %2 = :PrjNr").arg(dat, prj);
    const QString master = d.quoteIdentifier(m_masterDatName);
    // Uses a subselect because neither SQLite nor PostgreSQL accepts a JOIN in a DELETE in this
    // form. It finds the rows through the master table, so it has to run before the master rows
    // are deleted.
    return QStringLiteral("DELETE FROM %1 WHERE %1.%2 IN (SELECT %3 FROM %4 WHERE %4.%5 = :PrjNr)")
        .arg(dat, d.quoteIdentifier(m_linkDetail), d.quoteIdentifier(m_linkMaster), master, prj);
}

// ---------------------------------------------------------------------------------------------
void TProjektParamList::CheckChanges(const TProjektParamList& ppList, int& anzNeu, int& anzEdit, int& anzDel) const
{
    // This list is the old state and ppList the new one. Old fields A and B against new fields A
    // with another type and C give one edited, one deleted and one new. A changed field name
    // counts as deleted and new; a changed size is not counted.
    anzNeu = anzEdit = anzDel = 0;
    for (const auto& p : m_items) {
        const TProjektParam* other = ppList.ParamByFieldName(p->FieldName());
        if (!other)
            ++anzDel;
        else if (other->Typ != p->Typ)
            ++anzEdit;
    }
    for (const auto& p : ppList.m_items)
        if (!ParamByFieldName(p->FieldName()))
            ++anzNeu;
}

// Stricter than CheckChanges about order and case: the same fields in another order, or spelled
// with other capitals, count as different. Only type and field name are compared, so a change of
// size or format gives false.
bool TProjektParamList::isDifferentFrom(const TProjektParamList& ppList) const
{
    if (Count() != ppList.Count())
        return true;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Typ != ppList.Items(i)->Typ || Items(i)->FieldName() != ppList.Items(i)->FieldName())
            return true;
    return false;
}

// Converts a link text for binding. For a numeric link " 42 " becomes 42, and a text that is no
// whole number becomes a NULL of the number type, so a search with it finds nothing.
QVariant TProjektParamList::LinkValue(const QString& text) const
{
    if (m_linkDetailType == QLatin1Char('S'))
        return text;
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(QMetaType::fromType<qlonglong>());
}
