#include "SchemaObjects.h"

#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlFunctions.h"
#include "SqlFunctionsPg.h"
#include "SqliteFunctions.h"
#include "Transaction.h"

#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

namespace {

bool isSmallEdition(unsigned char flags) { return flags & 4; }

bool onSqlite(const QSqlDatabase& db) { return SqlDialect::of(db).engine() == DbEngine::Sqlite; }

const QString kTriggerName = QStringLiteral("BeforeUpdate");

QString triggerName(const QString& table) { return table + QLatin1Char('_') + kTriggerName; }

void createFunction(const QSqlDatabase& db, const QString& name)
{
    if (onSqlite(db))
        RegisterStoredSqliteFunctions(SqliteHandle(db), name);
    else
        ExecSql(db, PgFunctionStatement(name));
}

// The functions a PostgreSQL statement defines, by lower-case name, with their bodies.
QMap<QString, QStringList> pgFunctionBodies(const QString& statement)
{
    static const QRegularExpression head(QStringLiteral(R"(CREATE OR REPLACE FUNCTION (\w+)\()"));
    static const QRegularExpression body(QStringLiteral(R"(\$fn\$(.*?)\$fn\$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QMap<QString, QStringList> bodies;
    for (auto it = head.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch function = it.next();
        const QRegularExpressionMatch text = body.match(statement, function.capturedEnd());
        if (text.hasMatch())
            bodies[function.captured(1).toLower()] << text.captured(1);
    }
    return bodies;
}

QSqlQuery pgStoredFunctions(const QSqlDatabase& db, const QString& name)
{
    return ExecQuery(db, QStringLiteral(
        "SELECT p.prosrc, p.oid::regprocedure::text FROM pg_proc p "
        "JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE n.nspname = current_schema() AND p.proname = :n"), {{QStringLiteral(":n"), name}});
}

// Whether the server holds the functions of a statement as the program defines them: each
// function it names has exactly the bodies the statement gives (an older body, a missing
// overload or helper, or one too many all count as changed).
bool pgFunctionsCurrent(const QSqlDatabase& db, const QString& statement)
{
    const QMap<QString, QStringList> wanted = pgFunctionBodies(statement);
    for (auto it = wanted.begin(); it != wanted.end(); ++it) {
        QSqlQuery q = pgStoredFunctions(db, it.key());
        QStringList stored;
        while (q.next())
            stored << q.value(0).toString();
        QStringList bodies = it.value();
        stored.sort();
        bodies.sort();
        if (stored != bodies)
            return false;
    }
    return true;
}

// Drops every overload of the functions a statement defines and runs it, in one transaction:
// CREATE OR REPLACE alone cannot change a result type or remove an overload.
void replacePgFunctions(const QSqlDatabase& db, const QString& statement)
{
    Transaction transaction(db);
    for (const QString& name : pgFunctionBodies(statement).keys()) {
        QStringList signatures;  // as the server names them, quoted where needed
        for (QSqlQuery q = pgStoredFunctions(db, name); q.next();)
            signatures << q.value(1).toString();
        for (const QString& signature : signatures)
            ExecSql(db, QStringLiteral("DROP FUNCTION ") + signature);
    }
    ExecSql(db, statement);
    transaction.commit();
}

// Amount columns each rounding trigger keeps at two decimals.
QStringList roundedColumns(const QString& table)
{
    if (table.compare(QLatin1String("Projekte"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("AUFTR_SUM")};
    if (table.compare(QLatin1String("Rechnungen"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("RECH_NETTO"), QStringLiteral("RECH_BRUTTO"), QStringLiteral("EING_NETTO"),
                QStringLiteral("EING_BRUTTO")};
    return {};
}

// SQLite cannot change NEW in a trigger: an AFTER trigger rewrites the row, and only when a
// value is not yet rounded, so its own update does not fire it again.
QStringList sqliteTriggerStatements(const QString& table)
{
    if (table == QLatin1String("Projekte"))
        return {QStringLiteral(
            "CREATE TRIGGER Projekte_BeforeUpdate AFTER UPDATE OF AUFTR_SUM ON Projekte "
            "FOR EACH ROW WHEN NEW.AUFTR_SUM IS NOT round(NEW.AUFTR_SUM, 2) "
            "BEGIN UPDATE Projekte SET AUFTR_SUM = round(NEW.AUFTR_SUM, 2) "
            "WHERE rowid = NEW.rowid; END")};
    return {QStringLiteral(
        "CREATE TRIGGER Rechnungen_BeforeUpdate "
        "AFTER UPDATE OF RECH_NETTO, RECH_BRUTTO, EING_NETTO, EING_BRUTTO ON Rechnungen "
        "FOR EACH ROW WHEN NEW.RECH_NETTO IS NOT round(NEW.RECH_NETTO, 2) "
        "OR NEW.RECH_BRUTTO IS NOT round(NEW.RECH_BRUTTO, 2) "
        "OR NEW.EING_NETTO IS NOT round(NEW.EING_NETTO, 2) "
        "OR NEW.EING_BRUTTO IS NOT round(NEW.EING_BRUTTO, 2) "
        "BEGIN UPDATE Rechnungen SET RECH_NETTO = round(NEW.RECH_NETTO, 2), "
        "RECH_BRUTTO = round(NEW.RECH_BRUTTO, 2), EING_NETTO = round(NEW.EING_NETTO, 2), "
        "EING_BRUTTO = round(NEW.EING_BRUTTO, 2) WHERE rowid = NEW.rowid; END")};
}

void createTrigger(const QSqlDatabase& db, const QString& table)
{
    const QStringList statements =
        onSqlite(db) ? sqliteTriggerStatements(table) : PgRoundingTriggerStatements(table);
    for (const QString& sql : statements)
        ExecSql(db, sql);
}

void createView(const QSqlDatabase& db)
{
    ExecSql(db, QStringLiteral(
        "CREATE VIEW AufwZeiten AS "
        "SELECT PROJ_NR, NR, Datum, Bezeich, TEILLEIST, Anzahl, Kosten, Gruppe, Bemerk, RgNr "
        "FROM Gesamt WHERE (Ctrl <> 1) OR (Ctrl IS NULL) "
        "UNION ALL "
        "SELECT PROJ_NR, NR, Datum, Bezeich, TEILLEIST, Anzahl, Kosten, Gruppe, Bemerk, RgNr "
        "FROM Zeiten"));
}

}  // namespace

void CreateStoredFunctions(const QSqlDatabase& db, unsigned char editionFlags)
{
    if (onSqlite(db)) {
        RegisterStoredSqliteFunctions(SqliteHandle(db));
        return;
    }
    for (const QString& name : StoredFunctionNames(editionFlags))
        ExecSql(db, PgFunctionStatement(name));
}

void CheckStoredFunctions(const QSqlDatabase& db, unsigned char editionFlags)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const QString& name : StoredFunctionNames(editionFlags)) {
        if (name == QLatin1String("GetProjektPath"))
            continue;
        if (!dialect.functionExists(db, name))
            createFunction(db, name);
        else if (!onSqlite(db) && !pgFunctionsCurrent(db, PgFunctionStatement(name)))
            replacePgFunctions(db, PgFunctionStatement(name));
    }
}

void CreateStoredTriggers(const QSqlDatabase& db, unsigned char editionFlags)
{
    createTrigger(db, QStringLiteral("Projekte"));
    if (!isSmallEdition(editionFlags))
        createTrigger(db, QStringLiteral("Rechnungen"));
}

void CheckStoredTriggers(const QSqlDatabase& db)
{
    const QString table = QStringLiteral("Projekte");
    if (!SqlDialect::of(db).triggerExists(db, table, triggerName(table)))
        createTrigger(db, table);
}

void CreateStoredViews(const QSqlDatabase& db, unsigned char editionFlags)
{
    if (!isSmallEdition(editionFlags))
        createView(db);
}

void ReplaceStoredViews(const QSqlDatabase& db, unsigned char editionFlags)
{
    for (const QString& view : StoredViewNames(editionFlags))
        ExecSql(db, QStringLiteral("DROP VIEW IF EXISTS ") + SqlDialect::of(db).quoteIdentifier(view));
    CreateStoredViews(db, editionFlags);
}

QStringList StoredViewNames(unsigned char editionFlags)
{
    return isSmallEdition(editionFlags) ? QStringList() : QStringList{QStringLiteral("AufwZeiten")};
}

QString RoundedRowCondition(const QSqlDatabase& db, const QString& table)
{
    if (!onSqlite(db))
        return {};
    QStringList terms;
    for (const QString& column : roundedColumns(table))
        terms << QStringLiteral("NEW.%1 IS round(NEW.%1, 2)").arg(column);
    return terms.join(QLatin1String(" AND "));
}

bool RoundedColumn(const QSqlDatabase& db, const QString& table, const QString& column)
{
    return onSqlite(db) && roundedColumns(table).contains(column, Qt::CaseInsensitive);
}
