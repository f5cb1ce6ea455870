// The project window's core without widgets on both engines: the post of the record on
// "Allgemein" with its refusals, rename and sub-project question, the answer to it, what the
// window applies after it, the tree and grid after a grid post, the queries and writes of its
// commands.
#include "AllParams.h"
#include "DriverError.h"
#include "FilterDefs.h"
#include "MemTable.h"
#include "PrjColumnWork.h"
#include "PrjPostWork.h"
#include "PrjTestTables.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProjektBefehle.h"
#include "ProjektParam.h"
#include "ProjektWork.h"
#include "ProjektKern.h"
#include "ProjektIds.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"
#include "VroTypes.h"

#include <QHash>
#include <QMimeData>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

using Kind = TOutcome::Kind;

const QDate kHeute(2026, 3, 14);

QString pkColumn(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds = {})
{
    QStringList values;
    QSqlQuery q = ExecQuery(db, sql, binds);
    while (q.next())
        values << q.value(0).toString();
    return values.join(u',');
}

// Every place project A's number lives, and the closed flags of the branch and C.
QString pkSpuren(const QSqlDatabase& db)
{
    return QStringList{pkColumn(db, QStringLiteral("SELECT PROJ_NR || ':' || PROJ_BESCH FROM Projekte ORDER BY PROJ_NR")),
                       pkColumn(db, QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = 'A.1'")),
                       pkColumn(db, QStringLiteral("SELECT PROJ_NR FROM Teilleistungen ORDER BY PROJ_NR")),
                       pkColumn(db, QStringLiteral("SELECT PROJ_NR FROM Zeiten")),
                       pkColumn(db, QStringLiteral("SELECT PROJ_NR FROM ProjFav"))}
        .join(u" | ");
}

QString pkFlags(const QSqlDatabase& db)
{
    QStringList flags;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Abgeschlossen FROM Projekte ORDER BY PROJ_NR"));
    while (q.next())
        flags << (q.value(0).toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    return flags.join(u',');
}

void pkInsert(const QSqlDatabase& db, const QString& nr, const QString& vorg, int ebene, bool abg = false)
{
    ExecQuery(db,
              QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, PROJ_BESCH, SortNr, Abgeschlossen, AuftrArt, Beginn_Datum) "
                             "VALUES (:nr, :vorg, :e, :bez, :nr, :abg, 0, :beginn)"),
              {{QStringLiteral(":nr"), nr},
               {QStringLiteral(":vorg"), vorg.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(vorg)},
               {QStringLiteral(":e"), ebene},
               {QStringLiteral(":bez"), QString(QStringLiteral("Projekt ") + nr)},
               {QStringLiteral(":abg"), abg},
               {QStringLiteral(":beginn"), nr == QLatin1String("A") ? QVariant(QDateTime(QDate(2025, 2, 3), QTime(0, 0)))
                                                                    : QVariant(QMetaType(QMetaType::QDateTime))}});
}

// Each node's number and closed flag as the tree's index finds them ("-": not found).
QString pkBaum(const TPrjTree& tree, const QStringList& nummern)
{
    QStringList out;
    for (const QString& nr : nummern) {
        const TPrjTreeItem* pti = tree.FindPrjByNr(nr);
        out << (pti && pti != tree.Root() ? pti->PrjNr() + (pti->abgeschlossen ? u"+" : u"") : QStringLiteral("-"));
    }
    return out.join(u',');
}

// The grid's rows as the window reads them.
void pkGrid(TMemTable& mem, const QSqlDatabase& db)
{
    mem.LoadFromSql(db,
                    QStringLiteral("SELECT ID, PROJ_NR, VORG, Ebene, PROJ_BESCH, AUFTR_SUM, Geleistet, Sonder, Abgeschlossen, "
                                   "SortNr FROM Projekte ORDER BY PROJ_NR"),
                    {});
}

QString pkGridColumn(const TMemTable& mem, const char* field)
{
    QStringList values;
    const int f = mem.FieldIndex(QString::fromLatin1(field));
    for (int r = 0; r < mem.RecordCount(); ++r)
        values << mem.Value(r, f).toString();
    return values.join(u',');
}

}  // namespace

class TstProjektKern : public QObject {
    Q_OBJECT
    TestDatabase m_db;
    std::unique_ptr<TAllParams> m_params;  // the status parameter alone

    qint64 idOf(const QString& nr) const
    {
        return pkColumn(m_db.db(), QStringLiteral("SELECT ID FROM Projekte WHERE PROJ_NR = :nr"), {{QStringLiteral(":nr"), nr}})
            .toLongLong();
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        VARODAN_CREATE_TEST_DB(m_db);
        PrjTestTablesCreate(m_db);
        // the customer option's status parameter
        if (!ColumnExists(m_db.db(), QStringLiteral("ProjektParam"), QStringLiteral("Status")))
            ExecSql(m_db.db(), QStringLiteral("ALTER TABLE ProjektParam ADD Status VARCHAR(40)"));
        m_params = std::make_unique<TAllParams>(true);
        TProjektParam* status = m_params->ProjParams()->Add();
        status->SetDisplayName(QStringLiteral("Status"));
        status->ID = 1;
        status->Typ = iftString;
    }
    void cleanupTestCase()
    {
        m_params.reset();
        GlobalVars().ProjectLinkActive = true;
        PrjTestTablesRelease();
    }

