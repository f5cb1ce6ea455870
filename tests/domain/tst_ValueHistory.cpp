/*
 * Tests lists of values that hold from a date on: weekly working hours and pay rates. An entry
 * applies until the next visible one, a single-day entry overrides it on its own date, and a null
 * date means from the beginning. Entries flagged as deleted stay in the list but are passed over
 * by the lookups. The cases fill a local list, which takes ownership of the entries and sorts them
 * by date, and then ask for a day, a month or a range. Range results are held against the per-day
 * lookup, so both ways of reading a history have to change together.
 */
#include "FormatSettings.h"
#include "SollIst.h"
#include "StdSatzHistoryWork.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VarodanError.h"

#include <QTest>

namespace {

// A weekly-hours entry whose Monday hours name it in the lookups below.
std::unique_ptr<TWochenStd> Week(const QDate& from, double monday, bool single = false,
                                 bool deleted = false)
{
    // Hours are set for Monday alone, so the entry is worth 0 on the other weekdays; lookupByDay
    // counts on that.
    auto item = std::make_unique<TWochenStd>();
    item->AbDatum = from;
    item->Std1 = monday;
    item->isSingle = single;
    item->deleted = deleted;
    return item;
}

// gehalt and urlaub are amounts per year, of which a full month gets a twelfth: 36000 gives 3000.
std::unique_ptr<TStdSatzHistoryItem> Rate(const QDate& from, double rate, double gehalt = 0,
                                          double urlaub = 0)
{
    auto item = std::make_unique<TStdSatzHistoryItem>();
    item->AbDatum = from;
    item->StdSatz = rate;
    item->Gehalt = gehalt;
    item->Urlaub = urlaub;
    return item;
}

// -1 stands for no entry, so no test entry may use it as Monday hours. The cast holds because a
// TWochenStdList refuses items of another type, as addRejectsForeignEntries checks.
double Named(const TValueHistoryItem* item)
{
    return item ? static_cast<const TWochenStd*>(item)->Std1 : -1;
}

}  // namespace

class TestValueHistory final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lookupByDay_data();
    void lookupByDay();
    void navigationSkipsDeleted();
    void countsAndOrder();
    void addRejectsForeignEntries();
    void dayWalkAgreesWithLookup_data();
    void dayWalkAgreesWithLookup();
    void addValueKumuliertInsertsEntry();
    void wochenStdHours_data();
    void wochenStdHours();
    void monthlyShares_data();
    void monthlyShares();
    void rangeShareFromEntryDate();
    void rateChangesShorterThanTenDaysAreDropped();
    void ueberstBezText_data();
    void ueberstBezText();
};

// History: from the beginning (1), 1 January 2024 (2, deleted when asked), 1 July 2024 (3),
// a single day on 5 March 2024 (9, deleted when asked).
void TestValueHistory::lookupByDay_data()
{
    QTest::addColumn<bool>("withOpenStart");
    QTest::addColumn<bool>("januaryDeleted");
    QTest::addColumn<bool>("singleDeleted");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<double>("expected");  // -1 = none

    QTest::newRow("march gives january") << false << false << false << D(2024, 3, 4) << 2.0;
    QTest::newRow("first day of july") << false << false << false << D(2024, 7, 1) << 3.0;
    QTest::newRow("day before july") << false << false << false << D(2024, 6, 30) << 2.0;
    QTest::newRow("before the first entry") << false << false << false << D(2023, 12, 31) << -1.0;
    QTest::newRow("open start before january") << true << false << false << D(2023, 12, 31) << 1.0;
    QTest::newRow("open start long ago") << true << false << false << D(1950, 1, 1) << 1.0;
    // With January deleted and no open start, nothing applies before July; the later entry does
    // not reach back.
    QTest::newRow("deleted january gives none") << false << true << false << D(2024, 3, 4) << -1.0;
    QTest::newRow("deleted january, open start") << true << true << false << D(2024, 3, 4) << 1.0;
    QTest::newRow("single day overrides") << false << false << false << D(2024, 3, 5) << 9.0;
    QTest::newRow("single day only on its day") << false << false << false << D(2024, 3, 6) << 2.0;
    // Without the single day, 5 March falls back to the January entry.
    QTest::newRow("deleted single day") << false << false << true << D(2024, 3, 5) << 2.0;
}

