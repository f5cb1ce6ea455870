#include "MyStdPreview.h"
#include "MyXLSFilter.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "RepStdZ.h"
#include "StzFixture.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace {

QMap<int, QString> repStdZTexts()
{
    QMap<int, QString> t{{0, QStringLiteral("Stundenzettel")}, {1, QStringLiteral("Tag")}, {2, QStringLiteral("Summe")},
                         {4, QStringLiteral("Soll")}, {5, QStringLiteral("Ist")}, {6, QStringLiteral("Überstunden")},
                         {1003, QStringLiteral("Seite ##PAGE## von ##ANZ##")}};
    const char* days[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    for (int i = 0; i < 7; ++i)
        t.insert(101 + i, QString::fromLatin1(days[i]));
    for (int m = 1; m <= 12; ++m)
        t.insert(200 + m, QLocale(QLocale::German).monthName(m));
    return t;
}

// Display-list texts of a page that a label printed, by position: "text@x".
int repStdZCount(const QStringList& texts, const QString& text) { return int(texts.count(text)); }

QString repStdZPdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The painted extents of two text items overlap: each text's advance within its box, as aligned.
bool textOverlaps(const TReportPages& pages, const TDisplayItem& a, const TDisplayItem& b, int page)
{
    const QImage device = ReportMeasureDevice();
    const auto inked = [&](const TDisplayItem& item) {
        const QFontMetricsF fm(pages.Fonts.at(size_t(item.font)), &device);
        const double width = std::min(item.rect.width(),
                                      fm.horizontalAdvance(pages.Expanded(item.text, page).trimmed()) * 25.4 / ReportLayoutDpi);
        double left = item.rect.left();
        if (item.alignment & Qt::AlignRight)
            left = item.rect.right() - width;
        else if (item.alignment & Qt::AlignHCenter)
            left = item.rect.center().x() - width / 2;
        return QRectF(left, item.rect.top(), width, item.rect.height());
    };
    return inked(a).intersects(inked(b));
}

// An entry of a PDF's document information as text: a literal or hexadecimal string, in UTF-16
// with its byte order mark or in single bytes.
QString pdfInfoText(const QByteArray& pdf, const char* key)
{
    const QByteArray name = QByteArray("/") + key;
    qsizetype at = pdf.indexOf(name);
    if (at < 0)
        return QStringLiteral("<%1 missing>").arg(QLatin1String(key));
    at += name.size();
    while (at < pdf.size() && pdf.at(at) == ' ')
        ++at;
    QByteArray raw;
    if (pdf.at(at) == '<') {
        const qsizetype end = pdf.indexOf('>', at);
        raw = QByteArray::fromHex(pdf.mid(at + 1, end - at - 1));
    } else if (pdf.at(at) == '(') {
        int depth = 0;
        for (qsizetype i = at; i < pdf.size(); ++i) {
            const char c = pdf.at(i);
            if (c == '\\' && i + 1 < pdf.size()) {
                const char e = pdf.at(++i);
                if (e >= '0' && e <= '7') {
                    int v = 0;
                    for (int n = 0; n < 3 && i < pdf.size() && pdf.at(i) >= '0' && pdf.at(i) <= '7'; ++n, ++i)
                        v = v * 8 + (pdf.at(i) - '0');
                    --i;
                    raw += char(v);
                } else {
                    raw += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                }
                continue;
            }
            if (c == '(' && depth++ == 0)
                continue;
            if (c == ')' && --depth == 0)
                break;
            raw += c;
        }
    }
    if (raw.startsWith("\xFE\xFF")) {
        QString text;
        for (qsizetype i = 2; i + 1 < raw.size(); i += 2)
            text += QChar(char16_t((uchar(raw.at(i)) << 8) | uchar(raw.at(i + 1))));
        return text;
    }
    return QString::fromLatin1(raw);
}

// Answers the dialogs of a preview's export as a user does: the file dialog gets the name (and
// the PDF type when asked to), the question whether to replace the file Yes, whether to open it No.
class RepStdZExportAnswers final : public QObject {
public:
    RepStdZExportAnswers(const QString& fileName, bool chooseType) : m_fileName(fileName), m_chooseType(chooseType)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start(20);
    }
    bool Replaced = false;
    bool AskedToOpen = false;

private:
    void answer()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->property("repStdZAnswered").toBool())
            return;
        w->setProperty("repStdZAnswered", true);
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            if (m_chooseType) {
                const QStringList types = dialog->nameFilters().filter(QStringLiteral("PDF"));
                dialog->selectNameFilter(types.value(0));
                Q_EMIT dialog->filterSelected(types.value(0));
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(m_fileName);
            // Queued: the question whether to replace the file opens inside, and this timer
            // does not fire again while its handler runs.
            QMetaObject::invokeMethod(name, [name] { QTest::keyClick(name, Qt::Key_Return); }, Qt::QueuedConnection);
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            const bool open = box->text().contains(QStringLiteral("erstellt"));
            (open ? AskedToOpen : Replaced) = true;
            QTest::mouseClick(box->button(open ? QMessageBox::No : QMessageBox::Yes), Qt::LeftButton);
        }
    }
    QString m_fileName;
    bool m_chooseType;
    QTimer m_timer;
};

}  // namespace

