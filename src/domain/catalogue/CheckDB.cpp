/*
 * Brings an opened database in line with the running program by asking the catalogue what exists
 * and adding what is absent. Execute reads the stored version, stops for a newer database, runs
 * the checks wanted at every open, and only for an older version or on the user's wish runs the
 * versioned step and the text width search. The column adders all end in AddField, which works on
 * the table and database set last, so SetTableName must come before them. GetDBVersion and
 * StoreVersion move that setting to IniData themselves. Schema changes run in transactions, and an
 * upgrade step shares one with the version it leads to.
 */
#include "CheckDB.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "EDBUtils.h"
#include "IniDataText.h"
#include "IniFile.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaObjects.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableRebuild.h"
#include "Transaction.h"
#include "UserOptions.h"
#include "VroTypes.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// GetDBVersion spells this table name a second time inside its SELECT, so the two must change
// together.
const QString kIniData = QStringLiteral("IniData");
const QString kVersion = QStringLiteral("Version");

// [Data] CheckDB of the user settings file: the user asks for the check at every open.
bool CheckForcedByUser()
{
    // Without a settings directory there is no user file to ask, and the stored version alone
    // decides.
    if (SettingsDir().isEmpty())
        return false;
    const TIniFile ini(UserOptionsFileName());
    return ini.ReadBool(QStringLiteral("Data"), QStringLiteral("CheckDB"), false);
}

// The wait window of a column change that was given a table caption: shown for its scope,
// hidden on every way out.
class ColumnWait final {
public:
    ColumnWait(const TCheckDB::BeginWaitEvent& begin, const TCheckDB::EndWaitEvent& end, const QString& tableCaption,
               const QString& line1)
    {
        // m_end stays null here, so the destructor hides nothing that was never shown.
        if (tableCaption.isEmpty() || !begin)
            return;
        m_end = &end;
        begin(line1, QStringLiteral("Dieser Vorgang kann einige Zeit dauern."));
    }
    ~ColumnWait()
    {
        // A begin handler may be set without an end handler; calling an empty std::function would
        // throw, here out of a destructor.
        if (m_end && *m_end)
            (*m_end)();
    }
    // A copy would call the end handler a second time for one window.
    ColumnWait(const ColumnWait&) = delete;
    ColumnWait& operator=(const ColumnWait&) = delete;

private:
    // Points to the handler inside the TCheckDB, which therefore has to outlive this object; the
    // adders keep it as a local of one call.
    const TCheckDB::EndWaitEvent* m_end = nullptr;
};

}  // namespace

// Both names start out equal. They differ only after CheckParameter, until the next SetTableName.
TCheckDB::TCheckDB(const QString& aDatDir) : m_checkDatDir(aDatDir), m_tableDatabase(aDatDir) {}

TCheckDB::~TCheckDB() = default;

QString TCheckDB::TargetVersion()
{
    // The mask 4 tests bit 2: flags 5 give "2023.03", flags 3 give "2024.01".
    return (ProgramVariantFlags() & 4) ? QStringLiteral("2023.03") : QStringLiteral("2024.01");
}

void TCheckDB::Execute()
{
    const QString target = TargetVersion();
    // An empty version sorts before every target, so a database without one is upgraded. With
    // target "2023.03", a stored "2024.01" is greater at the fourth character and ends the run
    // below.
    const QString stored = GetDBVersion();
    // A newer program's database keeps its version, also when the user forces the check:
    // writing our lower target would make that program repeat its upgrade.
    if (stored > target)
        return;
    // a stored function changed by this program reaches the database here, whatever its version
    CheckStoredFunctions(CheckConnection(), ProgramVariantFlags());
    // These checks do not depend on the version, and each looks first whether its object is there,
    // so repeating them at every open changes nothing more. An error in one leaves Execute before
    // the version is stored.
    CheckKostenstellen();
    CheckDlgSettings();
    CheckUnsentIndex();
    CheckReportColumns();
    CheckIndexes();
    // When the check is forced on an up-to-date database, the step finds its column present and
    // the same version is written again.
    if (stored < target || CheckForcedByUser()) {
        RunUpgradeStep([this] { CheckWochenStd(); }, target);
        // Runs after the commit, because it only reads: an error here no longer undoes the upgrade
        // step.
        CheckTextWidths();
    }
}

