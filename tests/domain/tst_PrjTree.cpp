/*
 * Checks the project tree, its pickers, its item models and the copy and delete operations against
 * a real test database. Most tests insert rows through addProjects and addTl, let TPrjTree load
 * them into TPrjTreeItem nodes, and then read the result from the nodes, from a TPrjTreeModel
 * filled by the tree or a picker, or from the tables through scalar. The connection, the parameter
 * definitions and the global settings are shared by all tests, so init empties the tables and
 * installs recording message handlers before a test, and cleanup removes the handlers. Figures
 * need a fixed order: load the projects, load the partial services, roll up, then save.
 */
#include "AllParams.h"
#include "DatabaseError.h"
#include "DriverError.h"
#include "EngineErrorNotice.h"
#include "EDBUtils.h"
#include "Global.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "PrjColumnWork.h"
#include "PrjDuplizieren.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "PrjTreePopup.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlFunctionsPg.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"
#include "Watchdog.h"

#include <QSqlQuery>
#include <QTest>

#include <exception>

namespace {

// One Projekte row for addProjects. Trailing members may be left out, so {"A", nullptr} is an open
// top project with a GK of 0; a null vorg is stored as SQL NULL.
struct PrjRow {
    const char* nr;
    const char* vorg;
    // Also the source of two other figures: addProjects stores a tenth of it as GesStd and twice
    // its value as AUFTR_SUM.
    double gk = 0;
    bool closed = false;
};

// Flattens the model into project numbers. The nesting is lost, so a node hanging under the wrong
// parent can go unnoticed here; ModelWalk is the one to use when that matters.
QStringList ViewOrder(const TPrjTreeModel& model)
{
    QStringList list;
    for (const TPrjTreeItem* pti : model.ItemsInViewOrder())
        list << pti->PrjNr();
    return list;
}

// "A/A1/A11": the numbers from the top row down to index; empty for an invalid one.
QString ModelPath(const TPrjTreeModel& model, QModelIndex index)
{
    QStringList parts;
    // The parent of a top-level row is an invalid index, which ends the loop. Prepending turns the
    // climb around: starting at A11 the parts grow from "A11" to "A1, A11" to "A, A1, A11".
    for (; index.isValid(); index = model.parent(index))
        parts.prepend(model.PtiFromIndex(index)->PrjNr());
    return parts.join(QLatin1Char('/'));
}

// The numbers below parent in pre-order, reached the way a view walks: row counts and indexes.
QStringList ModelWalk(const TPrjTreeModel& model, const QModelIndex& parent = {})
{
    QStringList list;
    // A child's own subtree is appended directly after its number, which gives pre-order. Only
    // rowCount and index are used to get there, so levels that the model builds on demand are
    // built by this walk itself.
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex child = model.index(r, 0, parent);
        list << model.PtiFromIndex(child)->PrjNr() << ModelWalk(model, child);
    }
    return list;
}

// Numbers of the tree in pre-order, each with its parent ("child<parent").
QString Shape(const TPrjTree& tree)
{
    QStringList parts;
    // Starts at the root's first child, so the root itself does not appear. NextSubOf gets the
    // root as the limit of the walk and yields children before the next sibling, as in "A A1<A
    // A11<A1 A2<A".
    for (const TPrjTreeItem* p = tree.Root()->FirstChild(); p; p = p->NextSubOf(tree.Root()))
        parts << (p->Vorg().isEmpty() ? p->PrjNr() : p->PrjNr() + QLatin1Char('<') + p->Vorg());
    return parts.join(QLatin1Char(' '));
}

}  // namespace

// The project tree on both engines: load, roll-ups, saves, branches, pickers and copies.
class TestPrjTree final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase once before all tests, and init and cleanup around a test
    // function, with data rows once per row. A slot ending in _data supplies the rows for the test
    // of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void loadBuildsHierarchy();
    void loadRefreshesAndFilters();
    void rollUpTwiceGivesSameResult();
    void rollUpKeepsEveryFigureApart();
    void rollUpSwitchesAndCompletion();
    void descendantsAndFieldSwitches();
    void failedLoadRefusesSaves();
    void reloadNotifiesViews();
    void savesWriteFiguresColoursLevels();
    void branchLoads_data();
    void branchLoads();
    void pickersFilterIndependently_data();
    void pickersFilterIndependently();
    void twoPickersOnOneTree();
    void searchFoldsCaseLikeQt_data();
    void searchFoldsCaseLikeQt();
    void pickerSearchFollowsTreeChanges_data();
    void pickerSearchFollowsTreeChanges();
    void parameterFilterAndValueSets();
    void closedProjectsHideSubtreeAndFinders();
    void modelBuildsLevelsOnDemand_data();
    void modelBuildsLevelsOnDemand();
    void duplicateProject();
    void duplicateBranchFailingChildLeavesNothing();
    void standardInsertions();
    void deleteProjectBranch();
    void deleteProjectFailingHalfWay_data();
    void deleteProjectFailingHalfWay();
    void courseOfBranch();
    void overviewColumnsAndFilter();
    void headerArithmetic_data();
    void headerArithmetic();

private:
    // Copies of a QSqlDatabase refer to the same connection, so the helpers and the code under
    // test see each other's rows.
    QSqlDatabase db() const { return m_tdb.db(); }
    void addProjects(const QList<PrjRow>& rows);
    void addTl(const QString& nr, const QString& k, const QString& bez, double gk, double gesStd);
    // First column of the first row. Without a row the result is an invalid QVariant, which
    // converts to 0 or an empty string just as a NULL does, so a test expecting 0 cannot tell
    // these apart.
    QVariant scalar(const QString& sql, const SqlBinds& binds = {});

    TestDatabase m_tdb;
    // Texts of message boxes shown during a test, filled by the presenter that init installs. Many
    // tests require it to stay empty, because an error must go back to the caller instead of
    // appearing on its own.
    QStringList m_messages;
    // The presenter that was active before init; cleanup puts it back.
    TMsgDlgPresenter m_previous;
    QStringList m_engineErrors;  // action, line feed, the engine's text
};

void TestPrjTree::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    // The tables come from the application's own definitions, so a name without a definition would
    // dereference a null pointer here. ProjektParam is not in the list: its columns depend on the
    // parameters, and it comes from the statements of CreateSQL further down.
    for (const char* name : {"Projekte", "Teilleistungen", "StdTl", "StdVorg", "Vorgaenge", "ProjektParamDef", "Gesamt"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db(), s);
    // Only functions that the dialect reports as missing are created, so the Postgres statement
    // does not run on an engine for which functionExists answers true.
    for (const char* fn : {"MainVorg", "GetSubProjs"})
        if (!m_tdb.dialect().functionExists(db(), QLatin1String(fn)))
            ExecSql(db(), PgFunctionStatement(QLatin1String(fn)));
    // Project parameters: Ort (text) and Wert (number).
    SetAllParams(std::make_unique<TAllParams>(true));
    TProjektParamList* list = AllParams()->ProjParams();
    // A braced list needs elements of one type. The tuple's type deduction turns both literals
    // into const char* although their lengths differ, and the cast makes the type codes plain int.
    for (const auto& [name, typ, id] : {std::tuple{"Ort", int(iftString), 1}, std::tuple{"Wert", int(iftFloat), 2}}) {
        TProjektParam* p = list->Add();
        p->SetDisplayName(QLatin1String(name));
        p->Typ = typ;
        p->ID = id;
        p->SortNr = id;
    }
    for (const QString& s : list->CreateSQL())
        ExecSql(db(), s);
}

void TestPrjTree::init()
{
    // Tests insert fixed numbers such as A and P1, so rows left by the previous test or data row
    // would collide with them or distort the counts.
    for (const char* name : {"Projekte", "Teilleistungen", "StdTl", "StdVorg", "Vorgaenge", "ProjektParam", "Gesamt"})
        DeleteAllFromTable(db(), QLatin1String(name));
    // Two tests switch this off to check loading without value sets. Setting it here brings it
    // back for the next test, even when one of them ends early.
    GlobalVars().LoadPrjParamAtStart = true;
    m_messages.clear();
    m_previous = SetMsgDlgPresenter(RecordMessages(m_messages));
    m_engineErrors.clear();
    // Keeps the action in front of the first line feed and the driver's text after it, so a test
    // can check the sentence for the user and the engine's words separately.
    SetEngineErrorPresenter([this](const DriverError& e, const QString& action) {
        m_engineErrors << action + QLatin1Char('\n') + e.driverText();
    });
}

void TestPrjTree::cleanup()
{
    // Runs after a failed test as well. Both presenters write into members of this object, so
    // neither may remain installed beyond the test.
    SetMsgDlgPresenter(m_previous);
    SetEngineErrorPresenter(nullptr);
}

