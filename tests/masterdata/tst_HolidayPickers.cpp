// The share and year pickers of a region's holiday link: opening states, enabling and results.
#include "HolidayPickers.h"
#include "TestMain.h"

#include <QTest>

class TstHolidayPickers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void share_data();
    void share();
    void years_data();
    void years();
};

// The box holds text only when the value is neither 100 nor 50; those two have a choice of their
// own.
void TstHolidayPickers::share_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("opens");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("chosen");  // -1: keep the opening choice
    QTest::addColumn<QString>("result");
    QTest::newRow("voll") << "100" << int(THolidayShareChoice::Voll) << "" << -1 << "100";
    QTest::newRow("halb") << "50" << int(THolidayShareChoice::Halb) << "" << -1 << "50";
    QTest::newRow("other value") << "75" << int(THolidayShareChoice::Sonstiges) << "75" << -1 << "75";
    // Choosing Halb drops the 75, so the result is 50 and not the text left from opening.
    QTest::newRow("other, then halb clears the box")
        << "75" << int(THolidayShareChoice::Sonstiges) << "75" << int(THolidayShareChoice::Halb) << "50";
}

void TstHolidayPickers::share()
{
    QFETCH(QString, value);
    QFETCH(int, opens);
    QFETCH(QString, box);
    QFETCH(int, chosen);
    QFETCH(QString, result);
    THolidayShareChoice c(value);
    QCOMPARE(int(c.choice()), opens);
    QCOMPARE(c.box(), box);
    QCOMPARE(c.boxEnabled(), opens == THolidayShareChoice::Sonstiges);
    // The two checks below hold for Voll and Halb only. A row choosing Sonstiges would need other
    // expectations, because that choice enables the box.
    if (chosen >= 0) {
        c.choose(THolidayShareChoice::Choice(chosen));
        QVERIFY(c.box().isEmpty());
        QVERIFY(!c.boxEnabled());
    }
    QCOMPARE(c.result(), result);
}

// ab / bis: the link's years; then "tick" ticks what is not ticked (a = ab, b = bis, i = off
// "Immer"), giving the stored years.
void TstHolidayPickers::years_data()
{
    QTest::addColumn<int>("ab");
    QTest::addColumn<int>("bis");
    QTest::addColumn<bool>("immer");
    QTest::addColumn<QString>("tick");
    QTest::addColumn<int>("resultAb");
    QTest::addColumn<int>("resultBis");
    // A year of 0 means that side is open; with both open the picker starts on "Immer".
    QTest::newRow("open: Immer") << 0 << 0 << true << "" << 0 << 0;
    QTest::newRow("2020 to 2025") << 2020 << 2025 << false << "" << 2020 << 2025;
    // "Immer" is switched off first, then ab is ticked. With no bis year to copy, ab takes the
    // current year, 2026, and bis stays open at 0.
    QTest::newRow("open, ab ticked: this year") << 0 << 0 << true << "ia" << 2026 << 0;
    // The side being ticked copies the year of the other side, so the range starts as the single
    // year 2020.
    QTest::newRow("ab set, bis ticked: takes ab") << 2020 << 0 << false << "b" << 2020 << 2020;
    QTest::newRow("bis set, ab ticked: takes bis") << 0 << 2030 << false << "a" << 2030 << 2030;
}

void TstHolidayPickers::years()
{
    QFETCH(int, ab);
    QFETCH(int, bis);
    QFETCH(bool, immer);
    QFETCH(QString, tick);
    QFETCH(int, resultAb);
    QFETCH(int, resultBis);
    // The current year is handed in, so the rows that expect 2026 do not depend on the clock.
    THolidayYearChoice c(ab, bis, 2026);
    QCOMPARE(c.immer(), immer);
    QCOMPARE(c.checksEnabled(), !immer);
    QCOMPARE(c.abYearEnabled(), ab > 0);
    // The letters are applied from left to right, so their order in the row is the order of the
    // user's clicks.
    for (QChar t : tick) {
        if (t == QLatin1Char('i'))
            c.setImmer(false);
        else if (t == QLatin1Char('a'))
            c.setAb(true);
        else
            c.setBis(true);
    }
    QCOMPARE(c.resultAb(), resultAb);
    QCOMPARE(c.resultBis(), resultBis);
    c.setImmer(true);  // "Immer" wins over ticked years
    QCOMPARE(c.resultAb(), 0);
    QCOMPARE(c.resultBis(), 0);
    // The year field is locked again too, even in the rows where ab had a year.
    QVERIFY(!c.abYearEnabled());
}

VARODAN_TEST_MAIN(TstHolidayPickers)
#include "tst_HolidayPickers.moc"
