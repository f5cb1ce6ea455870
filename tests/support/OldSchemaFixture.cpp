/*
 * Builds a test database by generating the current schema and then undoing parts of it in place,
 * so that a schema upgrade has work to do. BuildOldSchemaDatabase generates first, then changes
 * the layout and adds rows in one transaction, and adds the bulk rows in a second one. Rows must
 * follow the layout changes, because they are written for the old columns and depend on the
 * missing unique key. The edition is program-wide state set by prepareEdition, and later steps
 * read it through AllParams. The remaining functions turn catalogue and rows into sorted text, so
 * two databases can be compared as strings.
 */
#include "OldSchemaFixture.h"

#include "AllParams.h"
#include "BulkStatement.h"
#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "EDBUtils.h"
#include "IniDataText.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaObjects.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlFunctions.h"
#include "TableRebuild.h"
#include "Transaction.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// Replaces the program-wide edition and parameter lists, so whatever an earlier call set up is
// gone afterwards. The lists get true when bit 4 or 8 is set: 13 & 12 is 12, giving true, while 1
// & 12 is 0, giving false.
void prepareEdition(unsigned char editionFlags)
{
    SetProgramVariantFlags(editionFlags);
    InitProductNames();
    SetAllParams(std::make_unique<TAllParams>((editionFlags & (4 | 8)) != 0));
}

void generateCurrent(const QString& databaseName, unsigned char editionFlags)
{
    prepareEdition(editionFlags);
    SetCurrentDatabaseName(databaseName);
    TGenerateDB generator(databaseName);
    // The parameter lists are attached before CreateTables runs; attached later, they could not
    // take part in creating the tables.
    AllParams()->ConnectSchemaCreator(generator);
    generator.CreateTables(false);
    const QSqlDatabase db = DatabaseConnection(databaseName);
    CreateStoredFunctions(db, editionFlags);
    CreateStoredTriggers(db, editionFlags);
    CreateStoredViews(db, editionFlags);
}

// Layout changes of the old program's tables, skipped where the edition lacks the table.
class OldLayout final {
public:
    explicit OldLayout(const QSqlDatabase& db) : m_db(db), m_d(SqlDialect::of(db)) {}

    bool has(const QString& table) const { return TableExists(m_db, table); }
    // A table the edition lacks is passed over, so one list of names can serve several editions.
    void drop(const QString& table) const
    {
        if (has(table))
            DropTable(m_db, table);
    }
    // Columns taken out, text columns narrowed, types changed (name -> type, size).
    void reshape(const QString& table, const QStringList& without, const QList<ReshapeColumn>& changed = {}) const
    {
        if (!has(table))
            return;
        // The new layout starts from the columns the table has now, in their present order, so
        // columns nobody mentions keep their type and size. A name in without or changed that the
        // table lacks has no effect and raises no error.
        QList<ReshapeColumn> layout;
        for (const DbColumnInfo& c : m_d.tableColumns(m_db, table)) {
            if (without.contains(c.name, Qt::CaseInsensitive))
                continue;
            ReshapeColumn column{c.name, c.type, c.size, c.name};
            // Type and size are all that is taken from a change. For Kostensaetze, NR becomes a
            // Varchar of 6 and the other columns pass through as they are.
            for (const ReshapeColumn& change : changed)
                if (change.name.compare(c.name, Qt::CaseInsensitive) == 0) {
                    column.type = change.type;
                    column.size = change.size;
                }
            layout << column;
        }
        ReshapeTable(m_db, table, layout);
    }
    // Deleting first leaves a single row for the table, whether or not one existed and however its
    // name was capitalised. Unlike drop and reshape, this does not check that the table exists;
    // the caller must do so where an edition may lack it.
    void version(const QString& table, const QString& v) const
    {
        ExecQuery(m_db, QStringLiteral("DELETE FROM SchemaTables WHERE UPPER(TableName) = UPPER(:t)"),
                  {{QStringLiteral(":t"), table}});
        ExecQuery(m_db, QStringLiteral("INSERT INTO SchemaTables (TableName, Version) VALUES (:t, :v)"),
                  {{QStringLiteral(":t"), table}, {QStringLiteral(":v"), v}});
    }
    // Needs the table and the named columns to exist in the layout at the time of the call.
    // Columns and values are matched by position.
    void insert(const QString& table, const QStringList& columns, const QVariantList& values) const
    {
        QStringList marks;
        SqlBinds binds;
        for (int i = 0; i < columns.size(); ++i) {
            // The marks are numbered by position: three columns give ":v0, :v1, :v2". If values is
            // shorter than columns, value(i) yields an invalid QVariant instead of reading past
            // the end.
            marks << QStringLiteral(":v%1").arg(i);
            binds.append({marks.last(), values.value(i)});
        }
        ExecQuery(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(m_d.quoteIdentifier(table), m_d.quoteIdentifiers(columns), marks.join(QLatin1String(", "))),
                  binds);
    }

private:
    QSqlDatabase m_db;
    // A reference, so the dialect object must outlive this helper.
    const SqlDialect& m_d;
};

