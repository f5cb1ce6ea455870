/*
 * Tests the settings dialog of the time sheet by typing and clicking in it, then reading back its
 * getters and its stored profile lines. The slots share one test database, filled once before the
 * first test, while each test builds its own dialog, so no input carries over. Most widgets are
 * looked up by object name, so renaming one in the dialog breaks the lookup here. Tests that send
 * mouse clicks first show the dialog and wait until its window is exposed; those on the profile
 * text work on a dialog that is never shown.
 */
#include "DlgStdZ.h"
#include "FixedPopUpForms.h"
#include "MessageBoxRecorder.h"
#include "PopFormButton.h"
#include "MessageDlg.h"
#include "MyJvColorButton.h"
#include "StzFixture.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QComboBox>

namespace {

// Replaces the message presenter for its own lifetime, so that a message leaves its text in texts
// instead of waiting for a click. The destructor puts the old presenter back, also when a failed
// QVERIFY leaves the test early. Declare it before the dialog, as okCheck does, so that it
// outlives the dialog.
struct StzDlgMessages {
    QStringList texts;
    TMsgDlgPresenter old;
    StzDlgMessages()
    {
        old = SetMsgDlgPresenter(RecordMessages(texts));
    }
    ~StzDlgMessages() { SetMsgDlgPresenter(old); }
};

// Searches by accessible name. Returns the first match among the children or nullptr, so the
// caller has to check the result before clicking.
QPushButton* stzDlgButton(QWidget& dlg, const QString& accessible)
{
    for (QPushButton* b : dlg.findChildren<QPushButton*>())
        if (b->accessibleName() == accessible)
            return b;
    return nullptr;
}

}  // namespace

