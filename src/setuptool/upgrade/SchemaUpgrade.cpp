/*
 * Brings a database to the schema version of its edition. UpgradeDatabase compares the stored
 * version with the target, runs the steps of kSteps in order inside one transaction, checks a full
 * edition for gaps, and only then writes the new version and commits. The steps are methods of
 * TUpgradeSteps that select a table with table() or createTable() and then add, widen or convert
 * columns. Data conversions depend on a table version or on a table, column or constraint having
 * been missing, so a second run does not repeat them. The name of the table in work is shared with
 * UpgradeDatabase, whose error message uses it.
 */
#include "SchemaUpgrade.h"

#include "AllParams.h"
#include "CheckDB.h"
#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "DatabaseError.h"
#include "EDBUtils.h"
#include "ExceptionText.h"
#include "PlannerStatistics.h"
#include "PrjDuplizieren.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaObjects.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "TableRebuild.h"
#include "Transaction.h"
#include "UpgradeMigrations.h"
#include "UpgradeTables.h"
#include "VarodanError.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

namespace {

// Versions are compared as text, which gives the right order as long as they keep this fixed
// width: "2023.03" sorts before "2024.01".
const QString kSmallTarget = QStringLiteral("2023.03");
const QString kFullTarget = QStringLiteral("2024.01");

// The steps of one upgrade, on the database under check, inside the upgrade's transaction.
class TUpgradeSteps final {
public:
    // table: where the steps keep the name of the table they work on, for the error message.
    TUpgradeSteps(const QString& databaseName, const TUpgradeOptions& options, QString& table)
        : m_check(databaseName), m_options(options), m_databaseName(databaseName), m_table(table)
    {
        // Progress is optional. The callbacks keep the bare pointer, so the progress object must
        // live as long as the steps.
        if (TUpgradeProgress* progress = options.progress) {
            m_check.SetOnBeginWait([progress](const QString& line1, const QString& line2) { progress->BeginWait(line1, line2); });
            m_check.SetOnEndWait([progress] { progress->EndWait(); });
        }
        // The registry of the program when there is one; else the lists of the edition.
        m_params = AllParams();
        if (!m_params) {
            // Owned here, while a registry from AllParams() is just pointed to. The steps use
            // m_params in both cases.
            m_ownParams = std::make_unique<TAllParams>(small());
            m_params = m_ownParams.get();
        }
    }

    TCheckDB& check() { return m_check; }
    bool askCleanUp() const { return m_askCleanUp; }

