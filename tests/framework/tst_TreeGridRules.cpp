/*
 * Runs the tree grid functions and the activity items on small trees in memory. Most tree tests
 * build a tree, apply one operation and turn the outcome back into a line of text, so that a wrong
 * order, a wrong parent or a lost item shows in a single comparison. makeGrid() and describe() do
 * this for plain grid items, LoadFromStringList() and describeTaetig() for activities. Activity
 * numbers follow from position, so tests that move or sort items call GenerateKuerzel() afterwards
 * and compare only then.
 */
#include "TaetigItem.h"
#include "TestMain.h"
#include "TreeGridRules.h"

#include <QTest>

// The tree grid rules without widgets: focus, edit keys, where rows go, check clicks, column
// drops, project lists, and the activity tree's grouping, numbering and filter.
class TestTreeGridRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest pairs a slot with the one of the same name plus _data and runs it once per row added
    // there, so rename the two together.
    void focusRule_data();
    void focusRule();
    void editKeys_data();
    void editKeys();
    void addAndInsert_data();
    void addAndInsert();
    void moveUpDown_data();
    void moveUpDown();
    void findAndMatch();
    void checkClick_data();
    void checkClick();
    void dropPosition_data();
    void dropPosition();
    void prjList_data();
    void prjList();
    void activitiesGroupedAndNumbered_data();
    void activitiesGroupedAndNumbered();
    void hundredActivitiesTakeThreeDigits();
    void renumberAfterMove();
    void activityFilter_data();
    void activityFilter();
    void twoGridsSearchApart();
    void sortByDescription();
};

