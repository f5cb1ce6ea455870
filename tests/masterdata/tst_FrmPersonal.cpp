// The employee window, its history frame and the target hours dialog under QTest with real keys
// and clicks, on both engines.
#include "DatabaseErrorBox.h"
#include "ConnectionGlobals.h"
#include "DBPopUpForm.h"
#include "DBUtil.h"
#include "DateFunctions.h"
#include "DialogRunnerGuard.h"
#include "DlgNeuMA.h"
#include "DlgSollStd.h"
#include "FormatSettings.h"
#include "ListPopUpForms.h"
#include "FrameValueHist.h"
#include "FrmPersonal.h"
#include "Global.h"
#include "HolidayWork.h"
#include "KalenderPopUpForms.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "NextModal.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "RecordingShellHost.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"
#include "UeberstAusglPopUpForm.h"
#include "WidgetDriver.h"
#include "WindowTable.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <tuple>
#include <QListWidget>

namespace {

// The grid's picker button of the current cell (other frames of the window have their own).
template <class W>
TPopFormButton* maCellPicker(const W& w)
{
    // Looks inside DBGrid1 and not in the whole window, which keeps the buttons of other frames
    // out of the search. The template lets callers pass whatever driver::Child accepts, here the
    // unique_ptr from openWindow.
    return driver::Child<TPopFormButton>(driver::Child<TMyJvDBGrid>(w, "DBGrid1"), "PopFormButton");
}


// Clears a spin box or line edit by keys and types the text.
void persType(QWidget* w, const QString& text)
{
    // Works through the keyboard instead of setText or setValue, so that the control's own input
    // handling runs and the record goes into edit state as it does for a user. Focus comes first,
    // and Ctrl+A with Delete removes the old content, which would otherwise be mixed with the new
    // text.
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
}

// Shows the field's grid column as a user would, clicks its first cell and the picker button.
bool persClickGridPicker(TPersonalFenster& w, const QString& field, int row = 0)
{
    // The field's index in the table is also its column in the grid. The function returns false
    // when the grid or button is missing or the button stays hidden, so that the caller's QVERIFY
    // reports it.
    const int column = w.MemTable().FieldIndex(field);
    auto* grid = w.findChild<TMyJvDBGrid*>(QStringLiteral("DBGrid1"));
    auto* button = w.findChild<TPopFormButton*>(QStringLiteral("PopFormButton"));
    if (!grid || !button)
        return false;
    // A hidden column has no visible rectangle, so there would be no place to click until it is
    // shown.
    grid->setColumnHidden(column, false);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
    // The button appears as a result of the cell click, so it is waited for, up to 30 seconds,
    // before it is clicked itself.
    if (!QTest::qWaitFor([&] { return button->isVisible(); }, 30000))
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

}  // namespace

// Each test fills an emptied database with addEmployee, opens the window with openWindow, works it
// through its named controls and then compares three things: the table's state, the recorded
// messages and the stored rows. The responders set up in init answer boxes and dialogs, so no
// modal loop waits for a user.
class TstFrmPersonal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void showsEmployeesBesideThePages();
    void manyEmployeesRestAfterFirstPaint();
    void weekdayEditSaved();
    void historyNeuLoeschenAndDatePicker();
    void historyDatesFollowTheFormat();
    void yearAndMonthEdits();
    void sollStundenButton_data();
    void sollStundenButton();
    void sollStundenDialog();
    void insertWithWizard();
    void insertWithoutWizard();
    void readOnlyRight();
    void deleteEmployee();
    void duplicateEmployee();
    void failedSaveKeepsEditState();
    void cancelThenReload();
    void hiddenFieldsOfOtherEditions();
    void gridDatePicker();
    void gridGruppePicker_data();
    void gridGruppePicker();
    void gridCalculatedColumns_data();
    void gridCalculatedColumns();

private:
    std::unique_ptr<TPersonalFenster> openWindow(int right = 0);
    qint64 addEmployee(const QString& nr, const QString& kuerzel, const QString& name, const QVariant& eintr,
                       const QString& region = QStringLiteral("D-BY"));
    int count(const QString& table, const QString& where) const;
    QSqlDatabase db() const { return m_db.db(); }

    TestDatabase m_db;
    QStringList m_messages;
    // Kept apart from m_messages, so that a test can tell an engine error's box from the program's
    // own questions and refusals.
    QStringList m_engineErrors;
    // The tests change this after init and expect the next box to be answered with the new value,
    // so the presenter has to read it when a box comes up and not when it is installed.
    int m_answer = mrYes;
    std::unique_ptr<RecordingShellHost> m_host;
};

void TstFrmPersonal::initTestCase()
{
    // Runs once for all tests. The objects set here (global data, company, texts) stay in place
    // for the whole run, while rows, messages and responders are renewed in init for each test.
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    SetFirma(std::make_unique<TFirma>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    TGenerateDB(m_db.name()).CreateTables(false);
    RegisterMasterdataWindows();
}

void TstFrmPersonal::cleanupTestCase()
{
    // Takes back what initTestCase installed, with the registered window and dialog going first,
    // while the texts, the company and the global object still exist.
    UnregisterWindowFactory(QStringLiteral("FrmPers"));
    UnregisterDialog(QStringLiteral("DlgSollStunden"));
    SetSprachStrings(nullptr);
    SetFirma(nullptr);
    SetGlobal(nullptr);
}

void TstFrmPersonal::init()
{
    // Runs before each test function and again before each data row. Table names go through the
    // dialect's quoting because the same statement runs on both engines.
    const SqlDialect& d = m_db.dialect();
    for (const char* table : {"Kostenstellen", "WochenStd", "Soll_Ist", "Zeiten", "IniData"})
        ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(d.quoteIdentifier(QString::fromLatin1(table))));
    // One country with the single region D-BY, the region that addEmployee gives by default. It is
    // saved after the deletes above, so that they cannot remove it again.
    THolidays holidays;
    QVERIFY(holidays.LoadFromText(QStringLiteral("[D;Deutschland]\nR01=D-BY;Bayern;\n")).isEmpty());
    holidays.SaveToDB();
    m_messages.clear();
    m_engineErrors.clear();
    // an engine error's box is answered at once; its German sentence is kept
    SetDatabaseErrorResponder([this](TDatabaseErrorBox& box) {
        // The summary is what failedSaveKeepsEditState compares with DatabaseErrorSummary. An
        // engine error that a test does not expect shows up in this list too, as cancelThenReload
        // checks.
        m_engineErrors << driver::Child<QLabel>(&box, "LabelSummary")->text();
    });
    // A test may have left No or OK here, so the answer is put back to Yes for the next one.
    m_answer = mrYes;
    SetMsgDlgPresenter(RecordMessages(m_messages, m_answer));
    m_host = std::make_unique<RecordingShellHost>();
    SetCurrentUserName(QStringLiteral("AB"));
    // With this set, Append runs the wizard. insertWithoutWizard switches it off for itself, and
    // this line brings it back for the tests that follow.
    Global()->PersAssi = true;
}

void TstFrmPersonal::cleanup()
{
    // Runs after each test, also after a failed check. The responder may hold references to locals
    // of the test, such as the flag in readOnlyRight, so it must be gone before another test can
    // trigger it.
    SetNeuMaResponder({});
    m_host.reset();
    SetMsgDlgPresenter({});
    SetDatabaseErrorResponder(nullptr);
}

