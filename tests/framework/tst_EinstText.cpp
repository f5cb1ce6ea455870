// The profile text without widgets: line splitting, keys and values, cell escapes, property
// patterns of translation items and the translation of values in both directions.

#include "EinstText.h"
#include "Sprache.h"
#include "TestMain.h"

#include <QTest>

// Feeds plain strings to the helpers that split, join, escape and match profile text, then to
// TEinstTranslator, which changes values between stored and shown form. The only shared state is
// the global language table: initTestCase fills it, and the translation cases depend on its three
// added entries.
class TestEinstText final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        auto strings = std::make_unique<TSprachStringsTxt>(QStringLiteral("ger"));
        // A dictionary entry holds the stored word before the bar and the shown word after it.
        // Translation must work in both directions, so the pair has to be unambiguous.
        strings->Add(20001, QStringLiteral("true|wahr"));
        strings->Add(20002, QStringLiteral("Sum|Summe"));
        strings->Add(3031, QStringLiteral("Anz.Seiten"));
        // The table takes over the object, so the entries have to be added before the move.
        SetSprachStrings(std::move(strings));
    }
    void cleanupTestCase() { SetSprachStrings(nullptr); }

    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF, last one too") << "a=1\r\nb=2\r\n" << QStringList{"a=1", "b=2"};
        // CR LF, a lone CR and a lone LF each end one line.
        QTest::newRow("lone CR and LF mixed") << "a=1\rb=2\nc=3" << QStringList{"a=1", "b=2", "c=3"};
        // The final line end closes the last line and does not open another empty one, whereas the
        // empty line in the middle counts.
        QTest::newRow("empty lines kept inside") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
        QTest::newRow("empty text") << "" << QStringList{};
    }
    void lines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(SplitEinstLines(text), lines);
        // Only the lines survive the round trip, not necessarily the text: the joined form has one
        // kind of line end even if the source mixed several.
        QCOMPARE(SplitEinstLines(JoinEinstLines(lines)), lines);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("compo");
        QTest::addColumn<QString>("prop");
        QTest::addColumn<QString>("value");
        // Only the first equals sign separates key and value, so the value may hold more of them.
        // A key without a dot has an empty property.
        QTest::newRow("value holding =") << "Edit1=a=b" << "Edit1" << "" << "a=b";
        QTest::newRow("key split at the first dot") << "Frame.Sub.Filter=x" << "Frame" << "Sub.Filter" << "x";
        QTest::newRow("empty memo line") << "Memo1.Line0=" << "Memo1" << "Line0" << "";
        // The value contains a backslash and an n, not a line break. Splitting leaves this escape
        // alone; UnescapeEinstCell resolves it.
        QTest::newRow("cell") << "Grid.cells[2,10]=a\\nb" << "Grid" << "cells[2,10]" << "a\\nb";
    }
    void keys()
    {
        QFETCH(QString, line);
        QFETCH(QString, compo);
        QFETCH(QString, prop);
        QFETCH(QString, value);
        QString key;
        QString gotValue;
        // The line is split into key and value first and the key into component and property
        // afterwards, so a dot inside the value does no harm.
        QVERIFY(SplitEinstLine(line, key, gotValue));
        QString gotCompo;
        QString gotProp;
        SplitEinstKey(key, gotCompo, gotProp);
        QCOMPARE(gotCompo, compo);
        QCOMPARE(gotProp, prop);
        QCOMPARE(gotValue, value);
    }

    void values()
    {
        QCOMPARE(UnescapeEinstCell(EscapeEinstCell(QStringLiteral("zwei\r\nZeilen"))), QStringLiteral("zwei\r\nZeilen"));
        QCOMPARE(EscapeEinstCell(QStringLiteral("zwei\r\nZeilen")), QStringLiteral("zwei\\nZeilen"));
        // A lone LF is escaped just like CR LF, so it comes back as CR LF after unescaping.
        QCOMPARE(EscapeEinstCell(QStringLiteral("a\nb")), QStringLiteral("a\\nb"));
        int col = -1;
        int row = -1;
        // The column comes before the row, and the case of the word does not matter.
        QVERIFY(ParseEinstCellProp(QStringLiteral("CELLS[3,12]"), col, row));
        QCOMPARE(col, 3);
        QCOMPARE(row, 12);
        QVERIFY(!ParseEinstCellProp(QStringLiteral("cells[a,1]"), col, row));
        QVERIFY(!ParseEinstCellProp(QStringLiteral("ColCount"), col, row));
        // Reading skips leading blanks, takes a sign and stops at the first character that is no
        // digit. Without digits the result is 0, and a number that is too large ends at INT_MAX
        // instead of wrapping round.
        for (const auto& [text, n] : {std::pair{"12abc", 12}, {"abc", 0}, {"-3", -3}, {"", 0}, {" 7 ", 7}, {"99999999999", INT_MAX}})
            QCOMPARE(EinstLeadingInt(QString::fromUtf8(text)), n);
        QVERIFY(IsEinstBracketLine(QStringLiteral("[Alt]")));
        QVERIFY(!IsEinstBracketLine(QStringLiteral("[Alt")));
        // The key is found regardless of case, and lines with other keys are passed over.
        QCOMPARE(EinstValueOf(QStringLiteral("a=1\r\nReportTable0.TableName=Zeiten\r\n"), QStringLiteral("reporttable0.tablename")),
                 QStringLiteral("Zeiten"));
    }

    void patterns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("prop");
        QTest::addColumn<bool>("match");
        QTest::newRow("items") << "ITEM*" << "Item3" << true;
        // The star stands for a number here, not for arbitrary text; otherwise ITEM* would also
        // catch the index of the selected item.
        QTest::newRow("items, not the index") << "ITEM*" << "ItemIndex" << false;
        QTest::newRow("memo lines") << "LINE*" << "Line0" << true;
        // An item without a property pattern applies to the component's property whatever it is
        // called.
        QTest::newRow("empty pattern") << "" << "Text" << true;
        QTest::newRow("exact property") << "TEXT" << "Text" << true;
        QTest::newRow("exact property, other") << "TEXT" << "ItemIndex" << false;
        QTest::newRow("any cell") << "CELLS[*,*]" << "cells[7,9]" << true;
        QTest::newRow("exact cell") << "CELLS[2,3]" << "cells[2,3]" << true;
        QTest::newRow("exact cell, other row") << "CELLS[2,3]" << "cells[2,4]" << false;
        QTest::newRow("any column, exact row") << "CELLS[*,0]" << "cells[5,0]" << true;
        QTest::newRow("exact column, any row") << "CELLS[1,*]" << "cells[2,9]" << false;
        // Row 0 is the header, so >0 limits a pattern to the body of the grid. The same form works
        // for columns.
        QTest::newRow("rows above 0, header row") << "CELLS[3,>0]" << "cells[3,0]" << false;
        QTest::newRow("rows above 0") << "CELLS[3,>0]" << "cells[3,1]" << true;
        QTest::newRow("columns above 0, exact row") << "CELLS[>0,2]" << "cells[0,2]" << false;
        QTest::newRow("cell pattern, no cell") << "CELLS[*,*]" << "ColCount" << false;
    }
    void patterns()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, prop);
        QFETCH(bool, match);
        QCOMPARE(EinstPropMatches(pattern, prop), match);
    }

    void translate_data()
    {
        QTest::addColumn<QString>("prop");
        QTest::addColumn<int>("typ");
        QTest::addColumn<bool>("table");
        QTest::addColumn<bool>("abk");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("dictionary, header row untouched") << "cells[3,0]" << int(tt_dictionary) << false << false
                                                          << "true" << "true";
        QTest::newRow("dictionary, body row") << "cells[3,1]" << int(tt_dictionary) << false << false << "true"
                                              << "wahr";
        QTest::newRow("dictionary, unknown word") << "cells[3,1]" << int(tt_dictionary) << false << false << "Max"
                                                  << "Max";
        // The caption depends on the table as well as on the field: BEZEICH is Tätigkeit in Zeiten
        // but Name in Kostenstellen, as the next row shows.
        QTest::newRow("table and field") << "Text" << int(tt_normal) << true << false << "Zeiten.BEZEICH"
                                         << "Zeiten.Tätigkeit";
        QTest::newRow("table short form") << "Text" << int(tt_normal) << true << true << "Kostenstellen.BEZEICH"
                                          << "KstSt.Name";
        QTest::newRow("field alone") << "Text" << int(tt_normal) << false << false << "Vorgaenge" << "Vorgänge";
        // Only a closed pair of braces is a field. The unclosed rest passes through unchanged, as
        // happens with a formula that is still being typed.
        QTest::newRow("formula") << "Text" << int(tt_formel) << false << false << "{Vorgaenge} + {Pausen"
                                 << "{Vorgänge} + {Pausen";
        QTest::newRow("variables") << "Text" << int(tt_variable) << false << false << "ab [3031] bis" << "ab [Anz.Seiten] bis";
        // The date literal changes form too, and the way back must rebuild TIMESTAMP and the
        // year-first order exactly.
        QTest::newRow("formula with a date") << "Text" << int(tt_formel) << false << false
                                             << "{Vorgaenge} > TIMESTAMP '2024-03-01'" << "{Vorgänge} > '01.03.2024'";
        QTest::newRow("index") << "Text" << int(tt_index) << false << false << "3" << "3";
    }
    void translate()
    {
        QFETCH(QString, prop);
        QFETCH(int, typ);
        QFETCH(bool, table);
        QFETCH(bool, abk);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        TEinstTranslator t;
        // Grid cases register the pattern for rows above 0 instead of the cell itself, so the
        // header row finds no matching item and keeps its text. The name is registered in lower
        // case and asked for in upper case.
        t.AddTranslationItem(QStringLiteral("fg"), prop.startsWith(QLatin1String("cells")) ? QStringLiteral("cells[3,>0]") : prop,
                             table, abk, TTranslateType(typ));
        t.TranslateFields = true;
        // Starts as true, so the check below proves that the call resets it.
        bool ignore = true;
        QCOMPARE(t.TranslateValue(QStringLiteral("FG"), prop, stored, false, ignore), shown);
        QVERIFY(!ignore);
        // The fourth argument reverses the direction: the shown wahr must become the stored true
        // again.
        if (!prop.startsWith(QLatin1String("cells[3,0]")))
            QCOMPARE(t.TranslateValue(QStringLiteral("fg"), prop, shown, true, ignore), stored);
    }

    void translateRules()
    {
        TEinstTranslator t;
        t.AddTranslationItem(QStringLiteral("Grid"), QStringLiteral("cells[*,*]"), false, false, tt_ignore);
        t.AddTranslationItem(QStringLiteral("Feld"), QString(), false, false, tt_normal);
        // Same component and property apart from case, so the existing item is changed and none is
        // added. The type it now has is what later turns true into wahr.
        t.ChangeTranslationItem(QStringLiteral("FELD"), QString(), false, false, tt_dictionary);
        QCOMPARE(t.Items().size(), 2);
        bool ignore = false;
        // Without the language-neutral form nothing is translated or ignored.
        QCOMPARE(t.TranslateValue(QStringLiteral("Feld"), QString(), QStringLiteral("true"), false, ignore),
                 QStringLiteral("true"));
        t.TranslateFields = true;
        QCOMPARE(t.TranslateValue(QStringLiteral("Feld"), QString(), QStringLiteral("true"), false, ignore),
                 QStringLiteral("wahr"));
        // Only the flag matters here; it tells the caller to leave this value out.
        t.TranslateValue(QStringLiteral("Grid"), QStringLiteral("cells[1,1]"), QStringLiteral("x"), true, ignore);
        QVERIFY(ignore);
        // ColCount is no cell, so the ignore item does not match and the flag from the call before
        // must be cleared.
        t.TranslateValue(QStringLiteral("Grid"), QStringLiteral("ColCount"), QStringLiteral("3"), true, ignore);
        QVERIFY(!ignore);
        // Vorgaenge has a translation, but without an item for the component the text is left
        // alone.
        QCOMPARE(t.TranslateValue(QStringLiteral("Other"), QString(), QStringLiteral("Vorgaenge"), false, ignore),
                 QStringLiteral("Vorgaenge"));
        // Text that is not a number is handed back as it came.
        QCOMPARE(TEinstTranslator::GetSprachStringByID(QStringLiteral("kein")), QStringLiteral("kein"));
        // The lookup by text ignores case; a text that is not in the table gives an empty string
        // instead of an ID.
        QCOMPARE(t.SprachStringToID(QStringLiteral("ANZ.SEITEN")), QStringLiteral("3031"));
        QCOMPARE(t.SprachStringToID(QStringLiteral("morgen")), QString());
    }
};

VARODAN_TEST_MAIN(TestEinstText)
#include "tst_EinstText.moc"