namespace {

// "G1(a,b) G2(c)": headers with their details; items named by Index.
std::unique_ptr<TVstGridDataCustom> makeGrid()
{
    // The unnamed root owns the whole tree and passes to the caller. Pointers to its items stay
    // good only while that root lives.
    auto root = std::make_unique<TVstGridDataCustom>();
    // The child is moved into its parent, and the pointer AddChild() returns is used from then on.
    // The cast down holds because the lambda itself created the item.
    const auto add = [](THierarchieItem* parent, const char* name, TVstGridRecTyp typ) {
        auto item = std::make_unique<TVstGridDataCustom>();
        item->Index = QLatin1String(name);
        item->Typ = typ;
        return static_cast<TVstGridDataCustom*>(parent->AddChild(std::move(item)));
    };
    TVstGridDataCustom* g1 = add(root.get(), "G1", stHeader);
    add(g1, "a", stNode);
    add(g1, "b", stNode);
    TVstGridDataCustom* g2 = add(root.get(), "G2", stHeader);
    add(g2, "c", stNode);
    return root;
}

// Covers two levels; anything deeper would not appear in the text. A group without children is
// written without brackets, as in "G1(a,b,c) G2". Every item must be a TVstGridDataCustom for the
// casts to hold.
QString describe(const THierarchieItem& root)
{
    QStringList parts;
    for (THierarchieItem* g = root.GetFirstChild(); g; g = g->GetNextSibling()) {
        QString s = static_cast<TVstGridDataCustom*>(g)->Index;
        QStringList kids;
        for (THierarchieItem* c = g->GetFirstChild(); c; c = c->GetNextSibling())
            kids << static_cast<TVstGridDataCustom*>(c)->Index;
        if (!kids.isEmpty())
            s += QLatin1Char('(') + kids.join(QLatin1Char(',')) + QLatin1Char(')');
        parts << s;
    }
    return parts.join(QLatin1Char(' '));
}

// Typ is left alone on purpose: addAndInsert() checks which type the insert functions give the
// item.
std::unique_ptr<TVstGridDataCustom> newItem()
{
    auto item = std::make_unique<TVstGridDataCustom>();
    item->Index = QStringLiteral("N");
    return item;
}

// Writes each item as abbreviation=description, so an activity without an abbreviation appears as
// "=Planung". Like describe(), it goes two levels deep.
QString describeTaetig(const TTaetigItem& root)
{
    QStringList parts;
    for (THierarchieItem* g = root.GetFirstChild(); g; g = g->GetNextSibling()) {
        const auto* group = static_cast<TTaetigItem*>(g);
        QString s = group->Kuerzel() + QLatin1Char('=') + group->Bezeich();
        QStringList kids;
        for (THierarchieItem* c = g->GetFirstChild(); c; c = c->GetNextSibling()) {
            const auto* t = static_cast<TTaetigItem*>(c);
            kids << t->Kuerzel() + QLatin1Char('=') + t->Bezeich();
        }
        if (!kids.isEmpty())
            s += QLatin1Char('(') + kids.join(QLatin1Char(',')) + QLatin1Char(')');
        parts << s;
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace

void TestTreeGridRules::focusRule_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("fullRow");
    QTest::addColumn<bool>("headerEditing");
    QTest::addColumn<int>("typ");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("detail cell") << 1 << false << false << int(stNode) << true;
    QTest::newRow("column 0") << 0 << false << false << int(stNode) << false;
    QTest::newRow("column 0, whole rows") << 0 << true << false << int(stNode) << true;
    // Column 2 is used for the header and footer rows so that the refusal comes from the row type
    // and not from the rule for column 0.
    QTest::newRow("header row") << 2 << false << false << int(stHeader) << false;
    QTest::newRow("footer row") << 2 << false << false << int(stFooter) << false;
    QTest::newRow("header row, header editing") << 2 << false << true << int(stHeader) << true;
    // Header editing opens the header's other cells but not column 0; of these rows, only
    // whole-row selection allows that column.
    QTest::newRow("column 0 of a header, header editing") << 0 << false << true << int(stHeader) << false;
}

void TestTreeGridRules::focusRule()
{
    QFETCH(int, column);
    QFETCH(bool, fullRow);
    QFETCH(bool, headerEditing);
    QFETCH(int, typ);
    TVstGridDataCustom item;
    item.Typ = TVstGridRecTyp(typ);
    QFETCH(bool, allowed);
    QCOMPARE(TreeGridFocusAllowed(column, fullRow, headerEditing, &item), allowed);
    // A missing item refuses focus even with header editing on and a column that is otherwise
    // allowed.
    QVERIFY(!TreeGridFocusAllowed(1, false, true, nullptr));
}

void TestTreeGridRules::editKeys_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("starts");
    QTest::newRow("letter") << int('a') << true;
    QTest::newRow("digit") << int('7') << true;
    QTest::newRow("umlaut") << 0xE4 << true;
    QTest::newRow("blank") << int(' ') << true;
    // Control characters must not open an editor. Among them are backspace (8), tab (9) and Escape
    // (27), and the codes Ctrl+C, Ctrl+V and Ctrl+X produce (3, 22 and 24).
    for (int c : {0, 3, 8, 9, 22, 24, 27})
        QTest::addRow("control %d", c) << c << false;
}

void TestTreeGridRules::editKeys()
{
    QFETCH(int, code);
    QFETCH(bool, starts);
    QCOMPARE(TreeGridIsEditKey(QChar(code)), starts);
}

// "add" appends to the group of the selected item, "insert" puts the new item right before the
// selected one, and both fall back to the end of the last group. A header stays on the top level:
// after the group of a selected detail, before a selected group, or at the very end.
void TestTreeGridRules::addAndInsert_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("expected");
    QTest::newRow("add, header selected") << "add" << "G1" << "G1(a,b,N) G2(c)";
    QTest::newRow("add, detail selected") << "add" << "a" << "G1(a,b,N) G2(c)";
    QTest::newRow("add, nothing selected") << "add" << "" << "G1(a,b) G2(c,N)";
    QTest::newRow("insert, detail selected") << "insert" << "b" << "G1(a,N,b) G2(c)";
    QTest::newRow("insert, header selected") << "insert" << "G2" << "G1(a,b) N G2(c)";
    QTest::newRow("insert, nothing selected") << "insert" << "" << "G1(a,b) G2(c,N)";
    QTest::newRow("header, detail of group 1") << "header" << "a" << "G1(a,b) N G2(c)";
    QTest::newRow("header, top-level selected") << "header" << "G2" << "G1(a,b) N G2(c)";
    QTest::newRow("header, nothing selected") << "header" << "" << "G1(a,b) G2(c) N";
}

