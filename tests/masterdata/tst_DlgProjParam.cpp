// The parameter definitions dialog with real keys and clicks: list buttons, OK and its
// refusals, Esc, the list editor, read only.
#include "AllParams.h"
#include "DBPopUpForm.h"
#include "DialogMemoParam.h"
#include "DlgProjParam.h"
#include "EDBUtils.h"
#include "ListPopUpForms.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "NextModal.h"
#include "PopFormButton.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"
#include "WindowTable.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTest>

namespace {

// The texts come back in row order, so comparing the result checks count, order and names of the
// parameter list in one step.
QStringList dppItems(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// Selecting everything first makes the first key replace the old text. With an empty name no key
// is sent, so the field keeps what it had and just gains and loses the focus; defaultPickers
// relies on this for rows without a preset.
void dppTypeName(QLineEdit* edit, const QString& name)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, name);
    // Tab leaves the field, and leaving is what makes the dialog take over the text.
    // listButtonsAndOk compares the list straight after this.
    QTest::keyClick(edit, Qt::Key_Tab);
}

}  // namespace

// Every case starts from the two text parameters A and B that init() stores anew. The dialog gets
// them through AssignParams and edits its own state, so the cases look in three places: the
// widgets, the list in m_params, and the tables ZeitParam and ZeitParamDef. Before OK just the
// widgets may differ; after OK the tables must follow.
class TstDlgProjParam : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void listButtonsAndOk();
    void refusedNameKeepsDialogOpen();
    void escapeWritesNothing();
    void listEditorAndEnableRules();
    void readOnly();
    void defaultPickers_data();
    void defaultPickers();
    void registeredRunner();

private:
    QSqlDatabase db() const { return m_db.db(); }
    TestDatabase m_db;
    // Rebuilt by init() for every case. registeredRunner moves it away, so it is null from there
    // until the next init().
    std::unique_ptr<TAllParams> m_params;
    // Filled by the presenter that initTestCase installs. init() empties it, so a size of 1 in a
    // case means one message since that case began.
    QStringList m_messages;
    // The button the presenter answers with. Yes lets the delete question in listButtonsAndOk go
    // through.
    int m_answer = mrYes;
};

// Creates just the fixed tables. ZeitParam is missing here on purpose of the set-up: its columns
// depend on the parameter list, so init() builds it from the list's own statements.
void TstDlgProjParam::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_db);
    for (const char* name : {"Zeiten", "ZeitParamDef", "Kostenstellen"})
        for (const QString& s : m_db.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db(), s);
    SetMsgDlgPresenter(RecordMessages(m_messages, m_answer));
}

// The presenter was built on m_messages and m_answer, so it is taken out while this object still
// exists.
void TstDlgProjParam::cleanupTestCase() { SetMsgDlgPresenter({}); }

void TstDlgProjParam::init()
{
    m_messages.clear();
    m_answer = mrYes;
    m_params = std::make_unique<TAllParams>(true);
    // The table does not exist before the first case, hence the check. It is dropped and not just
    // emptied because a case that presses OK changes its columns.
    if (TableExists(db(), QStringLiteral("ZeitParam")))
        ExecSql(db(), QStringLiteral("DROP TABLE ZeitParam"));
    DeleteAllFromTable(db(), QStringLiteral("ZeitParamDef"));
    TProjektParamList& list = *m_params->ZeitParams();
    for (const char* name : {"A", "B"}) {
        TProjektParam* p = list.Add();
        p->SetDisplayName(QString::fromLatin1(name));
        // Count is read after Add, so A gets ID 1 and B gets ID 2.
        p->ID = list.Count();
        p->Size = 20;
    }
    // Both halves are needed: these statements build the value table with a column per parameter,
    // and SaveParamDef below stores the two definition rows. Without the rows the counts in
    // escapeWritesNothing would not hold.
    for (const QString& s : list.CreateSQL())
        ExecSql(db(), s);
    list.SaveParamDef();
}

