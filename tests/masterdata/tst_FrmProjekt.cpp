// The project window under QTest with real keys and clicks, on both engines.
#include "AllParams.h"
#include "FilterDefs.h"
#include "FrameProjektparameter.h"
#include "FrameTeillst.h"
#include "DlgLoeschenProjekt.h"
#include "DlgMovePrj.h"
#include "DlgNeuPrjNr.h"
#include "DlgSuchen.h"
#include "DropTermineWork.h"
#include "ConnectionGlobals.h"
#include "TaskDialog.h"
#include "EDBUtils.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "FrmProjekt.h"
#include "KalenderPopUpForms.h"
#include "ListPopUpForms.h"
#include "MemTable.h"
#include "MyJvDBGrid.h"
#include "PopFormButton.h"
#include "FormColumns.h"
#include "SelectColumnDrag.h"
#include "StringgridExt.h"
#include "Global.h"
#include "NextModal.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProgramInfo.h"
#include "ProjektBefehle.h"
#include "ProjektFixture.h"
#include "ProjektParam.h"
#include "RecordingShellHost.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestAppointments.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VroTypes.h"
#include "WidgetDriver.h"
#include "WindowTable.h"
#include "TestSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QMimeData>
#include <QPoint>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QComboBox>
#include <QScopeGuard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QListWidget>
#include <QSqlQuery>
#include <QWidget>

namespace {

// The grid's picker button of the current cell (other frames of the window have their own).
template <class W>
TPopFormButton* prjCellPicker(const W& w)
{
    // The grid is looked up first and the button only inside it. A search over the whole window
    // could return the button of another frame, since they share the object name. The template
    // lets callers pass either the owning pointer or another handle.
    return driver::Child<TPopFormButton>(driver::Child<TMyJvDBGrid>(w, "DBGrid1"), "PopFormButton");
}


// The rights differ in two respects: 1 and 4 are read only, 3 and 4 hide the order sums. The
// default 2 has neither limit.
TWindowRequest fpRequest(int right = 2)
{
    TWindowRequest r;
    r.name = QStringLiteral("FrmProj");
    r.right = right;
    return r;
}

// The helpers below use the tree without a null check, so the object name "Projektstruktur" is a
// precondition of nearly all tests here.
QTreeView* fpTree(const TProjektFenster& w)
{
    return w.findChild<QTreeView*>(QStringLiteral("Projektstruktur"));
}

QMenu* fpMenu(const TProjektFenster& w)
{
    return w.findChild<QMenu*>(QStringLiteral("PopupProjekt"));
}

// Lists the numbers of the tree depth first, each parent before its children. It walks the model,
// not the painted rows, so collapsed nodes are included and projects filtered out of the model are
// missing. With the basic projects it gives P1, P1.1, P1.2, P2, P3.
QStringList fpShown(const TProjektFenster& w)
{
    QStringList out;
    const QAbstractItemModel* m = fpTree(w)->model();
    // The lambda calls itself for the children, so it needs a std::function that it can capture by
    // reference; auto would not allow that.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            const QModelIndex i = m->index(r, 0, parent);
            out << i.data().toString();
            walk(i);
        }
    };
    walk({});
    return out;
}

// The current index may lie in any column after a click. The step to column 0 makes sure that the
// number is read and not, say, the description. Without a current node the result is empty.
QString fpCurrent(const TProjektFenster& w)
{
    return fpTree(w)->currentIndex().siblingAtColumn(0).data().toString();
}

// Clicks the tree node with that number (expanding its parents first).
void fpClickNode(TProjektFenster& w, const QString& prjNr)
{
    // A node below a collapsed parent has no rectangle to click, so the tree is expanded before
    // the search. The match is exact and recursive: "P1" does not hit "P1.1", and sub-projects are
    // found on each level.
    fpTree(w)->expandAll();
    const QModelIndexList hits =
        fpTree(w)->model()->match(fpTree(w)->model()->index(0, 0), Qt::DisplayRole, prjNr, 1,
                                 Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!hits.isEmpty());
    fpTree(w)->scrollTo(hits.first());
    QTest::mouseClick(fpTree(w)->viewport(), Qt::LeftButton, {}, fpTree(w)->visualRect(hits.first()).center());
    // leaving an edited parameter page writes it before the node changes
    QTRY_COMPARE(fpCurrent(w), prjNr);
}

// Returns the row of a parameter in the grid, or -1 when the grid or the parameter is missing. The
// search starts at 1 because row 0 is the heading. Note the argument order of Cells: column first,
// then row.
int fpParamRow(const TFrameProjektparameter& f, const QString& name)
{
    const auto* grid = f.findChild<TStringgridExt*>(QStringLiteral("sgParam"));
    for (int r = 1; grid && r < grid->RowCount(); ++r)
        if (grid->Cells(0, r) == name)
            return r;
    return -1;
}

// The statement must contain the placeholder :nr. No row gives an invalid QVariant and a NULL
// column gives a null one; isNull is true for both, so a test can ask "nothing stored" in one go.
QVariant fpStored(const QSqlDatabase& db, const QString& sql, const QString& prjNr)
{
    QSqlQuery q = ExecQuery(db, sql, {{QStringLiteral(":nr"), prjNr}});
    return q.next() ? q.value(0) : QVariant();
}


// A branch for the structure commands (M2 closed), removed again with the object.
class FpmBranch {
public:
    // Inserts the rows and reloads the shared tree, so table and tree agree before a window is
    // opened. Tests declare this object before their window. C++ destroys in reverse order, so the
    // window is gone before the branch is removed.
    explicit FpmBranch(const QSqlDatabase& db) : m_db(db)
    {
        // M1 carries a chain of three sub-projects for the level checks. M2 is closed and stands
        // between M1 and M3, so it can be hidden while still being M3's direct neighbour.
        InsertTestProjekte(db, {{"M1", nullptr, "Mitte"},
                                {"M1.1", "M1", "Mitte eins"},
                                {"M1.1.1", "M1.1", "Tief"},
                                {"M1.1.1.1", "M1.1.1", "Tiefer"},
                                {"M2", nullptr, "Zu", true},
                                {"M3", nullptr, "Offen"}});
        GetPrjTree()->LoadFromDB(true);
    }
    ~FpmBranch()
    {
        // Selects by the first letter and not by parent or list, so projects that were moved or
        // duplicated during the test, such as "M1.1_(1)", are removed too. No project of the basic
        // fixture starts with M.
        ExecSql(m_db, QStringLiteral("DELETE FROM Projekte WHERE PROJ_NR LIKE 'M%'"));
        GetPrjTree()->LoadFromDB(true);
    }

private:
    // QSqlDatabase is a shared handle. The copy refers to the same connection, which must still be
    // open when the destructor runs.
    QSqlDatabase m_db;
};

// VORG and Ebene of a stored project, as "VORG/Ebene" (Ebene 0 when not set).
QString fpmStoredPlace(const QSqlDatabase& db, const QString& prjNr)
{
    // Example: a project below M1 on level 2 gives "M1/2". A top project has no VORG, so its text
    // starts with the slash: "/1" after it was moved there, "/0" while no level was ever stored.
    return fpStored(db, QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = :nr"), prjNr).toString()
        + QLatin1Char('/') + QString::number(fpStored(db, QStringLiteral("SELECT Ebene FROM Projekte WHERE PROJ_NR = :nr"), prjNr).toInt());
}

// The parent node of a project as the tree shows it (empty at the top).
QString fpmShownParent(const TProjektFenster& w, const QString& prjNr)
{
    fpTree(w)->expandAll();
    const QModelIndexList hits = fpTree(w)->model()->match(fpTree(w)->model()->index(0, 0), Qt::DisplayRole, prjNr, 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? QStringLiteral("<none>") : hits.first().parent().data().toString();
}

// A right click on the node, then a click on the menu entry with that caption.
void fpmMenuCommand(TProjektFenster& w, const QString& prjNr, const QString& caption)
{
    // The node is clicked first, so the menu acts on the right project and the rectangle below
    // belongs to it. The caption has to be given as the action holds it, with the ampersand of its
    // shortcut.
    fpClickNode(w, prjNr);
    const QPoint at = fpTree(w)->visualRect(fpTree(w)->currentIndex()).center();
    QContextMenuEvent ev(QContextMenuEvent::Mouse, at, fpTree(w)->viewport()->mapToGlobal(at));
    QApplication::sendEvent(fpTree(w)->viewport(), &ev);
    // The menu must already be open when sendEvent returns. This helper therefore fits only
    // windows with write rights; the read-only test sends the event itself and expects no menu.
    QVERIFY(fpMenu(w)->isVisible());
    QAction* entry = nullptr;
    for (QAction* a : fpMenu(w)->actions())
        if (a->text() == caption)
            entry = a;
    QVERIFY(entry);
    // Some entries open a modal dialog, and this click returns only when that is closed. Tests for
    // such entries must set up their answer with OnNextModal before calling this helper.
    QTest::mouseClick(fpMenu(w), Qt::LeftButton, {}, fpMenu(w)->actionGeometry(entry).center());
}

// Drags a project number onto the node of target, as a drag inside the tree delivers it.
void fpmDrop(TProjektFenster& w, const QString& dragged, const QString& target)
{
    fpTree(w)->expandAll();
    const QModelIndexList hits = fpTree(w)->model()->match(fpTree(w)->model()->index(0, 0), Qt::DisplayRole, target, 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!hits.isEmpty());
    const QPoint at = fpTree(w)->visualRect(hits.first()).center();
    QMimeData mime;
    // The tree recognises its own drags by this format and reads the number as UTF-8 bytes. The
    // source node does not matter here, so the test needs no real drag with the mouse.
    mime.setData(QStringLiteral("application/x-varodan-prjnr"), dragged.toUtf8());
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(fpTree(w)->viewport(), &enter);
    // The enter event must be accepted before the drop is sent, as in a real drag. This holds for
    // read-only windows too: they refuse only at the drop, with a message.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(fpTree(w)->viewport(), &drop);
}

// Answers every message box with answer and keeps the texts while it lives.
struct FpmBoxes {
    explicit FpmBoxes(int answer = mrYes) : boxes(answer, MessageBoxRecorder::Presenter, &Texts) {}
    // The recorder gets the address of this list, so the list is declared first: it is then built
    // before the recorder and destroyed after it. Swapping the two members would leave the
    // recorder with a dead list at the end.
    QStringList Texts;
    MessageBoxRecorder boxes;
};

}  // namespace

// The tests share one database and one project tree held outside the window, and run in the order
// of the slots. Whatever a test changes there (rows, columns, flags) it has to put back, since
// later tests count on five projects and two columns. Nearly all windows switch off saving with
// SetDoGroesseSpeichern(false), because a stored layout would reach the windows opened after it.
class TstFrmProjekt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void hiddenInstanceListsFields();
    void firstOpeningLayout();
    void narrowLayoutShowsTreeBar();  // before any test stores the layout
    void rightsHideControls_data();
    void rightsHideControls();
    void typingSearchesAndAnnouncesOnce();
    void headerClicksSort();
    void viewModes();
    void layoutRestored();
    void accessibleNames();
    void parameterPageWritesOnLeaving();
    void parameterTakeover();
    void sonderAndOtherPages();
    void gridPickers_data();
    void gridPickers();
    void gridBooleanPicker();
    void gridAddressParameter();
    void projectLinkFromAnotherWindow_data();
    void projectLinkFromAnotherWindow();
    void publicOperationsAndHeading();
    void headerDraggedOut_data();
    void headerDraggedOut();
    void chooserColumnDroppedBetween();
    void headerMenuAndReset();
    void columnsHint();
    void hotRowAndLock();
    void recordPagesInTableView();
    void screenshot();
    void deleteButtonAsks();
    void nodeMenuMovesProject_data();
    void nodeMenuMovesProject();
    void nodeMenuOnlyWithWriteRight();
    void moveDialogAndRefusedTarget();
    void dropOnNode_data();
    void dropOnNode();
    void nodeDragStarts_data();
    void nodeDragStarts();
    void duplicateCommand();
    void folderButton();
    void tableViewSwitches();
    void opensOnProjectLink_data();
    void opensOnProjectLink();
    void searchDialogOverTree_data();
    void searchDialogOverTree();
    void appointmentsDroppedOnNode();

private:
    std::unique_ptr<TProjektFenster> open(int right = 2);

    TestDatabase m_tdb;
    // -1 until initTestCase has asked for the fields, so a step that was skipped cannot pass for
    // an empty list.
    int m_hiddenFieldCount = -1;
    QStringList m_hiddenFieldNames;
    std::unique_ptr<QMdiArea> m_area;
    // The host takes the messages the window sends to the shell. Each test gets a fresh one in
    // init, so counts such as "exactly one" are not disturbed by earlier tests.
    std::unique_ptr<RecordingShellHost> m_host;
};