QVariant TestPrjTree::scalar(const QString& sql, const SqlBinds& binds)
{
    QSqlQuery q = ExecQuery(db(), sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

void TestPrjTree::addProjects(const QList<PrjRow>& rows)
{
    // A gk of 50 gives 5 hours and an order sum of 100, the figure duplicateProject later expects
    // on the copy. Color is stored as 0, which CreateColors takes as having no colour yet.
    for (const PrjRow& r : rows)
        ExecQuery(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH, GK, GesStd, AUFTR_SUM, "
                                       "Abgeschlossen, Color) VALUES (:nr, :vorg, :bez, :gk, :std, :auftr, :abg, 0)"),
                  {{QStringLiteral(":nr"), QLatin1String(r.nr)},
                   {QStringLiteral(":vorg"), r.vorg ? QVariant(QLatin1String(r.vorg)) : QVariant()},
                   {QStringLiteral(":bez"), QStringLiteral("Projekt %1").arg(QLatin1String(r.nr))},
                   {QStringLiteral(":gk"), r.gk},
                   {QStringLiteral(":std"), r.gk / 10},
                   {QStringLiteral(":auftr"), r.gk * 2},
                   {QStringLiteral(":abg"), r.closed}});
}

void TestPrjTree::addTl(const QString& nr, const QString& k, const QString& bez, double gk, double gesStd)
{
    // The order sum is stored as 0 and not left NULL. That lets duplicateProject tell a cleared
    // value from a copied one: the copy's order sum has to be NULL.
    ExecQuery(db(), QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH, GK, GesStd, AUFTR_SUM, InPopup) "
                                   "VALUES (:nr, :k, :b, :gk, :std, :a, :p)"),
              {{QStringLiteral(":nr"), nr}, {QStringLiteral(":k"), k}, {QStringLiteral(":b"), bez},
               {QStringLiteral(":gk"), gk}, {QStringLiteral(":std"), gesStd}, {QStringLiteral(":a"), 0.0},
               {QStringLiteral(":p"), true}});
}

void TestPrjTree::loadBuildsHierarchy()
{
    // C names a missing parent; X and Y name each other; B2 comes before its parent B.
    addProjects({{"A", nullptr}, {"A1", "A"}, {"A2", "A"}, {"A11", "A1"}, {"B", nullptr}, {"B1", "B"},
                 {"C", "ZZ"}, {"X", "Y"}, {"Y", "X"}});
    addTl(QStringLiteral("A1"), QStringLiteral("01"), QStringLiteral("Planung"), 5, 1);
    addTl(QStringLiteral("A1"), QStringLiteral("02"), QStringLiteral("Bau"), 7, 2);
    TPrjTree tree;
    tree.LoadFromDB(true);
    // C's parent does not exist, so C becomes a top project and its Vorg is empty. The cycle of X
    // and Y is broken by putting Y at the top with X below it; no project gets lost.
    QCOMPARE(Shape(tree), QStringLiteral("A A1<A A11<A1 A2<A B B1<B C Y X<Y"));
    QVERIFY(!tree.Incomplete());
    // Levels count from 1 for a top project, so A, A1, A11 are 1, 2 and 3. An empty number stands
    // for the root, which lets a top project's empty Vorg be looked up like any other.
    QCOMPARE(tree.FindPrjByNr(QStringLiteral("A11"))->Level(), 3);
    QCOMPARE(tree.FindPrjByNr(QString()), tree.Root());
    QVERIFY(tree.hasChildren(QStringLiteral("A1")));
    QCOMPARE(tree.GetVorg(QStringLiteral("A")), QString());
    QCOMPARE(tree.FindPrjByNr(QStringLiteral("A"))->CalcName(), QStringLiteral("Standard"));
    QCOMPARE(tree.GetMaxPrjNrLength(), 3);
    // A is taken, so a counter in brackets is appended to form a free number.
    QCOMPARE(tree.FindNewPrjNrFrom(QStringLiteral("A")), QStringLiteral("A_(1)"));

    // Partial services are not part of the project load; they are attached to the existing nodes
    // by this second call. A stays without any, since loading alone passes nothing up from A1.
    tree.LoadTeillstFromDB();
    QCOMPARE(tree.FindPrjByNr(QStringLiteral("A1"))->TlList().size(), size_t(2));
    QCOMPARE(tree.FindPrjByNr(QStringLiteral("A1"))->FindTL(QStringLiteral("02"))->Bezeich, QStringLiteral("Bau"));
    QVERIFY(tree.FindPrjByNr(QStringLiteral("A"))->TlList().empty());
}

void TestPrjTree::loadRefreshesAndFilters()
{
    addProjects({{"P1", nullptr, 10}, {"P2", nullptr, 20}, {"P3", nullptr, 30}});
    ExecQuery(db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort) VALUES ('P1', 'Bonn')"));
    TPrjTree tree;
    tree.LoadFromDB(true);
    QCOMPARE(tree.ParamValuesList()->FindByLinkFieldValue(QStringLiteral("P1"))->FindByName(QStringLiteral("Ort"))->AsString(),
             QStringLiteral("Bonn"));

    // A refresh of one node changes only that node and adds none.
    ExecSql(db(), QStringLiteral("UPDATE Projekte SET GK = 99"));
    ExecSql(db(), QStringLiteral("UPDATE ProjektParam SET Ort = 'Köln'"));
    ExecQuery(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR) VALUES ('P4')"));
    tree.LoadFromDB(false, {}, tree.FindPrjByNr(QStringLiteral("P2")));
    QCOMPARE(tree.FindPrjByNr(QStringLiteral("P2"))->GK(), 99.0);
    QCOMPARE(tree.FindPrjByNr(QStringLiteral("P1"))->GK(), 10.0);
    QVERIFY(!tree.FindPrjByNr(QStringLiteral("P4")));

    // A reload replaces the value sets.
    tree.LoadFromDB(true);
    QCOMPARE(tree.ParamValuesList()->FindByLinkFieldValue(QStringLiteral("P1"))->FindByName(QStringLiteral("Ort"))->AsString(),
             QStringLiteral("Köln"));
    // P4 was inserted before the refresh of P2 and ignored by it. The full load brings it in, so
    // P1 to P4 make four top projects.
    QCOMPARE(tree.Root()->ChildCount(), 4);

    // The filter keeps its "or" inside parentheses.
    tree.LoadFromDB(true, QStringLiteral("Projekte.PROJ_NR = 'P1' or Projekte.PROJ_NR = 'P3'"));
    QCOMPARE(Shape(tree), QStringLiteral("P1 P3"));
}

