// What the service's master-data lists delete, update and add among the local rows: the plain
// rules without a database, one table of cases per kind of list.
#include "MasterMirror.h"
#include "TestMain.h"

#include <QTest>

#include <algorithm>

namespace {

// "id:key1:key2:value", in ID order
std::vector<TMirrorLocalRow> localRows(const QStringList& specs)
{
    // The fields are taken by position, so a spec needs three colons. split() keeps empty parts:
    // "2:P2::Büro" gives ID 2, key {"P2", ""} and value "Büro". A colon inside a value would cut
    // it short, because the fifth part is not read.
    std::vector<TMirrorLocalRow> out;
    for (const QString& s : specs) {
        const QStringList f = s.split(QLatin1Char(':'));
        out.push_back({f.at(0).toLongLong(), {f.at(1), f.at(2)}, f.at(3)});
    }
    return out;
}

// "key1:key2:value"
QList<TMirrorServiceRow> serviceRows(const QStringList& specs)
{
    QList<TMirrorServiceRow> out;
    for (const QString& s : specs) {
        // These specs carry no ID, so the value is the third part: "P1:A:Ausbau" gives key {"P1",
        // "A"} and value "Ausbau". A local spec passed here by mistake would take its ID for the
        // first key.
        const QStringList f = s.split(QLatin1Char(':'));
        out << TMirrorServiceRow{{f.at(0), f.at(1)}, f.at(2)};
    }
    return out;
}

// Deletes "D<id>", then updates "U<id> key1/key2=value" (of a row inserted before:
// "U#<step> ...") and inserts "I key1/key2=value".
QStringList planText(const TMirrorPlan& plan)
{
    // The text keeps the order within Delete and within Steps, so the tables check order as well
    // as content. It puts the deletes first, whatever the plan holds, and cannot show how they
    // interleave with the steps.
    QStringList out;
    for (const qint64 id : plan.Delete)
        out << QStringLiteral("D%1").arg(id);
    for (const TMirrorStep& s : plan.Steps) {
        // InsertStep is tested before RowId: from 0 upwards it names the earlier step that added
        // the row. "U#0 P9/=B" thus updates the row that step 0, "I P9/=A", adds.
        if (s.Action == TMirrorAction::Insert)
            out << QStringLiteral("I %1/%2=%3").arg(s.Key.first, s.Key.second, s.Value);
        else if (s.InsertStep >= 0)
            out << QStringLiteral("U#%1 %2/%3=%4").arg(s.InsertStep).arg(s.Key.first, s.Key.second, s.Value);
        else
            out << QStringLiteral("U%1 %2/%3=%4").arg(s.RowId).arg(s.Key.first, s.Key.second, s.Value);
    }
    return out;
}

// Counts by the first letter, which is enough because planText() starts its lines with D, U or I.
// A new kind of line must not begin with I.
int inserts(const QStringList& text)
{
    return int(std::count_if(text.cbegin(), text.cend(), [](const QString& t) { return t.startsWith(u'I'); }));
}

}  // namespace

class TstMasterMirror final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row, so
    // the two must be renamed together.
    void keyed_data();
    void keyed();
    void taetig_data();
    void taetig();
};

void TstMasterMirror::keyed_data()
{
    // The column names and types must match the QFETCH lines of keyed(), which look the values up
    // by name at run time.
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QStringList>("service");
    QTest::addColumn<QStringList>("plan");
    QTest::newRow("same list: nothing written") << QStringList{"1:P1::Bau", "2:P2::Büro"}
                                                 << QStringList{"P1::Bau", "P2::Büro"} << QStringList{};
    QTest::newRow("changed value updates the row") << QStringList{"1:P1::Bau"} << QStringList{"P1::Neubau"}
                                                   << QStringList{"U1 P1/=Neubau"};
    QTest::newRow("new key is added") << QStringList{"1:P1::Bau"} << QStringList{"P1::Bau", "P2::Büro"}
                                      << QStringList{"I P2/=Büro"};
    QTest::newRow("unlisted row is deleted") << QStringList{"1:P1::Bau", "2:P2::Büro"} << QStringList{"P2::Büro"}
                                             << QStringList{"D1"};
    QTest::newRow("empty local table takes all") << QStringList{} << QStringList{"P1:A:Ausbau", "P1:B:Bau"}
                                                 << QStringList{"I P1/A=Ausbau", "I P1/B=Bau"};
    // Local row 1 equals P1/A and stays unwritten. P2/A is not listed, so row 2 goes, and P1/B is
    // new although P1 is already known.
    QTest::newRow("two-part key: the second part counts")
        << QStringList{"1:P1:A:Ausbau", "2:P2:A:Ausbau"} << QStringList{"P1:A:Ausbau", "P1:B:Ausbau"}
        << QStringList{"D2", "I P1/B=Ausbau"};
    // The first local row of a key is the service's; its later twins are left alone.
    QTest::newRow("local twins: the first takes the value")
        << QStringList{"1:P1::Alt", "2:P1::Alt"} << QStringList{"P1::Neu"} << QStringList{"U1 P1/=Neu"};
    // Each value is compared with what the step before left: Bau becomes A, A becomes B, and the
    // third entry equals B and yields no step.
    QTest::newRow("service lists a known key twice: the last value stays")
        << QStringList{"1:P1::Bau"} << QStringList{"P1::A", "P1::B", "P1::B"} << QStringList{"U1 P1/=A", "U1 P1/=B"};
    QTest::newRow("service lists a new key twice: added, then updated")
        << QStringList{} << QStringList{"P9::A", "P9::B"} << QStringList{"I P9/=A", "U#0 P9/=B"};
    // "p1" and "P1" are two keys, so the case gives a delete and an insert where a compare without
    // case would give nothing.
    QTest::newRow("key compare is exact") << QStringList{"1:p1::Bau"} << QStringList{"P1::Bau"}
                                          << QStringList{"D1", "I P1/=Bau"};
    QTest::newRow("empty list deletes every row") << QStringList{"1:P1::Bau", "2:P2::Büro"} << QStringList{}
                                                  << QStringList{"D1", "D2"};
}

