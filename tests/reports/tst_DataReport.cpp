#include "DataReport.h"
#include "FieldText.h"
#include "MemTable.h"
#include "MemTableModel.h"
#include "MyJvDBGrid.h"
#include "MyStdPreview.h"
#include "ReportEngine.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

namespace {

// Name, Betrag (float), Notiz (memo), Aktiv, Datum, Bild (blob), Intern (not visible); two rows.
void fillDataReportTable(TMemTable& table)
{
    const auto add = [&](const char* name, ColumnType type, bool visible = true) {
        TMemField f;
        f.FieldName = QString::fromLatin1(name);
        f.DataType = type;
        f.Size = type == ColumnType::Varchar ? 10 : 0;
        f.Visible = visible;
        table.AddField(f);
    };
    add("Name", ColumnType::Varchar);
    add("Betrag", ColumnType::Float);
    add("Notiz", ColumnType::Clob);
    add("Aktiv", ColumnType::Boolean);
    add("Datum", ColumnType::Timestamp);
    add("Bild", ColumnType::Blob);
    add("Intern", ColumnType::Varchar, false);
    table.Open();
    for (const auto& [name, amount] : {std::pair{"Meier", 1.25}, std::pair{"Huber", 2.25}}) {
        table.Append();
        table.SetFieldValue(QStringLiteral("Name"), QString::fromLatin1(name));
        table.SetFieldValue(QStringLiteral("Betrag"), amount);
        table.SetFieldValue(QStringLiteral("Notiz"), QStringLiteral("lang"));
        table.Post();
    }
}

TReportBand* dataReportBand(const TReport& report, TBandKind kind)
{
    for (const auto& band : report.Bands())
        if (band->Kind == kind)
            return band.get();
    return nullptr;
}

// Captions of the column header, with the alignment of the detail text below each.
QStringList dataReportColumns(const TReport& report)
{
    QStringList out;
    const TReportBand* detail = dataReportBand(report, TBandKind::Detail);
    const TReportBand* header = dataReportBand(report, TBandKind::ColumnHeader);
    for (size_t i = 0; i < header->Controls.size(); ++i) {
        const auto* text = static_cast<const TReportLabel*>(detail->Controls.at(i).get());
        const Qt::Alignment a = text->Alignment;
        out << static_cast<const TReportLabel*>(header->Controls.at(i).get())->Caption
                   + (a & Qt::AlignRight ? QLatin1String(">") : a & Qt::AlignHCenter ? QLatin1String("|") : QLatin1String("<"));
    }
    return out;
}

struct GridFixture {
    TMemTable table;
    TMemTableModel model{&table};
    TMyJvDBGrid grid;
    GridFixture()
    {
        fillDataReportTable(table);
        grid.SetMemModel(&model);
        grid.setColumnHidden(6, true);  // as the data window hides fields not visible
    }
};

}  // namespace

// Reports assembled from a grid's columns or a dataset's fields.
class TestDataReport final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Visible printable fields only, aligned by type, no sums; title, rows and page number print.
    void dataSet()
    {
        TMemTable table;
        fillDataReportTable(table);
        TReport report;
        BuildDataSetReport(report, table, QStringLiteral("Liste"));
        QCOMPARE(dataReportColumns(report), QStringList({"Name<", "Betrag>", "Aktiv|", "Datum|"}));
        QVERIFY(dataReportBand(report, TBandKind::Summary)->Controls.empty());
        QVERIFY(!report.Landscape);
        const TReportPages& pages = report.Prepare();
        const QStringList texts = pages.PageTexts(0);
        for (const char* expected : {"Liste", "Name", "Meier", "Huber", "Seite: 1"})
            QVERIFY2(texts.contains(QString::fromLatin1(expected)), expected);
        QVERIFY(!texts.contains(QStringLiteral("lang")));
        // A picture of the page beside the test program, to look at.
        QImage image(794, 1123, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        pages.Paint(painter, 0);
        painter.end();
        image.save(TestPicturePath(QStringLiteral("data_report_page1.png")));
    }

    // A hidden column and a memo column are left out; the float column gets its sum.
    void grid()
    {
        GridFixture f;
        f.grid.setColumnHidden(0, true);
        TReport report;
        BuildGridReport(report, f.grid, QStringLiteral("Raster"));
        QCOMPARE(dataReportColumns(report), QStringList({"Betrag>", "Aktiv<", "Datum<"}));
        const QStringList texts = report.Prepare().PageTexts(0);
        QVERIFY2(texts.contains(FieldToDisplayText(TFieldKind::fkFloat, 3.5)), qPrintable(texts.join(QLatin1Char('/'))));
        QVERIFY(!texts.contains(QStringLiteral("Meier")));
    }

    // Widths in millimetres at the grid's resolution; the page turns when a column does not fit
    // portrait, and a column that fits neither ends the list.
    void gridWidths_data()
    {
        QTest::addColumn<QList<int>>("widthsMm");  // of Name, Betrag, Aktiv
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("printed");
        QTest::newRow("portrait") << QList<int>{80, 80, 20} << false << 3;
        QTest::newRow("turned") << QList<int>{100, 100, 20} << true << 3;
        QTest::newRow("third left out") << QList<int>{100, 100, 100} << true << 2;
        QTest::newRow("too wide ends the list") << QList<int>{100, 280, 20} << true << 1;
    }
    void gridWidths()
    {
        QFETCH(QList<int>, widthsMm);
        QFETCH(bool, landscape);
        QFETCH(int, printed);
        GridFixture f;
        for (int field = 2; field < f.table.FieldCount(); ++field)
            if (field != 3)
                f.grid.setColumnHidden(field, true);
        const QList<int> fields{0, 1, 3};
        for (int i = 0; i < 3; ++i)
            f.grid.setColumnWidth(fields[i], qRound(widthsMm[i] * f.grid.logicalDpiX() / 25.4));
        TReport report;
        BuildGridReport(report, f.grid, QStringLiteral("Breit"));
        QCOMPARE(report.Landscape, landscape);
        QCOMPARE(int(dataReportBand(report, TBandKind::Detail)->Controls.size()), printed);
        QCOMPARE(report.Prepare().Landscape, landscape);
    }

    // The preview opens over the laid-out pages, also from a grid through the hook the report
    // library installs, and closes again.
    void preview_data()
    {
        QTest::addColumn<int>("way");  // 0 the dataset function, 1 the grid, 2 the grid's dataset
        QTest::newRow("dataset") << 0;
        QTest::newRow("grid") << 1;
        QTest::newRow("grid dataset") << 2;
    }
    void preview()
    {
        QFETCH(int, way);
        GridFixture f;
        f.grid.ReportCaption = QStringLiteral("Vorschau");
        InstallDataReportPreview();
        QString shownTitle;
        QTimer::singleShot(0, this, [&shownTitle] {
            if (auto* dialog = qobject_cast<TMyStandardPreview*>(QApplication::activeModalWidget())) {
                shownTitle = dialog->Title();
                dialog->reject();
            }
        });
        if (way == 0)
            PreviewDataSet(f.table, QStringLiteral("Vorschau"));
        else if (way == 1)
            f.grid.GridPreview();
        else
            f.grid.DataSetPreview();
        TMyJvDBGrid::SetPreviewHook({});
        QCOMPARE(shownTitle, QStringLiteral("Vorschau"));
    }
};

VARODAN_TEST_MAIN(TestDataReport)
#include "tst_DataReport.moc"