void TestPrjTree::rollUpTwiceGivesSameResult()
{
    // Powers of ten show which projects a sum contains: A1 becomes 10 + 100 = 110 and A becomes 1
    // + 110 = 111. Had the closed A2 been counted, A would be 1111.
    addProjects({{"A", nullptr, 1}, {"A1", "A", 10}, {"A11", "A1", 100}, {"A2", "A", 1000, true}});
    ExecSql(db(), QStringLiteral("UPDATE Projekte SET FirstDate = '2024-03-05 00:00:00' WHERE PROJ_NR = 'A11'"));
    addTl(QStringLiteral("A"), QStringLiteral("01"), {}, 1, 1);
    addTl(QStringLiteral("A1"), QStringLiteral("01"), {}, 2, 2);
    addTl(QStringLiteral("A1"), QStringLiteral("99"), {}, 50, 50);  // the parent lacks 99
    TPrjTree tree;
    tree.LoadFromDB(true);
    tree.LoadTeillstFromDB();
    // The second round must start from the projects' own values again. If it started from the
    // rolled-up ones, A1 would grow from 110 to 210.
    for (int round = 0; round < 2; ++round) {
        tree.HierarchieRechnen();
        const TPrjTreeItem* a = tree.FindPrjByNr(QStringLiteral("A"));
        // The closed A2 stays out (closed sub-projects do not count by default).
        QCOMPARE(a->GK(), 111.0);
        QCOMPARE(tree.FindPrjByNr(QStringLiteral("A1"))->GK(), 110.0);
        // Services are matched by their short code: 1 of A's own plus 2 from A1. The 50 under code
        // 99 must not end up in this sum.
        QCOMPARE(a->FindTL(QStringLiteral("01"))->GK(), 3.0);
        // Only A11 has a first date, so it has to travel up two levels, past projects that have
        // none.
        QCOMPARE(a->FirstDate(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    }
    // Saved figures are the rolled-up ones.
    tree.SaveToDB(true, true, false);
    QCOMPARE(scalar(QStringLiteral("SELECT GK FROM Projekte WHERE PROJ_NR = 'A'")).toDouble(), 111.0);
    QCOMPARE(scalar(QStringLiteral("SELECT GK FROM Teilleistungen WHERE PROJ_NR = 'A' AND KUERZEL = '01'")).toDouble(), 3.0);
}

// Invoiced and received sums, costs and hours of partial services all differ, so a figure
// summed into another one's place shows, in the tree and in what is saved.
void TestPrjTree::rollUpKeepsEveryFigureApart()
{
    addProjects({{"A", nullptr, 1}, {"A1", "A", 20}, {"A2", "A", 300}});
    for (const auto& [nr, rech, eing] : {std::tuple{"A", 1.0, 0.5}, std::tuple{"A1", 100.0, 40.0},
                                         std::tuple{"A2", 1000.0, 300.0}})
        ExecQuery(db(), QStringLiteral("UPDATE Projekte SET RECH_NETTO = :r, EING_NETTO = :e WHERE PROJ_NR = :nr"),
                  {{QStringLiteral(":r"), rech}, {QStringLiteral(":e"), eing}, {QStringLiteral(":nr"), QLatin1String(nr)}});
    addTl(QStringLiteral("A"), QStringLiteral("01"), {}, 2, 0.5);
    addTl(QStringLiteral("A1"), QStringLiteral("01"), {}, 30, 3);
    addTl(QStringLiteral("A2"), QStringLiteral("01"), {}, 400, 7);
    TPrjTree tree;
    tree.LoadFromDB(true);
    tree.LoadTeillstFromDB();
    tree.HierarchieRechnen();
    const TPrjTreeItem* a = tree.FindPrjByNr(QStringLiteral("A"));
    // The digits show the parts of a sum: costs are 1 + 20 + 300, hours 0.1 + 2 + 30, invoiced 1 +
    // 100 + 1000 and received 0.5 + 40 + 300. The partial services add 2 + 30 + 400 in costs and
    // 0.5 + 3 + 7 in hours.
    QCOMPARE(a->GK(), 321.0);
    QCOMPARE(a->GesStd(), 32.1);
    QCOMPARE(a->Rech_netto(), 1101.0);
    QCOMPARE(a->Eing_netto(), 340.5);
    QCOMPARE(a->FindTL(QStringLiteral("01"))->GK(), 432.0);
    QCOMPARE(a->FindTL(QStringLiteral("01"))->GesStd(), 10.5);

    tree.SaveToDB(true, true, false);
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT GK, GesStd, RECH_NETTO, EING_NETTO FROM Projekte WHERE PROJ_NR = 'A'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 321.0);
    // Tenths such as 0.1 have no exact binary value, and this figure has been summed, stored and
    // read back, hence the explicit tolerance.
    QVERIFY(qAbs(q.value(1).toDouble() - 32.1) < 1e-9);
    QCOMPARE(q.value(2).toDouble(), 1101.0);
    QCOMPARE(q.value(3).toDouble(), 340.5);
    q = ExecQuery(db(), QStringLiteral("SELECT GK, GesStd FROM Teilleistungen WHERE PROJ_NR = 'A' AND KUERZEL = '01'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 432.0);
    QCOMPARE(q.value(1).toDouble(), 10.5);
}

void TestPrjTree::rollUpSwitchesAndCompletion()
{
    TPrjTreeItem root;
    // The nodes are built by hand, without a database. AddChild takes over ownership and returns
    // the plain pointer, so the nodes live as long as the root on the stack.
    auto* p = root.AddChild(std::make_unique<TPrjTreeItem>());
    p->SetPrjNr(QStringLiteral("P"));
    p->SetAuftrSum(100);
    auto* c1 = p->AddChild(std::make_unique<TPrjTreeItem>());
    c1->SetPrjNr(QStringLiteral("C1"));
    c1->SetAuftrSum(100);
    c1->SetGeleistet(50);
    c1->SetGK(5);
    c1->SetLastDate(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    auto* c2 = p->AddChild(std::make_unique<TPrjTreeItem>());
    c2->SetPrjNr(QStringLiteral("C2"));
    c2->SetGK(7);
    c2->abgeschlossen = true;
    c1->SetDoCalcUpwards(false);
    QVERIFY(c1->CalcValueChanged());

    root.HierarchieRechnen();
    QCOMPARE(p->GK(), 0.0);        // C1 passes nothing up, C2 is closed
    // P keeps its own order sum of 100; the 100 of C1 stays out because C1 passes nothing up.
    QCOMPARE(p->AuftrSum(), 100.0);
    QCOMPARE(p->LastDate(), c1->LastDate());  // dates widen regardless

    // P leaves the standard rule first, so that the switches set next are the ones that apply to
    // it.
    p->SetCalcisStandard(false);
    p->SetCalcValues(true, true, true, true, true, true);  // closed sub-projects count too
    c1->SetDoCalcUpwards(true);
    for (int round = 0; round < 2; ++round) {
        root.HierarchieRechnen();
        // The completion is weighted with the order sums, so it has to follow the roll-up that
        // raises P's sum to 200. In the second round it must again give 25 and not add another 25
        // to the first result.
        root.GeleistetHierarchie(0);
        // 5 from C1 and 7 from C2, which is closed but counts now.
        QCOMPARE(p->GK(), 12.0);
        QCOMPARE(p->AuftrSum(), 200.0);
        // C1 adds 100 * 50 / 200 to the parent's own 0 per cent.
        QCOMPARE(p->Geleistet(), 25.0);
    }
    // A parent order sum of 0 leaves the completion unchanged.
    p->SetAuftrSum(0);
    c1->SetAuftrSum(0);
    root.GeleistetHierarchie(0);
    // The 25 from the earlier passes is gone: the calculation starts from P's own 0 per cent, and
    // with an order sum of 0 there is no share to add and nothing to divide by.
    QCOMPARE(p->Geleistet(), 0.0);
}

void TestPrjTree::descendantsAndFieldSwitches()
{
    TPrjTreeItem root;
    auto* p = root.AddChild(std::make_unique<TPrjTreeItem>());
    p->SetPrjNr(QStringLiteral("P'1"));
    auto* c = p->AddChild(std::make_unique<TPrjTreeItem>());
    c->SetPrjNr(QStringLiteral("C"));
    c->StartDate = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    auto* g = c->AddChild(std::make_unique<TPrjTreeItem>());
    g->SetPrjNr(QStringLiteral("G"));
    g->StartDate = QDateTime(QDate(2024, 3, 2), QTime(0, 0));
    auto* d = p->AddChild(std::make_unique<TPrjTreeItem>());
    d->SetPrjNr(QStringLiteral("D"));
    d->SetDoCalcUpwards(false);

    // The result is a list for use in SQL, so numbers are quoted and the apostrophe in P'1 is
    // doubled. With hcAll D is included although it passes nothing up; with hcStd it drops out.
    // The second argument decides whether the project itself is in the list.
    QCOMPARE(p->GetDescendants(hcAll, true), QStringLiteral("'P''1','C','G','D'"));
    QCOMPARE(p->GetDescendants(hcStd, false), QStringLiteral("'C','G'"));
    p->SetCalcisStandard(false);
    p->SetCalcValues(true, false, true, false, true, false);
    // With standard figures switched off at P, nothing below it contributes to them, so only P
    // itself remains.
    QCOMPARE(p->GetDescendants(hcStd, true), QStringLiteral("'P''1'"));
    QVERIFY(!c->WerteNachObenWeitergegeben(QStringLiteral("GK")));     // parent's CalcStd off
    // Passing up is judged per field: P refuses the costs but still accepts the order sum. At
    // level 1 there is no project above, so the answer there is false whatever the switches say. A
    // field name that is not known also gives false.
    QVERIFY(c->WerteNachObenWeitergegeben(QStringLiteral("AUFTR_SUM")));
    QVERIFY(!p->WerteNachObenWeitergegeben(QStringLiteral("AUFTR_SUM")));  // level 1
    QVERIFY(p->WerteVonUntenUebernehmen(QStringLiteral("RECH_NETTO")));
    QVERIFY(!p->WerteVonUntenUebernehmen(QStringLiteral("other")));
    // The search reaches below the direct children: G's 2 March is earlier than C's 5 March.
    QCOMPARE(p->MinStartDateSubProj(), g->StartDate);
    // Nobody set this number on C. It comes from the parent node, so moving a node changes its
    // Vorg as well.
    QCOMPARE(c->Vorg(), QStringLiteral("P'1"));
}

void TestPrjTree::failedLoadRefusesSaves()
{
    addProjects({{"A", nullptr, 1}, {"A1", "A", 2}});
    TPrjTree tree;
    // LoadFromDB returns a failure or nothing, so an empty optional means success. Mind the
    // direction: a true result is the error case.
    QVERIFY(!tree.LoadFromDB(true));
    const std::optional<TActionFailure> failure = tree.LoadFromDB(true, QStringLiteral("NoSuchColumn = 1"));
    // answered for the caller to say in German; the engine's words only for the details
    QVERIFY(failure);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QVERIFY(m_engineErrors.isEmpty());
    QCOMPARE(failure->action, QStringLiteral("Die Projekte konnten nicht geladen werden."));
    QVERIFY_THROWS_EXCEPTION(DriverError, std::rethrow_exception(failure->error));
    // The load only hands back the sentence and the stored exception. The engine error presenter
    // is reached by this separate call, which is why the recorded list is empty before it and has
    // one entry after it.
    QVERIFY(ShowEngineFailure(*failure));
    QCOMPARE(m_engineErrors.size(), 1);
    QVERIFY(m_engineErrors.first().startsWith(QStringLiteral("Die Projekte konnten nicht geladen werden.\n")));
    QVERIFY2(m_engineErrors.first().contains(QLatin1String("NoSuchColumn"), Qt::CaseInsensitive),
             qPrintable(m_engineErrors.first()));
    // After a failed load the tree does not hold the whole data, so the roll-up and the saves
    // throw instead of writing figures from it into the table.
    QVERIFY(tree.Incomplete());
    QVERIFY_THROWS_EXCEPTION(VarodanError, tree.HierarchieRechnen());
    QVERIFY_THROWS_EXCEPTION(VarodanError, tree.SaveToDB(false, true, false));
    QVERIFY_THROWS_EXCEPTION(VarodanError, tree.SaveColorsToDB());
    QVERIFY_THROWS_EXCEPTION(VarodanError, tree.SaveLevelsToDB());
    // A statement that runs text as SQL of its own is refused too, before it reaches the engine.
    tree.LoadFromDB(true, QStringLiteral("1 = 1); DELETE FROM Projekte; --"));
    // The filter is placed inside parentheses, which this text closes in order to append a
    // statement of its own. Both projects still being there shows that the appended delete did not
    // run.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Projekte")).toInt(), 2);
    // A successful load lifts the refusal, and the roll-up works again: 1 + 2 = 3.
    tree.LoadFromDB(true);
    QVERIFY(!tree.Incomplete());
    tree.HierarchieRechnen();
    QCOMPARE(tree.FindPrjByNr(QStringLiteral("A"))->GK(), 3.0);
}

void TestPrjTree::reloadNotifiesViews()
{
    addProjects({{"A", nullptr, 1}, {"A1", "A", 2}});
    TPrjTree tree;
    tree.LoadFromDB(true);
    QStringList log;
    // The listener refers to local variables, so it must not outlive them. The returned key is the
    // only handle for removing it.
    const int key = tree.AddReloadListener([&](bool before) {
        // Before: the old nodes are still there for the view to let go of; after: the new ones.
        log << QStringLiteral("%1 %2").arg(before ? QStringLiteral("before") : QStringLiteral("after"))
                   .arg(tree.Root()->ChildCount());
    });
    tree.LoadFromDB(false, {}, tree.FindPrjByNr(QStringLiteral("A")));  // a refresh frees nothing
    QVERIFY(log.isEmpty());
    tree.LoadFromDB(true);
    QCOMPARE(log, (QStringList{QStringLiteral("before 1"), QStringLiteral("after 1")}));
    // A failed load still lets the views refill.
    log.clear();
    tree.LoadFromDB(true, QStringLiteral("NoSuchColumn = 1"));
    // A failed load leaves the tree empty, hence 0 children, but the second call still comes. A
    // view that let go of its nodes on the first call relies on it to fill itself again.
    QCOMPARE(log, (QStringList{QStringLiteral("before 1"), QStringLiteral("after 0")}));
    tree.RemoveReloadListener(key);
    log.clear();
    tree.LoadFromDB(true);
    QVERIFY(log.isEmpty());
}

void TestPrjTree::savesWriteFiguresColoursLevels()
{
    addProjects({{"A", nullptr, 1}, {"A1", "A", 2}, {"B", nullptr, 4}});
    ExecSql(db(), QStringLiteral("UPDATE Projekte SET Color = 77 WHERE PROJ_NR = 'B'"));
    TPrjTree tree;
    tree.LoadFromDB(true);
    tree.HierarchieRechnen();
    tree.SaveToDB(false, true, true);  // nothing changed: nothing written
    // The roll-up has already given A 3 in the tree, while the table still holds 1.
    QCOMPARE(scalar(QStringLiteral("SELECT GK FROM Projekte WHERE PROJ_NR = 'A'")).toDouble(), 1.0);
    tree.SaveToDB2(false, false);     // projects with sub-projects only
    QCOMPARE(scalar(QStringLiteral("SELECT GK FROM Projekte WHERE PROJ_NR = 'A'")).toDouble(), 3.0);

    tree.CreateColors();  // the table's entries in pre-order, for projects without a colour
    // The colour value has red in its lowest byte: 253 is FD, 177 is B1 and 236 is EC, which reads
    // 0xECB1FD with blue in front.
    QCOMPARE(tree.FindPrjByNr(QStringLiteral("A"))->Color, 0xECB1FD);   // entry 1: RGB(253,177,236)
    QCOMPARE(tree.FindPrjByNr(QStringLiteral("A1"))->Color, 0xF8FDB1);  // entry 2: RGB(177,253,248)
    // B came with colour 77, so it receives none and is not marked as changed. That is why saving
    // the colours leaves its row at 77.
    QVERIFY(!tree.isChanged(tree.FindPrjByNr(QStringLiteral("B"))));
    tree.SaveColorsToDB();
    QCOMPARE(scalar(QStringLiteral("SELECT Color FROM Projekte WHERE PROJ_NR = 'A1'")).toInt(), 0xF8FDB1);
    QCOMPARE(scalar(QStringLiteral("SELECT Color FROM Projekte WHERE PROJ_NR = 'B'")).toInt(), 77);

    tree.SaveLevelsToDB();
    QCOMPARE(scalar(QStringLiteral("SELECT Ebene FROM Projekte WHERE PROJ_NR = 'A1'")).toInt(), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT Ebene FROM Projekte WHERE PROJ_NR = 'B'")).toInt(), 1);

    TTreeTl tl;
    tl.Kuerzel = QStringLiteral("05");
    tl.SollStd = 12;
    tl.StartDate = QDateTime(QDate(2024, 1, 2), QTime(0, 0));
    tree.SaveTLStartEndDatesToDB(*tree.FindPrjByNr(QStringLiteral("A")), tl);
    tl.SollStd = 13;
    // The same project and short code for the second time: the row written by the first call is
    // updated to 13, not joined by another one.
    tree.SaveTLStartEndDatesToDB(*tree.FindPrjByNr(QStringLiteral("A")), tl);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Teilleistungen WHERE KUERZEL = '05'")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT SollStd FROM Teilleistungen WHERE KUERZEL = '05'")).toDouble(), 13.0);
}

void TestPrjTree::branchLoads_data()
{
    QTest::addColumn<QString>("prjNr");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QString>("shape");
    // Above A1 only its direct line is loaded and below it everything. The sibling A2 stays out
    // unless the complete branch is asked for, as in the next row, where the load climbs from A11
    // to A and takes all of A's branch.
    QTest::newRow("ancestors and descendants") << "A1" << false << "A A1<A A11<A1";
    QTest::newRow("whole branch of the top project") << "A11" << true << "A A1<A A11<A1 A2<A";
    QTest::newRow("cycle ends") << "X" << false << "Y X<Y";
    QTest::newRow("unknown project") << "none" << false << "";
}

void TestPrjTree::branchLoads()
{
    QFETCH(QString, prjNr);
    QFETCH(bool, complete);
    QFETCH(QString, shape);
    addProjects({{"A", nullptr}, {"A1", "A"}, {"A11", "A1"}, {"A2", "A"}, {"B", nullptr}, {"X", "Y"}, {"Y", "X"}});
    TPrjTree tree;
    {
        // a cycle not caught would walk the parents forever
        const Watchdog guard(QStringLiteral("branch loaded and walked"), 30);
        tree.LoadBranchFromDB(prjNr, complete, true);
        QCOMPARE(Shape(tree), shape);
    }
}

void TestPrjTree::pickersFilterIndependently_data()
{
    QTest::addColumn<QString>("filterNr");
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<bool>("subProj");
    QTest::addColumn<QString>("shown");
    QTest::newRow("anywhere") << "12" << false << false << "P-412 12-1";
    QTest::newRow("from start") << "12" << true << false << "12-1";
    // MK1 is the only match. M and MK appear just to give it its place in the tree, and the
    // sibling MX does not.
    QTest::newRow("sub-project with its parents") << "K1" << false << false << "M MK MK1";
    QTest::newRow("top level only, all sub-projects") << "M" << true << true << "M MK MK1 MX";
    QTest::newRow("first match shows its top project") << "MK" << true << true << "M MK MK1 MX";
    // K occurs in MK, MK1 and NK. The first match MK brings in its top project M with the whole
    // branch, while N does not contain a K itself, so NK stays hidden although it matches.
    QTest::newRow("non-matching top hides sub-projects") << "K" << false << true << "M MK MK1 MX";
}

void TestPrjTree::pickersFilterIndependently()
{
    QFETCH(QString, filterNr);
    QFETCH(bool, fromStart);
    QFETCH(bool, subProj);
    QFETCH(QString, shown);
    addProjects({{"P-412", nullptr}, {"12-1", nullptr}, {"M", nullptr}, {"MK", "M"}, {"MK1", "MK"}, {"MX", "M"},
                 {"N", nullptr}, {"NK", "N"}});
    TPrjTree tree;
    tree.LoadFromDB(true);
    TPrjTreePopup picker;
    picker.SetSource(&tree);
    // The filter fields must be set before SetFirstMatch, which searches with them, and the fill
    // comes last.
    picker.FilterPrjNr = filterNr;
    picker.SearchOnlyFromStart = fromStart;
    picker.AllwaysShowSubProj = subProj;
    picker.SetFirstMatch(false);
    TPrjTreeModel model;
    picker.VirtualTreeEinlesen(model, true, false);
    // Skipping empty parts makes an empty text an empty list instead of a list with one empty
    // entry. Both lists are sorted because this test asks which projects are shown, not in what
    // order.
    QStringList expected = shown.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList actual = ViewOrder(model);
    expected.sort();
    actual.sort();
    QCOMPARE(actual, expected);
}

void TestPrjTree::twoPickersOnOneTree()
{
    addProjects({{"A", nullptr}, {"A1", "A"}, {"B", nullptr}, {"B1", "B"}});
    TPrjTree tree;
    tree.LoadFromDB(true);
    TPrjTreePopup first, second;
    first.SetSource(&tree);
    second.SetSource(&tree);
    first.FilterPrjNr = QStringLiteral("A1");
    second.FilterPrjNr = QStringLiteral("B");
    first.SetFirstMatch(false);
    second.SetFirstMatch(false);
    // The match is the tree's own node, not a copy. Both pickers work on the same nodes, so what a
    // filter hides has to be kept per picker.
    QCOMPARE(first.FirstMatch(), tree.FindPrjByNr(QStringLiteral("A1")));
    TPrjTreeModel m1, m2, whole;
    first.VirtualTreeEinlesen(m1, true, true);
    second.VirtualTreeEinlesen(m2, true, false);
    tree.VirtualTreeEinlesen(whole, true, false);
    QCOMPARE(ViewOrder(m1), QStringList({"A", "A1"}));
    QCOMPARE(ViewOrder(m2), QStringList({"B", "B1"}));
    QCOMPARE(ViewOrder(whole), QStringList({"A", "A1", "B", "B1"}));
    // The first picker's fill did not change what the second one shows.
    second.VirtualTreeEinlesen(m2, true, false);
    QCOMPARE(ViewOrder(m2), QStringList({"B", "B1"}));
    // The first picker's fill passed true as its last argument, and its items can be ticked.
    QVERIFY(m1.flags(m1.IndexOfItem(tree.FindPrjByNr(QStringLiteral("A")))) & Qt::ItemIsUserCheckable);
    QCOMPARE(m1.parent(m1.IndexOfItem(tree.FindPrjByNr(QStringLiteral("A1")))),
             m1.IndexOfItem(tree.FindPrjByNr(QStringLiteral("A"))));
}

void TestPrjTree::searchFoldsCaseLikeQt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<bool>("expected");
    QTest::newRow("umlaut") << "Brücke Nord" << "BRÜ" << false << true;
    // Case folding works character by character here, so ß is not expanded into two letters.
    QTest::newRow("sharp s is no ss") << "Straße" << "STRASSE" << false << false;
    QTest::newRow("final sigma") << "ΣΊΣΥΦΟΣ" << "σίσυφος" << false << true;
    // These letters take two UTF-16 units each, so folding unit by unit would not bring the
    // capital and the small letter together.
    QTest::newRow("outside the basic plane") << "x\U00010400y" << "\U00010428" << false << true;
    QTest::newRow("empty filter") << "abc" << "" << false << true;
    QTest::newRow("from the start only") << "P-412" << "12" << true << false;
    QTest::newRow("from the start") << "p-412" << "P-4" << true << true;
}

void TestPrjTree::searchFoldsCaseLikeQt()
{
    QFETCH(QString, text);
    QFETCH(QString, filter);
    QFETCH(bool, fromStart);
    QFETCH(bool, expected);
    // Qt's own comparison is checked first, so the expected column is proven before the index has
    // to agree with it. The index compares texts that are already folded, and both sides must have
    // gone through Folded.
    const bool qt = fromStart ? text.startsWith(filter, Qt::CaseInsensitive) : text.contains(filter, Qt::CaseInsensitive);
    QCOMPARE(qt, expected);
    QCOMPARE(TPrjSearchIndex::Matches(TPrjSearchIndex::Folded(text), TPrjSearchIndex::Folded(filter), fromStart),
             expected);
}

void TestPrjTree::pickerSearchFollowsTreeChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("byDescription");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("description changed, case ignored") << "description" << true << "brü" << "" << "C C1";
    // The renamed node is found by its new number regardless of case, and its parent C comes
    // along.
    QTest::newRow("number changed") << "number" << false << "z" << "" << "C Z1";
    QTest::newRow("projects added, level sorted") << "added" << false << "a" << "A" << "A A0 A2";
    // Once B1 hangs under C, B has neither a match of its own nor one below it and disappears.
    QTest::newRow("project moved") << "moved" << false << "1" << "B B1 C C1" << "C B1 C1";
    QTest::newRow("project removed") << "removed" << false << "1" << "B B1 C C1" << "C C1";
    QTest::newRow("closed parent hides its match") << "closed" << false << "1" << "B B1 C C1" << "C C1";
    QTest::newRow("level out of order, children stay") << "swapped" << false << "1" << "B B1 C C1" << "B B1 C C1";
}

