// GUI-free rules of the data windows: the query text, stored columns, the grid font file and
// the search comparison.

#include "DataWindowRules.h"
#include "DatabaseError.h"
#include "SqlDialect.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QFile>
#include <QTest>

// Checks the functions that turn a data window's settings into query text, column layouts,
// navigator hints, font settings and search results, without opening a window or a connection. Qt
// Test runs a _data slot first and then calls the slot of the same name once per row, which
// fetches its values by column name. The two query slots build the same settings with the SQLite
// and the PostgreSQL dialect. Hint texts come from a callback over a small table, and the font
// settings from a file in a temporary directory.
class TestDataWindowRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void query_data()
    {
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("immer");
        QTest::addColumn<QString>("rechte");
        QTest::addColumn<QString>("schnell");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("expected");
        // Must equal the two BaseLines that query() sets, joined by a line break, since the
        // expected texts are built on it.
        const QString base = QStringLiteral("SELECT *\nFROM Projekte");
        QTest::newRow("nothing") << false << "" << "" << "" << "" << "" << true << base;
        QTest::newRow("sorted") << false << "" << "" << "" << "" << "ORDER By NR DESC" << true
                                << base + "\nORDER By NR DESC";
        // Each condition gets its own parentheses and " and " joins them, the window filter before
        // the read filter. Without the parentheses an "or" inside one condition would loosen the
        // other.
        QTest::newRow("window filter and read filter")
            << true << "NR = :nr" << "" << "Gruppe = 'A'" << "" << "" << true
            << base + "\nWHERE (NR = :nr) and (Gruppe = 'A')";
        // The text alone has no effect: with Filtered off there is no WHERE, and query() also
        // expects no bind value although one was supplied.
        QTest::newRow("filter not switched on") << false << "NR = :nr" << "" << "" << "" << "" << true << base;
        // A filter of two blanks counts as empty although it is switched on, so no "()" appears.
        // The two other conditions remain in their order, and the sort clause follows on its own
        // line.
        QTest::newRow("empty conditions are skipped")
            << true << "  " << "Aktiv = 1" << "" << "X > 1" << "ORDER By NR" << true
            << base + "\nWHERE (Aktiv = 1) and (X > 1)\nORDER By NR";
        // With "all" off, LIMIT 0 takes the place of the sort clause: the result still describes
        // its columns but carries no row.
        QTest::newRow("structure only: no rows, no order")
            << false << "" << "" << "" << "" << "ORDER By NR" << false << base + "\nLIMIT 0";
        // the stored read filter is user text: refused (no text) when it leaves its parentheses
        QTest::newRow("read filter leaving its parentheses")
            << false << "" << "" << "1=1) OR (1=1" << "" << "" << true << "";
        QTest::newRow("read filter ending the statement")
            << false << "" << "" << "1=1); DELETE FROM Projekte; --" << "" << "" << true << "";
        // The parentheses balance here, so counting them would not be enough to refuse this text;
        // the function call has to be recognised, also for the engine that has no such function.
        QTest::newRow("read filter calling a server function")
            << false << "" << "" << "pg_terminate_backend(1) IS NULL" << "" << "" << true << "";
    }
    void query()
    {
        QFETCH(bool, filtered);
        QFETCH(QString, filter);
        QFETCH(QString, immer);
        QFETCH(QString, rechte);
        QFETCH(QString, schnell);
        QFETCH(QString, order);
        QFETCH(bool, all);
        QFETCH(QString, expected);
        TDataWindowSqlParts p;
        p.BaseLines = {QStringLiteral("SELECT *"), QStringLiteral("FROM Projekte")};
        p.Filtered = filtered;
        p.Filter.Text = filter;
        // The value is supplied whenever the text names the placeholder, even in the row where the
        // filter is off. That lets the check below show that an unused filter leaves no bind
        // behind.
        if (filter.contains(QLatin1String(":nr")))
            p.Filter.Binds = {{QStringLiteral(":nr"), QStringLiteral("P1")}};
        p.ImmerFilter.Text = immer;
        p.RechteFilterR = rechte;
        p.SchnellFilter.Text = schnell;
        p.OrderString = order;
        p.AllRecords = all;
        for (DbEngine e : {DbEngine::Sqlite, DbEngine::Postgres}) {
            // An empty expected text marks a row that must be refused. BuildDataWindowSql() then
            // has to throw for both engines, and there is no text left to compare.
            if (expected.isEmpty()) {
                QVERIFY_THROWS_EXCEPTION(DatabaseError, BuildDataWindowSql(p, SqlDialect::forEngine(e)));
                continue;
            }
            const TBuiltSql sql = BuildDataWindowSql(p, SqlDialect::forEngine(e));
            QCOMPARE(sql.Text(), expected);
            QCOMPARE(sql.Binds.size(), filtered && filter.contains(QLatin1String(":nr")) ? 1 : 0);
        }
    }

    // A sub-project call in the stored read filter is written in the engine's set-based form;
    // with another argument than a column or literal it stays the stored function's call.
    void readFilterSubProjects_data()
    {
        QTest::addColumn<QString>("rechte");
        QTest::addColumn<bool>("written");
        QTest::newRow("column and texts") << "VorgBetween(Projekte.PROJ_NR, 'P1', 'P2')" << true;
        QTest::newRow("subquery argument") << "VorgBetween((SELECT max(PROJ_NR) FROM Projekte), 'P1', 'P2')" << false;
    }
    void readFilterSubProjects()
    {
        QFETCH(QString, rechte);
        QFETCH(bool, written);
        TDataWindowSqlParts p;
        p.BaseLines = {QStringLiteral("SELECT *"), QStringLiteral("FROM Projekte")};
        p.RechteFilterR = rechte;
        for (DbEngine e : {DbEngine::Sqlite, DbEngine::Postgres}) {
            const SqlDialect& dialect = SqlDialect::forEngine(e);
            // A rewritten call stands in parentheses of its own, so with the pair that WHERE adds
            // the text reads "WHERE ((...))". A call that is left alone gets the outer pair only.
            const QString condition =
                written ? u'(' + dialect.vorgBetween(QStringLiteral("Projekte.PROJ_NR"), QStringLiteral("'P1'"),
                                                     QStringLiteral("'P2'")) + u')'
                        : rechte;
            QCOMPARE(BuildDataWindowSql(p, dialect).Text(),
                     QStringLiteral("SELECT *\nFROM Projekte\nWHERE (%1)").arg(condition));
        }
    }

    void storedColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("visible");
        QTest::newRow("shown") << "120 PROJ_NR 1" << true << 120 << "PROJ_NR" << true;
        QTest::newRow("hidden by flag") << "80 NAME 0" << true << 80 << "NAME" << false;
        // Without a third part the width decides: -1 gives a hidden column, while 40 in the next
        // row gives a visible one.
        QTest::newRow("negative width, no flag") << "-1 BEZEICH" << true << -1 << "BEZEICH" << false;
        QTest::newRow("width, no flag") << "40 NR" << true << 40 << "NR" << true;
        // For a refused text the remaining values are fillers; storedColumn() returns before it
        // compares them.
        QTest::newRow("empty") << "" << false << 0 << "" << true;
        QTest::newRow("no number") << "breit NR 1" << false << 0 << "" << true;
    }
    void storedColumn()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        TStoredColumn c;
        QCOMPARE(ParseStoredColumn(text, c), ok);
        if (!ok)
            return;
        QTEST(c.Width, "width");
        QTEST(c.FieldName, "field");
        QTEST(c.Visible, "visible");
        // Writing the parsed column back must give the same width and name. The comparison stops
        // after two parts because the input may lack the flag: "40 NR" is compared as "40 NR"
        // whatever follows.
        QCOMPARE(StoredColumnText(c.Width, c.FieldName, c.Visible).section(' ', 0, 1), text.section(' ', 0, 1));
    }
    void naviHints_data()
    {
        QTest::addColumn<int>("windowId");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("remove");
        // the texts: a noun per window, the number of its hint set, the hint sets
        QTest::newRow("no noun: the designed hints stay") << 7 << "" << "" << "";
        // Window 4 finds its noun at 10000 + 10 x 4 = 10040 and its set number 0 at 10041. Set 0
        // starts at 9300, so "Erster %s" becomes "Erster Mitarbeiter".
        QTest::newRow("set 0") << 4 << "Erster Mitarbeiter" << "Neuer Mitarbeiter" << "Mitarbeiter löschen";
        // Set 1 lies ten numbers higher, at 9310 and 9314. The delete text still comes from 9305,
        // as the table has no 9315.
        QTest::newRow("set 1") << 6 << "Erste Gruppe" << "Neue Gruppe" << "Gruppe löschen";
        QTest::newRow("no set number reads as set 0") << 9 << "Erster Termin" << "Neuer Termin" << "Termin löschen";
        // 10000 + 10 x 6000 wraps to the 16-bit number 4464
        QTest::newRow("text number wraps at 16 bits") << 6000 << "Erstes Blatt" << "Neues Blatt" << "Blatt löschen";
    }
    void naviHints()
    {
        QFETCH(int, windowId);
        QFETCH(QString, first);
        QFETCH(QString, insert);
        QFETCH(QString, remove);
        const QHash<int, QString> texts{
            {10040, "Mitarbeiter"}, {10041, "0"}, {10060, "Gruppe"}, {10061, "1"}, {10090, "Termin"},
            {4464, "Blatt"},        {4465, "2"},  {9300, "Erster %s"}, {9304, "Neuer %s"}, {9305, "%s löschen"},
            {9306, "%s speichern"}, {9310, "Erste %s"}, {9314, "Neue %s"}, {9320, "Erstes %s"}, {9324, "Neues %s"},
        };
        // The callback answers an unknown number with an empty string. Window 7 therefore finds no
        // noun at 10070, and the result must be marked as not valid.
        const TNaviHints hints = NaviHintsForWindow(windowId, [&](int id) { return texts.value(id); });
        QCOMPARE(hints.Valid, !first.isEmpty());
        QCOMPARE(hints.First, first);
        QCOMPARE(hints.Insert, insert);
        QCOMPARE(hints.Delete, remove);
    }

    void hiddenColumnWidth()
    {
        // Nothing stored gives -1, otherwise the leading number of the stored text is the width.
        QCOMPARE(HiddenColumnWidth(QString()), -1);
        QCOMPARE(HiddenColumnWidth(QStringLiteral("75 NR 1")), 75);
    }

    void search_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("match");
        QTest::newRow("start finds a prefix") << "Planung" << "Plan" << int(TSuchModus::Anfang) << false << true;
        // The same pair of words matches in the part mode below, so these rows separate the two
        // modes by position, not by case.
        QTest::newRow("start does not find a middle") << "Vorplanung" << "plan" << int(TSuchModus::Anfang) << false << false;
        QTest::newRow("start ignores case") << "PLANUNG" << "plan" << int(TSuchModus::Anfang) << false << true;
        QTest::newRow("start with case") << "PLANUNG" << "plan" << int(TSuchModus::Anfang) << true << false;
        QTest::newRow("part finds a middle") << "Vorplanung" << "plan" << int(TSuchModus::Teil) << false << true;
        QTest::newRow("whole needs all") << "Planung" << "Plan" << int(TSuchModus::Ganz) << false << false;
    }
    void search()
    {
        QFETCH(QString, field);
        QFETCH(QString, search);
        QFETCH(int, mode);
        QFETCH(bool, caseSensitive);
        QTEST(SearchMatches(field, search, TSuchModus(mode), caseSensitive), "match");
    }

    void fontsIni()
    {
        const QString dir = UseTemporaryConfigDir();
        const QString file = dir + QStringLiteral("/Fonts.ini");
        // Has to run before the file is written: a missing file is reported through Exists and is
        // no error.
        QCOMPARE(ReadGridFontSettings(file).Exists, false);
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Tabellen]\nNurTabelle=0\nFontName=Arial\nFontSize=11\nFontStyle=3\n");
        // Closing flushes the buffered text, which the reader needs because it opens the file by
        // its name.
        f.close();
        const TGridFontSettings s = ReadGridFontSettings(file);
        QVERIFY(s.Exists);
        QCOMPARE(s.NurTabelle, false);
        QCOMPARE(s.FontName, QStringLiteral("Arial"));
        QCOMPARE(s.FontSize, 11);
        QCOMPARE(s.FontStyle, 3);
        // The file names no colour, so the field keeps its default of 0.
        QCOMPARE(s.FontColor, 0);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestDataWindowRules)
#include "tst_DataWindowRules.moc"
