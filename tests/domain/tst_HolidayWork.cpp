/*
 * Follows holiday definitions from text through to calculated dates. THolidays parses the text
 * into countries, each with its holidays and regions, and a region refers to holidays by ID with
 * its own percentage and years. TZyrDate takes over the holidays of a region or country, works out
 * the dates of a year and can copy the results back. The first tests use small made-up sets for
 * parsing, writing, editing, files and the calculator; the last ones load the shipped standard set
 * and compare it with known dates.
 */
#include "HolidayWork.h"
#include "TestMain.h"
#include "VarodanError.h"
#include "ZyrDate.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace {

const char* const smallSet =
    "; comment\n"
    "H010=F0101;Vor dem Land\n"
    "[X;Testland]\n"
    "H010=F0101;Neujahr;F0,5\n"
    "H020=VE+01d;Ostermontag;>=2000;<=2030;unbekannt\n"
    "H030=VE+2x;Kaputt\n"
    "H040=F0105;Tag der Arbeit;P50;<=2040\n"
    "# ignored\n"
    "R01=X-A;Alpha;10,20P75,40P50>=2020,99,30\n"
    "  R02=X-B;Beta;40  \n";

// Expected holidays of the shipped standard set, from the published calendars of 2024-2026.
struct Feast {
    // An invalid date means that the day is no holiday in that year, as for BEFREIUNG in 2024 and
    // 2026.
    QDate d2024, d2025, d2026;
};

QMap<QString, Feast> feasts()
{
    // Takes the day first and then the month, the reverse of the order in QDate.
    auto fixed = [](int d, int m) { return Feast{{2024, m, d}, {2025, m, d}, {2026, m, d}}; };
    return {
        {"NEU", fixed(1, 1)},
        {"BERCHTOLD", fixed(2, 1)},
        {"DREIKOENIG", fixed(6, 1)},
        {"REPUBLIK_NE", fixed(1, 3)},
        {"FRAUENTAG", fixed(8, 3)},
        {"JOSEF", fixed(19, 3)},
        {"KARFREITAG", {{2024, 3, 29}, {2025, 4, 18}, {2026, 4, 3}}},
        {"OSTERSONNTAG", {{2024, 3, 31}, {2025, 4, 20}, {2026, 4, 5}}},
        {"OSTERMONTAG", {{2024, 4, 1}, {2025, 4, 21}, {2026, 4, 6}}},
        {"MAI", fixed(1, 5)},
        {"BEFREIUNG", {{}, {2025, 5, 8}, {}}},
        {"HIMMELFAHRT", {{2024, 5, 9}, {2025, 5, 29}, {2026, 5, 14}}},
        {"PFINGSTSONNTAG", {{2024, 5, 19}, {2025, 6, 8}, {2026, 5, 24}}},
        {"PFINGSTMONTAG", {{2024, 5, 20}, {2025, 6, 9}, {2026, 5, 25}}},
        {"FRONLEICHNAM", {{2024, 5, 30}, {2025, 6, 19}, {2026, 6, 4}}},
        {"JURA", fixed(23, 6)},
        {"PETERPAUL", fixed(29, 6)},
        {"BUNDESFEIER", fixed(1, 8)},
        {"MARIAHIMMELFAHRT", fixed(15, 8)},
        {"GENFERBETTAG", {{2024, 9, 5}, {2025, 9, 11}, {2026, 9, 10}}},
        {"BETTAGSMONTAG", {{2024, 9, 16}, {2025, 9, 22}, {2026, 9, 21}}},
        {"WELTKINDERTAG", fixed(20, 9)},
        {"BRUDERKLAUS", fixed(25, 9)},
        {"EINHEIT", fixed(3, 10)},
        {"NATIONALFEIERTAG", fixed(26, 10)},
        {"REFORMATION", fixed(31, 10)},
        {"ALLERHEILIGEN", fixed(1, 11)},
        {"BUSSUNDBETTAG", {{2024, 11, 20}, {2025, 11, 19}, {2026, 11, 18}}},
        {"EMPFAENGNIS", fixed(8, 12)},
        {"WEIHNACHTEN", fixed(25, 12)},
        {"STEPHAN", fixed(26, 12)},
        {"RESTAURATION", fixed(31, 12)},
    };
}

