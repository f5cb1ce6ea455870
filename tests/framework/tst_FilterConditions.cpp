#include "DateFunctions.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "TestMain.h"

#include <QDateTime>
#include <QTest>

// The condition rows of a filter: the stored text, the readable text and the bound condition
// that runs; refused values; reading both texts back into rows.
class TestFilterConditions final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void setFilterString_data();
    void setFilterString();
    void refused_data();
    void refused();
    void readableRoundTrip_data();
    void readableRoundTrip();
    void storedSqlOnly_data();
    void storedSqlOnly();
    void todayBindsResolveWhenRun();
    void profileLines();
};

namespace {

void addFilterField(TFilterConditions& c, const char* display, const char* field, char typ)
{
    auto* f = new TFilterField();
    f->DisplayName = QString::fromUtf8(display);
    f->FieldName = QString::fromUtf8(field);
    f->FieldTyp = QLatin1Char(typ);
    c.AddFilterField(f);
}

void fillFilterFields(TFilterConditions& c)
{
    addFilterField(c, "Projekt", "PROJ_NR", 'S');
    addFilterField(c, "Name", "NAME", 'S');
    addFilterField(c, "Stunden", "STD", 'F');
    addFilterField(c, "Datum", "DATUM", 'D');
    addFilterField(c, "Monat", "MON", 'M');
    addFilterField(c, "Bezahlt", "BEZAHLT", 'B');
    addFilterField(c, "Nummer", "NUM", ' ');
}

// Rows "KlAuf|Feld|Bed|Wert|KlZu|AndOr" separated by ";"; a "*" after the field sets the
// sub-projects flag; "{semi}" stands for ";" inside a cell.
void setFilterRows(TFilterConditions& c, const QString& rowsText)
{
    c.Rows.clear();
    for (const QString& line : rowsText.split(QLatin1Char(';'))) {
        const QStringList p = QString(line).replace(QLatin1String("{semi}"), QLatin1String(";")).split(QLatin1Char('|'));
        TFilterRow row;
        row.KlAuf = p.value(0);
        row.Feld = p.value(1);
        if (row.Feld.endsWith(QLatin1Char('*'))) {
            row.Feld.chop(1);
            row.PrjMitSubProj = true;
        }
        row.Bed = p.value(2);
        row.Wert = p.value(3);
        row.KlZu = p.value(4);
        row.AndOr = p.value(5);
        c.Rows << row;
    }
}

QString filterRowsText(const TFilterConditions& c)
{
    QStringList out;
    for (const TFilterRow& r : c.Rows) {
        if (r.Feld.isEmpty())
            continue;
        out << QStringList{r.KlAuf, r.Feld + (r.PrjMitSubProj ? QStringLiteral("*") : QString()), r.Bed, r.Wert,
                           r.KlZu, r.AndOr}
                   .join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char(';'));
}

QString bindsText(const SqlBinds& binds)
{
    QStringList out;
    for (const auto& [name, value] : binds) {
        if (value.typeId() == QMetaType::QDateTime)
            out << name + QLatin1Char('=') + value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        else
            out << name + QLatin1Char('=') + value.toString();
    }
    return out.join(QLatin1Char(','));
}

}  // namespace

