/*
 * Checks the conversion of field values to display text and of typed text back to values, for
 * float, date, boolean and other fields. Both directions depend on the global format settings,
 * which are reset before each test, so the expected texts show the default German forms: decimal
 * comma, dot for thousands, day before month. Table rows carry the field kind as an int and the
 * test functions cast it back. The last test links the short date format to the display path,
 * since its letters must be understood there.
 */
#include "DateFunctions.h"
#include "FieldText.h"
#include "FormatSettings.h"
#include "TestMain.h"

#include <QDateTime>
#include <QTest>

class TestFieldText final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before every function and data row. The settings are global, so a change left by one
    // test would alter the expected texts of the next.
    void init() { setFormatSettings(FormatSettings()); }
    void display_data();
    void display();
    void fromText_data();
    void fromText();
    void badDateThrows();
    void shortDateFormatShowsTheDate();
};

void TestFieldText::display_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    const int flt = int(TFieldKind::fkFloat);
    const int dt = int(TFieldKind::fkDateTime);
    const int bl = int(TFieldKind::fkBoolean);
    QTest::newRow("float, general") << flt << QVariant(1234.5) << "" << "1234,5";
    // In the mask the comma stands for grouping and the dot for decimals, whatever the settings;
    // the output then uses the characters of the settings, giving "1.234,50".
    QTest::newRow("float, mask") << flt << QVariant(1234.5) << "#,##0.00" << "1.234,50";
    // 15 significant digits, not 15 decimals ("19,989999999999998").
    QTest::newRow("float, general, no noise") << flt << QVariant(19.99) << "" << "19,99";
    // In binary floating point the sum is 0.30000000000000004; rounding to 15 significant digits
    // brings back 0,3.
    QTest::newRow("float, general, sum") << flt << QVariant(0.1 + 0.2) << "" << "0,3";
    QTest::newRow("float, general, negative") << flt << QVariant(-2.5) << "" << "-2,5";
    // A null number is shown as zero through the mask, while a null date in the next row stays
    // blank.
    QTest::newRow("float, null") << flt << QVariant() << "0.0" << "0,0";
    QTest::newRow("date, null") << dt << QVariant() << "" << "";
    // A time of midnight is left out when no format is given; 08:15 in the next row is shown, with
    // seconds.
    QTest::newRow("date, stored text") << dt << QVariant("2024-03-05 00:00:00") << "" << "05.03.2024";
    QTest::newRow("date and time") << dt << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 15))) << ""
                                   << "05.03.2024 08:15:00";
    QTest::newRow("date, format") << dt << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 15))) << "MM/yy"
                                  << "03/24";
    // Stored format letters: "mm" is the month, also after a day; minutes after an hour or as "nn".
    const QVariant quarterPast(QDateTime(QDate(2024, 3, 15), QTime(8, 15)));
    QTest::newRow("date, stored letters") << dt << quarterPast << "dd.mm.yyyy" << "15.03.2024";
    QTest::newRow("date, catalogue format") << dt << quarterPast << "dd.MM.yyyy HH:mm" << "15.03.2024 08:15";
    QTest::newRow("time, nn") << dt << quarterPast << "hh:nn" << "08:15";
    // Letters inside double quotes are copied as they are and the quotes vanish; the "mm" after
    // them is still the month.
    QTest::newRow("quoted text") << dt << quarterPast << "\"KW\" mm/yy" << "KW 03/24";
    QTest::newRow("boolean true") << bl << QVariant(true) << "" << "Ja";
    QTest::newRow("boolean false") << bl << QVariant(false) << "" << "Nein";
    QTest::newRow("other") << int(TFieldKind::fkOther) << QVariant(42) << "" << "42";
}

void TestFieldText::display()
{
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(FieldToDisplayText(TFieldKind(kind), value, format), expected);
}

void TestFieldText::fromText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    const int dt = int(TFieldKind::fkDateTime);
    // A month without a day becomes its first day at midnight, and the two-digit year 24 is read
    // as 2024.
    QTest::newRow("month text") << dt << "03/24" << QVariant(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    QTest::newRow("locale date") << dt << "17.04.2023" << QVariant(QDateTime(QDate(2023, 4, 17), QTime(0, 0)));
    QTest::newRow("date and time") << dt << "17.04.2023 14:30" << QVariant(QDateTime(QDate(2023, 4, 17), QTime(14, 30)));
    // The dot is a thousands separator here: "1.234,5" is 1234.5, not 1.234.
    QTest::newRow("thousands") << int(TFieldKind::fkFloat) << "1.234,5" << QVariant(1234.5);
    QTest::newRow("boolean") << int(TFieldKind::fkBoolean) << "Ja" << QVariant(true);
    QTest::newRow("text") << int(TFieldKind::fkOther) << "x" << QVariant("x");
}

void TestFieldText::fromText()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    QCOMPARE(FieldValueFromText(TFieldKind(kind), text), expected);
}

void TestFieldText::badDateThrows()
{
    // Text that is no date must raise an error and not quietly become a null date.
    QVERIFY_THROWS_EXCEPTION(ConvertError, FieldValueFromText(TFieldKind::fkDateTime, QStringLiteral("bald")));
}

void TestFieldText::shortDateFormatShowsTheDate()
{
    // GetShortDateFmt gives stored letters ("dd.mm.yyyy"); shown through the field display
    // they are the locale's date, not "15.00.2024" with minutes for the month.
    const QDate date(2024, 3, 15);
    // The time is not midnight, so the comparison also shows that a format without time letters
    // leaves the time out.
    const QVariant value(QDateTime(date, QTime(8, 0)));
    QCOMPARE(GetShortDateFmt(), QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(FieldToDisplayText(TFieldKind::fkDateTime, value, GetShortDateFmt()), DateToStrLocal(date));
}

VARODAN_TEST_GUILESS_MAIN(TestFieldText)
#include "tst_FieldText.moc"
