// Posts from the project window's grid on both engines: a renamed number follows into every
// table inside the write-through, a refused or failing post changes nothing, a new row is a
// sub-project of the tree's node with a proposed number; the tree and messages follow.
#include "AllParams.h"
#include "DatabaseErrorBox.h"
#include "DlgLoeschenProjekt.h"
#include "DlgNeuPrjNrParams.h"
#include "FrameProjektparameter.h"
#include "FrmProjekt.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MyJvDBGrid.h"
#include "NeuNr.h"
#include "NextModal.h"
#include "PrjTestTables.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProgramInfo.h"
#include "ProjektFixture.h"
#include "RecordingShellHost.h"
#include "ShellMsg.h"
#include "StringgridExt.h"
#include "TaskDialog.h"
#include "SchemaTables.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TextFunctions.h"
#include "WidgetDriver.h"
#include "WindowTable.h"
#include "TestSupport.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSqlQuery>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace {

QString fppColumn(const QSqlDatabase& db, const QString& sql)
{
    QStringList values;
    QSqlQuery q = ExecQuery(db, sql);
    while (q.next())
        values << q.value(0).toString();
    return values.join(u',');
}

// Every place the number of A.1 lives.
QString fppSpuren(const QSqlDatabase& db)
{
    return QStringList{fppColumn(db, QStringLiteral("SELECT PROJ_NR || ':' || PROJ_BESCH FROM Projekte ORDER BY PROJ_NR")),
                       fppColumn(db, QStringLiteral("SELECT VORG FROM Projekte WHERE PROJ_NR = 'A.1.1'")),
                       fppColumn(db, QStringLiteral("SELECT PROJ_NR FROM Teilleistungen ORDER BY PROJ_NR")),
                       fppColumn(db, QStringLiteral("SELECT PROJ_NR FROM Zeiten")),
                       fppColumn(db, QStringLiteral("SELECT PROJ_NR FROM ProjektParam")),
                       fppColumn(db, QStringLiteral("SELECT PROJ_NR FROM ProjFav"))}
        .join(u" | ");
}

int fppRow(const TMemTable& mem, const QString& nr)
{
    const int f = mem.FieldIndex(QStringLiteral("PROJ_NR"));
    for (int r = 0; r < mem.RecordCount(); ++r)
        if (mem.Value(r, f).toString() == nr)
            return r;
    return -1;
}

// Types text into a grid cell through its editor and leaves it with Return.
void fppType(TProjektFenster& w, int row, const char* field, const QString& text)
{
    auto* g = w.findChild<TMyJvDBGrid*>(QStringLiteral("DBGrid1"));
    QVERIFY(g);
    const QModelIndex cell = g->model()->index(row, w.MemTable().FieldIndex(QString::fromLatin1(field)));
    g->scrollTo(cell);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
    QTest::keyClick(g, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(g->InplaceEdit());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!g->EditorOpen());  // the delegate commits on the next turn of the event loop
    QCOMPARE(w.MemTable().FieldValue(QString::fromLatin1(field)).toString(), text);
}

// The navigator's "Einfügen".
void fppNew(TProjektFenster& w)
{
    auto* bar = w.findChild<QToolBar*>(QStringLiteral("AdvToolBar1"));
    QVERIFY(bar);
    auto* insert = bar->findChild<QAction*>(QStringLiteral("btnInsert"));
    QVERIFY(insert);
    QTest::mouseClick(bar->widgetForAction(insert), Qt::LeftButton);
}

// Types into the parameter page's cell of that parameter (the first key opens the editor in place
// of the value).
void fppTypeParam(TProjektFenster& w, const char* name, const char* text)
{
    TFrameProjektparameter& f = *w.findChild<TFrameProjektparameter*>(QStringLiteral("Projektparameter"));
    auto* grid = f.findChild<TStringgridExt*>(QStringLiteral("sgParam"));
    QVERIFY(grid);
    int row = -1;
    for (int r = 1; r < grid->RowCount(); ++r)
        if (grid->Cells(0, r) == QLatin1String(name))
            row = r;
    QVERIFY(row > 0);
    w.findChild<QTabWidget*>(QStringLiteral("Details"))->setCurrentWidget(f.parentWidget());
    grid->setFocus();
    grid->setCurrentCell(row, 1);
    QTest::keyClicks(grid, QString::fromLatin1(text).left(1));
    QLineEdit* cell = nullptr;
    for (QLineEdit* e : grid->findChildren<QLineEdit*>())
        if (e->isVisible())
            cell = e;
    QVERIFY(cell);
    QTest::keyClicks(cell, QString::fromLatin1(text).mid(1));
    QTest::keyClick(cell, Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(grid->Cells(1, row), QString::fromLatin1(text));
}

// The projects' numbering schema (automatic numbering).
void fppSchema(const QString& schema)
{
    TNeuNr nn(4);
    nn.SetNeuNrAuto(true);
    nn.SetSchema(schema);
    nn.SaveNewNrParams();
}

}  // namespace

