// Projects: the post with its rename, closed flag and refresh lines; moves and duplicate
// numbers; on both engines.
#include "PrjTestTables.h"
#include "PrjMoveWork.h"
#include "PrjPostWork.h"
#include "ProgramInfo.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QTest>

// Checks how a project is saved, moved and closed together with its sub-projects, and the small
// rules around it: closing date, refresh lines, question texts, move target and number check. The
// rules are plain functions compared with table rows. PrjPosten, PrjVerschieben and
// PrjAbschlAntwort work on the test database, which init() fills again before each run. Tests that
// expect a refusal take a snapshot first, catch the VarodanError, compare its text number and then
// require the rows to be as before.
Q_DECLARE_METATYPE(TPrjGeschwister)

namespace {

// A fixed day handed in as "today", so the expected closing dates do not depend on the clock.
const QDate kPrjHeute(2026, 3, 14);

// Null values become empty texts and keep their place, so a missing VORG and an empty one look the
// same in the comparisons.
QStringList prjColumn(const QSqlDatabase& db, const QString& sql)
{
    QStringList values;
    QSqlQuery q = ExecQuery(db, sql);
    while (q.next())
        values << q.value(0).toString();
    return values;
}

// The post finds its row by this ID, since the number may be the very thing it changes.
qint64 prjId(const QSqlDatabase& db, const QString& nr)
{
    return PrjErsteZeile(db, QStringLiteral("SELECT ID FROM Projekte WHERE PROJ_NR = :nr"), {{QStringLiteral(":nr"), nr}})
        .value(QStringLiteral("ID"))
        .toLongLong();
}

// Every place the number of project A lives, in one text per table.
QStringList prjSpuren(const QSqlDatabase& db)
{
    // After init() the parts are "A,C", "A", "A,DUP", "A", "A", "A" and "A,C". The post test
    // builds its expected list in the same order, so a new part has to be added in both places.
    return {prjColumn(db, QStringLiteral("SELECT PROJ_NR FROM Projekte WHERE Ebene = 1 ORDER BY PROJ_NR")).join(u','),
            prjColumn(db, QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = 'A.1'")).join(u','),
            prjColumn(db, QStringLiteral("SELECT PROJ_NR FROM Teilleistungen WHERE KUERZEL = 'TL1' ORDER BY PROJ_NR")).join(u','),
            prjColumn(db, QStringLiteral("SELECT PROJ_NR FROM Zeiten")).join(u','),
            prjColumn(db, QStringLiteral("SELECT PROJ_NR FROM ProjektParam")).join(u','),
            prjColumn(db, QStringLiteral("SELECT PROJ_NR FROM ProjFav")).join(u','),
            prjColumn(db, QStringLiteral("SELECT SortNr FROM Projekte WHERE Ebene = 1 ORDER BY PROJ_NR")).join(u',')};
}

// The number also serves as sort number, and the description is "Projekt " plus the number.
// HOAIPara starts as 'alt' so that the post test can see it being emptied.
void prjInsert(const QSqlDatabase& db, const QString& nr, const QString& vorg, int ebene, bool abg = false)
{
    ExecQuery(db,
              QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, PROJ_BESCH, SortNr, Abgeschlossen, AuftrArt, HOAIPara) "
                             "VALUES (:nr, :vorg, :e, :bez, :nr, :abg, 0, 'alt')"),
              {{QStringLiteral(":nr"), nr},
               {QStringLiteral(":vorg"), vorg.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(vorg)},
               {QStringLiteral(":e"), ebene},
               {QStringLiteral(":bez"), QString(QStringLiteral("Projekt ") + nr)},
               {QStringLiteral(":abg"), abg}});
}

}  // namespace

class TstPrjPostWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void abschlDatum_data();
    void abschlDatum();
    void refreshLines_data();
    void refreshLines();
    void abschlFrage();
    void post_data();
    void post();
    void postClosed();
    void abschlAntwort_data();
    void abschlAntwort();
    void ebeneTiefer_data();
    void ebeneTiefer();
    void move_data();
    void move();
    void duplikatNr_data();
    void duplikatNr();

private:
    TestDatabase m_db;
};

void TstPrjPostWork::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    PrjTestTablesCreate(m_db);
}