// One pass through add, rename, change of type, move, resize and delete, then OK. The steps build
// on each other: the rows clicked later depend on the order reached before, which is why the list
// is compared after each change.
void TstDlgProjParam::listButtonsAndOk()
{
    // The argument is the access right: 0 opens the dialog for editing, 1 as in readOnly() opens
    // it for looking only.
    TDialogProjektparameter dlg(0);
    dlg.AssignParams(*m_params->ZeitParams());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dppItems(driver::Child<QListWidget>(&dlg, "ParamList")), (QStringList{"A", "B"}));
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditName")->text(), QStringLiteral("A"));

    // The new entry goes to the end and becomes the current row, so the typing that follows lands
    // in it and not in A.
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnAppend"), Qt::LeftButton);
    QCOMPARE(dppItems(driver::Child<QListWidget>(&dlg, "ParamList")), (QStringList{"A", "B", "Neues Feld"}));
    QCOMPARE(driver::Child<QListWidget>(&dlg, "ParamList")->currentRow(), 2);
    dppTypeName(driver::Child<QLineEdit>(&dlg, "EditName"), QStringLiteral("Betrag"));
    QCOMPARE(dppItems(driver::Child<QListWidget>(&dlg, "ParamList")), (QStringList{"A", "B", "Betrag"}));  // renamed on leaving
    driver::Child<QComboBox>(&dlg, "ComboTyp")->setFocus();
    QTest::keyClick(driver::Child<QComboBox>(&dlg, "ComboTyp"), Qt::Key_Down);  // text to number: a new one asks nothing
    QCOMPARE(driver::Child<QStackedWidget>(&dlg, "Pages")->currentIndex(), 1);
    QVERIFY(m_messages.isEmpty());
    dlg.grab().save(TestPicturePath(QStringLiteral("projparam-number.png")));
    // Betrag moves from row 2 to row 1 and stays the current row, which leaves B at row 2 for the
    // delete further down.
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnUp"), Qt::LeftButton);
    QCOMPARE(dppItems(driver::Child<QListWidget>(&dlg, "ParamList")), (QStringList{"A", "Betrag", "B"}));
    QCOMPARE(driver::Child<QListWidget>(&dlg, "ParamList")->currentRow(), 1);

    // lengthen A, then delete B after its question
    QTest::mouseClick(driver::Child<QListWidget>(&dlg, "ParamList")->viewport(), Qt::LeftButton, {},
                      driver::Child<QListWidget>(&dlg, "ParamList")->visualItemRect(driver::Child<QListWidget>(&dlg, "ParamList")->item(0)).center());
    // Makes sure the click has switched the fields to A; otherwise the 40 below would go to
    // Betrag.
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditName")->text(), QStringLiteral("A"));
    auto* spinSize = driver::Child<QSpinBox>(&dlg, "SpinSize");
    spinSize->setFocus();
    // Without the selection the digits would be added to the 20 that init() set instead of
    // replacing it.
    spinSize->selectAll();
    QTest::keyClicks(spinSize, QStringLiteral("40"));
    // Row 2 is B after the move. The click also takes the focus from the size field, and the 40
    // has to survive this change of row, as the stored definition A|0|40 shows later.
    QTest::mouseClick(driver::Child<QListWidget>(&dlg, "ParamList")->viewport(), Qt::LeftButton, {},
                      driver::Child<QListWidget>(&dlg, "ParamList")->visualItemRect(driver::Child<QListWidget>(&dlg, "ParamList")->item(2)).center());
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnDelete"), Qt::LeftButton);
    // A single message up to here: rename, type change, move and lengthening asked nothing, and
    // just the delete of the stored field B did.
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(QStringLiteral("\"B\"")));
    QCOMPARE(dppItems(driver::Child<QListWidget>(&dlg, "ParamList")), (QStringList{"A", "Betrag"}));

    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QStringList columns;
    // Names are lowered and sorted so that neither the database's spelling nor the column order
    // matters. The column b is gone and betrag is new, while id and id_zeiten belong to the table
    // itself.
    for (const DbColumnInfo& c : SqlDialect::of(db()).tableColumns(db(), QStringLiteral("ZeitParam")))
        columns << c.name.toLower();
    columns.sort();
    QCOMPARE(columns, (QStringList{"a", "betrag", "id", "id_zeiten"}));
    // SortNr gives the order of the dialog's list. Typ is 0 for text and 1 for number, and the 50
    // of Betrag was never typed here: it is the size a new field starts with.
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Name, Typ, Size FROM ZeitParamDef ORDER BY SortNr"));
    QStringList defs;
    while (q.next())
        defs << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    QCOMPARE(defs, (QStringList{"A|0|40", "Betrag|1|50"}));
    QCOMPARE(m_params->ZeitParams()->Count(), 2);
}

