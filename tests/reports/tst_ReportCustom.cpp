#include "MemTable.h"
#include "MyXLSFilter.h"
#include "ReportBenutzerGruppe.h"
#include "ReportCustom.h"
#include "ReportSpalte.h"
#include "TestMain.h"

#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A filter that writes down every cell and row operation as "row:col kind value".
class RecordingQrFilter final : public TMyQrFilter {
public:
    explicit RecordingQrFilter(TExportReportOptions options) : TMyQrFilter(QString()) { m_options = options; }
    QStringList log;

    void AddStringCell(int col, const QString& text) override { cell(col, QStringLiteral("S ") + text); }
    void AddFloatCell(int col, double value) override
    {
        cell(col, QStringLiteral("F %1 [%2]").arg(value, 0, 'f', 2).arg(Format()));
    }
    void AddDateTimeCell(int col, double value) override { cell(col, QStringLiteral("D %1").arg(value)); }
    void SetRowFormat(int c1, int c2, TExcelColor color) override
    {
        log << QStringLiteral("%1 colour %2-%3 %4").arg(AktRow()).arg(c1).arg(c2).arg(color, 6, 16, QLatin1Char('0'));
    }
    void SetRowBorder(int c1, int c2, bool middle, int border) override
    {
        log << QStringLiteral("%1 border %2-%3 %4 %5").arg(AktRow()).arg(c1).arg(c2).arg(middle).arg(border);
    }
    void SetCellAttributes(int col, bool wrap) override { cell(col, QStringLiteral("wrap %1").arg(wrap)); }

private:
    void cell(int col, const QString& what) { log << QStringLiteral("%1:%2 %3").arg(AktRow()).arg(col).arg(what); }
};

// A report form with one detail band on a table of (Name, Betrag, Notiz).
class TestCustomForm final : public TReportCustom {
public:
    TMemTable table;
    TReportBand* detail = m_report.AddBand(TBandKind::Detail, QStringLiteral("Detail"), 5);

    TestCustomForm()
    {
        const struct {
            const char* name;
            ColumnType type;
        } fields[] = {{"Name", ColumnType::Varchar}, {"Betrag", ColumnType::Float}, {"Notiz", ColumnType::Clob}};
        for (const auto& def : fields) {
            TMemField f;
            f.FieldName = QString::fromLatin1(def.name);
            f.DataType = def.type;
            if (def.type == ColumnType::Float)
                f.DisplayFormat = QStringLiteral("#,##0.00");
            table.AddField(f);
        }
        table.Open();
        for (const auto& [name, betrag] : {std::pair{"Meier", 12.5}, std::pair{"Huber", 3.0}}) {
            table.Append();
            table.SetFieldValue(QStringLiteral("Name"), QString::fromLatin1(name));
            table.SetFieldValue(QStringLiteral("Betrag"), betrag);
            table.Post();
        }
        m_report.DataSet = &table;
    }
};

// The lines of a band as "H|V kind x,y w×h pen": what SetSpalteRahmen and friends drew.
QStringList customLines(const TReportBand& band)
{
    QStringList out;
    for (const auto& control : band.Controls)
        if (const auto* s = dynamic_cast<const TReportShape*>(control.get())) {
            const char* kind = s->Shape == TReportShape::HorzLine       ? "H"
                               : s->Shape == TReportShape::TopAndBottom ? "HH"
                               : s->Shape == TReportShape::VertLine     ? "V"
                               : s->Shape == TReportShape::LeftAndRight ? "VV"
                                                                        : "?";
            out << QStringLiteral("%1 %2,%3 %4x%5 pen%6")
                       .arg(QLatin1String(kind))
                       .arg(s->Geometry.left() / ReportPixelMm, 0, 'f', 0)
                       .arg(s->Geometry.top() / ReportPixelMm, 0, 'f', 0)
                       .arg(s->Geometry.width() / ReportPixelMm, 0, 'f', 0)
                       .arg(s->Geometry.height() / ReportPixelMm, 0, 'f', 0)
                       .arg(s->PenWidthMm / ReportPixelMm, 0, 'f', 0);
        }
    return out;
}

}  // namespace

