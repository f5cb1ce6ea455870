// The project colours dialog under clicks: "dieses Projekt" needs a focused row, "alle
// Projekte" starts the colour table over after 50, the colour button follows the focused row
// and hides when it scrolls away, OK writes the colours, Cancel leaves them as they were.
#include "AllParams.h"
#include "ColorWork.h"
#include "ConnectionGlobals.h"
#include "DlgProjektColor.h"
#include "Global.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyJvColorButton.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "ProjektParam.h"
#include "WidgetDriver.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>
#include <QCheckBox>

// The tests drive one dialog against a single database of sixty projects, built once in
// initTestCase. Before each test the project tree is read again and the global settings start
// fresh, but the Projekte rows are not reset, so colours stored by the OK test are still there for
// the tests after it. Clicks go to the child widgets by object name. Results are read back from
// the dialog's model, the shared tree or the table, and message boxes end up as text in
// m_messages.
class TestDlgProjektColor final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QStringList m_messages;
    // The presenter found at the start. It goes back in cleanupTestCase, because the recorder must
    // not outlive m_messages.
    TMsgDlgPresenter m_previous;
    // A fixed seed makes a run repeatable. Each dialog gets a pointer to this one generator, so it
    // has to live longer than the dialogs.
    QRandomGenerator m_random{7};
    QSqlDatabase db() const { return m_fixture.db(); }

    // A missing row, a NULL and a stored -1 all come back as -1, so the result cannot tell them
    // apart.
    int storedColor(const QString& nr) const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Color FROM Projekte WHERE PROJ_NR = :p"), {{QStringLiteral(":p"), nr}});
        return q.next() && !q.value(0).isNull() ? q.value(0).toInt() : -1;
    }
    std::unique_ptr<TDialogProjektColor> openDialog()
    {
        auto dlg = std::make_unique<TDialogProjektColor>(nullptr, &m_random);
        dlg->show();
        // QVERIFY expands to a plain return, which a function with a return value does not allow,
        // hence the lambda. A failure is recorded, but openDialog goes on and still hands out the
        // dialog.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(dlg.get())); }();
        return dlg;
    }
    // Padded to two digits, 3 becomes P03, so sorting by text and by number gives the same order.
    static QString nr(int i) { return QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')); }

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const char* name : {"Projekte", "Teilleistungen", "ProjektParamDef"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), s);
        // The parameters must be set before the loop below, which takes its SQL from them.
        SetAllParams(std::make_unique<TAllParams>(true));
        for (const QString& s : AllParams()->ProjParams()->CreateSQL())
            ExecSql(db(), s);
        // Sixty projects are ten more than the colour table holds, so the restart shows from P51
        // on. Only P02 is stored with -1, which stands for no colour.
        for (int i = 1; i <= 60; ++i)
            ExecQuery(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH, Color) VALUES (:p, '', 'Projekt', :c)"),
                      {{QStringLiteral(":p"), nr(i)}, {QStringLiteral(":c"), i == 2 ? QVariant(-1) : QVariant(RGBColor(1, 2, 3))}});
        m_previous = SetMsgDlgPresenter(RecordMessages(m_messages));
    }
    void cleanupTestCase()
    {
        SetMsgDlgPresenter(m_previous);
        SetAllParams(nullptr);
    }
    void init()
    {
        // The OK test switches UsePrjColors off; a new TGlobal keeps that from reaching the next
        // test.
        SetGlobal(std::make_unique<TGlobal>());
        m_messages.clear();
        GetPrjTree()->LoadFromDB(true);
    }

    void diesesProjektNeedsAFocusedRow()
    {
        auto dlg = openDialog();
        // The dialog may open with a row already current, so the focus is taken away explicitly.
        driver::Child<QTreeView>(dlg, "vstProjekt")->selectionModel()->clearCurrentIndex();
        QVERIFY(!dlg->FocusedPrj());
        QVERIFY(!driver::Child<TMyJvColorButton>(dlg, "btnColor")->isVisible());
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "btnStandardEins"), Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Bitte zuerst ein Projekt auswählen")});
        // the row below a project without colour (P02) gets a colour of the table
        driver::Child<QTreeView>(dlg, "vstProjekt")->setCurrentIndex(dlg->Model().index(2, 0));
        // Model rows count from 0, so row 2 is P03.
        QCOMPARE(dlg->FocusedPrj()->PrjNr(), nr(3));
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "btnStandardEins"), Qt::LeftButton);
        // Which entry is picked is left open; the test only asks that the colour is one of the
        // entries 1 to FixedColorCount.
        bool inTable = false;
        for (int e = 1; e <= FixedColorCount; ++e)
            inTable = inTable || FixedColor(e) == dlg->FocusedPrj()->Color;
        QVERIFY(inTable);
        QCOMPARE(driver::Child<TMyJvColorButton>(dlg, "btnColor")->Color(), dlg->FocusedPrj()->Color);
        dlg->reject();
    }

    void allePrjekteWrapsAndOkWrites()
    {
        auto dlg = openDialog();
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "btnStandardAlle"), Qt::LeftButton);
        const std::vector<TPrjTreeItem*> items = dlg->Model().ItemsInViewOrder();
        // The count comes first because items[50] below would otherwise reach past the end of a
        // shorter list.
        QCOMPARE(int(items.size()), 60);
        QCOMPARE(items[0]->Color, FixedColor(1));
        QCOMPARE(items[49]->Color, FixedColor(50));
        // Index 49 takes entry 50 and index 50 starts again at entry 1.
        QCOMPARE(items[50]->Color, FixedColor(1));
        driver::Child<QCheckBox>(dlg, "cbUsePrjColors")->setChecked(false);
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnOK"), Qt::LeftButton);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        // P51 is items[50] from above, now read from the table. P02, which had no colour, has
        // entry 2.
        QCOMPARE(storedColor(nr(51)), FixedColor(1));
        QCOMPARE(storedColor(nr(2)), FixedColor(2));
        QVERIFY(!Global()->Colors.UsePrjColors);
    }

    void buttonFollowsTheFocusedRow()
    {
        auto dlg = openDialog();
        auto* tree = driver::Child<QTreeView>(dlg, "vstProjekt");
        auto* button = driver::Child<TMyJvColorButton>(dlg, "btnColor");
        // Small enough that sixty rows do not fit, otherwise the first row could not scroll out of
        // view.
        dlg->resize(420, 300);
        // Lets the event loop deal with the resize before positions are read.
        QTest::qWait(20);
        tree->setCurrentIndex(dlg->Model().index(0, 0));
        QVERIFY(button->isVisible());
        const QRect cell = tree->visualRect(dlg->Model().index(0, dlg->ColumnColor()));
        // visualRect counts from the tree's viewport and geometry from the button's parent, so
        // they agree only if both share the same origin.
        QCOMPARE(button->geometry(), cell);
        tree->scrollToBottom();
        // No event loop runs between scrolling and this check, so the dialog has to hide the
        // button directly in response to the scroll.
        QVERIFY(!button->isVisible());
        tree->scrollToTop();
        QVERIFY(button->isVisible());
        dlg->reject();
    }

    void cancelKeepsStoredAndLoadedColours()
    {
        // Read from the table instead of assuming the colour from initTestCase, since the OK test
        // above has stored others by now.
        const int before = storedColor(nr(1));
        auto dlg = openDialog();
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "btnStandardAlle"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnAbbrechen"), Qt::LeftButton);
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QCOMPARE(GetPrjTree()->FindPrjByNr(nr(1))->Color, before);
        // Besides the colour, the tree must hold no pending change for the project, or a later
        // save could still pick it up.
        QVERIFY(!GetPrjTree()->isChanged(GetPrjTree()->FindPrjByNr(nr(1))));
        QCOMPARE(storedColor(nr(1)), before);
    }
};

VARODAN_TEST_MAIN(TestDlgProjektColor)
#include "tst_DlgProjektColor.moc"
