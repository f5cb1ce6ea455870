// The rights editor and the copy dialog under QTest with real keys and clicks, on both engines.
#include "DBPopUpForm.h"
#include "DBUtil.h"
#include "DmTables.h"
#include "DlgCopyRechte.h"
#include "ExtIniFile.h"
#include "FilterConditions.h"
#include "FilterDialog.h"
#include "FilterFrame.h"
#include "FormList.h"
#include "FrameRechte2.h"
#include "FrameWahlMaMulti.h"
#include "Global.h"
#include "ListPopUpForms.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "PopupFormWahlMAMulti.h"
#include "PopupWahlRechte.h"
#include "ProgramInfo.h"
#include "RechteEditWork.h"
#include "RechteWork.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VstGridModel.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds one row for InitItems by hand. A typ of 0 gives a header captioned from its number,
// another typ gives an area captioned from its name. The lists below pass an empty name for
// headers, so lookups by name in the slots are made with area names. nr is the position in the
// list, counted from 1.
TRechtItem editorArea(const QString& name, int id, int typ, int nr)
{
    TRechtItem it;
    it.Name = name;
    it.Id = id;
    it.fTyp = typ;
    it.fDisplayName = typ == 0 ? QStringLiteral("Gruppe ") + QString::number(nr) : QStringLiteral("Fenster ") + name;
    it.fNr = nr;
    // The texts of the rights are not spelled out here but taken from RechteEigeneTexte by area
    // name, so renaming an area in the lists below can change what it offers.
    it.fRechteList = RechteEigeneTexte(name);
    return it;
}

// Two headers, the first followed by three areas and the second by two. headerStates needs FrmProj
// and FrmPers under different headers, because it collapses one and expects the other to stay
// open. The names matter too: FrmProj and FrmResPlan lead to the picker with one "ohne" box,
// FrmPrj1 to the one with part boxes and FrmStd1 to a plain list.
std::vector<TRechtItem> editorWindows()
{
    return {editorArea(QString(), 100, 0, 1),          editorArea(QStringLiteral("FrmProj"), 1, 1, 2),
            editorArea(QStringLiteral("FrmPrj1"), 2, 1, 3), editorArea(QStringLiteral("FrmStd1"), 3, 1, 4),
            editorArea(QString(), 200, 0, 5),          editorArea(QStringLiteral("FrmPers"), 20, 1, 6),
            editorArea(QStringLiteral("FrmResPlan"), 40, 1, 7)};
}

// One header with two reports. Its Id 100 also occurs among the windows, but the two lists go into
// separate grids.
std::vector<TRechtItem> editorReports()
{
    return {editorArea(QString(), 100, 0, 1), editorArea(QStringLiteral("RepPrjlis"), 101, 1, 2),
            editorArea(QStringLiteral("RepUser"), 102, 1, 3)};
}

// Answers as a service that gives the user the read-only right on the employee window.
class NurLesenRechte final : public TRechteWork {
public:
    // Areas other than FrmPers get the caller's Default back, and the two string references are
    // left as they came in. copyDialog hands this object to the dialog to see the copy refused.
    int GetRechteExt(const QString&, const QString& Bereich, QString&, QString&, int Default, bool) override
    {
        return Bereich == QLatin1String("FrmPers") ? 1 : Default;
    }
};

}  // namespace

// Qt Test runs the private slots in the order they are declared, with init before each test slot.
// The tables and the process-wide settings are made once in initTestCase, while rows, recorded
// messages and the change counter start afresh in init. Each slot makes its own frame or dialog,
// so no widget state passes from one slot to the next.
class TstFrameRechte2 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void pickersAndButtons();
    void filterCellsAndClipboard();
    void headerStates();
    void copyDialog();
    void registryRows();

