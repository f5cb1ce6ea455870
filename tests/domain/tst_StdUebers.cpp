/*
 * Feeds hours into a two-level tree and checks its sums in both directions: per first-level entry
 * across its children, and per second-level name across all entries. Entries are created on first
 * use and found again by name, so repeated additions accumulate. Each test starts with its own
 * tree.
 */
#include "StdUebers.h"
#include "TestMain.h"

#include <QObject>
#include <QTest>

// The hours overview's two-level sum tree.
class TestStdUebers final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sumsPerLevel()
    {
        TStdUebers t;
        t.AddLevel2Sum(QStringLiteral("200"), QStringLiteral("202401"), 4.0);
        t.AddLevel2Sum(QStringLiteral("100"), QStringLiteral("202401"), 2.5);
        t.AddLevel2Sum(QStringLiteral("200"), QStringLiteral("202402"), 1.0);
        t.AddLevel2Sum(QStringLiteral("200"), QStringLiteral("202401"), 0.5);

        QCOMPARE(t.Level1Count(), 2);
        // Insertion order, not sorted: the rows come as the query gave them.
        QCOMPARE(t.Level1(0)->Name, QStringLiteral("200"));
        QCOMPARE(t.Level1(1)->Name, QStringLiteral("100"));
        // 4.0 + 0.5 for 202401 and 1.0 for 202402; the repeated month adds to its child, which
        // leaves two children.
        QCOMPARE(t.Level1(0)->fStdSum, 5.5);
        QCOMPARE(t.Level1(0)->ChildCount(), 2);
        // 4.5 from entry 200 plus 2.5 from entry 100. A name that occurs nowhere sums to 0.
        QCOMPARE(t.SumOfLevel2(QStringLiteral("202401")), 7.0);
        QCOMPARE(t.SumOfLevel2(QStringLiteral("202402")), 1.0);
        QCOMPARE(t.SumOfLevel2(QStringLiteral("202403")), 0.0);
        QCOMPARE(t.StdSum(), 8.0);
    }

    void descriptionKeptOnce()
    {
        TStdUebers t;
        t.AddLevel1Item(QStringLiteral("AB"), QStringLiteral("Anna Berg"));
        t.AddLevel2Sum(QStringLiteral("AB"), QStringLiteral("202401"), 1.0);
        // Adding a known name returns the existing entry, and the new text is ignored.
        QCOMPARE(t.AddLevel1Item(QStringLiteral("AB"), QStringLiteral("other"))->fBezeich,
                 QStringLiteral("Anna Berg"));
        QCOMPARE(t.Level1Count(), 1);
        // An entry created by adding hours has no description.
        t.AddLevel2Sum(QStringLiteral("CD"), QStringLiteral("202401"), 1.0);
        QVERIFY(t.Level1(1)->fBezeich.isEmpty());
    }

    // Clear has to reset the running total and the name lookup along with the entries; a leftover
    // of either would show in the second addition.
    void clearEmptiesTreeAndTotal()
    {
        TStdUebers t;
        t.AddLevel2Sum(QStringLiteral("100"), QStringLiteral("202401"), 3.0);
        t.Clear();
        QCOMPARE(t.Level1Count(), 0);
        QCOMPARE(t.StdSum(), 0.0);
        // A name seen before the clear is created afresh.
        t.AddLevel2Sum(QStringLiteral("100"), QStringLiteral("202401"), 1.0);
        QCOMPARE(t.Level1Count(), 1);
        QCOMPARE(t.StdSum(), 1.0);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestStdUebers)
#include "tst_StdUebers.moc"