void TestPrjTree::pickerSearchFollowsTreeChanges()
{
    QFETCH(QString, change);
    QFETCH(bool, byDescription);
    QFETCH(QString, filter);
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Inserted out of order: the fill sorts each level and must keep children with their parents.
    addProjects({{"C", nullptr}, {"C1", "C"}, {"B", nullptr}, {"B1", "B"}, {"A", nullptr}});
    TPrjTree tree;
    tree.LoadFromDB(true);
    const auto node = [&tree](const char* nr) { return tree.FindPrjByNr(QString::fromLatin1(nr)); };
    node("C1")->SetPrjBez(QStringLiteral("Straße"));
    TPrjTreePopup picker;
    picker.SetSource(&tree);
    (byDescription ? picker.FilterPrjBez : picker.FilterPrjNr) = filter;
    TPrjTreeModel model;
    // Each keystroke searches the tree as it is now, not as the previous one found it.
    const auto search = [&] {
        // One model is refilled for both searches, so nothing of the first result may survive in
        // it. ModelWalk reads it by parent and row, which would reveal a child that ended up under
        // another project after sorting.
        picker.SetFirstMatch(false);
        picker.VirtualTreeEinlesen(model, false, false);
        return ModelWalk(model).join(QLatin1Char(' '));
    };
    QCOMPARE(search(), before);
    if (change == QLatin1String("description")) {
        node("C1")->SetPrjBez(QStringLiteral("BRÜCKE"));
    } else if (change == QLatin1String("number")) {
        node("C1")->SetPrjNr(QStringLiteral("Z1"));
    } else if (change == QLatin1String("added")) {
        // A2 is added before A0 on purpose; the expected order A0, A2 can only come from the
        // fill's sorting.
        for (const char* nr : {"A2", "A0"}) {
            auto fresh = std::make_unique<TPrjTreeItem>();
            fresh->SetPrjNr(QString::fromLatin1(nr));
            // AddChild takes ownership and returns the node; RegisterNode then makes this node
            // known to the tree, which attaching alone does not do here.
            tree.RegisterNode(node("A")->AddChild(std::move(fresh)));
        }
    } else if (change == QLatin1String("moved")) {
        node("B1")->MoveTo(node("C"), mpLast);
    } else if (change == QLatin1String("removed")) {
        TPrjTreeItem* gone = node("B1");
        // The node is taken out of the tree's records first, while the pointer is still valid.
        // DeleteFromParent frees it, and gone must not be used after that.
        tree.UnregisterNode(gone);
        gone->DeleteFromParent();
    } else if (change == QLatin1String("swapped")) {
        tree.Root()->ExcangeChildren(node("B"), node("C"));
    } else {
        // The remaining case, "closed": the fill leaves out closed projects, so B1 vanishes with
        // its parent although it is open and matches.
        node("B")->abgeschlossen = true;
    }
    QCOMPARE(search(), after);
}

