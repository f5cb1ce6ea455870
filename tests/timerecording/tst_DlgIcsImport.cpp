// The "ics Import" dialog under clicks: a chosen file fills the grid, the project picker button
// sits in the project column only, a chosen project checks every row again, OK imports.
#include "DlgIcsImport.h"
#include "EntryFixture.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "StringgridExt.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "PopUpForm.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

namespace {

// Takes TDialogIcsImport from calendar text to rows in Zeiten. The free functions generate text,
// click a cell or cancel a running progress; the class writes the text to a file and hands its
// path over, either through the ChooseFile hook or by filling EditFileName and calling
// StartImport(). After that gridRows() shows what was read and which remarks the check gave, and
// EntryRows() shows what OK stored. The database is set up once and not cleared between tests, so
// a test that imports must delete its entries at the end: a later one expects Zeiten to be empty.
const char kDlgIcsText[] =
    "BEGIN:VCALENDAR\r\n"
    "BEGIN:VEVENT\r\nDTSTART:20240305T080000\r\nDTEND:20240305T090000\r\nSUMMARY:#P9 falsch\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nDTSTART:20240305T083000\r\nDTEND:20240305T093000\r\nSUMMARY:#P1 Planung\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nDTSTART:20240306T100000\r\nDTEND:20240306T110000\r\nSUMMARY:ohne Projekt\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nDTSTART:20240306T220000\r\nDTEND:20240307T010000\r\nSUMMARY:#P1 Nacht\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// count events of an hour, five a day from 2025 on, all importable on P1
QByteArray manyIcsEvents(int count)
{
    QByteArray text = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < count; ++i) {
        // Whole division picks the day and the remainder the hour, from 8 to 16 in steps of two.
        // For i = 7 that is 2 January at 12:00. One-hour events two hours apart never overlap, so
        // no row is refused for that.
        const QDateTime start(QDate(2025, 1, 1).addDays(i / 5), QTime(8 + 2 * (i % 5), 0));
        text += "BEGIN:VEVENT\r\nDTSTART:" + start.toString(QStringLiteral("yyyyMMddThhmmss")).toLatin1() + "\r\nDTEND:"
                + start.addSecs(3600).toString(QStringLiteral("yyyyMMddThhmmss")).toLatin1() + "\r\nSUMMARY:#P1 Termin\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// Clicks "Abbrechen" of the dialog's progress as soon as the event loop runs.
void cancelProgressSoon(QWidget* dialog)
{
    // Call this before the blocking call it is to cancel: the shot is queued and runs when that
    // call lets events through. It fires once and does nothing if there is no progress dialog at
    // that moment. With the dialog as context it is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, dialog, [dialog] {
        if (auto* progress = dialog->findChild<QProgressDialog*>())
            if (auto* cancel = progress->findChild<QPushButton*>())
                cancel->click();
    });
}