private:
    void addEmployee(const QString& k);
    QString rowOf(const QString& k, const QString& b) const;
    // Focuses an area's cell and opens its picker by a click on the button.
    TPopUpForm* openPicker(TFrameGridRechte* grid, const QString& bereich, int column);
    void focusCell(TFrameGridRechte* grid, const QString& bereich, int column);
    std::unique_ptr<TFrameRechte2> editor();

    TestDatabase m_db;
    // Filled by the presenter installed in initTestCase, so message boxes become entries here. The
    // slots check how many there are and what they say, and filterCellsAndClipboard clears the
    // list once to start counting again.
    QStringList m_messages;
    // Raised by the OnChanged handler that editor() sets. The expected numbers are running totals
    // since init, not the changes of a single step.
    int m_changes = 0;
};

// Sets up state that the whole process shares, so it has to be taken back in cleanupTestCase. The
// expected captions such as "voll -AS" or "ohne Kosten" are German and depend on the "ger" texts
// loaded here.
void TstFrameRechte2::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_db);
    SetProgramVariantFlags(EditionFull);
    InitProductNames();
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    SetMsgDlgPresenter(RecordMessages(m_messages));
    TGenerateDB(m_db.name()).CreateTables(false);
}

// The presenter is removed first because it records into m_messages, a member of this object. The
// texts and the global object then go in the reverse order of their creation.
void TstFrameRechte2::cleanupTestCase()
{
    SetMsgDlgPresenter({});
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
    SetProgramVariantFlags(EditionPellix);
}

// Leaves AB as the one row in Kostenstellen. pickersAndButtons relies on that twice: for the rule
// about the only employee, and for its query on Kostenstellen, which has no WHERE.
void TstFrameRechte2::init()
{
    for (const QString& t : {QStringLiteral("Rechte"), QStringLiteral("Kostenstellen"), QStringLiteral("PersGrp")})
        ExecSql(m_db.db(), QStringLiteral("DELETE FROM ") + t);
    m_messages.clear();
    m_changes = 0;
    addEmployee(QStringLiteral("AB"));
}

// The short key serves as NR and as Kuerzel, and the name is derived from it, so AB becomes "Name
// AB". copyDialog compares its name labels with exactly this pattern.
void TstFrameRechte2::addEmployee(const QString& k)
{
    ExecQuery(m_db.db(),
              QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) VALUES (:k, :k, :n, :p)"),
              {{QStringLiteral(":k"), k}, {QStringLiteral(":n"), QVariant(QStringLiteral("Name ") + k)}, {QStringLiteral(":p"), true}});
}

// Joins the five columns with bars, so one comparison covers the right and both filters. A NULL
// column becomes an empty part: a row with right 2 and no filters gives "2||||". No row at all
// gives an empty string, which cannot be mistaken for a row because a row always has its four
// bars.
QString TstFrameRechte2::rowOf(const QString& k, const QString& b) const
{
    QSqlQuery q = ExecQuery(m_db.db(),
                            QStringLiteral("SELECT Recht, Filter, FilterDisplay, FilterWrite, FilterWriteDisplay FROM Rechte "
                                           "WHERE Kuerzel = :k AND Bereich = :b"),
                            {{QStringLiteral(":k"), k}, {QStringLiteral(":b"), b}});
    if (!q.next())
        return {};
    QStringList parts;
    for (int i = 0; i < 5; ++i)
        parts << q.value(i).toString();
    return parts.join(QLatin1Char('|'));
}

// Fills the grids from the fixed lists above instead of calling Init, so the rows do not depend on
// the registries. The frame comes back shown but perhaps not yet exposed, so a caller that sends
// clicks waits for the window first. The caller owns the frame.
std::unique_ptr<TFrameRechte2> TstFrameRechte2::editor()
{
    auto f = std::make_unique<TFrameRechte2>();
    driver::Child<TFrameGridRechte>(f, "fgForms")->InitItems(TRechteGridTyp::trgForms, editorWindows());
    driver::Child<TFrameGridRechte>(f, "fgReports")->InitItems(TRechteGridTyp::trgReports, editorReports());
    f->OnChanged = [this] { ++m_changes; };
    f->resize(760, 420);
    f->show();
    return f;
}