void TestPrjTree::parameterFilterAndValueSets()
{
    addProjects({{"P1", nullptr}, {"P2", nullptr}, {"P3", nullptr}});
    ExecQuery(db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort) VALUES ('P1', 'Bonn'), ('P3', 'Bonn-Süd')"));
    GlobalVars().LoadPrjParamAtStart = false;  // the picker loads the sets itself
    TPrjTree tree;
    tree.LoadFromDB(true);
    QVERIFY(!tree.ParamValuesList()->FindByLinkFieldValue(QStringLiteral("P1")));
    TPrjTreePopup picker;
    picker.SetSource(&tree);
    picker.ParamFilterField = QStringLiteral("Ort");
    picker.ParamFilterValue = QStringLiteral("bonn");
    TPrjTreeModel model;
    picker.VirtualTreeEinlesen(model, true, false);
    // The search ignores case and accepts a part of the value: "bonn" finds both Bonn and
    // Bonn-Süd. P2 has no parameter row and therefore no match.
    QCOMPARE(ViewOrder(model), QStringList({"P1", "P3"}));
    QCOMPARE(tree.ParamValuesList()->Count(), 3);  // P2 has an empty set now
}

void TestPrjTree::closedProjectsHideSubtreeAndFinders()
{
    addProjects({{"a-1", nullptr}, {"A-2", nullptr, 0, true}, {"A-21", "A-2"}, {"B", nullptr}});
    ExecSql(db(), QStringLiteral("UPDATE Projekte SET PROJ_BESCH = 'Brücke' WHERE PROJ_NR = 'B'"));
    TPrjTree tree;
    tree.LoadFromDB(true);
    TPrjTreeModel model;
    // The second argument decides whether closed projects are shown. A-2 is closed and takes A-21
    // with it, although that one is open.
    tree.VirtualTreeEinlesen(model, false, false);
    QCOMPARE(ViewOrder(model), QStringList({"B", "a-1"}));  // sort numbers by character code
    QVERIFY(tree.ShowClosed());
    // The list names only A-21, and its parent A-2 is added to hold it, closed or not. A number
    // without a project is skipped.
    tree.TreeNtEinlesenFromDataset({QStringLiteral("A-21"), QStringLiteral("none")}, model);
    QCOMPARE(ViewOrder(model), QStringList({"A-2", "A-21"}));
    tree.VirtualTreeEinlesen(model, true, false);
    // With true the case has to agree, so "A-1" does not find a-1. The flag of FindTreeNtItem
    // below works differently: it finds a-1 with true.
    QVERIFY(!model.FindTreeItemVst(QStringLiteral("A-1"), true).isValid());
    QCOMPARE(model.PtiFromIndex(model.FindTreeItemVst(QStringLiteral("A-1"), false))->PrjNr(), QStringLiteral("a-1"));
    QCOMPARE(model.PtiFromIndex(model.FindTreeNtItem(QStringLiteral("A-1"), true))->PrjNr(), QStringLiteral("a-1"));
    QCOMPARE(model.PtiFromIndex(model.FindTreeNtItemByBez(QStringLiteral("brü")))->PrjNr(), QStringLiteral("B"));
}

void TestPrjTree::modelBuildsLevelsOnDemand_data()
{
    QTest::addColumn<bool>("withClosed");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("expected");
    QTest::newRow("index before its parents were expanded") << true << "index" << "C11" << "C/C1/C11";
    // A project that the fill leaves out has no place in the model. Its index is invalid, and
    // ModelPath turns that into an empty text.
    QTest::newRow("index of a closed project") << false << "index" << "A12" << "";
    QTest::newRow("index below a closed project") << false << "index" << "B1" << "";
    QTest::newRow("search finds an unexpanded node") << true << "find" << "A12" << "A/A1/A12";
    QTest::newRow("search passes closed ones by") << false << "find" << "B1" << "";
    QTest::newRow("view order, all") << true << "order" << "" << "A A1 A11 A12 B B1 C C1 C11";
    QTest::newRow("view order without closed ones") << false << "order" << "" << "A A1 A11 C C1 C11";
    QTest::newRow("expand after a refill with closed ones") << true << "refill" << "A1" << "A11 A12";
    QTest::newRow("expand after a refill without") << false << "refill" << "A1" << "A11";
}