    // A > A.1 > A.1.1, C (closed); time entry, partial service and favourite of A; an orphaned
    // partial service of "DUP" that a rename to "DUP" collides with.
    void init()
    {
        const QSqlDatabase db = m_db.db();
        for (const char* table : {"Projekte", "Teilleistungen", "Zeiten", "ProjektParam", "ProjFav"})
            ExecSql(db, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        pkInsert(db, QStringLiteral("A"), {}, 1);
        pkInsert(db, QStringLiteral("A.1"), QStringLiteral("A"), 2);
        pkInsert(db, QStringLiteral("A.1.1"), QStringLiteral("A.1"), 3);
        pkInsert(db, QStringLiteral("C"), {}, 1, true);
        ExecSql(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES ('A', 'TL1'), ('DUP', 'TL1')"));
        ExecSql(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR) VALUES ('001', 'A')"));
        ExecSql(db, QStringLiteral("INSERT INTO ProjFav (KUERZEL, PROJ_NR) VALUES ('MM', 'A')"));
    }

    // Rights 1 and 4 read only, every other writes: the form, the menus and the posts of the
    // window follow this one rule.
    void readOnlyRights_data()
    {
        QTest::addColumn<int>("recht");
        QTest::addColumn<bool>("nurLesen");
        QTest::newRow("no right given") << 0 << false;
        QTest::newRow("right 1") << 1 << true;
        QTest::newRow("right 2") << 2 << false;
        QTest::newRow("right 3") << 3 << false;
        QTest::newRow("right 4") << 4 << true;
    }
    void readOnlyRights()
    {
        QFETCH(int, recht);
        QFETCH(bool, nurLesen);
        TProjektKern kern;
        kern.Recht = recht;
        QCOMPARE(kern.NurLesen(), nurLesen);
        QCOMPARE(kern.Schreibrecht().refused(), nurLesen);
        QCOMPARE(kern.Schreibrecht().textNumber, nurLesen ? 2277 : 0);
    }

    // The record of A posted as the page shows it: what is refused writes nothing anywhere.
    void postRecord_data()
    {
        QTest::addColumn<int>("recht");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("subProjects");  // as the tree knows them
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("textNumber");
        QTest::addColumn<bool>("engine");  // the database's refusal goes with it
        QTest::addColumn<QString>("recordNr");  // the record's number afterwards

        const int saved = int(Kind::Done), refused = int(Kind::Refused);
        QTest::newRow("nothing edited") << 2 << "" << "B" << false << false << true << int(Kind::Nothing) << 0 << false << "A";
        QTest::newRow("renamed") << 2 << "" << "B" << false << true << true << saved << 0 << false << "B";
        QTest::newRow("number trimmed") << 2 << "" << " B " << false << true << true << saved << 0 << false << "B";
        QTest::newRow("read-only right 1") << 1 << "" << "B" << false << true << true << refused << 2277 << false << "A";
        QTest::newRow("read-only right 4") << 4 << "" << "B" << false << true << true << refused << 2277 << false << "A";
        QTest::newRow("no number") << 2 << "" << "  " << false << true << true << refused << 470 << false << "A";
        QTest::newRow("write filter refuses") << 2 << "PROJ_NR <> 'B'" << "B" << false << true << true << refused << 2278 << false
                                              << "A";
        QTest::newRow("rename collides") << 2 << "" << "DUP" << false << true << true << refused << 9931 << true << "A";
        QTest::newRow("closed with sub-projects asks") << 2 << "" << "A" << true << true << true << int(Kind::Question) << 0 << false
                                                       << "A";
        QTest::newRow("closed without sub-projects") << 2 << "" << "A" << true << true << false << saved << 0 << false << "A";
    }
    void postRecord()
    {
        QFETCH(int, recht);
        QFETCH(QString, filter);
        QFETCH(QString, nr);
        QFETCH(bool, closed);
        QFETCH(bool, edited);
        QFETCH(bool, subProjects);
        QFETCH(int, kind);
        QFETCH(int, textNumber);
        QFETCH(bool, engine);
        QFETCH(QString, recordNr);
        const QSqlDatabase db = m_db.db();
        TProjektKern kern;
        kern.Recht = recht;
        kern.RechteFilterW = filter;
        QCOMPARE(kern.LoadRecord(QStringLiteral("A")).Id, idOf(QStringLiteral("A")));
        const QString vorher = pkSpuren(db);
        const QString flagsVorher = pkFlags(db);
        TProjektEingabe in;
        in.Nr = nr;
        in.Bez = QStringLiteral("Projekt A");
        in.Abgeschlossen = closed;
        in.Bearbeitet = edited;
        in.HatUnterprojekte = subProjects;
        const TProjektPostOutcome o = kern.PostRecord(in, kHeute);
        QCOMPARE(int(o.kind), kind);
        QCOMPARE(o.textNumber, textNumber);
        QCOMPARE(bool(o.engine()), engine);
        QCOMPARE(kern.Record().Nr, recordNr);
        if (!o.done()) {
            QCOMPARE(pkSpuren(db), vorher);
            QCOMPARE(pkFlags(db), flagsVorher);
            if (o.refused())
                QVERIFY(!o.message.isEmpty());
            if (engine) {
                // said in German by its kind; the engine's own words stay out of the message
                QCOMPARE(o.engine()->kind(), DbErrorKind::UniqueViolation);
                QVERIFY(!o.engine()->driverText().isEmpty());
                QCOMPARE(o.message, QStringLiteral("Die Projektnummer konnte nicht geändert werden."));
            }
            return;
        }
        QCOMPARE(kern.Vorher().Nr, QStringLiteral("A"));
        const QString n = nr.trimmed();
        QCOMPARE(pkColumn(db, QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = 'A.1'")), n);
        QCOMPARE(pkColumn(db, QStringLiteral("SELECT PROJ_NR FROM Zeiten")), n);
        QCOMPARE(kern.Record().Abgeschlossen, closed);
        QCOMPARE(kern.Record().AbschlDatum, closed ? kHeute : QDate());
        if (o.kind == Kind::Question) {
            QCOMPARE(o.question.Frage, QStringLiteral("Sollen die Unterprojekte des Projektes A auch abgeschlossen werden?"));
            QCOMPARE(o.question.Links.size(), 3);
        }
    }

    // A closed by its post asks about its sub-projects: 100 closes the branch, 101 A alone,
    // 102 (Abbruch) gives A its old flag and closing date back.
    void answerAbschlFrage_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("flags");  // A, A.1, A.1.1, C
        QTest::addColumn<bool>("restored");
        QTest::newRow("100: the branch closes") << 100 << "1,1,1,1" << false;
        QTest::newRow("101: sub-projects untouched") << 101 << "1,0,0,1" << false;
        QTest::newRow("102: A opens again") << 102 << "0,0,0,1" << true;
    }
    void answerAbschlFrage()
    {
        QFETCH(int, link);
        QFETCH(QString, flags);
        QFETCH(bool, restored);
        const QSqlDatabase db = m_db.db();
        TProjektKern kern;
        kern.Recht = 2;
        kern.LoadRecord(QStringLiteral("A"));
        TProjektEingabe in;
        in.Nr = QStringLiteral("A");
        in.Bez = QStringLiteral("Projekt A");
        in.Abgeschlossen = true;
        in.Bearbeitet = true;
        in.HatUnterprojekte = true;
        QCOMPARE(int(kern.PostRecord(in, kHeute).kind), int(Kind::Question));
        QCOMPARE(kern.AnswerAbschlFrage(link), restored);
        QCOMPARE(pkFlags(db), flags);
        QCOMPARE(kern.Record().Abgeschlossen, !restored);
        QCOMPARE(kern.Record().AbschlDatum, restored ? QDate() : kHeute);
        QCOMPARE(pkColumn(db, QStringLiteral("SELECT Abschl_Datum FROM Projekte WHERE PROJ_NR = 'A'")).isEmpty(), restored);
    }

    // What the window applies after "Projekt speichern" (A > A.1 > A.1.1, C closed): the old
    // number told only while the project link is on, the status following a closed flag the
    // user changed (not one the status changed, not a project the tree lacks), the tree
    // reloaded when closed projects are hidden.
    void postProjekt_data()
    {
        QTest::addColumn<QString>("prj");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<bool>("closed");      // as the check box shows it
        QTest::addColumn<QString>("stored");   // the stored status; empty: no status parameter
        QTest::addColumn<QString>("shown");    // the status as the parameter page shows it
        QTest::addColumn<bool>("inTree");      // the tree holds the projects
        QTest::addColumn<bool>("link");        // the project link is on
        QTest::addColumn<bool>("showClosed");  // closed projects stay in the tree
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("melden");
        QTest::addColumn<bool>("abschl");      // the closed flag changed
        QTest::addColumn<QString>("statusNeu");
        QTest::addColumn<bool>("reload");

        const int saved = int(Kind::Done), question = int(Kind::Question);
        QTest::newRow("renamed, link on") << "A" << "B" << false << "" << "" << true << true << true << saved << true << false
                                          << "" << false;
        QTest::newRow("renamed, link off") << "A" << "B" << false << "" << "" << true << false << true << saved << false
                                           << false << "" << false;
        QTest::newRow("closed: the status follows") << "A" << "A" << true << "Aktiv" << "Aktiv" << true << true << true << question
                                                    << false << true << "Erledigt" << false;
        QTest::newRow("closed by the status: it stays") << "A" << "A" << false << "Aktiv" << "Erledigt" << true << true << true
                                                        << question << false << true << "" << false;
        QTest::newRow("reopened without sub-projects") << "C" << "C" << false << "Erledigt" << "Erledigt" << true << true << true
                                                       << saved << false << true << "Aktiv" << false;
        QTest::newRow("not in the tree: no question, status stays")
            << "A" << "A" << true << "Aktiv" << "Aktiv" << false << true << true << saved << false << true << "" << false;
        QTest::newRow("closed ones hidden: the tree reloads") << "A" << "A" << true << "" << "" << true << true << false << question
                                                              << false << true << "" << true;
        QTest::newRow("status unchanged, flag unchanged") << "A" << "A" << false << "Aktiv" << "Aktiv" << true << true << false
                                                          << int(Kind::Nothing) << false << false << "" << false;
    }
    void postProjekt()
    {
        QFETCH(QString, prj);
        QFETCH(QString, nr);
        QFETCH(bool, closed);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(bool, inTree);
        QFETCH(bool, link);
        QFETCH(bool, showClosed);
        QFETCH(int, kind);
        QFETCH(bool, melden);
        QFETCH(bool, abschl);
        QFETCH(QString, statusNeu);
        QFETCH(bool, reload);
        const QSqlDatabase db = m_db.db();
        ExecQuery(db, QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Status) VALUES (:nr, :s)"),
                  {{QStringLiteral(":nr"), prj}, {QStringLiteral(":s"), stored}});
        TPrjTree tree;
        if (inTree)
            tree.LoadFromDB(true);
        GlobalVars().ProjectLinkActive = link;
        Global()->AbgeschlProjZeigen = showClosed;
        const auto restore = qScopeGuard([] {
            GlobalVars().ProjectLinkActive = true;
            Global()->AbgeschlProjZeigen = true;
        });
        TProjektKern kern;
        kern.Recht = 2;
        kern.LoadRecord(prj);
        TProjektEingabe in;
        in.Nr = nr;
        in.Bez = QStringLiteral("Neu ") + prj;
        in.Abgeschlossen = closed;
        in.Bearbeitet = nr != prj || closed != (prj == QLatin1String("C"));
        if (!stored.isEmpty()) {
            in.Params = m_params->ProjParams();
            in.Status = TProjektKern::StatusParam(in.Params);
            QVERIFY(in.Status);
            in.StatusAngezeigt = shown;
        }
        TMemTable grid;  // the sub-projects the grid shows follow a new number
        pkGrid(grid, db);
        in.Grid = &grid;
        const TProjektPostOutcome o = kern.PostProjekt(in, tree, kHeute);
        QCOMPARE(int(o.kind), kind);
        QCOMPARE(pkGridColumn(grid, "VORG"), QStringLiteral(",%1,A.1,").arg(prj == QLatin1String("A") ? nr : QStringLiteral("A")));
        const TProjektPostDone& n = o.posted;
        QCOMPARE(n.NummerMelden, melden);
        QCOMPARE(n.AbschlGeaendert, abschl);
        QCOMPARE(n.StatusNeu, statusNeu);
        QCOMPARE(n.BaumNeuLaden, reload);
        if (!o.done())
            return;
        QCOMPARE(n.AltNr, prj);
        QCOMPARE(n.NeuNr, nr);
        QCOMPARE(n.BezAlt, QStringLiteral("Projekt ") + prj);
        QCOMPARE(n.BezNeu, in.Bez);
        QCOMPARE(n.Id, idOf(nr));
        QCOMPARE(n.Abgeschlossen, kern.Record().Abgeschlossen);
        // the refresh lines tell the effort and invoice windows of the changed description
        QCOMPARE(kern.GridRefreshZeilen({}, QStringLiteral("PC")).size(), 2);
    }

    // After the post the tree's node takes the new number (its sub-projects stay found) and
    // flags; the answer to the sub-project question carries the flag through the branch (100),
    // to the node alone (101), or gives the node its old one back (102).
    void treeFollowsPost_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("nodes");  // B, A.1, A.1.1, A as the index finds them
        QTest::newRow("100: the branch closes") << 100 << "B+,A.1+,A.1.1+,-";
        QTest::newRow("101: the node alone") << 101 << "B+,A.1,A.1.1,-";
        QTest::newRow("102: the node opens again") << 102 << "B,A.1,A.1.1,-";
    }
    void treeFollowsPost()
    {
        QFETCH(int, link);
        QFETCH(QString, nodes);
        TPrjTree tree;
        tree.LoadFromDB(true);
        TProjektKern kern;
        kern.Recht = 2;
        kern.LoadRecord(QStringLiteral("A"));
        TProjektEingabe in;
        in.Nr = QStringLiteral("B");
        in.Bez = QStringLiteral("Neu");
        in.Abgeschlossen = true;
        in.Gesperrt = true;
        in.Bearbeitet = true;
        const TProjektPostOutcome o = kern.PostProjekt(in, tree, kHeute);
        QCOMPARE(int(o.kind), int(Kind::Question));
        QCOMPARE(pkBaum(tree, {QStringLiteral("B"), QStringLiteral("A")}), QStringLiteral("-,A"));  // not yet
        QVERIFY(kern.KnotenNachPost(tree));
        const TPrjTreeItem* b = tree.FindPrjByNr(QStringLiteral("B"));
        QCOMPARE(b->PrjBez(), QStringLiteral("Neu"));
        QVERIFY(b->Locked);
        QCOMPARE(kern.AbschlFrageBeantworten(link, tree), link == 102);
        QCOMPARE(pkBaum(tree, {QStringLiteral("B"), QStringLiteral("A.1"), QStringLiteral("A.1.1"), QStringLiteral("A")}), nodes);
        QCOMPARE(tree.FindPrjByNr(QStringLiteral("A.1"))->PrjParent(), b);
    }

    // A project the tree does not hold: its post leaves the tree alone.
    void treeWithoutNode()
    {
        TPrjTree tree;
        TProjektKern kern;
        kern.Recht = 2;
        kern.LoadRecord(QStringLiteral("A"));
        TProjektEingabe in;
        in.Nr = QStringLiteral("B");
        in.Bez = QStringLiteral("Projekt A");
        in.Bearbeitet = true;
        QCOMPARE(int(kern.PostProjekt(in, tree, kHeute).kind), int(Kind::Done));
        QVERIFY(!kern.KnotenNachPost(tree));
        QVERIFY(!kern.AbschlFrageBeantworten(101, tree));
    }

    // The grid record before its post: a new row below the tree's node (or at the top), an
    // edited row keeps its parent; each gets its sort number.
    void zeileVorPost_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("vorg");  // the tree's current node; empty: none
        QTest::addColumn<QString>("expect");  // VORG:Ebene:SortNr of the row
        QTest::newRow("new below A.1") << "C" << true << "A.1" << "A.1:3:C";
        QTest::newRow("new at the top") << "A.1" << true << "" << ":1:A.1";
        QTest::newRow("edited keeps its parent") << "A.1.1" << false << "A" << "A.1:3:A.1.1";
    }
    void zeileVorPost()
    {
        QFETCH(QString, row);
        QFETCH(bool, insert);
        QFETCH(QString, vorg);
        QFETCH(QString, expect);
        TPrjTree tree;
        tree.LoadFromDB(true);
        TMemTable mem;
        pkGrid(mem, m_db.db());
        ExecSql(m_db.db(), QStringLiteral("UPDATE Projekte SET SortNr = NULL"));
        mem.SetRecNo(mem.LocateText(mem.FieldIndex(QStringLiteral("PROJ_NR")), row, false));
        mem.SetValueDirect(mem.RecNo(), mem.FieldIndex(QStringLiteral("SortNr")), QVariant());
        TProjektKern::ZeileVorPost(mem, insert, vorg.isEmpty() ? nullptr : tree.FindPrjByNr(vorg));
        QCOMPARE(QStringList({mem.FieldValue(QStringLiteral("VORG")).toString(), mem.FieldValue(QStringLiteral("Ebene")).toString(),
                              mem.FieldValue(QStringLiteral("SortNr")).toString()})
                     .join(u':'),
                 expect);
    }

