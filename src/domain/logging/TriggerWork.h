#pragma once

#include <QString>

#include <memory>
#include <vector>

class QSqlDatabase;
struct LoggingTriggerDef;
enum class LoggingValueKind;

// Stored as its ordinal.
enum TTriggerAction { taDelete = 0, taUpdate = 1 };

// One logging rule: after a delete of a row, or after an update of one column, of a registered
// table the database writes one Logging row. The engine's trigger is "<table>_<name>".
class TTrigger final {
public:
    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    QString Tablename() const { return m_tablename; }
    void SetTablename(const QString& table) { m_tablename = table; }
    QString Fieldname() const { return m_fieldname; }
    void SetFieldname(const QString& field) { m_fieldname = field; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    TTriggerAction Action() const { return m_action; }
    void SetAction(TTriggerAction action) { m_action = action; }

    // Name, table or column differ (exactly), or the enabled state or the action.
    bool HasChanged(const TTrigger& other) const;
    // Both watch the same: same table and action, for update rules also the same column.
    bool IsSameTrigger(const TTrigger& other) const;

    // Value columns by the watched column's type in the registered table: integers and
    // Booleans Integer, dates Date, numbers Float, everything else String.
    LoggingValueKind GetValueType() const;
    // The first of RECH_NR, VORG_NR, ANG_NR, PROJ_NR, NR the registered table has; empty when none.
    QString GetKeyField() const;
    // What the engine's trigger is made from on that database.
    LoggingTriggerDef Definition(const QSqlDatabase& db) const;

private:
    QString m_name;
    QString m_tablename;
    QString m_fieldname;
    bool m_enabled = true;
    TTriggerAction m_action = taDelete;
};

// What SaveToDB did.
struct TTriggerSaveResult {
    int created = 0;
    int rewritten = 0;
    int dropped = 0;
};

// The logging rules of the current database. Only triggers that write Logging are loaded,
// rewritten or dropped; other triggers (the rounding triggers) are never touched.
class TTriggerList final {
public:
    int Count() const { return int(m_items.size()); }
    TTrigger* Item(int index) const { return m_items.at(size_t(index)).get(); }
    TTrigger* Add();  // a new rule: delete, enabled, empty texts
    void Remove(const TTrigger* trigger);
    void Clear() { m_items.clear(); }
    int IndexOf(const TTrigger* trigger) const;

    // Ignoring case; none when missing.
    TTrigger* FindTrigger(const QString& name, const QString& table) const;
    bool TriggerExists(const TTrigger& trigger) const;

    // The first fault in list order, empty when every rule can be saved: "Name fehlt",
    // "Tabelle fehlt", "Feld fehlt", a name or table or column that is unknown, a delete rule
    // on a table without key column ("Tabelle ohne Schlüsselfeld"), or two rules of one name.
    QString CheckTrigger() const;

    // Replaces the list with the database's logging rules.
    void LoadFromDB();
    // Brings the database in line with the list in one transaction: rules the list lacks are
    // dropped, changed ones rewritten, new ones created. Throws VarodanError when a rule is
    // faulty (CheckTrigger), when the database has no Logging table, or when a rule's
    // trigger name is taken by a trigger that is no logging trigger; DatabaseError on engine
    // errors. Nothing is changed then.
    TTriggerSaveResult SaveToDB() const;

    // Single statements, each in its own transaction or the caller's.
    void DeleteTriggerFromDB(const TTrigger& trigger) const;
    void WriteTriggerToDB(const TTrigger& trigger) const;

private:
    std::vector<std::unique_ptr<TTrigger>> m_items;
};
