// The project window under QTest with real keys and clicks, on both engines.
#include "AllParams.h"
#include "FilterDefs.h"
#include "DlgLoeschenProjekt.h"
#include "FrmProjekt.h"
#include "Global.h"
#include "NextModal.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProgramInfo.h"
#include "ProjektFixture.h"
#include "ProjektParam.h"
#include "RecordingShellHost.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VroTypes.h"
#include "WindowTable.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

TWindowRequest fpRequest(int right = 2)
{
    TWindowRequest r;
    r.name = QStringLiteral("FrmProj");
    r.right = right;
    return r;
}

QStringList fpShown(const TProjektFenster& w)
{
    QStringList out;
    const QAbstractItemModel* m = w.TreeNt->model();
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int r = 0; r < m->rowCount(parent); ++r) {
            const QModelIndex i = m->index(r, 0, parent);
            out << i.data().toString();
            walk(i);
        }
    };
    walk({});
    return out;
}

QString fpCurrent(const TProjektFenster& w)
{
    return w.TreeNt->currentIndex().siblingAtColumn(0).data().toString();
}

}  // namespace

class TstFrmProjekt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void hiddenInstanceListsFields();
    void firstOpeningLayout();
    void rightsHideControls_data();
    void rightsHideControls();
    void typingSearchesAndAnnouncesOnce();
    void headerClicksSort();
    void viewModes();
    void layoutRestored();
    void accessibleNames();
    void screenshot();
    void deleteButtonAsks();

private:
    std::unique_ptr<TProjektFenster> open(int right = 2);

    TestDatabase m_tdb;
    int m_hiddenFieldCount = -1;
    QStringList m_hiddenFieldNames;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<RecordingShellHost> m_host;
};

void TstFrmProjekt::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_tdb);
    SetGlobal(std::make_unique<TGlobal>());
    SetAllParams(std::make_unique<TAllParams>(true));
    TProjektParam* p = AllParams()->ProjParams()->Add();
    p->SetDisplayName(QStringLiteral("Ort"));
    p->ID = 1;
    RegisterMasterdataProjects();
    // Before any project table exists: a hidden instance must not read one.
    for (const auto& f : FilterFieldsOf(fpRequest())) {
        m_hiddenFieldNames << f->FieldName + QLatin1Char(':') + f->FieldTyp;
    }
    m_hiddenFieldCount = int(m_hiddenFieldNames.size());

    const QSqlDatabase db = m_tdb.db();
    for (const char* name : {"Projekte", "Teilleistungen", "ProjektParamDef"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, s);
    for (const QString& s : AllParams()->ProjParams()->CreateSQL())
        ExecSql(db, s);
    InsertTestProjekte(db, {{"P1", nullptr, "Neubau"},
                            {"P1.1", "P1", "Halle Müller"},
                            {"P1.2", "P1", "Anbau"},
                            {"P2", nullptr, "Zeta Werk"},
                            {"P3", nullptr, "Alte Müllerei"}});
    TPrjColumnDefList& defs = GetPrjTree()->ColumnDefs();
    defs.ReadFromFile(true);
    defs.FindColDefByID(0)->visible = true;
    defs.FindColDefByID(0)->Position = 0;
    defs.FindColDefByID(1)->visible = true;
    defs.FindColDefByID(1)->Position = 1;
    GetPrjTree()->LoadFromDB(true);
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1000, 800);
    m_area->show();
}

void TstFrmProjekt::cleanupTestCase()
{
    m_area.reset();
    UnregisterFilterFieldSource(QStringLiteral("FrmProj"));
    UnregisterFilterFieldSource(QStringLiteral("FrmPrj1"));
    SetAllParams(nullptr);
    SetGlobal(nullptr);
}

void TstFrmProjekt::init() { m_host = std::make_unique<RecordingShellHost>(); }
void TstFrmProjekt::cleanup() { m_host.reset(); }

std::unique_ptr<TProjektFenster> TstFrmProjekt::open(int right)
{
    auto w = std::make_unique<TProjektFenster>(fpRequest(right));
    w->SetParentPanel(m_area.get());
    w->show();
    QApplication::processEvents();
    return w;
}

