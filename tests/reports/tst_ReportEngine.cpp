/*
 * Lays out small reports and checks the result at several depths: the order of bands as a compact
 * string, texts and positions, painted pixels, and finished PDF files. Most tests fill an
 * in-memory table through one shared fixture, adjust the report's bands or switches, and call
 * Prepare, which returns the pages to compare. Slots ending in _data supply the rows for the slot
 * of the same name, which Qt Test then runs once per row. The expected page breaks rest on the
 * fixture's band heights, so changing one of those shifts the numbers in many tests.
 */
#include "MemTable.h"
#include "ReportEngine.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace {

// Rows (Gruppe, Name) in a table the report reads.
void fillEngineRows(TMemTable& table, const QStringList& groups)
{
    // Both fields are defined before Open, and rows are appended only after it.
    for (const char* name : {"Gruppe", "Name"}) {
        TMemField f;
        f.FieldName = QString::fromLatin1(name);
        f.DataType = ColumnType::Varchar;
        table.AddField(f);
    }
    table.Open();
    // The names count from 1 through the whole table, not per group, so "Zeile 51" on a page tells
    // exactly which row landed there.
    for (qsizetype i = 0; i < groups.size(); ++i) {
        table.Append();
        table.SetFieldValue(QStringLiteral("Gruppe"), groups.at(i));
        table.SetFieldValue(QStringLiteral("Name"), QStringLiteral("Zeile %1").arg(i + 1));
        table.Post();
    }
}

// A list report: page header "K", column header "S", detail "D" with its row name, page
// footer "F" with the page number and count, on A4 portrait with 10 mm margins.
struct EngineFixture {
    // Members are destroyed in reverse order, so the report goes before the table its DataSet
    // points to. Keep the table declared first.
    TMemTable table;
    TReport report;
    // These initialisers run in declaration order and call into report, so report must stay above
    // them. The pointers are kept only so that tests can adjust the bands.
    TReportBand* header = report.AddBand(TBandKind::PageHeader, QStringLiteral("K"), 10);
    TReportBand* columns = report.AddBand(TBandKind::ColumnHeader, QStringLiteral("S"), 5);
    TReportBand* detail = report.AddBand(TBandKind::Detail, QStringLiteral("D"), 5);
    TReportBand* footer = report.AddBand(TBandKind::PageFooter, QStringLiteral("F"), 10);

    // Takes one entry per row, holding that row's group value; an empty list gives a table without
    // rows.
    explicit EngineFixture(const QStringList& groups)
    {
        fillEngineRows(table, groups);
        report.DataSet = &table;
        detail->Add<TReportDBText>(QStringLiteral("Name"), QRectF(0, 0, 60, 5))->DataField = QStringLiteral("Name");
        auto* number = footer->Add<TReportPageNumber>(QStringLiteral("Seite"), QRectF(0, 2, 40, 5));
        // The object puts its page token after this text: the stored string becomes "Seite
        // ##PAGE##", as pageTokens checks.
        number->Text = QStringLiteral("Seite ");
        // The count token stays in the stored string and is replaced when a page's texts are
        // produced, since the total is known only after the last page is laid out.
        footer->Add<TReportLabel>(QStringLiteral("Anz"), QRectF(50, 2, 40, 5))->Caption = QStringLiteral("von ##ANZ##");
    }
};

// Integer division forms the groups: 5 rows at 2 per group give G0, G0, G1, G1, G2. perGroup must
// not be 0. With the default, fewer than 1001 rows all share one group.
QStringList manyRows(int count, int perGroup = 1000)
{
    QStringList groups;
    for (int i = 0; i < count; ++i)
        groups << QStringLiteral("G%1").arg(i / perGroup);
    return groups;
}

