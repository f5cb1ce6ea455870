// Appointments dropped from the mail program, read through a fake source: the drag test, the
// booking question and its three roads, the writer on both engines, and what is not booked.
#include "DlgDropTermine.h"
#include "DlgPlannerItemZeitDrop.h"
#include "DropTermineWork.h"
#include "EntryFixture.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "TaskDialog.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "MyMaskEdit.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Stands in for the mail program. A test fills selection beforehand, and ReadSelection hands out a
// copy, reports success and leaves the error text alone.
class TFakeAppointments final : public TAppointmentSource {
public:
    TAppointmentSelection selection;
    // Counts the calls, so a test can tell a drop refused after reading from one refused without
    // asking the source.
    int reads = 0;
    bool Available() const override { return true; }
    bool ReadSelection(TAppointmentSelection& s, QString&) override
    {
        ++reads;
        s = selection;
        return true;
    }
};

// A null time gives an invalid QDateTime, which is how the tests make an item without an end. The
// note follows from the title: "Review" gets "Text von Review".
TDropTermin dropTermin(const char* title, const char* from, const char* to)
{
    const auto at = [](const char* t) {
        return t ? QDateTime::fromString(QString::fromLatin1(t), QStringLiteral("yyyy-MM-dd hh:mm")) : QDateTime();
    };
    TDropTermin t;
    t.TerminTitel = QString::fromLatin1(title);
    t.StartTime = at(from);
    t.EndTime = at(to);
    t.Bemerk = QStringLiteral("Text von ") + t.TerminTitel;
    return t;
}

// Answers the question with the command link id and keeps its content.
QString* g_dropContent = nullptr;
// The ids used here are 100 to book as dropped, 101 to ask first and 102 for no. The answer stays
// installed until cleanup removes it.
void answerDropQuestion(int id)
{
    // The id is captured by value because the responder runs after this function has returned.
    SetTaskDialogResponder([id](TTaskDialogWindow& w) {
        // Copied before the click, which answers the question and may close its window. A question
        // without a content label leaves an empty string.
        if (g_dropContent)
            *g_dropContent = w.ContentLabel() ? w.ContentLabel()->text() : QString();
        QTest::mouseClick(w.Button(id), Qt::LeftButton);
    });
}

}  // namespace

