/*
 * Translates what users see into SQL names and finds the type letters of fields. GetAusdruck walks
 * a display expression and hands each "{...}" reference to resolveReference, which finds the field
 * through GetFieldInfo and GetField and throws for names it cannot confirm. Table fields come from
 * the registry or the catalogue, user-defined parameters from their definition lists. Field
 * objects for parameters and address parts are made on demand and kept in m_paramFields and
 * AdrFieldList, so repeated lookups give the same pointer. StrToFilterField stands apart and turns
 * a field item into a TFilterField, checking the names against the same sources.
 */
#include "TableWorks.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "DmTables.h"
#include "FilterDefs.h"
#include "GlobalLookups.h"
#include "ProjektParam.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "TableList.h"
#include "TextFunctions.h"
#include "VarodanError.h"
#include "VroTypes.h"

#include <QSqlDatabase>

#include <optional>

namespace {

QString upper(const QString& text) { return UpperCaseUmlaut(text); }

bool sameName(const QString& a, const QString& b) { return UpperCaseUmlaut(a) == UpperCaseUmlaut(b); }

// Looks the list up by the table the parameters belong to; paramsOfValueTable goes by the table
// that stores their values. A parameter field carries the value table's name, so code holding only
// that name needs the second lookup.
TProjektParamList* paramsOfMaster(const QString& tableName)
{
    const TAllParams* params = AllParams();
    return params ? params->FindParamsByMasterName(tableName) : nullptr;
}

TProjektParamList* paramsOfValueTable(const QString& tableName)
{
    const TAllParams* params = AllParams();
    return params ? params->FindParamsByName(tableName) : nullptr;
}

// The definition of that display name, ignoring case; the last one when several match.
const TProjektParam* paramByDisplayName(const TProjektParamList& list, const QString& displayName)
{
    const TProjektParam* found = nullptr;
    for (int i = 0; i < list.Count(); ++i)
        if (sameName(list.Items(i)->DisplayName(), displayName))
            found = list.Items(i);
    return found;
}

QChar typeChar(const TdmField& field) { return GetFieldTypeChar(field.FieldName, field.DataType); }

QString languageFieldName(const QString& displayName)
{
    const TSprachStringsTxt* texts = SprachStrings();
    return texts ? texts->GetFieldFieldName(displayName) : QString();
}

QString languageDisplayName(const QString& fieldName)
{
    const TSprachStringsTxt* texts = SprachStrings();
    return texts ? texts->GetFieldDisplayName(fieldName, false) : QString();
}

// Whether a word compared with a yes/no field means yes or no: the German words, the
// language file's own and the SQL ones; none for any other word.
std::optional<bool> yesNoWord(const QString& word)
{
    const TSprachStringsTxt* texts = SprachStrings();
    QStringList yes{QStringLiteral("Ja"), QStringLiteral("true"), QStringLiteral("1")};
    QStringList no{QStringLiteral("Nein"), QStringLiteral("false"), QStringLiteral("0")};
    if (texts) {
        yes << texts->LoadStr(1003);
        no << texts->LoadStr(1004);
    }
    // Language texts can be empty. Without the isEmpty test an empty word, as in '', would match
    // such a text and count as yes.
    for (const QString& y : yes)
        if (!y.isEmpty() && sameName(word, y))
            return true;
    for (const QString& n : no)
        if (!n.isEmpty() && sameName(word, n))
            return false;
    return std::nullopt;
}

struct YesNoComparison {
    bool value = false;
    qsizetype end = 0;
};

// Whether a comparison operator of a yes/no field negates; other operators than equal and
// unequal mean nothing for yes and no and are refused.
bool isNegation(const QString& op)
{
    // Callers ask this only once a yes/no word has been recognised, so "{a} > {b}" is left alone
    // while "{a} > 'Ja'" throws.
    if (op == QLatin1String("<>") || op == QLatin1String("!="))
        return true;
    if (op != QLatin1String("=") && op != QLatin1String("=="))
        throw VarodanError(QStringLiteral("Ein Ja/Nein-Feld kann nur mit = oder <> verglichen werden: %1").arg(op));
    return false;
}

// The comparison of a yes/no field at ausdr[i] (just after the field): its operator and a
// quoted or bare yes/no word. end becomes the position after the literal. None when another
// expression follows the operator (a field, a placeholder, ...), which stays as written.
std::optional<YesNoComparison> parseYesNoComparison(const QString& ausdr, qsizetype i)
{
    // i is a copy, so the caller's position stays put when nothing is returned. Only the end of a
    // successful result moves the caller on.
    const qsizetype n = ausdr.size();
    const auto skipSpaces = [&] {
        while (i < n && ausdr.at(i).isSpace())
            ++i;
    };
    skipSpaces();
    QString op;
    // Takes the whole run of operator characters, so "<>" arrives as one operator and an odd run
    // such as "=>" is refused by isNegation.
    while (i < n && QStringLiteral("<>=!").contains(ausdr.at(i)))
        op += ausdr.at(i++);
    skipSpaces();
    QString word;
    if (i < n && ausdr.at(i) == QLatin1Char('\'')) {
        const qsizetype close = ausdr.indexOf(QLatin1Char('\''), i + 1);
        if (close < 0)
            return std::nullopt;  // the open literal is refused as a whole
        word = ausdr.mid(i + 1, close - i - 1).trimmed();
        i = close + 1;
        // A quoted text cannot be a field, so any word other than yes or no is an error here. A
        // bare word may be a column name and is handed back unchanged instead.
        const std::optional<bool> value = yesNoWord(word);
        if (!value)
            throw VarodanError(QStringLiteral("Ein Ja/Nein-Feld kann nur mit Ja oder Nein verglichen werden: '%1'")
                                   .arg(word));
        // The inequality works as an exclusive or: <> 'Nein' gives false != true, that is true,
        // and so tests for yes, just like = 'Ja'.
        return YesNoComparison{*value != isNegation(op), i};
    }
    while (i < n && (ausdr.at(i).isLetterOrNumber() || ausdr.at(i) == QLatin1Char('_')))
        word += ausdr.at(i++);
    if (i < n && (ausdr.at(i) == QLatin1Char('.') || ausdr.at(i) == QLatin1Char('(')))
        return std::nullopt;  // a column or a function
    const std::optional<bool> value = yesNoWord(word);
    if (!value)
        return std::nullopt;
    return YesNoComparison{*value != isNegation(op), i};
}

// "a.b.c" with every part an identifier.
bool isIdentifierPath(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    for (const QString& p : parts)
        if (!SqlDialect::isValidIdentifier(p))
            return false;
    return true;
}

// Being noreturn matters to resolveReference, which goes on to use its parameter pointer and the
// SQL piece as if every refused case had ended here.
[[noreturn]] void refuseReference(const QString& reference)
{
    throw VarodanError(QStringLiteral("Der Ausdruck verweist auf ein unbekanntes Feld: {%1}").arg(reference));
}

}  // namespace

