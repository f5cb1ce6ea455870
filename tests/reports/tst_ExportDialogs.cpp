/*
 * Drives two export dialogs with simulated mouse clicks and checks the options, date range and
 * text file that come out. The setup slot creates a small database and installs shared hooks for
 * the message presenter, the current user and the options dialog; the test slots depend on these,
 * and the cleanup slot resets them. The options dialog is reached through a modal call, so its
 * clicks are queued beforehand. The times dialog is shown without blocking and takes its current
 * date and file choice from replaceable function members.
 */
#include "ConnectionGlobals.h"
#include "DialogMyExportFilter.h"
#include "DlgExportZeiten.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyXLSFilter.h"
#include "NextModal.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The export options dialog and the times export dialog with real clicks.
class TestExportDialogs final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        VARODAN_CREATE_TEST_DB(m_tdb);
        // The tables must exist before the inserts below. One definition can yield several
        // statements, so each is run separately.
        for (const char* name : {"DlgSettings", "Kostenstellen", "Zeiten"})
            for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(m_tdb.db(), sql);
        // 'MS' matches the user name set further down, and monthButtons expects to find it
        // prefilled in EditMa.
        ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('0001', 'MS')"));
        // The entry lies at 08:00 on the last day of January. An export for 1 to 31 January must
        // still contain it, so an end bound compared as midnight of the 31st would make
        // okWritesFile fail.
        ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, Datum, ANZAHL) VALUES ('0001', 'P1', :d, 2)"),
                  {{":d", QDateTime(D(2025, 1, 31), QTime(8, 0))}});
        SetCurrentUserName(QStringLiteral("MS"));
        // Messages are collected in m_messages, which lets badDateRefused count them.
        SetMsgDlgPresenter(RecordMessages(m_messages));
        InstallExportOptionsDialog();
    }
    void cleanupTestCase()
    {
        // The presenter writes into a member of this object, so the hooks are detached while the
        // object still exists.
        SetExportOptionsDialog(nullptr);
        SetMsgDlgPresenter({});
        SetCurrentUserName({});
    }

    // The three choices start checked, are remembered by OK and not by Cancel.
    void optionsRemembered()
    {
        TMyXLSFilter first(QStringLiteral("a.xlsx"));
        // Has to be registered before ShowDialog, which returns only once the dialog is closed.
        OnNextModal(this, [](QWidget* w) {
            auto* dlg = qobject_cast<TDialogMyExportFilter*>(w);
            QVERIFY(dlg);
            auto* title = driver::Child<QCheckBox>(dlg, "cbTitle");
            auto* subTitle = driver::Child<QCheckBox>(dlg, "cbSubTitle");
            QVERIFY(title->isChecked() && subTitle->isChecked() && driver::Child<QCheckBox>(dlg, "cbGroups")->isChecked());
            // Clicks 6 pixels from the left edge, on the box itself. A checkbox stretched wider
            // than its text may not react to a click in its empty middle.
            QTest::mouseClick(subTitle, Qt::LeftButton, {}, QPoint(6, subTitle->height() / 2));
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        });
        QVERIFY(first.ShowDialog());
        QCOMPARE(first.ExportOptions(), (TExportReportOptions{eroTitle, eroGroups}));

        // A new filter object proves that the choices outlive the first one: it must open with the
        // subtitle off and the other two on.
        TMyXLSFilter second(QStringLiteral("b.xlsx"));
        OnNextModal(this, [](QWidget* w) {
            auto* dlg = qobject_cast<TDialogMyExportFilter*>(w);
            QVERIFY(dlg);
            auto* title = driver::Child<QCheckBox>(dlg, "cbTitle");
            QVERIFY(title->isChecked() && !driver::Child<QCheckBox>(dlg, "cbSubTitle")->isChecked() && driver::Child<QCheckBox>(dlg, "cbGroups")->isChecked());
            QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(6, title->height() / 2));
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("CancelBtn")), Qt::LeftButton);
        });
        QVERIFY(!second.ShowDialog());
        // After a cancel the filter reports an empty set, not the choices remembered earlier.
        QCOMPARE(second.ExportOptions(), TExportReportOptions());

        // Built directly and shown without a modal loop, so no queued handler is needed to look at
        // the remembered state.
        TDialogMyExportFilter third;
        third.show();
        QVERIFY(driver::Child<QCheckBox>(&third, "cbTitle")->isChecked());  // the cancelled change was not kept
        QVERIFY(!driver::Child<QCheckBox>(&third, "cbSubTitle")->isChecked());
        if (!qEnvironmentVariableIsEmpty("VARODAN_SHOTS"))
            third.grab().save(qEnvironmentVariable("VARODAN_SHOTS") + QStringLiteral("/DialogMyExportFilter.png"));
    }

    // Today is pinned to 15 January 2025 so that stepping by month crosses a year boundary and
    // reaches a short month.
    void monthButtons()
    {
        TDlgExportZeiten dlg;
        dlg.Today = [] { return D(2025, 1, 15); };
        dlg.Init();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* EditMa = driver::Child<QLineEdit>(&dlg, "EditMa");
        QCOMPARE(EditMa->text(), QStringLiteral("MS"));
        QVERIFY(driver::Child<QRadioButton>(&dlg, "RbEinMa")->isChecked());
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnLetzterMon"), Qt::LeftButton);
        QCOMPARE(dlg.Spec().Von, D(2024, 12, 1));
        QCOMPARE(dlg.Spec().Bis, D(2024, 12, 31));
        // Two steps forward from December 2024 pass January and end in February 2025, whose last
        // day is the 28th.
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnVor"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnVor"), Qt::LeftButton);
        QCOMPARE(dlg.Spec().Von, D(2025, 2, 1));
        QCOMPARE(dlg.Spec().Bis, D(2025, 2, 28));
        // Two steps back must give 31 December again. The end is the real end of the month, not
        // the 28 carried over from February.
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnZurueck"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnZurueck"), Qt::LeftButton);
        QCOMPARE(dlg.Spec().Bis, D(2024, 12, 31));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnAktMon"), Qt::LeftButton);
        QCOMPARE(dlg.Spec().Von, D(2025, 1, 1));
        // With no range chosen, both bounds are invalid dates rather than very early and very late
        // ones.
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnAlles"), Qt::LeftButton);
        QVERIFY(!dlg.Spec().Von.isValid() && !dlg.Spec().Bis.isValid());
        QTest::mouseClick(driver::Child<QRadioButton>(&dlg, "RbAlleMa"), Qt::LeftButton);
        QVERIFY(!dlg.Spec().NurMitarbeiter);
        QTest::keyClicks(EditMa, QStringLiteral("X"));  // typing a name means that employee
        QVERIFY(dlg.Spec().NurMitarbeiter);
        // Visible buttons, line edits and radio buttons at any depth need an accessible name; on
        // failure the object name tells which widget lacks one.
        for (QWidget* w : dlg.findChildren<QWidget*>())
            if (w->isVisibleTo(&dlg) && (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w)
                                         || qobject_cast<QRadioButton*>(w)))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        if (!qEnvironmentVariableIsEmpty("VARODAN_SHOTS"))
            dlg.grab().save(qEnvironmentVariable("VARODAN_SHOTS") + QStringLiteral("/DlgExportZeiten.png"));
    }

    void okWritesFile_data()
    {
        QTest::addColumn<bool>("cancelFile");
        QTest::newRow("file chosen") << false;
        QTest::newRow("file dialog cancelled") << true;
    }
    // Runs once with a chosen file and once with an empty path, which stands for a cancelled file
    // dialog.
    void okWritesFile()
    {
        QFETCH(bool, cancelFile);
        QTemporaryDir dir;
        TDlgExportZeiten dlg;
        dlg.Today = [] { return D(2025, 1, 15); };
        QString proposed;
        const QString target = dir.filePath(QStringLiteral("z.txt"));
        // Takes the place of the real file dialog and keeps the proposed name for the check below.
        dlg.ChooseFile = [&](QWidget*, const QString& name) {
            proposed = name;
            return cancelFile ? QString() : target;
        };
        dlg.Init();
        dlg.show();
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnAktMon"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        // Holds for both rows: cancelling the file choice still closes the dialog as accepted,
        // only without a file.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(proposed, QStringLiteral("Zeiten_MS.txt"));
        QCOMPARE(QFile::exists(target), !cancelFile);
        if (!cancelFile) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Fields are separated by tabs and the line ends in CR LF. Texts are quoted even when
            // empty, while dates and numbers are not, so the empty field after the 2 shows as two
            // tabs in a row. Comparing only the end leaves whatever precedes this row unchecked.
            QVERIFY(f.readAll().endsWith("\"0001\"\t\"P1\"\t31.01.2025 08:00:00\t\"\"\t2\t\t\"\"\t\"\"\t\"\"\r\n"));
        }
    }

    void badDateRefused()
    {
        TDlgExportZeiten dlg;
        bool asked = false;
        dlg.ChooseFile = [&](QWidget*, const QString&) {
            asked = true;
            return QString();
        };
        dlg.Init();
        dlg.show();
        // Not a date in two ways: February has no 31st, and a letter trails the year.
        driver::Child<QLineEdit>(&dlg, "DateEditVon")->setText(QStringLiteral("31.02.2025x"));
        // The list is shared by all test slots, so earlier messages must go before counting.
        m_messages.clear();
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(m_messages.size(), 1);
        // The date check has to come before the file question, and the dialog stays open for a
        // correction.
        QVERIFY(!asked);
        QVERIFY(dlg.isVisible());
    }

private:
    TestDatabase m_tdb;
    QStringList m_messages;
};

VARODAN_TEST_MAIN(TestExportDialogs)
#include "tst_ExportDialogs.moc"