    // A renamed project's sub-projects shown in the grid take its new number as parent.
    void gridFolgtUmbenennung_data()
    {
        QTest::addColumn<QString>("alt");
        QTest::addColumn<QString>("neu");
        QTest::addColumn<QString>("vorg");  // VORG of A, A.1, A.1.1, C
        QTest::newRow("renamed") << "A" << "B" << ",B,A.1,";
        QTest::newRow("unchanged") << "A" << "A" << ",A,A.1,";
        QTest::newRow("an insert renames nothing") << QString::fromLatin1(PrjNrInsertMarker) << "A" << ",A,A.1,";
    }
    void gridFolgtUmbenennung()
    {
        QFETCH(QString, alt);
        QFETCH(QString, neu);
        QFETCH(QString, vorg);
        TMemTable mem;
        pkGrid(mem, m_db.db());
        TProjektKern::GridFolgtUmbenennung(mem, alt, neu);
        QCOMPARE(pkGridColumn(mem, "VORG"), vorg);
    }

    // After a grid post: an existing node takes the row's values (under its new number); a new
    // row's node joins its parent, or waits for a reload when the tree lacks the parent; the
    // main window hears of a new number or a new project while the link is on.
    void baumNachGridPost_data()
    {
        QTest::addColumn<QString>("alt");  // the row's number before; the marker: inserted
        QTest::addColumn<QString>("neu");
        QTest::addColumn<QString>("vorg");  // of a new row
        QTest::addColumn<bool>("link");
        QTest::addColumn<int>("knoten");
        QTest::addColumn<QString>("nodes");  // neu, alt as the index finds them
        QTest::addColumn<QVariant>("melde");  // invalid: nothing told
        const QString ins = QString::fromLatin1(PrjNrInsertMarker);
        using K = TProjektBaumOutcome::Knoten;
        QTest::newRow("renamed") << "A.1" << "X" << "" << true << int(K::Geaendert) << "X,-" << QVariant(QStringLiteral("A.1"));
        QTest::newRow("renamed, link off") << "A.1" << "X" << "" << false << int(K::Geaendert) << "X,-" << QVariant();
        QTest::newRow("edited") << "C" << "C" << "" << true << int(K::Geaendert) << "C,C" << QVariant();
        QTest::newRow("new below A.1") << ins << "N" << "A.1" << true << int(K::Neu) << "N,-" << QVariant(0);
        QTest::newRow("new at the top") << ins << "N" << "" << true << int(K::Neu) << "N,-" << QVariant(0);
        QTest::newRow("new below a parent the tree lacks") << ins << "N" << "Z" << true << int(K::Keiner) << "-,-" << QVariant(0);
    }
    void baumNachGridPost()
    {
        QFETCH(QString, alt);
        QFETCH(QString, neu);
        QFETCH(QString, vorg);
        QFETCH(bool, link);
        QFETCH(int, knoten);
        QFETCH(QString, nodes);
        QFETCH(QVariant, melde);
        const QSqlDatabase db = m_db.db();
        TPrjTree tree;
        tree.LoadFromDB(true);
        const bool insert = alt == QLatin1String(PrjNrInsertMarker);
        if (insert)
            pkInsert(db, neu, vorg, vorg.isEmpty() ? 1 : 3);
        else
            ExecQuery(db,
                      QStringLiteral("UPDATE Projekte SET PROJ_NR = :neu, PROJ_BESCH = 'Neu', Abgeschlossen = :abg "
                                     "WHERE PROJ_NR = :alt"),
                      {{QStringLiteral(":neu"), neu}, {QStringLiteral(":abg"), true}, {QStringLiteral(":alt"), alt}});
        TMemTable mem;
        pkGrid(mem, db);
        mem.SetRecNo(mem.LocateText(mem.FieldIndex(QStringLiteral("PROJ_NR")), neu, false));
        GlobalVars().ProjectLinkActive = link;
        const TProjektBaumOutcome f = TProjektKern::BaumNachGridPost(tree, mem, alt, neu);
        GlobalVars().ProjectLinkActive = true;
        QCOMPARE(int(f.knoten), knoten);
        QCOMPARE(pkBaum(tree, {neu, alt}).remove(u'+'), nodes);
        QCOMPARE(f.NummerMelden, melde.isValid());
        if (f.NummerMelden)
            QCOMPARE(f.MeldeNr, melde);
        if (f.knoten == TProjektBaumOutcome::Knoten::Keiner)
            return;
        const TPrjTreeItem* pti = tree.FindPrjByNr(neu);
        QCOMPARE(pti->abgeschlossen, !insert);
        if (insert)
            QCOMPARE(pti->PrjParent(), vorg.isEmpty() ? tree.Root() : tree.FindPrjByNr(vorg));
        else {
            QCOMPARE(pti->PrjBez(), QStringLiteral("Neu"));
            for (TPrjTreeItem* d = pti->FirstChild(); d; d = d->NextSubOf(pti))
                QCOMPARE(tree.FindPrjByNr(d->PrjNr()), d);  // the sub-projects stay found
        }
    }

