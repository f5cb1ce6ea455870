/*
 * Rewrites rows of an older database to fit the newer schema, on the caller's connection. The
 * moves of overtime and mail copy rows with INSERT ... SELECT and then delete them by the same
 * condition, so they need the caller's transaction: a stop between the two would leave rows in
 * both tables. Only the old document paths are read into the program, cut there and written back
 * one by one. SqlDialect supplies the SQL fragments that differ between databases.
 */
#include "UpgradeMigrations.h"

#include "EDBUtils.h"
#include "SchemaUpgrade.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Shows a wait window for the scope of a migration, closed on every way out.
class MigrationWait final {
public:
    MigrationWait(const TUpgradeOptions& options, const QString& title) : m_options(options), m_title(title)
    {
        if (m_options.progress)
            m_options.progress->BeginWait(title, QString());
    }
    ~MigrationWait()
    {
        if (m_options.progress)
            m_options.progress->EndWait();
    }
    MigrationWait(const MigrationWait&) = delete;
    MigrationWait& operator=(const MigrationWait&) = delete;
    // Changes the second line by calling BeginWait again under the same title, so a progress
    // object gets several BeginWait calls but one EndWait and must not count them as pairs.
    void line(const QString& text) const
    {
        if (m_options.progress)
            m_options.progress->BeginWait(m_title, text);
    }
    void progress(int percent) const
    {
        if (m_options.progress)
            m_options.progress->Progress(percent);
    }

private:
    // Held by reference: the options must outlive the wait.
    const TUpgradeOptions& m_options;
    QString m_title;
};

// Entries of projects whose Sonder equals kind are copied to Pausen with absence in TEILLEIST,
// then removed. The WHERE on Projekte makes the LEFT JOIN act as an inner one: an entry without a
// matching project has Sonder NULL and stays.
void moveOvertimeReduction(const QSqlDatabase& db, const TUpgradeOptions& options, int kind, const QString& absence)
{
    const QString title = QStringLiteral("Überstundenabbau wird in Fehlzeit umgebucht.");
    MigrationWait wait(options, title);
    const SqlDialect& d = SqlDialect::of(db);
    // Looks the entries up in Zeiten anew for each delete. Hence the order below: were Zeiten
    // emptied first, the ZeitParam rows would match no ID any more and stay behind.
    const QString ofKind = QStringLiteral("SELECT Zeiten.ID FROM Zeiten LEFT JOIN Projekte ON Zeiten.PROJ_NR = "
                                          "Projekte.PROJ_NR WHERE Projekte.Sonder = :k");
    wait.line(QStringLiteral("Abbau-Stunden als Fehlzeiten speichern"));
    ExecQuery(db,
              QStringLiteral("INSERT INTO Pausen (NR, DATUM, ANZAHL, KOSTEN, GRUPPE, ENDDAT, Bemerk, TEILLEIST) "
                             "SELECT Zeiten.NR, Zeiten.DATUM, Zeiten.ANZAHL, Zeiten.KOSTEN, Zeiten.GRUPPE, "
                             "Zeiten.ENDDAT, %1, :t FROM Zeiten LEFT JOIN Projekte ON Zeiten.PROJ_NR = "
                             "Projekte.PROJ_NR WHERE Projekte.Sonder = :k")
                  .arg(d.textToBlob(QStringLiteral("Zeiten.Bemerk"))),
              {{QStringLiteral(":t"), absence}, {QStringLiteral(":k"), kind}});
    wait.progress(33);
    wait.line(QStringLiteral("Abbau-Stunden in Zeitparameter löschen"));
    // a database without time parameters has none to delete
    if (TableExists(db, QStringLiteral("ZeitParam")))
        ExecQuery(db, QStringLiteral("DELETE FROM ZeitParam WHERE ID_Zeiten IN (%1)").arg(ofKind),
                  {{QStringLiteral(":k"), kind}});
    wait.progress(67);
    wait.line(QStringLiteral("Abbau-Stunden in Zeiten löschen"));
    ExecQuery(db, QStringLiteral("DELETE FROM Zeiten WHERE ID IN (%1)").arg(ofKind), {{QStringLiteral(":k"), kind}});
    wait.progress(100);
}

// Name ends in ".msg" or ".eml", any letter case.
QString mailCondition(const SqlDialect& d)
{
    // "Brief.Msg" gives ".MSG" and matches, so callers must bind :msg and :eml in capitals. A NULL
    // name matches neither, and such a document stays in Dokumente.
    const QString ending = QStringLiteral("UPPER(%1)").arg(d.rightText(QStringLiteral("NAME"), QStringLiteral("4")));
    return QStringLiteral("(%1 = :msg OR %1 = :eml)").arg(ending);
}

}  // namespace

void StdTlGruppenAnlegen(const QSqlDatabase& db)
{
    const QString group = QStringLiteral("Standard");
    ExecQuery(db, QStringLiteral("INSERT INTO StdTlGruppen (Gruppe, BEZEICH) VALUES (:g, :b)"),
              {{QStringLiteral(":g"), group}, {QStringLiteral(":b"), QStringLiteral("Standard-Teilleistungen")}});
    // NULL project numbers need their own test, as an SQL comparison with = never matches them.
    ExecQuery(db,
              QStringLiteral("INSERT INTO StdTl (Gruppe, KUERZEL, BEZEICH) SELECT :g, KUERZEL, BEZEICH "
                             "FROM Teilleistungen WHERE PROJ_NR = :empty OR PROJ_NR IS NULL ORDER BY ID"),
              {{QStringLiteral(":g"), group}, {QStringLiteral(":empty"), QString(QLatin1String(""))}});
}