class TstFrmProjektPost : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void gridPost_data();
    void gridPost();
    void newRowIsSubProject();
    void proposalCancelled();
    void readOnlyRight();
    void grossOrderSum();
    void formPost_data();
    void formPost();
    void formClosedAsksForSubProjects_data();
    void formClosedAsksForSubProjects();
    void formLeftAsks_data();
    void formLeftAsks();
    void formQuarneStatus();
    void formLocked();
    void gridDelete_data();
    void gridDelete();
    void screenshot();
    void setAuftragssumme();

private:
    std::unique_ptr<TProjektFenster> open(const QString& writeFilter = {}, int right = 2);

    TestDatabase m_tdb;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<RecordingShellHost> m_host;
    QStringList m_messages;
    QStringList m_engineErrors;  // the German sentences of engine errors' boxes
    QStringList m_engineDetails;
};

void TstFrmProjektPost::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_tdb);
    PrjTestTablesCreate(m_tdb);
    // the parameters of the customer option besides "Ort"
    SetAllParams(std::make_unique<TAllParams>(true));
    TProjektParamList& params = *AllParams()->ProjParams();
    for (const char* name : {"Ort", "Status", "Nebenkost", "MwSt", "AsumBrutto"}) {
        TProjektParam* p = params.Add();
        p->SetDisplayName(QString::fromLatin1(name));
        p->ID = params.Count();
        p->Typ = p->ID <= 2 ? iftString : iftFloat;
        p->Format = QStringLiteral("0.00");
    }
    if (!TableExists(m_tdb.db(), QStringLiteral("Steuerung")))  // the numbering schemas
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(u"Steuerung"), false))
            ExecSql(m_tdb.db(), s);
    ExecSql(m_tdb.db(), QStringLiteral("DROP TABLE ProjektParam"));
    for (const QString& s : params.CreateSQL())
        ExecSql(m_tdb.db(), s);
    RegisterMasterdataProjects();
    m_area = std::make_unique<QMdiArea>();
    m_area->resize(1000, 800);
    m_area->show();
}

void TstFrmProjektPost::cleanupTestCase()
{
    m_area.reset();
    UnregisterFilterFieldSource(QStringLiteral("FrmProj"));
    UnregisterFilterFieldSource(QStringLiteral("FrmPrj1"));
    SetAllParams(nullptr);
    PrjTestTablesRelease();
}

