/*
 * Translates logging rules between an editable in-memory list and the triggers of the database.
 * LoadFromDB fills the list from the definitions the SqlDialect reads; SaveToDB checks the list,
 * compares it with the database's current rules and drops, rewrites or creates triggers in one
 * transaction. Definition is the bridge to the engine: it adds what a rule does not store, such as
 * the value kind and the key column, from the registered tables. List and database are paired by
 * rule name and table, ignoring case, so a renamed rule is saved as a drop and a create.
 */
#include "TriggerWork.h"

#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "DmTables.h"
#include "EDBUtils.h"
#include "LoggingTriggers.h"
#include "SchemaObjects.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableList.h"
#include "Transaction.h"

#include <QSqlDatabase>

#include <algorithm>

namespace {

const TdmTable* registeredTriggerTable(const QString& table)
{
    return TableList() ? TableList()->TableByName(table) : nullptr;
}

const TdmField* registeredTriggerField(const QString& table, const QString& field)
{
    const TdmTable* t = registeredTriggerTable(table);
    // Null covers an unregistered table, an empty field name and an unknown field alike; callers
    // treat these cases the same.
    return t && !field.isEmpty() ? t->FindField(field) : nullptr;
}

// The rule as it comes from the database, for comparing with the list.
std::unique_ptr<TTrigger> triggerFromDef(const LoggingTriggerDef& def)
{
    auto t = std::make_unique<TTrigger>();
    t->SetName(def.name);
    t->SetTablename(def.table);
    t->SetFieldname(def.column);
    t->SetAction(def.update ? taUpdate : taDelete);
    t->SetEnabled(def.enabled);
    return t;
}

void execTriggerStatements(const QSqlDatabase& db, const QStringList& statements)
{
    for (const QString& sql : statements)
        ExecSql(db, sql);
}

}  // namespace

// ---- TTrigger

bool TTrigger::HasChanged(const TTrigger& other) const
{
    // Compares exactly while FindTrigger ignores case, so changing "log" to "Log" still pairs with
    // the old rule and ends as a rewrite, not as a drop and a create.
    return m_name != other.m_name || m_tablename != other.m_tablename || m_fieldname != other.m_fieldname
           || m_enabled != other.m_enabled || m_action != other.m_action;
}

bool TTrigger::IsSameTrigger(const TTrigger& other) const
{
    if (m_tablename != other.m_tablename || m_action != other.m_action)
        return false;
    // A delete rule may still carry the field name of an earlier update setting, which says
    // nothing about what it watches.
    return m_action == taDelete || m_fieldname == other.m_fieldname;
}

LoggingValueKind TTrigger::GetValueType() const
{
    const TdmField* field = registeredTriggerField(m_tablename, m_fieldname);
    if (!field)
        return LoggingValueKind::String;
    switch (field->DataType) {
    case ColumnType::Identity:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
    case ColumnType::Boolean:
        return LoggingValueKind::Integer;
    case ColumnType::Timestamp:
        return LoggingValueKind::Date;
    case ColumnType::Float:
        return LoggingValueKind::Float;
    default:
        return LoggingValueKind::String;
    }
}

QString TTrigger::GetKeyField() const
{
    const TdmTable* table = registeredTriggerTable(m_tablename);
    if (!table)
        return {};
    // The order decides when a table has several of these columns: with both RECH_NR and PROJ_NR
    // the result is RECH_NR. The field's registered spelling is returned, not the constant.
    for (const char* key : {"RECH_NR", "VORG_NR", "ANG_NR", "PROJ_NR", "NR"})
        if (const TdmField* f = table->FindField(QString::fromLatin1(key)); f && !f->Calculated)
            return f->FieldName;
    return {};
}

