// The employee window's pages "Rechte" and "Adresse" and its filter fields, under QTest with real
// keys and clicks, on both engines.
#include "DBUtil.h"
#include "DialogRunnerGuard.h"
#include "DlgAdrParam.h"
#include "DmTables.h"
#include "FilterDefs.h"
#include "FormList.h"
#include "FrameRechte2.h"
#include "FrmPersonal.h"
#include "FrmPersonalAdresse.h"
#include "FrmPersonalRechte.h"
#include "Global.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "ProgramInfo.h"
#include "RechteEditWork.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VstGridModel.h"
#include "WidgetDriver.h"
#include "WindowTable.h"
#include "ConnectionGlobals.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

namespace {

// Clicks the window's page tab with the caption.
bool seitenTab(TPersonalFenster& w, const QString& caption)
{
    auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (!pages)
        return false;
    // Only a visible tab counts. A hidden tab with the right caption is treated like a missing
    // one, so pagesByEdition can use the same call to prove that a page is absent and expect
    // false.
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == caption && pages->isTabVisible(i)) {
            // The click goes to the middle of the tab as it is painted, so the window changes
            // pages the way it does for a user. The comparison afterwards reports false when the
            // click did not bring the page to the front.
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(i).center());
            return pages->currentIndex() == i;
        }
    return false;
}

// Replaces the whole content of a field by keys: focus, select all, delete, then type. Real keys
// matter because QLineEdit sends textEdited for typing but not for setText, so a handler bound to
// that signal would stay silent with setText. An empty text only clears the field.
void seitenTippen(QLineEdit* e, const QString& text)
{
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

}  // namespace

// All tests share one database and one set of global objects, built in initTestCase. The rows are
// not shared: init empties the tables, so each test first inserts its employees and rights and
// opens the window afterwards. A new test must keep that order, because the window shows the first
// employee it finds right after opening.
class TstFrmPersonalSeiten : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pagesByEdition_data();
    void pagesByEdition();
    void rightsPageEditsAndPosts();
    void groupRightsShown();
    void newEmployeeGetsFullRights();
    void rightsClipboard();
    void readOnlyRight();
    void addressPageEditsLinkedRow();
    void addressChosenAndDropped();
    void outsideSourceShowsOnlyItsPage();
    void filterFieldsOfTheHiddenWindow();

private:
    // The caller owns the window. The default right 0 lets the tests edit; readOnlyRight passes 1
    // and expects both pages to refuse changes.
    std::unique_ptr<TPersonalFenster> openWindow(int right = 0);
    // An omitted adresseData is an invalid QVariant and ends up as NULL, which stands for an
    // employee without a linked address.
    void addEmployee(const QString& nr, const QString& k, const QString& name, const QVariant& adresseData = {});
    void addRecht(const QString& k, const QString& bereich, int recht);
    int recht(const QString& k, const QString& bereich) const;
    QString wert(const QString& sql) const;
    QSqlDatabase db() const { return m_db.db(); }

    TestDatabase m_db;
    QStringList m_messages;
    // ID of the address row "Muster" that init inserts anew for each test. Tests write it as text
    // into Adresse_DATA to link an employee to that row.
    qint64 m_adrId = 0;
};

// The order matters: the global objects and the language strings are set before the tables and
// lists are built, and the tables have to exist before init runs its first DELETE. The edition is
// the full one, since only that edition has the two pages tested here.
void TstFrmPersonalSeiten::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_db);
    SetProgramVariantFlags(EditionFull);
    InitProductNames();
    SetGlobal(std::make_unique<TGlobal>());
    SetFirma(std::make_unique<TFirma>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    TGenerateDB(m_db.name()).CreateTables(false);
    TdmTab catalogue;
    BuildFormList(catalogue);
    BuildReportList({});
    RegisterMasterdataWindows();
}

// Takes back what initTestCase registered and built. The global objects are released in the
// reverse order of their creation, after the lists, and the edition flag is left at EditionPellix.
void TstFrmPersonalSeiten::cleanupTestCase()
{
    UnregisterWindowFactory(QStringLiteral("FrmPers"));
    UnregisterFilterFieldSource(QStringLiteral("FrmPers"));
    UnregisterDialog(QStringLiteral("DlgSollStunden"));
    FreeFormList();
    FreeReportList();
    SetSprachStrings(nullptr);
    SetFirma(nullptr);
    SetGlobal(nullptr);
    SetProgramVariantFlags(EditionPellix);
}

