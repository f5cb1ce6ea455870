/*
 * Exercises a tree whose items own their children: walking, searching, inserting, moving, sorting
 * and deleting, then the views, models and grid data built on it. Most trees come from indented
 * text lines through a small builder, and the results are compared as joined names, so a wrong
 * order or a broken sibling link shows up in the string. Items are handed over as unique pointers,
 * and the raw pointers that come back stay valid until the tree deletes the item. Where freeing
 * matters, a counting subclass tracks how many items are alive.
 */
#include "Hierarchie.h"
#include "HierarchieViews.h"
#include "TestMain.h"
#include "VstGridDataCustom.h"

#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeWidget>

namespace {

// Builds a tree from lines "name" indented by two blanks per level; ids count from 1 in
// pre-order. The first line is the root.
std::unique_ptr<THierarchieItem> build(const QStringList& lines)
{
    auto root = std::make_unique<THierarchieItem>();
    root->Name = lines.first().trimmed();
    root->Id = 1;
    // The chain of open ancestors: after a line of level n is added, the entry at n is that line's
    // item.
    QList<THierarchieItem*> path{root.get()};
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Trimming also cuts blanks at the end, so a line must not have any. "    A2" has 4
        // leading blanks and gets level 2.
        const int level = int(line.size() - line.trimmed().size()) / 2;
        auto item = std::make_unique<THierarchieItem>();
        item->Name = line.trimmed();
        item->Id = i + 1;
        // Cuts the chain back to the parent's level: when "  B" follows A2x, [R, A, A2, A2x]
        // shrinks to [R]. A line may be at most one level deeper than the one before, since
        // growing the list would add null parents, and no line but the first may have level 0.
        path.resize(level);
        // The raw pointer returned stays usable after ownership has gone to the parent, so the
        // next lines can hang their items on it.
        path.append(path.last()->AddChild(std::move(item)));
    }
    return root;
}

// Names of the walk from the first item by next (pre-order forward) up to the end.
template <class Step>
QString walk(THierarchieItem* first, Step step)
{
    QStringList names;
    for (THierarchieItem* item = first; item; item = step(item))
        names << item->Name;
    return names.join(QLatin1Char(' '));
}

// Steps from sibling to sibling instead of by index, so it checks the sibling steps along with the
// order.
QString childNames(const THierarchieItem* item)
{
    QStringList names;
    for (THierarchieItem* c = item->GetFirstChild(); c; c = c->GetNextSibling())
        names << c->Name;
    return names.join(QLatin1Char(' '));
}

// By the builder's count the ids are R 1, A 2, A1 3, A2 4, A2x 5, B 6, C 7 and C1 8; the tests
// below rely on them.
const QStringList kTree{"R", "  A", "    A1", "    A2", "      A2x", "  B", "  C", "    C1"};

// Counts its living instances in a variable of the test. That variable must be declared before the
// items, because their destructors still write to it.
class Counted final : public THierarchieItem {
public:
    explicit Counted(int& alive) : m_alive(alive) { ++m_alive; }
    ~Counted() override { --m_alive; }

private:
    int& m_alive;
};

}  // namespace

class TestHierarchie final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void preOrderWalks();
    void searchAndCounts();
    void insertPositions();
    void moveTo();
    void moveIntoOwnSubtreeIsRefused();
    void sortIgnoresAsciiCase();
    void deleteVariants();
    void deleteChildOfOtherParentDetachesFirst();
    void clearAndDestroyFreeEverything();
    void wideTreeSiblingsKeepIndexes();
    void removalsOneByOne_data();
    void removalsOneByOne();
    void fillView_data();
    void fillView();
    void fillModelSetsNodesAndChecks();
    void gridSearchBelongsToEachRoot();
};

