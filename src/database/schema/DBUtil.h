#pragma once

#include "TableDef.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QSqlDatabase;
class QSqlQuery;

// The tables of a set the database lacks, in the set's order (SetFull: the full edition's own).
QStringList MissingTablesOfSet(const QSqlDatabase& db, TableSet set);

// What a database lacks of the tables of an edition, compared with their descriptions: tables,
// the columns of the tables it has, the view. Columns it has beyond the descriptions are none of
// its business.
struct SchemaGaps {
    struct Column {
        const TableDef* table;
        const ColumnDef* column;
    };
    QStringList tables;           // missing tables, in the order of the descriptions
    std::vector<Column> columns;  // missing columns of the tables present
    QStringList views;            // missing views
    // Columns that exist with another type than described ("Spalte Gesamt.RgNr hat den Typ
    // CLOB statt VARCHAR(20)"): named, never altered.
    QStringList otherTypes;

    bool Empty() const { return tables.isEmpty() && columns.empty() && views.isEmpty(); }
    // "Table.Column" of each missing column.
    QStringList ColumnNames() const;
    // What is missing with its verb: "fehlt 1 Tabelle (Rechte)", "fehlen 2 Spalten (Zeiten.Bemerk,
    // Gesamt.RgNr) und die Sicht AufwZeiten".
    QString Text() const;
};

// tables: the descriptions to compare with; mobileEdition: with the columns only the mobile
// edition has; withViews: the edition has the view.
SchemaGaps FindSchemaGaps(const QSqlDatabase& db, const std::vector<const TableDef*>& tables, bool mobileEdition,
                          bool withViews);

enum TEDBBatchMoveType { bmtAppend, bmtAppendUpdate, bmtCopy, bmtDelete, bmtUpdate };

// Layout of the archive table of one parameter list, where every parameter value is a row
// (name, type, data) linked to its master row.
struct ArchivParamLayout {
    QString datName;             // table name
    QString linkDetail;          // link column
    bool linkIsInteger = false;  // BIGINT link; else VARCHAR(linkDetailSize)
    int linkDetailSize = 20;
    QString linkDetailIndexName; // index on the link column
};

// Creates a database of the running edition with the schema of its edition, or adds to one:
// the full edition's tables, an archive database, single tables. Also runs script files and
// copies rows between tables. One object serves one job on one database; every step throws a
// DatabaseError (or VarodanError) on failure.
class TGenerateDB final {
public:
    using StatusMessageEvent = std::function<void(const QString& text)>;
    using ProgressEvent = std::function<void(int percent, bool& cont)>;
    using CorrectFieldNameEvent = std::function<void(QString& fieldName)>;
    using ErrorMessageEvent = std::function<void(const QString& text)>;

    // Where the parameter registry plugs in. ParamValueTableHook gets the name of a parameter
    // list's value table, loads the list's definitions and returns the statements that create
    // the value table. ArchivParamHook gives the archive layout of a list. While a hook is
    // unset no such tables are made and their steps are not counted.
    using ParamValueTableHook = std::function<QStringList(const QString& datName)>;
    using ArchivParamHook = std::function<ArchivParamLayout(const QString& datName)>;
    // Whether this program has the parameter list of that value table (without it, every list
    // the value-table hook is asked for counts as there).
    using ParamListHook = std::function<bool(const QString& datName)>;

