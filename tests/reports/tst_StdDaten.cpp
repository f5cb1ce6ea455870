/*
 * Reads an employee's month from a filled test database into TStdZettel and compares the grid that
 * results with figures worked out by hand. DBLesen builds the columns from the settings made
 * before it, SetColumnsToPages then spreads them over pages, and CountRunPages does this for
 * several employees and months with one grid object. The target hours are also held against
 * TSollStdBerechnung, so that both ways of working them out stay equal. The tests share one
 * database and rely on its entries for March and April 2024.
 */
#include "SollIst.h"
#include "StdDaten.h"
#include "StzFixture.h"
#include "TestMain.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// "Nummer/TLeistKuerzel=total" of every column, in grid order.
QString stzColumns(const TStdZettel& z)
{
    // Stunden is indexed by the day of the month from 1 to 31, and index 32 holds the column's
    // total. A blank column has neither number nor short name and therefore reads "/=0.00".
    QStringList cols;
    for (int i = 0; i < z.ColumnCount(); ++i)
        cols << z.Column(i).Nummer + u'/' + z.Column(i).TLeistKuerzel + u'='
                    + QString::number(z.Column(i).Stunden[32], 'f', 2);
    return cols.join(u' ');
}

// Gives the page number of each column in grid order, such as "1,1,2" for three columns with the
// last on page 2. A grid without columns gives an empty text.
QString stzPages(const TStdZettel& z)
{
    QStringList pages;
    for (int i = 0; i < z.ColumnCount(); ++i)
        pages << QString::number(z.Column(i).Page);
    return pages.join(u',');
}

}  // namespace

