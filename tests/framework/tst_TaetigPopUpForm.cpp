// The activity picker on both engines under real keys and clicks: what a click on a group or
// an activity chooses, expanding without closing, the search over description or remark, the
// stored search option, Escape with favourites and the delivery into the field.
#include "ExtIniFile.h"
#include "FavWork.h"
#include "FrameGridTaetigkeiten.h"
#include "Global.h"
#include "LastPrjWork.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TaetigPopUpForm.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VstGridModel.h"
#include "WidgetDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

// Lets the enum travel through a QtTest data column, which clickChooses_data and QFETCH need.
Q_DECLARE_METATYPE(TPopupTaetigTyp)

class TestTaetigPopUpForm final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    // Owns the edit field as its child. It is rebuilt for each test, so m_edit is valid only
    // between init and cleanup.
    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_edit = nullptr;
    QStringList m_delivered;  // "modal result|text" per handler call

    QSqlDatabase db() const { return m_fixture.db(); }
    static QString registryKey() { return QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"); }

    // Sets up everything on the picker before showing it. The picker deletes itself after closing,
    // so the tests hold the result in a QPointer and wait for it to become null.
    TPopUpFormWahlTaetig* open(TPopupTaetigTyp typ, bool withHandler, const QString& index = {},
                               TFavWorkTaetig* fw = nullptr)
    {
        auto* p = new TPopUpFormWahlTaetig(m_edit, QString());
        p->SetPopUpTaetigTyp(typ);
        p->fw = fw;
        // The result goes either to the handler or into the edit field, never to both, so a test
        // can tell which way it was delivered.
        if (withHandler)
            p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& text) {
                m_delivered << QStringLiteral("%1|%2").arg(mr).arg(text);
            };
        else
            p->EditResult = m_edit;
        p->SetIndexToPopupKey(index, QString());
        p->move(m_window->geometry().bottomLeft());
        p->show();
        // QVERIFY returns without a value and cannot be used in a function that returns a pointer,
        // so a failure here is only reported as a warning.
        if (!QTest::qWaitForWindowExposed(p))
            qWarning("picker not exposed");
        return p;
    }
    // Returns null when no item has that abbreviation; rowRect turns this into an empty rectangle.
    static const TTaetigItem* byKuerzel(TPopUpFormWahlTaetig* p, const QString& kuerzel)
    {
        auto* frame = driver::Child<TFrameGridTaetigkeiten>(p, "FrameGridTaetig");
        for (const TVstGridDataCustom* i : frame->Model()->ItemsInViewOrder())
            if (static_cast<const TTaetigItem*>(i)->Kuerzel() == kuerzel)
                return static_cast<const TTaetigItem*>(i);
        return nullptr;
    }
    static QRect rowRect(TPopUpFormWahlTaetig* p, const QString& kuerzel)
    {
        const TTaetigItem* item = byKuerzel(p, kuerzel);
        auto* frameGridTaetig = driver::Child<TFrameGridTaetigkeiten>(p, "FrameGridTaetig");
        return item ? frameGridTaetig->vst->visualRect(frameGridTaetig->Model()->IndexOfItem(item, 2)) : QRect();
    }
    // Item views take mouse events on their viewport, and visualRect uses its coordinates. The row
    // must be on show, so a collapsed group has to be expanded before one of its activities is
    // clicked.
    static void clickRow(TPopUpFormWahlTaetig* p, const QString& kuerzel)
    {
        auto* frame = driver::Child<TFrameGridTaetigkeiten>(p, "FrameGridTaetig");
        QTest::mouseClick(frame->vst->viewport(), Qt::LeftButton, {}, rowRect(p, kuerzel).center());
    }
    // The rows a user sees, collapsed groups without their activities.
    static QString shownRows(TPopUpFormWahlTaetig* p)
    {
        QStringList rows;
        auto* frameGridTaetig = driver::Child<TFrameGridTaetigkeiten>(p, "FrameGridTaetig");
        TMyVirtualStringTree* tree = frameGridTaetig->vst;
        // indexBelow steps over the children of collapsed groups, so the list matches the screen.
        // An empty tree gives an invalid first index and so an empty string.
        for (QModelIndex i = tree->model()->index(0, 0); i.isValid(); i = tree->indexBelow(i))
            rows << static_cast<const TTaetigItem*>(frameGridTaetig->Model()->ItemFromIndex(i))->Kuerzel();
        return rows.join(QLatin1Char(','));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before any settings are used, so that what init and the pickers write goes to a
        // temporary directory.
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const char* t : {"Taetigkeiten", "Favoriten", "ProjFav"})
            for (const QString& sql :
                 m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(t)), false))
                ExecSql(db(), sql);
        // The remarks are chosen for the search for "mont": Montage begins with it, Demontage
        // contains it, Monatsabschluss does not match. Only the first row names std::tuple; the
        // others take their type from it. The rows are inserted once, as the tests do not change
        // them.
        for (const auto& [k, b, bem] :
             {std::tuple{"01", "Planung", ""}, {"01.01", "Entwurf", "Skizzen"}, {"01.02", "Bauleitung", "Montage vor Ort"},
              {"02", "Verwaltung", ""}, {"02.01", "Buchhaltung", "Monatsabschluss"}, {"02.02", "Akquise", "Demontage"}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Taetigkeiten (Kuerzel, BEZEICH, Bemerk) VALUES (:k, :b, :m)"),
                      {{":k", QString::fromLatin1(k)}, {":b", QString::fromLatin1(b)}, {":m", QString::fromLatin1(bem)}});
    }
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("FrmTest"));
        auto* lay = new QHBoxLayout(m_window.get());
        // The initial text is the marker for "nothing was written": tests that expect no delivery
        // compare with it.
        m_edit = new QLineEdit(QStringLiteral("alt"), m_window.get());
        m_edit->setAccessibleName(QStringLiteral("Feld"));
        lay->addWidget(m_edit);
        m_window->setGeometry(100, 100, 300, 60);
        m_window->show();
        // Key presses and focus checks depend on an active window, so the test stops here if the
        // window does not become active.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        GlobalVars().SavePopupSize = true;
        TPopUpForm::SetPopupResizableDefault(true);
        m_delivered.clear();
        // The picker remembers its options between openings, and some tests leave it collapsed or
        // with another search field. Writing all three values back keeps the tests independent of
        // their order.
        TExtIniFile ini(RegistryFileName(), registryKey(), TExtIniTyp::teRegistry);
        const QString section = QStringLiteral("PopUpFormWahlTaetig");
        ini.WriteBool(section, QStringLiteral("Expanded"), true);
        ini.WriteBool(section, QStringLiteral("SearchOnlyFromStart"), false);
        ini.WriteInteger(section, QStringLiteral("SearchFieldIndex"), 0);
    }
    // Deleting the window deletes the edit field too; m_edit is set again by the next init.
    void cleanup() { m_window.reset(); }

    // A click on a group chooses only where the field holds abbreviations.
    void clickChooses_data()
    {
        QTest::addColumn<TPopupTaetigTyp>("typ");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("result");  // empty: the picker stays open
        QTest::newRow("group, descriptions") << pttBezeich << "01" << "";
        QTest::newRow("group, abbreviations") << pttKuerzel << "01" << "01";
        QTest::newRow("activity, descriptions") << pttBezeich << "01.02" << "Bauleitung";
        QTest::newRow("activity, abbreviations") << pttKuerzel << "02.01" << "02.01";
    }
    void clickChooses()
    {
        QFETCH(TPopupTaetigTyp, typ);
        QFETCH(QString, row);
        QFETCH(QString, result);
        QPointer<TPopUpFormWahlTaetig> p = open(typ, false);
        QCOMPARE(shownRows(p), QStringLiteral("01,01.01,01.02,02,02.01,02.02"));
        clickRow(p, row);
        if (result.isEmpty()) {
            // Closing is decided after the click's event, so an immediate check would pass even if
            // the picker were about to close. The wait gives a wrong close time to happen.
            QTest::qWait(50);
            QVERIFY(p && p->isVisible());
            QCOMPARE(m_edit->text(), QStringLiteral("alt"));
            p->close();
        } else {
            // The picker disappears only once the event loop has run, so this polls for it before
            // reading the field.
            QTRY_VERIFY(p.isNull());
            QCOMPARE(m_edit->text(), result);
        }
    }

    void expandingDoesNotClose()
    {
        QPointer<TPopUpFormWahlTaetig> p = open(pttKuerzel, true);
        // Collapsing also clears Expanded, the state that storedSearchOptions expects to find
        // again on the next opening.
        QTest::mouseClick(driver::Child<QPushButton>(p, "btnCollapseAll"), Qt::LeftButton);
        QVERIFY(!p->Expanded);
        QCOMPARE(shownRows(p), QStringLiteral("01,02"));
        // The expand sign sits left of the text in the first column.
        auto* frameGridTaetig = driver::Child<TFrameGridTaetigkeiten>(p, "FrameGridTaetig");
        TMyVirtualStringTree* tree = frameGridTaetig->vst;
        const QRect cell =
            tree->visualRect(frameGridTaetig->Model()->IndexOfItem(byKuerzel(p, QStringLiteral("02")), 0));
        // Half an indentation to the left of the cell hits the sign and not the text. With an
        // indentation of 20 the click lands 10 pixels before the cell.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(cell.left() - tree->indentation() / 2, cell.center().y()));
        // the click's release is decided in a zero timer: it runs before the next click
        QTest::qWait(50);
        // The null check matters while polling: should the picker close by mistake, the comparison
        // fails with an empty string instead of using a deleted object.
        QTRY_COMPARE_WITH_TIMEOUT(p ? shownRows(p) : QString(), QStringLiteral("01,02,02.01,02.02"), 30000);
        QVERIFY(p && p->isVisible());
        QVERIFY(m_delivered.isEmpty());
        // The row is on show only since the group was expanded. This click does choose, and the
        // handler gets exactly one call.
        clickRow(p, QStringLiteral("02.02"));
        QTRY_VERIFY(p.isNull());
        QCOMPARE(m_delivered, QStringList{QStringLiteral("%1|02.02").arg(mrOk)});
    }

    void search_data()
    {
        // 0 searches the description, 1 the remark.
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rows");
        // Montage and Demontage both contain the text. Groups 01 and 02 have empty remarks and do
        // not match themselves; they stay because an activity below them does.
        QTest::newRow("remark anywhere, groups kept") << 1 << false << "mont" << "01,01.02,02,02.02";
        // Demontage no longer matches, and group 02 goes with its only hit.
        QTest::newRow("remark from the start") << 1 << true << "mont" << "01,01.02";
        // Upper case finds Planung, Bauleitung, Verwaltung and Buchhaltung. Entwurf and Akquise
        // drop out.
        QTest::newRow("description in any case") << 0 << false << "UNG" << "01,01.02,02,02.01";
        QTest::newRow("nothing found") << 0 << false << "xyz" << "";
    }
    void search()
    {
        QFETCH(int, field);
        QFETCH(bool, fromStart);
        QFETCH(QString, text);
        QFETCH(QString, rows);
        QPointer<TPopUpFormWahlTaetig> p = open(pttBezeich, true);
        auto* editSuchNr = driver::Child<QLineEdit>(p, "EditSuchNr");
        QVERIFY(editSuchNr->hasFocus());
        // Field and match mode are set before typing, so the filter runs with the wanted options
        // from the first character.
        driver::Child<QComboBox>(p, "cbSuchFeld")->setCurrentIndex(field);
        (fromStart ? driver::Child<QAction>(p, "mpAnfang") : driver::Child<QAction>(p, "mpGanz"))->trigger();
        auto* btnCloseSuche = driver::Child<QPushButton>(p, "btnCloseSuche");
        // The clear button is there only while a search text is entered; clicking it brings all
        // the rows back.
        QVERIFY(!btnCloseSuche->isVisible());
        QTest::keyClicks(editSuchNr, text);
        QVERIFY(btnCloseSuche->isVisible());
        QCOMPARE(shownRows(p), rows);
        QTest::mouseClick(btnCloseSuche, Qt::LeftButton);
        QCOMPARE(shownRows(p), QStringLiteral("01,01.01,01.02,02,02.01,02.02"));
        p->close();
    }

    // The search options are remembered and in effect on the next opening.
    void storedSearchOptions()
    {
        {
            QPointer<TPopUpFormWahlTaetig> p = open(pttBezeich, true);
            driver::Child<QComboBox>(p, "cbSuchFeld")->setCurrentIndex(1);
            driver::Child<QAction>(p, "mpAnfang")->trigger();
            QTest::mouseClick(driver::Child<QPushButton>(p, "btnCollapseAll"), Qt::LeftButton);
            // The picker is left by Escape, so the options have to be stored even when nothing is
            // chosen.
            QTest::keyClick(driver::Child<QLineEdit>(p, "EditSuchNr"), Qt::Key_Escape);
            // The first picker must be gone before the second opens. What the second one shows
            // then comes from the stored settings.
            QTRY_VERIFY(p.isNull());
        }
        QPointer<TPopUpFormWahlTaetig> p = open(pttBezeich, true);
        QVERIFY(driver::Child<QAction>(p, "mpAnfang")->isChecked());
        QVERIFY(!driver::Child<QAction>(p, "mpGanz")->isChecked());
        QCOMPARE(driver::Child<QComboBox>(p, "cbSuchFeld")->currentIndex(), 1);
        QVERIFY(!p->Expanded);
        // Both restored options take part: the search looks at the remark and only from its start.
        // That leaves 01.02 as the single hit, with Demontage excluded.
        QTest::keyClicks(driver::Child<QLineEdit>(p, "EditSuchNr"), QStringLiteral("mont"));
        QCOMPARE(shownRows(p), QStringLiteral("01"));  // collapsed, 01.02 below it
        driver::Child<TFrameGridTaetigkeiten>(p, "FrameGridTaetig")->ExpandAll();
        QCOMPARE(shownRows(p), QStringLiteral("01,01.02"));
        p->close();
    }

    // Escape hands the highlighted activity to the handler, which still counts as used; the
    // favourites tab lists only favourites.
    void escapeWithFavourites()
    {
        // The picker works with the address of this object, so it has to live until the picker is
        // closed.
        TFavWorkTaetig fw;
        fw.SetUser(QStringLiteral("ABC"));
        fw.SetTyp(ftLast);
        // One last used activity is enough to tell the tabs apart: the first lists 01.02 below its
        // group, the second all six rows.
        fw.LastProjects().SetAsString(QStringLiteral("01.02"));
        fw.FillFavList();
        // The description preselects 01.02, so its description and remark can be read before any
        // key is pressed.
        QPointer<TPopUpFormWahlTaetig> p = open(pttBezeich, true, QStringLiteral("Bauleitung"), &fw);
        auto* tabControl = driver::Child<QTabBar>(p, "TabControl");
        QVERIFY(tabControl->isVisible());
        QCOMPARE(shownRows(p), QStringLiteral("01,01.02"));
        QCOMPARE(p->Bezeich(), QStringLiteral("Bauleitung"));
        QCOMPARE(p->Bemerkung(), QStringLiteral("Montage vor Ort"));
        QTest::mouseClick(tabControl, Qt::LeftButton, {}, tabControl->tabRect(1).center());
        QCOMPARE(shownRows(p), QStringLiteral("01,01.01,01.02,02,02.01,02.02"));
        auto* frameGridTaetig = driver::Child<TFrameGridTaetigkeiten>(p, "FrameGridTaetig");
        // Starting from group 02, the Down key in the search field moves the focus into the tree
        // and the highlight one row on, to 02.01 Buchhaltung.
        frameGridTaetig->SetSelectedRecord(byKuerzel(p, QStringLiteral("02")));
        auto* editSuchNr = driver::Child<QLineEdit>(p, "EditSuchNr");
        editSuchNr->setFocus();
        QTest::keyClick(editSuchNr, Qt::Key_Down);
        QTRY_VERIFY(frameGridTaetig->vst->hasFocus());
        QTRY_COMPARE(p->Bezeich(), QStringLiteral("Buchhaltung"));
        QTest::keyClick(frameGridTaetig->vst, Qt::Key_Escape);
        QTRY_VERIFY(p.isNull());
        // The handler gets the text together with mrCancel, so it must look at the result code to
        // tell Escape from a choice.
        QCOMPARE(m_delivered, QStringList{QStringLiteral("%1|Buchhaltung").arg(mrCancel)});
        // The activity just used moves to the front, ahead of 01.02.
        QCOMPARE(fw.LastProjects().Items().value(0), QStringLiteral("02.01"));
        // A fresh object for the same user finds the entry too, so it was stored and not only kept
        // in fw.
        TFavWorkTaetig again;
        again.SetUser(QStringLiteral("ABC"));
        QCOMPARE(again.LastProjects().Items().value(0), QStringLiteral("02.01"));
    }

    // Into the field: Enter writes the preselected activity, Escape and a group row nothing.
    void deliveryIntoTheField_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("enter") << "Entwurf" << int(Qt::Key_Return) << "Entwurf";
        QTest::newRow("escape") << "Entwurf" << int(Qt::Key_Escape) << "alt";
        // The group is found and highlighted, but in description mode it cannot be chosen, so
        // Enter closes the picker without writing.
        QTest::newRow("group preselected") << "Planung" << int(Qt::Key_Return) << "alt";
        // With nothing to preselect, Enter has no activity to deliver and the field keeps its
        // text.
        QTest::newRow("no such activity") << "Fehlt" << int(Qt::Key_Return) << "alt";
    }
    void deliveryIntoTheField()
    {
        QFETCH(QString, index);
        QFETCH(int, key);
        QFETCH(QString, text);
        QPointer<TPopUpFormWahlTaetig> p = open(pttBezeich, false, index);
        // No favourites object was passed, so there is nothing to switch between and the tab bar
        // stays hidden.
        QVERIFY(!driver::Child<QTabBar>(p, "TabControl")->isVisible());
        // The key goes to the search field, where the focus is after opening, so it has to work
        // without a step into the tree first. All four rows expect the picker to close.
        QTest::keyClick(driver::Child<QLineEdit>(p, "EditSuchNr"), Qt::Key(key));
        QTRY_VERIFY(p.isNull());
        QCOMPARE(m_edit->text(), text);
    }

    void accessibleNames()
    {
        QPointer<TPopUpFormWahlTaetig> p = open(pttBezeich, true);
        // Checks whatever can take the focus and is shown in the picker. Direct children of an
        // item view, such as its viewport and header, are left out, since the view itself carries
        // the name. The message gives class and object name of the widget at fault.
        for (QWidget* w : p->findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(p) && !qobject_cast<QAbstractItemView*>(w->parentWidget()))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->metaObject()->className() + QStringLiteral(" ") + w->objectName()));
        p->close();
    }
};

VARODAN_TEST_MAIN(TestTaetigPopUpForm)
#include "tst_TaetigPopUpForm.moc"