void TestTreeGridRules::addAndInsert()
{
    QFETCH(QString, op);
    QFETCH(QString, selected);
    QFETCH(QString, expected);
    auto root = makeGrid();
    // An empty name stands for no selection and becomes a null pointer, which all three functions
    // accept.
    TVstGridDataCustom* sel = selected.isEmpty() ? nullptr : TreeGridFindByIndex(*root, selected);
    TVstGridDataCustom* added = nullptr;
    if (op == QLatin1String("add"))
        added = TreeGridAddItem(*root, sel, newItem());
    else if (op == QLatin1String("insert"))
        added = TreeGridInsertItem(*root, sel, newItem());
    else
        added = TreeGridInsertHeader(*root, sel, newItem());
    QVERIFY(added);
    QCOMPARE(describe(*root), expected);
    // The type follows the operation, not the level: "insert" before G2 puts N among the groups,
    // but it is still an stNode.
    QCOMPARE(added->Typ, op == QLatin1String("header") ? stHeader : stNode);
}

void TestTreeGridRules::moveUpDown_data()
{
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("moved");
    QTest::newRow("swap down") << "a" << false << "G1(b,a) G2(c)" << true;
    QTest::newRow("swap up") << "b" << true << "G1(b,a) G2(c)" << true;
    // At the edge of its group a detail crosses into the neighbouring one. Going up it becomes the
    // last there, going down the first, and G2 may be left empty. A group moves with its details,
    // and at either end of the tree nothing changes and the result is false.
    QTest::newRow("first of group 2 up") << "c" << true << "G1(a,b,c) G2" << true;
    QTest::newRow("last of group 1 down") << "b" << false << "G1(a) G2(b,c)" << true;
    QTest::newRow("groups swap") << "G1" << false << "G2(c) G1(a,b)" << true;
    QTest::newRow("first group up stays") << "G1" << true << "G1(a,b) G2(c)" << false;
    QTest::newRow("last group down stays") << "G2" << false << "G1(a,b) G2(c)" << false;
}

void TestTreeGridRules::moveUpDown()
{
    QFETCH(QString, selected);
    QFETCH(bool, up);
    QFETCH(QString, expected);
    QFETCH(bool, moved);
    auto root = makeGrid();
    QCOMPARE(TreeGridMoveUpDown(TreeGridFindByIndex(*root, selected), up), moved);
    QCOMPARE(describe(*root), expected);
    QVERIFY(!TreeGridMoveUpDown(nullptr, true));
}

void TestTreeGridRules::findAndMatch()
{
    auto root = makeGrid();
    TreeGridFindByIndex(*root, QStringLiteral("b"))->Id = 7;
    QCOMPARE(TreeGridFindById(*root, 7)->Index, QStringLiteral("b"));
    QVERIFY(!TreeGridFindById(*root, 8));
    QVERIFY(!TreeGridFindByIndex(*root, QStringLiteral("B")));  // case matters
    // An empty root: nothing to add to.
    TVstGridDataCustom empty;
    // A null result tells the caller that the new item found no place, and the root must still be
    // without children afterwards.
    QVERIFY(!TreeGridAddItem(empty, nullptr, newItem()));
    QCOMPARE(empty.ChildCount(), 0);

    // Two lists, because the match function takes plain pointers: this one keeps the items alive
    // for as long as the other refers to them.
    std::vector<std::unique_ptr<TVstGridDataCustom>> owned;
    std::vector<const TVstGridDataCustom*> items;
    // "120" stands before "12" on purpose. An exact search for "12" has to pass over it and return
    // 1, while a search by beginning stops at it and returns 0.
    for (const char* k : {"120", "12", "13"}) {
        owned.push_back(std::make_unique<TVstGridDataCustom>());
        owned.back()->Index = QLatin1String(k);
        items.push_back(owned.back().get());
    }
    QCOMPARE(TreeGridMatchIndex(items, QStringLiteral("12"), true), 1);
    QCOMPARE(TreeGridMatchIndex(items, QStringLiteral("12"), false), 0);
    QCOMPARE(TreeGridMatchIndex(items, QStringLiteral("14"), false), -1);
}