// A > A.1 > A.1.1 and A.2; time entry, parameters, favourite and a partial service of A.1; an
// orphaned partial service of "DUP" that a rename to "DUP" collides with.
void TstFrmProjektPost::init()
{
    const QSqlDatabase db = m_tdb.db();
    for (const char* table : {"Projekte", "Teilleistungen", "Zeiten", "ProjektParam", "ProjFav"})
        ExecSql(db, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    InsertTestProjekte(db, {{"A", nullptr, "Haus"}, {"A.1", "A", "Keller"}, {"A.1.1", "A.1", "Tür"}, {"A.2", "A", "Dach"}});
    ExecSql(db, QStringLiteral("UPDATE Projekte SET Ebene = 1 WHERE VORG IS NULL"));
    ExecSql(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES ('A.1', 'TL1'), ('DUP', 'TL1')"));
    ExecSql(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR) VALUES ('001', 'A.1')"));
    ExecSql(db, QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Ort) VALUES ('A.1', 'Berlin')"));
    ExecSql(db, QStringLiteral("INSERT INTO ProjFav (KUERZEL, PROJ_NR) VALUES ('MM', 'A.1')"));
    GetPrjTree()->LoadFromDB(true);
    m_messages.clear();
    SetMsgDlgPresenter(RecordMessages(m_messages));
    m_engineErrors.clear();
    m_engineDetails.clear();
    SetDatabaseErrorResponder([this](TDatabaseErrorBox& box) {
        m_engineErrors << driver::Child<QLabel>(&box, "LabelSummary")->text();
        m_engineDetails << driver::Child<QPlainTextEdit>(&box, "MemoDetails")->toPlainText();
    });
    m_host = std::make_unique<RecordingShellHost>();
}

void TstFrmProjektPost::cleanup()
{
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM Steuerung"));
    m_host.reset();
    SetMsgDlgPresenter([](const TMsgDlgRequest&) { return int(mrOk); });
    SetTaskDialogResponder({});
    SetDatabaseErrorResponder(nullptr);
    GlobalVars().OptQuarne = false;
}

std::unique_ptr<TProjektFenster> TstFrmProjektPost::open(const QString& writeFilter, int right)
{
    TWindowRequest r;
    r.name = QStringLiteral("FrmProj");
    r.right = right;
    r.writeFilter = writeFilter;
    auto w = std::make_unique<TProjektFenster>(r);
    w->SetParentPanel(m_area.get());
    w->SetDoGroesseSpeichern(false);
    w->show();
    QApplication::processEvents();
    driver::Named<QToolButton>(&*w, QStringLiteral("Ansicht umschalten"))->menu()->actions().at(0)->trigger();  // tree with the sub-project grid
    driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->expandAll();
    const QModelIndexList hits = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->model()->match(driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->model()->index(0, 0), Qt::DisplayRole,
                                                           QStringLiteral("A"), 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (!hits.isEmpty())
        QTest::mouseClick(driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->viewport(), Qt::LeftButton, {}, driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->visualRect(hits.first()).center());
    return w;
}

// A.1 edited in the grid below A: its number follows into every table and the tree, or, when
// the post is refused or the rename fails, nothing changes anywhere; only a new number or
// description tells the effort and invoice windows.
void TstFrmProjektPost::gridPost_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("error");  // the message shown, empty when posted (an engine's refusal in its box first)
    QTest::addColumn<bool>("extraLines");  // effort and invoice windows told
    QTest::addColumn<QString>("after");       // every place of the number afterwards
    QTest::addColumn<QString>("rowNr");       // the grid row's number afterwards
    const QString unchanged = QStringLiteral("A:Haus,A.1:Keller,A.1.1:Tür,A.2:Dach | A.1 | A.1,DUP | A.1 | A.1 | A.1");
    QTest::newRow("renamed") << "PROJ_NR" << "A.9" << "" << "" << true
                             << "A:Haus,A.1.1:Tür,A.2:Dach,A.9:Keller | A.9 | A.9,DUP | A.9 | A.9 | A.9" << "A.9";
    QTest::newRow("description") << "PROJ_BESCH" << "Gewoelbe" << "" << "" << true
                                 << "A:Haus,A.1:Gewoelbe,A.1.1:Tür,A.2:Dach | A.1 | A.1,DUP | A.1 | A.1 | A.1" << "A.1";
    QTest::newRow("order sum only") << "AUFTR_SUM" << "500" << "" << "" << false << unchanged << "A.1";
    QTest::newRow("write filter refuses") << "PROJ_NR" << "A.9" << "PROJ_NR <> 'A.9'"
                                          << "Sie haben keine Berechtigung, diesen Datensatz zu ändern." << false << unchanged
                                          << "A.9";  // kept for the user to mend
    QTest::newRow("rename collides") << "PROJ_NR" << "DUP" << "" << "Die Projektnummer konnte nicht geändert werden."
                                     << false << unchanged << "A.1";  // the number that stays
}

void TstFrmProjektPost::gridPost()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, filter);
    QFETCH(QString, error);
    QFETCH(bool, extraLines);
    QFETCH(QString, after);
    QFETCH(QString, rowNr);
    const QSqlDatabase db = m_tdb.db();
    auto w = open(filter);
    QCOMPARE(w->AktProj, QStringLiteral("A"));
    TMemTable& mem = w->MemTable();
    QCOMPARE(mem.RecordCount(), 2);
    fppType(*w, fppRow(mem, QStringLiteral("A.1")), field.toLatin1().constData(), text);
    m_messages.clear();
    m_host->clear();
    const bool posted = w->Post();
    QCOMPARE(posted, error.isEmpty());
    const bool renamed = posted && field == QLatin1String("PROJ_NR");
    const QString nr = renamed ? text : QStringLiteral("A.1");
    QCOMPARE(fppSpuren(db), after);
    QCOMPARE(mem.FieldValue(QStringLiteral("PROJ_NR")).toString(), rowNr);
    if (!posted) {
        // the message alone; an engine's refusal of the rename comes first, in German by its
        // kind with its own words under "Details"
        QCOMPARE(m_messages, QStringList{error});
        const bool collides = text == QLatin1String("DUP");
        QCOMPARE(m_engineErrors, collides ? QStringList{DatabaseErrorSummary(DbErrorKind::UniqueViolation)} : QStringList());
        if (collides)
            QVERIFY(!m_engineDetails.value(0).isEmpty());
        QCOMPARE(mem.State(), TDataSetState::dsEdit);  // kept for the user to mend or cancel
        w->Cancel();
    } else {
        QCOMPARE(fppColumn(db, QStringLiteral("SELECT SortNr FROM Projekte WHERE PROJ_NR = '%1'").arg(nr)),
                 Global()->PrjSortParams().GetPrjSortNr(nr));
    }
    // the tree follows the write, under its number and with its sub-project
    const TPrjTreeItem* pti = GetPrjTree()->FindPrjByNr(nr);
    QVERIFY(pti);
    QCOMPARE(pti->PrjBez(), posted && field == QLatin1String("PROJ_BESCH") ? text : QStringLiteral("Keller"));
    QVERIFY(GetPrjTree()->FindPrjByNr(QStringLiteral("A.1.1")));
    QCOMPARE(GetPrjTree()->FindPrjByNr(QStringLiteral("A.1.1"))->PrjParent(), pti);
    if (renamed)
        QVERIFY(!GetPrjTree()->FindPrjByNr(QStringLiteral("A.1")));

    const auto changed = m_host->callsOf(ShellMsg::ProjectNumberChanged);
    QCOMPARE(changed.size(), renamed ? 1 : 0);
    if (renamed)
        QCOMPARE(changed.first().wParam.toString(), QStringLiteral("A.1"));
    QStringList refresh;
    for (const auto& c : m_host->callsOf(ShellMsg::RefreshWindow))
        refresh << c.wParam.toString().section(u',', 0, 0);
    QCOMPARE(refresh, posted ? (extraLines ? QStringList{"REFRESH FrmProj", "REFRESH FrmAufw", "REFRESH FrmRech"}
                                           : QStringList{"REFRESH FrmProj"})
                             : QStringList());
}