// Runs when neither bit 4 nor bit 8 is set, and before takeBackCommon. The reshape and drop calls
// tolerate missing tables, but the view, the version rows and the ProjHierarch definition are used
// without a check.
void takeBackFullEdition(const OldLayout& old, const QSqlDatabase& db)
{
    for (const char* table : {"TeilRgParam", "TeilRg", "PrjFolder", "StdZuschlag", "ProjVorlagen", "EMail", "MaSollSum",
                              "XRgInfo", "XRgDocuments", "StdVorg", "StdVorgGruppen"})
        old.drop(QString::fromLatin1(table));
    // There is no IF EXISTS here, so the view must already have been created by generateCurrent.
    ExecSql(db, QStringLiteral("DROP VIEW AufwZeiten"));
    old.reshape(QStringLiteral("Rechnungen"), {QStringLiteral("Typ"), QStringLiteral("Vorlage"), QStringLiteral("Locked")},
                {ReshapeColumn{QStringLiteral("RtfData"), ColumnType::Clob, 0, {}}});
    old.version(QStringLiteral("Rechnungen"), QStringLiteral("1.00"));
    old.reshape(QStringLiteral("Angebote"), {QStringLiteral("Vorlage"), QStringLiteral("Typ")});
    old.reshape(QStringLiteral("UmsPlan"), {QStringLiteral("geleistet")});
    // Just the recorded version goes back; the columns of PersGrpMa stay as generated.
    old.version(QStringLiteral("PersGrpMa"), QStringLiteral("1.00"));
    // the old ProjHierarch had a plain index where the unique key is now
    old.drop(QStringLiteral("ProjHierarch"));
    // A copy, so the program's own table definition stays intact for later use. Its whole index
    // list is replaced by one non-unique index on PROJ_NR, which is what lets addMigrationRows
    // store H1 three times.
    TableDef hierarch = *FindTableDef(u"ProjHierarch");
    hierarch.indexes = {IndexDef{"IPrjNr", {"PROJ_NR"}, false}};
    for (const QString& statement : SqlDialect::of(db).createTableStatements(hierarch, false))
        ExecSql(db, statement);
    old.reshape(QStringLiteral("Messages"), {QStringLiteral("ParamTable"), QStringLiteral("ParamID"),
                                             QStringLiteral("ParamField"), QStringLiteral("Typ")});
    old.reshape(QStringLiteral("HOAIInfo"), {QStringLiteral("SaveAuftrSumZuschl"), QStringLiteral("SavePauschZuschTL"),
                                             QStringLiteral("CalculateSumLph")});
    old.reshape(QStringLiteral("HOAIZuschlag"), {QStringLiteral("AndereZS"), QStringLiteral("KErmArten")});
    old.reshape(QStringLiteral("Dokumente"), {QStringLiteral("Size"), QStringLiteral("FullName")});
    old.reshape(QStringLiteral("Vorgaenge"), {QStringLiteral("DocsRefreshed"), QStringLiteral("TEILLEIST"),
                                              QStringLiteral("Parent"), QStringLiteral("AlarmID")});
    old.reshape(QStringLiteral("Kostensaetze"), {}, {ReshapeColumn{QStringLiteral("NR"), ColumnType::Varchar, 6, {}}});
    old.reshape(QStringLiteral("KstSatzGruppen"), {QStringLiteral("Typ")});
    old.reshape(QStringLiteral("HOAIAnl"), {QStringLiteral("UseVeltra"), QStringLiteral("PrjData")});
}