// Each digit is one row, 1 meaning checked, and last is the row clicked before, or -1. A plain
// click and a shift range both replace the earlier checks, while Ctrl keeps them.
void TestTreeGridRules::checkClick_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QString>("after");
    QTest::newRow("plain click") << "1100000000" << -1 << 3 << false << false << "0001000000";
    // Rows 2 to 5 are checked inclusively, and the old checks on rows 1 and 9 are dropped.
    QTest::newRow("shift range 2 to 5") << "0100000001" << 2 << 5 << true << false << "0011110000";
    QTest::newRow("shift range backwards") << "0000000000" << 5 << 2 << true << false << "0011110000";
    QTest::newRow("ctrl adds 7") << "0011110000" << 5 << 7 << false << true << "0011110100";
    // With no earlier click the range starts at the first row, so a shift click on row 2 checks
    // rows 0, 1 and 2.
    QTest::newRow("shift without last click") << "0000000000" << -1 << 2 << true << false << "1110000000";
    QTest::newRow("no row changes nothing") << "0110000000" << 1 << -1 << true << false << "0110000000";
}

void TestTreeGridRules::checkClick()
{
    QFETCH(QString, before);
    QFETCH(int, last);
    QFETCH(int, clicked);
    QFETCH(bool, shift);
    QFETCH(bool, ctrl);
    QFETCH(QString, after);
    std::vector<bool> checked;
    for (QChar c : before)
        checked.push_back(c == QLatin1Char('1'));
    // Changes the vector in place; it is turned back into digits below for the comparison.
    TreeGridCheckClick(checked, last, clicked, shift, ctrl);
    QString result;
    for (bool b : checked)
        result += b ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(result, after);
}

void TestTreeGridRules::dropPosition_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("left");
    // Widths 100, 60, 80: midpoints at 50, 130, 200.
    QTest::newRow("left half of the first") << 10 << 0 << 0;
    QTest::newRow("between first and second") << 100 << 1 << 100;
    QTest::newRow("just before the second's middle") << 129 << 1 << 100;
    // A column's midpoint already counts as its right half. At 129 only the midpoint 50 has been
    // passed, giving position 1; at 130 two have, giving position 2, whose left edge is 100 + 60 =
    // 160.
    QTest::newRow("second's middle") << 130 << 2 << 160;
    QTest::newRow("past the last middle") << 230 << 3 << 240;
    QTest::newRow("far right") << 900 << 3 << 240;
}

void TestTreeGridRules::dropPosition()
{
    QFETCH(int, x);
    QFETCH(int, position);
    QFETCH(int, left);
    // Three columns give four positions, 0 to 3. Position 3 lies behind the last column, at 100 +
    // 60 + 80 = 240.
    const QList<int> widths{100, 60, 80};
    QCOMPARE(TreeGridColumnDropPosition(x, widths), position);
    QCOMPARE(TreeGridColumnLeft(position, widths), left);
    QCOMPARE(TreeGridColumnDropPosition(x, {}), 0);
}