std::unique_ptr<TPersonalFenster> TstFrmPersonal::openWindow(int right)
{
    // With right 0, the default, the window can be edited; readOnlyRight passes 1 and finds its
    // controls locked.
    TWindowRequest request;
    request.name = QStringLiteral("FrmPers");
    request.right = right;
    auto w = std::make_unique<TPersonalFenster>(request);
    w->show();
    // QVERIFY returns without a value and cannot be used in a function that returns one. The
    // failure is handed on as nullptr instead, and each caller checks the window with QVERIFY
    // before using it.
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

qint64 TstFrmPersonal::addEmployee(const QString& nr, const QString& kuerzel, const QString& name, const QVariant& eintr,
                                   const QString& region)
{
    // Writes the two rows a usable employee needs: the master row and the weekly hours under the
    // same NR. An invalid or null eintr gives an employee without an entry date, and an empty
    // region one without a region.
    const SqlDialect& d = m_db.dialect();
    // Personal is set to true below, and that marks the row as an employee. The row for "Kasse" in
    // showsEmployeesBesideThePages leaves it out and is not listed. The returning clause comes
    // from the dialect, since the engines differ in how a new ID is read back.
    QSqlQuery q = PrepareQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal, Region, EintrDat) "
                                                    "VALUES (:n, :k, :b, :p, :r, :e)")
                                         + d.returning(QStringLiteral("ID")));
    d.bindValue(q, QStringLiteral(":n"), nr);
    d.bindValue(q, QStringLiteral(":k"), kuerzel);
    d.bindValue(q, QStringLiteral(":b"), name);
    d.bindValue(q, QStringLiteral(":p"), true);
    // An empty region is stored as a typed null and not as an empty text, so the record looks like
    // one in which the field was never filled.
    d.bindValue(q, QStringLiteral(":r"), region.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(region));
    d.bindValue(q, QStringLiteral(":e"), eintr);
    const qint64 id = ExecInsertReturningId(q);
    // Five days of 8 hours and two of 0. Later checks build on these values: a changed Std1 beside
    // an unchanged Std2 = 8 shows that one day alone was edited.
    ExecQuery(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1, Std2, Std3, Std4, Std5, Std6, Std7) VALUES (:n, 8, 8, 8, 8, 8, 0, 0)"),
              {{QStringLiteral(":n"), nr}});
    return id;
}

int TstFrmPersonal::count(const QString& table, const QString& where) const
{
    // Both markers are filled in one pass, so a percent sign in the condition, as in LIKE '2025%',
    // is not searched for markers. Table and condition go into the SQL as they are and have to be
    // literals of the test. Without a row the result is -1, which matches no expected count.
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where));
    return q.next() ? q.value(0).toInt() : -1;
}

// Only employees; the grid beside "Allgemein" and "Arbeitszeit" (the salary page hidden); every
// control a user operates is named.
void TstFrmPersonal::showsEmployeesBesideThePages()
{
    // Two rows marked as employees and one without the mark, so the record count of 2 below proves
    // the filter.
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"), QDateTime(QDate(2024, 1, 1), QTime()));
    ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH) VALUES ('900', 'KASSE', 'Kasse')"));
    auto w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->MemTable().RecordCount(), 2);
    QCOMPARE(driver::Child<QSplitter>(w, "SplitTab")->objectName(), QStringLiteral("SplitTab"));
    QVERIFY(driver::Child<QSplitter>(w, "SplitTab")->isAncestorOf(driver::Child<TMyJvDBGrid>(w, "DBGrid1")));
    auto* pageControl1 = driver::Child<QTabWidget>(w, "PageControl1");
    QCOMPARE(pageControl1->tabText(0), QStringLiteral("Allgemein"));
    QCOMPARE(pageControl1->tabText(1), QStringLiteral("Arbeitszeit"));
    QVERIFY(!pageControl1->isTabVisible(2));
    QCOMPARE(driver::Child<QLineEdit>(w, "EditNr")->text(), QStringLiteral("010"));
    QCOMPARE(driver::Child<QLineEdit>(w, "EditEintrDat")->text(), QStringLiteral("01.01.2024"));
    // The number in the control's name counts from 0 while the column counts from 1: EditStd_0
    // shows Std1, the 8 hours written by addEmployee. EditMonat_0 is January in the same way.
    QCOMPARE(driver::Child<QDoubleSpinBox>(w.get(), "EditStd_0")->value(), 8.0);
    QCOMPARE(w->AktJahr(), QDate::currentDate().year());
    QVERIFY(driver::Child<QDoubleSpinBox>(w.get(), "EditMonat_0")->value() > 0);  // the current year was generated on showing
    // Moving the table's cursor is enough for the edits to follow; no click in the grid is
    // involved.
    w->MemTable().Next();
    QCOMPARE(driver::Child<QLineEdit>(w, "EditName")->text(), QStringLiteral("Carl Dorn"));
    QStringList unnamed;
    // Collects buttons, line edits, spin boxes and tables that have no accessible name. Tool
    // buttons, the table's corner button and children of a line edit are left out, as are controls
    // hidden within the window, such as those on the hidden salary page. The names are gathered
    // first, so one failure lists them all.
    for (QWidget* c : w->findChildren<QWidget*>())
        if (((qobject_cast<QAbstractButton*>(c) && !c->inherits("QToolButton") && !c->inherits("QTableCornerButton")) || qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c)
             || qobject_cast<QTableWidget*>(c))
            && c->accessibleName().isEmpty() && !qobject_cast<QLineEdit*>(c->parentWidget()) && c->isVisibleTo(w.get()))
            unnamed << c->metaObject()->className() + QStringLiteral(" ") + c->objectName();
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    w->close();
}

// With more employees than a screen of the grid, opening reads the first hundred rows and
// shows the first record; the rest comes after the grid's first paint, the shown record kept.
void TstFrmPersonal::manyEmployeesRestAfterFirstPaint()
{
    {
        // All 150 employees, with two inserts each, go in under a single commit, which is much
        // faster than a commit per row. The block ends the transaction before the window reads the
        // table.
        Transaction transaction(db());
        // The numbers are padded to three digits, "000" to "149", so that sorting them as text
        // gives the same order as counting. The record number therefore equals the number in the
        // name.
        for (int i = 0; i < 150; ++i)
            addEmployee(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("K%1").arg(i),
                        QStringLiteral("Name %1").arg(i), QDateTime(QDate(2024, 1, 1), QTime()));
        transaction.commit();
    }
    // openWindow cannot be used here: it waits for the window to be exposed, which processes
    // events and may paint the grid, and the state with 100 rows would already be over.
    TWindowRequest request;
    request.name = QStringLiteral("FrmPers");
    TPersonalFenster w(request);
    w.show();  // read when shown, before any paint
    TMemTable& t = w.MemTable();
    QCOMPARE(t.RecordCount(), 100);
    auto* editName = driver::Child<QLineEdit>(&w, "EditName");
    QCOMPARE(editName->text(), QStringLiteral("Name 0"));
    // Record numbers start at 0, so 5 is "Name 5". It is set while only the first 100 rows are
    // there, to show that loading the rest does not move the cursor.
    t.SetRecNo(5);
    // The repeated check lets events run, and with them the first paint that brings in the
    // remaining 50 rows.
    QTRY_COMPARE(t.RecordCount(), 150);
    QCOMPARE(t.RecNo(), 5);
    QCOMPARE(editName->text(), QStringLiteral("Name 5"));
    // The last of the 150 records lies beyond the first hundred, so this shows that the added rows
    // feed the edits as well.
    t.SetRecNo(149);
    QCOMPARE(editName->text(), QStringLiteral("Name 149"));
    w.close();
}