void TstFrmProjekt::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_tdb);
    SetGlobal(std::make_unique<TGlobal>());
    SetAllParams(std::make_unique<TAllParams>(true));
    // Four parameters for the four cases the window distinguishes: free text, a date, a choice
    // from a list and an address. Their IDs 1 to 4 are fixed here, and the names serve as column
    // names in ProjektParam.
    TProjektParam* p = AllParams()->ProjParams()->Add();
    p->SetDisplayName(QStringLiteral("Ort"));
    p->ID = 1;
    p = AllParams()->ProjParams()->Add();
    p->SetDisplayName(QStringLiteral("Termin"));
    p->Typ = iftDate;
    p->ID = 2;
    p = AllParams()->ProjParams()->Add();
    p->SetDisplayName(QStringLiteral("Kategorie"));
    p->Wahl = ppwListe;
    p->List = {QStringLiteral("Bau"), QStringLiteral("Büro")};
    p->ID = 3;
    p = AllParams()->ProjParams()->Add();
    p->SetDisplayName(QStringLiteral("Kunde"));
    p->Typ = iftAdress;
    p->ID = 4;
    RegisterMasterdataProjects();
    // Before any project table exists: a hidden instance must not read one.
    for (const auto& f : FilterFieldsOf(fpRequest())) {
        // Each entry joins name and type, for example "Termin:D", so one comparison covers both.
        m_hiddenFieldNames << f->FieldName + QLatin1Char(':') + f->FieldTyp;
    }
    m_hiddenFieldCount = int(m_hiddenFieldNames.size());

    const QSqlDatabase db = m_tdb.db();
    for (const char* name : {"Projekte", "Teilleistungen", "ProjektParamDef"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, s);
    // The table for the parameter values is built from the definitions above. It can therefore be
    // created only after the four parameters have been added, and it gets a column for each of
    // them.
    for (const QString& s : AllParams()->ProjParams()->CreateSQL())
        ExecSql(db, s);
    // The descriptions are chosen for the tests: two contain "ller" in different branches, and
    // their alphabetical order differs from that of the numbers, so a sort by description is
    // visible.
    InsertTestProjekte(db, {{"P1", nullptr, "Neubau"},
                            {"P1.1", "P1", "Halle Müller"},
                            {"P1.2", "P1", "Anbau"},
                            {"P2", nullptr, "Zeta Werk"},
                            {"P3", nullptr, "Alte Müllerei"}});
    // Only the number and the description are switched on, in this order. The definitions come
    // before LoadFromDB because the nodes' column values follow them.
    TPrjColumnDefList& defs = GetPrjTree()->ColumnDefs();
    defs.ReadFromFile(true);
    defs.FindColDefByID(0)->visible = true;
    defs.FindColDefByID(0)->Position = 0;
    defs.FindColDefByID(1)->visible = true;
    defs.FindColDefByID(1)->Position = 1;
    GetPrjTree()->LoadFromDB(true);
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1000, 800);
    m_area->show();
}

void TstFrmProjekt::cleanupTestCase()
{
    // The area goes first, while the parameters and global objects it may still depend on exist.
    // Only then are these released.
    m_area.reset();
    UnregisterFilterFieldSource(QStringLiteral("FrmProj"));
    UnregisterFilterFieldSource(QStringLiteral("FrmPrj1"));
    SetAllParams(nullptr);
    SetGlobal(nullptr);
}

void TstFrmProjekt::init() { m_host = std::make_unique<RecordingShellHost>(); }
void TstFrmProjekt::cleanup() { m_host.reset(); }

// Opens the window inside the shared area as the program does, and hands ownership to the caller.
// The events are processed once so that the layout is settled before a test reads positions.
std::unique_ptr<TProjektFenster> TstFrmProjekt::open(int right)
{
    auto w = std::make_unique<TProjektFenster>(fpRequest(right));
    w->SetParentPanel(m_area.get());
    w->show();
    QApplication::processEvents();
    return w;
}

void TstFrmProjekt::hiddenInstanceListsFields()
{
    QVERIFY(HasFilterFieldSource(QStringLiteral("FrmPrj1")));
    // Six fields of the project table itself and one for each of the four parameters make 10;
    // mid(6) below picks out the last four. The list was taken before the tables existed, so it
    // must come from definitions and not from a query.
    QCOMPARE(m_hiddenFieldCount, 10);
    QCOMPARE(m_hiddenFieldNames.first(), QStringLiteral("PROJ_NR:S"));
    QCOMPARE(m_hiddenFieldNames.mid(6), QStringList({"Ort:S", "Termin:D", "Kategorie:S", "Kunde:S"}));
}

void TstFrmProjekt::firstOpeningLayout()
{
    auto w = open();
    QCOMPARE(w->Ansichtsmodus, 2);
    // The second part of the splitter is the grid. It is hidden in mode 2 and not merely made
    // narrow.
    QVERIFY(!driver::Child<QSplitter>(w, "SplitterOben")->widget(1)->isVisible());  // no grid in mode 2
    QCOMPARE(m_host->callsOf(ShellMsg::ProjectWindowOpened).size(), 1);
    QCOMPARE(fpShown(*w), QStringList({"P1", "P1.1", "P1.2", "P2", "P3"}));
    QCOMPARE(fpCurrent(*w), QStringLiteral("P1"));
    // From here on the window does not store its layout when it is destroyed, so the next test
    // meets a first opening again.
    w->SetDoGroesseSpeichern(false);
}

void TstFrmProjekt::rightsHideControls_data()
{
    // Each row states what one right allows. The order sum and the editing vary independently:
    // right 3 may edit without seeing the sum, right 1 sees it without editing.
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("orderSum");
    QTest::addColumn<bool>("newDelete");
    QTest::addColumn<bool>("editable");  // the record's fields on "Allgemein"
    QTest::newRow("1 read only") << 1 << true << false << false;
    QTest::newRow("2 full") << 2 << true << true << true;
    QTest::newRow("3 without order sums") << 3 << false << true << true;
    QTest::newRow("4 read only without order sums") << 4 << false << false << false;
}

void TstFrmProjekt::rightsHideControls()
{
    QFETCH(int, right);
    auto w = open(right);
    w->SetDoGroesseSpeichern(false);
    // isHidden asks about the control's own state. isVisible would also be false when only the
    // page around it is not in front, and would say nothing about the right.
    QTEST(!driver::Child<QLabel>(w, "LabelAuftrSum")->isHidden(), "orderSum");
    QTEST(!driver::Named<QToolButton>(&*w, QStringLiteral("neues Projekt"))->isHidden(), "newDelete");
    QTEST(!driver::Named<QToolButton>(&*w, QStringLiteral("Projekt löschen"))->isHidden(), "newDelete");
    // The names contain dots and are the captions themselves. They are converted from UTF-8
    // because captions may hold umlauts.
    for (const char* name : {"Projekt-Nr.", "Bezeichnung"}) {
        const auto* edit = w->findChild<QLineEdit*>(QString::fromUtf8(name));
        QVERIFY2(edit, name);
        QTEST(!edit->isReadOnly(), "editable");
    }
    for (const char* name : {"Abgeschlossen", "gesperrt"}) {
        const auto* box = w->findChild<QWidget*>(QString::fromUtf8(name));
        QVERIFY2(box, name);
        QTEST(box->isEnabled(), "editable");
    }
}

void TstFrmProjekt::typingSearchesAndAnnouncesOnce()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    int timerStarts = 0;
    // Replaces the start of the real timer, so the test does not wait a second. It only counts the
    // starts and fires the timer itself later through SearchTimerFired.
    w->StartSearchTimer = [&timerStarts](int ms) {
        QCOMPARE(ms, 1000);
        ++timerStarts;
    };
    QCOMPARE(driver::Named<QComboBox>(&*w, QStringLiteral("Suchen in:"))->currentText(), QStringLiteral("Beschreibung"));
    m_host->clear();
    QTest::keyClicks(driver::Named<QLineEdit>(&*w, QStringLiteral("nach")), QStringLiteral("LLER"));  // upper case finds lower
    // "LLER" is found in "Halle Müller" (P1.1) and "Alte Müllerei" (P3). P1 does not match itself
    // but stays as the parent of a hit, otherwise P1.1 would have no place in the tree.
    QCOMPARE(fpShown(*w), QStringList({"P1", "P1.1", "P3"}));
    QCOMPARE(timerStarts, 4);  // restarted by every key
    // While the user types, the current project may change with every key. Other windows are told
    // only once, when the pause is over, which is what the timer is for.
    QVERIFY(m_host->callsOf(ShellMsg::ProjectLinkChanged).isEmpty());
    QVERIFY(!driver::Named<QToolButton>(&*w, QStringLiteral("Suche beenden"))->isHidden());
    w->SearchTimerFired();
    const auto link = m_host->callsOf(ShellMsg::ProjectLinkChanged);
    QCOMPARE(link.size(), 1);
    QCOMPARE(link.first().wParam.toStringList().value(0), QStringLiteral("P1"));

    driver::Named<QLineEdit>(&*w, QStringLiteral("nach"))->setFocus();
    // The arrow key goes to the search field, yet it moves the selection in the tree, from P1 to
    // the next node P1.1. The user need not leave the field.
    QTest::keyClick(driver::Named<QLineEdit>(&*w, QStringLiteral("nach")), Qt::Key_Down);
    QCOMPARE(fpCurrent(*w), QStringLiteral("P1.1"));

    QTest::mouseClick(driver::Named<QToolButton>(&*w, QStringLiteral("Suche beenden")), Qt::LeftButton);
    QVERIFY(driver::Named<QLineEdit>(&*w, QStringLiteral("nach"))->text().isEmpty());
    QCOMPARE(fpShown(*w).size(), 5);
}

