/*
 * Creates a database with its catalogue entry, fills it with tables, default data, views,
 * functions and triggers, and can later complete its schema or move rows into it. Execute shows
 * the order: the database and its entry come first, because the later steps reach it by name
 * through Connection. GenerateTable creates a table and records its version in one transaction,
 * while StartSteps and ReportTableStep keep the shared step count behind the progress callback.
 * UpgradeTablesToVarodan works from the gaps that FindSchemaGaps reports, and BatchMove transfers
 * rows within one database or between two.
 */
#include "DBUtil.h"

#include "ConnectionFactory.h"
#include "DbCatalog.h"
#include "EDBUtils.h"
#include "IniDataText.h"
#include "ProgramInfo.h"
#include "SchemaObjects.h"
#include "SchemaTableParts.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlScript.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include <cmath>
#include <optional>

namespace {

// Parameter lists by the name of their value table, in the order the registry creates them.
const QStringList MainParamTables = {QStringLiteral("ProjektParam"), QStringLiteral("ZeitParam"),
                                     QStringLiteral("TlParam")};
const QStringList FullParamTables = {QStringLiteral("RgParam"), QStringLiteral("AngParam"),
                                     QStringLiteral("AufwParam"), QStringLiteral("TeilRgParam")};
// The archive has shorter lists of its own: TlParam and TeilRgParam appear above but not here.
const QStringList ArchivMainParamTables = {QStringLiteral("ProjektParam"), QStringLiteral("ZeitParam")};
const QStringList ArchivFullParamTables = {QStringLiteral("AufwParam"), QStringLiteral("RgParam"),
                                           QStringLiteral("AngParam")};

// A total of zero or less gives 0 instead of a division by zero. The product is formed in floating
// point, so large counts do not overflow. 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives
// 38.
int Percent(int done, int total)
{
    if (total <= 0)
        return 0;
    // Halves go to the even neighbour (the default rounding mode).
    return static_cast<int>(std::nearbyint(100.0 * done / total));
}

// Script files are UTF-8; older ones may still be Windows-1252.
QString DecodeScript(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the data an error, instead of holding it
    // back for a further call. A byte such as FC, the Windows-1252 code of ü, cannot occur in
    // UTF-8 and so leads to the second decoder.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A byte order mark left at the start would become part of the first statement.
    if (!utf8.hasError())
        return text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    QStringDecoder ansi("windows-1252");
    return ansi.decode(bytes);
}

QString ReadScriptFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw VarodanError(QStringLiteral("Die Skriptdatei %1 kann nicht gelesen werden: %2")
                               .arg(fileName, file.errorString()));
    return DecodeScript(file.readAll());
}

// A column type as the descriptions name it, for messages.
QString TypeText(ColumnType type, int size)
{
    switch (type) {
    case ColumnType::Identity:
    case ColumnType::Integer: return QStringLiteral("INTEGER");
    case ColumnType::SmallInt: return QStringLiteral("SMALLINT");
    case ColumnType::BigInt: return QStringLiteral("BIGINT");
    case ColumnType::Float: return QStringLiteral("FLOAT");
    case ColumnType::Boolean: return QStringLiteral("BOOLEAN");
    case ColumnType::Timestamp: return QStringLiteral("TIMESTAMP");
    case ColumnType::Varchar: return size > 0 ? QStringLiteral("VARCHAR(%1)").arg(size) : QStringLiteral("VARCHAR");
    case ColumnType::Clob: return QStringLiteral("CLOB");
    case ColumnType::Blob: return QStringLiteral("BLOB");
    }
    return QString();
}

bool IsWholeNumber(ColumnType type)
{
    return type == ColumnType::Identity || type == ColumnType::Integer || type == ColumnType::SmallInt
        || type == ColumnType::BigInt;
}

// Whether a column holds what its description says: whole numbers of any width, and text at
// least as wide.
bool TypeFits(const ColumnDef& described, const DbColumnInfo& present)
{
    if (IsWholeNumber(described.type))
        return IsWholeNumber(present.type);
    // For a described VARCHAR(50), a column of VARCHAR(80), a CLOB or a VARCHAR without a known
    // length (size 0 or less) fits, a VARCHAR(30) does not. Types other than text and whole
    // numbers have to be equal.
    if (described.type == ColumnType::Varchar)
        return present.type == ColumnType::Clob
            || (present.type == ColumnType::Varchar && (present.size <= 0 || present.size >= described.size));
    return described.type == present.type;
}