    void CheckTeilRg()
    {
        // A new table already has its described columns, so the addField that follows matters for
        // an older one. table() has to come in between, as it hands the table's name to m_check.
        createTable(QStringLiteral("TeilRg"));
        if (table(QStringLiteral("TeilRg")))
            addField("Sortnr", ColumnType::SmallInt, 0, QStringLiteral("TeilRg"), QStringLiteral("Sortnr"));
    }
    void CheckTeilRgParam() { checkParamTable(m_params->TeilRgParams()); }
    void CheckRechnungen()
    {
        if (!table(QStringLiteral("Rechnungen")))
            return;
        addField("Typ", ColumnType::SmallInt);
        addField("Vorlage", ColumnType::Varchar, 80, QStringLiteral("Rechnungen"), QStringLiteral("Vorlage"));
        addField("Locked", ColumnType::Boolean, 0, QStringLiteral("Rechnungen"), QStringLiteral("Locked"));
        // Read once for both conversions: a table at "1.00" gets the rounding and the new column
        // type, one at "2.00" just the new type. Both end at "3.00", so the version is written in
        // the last branch alone.
        const QString v = m_check.GetTableVersion(m_table);
        if (v < QLatin1String("2.00"))
            ExecSql(db(), QStringLiteral("UPDATE Rechnungen SET RECH_NETTO = %1, RECH_BRUTTO = %2, EING_NETTO = %3, "
                                         "EING_BRUTTO = %4")
                              .arg(roundCents("RECH_NETTO"), roundCents("RECH_BRUTTO"), roundCents("EING_NETTO"),
                                   roundCents("EING_BRUTTO")));
        if (v < QLatin1String("3.00")) {
            changeType(QStringLiteral("RtfData"), ColumnType::Blob);
            m_check.SetTableVersion(m_table, QStringLiteral("3.00"));
        }
    }
    void CheckAngebote()
    {
        if (!table(QStringLiteral("Angebote")))
            return;
        addField("Vorlage", ColumnType::Varchar, 80, QStringLiteral("Angebote"), QStringLiteral("Vorlage"));
        addField("Typ", ColumnType::SmallInt);
    }
    void CheckUmsPlan()
    {
        if (table(QStringLiteral("UmsPlan")))
            addField("geleistet", ColumnType::Float, 0, QStringLiteral("Umsatzplanung"), QStringLiteral("geleistet"));
    }
    void CheckPrjFolder() { createTable(QStringLiteral("PrjFolder")); }
    void CheckStdZuschlag()
    {
        // The default rows come in only together with a new table. In an existing one, rows that
        // users changed or deleted stay as they are.
        if (!createTable(QStringLiteral("StdZuschlag")))
            return;
        // the product's default rows, where the program ships them
        const QString script = ResourceDir() + QStringLiteral("Default/") + ProductName() + QStringLiteral("/StdZuschlag.SQL");
        // An edition without this script simply gets an empty table; that is no error.
        if (QFileInfo::exists(script)) {
            TGenerateDB generator(m_databaseName);
            generator.ExecuteScript(script);
        }
    }
    void CheckProjVorlagen() { createTable(QStringLiteral("ProjVorlagen")); }
    void CheckPersGrpMa()
    {
        if (!table(QStringLiteral("PersGrpMa")))
            return;
        // The version keeps the filling to a single run; it is written after the filling has
        // succeeded.
        if (m_check.GetTableVersion(m_table) < QLatin1String("2.00")) {
            PersGrpMaFuellen(db());
            m_check.SetTableVersion(m_table, QStringLiteral("2.00"));
        }
    }
    void CheckProjHierarch()
    {
        if (!table(QStringLiteral("ProjHierarch")) || m_check.ConstraintExists(QStringLiteral("IPrjNr"), m_table))
            return;
        // Duplicates have to go before the index is built, because a unique index cannot be
        // created over rows that share a PROJ_NR.
        ProjHierarchDoppelteLoeschen(db());
        const SqlDialect& d = dialect();
        // An index may carry the name although ConstraintExists did not find it as a constraint.
        // It is dropped first, else the new one would clash with it. The list gives the short
        // name, the database object is called ProjHierarch_IPrjNr.
        for (const DbIndexInfo& index : d.tableIndexes(db(), m_table))
            if (index.name.compare(QLatin1String("IPrjNr"), Qt::CaseInsensitive) == 0)
                ExecSql(db(), QStringLiteral("DROP INDEX %1").arg(d.quoteIdentifier(m_table + QStringLiteral("_IPrjNr"))));
        ExecSql(db(), d.createIndexStatement(m_table, IndexDef{"IPrjNr", {"PROJ_NR"}, true}));
    }
    void CheckMessages()
    {
        if (!table(QStringLiteral("Messages")))
            return;
        const QString caption = QStringLiteral("Messages");
        addField("ParamTable", ColumnType::Varchar, 20, caption, QStringLiteral("ParamTable"));
        addField("ParamID", ColumnType::Integer, 0, caption, QStringLiteral("ParamID"));
        addField("ParamField", ColumnType::Varchar, 20, caption, QStringLiteral("ParamField"));
        addField("Typ", ColumnType::SmallInt, 0, caption, QStringLiteral("Typ"));
    }
    void CheckHOAIInfo()
    {
        if (!table(QStringLiteral("HOAIInfo")))
            return;
        addField("SaveAuftrSumZuschl", ColumnType::SmallInt);
        addField("SavePauschZuschTL", ColumnType::Boolean);
        addField("CalculateSumLph", ColumnType::SmallInt);
    }
    void CheckGanttConn() { createTable(QStringLiteral("GanttConn")); }
    void CheckGanttInfo()
    {
        createTable(QStringLiteral("GanttInfo"));
        if (table(QStringLiteral("GanttInfo")))
            addField("CreateConnections", ColumnType::Boolean);
    }
    void CheckGanttPrefs() { createTable(QStringLiteral("GanttPrefs")); }
    void CheckHOAIZuschlag()
    {
        if (!table(QStringLiteral("HOAIZuschlag")))
            return;
        addField("AndereZS", ColumnType::Clob);
        addField("KErmArten", ColumnType::Varchar, 30, QStringLiteral("HOAIZuschlag"), QStringLiteral("KErmArten"));
    }
    void CheckDokumente()
    {
        if (!table(QStringLiteral("Dokumente")))
            return;
        addField("Size", ColumnType::Integer, 0, QStringLiteral("Dokumente"), QStringLiteral("Size"));
        // addField returns false when it has just added the column, so the names are filled in
        // once and later runs leave them alone.
        if (!addField("FullName", ColumnType::Clob, 0, QStringLiteral("Dokumente"), QStringLiteral("FullName")))
            DokumenteFullNameSetzen(db(), m_options);
    }
    void CheckEMail()
    {
        // The e-mails are taken over when the table is new and there are documents to take them
        // from; without Dokumente the new table stays empty.
        if (createTable(QStringLiteral("EMail")) && TableExists(db(), QStringLiteral("Dokumente")))
            EMailAusDokumenten(db());
    }
    void CheckVorgaenge()
    {
        if (!table(QStringLiteral("Vorgaenge")))
            return;
        const QString caption = QStringLiteral("Vorgaenge");
        addField("DocsRefreshed", ColumnType::Boolean, 0, caption, QStringLiteral("DocsRefreshed"));
        addField("TEILLEIST", ColumnType::Varchar, 20, caption, QStringLiteral("Teilleistung"));
        addField("Parent", ColumnType::Varchar, 30, caption, QStringLiteral("Parent"));
        addField("AlarmID", ColumnType::Integer, 0, caption, QStringLiteral("AlarmID"));
    }
    void CheckMaSollSum() { createTable(QStringLiteral("MaSollSum")); }
    void CheckKostensaetze()
    {
        // The 30 counts only where no table description has the column; see enlarge.
        if (table(QStringLiteral("Kostensaetze")))
            enlarge("NR", QStringLiteral("Kostensaetze"), QStringLiteral("Nr."), 30);
    }
    void CheckKstSatzGruppen()
    {
        if (table(QStringLiteral("KstSatzGruppen")))
            addField("Typ", ColumnType::SmallInt);
    }
    void CheckXRgInfo() { createTable(QStringLiteral("XRgInfo")); }
    void CheckXRgDocuments() { createTable(QStringLiteral("XRgDocuments")); }
    void CheckTeilAng() { createTable(QStringLiteral("TeilAng")); }
    void CheckTeilAngParam() { checkParamTable(m_params->TeilAngParams()); }
    void CheckHOAIAnl()
    {
        if (!table(QStringLiteral("HOAIAnl")))
            return;
        addField("UseVeltra", ColumnType::Boolean, 0, QStringLiteral("HOAIAnl"), QStringLiteral("UseVeltra"));
        addField("PrjData", ColumnType::Clob, 0, QStringLiteral("HOAIAnl"), QStringLiteral("PrjData"));
    }
    void CheckStdVorg()
    {
        // StdVorg decides for both tables. When it is missing, a StdVorgGruppen that is already
        // there is kept, since createTable skips existing tables.
        if (TableExists(db(), QStringLiteral("StdVorg")))
            return;
        createTable(QStringLiteral("StdVorgGruppen"));
        createTable(QStringLiteral("StdVorg"));
    }
    void CheckSollIst()
    {
        if (!table(QStringLiteral("Soll_Ist")))
            return;
        addField("BemerkUeberst", ColumnType::Clob, 0, QStringLiteral("Soll_Ist"), QStringLiteral("Bemerkungen Überstunden"));
        addField("BemerkUrlaub", ColumnType::Clob, 0, QStringLiteral("Soll_Ist"), QStringLiteral("Bemerkungen Urlaub"));
    }
    void CheckStdSatzHistory()
    {
        // The rates are derived from the costs once, when the history table is new; an existing
        // history is not touched.
        if (!createTable(QStringLiteral("StdSatzHistory")))
            return;
        TStdSatzList rates(true);
        rates.StdSaetzeAusKosten(QString(), db());
    }
    void CheckTlParam()
    {
        TProjektParamList* list = m_params->TlParams();
        // Nothing to do without a list in the registry or when the value table exists. Otherwise
        // the definition table is ensured first, because the value table is built from the
        // definitions.
        if (!list || TableExists(db(), list->DatName()))
            return;
        createTable(list->DefDatName());
        createParamValueTable(*list);
    }
    void CheckTeilleistungen()
    {
        if (!table(QStringLiteral("Teilleistungen")))
            return;
        const QString caption = QStringLiteral("Teilleistungen");
        addField("StdSatz", ColumnType::Float, 0, caption, QStringLiteral("Stundensatz"));
        enlarge("PROJ_NR", caption, QStringLiteral("Proj.-Nr."), 30);
        addField("HonorarHOAI", ColumnType::Float, 0, caption, QStringLiteral("Honorar HOAI"));
        addField("StartDate", ColumnType::Timestamp, 0, caption, QStringLiteral("StartDate"));
        addField("EndDate", ColumnType::Timestamp, 0, caption, QStringLiteral("EndDate"));
        // Runs once per database. The clean-up question belongs to the run that inserted the
        // services, so the flag is set here and not on later upgrades.
        if (m_check.GetTableVersion(m_table) < QLatin1String("2.00")) {
            StdTeilleistungenEinfuegen(QString(), QString());
            m_check.SetTableVersion(m_table, QStringLiteral("2.00"));
            m_askCleanUp = true;
        }
    }
    void CheckPausen()
    {
        if (!table(QStringLiteral("Pausen")))
            return;
        // Taken before the conversions, so both compare with the same starting version: "1.00"
        // runs both, "2.00" just the second, "2.10" neither. The version is written once, after
        // the last of them.
        const QString v = m_check.GetTableVersion(m_table);
        enlarge("NR", QStringLiteral("Pausen"), QStringLiteral("Nr."), 10);
        if (v < QLatin1String("2.00"))
            UeberstAbbauUmbuchen(db(), m_options);
        if (v < QLatin1String("2.10")) {
            UeberstAbbauUmbuchen2(db(), m_options);
            m_check.SetTableVersion(m_table, QStringLiteral("2.10"));
        }
    }
    void CheckProjekte()
    {
        if (!table(QStringLiteral("Projekte")))
            return;
        const QString caption = QStringLiteral("Projekte");
        addField("GeleistetAuto", ColumnType::Boolean, 0, caption, QStringLiteral("GeleistetAuto"));
        addField("inGantt", ColumnType::Boolean, 0, caption, QStringLiteral("inGantt"));
        addField("UseVeltra", ColumnType::Boolean, 0, caption, QStringLiteral("UseVeltra"));
        addField("PrjData", ColumnType::Clob, 0, caption, QStringLiteral("PrjData"));
        // The rounding of the order sums is done for tables below "2.00" and marked by the
        // version, so it happens once.
        if (m_check.GetTableVersion(m_table) < QLatin1String("2.00")) {
            ExecSql(db(), QStringLiteral("UPDATE Projekte SET AUFTR_SUM = %1").arg(roundCents("AUFTR_SUM")));
            m_check.SetTableVersion(m_table, QStringLiteral("2.00"));
        }
    }
    void CheckKostenstellen()
    {
        if (!table(QStringLiteral("Kostenstellen")))
            return;
        // A column that was just added gets true in every row. When it existed, the values set by
        // users must stay, hence the test of the result.
        if (!addField("MitUst", ColumnType::Boolean, 0, QStringLiteral("Kostenstellen"), QStringLiteral("MitUst")))
            ExecQuery(db(), QStringLiteral("UPDATE Kostenstellen SET MitUst = :t"), {{QStringLiteral(":t"), true}});
        addField("WindowsUser", ColumnType::Varchar, 20, QStringLiteral("Kostenstellen"), QStringLiteral("WindowsUser"));
    }
    void CheckFunctionsTriggersViews()
    {
        // This step works on no single table. With the name of the last one still set, a lock
        // error would blame the wrong table.
        m_table.clear();
        CheckStoredFunctions(db(), m_options.editionFlags);
        CheckStoredTriggers(db());
        // The view reads Gesamt and Zeiten: while they lack a column of it the check goes on and
        // names what is missing.
        if (!small() && !m_check.ViewExists(QStringLiteral("AufwZeiten")) && viewTablesComplete())
            CreateStoredViews(db(), m_options.editionFlags);
    }
    void CheckAlarmZiel()
    {
        // Goes through the definition table of each parameter list of the registry; those the
        // database lacks are skipped.
        for (int i = 0; i < m_params->ParamsListsCount(); ++i) {
            const TProjektParamList* list = m_params->GetParamsList(i);
            if (!table(list->DefDatName()))
                continue;
            // as the schema creator makes them
            addField("AlarmZiel", ColumnType::Varchar, 20);
            addField("AlarmZielTyp", ColumnType::SmallInt);
        }
    }
    void CheckAdress()
    {
        if (table(QStringLiteral("Adress")))
            addField("Categories", ColumnType::Varchar, 50, QStringLiteral("Adressen"), QStringLiteral("Kategorie"));
    }
    void CheckStdTl()
    {
        // StdTl alone decides: when it is there, neither the groups nor the index are touched.
        if (TableExists(db(), QStringLiteral("StdTl")))
            return;
        createTable(QStringLiteral("StdTlGruppen"));
        createTable(QStringLiteral("StdTl"));
        StdTlGruppenAnlegen(db());
        m_check.AddIndex(QStringLiteral("IGruppe"), QStringLiteral("Gruppe"), false);
    }
    void CheckFavoriten()
    {
        if (!table(QStringLiteral("Favoriten")))
            return;
        addField("LastProjects", ColumnType::Clob);
        addField("MaxLastProjects", ColumnType::Integer);
    }
    void CheckZeiten()
    {
        if (table(QStringLiteral("Zeiten")))
            addField("VORG_NR", ColumnType::Varchar, 30, QStringLiteral("Zeiten"), QStringLiteral("Vorgang"));
    }
    void CheckTaetigkeiten()
    {
        if (table(QStringLiteral("Taetigkeiten")))
            addField("Bemerk", ColumnType::Clob, 0, QStringLiteral("Tätigkeiten"), QStringLiteral("Bemerkungen"));
    }
    void CheckRechte()
    {
        if (!table(QStringLiteral("Rechte")) || m_check.GetTableVersion(m_table) >= QLatin1String("2.00"))
            return;
        // The addition must not run twice, which the version check above ensures. A right of 1001
        // becomes 1065 and one of 999 stays; a second run would make it 1129.
        ExecQuery(db(), QStringLiteral("UPDATE Rechte SET Recht = Recht + 64 WHERE Bereich = :b AND Recht >= 1000"),
                  {{QStringLiteral(":b"), QStringLiteral("FrmPrj1")}});
        m_check.SetTableVersion(m_table, QStringLiteral("2.00"));
    }
    void CheckWochenStd()
    {
        if (table(QStringLiteral("WochenStd")))
            addField("isSingle", ColumnType::Boolean);
    }
    void CheckLogging() { createTable(QStringLiteral("Logging")); }

private:
    // Fetched by name at each use. It is the name UpgradeDatabase opens its transaction with, so
    // the steps' statements belong to that transaction.
    QSqlDatabase db() const { return DatabaseConnection(m_databaseName); }
    const SqlDialect& dialect() const { return SqlDialect::of(db()); }
    // Bit 4 marks the small edition and bit 8 the mobile one. They are tested separately, so flags
    // of 12 are both.
    bool small() const { return (m_options.editionFlags & 4) != 0; }
    bool mobile() const { return (m_options.editionFlags & 8) != 0; }

