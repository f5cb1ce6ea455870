// The cost groups window under QTest with real keys and clicks, on both engines.
#include "DBUtil.h"
#include "EDBUtils.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "FrmGruppen.h"
#include "Global.h"
#include "ListPopUpForms.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"
#include "WindowTable.h"
#include "TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>

#include <optional>

namespace {

// Returns the first column of the first row, or an invalid QVariant when the query finds nothing.
// The callers convert the result at once, and an invalid value converts to 0 or to an empty text.
// The checks that expect 1, 2, 3 or INTRN therefore also prove that a row was there.
QVariant gruppenScalar(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q = ExecQuery(db, sql);
    return q.next() ? q.value(0) : QVariant();
}

TWindowRequest gruppenRequest()
{
    TWindowRequest r;
    r.name = QStringLiteral("FrmKsGr");
    r.right = 2;
    return r;
}

// Walks the window's own table rather than a copy, so a hit leaves that record current for the
// edit, post or delete that follows. The comparison is exact and case-sensitive. On false the
// cursor stands behind the last record, so callers must check the result before they edit.
bool goToGruppe(TGruppenFenster& w, const QString& key)
{
    TMemTable& t = w.MemTable();
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldValue(QStringLiteral("GRUPPE")).toString() == key)
            return true;
    return false;
}

}  // namespace

// The slots run in the order declared here, and that order matters: withoutTable drops Gruppen,
// while init deletes from that table before each test. A test added after withoutTable would
// already fail in init.
class TstFrmGruppen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void insertRenameDelete();
    void typePicker();
    void withoutTable();

private:
    TestDatabase m_db;
    QStringList m_messages;
    // Built in initTestCase and reset in cleanupTestCase. It holds a pointer to m_messages and is
    // declared after it, so it is also destroyed before the list it writes to.
    std::optional<MessageBoxRecorder> m_boxes;
};

void TstFrmGruppen::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    TGenerateDB(m_db.name()).CreateTables(false);
    // the edition's tables lack Gruppen; the full set has it
    if (!TableExists(m_db.db(), QStringLiteral("Gruppen")))
        for (const QString& sql : m_db.dialect().createTableStatements(*FindTableDef(QStringLiteral("Gruppen")), false))
            ExecSql(m_db.db(), sql);
    // Each question is answered with Yes and its text lands in m_messages, so the delete in
    // insertRenameDelete goes through without anybody clicking.
    m_boxes.emplace(mrYes, MessageBoxRecorder::Presenter, &m_messages);
    // Makes the window reachable under the name FrmKsGr, which insertRenameDelete looks up through
    // WindowFactory. cleanupTestCase takes the same name out again.
    RegisterMasterdataGroups();
}

void TstFrmGruppen::cleanupTestCase()
{
    UnregisterWindowFactory(QStringLiteral("FrmKsGr"));
    m_boxes.reset();
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
}