// Puts back everything a previous test may have changed, including the edition, which
// pagesByEdition switches per data row. It does not rely on the previous test having finished
// normally, because a failed QVERIFY leaves a test at once.
void TstFrmPersonalSeiten::init()
{
    SetProgramVariantFlags(EditionFull);
    for (const char* t : {"Rechte", "Kostenstellen", "PersGrp", "Adress", "WochenStd", "Soll_Ist"})
        ExecSql(db(), QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    m_messages.clear();
    // Message boxes go into m_messages instead of waiting for an answer on the screen.
    // groupRightsShown reads the list to prove that the post raised no message.
    SetMsgDlgPresenter(RecordMessages(m_messages));
    SetCurrentUserName(QStringLiteral("AB"));
    Global()->PersAssi = false;
    GlobalVars().AdrSource.AdrSource = 0;
    const SqlDialect& d = m_db.dialect();
    // The ID is generated by the database, so the insert has to hand it back. The clause for this
    // comes from the dialect because the same test runs on both engines.
    QSqlQuery q = PrepareQuery(db(), QStringLiteral("INSERT INTO Adress (Suchbegr, Firma1, Telefon) VALUES ('Muster', 'Muster GmbH', '089 1')")
                                         + d.returning(QStringLiteral("ID")));
    m_adrId = ExecInsertReturningId(q);
}

void TstFrmPersonalSeiten::cleanup()
{
    SetMsgDlgPresenter({});
    GlobalVars().AdrSource.AdrSource = 0;
}

// Builds the window directly from a request, as the window table would name it, and shows it. When
// the window does not become visible the result is null, so every caller checks the pointer with
// QVERIFY before using it.
std::unique_ptr<TPersonalFenster> TstFrmPersonalSeiten::openWindow(int right)
{
    TWindowRequest request;
    request.name = QStringLiteral("FrmPers");
    request.right = right;
    auto w = std::make_unique<TPersonalFenster>(request);
    w->show();
    // Clicks, focus changes and grabbed pictures need a window that is really on the screen, hence
    // the wait before it is handed out.
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

void TstFrmPersonalSeiten::addEmployee(const QString& nr, const QString& k, const QString& name, const QVariant& adresseData)
{
    // Personal is set to true for each row. Without an address the value bound is a null of type
    // string, not an untyped one, so the driver still knows the type of the parameter. With "kein"
    // that text is stored, and this serves as a link that finds no address.
    ExecQuery(db(),
              QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal, Adresse_DATA) VALUES (:n, :k, :b, :p, :a)"),
              {{QStringLiteral(":n"), nr},
               {QStringLiteral(":k"), k},
               {QStringLiteral(":b"), name},
               {QStringLiteral(":p"), true},
               {QStringLiteral(":a"), adresseData.isValid() ? adresseData : QVariant(QMetaType::fromType<QString>())}});
}

// Inserts without looking for an existing row, so one pair of Kuerzel and Bereich should be added
// once per test. The key may also be that of a person group, such as "GRP:TEAM".
void TstFrmPersonalSeiten::addRecht(const QString& k, const QString& bereich, int recht)
{
    ExecQuery(db(), QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht) VALUES (:k, :b, :r)"),
              {{QStringLiteral(":k"), k}, {QStringLiteral(":b"), bereich}, {QStringLiteral(":r"), recht}});
}

// Returns -1 when there is no row. That must stay distinct from 0, because 0 is a stored value of
// its own, the full right a new employee gets.
int TstFrmPersonalSeiten::recht(const QString& k, const QString& bereich) const
{
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Recht FROM Rechte WHERE Kuerzel = :k AND Bereich = :b"),
                            {{QStringLiteral(":k"), k}, {QStringLiteral(":b"), bereich}});
    return q.next() ? q.value(0).toInt() : -1;
}