void TstFrmProjekt::hiddenInstanceListsFields()
{
    QVERIFY(HasFilterFieldSource(QStringLiteral("FrmPrj1")));
    QCOMPARE(m_hiddenFieldCount, 7);
    QCOMPARE(m_hiddenFieldNames.first(), QStringLiteral("PROJ_NR:S"));
    QCOMPARE(m_hiddenFieldNames.last(), QStringLiteral("Ort:S"));
}

void TstFrmProjekt::firstOpeningLayout()
{
    auto w = open();
    QCOMPARE(w->Ansichtsmodus, 2);
    QVERIFY(!w->SplitterOben->widget(1)->isVisible());  // no grid in mode 2
    QCOMPARE(m_host->callsOf(ShellMsg::ProjectWindowOpened).size(), 1);
    QCOMPARE(fpShown(*w), QStringList({"P1", "P1.1", "P1.2", "P2", "P3"}));
    QCOMPARE(fpCurrent(*w), QStringLiteral("P1"));
    w->SetDoGroesseSpeichern(false);
}

void TstFrmProjekt::rightsHideControls_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("orderSum");
    QTest::addColumn<bool>("newDelete");
    QTest::newRow("1 read only") << 1 << true << false;
    QTest::newRow("2 full") << 2 << true << true;
    QTest::newRow("3 without order sums") << 3 << false << true;
    QTest::newRow("4 read only without order sums") << 4 << false << false;
}

void TstFrmProjekt::rightsHideControls()
{
    QFETCH(int, right);
    auto w = open(right);
    w->SetDoGroesseSpeichern(false);
    QTEST(!w->LabelAuftrSum->isHidden(), "orderSum");
    QTEST(!w->BtnNeuesProjekt->isHidden(), "newDelete");
    QTEST(!w->BtnProjektLoeschen->isHidden(), "newDelete");
}

void TstFrmProjekt::typingSearchesAndAnnouncesOnce()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    int timerStarts = 0;
    w->StartSearchTimer = [&timerStarts](int ms) {
        QCOMPARE(ms, 1000);
        ++timerStarts;
    };
    QCOMPARE(w->CbSuchFeld->currentText(), QStringLiteral("Beschreibung"));
    m_host->clear();
    QTest::keyClicks(w->EditSuchText, QStringLiteral("LLER"));  // upper case finds lower
    QCOMPARE(fpShown(*w), QStringList({"P1", "P1.1", "P3"}));
    QCOMPARE(timerStarts, 4);  // restarted by every key
    QVERIFY(m_host->callsOf(ShellMsg::ProjectLinkChanged).isEmpty());
    QVERIFY(!w->BtnSucheBeenden->isHidden());
    w->SearchTimerFired();
    const auto link = m_host->callsOf(ShellMsg::ProjectLinkChanged);
    QCOMPARE(link.size(), 1);
    QCOMPARE(link.first().wParam.toStringList().value(0), QStringLiteral("P1"));

    w->EditSuchText->setFocus();
    QTest::keyClick(w->EditSuchText, Qt::Key_Down);
    QCOMPARE(fpCurrent(*w), QStringLiteral("P1.1"));

    QTest::mouseClick(w->BtnSucheBeenden, Qt::LeftButton);
    QVERIFY(w->EditSuchText->text().isEmpty());
    QCOMPARE(fpShown(*w).size(), 5);
}

void TstFrmProjekt::headerClicksSort()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    QHeaderView* h = w->TreeNt->header();
    const QPoint onDesc(h->sectionViewportPosition(1) + 5, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, onDesc);
    QCOMPARE(w->SortColumn, 1);
    QCOMPARE(w->PrjSortDirection, 1);
    QCOMPARE(fpShown(*w), QStringList({"P2", "P1", "P1.1", "P1.2", "P3"}));  // descending by description
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, onDesc);
    QCOMPARE(w->PrjSortDirection, 0);
    QCOMPARE(fpShown(*w), QStringList({"P3", "P1", "P1.2", "P1.1", "P2"}));
    QTest::mouseClick(h->viewport(), Qt::RightButton, {}, onDesc);
    QCOMPARE(w->PrjSortDirection, 0);
}

