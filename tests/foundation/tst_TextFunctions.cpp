/*
 * Pins down the results of the text helpers: trimming, searching, tokens, brackets, filter
 * conditions, delimited lists, number and boolean conversion, and format masks. Most cases are
 * tables, with a _data function supplying the rows and the function of the same name running them.
 * The number helpers take their separators from the process-wide format settings, which init
 * resets before each row. Positions are counted from 1, and 0 means not found.
 */
#include "FormatSettings.h"
#include "TestMain.h"
#include "TextFunctions.h"

#include <QTest>
#include <limits>

class TestTextFunctions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The defaults have a decimal comma and a thousands dot, which most number texts below assume.
    // The reset also undoes the change made in separatorsComeFromFormatSettings.
    void init() { setFormatSettings(FormatSettings{}); }

    void inPlaceEditing_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QChar>("ch");
        QTest::addColumn<QString>("expected");
        // A null character for the operations that take no character argument.
        const QChar none;
        // Only blanks are cut. In "  \ta b\t " trimming stops at the tab on either side, and the
        // tab stays.
        QTest::newRow("trim spaces keeps tab") << "spaces" << "  \ta b\t " << none << "\ta b\t";
        QTest::newRow("trim char repeated") << "char" << "xxaxbxx" << QChar('x') << "axb";
        QTest::newRow("trim char left") << "left" << "--a--" << QChar('-') << "a--";
        QTest::newRow("trim char right") << "right" << "--a--" << QChar('-') << "--a";
        // One quote goes from each side, not all of them: two quotes around the a leave one on
        // each side.
        QTest::newRow("quotes once per side") << "quotes" << "\"\"a\"\"" << none << "\"a\"";
        QTest::newRow("quotes leading only") << "quotes" << "\"a" << none << "a";
        QTest::newRow("single quote char") << "quotes" << "\"" << none << "";
        QTest::newRow("round brackets") << "brackets" << "((a))" << QChar('(') << "(a)";
        // The opening character selects the pair, and each end is tested by itself. In "[a)" the
        // "[" matches and goes, while ")" is not "]" and stays.
        QTest::newRow("brackets independent") << "brackets" << "[a)" << QChar('[') << "a)";
        // For an opening character that is no known bracket, the closing partner is a blank, so
        // "xa " loses both ends.
        QTest::newRow("other opening pairs blank") << "brackets" << "xa " << QChar('x') << "a";
        QTest::newRow("blanks") << "blanks" << " a b\tc " << none << "ab\tc";
    }
    void inPlaceEditing()
    {
        QFETCH(QString, op);
        QFETCH(QString, input);
        QFETCH(QChar, ch);
        QFETCH(QString, expected);
        // The helpers change the string they are given, so they work on a copy of the row's input.
        QString t = input;
        if (op == "spaces")
            TrimSpaces(t);
        else if (op == "char")
            TrimChar(t, ch);
        else if (op == "left")
            TrimCharLeft(t, ch);
        else if (op == "right")
            TrimCharRight(t, ch);
        else if (op == "quotes")
            RemoveQuotes(t);
        else if (op == "brackets")
            RemoveBrackets(t, ch);
        else if (op == "blanks")
            RemoveBlanks(t);
        QCOMPARE(t, expected);
    }

    void searchAndCount()
    {
        QCOMPARE(ReplaceFirstStr("a-b-c", "-", "+"), QString("a+b-c"));
        QCOMPARE(ReplaceFirstStr("abc", "x", "y"), QString("abc"));
        // The search goes on behind each hit: "aaaaa" holds "aa" at 1 and 3, and the single "a"
        // left over does not count. An empty search text counts as 0 hits.
        QCOMPARE(CountSubStr("aa", "aaaaa"), 2);  // non-overlapping
        QCOMPARE(CountSubStr("", "abc"), 0);
        QCOMPARE(CountChar('a', "banana"), 3);
        QCOMPARE(LastPos("ab", "abxab"), 4);
        QCOMPARE(LastPos("z", "abc"), 0);
        QCOMPARE(RepeatChar('*', 3), QString("***"));
        QCOMPARE(RepeatChar('*', 0), QString());
        QVERIFY(IsQuoted("'x'"));
        // Just the first and last characters are looked at. In a text of one quote these are the
        // same character, so it counts as quoted.
        QVERIFY(IsQuoted("'"));
        QVERIFY(!IsQuoted("'x"));
        QVERIFY(!IsQuoted(""));
    }

    void umlautsAndAsciiNames()
    {
        // Besides a to z only ä, ö and ü change. The "ß" stays, which keeps the length of the
        // text, and so does "é".
        QCOMPARE(UpperCaseUmlaut("äöü ß é az"), QString("ÄÖÜ ß é AZ"));
        QCOMPARE(LowerCaseUmlaut("ÄÖÜ É AZ"), QString("äöü É az"));
        // Umlauts and "ß" become two letters, the blank an underscore and the raised digit a plain
        // one. The result can thus be longer than the input.
        QCOMPARE(MakeAsciiName("Größe 2³"), QString("Groesse_23"));
        QCOMPARE(MakeAsciiName("Äpfel Öl Übel m²"), QString("Aepfel_Oel_Uebel_m2"));
    }

    void getToken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("del");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("rest");
        QTest::newRow("delete") << "a;b;c" << true << "a" << "b;c";
        QTest::newRow("keep") << "a;b;c" << false << "a" << "a;b;c";
        QTest::newRow("no separator") << "abc" << true << "abc" << "";
        // A separator at the very start yields an empty token, and deleting still removes that
        // separator. A loop over tokens therefore cannot take an empty token as the end of the
        // text.
        QTest::newRow("leading separator") << ";x" << true << "" << "x";
    }
    void getToken()
    {
        QFETCH(QString, text);
        QFETCH(bool, del);
        // GetToken changes text itself when del is set, so the check of the rest has to follow the
        // call.
        QTEST(GetToken(text, del, ';'), "token");
        QTEST(text, "rest");
    }

    void firstWordAndInt()
    {
        QString t = "  12 ab ";
        // Leading blanks are skipped and deleted together with the digits; deletion ends right
        // behind the number.
        QCOMPARE(GetFirstInt(t, true), 12);
        QCOMPARE(t, QString(" ab"));  // the blank stays
        QCOMPARE(GetFirstWord(t, false), QString("ab"));
        QCOMPARE(t, QString("ab"));   // trimmed even without Delete
        QCOMPARE(GetFirstWord(t, true), QString("ab"));
        QCOMPARE(t, QString());
    }

    void findTextBetween_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("startPos");
        QTest::addColumn<int>("endPos");
        // startPos is the first character of the opening delimiter and endPos that of the closing
        // one. In "x[ab]y[cd]" they are 2 and 5, with the text between them.
        QTest::newRow("first") << "x[ab]y[cd]" << "[" << "]" << 1 << "ab" << 2 << 5;
        // Searching from 3 passes over the "[" at 2, so the second pair at 7 and 10 is found.
        QTest::newRow("from offset") << "x[ab]y[cd]" << "[" << "]" << 3 << "cd" << 7 << 10;
        QTest::newRow("long delimiters") << "<<a>>" << "<<" << ">>" << 1 << "a" << 1 << 4;
        // Without a closing delimiter startPos is 0 as well, although the opening one was there.
        QTest::newRow("no end") << "x[ab" << "[" << "]" << 1 << "" << 0 << 0;
        QTest::newRow("no start") << "xab]" << "[" << "]" << 1 << "" << 0 << 0;
        // The text is empty here just as in a failed search; the positions 1 and 2 tell the two
        // apart.
        QTest::newRow("empty between") << "[]" << "[" << "]" << 1 << "" << 1 << 2;
    }
    void findTextBetween()
    {
        QFETCH(QString, text);
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(int, offset);
        const TextBetween r = FindTextBetween(text, open, close, offset);
        QTEST(r.text, "between");
        QTEST(r.startPos, "startPos");
        QTEST(r.endPos, "endPos");
    }

    void brackets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("partner");
        QTest::addColumn<QString>("withoutPair");
        QTest::newRow("outer forward") << "(a(b)c)" << 1 << 7 << "a(b)c";
        QTest::newRow("outer backward") << "(a(b)c)" << 7 << 1 << "a(b)c";
        QTest::newRow("inner") << "(a(b)c)" << 3 << 5 << "(abc)";
        // Only brackets of the same kind are counted. In "([)]" the partner of 1 is 3, and the
        // square brackets in between are ignored, however badly they are nested.
        QTest::newRow("other kinds ignored") << "([)]" << 1 << 3 << "[]";
        QTest::newRow("braces") << "{x{y}}" << 1 << 6 << "x{y}";
        // The inner pair closes and the outer bracket stays open, so the partner is 0 and the text
        // is returned unchanged.
        QTest::newRow("unbalanced") << "((a)" << 1 << 0 << "((a)";
        QTest::newRow("no bracket") << "(a)" << 2 << 0 << "(a)";
        QTest::newRow("out of range") << "(a)" << 9 << 0 << "(a)";
    }
    void brackets()
    {
        QFETCH(QString, text);
        QFETCH(int, pos);
        QTEST(FindMatchingBracket(text, pos), "partner");
        // Either end of a pair may be given: positions 1 and 7 of "(a(b)c)" both lead to "a(b)c".
        QTEST(RemoveBracketPair(text, pos), "withoutPair");
    }

    void extractFieldCondition_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("field absent") << "(PROJ_NR = 'X')" << "";
        QTest::newRow("only this field")
            << "(Kuerzel = 'AB') OR (KUERZEL = 'CD')" << "(Kuerzel = 'AB') OR (KUERZEL = 'CD')";
        // The whole group comes back with its own outer brackets, so that it can be joined to
        // another filter without changing how AND and OR bind.
        QTest::newRow("group among others")
            << "(PROJ_NR = 'X') AND ((Kuerzel = 'AB') OR (Kuerzel = 'CD'))"
            << "((Kuerzel = 'AB') OR (Kuerzel = 'CD'))";
        QTest::newRow("single condition after others")
            << "(PROJ_NR = 'X') AND (KUERZEL = 'AB')" << "(KUERZEL = 'AB')";
        // Upper case "ß" is "SS": the positions must not shift.
        QTest::newRow("sharp s before the field")
            << "(ORT = 'Straße') AND (Kuerzel = 'AB')" << "(Kuerzel = 'AB')";
    }
    void extractFieldCondition()
    {
        QFETCH(QString, filter);
        // The field is given in lower case while the filters write it as Kuerzel or KUERZEL; case
        // must not matter for the name, and the filter's own spelling is returned.
        QTEST(ExtractFieldCondition("kuerzel", filter), "expected");
    }

    void delimitedLists()
    {
        // Blanks around an item are ignored and those inside it belong to it, but case does
        // matter.
        QVERIFY(IsInDelimitedList("b", "a; b ;c", ';'));
        QVERIFY(!IsInDelimitedList("B", "a;b", ';'));
        QVERIFY(IsInDelimitedList("a b", "x;a b", ';'));  // blanks do not split
        // An empty list has no items, not one empty item.
        QVERIFY(!IsInDelimitedList("", "", ';'));
        QCOMPARE(QuoteDelimitedItems("a;b c", '\'', ';'), QString("'a';'b c'"));
        QCOMPARE(QuoteDelimitedItems("", '\'', ';'), QString());
        // A separator inside quotes does not split the item. Once the quotes are gone, however,
        // "a;b" looks like two items, so the result can no longer be split into the original ones.
        QCOMPARE(UnquoteDelimitedText("'a;b';'c';d", '\'', ';'), QString("a;b;c;d"));
        // A doubled quote inside a quoted item stands for one quote character.
        QCOMPARE(UnquoteDelimitedText("'it''s';x", '\'', ';'), QString("it's;x"));
        QCOMPARE(UnquoteDelimitedText(QuoteDelimitedItems("a;b", '"', ';'), '"', ';'),
                 QString("a;b"));
    }

    void strToIntSafe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("trailing letters") << "12abc" << 12;
        QTest::newRow("blank and minus") << " -5x" << -5;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("sign only") << "-" << 0;
        QTest::newRow("plus") << "+7" << 7;
        QTest::newRow("decimal") << "3,9" << 3;
        // Reading stops before the digit that would leave the int range. Nine nines fit, while a
        // tenth would give 9999999999, above 2147483647, so the nine-digit value is returned.
        QTest::newRow("overflow stops") << "99999999999" << 999999999;
        // The magnitude 2147483648 does not fit a positive int, so the limit must take the sign
        // into account or this value would be cut short.
        QTest::newRow("minimum") << "-2147483648" << std::numeric_limits<int>::min();
    }
    void strToIntSafe()
    {
        QFETCH(QString, text);
        QTEST(StrToIntSafe(text), "expected");
    }

    void numberTexts()
    {
        QCOMPARE(StrToFloatSafe("1,5"), 1.5);
        QCOMPARE(StrToFloatSafe(" 2.25 "), 2.25);
        QCOMPARE(StrToFloatSafe(""), 0.0);
        QCOMPARE(StrToFloatSafe("abc"), 0.0);
        // "inf" is a number to many parsers, Qt's among them; here it has to count as invalid and
        // give 0.
        QCOMPARE(StrToFloatSafe("inf"), 0.0);
        QCOMPARE(StrToFloatSafe("1.234,5"), 0.0);  // thousand separators need the other call
        QCOMPARE(StrToFloatThousand("1.234,5"), 1234.5);
        // The thousands dots are dropped and the decimal comma becomes a dot. The next call goes
        // the other way and also carries the grouping over.
        QCOMPARE(LocalToDotNumber("-1.234.567,5"), QString("-1234567.5"));
        QCOMPARE(DotToLocalNumber("1,234.5"), QString("1.234,5"));
        QVERIFY(IsNumberStr("-1.234,5"));
        // An empty text passes, so a caller that needs a value must test for that separately.
        QVERIFY(IsNumberStr(""));
        QVERIFY(!IsNumberStr("1e5"));
        // The minus is dropped along with the unit, so the sign is lost.
        QCOMPARE(KeepNumberChars("-12,5 kg"), QString("12,5"));
        QCOMPARE(IntToStrPad(7, 3, '0'), QString("007"));
        // The width is a minimum; a longer number is not cut.
        QCOMPARE(IntToStrPad(1234, 3, '0'), QString("1234"));
        // The sign is taken from the value itself. Converting -0.5 to an integer first would give
        // 0.
        QCOMPARE(SignFloat(-0.5), -1);
        QCOMPARE(SignFloat(0.0), 0);
        QCOMPARE(MinInt(3, -2), -2);
    }

    void floatToStr_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        // A negative width means that zero is shown as an empty text; with width 0 the same value
        // gives "0,00".
        QTest::newRow("zero, negative width") << "ext" << 0.0 << -1 << 2 << "";
        QTest::newRow("zero") << "ext" << 0.0 << 0 << 2 << "0,00";
        // With -1 decimals, as many are shown as the value needs, without an exponent or rounding
        // noise. A tiny value such as 1e-25 therefore comes out as "0".
        QTest::newRow("free decimals") << "ext" << 2.5 << 0 << -1 << "2,5";
        QTest::newRow("free decimals whole") << "ext" << 3.0 << 0 << -1 << "3";
        QTest::newRow("free decimals no noise") << "ext" << 0.1 << 0 << -1 << "0,1";
        QTest::newRow("free decimals tiny") << "ext" << 1e-25 << 0 << -1 << "0";
        QTest::newRow("right aligned") << "ext" << 1.5 << 6 << 2 << "  1,50";
        QTest::newRow("rounds") << "ext" << 2.675 << 0 << 1 << "2,7";
        // Rounding to two decimals leaves zero, and a minus in front of it must go.
        QTest::newRow("no negative zero") << "ext" << -0.001 << 0 << 2 << "0,00";
        QTest::newRow("negative") << "ext" << -12.4 << 0 << 0 << "-12";
        QTest::newRow("minus infinity") << "ext" << -std::numeric_limits<double>::infinity() << 0 << 2 << "-inf";
        QTest::newRow("cut zeros") << "cut" << 1.5 << 0 << 3 << "1,5";
        // The zeros after the comma go and then the comma itself, so "100,00" becomes "100". In
        // the next row there are no decimals, and the zeros of the integer part must survive.
        QTest::newRow("cut to integer") << "cut" << 100.0 << 0 << 2 << "100";
        QTest::newRow("cut keeps integer zeros") << "cut" << 100.0 << 0 << 0 << "100";
        QTest::newRow("thousand") << "thousand" << 1234567.891 << 0 << 2 << "1.234.567,89";
        QTest::newRow("thousand negative") << "thousand" << -1234.5 << 0 << 2 << "-1.234,50";
        // Six digits fill two groups exactly, so no separator may be placed between the minus and
        // the first digit.
        QTest::newRow("thousand exact group") << "thousand" << -123456.0 << 0 << 0 << "-123.456";
        QTest::newRow("thousand small") << "thousand" << 999.0 << 0 << 1 << "999,0";
        // The width of 12 has no effect on this result, whereas the "ext" row with width 6 is
        // filled up with blanks on the left.
        QTest::newRow("thousand padded") << "thousand" << 1234.0 << 12 << 0 << "1.234";
        QTest::newRow("dot") << "dot" << 1234.5 << 0 << 2 << "1234.50";
        // The value rounds to -0.0001, which is not zero, so the minus stays.
        QTest::newRow("dot four") << "dot" << -0.00005 << 0 << 4 << "-0.0001";
    }
    void floatToStr()
    {
        QFETCH(QString, op);
        QFETCH(double, value);
        QFETCH(int, width);
        QFETCH(int, decimals);
        QString r;
        if (op == "ext")
            r = FloatToStrExt(value, width, decimals);
        else if (op == "cut")
            r = FloatToStrCut(value, width, decimals);
        else if (op == "thousand")
            r = FloatToStrThousand(value, width, decimals);
        else
            r = FloatToStrDot(value, width, decimals);
        QTEST(r, "expected");
    }

    void separatorsComeFromFormatSettings()
    {
        FormatSettings en;
        en.decimalSeparator = '.';
        en.thousandSeparator = ',';
        // Both separators are swapped for the whole process. The conversions pick this up without
        // a parameter, so "1,234.5" is now a valid local number.
        setFormatSettings(en);
        QCOMPARE(FloatToStrThousand(1234567.5, 0, 2), QString("1,234,567.50"));
        QCOMPARE(FloatToStrCut(2.5, 0, 2), QString("2.5"));
        QCOMPARE(StrToFloatThousand("1,234.5"), 1234.5);
        QCOMPARE(LocalToDotNumber("1,234.5"), QString("1234.5"));
        QCOMPARE(DotToLocalNumber("1,234.5"), QString("1,234.5"));
    }

    void booleans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pair");
        QTest::addColumn<bool>("isTrue");
        QTest::addColumn<QString>("trueFalse");
        QTest::newRow("ja") << "ja" << "" << true << "True";
        QTest::newRow("nein") << "NEIN" << "" << false << "False";
        QTest::newRow("wahr any case") << "wAhR" << "" << true << "True";
        QTest::newRow("falsch") << "falsch" << "" << false << "False";
        QTest::newRow("true") << "True" << "" << true << "True";
        // The two functions disagree on purpose of this table: "1" is true for StrIsTrue, but
        // BoolStrToTrueFalse does not count it as a true word.
        QTest::newRow("one") << "1" << "" << true << "False";
        QTest::newRow("yes is unknown") << "yes" << "" << false << "False";
        // An empty text is likewise judged in opposite ways, false by the first function and
        // "True" by the second.
        QTest::newRow("empty") << "" << "" << false << "True";
        // The first item of the pair is the word for true, compared without case. StrIsTrue is not
        // given the pair, so "oui" is unknown to it and counts as false.
        QTest::newRow("own pair") << "oui" << "Oui;Non" << false << "True";
        QTest::newRow("own pair no") << "non" << "Oui;Non" << false << "False";
    }
    void booleans()
    {
        QFETCH(QString, text);
        QFETCH(QString, pair);
        QTEST(StrIsTrue(text), "isTrue");
        QTEST(BoolStrToTrueFalse(text, pair), "trueFalse");
    }

    void boolTexts()
    {
        QCOMPARE(BoolToText(true, "Ja;Nein"), QString("Ja"));
        QCOMPARE(BoolToText(false, "Ja;Nein"), QString("Nein"));
        // The pair lacks its second item, so the text for false falls back to "0".
        QCOMPARE(BoolToText(false, "Ja"), QString("0"));
        QCOMPARE(BoolToChar(true), QChar('1'));
        QVERIFY(IntToBool(-3));
    }

    void fontStyles()
    {
        // Each style has one bit; bold and strike-out together make 1 + 8 = 9.
        QCOMPARE(FontStyleToInt(fsBold | fsStrikeOut), 9);
        // Bit 16 belongs to no style and is dropped, leaving 2 + 4.
        QCOMPARE(IntToFontStyle(2 | 4 | 16), FontStyles(fsItalic | fsUnderline));
        QCOMPARE(IntToFontStyle(0), FontStyles());
    }

    void formatMasks_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("thousand");
        QTest::addColumn<int>("decimals");
        QTest::newRow("currency word") << "EUR 0.00" << "EUR " << "0.00" << "" << false << 2;
        // The blank between mask and unit is not part of the suffix, whereas the prefix "EUR " in
        // the row above keeps its blank.
        QTest::newRow("unit after blank") << "#,##0.00 €" << "" << "#,##0.00" << "€" << true
                                          << 2;
        // The quotes go and so does the blank inside them, leaving "Std."; a quoted prefix such as
        // "Fr. " keeps its blank.
        QTest::newRow("quoted unit") << "#,##0.0\" Std.\"" << "" << "#,##0.0" << "Std." << true
                                     << 1;
        QTest::newRow("quoted prefix") << "\"Fr. \"#,##0" << "Fr. " << "#,##0" << "" << true << 0;
        // Both "0" and "#" after the point count as decimals, so "0.0#" has two.
        QTest::newRow("zero before hash") << "0.0#" << "" << "0.0#" << "" << false << 2;
        // Without a mask the text counts neither as prefix nor as suffix, and all parts are empty.
        QTest::newRow("no mask") << "abc def" << "" << "" << "" << false << 0;
    }
    void formatMasks()
    {
        QFETCH(QString, format);
        QTEST(GetFormatPrefix(format), "prefix");
        QTEST(GetFormatMask(format), "mask");
        QTEST(GetFormatSuffix(format), "suffix");
        QTEST(FormatHasThousandSep(format), "thousand");
        QTEST(GetFormatDecimals(format), "decimals");
    }
};

VARODAN_TEST_GUILESS_MAIN(TestTextFunctions)
#include "tst_TextFunctions.moc"