// Runs for both kinds of edition. Reshapes of absent tables do nothing, whereas the version calls
// for Teilleistungen, Pausen and Projekte write their rows unconditionally.
void takeBackCommon(const OldLayout& old, const QSqlDatabase& db)
{
    old.reshape(QStringLiteral("Soll_Ist"), {QStringLiteral("BemerkUeberst"), QStringLiteral("BemerkUrlaub")});
    for (const char* table : {"StdSatzHistory", "TlParam", "TlParamDef", "StdTl", "StdTlGruppen"})
        old.drop(QString::fromLatin1(table));
    old.reshape(QStringLiteral("Teilleistungen"),
                {QStringLiteral("StdSatz"), QStringLiteral("HonorarHOAI"), QStringLiteral("StartDate"), QStringLiteral("EndDate")},
                {ReshapeColumn{QStringLiteral("PROJ_NR"), ColumnType::Varchar, 20, {}}});
    old.version(QStringLiteral("Teilleistungen"), QStringLiteral("1.00"));
    old.reshape(QStringLiteral("Pausen"), {}, {ReshapeColumn{QStringLiteral("NR"), ColumnType::Varchar, 6, {}}});
    old.version(QStringLiteral("Pausen"), QStringLiteral("1.00"));
    old.reshape(QStringLiteral("Projekte"), {QStringLiteral("GeleistetAuto"), QStringLiteral("inGantt"),
                                             QStringLiteral("UseVeltra"), QStringLiteral("PrjData")});
    old.version(QStringLiteral("Projekte"), QStringLiteral("1.00"));
    old.reshape(QStringLiteral("Kostenstellen"), {QStringLiteral("MitUst"), QStringLiteral("WindowsUser")});
    // Each registered parameter list names its own table, so the set of tables depends on the
    // edition. prepareEdition must therefore have run for this same edition before.
    for (int i = 0; i < AllParams()->ParamsListsCount(); ++i)
        old.reshape(AllParams()->GetParamsList(i)->DefDatName(), {QStringLiteral("AlarmZiel"), QStringLiteral("AlarmZielTyp")});
    old.reshape(QStringLiteral("Adress"), {QStringLiteral("Categories")});
    old.reshape(QStringLiteral("Favoriten"), {QStringLiteral("LastProjects"), QStringLiteral("MaxLastProjects")});
    old.reshape(QStringLiteral("Taetigkeiten"), {QStringLiteral("Bemerk")});
    old.reshape(QStringLiteral("WochenStd"), {QStringLiteral("isSingle")});
    // Without this check an edition that has no Rechte table would still get a version row for it.
    if (old.has(QStringLiteral("Rechte")))
        old.version(QStringLiteral("Rechte"), QStringLiteral("1.00"));
    const SqlDialect& d = SqlDialect::of(db);
    // PostgreSQL names the table as well as the trigger in DROP TRIGGER, so the statement is left
    // to the dialect.
    ExecSql(db, d.dropTriggerStatement(QStringLiteral("Projekte"), QStringLiteral("Projekte_BeforeUpdate")));
    WriteIniDataText(db, QStringLiteral("Version"), QStringLiteral("2019.01"));
}

// A fixed time rather than the current one, so that repeated builds store the same rows and their
// checksums can be compared.
const QDateTime kDay(QDate(2019, 3, 4), QTime(8, 0));