void TestTreeGridRules::prjList_data()
{
    QTest::addColumn<QStringList>("numbers");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringList{"P1", "P2"} << "P1,P2";
    QTest::newRow("comma") << QStringList{"A,1", "B"} << "\"A,1\",B";
    // A number containing a comma, a quote or a blank is put in quotes, and a quote inside it is
    // doubled: B"2 becomes "B""2".
    QTest::newRow("quote") << QStringList{"B\"2", "C"} << "\"B\"\"2\",C";
    QTest::newRow("blank") << QStringList{"P 1"} << "\"P 1\"";
    QTest::newRow("one") << QStringList{"P1"} << "P1";
    QTest::newRow("none") << QStringList{} << "";
}

void TestTreeGridRules::prjList()
{
    QFETCH(QStringList, numbers);
    QFETCH(QString, text);
    QCOMPARE(TreeGridJoinPrjList(numbers), text);
    // Splitting must undo joining exactly, and an empty list has to come back without any entry.
    QCOMPARE(TreeGridSplitPrjList(text), numbers);
}

// Each line is abbreviation|description, or a bare description. The first line is skipped whatever
// it holds, and so are blank ones. "loaded" keeps the abbreviations as read, "renumbered" shows
// them after GenerateKuerzel().
void TestTreeGridRules::activitiesGroupedAndNumbered_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("renumbered");
    QTest::newRow("groups with activities")
        << QStringList{"", "01|G1", "01.01|a", "01.02|b", "02|G2"} << "01=G1(01.01=a,01.02=b) 02=G2"
        << "01=G1(01.01=a,01.02=b) 02=G2";
    // 010 has no dot, but it begins with 01 and so joins that group. Renumbering then gives it the
    // next number there, 01.03.
    QTest::newRow("010 after 01 is an activity of 01")
        << QStringList{"", "01|G1", "01.01|a", "01.02|b", "010|c", "02|G2"}
        << "01=G1(01.01=a,01.02=b,010=c) 02=G2" << "01=G1(01.01=a,01.02=b,01.03=c) 02=G2";
    // Every abbreviation begins with an empty one, so even 02, which looks like a group of its
    // own, lands under Alles.
    QTest::newRow("empty first abbreviation takes every row")
        << QStringList{"", "|Alles", "01.01|a", "02|b"} << "=Alles(01.01=a,02=b)" << "01=Alles(01.01=a,01.02=b)";
    // With one dot in each abbreviation there is nothing to tell groups from activities, so all
    // rows stay on the top level and are renumbered 01, 02, 03.
    QTest::newRow("same number of dots loads flat")
        << QStringList{"", "01.01|a", "02.05|b", "  ", "03.01|c"} << "01.01=a 02.05=b 03.01=c" << "01=a 02=b 03=c";
    QTest::newRow("bare descriptions") << QStringList{"ignored", "Planung", "Bauleitung"} << "=Planung =Bauleitung"
                                       << "01=Planung 02=Bauleitung";
}

void TestTreeGridRules::activitiesGroupedAndNumbered()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, loaded);
    QFETCH(QString, renumbered);
    TTaetigItem root;
    root.LoadFromStringList(lines);
    QCOMPARE(describeTaetig(root), loaded);
    QVERIFY(!root.PartialLoad());
    root.GenerateKuerzel();
    QCOMPARE(describeTaetig(root), renumbered);
}