// A new row below A gets the proposed number, becomes A's sub-project at level 2 and appears in
// the tree; the effort windows are not told, the shell hears of a new project.
void TstFrmProjektPost::newRowIsSubProject()
{
    fppSchema(QStringLiteral("N{000}"));
    auto w = open();
    TMemTable& mem = w->MemTable();
    fppNew(*w);
    QCOMPARE(mem.State(), TDataSetState::dsInsert);
    const QString vorschlag = mem.FieldValue(QStringLiteral("PROJ_NR")).toString();
    QCOMPARE(vorschlag, QStringLiteral("N001"));
    QVERIFY(!GetPrjTree()->FindPrjByNr(vorschlag));
    fppType(*w, mem.RecNo(), "PROJ_BESCH", QStringLiteral("Garage"));
    m_host->clear();
    QVERIFY(w->Post());
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    const QSqlDatabase db = m_tdb.db();
    QCOMPARE(fppColumn(db, QStringLiteral("SELECT VORG || ',' || Ebene FROM Projekte WHERE PROJ_BESCH = 'Garage'")),
             QStringLiteral("A,2"));
    QCOMPARE(fppColumn(db, QStringLiteral("SELECT PROJ_NR FROM Projekte WHERE PROJ_BESCH = 'Garage'")), vorschlag);
    QSqlQuery tl = ExecQuery(db, QStringLiteral("SELECT TlSpec FROM Projekte WHERE PROJ_BESCH = 'Garage'"));
    QVERIFY(tl.next());
    QVERIFY(tl.value(0).toBool());
    const TPrjTreeItem* pti = GetPrjTree()->FindPrjByNr(vorschlag);
    QVERIFY(pti);
    QCOMPARE(pti->PrjParent(), GetPrjTree()->FindPrjByNr(QStringLiteral("A")));
    QCOMPARE(pti->PrjBez(), QStringLiteral("Garage"));
    const QModelIndexList shown = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->model()->match(driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->model()->index(0, 0), Qt::DisplayRole, vorschlag, 1,
                                                            Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(w->AktProj, QStringLiteral("A"));  // the grid still shows A's sub-projects
    QCOMPARE(mem.RecordCount(), 3);
    const auto changed = m_host->callsOf(ShellMsg::ProjectNumberChanged);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().wParam.toInt(), 0);
    QCOMPARE(m_host->callsOf(ShellMsg::RefreshWindow).size(), 1);
}

// A numbering schema with a parameter asks it first; Abbrechen leaves no new row, OK proposes
// the number from the answer.
void TstFrmProjektPost::proposalCancelled()
{
    fppSchema(QStringLiteral("{Param:Ort}-{000}"));
    auto w = open();
    TMemTable& mem = w->MemTable();
    for (bool ok : {false, true}) {
        OnNextModal(this, [ok](QWidget* modal) {
            auto* dlg = qobject_cast<TDialoggNeuPrjNrParams*>(modal);
            QVERIFY(dlg);
            QTest::mouseClick(ok ? driver::Child<QPushButton>(dlg, "BtnOK") : driver::Child<QPushButton>(dlg, "BtnAbbrechen"), Qt::LeftButton);
        });
        m_messages.clear();
        fppNew(*w);
        if (!ok) {
            QCOMPARE(m_messages, QStringList{"Abbruch: es wurde keine neue Projektnummer vergeben."});
            QCOMPARE(mem.State(), TDataSetState::dsBrowse);
            QCOMPARE(mem.RecordCount(), 2);
        } else {
            QCOMPARE(mem.State(), TDataSetState::dsInsert);
            QVERIFY(mem.FieldValue(QStringLiteral("PROJ_NR")).toString().endsWith(QStringLiteral("-001")));
            w->Cancel();
        }
    }
}