TTableWork::TTableWork() : TTableWork(::TableList()) {}

// Keeps the bare registry pointer. BuildTableList and FreeTableList destroy that list, so an
// object made before either call must not be used after it. With a null registry the count is 0
// and the table lookups find nothing.
TTableWork::TTableWork(const TTableList* tableList) : m_tableList(tableList) {}

TTableWork::~TTableWork() = default;

int TTableWork::registryCount() const { return m_tableList ? m_tableList->Count() : 0; }

const TdmTable* TTableWork::GetTableByIndex(int n) const
{
    // Callers count from 1 while the registry counts from 0, so n = 1 reads item 0. The result is
    // also null for headings, which is why the loops over the registry test each table.
    if (n < 1 || n > registryCount())
        return nullptr;
    return m_tableList->GetItem(n - 1)->Table;
}

QString TTableWork::GetTableName(const QString& tabKuerzel) const { return languageFieldName(tabKuerzel); }

const TdmTable* TTableWork::GetTableByName(const QString& tabName) const
{
    return m_tableList ? m_tableList->TableByName(tabName) : nullptr;
}

const TdmTable* TTableWork::GetTableByID(int id) const
{
    return m_tableList ? m_tableList->TableByID(id) : nullptr;
}

// Keeps one field object per value table and field name. It is refreshed in place, so pointers
// handed out earlier stay valid and show the current definition; the vector may grow, but the
// objects it points to do not move.
const TdmField* TTableWork::paramField(const TdmTable& valueTable, const TProjektParam& param)
{
    TdmField* field = nullptr;
    for (const auto& f : m_paramFields)
        if (f->DataSet == &valueTable && f->FieldName.compare(param.FieldName(), Qt::CaseInsensitive) == 0)
            field = f.get();
    if (!field) {
        m_paramFields.push_back(std::make_unique<TdmField>());
        field = m_paramFields.back().get();
        field->FieldName = param.FieldName();
        field->DataSet = &valueTable;
        field->DisplayWidth = 20;
    }
    // Definitions may have changed since the field was made.
    field->DisplayLabel = param.DisplayName();
    // Format and size are cleared first because the object may be reused: a text parameter
    // redefined as a memo would otherwise keep its old size.
    field->DisplayFormat.clear();
    field->Size = 0;
    switch (param.Typ) {
    case iftString:
        field->DataType = ColumnType::Varchar;
        field->Size = param.Size;
        break;
    case iftFloat:
    case iftDate:
        // Numbers and dates share the display format and differ only in column type; a date is
        // held as a timestamp.
        field->DataType = param.Typ == iftFloat ? ColumnType::Float : ColumnType::Timestamp;
        field->DisplayFormat = param.Format;
        break;
    case iftMemo:
        field->DataType = ColumnType::Clob;
        break;
    case iftBool:
        field->DataType = ColumnType::Boolean;
        break;
    default:  // an address shows its text; unknown types as text
        field->DataType = ColumnType::Varchar;
        field->Size = 20;
        break;
    }
    return field;
}