void TstFrmProjekt::viewModes()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    const QList<QAction*> modes = w->BtnAnsicht->menu()->actions();
    QCOMPARE(modes.size(), 3);
    modes.at(0)->trigger();
    QCOMPARE(w->Ansichtsmodus, 1);
    QVERIFY(w->SplitterOben->widget(1)->isVisible());
    QVERIFY(w->SplitterOben->sizes().value(0) > 1);
    modes.at(2)->trigger();
    QCOMPARE(w->Ansichtsmodus, 3);
    QCOMPARE(w->SplitterOben->sizes().value(0), 0);
    modes.at(1)->trigger();
    QCOMPARE(w->Ansichtsmodus, 2);
    QVERIFY(!w->SplitterOben->widget(1)->isVisible());
}

void TstFrmProjekt::layoutRestored()
{
    {
        auto w = open();
        w->BtnAnsicht->menu()->actions().at(0)->trigger();
        QHeaderView* h = w->TreeNt->header();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2));
        h->resizeSection(0, 133);
        w->close();
    }
    GetPrjTree()->ColumnDefs().FindColDefByID(0)->Width = 100;  // the width must come from the settings
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    QCOMPARE(w->Ansichtsmodus, 1);
    QCOMPARE(w->SortColumn, 1);
    QCOMPARE(w->PrjSortDirection, 1);
    QCOMPARE(w->TreeNt->header()->sectionSize(0), 133);
}

void TstFrmProjekt::accessibleNames()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    for (QWidget* c : std::initializer_list<QWidget*>{w->TreeNt, w->CbSuchFeld, w->EditSuchText, w->BtnSucheBeenden,
                                                      w->BtnSuchOptionen, w->BtnAnsicht, w->CbAbgeschl,
                                                      w->BtnNeuesProjekt, w->BtnProjektLoeschen, w->PageControl2})
        QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
}

void TstFrmProjekt::screenshot()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    w->SetBoundsRelToParent(0, 0, 900, 700);
    w->BtnAnsicht->menu()->actions().at(0)->trigger();
    QApplication::processEvents();
    QCOMPARE(w->LbTreeRecNr->text(), QStringLiteral("1 von 5"));  // the first node as the tree shows it
    const QString file = QStringLiteral(VARODAN_BUILD_DIR "/projektfenster.png");
    QVERIFY(m_area->grab().save(file));
}

VARODAN_TEST_MAIN(TstFrmProjekt)
// "Projekt löschen" asks for the current project; Nein keeps it, Ja takes it from the table and
// the tree. Runs last: it changes the fixture's projects (P3 comes back at the end).
void TstFrmProjekt::deleteButtonAsks()
{
    auto w = open();
    w->SetDoGroesseSpeichern(false);
    w->TreeNt->setFocus();
    QTest::keyClick(w->TreeNt, Qt::Key_End);
    QCOMPARE(fpCurrent(*w), QStringLiteral("P3"));
    const auto press = [&](bool ja) {
        QString frage;
        OnNextModal(this, [&frage, ja](QWidget* modal) {
            auto* dlg = qobject_cast<TDialogLoeschenProjekt*>(modal);
            QVERIFY(dlg);
            frage = dlg->LabelFrage->text();
            QTest::mouseClick(ja ? dlg->BtnJa : dlg->BtnNein, Qt::LeftButton);
        });
        QTest::mouseClick(w->BtnProjektLoeschen, Qt::LeftButton);
        return frage;
    };
    const auto rows = [this] {
        QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT COUNT(*) FROM Projekte WHERE PROJ_NR = 'P3'"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    QCOMPARE(press(false), QStringLiteral("Soll das Projekt P3 mit allen Unterprojekten gelöscht werden?"));
    QCOMPARE(rows(), 1);
    QCOMPARE(fpShown(*w).size(), 5);
    press(true);
    QCOMPARE(rows(), 0);
    QVERIFY(!GetPrjTree()->FindPrjByNr(QStringLiteral("P3")));
    QStringList shown = fpShown(*w);
    shown.sort();
    QCOMPARE(shown, QStringList({"P1", "P1.1", "P1.2", "P2"}));
    QCOMPARE(m_host->callsOf(ShellMsg::ProjectNumberChanged).size(), 1);
    w.reset();
    InsertTestProjekte(m_tdb.db(), {{"P3", nullptr, "Alte Müllerei"}});
    GetPrjTree()->LoadFromDB(true);
}

#include "tst_FrmProjekt.moc"