// The read-only right refuses to edit a grid row.
void TstFrmProjektPost::readOnlyRight()
{
    auto w = open({}, 4);
    TMemTable& mem = w->MemTable();
    QVERIFY(mem.RecordCount() > 0);
    bool refused = false;
    try {
        mem.Edit();
    } catch (const VarodanError& e) {
        refused = e.textNumber() == 2277;
    }
    QVERIFY(refused);
    QCOMPARE(mem.State(), TDataSetState::dsBrowse);
}

// With the customer option: "Berechnen" stores the order sum with additional costs and VAT; a
// typed VAT shows the new gross sum in its cell and the edit, written only by the next post.
void TstFrmProjektPost::grossOrderSum()
{
    const QSqlDatabase db = m_tdb.db();
    ExecSql(db, QStringLiteral("UPDATE Projekte SET AUFTR_SUM = 1000 WHERE PROJ_NR = 'A'"));
    ExecSql(db, QStringLiteral("INSERT INTO ProjektParam (PROJ_NR, Nebenkost, MwSt) VALUES ('A', 10, 19)"));
    GlobalVars().OptQuarne = true;
    auto w = open();
    GlobalVars().OptQuarne = false;
    auto* editAuftrSumBrutto = driver::Child<QLineEdit>(w, "EditAuftrSumBrutto");
    QVERIFY(editAuftrSumBrutto->isVisibleTo(w.get()));
    const auto stored = [&db] {
        return fppColumn(db, QStringLiteral("SELECT AsumBrutto FROM ProjektParam WHERE PROJ_NR = 'A'")).toDouble();
    };
    QTest::mouseClick(driver::Child<QPushButton>(w, "BtnBerechnen"), Qt::LeftButton);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    QCOMPARE(StrToFloatSafe(editAuftrSumBrutto->text()), 1309.0);
    QCOMPARE(stored(), 1309.0);

    fppTypeParam(*w, "MwSt", "7");
    QCOMPARE(StrToFloatSafe(editAuftrSumBrutto->text()), 1177.0);
    QCOMPARE(stored(), 1309.0);
    QTest::mouseClick(driver::Named<QToolButton>(&*w, QStringLiteral("Projekt speichern")), Qt::LeftButton);
    QCOMPARE(stored(), 1177.0);

    auto ohne = open();  // without the option the row stays hidden and nothing is computed
    QVERIFY(!driver::Child<QLineEdit>(ohne, "EditAuftrSumBrutto")->isVisibleTo(ohne.get()));
}

// The sum another window hands over goes to the current project at once, the grid's row too.
void TstFrmProjektPost::setAuftragssumme()
{
    auto w = open();
    driver::Named<QToolButton>(&*w, QStringLiteral("Ansicht umschalten"))->menu()->actions().at(2)->trigger();  // all projects: A has a grid row
    w->SetAuftragssumme(250.5);
    QCOMPARE(fppColumn(m_tdb.db(), QStringLiteral("SELECT Fremdleistg FROM Projekte WHERE PROJ_NR = 'A'")).toDouble(), 250.5);
    TMemTable& mem = w->MemTable();
    QCOMPARE(mem.Value(fppRow(mem, QStringLiteral("A")), mem.FieldIndex(QStringLiteral("Fremdleistg"))).toDouble(), 250.5);
    auto r = open({}, 4);
    QVERIFY_THROWS_EXCEPTION(VarodanError, r->SetAuftragssumme(1));
}

// "Projekt speichern" posts the record of the page "Allgemein": a new description goes up to the
// mobile service, a new number through every table; a refused post writes nothing and stays.
void TstFrmProjektPost::formPost_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("bez");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("after");  // every place of A.1's number afterwards
    QTest::addColumn<QStringList>("mobil");
    QTest::addColumn<QString>("changed");  // 2026's number
    QTest::addColumn<QString>("error");    // the message of a refused post
    QTest::addColumn<bool>("engine");      // an engine's refusal said in its box first
    const QString unchanged = QStringLiteral("A:Haus,A.1:Keller,A.1.1:Tür,A.2:Dach | A.1 | A.1,DUP | A.1 | A.1 | A.1");
    QTest::newRow("description") << "A.1" << "Gewoelbe" << ""
                                 << "A:Haus,A.1:Gewoelbe,A.1.1:Tür,A.2:Dach | A.1 | A.1,DUP | A.1 | A.1 | A.1"
                                 << QStringList{"A.1 Gewoelbe"} << "" << "" << false;
    QTest::newRow("renamed") << "A.7" << "Keller" << ""
                             << "A:Haus,A.1.1:Tür,A.2:Dach,A.7:Keller | A.7 | A.7,DUP | A.7 | A.7 | A.7" << QStringList()
                             << "A.1" << "" << false;
    QTest::newRow("write filter refuses") << "A.7" << "Keller" << "PROJ_NR <> 'A.7'" << unchanged << QStringList() << ""
                                          << "Sie haben keine Berechtigung, diesen Datensatz zu ändern." << false;
    QTest::newRow("rename collides") << "DUP" << "Keller" << "" << unchanged << QStringList() << ""
                                     << "Die Projektnummer konnte nicht geändert werden." << true;
}