QString TstFrmPersonalSeiten::wert(const QString& sql) const
{
    QSqlQuery q = ExecQuery(db(), sql);
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// The smaller editions have neither page; the full one adds both, filled only when shown.
void TstFrmPersonalSeiten::pagesByEdition_data()
{
    // The edition travels as int because QFETCH needs the exact column type; the test casts it
    // back to unsigned char for the flag.
    QTest::addColumn<int>("edition");
    QTest::addColumn<bool>("pages");
    QTest::newRow("desktop program") << int(EditionPellix) << false;
    QTest::newRow("smaller edition") << int(EditionQuendor) << false;
    QTest::newRow("full edition") << int(EditionFull) << true;
}

void TstFrmPersonalSeiten::pagesByEdition()
{
    QFETCH(int, edition);
    QFETCH(bool, pages);
    // The edition has to be set before the window is opened, because the presence of the tabs is
    // already checked directly after opening.
    SetProgramVariantFlags(static_cast<unsigned char>(edition));
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    auto w = openWindow();
    QVERIFY(w);
    QCOMPARE(bool(driver::FindChild<QWidget>(w.get(), "TabRechteLeer")), pages);
    QCOMPARE(bool(driver::FindChild<QWidget>(w.get(), "TabAdresseLeer")), pages);
    // At opening the tabs hold only their empty placeholders. The contents are built on the first
    // visit of each tab, so showing "Rechte" must not yet create the address page. A page pointer
    // is therefore to be fetched after the tab click, not before.
    QVERIFY(!w->findChild<TFrameRechte2*>());
    QVERIFY(!w->findChild<TPersonalAdressSeite*>());
    QCOMPARE(seitenTab(*w, QStringLiteral("Rechte")), pages);
    QCOMPARE(bool(w->findChild<TFrameRechte2*>()), pages);
    QVERIFY(!w->findChild<TPersonalAdressSeite*>());
    QCOMPARE(seitenTab(*w, QStringLiteral("Adresse")), pages);
    QCOMPARE(bool(w->findChild<TPersonalAdressSeite*>()), pages);
    // every control a user operates on the two pages is named
    QStringList unnamed;
    // In an edition without the pages both pointers are null and the inner loop runs over an empty
    // list. QToolButton is left out of the check; each remaining button or line edit without an
    // accessible name is collected, so one failure lists them all.
    for (QWidget* page : {static_cast<QWidget*>(w->findChild<TPersonalRechteSeite*>()),
                          static_cast<QWidget*>(w->findChild<TPersonalAdressSeite*>())})
        for (QWidget* c : page ? page->findChildren<QWidget*>() : QList<QWidget*>())
            if ((qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c)) && !c->inherits("QToolButton")
                && c->accessibleName().isEmpty())
                unnamed << c->metaObject()->className() + QStringLiteral(" ") + c->objectName();
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    w->close();
}

// The page shows the employee's rows; a page button puts the record into edit state and the
// window's post stores them. Other employees' rows stay.
void TstFrmPersonalSeiten::rightsPageEditsAndPosts()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"));
    addRecht(QStringLiteral("AB"), QStringLiteral("FrmKlnd"), 2);
    addRecht(QStringLiteral("CD"), QStringLiteral("FrmKlnd"), 0);
    addRecht(QStringLiteral("CD"), QStringLiteral("FrmPers"), 1);
    auto w = openWindow();
    QVERIFY(w);
    QVERIFY(seitenTab(*w, QStringLiteral("Rechte")));
    // The page exists only since the tab click above. The pointer stays usable for the rest of the
    // test, also after the window has moved to another employee.
    TPersonalRechteSeite* seite = w->SeiteRechte();
    QCOMPARE(driver::Child<QLabel>(seite, "LabelKuerzel")->text(), QStringLiteral("AB"));
    TFrameRechte2* f = driver::Child<TFrameRechte2>(seite, "FrameRechte");
    QCOMPARE(driver::Child<TFrameGridRechte>(f, "fgForms")->Items().FindByName(QStringLiteral("FrmKlnd"))->fRecht, 2);
    // Showing the page and loading its grids must not count as an edit, otherwise a mere look at
    // the rights would ask to be saved.
    QVERIFY(!w->MemTable().Editing());
    w->resize(1100, 640);
    w->grab().save(TestPicturePath(QStringLiteral("personal-rechte.png")));
    QTest::mouseClick(driver::Child<QPushButton>(f, "BtnFormsLesen"), Qt::LeftButton);
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    QVERIFY(w->Post());
    // Traces the button through to the table: AB starts with 2 on FrmKlnd, the button sets the
    // forms to 1, and only the post writes that 1.
    QCOMPARE(recht(QStringLiteral("AB"), QStringLiteral("FrmKlnd")), 1);
    QCOMPARE(recht(QStringLiteral("AB"), QStringLiteral("RepZeiten")), -1);  // the reports were left alone
    // the next employee's rows; CD's were not touched
    w->MemTable().Next();
    // The record moved while the page stayed open. Label and grid must follow by themselves,
    // without a new click on the tab: AB's grid showed 1 after the button, CD's shows its stored
    // 0.
    QCOMPARE(driver::Child<QLabel>(seite, "LabelKuerzel")->text(), QStringLiteral("CD"));
    QCOMPARE(driver::Child<TFrameGridRechte>(f, "fgForms")->Items().FindByName(QStringLiteral("FrmKlnd"))->fRecht, 0);
    QCOMPARE(recht(QStringLiteral("CD"), QStringLiteral("FrmPers")), 1);
    w->close();
}

