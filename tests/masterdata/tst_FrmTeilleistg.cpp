// The standard partial services window under QTest with real keys and clicks, on both engines.
#include "DBNaviGrid.h"
#include "DialogRunnerGuard.h"
#include "ExtIniFile.h"
#include "FilterDefs.h"
#include "FrmTeilleistg.h"
#include "Global.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"
#include "WindowTable.h"
#include "DBUtil.h"
#include "EDBUtils.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>

#include <optional>

namespace {

// Drives the partial services window with key presses, clicks and toolbar actions, then compares
// the window's state and the rows left in StdTlGruppen and StdTl with what is expected. The
// database, the global objects and the automatic dialog answers are set up once; the two tables
// are refilled before each test and each data row. Tests get their window from openWindow, act on
// the group grid or the main grid, and read the tables back by SQL. Message box texts and dialog
// questions land in the same m_messages list, so a test can check what the user was told.
TWindowRequest tlstRequest(int right = 2)
{
    TWindowRequest r;
    r.name = QStringLiteral("FrmTlst");
    // The tests pass 2 for a window that may edit and 1 for one that may just show.
    r.right = right;
    return r;
}

// The rows of a two-column query, each as "first" + separator + "second".
QStringList tlstPairs(const QSqlDatabase& db, const QString& sql, QChar separator)
{
    QStringList rows;
    QSqlQuery q = ExecQuery(db, sql);
    // The query starts before its first row, so an empty result gives an empty list.
    while (q.next())
        rows << q.value(0).toString() + separator + q.value(1).toString();
    return rows;
}

// "GRUPPE:KUERZEL" of every standard partial service, sorted.
QStringList tlstRows(const QSqlDatabase& db)
{
    return tlstPairs(db, QStringLiteral("SELECT GRUPPE, KUERZEL FROM StdTl ORDER BY GRUPPE, KUERZEL"), QLatin1Char(':'));
}

// Gives "Gruppe=BEZEICH" sorted by key; a group without a name comes out as "C=". The overload
// below takes a window and returns its group grid instead.
QStringList tlstGroups(const QSqlDatabase& db)
{
    return tlstPairs(db, QStringLiteral("SELECT Gruppe, BEZEICH FROM StdTlGruppen ORDER BY Gruppe"), QLatin1Char('='));
}

// Clicks the group grid's cell of a row and field; false when the row is not there.
TDBNaviGrid* tlstGroups(TTeillstgFenster& w)
{
    return w.findChild<TDBNaviGrid*>(QStringLiteral("GrpNaviGrid"));
}

// True means that the click really made the row current. Rows count from 0 in the grid and in
// RecNo alike, so row 1 is group B in the data from init.
bool clickTlstGroup(TTeillstgFenster& w, int row, const QString& field)
{
    TMyJvDBGrid* grid = tlstGroups(w)->DBGrid;
    const QModelIndex cell = grid->model()->index(row, tlstGroups(w)->FieldByName(field));
    if (!cell.isValid())
        return false;
    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the grid around it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    return tlstGroups(w)->MemTable().RecNo() == row;
}

// Types a new text into the group grid's current cell of the field and commits it with OK.
void typeTlstGroupCell(TTeillstgFenster& w, int row, const QString& field, const QString& text)
{
    // A failed QVERIFY marks the test as failed but returns from this helper alone; the calling
    // test runs on.
    QVERIFY(clickTlstGroup(w, row, field));
    TMyJvDBGrid* grid = tlstGroups(w)->DBGrid;
    QTest::keyClick(grid, Qt::Key_F2);
    // F2 should have moved the focus into the cell's editor. If the grid still has it, no editor
    // opened and the typed text would go astray.
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && editor != grid);
    // Selects the old text so that typing replaces it: "Z" typed over "A" gives "Z", not a mix of
    // both.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // the delegate commits the editor from the event loop
    QTRY_VERIFY(!grid->EditorOpen());
    // OK has to wait for the editor to close, since the typed text reaches the row when the editor
    // is committed.
    tlstGroups(w)->tbbOK->trigger();
}

}  // namespace

// QTest runs these slots in the order of declaration, with init before each one. readOnly follows
// withoutTables and so depends on that test putting the dropped tables back.
class TstFrmTeilleistg : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void scrollingRefilters();
    void groupEdits_data();
    void groupEdits();
    void groupDelete();
    void partialServiceRows();
    void splitKept();
    void withoutTables();
    void readOnly();

private:
    // Returns null when the window does not become active, so the callers check the result first.
    std::unique_ptr<TTeillstgFenster> openWindow(int right = 2);
    TestDatabase m_db;
    // Declared before the recorder and the dialog guard because both write into it; members are
    // destroyed in reverse order, so the list outlives them.
    QStringList m_messages;
    std::optional<MessageBoxRecorder> m_boxes;
    std::optional<DialogRunnerGuard> m_dialogs;
};

