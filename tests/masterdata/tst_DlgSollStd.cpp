// The budget-hours dialog and its distribution trees under real clicks and drops.
#include "DBPopUpForm.h"
#include "FrameSollStd.h"
#include "MasterdataAnswers.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "RecordingShellHost.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VstGridModel.h"
#include "MyJvDBGrid.h"
#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

// Gives MaSoll as one line, such as "LP1:001:20 LP2:001:40": partial service, employee number or
// group, hours. The sorting makes it independent of the order of saving, and the hours lose
// trailing zeros, so 20.0 reads 20.
QString dssRows(const QSqlDatabase& db)
{
    QStringList out;
    QSqlQuery q = ExecQuery(db, "SELECT TEILLEIST, COALESCE(NR, ''), COALESCE(PERSGRP, ''), SollStd FROM MaSoll "
                                "ORDER BY TEILLEIST, NR, PERSGRP");
    while (q.next())
        out << QStringLiteral("%1:%2%3:%4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                QString::number(q.value(3).toDouble()));
    return out.join(QLatin1Char(' '));
}

// Hands over the data of the drag a press or move on the source starts. A platform with a
// drag loop (X11) runs it inside the press: a timer takes the data there and cancels the drag.
// The offscreen platform's drag returns at once, and its object only waits for deletion:
// takeFinished() takes its data right after the press, before any event deletes it (a timer
// alone lost that race whenever the press took less than its interval).
class DssDragWatch {
public:
    // The watch must be created before the press, because a nested drag loop gives no later
    // chance. The callback runs at most once, and its data belongs to the drag, so whatever is
    // needed afterwards has to be copied inside it.
    DssDragWatch(QObject* source, std::function<void(const QMimeData&)> take)
        : m_source(source), m_take(std::move(take))
    {
        m_timer.setInterval(5);
        // The timer is a member, so the connection ends with the watch and the captured pointer is
        // not used after it.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Cancelling comes after the data is taken and just then. It ends the drag loop, which
            // lets the simulated press return to the test.
            if (takeFrom(m_source->findChild<QDrag*>()))
                QDrag::cancel();
        });
        m_timer.start();
    }
    // The data of a drag that has already returned; nothing when the timer took it.
    void takeFinished() { takeFrom(m_source->findChild<QDrag*>()); }

private:
    // The shared way in for the timer and takeFinished(). It reports true once, for the call that
    // handed over the data, so whichever of the two comes second does nothing.
    bool takeFrom(QDrag* drag)
    {
        // There may be no drag yet, or one that has no data so far; both leave the timer running
        // for the next try.
        if (m_taken || !drag || !drag->mimeData())
            return false;
        // Marked as taken and stopped before the callback, so events handled inside the callback
        // cannot lead to a second call.
        m_taken = true;
        m_timer.stop();
        m_take(*drag->mimeData());
        return true;
    }

    // Not owned. The drag is found as a child of this object, which must outlive the watch.
    QObject* m_source;
    std::function<void(const QMimeData&)> m_take;
    QTimer m_timer;
    bool m_taken = false;
};

// Looks for the key in column 0, which must have an item in every row. An unknown key gives -1,
// and the callers pass that on unchecked, so the keys they use must exist in the grid.
int dssRowOf(QTableWidget* grid, const QString& key)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == key)
            return r;
    return -1;
}

}  // namespace

// Every case works on project P1 in a dialog that init() opens and cleanup() closes. Drops go
// through dropOn() and the results are read from the header records of the trees. The expected
// hours follow from the sums and rates in initTestCase: sum times percent divided by the hourly
// rate. Just MaSoll is emptied between cases; the dialog's remembered page and size carry over.
class TstDlgSollStd : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void secondOpenSameDialog();
    void dropOntoHeader();
    void realDragFromList();
    void percentEdit();
    void addButtonNeedsOneHeader();
    void wholeProjectAsks_data();
    void wholeProjectAsks();
    void okSaves();
    void okRefusedWithoutMaSoll();
    void treePickers();
    void dragToPlanning();
    void positionAndPageKept();
    void screenshot();