void TestValueHistory::lookupByDay()
{
    QFETCH(bool, withOpenStart);
    QFETCH(bool, januaryDeleted);
    QFETCH(bool, singleDeleted);
    QFETCH(QDate, day);
    QFETCH(double, expected);

    TWochenStdList list;
    // Added out of order on purpose: the list keeps itself sorted.
    list.Add(Week(D(2024, 7, 1), 3));
    list.Add(Week(D(2024, 3, 5), 9, true, singleDeleted));
    list.Add(Week(D(2024, 1, 1), 2, false, januaryDeleted));
    if (withOpenStart)
        list.Add(Week(QDate(), 1));

    QCOMPARE(Named(list.HistoryItemInDay(day)), expected);
    // The weekly hours follow the same entry (the test days are not all Mondays).
    const double hours = expected < 0 || day.dayOfWeek() != 1 ? 0.0 : expected;
    // On Tuesday 5 March the lookup finds entry 9, yet the hours are 0 because it has none for
    // Tuesdays. On Monday 4 March both give 2.
    QCOMPARE(list.SollStdInDay(day), hours);
}

void TestValueHistory::navigationSkipsDeleted()
{
    TWochenStdList list;
    list.Add(Week(QDate(), 1));
    list.Add(Week(D(2024, 1, 1), 2, false, true));
    list.Add(Week(D(2024, 7, 1), 3));
    list.Add(Week(D(2024, 9, 1), 4, false, true));

    // GetItem counts deleted entries too: 0 is the open start, 1 the deleted January, 2 July and 3
    // the deleted September.
    TValueHistoryItem* first = list.GetItem(0);
    QCOMPARE(Named(list.LastHistoryItem()), 3.0);
    // Goes from index 0 straight to 2, over the deleted January; the step back from July does the
    // same.
    QCOMPARE(Named(list.NextHistoryItem(first)), 3.0);
    QCOMPARE(Named(list.PrevHistoryItem(list.LastHistoryItem())), 1.0);
    QVERIFY(!list.NextHistoryItem(list.LastHistoryItem()));
    QVERIFY(!list.PrevHistoryItem(first));
    // Null in gives null out, so a walk can pass on the result of its last step unchecked.
    QVERIFY(!list.NextHistoryItem(nullptr));
    QCOMPARE(list.DurationOfItem(list.GetItem(2)), 0);  // no later visible entry
    // The entry asked about may itself be deleted; the next visible one ends its span. 31 + 29 +
    // 31 + 30 + 31 + 30 = 182 in a leap year.
    QCOMPARE(list.DurationOfItem(list.GetItem(1)), 182);  // 1 January to 1 July 2024
    QCOMPARE(Named(list.HistoryItemInDayExact(D(2024, 7, 1))), 3.0);
    QVERIFY(!list.HistoryItemInDayExact(D(2024, 1, 1)));  // deleted

    TWochenStdList single;
    single.Add(Week(D(2024, 2, 1), 5));
    QCOMPARE(Named(single.LastHistoryItem()), 5.0);
    single.Deleteitem(single.GetItem(0));
    // Count includes entries flagged as deleted, so 0 shows that Deleteitem took the entry out of
    // the list and did not merely flag it.
    QCOMPARE(single.Count(), 0);
    QVERIFY(!single.LastHistoryItem());
}

void TestValueHistory::countsAndOrder()
{
    TWochenStdList list;
    list.Add(Week(D(2024, 5, 1), 1, true));
    list.Add(Week(D(2024, 4, 1), 2, true, true));
    list.Add(Week(D(2024, 6, 1), 3, true));
    list.Add(Week(D(2024, 1, 1), 4, false, true));
    list.Add(Week(QDate(), 5));

    // Count covers the ordinary entries, deleted or not, and leaves single days to their own
    // counters; TotalCount is the sum, 2 + 3 = 5.
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.AnzDeleted(), 1);
    QCOMPARE(list.AnzVisible(), 1);
    QCOMPARE(list.SingleDaysCount(), 3);
    QCOMPARE(list.AnzSingleDaysDeleted(), 1);
    QCOMPARE(list.AnzSingleDaysVisible(), 2);
    QCOMPARE(list.TotalCount(), 5);
    // True because of the ordinary entry with a null date. Once that entry gets a date further
    // down, the answer turns false.
    QVERIFY(list.EintrDatVorhanden());
    QVERIFY(TSollStdBerechnung::EintrDatVorhanden(list));
    // Ordinary entries first, each list by date.
    QCOMPARE(Named(list.GetTotalItems(0)), 5.0);
    QCOMPARE(Named(list.GetTotalItems(1)), 4.0);
    // The single days start at index 2 as April, May, June; the deleted April keeps its place.
    QCOMPARE(Named(list.GetTotalItems(2)), 2.0);
    QCOMPARE(Named(list.GetTotalItems(4)), 3.0);

    // An edited date is put in place again by Sort.
    list.GetItem(0)->AbDatum = D(2025, 1, 1);
    // Needed after writing AbDatum directly. With its 2025 date the entry moves behind January
    // 2024, so index 0 now names 4.
    list.Sort();
    QCOMPARE(Named(list.GetItem(0)), 4.0);
    QVERIFY(!list.EintrDatVorhanden());

    list.Clear();
    QCOMPARE(list.TotalCount(), 0);
    QCOMPARE(list.SollStdInDay(D(2024, 1, 1)), 0.0);
}

