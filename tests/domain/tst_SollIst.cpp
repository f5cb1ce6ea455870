/*
 * Checks the target hours that TSollStdBerechnung works out from weekly hours, regional holidays
 * and employment dates, and the end dates, day lists and Soll_Ist month rows it builds on them.
 * One test database serves all tests: the holiday definitions are stored once, while the other
 * tables are emptied before each test and each data row. A test first writes its weekly hours for
 * employee E1, then picks a region with SetHolidays or passes one to Generieren, and compares the
 * results with hours counted by hand. Where several methods answer the same question, such as
 * month, period and day list, they are held to the same number.
 */
#include "DatabaseError.h"
#include "DateFunctions.h"
#include "HolidayWork.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SollIst.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VarodanError.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

namespace {

// The one employee number used by the helpers; a query by number and a count over the whole table
// therefore see the same rows.
const QString kNr = QStringLiteral("E1");

// Monday 5 February 2024 is half free in T-H; T-HG adds Monday 12 February (whole day) and
// Saturday 10 February; T-N has no holidays; T-D has a third (33 %) off on 5 February.
const char* const kHolidays =
    "[T;Test]\n"
    "H010=F0502;Halber Montag\n"
    "H020=F1202;Ganzer Montag\n"
    "H030=F1002;Samstag\n"
    "R01=T-H;Halb;10P50\n"
    "R02=T-HG;Halb und ganz;10P50,20,30\n"
    "R03=T-N;Ohne;\n"
    "R04=T-D;Drittel;10P33\n";

using Hours = QList<double>;
// Index 0 is Monday and index 6 Sunday, the order in which addWeek copies the values to Std1 to
// Std7.
const Hours kStandardWeek{8, 8, 8, 8, 6, 0, 0};  // 38 hours, Friday short

}  // namespace

// The helpers write input straight to the tables or through the list classes, and read results
// back with plain SQL, so that what Generieren stored is checked independently of the calculator.
class TestSollIst final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls initTestCase once before the first test, and init before every test function and
    // again before every data row.
    void initTestCase();
    void init();

    // QTest pairs a slot with the _data slot of the same name, which fills the table of rows the
    // test is then run with. Renaming one without the other separates them.
    void targetHoursOfFebruary_data();
    void targetHoursOfFebruary();
    void firstDayAndWeekend_data();
    void firstDayAndWeekend();
    void workingDaysAndHolidayHours();
    void planHoursFromToday();
    void endDateOfWorkload_data();
    void endDateOfWorkload();
    void endDateWithoutHoursIsAnError();
    void dayListRunsFromStoredBalances();
    void dayListCountsLastDayAndFollowsChanges();
    void generateWritesMonthRows();
    void generateKeepsOpeningRowAndEntitlement();
    void generateRollsBackOnError();
    void generateNeedsKnownRegion();
    void weeklyHoursAreReadOncePerCall();
    void holidayAddedThroughDatabase();
    void holidaysEndWithTheirRegion_data();
    void holidaysEndWithTheirRegion();
    void calendarBoundaries_data();
    void calendarBoundaries();
    void monthKeysOfAYear_data();
    void monthKeysOfAYear();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    void createTable(const TableDef& def);
    void addWeek(const QDate& from, const Hours& hours, bool single = false);
    void addTime(const QDateTime& when, double hours);
    void addSollIst(const QString& monat, const QVariant& ueberstKum, const QVariant& stdUrlaub = {});
    QVariant sollIstValue(const QString& monat, const QString& column);
    int sollIstRows();

    // Shared by all tests of the class. A test that changes the schema or the stored holidays has
    // to put them back itself, because init only deletes rows.
    TestDatabase m_tdb;
};

void TestSollIst::initTestCase()
{
    // The database has to exist before createTable can ask its dialect for the statements.
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const char* name : {"WochenStd", "StdSatzHistory", "Soll_Ist", "Kostenstellen", "Zeiten", "IniData"})
        createTable(*FindTableDef(QString::fromLatin1(name)));
    // The one IniData row carries the holiday text for the whole run. SetHolidays finds its
    // regions there, so a region missing from this text, such as T-XX, counts as unknown.
    QSqlQuery q = PrepareQuery(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES (:h)"));
    q.bindValue(QStringLiteral(":h"), QString::fromUtf8(kHolidays));
    ExecQuery(q);
}

void TestSollIst::init()
{
    // generateKeepsOpeningRowAndEntitlement switches to EditionFull; setting the edition here
    // keeps that from reaching the tests after it.
    SetProgramVariantFlags(EditionPellix);
    // IniData is left out on purpose of this list: it is filled only in initTestCase, and without
    // its row no region would be known.
    for (const char* name : {"WochenStd", "StdSatzHistory", "Soll_Ist", "Kostenstellen", "Zeiten"})
        ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(name)));
}

void TestSollIst::createTable(const TableDef& def)
{
    // The dialect may need more than one statement for a table, so each is run in the order given.
    for (const QString& sql : m_tdb.dialect().createTableStatements(def, false))
        ExecSql(db(), sql);
}

// Adds one set of weekly hours valid from the given date; a null date makes it valid from the
// beginning. With single set, the hours replace those of that one day and the earlier set goes on
// afterwards. The list must hold seven values, as all seven are read by index.
void TestSollIst::addWeek(const QDate& from, const Hours& hours, bool single)
{
    TWochenStdList list;
    // The stored entries are loaded first so that the saved list holds the earlier weeks together
    // with the new one; several tests call this helper twice.
    list.LoadFromDB(kNr, db());
    auto item = std::make_unique<TWochenStd>();
    item->AbDatum = from;
    item->isSingle = single;
    item->Std1 = hours[0];
    item->Std2 = hours[1];
    item->Std3 = hours[2];
    item->Std4 = hours[3];
    item->Std5 = hours[4];
    item->Std6 = hours[5];
    item->Std7 = hours[6];
    list.Add(std::move(item));
    list.SaveToDB(kNr, db());
}