void TestTreeGridRules::hundredActivitiesTakeThreeDigits()
{
    QStringList lines{QString(), QStringLiteral("01|G")};
    // The 2 is a minimum width, so the input runs from 01.01 to 01.99 and then 01.100. Renumbering
    // has to bring all of them to three digits.
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("01.%1|t%2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(i);
    TTaetigItem root;
    root.LoadFromStringList(lines);
    root.GenerateKuerzel();
    const THierarchieItem* group = root.GetFirstChild();
    QCOMPARE(group->ChildCount(), 100);
    // The width is chosen for each level: 100 activities need three digits, while the single group
    // keeps 01.
    QCOMPARE(static_cast<const TTaetigItem*>(group->GetFirstChild())->Kuerzel(), QStringLiteral("01.001"));
    QCOMPARE(static_cast<const TTaetigItem*>(group->GetLastChild())->Kuerzel(), QStringLiteral("01.100"));

    // A hundred groups: 001 ... 100.
    QStringList flat{QString()};
    for (int i = 0; i < 100; ++i)
        flat << QStringLiteral("g%1").arg(i);
    // Loading again replaces the old tree. If the former group were still there, the last number
    // would be 101, not 100.
    root.LoadFromStringList(flat);
    root.GenerateKuerzel();
    QCOMPARE(static_cast<const TTaetigItem*>(root.GetFirstChild())->Kuerzel(), QStringLiteral("001"));
    QCOMPARE(static_cast<const TTaetigItem*>(root.GetLastChild())->Kuerzel(), QStringLiteral("100"));
}

// Renumbering again after moves: moved items and the ones after them change, the others keep
// theirs; a picker keyed by abbreviation finds every item by its abbreviation.
void TestTreeGridRules::renumberAfterMove()
{
    TTaetigItem root;
    root.LoadFromStringList({QString(), "01|G1", "01.01|a", "01.02|b", "02|G2", "02.01|c", "02.02|d"});
    // Visits groups and activities alike, depth first. The setting has to be in place before
    // GenerateKuerzel(), as it makes Index follow the abbreviation.
    for (THierarchieItem* i = root.GetFirstChild(); i; i = i->GetNextSubOf(&root))
        static_cast<TTaetigItem*>(i)->PopUpTaetigTyp = pttKuerzel;
    // Compares every item in the tree, so one whose Index still holds its old number after a move
    // is found.
    const auto keyedByAbbreviation = [&root] {
        for (THierarchieItem* i = root.GetFirstChild(); i; i = i->GetNextSubOf(&root))
            if (const auto* t = static_cast<const TTaetigItem*>(i); t->Index != t->Kuerzel())
                return false;
        return true;
    };
    root.GenerateKuerzel();
    QCOMPARE(describeTaetig(root), QStringLiteral("01=G1(01.01=a,01.02=b) 02=G2(02.01=c,02.02=d)"));
    QVERIFY(keyedByAbbreviation());

    THierarchieItem* g1 = root.GetFirstChild();
    // b arrives as 02.01 and pushes c and d to 02.02 and 02.03, while a in front of the gap keeps
    // 01.01.
    g1->GetLastChild()->MoveTo(g1->GetNextSibling(), mpFirst);  // b to the front of G2
    root.GenerateKuerzel();
    QCOMPARE(describeTaetig(root), QStringLiteral("01=G1(01.01=a) 02=G2(02.01=b,02.02=c,02.03=d)"));
    QVERIFY(keyedByAbbreviation());
    // g1 still points to the same group. Once it is last, G2 becomes 01 and passes the new number
    // on to its activities, and a turns from 01.01 into 02.01.
    g1->MoveTo(&root, mpLast);
    root.GenerateKuerzel();
    QCOMPARE(describeTaetig(root), QStringLiteral("01=G2(01.01=b,01.02=c,01.03=d) 02=G1(02.01=a)"));
    QVERIFY(keyedByAbbreviation());
}

// "shown" lists the visible groups, each with its visible activities after a colon. Field 0
// searches the description and field 1 the remark.
void TestTreeGridRules::activityFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("fromStart");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no filter") << "" << false << 0 << "G1:Planung,Bauleitung G2:Entwurf G3";
    QTest::newRow("two letters anywhere, any case") << "AN" << false << 0 << "G1:Planung";
    QTest::newRow("two letters from the start") << "pl" << true << 0 << "G1:Planung";
    QTest::newRow("from the start misses the middle") << "an" << true << 0 << "";
    QTest::newRow("the remark") << "eilig" << false << 1 << "G2:Entwurf";
    // A group appears only for the sake of a matching activity. For the same reason the empty G3
    // is listed in the unfiltered row alone.
    QTest::newRow("group text alone does not count") << "G1" << false << 0 << "";
}

