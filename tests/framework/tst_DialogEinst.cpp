// The profile dialog base, the organiser and the picker on both engines, driven by keys and
// clicks: writing and applying controls, the save question, the part chosen at the root,
// deleting and moving in the organiser, the picker, and the standard profile.

#include "ConnectionGlobals.h"
#include "DialogEinstCustom.h"
#include "DialogEinstSave.h"
#include "EinstText.h"
#include "EinstWork.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyJvColorButton.h"
#include "NextModal.h"
#include "PopFormButton.h"
#include "PopupFormWahlDlgEinst.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCommandLinkButton>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// A small profile dialog with one control of each kind that profiles store, plus two that must be
// left out. The controls are public so that the tests can set and read them directly. Their
// creation order is part of the test, since profile lines are written in that order.
class TTestEinstDlg final : public TDialogEinstCustom {
public:
    // The tests run with public profiles unless they pass another value. With sppAll, saving at
    // the root has to ask for public or private.
    explicit TTestEinstDlg(TShowPublicPrivateType spp = sppPublic)
        : TDialogEinstCustom(QStringLiteral("DlgTest"), QStringLiteral("Test"))
    {
        EinstWork().ShowPublicPrivate = spp;
        auto* layout = new QVBoxLayout(this);
        // The bar brings the name field EditEinst and the buttons, which the tests find by object
        // name. It exists before Memo1, so EditEinst is the first line of a written profile.
        layout->addWidget(ProfileBar());
        Memo1 = new QPlainTextEdit(this);
        // Object names are the keys of the stored lines, such as "Memo1.Line0". Renaming one
        // changes the expected lines and loses the values of profiles stored under the old name.
        Memo1->setObjectName(QStringLiteral("Memo1"));
        Check1 = new QCheckBox(QStringLiteral("Haken"), this);
        Check1->setObjectName(QStringLiteral("Check1"));
        Combo1 = new QComboBox(this);
        Combo1->setObjectName(QStringLiteral("Combo1"));
        // Rows come first, then columns, so this grid is written as ColCount=1 and RowCount=2.
        Grid1 = new QTableWidget(2, 1, this);
        Grid1->setObjectName(QStringLiteral("Grid1"));
        Farbe = new TMyJvColorButton(this);
        Farbe->setObjectName(QStringLiteral("Farbe"));
        Edit1 = new QLineEdit(this);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        auto* spin = new QSpinBox(this);  // no control of profiles; its inner edit is Qt's
        spin->setObjectName(QStringLiteral("Spin"));
        new QLineEdit(this);  // unnamed: not written
        // This order is only the one on screen and does not affect the written lines. The casts
        // give the list a single element type.
        for (QWidget* w : {static_cast<QWidget*>(Memo1), static_cast<QWidget*>(Check1), static_cast<QWidget*>(Combo1),
                           static_cast<QWidget*>(Grid1), static_cast<QWidget*>(Farbe), static_cast<QWidget*>(Edit1),
                           static_cast<QWidget*>(spin)})
            layout->addWidget(w);
    }
    QPlainTextEdit* Memo1;
    QCheckBox* Check1;
    QComboBox* Combo1;
    QTableWidget* Grid1;
    TMyJvColorButton* Farbe;
    QLineEdit* Edit1;
};

}  // namespace