// The refused name stays in the dialog for correction, while the list passed to AssignParams still
// holds the old one.
void TstDlgProjParam::refusedNameKeepsDialogOpen()
{
    TDialogProjektparameter dlg(0);
    dlg.AssignParams(*m_params->ZeitParams());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dppTypeName(driver::Child<QLineEdit>(&dlg, "EditName"), QStringLiteral("Nr.1"));
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(QStringLiteral("Nr.1")));
    QCOMPARE(dppItems(driver::Child<QListWidget>(&dlg, "ParamList")), (QStringList{"Nr.1", "B"}));  // the edit kept
    // The dialog's list already reads Nr.1, so this shows that edits stay in the dialog until OK
    // succeeds.
    QCOMPARE(m_params->ZeitParams()->Items(0)->DisplayName(), QStringLiteral("A"));
}

void TstDlgProjParam::escapeWritesNothing()
{
    TDialogProjektparameter dlg(0);
    dlg.AssignParams(*m_params->ZeitParams());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Gives Escape something to discard: three entries in the dialog, still two in m_params and in
    // the table.
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnAppend"), Qt::LeftButton);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
    QCOMPARE(m_params->ZeitParams()->Count(), 2);
    QCOMPARE(ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM ZeitParamDef")).next(), true);
    // The stored rows are counted as well as the list in memory, because OK changes both and
    // Escape may touch neither.
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM ZeitParamDef"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 2);
}

// Walks ComboWahl with the arrow keys and checks which fields each kind switches on. The entries
// follow the order listed in defaultPickers_data: free input, list, several values, employee and
// so on.
void TstDlgProjParam::listEditorAndEnableRules()
{
    TDialogProjektparameter dlg(0);
    dlg.AssignParams(*m_params->ZeitParams());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(driver::Child<QRadioButton>(&dlg, "RBParam")->isHidden());  // not the project parameters
    QVERIFY(!driver::Child<QLineEdit>(&dlg, "EditListe")->isEnabled());
    auto* rbUser = driver::Child<QRadioButton>(&dlg, "RBUser");
    QVERIFY(!rbUser->isEnabled());
    auto* comboWahl = driver::Child<QComboBox>(&dlg, "ComboWahl");
    comboWahl->setFocus();
    QTest::keyClick(comboWahl, Qt::Key_Down);  // "Liste"
    QVERIFY(driver::Child<QLineEdit>(&dlg, "EditListe")->isEnabled());
    QVERIFY(driver::Child<QPushButton>(&dlg, "BtnListe")->isEnabled());
    // Must be set before the click on BtnListe: the memo runs modally inside that click, so the
    // click returns only when this handler has closed it.
    OnNextModal(this, [](QWidget* w) {
        auto* memo = qobject_cast<TDialogMemoParam*>(w);
        // A failed check here leaves just the lambda; the test function itself goes on after the
        // click.
        QVERIFY(memo);
        driver::Child<QPlainTextEdit>(memo, "Memo")->setFocus();
        QTest::keyClicks(driver::Child<QPlainTextEdit>(memo, "Memo"), QStringLiteral("rot"));
        // Return starts a new line in the memo. The two lines rot and gelb come back joined by a
        // semicolon in EditListe.
        QTest::keyClick(driver::Child<QPlainTextEdit>(memo, "Memo"), Qt::Key_Return);
        QTest::keyClicks(driver::Child<QPlainTextEdit>(memo, "Memo"), QStringLiteral("gelb"));
        QTest::mouseClick(driver::Child<QPushButton>(memo, "OKBtn"), Qt::LeftButton);
    });
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnListe"), Qt::LeftButton);
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditListe")->text(), QStringLiteral("rot;gelb"));
    dlg.grab().save(TestPicturePath(QStringLiteral("projparam-text.png")));
    // employee: the logged-in user can be the default; leaving the kind makes it fixed
    QTest::keyClick(comboWahl, Qt::Key_Down);
    // The second press reaches the employee entry: from the list the first one stops at several
    // values.
    QTest::keyClick(comboWahl, Qt::Key_Down);
    QVERIFY(rbUser->isEnabled());
    // The click is aimed at the left edge, where the indicator is. The centre of a radio button
    // that is wider than its text can miss the area that reacts.
    QTest::mouseClick(rbUser, Qt::LeftButton, {}, QPoint(5, rbUser->height() / 2));
    QVERIFY(rbUser->isChecked());
    QVERIFY(!driver::Child<QLineEdit>(&dlg, "EditVorgabe")->isEnabled());
    comboWahl->setFocus();
    // One step back from employee is several values, where the logged-in user makes no sense as
    // default, so the choice falls back to the fixed one and its field opens again.
    QTest::keyClick(comboWahl, Qt::Key_Up);
    QVERIFY(driver::Child<QRadioButton>(&dlg, "RBFest")->isChecked());
    QVERIFY(driver::Child<QLineEdit>(&dlg, "EditVorgabe")->isEnabled());
}

void TstDlgProjParam::readOnly()
{
    TDialogProjektparameter dlg(1);
    dlg.AssignParams(*m_params->ZeitParams());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!driver::Child<QPushButton>(&dlg, "OKBtn")->isEnabled());
    QVERIFY(!driver::Child<QLineEdit>(&dlg, "EditName")->isEnabled());
    QVERIFY(!driver::Child<QPushButton>(&dlg, "BtnAppend")->isEnabled());
    auto* paramList = driver::Child<QListWidget>(&dlg, "ParamList");
    // The list stays enabled although the fields are not, so that the definitions can still be
    // looked through.
    QVERIFY(paramList->isEnabled());
    QTest::mouseClick(paramList->viewport(), Qt::LeftButton, {},
                      paramList->visualItemRect(paramList->item(1)).center());
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditName")->text(), QStringLiteral("B"));  // browsing works
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "CancelBtn"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
}