void TestFilterConditions::setFilterString_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("binds");

    QTest::newRow("one text row") << "|Projekt|=|4711||" << int(sfsrOK) << "(PROJ_NR = '4711')" << "(Projekt = '4711')"
                                  << "(PROJ_NR = :flt0)" << ":flt0=4711";
    QTest::newRow("range with and") << "|Stunden|>=|1,5||and;|Stunden|<=|3||" << int(sfsrOK)
                                    << "(STD between 1.5 and 3)" << "(Stunden >= '1,5') and (Stunden <= '3')"
                                    << "(STD between :flt0 and :flt1)" << ":flt0=1.5,:flt1=3";
    QTest::newRow("no range with or") << "|Stunden|>=|1||or;|Stunden|<=|3||" << int(sfsrOK)
                                      << "(STD >= 1) or (STD <= 3)" << "(Stunden >= '1') or (Stunden <= '3')"
                                      << "(STD >= :flt0) or (STD <= :flt1)" << ":flt0=1,:flt1=3";
    QTest::newRow("sub-projects keep their brackets")
        << "((|Projekt*|=|10||and;|Name|=|x|))|" << int(sfsrOK)
        << "((VorgBetween(PROJ_NR, '10', '10')) and (NAME = 'x'))"
        << "((Projekt = '10') and (Name = 'x'))"
        << "((VorgBetween(PROJ_NR, :flt0, :flt0)) and (NAME = :flt1))" << ":flt0=10,:flt1=x";
    QTest::newRow("sub-projects range") << "|Projekt*|>=|10||and;|Projekt*|<=|20||" << int(sfsrOK)
                                        << "(VorgBetween(PROJ_NR, '10', '20'))"
                                        << "(Projekt >= '10') and (Projekt <= '20')"
                                        << "(VorgBetween(PROJ_NR, :flt0, :flt1))" << ":flt0=10,:flt1=20";
    QTest::newRow("negated contains") << "|Name|enthält nicht|ab||" << int(sfsrOK) << "(not (NAME Like '%ab%'))"
                                      << "(Name enthält nicht 'ab')" << "(not (NAME Like :flt0))" << ":flt0=%ab%";
    QTest::newRow("begins with") << "|Name|beginnt mit|a_b||" << int(sfsrOK) << "(NAME Like 'a_b%')"
                                 << "(Name beginnt mit 'a_b')" << "(NAME Like :flt0)" << ":flt0=a_b%";
    QTest::newRow("is empty") << "|Datum|ist leer|||" << int(sfsrOK) << "(DATUM is null )" << "(Datum ist leer )"
                              << "(DATUM is null )" << "";
    QTest::newRow("in list") << "|Name|ist enthalten in|A, 'B'||" << int(sfsrOK) << "(NAME in ('A','B'))"
                             << "(Name ist enthalten in 'A, 'B'')" << "(NAME in (:flt0, :flt1))" << ":flt0=A,:flt1=B";
    QTest::newRow("quote doubled, bound as is") << "|Name|=|O'Neil||" << int(sfsrOK) << "(NAME = 'O''Neil')"
                                                << "(Name = 'O'Neil')" << "(NAME = :flt0)" << ":flt0=O'Neil";
    QTest::newRow("brackets inside a value do not count") << "|Name|=|Bau (alt||" << int(sfsrOK)
                                                          << "(NAME = 'Bau (alt')" << "(Name = 'Bau (alt')"
                                                          << "(NAME = :flt0)" << ":flt0=Bau (alt";
    QTest::newRow("boolean") << "|Bezahlt|=|Ja||" << int(sfsrOK) << "(BEZAHLT = true)" << "(Bezahlt = 'Ja')"
                             << "(BEZAHLT = :flt0)" << ":flt0=true";
    QTest::newRow("local date") << "|Datum|>=|03.02.2024||" << int(sfsrOK) << "(DATUM >= TIMESTAMP '2024-02-03')"
                                << "(Datum >= '03.02.2024')" << "(DATUM >= :flt0)" << ":flt0=2024-02-03 00:00";
    QTest::newRow("today placeholder") << "|Datum|=|{today - 3}||" << int(sfsrOK)
                                       << "(DATUM = TIMESTAMP {today - 3})" << "(Datum = '{today - 3}')"
                                       << "(DATUM = :flt0)" << "";
    QTest::newRow("month") << "|Monat|=|03/24||" << int(sfsrOK) << "(MON = TIMESTAMP '2024-03-01')"
                           << "(Monat = '03/24')" << "(MON = :flt0)" << ":flt0=2024-03-01 00:00";
    QTest::newRow("integer") << "|Nummer|<>|42||" << int(sfsrOK) << "(NUM <> 42)" << "(Nummer <> '42')"
                             << "(NUM <> :flt0)" << ":flt0=42";
    QTest::newRow("field reference") << "|Name|=|{Projekt}||" << int(sfsrOK) << "(NAME = PROJ_NR)"
                                     << "(Name = '{Projekt}')" << "(NAME = PROJ_NR)" << "";
    QTest::newRow("missing link") << "|Name|=|a||;|Name|=|b||" << int(sfsrAndOrError) << "(NAME = 'a')(NAME = 'b')"
                                  << "(Name = 'a')(Name = 'b')" << "(NAME = :flt0)(NAME = :flt1)" << ":flt0=a,:flt1=b";
    QTest::newRow("three open, two closed") << "((|Name|=|a|)|and;|Name|=|b||" << int(sfsrKlammerError)
                                            << "((NAME = 'a') and (NAME = 'b')" << "((Name = 'a') and (Name = 'b')"
                                            << "((NAME = :flt0) and (NAME = :flt1)" << ":flt0=a,:flt1=b";
}