void TstFrmTeilleistg::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    TGenerateDB(m_db.name()).CreateTables(false);
    // Adds whichever of the two tables CreateTables did not make; an existing one is left alone.
    for (const char* table : {"StdTlGruppen", "StdTl"})
        if (!TableExists(m_db.db(), QString::fromLatin1(table)))
            for (const QString& sql : m_db.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(table)), false))
                ExecSql(m_db.db(), sql);
    // Message boxes are answered with Yes through the recorder, so none of them waits for a user.
    m_boxes.emplace(mrYes, MessageBoxRecorder::Presenter, &m_messages);
    // the delete question: its text is kept and "Ja" clicked
    m_dialogs.emplace([this](QDialog& dlg) {
        // The text is read before the button is clicked, while the dialog is still open.
        m_messages << driver::Child<QLabel>(&dlg, "LabelText")->text();
        return ClickDialogButton(dlg, QStringLiteral("Ja"));
    });
    RegisterMasterdataTeilleistungen();
}

void TstFrmTeilleistg::cleanupTestCase()
{
    // Teardown mirrors the setup: field source, dialog hook and recorder go first, then the
    // language strings, and the global object last.
    UnregisterFilterFieldSource(QStringLiteral("FrmTlst"));
    m_dialogs.reset();
    m_boxes.reset();
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
}

void TstFrmTeilleistg::init()
{
    m_messages.clear();
    // Services are deleted before their groups, so no service is left pointing at a missing group
    // in between.
    for (const char* table : {"StdTl", "StdTlGruppen"})
        ExecSql(m_db.db(), QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO StdTlGruppen (Gruppe, BEZEICH) VALUES ('A', 'Planung'), ('B', 'Bau')"));
    // A gets two services and B one, so the record count alone tells which group the main grid
    // shows.
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO StdTl (GRUPPE, KUERZEL, BEZEICH) VALUES ('A', 'LP1', 'Grundlagen'), "
                                      "('A', 'LP2', 'Vorplanung'), ('B', 'BU1', 'Rohbau')"));
}

std::unique_ptr<TTeillstgFenster> TstFrmTeilleistg::openWindow(int right)
{
    auto w = std::make_unique<TTeillstgFenster>(tlstRequest(right));
    if (w) {
        w->show();
        w->activateWindow();
        // Key presses and focusWidget need an active window. Without one the pointer is cleared,
        // and the test stops at its own check instead of typing into nothing.
        if (!QTest::qWaitForWindowActive(w.get()))
            w.reset();
    }
    return w;
}

// The first group is current on show; clicking another group's row shows its partial services.
void TstFrmTeilleistg::scrollingRefilters()
{
    auto w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->AktTlGrp, QStringLiteral("A"));
    QCOMPARE(w->MemTable().RecordCount(), 2);
    // GRUPPE stays a field of the table and just its column is hidden, as the rows shown share the
    // current group.
    QVERIFY(driver::Child<TMyJvDBGrid>(w, "DBGrid1")->isColumnHidden(w->MemTable().FieldIndex(QStringLiteral("GRUPPE"))));
    QVERIFY(clickTlstGroup(*w, 1, QStringLiteral("BEZEICH")));
    QCOMPARE(w->AktTlGrp, QStringLiteral("B"));
    QCOMPARE(w->MemTable().RecordCount(), 1);
    QCOMPARE(w->MemTable().FieldValue(QStringLiteral("KUERZEL")).toString(), QStringLiteral("BU1"));
    // The edit field has to follow the refilter too, not just the grid.
    QCOMPARE(driver::Child<QLineEdit>(w, "EditKuerzel")->text(), QStringLiteral("BU1"));
    QVERIFY(clickTlstGroup(*w, 0, QStringLiteral("Gruppe")));
    QCOMPARE(w->MemTable().RecordCount(), 2);
}