// Adds small sets of rows that differ in the details a migration has to tell apart. The values fit
// the reduced layout, so this must run after the takeBack functions.
void addMigrationRows(const OldLayout& old, bool full)
{
    const QStringList staff{QStringLiteral("NR"), QStringLiteral("Kuerzel"), QStringLiteral("Personal"),
                            QStringLiteral("RechteVonPersGrp"), QStringLiteral("PersGrp")};
    // Personal and RechteVonPersGrp occur as true/true, true/false and false/true. G1 holds two
    // people with both set, and G2 holds the two mixed cases.
    old.insert(QStringLiteral("Kostenstellen"), staff, {QStringLiteral("1"), QStringLiteral("AB"), true, true, QStringLiteral("G1")});
    old.insert(QStringLiteral("Kostenstellen"), staff, {QStringLiteral("2"), QStringLiteral("CD"), true, true, QStringLiteral("G1")});
    old.insert(QStringLiteral("Kostenstellen"), staff, {QStringLiteral("3"), QStringLiteral("EF"), true, false, QStringLiteral("G2")});
    old.insert(QStringLiteral("Kostenstellen"), staff, {QStringLiteral("4"), QStringLiteral("GH"), false, true, QStringLiteral("G2")});
    const QStringList prj{QStringLiteral("PROJ_NR"), QStringLiteral("Sonder"), QStringLiteral("AUFTR_SUM"), QStringLiteral("TlSpec")};
    // Sonder takes the values 0, 3 and 5, one project each. The sums 1234.5678 and 10.005 have
    // more than two decimals, so rounding to cents would change them.
    old.insert(QStringLiteral("Projekte"), prj, {QStringLiteral("P0"), 0, 1234.5678, false});
    old.insert(QStringLiteral("Projekte"), prj, {QStringLiteral("P3"), 3, 10.005, false});
    old.insert(QStringLiteral("Projekte"), prj, {QStringLiteral("P5"), 5, 0.0, false});
    const QStringList times{QStringLiteral("NR"), QStringLiteral("PROJ_NR"), QStringLiteral("DATUM"), QStringLiteral("ANZAHL"),
                            QStringLiteral("KOSTEN"), QStringLiteral("GRUPPE"), QStringLiteral("ENDDAT"), QStringLiteral("Bemerk")};
    // The two P5 rows are equal in all the columns given here, so a copy that merged duplicates
    // would lose one. The end is 9000 seconds after 08:00, that is 10:30, which agrees with the
    // 2.5 in ANZAHL. Bemerk contains a single backslash once the C++ escape is resolved.
    for (const char* nr : {"P0", "P3", "P5", "P5"})
        old.insert(QStringLiteral("Zeiten"), times,
                   {QStringLiteral("1"), QString::fromLatin1(nr), kDay, 2.5, 100.0, QStringLiteral("A"), kDay.addSecs(9000),
                    QStringLiteral("Abbau C:\\x")});
    // Pausen already has a row for the same NR and day as the entries above, so rows moved there
    // later do not meet an empty table.
    old.insert(QStringLiteral("Pausen"), {QStringLiteral("NR"), QStringLiteral("DATUM"), QStringLiteral("TEILLEIST")},
               {QStringLiteral("1"), kDay, QStringLiteral("P")});
    const QStringList tl{QStringLiteral("PROJ_NR"), QStringLiteral("KUERZEL"), QStringLiteral("BEZEICH")};
    old.insert(QStringLiteral("Teilleistungen"), tl, {QVariant(), QStringLiteral("LP1"), QStringLiteral("Grundlagen")});
    old.insert(QStringLiteral("Teilleistungen"), tl, {QString(QLatin1String("")), QStringLiteral("LP2"), QStringLiteral("Entwurf")});
    old.insert(QStringLiteral("Teilleistungen"), tl, {QStringLiteral("P0"), QStringLiteral("X"), QStringLiteral("Eigene")});
    // AB and CD are the Kuerzel of the first two Kostenstellen rows. They hold different values
    // for the same Bereich, and AB has the same value under two similar names.
    if (old.has(QStringLiteral("Rechte"))) {
        const QStringList r{QStringLiteral("Kuerzel"), QStringLiteral("Bereich"), QStringLiteral("Recht")};
        old.insert(QStringLiteral("Rechte"), r, {QStringLiteral("AB"), QStringLiteral("FrmPrj1"), 1003});
        old.insert(QStringLiteral("Rechte"), r, {QStringLiteral("CD"), QStringLiteral("FrmPrj1"), 1});
        old.insert(QStringLiteral("Rechte"), r, {QStringLiteral("AB"), QStringLiteral("FrmProj"), 1003});
    }
    // insert does not check for its table, so rows for the tables handled in takeBackFullEdition
    // have to stay behind this return.
    if (!full)
        return;
    // CD already belongs to G1 through its Kostenstellen row, while AB, also in G1, gets no row
    // here.
    old.insert(QStringLiteral("PersGrpMa"), {QStringLiteral("GrpKuerzel"), QStringLiteral("MaKuerzel")},
               {QStringLiteral("G1"), QStringLiteral("CD")});
    // Three equal numbers and a single one: the insert would fail on the second H1 if PROJ_NR
    // still had its unique key.
    for (const char* nr : {"H1", "H1", "H1", "H2"})
        old.insert(QStringLiteral("ProjHierarch"), {QStringLiteral("PROJ_NR")}, {QString::fromLatin1(nr)});
    const QStringList doc{QStringLiteral("PROJ_NR"), QStringLiteral("NAME"), QStringLiteral("Path"), QStringLiteral("Datum")};
    // The names cover a lower-case ending, an upper-case one, and a.msg.txt, which contains .msg
    // without ending in it.
    old.insert(QStringLiteral("Dokumente"), doc, {QStringLiteral("P0"), QStringLiteral("a.msg"), QString(), kDay});
    old.insert(QStringLiteral("Dokumente"), doc, {QStringLiteral("P0"), QStringLiteral("b.EML"), QString(), kDay});
    old.insert(QStringLiteral("Dokumente"), doc, {QStringLiteral("P0"), QStringLiteral("a.msg.txt"), QString(), kDay});
    // With the FullName column gone, the full name sits in Path behind "FullName=". The three rows
    // use a Windows path, a Unix path and a URL; k.doc further down has a plain folder with a
    // trailing backslash and no prefix.
    old.insert(QStringLiteral("Dokumente"), doc, {QStringLiteral("P0"), QStringLiteral("w"), QStringLiteral("FullName=C:\\a\\b.doc"), kDay});
    old.insert(QStringLiteral("Dokumente"), doc, {QStringLiteral("P0"), QStringLiteral("p"), QStringLiteral("FullName=/srv/a/b.doc"), kDay});
    old.insert(QStringLiteral("Dokumente"), doc, {QStringLiteral("P0"), QStringLiteral("u"), QStringLiteral("FullName=https://h/a/b.doc"), kDay});
    old.insert(QStringLiteral("Dokumente"), doc, {QStringLiteral("P0"), QStringLiteral("k.doc"), QStringLiteral("D:\\k\\"), kDay});
    const QStringList rg{QStringLiteral("RECH_NR"), QStringLiteral("RECH_NETTO"), QStringLiteral("RECH_BRUTTO"),
                         QStringLiteral("EING_NETTO"), QStringLiteral("EING_BRUTTO"), QStringLiteral("RtfData")};
    // The amounts have three or four decimals. 60.4449 becomes 60.44 when rounded once, but 60.45
    // when it is first rounded to 60.445. The RTF text has a backslash and non-ASCII letters, so a
    // wrong encoding on conversion would show.
    old.insert(QStringLiteral("Rechnungen"), rg, {QStringLiteral("R1"), 100.004, 119.006, 50.555, 60.4449,
                                                  QStringLiteral("{\\rtf1 Grüße}")});
}