// A typed Monday puts the record into edit state; the post writes the history.
void TstFrmPersonal::weekdayEditSaved()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    auto w = openWindow();
    QVERIFY(w);
    // The weekday fields are on the second page. It has to be the current one before they can take
    // focus and keys.
    driver::Child<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    persType(driver::Child<QDoubleSpinBox>(w.get(), "EditStd_0"), QStringLiteral("6"));
    // Leaving the field by Tab ends the input, so the typed value is complete when the state is
    // checked and posted.
    QTest::keyClick(driver::Child<QDoubleSpinBox>(w.get(), "EditStd_0"), Qt::Key_Tab);
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    QVERIFY(w->Post());
    // The condition needs the new Monday and the old Tuesday in the same row, so a post that
    // changed other days or wrote no row would give 0.
    QCOMPARE(count(QStringLiteral("WochenStd"), QStringLiteral("NR = '010' AND Std1 = 6 AND Std2 = 8")), 1);
    QCOMPARE(w->MemTable().State(), TDataSetState::dsBrowse);
    w->close();
}

// "Neu" adds an entry valid from today on top, "Löschen" removes it; the picker's empty date for
// a second entry is refused with 544.
void TstFrmPersonal::historyNeuLoeschenAndDatePicker()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    auto w = openWindow();
    QVERIFY(w);
    driver::Child<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    TFrameValueHistory* f = driver::Child<TFrameValueHistory>(w, "FrameVHWochStd");
    auto* grid = driver::Child<QTableWidget>(f, "Grid");
    // The week written by addEmployee is the first entry of the history. It shows the frame's
    // EintrDatStr in place of a calendar date, and the popup's empty-date button carries the same
    // text.
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->item(0, 0)->text(), f->EintrDatStr);
    QTest::mouseClick(driver::Child<QPushButton>(f, "BtnNeu"), Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->item(0, 0)->text(), DateToStrLocal(QDate::currentDate()));
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);

    // the picker of the new entry: its empty-date button while the old one holds that date
    QVERIFY(driver::Child<TPopFormButton>(f, "BtnDatum")->isVisible());
    QTest::mouseClick(driver::Child<TPopFormButton>(f, "BtnDatum"), Qt::LeftButton);
    auto* picker = qobject_cast<TPopUpFormKalenderLeer*>(QApplication::activePopupWidget());
    QVERIFY(picker);
    QCOMPARE(picker->LeerDatumCaption(), f->EintrDatStr);
    // The button is found by its caption, which is the text compared just above. If several
    // matched, the last one would be taken; the check below catches the case of none.
    QAbstractButton* leer = nullptr;
    for (QAbstractButton* b : picker->findChildren<QAbstractButton*>())
        if (b->text() == f->EintrDatStr)
            leer = b;
    QVERIFY(leer);
    QTest::mouseClick(leer, Qt::LeftButton);
    // The refusal may come only after the popup's click has been worked off, so the size is waited
    // for. The new entry then still shows today, because the refused date must not reach the grid.
    QTRY_COMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(QStringLiteral("Eintrittsdatum")));
    QCOMPARE(grid->item(0, 0)->text(), DateToStrLocal(QDate::currentDate()));

    QTest::mouseClick(driver::Child<QPushButton>(f, "BtnLoeschen"), Qt::LeftButton);
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(w->Post());
    // The entry was added and removed within one edit, so the post leaves one row, as before.
    QCOMPARE(count(QStringLiteral("WochenStd"), QStringLiteral("NR = '010'")), 1);
    w->close();
}

// The history's date texts are kept between records, but a changed date format shows at once.
void TstFrmPersonal::historyDatesFollowTheFormat()
{
    // The format settings are global. The destructor puts the saved copy back on each way out,
    // also when a QCOMPARE fails and returns early, so other tests never see the ISO format.
    struct RestoreFormat {
        FormatSettings fs;
        ~RestoreFormat() { setFormatSettings(fs); }
    } restore{formatSettings()};
    const FormatSettings german;
    setFormatSettings(german);
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    auto w = openWindow();
    QVERIFY(w);
    driver::Child<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    TFrameValueHistory* f = driver::Child<TFrameValueHistory>(w, "FrameVHWochStd");
    QTest::mouseClick(driver::Child<QPushButton>(f, "BtnNeu"), Qt::LeftButton);
    const QDate today = QDate::currentDate();
    auto* grid = driver::Child<QTableWidget>(f, "Grid");
    QCOMPARE(grid->item(0, 0)->text(), today.toString(QStringLiteral("dd.MM.yyyy")));
    // Pattern and separator are changed together, so that the two settings agree with each other.
    FormatSettings iso = german;
    iso.shortDateFormat = QStringLiteral("yyyy-MM-dd");
    iso.dateSeparator = QLatin1Char('-');
    setFormatSettings(iso);
    f->FillListbox();
    // The format is switched back before the comparison on purpose. The cell must keep the text
    // made by FillListbox under the ISO format, and the second fill must replace it: a text kept
    // from before may be reused only while the format is the same.
    setFormatSettings(german);
    QCOMPARE(grid->item(0, 0)->text(), today.toString(QStringLiteral("yyyy-MM-dd")));
    f->FillListbox();
    QCOMPARE(grid->item(0, 0)->text(), today.toString(QStringLiteral("dd.MM.yyyy")));
    // "Neu" had put the record into edit state. Cancel gives the added entry up before the window
    // closes.
    w->Cancel();
    w->close();
}

// Changing the year shows another year without editing; a typed month edits the record and is
// stored by the post.
void TstFrmPersonal::yearAndMonthEdits()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    auto w = openWindow();
    QVERIFY(w);
    driver::Child<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    // The lower limit comes from the entry date, 1 January 2024, so no year before the employment
    // can be chosen.
    QCOMPARE(driver::Child<QSpinBox>(w, "SpinJahr")->minimum(), 2024);
    persType(driver::Child<QSpinBox>(w, "SpinJahr"), QStringLiteral("2025"));
    QCOMPARE(w->AktJahr(), 2025);
    QCOMPARE(w->MemTable().State(), TDataSetState::dsBrowse);
    QVERIFY(driver::Child<QDoubleSpinBox>(w.get(), "EditMonat_0")->value() > 0);
    // Monat holds the year and a two-digit month, such as 202502. The pattern would also match
    // 202500, which is none of the twelve months, so that value is excluded and exactly 12 rows
    // must remain.
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = '010' AND Monat LIKE '2025%' AND Monat <> '202500'")), 12);
    // EditMonat_1 is February, because the names count from 0; hence the check for Monat 202502
    // after the post.
    persType(driver::Child<QDoubleSpinBox>(w.get(), "EditMonat_1"), QStringLiteral("99"));
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    // The sum is shown with a decimal comma, as the German format wants it.
    QVERIFY(driver::Child<QLabel>(w, "LabelSumme")->text().contains(QLatin1Char(',')));
    QVERIFY(w->Post());
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = '010' AND Monat = '202502' AND SollStunden = 99")), 1);
    w->close();
}