// A key change moves the group's partial services; a name change, a refused key and a new
// group after an edit of another group move nothing.
void TstFrmTeilleistg::groupEdits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("current");
    // The services as init writes them, for the cases in which no service may change its group.
    const QStringList unmoved = {"A:LP1", "A:LP2", "B:BU1"};
    // Z sorts behind B, so the renamed group and its services move to the end of the expected
    // lists.
    QTest::newRow("key A to Z") << "Gruppe" << "Z" << false << QStringList{"B=Bau", "Z=Planung"}
                                << QStringList{"B:BU1", "Z:LP1", "Z:LP2"} << "Z";
    QTest::newRow("name only") << "BEZEICH" << "Entwurf" << false << QStringList{"A=Entwurf", "B=Bau"} << unmoved << "A";
    QTest::newRow("key of another group") << "Gruppe" << "B" << false << QStringList{"A=Planung", "B=Bau"} << unmoved
                                          << "A";
    // The quote would end an SQL text literal early if the key were pasted into a statement
    // unescaped.
    QTest::newRow("key with a quote") << "Gruppe" << "A'1" << false << QStringList{"A'1=Planung", "B=Bau"}
                                      << QStringList{"A'1:LP1", "A'1:LP2", "B:BU1"} << "A'1";
    // The key remembered from the edit of A must not be taken for the old key of C, or LP1 and LP2
    // would move to C. The new group has no name, hence "C=".
    QTest::newRow("new group after an edit") << "Gruppe" << "C" << true << QStringList{"A=Planung", "B=Bau", "C="}
                                             << unmoved << "C";
}

void TstFrmTeilleistg::groupEdits()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, insert);
    auto w = openWindow();
    QVERIFY(w);
    if (insert) {
        typeTlstGroupCell(*w, 0, QStringLiteral("BEZEICH"), QStringLiteral("Planung"));  // an edit before
        driver::Child<TDBNaviGrid>(w, "GrpNaviGrid")->tbbNew->trigger();
        // RecNo gives the row of the new record, so the test need not know where the grid inserted
        // it.
        typeTlstGroupCell(*w, driver::Child<TDBNaviGrid>(w, "GrpNaviGrid")->MemTable().RecNo(), field, text);
    } else {
        typeTlstGroupCell(*w, 0, field, text);
    }
    QTEST(tlstGroups(m_db.db()), "groups");
    QTEST(tlstRows(m_db.db()), "rows");
    // The refused key has to produce exactly one message, and it has to quote the key.
    if (QTest::currentDataTag() == QByteArrayLiteral("key of another group")) {
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.front().contains(QLatin1String("\"B\"")));
        // Gives up the refused edit before the current group is compared with A.
        driver::Child<TDBNaviGrid>(w, "GrpNaviGrid")->Cancel();
    }
    QTEST(w->AktTlGrp, "current");
    // The expected count comes from the database: "Z:" matches Z:LP1 and Z:LP2 and gives 2, while
    // "C:" matches nothing and gives 0.
    QCOMPARE(w->MemTable().RecordCount(), tlstRows(m_db.db()).filter(w->AktTlGrp + QLatin1Char(':')).size());
}

// Deleting a group asks with its key and takes its partial services along; the last one gone
// leaves the main grid on an empty group.
void TstFrmTeilleistg::groupDelete()
{
    auto w = openWindow();
    QVERIFY(w);
    // No click is needed first, because group A is current when the window opens.
    driver::Child<TDBNaviGrid>(w, "GrpNaviGrid")->tbbDelete->trigger();
    // Comparing the whole list also shows that no second question or error message came up.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Teilleistungsgruppe A löschen?")});
    QCOMPARE(tlstGroups(m_db.db()), QStringList{QStringLiteral("B=Bau")});
    QCOMPARE(tlstRows(m_db.db()), QStringList{QStringLiteral("B:BU1")});
    QCOMPARE(w->AktTlGrp, QStringLiteral("B"));
    QCOMPARE(w->MemTable().RecordCount(), 1);
    driver::Child<TDBNaviGrid>(w, "GrpNaviGrid")->tbbDelete->trigger();
    QVERIFY(tlstRows(m_db.db()).isEmpty());
    QCOMPARE(w->AktTlGrp, QString());
    QCOMPARE(w->MemTable().RecordCount(), 0);
    // without a group a partial service has nowhere to go
    w->Append();
    w->MemTable().SetFieldValue(QStringLiteral("KUERZEL"), QStringLiteral("X"));
    QVERIFY(!w->Post());
    // The two delete questions are still in the list, so the refusal is the last entry.
    QVERIFY(m_messages.last().contains(QLatin1String("Teilleistungsgruppe")));
}