void TestFilterConditions::setFilterString()
{
    QFETCH(QString, rows);
    TFilterConditions c;
    fillFilterFields(c);
    setFilterRows(c, rows);
    QFETCH(int, result);
    QFETCH(QString, filter);
    QFETCH(QString, display);
    QFETCH(QString, sql);
    QFETCH(QString, binds);
    QCOMPARE(int(c.SetFilterString()), result);
    QCOMPARE(c.Filter, filter);
    QCOMPARE(c.FilterDisplay, display);
    QCOMPARE(c.FilterSql.Text, sql);
    QCOMPARE(bindsText(c.FilterSql.Binds), binds);
}

void TestFilterConditions::refused_data()
{
    QTest::addColumn<QString>("rows");
    QTest::newRow("statement in a number") << "|Nummer|=|1{semi} DROP TABLE x||";
    QTest::newRow("today with a word") << "|Datum|=|{today + x}||";
    QTest::newRow("letters in a number") << "|Stunden|=|12a||";
    QTest::newRow("unknown field") << "|Geheim|=|1||";
    QTest::newRow("unknown field in a value") << "|Name|=|{Geheim}||";
    QTest::newRow("no date") << "|Datum|=|morgen||";
    QTest::newRow("bracket not from the list") << "(x|Name|=|a||";
    QTest::newRow("link not from the list") << "|Name|=|a||and 1=1{semi} DELETE;|Name|=|b||";
    QTest::newRow("unknown condition") << "|Name|= 1 or 1 =|a||";
    QTest::newRow("no Boolean") << "|Bezahlt|=|vielleicht||";
    QTest::newRow("self on a number") << "|Nummer|=|{self}||";
}

void TestFilterConditions::refused()
{
    QFETCH(QString, rows);
    TFilterConditions c;
    fillFilterFields(c);
    setFilterRows(c, rows);
    QCOMPARE(int(c.SetFilterString()), int(sfsrValueError));
    QVERIFY(!c.LastError.isEmpty());
    QVERIFY(c.FilterSql.Text.isEmpty());
}

void TestFilterConditions::readableRoundTrip_data()
{
    QTest::addColumn<QString>("rows");
    QTest::newRow("quote inside") << "(|Name|=|O'Neil|)|and;(|Projekt|=|1|)|";
    QTest::newRow("brackets inside") << "(|Name|=|Bau (alt)|)|or;(|Name|beginnt mit|x|)|";
    QTest::newRow("today") << "(|Datum|>=|{today - 3}|)|";
    QTest::newRow("range") << "((|Stunden|>=|1,5|)|and;(|Stunden|<=|3|))|";
    QTest::newRow("negations") << "(|Name|enthält nicht|ab|)|and;(|Datum|ist nicht leer||)|and;(|Name|ist nicht enthalten in|A,B|)|";
    QTest::newRow("signs") << "(|Nummer|<>|5|)|and;(|Nummer|<=|9|)|or;(|Nummer|>|1|)|";
    QTest::newRow("empty text") << "(|Name|=|''|)|";
}

void TestFilterConditions::readableRoundTrip()
{
    QFETCH(QString, rows);
    TFilterConditions c;
    fillFilterFields(c);
    setFilterRows(c, rows);
    QVERIFY(c.SetFilterString() != sfsrValueError);
    TFilterConditions back;
    fillFilterFields(back);
    back.FilterDisplay = c.FilterDisplay;
    back.SetFilterGridFromDisplay();
    QCOMPARE(filterRowsText(back), rows);
    QVERIFY(back.Rows.last().IsEmpty());
}