private:
    // The row picks the header: in FrameTl 0 is LP1 and 1 is LP2, in FrameGesamt 0 is the whole
    // project. The group flag must match the grid, true for GridGrp and false for GridMa.
    void dropOn(TFrameSollStunden* frame, int headerRow, QTableWidget* grid, const QString& key, bool group);
    // Clicks the cell, then the picker button beside it; the picker that opened.
    TPopUpForm* openTreePicker(TFrameSollStunden* frame, const QModelIndex& cell);
    // Child rows hang under column 0, so the default serves as parent for them; another column is
    // asked for when a place on the screen is needed.
    QModelIndex headerIndex(TFrameSollStunden* frame, int row, int column = 0) const;

    TestDatabase m_tdb;
    // Not owned. The dialog disappears some time after close(), so a case that closes it must not
    // use this pointer again until it has stored the result of a new Open().
    TDialogSollStdAuftragSum* m_dlg = nullptr;
    TMasterdataAnswers m_answers;
    // Counts the calls of the callback passed to Open(). Dialogs opened with an empty callback do
    // not show up here.
    int m_okCalls = 0;
};

void TstDlgSollStd::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();  // the dialog keeps its place in the settings
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const char* name : {"Projekte", "Teilleistungen", "Kostenstellen", "MaSoll", "PersGrp", "PersGrpMa", "StdSatzHistory"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(m_tdb.db(), s);
    const QSqlDatabase db = m_tdb.db();
    // The project sum of 3000 is the total of the two partial services, 1000 and 2000.
    ExecSql(db, "INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, AUFTR_SUM) VALUES ('P1', 'Neubau', 3000)");
    ExecSql(db, "INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, AUFTR_SUM) VALUES ('P1', 'LP1', 1000), ('P1', 'LP2', 2000)");
    for (const auto& [nr, krz, name] : {std::tuple{"001", "AB", "Anna Berg"}, {"002", "CD", "Carl Dorn"}})
        ExecQuery(db, "INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) VALUES (:n, :k, :b, :p)",
                  {{":n", nr}, {":k", krz}, {":b", name}, {":p", true}});
    // The rates turn sums into hours: LP1 with 1000 gives 20 hours at 50 and 10 hours at 100.
    ExecSql(db, "INSERT INTO StdSatzHistory (NR, KOST_EIN) VALUES ('001', 50), ('002', 100)");
    ExecSql(db, "INSERT INTO PersGrp (Kuerzel, BEZEICH) VALUES ('ING', 'Ingenieure')");
    // Both employees belong to the group, so its rate is their average: (50 + 100) / 2 = 75.
    ExecSql(db, "INSERT INTO PersGrpMa (GrpKuerzel, MaKuerzel) VALUES ('ING', 'AB'), ('ING', 'CD')");
    m_answers.Install();
}

void TstDlgSollStd::cleanupTestCase()
{
    m_answers.Uninstall();
}

void TstDlgSollStd::init()
{
    // Has to come before Open(): a stored row takes away the free distribution, as
    // wholeProjectAsks shows, and the other cases count on having it.
    ExecSql(m_tdb.db(), "DELETE FROM MaSoll");
    m_answers.Clear();
    m_okCalls = 0;
    m_dlg = TDialogSollStdAuftragSum::Open(QStringLiteral("P1"), [this] { ++m_okCalls; });
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
}

void TstDlgSollStd::cleanup()
{
    // The instance is asked again instead of using m_dlg, because a case such as okSaves has
    // already closed its dialog.
    if (TDialogSollStdAuftragSum::Instance())
        TDialogSollStdAuftragSum::Instance()->close();
    // Closing finishes in the event loop. Without the wait the Open() of the next case would get
    // the old dialog back, since a second Open() returns the one that exists.
    QTRY_VERIFY(!TDialogSollStdAuftragSum::Instance());
}

QModelIndex TstDlgSollStd::headerIndex(TFrameSollStunden* frame, int row, int column) const
{
    return frame->Model()->index(row, column);
}