void TstFrmPersonal::sollStundenButton_data()
{
    QTest::addColumn<bool>("eintr");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("message");  // empty: the dialog opens
    // The message column is both the expected word and the switch between the two branches of the
    // test. Each incomplete row lacks one thing only, so the word shows which condition stopped
    // the dialog.
    QTest::newRow("no entry date") << false << "D-BY" << "Eintrittsdatum";
    QTest::newRow("no region") << true << "" << "Region";
    QTest::newRow("complete") << true << "D-BY" << "";
}

void TstFrmPersonal::sollStundenButton()
{
    QFETCH(bool, eintr);
    QFETCH(QString, region);
    QFETCH(QString, message);
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"),
                eintr ? QVariant(QDateTime(QDate(2024, 1, 1), QTime())) : QVariant(QMetaType::fromType<QDateTime>()), region);
    auto w = openWindow();
    QVERIFY(w);
    QStringList opened;
    // Takes the place of the modal run: it notes the three presets and reports Accepted without
    // showing the dialog. An empty list afterwards means that no dialog was started at all.
    DialogRunnerGuard dialogs([&](QDialog& dlg) {
        for (const char* edit : {"EditMonat1", "EditMonat2", "EditMa"})
            opened << driver::Child<QLineEdit>(&dlg, edit)->text();
        return int(QDialog::Accepted);
    });
    driver::Child<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    // Anything said while the window opened is dropped, so that the counts below belong to the
    // click alone.
    m_messages.clear();
    QTest::mouseClick(driver::Child<QPushButton>(w, "BtnSollGenerieren"), Qt::LeftButton);
    if (message.isEmpty()) {
        // The year is cut to two digits and padded: 2025 gives "25" and 2007 would give "07". The
        // expected range is then "01/25" to "12/25", together with the short name of the current
        // employee.
        const QString yy = QString::number(QDate::currentDate().year() % 100).rightJustified(2, QLatin1Char('0'));
        QCOMPARE(opened, (QStringList{"01/" + yy, "12/" + yy, "AB"}));
        QVERIFY(m_messages.isEmpty());
    } else {
        QVERIFY(opened.isEmpty());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(message), qPrintable(m_messages.first()));
    }
    w->close();
}

// The holiday option follows the months; "alle Mitarbeiter" asks first; OK generates and says so.
void TstFrmPersonal::sollStundenDialog()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"), QDateTime(QDate(2024, 1, 1), QTime()));
    TDialogSollStunden dlg;
    // January to December is a whole year, and for that the holiday option can be used. Shortening
    // the range to 11/25 below must disable the option and also take its tick away, or a disabled
    // setting would still be in force.
    dlg.Preset(QStringLiteral("01/25"), QStringLiteral("12/25"), QStringLiteral("AB"), false, false);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(driver::Child<QCheckBox>(&dlg, "cbUrlaub")->isEnabled());
    driver::Child<QCheckBox>(&dlg, "cbUrlaub")->setFocus();
    QTest::keyClick(driver::Child<QCheckBox>(&dlg, "cbUrlaub"), Qt::Key_Space);
    QVERIFY(driver::Child<QCheckBox>(&dlg, "cbUrlaub")->isChecked());
    persType(driver::Child<QLineEdit>(&dlg, "EditMonat2"), QStringLiteral("11/25"));
    QVERIFY(!driver::Child<QCheckBox>(&dlg, "cbUrlaub")->isEnabled());
    QVERIFY(!driver::Child<QCheckBox>(&dlg, "cbUrlaub")->isChecked());
    QVERIFY(driver::Child<QLabel>(&dlg, "LabelUrlaub")->text().startsWith(QStringLiteral("Ermittlung")));

    // all employees: asked first, No keeps the dialog open and writes nothing
    QTest::mouseClick(driver::Child<QRadioButton>(&dlg, "rbAlleMa"), Qt::LeftButton);
    // The answer is changed just before the click, because the presenter uses the value it finds
    // when the question appears.
    m_answer = mrNo;
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnOK"), Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(dlg.isVisible());
    // The condition is true for each row, so 0 means that the whole table is still empty.
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("1=1")), 0);

    // typing a short name chooses "nur Mitarbeiter" again: no question
    persType(driver::Child<QLineEdit>(&dlg, "EditMa"), QStringLiteral("CD"));
    QVERIFY(driver::Child<QRadioButton>(&dlg, "rbNurMa")->isChecked());
    m_answer = mrOk;
    m_messages.clear();
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnOK"), Qt::LeftButton);
    // The whole list is compared and not just its last text. The closing message must be the only
    // one, which proves that the question about all employees did not come again.
    QCOMPARE(m_messages, QStringList{SprachStrings()->LoadStr(2265)});
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // January to November 2025 makes 11 rows, all for the chosen employee; the next line shows
    // that 010 got none.
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = '020' AND Monat LIKE '2025%'")), 11);
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = '010'")), 0);

    // "alles" without time entries says so and generates nothing
    TDialogSollStunden alles;
    alles.Preset(QString(), QString(), QString(), true, true);
    alles.show();
    m_answer = mrYes;
    m_messages.clear();
    QTest::mouseClick(driver::Child<QPushButton>(&alles, "BtnOK"), Qt::LeftButton);
    // Yes to the question leads on to the second text, which says that there are no target hours.
    // The dialog stays open, as it does after a No.
    QCOMPARE(m_messages.size(), 2);
    QVERIFY(m_messages.last().contains(QStringLiteral("keine Sollstunden")));
    QVERIFY(alles.isVisible());
}

// The wizard makes the employee; the window shows it as the current row.
void TstFrmPersonal::insertWithWizard()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    auto w = openWindow();
    QVERIFY(w);
    // Plays the user while Append is running: it fills the first page and presses "Weiter" twice,
    // which finishes the wizard. The checks can follow Append directly because the answer is given
    // inside that call.
    SetNeuMaResponder([](TDialogNeuMa& dlg) {
        dlg.show();
        QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditNr"), QStringLiteral("030"));
        QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditName"), QStringLiteral("Bea Klein"));
        QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditKuerzel"), QStringLiteral("BK"));
        QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditRegion"), QStringLiteral("D-BY"));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnWeiter"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnWeiter"), Qt::LeftButton);
    });
    w->Append();
    QCOMPARE(w->MemTable().RecordCount(), 2);
    // The wizard has stored the employee itself, so the table is in browse state and no Post is
    // needed. This differs from insertWithoutWizard, where Append leaves an open insert.
    QCOMPARE(w->MemTable().State(), TDataSetState::dsBrowse);
    QCOMPARE(driver::Child<QLineEdit>(w, "EditKuerzel")->text(), QStringLiteral("BK"));
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("Kuerzel = 'BK'")), 1);
    w->close();
}