// Ticking the person group shows the group's rights; the post stores the box and the group.
void TstFrmPersonalSeiten::groupRightsShown()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"));
    addRecht(QStringLiteral("CD"), QStringLiteral("FrmPers"), 0);
    // AB's own right (0) and the group's (1) differ on purpose, so the value in the grid tells
    // whose rows are being shown.
    addRecht(QStringLiteral("AB"), QStringLiteral("FrmKlnd"), 0);
    addRecht(QStringLiteral("GRP:TEAM"), QStringLiteral("FrmKlnd"), 1);
    ExecSql(db(), QStringLiteral("INSERT INTO PersGrp (Kuerzel) VALUES ('TEAM')"));
    auto w = openWindow();
    QVERIFY(w);
    QVERIFY(seitenTab(*w, QStringLiteral("Rechte")));
    TPersonalRechteSeite* seite = w->SeiteRechte();
    // The group is typed first, so that ticking the box already has a group whose rows can be
    // loaded.
    seitenTippen(driver::Child<QLineEdit>(seite, "EditPersGrp"), QStringLiteral("TEAM"));
    QTest::mouseClick(driver::Child<QCheckBox>(seite, "cbRechteVonPersGrp"), Qt::LeftButton);
    QCOMPARE(driver::Child<TFrameGridRechte>(seite, "fgForms")->Items().FindByName(QStringLiteral("FrmKlnd"))->fRecht, 1);
    QVERIFY(w->Post());
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QCOMPARE(wert(QStringLiteral("SELECT PersGrp FROM Kostenstellen WHERE Kuerzel = 'AB'")), QStringLiteral("TEAM"));
    // The boolean is read as text and converted by QVariant, because engines may deliver it as "1"
    // or as "true" and both have to count as set.
    QVERIFY(QVariant(wert(QStringLiteral("SELECT RechteVonPersGrp FROM Kostenstellen WHERE Kuerzel = 'AB'"))).toBool());
    // reopened: the group's rows are shown again
    w->MemTable().Next();
    // Going away and back makes the page load AB again from the stored record, not from what the
    // click left in the grid.
    w->MemTable().Prior();
    QCOMPARE(driver::Child<TFrameGridRechte>(seite, "fgForms")->Items().FindByName(QStringLiteral("FrmKlnd"))->fRecht, 1);
    // Taking the group's rights is only a switch on the employee. His own row keeps its 0 and is
    // not overwritten by the group's 1.
    QCOMPARE(recht(QStringLiteral("AB"), QStringLiteral("FrmKlnd")), 0);
    w->close();
}

