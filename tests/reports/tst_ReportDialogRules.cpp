/*
 * Tests the text and number rules behind the report dialogs, mostly as round trips: a choice is
 * built into its format or formula text, the text is read back, and the parts are compared with
 * the ones put in. Qt Test runs a slot once per row of the slot with the same name plus "_data",
 * and QFETCH picks the row's values by column name. The Read functions for formats fill an
 * existing choice and return whether the text fitted, so the tests preset that choice to notice
 * fields left untouched. Nothing here needs a database, and the parser for filter fields is passed
 * in as a function.
 */
#include "CalcFormula.h"
#include "FilterDefs.h"
#include "ProjektParam.h"
#include "ReportDialogRules.h"
#include "ReportFormat.h"
#include "TestMain.h"
#include "VroTypes.h"

#include <QLocale>
#include <QTest>

// Lets the struct be a column in formulas_data, whose cells are handled through Qt's meta types.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TCalcFormulaParts)

namespace {

// Table and fields are fixed, so the rows differ just in kind, function, filter and sub-projects.
// Fortlaufend keeps its default here.
TCalcFormulaParts calcParts(TCalcFieldTyp typ, const QString& func, bool sub, const QString& filter)
{
    TCalcFormulaParts p;
    p.Typ = typ;
    p.Funktion = func;
    p.Tabelle = QStringLiteral("Zeiten");
    p.WertFeld = QStringLiteral("Zeiten.Anzahl");
    p.HauptFeld = QStringLiteral("Projekte.Nummer");
    p.DetailFeld = QStringLiteral("Zeiten.Projekt");
    p.Filter = filter;
    p.SubProj = sub;
    return p;
}

// Stand-in for the catalogue's parser: knows "T.A" (text) and "T.B" (number).
std::unique_ptr<TFilterField> fakeFilterField(const QString& item)
{
    // A null result marks an unknown item; filterFields relies on it with "T.Nix", which must not
    // show up in the list.
    if (item != QLatin1String("T.A") && item != QLatin1String("T.B"))
        return nullptr;
    auto f = std::make_unique<TFilterField>();
    f->TableName = QStringLiteral("T");
    // Drops the two characters "T." in front of the field name.
    f->FieldName = item.mid(2);
    f->DisplayName = item;
    f->FieldTyp = item == QLatin1String("T.A") ? QLatin1Char('S') : QLatin1Char('F');
    return f;
}

}  // namespace