void TestValueHistory::addRejectsForeignEntries()
{
    TWochenStdList list;
    // Add takes the common base type, so a wrong kind of entry compiles and is refused at run
    // time, leaving the list unchanged.
    QVERIFY_THROWS_EXCEPTION(VarodanError, list.Add(Rate(D(2024, 1, 1), 50)));
    QCOMPARE(list.TotalCount(), 0);
}

void TestValueHistory::dayWalkAgreesWithLookup_data()
{
    // There is no column for expected hours: whatever the entry date does to a day, the walk and
    // the lookup must agree on it.
    QTest::addColumn<QDate>("eintrDat");
    QTest::newRow("no entry date") << QDate();
    QTest::newRow("entry date inside") << D(2024, 3, 3);
    QTest::newRow("entry date after the range") << D(2025, 1, 1);
}

// The range walk of the period calculations gives each day what the per-day lookup gives.
void TestValueHistory::dayWalkAgreesWithLookup()
{
    QFETCH(QDate, eintrDat);

    TWochenStdList list;
    list.SetEintrDat(eintrDat);
    auto week = [&](const QDate& from, double base, bool single = false, bool deleted = false) {
        auto item = Week(from, base, single, deleted);
        // Each weekday gets its own value, so a walk that slips by a day is noticed: base 3 gives
        // 3.0 on Monday and 3.6 on Sunday.
        item->Std2 = base + 0.1;
        item->Std3 = base + 0.2;
        item->Std4 = base + 0.3;
        item->Std5 = base + 0.4;
        item->Std6 = base + 0.5;
        item->Std7 = base + 0.6;
        list.Add(std::move(item));
    };
    week(QDate(), 1);
    week(D(2024, 2, 10), 2, false, true);
    week(D(2024, 3, 1), 3);
    week(D(2024, 3, 1), 4, false, true);  // same day, deleted: the first stays valid
    week(D(2024, 4, 17), 5);
    week(D(2024, 2, 20), 7, true);
    week(D(2024, 3, 5), 8, true, true);
    week(D(2024, 3, 5), 9, true);  // the first visible single day of 5 March
    week(D(2024, 3, 5), 10, true);
    // Shares its date with ordinary entry 5. The walk must still take up that entry for the days
    // after, although the single day covers its first one.
    week(D(2024, 4, 17), 11, true);

    // Starts before the first dated entry, ends after the last and includes 29 February: 4 + 29 +
    // 31 + 30 + 3 = 97 days, both ends counted.
    const QDate from = D(2024, 1, 28);
    const QDate to = D(2024, 5, 3);
    std::vector<double> hours;
    list.FillSollStdTage(from, to, hours);
    QCOMPARE(qint64(hours.size()), from.daysTo(to) + 1);
    double sum = 0;
    for (qint64 i = 0; i < qint64(hours.size()); ++i) {
        const QDate day = from.addDays(i);
        // Uses == because QCOMPARE lets doubles differ slightly, while both paths must give
        // exactly the same value. The message names the day that failed.
        QVERIFY2(hours[size_t(i)] == list.SollStdInDay(day), qPrintable(day.toString(Qt::ISODate)));
        sum += hours[size_t(i)];
    }
    QCOMPARE(list.SollStdInBereich(from, to), sum);
    QCOMPARE(list.SollStdInBereich(to, from), list.SollStdInDay(to));  // the first day counts
    // The vector still holds the 97 values from above, so this also shows that a reversed range
    // clears it. SollStdInBereich differs here and still returns one day.
    list.FillSollStdTage(to, from, hours);
    QVERIFY(hours.empty());
}