void TstFrmProjekt::headerClicksSort()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    QHeaderView* h = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->header();
    const QPoint onDesc(h->sectionViewportPosition(1) + 5, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, onDesc);
    // The first click on another column sorts descending, with direction 1, and the second turns
    // it round to 0.
    QCOMPARE(w->SortColumn, 1);
    QCOMPARE(w->PrjSortDirection, 1);
    // Siblings are sorted among themselves and children stay below their parent. At the top: Zeta
    // Werk, Neubau, Alte Müllerei; below Neubau: Halle Müller before Anbau. The ascending order
    // further down reverses both levels.
    QCOMPARE(fpShown(*w), QStringList({"P2", "P1", "P1.1", "P1.2", "P3"}));  // descending by description
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, onDesc);
    QCOMPARE(w->PrjSortDirection, 0);
    QCOMPARE(fpShown(*w), QStringList({"P3", "P1", "P1.2", "P1.1", "P2"}));
    // The right button belongs to the header's menu and must leave the sort order alone.
    QTest::mouseClick(h->viewport(), Qt::RightButton, {}, onDesc);
    QCOMPARE(w->PrjSortDirection, 0);
}

void TstFrmProjekt::viewModes()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    const QList<QAction*> modes = driver::Named<QToolButton>(&*w, QStringLiteral("Ansicht umschalten"))->menu()->actions();
    QCOMPARE(modes.size(), 3);
    // The menu entries 0, 1 and 2 stand for the modes 1, 2 and 3. Mode 1 shows tree and grid, mode
    // 2 only the tree, mode 3 only the grid.
    modes.at(0)->trigger();
    QCOMPARE(w->Ansichtsmodus, 1);
    auto* splitterOben = driver::Child<QSplitter>(w, "SplitterOben");
    QVERIFY(splitterOben->widget(1)->isVisible());
    QVERIFY(splitterOben->sizes().value(0) > 1);
    modes.at(2)->trigger();
    QCOMPARE(w->Ansichtsmodus, 3);
    // In mode 3 the tree is squeezed to width 0 by the splitter, whereas the grid in mode 2 is
    // really hidden. The checks differ for that reason.
    QCOMPARE(splitterOben->sizes().value(0), 0);
    modes.at(1)->trigger();
    QCOMPARE(w->Ansichtsmodus, 2);
    QVERIFY(!splitterOben->widget(1)->isVisible());
}

void TstFrmProjekt::layoutRestored()
{
    {
        // This window keeps saving switched on, unlike the others in this class, because its
        // closing is what stores the layout. The block ends its life before the second window is
        // opened.
        auto w = open();
        driver::Named<QToolButton>(&*w, QStringLiteral("Ansicht umschalten"))->menu()->actions().at(0)->trigger();
        QHeaderView* h = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
        h->resizeSection(0, 133);
        w->close();
    }
    // The column definition lives in the shared tree and would still hold the dragged width.
    // Setting it to 100 makes sure that the 133 seen below was read back from the settings.
    GetPrjTree()->ColumnDefs().FindColDefByID(0)->Width = 100;  // the width must come from the settings
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    QCOMPARE(w->Ansichtsmodus, 1);
    QCOMPARE(w->SortColumn, 1);
    QCOMPARE(w->PrjSortDirection, 1);
    QCOMPARE(driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->header()->sectionSize(0), 133);
}

void TstFrmProjekt::accessibleNames()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    // The list is typed as QWidget pointers because the controls are of different classes. On
    // failure the object name tells which one a screen reader could not announce.
    for (QWidget* c : std::initializer_list<QWidget*>{driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur")), driver::Named<QComboBox>(&*w, QStringLiteral("Suchen in:")), driver::Named<QLineEdit>(&*w, QStringLiteral("nach")), driver::Named<QToolButton>(&*w, QStringLiteral("Suche beenden")),
                                                      driver::Named<QToolButton>(&*w, QStringLiteral("Suchoptionen")), driver::Named<QToolButton>(&*w, QStringLiteral("Ansicht umschalten")), driver::Named<QCheckBox>(&*w, QStringLiteral("abgeschl. Projekte zeigen")),
                                                      driver::Named<QToolButton>(&*w, QStringLiteral("neues Projekt")), driver::Named<QToolButton>(&*w, QStringLiteral("Projekt löschen")), driver::Named<QTabWidget>(&*w, QStringLiteral("Details"))})
        QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
}

// A typed parameter is written when the user moves to another project, and shown again there.
void TstFrmProjekt::parameterPageWritesOnLeaving()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    fpClickNode(*w, QStringLiteral("P2"));
    // The tab widget knows the page, not the frame on it, so the frame's parent is what has to be
    // made current.
    driver::Named<QTabWidget>(&*w, QStringLiteral("Details"))->setCurrentWidget(driver::Named<TFrameProjektparameter>(&*w, QStringLiteral("Projektparameter"))->parentWidget());
    TFrameProjektparameter& f = *driver::Named<TFrameProjektparameter>(&*w, QStringLiteral("Projektparameter"));
    const int row = fpParamRow(f, QStringLiteral("Ort"));
    QVERIFY(row > 0);
    driver::Child<TStringgridExt>(&f, "sgParam")->setFocus();
    driver::Child<TStringgridExt>(&f, "sgParam")->setCurrentCell(row, 1);
    QTest::keyClick(driver::Child<TStringgridExt>(&f, "sgParam"), 'B');  // the first key opens the editor
    // Once the first key has opened the editor, the editor has the focus. The remaining letters
    // and the Return that ends the input therefore go to the focus widget and no longer to the
    // grid.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("erlin"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(driver::Child<TStringgridExt>(&f, "sgParam")->Cells(1, row), QStringLiteral("Berlin"));
    // Leaving the node is the moment of writing; there is no separate save for this page. The same
    // frame then shows P3, so its cell must be empty and must not carry over "Berlin".
    fpClickNode(*w, QStringLiteral("P3"));
    QCOMPARE(driver::Child<TStringgridExt>(&f, "sgParam")->Cells(1, row), QString());
    const QString sql = QStringLiteral("SELECT Ort FROM ProjektParam WHERE PROJ_NR = :nr");
    QCOMPARE(fpStored(m_tdb.db(), sql, QStringLiteral("P2")).toString(), QStringLiteral("Berlin"));
    QVERIFY(fpStored(m_tdb.db(), sql, QStringLiteral("P3")).isNull());  // nothing typed, nothing written
    fpClickNode(*w, QStringLiteral("P2"));
    QCOMPARE(driver::Child<TStringgridExt>(&f, "sgParam")->Cells(1, row), QStringLiteral("Berlin"));

    // read only: the page writes nothing
    auto r = open(1);
    r->SetDoGroesseSpeichern(false);
    QVERIFY(driver::Named<TFrameProjektparameter>(&*r, QStringLiteral("Projektparameter"))->ReadOnly());
    w->close();
}

// "Übernehmen" offers the parent only where there is one and loads the chosen project's values.
void TstFrmProjekt::parameterTakeover()
{
    // An earlier test leaves a value for P2, and a second row for the same project would disturb
    // the insert. The rows are therefore removed before the known values are set.
    ExecQuery(m_tdb.db(), QStringLiteral("DELETE FROM ProjektParam WHERE PROJ_NR IN ('P1', 'P2')"));
    ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort) VALUES ('P1', 'Hamburg'), ('P2', 'Köln')"));
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    driver::Named<QTabWidget>(&*w, QStringLiteral("Details"))->setCurrentWidget(driver::Named<TFrameProjektparameter>(&*w, QStringLiteral("Projektparameter"))->parentWidget());
    TFrameProjektparameter& f = *driver::Named<TFrameProjektparameter>(&*w, QStringLiteral("Projektparameter"));
    const int row = fpParamRow(f, QStringLiteral("Ort"));
    fpClickNode(*w, QStringLiteral("P1.2"));
    auto* optionen = driver::Named<QGroupBox>(&*w, QStringLiteral("Optionen"));
    // The point lies on the check mark in the group box's title. A click in the middle would hit
    // its contents and not open it.
    QTest::mouseClick(optionen, Qt::LeftButton, {}, QPoint(10, 8));  // the roll-out's check
    QVERIFY(optionen->isChecked());
    QVERIFY(driver::Named<QRadioButton>(&*w, QStringLiteral("vom übergeordneten Projekt"))->isEnabled());
    // For a project with a parent the parent is the preset source, and the field for another
    // project is switched off until its option is chosen.
    QVERIFY(driver::Named<QRadioButton>(&*w, QStringLiteral("vom übergeordneten Projekt"))->isChecked());
    QVERIFY(!driver::Named<QLineEdit>(&*w, QStringLiteral("Projekt für die Übernahme"))->isEnabled());
    QTest::mouseClick(driver::Named<QPushButton>(&*w, QStringLiteral("Übernehmen")), Qt::LeftButton);
    // P1.2 takes "Hamburg" from its parent P1. At this point the value stands only in the grid; it
    // reaches the table when the node is left.
    QCOMPARE(driver::Child<TStringgridExt>(&f, "sgParam")->Cells(1, row), QStringLiteral("Hamburg"));
    QVERIFY(!optionen->isChecked());

    fpClickNode(*w, QStringLiteral("P3"));  // leaving P1.2 stores the taken values
    QCOMPARE(fpStored(m_tdb.db(), QStringLiteral("SELECT Ort FROM ProjektParam WHERE PROJ_NR = :nr"), QStringLiteral("P1.2"))
                 .toString(),
             QStringLiteral("Hamburg"));
    optionen->setChecked(true);
    QVERIFY(!driver::Named<QRadioButton>(&*w, QStringLiteral("vom übergeordneten Projekt"))->isEnabled());  // a top project has no parent
    QVERIFY(driver::Named<QRadioButton>(&*w, QStringLiteral("von einem anderen Projekt"))->isChecked());
    QVERIFY(driver::Named<QLineEdit>(&*w, QStringLiteral("Projekt für die Übernahme"))->isEnabled());
    driver::Named<QLineEdit>(&*w, QStringLiteral("Projekt für die Übernahme"))->setFocus();
    QTest::keyClicks(driver::Named<QLineEdit>(&*w, QStringLiteral("Projekt für die Übernahme")), QStringLiteral("P2"));
    // The description appears as soon as the typed number names a project, so the user sees which
    // one he is about to copy from.
    QCOMPARE(driver::Child<QLabel>(w, "LabelUebernahmeBez")->text(), QStringLiteral("Zeta Werk"));
    QTest::mouseClick(driver::Named<QPushButton>(&*w, QStringLiteral("Übernehmen")), Qt::LeftButton);
    QCOMPARE(driver::Child<TStringgridExt>(&f, "sgParam")->Cells(1, row), QStringLiteral("Köln"));
    // Closing writes the parameters of the current project just as leaving the node does.
    // SetDoGroesseSpeichern(false) concerns the layout only and does not hold this back.
    w->close();
    QCOMPARE(fpStored(m_tdb.db(), QStringLiteral("SELECT Ort FROM ProjektParam WHERE PROJ_NR = :nr"), QStringLiteral("P3"))
                 .toString(),
             QStringLiteral("Köln"));
}