LoggingTriggerDef TTrigger::Definition(const QSqlDatabase& db) const
{
    LoggingTriggerDef def;
    def.name = m_name;
    def.table = m_tablename;
    def.update = m_action == taUpdate;
    def.enabled = m_enabled;
    // The column has two meanings: the watched column for an update rule, the key column for a
    // delete rule. Value kind and rounded column are filled in for updates only.
    if (def.update) {
        def.column = m_fieldname;
        def.kind = GetValueType();
        def.roundedColumn = RoundedColumn(db, m_tablename, m_fieldname);
    } else {
        def.column = GetKeyField();
    }
    return def;
}

// ---- TTriggerList

TTrigger* TTriggerList::Add()
{
    m_items.push_back(std::make_unique<TTrigger>());
    // The rule lives in its own heap object, so this pointer stays valid when the vector grows,
    // until the rule is removed or the list is cleared or reloaded.
    return m_items.back().get();
}

void TTriggerList::Remove(const TTrigger* trigger)
{
    // Compares addresses, not contents; a pointer that is not in the list changes nothing.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [trigger](const std::unique_ptr<TTrigger>& t) { return t.get() == trigger; }),
                  m_items.end());
}

int TTriggerList::IndexOf(const TTrigger* trigger) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == trigger)
            return int(i);
    return -1;
}

