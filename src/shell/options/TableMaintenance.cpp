#include "TableMaintenance.h"

#include "AllParams.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Sprache.h"
#include "VarodanError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString maintenanceText(int id, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(id) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

}  // namespace

TTableMaintenance::TTableMaintenance(const QSqlDatabase& db, Line line, Progress progress)
    : m_db(db), m_line(std::move(line)), m_progress(std::move(progress))
{
}

QStringList TTableMaintenance::TableNames() const { return SqlDialect::of(m_db).tableNames(m_db); }

QString TTableMaintenance::label(TMaintenanceAction action) const
{
    return action == TMaintenanceAction::Check ? maintenanceText(6700, "Prüfe Tabelle")
                                               : maintenanceText(6701, "Optimiere Tabelle");
}

void TTableMaintenance::runTable(TMaintenanceAction action, const QString& table)
{
    const SqlDialect& dialect = SqlDialect::of(m_db);
    const QStringList statements = action == TMaintenanceAction::Check ? dialect.checkTableStatements(table)
                                                                       : dialect.optimizeTableStatements(table);
    for (const QString& sql : statements) {
        // Maintenance statements cannot be prepared on every engine; the name is quoted.
        QSqlQuery q(m_db);
        if (!q.exec(sql))
            ThrowSqlError(m_db.driver(), q.lastError(), sql);
        // A check answers "ok" or its findings.
        while (q.isSelect() && q.next()) {
            const QString finding = q.value(0).toString();
            if (finding.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
                m_line(finding);
        }
    }
}

void TTableMaintenance::RunOne(TMaintenanceAction action, const QString& table)
{
    QString found;
    for (const QString& name : TableNames())
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            found = name;
    if (found.isEmpty())
        throw VarodanError(QStringLiteral("Die Tabelle \"%1\" gibt es in der Datenbank nicht.").arg(table));
    m_line(label(action) + QLatin1Char(' ') + found);
    runTable(action, found);
    m_line(maintenanceText(6702, "fertig"));
}

bool TTableMaintenance::RunAll(TMaintenanceAction action)
{
    const QStringList tables = TableNames();
    bool allOk = true;
    for (int i = 0; i < tables.size(); ++i) {
        m_line(label(action) + QLatin1Char(' ') + tables[i]);
        try {
            runTable(action, tables[i]);
        } catch (const std::exception& e) {
            allOk = false;
            m_line(QString::fromUtf8(e.what()));
        }
        if (m_progress)
            m_progress((i + 1) * 100 / qMax(1, int(tables.size())));
    }
    if (action == TMaintenanceAction::Optimize) {
        for (const QString& sql : SqlDialect::of(m_db).optimizeAllFinishStatements()) {
            try {
                ExecSql(m_db, sql);
            } catch (const std::exception& e) {
                allOk = false;
                m_line(QString::fromUtf8(e.what()));
            }
        }
    }
    m_line(maintenanceText(6702, "fertig"));
    return allOk;
}

void TTableMaintenance::RunParamTables(TAllParams& params)
{
    QStringList lines;
    params.CheckTables(&lines);
    for (const QString& l : lines)
        m_line(l);
}
