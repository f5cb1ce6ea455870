// The holiday dialog's rule codes: written from its pages and read back onto them.
#include "HolidayCode.h"
#include "TestMain.h"

#include <QTest>

namespace {

// Sets only the page; the other fields keep the defaults of THolidayCodeForm until a test fills
// them.
THolidayCodeForm holidayForm(THolidayCodePage page)
{
    THolidayCodeForm f;
    f.page = page;
    return f;
}

}  // namespace

// Qt Test runs the private slots; a slot X with an X_data slot runs once for each row that X_data
// adds. The class is defined in this .cpp, so its moc output has to be included at the end.
class TstHolidayCode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void write_data();
    void write();
    void read_data();
    void read();
    void emptyKeepsTheForm();
};

void TstHolidayCode::write_data()
{
    // The page travels through the table as an int and is cast back to THolidayCodePage in
    // write().
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("monat");
    QTest::addColumn<int>("welcher");
    QTest::addColumn<int>("wochentag");
    QTest::addColumn<int>("tage");
    QTest::addColumn<bool>("vor");
    QTest::addColumn<QString>("fest");
    QTest::addColumn<QString>("code");
    const int fix = int(THolidayCodePage::FixesDatum);
    const int wt = int(THolidayCodePage::FixerWochentag);
    const int ab = int(THolidayCodePage::AbhaengigVon);
    QTest::newRow("3 May") << fix << 3 << 5 << 0 << 0 << 0 << false << "" << "F0305";
    // The search starts at day 01 of the month: "0105", then welcher 0 as "+0w", then wochentag 1
    // as "+01". The day comes from the month here, not from tag.
    QTest::newRow("first Monday in May") << wt << 1 << 5 << 0 << 1 << 0 << false << "" << "V0105+0w+01";
    QTest::newRow("second Monday in May") << wt << 1 << 5 << 1 << 1 << 0 << false << "" << "V0105+1w+01";
    // welcher 4 means the last one: the code starts at the month's last day and counts backwards,
    // so both signs turn to minus. February starts at 28.
    QTest::newRow("last Monday of February") << wt << 1 << 2 << 4 << 1 << 0 << false << "" << "V2802-0w-01";
    // wochentag 0 is Sunday and is still written with two digits.
    QTest::newRow("last Sunday of December") << wt << 1 << 12 << 4 << 0 << 0 << false << "" << "V3112-0w-00";
    // vor picks the minus sign, and fest gives the letter after the V; tag and monat leave no
    // trace in the code.
    QTest::newRow("11 days before Advent") << ab << 1 << 1 << 0 << 0 << 11 << true << "A" << "VA-11d";
    QTest::newRow("39 days after Easter") << ab << 1 << 1 << 0 << 0 << 39 << false << "E" << "VE+39d";
}

void TstHolidayCode::write()
{
    QFETCH(int, page);
    QFETCH(int, tag);
    QFETCH(int, monat);
    QFETCH(int, welcher);
    QFETCH(int, wochentag);
    QFETCH(int, tage);
    QFETCH(bool, vor);
    QFETCH(QString, fest);
    QFETCH(QString, code);
    THolidayCodeForm f = holidayForm(THolidayCodePage(page));
    f.tag = tag;
    f.monat = monat;
    f.welcher = welcher;
    f.wochentag = wochentag;
    f.tage = tage;
    f.vor = vor;
    // at(0) needs a non-empty string, so rows without a feast keep the form's default letter.
    if (!fest.isEmpty())
        f.fest = fest.at(0);
    QCOMPARE(WriteHolidayCode(f), code);
}

// A code opens on a page only when that page gives the same days in every year; the rest
// opens on "allgemein" with its text, and confirming writes it back unchanged.
void TstHolidayCode::read_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("written");  // what confirming the page writes
    const int fix = int(THolidayCodePage::FixesDatum);
    const int wt = int(THolidayCodePage::FixerWochentag);
    const int ab = int(THolidayCodePage::AbhaengigVon);
    const int all = int(THolidayCodePage::Allgemein);
    QTest::newRow("fixed date") << "F0305" << fix << "F0305";
    QTest::newRow("lower case") << "f2512" << fix << "F2512";
    // The same rule shape as the next row, but it starts on day 08 instead of 01. The page could
    // not write that start back, so the text is kept.
    QTest::newRow("second Monday in May") << "V0805+1w+01" << all << "V0805+1w+01";
    QTest::newRow("second Monday in May, page form") << "V0105+1w+01" << wt << "V0105+1w+01";
    QTest::newRow("last Monday in May") << "V3105-0w-01" << wt << "V3105-0w-01";
    // Advent is a Sunday: one week back is 7 days, and from there back to Wednesday (03) is 4
    // more, 11 in all. The page therefore writes the rule in days, with other text but the same
    // date.
    QTest::newRow("Advent week and weekday: 11 days") << "VA-1w-03" << ab << "VA-11d";
    QTest::newRow("after Easter") << "VE+39d" << ab << "VE+39d";
    QTest::newRow("Easter Monday, digit missing") << "VE+d" << all << "VE+d";
    // The year at the end ties the rule to 2000, which the fixed date page cannot express.
    QTest::newRow("only in 2000") << "F01012000" << all << "F01012000";
    QTest::newRow("search from the 15th") << "V1505+0w+01" << all << "V1505+0w+01";
    QTest::newRow("weekday search on Christmas Eve") << "VX+0w+01" << all << "VX+0w+01";
    QTest::newRow("option") << "F2612/SUNMON" << all << "F2612/SUNMON";
    // The shape is that of "VE+39d", but the letter O is not taken by the feast page.
    QTest::newRow("orthodox Easter") << "VO+1d" << all << "VO+1d";
    QTest::newRow("unknown unit") << "VE+3m" << all << "VE+3m";
}

void TstHolidayCode::read()
{
    QFETCH(QString, code);
    QFETCH(int, page);
    QFETCH(QString, written);
    const THolidayCodeForm f = ReadHolidayCode(code);
    QCOMPARE(int(f.page), page);
    QCOMPARE(WriteHolidayCode(f), written);
    // The written text may differ from the code, as "VA-11d" does from "VA-1w-03"; this checks
    // that the days are still the same.
    QVERIFY(SameHolidayDays(code, written));
}

// An empty code gives back the form passed as second argument, its page and its fields, rather
// than a fresh one.
void TstHolidayCode::emptyKeepsTheForm()
{
    THolidayCodeForm current = holidayForm(THolidayCodePage::AbhaengigVon);
    current.tage = 7;
    const THolidayCodeForm f = ReadHolidayCode(QString(), current);
    QCOMPARE(int(f.page), int(THolidayCodePage::AbhaengigVon));
    QCOMPARE(f.tage, 7);
}

VARODAN_TEST_MAIN(TstHolidayCode)
#include "tst_HolidayCode.moc"