void TestHierarchie::preOrderWalks()
{
    auto root = build(kTree);
    QCOMPARE(walk(root.get(), [](THierarchieItem* i) { return i->GetNext(); }), QStringLiteral("R A A1 A2 A2x B C C1"));
    THierarchieItem* c1 = root->FindItemByName(QStringLiteral("C1"));
    // Going back from B does not stop at its sibling A but at A's deepest last descendant, A2x:
    // the exact reverse of the forward walk.
    QCOMPARE(walk(c1, [](THierarchieItem* i) { return i->GetPrev(); }), QStringLiteral("C1 C B A2x A2 A1 A R"));

    // Inside a subtree: ends at its last descendant although A has a next sibling.
    THierarchieItem* a = root->FindItemByName(QStringLiteral("A"));
    QCOMPARE(walk(a, [a](THierarchieItem* i) { return i->GetNextSubOf(a); }), QStringLiteral("A A1 A2 A2x"));
    THierarchieItem* b = root->FindItemByName(QStringLiteral("B"));
    QCOMPARE(b->GetNextSubOf(b), nullptr);  // a leaf as its own subtree

    // The ends of the walks: a root has neither a previous item nor a sibling, and a first child
    // has no previous sibling.
    QCOMPARE(root->GetPrev(), nullptr);
    QCOMPARE(root->GetNextSibling(), nullptr);
    QCOMPARE(a->GetPrevSibling(), nullptr);
    QCOMPARE(b->GetPrevSibling(), a);
}

void TestHierarchie::searchAndCounts()
{
    auto root = build(kTree);
    THierarchieItem* a2 = root->FindItemByName(QStringLiteral("A2"));
    QCOMPARE(root->FindItemById(5)->Name, QStringLiteral("A2x"));
    QCOMPARE(root->FindItemById(99), nullptr);
    QCOMPARE(root->FindItemByName(QStringLiteral("a2")), nullptr);  // case counts
    QCOMPARE(root->FindChildByName(QStringLiteral("A2")), nullptr);  // direct children only
    QCOMPARE(root->FindChildByIndex(2)->Name, QStringLiteral("C"));
    QCOMPARE(root->FindChildByIndex(3), nullptr);
    QCOMPARE(root->FindChildByIndex(-1), nullptr);

    // The item itself is not counted: kTree has 8 items, 7 of them below the root.
    QCOMPARE(root->TotalCount(), 7);
    QCOMPARE(root->ChildCount(), 3);
    // The root has level 0, so A2x, three steps below it, has level 3.
    QCOMPARE(a2->FindChildByIndex(0)->Level(), 3);
    // An item counts as a parent of itself, and an ancestor at any depth counts as well. MoveTo
    // has to refuse both cases.
    QVERIFY(a2->IsParentOf(a2));
    QVERIFY(root->IsParentOf(a2));
    QVERIFY(!a2->IsParentOf(root.get()));
    QVERIFY(a2->IsSiblingOf(root->FindItemByName(QStringLiteral("A1"))));
    QVERIFY(!a2->IsSiblingOf(root->FindItemByName(QStringLiteral("B"))));

    // The separator follows each name, the last one too.
    QCOMPARE(root->FindItemByName(QStringLiteral("A"))->GetAllSubItems(), QStringLiteral("A1, A2, A2x, "));
    QList<THierarchieItem*> list;
    root->GetAllSubItemsList(list);
    // The list leaves out the item it is called on, in line with TotalCount.
    QCOMPARE(list.size(), 7);
    QCOMPARE(list.last()->Name, QStringLiteral("C1"));
    QCOMPARE(root->GetMaxID(), 8);
    QCOMPARE(root->GetMaxNameLength(), 3);

    THierarchieItem low;
    low.Id = -20000;
    low.AddChild(std::make_unique<THierarchieItem>())->Id = -30000;
    // The search for the largest id does not go below -9999: with only -20000 and -30000 in the
    // tree, the result is that floor and not an id in use.
    QCOMPARE(low.GetMaxID(), -9999);
}