void UeberstAbbauUmbuchen(const QSqlDatabase& db, const TUpgradeOptions& options)
{
    moveOvertimeReduction(db, options, 5, QStringLiteral("U"));
}

void UeberstAbbauUmbuchen2(const QSqlDatabase& db, const TUpgradeOptions& options)
{
    moveOvertimeReduction(db, options, 3, QStringLiteral("A"));
}

// DISTINCT folds equal pairs within Kostenstellen and NOT EXISTS skips pairs PersGrpMa already
// holds, so a second run on the same data adds nothing. A row counts only if both its flags are
// true.
void PersGrpMaFuellen(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    // An employee without a group name has no membership to record.
    ExecQuery(db,
              QStringLiteral("INSERT INTO PersGrpMa (GrpKuerzel, MaKuerzel) "
                             "SELECT DISTINCT k.PersGrp, k.Kuerzel FROM Kostenstellen k "
                             "WHERE %1 AND %2 AND k.PersGrp IS NOT NULL AND k.PersGrp <> :empty "
                             "AND k.Kuerzel IS NOT NULL AND NOT EXISTS (SELECT 1 FROM PersGrpMa m "
                             "WHERE m.GrpKuerzel = k.PersGrp AND m.MaKuerzel = k.Kuerzel)")
                  .arg(d.booleanTest(QStringLiteral("k.RechteVonPersGrp"), true),
                       d.booleanTest(QStringLiteral("k.Personal"), true)),
              {{QStringLiteral(":empty"), QString(QLatin1String(""))}});
}

// Of IDs 4, 7 and 9 under one number the inner SELECT yields 4, so 7 and 9 are deleted.
void ProjHierarchDoppelteLoeschen(const QSqlDatabase& db)
{
    // rows without a number never collide under the unique key
    ExecSql(db, QStringLiteral("DELETE FROM ProjHierarch WHERE PROJ_NR IS NOT NULL AND ID NOT IN "
                               "(SELECT MIN(ID) FROM ProjHierarch WHERE PROJ_NR IS NOT NULL GROUP BY PROJ_NR)"));
}

void EMailAusDokumenten(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    const SqlBinds binds{{QStringLiteral(":msg"), QStringLiteral(".MSG")}, {QStringLiteral(":eml"), QStringLiteral(".EML")}};
    ExecQuery(db,
              QStringLiteral("INSERT INTO EMail (PROJ_NR, VORG_NR, NAME, VERSION, STATUS, SB, Bemerk, Datum) "
                             "SELECT PROJ_NR, VORG_NR, NAME, VERSION, STATUS, SB, Bemerk, Datum FROM Dokumente "
                             "WHERE %1 ORDER BY ID")
                  .arg(mailCondition(d)),
              binds);
    // Must follow the copy and share its condition and binds, so that the documents deleted are
    // those just copied.
    ExecQuery(db, QStringLiteral("DELETE FROM Dokumente WHERE %1").arg(mailCondition(d)), binds);
}

TDocumentPath SplitDocumentPath(const QString& path)
{
    // The larger index is the last separator of either kind; -1 from both means there is none.
    // "C:\Docs\a.doc" is cut at 7 into "a.doc" and "C:\Docs\"; a path ending in a separator gives
    // an empty name.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    if (cut < 0)
        return {path, QString()};
    return {path.mid(cut + 1), path.left(cut + 1)};
}

void DokumenteFullNameSetzen(const QSqlDatabase& db, const TUpgradeOptions& options)
{
    const QString title = QStringLiteral("Dokumente Feld FullName wird bearbeitet.");
    MigrationWait wait(options, title);
    const SqlDialect& d = SqlDialect::of(db);
    const QString prefix = QStringLiteral("FullName=");
    struct Row {
        qint64 id;
        QString path;
    };
    // The rows are read to the end and the query is closed before the first update, since the
    // updates change Path, the column the SELECT filters on.
    std::vector<Row> rows;
    {
        // The 9 is the length of "FullName=" and must change with the prefix.
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID, Path FROM Dokumente WHERE %1 = :p ORDER BY ID")
                                        .arg(d.leftText(QStringLiteral("Path"), QStringLiteral("9"))),
                                {{QStringLiteral(":p"), prefix}});
        while (q.next())
            rows.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    }
    QSqlQuery update = PrepareQuery(db, QStringLiteral("UPDATE Dokumente SET FullName = :f, Path = :p WHERE ID = :id"));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Counts the rows already done: 4 rows report 0, 25, 50 and 75. Without rows the loop is
        // not entered, so nothing divides by zero.
        wait.progress(int(std::lround(double(i) / double(rows.size()) * 100)));
        const TDocumentPath split = SplitDocumentPath(rows[i].path.mid(prefix.size()));
        d.bindValue(update, QStringLiteral(":f"), split.name);
        d.bindValue(update, QStringLiteral(":p"), split.folder);
        d.bindValue(update, QStringLiteral(":id"), rows[i].id);
        ExecQuery(update);
    }
}