// Without the wizard the empty record is filled in the window; a new employee gets the
// company's week.
void TstFrmPersonal::insertWithoutWizard()
{
    // Overrides the value from init, and it has to be done before Append, which chooses between
    // the wizard and the empty record.
    Global()->PersAssi = false;
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    auto w = openWindow();
    QVERIFY(w);
    w->Append();
    QCOMPARE(w->MemTable().State(), TDataSetState::dsInsert);
    QVERIFY(driver::Child<QLineEdit>(w, "EditNr")->text().isEmpty());
    persType(driver::Child<QLineEdit>(w, "EditNr"), QStringLiteral("030"));
    persType(driver::Child<QLineEdit>(w, "EditName"), QStringLiteral("Bea Klein"));
    // the short name is missing: 472, still inserting
    QVERIFY(!w->Post());
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(w->MemTable().State(), TDataSetState::dsInsert);
    persType(driver::Child<QLineEdit>(w, "EditKuerzel"), QStringLiteral("BK"));
    persType(driver::Child<QLineEdit>(w, "EditRegion"), QStringLiteral("D-BY"));
    persType(driver::Child<QLineEdit>(w, "EditEintrDat"), QStringLiteral("01.02.2025"));
    QVERIFY(w->Post());
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("Kuerzel = 'BK' AND NR = '030'")), 1);
    // No weekly hours were typed here. The row with 8 hours for Std1 and 0 for Std6 comes from the
    // defaults for a new employee.
    QCOMPARE(count(QStringLiteral("WochenStd"), QStringLiteral("NR = '030' AND Std1 = 8 AND Std6 = 0")), 1);
    // The entry date of 1 February 2025 makes February the first month with target hours, so a row
    // for 202502 has to exist after the post.
    QVERIFY(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = '030' AND Monat = '202502'")) == 1);
    w->close();
}

// With right 1 the fields are read only and the buttons that would change data are disabled.
// Append is called directly as well, since a locked button alone would not stop a call that comes
// from elsewhere.
void TstFrmPersonal::readOnlyRight()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    // The wizard would be the normal way, as init has switched it on. The flag stays false only if
    // Append gives up before it, and the browse state shows that no empty record was begun
    // instead.
    bool wizard = false;
    SetNeuMaResponder([&](TDialogNeuMa&) { wizard = true; });
    auto w = openWindow(1);
    QVERIFY(w);
    QVERIFY(driver::Child<QDoubleSpinBox>(w.get(), "EditStd_0")->isReadOnly());
    QVERIFY(driver::Child<QDoubleSpinBox>(w.get(), "EditMonat_0")->isReadOnly());
    QVERIFY(driver::Child<QLineEdit>(w, "EditNr")->isReadOnly());
    QVERIFY(!driver::Child<QPushButton>(w, "BtnSollGenerieren")->isEnabled());
    QVERIFY(!driver::Child<QPushButton>(driver::Child<TFrameValueHistory>(w, "FrameVHWochStd"), "BtnNeu")->isEnabled());
    w->Append();
    QVERIFY(!wizard);
    QCOMPARE(w->MemTable().State(), TDataSetState::dsBrowse);
    w->close();
}

// The only employee cannot be deleted (540); another one goes with his times when asked.
void TstFrmPersonal::deleteEmployee()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    {
        auto w = openWindow();
        QVERIFY(w);
        // With one employee left the delete ends in a single message, and no question dialog is
        // prepared for this part of the test.
        w->Delete(true);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '010'")), 1);
        w->close();
    }
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"), QDateTime(QDate(2024, 1, 1), QTime()));
    // Gives the second employee a time entry, so that the option ticked in the dialog has
    // something to remove.
    ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM) VALUES ('020', '2025-03-05 00:00:00')"));
    auto w = openWindow();
    QVERIFY(w);
    // The delete works on the current record. The question's text is checked for "Carl Dorn"
    // below, which confirms that the last row is the intended one.
    w->MemTable().Last();
    QString asked;
    // Reads the question, ticks the option for the time entries and presses "Ja" through the
    // dialog's own button, so the dialog's handling of the click decides the result.
    DialogRunnerGuard dialogs([&](QDialog& dlg) {
        asked = driver::Child<QLabel>(&dlg, "LabelText")->text();
        driver::Child<QCheckBox>(&dlg, "cbAufw")->click();
        return ClickDialogButton(dlg, QStringLiteral("Ja"));
    });
    w->Delete(true);
    QVERIFY(asked.contains(QStringLiteral("Carl Dorn")));
    QCOMPARE(w->MemTable().RecordCount(), 1);
    // The master row, the time entry and the weekly hours are stored in separate tables under the
    // same NR. All three must be gone, or rows without an employee would remain.
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '020'")), 0);
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("NR = '020'")), 0);
    QCOMPARE(count(QStringLiteral("WochenStd"), QStringLiteral("NR = '020'")), 0);
    w->close();
}

// "Mitarbeiter duplizieren" offers the employee's values with "_" before them; Abbrechen copies
// nothing, OK copies him under the typed values and shows the copy.
void TstFrmPersonal::duplicateEmployee()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    auto w = openWindow();
    QVERIFY(w);
    const QStringList edits = {QStringLiteral("neue Mitarbeiter-Nr."), QStringLiteral("neues Kürzel"), QStringLiteral("neuer Name")};
    QStringList offered;
    // The first run only reads what is offered and cancels. The row count of 1 afterwards shows
    // that opening the dialog does not write anything yet.
    DialogRunnerGuard dialogs([&](QDialog& dlg) {
        for (const QString& edit : edits)
            offered << driver::Named<QLineEdit>(&dlg, edit)->text();
        return ClickDialogButton(dlg, QStringLiteral("Abbrechen"));
    });
    driver::Child<QAction>(w, "ActDuplizieren")->trigger();
    QCOMPARE(offered, (QStringList{"_010", "_AB", "_Anna Berg"}));
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("1 = 1")), 1);

    const QStringList typed = {QStringLiteral("011"), QStringLiteral("CD"), QStringLiteral("Carl Dorn")};
    // Replaces the runner for the second trigger. The action stays the same, but this time the
    // fields are filled and OK is pressed.
    dialogs.Set([&](QDialog& dlg) {
        dlg.show();
        for (qsizetype i = 0; i < edits.size(); ++i) {
            auto* edit = driver::Named<QLineEdit>(&dlg, edits.at(i));
            // The offered text is selected so that typing replaces it; otherwise "011" would be
            // added to "_010".
            edit->selectAll();
            QTest::keyClicks(edit, typed.at(i));
        }
        return ClickDialogButton(dlg, QStringLiteral("OK"));
    });
    driver::Child<QAction>(w, "ActDuplizieren")->trigger();
    // On failure the texts of the refusals are printed, joined by a bar, which says more than a
    // count would.
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '011' AND Kuerzel = 'CD' AND BEZEICH = 'Carl Dorn'")), 1);
    // The table's current record must be the copy and not the original, so that the user goes on
    // working with the new employee.
    QCOMPARE(w->MemTable().FieldValue(QStringLiteral("NR")).toString(), QStringLiteral("011"));
    w->close();
}