void TestHierarchie::insertPositions()
{
    THierarchieItem root;
    auto named = [](const char* n) {
        auto i = std::make_unique<THierarchieItem>();
        i->Name = QString::fromLatin1(n);
        return i;
    };
    THierarchieItem* b = root.AddChild(named("b"));
    // Pushes "b" from position 0 to 1, which the check of IndexOf below relies on.
    root.InsertChild(0, named("a"));
    root.InsertChild(99, named("d"));  // clamped to the end
    root.InsertChildBefore(root.FindChildByName(QStringLiteral("d")), named("c"));
    QCOMPARE(childNames(&root), QStringLiteral("a b c d"));
    QCOMPARE(root.IndexOf(b), 1);
    QCOMPARE(b->Parent(), &root);

    THierarchieItem other;
    QCOMPARE(root.InsertChildBefore(&other, named("x")), nullptr);  // no child: nothing inserted
    // A null item is refused with a null result, so a caller has to check the pointer before using
    // it.
    QCOMPARE(root.AddChild(std::unique_ptr<THierarchieItem>()), nullptr);
    QCOMPARE(childNames(&root), QStringLiteral("a b c d"));

    root.ExcangeChildren(root.FindChildByIndex(0), root.FindChildByIndex(3));
    QCOMPARE(childNames(&root), QStringLiteral("d b c a"));
    // Siblings must follow the new places after the exchange: "a" now stands last, behind "c".
    QCOMPARE(root.FindChildByName(QStringLiteral("a"))->GetPrevSibling()->Name, QStringLiteral("c"));
    root.ExcangeChildren(b, &other);  // not both children: unchanged
    QCOMPARE(childNames(&root), QStringLiteral("d b c a"));
}

void TestHierarchie::moveTo()
{
    auto root = build(kTree);
    THierarchieItem* a2 = root->FindItemByName(QStringLiteral("A2"));
    THierarchieItem* c = root->FindItemByName(QStringLiteral("C"));
    // The whole subtree moves along: A2x stays below A2 and keeps level 3, because C is as deep as
    // A was.
    a2->MoveTo(c, mpFirst);
    QCOMPARE(childNames(c), QStringLiteral("A2 C1"));
    QCOMPARE(childNames(root->FindItemByName(QStringLiteral("A"))), QStringLiteral("A1"));
    QCOMPARE(a2->Parent(), c);
    QCOMPARE(a2->FindChildByIndex(0)->Level(), 3);
    root->FindItemByName(QStringLiteral("A1"))->MoveTo(c, mpLast);
    QCOMPARE(childNames(c), QStringLiteral("A2 C1 A1"));
    // The forward walk proves that the moved items hang in one place only and that A, now empty,
    // leads straight on to B.
    QCOMPARE(walk(root.get(), [](THierarchieItem* i) { return i->GetNext(); }), QStringLiteral("R A B C A2 A2x C1 A1"));

    root->MoveTo(c, mpFirst);  // a root stays where it is
    QCOMPARE(root->Parent(), nullptr);
    QCOMPARE(c->ChildCount(), 3);
}

void TestHierarchie::moveIntoOwnSubtreeIsRefused()
{
    auto root = build(kTree);
    THierarchieItem* a = root->FindItemByName(QStringLiteral("A"));
    // Hanging A below its own descendant would cut both off from the root in a ring, and walks
    // would never end. The move is ignored without an error, as is the move onto itself.
    a->MoveTo(root->FindItemByName(QStringLiteral("A2x")), mpLast);
    a->MoveTo(a, mpLast);
    QCOMPARE(a->Parent(), root.get());
    QCOMPARE(root->TotalCount(), 7);
}

void TestHierarchie::sortIgnoresAsciiCase()
{
    auto root = build({"R", "  beta", "  Alpha", "  _x", "  Gamma", "  alpha2"});
    // Names are compared as capitals. Folding to small letters instead would put "_x" first, since
    // 95 lies below 97.
    root->Sort();
    // "_" (95) sorts after the folded capitals (65..90).
    QCOMPARE(childNames(root.get()), QStringLiteral("Alpha alpha2 beta Gamma _x"));
    QCOMPARE(root->FindChildByIndex(4)->GetPrevSibling()->Name, QStringLiteral("Gamma"));
}

void TestHierarchie::deleteVariants()
{
    auto root = build(kTree);
    THierarchieItem* a = root->FindItemByName(QStringLiteral("A"));
    // The pointer a dangles from here on, because a child that is not a root is freed with its
    // descendants. B, C and C1 remain, hence 2 children and 3 items in all.
    a->Delete();  // A, A1, A2, A2x
    QCOMPARE(root->ChildCount(), 2);
    QCOMPARE(root->TotalCount(), 3);
    // B has moved up to the first place, so it must no longer report a previous sibling.
    QCOMPARE(root->FindChildByIndex(0)->GetPrevSibling(), nullptr);

    root->FindItemByName(QStringLiteral("C1"))->DeleteFromParent();
    QCOMPARE(root->FindItemByName(QStringLiteral("C"))->ChildCount(), 0);

    root->Delete();  // a root loses its descendants and stays
    QCOMPARE(root->ChildCount(), 0);
    QCOMPARE(root->Name, QStringLiteral("R"));
    root->DeleteFromParent();  // left alone
    QCOMPARE(root->Name, QStringLiteral("R"));
}