// Sends the enter and drop events straight to the tree's viewport, so no real drag with its own
// event loop is needed. The data is built by the dialog's own MimeOf, the same form for employees
// and groups.
void TstDlgSollStd::dropOn(TFrameSollStunden* frame, int headerRow, QTableWidget* grid, const QString& key, bool group)
{
    // Brings the page to the front before the position of the header is taken from the tree.
    driver::Child<QTabWidget>(m_dlg, "PageTrees")->setCurrentWidget(frame);
    const QPoint at = frame->vst->visualRect(headerIndex(frame, headerRow, 1)).center();
    // The events keep a bare pointer to the data, so it has to live until the drop has been
    // delivered.
    const std::unique_ptr<QMimeData> data = TDialogSollStdAuftragSum::MimeOf(grid, dssRowOf(grid, key), group);
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(frame->vst->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(frame->vst->viewport(), &drop);
    // A failed check returns from this helper alone; the calling case is marked as failed but
    // continues.
    QVERIFY(drop.isAccepted());
}

void TstDlgSollStd::secondOpenSameDialog()
{
    // The second call gives back the open dialog instead of building another.
    QCOMPARE(TDialogSollStdAuftragSum::Open(QStringLiteral("P1"), {}), m_dlg);
    QVERIFY(!m_dlg->isModal());
    QCOMPARE(driver::Child<QTabWidget>(m_dlg, "PageTrees")->currentWidget(), driver::Child<TFrameSollStunden>(m_dlg, "FrameGesamt"));
}

// The first item gets 100 percent. The group that follows makes both items share it, 100 / 2 = 50
// each, and carries the average rate of its members.
void TstDlgSollStd::dropOntoHeader()
{
    auto* frameTl = driver::Child<TFrameSollStunden>(m_dlg, "FrameTl");
    TMultiRecHeader* lp1 = frameTl->SollStdList()->FindHeader(QStringLiteral("LP1"));
    dropOn(frameTl, 0, driver::Child<QTableWidget>(m_dlg, "GridMa"), QStringLiteral("AB"), false);
    QCOMPARE(lp1->AnzMa(), 1);
    QCOMPARE(lp1->MaList().front()->Prz, 100.0);
    QCOMPARE(lp1->MaList().front()->Std, 20.0);  // 1000 at 50
    dropOn(frameTl, 0, driver::Child<QTableWidget>(m_dlg, "GridGrp"), QStringLiteral("ING"), true);
    QCOMPARE(lp1->AnzMa(), 2);
    // Type 1 marks a group, as opposed to a single employee.
    QCOMPARE(lp1->MaList().at(1)->ItemTyp, 1);
    QCOMPARE(lp1->MaList().at(1)->StdSatz, 75.0);
    QCOMPARE(lp1->MaList().at(1)->Prz, 50.0);
    QCOMPARE(lp1->MaList().front()->Prz, 50.0);
    QVERIFY(frameTl->vst->isExpanded(headerIndex(frameTl, 0)));
    // Sum rows take nothing.
    const QModelIndex sumRow = frameTl->Model()->index(3, 1, headerIndex(frameTl, 0));
    QVERIFY(!frameTl->DropTarget(frameTl->vst->visualRect(sumRow).center()));
    // Removing the selected item recomputes the header.
    frameTl->vst->setCurrentIndex(frameTl->Model()->index(0, 1, headerIndex(frameTl, 0)));
    QTest::mouseClick(driver::Child<QPushButton>(m_dlg, "BtnRemove"), Qt::LeftButton);
    QCOMPARE(lp1->AnzMa(), 1);
    // The remaining item keeps its 50 percent; removing an item does not spread its share over the
    // others.
    QCOMPARE(lp1->Summe()->Prz, 50.0);
}

// A press on the group list starts the drag; its data dropped on a header puts the group under
// that partial service.
void TstDlgSollStd::realDragFromList()
{
    TFrameSollStunden* f = driver::Child<TFrameSollStunden>(m_dlg, "FrameTl");
    driver::Child<QTabWidget>(m_dlg, "PageTrees")->setCurrentWidget(f);
    auto* gridGrp = driver::Child<QTableWidget>(m_dlg, "GridGrp");
    driver::Child<QTabWidget>(m_dlg, "PageMa")->setCurrentWidget(gridGrp);
    // A copy of the data, because the original goes away with the drag while the drop further down
    // still needs it.
    QMimeData dragged;
    DssDragWatch watch(gridGrp, [&](const QMimeData& data) {
        // QMimeData cannot be copied as a whole, so the formats are carried over one by one.
        for (const QString& format : data.formats())
            dragged.setData(format, data.data(format));
    });
    const int row = dssRowOf(gridGrp, QStringLiteral("ING"));
    QTest::mousePress(gridGrp->viewport(), Qt::LeftButton, {},
                      gridGrp->visualRect(gridGrp->model()->index(row, 0)).center());
    // Follows the press directly. Handling events in between could delete a finished drag together
    // with its data.
    watch.takeFinished();
    QVERIFY(!dragged.formats().isEmpty());
    QTest::mouseRelease(gridGrp->viewport(), Qt::LeftButton);

    // The target is row 1, LP2, and the data is what the grid really put into its drag, not the
    // result of a direct MimeOf call as in dropOn().
    const QPoint at = f->vst->visualRect(headerIndex(f, 1, 1)).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QCoreApplication::sendEvent(f->vst->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
    QCoreApplication::sendEvent(f->vst->viewport(), &drop);
    TMultiRecHeader* lp2 = f->SollStdList()->FindHeader(QStringLiteral("LP2"));
    QCOMPARE(lp2->AnzMa(), 1);
    QCOMPARE(lp2->MaList().front()->Kuerzel, QStringLiteral("ING"));
    QCOMPARE(lp2->MaList().front()->ItemTyp, 1);
    // The dialog remembers this page for its next opening, so the employee page is put back for
    // the cases that follow.
    driver::Child<QTabWidget>(m_dlg, "PageMa")->setCurrentWidget(driver::Child<QTableWidget>(m_dlg, "GridMa"));
}

void TstDlgSollStd::percentEdit()
{
    auto* frameTl = driver::Child<TFrameSollStunden>(m_dlg, "FrameTl");
    TMultiRecHeader* lp2 = frameTl->SollStdList()->FindHeader(QStringLiteral("LP2"));
    dropOn(frameTl, 1, driver::Child<QTableWidget>(m_dlg, "GridMa"), QStringLiteral("CD"), false);
    TFrameSollStunden* f = frameTl;
    // Column 2 holds the percent. Row 0 under LP2 is the employee just dropped, with 2000 / 100 =
    // 20 hours at 100 percent.
    const QModelIndex prz = f->Model()->index(0, 2, headerIndex(f, 1));
    f->vst->setCurrentIndex(prz);
    f->vst->setFocus();
    QTest::keyClick(f->vst, Qt::Key_1);  // starts the editor
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    // The key that opened the editor may already stand in it as text; the selection makes 150
    // replace it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("150"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its value over through the event loop, so the record is polled. At 150
    // percent the 2000 become 3000, which at the rate of 100 gives 30 hours.
    QTRY_COMPARE(lp2->MaList().front()->Prz, 150.0);
    QCOMPARE(lp2->MaList().front()->Std, 30.0);  // 3000 at 100
    QCOMPARE(lp2->Summe()->Prz, 150.0);
    // More than the full share is accepted as input but counts as too high.
    QVERIFY(SollStdPrzZuHoch(lp2->Summe()->Prz));
}

// The button has no drop position to tell it the target, so it needs one clear header: a single
// expanded one is enough, while none or two without a selection bring a message.
void TstDlgSollStd::addButtonNeedsOneHeader()
{
    auto* frameTl = driver::Child<TFrameSollStunden>(m_dlg, "FrameTl");
    driver::Child<QTabWidget>(m_dlg, "PageTrees")->setCurrentWidget(frameTl);
    auto* gridMa = driver::Child<QTableWidget>(m_dlg, "GridMa");
    driver::Child<QTabWidget>(m_dlg, "PageMa")->setCurrentWidget(gridMa);  // the page is kept from the last dialog
    QCOMPARE(driver::Child<QPushButton>(m_dlg, "BtnAdd")->toolTip().isEmpty(), false);
    // The selected grid row is what the button adds.
    gridMa->selectRow(dssRowOf(gridMa, QStringLiteral("AB")));
    QTest::mouseClick(driver::Child<QPushButton>(m_dlg, "BtnAdd"), Qt::LeftButton);
    QCOMPARE(m_answers.Messages.size(), 1);  // 5502: nothing expanded
    frameTl->vst->expand(headerIndex(frameTl, 1));
    QTest::mouseClick(driver::Child<QPushButton>(m_dlg, "BtnAdd"), Qt::LeftButton);
    QCOMPARE(frameTl->SollStdList()->FindHeader(QStringLiteral("LP2"))->AnzMa(), 1);
    frameTl->vst->expand(headerIndex(frameTl, 0));
    frameTl->vst->clearSelection();
    // In Qt the current index is separate from the selection, so both are cleared to leave no hint
    // which of the two open headers is meant.
    frameTl->vst->setCurrentIndex(QModelIndex());
    QTest::mouseClick(driver::Child<QPushButton>(m_dlg, "BtnAdd"), Qt::LeftButton);
    QCOMPARE(m_answers.Messages.size(), 2);  // two expanded, none selected
}

void TstDlgSollStd::wholeProjectAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("lp1Count");
    // With No just the stored row of employee 002 stays under LP1.
    QTest::newRow("No keeps the partial services") << "Nein" << 1;
    // With Yes the two items dropped on the whole project replace the stored row, so LP1 has two
    // items and not three.
    QTest::newRow("Yes copies the whole project") << "Ja" << 2;
}

void TstDlgSollStd::wholeProjectAsks()
{
    QFETCH(QString, answer);
    // A stored row: free distribution is over.
    ExecSql(m_tdb.db(), "INSERT INTO MaSoll (PROJ_NR, NR, TEILLEIST, SollStd) VALUES ('P1', '002', 'LP1', 3)");
    // init() opened the dialog while MaSoll was empty. It has to be closed and opened again to
    // read the new row.
    m_dlg->close();
    QTRY_VERIFY(!TDialogSollStdAuftragSum::Instance());
    m_dlg = TDialogSollStdAuftragSum::Open(QStringLiteral("P1"), {});
    QVERIFY(!driver::Child<TFrameSollStunden>(m_dlg, "FrameTl")->VerteilungErlaubt());
    m_answers.Answer = answer;
    // This drop asks in both rows of the data. After Yes the distribution is free and the group
    // drop below asks nothing; after No it asks again.
    dropOn(driver::Child<TFrameSollStunden>(m_dlg, "FrameGesamt"), 0, driver::Child<QTableWidget>(m_dlg, "GridMa"), QStringLiteral("AB"), false);
    dropOn(driver::Child<TFrameSollStunden>(m_dlg, "FrameGesamt"), 0, driver::Child<QTableWidget>(m_dlg, "GridGrp"), QStringLiteral("ING"), true);
    TMultiRecHeader* lp1 = driver::Child<TFrameSollStunden>(m_dlg, "FrameTl")->SollStdList()->FindHeader(QStringLiteral("LP1"));
    QFETCH(int, lp1Count);
    QCOMPARE(lp1->AnzMa(), lp1Count);
    QCOMPARE(m_answers.Messages.size(), answer == QLatin1String("Ja") ? 1 : 2);  // Yes frees the distribution
}

// Without stored rows a drop on the whole project reaches the partial services with no question.
// At the rate of 50 that is 1000 / 50 = 20 hours for LP1 and 2000 / 50 = 40 for LP2.
void TstDlgSollStd::okSaves()
{
    dropOn(driver::Child<TFrameSollStunden>(m_dlg, "FrameGesamt"), 0, driver::Child<QTableWidget>(m_dlg, "GridMa"), QStringLiteral("AB"), false);
    QVERIFY(m_answers.Messages.isEmpty());
    QTest::mouseClick(driver::Child<QPushButton>(m_dlg, "BtnOK"), Qt::LeftButton);
    QCOMPARE(m_okCalls, 1);
    // OK closes the dialog, and the rows are compared after it has gone.
    QTRY_VERIFY(!TDialogSollStdAuftragSum::Instance());
    QCOMPARE(dssRows(m_tdb.db()), QStringLiteral("LP1:001:20 LP2:001:40"));
}

void TstDlgSollStd::okRefusedWithoutMaSoll()
{
    const QSqlDatabase db = m_tdb.db();
    ExecSql(db, "DROP TABLE MaSoll");
    // Creates the table again however the case ends, also when a check returns early. The next
    // init() deletes from MaSoll and would fail without it.
    auto restore = qScopeGuard([&] {
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QStringLiteral("MaSoll")), false))
            ExecSql(db, s);
    });
    m_dlg->close();
    QTRY_VERIFY(!TDialogSollStdAuftragSum::Instance());
    m_dlg = TDialogSollStdAuftragSum::Open(QStringLiteral("P1"), [this] { ++m_okCalls; });
    dropOn(driver::Child<TFrameSollStunden>(m_dlg, "FrameGesamt"), 0, driver::Child<QTableWidget>(m_dlg, "GridMa"), QStringLiteral("AB"), false);
    QTest::mouseClick(driver::Child<QPushButton>(m_dlg, "BtnOK"), Qt::LeftButton);
    QCOMPARE(m_answers.Messages.size(), 1);
    QVERIFY(m_answers.Messages.first().contains(QStringLiteral("MaSoll")));
    // The callback tells the caller that the hours were saved, so it must stay silent when saving
    // was refused.
    QCOMPARE(m_okCalls, 0);
    QCOMPARE(TDialogSollStdAuftragSum::Instance(), m_dlg);  // stays open, nothing lost
}