// Books worked hours at a moment of a day. The time of day matters to the tests of the day list,
// which must count an entry late on the last day but not one at midnight after it.
void TestSollIst::addTime(const QDateTime& when, double hours)
{
    QSqlQuery q = PrepareQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM, ANZAHL, KOSTEN) "
                                                    "VALUES (:nr, :d, :a, :k)"));
    m_tdb.dialect().bindValue(q, QStringLiteral(":nr"), kNr);
    m_tdb.dialect().bindValue(q, QStringLiteral(":d"), when);
    m_tdb.dialect().bindValue(q, QStringLiteral(":a"), hours);
    // The cost is just filled in at 50 per hour; the tests compare hours and do not read it.
    m_tdb.dialect().bindValue(q, QStringLiteral(":k"), hours * 50);
    ExecQuery(q);
}

// Stores a month row as it might stand before a calculation. Leaving out a balance or an
// entitlement stores NULL, which differs from a stored 0. SollStunden gets 99 as a marker: a row
// that still shows 99 later was not rewritten.
void TestSollIst::addSollIst(const QString& monat, const QVariant& ueberstKum, const QVariant& stdUrlaub)
{
    QSqlQuery q = PrepareQuery(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, UeberstKum, "
                                                    "StdUrlaub, SollStunden) VALUES (:nr, :m, :u, :s, 99)"));
    q.bindValue(QStringLiteral(":nr"), kNr);
    q.bindValue(QStringLiteral(":m"), monat);
    // An invalid QVariant has no type, so a null of type double is bound in its place to give the
    // driver a typed NULL.
    q.bindValue(QStringLiteral(":u"), ueberstKum.isValid() ? ueberstKum : QVariant(QMetaType::fromType<double>()));
    q.bindValue(QStringLiteral(":s"), stdUrlaub.isValid() ? stdUrlaub : QVariant(QMetaType::fromType<double>()));
    ExecQuery(q);
}

QVariant TestSollIst::sollIstValue(const QString& monat, const QString& column)
{
    // A placeholder can stand for a value but not for a column name, so the column is put into the
    // text; the callers pass fixed names.
    QSqlQuery q = PrepareQuery(db(), QStringLiteral("SELECT %1 FROM Soll_Ist WHERE NR = :nr AND Monat = :m")
                                         .arg(column));
    q.bindValue(QStringLiteral(":nr"), kNr);
    q.bindValue(QStringLiteral(":m"), monat);
    ExecQuery(q);
    return q.next() ? q.value(0) : QVariant(QStringLiteral("missing"));
}

int TestSollIst::sollIstRows()
{
    QSqlQuery q = PrepareQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Soll_Ist"));
    ExecQuery(q);
    // A COUNT without grouping yields exactly one row, even for an empty table.
    q.next();
    return q.value(0).toInt();
}

// February 2024 begins on a Thursday: 21 working days, 17 x 8 + 4 x 6 = 160 hours.
void TestSollIst::targetHoursOfFebruary_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QDate>("eintr");
    QTest::addColumn<QDate>("austr");
    // The code tells the test which second entry of weekly hours to add on top of the standard
    // week; 0 adds none.
    QTest::addColumn<int>("extra");  // 1 change from 15 Feb, 2 single day 6 Feb, 3 single day 5 Feb
    QTest::addColumn<double>("expected");

    const QDate always = D(2020, 1, 1);
    QTest::newRow("no holidays") << "T-N" << always << QDate() << 0 << 160.0;
    // Monday 5 February owes 8 hours, and half of them fall away: 160 - 4 = 156.
    QTest::newRow("half holiday on a Monday") << "T-H" << always << QDate() << 0 << 156.0;
    // The 5th loses 4 hours and the 12th loses 8, while Saturday the 10th has no hours to lose:
    // 160 - 12 = 148.
    QTest::newRow("half, whole and Saturday holiday") << "T-HG" << always << QDate() << 0 << 148.0;
    // Thursday and Friday give 14, the full week from the 19th 38, and Monday to Thursday at the
    // end 32: 84 in all.
    QTest::newRow("entry on 15 Feb") << "T-N" << D(2024, 2, 15) << QDate() << 0 << 84.0;
    // 14 for the 8th and 9th, nothing for the holiday on the 12th, 30 for the rest of that week,
    // then 38 and 32: 114. The half holiday on the 5th lies before the entry and must not be
    // deducted.
    QTest::newRow("entry on 8 Feb with holidays") << "T-HG" << D(2024, 2, 8) << QDate() << 0 << 114.0;
    // one rule with every window: the entry day owes its hours, and so does every day of an
    // employee without an entry date
    QTest::newRow("entry on the last day") << "T-N" << D(2024, 2, 29) << QDate() << 0 << 8.0;
    QTest::newRow("no entry date") << "T-N" << QDate() << QDate() << 0 << 160.0;
    // The 10th is a Saturday, so the sum is 14 for the first two days and 38 for the full week
    // after them.
    QTest::newRow("leaving on 10 Feb") << "T-N" << always << D(2024, 2, 10) << 0 << 52.0;
    QTest::newRow("left in January") << "T-N" << always << D(2024, 1, 31) << 0 << 0.0;
    QTest::newRow("entry and leaving inside") << "T-H" << D(2024, 2, 5) << D(2024, 2, 9) << 0 << 34.0;
    // The days to the 14th give 14 + 38 + 24 = 76, and the 11 working days from the 15th on give 4
    // each: 76 + 44 = 120.
    QTest::newRow("weekly hours change on 15 Feb") << "T-N" << always << QDate() << 1 << 120.0;
    // The 3 hours replace the 8 of Tuesday the 6th alone: 160 - 8 + 3 = 155. If the entry went on
    // applying, every later day would shrink too.
    QTest::newRow("single day of 3 hours") << "T-N" << always << QDate() << 2 << 155.0;
    // The holiday factor applies to the hours of the single day, not to those of the week it
    // replaces: 160 - 8 + 10 x 0.5 = 157.
    QTest::newRow("single day on the half holiday") << "T-H" << always << QDate() << 3 << 157.0;
}

