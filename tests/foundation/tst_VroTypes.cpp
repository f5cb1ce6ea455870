/*
 * Covers small value types and helpers: a string list with its own quoting, the columns of a
 * popup, HTML or plain text marks, the mapping of Qt types to field types, names for kinds of time
 * and a set of export options. The tests are independent of each other; most build their objects
 * locally. The names of the time kinds are the exception, as they come from a process-wide string
 * table that the test fills if it is empty.
 */
#include "TestMain.h"
#include "VroTypes.h"
#include "Sprache.h"

#include <QDateTime>
#include <QMetaType>
#include <QTest>

class TestVroTypes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each item is wrapped in the quote character whether it needs it or not, and nothing inside
    // is escaped. With quote " and delimiter ; the items "" and x;y become "";"x;y". The result
    // can therefore not be split again reliably if an item contains the quote itself.
    void strictQuotedDelimitedText_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two items") << QStringList{"a", "b"} << "'" << "," << "'a','b'";
        QTest::newRow("quote inside is not doubled") << QStringList{"it's"} << "'" << "," << "'it's'";
        QTest::newRow("empty item and delimiter inside") << QStringList{"", "x;y"} << "\"" << ";" << "\"\";\"x;y\"";
        QTest::newRow("empty list") << QStringList{} << "'" << "," << "";
    }
    void strictQuotedDelimitedText()
    {
        QFETCH(QStringList, items);
        QFETCH(QString, quote);
        QFETCH(QString, delimiter);
        QFETCH(QString, expected);
        TMyStringList list;
        list.append(items);
        // Takes the first character, so the quote and delimiter columns of a row must not be
        // empty.
        list.SetQuoteChar(quote.at(0));
        list.SetDelimiter(delimiter.at(0));
        QCOMPARE(list.StrictQuotedDelimitedText(), expected);
    }

    // Without the two setters the quote is " and the delimiter is a comma.
    void defaultQuoteAndDelimiter()
    {
        TMyStringList list{"a", "b"};
        QCOMPARE(list.StrictQuotedDelimitedText(), QStringLiteral("\"a\",\"b\""));
    }

    void popupColumns()
    {
        TPopupColList cols;
        cols.Add("Nummer", false, true);
        // The two flags arrive as OnlyList and ShowInFilterBar, and a new column starts enabled.
        // The returned pointer is used until the end of the test, so the column must stay where it
        // is in memory.
        TPopUpCol* name = cols.Add("Name", true, false);
        QVERIFY(name->Enabled && name->OnlyList && !name->ShowInFilterBar);
        // The search ignores case but needs the whole name: "NAME" finds the column, "Nam" gives
        // nullptr.
        QCOMPARE(cols.FindColByName("NAME"), name);
        QCOMPARE(cols.FindColByName("Nam"), nullptr);

        cols.EnableByName("name", false);
        QVERIFY(!name->Enabled);
        QVERIFY(cols.Items(0)->Enabled);
        cols.EnableByName("missing", false);  // nothing happens
        cols.EnableAll(false);
        QVERIFY(!cols.Items(0)->Enabled);
        cols.EnableAll(true);
        QVERIFY(cols.Items(0)->Enabled && name->Enabled);
    }

    void htmlTags()
    {
        const THtmlTags html(true);
        QCOMPARE(html.boldOn() + "x" + html.boldOff() + html.lineBreak(), QStringLiteral("<b>x</b><br>"));
        // With HTML off the bold marks are empty and the line break becomes CR LF, so the same
        // building code serves both outputs.
        const THtmlTags plain(false);
        QCOMPARE(plain.boldOn() + "x" + plain.boldOff() + plain.lineBreak(), QStringLiteral("x\r\n"));
    }

    void fieldType_data()
    {
        QTest::addColumn<int>("metaType");
        QTest::addColumn<bool>("memo");
        QTest::addColumn<int>("expected");
        QTest::newRow("text") << int(QMetaType::QString) << false << int(iftString);
        // The meta type alone cannot tell a memo from a short text, so the flag decides between
        // them.
        QTest::newRow("memo") << int(QMetaType::QString) << true << int(iftMemo);
        QTest::newRow("double") << int(QMetaType::Double) << false << int(iftFloat);
        QTest::newRow("date") << int(QMetaType::QDate) << false << int(iftDate);
        QTest::newRow("date time") << int(QMetaType::QDateTime) << false << int(iftDate);
        QTest::newRow("bool") << int(QMetaType::Bool) << false << int(iftBool);
        QTest::newRow("int") << int(QMetaType::Int) << false << int(iftInteger);
        QTest::newRow("small unsigned") << int(QMetaType::UShort) << false << int(iftInteger);
        // 64-bit integers do not count as iftInteger; like the blob below, they end up as
        // iftString.
        QTest::newRow("64-bit integer") << int(QMetaType::LongLong) << false << int(iftString);
        QTest::newRow("blob") << int(QMetaType::QByteArray) << false << int(iftString);
    }
    void fieldType()
    {
        QFETCH(int, metaType);
        QFETCH(bool, memo);
        QFETCH(int, expected);
        QCOMPARE(int(FieldClassToFieldType(QMetaType(metaType), memo)), expected);
    }

    void zeitTypText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("work") << int(ztArbeit) << QStringLiteral("Arbeitszeit");
        QTest::newRow("pause") << int(ztPause) << QStringLiteral("Pause");
        QTest::newRow("overtime") << int(ztUeberst) << QStringLiteral("Überstundenabbau");
        QTest::newRow("other") << int(ztSonst) << QStringLiteral("Sonstige Abwesenheit");
        QTest::newRow("unpaid") << int(ztUnbez) << QStringLiteral("Unbezahlte Abwesenheit");
        // A number without a text gives an empty string, not an error.
        QTest::newRow("out of range") << 7 << QString();
    }

    void zeitTypText()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        // Fills the table only when none is set, so one that is already there is kept. The
        // expected texts are the German ones.
        if (!SprachStrings())
            SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        QCOMPARE(GetZeitTypText(kind), text);
    }

    void exportOptions()
    {
        TExportReportOptions options{eroTitle, eroGroups};
        QVERIFY(options.contains(eroTitle) && options.contains(eroGroups) && !options.contains(eroSubTitle));
        options.remove(eroTitle);
        options.insert(eroSubTitle);
        // Equality does not depend on the order of insertion: the set holds groups, then the
        // subtitle, and the literal names them the other way round.
        QVERIFY(options == (TExportReportOptions{eroSubTitle, eroGroups}));
        QVERIFY(TExportReportOptions().isEmpty());
    }
};

VARODAN_TEST_GUILESS_MAIN(TestVroTypes)
#include "tst_VroTypes.moc"