// Leaves DataSet unset. GetFieldInfo therefore keeps the master table's name, and resolveReference
// recognises an address part by the missing DataSet.
const TdmField* TTableWork::adrField(const QString& fieldName)
{
    for (const auto& f : AdrFieldList)
        if (f->FieldName == fieldName)
            return f.get();
    auto field = std::make_unique<TdmField>();
    field->FieldName = fieldName;
    field->DataType = ColumnType::Varchar;
    field->DisplayWidth = 20;
    AdrFieldList.push_back(std::move(field));
    return AdrFieldList.back().get();
}

const TdmField* TTableWork::GetField(const QString& tabKuerzel, const QString& displayName)
{
    // The table's short name is translated first and then compared in upper case, so the case of
    // the registered name does not matter.
    const QString table = upper(GetTableName(tabKuerzel));
    for (int i = 1; i <= registryCount(); ++i) {
        const TdmTable* t = GetTableByIndex(i);
        if (!t || upper(t->TableName()) != table)
            continue;
        for (const TdmField& f : t->Fields())
            if (sameName(f.DisplayName(), displayName))
                return &f;
    }

    // Reached only when no registered table has the field, so a table's own field wins over a
    // parameter with the same display name.
    const TProjektParamList* list = paramsOfMaster(table);
    if (!list)
        return nullptr;
    if (const TdmTable* valueTable = dmTab().FindTableByName(list->DatName()))
        if (const TProjektParam* p = paramByDisplayName(*list, displayName))
            return paramField(*valueTable, *p);
    // A dotted name that matches no parameter is taken as "parameter.part" of an address. Nothing
    // is checked here; resolveReference later confirms that the first part is an address
    // parameter.
    if (displayName.contains(QLatin1Char('.')))
        return adrField(MakeAsciiName(displayName));
    return nullptr;
}

const TdmField* TTableWork::GetFieldInfo(const QString& dispName, QString& tableName, QString& tableKuerzel)
{
    // Only the first dot separates the table: "Projekte.Adr.Ort" gives the short name "Projekte"
    // and the rest "Adr.Ort", which GetField can still read as an address part.
    const qsizetype dot = dispName.indexOf(QLatin1Char('.'));
    tableKuerzel = dot < 0 ? dispName : dispName.left(dot);
    const QString rest = dot < 0 ? QString() : dispName.mid(dot + 1);
    tableName = GetTableName(tableKuerzel);
    const TdmField* field = GetField(tableKuerzel, rest);
    // A parameter's values lie in the value table, so the name of the field's own data set
    // replaces the master table's name. SQL built from the result then names the table that holds
    // the column.
    if (field && field->DataSet)
        tableName = field->DataSet->TableName();
    return field;
}