// A test prepares a drop with dropItems, lets CheckDrop read it, and then books through
// CheckSaveDroppedTermine, which asks the question, or straight through SaveDroppedTermine. What
// was written is read back with zeiten. Employees, rates and projects are set up once and shared,
// while Zeiten is emptied before each test. Modal windows are answered by a responder or a timer
// that must be in place before the booking call, since that call does not return until they are
// closed.
class TestDropTermine final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QSqlDatabase db() const { return m_fixture.db(); }
    // Sorted by start, so expected rows are listed in time order whatever order they were written
    // in. Fields are joined with "|", and an empty partial service shows as "||".
    QStringList zeiten() const
    {
        return EntryRows(db(), QStringLiteral("SELECT NR, PROJ_NR, TEILLEIST, DATUM, ENDDAT, ANZAHL, BEZEICH, KOSTEN, GRUPPE FROM Zeiten ORDER BY DATUM"));
    }
    std::shared_ptr<TFakeAppointments> m_source;
    std::unique_ptr<TDropTerminListZeiten> m_list;

    // A drop of these items from an appointment folder.
    void dropItems(std::vector<TDropTermin> items, int itemType = 1)
    {
        // A new source for each drop starts the read count at 0. The list shares it, so the test
        // can still look at the count afterwards.
        m_source = std::make_shared<TFakeAppointments>();
        m_source->selection.folderName = QStringLiteral("Postfach|Kalender");
        // 1 is an appointment folder; the tests also pass 0 for mail and 3 for tasks.
        m_source->selection.defaultItemType = itemType;
        m_source->selection.items = std::move(items);
        m_list = std::make_unique<TDropTerminListZeiten>(m_source, db());
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(0);
        // askFirstWithOne expects this dialog for a single appointment.
        RegisterDropItemDialog();
        VARODAN_CREATE_TEST_DB(m_fixture);
        // A name without a table definition is skipped here, so a misspelt one shows up only when
        // a later statement misses the table.
        for (const char* name : {"Zeiten", "Pausen", "Kostenstellen", "Projekte", "Teilleistungen", "StdSatzHistory", "Soll_Ist", "WochenStd", "IniData"})
            if (const TableDef* def = FindTableDef(QString::fromLatin1(name)))
                for (const QString& s : m_fixture.dialect().createTableStatements(*def, false))
                    ExecSql(db(), s);
        // The two employees differ in group and, below, in hourly rate, so a booked row shows
        // whose data was used: AB is M1 with G1 and 50, CD is M2 with G2 and 30.
        ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE) VALUES ('M1', 'AB', 'G1'), ('M2', 'CD', 'G2')"));
        // The rates apply from 2020, well before the appointments of May 2024.
        ExecQuery(db(), QStringLiteral("INSERT INTO StdSatzHistory (NR, AbDatum, KOST_EIN) VALUES ('M1', :a, 50), ('M2', :a, 30)"),
                  {{QStringLiteral(":a"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P1', 'Projekt eins'), ('P2', 'Projekt zwei')"));
        GetPrjTree()->LoadFromDB(true);
    }
    void init() { ExecSql(db(), QStringLiteral("DELETE FROM Zeiten")); }
    // Runs after a failed test as well, so an old answer cannot click away a question in the next
    // one.
    void cleanup() { SetTaskDialogResponder(nullptr); }

    void dragOver_data()
    {
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("mail item") << QStringList{"RenPrivateSourceFolder", "FileGroupDescriptor", "Object Descriptor"} << true;
        // The folder format alone is not enough: this row has it just like the mail item and is
        // still refused.
        QTest::newRow("link") << QStringList{"RenPrivateSourceFolder", "FileGroupDescriptor", "UniformResourceLocator"} << false;
        QTest::newRow("file") << QStringList{"FileGroupDescriptor", "text/uri-list"} << false;
    }
    void dragOver()
    {
        QFETCH(QStringList, formats);
        QFETCH(bool, accepted);
        // The selection stays empty because the decision rests on the format names.
        dropItems({});
        QCOMPARE(m_list->DragOver(formats), accepted);
        // without the mail program nothing is accepted
        QVERIFY(!TDropTerminListZeiten().DragOver(formats));
    }

    void unavailableSourceSaysSo()
    {
        MessageBoxRecorder boxes;
        // Built without a source, the list has nothing to read from, and the reason comes back in
        // the check's error text.
        TDropTerminListZeiten list;
        const TDropCheck check = list.CheckDrop("descriptor");
        QVERIFY(!check);
        QCOMPARE(check.error, QStringLiteral("Outlook ist auf diesem Rechner nicht verfügbar."));
        QCOMPARE(boxes.lastText(), QString());  // the window says it
    }

    void mailFolderAsksNothing()
    {
        dropItems({dropTermin("Mail", "2024-05-06 09:00", "2024-05-06 10:00")}, 0);
        QVERIFY(m_list->CheckDrop("descriptor").error.isEmpty());  // refused, but nothing went wrong
        QVERIFY(!m_list->CheckDrop("descriptor"));
        QVERIFY(!m_list->CheckDrop(QByteArray()));
        // One read for each of the two checks with a descriptor.
        QCOMPARE(m_source->reads, 2);  // the empty descriptor reads nothing
        QVERIFY(!m_list->isAppointment());
    }

    void questionText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("teillst");
        QTest::addColumn<QString>("text");
        // A count of 1 with no partial service gives the singular and ends the target at the
        // project. The second row has 3 and T1, which gives the plural and adds the partial
        // service after a comma.
        QTest::newRow("one") << 1 << "" << "Soll dieser Termin als Arbeitszeit für AB auf Projekt P1 gebucht werden?";
        QTest::newRow("several, partial service")
            << 3 << "T1" << "Sollen diese Termine als Arbeitszeit für AB auf Projekt P1, Teilleistung T1 gebucht werden?";
    }
    void questionText()
    {
        QFETCH(int, count);
        QFETCH(QString, teillst);
        QFETCH(QString, text);
        QCOMPARE(DropQuestionText(count, QStringLiteral("AB"), QStringLiteral("P1"), teillst), text);
    }

    void yesBooksAsDropped()
    {
        dropItems({dropTermin("Review", "2024-05-06 09:00", "2024-05-06 10:20")});
        QVERIFY(m_list->CheckDrop("descriptor"));
        QCOMPARE(m_list->FolderName(), QStringLiteral("Postfach|Kalender"));
        answerDropQuestion(100);
        QVERIFY(CheckSaveDroppedTermine(*m_list, nullptr, QStringLiteral("AB"), QStringLiteral("P1"), QStringLiteral("Projekt eins"),
                                        QString(), QString(), QString()));
        // 09:00 to 10:20 is 80 minutes, or 1.33333 hours, and at 50 an hour that costs 66.6667. M1
        // and G1 were found through the short name AB.
        QCOMPARE(zeiten(), QStringList{"M1|P1||2024-05-06 09:00:00|2024-05-06 10:20:00|1.33333|Review|66.6667|G1"});
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT ANZAHL, KOSTEN FROM Zeiten"));
        QVERIFY(q.next());
        // The row text above shows too few digits for this. The hours are stored rounded to eight
        // places, and QCOMPARE on doubles is strict enough to tell 1.33333333 from 4/3.
        QCOMPARE(q.value(0).toDouble(), 1.33333333);
        // The cost is worked out from the rounded hours, not from the exact 80 minutes.
        QCOMPARE(q.value(1).toDouble(), 1.33333333 * 50);
    }

    void noBooksNothing()
    {
        dropItems({dropTermin("Review", "2024-05-06 09:00", "2024-05-06 10:20")});
        QVERIFY(m_list->CheckDrop("descriptor"));
        answerDropQuestion(102);
        // Answering no makes the call return false, the same result as when nothing could be
        // booked.
        QVERIFY(!CheckSaveDroppedTermine(*m_list, nullptr, QStringLiteral("AB"), QStringLiteral("P1"), QString(), QString(),
                                         QString(), QString()));
        QCOMPARE(zeiten(), QStringList());
    }

    void askFirstWithThree()
    {
        dropItems({dropTermin("Eins", "2024-05-06 08:00", "2024-05-06 09:00"), dropTermin("Zwei", "2024-05-06 10:00", "2024-05-06 10:30"),
                   dropTermin("Drei", "2024-05-07 13:00", "2024-05-07 15:00")});
        QVERIFY(m_list->CheckDrop("descriptor"));
        answerDropQuestion(101);
        QString memo;
        // The booking call below blocks in a modal dialog, so the input has to be queued first.
        // The zero timer fires once an event loop is running.
        QTimer::singleShot(0, this, [&memo] {
            auto* dialog = qobject_cast<TDialogDropTermine*>(QApplication::activeModalWidget());
            // Leaves only the lambda if another window is active; the test function itself goes
            // on.
            QVERIFY(dialog);
            memo = driver::Child<QPlainTextEdit>(dialog, "MemoTermine")->toPlainText();
            auto* editPrj = driver::Child<QLineEdit>(dialog, "EditPrj");
            // The field comes up filled from the call's arguments, and typing without clearing
            // would add to that text.
            editPrj->clear();
            QTest::keyClicks(editPrj, QStringLiteral("P2"));
            auto* editMa = driver::Child<QLineEdit>(dialog, "EditMa");
            editMa->clear();
            QTest::keyClicks(editMa, QStringLiteral("CD"));
            QTest::mouseClick(driver::Child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        });
        QVERIFY(CheckSaveDroppedTermine(*m_list, nullptr, QStringLiteral("AB"), QStringLiteral("P1"), QStringLiteral("Projekt eins"),
                                        QString(), QString(), QString()));
        // One line for each of the three appointments.
        QCOMPARE(memo.split(QLatin1Char('\n')).size(), 3);
        // What was typed wins over the AB and P1 passed in: the rows are on M2 and P2, with CD's
        // rate. Half an hour at 30 costs 15, two hours cost 60.
        QCOMPARE(zeiten(), (QStringList{"M2|P2||2024-05-06 08:00:00|2024-05-06 09:00:00|1|Eins|30|G2",
                                        "M2|P2||2024-05-06 10:00:00|2024-05-06 10:30:00|0.5|Zwei|15|G2",
                                        "M2|P2||2024-05-07 13:00:00|2024-05-07 15:00:00|2|Drei|60|G2"}));
    }

    void askFirstWithOne()
    {
        dropItems({dropTermin("Review", "2024-05-06 09:00", "2024-05-06 10:20")});
        QVERIFY(m_list->CheckDrop("descriptor"));
        answerDropQuestion(101);
        QString shownTaetig;
        QTimer::singleShot(0, this, [&shownTaetig] {
            // A single appointment opens this dialog with its own time fields, not the
            // TDialogDropTermine used for several.
            auto* dialog = qobject_cast<TDialogPlannerItemZeitDrop*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shownTaetig = dialog->Taetig();
            auto* end = driver::Child<TMyMaskEdit>(dialog, "EditEnd");
            // Selecting the old time first lets the typed one replace it.
            end->selectAll();
            QTest::keyClicks(end, QStringLiteral("11:00"));
            QTest::mouseClick(driver::Child<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
            // If OK did not close the dialog, its modal loop would keep the test waiting, so it is
            // closed here and the checks below fail instead.
            if (dialog->isVisible())
                dialog->reject();
        });
        QVERIFY(CheckSaveDroppedTermine(*m_list, nullptr, QStringLiteral("AB"), QStringLiteral("P1"), QStringLiteral("Projekt eins"),
                                        QString(), QString(), QString()));
        QCOMPARE(shownTaetig, QStringLiteral("Review"));
        // With the end moved to 11:00 the hours and cost are worked out again: 2 hours at 50 make
        // 100.
        QCOMPARE(zeiten(), QStringList{"M1|P1||2024-05-06 09:00:00|2024-05-06 11:00:00|2|Review|100|G1"});
    }

    void unknownEmployeeBooksNothing()
    {
        dropItems({dropTermin("Review", "2024-05-06 09:00", "2024-05-06 10:20")});
        QVERIFY(m_list->CheckDrop("descriptor"));
        // Called directly, so no question comes up. XY is not among the short names in
        // Kostenstellen, and the save returns false.
        QVERIFY(!m_list->SaveDroppedTermine(QStringLiteral("P1"), QString(), QStringLiteral("XY")));
        QCOMPARE(zeiten(), QStringList());
    }

    void notBookedItemsNamed()
    {
        // One item without an end, one that ends an hour before it starts, and one that can be
        // booked.
        dropItems({dropTermin("Aufgabe", "2024-05-06 09:00", nullptr), dropTermin("Verkehrt", "2024-05-06 11:00", "2024-05-06 10:00"),
                   dropTermin("Gut", "2024-05-06 12:00", "2024-05-06 13:00")});
        QVERIFY(m_list->CheckDrop("descriptor"));
        QString content;
        g_dropContent = &content;
        answerDropQuestion(100);
        // One bookable item is enough for true, even though the other two are left out.
        QVERIFY(CheckSaveDroppedTermine(*m_list, nullptr, QStringLiteral("AB"), QStringLiteral("P1"), QString(), QString(),
                                        QString(), QString()));
        // The pointer leads to a local string, so it has to be cleared before the test returns.
        g_dropContent = nullptr;
        QVERIFY2(content.contains(QStringLiteral("Aufgabe")) && content.contains(QStringLiteral("wird nicht gebucht: Aufgabe ohne Ende"))
                     && content.contains(QStringLiteral("wird nicht gebucht: Ende nicht nach Beginn")),
                 qPrintable(content));
        // Only the third item is written: one hour at 50.
        QCOMPARE(zeiten(), QStringList{"M1|P1||2024-05-06 12:00:00|2024-05-06 13:00:00|1|Gut|50|G1"});
        // nothing bookable: nothing written, false
        dropItems({dropTermin("Aufgabe", "2024-05-06 09:00", nullptr)}, 3);
        // Unlike a mail folder, a task folder passes this check; the item without an end is turned
        // down only when saving.
        QVERIFY(m_list->CheckDrop("descriptor"));
        QVERIFY(m_list->isTask());
        QVERIFY(!m_list->SaveDroppedTermine(QStringLiteral("P1"), QString(), QStringLiteral("AB")));
        // The one row is "Gut" from the first half, so the second save added nothing.
        QCOMPARE(zeiten().size(), 1);
    }

    void dialogGrab()
    {
        TDialogDropTermine dialog;
        // The lines are joined with a carriage return and line feed, and the text goes in ready
        // made, without a drop.
        dialog.SetTermine(QStringLiteral("Eins 06.05.24 08:00 - 09:00\r\nZwei 06.05.24 10:00 - 10:30"));
        dialog.SetPrjNr(QStringLiteral("P1"));
        dialog.SetPrjBez(QStringLiteral("Projekt eins"));
        dialog.SetMa(QStringLiteral("AB"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Edit fields and push buttons need a name for screen readers. The message gives the class
        // of the widget that lacks one; labels and other widgets are passed over.
        for (QWidget* w : dialog.findChildren<QWidget*>())
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QPlainTextEdit*>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->metaObject()->className()));
        // The picture is for looking at; the test does not compare it with anything.
        dialog.grab().save(TestPicturePath(QStringLiteral("grab_DlgDropTermine.png")));
    }
};

VARODAN_TEST_MAIN(TestDropTermine)
#include "tst_DropTermine.moc"