void TCheckDB::CheckUnsentIndex()
{
    const QSqlDatabase db = CheckConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    const QString table = QStringLiteral("Zeiten");
    if (!dialect.tableExists(db, table))
        return;
    // A Zeiten table without the column Gesendet is passed over without an error.
    const auto columns = dialect.tableColumns(db, table);
    if (std::none_of(columns.cbegin(), columns.cend(), [](const DbColumnInfo& c) {
            return c.name.compare(QLatin1String("Gesendet"), Qt::CaseInsensitive) == 0;
        }))
        return;
    // Only the name is compared, so an index of this name counts as present whatever columns it
    // covers. A changed definition would need a new name to reach existing databases.
    for (const DbIndexInfo& index : dialect.tableIndexes(db, table))
        if (index.name.compare(QLatin1String(kZeitenUnsentIndex), Qt::CaseInsensitive) == 0)
            return;
    ExecSql(db, dialect.createIndexStatement(table, ZeitenUnsentIndexDef()));
}

QStringList TCheckDB::CheckTextWidths()
{
    const QSqlDatabase db = CheckConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    QStringList lines;
    for (const QString& table : dialect.tableNames(db)) {
        if (!dialect.permanentTableExists(db, table))
            continue;
        for (const DbColumnInfo& c : dialect.tableColumns(db, table)) {
            // A column without a positive size has no width that a text could exceed.
            if (c.type != ColumnType::Varchar || c.size <= 0)
                continue;
            // Each VARCHAR column is searched separately. Two rows over a width of 50, the longer
            // with 63 characters, give "Kostenstellen.WindowsUser: 2 Zeilen länger als 50 Zeichen,
            // die längste 63".
            const TextOverWidth over = FindTextOverWidth(db, table, c.name, c.size);
            if (over.rows > 0)
                lines << QStringLiteral("%1.%2: %3 Zeilen länger als %4 Zeichen, die längste %5")
                             .arg(table, c.name).arg(over.rows).arg(c.size).arg(over.longest);
        }
    }
    // The handler hears only of findings; the caller gets the list even when it is empty.
    if (!lines.isEmpty() && m_onReport)
        m_onReport(lines);
    return lines;
}

// Leaves the column adders pointing at IniData, so a caller must set its own table again
// afterwards.
QString TCheckDB::GetDBVersion()
{
    SetTableName(kIniData);
    const QSqlDatabase db = TableConnection();
    // Selecting every column makes a missing table an engine error and tells whether the
    // database is old enough to lack the Version column.
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT * FROM IniData ORDER BY ID") + SqlDialect::of(db).limit(1));
    // The record describes the columns even when no row came back, so a missing column (index -1)
    // and an empty table are told apart from an engine error; both give an empty version.
    const int field = q.record().indexOf(kVersion);
    if (field < 0 || !q.next())
        return QString();
    return q.value(field).toString();
}

// The empty step is skipped in RunUpgradeStep, which leaves just the version update in its
// transaction.
void TCheckDB::SetDBVersion(const QString& version) { RunUpgradeStep({}, version); }

// The version is written last: a step that throws skips both StoreVersion and the commit, so the
// old version stays and the next open tries again. Afterwards the adders point at IniData, so each
// step has to name its own table.
void TCheckDB::RunUpgradeStep(const std::function<void()>& step, const QString& version)
{
    Transaction transaction(CheckConnection());
    if (step)
        step();
    StoreVersion(version);
    transaction.commit();
}

void TCheckDB::StoreVersion(const QString& version)
{
    // This also sets the database back to the one under check, so the version lands on the
    // connection whose transaction RunUpgradeStep opened, even if the step had turned to another
    // database.
    SetTableName(kIniData);
    AddFieldVarChar(kVersion, QString(), QString(), 20);
    WriteIniDataText(TableConnection(), kVersion, version);
}

void TCheckDB::CheckIndexes()
{
    const QSqlDatabase db = CheckConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    const QString table = QStringLiteral("ZeitSerien");
    if (!dialect.permanentTableExists(db, table))
        return;
    // Here the columns count and not the name: a single-column index on IDZeit under any name will
    // do, while one over IDZeit and a further column does not.
    for (const DbIndexInfo& index : dialect.tableIndexes(db, table))
        if (index.columns.size() == 1 && index.columns.first().compare(QLatin1String("IDZeit"), Qt::CaseInsensitive) == 0)
            return;
    ExecSql(db, dialect.createIndexStatement(table, IndexDef{"IDZeit", {"IDZeit"}}));
}