// Inserted in the window (no wizard), the employee gets full rights on every area, also when
// the page was never opened, and also when he takes his group's rights.
void TstFrmPersonalSeiten::newEmployeeGetsFullRights()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    auto w = openWindow();
    QVERIFY(w);
    w->Append();
    QCOMPARE(w->MemTable().State(), TDataSetState::dsInsert);
    seitenTippen(driver::Child<QLineEdit>(w, "EditNr"), QStringLiteral("030"));
    seitenTippen(driver::Child<QLineEdit>(w, "EditName"), QStringLiteral("Bea Klein"));
    seitenTippen(driver::Child<QLineEdit>(w, "EditKuerzel"), QStringLiteral("BK"));
    // Up to here the page "Rechte" was never opened, so the rows have to come from the post itself
    // and not from the page's grids.
    QVERIFY(w->Post());
    QCOMPARE(recht(QStringLiteral("BK"), QStringLiteral("FrmPers")), 0);
    QCOMPARE(recht(QStringLiteral("BK"), QStringLiteral("RepZeiten")), 0);
    // The two checks above prove that rows exist for a form and for a report; this one proves that
    // none of BK's rows differs from 0. The count is compared as text because wert returns text.
    QCOMPARE(wert(QStringLiteral("SELECT COUNT(*) FROM Rechte WHERE Kuerzel = 'BK' AND Recht <> 0")), QStringLiteral("0"));
    QCOMPARE(wert(QStringLiteral("SELECT COUNT(*) FROM Rechte WHERE Kuerzel = 'AB'")), QStringLiteral("0"));
    // one who takes his group's rights gets his own full rows; the group's stay
    addRecht(QStringLiteral("GRP:TEAM"), QStringLiteral("FrmKlnd"), 1);
    ExecSql(db(), QStringLiteral("INSERT INTO PersGrp (Kuerzel) VALUES ('TEAM')"));
    w->Append();
    seitenTippen(driver::Child<QLineEdit>(w, "EditNr"), QStringLiteral("040"));
    seitenTippen(driver::Child<QLineEdit>(w, "EditName"), QStringLiteral("Cem Lang"));
    seitenTippen(driver::Child<QLineEdit>(w, "EditKuerzel"), QStringLiteral("CL"));
    QVERIFY(seitenTab(*w, QStringLiteral("Rechte")));
    TPersonalRechteSeite* seite = w->SeiteRechte();
    seitenTippen(driver::Child<QLineEdit>(seite, "EditPersGrp"), QStringLiteral("TEAM"));
    QTest::mouseClick(driver::Child<QCheckBox>(seite, "cbRechteVonPersGrp"), Qt::LeftButton);
    // The grid shows the group's 1 while the record is still being inserted. The post must
    // nevertheless store full rights for CL himself, so what is displayed is not what is written.
    QCOMPARE(driver::Child<TFrameGridRechte>(seite, "fgForms")->Items().FindByName(QStringLiteral("FrmKlnd"))->fRecht, 1);
    QVERIFY(w->Post());
    QCOMPARE(recht(QStringLiteral("CL"), QStringLiteral("FrmKlnd")), 0);
    QCOMPARE(recht(QStringLiteral("GRP:TEAM"), QStringLiteral("FrmKlnd")), 1);
    // -1 means the group got no new row: the full set written for CL did not spill over to the
    // group's key.
    QCOMPARE(recht(QStringLiteral("GRP:TEAM"), QStringLiteral("FrmPers")), -1);
    w->close();
}

// On the page "Rechte" copy and paste are the editor's (paste only into the focused grid);
// elsewhere the grid's.
void TstFrmPersonalSeiten::rightsClipboard()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    addRecht(QStringLiteral("AB"), QStringLiteral("FrmKlnd"), 1);
    auto w = openWindow();
    QVERIFY(w);
    QVERIFY(seitenTab(*w, QStringLiteral("Rechte")));
    TFrameGridRechte* g = driver::Child<TFrameGridRechte>(w->SeiteRechte(), "fgForms");
    // The row is looked up by name, so the test does not depend on the order of the forms. Column
    // 2 is the one that holds the right, as the copied "1" below confirms.
    const QModelIndex cell = g->Model()->IndexOfItem(g->RowOf(QStringLiteral("FrmKlnd")), 2);
    g->vst->scrollTo(cell);
    QTest::mouseClick(g->vst->viewport(), Qt::LeftButton, {}, g->vst->visualRect(cell).center());
    // The paste goes only into the grid with the focus. Without this check a lost focus would look
    // like a failing paste.
    QVERIFY(g->vst->hasFocus());
    w->CopyToClipBoard();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1"));
    QApplication::clipboard()->setText(QStringLiteral("2"));
    w->PasteFromClipBoard();
    QCOMPARE(g->Items().FindByName(QStringLiteral("FrmKlnd"))->fRecht, 2);
    // A paste is an edit like a click: it puts the employee's record into edit state. The test
    // then cancels, so the pasted 2 is not stored.
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    w->Cancel();
    w->close();
}

