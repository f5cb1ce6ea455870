/*
 * Checks free functions for expressions, field types, pause texts, period shares, picture texts,
 * participant filters, field lists, date placeholders and the account name. Most tests come in
 * pairs: the slot ending in _data fills a table, and Qt Test then runs the slot of the same name
 * once per row, which fetches its columns by name. Expected placeholder dates are worked out from
 * the current date while the table is built, so the rows hold on any day. The pause texts need a
 * language object that is installed for the test and taken out again.
 */
#include "DateFunctions.h"
#include "GlobalFunctions.h"
#include "Sprache.h"
#include "TestMain.h"

#include <QTest>

namespace {

// Uses the same date formatter as the rest of the program and adds the single quotes, so -7 gives
// the quoted ISO date of a week ago.
QString sqlDate(int offsetDays)
{
    return QLatin1Char('\'') + DateToIsoStr(QDate::currentDate().addDays(offsetDays)) + QLatin1Char('\'');
}

// Midnight on both sides makes differences whole days: from day(7) to day(13) are 6 days.
QDateTime day(int d, int m = 1)
{
    return QDateTime(QDate(2024, m, d), QTime(0, 0));
}

}  // namespace

class TestGlobalFunctions final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void expressionTests_data();
    void expressionTests();
    void fieldTypeNameAndBool();
    void pauseCheckText_data();
    void pauseCheckText();
    void periodShare_data();
    void periodShare();
    void pictureText_data();
    void pictureText();
    void beteiligteFilter_data();
    void beteiligteFilter();
    void intersectFieldLists_data();
    void intersectFieldLists();
    void todayPlaceholders_data();
    void todayPlaceholders();
    void todayOffsetsOutOfRange();
    void windowsUserIsTheProcessAccount();
};

void TestGlobalFunctions::expressionTests_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // The name must be in capitals and a comma must follow somewhere; as "AVG(a),b" shows, the
    // comma may stand outside the parentheses. COUNT does not qualify even with a comma.
    QTest::newRow("aggregate without comma") << "aggr" << "SUM(x)" << false;
    QTest::newRow("aggregate lower case") << "aggr" << "sum(a, b)" << false;
    QTest::newRow("aggregate") << "aggr" << "SUM(a, b)" << true;
    QTest::newRow("aggregate avg") << "aggr" << "AVG(a),b" << true;
    QTest::newRow("no aggregate") << "aggr" << "COUNT(a, b)" << false;
    QTest::newRow("select with where") << "where" << "select * from t where a=1" << true;
    QTest::newRow("select without where") << "where" << "SELECT * FROM t" << false;
    // The leading blank alone makes this fail: the text must begin with the select, whose case
    // does not matter.
    QTest::newRow("where not select") << "where" << " SELECT * FROM t WHERE a" << false;
    QTest::newRow("empty select") << "where" << "" << false;
    // Lower-case "mm" stands for the month here. The same letters in "hh:mm" are minutes, so
    // finding "mm" is not enough.
    QTest::newRow("month format") << "month" << "mm/yy" << true;
    QTest::newRow("date format") << "month" << "dd.mm.yyyy" << true;
    QTest::newRow("upper case is no month") << "month" << "MM/YY" << false;
    QTest::newRow("time format") << "month" << "hh:mm" << false;
}

void TestGlobalFunctions::expressionTests()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    // Any kind other than "aggr" and "where" is tested as a month format, so a mistyped kind would
    // silently reach the wrong function.
    const bool result = kind == "aggr" ? IsAggregateExpr(text)
        : kind == "where"              ? IsSelectWithWhere(text)
                                       : IsMonthFormat(text);
    QCOMPARE(result, expected);
}

void TestGlobalFunctions::fieldTypeNameAndBool()
{
    QCOMPARE(GetFieldTypeName('M'), QString("Monat"));
    QCOMPARE(GetFieldTypeName('S'), QString("Text"));
    // A letter without a type of its own gives this text instead of an empty one.
    QCOMPARE(GetFieldTypeName('T'), QString("unbekannt"));
    // The default counts only for an invalid variant. A value that is set must be 1 or true: 2
    // gives false although the default passed is true.
    QCOMPARE(GetFieldBool(QVariant(), true), true);
    QCOMPARE(GetFieldBool(QVariant(), false), false);
    QCOMPARE(GetFieldBool(QVariant(1), false), true);
    QCOMPARE(GetFieldBool(QVariant(true), false), true);
    QCOMPARE(GetFieldBool(QVariant(2), true), false);
    // The percentages apply one after the other: 100 plus 10 % is 110, plus 50 % is 165. Adding
    // them first would give 160.
    QCOMPARE(ApplyPercents(100, 10, 50), 165.0);
}