// The time sheet's grid over a small month of entries, on both engines: columns, sums, the
// month's bounds, conditional columns from hostile stored settings, pages and the run's count.
class TestStdDaten final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        FillStzFixture(m_tdb, m_dir.path());
    }
    void cleanupTestCase() { FreeStzFixture(); }

    void dbLesen_data()
    {
        QTest::addColumn<QString>("kuerzel");
        QTest::addColumn<int>("monat");
        QTest::addColumn<bool>("mitTeilleist");
        QTest::addColumn<bool>("mitPausen");
        QTest::addColumn<bool>("mitSollStd");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("leerspalten");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<double>("istStd");
        // P2's last entry at 23:59:59.5 of March 31 counts; April 1 at 00:00 and February do not.
        QTest::newRow("one cell per project and day") << "MS" << 3 << false << false << false << int(sspNone) << 0
                                                      << true << "P1/=3.50 P2/=4.00 U5/=4.00" << 7.5;
        // P1's 3.50 hours split into 2.00 for A and 1.50 for B. The worked hours stay at 3.50 +
        // 4.00 = 7.50 because U5's 4.00 hours are overtime reduction and do not count.
        QTest::newRow("partial services in own columns")
            << "MS" << 3 << true << false << false << int(sspNone) << 0 << true
            << "P1/A=2.00 P1/B=1.50 P2/=4.00 U5/=4.00" << 7.5;
        // The order is fixed: projects, blank columns, breaks, target hours, sum. The target is 21
        // working days of 8 hours, 168 in all, and it does not enter the sum of 7.50.
        QTest::newRow("all extra columns, sum last")
            << "MS" << 3 << false << true << true << int(sspLast) << 2 << true
            << "P1/=3.50 P2/=4.00 U5/=4.00 /=0.00 /=0.00 Pause/=0.50 Soll/=168.00 /Summe=7.50" << 7.5;
        QTest::newRow("sum first") << "MS" << 3 << false << false << false << int(sspFirst) << 0 << true
                                   << "/Summe=7.50 P1/=3.50 P2/=4.00 U5/=4.00" << 7.5;
        // A month without entries returns false but still builds its extra columns, so the result
        // alone does not tell whether there is a grid. June 2024 has 20 working days, which gives
        // 160 target hours.
        QTest::newRow("month without entries keeps the extra columns")
            << "MS" << 6 << false << true << true << int(sspLast) << 1 << false
            << "/=0.00 Pause/=0.00 Soll/=160.00 /Summe=0.00" << 0.0;
        // Unlike a month without entries, a short name that is not found leaves no column at all,
        // not even the blank one or the sum.
        QTest::newRow("unknown short name gives an empty grid")
            << "XX" << 3 << false << true << true << int(sspLast) << 1 << false << "" << 0.0;
        QTest::newRow("no short name") << "" << 3 << false << true << true << int(sspLast) << 1 << false << ""
                                       << 0.0;
    }
    void dbLesen()
    {
        QFETCH(QString, kuerzel);
        QFETCH(int, monat);
        QFETCH(bool, mitTeilleist);
        QFETCH(bool, mitPausen);
        QFETCH(bool, mitSollStd);
        QFETCH(int, pos);
        QFETCH(int, leerspalten);
        TStdZettel z(m_tdb.db());
        // A grid read before must not survive into the next one.
        QVERIFY(z.DBLesen(QStringLiteral("MS"), 3, 2024, true, true, true, sspLast));
        // The number of blank columns has to be set before the read, since DBLesen is what builds
        // the columns.
        z.SetLeerspalten(leerspalten);
        QTEST(z.DBLesen(kuerzel, monat, 2024, mitTeilleist, mitPausen, mitSollStd, TPosSumCol(pos)), "result");
        QTEST(stzColumns(z), "columns");
        QTEST(z.IstStd(), "istStd");
    }

    // Looks into single cells and sums of one grid, then reads another month into the same object.
    // With two blank columns the indexes are P1 at 0, P2 at 1, U5 at 2 and the blanks at 3 and 4.
    void daysAndSums()
    {
        TStdZettel z(m_tdb.db());
        z.SetLeerspalten(2);
        QVERIFY(z.DBLesen(QStringLiteral("MS"), 3, 2024, false, true, true, sspLast));
        QCOMPARE(z.MA().Name, QStringLiteral("Max Muster"));
        // This is not the sum of the daily target hours, which is 168 for the same month. The two
        // figures must be kept apart; neither may be derived from the other.
        QCOMPARE(z.MA().SollStunden, 160.0);
        QCOMPARE(z.MA().UeberstKum, 5.0);
        QCOMPARE(z.Column(0).Stunden[4], 3.5);  // two entries of one day in one cell
        // The entry at 23:59:59.5 on March 31 lands in the cell of the 31st, so the month's upper
        // bound has to take in the last day up to its end.
        QCOMPARE(z.Column(1).Stunden[31], 1.0);
        QCOMPARE(z.Column(3).SortNr, QStringLiteral("xxxxx01"));
        QCOMPARE(z.Column(4).SortNr, QStringLiteral("xxxxx02"));
        QCOMPARE(z.GetSumme(4), 3.5);
        QCOMPARE(z.GetSumme(6), 0.0);  // overtime reduction is no work
        QCOMPARE(z.SumColumn()->Stunden[6], 0.0);
        QCOMPARE(z.SollStd()[2], 0.0);  // Saturday
        QCOMPARE(z.SollStd()[4], 8.0);
        QCOMPARE(z.SumSonderStd(5), 4.0);
        // Half a day matches 4 hours of overtime reduction against a target of 8 hours a day.
        QCOMPARE(z.SumSonderTage(5), 0.5);
        QCOMPARE(z.DurchSchnSollStdTag(), 8.0);
        // Changes what IstStd gives: after DBLesen it is 7.5, now it is 7.5 + 4.0 = 11.5. Code
        // that needs the hours without overtime reduction has to read them before this call.
        z.DBSollIstLesen(QStringLiteral("MS"), 3, 2024);
        QCOMPARE(z.IstStd(), 11.5);  // overtime reduction included

        // The entry at midnight belongs to April and makes this read return true, while the March
        // total above leaves it out.
        QVERIFY(z.DBLesen(QStringLiteral("MS"), 4, 2024, false, false, true, sspNone));  // April 1 at 00:00
        QCOMPARE(z.SollStd()[30], 8.0);  // Tuesday
        QCOMPARE(z.SollStd()[31], 0.0);  // April has no 31st
        QCOMPARE(z.MA().SollStunden, 0.0);  // no Soll_Ist row and no holiday region
    }

    // One rule with the target-hour calculator: the entry day owes hours, the day after
    // leaving does not, an employee without an entry date owes them every working day; the
    // month's days add up to what the calculator gives for the month.
    void targetHoursFromTheEntryDay_data()
    {
        QTest::addColumn<QDate>("eintr");
        QTest::addColumn<QDate>("austr");
        QTest::addColumn<int>("day");
        QTest::addColumn<double>("before");  // the day before, within the month
        QTest::addColumn<double>("onDay");
        QTest::addColumn<double>("month");
        // March 2024: Friday 1st, 21 working days of 8 hours
        QTest::newRow("starts on a Wednesday") << QDate(2024, 3, 13) << QDate() << 13 << 0.0 << 8.0 << 104.0;
        // There is no day before the first within the month, so the "before" value of this row is
        // not compared.
        QTest::newRow("starts on the first") << QDate(2024, 3, 1) << QDate() << 1 << 0.0 << 8.0 << 168.0;
        QTest::newRow("no entry date") << QDate() << QDate() << 5 << 8.0 << 8.0 << 168.0;
        // The day of leaving still owes its hours: the 1st, the 4th to the 8th and the 11th to the
        // 13th are 9 days, which gives 72. Day 14 is the first one with none.
        QTest::newRow("leaves on a Wednesday") << QDate(2020, 1, 1) << QDate(2024, 3, 13) << 14 << 8.0 << 0.0 << 72.0;
    }
    void targetHoursFromTheEntryDay()
    {
        QFETCH(QDate, eintr);
        QFETCH(QDate, austr);
        QFETCH(int, day);
        // An invalid QDate stands for "no date" and is stored as NULL; a valid one is stored as
        // midnight of that day.
        const auto stored = [](const QDate& d) { return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(); };
        ExecQuery(m_tdb.db(), QStringLiteral("UPDATE Kostenstellen SET EintrDat = :e, AustrDat = :a WHERE NR = '0001'"),
                  {{QStringLiteral(":e"), stored(eintr)}, {QStringLiteral(":a"), stored(austr)}});
        TStdZettel z(m_tdb.db());
        const bool read = z.DBLesen(QStringLiteral("MS"), 3, 2024, false, false, true, sspLast);
        // The dates are put back before the result is checked. A failing QVERIFY leaves the
        // function at once, and the changed dates would then stay in the database for the tests
        // that follow.
        ExecQuery(m_tdb.db(), QStringLiteral("UPDATE Kostenstellen SET EintrDat = :e, AustrDat = NULL WHERE NR = '0001'"),
                  {{QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        QVERIFY(read);
        if (day > 1)
            QTEST(z.SollStd()[day - 1], "before");
        QTEST(z.SollStd()[day], "onDay");
        double sum = 0;
        for (int d = 1; d <= 31; ++d)
            sum += z.SollStd()[d];
        QTEST(sum, "month");
        TSollStdBerechnung calc(m_tdb.db());
        QCOMPARE(calc.GetSollStunden(QDate(2024, 3, 1), eintr, austr, QStringLiteral("0001")), sum);
    }

    void zusatzspalten_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("bed");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("total");
        // Two entries of March 4 decide these totals: one of 2.00 hours and one of 1.50. A
        // condition met by both gives 3.50, and one met by neither gives 0.00.
        QTest::newRow("Boolean yes") << "Bezahlt" << "=" << "ja" << 2.0;
        QTest::newRow("Boolean no") << "Bezahlt" << "=" << "False" << 1.5;
        QTest::newRow("real above") << "Faktor" << ">" << "1" << 2.0;
        QTest::newRow("real in German notation") << "Faktor" << ">=" << "0,5" << 3.5;
        // A value that cannot be read as a number matches nothing; it does not drop the condition,
        // which would let every entry through.
        QTest::newRow("real not a number") << "Faktor" << ">" << "1 or 1=1" << 0.0;
        QTest::newRow("text with a quote") << "Ort" << "=" << "O'Hara" << 1.5;
        QTest::newRow("text not equal") << "Ort" << "<>" << "O'Hara" << 2.0;
        QTest::newRow("injected text compared as text") << "Ort" << "=" << "x' OR '1'='1" << 0.0;
        QTest::newRow("condition that is no comparison") << "Bezahlt" << "=1 or 1" << "1" << 0.0;
        QTest::newRow("unknown parameter") << "Weg" << "=" << "1" << 0.0;
    }
    void zusatzspalten()
    {
        QFETCH(QString, field);
        QFETCH(QString, bed);
        QFETCH(QString, value);
        TStdZettel z(m_tdb.db());
        TZusSpalte zus;
        zus.Name = QStringLiteral("Extra");
        // For an unknown field name pp stays unset, and such a column is expected to remain in the
        // grid with a total of 0.
        if (TProjektParam* p = AllParams()->ZeitParams()->ParamByFieldName(field))
            zus.pp = *p;
        zus.Bed = bed;
        zus.Value = value;
        TZusSpalte second = zus;
        second.Name = QStringLiteral("Zweite");
        z.SetZusSpList({zus, second});
        // SetZusSpList numbers the columns by their place in the list, starting at 0; the IDs are
        // not set here.
        QCOMPARE(z.ZusSpList().at(1).ID, 1);
        QVERIFY(z.DBLesen(QStringLiteral("MS"), 3, 2024, false, false, false, sspNone));
        // Projects first, then the conditional columns in list order; they are not in the sums.
        QCOMPARE(z.Column(3).Nummer, QStringLiteral("davon"));
        QCOMPARE(z.Column(3).TLeistKuerzel, QStringLiteral("Extra"));
        QCOMPARE(z.Column(4).TLeistKuerzel, QStringLiteral("Zweite"));
        QTEST(z.Column(3).Stunden[32], "total");
        // The second column carries the same condition, so its cell for March 4 must equal the
        // first column's total, as all matching hours lie on that day.
        QTEST(z.Column(4).Stunden[4], "total");
        QCOMPARE(z.IstStd(), 7.5);
    }

    void pages_data()
    {
        QTest::addColumn<int>("leerspalten");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("pageCount");
        QTest::newRow("ten columns by four") << 10 << int(sspNone) << 4 << "1,1,1,1,2,2,2,2,3,3" << 3;
        // Eight blanks and the sum are nine columns. Cut by four they would leave the sum alone on
        // page 3, so the eighth blank moves over to it and page 2 keeps three.
        QTest::newRow("sum column never alone") << 8 << int(sspLast) << 4 << "1,1,1,1,2,2,2,3,3" << 3;
        // With the sum at the front, the column left alone on page 3 is a blank one, and nothing
        // is moved.
        QTest::newRow("sum column first stays") << 8 << int(sspFirst) << 4 << "1,1,1,1,2,2,2,2,3" << 3;
        QTest::newRow("one page with the sum") << 1 << int(sspLast) << 4 << "1,1" << 1;
        QTest::newRow("no columns") << 0 << int(sspNone) << 4 << "" << 0;
    }
    void pages()
    {
        QFETCH(int, leerspalten);
        QFETCH(int, pos);
        QFETCH(int, max);
        TStdZettel z(m_tdb.db());
        z.SetLeerspalten(leerspalten);
        // The result is not checked, because LE has no entries in March and the read returns
        // false. The grid then holds only the blank columns and the sum, which makes the column
        // count easy to set.
        z.DBLesen(QStringLiteral("LE"), 3, 2024, false, false, false, TPosSumCol(pos));
        z.SetColumnsToPages(max);
        QTEST(stzPages(z), "pages");
        QTEST(z.PageCount(), "pageCount");
    }

    void runPages_data()
    {
        QTest::addColumn<QStringList>("kuerzel");
        QTest::addColumn<int>("leerspalten");
        QTest::addColumn<int>("bis");
        QTest::addColumn<int>("pages");
        QTest::newRow("12 columns at 5 a page") << QStringList{"LE"} << 12 << 3 << 3;
        // Each month starts on a new page: three months of 3 pages are 9, whereas 36 columns in
        // one row would need only 8.
        QTest::newRow("three months add up") << QStringList{"LE"} << 12 << 5 << 9;
        QTest::newRow("an empty month counts") << QStringList{"MS"} << 0 << 4 << 2;
        // LE has no entries in March; MS after it has six columns, two pages of its own.
        QTest::newRow("an empty month does not end the count") << QStringList{"LE", "MS"} << 3 << 3 << 1 + 2;
        // A grid without columns has a PageCount of 0, yet in a run the unknown name still adds to
        // the count.
        QTest::newRow("unknown short name prints one page") << QStringList{"MS", "XX"} << 2 << 4 << 4;
    }
    void runPages()
    {
        QFETCH(QStringList, kuerzel);
        QFETCH(int, leerspalten);
        QFETCH(int, bis);
        TStdZettel z(m_tdb.db());
        z.SetLeerspalten(leerspalten);
        QTEST(CountRunPages(z, kuerzel, QDate(2024, 3, 1), QDate(2024, bis, 1), false, sspNone, 5), "pages");
    }

    void schreiben()
    {
        TStzColumn col;
        col.Nummer = QStringLiteral("P1");
        col.TLeistKuerzel = QStringLiteral("A");
        col.Stunden.Clear();
        col.Stunden[1] = 1.5;
        col.Stunden[32] = 1.5;
        QString text;
        QTextStream out(&text);
        // The decimal comma comes from the default locale, which is global to the process. It is
        // set back right after the call, so that later tests are not formatted in German.
        QLocale::setDefault(QLocale::German);
        col.schreiben(out);
        QLocale::setDefault(QLocale::c());
        out.flush();
        QVERIFY(text.startsWith(QStringLiteral("P1;A;1,50 0,00 ")));
        QVERIFY(text.endsWith(QStringLiteral(" 1,50 \n")));
        // One space follows each of the 32 values, the 31 days and the total; the two fields in
        // front end in a semicolon instead.
        QCOMPARE(text.count(u' '), 32);
    }

private:
    // Shared by all tests of the class, so a test that changes a row has to put it back.
    TestDatabase m_tdb;
    QTemporaryDir m_dir;
};

VARODAN_TEST_GUILESS_MAIN(TestStdDaten)
#include "tst_StdDaten.moc"