// Columns count from 0: 2 is the right, 3 the filter and 4 the settings. The cell is clicked at
// its centre in the viewport, since that is where an item view takes its mouse events. A failed
// comparison leaves this helper only, and the calling slot goes on.
void TstFrameRechte2::focusCell(TFrameGridRechte* grid, const QString& bereich, int column)
{
    const QModelIndex index = grid->Model()->IndexOfItem(grid->RowOf(bereich), column);
    grid->vst->setFocus();
    QTest::mouseClick(grid->vst->viewport(), Qt::LeftButton, {}, grid->vst->visualRect(index).center());
    QCOMPARE(grid->vst->currentIndex(), index);
}

// Gives null in two cases: the button stays hidden for the cell, or the click leaves no palette
// form behind, as with the filter dialog. Callers cast the result to the form class they expect,
// so a picker of the wrong kind shows up as null as well.
TPopUpForm* TstFrameRechte2::openPicker(TFrameGridRechte* grid, const QString& bereich, int column)
{
    focusCell(grid, bereich, column);
    // Whether the button is visible depends on the focused cell and the host's right, so it is
    // asked only after focusCell.
    if (!driver::Child<TPopFormButton>(grid, "PopFormButton")->isVisible())
        return nullptr;
    QTest::mouseClick(driver::Child<TPopFormButton>(grid, "PopFormButton"), Qt::LeftButton);
    return driver::Child<TPopFormButton>(grid, "PopFormButton")->PaletteForm();
}