void TstFrmProjekt::sonderAndOtherPages()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    QStringList tabs;
    auto* details = driver::Named<QTabWidget>(&*w, QStringLiteral("Details"));
    // Hidden tabs are skipped, so the comparison lists what the user sees and fails when the
    // budget page shows up.
    for (int i = 0; i < details->count(); ++i)
        if (details->isTabVisible(i))
            tabs << details->tabText(i);
    QCOMPARE(tabs, QStringList({"Allgemein", "Parameter", "Sonderfunktionen", "Teilleistungen"}));  // no budget page

    fpClickNode(*w, QStringLiteral("P2"));
    details->setCurrentIndex(2);
    auto* rgSonder = driver::Child<QButtonGroup>(w, "RgSonder");
    QCOMPARE(rgSonder->checkedId(), 0);
    QAbstractButton* urlaub = rgSonder->button(1);
    QCOMPARE(urlaub->text(), QStringLiteral("Projekt für Urlaub"));
    // The point near the left edge hits the radio button's circle. The button may be wider than
    // its text, and its middle could be empty.
    QTest::mouseClick(urlaub, Qt::LeftButton, {}, QPoint(5, urlaub->height() / 2));
    // In the tree views the choice is written at once, without a post. Both the table and the
    // loaded tree must have it, since the tree is not read again here.
    QCOMPARE(fpStored(m_tdb.db(), QStringLiteral("SELECT Sonder FROM Projekte WHERE PROJ_NR = :nr"), QStringLiteral("P2")).toInt(), 1);
    QCOMPARE(GetPrjTree()->FindPrjByNr(QStringLiteral("P2"))->Sonder, 1);
    fpClickNode(*w, QStringLiteral("P3"));
    // The buttons follow the node: P3 has no special function, and back on P2 the stored 1 is
    // shown again.
    QCOMPARE(rgSonder->checkedId(), 0);
    fpClickNode(*w, QStringLiteral("P2"));
    QCOMPARE(rgSonder->checkedId(), 1);

    details->setCurrentIndex(3);
    m_host->clear();
    QTest::mouseClick(driver::Named<QPushButton>(&*w, QStringLiteral("eigenes Fenster ->")), Qt::LeftButton);
    const auto open32 = m_host->callsOf(ShellMsg::OpenWindowById);
    // The window does not open the other one itself. It asks the shell by number, so the test only
    // has to look at the recorded message.
    QCOMPARE(open32.size(), 1);
    QCOMPARE(open32.first().wParam.toInt(), 32);

    auto r = open(4);  // read only: the special function cannot be changed
    r->SetDoGroesseSpeichern(false);
    QVERIFY(!driver::Child<QButtonGroup>(r, "RgSonder")->button(1)->isEnabled());
    w->close();
}

void TstFrmProjekt::gridPickers_data()
{
    // The picker is the class name of the form expected to open. An empty name means that the
    // column has no picker and is edited as plain text.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("picker");
    QTest::newRow("start date") << "Beginn_Datum" << "TPopUpFormKalender";
    QTest::newRow("closed") << "Abgeschlossen" << "TPopUpFormBoolean";
    QTest::newRow("date parameter") << "Termin" << "TPopUpFormKalender";
    QTest::newRow("list parameter") << "Kategorie" << "TPopUpFormWahlListe";
    QTest::newRow("free text parameter") << "Ort" << "";
    QTest::newRow("description") << "PROJ_BESCH" << "";
}

// In the sub-project grid the picker button of a column opens the column's picker.
void TstFrmProjekt::gridPickers()
{
    QFETCH(QString, field);
    QFETCH(QString, picker);
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    driver::Named<QToolButton>(&*w, QStringLiteral("Ansicht umschalten"))->menu()->actions().at(0)->trigger();
    fpClickNode(*w, QStringLiteral("P1"));
    // The grid shows the sub-projects of the current node. P1 has two, P1.1 and P1.2, so row 0
    // exists for the click below.
    QCOMPARE(w->MemTable().RecordCount(), 2);
    const int column = w->MemTable().FieldIndex(field);
    QVERIFY(column >= 0);
    // A parameter column may be hidden in the grid. It is shown and scrolled into view first,
    // because a cell outside the viewport cannot be clicked.
    driver::Child<TMyJvDBGrid>(w, "DBGrid1")->setColumnHidden(column, false);
    driver::Child<TMyJvDBGrid>(w, "DBGrid1")->scrollTo(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->model()->index(0, column));
    QTest::mouseClick(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->viewport(), Qt::LeftButton, {},
                      driver::Child<TMyJvDBGrid>(w, "DBGrid1")->visualRect(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->model()->index(0, column)).center());
    if (picker.isEmpty()) {
        // Where no picker is expected, the factory itself is asked. Waiting for a button that
        // never appears would prove less.
        QVERIFY(!w->CreateGridPicker(w.get()));
        return;
    }
    // The button appears only after the cell has become the current one, possibly an event later,
    // hence the waiting check.
    QTRY_VERIFY(prjCellPicker(w)->isVisible());
    QTest::mouseClick(prjCellPicker(w), Qt::LeftButton);
    TPopUpForm* form = prjCellPicker(w)->PaletteForm();
    QVERIFY(form);
    QCOMPARE(QString::fromLatin1(form->metaObject()->className()), picker);
    // The form deletes itself some time after closing. The guarded pointer turns null then, while
    // a plain one would be left dangling.
    QPointer<TPopUpForm> guard(form);
    form->ClosePopup(mrCancel);
    QTRY_VERIFY(guard.isNull());
}

void TstFrmProjekt::gridBooleanPicker()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    driver::Named<QToolButton>(&*w, QStringLiteral("Ansicht umschalten"))->menu()->actions().at(0)->trigger();
    fpClickNode(*w, QStringLiteral("P1"));
    const int column = w->MemTable().FieldIndex(QStringLiteral("Abgeschlossen"));
    QTest::mouseClick(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->viewport(), Qt::LeftButton, {},
                      driver::Child<TMyJvDBGrid>(w, "DBGrid1")->visualRect(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->model()->index(0, column)).center());
    QTRY_VERIFY(prjCellPicker(w)->isVisible());
    QTest::mouseClick(prjCellPicker(w), Qt::LeftButton);
    auto* b = qobject_cast<TPopUpFormBoolean*>(prjCellPicker(w)->PaletteForm());
    QVERIFY(b);
    QTRY_VERIFY(b->isVisible());
    QPointer<TPopUpForm> guard(b);
    auto* listBox = driver::Child<QListWidget>(b, "ListBox");
    // Home selects the first entry whatever was selected before, and Return takes it. The check
    // below shows that this entry means true.
    QTest::keyClick(listBox, Qt::Key_Home);
    QTest::keyClick(listBox, Qt::Key_Return);
    QTRY_VERIFY(guard.isNull());
    // The picker writes into the record and leaves it in edit state; nothing is stored. Cancel
    // then drops the change, so the project stays open for the following tests.
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    QCOMPARE(w->MemTable().FieldValue(QStringLiteral("Abgeschlossen")).toBool(), true);
    w->Cancel();
}

// The address parameter opens the address module's dialog; without one nothing opens.
void TstFrmProjekt::gridAddressParameter()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    driver::Named<QToolButton>(&*w, QStringLiteral("Ansicht umschalten"))->menu()->actions().at(0)->trigger();
    fpClickNode(*w, QStringLiteral("P1"));
    const int column = w->MemTable().FieldIndex(QStringLiteral("Kunde"));
    QVERIFY(column >= 0);
    driver::Child<TMyJvDBGrid>(w, "DBGrid1")->setColumnHidden(column, false);
    driver::Child<TMyJvDBGrid>(w, "DBGrid1")->scrollTo(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->model()->index(0, column));
    QTest::mouseClick(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->viewport(), Qt::LeftButton, {},
                      driver::Child<TMyJvDBGrid>(w, "DBGrid1")->visualRect(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->model()->index(0, column)).center());
    QTRY_VERIFY(prjCellPicker(w)->isVisible());
    QTest::mouseClick(prjCellPicker(w), Qt::LeftButton);
    // No address dialog has been set yet, so the click must leave no form behind and the record
    // untouched.
    QVERIFY(!prjCellPicker(w)->PaletteForm());
    QCOMPARE(w->MemTable().State(), TDataSetState::dsBrowse);

    QString caption;
    // Stands in for the address dialog. It returns name and key through the two references; the
    // result true means that the user accepted.
    TProjektFenster::SetAdrParamDialog([&caption](QWidget*, const QString& c, QString& name, QString& data) {
        caption = c;
        name = QStringLiteral("Müller GmbH");
        data = QStringLiteral("adr-17");
        return true;
    });
    QTest::mouseClick(prjCellPicker(w), Qt::LeftButton);
    // The dialog is set for the class and not for one window, so it would stay active in later
    // tests if it were not taken out here.
    TProjektFenster::SetAdrParamDialog({});
    QCOMPARE(caption, QStringLiteral("Projektparameter Adresse"));
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    QCOMPARE(w->MemTable().FieldValue(QStringLiteral("Kunde")).toString(), QStringLiteral("Müller GmbH"));
    // One choice fills two fields: the parameter column holds the readable name, and the column
    // with the suffix _Data holds the key of the address.
    QCOMPARE(w->MemTable().FieldValue(QStringLiteral("Kunde_Data")).toString(), QStringLiteral("adr-17"));
    w->Cancel();
}

void TstFrmProjekt::projectLinkFromAnotherWindow_data()
{
    // Only a known project coming from another window is followed. The window's own message, an
    // empty number and an unknown project must each leave the selection as it was.
    QTest::addColumn<QString>("prjNr");
    QTest::addColumn<bool>("fromSelf");
    QTest::addColumn<bool>("follows");
    QTest::newRow("another window's project") << "P1.2" << false << true;
    QTest::newRow("from this window") << "P1.2" << true << false;
    QTest::newRow("no number") << "" << false << false;
    QTest::newRow("not in the tree") << "P9" << false << false;
}