void TestSollIst::targetHoursOfFebruary()
{
    QFETCH(QString, region);
    QFETCH(QDate, eintr);
    QFETCH(QDate, austr);
    QFETCH(int, extra);
    QFETCH(double, expected);

    addWeek(D(2024, 1, 1), kStandardWeek);
    // The base week is stored first in every case, so the extra entry has something to change from
    // or to interrupt.
    if (extra == 1)
        addWeek(D(2024, 2, 15), {4, 4, 4, 4, 4, 0, 0});
    if (extra == 2)
        addWeek(D(2024, 2, 6), {3, 3, 3, 3, 3, 3, 3}, true);
    if (extra == 3)
        addWeek(D(2024, 2, 5), {10, 10, 10, 10, 10, 10, 10}, true);

    TSollStdBerechnung calc;
    QVERIFY(calc.SetHolidays(region));
    const QDate first = D(2024, 2, 1);
    const QDate last = D(2024, 2, 29);
    // The month, the period and the day list agree.
    QCOMPARE(calc.GetSollStunden(first, eintr, austr, kNr), expected);
    QCOMPARE(calc.GetSollStundenBereich(first, last, eintr, austr, kNr), expected);
    // The list is kept inside the calculator and read through SollIstStdList. Its days are added
    // up here, so a day counted twice or left out shows as a different sum.
    calc.FillSollIstStdList(first, last, eintr, austr, kNr);
    double days = 0;
    for (int i = 0; i < calc.SollIstStdList().Count(); ++i)
        days += calc.SollIstStdList().GetItem(i)->SollStd;
    QCOMPARE(days, expected);
}

// The weekly hours as the calculator reads them: the first day of employment counts, and
// Saturday and Sunday keep their own hours (the standard week has none on either).
void TestSollIst::firstDayAndWeekend_data()
{
    QTest::addColumn<QString>("region");
    // This entry date is set on the loaded list of weekly hours, unlike the entry date that is
    // passed to the calculation as a parameter.
    QTest::addColumn<QDate>("eintr");  // of the weekly hours; null: not set
    QTest::addColumn<Hours>("week");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<double>("expected");
    const Hours weekend{0, 0, 0, 0, 0, 4, 2};
    QTest::newRow("employed from 15 Feb, a Thursday") << "T-N" << D(2024, 2, 15) << kStandardWeek << D(2024, 2, 1)
                                                      << D(2024, 2, 29) << 84.0;
    QTest::newRow("first day alone") << "T-N" << D(2024, 2, 15) << kStandardWeek << D(2024, 2, 15) << D(2024, 2, 15)
                                     << 8.0;
    QTest::newRow("the day before") << "T-N" << D(2024, 2, 15) << kStandardWeek << D(2024, 2, 14) << D(2024, 2, 14)
                                    << 0.0;
    // Only the week from the 5th to the 9th counts, and its Monday is halved: 38 - 4 = 34. The
    // entry day is thus both counted and reduced by the holiday.
    QTest::newRow("first day a half holiday") << "T-H" << D(2024, 2, 5) << kStandardWeek << D(2024, 2, 1)
                                              << D(2024, 2, 11) << 34.0;
    QTest::newRow("a Saturday") << "T-N" << QDate() << weekend << D(2024, 2, 3) << D(2024, 2, 3) << 4.0;
    QTest::newRow("a Sunday") << "T-N" << QDate() << weekend << D(2024, 2, 4) << D(2024, 2, 4) << 2.0;
    // five Saturdays and four Sundays
    QTest::newRow("August's weekends") << "T-N" << QDate() << weekend << D(2024, 8, 1) << D(2024, 8, 31) << 28.0;
    // Three of the four Saturdays remain, as the 10th is a holiday, and all four Sundays: 3 x 4 +
    // 4 x 2 = 20. With hours on a Saturday the holiday does cost something.
    QTest::newRow("a Saturday holiday") << "T-HG" << QDate() << weekend << D(2024, 2, 1) << D(2024, 2, 29) << 20.0;
    // Saturday the 3rd lies before the entry, so just the 2 hours of Sunday the 4th are left.
    QTest::newRow("employed from a Sunday") << "T-N" << D(2024, 8, 4) << weekend << D(2024, 8, 1) << D(2024, 8, 4)
                                            << 2.0;
}

