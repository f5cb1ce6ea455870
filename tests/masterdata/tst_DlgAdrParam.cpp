// The address tree, the address dialog and the new-address wizard under QTest with real keys
// and clicks, on both engines.
#include "AccessContacts.h"
#include "Contacts.h"
#include "DBUtil.h"
#include "DlgAdrParam.h"
#include "DlgOptAccess.h"
#include "ExtIniFile.h"
#include "FrameAdrTree.h"
#include "Global.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyAdress.h"
#include "NextModal.h"
#include "RecordingShellHost.h"
#include "SelectColumnExt.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {

// Returns the stored row as one text, parts separated by "|", so a test can compare five columns
// at once. NULL shows as an empty part, and a missing row gives an empty text.
QString adrZeile(const QSqlDatabase& db, const QString& suchbegr)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Vorg, Firma1, Strasse, Stadt, Telefon FROM Adress WHERE Suchbegr = :s"),
                            {{QStringLiteral(":s"), suchbegr}});
    if (!q.next())
        return {};
    QStringList parts;
    for (int i = 0; i < 5; ++i)
        parts << q.value(i).toString();
    return parts.join(QLatin1Char('|'));
}

// An Access file with the tables "Kunden" and "Artikel"; only "Kunden" has columns.
class AdrFakeAccess final : public TAccessReader {
public:
    // The path is ignored, so the options dialog can run with a file name that doesn't exist.
    void Open(const QString&) override {}
    void Close() override {}
    QStringList TableNames() const override { return {QStringLiteral("Kunden"), QStringLiteral("Artikel")}; }
    ReadOnlyResult ReadTable(const QString& tableName) override
    {
        ReadOnlyResult r;
        if (tableName == QLatin1String("Kunden"))
            r.columns = {QStringLiteral("ID"), QStringLiteral("Suchbegriff"), QStringLiteral("Vorname"),
                         QStringLiteral("Sonstiges")};
        return r;
    }
};

// Lists what a user would see, with contact persons indented by two blanks.
QStringList adrSichtbar(TFrameAdressTree* tree)
{
    QStringList rows;
    const auto* vst = tree->findChild<QTreeView*>(QStringLiteral("vst"));
    // indexBelow() steps through expanded rows only, so children of a closed company don't appear
    // in the list.
    for (QModelIndex i = vst->model()->index(0, 0); i.isValid(); i = vst->indexBelow(i))
        rows << QString(i.parent().isValid() ? QStringLiteral("  ") : QString()) + i.data().toString();
    return rows;
}

}  // namespace

class TstDlgAdrParam : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void searchDownAndOk();
    void sortAndColumns();
    void columnChooser();
    void nestedRefreshAndEdit();
    void wizard();
    void accessOptions();

private:
    // Reads the addresses anew from the database. Call it after the test's own inserts, because
    // later rows don't show up until the source is read again.
    std::unique_ptr<TInternContacts> quelle();
    // The tree of the source's companies, shown.
    static bool zeigeFirmen(TFrameAdressTree& tree, TCustomContacts* src);
    TestDatabase m_db;
    QStringList m_messages;
};

void TstDlgAdrParam::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_db);
    SetProgramVariantFlags(EditionFull);
    InitProductNames();
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    // Boxes are recorded instead of shown, so a refusal can't block a test, and the tests check
    // the number of entries.
    SetMsgDlgPresenter(RecordMessages(m_messages));
    TGenerateDB(m_db.name()).CreateTables(false);
}

void TstDlgAdrParam::cleanupTestCase()
{
    // Takes out the recorder, which was set up with m_messages, before the test object goes away.
    SetMsgDlgPresenter({});
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
    SetProgramVariantFlags(EditionPellix);
}

