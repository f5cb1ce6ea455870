/*
 * Checks a table report of hours per project and month, both as printed pages and as an export
 * dataset. initTestCase stores target hours in the database and builds a tree of project sums, and
 * the tests read that shared data through fresh reports. The first test lays out the pages and
 * compares the cells of the detail bands, the headings and the line above the sums. The second
 * drives the report's two export callbacks and watches the dataset open, fill and close.
 */
#include "MemTable.h"
#include "ReportTabelle.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdUebers.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSqlQuery>
#include <QTest>

namespace {

// The printed detail rows of a page, each as its cells left to right joined by "|", empty
// cells at the end left out.
QStringList stdUebersRows(const TReportPages& pages, int page)
{
    QStringList rows;
    const TPageDisplay& p = pages.Pages.at(size_t(page));
    for (const TPlacedBand& band : p.Bands) {
        if (band.name != QLatin1String("QRDetailBand"))
            continue;
        // A cell belongs to the band when its top lies from the band's top up to, but not
        // including, its bottom. The 1e-6 slack absorbs rounding, so a cell at the edge of two
        // bands counts for the lower one alone.
        std::vector<std::pair<double, QString>> cells;
        for (const TDisplayItem& item : p.Items)
            if (item.kind == TDisplayItem::Text && item.rect.top() >= band.top - 1e-6 &&
                item.rect.top() < band.top + band.height - 1e-6)
                cells.emplace_back(item.rect.left(), pages.Expanded(item.text, page));
        std::sort(cells.begin(), cells.end());
        QStringList texts;
        for (const auto& cell : cells)
            texts << cell.second;
        // An empty cell between filled ones stays as "||", which is how a month without hours
        // appears in the expected rows.
        while (!texts.isEmpty() && texts.back().isEmpty())
            texts.removeLast();
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

// The hours overview's table report on both engines: the item, sum, target and difference
// rows of a period, and the dataset its export fills.
class TestReportStdUebers final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The expected cells use German notation such as 1.234,50, so the locale is fixed rather
        // than taken from the machine.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        VARODAN_CREATE_TEST_DB(m_tdb);
        for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QStringLiteral("Soll_Ist")), false))
            ExecSql(m_tdb.db(), sql);
        // Employee 0001 has target hours in January and March, none in February; the rows of
        // another employee and outside the period must not count.
        const std::tuple<const char*, const char*, double> rows[] = {
            {"0001", "202401", 100}, {"0001", "202403", 80}, {"0001", "202312", 50}, {"0001", "202404", 60},
            {"0002", "202402", 70}};
        // Only 100 and 80 may count. The 70 hours of 0002 fall in February, so they would show up
        // in a cell that must stay empty.
        for (const auto& [nr, monat, soll] : rows)
            ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden) VALUES (:nr, :m, :s)"),
                      {{":nr", QString::fromLatin1(nr)}, {":m", QString::fromLatin1(monat)}, {":s", soll}});
        m_tree.AddLevel1Item(QStringLiteral("P1"), QStringLiteral("Projekt eins"));
        m_tree.AddLevel2Sum(QStringLiteral("P1"), QStringLiteral("202401"), 10);
        m_tree.AddLevel2Sum(QStringLiteral("P1"), QStringLiteral("202402"), 20.5);
        m_tree.AddLevel1Item(QStringLiteral("P2"), QStringLiteral("Zwei"));
        m_tree.AddLevel2Sum(QStringLiteral("P2"), QStringLiteral("202403"), 1234.5);
    }

    // Set up as the hours overview does; without target hours only the sum row follows the items.
    void rows_data()
    {
        QTest::addColumn<bool>("mitSollStd");
        QTest::addColumn<QStringList>("rows");
        const QStringList items{"P1|Projekt eins|10,00|20,50||30,50", "P2|Zwei|||1.234,50|1.234,50",
                                "Summe||10,00|20,50|1.234,50|1.265,00"};
        // Diff is hours minus target: 10 - 100 = -90, 1234.5 - 80 = 1154.5 and 1265 - 180 = 1085.
        // February has no target, which leaves its Soll cell empty but counts as zero here. The
        // Diff cells are expected without a thousands separator.
        QTest::newRow("with target hours")
            << true << items + QStringList{"Soll||100,00||80,00|180,00", "Diff||-90,00|20,50|1154,50|1085,00"};
        QTest::newRow("without") << false << items;
    }
    void rows()
    {
        QFETCH(bool, mitSollStd);
        QFETCH(QStringList, rows);
        TReportTabelleStdUebers r;
        r.SetTitle(QStringLiteral("Stundenübersicht 2024"));
        r.SetSubTitle(QStringLiteral("Erstes Quartal"));
        r.SetSp1Title(QStringLiteral("Projekt"));
        r.SetInfoText(QStringLiteral("Stunden Mitarbeiter: MS (h)"));
        r.SetZeitraum(QStringLiteral("01/2024 bis 03/2024"));
        r.SetOrientation(1);
        r.LeftColWidth = 20;
        r.ColWidth = 25;
        r.ColNameWidth = 40;
        r.KstNr = QStringLiteral("0001");
        r.MitSollStd = mitSollStd;
        // Three months plus the sum make four columns. Two items plus Summe make three rows; Soll
        // and Diff raise that to five, so the count has to go with MitSollStd.
        r.Init(4, m_tree.Level1Count() + (mitSollStd ? 3 : 1));
        r.FirstMonth = QDate(2024, 1, 1);
        r.LastMonth = QDate(2024, 3, 1);
        r.StdUebers = &m_tree;
        r.Database = m_tdb.db();

        const TReportPages& pages = r.Prepare();
        QCOMPARE(pages.PageCount(), 1);
        QCOMPARE(stdUebersRows(pages, 0), rows);
        const QStringList texts = pages.PageTexts(0);
        for (const char* expected : {"Stundenübersicht 2024", "Erstes Quartal", "Zeitraum:", "01/2024 bis 03/2024",
                                     "Stunden Mitarbeiter: MS (h)", "Bezeichnung", "01/24", "03/24", "Summe"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        // The thick line stands above the sum row only and reaches the last printed column.
        int thick = 0;
        for (const TDisplayItem& item : pages.Pages.front().Items)
            if (item.kind == TDisplayItem::Line && item.penMm > 0.5) {
                ++thick;
                // Margin 15, row title 20, description 40 and four columns of 25 end at 175 mm.
                QCOMPARE(item.line.x2(), 15 + 20 + 40 + 4 * 25.0);
            }
        QCOMPARE(thick, 1);

        QImage image(1123, 794, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        pages.Paint(painter, 0);
        painter.end();
        if (mitSollStd)
            image.save(TestPicturePath(QStringLiteral("hours_overview_page1.png")));
    }

    // A dataset export fills the table anew each time; any other export kind and the end of
    // every export close it.
    void exportTable()
    {
        TReportTabelleStdUebers r;
        r.Init(4, 3);
        r.FirstMonth = QDate(2024, 1, 1);
        r.LastMonth = QDate(2024, 3, 1);
        r.StdUebers = &m_tree;
        TMemTable& t = r.MemTableExport();
        // A fill that kept the old rows would show six records in the second round instead of
        // three.
        for (int round = 0; round < 2; ++round) {
            r.OnAfterChooseFilter(ftSM);
            QVERIFY(t.Active());
            QStringList fields;
            for (int i = 0; i < t.FieldCount(); ++i)
                fields << t.Field(i).FieldName;
            QCOMPARE(fields, QStringList({"Projekt", "Bezeichnung", "01/24", "02/24", "03/24", "Summe"}));
            QCOMPARE(t.RecordCount(), 3);
            QCOMPARE(t.Value(0, 1).toString(), QStringLiteral("Projekt eins"));
            QCOMPARE(t.Value(0, 3).toDouble(), 20.5);
            QVERIFY(t.Value(0, 4).isNull());
            QCOMPARE(t.Value(2, 0).toString(), QStringLiteral("Summe"));
            QCOMPARE(t.Value(2, 4).toDouble(), 1234.5);
            QCOMPARE(t.Value(2, 5).toDouble(), 1265.0);
            r.OnAfterExport();
            QVERIFY(!t.Active());
        }
        // Opened with ftSM first, so that finding the table closed afterwards is the effect of
        // ftPDF.
        r.OnAfterChooseFilter(ftSM);
        r.OnAfterChooseFilter(ftPDF);
        QVERIFY(!t.Active());
    }

private:
    TestDatabase m_tdb;
    TStdUebers m_tree;
};

VARODAN_TEST_MAIN(TestReportStdUebers)
#include "tst_ReportStdUebers.moc"