void TestTreeGridRules::activityFilter()
{
    QFETCH(QString, filter);
    QFETCH(bool, fromStart);
    QFETCH(int, field);
    QFETCH(QString, shown);
    TTaetigItem root;
    root.LoadFromStringList({QString(), QStringLiteral("01|G1"), QStringLiteral("01.01|Planung"),
                             QStringLiteral("01.02|Bauleitung"), QStringLiteral("02|G2"),
                             QStringLiteral("02.01|Entwurf"), QStringLiteral("03|G3")});
    // Found by description, because Index holds that unless PopUpTaetigTyp is set to the
    // abbreviation as in renumberAfterMove(). The capital E in the remark checks that upper and
    // lower case are ignored there too.
    static_cast<TTaetigItem*>(TreeGridFindByIndex(root, QStringLiteral("Entwurf")))->Bemerkung =
        QStringLiteral("sehr Eilig");
    // The three search settings are made on the root and apply to every item below it.
    root.SetFilter(filter);
    root.SetSearchOnlyFromStart(fromStart);
    root.SetSearchFieldIndex(field);
    QStringList parts;
    for (THierarchieItem* g = root.GetFirstChild(); g; g = g->GetNextSibling()) {
        if (!g->ShowInTree(nullptr))
            continue;
        QStringList kids;
        for (THierarchieItem* c = g->GetFirstChild(); c; c = c->GetNextSibling())
            if (c->ShowInTree(nullptr))
                kids << static_cast<TTaetigItem*>(c)->Bezeich();
        parts << static_cast<TTaetigItem*>(g)->Bezeich() + (kids.isEmpty() ? QString() : QLatin1Char(':') + kids.join(QLatin1Char(',')));
    }
    QCOMPARE(parts.join(QLatin1Char(' ')), shown);
}

void TestTreeGridRules::twoGridsSearchApart()
{
    // The activities window filters; an activity picker opened meanwhile builds its own list.
    TTaetigItem window;
    window.LoadFromStringList({QString(), QStringLiteral("Planung"), QStringLiteral("Bauleitung")});
    window.SetFilter(QStringLiteral("plan"));
    TTaetigItem picker;
    // The picker is loaded after the window has set its filter, so a filter shared between trees
    // would hide Bauleitung here as well. Each root has to keep its own.
    picker.LoadFromStringList({QString(), QStringLiteral("Planung"), QStringLiteral("Bauleitung")});
    QVERIFY(picker.Filter().isEmpty());
    QCOMPARE(window.Filter(), QStringLiteral("plan"));
    QVERIFY(!window.GetLastChild()->ShowInTree(nullptr));
    QVERIFY(picker.GetLastChild()->ShowInTree(nullptr));
}

void TestTreeGridRules::sortByDescription()
{
    TTaetigItem root;
    root.LoadFromStringList({QString(), QStringLiteral("01|G"), QStringLiteral("01.01|zeichnen"),
                             QStringLiteral("01.02|Entwurf"), QStringLiteral("01.03|Bauen"), QStringLiteral("01.04|abstimmen")});
    // Sorting ignores case: by character code, Bauen and Entwurf would come before abstimmen. The
    // numbers are then given out in the new order, so abstimmen changes from 01.04 to 01.01.
    static_cast<TTaetigItem*>(root.GetFirstChild())->SortItems();
    root.GenerateKuerzel();
    QCOMPARE(describeTaetig(root), QStringLiteral("01=G(01.01=abstimmen,01.02=Bauen,01.03=Entwurf,01.04=zeichnen)"));
}

VARODAN_TEST_GUILESS_MAIN(TestTreeGridRules)
#include "tst_TreeGridRules.moc"