void TestSollIst::firstDayAndWeekend()
{
    QFETCH(QString, region);
    QFETCH(QDate, eintr);
    QFETCH(Hours, week);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(double, expected);
    addWeek(D(2024, 1, 1), week);
    TSollStdBerechnung calc;
    QVERIFY(calc.SetHolidays(region));
    // Loading the list separately gives the test a copy on which to set the entry date before it
    // is handed to the calculations.
    const std::unique_ptr<TWochenStdList> hours = calc.LoadWochenStd(kNr);
    hours->SetEintrDat(eintr);
    // the period and its days agree
    const QDate employed = D(2020, 1, 1);
    QCOMPARE(calc.GetSollStundenBereichExt(from, to, employed, QDate(), *hours).SollStd, expected);
    double days = 0;
    for (QDate day = from; day <= to; day = day.addDays(1))
        days += calc.SollStdTag(day, *hours);
    QCOMPARE(days, expected);
    // GetSollStunden takes the first day of a month and covers that whole month, so it can be
    // compared only for rows that span exactly one month.
    if (from.day() == 1 && to == from.addMonths(1).addDays(-1))
        QCOMPARE(calc.GetSollStunden(from, employed, QDate(), *hours), expected);
}

void TestSollIst::workingDaysAndHolidayHours()
{
    addWeek(QDate(), kStandardWeek);
    TSollStdBerechnung calc;
    QVERIFY(calc.SetHolidays(QStringLiteral("T-HG")));
    const TSollStdResult r =
        calc.GetSollStundenBereichExt(D(2024, 2, 1), D(2024, 2, 29), D(2020, 1, 1), QDate(), kNr);
    QCOMPARE(r.SollStd, 148.0);
    // 21 working days less half of the 5th and all of the 12th.
    QCOMPARE(r.ArbTage, 19.5);  // the Saturday holiday costs no working day
    QCOMPARE(r.PlanStd, 0.0);   // all in the past
    // Counts the hours that holidays take away, 4 on the 5th and 8 on the 12th. Together with the
    // target of 148 they give back the 160 hours without holidays.
    QCOMPARE(calc.GetFeiertagsStundenBereich(D(2024, 2, 1), D(2024, 2, 29), D(2020, 1, 1), QDate(), kNr),
             12.0);
    // The range ends before the 12th, so only the half holiday is left.
    QCOMPARE(calc.GetFeiertagsStundenBereich(D(2024, 2, 1), D(2024, 2, 11), D(2020, 1, 1), QDate(), kNr),
             4.0);
    // Holidays apply only through the region set.
    TSollStdBerechnung without;
    QCOMPARE(without.GetSollStundenBereich(D(2024, 2, 1), D(2024, 2, 29), D(2020, 1, 1), QDate(), kNr),
             160.0);
    // An empty region is refused with false, and the calculator goes on without holidays.
    QVERIFY(!without.SetHolidays(QString()));
    // Working days skip the holidays of the region set, also after switching back to it.
    QCOMPARE(without.AddWorkdays(D(2024, 2, 2), 1), D(2024, 2, 5));
    QVERIFY(without.SetHolidays(QStringLiteral("T-H")));
    QVERIFY(without.SetHolidays(QStringLiteral("T-N")));
    QCOMPARE(without.AddWorkdays(D(2024, 2, 2), 1), D(2024, 2, 5));
    QVERIFY(without.SetHolidays(QStringLiteral("T-H")));
    // From Friday the 2nd the next working day would be Monday the 5th, but it is a half holiday
    // in T-H and is skipped whole here, although ArbTage counts such a day as half.
    QCOMPARE(without.AddWorkdays(D(2024, 2, 2), 1), D(2024, 2, 6));
    QVERIFY(!without.SetHolidays(QStringLiteral("T-XX")));
    // The refused T-XX leaves the last accepted region name in place, even though the target hours
    // then count no holidays, as holidaysEndWithTheirRegion checks.
    QCOMPARE(without.FirstRegion(), QStringLiteral("T-H"));
}

void TestSollIst::planHoursFromToday()
{
    // Every weekday gets 8 hours so that the expected sums hold on whatever day the test runs.
    addWeek(QDate(), {8, 8, 8, 8, 8, 8, 8});
    TSollStdBerechnung calc;
    QVERIFY(calc.SetHolidays(QStringLiteral("T-N")));
    const QDate today = QDate::currentDate();
    const TSollStdResult r =
        calc.GetSollStundenBereichExt(today.addDays(-1), today.addDays(5), D(2020, 1, 1), QDate(), kNr);
    QCOMPARE(r.SollStd, 56.0);
    // Plan hours start with today itself: of the seven days, yesterday drops out and 6 x 8 = 48
    // remain. Saturday and Sunday count as working days here because they have hours.
    QCOMPARE(r.PlanStd, 48.0);
    QCOMPARE(r.ArbTage, 7.0);
}

void TestSollIst::endDateOfWorkload_data()
{
    QTest::addColumn<double>("hours");
    QTest::addColumn<QDate>("expected");

    // From Thursday 1 February 2024 in T-H: 8, 6, weekend, 4 (half holiday), 8, 8 ...
    QTest::newRow("nothing to do") << 0.0 << D(2024, 1, 31);
    QTest::newRow("first day") << 8.0 << D(2024, 2, 1);
    // A sum that is met exactly ends on that day: 8 + 6 = 14 on Friday, not on the next day with
    // hours.
    QTest::newRow("reached exactly") << 14.0 << D(2024, 2, 2);
    QTest::newRow("half holiday counts half") << 18.0 << D(2024, 2, 5);
    // 8 + 6 + 4 gives 18 by Monday the 5th; the half hour left over moves the end to Tuesday.
    QTest::newRow("over the holiday") << 18.5 << D(2024, 2, 6);
    QTest::newRow("a week later") << 30.0 << D(2024, 2, 7);
}