// The default's "..." opens the picker of the type or choice kind; a chosen entry becomes the
// default, a cancelled picker leaves it.
void TstDlgProjParam::defaultPickers_data()
{
    QTest::addColumn<int>("typDowns");   // Down presses on "Datentyp" (from text)
    QTest::addColumn<int>("wahlDowns");  // Down presses on "Typ Liste:" (from free input)
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("chosen");  // after Down and Return; empty: Escape
    // An empty picker name means that the button must be disabled, and the case ends there without
    // using the last column.
    QTest::newRow("free input") << 0 << 0 << "" << "" << "";
    // The picker opens on the preset rot, and one Down leads to gelb, the second of the entries
    // typed into EditListe.
    QTest::newRow("list") << 0 << 1 << "TPopUpFormWahlListe" << "rot" << "gelb";
    QTest::newRow("several values") << 0 << 2 << "TPopupFormWahlListeMulti" << "rot" << "";
    QTest::newRow("employee") << 0 << 3 << "TPopUpFormWahlMA" << "" << "";
    QTest::newRow("several employees") << 0 << 4 << "TPopupFormWahlMAMulti" << "" << "";
    QTest::newRow("region") << 0 << 5 << "TPopUpFormWahlRegion" << "" << "";
    // The enum value serves as the number of key presses. This holds as long as ComboTyp lists the
    // types in enum order with text at 0.
    QTest::newRow("yes/no") << int(iftBool) << 0 << "TPopUpFormBoolean" << "Ja" << "Nein";
}