void TstMasterMirror::keyed()
{
    QFETCH(QStringList, local);
    QFETCH(QStringList, service);
    QFETCH(QStringList, plan);
    // localRows() keeps the order of the specs, so a new case must list its local rows by
    // ascending ID.
    const TMirrorPlan p = PlanKeyedMirror(localRows(local), serviceRows(service));
    QCOMPARE(planText(p), plan);
    // The expected count comes from the expected text, so a case needs no column for it and the
    // two cannot drift apart.
    QCOMPARE(p.Inserts, inserts(plan));
}

void TstMasterMirror::taetig_data()
{
    // key1 is the description (the service's key), the value the short name.
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QStringList>("service");
    QTest::addColumn<QStringList>("plan");
    QTest::newRow("same list: nothing written") << QStringList{"1:Planung::PL", "2:Bauleitung::BL"}
                                                 << QStringList{"Planung::PL", "Bauleitung::BL"} << QStringList{};
    QTest::newRow("short name changed") << QStringList{"1:Planung::PL"} << QStringList{"Planung::PLA"}
                                        << QStringList{"U1 Planung/=PLA"};
    // Row 2 goes because "Alt" is not listed. Row 1 is then the only kept row and takes entry 1,
    // which it already equals. Entry 2 has no row left and is inserted.
    QTest::newRow("unlisted row goes, the surplus is added")
        << QStringList{"1:Planung::PL", "2:Alt::AL"} << QStringList{"Planung::PL", "Neu::NE"}
        << QStringList{"D2", "I Neu/=NE"};
    // The kept rows take the list's entries by position, in ID order.
    QTest::newRow("other order: kept rows rewritten by position")
        << QStringList{"1:Planung::PL", "2:Bauleitung::BL"} << QStringList{"Bauleitung::BL", "Planung::PL"}
        << QStringList{"U1 Bauleitung/=BL", "U2 Planung/=PL"};
    // Equal short names say nothing: the descriptions decide what is rewritten.
    QTest::newRow("other order, equal short names: rewritten by position")
        << QStringList{"1:Planung::1", "2:Bauleitung::1"} << QStringList{"Bauleitung::1", "Planung::1"}
        << QStringList{"U1 Bauleitung/=1", "U2 Planung/=1"};
    QTest::newRow("empty local table takes all") << QStringList{} << QStringList{"Planung::PL"}
                                                 << QStringList{"I Planung/=PL"};
    QTest::newRow("empty list deletes every row") << QStringList{"1:Planung::PL"} << QStringList{}
                                                  << QStringList{"D1"};
}

void TstMasterMirror::taetig()
{
    QFETCH(QStringList, local);
    QFETCH(QStringList, service);
    QFETCH(QStringList, plan);
    // Same helpers and text form as keyed(), but rows are matched by position after the deletes. A
    // changed order therefore shows up as updates here, where the key rules would write nothing.
    const TMirrorPlan p = PlanTaetigMirror(localRows(local), serviceRows(service));
    QCOMPARE(planText(p), plan);
    QCOMPARE(p.Inserts, inserts(plan));
}

// The .moc include below has to stay in this file: the Q_OBJECT class is defined in a .cpp, and
// its generated code needs the full class before it.
VARODAN_TEST_GUILESS_MAIN(TstMasterMirror)
#include "tst_MasterMirror.moc"