void TestSollIst::endDateOfWorkload()
{
    QFETCH(double, hours);
    QFETCH(QDate, expected);

    addWeek(D(2024, 1, 1), kStandardWeek);
    TSollStdBerechnung calc;
    QVERIFY(calc.SetHolidays(QStringLiteral("T-H")));
    QCOMPARE(calc.GetEndDateFromSollStd(D(2024, 2, 1), hours, kNr), expected);
}

void TestSollIst::endDateWithoutHoursIsAnError()
{
    TSollStdBerechnung calc;
    // No weekly hours at all, then weekly hours of zero.
    QVERIFY_THROWS_EXCEPTION(VarodanError, calc.GetEndDateFromSollStd(D(2024, 2, 1), 10, kNr));
    addWeek(QDate(), {0, 0, 0, 0, 0, 0, 0});
    QVERIFY_THROWS_EXCEPTION(VarodanError, calc.GetEndDateFromSollStd(D(2024, 2, 1), 10, kNr));
    // Hours that begin later are waited for.
    addWeek(D(2024, 3, 1), kStandardWeek);
    // February adds nothing because of the zero week. Friday 1 March gives 6 hours and Monday 4
    // March covers the remaining 4.
    QCOMPARE(calc.GetEndDateFromSollStd(D(2024, 2, 1), 10, kNr), D(2024, 3, 4));
    // An employee without number gets the standard day on Monday to Friday.
    QVERIFY_THROWS_EXCEPTION(VarodanError, calc.GetEndDateFromSollStd(D(2024, 2, 1), 10, QString()));
    calc.SetStandardTagesStd(4);
    // At 4 hours a day Thursday and Friday give 8, and Monday the 5th brings 12, which covers the
    // 10.
    QCOMPARE(calc.GetEndDateFromSollStd(D(2024, 2, 1), 10, QString()), D(2024, 2, 5));
}

// The running balance starts from the stored balance of the month before the list, adds worked
// hours less target each day, and is replaced by the stored balance at each month end that has
// one.
void TestSollIst::dayListRunsFromStoredBalances()
{
    addWeek(QDate(), kStandardWeek);
    addSollIst(QStringLiteral("202401"), 5.0);
    addSollIst(QStringLiteral("202402"), 7.0);
    addSollIst(QStringLiteral("202403"), 30.0);
    // Two entries on one day have to add up to one IstStd of 9.
    addTime(QDateTime(D(2024, 2, 1), QTime(8, 0)), 5);
    addTime(QDateTime(D(2024, 2, 1), QTime(14, 0)), 4);

    TSollStdBerechnung calc;
    QVERIFY(calc.SetHolidays(QStringLiteral("T-N")));
    calc.FillSollIstStdList(D(2024, 2, 1), D(2024, 3, 31), D(2020, 1, 1), QDate(), kNr);
    const TSollIstStdList& list = calc.SollIstStdList();
    // 29 days of February and 31 of March, so index 28 is the last day of February and 59 that of
    // March.
    QCOMPARE(list.Count(), 60);
    const TSollIstStd* first = list.GetItem(0);
    QCOMPARE(first->IstStd, 9.0);
    QCOMPARE(first->SollStd, 8.0);
    QCOMPARE(first->UeberStd, 6.0);  // 5 from January, + 9 - 8
    QCOMPARE(list.GetItem(1)->UeberStd, 0.0);  // Friday: 6 - 6 target
    // Each month end takes its own month's stored balance.
    QCOMPARE(list.GetItem(28)->Date, D(2024, 2, 29));
    // The daily sums alone would give a far lower value: without further work the balance falls
    // with every target day. The stored 7 replaces it, and March goes on from there.
    QCOMPARE(list.GetItem(28)->UeberStd, 7.0);
    QCOMPARE(list.GetItem(29)->UeberStd, 1.0);  // 1 March, Friday: 7 - 6
    QCOMPARE(list.GetItem(59)->UeberStd, 30.0);

    double ist = 0;
    double soll = 0;
    list.GetWochenStd(D(2024, 2, 7), ist, soll);  // Wednesday: Monday 5 to Sunday 11
    QCOMPARE(ist, 0.0);
    QCOMPARE(soll, 38.0);
    list.GetWochenStd(D(2024, 2, 1), ist, soll);  // its Monday lies before the list
    // A week that begins before the first day of the list is reported as 0, not as the part of it
    // that the list holds.
    QCOMPARE(soll, 0.0);

    // No stored balances: the balance starts at 0 and runs through the month end.
    ExecSql(db(), QStringLiteral("DELETE FROM Soll_Ist"));
    calc.FillSollIstStdList(D(2024, 2, 1), D(2024, 3, 31), D(2020, 1, 1), QDate(), kNr);
    // Only the 9 hours of the first day were worked against the 160 target hours of February.
    QCOMPARE(calc.SollIstStdList().GetItem(28)->UeberStd, 9.0 - 160.0);
}