void TestFilterConditions::storedSqlOnly_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("rows");
    QTest::newRow("between") << "(STD between 1.5 and 3) and (NAME = 'a')"
                             << "(|Stunden|>=|1,5|)|and;(|Stunden|<=|3|)|and;(|Name|=|a|)|";
    QTest::newRow("VorgBetween one project") << "(VorgBetween(PROJ_NR, '10', '10'))" << "(|Projekt*|=|10|)|";
    QTest::newRow("VorgBetween range") << "(VorgBetween(PROJ_NR, '10', '20')) or (NUM = 3)"
                                       << "(|Projekt*|>=|10|)|and;(|Projekt*|<=|20|)|or;(|Nummer|=|3|)|";
    QTest::newRow("MainVorg") << "(MainVorg(PROJ_NR) = '10')" << "(|Projekt*|=|10|)|";
    QTest::newRow("negated like") << "(not (NAME Like '%ab%'))" << "(|Name|enthält nicht|ab|)|";
    QTest::newRow("begins and is null") << "(NAME Like 'ab%') and (DATUM is null )"
                                        << "(|Name|beginnt mit|ab|)|and;(|Datum|ist leer||)|";
    QTest::newRow("doubled quote") << "(NAME = 'O''Neil')" << "(|Name|=|O'Neil|)|";
    QTest::newRow("date and in") << "(DATUM >= TIMESTAMP '2024-02-03') and (NAME in ('A','B'))"
                                 << "(|Datum|>=|03.02.2024|)|and;(|Name|ist enthalten in|A,B|)|";
}

void TestFilterConditions::storedSqlOnly()
{
    QFETCH(QString, filter);
    QFETCH(QString, rows);
    TFilterConditions c;
    fillFilterFields(c);
    c.Filter = filter;
    c.SetFilterGrid();
    QCOMPARE(filterRowsText(c), rows);
}

void TestFilterConditions::todayBindsResolveWhenRun()
{
    TFilterConditions c;
    fillFilterFields(c);
    setFilterRows(c, QStringLiteral("|Datum|>=|{today - 3}||and;|Datum|<|{today}||"));
    QCOMPARE(int(c.SetFilterString()), int(sfsrOK));
    QCOMPARE(c.FilterSql.Text, QStringLiteral("(DATUM >= :flt0) and (DATUM < :flt1)"));
    QCOMPARE(bindsText(c.FilterSql.BindsFor(QDate(2024, 3, 1))),
             QStringLiteral(":flt0=2024-02-27 00:00,:flt1=2024-03-01 00:00"));
}

void TestFilterConditions::profileLines()
{
    TFilterConditions c;
    fillFilterFields(c);
    setFilterRows(c, QStringLiteral("|Projekt*|=|10||and;|Name|=|x||"));
    QStringList lines;
    c.EinstellungenSpeichern(QStringLiteral("FilterFrame"), lines);
    QCOMPARE(lines, QStringList({QStringLiteral("FilterFrame.Filter=(VorgBetween(PROJ_NR, '10', '10')) and (NAME = 'x')"),
                                 QStringLiteral("FilterFrame.FilterDisplay=(Projekt = '10') and (Name = 'x')"),
                                 QStringLiteral("FilterFrame.RowInfo1=1")}));
    TFilterConditions back;
    fillFilterFields(back);
    for (const QString& line : lines) {
        const QString key = line.section(QLatin1Char('='), 0, 0);
        back.EinstellungenLesen(key.section(QLatin1Char('.'), 1), line.section(QLatin1Char('='), 1));
    }
    QCOMPARE(filterRowsText(back), QStringLiteral("(|Projekt*|=|10|)|and;(|Name|=|x|)|"));
    QCOMPARE(back.RowInfoAsString(), QStringLiteral("RowInfo1=1"));
    QCOMPARE(int(back.SetFilterString()), int(sfsrOK));
    QCOMPARE(back.FilterSql.Text, QStringLiteral("(VorgBetween(PROJ_NR, :flt0, :flt0)) and (NAME = :flt1)"));
}

VARODAN_TEST_GUILESS_MAIN(TestFilterConditions)
#include "tst_FilterConditions.moc"