QString TTableWork::GetFieldDisplayName(const QString& tableName, const QString& fieldName,
                                        QString& paramTableName) const
{
    const TdmTable* table = GetTableByName(tableName);
    if (!table)
        return QString();
    // paramTableName is emptied for a field of the table itself and set to the value table for a
    // parameter. When the table is unknown or has no parameters it keeps whatever the caller
    // passed in.
    if (const TdmField* f = table->FindField(fieldName)) {
        paramTableName.clear();
        return f->DisplayName();
    }
    const TProjektParamList* list = paramsOfMaster(tableName);
    if (!list)
        return QString();
    paramTableName = list->DatName();
    return list->FieldToDisplayName(fieldName);
}

const TdmField* TTableWork::GetFieldDisplay(const QString& tabName, const QString& fieldName)
{
    const QString wantedField = upper(fieldName);
    // tabName must already be in upper case: it is compared as given with upper-case names, so
    // "zeiten" finds nothing while "ZEITEN" does.
    if (tabName != upper(QStringLiteral("Projekte"))) {
        const TdmField* found = nullptr;
        for (int i = 1; i <= registryCount(); ++i) {
            const TdmTable* t = GetTableByIndex(i);
            if (!t || upper(t->TableName()) != tabName)
                continue;
            for (const TdmField& f : t->Fields())
                if (upper(f.FieldName) == wantedField)
                    found = &f;
        }
        return found;
    }

    const TdmField* found = nullptr;
    // Projects are read from the catalogue component directly, so this branch works without a
    // registry. Parameters are tried only when the table itself has no such field.
    for (const TdmField& f : dmTab().TableByComponentName(QStringLiteral("TableProj"))->Fields())
        if (upper(f.FieldName) == wantedField)
            found = &f;
    if (found)
        return found;
    const TAllParams* params = AllParams();
    if (const TProjektParamList* list = params ? params->ProjParams() : nullptr) {
        const TdmTable* valueTable = dmTab().TableByComponentName(QStringLiteral("TableProjektParam"));
        for (int i = 0; i < list->Count(); ++i)
            if (upper(list->Items(i)->FieldName()) == wantedField)
                found = paramField(*valueTable, *list->Items(i));
    }
    if (!found && fieldName.contains(QLatin1Char('.')))
        found = adrField(fieldName);
    return found;
}

QChar TTableWork::GetFieldTyp(const QString& tableName, const QString& fieldName) const
{
    const QString table = upper(tableName);
    QString field = upper(fieldName);
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    // Drops a prefix, so "Z.DATUM" is looked up as "DATUM".
    if (dot >= 0)
        field = field.mid(dot + 1);

    // These two date columns also carry a time. The test comes before the table lookup, so the
    // answer does not depend on the registry or on the column's declared type.
    if (field == QLatin1String("DATUM") && (table == QLatin1String("TERMINE") || table == QLatin1String("ZEITEN")))
        return QLatin1Char('T');
    // This searches the registry, not the whole catalogue, so a value table gives blank.
    // resolveReference makes up for that by asking again with the master table.
    const TdmTable* t = GetTableByName(table);
    if (!t)
        return QLatin1Char(' ');
    for (const TdmField& f : t->Fields())
        if (upper(f.FieldName) == field)
            return typeChar(f);
    if (const TProjektParamList* list = paramsOfMaster(table))
        if (const TProjektParam* p = list->ParamByFieldName(field))
            return p->ReportFieldType();
    return QLatin1Char(' ');
}

QChar TTableWork::GetFieldTyp(const QString& fieldPath) const
{
    const qsizetype dot = fieldPath.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return QLatin1Char(' ');
    return GetFieldTyp(fieldPath.left(dot), fieldPath.mid(dot + 1));
}