// The time sheet's report form: its laid-out pages (day rows, weekday texts, colours, page
// tokens, pages of a run) and its workbook, one sheet per employee and month, read back.
class TestRepStdZ final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        FillStzFixture(m_tdb, m_dir.path());
        QLocale::setDefault(QLocale::German);
    }
    void cleanupTestCase()
    {
        QLocale::setDefault(QLocale::c());
        FreeStzFixture();
    }

    void dayRows()
    {
        TReportStundenzettel form(m_tdb.db());
        form.SprList = repStdZTexts();
        form.ColorPause = QColor(Qt::yellow);
        form.Init(QStringLiteral("MS"), QDate(2023, 2, 1), QDate(), {.MitPausen = true, .PosSumSp = sspLast});
        const TReportPages& pages = form.Prepare();
        QCOMPARE(pages.PageCount(), 1);
        const QStringList texts = pages.PageTexts(0);
        QVERIFY(texts.contains(QStringLiteral("Stundenzettel Februar 2023")));
        QVERIFY(texts.contains(QStringLiteral("Max Muster")));
        QVERIFY(texts.contains(QStringLiteral("28")));
        QVERIFY(!texts.contains(QStringLiteral("29")));
        QCOMPARE(repStdZCount(texts, QStringLiteral("So")), 4);  // February 2023: four weeks
        QCOMPARE(repStdZCount(texts, QStringLiteral("Sa")), 4);
        QCOMPARE(repStdZCount(texts, QStringLiteral("Summe")), 2);  // sum row and sum column
        QVERIFY(texts.contains(QStringLiteral("-1,50")));
        QVERIFY(texts.contains(QStringLiteral("0,50")));  // the sum of 2 and -1.5
        QVERIFY(texts.contains(QStringLiteral("Seite 1 von 1")));
        // Weekend rows: the band's fill; the break column's own colour on the other days.
        int weekend = 0, pause = 0;
        for (const TDisplayItem& item : pages.Pages[0].Items) {
            if (item.kind != TDisplayItem::Rect)
                continue;
            weekend += item.color == form.ColorWeekEnd;
            pause += item.color == form.ColorPause;
        }
        QCOMPARE(weekend, 8);
        QCOMPARE(pause, 21);  // 20 working days and the sum row
        // The Saturday row: day 4 and its weekday text white on the weekend fill.
        const int sat = int(pages.Strings.indexOf(QStringLiteral("Sa")));
        bool whiteText = false;
        for (const TDisplayItem& item : pages.Pages[0].Items)
            whiteText |= item.kind == TDisplayItem::Text && item.text == sat && item.color == QColor(Qt::white);
        QVERIFY(whiteText);
        // A picture of the page, painted as the preview paints it.
        QTemporaryDir dir;
        QImage image(int(210 / 25.4 * 100), int(297 / 25.4 * 100), QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(int(100 / 0.0254));
        image.setDotsPerMeterY(int(100 / 0.0254));
        QPainter painter(&image);
        pages.Paint(painter, 0);
        painter.end();
        QVERIFY(image.save(dir.filePath(QStringLiteral("stundenzettel-seite1.png"))));
        // Saved as PDF, the text holds the name and a project's hours.
        const QString pdf = dir.filePath(QStringLiteral("stz.pdf"));
        QString error;
        QVERIFY2(SaveReportPages(pages, pdf, &error), qPrintable(error));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess p;
        p.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Max Muster")) && text.contains(QStringLiteral("-1,50")), qPrintable(text));
    }

    // Every counted figure can be read as a reader sees the page: its pixels stand out from its
    // background, on a weekend row too (Saturday's 2,00 was white on the white page). Figures
    // use the program's German format and the title block stays on the page, whatever the
    // machine's locale.
    void figuresLegibleGermanAndOnThePage()
    {
        QLocale::setDefault(QLocale::c());
        TReportStundenzettel form(m_tdb.db());
        form.SprList = repStdZTexts();
        form.Init(QStringLiteral("MS"), QDate(2023, 2, 1), QDate(),
                  {.MitGesStd = true, .MitUrlaub = true, .PosSumSp = sspLast});
        const TReportPages& pages = form.Prepare();
        QLocale::setDefault(QLocale::German);
        constexpr double dpmm = 200 / 25.4;
        QImage image(int(pages.PageWidthMm * dpmm), int(pages.PageHeightMm * dpmm), QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(int(dpmm * 1000));
        image.setDotsPerMeterY(int(dpmm * 1000));
        QPainter painter(&image);
        pages.Paint(painter, 0);
        painter.end();

        double margin = pages.PageWidthMm;
        for (const TDisplayItem& item : pages.Pages[0].Items)
            if (item.kind == TDisplayItem::Text)
                margin = std::min(margin, item.rect.left());
        const QRegularExpression german(QStringLiteral("^-?\\d+,\\d\\d$"));
        const QRegularExpression english(QStringLiteral("^-?\\d+\\.\\d\\d$"));
        QStringList figures;
        for (const TDisplayItem& item : pages.Pages[0].Items) {
            if (item.kind != TDisplayItem::Text)
                continue;
            const QString text = pages.Expanded(item.text, 0).trimmed();
            if (text.isEmpty())
                continue;
            QVERIFY2(item.rect.right() <= pages.PageWidthMm - margin + 0.01, qPrintable(text + " beyond the page's edge"));
            QVERIFY2(!english.match(text).hasMatch(), qPrintable(text));
            if (!german.match(text).hasMatch())
                continue;
            figures << text;
            // the most frequent colour of the figure's box is its background; the figure's own
            // pixels must differ from it clearly
            const QRect box = QRectF(item.rect.topLeft() * dpmm, item.rect.size() * dpmm).toAlignedRect() & image.rect();
            QHash<QRgb, int> colours;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    ++colours[image.pixel(x, y)];
            QRgb background = 0;
            int most = -1;
            for (auto it = colours.cbegin(); it != colours.cend(); ++it)
                if (it.value() > most) {
                    most = it.value();
                    background = it.key();
                }
            int ink = 0;
            for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
                const int d = std::abs(qRed(it.key()) - qRed(background)) + std::abs(qGreen(it.key()) - qGreen(background))
                              + std::abs(qBlue(it.key()) - qBlue(background));
                if (d > 150)
                    ink += it.value();
            }
            QVERIFY2(ink >= 10, qPrintable(QStringLiteral("%1 cannot be read (%2 pixels)").arg(text).arg(ink)));
        }
        // Saturday 4 February's 2,00 is among them
        QVERIFY2(figures.contains(QStringLiteral("2,00")), qPrintable(figures.join(u' ')));
        QVERIFY(figures.contains(QStringLiteral("-1,50")));
    }

    // The title block ends above the table on every page, whichever blocks are shown and with
    // descriptions or without: no text above the table's top line reaches into it, and no two of
    // the block's texts overlap.
    void titleBlockApartFromTable_data()
    {
        QTest::addColumn<bool>("year");
        QTest::addColumn<bool>("holiday");
        QTest::addColumn<bool>("check");
        QTest::addColumn<bool>("descriptions");
        for (int blocks = 0; blocks < 16; ++blocks) {
            const bool year = blocks & 1, holiday = blocks & 2, check = blocks & 4, descriptions = blocks & 8;
            QTest::addRow("%s%s%s%s", year ? "year " : "", holiday ? "holiday " : "", check ? "check " : "",
                          descriptions ? "descriptions" : "month only")
                << year << holiday << check << descriptions;
        }
    }
    void titleBlockApartFromTable()
    {
        QFETCH(bool, year);
        QFETCH(bool, holiday);
        QFETCH(bool, check);
        QFETCH(bool, descriptions);
        TReportStundenzettel form(m_tdb.db());
        // the settings dialog's own texts
        QMap<int, QString> texts = repStdZTexts();
        const char* words[] = {"Überstunden Vorjahr", "Sollstunden", "Iststunden", "Überstunden", "bis", "Resturlaub Vorjahr",
                               "Urlaub", "Urlaub genommen", "Resturlaub", "Std.", "geprüft", "Mitarbeiter", "Vorgesetzter"};
        for (int n = 3; n <= 15; ++n)
            texts.insert(n, QString::fromUtf8(words[n - 3]));
        form.SprList = texts;
        form.SetLeerspalten(12);
        form.SetSpalten(descriptions, 0, 4.5, 33.0);
        form.Init(QStringLiteral("MS"), QDate(2023, 2, 1), QDate(),
                  {.MitGesStd = year, .MitUrlaub = holiday, .MitGeprueft = check, .PosSumSp = sspLast});
        const TReportPages& pages = form.Prepare();
        QVERIFY(pages.PageCount() > 1);
        for (int p = 0; p < pages.PageCount(); ++p) {
            const std::vector<TDisplayItem>& items = pages.Pages[size_t(p)].Items;
            // the table's top line: the highest line of the page
            double tableTop = pages.PageHeightMm;
            for (const TDisplayItem& item : items)
                if (item.kind == TDisplayItem::Line)
                    tableTop = std::min({tableTop, item.line.y1(), item.line.y2()});
            std::vector<const TDisplayItem*> block;
            for (const TDisplayItem& item : items) {
                if (item.kind != TDisplayItem::Text || item.rect.top() >= tableTop - 1e-6
                    || pages.Expanded(item.text, p).trimmed().isEmpty())
                    continue;
                const QString text = pages.Expanded(item.text, p);
                QVERIFY2(item.rect.bottom() <= tableTop + 1e-6,
                         qPrintable(QStringLiteral("page %1: \"%2\" at %3-%4 mm, the table at %5 mm")
                                        .arg(p + 1)
                                        .arg(text)
                                        .arg(item.rect.top())
                                        .arg(item.rect.bottom())
                                        .arg(tableTop)));
                block.push_back(&item);
            }
            QVERIFY(block.size() >= 8);  // title, name and the month's three pairs
            for (size_t i = 0; i < block.size(); ++i)
                for (size_t j = i + 1; j < block.size(); ++j)
                    QVERIFY2(!block[i]->rect.intersects(block[j]->rect) || !textOverlaps(pages, *block[i], *block[j], p),
                             qPrintable(QStringLiteral("page %1: \"%2\" and \"%3\" overlap")
                                            .arg(p + 1)
                                            .arg(pages.Expanded(block[i]->text, p), pages.Expanded(block[j]->text, p))));
        }
    }

    // An exported PDF carries the report's name and months as its title and the program as its
    // creator.
    void pdfTitle_data()
    {
        QTest::addColumn<int>("bis");
        QTest::addColumn<QString>("title");
        QTest::newRow("one month") << 2 << QStringLiteral("Stundenzettel Februar 2023");
        QTest::newRow("months") << 4 << QStringLiteral("Stundenzettel Februar 2023 bis April 2023");
    }
    void pdfTitle()
    {
        QFETCH(int, bis);
        QFETCH(QString, title);
        TReportStundenzettel form(m_tdb.db());
        form.SprList = repStdZTexts();
        form.Init(QStringLiteral("MS"), QDate(2023, 2, 1), QDate(2023, bis, 1), {.PosSumSp = sspLast});
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("stz.pdf"));
        QString error;
        QVERIFY2(SaveReportPages(form.Prepare(), pdf, &error), qPrintable(error));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(pdfInfoText(bytes, "Title"), title);
        QVERIFY(!QCoreApplication::applicationName().isEmpty());
        QCOMPARE(pdfInfoText(bytes, "Creator"), QCoreApplication::applicationName());
    }

    // A public holiday of the employee's region: the holiday colours, on a working day.
    void holidayRow()
    {
        TReportStundenzettel form(m_tdb.db());
        form.SprList = repStdZTexts();
        form.Init(QStringLiteral("LE"), QDate(2023, 2, 1), QDate(), {.PosSumSp = sspLast});
        const TReportPages& pages = form.Prepare();
        int holiday = 0, weekend = 0;
        for (const TDisplayItem& item : pages.Pages[0].Items) {
            holiday += item.kind == TDisplayItem::Rect && item.color == form.ColorHoliday;
            weekend += item.kind == TDisplayItem::Rect && item.color == form.ColorWeekEnd;
        }
        QCOMPARE(holiday, 1);  // Tuesday 7 February
        QCOMPARE(weekend, 8);
    }

    // Pages of a run and their numbers: every page's footer counts the pages the run laid out,
    // sheets over several pages, several months and employees, and the break and target
    // columns that take a page more.
    void pageCount_data()
    {
        QTest::addColumn<QString>("kuerzel");
        QTest::addColumn<int>("von");
        QTest::addColumn<int>("bis");
        QTest::addColumn<bool>("breaksAndTargets");
        QTest::addColumn<int>("pages");
        // Twelve empty columns at five a page give three pages a month.
        QTest::newRow("one month") << "LE" << 1 << 1 << false << 3;
        QTest::newRow("three months add up") << "LE" << 1 << 3 << false << 9;
        // MS has entries in February only: January's and March's empty grids have their pages.
        QTest::newRow("months with and without entries") << "MS" << 1 << 3 << false << 9;
        // February: P1, P2, twelve empty columns, breaks and targets are sixteen, four pages.
        QTest::newRow("break and target columns") << "MS" << 2 << 2 << true << 4;
        QTest::newRow("two employees, two months") << "LE, MS" << 1 << 2 << true << 13;
    }
    void pageCount()
    {
        QFETCH(QString, kuerzel);
        QFETCH(int, von);
        QFETCH(int, bis);
        QFETCH(bool, breaksAndTargets);
        QFETCH(int, pages);
        TReportStundenzettel form(m_tdb.db());
        form.SprList = repStdZTexts();
        form.SetLeerspalten(12);
        form.SetSpalten(false, 0, 4.5, 33.0);
        QCOMPARE(form.StzMaxSpalten(), 5);
        form.Init(kuerzel, QDate(2023, von, 1), QDate(2023, bis, 1),
                  {.MitPausen = breaksAndTargets, .MitSollStd = breaksAndTargets, .PosSumSp = sspNone});
        const TReportPages& laidOut = form.Prepare();
        QCOMPARE(laidOut.PageCount(), pages);
        QCOMPARE(form.MaxPages(), pages);
        for (int p = 0; p < pages; ++p)
            QVERIFY2(laidOut.PageTexts(p).contains(QStringLiteral("Seite %1 von %2").arg(p + 1).arg(pages)),
                     qPrintable(laidOut.PageTexts(p).join(u'|')));
    }

    // The PDF a preview's export writes is the sheet that preview shows, also when the preview
    // of another month was exported to the same file before: with the PDF type chosen, and with
    // the PDF's name typed while the dialog still offers its first type, the workbook (the file
    // the user agreed to replace is the one written).
    void pdfOfThePreviewShown_data()
    {
        QTest::addColumn<bool>("chooseType");
        QTest::newRow("type chosen") << true;
        QTest::newRow("name typed") << false;
    }
    void pdfOfThePreviewShown()
    {
        QFETCH(bool, chooseType);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        InstallReportPreviewHooks();  // as the program does: the form's own workbook comes first
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("Stundenzettel.pdf"));
        const auto exportMonth = [&](const QDate& month, bool chosen, bool& replaced) {
            TReportStundenzettel form(m_tdb.db());
            form.SprList = repStdZTexts();
            form.Init(QStringLiteral("MS"), month, QDate(), {.PosSumSp = sspLast});
            TMyStandardPreview preview(form.Report(), &form);
            preview.show();
            QToolButton* button = nullptr;
            for (QToolButton* b : preview.findChildren<QToolButton*>())
                if (b->accessibleName() == QLatin1String("Export"))
                    button = b;
            QVERIFY(button);
            RepStdZExportAnswers answers(pdf, chosen);
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(answers.AskedToOpen);
            replaced = answers.Replaced;
            preview.close();
        };
        bool replaced = false;
        exportMonth(QDate(2024, 3, 1), true, replaced);
        QVERIFY(repStdZPdfText(pdf).contains(QStringLiteral("Stundenzettel März 2024")));
        exportMonth(QDate(2023, 2, 1), chooseType, replaced);
        QVERIFY(replaced);
        const QString text = repStdZPdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Stundenzettel Februar 2023")) && !text.contains(QStringLiteral("März")),
                 qPrintable(text));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Stundenzettel.xlsx"))));
    }

    // Two employees over two months: four sheets, month by month, the negative value exported.
    void workbook()
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        TReportStundenzettel form(m_tdb.db());
        form.SprList = repStdZTexts();
        form.Init(QStringLiteral("MS, LE"), QDate(2023, 2, 1), QDate(2023, 3, 1), {.PosSumSp = sspLast});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("stz.xlsx"));
        TMyXLSFilter filter(file);
        form.ExportToFilter(filter);
        filter.Finish();
        QVERIFY(filter.ExportOK());
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        const char* script = "import sys, openpyxl\n"
                             "wb = openpyxl.load_workbook(sys.argv[1])\n"
                             "print('|'.join(wb.sheetnames))\n"
                             "ws = wb.worksheets[0]\n"
                             "print(ws['A1'].value, ws['A2'].value, ws['B4'].value, ws['C4'].value, ws['D5'].value)\n"
                             "print(ws['B11'].value, ws['C9'].value, ws['D11'].value, ws['A34'].value, ws['B34'].value, ws['D34'].value)\n"
                             "print(ws['C9'].fill.fgColor.rgb, ws.max_row)\n";
        QProcess py;
        py.start(python, {QStringLiteral("-c"), QLatin1StringView(script), file});
        QVERIFY(py.waitForFinished(60000));
        const QString err = QString::fromUtf8(py.readAllStandardError());
        if (py.exitCode() != 0 && err.contains(QStringLiteral("openpyxl")))
            QSKIP("python3-openpyxl is not installed");
        QVERIFY2(py.exitCode() == 0, qPrintable(err));
        const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
        QCOMPARE(lines.value(0), QStringLiteral("MS Februar 2023|LE Februar 2023|MS März 2023|LE März 2023"));
        // Rows: 1 title, 2 name, 4 numbers, 5 partial services, 6 to 33 the days, 34 the sums.
        QCOMPARE(lines.value(1), QStringLiteral("Stundenzettel Februar 2023 Max Muster P1 P2 Summe"));
        QCOMPARE(lines.value(2), QStringLiteral("-1.5 2 -1.5 Summe -1.5 0.5"));
        QCOMPARE(lines.value(3), QStringLiteral("FF808080 34"));
    }

private:
    TestDatabase m_tdb;
    QTemporaryDir m_dir;
};

VARODAN_TEST_MAIN(TestRepStdZ)
#include "tst_RepStdZ.moc"