// A project chosen elsewhere is selected here without being announced back.
void TstFrmProjekt::projectLinkFromAnotherWindow()
{
    QFETCH(QString, prjNr);
    QFETCH(bool, fromSelf);
    QFETCH(bool, follows);
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    const QString before = fpCurrent(*w);
    // Guards the rows that expect no change: if the window already stood on P1.2, "nothing
    // happened" could not be told from "followed".
    QVERIFY(before != QStringLiteral("P1.2"));
    m_host->clear();
    // The sender is compared with the window itself. Null stands here for any other sender.
    w->ProjectLinkChanged(fromSelf ? static_cast<QObject*>(w.get()) : nullptr, prjNr);
    const QString expected = follows ? prjNr : before;
    QCOMPARE(fpCurrent(*w), expected);
    QCOMPARE(w->AktProj, expected);
    // A selection that came from outside must not be sent out again, otherwise two linked windows
    // would keep answering each other.
    QVERIFY(m_host->callsOf(ShellMsg::ProjectLinkChanged).isEmpty());
    QVERIFY(GlobalVars().ProjectLinkActive);
    // the user's own choice is announced again
    fpClickNode(*w, QStringLiteral("P3"));
    QCOMPARE(m_host->callsOf(ShellMsg::ProjectLinkChanged).size(), 1);
}

void TstFrmProjekt::publicOperationsAndHeading()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    driver::Named<QToolButton>(&*w, QStringLiteral("Ansicht umschalten"))->menu()->actions().at(0)->trigger();
    fpClickNode(*w, QStringLiteral("P1"));
    auto* labelUeberschrift = driver::Child<QLabel>(w, "LabelUeberschrift");
    QVERIFY(labelUeberschrift->text().startsWith(QStringLiteral("Unterprojekte von ")));
    QVERIFY(labelUeberschrift->text().contains(QStringLiteral("P1")));
    QString nr, bez;
    w->GetAktProjekt(nr, bez);
    QCOMPARE(nr + QLatin1Char('|') + bez, QStringLiteral("P1|Neubau"));
    // The ID is given by the database and not known in advance, so it is read through the number.
    const qint64 id = fpStored(m_tdb.db(), QStringLiteral("SELECT ID FROM Projekte WHERE PROJ_NR = :nr"), QStringLiteral("P1.2")).toLongLong();
    w->SetFocusRecordField(id, QStringLiteral("PROJ_BESCH"));  // a record found elsewhere: its tree node
    QCOMPARE(fpCurrent(*w), QStringLiteral("P1.2"));
    fpClickNode(*w, QStringLiteral("P1"));
    QCOMPARE(w->GetBenachrichtigungCaption(),
             QStringLiteral("Benachrichtigung für<br><br><b>Projekt </b>P1, Neubau"));

    w->ShowTeillstTab(false);
    auto* details = driver::Named<QTabWidget>(&*w, QStringLiteral("Details"));
    QVERIFY(!details->isTabVisible(details->indexOf(driver::Named<TFrameTeilleistungen>(&*w, QStringLiteral("Teilleistungen"))->parentWidget())));
    // Hiding the page that may be in front needs a defined place to go to: the first page. Showing
    // it again also brings it to the front.
    QCOMPARE(details->currentIndex(), 0);
    w->ShowTeillstTab(true);
    QCOMPARE(details->currentWidget(), driver::Named<TFrameTeilleistungen>(&*w, QStringLiteral("Teilleistungen"))->parentWidget());

    ExecQuery(m_tdb.db(), QStringLiteral("UPDATE Projekte SET PROJ_BESCH = 'Neubau Nord' WHERE PROJ_NR = 'P1'"));
    // Reload takes its rows from the shared tree. The tree must therefore be read from the table
    // first, or the window would show the old description again.
    GetPrjTree()->LoadFromDB(true);
    w->Reload(QString());
    QCOMPARE(fpShown(*w).size(), 5);
    fpClickNode(*w, QStringLiteral("P1"));
    w->GetAktProjekt(nr, bez);
    QCOMPARE(bez, QStringLiteral("Neubau Nord"));
    // The old description comes back because other tests compare it, for example in headings and
    // in the sort order.
    ExecQuery(m_tdb.db(), QStringLiteral("UPDATE Projekte SET PROJ_BESCH = 'Neubau' WHERE PROJ_NR = 'P1'"));
    GetPrjTree()->LoadFromDB(true);

    driver::Named<QToolButton>(&*w, QStringLiteral("Ansicht umschalten"))->menu()->actions().at(2)->trigger();
    QCOMPARE(labelUeberschrift->text(), QStringLiteral("alle Projekte"));
}

namespace {

// Goes through the columns as they stand on the screen from left to right. The model counts them
// by logical index, so each visual position is translated before its caption is read. Hidden
// columns are left out.
QStringList fpHeaderCaptions(const TProjektFenster& w)
{
    QStringList out;
    const QHeaderView* h = fpTree(w)->header();
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            out << fpTree(w)->model()->headerData(h->logicalIndex(v), Qt::Horizontal).toString();
    return out;
}

// The tree's columns as the other tests expect them: number and description.
void fpResetColumns()
{
    TPrjColumnDefList& defs = GetPrjTree()->ColumnDefs();
    // All columns are switched off first, so one that a test has added cannot remain visible
    // beside the two basic ones.
    for (int i = 0; i < defs.Count(); ++i)
        defs.GetItem(i)->visible = false;
    defs.FindColDefByID(0)->visible = true;
    defs.FindColDefByID(0)->Position = 0;
    defs.FindColDefByID(1)->visible = true;
    defs.FindColDefByID(1)->Position = 1;
    GetPrjTree()->LoadFromDB(true);  // the nodes' column values follow the definitions
}

// Reads the caption from the definition, so the comparisons do not break when a display name is
// changed.
QString fpCaption(int id)
{
    return GetPrjTree()->ColumnDefs().FindColDefByID(id)->DisplayName;
}

}  // namespace

void TstFrmProjekt::headerDraggedOut_data()
{
    QTest::addColumn<int>("releaseY");  // from the header's bottom
    QTest::addColumn<bool>("hidden");
    // The offset counts from the lower edge of the header. 40 is a release 40 pixels below it,
    // over the tree, while -60 lands above the header as long as that is lower than 60 pixels.
    QTest::newRow("below the header: hidden") << 40 << true;
    QTest::newRow("above it: nothing") << -60 << false;
}

void TstFrmProjekt::headerDraggedOut()
{
    QFETCH(int, releaseY);
    QFETCH(bool, hidden);
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    QHeaderView* h = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->header();
    const QStringList both{fpCaption(0), fpCaption(1)};
    QCOMPARE(fpHeaderCaptions(*w), both);
    const int x = h->sectionViewportPosition(1) + 10;
    // Press, move and release are sent one by one. A click would have no way between its two ends
    // and could not be taken for a drag.
    QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    QTest::mouseMove(h->viewport(), QPoint(x, h->height() + releaseY));
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() + releaseY));
    QApplication::processEvents();
    QCOMPARE(fpHeaderCaptions(*w), hidden ? QStringList{fpCaption(0)} : both);
    QCOMPARE(fpShown(*w).size(), 5);
    // The column definitions belong to the shared tree and outlast this window. Flag and
    // definitions are both put back here, so the next test starts with number and description
    // again.
    w->fColumnsChanged = false;
    fpResetColumns();
}