// The bands of every page by name, runs of one band written "D*51", pages split by " | ".
QString bandSummary(const TReportPages& pages)
{
    QStringList out;
    for (const TPageDisplay& page : pages.Pages) {
        QStringList names;
        // The inner loop begins at i itself, so j moves on by at least one and the outer loop
        // ends. Only neighbours are merged: D,D,C,D becomes "D*2,C,D".
        for (size_t i = 0; i < page.Bands.size();) {
            size_t j = i;
            while (j < page.Bands.size() && page.Bands[j].name == page.Bands[i].name)
                ++j;
            names << (j - i > 1 ? QStringLiteral("%1*%2").arg(page.Bands[i].name).arg(j - i) : page.Bands[i].name);
            i = j;
        }
        out << names.join(QLatin1Char(','));
    }
    return out.join(QStringLiteral(" | "));
}

bool havePoppler(const QString& tool)
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

// Waits at most 30 seconds. A tool that does not start yields an empty string, so the callers'
// checks for expected text fail rather than pass.
QString runTool(const QString& tool, const QStringList& args)
{
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// The band engine, asserted on the laid-out pages and on what they paint.
class TestReportEngine final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Title once, headers on each page, group headers and footers around their rows, child
    // bands right after their parent, the summary last; footers see their group's last row.
    void bandOrder()
    {
        EngineFixture f({"A", "A", "B"});
        f.report.AddBand(TBandKind::Title, QStringLiteral("T"));
        // The engine compares this value from row to row; a change closes the running group and
        // opens the next. The third argument names the footer band, which is then reached through
        // FooterBand.
        TReportBand* group = f.report.AddGroup(
            QStringLiteral("G"), [&f] { return f.table.FieldValue(QStringLiteral("Gruppe")); }, QStringLiteral("GF"));
        QStringList footerSaw;
        // The end of a group shows only once the following row has been looked at, yet the footer
        // must still read the old one. This records which row the table stands on as each footer
        // prints.
        group->FooterBand->BeforePrint = [&](TReportBand&, bool&) {
            footerSaw << f.table.FieldValue(QStringLiteral("Name")).toString();
        };
        f.report.AddChild(f.detail, QStringLiteral("C"));
        f.report.AddBand(TBandKind::Summary, QStringLiteral("Sum"));

        const TReportPages& pages = f.report.Prepare();
        // The title belongs between page header and column header, and each child C directly
        // follows its own D. Group A closes after two rows, B after one, and the summary comes
        // after the last group footer.
        QCOMPARE(bandSummary(pages), QStringLiteral("K,T,S,G,D,C,D,C,GF,G,D,C,GF,Sum,F"));
        QCOMPARE(footerSaw, QStringList({"Zeile 2", "Zeile 3"}));
        // Bands follow each other without gaps.
        const auto& bands = pages.Pages[0].Bands;
        // The last band is left out because it is the page footer, whose place is not checked
        // here. Writing i + 1 also avoids subtracting from an unsigned size.
        for (size_t i = 1; i + 1 < bands.size(); ++i)
            QCOMPARE(bands[i].top, bands[i - 1].top + bands[i - 1].height);
    }

    // Column names and types must match the QFETCH lines in pageBreaks, which look them up by
    // name. The last column is in the notation of bandSummary.
    void pageBreaks_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perGroup");
        QTest::addColumn<bool>("groupNewPage");
        QTest::addColumn<bool>("firstHeader");
        QTest::addColumn<bool>("lastFooter");
        QTest::addColumn<QString>("bands");
        // 297 - 20 margins - 10 footer - 10 header - 5 column header leave 252 mm: 50 rows of 5 mm.
        QTest::newRow("one page") << 3 << 1000 << false << true << true << "K,S,D*3,F";
        // 50 rows take 250 of the 252 mm; a 51st would need 255 and so opens the second page in
        // the next case.
        QTest::newRow("exactly full") << 50 << 1000 << false << true << true << "K,S,D*50,F";
        QTest::newRow("overflow") << 51 << 1000 << false << true << true << "K,S,D*50,F | K,S,D,F";
        // Without the 10 mm page header the first page has 262 mm, enough for 52 rows (260 mm).
        // Row 53 moves to page two, which has its header again.
        QTest::newRow("no header on first") << 53 << 1000 << false << false << true << "S,D*52,F | K,S,D,F";
        QTest::newRow("no footer on last") << 51 << 1000 << false << true << false << "K,S,D*50,F | K,S,D";
        // Rows 1 and 2 are G0, rows 3 and 4 are G1, so the break falls before the second group
        // although the page has plenty of room.
        QTest::newRow("group forces pages") << 4 << 2 << true << true << true << "K,S,G,D*2,F | K,S,G,D*2,F";
        // A forced page before the very first group would leave an empty page in front, so that
        // group has to stay on page one.
        QTest::newRow("first group stays") << 2 << 2 << true << true << true << "K,S,G,D*2,F";
        // No rows still make one page with its headers and footer. A group is defined here too,
        // but its header must not print.
        QTest::newRow("empty") << 0 << 1 << false << true << true << "K,S,F";
    }
    void pageBreaks()
    {
        QFETCH(int, rows);
        QFETCH(int, perGroup);
        QFETCH(bool, groupNewPage);
        QFETCH(bool, firstHeader);
        QFETCH(bool, lastFooter);
        QFETCH(QString, bands);
        EngineFixture f(manyRows(rows, perGroup));
        f.report.FirstPageHeader = firstHeader;
        f.report.LastPageFooter = lastFooter;
        // Values below 1000 double as the switch for adding a group, so the plain cases keep "G"
        // out of their expected string.
        if (perGroup < 1000) {
            TReportBand* group = f.report.AddGroup(QStringLiteral("G"), [&f] {
                return f.table.FieldValue(QStringLiteral("Gruppe"));
            });
            // With no height the group header still shows up in the summary but takes no space
            // from the rows.
            group->Height = 0;
            group->ForceNewPage = groupNewPage;
        }
        QCOMPARE(bandSummary(f.report.Prepare()), bands);
    }

    // Stretching labels make their band taller; MaxLines drops the lines beyond.
    void stretch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrap");
        // -1 sets no limit, and 0 prints no line at all.
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("lines");  // the printed lines joined by "|"
        QTest::newRow("line breaks") << "eins\nzwei\ndrei\nvier" << false << -1 << "eins|zwei|drei|vier";
        QTest::newRow("capped") << "eins\nzwei\ndrei\nvier" << false << 2 << "eins|zwei";
        QTest::newRow("capped to none") << "eins\nzwei" << false << 0 << "";
        // The label is only 12 mm wide, so each word ends up on a line of its own.
        QTest::newRow("word wrap") << "alpha beta gamma delta" << true << -1 << "alpha|beta|gamma|delta";
        QTest::newRow("wrap capped") << "alpha beta gamma delta" << true << 3 << "alpha|beta|gamma";
        QTest::newRow("short") << "ab" << true << -1 << "ab";
    }
    void stretch()
    {
        QFETCH(QString, text);
        QFETCH(bool, wrap);
        QFETCH(int, maxLines);
        QFETCH(QString, lines);
        // Two rows are needed: the pages hold K, S, D, D, F, and the second D at index 3 marks
        // where the stretched first one ends.
        EngineFixture f({"A", "A"});
        // Its left edge at 100 mm plus the 10 mm margin gives the 110 by which the runs are picked
        // out below. No other text of the fixture starts there.
        auto* label = f.detail->Add<TReportLabel>(QStringLiteral("L"), QRectF(100, 0, 12, 4));
        label->Caption = text;
        label->WordWrap = wrap;
        label->AutoStretch = true;
        label->MaxLines = maxLines;
        const TReportPages& pages = f.report.Prepare();
        const TPageDisplay& page = pages.Pages.at(0);
        std::vector<const TDisplayItem*> runs;
        // Each printed line is an item of its own. Both rows print the label, so items at or below
        // the top of the second detail band are dropped.
        for (const TDisplayItem& item : page.Items)
            if (item.kind == TDisplayItem::Text && item.rect.left() == 110 && item.rect.top() < page.Bands[3].top)
                runs.push_back(&item);
        QStringList printed;
        for (const TDisplayItem* run : runs)
            printed << pages.Strings.at(run->text);
        QCOMPARE(printed.join(QLatin1Char('|')), lines);
        const TPlacedBand& first = page.Bands.at(2);
        QCOMPARE(first.name, QStringLiteral("D"));
        // front() must not be called on an empty list, which is what the "capped to none" case
        // produces.
        const double lineHeight = runs.empty() ? 0 : runs.front()->rect.height();
        // The band never shrinks below its own 5 mm. Four lines of 4 mm, for instance, would make
        // it 16 mm, while a single one leaves it at 5.
        QCOMPARE(first.height, std::max(5.0, double(runs.size()) * lineHeight));
        QCOMPARE(page.Bands.at(3).top, first.top + first.height);
    }

    // Page number and count are filled in per page from one shared string.
    void pageTokens()
    {
        // 120 rows at 50 a page fill two pages and put 20 on a third. PageTexts counts from 0, so
        // index 1 is page two.
        EngineFixture f(manyRows(120));
        const TReportPages& pages = f.report.Prepare();
        QCOMPARE(pages.PageCount(), 3);
        QVERIFY(pages.PageTexts(1).contains(QStringLiteral("Seite 2")));
        QVERIFY(pages.PageTexts(1).contains(QStringLiteral("von 3")));
        QVERIFY(pages.PageTexts(2).contains(QStringLiteral("Seite 3")));
        // The string list keeps the text with its token, once for all three pages; the number is
        // put in only when a page's texts are asked for.
        QCOMPARE(pages.Strings.count(QStringLiteral("Seite ##PAGE##")), 1);
        QCOMPARE(pages.Fonts.size(), size_t(1));
    }

    // The layout in steps builds the pages the whole run builds: each step finishes the pages
    // asked for and leaves the next one started; stopped, the pages so far stay and a new run
    // starts afresh.
    void layoutSteps_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("perStep");
        QTest::newRow("page by page") << 260 << 1;
        QTest::newRow("two at a time") << 260 << 2;
        QTest::newRow("more than there are") << 260 << 50;
        QTest::newRow("one page") << 3 << 1;
        QTest::newRow("empty") << 0 << 1;
    }
    void layoutSteps()
    {
        QFETCH(int, rows);
        QFETCH(int, perStep);
        // Groups of 70 rows are longer than a page, so in the long cases a group is still open
        // when a step ends and has to carry on correctly in the next.
        EngineFixture f(manyRows(rows, 70));
        TReportBand* group = f.report.AddGroup(QStringLiteral("G"), [&f] { return f.table.FieldValue(QStringLiteral("Gruppe")); },
                                               QStringLiteral("GF"));
        group->Height = 5;
        group->FooterBand->Height = 5;
        // Kept as strings because the stepped run below rebuilds the pages of the same report.
        const QString whole = bandSummary(f.report.Prepare());
        QStringList wholeTexts;
        for (int p = 0; p < f.report.Pages().PageCount(); ++p)
            wholeTexts << f.report.Pages().PageTexts(p);

        f.report.BeginLayout();
        QVERIFY(f.report.LayoutRunning());
        QCOMPARE(f.report.FinishedPages(), 0);
        int steps = 0;
        int finished = 0;
        bool ended = false;
        // LayoutStep returns true once the layout has ended. Until then each call must finish
        // exactly perStep pages, and one more page is already begun, hence the + 1 in the page
        // count.
        while (!ended) {
            ended = f.report.LayoutStep(perStep);
            ++steps;
            if (!ended) {
                QCOMPARE(f.report.FinishedPages(), finished + perStep);
                QCOMPARE(f.report.Pages().PageCount(), f.report.FinishedPages() + 1);
            }
            finished = f.report.FinishedPages();
        }
        QVERIFY(!f.report.LayoutRunning());
        QCOMPARE(bandSummary(f.report.Pages()), whole);
        QStringList texts;
        for (int p = 0; p < f.report.Pages().PageCount(); ++p)
            texts << f.report.Pages().PageTexts(p);
        QCOMPARE(texts, wholeTexts);
        // The last page is completed by the step that finds no more rows. Six pages at two a step
        // take (6 - 1) / 2 + 1 = 3 steps, at one a step 6, and at 50 a step just 1.
        QCOMPARE(steps, (f.report.Pages().PageCount() - 1) / perStep + 1);

        // The short cases have a single page, too few to be stopped after two.
        if (rows < 200)
            return;
        f.report.BeginLayout();
        f.report.LayoutStep(2);
        f.report.StopLayout();
        QVERIFY(!f.report.LayoutRunning());
        // Two pages were complete and the third begun; stopping counts that one as finished too.
        QCOMPARE(f.report.FinishedPages(), 3);  // the page being filled stays, as far as it got
        // With no layout running, a step has nothing to do and reports the end at once.
        QVERIFY(f.report.LayoutStep(1));
        QCOMPARE(bandSummary(f.report.Prepare()), whole);
    }

    // A band event that throws ends the stepped run; the next run starts afresh.
    void layoutStepThrows()
    {
        // 200 rows fill four pages, and row 120 lies on the third, so the first step gets by
        // without the exception.
        EngineFixture f(manyRows(200));
        int printed = 0;
        f.detail->BeforePrint = [&printed](TReportBand&, bool&) {
            if (++printed == 120)
                throw std::runtime_error("Fehler in Zeile 120");
        };
        f.report.BeginLayout();
        QVERIFY(!f.report.LayoutStep(1));
        // Five more pages would run past row 120, so the exception comes out of this call to the
        // caller and leaves no layout running.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, f.report.LayoutStep(5));
        QVERIFY(!f.report.LayoutRunning());
        QVERIFY(f.report.LayoutStep(1));
        // Counting on from 1000 cannot meet 120 again, so the same handler lets all 200 rows of
        // the new run through.
        printed = 1000;
        QCOMPARE(f.report.Prepare().PageCount(), 4);
    }

    // Without a table the engine asks before every detail whether another row comes.
    void needData()
    {
        TReport report;
        TReportBand* detail = report.AddBand(TBandKind::Detail, QStringLiteral("D"), 5);
        int asked = 0;
        // Answers yes for calls 1 to 3 and no for the fourth, which ends the report; hence four
        // questions for three rows.
        report.NeedData = [&asked] { return ++asked <= 3; };
        // Prints the number of questions so far. The texts 1, 2, 3 therefore prove that each
        // question comes right before its own row; asking ahead would print higher numbers.
        detail->Add<TReportLabel>(QStringLiteral("L"), QRectF(0, 0, 30, 5))->OnPrint = [&asked](TReportLabel&, QString& t) {
            t = QString::number(asked);
        };
        const TReportPages& pages = report.Prepare();
        QCOMPARE(asked, 4);
        QCOMPARE(pages.PageTexts(0), QStringList({"1", "2", "3"}));
    }

    // Band colours and frames land where the millimetres say, at any resolution.
    void paintImage_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("screen") << 96;
        QTest::newRow("print") << 300;
    }
    void paintImage()
    {
        QFETCH(int, dpi);
        EngineFixture f(manyRows(60));
        f.columns->Color = QColor(Qt::red);
        f.columns->Frame.SetRahmenTyp(2);  // thick line at the bottom
        const TReportPages& pages = f.report.Prepare();
        // Pixels per millimetre: about 3.78 at 96 dpi and 11.81 at 300 dpi.
        const double px = dpi / 25.4;
        QImage image(qRound(210 * px), qRound(297 * px), QImage::Format_RGB32);
        // The image has to report the same resolution its size was computed from, or the painted
        // millimetres would not match the pixels probed below.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        for (int page = 0; page < pages.PageCount(); ++page) {
            // A new QImage holds undefined pixels, and on the second round it still holds page
            // one.
            image.fill(Qt::white);
            QPainter painter(&image);
            pages.Paint(painter, page);
            painter.end();
            // Column header from 20 to 25 mm, its frame at 25 mm; the first row's text below.
            QCOMPARE(image.pixelColor(qRound(100 * px), qRound(22 * px)), QColor(Qt::red));
            // Probed at 100 mm from the left, clear of the row texts, which end at 70 mm.
            QCOMPARE(image.pixelColor(qRound(100 * px), qRound(25 * px)), QColor(Qt::black));
            // 19 mm lies inside the page header, so the red must not spill upwards out of its own
            // band.
            QCOMPARE(image.pixelColor(qRound(100 * px), qRound(19 * px)), QColor(Qt::white));
            if (dpi == 96)
                image.save(TestPicturePath(QStringLiteral("report_engine_page%1.png").arg(page + 1)));
        }
    }

    // Paint sets font and pen only when they change: a text after a line or after another
    // font still gets its own colour and size; and a part of the page painted alone is pixel
    // for pixel the page painted whole, where text or a line crosses the part's edge.
    void paintStateAndBands_data()
    {
        QTest::addColumn<double>("bandTop");  // millimetres; none: the whole page only
        QTest::addColumn<double>("bandBottom");
        QTest::newRow("whole page") << 0.0 << 0.0;
        // The big text's box runs from 30 to 42 mm, so an edge at 36 mm cuts it through the
        // middle.
        QTest::newRow("edge through the big text") << 0.0 << 36.0;
        // 18 mm is the centre of the 1 mm thick line, so only its lower half falls inside the
        // part. The bottom edge lies below everything drawn.
        QTest::newRow("edge through the line") << 18.0 << 140.0;
        QTest::newRow("edges through the small texts") << 12.0 << 22.0;
    }
    void paintStateAndBands()
    {
        QFETCH(double, bandTop);
        QFETCH(double, bandBottom);
        // The pages are put together by hand, without a report, which fixes the exact order in
        // which the items are painted.
        TReportPages pages;
        const int small = pages.FontIndex(QFont(QStringLiteral("DejaVu Sans"), 9));
        const int big = pages.FontIndex(QFont(QStringLiteral("DejaVu Sans"), 28, QFont::Bold));
        TPageDisplay page;
        const auto text = [&](double top, int font, QColor color) {
            TDisplayItem t;
            t.rect = QRectF(20, top, 150, font == big ? 12 : 5);
            t.font = font;
            t.color = color;
            t.alignment = Qt::AlignLeft | Qt::AlignVCenter;
            t.text = pages.StringIndex(QStringLiteral("MMMMMMMMMM"));
            page.Items.push_back(t);
        };
        // The order matters: the second red text uses the same font as the first but follows a
        // blue line, so its colour must be set again. The green one then changes both font and
        // colour.
        text(10, small, Qt::red);
        TDisplayItem line;
        line.kind = TDisplayItem::Line;
        line.line = QLineF(20, 18, 190, 18);
        line.color = Qt::blue;
        line.penMm = 1;
        page.Items.push_back(line);
        text(20, small, Qt::red);
        text(30, big, QColor(0, 160, 0));
        pages.Pages.push_back(page);

        const double px = 150 / 25.4;
        QImage whole(qRound(210 * px), qRound(297 * px), QImage::Format_RGB32);
        whole.setDotsPerMeterX(qRound(150 / 0.0254));
        whole.setDotsPerMeterY(qRound(150 / 0.0254));
        // An empty rectangle means the whole page. Both images go through this one function, so
        // background and smoothing are the same and can be compared exactly.
        const auto paint = [&](QImage& image, const QRect& part) {
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            pages.Paint(painter, 0, part);
        };
        // The whole page is painted once as the reference, both for the colour checks and for the
        // comparison at the end.
        paint(whole, QRect());
        // ink of a colour in a strip of the page, in millimetres from the top
        const auto inked = [&](const QImage& image, double fromMm, double toMm, auto isColour) {
            int n = 0;
            for (int y = qRound(fromMm * px); y < qRound(toMm * px); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += isColour(image.pixelColor(x, y)) ? 1 : 0;
            return n;
        };
        // The limits are loose because smoothing blends the edges of letters and lines with the
        // white ground.
        const auto reddish = [](QColor c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; };
        const auto greenish = [](QColor c) { return c.green() > 100 && c.red() < 80 && c.blue() < 80; };
        const auto bluish = [](QColor c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
        QVERIFY(inked(whole, 10, 15, reddish) > 0);
        QVERIFY(inked(whole, 17, 19, bluish) > 0);
        QVERIFY(inked(whole, 20, 25, reddish) > 0);
        // Blue here would mean that the line's pen was still in use for the text after it.
        QCOMPARE(inked(whole, 20, 25, bluish), 0);
        // the big font's capitals reach far above and below the small text's height
        QVERIFY(inked(whole, 30, 33, greenish) > 0);
        // The text is centred at 36 mm, so both strips begin 3 mm away from its middle. Letters of
        // the 9 point font would not reach them.
        QVERIFY(inked(whole, 39, 42, greenish) > 0);
        if (bandBottom == 0)
            return;
        const QRect band(0, qRound(bandTop * px), whole.width(), qRound((bandBottom - bandTop) * px));
        // Full page size although only a part is painted, so the same coordinates apply to both
        // images.
        QImage part(whole.size(), whole.format());
        part.setDotsPerMeterX(whole.dotsPerMeterX());
        part.setDotsPerMeterY(whole.dotsPerMeterY());
        paint(part, band);
        // Only the band itself is compared; the rest of this image may differ from the whole page.
        QVERIFY(part.copy(band) == whole.copy(band));
    }

    // The same pages in a PDF: page count, paper and the texts of each page.
    void pdf_data()
    {
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("page2Starts");
        QTest::addColumn<bool>("printer");  // a PDF printer in full-page mode, else a PDF writer
        // Page one holds 50 of the 60 rows, so row 51 is the first on page two.
        QTest::newRow("portrait") << false << 2 << "595 x 842 pts (A4)" << "Zeile 51" << false;
        // 210 - 20 - 10 - 10 - 5 leave 165 mm: 33 rows.
        QTest::newRow("landscape") << true << 2 << "842 x 595 pts (A4)" << "Zeile 34" << false;
        QTest::newRow("printer portrait") << false << 2 << "595 x 842 pts (A4)" << "Zeile 51" << true;
        QTest::newRow("printer landscape") << true << 2 << "842 x 595 pts (A4)" << "Zeile 34" << true;
    }
    void pdf()
    {
        QFETCH(bool, landscape);
        QFETCH(int, pageCount);
        QFETCH(QString, paper);
        QFETCH(QString, page2Starts);
        QFETCH(bool, printer);
        EngineFixture f(manyRows(60));
        f.report.Landscape = landscape;
        const TReportPages& pages = f.report.Prepare();
        QCOMPARE(pages.PageCount(), pageCount);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("r.pdf"));
        // Neither device is given a paper size or orientation here; the expected paper shows that
        // Print has to pass on those of the report. Each device is destroyed at the end of its
        // branch, before the file is read.
        if (printer) {
            QPrinter pdfPrinter(QPrinter::HighResolution);
            pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
            pdfPrinter.setOutputFileName(file);
            // Item positions already include the report's margins, so they must be measured from
            // the paper's edge and not from the printable area.
            pdfPrinter.setFullPage(true);
            pages.Print(pdfPrinter);
        } else {
            QPdfWriter writer(file);
            pages.Print(writer);
        }
        // Skipping only here means that layout and printing have run, and the page count was
        // checked, even where the tools are missing.
        if (!havePoppler(QStringLiteral("pdfinfo")) || !havePoppler(QStringLiteral("pdftotext")))
            QSKIP("pdfinfo or pdftotext (poppler-utils) is not installed");
        const QString info = runTool(QStringLiteral("pdfinfo"), {file});
        // The line end in the pattern keeps an expected 2 from matching 20 or more pages.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pageCount))), qPrintable(info));
        QVERIFY2(info.contains(paper), qPrintable(info));
        // First and last page are both 2, so the text of page one cannot satisfy the checks; the
        // final "-" sends the text to standard output.
        const QString page2 = runTool(QStringLiteral("pdftotext"), {"-layout", "-f", "2", "-l", "2", file, "-"});
        QVERIFY2(page2.contains(page2Starts), qPrintable(page2));
        // Both tokens of the footer must have been replaced in the PDF as well, not only in
        // PageTexts.
        QVERIFY2(page2.contains(QStringLiteral("Seite 2")) && page2.contains(QStringLiteral("von 2")), qPrintable(page2));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included below, after the class.
VARODAN_TEST_MAIN(TestReportEngine)
#include "tst_ReportEngine.moc"
