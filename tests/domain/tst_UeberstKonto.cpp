/*
 * Checks the running overtime and holiday balances of TUeberstKtoWork, first on rows built in
 * memory, then on rows stored in Soll_Ist. The calculation cases turn short texts into month
 * objects, call Rechnen and compare the cumulated values in Monate() order. The database cases
 * share one table, so each empties it first and inserts its own rows. SetMA must name the employee
 * before LoadFromDB builds the tree of years with their months below. Edits come before Rechnen,
 * and Rechnen before SaveToDB, so that the stored balances reflect them.
 */
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "UeberstKontoWork.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// "monat soll ist abbau urlaub [u=manual overtime] [h=manual holiday]"
std::unique_ptr<TUeberstMonat> kontoMonat(const QString& desc)
{
    const QStringList p = desc.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto m = std::make_unique<TUeberstMonat>();
    m->Monat = p.at(0);
    m->SollStd = p.at(1).toDouble();
    m->IstStd = p.at(2).toDouble();
    m->StdAbbau = p.at(3).toDouble();
    m->StdUrlaub = p.at(4).toDouble();
    // mid(5) is empty when nothing follows the five fields, so the manual values stay unset.
    // Otherwise the two-character prefix picks the setter: "u=10" calls SetUeberstMan(10).
    for (const QString& extra : p.mid(5)) {
        if (extra.startsWith(QLatin1String("u=")))
            m->SetUeberstMan(extra.mid(2).toDouble());
        else if (extra.startsWith(QLatin1String("h=")))
            m->SetUrlaubMan(extra.mid(2).toDouble());
    }
    return m;
}

QList<double> kontoNumbers(const QString& text)
{
    QList<double> result;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        result << part.toDouble();
    return result;
}

}  // namespace

// The overtime and holiday account of one employee over Soll_Ist, both engines.
class TestUeberstKonto final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rechnen_data();
    void rechnen();
    void loadTree();
    void saveRoundTrip();

private:
    // An invalid QVariant for ueberstMan is stored as NULL, meaning no manual overtime.
    void row(const QString& nr, const QString& monat, double soll, double ist, double urlaub, const QVariant& ueberstMan);

    TestDatabase m_tdb;
};

void TestUeberstKonto::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(u"Soll_Ist"), true))
        ExecSql(m_tdb.db(), s);
}

void TestUeberstKonto::row(const QString& nr, const QString& monat, double soll, double ist, double urlaub,
                           const QVariant& ueberstMan)
{
    // The cumulated columns are left out, so they stay NULL until a save writes them;
    // saveRoundTrip uses this to see that a row was not touched.
    ExecQuery(m_tdb.db(),
              QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, IstStunden, StdAbbau, StdUrlaub, UeberstMan, "
                             "BemerkUeberst) VALUES (:nr, :m, :s, :i, 0, :u, :um, :b)"),
              {{QStringLiteral(":nr"), nr}, {QStringLiteral(":m"), monat}, {QStringLiteral(":s"), soll},
               {QStringLiteral(":i"), ist}, {QStringLiteral(":u"), urlaub}, {QStringLiteral(":um"), ueberstMan},
               {QStringLiteral(":b"), QStringLiteral("alt")}});
}