// The click on the cell makes the button appear, and the click on the button opens the form that
// is returned. Null means that no picker is offered, which the sum row check expects.
TPopUpForm* TstDlgSollStd::openTreePicker(TFrameSollStunden* frame, const QModelIndex& cell)
{
    QTest::mouseClick(frame->vst->viewport(), Qt::LeftButton, {}, frame->vst->visualRect(cell).center());
    // Where the button stays hidden the wait runs for its full 30 seconds before null is returned.
    if (!QTest::qWaitFor([frame] { return driver::Child<TPopFormButton>(frame, "PopFormButton")->isVisible(); }, 30000))
        return nullptr;
    QTest::mouseClick(driver::Child<TPopFormButton>(frame, "PopFormButton"), Qt::LeftButton);
    return driver::Child<TPopFormButton>(frame, "PopFormButton")->PaletteForm();
}

// Column 1 opens the employee picker on employee rows and the empty row, the group picker on
// group rows; a choice takes the rate and the rest of the percent and keeps a row for adding.
void TstDlgSollStd::treePickers()
{
    TFrameSollStunden* f = driver::Child<TFrameSollStunden>(m_dlg, "FrameTl");
    driver::Child<QTabWidget>(m_dlg, "PageTrees")->setCurrentWidget(f);
    // The child rows have a place to click only while their header is expanded.
    f->vst->expand(headerIndex(f, 0));
    TMultiRecHeader* lp1 = f->SollStdList()->FindHeader(QStringLiteral("LP1"));
    // The form deletes itself when it closes. The QPointer turns null then, and the case uses this
    // to notice the end of the picker. Row 0 is still the empty row here.
    QPointer<TPopUpForm> picker = openTreePicker(f, f->Model()->index(0, 1, headerIndex(f, 0)));
    QVERIFY(qobject_cast<TPopUpFormWahlMA*>(picker.data()));
    auto* ma = static_cast<TPopUpFormWahlMA*>(picker.data());
    QTRY_VERIFY(ma->isVisible());
    auto* dbGrid1 = driver::Child<TMyJvDBGrid>(ma, "DBGrid1");
    dbGrid1->setFocus();
    // Typing in the grid moves to the matching employee, and Return takes that row.
    QTest::keyClicks(dbGrid1, QStringLiteral("CD"));
    QTest::keyClick(dbGrid1, Qt::Key_Return);
    QTRY_VERIFY(picker.isNull());
    QCOMPARE(lp1->AnzMa(), 1);
    const TMultiRecItemCustom* cd = lp1->MaList().front().get();
    QCOMPARE(cd->Kuerzel, QStringLiteral("CD"));
    QCOMPARE(cd->StdSatz, 100.0);
    // Nobody else shares LP1 yet, so the rest of the percent is the full 100.
    QCOMPARE(cd->Prz, 100.0);
    QCOMPARE(cd->Std, 10.0);  // 1000 at 100
    QCOMPARE(lp1->MaList().size(), size_t(2));  // a fresh empty row for adding
    // Taking the choice changes the rows below the header, and the header must still be open
    // afterwards.
    QVERIFY(f->vst->isExpanded(headerIndex(f, 0)));
    QCOMPARE(m_answers.Messages.size(), 0);

    dropOn(f, 0, driver::Child<QTableWidget>(m_dlg, "GridGrp"), QStringLiteral("ING"), true);
    picker = openTreePicker(f, f->Model()->index(1, 1, headerIndex(f, 0)));
    QVERIFY(qobject_cast<TPopUpFormWahlPersGrp*>(picker.data()));
    QTRY_VERIFY(picker->isVisible());
    QTest::keyClick(picker.data(), Qt::Key_Escape);  // cancelled: nothing changes
    QTRY_VERIFY(picker.isNull());
    // Escape left the group in its place, and the count below shows that no row was added or lost.
    QCOMPARE(lp1->MaList().at(1)->Kuerzel, QStringLiteral("ING"));
    QCOMPARE(lp1->AnzMa(), 2);
    // sum rows offer no picker
    QVERIFY(!openTreePicker(f, f->Model()->index(3, 1, headerIndex(f, 0))));
}

