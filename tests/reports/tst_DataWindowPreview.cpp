// A data window's print preview shows the report of its grid: the grid's visible columns.

#include "DataReport.h"
#include "DatenFormular.h"
#include "MemTable.h"
#include "MyJvDBGrid.h"
#include "MyStdPreview.h"
#include "ProgramInfo.h"
#include "RecordingShellHost.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QApplication>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The identity column gets its value from the engine, so the test's INSERT leaves ID out. SATZ is
// the one float column, and its values 1.5 and 2.5 give the sum 4 that the printed text must show
// on a line of its own.
const TableDef kPreviewListe{
    "Vorschauliste", "0.00", SetNone, nullptr,
    {{"ID", ColumnType::Identity}, {"KUERZEL", ColumnType::Varchar, 20}, {"NAME", ColumnType::Varchar, 40},
     {"SATZ", ColumnType::Float}},
};

// A minimal data window bound to the test table. Rows are ordered by KUERZEL, which puts AB before
// CD.
class TPreviewFenster final : public TDatenFormular {
public:
    TPreviewFenster()
        : TDatenFormular(QString(), nullptr, 7, QString(), QString(), 2, QStringLiteral("FrmVorschau"), nullptr)
    {
        setWindowTitle(QStringLiteral("Vorschauliste"));
        SetTableName(QStringLiteral("Vorschauliste"));
        OrderString = QStringLiteral("ORDER BY KUERZEL");
        resize(600, 400);
    }
};

}  // namespace

class TestDataWindowPreview final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The German default locale has to be set before the window formats anything, because the
    // printed text is searched for "1,5" with a decimal comma. The table is created in the
    // fixture's own dialect before the rows go in.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const QString& sql : m_fixture.dialect().createTableStatements(kPreviewListe, false))
            ExecSql(m_fixture.db(), sql);
        for (const auto& [k, n, s] : {std::tuple{"AB", "Anton Berg", 1.5}, {"CD", "Clara Dorn", 2.5}})
            ExecQuery(m_fixture.db(), QStringLiteral("INSERT INTO Vorschauliste (KUERZEL, NAME, SATZ) VALUES (:k, :n, :s)"),
                      {{":k", QString::fromLatin1(k)}, {":n", QString::fromLatin1(n)}, {":s", s}});
        m_host = std::make_unique<RecordingShellHost>();
    }
    // The preview hook is set through a static call and so outlives any single grid. It is emptied
    // here before the shell host goes.
    void cleanupTestCase()
    {
        TMyJvDBGrid::SetPreviewHook({});
        m_host.reset();
    }

    // The preview's pages printed to a PDF read back as text: the window's title, the captions
    // of the columns shown (field names, in the case the engine gives them), their rows and the
    // sum; a hidden column stays out.
    void printPreviewShowsGridColumns()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        TPreviewFenster w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.MemTable().RecordCount(), 2);
        TMyJvDBGrid* grid = w.findChild<TMyJvDBGrid*>();
        QVERIFY(grid);
        // Hiding the column before the preview opens is what the test is about: KUERZEL and SATZ
        // stay, while the values of NAME must not be printed.
        grid->setColumnHidden(w.MemTable().FieldIndex(QStringLiteral("NAME")), true);
        InstallDataReportPreview();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("vorschau.pdf"));
        bool shown = false;
        // The timer is queued before PrintPreview because that call blocks while the modal preview
        // is open; the lambda then runs inside the dialog's event loop. If the active modal widget
        // is not the preview, shown stays false and the check after the call fails.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<TMyStandardPreview*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            // The pages are printed before the dialog is rejected, since rejecting it lets
            // PrintPreview return. The printer is local to the lambda, so it is gone before
            // pdftotext opens the file.
            dialog->PrintPages(printer);
            dialog->reject();
        });
        w.PrintPreview();
        QVERIFY(shown);
        QProcess p;
        // The final "-" sends the text to standard output. With -layout the line structure of the
        // page is kept, which the search for the sum on its own line depends on.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* expected : {"Vorschauliste", "KUERZEL", "SATZ", "AB", "1,5", "CD", "Seite: 1"})
            QVERIFY2(text.contains(QString::fromLatin1(expected), Qt::CaseInsensitive), qPrintable(QString::fromLatin1(expected) + QLatin1Char('\n') + text));
        // AB from the same record was found above, so a missing "Anton Berg" means a hidden column
        // and not a missing row.
        QVERIFY2(!text.contains(QStringLiteral("Anton Berg")), qPrintable(text));
        // The float column's sum on a line of its own.
        QVERIFY2(QRegularExpression(QStringLiteral("\\n *4 *\\n")).match(text).hasMatch(), qPrintable(text));
    }

private:
    TestDatabase m_fixture;
    std::unique_ptr<RecordingShellHost> m_host;
};

VARODAN_TEST_MAIN(TestDataWindowPreview)
#include "tst_DataWindowPreview.moc"