void addVolume(const QSqlDatabase& db, const OldSchemaVolume& v)
{
    // Besides skipping empty volumes, this keeps the modulo by v.projects below from dividing by
    // zero. With days or entriesPerDay at zero, projects and staff are still added, but no time
    // entries.
    if (v.employees <= 0 || v.projects <= 0)
        return;
    Transaction transaction(db);
    {
        // The inner block destroys the bulk statements before the transaction is committed.
        auto prj = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, Sonder, AUFTR_SUM) VALUES (?, ?, ?)"));
        for (int p = 0; p < v.projects; ++p) {
            // Padded to six digits, so project 7 is V000007. The time entries build the same text
            // to refer to it. The letters V and M keep these keys apart from the P and
            // plain-number keys of addMigrationRows.
            prj->bind(0, QStringLiteral("V%1").arg(p, 6, 10, QLatin1Char('0')));
            // Of each twenty consecutive numbers, the one ending the modulo at 7 gets kind 5 and
            // the one at 13 gets kind 3. Fewer than eight projects therefore yield neither.
            prj->bind(1, p % 20 == 7 ? 5 : p % 20 == 13 ? 3 : 0);
            prj->bind(2, 1000.0 + p / 3.0);
            prj->exec();
        }
        prj->finish();
        auto staff = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, Personal) VALUES (?, ?, ?)"));
        for (int e = 0; e < v.employees; ++e) {
            staff->bind(0, QStringLiteral("M%1").arg(e));
            staff->bind(1, QStringLiteral("M%1").arg(e));
            staff->bind(2, true);
            staff->exec();
        }
        staff->finish();
        auto times = PrepareBulkStatement(
            db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ANZAHL, KOSTEN, GRUPPE, ENDDAT, Bemerk) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        const QDateTime start(QDate(2009, 1, 1), QTime(8, 0));
        // Counts on across employees and days, so entries are dealt to the projects in turn: with
        // three projects, entries 0 to 4 go to V000000, V000001, V000002, V000000, V000001. The
        // modulo is taken in 64 bits and its result fits an int.
        qint64 n = 0;
        for (int e = 0; e < v.employees; ++e)
            for (int day = 0; day < v.days; ++day)
                for (int k = 0; k < v.entriesPerDay; ++k) {
                    // Entries are one-hour slots that follow each other from 08:00; k = 1 runs
                    // from 09:00 to 10:00. Up to 24 per day fit before the next day's first slot
                    // begins.
                    const QDateTime from = start.addDays(day).addSecs(k * 3600);
                    times->bind(0, QStringLiteral("M%1").arg(e));
                    times->bind(1, QStringLiteral("V%1").arg(int(n++ % v.projects), 6, 10, QLatin1Char('0')));
                    times->bind(2, from);
                    times->bind(3, 1.0);
                    times->bind(4, 55.0);
                    times->bind(5, QStringLiteral("A"));
                    times->bind(6, from.addSecs(3600));
                    // The first entry of a day has a note and the others pass an invalid QVariant,
                    // so both filled and missing values occur in bulk.
                    times->bind(7, k == 0 ? QVariant(QStringLiteral("Notiz")) : QVariant());
                    times->exec();
                }
        times->finish();
    }
    transaction.commit();
}

}  // namespace