// A named item of a partial service is dragged with its data; the planning button takes it and
// opens resource planning. The whole project's items are not dragged.
void TstDlgSollStd::dragToPlanning()
{
    // Stands in for the main window and records the messages sent to it, so it has to exist before
    // the drop on the planning button.
    RecordingShellHost host;
    TFrameSollStunden* f = driver::Child<TFrameSollStunden>(m_dlg, "FrameTl");
    auto* gridMa = driver::Child<QTableWidget>(m_dlg, "GridMa");
    dropOn(f, 0, gridMa, QStringLiteral("AB"), false);
    const QModelIndex ab = f->Model()->index(0, 1, headerIndex(f, 0));
    const QString mime = QString::fromLatin1(kSollStdPlanMime);
    // The data is five lines: employee, name, project, partial service and the hours with two
    // decimals, here 1000 / 50 = 20.00.
    QCOMPARE(QString::fromUtf8(f->PlanMimeOf(f->Model()->ItemFromIndex(ab))->data(mime)),
             QStringLiteral("AB\nAnna Berg\nP1\nLP1\n20.00"));
    // A header is no employee, so its data has no format at all.
    QVERIFY(f->PlanMimeOf(f->Model()->ItemFromIndex(headerIndex(f, 0)))->formats().isEmpty());

    // a real press and move starts the drag
    QString dragged;
    DssDragWatch watch(f->vst, [&](const QMimeData& data) { dragged = QString::fromUtf8(data.data(mime)); });
    const QPoint at = f->vst->visualRect(ab).center();
    QTest::mousePress(f->vst->viewport(), Qt::LeftButton, {}, at);
    // Qt treats a move as a drag only beyond the start distance, so the pointer goes 10 pixels
    // further than that.
    QTest::mouseMove(f->vst->viewport(), at + QPoint(QApplication::startDragDistance() + 10, 0));
    watch.takeFinished();
    QVERIFY(!dragged.isEmpty());
    QVERIFY(dragged.startsWith(QStringLiteral("AB\n")));
    QTest::mouseRelease(f->vst->viewport(), Qt::LeftButton, {}, at);

    const std::unique_ptr<QMimeData> plan = f->PlanMimeOf(f->Model()->ItemFromIndex(ab));
    auto* btnEinsatzplanung = driver::Child<QPushButton>(m_dlg, "BtnEinsatzplanung");
    const QPoint centre = btnEinsatzplanung->rect().center();
    // Data from the employee grid is in another format than the planning data. The button must
    // refuse it, although the same employee is meant.
    const std::unique_ptr<QMimeData> employee = TDialogSollStdAuftragSum::MimeOf(gridMa, 0, false);
    QDragEnterEvent other(centre, Qt::CopyAction, employee.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(btnEinsatzplanung, &other);
    QVERIFY(!other.isAccepted());
    QDragEnterEvent enter(centre, Qt::CopyAction, plan.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(btnEinsatzplanung, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, plan.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(btnEinsatzplanung, &drop);
    QVERIFY(drop.isAccepted());
    // The refused data has caused no call, so one call in total comes from the accepted drop.
    const auto opened = host.callsOf(ShellMsg::OpenWindowById);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().wParam.toInt(), 20);

    dropOn(driver::Child<TFrameSollStunden>(m_dlg, "FrameGesamt"), 0, gridMa, QStringLiteral("AB"), false);
    TFrameSollStunden* g = driver::Child<TFrameSollStunden>(m_dlg, "FrameGesamt");
    QVERIFY(g->PlanMimeOf(g->Model()->ItemFromIndex(g->Model()->index(0, 1, headerIndex(g, 0))))->formats().isEmpty());
}

// The dialog comes back with its size and its employee/group page.
void TstDlgSollStd::positionAndPageKept()
{
    driver::Child<QTabWidget>(m_dlg, "PageMa")->setCurrentIndex(1);
    m_dlg->resize(760, 420);
    // Leaves through Cancel, since size and page are to be kept without saving as well.
    QTest::mouseClick(driver::Child<QPushButton>(m_dlg, "BtnCancel"), Qt::LeftButton);
    QTRY_VERIFY(!TDialogSollStdAuftragSum::Instance());
    m_dlg = TDialogSollStdAuftragSum::Open(QStringLiteral("P1"), {});
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    QCOMPARE(driver::Child<QTabWidget>(m_dlg, "PageMa")->currentWidget(), driver::Child<QTableWidget>(m_dlg, "GridGrp"));
    QCOMPARE(m_dlg->size(), QSize(760, 420));
    driver::Child<QTabWidget>(m_dlg, "PageMa")->setCurrentIndex(0);  // as the other cases expect it
}

void TstDlgSollStd::screenshot()
{
    // Two employees under LP1 and a group under LP2 fill the tree for the picture. The drops and
    // their checks run even when no picture is wanted.
    auto* frameTl = driver::Child<TFrameSollStunden>(m_dlg, "FrameTl");
    dropOn(frameTl, 0, driver::Child<QTableWidget>(m_dlg, "GridMa"), QStringLiteral("AB"), false);
    dropOn(frameTl, 0, driver::Child<QTableWidget>(m_dlg, "GridMa"), QStringLiteral("CD"), false);
    dropOn(frameTl, 1, driver::Child<QTableWidget>(m_dlg, "GridGrp"), QStringLiteral("ING"), true);
    const QString dir = qEnvironmentVariable("VARODAN_SHOT_DIR");
    // Without a target folder the case is skipped, which ends it here, and no file is written.
    if (dir.isEmpty())
        QSKIP("VARODAN_SHOT_DIR not set");
    QVERIFY(m_dlg->grab().save(dir + QStringLiteral("/budgetdialog.png")));
}

VARODAN_TEST_MAIN(TstDlgSollStd)
#include "tst_DlgSollStd.moc"