void TestHierarchie::deleteChildOfOtherParentDetachesFirst()
{
    int alive = 0;
    THierarchieItem one;
    THierarchieItem two;
    THierarchieItem* item = one.AddChild(std::make_unique<Counted>(alive));
    one.AddChild(std::make_unique<Counted>(alive));
    QCOMPARE(alive, 2);
    two.DeleteChild(item);  // not two's child: taken out of one, then freed
    QCOMPARE(alive, 1);
    QCOMPARE(one.ChildCount(), 1);
    // The remaining child of one has moved to the front and must not refer to the freed item.
    QCOMPARE(one.FindChildByIndex(0)->GetPrevSibling(), nullptr);
}

void TestHierarchie::clearAndDestroyFreeEverything()
{
    // Declared outside the block, so that it can still be read after the root and its items are
    // gone.
    int alive = 0;
    {
        THierarchieItem root;
        THierarchieItem* a = root.AddChild(std::make_unique<Counted>(alive));
        // AddChild returns the new child, so the chain goes two levels deep below a. With a itself
        // and the last item that makes 4.
        a->AddChild(std::make_unique<Counted>(alive))->AddChild(std::make_unique<Counted>(alive));
        root.AddChild(std::make_unique<Counted>(alive));
        QCOMPARE(alive, 4);
        // Clear frees the two descendants and keeps a, so the count falls from 4 to 2.
        a->Clear();
        QCOMPARE(alive, 2);
        QCOMPARE(a->ChildCount(), 0);
    }
    QCOMPARE(alive, 0);

    // Clearing costs no more than building: taking children from the front moved all the
    // others each time (80,000 children took seconds).
    THierarchieItem wide;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 200000; ++i)
        wide.AddChild(std::make_unique<THierarchieItem>());
    // Restarting returns the time so far and begins the next measurement at once. The variable
    // hides the helper of the same name within this test.
    const qint64 build = timer.restart();
    wide.Clear();
    const qint64 clear = timer.elapsed();
    QCOMPARE(wide.ChildCount(), 0);
    // The limit grows with the time for building, so a slow machine does not fail the test: 30 ms
    // for building allow 350 ms for clearing. The fixed 200 ms absorb jitter when both times are
    // tiny.
    QVERIFY2(clear <= 5 * build + 200, qPrintable(QStringLiteral("build %1 ms, clear %2 ms").arg(build).arg(clear)));
}

void TestHierarchie::wideTreeSiblingsKeepIndexes()
{
    // Sibling steps must stay right after inserts and removals in the middle.
    THierarchieItem root;
    // Ids equal positions at first, so any later shift can be read from them.
    for (int i = 0; i < 2000; ++i)
        root.AddChild(std::make_unique<THierarchieItem>())->Id = i;
    root.InsertChild(1000, std::make_unique<THierarchieItem>())->Id = -1;
    root.FindChildByIndex(10)->DeleteFromParent();
    int count = 0;
    // Below each id in use, so the first child passes the comparison.
    int previous = -2;
    for (THierarchieItem* c = root.GetFirstChild(); c; c = c->GetNextSibling()) {
        // Each position is looked up while stepping, which would reveal a remembered index that
        // the insert or the removal left outdated.
        QCOMPARE(root.IndexOf(c), count);
        QVERIFY(c->Id != 10);
        // The inserted item with id -1 sits between 999 and 1000, so the comparisons on both sides
        // of it are skipped.
        if (c->Id != -1 && previous != -1)
            QVERIFY(c->Id > previous);
        previous = c->Id;
        ++count;
    }
    // 2000 children plus one inserted, less one removed.
    QCOMPARE(count, 2000);
    // The last child is 1999. Its previous sibling has no children, so the step back lands on 1998
    // itself.
    QCOMPARE(root.GetLastChild()->GetPrev()->Id, 1998);
}

