// Printing the calendar: the rows of the hours, and the print dialog on the way to the preview.
#include "AllParams.h"
#include "ConnectionGlobals.h"
#include "DialogRunnerGuard.h"
#include "DlgKalenderPrint.h"
#include "EntryFixture.h"
#include "ExtIniFile.h"
#include "Global.h"
#include "KalenderPrintRules.h"
#include "KalenderFenster.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "UserOptions.h"
#include "WidgetDriver.h"

#include <QFile>
#include <QImage>
#include <QRadioButton>
#include <QTest>
#include <QComboBox>
#include <QTimeEdit>

// The cases share one test database and the program's global objects, which initTestCase sets up
// once. The rows case checks the arithmetic from hours to rows alone; dialogToPreview follows the
// same numbers through the window, the dialog and the preview callback.
class TestKalenderPrint final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    // QSqlDatabase is a handle: the copy returned here still works on the fixture's one
    // connection.
    QSqlDatabase db() const { return m_fixture.db(); }

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        CreateKalenderTestTables(db());
        // The Kuerzel inserted here has to equal the user name set next, so that the current user
        // is one the tables know.
        ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH) VALUES ('M1', 'AB', 'Anders')"));
        SetCurrentUserName(QStringLiteral("AB"));
        SetGlobal(std::make_unique<TGlobal>());
    }
    void cleanupTestCase()
    {
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
    }

    void rows_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("endRow");
        // 7:00 is 7 * 60 / 15 = row 28. The end is exclusive: 18:00 starts row 72, so the last row
        // is 71.
        QTest::newRow("defaults on 15 minutes") << 7.0 << 18.0 << 15 << 28 << 71;
        // 8.5 hours are half-hour row 17; 12:00 starts row 24, which leaves 23 as the last.
        QTest::newRow("8:30 to 12:00 on 30 minutes") << 8.5 << 12.0 << 30 << 17 << 23;
        QTest::newRow("whole day on 60 minutes") << 0.0 << 24.0 << 60 << 0 << 23;
    }
    void rows()
    {
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(int, unit);
        QFETCH(int, startRow);
        QFETCH(int, endRow);
        const TKalenderPrintRows r = KalenderPrintRows(start, end, unit);
        QCOMPARE(r.startRow, startRow);
        QCOMPARE(r.endRow, endRow);
    }

    // Cancel still previews with the values the dialog opened with (7 to 18, landscape); OK
    // takes the dialog's hours and orientation.
    void dialogToPreview()
    {
        TWindowRequest request;
        request.name = QStringLiteral("FrmKlnd");
        request.right = 2;
        auto w = std::make_unique<TKalenderFenster>(request);
        w->resize(1000, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTime shownVon, shownBis;
        bool shownQuer = false;
        // The runner answers in place of a user. It only reads the controls and rejects, and it
        // fills the captured variables while PrintPreview runs, so they are compared after that
        // call.
        DialogRunnerGuard dialogs(RunnerOf<TDialogKalenderPrint>([&](TDialogKalenderPrint& dlg) {
            shownVon = driver::Child<QTimeEdit>(&dlg, "EditVon")->time();
            shownBis = driver::Child<QTimeEdit>(&dlg, "EditBis")->time();
            shownQuer = driver::Child<QRadioButton>(&dlg, "rbQuer")->isChecked();
            return int(QDialog::Rejected);
        }));
        int previews = 0;
        bool previewLandscape = false;
        QImage previewPage;
        // The replaced callback catches the page and its orientation for the checks; the counter
        // shows that each PrintPreview call leads to exactly one preview, cancelled dialog
        // included.
        w->ShowPrintPreview = [&](const QImage& page, bool landscape, const QString&) {
            ++previews;
            previewLandscape = landscape;
            previewPage = page;
        };
        driver::Child<QComboBox>(w, "CBUnit")->setCurrentIndex(2);  // 15 min
        w->PrintPreview();
        QCOMPARE(shownVon, QTime(7, 0));
        QCOMPARE(shownBis, QTime(18, 0));
        QVERIFY(shownQuer);
        QCOMPARE(previews, 1);
        QVERIFY(previewLandscape);
        QVERIFY(previewPage.width() > previewPage.height());
        // Rows follow the unit chosen in the window: 7 * 4 = 28 and 18 * 4 - 1 = 71.
        QCOMPARE(w->PrintStartRow, 28);
        QCOMPARE(w->PrintEndRow, 71);

        driver::Child<QComboBox>(w, "CBUnit")->setCurrentIndex(3);  // 30 min
        // The second runner changes hours and orientation before accepting, so values left over
        // from the first print would show up in the checks below.
        dialogs.Set(RunnerOf<TDialogKalenderPrint>([&](TDialogKalenderPrint& dlg) {
            driver::Child<QTimeEdit>(&dlg, "EditVon")->setFocus();
            driver::Child<QTimeEdit>(&dlg, "EditVon")->setTime(QTime(8, 30));
            driver::Child<QTimeEdit>(&dlg, "EditBis")->setTime(QTime(12, 0));
            QTest::mouseClick(driver::Child<QRadioButton>(&dlg, "rbHoch"), Qt::LeftButton);
            return int(QDialog::Accepted);
        }));
        w->PrintPreview();
        QCOMPARE(previews, 2);
        QVERIFY(!previewLandscape);
        QVERIFY(previewPage.width() < previewPage.height());
        // On half-hour rows 8:30 gives 17 and 12:00 gives 24 - 1 = 23; the quarter-hour unit would
        // give 34 and 47.
        QCOMPARE(w->PrintStartRow, 17);
        QCOMPARE(w->PrintEndRow, 23);
    }
};

VARODAN_TEST_MAIN(TestKalenderPrint)
#include "tst_KalenderPrint.moc"
