/*
 * These tests pin down the text form of project parameter values, one "name=content" line per
 * value, and the typed setters behind it. List() supplies the definitions. The round-trip tests
 * write a set to text and read that text into a second set, which has to give the same result.
 * Further tests cover conversion between types, copying by field name and the "name:start:length"
 * notation of TNeuNrParam. The sets get the definition list as a raw pointer, so the list is
 * declared first in each test and outlives them.
 */
#include "AllParams.h"
#include "DateFunctions.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "TestMain.h"

#include <QTest>

namespace {

// A, Betrag, Datum, Notiz, Kunde, Ok: one definition of each type.
std::unique_ptr<TProjektParamList> List()
{
    auto list = std::make_unique<TProjektParamList>(QStringLiteral("ProjektParam"), QStringLiteral("ProjektParamDef"),
                                                    QStringLiteral("Projekte"), QStringLiteral("PROJ_NR"),
                                                    QStringLiteral("PROJ_NR"), QLatin1Char('S'));
    const QStringList names = {"A", "Betrag", "Datum", "Notiz", "Kunde", "Ok"};
    for (int i = 0; i < names.size(); ++i) {
        TProjektParam* p = list->Add();
        p->SetDisplayName(names[i]);
        // The index doubles as the type number, so the order of the names decides which field is a
        // number, a date or a memo. A name inserted in the middle would shift the types after it.
        p->Typ = i;
        // Ids run from 10 to 15. Notiz at index 3 gets 13, the id a later test looks up.
        p->ID = 10 + i;
    }
    return list;
}

}  // namespace

class TestParamValues final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textForm_data();
    void textForm();
    void textFormIgnoresUnknownFieldsAndKeepsOnEmpty();
    void lineBreaksCannotAddValues_data();
    void lineBreaksCannotAddValues();
    void badIsoDateRaises();
    void valueSetters();
    void copyValuesByName();
    void neuNrParam_data();
    void neuNrParam();
};

void TestParamValues::textForm_data()
{
    QTest::addColumn<QString>("line");     // as read
    QTest::addColumn<QString>("written");  // as written back
    QTest::newRow("text") << "A=Hallo Welt" << "A=Hallo Welt";
    // Comma and point are both read as the decimal sign; five decimals with a comma are written.
    QTest::newRow("number with comma") << "Betrag=2,5" << "Betrag=2,50000";
    QTest::newRow("number with point") << "Betrag=2.5" << "Betrag=2,50000";
    QTest::newRow("date") << "Datum=2024-02-29" << "Datum=2024-02-29";
    QTest::newRow("no date") << "Datum=" << "Datum=";
    // The doubled backslash puts two characters into the text, a backslash and an n, not a line
    // break.
    QTest::newRow("memo lines") << "Notiz=eins\\nzwei" << "Notiz=eins\\nzwei";
    QTest::newRow("address without data") << "Kunde=Meier GmbH" << "Kunde=Meier GmbH";
    QTest::newRow("yes") << "Ok=1" << "Ok=1";
    QTest::newRow("no") << "Ok=0" << "Ok=0";
    // The name is found in any case, but written as the definition spells it.
    QTest::newRow("field name any case") << "betrag=1" << "Betrag=1,00000";
}

void TestParamValues::textForm()
{
    QFETCH(QString, line);
    auto list = List();
    TProjParamValues values(list.get());
    values.SetAsString(line + QStringLiteral("\r\n"));
    QCOMPARE(values.Count(), 1);
    QFETCH(QString, written);
    QCOMPARE(values.AsString(), written + QStringLiteral("\r\n"));
    TProjParamValues again(list.get());
    // The written text has to read back to itself, or a value would change a little with each load
    // and save.
    again.SetAsString(values.AsString());
    QCOMPARE(again.AsString(), written + QStringLiteral("\r\n"));
}

void TestParamValues::lineBreaksCannotAddValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");     // as written
    QTest::addColumn<QString>("readBack");
    // CR LF becomes a single escape, so what looks like "Betrag=999999" stays part of the content
    // of A.
    QTest::newRow("text with CR LF") << "A" << "Zeile1\r\nBetrag=999999" << "A=Zeile1\\nBetrag=999999"
                                     << "Zeile1\r\nBetrag=999999";
    // A lone LF comes back as CR LF: the escape does not record which kind of break it replaced.
    QTest::newRow("text with LF") << "A" << "x\nOk=1" << "A=x\\nOk=1" << "x\r\nOk=1";
    QTest::newRow("memo with CR") << "Notiz" << "a\rBetrag=1" << "Notiz=a\\nBetrag=1" << "a\r\nBetrag=1";
    QTest::newRow("address") << "Kunde" << "Meier\r\nOk=1" << "Kunde=Meier\\nOk=1" << "Meier\r\nOk=1";
    QTest::newRow("no line break, kept as it is") << "A" << "C:\\Daten = 5" << "A=C:\\Daten = 5" << "C:\\Daten = 5";
}

// A line break inside a value is escaped, so it cannot smuggle other values into the text form.
void TestParamValues::lineBreaksCannotAddValues()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    auto list = List();
    TProjParamValues values(list.get());
    // Reading a line with the placeholder x creates the value, so FindByName has something to
    // return. The setter then replaces the x.
    values.SetAsString(field + QStringLiteral("=x\r\n"));
    TProjParamValue* v = values.FindByName(field);
    QVERIFY(v);
    // Memo and address have setters of their own, so the escape is checked for each way in.
    if (field == QLatin1String("Notiz"))
        v->SetAsMemo(value);
    else if (field == QLatin1String("Kunde"))
        v->SetAdresse(value, QString());
    else
        v->SetAsString(value);
    QFETCH(QString, line);
    QCOMPARE(values.AsString(), line + QStringLiteral("\r\n"));
    TProjParamValues again(list.get());
    again.SetAsString(values.AsString());
    // A break written unescaped would show up here as a second value.
    QCOMPARE(again.Count(), 1);
    QFETCH(QString, readBack);
    const TProjParamValue* read = again.FindByName(field);
    QCOMPARE(field == QLatin1String("Notiz") ? read->AsMemo() : read->AsString(), readBack);
}