void BuildCurrentDatabase(const QString& databaseName, unsigned char editionFlags)
{
    generateCurrent(databaseName, editionFlags);
}

void PrepareOldSchemaEdition(unsigned char editionFlags) { prepareEdition(editionFlags); }

void BuildOldSchemaDatabase(const QString& databaseName, unsigned char editionFlags, const OldSchemaVolume& volume)
{
    generateCurrent(databaseName, editionFlags);
    const QSqlDatabase db = DatabaseConnection(databaseName);
    // Flags of 1 give true; 13 contains both 4 and 8 and gives false.
    const bool full = (editionFlags & (4 | 8)) == 0;
    {
        // Layout changes and migration rows share one transaction, and an exception on the way
        // skips the commit. The block ends it before addVolume starts its own on the same
        // connection.
        Transaction transaction(db);
        const OldLayout old(db);
        if (full)
            takeBackFullEdition(old, db);
        takeBackCommon(old, db);
        addMigrationRows(old, full);
        transaction.commit();
    }
    addVolume(db, volume);
}

// Names are lower-cased so that differences in capitals do not count. The index that
// takeBackFullEdition gives ProjHierarch appears as "  index iprjnr (proj_nr)".
QString TableCatalogueText(const QSqlDatabase& db, const QString& table)
{
    const SqlDialect& d = SqlDialect::of(db);
    if (!d.permanentTableExists(db, table))
        return {};
    // columns an upgrade adds come last: their order is no part of the layout
    QStringList lines;
    // The type is written as its enum number, which makes the text good for comparing, not for
    // reading.
    for (const DbColumnInfo& c : d.tableColumns(db, table))
        lines << QStringLiteral("  %1 %2 %3").arg(c.name.toLower()).arg(int(c.type)).arg(c.size);
    lines.sort();
    // Indexes are sorted apart from the columns, so they stay together after them. The columns
    // inside an index keep their order, since that is part of its meaning.
    QStringList indexes;
    for (const DbIndexInfo& i : d.tableIndexes(db, table))
        indexes << QStringLiteral("  index %1 (%2)%3")
                       .arg(i.name.toLower(), i.columns.join(QLatin1Char(',')).toLower(),
                            i.unique ? QStringLiteral(" unique") : QString());
    indexes.sort();
    lines += indexes;
    // Written even for a table without a primary key, which then shows empty brackets.
    lines << QStringLiteral("  key (%1)").arg(d.primaryKeyColumns(db, table).join(QLatin1Char(',')).toLower());
    return lines.join(QLatin1Char('\n'));
}