// Returns the name in the spelling of the list, not of the argument. Without a match the result is
// a null string, which callers test with isEmpty.
QString FindColumn(const QStringList& columns, const QString& name)
{
    for (const QString& c : columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

}  // namespace

TGenerateDB::TGenerateDB(const QString& databaseName, const QString& description)
    : m_databaseName(databaseName), m_description(description)
{
}

TGenerateDB::~TGenerateDB() = default;

void TGenerateDB::SetDatabaseName(const QString& name) { m_databaseName = name; }

QSqlDatabase TGenerateDB::Connection() const { return DatabaseConnection(m_databaseName); }

// The steps share no transaction: when a later one throws, the database, its catalogue entry and
// the tables committed so far remain.
void TGenerateDB::Execute(const QString& path, bool defaultData)
{
    CreateDatabase(path);
    CreateTables(defaultData);
    CreateViews();
    CreateFunctions();
    CreateTriggers();
}

void TGenerateDB::CreateDatabase(const QString& path)
{
    if (DatabaseExists(m_databaseName) || FindDbCatalogEntry(m_databaseName))
        throw DatabaseError(QStringLiteral("Die Datenbank %1 ist bereits eingetragen.").arg(m_databaseName));
    // The catalogue keeps the name exactly as given; one it would change is refused.
    if (m_databaseName.trimmed() != m_databaseName)
        throw DatabaseError(QStringLiteral("Ungültiger Datenbankname: \"%1\"").arg(m_databaseName));

    DbCatalogEntry entry;
    entry.name = m_databaseName;
    QString statement;
    if (RemoteCatalogue()) {
        // On the server of the catalogue; the name is checked and quoted as an identifier. The
        // collation "C" sorts and compares texts byte-wise as SQLite does, whatever the
        // server's default locale.
        const ConnectionParams server = DbServerParams();
        const SqlDialect& dialect = SqlDialect::forEngine(DbEngine::Postgres);
        // PostgreSQL accepts an encoding or collation that differs from the template's only when
        // the new database is copied from template0.
        statement = QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' TEMPLATE template0")
                        .arg(dialect.quoteIdentifier(m_databaseName));
        entry.engine = DbEngine::Postgres;
        entry.host = server.host;
        entry.port = server.port;
        entry.database = m_databaseName.toLower();  // unquoted names fold to lower case there
        entry.role = server.user;
        entry.password = server.password;
    } else {
        // The name becomes a file name: keep it inside the folder.
        if (m_databaseName.isEmpty() || m_databaseName.startsWith(QLatin1Char('.'))
            || m_databaseName.contains(QLatin1Char('/')) || m_databaseName.contains(QLatin1Char('\\')))
            throw DatabaseError(QStringLiteral("Ungültiger Datenbankname: %1").arg(m_databaseName));
        entry.engine = DbEngine::Sqlite;
        entry.path = QDir(path).absoluteFilePath(m_databaseName + QStringLiteral(".db"));
    }
    // The catalogue checks the name first, so a refused name leaves nothing behind.
    SaveDbCatalogEntry(entry);
    // The catalogue entry exists from here on. If the database cannot be made, the entry has to go
    // again; otherwise the name would stay listed without a database behind it, and the check at
    // the top would refuse the next attempt.
    try {
        if (entry.engine == DbEngine::Postgres) {
            const QString connectionName = ThreadConnectionName(QStringLiteral("create-database"));
            {
                // CREATE DATABASE cannot run inside a transaction block, so it gets a connection
                // of its own on which none is begun. The inner block ends the life of the handle
                // before CloseConnection, because Qt requires that no QSqlDatabase object still
                // refers to a connection being removed.
                const QSqlDatabase admin = OpenConnection(DbServerParams(), connectionName);
                ExecSql(admin, statement);
            }
            CloseConnection(connectionName);
        } else {
            if (!QDir().mkpath(path))
                throw DatabaseError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(path));
            // Stock SQLite cannot encrypt: the file is readable by its owner only.
            QFile file(entry.path);
            // NewOnly makes the open fail if the file exists, so a database already lying in the
            // folder is neither emptied nor adopted. SQLite takes an empty file as an empty
            // database, therefore creating and closing it is enough.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                throw DatabaseError(QStringLiteral("Die Datenbankdatei %1 kann nicht angelegt werden: %2")
                                        .arg(entry.path, file.errorString()));
            file.close();
        }
    } catch (...) {
        RemoveDbCatalogEntry(entry.name);
        throw;
    }
}

void TGenerateDB::StartSteps(int total)
{
    // Counting starts at 1 because a step is reported before the number is raised: a total of 4
    // gives 25, 50, 75 and 100 percent.
    m_tableNr = 1;
    m_anzTables = total;
}

// Callers report a step before they do its work, so 100 percent appears while the last table is
// still being made. Each call uses up one step of the total given to StartSteps.
void TGenerateDB::ReportTableStep(const QString& name)
{
    if (m_onStatusMessage)
        m_onStatusMessage(QStringLiteral("Erzeugen von ") + name);
    if (m_onBatchMoveProgress) {
        bool cont = true;  // a table step cannot be cancelled
        m_onBatchMoveProgress(Percent(m_tableNr, m_anzTables), cont);
    }
    ++m_tableNr;
}

