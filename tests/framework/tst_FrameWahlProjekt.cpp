/*
 * Exercises the project selection frame on a database of seven projects and on the process-wide
 * project tree. The tree, its column definitions and the parameter set outlive a single test, so
 * init sets the definitions back, loads the tree again and then builds a new frame. A typical test
 * first gives the frame its start number, filter or marks, calls TreeEinlesen to fill the model,
 * then acts on the tree view or its header and reads the outcome from the frame. A reload replaces
 * the tree's items, so indexes and item pointers have to be looked up again afterwards.
 */
#include "AllParams.h"
#include "ExtIniFile.h"
#include "FrameWahlProjekt.h"
#include "MyVirtualStringTree.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SelectColumnDrag.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

// The project tree selection frame over the process-wide project tree, on both engines.
class TestFrameWahlProjekt final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void indexPrefersTheExactNumber_data();
    void indexPrefersTheExactNumber();
    void selectedPrjWithCommasAndQuotes();
    void typeAheadOnTheNumber();
    void expandingDoesNotChoose();
    void columnDropWhileASecondFrameIsOpen();
    void columnWidthsInTheCallersSettings();
    void accessibleNames();

private:
    // Goes from the number to the item in the shared tree, and from there to this frame's own
    // model. Call it again after a reload instead of keeping the result.
    QModelIndex indexOf(const TFrameWahlProjekt& frame, const QString& nr) const
    {
        return frame.Model().IndexOfItem(GetPrjTree()->FindPrjByNr(nr));
    }
    std::unique_ptr<TFrameWahlProjekt> makeFrame();

    TestDatabase m_tdb;
    std::unique_ptr<TFrameWahlProjekt> m_frame;
};

void TestFrameWahlProjekt::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    const QSqlDatabase db = m_tdb.db();
    for (const char* name : {"Projekte", "Teilleistungen", "ProjektParamDef"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, s);
    // The parameter set has to exist before the loop below, because its CreateSQL yields the
    // statements for the parameter "Ort" that the last insert of this function fills.
    SetAllParams(std::make_unique<TAllParams>(true));
    TProjektParam* p = AllParams()->ProjParams()->Add();
    p->SetDisplayName(QStringLiteral("Ort"));
    p->ID = 1;
    for (const QString& s : AllParams()->ProjParams()->CreateSQL())
        ExecSql(db, s);
    // In tree order (numbers by character code): A,1 > 120, B"2, P1 > (12, P1.1), P3.
    const struct {
        const char* nr;
        // The parent's PROJ_NR, or nullptr for a top-level project, which is stored as NULL.
        const char* vorg;
    } projects[] = {{"P1", nullptr}, {"P1.1", "P1"}, {"12", "P1"}, {"A,1", nullptr},
                    {"120", "A,1"}, {"B\"2", nullptr}, {"P3", nullptr}};
    // Braced initialisers run from left to right, so the description takes sort before it is
    // raised: P1 becomes "Projekt 0" with SortNr 1, P1.1 "Projekt 1" with SortNr 2. These numbers
    // follow the insert order, not the tree order given above.
    int sort = 0;
    for (const auto& r : projects)
        ExecQuery(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH, SortNr, Abgeschlossen) "
                                     "VALUES (:nr, :vorg, :bez, :sort, :abg)"),
                  {{QStringLiteral(":nr"), QString::fromUtf8(r.nr)},
                   {QStringLiteral(":vorg"), r.vorg ? QVariant(QString::fromUtf8(r.vorg)) : QVariant()},
                   {QStringLiteral(":bez"), QStringLiteral("Projekt %1").arg(sort)},
                   {QStringLiteral(":sort"), ++sort},
                   {QStringLiteral(":abg"), false}});
    // P3 alone gets a parameter value; the column drop test looks for it.
    ExecSql(db, QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort) VALUES ('P3', 'Köln')"));
}

// Takes the parameter set out of the process-wide slot once the last test has run.
void TestFrameWahlProjekt::cleanupTestCase() { SetAllParams(nullptr); }

void TestFrameWahlProjekt::init()
{
    // Number and description shown, the parameter hidden.
    TPrjColumnDefList& defs = GetPrjTree()->ColumnDefs();
    // columnDropWhileASecondFrameIsOpen changes these shared definitions, so each test starts by
    // reading them afresh and fixing ids 0, 1 and 2 by hand.
    defs.ReadFromFile(true);
    defs.FindColDefByID(0)->visible = true;
    defs.FindColDefByID(0)->Position = 0;
    defs.FindColDefByID(0)->Width = 100;
    defs.FindColDefByID(1)->visible = true;
    defs.FindColDefByID(1)->Position = 1;
    defs.FindColDefByID(1)->Width = 150;
    defs.FindColDefByID(2)->visible = false;
    // Far behind the two visible columns, so that a drop between them has to assign a new
    // position.
    defs.FindColDefByID(2)->Position = 100;
    GetPrjTree()->LoadFromDB(true);
    m_frame = makeFrame();
}