void TestValueHistory::addValueKumuliertInsertsEntry()
{
    // No history overrides the cumulated value, so only the entry on the day appears.
    TWochenStdList list;
    list.Add(Week(D(2024, 1, 1), 1));
    list.Add(Week(D(2024, 9, 1), 2));
    list.AddValueKumuliert(D(2024, 5, 1), 7);
    QCOMPARE(list.Count(), 3);
    QCOMPARE(list.GetItem(1)->AbDatum, D(2024, 5, 1));
    // A second call for the same date must not add a second entry.
    list.AddValueKumuliert(D(2024, 5, 1), 7);
    QCOMPARE(list.Count(), 3);
}

void TestValueHistory::wochenStdHours_data()
{
    QTest::addColumn<QList<double>>("hours");
    QTest::addColumn<double>("gesamt");
    QTest::addColumn<double>("schnitt");

    QTest::newRow("five days") << QList<double>{8, 8, 8, 8, 6, 0, 0} << 38.0 << 7.6;
    // 0.005 is part of the total but does not make a working day: the average over two days is
    // 3.0, where three days would give about 2.0.
    QTest::newRow("tiny hours do not count as days")
        << QList<double>{4, 0.005, 0, 0, 0, 0, 2} << 6.005 << 3.0;
    // Without working days the average is 0 and not the result of a division by zero.
    QTest::newRow("no working day") << QList<double>{0, 0, 0, 0, 0, 0, 0} << 0.0 << 0.0;
}

void TestValueHistory::wochenStdHours()
{
    QFETCH(QList<double>, hours);
    QFETCH(double, gesamt);
    QFETCH(double, schnitt);

    TWochenStd week;
    week.Std1 = hours[0];
    week.Std2 = hours[1];
    week.Std3 = hours[2];
    week.Std4 = hours[3];
    week.Std5 = hours[4];
    week.Std6 = hours[5];
    week.Std7 = hours[6];
    QCOMPARE(week.GesamtStd(), gesamt);
    QCOMPARE(week.DurchSchnStd(), schnitt);
    // Weekdays run from 1 for Monday to 7 for Sunday, as QDate::dayOfWeek() counts them. The
    // numbers just outside, 0 and 8, give 0 hours.
    for (int d = 1; d <= 7; ++d)
        QCOMPARE(week.StdOfWeekDay(d), hours[d - 1]);
    QCOMPARE(week.StdOfWeekDay(0), 0.0);
    QCOMPARE(week.StdOfWeekDay(8), 0.0);

    TWochenStd copy;
    copy.assign(week);
    QVERIFY(copy.IsSameAs(week));
    // Changing Sunday makes sure that the comparison reaches the last weekday.
    copy.Std7 += 1;
    QVERIFY(!copy.IsSameAs(week));
}

void TestValueHistory::monthlyShares_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<double>("gehalt");

    // Salary 36000 from the beginning, 48000 from 16 June 2024.
    QTest::newRow("january") << D(2024, 1, 20) << 3000.0;
    // The change on the 16th splits the 30 days evenly: 3000 * 15 / 30 + 4000 * 15 / 30 = 3500.
    // The date passed merely selects the month, so 3 June also sees the later salary.
    QTest::newRow("june: half and half") << D(2024, 6, 3) << 3500.0;
    QTest::newRow("july") << D(2024, 7, 1) << 4000.0;
}

void TestValueHistory::monthlyShares()
{
    QFETCH(QDate, month);
    QFETCH(double, gehalt);

    TStdSatzList list(false);
    list.Add(Rate(QDate(), 50, 36000));
    list.Add(Rate(D(2024, 6, 16), 55, 48000));
    QCOMPARE(list.GehaltInMonat(month), gehalt);
    QCOMPARE(list.SozLastInMonat(month), 0.0);
    QCOMPARE(list.StdSatzInDay(D(2024, 6, 15)), 50.0);
    QCOMPARE(list.StdSatzInDay(D(2024, 6, 16)), 55.0);

    // An empty list answers 0, so callers need not check for entries first.
    TStdSatzList empty(false);
    QCOMPARE(empty.GehaltInMonat(month), 0.0);
    QCOMPARE(empty.StdSatzInDay(month), 0.0);
}