// A column dragged from the column list onto the header lands where the marker shows it.
void TstFrmProjekt::chooserColumnDroppedBetween()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    QHeaderView* h = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->header();
    TSelectColumnDragObject ort;
    // ID 2 is the column of the parameter "Ort", the one the column list would hand over in a real
    // drag.
    ort.ID = 2;
    ort.FieldName = QStringLiteral("Ort");
    ort.DisplayName = QStringLiteral("Ort");
    std::unique_ptr<QMimeData> data(SelectColumnMimeData(&ort));
    const QPoint between(h->sectionViewportPosition(1) + 3, h->height() / 2);  // just right of the border
    QDragEnterEvent enter(between, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(h->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    auto* panelInsertMarker = driver::Child<QWidget>(w, "PanelInsertMarker");
    QVERIFY(panelInsertMarker->isVisible());
    // The pointer is 3 pixels right of the border, but the marker stands exactly on the border. It
    // shows the place where the column will go, not the place of the mouse.
    QCOMPARE(panelInsertMarker->x(), h->sectionViewportPosition(1));
    QCOMPARE(driver::Child<QLabel>(w, "LabelDragHint")->text(), QStringLiteral("Ort"));
    QDropEvent drop(QPointF(between), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(h->viewport(), &drop);
    QVERIFY(!panelInsertMarker->isVisible());
    // The new column takes the position in front of the description, so the description moves from
    // second to third place.
    QCOMPARE(fpHeaderCaptions(*w), QStringList({fpCaption(0), QStringLiteral("Ort"), fpCaption(1)}));
    QVERIFY(w->fColumnsChanged);

    // a drag that carries no column is refused
    QMimeData plain;
    // The text is the same as the column's name, but the format is plain text. The header must
    // decide by the format and refuse it.
    plain.setText(QStringLiteral("Ort"));
    QDragEnterEvent other(between, Qt::CopyAction, &plain, Qt::LeftButton, {});
    QApplication::sendEvent(h->viewport(), &other);
    QVERIFY(!other.isAccepted());
    w->fColumnsChanged = false;
    fpResetColumns();
}

void TstFrmProjekt::headerMenuAndReset()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    const QList<QAction*> acts = driver::Child<QMenu>(w, "PopupHeader")->actions();
    QCOMPARE(acts.size(), 2);
    QCOMPARE(acts.at(0)->text(), QStringLiteral("Spalten &bearbeiten"));
    acts.at(0)->trigger();
    // The column list is a window of its own, registered under the object name of the window it
    // belongs to. It is closed here so that it does not outlive the test's window.
    TFormColumns* list = FormColumnsListInstance().Find(w->objectName());
    QVERIFY(list);
    QVERIFY(w->fColumnsChanged);
    list->close();

    // Makes one extra column visible, so that the reset has something to take away. Without it the
    // check below would pass even if nothing happened.
    GetPrjTree()->ColumnDefs().FindColDefByID(2)->visible = true;
    GetPrjTree()->ColumnDefs().FindColDefByID(2)->Position = 2;
    GetPrjTree()->LoadFromDB(true);
    acts.at(1)->trigger();  // "Spalten &zurücksetzen"
    QVERIFY(!fpHeaderCaptions(*w).contains(QStringLiteral("Ort")));
    QCOMPARE(fpShown(*w).size(), 5);
    w->fColumnsChanged = false;
    fpResetColumns();
}

void TstFrmProjekt::columnsHint()
{
    // The flag is shared by all windows of the run, so it is switched on here, whatever an earlier
    // window did to it, and again at the end.
    GetPrjTree()->ShowColumnsHint = true;
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    QVERIFY(driver::Child<QWidget>(w, "PanelColumnsHint")->isVisible());
    QTest::mouseClick(driver::Child<QCheckBox>(w, "CbHintNichtMehr"), Qt::LeftButton, {}, QPoint(5, driver::Child<QCheckBox>(w, "CbHintNichtMehr")->height() / 2));
    QTest::mouseClick(driver::Child<QPushButton>(w, "BtnHintSchliessen"), Qt::LeftButton);
    QVERIFY(!driver::Child<QWidget>(w, "PanelColumnsHint")->isVisible());
    // The tick takes effect in two places: in the shared tree, which keeps later windows quiet,
    // and in this window.
    QVERIFY(!GetPrjTree()->ShowColumnsHint);
    QVERIFY(!w->ShowColumnsHint);
    auto again = open();
    again->SetDoGroesseSpeichern(false);
    QVERIFY(!driver::Child<QWidget>(again, "PanelColumnsHint")->isVisible());  // the project tree's flag is off for this run
    GetPrjTree()->ShowColumnsHint = true;
}

// A locked project shows the lock in its first cell; the row under the mouse is lighter.
void TstFrmProjekt::hotRowAndLock()
{
    // The lock is set only on the loaded node and not in the table. It has to be there before the
    // window paints and is taken back at the end.
    GetPrjTree()->FindPrjByNr(QStringLiteral("P2"))->Locked = true;
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    const auto rectOf = [&w](const QString& nr) {
        const QModelIndexList hits = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->model()->match(driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->model()->index(0, 0), Qt::DisplayRole, nr, 1,
                                                               Qt::MatchExactly | Qt::MatchRecursive);
        return driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->visualRect(hits.value(0));
    };
    const QRect p2 = rectOf(QStringLiteral("P2"));
    const QRect p3 = rectOf(QStringLiteral("P3"));
    QImage img = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->viewport()->grab().toImage();
    const qreal dpr = img.devicePixelRatio();
    // The picture is captured by reference, so the same function reads the new picture after img
    // is assigned again. The factor converts widget coordinates into picture points: with a ratio
    // of 2, the point (10, 9) is read at (20, 18).
    const auto px = [&img, dpr](int x, int y) { return img.pixelColor(int(x * dpr), int(y * dpr)); };
    // The point lies in the lock symbol at the right end of P2's first cell. The same place in P3,
    // which is not locked, must have another colour, so the check does not simply hit the row's
    // background.
    QCOMPARE(px(p2.right() - 15, p2.top() + 9), QColor(200, 150, 40));
    QVERIFY(px(p3.right() - 15, p3.top() + 9) != QColor(200, 150, 40));

    // The colour is taken before the mouse reaches the row, at a place without text or symbol, so
    // that only the highlight can change it.
    const QColor before = px(p3.right() - 40, p3.center().y());
    QTest::mouseMove(driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->viewport(), QPoint(p3.right() - 40, p3.center().y()));
    QApplication::processEvents();
    img = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->viewport()->grab().toImage();
    QVERIFY(px(p3.right() - 40, p3.center().y()) != before);
    GetPrjTree()->FindPrjByNr(QStringLiteral("P2"))->Locked = false;
}

// In the table view the grid's record is the current project: announced, with its own pages.
void TstFrmProjekt::recordPagesInTableView()
{
    // An earlier test leaves a special function on P2. All projects start with 0 here, so the
    // checks below begin from a known state.
    ExecQuery(m_tdb.db(), QStringLiteral("UPDATE Projekte SET Sonder = 0"));
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    driver::Named<QToolButton>(&*w, QStringLiteral("Ansicht umschalten"))->menu()->actions().at(2)->trigger();
    QCOMPARE(w->MemTable().RecordCount(), 5);
    const int nrCol = w->MemTable().FieldIndex(QStringLiteral("PROJ_NR"));
    int row = -1;
    // The row is looked up by its number, because the order of the grid depends on the sorting and
    // is not part of this test.
    for (int r = 0; r < w->MemTable().RecordCount(); ++r)
        if (w->MemTable().Value(r, nrCol).toString() == QLatin1String("P1.1"))
            row = r;
    QVERIFY(row >= 0);
    m_host->clear();
    const QModelIndex cell = driver::Child<TMyJvDBGrid>(w, "DBGrid1")->model()->index(row, nrCol);
    driver::Child<TMyJvDBGrid>(w, "DBGrid1")->scrollTo(cell);
    QTest::mouseClick(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->viewport(), Qt::LeftButton, {}, driver::Child<TMyJvDBGrid>(w, "DBGrid1")->visualRect(cell).center());
    QCOMPARE(w->AktProj, QStringLiteral("P1.1"));
    const auto link = m_host->callsOf(ShellMsg::ProjectLinkChanged);
    QVERIFY(!link.isEmpty());
    // The last message counts: other records may have been current on the way, but the one clicked
    // must be the final announcement.
    QCOMPARE(link.last().wParam.toStringList().value(0), QStringLiteral("P1.1"));

    auto* pages = driver::Child<QTabWidget>(w, "PageControl1");
    // Counted from the end, because the pages for the record's own fields come first and their
    // number may change.
    pages->setCurrentIndex(pages->count() - 2);  // "Sonderfunktionen"
    QCOMPARE(pages->tabText(pages->currentIndex()), QStringLiteral("Sonderfunktionen"));
    QCOMPARE(driver::Child<QButtonGroup>(w, "RgSonderRecord")->checkedId(), 0);
    QAbstractButton* krank = driver::Child<QButtonGroup>(w, "RgSonderRecord")->button(2);
    QTest::mouseClick(krank, Qt::LeftButton, {}, QPoint(5, krank->height() / 2));
    // Unlike the tree's page, which writes at once, this one belongs to the grid's record: the
    // click starts an edit, and only the post stores the 2.
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    QVERIFY(w->Post());
    QCOMPARE(fpStored(m_tdb.db(), QStringLiteral("SELECT Sonder FROM Projekte WHERE PROJ_NR = :nr"), QStringLiteral("P1.1")).toInt(), 2);
    QCOMPARE(pages->tabText(pages->count() - 1), QStringLiteral("Teilleistungen"));
    ExecQuery(m_tdb.db(), QStringLiteral("UPDATE Projekte SET Sonder = 0"));
}

void TstFrmProjekt::screenshot()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    // A fixed size keeps the picture comparable between runs.
    w->SetBoundsRelToParent(0, 0, 900, 700);
    driver::Named<QToolButton>(&*w, QStringLiteral("Ansicht umschalten"))->menu()->actions().at(0)->trigger();
    QApplication::processEvents();
    QCOMPARE(driver::Child<QLabel>(w, "LbTreeRecNr")->text(), QStringLiteral("1 von 5"));  // the first node as the tree shows it
    const QString file = TestPicturePath(QStringLiteral("projektfenster.png"));
    QVERIFY(m_area->grab().save(file));
}

VARODAN_TEST_MAIN(TstFrmProjekt)
// "Projekt löschen" asks for the current project; Nein keeps it, Ja takes it from the table and
// the tree. Runs last: it changes the fixture's projects (P3 comes back at the end).
void TstFrmProjekt::deleteButtonAsks()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->setFocus();
    // End goes to the last node, which must be P3. The next line checks it, since the wrong
    // project would be deleted otherwise.
    QTest::keyClick(driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur")), Qt::Key_End);
    QCOMPARE(fpCurrent(*w), QStringLiteral("P3"));
    const auto press = [&](bool ja) {
        QString frage;
        // The click on the button returns only when the question is answered. The answer is
        // therefore prepared first, and the text it reads is complete by the time the function
        // returns it.
        OnNextModal(this, [&frage, ja](QWidget* modal) {
            auto* dlg = qobject_cast<TDialogLoeschenProjekt*>(modal);
            QVERIFY(dlg);
            frage = driver::Child<QLabel>(dlg, "LabelFrage")->text();
            QTest::mouseClick(ja ? driver::Child<QPushButton>(dlg, "BtnJa") : driver::Child<QPushButton>(dlg, "BtnNein"), Qt::LeftButton);
        });
        QTest::mouseClick(driver::Named<QToolButton>(&*w, QStringLiteral("Projekt löschen")), Qt::LeftButton);
        return frage;
    };
    const auto rows = [this] {
        QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT COUNT(*) FROM Projekte WHERE PROJ_NR = 'P3'"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    // After "Nein" the row is still stored and the tree still has five nodes. After "Ja" the row,
    // the node in the shared tree and the line in the window must all be gone.
    QCOMPARE(press(false), QStringLiteral("Soll das Projekt P3 mit allen Unterprojekten gelöscht werden?"));
    QCOMPARE(rows(), 1);
    QCOMPARE(fpShown(*w).size(), 5);
    press(true);
    QCOMPARE(rows(), 0);
    QVERIFY(!GetPrjTree()->FindPrjByNr(QStringLiteral("P3")));
    QStringList shown = fpShown(*w);
    // Sorted so that only the content counts and not the order the window currently uses.
    shown.sort();
    QCOMPARE(shown, QStringList({"P1", "P1.1", "P1.2", "P2"}));
    QCOMPARE(m_host->callsOf(ShellMsg::ProjectNumberChanged).size(), 1);
    // The window is destroyed before the project comes back, so it does not react to the reload.
    // The row is needed again, because the tests after this one count five projects.
    w.reset();
    InsertTestProjekte(m_tdb.db(), {{"P3", nullptr, "Alte Müllerei"}});
    GetPrjTree()->LoadFromDB(true);
}


void TstFrmProjekt::nodeMenuMovesProject_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("prjNr");
    QTest::addColumn<QString>("parent");   // in the tree afterwards
    QTest::addColumn<QStringList>("places");  // "nr=VORG/Ebene" stored afterwards
    QTest::addColumn<int>("changed");     // messages 2026
    // M1.1.1 leaves M1.1 and becomes its sibling below M1, on level 2. Its own sub-project keeps
    // its parent but must go up from level 4 to 3, so the command has to renumber the whole
    // branch.
    QTest::newRow("up, with its sub-project")
        << "Ebene &höher" << "M1.1.1" << "M1" << QStringList({"M1.1.1=M1/2", "M1.1.1.1=M1.1.1/3"}) << 1;
    // A refused command leaves the row untouched, which shows in the level 0 the fixture never
    // set. A project really moved to the top gets level 1, as in the row that follows.
    QTest::newRow("up at the top") << "Ebene &höher" << "M1" << "" << QStringList({"M1=/0"}) << 0;
    QTest::newRow("up to the top") << "Ebene &höher" << "M1.1" << "" << QStringList({"M1.1=/1", "M1.1.1=M1.1/2"}) << 1;
    // M2 stands directly before M3 but is closed and not shown. The command goes by what the user
    // sees and puts M3 below M1.
    QTest::newRow("down past a hidden closed sibling")
        << "Ebene &tiefer" << "M3" << "M1" << QStringList({"M3=M1/2"}) << 1;
    QTest::newRow("down without a previous sibling") << "Ebene &tiefer" << "M1" << "" << QStringList({"M1=/0"}) << 0;
}

