#pragma once

#include "TableDef.h"

#include <QString>
#include <QStringList>

#include <functional>

class QSqlDatabase;

// Brings an existing database up to the schema version of the running program when it is
// opened. The version lives in IniData.Version and is compared as plain text, so it must keep
// the form yyyy.mm. Every step runs together with its version update in one transaction: a
// failing step leaves the database at its previous version, and the next open tries again.
// Engine errors pass to the caller as DatabaseError.
class TCheckDB final {
public:
    // The wait window of a column adder that was given a table caption: shown before the
    // ALTER statement, hidden afterwards (also on an error).
    using BeginWaitEvent = std::function<void(const QString& line1, const QString& line2)>;
    using EndWaitEvent = std::function<void()>;

    // aDatDir: the database under check (empty: the current database).
    explicit TCheckDB(const QString& aDatDir);
    ~TCheckDB();
    TCheckDB(const TCheckDB&) = delete;
    TCheckDB& operator=(const TCheckDB&) = delete;

    QString CheckDatDir() const { return m_checkDatDir; }

    // "2023.03" for the smaller editions (bit 2 of the edition flags), else "2024.01".
    static QString TargetVersion();

    // Runs the upgrade when the stored version is lower than the target, or when the user
    // settings force it ([Data] CheckDB). A database of a newer version is left alone. The
    // upgrade also looks for texts over their column's width (CheckTextWidths). The stored SQL
    // functions are checked at every run: missing or changed ones are (re)created.
    void Execute();

    // Texts longer than their VARCHAR column allows, which a local database made before the
    // width was enforced may hold: one line per column ("Tabelle.Spalte: n Zeilen länger als w
    // Zeichen, die längste m"). Nothing is changed; the lines go to the report handler too.
    QStringList CheckTextWidths();
    using ReportEvent = std::function<void(const QStringList& lines)>;
    void SetOnReport(ReportEvent handler) { m_onReport = std::move(handler); }

    // Empty when IniData has no Version column, no row or no value.
    QString GetDBVersion();
    // Adds the Version column when missing; an empty IniData gets a row holding the version.
    void SetDBVersion(const QString& version);
    // Runs one upgrade step and stores the version it leads to, all in one transaction. This
    // is the entry point for the set-up tool's per-table upgrade steps; a step may use the
    // column adders (they join the transaction) but not CheckAnwesenheit.
    void RunUpgradeStep(const std::function<void()>& step, const QString& version);

    // The partial index of the unsent time entries (mobile edition), so that the count before
    // the login does not read the whole table; made at every open when missing.
    void CheckUnsentIndex();

    // Indexes that databases made by older programs lack (ZeitSerien.IDZeit); checked at every
    // run, as an index changes no data.
    void CheckIndexes();
    // Column isSingle of WochenStd.
    void CheckWochenStd();
    // Columns of the logins in Kostenstellen: WindowsUser (the system account) and LoginToken
    // (the remembered login). Checked at every run, as databases of the same version lack them.
    void CheckKostenstellen();
    // The unique index on (DlgName, IdDlg) of DlgSettings, checked at every run. A table that
    // already repeats a number keeps going without it (the next tree save renumbers the
    // repeated rows); the report handler says so. True when the index is there.
    bool CheckDlgSettings();
    // The value columns of the registry's project parameters in ProjektParam of the current
    // database, one transaction. Without a registry there is nothing to check.
    void CheckParameter();
    // Creates table Anwesenheit when the database under check lacks it (own transaction).
    void CheckAnwesenheit();
    // Creates table ReportColumns when the database under check lacks it (databases made
    // before the table joined the base set); run at every check, whatever the version.
    void CheckReportColumns();

    // The table the column adders work on, in the database under check.
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString& table);

    // Column adders: true when the column already existed, false when it was added. Names are
    // checked as identifiers. A table caption opens the wait window while the table changes.
    bool AddFieldFloat(const QString& field, const QString& tableCaption = {}, const QString& fieldCaption = {});
    // With an index name the new column also gets an index of that name.
    bool AddFieldVarChar(const QString& field, const QString& tableCaption, const QString& fieldCaption,
                         int length, const QString& indexName = {});
    bool AddFieldClob(const QString& field, const QString& tableCaption = {}, const QString& fieldCaption = {});
    bool AddFieldBool(const QString& field, const QString& tableCaption = {}, const QString& fieldCaption = {});
    bool AddFieldTimestamp(const QString& field, const QString& tableCaption = {}, const QString& fieldCaption = {});

    // The further column operations of the set-up tool's upgrade steps, same rules.
    bool AddFieldInteger(const QString& field, const QString& tableCaption = {}, const QString& fieldCaption = {});
    bool AddFieldSmallInt(const QString& field, const QString& tableCaption = {}, const QString& fieldCaption = {});
    // A column of any type (for a column whose type the schema's description gives).
    bool AddFieldOfType(const QString& field, ColumnType type, int size, const QString& tableCaption = {},
                        const QString& fieldCaption = {});
    // Widens a VARCHAR column narrower than size, keeping every row, index and trigger: false
    // when it was widened, true otherwise (also when the column is missing).
    bool EnlargeFieldVarChar(const QString& field, const QString& tableCaption, const QString& fieldCaption,
                             int size);
    // Indexes are the schema creator's business: nothing to do.
    bool AddIndex(const QString& indexName, const QString& field, bool unique);

    // Catalogue of the database under check. A unique key of that name on the table.
    bool ConstraintExists(const QString& constraint, const QString& table);
    // A view (or table) of that name.
    bool ViewExists(const QString& view);
    // The schema version of a table as its SchemaTables row holds it ("0.00" without a row),
    // and setting it (the SchemaTables table is made when missing).
    QString GetTableVersion(const QString& table);
    void SetTableVersion(const QString& table, const QString& version);

    void SetOnBeginWait(BeginWaitEvent handler) { m_onBeginWait = std::move(handler); }
    void SetOnEndWait(EndWaitEvent handler) { m_onEndWait = std::move(handler); }

private:
    bool AddField(const QString& field, ColumnType type, int size, const QString& indexName,
                  const QString& tableCaption, const QString& fieldCaption);
    QSqlDatabase CheckConnection() const;
    QSqlDatabase TableConnection() const;
    void StoreVersion(const QString& version);

    QString m_checkDatDir;
    QString m_tableName;
    QString m_tableDatabase;  // database of m_tableName (empty: the current one)
    BeginWaitEvent m_onBeginWait;
    EndWaitEvent m_onEndWait;
    ReportEvent m_onReport;
};

// The check at open: TCheckDB on the current database, executed once.
void CheckDatabase();