// A save that fails at the target hours writes nothing, keeps the edit state and the typed
// number; a number of another employee is refused first (410).
void TstFrmPersonal::failedSaveKeepsEditState()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"), QDateTime(QDate(2024, 1, 1), QTime()));
    // This entry is booked under the old number. It shows whether the change from 010 to 011 is
    // carried into other tables, and whether it is taken back when the save fails.
    ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM) VALUES ('010', '2025-03-05 00:00:00')"));
    auto w = openWindow();
    QVERIFY(w);
    persType(driver::Child<QLineEdit>(w, "EditNr"), QStringLiteral("020"));
    QVERIFY(!w->Post());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(QStringLiteral("Carl Dorn")));
    persType(driver::Child<QLineEdit>(w, "EditNr"), QStringLiteral("011"));
    driver::Child<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    persType(driver::Child<QDoubleSpinBox>(w.get(), "EditStd_0"), QStringLiteral("4"));
    QTest::keyClick(driver::Child<QDoubleSpinBox>(w.get(), "EditStd_0"), Qt::Key_Tab);
    // Moving the table away makes the save fail late, after the number and the weekly hours have
    // been dealt with. That is the case in which a partial save would show.
    ExecSql(db(), QStringLiteral("ALTER TABLE Soll_Ist RENAME TO Soll_Ist_weg"));
    const bool posted = w->Post();
    // The table is put back before the result is checked. A failing QVERIFY returns at once and
    // would leave the tables of all later tests incomplete.
    ExecSql(db(), QStringLiteral("ALTER TABLE Soll_Ist_weg RENAME TO Soll_Ist"));
    QVERIFY(!posted);
    // the engine's error is said in German by its kind, not as its own text
    QCOMPARE(m_engineErrors, QStringList{DatabaseErrorSummary(DbErrorKind::MissingTable)});
    // Still the one refusal from before: the engine error went to its own box and did not add a
    // second message.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    QCOMPARE(w->MemTable().FieldValue(QStringLiteral("NR")).toString(), QStringLiteral("011"));
    // The time entry keeps the old number and the week its 8 hours, so nothing of the failed save
    // has stayed in the database, while the record in the window still holds 011.
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("NR = '010'")), 1);
    QCOMPARE(count(QStringLiteral("WochenStd"), QStringLiteral("NR = '010' AND Std1 = 8")), 1);
    // The same edit is posted again without typing anything. It succeeds now that the table is
    // back, which is why the edit state and the values had to survive the failure.
    QVERIFY(w->Post());
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("NR = '011'")), 1);
    QCOMPARE(count(QStringLiteral("WochenStd"), QStringLiteral("NR = '011' AND Std1 = 4")), 1);
    // the changed number reaches the hours overview
    const QStringList lines = w->LastRefreshLines();
    QVERIFY(lines.last().startsWith(QStringLiteral("REFRESH FrmAufw,")));
    w->close();
}

// An edit given up, then the list read again: the cancel's reloaded pages leave no query open
// on the connection that would keep the list from being read.
void TstFrmPersonal::cancelThenReload()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"), QDateTime(QDate(2024, 1, 1), QTime()));
    auto w = openWindow();
    QVERIFY(w);
    // No Tab follows here: typing alone already puts the record into edit state, as the next check
    // shows.
    persType(driver::Child<QLineEdit>(w, "EditName"), QStringLiteral("Anna Neu"));
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    w->Cancel();
    QCOMPARE(w->MemTable().State(), TDataSetState::dsBrowse);
    // Reads the list again on the same connection straight after the cancel. A query left open
    // there would show up as an engine error, so that list is compared first.
    w->SetSQL();
    QCOMPARE(m_engineErrors, QStringList());
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(w->MemTable().RecordCount(), 2);
    // The stored name is back in the edit, so neither the cancel nor the reload kept the typed
    // text.
    QCOMPARE(driver::Child<QLineEdit>(w, "EditName")->text(), QStringLiteral("Anna Berg"));
    w->close();
}

// Type, person group, password and the salary page's fields are hidden in this edition; their
// code still runs: the type list writes MaTyp, the person group's button opens nothing, the
// password reset asks first, the overtime choice reaches the edit and the current rate entry.
void TstFrmPersonal::hiddenFieldsOfOtherEditions()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    // Gives the hidden fields known values to start from: type 2, a person group and a password
    // that can be reset.
    ExecSql(db(), QStringLiteral("UPDATE Kostenstellen SET MaTyp = 2, PersGrpZeit = 'Büro', Password = 'xyz' WHERE NR = '010'"));
    auto w = openWindow();
    QVERIFY(w);
    auto* btnTyp = driver::Child<TPopFormButton>(w, "BtnTyp");
    auto* editTyp = driver::Child<QLineEdit>(w, "EditTyp");
    // The list's type is written out because the controls are of different classes and have only
    // QWidget in common. Visibility is asked relative to the window, so the controls are judged by
    // their own hiding and that of their parents inside it.
    for (QWidget* c : std::initializer_list<QWidget*>{driver::Child<QLineEdit>(w, "EditGruppe"), driver::Child<TPopFormButton>(w, "BtnGruppe"), editTyp, btnTyp,
                                                      driver::Child<QLineEdit>(w, "EditPersGrpZeit"), driver::Child<TPopFormButton>(w, "BtnPersGrpZeit"), driver::Child<QPushButton>(w, "BtnPersGrpZeitHilfe"),
                                                      driver::Child<QGroupBox>(w, "GroupPasswort"), driver::Child<QDoubleSpinBox>(w, "EditGehalt"), driver::Child<QDoubleSpinBox>(w, "EditSozLast"),
                                                      driver::Child<QLineEdit>(w, "EditUeberstIncl"), driver::Child<TPopFormButton>(w, "BtnUeberstIncl")})
        QVERIFY2(!c->isVisibleTo(w.get()), qPrintable(c->accessibleName()));
    QCOMPARE(editTyp->text(), QStringLiteral("Freier Mitarbeiter"));
    QCOMPARE(driver::Child<QLineEdit>(w, "EditPersGrpZeit")->text(), QStringLiteral("Büro"));

    // The button is hidden and cannot be clicked with the mouse, so its Click method is called
    // directly.
    btnTyp->Click();
    auto* list = qobject_cast<TPopUpFormWahlListe*>(btnTyp->PaletteForm());
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    auto* listBox = driver::Child<QListWidget>(list, "ListBox");
    QCOMPARE(listBox->count(), 5);
    // Here the row equals the stored type: type 2 is on row 2. One step down picks row 3,
    // "Aushilfe", and the post stores MaTyp 3.
    QCOMPARE(listBox->currentRow(), 2);
    // The popup is deleted after the choice. The guard becomes null at that moment and is what the
    // test waits for; the plain pointer must not be used any more from then on.
    QPointer<TPopUpForm> guard(list);
    QTest::keyClick(listBox, Qt::Key_Down);
    QTest::keyClick(listBox, Qt::Key_Return);
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(editTyp->text(), QStringLiteral("Aushilfe"));
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    QVERIFY(w->Post());
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '010' AND MaTyp = 3")), 1);

    driver::Child<TPopFormButton>(w, "BtnPersGrpZeit")->Click();
    QVERIFY(!driver::Child<TPopFormButton>(w, "BtnPersGrpZeit")->PaletteForm());

    // "No" leaves the password; "Yes" empties it in the edited record, the post stores it
    m_answer = mrNo;
    auto* btnPasswortReset = driver::Child<QPushButton>(w, "BtnPasswortReset");
    btnPasswortReset->click();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(QStringLiteral("AB, Anna Berg")));
    QCOMPARE(w->MemTable().State(), TDataSetState::dsBrowse);
    m_answer = mrYes;
    btnPasswortReset->click();
    // One text comes from the refused try, and the Yes brings two more, so 3 in all. No ended the
    // first try with the record still in browse state.
    QCOMPARE(m_messages.size(), 3);
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    QVERIFY(!btnPasswortReset->isEnabled());
    QVERIFY(w->Post());
    // COALESCE treats NULL and an empty text alike, so the check holds on both engines whichever
    // of the two they store.
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '010' AND COALESCE(Password, '') = ''")), 1);

    driver::Child<QPushButton>(driver::Child<TFrameValueHistory>(w, "FrameVHStdSatz"), "BtnNeu")->click();
    // The new entry of the rate history is the current one, and the overtime choice has to reach
    // it. The cast relies on this frame holding entries of that type. The pointer is kept to read
    // the same entry again after the choice.
    auto* rate = static_cast<TStdSatzHistoryItem*>(driver::Child<TFrameValueHistory>(w, "FrameVHStdSatz")->GetAktHistoryItem());
    QVERIFY(rate);
    QVERIFY(!rate->UeberstBez);
    driver::Child<TPopFormButton>(w, "BtnUeberstIncl")->Click();
    auto* picker = qobject_cast<TPopUpFormWahlUeberstAusgl*>(driver::Child<TPopFormButton>(w, "BtnUeberstIncl")->PaletteForm());
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    auto* rbKeine = driver::Child<QRadioButton>(picker, "RbKeine");
    // The click goes near the left edge at half height, where the round mark is. A radio button
    // reacts only on its mark and text, and the middle of a wide one may lie beside both.
    QTest::mouseClick(rbKeine, Qt::LeftButton, {}, QPoint(5, rbKeine->height() / 2));
    QTest::mouseClick(driver::Child<QPushButton>(picker, "BtnOk"), Qt::LeftButton);
    QTRY_COMPARE(driver::Child<QLineEdit>(w, "EditUeberstIncl")->text(), QStringLiteral("bezahlt"));
    QVERIFY(rate->UeberstBez);
    // The rate entry and the overtime choice were never posted. Cancel drops them, so the window
    // closes without an open edit.
    w->Cancel();
    w->close();
}