// The node menu's level commands: rows, sub-project levels, the tree and 2026 together.
void TstFrmProjekt::nodeMenuMovesProject()
{
    QFETCH(QString, caption);
    QFETCH(QString, prjNr);
    QFETCH(QString, parent);
    QFETCH(QStringList, places);
    QFETCH(int, changed);
    // Closed projects are hidden for this test. The flag has to be set before the window is opened
    // and is set back only after the window is gone, which is the reason for the inner block.
    Global()->AbgeschlProjZeigen = false;
    FpmBranch branch(m_tdb.db());
    {
        auto w = open();
        w->SetDoGroesseSpeichern(false);
        QVERIFY(!fpShown(*w).contains(QStringLiteral("M2")));
        fpmMenuCommand(*w, prjNr, caption);
        QCOMPARE(fpmShownParent(*w, prjNr), parent);
        QCOMPARE(fpCurrent(*w), prjNr);
        // Three places have to agree after the move: the window's tree, the shared tree's node and
        // the stored row, which the loop below checks.
        QCOMPARE(GetPrjTree()->FindPrjByNr(prjNr)->Vorg(), parent);
        for (const QString& place : places) {
            // The text is split at the equals sign: "M1.1=/1" gives the number "M1.1" and the
            // expected place "/1", the form fpmStoredPlace returns.
            const QStringList kv = place.split(QLatin1Char('='));
            QCOMPARE(fpmStoredPlace(m_tdb.db(), kv.at(0)), kv.at(1));
        }
        QCOMPARE(m_host->callsOf(ShellMsg::ProjectNumberChanged).size(), changed);
    }
    Global()->AbgeschlProjZeigen = true;
}

// Read-only rights (1 and 4) get no project menu and move nothing by a drop.
void TstFrmProjekt::nodeMenuOnlyWithWriteRight()
{
    for (const int right : {1, 4}) {
        auto w = open(right);
        w->SetDoGroesseSpeichern(false);
        fpClickNode(*w, QStringLiteral("P2"));
        auto* projektstruktur = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"));
        // The event is sent directly here, since fpmMenuCommand insists on an open menu.
        const QPoint at = projektstruktur->visualRect(projektstruktur->currentIndex()).center();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, projektstruktur->viewport()->mapToGlobal(at));
        QApplication::sendEvent(projektstruktur->viewport(), &ev);
        QVERIFY2(!driver::Child<QMenu>(w, "PopupProjekt")->isVisible(), qPrintable(QString::number(right)));
        // nor a project dragged onto another
        FpmBoxes boxes;
        // The tree takes the drag at first and refuses at the drop. The one message is the only
        // trace; P2 must still stand at the top.
        fpmDrop(*w, QStringLiteral("P2"), QStringLiteral("P1"));
        QCOMPARE(boxes.Texts, QStringList{QStringLiteral("Sie haben für dieses Fenster nur Leserechte.")});
        QCOMPARE(fpmShownParent(*w, QStringLiteral("P2")), QString());
    }
}

// "verschieben nach ..." moves below the picked target; a sub-project as target is refused with
// its reason and leaves rows and tree as they were.
void TstFrmProjekt::moveDialogAndRefusedTarget()
{
    FpmBranch branch(m_tdb.db());
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    // Sets up the answer first and then calls the menu entry, because the entry returns only after
    // the dialog is closed. The target is handed to the dialog as a node of the shared tree, so it
    // must be a known number.
    const auto moveTo = [&](const QString& prjNr, const QString& target) {
        OnNextModal(this, [target](QWidget* modal) {
            auto* dlg = qobject_cast<TDialogMovePrj*>(modal);
            QVERIFY(dlg);
            dlg->SetPrjZiel(GetPrjTree()->FindPrjByNr(target));
            QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnOK"), Qt::LeftButton);
        });
        fpmMenuCommand(*w, prjNr, QStringLiteral("verschieben nach ..."));
    };
    FpmBoxes boxes;
    moveTo(QStringLiteral("M1.1"), QStringLiteral("M3"));
    QCOMPARE(fpmShownParent(*w, QStringLiteral("M1.1")), QStringLiteral("M3"));
    QCOMPARE(fpmStoredPlace(m_tdb.db(), QStringLiteral("M1.1.1.1")), QStringLiteral("M1.1.1/4"));
    QVERIFY(boxes.Texts.isEmpty());
    // M1.1.1 has been below M3 since the first move, so this would make M3 its own descendant and
    // cut the branch off from the top.
    moveTo(QStringLiteral("M3"), QStringLiteral("M1.1.1"));
    QCOMPARE(boxes.Texts.size(), 1);
    QVERIFY2(boxes.Texts.first().contains(QStringLiteral("nicht unter sich selbst")), qPrintable(boxes.Texts.first()));
    QCOMPARE(fpmShownParent(*w, QStringLiteral("M3")), QString());
    QCOMPARE(fpmStoredPlace(m_tdb.db(), QStringLiteral("M3")), QStringLiteral("/0"));
    QCOMPARE(GetPrjTree()->FindPrjByNr(QStringLiteral("M3"))->Vorg(), QString());
    // Only the first move is announced. The refused one sends nothing, as nothing has changed.
    QCOMPARE(m_host->callsOf(ShellMsg::ProjectNumberChanged).size(), 1);
}

// A drag of a node starts from where the left button went down, once the mouse went the
// distance with the button held, and never under a read-only right.
void TstFrmProjekt::nodeDragStarts_data()
{
    QTest::addColumn<bool>("rechtsDanach");  // the right button went down far away after the left
    QTest::addColumn<bool>("gehalten");
    QTest::addColumn<bool>("nurLesen");
    QTest::addColumn<int>("dx");
    QTest::addColumn<bool>("beginnt");
    // The limit passed below is 10 pixels and is included: 10 starts the drag, 9 does not.
    QTest::newRow("the distance gone") << false << true << false << 10 << true;
    QTest::newRow("short of the distance") << false << true << false << 9 << false;
    QTest::newRow("button not held") << false << false << false << 30 << false;
    QTest::newRow("read only") << false << true << true << 30 << false;
    // The pointer ends at x = 25, which is 5 from the left button's start at 20 but 175 from the
    // right button's at 200. A drag here would mean that the right button had replaced the start.
    QTest::newRow("right button keeps the left's start") << true << true << false << 5 << false;
}

void TstFrmProjekt::nodeDragStarts()
{
    QFETCH(bool, rechtsDanach);
    QFETCH(bool, gehalten);
    QFETCH(bool, nurLesen);
    QFETCH(int, dx);
    QFETCH(bool, beginnt);
    // The mouse logic and the decision are plain objects without a window. The first measures the
    // way, the second decides with the right in mind whether to drag.
    TProjektBaumMaus m;
    m.Press(true, QPoint(20, 40));
    if (rechtsDanach)
        m.Press(false, QPoint(200, 40));
    QCOMPARE(m.Start(), QPoint(20, 40));
    TProjektBaumEreignis e;
    if (m.Zug(gehalten, QPoint(20 + dx, 40), 10))
        e.Typ = TProjektBaumEreignis::Art::Zug;
    e.Knoten = QStringLiteral("A.1");
    TProjektBaumZiehen z;
    QCOMPARE(bool(z.Ereignis(e, nurLesen).Ziehen), beginnt);
}

void TstFrmProjekt::dropOnNode_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("parent");
    QTest::newRow("yes moves") << "M3" << "M1.1" << int(mrYes) << 1 << "M1.1";
    QTest::newRow("no keeps") << "M3" << "M1.1" << int(mrNo) << 1 << "";
    // A project dropped on itself cannot move, so the user is not even asked. The answer in this
    // row is never used.
    QTest::newRow("onto itself asks nothing") << "M3" << "M3" << int(mrYes) << 0 << "";
}

void TstFrmProjekt::dropOnNode()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(int, answer);
    QFETCH(int, questions);
    QFETCH(QString, parent);
    FpmBranch branch(m_tdb.db());
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    FpmBoxes boxes(answer);
    fpmDrop(*w, dragged, target);
    QCOMPARE(boxes.Texts.size(), questions);
    // The question is compared only where one is expected; with an empty list there is no first
    // text to read.
    if (questions)
        QCOMPARE(boxes.Texts.first(), QStringLiteral("Soll das Projekt %1 unter das Projekt %2 verschoben werden?").arg(dragged, target));
    QCOMPARE(fpmShownParent(*w, dragged), parent);
    QCOMPARE(fpStored(m_tdb.db(), QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = :nr"), dragged).toString(), parent);
}

// "Projekt &duplizieren": the proposed number, the copy below the same parent, selected.
void TstFrmProjekt::duplicateCommand()
{
    FpmBranch branch(m_tdb.db());
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    QString proposed;
    OnNextModal(this, [&proposed](QWidget* modal) {
        auto* dlg = qobject_cast<TDialogNeuPrjNr*>(modal);
        QVERIFY(dlg);
        // The proposed number is read before OK is pressed and accepted unchanged, so all later
        // checks can use it.
        proposed = driver::Child<QLineEdit>(dlg, "EditNeuNr")->text();
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnOK"), Qt::LeftButton);
    });
    fpmMenuCommand(*w, QStringLiteral("M1.1"), QStringLiteral("Projekt &duplizieren"));
    QCOMPARE(proposed, QStringLiteral("M1.1_(1)"));
    QCOMPARE(fpCurrent(*w), proposed);
    // The copy stands beside its original and not below it. The fixture's destructor removes it
    // too, because its number starts with M.
    QCOMPARE(fpmShownParent(*w, proposed), QStringLiteral("M1"));
    QCOMPARE(fpStored(m_tdb.db(), QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = :nr"), proposed).toString(),
             QStringLiteral("M1"));
    QCOMPARE(m_host->callsOf(ShellMsg::ProjectNumberChanged).size(), 1);
}

// The folder button shows with the folder option only and opens the current project's folder.
void TstFrmProjekt::folderButton()
{
    const QSqlDatabase db = m_tdb.db();
    // The table is not part of the basic fixture and is created only when it is missing. The row
    // with ID 11 is replaced, so the pattern for the folder name is known.
    if (!TableExists(db, QStringLiteral("Steuerung")))
        for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QStringLiteral("Steuerung")), false))
            ExecSql(db, sql);
    ExecSql(db, QStringLiteral("DELETE FROM Steuerung WHERE ID = 11"));
    ExecSql(db, QStringLiteral("INSERT INTO Steuerung (ID, NewRgPrefix) VALUES (11, '{Prj}')"));
    QTemporaryDir tmp;
    // With the pattern '{Prj}' the folder is named after the project's number, so P2 belongs to
    // the folder P2 in the temporary directory.
    QVERIFY(QDir().mkpath(tmp.path() + QStringLiteral("/P2")));
    Global()->PrjOrdnerUseDirAllg = false;
    Global()->PrjOrdnerDirSpec = tmp.path();
    {
        auto w = open();
        w->SetDoGroesseSpeichern(false);
        QVERIFY(!driver::Child<QToolButton>(w, "BtnDocDir")->isVisible());
    }
    GlobalVars().PrjOrdnerAnlegen = true;
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    // The option is needed only while the window opens. It is taken back at once, so it does not
    // reach later tests, and the button must stay visible all the same.
    GlobalVars().PrjOrdnerAnlegen = false;
    QVERIFY(driver::Child<QToolButton>(w, "BtnDocDir")->isVisible());
    QList<QUrl> opened;
    // Takes the place of the system's file manager and keeps the address that would have been
    // opened.
    w->OpenFolder = [&opened](const QUrl& url) {
        opened << url;
        return true;
    };
    fpClickNode(*w, QStringLiteral("P2"));
    QTest::mouseClick(driver::Child<QToolButton>(w, "BtnDocDir"), Qt::LeftButton);
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(tmp.path() + QStringLiteral("/P2"))});
}