// A new partial service lands in the current group; deleting one asks with its short name.
void TstFrmTeilleistg::partialServiceRows()
{
    auto w = openWindow();
    QVERIFY(w);
    QVERIFY(clickTlstGroup(*w, 1, QStringLiteral("Gruppe")));
    w->Append();
    // GRUPPE is left unset on purpose: "B:BU2" below shows that the window filled in the current
    // group.
    w->MemTable().SetFieldValue(QStringLiteral("KUERZEL"), QStringLiteral("BU2"));
    w->MemTable().SetFieldValue(QStringLiteral("BEZEICH"), QStringLiteral("Ausbau"));
    QVERIFY(w->Post());
    QCOMPARE(tlstRows(m_db.db()), (QStringList{"A:LP1", "A:LP2", "B:BU1", "B:BU2"}));
    // The post queues two lines, and RELEASE has to come before REFRESH.
    QCOMPARE(w->MsgList.size(), 2);
    QVERIFY(w->MsgList.front().startsWith(QLatin1String("RELEASE FrmTlst,")));
    QVERIFY(w->MsgList.back().startsWith(QLatin1String("REFRESH FrmTlst,")));
    // Cleared so that the count below covers the delete question alone.
    m_messages.clear();
    driver::Child<QAction>(w, "AdvToolBarButtonDelete")->trigger();
    QCOMPARE(m_messages.size(), 1);
    // "BU" fits BU1 and BU2, so the check holds whichever of the two rows is current.
    QVERIFY(m_messages.front().contains(QLatin1String("BU")));
    QCOMPARE(tlstRows(m_db.db()).size(), 3);
}

// The group panel's width is stored as "SplitGrp" in the window's section and read back.
void TstFrmTeilleistg::splitKept()
{
    QTemporaryDir dir;
    auto w = openWindow();
    QVERIFY(w);
    w->resize(800, 400);
    auto* splitterGrp = driver::Child<QSplitter>(w, "SplitterGrp");
    splitterGrp->setSizes({300, 500});
    // The splitter fits the requested sizes to the room it has, so the real width is read back
    // instead of assuming 300.
    const int width = splitterGrp->sizes().value(0);
    {
        // The block ends the writing object before a second one opens the same file, so the width
        // read later has to come from the file.
        TExtIniFile ini(QString(), dir.filePath(QStringLiteral("tlst.ini")), TExtIniTyp::teInifile);
        w->GroesseSpeichern2(ini);
        // The default -1 cannot be mistaken for a stored width.
        QCOMPARE(ini.ReadInteger(w->objectName(), QStringLiteral("SplitGrp"), -1), width);
    }
    // A clearly different split, so the old width cannot simply be left over when the settings are
    // read.
    splitterGrp->setSizes({150, 650});
    TExtIniFile ini(QString(), dir.filePath(QStringLiteral("tlst.ini")), TExtIniTyp::teInifile);
    w->GroesseLesen2(ini);
    QCOMPARE(splitterGrp->sizes().value(0), width);
}

// The rights editor's instance is never shown: it reads nothing and still lists its fields.
// Shown on a database without the tables, the window says so instead of showing errors.
void TstFrmTeilleistg::withoutTables()
{
    for (const char* table : {"StdTl", "StdTlGruppen"})
        ExecSql(m_db.db(), QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(table)));
    QStringList names;
    for (const auto& f : FilterFieldsOf(tlstRequest()))
        names << f->FieldName + QLatin1Char('=') + f->DisplayName;
    // Results are collected here and checked after the tables are back: a failing check returns at
    // once and would leave the next init without tables to clear.
    bool noted = false, readOnly = false;
    if (auto w = openWindow()) {
        noted = w->TabellenFehlen() && driver::Child<QLabel>(w, "LabelKeineTl")->isVisible();
        readOnly = driver::Child<TDBNaviGrid>(w, "GrpNaviGrid")->DBGrid->ReadOnly() && driver::Child<TMyJvDBGrid>(w, "DBGrid1")->ReadOnly() && !driver::Child<TDBNaviGrid>(w, "GrpNaviGrid")->tbbNew->isEnabled();
    }
    for (const char* table : {"StdTlGruppen", "StdTl"})
        for (const QString& sql : m_db.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(table)), false))
            ExecSql(m_db.db(), sql);
    QCOMPARE(names, (QStringList{QStringLiteral("KUERZEL=Kürzel"), QStringLiteral("BEZEICH=Bezeichnung")}));
    QVERIFY(noted);
    QVERIFY(readOnly);
    // The missing tables are reported by the label in the window, not by a message box.
    QCOMPARE(m_messages, QStringList());
}

// Right 1: neither groups nor partial services can be changed.
void TstFrmTeilleistg::readOnly()
{
    auto w = openWindow(1);
    QVERIFY(w);
    auto* grpNaviGrid = driver::Child<TDBNaviGrid>(w, "GrpNaviGrid");
    QVERIFY(grpNaviGrid->DBGrid->ReadOnly());
    QVERIFY(!grpNaviGrid->tbbNew->isEnabled());
    QVERIFY(!grpNaviGrid->tbbDelete->isEnabled());
    QVERIFY(driver::Child<QLineEdit>(w, "EditKuerzel")->isReadOnly());
    // Opening the window with this right has left both groups in place.
    QCOMPARE(tlstGroups(m_db.db()).size(), 2);
}

VARODAN_TEST_MAIN(TstFrmTeilleistg)
#include "tst_FrmTeilleistg.moc"