void TCheckDB::CheckWochenStd()
{
    SetTableName(QStringLiteral("WochenStd"));
    AddFieldBool(QStringLiteral("isSingle"));
}

void TCheckDB::CheckKostenstellen()
{
    const QString table = QStringLiteral("Kostenstellen");
    // Without the table the ALTER statements would fail and end the whole check, so such a
    // database is passed over.
    if (!SqlDialect::of(CheckConnection()).permanentTableExists(CheckConnection(), table))
        return;
    SetTableName(table);
    // Each adder looks for its own column, so a database holding only one of the two gets just the
    // other.
    AddFieldVarChar(QStringLiteral("WindowsUser"), QString(), QString(), 50);
    AddFieldVarChar(QStringLiteral("LoginToken"), QString(), QString(), 64);
}

bool TCheckDB::CheckDlgSettings()
{
    const QSqlDatabase db = CheckConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    const QString table = QStringLiteral("DlgSettings");
    const IndexDef index{"IDlgIdDlg", {"DlgName", "IdDlg"}, true};
    if (!dialect.permanentTableExists(db, table))
        return false;
    for (const DbIndexInfo& i : dialect.tableIndexes(db, table))
        if (i.name.compare(QLatin1String(index.name), Qt::CaseInsensitive) == 0)
            return true;
    // The search for repeated numbers and the index creation share one transaction.
    Transaction transaction(db);
    // The index would be refused if a pair occurred twice. ("A", 7) twice is a repeat, ("A", 7)
    // and ("B", 7) are not. Rows without IdDlg are left out, as NULLs do not count as equal under
    // standard SQL unique rules. One hit is enough to decide.
    QSqlQuery repeated = ExecQuery(db, QStringLiteral("SELECT DlgName, IdDlg FROM DlgSettings WHERE IdDlg IS NOT NULL "
                                                      "GROUP BY DlgName, IdDlg HAVING COUNT(*) > 1")
                                           + dialect.limit(1));
    if (repeated.next()) {
        // Built before finish(), since the values can be read only while the query is active.
        const QString line = QStringLiteral("DlgSettings: Nummer %1 von %2 mehrfach vergeben, eindeutiger Index fehlt")
                                 .arg(repeated.value(1).toString(), repeated.value(0).toString());
        repeated.finish();
        // Nothing was written; the commit just ends the transaction before the report handler
        // runs.
        transaction.commit();
        if (m_onReport)
            m_onReport({line});
        return false;
    }
    // An open SELECT on the table can block the schema change that follows, so its cursor is
    // closed first.
    repeated.finish();
    ExecSql(db, dialect.createIndexStatement(table, index));
    transaction.commit();
    return true;
}

void TCheckDB::CheckParameter()
{
    // The definitions describe the current database, so their columns go there.
    m_tableName = QStringLiteral("ProjektParam");
    // Set directly, since SetTableName would choose the database under check. The adders stay on
    // the current database until SetTableName is called again.
    m_tableDatabase = CurrentDatabaseName();
    const TProjektParamList* params = AllParams() ? AllParams()->ProjParams() : nullptr;
    if (!params)
        return;
    // One transaction around all the parameters: if a column fails, those added before it in this
    // loop go too.
    Transaction transaction(TableConnection());
    for (int i = 0; i < params->Count(); ++i) {
        const TProjektParam& p = *params->Items(i);
        switch (p.Typ) {
        // The size counts only for a new column. AddField accepts an existing one as it is, so a
        // raised p.Size does not widen it; that takes EnlargeFieldVarChar.
        case iftString: AddFieldVarChar(p.FieldName(), QString(), QString(), p.Size); break;
        case iftFloat: AddFieldFloat(p.FieldName()); break;
        case iftDate: AddFieldTimestamp(p.FieldName()); break;
        case iftMemo: AddFieldClob(p.FieldName()); break;
        // An address takes two columns: for a field name F, the column F with 50 characters and
        // F_Data with 100.
        case iftAdress:
            AddFieldVarChar(p.FieldName(), QString(), QString(), 50);
            AddFieldVarChar(p.FieldName() + QStringLiteral("_Data"), QString(), QString(), 100);
            break;
        case iftBool: AddFieldBool(p.FieldName()); break;
        default: break;  // no column type for it
        }
    }
    transaction.commit();
}