// Company 12 "Müller GmbH" with contact person Meier; company "Alpha AG" without one.
void TstDlgAdrParam::init()
{
    // The tests expect message counts from zero and fixed IDs from 12 to 14, so both the list and
    // the table are emptied before every test.
    m_messages.clear();
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Adress"));
    const QString sql = QStringLiteral("INSERT INTO Adress (ID, Suchbegr, Firma1, Nachname, Vorname, Strasse, Plz, Stadt, "
                                       "Land, email, Vorg) VALUES (:id, :s, :f, :n, :v, :str, :plz, :ort, :land, :m, :vorg)");
    // No Vorg makes this a company.
    ExecQuery(m_db.db(), sql,
              {{":id", 12}, {":s", "Müller"}, {":f", "Müller GmbH"}, {":n", QVariant()}, {":v", QVariant()},
               {":str", "Hauptstr. 1"}, {":plz", "12345"}, {":ort", "Adorf"}, {":land", "D"}, {":m", QVariant()},
               {":vorg", QVariant()}});
    // Vorg 12 is the ID of the company above and puts Meier under it.
    ExecQuery(m_db.db(), sql,
              {{":id", 13}, {":s", "Meier"}, {":f", "Müller GmbH"}, {":n", "Meier"}, {":v", "Hans"},
               {":str", "Hauptstr. 1"}, {":plz", "12345"}, {":ort", "Adorf"}, {":land", "D"},
               {":m", "hans@mueller.example"}, {":vorg", 12}});
    // Its city Bdorf sorts after Adorf, the reverse of the company names, which sortAndColumns()
    // uses to tell the two columns apart.
    ExecQuery(m_db.db(), sql,
              {{":id", 14}, {":s", "Alpha"}, {":f", "Alpha AG"}, {":n", QVariant()}, {":v", QVariant()},
               {":str", QVariant()}, {":plz", QVariant()}, {":ort", "Bdorf"}, {":land", QVariant()}, {":m", QVariant()},
               {":vorg", QVariant()}});
}

std::unique_ptr<TInternContacts> TstDlgAdrParam::quelle()
{
    auto c = std::make_unique<TInternContacts>();
    c->Connect();
    c->ReadAdressListNames(QString(), false);
    return c;
}

bool TstDlgAdrParam::zeigeFirmen(TFrameAdressTree& tree, TCustomContacts* src)
{
    // Wide enough for the header sections the tests click on.
    tree.resize(700, 300);
    // With false the tree lists companies without their contact persons.
    tree.Init(false, src);
    tree.show();
    return QTest::qWaitForWindowExposed(&tree);
}