    explicit TGenerateDB(const QString& databaseName, const QString& description = QString());
    ~TGenerateDB();
    TGenerateDB(const TGenerateDB&) = delete;
    TGenerateDB& operator=(const TGenerateDB&) = delete;

    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name);
    QString Description() const { return m_description; }
    void SetDescription(const QString& description) { m_description = description; }

    void SetOnStatusMessage(StatusMessageEvent handler) { m_onStatusMessage = std::move(handler); }
    void SetOnBatchMoveProgress(ProgressEvent handler) { m_onBatchMoveProgress = std::move(handler); }
    void SetOnCorrectFieldName(CorrectFieldNameEvent handler) { m_onCorrectFieldName = std::move(handler); }
    void SetOnErrorMessage(ErrorMessageEvent handler) { m_onErrorMessage = std::move(handler); }
    void SetParamValueTableHook(ParamValueTableHook hook) { m_paramValueTableHook = std::move(hook); }
    void SetArchivParamHook(ArchivParamHook hook) { m_archivParamHook = std::move(hook); }
    void SetParamListHook(ParamListHook hook) { m_paramListHook = std::move(hook); }

    // CreateDatabase, CreateTables, CreateViews, CreateFunctions, CreateTriggers.
    void Execute(const QString& path, bool defaultData);
    // Registers the database (on the local engine its file goes into path, made mode 0600).
    void CreateDatabase(const QString& path);
    // The tables of the running edition, then the standard data of its product folder (each
    // script in one transaction, by file name) and the shipped holiday definitions (unless a
    // script stored some), then the parameter value tables.
    void CreateTables(bool defaultData);
    // Adds the full edition's tables to a database of the smaller edition, and completes a
    // database of the full edition, all in one transaction: each table of the full edition,
    // base tables included (and each value table of the program's full-edition parameter
    // lists), only where it is missing, each missing column of a table it has (as described,
    // without a default), so a database an older program left half done, or one that lost
    // tables or columns since, is completed; then the view again and the marker row
    // FullEditionMarker() in SchemaTables, written last. What is there decides: false when
    // nothing is missing (nothing changed), whatever the marker says. A column of another type
    // is left as it is (UnchangedTypes). A database that is neither of the full edition (it
    // holds Gesamt or the marker) nor of the smaller one (one made for the mobile program lacks
    // its tables Adress and Rechte) is refused with a DatabaseError before anything is written.
    bool UpgradeTablesToVarodan();
    // What the last UpgradeTablesToVarodan made ("Tabelle Rechte", "Spalte Zeiten.Bemerk",
    // "Sicht AufwZeiten") and the columns it found with another type and left alone.
    QStringList Made() const { return m_made; }
    QStringList UnchangedTypes() const { return m_unchangedTypes; }
    // The SchemaTables row that says the full edition's tables were all added.
    static QString FullEditionMarker();
    // Builds an archive database (the object is made for the archive's name).
    void CreateArchivTables(bool isQuendor);

    // Stored SQL functions, triggers and the view of the edition; the checks re-create
    // missing functions and the trigger on Projekte. CreateFunctions also makes the reader
    // role that user-written SQL runs as on PostgreSQL, where the login may create roles.
    // A missing view is left to the upgrade.
    void CreateViews();
    void CreateFunctions();
    void CreateTriggers();
    void CheckFunctions();
    void CheckTriggers();
    void CheckViews();

    // Runs a file of ";"-separated statements in one transaction.
    void ExecuteScript(const QString& fileName);

    // Tables outside every set, made on request.
    void GenerateFiles();
    void GenerateAnwesenheit();
    void GenerateReportColumns();  // a base table that older databases lack
    void GenerateLogging();  // the table the change-logging triggers write

    // Copies the rows of a table of another database (or of this one) into a table of this
    // database, in one transaction. Without a structure the destination is recreated from
    // the source's (bmtCopy, or when it does not exist yet).
    void BatchMove(const QString& sourceDatabase, const QString& sourceTable, const QString& destTable,
                   TEDBBatchMoveType moveType);

private:
    QSqlDatabase Connection() const;
    void ReportTableStep(const QString& name);
    void StartSteps(int total);
    void GenerateTable(const TableDef& table);
    void GenerateArchivParamTable(const ArchivParamLayout& layout);
    void CreateParamTables(bool withMain, bool withFull, bool onlyMissing = false);
    void CreateTablesOf(const std::vector<const TableDef*>& tables);
    bool HoldsFullEdition(const QSqlDatabase& db) const;
    void RunDefaultData();
    void StoreStandardHolidays();
    void RunScriptText(const QString& script, const QString& origin);
    void DeleteOldFiles();
    void EnsureSchemaVersionTable();
    void RecordTableVersion(const QString& table, const QString& version);

    QString m_databaseName;
    QString m_description;
    StatusMessageEvent m_onStatusMessage;
    ProgressEvent m_onBatchMoveProgress;
    CorrectFieldNameEvent m_onCorrectFieldName;
    ErrorMessageEvent m_onErrorMessage;
    ParamValueTableHook m_paramValueTableHook;
    ArchivParamHook m_archivParamHook;
    ParamListHook m_paramListHook;
    QStringList m_made;
    QStringList m_unchangedTypes;
    QStringList m_renamedFiles;  // backups a restructure made beside the database file
    int m_tableNr = 1;
    int m_anzTables = 0;
};