// Cut is refused while the tree has the focus; preview and export work on all projects in the
// table view and come back to the tree view as it was.
void TstFrmProjekt::tableViewSwitches()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    w->SetAnsicht(2);
    {
        FpmBoxes boxes;
        driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->setFocus();
        QApplication::processEvents();
        w->CutToClipboard();
        QCOMPARE(boxes.Texts, QStringList{QStringLiteral("Ausschneiden nicht möglich")});
    }
    QStringList previews;
    // The hook replaces the preview window. It keeps the heading and the number of rows, which is
    // enough to see which records would be printed.
    TMyJvDBGrid::SetPreviewHook([&previews](TMyJvDBGrid& grid, bool) {
        previews << grid.ReportCaption + QLatin1Char(':') + QString::number(grid.model()->rowCount());
    });
    w->PrintPreview();
    w->SetAnsicht(1);
    fpClickNode(*w, QStringLiteral("P1"));
    w->PrintPreview();
    TMyJvDBGrid::SetPreviewHook(nullptr);
    // The tree view has no grid of its own, so the preview takes all five projects. With tree and
    // grid it takes what the grid shows, the two sub-projects of P1.
    QCOMPARE(previews, QStringList({"Projekte:5", "Unterprojekte von P1 Neubau:2"}));
    w->SetAnsicht(2);
    auto* splitterOben = driver::Child<QSplitter>(w, "SplitterOben");
    // The export needs the table view for a moment. The sizes are kept to prove that the splitter
    // stands exactly as before and that the grid is hidden again.
    const QList<int> sizes = splitterOben->sizes();
    QTemporaryDir tmp;
    const QString file = tmp.filePath(QStringLiteral("projekte.csv"));
    w->Exportieren(file);
    QCOMPARE(w->Ansichtsmodus, 2);
    QCOMPARE(splitterOben->sizes(), sizes);
    QVERIFY(!splitterOben->widget(1)->isVisible());
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    for (const char* nr : {"P1", "P1.1", "P1.2", "P2", "P3"})
        QVERIFY2(text.contains(QString::fromLatin1(nr)), nr);
}

void TstFrmProjekt::opensOnProjectLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("current");
    QTest::newRow("linked project") << "P1.2" << "P1.2";
    QTest::newRow("no link") << "" << "";  // empty: the first node
    QTest::newRow("unknown project") << "X9" << "";
}

void TstFrmProjekt::opensOnProjectLink()
{
    QFETCH(QString, link);
    QFETCH(QString, current);
    // The source is set for the class and asked while the window opens. It is removed right
    // afterwards, so later windows open without a link.
    TProjektFenster::SetProjectLinkSource([link] { return link; });
    auto w = open();
    TProjektFenster::SetProjectLinkSource(nullptr);
    w->SetDoGroesseSpeichern(false);
    // An empty expectation means the first node. It is read from the tree itself, since which
    // project comes first depends on the sorting.
    if (current.isEmpty())
        current = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->model()->index(0, 0).data().toString();
    QCOMPARE(fpCurrent(*w), current);
    QCOMPARE(w->AktProj, current);
    QVERIFY(GlobalVars().ProjectLinkActive);
    // The project came from the link, so the other windows know it already. Opening must not
    // announce it a second time.
    QVERIFY(m_host->callsOf(ShellMsg::ProjectLinkChanged).isEmpty());
}

// The first opening's narrow layout shows every button beside the tree whole.
void TstFrmProjekt::narrowLayoutShowsTreeBar()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    QApplication::processEvents();
    QWidget* panel = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->parentWidget();
    for (QToolButton* b : panel->findChildren<QToolButton*>()) {
        // Only visible buttons that sit directly on the tree's panel are measured. Those inside
        // other controls have their own layout.
        if (!b->isVisible() || b->parentWidget() != panel)
            continue;
        const QRect r(b->mapTo(panel, QPoint(0, 0)), b->size());
        // Two things can go wrong with little room: a button reaches beyond the panel, or it is
        // squeezed below the width it asks for. Both are checked, and the name of the button is
        // reported.
        QVERIFY2(panel->rect().contains(r) && b->width() >= b->sizeHint().width(), qPrintable(b->accessibleName()));
    }
}

void TstFrmProjekt::searchDialogOverTree_data()
{
    QTest::addColumn<QString>("treeSearch");  // typed into "nach" first
    QTest::addColumn<QString>("dialogText");
    QTest::addColumn<QString>("current");     // empty: not found, the current node stays
    QTest::newRow("all projects") << "" << "Zeta" << "P2";
    QTest::newRow("a project the tree shows") << "ller" << "Müllerei" << "P3";
    // "ller" leaves P1, P1.1 and P3 in the tree. "Anbau" is the description of P1.2, which exists
    // but is not shown, so the dialog must not find it.
    QTest::newRow("a project the search left out") << "ller" << "Anbau" << "";
}

// Outside the table view the search dialog goes through the tree's projects; a hit selects its
// node, and the grid gets its own rows back afterwards.
void TstFrmProjekt::searchDialogOverTree()
{
    QFETCH(QString, treeSearch);
    QFETCH(QString, dialogText);
    QFETCH(QString, current);
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    w->SetAnsicht(1);
    driver::Named<QComboBox>(&*w, QStringLiteral("Suchen in:"))->setCurrentIndex(driver::Named<QComboBox>(&*w, QStringLiteral("Suchen in:"))->findText(QStringLiteral("Beschreibung")));
    QTest::keyClicks(driver::Named<QLineEdit>(&*w, QStringLiteral("nach")), treeSearch);
    const QString before = fpCurrent(*w);
    // The dialog borrows the grid's data for its search. The number of rows is kept to see that
    // the grid has its own sub-projects again after a search without a hit.
    const int gridRows = w->MemTable().RecordCount();
    FpmBoxes boxes;
    OnNextModal(this, [dialogText](QWidget* modal) {
        auto* dlg = qobject_cast<TDlgSuchen*>(modal);
        QVERIFY(dlg);
        auto* cbFelder = driver::Child<QComboBox>(dlg, "cbFelder");
        cbFelder->setCurrentIndex(cbFelder->findText(QStringLiteral("Beschreibung")));
        driver::Child<QRadioButton>(dlg, "rbTeil")->setChecked(true);
        driver::Child<QLineEdit>(dlg, "EditSuch")->setText(dialogText);
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "btnSuchStart"), Qt::LeftButton);
        // The search leaves the dialog open. Closing it here lets Suchen return, with the hit
        // already selected in the tree.
        dlg->reject();
    });
    w->Suchen();
    QCOMPARE(fpCurrent(*w), current.isEmpty() ? before : current);
    // A failed search tells the user with exactly one message; a hit stays silent.
    QCOMPARE(boxes.Texts.size(), current.isEmpty() ? 1 : 0);
    if (current.isEmpty())
        QCOMPARE(w->MemTable().RecordCount(), gridRows);
}

// Appointments dragged from the mail program onto a node are booked on that project for the
// current user, and the calendar is told to reload.
void TstFrmProjekt::appointmentsDroppedOnNode()
{
    const QSqlDatabase db = m_tdb.db();
    // with the tables the booking posts its totals into
    for (const char* name : {"Zeiten", "Kostenstellen", "StdSatzHistory", "Soll_Ist", "WochenStd", "IniData"})
        if (!TableExists(db, QString::fromLatin1(name)))
            for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db, sql);
    // The employee has the short name that is set as the current user below. The booking is made
    // for this user, so he must exist.
    ExecSql(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE) VALUES ('001', 'AB', 'BUE')"));
    auto source = TTestAppointments::OneMeeting();
    SetCurrentUserName(QStringLiteral("AB"));
    SetTaskDialogResponder([](TTaskDialogWindow& w) { QTest::mouseClick(w.Button(100), Qt::LeftButton); });  // "Ja"
    // The cleanup also runs when a check fails and leaves the test early. It is declared before
    // the window, so the window is destroyed first and only then are the tables emptied.
    auto restore = qScopeGuard([&db] {
        SetTaskDialogResponder(nullptr);
        SetCurrentUserName(QString());
        ExecSql(db, QStringLiteral("DELETE FROM Zeiten"));
        ExecSql(db, QStringLiteral("DELETE FROM Kostenstellen"));
    });
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    // Supplies the meeting in place of the mail program, so the drop needs no such program on the
    // test machine.
    w->SetAppointmentSource(source);
    auto* projektstruktur = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"));
    projektstruktur->expandAll();
    const QModelIndexList hits = projektstruktur->model()->match(projektstruktur->model()->index(0, 0), Qt::DisplayRole,
                                                           QStringLiteral("P1.2"), 1, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!hits.isEmpty());
    const QPoint at = projektstruktur->visualRect(hits.first()).center();
    QMimeData data;
    // The drag is recognised by these formats. What is booked comes from the appointment source
    // and not from these bytes.
    for (const char* f : {"RenPrivateSourceFolder", "FileGroupDescriptor"})
        data.setData(QString::fromLatin1(f), "Baubesprechung.msg");
    QMimeData other;
    other.setText(QStringLiteral("x"));
    QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, {});
    QCoreApplication::sendEvent(projektstruktur->viewport(), &refused);
    // A drag with plain text only is turned away at the start, so the user sees before the drop
    // that it will not work.
    QVERIFY(!refused.isAccepted());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(projektstruktur->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(projektstruktur->viewport(), &drop);
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT PROJ_NR, BEZEICH, ANZAHL FROM Zeiten"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString() + QLatin1Char('/') + q.value(1).toString(), QStringLiteral("P1.2/Baubesprechung"));
    // The single meeting is booked as 1.5, and the first row read is compared with it. The node
    // under the mouse gives the project, the appointment gives the text.
    QCOMPARE(q.value(2).toDouble(), 1.5);
    const auto reloads = m_host->callsOf(ShellMsg::ReloadDataWindow);
    // The calendar gets one message after the booking, with the name of the window that has to
    // load its data again.
    QCOMPARE(reloads.size(), 1);
    QCOMPARE(reloads.first().wParam.toString(), QStringLiteral("FrmKlnd"));
}

#include "tst_FrmProjekt.moc"