// Execute does not call this; whoever needs the table has to ask for it, and outside
// RunUpgradeStep.
void TCheckDB::CheckAnwesenheit()
{
    if (TableExists(CheckConnection(), QStringLiteral("Anwesenheit")))
        return;
    TGenerateDB generator(m_checkDatDir);
    generator.GenerateAnwesenheit();
}

void TCheckDB::CheckReportColumns()
{
    if (TableExists(CheckConnection(), QStringLiteral("ReportColumns")))
        return;
    TGenerateDB generator(m_checkDatDir);
    generator.GenerateReportColumns();
}

void TCheckDB::SetTableName(const QString& table)
{
    m_tableName = table;
    m_tableDatabase = m_checkDatDir;
}

// The adders differ only in the type and size they pass on; 0 stands where a type takes no length.
// Only AddFieldVarChar can hand over an index name.
bool TCheckDB::AddFieldFloat(const QString& field, const QString& tableCaption, const QString& fieldCaption)
{
    return AddField(field, ColumnType::Float, 0, QString(), tableCaption, fieldCaption);
}

bool TCheckDB::AddFieldVarChar(const QString& field, const QString& tableCaption, const QString& fieldCaption,
                               int length, const QString& indexName)
{
    return AddField(field, ColumnType::Varchar, length, indexName, tableCaption, fieldCaption);
}

bool TCheckDB::AddFieldClob(const QString& field, const QString& tableCaption, const QString& fieldCaption)
{
    return AddField(field, ColumnType::Clob, 0, QString(), tableCaption, fieldCaption);
}

bool TCheckDB::AddFieldBool(const QString& field, const QString& tableCaption, const QString& fieldCaption)
{
    return AddField(field, ColumnType::Boolean, 0, QString(), tableCaption, fieldCaption);
}

bool TCheckDB::AddFieldTimestamp(const QString& field, const QString& tableCaption, const QString& fieldCaption)
{
    return AddField(field, ColumnType::Timestamp, 0, QString(), tableCaption, fieldCaption);
}

// An existing column ends the call at once, whatever its type or width, and then no index is made
// for it either. Otherwise the column and its index come in one transaction, so a failing index
// takes the new column back with it.
bool TCheckDB::AddField(const QString& field, ColumnType type, int size, const QString& indexName,
                        const QString& tableCaption, const QString& fieldCaption)
{
    const QSqlDatabase db = TableConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    if (ColumnExists(db, m_tableName, field))
        return true;

    // Declared before the transaction and so destroyed after it: the window stays until the change
    // is committed or rolled back.
    const ColumnWait wait(m_onBeginWait, m_onEndWait, tableCaption,
                          QStringLiteral("Tabelle %1: Feld %2 wird hinzugefügt").arg(tableCaption, fieldCaption));

    Transaction transaction(db);
    ExecSql(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                    .arg(dialect.quoteIdentifier(m_tableName),
                         dialect.columnDefinition(field, type, size, false)));
    if (!indexName.isEmpty()) {
        // IndexDef holds Latin-1 names; the dialect checks them as identifiers.
        const QByteArray index = indexName.toLatin1();
        // Both byte arrays are named locals because IndexDef receives plain char pointers, which
        // must stay valid until the statement is built.
        const QByteArray column = field.toLatin1();
        ExecSql(db, dialect.createIndexStatement(m_tableName, IndexDef{index.constData(), {column.constData()}}));
    }
    transaction.commit();
    return false;
}

bool TCheckDB::AddFieldInteger(const QString& field, const QString& tableCaption, const QString& fieldCaption)
{
    return AddField(field, ColumnType::Integer, 0, QString(), tableCaption, fieldCaption);
}

bool TCheckDB::AddFieldSmallInt(const QString& field, const QString& tableCaption, const QString& fieldCaption)
{
    return AddField(field, ColumnType::SmallInt, 0, QString(), tableCaption, fieldCaption);
}

bool TCheckDB::AddFieldOfType(const QString& field, ColumnType type, int size, const QString& tableCaption,
                              const QString& fieldCaption)
{
    return AddField(field, type, size, QString(), tableCaption, fieldCaption);
}