// The grid's picker button on the exit date column (hidden by the default layout, shown as the
// user would): the empty-date button clears the date.
void TstFrmPersonal::gridDatePicker()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    // Copies the entry date, so the value is already in the form in which the engine stores dates
    // and no literal has to be written for each of them.
    ExecSql(db(), QStringLiteral("UPDATE Kostenstellen SET AustrDat = EintrDat WHERE NR = '010'"));
    auto w = openWindow();
    QVERIFY(w);
    QCOMPARE(driver::Child<QLineEdit>(w, "EditAustrDat")->text(), QStringLiteral("01.01.2024"));
    QVERIFY(persClickGridPicker(*w, QStringLiteral("AustrDat")));
    auto* picker = qobject_cast<TPopUpFormKalenderLeer*>(maCellPicker(w)->PaletteForm());
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QAbstractButton* leer = nullptr;
    // The popup's own caption tells which button stands for "no date", so the test does not depend
    // on the wording used for this column.
    for (QAbstractButton* b : picker->findChildren<QAbstractButton*>())
        if (b->text() == picker->LeerDatumCaption())
            leer = b;
    QVERIFY(leer);
    QTest::mouseClick(leer, Qt::LeftButton);
    // The edit on the page follows the grid's picker: both show the same field of the current
    // record.
    QTRY_VERIFY(driver::Child<QLineEdit>(w, "EditAustrDat")->text().isEmpty());
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    QVERIFY(w->Post());
    // The cleared date must be stored as NULL and not as some replacement date.
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '010' AND AustrDat IS NULL")), 1);
    w->close();
}

// The cost group from the grid's picker: the chosen group is written and shown in its edit;
// this edition's database has no cost groups, and nothing opens.
void TstFrmPersonal::gridGruppePicker_data()
{
    QTest::addColumn<bool>("groups");
    QTest::newRow("this edition") << false;
    QTest::newRow("with cost groups") << true;
}

void TstFrmPersonal::gridGruppePicker()
{
    QFETCH(bool, groups);
    // Drops the table again on each way out, also after a failed check or the early return below.
    // It is declared before the window and so destroyed after it, which means the window is gone
    // when its table is dropped. Without groups it does nothing.
    struct DropGroups {
        QSqlDatabase db;
        bool made;
        ~DropGroups()
        {
            if (made)
                ExecSql(db, QStringLiteral("DROP TABLE Gruppen"));
        }
    } drop{db(), groups};
    if (groups) {
        ExecSql(db(), QStringLiteral("CREATE TABLE Gruppen (ID INTEGER, GRUPPE VARCHAR(5), BEZEICH VARCHAR(35), TYP SMALLINT)"));
        ExecSql(db(), QStringLiteral("INSERT INTO Gruppen (ID, GRUPPE, BEZEICH) VALUES (1, 'G1', 'Verwaltung')"));
        ExecSql(db(), QStringLiteral("INSERT INTO Gruppen (ID, GRUPPE, BEZEICH) VALUES (2, 'G2', 'Technik')"));
    }
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    auto w = openWindow();
    QVERIFY(w);
    QVERIFY(persClickGridPicker(*w, QStringLiteral("GRUPPE")));
    // The QPointer serves both cases: it is null when the click opens nothing, and it becomes null
    // once the popup has been deleted after the choice.
    QPointer<TPopUpForm> form = maCellPicker(w)->PaletteForm();
    if (!groups) {
        QVERIFY(form.isNull());
        QCOMPARE(w->MemTable().State(), TDataSetState::dsBrowse);
        w->close();
        return;
    }
    auto* picker = qobject_cast<TPopUpFormWahlGrp*>(form.data());
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QCOMPARE(picker->Table().RecordCount(), 2);
    auto* dbGrid1 = driver::Child<TMyJvDBGrid>(picker, "DBGrid1");
    dbGrid1->setFocus();
    // Typing in the popup's grid moves to the group that begins with these letters, and Return
    // takes it. The second of two groups is used because the first could also be chosen without
    // the search working.
    QTest::keyClicks(dbGrid1, QStringLiteral("G2"));
    QTest::keyClick(dbGrid1, Qt::Key_Return);
    QTRY_VERIFY(form.isNull());
    QCOMPARE(driver::Child<QLineEdit>(w, "EditGruppe")->text(), QStringLiteral("G2"));
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    QVERIFY(w->Post());
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '010' AND GRUPPE = 'G2'")), 1);
    w->close();
}

// The calculated columns (hidden in this edition, shown as the user would): the type's text and
// the overtime text follow their stored fields, are never written, sort by the stored type and
// have pickers; the overtime column's only with OptZandrik.
void TstFrmPersonal::gridCalculatedColumns_data()
{
    QTest::addColumn<bool>("zandrik");
    QTest::newRow("this edition") << false;
    QTest::newRow("OptZandrik") << true;
}