    // A FLOAT column rounded to cents on both engines (PostgreSQL rounds numeric only; the
    // result is assigned back as a float).
    static QString roundCents(const char* column)
    {
        // For RECH_NETTO this gives ROUND(CAST(RECH_NETTO AS NUMERIC), 2), so that 12.346 becomes
        // 12.35.
        return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), 2)").arg(QLatin1String(column));
    }

    // Makes the table the one the column operations work on; false when the database lacks it
    // (the mobile table set has no Adress or Rechte, for example).
    bool table(const QString& name)
    {
        // Set even when the table is missing, and together with SetTableName below: addField looks
        // up the description under m_table, while m_check changes the table it was given. The two
        // names have to agree.
        m_table = name;
        if (!TableExists(db(), name))
            return false;
        m_check.SetTableName(name);
        return true;
    }

    // Adds a missing column of the current table, typed as the schema describes it where it
    // does (so an upgraded table equals a new one), else as the step says. True when it existed.
    bool addField(const char* field, ColumnType type, int size = 0, const QString& tableCaption = {},
                  const QString& fieldCaption = {})
    {
        // Type and size are replaced together, so a described type is not combined with the step's
        // size.
        if (const ColumnDef* c = describedColumn(m_table, field)) {
            type = c->type;
            size = c->size;
        }
        return m_check.AddFieldOfType(QString::fromLatin1(field), type, size, tableCaption, fieldCaption);
    }

    // Widens a text column of the current table to the width the schema describes where it
    // does (a new database's width), else to the step's.
    void enlarge(const char* field, const QString& tableCaption, const QString& fieldCaption, int size)
    {
        // The step's size is just the fallback for a column without description.
        if (const ColumnDef* c = describedColumn(m_table, field))
            size = c->size;
        m_check.EnlargeFieldVarChar(QString::fromLatin1(field), tableCaption, fieldCaption, size);
    }

    // The same gap search as in refuseSchemaGaps, limited to the two tables the view reads.
    bool viewTablesComplete() const
    {
        const SchemaGaps gaps = FindSchemaGaps(db(), {FindTableDef(u"Gesamt"), FindTableDef(u"Zeiten")}, false, false);
        return gaps.Empty();
    }

    // Null when the table or the column is not described; the callers then use the values of the
    // step. Column names are compared without regard to case. The result points into the table's
    // description and is not owned.
    static const ColumnDef* describedColumn(const QString& table, const char* field)
    {
        const TableDef* def = describedTable(table);
        if (!def)
            return nullptr;
        for (const ColumnDef& c : def->columns)
            if (QString::fromLatin1(c.name).compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    }

    void changeType(const QString& column, ColumnType type)
    {
        // The layout has to list all columns of the table as it is now, not just the changed one.
        // Each keeps its name and size, and only the named column gets another type.
        QList<ReshapeColumn> layout;
        for (const DbColumnInfo& c : dialect().tableColumns(db(), m_table))
            layout << ReshapeColumn{c.name, c.name.compare(column, Qt::CaseInsensitive) == 0 ? type : c.type, c.size, c.name};
        ReshapeTable(db(), m_table, layout);
    }

    static const TableDef* describedTable(const QString& name)
    {
        // The current schema goes first, so a table described in both places is made as in a new
        // database. UpgradeTableDef covers those the schema does not list; null when neither knows
        // the name.
        if (const TableDef* def = FindTableDef(name))
            return def;
        return UpgradeTableDef(name);
    }

    // Creates a table of the schema (or of the upgrade) with its indexes and version row when
    // the database lacks it. True when it was created.
    bool createTable(const QString& name)
    {
        // Set before the test, so m_table names this table whether it is created or already there.
        m_table = name;
        if (TableExists(db(), name))
            return false;
        const TableDef* def = describedTable(name);
        // A missing description ends the upgrade here. Going on would leave out a table that later
        // steps and the new version rely on.
        if (!def)
            throw VarodanError(QStringLiteral("Keine Beschreibung der Tabelle %1").arg(name));
        if (m_options.progress)
            m_options.progress->BeginWait(QStringLiteral("Erzeugen von %1")
                                              .arg(QString::fromLatin1(def->statusName ? def->statusName : def->name)),
                                          QString());
        for (const QString& statement : dialect().createTableStatements(*def, mobile()))
            ExecSql(db(), statement);
        // A new table starts with the version of its description, so steps that compare versions
        // do not convert data in it as if it were old.
        m_check.SetTableVersion(QString::fromLatin1(def->name), QString::fromLatin1(def->version));
        if (m_options.progress)
            m_options.progress->EndWait();
        return true;
    }

    void createParamValueTable(TProjektParamList& list)
    {
        m_table = list.DatName();
        // The definitions must be loaded before CreateSQL, which makes the statements from the
        // list.
        list.LoadParamDef();
        for (const QString& statement : list.CreateSQL(&dialect()))
            ExecSql(db(), statement);
    }

    // Steps 2 and 26: the value table of a parameter list gets the columns of its definitions.
    void checkParamTable(TProjektParamList* list)
    {
        // Without the definition table or the master table the step does nothing and reports no
        // error.
        if (!list || !TableExists(db(), list->DefDatName()) || !TableExists(db(), list->MasterDatName()))
            return;
        if (TableExists(db(), list->DatName())) {
            // An existing value table keeps its rows; CheckDatTableFields works on the definitions
            // loaded just before.
            m_table = list->DatName();
            list->LoadParamDef();
            list->CheckDatTableFields();
        } else {
            createParamValueTable(*list);
        }
    }

    // Keeps a current table of its own, which table() sets; the column operations go to that one.
    TCheckDB m_check;
    // A reference, like m_table: the caller's options must outlive the steps.
    const TUpgradeOptions& m_options;
    QString m_databaseName;
    TAllParams* m_params = nullptr;
    // Empty when the program has a registry of its own; otherwise it holds what m_params points
    // to.
    std::unique_ptr<TAllParams> m_ownParams;
    // The caller's string, not a copy. It outlives this object, so the table's name can still be
    // read after an exception has destroyed the steps.
    QString& m_table;
    bool m_askCleanUp = false;
};

