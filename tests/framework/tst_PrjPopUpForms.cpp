// The project pickers on both engines under real keys and clicks: opening by a typed digit,
// a closed project as the current value, Escape with a handler, tabs only with favourites,
// and what the multi picker hands over.
#include "AllParams.h"
#include "ExtIniFile.h"
#include "FrameWahlProjekt.h"
#include "Global.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PrjColumnWork.h"
#include "PrjPopUpForms.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

// The tests share one database and the global project tree, filled once in initTestCase(); the
// window and its edit are built anew for each test row. Pickers are created with new and watched
// through a QPointer, because a closed picker is expected to delete itself.
class TestPrjPopUpForms final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    // Owns m_edit through the Qt parent, so m_edit is valid only between init() and cleanup().
    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_edit = nullptr;
    QStringList m_delivered;  // "modal result|text" per handler call

    QSqlDatabase db() const { return m_fixture.db(); }
    // Built on each call because it contains the product name, which is there only after
    // initTestCase() has run InitProductNames().
    static QString registryKey() { return QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"); }
    // Installs a handler that notes modal result and text, for example "%1|4A" with the number of
    // mrCancel. Tests that use it set no EditResult, so the field has to keep its text "alt".
    void handle(TPopUpForm* p)
    {
        p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& text) {
            m_delivered << QStringLiteral("%1|%2").arg(mr).arg(text);
        };
    }
    // Places the picker under the window as for a drop-down. A picker that does not get exposed
    // gives just a warning, and the checks that follow in the test decide.
    void showPicker(TPopUpForm* p)
    {
        p->move(m_window->geometry().bottomLeft());
        p->show();
        if (!QTest::qWaitForWindowExposed(p))
            qWarning("picker not exposed");
    }
    // Number of the first selected project, or an empty string when nothing is selected, so a
    // comparison with a real number then simply fails.
    static QString current(TPrjPopUpFormCustom* p)
    {
        auto* frameWahlProjekt = driver::Child<TFrameWahlProjekt>(p, "FrameWahlProjekt");
        const QModelIndex node = frameWahlProjekt->GetFirstSelected();
        return node.isValid() ? frameWahlProjekt->PtiFromNode(node)->PrjNr() : QString();
    }
    // Tells whether the picker's filter lets a project through: the item comes from the shared
    // tree, and the picker's model has no valid index for an item it hides. The item is looked up
    // on each call, so no pointer is kept across a reload of the tree.
    static bool shown(TPrjPopUpFormCustom* p, const QString& nr)
    {
        auto* frame = driver::Child<TFrameWahlProjekt>(p, "FrameWahlProjekt");
        return frame->Model().IndexOfItem(GetPrjTree()->FindPrjByNr(nr)).isValid();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Settings directory, variant flags and product names come first, before an ini file is
        // opened, so that what the tests store goes to the temporary directory.
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        VARODAN_CREATE_TEST_DB(m_fixture);
        // One table can need several statements, which are run one by one.
        for (const char* name : {"Projekte", "Teilleistungen", "ProjektParamDef"})
            for (const QString& s :
                 m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), s);
        SetAllParams(std::make_unique<TAllParams>(true));
        // The parameter joins the list before CreateSQL() is called on it, so that the generated
        // statements can take it into account.
        TProjektParam* param = AllParams()->ProjParams()->Add();
        param->SetDisplayName(QStringLiteral("Ort"));
        param->ID = 1;
        for (const QString& s : AllParams()->ProjParams()->CreateSQL())
            ExecSql(db(), s);
        // In tree order: by number: 14, 40 (closed), 4A, P1 > P1.1.
        int sort = 0;
        // A search for 4 tells the projects apart: 14 contains it, 4A and 40 start with it, P1 and
        // P1.1 lack it, and 40 is closed besides. P1 stands before P1.1 so that the parent exists
        // when its child is inserted.
        struct {
            const char* nr;
            const char* vorg;
            bool closed;
        } const projects[] = {{"P1", nullptr, false}, {"P1.1", "P1", false}, {"14", nullptr, false},
                              {"4A", nullptr, false}, {"40", nullptr, true}};
        for (const auto& r : projects) {
            // A project without a parent gets an invalid QVariant and thus NULL in VORG. The
            // closed flag goes through the dialect, since the stored form of a boolean depends on
            // the database.
            const SqlBinds binds{{QStringLiteral(":nr"), QString::fromLatin1(r.nr)},
                                 {QStringLiteral(":vorg"), r.vorg ? QVariant(QString::fromLatin1(r.vorg)) : QVariant()},
                                 {QStringLiteral(":bez"), QString(QStringLiteral("Projekt ") + QString::fromLatin1(r.nr))},
                                 {QStringLiteral(":sort"), ++sort},
                                 {QStringLiteral(":abg"), m_fixture.dialect().toColumnValue(r.closed, ColumnType::Boolean)}};
            ExecQuery(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH, SortNr, Abgeschlossen) "
                                           "VALUES (:nr, :vorg, :bez, :sort, :abg)"),
                      binds);
        }
        TPrjColumnDefList& defs = GetPrjTree()->ColumnDefs();
        defs.ReadFromFile(true);
        GetPrjTree()->LoadFromDB(true);
        // The tests on hidden projects rest on this flag, so it is checked once that it came back
        // from the database.
        QVERIFY(GetPrjTree()->FindPrjByNr(QStringLiteral("40"))->abgeschlossen);
    }
    void cleanupTestCase() { SetAllParams(nullptr); }
    // Runs before each data row. The field starts with "alt", which lets a test see whether a
    // picker wrote to it, and the window has to be active for the key and focus checks.
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto* lay = new QHBoxLayout(m_window.get());
        m_edit = new QLineEdit(QStringLiteral("alt"), m_window.get());
        m_edit->setAccessibleName(QStringLiteral("Feld"));
        lay->addWidget(m_edit);
        m_window->setGeometry(100, 100, 300, 60);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        GlobalVars().SavePopupSize = true;
        TPopUpForm::SetPopupResizableDefault(true);
        m_delivered.clear();
        // Both stored choices go back to off for both pickers. openedByTypedDigit() stores true
        // for one of them, which would otherwise carry over into later tests.
        TExtIniFile ini(RegistryFileName(), registryKey(), TExtIniTyp::teRegistry);
        for (const QString& section : {QStringLiteral("PopUpFormWahlPrjTree"), QStringLiteral("PopUpFormWahlPrjTreeMulti")}) {
            ini.WriteBool(section, QStringLiteral("SearchOnlyFromStart"), false);
            ini.WriteBool(section, QStringLiteral("ShowAbgeschl"), false);
        }
    }
    void cleanup() { m_window.reset(); }

    // Typing 4 in the field opens the picker searching for 4; closed projects stay hidden.
    void openedByTypedDigit_data()
    {
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<QString>("selected");
        // Searching anywhere finds 14 first. From the start, 14 drops out and 40 is hidden as
        // closed, which leaves 4A.
        QTest::newRow("anywhere") << false << "14";
        QTest::newRow("from the start") << true << "4A";
    }
    void openedByTypedDigit()
    {
        QFETCH(bool, fromStart);
        QFETCH(QString, selected);
        {
            // The block ends the ini object before the picker is created, so the picker finds the
            // choice already stored.
            TExtIniFile ini(RegistryFileName(), registryKey(), TExtIniTyp::teRegistry);
            ini.WriteBool(QStringLiteral("PopUpFormWahlPrjTree"), QStringLiteral("SearchOnlyFromStart"), fromStart);
        }
        QPointer<TPopUpFormWahlPrjTree> p = new TPopUpFormWahlPrjTree(m_edit, QString());
        p->EditResult = m_edit;
        // P1 is the current value and 4 the typed key. The key wins: the search box holds 4 and
        // the selection is a hit instead of P1.
        p->SetIndexToPopupKey(QStringLiteral("P1"), QStringLiteral("4"));
        showPicker(p);
        auto* editSuch = driver::Child<QLineEdit>(p, "EditSuch");
        QCOMPARE(editSuch->text(), QStringLiteral("4"));
        QVERIFY(editSuch->hasFocus());
        QVERIFY(driver::Child<QPushButton>(p, "btnCloseSuche")->isVisible());
        // No favourites are set up and the box for closed projects was not asked for, so neither
        // the tabs nor the box may appear.
        QVERIFY(!driver::Child<QTabBar>(p, "TabControl")->isVisible());
        QVERIFY(!driver::Child<QCheckBox>(p, "cbAbgeschl")->isVisible());
        QCOMPARE(driver::Child<QAction>(p, "mpAnfang")->isChecked(), fromStart);
        QCOMPARE(current(p), selected);
        QCOMPARE(shown(p, QStringLiteral("14")), !fromStart);
        // 40 matches the search in both rows, so it is missing only because it is closed; P1.1 is
        // missing because it has no 4.
        QVERIFY(!shown(p, QStringLiteral("40")));
        QVERIFY(!shown(p, QStringLiteral("P1.1")));
        QTest::keyClick(editSuch, Qt::Key_Return);
        // The picker goes away through the event loop, so the test polls until the QPointer is
        // null and reads the field after that.
        QTRY_VERIFY(p.isNull());
        QCOMPARE(m_edit->text(), selected);
    }

    // A closed project as the current value is shown and selected unless the box is offered;
    // then the stored choice (off) decides.
    void closedProjectAsIndex_data()
    {
        QTest::addColumn<bool>("boxOffered");
        QTest::addColumn<bool>("closedShown");
        QTest::newRow("box not offered") << false << true;
        QTest::newRow("box offered, stored off") << true << false;
    }
    void closedProjectAsIndex()
    {
        QFETCH(bool, boxOffered);
        QFETCH(bool, closedShown);
        QPointer<TPopUpFormWahlPrjTree> p = new TPopUpFormWahlPrjTree(m_edit, QString());
        handle(p);
        // Set before the key is handed over, because whether the box is offered decides how a
        // closed current value is treated.
        p->SetShowCheckboxAbgeschl(boxOffered);
        p->SetIndexToPopupKey(QStringLiteral("40"), QString());
        showPicker(p);
        auto* cbAbgeschl = driver::Child<QCheckBox>(p, "cbAbgeschl");
        QCOMPARE(cbAbgeschl->isVisible(), boxOffered);
        QCOMPARE(shown(p, QStringLiteral("40")), closedShown);
        // Compares two truth values: with 40 hidden, an empty selection and another selected
        // project are equally right.
        QCOMPARE(current(p) == QStringLiteral("40"), closedShown);
        if (boxOffered) {
            // The click goes to the left edge, onto the indicator, because a check box stretched
            // by its layout does not react over its full width.
            QTest::mouseClick(cbAbgeschl, Qt::LeftButton, {}, QPoint(5, cbAbgeschl->height() / 2));
            QVERIFY(p->ShowAbgeschl());
            QVERIFY(shown(p, QStringLiteral("40")));
        }
        p->close();
    }

    // Escape still hands the highlighted project to the handler, with mrCancel.
    void escapeWithHandler()
    {
        QPointer<TPopUpFormWahlPrjTree> p = new TPopUpFormWahlPrjTree(m_edit, QString());
        handle(p);
        p->SetIndexToPopupKey(QStringLiteral("4A"), QString());
        showPicker(p);
        QCOMPARE(current(p), QStringLiteral("4A"));
        // The key goes to the search box, so Escape has to work from the child that usually has
        // the focus.
        QTest::keyClick(driver::Child<QLineEdit>(p, "EditSuch"), Qt::Key_Escape);
        QTRY_VERIFY(p.isNull());
        QCOMPARE(m_delivered, QStringList{QStringLiteral("%1|4A").arg(mrCancel)});
        // Without an EditResult the number reaches the handler alone, and the field keeps its
        // text.
        QCOMPARE(m_edit->text(), QStringLiteral("alt"));
    }

    // A picker opened before anything read the whole shared tree (the options' project fields
    // right after the start) reads it itself instead of showing an empty list.
    void listsProjectsOnFirstOpen()
    {
        // No project has the number "keines", so this reload empties the shared tree as if nothing
        // had read it yet. The next line makes sure of that.
        GetPrjTree()->LoadFromDB(true, QStringLiteral("Projekte.PROJ_NR = 'keines'"));
        QVERIFY(!GetPrjTree()->FindPrjByNr(QStringLiteral("14")));
        QPointer<TPopUpFormWahlPrjTree> p = new TPopUpFormWahlPrjTree(m_edit, QString());
        showPicker(p);
        // shown() looks 14 up in the shared tree, so this also proves that the picker filled that
        // tree again. clickChooses() needs it filled and loads nothing itself.
        QVERIFY(shown(p, QStringLiteral("14")));
        QVERIFY(shown(p, QStringLiteral("P1")));
        p->close();
    }

    // One click on a row is enough to choose the project, write its number to EditResult and close
    // the picker.
    void clickChooses()
    {
        QPointer<TPopUpFormWahlPrjTree> p = new TPopUpFormWahlPrjTree(m_edit, QString());
        p->EditResult = m_edit;
        showPicker(p);
        auto* tree = p->findChild<TMyVirtualStringTree*>(QStringLiteral("vstProjekt"));
        QVERIFY(tree);
        auto* frame = driver::Child<TFrameWahlProjekt>(p, "FrameWahlProjekt");
        const QModelIndex row = frame->Model().IndexOfItem(GetPrjTree()->FindPrjByNr(QStringLiteral("14")));
        // visualRect() is in viewport coordinates, so the click has to go to the viewport and not
        // to the tree widget.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(row).center());
        QTRY_VERIFY(p.isNull());
        QCOMPARE(m_edit->text(), QStringLiteral("14"));
    }

    // The multi picker hands over the checked numbers, also on Cancel, unless told not to.
    void multiResult_data()
    {
        QTest::addColumn<bool>("useSelected");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("result");
        QTest::newRow("ok") << true << true << QStringLiteral("%1|14,P1.1").arg(mrOk);
        QTest::newRow("cancel") << true << false << QStringLiteral("%1|14,P1.1").arg(mrCancel);
        // With the selection not used, the handler still gets mrOk, but the text after the bar is
        // empty.
        QTest::newRow("not used") << false << true << QStringLiteral("%1|").arg(mrOk);
    }
    void multiResult()
    {
        QFETCH(bool, useSelected);
        QFETCH(bool, ok);
        QFETCH(QString, result);
        QPointer<TPopUpFormWahlPrjTreeMulti> p = new TPopUpFormWahlPrjTreeMulti(m_edit, QString());
        // Handing over the selection is the default; the row's value replaces it below.
        QVERIFY(p->UseSelectedPrj());
        handle(p);
        p->SetUseSelectedPrj(useSelected);
        // Takes the same comma-separated form that the handler gets back. P1.1 is checked without
        // its parent, and P1 must not turn up in the result.
        p->SetSelectedPrj(QStringLiteral("14,P1.1"));
        showPicker(p);
        QCOMPARE(p->windowTitle(), QStringLiteral("Wahl Projekte"));
        QTest::mouseClick(driver::Child<QPushButton>(p, ok ? "BtnOK" : "BtnCancel"), Qt::LeftButton);
        QTRY_VERIFY(p.isNull());
        QCOMPARE(m_delivered, QStringList{result});
        QCOMPARE(m_edit->text(), QStringLiteral("alt"));
    }

    // Each widget that can take the focus needs an accessible name, in both pickers. Direct
    // children of an item view, such as its viewport, are left out.
    void accessibleNames()
    {
        QPointer<TPopUpFormWahlPrjTree> single = new TPopUpFormWahlPrjTree(m_edit, QString());
        QPointer<TPopUpFormWahlPrjTreeMulti> multi = new TPopUpFormWahlPrjTreeMulti(m_edit, QString());
        // The casts give both entries the common base type that the list in the loop needs.
        for (TPopUpForm* p : {static_cast<TPopUpForm*>(single), static_cast<TPopUpForm*>(multi)}) {
            for (QWidget* w : p->findChildren<QWidget*>())
                if (w->focusPolicy() != Qt::NoFocus && !qobject_cast<QAbstractItemView*>(w->parentWidget()))
                    QVERIFY2(!w->accessibleName().isEmpty(),
                             qPrintable(w->metaObject()->className() + QStringLiteral(" ") + w->objectName()));
        }
        // These pickers are never shown or closed, so the test deletes them itself.
        delete single;
        delete multi;
    }
};

VARODAN_TEST_MAIN(TestPrjPopUpForms)
#include "tst_PrjPopUpForms.moc"