void TstFrmProjektPost::formPost()
{
    QFETCH(QString, nr);
    QFETCH(QString, bez);
    QFETCH(QString, filter);
    QFETCH(QString, after);
    QFETCH(QStringList, mobil);
    QFETCH(QString, changed);
    QFETCH(QString, error);
    QFETCH(bool, engine);
    auto w = open(filter);
    QStringList uploads;
    w->Mobil.SyncOn = [] { return true; };
    w->Mobil.UploadPrj = [&uploads](const QString& prjNr, const QString& text, bool) {
        uploads << prjNr + QLatin1Char(' ') + text;
        return true;
    };
    auto* projektstruktur = driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"));
    projektstruktur->expandAll();
    const QModelIndexList hits = projektstruktur->model()->match(projektstruktur->model()->index(0, 0), Qt::DisplayRole,
                                                           QStringLiteral("A.1"), 1, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!hits.isEmpty());
    QTest::mouseClick(projektstruktur->viewport(), Qt::LeftButton, {}, projektstruktur->visualRect(hits.first()).center());
    auto* projektNr = driver::Child<QLineEdit>(w, "Projekt-Nr.");
    QCOMPARE(projektNr->text(), QStringLiteral("A.1"));
    QCOMPARE(driver::Child<QLineEdit>(w, "Bezeichnung")->text(), QStringLiteral("Keller"));
    auto* btnBearbeitungAbbrechen = driver::Child<QToolButton>(w, "BtnBearbeitungAbbrechen");
    QVERIFY(!btnBearbeitungAbbrechen->isEnabled());
    for (auto [edit, text] : {std::pair<QLineEdit*, QString>{projektNr, nr}, {driver::Child<QLineEdit>(w, "Bezeichnung"), bez}})
        if (edit->text() != text) {
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }
    QVERIFY(w->PrjEditing());
    QVERIFY(btnBearbeitungAbbrechen->isEnabled());
    m_messages.clear();
    m_host->clear();
    QTest::mouseClick(driver::Named<QToolButton>(&*w, QStringLiteral("Projekt speichern")), Qt::LeftButton);
    QCOMPARE(fppSpuren(m_tdb.db()), after);
    QCOMPARE(uploads, mobil);
    const auto msgs = m_host->callsOf(ShellMsg::ProjectNumberChanged);
    QCOMPARE(msgs.isEmpty() ? QString() : msgs.first().wParam.toString(), changed);
    QCOMPARE(m_engineErrors, engine ? QStringList{DatabaseErrorSummary(DbErrorKind::UniqueViolation)} : QStringList());
    if (!error.isEmpty()) {
        QCOMPARE(m_messages, QStringList{error});
        QVERIFY(w->PrjEditing());
        QTest::mouseClick(btnBearbeitungAbbrechen, Qt::LeftButton);
        QCOMPARE(projektNr->text(), QStringLiteral("A.1"));
        QVERIFY(!w->PrjEditing());
        return;
    }
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    QVERIFY(!w->PrjEditing());
    const TPrjTreeItem* pti = GetPrjTree()->FindPrjByNr(nr);
    QVERIFY(pti);
    QCOMPARE(pti->PrjBez(), bez);
    QCOMPARE(GetPrjTree()->FindPrjByNr(QStringLiteral("A.1.1"))->PrjParent(), pti);
    // the grid's sub-project row follows, so that its next post keeps the parent
    TMemTable& mem = w->MemTable();
    QCOMPARE(mem.Value(fppRow(mem, QStringLiteral("A.1.1")), mem.FieldIndex(QStringLiteral("VORG"))).toString(), nr);
}

// Closing A, which has sub-projects, asks whether they follow: 100 closes the branch, 101 A
// alone, 102 opens A again. The closing date goes with the flag.
void TstFrmProjektPost::formClosedAsksForSubProjects_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("flags");  // A, A.1, A.1.1, A.2
    QTest::newRow("Ja") << "Ja" << "1,1,1,1";
    QTest::newRow("Nein") << "Nein" << "1,0,0,0";
    QTest::newRow("Abbruch") << "Abbruch" << "0,0,0,0";
}