// The report dialogs' rules without widgets: formulas composed and read back, name checks,
// format texts, frame toggles and the filterable fields of a report.
class TestReportDialogRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void formulas_data()
    {
        QTest::addColumn<TCalcFormulaParts>("parts");
        QTest::addColumn<QString>("formula");
        TCalcFormulaParts recnr;
        recnr.Typ = cftRecnr;
        // The row takes a copy, so setting Fortlaufend afterwards affects the next row alone. The
        // flag picks the number behind the semicolon: 2 when it is off, 1 when it is on.
        QTest::newRow("running number per group") << recnr << "RECNR;2";
        recnr.Fortlaufend = true;
        QTest::newRow("running number over all") << recnr << "RECNR;1";
        // The local form lists value, main link, detail link and filter in this order. Fields are
        // put in braces, the filter is inserted as it was given.
        QTest::newRow("local") << calcParts(cftFunc, QStringLiteral("SUM"), false, QStringLiteral("Zeiten.Art = 1"))
                               << "SUM ({Zeiten.Anzahl}, {Projekte.Nummer}, {Zeiten.Projekt}, Zeiten.Art = 1)";
        // The empty filter still keeps its place between the commas, so /SUB stays the fifth
        // argument and can be told from a filter when the text is read.
        QTest::newRow("local with sub-projects")
            << calcParts(cftFunc, QStringLiteral("MAX"), true, QString())
            << "MAX ({Zeiten.Anzahl}, {Projekte.Nummer}, {Zeiten.Projekt}, ,/SUB)";
        QTest::newRow("server with filter")
            << calcParts(cftSelect, QStringLiteral("SUM"), false, QStringLiteral("({Zeiten.Art} = 1)"))
            << "Select SUM({Zeiten.Anzahl}) From {Zeiten.} Where ({Projekte.Nummer} = {Zeiten.Projekt}) and "
               "({Zeiten.Art} = 1)";
        QTest::newRow("server without filter: no and")
            << calcParts(cftSelect, QStringLiteral("MIN"), false, QString())
            << "Select MIN({Zeiten.Anzahl}) From {Zeiten.} Where ({Projekte.Nummer} = {Zeiten.Projekt})";
        // The plain link compares main with detail, but isSubProjOf takes the detail field first.
        // Reading has to swap the two back, which the comparison of HauptFeld and DetailFeld
        // checks.
        QTest::newRow("server with sub-projects: detail link first")
            << calcParts(cftSelect, QStringLiteral("SUM"), true, QString())
            << "Select SUM({Zeiten.Anzahl}) From {Zeiten.} Where (isSubProjOf({Zeiten.Projekt}, {Projekte.Nummer}, "
               "true))";
    }
    void formulas()
    {
        QFETCH(TCalcFormulaParts, parts);
        QFETCH(QString, formula);
        QCOMPARE(ComposeCalcFormula(parts), formula);
        const TCalcFormulaParts back = ReadCalcFormula(formula);
        QCOMPARE(int(back.Typ), int(parts.Typ));
        QCOMPARE(back.Fortlaufend, parts.Fortlaufend);
        // Composing the parts once more also covers Funktion, which is not compared by itself: a
        // wrong function name would change the text.
        QCOMPARE(ComposeCalcFormula(back), formula);
        // The text of a running number, such as "RECNR;2", carries no fields or filter, so there
        // is nothing to compare for that kind.
        if (parts.Typ == cftFunc || parts.Typ == cftSelect) {
            QCOMPARE(back.WertFeld, parts.WertFeld);
            QCOMPARE(back.HauptFeld, parts.HauptFeld);
            QCOMPARE(back.DetailFeld, parts.DetailFeld);
            QCOMPARE(back.SubProj, parts.SubProj);
            QCOMPARE(back.Filter, parts.Filter);
        }
    }

    // A text that lacks the full shape of a function or server formula falls back to cftField: SUM
    // needs its comma and Select needs its Where. A bare RECNR reads like "RECNR;1".
    void formulaKinds_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("typ");
        QTest::addColumn<bool>("fortlaufend");
        QTest::newRow("RECNR alone counts over all") << "RECNR" << int(cftRecnr) << true;
        QTest::newRow("field formula") << "{Zeiten.Anzahl} * 2" << int(cftField) << false;
        QTest::newRow("SUM without comma is a field formula") << "SUM({Zeiten.Anzahl})" << int(cftField) << false;
        QTest::newRow("SELECT without WHERE") << "Select 1" << int(cftField) << false;
    }
    void formulaKinds()
    {
        QFETCH(QString, formula);
        QFETCH(int, typ);
        QFETCH(bool, fortlaufend);
        const TCalcFormulaParts p = ReadCalcFormula(formula);
        QCOMPARE(int(p.Typ), typ);
        QCOMPARE(p.Fortlaufend, fortlaufend);
    }

    // The parts are cleared from the last to the first and not refilled, so each step adds a gap
    // that is checked earlier. With DetailFeld and HauptFeld both empty the result is 7102, not
    // 7103: the first gap in the order Tabelle, WertFeld, HauptFeld, DetailFeld wins.
    void functionErrorsInOrder()
    {
        TCalcFormulaParts p = calcParts(cftSelect, QStringLiteral("SUM"), false, QString());
        QCOMPARE(CalcFormulaError(p), 0);
        p.DetailFeld.clear();
        QCOMPARE(CalcFormulaError(p), 7103);
        p.HauptFeld.clear();
        QCOMPARE(CalcFormulaError(p), 7102);
        p.WertFeld.clear();
        QCOMPARE(CalcFormulaError(p), 7101);
        p.Tabelle.clear();
        QCOMPARE(CalcFormulaError(p), 7100);
    }

    // The first broken rule decides. "a b.c%" has a blank, a point and a percent sign and gives
    // 3002 for the blank; "a.b%" gives 3003 for the point. 0 means the name is accepted.
    void nameChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("message");
        QTest::newRow("empty") << "" << 3001;
        QTest::newRow("blank before point") << "a b.c%" << 3002;
        QTest::newRow("point before percent") << "a.b%" << 3003;
        QTest::newRow("percent") << "Anteil%" << 3006;
        QTest::newRow("good") << "Summe_1" << 0;
    }
    void nameChecks()
    {
        QFETCH(QString, name);
        QFETCH(int, message);
        QCOMPARE(CheckCalcFieldName(name), message);
    }

    void wizard()
    {
        // The 4 means steps of a quarter: 1.3 * 4 = 5.2 rounds to 5, and 5 / 4 = 1.25. With the
        // last argument true, a value below one step is raised to that step, so 0.1 becomes 0.25.
        QCOMPARE(WizardRound(QStringLiteral("Zeiten.Anzahl"), 4, true),
                 QStringLiteral("IF ({Zeiten.Anzahl} < 0.25 THEN\n  0.25\nELSE\n  ROUND({Zeiten.Anzahl} * 4) / 4)"));
        // With one step per unit the multiplication and division drop out and a plain ROUND
        // remains.
        QCOMPARE(WizardRound(QStringLiteral("f"), 1, false), QStringLiteral("ROUND({f})"));
        QCOMPARE(WizardGroups(QLatin1Char('B')), QList<int>{3024});
        QCOMPARE(WizardGroups(QLatin1Char('F')), (QList<int>{3022, 3021, 3024}));
        // A name found in the list of fields gets braces inside the brackets; another name, here
        // "Summe", gets the brackets alone.
        QCOMPARE(CalcColumnReference(QStringLiteral("Zeit.Datum"), {QStringLiteral("Zeit.Datum")}),
                 QStringLiteral("[{Zeit.Datum}]"));
        QCOMPARE(CalcColumnReference(QStringLiteral("Summe"), {QStringLiteral("Zeit.Datum")}), QStringLiteral("[Summe]"));
    }

    void numberFormats_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("thousands");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("format");
        QTest::newRow("default") << 2 << true << "" << "" << "#,##0.00";
        // The unit is written with a space in front, inside its quotes, and the prefix without
        // one. Reading has to strip that space again, as Unit is expected to be "%".
        QTest::newRow("unit and prefix") << 2 << true << "%" << "+" << "\"+\"#,##0.00\" %\"";
        QTest::newRow("no decimals") << 0 << false << "" << "" << "0";
    }
    void numberFormats()
    {
        QFETCH(int, decimals);
        QFETCH(bool, thousands);
        QFETCH(QString, unit);
        QFETCH(QString, prefix);
        QFETCH(QString, format);
        QCOMPARE(BuildNumberFormat({decimals, thousands, unit, prefix}), format);
        // Each preset value differs from what the rows expect, so the reader has to write all
        // four. That includes setting unit and prefix back to empty when the format has none.
        TNumberFormatChoice back{9, !thousands, QStringLiteral("x"), QStringLiteral("y")};
        QVERIFY(ReadNumberFormat(format, back));
        QCOMPARE(back.Decimals, decimals);
        QCOMPARE(back.Thousands, thousands);
        QCOMPARE(back.Unit, unit);
        QCOMPARE(back.Prefix, prefix);
    }

    void dateFormats_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("time");
        QTest::addColumn<QString>("format");
        // The numbers are choices, not letter counts: day 2 is "dd", 1 is "d" and 0 leaves the day
        // out; month 1 is "mm" and 3 is "mmmm"; year 4 is "yyyy" and 2 is "yy".
        QTest::newRow("default") << "dmy" << 2 << 1 << 4 << "." << false << "dd.mm.yyyy";
        // The slash is written in quotes, while the point and the hyphen of the other rows stand
        // bare.
        QTest::newRow("year month slash") << "ym" << 0 << 1 << 4 << "/" << false << "yyyy\"/\"mm";
        QTest::newRow("no day: no leading separator") << "dmy" << 0 << 1 << 4 << "." << false << "mm.yyyy";
        QTest::newRow("with time") << "ymd" << 1 << 3 << 2 << "-" << true << "yy-mmmm-d hh:nn";
    }
    void dateFormats()
    {
        QFETCH(QString, order);
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(QString, separator);
        QFETCH(bool, time);
        QFETCH(QString, format);
        const QLocale de(QLocale::German, QLocale::Germany);
        // Takes the first character of the separator, so a row must not leave that column empty.
        TDateFormatChoice c{order, day, month, year, separator.at(0), time};
        QCOMPARE(BuildDateFormat(c, de), format);
        // The preset order, separator and time flag differ from those of each row, so a reader
        // that skipped one of them would be noticed.
        TDateFormatChoice back{QStringLiteral("mdy"), 1, 3, 2, QLatin1Char(','), !time};
        QVERIFY(ReadDateFormat(format, de, back));
        if (day > 0 || !order.contains(QLatin1Char('d')))  // a day not written cannot be read back
            QCOMPARE(back.Order, order);
        QCOMPARE(back.Day, day);
        QCOMPARE(back.Month, month);
        QCOMPARE(back.Year, year);
        QCOMPARE(back.Separator, separator.at(0));
        QCOMPARE(back.Time, time);
    }

    void formatPagesAndMisfits()
    {
        const QLocale de(QLocale::German, QLocale::Germany);
        QCOMPARE(FormatPageOf(QStringLiteral("Balken;1;0;255;16711680")), TFormatPage::Balken);
        QCOMPARE(FormatPageOf(QStringLiteral("ja;nein")), TFormatPage::Logisch);
        TBarFormatChoice bar;
        // Unlike number and date formats, the bar format is checked from the text side: read it,
        // build it, and the same text must come out.
        QVERIFY(ReadBarFormat(QStringLiteral("Balken;0;1;255;16711680"), bar));
        QCOMPARE(BuildBarFormat(bar), QStringLiteral("Balken;0;1;255;16711680"));
        // a text of another page leaves the choice as it was
        TDateFormatChoice date;
        date.Order = QStringLiteral("ym");
        QVERIFY(!ReadDateFormat(QStringLiteral("ja;nein"), de, date));
        QCOMPARE(date.Order, QStringLiteral("ym"));
        TNumberFormatChoice number{5, false, {}, {}};
        QVERIFY(!ReadNumberFormat(QStringLiteral("dd.mm.yyyy"), number));
        QCOMPARE(number.Decimals, 5);
        // no month: no selection, built as "mm" once the order asks for a month
        QVERIFY(ReadDateFormat(QStringLiteral("dd.yyyy"), de, date));
        QCOMPARE(date.Month, -1);
        date.Order = QStringLiteral("dmy");
        QCOMPARE(BuildDateFormat(date, de), QStringLiteral("dd.mm.yyyy"));
        QCOMPARE(LocaleDateMask(de), QStringLiteral("dd.mm.yy"));
    }

    void frameToggles()
    {
        // A frame is a number with one decimal digit per side: thousands left, hundreds right,
        // tens top, ones bottom. The digit is the line style and 0 means no line, so 2202 has
        // style 2 on three sides and none at the top.
        int frame = AllFrameLines(2);
        QCOMPARE(frame, 2222);
        frame = ToggleFrameSide(frame, TFrameSide::Oben, 2);
        QCOMPARE(frame, 2202);
        frame = ToggleFrameSide(frame, TFrameSide::Oben, 2);
        QCOMPARE(frame, 2222);
        // Toggling switches a side off just when it already has the given style. A side with
        // another style takes the new one, so left goes from 2 to 1 instead of 0.
        QCOMPARE(ToggleFrameSide(2222, TFrameSide::Links, 1), 1222);
        QCOMPARE(ToggleFrameSide(0, TFrameSide::Unten, 3), 3);
    }

    // The two diagonals cut the rectangle into four triangles, one per side. A point on a
    // diagonal, such as (25,25) or the centre, belongs to none of them, and neither does a point
    // outside.
    void frameHitTest_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("side");  // -1 none
        QTest::newRow("top") << QPointF(50, 10) << int(TFrameSide::Oben);
        QTest::newRow("bottom") << QPointF(50, 90) << int(TFrameSide::Unten);
        QTest::newRow("left") << QPointF(10, 50) << int(TFrameSide::Links);
        QTest::newRow("right") << QPointF(90, 50) << int(TFrameSide::Rechts);
        QTest::newRow("on a diagonal") << QPointF(25, 25) << -1;
        QTest::newRow("centre") << QPointF(50, 50) << -1;
        QTest::newRow("outside") << QPointF(150, 50) << -1;
    }
    void frameHitTest()
    {
        QFETCH(QPointF, point);
        QFETCH(int, side);
        const std::optional<TFrameSide> hit = FrameSideAt(QRectF(0, 0, 100, 100), point);
        QCOMPARE(hit ? int(*hit) : -1, side);
    }

    void filterFields()
    {
        QVERIFY(ParseReportFilterFields(QString(), nullptr, fakeFilterField).empty());

        // Items are split at commas and trimmed, and a letter after "|" replaces the parser's
        // type. "T.Nix" is dropped because the parser returns null, while the second T.B stays,
        // which makes three fields in the order of the text.
        const auto fields = ParseReportFilterFields(QStringLiteral(" T.B|S , T.Nix, T.A|D, T.B"), nullptr,
                                                    fakeFilterField);
        QCOMPARE(fields.size(), size_t(3));
        QCOMPARE(fields[0]->FieldTyp, QLatin1Char('S'));  // overrides the parser's "F"
        QCOMPARE(fields[1]->FieldName, QStringLiteral("A"));
        QCOMPARE(fields[1]->FieldTyp, QLatin1Char('D'));
        QCOMPARE(fields[2]->FieldTyp, QLatin1Char('F'));

        TProjektParamList params(QStringLiteral("ProjektParam"), QStringLiteral("ProjektParamDef"), QStringLiteral("Projekte"),
                                 QStringLiteral("ID"), QStringLiteral("PROJEKT_ID"), QLatin1Char('I'));
        // These types line up by index with the letters expected below: date gives D, float a
        // blank, bool a null QChar and memo S.
        const int types[] = {iftDate, iftFloat, iftBool, iftMemo};
        for (int i = 0; i < 4; ++i) {
            TProjektParam* p = params.Add();
            p->SetDisplayName(QStringLiteral("P%1").arg(i));
            p->Typ = types[i];
        }
        const auto withParams = ParseReportFilterFields(QStringLiteral("T.A"), &params, fakeFilterField);
        QCOMPARE(withParams.size(), size_t(5));
        const QChar letters[] = {QLatin1Char('D'), QLatin1Char(' '), QChar(), QLatin1Char('S')};
        for (int i = 0; i < 4; ++i) {
            // Index 0 holds the field from the text, T.A; the parameters follow it in the order of
            // their list, so parameter i is at i + 1.
            const TFilterField& f = *withParams[size_t(i + 1)];
            QCOMPARE(f.TableName, QStringLiteral("ProjektParam"));
            QCOMPARE(f.DisplayName, QStringLiteral("P%1").arg(i));
            QCOMPARE(f.ProjektParam, params.Items(i));
            QCOMPARE(f.FieldTyp, letters[i]);
        }
    }
};

VARODAN_TEST_MAIN(TestReportDialogRules)
#include "tst_ReportDialogRules.moc"