QChar TTableWork::GetFieldTypFromSQLFunction(const QString& sqlFunc) const
{
    QString text = upper(sqlFunc);
    // These functions give text whatever type their argument has, so the argument is not examined.
    for (const char* f : {"SUBSTRING", "LOWER", "UPPER"})
        if (text.startsWith(QLatin1String(f)))
            return QLatin1Char('S');
    if (!text.startsWith(QLatin1String("SELECT")))
        return QLatin1Char(' ');
    text = text.mid(6).trimmed();
    bool aggregate = false;
    for (const char* f : {"SUM", "MAX", "MIN", "AVG"})
        aggregate = aggregate || text.startsWith(QLatin1String(f));
    // The listed aggregates take the type of their column, so the column decides. Other SELECT
    // texts give blank.
    if (!aggregate)
        return QLatin1Char(' ');
    const QString argument = GetTextBetween(text, QStringLiteral("("), QStringLiteral(")")).trimmed();
    const qsizetype from = text.indexOf(QLatin1String("FROM"));
    if (from < 0)
        return QLatin1Char(' ');
    QString rest = text.mid(from + 4).trimmed();
    const QString table = GetFirstWord(rest, false);
    // For "SELECT MAX(Datum) FROM Zeiten" the argument is "DATUM" and the table "ZEITEN", which
    // gives 'T'.
    return GetFieldTyp(table, argument);
}

// One "{...}" reference as SQL. Only names the catalogue or the parameter definitions know
// are written; anything else is refused.
QString TTableWork::resolveReference(const QString& fieldText, QChar& typ)
{
    QString tableName;
    QString tableKuerzel;
    const TdmField* field = GetFieldInfo(fieldText, tableName, tableKuerzel);
    // The whole catalogue is searched here because value tables are not in the registry. The
    // identifier test is needed as well, since the name goes into the SQL text as it stands.
    const bool knownTable = !tableName.isEmpty() && dmTab().FindTableByName(tableName)
        && SqlDialect::isValidIdentifier(tableName);
    QString piece;
    // A reference without a dot stands for the table itself, so "{Zeiten}" writes only the table
    // name.
    if (!fieldText.contains(QLatin1Char('.')) && knownTable) {
        piece = tableName;
    } else if (field && knownTable) {
        if (!field->DataSet) {
            // A part of an address parameter: "parameter.part" of the table's parameters.
            const TProjektParamList* list = paramsOfMaster(tableName);
            const TProjektParam* p = list ? list->ParamByFieldName(field->FieldName.section(QLatin1Char('.'), 0, 0))
                                          : nullptr;
            if (!p || p->Typ != iftAdress || !isIdentifierPath(field->FieldName))
                refuseReference(fieldText);
        } else if (!SqlDialect::isValidIdentifier(field->FieldName) || field->Calculated) {
            // A calculated field is refused like an unknown one, even though the catalogue lists
            // it.
            refuseReference(fieldText);
        }
        piece = tableName + QLatin1Char('.') + field->FieldName;
    } else if (fieldText.endsWith(QLatin1Char('.')) && knownTable) {
        // "{Zeiten.}" has an empty field part and finds no field; it too stands for the table and
        // is written without the dot.
        piece = tableName;
    } else {
        refuseReference(fieldText);
    }
    // A bare table name has no dot and gets a blank type, so an operator after it is copied as
    // ordinary text.
    typ = GetFieldTyp(piece);
    // Value tables are not registered: a parameter takes its type through its master table,
    // so a yes/no parameter is compared as a Boolean too.
    if (typ == QLatin1Char(' ') && field && field->DataSet)
        if (const TProjektParamList* list = paramsOfValueTable(tableName))
            typ = GetFieldTyp(list->MasterDatName(), field->FieldName);
    return piece;
}