void TstPrjPostWork::cleanupTestCase()
{
    PrjTestTablesRelease();
}

// A > A.1 > A.1.1, C (closed); time entry, partial services, parameters and favourite of A; an
// orphaned partial service of "DUP" that a rename to "DUP" collides with.
void TstPrjPostWork::init()
{
    const QSqlDatabase db = m_db.db();
    for (const char* table : {"Projekte", "Teilleistungen", "Zeiten", "ProjektParam", "ProjFav"})
        ExecSql(db, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    prjInsert(db, QStringLiteral("A"), {}, 1);
    prjInsert(db, QStringLiteral("A.1"), QStringLiteral("A"), 2);
    prjInsert(db, QStringLiteral("A.1.1"), QStringLiteral("A.1"), 3);
    prjInsert(db, QStringLiteral("C"), {}, 1, true);
    // Both rows carry the same KUERZEL, so renaming A to "DUP" would give a second TL1 for that
    // number. There is no project "DUP", so the clash comes from this table and not from Projekte.
    ExecSql(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES ('A', 'TL1'), ('DUP', 'TL1')"));
    ExecSql(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR) VALUES ('001', 'A')"));
    ExecSql(db, QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort) VALUES ('A', 'Berlin')"));
    ExecSql(db, QStringLiteral("INSERT INTO ProjFav (KUERZEL, PROJ_NR) VALUES ('MM', 'A')"));
}

void TstPrjPostWork::abschlDatum_data()
{
    QTest::addColumn<bool>("abg");
    QTest::addColumn<QDate>("bisher");
    QTest::addColumn<QDate>("erwartet");
    QTest::newRow("closed, no date: today") << true << QDate() << kPrjHeute;
    QTest::newRow("closed, date kept") << true << QDate(2025, 1, 2) << QDate(2025, 1, 2);
    // The old date is dropped even though it was passed in; an open project has no closing date.
    QTest::newRow("reopened: cleared") << false << QDate(2025, 1, 2) << QDate();
}

void TstPrjPostWork::abschlDatum()
{
    QFETCH(bool, abg);
    QFETCH(QDate, bisher);
    QFETCH(QDate, erwartet);
    QCOMPARE(PrjAbschlDatum(abg, bisher, kPrjHeute), erwartet);
}

void TstPrjPostWork::refreshLines_data()
{
    QTest::addColumn<QString>("alt");
    QTest::addColumn<QString>("neu");
    QTest::addColumn<bool>("bez");
    QTest::addColumn<bool>("extra");
    QTest::newRow("number changed") << "A" << "B" << false << true;
    QTest::newRow("description changed") << "A" << "A" << true << true;
    QTest::newRow("nothing of both") << "A" << "A" << false << false;
    // The marker differs from "B" and the description counts as changed, but a new record still
    // adds no lines.
    QTest::newRow("new record") << PrjNrInsertMarker << "B" << true << false;
}

void TstPrjPostWork::refreshLines()
{
    QFETCH(QString, alt);
    QFETCH(QString, neu);
    QFETCH(bool, bez);
    QFETCH(bool, extra);
    // The lines passed in come first and are kept; the further ones are appended with the same
    // station name.
    const QStringList base{QStringLiteral("REFRESH FrmPrj,PC1")};
    const QStringList both{QStringLiteral("REFRESH FrmAufw,PC1"), QStringLiteral("REFRESH FrmRech,PC1")};
    QCOMPARE(PrjRefreshLinesPost(base, QStringLiteral("PC1"), alt, neu, bez), extra ? base + both : base);
    // A delete adds both lines in every data row, as it does not depend on old and new number or
    // description.
    QCOMPARE(PrjRefreshLinesDelete(base, QStringLiteral("PC1")), base + both);
}

void TstPrjPostWork::abschlFrage()
{
    const TPrjAbschlFrage zu = PrjAbschlFrage(QStringLiteral("P1"), true);
    QCOMPARE(zu.Titel, QStringLiteral("Unterprojekte abschließen"));
    QCOMPARE(zu.Frage, QStringLiteral("Sollen die Unterprojekte des Projektes P1 auch abgeschlossen werden?"));
    // Each entry has its caption before the line break and the explanation after it. The order
    // matters: the entries match the answers 100, 101 and 102 that PrjAbschlAntwort takes.
    QCOMPARE(zu.Links, (QStringList{"Ja\nHauptprojekt und Unterprojekte abschließen",
                                    "Nein\nHauptprojekt abschließen und Unterprojekte unangetastet lassen",
                                    "Abbruch\nHauptprojekt und Unterprojekte unangetastet lassen"}));
    const TPrjAbschlFrage auf = PrjAbschlFrage(QStringLiteral("P1"), false);
    QCOMPARE(auf.Frage, QStringLiteral("Sollen die Unterprojekte des Projektes P1 auch wieder freigegeben werden?"));
    QCOMPARE(auf.Links.at(1), QStringLiteral("Nein\nHauptprojekt wieder freigeben und Unterprojekte unangetastet lassen"));
}

// Renaming A moves every table with it; a refused or failing post leaves every table at A.
void TstPrjPostWork::post_data()
{
    QTest::addColumn<QString>("alt");
    QTest::addColumn<QString>("neu");
    QTest::addColumn<QString>("filter");
    // Text number of the expected VarodanError; 0 means the post goes through.
    QTest::addColumn<int>("fehler");
    QTest::newRow("renamed") << "A" << "B" << "" << 0;
    // Ort is a column of ProjektParam, so the filter is tested against the project together with
    // its parameters.
    QTest::newRow("filter passes") << "A" << "B" << "Ort = 'Berlin'" << 0;
    // The filter is applied to the row as it would be after the post: as A it passes, as B it is
    // refused.
    QTest::newRow("write filter refuses") << "A" << "B" << "PROJ_NR <> 'B'" << 2278;
    QTest::newRow("filter on a parameter refuses") << "A" << "B" << "Ort = 'Bonn'" << 2278;
    QTest::newRow("rename collides") << "A" << "DUP" << "" << 9931;
    // The project row still takes the number B, but the tables that refer to A are not carried
    // along.
    QTest::newRow("new record never renames") << PrjNrInsertMarker << "B" << "" << 0;
    QTest::newRow("new record refused by the write filter") << PrjNrInsertMarker << "B" << "PROJ_NR <> 'B'" << 2278;
}

void TstPrjPostWork::post()
{
    QFETCH(QString, alt);
    QFETCH(QString, neu);
    QFETCH(QString, filter);
    QFETCH(int, fehler);
    const QSqlDatabase db = m_db.db();
    const QStringList vorher = prjSpuren(db);
    TPrjPostRow row;
    row.ID = prjId(db, QStringLiteral("A"));
    row.AltNr = alt;
    row.ProjNr = neu;
    row.ProjBesch = QStringLiteral("neu");
    // Stays 0 when nothing is thrown. Only VarodanError is caught, so a different exception fails
    // the test instead of passing as a refusal.
    int gefangen = 0;
    try {
        PrjPosten(row, filter, kPrjHeute);
    } catch (const VarodanError& e) {
        gefangen = e.textNumber();
    }
    QCOMPARE(gefangen, fehler);
    // The description is checked as well, because it was to become "neu" in the same post and must
    // not survive a refusal.
    if (fehler) {
        QCOMPARE(prjSpuren(db), vorher);
        QCOMPARE(prjColumn(db, QStringLiteral("SELECT PROJ_BESCH FROM Projekte WHERE PROJ_NR = 'A'")), QStringList{"Projekt A"});
        return;
    }
    const bool umbenannt = alt == QLatin1String("A");
    const QString nr = umbenannt ? neu : QStringLiteral("A");
    // Renaming A to B gives "B,C", "B", "B,DUP", "B", "B", "B". With the insert marker it is
    // "B,C", "A", "A,DUP", "A", "A", "A". In both cases the sort number of the posted row is
    // derived from the new number, while C keeps its own.
    QCOMPARE(prjSpuren(db), (QStringList{QString(neu + ",C"), nr, umbenannt ? QString(neu + ",DUP") : QStringLiteral("A,DUP"), nr, nr, nr,
                                         Global()->PrjSortParams().GetPrjSortNr(neu) + ",C"}));
    // The posted row does not set HOAIPara, so the 'alt' from init() has to be gone; null and
    // empty both read as "" here.
    QCOMPARE(prjColumn(db, QStringLiteral("SELECT HOAIPara FROM Projekte WHERE PROJ_NR = '%1'").arg(neu)), QStringList{""});
}

void TstPrjPostWork::postClosed()
{
    const QSqlDatabase db = m_db.db();
    TPrjPostRow row;
    row.ID = prjId(db, QStringLiteral("A"));
    // Old and new number are the same, so this post changes the flag and the date without a
    // rename.
    row.AltNr = row.ProjNr = QStringLiteral("A");
    row.ProjBesch = QStringLiteral("Projekt A");
    row.Abgeschlossen = true;
    // The returned row carries the date the post filled in; it was not set on the way in.
    const TPrjPostRow zu = PrjPosten(row, {}, kPrjHeute);
    QCOMPARE(zu.AbschlDatum, kPrjHeute);
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Abgeschlossen, Abschl_Datum FROM Projekte WHERE PROJ_NR = 'A'"));
    QVERIFY(q.next());
    QVERIFY(q.value(0).toBool());
    QCOMPARE(SqlDialect::toDateTime(q.value(1)).date(), kPrjHeute);
    row.Abgeschlossen = false;
    // Hands the stored date back in, so that the null below comes from the post clearing it and
    // not from an empty input.
    row.AbschlDatum = zu.AbschlDatum;
    // A later day than the closing, so a date renewed on reopening would not pass unnoticed.
    PrjPosten(row, {}, kPrjHeute.addDays(3));
    q = ExecQuery(db, QStringLiteral("SELECT Abgeschlossen, Abschl_Datum FROM Projekte WHERE PROJ_NR = 'A'"));
    QVERIFY(q.next());
    QVERIFY(!q.value(0).toBool());
    QVERIFY(q.value(1).isNull());
}

// A was just closed by its post; the answer decides its sub-projects' flags (C stays closed).
void TstPrjPostWork::abschlAntwort_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("flags");  // A, A.1, A.1.1, C
    QTest::newRow("100: the branch closes") << 100 << "1,1,1,1";
    QTest::newRow("101: sub-projects untouched") << 101 << "1,0,0,1";
    // Undoes the closing of A itself. C was closed before and lies outside the branch, so it is 1
    // in all three rows.
    QTest::newRow("102 (Abbruch): A reopens") << 102 << "0,0,0,1";
}

void TstPrjPostWork::abschlAntwort()
{
    QFETCH(int, link);
    QFETCH(QString, flags);
    const QSqlDatabase db = m_db.db();
    // Stands in for the post that closed A. The dialect writes the boolean, as the engines spell
    // it differently.
    ExecSql(db, QStringLiteral("UPDATE Projekte SET Abgeschlossen = %1 WHERE PROJ_NR = 'A'").arg(m_db.dialect().literal(true)));
    PrjAbschlAntwort(QStringLiteral("A"), link, true);
    QStringList ist;
    // Sorting by number gives A, A.1, A.1.1, C, the order of the expected flags.
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Abgeschlossen FROM Projekte ORDER BY PROJ_NR"));
    while (q.next())
        ist << QString::number(int(q.value(0).toBool()));
    QCOMPARE(ist.join(u','), flags);
}

void TstPrjPostWork::ebeneTiefer_data()
{
    // The siblings before the project, nearest first: with closed P3 and then open P2, the result
    // is P2, or P3 when closed ones count too.
    QTest::addColumn<QList<TPrjGeschwister>>("vorher");
    QTest::addColumn<bool>("mitAbgeschl");
    QTest::addColumn<QString>("ziel");
    const TPrjGeschwister offen{QStringLiteral("P2"), false};
    const TPrjGeschwister zu{QStringLiteral("P3"), true};
    QTest::newRow("nearest sibling") << QList<TPrjGeschwister>{offen} << false << "P2";
    QTest::newRow("past a closed one") << QList<TPrjGeschwister>{zu, offen} << false << "P2";
    QTest::newRow("closed shown") << QList<TPrjGeschwister>{zu, offen} << true << "P3";
    // An empty target means there is no sibling to move under, so the project stays on its level.
    QTest::newRow("only closed ones") << QList<TPrjGeschwister>{zu} << false << "";
    QTest::newRow("first child") << QList<TPrjGeschwister>{} << true << "";
}

void TstPrjPostWork::ebeneTiefer()
{
    QFETCH(QList<TPrjGeschwister>, vorher);
    QFETCH(bool, mitAbgeschl);
    QFETCH(QString, ziel);
    QCOMPARE(PrjEbeneTieferZiel(vorher, mitAbgeschl), ziel);
}

// Moves write VORG and every level of the branch; cycles, unknown targets and refused rows
// change nothing.
void TstPrjPostWork::move_data()
{
    QTest::addColumn<QString>("prj");
    QTest::addColumn<QString>("ziel");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("fehler");
    QTest::addColumn<QString>("ebenen");  // A, A.1, A.1.1, C
    // C is on level 1, so A goes to 2 and its descendants follow with 3 and 4.
    QTest::newRow("branch under C") << "A" << "C" << "" << 0 << "2,3,4,1";
    // An empty target makes A.1 a top-level project: it goes from 2 to 1 and A.1.1 from 3 to 2.
    QTest::newRow("one level up") << "A.1" << "" << "" << 0 << "1,1,2,1";
    QTest::newRow("under itself") << "A" << "A" << "" << 2304 << "1,2,3,1";
    // A.1.1 hangs below A through A.1, so the whole chain above the target is checked and not just
    // its direct parent.
    QTest::newRow("under its sub-project") << "A" << "A.1.1" << "" << 2304 << "1,2,3,1";
    QTest::newRow("unknown target") << "A" << "X" << "" << 2305 << "1,2,3,1";
    // A passes this filter before the move, as its VORG is null, and fails it under C. The levels
    // must then be the old ones again.
    QTest::newRow("write filter refuses") << "A" << "C" << "VORG IS NULL" << 2278 << "1,2,3,1";
}

void TstPrjPostWork::move()
{
    QFETCH(QString, prj);
    QFETCH(QString, ziel);
    QFETCH(QString, filter);
    QFETCH(int, fehler);
    QFETCH(QString, ebenen);
    const QSqlDatabase db = m_db.db();
    // Covers all projects, so a refused move that had touched any other row would show as well.
    const QStringList vorgVorher = prjColumn(db, QStringLiteral("SELECT VORG FROM Projekte ORDER BY PROJ_NR"));
    int gefangen = 0;
    try {
        PrjVerschieben(prj, ziel, filter);
    } catch (const VarodanError& e) {
        gefangen = e.textNumber();
    }
    QCOMPARE(gefangen, fehler);
    QCOMPARE(prjColumn(db, QStringLiteral("SELECT Ebene FROM Projekte ORDER BY PROJ_NR")).join(u','), ebenen);
    const QStringList vorg = prjColumn(db, QStringLiteral("SELECT VORG FROM Projekte ORDER BY PROJ_NR"));
    if (fehler)
        QCOMPARE(vorg, vorgVorher);
    else
        QCOMPARE(prjColumn(db, QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = '%1'").arg(prj)).join(QString()), ziel);
}

void TstPrjPostWork::duplikatNr_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<bool>("vorhanden");
    QTest::addColumn<QString>("fehler");
    QTest::newRow("free") << "A_(1)" << false << "";
    // Blanks alone count as no number.
    QTest::newRow("empty: 470") << "  " << false << "Bitte geben Sie eine Projektnummer ein.";
    // With the next row this marks the limit: 30 characters are accepted, 31 are not.
    QTest::newRow("30 characters") << QString(30, u'x') << false << "";
    QTest::newRow("31 characters") << QString(31, u'x') << false << "Die Projektnummer darf höchstens 30 Zeichen lang sein.";
    // The caller finds out whether the number is taken and passes the answer in; the function only
    // picks the message.
    QTest::newRow("exists") << "A" << true << "Projekt A ist schon vorhanden. Bitte wählen Sie eine andere Nummer.";
}

void TstPrjPostWork::duplikatNr()
{
    QFETCH(QString, nr);
    QFETCH(bool, vorhanden);
    QFETCH(QString, fehler);
    QCOMPARE(PrjDuplikatNrFehler(nr, vorhanden), fehler);
}

VARODAN_TEST_MAIN(TstPrjPostWork)
#include "tst_PrjPostWork.moc"