void TestPrjTree::modelBuildsLevelsOnDemand()
{
    QFETCH(bool, withClosed);
    QFETCH(QString, op);
    QFETCH(QString, nr);
    QFETCH(QString, expected);
    // Inserted out of order: each level is sorted when it is built.
    addProjects({{"C", nullptr}, {"C1", "C"}, {"C11", "C1"}, {"B", nullptr, 0, true}, {"B1", "B"}, {"A", nullptr},
                 {"A1", "A"}, {"A12", "A1", 0, true}, {"A11", "A1"}});
    TPrjTree tree;
    tree.LoadFromDB(true);
    TPrjTreeModel model;
    if (op == QLatin1String("refill")) {
        // The first fill's levels, expanded, must not leak into the second one's.
        tree.VirtualTreeEinlesen(model, !withClosed, false);
        // Asking for the row count builds the level below A1 under the opposite rule. After the
        // refill A1 must show A11 and A12 when closed ones are wanted, and A11 alone when not.
        QVERIFY(model.rowCount(model.FindTreeItemVst(nr, true)) > 0);
    }
    tree.VirtualTreeEinlesen(model, withClosed, false);
    // The fill is over and the tree shows closed ones again; later levels keep the fill's rule.
    QVERIFY(tree.ShowClosed());
    if (op == QLatin1String("index")) {
        QCOMPARE(ModelPath(model, model.IndexOfItem(tree.FindPrjByNr(nr))), expected);
    } else if (op == QLatin1String("find")) {
        QCOMPARE(ModelPath(model, model.FindTreeItemVst(nr, true)), expected);
    } else if (op == QLatin1String("order")) {
        QCOMPARE(ViewOrder(model).join(QLatin1Char(' ')), expected);
        // A fresh model is needed here: the first one may already have its levels built by
        // ViewOrder, and this check is about levels that the walk itself causes to be built.
        TPrjTreeModel walked;
        tree.VirtualTreeEinlesen(walked, withClosed, false);
        QCOMPARE(ModelWalk(walked).join(QLatin1Char(' ')), expected);
        // The expected text has one blank fewer than it has projects: "A A1 A11 C C1 C11" has five
        // blanks and stands for six nodes.
        QCOMPARE(walked.NodeCount(), int(expected.count(QLatin1Char(' ')) + 1));
        // A picker without a search fills the same way.
        TPrjTreePopup picker;
        picker.SetSource(&tree);
        TPrjTreeModel picked;
        picker.VirtualTreeEinlesen(picked, withClosed, false);
        QCOMPARE(ModelWalk(picked).join(QLatin1Char(' ')), expected);
    } else {
        const QModelIndex parent = model.FindTreeItemVst(nr, true);  // its children not built yet
        QVERIFY(parent.isValid());
        QCOMPARE(ModelWalk(model, parent).join(QLatin1Char(' ')), expected);
    }
}

