// The partial-services page and its group picker under real clicks.
#include "ConnectionGlobals.h"
#include "DBNaviGrid.h"
#include "DropTermineWork.h"
#include "ExtIniFile.h"
#include "FrameTeillst.h"
#include "MemTable.h"
#include "MasterdataAnswers.h"
#include "MyJvDBGrid.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TaskDialog.h"
#include "TestAppointments.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QDropEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace {

// Reads the first column of the first row as text. "none" stands for no row at all, while a NULL
// value gives an empty string, so the two can be told apart.
QString ftlValue(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q = ExecQuery(db, sql);
    return q.next() ? q.value(0).toString() : QStringLiteral("none");
}


}  // namespace

// init builds a new page for each test slot and for each data row of rights, over freshly filled
// tables. The slots then act through the page's grid and buttons and compare the grid's memory
// table with the database. m_tdb is declared before m_page and so outlives it.
class TstFrameTeillst : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void toggleOncePerRow();
    void deleteAnsweredNo();
    void rights_data();
    void rights();
    void linkOnlyAfterScrolls();
    void pickerReloadsList();
    void standardFromPicker();
    void dropBooksOnRow();
    void renameThroughPage();
    void columnWidthsByField();
    void screenshot();

private:
    void clickCell(int row, const QString& field);

    TestDatabase m_tdb;
    std::unique_ptr<TFrameTeilleistungen> m_page;
    // Stands in for the user at question boxes: Answer is the caption to choose and Messages
    // collects the texts asked. A slot sets Answer before the action that asks.
    TMasterdataAnswers m_answers;
};

// Creates just the tables the page works with, from the program's own schema. A name added to the
// list must be known to FindTableDef, whose result is dereferenced. The rows for AB are written
// once here, since init does not empty Kostenstellen or StdSatzHistory.
void TstFrameTeillst::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const char* name : {"Projekte", "Teilleistungen", "Zeiten", "StdTlGruppen", "StdTl", "Kostenstellen", "StdSatzHistory",
                             "Soll_Ist", "WochenStd", "IniData"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(m_tdb.db(), s);
    ExecSql(m_tdb.db(), "INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE) VALUES ('001', 'AB', 'BUE')");
    ExecSql(m_tdb.db(), "INSERT INTO StdSatzHistory (NR, KOST_EIN) VALUES ('001', 60)");
    m_answers.Install();
}

// The page goes first, while the database and the installed answers are still there.
void TstFrameTeillst::cleanupTestCase()
{
    m_page.reset();
    m_answers.Uninstall();
}

