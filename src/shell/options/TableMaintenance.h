#pragma once

#include <QString>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>

class QSqlDatabase;
class TAllParams;

// The maintenance page's table actions on the active database. Table names come only from the
// database's own catalogue and are quoted by its dialect.
enum class TMaintenanceAction { Check, Optimize };
enum class TMaintenanceScope { OneTable, ParamTables, AllTables };

class TTableMaintenance final {
public:
    // line: a memo line; progress: percent done of the run over all tables.
    using Line = std::function<void(const QString& text)>;
    using Progress = std::function<void(int percent)>;

    TTableMaintenance(const QSqlDatabase& db, Line line, Progress progress = {});

    // The tables of the database, in catalogue order.
    QStringList TableNames() const;
    // One table: an unknown name throws VarodanError before anything runs; an error of a
    // statement ends the action (thrown). Lines: label + name, findings, text 6702.
    void RunOne(TMaintenanceAction action, const QString& table);
    // Every table: an error is written as a line and the run goes on. False when one failed.
    bool RunAll(TMaintenanceAction action);
    // The parameter registry checks (and creates) its value tables.
    void RunParamTables(TAllParams& params);

private:
    void runTable(TMaintenanceAction action, const QString& table);
    QString label(TMaintenanceAction action) const;

    QSqlDatabase m_db;
    Line m_line;
    Progress m_progress;
};