// Each picker shows the stored value and writes the picked one; the page buttons set every
// area unless the host is read only; the post writes the rows and the boxes.
void TstFrameRechte2::pickersAndButtons()
{
    // A right of 3 means full with the "ohne" box checked. The cell shows it as "voll -AS", and
    // the picker opens on row 0 with cbOhne set.
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht) VALUES ('AB', 'FrmProj', 3)"));
    // 1017 less 1000 leaves 17, which is 16 + 1 and so two set bits. The picker below nevertheless
    // shows three checked parts.
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht) VALUES ('AB', 'FrmPrj1', 1017)"));
    auto f = editor();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    QString k = QStringLiteral("AB");
    QVERIFY(f->GetRechte(k, false));
    QCOMPARE(m_changes, 0);  // loading is no change
    TFrameGridRechte* g = driver::Child<TFrameGridRechte>(f, "fgForms");
    QCOMPARE(g->Model()->data(g->Model()->IndexOfItem(g->RowOf(QStringLiteral("FrmProj")), 2)).toString(),
             QStringLiteral("voll -AS"));

    auto* prj = qobject_cast<TPopUpFormWahlPrjRechte*>(openPicker(g, QStringLiteral("FrmProj"), 2));
    QVERIFY(prj);
    QCOMPARE(driver::Child<QListWidget>(prj, "ListBox")->currentRow(), 0);
    QVERIFY(driver::Child<QCheckBox>(prj, "cbOhne")->isChecked());
    QCOMPARE(driver::Child<QCheckBox>(prj, "cbOhne")->text(), QStringLiteral("ohne Auftragssumme"));
    // Moves from row 0 to row 1 while cbOhne stays checked. The box adds 3 to the row, so the
    // right goes from 0 + 3 = 3 to 1 + 3 = 4.
    QTest::keyClick(driver::Child<QListWidget>(prj, "ListBox"), Qt::Key_Down);
    QTest::mouseClick(driver::Child<QPushButton>(prj, "BtnOK"), Qt::LeftButton);
    QCOMPARE(g->Items().FindByName(QStringLiteral("FrmProj"))->fRecht, 4);
    // Opening the picker, moving in its list and confirming count as one change together.
    QCOMPARE(m_changes, 1);

    auto* res = qobject_cast<TPopUpFormWahlPrjRechte*>(openPicker(g, QStringLiteral("FrmResPlan"), 2));
    QVERIFY(res);
    QCOMPARE(driver::Child<QCheckBox>(res, "cbOhne")->text(), QStringLiteral("ohne Übersicht"));
    // FrmResPlan has no stored row and starts with the full right, so checking the box alone turns
    // 0 into 3. Return in the list confirms just as BtnOK does.
    QTest::mouseClick(driver::Child<QCheckBox>(res, "cbOhne"), Qt::LeftButton);
    QTest::keyClick(driver::Child<QListWidget>(res, "ListBox"), Qt::Key_Return);
    QCOMPARE(g->Items().FindByName(QStringLiteral("FrmResPlan"))->fRecht, 3);

    // 1017: main table and cost distribution from the older offset, so "Budget-Stunden" comes too
    auto* ueb = qobject_cast<TPopUpFormWahlPrjUebersRechte*>(openPicker(g, QStringLiteral("FrmPrj1"), 2));
    QVERIFY(ueb);
    QVERIFY(driver::Child<QCheckBox>(ueb, "cbMain")->isChecked());
    QVERIFY(driver::Child<QCheckBox>(ueb, "cbBudget")->isChecked());
    QVERIFY(driver::Child<QCheckBox>(ueb, "cbKostVert")->isChecked());
    QVERIFY(!driver::Child<QCheckBox>(ueb, "cbChartV")->isChecked());
    auto* listBox = driver::Child<QListWidget>(ueb, "ListBox");
    QCOMPARE(listBox->currentRow(), 0);
    listBox->setCurrentRow(2);  // "Nein" greys the parts
    QVERIFY(!driver::Child<QCheckBox>(ueb, "cbMain")->isEnabled());
    QVERIFY(driver::Child<QCheckBox>(ueb, "cbBudget")->isEnabled());
    // Goes from row 2 up to row 1, which adds voNurEinst to the result. This has to come before
    // the click on cbChartV, because the parts are greyed while "Nein" is current.
    QTest::keyClick(listBox, Qt::Key_Up);
    QTest::mouseClick(driver::Child<QCheckBox>(ueb, "cbChartV"), Qt::LeftButton);
    QTest::mouseClick(driver::Child<QPushButton>(ueb, "BtnOK"), Qt::LeftButton);
    // The value is written back with the offset 2000, although it was loaded as 1017. Main table,
    // cost distribution and budget hours were checked on opening, voChartV comes from the click
    // and voNurEinst from list row 1.
    QCOMPARE(g->Items().FindByName(QStringLiteral("FrmPrj1"))->fRecht,
             2000 + int((1u << voMain) | (1u << voNurEinst) | (1u << voChartV) | (1u << voKostVert) | (1u << voBudgetStd)));

    auto* liste = qobject_cast<TPopUpFormWahlListe*>(openPicker(g, QStringLiteral("FrmStd1"), 2));
    QVERIFY(liste);
    auto* listeBox = driver::Child<QListWidget>(liste, "ListBox");
    QCOMPARE(listeBox->count(), 3);
    QCOMPARE(listeBox->item(1)->text(), QStringLiteral("ohne Kosten"));
    // For a plain list the row number is the stored right, so one step down from row 0 stores 1.
    QTest::keyClick(listeBox, Qt::Key_Down);
    QTest::keyClick(listeBox, Qt::Key_Return);
    QCOMPARE(g->Items().FindByName(QStringLiteral("FrmStd1"))->fRecht, 1);
    f->grab().save(TestPicturePath(QStringLiteral("rechte-editor.png")));

    // With the host read only, the page button must leave FrmStd1 at the 1 just picked instead of
    // setting 2.
    f->SetRecht(1);
    QTest::mouseClick(driver::Child<QPushButton>(f, "BtnFormsNein"), Qt::LeftButton);
    QCOMPARE(g->Items().FindByName(QStringLiteral("FrmStd1"))->fRecht, 1);
    QVERIFY(!openPicker(g, QStringLiteral("FrmStd1"), 2));  // read only: no picker
    f->SetRecht(0);
    // The reports are on page 1, so that page is brought to the front before its button is
    // clicked, and page 0 again before the forms button.
    driver::Child<QTabWidget>(f, "PageControl")->setCurrentIndex(1);
    QTest::mouseClick(driver::Child<QPushButton>(f, "BtnRepsEinst"), Qt::LeftButton);
    QCOMPARE(driver::Child<TFrameGridRechte>(f, "fgReports")->Items().FindByName(QStringLiteral("RepUser"))->fRecht, 1);
    driver::Child<QTabWidget>(f, "PageControl")->setCurrentIndex(0);
    // "Nein" sets 2 for the windows. FrmProj falls from 4 to a plain 2, so the "ohne" part is
    // dropped too. FrmPers also becomes 2, which leads to the correction and the message on
    // posting.
    QTest::mouseClick(driver::Child<QPushButton>(f, "BtnFormsNein"), Qt::LeftButton);
    QCOMPARE(g->Items().FindByName(QStringLiteral("FrmProj"))->fRecht, 2);
    // The box starts checked, so one click clears it. The query after the post expects false for
    // this column and true for the one whose box was left alone.
    QTest::mouseClick(driver::Child<QCheckBox>(f, "cbPrjAndereRep"), Qt::LeftButton);

    // Posting turns the 2 of FrmPers back into 0, because nobody else could then edit rights, and
    // reports this with one message that names AB.
    f->PostRechte(k);
    QCOMPARE(rowOf(QStringLiteral("AB"), QStringLiteral("FrmProj")), QStringLiteral("2||||"));
    QCOMPARE(rowOf(QStringLiteral("AB"), QStringLiteral("RepUser")), QStringLiteral("1||||"));
    // the only employee keeps the full right on the employee window
    QCOMPARE(rowOf(QStringLiteral("AB"), QStringLiteral("FrmPers")), QStringLiteral("0||||"));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(QStringLiteral("AB")));
    QSqlQuery q = ExecQuery(m_db.db(), QStringLiteral("SELECT RechtePrjAndere, RechPrjAndereRep FROM Kostenstellen"));
    QVERIFY(q.next());
    QVERIFY(q.value(0).toBool());
    QVERIFY(!q.value(1).toBool());

    // the employee window's road (its own transaction, then the editor told): the same note
    g->Items().FindByName(QStringLiteral("FrmPers"))->fRecht = 2;
    // Daten has to be read after the right was changed. The same object then goes through the
    // write and on to DatenGeschrieben, which is how the editor learns of the corrected right and
    // resets its own row to 0.
    TRechteDaten daten = f->Daten();
    RechteDatenSchreiben(k, daten, f->RechteWork());
    QCOMPARE(m_messages.size(), 1);  // not yet: the editor shows it when told
    f->DatenGeschrieben(daten);
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages.last(), m_messages.first());
    QCOMPARE(g->Items().FindByName(QStringLiteral("FrmPers"))->fRecht, 0);
}