void TestGlobalFunctions::pauseCheckText_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");
    QTest::newRow("work") << 0 << "Arbeitszeit";
    QTest::newRow("unpaid") << 4 << "Unbezahlte Abwesenheit";
    // The code is taken modulo 128, so 129 is looked up as 1.
    QTest::newRow("modulo 128") << 129 << "Pause";
    // A code without a text, negative ones included, leaves the caller's string as it was.
    QTest::newRow("unknown keeps") << 5 << "vorher";
    QTest::newRow("negative keeps") << -1 << "vorher";
}

void TestGlobalFunctions::pauseCheckText()
{
    QFETCH(int, code);
    QFETCH(QString, expected);
    // The expected texts are German, so the German language object has to be in place before the
    // lookup.
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    // A start value that is no pause text shows whether the call wrote to the string.
    QString text = QStringLiteral("vorher");
    GetPauseCheckText(code, text);
    QCOMPARE(text, expected);
    SetSprachStrings(nullptr);
}

void TestGlobalFunctions::periodShare_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<double>("expected");
    // The period in these rows runs from 1 to 31 January, which is 30 days. An invalid end counts
    // as open, so the 16th to the 31st gives 15 / 30 = 0.5.
    QTest::newRow("open end") << day(16) << QDateTime() << 0.5;
    QTest::newRow("inside") << day(7) << day(13) << 0.2;
    // Starts on 1 December 2023 and is cut to the period: 1 to 4 January are 3 of 30 days, 0.1.
    QTest::newRow("starts before") << day(1, 12).addYears(-1) << day(4) << 0.1;
    QTest::newRow("after the period") << day(2, 2) << day(5, 2) << 0.0;
    // An end before the start gives 0, not the negative share -10 / 30.
    QTest::newRow("reversed") << day(20) << day(10) << 0.0;
}

void TestGlobalFunctions::periodShare()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(double, expected);
    QCOMPARE(GetPeriodShare(day(1), day(31), start, end), expected);
    // A period without length gives 0 for each row instead of a division by zero.
    QCOMPARE(GetPeriodShare(day(5), day(5), start, end), 0.0);
}

void TestGlobalFunctions::pictureText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<double>>("numbers");
    // Keywords match in any case, and both the decimal comma and the decimal point are read.
    QTest::newRow("full") << "Picture:logo.png|SizeX=40,5|SIZEY=20|OffsX=-3.5|offsy=1"
                          << "logo.png" << QList<double>{40.5, 20, -3.5, 1};
    // Line breaks inside the file name are dropped, and so are blanks and letters in a number: " 1
    // 2mm" becomes 12. Sizes and offsets that are not given stay 0.
    QTest::newRow("line breaks and noise") << "PICTURE:a\r\nb.png|SIZEX= 1 2mm|OFFSY=7"
                                           << "ab.png" << QList<double>{12, 0, 0, 7};
    QTest::newRow("file only") << "PICTURE:x.bmp" << "x.bmp" << QList<double>{0, 0, 0, 0};
    // Without the leading keyword nothing is read, not even the valid SIZEX after it.
    QTest::newRow("no picture") << "BILD:x.bmp|SIZEX=3" << "" << QList<double>{0, 0, 0, 0};
}

void TestGlobalFunctions::pictureText()
{
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(QList<double>, numbers);
    const TPictureText p = ParsePictureText(text);
    QCOMPARE(p.FileName, file);
    // The order must match the numbers column: both sizes, then both offsets. The outer
    // parentheses keep the macro from splitting the list at its commas.
    QCOMPARE((QList<double>{p.SizeX, p.SizeY, p.OffsX, p.OffsY}), numbers);
}

void TestGlobalFunctions::beteiligteFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("remaining");
    // The condition goes together with the operator after it, so the rest does not begin with AND.
    QTest::newRow("first") << "(BETEILIGTE = 'MM') AND (PROJ_NR = '1')" << false << "MM" << "(PROJ_NR = '1')";
    QTest::newRow("only") << "(Beteiligte='MM')" << false << "MM" << "";
    // The OR after the condition is removed and the AND before it stays, so A and B are now joined
    // by AND.
    QTest::newRow("middle") << "(A = 1) AND (BETEILIGTE = 'MM') OR (B = 2)" << false << "MM"
                            << "(A = 1) AND (B = 2)";
    // The conditions before a last participant condition are kept.
    QTest::newRow("last") << "(PROJ_NR = '1') AND (BETEILIGTE = 'MM')" << false << "MM" << "(PROJ_NR = '1')";
    QTest::newRow("with prefix") << "(TERMINE.BETEILIGTE = 'AB') AND (X = 1)" << true << "AB" << "(X = 1)";
    // With the prefix asked for, the bare column name is no match: the value is empty and the
    // filter comes back unchanged.
    QTest::newRow("prefix asked, none") << "(BETEILIGTE = 'AB')" << true << "" << "(BETEILIGTE = 'AB')";
    QTest::newRow("none") << "(PROJ_NR = '1')" << false << "" << "(PROJ_NR = '1')";
}