    // A grid post through the core's hooks: an edit notes the row's number and description, an
    // insert starts on the proposal; a read-only right refuses both (unless the record set's
    // events are ignored); the write carries a new number into the rows below and the current
    // project, or, refused, shows the number that stays; the refresh lines follow the numbers.
    void gridPost_data()
    {
        QTest::addColumn<int>("recht");
        QTest::addColumn<bool>("bereit");  // the record set's events count
        QTest::addColumn<QString>("zeile");  // the row edited; empty: a new row below A
        QTest::addColumn<QString>("neu");    // the number typed ("!": the write fails)
        QTest::addColumn<QString>("expect");  // PROJ_NR after, VORG of the rows, the current project, refresh lines
        QTest::newRow("renamed") << 2 << true << "A.1" << "X" << "X|,A,X,|X|2";
        QTest::newRow("description only") << 2 << true << "A.1" << "A.1" << "A.1|,A,A.1,|A.1|2";
        QTest::newRow("rename refused") << 2 << true << "A.1" << "!" << "A.1|,A,A.1,|A.1|refused";
        QTest::newRow("new row") << 2 << true << "" << "N" << "N|,A,A.1,,A|A.1|0";
        QTest::newRow("read only: edit") << 1 << true << "A.1" << "X" << "2277";
        QTest::newRow("read only: new row") << 4 << true << "" << "N" << "2277";
        QTest::newRow("read only, events ignored") << 4 << false << "A.1" << "A.1" << "ignored";
    }
    void gridPost()
    {
        QFETCH(int, recht);
        QFETCH(bool, bereit);
        QFETCH(QString, zeile);
        QFETCH(QString, neu);
        QFETCH(QString, expect);
        const QSqlDatabase db = m_db.db();
        TPrjTree tree;
        tree.LoadFromDB(true);
        TMemTable mem;
        pkGrid(mem, db);
        TProjektKern kern;
        kern.Recht = recht;
        int gefragt = 0;
        // the record set's events as the window ties them
        mem.BeforeEdit = [&] { kern.GridVorBearbeiten(mem, bereit); };
        mem.BeforeInsert = [&] {
            if (kern.GridVorEinfuegen(bereit))
                kern.GridVorschlag((++gefragt, QStringLiteral("N")));
        };
        mem.OnNewRecord = [&] { kern.GridNeueZeile(mem, bereit); };
        const int nr = mem.FieldIndex(QStringLiteral("PROJ_NR"));
        try {
            if (zeile.isEmpty()) {
                mem.Append();
            } else {
                mem.SetRecNo(mem.LocateText(nr, zeile, false));
                mem.Edit();
            }
        } catch (const VarodanError& e) {
            QCOMPARE(QString::number(e.textNumber()), expect);
            QCOMPARE(gefragt, 0);
            return;
        }
        if (!bereit) {  // nothing refused, nothing noted
            QCOMPARE(QStringLiteral("ignored"), expect);
            QCOMPARE(kern.GridPost().AltNr, QString());
            return;
        }
        QCOMPARE(gefragt, zeile.isEmpty() ? 1 : 0);
        QCOMPARE(mem.FieldValue(QStringLiteral("PROJ_NR")).toString(), zeile.isEmpty() ? QStringLiteral("N") : zeile);
        if (!zeile.isEmpty())
            mem.SetFieldValue(QStringLiteral("PROJ_BESCH"), QStringLiteral("Neu"));
        if (neu != QLatin1String("!"))
            mem.SetFieldValue(QStringLiteral("PROJ_NR"), neu);
        else
            mem.SetFieldValue(QStringLiteral("PROJ_NR"), QStringLiteral("X"));
        kern.GridVorPost(mem, tree.FindPrjByNr(QStringLiteral("A")));
        QString aktProj = QStringLiteral("A.1");
        QString refresh;
        try {
            kern.GridSchreiben(mem, [&] {
                if (neu == QLatin1String("!"))
                    throw VarodanError(QStringLiteral("kaputt"));
                if (zeile.isEmpty())
                    pkInsert(db, neu, QStringLiteral("A"), 2);
            });
            kern.GridNachPost(tree, mem, aktProj);
            refresh = QString::number(kern.GridRefreshZeilen({}, QStringLiteral("PC")).size());
        } catch (const PrjNrRenameError&) {
            refresh = QStringLiteral("refused");
        }
        QCOMPARE(QStringList({mem.FieldValue(QStringLiteral("PROJ_NR")).toString(), pkGridColumn(mem, "VORG"), aktProj, refresh})
                     .join(u'|'),
                 expect);
    }

    // The grid record's special function and address cells, and what the window shows of it.
    void gridZelle()
    {
        TMemTable leer;
        leer.LoadFromSql(m_db.db(), QStringLiteral("SELECT ID, PROJ_NR, Sonder FROM Projekte WHERE PROJ_NR = 'none'"), {});
        TProjektKern::SonderSetzen(leer, 3);  // no record: nothing
        QVERIFY(!leer.Editing());
        QCOMPARE(TProjektKern::ZeileNrSonder(leer), qMakePair(QString(), 0));
        TMemTable mem;
        pkGrid(mem, m_db.db());
        mem.SetRecNo(mem.LocateText(mem.FieldIndex(QStringLiteral("PROJ_NR")), QStringLiteral("A.1"), false));
        TProjektKern::SonderSetzen(mem, 3);
        QVERIFY(mem.Editing());
        QCOMPARE(TProjektKern::ZeileNrSonder(mem), qMakePair(QStringLiteral("A.1"), 3));
        // an address cell without its companion takes the name alone
        QCOMPARE(TProjektKern::AdressDaten(mem, QStringLiteral("PROJ_BESCH")), QString());
        TProjektKern::AdresseSetzen(mem, QStringLiteral("PROJ_BESCH"), QStringLiteral("Firma"), QStringLiteral("data"));
        QCOMPARE(mem.FieldValue(QStringLiteral("PROJ_BESCH")).toString(), QStringLiteral("Firma"));
    }