void TstFrmGruppen::init()
{
    // QTest calls this before each test function. The tests rely on exactly this start: two
    // groups, BUERO with type 1 and FREMD with type 0, and one time entry booked on BUERO.
    m_messages.clear();
    for (const char* table : {"Gruppen", "Zeiten"})
        ExecSql(m_db.db(), QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Gruppen (GRUPPE, BEZEICH, TYP) VALUES ('BUERO', 'Büro', 1)"));
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Gruppen (GRUPPE, BEZEICH, TYP) VALUES ('FREMD', 'Fremd', 0)"));
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Zeiten (NR, GRUPPE) VALUES ('001', 'BUERO')"));
}

// An insert sends two lines and cascades nothing; a rename four and moves the entries; a key
// that exists is refused; the delete asks with the group key.
void TstFrmGruppen::insertRenameDelete()
{
    std::unique_ptr<QWidget> widget(WindowFactory(QStringLiteral("FrmKsGr"))(gruppenRequest()));
    auto* w = qobject_cast<TGruppenFenster*>(widget.get());
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    TMemTable& t = w->MemTable();
    QCOMPARE(t.RecordCount(), 2);
    QVERIFY(!driver::Child<QLabel>(w, "LabelKeineGruppen")->isVisible());

    w->Append();
    t.SetFieldValue(QStringLiteral("GRUPPE"), QStringLiteral("BUERO"));  // the same key as a group
    QVERIFY(!w->Post());
    QCOMPARE(m_messages.value(0), QStringLiteral("Die Gruppe \"BUERO\" ist bereits vorhanden."));
    // The refused post leaves the new record pending, so the key is corrected in place and posted
    // again without a second Append.
    t.SetFieldValue(QStringLiteral("GRUPPE"), QStringLiteral("NEU"));
    QVERIFY(w->Post());
    QCOMPARE(w->MsgList.size(), 2);
    // The new group must not touch existing entries: the one row of Zeiten still carries BUERO.
    QCOMPARE(gruppenScalar(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten WHERE GRUPPE = 'BUERO'")).toInt(), 1);

    QVERIFY(goToGruppe(*w, QStringLiteral("BUERO")));
    // The refusal from the insert is still in the list; without clearing it the size check below
    // would count two.
    m_messages.clear();
    t.SetFieldValue(QStringLiteral("GRUPPE"), QStringLiteral("FREMD"));
    QVERIFY(!w->Post());
    QCOMPARE(m_messages.size(), 1);
    // A rename to an existing key must not merge the two groups. The record stays in edit state
    // and the time entry stays on BUERO, so the next key can be typed over the refused one.
    QCOMPARE(t.State(), TDataSetState::dsEdit);
    QCOMPARE(gruppenScalar(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten WHERE GRUPPE = 'BUERO'")).toInt(), 1);
    t.SetFieldValue(QStringLiteral("GRUPPE"), QStringLiteral("INTRN"));
    QVERIFY(w->Post());
    QCOMPARE(w->MsgList.size(), 4);
    QVERIFY(w->MsgList.at(2).startsWith(QStringLiteral("REFRESH FrmAufw,")));
    QVERIFY(w->MsgList.at(3).startsWith(QStringLiteral("REFRESH FrmKsSt,")));
    // No WHERE is needed, because init left a single row in Zeiten. Its group went from BUERO to
    // INTRN along with the rename.
    QCOMPARE(gruppenScalar(m_db.db(), QStringLiteral("SELECT GRUPPE FROM Zeiten")).toString(), QStringLiteral("INTRN"));
    w->grab().save(TestPicturePath(QStringLiteral("kostengruppen.png")));

    // the key is stored as typed: NEU goes, the entries of INTRN stay
    QVERIFY(goToGruppe(*w, QStringLiteral("NEU")));
    m_messages.clear();
    driver::Child<QAction>(w, "AdvToolBarButtonDelete")->trigger();
    QCOMPARE(m_messages.value(0), QStringLiteral("Soll die Gruppe \"NEU\" gelöscht werden?"));
    // Two groups from init plus NEU make three, and the delete leaves INTRN and FREMD.
    QCOMPARE(gruppenScalar(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM Gruppen")).toInt(), 2);
}

// "Typ" opens the list of the three types preselected with the current one; a pick edits TYP.
void TstFrmGruppen::typePicker()
{
    TGruppenFenster w(gruppenRequest());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(goToGruppe(w, QStringLiteral("FREMD")));
    // Called by hand once the walk has ended, so the label is compared for the record found and
    // not for one passed on the way.
    w.DoAfterScroll();
    auto* labelTypName = driver::Child<QLabel>(&w, "LabelTypName");
    QCOMPARE(labelTypName->text(), QStringLiteral("ohne Typ"));
    QVERIFY(goToGruppe(w, QStringLiteral("BUERO")));
    w.DoAfterScroll();
    QCOMPARE(labelTypName->text(), QStringLiteral("Personalkosten"));
    QTest::mouseClick(driver::Child<TPopFormButton>(&w, "BtnTyp"), Qt::LeftButton);
    auto* picker = qobject_cast<TPopUpFormWahlListe*>(driver::Child<TPopFormButton>(&w, "BtnTyp")->PaletteForm());
    QVERIFY(picker);
    auto* listBox = driver::Child<QListWidget>(picker, "ListBox");
    QCOMPARE(listBox->count(), 3);
    // The row is the type minus one: BUERO has type 1 and starts on row 0. Two steps down reach
    // row 2, which writes type 3. Type 0, "ohne Typ", has no row of its own.
    QCOMPARE(listBox->currentRow(), 0);
    QTest::keyClick(listBox, Qt::Key_Down);
    QTest::keyClick(listBox, Qt::Key_Down);
    QTest::keyClick(listBox, Qt::Key_Return);
    // The pick may reach the record through the event loop, so the check is repeated for a while
    // instead of being made once.
    QTRY_COMPARE(w.MemTable().FieldValue(QStringLiteral("TYP")).toInt(), 3);
    QCOMPARE(w.MemTable().State(), TDataSetState::dsEdit);
    QVERIFY(w.Post());
    QCOMPARE(gruppenScalar(m_db.db(), QStringLiteral("SELECT TYP FROM Gruppen WHERE GRUPPE = 'BUERO'")).toInt(), 3);
    QCOMPARE(labelTypName->text(), QStringLiteral("Sachkosten"));
}

// A database without the table: the window opens empty and read only with its note.
void TstFrmGruppen::withoutTable()
{
    // The table is not created again, which is why this test has to stay the last one.
    ExecSql(m_db.db(), QStringLiteral("DROP TABLE Gruppen"));
    {
        TGruppenFenster w(gruppenRequest());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.TabelleFehlt());
        QVERIFY(driver::Child<QLabel>(&w, "LabelKeineGruppen")->isVisible());
        QCOMPARE(w.MemTable().RecordCount(), 0);
        QVERIFY(driver::Child<TMyJvDBGrid>(&w, "DBGrid1")->ReadOnly());
        QVERIFY(!driver::Child<TPopFormButton>(&w, "BtnTyp")->isEnabled());
        // The missing table is told by the label alone; no message box may appear while the window
        // opens.
        QVERIFY(m_messages.isEmpty());
        w.grab().save(TestPicturePath(QStringLiteral("kostengruppen-ohne-tabelle.png")));
    }
}

VARODAN_TEST_MAIN(TstFrmGruppen)
#include "tst_FrmGruppen.moc"