// Read only: the editor's grids and buttons refuse, the address page is disabled.
void TstFrmPersonalSeiten::readOnlyRight()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QString::number(m_adrId));
    auto w = openWindow(1);
    QVERIFY(w);
    QVERIFY(seitenTab(*w, QStringLiteral("Rechte")));
    TFrameRechte2* f = driver::Child<TFrameRechte2>(w->SeiteRechte(), "FrameRechte");
    QVERIFY(driver::Child<TFrameGridRechte>(f, "fgForms")->ReadOnly());
    QVERIFY(!driver::Child<QPushButton>(f, "BtnFormsVoll")->isEnabled());
    QVERIFY(!driver::Child<QCheckBox>(w->SeiteRechte(), "cbRechteVonPersGrp")->isEnabled());
    QVERIFY(seitenTab(*w, QStringLiteral("Adresse")));
    // The address page is switched off as a whole, whereas on the page "Rechte" grids, buttons and
    // the box are checked one by one.
    QVERIFY(!w->SeiteAdresse()->isEnabled());
    QCOMPARE(w->MemTable().State(), TDataSetState::dsBrowse);
    w->close();
}

// A found link shows the three pages; an edit is written by the window's post and the record
// takes the search term. Without a found row only "Neue Adresse" is offered.
void TstFrmPersonalSeiten::addressPageEditsLinkedRow()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QString::number(m_adrId));
    // "kein" is not the ID of an address, so this link is set but leads nowhere. The page has to
    // treat it like no link at all.
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"), QStringLiteral("kein"));
    auto w = openWindow();
    QVERIFY(w);
    QVERIFY(seitenTab(*w, QStringLiteral("Adresse")));
    TPersonalAdressSeite* a = w->SeiteAdresse();
    auto* seiten = driver::Child<QTabWidget>(a, "Seiten");
    QVERIFY(seiten->isTabVisible(0));
    // The tabs 0 to 2 show the linked address, tab 3 belongs to an outside source. With the
    // program's own addresses, tab 3 stays hidden.
    QVERIFY(!seiten->isTabVisible(3));
    QCOMPARE(driver::Child<QLineEdit>(a, "EditFirma1")->text(), QStringLiteral("Muster GmbH"));
    QVERIFY(!driver::Child<QPushButton>(a, "BtnNeu")->isEnabled());
    QVERIFY(driver::Child<QPushButton>(a, "BtnLoeschen")->isEnabled());
    w->grab().save(TestPicturePath(QStringLiteral("personal-adresse.png")));
    seiten->setCurrentIndex(1);
    seitenTippen(driver::Child<QLineEdit>(a, "EditTelefon"), QStringLiteral("089 2"));
    seitenTippen(driver::Child<QLineEdit>(a, "EditSuchbegr"), QStringLiteral("Muster AG"));
    QCOMPARE(w->MemTable().State(), TDataSetState::dsEdit);
    QVERIFY(w->Post());
    const QString id = QString::number(m_adrId);
    QCOMPARE(wert(QStringLiteral("SELECT Telefon FROM Adress WHERE ID = ") + id), QStringLiteral("089 2"));
    QCOMPARE(wert(QStringLiteral("SELECT Firma1 FROM Adress WHERE ID = ") + id), QStringLiteral("Muster GmbH"));
    // The employee keeps two things: the link in Adresse_DATA, which does not change, and a copy
    // of the search term in Adresse. The copy has to follow when the address is renamed, here from
    // "Muster" to "Muster AG".
    QCOMPARE(wert(QStringLiteral("SELECT Adresse FROM Kostenstellen WHERE Kuerzel = 'AB'")), QStringLiteral("Muster AG"));
    QCOMPARE(wert(QStringLiteral("SELECT Adresse_DATA FROM Kostenstellen WHERE Kuerzel = 'AB'")), id);
    w->MemTable().Next();
    for (int i = 0; i < 3; ++i)
        QVERIFY(!seiten->isTabVisible(i));
    QVERIFY(driver::Child<QPushButton>(a, "BtnNeu")->isEnabled());
    QVERIFY(!driver::Child<QPushButton>(a, "BtnLoeschen")->isEnabled());
    // Moving to an employee whose link is not found must not start an edit, although the page
    // changes its tabs and buttons.
    QCOMPARE(w->MemTable().State(), TDataSetState::dsBrowse);
    w->close();
}

