/*
 * Assembles the SELECT statement of a report from its tables, columns, sort levels and filters.
 * Callers first fill the lists through the Add and Set methods; CreateSQL then builds the select,
 * FROM, WHERE and ORDER BY parts in member strings, joins them into fSQLStr and gathers the values
 * in fBinds, and Open runs the result read-only. The build steps hand results to each other
 * through those members, so their order matters. Tables, columns and sort levels that do not
 * resolve are collected in fMissingFields, and an empty fSQLStr means that there is no statement
 * to run.
 */
#include "ReportSQLWork.h"

#include "AllParams.h"
#include "DatabaseError.h"
#include "DateFunctions.h"
#include "DmTables.h"
#include "FormulaRewrite.h"
#include "Global.h"
#include "GlobalFunctions.h"
#include "ProjektParam.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "TableList.h"
#include "TableWorks.h"
#include "TextFunctions.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString upperU(const QString& text) { return UpperCaseUmlaut(text); }

bool sameText(const QString& a, const QString& b) { return upperU(a) == upperU(b); }

// Null without AllParams, for an empty name or for a table that has no parameter list, so callers
// must expect null.
const TProjektParamList* paramsOfMaster(const QString& table)
{
    return AllParams() && !table.isEmpty() ? AllParams()->FindParamsByMasterName(table) : nullptr;
}

bool isParamField(const TProjektParamList* list, const QString& field)
{
    return list && !field.isEmpty() && list->ParamByFieldName(field) != nullptr;
}

bool isReportFunction(const QString& formel)
{
    static const QStringList kFunctions = {QStringLiteral("SUM"), QStringLiteral("MIN"), QStringLiteral("MAX"),
                                           QStringLiteral("AVG")};
    // The comma tells a report function from a plain aggregate: "SUM(A.x, B.y)" is one, "SUM(A.x)"
    // is not. The name has to be in capitals and at the very start.
    return formel.contains(QLatin1Char(',')) && kFunctions.contains(formel.left(3));
}

// A field of a registered table: a catalogue column or one of its parameters.
bool tableHasField(const TTableItem* item, const QString& field)
{
    // The name must also be a valid identifier, since BuildFromClause puts link fields that pass
    // this test into the statement.
    if (!item || !item->Table || !SqlDialect::isValidIdentifier(field))
        return false;
    return item->Table->FindField(field) != nullptr || isParamField(paramsOfMaster(item->Name), field);
}

// Placeholders of one filter get a prefix of their own, so two sources may both use ":p1".
QString renameParameters(const QString& sql, const SqlBinds& binds, const QString& prefix, SqlBinds& into)
{
    QString text = sql;
    const QList<SqlParamRef> refs = FindSqlParameters(sql);
    // Replaced from the last reference to the first, so that the positions still to be visited
    // stay right while the text grows. With the prefix "m_", ":p1" becomes ":m_p1".
    for (auto it = refs.crbegin(); it != refs.crend(); ++it)
        text.replace(it->pos, it->length, QLatin1Char(':') + prefix + it->name);
    for (const auto& b : binds) {
        QString name = b.first;
        // Bind names may come with or without the colon; both forms end up as ":m_p1", matching
        // the text.
        if (name.startsWith(QLatin1Char(':')))
            name.remove(0, 1);
        into.append({QLatin1Char(':') + prefix + name, b.second});
    }
    return text;
}

}  // namespace

QString TReportTable::TableName() const { return fTable ? fTable->Name : QString(); }
QString TReportTable::TableDisplayName() const { return fTable ? fTable->DisplayName : QString(); }
QString TReportTable::JoinTableName() const { return fJoinTable ? fJoinTable->Name : QString(); }
QString TReportTable::JoinDisplayName() const { return fJoinTable ? fJoinTable->DisplayName : QString(); }