void TestUeberstKonto::rechnen_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("ueberst");
    QTest::addColumn<QString>("urlaub");

    // A month ending in 00 is the opening row of its year. Its StdUrlaub is added as entitlement,
    // while that of a month is subtracted as hours taken: 200 - 16 = 184, then 184 - 8 = 176.
    QTest::newRow("holiday entitlement and hours taken")
        << QStringList{"202400 0 0 0 200", "202401 0 0 0 16", "202402 0 0 0 8"} << "0 0 0" << "200 184 176";
    // A month adds IstStd - SollStd - StdAbbau: 172 - 168 - 2 = 2. 209902 has no hours yet, so its
    // target of 160 is not charged; 209903 adds 5. The distant year keeps the case independent of
    // the day it runs.
    QTest::newRow("future month without bookings keeps the balance")
        << QStringList{"209900 0 0 0 0", "209901 168 172 2 0", "209902 160 0 0 0", "209903 160 165 0 0"}
        << "0 2 2 7" << "0 0 0 0";
    // as the recalculation counts: February to November owe their target hours
    QTest::newRow("past months without bookings owe their target hours")
        << QStringList{"202400 0 0 0 0", "202401 168 172 2 0", "202402 160 0 0 0", "202403 160 165 0 0"}
        << "0 2 -158 -153" << "0 0 0 0";
    // 202402 would bring the sum to 2 + 40 = 42, but the manual 10 takes its place and 202403 goes
    // on from there: 10 + 3 = 13.
    QTest::newRow("manual overtime restarts the sum")
        << QStringList{"202400 0 0 0 0", "202401 168 172 2 0", "202402 160 200 0 0 u=10", "202403 160 163 0 0"}
        << "0 2 10 13" << "0 0 0 0";
    QTest::newRow("opening row does not count its hours")
        << QStringList{"202400 100 150 0 30", "202401 100 90 0 8"} << "0 -10" << "30 22";
    // The opening row of 2024 keeps the overtime of 10 and adds its entitlement to the holiday
    // left over: 160 + 200 = 360.
    QTest::newRow("balances run on across years")
        << QStringList{"202300 0 0 0 200", "202312 160 170 0 40", "202400 0 0 0 200", "202401 160 165 0 8"}
        << "0 10 10 15" << "200 160 360 352";
    // The manual 25 replaces both the carried 160 and the new 200, so January ends at 25 - 5 = 20.
    QTest::newRow("manual holiday balance on the opening row")
        << QStringList{"202300 0 0 0 200", "202312 0 0 0 40", "202400 0 0 0 200 h=25", "202401 0 0 0 5"}
        << "0 0 0 0" << "200 160 25 20";
    // the year gets an unstored opening row, so its first month stays a month
    QTest::newRow("year without opening row")
        << QStringList{"202403 160 170 0 8", "202404 160 150 0 0"} << "0 10 0" << "0 -8 -8";
    // Four rows give five balances, because 2024 gets an opening row of 0 in front of January.
    // 2025 has its own, which lifts the holiday from -8 to 92.
    QTest::newRow("January without opening row")
        << QStringList{"202401 160 170 0 8", "202402 160 160 0 0", "202500 0 0 0 100", "202501 160 150 0 0"}
        << "0 10 10 10 0" << "0 -8 -8 92 92";
}

void TestUeberstKonto::rechnen()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, ueberst);
    QFETCH(QString, urlaub);
    TUeberstKtoWork konto;
    for (const QString& r : rows)
        konto.AddMonat(kontoMonat(r));
    konto.Rechnen();
    QList<double> gotUeberst;
    QList<double> gotUrlaub;
    // Monate() can hold more entries than were added, so the balances are collected from it and
    // not matched to rows by index.
    for (const TUeberstMonat* m : konto.Monate()) {
        gotUeberst << m->UeberstKum;
        gotUrlaub << m->UrlaubKum;
        // only an opening row stands for its year; every month shows as a month
        QCOMPARE(m->Typ == stHeader, m->IsOpeningRow());
    }
    QCOMPARE(gotUeberst, kontoNumbers(ueberst));
    QCOMPARE(gotUrlaub, kontoNumbers(urlaub));
}

void TestUeberstKonto::loadTree()
{
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM Soll_Ist"));
    // Inserted out of order and with a row of another employee, so that the order and the
    // selection checked below must come from LoadFromDB.
    row(QStringLiteral("001"), QStringLiteral("202401"), 160, 170, 8, QVariant());
    row(QStringLiteral("001"), QStringLiteral("202300"), 0, 0, 200, QVariant());
    row(QStringLiteral("001"), QStringLiteral("202400"), 0, 0, 210, 4.5);
    row(QStringLiteral("001"), QStringLiteral("202312"), 160, 150, 16, QVariant());
    row(QStringLiteral("002"), QStringLiteral("202401"), 1, 2, 3, QVariant());

    TUeberstKtoWork konto;
    konto.SetMA(QStringLiteral("001"));
    konto.LoadFromDB();
    QCOMPARE(konto.UstList()->ChildCount(), 2);
    auto* y2023 = static_cast<TUeberstMonat*>(konto.UstList()->GetFirstChild());
    auto* y2024 = static_cast<TUeberstMonat*>(y2023->GetNextSibling());
    QCOMPARE(y2023->Monat, QStringLiteral("202300"));
    QCOMPARE(y2023->Typ, stHeader);
    QCOMPARE(y2023->ChildCount(), 1);
    QCOMPARE(y2024->Jahr(), QStringLiteral("2024"));
    // A second child would mean that the January of employee 002 was loaded too.
    QCOMPARE(y2024->ChildCount(), 1);
    auto* jan = static_cast<TUeberstMonat*>(y2024->GetFirstChild());
    QCOMPARE(jan->Typ, stNode);
    QCOMPARE(jan->IstStd, 170.0);
    // NULL must load as no manual value and not as a manual 0, which would restart the sum.
    QVERIFY(!y2023->UseUeberstMan());
    QVERIFY(y2024->UseUeberstMan());
    QCOMPARE(y2024->UeberstMan(), 4.5);
    QCOMPARE(jan->BemerkUeberst, QStringLiteral("alt"));

    // Loading again replaces the tree.
    konto.LoadFromDB();
    // Two opening rows and two months; appending to the old tree would give 8.
    QCOMPARE(konto.Monate().size(), 4);
}