// Empty parts are skipped because one list below ends with a space; an empty key would not be
// found in the table of feasts and would fail the test.
QStringList keys(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

// Each test builds its own THolidays, so the tests share no state and can run alone or in any
// order.
class TestHolidayWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTextAndReportsWhatItSkips()
    {
        THolidays hd;
        const QList<THolidayLoadError> errors = hd.LoadFromText(QString::fromLatin1(smallSet));
        QCOMPARE(errors.size(), 3);
        QCOMPARE(errors.at(0).kind, THolidayLoadError::OutsideCountry);
        QCOMPARE(errors.at(0).Line, 2);
        QCOMPARE(errors.at(1).kind, THolidayLoadError::RuleError);
        QCOMPARE(errors.at(1).Line, 6);
        QCOMPARE(errors.at(2).kind, THolidayLoadError::UnknownHoliday);
        QCOMPARE(errors.at(2).Text, QStringLiteral("99"));

        QCOMPARE(hd.Countries.size(), size_t(1));
        const TCountry* c = hd.FindCountry(QStringLiteral("X"));
        QVERIFY(c);
        QCOMPARE(c->name, QStringLiteral("Testland"));
        QCOMPARE(c->Holidays.size(), size_t(4));  // the faulty rule is kept, never used
        QCOMPARE(c->FindHoliday(10)->Faktor, 0.5);
        QCOMPARE(c->FindHoliday(20)->AbYear, 2000);
        QCOMPARE(c->FindHoliday(20)->BisYear, 2030);
        QCOMPARE(c->FindHoliday(40)->Faktor, 0.5);

        const TRegion* a = c->FindRegion(QStringLiteral("X-A"));
        QVERIFY(a);
        QCOMPARE(a->name, QStringLiteral("Alpha"));
        QCOMPARE(a->HolidayIds.size(), size_t(4));
        struct Expected {
            int id, prozent, ab, bis;
        };
        // How a reference fills its gaps from the holiday: 10 has no percentage and takes the
        // factor 0.5 as 50. 20P75 keeps its 75 and inherits 2000 to 2030. 40P50>=2020 sets its
        // first year itself and inherits 2040 as the last. 30 finds nothing to inherit and gets
        // 100 percent and 0 for both years, which means no limit. 99 leaves no entry, so 30 is the
        // fourth.
        const Expected expected[] = {{10, 50, 0, 0}, {20, 75, 2000, 2030}, {40, 50, 2020, 2040}, {30, 100, 0, 0}};
        for (size_t i = 0; i < 4; ++i) {
            const THolidayID& ref = *a->HolidayIds[i];
            QCOMPARE(ref.Holiday->ID, expected[i].id);
            QCOMPARE(ref.Prozent, expected[i].prozent);
            QCOMPARE(ref.AbYear, expected[i].ab);
            QCOMPARE(ref.BisYear, expected[i].bis);
        }
        // "40" without a percentage takes over the P50 of the holiday line.
        QCOMPARE(c->FindRegion(QStringLiteral("X-B"))->HolidayIds.front()->Prozent, 50);
    }

    void writesAndReadsBack()
    {
        THolidays hd;
        hd.LoadFromText(QString::fromLatin1(smallSet));
        const QString text = hd.SaveToText();
        // Writing normalises the text. Factors move from the holiday lines into the references, so
        // 10 becomes 10P50, and inherited years are spelled out, so 20P75 becomes
        // 20P75>=2000<=2030. A percentage of 100 is left out, as for 30. Comments, the stray
        // holiday, the unknown word and reference 99 are gone, while the unreadable rule of H030
        // is kept as it was.
        QCOMPARE(text,
            QStringLiteral("[X;Testland]\n"
                           "H010=F0101;Neujahr\n"
                           "H020=VE+01d;Ostermontag;>=2000;<=2030\n"
                           "H030=VE+2x;Kaputt\n"
                           "H040=F0105;Tag der Arbeit;<=2040\n"
                           "\n"
                           "R01=X-A;Alpha;10P50,20P75>=2000<=2030,30,40P50>=2020<=2040\n"
                           "R02=X-B;Beta;40P50<=2040\n"
                           "\n"));
        THolidays again;
        again.LoadFromText(text);
        // The first save may change the text, but from then on reading and writing must leave it
        // as it is.
        QCOMPARE(again.SaveToText(), text);
        // Factors come back only through the references.
        const TCountry* c = again.FindCountry(QStringLiteral("X"));
        QCOMPARE(c->FindHoliday(10)->Faktor, 1.0);
        QCOMPARE(c->FindRegion(QStringLiteral("X-A"))->FindHolidayID(10)->Prozent, 50);
    }

    void germanRegionsGetReformationDay2017()
    {
        // Loading adds holiday 130, limited to 2017, to regions of country D that do not list it.
        // Bavaria gets it, while Saxony lists it already and keeps its unlimited reference.
        // Austria also has a holiday 130, but there it is another day and Vienna must not get it.
        // D2 has no such holiday to refer to, so its region stays empty.
        THolidays hd;
        hd.LoadFromText(QStringLiteral("[D;Deutschland]\nH010=F0101;Neujahr\nH130=F3110;Reformationstag\n"
                                       "R01=D-BY;Bayern;10\nR02=D-SN;Sachsen;10,130\n"
                                       "[A;Österreich]\nH130=F2612;Stefanitag\nR01=A-W;Wien;\n"
                                       "[D2;Ohne 130]\nR01=D2-X;X;\n"));
        const THolidayID* by = hd.FindRegion(QStringLiteral("D-BY"))->FindHolidayID(130);
        QVERIFY(by);
        QCOMPARE(by->AbYear, 2017);
        QCOMPARE(by->BisYear, 2017);
        QCOMPARE(by->Prozent, 100);
        QCOMPARE(hd.FindRegion(QStringLiteral("D-SN"))->FindHolidayID(130)->AbYear, 0);
        QVERIFY(!hd.FindRegion(QStringLiteral("A-W"))->FindHolidayID(130));
        QVERIFY(hd.FindRegion(QStringLiteral("D2-X"))->HolidayIds.empty());
        // The added reference is written out like one that stood in the text.
        QVERIFY(hd.SaveToText().contains(QStringLiteral("R01=D-BY;Bayern;10,130>=2017<=2017\n")));
    }

    // A year of 0 means no limit on that side. If the first year is later than the last, the two
    // do not form a range but leave a gap: 2020 and 2010 mean valid up to 2010 and again from
    // 2020.
    void validityText_data()
    {
        QTest::addColumn<int>("ab");
        QTest::addColumn<int>("bis");
        QTest::addColumn<QString>("text");
        QTest::newRow("one year") << 2017 << 2017 << "nur 2017";
        QTest::newRow("range") << 2017 << 2020 << "ab 2017 bis 2020";
        QTest::newRow("gap") << 2020 << 2010 << "bis 2010 und ab 2020";
        QTest::newRow("from") << 2019 << 0 << "ab 2019";
        QTest::newRow("up to") << 0 << 1994 << "bis 1994";
        QTest::newRow("open") << 0 << 0 << "";
    }
    void validityText()
    {
        QFETCH(int, ab);
        QFETCH(int, bis);
        THolidayID ref;
        ref.AbYear = ab;
        ref.BisYear = bis;
        QTEST(ref.GueltigAsString(), "text");
    }

    void countryOperations()
    {
        THolidays hd;
        hd.LoadFromText(QStringLiteral("[D;Deutschland]\nH130=F3110;Reformationstag\nH010=F0101;Neujahr\n"
                                       "R01=D-BY;Bayern;10\nR02=D-SN;Sachsen;10,130\n"));
        TCountry* d = hd.FindCountry(QStringLiteral("D"));
        QCOMPARE(d->MaxID(), 130);
        // An unknown region makes the call return null before anything is added, so the country
        // still has its two holidays.
        QVERIFY(!d->AddHoliday(QStringLiteral("D-XX"), QStringLiteral("Nie"), QStringLiteral("F0202")));
        QCOMPARE(d->Holidays.size(), size_t(2));

        THoliday* added = d->AddHoliday(QStringLiteral("D-SN"), QStringLiteral("Test"), QStringLiteral("F0202"));
        QVERIFY(added);
        // The new ID is the highest one plus ten, 130 + 10 = 140, although 130 is not the last in
        // the list. Only the region named in the call gets a reference.
        QCOMPARE(added->ID, 140);
        const THolidayID* ref = hd.FindRegion(QStringLiteral("D-SN"))->FindHolidayID(140);
        QVERIFY(ref);
        QCOMPARE(ref->Prozent, 100);
        QVERIFY(!hd.FindRegion(QStringLiteral("D-BY"))->FindHolidayID(140));

        // A reference points to its holiday object, so deleting a holiday also has to remove the
        // references to it in the regions; one left behind would point to nothing.
        d->DeleteHoliday(d->FindHoliday(130));
        QVERIFY(!d->FindHoliday(130));
        QVERIFY(!hd.FindRegion(QStringLiteral("D-SN"))->FindHolidayID(130));
        QVERIFY(!hd.FindRegion(QStringLiteral("D-BY"))->FindHolidayID(130));  // its 2017 reference too

        d->SortHolidays();
        QCOMPARE(d->Holidays.front()->ID, 10);
        hd.FindRegion(QStringLiteral("D-SN"))->DeleteHolidayID(10);
        // Of 10, 130 and 140 only the last is left: 130 went with its holiday and 10 was removed
        // just now. That removal concerns this region alone, not the country's holiday.
        QCOMPARE(hd.FindRegion(QStringLiteral("D-SN"))->HolidayIds.size(), size_t(1));
        QCOMPARE(TCountry().MaxID(), 0);
    }

    void finders()
    {
        THolidays hd;
        QCOMPARE(hd.FindFirstRegion(), QString());
        hd.LoadFromText(QStringLiteral("[D;Deutschland]\nH010=F0101;Neujahr\nR01=D-BY;Bayern;10\n[CH;Schweiz]\n"));
        QCOMPARE(hd.FindCountryByRegion(QStringLiteral("D-BY"))->kuerzel, QStringLiteral("D"));
        // A bare country code is accepted as well as a region code. Upper and lower case matter,
        // so "d-BY" finds nothing.
        QCOMPARE(hd.FindCountryByRegion(QStringLiteral("D"))->kuerzel, QStringLiteral("D"));
        QVERIFY(!hd.FindCountryByRegion(QStringLiteral("d-BY")));
        QVERIFY(hd.FindRegion(QStringLiteral("D-BY")));
        QVERIFY(!hd.FindRegion(QStringLiteral("CH-BY")));
        // CH has no regions here, so the first region found is the Bavarian one.
        QCOMPARE(hd.FindFirstRegion(), QStringLiteral("D-BY"));
    }

    void calculatorAndRegion()
    {
        THolidays hd;
        hd.LoadFromText(QStringLiteral("[D;Deutschland]\nH010=F0101/SatFri;Neujahr\nH040=F0105;Tag der Arbeit;P50\n"
                                       "H130=F3110;Reformationstag\nR01=D-BY;Bayern;40,10\n"));
        TZyrDate zyr;
        // Both a code without a hyphen and an unknown region are refused, and the calculator stays
        // without holidays.
        QVERIFY(!zyr.SetHolidaysFromRegion(hd, QStringLiteral("DBY")));
        QVERIFY(!zyr.SetHolidaysFromRegion(hd, QStringLiteral("D-XX")));
        QCOMPARE(zyr.MaxHoliday(), 0);

        QVERIFY(zyr.SetHolidaysFromRegion(hd, QStringLiteral("D-BY")));
        QCOMPARE(zyr.MaxHoliday(), 3);  // in the region's order, the 2017 reference appended
        QCOMPARE(zyr.Holiday(0)->ID, 40);
        QCOMPARE(zyr.Holiday(0)->Faktor, 0.5);
        QCOMPARE(zyr.Holiday(2)->AbYear, 2017);
        // Taking over a region calculates nothing yet, hence year 0. The lookup after it works out
        // 2024 by itself, without a call to FillHolidays, and returns the 50 percent of 1 May as
        // 0.5.
        QCOMPARE(zyr.CurrYear(), 0);
        QCOMPARE(zyr.HolidayFaktor(QDate(2024, 5, 1)), 0.5);

        TRegion* by = hd.FindRegion(QStringLiteral("D-BY"));
        // Copying back writes the date of the calculated year and whether the holiday applies in
        // it. The date is filled in for 2018 too, although the reference ends in 2017, so a caller
        // has to look at benutzen before using Day.
        for (int year : {2017, 2018}) {
            zyr.FillHolidays(year);
            zyr.CopyHolidaysToRegion(*by);
            QCOMPARE(by->FindHolidayID(130)->benutzen, year == 2017);
            QCOMPARE(by->FindHolidayID(130)->Holiday->Day, QDate(year, 10, 31));
        }

        TCountry* d = hd.FindCountry(QStringLiteral("D"));
        QVERIFY(!zyr.SetHolidaysFromCountry(nullptr));
        QVERIFY(zyr.SetHolidaysFromCountry(d));
        QCOMPARE(zyr.MaxHoliday(), 3);
        // The rule of 1 January moves a Saturday to the Friday before. 1 January 2022 is a
        // Saturday, so its substitute falls on 31 December 2021 and belongs to the year filled
        // here. Copying back skips this extra entry, and the country keeps its three holidays.
        zyr.FillHolidays(2021);  // adds the substitute 31 December, which the country lacks
        QCOMPARE(zyr.MaxHoliday(), 4);
        zyr.CopyHolidaysToCountry(*d);
        QCOMPARE(d->FindHoliday(10)->Day, QDate(2021, 1, 1));
        // Taken from the country, the holiday does not carry the 2017 limit of the Bavarian
        // reference, so it applies in 2021.
        QCOMPARE(d->FindHoliday(130)->benutzen, true);
        QCOMPARE(d->Holidays.size(), size_t(3));
    }

    void files()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        THolidays hd;
        hd.LoadFromText(QStringLiteral("[D;Deutschland]\nH120=F1508;Mariä Himmelfahrt\nR01=D-SL;Saarland;120\n"));
        const QString text = hd.SaveToText();

        // A missing file is no error: the list of errors is empty and nothing is thrown, unlike
        // for the unreadable paths further down.
        QVERIFY(hd.LoadFromFile(dir.filePath(QStringLiteral("missing.hld"))).isEmpty());
        QCOMPARE(hd.SaveToText(), text);  // a missing file changes nothing

        const QString path = dir.filePath(QStringLiteral("export.hld"));
        hd.SaveToFile(path);
        THolidays back;
        back.LoadFromFile(path);
        QCOMPARE(back.SaveToText(), text);

        // Older exports are Windows-1252; UTF-8 may come with a byte order mark.
        const QByteArray variants[] = {
            QByteArray("[D;Deutschland]\r\nH120=F1508;Mari\xE4 Himmelfahrt\r\nR01=D-SL;Saarland;120\r\n"),
            QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
        };
        // Both variants must give the same text as the original. In the first, the byte E4 is an
        // "ä" in Windows-1252; followed by a space it is not valid UTF-8, so the encodings can be
        // told apart. Its CRLF line ends must not end up in the names, nor the byte order mark of
        // the second in the first line.
        for (const QByteArray& bytes : variants) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            // Closed before loading, since QFile may still hold the bytes in its buffer.
            f.close();
            back.LoadFromFile(path);
            QCOMPARE(back.SaveToText(), text);
        }

        // The folders in the path do not exist, and saving must report that instead of returning
        // quietly.
        QVERIFY_THROWS_EXCEPTION(VarodanError, hd.SaveToFile(dir.filePath(QStringLiteral("no/such/dir.hld"))));

        // only a regular file of sane size is read; the holidays stay as they were
        QFile big(dir.filePath(QStringLiteral("big.hld")));
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(5 * 1024 * 1024));
        big.close();
        // A folder, a file of 5 MiB and a device are refused. /dev/zero has no end, so reading it
        // to the end would not return.
        for (const QString& name : {dir.path(), big.fileName(), QStringLiteral("/dev/zero")}) {
            QVERIFY_THROWS_EXCEPTION(VarodanError, hd.LoadFromFile(name));
            QCOMPARE(hd.SaveToText(), text);
        }
    }

    void standardSetRoundTrip()
    {
        QFile f(THolidays::StandardFileName());
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
        const QString original = QString::fromUtf8(f.readAll());
        THolidays hd;
        QVERIFY(hd.LoadFromFile(f.fileName()).isEmpty());
        // The shipped file has to be in exactly the form SaveToText writes, including blank lines,
        // order and line ends. An edit by hand that means the same but is written differently
        // fails here.
        QCOMPARE(hd.SaveToText(), original);
        QCOMPARE(hd.Countries.size(), size_t(3));
        // Germany's 16 states plus D-BYM, which differs from D-BY by the Assumption of Mary
        // (MARIAHIMMELFAHRT).
        QCOMPARE(hd.FindCountry(QStringLiteral("D"))->Regions.size(), size_t(17));
        QCOMPARE(hd.FindCountry(QStringLiteral("A"))->Regions.size(), size_t(9));
        QCOMPARE(hd.FindCountry(QStringLiteral("CH"))->Regions.size(), size_t(26));
    }

    void standardSetDates_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QStringList>("expected");
        // The nine days common to the German regions; each row adds its own. The keys must exist
        // in feasts().
        const char* de = "NEU KARFREITAG OSTERMONTAG MAI HIMMELFAHRT PFINGSTMONTAG EINHEIT WEIHNACHTEN STEPHAN ";
        const char* north = "REFORMATION";
        QTest::newRow("D-BW") << "D-BW" << keys(de) + keys("DREIKOENIG FRONLEICHNAM ALLERHEILIGEN");
        QTest::newRow("D-BY") << "D-BY" << keys(de) + keys("DREIKOENIG FRONLEICHNAM ALLERHEILIGEN");
        QTest::newRow("D-BYM") << "D-BYM" << keys(de) + keys("DREIKOENIG FRONLEICHNAM MARIAHIMMELFAHRT ALLERHEILIGEN");
        QTest::newRow("D-BE") << "D-BE" << keys(de) + keys("FRAUENTAG BEFREIUNG");
        QTest::newRow("D-BB") << "D-BB" << keys(de) + keys("OSTERSONNTAG PFINGSTSONNTAG REFORMATION");
        QTest::newRow("D-HB") << "D-HB" << keys(de) + keys(north);
        QTest::newRow("D-HH") << "D-HH" << keys(de) + keys(north);
        QTest::newRow("D-HE") << "D-HE" << keys(de) + keys("OSTERSONNTAG PFINGSTSONNTAG FRONLEICHNAM");
        QTest::newRow("D-MV") << "D-MV" << keys(de) + keys("FRAUENTAG REFORMATION");
        QTest::newRow("D-NI") << "D-NI" << keys(de) + keys(north);
        QTest::newRow("D-NW") << "D-NW" << keys(de) + keys("FRONLEICHNAM ALLERHEILIGEN");
        QTest::newRow("D-RP") << "D-RP" << keys(de) + keys("FRONLEICHNAM ALLERHEILIGEN");
        QTest::newRow("D-SL") << "D-SL" << keys(de) + keys("FRONLEICHNAM MARIAHIMMELFAHRT ALLERHEILIGEN");
        QTest::newRow("D-SN") << "D-SN" << keys(de) + keys("REFORMATION BUSSUNDBETTAG");
        QTest::newRow("D-ST") << "D-ST" << keys(de) + keys("DREIKOENIG REFORMATION");
        QTest::newRow("D-SH") << "D-SH" << keys(de) + keys(north);
        QTest::newRow("D-TH") << "D-TH" << keys(de) + keys("WELTKINDERTAG REFORMATION");

        const QStringList at = keys("NEU DREIKOENIG OSTERMONTAG MAI HIMMELFAHRT PFINGSTMONTAG FRONLEICHNAM "
                                    "MARIAHIMMELFAHRT NATIONALFEIERTAG ALLERHEILIGEN EMPFAENGNIS WEIHNACHTEN STEPHAN");
        // The Austrian regions share one list, without days of their own.
        for (const char* r : {"A-BGL", "A-KTN", "A-NOE", "A-OOE", "A-SBG", "A-STMK", "A-T", "A-VBG", "A-W"})
            QTest::newRow(r) << r << at;

        const QStringList ch = keys("NEU HIMMELFAHRT PFINGSTMONTAG BUNDESFEIER WEIHNACHTEN");
        // Good Friday and Easter Monday are kept apart from the common Swiss days because not
        // every canton has them: CH-TI adds just the Monday, and CH-VS has neither.
        const QStringList easter = keys("KARFREITAG OSTERMONTAG");
        const QStringList catholic = keys("FRONLEICHNAM MARIAHIMMELFAHRT ALLERHEILIGEN EMPFAENGNIS STEPHAN");
        QTest::newRow("CH-ZH") << "CH-ZH" << ch + easter + keys("BERCHTOLD MAI STEPHAN");
        QTest::newRow("CH-BE") << "CH-BE" << ch + easter + keys("BERCHTOLD STEPHAN");
        QTest::newRow("CH-LU") << "CH-LU" << ch + easter + catholic + keys("BERCHTOLD");
        QTest::newRow("CH-UR") << "CH-UR" << ch + easter + catholic + keys("DREIKOENIG JOSEF");
        QTest::newRow("CH-SZ") << "CH-SZ" << ch + easter + catholic + keys("DREIKOENIG JOSEF");
        QTest::newRow("CH-OW") << "CH-OW" << ch + easter + catholic + keys("BERCHTOLD BRUDERKLAUS");
        QTest::newRow("CH-NW") << "CH-NW" << ch + easter + catholic + keys("JOSEF");
        QTest::newRow("CH-GL") << "CH-GL" << ch + easter + keys("BERCHTOLD ALLERHEILIGEN STEPHAN");
        QTest::newRow("CH-ZG") << "CH-ZG" << ch + easter + catholic + keys("BERCHTOLD");
        QTest::newRow("CH-FR") << "CH-FR" << ch + easter + catholic + keys("BERCHTOLD");
        QTest::newRow("CH-SO") << "CH-SO" << ch + easter + catholic + keys("BERCHTOLD");
        QTest::newRow("CH-BS") << "CH-BS" << ch + easter + keys("MAI STEPHAN");
        QTest::newRow("CH-BL") << "CH-BL" << ch + easter + keys("MAI STEPHAN");
        QTest::newRow("CH-SH") << "CH-SH" << ch + easter + keys("BERCHTOLD MAI STEPHAN");
        QTest::newRow("CH-AR") << "CH-AR" << ch + easter + keys("STEPHAN");
        QTest::newRow("CH-AI") << "CH-AI" << ch + easter + catholic;
        QTest::newRow("CH-SG") << "CH-SG" << ch + easter + keys("ALLERHEILIGEN STEPHAN");
        QTest::newRow("CH-GR") << "CH-GR" << ch + easter + keys("STEPHAN");
        QTest::newRow("CH-AG") << "CH-AG" << ch + easter + keys("BERCHTOLD STEPHAN");
        QTest::newRow("CH-TG") << "CH-TG" << ch + easter + keys("BERCHTOLD MAI STEPHAN");
        QTest::newRow("CH-TI") << "CH-TI" << ch + catholic + keys("DREIKOENIG JOSEF OSTERMONTAG MAI PETERPAUL");
        QTest::newRow("CH-VD") << "CH-VD" << ch + easter + keys("BERCHTOLD BETTAGSMONTAG");
        // Written out in full, because this canton also lacks the Whit Monday contained in the
        // common list.
        QTest::newRow("CH-VS") << "CH-VS"
                               << keys("NEU HIMMELFAHRT BUNDESFEIER WEIHNACHTEN JOSEF FRONLEICHNAM MARIAHIMMELFAHRT "
                                       "ALLERHEILIGEN EMPFAENGNIS");
        QTest::newRow("CH-NE") << "CH-NE" << ch + easter + keys("REPUBLIK_NE");
        QTest::newRow("CH-GE") << "CH-GE" << ch + easter + keys("GENFERBETTAG RESTAURATION");
        QTest::newRow("CH-JU") << "CH-JU"
                               << ch + easter
                + keys("BERCHTOLD MAI FRONLEICHNAM JURA MARIAHIMMELFAHRT ALLERHEILIGEN");
    }
    // Every day of 2024 to 2026 in every shipped region against the expected table.
    void standardSetDates()
    {
        QFETCH(QString, region);
        QFETCH(QStringList, expected);
        THolidays hd;
        QVERIFY(hd.LoadFromFile(THolidays::StandardFileName()).isEmpty());
        TZyrDate zyr;
        QVERIFY(zyr.SetHolidaysFromRegion(hd, region));
        const QMap<QString, Feast> table = feasts();
        for (int year = 2024; year <= 2026; ++year) {
            // Sets make the order of the keys irrelevant.
            std::set<QDate> want;
            for (const QString& key : expected) {
                QVERIFY2(table.contains(key), qPrintable(key));
                const Feast& f = table[key];
                const QDate d = year == 2024 ? f.d2024 : year == 2025 ? f.d2025 : f.d2026;
                // Skips feasts that do not take place in this year; without it an invalid date
                // would be expected and could not be found.
                if (d.isValid())
                    want.insert(d);
            }
            std::set<QDate> got;
            // Asks for every day and not just the expected ones, so a holiday too many is noticed
            // as well. One calculator serves the three years and has to move on to the next by
            // itself, since FillHolidays is called after this loop.
            for (QDate d(year, 1, 1); d.year() == year; d = d.addDays(1)) {
                if (zyr.IsHoliday(d))
                    got.insert(d);
            }
            QVERIFY(zyr.FillHolidays(year));
            if (got != want) {
                QStringList missing, extra;
                for (const QDate& d : want)
                    if (!got.count(d))
                        missing << d.toString(Qt::ISODate);
                for (const QDate& d : got)
                    if (!want.count(d))
                        extra << d.toString(Qt::ISODate) + QLatin1Char(' ') + zyr.GetHolidayName(d);
                // Both lists go into one arg() call, which replaces the markers in a single pass,
                // so a percent sign in a holiday name would not be taken for a marker.
                QFAIL(qPrintable(QStringLiteral("%1 %2: missing %3, unexpected %4")
                                     .arg(region)
                                     .arg(year)
                                     .arg(missing.join(QLatin1Char(',')), extra.join(QLatin1Char(',')))));
            }
        }
    }

    // Holidays that began, ended or existed in one year only.
    void standardSetValidity_data()
    {
        // The rows lie mostly in pairs on both sides of a change, such as 2018 and 2019 for
        // Berlin, so a limit that is off by one year fails one of them.
        QTest::addColumn<QString>("region");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("holiday");
        QTest::newRow("Reformation Day in Bavaria 2017") << "D-BY" << QDate(2017, 10, 31) << true;
        QTest::newRow("Reformation Day in Bavaria 2018") << "D-BY" << QDate(2018, 10, 31) << false;
        QTest::newRow("Reformation Day in Bremen 2016") << "D-HB" << QDate(2016, 10, 31) << false;
        QTest::newRow("Reformation Day in Bremen 2018") << "D-HB" << QDate(2018, 10, 31) << true;
        QTest::newRow("Reformation Day in Saxony 2016") << "D-SN" << QDate(2016, 10, 31) << true;
        QTest::newRow("Women's Day in Berlin 2018") << "D-BE" << QDate(2018, 3, 8) << false;
        QTest::newRow("Women's Day in Berlin 2019") << "D-BE" << QDate(2019, 3, 8) << true;
        QTest::newRow("Women's Day in M-V 2022") << "D-MV" << QDate(2022, 3, 8) << false;
        QTest::newRow("Women's Day in M-V 2023") << "D-MV" << QDate(2023, 3, 8) << true;
        QTest::newRow("Children's Day in Thuringia 2018") << "D-TH" << QDate(2018, 9, 20) << false;
        QTest::newRow("Children's Day in Thuringia 2019") << "D-TH" << QDate(2019, 9, 20) << true;
        // In Berlin this day was a holiday in 2020 and again in 2025, which the dates above cover,
        // but not in between.
        QTest::newRow("Liberation Day in Berlin 2020") << "D-BE" << QDate(2020, 5, 8) << true;
        QTest::newRow("Liberation Day in Berlin 2021") << "D-BE" << QDate(2021, 5, 8) << false;
        // The day is a Wednesday in November and moves: 16 November in 1994, 22 November in 1995.
        // Each row names the right date of its year, so the second fails to be a holiday because
        // of the year limit alone.
        QTest::newRow("Repentance Day in Bavaria 1994") << "D-BY" << QDate(1994, 11, 16) << true;
        QTest::newRow("Repentance Day in Bavaria 1995") << "D-BY" << QDate(1995, 11, 22) << false;
        QTest::newRow("Unity Day 1989") << "D-NW" << QDate(1989, 10, 3) << false;
        QTest::newRow("Swiss National Day 1993") << "CH-ZH" << QDate(1993, 8, 1) << false;
        QTest::newRow("Swiss National Day 1994") << "CH-ZH" << QDate(1994, 8, 1) << true;
        // 25 December 2022 is a Sunday, and the canton then has the Monday off. The years 2024 to
        // 2026 have no such Sunday, so the table of dates above cannot show it.
        QTest::newRow("Christmas on a Sunday in Neuchatel") << "CH-NE" << QDate(2022, 12, 26) << true;
    }
    void standardSetValidity()
    {
        QFETCH(QString, region);
        QFETCH(QDate, date);
        QFETCH(bool, holiday);
        THolidays hd;
        hd.LoadFromFile(THolidays::StandardFileName());
        TZyrDate zyr;
        QVERIFY(zyr.SetHolidaysFromRegion(hd, region));
        // No year is filled beforehand; the lookup has to calculate the year of the date itself.
        QCOMPARE(zyr.IsHoliday(date), holiday);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestHolidayWork)
#include "tst_HolidayWork.moc"