TTrigger* TTriggerList::FindTrigger(const QString& name, const QString& table) const
{
    for (const auto& t : m_items)
        if (t->Name().compare(name, Qt::CaseInsensitive) == 0 && t->Tablename().compare(table, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

bool TTriggerList::TriggerExists(const TTrigger& trigger) const
{
    // Rule names play no part here, and a rule that is already in the list matches itself.
    return std::any_of(m_items.begin(), m_items.end(),
                       [&trigger](const std::unique_ptr<TTrigger>& t) { return t->IsSameTrigger(trigger); });
}

QString TTriggerList::CheckTrigger() const
{
    for (const auto& t : m_items) {
        if (t->Name().isEmpty())
            return QStringLiteral("Name fehlt");
        if (t->Tablename().isEmpty())
            return QStringLiteral("Tabelle fehlt");
        if (t->Action() == taUpdate && t->Fieldname().isEmpty())
            return QStringLiteral("Feld fehlt");
        // The trigger's name is made of table and name: both must be identifiers.
        if (!SqlDialect::isValidIdentifier(t->Tablename() + QLatin1Char('_') + t->Name()))
            return QStringLiteral("Ungültiger Name: ") + t->Name();
        if (!registeredTriggerTable(t->Tablename()))
            return QStringLiteral("Tabelle unbekannt: ") + t->Tablename();
        if (t->Action() == taUpdate) {
            const TdmField* f = registeredTriggerField(t->Tablename(), t->Fieldname());
            // The registered spelling of the field must be an identifier as well, not only the
            // table and rule name tested above.
            if (!f || f->Calculated || !SqlDialect::isValidIdentifier(f->FieldName))
                return QStringLiteral("Feld unbekannt: ") + t->Fieldname();
        } else if (t->GetKeyField().isEmpty()) {
            return QStringLiteral("Tabelle ohne Schlüsselfeld");
        }
        // FindTrigger returns the first match, so of "Log" and "LOG" on one table the first passes
        // and the second finds the first instead of itself and is reported.
        if (FindTrigger(t->Name(), t->Tablename()) != t.get())
            return QStringLiteral("Name doppelt: ") + t->Name();
    }
    return {};
}

void TTriggerList::LoadFromDB()
{
    QSqlDatabase db = DatabaseConnection();
    // Read completely before the list is cleared, so an exception while reading leaves the old
    // rules in place.
    const QList<LoggingTriggerDef> defs = SqlDialect::of(db).loggingTriggers(db);
    m_items.clear();
    for (const LoggingTriggerDef& def : defs)
        m_items.push_back(triggerFromDef(def));
}

TTriggerSaveResult TTriggerList::SaveToDB() const
{
    // Runs before the connection is used, so a faulty list never opens a transaction.
    const QString fault = CheckTrigger();
    if (!fault.isEmpty())
        throw VarodanError(fault);
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    // The exceptions thrown below leave the function before commit() is reached; the promise that
    // nothing is changed rests on this.
    Transaction transaction(db);
    // Without Logging every watched change would fail.
    if (!dialect.tableExists(db, QStringLiteral("Logging")))
        throw DatabaseError(QStringLiteral("Die Tabelle Logging fehlt in der Datenbank."), DbErrorKind::MissingTable);
    // CheckTrigger only looked at the registered tables; this asks whether the connected database
    // really has them.
    for (const auto& t : m_items)
        if (!dialect.tableExists(db, t->Tablename()))
            throw DatabaseError(QStringLiteral("Tabelle %1 fehlt in der Datenbank.").arg(t->Tablename()),
                                DbErrorKind::MissingTable);

    // Read inside the transaction, so a save of another workstation is either all seen or waited for.
    TTriggerList inDb;
    for (const LoggingTriggerDef& def : dialect.loggingTriggers(db))
        inDb.m_items.push_back(triggerFromDef(def));

    TTriggerSaveResult result;
    // Drops come before creates because two rules can share one engine name: table "A_B" with name
    // "C" and table "A" with name "B_C" both give "A_B_C". Creating first could collide with a
    // trigger that is about to go.
    for (const auto& old : inDb.m_items) {
        const TTrigger* mine = FindTrigger(old->Name(), old->Tablename());
        if (!mine) {
            ExecSql(db, dialect.dropTriggerStatement(old->Tablename(), old->Tablename() + QLatin1Char('_') + old->Name()));
            ++result.dropped;
        } else if (mine->HasChanged(*old)) {
            execTriggerStatements(db, dialect.loggingTriggerStatements(db, mine->Definition(db)));
            ++result.rewritten;
        }
    }
    for (const auto& mine : m_items) {
        // Rules known to the database were compared, and if necessary rewritten, in the loop
        // above.
        if (inDb.FindTrigger(mine->Name(), mine->Tablename()))
            continue;
        const LoggingTriggerDef def = mine->Definition(db);
        // The name of another trigger (the rounding trigger "<table>_BeforeUpdate") is not ours to replace.
        if (dialect.triggerExists(db, def.table, def.triggerName()))
            throw VarodanError(QStringLiteral("Der Trigger %1 existiert bereits.").arg(def.triggerName()));
        execTriggerStatements(db, dialect.loggingTriggerStatements(db, def));
        ++result.created;
    }
    transaction.commit();
    return result;
}

void TTriggerList::DeleteTriggerFromDB(const TTrigger& trigger) const
{
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    Transaction transaction(db);
    // The drop uses the table and name as the database reports them, so a difference in case does
    // not matter. If no logging rule matches, nothing is dropped.
    for (const LoggingTriggerDef& def : dialect.loggingTriggers(db)) {
        if (def.name.compare(trigger.Name(), Qt::CaseInsensitive) == 0
            && def.table.compare(trigger.Tablename(), Qt::CaseInsensitive) == 0)
            ExecSql(db, dialect.dropTriggerStatement(def.table, def.triggerName()));
    }
    transaction.commit();
}

void TTriggerList::WriteTriggerToDB(const TTrigger& trigger) const
{
    QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    Transaction transaction(db);
    const LoggingTriggerDef def = trigger.Definition(db);
    bool ours = false;
    // Compares the full engine name with the existing logging triggers. A match may be replaced; a
    // trigger of that name outside this set belongs to something else and stops the write.
    for (const LoggingTriggerDef& existing : dialect.loggingTriggers(db))
        ours = ours || existing.triggerName().compare(def.triggerName(), Qt::CaseInsensitive) == 0;
    if (!ours && dialect.triggerExists(db, def.table, def.triggerName()))
        throw VarodanError(QStringLiteral("Der Trigger %1 existiert bereits.").arg(def.triggerName()));
    execTriggerStatements(db, dialect.loggingTriggerStatements(db, def));
    transaction.commit();
}