// The tests share the table DlgSettings, which init() refills with one folder and two profiles.
// Message boxes are never shown: a recorder notes their text in m_messages and answers with
// m_answer. Real modal windows are handled by an action that onModal registers before the click
// that opens them.
class TestDialogEinst final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const QString& sql : m_fixture.dialect().createTableStatements(*FindTableDef(u"DlgSettings"), false))
            ExecSql(db(), sql);
        // The expected message texts are fetched from these strings by number, so they must be in
        // place before the first test.
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    }
    // The recorder works on members of this object, so it is taken out before the object goes.
    void cleanupTestCase()
    {
        SetMsgDlgPresenter(nullptr);
        SetSprachStrings(nullptr);
    }
    void init()
    {
        ExecSql(db(), QStringLiteral("DELETE FROM DlgSettings"));
        // Private profiles belong to this name: it must appear in the User column and in the
        // description of the "Privat" button.
        SetCurrentUserName(QStringLiteral("ANNA"));
        m_messages.clear();
        m_answer = mrYes;
        // The recorder follows later changes of m_answer, so a test can switch between yes and no
        // without installing it again.
        SetMsgDlgPresenter(RecordMessages(m_messages, m_answer));
        // The tree the tests expect: Alpha has level 1 and its Vorg 0 is the IdDlg of Ordner, so
        // it lies in the folder. Beta has level 0 and lies directly under the root. The members
        // keep the database IDs, not these IdDlg numbers.
        m_ordner = row("Ordner", 0, 0, true, 0, "", "");
        m_alpha = row("Alpha", 1, 0, false, 1, "", "Edit1=aus Alpha\r\nCheck1=1\r\n");
        m_beta = row("Beta", 2, 0, false, 0, "", "Edit1=aus Beta\r\n");
    }

    // Controls in creation order, each by its kind; applying restores them.
    void writeAndApply()
    {
        TTestEinstDlg dlg;
        driver::Child<QLineEdit>(&dlg, "EditEinst")->setText(QStringLiteral("Profil"));
        dlg.Memo1->setPlainText(QStringLiteral("eins\nzwei\ndrei"));
        dlg.Check1->setChecked(true);
        dlg.Combo1->addItems({QStringLiteral("rot"), QStringLiteral("blau")});
        dlg.Combo1->setCurrentIndex(1);
        // Row 1, column 0. The stored key names the column first, giving cells[0,1], and the line
        // break is written as \n in letters because each entry has to fit on one line.
        dlg.Grid1->setItem(1, 0, new QTableWidgetItem(QStringLiteral("a\r\nb")));
        dlg.Farbe->SetColor(255);
        // An equals sign inside the value: reading has to split at the first one only.
        dlg.Edit1->setText(QStringLiteral("x=y"));
        const QStringList lines = dlg.ProfileLines();
        // Neither Spin nor the unnamed edit may appear here. The cell that was never filled is
        // still written, with an empty value.
        QCOMPARE(lines, (QStringList{"EditEinst=Profil", "Memo1.Line0=eins", "Memo1.Line1=zwei", "Memo1.Line2=drei",
                                     "Check1=1", "Combo1.Item0=rot", "Combo1.Item1=blau", "Combo1.Text=blau",
                                     "Combo1.ItemIndex=1", "Grid1.ColCount=1", "Grid1.RowCount=2", "Grid1.cells[0,0]=",
                                     "Grid1.cells[0,1]=a\\nb", "Farbe=255", "Edit1=x=y"}));

        // Every control is moved away from its stored value first, otherwise an apply that does
        // nothing would pass. The grid grows to 5 rows to show that the row count is restored as
        // well.
        dlg.Memo1->clear();
        dlg.Check1->setChecked(false);
        dlg.Combo1->clear();
        dlg.Grid1->clear();
        dlg.Grid1->setRowCount(5);
        dlg.Farbe->SetColor(0);
        dlg.Edit1->clear();
        driver::Child<QLineEdit>(&dlg, "EditEinst")->setText(QStringLiteral("bleibt"));
        // The added lines probe odd input: an unknown control, an empty memo line past the end, a
        // cell in column 4 of a one-column grid, and a second Farbe line. That last one comes
        // after Farbe=255 and wins, with its leading digits read as 12.
        dlg.ApplyProfileText(JoinEinstLines(lines) +
                                 QStringLiteral("Fehlt=1\r\nMemo1.Line3=\r\nGrid1.cells[4,0]=aussen\r\nFarbe=12abc\r\n"),
                             QStringLiteral("Profil"));
        QCOMPARE(dlg.Memo1->toPlainText(), QStringLiteral("eins\nzwei\ndrei"));
        QVERIFY(dlg.Check1->isChecked());
        QCOMPARE(dlg.Combo1->count(), 2);
        QCOMPARE(dlg.Combo1->currentIndex(), 1);
        QCOMPARE(dlg.Grid1->rowCount(), 2);
        QCOMPARE(dlg.Grid1->item(1, 0)->text(), QStringLiteral("a\r\nb"));
        QCOMPARE(dlg.Farbe->Color(), 12);
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("x=y"));
        // The name field is written to a profile but not restored from it, so applying "Profil"
        // leaves the name the user sees.
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditEinst")->text(), QStringLiteral("bleibt"));
        // A line whose control does not exist is not dropped silently: its name is noted in the
        // list.
        QVERIFY(dlg.CompoList().contains(QStringLiteral("Fehlt")));
        // Change handling must be on again after an apply, or later input by the user would go
        // unnoticed.
        QVERIFY(dlg.OnChangeEnabled());

        // Sizes beyond the limit of a stored grid are not applied.
        dlg.ApplyProfileText(QStringLiteral("Grid1.RowCount=20000\r\nGrid1.ColCount=-1\r\n"), QString());
        // 20000 rows and -1 columns are both ignored, so the grid keeps the size it had.
        QCOMPARE(dlg.Grid1->rowCount(), 2);
        QCOMPARE(dlg.Grid1->columnCount(), 1);
    }

    // Covers three features of stored text: the separate section for custom data, values renamed
    // while reading, and the marker that goes with translated controls.
    void customDataAndOlderProfiles()
    {
        TTestEinstDlg dlg;
        // Both sections set Edit1. The value under the profile's own heading counts, while the
        // custom section is only noted as present and does not overwrite it.
        dlg.ApplyProfileText(QStringLiteral("[Alt]\r\nEdit1=a\r\n[CustomData]\r\nEdit1=b\r\n"), QStringLiteral("Alt"));
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("a"));
        QVERIFY(dlg.HasCustomData());
        // An older value is renamed on the way in.
        dlg.ApplyProfileText(QStringLiteral("Edit1=Aufw.KSt.-St\r\n"), QString());
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("Aufw.Kst.-St."));

        // With translation items the profile carries the marker; without it, it is refused.
        dlg.AddTranslationItem(QStringLiteral("Edit1"), QString(), false, false, tt_normal);
        dlg.Edit1->setText(QStringLiteral("Vorgaenge"));
        // The text is written as typed, "Vorgaenge". Only applying it together with the marker
        // turns it into "Vorgänge".
        const QStringList lines = dlg.ProfileLines();
        QCOMPARE(lines.first(), QStringLiteral("{LOCALIZED=OFF}"));
        QVERIFY(lines.contains(QStringLiteral("Edit1=Vorgaenge")));
        // Emptied so that a wrongly applied profile would show.
        dlg.Edit1->clear();
        // mid(1) drops the marker line. The profile is then refused as a whole: Edit1 stays empty
        // and one message appears.
        dlg.ApplyProfileText(JoinEinstLines(lines.mid(1)), QStringLiteral("Alt"));
        QCOMPARE(dlg.Edit1->text(), QString());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().startsWith(QStringLiteral("Die Einstellung Alt stammt aus einer älteren Version")));
        dlg.ApplyProfileText(JoinEinstLines(lines), QString());
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("Vorgänge"));
    }

    // Saving the current profile under its existing name asks 302; No writes nothing.
    void saveAsksBeforeOverwriting()
    {
        TTestEinstDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The empty second argument stands for a public profile, as Beta has no user.
        QVERIFY(dlg.GetEinstByName(QStringLiteral("Beta"), QString()));
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("aus Beta"));
        dlg.Edit1->clear();
        QTest::keyClicks(dlg.Edit1, QStringLiteral("neu"));
        // With No, the dialog must not count as saved and the row must keep its old text. The same
        // click with Yes then writes it.
        m_answer = mrNo;
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnSpeichern"), Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{SprachStrings()->GetMsgString(302, QStringLiteral("Beta"))});
        QVERIFY(!dlg.gespeichert());
        QCOMPARE(dataOf(m_beta), QStringLiteral("Edit1=aus Beta\r\n"));
        m_answer = mrYes;
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnSpeichern"), Qt::LeftButton);
        QVERIFY(dlg.gespeichert());
        // Checked with contains, because saving writes the lines of all stored controls and not
        // just the changed one.
        QVERIFY(dataOf(m_beta).contains(QStringLiteral("Edit1=neu\r\n")));
        // Typing in the name detaches the profile: the organiser opens instead.
        QTest::keyClick(driver::Child<QLineEdit>(&dlg, "EditEinst"), Qt::Key_X);
        // -1 means that no stored profile belongs to the name any more, so saving can no longer
        // overwrite Beta by mistake.
        QCOMPARE(dlg.AktEinstDBID(), -1);
        // An empty name is refused.
        driver::Child<QLineEdit>(&dlg, "EditEinst")->clear();
        // Drops the 302 questions recorded above, so that the comparison sees only the message
        // about the empty name.
        m_messages.clear();
        QVERIFY(!dlg.EinstellungenSpeichern());
        QCOMPARE(m_messages, QStringList{SprachStrings()->GetMsgString(300, QString())});
    }

    void rootAsksForThePart_data()
    {
        // Index of the button clicked in the choice window: 0 public, 1 private, 2 neither.
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("user");  // "-" for no row
        QTest::newRow("public") << 0 << "";
        QTest::newRow("private") << 1 << "ANNA";
        QTest::newRow("not at all") << 2 << "-";
    }
    void rootAsksForThePart()
    {
        QFETCH(int, choice);
        QFETCH(QString, user);
        TTestEinstDlg dlg(sppAll);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditEinst"), QStringLiteral("Neu"));
        dlg.Check1->setChecked(true);
        // Set inside the modal actions and checked afterwards. A QVERIFY in a lambda only leaves
        // that lambda, and an action that never ran would otherwise go unnoticed.
        bool choiceSeen = false;
        bool stayedOpen = false;
        // Has to be registered before the click on BtnSpeichern, because that click does not
        // return until the organiser has closed. The action for the choice window is nested for
        // the same reason: the click on OKBtn waits for it.
        onModal([&](QWidget* w) {
            auto* org = qobject_cast<TDialogEinstSave*>(w);
            QVERIFY(org);
            // The part is asked for because the root is focused, where nothing says yet whether
            // the profile will be public or private.
            QCOMPARE(org->FocusedEinst()->FolderType, efRoot);
            QCOMPARE(driver::Child<QLineEdit>(org, "EditNameNeu")->text(), QStringLiteral("Neu"));
            onModal([&](QWidget* c) {
                choiceSeen = c->windowTitle() == QStringLiteral("Bereich wählen");
                const QList<QCommandLinkButton*> buttons = c->findChildren<QCommandLinkButton*>();
                QCOMPARE(buttons.size(), 3);
                QCOMPARE(buttons[1]->text(), QStringLiteral("Privat"));
                QCOMPARE(buttons[1]->description(), QStringLiteral("Die Einstellung ist nur von ANNA nutzbar"));
                QTest::mouseClick(buttons[choice], Qt::LeftButton);
            });
            QTest::mouseClick(driver::Child<QPushButton>(org, "OKBtn"), Qt::LeftButton);
            // After "not at all" the organiser stays open and has to be cancelled here, or the
            // click that opened it would never return.
            stayedOpen = org->isVisible();
            if (stayedOpen)
                QTest::mouseClick(driver::Child<QPushButton>(org, "CancelBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnSpeichern"), Qt::LeftButton);
        QVERIFY(choiceSeen);
        // User is a reserved word in SQL, so each engine's own quoting is needed.
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT %1, Data FROM DlgSettings WHERE Name = 'Neu'")
                                          .arg(m_fixture.dialect().quoteIdentifier(QStringLiteral("User"))));
        if (user == QLatin1String("-")) {
            QVERIFY(stayedOpen);
            QVERIFY(!q.next());
            QVERIFY(!dlg.gespeichert());
            return;
        }
        QVERIFY(q.next());
        // A public profile has no user. Null reads as an empty string, which matches the "" in the
        // data.
        QCOMPARE(q.value(0).toString(), user);
        QVERIFY(q.value(1).toString().contains(QStringLiteral("Check1=1\r\n")));
        QVERIFY(dlg.gespeichert());
        QVERIFY(dlg.AktEinstDBID() > 0);
    }

    // A folder of the typed name is not saved into (its profiles' place would take the values).
    void saveNameOfAFolderMakesAProfile()
    {
        // Uses the organiser on its own, without a profile dialog around it, so the result is read
        // from SavedEinst and isNewEinst.
        TEinstWork work(QStringLiteral("DlgTest"), QStringLiteral("Test"));
        TDialogEinstSave org;
        org.EinstWork = &work;
        org.SetSaveMode(true);
        org.show();
        QVERIFY(QTest::qWaitForWindowExposed(&org));
        QTest::keyClicks(driver::Child<QLineEdit>(&org, "EditNameNeu"), QStringLiteral("Ordner"));
        QTest::mouseClick(driver::Child<QPushButton>(&org, "OKBtn"), Qt::LeftButton);
        // No question about overwriting: the only entry of that name is a folder, which does not
        // count as the same profile.
        QVERIFY(m_messages.isEmpty());
        QVERIFY(!org.isVisible());
        QVERIFY(org.isNewEinst);
        QVERIFY(org.SavedEinst && !org.SavedEinst->IsFolder && org.SavedEinst->DBID > 0);
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT IsFolder FROM DlgSettings WHERE Name = 'Ordner' ORDER BY IsFolder"));
        QStringList kinds;
        while (q.next())
            kinds << q.value(0).toString();
        // The folder is still there and a profile of the same name stands beside it, so the three
        // rows have become four.
        QCOMPARE(kinds, (QStringList{"0", "1"}));
        QCOMPARE(count(), 4);
    }

    // Deleting works on the list in memory first and reaches the database only with OK. The Cancel
    // pass runs first because it leaves the three rows that the OK pass needs.
    void deleteFolderOnlyOnOk()
    {
        TEinstWork work(QStringLiteral("DlgTest"), QStringLiteral("Test"));
        for (const bool ok : {false, true}) {
            // Both passes share one list, and the first has already removed the folder from it.
            // Clearing makes the second organiser read the rows again.
            work.ClearEinstList();
            TDialogEinstSave org;
            org.EinstWork = &work;
            org.show();
            QVERIFY(QTest::qWaitForWindowExposed(&org));
            QVERIFY(!driver::Child<QPushButton>(&org, "btnPublic")->isVisible());
            clickNode(org, work.FindEinstByDBID(m_ordner));
            m_messages.clear();
            QTest::mouseClick(driver::Child<QPushButton>(&org, "btnLoeschen"), Qt::LeftButton);
            QCOMPARE(m_messages, QStringList{SprachStrings()->GetMsgString(6404, QStringLiteral("Ordner"))});
            // Alpha goes with its folder at once, before OK or Cancel is pressed.
            QVERIFY(!work.FindEinstByDBID(m_alpha));
            QTest::mouseClick(ok ? driver::Child<QPushButton>(&org, "OKBtn") : driver::Child<QPushButton>(&org, "CancelBtn"), Qt::LeftButton);
            QVERIFY(!org.isVisible());
            // After OK only Beta is left: the folder took Alpha along in the database too.
            QCOMPARE(count(), ok ? 1 : 3);
        }
    }

    // The move up is asked about first and, like the deletion, stored with OK. No comes before
    // Yes, since after a Yes Alpha would no longer lie in the folder.
    void ebeneHoeherAsks()
    {
        TEinstWork work(QStringLiteral("DlgTest"), QStringLiteral("Test"));
        TDialogEinstSave org;
        org.EinstWork = &work;
        org.show();
        QVERIFY(QTest::qWaitForWindowExposed(&org));
        TEinstData* alpha = work.FindEinstByDBID(m_alpha);
        // The first child of the list is the visible root node, titled "Test". A profile on the
        // top level has it as its parent.
        TEinstData* root = static_cast<TEinstData*>(work.EinstList().GetFirstChild());
        for (const int answer : {int(mrNo), int(mrYes)}) {
            m_answer = answer;
            m_messages.clear();
            clickNode(org, alpha);
            QTreeWidget* tree = driver::Child<QTreeWidget>(&org, "vst");
            const QRect rect = tree->visualItemRect(org.ItemOf(alpha));
            // What a right click or the menu key delivers to the tree.
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, rect.center(), tree->viewport()->mapToGlobal(rect.center()));
            QApplication::sendEvent(tree->viewport(), &menuEvent);
            QMenu* menu = driver::Child<QMenu>(&org, "pmVst");
            QTRY_VERIFY(menu->isVisible());
            QAction* up = menu->actions().last();
            QCOMPARE(up->text(), QStringLiteral("&Ebene höher"));
            // A menu has no widget per entry, so the click goes to the middle of the action's
            // rectangle.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(up).center());
            QCOMPARE(m_messages, QStringList{SprachStrings()->GetMsgString2(6408, QStringLiteral("Alpha"), QStringLiteral("Test"))});
            // One comparison for both passes: the parent is the root exactly when the answer was
            // yes.
            QCOMPARE(alpha->Parent() == root, answer == mrYes);
        }
        QTest::mouseClick(driver::Child<QPushButton>(&org, "OKBtn"), Qt::LeftButton);
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Vorg, %1 FROM DlgSettings WHERE ID = :id")
                                          .arg(m_fixture.dialect().quoteIdentifier(QStringLiteral("Level"))),
                                {{QStringLiteral(":id"), m_alpha}});
        QVERIFY(q.next());
        // Vorg was 0 before as well, as the number of Ordner. It is the level, going from 1 to 0,
        // that shows the move.
        QCOMPARE(q.value(0).toInt(), 0);
        QCOMPARE(q.value(1).toInt(), 0);
    }

    // Expanding a folder keeps the picker open; a click on a profile chooses it, and the
    // profile is applied after the picker has closed.
    void pickerChoosesOnClick()
    {
        TTestEinstDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(driver::Child<TPopFormButton>(&dlg, "PopFormButton1"), Qt::LeftButton);
        // The form exists only while the picker is open, so it is asked for after the click. The
        // last line of this test waits for it to be gone again.
        auto* picker = qobject_cast<TPopupFormWahlDlgEinst*>(driver::Child<TPopFormButton>(&dlg, "PopFormButton1")->PaletteForm());
        QVERIFY(picker);
        QTRY_VERIFY(picker->isVisible());
        QTreeView* tree = picker->Tree();
        // The model's single top row is the root. Folders and profiles are its children, with
        // Ordner first.
        const QModelIndex root = tree->model()->index(0, 0);
        const QModelIndex ordner = tree->model()->index(0, 0, root);
        QCOMPARE(ordner.data().toString(), QStringLiteral("Ordner"));
        QVERIFY(!tree->isExpanded(ordner));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(ordner).center());
        // The right arrow key opens the current node of a tree view, which the click before has
        // made current.
        QTest::keyClick(tree, Qt::Key_Right);
        QVERIFY(tree->isExpanded(ordner));
        QVERIFY(!picker->CloseOnClick());
        QVERIFY(picker->isVisible());
        const QModelIndex alpha = tree->model()->index(0, 0, ordner);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(alpha).center());
        // Name and ID are taken over right at the click. Only applying the values waits for the
        // picker to close.
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditEinst")->text(), QStringLiteral("Alpha"));
        QCOMPARE(dlg.AktEinstDBID(), m_alpha);
        QCOMPARE(dlg.Edit1->text(), QString());  // not yet: applied once the picker is gone
        // QTRY_COMPARE keeps the event loop running, and the delayed apply needs that to happen.
        QTRY_COMPARE(dlg.Edit1->text(), QStringLiteral("aus Alpha"));
        QVERIFY(dlg.Check1->isChecked());
        QTRY_VERIFY(!driver::Child<TPopFormButton>(&dlg, "PopFormButton1")->PaletteForm());
    }

    // A profile named "Standard" is loaded when the dialog is shown for the first time. Loading it
    // again on a later show would throw away what the user has entered since, hence the hide and
    // show below.
    void standardOnFirstShowOnly()
    {
        // Not among the rows of init(), because the other tests would then start with its values.
        // It must exist before the dialog is shown.
        row("Standard", 3, 0, false, 0, "", "Edit1=vorgegeben\r\n");
        TTestEinstDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("vorgegeben"));
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditEinst")->text(), QStringLiteral("Standard"));
        dlg.Edit1->setText(QStringLiteral("geändert"));
        dlg.hide();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("geändert"));
    }

    // Screen readers announce a control by its accessible name, so each button, edit and tree the
    // user can reach needs one.
    void accessibleNames()
    {
        TTestEinstDlg dlg;
        TDialogEinstSave org;
        TEinstWork work(QStringLiteral("DlgTest"), QStringLiteral("Test"));
        // With both kinds of profile allowed, the organiser also shows the controls for public and
        // private, so they are checked too.
        work.ShowPublicPrivate = sppAll;
        org.EinstWork = &work;
        org.SetSaveMode(true);
        org.show();
        QVERIFY(QTest::qWaitForWindowExposed(&org));
        QList<QWidget*> controls{driver::Child<QLineEdit>(&dlg, "EditEinst"), driver::Child<TPopFormButton>(&dlg, "PopFormButton1"), driver::Child<QPushButton>(&dlg, "BtnSpeichern"), driver::Child<QPushButton>(&dlg, "BtnLoeschen")};
        for (QWidget* w : org.findChildren<QWidget*>())
            if (w->isVisibleTo(&org) && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                         qobject_cast<QTreeWidget*>(w)))
                controls << w;
        // Guards against a search that finds almost nothing: four controls come from the dialog,
        // so the organiser must add at least nine.
        QVERIFY(controls.size() > 12);
        for (QWidget* w : controls)
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }

private:
    // Copies of a QSqlDatabase share one connection, so returning it by value is cheap.
    QSqlDatabase db() const { return m_fixture.db(); }

    // Stores one row for the dialog "DlgTest" and returns its database ID. That ID is not idDlg,
    // the number by which the vorg of a child refers to its folder.
    int row(const char* name, int idDlg, int vorg, bool folder, int level, const char* user, const char* data)
    {
        const SqlDialect& d = m_fixture.dialect();
        QSqlQuery q = PrepareQuery(
            db(), QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1, MarkDelete, %2, Data) "
                                 "VALUES (:i, 'DlgTest', :n, :v, :f, :l, 0, :u, :data)")
                          .arg(d.quoteIdentifier(QStringLiteral("Level")), d.quoteIdentifier(QStringLiteral("User"))) +
                      d.returning(QStringLiteral("ID")));
        d.bindValue(q, QStringLiteral(":i"), idDlg);
        d.bindValue(q, QStringLiteral(":n"), QString::fromUtf8(name));
        d.bindValue(q, QStringLiteral(":v"), vorg);
        d.bindValue(q, QStringLiteral(":f"), folder ? 1 : 0);
        d.bindValue(q, QStringLiteral(":l"), level);
        // An empty user is stored as null and not as an empty string. Null marks a public profile
        // here.
        d.bindValue(q, QStringLiteral(":u"), *user ? QVariant(QString::fromUtf8(user)) : QVariant(QMetaType::fromType<QString>()));
        d.bindValue(q, QStringLiteral(":data"), QString::fromUtf8(data));
        return int(ExecInsertReturningId(q));
    }
    QString dataOf(int id) const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Data FROM DlgSettings WHERE ID = :id"), {{QStringLiteral(":id"), id}});
        return q.next() ? q.value(0).toString() : QString();
    }
    int count() const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM DlgSettings"));
        // -1 cannot be a real count, so a query without a result fails the comparison.
        return q.next() ? q.value(0).toInt() : -1;
    }
    void clickNode(TDialogEinstSave& org, TEinstData* node)
    {
        // The order matters: an item in a collapsed folder has no rectangle on screen, so the
        // click below would hit nothing.
        org.FocusEinst(node);  // makes the node's parents expanded, then a real click selects it
        QTreeWidgetItem* item = org.ItemOf(node);
        QVERIFY(item);
        QTreeWidget* tree = driver::Child<QTreeWidget>(&org, "vst");
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        // Makes sure the click arrived, as the buttons pressed next act on the focused node.
        QCOMPARE(org.FocusedEinst(), node);
    }
    // Registers an action for the next modal window. It must be called before whatever opens that
    // window.
    void onModal(const std::function<void(QWidget*)>& action) { OnNextModal(this, action); }

    TestDatabase m_fixture;
    // Filled by the recorder installed in init(), in the order in which the messages appear.
    QStringList m_messages;
    int m_answer = mrYes;
    // Database IDs of the rows made by init(), new for each test, since the rows are inserted
    // afresh.
    int m_ordner = -1;
    int m_alpha = -1;
    int m_beta = -1;
};

// Unlike a test without widgets, this one needs an application with windows, mouse and keyboard
// events.
VARODAN_TEST_MAIN(TestDialogEinst)
#include "tst_DialogEinst.moc"