void TestPrjTree::duplicateProject()
{
    addProjects({{"S", "TOP", 50}, {"TOP", nullptr}, {"N", nullptr}});
    ExecSql(db(), QStringLiteral("UPDATE Projekte SET Ebene = 2, Beginn_Datum = '2024-05-01 00:00:00' WHERE PROJ_NR = 'S'"));
    ExecQuery(db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort, Wert) VALUES ('S', 'Bonn', 3.5)"));
    addTl(QStringLiteral("S"), QStringLiteral("01"), QStringLiteral("Planung"), 9, 9);
    // An empty parent number keeps the source's parent, so S2 is placed under TOP as S is.
    QVERIFY(ProjektDuplizieren(QStringLiteral("S"), QStringLiteral("S2"), QString()));
    QCOMPARE(scalar(QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = 'S2'")).toString(), QStringLiteral("TOP"));
    // The copy starts without costs but keeps the order sum: S was stored with a GK of 50 and thus
    // an order sum of 100.
    QCOMPARE(scalar(QStringLiteral("SELECT GK FROM Projekte WHERE PROJ_NR = 'S2'")).toDouble(), 0.0);
    QCOMPARE(scalar(QStringLiteral("SELECT AUFTR_SUM FROM Projekte WHERE PROJ_NR = 'S2'")).toDouble(), 100.0);
    QCOMPARE(scalar(QStringLiteral("SELECT Ort FROM ProjektParam WHERE PROJ_NR = 'S2'")).toString(), QStringLiteral("Bonn"));
    QCOMPARE(scalar(QStringLiteral("SELECT Wert FROM ProjektParam WHERE PROJ_NR = 'S2'")).toDouble(), 3.5);
    QVERIFY(scalar(QStringLiteral("SELECT AUFTR_SUM FROM Teilleistungen WHERE PROJ_NR = 'S2'")).isNull());
    QCOMPARE(scalar(QStringLiteral("SELECT BEZEICH FROM Teilleistungen WHERE PROJ_NR = 'S2'")).toString(),
             QStringLiteral("Planung"));
    // A new parent; a source without parameter row still gives the copy one.
    QVERIFY(ProjektDuplizieren(QStringLiteral("N"), QStringLiteral("N2"), QStringLiteral("TOP")));
    QCOMPARE(scalar(QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = 'N2'")).toString(), QStringLiteral("TOP"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ProjektParam WHERE PROJ_NR = 'N2'")).toInt(), 1);
    QVERIFY(m_messages.isEmpty());
    // An existing number is refused, as an engine error under the German sentence for the
    // caller to show, and leaves nothing.
    TActionFailure failure;
    QVERIFY(!ProjektDuplizieren(QStringLiteral("S"), QStringLiteral("N"), QString(), &failure));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QVERIFY(m_engineErrors.isEmpty());
    QVERIFY_THROWS_EXCEPTION(DriverError, std::rethrow_exception(failure.error));
    QCOMPARE(failure.action, QStringLiteral("Das Projekt konnte nicht dupliziert werden."));
    QVERIFY2(failure.text.startsWith(QStringLiteral("Projekt kann nicht dupliziert werden: ")), qPrintable(failure.text));
    // S, TOP and N plus the two copies S2 and N2; the refused copy has added no row.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Projekte")).toInt(), 5);
}

void TestPrjTree::duplicateBranchFailingChildLeavesNothing()
{
    addProjects({{"M", nullptr}, {"M-1", "M"}, {"M-2", "M"}, {"C-2", nullptr}});
    TPrjTree tree;
    tree.LoadFromDB(true);
    int n = 0;
    // The second sub-project's new number exists already: the whole copy goes.
    const auto numbers = [&n](const QString& parent) -> QString { return parent + QLatin1Char('-') + QString::number(++n); };
    TActionFailure failure;
    // The counter numbers the copies C-1 and C-2, and C-2 is already taken. C and C-1 had been
    // copied by then and have to disappear again, which leaves the four original rows and no
    // parameter rows.
    QVERIFY(!tree.FindPrjByNr(QStringLiteral("M"))->Projektduplizieren(QStringLiteral("C"), QString(), true, numbers, &failure));
    QVERIFY(failure.error);  // the failing copy's error, for the window
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Projekte")).toInt(), 4);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ProjektParam")).toInt(), 0);
    // The lambda refers to n, so the next copies are numbered D-11 and D-12.
    n = 10;
    m_messages.clear();
    const bool copied = tree.FindPrjByNr(QStringLiteral("M"))->Projektduplizieren(QStringLiteral("D"), QString(), true, numbers);
    QVERIFY2(copied, qPrintable(m_messages.join(QLatin1Char('|'))));
    QCOMPARE(scalar(QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = 'D-12'")).toString(), QStringLiteral("D"));
    // By default the sub-project schema numbers the copies, each seeing its sibling's copy.
    QVERIFY(tree.FindPrjByNr(QStringLiteral("M"))->Projektduplizieren(QStringLiteral("E"), QString(), true));
    // If the second copy did not see the first one, both would ask for E.1.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Projekte WHERE VORG = 'E' AND PROJ_NR IN ('E.1', 'E.2')")).toInt(), 2);
}

void TestPrjTree::standardInsertions()
{
    addProjects({{"P1", nullptr}, {"P2", nullptr}, {"P3", nullptr}});
    ExecSql(db(), QStringLiteral("UPDATE Projekte SET AuftrArt = 1 WHERE PROJ_NR = 'P3'"));
    ExecQuery(db(), QStringLiteral("INSERT INTO StdTl (GRUPPE, KUERZEL, BEZEICH) VALUES ('G''1', '01', 'Planung'), "
                                   "('G''1', '02', 'Bau'), ('H', '03', 'Andere')"));
    addTl(QStringLiteral("P1"), QStringLiteral("01"), QStringLiteral("Eigene"), 0, 0);
    addTl(QStringLiteral("P2"), QStringLiteral("02"), QString(), 0, 0);
    // Groups may come quoted, as here, or bare and separated by commas, as below; the apostrophe
    // inside G'1 belongs to the name. P1 keeps its own text for code 01 and gains 02, which makes
    // two rows.
    StdTeilleistungenEinfuegen(QStringLiteral("'G'1'"), QStringLiteral("P1"));
    QCOMPARE(scalar(QStringLiteral("SELECT BEZEICH FROM Teilleistungen WHERE PROJ_NR = 'P1' AND KUERZEL = '01'")).toString(),
             QStringLiteral("Eigene"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Teilleistungen WHERE PROJ_NR = 'P1'")).toInt(), 2);
    // All projects: P3 (order kind 1) gets marked as having its own partial services instead.
    StdTeilleistungenEinfuegen(QStringLiteral("G'1, H"), QString());
    // P2 already had code 02 without a description, and only that gap is filled. Codes 01 and 03
    // are added, which makes three rows.
    QCOMPARE(scalar(QStringLiteral("SELECT BEZEICH FROM Teilleistungen WHERE PROJ_NR = 'P2' AND KUERZEL = '02'")).toString(),
             QStringLiteral("Bau"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Teilleistungen WHERE PROJ_NR = 'P2'")).toInt(), 3);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Teilleistungen WHERE PROJ_NR = 'P3'")).toInt(), 0);
    QVERIFY(scalar(QStringLiteral("SELECT TlSpec FROM Projekte WHERE PROJ_NR = 'P3'")).toBool());

    ExecQuery(db(), QStringLiteral("INSERT INTO StdVorg (PROJ_NR, VORG_NR, Parent, BEZEICH, PRIORITAET) VALUES "
                                   "('T', '{Prj}', NULL, 'Kopf', 1), ('T', '{Prj}.10', '{Prj}', 'Schritt', 2)"));
    // The placeholder is replaced by the new project's number in the step's own number and in its
    // parent reference alike, so '{Prj}.10' becomes P100.10 and hangs under P100.
    StdVorgaengeEinfuegen(QStringLiteral("T"), QStringLiteral("P100"));
    QCOMPARE(scalar(QStringLiteral("SELECT Parent FROM Vorgaenge WHERE VORG_NR = 'P100.10'")).toString(), QStringLiteral("P100"));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Vorgaenge WHERE PROJ_NR = 'P100'")).toInt(), 2);
}

void TestPrjTree::deleteProjectBranch()
{
    addProjects({{"A", nullptr}, {"A1", "A"}, {"A11", "A1"}, {"B", nullptr}, {"C", nullptr}, {"C1", "C"}});
    addTl(QStringLiteral("A1"), QStringLiteral("01"), QStringLiteral("Planung"), 5, 1);
    addTl(QStringLiteral("B"), QStringLiteral("01"), QStringLiteral("Planung"), 5, 1);
    ExecSql(db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort) VALUES ('A', 'Ulm'), ('A11', 'Bonn'), ('B', 'Kiel')"));
    // These two tables are not among those that initTestCase creates, so the test makes them
    // itself and drops them at the end.
    ExecSql(db(), QStringLiteral("CREATE TABLE Zeiten (PROJ_NR varchar(30), NR varchar(10))"));
    ExecSql(db(), QStringLiteral("CREATE TABLE Pausen (PROJ_NR varchar(30))"));
    ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (PROJ_NR, NR) VALUES ('A', '1'), ('A11', '1'), ('B', '1')"));
    ExecSql(db(), QStringLiteral("INSERT INTO Pausen (PROJ_NR) VALUES ('A1')"));
    const auto count = [this](const char* table) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt();
    };
    TPrjTree tree;
    tree.LoadFromDB(true);
    tree.FindPrjByNr(QStringLiteral("A"))->DeleteProject(true, true, false);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Projekte WHERE PROJ_NR LIKE 'A%'")).toInt(), 0);
    // The remaining row belongs to B. Services, parameters, times and breaks of A, A1 and A11 go
    // together with their projects.
    QCOMPARE(count("Teilleistungen"), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT PROJ_NR FROM ProjektParam")).toString(), QStringLiteral("B"));
    QCOMPARE(scalar(QStringLiteral("SELECT PROJ_NR FROM Zeiten")).toString(), QStringLiteral("B"));
    QCOMPARE(count("Pausen"), 0);
    QVERIFY(tree.FindPrjByNr(QStringLiteral("A11")));  // the caller takes the nodes away

    // Without time entries the entries stay; a project without a row ends the walk there.
    tree.FindPrjByNr(QStringLiteral("B"))->DeleteProject(false, false, false);
    // The one entry still there is B's, although the project B itself has been deleted.
    QCOMPARE(count("Zeiten"), 1);
    // The row goes behind the tree's back, so the node C still exists. Its delete finds no row and
    // stops before it reaches C1, whose row must survive.
    ExecSql(db(), QStringLiteral("DELETE FROM Projekte WHERE PROJ_NR = 'C'"));
    tree.FindPrjByNr(QStringLiteral("C"))->DeleteProject(true, false, false);
    QCOMPARE(scalar(QStringLiteral("SELECT PROJ_NR FROM Projekte")).toString(), QStringLiteral("C1"));
    ExecSql(db(), QStringLiteral("DROP TABLE Zeiten"));
    ExecSql(db(), QStringLiteral("DROP TABLE Pausen"));
}

void TestPrjTree::deleteProjectFailingHalfWay_data()
{
    QTest::addColumn<QString>("table");  // whose delete fails
    QTest::addColumn<QString>("prjNr");  // for the rows of this project
    QTest::newRow("the project's own row, after its values") << "Projekte" << "A";
    QTest::newRow("a sub-project's partial services") << "Teilleistungen" << "A11";
    QTest::newRow("the last sub-project's row") << "Projekte" << "A2";
}

// A delete step that fails after earlier ones (of the project or of sub-projects before it)
// leaves every row as it was, and the error reaches the caller.
void TestPrjTree::deleteProjectFailingHalfWay()
{
    QFETCH(QString, table);
    QFETCH(QString, prjNr);
    addProjects({{"A", nullptr}, {"A1", "A"}, {"A11", "A1"}, {"A2", "A"}, {"B", nullptr}});
    for (const char* nr : {"A", "A1", "A11", "A2", "B"})
        addTl(QLatin1String(nr), QStringLiteral("01"), QStringLiteral("Planung"), 5, 1);
    ExecSql(db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort) VALUES ('A', 'Ulm'), ('A11', 'Bonn'), "
                                 "('A2', 'Jena'), ('B', 'Kiel')"));
    ExecSql(db(), QStringLiteral("CREATE TABLE Zeiten (PROJ_NR varchar(30), NR varchar(10))"));
    ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (PROJ_NR, NR) VALUES ('A', '1'), ('A11', '1'), ('B', '1')"));
    const SqlDialect& d = m_tdb.dialect();
    const QString trigger = QStringLiteral("prjtree_fail_delete");
    // A failed check returns from the test function at once, so the clean-up sits in a destructor.
    // A trigger left behind would go on blocking deletes in later tests.
    struct Cleanup {
        TestPrjTree* self;
        QString drop;
        ~Cleanup()
        {
            ExecSql(self->db(), drop);
            ExecSql(self->db(), QStringLiteral("DROP TABLE Zeiten"));
        }
    } cleanup{this, d.dropTriggerStatement(table, trigger)};
    // Limits the failure to one project's rows, so the deletes that come earlier in the walk
    // succeed and there is something to undo.
    const QString when = QStringLiteral("OLD.PROJ_NR = '%1'").arg(prjNr);
    // Postgres needs a separate trigger function, and replacing an existing one lets the next data
    // row run the same statement. SQLite takes the body inside the trigger itself.
    if (m_tdb.engine() == DbEngine::Postgres) {
        ExecSql(db(), QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $$ BEGIN "
                                     "RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql")
                          .arg(trigger));
        ExecSql(db(), QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW WHEN (%3) EXECUTE FUNCTION %1()")
                          .arg(d.quoteIdentifier(trigger), d.quoteIdentifier(table), when));
    } else {
        ExecSql(db(), QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW WHEN %3 "
                                     "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                          .arg(d.quoteIdentifier(trigger), d.quoteIdentifier(table), when));
    }
    // A picture of the four tables as one text, with a bar after each table. The fixed order by
    // project number keeps it independent of the order in which rows are stored.
    const auto rows = [this] {
        QStringList all;
        for (const char* sql : {"SELECT PROJ_NR, VORG FROM Projekte ORDER BY PROJ_NR",
                                "SELECT PROJ_NR, KUERZEL FROM Teilleistungen ORDER BY PROJ_NR",
                                "SELECT PROJ_NR, Ort FROM ProjektParam ORDER BY PROJ_NR",
                                "SELECT PROJ_NR, NR FROM Zeiten ORDER BY PROJ_NR"}) {
            QSqlQuery q = ExecQuery(db(), QLatin1String(sql));
            while (q.next())
                all << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
            all << QStringLiteral("|");
        }
        return all.join(QLatin1Char(' '));
    };
    const QString before = rows();
    TPrjTree tree;
    tree.LoadFromDB(true);
    // Whichever step fails, the exception has to come out of DeleteProject, and the comparison
    // below shows that the steps before it were undone.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, tree.FindPrjByNr(QStringLiteral("A"))->DeleteProject(true, true, false));
    QCOMPARE(rows(), before);
    // The connection is usable afterwards: another branch deletes.
    tree.FindPrjByNr(QStringLiteral("B"))->DeleteProject(true, true, false);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Projekte WHERE PROJ_NR = 'B'")).toInt(), 0);
    // The entries of A and A11 from the undone delete are still there; only B's has gone.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM Zeiten")).toInt(), 2);
}