// Builds a layout of the whole table in which at most the named column differs, then has
// ReshapeTable rebuild the table from it.
bool TCheckDB::EnlargeFieldVarChar(const QString& field, const QString& tableCaption, const QString& fieldCaption,
                                   int size)
{
    const QSqlDatabase db = TableConnection();
    QList<ReshapeColumn> layout;
    bool narrower = false;
    for (const DbColumnInfo& c : SqlDialect::of(db).tableColumns(db, m_tableName)) {
        ReshapeColumn column{c.name, c.type, c.size, c.name};
        // Only ever widens: 50 asked up to 100 is rebuilt, 100 asked down to 50 is left alone. A
        // column of another type or a missing one also leaves narrower false, and the table is not
        // touched.
        if (c.name.compare(field, Qt::CaseInsensitive) == 0 && c.type == ColumnType::Varchar && c.size < size) {
            column.size = size;
            narrower = true;
        }
        layout << column;
    }
    if (!narrower)
        return true;
    const ColumnWait wait(m_onBeginWait, m_onEndWait, tableCaption,
                          QStringLiteral("Tabelle %1: Feld %2 wird vergrößert").arg(tableCaption, fieldCaption));
    Transaction transaction(db);
    ReshapeTable(db, m_tableName, layout);
    transaction.commit();
    return false;
}

bool TCheckDB::AddIndex(const QString&, const QString&, bool) { return true; }

bool TCheckDB::ConstraintExists(const QString& constraint, const QString& table)
{
    const QSqlDatabase db = CheckConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    if (!dialect.permanentTableExists(db, table))
        return false;
    const auto indexes = dialect.tableIndexes(db, table);
    return std::any_of(indexes.cbegin(), indexes.cend(), [&constraint](const DbIndexInfo& i) {
        // A plain index of the same name is no constraint and gives false.
        return i.unique && i.name.compare(constraint, Qt::CaseInsensitive) == 0;
    });
}

bool TCheckDB::ViewExists(const QString& view)
{
    const QSqlDatabase db = CheckConnection();
    return SqlDialect::of(db).permanentTableExists(db, view);
}

QString TCheckDB::GetTableVersion(const QString& table)
{
    const QSqlDatabase db = CheckConnection();
    const QString versions = QString::fromLatin1(SchemaVersionTableDef().name);
    // A missing version table, a missing row and an empty value all give "0.00", which as text
    // sorts before any version of the form yyyy.mm.
    if (!SqlDialect::of(db).permanentTableExists(db, versions))
        return QStringLiteral("0.00");
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Version FROM SchemaTables WHERE UPPER(TableName) = UPPER(:t)"),
                            {{QStringLiteral(":t"), table}});
    if (!q.next() || q.value(0).toString().isEmpty())
        return QStringLiteral("0.00");
    return q.value(0).toString();
}

// Replaces the row by deleting and inserting, which covers the first entry and a repeated one
// alike. The transaction keeps the old row if the insert fails, and also covers creating the
// version table.
void TCheckDB::SetTableVersion(const QString& table, const QString& version)
{
    const QSqlDatabase db = CheckConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    const TableDef& def = SchemaVersionTableDef();
    const QString versions = QString::fromLatin1(def.name);
    Transaction transaction(db);
    if (!dialect.permanentTableExists(db, versions))
        for (const QString& statement : dialect.createTableStatements(def, false))
            ExecSql(db, statement);
    // rows of the schema creator carry the table's spelling; keep one row per table
    ExecQuery(db, QStringLiteral("DELETE FROM SchemaTables WHERE UPPER(TableName) = UPPER(:t)"),
              {{QStringLiteral(":t"), table}});
    ExecQuery(db, QStringLiteral("INSERT INTO SchemaTables (TableName, Version) VALUES (:t, :v)"),
              {{QStringLiteral(":t"), table}, {QStringLiteral(":v"), version}});
    transaction.commit();
}

QSqlDatabase TCheckDB::CheckConnection() const { return DatabaseConnection(m_checkDatDir); }

// Looked up anew at each call, so a change of m_tableDatabase takes effect with the next adder.
QSqlDatabase TCheckDB::TableConnection() const { return DatabaseConnection(m_tableDatabase); }

void CheckDatabase()
{
    // No handlers are set here, so this run shows no wait window and passes no report lines on.
    TCheckDB check(CurrentDatabaseName());
    check.Execute();
}