// P1 gets three services with order sums 1000, 3000 and 0, and P2 one that actions on P1 must
// leave alone. LP1 carries a booked time, which renameThroughPage follows to the new key. The
// group HOC shares LP1 with the project but not LP4, so taking it over adds one row.
void TstFrameTeillst::init()
{
    const QSqlDatabase db = m_tdb.db();
    for (const char* t : {"Projekte", "Teilleistungen", "Zeiten", "StdTlGruppen", "StdTl"})
        ExecSql(db, QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    ExecSql(db, "INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P1', 'Neubau'), ('P2', 'Umbau')");
    const QList<std::tuple<QString, QString, QString, double, bool>> rows = {
        {"P1", "LP1", "Grundlagen", 1000, true}, {"P1", "LP2", "Entwurf", 3000, false}, {"P1", "LP3", "Genehmigung", 0, true},
        {"P2", "X", "Anderes", 10, true}};
    for (const auto& [prj, krz, bez, sum, pop] : rows)
        ExecQuery(db, "INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH, AUFTR_SUM, InPopup) VALUES (:p, :k, :b, :s, :i)",
                  {{":p", prj}, {":k", krz}, {":b", bez}, {":s", sum}, {":i", pop}});
    ExecSql(db, "INSERT INTO Zeiten (PROJ_NR, TEILLEIST) VALUES ('P1', 'LP1')");
    ExecSql(db, "INSERT INTO StdTlGruppen (Gruppe, BEZEICH) VALUES ('HOC', 'Hochbau'), ('TIE', 'Tiefbau')");
    ExecSql(db, "INSERT INTO StdTl (Gruppe, KUERZEL, BEZEICH) VALUES ('HOC', 'LP1', 'Grundlagen'), "
                "('HOC', 'LP4', 'Ausführung'), ('TIE', 'T1', 'Tief')");
    m_answers.Clear();
    m_page = std::make_unique<TFrameTeilleistungen>();
    // Replaces the sending to the mobile service with a stub that reports success, so posts in
    // these slots send nothing. It is set before the page loads data.
    m_page->Mobil = [](const TTeillstPush&) { return true; };
    m_page->resize(900, 360);
    // The right is set before Init, which applies it to columns and buttons. rights calls the two
    // in the same order.
    m_page->SetRecht(0);
    m_page->Init();
    m_page->GetTeillstg(QStringLiteral("P1"));
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

// FieldByName gives the field's index, which is also its column in the grid model. The click goes
// to the centre of the cell in the viewport, so the column must be on screen.
void TstFrameTeillst::clickCell(int row, const QString& field)
{
    TMyJvDBGrid* grid = driver::Child<TDBNaviGrid>(m_page, "TlNaviGrid")->DBGrid;
    const QModelIndex index = grid->model()->index(row, driver::Child<TDBNaviGrid>(m_page, "TlNaviGrid")->FieldByName(field));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// LP2 starts with InPopup false and the page stands on row 0. A true value after two clicks means
// an odd number of toggles; if both clicks had toggled, it would be false again.
void TstFrameTeillst::toggleOncePerRow()
{
    auto* tlNaviGrid = driver::Child<TDBNaviGrid>(m_page, "TlNaviGrid");
    TMemTable& m = tlNaviGrid->MemTable();
    clickCell(1, QStringLiteral("InPopup"));  // scrolls to row 1, then toggles once
    clickCell(1, QStringLiteral("InPopup"));
    QCOMPARE(m.Value(1, tlNaviGrid->FieldByName(QStringLiteral("InPopup"))).toBool(), true);
    QVERIFY(tlNaviGrid->tbbOK->isEnabled());
    tlNaviGrid->tbbOK->trigger();
    // The CASE turns the flag into 1 or 0, so the comparison does not depend on how the database
    // writes a boolean as text.
    QCOMPARE(ftlValue(m_tdb.db(), "SELECT CASE WHEN InPopup THEN 1 ELSE 0 END FROM Teilleistungen WHERE KUERZEL = 'LP2'"),
             QStringLiteral("1"));
    QVERIFY(!tlNaviGrid->tbbOK->isEnabled());
}

// The question names the current row's description, "Grundlagen" for row 0. "Nein" keeps the three
// rows, while "Ja" removes one from the memory table and from the database alike.
void TstFrameTeillst::deleteAnsweredNo()
{
    m_answers.Answer = QStringLiteral("Nein");
    auto* tlNaviGrid = driver::Child<TDBNaviGrid>(m_page, "TlNaviGrid");
    tlNaviGrid->tbbDelete->trigger();
    QCOMPARE(m_answers.Messages.size(), 1);
    QVERIFY(m_answers.Messages.first().contains(QStringLiteral("Grundlagen")));
    QCOMPARE(tlNaviGrid->MemTable().RecordCount(), 3);
    m_answers.Answer = QStringLiteral("Ja");
    tlNaviGrid->tbbDelete->trigger();
    QCOMPARE(tlNaviGrid->MemTable().RecordCount(), 2);
    QCOMPARE(ftlValue(m_tdb.db(), "SELECT COUNT(*) FROM Teilleistungen WHERE PROJ_NR = 'P1'"), QStringLiteral("2"));
}

// Level 0, the full right, is what init sets for the other slots. Level 4 joins the limits of 1
// and 3: no editing and no order sum.
void TstFrameTeillst::rights_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("sumShown");
    QTest::addColumn<bool>("editable");
    QTest::newRow("read only") << 1 << true << false;
    QTest::newRow("without order sum") << 3 << false << true;
    QTest::newRow("read only without order sum") << 4 << false << false;
}

void TstFrameTeillst::rights()
{
    QFETCH(int, level);
    QFETCH(bool, sumShown);
    QFETCH(bool, editable);
    m_page->SetRecht(level);
    m_page->Init();
    auto* tlNaviGrid = driver::Child<TDBNaviGrid>(m_page, "TlNaviGrid");
    QCOMPARE(!tlNaviGrid->DBGrid->isColumnHidden(tlNaviGrid->FieldByName(QStringLiteral("AUFTR_SUM"))), sumShown);
    QCOMPARE(driver::Child<QPushButton>(m_page, "BtnAuftrSum")->isVisible(), sumShown);
    QCOMPARE(tlNaviGrid->tbbNew->isEnabled(), editable);
    QCOMPARE(driver::Child<QPushButton>(m_page, "BtnAlleEin")->isEnabled(), editable);
    // Row 0 is already current, so this click is not spent on scrolling and puts an editable grid
    // straight into edit mode. With a read-only level the table must stay out of it.
    clickCell(0, QStringLiteral("InPopup"));
    QCOMPARE(tlNaviGrid->MemTable().Editing(), editable);
}

// Switching projects moves the current row too, but must not report a link. Next goes from LP1 to
// LP2 and Last on to LP3, each reported once with its KUERZEL.
void TstFrameTeillst::linkOnlyAfterScrolls()
{
    QStringList links;
    m_page->OnTlLink = [&links](const QString& k) { links << k; };
    m_page->GetTeillstg(QStringLiteral("P2"));
    m_page->GetTeillstg(QStringLiteral("P1"));
    QVERIFY(links.isEmpty());
    auto* tlNaviGrid = driver::Child<TDBNaviGrid>(m_page, "TlNaviGrid");
    tlNaviGrid->tbbNext->trigger();
    tlNaviGrid->tbbLast->trigger();
    QCOMPARE(links, (QStringList{"LP2", "LP3"}));
    // On the last row there is no next one, while the way back to the first is open.
    QVERIFY(!tlNaviGrid->tbbNext->isEnabled());
    QVERIFY(tlNaviGrid->tbbFirst->isEnabled());
}

void TstFrameTeillst::pickerReloadsList()
{
    TPopUpFormWahlStdTlGruppe2 picker;
    // The value is a list of quoted group keys separated by commas.
    picker.SetValue(QStringLiteral("'TIE'"));
    picker.show();
    auto* listStdTl = driver::Child<QListWidget>(&picker, "ListStdTl");
    QCOMPARE(listStdTl->count(), 1);
    auto* gridGruppen = driver::Child<QTableWidget>(&picker, "GridGruppen");
    QTableWidgetItem* hoc = gridGruppen->item(0, 0);
    QCOMPARE(hoc->text(), QStringLiteral("HOC"));
    hoc->setCheckState(Qt::Checked);  // what a click on the box does
    // TIE contributes one service and HOC two, so the list grows from 1 to 3 at once, without a
    // confirmation.
    QCOMPARE(listStdTl->count(), 3);
    // The keys stand in the order in which they were chosen, not in grid order, where HOC comes
    // first.
    QCOMPARE(picker.Value(), QStringLiteral("'TIE','HOC'"));
    gridGruppen->item(1, 0)->setCheckState(Qt::Unchecked);
    gridGruppen->item(0, 0)->setCheckState(Qt::Unchecked);
    QCOMPARE(listStdTl->count(), 0);
    QCOMPARE(picker.Value(), QString());
}

void TstFrameTeillst::standardFromPicker()
{
    // The page hands over its picker through this hook, so the choice and the click on OK take
    // place while the click on BtnStdTl is still being handled.
    m_page->OnGruppenPicker = [](TPopUpFormWahlStdTlGruppe2& p) {
        driver::Child<QTableWidget>(&p, "GridGruppen")->item(0, 0)->setCheckState(Qt::Checked);
        p.show();
        QTest::mouseClick(driver::Child<QPushButton>(&p, "BtnOK"), Qt::LeftButton);
    };
    QTest::mouseClick(driver::Child<QPushButton>(m_page, "BtnStdTl"), Qt::LeftButton);
    QCOMPARE(driver::Child<TDBNaviGrid>(m_page, "TlNaviGrid")->MemTable().RecordCount(), 4);  // LP4 added, LP1 there already
    // Checks TIE but leaves through BtnAbbruch, so T1 must not be added and the count stays at 4.
    m_page->OnGruppenPicker = [](TPopUpFormWahlStdTlGruppe2& p) {
        driver::Child<QTableWidget>(&p, "GridGruppen")->item(1, 0)->setCheckState(Qt::Checked);
        p.show();
        QTest::mouseClick(driver::Child<QPushButton>(&p, "BtnAbbruch"), Qt::LeftButton);
    };
    QTest::mouseClick(driver::Child<QPushButton>(m_page, "BtnStdTl"), Qt::LeftButton);
    QCOMPARE(driver::Child<TDBNaviGrid>(m_page, "TlNaviGrid")->MemTable().RecordCount(), 4);

    // Writes to the database at once, without tbbOK, and only for the project shown.
    QTest::mouseClick(driver::Child<QPushButton>(m_page, "BtnAlleAus"), Qt::LeftButton);
    QCOMPARE(ftlValue(m_tdb.db(), "SELECT COUNT(*) FROM Teilleistungen WHERE InPopup"), QStringLiteral("1"));  // P2's
    m_answers.Answer = QStringLiteral("Ja");
    QTest::mouseClick(driver::Child<QPushButton>(m_page, "BtnAuftrSum"), Qt::LeftButton);
    // The order sums of P1 are added up into its project row: 1000 + 3000 + 0 = 4000. LP4, just
    // taken over, adds nothing.
    QCOMPARE(ftlValue(m_tdb.db(), "SELECT AUFTR_SUM FROM Projekte WHERE PROJ_NR = 'P1'").toDouble(), 4000.0);
}

// Appointments dragged from the mail program onto a row are booked on its partial service for
// the current user; data of another kind is refused.
void TstFrameTeillst::dropBooksOnRow()
{
    // The page gets a source with one prepared meeting. The booking needs the current user as
    // well: AB is looked up in Kostenstellen and gives the NR 001 expected below.
    auto source = TTestAppointments::OneMeeting();
    m_page->SetAppointmentSource(source);
    SetCurrentUserName(QStringLiteral("AB"));
    QString question;
    SetTaskDialogResponder([&question](TTaskDialogWindow& w) {
        question = w.windowTitle();
        QTest::mouseClick(w.Button(100), Qt::LeftButton);  // "Ja"
    });
    // Runs on a failed check too, so the responder and the user name do not leak into later slots.
    // Being declared after question, it removes the responder before the string it refers to is
    // gone.
    auto restore = qScopeGuard([] {
        SetTaskDialogResponder(nullptr);
        SetCurrentUserName(QString());
    });
    int reloaded = 0;
    m_page->OnDropBooked = [&reloaded] { ++reloaded; };

    TMyJvDBGrid* grid = driver::Child<TDBNaviGrid>(m_page, "TlNaviGrid")->DBGrid;
    QMimeData data;
    // A mail program announces dragged items under formats of its own. Both are set here, while
    // the object with plain text further down has neither and is refused.
    for (const char* f : {"RenPrivateSourceFolder", "FileGroupDescriptor"})
        data.setData(QString::fromLatin1(f), "Baubesprechung.msg");
    // The point lies on row 2, LP3, while the current row is still 0. The booking on LP3 thus
    // shows that the drop position decides.
    const QPoint at = grid->visualRect(grid->model()->index(2, driver::Child<TDBNaviGrid>(m_page, "TlNaviGrid")->FieldByName(QStringLiteral("KUERZEL")))).center();
    QMimeData other;
    other.setText(QStringLiteral("x"));
    QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, {});
    // Drag events are made by hand and sent to the viewport, where the grid receives them.
    // sendEvent returns after handling, so the accepted flag can be read right away.
    QCoreApplication::sendEvent(grid->viewport(), &refused);
    QVERIFY(!refused.isAccepted());
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid->viewport(), &drop);
    QVERIFY(!question.isEmpty());
    QCOMPARE(reloaded, 1);
    // The time row from init has no BEZEICH, so the condition leaves just the new booking.
    QCOMPARE(ftlValue(m_tdb.db(), "SELECT PROJ_NR || '/' || TEILLEIST || '/' || NR || '/' || BEZEICH FROM Zeiten "
                                  "WHERE BEZEICH IS NOT NULL"),
             QStringLiteral("P1/LP3/001/Baubesprechung"));
    QCOMPARE(ftlValue(m_tdb.db(), "SELECT ANZAHL FROM Zeiten WHERE BEZEICH IS NOT NULL").toDouble(), 1.5);

    // Without an available mail program nothing is taken.
    m_page->SetAppointmentSource(nullptr);
    QDragEnterEvent unavailable(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(grid->viewport(), &unavailable);
    QVERIFY(!unavailable.isAccepted());
}

// A post under a key already taken fails as a whole: the record stays in edit mode and the booked
// time keeps LP1. A free key goes through and takes the booked time along to LP0.
void TstFrameTeillst::renameThroughPage()
{
    auto* tlNaviGrid = driver::Child<TDBNaviGrid>(m_page, "TlNaviGrid");
    TMemTable& m = tlNaviGrid->MemTable();
    m.Edit();
    m.SetFieldValue(QStringLiteral("KUERZEL"), QStringLiteral("LP2"));  // taken
    QVERIFY(!tlNaviGrid->Post());
    QVERIFY(m.Editing());
    QCOMPARE(ftlValue(m_tdb.db(), "SELECT TEILLEIST FROM Zeiten"), QStringLiteral("LP1"));
    QStringList pushes;  // the committed post alone goes to the service, under the new key
    m_page->Mobil = [&pushes](const TTeillstPush& p) {
        pushes << p.PrjNr + QLatin1Char('/') + p.Kuerzel + (p.Geloescht ? QStringLiteral(" del") : QStringLiteral(" up"));
        return true;
    };
    m.SetFieldValue(QStringLiteral("KUERZEL"), QStringLiteral("LP0"));
    QVERIFY(tlNaviGrid->Post());
    QCOMPARE(ftlValue(m_tdb.db(), "SELECT TEILLEIST FROM Zeiten"), QStringLiteral("LP0"));
    // One entry and no " del" one: the rename is sent as a single update under the new key.
    QCOMPARE(pushes, QStringList{QStringLiteral("P1/LP0 up")});
    // the process-wide client sends nothing while synchronisation is off
    QVERIFY(TeillstMobilSenden({false, QStringLiteral("P1"), QStringLiteral("LP0"), {}}));

    // The coupling with the option on: order sum 1000 at rate 50 gives 20 hours.
    SetStdSatzOption(true);
    auto off = qScopeGuard([] { SetStdSatzOption(false); });
    m.Edit();
    m.SetFieldValue(QStringLiteral("StdSatz"), 50.0);
    // The hours are worked out as soon as the rate is set, before the record is posted.
    QCOMPARE(m.FieldValue(QStringLiteral("SollStd")).toDouble(), 20.0);
    QVERIFY(tlNaviGrid->Post());
}

// Stored widths go back to their field even when the columns were moved; Init keeps the row
// height it scaled once.
void TstFrameTeillst::columnWidthsByField()
{
    auto* tlNaviGrid = driver::Child<TDBNaviGrid>(m_page, "TlNaviGrid");
    QHeaderView* h = tlNaviGrid->DBGrid->horizontalHeader();
    const int bez = tlNaviGrid->FieldByName(QStringLiteral("BEZEICH"));
    const int krz = tlNaviGrid->FieldByName(QStringLiteral("KUERZEL"));
    h->resizeSection(bez, 222);
    h->resizeSection(krz, 55);
    {
        // Saved under the column's number as "width field", so the entry for bez reads "222
        // BEZEICH". The field name inside is what lets a width find its column again after a move.
        TExtIniFile ini(RegistryFileName(), QStringLiteral("Software\\Test\\Windows"), TExtIniTyp::teRegistry);
        m_page->GroesseSpeichern2(QStringLiteral("FrmProjekt"), ini);
        QCOMPARE(ini.ReadString(QStringLiteral("FrmProjekt"), QStringLiteral("FrameTeilleistungen_Col") + QString::number(bez),
                                QString()),
                 QStringLiteral("222 BEZEICH"));
        // a stored layout whose columns stood elsewhere
        ini.WriteString(QStringLiteral("FrmProjekt"), QStringLiteral("FrameTeilleistungen_Col") + QString::number(bez),
                        QStringLiteral("77 KUERZEL"));
        ini.WriteString(QStringLiteral("FrmProjekt"), QStringLiteral("FrameTeilleistungen_Col") + QString::number(krz),
                        QStringLiteral("199 BEZEICH"));
        // 50 is neither of the stored widths, so the sizes compared below can come only from
        // reading.
        h->resizeSection(bez, 50);
        h->resizeSection(krz, 50);
        m_page->GroesseLesen2(QStringLiteral("FrmProjekt"), ini);
    }
    // The entry under the number of bez names KUERZEL, so its 77 goes to krz, and the 199 goes to
    // bez the same way.
    QCOMPARE(h->sectionSize(krz), 77);
    QCOMPARE(h->sectionSize(bez), 199);

    const int rowHeight = tlNaviGrid->DBGrid->verticalHeader()->defaultSectionSize();
    m_page->Init();
    QCOMPARE(tlNaviGrid->DBGrid->verticalHeader()->defaultSectionSize(), rowHeight);
}

// Init runs while the option is on, so the picture shows the page in that state. The option is
// reset before the early exit, so skipping does not leave it on for the process.
void TstFrameTeillst::screenshot()
{
    SetStdSatzOption(true);
    m_page->Init();
    SetStdSatzOption(false);
    // The pictures are written only when this variable names a directory; otherwise the slot is
    // skipped.
    const QString dir = qEnvironmentVariable("VARODAN_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("VARODAN_SHOT_DIR not set");
    QVERIFY(m_page->grab().save(dir + QStringLiteral("/teilleistungen.png")));
    TPopUpFormWahlStdTlGruppe2 picker;
    picker.SetValue(QStringLiteral("'HOC'"));
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QVERIFY(picker.grab().save(dir + QStringLiteral("/gruppenwahl.png")));
}

// Supplies main for this class. The generated moc code follows it because the Q_OBJECT class lives
// in this .cpp.
VARODAN_TEST_MAIN(TstFrameTeillst)
#include "tst_FrameTeillst.moc"