std::map<QString, QString> CatalogueTables(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    std::map<QString, QString> tables;
    for (const QString& t : d.tableNames(db))
        if (d.permanentTableExists(db, t))
            tables[t.toLower()] = TableCatalogueText(db, t);
    return tables;
}

QString CatalogueText(const QSqlDatabase& db, unsigned char editionFlags)
{
    return CatalogueText(db, editionFlags, CatalogueTables(db));
}

QString CatalogueText(const QSqlDatabase& db, unsigned char editionFlags, const std::map<QString, QString>& tables)
{
    const SqlDialect& d = SqlDialect::of(db);
    QStringList out;
    for (const auto& [t, text] : tables)
        out << t + QLatin1Char('\n') + text;
    // Goes through the names expected for the edition and writes the result of the lookup, so a
    // missing function changes its line instead of removing it. A function outside that list does
    // not appear.
    for (const QString& f : StoredFunctionNames(editionFlags))
        out << QStringLiteral("function %1 %2").arg(f).arg(d.functionExists(db, f));
    for (const char* t : {"Projekte", "Rechnungen"})
        out << QStringLiteral("trigger %1 %2")
                   .arg(QLatin1String(t))
                   .arg(d.triggerExists(db, QLatin1String(t), QLatin1String(t) + QStringLiteral("_BeforeUpdate")));
    return out.join(QLatin1Char('\n'));
}

// Fields and rows are both sorted before hashing, so neither column order nor the order in which
// the server returns rows affects the result. withIds = false leaves out columns called ID in any
// capitalisation, but not columns that refer to them.
QString RowChecksums(const QSqlDatabase& db, bool withIds)
{
    const SqlDialect& d = SqlDialect::of(db);
    QStringList tables;
    for (const QString& t : d.tableNames(db))
        if (d.permanentTableExists(db, t))
            tables << t;
    std::sort(tables.begin(), tables.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    QStringList out;
    for (const QString& t : std::as_const(tables)) {
        // One hash per table, so a difference points to the table it is in.
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT * FROM %1").arg(d.quoteIdentifier(t)));
        // Sorting needs all rows at once, so a whole table is held in memory as text.
        QStringList rows;
        while (q.next()) {
            QStringList fields;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                if (withIds || r.fieldName(i).compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                    fields << r.fieldName(i).toLower() + QLatin1Char('=') +
                              (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            fields.sort();
            rows << fields.join(QLatin1Char('|'));
        }
        rows.sort();
        for (const QString& row : std::as_const(rows))
            hash.addData(row.toUtf8());
        // The row count next to the hash tells added or lost rows from changed ones. An empty
        // table still gets a line, with count 0.
        out << QStringLiteral("%1 %2 %3").arg(t.toLower()).arg(rows.size()).arg(QString::fromLatin1(hash.result().toHex()));
    }
    return out.join(QLatin1Char('\n'));
}