void TstFrmProjektPost::formClosedAsksForSubProjects()
{
    QFETCH(QString, link);
    QFETCH(QString, flags);
    auto w = open();
    QCOMPARE(driver::Child<QLineEdit>(w, "Projekt-Nr.")->text(), QStringLiteral("A"));
    QString frage;
    SetTaskDialogResponder([&](TTaskDialogWindow& dlg) {
        frage = dlg.windowTitle();
        for (QAbstractButton* b : dlg.Buttons())
            if (b->text() == link) {
                b->click();
                return;
            }
        QFAIL("no such link");
    });
    QTest::mouseClick(driver::Child<QCheckBox>(w, "Abgeschlossen"), Qt::LeftButton);
    QTest::mouseClick(driver::Named<QToolButton>(&*w, QStringLiteral("Projekt speichern")), Qt::LeftButton);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    QCOMPARE(frage, QStringLiteral("Unterprojekte abschließen"));
    const QSqlDatabase db = m_tdb.db();
    QStringList stored;
    for (const char* nr : {"A", "A.1", "A.1.1", "A.2"})
        stored << fppColumn(db, QStringLiteral("SELECT Abgeschlossen FROM Projekte WHERE PROJ_NR = '%1'").arg(QLatin1String(nr)))
                      .replace(QLatin1String("true"), QLatin1String("1"))
                      .replace(QLatin1String("false"), QLatin1String("0"));
    QCOMPARE(stored.join(u','), flags);
    QCOMPARE(driver::Child<QCheckBox>(w, "Abgeschlossen")->isChecked(), flags.startsWith(u'1'));
    QCOMPARE(GetPrjTree()->FindPrjByNr(QStringLiteral("A.1.1"))->abgeschlossen, flags.endsWith(u'1'));
    // Abbruch leaves the record as it was, closing date included
    QCOMPARE(fppColumn(db, QStringLiteral("SELECT PROJ_NR FROM Projekte WHERE Abschl_Datum IS NOT NULL")),
             flags.startsWith(u'1') ? QStringLiteral("A") : QString());
}

// Moving the tree away from an edited record asks 2321: Ja writes it, Nein drops the change.
void TstFrmProjektPost::formLeftAsks_data()
{
    QTest::addColumn<bool>("ja");
    QTest::newRow("Ja") << true;
    QTest::newRow("Nein") << false;
}