// Takes column before row, while the model's index() wants row first: (3, 2) clicks the start time
// in the second data row. The click goes to the viewport because visualRect() is given in its
// coordinates.
void clickIcsCell(TStringgridExt* grid, int col, int row)
{
    const QRect r = grid->visualRect(grid->model()->index(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

}  // namespace

class TestDlgIcsImport final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QTemporaryDir m_dir;
    QSqlDatabase db() const { return m_fixture.db(); }

    // Uses the same file name each time, so a second call replaces the earlier content and returns
    // the same path. The QFile closes on return, so the text is on disk before the caller uses the
    // path.
    QString writeIcs(const QByteArray& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("termine.ics"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
        return path;
    }
    // Joins columns 1 to 5 of each row: project, its description, start, end and remark. Row 0 is
    // the header and is skipped. Column 6, the import state, is left out and has to be checked on
    // its own.
    QStringList gridRows(const TStringgridExt* grid) const
    {
        QStringList rows;
        for (int r = 1; r < grid->RowCount(); ++r) {
            QStringList cells;
            for (int c = 1; c < 6; ++c)
                cells << grid->Cells(c, r);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        VARODAN_CREATE_TEST_DB(m_fixture);
        // A name without a table definition is passed over.
        for (const char* name : {"Zeiten", "Pausen", "Kostenstellen", "Projekte", "Teilleistungen", "Soll_Ist", "WochenStd", "IniData"})
            if (const TableDef* def = FindTableDef(QString::fromLatin1(name)))
                for (const QString& s : m_fixture.dialect().createTableStatements(*def, false))
                    ExecSql(db(), s);
        ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE) VALUES ('M1', 'AB', 'G1')"));
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P1', 'Projekt eins'), ('P2', 'Projekt zwei')"));
        // Loaded after the inserts, so that the tree knows P1 and P2. P9, used in the calendar
        // text, is deliberately in neither.
        GetPrjTree()->LoadFromDB(true);
    }

    void chooseCorrectAndImport()
    {
        TDialogIcsImport dialog;
        auto* grid = driver::Child<TStringgridExt>(&dialog, "sgImport");
        auto* picker = driver::Child<TPopFormButton>(&dialog, "pfbDaten");
        dialog.SetUserKuerzel(QStringLiteral("AB"));
        QCOMPARE(driver::Child<QLabel>(&dialog, "LabelUser")->text(), QStringLiteral("Diese Zeiten werden für AB importiert:"));
        const QString path = writeIcs(kDlgIcsText);
        // Stands in for the file selection, so the click on the button gets the path without a
        // second dialog.
        dialog.ChooseFile = [&](QWidget*) { return path; };
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(driver::Child<QPushButton>(&dialog, "btnFileName"), Qt::LeftButton);
        const QString day5 = QStringLiteral("05.03.2024");
        const QString day6 = QStringLiteral("06.03.2024");
        const QString day7 = QStringLiteral("07.03.2024");
        // The second event starts at 08:30, inside the first one, yet has no remark: the first
        // cannot be imported, so it does not count as an overlap. The end shows its date only
        // where it differs from the start's, as in the event that runs past midnight.
        QCOMPARE(gridRows(grid),
                 (QStringList{"P9||" + day5 + " 08:00|09:00|Projekt P9 nicht vorhanden", "P1|Projekt eins|" + day5 + " 08:30|09:30|",
                              "||" + day6 + " 10:00|11:00|Projekt fehlt", "P1|Projekt eins|" + day6 + " 22:00|" + day7 + " 01:00|"}));

        // the picker button only in the project column
        clickIcsCell(grid, 1, 1);
        QVERIFY(picker->isVisible());
        const QRect bez = grid->visualRect(grid->model()->index(1, 2));
        // Although the click was in column 1, the button ends at the right edge of column 2, the
        // project's description.
        QCOMPARE(picker->geometry().right(), bez.right());
        clickIcsCell(grid, 3, 2);
        QVERIFY(!picker->isVisible());
        clickIcsCell(grid, 1, 3);
        QVERIFY(picker->isVisible());

        // P2 for the third row; P2 for the first makes it importable and the second now overlaps it
        dialog.ProjectChosen(3, QStringLiteral("P2"), QStringLiteral("Projekt zwei"));
        dialog.ProjectChosen(1, QStringLiteral("P2"), QStringLiteral("Projekt zwei"));
        // The overlap counts across different projects, and the later row gets the remark while
        // the earlier one stays importable.
        QCOMPARE(gridRows(grid),
                 (QStringList{"P2|Projekt zwei|" + day5 + " 08:00|09:00|", "P1|Projekt eins|" + day5 + " 08:30|09:30|zeitliche Überlappung",
                              "P2|Projekt zwei|" + day6 + " 10:00|11:00|", "P1|Projekt eins|" + day6 + " 22:00|" + day7 + " 01:00|"}));
        // The state is read from the accessible text, the form in which a screen reader gets it.
        QCOMPARE(grid->item(2, 6)->data(Qt::AccessibleTextRole).toString(), QStringLiteral("wird nicht importiert"));

        // Each line edit, push button and grid in the dialog needs an accessible name; a new one
        // without it fails here, and the message gives its class.
        for (QWidget* w : dialog.findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<TStringgridExt*>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->metaObject()->className()));
        dialog.grab().save(TestPicturePath(QStringLiteral("grab_DlgIcsImport.png")));

        QTest::mouseClick(driver::Child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // the line over midnight is stored as the entries of its two days
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT PROJ_NR, DATUM, ENDDAT FROM Zeiten ORDER BY DATUM")),
                 (QStringList{"P2|2024-03-05 08:00:00|2024-03-05 09:00:00", "P2|2024-03-06 10:00:00|2024-03-06 11:00:00",
                              "P1|2024-03-06 22:00:00|2024-03-07 00:00:00", "P1|2024-03-07 00:00:00|2024-03-07 01:00:00"}));
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten"));
    }

    // A cancel while reading lists nothing; a cancel while saving writes nothing and keeps the
    // dialog open.
    void cancelReadAndSave()
    {
        MessageBoxRecorder boxes;
        TDialogIcsImport dialog;
        auto* file = driver::Child<QLineEdit>(&dialog, "EditFileName");
        dialog.SetUserKuerzel(QStringLiteral("AB"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The large number keeps the reading going long enough for the queued click to meet a
        // progress dialog.
        file->setText(writeIcs(manyIcsEvents(50000)));
        cancelProgressSoon(&dialog);
        dialog.StartImport();
        QCOMPARE(dialog.Import().Count(), 0);
        // Cancelling the reading is silent, unlike cancelling the save below, which reports
        // itself.
        QCOMPARE(boxes.texts(), QStringList());

        file->setText(writeIcs(manyIcsEvents(250)));
        dialog.StartImport();
        // Read in full this time, which shows that the earlier cancel does not carry over to the
        // next import.
        QCOMPARE(dialog.Import().Count(), 250);
        // the progress shows at once and sees the click while the rows are written
        dialog.ProgressDelayMs = 0;
        cancelProgressSoon(&dialog);
        QTest::mouseClick(driver::Child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Die Zeiten wurden nicht importiert: Der Import wurde abgebrochen.")});
        QVERIFY(dialog.isVisible());
        // The count of 0 proves that no part of the 250 rows remains after the cancel.
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten")), QStringList{"0"});
    }

    // A repeating event is read as its first date: its row says so, whether it is imported or
    // not, and only that date is stored.
    void repeatingEventRowNamesFirstDateOnly()
    {
        TDialogIcsImport dialog;
        auto* grid = driver::Child<TStringgridExt>(&dialog, "sgImport");
        dialog.SetUserKuerzel(QStringLiteral("AB"));
        // Three cases: a weekly rule with a valid project, a list of extra dates without a
        // project, and a single event for comparison.
        driver::Child<QLineEdit>(&dialog, "EditFileName")
            ->setText(writeIcs("BEGIN:VCALENDAR\r\n"
                               "BEGIN:VEVENT\r\nDTSTART:20240311T080000\r\nDTEND:20240311T090000\r\n"
                               "RRULE:FREQ=WEEKLY;COUNT=10\r\nSUMMARY:#P1 Wochenrunde\r\nEND:VEVENT\r\n"
                               "BEGIN:VEVENT\r\nDTSTART:20240312T100000\r\nDTEND:20240312T110000\r\n"
                               "RDATE:20240319T100000,20240326T100000\r\nSUMMARY:Abstimmung\r\nEND:VEVENT\r\n"
                               "BEGIN:VEVENT\r\nDTSTART:20240313T100000\r\nDTEND:20240313T110000\r\n"
                               "SUMMARY:#P2 einmalig\r\nEND:VEVENT\r\n"
                               "END:VCALENDAR\r\n"));
        dialog.StartImport();
        const QString d11 = QStringLiteral("11.03.2024");
        const QString d12 = QStringLiteral("12.03.2024");
        const QString d13 = QStringLiteral("13.03.2024");
        // A row can carry two remarks, joined by a semicolon. The note on the series alone does
        // not stop the import, but the missing project does.
        QCOMPARE(gridRows(grid), (QStringList{"P1|Projekt eins|" + d11 + " 08:00|09:00|Serientermin: nur der erste Termin",
                                              "||" + d12 + " 10:00|11:00|Projekt fehlt; Serientermin: nur der erste Termin",
                                              "P2|Projekt zwei|" + d13 + " 10:00|11:00|"}));
        QVERIFY(grid->item(1, 5)->toolTip().contains(QStringLiteral("weiteren Termine der Serie werden nicht importiert")));
        QVERIFY(grid->item(3, 5)->toolTip().isEmpty());
        QTest::mouseClick(driver::Child<QPushButton>(&dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The weekly event has COUNT=10 but gives one entry, that of 11 March. The one of 12 March
        // is missing because it has no project.
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT PROJ_NR, DATUM FROM Zeiten ORDER BY DATUM")),
                 (QStringList{"P1|2024-03-11 08:00:00", "P2|2024-03-13 10:00:00"}));
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten"));
    }

    void badFileShowsErrorAndEmptiesGrid()
    {
        MessageBoxRecorder boxes;
        TDialogIcsImport dialog;
        auto* file = driver::Child<QLineEdit>(&dialog, "EditFileName");
        dialog.SetUserKuerzel(QStringLiteral("AB"));
        file->setText(writeIcs(kDlgIcsText));
        dialog.StartImport();
        // Four rows are loaded first, so that the counts of 0 below show the list being emptied
        // rather than never filled.
        QCOMPARE(dialog.Import().Count(), 4);
        // An event without the surrounding VCALENDAR. It overwrites the good file under the same
        // path, so the dialog has to read the file again to notice.
        const QString bad = writeIcs("BEGIN:VEVENT\r\nDTSTART:20240305T080000\r\nEND:VEVENT\r\n");
        file->setText(bad);
        dialog.StartImport();
        QVERIFY2(boxes.lastText().contains(bad) && boxes.lastText().contains(QStringLiteral("kein VCALENDAR")),
                 qPrintable(boxes.lastText()));
        QCOMPARE(dialog.Import().Count(), 0);
        // An empty grid still has one blank data row, whose five empty cells are joined by four
        // bars.
        QCOMPARE(gridRows(driver::Child<TStringgridExt>(&dialog, "sgImport")), QStringList{"||||"});
        // a device is refused before it is read, not read for ever
        file->setText(QStringLiteral("/dev/zero"));
        dialog.StartImport();
        // The previous message spoke of the missing VCALENDAR, so this text can only come from a
        // new message for the device.
        QVERIFY2(boxes.lastText().contains(QStringLiteral("keine gewöhnliche Datei")), qPrintable(boxes.lastText()));
        QCOMPARE(dialog.Import().Count(), 0);
    }
};

VARODAN_TEST_MAIN(TestDlgIcsImport)
#include "tst_DlgIcsImport.moc"