// The report base: frames as lines, band fonts and heights, margins, and bands written into a
// workbook export filter.
class TestReportCustom final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // A column's frame code as lines on a band 96 pixels (25.4 mm) high, the column at 96 pixels
    // wide from 96 pixels; positions and sizes below in pixels.
    void spalteRahmen_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("3000 double left only") << 3000 << QStringList{"VV 96,0 2x96 pen1"};
        QTest::newRow("0 nothing") << 0 << QStringList{};
        QTest::newRow("1 thin bottom") << 1 << QStringList{"H 96,95 96x0 pen1"};
        QTest::newRow("0200 thick right") << 200 << QStringList{"V 192,0 0x96 pen2"};
        QTest::newRow("0030 double top") << 30 << QStringList{"HH 96,-3 96x2 pen1"};
        QTest::newRow("4000 unknown kind") << 4000 << QStringList{};
    }
    void spalteRahmen()
    {
        QFETCH(int, code);
        QFETCH(QStringList, lines);
        TReportCustom form;
        TReportBand* band = form.Report().AddBand(TBandKind::Detail, QStringLiteral("D"), 25.4);
        TReportSpalte column;
        column.LeftF = 25.4;
        column.Width = 25.4;
        column.SetRahmentyp(code);
        form.SetSpalteRahmen(column, *band);
        QCOMPARE(customLines(*band), lines);
        QCOMPARE(form.hasCellRahmen, !lines.isEmpty());
        QVERIFY(form.BandRahmen.empty());
    }

    // A band frame spans the band; its code is kept, also 0, and comes back as the export row's
    // border; the band colour colours the row.
    void bandRahmen_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("lineCount");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("all sides") << 1111 << 4;
        QTest::newRow("top and bottom") << 11 << 2;
    }
    void bandRahmen()
    {
        QFETCH(int, code);
        QFETCH(int, lineCount);
        TestCustomForm form;
        TCellRahmen frame;
        frame.SetRahmenTyp(code);
        form.SetBandRahmenLines(*form.detail, frame);
        QCOMPARE(int(customLines(*form.detail).size()), lineCount);
        QCOMPARE(form.BandRahmen.at(form.detail), code);
        form.SetBandColor(*form.detail, QColor(0x11, 0x22, 0x33));
        form.MaxXLColumn = 3;
        RecordingQrFilter filter({});
        form.ExportToFilter(filter);
        QVERIFY(filter.log.contains(QStringLiteral("1 border 1-3 0 %1").arg(code)));
        QVERIFY(filter.log.contains(QStringLiteral("1 colour 1-3 332211")));
        QCOMPARE(filter.AktRow(), 3);  // two rows written
    }

    // Band heights from a layout: 0 hides the labels, a negative height keeps band and labels,
    // a positive one moves them 3 pixels above the new bottom. Data texts keep their place.
    void bandFont_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("bandHeight");
        QTest::addColumn<bool>("labelEnabled");
        QTest::addColumn<double>("labelTop");
        QTest::newRow("0 hides") << 0.0 << 0.0 << false << 1.0;
        QTest::newRow("-1 keeps") << -1.0 << 8.0 << true << 1.0;
        QTest::newRow("12 moves") << 12.0 << 12.0 << true << 12.0 - 4 - 3 * ReportPixelMm;
    }
    void bandFont()
    {
        QFETCH(double, height);
        QFETCH(double, bandHeight);
        QFETCH(bool, labelEnabled);
        QFETCH(double, labelTop);
        TReportCustom form;
        TReportBand* band = form.Report().AddBand(TBandKind::Summary, QStringLiteral("Summe"), 8);
        auto* label = band->Add<TReportLabel>(QStringLiteral("L"), QRectF(0, 1, 30, 4));
        auto* text = band->Add<TReportDBText>(QStringLiteral("T"), QRectF(40, 1, 30, 4));
        TReportFont font;
        font.Name = QStringLiteral("Liberation Serif");
        font.Size = 12;
        font.Style = TReportFont::Bold | TReportFont::Italic;
        font.Color = 0x0000FF;  // red
        form.SetBandFont(*band, font, height);
        QCOMPARE(band->Height, bandHeight);
        QCOMPARE(label->Enabled, labelEnabled);
        QVERIFY(qAbs(label->Geometry.top() - labelTop) < 1e-9);
        QVERIFY(text->Enabled);
        QCOMPARE(text->Geometry.top(), 1.0);
        for (const TReportLabel* l : {static_cast<TReportLabel*>(label), static_cast<TReportLabel*>(text)}) {
            QCOMPARE(l->Font.family(), QStringLiteral("Liberation Serif"));
            QCOMPARE(l->Font.pointSizeF(), 12.0);
            QVERIFY(l->Font.bold() && l->Font.italic());
            QCOMPARE(l->FontColor, QColor(Qt::red));
        }
    }

    // Margins above 0 are taken in tenths of a millimetre; the single lines from the left edge
    // then span the new band width, others keep theirs.
    void raender()
    {
        TReportCustom form;
        TReportBand* band = form.Report().AddBand(TBandKind::Detail, QStringLiteral("D"), 5);
        TReportShape* full = form.AddHorzLine(*band, 0, 5, 50, 1, false);
        TReportShape* inner = form.AddHorzLine(*band, 10, 5, 50, 1, false);
        TReportShape* twin = form.AddHorzLine(*band, 0, 5, 50, 1, true);
        TReportLayout layout;
        layout.RandO = 12.5;
        layout.RandL = 25;
        layout.RandR = 0;   // kept
        layout.RandU = -3;  // kept
        form.SetRaender(layout);
        const TReport& r = form.Report();
        QCOMPARE(r.TopMargin, 125);
        QCOMPARE(r.LeftMargin, 250);
        QCOMPARE(r.RightMargin, 100);
        QCOMPARE(r.BottomMargin, 100);
        QCOMPARE(full->Geometry.width(), 210 - 25.0 - 10);
        QCOMPARE(inner->Geometry.width(), 50.0);
        QCOMPARE(twin->Geometry.width(), 50.0);
    }

    // The layout's row shading: the alternate flag and the detail colour.
    void setLayout()
    {
        TReportCustom form;
        TReportLayout layout;
        layout.ZeilenGrau = true;
        layout.Colors[lbDetail] = 0x00C0C0C0;
        form.SetLayout(layout);
        QVERIFY(form.ZeilenGrau);
        QCOMPARE(form.ZeilenFarbe, QColor(0xC0, 0xC0, 0xC0));
        QVERIFY(!form.HasMyExportFilter());
    }

    // A handler's text is a number only on a numeric column without a date or month mask, and
    // only when it reads as a number in the locale; anything else is a text cell.
    void exportBand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("cell");
        QTest::newRow("digits") << "1234" << true << "#,##0.00" << "1:2 F 1234.00 [0.0]";
        QTest::newRow("decimal comma") << "1.234,5" << true << "" << "1:2 F 1234.50 [0.0]";
        QTest::newRow("negative") << "-3,25" << true << "" << "1:2 F -3.25 [0.0]";
        QTest::newRow("letters") << "12a" << true << "" << "1:2 S 12a";
        QTest::newRow("blank") << "12 34" << true << "" << "1:2 S 12 34";
        QTest::newRow("date on a numeric column") << "12.03.2024" << true << "" << "1:2 S 12.03.2024";
        QTest::newRow("month mask") << "03.2024" << true << "mm.yyyy" << "1:2 S 03.2024";
        QTest::newRow("text column") << "1234" << false << "" << "1:2 S 1234";
        QTest::newRow("empty: no cell") << "" << true << "" << "";
    }
    void exportBand()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(QString, mask);
        QFETCH(QString, cell);
        TestCustomForm form;
        auto* label = form.detail->Add<TReportLabel>(QStringLiteral("Wert"), QRectF(0, 0, 20, 5));
        label->XLColumn = 2;
        label->NumericColumn = numeric;
        label->ColumnMask = mask;
        label->OnPrint = [text](TReportLabel&, QString& t) { t = text; };
        RecordingQrFilter filter({});
        filter.AddFormat(QStringLiteral("Wert"), QStringLiteral("0.0"));
        form.PreviewSetMyExportFilter(&filter);
        form.ExportBand(*form.detail, true, false);
        QCOMPARE(filter.log, cell.isEmpty() ? QStringList() : QStringList{cell});
        QCOMPARE(filter.AktRow(), 2);
    }

    // Which bands write a row, and what a band's controls write: captions, chained handler
    // texts, data fields by type.
    void exportBandRows_data()
    {
        QTest::addColumn<bool>("printed");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("eroGroupsSet");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("written");
        QTest::newRow("detail") << true << false << false << 5.0 << true;
        QTest::newRow("not printed") << false << false << false << 5.0 << false;
        QTest::newRow("height 0") << true << false << false << 0.0 << false;
        QTest::newRow("group without eroGroups") << true << true << false << 5.0 << false;
        QTest::newRow("group with eroGroups") << true << true << true << 5.0 << true;
    }
    void exportBandRows()
    {
        QFETCH(bool, printed);
        QFETCH(bool, group);
        QFETCH(bool, eroGroupsSet);
        QFETCH(double, height);
        QFETCH(bool, written);
        TestCustomForm form;
        form.detail->Height = height;
        auto* caption = form.detail->Add<TReportLabel>(QStringLiteral("Cap"), QRectF(0, 0, 20, 5));
        caption->Caption = QStringLiteral("Fest");
        caption->XLColumn = 1;
        for (const char* field : {"Name", "Betrag", "Notiz"}) {
            auto* t = form.detail->Add<TReportDBText>(QString::fromLatin1(field), QRectF(20, 0, 20, 5));
            t->DataField = QString::fromLatin1(field);
            t->XLColumn = int(form.detail->Controls.size());
        }
        // The second handler starts from the first one's text.
        QStringList seen;
        for (int i = 0; i < 2; ++i) {
            auto* h = form.detail->Add<TReportLabel>(QStringLiteral("H%1").arg(i), QRectF(60, 0, 20, 5));
            h->XLColumn = 6 + i;
            h->OnPrint = [&seen](TReportLabel&, QString& t) {
                seen << t;
                t += QLatin1Char('x');
            };
        }
        form.table.SetRecNo(0);
        RecordingQrFilter filter(eroGroupsSet ? TExportReportOptions{eroGroups} : TExportReportOptions{});
        form.PreviewSetMyExportFilter(&filter);
        form.ExportBand(*form.detail, printed, group);
        if (!written) {
            QVERIFY(filter.log.isEmpty());
            QCOMPARE(filter.AktRow(), 1);
            return;
        }
        QCOMPARE(filter.log, QStringList({"1:1 S Fest", "1:2 S Meier", "1:3 F 12.50 [#,##0.00]", "1:6 S x", "1:7 S xx"}));
        QCOMPARE(seen, QStringList({"", "x"}));
        QCOMPARE(filter.AktRow(), 2);
    }

    // Title and subtitle rows as the options say, then the captions row; the widest column
    // becomes the row width of colours and borders.
    void exportTitle_data()
    {
        QTest::addColumn<bool>("withTitle");
        QTest::addColumn<bool>("withSubTitle");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("both") << true << true << QStringList{"1:1 S Bericht", "2:1 S Mai", "3:1 S Name", "3:4 S Summe"};
        QTest::newRow("title") << true << false << QStringList{"1:1 S Bericht", "2:1 S Name", "2:4 S Summe"};
        QTest::newRow("none") << false << false << QStringList{"1:1 S Name", "1:4 S Summe"};
    }
    void exportTitle()
    {
        QFETCH(bool, withTitle);
        QFETCH(bool, withSubTitle);
        QFETCH(QStringList, log);
        TReportCustom form;
        TReportBand* band = form.Report().AddBand(TBandKind::PageHeader, QStringLiteral("K"), 20);
        auto* title = band->Add<TReportLabel>(QStringLiteral("Titel"), QRectF(0, 0, 100, 6));
        title->Caption = QStringLiteral("Bericht");
        title->XLColumn = 9;  // never a caption column
        auto* subtitle = band->Add<TReportLabel>(QStringLiteral("Sub"), QRectF(0, 6, 100, 6));
        subtitle->Caption = QStringLiteral("Mai");
        const std::pair<const char*, int> captions[] = {{"Name", 1}, {"Summe", 4}, {"ohne", 0}};
        for (const auto& [text, column] : captions) {
            auto* c = band->Add<TReportLabel>(QString::fromLatin1(text), QRectF(0, 12, 20, 5));
            c->Caption = QString::fromLatin1(text);
            c->XLColumn = column;
        }
        TExportReportOptions options;
        if (withTitle)
            options.insert(eroTitle);
        if (withSubTitle)
            options.insert(eroSubTitle);
        RecordingQrFilter filter(options);
        form.ExportTitle(*band, title, subtitle);  // no filter yet: nothing
        QCOMPARE(form.MaxXLColumn, 0);
        form.PreviewSetMyExportFilter(&filter);
        form.ExportTitle(*band, title, subtitle);
        QCOMPARE(filter.log, log);
        QCOMPARE(form.MaxXLColumn, 9);
    }

    // The workbook export is a layout run: every detail writes its row, group bands only with
    // eroGroups, and no page keeps its drawing steps but the last.
    void exportRun()
    {
        TestCustomForm form;
        TReportBand* group = form.Report().AddGroup(QStringLiteral("G"), [&form] { return form.table.FieldValue(QStringLiteral("Name")); });
        group->Add<TReportLabel>(QStringLiteral("GL"), QRectF(0, 0, 20, 5))->Caption = QStringLiteral("Gruppe");
        auto* name = form.detail->Add<TReportDBText>(QStringLiteral("N"), QRectF(0, 0, 20, 5));
        name->DataField = QStringLiteral("Name");
        name->XLColumn = 1;
        form.detail->Height = 150;  // one row a page
        RecordingQrFilter filter({});
        form.ExportToFilter(filter);
        QCOMPARE(filter.log, QStringList({"1:1 S Meier", "2:1 S Huber"}));
        QVERIFY(!form.MyExportFilter);
        QCOMPARE(form.Report().Pages().PageCount(), 2);
        QVERIFY(form.Report().Pages().Pages.front().Items.empty());
        RecordingQrFilter withGroups({eroGroups});
        form.ExportToFilter(withGroups);
        QCOMPARE(withGroups.log, QStringList({"1:0 S Gruppe", "2:1 S Meier", "3:0 S Gruppe", "4:1 S Huber"}));
        // A run without a filter keeps its pages again.
        QVERIFY(!form.Report().Prepare().Pages.front().Items.empty());
        // The workbook filter saves what the run wrote.
        QTemporaryDir dir;
        TMyXLSFilter xls(dir.filePath(QStringLiteral("bericht.xlsx")));
        form.ExportToFilter(xls);
        xls.Finish();
        QVERIFY(xls.ExportOK());
        QCOMPARE(xls.AktRow(), 3);
        QVERIFY(QFileInfo(xls.FileName()).size() > 0);
    }

    // A group level takes its texts always, the field's names and SQL only with a field, and
    // the display format of date and number fields only; without a field Expression stays.
    void benutzerGruppe_data()
    {
        QTest::addColumn<int>("type");  // -1: no field
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("format");
        QTest::newRow("float") << int(ColumnType::Float) << "Betrag" << "Summe Betrag" << "#,##0.00";
        QTest::newRow("date") << int(ColumnType::Timestamp) << "Betrag" << "Summe Betrag" << "#,##0.00";
        QTest::newRow("text: no format") << int(ColumnType::Varchar) << "Betrag" << "Summe Betrag" << "";
        QTest::newRow("no field") << -1 << "alt" << "" << "";
    }
    void benutzerGruppe()
    {
        QFETCH(int, type);
        QFETCH(QString, expression);
        QFETCH(QString, displayName);
        QFETCH(QString, format);
        TReportBenutzerGruppe g;
        g.Expression = QStringLiteral("alt");
        g.DataField = g.DisplayName = g.DisplayFormat = QStringLiteral("alt");
        TMemField f;
        f.FieldName = QStringLiteral("Betrag");
        f.DisplayLabel = QStringLiteral("Summe Betrag");
        f.DataType = ColumnType(std::max(type, 0));
        f.DisplayFormat = QStringLiteral("#,##0.00");
        g.SetParams(type < 0 ? nullptr : &f, true, QStringLiteral("{Name}"), QStringLiteral("Summe {Name}"), 12.5,
                    QStringLiteral("SUM(x)"));
        QVERIFY(g.Summierung);
        QCOMPARE(g.TitelStr, QStringLiteral("{Name}"));
        QCOMPARE(g.SummStr, QStringLiteral("Summe {Name}"));
        QCOMPARE(g.PosText, 12.5);
        QCOMPARE(g.Expression, expression);
        QCOMPARE(g.DataField, type < 0 ? QString() : expression);
        QCOMPARE(g.DisplayName, displayName);
        QCOMPARE(g.DisplayFormat, format);
        QCOMPARE(g.SqlFunc, type < 0 ? QString() : QStringLiteral("SUM(x)"));
    }
};

VARODAN_TEST_MAIN(TestReportCustom)
#include "tst_ReportCustom.moc"