void TestSollIst::dayListCountsLastDayAndFollowsChanges()
{
    addWeek(QDate(), kStandardWeek);
    addTime(QDateTime(D(2024, 2, 6), QTime(16, 30)), 2.5);  // late on the last day
    addTime(QDateTime(D(2024, 2, 7), QTime(0, 0)), 4);      // the day after: not in the list

    TSollStdBerechnung calc;
    QVERIFY(calc.SetHolidays(QStringLiteral("T-N")));
    // The end date includes its whole day, so the entry at 16:30 counts, while the one at midnight
    // belongs to the 7th.
    calc.FillSollIstStdList(D(2024, 2, 5), D(2024, 2, 6), D(2020, 1, 1), QDate(), kNr);
    const TSollIstStdList& list = calc.SollIstStdList();
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.GetItem(1)->IstStd, 2.5);
    // The 5th leaves -8, and the 6th adds 2.5 - 8 = -5.5, which makes -13.5.
    QCOMPARE(list.GetItem(1)->UeberStd, -13.5);

    // The change is added to the day's worked hours, and every later balance has to move with it:
    // both days rise by 3, from -8 to -5 and from -13.5 to -10.5. The reference taken above sees
    // this because the list is changed in place.
    calc.ChangeSollIstStdList(D(2024, 2, 5), 3, ztArbeit);
    QCOMPARE(list.GetItem(0)->IstStd, 3.0);
    QCOMPARE(list.GetItem(0)->UeberStd, -5.0);
    QCOMPARE(list.GetItem(1)->UeberStd, -10.5);
    calc.ChangeSollIstStdList(D(2024, 2, 5), 3, ztPause);
    calc.ChangeSollIstStdList(D(2024, 2, 9), 3, ztArbeit);  // not in the list
    // Neither a break nor a date outside the list may alter the values, so both days stay as they
    // were.
    QCOMPARE(list.GetItem(0)->IstStd, 3.0);
    QCOMPARE(list.GetItem(1)->UeberStd, -10.5);
}

void TestSollIst::generateWritesMonthRows()
{
    addWeek(QDate(), kStandardWeek);
    addSollIst(QStringLiteral("202403"), 1.0);  // March's target becomes 0: the row goes
    addSollIst(QStringLiteral("202405"), 1.0);  // outside the months: untouched

    TSollStdBerechnung calc;
    // The employee leaves on 10 February, so that February is cut short and March has no target at
    // all.
    QVERIFY(calc.Generieren(kNr, QStringLiteral("T-HG"), D(2020, 1, 1), D(2024, 2, 10), false,
                            D(2024, 1, 1), D(2024, 3, 1)));
    // January: 23 working days, 4 Fridays: 19 x 8 + 4 x 6 = 176; New Year is no holiday of T-HG.
    QCOMPARE(sollIstValue(QStringLiteral("202401"), QStringLiteral("SollStunden")).toDouble(), 176.0);
    // 52 hours up to the 10th, less 4 for the half holiday on the 5th. The holiday on the 12th
    // falls after the leaving date.
    QCOMPARE(sollIstValue(QStringLiteral("202402"), QStringLiteral("SollStunden")).toDouble(), 48.0);
    QCOMPARE(sollIstValue(QStringLiteral("202403"), QStringLiteral("SollStunden")).toString(),
             QStringLiteral("missing"));
    // The marker value is still there, so the row for May was not rewritten.
    QCOMPARE(sollIstValue(QStringLiteral("202405"), QStringLiteral("SollStunden")).toDouble(), 99.0);
    // January and February were added, March was removed and May was left, so three rows remain.
    QCOMPARE(sollIstRows(), 3);

    // Running again updates the rows in place.
    QVERIFY(calc.Generieren(kNr, QStringLiteral("T-N"), D(2020, 1, 1), QDate(), false,
                            D(2024, 2, 1), D(2024, 2, 1)));
    QCOMPARE(sollIstValue(QStringLiteral("202402"), QStringLiteral("SollStunden")).toDouble(), 160.0);
    QCOMPARE(sollIstRows(), 3);
}

void TestSollIst::generateKeepsOpeningRowAndEntitlement()
{
    addWeek(QDate(), kStandardWeek);
    // Month 00 of a year is the opening row, which holds the yearly values such as the leave
    // entitlement in StdUrlaub.
    addSollIst(QStringLiteral("202400"), QVariant(), 99.0);

    // This program's edition has no rate history, so there is no entitlement: the row stays.
    TSollStdBerechnung calc;
    // The flag true asks for the entitlement to be written as well; the calls in the other month
    // tests pass false.
    QVERIFY(calc.Generieren(kNr, QStringLiteral("T-N"), D(2020, 1, 1), QDate(), true,
                            D(2024, 1, 1), D(2024, 3, 1)));
    QCOMPARE(sollIstValue(QStringLiteral("202400"), QStringLiteral("StdUrlaub")).toDouble(), 99.0);

    // With the rate history: 240 hours a year, three months from the entry date on.
    SetProgramVariantFlags(EditionFull);
    ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, EintrDat) VALUES ('E1', '2023-06-01 00:00:00')"));
    TStdSatzList rates;
    rates.LoadFromDB(kNr, db());
    auto rate = std::make_unique<TStdSatzHistoryItem>();
    rate->Urlaub = 240;
    rates.Add(std::move(rate));
    rates.SaveToDB(kNr, db());
    QVERIFY(calc.Generieren(kNr, QStringLiteral("T-N"), D(2020, 1, 1), QDate(), true,
                            D(2024, 1, 1), D(2024, 3, 1)));
    // 240 hours for twelve months come to 20 a month, and January to March make 60. The old 99 is
    // replaced.
    QCOMPARE(sollIstValue(QStringLiteral("202400"), QStringLiteral("StdUrlaub")).toDouble(), 60.0);
    // The rows of 2024 are cleared so that the run for 2025 starts from an empty table; its twelve
    // months give the full 240.
    ExecSql(db(), QStringLiteral("DELETE FROM Soll_Ist"));
    QVERIFY(calc.Generieren(kNr, QStringLiteral("T-N"), D(2020, 1, 1), QDate(), true,
                            D(2025, 1, 1), D(2025, 12, 1)));
    QCOMPARE(sollIstValue(QStringLiteral("202500"), QStringLiteral("StdUrlaub")).toDouble(), 240.0);
}