void TestParamValues::textFormIgnoresUnknownFieldsAndKeepsOnEmpty()
{
    auto list = List();
    TProjParamValues values(list.get());
    // Nix has no definition and is dropped without an error, which leaves Notiz as the single
    // value.
    values.SetAsString(QStringLiteral("Nix=1\r\nNotiz=a\\nb\r\n"));
    QCOMPARE(values.Count(), 1);
    QCOMPARE(values.FindByName(QStringLiteral("notiz"))->AsMemo(), QStringLiteral("a\r\nb"));
    QCOMPARE(values.FindByID(13), values.Items(0));
    // Empty text does not clear the set; the value read before is still there.
    values.SetAsString(QString());
    QCOMPARE(values.Count(), 1);
    QCOMPARE(TProjParamValues(list.get()).AsString(), QString());
}

void TestParamValues::badIsoDateRaises()
{
    auto list = List();
    TProjParamValues values(list.get());
    // A date in the text form has to be ISO, as in 2024-02-29. The day-first form raises an error
    // instead of giving an empty date.
    QVERIFY_THROWS_EXCEPTION(ConvertError, values.SetAsString(QStringLiteral("Datum=29.02.2024\r\n")));
}

void TestParamValues::valueSetters()
{
    TProjParamValue v;
    v.SetAsFloat(1234.5);
    // On its own a number reads with two decimals, unlike the five of the text form.
    QCOMPARE(v.AsString(), QStringLiteral("1234,50"));
    QCOMPARE(v.AsDateTime(), QDateTime());
    v.SetAsDateTime(QDateTime(QDate(2024, 3, 1), QTime(13, 5)));
    QCOMPARE(v.Typ(), int(iftDate));
    // The time of day, 13:05, is dropped: a date value holds midnight.
    QCOMPARE(v.AsDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // Reading a value as another type gives that type's empty value, here 0.0, and no error.
    QCOMPARE(v.AsFloat(), 0.0);
    v.SetAdresse(QStringLiteral("Meier"), QStringLiteral("id=4"));
    QCOMPARE(v.AdrData(), QStringLiteral("id=4"));
    // Setting plain text also drops the address data, so the id of the former contact cannot stay
    // with a new text.
    v.SetAsString(QStringLiteral("1"));
    QVERIFY(!v.AsBoolean());  // only a yes/no value is true
    QCOMPARE(v.AdrData(), QString());
    v.SetAsBoolean(true);
    QVERIFY(v.AsBoolean());
    v.SetFieldname(QStringLiteral("Ok"));
    // Clear empties the content but keeps type and field name.
    v.Clear();
    QCOMPARE(v.Typ(), int(iftBool));
    QCOMPARE(v.Fieldname(), QStringLiteral("Ok"));
    QVERIFY(!v.AsBoolean());
}

void TestParamValues::copyValuesByName()
{
    auto list = List();
    TProjParamValues target(list.get());
    // Creates a value for each of the six definitions, in their order, so Items(1) is Betrag and
    // Items(4) is Kunde.
    target.LoadFields();
    QCOMPARE(target.Count(), 6);
    target.Items(0)->SetAsString(QStringLiteral("stale"));
    TProjParamValues source(list.get());
    source.SetAsString(QStringLiteral("betrag=3\r\nKunde=Meier\r\n"));
    source.FindByName(QStringLiteral("Kunde"))->SetAdresse(QStringLiteral("Meier"), QStringLiteral("d"));
    // Values are matched by name, not by index: Betrag is first in the source but second in the
    // target.
    target.CopyValuesFrom(source);
    QCOMPARE(target.Items(0)->AsString(), QString());  // none in the source: cleared
    QCOMPARE(target.Items(1)->AsFloat(), 3.0);
    QCOMPARE(target.Items(4)->AdrData(), QStringLiteral("d"));
}

void TestParamValues::neuNrParam_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("asString");
    // The start counts from 1: from the second letter of Hamburg, three letters give "amb".
    QTest::newRow("part") << "Ort:2:3" << "Ort" << "amb" << "Ort:2:3";
    QTest::newRow("whole") << "Ort" << "Ort" << "Hamburg" << "Ort:0:0";
    // A start without a length yields nothing, not the rest of the word.
    QTest::newRow("start without length") << "Ort:2" << "Ort" << "" << "Ort:2:0";
}

void TestParamValues::neuNrParam()
{
    QFETCH(QString, text);
    TNeuNrParamList list;
    TNeuNrParam* p = list.Add();
    p->SetAsString(text);
    p->SetOriValue(QStringLiteral("Hamburg"));
    QTEST(p->Name(), "name");
    QTEST(p->Value(), "value");
    QTEST(p->AsString(), "asString");
    // The lookup takes the text with its positions, such as "Ort:2:3", and regards case: in the
    // row "whole", "ort" differs from the entry by case alone.
    QCOMPARE(list.FindByName(text), p);
    QVERIFY(!list.FindByName(QStringLiteral("ort")));
}

VARODAN_TEST_GUILESS_MAIN(TestParamValues)
#include "tst_ParamValues.moc"