// The time sheet's settings dialog under real keys and clicks: months, the employee check
// (which keeps the dialog open), the rights preset, alternative texts, footer variables and
// the stored conditional columns.
class TestDlgStdZ final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture writes into the database, so the database has to be created first. The
        // employee MS, accepted below where XX is not, has to be known there.
        VARODAN_CREATE_TEST_DB(m_tdb);
        FillStzFixture(m_tdb, m_dir.path());
    }
    void cleanupTestCase() { FreeStzFixture(); }

    void okCheck_data()
    {
        // The column "messages" is the number of message boxes the OK click may raise: 0 when the
        // dialog closes, 1 when it stays open.
        QTest::addColumn<QString>("ma");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("messages");
        QTest::newRow("one employee") << "MS" << "" << true << 0;
        QTest::newRow("all") << "*" << "" << true << 0;
        // MS alone passes in the first row, so it is the XX after the comma that holds the dialog
        // open.
        QTest::newRow("unknown name keeps the dialog open") << "MS,XX" << "" << false << 1;
        // The filter is an SQL condition that admits MS alone, so LE is refused here.
        QTest::newRow("outside the rights") << "LE" << "(KUERZEL = 'MS')" << false << 1;
    }
    void okCheck()
    {
        QFETCH(QString, ma);
        QFETCH(QString, filter);
        StzDlgMessages messages;
        TDialogStundenzettel dlg;
        dlg.SetReportRechteFilter(filter);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // A filter can preset this field, as rightsPreset shows. Selecting the whole text makes
        // the typed keys replace it; otherwise the name would be added to the preset one.
        driver::Child<QLineEdit>(&dlg, "EditMa")->selectAll();
        QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditMa"), ma);
        driver::Child<QLineEdit>(&dlg, "EditMonat1")->selectAll();
        // Typed with a dot where monthPickers uses a slash; both are read as month and two-digit
        // year, so 02.23 is February 2023.
        QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditMonat1"), QStringLiteral("02.23"));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        // The dialog is shown and not run with exec(), so the click returns here. result() starts
        // as Rejected, which is what a dialog kept open still reports.
        QTEST(dlg.result() == QDialog::Accepted, "accepted");
        QTEST(int(messages.texts.size()), "messages");
        // The months are compared in the refused rows too: a failed employee check must not lose
        // them.
        QCOMPARE(dlg.MonatVon(), QDate(2023, 2, 1));
        QCOMPARE(dlg.MonatBis(), QDate(2023, 2, 1));  // "bis" empty: one month
        if (dlg.result() == QDialog::Accepted) {
            const TStundenzettelSetup s = dlg.StundenzettelSetup();
            // The setup holds a month as year times 100 plus month: 2023 * 100 + 2 = 202302.
            QCOMPARE(s.MonatVon, 202302);
            QCOMPARE(s.MonatBis, 202302);
            QCOMPARE(s.Mitarbeiter, ma);
        }
    }

    // The month pickers: "bis" starts at "von" while empty; a month button writes "mm/yy".
    void monthPickers()
    {
        TDialogStundenzettel dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        driver::Child<QLineEdit>(&dlg, "EditMonat1")->setText(QStringLiteral("05/23"));
        auto* BtnMonat2 = driver::Child<TPopFormButton>(&dlg, "BtnMonat2");
        QTest::mouseClick(BtnMonat2, Qt::LeftButton);
        // The cast gives nullptr if the button holds another kind of form, which the next line
        // catches before the picker is used.
        auto* picker = qobject_cast<TPopUpFormWahlMonat*>(BtnMonat2->PaletteForm());
        QVERIFY(picker);
        QCOMPARE(picker->MarkedMonth(), 5);
        // Buttons counts from 0, so index 8 is September. The year comes over from the first month
        // field, which gives 09/23.
        QTest::mouseClick(picker->Buttons[8], Qt::LeftButton);
        // The comparison is repeated while events are processed, so the text may arrive after the
        // click has returned.
        QTRY_COMPARE(driver::Child<QLineEdit>(&dlg, "EditMonat2")->text(), QStringLiteral("09/23"));
        QCOMPARE(dlg.MonatBis(), QDate(2023, 9, 1));
    }

    // A filter that names a single employee fills the employee field by itself. The column carries
    // its table name here, unlike in okCheck, and the employee has to be found in the condition
    // all the same.
    void rightsPreset()
    {
        TDialogStundenzettel dlg;
        dlg.SetReportRechteFilter(QStringLiteral("(Kostenstellen.KUERZEL = 'LE')"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditMa")->text(), QStringLiteral("LE"));
        QVERIFY(driver::Child<QLabel>(&dlg, "LblMaHint")->text().isEmpty());
    }

    // "alternativ" enables the weekday grid; Sunday comes from its seventh row; footer
    // variables go into the memo last entered; its line breaks are dropped.
    void texts()
    {
        TDialogStundenzettel dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        driver::Child<QLineEdit>(&dlg, "EditMa")->setText(QStringLiteral("MS"));
        driver::Child<QTabBar>(&dlg, "PageControl")->setCurrentIndex(1);
        auto* SgDays = driver::Child<QTableWidget>(&dlg, "SgDays");
        QVERIFY(!SgDays->isEnabled());
        auto* RbDayAlt = driver::Child<QRadioButton>(&dlg, "RbDayAlt");
        RbDayAlt->setFocus();
        // Space checks the radio button as a user would, so the switch that enables the grid is
        // tested through the key and not through setChecked.
        QTest::keyClick(RbDayAlt, Qt::Key_Space);
        QVERIFY(RbDayAlt->isChecked());
        QVERIFY(SgDays->isEnabled());
        SgDays->setFocus();
        // Row 0 holds the headings, so the weekdays run from row 1, Monday, to row 7, Sunday. The
        // stored numbers begin with Sunday instead: row 7 ends up as 101 and row 1 as 102 below.
        for (const auto& [row, text] : {std::pair{7, "Sonntag"}, std::pair{1, "Montag"}}) {
            SgDays->setCurrentCell(row, 1);
            QTest::keyClick(SgDays, Qt::Key_F2);
            // F2 opens the cell editor, which takes the focus. Had it not opened, the keys would
            // go to the wrong widget, so the editor must exist and differ from the grid.
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(editor && editor != SgDays);
            QTest::keyClicks(editor, QString::fromLatin1(text));
            QTest::keyClick(editor, Qt::Key_Return);
        }

        auto* MemoMitte = driver::Child<QPlainTextEdit>(&dlg, "MemoMitte");
        MemoMitte->selectAll();
        // The click enters the memo, which makes it the target of the variable buttons, but it
        // also drops the selection. Ctrl+A selects again, so the typing replaces the preset text.
        QTest::mouseClick(MemoMitte->viewport(), Qt::LeftButton);
        QTest::keyClick(MemoMitte, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(MemoMitte, QStringLiteral("Zeile 1"));
        QTest::keyClick(MemoMitte, Qt::Key_Return);
        QTest::keyClicks(MemoMitte, QStringLiteral("Zeile 2 "));
        QPushButton* datum = stzDlgButton(dlg, QStringLiteral("Datum"));
        QVERIFY(datum);
        // The variable goes in at the cursor, behind the blank typed at the end of the second
        // line.
        QTest::mouseClick(datum, Qt::LeftButton);
        QCOMPARE(MemoMitte->toPlainText(), QStringLiteral("Zeile 1\nZeile 2 [Datum]"));

        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const QMap<int, QString> list = dlg.SprList();
        QCOMPARE(list.value(101), QStringLiteral("Sonntag"));
        QCOMPARE(list.value(102), QStringLiteral("Montag"));
        // Nothing takes the place of the dropped break, so the two lines meet as "Zeile 1Zeile 2".
        QCOMPARE(list.value(1002), QStringLiteral("Zeile 1Zeile 2 [Datum]"));
        QCOMPARE(list.value(0), QStringLiteral("Stundenzettel"));
        QVERIFY(!list.value(201).isEmpty());  // standard month names
    }

    void customDataRoundTrip()
    {
        TDialogStundenzettel dlg;
        // An entry has four fields separated by tabs. The empty line between the two entries is
        // skipped, and the blanks around the second entry are trimmed.
        dlg.ApplyProfileText(QStringLiteral("{LOCALIZED=OFF}\r\nSpinLeerspalten.Value=2\r\n[CustomData]\r\n"
                                            "Bezahlt\tBezahlt\t=\tja\r\n\r\n Alt\tWeg\t>\t1 \r\n"),
                             QStringLiteral("Test"));
        QCOMPARE(dlg.ZusSpList().size(), size_t(2));
        QVERIFY(dlg.ZusSpList()[0].pp.has_value());
        QVERIFY(!dlg.ZusSpList()[1].pp.has_value());
        const QStringList lines = dlg.ProfileLines();
        const int at = int(lines.indexOf(QStringLiteral("[CustomData]")));
        QVERIFY(at >= 0);
        // [CustomData] is the last section, so all lines behind it are entries. "Weg" comes back
        // as an empty second field, while the other three fields of that entry survive.
        QCOMPARE(lines.mid(at + 1), (QStringList{"Bezahlt\tBezahlt\t=\tja", "Alt\t\t>\t1"}));
        QCOMPARE(dlg.StundenzettelSetup().Zusatzspalten, lines.mid(at + 1));
    }

    // Stored settings keep the user's words only: the language's fixed cells, the grid sizes
    // and the list items stay out, footer variables are stored by number. Read back, the fixed
    // cells (drawn bold) stay those of the language shown.
    void storedTranslation()
    {
        TDialogStundenzettel dlg;
        // The table takes row then column, the stored key takes column then row: item(11, 1)
        // becomes cells[1,11].
        driver::Child<QTableWidget>(&dlg, "SgSonst")->item(11, 1)->setText(QStringLiteral("Rest"));
        driver::Child<QPlainTextEdit>(&dlg, "MemoRechts")->setPlainText(QStringLiteral("Seite [Seite] von [Seitenzahl]"));
        QStringList lines = dlg.ProfileLines();
        QCOMPARE(lines.value(0), QStringLiteral("{LOCALIZED=OFF}"));
        QVERIFY(lines.contains(QStringLiteral("SgSonst.cells[1,11]=Rest")));
        QVERIFY(lines.contains(QStringLiteral("MemoRechts.Line0=Seite [3030] von [3037]")));
        // Matches what the language supplies: cells in column 0 or row 0 of a grid, row and column
        // counts, the items of the two combo boxes and the text of cbVari.
        static const QRegularExpression language(QStringLiteral(R"(^(Sg\w+\.(cells\[0,|cells\[\d+,0\]|RowCount|ColCount)|(cbSumSp|cbVari)\.Item\d|cbVari\.Text=))"));
        for (const QString& line : lines)  // empty cells carry no word
            QVERIFY2(line.endsWith(u'=') || !language.match(line).hasMatch(), qPrintable(line));

        // a setting written in another language
        lines.insert(1, QStringLiteral("SgSonst.cells[0,11]=Remaining leave"));
        // Goes behind the LOCALIZED line and ahead of the stored lines. Were this count taken
        // over, the grid would shrink to three rows and row 11, which later lines fill, would be
        // gone.
        lines.insert(1, QStringLiteral("SgSonst.RowCount=3"));
        lines.insert(1, QStringLiteral("cbSumSp.Item0=last page right"));
        // A fresh dialog, so "Rest" can come from the profile text alone.
        TDialogStundenzettel other;
        other.ApplyProfileText(lines.join(QStringLiteral("\r\n")), QStringLiteral("Test"));
        QCOMPARE(driver::Child<QTableWidget>(&other, "SgSonst")->rowCount(), 17);
        QCOMPARE(driver::Child<QTableWidget>(&other, "SgSonst")->item(11, 0)->text(), QStringLiteral("Resturlaub"));
        QVERIFY(driver::Child<QTableWidget>(&other, "SgSonst")->item(11, 0)->font().bold());
        QCOMPARE(driver::Child<QTableWidget>(&other, "SgSonst")->item(11, 1)->text(), QStringLiteral("Rest"));
        QCOMPARE(driver::Child<QComboBox>(&other, "cbSumSp")->itemText(0), QStringLiteral("letzte Seite rechts"));
        QCOMPARE(driver::Child<QPlainTextEdit>(&other, "MemoRechts")->toPlainText(), QStringLiteral("Seite [Seite] von [Seitenzahl]"));
    }

    void accessibleNames()
    {
        TDialogStundenzettel dlg;
        // Pictures of the pages, each grabbed as shown.
        QTemporaryDir pictures;
        dlg.resize(900, 700);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        for (int page = 0; page < driver::Child<QTabBar>(&dlg, "PageControl")->count(); ++page) {
            // Switching the page before the grab makes each page lay itself out and paint once;
            // the pictures go away with the temporary folder.
            driver::Child<QTabBar>(&dlg, "PageControl")->setCurrentIndex(page);
            QVERIFY(dlg.grab().save(pictures.filePath(QStringLiteral("stundenzettel-dialog-%1.png").arg(page + 1))));
        }
        for (QWidget* w : dlg.findChildren<QWidget*>()) {
            const bool operated = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)
                                  || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTableWidget*>(w)
                                  || qobject_cast<QSpinBox*>(w);
            // Qt gives its internal child widgets names that begin with "qt_"; the dialog does not
            // name those, so they are left out.
            if (operated && !w->objectName().startsWith(QLatin1String("qt_")) && w->isVisibleTo(&dlg)
                && w->inherits("QAbstractSpinBox") == false)
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->metaObject()->className() + QStringLiteral(" ") + w->objectName()));
        }
    }

private:
    // Kept in the test object because the slots work on the same data from initTestCase to
    // cleanupTestCase.
    TestDatabase m_tdb;
    QTemporaryDir m_dir;
};

// The .moc file has to be included below because a class with Q_OBJECT is declared in a .cpp file;
// without it the meta-object is missing at link time.
VARODAN_TEST_MAIN(TestDlgStdZ)
#include "tst_DlgStdZ.moc"