QString TTableWork::GetAusdruck(const QString& ausdrDisplay)
{
    QString result;
    QChar lastTyp;  // of the field just written; a Boolean comparison must follow it directly
    QString lastField;
    qsizetype lastFieldAt = 0;  // where it starts in result
    const qsizetype n = ausdrDisplay.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = ausdrDisplay.at(i);
        if (c == QLatin1Char('{')) {
            qsizetype end = ausdrDisplay.indexOf(QLatin1Char('}'), i + 1);
            // Without a closing brace the rest of the text is taken as the reference; i then
            // passes n and the loop ends.
            if (end < 0)
                end = n;
            // Noted before the field is appended, so that a yes/no comparison can cut the field
            // off again and put the engine's test in its place.
            lastFieldAt = result.size();
            lastField = resolveReference(ausdrDisplay.mid(i + 1, end - i - 1), lastTyp);
            result += lastField;
            i = end + 1;
            continue;
        }
        if (lastTyp == QLatin1Char('B')
            && (c == QLatin1Char('<') || c == QLatin1Char('=') || c == QLatin1Char('>') || c == QLatin1Char('!'))) {
            // Cleared before parsing because a successful comparison skips the reset below.
            // Otherwise a second operator, as in "{f} = 1 = 0", would cut away the test just
            // written.
            lastTyp = QChar();
            // "field = 'Ja'" becomes the engine's test of the field; what follows stays
            if (const std::optional<YesNoComparison> cmp = parseYesNoComparison(ausdrDisplay, i)) {
                result.truncate(lastFieldAt);
                // For a yes/no field f, "{f} <> 'Ja'" reaches this with value false: the field
                // name is removed, the test for no is written, and copying resumes after the
                // closing quote.
                result += SqlDialect::of(DatabaseConnection()).booleanTest(lastField, cmp->value);
                i = cmp->end;
                continue;
            }
        }
        // Spaces keep the type, so "{f} = 'Ja'" is still recognised. Any other character, such as
        // a bracket after the field, ends the link between field and operator.
        if (!c.isSpace())
            lastTyp = QChar();
        result += c;
        ++i;
    }

    const SqlDateLiteral literal = [](const QDate& date) {
        // A date without a time is written as midnight of that day, in the form of the connected
        // engine.
        return SqlDialect::of(DatabaseConnection()).literal(QDateTime(date, QTime(0, 0)));
    };
    result = ConvertSqlDates(result, false, literal);
    // The text is spliced into other SQL: it must stay one balanced expression.
    CheckSqlFragment(result);
    // Comes after the check, which therefore sees these calls as the user wrote them and not in
    // the engine's form.
    if (result.contains(QLatin1String("VorgBetween"), Qt::CaseInsensitive))
        result = SqlDialect::of(DatabaseConnection()).writeVorgBetweenCalls(result);
    return result;
}

// Gives a pointer into queryFields, valid only while that vector lives and is not changed.
const TdmField* TTableWork::FindQueryField(const std::vector<TdmField>& queryFields, const QString& tableName,
                                           const QString& fieldName)
{
    const TdmField* byName = nullptr;
    for (const TdmField& f : queryFields) {
        if (f.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0) {
            byName = &f;
            break;
        }
    }
    if (!byName)
        return nullptr;
    // The first field of that name is enough when its origin has no table part or names the wanted
    // table. Only a field from another table makes the search by origin necessary.
    const qsizetype dot = byName->Origin.indexOf(QLatin1Char('.'));
    if (dot < 0 || byName->Origin.left(dot).toUpper() == tableName.toUpper())
        return byName;

    const QString wanted = (tableName + QLatin1Char('.') + fieldName).toUpper();
    const TAllParams* params = AllParams();
    // With two "Datum" columns from Termine and Zeiten, a request for Zeiten meets the Termine
    // column first; this loop then finds the one whose origin is "ZEITEN.DATUM".
    for (const TdmField& f : queryFields) {
        const QString origin = params ? params->StripViewPrefix(f.Origin) : f.Origin;
        if (origin.toUpper() == wanted)
            return &f;
    }
    // No origin matched, so the first field of that name is used. Null is returned only when the
    // name does not occur at all.
    return byName;
}