// The frame goes before the next init reloads the tree, so it never has to follow a reload it did
// not ask for.
void TestFrameWahlProjekt::cleanup() { m_frame.reset(); }

std::unique_ptr<TFrameWahlProjekt> TestFrameWahlProjekt::makeFrame()
{
    auto frame = std::make_unique<TFrameWahlProjekt>();
    frame->setObjectName(QStringLiteral("FrameWahlProjekt"));
    frame->resize(500, 300);
    frame->show();
    return frame;
}

void TestFrameWahlProjekt::indexPrefersTheExactNumber_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("selected");
    // In tree order 120, below "A,1", comes before 12, below P1. A search that stopped at the
    // first prefix match would therefore return 120; the exact number has to win.
    QTest::newRow("12 before the prefix match 120") << "12" << "12";
    // No project is called "P1.", so the prefix decides and finds P1.1.
    QTest::newRow("prefix") << "P1." << "P1.1";
    QTest::newRow("no match") << "X" << "";
}

void TestFrameWahlProjekt::indexPrefersTheExactNumber()
{
    QFETCH(QString, index);
    QFETCH(QString, selected);
    // Has to be set before TreeEinlesen, which picks the row while it fills the model.
    m_frame->Index = index;
    m_frame->TreeEinlesen();
    QCOMPARE(m_frame->Model().NodeCount(), 7);
    TMyVirtualStringTree* vst = driver::Child<TMyVirtualStringTree>(m_frame, "vstProjekt");
    const TPrjTreeItem* pti = m_frame->PtiFromNode(vst->currentIndex());
    QCOMPARE(pti ? pti->PrjNr() : QString(), selected);
    // Being current is not enough, the row has to be selected as well. Without a match there is no
    // row to check.
    if (pti)
        QVERIFY(vst->selectionModel()->isRowSelected(vst->currentIndex().row(), vst->currentIndex().parent()));
}

void TestFrameWahlProjekt::selectedPrjWithCommasAndQuotes()
{
    m_frame->SetMultiSelect(true);
    QStringList reported;
    m_frame->OnChecked = [&](const TPrjTreeItem* pti, bool on) {
        reported << QStringLiteral("%1 %2").arg(pti->PrjNr()).arg(int(on));
    };
    // The list is comma-separated text. A number with a comma or a quote stands in quotes, and a
    // quote inside it is doubled: A,1 becomes "A,1" and B"2 becomes "B""2", while P3 stays bare.
    m_frame->SetSelectedPrj(QStringLiteral("\"A,1\",P3"));
    m_frame->TreeEinlesen();
    QCOMPARE(m_frame->SelectedPrj(), QStringLiteral("\"A,1\",P3"));
    QCOMPARE(m_frame->CheckCount(), 2);
    m_frame->CheckPrj(QStringLiteral("B\"2"), true);
    // An unknown number is passed over and leaves the marks as they are.
    m_frame->CheckPrj(QStringLiteral("nope"), true);
    // The list follows the tree order, not the order of marking: B"2 was marked last but stands
    // before P3.
    QCOMPARE(m_frame->SelectedPrj(), QStringLiteral("\"A,1\",\"B\"\"2\",P3"));
    QVERIFY(reported.isEmpty());  // marks the frame sets are not reported
    // Which marks changed against what the caller had: P3 was unchecked there, B"2 checked.
    m_frame->OnIsChecked = [](const TPrjTreeItem* pti, bool& on) {
        on = pti->PrjNr() == QLatin1String("A,1") || pti->PrjNr() == QLatin1String("P1");
    };
    // Holds the projects on which frame and callback differ, each with the frame's mark. P3 and
    // B"2 are marked here but not by the callback, so true; P1 is the reverse, so false; A,1
    // agrees and stays out.
    m_frame->FillChangedList();
    QHash<QString, bool> expected{{QStringLiteral("B\"2"), true}, {QStringLiteral("P3"), true},
                                  {QStringLiteral("P1"), false}};
    QCOMPARE(m_frame->ChangedList(), expected);
    // A search keeps the marks of the projects it still shows.
    m_frame->Suchen(0, QStringLiteral("p"), nullptr, true, false);
    // The lower-case "p" finds P3 by its number. "A,1" and B"2 have no p in theirs and lose their
    // marks along with their rows.
    QCOMPARE(m_frame->SelectedPrj(), QStringLiteral("P3"));
    // A user's click is reported.
    driver::Child<TMyVirtualStringTree>(m_frame, "vstProjekt")->SetChecked(indexOf(*m_frame, QStringLiteral("P1")), true);
    QCOMPARE(reported, QStringList{QStringLiteral("P1 1")});
    // CheckAll over two top-level siblings takes their subtrees.
    m_frame->Suchen(-1, QString(), nullptr, false, false);
    // The empty search and the fresh read bring B"2 back, which the range below starts from.
    m_frame->TreeEinlesen();
    m_frame->CheckAll(false);
    // Both ends of the range count. "A,1" before it and P3 after it stay unmarked, while 12 and
    // P1.1 come in through P1; 12 is listed first because the character 1 sorts before P.
    m_frame->CheckAll(true, indexOf(*m_frame, QStringLiteral("B\"2")), indexOf(*m_frame, QStringLiteral("P1")));
    QCOMPARE(m_frame->SelectedPrj(), QStringLiteral("\"B\"\"2\",P1,12,P1.1"));
}