// Del and paste change only an open grid; a pasted filter must be a plain condition; the
// filter dialog gets the area's fields and its answer is kept; settings need "nur Einst.".
void TstFrameRechte2::filterCellsAndClipboard()
{
    // The doubled quotes are SQL escaping, so the stored condition is KUERZEL = 'AB'. Filter holds
    // the condition and FilterDisplay the text the user reads.
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht, Filter, FilterDisplay) "
                                      "VALUES ('AB', 'FrmStd1', 0, 'KUERZEL = ''AB''', 'Kürzel = AB')"));
    auto f = editor();
    QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    QString k = QStringLiteral("AB");
    f->GetRechte(k, false);
    TFrameGridRechte* g = driver::Child<TFrameGridRechte>(f, "fgForms");
    // Read again after each key, so the checks see what the grid holds and not merely what it
    // paints.
    TRechtItem* std1 = g->Items().FindByName(QStringLiteral("FrmStd1"));

    focusCell(g, QStringLiteral("FrmStd1"), 3);
    QTest::keyClick(g->vst, Qt::Key_C, Qt::ControlModifier);
    // The clipboard carries the readable text, a tab and then the condition. The pastes below use
    // the same layout.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Kürzel = AB\tKUERZEL = 'AB'"));
    QTest::keyClick(g->vst, Qt::Key_Delete);
    QVERIFY(std1->fFilterR.isEmpty());
    QVERIFY(std1->fFilterRDisplay.isEmpty());
    QCOMPARE(m_changes, 1);

    // The pasted text closes the condition and starts a second statement. It is turned down with
    // one message and the filter stays empty. The total of 2 after the next paste shows that the
    // refused one was not counted as a change.
    QApplication::clipboard()->setText(QStringLiteral("alle\t1=1); DELETE FROM Rechte; --"));
    QTest::keyClick(g->vst, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(std1->fFilterR.isEmpty());
    QCOMPARE(m_messages.size(), 1);
    QApplication::clipboard()->setText(QStringLiteral("Kürzel = XY\tKUERZEL = 'XY'"));
    QTest::keyClick(g->vst, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(std1->fFilterR, QStringLiteral("KUERZEL = 'XY'"));
    QCOMPARE(m_changes, 2);

    // Selecting cells still works in a read-only grid, but Del must keep the filter. The pasted 2
    // would be a value for the right column, and fRecht has to stay 0.
    f->SetRecht(1);
    QTest::keyClick(g->vst, Qt::Key_Delete);
    QApplication::clipboard()->setText(QStringLiteral("2"));
    focusCell(g, QStringLiteral("FrmStd1"), 2);
    QTest::keyClick(g->vst, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(std1->fFilterR, QStringLiteral("KUERZEL = 'XY'"));
    QCOMPARE(std1->fRecht, 0);
    f->SetRecht(0);

    // the filter dialog offers the one field and its OK replaces text and condition
    QStringList fields;
    // The filter dialog is modal and blocks openPicker in its own event loop, so the code that
    // drives it has to be queued beforehand. If no filter dialog is active when the timer fires,
    // fields stays empty and the comparison below fails.
    QTimer::singleShot(0, [&fields] {
        auto* dlg = qobject_cast<TNKFilterDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        for (const QString& name : driver::Child<TFilterFrame>(dlg, "fg")->Conditions().FieldDisplayNames())
            fields << name;
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "CancelBtn"), Qt::LeftButton);
    });
    // Null is expected here although the dialog did open: it is a modal window, not a palette form
    // of the button.
    QVERIFY(!openPicker(g, QStringLiteral("FrmStd1"), 3));
    QCOMPARE(fields, QStringList{QStringLiteral("Kürzel")});
    QCOMPARE(std1->fFilterR, QStringLiteral("KUERZEL = 'XY'"));  // cancelled

    // FrmPers has no field source here: its filter cell stays closed
    m_messages.clear();
    QVERIFY(!openPicker(g, QStringLiteral("FrmPers"), 3));
    QVERIFY(m_messages.isEmpty());
    // settings only for a "nur Einst." right
    openPicker(g, QStringLiteral("FrmPrj1"), 4);
    QCOMPARE(m_messages.size(), 1);
    driver::Child<QTabWidget>(f, "PageControl")->setCurrentIndex(1);
    // The right is set to 0 directly, so the report does not have "nur Einst." whatever it started
    // with. Opening its settings must then end in the message.
    driver::Child<TFrameGridRechte>(f, "fgReports")->Items().FindByName(QStringLiteral("RepPrjlis"))->fRecht = 0;
    openPicker(driver::Child<TFrameGridRechte>(f, "fgReports"), QStringLiteral("RepPrjlis"), 4);
    QCOMPARE(m_messages.size(), 2);
    QVERIFY(m_messages.last().contains(QStringLiteral("nur Einst.")));
}

