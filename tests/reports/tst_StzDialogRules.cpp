/*
 * Tests the rules behind the time sheet dialog as plain functions, without opening a window. Typed
 * months become the first day of a month, typed employees are checked against the database and the
 * user's rights filter and then turned into a list of short names. The texts for the sheet are
 * collected under fixed number keys, and the conditional columns are written to lines and read
 * back. The employee tests share one database whose rows the expected results depend on.
 */
#include "StzDialogRules.h"
#include "StzFixture.h"
#include "TestMain.h"


#include <QTemporaryDir>
#include <QTest>

// The time sheet dialog's rules: month texts, the employee preset from a rights filter, the
// employee check on both engines, the text list and the stored conditional columns.
class TestStzDialogRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        FillStzFixture(m_tdb, m_dir.path());
        // Two rows on top of the fixture: KS is no personnel and must be refused by the check and
        // missing from the list, while GB is personnel in group B, the group the rights filters
        // below ask for.
        stzExec(m_tdb, "INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal, GRUPPE) VALUES "
                       "('0003', 'KS', 'Kostenstelle', :f, 'X'), ('0004', 'GB', 'Gabi', :t, 'B')",
                {{":f", false}, {":t", true}});
    }
    void cleanupTestCase() { FreeStzFixture(); }

    void months_data()
    {
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QDate>("monatVon");
        QTest::addColumn<QDate>("monatBis");
        // An empty end month takes over the start month, so a single month needs only one entry.
        QTest::newRow("mm/yy, empty bis") << "03/24" << "" << QDate(2024, 3, 1) << QDate(2024, 3, 1);
        QTest::newRow("mm.yy") << "3.24" << "12.24" << QDate(2024, 3, 1) << QDate(2024, 12, 1);
        QTest::newRow("yyyymm") << "202311" << "202402" << QDate(2023, 11, 1) << QDate(2024, 2, 1);
        QTest::newRow("month 13 is invalid") << "13/24" << "" << QDate() << QDate();
        QTest::newRow("words are invalid") << "März" << "x" << QDate() << QDate();
    }
    void months()
    {
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(QDate, monatVon);
        QCOMPARE(StzMonthOf(von), monatVon);
        // The end month falls back on the parsed start, not on its text; when the start is invalid
        // too, the result is an invalid date.
        QTEST(StzMonthBis(bis, StzMonthOf(von)), "monatBis");
    }

    void kuerzelAusFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("kuerzel");
        QTest::newRow("quoted in parentheses") << "(Kostenstellen.KUERZEL = 'MS')" << "MS";
        QTest::newRow("to the end") << "KUERZEL='LE'" << "LE";
        // Two names in the filter leave no single employee to preset, so the result is empty
        // instead of the first match.
        QTest::newRow("twice") << "(KUERZEL='MS') or (KUERZEL='LE')" << "";
        QTest::newRow("none") << "(GRUPPE='B')" << "";
        QTest::newRow("empty") << "" << "";
    }
    void kuerzelAusFilter()
    {
        QFETCH(QString, filter);
        QTEST(StzKuerzelAusFilter(filter), "kuerzel");
    }

    // Message 0 means the input passes. 2501 stands for empty input, 2502 for personnel outside
    // the rights filter, and 2503 for a name that is not found among the personnel.
    void checkMitarbeiter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("message");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << " " << "" << 2501 << "";
        QTest::newRow("all without rights") << "*" << "" << 0 << "";
        QTest::newRow("list of personnel") << "MS, LE" << "" << 0 << "";
        // The check reports the first name that fails; YY, which fails as well, is not mentioned.
        QTest::newRow("one name not found") << "MS,XX,YY" << "" << 2503 << "XX";
        QTest::newRow("no personnel") << "KS" << "" << 2503 << "KS";
        // GB passes and the check goes on to MS, which exists but is not in group B. That gives a
        // message of its own, different from a name that is not found.
        QTest::newRow("outside the rights") << "GB, MS" << "GRUPPE = 'B'" << 2502 << "MS";
        QTest::newRow("inside the rights") << "GB" << "GRUPPE = 'B'" << 0 << "";
        QTest::newRow("a name with a quote is bound") << "O'Neil" << "" << 2503 << "O'Neil";
        // With a rights filter the star loses its special meaning and is looked up like a short
        // name, which finds nothing.
        QTest::newRow("all with rights is checked") << "*" << "GRUPPE = 'B'" << 2503 << "*";
    }
    void checkMitarbeiter()
    {
        QFETCH(QString, text);
        QFETCH(QString, filter);
        const TStzCheck check = StzCheckMitarbeiter(m_tdb.db(), text, filter);
        QTEST(check.Message, "message");
        QTEST(check.Name, "name");
    }
    // "*" without rights filter passes without a table to read.
    void checkAllReadsNoTable()
    {
        QCOMPARE(StzCheckMitarbeiter(QSqlDatabase(), QStringLiteral("*"), QString()).Message, 0);
    }
    void checkRefusesWritingFilter()
    {
        // The filter is SQL text and cannot be bound as a value, so one that carries a second
        // statement has to be refused with an exception. Finding MS afterwards shows that the
        // DELETE did not run.
        QVERIFY_THROWS_EXCEPTION(std::exception, StzCheckMitarbeiter(m_tdb.db(), QStringLiteral("MS"),
                                                                     QStringLiteral("1=1); DELETE FROM Kostenstellen; (1=1")));
        QVERIFY(StzCheckMitarbeiter(m_tdb.db(), QStringLiteral("MS"), QString()).Message == 0);
    }

    void mitarbeiterListe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("names");
        // personnel by name: Gabi, Lea Leer, Max Muster; KS is no personnel
        QTest::newRow("all active") << " * " << QDate(2024, 3, 1) << QStringList{"GB", "LE", "MS"};
        QTest::newRow("left the day before") << "*" << QDate(2024, 7, 1) << QStringList{"GB", "MS"};
        QTest::newRow("leaving today still counts") << "*" << QDate(2024, 6, 30) << QStringList{"GB", "LE", "MS"};
        // Typed names are trimmed and empty parts dropped, but the order stays and nothing is
        // looked up: XX is kept although no such employee exists. Checking them is the task of
        // StzCheckMitarbeiter.
        QTest::newRow("names as typed") << " MS,, LE ,XX" << QDate(2024, 3, 1) << QStringList{"MS", "LE", "XX"};
        QTest::newRow("empty") << " " << QDate(2024, 3, 1) << QStringList();
    }
    void mitarbeiterListe()
    {
        QFETCH(QString, text);
        QFETCH(QDate, today);
        // LE's last day is June 30, 2024. She is listed with that day as today and is gone on July
        // 1; the date is cleared again at the end because other tests use the row.
        stzExec(m_tdb, "UPDATE Kostenstellen SET AustrDat = :aus WHERE Kuerzel = 'LE'",
                {{":aus", QDateTime(QDate(2024, 6, 30), QTime(0, 0))}});
        QTEST(StzMitarbeiterListe(m_tdb.db(), text, today), "names");
        stzExec(m_tdb, "UPDATE Kostenstellen SET AustrDat = NULL WHERE Kuerzel = 'LE'");
    }

    void sprListe()
    {
        TStzTexte t;
        t.Titel = QStringLiteral("Stundenzettel");
        // The grid's rows run from Monday to Sunday, but the keys 101 to 107 start with Sunday.
        // Row 7 therefore goes to 101 and row 1 to 102.
        t.Wochentage = {"Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."};
        t.Monate = {"Jän"};
        t.Sonstige = {{QStringLiteral("Datum"), QStringLiteral("Tag")}, {QStringLiteral("Summe"), QString()}};
        // Line breaks are taken out of footer texts without a space in their place, so the two
        // parts join directly. The tokens in brackets stay as they are.
        t.FussLinks = QStringLiteral("[Datum]\r\nzweite");
        t.FussRechts = QStringLiteral("Seite\n[Seite]");
        QMap<int, QString> list = StzSprListe(t);
        // As long as the alternative flags are off, the typed day and month names are ignored and
        // the standard ones are used.
        QCOMPARE(list.value(101), StzShortDayName(1));
        QVERIFY(!list.value(101).isEmpty());
        QCOMPARE(list.value(201), StzLongMonthName(1));
        QVERIFY(!list.value(201).isEmpty());
        QCOMPARE(list.value(1), QStringLiteral("Datum"));
        QCOMPARE(list.value(1001), QStringLiteral("[Datum]zweite"));
        QCOMPARE(list.value(1002), QString());
        QCOMPARE(list.value(1003), QStringLiteral("Seite[Seite]"));
        t.WochentageAlternativ = t.MonateAlternativ = t.SonstigeAlternativ = true;
        list = StzSprListe(t);
        QCOMPARE(list.value(101), QStringLiteral("So."));  // Sunday from the grid's seventh row
        QCOMPARE(list.value(102), QStringLiteral("Mo."));
        QCOMPARE(list.value(107), QStringLiteral("Sa."));
        QCOMPARE(list.value(201), QStringLiteral("Jän"));
        QCOMPARE(list.value(1), QStringLiteral("Tag"));
        // An alternative text that was left empty is taken as empty; it does not fall back to
        // "Summe".
        QCOMPARE(list.value(2), QString());
        QCOMPARE(list.value(0), QStringLiteral("Stundenzettel"));
    }

    void customData()
    {
        std::vector<TZusSpalte> list(2);
        list[0].Name = QStringLiteral("Bezahlt");
        list[0].pp = *AllParams()->ZeitParams()->ParamByFieldName(QStringLiteral("Bezahlt"));
        list[0].Bed = QStringLiteral("=");
        list[0].Value = QStringLiteral("ja");
        list[1].Name = QStringLiteral("Weg");
        list[1].Bed = QStringLiteral(">");
        list[1].Value = QStringLiteral("O'Hara");
        QStringList lines = StzCustomDataLines(list);
        // Four fields joined by tabs: name, field name, condition, value. A column without a
        // parameter keeps its place with an empty second field.
        QCOMPARE(lines, (QStringList{"Bezahlt\tBezahlt\t=\tja", "Weg\t\t>\tO'Hara"}));
        // Lines to test the reading: a blank one in the middle, which is skipped, and one with
        // spaces around it whose field does not exist. Four lines therefore give three columns.
        lines.insert(1, QStringLiteral("  "));
        lines << QStringLiteral(" Alt\tGibtsNicht\t=\t1 ");
        const std::vector<TZusSpalte> back = StzCustomDataLesen(lines, AllParams()->ZeitParams());
        QCOMPARE(back.size(), size_t(3));
        QCOMPARE(back[0].pp->FieldName(), QStringLiteral("Bezahlt"));
        QCOMPARE(back[0].Value, QStringLiteral("ja"));
        QVERIFY(!back[1].pp);
        QCOMPARE(back[1].Value, QStringLiteral("O'Hara"));
        QCOMPARE(back[2].Name, QStringLiteral("Alt"));
        QVERIFY(!back[2].pp);  // a parameter that no longer exists
        // The ID counts the columns read and not the lines: this one is the fourth line but the
        // third column, so it gets 2.
        QCOMPARE(back[2].ID, 2);
    }

private:
    TestDatabase m_tdb;
    QTemporaryDir m_dir;
};

VARODAN_TEST_GUILESS_MAIN(TestStzDialogRules)
#include "tst_StzDialogRules.moc"