void TstFrmProjektPost::formLeftAsks()
{
    QFETCH(bool, ja);
    auto w = open();
    driver::Child<QLineEdit>(w, "Bezeichnung")->selectAll();
    QTest::keyClicks(driver::Child<QLineEdit>(w, "Bezeichnung"), QStringLiteral("Villa"));
    MessageBoxRecorder boxes(ja ? mrYes : mrNo, MessageBoxRecorder::Presenter, &m_messages);
    driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->setFocus();
    QTest::keyClick(driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur")), Qt::Key_Down);
    QCOMPARE(m_messages, QStringList{"Die Daten des Projekts A wurden geändert. Sollen die Änderungen gespeichert werden?"});
    QCOMPARE(fppColumn(m_tdb.db(), QStringLiteral("SELECT PROJ_BESCH FROM Projekte WHERE PROJ_NR = 'A'")),
             ja ? QStringLiteral("Villa") : QStringLiteral("Haus"));
    QVERIFY(driver::Child<QLineEdit>(w, "Projekt-Nr.")->text() != QLatin1String("A"));  // the next project's record
    QVERIFY(!w->PrjEditing());
}

// With the customer option the status "Erledigt" closes the project in the same post; reopening
// by the box sets the status "Aktiv" again.
void TstFrmProjektPost::formQuarneStatus()
{
    GlobalVars().OptQuarne = true;
    auto w = open();
    SetTaskDialogResponder([](TTaskDialogWindow& dlg) { dlg.Buttons().value(1)->click(); });  // A alone
    const QSqlDatabase db = m_tdb.db();
    const auto state = [&db]() -> QString {
        return fppColumn(db, QStringLiteral("SELECT Abgeschlossen FROM Projekte WHERE PROJ_NR = 'A'"))
                   .replace(QLatin1String("true"), QLatin1String("1"))
                   .replace(QLatin1String("false"), QLatin1String("0"))
               + QLatin1Char(' ') + fppColumn(db, QStringLiteral("SELECT Status FROM ProjektParam WHERE PROJ_NR = 'A'"));
    };
    fppTypeParam(*w, "Status", "Erledigt");
    QTest::mouseClick(driver::Named<QToolButton>(&*w, QStringLiteral("Projekt speichern")), Qt::LeftButton);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    QCOMPARE(state(), QStringLiteral("1 Erledigt"));
    QVERIFY(driver::Child<QCheckBox>(w, "Abgeschlossen")->isChecked());

    QTest::mouseClick(driver::Child<QCheckBox>(w, "Abgeschlossen"), Qt::LeftButton);
    QTest::mouseClick(driver::Named<QToolButton>(&*w, QStringLiteral("Projekt speichern")), Qt::LeftButton);
    QCOMPARE(state(), QStringLiteral("0 Aktiv"));
}

// The grid's delete asks the project question and deletes the row's project with its branch and
// data, as the tree's delete does; Nein keeps everything.
void TstFrmProjektPost::gridDelete_data()
{
    QTest::addColumn<bool>("ja");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("grid");
    QTest::newRow("Ja") << true << "A:Haus,A.2:Dach |  | DUP |  |  | A.1" << "A.2";
    QTest::newRow("Nein") << false << "A:Haus,A.1:Keller,A.1.1:Tür,A.2:Dach | A.1 | A.1,DUP | A.1 | A.1 | A.1"
                          << "A.1,A.2";
}

void TstFrmProjektPost::gridDelete()
{
    QFETCH(bool, ja);
    QFETCH(QString, after);
    QFETCH(QString, grid);
    auto w = open();
    TMemTable& mem = w->MemTable();
    mem.SetRecNo(fppRow(mem, QStringLiteral("A.1")));
    QString frage;
    OnNextModal(this, [&frage, ja](QWidget* modal) {
        auto* dlg = qobject_cast<TDialogLoeschenProjekt*>(modal);
        QVERIFY(dlg);
        frage = driver::Child<QLabel>(dlg, "LabelFrage")->text();
        QTest::mouseClick(ja ? driver::Child<QPushButton>(dlg, "BtnJa") : driver::Child<QPushButton>(dlg, "BtnNein"), Qt::LeftButton);
    });
    m_host->clear();
    QTest::mouseClick(driver::Child<QToolBar>(w, "AdvToolBar1")->widgetForAction(driver::Child<QAction>(w, "AdvToolBarButtonDelete")), Qt::LeftButton);
    QCOMPARE(frage, QStringLiteral("Soll das Projekt A.1 mit allen Unterprojekten gelöscht werden?"));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'\n')));
    QCOMPARE(fppSpuren(m_tdb.db()), after);
    QStringList rows;
    for (int r = 0; r < mem.RecordCount(); ++r)
        rows << mem.Value(r, mem.FieldIndex(QStringLiteral("PROJ_NR"))).toString();
    QCOMPARE(rows.join(u','), grid);
    QCOMPARE(GetPrjTree()->FindPrjByNr(QStringLiteral("A.1.1")) != nullptr, !ja);
    QCOMPARE(m_host->callsOf(ShellMsg::RefreshWindow).size(), ja ? 3 : 0);
    QCOMPARE(w->AktProj, QStringLiteral("A"));
}

// "gesperrt" is posted with the record and shown by the tree's lock.
void TstFrmProjektPost::formLocked()
{
    auto w = open();
    const auto locked = [this] { return fppColumn(m_tdb.db(), QStringLiteral("SELECT Locked FROM Projekte WHERE PROJ_NR = 'A'")); };
    for (const char* erwartet : {"1", "0"}) {
        QTest::mouseClick(driver::Child<QCheckBox>(w, "gesperrt"), Qt::LeftButton);
        QVERIFY(w->PrjEditing());
        QTest::mouseClick(driver::Named<QToolButton>(&*w, QStringLiteral("Projekt speichern")), Qt::LeftButton);
        QCOMPARE(locked(), QString::fromLatin1(erwartet));
        QCOMPARE(GetPrjTree()->FindPrjByNr(QStringLiteral("A"))->Locked, *erwartet == '1');
    }
}

void TstFrmProjektPost::screenshot()
{
    GlobalVars().OptQuarne = true;
    auto w = open();
    w->SetBoundsRelToParent(0, 0, 900, 700);
    driver::Named<QTabWidget>(&*w, QStringLiteral("Details"))->setCurrentIndex(0);
    driver::Child<QLineEdit>(w, "Bezeichnung")->selectAll();
    QTest::keyClicks(driver::Child<QLineEdit>(w, "Bezeichnung"), QStringLiteral("Haus am See"));
    QApplication::processEvents();
    QVERIFY(m_area->grab().save(TestPicturePath(QStringLiteral("projektfenster_allgemein.png"))));
    w->CancelProjekt();
}

VARODAN_TEST_MAIN(TstFrmProjektPost)
#include "tst_FrmProjektPost.moc"