void TestSollIst::generateRollsBackOnError()
{
    addWeek(QDate(), kStandardWeek);
    // A table without SollStunden: deleting January's row works, writing February's fails.
    ExecSql(db(), QStringLiteral("DROP TABLE Soll_Ist"));
    // The definition is copied before the column is removed, because the shared one is needed
    // again to restore the table.
    TableDef broken = *FindTableDef(u"Soll_Ist");
    std::erase_if(broken.columns,
                  [](const ColumnDef& c) { return QLatin1String(c.name) == QLatin1String("SollStunden"); });
    createTable(broken);
    ExecSql(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat) VALUES ('E1', '202401')"));

    TSollStdBerechnung calc;
    // The entry on 15 February gives January a target of 0, so its row is deleted before the write
    // for February fails on the missing column.
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             calc.Generieren(kNr, QStringLiteral("T-N"), D(2024, 2, 15), QDate(),
                                             false, D(2024, 1, 1), D(2024, 2, 1)));
    // The count is taken before the table is replaced, and compared only after it is restored: a
    // failing QCOMPARE returns at once and would leave the broken table to later tests.
    const int rows = sollIstRows();
    ExecSql(db(), QStringLiteral("DROP TABLE Soll_Ist"));
    createTable(*FindTableDef(u"Soll_Ist"));
    // The January row is back, so the deletion was undone together with the failed write.
    QCOMPARE(rows, 1);
}

void TestSollIst::generateNeedsKnownRegion()
{
    addWeek(QDate(), kStandardWeek);
    TSollStdBerechnung calc;
    QVERIFY(!calc.Generieren(kNr, QStringLiteral("T-XX"), D(2020, 1, 1), QDate(), true,
                             D(2024, 1, 1), D(2024, 3, 1)));
    QVERIFY(!calc.Generieren(kNr, QString(), D(2020, 1, 1), QDate(), true, D(2024, 1, 1),
                             D(2024, 3, 1)));
    // A refused region must stop the run before anything is written, the opening row included.
    QCOMPARE(sollIstRows(), 0);
}

void TestSollIst::weeklyHoursAreReadOncePerCall()
{
    addWeek(QDate(), kStandardWeek);
    TSollStdBerechnung calc;
    QVERIFY(calc.SetHolidays(QStringLiteral("T-N")));
    // A caller with many periods to compute can load the list once and pass it on, which also
    // keeps all its results on the same hours.
    const auto week = calc.LoadWochenStd(kNr);
    // Later changes in the table do not reach a list already loaded.
    addWeek(D(2024, 1, 1), {1, 1, 1, 1, 1, 1, 1});
    QCOMPARE(calc.GetSollStunden(D(2024, 2, 1), D(2020, 1, 1), QDate(), *week), 160.0);
    // The call by number reads the table again and finds the new week of 1 hour a day, weekends
    // included: 29 days, 29 hours.
    QCOMPARE(calc.GetSollStunden(D(2024, 2, 1), D(2020, 1, 1), QDate(), kNr), 29.0);
}

void TestSollIst::holidayAddedThroughDatabase()
{
    addWeek(D(2024, 1, 1), kStandardWeek);
    // init does not restore IniData, and a failing check returns from the test early, so the guard
    // puts the original holiday text back on every way out.
    const auto restore = qScopeGuard([this] {
        ExecQuery(db(), QStringLiteral("UPDATE IniData SET Holidays = :h"),
                  {{QStringLiteral(":h"), QString::fromUtf8(kHolidays)}});
    });
    THolidays holidays;
    holidays.LoadFromDB(db());
    TCountry* country = holidays.FindCountry(QStringLiteral("T"));
    QVERIFY(country);
    // Wednesday 14 February, in the region that had no holidays.
    QVERIFY(country->AddHoliday(QStringLiteral("T-N"), QStringLiteral("Neu"), QStringLiteral("F1402")));
    holidays.SaveToDB(db());

    // The calculator is created after the save, so it meets the changed holidays on its first use.
    // The 14th takes 8 hours: 160 - 8 = 152.
    TSollStdBerechnung calc;
    QVERIFY(calc.SetHolidays(QStringLiteral("T-N")));
    QCOMPARE(calc.GetSollStunden(D(2024, 2, 1), D(2020, 1, 1), QDate(), kNr), 152.0);
}

// A failed or empty region means no holidays, never those of the region set before; the
// factor keeps double precision (8 h x 67 % = 5.36 h).
void TestSollIst::holidaysEndWithTheirRegion_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("region");
    QTest::addColumn<bool>("known");
    QTest::addColumn<double>("expected");

    QTest::newRow("empty after a region") << "T-HG" << "" << false << 160.0;
    QTest::newRow("unknown after a region") << "T-HG" << "T-XX" << false << 160.0;
    QTest::newRow("unknown first") << "" << "T-XX" << false << 160.0;
    QTest::newRow("back to a region met before") << "T-N" << "T-HG" << true << 148.0;
    // A third off is stored as 33 percent, so Monday the 5th loses 8 x 0.33 = 2.64 hours. QCOMPARE
    // allows doubles a very small tolerance, which a factor kept as float would exceed.
    QTest::newRow("a third of a day off") << "T-HG" << "T-D" << true << 157.36;
}