// One entry of the step list. The name is what a failed upgrade reports, and fullOnly leaves the
// step out for the small edition.
struct StepDef {
    const char* name;
    bool fullOnly;
    void (TUpgradeSteps::*run)();
};

// Makes the reported name and the method pointer from one word, so they cannot differ.
#define VARODAN_UPGRADE_STEP(name, full) {#name, full, &TUpgradeSteps::name}
// The position is the step number given to the progress and in failedStep: CheckTeilRg is 1,
// CheckLogging is 45. Inserting a step shifts the numbers after it. The order also matters because
// some steps need earlier ones, as CheckTeilRgParam follows CheckTeilRg. Steps 1 to 28 are for the
// larger editions only.
const StepDef kSteps[] = {
    VARODAN_UPGRADE_STEP(CheckTeilRg, true),        VARODAN_UPGRADE_STEP(CheckTeilRgParam, true),
    VARODAN_UPGRADE_STEP(CheckRechnungen, true),    VARODAN_UPGRADE_STEP(CheckAngebote, true),
    VARODAN_UPGRADE_STEP(CheckUmsPlan, true),       VARODAN_UPGRADE_STEP(CheckPrjFolder, true),
    VARODAN_UPGRADE_STEP(CheckStdZuschlag, true),   VARODAN_UPGRADE_STEP(CheckProjVorlagen, true),
    VARODAN_UPGRADE_STEP(CheckPersGrpMa, true),     VARODAN_UPGRADE_STEP(CheckProjHierarch, true),
    VARODAN_UPGRADE_STEP(CheckMessages, true),      VARODAN_UPGRADE_STEP(CheckHOAIInfo, true),
    VARODAN_UPGRADE_STEP(CheckGanttConn, true),     VARODAN_UPGRADE_STEP(CheckGanttInfo, true),
    VARODAN_UPGRADE_STEP(CheckGanttPrefs, true),    VARODAN_UPGRADE_STEP(CheckHOAIZuschlag, true),
    VARODAN_UPGRADE_STEP(CheckDokumente, true),     VARODAN_UPGRADE_STEP(CheckEMail, true),
    VARODAN_UPGRADE_STEP(CheckVorgaenge, true),     VARODAN_UPGRADE_STEP(CheckMaSollSum, true),
    VARODAN_UPGRADE_STEP(CheckKostensaetze, true),  VARODAN_UPGRADE_STEP(CheckKstSatzGruppen, true),
    VARODAN_UPGRADE_STEP(CheckXRgInfo, true),       VARODAN_UPGRADE_STEP(CheckXRgDocuments, true),
    VARODAN_UPGRADE_STEP(CheckTeilAng, true),       VARODAN_UPGRADE_STEP(CheckTeilAngParam, true),
    VARODAN_UPGRADE_STEP(CheckHOAIAnl, true),       VARODAN_UPGRADE_STEP(CheckStdVorg, true),
    VARODAN_UPGRADE_STEP(CheckSollIst, false),      VARODAN_UPGRADE_STEP(CheckStdSatzHistory, false),
    VARODAN_UPGRADE_STEP(CheckTlParam, false),      VARODAN_UPGRADE_STEP(CheckTeilleistungen, false),
    VARODAN_UPGRADE_STEP(CheckPausen, false),       VARODAN_UPGRADE_STEP(CheckProjekte, false),
    VARODAN_UPGRADE_STEP(CheckKostenstellen, false), VARODAN_UPGRADE_STEP(CheckFunctionsTriggersViews, false),
    VARODAN_UPGRADE_STEP(CheckAlarmZiel, false),    VARODAN_UPGRADE_STEP(CheckAdress, false),
    VARODAN_UPGRADE_STEP(CheckStdTl, false),        VARODAN_UPGRADE_STEP(CheckFavoriten, false),
    VARODAN_UPGRADE_STEP(CheckZeiten, false),       VARODAN_UPGRADE_STEP(CheckTaetigkeiten, false),
    VARODAN_UPGRADE_STEP(CheckRechte, false),       VARODAN_UPGRADE_STEP(CheckWochenStd, false),
    VARODAN_UPGRADE_STEP(CheckLogging, false),
};
#undef VARODAN_UPGRADE_STEP
// Stops the build when an entry is added or lost, so the count and the step numbers used elsewhere
// are looked at again.
static_assert(std::size(kSteps) == 45);