void TGenerateDB::CreateTables(bool defaultData)
{
    const unsigned char flags = ProgramVariantFlags();
    const bool withFull = !(flags & (4 | 8));
    const std::vector<const TableDef*> tables = EditionTables(flags);
    int total = static_cast<int>(tables.size());
    // The total has to match the number of ReportTableStep calls that follow, or the percentage
    // would end beside 100. With a hook the main lists add 3 steps and the full ones 4, so 30
    // tables would make 37.
    if (m_paramValueTableHook)
        total += MainParamTables.size() + (withFull ? FullParamTables.size() : 0);
    StartSteps(total);

    CreateTablesOf(tables);
    // Scripts run when the edition's tables exist but before the hook's parameter tables are made.
    if (defaultData)
        RunDefaultData();
    // This call is needed without a hook too, because it also makes the new database the current
    // one.
    CreateParamTables(true, withFull);
    DeleteOldFiles();
}

// The marker is stored as a row of the schema version table, in the same column as the real table
// names.
QString TGenerateDB::FullEditionMarker() { return QStringLiteral("*Varodan"); }

QStringList MissingTablesOfSet(const QSqlDatabase& db, TableSet set)
{
    QStringList present;
    // Both sides are compared in lower case, as an engine may report names folded; the result
    // keeps the spelling of the description.
    for (const QString& name : SqlDialect::of(db).tableNames(db))
        present << name.toLower();
    QStringList missing;
    for (const TableDef* table : TablesOfSet(set)) {
        const QString name = QString::fromLatin1(table->name);
        if (!present.contains(name.toLower()))
            missing << name;
    }
    return missing;
}

QStringList SchemaGaps::ColumnNames() const
{
    QStringList names;
    for (const Column& c : columns)
        names << QString::fromLatin1(c.table->name) + QLatin1Char('.') + QString::fromLatin1(c.column->name);
    return names;
}

QString SchemaGaps::Text() const
{
    QStringList parts;
    if (!tables.isEmpty())
        parts << (tables.size() == 1 ? QStringLiteral("1 Tabelle (%1)").arg(tables.first())
                                     : QStringLiteral("%1 Tabellen (%2)").arg(tables.size()).arg(tables.join(QStringLiteral(", "))));
    if (!columns.empty())
        parts << (columns.size() == 1 ? QStringLiteral("1 Spalte (%1)").arg(ColumnNames().first())
                                      : QStringLiteral("%1 Spalten (%2)")
                                            .arg(qsizetype(columns.size()))
                                            .arg(ColumnNames().join(QStringLiteral(", "))));
    for (const QString& view : views)
        parts << QStringLiteral("die Sicht ") + view;
    // The singular is used only when one single thing is missing over the three lists together.
    // One table and one view give "fehlen 1 Tabelle (...) und die Sicht ...". Columns of another
    // type are not mentioned in this text.
    const bool one = tables.size() + qsizetype(columns.size()) + views.size() == 1;
    return (one ? QStringLiteral("fehlt ") : QStringLiteral("fehlen ")) + parts.join(QStringLiteral(" und "));
}

SchemaGaps FindSchemaGaps(const QSqlDatabase& db, const std::vector<const TableDef*>& tables, bool mobileEdition,
                          bool withViews)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    QStringList present;
    for (const QString& name : dialect.tableNames(db))
        present << name.toLower();
    SchemaGaps gaps;
    for (const TableDef* table : tables) {
        const QString name = QString::fromLatin1(table->name);
        // A missing table is listed as a whole and its columns are not, since creating the table
        // brings them along.
        if (!present.contains(name.toLower())) {
            gaps.tables << name;
            continue;
        }
        QHash<QString, DbColumnInfo> columns;  // by lower-case name
        for (const DbColumnInfo& c : dialect.tableColumns(db, name))
            columns.insert(c.name.toLower(), c);
        for (const ColumnDef& c : table->columns) {
            if (c.mobileOnly && !mobileEdition)
                continue;
            const auto found = columns.constFind(QString::fromLatin1(c.name).toLower());
            // The gap holds pointers to the table and to its column description, so the
            // descriptions passed in must outlive the result. A column of an unsuitable type goes
            // into otherTypes as a finished message and is not counted among the missing columns.
            if (found == columns.cend())
                gaps.columns.push_back({table, &c});
            else if (!TypeFits(c, *found))
                gaps.otherTypes << QStringLiteral("Spalte %1.%2 hat den Typ %3 statt %4")
                                       .arg(name, QString::fromLatin1(c.name), TypeText(found->type, found->size),
                                            TypeText(c.type, c.size));
        }
    }
    if (withViews)
        for (const QString& view : StoredViewNames(1))
            if (!dialect.permanentTableExists(db, view))
                gaps.views << view;
    return gaps;
}

bool TGenerateDB::HoldsFullEdition(const QSqlDatabase& db) const
{
    const SqlDialect& dialect = SqlDialect::of(db);
    // The table Gesamt is proof enough. The marker row is the second way to tell, and it still
    // holds when that table has been lost, so an upgrade can make it again.
    if (dialect.tableExists(db, QStringLiteral("Gesamt")))
        return true;
    const QString versions = QString::fromLatin1(SchemaVersionTableDef().name);
    // The query below would throw on a database that has no version table yet, so its absence is
    // answered first.
    if (!dialect.tableExists(db, versions))
        return false;
    QSqlQuery marker = ExecQuery(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TableName = :t").arg(dialect.quoteIdentifier(versions)),
                                 {{QStringLiteral(":t"), FullEditionMarker()}});
    return marker.next() && marker.value(0).toInt() > 0;
}