// "Adresse auswählen" links the dialog's choice, "Neue Adresse" the wizard's new row and
// "Adresse löschen" drops the link, leaving the address itself.
void TstFrmPersonalSeiten::addressChosenAndDropped()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    auto w = openWindow();
    QVERIFY(w);
    QVERIFY(seitenTab(*w, QStringLiteral("Adresse")));
    TPersonalAdressSeite* a = w->SeiteAdresse();
    // Starts with a text the dialog cannot be given here. The later comparison with an empty
    // string therefore fails when the dialog was never opened.
    QString gefragt = QStringLiteral("<none>");
    // the address dialog: the link it was given is kept; the test's address is searched,
    // chosen with the arrow key and taken with OK
    DialogRunnerGuard dialogs(RunnerOf<TDialogAdrParam>([&](TDialogAdrParam& dlg) {
        // Takes down the link the page passed in. AB has none, so an empty one is expected.
        gefragt = dlg.AdrData();
        dlg.show();
        if (!QTest::qWaitForWindowExposed(&dlg))
            return int(QDialog::Rejected);
        auto* editSuch = driver::Child<QLineEdit>(&dlg, "EditSuch");
        QTest::keyClicks(editSuch, QStringLiteral("Muster"));
        QTest::keyClick(editSuch, Qt::Key_Down);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        return dlg.result();
    }));
    QTest::mouseClick(driver::Child<QPushButton>(a, "BtnAuswaehlen"), Qt::LeftButton);
    QCOMPARE(gefragt, QString());
    QVERIFY(driver::Child<QTabWidget>(a, "Seiten")->isTabVisible(0));
    QVERIFY(w->Post());
    QCOMPARE(wert(QStringLiteral("SELECT Adresse_DATA FROM Kostenstellen WHERE Kuerzel = 'AB'")), QString::number(m_adrId));
    QTest::mouseClick(driver::Child<QPushButton>(a, "BtnLoeschen"), Qt::LeftButton);
    QVERIFY(w->Post());
    // Dropping the link stores NULL or an empty text, and wert reads both as an empty string. The
    // address row itself must survive, hence the count of 1 that follows.
    QCOMPARE(wert(QStringLiteral("SELECT Adresse_DATA FROM Kostenstellen WHERE Kuerzel = 'AB'")), QString());
    QCOMPARE(wert(QStringLiteral("SELECT COUNT(*) FROM Adress")), QStringLiteral("1"));
    // the wizard: a company with its search term, through the pages to "Fertigstellen"
    dialogs.Set(RunnerOf<TDlgNeueAdresse>([](TDlgNeueAdresse& wizard) {
        wizard.show();
        auto* weiter = driver::Child<QPushButton>(&wizard, "BtnWeiter");
        // The first click leaves the opening page and reaches the one with the search term. Three
        // more clicks on the same button follow after typing, and the last of them finishes the
        // wizard.
        QTest::mouseClick(weiter, Qt::LeftButton);
        QTest::keyClicks(driver::Child<QLineEdit>(&wizard, "EditSuchbegr"), QStringLiteral("Neubau GmbH"));
        for (int page = 1; page <= 3; ++page)
            QTest::mouseClick(weiter, Qt::LeftButton);
        return wizard.result();
    }));
    QTest::mouseClick(driver::Child<QPushButton>(a, "BtnNeu"), Qt::LeftButton);
    QCOMPARE(driver::Child<QLineEdit>(a, "EditSuchbegr")->text(), QStringLiteral("Neubau GmbH"));
    QVERIFY(w->Post());
    QCOMPARE(wert(QStringLiteral("SELECT Adresse FROM Kostenstellen WHERE Kuerzel = 'AB'")), QStringLiteral("Neubau GmbH"));
    // One row from init plus the wizard's new one. Choosing and dropping before did not add or
    // remove any.
    QCOMPARE(wert(QStringLiteral("SELECT COUNT(*) FROM Adress")), QStringLiteral("2"));
    w->close();
}