void TestHierarchie::removalsOneByOne_data()
{
    QTest::addColumn<QList<int>>("removed");  // ids of the children 0 ... 9, in removal order
    QTest::newRow("from the front") << QList<int>{0, 1, 2};
    QTest::newRow("from the back") << QList<int>{9, 8};
    QTest::newRow("in the middle") << QList<int>{5, 4};
    QTest::newRow("every other") << QList<int>{0, 2, 4, 6, 8};
    QTest::newRow("last, then first") << QList<int>{9, 0};
    QTest::newRow("all") << QList<int>{3, 0, 9, 1, 2, 8, 4, 7, 5, 6};
}

// Children removed one by one: the walks, the count and the positions see the remaining
// children in order, before and after any lookup by position, and inserting goes on right.
void TestHierarchie::removalsOneByOne()
{
    QFETCH(QList<int>, removed);
    THierarchieItem root;
    // An id outside 0 ... 9 keeps the root from being mistaken for one of its children in the
    // lookups by id.
    root.Id = -1;
    for (int i = 0; i < 10; ++i)
        root.AddChild(std::make_unique<THierarchieItem>())->Id = i;
    QList<int> expected;
    for (int i = 0; i < 10; ++i)
        if (!removed.contains(i))
            expected << i;
    // between removals: the first child, and every other time a lookup by position
    QList<int> left{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int k = 0; k < removed.size(); ++k) {
        root.DeleteChild(root.FindItemById(removed[k]));
        left.removeOne(removed[k]);
        const THierarchieItem* first = root.GetFirstChild();
        // -1 stands for "no child" on both sides, which the row that removes all ten reaches after
        // its last step.
        QCOMPARE(first ? first->Id : -1, left.isEmpty() ? -1 : left.first());
        // Looks up by position only after every second removal, so that removals are tested both
        // right after such a lookup and right after another removal.
        if (k % 2)
            QCOMPARE(root.IndexOf(root.GetLastChild()), root.ChildCount() - 1);
    }

    const auto forward = [&root] {
        QList<int> ids;
        for (const THierarchieItem* c = root.GetFirstChild(); c; c = c->GetNextSibling())
            ids << c->Id;
        return ids;
    };
    // Collected from the end and prepended, so the list can be compared with the same expected
    // order as the forward walk.
    QList<int> backward;
    for (const THierarchieItem* c = root.GetLastChild(); c; c = c->GetPrevSibling())
        backward.prepend(c->Id);
    QCOMPARE(root.ChildCount(), expected.size());
    QCOMPARE(forward(), expected);
    QCOMPARE(backward, expected);
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(root.FindChildByIndex(i)->Id, expected[i]);
        QCOMPARE(root.IndexOf(root.FindChildByIndex(i)), i);
    }
    QCOMPARE(root.FindChildByIndex(expected.size()), nullptr);

    // In the row that empties the root, position 1 is past the end and is clamped to 0. The next
    // line does the same to the expected list, because QList does not clamp.
    root.InsertChild(1, std::make_unique<THierarchieItem>())->Id = 99;
    expected.insert(std::min<qsizetype>(1, expected.size()), 99);
    QCOMPARE(forward(), expected);
    QCOMPARE(root.IndexOf(root.FindItemById(99)), int(expected.indexOf(99)));
}

void TestHierarchie::fillView_data()
{
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<bool>("showEmptyParents");
    QTest::addColumn<QStringList>("expected");  // "parent>child" per node, "-" for top level

    // Both are empty and lie directly below the root, the level at which the flag decides.
    const QStringList twoFolders{"R", "  F1", "  F2"};
    QTest::newRow("root folder, empty sub-folders hidden") << twoFolders << false << QStringList();
    QTest::newRow("root folder, empty sub-folders shown") << twoFolders << true << QStringList{"->F1", "->F2"};
    // H has no children either, yet it gets a node with the flag off, because it is not directly
    // below the root.
    QTest::newRow("deeper items always get a node")
        << QStringList{"R", "  F", "    G", "      H"} << false << QStringList{"->F", "F>G", "G>H"};
}