// A search matching only the contact person brings his company; arrow down selects him; OK
// takes him; OK without a selection keeps the previous address.
void TstDlgAdrParam::searchDownAndOk()
{
    auto src = quelle();
    {
        // The inner block destroys this dialog before a second one opens on the same source.
        TDialogAdrParam dlg(src.get());
        // The stored form is the ID, a tab and the folder name. What AdrData() returns after OK is
        // the plain ID "13" here.
        dlg.SetAdrData(QStringLiteral("14\tKontakte"));
        QCOMPARE(dlg.fEntryID, QStringLiteral("14"));
        QCOMPARE(dlg.fFolderName, QStringLiteral("Kontakte"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The address handed over is already selected when the dialog appears.
        QCOMPARE(driver::Child<TFrameAdressTree>(&dlg, "Tree")->GetSelectedAdress()->EntryID, QStringLiteral("14"));
        QCOMPARE(driver::Child<QLabel>(&dlg, "LblOrt")->text(), QStringLiteral(" Bdorf"));
        auto* editSuch = driver::Child<QLineEdit>(&dlg, "EditSuch");
        QTRY_VERIFY(editSuch->hasFocus());
        // "mei" occurs in Meier but not in his company, so the row of Müller below is there as his
        // parent.
        QTest::keyClicks(editSuch, QStringLiteral("mei"));
        QCOMPARE(adrSichtbar(driver::Child<TFrameAdressTree>(&dlg, "Tree")), (QStringList{QStringLiteral("Müller"), QStringLiteral("  Meier")}));
        QVERIFY(driver::Child<QPushButton>(&dlg, "BtnSucheBeenden")->isVisible());
        // Down leaves the search box and lands on the hit, passing over the company row that was
        // merely brought along.
        QTest::keyClick(editSuch, Qt::Key_Down);
        QCOMPARE(driver::Child<TFrameAdressTree>(&dlg, "Tree")->GetSelectedAdress()->FileAs, QStringLiteral("Meier"));
        QVERIFY(driver::Child<QTreeView>(&dlg, "vst")->hasFocus());
        QCOMPARE(driver::Child<QLabel>(&dlg, "LblNachname")->text(), QStringLiteral("Meier"));
        QVERIFY(driver::Child<QLabel>(&dlg, "LblEmail")->text().contains(QStringLiteral("href")));
        dlg.grab().save(TestPicturePath(QStringLiteral("adresse-dialog.png")));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnSucheBeenden"), Qt::LeftButton);
        // Meier stays chosen, his company opened
        QCOMPARE(adrSichtbar(driver::Child<TFrameAdressTree>(&dlg, "Tree")), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Müller"), QStringLiteral("  Meier")}));
        // The count covers all addresses in the full tree again: two companies and one contact
        // person.
        QCOMPARE(driver::Child<TFrameAdressTree>(&dlg, "Tree")->GetCount(), 3);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.AdrData(), QStringLiteral("13"));
        QCOMPARE(dlg.fName, QStringLiteral("Meier"));
    }
    TDialogAdrParam dlg(src.get());
    // No row has the ID 99, so nothing is selected, and OK must hand back the old value instead of
    // clearing it.
    dlg.SetAdrData(QStringLiteral("99"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(!driver::Child<TFrameAdressTree>(&dlg, "Tree")->GetSelectedAdress());
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
    QCOMPARE(dlg.AdrData(), QStringLiteral("99"));
}

// Title clicks flip the direction, whichever column was sorted; stored columns apply, a
// column above 5 without a stored value stays hidden.
void TstDlgAdrParam::sortAndColumns()
{
    auto src = quelle();
    TFrameAdressTree tree;
    QVERIFY(zeigeFirmen(tree, src.get()));
    QCOMPARE(adrSichtbar(&tree), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Müller")}));
    QHeaderView* h = driver::Child<QTreeView>(&tree, "vst")->header();
    // Clicks five pixels inside the section's left edge, at half the height of the header. The
    // position is looked up at each click, so it still fits after columns have moved.
    auto klick = [h](int column) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    };
    klick(0);
    QCOMPARE(adrSichtbar(&tree), (QStringList{QStringLiteral("Müller"), QStringLiteral("Alpha")}));
    klick(0);
    QCOMPARE(adrSichtbar(&tree), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Müller")}));
    // Descending by city puts Bdorf before Adorf, so Alpha stays on top as in the ascending sort
    // by name. The rows alone would prove nothing, hence the look at column and direction.
    klick(5);  // flips again: city descending
    QCOMPARE(tree.Sortierung().Spalte, 5);
    QVERIFY(!tree.Sortierung().Aufsteigend);
    QCOMPARE(adrSichtbar(&tree), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Müller")}));

    QTemporaryDir dir;
    TExtIniFile ini(QString(), dir.filePath(QStringLiteral("adr.ini")), TExtIniTyp::teInifile);
    // Width 120, position 0, visible: this brings the otherwise hidden column 8 to the front.
    ini.WriteString(QStringLiteral("Dlg"), QStringLiteral("AdrCol8"), QStringLiteral("120 0 1"));
    // An unreadable value leaves column 1 as it was, which is visible.
    ini.WriteString(QStringLiteral("Dlg"), QStringLiteral("AdrCol1"), QStringLiteral("kaputt"));
    // Shown on purpose first, so that hiding it again can be seen as the work of GroesseLesen2().
    h->setSectionHidden(7, false);
    tree.GroesseLesen2(QStringLiteral("Dlg"), ini);
    QCOMPARE(h->logicalIndex(0), 8);  // e-mail first and visible
    QVERIFY(!h->isSectionHidden(8));
    QCOMPARE(h->sectionSize(8), 120);
    QVERIFY(h->isSectionHidden(7));
    QVERIFY(!h->isSectionHidden(1));
    // Saving must give the same text that was loaded.
    tree.GroesseSpeichern2(QStringLiteral("Dlg"), ini);
    QCOMPARE(ini.ReadString(QStringLiteral("Dlg"), QStringLiteral("AdrCol8"), QString()), QStringLiteral("120 0 1"));
    // Goes back to the built-in order, in which column 0 leads and the e-mail column is hidden.
    tree.SpaltenZuruecksetzen();
    QCOMPARE(h->logicalIndex(0), 0);
    QVERIFY(h->isSectionHidden(8));
}

// The header menu's "Spalten bearbeiten": a ticked column shows and "nach oben" moves it; the
// menu's "Spalten zurücksetzen" undoes it.
void TstDlgAdrParam::columnChooser()
{
    auto src = quelle();
    TFrameAdressTree tree;
    QVERIFY(zeigeFirmen(tree, src.get()));
    QHeaderView* h = driver::Child<QTreeView>(&tree, "vst")->header();
    QVERIFY(h->isSectionHidden(8));
    // Kept to check both the move by one place and the return to it after the reset.
    const int vorher = h->visualIndex(8);
    // the header menu by its mnemonics: "b" edits, "z" resets
    const auto menu = [this, h](Qt::Key key) {
        // The timer has to run before the event is sent, since a menu with its own event loop
        // would not let sendEvent() return until it closes.
        auto* timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [timer, key] {
            // Nothing happens until a menu is open; then the timer stops, so the key is sent once.
            if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                timer->stop();
                timer->deleteLater();
                QTest::keyClick(m, key);
            }
        });
        timer->start();
        const QPoint pos(5, h->height() / 2);
        // Sent to the viewport, because the header is a scroll area and gets its mouse input
        // there.
        QContextMenuEvent e(QContextMenuEvent::Mouse, pos, h->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(h->viewport(), &e);
    };
    // Set by the callback below. Without it, a chooser that never opened couldn't be told from one
    // that changed nothing.
    bool gesehen = false;
    // Registered before the menu is opened, since the dialog would otherwise block with nobody to
    // operate it.
    OnNextModal(this, [&gesehen](QWidget* w) {
        auto* dlg = qobject_cast<TfrmSelectColumnExt*>(w);
        if (!dlg)
            return;
        gesehen = true;
        auto* clbList = driver::Child<QListWidget>(dlg, "clbList");
        const QList<QListWidgetItem*> items = clbList->findItems(QStringLiteral("E-Mail"), Qt::MatchExactly);
        if (items.size() != 1)
            return;
        // The click makes the entry current, and the space key then ticks it; "BtnOben" moves the
        // same current entry.
        const QRect r = clbList->visualItemRect(items.first());
        QTest::mouseClick(clbList->viewport(), Qt::LeftButton, {}, r.center());
        QTest::keyClick(clbList, Qt::Key_Space);
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnOben"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "ButtonOK"), Qt::LeftButton);
    });
    menu(Qt::Key_B);
    QTRY_VERIFY(gesehen);
    QTRY_VERIFY(!h->isSectionHidden(8));
    // One step up in the list is one visual place further left in the header.
    QCOMPARE(h->visualIndex(8), vorher - 1);
    menu(Qt::Key_Z);
    QTRY_VERIFY(h->isSectionHidden(8));
    QCOMPARE(h->visualIndex(8), vorher);
}

// An address whose company is a contact person stands under him; "Aktualisieren" reads the
// source again and keeps the chosen address; "Bearbeiten" asks the main window to show it and
// closes the dialog.
void TstDlgAdrParam::nestedRefreshAndEdit()
{
    // The search term fills the last name too, by using :s twice.
    const QString sql = QStringLiteral("INSERT INTO Adress (ID, Suchbegr, Nachname, Vorg) VALUES (:id, :s, :s, :vorg)");
    // Vorg 13 is Meier, himself under company 12, which gives a tree three levels deep.
    ExecQuery(m_db.db(), sql, {{":id", 15}, {":s", "Lehrling"}, {":vorg", 13}});
    auto src = quelle();
    // Stands in for the main window and records the calls made to it, which are read back after
    // "Bearbeiten".
    RecordingShellHost host;
    TDialogAdrParam dlg(src.get());
    dlg.SetAdrData(QStringLiteral("15"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The chosen address is the current row although it lies on the third level; the parents are
    // followed up from it.
    const QModelIndex i = driver::Child<QTreeView>(&dlg, "vst")->currentIndex();
    QCOMPARE(i.data().toString(), QStringLiteral("Lehrling"));
    QCOMPARE(i.parent().data().toString(), QStringLiteral("Meier"));
    QCOMPARE(i.parent().parent().data().toString(), QStringLiteral("Müller"));
    auto* tree = driver::Child<TFrameAdressTree>(&dlg, "Tree");
    QCOMPARE(tree->GetCount(), 4);
    // Written after the source was read, so the count goes from 4 to 5 only with "Aktualisieren".
    ExecQuery(m_db.db(), sql, {{":id", 16}, {":s", "Neu"}, {":vorg", QVariant()}});
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnAktualisieren"), Qt::LeftButton);
    QCOMPARE(tree->GetCount(), 5);
    // Reading again replaces the list, yet the selection must end up on the same person.
    QCOMPARE(tree->GetSelectedAdress()->FileAs, QStringLiteral("Lehrling"));
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnBearbeiten"), Qt::LeftButton);
    const QList<RecordingShellHost::Call> calls = host.callsOf(ShellMsg::ShowAddress);
    QCOMPARE(calls.size(), 1);
    // The request carries the ID of the selected address.
    QCOMPARE(calls.first().wParam.toInt(), 15);
    // Going off to edit doesn't count as choosing an address, so the dialog ends as Rejected.
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
}

// A contact person needs a company (571) and a search term (480); the row gets the company's
// ID as Vorg and its address lines; Abbruch writes nothing.
void TstDlgAdrParam::wizard()
{
    auto src = quelle();
    {
        // First pass without a chosen company: the wizard must stay on page 0 with one message,
        // and cancelling must leave no new ID.
        TDlgNeueAdresse w(src.get());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!driver::Child<QPushButton>(&w, "BtnZurueck")->isEnabled());
        // The tree serves to choose the company of a contact person, so it is locked until that
        // kind of address is picked.
        QVERIFY(!driver::Child<TFrameAdressTree>(&w, "Tree")->isEnabled());
        QTest::mouseClick(driver::Child<QRadioButton>(&w, "rbAnsprech"), Qt::LeftButton);
        QVERIFY(driver::Child<TFrameAdressTree>(&w, "Tree")->isEnabled());
        QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnWeiter"), Qt::LeftButton);
        QCOMPARE(w.Seite(), 0);
        QCOMPARE(m_messages.size(), 1);
        QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnAbbruch"), Qt::LeftButton);
        QVERIFY(w.fNewID.isEmpty());
    }
    TDlgNeueAdresse w(src.get());
    // Preselects the company, so that "Weiter" gets past the check that stopped the first pass.
    w.fSelectID = QStringLiteral("12");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(driver::Child<QRadioButton>(&w, "rbAnsprech"), Qt::LeftButton);
    QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnWeiter"), Qt::LeftButton);
    QCOMPARE(w.Seite(), 1);
    // The company's data are carried over into the fields of the new contact person.
    QCOMPARE(driver::Child<QLineEdit>(&w, "EditFirma1")->text(), QStringLiteral("Müller GmbH"));
    QCOMPARE(driver::Child<QLineEdit>(&w, "EditOrt")->text(), QStringLiteral("Adorf"));
    QVERIFY(driver::Child<QPushButton>(&w, "BtnZurueck")->isEnabled());
    // The search term is still missing, so the page stays and a second message appears; the focus
    // then goes to the field to be filled.
    QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnWeiter"), Qt::LeftButton);
    QCOMPARE(w.Seite(), 1);
    QCOMPARE(m_messages.size(), 2);
    QTRY_VERIFY(driver::Child<QLineEdit>(&w, "EditSuchbegr")->hasFocus());
    QTest::keyClicks(driver::Child<QLineEdit>(&w, "EditSuchbegr"), QStringLiteral("Schulz"));
    QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnWeiter"), Qt::LeftButton);
    QTRY_VERIFY(driver::Child<QLineEdit>(&w, "EditTelefon")->hasFocus());
    // The phone number isn't taken from the company, so its presence in the stored row shows that
    // typed input is saved as well.
    QTest::keyClicks(driver::Child<QLineEdit>(&w, "EditTelefon"), QStringLiteral("0123"));
    QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnWeiter"), Qt::LeftButton);
    // Page 3 is the last one, where the button finishes instead of going on.
    QCOMPARE(w.Seite(), 3);
    QCOMPARE(driver::Child<QPushButton>(&w, "BtnWeiter")->text(), QStringLiteral("&Fertigstellen"));
    w.grab().save(TestPicturePath(QStringLiteral("adresse-assistent.png")));
    // One page back must restore the caption; the two clicks on "Weiter" after it go forward again
    // and then finish.
    QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnZurueck"), Qt::LeftButton);
    QCOMPARE(driver::Child<QPushButton>(&w, "BtnWeiter")->text(), QStringLiteral("&Weiter >>"));
    QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnWeiter"), Qt::LeftButton);
    QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnWeiter"), Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!w.fNewID.isEmpty());
    // In order: the company's ID as Vorg, its name, street and city as carried over, and the typed
    // phone number.
    QCOMPARE(adrZeile(m_db.db(), QStringLiteral("Schulz")), QStringLiteral("12|Müller GmbH|Hauptstr. 1|Adorf|0123"));
}

// "Suchen" maps equal display names; OK needs the search term (4000) and the ID (4001) and
// then stores the settings and the mapping.
void TstDlgAdrParam::accessOptions()
{
    GlobalVars().AdrSource.AccessFileName = QStringLiteral("/daten/kunden.mdb");
    GlobalVars().AdrSource.AccessTableName = QString();
    // The dialog gets its reader from this function, so the test needs neither a real Access file
    // nor a driver.
    TDlgOptionenAccess dlg(nullptr, [] { return std::unique_ptr<TAccessReader>(std::make_unique<AdrFakeAccess>()); });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(driver::Child<QComboBox>(&dlg, "cbTable")->count(), 2);
    QCOMPARE(driver::Child<QComboBox>(&dlg, "cbTable")->currentIndex(), -1);  // none configured
    // Home picks the first table by key, as a user would; the list was left without a choice
    // because no table is configured.
    driver::Child<QComboBox>(&dlg, "cbTable")->setFocus();
    QTest::keyClick(driver::Child<QComboBox>(&dlg, "cbTable"), Qt::Key_Home);
    QCOMPARE(driver::Child<QComboBox>(&dlg, "cbTable")->currentText(), QStringLiteral("Kunden"));
    QCOMPARE(driver::Child<QComboBox>(&dlg, "cbProvider")->currentText(), QStringLiteral("Microsoft.ACE.OLEDB.12.0"));
    // The mapping and "Suchen" are on the second tab, which must be in front to be clicked.
    driver::Child<QTabWidget>(&dlg, "PageControl")->setCurrentIndex(1);
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnSuchen"), Qt::LeftButton);
    QCOMPARE(driver::Child<QComboBox>(&dlg, "cbID")->currentText(), QStringLiteral("ID"));
    QCOMPARE(driver::Child<QComboBox>(&dlg, "cbSuchbegriff")->currentText(), QStringLiteral("Suchbegriff"));
    // The row is looked up by its text, so the test doesn't depend on the order of the grid.
    int vorname = -1;
    auto* grid = driver::Child<QTableWidget>(&dlg, "Grid");
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == QLatin1String("Vorname"))
            vorname = r;
    QVERIFY(vorname >= 0);
    // The second column holds a combo box as cell widget, so the mapping is read from that and not
    // from an item.
    QCOMPARE(qobject_cast<QComboBox*>(grid->cellWidget(vorname, 1))->currentText(), QStringLiteral("Vorname"));
    dlg.grab().save(TestPicturePath(QStringLiteral("adresse-access.png")));

    // Empties one required box at a time and puts the old choice back afterwards, so each pass is
    // refused for exactly one missing field.
    for (QComboBox* box : {driver::Child<QComboBox>(&dlg, "cbSuchbegriff"), driver::Child<QComboBox>(&dlg, "cbID")}) {
        const QString vorher = box->currentText();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);  // the empty entry
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        box->setCurrentIndex(box->findText(vorher));
    }
    // One message for each refused OK.
    QCOMPARE(m_messages.size(), 2);
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(GlobalVars().AdrSource.AccessTableName, QStringLiteral("Kunden"));
    // A newly made object finds the mapping, which shows that it was stored and doesn't just live
    // in the dialog.
    TAccessContacts gespeichert(QString(), QString(), QString(), std::make_unique<AdrFakeAccess>());
    QCOMPARE(gespeichert.FindExtFieldName(QStringLiteral("Vorname")), QStringLiteral("Vorname"));
    QCOMPARE(gespeichert.FindExtFieldName(QStringLiteral("ID")), QStringLiteral("ID"));
    QCOMPARE(gespeichert.FindExtFieldName(QStringLiteral("Suchbegr")), QStringLiteral("Suchbegriff"));
}

VARODAN_TEST_MAIN(TstDlgAdrParam)
#include "tst_DlgAdrParam.moc"