void TestSollIst::holidaysEndWithTheirRegion()
{
    QFETCH(QString, before);
    QFETCH(QString, region);
    QFETCH(bool, known);
    QFETCH(double, expected);
    addWeek(D(2024, 1, 1), kStandardWeek);
    TSollStdBerechnung calc;
    // Calculating once with the first region makes sure its holidays have really been used before
    // the switch, so that anything kept from them would show in the next results.
    if (!before.isEmpty()) {
        QVERIFY(calc.SetHolidays(before));
        QVERIFY(calc.GetSollStunden(D(2024, 2, 1), D(2020, 1, 1), QDate(), kNr) > 0);
    }
    QCOMPARE(calc.SetHolidays(region), known);
    QCOMPARE(calc.GetSollStunden(D(2024, 2, 1), D(2020, 1, 1), QDate(), kNr), expected);
    QCOMPARE(calc.GetSollStundenBereich(D(2024, 2, 1), D(2024, 2, 29), D(2020, 1, 1), QDate(), kNr), expected);
}

// The edges of the calendar in the week of 4 to 10 March 2024, where each weekday has its own
// hours (Monday 1 .. Sunday 7): single days, and the week with entry and leaving days, which
// count themselves.
void TestSollIst::calendarBoundaries_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QDate>("eintr");
    QTest::addColumn<QDate>("austr");
    QTest::addColumn<double>("expected");

    const QDate always = D(2020, 1, 1);
    const QDate monday = D(2024, 3, 4), sunday = D(2024, 3, 10);
    const char* const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // Each single day expects its own number, so a weekday shifted by one or a wrong start of the
    // week fails at once.
    for (int i = 0; i < 7; ++i)
        QTest::addRow("%s", names[i]) << monday.addDays(i) << monday.addDays(i) << always << QDate() << double(i + 1);
    QTest::newRow("whole week") << monday << sunday << always << QDate() << 28.0;
    // 6 March is a Wednesday, and it counts itself: 3 + 4 + 5 + 6 + 7 = 25.
    QTest::newRow("first day of employment") << monday << sunday << D(2024, 3, 6) << QDate() << 25.0;
    QTest::newRow("employment from the first day") << monday << sunday << monday << QDate() << 28.0;
    QTest::newRow("last day of employment") << monday << sunday << always << D(2024, 3, 8) << 15.0;
    QTest::newRow("leaving on the last day") << monday << sunday << always << sunday << 28.0;
    QTest::newRow("leaving on the first day") << monday << sunday << always << monday << 1.0;
    // Tuesday to Saturday with both ends counted: 2 + 3 + 4 + 5 + 6 = 20.
    QTest::newRow("entry and leaving inside") << monday << sunday << D(2024, 3, 5) << D(2024, 3, 9) << 20.0;
    QTest::newRow("entry on the last day") << monday << sunday << sunday << QDate() << 7.0;
    QTest::newRow("no entry date") << monday << sunday << QDate() << QDate() << 28.0;
    QTest::newRow("left the day before") << monday << sunday << always << D(2024, 3, 3) << 0.0;
    // Sunday 31 December lies before the weekly hours begin and gives 0 instead of 7; Monday 1
    // January gives 1.
    QTest::newRow("first day of the weekly hours") << D(2023, 12, 31) << D(2024, 1, 1) << always << QDate() << 1.0;
    QTest::newRow("leap day, a Thursday") << D(2024, 2, 29) << D(2024, 2, 29) << always << QDate() << 4.0;
    QTest::newRow("New Year's Eve, a Tuesday") << D(2024, 12, 31) << D(2024, 12, 31) << always << QDate() << 2.0;
}

void TestSollIst::calendarBoundaries()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QDate, eintr);
    QFETCH(QDate, austr);
    QFETCH(double, expected);
    addWeek(D(2024, 1, 1), {1, 2, 3, 4, 5, 6, 7});
    TSollStdBerechnung calc;
    QVERIFY(calc.SetHolidays(QStringLiteral("T-N")));
    QCOMPARE(calc.GetSollStundenBereich(from, to, eintr, austr, kNr), expected);
    calc.FillSollIstStdList(from, to, eintr, austr, kNr);
    double days = 0;
    for (int i = 0; i < calc.SollIstStdList().Count(); ++i)
        days += calc.SollIstStdList().GetItem(i)->SollStd;
    QCOMPARE(days, expected);
}

// Each month of 2024 is written under its own key and read back from it.
void TestSollIst::monthKeysOfAYear_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("expected");
    // Each value is 8 for Monday to Thursday and 6 for Friday: March has 21 working days with 5
    // Fridays, so 16 x 8 + 5 x 6 = 158.
    const double hours[] = {176, 160, 158, 168, 174, 152, 176, 166, 160, 176, 158, 168};
    // The month is padded to two digits, so January becomes 202401; without the zero the keys of
    // January to September would not be found.
    for (int m = 1; m <= 12; ++m)
        QTest::addRow("month %d", m) << m << QStringLiteral("2024%1").arg(m, 2, 10, QLatin1Char('0')) << hours[m - 1];
}

void TestSollIst::monthKeysOfAYear()
{
    QFETCH(int, month);
    QFETCH(QString, key);
    QFETCH(double, expected);
    addWeek(QDate(), kStandardWeek);
    TSollStdBerechnung calc;
    QVERIFY(calc.Generieren(kNr, QStringLiteral("T-N"), D(2020, 1, 1), QDate(), false, D(2024, month, 1),
                            D(2024, month, 1)));
    // init has emptied the table for this data row, so exactly the month just written may be
    // there.
    QCOMPARE(sollIstRows(), 1);
    QCOMPARE(sollIstValue(key, QStringLiteral("SollStunden")).toDouble(), expected);
    QCOMPARE(calc.GetSollStunden(D(2024, month, 1), D(2020, 1, 1), QDate(), kNr), expected);
}

// The moc output is included below because the Q_OBJECT class is defined in a source file and not
// in a header.
VARODAN_TEST_GUILESS_MAIN(TestSollIst)
#include "tst_SollIst.moc"