void TestHierarchie::fillView()
{
    QFETCH(QStringList, tree);
    QFETCH(bool, showEmptyParents);
    QFETCH(QStringList, expected);
    auto root = build(tree);
    QStringList nodes;
    // The items themselves serve as nodes here: the typed null stands for the top level, and what
    // the callback returns is passed in as parent for the children.
    FillHierarchieView(*root, static_cast<THierarchieItem*>(nullptr), showEmptyParents, nullptr,
                       [&nodes](THierarchieItem* parent, THierarchieItem* item) {
                           nodes << (parent ? parent->Name : QString()) + QLatin1Char('>') + item->Name;
                           return item;
                       });
    // A missing parent gave an empty name, so top-level nodes begin with ">" and get the "-" used
    // in the table.
    for (QString& n : nodes)
        if (n.startsWith(QLatin1Char('>')))
            n.prepend(QLatin1Char('-'));
    QCOMPARE(nodes, expected);
}

namespace {
// Carries no data; its presence alone makes Filtered hide "B".
class HideB final : public THierarchieFilter {};
class Filtered final : public THierarchieItem {
public:
    // Without a filter everything is shown, "B" included, which the tree widget check below
    // depends on.
    bool ShowInTree(const THierarchieFilter* f) const override { return !(f && Name == QLatin1String("B")); }
};
}  // namespace

void TestHierarchie::fillModelSetsNodesAndChecks()
{
    THierarchieItem root;
    root.Name = QStringLiteral("R");
    auto leaf = std::make_unique<Filtered>();
    leaf->Name = QStringLiteral("A");
    // Marked as no folder, so that a missing node can be due only to the filter and not to the
    // hiding of empty folders.
    leaf->IsFolder = false;
    THierarchieItem* a = root.AddChild(std::move(leaf));
    auto hidden = std::make_unique<Filtered>();
    hidden->Name = QStringLiteral("B");
    hidden->IsFolder = false;
    root.AddChild(std::move(hidden));

    QStandardItemModel model;
    const HideB filter;
    VirtualTreeEinlesenShowObj(root, &model, nullptr, false, true, &filter);
    QCOMPARE(model.rowCount(), 1);
    QStandardItem* node = model.item(0);
    QCOMPARE(node->text(), QStringLiteral("A"));
    QVERIFY(node->isCheckable());
    // Item and node point at each other: the item keeps its node, and the node stores the item as
    // a void pointer under its own role. The value must be read back as that same pointer type.
    QCOMPARE(a->Node(), node);
    QCOMPARE(node->data(HierarchieItemRole).value<void*>(), static_cast<void*>(a));

    QTreeWidget tree;
    // No filter is passed here, so "B" appears as well and there are 2 nodes instead of 1.
    TreeNtEinlesen(root, &tree, nullptr, false);
    QCOMPARE(tree.topLevelItemCount(), 2);
}

void TestHierarchie::gridSearchBelongsToEachRoot()
{
    // Two grids: setting one root's search must neither touch the other nor be reset by
    // creating items (a picker once cleared the activities window's search that way).
    TVstGridDataCustom window;
    auto* child = window.AddChild(std::make_unique<TVstGridDataCustom>());
    // Set through the child but read from the window below: the values are kept at the root of the
    // tree that the child belongs to.
    child->SetFilter(QStringLiteral("x"));
    child->SetSearchFieldIndex(3);
    child->SetSearchOnlyFromStart(true);
    TVstGridDataCustom picker;
    picker.AddChild(std::make_unique<TVstGridDataCustom>());
    // Adding an item below a root turned its type into a node.
    QCOMPARE(child->Typ, stNode);
    QCOMPARE(window.Filter(), QStringLiteral("x"));
    QCOMPARE(window.SearchFieldIndex(), 3);
    QVERIFY(window.SearchOnlyFromStart());
    // The second root still has its defaults, so the search is not shared between trees.
    QVERIFY(picker.Filter().isEmpty());
    QCOMPARE(picker.SearchFieldIndex(), 0);
    QVERIFY(!picker.SearchOnlyFromStart());
    QVERIFY(child->Text().isEmpty());
}

// The tree widget needs a QApplication, so a main without a GUI would not do here.
VARODAN_TEST_MAIN(TestHierarchie)
#include "tst_Hierarchie.moc"