bool TGenerateDB::UpgradeTablesToVarodan()
{
    // Results of an earlier run are dropped at once, so that neither an early return nor an
    // exception leaves them standing. The method returns false when nothing was missing and true
    // after the gaps have been filled.
    m_made.clear();
    m_unchangedTypes.clear();
    QSqlDatabase db = Connection();
    const SqlDialect& dialect = SqlDialect::of(db);
    const unsigned char flags = ProgramVariantFlags();
    const bool withViews = !(flags & 4);
    // What is there decides what is made: the marker only records that it was done once, and
    // a table or column dropped or lost since is made again.
    const std::vector<const TableDef*> tables = EditionTables(EditionFull);
    // The gaps are found before anything is changed, and the loop below works from this one
    // result. Columns meant for the mobile edition are not asked for, hence the false.
    const SchemaGaps gaps = FindSchemaGaps(db, tables, false, withViews);
    // Differing types are handed on for the caller to show, even if the method then returns false;
    // the upgrade does not convert them.
    m_unchangedTypes = gaps.otherTypes;
    // Value tables only of the lists this program has: the others are never made, so they
    // would count as missing at every run.
    QStringList paramTables;
    if (m_paramValueTableHook)
        for (const QString& name : FullParamTables)
            if ((!m_paramListHook || m_paramListHook(name)) && !dialect.tableExists(db, name))
                paramTables << name;
    if (gaps.Empty() && paramTables.isEmpty())
        return false;
    // The smaller edition has these; a database of the mobile program lacks Adress and Rechte
    // but holds Vorgaenge, which would leave a mixture of both. One of the full edition gets
    // its lost base tables back.
    if (!HoldsFullEdition(db))
        for (const char* name : {"Projekte", "Zeiten", "Adress", "Rechte"})
            if (!dialect.tableExists(db, QString::fromLatin1(name)))
                throw DatabaseError(QStringLiteral("Die Datenbank %1 ist keine der kleineren Ausgabe (ihr fehlt die Tabelle %2): "
                                                   "nicht erweitert, nichts geändert.")
                                        .arg(m_databaseName, QString::fromLatin1(name)));

    // Tables that are already there count as well, because the loop reports a step for them too.
    StartSteps(static_cast<int>(tables.size()) + (m_paramValueTableHook ? FullParamTables.size() : 0));
    QStringList made;
    {
        // All or nothing: a kill or an error part-way leaves the database as it was.
        Transaction transaction(db);
        // Needed here although GenerateTable calls it too: when only columns are missing, no table
        // is generated, and RecordTableVersion at the end would find no table to write to. The
        // methods called from here on open a Transaction of their own inside this one, so the rule
        // above depends on Transaction being nestable.
        EnsureSchemaVersionTable();
        for (const TableDef* table : tables) {
            const QString name = QString::fromLatin1(table->name);
            if (gaps.tables.contains(name)) {
                GenerateTable(*table);
                made << QStringLiteral("Tabelle ") + name;
                continue;
            }
            ReportTableStep(QString::fromLatin1(table->statusName ? table->statusName : table->name));
            // Comparing addresses is enough, because the gaps were built from the pointers in this
            // same list.
            for (const SchemaGaps::Column& missing : gaps.columns) {
                if (missing.table != table)
                    continue;
                const ColumnDef& c = *missing.column;
                const QString column = name + QLatin1Char('.') + QString::fromLatin1(c.name);
                // an identity key cannot be added to rows that exist
                if (c.type == ColumnType::Identity)
                    throw DatabaseError(QStringLiteral("Der Tabelle %1 fehlt ihre Schlüsselspalte %2: sie kann nicht "
                                                       "ergänzt werden, nichts geändert.")
                                            .arg(name, QString::fromLatin1(c.name)));
                if (m_onStatusMessage)
                    m_onStatusMessage(QStringLiteral("Ergänzen von ") + column);
                // PostgreSQL and SQLite both undo ALTER TABLE with the transaction, so an error at
                // a later column takes this one back too.
                ExecSql(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                .arg(dialect.quoteIdentifier(name),
                                     dialect.columnDefinition(QString::fromLatin1(c.name), c.type, c.size, false)));
                made << QStringLiteral("Spalte ") + column;
            }
        }
        // The arguments leave out the main lists and keep value tables that exist.
        CreateParamTables(false, true, true);
        // The view reads Gesamt and Zeiten: made again over the tables as they are now.
        if (withViews)
            ReplaceStoredViews(db, flags);
        // The marker is written in the same transaction as the tables, so it cannot remain behind
        // when they are rolled back.
        RecordTableVersion(FullEditionMarker(), QStringLiteral("1.00"));
        transaction.commit();
    }
    for (const QString& name : std::as_const(paramTables))
        made << QStringLiteral("Tabelle ") + name;
    for (const QString& view : gaps.views)
        made << QStringLiteral("Sicht ") + view;
    // Set only after the commit: a run that failed leaves the list empty and does not name things
    // that were rolled back.
    m_made = made;
    DeleteOldFiles();
    return true;
}