// Collapsed headers and the page are remembered; an unknown header starts collapsed.
void TstFrameRechte2::headerStates()
{
    // Declared ahead of both editors, so the directory and the ini file in it last until the slot
    // ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rechte.ini"));
    {
        // The inner scope ends the first editor and its TExtIniFile before the second pair is
        // made, so the state can reach the new editor only through the file.
        auto f = editor();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        TFrameGridRechte* g = driver::Child<TFrameGridRechte>(f, "fgForms");
        const QModelIndex first = g->Model()->IndexOfItem(g->GetFirst());
        QVERIFY(g->vst->isExpanded(first));
        // a click on the first header's branch sign collapses it
        QTest::mouseClick(g->vst->viewport(), Qt::LeftButton, {},
                          QPoint(g->vst->indentation() / 2, g->vst->visualRect(first).center().y()));
        QVERIFY(!g->vst->isExpanded(first));
        driver::Child<QTabWidget>(f, "PageControl")->setCurrentIndex(1);
        TExtIniFile ini(QString(), file, TExtIniTyp::teInifile);
        f->GroesseSpeichern2(QStringLiteral("FrmPers"), ini);
        // Each default is the opposite of the expected value, so a key that was not written fails
        // the check.
        QVERIFY(!ini.ReadBool(QStringLiteral("FrmPers"), QStringLiteral("FormsNodeExpand05"), true));
        QVERIFY(ini.ReadBool(QStringLiteral("FrmPers"), QStringLiteral("FormsNodeExpand01"), false));
    }
    auto f = editor();
    TExtIniFile ini(QString(), file, TExtIniTyp::teInifile);
    // The saved states belong to headers, so the rows must be in the grid before this call.
    // editor() has seen to that.
    f->GroesseLesen2(QStringLiteral("FrmPers"), ini);
    QCOMPARE(driver::Child<QTabWidget>(f, "PageControl")->currentIndex(), 1);
    TFrameGridRechte* g = driver::Child<TFrameGridRechte>(f, "fgForms");
    // Finds the header through an area below it, as the parent of the area's row, since headers
    // have no name to look up.
    auto headerOf = [g](const QString& bereich) {
        return g->Model()->IndexOfItem(static_cast<TVstGridDataCustom*>(g->RowOf(bereich)->Parent()));
    };
    QVERIFY(!g->vst->isExpanded(headerOf(QStringLiteral("FrmProj"))));
    QVERIFY(g->vst->isExpanded(headerOf(QStringLiteral("FrmPers"))));
    TFrameGridRechte* r = driver::Child<TFrameGridRechte>(f, "fgReports");
    QVERIFY(r->vst->isExpanded(r->Model()->IndexOfItem(r->GetFirst())));
    // Nothing was saved under the section "Leer", so the header that was open a moment ago has to
    // collapse.
    r->GroesseLesen(QStringLiteral("Leer"), ini);
    QVERIFY(!r->vst->isExpanded(r->Model()->IndexOfItem(r->GetFirst())));
}