bool TSelectField::isSQLAggregateFuction() const
{
    // A formula that is a subquery of its own does not make the report a grouped one, even if it
    // sums inside.
    if (Formel.isEmpty() || Formel.left(6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
        return false;
    const QString up = Formel.toUpper();
    bool hit = false;
    for (const char* word : {"SUM", "MIN", "MAX", "AVG"}) {
        const qsizetype at = up.indexOf(QLatin1String(word));
        // The word counts only with a bracket after it, blanks allowed: "Sum (Zeiten.Std)" is a
        // hit, "MAXIMUM" is not.
        if (at >= 0 && up.mid(at + 3).trimmed().startsWith(QLatin1Char('('))) {
            hit = true;
            break;
        }
    }
    // A report function passes the word test as well, so it has to be ruled out here.
    return hit && !isReportFunction(Formel);
}

TReportSQL::TReportSQL(const SqlDialect& dialect, const TTableList* registry)
    : m_dialect(dialect), tbwork(registry ? std::make_unique<TTableWork>(registry) : std::make_unique<TTableWork>())
{
}

TReportSQL::~TReportSQL() = default;

// ---- tables

TReportTable* TReportSQL::AddTable(const QString& tableName, const QString& joinTableName,
                                   const QString& linkFieldJoin, const QString& linkFieldSelf)
{
    // The table added first becomes the main table of the FROM part; the later ones are joined to
    // it in list order.
    if (tableName.isEmpty())
        return nullptr;
    TReportTable* t = AddEmptyTable();
    // The tables go first, because the link setters look up their display names by the names of
    // the tables.
    SetTableByName(*t, tableName);
    SetJoinTableByName(*t, joinTableName);
    if (t->fJoinTable) {
        SetLinkFieldJoin(*t, linkFieldJoin);
        SetLinkFieldSelf(*t, linkFieldSelf);
    }
    return t;
}

TReportTable* TReportSQL::AddEmptyTable()
{
    // The list holds pointers, so a returned table stays where it is when the list grows; it is
    // valid until DeleteTable removes it.
    fTables.push_back(std::make_unique<TReportTable>());
    return fTables.back().get();
}

void TReportSQL::SetTableByName(TReportTable& table, const QString& name)
{
    // Kept even when the name does not resolve, so that BuildFromClause can report which table is
    // missing.
    table.fWantedName = name;
    table.fTable = tbwork->TableList() ? tbwork->TableList()->TableItemByName(name) : nullptr;
    if (table.fTable && table.fTable->Table && SprachStrings())
        table.fTabKuerzel = SprachStrings()->GetFieldDisplayName(table.fTable->Name, true);
    else if (!table.fTable || !table.fTable->Table)
        table.fTable = nullptr;  // a heading is no table
}

void TReportSQL::SetJoinTableByName(TReportTable& table, const QString& name)
{
    table.fJoinTable = tbwork->TableList() && !name.isEmpty() ? tbwork->TableList()->TableItemByName(name) : nullptr;
    if (table.fJoinTable && !table.fJoinTable->Table)
        table.fJoinTable = nullptr;
}

void TReportSQL::SetLinkFieldJoin(TReportTable& table, const QString& fieldName)
{
    QString paramTable;
    table.fLinkFieldJoinName = fieldName;
    table.fLinkFieldJoinDisplayName = tbwork->GetFieldDisplayName(table.JoinTableName(), fieldName, paramTable);
}

void TReportSQL::SetLinkFieldSelf(TReportTable& table, const QString& fieldName)
{
    QString paramTable;
    table.fLinkFieldSelfName = fieldName;
    table.fLinkFieldSelfDisplayName = tbwork->GetFieldDisplayName(table.TableName(), fieldName, paramTable);
}

// Links the two tables by the first field name they share, in the order of the table's own fields:
// visible catalogue fields first, then parameters. Without a shared name both link fields are
// emptied and the result is false. If either table is unset, the links are left as they were.
bool TReportSQL::FindMatchingFieldNames(TReportTable& table)
{
    if (!table.fTable || !table.fJoinTable)
        return false;
    const auto candidates = [](const TTableItem* item) {
        QStringList names;
        for (const TdmField& f : item->Table->Fields())
            if (f.Visible)
                names << f.FieldName;
        if (const TProjektParamList* list = paramsOfMaster(item->Name))
            for (int i = 0; i < list->Count(); ++i)
                names << list->Items(i)->FieldName();
        return names;
    };
    const QStringList joinNames = candidates(table.fJoinTable);
    for (const QString& name : candidates(table.fTable)) {
        if (joinNames.contains(name)) {
            SetLinkFieldJoin(table, name);
            SetLinkFieldSelf(table, name);
            return true;
        }
    }
    SetLinkFieldJoin(table, {});
    SetLinkFieldSelf(table, {});
    return false;
}

void TReportSQL::DeleteTable(TReportTable* table)
{
    // This destroys the table object, so pointers to it that were handed out before must not be
    // used afterwards.
    std::erase_if(fTables, [table](const auto& t) { return t.get() == table; });
}

TReportTable* TReportSQL::FindTable(const QString& name) const
{
    // Entries whose table did not resolve are passed over, so they cannot be found by name.
    for (const auto& t : fTables)
        if (t->fTable && sameText(t->TableName(), name))
            return t.get();
    return nullptr;
}

// The row counts from 1, unlike the index of GetTable: the main table is row 1 and GetTable(0). An
// unknown name gives -1.
int TReportSQL::RowOf(const QString& tableName) const
{
    const TReportTable* t = FindTable(tableName);
    for (size_t i = 0; t && i < fTables.size(); ++i)
        if (fTables[i].get() == t)
            return int(i) + 1;
    return -1;
}

TReportTable* TReportSQL::GetTable(int index) const
{
    return index >= 0 && index < TableCount() ? fTables[size_t(index)].get() : nullptr;
}

// ---- columns and sort levels

TSelectField* TReportSQL::AddSelectField(const QString& aDisplayName, const QString& aFormel, TGrpFunc aGrpFunkt)
{
    auto f = std::make_unique<TSelectField>();
    f->DisplayName = aDisplayName;
    f->Formel = aFormel.trimmed();
    f->GrpFunkt = aGrpFunkt;
    // The part after the first dot may hold a second one: "Prj.Kunde.Ort" gives "Kunde.Ort", of
    // which the parameter lookup below uses only "Kunde".
    const qsizetype dot = aDisplayName.indexOf(QLatin1Char('.'));
    const QString fieldPart = dot < 0 ? QString() : aDisplayName.mid(dot + 1);
    QString tableName, kuerzel;
    const TdmField* field = tbwork->GetFieldInfo(aDisplayName, tableName, kuerzel);
    // GetFieldInfo fills kuerzel, so this must come after it. UsesParamTable compares this name to
    // decide whether a column needs the parameter table.
    f->OriTableName = tbwork->GetTableName(kuerzel);
    // For an unknown field TableName and FieldName stay empty; BuildSelectList then reports the
    // column as missing unless it has a formula.
    if (field) {
        f->TableName = tableName;
        f->FieldName = field->FieldName;
        if (field->Calculated)
            f->DBFunction = field->Origin;
        const TProjektParamList* list = paramsOfMaster(tableName);
        if (list) {
            const TProjektParam* p = list->ParamByDisplayName(fieldPart.section(QLatin1Char('.'), 0, 0));
            // Only an address parameter with a dot in its field name is marked; BuildSelectList
            // splits the name at that dot into the parameter and the part of the address.
            if (p && p->Typ == iftAdress)
                f->isAdressDetail = f->FieldName.contains(QLatin1Char('.'));
        }
    }
    fFields.push_back(std::move(f));
    return fFields.back().get();
}

TSelectField* TReportSQL::AddSortField(const QString& aDisplayName, bool desc)
{
    auto f = std::make_unique<TSelectField>();
    f->DisplayName = aDisplayName;
    // For a sort level the formula holds nothing but the direction. BuildOrderClause compares it
    // with exactly this text, leading blank included.
    f->Formel = desc ? QStringLiteral(" DESC") : QString();
    QString tableName, kuerzel;
    if (const TdmField* field = tbwork->GetFieldInfo(aDisplayName, tableName, kuerzel); field && field->DataSet) {
        f->FieldName = field->FieldName;
        f->TableName = tableName;
        if (field->Calculated)
            f->DBFunction = field->Origin;
    } else {
        // TableName stays empty, which is how BuildOrderClause recognises an alias and looks for
        // the report column of that display name.
        f->FieldName = aDisplayName;  // a calculated column, sorted by its alias
    }
    fSortFields.push_back(std::move(f));
    return fSortFields.back().get();
}

TSelectField* TReportSQL::GetSelectField(int index) const
{
    return index >= 0 && index < SelectFieldsCount() ? fFields[size_t(index)].get() : nullptr;
}

TSelectField* TReportSQL::FindSelectField(const QString& fieldName) const
{
    // The display name is compared only where the field name is empty, so a column with a
    // catalogue field is found by its field name alone.
    for (const auto& f : fFields)
        if (f->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0
            || (f->FieldName.isEmpty() && f->DisplayName.compare(fieldName, Qt::CaseInsensitive) == 0))
            return f.get();
    return nullptr;
}

TSelectField* TReportSQL::FindSelectFieldByDisplayName(const QString& name) const
{
    for (const auto& f : fFields)
        if (sameText(f->DisplayName, name))
            return f.get();
    return nullptr;
}

bool TReportSQL::HasAggregateFields() const
{
    return std::any_of(fFields.begin(), fFields.end(), [](const auto& f) { return f->isSQLAggregateFuction(); });
}

// Takes the "#" marks off names that mean a plain column of the report and leaves them on names of
// formula columns or unknown names. Braces directly inside the marks are ignored for the lookup
// but stay in the text, so "#{A}#" becomes "{A}".
void TReportSQL::CheckFormeln()
{
    for (const auto& f : fFields) {
        QString& formel = f->Formel;
        qsizetype from = 0;
        for (;;) {
            const qsizetype open = formel.indexOf(QLatin1Char('#'), from);
            if (open < 0)
                break;
            const qsizetype close = formel.indexOf(QLatin1Char('#'), open + 1);
            // A mark without a partner, or an empty pair, ends the scan of this formula.
            if (close < 0 || close == open + 1)
                break;
            QString name = formel.mid(open + 1, close - open - 1);
            if (name.startsWith(QLatin1Char('{')) && name.endsWith(QLatin1Char('}')))
                name = name.mid(1, name.size() - 2);
            const TSelectField* ref = FindSelectFieldByDisplayName(name);
            if (ref && ref->Formel.isEmpty()) {
                // The closing mark goes first, so that the position of the opening one still
                // holds. In "#A#*2" the marks are at 0 and 2; the result is "A*2" and the search
                // goes on at 1, right behind the name.
                formel.remove(close, 1);
                formel.remove(open, 1);
                from = close - 1;
            } else {
                // Continuing behind the closing mark keeps it from being taken for the opening
                // mark of the next name.
                from = close + 1;
            }
        }
    }
}

// ---- statement

void TReportSQL::missing(const QString& what)
{
    if (!fMissingFields.contains(what))
        fMissingFields << what;
}

bool TReportSQL::usePrjSort() const { return Global() && Global()->PrjSortParams().UsePrjSort(); }

QString TReportSQL::qualified(const QString& table, const QString& field) const
{
    return m_dialect.quoteIdentifier(table) + QLatin1Char('.') + m_dialect.quoteIdentifier(field);
}

// The number is the count of binds so far, so with two binds present the prefix "adr" gives
// ":adr2". Names stay unique only while the list does not shrink, which is why CreateSQL removes
// unused binds at its very end.
QString TReportSQL::bindValue(const QString& prefix, const QVariant& value)
{
    const QString name = QStringLiteral(":%1%2").arg(prefix).arg(fBinds.size());
    fBinds.append({name, value});
    return name;
}

void TReportSQL::CreateSQL(const QString& mainFilter, const SqlBinds& mainBinds, const QString& immerFilter,
                           const SqlBinds& immerBinds, const QString& reportRechteFilter,
                           const QString& prjRechteFilter, int aktEinst, bool allRecords)
{
    // Everything is emptied before the build, because the early returns below must leave fSQLStr
    // empty for Open and not holding an earlier statement.
    fSQLStr.clear();
    fSelectStr.clear();
    fFromStr.clear();
    fWhereStr.clear();
    fOrderStr.clear();
    fBinds.clear();
    fMissingFields.clear();
    fGroupExpressions.clear();
    fMainVorgExpression.clear();
    fUseSubProjs = false;

    // Both filters are renamed before anything else is bound; the two rights filters come as plain
    // text without binds.
    const QString main = renameParameters(mainFilter, mainBinds, QStringLiteral("m_"), fBinds);
    const QString immer = renameParameters(immerFilter, immerBinds, QStringLiteral("i_"), fBinds);
    const QString prjFilter = ResolvePrjFilterField(prjRechteFilter);
    // The select list comes first, as it starts the group expressions. The WHERE part must exist
    // before AddMainVorgField, which searches it and may extend both the select list and the group
    // expressions. BuildOrderClause comes last because it reads those expressions and
    // fUseSubProjs.
    BuildSelectList();
    BuildFromClause(prjFilter);
    BuildWhereClause(main, immer, reportRechteFilter, prjFilter, aktEinst);
    AddMainVorgField();
    BuildOrderClause();
    if (fFromStr.isEmpty())
        return;  // the main table did not resolve

    QString sql = fSelectStr + kCrLf + fFromStr;
    if (!fWhereStr.isEmpty())  // the filters' sub-project calls planned over the rows
        sql += kCrLf + m_dialect.writeVorgBetweenCalls(fWhereStr);
    const bool grouped = HasAggregateFields();
    if (grouped && fOrderStr.isEmpty())
        return;  // a grouped report needs a sort level
    // A plain report read for a single row does without its order. A grouped one must keep this
    // part, because fOrderStr then also carries the GROUP BY.
    if ((allRecords || grouped) && !fOrderStr.isEmpty())
        sql += kCrLf + fOrderStr;
    if (!allRecords)
        sql += kCrLf + m_dialect.limit(1).trimmed();
    // a participant list taken out of its filter leaves its value unused
    const QStringList used = SqlParameterNames(sql);
    // The names found in the statement have no colon, so it is cut off the bind's name before
    // comparing.
    fBinds.removeIf([&used](const auto& b) { return !used.contains(b.first.mid(1), Qt::CaseInsensitive); });
    fSQLStr = sql;
}

ReadOnlyResult TReportSQL::Open(const QSqlDatabase& db) const
{
    // Without a statement the caller gets a default-constructed result and the database is not
    // asked.
    if (fSQLStr.isEmpty())
        return {};
    return ExecReadOnlyQuery(db, fSQLStr, fBinds);
}

void TReportSQL::BuildSelectList()
{
    fVorhFelder.clear();
    fMissingField.clear();
    QStringList items;
    QSet<QString> addressValues;
    // A column is handled in one of three ways: as a formula, as part of an address parameter or
    // as a catalogue field. What fits none of them is reported as missing.
    for (const auto& f : fFields) {
        if (!f->Formel.isEmpty()) {
            // Report functions, "RECNR" formulas and formulas with square brackets add nothing to
            // the statement, yet the column still counts as present.
            if (!isReportFunction(f->Formel) && !f->Formel.startsWith(QLatin1String("RECNR"))
                && !f->Formel.contains(QLatin1Char('['))) {
                const QString expression = WrapSqlFragment(RewriteFormulaSql(m_dialect, tbwork->GetAusdruck(f->Formel)));
                items << expression + QStringLiteral(" as ") + SqlDialect::quoteAlias(f->DisplayName);
                // An aggregate must stay out of the GROUP BY, while the other selected expressions
                // have to be in it.
                if (!f->isSQLAggregateFuction())
                    fGroupExpressions << expression;
            }
            fVorhFelder << f->DisplayName;
            continue;
        }
        if (f->isAdressDetail) {
            const QString p = f->FieldName.section(QLatin1Char('.'), 0, 0);
            const QString c = f->FieldName.section(QLatin1Char('.'), 1);
            const TProjektParamList* list = paramsOfMaster(f->TableName);
            // isParamField is false for a null list, so the list is used only when there is one.
            // The names are checked because they are put into the statement as identifiers.
            if (!isParamField(list, p) || !SqlDialect::isValidIdentifier(list->DatName())
                || !SqlDialect::isValidIdentifier(p) || !SqlDialect::isValidIdentifier(p + QLatin1String("_Data"))) {
                fMissingField = f->DisplayName;
                missing(f->DisplayName);
                continue;
            }
            const QString value = qualified(list->DatName(), p);
            // Parts of the same address read the same two columns, so only the first of them adds
            // items.
            if (addressValues.contains(value))
                continue;
            addressValues.insert(value);
            const QString data = qualified(list->DatName(), p + QLatin1String("_Data"));
            // For "Kunde.Ort" the constant is "@Adr:Kunde.Ort" with the alias "Kunde_Ort". It is
            // bound and cast to a text of its own 14 characters, which gives the placeholder a
            // definite type in the select list.
            const QString constant = QStringLiteral("@Adr:") + p + QLatin1Char('.') + c;
            const QString bound = m_dialect.castExpression(bindValue(QStringLiteral("adr"), constant),
                                                           ColumnType::Varchar, int(constant.size()));
            items << value << data
                  << bound + QStringLiteral(" as ") + SqlDialect::quoteAlias(p + QLatin1Char('_') + c);
            // The two value columns are grouped; the bound constant is the same in each row and is
            // left out.
            fGroupExpressions << value << data;
            continue;
        }
        if (!f->TableName.isEmpty() && SqlDialect::isValidIdentifier(f->TableName)
            && SqlDialect::isValidIdentifier(f->FieldName)) {
            if (f->DBFunction.isEmpty()) {
                const QString column = qualified(f->TableName, f->FieldName);
                items << column;
                fGroupExpressions << column;
            } else {
                // A calculated catalogue field is selected by its expression under its field name;
                // BuildOrderClause sorts by that same alias.
                const QString expression = WrapSqlFragment(f->DBFunction);
                items << expression + QStringLiteral(" as ") + m_dialect.quoteIdentifier(f->FieldName);
                fGroupExpressions << expression;
            }
            fVorhFelder << f->DisplayName;
            // When project sorting is on, BuildOrderClause sorts by SortNr in place of PROJ_NR, so
            // SortNr is selected and grouped beside it.
            if (usePrjSort() && f->TableName == QLatin1String("Projekte") && f->FieldName == QLatin1String("PROJ_NR")) {
                const QString sortNr = qualified(QStringLiteral("Projekte"), QStringLiteral("SortNr"));
                items << sortNr;
                fGroupExpressions << sortNr;
            }
            continue;
        }
        // This keeps only the latest missing column, while missing() collects each name once.
        fMissingField = f->DisplayName;
        missing(f->DisplayName);
    }
    fSelectStr = QString(QStringLiteral("SELECT ") + items.join(QLatin1String(", "))).trimmed();
}

// Gives the join of the table's parameter table with a blank in front, ready to be appended, or an
// empty text when nothing in the report needs it.
QString TReportSQL::paramJoin(const QString& table, const QString& prjFilter)
{
    const TProjektParamList* list = paramsOfMaster(table);
    if (!list)
        return {};
    // The project rights may test a parameter, and then its table must be joined even if no column
    // shows it. This works on the filter returned by ResolvePrjFilterField, which has the table
    // name written in front of the field.
    const bool rightsNeedIt = upperU(table) == QLatin1String("PROJEKTE")
        && prjFilter.contains(list->DatName() + QLatin1Char('.'), Qt::CaseInsensitive);
    if (!rightsNeedIt && !UsesParamTable(table, *list))
        return {};
    return QLatin1Char(' ') + list->JoinSqlString(&m_dialect);
}

// Looks for a use of the parameter table in three places: the report's columns, the text of its
// formulas, and the links of other tables that join to this one.
bool TReportSQL::UsesParamTable(const QString& table, const TProjektParamList& list)
{
    for (const auto& f : fFields) {
        if (f->OriTableName == table) {
            // For part of an address the parameter is the name before the dot: "Kunde.Ort" is
            // looked up as "Kunde".
            const QString field = f->isAdressDetail ? f->FieldName.section(QLatin1Char('.'), 0, 0) : f->FieldName;
            if (isParamField(&list, field))
                return true;
        }
    }
    const QString valueTable = list.DatName() + QLatin1Char('.');
    for (const auto& f : fFields) {
        // Report functions and formulas with square brackets are not part of the select list, so
        // they need no join.
        if (f->Formel.isEmpty() || isReportFunction(f->Formel) || f->Formel.contains(QLatin1Char('[')))
            continue;
        if (tbwork->GetAusdruck(f->Formel).contains(valueTable, Qt::CaseInsensitive))
            return true;
    }
    // Another table linked through a parameter of this one is joined on the parameter table's
    // column, so that table has to be in the statement before it.
    for (const auto& t : fTables)
        if (t->JoinTableName() == table && isParamField(&list, t->fLinkFieldJoinName))
            return true;
    return false;
}

void TReportSQL::BuildFromClause(const QString& prjFilter)
{
    const TReportTable* mainTable = GetTable(0);
    // fFromStr stays empty here, and CreateSQL stops on that.
    if (!mainTable || !mainTable->fTable) {
        if (mainTable)
            missing(mainTable->fWantedName);
        return;
    }
    QString from = QStringLiteral("FROM ") + m_dialect.quoteIdentifier(mainTable->TableName())
        + paramJoin(mainTable->TableName(), prjFilter);
    // A join condition can refer only to tables named before it, so a table must stand behind its
    // join table in the list. An entry that does not resolve is reported and passed over, and the
    // remaining ones are still joined.
    for (size_t i = 1; i < fTables.size(); ++i) {
        const TReportTable& t = *fTables[i];
        if (!t.fTable) {
            missing(t.fWantedName);
            continue;
        }
        const QString T = t.TableName();
        const QString J = t.JoinTableName();
        const QString lfJoin = t.fLinkFieldJoinName;
        const QString lfSelf = t.fLinkFieldSelfName;
        if (!t.fJoinTable || !tableHasField(t.fJoinTable, lfJoin) || !tableHasField(t.fTable, lfSelf)) {
            missing(T + QLatin1Char('.') + lfSelf);
            continue;
        }
        const QString qT = m_dialect.quoteIdentifier(T);
        const TProjektParamList* joinList = paramsOfMaster(J);
        // The value of a parameter is stored in the parameter table, so the condition has to name
        // that table in place of the join table itself.
        const QString joinSide = isParamField(joinList, lfJoin) ? joinList->DatName() : J;
        const TProjektParamList* ownList = paramsOfMaster(T);
        const QString upJ = upperU(J), upT = upperU(T);
        from += kCrLf;
        // The two special pairs are tested before the general cases, which would link them by the
        // code alone.
        if ((upJ == QLatin1String("ZEITEN") || upJ == QLatin1String("GESAMT")) && upT == QLatin1String("TEILLEISTUNGEN")
            && lfJoin == QLatin1String("TEILLEIST") && lfSelf == QLatin1String("KUERZEL")) {
            // the partial service of that code in that project: on its unique key, which gives
            // the rows GetTeillstTlSpec(..., true) would, without a lookup per row
            from += QStringLiteral("LEFT JOIN %1 ON (%2 = %3) and (%4 = %5)")
                        .arg(qT, qualified(J, QStringLiteral("PROJ_NR")), qualified(T, QStringLiteral("PROJ_NR")),
                             qualified(J, QStringLiteral("TEILLEIST")), qualified(T, QStringLiteral("KUERZEL")));
        } else if (upJ == QLatin1String("TEILLEISTUNGEN") && upT == QLatin1String("VORGAENGE")
                   && lfJoin == QLatin1String("KUERZEL") && lfSelf == QLatin1String("TEILLEIST")) {
            // The same pair seen from the other side: the project number is compared too, since a
            // code identifies a partial service only within its project.
            from += QStringLiteral("LEFT JOIN %1 ON (%2 = %3) and (%4 = %5)")
                        .arg(qT, qualified(J, QStringLiteral("KUERZEL")), qualified(T, QStringLiteral("TEILLEIST")),
                             qualified(J, QStringLiteral("PROJ_NR")), qualified(T, QStringLiteral("PROJ_NR")));
        } else if (isParamField(ownList, lfSelf)) {
            // The table's own link field is a parameter, so the parameter table is joined first by
            // the value and the table itself then follows through LinkDetail and LinkMaster. No
            // paramJoin is added, because that would bring the same table into the statement a
            // second time.
            const QString V = ownList->DatName();
            from += QStringLiteral("LEFT JOIN %1 ON %2 = %3 LEFT JOIN %4 ON %5 = %6")
                        .arg(m_dialect.quoteIdentifier(V), qualified(joinSide, lfJoin), qualified(V, lfSelf), qT,
                             qualified(V, ownList->LinkDetail()), qualified(T, ownList->LinkMaster()));
        } else {
            from += QStringLiteral("LEFT JOIN %1 ON %2 = %3").arg(qT, qualified(joinSide, lfJoin), qualified(T, lfSelf))
                + paramJoin(T, prjFilter);
        }
    }
    fFromStr = from;
}

void TReportSQL::BuildWhereClause(const QString& mainFilter, const QString& immerFilter,
                                  const QString& reportRechteFilter, const QString& prjFilter, int aktEinst)
{
    QStringList parts;
    // Blank fragments are dropped, so that no empty condition ends up between two "and".
    const auto add = [&parts](const QString& fragment) {
        if (!fragment.trimmed().isEmpty())
            parts << WrapSqlFragment(fragment);
    };
    // A rights filter in brackets is a finished condition and is used as it stands. Any other text
    // is read as lines by setting, from which the line of aktEinst is picked.
    const auto readFilter = [aktEinst](const QString& rest, const QString& whole) {
        const QString t = rest.trimmed();
        if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
            return t;
        return GetReportRechteFilterLine(whole, aktEinst);
    };
    // The project rights name a column that belongs to Projekte, so they are added only when that
    // table is part of the report.
    const bool projects = HasTable(QStringLiteral("Projekte"));
    if (!mainFilter.toUpper().contains(QLatin1String("TERMINE.BETEILIGTE"))) {
        add(mainFilter);
        add(immerFilter);
        add(readFilter(reportRechteFilter, reportRechteFilter));
        if (projects)
            add(prjFilter);
    } else {
        // The participant conditions are taken out of the filters, merged into one list of codes
        // and replaced by a single condition on the table Beteiligte; what remains of each filter
        // is added as usual.
        const TBeteiligteFilter m = ExtractBeteiligteFilter(mainFilter, true);
        const TBeteiligteFilter i = ExtractBeteiligteFilter(immerFilter, true);
        const TBeteiligteFilter r = ExtractBeteiligteFilter(reportRechteFilter, true);
        // a participant list may come as a bound value of its filter
        const auto listOf = [this](const QString& value) {
            // The bind read here is no longer named in the statement, and CreateSQL drops it as
            // unused.
            if (value.startsWith(QLatin1Char(':')))
                for (const auto& b : std::as_const(fBinds))
                    if (b.first.compare(value, Qt::CaseInsensitive) == 0)
                        return b.second.toString();
            return value;
        };
        const QString codes = IntersectFieldLists({listOf(m.Value), listOf(i.Value), listOf(r.Value)});
        QString condition;
        const QString beteiligte = m_dialect.quoteIdentifier(QStringLiteral("Beteiligte"));
        const QString kuerzel = qualified(QStringLiteral("Beteiligte"), QStringLiteral("Kuerzel"));
        if (codes.isEmpty()) {
            // a value no appointment has, so nothing matches
            condition = QStringLiteral("(%1 = %2)").arg(qualified(QStringLiteral("Termine"), QStringLiteral("Beteiligte")),
                                                        bindValue(QStringLiteral("bt"), QStringLiteral("@@**@@")));
        } else if (codes != QLatin1String("*")) {
            // The codes "AB,CD" give three tests: Kuerzel equal to AB, to CD or to "*". A list of
            // just "*" does not get here and leaves the condition empty, so participants are not
            // restricted.
            QStringList ors;
            for (const QString& code : codes.split(QLatin1Char(','), Qt::SkipEmptyParts))
                ors << QStringLiteral("(%1 = %2)").arg(kuerzel, bindValue(QStringLiteral("bt"), code.trimmed()));
            // Participant rows stored with "*" match whichever codes were chosen.
            ors << QStringLiteral("(%1 = %2)").arg(kuerzel, bindValue(QStringLiteral("bt"), QStringLiteral("*")));
            // Testing the ID against a subquery gives an appointment once even if several of its
            // participants match; a join would repeat it.
            condition = QStringLiteral("(%1 IN (SELECT %2 FROM %3 WHERE %4))")
                            .arg(qualified(QStringLiteral("Termine"), QStringLiteral("ID")),
                                 m_dialect.quoteIdentifier(QStringLiteral("TerminID")), beteiligte,
                                 ors.join(QStringLiteral(" or") + kCrLf));
        }
        add(m.RemainingFilter);
        add(i.RemainingFilter);
        // The condition already has its own brackets, so it does not go through add.
        if (!condition.isEmpty())
            parts << condition;
        add(readFilter(r.RemainingFilter, reportRechteFilter));
        if (projects)
            add(prjFilter);  // the rights hold here too
    }
    fWhereStr = parts.isEmpty() ? QString() : QStringLiteral("WHERE ") + parts.join(QLatin1String(" and "));
}

// Each line holds a setting id, a tab and a condition: with the lines "3", tab, "A=1" and "7",
// tab, "B=2", the setting 7 gives "B=2". If an id occurs more than once, the last line counts. A
// negative aktEinst stands for no setting and gives an empty text.
QString TReportSQL::GetReportRechteFilterLine(const QString& filter, int aktEinst)
{
    if (aktEinst < 0)
        return {};
    QString result;
    for (QString line : filter.split(QLatin1Char('\n'))) {
        // The split is at the line feed, so the carriage return of a Windows line end is still
        // attached.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString id = tab < 0 ? line : line.left(tab);
        bool ok = false;
        const int dbid = id.toInt(&ok, 10);
        // An id that is no number throws even when another line matches, so no statement is built
        // from such a list.
        if (!ok)
            throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(id));
        if (dbid == aktEinst)
            result = tab < 0 ? QString() : line.mid(tab + 1);
    }
    return result;
}

// Replaces the display name at the start of the project rights by table and field, so that
// "(Nummer = 5)" can become "(Projekte.PROJ_NR = 5)". The name is the first word behind the
// opening brackets and must be followed by a blank.
QString TReportSQL::ResolvePrjFilterField(const QString& prjRechteFilter)
{
    QString text = prjRechteFilter;
    while (text.startsWith(QLatin1Char('(')))
        text.remove(0, 1);
    text = text.trimmed();
    const QString word = text.section(QLatin1Char(' '), 0, 0);
    if (word.isEmpty())
        return {};
    const TdmField* field = tbwork->GetFieldDisplay(QStringLiteral("PROJEKTE"), word);
    if (!field || !field->DataSet || !SqlDialect::isValidIdentifier(field->FieldName))
        return {};
    // Replaced in the original text, so the brackets skipped during the search are kept. The word
    // was taken from this text, so it is found, and only its first occurrence changes.
    QString result = prjRechteFilter;
    const qsizetype at = result.indexOf(word);
    result.replace(at, word.size(), field->DataSet->TableName() + QLatin1Char('.') + field->FieldName);
    return result;
}

// Selects the MainVorg value of the column that a sub-project filter tests, so that
// BuildOrderClause can sort by it. The column is the first argument of a VorgBetween call or,
// failing that, the argument of a MainVorg call. fWhereStr still holds these calls as written, as
// CreateSQL rewrites only the copy that goes into the statement.
void TReportSQL::AddMainVorgField()
{
    QString x;
    qsizetype at = fWhereStr.indexOf(QLatin1String("VorgBetween("));
    if (at >= 0) {
        // Skips the 12 characters of "VorgBetween(", so that at points to its first argument;
        // "MainVorg(" below has 9.
        at += 12;
        const qsizetype comma = fWhereStr.indexOf(QLatin1Char(','), at);
        if (comma > at)
            x = fWhereStr.mid(at, comma - at);
    } else if ((at = fWhereStr.indexOf(QLatin1String("MainVorg("))) >= 0) {
        at += 9;
        const qsizetype close = fWhereStr.indexOf(QLatin1Char(')'), at);
        if (close > at)
            x = fWhereStr.mid(at, close - at);
    }
    // only a plain column reference becomes the extra column
    static const QRegularExpression path(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)$"));
    const QRegularExpressionMatch m = path.match(x.trimmed());
    // An argument that is quoted or is itself a call does not match, and the statement gets no
    // extra column.
    if (!m.hasMatch())
        return;
    fUseSubProjs = true;
    fMainVorgExpression = QStringLiteral("MainVorg(%1)").arg(qualified(m.captured(1), m.captured(2)));
    fSelectStr += QStringLiteral(", ") + fMainVorgExpression + QStringLiteral(" as ")
        + SqlDialect::quoteAlias(QStringLiteral("xxMainVorg"));
    // It is a plain expression in the select list, so a grouped statement must group by it too.
    fGroupExpressions << fMainVorgExpression;
}

void TReportSQL::BuildOrderClause()
{
    QStringList items;
    QStringList groupExtra;
    const QString mainVorg = SqlDialect::quoteAlias(QStringLiteral("xxMainVorg"));
    for (const auto& s : fSortFields) {
        QString item;
        if (!s->TableName.isEmpty() && SqlDialect::isValidIdentifier(s->TableName)
            && SqlDialect::isValidIdentifier(s->FieldName)) {
            // With a sub-project filter the rows are ordered by the MainVorg value first and by
            // project number within it.
            const bool sub = fUseSubProjs && s->FieldName == QLatin1String("PROJ_NR");
            if (!s->DBFunction.isEmpty()) {
                // A calculated field is sorted by the alias that BuildSelectList gives it, so its
                // expression is not repeated.
                item = m_dialect.quoteIdentifier(s->FieldName);
            } else {
                const QString column = usePrjSort() && s->TableName == QLatin1String("Projekte")
                        && s->FieldName == QLatin1String("PROJ_NR")
                    ? qualified(QStringLiteral("Projekte"), QStringLiteral("SortNr"))
                    : qualified(s->TableName, s->FieldName);
                // A sort column need not be among the selected ones, but a grouped statement may
                // sort by it only if it is in the GROUP BY.
                groupExtra << column;
                item = sub ? mainVorg + QStringLiteral(", ") + column : column;
            }
        } else if (s->TableName.isEmpty()) {
            // the alias of a calculated column of the report, nothing else
            const TSelectField* column = FindSelectFieldByDisplayName(s->FieldName);
            // Only formula columns get their display name as an alias, so a name without a formula
            // behind it cannot be sorted by.
            if (!column || column->Formel.isEmpty()) {
                missing(s->DisplayName);
                continue;
            }
            item = SqlDialect::quoteAlias(column->DisplayName);
        } else {
            missing(s->DisplayName);
            continue;
        }
        // The direction follows the last name of the item, so in a pair with xxMainVorg it applies
        // to the project number.
        items << item + (s->Formel == QLatin1String(" DESC") ? s->Formel : QString());
    }
    // fOrderStr stays empty then, and for a grouped report CreateSQL gives no statement.
    if (items.isEmpty())
        return;
    fOrderStr = QStringLiteral("ORDER BY ") + items.join(QLatin1String(", "));
    if (!HasAggregateFields())
        return;
    // grouped: every plain select expression in the GROUP BY, the sort levels (with their
    // direction) in the ORDER BY after it
    QStringList group;
    // A column that is both selected and sorted by would come up twice, so each expression is
    // taken once, at its first place.
    for (const QString& e : std::as_const(fGroupExpressions) + groupExtra)
        if (!group.contains(e))
            group << e;
    // Put in front of the ORDER BY in the same string, because SQL requires the GROUP BY before
    // it.
    if (!group.isEmpty())
        fOrderStr = QStringLiteral("GROUP BY ") + group.join(QLatin1String(", ")) + kCrLf + fOrderStr;
}