void TGenerateDB::CreateArchivTables(bool isQuendor)
{
    // Tables of the full edition's archive come after the parameter tables of the main lists.
    std::vector<const TableDef*> first, full;
    // A table of the archive that also belongs to SetFull goes into the second list. Both lists
    // keep the order in which TablesOfSet gives the tables.
    for (const TableDef* table : TablesOfSet(SetArchive))
        (table->sets & SetFull ? full : first).push_back(table);
    if (isQuendor)
        full.clear();

    // Without the hook no parameter table is made and no step reported, so the total leaves them
    // out, just as the lambda below returns at once.
    int total = static_cast<int>(first.size() + full.size());
    if (m_archivParamHook)
        total += ArchivMainParamTables.size() + (isQuendor ? 0 : ArchivFullParamTables.size());
    StartSteps(total);

    const auto paramTables = [this](const QStringList& names) {
        if (!m_archivParamHook)
            return;
        for (const QString& name : names)
            GenerateArchivParamTable(m_archivParamHook(name));
    };
    CreateTablesOf(first);
    paramTables(ArchivMainParamTables);
    if (!isQuendor) {
        CreateTablesOf(full);
        paramTables(ArchivFullParamTables);
    }
    DeleteOldFiles();
}

void TGenerateDB::CreateTablesOf(const std::vector<const TableDef*>& tables)
{
    for (const TableDef* table : tables)
        GenerateTable(*table);
}

// The name has to be in the registry, as the pointer is dereferenced at once. Like the three
// methods after it, this one starts no step count, so the progress goes on from the last
// StartSteps.
void TGenerateDB::GenerateFiles() { GenerateTable(*FindTableDef(u"Files")); }

void TGenerateDB::GenerateLogging() { GenerateTable(*FindTableDef(u"Logging")); }

void TGenerateDB::GenerateAnwesenheit() { GenerateTable(*FindTableDef(u"Anwesenheit")); }
void TGenerateDB::GenerateReportColumns() { GenerateTable(*FindTableDef(u"ReportColumns")); }

void TGenerateDB::GenerateTable(const TableDef& table)
{
    ReportTableStep(QString::fromLatin1(table.statusName ? table.statusName : table.name));
    // Done before this table's own transaction begins, so that a failure further down undoes the
    // table but not the version table.
    EnsureSchemaVersionTable();
    QSqlDatabase db = Connection();
    const SqlDialect& dialect = SqlDialect::of(db);
    // A table comes with all its indexes and its version row, or not at all.
    Transaction transaction(db);
    for (const QString& statement : dialect.createTableStatements(table, IsMobileEdition()))
        ExecSql(db, statement);
    RecordTableVersion(QString::fromLatin1(table.name), QString::fromLatin1(table.version));
    transaction.commit();
}

void TGenerateDB::GenerateArchivParamTable(const ArchivParamLayout& layout)
{
    ReportTableStep(layout.datName);
    // TableDef holds Latin-1 names; the dialect checks them as identifiers.
    const QByteArray name = layout.datName.toLatin1();
    // The description below is built from the character pointers of these arrays. They must
    // therefore live until the statements are made; a pointer taken from a temporary would dangle.
    const QByteArray link = layout.linkDetail.toLatin1();
    const QByteArray index = layout.linkDetailIndexName.toLatin1();
    // Archive parameter tables share the same five columns. Only the link column varies, being a
    // number or a text of the layout's size, and it is the one that gets an index.
    const TableDef table{
        .name = name.constData(), .version = "1.00", .sets = SetArchive,
        .columns = {Ident(), layout.linkIsInteger ? Big(link.constData()) : Vc(link.constData(), layout.linkDetailSize),
                    Vc("Name", 20), Small("Typ"), Clob("Data")},
        .indexes = {Index(index.constData(), {link.constData()})}};

    EnsureSchemaVersionTable();
    QSqlDatabase db = Connection();
    Transaction transaction(db);
    for (const QString& statement : SqlDialect::of(db).createTableStatements(table, IsMobileEdition()))
        ExecSql(db, statement);
    RecordTableVersion(layout.datName, QString::fromLatin1(table.version));
    transaction.commit();
}

void TGenerateDB::CreateParamTables(bool withMain, bool withFull, bool onlyMissing)
{
    // Every dataset opened from now on works on the new database.
    SetCurrentDatabaseName(m_databaseName);
    if (!m_paramValueTableHook)
        return;
    QStringList lists;
    if (withMain)
        lists += MainParamTables;
    if (withFull)
        lists += FullParamTables;
    QSqlDatabase db = Connection();
    for (const QString& datName : lists) {
        ReportTableStep(datName);
        // The step is reported before the test, because callers count the skipped lists in their
        // total as well.
        if (onlyMissing && SqlDialect::of(db).tableExists(db, datName))
            continue;
        const QStringList statements = m_paramValueTableHook(datName);
        // Each value table has its own transaction, begun after the hook has delivered the
        // statements. Called outside a larger transaction, an error leaves the tables made before
        // it in place.
        Transaction transaction(db);
        for (const QString& statement : statements)
            ExecSql(db, statement);
        transaction.commit();
    }
}

