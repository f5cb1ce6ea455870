/*
 * Checks the way from a project tree's column definitions to the sections of a QTreeView header
 * and back. init() builds view, tree, model and header anew for each test, after initTestCase()
 * has added one parameter to the global list that the definitions are read with.
 * SetVstHeaderColumns() turns definitions into sections; SetColDefsPosition() and
 * SetColDefsWidth() carry the user's order and widths back into the definitions.
 */
#include "AllParams.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "PrjTreeHeader.h"
#include "PrjTreeModel.h"
#include "ProjektParam.h"
#include "TestMain.h"

#include <QHeaderView>
#include <QTest>
#include <QTreeView>

// The overview columns of a project tree on the header of a tree view.
class TestPrjTreeHeader final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void sectionsFromDefinitions_data();
    void sectionsFromDefinitions();
    void userOrderAndWidthsGoBack();

private:
    // Column ids are 0 for the number, 1 for the description and 2 for the parameter, whose own ID
    // is 1.
    TPrjColumnDef* def(int id) const { return m_tree->ColumnDefs().FindColDefByID(id); }

    // The header works on the three objects declared before it, so it stands last and is destroyed
    // first.
    std::unique_ptr<TPrjTree> m_tree;
    std::unique_ptr<TPrjTreeModel> m_model;
    std::unique_ptr<QTreeView> m_view;
    std::unique_ptr<TPrjTreeHeader> m_header;
};

void TestPrjTreeHeader::initTestCase()
{
    // One number parameter besides the number and the description.
    SetAllParams(std::make_unique<TAllParams>(true));
    TProjektParam* p = AllParams()->ProjParams()->Add();
    p->SetDisplayName(QStringLiteral("Wert"));
    // A number type, which is what makes the column title right-aligned in
    // sectionsFromDefinitions().
    p->Typ = iftFloat;
    p->ID = 1;
}

void TestPrjTreeHeader::init()
{
    // The old header goes before the view, tree and model it refers to are replaced.
    m_header.reset();
    m_view = std::make_unique<QTreeView>();
    m_view->setAccessibleName(QStringLiteral("Projekte"));
    m_tree = std::make_unique<TPrjTree>();
    m_model = std::make_unique<TPrjTreeModel>();
    m_view->setModel(m_model.get());
    m_view->resize(640, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_tree->ColumnDefs().ReadFromFile(true);
    // The parameter shown first, then the number and the description.
    def(2)->visible = true;
    def(2)->Position = 0;
    def(2)->Width = 80;
    def(0)->Position = 1;
    def(1)->Position = 2;
    m_header = std::make_unique<TPrjTreeHeader>(*m_tree, *m_model, *m_view);
}

void TestPrjTreeHeader::sectionsFromDefinitions_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<bool>("scalings");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<int>>("widths");  // -1: what the view's client width leaves
    // With scalings on, the last column keeps its 200. With scalings off it gets what 80 and 100
    // leave of the view's width, and a single column fills the view even with scalings on.
    QTest::newRow("widths as defined") << false << true << QList<int>{2, 0, 1} << QList<int>{80, 100, 200};
    QTest::newRow("last one fills the view") << false << false << QList<int>{2, 0, 1} << QList<int>{80, 100, -1};
    QTest::newRow("single column") << true << true << QList<int>{-1} << QList<int>{-1};
}

void TestPrjTreeHeader::sectionsFromDefinitions()
{
    QFETCH(bool, single);
    QFETCH(bool, scalings);
    QFETCH(QList<int>, ids);
    QFETCH(QList<int>, widths);
    m_tree->ColumnDefs().SetSingleColumn(single);
    m_tree->MultipleScreenScalings = scalings;
    int userResizes = 0;
    m_header->OnColumnResize = [&userResizes](int, int, int) { ++userResizes; };
    m_header->SetVstHeaderColumns();
    m_header->AdjustLastHeaderCol();
    const QHeaderView* header = m_view->header();
    QCOMPARE(header->count(), int(ids.size()));
    const int client = m_view->viewport()->width();
    int used = 0;
    // Sections are expected in definition order, so logical and visual index agree. The real sizes
    // are added up, which makes -1 in the third place mean client width minus 180.
    for (int i = 0; i < int(ids.size()); ++i) {
        QCOMPARE(m_model->ModelColumns()[i].Id, ids[i]);
        QCOMPARE(header->visualIndex(i), i);
        QCOMPARE(header->sectionSize(i), widths[i] < 0 ? client - used : widths[i]);
        used += header->sectionSize(i);
    }
    if (!single) {
        QCOMPARE(m_model->headerData(0, Qt::Horizontal).toString(), def(2)->DisplayName);
        QVERIFY(m_model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
        // The project number is no parameter of a number type, so its title sets no alignment of
        // its own.
        QVERIFY(!m_model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).isValid());
    }
    QCOMPARE(userResizes, 0);  // building and fitting are not the user's resizes
}

void TestPrjTreeHeader::userOrderAndWidthsGoBack()
{
    m_tree->MultipleScreenScalings = false;
    m_header->SetVstHeaderColumns();
    int userResizes = 0;
    m_header->OnColumnResize = [&userResizes](int, int, int) { ++userResizes; };
    QHeaderView* header = m_view->header();
    // The user drags the description to the front and widens the parameter.
    header->moveSection(2, 0);
    // Moving changes just the visual order, so logical section 0 is still the parameter. The
    // counter must then stand at 1: the move is not reported as a resize.
    header->resizeSection(0, 120);
    QCOMPARE(userResizes, 1);
    m_header->SetColDefsPosition();
    m_header->SetColDefsWidth();
    // On screen the order is now description, parameter, number, and the positions follow it.
    QCOMPARE(def(1)->Position, 0);
    QCOMPARE(def(2)->Position, 1);
    QCOMPARE(def(0)->Position, 2);
    QCOMPARE(def(2)->Width, 120);
    QCOMPARE(def(1)->Width, 200);
    // The number is shown last and stretched: its width is not kept.
    header->resizeSection(1, 333);
    m_header->SetColDefsWidth();
    // The 333 is dropped and the defined 100 stays.
    QCOMPARE(def(0)->Width, 100);
    // Built again, the sections follow the stored order.
    m_header->SetVstHeaderColumns();
    // Building numbers the sections by position, so the description, moved to the front, is now
    // logical section 0 with its width of 200.
    QCOMPARE(m_model->ModelColumns()[0].Id, 1);
    QCOMPARE(header->sectionSize(0), 200);
}

VARODAN_TEST_MAIN(TestPrjTreeHeader)
#include "tst_PrjTreeHeader.moc"