// The current database is the one under check while the upgrade runs.
class CurrentDatabaseScope final {
public:
    // An empty name leaves the current database as it is. The destructor restores the former name
    // on every way out, exceptions included.
    explicit CurrentDatabaseScope(const QString& name) : m_previous(CurrentDatabaseName())
    {
        if (!name.isEmpty())
            SetCurrentDatabaseName(name);
    }
    ~CurrentDatabaseScope() { SetCurrentDatabaseName(m_previous); }
    // A copy would put the former name back too early, while the upgrade still runs.
    CurrentDatabaseScope(const CurrentDatabaseScope&) = delete;
    CurrentDatabaseScope& operator=(const CurrentDatabaseScope&) = delete;

private:
    QString m_previous;
};

// The version says the schema is complete: a full-edition database that lacks a table of its
// edition (base tables included), a column of one or the view (a smaller edition's, an
// /UPGRADEDB an older program left half done, or parts lost since) keeps its version, and what
// is missing is named with the command that makes it. Columns of another type are only named,
// in typeReport. The smaller editions have no such command: /UPGRADEDB makes a full edition.
void refuseSchemaGaps(const QSqlDatabase& db, const TUpgradeOptions& options, const QString& version,
                      QStringList& typeReport)
{
    // For the small and the mobile edition nothing is searched or reported.
    if (options.editionFlags & (4 | 8))
        return;
    const SchemaGaps gaps = FindSchemaGaps(db, EditionTables(options.editionFlags), false, true);
    // Collected before the test below, so differing types are reported whether or not the version
    // is refused.
    for (const QString& line : gaps.otherTypes)
        typeReport << line + QStringLiteral(": nicht geändert");
    if (gaps.Empty())
        return;
    // Thrown before the version is written and before the commit, so a refusal after the steps
    // leaves out both.
    throw VarodanError(QStringLiteral("Der Datenbank der vollen Ausgabe %1: die Version bleibt %2. /UPGRADEDB ergänzt sie.")
                           .arg(gaps.Text(), version));
}

}  // namespace