void TGenerateDB::RunDefaultData()
{
    const QDir folder(ResourceDir() + QStringLiteral("Default/") + ProductName());
    // With an empty product name the path would be the folder Default itself, and scripts lying
    // there would be run.
    if (!ProductName().isEmpty() && folder.exists()) {
        // The scripts run in the order of their names, compared as text: 10-a.sql comes before
        // 2-b.sql.
        const QStringList files = folder.entryList(QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& file : files) {
            if (!file.endsWith(QStringLiteral(".sql"), Qt::CaseInsensitive))
                continue;
            RunScriptText(ReadScriptFile(folder.filePath(file)), file);
        }
    }
    // This must follow the scripts, because it leaves holidays alone that one of them has stored.
    StoreStandardHolidays();
}

void TGenerateDB::StoreStandardHolidays()
{
    // Without holiday regions no employee can be given one, and without a region there are no
    // target hours: a new database starts with the shipped set unless a script stored its own.
    const QString fileName = ResourceDir() + QStringLiteral("holidays-std.txt");
    // The shipped file is optional: without it the database keeps no holidays and no error is
    // raised.
    if (!QFileInfo(fileName).isFile())
        return;
    const QSqlDatabase db = Connection();
    // A stored text of nothing but blanks counts as none.
    if (!ReadIniDataText(db, QStringLiteral("Holidays")).trimmed().isEmpty())
        return;
    WriteIniDataText(db, QStringLiteral("Holidays"), ReadScriptFile(fileName));
}

void TGenerateDB::ExecuteScript(const QString& fileName)
{
    RunScriptText(ReadScriptFile(fileName), QFileInfo(fileName).fileName());
}

void TGenerateDB::RunScriptText(const QString& script, const QString& origin)
{
    QSqlDatabase db = Connection();
    Transaction transaction(db);
    try {
        // all or nothing: a COMMIT of the script's own would keep half of it
        const QStringList statements = SplitSqlScript(script);
        // The whole script is checked before its first statement runs.
        for (const QString& statement : statements)
            if (IsTransactionStatement(statement))
                throw DatabaseError(QStringLiteral("Transaktionsbefehle sind in Skripten nicht erlaubt: %1")
                                        .arg(statement.left(200)));
        for (const QString& statement : statements)
            ExecSql(db, statement);
        // scripts may insert rows with explicit keys
        const SqlDialect& dialect = SqlDialect::of(db);
        // An explicit key does not advance a PostgreSQL sequence: after rows 1 to 5 from a script
        // the next generated key could be 1 again and collide. A script may fill several tables,
        // so the loop goes through the whole list.
        for (const QString& table : dialect.tableNames(db))
            dialect.syncIdentity(db, table);
    } catch (const DatabaseError& e) {
        // The message gains the script's name, while the kind is passed on so that callers can
        // still tell errors apart. The exception leaves the method before the commit.
        throw DatabaseError(QStringLiteral("Fehler im Skript %1: %2").arg(origin, e.message()), e.kind());
    }
    transaction.commit();
}

void TGenerateDB::DeleteOldFiles()
{
    // Only the backups this creator renamed itself; "*.old" files of the user in the same
    // folder are none of its business.
    for (const QString& file : std::as_const(m_renamedFiles))
        QFile::remove(file);
    m_renamedFiles.clear();
}

void TGenerateDB::EnsureSchemaVersionTable()
{
    QSqlDatabase db = Connection();
    const SqlDialect& dialect = SqlDialect::of(db);
    const TableDef& table = SchemaVersionTableDef();
    // This makes the call repeatable, so it can stand before the creation of each table. The
    // version table gets no version row of its own here.
    if (dialect.tableExists(db, QString::fromLatin1(table.name)))
        return;
    Transaction transaction(db);
    for (const QString& statement : dialect.createTableStatements(table, false))
        ExecSql(db, statement);
    transaction.commit();
}

void TGenerateDB::RecordTableVersion(const QString& table, const QString& version)
{
    QSqlDatabase db = Connection();
    const SqlDialect& dialect = SqlDialect::of(db);
    // TableName is the key of the upsert, so recording a table again replaces its version instead
    // of adding a second row. The placeholders bear the names of the columns.
    QSqlQuery query = PrepareQuery(
        db, dialect.upsert(QString::fromLatin1(SchemaVersionTableDef().name),
                           {QStringLiteral("TableName"), QStringLiteral("Version")}, {QStringLiteral("TableName")}));
    dialect.bindValue(query, QStringLiteral(":TableName"), table);
    dialect.bindValue(query, QStringLiteral(":Version"), version);
    ExecQuery(query);
}