namespace {

// Whether a field name is known: of that catalogue table or its parameter definitions, or,
// without a table, of any catalogue table or parameter list.
bool knownField(const QString& tableName, const QString& fieldName)
{
    // Tested before any lookup, so both ways through the function accept only names with the form
    // of an identifier.
    if (!SqlDialect::isValidIdentifier(fieldName))
        return false;
    const TdmTab& catalogue = dmTab();
    const auto inParams = [&fieldName](const TProjektParamList* list) {
        return list && list->ParamByFieldName(fieldName);
    };
    if (!tableName.isEmpty()) {
        const TdmTable* table = catalogue.FindTableByName(tableName);
        if (!table || !SqlDialect::isValidIdentifier(tableName))
            return false;
        // A field of the table itself decides the matter: if it is calculated the answer is no,
        // even when a parameter has the same name.
        if (const TdmField* f = table->FindField(fieldName))
            return !f->Calculated;
        // The table may be named as owner of the parameters or as the table storing their values,
        // so both lists are tried.
        return inParams(paramsOfMaster(tableName)) || inParams(paramsOfValueTable(tableName));
    }
    // Without a table one usable column anywhere is enough, so a calculated field in one table
    // does not rule out a stored one of the same name in another.
    for (int i = 0; i < catalogue.TableCount(); ++i)
        if (const TdmField* f = catalogue.Table(i)->FindField(fieldName); f && !f->Calculated)
            return true;
    const TAllParams* params = AllParams();
    for (int i = 0; params && i < params->ParamsListsCount(); ++i)
        if (inParams(params->GetParamsList(i)))
            return true;
    return false;
}

// "table.field" or "field" of a known table and field.
bool knownReference(const QString& reference)
{
    const qsizetype dot = reference.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return knownField(QString(), reference.trimmed());
    return knownField(reference.left(dot).trimmed(), reference.mid(dot + 1).trimmed());
}

}  // namespace

// Gives null for an unknown field, so callers must test the result. ProjektParam, Index and func
// keep their defaults.
std::unique_ptr<TFilterField> StrToFilterField(const QString& item)
{
    auto result = std::make_unique<TFilterField>();
    const QString upperItem = item.toUpper();
    const qsizetype as = upperItem.lastIndexOf(QLatin1String(" AS "));
    QString typeText;
    if (as >= 0) {
        // "Zeiten.Datum AS Tag" gives the field name "Zeiten.Datum" and the display name "Tag".
        // The prefix stays in FieldName and TableName stays empty.
        result->FieldName = item.left(as).trimmed();
        result->DisplayName = item.mid(as + 4).trimmed();
        if (!knownReference(result->FieldName))
            return nullptr;
        typeText = upperItem;
    } else {
        const qsizetype dot = item.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            result->TableName = item.left(dot).trimmed();
            result->FieldName = item.mid(dot + 1).trimmed();
        } else {
            result->FieldName = item.trimmed();
        }
        if (!knownField(result->TableName, result->FieldName))
            return nullptr;

        if (result->TableName.toUpper() != QLatin1String("PROJEKTPARAM")) {
            // Bezeich is looked up together with its table, so the language texts can name it
            // differently for each table; other fields are looked up by field name alone.
            const bool withTable = !result->TableName.isEmpty()
                && result->FieldName.toUpper() == QLatin1String("BEZEICH");
            result->DisplayName = languageDisplayName(
                withTable ? result->TableName + QLatin1Char('.') + result->FieldName : result->FieldName);
        } else {
            // Project parameters are defined by users, so their display name comes from the
            // definition and not from the language texts.
            const TAllParams* params = AllParams();
            const TProjektParamList* list = params ? params->ProjParams() : nullptr;
            if (const TProjektParam* p = list ? list->ParamByFieldName(result->FieldName) : nullptr)
                result->DisplayName = p->DisplayName();
        }
        // This fallback has to come before the table prefix is added, because after that the
        // display name is no longer empty.
        if (result->DisplayName.isEmpty())
            result->DisplayName = result->FieldName;
        if (!result->TableName.isEmpty())
            result->DisplayName = languageDisplayName(result->TableName) + QLatin1Char('.') + result->DisplayName;
        typeText = result->FieldName.toUpper();
    }

    // The type follows from a few fixed field names, not from the catalogue. "Zeiten.Datum"
    // becomes 'D' here, while GetFieldTyp gives 'T' for the same column.
    if (typeText == QLatin1String("MONAT"))
        result->FieldTyp = QLatin1Char('M');
    else if (typeText == QLatin1String("ABGESCHLOSSEN") || typeText == QLatin1String("UEBERSTBEZ")
             || typeText == QLatin1String("PERSONAL"))
        result->FieldTyp = QLatin1Char('B');
    else if (typeText == QLatin1String("DATUM"))
        result->FieldTyp = QLatin1Char('D');
    else
        result->FieldTyp = QLatin1Char(' ');
    return result;
}