void TstDlgProjParam::defaultPickers()
{
    QFETCH(int, typDowns);
    QFETCH(int, wahlDowns);
    QFETCH(QString, picker);
    QFETCH(QString, preset);
    QFETCH(QString, chosen);
    TDialogProjektparameter dlg(0);
    dlg.AssignParams(*m_params->ZeitParams());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    driver::Child<QComboBox>(&dlg, "ComboTyp")->setFocus();
    for (int i = 0; i < typDowns; ++i)
        QTest::keyClick(driver::Child<QComboBox>(&dlg, "ComboTyp"), Qt::Key_Down);
    driver::Child<QComboBox>(&dlg, "ComboWahl")->setFocus();
    for (int i = 0; i < wahlDowns; ++i)
        QTest::keyClick(driver::Child<QComboBox>(&dlg, "ComboWahl"), Qt::Key_Down);
    auto* editListe = driver::Child<QLineEdit>(&dlg, "EditListe");
    // The dialog's own enabling decides here: kinds that need no entries leave the field disabled
    // and skip the typing.
    if (editListe->isEnabled()) {
        editListe->setFocus();
        QTest::keyClicks(editListe, QStringLiteral("rot;gelb"));
    }
    auto* editVorgabe = driver::Child<QLineEdit>(&dlg, "EditVorgabe");
    dppTypeName(editVorgabe, preset);
    auto* btnVorgabe = driver::Child<TPopFormButton>(&dlg, "BtnVorgabe");
    QCOMPARE(btnVorgabe->isEnabled(), !picker.isEmpty());
    if (picker.isEmpty())
        return;
    QTest::mouseClick(btnVorgabe, Qt::LeftButton);
    TPopUpForm* form = btnVorgabe->PaletteForm();
    QVERIFY(form);
    // Compares the exact class name. A qobject_cast would also accept a class derived from the
    // expected picker.
    QCOMPARE(QString::fromLatin1(form->metaObject()->className()), picker);
    if (chosen.isEmpty()) {
        QTest::keyClick(form, Qt::Key_Escape);
        // The form goes away through the event loop, so its end is waited for before the untouched
        // preset is checked.
        QTRY_VERIFY(!btnVorgabe->PaletteForm());
        QCOMPARE(editVorgabe->text(), preset);
        return;
    }
    // The keys have to reach the widget inside the picker that holds the focus; the form itself is
    // the fallback when nothing has it.
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : form;
    QTest::keyClick(keys, Qt::Key_Down);
    QTest::keyClick(keys, Qt::Key_Return);
    QTRY_COMPARE(editVorgabe->text(), chosen);
    // The text in the field is not enough: the parameter being edited must carry the new default
    // too, since that is what would be saved.
    QCOMPARE(dlg.Edit()->Form().Default, chosen);
}

// Opens the dialog by name through the dialog registry instead of constructing it, with the
// parameters found through the global set.
void TstDlgProjParam::registeredRunner()
{
    RegisterMasterdataDefinitions();
    QVERIFY(HasDialog(QStringLiteral("DlgProjektparameter")));
    // Ownership moves to the global set, where the runner looks for the list of ZeitParam.
    SetAllParams(std::move(m_params));
    QWidget parent;
    // The runner takes its arguments from properties of the parent widget: the table whose
    // definitions are shown and the right, here 1 for read only.
    parent.setProperty("ParamDefsTable", QStringLiteral("ZeitParam"));
    parent.setProperty("ParamDefsRight", 1);
    QString shown;
    // Starts as true so that a handler that never ran makes the check below fail.
    bool okEnabled = true;
    OnNextModal(this, [&](QWidget* w) {
        auto* dlg = qobject_cast<TDialogProjektparameter*>(w);
        QVERIFY(dlg);
        shown = dppItems(driver::Child<QListWidget>(dlg, "ParamList")).join(QLatin1Char(','));
        okEnabled = driver::Child<QPushButton>(dlg, "OKBtn")->isEnabled();
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    QCOMPARE(RunDialog(QStringLiteral("DlgProjektparameter"), &parent), int(mrCancel));
    QCOMPARE(shown, QStringLiteral("A,B"));
    QVERIFY(!okEnabled);
    // No handler is set for this call, so the runner has to return by itself with cancel when the
    // table is unknown.
    parent.setProperty("ParamDefsTable", QStringLiteral("KeineTabelle"));
    QCOMPARE(RunDialog(QStringLiteral("DlgProjektparameter"), &parent), int(mrCancel));
    // The parameter set and the registration are global, so both are taken back at the end.
    SetAllParams(nullptr);
    UnregisterDialog(QStringLiteral("DlgProjektparameter"));
}

VARODAN_TEST_MAIN(TstDlgProjParam)
#include "tst_DlgProjParam.moc"