void TestPrjTree::courseOfBranch()
{
    addProjects({{"A", nullptr}, {"A1", "A"}, {"A11", "A1"}, {"A2", "A"}});
    for (const auto& [nr, monat, kosten] : {std::tuple{"A", "2024-01-15 00:00:00", 10.0},
                                            std::tuple{"A1", "2024-02-15 00:00:00", 5.0},
                                            std::tuple{"A11", "2024-03-15 00:00:00", 1.0},
                                            std::tuple{"A2", "2024-01-20 00:00:00", 100.0}})
        ExecQuery(db(), QStringLiteral("INSERT INTO Gesamt (PROJ_NR, MONAT, KOSTEN) VALUES (:p, :m, :k)"),
                  {{QStringLiteral(":p"), QLatin1String(nr)},
                   {QStringLiteral(":m"), QDateTime::fromString(QLatin1String(monat), QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                   {QStringLiteral(":k"), kosten}});
    TPrjTree tree;
    tree.LoadFromDB(true);
    TPrjTreeItem* a = tree.FindPrjByNr(QStringLiteral("A"));
    tree.FindPrjByNr(QStringLiteral("A2"))->SetDoCalcUpwards(false);
    // Writes a course as "month=costs" entries, so a single comparison covers the months, their
    // order and the amounts.
    const auto costs = [](const TPrjTreeItem* pti) {
        QStringList list;
        for (int i = 0; i < pti->Verlauf().Count(); ++i)
            list << pti->Verlauf().GetItem(i)->Monat + QLatin1Char('=') + QString::number(pti->Verlauf().GetItem(i)->Kosten);
        return list.join(QLatin1Char(' '));
    };
    // Loading the course of A also fills the courses of the projects below it, which the following
    // checks read without loading them themselves.
    a->LoadVerlaufFromDB(false);
    // A2 passes nothing up; A11's month carries A1's and A's totals on.
    QCOMPARE(costs(a), QStringLiteral("202401=10 202402=15 202403=16"));
    // The amounts are running totals, not monthly ones: February has 5, and March adds A11's 1 to
    // make 6.
    QCOMPARE(costs(tree.FindPrjByNr(QStringLiteral("A1"))), QStringLiteral("202402=5 202403=6"));
    QCOMPARE(costs(tree.FindPrjByNr(QStringLiteral("A2"))), QStringLiteral("202401=100"));
    // A leaf loads its own course; without immer a loaded course stays.
    TPrjTreeItem* a11 = tree.FindPrjByNr(QStringLiteral("A11"));
    a11->Verlauf().Clear();
    a11->LoadVerlaufFromDB(false);
    QCOMPARE(costs(a11), QStringLiteral("202403=1"));
    ExecSql(db(), QStringLiteral("DELETE FROM Gesamt WHERE PROJ_NR = 'A11'"));
    a11->LoadVerlaufFromDB(false);
    QCOMPARE(costs(a11), QStringLiteral("202403=1"));
    a11->LoadVerlaufFromDB(true);
    QCOMPARE(a11->Verlauf().Count(), 0);
    // A roll-up clears the courses it makes stale; ClearAllVerlauf clears every one.
    tree.HierarchieRechnen();
    QCOMPARE(a->Verlauf().Count(), 0);
    a->LoadVerlaufFromDB(true);
    // With A11's entry deleted there is no cost in March any more, so the reloaded course ends
    // with 10 + 5 in February.
    QCOMPARE(costs(a), QStringLiteral("202401=10 202402=15"));
    tree.ClearAllVerlauf();
    QCOMPARE(a->Verlauf().Count() + tree.FindPrjByNr(QStringLiteral("A2"))->Verlauf().Count(), 0);
}

void TestPrjTree::overviewColumnsAndFilter()
{
    addProjects({{"P1", nullptr, 0, true}, {"P1-1", "P1"}, {"P2", nullptr}, {"P3", nullptr}});
    ExecQuery(db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort, Wert) VALUES ('P1', NULL, 9), "
                                   "('P1-1', 'Köln', 0), ('P2', 'Bonn', 7), ('P3', 'Ulm', 0.5)"));
    // Parameter columns alone make the load join the values, without keeping value sets.
    GlobalVars().LoadPrjParamAtStart = false;
    TPrjTree tree;
    tree.ColumnDefs().ReadFromFile(true);
    // Showing this one column is what makes the load fetch parameter values at all, since the
    // value sets are switched off.
    for (int i = 0; i < tree.ColumnDefs().Count(); ++i)
        if (tree.ColumnDefs().GetItem(i)->FieldName.compare(QLatin1String("Wert"), Qt::CaseInsensitive) == 0)
            tree.ColumnDefs().GetItem(i)->visible = true;
    tree.LoadFromDB(true);
    QCOMPARE(tree.ParamValuesList()->Count(), 0);
    const TPrjTreeItem* p2 = tree.FindPrjByNr(QStringLiteral("P2"));
    QCOMPARE(p2->Columns().Count(), 3);
    QCOMPARE(p2->Columns().FindColumnByName(QStringLiteral("PROJ_BESCH"))->sValue, QStringLiteral("Projekt P2"));
    QCOMPARE(p2->Columns().FindColumnByName(QStringLiteral("Wert"))->fValue, 7.0);
    // A refresh of one node rewrites its values instead of adding to them.
    ExecSql(db(), QStringLiteral("UPDATE ProjektParam SET Wert = 8 WHERE PROJ_NR = 'P2'"));
    tree.LoadFromDB(false, {}, tree.FindPrjByNr(QStringLiteral("P2")));
    QCOMPARE(p2->Columns().Count(), 3);
    QCOMPARE(p2->Columns().FindColumnByName(QStringLiteral("Wert"))->fValue, 8.0);

    // The filter keeps its "or"; closed projects and their branch drop out unless asked for.
    TPrjTreeModel model;
    // P1 has a Wert of 9 and meets the condition, but it is closed and appears only in the second
    // call. P1-1 meets neither half, so it is missing in both.
    tree.VirtualTreeEinlesenFilter(model, false, QStringLiteral("Wert > 1 or Ort = 'Ulm'"), false);
    QCOMPARE(ViewOrder(model), QStringList({"P2", "P3"}));
    tree.VirtualTreeEinlesenFilter(model, true, QStringLiteral("Wert > 1 or Ort = 'Ulm'"), false);
    QCOMPARE(ViewOrder(model), QStringList({"P1", "P2", "P3"}));
    // P1-1 is open and passes this condition itself; it drops out because its parent P1 is closed.
    tree.VirtualTreeEinlesenFilter(model, false, QStringLiteral("(Abgeschlossen <> true)"), false);
    QCOMPARE(ViewOrder(model), QStringList({"P2", "P3"}));

    // Columns by definition: the parameter's value of each row's own node, right-aligned.
    model.SetModelColumns({{7, QStringLiteral("Wert"), QStringLiteral("Wert"), true}, {0, {}, {}, false}});
    QCOMPARE(model.columnCount(), 2);
    const QModelIndex row = model.IndexOfItem(p2);
    // Only the first character is compared, so the check does not depend on how many decimals the
    // column shows.
    QVERIFY(model.data(row.siblingAtColumn(0)).toString().startsWith(QLatin1Char('8')));
    // The definition with number 0 and no field name shows the project number.
    QCOMPARE(model.data(row.siblingAtColumn(1)).toString(), QStringLiteral("P2"));
    QVERIFY(model.data(row.siblingAtColumn(0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Wert"));
}

void TestPrjTree::headerArithmetic_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("scalings");
    QTest::addColumn<QList<int>>("widths");  // of the definitions 0 and 1 afterwards
    QTest::newRow("all widths") << false << true << QList<int>{150, 90};
    // The description now comes first and gets its new 90. The number column is last, where it is
    // stretched to fill the view, so the reported 150 says nothing about the user's wish and its
    // 100 is kept.
    QTest::newRow("stretched last kept") << false << false << QList<int>{100, 90};
    // With a single column that fills the view, neither reported width is taken over, and both
    // definitions keep the values they had.
    QTest::newRow("single column") << true << true << QList<int>{100, 200};
}

void TestPrjTree::headerArithmetic()
{
    QFETCH(bool, single);
    QFETCH(bool, scalings);
    QFETCH(QList<int>, widths);
    TPrjTree tree;
    tree.ColumnDefs().ReadFromFile(true);
    tree.ColumnDefs().SetSingleColumn(single);
    tree.MultipleScreenScalings = scalings;
    // The user moved the description before the number and resized both.
    const QList<TPrjTreeCustom::THeaderColumn> columns{{0, 1, 150}, {1, 0, 90}};
    // Both calls get the same list of definition number, position and width: number 0 now stands
    // second and is 150 wide, number 1 stands first and is 90 wide.
    tree.SetColDefsPosition(columns);
    tree.SetColDefsWidth(columns);
    QCOMPARE(tree.ColumnDefs().FindColDefByID(1)->Position, 0);
    QCOMPARE(tree.ColumnDefs().FindColDefByID(0)->Width, widths[0]);
    QCOMPARE(tree.ColumnDefs().FindColDefByID(1)->Width, widths[1]);
    const QList<TPrjTreeCustom::THeaderColumn> header = tree.HeaderColumns(640);
    if (single) {
        QCOMPARE(header.size(), 1);
        // The only column takes the whole available width that was passed in.
        QCOMPARE(header[0].Width, 640);
    } else {
        QCOMPARE(header.size(), 2);
        // The header lists its columns by position, so the moved definition 1 comes before
        // definition 0.
        QCOMPARE(header[0].Id, 1);
        QCOMPARE(header[1].Id, 0);
    }
}

// The class with Q_OBJECT is defined in this source file and not in a header, so moc's output has
// to be included at the end, after the class is complete.
VARODAN_TEST_GUILESS_MAIN(TestPrjTree)
#include "tst_PrjTree.moc"