QString CleanUpQuestion()
{
    // Just the text; whether it is to be asked is told by askCleanUp of the upgrade's result.
    return QStringLiteral("Die Unterscheidung zwischen globalen und projektspezifischen Teilleistungen wurde "
                          "aufgehoben.\nUm eventuelle nicht benötigte Teilleistungseinträge zu finden und zu "
                          "entfernen können Sie bei Extras - Optionen - Wartung die Datenbereinigung aufrufen."
                          "\n\nSoll das jetzt geschehen?");
}

// Exceptions do not leave this function: they end up in result.error with success still false,
// unless the upgrade was already complete. ran tells whether the steps were started at all.
TUpgradeResult UpgradeDatabase(const QString& databaseName, const TUpgradeOptions& options)
{
    TUpgradeResult result;
    const bool small = (options.editionFlags & 4) != 0;
    const QString target = small ? kSmallTarget : kFullTarget;
    // 0 stands for work outside the steps, such as reading the version or the final check.
    int step = 0;
    // Declared outside the try block, because the handlers below read it after the steps are gone.
    QString table;
    try {
        // Has to come before the steps: some of their helpers, such as StdTeilleistungenEinfuegen,
        // are handed no database.
        CurrentDatabaseScope current(databaseName);
        TUpgradeSteps steps(databaseName, options, table);
        result.fromVersion = steps.check().GetDBVersion();
        // Preset, so that the early return and a failure report the version the database still
        // has.
        result.toVersion = result.fromVersion;
        // A newer program's database keeps its version, also when the check is forced: our
        // lower target would make that program repeat its upgrade.
        if (result.fromVersion > target || (result.fromVersion == target && !options.checkDB)) {
            // Nothing to upgrade, but a table lost since the last check is still reported.
            if (result.fromVersion == target)
                refuseSchemaGaps(DatabaseConnection(databaseName), options, result.fromVersion, result.typeReport);
            // A full edition at "2024.01" without a forced check ends here with ran still false;
            // one at "2023.03" goes on to the steps. When the gap check above throws, this line is
            // not reached and the result is a failure without a step.
            result.success = true;
            return result;
        }
        result.ran = true;
        const QSqlDatabase db = DatabaseConnection(databaseName);
        // One transaction for all steps and the version: they are committed together or not at
        // all.
        Transaction transaction(db);
        // Set before the first step, so that the steps' waits for tables in use are limited. An
        // empty statement means there is nothing to set for this engine.
        const QString lockTimeout = SqlDialect::of(db).lockTimeoutStatement(options.lockTimeoutMs);
        if (!lockTimeout.isEmpty())
            ExecSql(db, lockTimeout);
        for (size_t i = 0; i < std::size(kSteps); ++i) {
            if (small && kSteps[i].fullOnly)
                continue;
            // Skipped steps keep their numbers, so in the small edition the first step reported is
            // 29, CheckSollIst.
            step = int(i) + 1;
            (steps.*kSteps[i].run)();
            if (options.progress)
                options.progress->StepDone(step);
        }
        // The steps are done. Without the reset, an error in the gap check, the version or the
        // commit would be blamed on step 45.
        step = 0;
        refuseSchemaGaps(db, options, result.fromVersion, result.typeReport);
        // Must follow the gap check, since the version states that the schema is complete, and
        // precede the commit, so that it is saved together with the changes.
        steps.check().SetDBVersion(target);
        transaction.commit();
        RefreshPlannerStatistics(db);
        result.success = true;
        result.toVersion = target;
        result.askCleanUp = steps.askCleanUp();
        step = 0;
        // Comes after success is set: should the width check throw, error is filled but the
        // upgrade still counts as done.
        result.widthReport = steps.check().CheckTextWidths();
    } catch (const DatabaseError& e) {
        result.error = e.message();
        // The engine's message alone may not tell which table is locked, so the one in work is
        // added when a step has set it.
        if (e.kind() == DbErrorKind::Locked && !table.isEmpty())
            result.error = QStringLiteral("Die Tabelle %1 wird von einem anderen Programm benutzt: %2").arg(table, e.message());
    } catch (const std::exception& e) {
        result.error = ExceptionText(e);
    } catch (...) {
        result.error = QStringLiteral("Unbekannter Fehler");
    }
    if (!result.success) {
        // Steps count from 1 and the array from 0: a failure in step 33 names kSteps[32],
        // CheckPausen. With 0 the name stays empty.
        result.failedStep = step;
        if (step > 0)
            result.failedStepName = QString::fromLatin1(kSteps[step - 1].name);
    }
    return result;
}