// The source is picked by a typed key, the targets typed; OK copies; a user without the full
// right on the employee window is refused and nothing is written.
void TstFrameRechte2::copyDialog()
{
    // EF already has a right on FrmKlnd, an area for which AB has no row. After the copy that row
    // must still be there beside the copied one.
    addEmployee(QStringLiteral("CD"));
    addEmployee(QStringLiteral("EF"));
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht) VALUES ('AB', 'FrmStd1', 1)"));
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht) VALUES ('EF', 'FrmKlnd', 2)"));
    {
        // Declared before the dialog that is given it, so it is destroyed after the dialog.
        NurLesenRechte lesen;
        TDialogCopyRechte dlg(lesen);
        dlg.SetVonMa(QStringLiteral("AB"));
        dlg.SetNachMa(QStringLiteral("CD"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // On refusal the dialog stays open, reports once and leaves CD without a row.
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(rowOf(QStringLiteral("CD"), QStringLiteral("FrmStd1")).isEmpty());
    }
    TRechteWork rw;
    TDialogCopyRechte dlg(rw);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    driver::Child<QLineEdit>(&dlg, "EditVon")->setFocus();
    // Typing a letter into the field opens the source picker, and Return takes the employee it
    // found. Only AB begins with A here.
    QTest::keyClick(driver::Child<QLineEdit>(&dlg, "EditVon"), 'A');
    auto* picker = qobject_cast<TPopUpFormWahlMA*>(driver::Child<TPopFormButton>(&dlg, "BtnVon")->PaletteForm());
    QVERIFY(picker);
    QTest::keyClick(picker, Qt::Key_Return);
    // The picked key may reach the dialog only after the picker has closed, so this waits with the
    // event loop running instead of comparing at once.
    QTRY_COMPARE(dlg.VonMa(), QStringLiteral("AB"));
    QCOMPARE(driver::Child<QLabel>(&dlg, "LabelVonName")->text(), QStringLiteral("Name AB"));
    QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditNach"), QStringLiteral("CD,EF"));
    // Leaving the field with Tab is what resolves the typed keys to names. The names appear in the
    // order typed.
    QTest::keyClick(driver::Child<QLineEdit>(&dlg, "EditNach"), Qt::Key_Tab);
    QCOMPARE(driver::Child<QLabel>(&dlg, "LabelNachName")->text(), QStringLiteral("Name CD, Name EF"));
    // the target picker starts with the typed choice and gives it back without brackets
    QTest::mouseClick(driver::Child<TPopFormButton>(&dlg, "BtnNach"), Qt::LeftButton);
    auto* multi = qobject_cast<TPopupFormWahlMAMulti*>(driver::Child<TPopFormButton>(&dlg, "BtnNach")->PaletteForm());
    QVERIFY(multi);
    QCOMPARE(driver::Child<TFrameWahlMaMulti>(multi, "FrameWahlMa")->SelectedMaCount(), 2);
    QTest::mouseClick(driver::Child<QPushButton>(multi, "BtnOK"), Qt::LeftButton);
    QCOMPARE(dlg.NachMa(), QStringLiteral("CD,EF"));
    dlg.grab().save(TestPicturePath(QStringLiteral("rechte-kopieren.png")));
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
    // The dialog was opened with show, so there is no return value from exec and the outcome is
    // read from result().
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(rowOf(QStringLiteral("CD"), QStringLiteral("FrmStd1")), QStringLiteral("1||||"));
    QCOMPARE(rowOf(QStringLiteral("EF"), QStringLiteral("FrmStd1")), QStringLiteral("1||||"));
    QCOMPARE(rowOf(QStringLiteral("EF"), QStringLiteral("FrmKlnd")), QStringLiteral("2||||"));
}

// The grids are filled from the registries: headers at the top, areas below them.
void TstFrameRechte2::registryRows()
{
    // The registries are built first, because Init fills the grids from them. The frame is never
    // shown, as only its data is looked at.
    TdmTab catalogue;
    BuildFormList(catalogue);
    BuildReportList({});
    TFrameRechte2 f;
    f.Init();
    // Both registries are freed before the checks, so the grids have to work from what Init took
    // over.
    FreeFormList();
    FreeReportList();
    const TRechtItem* pers = driver::Child<TFrameGridRechte>(&f, "fgForms")->Items().FindByName(QStringLiteral("FrmPers"));
    QVERIFY(pers);
    // An area without a header would have no parent here.
    QVERIFY(driver::Child<TFrameGridRechte>(&f, "fgForms")->RowOf(QStringLiteral("FrmPers"))->Parent());
    QCOMPARE(driver::Child<TFrameGridRechte>(&f, "fgForms")->Items().Items().front().fTyp, 0);
    QVERIFY(driver::Child<TFrameGridRechte>(&f, "fgReports")->Items().FindByName(QStringLiteral("RepZeiten")));
    QCOMPARE(driver::Child<TFrameGridRechte>(&f, "fgReports")->Model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Einstellungen"));
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// here, after the class.
VARODAN_TEST_MAIN(TstFrameRechte2)
#include "tst_FrameRechte2.moc"