    // The filterable fields: six of the window's own, then one per parameter; the search combo
    // offers the text fields by name, the description first.
    void felder()
    {
        const TProjektParamList* params = m_params->ProjParams();
        QCOMPARE(TProjektKern::FilterFelderAnzahl(params), 7);
        QStringList namen;
        for (int nr = 0; nr <= 8; ++nr) {
            std::unique_ptr<TFilterField> f(TProjektKern::FilterFeld(params, nr));
            namen << (f ? f->FieldName + u':' + f->FieldTyp : QStringLiteral("-"));
        }
        QCOMPARE(namen.join(u','), QStringLiteral("-,PROJ_NR:S,PROJ_BESCH:S,AUFTR_SUM:F,Abgeschlossen:B,Beginn_Datum:D,"
                                                  "Abschl_Datum:D,Status:S,-"));
        const TProjektSuchfelder such = TProjektKern::Suchfelder(params);
        QCOMPARE(such.Namen.size(), such.Felder.size());
        QCOMPARE(such.Felder.value(such.Start), QStringLiteral("PROJ_BESCH"));
        QVERIFY(such.Felder.contains(QStringLiteral("PROJ_NR")));
        QVERIFY(!such.Felder.contains(QStringLiteral("AUFTR_SUM")));
    }

    // The grid's pickers: the closed flag and both dates always; a parameter with choices (its
    // list-only flag along), a date, a memo or an address; a plain text or number none.
    void pickerSpalten_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<int>("wahl");
        QTest::addColumn<QString>("expect");  // the parameter's entry; empty: none
        QTest::newRow("choices, list only") << int(iftString) << int(ppwListe) << "P:1";
        QTest::newRow("date") << int(iftDate) << int(ppwNone) << "P:0";
        QTest::newRow("memo") << int(iftMemo) << int(ppwNone) << "P:0";
        QTest::newRow("address") << int(iftAdress) << int(ppwNone) << "P:0";
        QTest::newRow("plain text") << int(iftString) << int(ppwNone) << "";
        QTest::newRow("number") << int(iftFloat) << int(ppwNone) << "";
    }
    void pickerSpalten()
    {
        QFETCH(int, typ);
        QFETCH(int, wahl);
        QFETCH(QString, expect);
        TAllParams all(true);
        TProjektParam* p = all.ProjParams()->Add();
        p->SetDisplayName(QStringLiteral("P"));
        p->Typ = TvroFieldType(typ);
        p->Wahl = TPPWahlTyp(wahl);
        p->NurLst = wahl != ppwNone;
        QStringList spalten;
        for (const TProjektPickerSpalte& c : TProjektKern::PickerSpalten(all.ProjParams()))
            spalten << c.Feld + u':' + QString::number(int(c.NurListe));
        QCOMPARE(spalten.mid(0, 3).join(u','), QStringLiteral("Abgeschlossen:0,Beginn_Datum:0,Abschl_Datum:0"));
        QCOMPARE(spalten.mid(3).join(u','), expect);
    }

    // The current project's texts, and the heading of all projects without one.
    void kopf()
    {
        TPrjTree tree;
        tree.LoadFromDB(true);
        const TProjektKopf a = TProjektKern::Kopf(tree.FindPrjByNr(QStringLiteral("A.1")));
        QCOMPARE(a.Nr, QStringLiteral("Projekt-Nr.: A.1"));
        QCOMPARE(a.Bez, QStringLiteral("Bezeichnung: Projekt A.1"));
        QVERIFY(a.Summe.startsWith(QStringLiteral("Auftragssumme: 0")));
        QVERIFY(a.Ueberschrift.startsWith(QStringLiteral("Unterprojekte von A.1")));
        const TProjektKopf alle = TProjektKern::Kopf(nullptr);
        QCOMPARE(alle.Ueberschrift, QStringLiteral("alle Projekte"));
        QVERIFY(alle.Nr.isEmpty());
        // each text goes to a label of its own on "Allgemein" (tst_FrmProjektControls: each is a
        // described label), number, description and sum apart
        QStringList texte;
        QList<TProjektFeld> felder;
        for (const auto& [feld, text] : a.Beschriftungen()) {
            felder << feld;
            texte << text;
        }
        QCOMPARE(felder, (QList<TProjektFeld>{TProjektFeld::KopfNummer, TProjektFeld::KopfBezeichnung, TProjektFeld::KopfSumme}));
        QCOMPARE(texte, (QStringList{a.Nr, a.Bez, a.Summe}));
    }

    // The window's parts: the tree opened again takes the upper half when it was collapsed (the
    // hidden grid nothing), keeps its size when open, and collapses to nothing; the details
    // below or beside the tree leave the tree its size; the grid of mode 1 gets room when it
    // has none; a stored first size leaves the second the rest, never below 0.
    void teilung_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("arg");  // shown grid (TeilungBaum), below (TeilungDetails), first (TeilungAb)
        QTest::addColumn<QString>("expect");  // "-": unchanged
        QTest::newRow("tree opens: half") << "auf" << QList<int>{0, 301} << 1 << "150,151";
        QTest::newRow("tree opens, grid hidden") << "auf" << QList<int>{1, 100, 200} << 0 << "150,0,151";
        QTest::newRow("tree open stays") << "auf" << QList<int>{120, 180} << 1 << "-";
        QTest::newRow("tree collapses") << "zu" << QList<int>{120, 0, 180} << 0 << "0,300";
        QTest::newRow("details below") << "details" << QList<int>{120, 180} << 1 << "120,0,180";
        QTest::newRow("details beside") << "details" << QList<int>{120, 0, 180} << 0 << "120,180";
        QTest::newRow("grid without room") << "grid" << QList<int>{301, 0} << 0 << "150,151";
        QTest::newRow("grid with room") << "grid" << QList<int>{200, 100} << 0 << "-";
        QTest::newRow("stored first") << "ab" << QList<int>{100, 200} << 50 << "50,250";
        QTest::newRow("stored first beyond") << "ab" << QList<int>{100, 200} << 400 << "400,0";
    }
    void teilung()
    {
        QFETCH(QString, art);
        QFETCH(QList<int>, sizes);
        QFETCH(int, arg);
        QFETCH(QString, expect);
        std::optional<QList<int>> neu;
        if (art == QLatin1String("auf") || art == QLatin1String("zu"))
            neu = TProjektKern::TeilungBaum(sizes, {true, arg != 0, true}, art == QLatin1String("auf"));
        else if (art == QLatin1String("details"))
            neu = TProjektKern::TeilungDetails(sizes, arg != 0);
        else if (art == QLatin1String("grid"))
            neu = TProjektKern::TeilungGrid(sizes);
        else
            neu = TProjektKern::TeilungAb(sizes, arg);
        QStringList text;
        for (int size : neu.value_or(QList<int>{}))
            text << QString::number(size);
        QCOMPARE(neu ? text.join(u',') : QStringLiteral("-"), expect);
    }

    // The gross-sum parameter: only with the customer option; rights above 2 do not see it.
    void bruttoParam_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<int>("recht");
        QTest::addColumn<QString>("expect");  // "-": none; else whether it is visible
        QTest::newRow("option, right 2") << true << 2 << "visible";
        QTest::newRow("option, right 3") << true << 3 << "hidden";
        QTest::newRow("no option") << false << 2 << "-";
    }
    void bruttoParam()
    {
        QFETCH(bool, option);
        QFETCH(int, recht);
        QFETCH(QString, expect);
        TAllParams all(true);
        TProjektParam* p = all.ProjParams()->Add();
        p->SetDisplayName(QStringLiteral("AsumBrutto"));
        p->Visible = true;
        TProjektParam* found = TProjektKern::BruttoParam(all.ProjParams(), option, recht);
        QCOMPARE(!found ? QStringLiteral("-") : found->Visible ? QStringLiteral("visible") : QStringLiteral("hidden"), expect);
        if (found)
            QCOMPARE(found, p);
    }

    // Dropped mail items: their description, else the group descriptor, by format name in any case.
    void dropBeschreibung_data()
    {
        QTest::addColumn<QStringList>("formats");  // each format holds its own name
        QTest::addColumn<QString>("expect");
        QTest::newRow("description") << QStringList{"x/filegroupdescriptor", "x/Object Descriptor"} << "x/Object Descriptor";
        QTest::newRow("group descriptor") << QStringList{"text/plain", "x/FileGroupDescriptorW"} << "x/FileGroupDescriptorW";
        QTest::newRow("neither") << QStringList{"text/plain"} << "";
    }
    void dropBeschreibung()
    {
        QFETCH(QStringList, formats);
        QFETCH(QString, expect);
        QMimeData data;
        for (const QString& f : formats)
            data.setData(f, f.toUtf8());
        QCOMPARE(QString::fromUtf8(TProjektKern::DropBeschreibung(data)), expect);
    }

    // A project dragged in the tree comes back as its number; other data holds none.
    void projektZiehen()
    {
        const std::unique_ptr<QMimeData> gezogen(TProjektKern::ProjektZiehen(QStringLiteral("Ä.1")));
        QCOMPARE(TProjektKern::GezogenesProjekt(*gezogen), std::optional<QString>(QStringLiteral("Ä.1")));
        QMimeData text;
        text.setText(QStringLiteral("Ä.1"));
        QVERIFY(!TProjektKern::GezogenesProjekt(text));
    }

    // The counter's position of a node among those shown above it, into collapsed branches.
    void baumPosition_data()
    {
        QTest::addColumn<QString>("prj");
        QTest::addColumn<int>("pos");
        QTest::newRow("first") << "A" << 1;
        QTest::newRow("in a branch") << "A.1.1" << 3;
        QTest::newRow("after a branch") << "C" << 4;
        QTest::newRow("none") << "" << 0;
    }
    void baumPosition()
    {
        QFETCH(QString, prj);
        QFETCH(int, pos);
        TPrjTree tree;
        tree.LoadFromDB(true);
        TPrjTreeModel model;
        model.Fill(tree, false, true);
        const QModelIndex index = prj.isEmpty() ? QModelIndex() : model.FindTreeNtItem(prj, true);
        QCOMPARE(index.isValid(), !prj.isEmpty());
        QCOMPARE(TProjektKern::BaumPosition(model, index.siblingAtColumn(1)), pos);
    }

    // The tree's move: rows first, then the node below its new parent; a refused move (a
    // sub-project as target) changes neither; outside the tree or onto itself nothing moves.
    void verschieben_data()
    {
        QTest::addColumn<QString>("prj");
        QTest::addColumn<QString>("ziel");
        QTest::addColumn<int>("result");    // 1 moved, 0 nothing, -1 refused (thrown)
        QTest::addColumn<QString>("parent");  // the node's parent afterwards; "" the top
        QTest::addColumn<QString>("vorg");    // its row's VORG afterwards
        QTest::newRow("below C") << "A.1.1" << "C" << 1 << "C" << "C";
        QTest::newRow("to the top") << "A.1" << "" << 1 << "" << "";
        QTest::newRow("below its own sub-project") << "A" << "A.1.1" << -1 << "" << "";
        QTest::newRow("onto itself") << "A.1" << "A.1" << 0 << "A" << "A";
        QTest::newRow("target outside the tree") << "A.1" << "Z" << 0 << "A" << "A";
    }
    void verschieben()
    {
        QFETCH(QString, prj);
        QFETCH(QString, ziel);
        QFETCH(int, result);
        QFETCH(QString, parent);
        QFETCH(QString, vorg);
        TPrjTree tree;
        tree.LoadFromDB(true);
        TProjektKern kern;
        kern.Recht = 2;
        if (result < 0)
            QVERIFY_THROWS_EXCEPTION(VarodanError, kern.Verschieben(tree, prj, ziel));
        else
            QCOMPARE(kern.Verschieben(tree, prj, ziel), result == 1);
        const TPrjTreeItem* p = tree.FindPrjByNr(prj)->PrjParent();
        QCOMPARE(p == tree.Root() ? QString() : p->PrjNr(), parent);
        QCOMPARE(pkColumn(m_db.db(), QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = :nr"), {{QStringLiteral(":nr"), prj}}),
                 vorg);
    }

    // "Ebene höher" goes below the parent's parent; "Ebene tiefer" below the nearest previous
    // sibling, past a closed one while closed projects are hidden. Top: A, B (closed), C.
    void ebeneZug_data()
    {
        QTest::addColumn<QString>("prj");
        QTest::addColumn<bool>("tiefer");
        QTest::addColumn<bool>("mitAbgeschl");
        QTest::addColumn<QString>("ziel");  // "none": no move
        QTest::newRow("up from level 3") << "A.1.1" << false << true << "A";
        QTest::newRow("up to the top") << "A.1" << false << true << "";
        QTest::newRow("up from the top") << "A" << false << true << "none";
        QTest::newRow("up outside the tree") << "Z" << false << true << "none";
        QTest::newRow("down below the closed sibling") << "C" << true << true << "B";
        QTest::newRow("down past the hidden closed sibling") << "C" << true << false << "A";
        QTest::newRow("down without a previous sibling") << "A" << true << true << "none";
        QTest::newRow("down without a project") << "" << true << true << "none";
    }
    void ebeneZug()
    {
        QFETCH(QString, prj);
        QFETCH(bool, tiefer);
        QFETCH(bool, mitAbgeschl);
        QFETCH(QString, ziel);
        pkInsert(m_db.db(), QStringLiteral("B"), {}, 1, true);
        TPrjTree tree;
        tree.LoadFromDB(true);
        const std::optional<TProjektZug> zug =
            tiefer ? TProjektKern::ZugEbeneTiefer(tree, prj, mitAbgeschl) : TProjektKern::ZugEbeneHoeher(tree, prj);
        QCOMPARE(zug ? zug->Ziel : QStringLiteral("none"), ziel);
        if (zug)
            QCOMPARE(zug->PrjNr, prj);
    }

    // A duplicate sits beside its original in the rows and the tree read again; a failed copy
    // (its partial service collides) is refused with the project's number, carries the copy's
    // own failure to show first, and leaves nothing.
    void duplizieren_data()
    {
        QTest::addColumn<QString>("prj");
        QTest::addColumn<QString>("neu");
        QTest::addColumn<bool>("refused");
        QTest::newRow("A.1 as A.9") << "A.1" << "A.9" << false;
        QTest::newRow("A as DUP collides") << "A" << "DUP" << true;
    }
    void duplizieren()
    {
        QFETCH(QString, prj);
        QFETCH(QString, neu);
        QFETCH(bool, refused);
        TPrjTree tree;
        tree.LoadFromDB(true);
        const TProjektKopie kopie = ProjektKopieren(tree, prj, neu, false);
        const TOutcome& o = kopie.outcome;
        QCOMPARE(o.refused(), refused);
        QCOMPARE(kopie.fehler.has_value(), refused);
        if (kopie.fehler)
            QVERIFY(kopie.fehler->error);
        const QString rows = pkColumn(m_db.db(), QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = :nr"),
                                      {{QStringLiteral(":nr"), neu}});
        const TPrjTreeItem* pti = tree.FindPrjByNr(neu);
        if (refused) {
            QCOMPARE(o.message, QStringLiteral("Das Projekt %1 konnte nicht dupliziert werden.").arg(prj));
            QVERIFY(rows.isEmpty());
            QVERIFY(!pti || pti == tree.Root());
            return;
        }
        QCOMPARE(rows, QStringLiteral("A"));
        QVERIFY(pti && pti != tree.Root());
        QCOMPARE(pti->PrjParent()->PrjNr(), QStringLiteral("A"));
    }

    // The special function goes into the row and the node under a writing right only; the
    // grid's rows of a project show its new external-services sum, other rows keep theirs.
    void setSonderUndSumme_data()
    {
        QTest::addColumn<int>("recht");
        QTest::addColumn<QString>("sonder");  // row, node
        QTest::addColumn<QString>("grid");    // Fremdleistg of A, A.1, A.1.1, C in the grid
        QTest::newRow("writing right") << 2 << "3,3" << "0,0,250.5,0";
        QTest::newRow("read only") << 4 << "0,0" << "0,0,0,0";
    }
    void setSonderUndSumme()
    {
        QFETCH(int, recht);
        QFETCH(QString, sonder);
        QFETCH(QString, grid);
        const QSqlDatabase db = m_db.db();
        ExecSql(db, QStringLiteral("UPDATE Projekte SET Sonder = 0, Fremdleistg = 0"));
        TPrjTree tree;
        tree.LoadFromDB(true);
        TProjektKern kern;
        kern.Recht = recht;
        QCOMPARE(kern.SetSonder(tree, QStringLiteral("A.1"), 3).refused(), recht == 4);
        QCOMPARE(pkColumn(db, QStringLiteral("SELECT Sonder FROM Projekte WHERE PROJ_NR = 'A.1'")) + u','
                     + QString::number(tree.FindPrjByNr(QStringLiteral("A.1"))->Sonder),
                 sonder);
        TMemTable mem;
        mem.LoadFromSql(db, QStringLiteral("SELECT PROJ_NR, Fremdleistg FROM Projekte ORDER BY PROJ_NR"), {});
        QCOMPARE(kern.SetAuftragssumme(QStringLiteral("A.1.1"), 250.5, mem).refused(), recht == 4);
        QStringList shown;
        for (int r = 0; r < mem.RecordCount(); ++r)
            shown << QString::number(mem.Value(r, 1).toDouble());
        QCOMPARE(shown.join(u','), grid);
    }

    // The grid's delete takes the marked rows' projects, without marks the current row's.
    void zeilenNummern()
    {
        TMemTable mem;
        pkGrid(mem, m_db.db());
        mem.SetRecNo(1);
        QCOMPARE(TProjektKern::ZeilenNummern(mem, {}), QStringList{QStringLiteral("A.1")});
        QCOMPARE(TProjektKern::ZeilenNummern(mem, {0, 3}), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
    }

    // A picker's text into the grid's record: "Ja" and "Nein" for the closed flag, a number by
    // its field's kind; an unknown field leaves the record unedited.
    void pickerWert_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");  // the field afterwards; "-": not edited
        QTest::newRow("closed: Ja") << "Abgeschlossen" << "Ja" << "true";
        QTest::newRow("closed: Nein") << "Abgeschlossen" << "Nein" << "false";
        QTest::newRow("a number") << "Ebene" << "5" << "5";
        QTest::newRow("unknown field") << "Nichts" << "Ja" << "-";
    }
    void pickerWert()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, value);
        TMemTable mem;
        pkGrid(mem, m_db.db());
        mem.SetRecNo(0);
        TProjektKern::PickerWert(mem, field, text);
        QCOMPARE(mem.Editing(), value != QLatin1String("-"));
        if (mem.Editing()) {
            const QVariant v = mem.FieldValue(field);
            QCOMPARE(field == QLatin1String("Abgeschlossen") ? QVariant(v.toBool()).toString() : v.toString(), value);
        }
    }

    // The questions of "Allgemein": the old number fills the first placeholder, the new one the
    // next after it, also when the old number holds a placeholder itself.
    void fragen_data()
    {
        QTest::addColumn<QString>("alt");
        QTest::addColumn<QString>("neu");
        QTest::addColumn<QString>("frage");
        QTest::newRow("plain") << "A" << "B" << "Soll die Projektnummer A in B geändert werden?";
        QTest::newRow("old number with a placeholder") << "A%s" << "B" << "Soll die Projektnummer A%s in B geändert werden?";
        QTest::newRow("new number with a placeholder") << "A" << "%sB" << "Soll die Projektnummer A in %sB geändert werden?";
    }
    void fragen()
    {
        QFETCH(QString, alt);
        QFETCH(QString, neu);
        QFETCH(QString, frage);
        QCOMPARE(TProjektKern::UmbenennenFrage(alt, neu), frage);
        QCOMPARE(TProjektKern::VerlassenFrage(alt),
                 QStringLiteral("Die Daten des Projekts %1 wurden geändert. Sollen die Änderungen gespeichert werden?").arg(alt));
    }

    // Stored widths reach the column definitions by the model's caption of each id; a width of
    // 0 or a caption the model lacks is none.
    void spaltenbreiten_data()
    {
        QTest::addColumn<QString>("stored");  // caption=width;...
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("widths");  // of ids 0 and 1
        QTest::newRow("both by caption") << "Beschreibung=240;Nummer=80" << true << "80,240";
        QTest::newRow("one, one zero") << "Nummer=0;Beschreibung=150" << true << "100,150";
        QTest::newRow("unknown caption only") << "Ort=90" << false << "100,200";
        QTest::newRow("nothing stored") << "" << false << "100,200";
    }
    void spaltenbreiten()
    {
        QFETCH(QString, stored);
        QFETCH(bool, read);
        QFETCH(QString, widths);
        QTemporaryDir dir;
        TPrjColumnDefList defs(dir.filePath(QStringLiteral("PrjCols.txt")));
        defs.ReadFromFile(true);
        TPrjWindowSettings settings;
        for (const QString& entry : stored.split(u';', Qt::SkipEmptyParts))
            settings.Columns.append({entry.section(u'=', 1).toInt(), entry.section(u'=', 0, 0)});
        const QList<QPair<int, QString>> model{{0, QStringLiteral("Nummer")}, {1, QStringLiteral("Beschreibung")}};
        QCOMPARE(TProjektKern::Spaltenbreiten(defs, model, settings), read);
        QCOMPARE(QStringLiteral("%1,%2").arg(defs.FindColDefByID(0)->Width).arg(defs.FindColDefByID(1)->Width), widths);
    }

    // A column dragged over the header lands before the column whose middle lies right of the
    // point, the marker at that column's left edge (hidden columns count 0).
    void spaltenEinfuegeStelle_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("marker");
        // widths 100, 0 (hidden), 60
        QTest::newRow("left half of the first") << 49 << 0 << 0;
        QTest::newRow("right half of the first: before the hidden one") << 50 << 1 << 100;
        QTest::newRow("left half of the last") << 129 << 2 << 100;
        QTest::newRow("past the end") << 130 << 3 << 160;
    }
    void spaltenEinfuegeStelle()
    {
        QFETCH(int, x);
        QFETCH(int, at);
        QFETCH(int, marker);
        QCOMPARE(TProjektKern::SpaltenEinfuegeStelle({100, 0, 60}, x), qMakePair(at, marker));
    }

    // A dropped column takes its place; one shown already leaves its old place first.
    void spalteEinfuegen_data()
    {
        QTest::addColumn<bool>("hidden");  // the description column is hidden before
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("positions");  // of ids 0 and 1, visible marked "+"
        QTest::newRow("shown description to the front") << false << 1 << 0 << "1+,0+";
        QTest::newRow("shown number to the end") << false << 0 << 2 << "2+,0+";
        QTest::newRow("hidden description to the front") << true << 1 << 0 << "1+,0+";
    }
    void spalteEinfuegen()
    {
        QFETCH(bool, hidden);
        QFETCH(int, id);
        QFETCH(int, at);
        QFETCH(QString, positions);
        QTemporaryDir dir;
        TPrjColumnDefList defs(dir.filePath(QStringLiteral("PrjCols.txt")));
        defs.ReadFromFile(true);
        if (hidden)
            defs.HideColumn(1);
        TProjektKern::SpalteEinfuegen(defs, id, at);
        QStringList out;
        for (int i : {0, 1}) {
            const TPrjColumnDef* d = defs.FindColDefByID(i);
            out << QString::number(d->Position) + (d->visible ? u"+" : u"");
        }
        QCOMPARE(out.join(u','), positions);
    }

    // The user's column changes reach the process-wide tree's definitions, and the tree is
    // read anew with its projects: a dropped column shown at its place, or all reset.
    void spaltenDesBaums_data()
    {
        QTest::addColumn<bool>("zuruecksetzen");
        QTest::addColumn<QString>("positions");  // of ids 0 and 1, visible marked "+"
        QTest::newRow("the hidden description shown at the front") << false << "1+,0+";
        QTest::newRow("reset") << true << "0+,1+";
    }
    void spaltenDesBaums()
    {
        QFETCH(bool, zuruecksetzen);
        QFETCH(QString, positions);
        TPrjTree tree;
        QVERIFY(!tree.LoadFromDB(true));
        tree.ColumnDefs().ReadFromFile(true);
        tree.ColumnDefs().HideColumn(1);
        const std::optional<TActionFailure> fehler =
            zuruecksetzen ? TProjektKern::SpaltenZuruecksetzen(tree) : TProjektKern::SpalteZeigen(tree, 1, 0);
        QVERIFY(!fehler);
        QStringList out;
        for (int i : {0, 1}) {
            const TPrjColumnDef* d = tree.ColumnDefs().FindColDefByID(i);
            out << QString::number(d->Position) + (d->visible ? u"+" : u"");
        }
        QCOMPARE(out.join(u','), positions);
        QVERIFY(tree.FindPrjByNr(QStringLiteral("A.1")));
    }

    // The picker of a grid cell: the row's dates and closed flag by their field, a parameter
    // by its kind (an unset date starts today, a memo keeps the grid's editor); a field that
    // is neither, or a column past the fields, opens none.
    void pickerFuer_data()
    {
        QTest::addColumn<QString>("field");  // empty: a column past the fields
        QTest::addColumn<int>("row");        // 0 with values, 1 without
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("start");  // "=": the cell's text
        using A = TProjektPickerWahl::Art;
        QTest::newRow("start date of the row") << "Beginn_Datum" << 0 << int(A::Datum) << "=";
        QTest::newRow("closed flag") << "Abgeschlossen" << 0 << int(A::JaNein) << "=";
        QTest::newRow("date parameter set") << "Termin" << 0 << int(A::Datum) << "=";
        QTest::newRow("date parameter unset: today") << "Termin" << 1 << int(A::Datum) << "14.03.2026";
        QTest::newRow("memo parameter") << "Notiz" << 0 << int(A::Keiner) << "=";
        QTest::newRow("address parameter") << "Kunde" << 0 << int(A::Adresse) << "=";
        QTest::newRow("text parameter, any case") << "ORT" << 0 << int(A::Auswahl) << "=";
        QTest::newRow("no parameter") << "PROJ_NR" << 0 << int(A::Keiner) << "=";
        QTest::newRow("past the fields") << "" << 0 << int(A::Keiner) << "";
    }
    void pickerFuer()
    {
        QFETCH(QString, field);
        QFETCH(int, row);
        QFETCH(int, art);
        QFETCH(QString, start);
        TAllParams all(true);
        for (auto [name, typ] : {std::pair<const char*, TvroFieldType>{"Ort", iftString}, {"Termin", iftDate},
                                 {"Notiz", iftMemo}, {"Kunde", iftAdress}}) {
            TProjektParam* p = all.ProjParams()->Add();
            p->SetDisplayName(QString::fromLatin1(name));
            p->Typ = typ;
        }
        TMemTable mem;
        for (auto [name, type] : {std::pair<const char*, ColumnType>{"PROJ_NR", ColumnType::Varchar},
                                  {"Beginn_Datum", ColumnType::Timestamp}, {"Abgeschlossen", ColumnType::Boolean},
                                  {"Ort", ColumnType::Varchar}, {"Termin", ColumnType::Timestamp},
                                  {"Notiz", ColumnType::Clob}, {"Kunde", ColumnType::Varchar}}) {
            TMemField f;
            f.FieldName = QString::fromLatin1(name);
            f.DataType = type;
            mem.AddField(f);
        }
        mem.Open();
        for (bool values : {true, false}) {
            mem.Append();
            mem.SetFieldValue(QStringLiteral("PROJ_NR"), values ? QStringLiteral("A") : QStringLiteral("B"));
            if (values) {
                mem.SetFieldValue(QStringLiteral("Beginn_Datum"), QDateTime(QDate(2025, 2, 3), QTime(0, 0)));
                mem.SetFieldValue(QStringLiteral("Termin"), QDateTime(QDate(2026, 5, 6), QTime(0, 0)));
                mem.SetFieldValue(QStringLiteral("Ort"), QStringLiteral("Berlin"));
            }
            mem.Post();
        }
        mem.SetRecNo(row);
        const int column = field.isEmpty() ? mem.FieldCount() : mem.FieldIndex(field);
        const TProjektPickerWahl w = TProjektKern::PickerFuer(mem, column, all.ProjParams(), kHeute);
        QCOMPARE(int(w.art), art);
        QCOMPARE(w.start, start == QLatin1String("=") ? mem.DisplayText(row, column) : start);
        if (w.art == TProjektPickerWahl::Art::Auswahl || w.art == TProjektPickerWahl::Art::Adresse)
            QCOMPARE(w.param->FieldName().toUpper(), field.toUpper());
    }

    // The customer option's gross order sum: order sum 1000 with 10 % additional costs, then
    // 19 % VAT; a percentage typed on the page replaces its stored one only.
    void brutto_data()
    {
        QTest::addColumn<QString>("name");  // the changed parameter; empty: as stored
        QTest::addColumn<QString>("neu");
        QTest::addColumn<bool>("stored");  // the project has its parameter row
        QTest::addColumn<QString>("text");  // "none": no text
        QTest::newRow("as stored") << "" << "" << true << "1309,00";
        QTest::newRow("no parameter row") << "" << "" << false << "none";
        QTest::newRow("VAT typed") << "MwSt" << "7" << true << "1177,00";
        QTest::newRow("additional costs typed, any case") << "NEBENKOST" << "0" << true << "1190,00";
        QTest::newRow("another parameter") << "Status" << "7" << true << "none";
    }
    void brutto()
    {
        QFETCH(QString, name);
        QFETCH(QString, neu);
        QFETCH(bool, stored);
        QFETCH(QString, text);
        const QSqlDatabase db = m_db.db();
        for (const char* column : {"Nebenkost", "MwSt"})
            if (!ColumnExists(db, QStringLiteral("ProjektParam"), QString::fromLatin1(column)))
                ExecSql(db, QStringLiteral("ALTER TABLE ProjektParam ADD %1 VARCHAR(20)").arg(QString::fromLatin1(column)));
        auto all = std::make_unique<TAllParams>(true);
        for (const char* param : {"Nebenkost", "MwSt"}) {
            TProjektParam* p = all->ProjParams()->Add();
            p->SetDisplayName(QString::fromLatin1(param));
            p->Typ = iftString;
        }
        SetAllParams(std::move(all));
        const auto release = qScopeGuard([] { SetAllParams(nullptr); });
        ExecSql(db, QStringLiteral("UPDATE Projekte SET AUFTR_SUM = 1000 WHERE PROJ_NR = 'A'"));
        if (stored)
            ExecSql(db, QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Nebenkost, MwSt) VALUES ('A', '10', '19')"));
        const QString format = QStringLiteral("0.00");
        const std::optional<QString> brutto = name.isEmpty()
                                                  ? TProjektKern::BruttoGespeichert(QStringLiteral("A"), format)
                                                  : TProjektKern::BruttoNachParam(QStringLiteral("A"), name, neu, format);
        QCOMPARE(brutto.value_or(QStringLiteral("none")), text);
    }

    // The queries of the commands: a row id's number, a project's start date.
    void queries()
    {
        QCOMPARE(TProjektKern::PrjNrOfId(idOf(QStringLiteral("A.1"))), QStringLiteral("A.1"));
        QCOMPARE(TProjektKern::PrjNrOfId(-5), QString());
        QCOMPARE(TProjektKern::BeginnDatum(QStringLiteral("A")).date(), QDate(2025, 2, 3));
        QVERIFY(!TProjektKern::BeginnDatum(QStringLiteral("A.1")).isValid());
        QVERIFY(!TProjektKern::BeginnDatum(QStringLiteral("none")).isValid());
    }

    // The external-services sum: written under a writing right, refused (nothing written) under
    // a read-only one.
    void setAuftragssumme_data()
    {
        QTest::addColumn<int>("recht");
        QTest::addColumn<double>("stored");  // 0: none (either engine's default)
        QTest::newRow("writing right") << 2 << 250.5;
        QTest::newRow("read only") << 1 << 0.0;
    }
    void setAuftragssumme()
    {
        QFETCH(int, recht);
        QFETCH(double, stored);
        TProjektKern kern;
        kern.Recht = recht;
        const TOutcome o = kern.SetAuftragssumme(QStringLiteral("A.1"), 250.5);
        QCOMPARE(o.refused(), stored == 0);
        QCOMPARE(o.textNumber, stored == 0 ? 2277 : 0);
        QCOMPARE(pkColumn(m_db.db(), QStringLiteral("SELECT Fremdleistg FROM Projekte WHERE PROJ_NR = 'A.1'")).toDouble(), stored);
    }

    // A new grid row owns its partial services; a failing insert leaves no row and no flag.
    void insertOwnRow_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("written") << false;
        QTest::newRow("insert fails") << true;
    }
    void insertOwnRow()
    {
        QFETCH(bool, fails);
        const QSqlDatabase db = m_db.db();
        const auto insert = [&] {
            pkInsert(db, QStringLiteral("N"), {}, 1);
            if (fails)
                throw VarodanError(QStringLiteral("kaputt"));
        };
        const auto id = [this] { return QVariant(idOf(QStringLiteral("N"))); };
        if (fails)
            QVERIFY_THROWS_EXCEPTION(VarodanError, TProjektKern::InsertOwnRow(insert, id));
        else
            TProjektKern::InsertOwnRow(insert, id);
        const QString tlSpec = pkColumn(db, QStringLiteral("SELECT TlSpec FROM Projekte WHERE PROJ_NR = 'N'"));
        QCOMPARE(tlSpec.isEmpty(), fails);
        if (!fails)
            QVERIFY(tlSpec == QLatin1String("1") || tlSpec == QLatin1String("true"));
    }
};

VARODAN_TEST_MAIN(TstProjektKern)
#include "tst_ProjektKern.moc"