void TestGlobalFunctions::beteiligteFilter()
{
    QFETCH(QString, filter);
    QFETCH(bool, prefix);
    QFETCH(QString, value);
    QFETCH(QString, remaining);
    const TBeteiligteFilter r = ExtractBeteiligteFilter(filter, prefix);
    QCOMPARE(r.Value, value);
    QCOMPARE(r.RemainingFilter, remaining);
}

void TestGlobalFunctions::intersectFieldLists_data()
{
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<QString>("expected");
    // "*" restricts nothing, so only the first two lists count, and B is their one common item.
    QTest::newRow("intersection") << QStringList{"A,B", "B,C", "*"} << "B";
    // An empty string among the lists restricts nothing either, just as "*" does.
    QTest::newRow("all") << QStringList{"*", ""} << "*";
    QTest::newRow("empty list") << QStringList{} << "*";
    QTest::newRow("one restricts") << QStringList{"", "A,B"} << "A,B";
    // An empty result means no common field, while an empty list passed in means no restriction.
    // The result must therefore not be fed back in as a list.
    QTest::newRow("nothing in common") << QStringList{"A", "B"} << "";
    // A value is a whole item, not part of a longer one.
    QTest::newRow("no partial items") << QStringList{"B", "AB,C"} << "";
}

void TestGlobalFunctions::intersectFieldLists()
{
    QFETCH(QStringList, lists);
    QFETCH(QString, expected);
    QCOMPARE(IntersectFieldLists(lists), expected);
}

void TestGlobalFunctions::todayPlaceholders_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("offset");
    QTest::newRow("minus") << "Datum >= {today-7}" << "Datum >= TIMESTAMP " + sqlDate(-7) << -7;
    // The quotes around the placeholder are taken over, not doubled, because the inserted date
    // brings its own.
    QTest::newRow("quoted") << "Datum >= '{today}'" << "Datum >= TIMESTAMP " + sqlDate(0) << 0;
    QTest::newRow("blanks") << "D = {today + 3}" << "D = TIMESTAMP " + sqlDate(3) << 3;
    // Only the first placeholder gets the TIMESTAMP keyword, and the offset reported is that of
    // the last one, 2.
    QTest::newRow("second gets no keyword")
        << "(A >= {today+1}) and (B < {today+2})"
        << "(A >= TIMESTAMP " + sqlDate(1) + ") and (B < " + sqlDate(2) + ")" << 2;
    QTest::newRow("keyword present") << "D = TIMESTAMP '{today}'" << "D = TIMESTAMP " + sqlDate(0) << 0;
    QTest::newRow("none") << "D = 1" << "D = 1" << 0;
    // The sign of the number and the operator are combined: minus -5 is five days ahead.
    QTest::newRow("minus a negative") << "D = {today - -5}" << "D = TIMESTAMP " + sqlDate(5) << 5;
    // A placeholder without its closing brace stays as text, and the offset remains that of the
    // last complete one.
    QTest::newRow("unclosed ends") << "A = {today-1} and B = {today" << "A = TIMESTAMP " + sqlDate(-1) + " and B = {today"
                                   << -1;
}

void TestGlobalFunctions::todayPlaceholders()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QFETCH(int, offset);
    // No row expects 99, so the comparison also proves that the offset is set to 0 when there is
    // no placeholder.
    int dayOffset = 99;
    QCOMPARE(ReplaceTodayPlaceholders(sql, dayOffset), expected);
    QCOMPARE(dayOffset, offset);
    QCOMPARE(ReplaceToday(sql), expected);
}

// An offset that no date can have is an error, never an overflow.
void TestGlobalFunctions::todayOffsetsOutOfRange()
{
    // Negating the first number exceeds a 32-bit int, the second is the largest such int, and the
    // third does not fit even before its sign is applied.
    for (const char* sql : {"D = {today - -2147483648}", "D = {today + 2147483647}", "D = {today - 99999999999}"}) {
        int offset = 0;
        QVERIFY_THROWS_EXCEPTION(ConvertError, ReplaceTodayPlaceholders(QString::fromLatin1(sql), offset));
    }
}

void TestGlobalFunctions::windowsUserIsTheProcessAccount()
{
    const QString account = GetWindowsUserName();
    QVERIFY(!account.isEmpty());
    // The account is read before the variables change. If the name came from the environment, the
    // second call would return "someone-else". The variables stay changed for the rest of the
    // process.
    qputenv("USER", "someone-else");
    qputenv("LOGNAME", "someone-else");
    QCOMPARE(GetWindowsUserName(), account);
}

VARODAN_TEST_GUILESS_MAIN(TestGlobalFunctions)
#include "tst_GlobalFunctions.moc"