void TestUeberstKonto::saveRoundTrip()
{
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM Soll_Ist"));
    row(QStringLiteral("001"), QStringLiteral("202400"), 0, 0, 200, 3.0);
    row(QStringLiteral("001"), QStringLiteral("202401"), 160, 170, 16, QVariant());
    row(QStringLiteral("001"), QStringLiteral("202402"), 160, 165, 8, QVariant());
    row(QStringLiteral("002"), QStringLiteral("202401"), 1, 2, 3, QVariant());

    TUeberstKtoWork konto;
    konto.SetMA(QStringLiteral("001"));
    konto.LoadFromDB();
    QList<TUeberstMonat*> rows = konto.Monate();
    // Index 0 is the opening row. Without its 3.0 the overtime runs 0, 10, 15; with it, 202402
    // would end at 18.
    rows[0]->SetUseUeberstMan(false);  // the manual value goes: NULL is stored
    rows[2]->SetUrlaubMan(100);
    rows[2]->BemerkUrlaub = QStringLiteral("Übertrag geprüft");
    // The row objects must survive this call, since rows[1]->ID is read afterwards.
    konto.Rechnen();
    // A row deleted by someone else meanwhile is skipped, not written back.
    ExecQuery(m_tdb.db(), QStringLiteral("DELETE FROM Soll_Ist WHERE ID = :id"), {{QStringLiteral(":id"), rows[1]->ID}});
    konto.SaveToDB();

    QSqlQuery q = ExecQuery(m_tdb.db(),
                            QStringLiteral("SELECT Monat, UeberstKum, UeberstMan, UrlaubKum, UrlaubMan, BemerkUrlaub "
                                           "FROM Soll_Ist WHERE NR = :nr ORDER BY Monat"),
                            {{QStringLiteral(":nr"), QStringLiteral("001")}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("202400"));
    QCOMPARE(q.value(1).toDouble(), 0.0);
    QVERIFY(q.value(2).isNull());
    QCOMPARE(q.value(3).toDouble(), 200.0);
    QVERIFY(q.value(4).isNull());
    QVERIFY(q.next());
    // 202401 would come first here if the save had inserted the deleted row again.
    QCOMPARE(q.value(0).toString(), QStringLiteral("202402"));
    // Still includes the 10 hours of 202401, as the balance was calculated before that row was
    // deleted: 10 + 5 = 15.
    QCOMPARE(q.value(1).toDouble(), 15.0);
    // The manual 100 replaces 200 - 16 - 8 = 176 and is stored both as balance and as manual
    // value.
    QCOMPARE(q.value(3).toDouble(), 100.0);
    QCOMPARE(q.value(4).toDouble(), 100.0);
    QCOMPARE(q.value(5).toString(), QStringLiteral("Übertrag geprüft"));
    QVERIFY(!q.next());
    // Another employee's rows stay as they were.
    QSqlQuery other = ExecQuery(m_tdb.db(), QStringLiteral("SELECT UeberstKum FROM Soll_Ist WHERE NR = :nr"),
                                {{QStringLiteral(":nr"), QStringLiteral("002")}});
    QVERIFY(other.next());
    QVERIFY(other.value(0).isNull());
}

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included after it, at the
// end.
VARODAN_TEST_GUILESS_MAIN(TestUeberstKonto)
#include "tst_UeberstKonto.moc"