void TestFrameWahlProjekt::typeAheadOnTheNumber()
{
    m_frame->TreeEinlesen();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    driver::Child<TMyVirtualStringTree>(m_frame, "vstProjekt")->setFocus();
    QTest::keyClicks(driver::Child<TMyVirtualStringTree>(m_frame, "vstProjekt"), QStringLiteral("12"));
    // Both keys are collected into one search text. Unlike Index, type-ahead gives an exact number
    // no preference, so 120 is found although 12 exists.
    QCOMPARE(m_frame->KeyString(), QStringLiteral("12"));
    // The first number in tree order that starts so.
    QCOMPARE(m_frame->PtiFromNode(driver::Child<TMyVirtualStringTree>(m_frame, "vstProjekt")->currentIndex())->PrjNr(), QStringLiteral("120"));
}

void TestFrameWahlProjekt::expandingDoesNotChoose()
{
    m_frame->TreeEinlesen();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    TMyVirtualStringTree* vst = driver::Child<TMyVirtualStringTree>(m_frame, "vstProjekt");
    // P1 has to be closed, so that the click beside it opens it.
    vst->collapseAll();
    const QModelIndex p1 = indexOf(*m_frame, QStringLiteral("P1"));
    QTest::mouseClick(vst->viewport(), Qt::LeftButton, {}, vst->visualRect(indexOf(*m_frame, QStringLiteral("P3"))).center());
    QVERIFY(m_frame->CloseOnClick());
    const QRect r = vst->visualRect(p1);
    // visualRect starts to the right of the branch area, so half an indentation to its left hits
    // the expand arrow. That click opens P1 but must not count as a choice, although the click on
    // P3 just before did.
    QTest::mouseClick(vst->viewport(), Qt::LeftButton, {}, QPoint(r.left() - vst->indentation() / 2, r.center().y()));
    QVERIFY(vst->isExpanded(p1));
    QVERIFY(!m_frame->CloseOnClick());
    // This row can be clicked only because P1 is open now. Choosing it sets CloseOnClick again.
    QTest::mouseClick(vst->viewport(), Qt::LeftButton, {}, vst->visualRect(indexOf(*m_frame, QStringLiteral("12"))).center());
    QVERIFY(m_frame->CloseOnClick());
    QCOMPARE(m_frame->PtiFromNode(vst->currentIndex())->PrjNr(), QStringLiteral("12"));
}