void TestValueHistory::rangeShareFromEntryDate()
{
    TStdSatzList list(false);
    list.Add(Rate(QDate(), 50, 0, 240));
    const QDate from = D(2024, 1, 1);
    const QDate to = D(2024, 12, 31);
    // 240 a year is 20 a month, and entry on 1 April leaves nine months: 180. A null date sets no
    // limit on its side. The month of leaving counts in full, so 15 March still gives 3 * 20 = 60.
    QCOMPARE(list.ShiWertInBereich(shiUrlaub, from, to, D(2024, 4, 1), QDate()), 180.0);
    QCOMPARE(list.ShiWertInBereich(shiUrlaub, from, to, QDate(), QDate()), 240.0);
    // Leaving on 15 March: January to March.
    QCOMPARE(list.ShiWertInBereich(shiUrlaub, from, to, QDate(), D(2024, 3, 15)), 60.0);
    // Entry after the end of the range leaves no month, and the result stops at 0 instead of going
    // negative.
    QCOMPARE(list.ShiWertInBereich(shiUrlaub, from, to, D(2025, 1, 1), QDate()), 0.0);
}

void TestValueHistory::rateChangesShorterThanTenDaysAreDropped()
{
    TStdSatzList list(false);
    list.Add(Rate(QDate(), 50));
    list.AddRateChange(Rate(D(2024, 5, 3), 60));
    // Once the short 60 is removed, the rate before it is 50 again, equal to the new one. No entry
    // is needed, which the -1 reports.
    QCOMPARE(list.AddRateChange(Rate(D(2024, 5, 8), 50)), -1);  // back to 50 after 5 days
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.StdSatzInDay(D(2024, 5, 5)), 50.0);

    // A different rate within ten days replaces the short one.
    list.AddRateChange(Rate(D(2024, 6, 1), 60));
    list.AddRateChange(Rate(D(2024, 6, 5), 70));
    // The 60 lasted 4 days and goes. 70 differs from the 50 before it and stays, so 2 June falls
    // back to 50.
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.StdSatzInDay(D(2024, 6, 2)), 50.0);
    QCOMPARE(list.StdSatzInDay(D(2024, 6, 5)), 70.0);

    // Ten days or more stays.
    list.AddRateChange(Rate(D(2024, 6, 15), 80));
    // 5 to 15 June is exactly ten days, the shortest span that is kept, so 50, 70 and 80 all
    // remain.
    QCOMPARE(list.Count(), 3);
}

void TestValueHistory::ueberstBezText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bez");
    QTest::addColumn<double>("incl");
    QTest::addColumn<QString>("readBack");

    // Both texts come from the class, so the data follow its wording and the test checks that a
    // text reads back to the same state.
    const QString no = TStdSatzHistoryItem().UeberstBezAsText();
    TStdSatzHistoryItem paid;
    paid.UeberstBez = true;
    const QString yes = paid.UeberstBezAsText();

    QTest::newRow("not paid") << no << false << 0.0 << no;
    QTest::newRow("paid") << yes << true << 0.0 << yes;
    // A number above 0 means included hours and leaves the paid flag off; it reads back with two
    // decimals.
    QTest::newRow("included hours") << QStringLiteral("10") << false << 10.0 << QStringLiteral("10,00");
    QTest::newRow("decimal comma") << QStringLiteral("7,5") << false << 7.5 << QStringLiteral("7,50");
    // Zero and unreadable text end in the same state, paid without included hours, so both read
    // back as the paid text and not as entered.
    QTest::newRow("zero means paid") << QStringLiteral("0") << true << 0.0 << yes;
    QTest::newRow("garbage means paid") << QStringLiteral("abc") << true << 0.0 << yes;
}

void TestValueHistory::ueberstBezText()
{
    QFETCH(QString, text);
    QFETCH(bool, bez);
    QFETCH(double, incl);
    QFETCH(QString, readBack);

    // Has to come before the conversions, since reading "7,5" and writing "7,50" depend on the
    // decimal separator.
    setFormatSettings(FormatSettings());  // German separators
    TStdSatzHistoryItem item;
    item.UeberStdIncl = 3;  // cleared or replaced by every text
    item.SetUeberstBezAsText(text);
    QCOMPARE(item.UeberstBez, bez);
    QCOMPARE(item.UeberStdIncl, incl);
    QCOMPARE(item.UeberstBezAsText(), readBack);
}

VARODAN_TEST_GUILESS_MAIN(TestValueHistory)
#include "tst_ValueHistory.moc"