// An outside source: only its page, named after it, with the chosen address's name.
void TstFrmPersonalSeiten::outsideSourceShowsOnlyItsPage()
{
    // The source has to be chosen before the window is opened. init and cleanup both set it back
    // to 0, so a failing test does not pass it on.
    GlobalVars().AdrSource.AdrSource = 3;
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"), QString::number(m_adrId));
    auto w = openWindow();
    QVERIFY(w);
    QVERIFY(seitenTab(*w, QStringLiteral("Adresse")));
    TPersonalAdressSeite* a = w->SeiteAdresse();
    for (int i = 0; i < 3; ++i)
        QVERIFY(!driver::Child<QTabWidget>(a, "Seiten")->isTabVisible(i));
    QVERIFY(driver::Child<QTabWidget>(a, "Seiten")->isTabVisible(3));
    QCOMPARE(driver::Child<QLabel>(a, "LabelQuelle")->text(), QStringLiteral("Adresse aus Access:"));
    QVERIFY(!driver::Child<QPushButton>(a, "BtnNeu")->isVisible());
    // No dialog is shown here. The runner fills in the key and the name as an outside source would
    // and reports acceptance.
    DialogRunnerGuard dialogs(RunnerOf<TDialogAdrParam>([](TDialogAdrParam& dlg) {
        dlg.SetAdrData(QStringLiteral("K-17"));
        dlg.fName = QStringLiteral("Kunde 17");
        return int(QDialog::Accepted);
    }));
    QTest::mouseClick(driver::Child<QPushButton>(a, "BtnQuelleAuswaehlen"), Qt::LeftButton);
    QCOMPARE(driver::Child<QLineEdit>(a, "EditQuelle")->text(), QStringLiteral("Kunde 17"));
    QVERIFY(w->Post());
    // For an outside source the link is the source's own key, a text such as "K-17", and not the
    // ID of a row in Adress. The name goes only to the display field checked above.
    QCOMPARE(wert(QStringLiteral("SELECT Adresse_DATA FROM Kostenstellen WHERE Kuerzel = 'AB'")), QStringLiteral("K-17"));
    QTest::mouseClick(driver::Child<QPushButton>(a, "BtnQuelleEntfernen"), Qt::LeftButton);
    QVERIFY(driver::Child<QLineEdit>(a, "EditQuelle")->text().isEmpty());
    w->close();
}

// The hidden instance lists the window's fields, so the editor's filter cells of "FrmPers" open.
void TstFrmPersonalSeiten::filterFieldsOfTheHiddenWindow()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    // A request with nothing but the name is enough. No window is shown in this test; the fields
    // come from an instance that stays hidden.
    TWindowRequest request;
    request.name = QStringLiteral("FrmPers");
    const auto fields = FilterFieldsOf(request);
    QStringList names;
    for (const auto& f : fields)
        names << f->FieldName;
    QVERIFY2(names.contains(QStringLiteral("Kuerzel")) && names.contains(QStringLiteral("EintrDat")),
             qPrintable(names.join(QLatin1Char(','))));
    TRechtItem pers;
    pers.Name = QStringLiteral("FrmPers");
    // Only the name of the area is filled in, and the editor must find the fields through it. An
    // empty list would mean that the filter cell has nothing to offer.
    QVERIFY(!TFrameRechte2::FilterFelder(pers, TRechteGridTyp::trgForms).empty());
}

VARODAN_TEST_MAIN(TstFrmPersonalSeiten)
#include "tst_FrmPersonalSeiten.moc"