void TestFrameWahlProjekt::columnDropWhileASecondFrameIsOpen()
{
    m_frame->TreeEinlesen();
    auto second = makeFrame();
    // The filter is an SQL condition on the project table. It matches P1, P1.1 and P3, hence three
    // nodes; 12 drops out although its parent P1 stays.
    second->Filter = QStringLiteral("Projekte.PROJ_NR LIKE 'P%'");
    second->TreeEinlesen();
    QCOMPARE(second->Model().NodeCount(), 3);
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));

    QHeaderView* header = driver::Child<TMyVirtualStringTree>(m_frame, "vstProjekt")->header();
    // logicalIndex turns the visual position 0 into the section that stands there, whose width is
    // the x of its right edge.
    const int x = header->sectionSize(header->logicalIndex(0));  // the border of the first two
    QCOMPARE(m_frame->DropPosition(x), 1);
    const TSelectColumnDragObject column{QStringLiteral("Ort"), QStringLiteral("Ort"), 2, 0};
    std::unique_ptr<QMimeData> mime(SelectColumnMimeData(&column));
    const QPointF at(x, header->height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    // Sending the events directly, in the order enter, move, drop, replaces a real drag with its
    // own event loop. The events do not own the mime data, so the unique_ptr has to outlive them.
    QApplication::sendEvent(header->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    QVERIFY(move.isAccepted());
    // The panel marks the place of the drop while the drag is over the header, and has to vanish
    // with the drop.
    QVERIFY(driver::Child<QWidget>(m_frame, "PanelDragColumn")->isVisible());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &drop);
    QVERIFY(!driver::Child<QWidget>(m_frame, "PanelDragColumn")->isVisible());

    // The parameter is the second column, with its value.
    QVERIFY(m_frame->ColumnsChanged);
    const QList<TPrjTreeModel::TModelColumn>& columns = m_frame->Model().ModelColumns();
    QCOMPARE(columns.size(), 3);
    // The new column is second on screen, but its place in the model may differ, so the visual
    // position is translated first.
    QCOMPARE(columns[header->logicalIndex(1)].Id, 2);
    QCOMPARE(GetPrjTree()->ColumnDefs().FindColDefByID(2)->Position, 1);
    const QModelIndex p3 = indexOf(*m_frame, QStringLiteral("P3"));
    QCOMPARE(p3.siblingAtColumn(header->logicalIndex(1)).data().toString(), QStringLiteral("Köln"));

    // The tree was reloaded: the second frame shows the new nodes, under its own filter.
    QCOMPARE(second->Model().NodeCount(), 3);
    // Compares pointers, not numbers: an item left over from before the reload would carry the
    // right number but be another object.
    for (const TPrjTreeItem* pti : second->Model().ItemsInViewOrder())
        QCOMPARE(GetPrjTree()->FindPrjByNr(pti->PrjNr()), pti);
    QVERIFY(second->Model().index(0, 0).data().isValid());

    // Resetting the columns reloads again and drops the parameter.
    m_frame->ResetColumns();
    // Both frames survive this second reload, each with its own extent: three nodes under the
    // filter, seven without.
    QCOMPARE(second->Model().NodeCount(), 3);
    QCOMPARE(m_frame->Model().NodeCount(), 7);
}

void TestFrameWahlProjekt::columnWidthsInTheCallersSettings()
{
    m_frame->TreeEinlesen();
    QTemporaryDir dir;
    TExtIniFile ini(QString(), dir.filePath(QStringLiteral("picker.ini")), TExtIniTyp::teInifile);
    const QString section = QStringLiteral("DlgProjekt");
    // An earlier save with three columns.
    for (const char* key : {"Col1", "Col2", "Col3"})
        ini.WriteString(section, QLatin1String(key), QStringLiteral("77 Weg"));
    QHeaderView* header = driver::Child<TMyVirtualStringTree>(m_frame, "vstProjekt")->header();
    header->resizeSection(0, 120);
    header->resizeSection(1, 210);
    m_frame->GroesseSpeichern2(ini, section);
    QVERIFY(!ini.ValueExists(section, QStringLiteral("Col3")));
    const QString caption0 = m_frame->Model().headerData(0, Qt::Horizontal).toString();
    QCOMPARE(ini.ReadString(section, QStringLiteral("Col1"), QString()), QStringLiteral("120 ") + caption0);
    // Moves both widths away from the saved ones, so that the later check can pass only if they
    // were read back.
    header->resizeSection(0, 60);
    header->resizeSection(1, 70);
    // A saved caption that no shown column bears must not disturb the other two widths.
    ini.WriteString(section, QStringLiteral("Col3"), QStringLiteral("99 Unbekannt"));
    m_frame->GroesseLesen2(ini, section);
    QCOMPARE(header->sectionSize(0), 120);
    QCOMPARE(header->sectionSize(1), 210);
}

void TestFrameWahlProjekt::accessibleNames()
{
    QVERIFY(!driver::Child<TMyVirtualStringTree>(m_frame, "vstProjekt")->accessibleName().isEmpty());
    for (QAbstractButton* b : m_frame->findChildren<QAbstractButton*>())
        QVERIFY2(!b->accessibleName().isEmpty() || !b->text().isEmpty(), qPrintable(b->objectName()));
    // Actions are not buttons, so the loop above does not reach them.
    QVERIFY(!driver::Child<QAction>(m_frame, "Spaltenbearbeiten1")->text().isEmpty());
    QVERIFY(!driver::Child<QAction>(m_frame, "Spaltenzurcksetzen2")->text().isEmpty());
}

VARODAN_TEST_MAIN(TestFrameWahlProjekt)
#include "tst_FrameWahlProjekt.moc"