void TstFrmPersonal::gridCalculatedColumns()
{
    QFETCH(bool, zandrik);
    // The option is global, so the destructor switches it off even if a check fails in between. It
    // is set before the window opens, so the window is built with it.
    struct ZandrikOff {
        ~ZandrikOff() { GlobalVars().OptZandrik = false; }
    } zandrikOff;
    GlobalVars().OptZandrik = zandrik;
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QDateTime(QDate(2024, 1, 1), QTime()));
    addEmployee(QStringLiteral("011"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"), QDateTime(QDate(2024, 1, 1), QTime()));
    addEmployee(QStringLiteral("012"), QStringLiteral("EF"), QStringLiteral("Eva Funk"), QDateTime(QDate(2024, 1, 1), QTime()));
    const SqlDialect& d = m_db.dialect();
    // Prepared once and run for each of the three employees with new values. The dialect binds
    // them because the engines store types such as the boolean differently.
    QSqlQuery up = PrepareQuery(db(), QStringLiteral("UPDATE Kostenstellen SET MaTyp = :t, UeberStdIncl = :u, UeberstBez = :b WHERE NR = :n"));
    // The rows cover one case each: a type with included hours, type 0 with paid overtime, and no
    // type with neither hours nor payment.
    const std::tuple<const char*, QVariant, double, bool> rows[] = {
        {"010", 2, 5.5, false}, {"011", 0, 0.0, true}, {"012", QVariant(QMetaType::fromType<int>()), 0.0, false}};
    for (const auto& [nr, typ, incl, bez] : rows) {
        d.bindValue(up, QStringLiteral(":t"), typ);
        d.bindValue(up, QStringLiteral(":u"), incl);
        d.bindValue(up, QStringLiteral(":b"), bez);
        d.bindValue(up, QStringLiteral(":n"), QString::fromLatin1(nr));
        ExecQuery(up);
    }
    auto w = openWindow();
    QVERIFY(w);
    TMemTable& t = w->MemTable();
    const int typ = t.FieldIndex(QStringLiteral("MaTypDisplay"));
    const int incl = t.FieldIndex(QStringLiteral("UeberstInclDisplay"));
    QVERIFY(typ >= 0 && incl >= 0);
    // hidden by default (a stored layout may show them)
    QVERIFY(!t.Field(typ).Visible);
    QVERIFY(!t.Field(incl).Visible);
    QCOMPARE(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->model()->headerData(typ, Qt::Horizontal).toString(), QStringLiteral("Typ Mitarbeiter"));
    // by number: the rows' order may be a sort stored by an earlier window
    const auto texts = [&](int field) {
        QStringList l;
        for (const char* nr : {"010", "011", "012"})
            l << t.DisplayText(t.LocateText(t.FieldIndex(QStringLiteral("NR")), QString::fromLatin1(nr), false), field);
        return l;
    };
    // Type 2 gives "Freier Mitarbeiter" and type 0 "Angestellter", while a missing type stays
    // empty and is not taken for 0.
    QCOMPARE(texts(typ), QStringList({QStringLiteral("Freier Mitarbeiter"), QStringLiteral("Angestellter"), QString()}));
    // Included hours are shown as a number, 5.5 as "5,50". Without hours the paid flag decides
    // between "bezahlt" and "nicht bezahlt".
    QCOMPARE(texts(incl), QStringList({QStringLiteral("5,50"), QStringLiteral("bezahlt"), QStringLiteral("nicht bezahlt")}));

    // a click on the type's title sorts by the stored type (an empty type's place differs by engine)
    driver::Child<TMyJvDBGrid>(w, "DBGrid1")->setColumnHidden(typ, false);
    QHeaderView* header = driver::Child<TMyJvDBGrid>(w, "DBGrid1")->horizontalHeader();
    // Aims at the middle of the column's title, away from the edges where a press would resize the
    // column. The column was shown first, because a hidden one has no width to click.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(typ) + header->sectionSize(typ) / 2, header->height() / 2));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(w->SortField, QStringLiteral("MaTypDisplay"));
    // the reloaded rows start at the first; the edits show it, not the record shown before
    QCOMPARE(t.RecNo(), 0);
    QCOMPARE(driver::Child<QLineEdit>(w, "EditName")->text(), t.DisplayText(0, t.FieldIndex(QStringLiteral("BEZEICH"))));
    QStringList sorted;
    for (int r = 0; r < t.RecordCount(); ++r)
        sorted << t.DisplayText(r, typ);
    // Ascending order puts type 0, "Angestellter", before type 2, "Freier Mitarbeiter", and
    // descending order the other way round. Comparing with SortDesc accepts either direction as
    // long as it matches the rows: true against false when ascending, false against true when
    // descending. The row without a type is left out of the comparison.
    QVERIFY2((sorted.indexOf(QStringLiteral("Angestellter")) < sorted.indexOf(QStringLiteral("Freier Mitarbeiter"))) != w->SortDesc,
             qPrintable(sorted.join(QLatin1Char(','))));

    // the type's picker writes MaTyp, the column follows, the post writes only stored fields
    QVERIFY(persClickGridPicker(*w, QStringLiteral("MaTypDisplay"), sorted.indexOf(QStringLiteral("Freier Mitarbeiter"))));
    QPointer<TPopUpForm> form = maCellPicker(w)->PaletteForm();
    auto* list = qobject_cast<TPopUpFormWahlListe*>(form.data());
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    auto* listBox = driver::Child<QListWidget>(list, "ListBox");
    QCOMPARE(listBox->currentRow(), 2);
    QTest::keyClick(listBox, Qt::Key_Down);
    QTest::keyClick(listBox, Qt::Key_Return);
    QTRY_VERIFY(form.isNull());
    QCOMPARE(t.DisplayText(t.RecNo(), typ), QStringLiteral("Aushilfe"));
    QVERIFY(w->Post());
    // The displayed column has no stored field behind it. That the post succeeds and MaTyp becomes
    // 3 shows that the choice was written to the real field.
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '010' AND MaTyp = 3")), 1);

    // the overtime column's picker button
    driver::Child<TMyJvDBGrid>(w, "DBGrid1")->setColumnHidden(incl, false);
    // Clicks the cell of the current record, whose row may differ from one run to the next because
    // of the sort.
    QTest::mouseClick(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->viewport(), Qt::LeftButton, {},
                      driver::Child<TMyJvDBGrid>(w, "DBGrid1")->visualRect(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->model()->index(t.RecNo(), incl)).center());
    // The button must stay away without the option, although the column itself can be shown in
    // both cases.
    QCOMPARE(maCellPicker(w)->isVisible(), zandrik);
    if (zandrik) {
        QTest::mouseClick(maCellPicker(w), Qt::LeftButton);
        QPointer<TPopUpForm> ueberst = maCellPicker(w)->PaletteForm();
        QVERIFY(qobject_cast<TPopUpFormWahlUeberstAusgl*>(ueberst.data()));
        QTRY_VERIFY(ueberst->isVisible());
        // Closed without a choice; that the popup opens is all this part needs, and the record
        // stays as it was posted.
        ueberst->close();
    }
    w->close();
}

VARODAN_TEST_MAIN(TstFrmPersonal)
#include "tst_FrmPersonal.moc"