// Functions, triggers and the view (SchemaObjects).
void TGenerateDB::CreateViews() { CreateStoredViews(Connection(), ProgramVariantFlags()); }
void TGenerateDB::CreateFunctions()
{
    const QSqlDatabase db = Connection();
    CreateStoredFunctions(db, ProgramVariantFlags());
    // after the tables, which it may read: every road that makes a schema comes here
    SqlDialect::of(db).createReaderRole(db);
}
void TGenerateDB::CreateTriggers() { CreateStoredTriggers(Connection(), ProgramVariantFlags()); }
void TGenerateDB::CheckFunctions() { CheckStoredFunctions(Connection(), ProgramVariantFlags()); }
void TGenerateDB::CheckTriggers() { CheckStoredTriggers(Connection()); }
void TGenerateDB::CheckViews() {}

// Goes through the source row by row and looks each one up in the destination by key. A row that
// is found is updated with bmtAppendUpdate and bmtUpdate, deleted with bmtDelete and left alone
// with bmtAppend. A row that is not found is inserted with bmtAppend and bmtAppendUpdate and
// otherwise passed over. bmtCopy makes the destination anew and inserts without a lookup. The
// destination's changes form one transaction.
void TGenerateDB::BatchMove(const QString& sourceDatabase, const QString& sourceTable, const QString& destTable,
                            TEDBBatchMoveType moveType)
{
    bool cont = true;  // reported, never consulted
    const auto progress = [&](int percent) {
        if (m_onBatchMoveProgress)
            m_onBatchMoveProgress(percent, cont);
    };
    progress(0);

    // An empty source name stands for this object's own database; source and destination may then
    // share one connection.
    QSqlDatabase src = DatabaseConnection(sourceDatabase.isEmpty() ? m_databaseName : sourceDatabase);
    QSqlDatabase dst = Connection();
    const SqlDialect& srcDialect = SqlDialect::of(src);
    const SqlDialect& dstDialect = SqlDialect::of(dst);
    // a copy recreates the destination before it reads the source: onto itself it would
    // commit an empty table
    if (moveType == bmtCopy && src.connectionName() == dst.connectionName()
        && sourceTable.compare(destTable, Qt::CaseInsensitive) == 0)
        throw DatabaseError(QStringLiteral("Die Tabelle %1 kann nicht auf sich selbst kopiert werden.").arg(sourceTable));

    QSqlQuery countQuery = PrepareQuery(src, QStringLiteral("SELECT COUNT(*) FROM ") + srcDialect.quoteIdentifier(sourceTable));
    ExecQuery(countQuery);
    // The number serves the progress display only; the loop itself runs until the source has no
    // more rows.
    const qint64 n = countQuery.next() ? countQuery.value(0).toLongLong() : 0;
    countQuery.finish();  // an open statement would lock the table against the copy below

    Transaction transaction(dst);
    // Types other than bmtCopy create the destination only when it is missing, so an append into a
    // table not yet there works too.
    if (moveType == bmtCopy || !dstDialect.tableExists(dst, destTable))
        CopyTableStructure(sourceTable, sourceDatabase.isEmpty() ? m_databaseName : sourceDatabase, destTable,
                           m_databaseName);

    // Read after the structure was copied, so that a table just made is seen with its columns.
    QStringList destColumns;
    QHash<QString, ColumnType> destTypes;  // by lower-case name
    for (const DbColumnInfo& column : dstDialect.tableColumns(dst, destTable)) {
        destColumns << column.name;
        destTypes.insert(column.name.toLower(), column.type);
    }

    QSqlQuery source(src);
    // Streaming the rows would leave the connection busy; on one connection they are read whole.
    source.setForwardOnly(src.connectionName() != dst.connectionName());
    if (!source.exec(QStringLiteral("SELECT * FROM ") + srcDialect.quoteIdentifier(sourceTable)))
        ThrowSqlError(src, source.lastError(), source.lastQuery());
    const QSqlRecord sourceRecord = source.record();

    // Source field index -> destination column, after the caller's name correction.
    QList<QPair<int, QString>> assigned;
    // Names are matched without regard to case. A source field that has no counterpart in the
    // destination is left out of the transfer without an error.
    for (int i = 0; i < sourceRecord.count(); ++i) {
        QString name = sourceRecord.fieldName(i);
        if (m_onCorrectFieldName)
            m_onCorrectFieldName(name);
        const QString column = FindColumn(destColumns, name);
        if (!column.isEmpty())
            assigned.append({i, column});
    }
    // Key fields: the destination's primary key columns that the source has under that name.
    QList<QPair<int, QString>> keys;
    for (const QString& keyColumn : dstDialect.primaryKeyColumns(dst, destTable)) {
        const QString column = FindColumn(destColumns, keyColumn);
        for (int i = 0; i < sourceRecord.count(); ++i)
            if (!column.isEmpty() && sourceRecord.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
                keys.append({i, column});
    }

    const QString table = dstDialect.quoteIdentifier(destTable);
    QStringList where;
    // Two key columns A and B give A = :k0 AND B = :k1, with the names quoted. bindKeys counts in
    // the same way.
    for (int k = 0; k < keys.size(); ++k)
        where << dstDialect.quoteIdentifier(keys[k].second) + QStringLiteral(" = :k") + QString::number(k);
    // Without keys this is a bare WHERE. That does no harm, as the statements that contain it are
    // prepared only if searchKey holds.
    const QString whereText = QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    QStringList columns, values, sets;
    // The placeholder number is the position in assigned, which bindValues relies on. The letter v
    // keeps these names apart from the keys' k, since the UPDATE statement binds both sets.
    for (int a = 0; a < assigned.size(); ++a) {
        const QString column = dstDialect.quoteIdentifier(assigned[a].second);
        const QString placeholder = QStringLiteral(":v") + QString::number(a);
        columns << column;
        values << placeholder;
        sets << column + QStringLiteral(" = ") + placeholder;
    }

    // Without key columns no row can be looked up, so each one counts as not found: the appending
    // types then insert them all, while bmtUpdate and bmtDelete change nothing.
    const bool searchKey = moveType != bmtCopy && !keys.isEmpty();
    const bool canInsert = moveType == bmtAppend || moveType == bmtAppendUpdate || moveType == bmtCopy;
    const bool canUpdate = (moveType == bmtAppendUpdate || moveType == bmtUpdate) && !assigned.isEmpty();
    // A statement that is not needed stays an unprepared query, because its text may be invalid,
    // for instance with an empty column list.
    const auto prepared = [&](bool needed, const QString& sql) { return needed ? PrepareQuery(dst, sql) : QSqlQuery(dst); };
    QSqlQuery find = prepared(searchKey, QStringLiteral("SELECT 1 FROM ") + table + whereText);
    QSqlQuery update = prepared(searchKey && canUpdate,
                                QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + whereText);
    QSqlQuery remove = prepared(searchKey && moveType == bmtDelete, QStringLiteral("DELETE FROM ") + table + whereText);
    QSqlQuery insert = prepared(canInsert && !assigned.isEmpty(),
                                QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                                    + QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')'));

    // Values as the destination column takes them: the engines read Booleans, dates and
    // numbers back as different types (SQLite gives 0/1 where PostgreSQL needs a Boolean).
    const auto columnValue = [&](const QPair<int, QString>& field) {
        // This reads the current row of the source, so it may be called only after next() has
        // returned true. The names come from the destination's own columns, hence their type is
        // found in the map.
        return dstDialect.toColumnValue(source.value(field.first),
                                        destTypes.value(field.second.toLower(), ColumnType::Clob));
    };
    const auto bindKeys = [&](QSqlQuery& query) {
        for (int k = 0; k < keys.size(); ++k)
            dstDialect.bindValue(query, QStringLiteral(":k") + QString::number(k), columnValue(keys[k]));
    };
    const auto bindValues = [&](QSqlQuery& query) {
        for (int a = 0; a < assigned.size(); ++a)
            dstDialect.bindValue(query, QStringLiteral(":v") + QString::number(a), columnValue(assigned[a]));
    };
    // With an error handler a refused row is reported and skipped; the savepoint keeps the
    // transaction usable after the failed statement.
    const auto write = [&](QSqlQuery& query) {
        // Without a handler the exception passes through BatchMove before the commit, so one
        // refused row ends the whole transfer.
        if (!m_onErrorMessage) {
            ExecQuery(query);
            return;
        }
        ExecSql(dst, QStringLiteral("SAVEPOINT batch_row"));
        try {
            ExecQuery(query);
            ExecSql(dst, QStringLiteral("RELEASE SAVEPOINT batch_row"));
        } catch (const DatabaseError& e) {
            // ROLLBACK TO undoes the row but leaves the savepoint in existence. The RELEASE after
            // it removes it; otherwise one more would pile up with every refused row.
            ExecSql(dst, QStringLiteral("ROLLBACK TO SAVEPOINT batch_row"));
            ExecSql(dst, QStringLiteral("RELEASE SAVEPOINT batch_row"));
            m_onErrorMessage(e.message());
        }
    };

    qint64 k = 0;
    while (source.next()) {
        ++k;
        bool found = false;
        if (searchKey) {
            bindKeys(find);
            ExecQuery(find);
            found = find.next();
            // Only the existence of a row matters. Finishing the lookup frees its result before
            // the destination is written and readies the statement for the next key.
            find.finish();
        }
        if (found) {
            if (canUpdate) {
                bindValues(update);
                bindKeys(update);
                write(update);
            } else if (moveType == bmtDelete) {
                bindKeys(remove);
                write(remove);
            }
        } else if (canInsert && !assigned.isEmpty()) {
            bindValues(insert);
            write(insert);
        }
        // Rows may have been added since the count, and the larger number keeps the result within
        // 100: with n = 100 and k = 101 it is 101 of 101.
        progress(Percent(static_cast<int>(k), static_cast<int>(qMax<qint64>(n, k))));
    }
    // next() returns false at the end of the rows and also after a read error. Without this test
    // an interrupted read would be committed as if it were complete.
    if (source.lastError().isValid())
        ThrowSqlError(src, source.lastError(), source.lastQuery());
    dstDialect.syncIdentity(dst, destTable);  // the rows kept their source keys
    transaction.commit();
}
